#pragma once
// Translating a window and everything in it: window titles, label and button texts, group box
// titles, tool tips, status tips, placeholder texts, actions and menus, combo box items, tab
// texts and the headers of tree views.
//
// Classes and properties registered as never to be translated are skipped: an ignored class
// is left alone with all its properties (its children are still visited); an ignored property
// of a class is left alone in that class and every class derived from it.

#include <QString>

class QObject;

void IgnoreClass(const QString& className);
void IgnoreClassProperty(const QString& className, const QString& propertyName);
void ClearIgnored();

// Translates root and its descendants in the given domain (the default domain and the extra
// domains when domain is empty).
void TranslateWidgetTree(QObject* root, const QString& domain = {});
