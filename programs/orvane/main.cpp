// Orvane: a translated copy of a Pascal unit and its form file.

#include "frame/Launch.h"
#include "platform/HugePages.h"
#include "programs/orvane/Headless.h"

int main(int argc, char** argv) {
    PreferHugePages(argv);
    return RunProgram(OrvaneCommandLine(), argc, argv, RunOrvaneCommand,
                      QStringLiteral("orvane-window"));
}
