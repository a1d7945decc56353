#pragma once
// Where the tests find their data; the paths come from CMake.

#include <QString>
#include "QtPrinters.h"

inline QString CorpusDir() { return QStringLiteral(QLT_CORPUS_DIR); }
inline QString FixtureDir() { return QStringLiteral(QLT_FIXTURE_DIR); }
