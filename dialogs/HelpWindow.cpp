/*
 * Shows help pages in a text browser that fills a top-level window of its own. ShowPage loads a
 * page, and the browser's sourceChanged signal then brings the window title in line, also when the
 * reader follows a link.
 */
#include "dialogs/HelpWindow.h"

#include "dialogs/DialogTexts.h"
#include "dialogs/WindowKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmHelp"));
    // Closing destroys the window, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FBrowser = new QTextBrowser(this);
    FBrowser->setObjectName(QStringLiteral("tbHelp"));
    FBrowser->setOpenExternalLinks(true);
    layout->addWidget(FBrowser);
    resize(720, 560);
    connect(FBrowser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = FBrowser->documentTitle();
        // A page without a title falls back to the translated word for help.
        setWindowTitle(title.isEmpty() ? DialogText("Help") : title);
    });
}

void THelpWindow::keyPressEvent(QKeyEvent* event) {
    // A reader done with the help closes it as a dialog closes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Quitting from the help quits as from the window it helps with.
    if (event->keyCombination() == WindowCommandKey(TWindowCommand::Quit)) {
        // Each window gets its close event and may refuse it, which stops the quitting.
        QApplication::closeAllWindows();
        return;
    }
    QWidget::keyPressEvent(event);
}

void THelpWindow::ShowPage(const QUrl& page) {
    FBrowser->setSource(page);
    if (page.hasFragment()) FBrowser->scrollToAnchor(page.fragment());
}

// Hidden help windows are left out; the order is that of topLevelWidgets.
QList<THelpWindow*> THelpWindow::OpenWindows() {
    QList<THelpWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<THelpWindow*>(widget); help && help->isVisible())
            windows.append(help);
    return windows;
}
