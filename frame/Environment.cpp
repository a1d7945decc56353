/*
 * Works out at start-up which configuration file and language a program uses, and keeps the
 * results for later calls. InitTranslation leads: it resolves the file from the default path and
 * the arguments, chooses the language, then loads the code page and sets up the translation. The
 * results lie in one state shared by the whole process, so UserSubdir, ConfigFileName,
 * LanguageCode and InitPaths depend on InitTranslation having run.
 */
#include "frame/Environment.h"

#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>

namespace {

struct ModuleState {
    QString UserSubdir;
    QString ConfigFileName;
    QString LanguageCode;
};

// Built on first use, so independent of the order in which global objects are set up. Later writes
// take no lock, and the accessors return references into it.
ModuleState& State() {
    static ModuleState state;
    return state;
}

// Names of environment references ignore letter case, as they do where they come from; the
// exact spelling is preferred when both exist.
QString EnvironmentValue(const QString& name) {
    if (name.isEmpty()) return {};
    if (qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
        return qEnvironmentVariable(name.toLocal8Bit().constData());
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& key : environment.keys())
        if (key.compare(name, Qt::CaseInsensitive) == 0) return environment.value(key);
    return {};
}

} // namespace

const QString& UserSubdir() {
    return State().UserSubdir;
}
const QString& ConfigFileName() {
    return State().ConfigFileName;
}
const QString& LanguageCode() {
    return State().LanguageCode;
}

// ---- command line ----

bool IsOption(const QString& arg) {
    if (arg.isEmpty()) return false;
#ifdef Q_OS_WIN
    return arg[0] == u'-' || arg[0] == u'/';
#else
    return arg[0] == u'-';
#endif
}

bool MatchesOption(const QString& typed, const QString& keyword) {
    // The keyword must be lower case, as only the typed text is lowered. "LA" matches "lang"
    // because left(2) gives "la".
    return typed.toLower() == keyword.left(typed.size());
}

bool ReadOptionValue(QString& arg, const QString& keyword) {
    // Only the first colon divides, so "ini:C:\cfg" yields "C:\cfg". On a mismatch arg stays as it
    // was.
    const qsizetype colon = arg.indexOf(u':');
    if (colon < 0 || !MatchesOption(arg.left(colon), keyword)) return false;
    arg = arg.mid(colon + 1);
    return true;
}

QString ExpandEnvVars(const QString& text) {
    QString result = text;
    qsizetype pos = 0;
    for (;;) {
        // Searched in text, not in result, so that positions stay valid while result changes
        // length. In "a%X%b" open is 1, close is 3 and the search goes on at 4. An unset name is
        // replaced by nothing.
        const qsizetype open = text.indexOf(u'%', pos);
        if (open < 0) break;
        const qsizetype close = text.indexOf(u'%', open + 1);
        if (close < 0) break;
        const QString name = text.mid(open + 1, close - open - 1);
        const QString value = EnvironmentValue(name);
        result.replace(u'%' + name + u'%', value, Qt::CaseInsensitive);
        pos = close + 1;
    }
    return result;
}

// ---- start-up ----

TConfigOptions ResolveConfigFile(const QStringList& args, const QString& configFileName,
                                 const QString& programDir, const QString& currentDir) {
    TConfigOptions options;
    QString iniArg;
    for (const QString& arg : args) {
        if (!IsOption(arg)) continue;
        const QString rest = arg.mid(1);
        QString value = rest;
        if (ReadOptionValue(value, QStringLiteral("lang"))) {
            // "de_AT" is cut to "de"; the last -lang given wins.
            options.Language = value.left(2);
        } else if (value = rest; ReadOptionValue(value, QStringLiteral("ini"))) {
            iniArg = ExpandEnvVars(value);
        } else if (MatchesOption(rest, QStringLiteral("portable"))) {
            options.Portable = true;
            // -ini outranks the program's folder in either order: given earlier it is kept here,
            // given later it overwrites.
            if (iniArg.isEmpty()) iniArg = programDir;
        }
    }

    QString fileName = configFileName;
    if (!iniArg.isEmpty()) {
        if (iniArg.endsWith(PathDelim)) {
            fileName = iniArg + ExtractFileName(fileName);
        } else {
            // Without -portable only the folder of -ini counts: with the default name prog.cfg,
            // "-ini:/etc/x/other.cfg" gives /etc/x/prog.cfg. With it the name counts too, its
            // extension set to cfg.
            const QString name = options.Portable
                                     ? ReplaceExt(ExtractFileName(iniArg), QStringLiteral("cfg"))
                                     : ExtractFileName(fileName);
            const bool hasFolder = LastDelimiter(iniArg) >= 0;
            QString folder;
            if (IsAbsolutePath(iniArg))
                folder = ExtractFilePath(iniArg);
            else if (options.Portable)
                folder =
                    hasFolder ? AddDelimiter(programDir) + ExtractFilePath(iniArg) : programDir;
            else if (hasFolder)
                folder = QDir::toNativeSeparators(
                    QDir::cleanPath(QDir(currentDir).absoluteFilePath(ExtractFilePath(iniArg))));
            else
                folder = ExtractFilePath(fileName);
            // cleanPath drops a trailing slash, so the delimiter is put back before the name.
            fileName = AddDelimiter(folder) + name;
        }
    }
    options.ConfigFileName = fileName;
    return options;
}

QString ChooseLanguage(const TConfigOptions& options, const QString& systemLanguage) {
    // The command line outranks the configuration file, which outranks the system's language.
    if (!options.Language.isEmpty()) return options.Language;
    const IniFile config(options.ConfigFileName);
    const QString language =
        config.ReadString(QStringLiteral("Language"), QStringLiteral("LangID")).left(2);
    return language.isEmpty() ? systemLanguage : language;
}

void InitTranslation(const QString& configDir, const QString& configName,
                     const QStringList& domains) {
    QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    if (!args.isEmpty()) args.removeFirst();
    InitTranslation(configDir, configName, domains, args);
}

void InitTranslation(const QString& configDir, const QString& configName,
                     const QStringList& domains, const QStringList& args) {
    ModuleState& state = State();
    const QString name = configName.isEmpty() ? ProgramName() + QStringLiteral(".cfg") : configName;
    QString base;
    if (IsAbsolutePath(configDir)) {
        base = configDir;
        // With no subfolder kept, InitPaths later yields the application data folder itself.
        state.UserSubdir.clear();
    } else {
        base = AddDelimiter(GetAppDataFolder()) + configDir;
        state.UserSubdir = configDir;
    }
    for (const QString& domain : domains)
        AddExtraDomain(domain);

    // The file must be settled first, as the language and the code page are both looked up with
    // its path.
    const TConfigOptions options =
        ResolveConfigFile(args, AddDelimiter(base) + name, ProgramDir(), QDir::currentPath());
    state.ConfigFileName = options.ConfigFileName;
    state.LanguageCode = ChooseLanguage(options, SystemLanguageCode());
    LoadAnsiCodePage(state.ConfigFileName);
    SetLocaleDir(DataPath(QStringLiteral("locale")));
    UseLanguage(state.LanguageCode);
}

void InitPaths(QString& AppPath, QString& UserPath, QString& ProgPath, bool create) {
    const QString appData = GetAppDataFolder();
    if (appData.isEmpty()) {
        AppPath = ProgramDir();
    } else {
        AppPath = AddDelimiter(appData) + UserSubdir();
        // Without create the folder may not exist; with it, one that cannot be made gives way to
        // the program's own.
        if (create && !QDir().mkpath(AppPath)) AppPath = ProgramDir();
    }
    AppPath = AddDelimiter(AppPath);
    UserPath = AddDelimiter(GetPersonalFolder());
    ProgPath = AddDelimiter(GetProgramFolder());
}
