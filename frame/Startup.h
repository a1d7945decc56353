#pragma once
// The frame's part of every program's start, so that the three programs (and the tests that
// stand in for them) go through the very same sequence.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class SvgImageList;

// The main block's steps before any window exists: translation (configuration folder
// "QltRodarodaz/", file "QltUtils.cfg", extra domains "delphi10" and "units", language from
// the command line, the configuration file or the locale) and the icon sets (folder "images",
// extra group "dialogs"). args are the command-line arguments without the program.
void StartFrame(const QStringList& args);
// The same with the arguments of the running application.
void StartFrame();

// What a window does when it is created: translates its texts in the domain (the program's
// domains when empty), replaces its icons from the group ("default" when empty) and scales
// its image lists from 96 dots per inch to its monitor.
void PrepareWindow(QWidget* window, const QList<SvgImageList*>& lists, const QString& group = {},
                   const QString& domain = {});
