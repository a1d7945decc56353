// Tessaly's window, a module the program loads only when a window is wanted.

#include "compare/CompareWindow.h"
#include "frame/Startup.h"

extern "C" Q_DECL_EXPORT int QltRunWindow(int* argc, char** argv, const TParsedCommandLine& cl) {
    return RunWindow<Tessaly::TfrmMain>(argc, argv, cl);
}
