#pragma once
// The window's part of every program's start (Launch.h has the rest), so that the three
// programs (and the tests that stand in for them) go through the very same sequence.

#include "frame/Launch.h"

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class SvgImageList;

// The main block's steps before any window exists: translation (StartTranslation) and the icon
// sets (folder "images", extra group "dialogs"). args are the command-line arguments without
// the program.
void StartFrame(const QStringList& args);
// The same with the arguments of the running application.
void StartFrame();

// What a window does when it is created: translates its texts in the domain (the program's
// domains when empty), replaces its icons from the group ("default" when empty) and scales
// its image lists from 96 dots per inch to its monitor.
void PrepareWindow(QWidget* window, const QList<SvgImageList*>& lists, const QString& group = {},
                   const QString& domain = {});

// Calls changed with the new density whenever the shown window moves to a monitor of
// another density. Call it once the window has a native window (when it is first shown).
void WatchScreenDensity(QWidget* window, std::function<void(int dpi)> changed);

// A window module's whole run (see TWindowEntry): the application, the frame's start with the
// design's options and the main window W, made from the files of the command line.
template <typename W> int RunWindow(int* argc, char** argv, const TParsedCommandLine& cl) {
    QApplication app(*argc, argv);
    StartFrame(cl.DesignOptions);
    W window(cl.Files);
    window.show();
    return app.exec();
}
