#pragma once
// The start of every program, in Qt Core alone: parses the command line, runs a command mode,
// shows help or version, reports wrong usage and a missing display, and loads the window from
// the program's window module only when a window is wanted. A command mode thus never loads
// the GUI libraries, which take most of a short run's time to load and relocate.

#include "frame/CommandLine.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

// The translation step of every start (configuration folder "QltRodarodaz/", file
// "QltUtils.cfg", extra domains "delphi10" and "units", language from the command line, the
// configuration file or the locale). args are the arguments without the program.
void StartTranslation(const QStringList& args);

// The command mode: returns the exit status. Runs under a QCoreApplication with the
// translation set up from the command line.
using TCommandRunner =
    std::function<int(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err)>;

// What a window module exports under WindowEntryName: makes its QApplication from argc and
// argv (Qt reads its own options there), shows the window for the command line already parsed
// and returns the exit status when it closes.
using TWindowEntry = int (*)(int* argc, char** argv, const TParsedCommandLine& cl);
inline constexpr char WindowEntryName[] = "QltRunWindow";

// Where the program in programDir finds the window module called name (without suffix): the
// suite's folder below the library folder of its prefix, reached relative to programDir, which
// the build tree mirrors.
QString FindWindowModule(const QString& programDir, const QString& name);

// The whole start of a program: parses argv, then runs the window of windowModule or the
// command mode, shows help or version, or reports wrong usage, a missing display and a window
// module that cannot be loaded.
int RunProgram(const TProgramCommandLine& program, int& argc, char** argv,
               const TCommandRunner& command, const QString& windowModule);
