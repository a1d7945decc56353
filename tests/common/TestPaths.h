#pragma once
// Where the tests find their data; the paths come from CMake.
//
// Real files: the shared corpus (../shared/corpus, or QLT_CORPUS_DIR) where it is present;
// otherwise the small samples the project carries in tests/samples, laid out the same way, so
// that a clone tests itself. Tests that need the whole corpus skip with CorpusMissing().

#include <QDir>
#include <QString>
#include "QtPrinters.h"

inline QString CorpusDir() { return QStringLiteral(QLT_CORPUS_DIR); }
inline QString FixtureDir() { return QStringLiteral(QLT_FIXTURE_DIR); }
inline QString SampleDir() { return QStringLiteral(QLT_SAMPLE_DIR); }

inline bool HasCorpus() { return QDir(CorpusDir() + QStringLiteral("/po")).exists(); }
// The corpus when it is there, else the samples.
inline QString RealFilesDir() { return HasCorpus() ? CorpusDir() : SampleDir(); }
// The reason a test that needs the whole corpus gives for skipping.
inline std::string CorpusMissing() {
    return "the corpus of real files is not at " + CorpusDir().toStdString() +
           " (give its folder to scripts/test with --corpus or QLT_CORPUS_DIR)";
}
