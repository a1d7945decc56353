#pragma once
// The texts of the shared dialogs live in the text domain "dialogs-svg"; a text that domain
// does not translate is looked up in the program's domains like any other.

#include <QString>

inline const QString DialogsDomain = QStringLiteral("dialogs-svg");
// The icon-set group whose pictures replace the dialogs' built-in icons.
inline const QString DialogsIconGroup = QStringLiteral("dialogs");

QString DialogText(const char* text);
