#include "Startup.h"

#include "Environment.h"
#include "ImageLoader.h"
#include "SvgImageList.h"
#include "WidgetTranslation.h"

#include <QCoreApplication>
#include <QScreen>
#include <QWidget>

void StartFrame(const QStringList& args) {
    InitTranslation(QStringLiteral("QltRodarodaz") + PathDelim, QStringLiteral("QltUtils.cfg"),
                    {QStringLiteral("delphi10"), QStringLiteral("units")}, args);
    LoadIconSets(QStringLiteral("images"), {QStringLiteral("dialogs")}, args);
}

void StartFrame() {
    QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    if (!args.isEmpty()) args.removeFirst();
    StartFrame(args);
}

void PrepareWindow(QWidget* window, const QList<SvgImageList*>& lists, const QString& group,
                   const QString& domain) {
    TranslateWidgetTree(window, domain);
    ApplyIconSet(group, lists);
    const QScreen* screen = window->screen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
    for (SvgImageList* list : lists)
        if (list) list->Rescale(96, dpi);
}
