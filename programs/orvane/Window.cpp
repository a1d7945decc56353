// Orvane's window, a module the program loads only when a window is wanted.

#include "frame/Startup.h"
#include "translator/TranslatorWindow.h"

extern "C" Q_DECL_EXPORT int QltRunWindow(int* argc, char** argv, const TParsedCommandLine& cl) {
    return RunWindow<TMainForm>(argc, argv, cl);
}
