#pragma once
// Kelvry's command mode: counts catalogs without a display, for scripts and CI gates.

#include <QStringList>
#include <QTextStream>

bool IsHeadless(const QStringList& args);
// Exit status: 0 all counted, 1 any file failed, 2 wrong usage, 3 a file below
// --min-translated.
int RunHeadless(const QStringList& args, QTextStream& out, QTextStream& err);
