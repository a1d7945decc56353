/*
 * Carries a main window through its start, first show and close, calling the derived window's
 * hooks at each stage.
 */
#include "dialogs/ProgramWindow.h"

#include "frame/Environment.h"
#include "frame/Paths.h"
#include "frame/Startup.h"
#include "frame/VersionInfo.h"
#include "platform/Translate.h"

#include <QCloseEvent>
#include <QLabel>
#include <QShowEvent>

void TProgramWindow::StartWindow(const char* title, const QString& fallbackVersion,
                                 std::initializer_list<QLabel*> labels) {
    PrepareWindow(this, {&imlGlyphs});
    for (QLabel* label : labels)
        label->adjustSize();
    FDensity.TakeScreen(this);
    InitPaths(AppPath, UserPath, ProgPath, true);
    InitVersion(Translate(title), fallbackVersion, SuiteCopyright(), 3, ProgVersName, ProgVersDate);
    // The title and the settings file name use members handed to InitVersion and InitPaths, so
    // both calls must come first.
    setWindowTitle(ProgVersName);
    IniName = MakeFileName(AppPath, ProgramName(), QStringLiteral("ini"));
}

void TProgramWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (FDensity.FirstShow(this,
                           [this](int oldDpi, int newDpi) { DensityChanged(oldDpi, newDpi); }))
        FormShow();
}

void TProgramWindow::closeEvent(QCloseEvent* event) {
    if (!CanClose()) {
        event->ignore();
        return;
    }
    // Runs after CanClose() has agreed, so a refused close leaves the window's state untouched by
    // FormClose().
    FormClose();
    QWidget::closeEvent(event);
}
