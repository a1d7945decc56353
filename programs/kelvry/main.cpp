// Kelvry: the statistics of a PO catalog.

#include "frame/Startup.h"
#include "platform/HugePages.h"
#include "programs/kelvry/Headless.h"
#include "statistics/StatisticsWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    PreferHugePages(argv);
    return RunProgram(KelvryCommandLine(), argc, argv, RunStatsCommand, [](int& argc, char** argv) {
        QApplication app(argc, argv);
        const QStringList args = QCoreApplication::arguments().mid(1);
        StartFrame(args);
        TfrmMain window(args);
        window.show();
        return app.exec();
    });
}
