#pragma once
// Orvane's command line: the window, or the command mode that lists a unit's strings with
// their translations or writes the translated copy, through the same core the window uses.

#include "frame/CommandLine.h"

const TProgramCommandLine& OrvaneCommandLine();
// --list, --replace, --extract: exit status 0 done, 1 a file could not be read or written,
// 2 wrong usage.
int RunOrvaneCommand(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err);
