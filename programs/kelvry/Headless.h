#pragma once
// Kelvry's command line: the window, or the command mode that counts catalogs without a
// display, for scripts and CI gates.

#include "frame/CommandLine.h"

const TProgramCommandLine& KelvryCommandLine();
// --stats: exit status 0 all counted, 1 any file failed, 2 wrong usage, 3 a gate not passed
// (unless --report-only).
int RunStatsCommand(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err);
