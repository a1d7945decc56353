// Kelvry: the statistics of a PO catalog.

#include "Headless.h"
#include "HugePages.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    PreferHugePages(argv);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (IsHeadless(args))
        return RunHeadless(args, out, err);
    err << WindowUnavailableText();
    return 2;
}
