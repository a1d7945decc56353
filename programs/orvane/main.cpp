// Orvane: a translated copy of a Pascal unit and its form file.

#include "frame/Startup.h"
#include "platform/HugePages.h"
#include "programs/orvane/Headless.h"
#include "translator/TranslatorWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    PreferHugePages(argv);
    return RunProgram(OrvaneCommandLine(), argc, argv, RunOrvaneCommand,
                      [](int& argc, char** argv) {
                          QApplication app(argc, argv);
                          const QStringList args = QCoreApplication::arguments().mid(1);
                          StartFrame(args);
                          TMainForm window(args);
                          window.show();
                          return app.exec();
                      });
}
