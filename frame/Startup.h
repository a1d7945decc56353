#pragma once
// The frame's part of every program's start, so that the three programs (and the tests that
// stand in for them) go through the very same sequence.

#include "frame/CommandLine.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

class QWidget;
class SvgImageList;

// The main block's steps before any window exists: translation (configuration folder
// "QltRodarodaz/", file "QltUtils.cfg", extra domains "delphi10" and "units", language from
// the command line, the configuration file or the locale) and the icon sets (folder "images",
// extra group "dialogs"). args are the command-line arguments without the program.
void StartFrame(const QStringList& args);
// The same with the arguments of the running application.
void StartFrame();
// Only the translation step, for the command modes, which show no window and need no icons.
void StartTranslation(const QStringList& args);

// What a window does when it is created: translates its texts in the domain (the program's
// domains when empty), replaces its icons from the group ("default" when empty) and scales
// its image lists from 96 dots per inch to its monitor.
void PrepareWindow(QWidget* window, const QList<SvgImageList*>& lists, const QString& group = {},
                   const QString& domain = {});

// Calls changed with the new density whenever the shown window moves to a monitor of
// another density. Call it once the window has a native window (when it is first shown).
void WatchScreenDensity(QWidget* window, std::function<void(int dpi)> changed);

// The command mode: returns the exit status. Runs under a QCoreApplication with the
// translation set up from the command line.
using TCommandRunner =
    std::function<int(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err)>;
// The window: makes its QApplication from argc and argv and returns the exit status.
using TWindowRunner = std::function<int(int& argc, char** argv)>;

// The whole start of a program: parses argv, then runs the window or the command mode, shows
// help or version, or reports wrong usage and a missing display.
int RunProgram(const TProgramCommandLine& program, int& argc, char** argv,
               const TCommandRunner& command, const TWindowRunner& window);
