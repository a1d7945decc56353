// Orvane: a translated copy of a Pascal unit and its form file.

#include "Headless.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (IsHeadless(args)) return RunHeadless(args, out, err);
    err << WindowUnavailableText();
    return 2;
}
