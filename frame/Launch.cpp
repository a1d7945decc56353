#include "frame/Launch.h"

#include "frame/Environment.h"
#include "frame/Paths.h"
#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <unistd.h>

#include <cstdio>
#include <mutex>

#ifndef QLT_INSTALLED_MODULE_DIR
#define QLT_INSTALLED_MODULE_DIR "../lib/qlt-suite"
#endif
#ifndef QLT_MODULE_SUFFIX
#define QLT_MODULE_SUFFIX ".so"
#endif

namespace {

// What Qt says while the window's application starts is held back: a display that cannot be
// opened ends that start with Qt's fatal error (an abort), and then the one line about the
// display is all the user sees. A start that succeeds gives the held messages on.
struct TWindowStart {
    std::mutex Lock;
    const TProgramCommandLine* Program = nullptr;
    QStringList Args, DesignOptions;
    QtMessageHandler Previous = nullptr;
    struct THeld {
        QtMsgType Type;
        QByteArray File, Function, Category;
        int Line;
        QString Message;
    };
    QList<THeld> Held;
};

TWindowStart& WindowStart() {
    static TWindowStart start;
    return start;
}

// The display named by the platform chosen, else by the environment.
QString DisplayName(const QStringList& args) {
    const qsizetype platform = args.indexOf(QStringLiteral("-platform"));
    if (platform >= 0 && platform + 1 < args.size()) return args[platform + 1];
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(name)) return qEnvironmentVariable(name);
    return {};
}

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    TWindowStart& start = WindowStart();
    if (type == QtFatalMsg && QCoreApplication::startingUp()) {
        StartTranslation(start.DesignOptions);
        const QByteArray line =
            DisplayFailedText(*start.Program, DisplayName(start.Args)).toLocal8Bit() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        ::_exit(esUsage);
    }
    const std::lock_guard<std::mutex> lock(start.Lock);
    start.Held.append(
        {type, context.file, context.function, context.category, context.line, message});
}

// Ends the holding, once the application has its platform (or the window never started).
void EndWindowStart() {
    TWindowStart& start = WindowStart();
    QList<TWindowStart::THeld> held;
    {
        const std::lock_guard<std::mutex> lock(start.Lock);
        if (!start.Previous) return;
        qInstallMessageHandler(start.Previous);
        start.Previous = nullptr;
        held.swap(start.Held);
    }
    for (const TWindowStart::THeld& m : held) {
        const QMessageLogContext context(m.File.constData(), m.Line, m.Function.constData(),
                                         m.Category.constData());
        qt_message_output(m.Type, context, m.Message);
    }
}

void BeginWindowStart(const TProgramCommandLine& program, const QStringList& args,
                      const QStringList& designOptions) {
    TWindowStart& start = WindowStart();
    start.Program = &program;
    start.Args = args;
    start.DesignOptions = designOptions;
    start.Previous = qInstallMessageHandler(HoldStartMessage);
    // Called by the application's constructor once its platform is up.
    qAddPreRoutine(EndWindowStart);
}

} // namespace

void StartTranslation(const QStringList& args) {
    InitTranslation(QStringLiteral("QltRodarodaz") + PathDelim, QStringLiteral("QltUtils.cfg"),
                    {QStringLiteral("delphi10"), QStringLiteral("units")}, args);
}

QString FindWindowModule(const QString& programDir, const QString& name) {
    return QDir::cleanPath(AddDelimiter(programDir) + QStringLiteral(QLT_INSTALLED_MODULE_DIR) +
                           QStringLiteral("/") + name + QStringLiteral(QLT_MODULE_SUFFIX));
}

int RunProgram(const TProgramCommandLine& program, int& argc, char** argv,
               const TCommandRunner& command, const QString& windowModule) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    TParsedCommandLine cl = ParseCommandLine(program, args);
    const bool wantsWindow = cl.Action == TParsedCommandLine::caWindow && HasDisplay(args);
    const QString modulePath = wantsWindow ? FindWindowModule(ProgramDir(), windowModule) : "";
    // The module is never unloaded: its window and its static objects live until exit.
    QLibrary module;
    if (wantsWindow) {
        module.setFileName(modulePath);
        if (const auto entry = reinterpret_cast<TWindowEntry>(module.resolve(WindowEntryName))) {
            BeginWindowStart(program, args, cl.DesignOptions);
            const int status = entry(&argc, argv, cl);
            EndWindowStart();
            return status;
        }
    }

    QCoreApplication app(argc, argv);
    StartTranslation(cl.DesignOptions);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (wantsWindow) {
        // A missing module is said plainly; the loader's own message would name the other
        // file names it tried.
        const QString why =
            QFileInfo::exists(modulePath) ? module.errorString() : UnreadableFileError(modulePath);
        err << Format(Translate("%s: the window cannot be started: %s"), program.Program, why)
            << Qt::endl;
        return esFileError;
    }
    // The message of wrong usage is made again now that it can be translated.
    if (cl.Action == TParsedCommandLine::caUsageError)
        cl.Error = ParseCommandLine(program, args).Error;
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
