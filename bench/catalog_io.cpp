// Loads a catalog and saves it again, timing each step; prints MB/s and the peak memory
// of the process. Usage: catalog_io FILE [OUT] [--repeat N]
#include "catalog/PoEntryList.h"
#include "platform/HugePages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/resource.h>

#include <cstdio>

namespace {
long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

int main(int argc, char** argv) {
    PreferHugePages(argv); // as the programs do
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int repeat = 1;
    if (const qsizetype at = args.indexOf("--repeat"); at >= 0 && at + 1 < args.size()) {
        repeat = args[at + 1].toInt();
        args.remove(at, 2);
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: catalog_io FILE [OUT] [--repeat N]\n");
        return 2;
    }
    const QString in = args[0];
    const double mb = QFileInfo(in).size() / 1e6;
    double bestLoad = 1e9, bestSave = 1e9;
    qsizetype entries = 0;
    for (int i = 0; i < repeat; ++i) {
        TPoEntryList list;
        QElapsedTimer timer;
        timer.start();
        // As Tessaly, the one program that saves a catalog, loads it: the comment lines stay
        // in the file's bytes the catalog keeps for its save.
        TPoLoadOptions options;
        options.CommentsFromSource = true;
        const qint32 line = list.LoadFromFile(in, options);
        bestLoad = std::min(bestLoad, timer.nsecsElapsed() / 1e9);
        if (line != 0) {
            std::fprintf(stderr, "error in line %d\n", line);
            return 1;
        }
        entries = list.TotalEntries();
        if (args.size() > 1) {
            timer.restart();
            list.SaveToFile(args[1], true);
            bestSave = std::min(bestSave, timer.nsecsElapsed() / 1e9);
        }
    }
    std::printf("file      %.1f MB, %lld entries\n", mb, static_cast<long long>(entries));
    std::printf("load      %.3f s  %.0f MB/s\n", bestLoad, mb / bestLoad);
    if (args.size() > 1) std::printf("save      %.3f s  %.0f MB/s\n", bestSave, mb / bestSave);
    std::printf("peak      %.0f MB (%.2f x file)\n", PeakKiB() / 1024.0,
                PeakKiB() * 1024.0 / 1e6 / mb);
    return 0;
}
