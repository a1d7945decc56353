// Tessaly: compare two catalogs and merge translations, in a window or, with --diff or
// --merge, without a display.
#include "CompareCommand.h"
#include "CompareWindow.h"
#include "HugePages.h"
#include "Startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    PreferHugePages(argv);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // The command mode must run where there is no display, so it never makes a QApplication.
    if (IsCompareCommand(args)) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return RunCompareCommand(QCoreApplication::arguments().mid(1), out, err);
    }
    QApplication app(argc, argv);
    args = QCoreApplication::arguments().mid(1);
    StartFrame(args);
    TfrmMain window(args);
    window.show();
    return app.exec();
}
