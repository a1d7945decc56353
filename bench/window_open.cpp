// A program's window as its module starts it, quit once the result is on the screen: the
// time a user waits between starting the window and seeing the counts (Kelvry) or the first
// differing entry (Tessaly). Prints the status the window shows. Loaded by window_start.cpp.
#include "frame/Startup.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#if defined(QLT_WINDOW_KELVRY)
#include "statistics/StatisticsWindow.h"
using Kelvry::TfrmMain;
#elif defined(QLT_WINDOW_TESSALY)
#include "compare/CompareWindow.h"
using Tessaly::TfrmMain;
#endif

extern "C" Q_DECL_EXPORT int QltRunWindow(int* argc, char** argv, const TParsedCommandLine& cl) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window reads and writes its settings; a run must neither use nor change the user's.
    QTemporaryDir config;
    if (!config.isValid()) return 2;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(*argc, argv);
    StartFrame(cl.DesignOptions);
    TfrmMain window(cl.Files);
    window.show();
#if defined(QLT_WINDOW_KELVRY)
    while (window.Counting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QString shown = window.findChild<QLabel*>(QStringLiteral("laEntries"))->text();
#else
    QCoreApplication::processEvents();
    while (window.Loading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QString shown = window.findChild<QLabel*>(QStringLiteral("laEntry"))->text();
#endif
    std::printf("%s\n", qPrintable(shown));
    // The clock stops here: a user's window stays open, and what its closing frees later is
    // no part of the wait.
    std::fflush(stdout);
    config.remove();
    std::_Exit(0);
}
