#pragma once
// Parts every window of the suite builds the same way: its labels and the dialog that picks a
// catalog.

#include <QString>

class QLabel;
class QWidget;

// A label at its place; it takes the size of its caption when first shown, after the window's
// texts are translated, unless sized before. The name lets tests and the widget translation
// find it.
QLabel* MakeLabel(const char* name, const char* caption, QWidget* parent, int x, int y);

// Asks for a catalog to open (a .po file or a .pot template) in folder; false when the user
// gave none. Runs through RunModalDialog, so that tests answer it.
bool PickPoFile(QWidget* parent, const QString& folder, const QString& title, QString& picked);
