// Tessaly: compare two catalogs and merge translations, in a window or, with --diff or
// --merge, without a display.
#include "compare/CompareCommand.h"
#include "compare/CompareWindow.h"
#include "frame/Startup.h"
#include "platform/HugePages.h"

#include <QApplication>

int main(int argc, char** argv) {
    PreferHugePages(argv);
    return RunProgram(TessalyCommandLine(), argc, argv, RunCompareCommand,
                      [](int& argc, char** argv) {
                          QApplication app(argc, argv);
                          const QStringList args = QCoreApplication::arguments().mid(1);
                          StartFrame(args);
                          TfrmMain window(args);
                          window.show();
                          return app.exec();
                      });
}
