#pragma once
// `tessaly --changes` and `tessaly --textconv`: a catalog's changes for a reviewer, and the
// catalog in a form a line-based diff reads well.

#include "frame/CommandLine.h"

#include <QTextStream>

int RunChanges(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err);
int RunTextconv(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err);
