// Kelvry's window, a module the program loads only when a window is wanted.

#include "frame/Startup.h"
#include "statistics/StatisticsWindow.h"

extern "C" Q_DECL_EXPORT int QltRunWindow(int* argc, char** argv, const TParsedCommandLine& cl) {
    return RunWindow<Kelvry::TfrmMain>(argc, argv, cl);
}
