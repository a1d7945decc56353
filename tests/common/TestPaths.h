#pragma once
// Where the tests find their data; the paths come from CMake.
//
// Real files: the shared corpus of public projects' catalogs and forms: the folder the
// environment's QLT_CORPUS_DIR names (CTest sets it to the one the build was configured with),
// else ../shared/corpus beside the sources. It is read where it is present and never copied
// into the project; tests that need it skip with CorpusMissing() on a clone alone.

#include "tests/common/QtPrinters.h"
#include <QDir>
#include <QString>

inline QString CorpusDir() {
    const QString dir = qEnvironmentVariable("QLT_CORPUS_DIR");
    return dir.isEmpty() ? QStringLiteral(QLT_DEFAULT_CORPUS_DIR) : dir;
}
inline QString FixtureDir() {
    return QStringLiteral(QLT_FIXTURE_DIR);
}

inline bool HasCorpus() {
    return QDir(CorpusDir() + QStringLiteral("/po")).exists();
}
// The reason a test that needs the whole corpus gives for skipping.
inline std::string CorpusMissing() {
    return "the corpus of real files is not at " + CorpusDir().toStdString() +
           " (give its folder to scripts/test with --corpus or QLT_CORPUS_DIR)";
}
