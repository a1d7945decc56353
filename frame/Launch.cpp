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

#ifndef QLT_INSTALLED_MODULE_DIR
#define QLT_INSTALLED_MODULE_DIR "../lib/qlt-suite"
#endif
#ifndef QLT_MODULE_SUFFIX
#define QLT_MODULE_SUFFIX ".so"
#endif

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

    const bool wantsWindow =
        ParseCommandLine(program, args).Action == TParsedCommandLine::caWindow && HasDisplay(args);
    const QString modulePath = wantsWindow ? FindWindowModule(ProgramDir(), windowModule) : "";
    // The module is never unloaded: its window and its static objects live until exit.
    QLibrary module;
    if (wantsWindow) {
        module.setFileName(modulePath);
        if (const auto entry = reinterpret_cast<TWindowEntry>(module.resolve(WindowEntryName)))
            return entry(&argc, argv);
    }

    QCoreApplication app(argc, argv);
    StartTranslation(args);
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
    // Parsed again now that the messages can be translated.
    const TParsedCommandLine cl = ParseCommandLine(program, args);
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
