// Tessaly: compare two catalogs and merge translations, in a window or, with --diff or
// --merge, without a display.
#include "frame/Launch.h"
#include "platform/HugePages.h"
#include "programs/tessaly/Headless.h"

int main(int argc, char** argv) {
    PreferHugePages(argv);
    return RunProgram(TessalyCommandLine(), argc, argv, RunCompareCommand,
                      QStringLiteral("tessaly-window"));
}
