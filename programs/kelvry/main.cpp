// Kelvry: the statistics of a PO catalog.

#include "frame/Launch.h"
#include "platform/HugePages.h"
#include "programs/kelvry/Headless.h"

int main(int argc, char** argv) {
    PreferHugePages(argv);
    return RunProgram(KelvryCommandLine(), argc, argv, RunStatsCommand,
                      QStringLiteral("kelvry-window"));
}
