#pragma once
// Where things are: the running program's folder and name, the folders the system reports,
// the suite's data folders (icon sets, translations, help pages) and the small path helpers
// the frame and the tools share.
//
// Folders are returned with a trailing delimiter; on Linux a path is absolute when it starts
// with "/".

#include <QChar>
#include <QString>

#ifdef Q_OS_WIN
inline constexpr QChar PathDelim = u'\\';
#else
inline constexpr QChar PathDelim = u'/';
#endif

// The running program's file, with links resolved.
QString ExecutablePath();
// Its folder (trailing delimiter) and its file name without folder and extension.
const QString& ProgramDir();
const QString& ProgramName();

// Folders; empty when the system reports none.
QString GetAppDataFolder();
QString GetPersonalFolder();
QString GetProgramFolder();

// Where a program in programDir finds the data folder called name: beside the program (the
// build tree, a copy unpacked anywhere), else in the suite's folder below share/ of the prefix
// the program is installed in, reached relative to programDir so that a moved prefix still
// works. Only a folder counts: /usr/bin/locale is a program. When neither exists, the place
// beside the program. An absolute name stays.
QString FindDataPath(const QString& programDir, const QString& name);
// The same for the running program.
QString DataPath(const QString& name);
// The suite's folder of an installed prefix relative to the programs' folder
// ("../share/qlt-suite" in the usual layout).
QString InstalledDataDir();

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
// The position of the last path delimiter in path, or -1.
qsizetype LastDelimiter(const QString& path);
