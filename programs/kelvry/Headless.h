#pragma once
// Kelvry's command line: the window, or the command modes that count and check catalogs
// without a display, for scripts and CI gates.

#include "frame/CommandLine.h"

const TProgramCommandLine& KelvryCommandLine();
// --stats and --check, alone or together: exit status 0 all counted, 1 any file failed, 2 wrong
// usage, 3 a gate not passed (unless --report-only) or an error found (with --strict a
// warning too).
int RunStatsCommand(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err);
