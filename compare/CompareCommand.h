#pragma once
// Tessaly's headless mode: --diff lists the differing ids, --merge copies every differing
// translation and saves, both through TCompareEngine exactly as the window would.

#include "frame/CommandLine.h"

#include <QString>
#include <QTextStream>

// The window and the two command modes.
const TProgramCommandLine& TessalyCommandLine();

// Runs --diff or --merge: exit status 0 done, 1 a catalog could not be read or saved.
int RunCompareCommand(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err);

// The JSON string literal of a text, quotes included; NUL and other control characters as
// \u00XX escapes.
QString JsonString(QStringView text);
