// Tessaly's main block. The headless mode needs no display; the compare window is not part
// of this build yet.
#include "CompareCommand.h"
#include "HugePages.h"
#include "Translate.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    PreferHugePages(argv);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (IsCompareCommand(args)) return RunCompareCommand(args, out, err);
    err << Translate("The compare window is not part of this build; see tessaly --help.")
        << Qt::endl;
    return 1;
}
