/*
 * Carries out the start steps shared by the programs' windows: first translation and icon sets for
 * the whole program, then texts, icons and image sizes for each window. StartFrame has to run
 * before PrepareWindow, which draws on what it loaded. WatchScreenDensity then reports later
 * changes of screen.
 */
#include "frame/Startup.h"

#include "frame/ImageLoader.h"
#include "platform/SvgImageList.h"
#include "platform/WidgetTranslation.h"

#include <QCoreApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

void StartFrame(const QStringList& args) {
    StartTranslation(args);
    LoadIconSets(QStringLiteral("images"), {QStringLiteral("dialogs")}, args);
}

void StartFrame() {
    QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    // The first argument is the program itself, which StartTranslation does not expect.
    if (!args.isEmpty()) args.removeFirst();
    StartFrame(args);
}

void PrepareWindow(QWidget* window, const QList<SvgImageList*>& lists, const QString& group,
                   const QString& domain) {
    TranslateWidgetTree(window, domain);
    ApplyIconSet(group, lists);
    const QScreen* screen = window->screen();
    // Without a screen the lists are rescaled from 96 to 96.
    const int dpi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
    for (SvgImageList* list : lists)
        if (list) list->Rescale(96, dpi);
}

void WatchScreenDensity(QWidget* window, std::function<void(int dpi)> changed) {
    // Before the native window exists there is no handle, and nothing is connected. With window as
    // the context object, the connection ends when the window is destroyed.
    if (QWindow* handle = window->windowHandle())
        QObject::connect(handle, &QWindow::screenChanged, window,
                         [changed = std::move(changed)](QScreen* now) {
                             if (now) changed(qRound(now->logicalDotsPerInch()));
                         });
}
