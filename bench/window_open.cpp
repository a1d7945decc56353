// Starts a program's window on catalogs as its main block does, offscreen, and quits once the
// result is on the screen: the time a user waits between starting the window and seeing the
// counts (Kelvry) or the first differing entry (Tessaly). Prints the status the window shows.
// Usage: kelvry_window FILE | tessaly_window EDIT_FILE COMPARISON_FILE
#include "frame/Startup.h"
#include "platform/HugePages.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>

#if defined(QLT_WINDOW_KELVRY)
#include "statistics/StatisticsWindow.h"
#elif defined(QLT_WINDOW_TESSALY)
#include "compare/CompareWindow.h"
#endif

int main(int argc, char** argv) {
    PreferHugePages(argv); // as the programs do
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window reads and writes its settings; a run must neither use nor change the user's.
    QTemporaryDir config;
    if (!config.isValid()) return 2;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    StartFrame(args);
    TfrmMain window(args);
    window.show();
#if defined(QLT_WINDOW_KELVRY)
    while (window.Counting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QString shown = window.laEntries->text();
#else
    // The load runs while the window is first shown, and is done when show() returns.
    QCoreApplication::processEvents();
    const QString shown = window.laEntry->text();
#endif
    std::printf("%s\n", qPrintable(shown));
    return 0;
}
