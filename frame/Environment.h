#pragma once
// The program's environment, shared by all three programs: where the program, the user's
// documents and the settings live, which shared configuration file is read, which
// user-interface language is used, and the version caption.
//
// The frame's other rooms: ImageLoader.h (icon sets from zip archives), BuiltinIcons.h (the
// pictures compiled into the programs), Placement.h (window placement and scaling), History.h
// (recently used lists in ini files and combo boxes, owner-drawn menus), Startup.h (the
// sequence every program and window starts with).
//
// Map of this module:
//   module state      ProgramDir, ProgramName, UserSubdir, ConfigFileName, LanguageCode,
//                     ProgramVersionInfo
//   start-up          InitTranslation (with ResolveConfigFile and ChooseLanguage behind it),
//                     InitPaths, InitVersion, GetFileVersion, SetProgramVersionBlock
//   command line      IsOption, MatchesOption, ReadOptionValue, ExpandEnvVars
//   folders           GetAppDataFolder, GetPersonalFolder, GetProgramFolder
//   path helpers      AddDelimiter, RemoveExt, ReplaceExt, ExtractExt, JoinPath, AddPath,
//                     MakeFileName, LastDirName, IsDirName, ReplaceChar
//   languages         LanguageCodeFromId, SystemLanguageCode
//
// Folders are returned with a trailing delimiter; on Linux a path is absolute when it starts
// with "/", and an option starts with "-" only ("/" starts every absolute path).

#include <QChar>
#include <QString>
#include <QStringList>

#ifdef Q_OS_WIN
inline constexpr QChar PathDelim = u'\\';
#else
inline constexpr QChar PathDelim = u'/';
#endif

struct TFileVersionInfo {
    QString Company;
    QString Description;
    QString Version;
    QString InternalName;
    QString Copyright;
    QString Comments;
    QString ProductName;
    QString ProductVersion;
};

// Module state.
const QString& ProgramDir();
const QString& ProgramName();
const QString& UserSubdir();
const QString& ConfigFileName();
const QString& LanguageCode();
const TFileVersionInfo& ProgramVersionInfo();

// Start-up. args are the command-line arguments without the program itself.
void InitTranslation(const QString& configDir, const QString& configName,
                     const QStringList& domains);
void InitTranslation(const QString& configDir, const QString& configName,
                     const QStringList& domains, const QStringList& args);
void InitPaths(QString& AppPath, QString& UserPath, QString& ProgPath, bool create);
void InitVersion(const QString& title, const QString& fallbackVersion,
                 const QString& fallbackCopyright, int components, QString& versName,
                 QString& versDate);
bool GetFileVersion(const QString& fileName, TFileVersionInfo& info);
// What InitVersion makes of a version block (or of none): completes info and returns the
// caption "<internal name> (Version <number>)" with the number cut to that many components.
QString BuildVersionInfo(TFileVersionInfo& info, bool hasBlock, const QString& title,
                         const QString& fallbackVersion, const QString& fallbackCopyright,
                         int components);
QString ShortenVersion(const QString& version, int components);
// The running program's version block, compiled in from its build (see VersionBlock.cmake).
void SetProgramVersionBlock(const TFileVersionInfo& info);

// What the options "lang", "ini" and "portable" make of the command line.
struct TConfigOptions {
    QString ConfigFileName; // where the shared configuration file is read
    QString Language;       // the language given on the command line, or empty
    bool Portable = false;
};
TConfigOptions ResolveConfigFile(const QStringList& args, const QString& configFileName,
                                 const QString& programDir, const QString& currentDir);
// The language: the command line's, else the configuration file's, else the system's.
QString ChooseLanguage(const TConfigOptions& options, const QString& systemLanguage);

// Command line.
bool IsOption(const QString& arg);
bool MatchesOption(const QString& typed, const QString& keyword);
bool ReadOptionValue(QString& arg, const QString& keyword);
QString ExpandEnvVars(const QString& text);

// Folders; empty when the system reports none.
QString GetAppDataFolder();
QString GetPersonalFolder();
QString GetProgramFolder();

// Path helpers.
bool IsAbsolutePath(const QString& path);
QString AddDelimiter(const QString& dir);
QString RemoveExt(const QString& name);
QString ReplaceExt(const QString& name, const QString& ext);
QString ExtractExt(const QString& name);
QString JoinPath(const QString& dir, const QString& name);
QString AddPath(const QString& dir, const QString& name);
QString MakeFileName(const QString& dir, const QString& name, const QString& ext);
QString LastDirName(const QString& path);
bool IsDirName(const QString& name);
QString ReplaceChar(const QString& text, QChar find, QChar replacement);
// The folder part of a path, with its trailing delimiter, and the file-name part.
QString ExtractFilePath(const QString& path);
QString ExtractFileName(const QString& path);

// Languages: a Windows language identifier (primary part in the low ten bits) to a two-letter
// code, "en" for any other; and the user's language from the locale environment.
QString LanguageCodeFromId(int langId);
QString SystemLanguageCode();
