// Tessaly: compare two catalogs and merge translations, in a window or, with --diff or
// --merge, without a display.
#include "compare/CompareCommand.h"
#include "frame/Launch.h"
#include "platform/HugePages.h"

int main(int argc, char** argv) {
    PreferHugePages(argv);
    return RunProgram(TessalyCommandLine(), argc, argv, RunCompareCommand,
                      QStringLiteral("tessaly-window"));
}
