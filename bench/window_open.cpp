// A program's window as its module starts it, quit once the result is on the screen: the
// time a user waits between starting the window and seeing the counts (Kelvry) or the first
// differing entry (Tessaly). Prints the status the window shows. Loaded by window_start.cpp.
#include "frame/Startup.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>

#if defined(QLT_WINDOW_KELVRY)
#include "statistics/StatisticsWindow.h"
#elif defined(QLT_WINDOW_TESSALY)
#include "compare/CompareWindow.h"
#endif

extern "C" Q_DECL_EXPORT int QltRunWindow(int* argc, char** argv) {
    QApplication app(*argc, argv);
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
