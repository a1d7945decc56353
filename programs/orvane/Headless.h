#pragma once
// Orvane's command mode: lists a unit's strings with their translations, or writes the
// translated copy, through the same core the window uses.

#include <QStringList>
#include <QTextStream>

// True when the arguments ask for the command mode rather than the window.
bool IsHeadless(const QStringList& args);
// Runs the command mode; returns the exit status: 0 success, 1 failure, 2 wrong usage.
int RunHeadless(const QStringList& args, QTextStream& out, QTextStream& err);
