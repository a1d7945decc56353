#pragma once
// Tessaly's headless mode: --diff lists the differing ids, --merge copies every differing
// translation and saves, both through TCompareEngine exactly as the window would.

#include <QString>
#include <QStringList>
#include <QTextStream>

// True when the arguments (without the program name) ask for the headless mode.
bool IsCompareCommand(const QStringList& args);

// Runs the headless mode and returns the exit status: 0 on success, 1 on any failure.
int RunCompareCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// The JSON string literal of a text, quotes included; NUL and other control characters as
// \u00XX escapes.
QString JsonString(QStringView text);
