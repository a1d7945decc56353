#pragma once
// The program's environment, shared by all three programs: which shared configuration file is
// read, which user-interface language is used, where the settings live, and the command-line
// helpers of the design's single-dash options.
//
// The frame's other rooms: Paths.h (the program's folder and name, system folders, data
// folders, path helpers), VersionInfo.h (version block and caption), Language.h (language
// codes), ImageLoader.h (icon sets from zip archives), BuiltinIcons.h (the pictures compiled
// into the programs), Placement.h (window placement and scaling), History.h (recently used
// lists in ini files and combo boxes, owner-drawn menus), Launch.h (the sequence every
// program starts with, in Qt Core alone), Startup.h (what every window starts with). This header
// includes the first three, so that a caller of the environment has them all.
//
// Map of this module:
//   module state      UserSubdir, ConfigFileName, LanguageCode (ProgramDir and ProgramName
//                     in Paths.h, ProgramVersionInfo in VersionInfo.h)
//   start-up          InitTranslation (with ResolveConfigFile and ChooseLanguage behind it),
//                     InitPaths
//   command line      IsOption, MatchesOption, ReadOptionValue, ExpandEnvVars
//
// On Linux an option starts with "-" only ("/" starts every absolute path).

#include "frame/Language.h"
#include "frame/Paths.h"
#include "frame/VersionInfo.h"

#include <QString>
#include <QStringList>

// Module state.
const QString& UserSubdir();
const QString& ConfigFileName();
const QString& LanguageCode();

// Start-up. args are the command-line arguments without the program itself.
void InitTranslation(const QString& configDir, const QString& configName,
                     const QStringList& domains);
void InitTranslation(const QString& configDir, const QString& configName,
                     const QStringList& domains, const QStringList& args);
void InitPaths(QString& AppPath, QString& UserPath, QString& ProgPath, bool create);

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
