#include "Environment.h"

#include "CodePage.h"
#include "IniFile.h"
#include "Translate.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <optional>

namespace {

QString ExecutablePath() {
    const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!target.isEmpty()) return target;
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

struct ModuleState {
    QString ProgramDir;
    QString ProgramName;
    QString UserSubdir;
    QString ConfigFileName;
    QString LanguageCode;
    TFileVersionInfo VersionInfo;
    std::optional<TFileVersionInfo> VersionBlock;

    ModuleState() {
        const QFileInfo exe(ExecutablePath());
        ProgramDir = AddDelimiter(QDir::toNativeSeparators(exe.absolutePath()));
        ProgramName = exe.completeBaseName();
    }
};

ModuleState& State() {
    static ModuleState state;
    return state;
}

qsizetype LastDelimiter(const QString& path) {
#ifdef Q_OS_WIN
    return std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'), path.lastIndexOf(u':')});
#else
    return path.lastIndexOf(PathDelim);
#endif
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

QString TrimRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

} // namespace

const QString& ProgramDir() {
    return State().ProgramDir;
}
const QString& ProgramName() {
    return State().ProgramName;
}
const QString& UserSubdir() {
    return State().UserSubdir;
}
const QString& ConfigFileName() {
    return State().ConfigFileName;
}
const QString& LanguageCode() {
    return State().LanguageCode;
}
const TFileVersionInfo& ProgramVersionInfo() {
    return State().VersionInfo;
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
    return typed.toLower() == keyword.left(typed.size());
}

bool ReadOptionValue(QString& arg, const QString& keyword) {
    const qsizetype colon = arg.indexOf(u':');
    if (colon < 0 || !MatchesOption(arg.left(colon), keyword)) return false;
    arg = arg.mid(colon + 1);
    return true;
}

QString ExpandEnvVars(const QString& text) {
    QString result = text;
    qsizetype pos = 0;
    for (;;) {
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
            options.Language = value.left(2);
        } else if (value = rest; ReadOptionValue(value, QStringLiteral("ini"))) {
            iniArg = ExpandEnvVars(value);
        } else if (MatchesOption(rest, QStringLiteral("portable"))) {
            options.Portable = true;
            if (iniArg.isEmpty()) iniArg = programDir;
        }
    }

    QString fileName = configFileName;
    if (!iniArg.isEmpty()) {
        if (iniArg.endsWith(PathDelim)) {
            fileName = iniArg + ExtractFileName(fileName);
        } else {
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
            fileName = AddDelimiter(folder) + name;
        }
    }
    options.ConfigFileName = fileName;
    return options;
}

QString ChooseLanguage(const TConfigOptions& options, const QString& systemLanguage) {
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
    const QString name =
        configName.isEmpty() ? state.ProgramName + QStringLiteral(".cfg") : configName;
    QString base;
    if (IsAbsolutePath(configDir)) {
        base = configDir;
        state.UserSubdir.clear();
    } else {
        base = AddDelimiter(GetAppDataFolder()) + configDir;
        state.UserSubdir = configDir;
    }
    for (const QString& domain : domains)
        AddExtraDomain(domain);

    const TConfigOptions options =
        ResolveConfigFile(args, AddDelimiter(base) + name, state.ProgramDir, QDir::currentPath());
    state.ConfigFileName = options.ConfigFileName;
    state.LanguageCode = ChooseLanguage(options, SystemLanguageCode());
    LoadAnsiCodePage(state.ConfigFileName);
    UseLanguage(state.LanguageCode);
}

void InitPaths(QString& AppPath, QString& UserPath, QString& ProgPath, bool create) {
    const QString appData = GetAppDataFolder();
    if (appData.isEmpty()) {
        AppPath = ProgramDir();
    } else {
        AppPath = AddDelimiter(appData) + UserSubdir();
        if (create && !QDir().mkpath(AppPath)) AppPath = ProgramDir();
    }
    AppPath = AddDelimiter(AppPath);
    UserPath = AddDelimiter(GetPersonalFolder());
    ProgPath = AddDelimiter(GetProgramFolder());
}

void SetProgramVersionBlock(const TFileVersionInfo& info) {
    State().VersionBlock = info;
}

bool GetFileVersion(const QString& fileName, TFileVersionInfo& info) {
    info = TFileVersionInfo{};
    const ModuleState& state = State();
    const QString wanted = QFileInfo(fileName).canonicalFilePath();
    if (!state.VersionBlock || wanted.isEmpty() ||
        wanted != QFileInfo(ExecutablePath()).canonicalFilePath())
        return false;
    const TFileVersionInfo& block = *state.VersionBlock;
    info = {TrimRight(block.Company),     TrimRight(block.Description),
            TrimRight(block.Version),     TrimRight(block.InternalName),
            TrimRight(block.Copyright),   TrimRight(block.Comments),
            TrimRight(block.ProductName), TrimRight(block.ProductVersion)};
    return true;
}

QString ShortenVersion(const QString& version, int components) {
    QString number = version;
    for (qsizetype dots = number.count(u'.'); dots > 0 && dots >= components; --dots)
        number.truncate(number.lastIndexOf(u'.'));
    return number;
}

QString BuildVersionInfo(TFileVersionInfo& info, bool hasBlock, const QString& title,
                         const QString& fallbackVersion, const QString& fallbackCopyright,
                         int components) {
    if (!hasBlock) {
        info = TFileVersionInfo{};
        info.Version = fallbackVersion;
        info.Copyright = fallbackCopyright;
    }
    if (!hasBlock || info.InternalName.isEmpty()) info.InternalName = title;
    QString number = info.Version;
    if (number.isEmpty() && !hasBlock) number = QStringLiteral("0.0.0.0");
    info.Comments = Translate("Version") + u' ' + ShortenVersion(number, components);
    return info.InternalName + QStringLiteral(" (") + info.Comments + u')';
}

void InitVersion(const QString& title, const QString& fallbackVersion,
                 const QString& fallbackCopyright, int components, QString& versName,
                 QString& versDate) {
    TFileVersionInfo& info = State().VersionInfo;
    const QString exe = ExecutablePath();
    const bool hasBlock = GetFileVersion(exe, info);
    versName =
        BuildVersionInfo(info, hasBlock, title, fallbackVersion, fallbackCopyright, components);
    versDate = QLocale().toString(QFileInfo(exe).lastModified().date(), QLocale::ShortFormat);
}

// ---- folders ----

QString GetAppDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString GetPersonalFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The folder that programs are installed under: the one above this program's own folder.
QString GetProgramFolder() {
    QDir dir(ProgramDir());
    if (ProgramDir().isEmpty() || !dir.cdUp()) return {};
    return QDir::toNativeSeparators(dir.absolutePath());
}

// ---- path helpers ----

bool IsAbsolutePath(const QString& path) {
#ifdef Q_OS_WIN
    return !path.isEmpty() && (path[0] == u'\\' || path.contains(u':'));
#else
    return path.startsWith(PathDelim);
#endif
}

QString AddDelimiter(const QString& dir) {
    if (dir.isEmpty() || dir.endsWith(PathDelim)) return dir;
    return dir + PathDelim;
}

QString RemoveExt(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > LastDelimiter(name) ? name.left(dot) : name;
}

QString ReplaceExt(const QString& name, const QString& ext) {
    if (name.isEmpty()) return name;
    const QString bare = ext.startsWith(u'.') ? ext.mid(1) : ext;
    const QString base = RemoveExt(name);
    return bare.isEmpty() ? base : base + u'.' + bare;
}

QString ExtractExt(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > LastDelimiter(name) ? name.mid(dot + 1) : QString();
}

QString JoinPath(const QString& dir, const QString& name) {
    if (name.isEmpty()) return dir;
    if (dir.isEmpty()) return name;
    return AddDelimiter(dir) + name;
}

QString AddPath(const QString& dir, const QString& name) {
    return IsAbsolutePath(name) ? name : AddDelimiter(dir) + name;
}

QString MakeFileName(const QString& dir, const QString& name, const QString& ext) {
    const QString bare = ext.startsWith(u'.') ? ext.mid(1) : ext;
    QString fileName = name;
    if (!fileName.contains(u'.') && !bare.isEmpty()) fileName += u'.' + bare;
    if (IsAbsolutePath(fileName) || dir.isEmpty()) return fileName;
    return AddDelimiter(dir) + fileName;
}

QString LastDirName(const QString& path) {
    QString dir = path;
    if (dir.endsWith(PathDelim)) dir.chop(1);
    return dir.mid(LastDelimiter(dir) + 1);
}

bool IsDirName(const QString& name) {
    return name != QStringLiteral(".") && name != QStringLiteral("..");
}

QString ReplaceChar(const QString& text, QChar find, QChar replacement) {
    QString result = text;
    return result.replace(find, replacement);
}

QString ExtractFilePath(const QString& path) {
    return path.left(LastDelimiter(path) + 1);
}

QString ExtractFileName(const QString& path) {
    return path.mid(LastDelimiter(path) + 1);
}

// ---- languages ----

QString LanguageCodeFromId(int langId) {
    struct Entry {
        int Id;
        const char* Code;
    };
    static const Entry table[] = {
        {1, "ar"},   {2, "bg"},   {3, "ca"},   {4, "zh"},   {5, "cs"},   {6, "da"},   {7, "de"},
        {8, "el"},   {9, "en"},   {10, "es"},  {11, "fi"},  {12, "fr"},  {14, "hu"},  {15, "is"},
        {16, "it"},  {17, "ja"},  {18, "ko"},  {19, "nl"},  {20, "no"},  {21, "pl"},  {22, "pt"},
        {23, "rm"},  {24, "ro"},  {25, "ru"},  {26, "hr"},  {27, "sk"},  {28, "sq"},  {29, "sv"},
        {30, "th"},  {31, "tr"},  {32, "ur"},  {33, "id"},  {34, "uk"},  {35, "be"},  {36, "sl"},
        {37, "et"},  {38, "lv"},  {39, "lt"},  {41, "fa"},  {42, "vi"},  {43, "hy"},  {47, "mk"},
        {48, "st"},  {51, "ve"},  {52, "xh"},  {53, "zu"},  {54, "af"},  {55, "ka"},  {56, "fo"},
        {57, "hi"},  {58, "mt"},  {59, "se"},  {60, "ga"},  {63, "kk"},  {64, "ky"},  {65, "sw"},
        {66, "tk"},  {67, "uz"},  {68, "tt"},  {70, "pa"},  {72, "or"},  {73, "ta"},  {79, "sa"},
        {80, "mn"},  {81, "bo"},  {82, "cy"},  {84, "lo"},  {86, "gl"},  {97, "ne"},  {98, "fy"},
        {99, "ps"},  {106, "yo"}, {110, "lb"}, {114, "om"}, {119, "so"}, {120, "ii"}, {128, "ug"},
        {129, "mi"}, {131, "co"}, {136, "wo"}, {145, "gd"}, {146, "ku"},
    };
    const int primary = langId & 0x3ff;
    for (const Entry& entry : table)
        if (entry.Id == primary) return QString::fromLatin1(entry.Code);
    return QStringLiteral("en");
}

// The locale's language as gettext would choose it, reduced to two letters.
QString SystemLanguageCode() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable).section(u':', 0, 0).trimmed();
        if (value.isEmpty()) continue;
        const QString code = value.left(2).toLower();
        if (value == u"C" || value.startsWith(u"C.") || value == u"POSIX" || code.size() < 2 ||
            !code[0].isLetter() || !code[1].isLetter())
            return QStringLiteral("en");
        return code;
    }
    return QStringLiteral("en");
}
