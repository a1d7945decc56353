#pragma once
// Tessaly's command line: the window, or the command modes that compare and merge catalogs
// without a display, through TCompareEngine exactly as the window does, and the three-way
// merge of version control.

#include "frame/CommandLine.h"

#include <QTextStream>

const TProgramCommandLine& TessalyCommandLine();

// --diff, --merge and --merge3: exit status 0 done, 1 a catalog could not be read or saved
// (or --merge3 left conflicts).
int RunCompareCommand(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err);
