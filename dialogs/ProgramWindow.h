#pragma once
// What the main windows of the three programs share beside their controls: the glyphs and the
// density they follow, the program's folders, version and settings file, and the order of a
// window's life. A window calls StartWindow() when it is made (its FormCreate); FormShow() runs
// at its first show, FormClose() when it closes, unless CanClose() keeps it open.

#include "dialogs/WindowParts.h"
#include "platform/SvgImageList.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <initializer_list>

class QLabel;

class TProgramWindow : public QWidget {
public:
    QString ProgVersName, ProgVersDate, AppPath, UserPath, ProgPath, IniName;

protected:
    explicit TProgramWindow(QWidget* parent) : QWidget(parent) {}

    // Translates the window and draws its glyphs for its monitor (labels take the width of their
    // translated captions), then finds the program's folders, version and settings file and puts
    // title (untranslated; the window translates it) and the version in the title bar.
    void StartWindow(const char* title, const QString& fallbackVersion,
                     std::initializer_list<QLabel*> labels = {});

    virtual void FormShow() = 0;
    virtual void FormClose() = 0;
    // False keeps the window open (a load still running, changes the user wants to keep).
    virtual bool CanClose() { return true; }
    // The window moved to a monitor of another density; by default its glyphs are drawn anew.
    virtual void DensityChanged(int oldDpi, int newDpi) { FDensity.Change(oldDpi, newDpi); }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    SvgImageList imlGlyphs{24};
    TDensityWatch FDensity{imlGlyphs};
};
