#pragma once
// Tessaly's command line: the window, or the command modes that compare and merge catalogs
// without a display, through TCompareEngine exactly as the window does, and the three-way
// merge of version control.

#include "frame/CommandLine.h"

#include <QTextStream>

const TProgramCommandLine& TessalyCommandLine();

// --diff, --merge and --merge3: exit status 0 done, 1 a catalog could not be read or saved,
// 3 --merge refused catalogs of two languages; --merge3: 1 conflicts, 4 an input refused or
// the result not written.
int RunCompareCommand(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err);
