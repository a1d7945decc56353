// Orvane: a translated copy of a Pascal unit and its form file.

#include "Headless.h"
#include "HugePages.h"
#include "Startup.h"
#include "TranslatorWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    PreferHugePages(argv);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // The command mode must run where there is no display, so it never makes a QApplication.
    if (IsHeadless(args)) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return RunHeadless(QCoreApplication::arguments().mid(1), out, err);
    }
    QApplication app(argc, argv);
    args = QCoreApplication::arguments().mid(1);
    StartFrame(args);
    TMainForm window(args);
    window.show();
    return app.exec();
}
