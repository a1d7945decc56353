#include "frame/Startup.h"

#include "frame/Environment.h"
#include "frame/ImageLoader.h"
#include "platform/SvgImageList.h"
#include "platform/WidgetTranslation.h"

#include <QCoreApplication>
#include <QScreen>
#include <QTextStream>
#include <QWidget>
#include <QWindow>

void StartTranslation(const QStringList& args) {
    InitTranslation(QStringLiteral("QltRodarodaz") + PathDelim, QStringLiteral("QltUtils.cfg"),
                    {QStringLiteral("delphi10"), QStringLiteral("units")}, args);
}

void StartFrame(const QStringList& args) {
    StartTranslation(args);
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

void WatchScreenDensity(QWidget* window, std::function<void(int dpi)> changed) {
    if (QWindow* handle = window->windowHandle())
        QObject::connect(handle, &QWindow::screenChanged, window,
                         [changed = std::move(changed)](QScreen* now) {
                             if (now) changed(qRound(now->logicalDotsPerInch()));
                         });
}

int RunProgram(const TProgramCommandLine& program, int& argc, char** argv,
               const TCommandRunner& command, const TWindowRunner& window) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (ParseCommandLine(program, args).Action == TParsedCommandLine::caWindow && HasDisplay(args))
        return window(argc, argv);

    QCoreApplication app(argc, argv);
    StartTranslation(args);
    // Parsed again now that the messages can be translated.
    const TParsedCommandLine cl = ParseCommandLine(program, args);
    QTextStream out(stdout);
    QTextStream err(stderr);
    switch (cl.Action) {
    case TParsedCommandLine::caHelp:
        out << HelpText(program);
        return esDone;
    case TParsedCommandLine::caVersion:
        out << VersionText(program) << '\n';
        return esDone;
    case TParsedCommandLine::caUsageError:
        return ReportUsageError(program, cl.Error, err);
    case TParsedCommandLine::caWindow:
        err << NoDisplayText(program) << Qt::endl;
        return esUsage;
    case TParsedCommandLine::caCommand:
        break;
    }
    const int status = command(cl, out, err);
    out.flush();
    err.flush();
    return status;
}
