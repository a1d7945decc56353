// Starts a window as its program does: a program in Qt Core alone that loads the window's
// module (here the one of window_open.cpp, beside it).
// Usage: kelvry_window FILE | tessaly_window EDIT_FILE COMPARISON_FILE
#include "frame/Launch.h"
#include "frame/Paths.h"
#include "platform/HugePages.h"

#include <QLibrary>

#include <cstdio>

int main(int argc, char** argv) {
    PreferHugePages(argv); // as the programs do
    QLibrary module(ProgramDir() + QStringLiteral(QLT_BENCH_MODULE));
    const auto entry = reinterpret_cast<TWindowEntry>(module.resolve(WindowEntryName));
    if (!entry) {
        std::fprintf(stderr, "%s\n", qPrintable(module.errorString()));
        return 2;
    }
    // The command line of a program whose only mode is the window.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    static const TProgramCommandLine program{QStringLiteral("window"), "", {TCommandMode{}}};
    return entry(&argc, argv, ParseCommandLine(program, args));
}
