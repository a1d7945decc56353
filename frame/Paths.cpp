/*
 * Finds the running program's executable and builds the suite's other locations from it, and
 * splits and joins paths as plain text. The program's folder and base name are worked out once, on
 * first request, and kept until the process ends. Data folders are looked up on disk from that
 * folder, while the text helpers never touch the disk. The helpers that split a path rest on
 * LastDelimiter, whose -1 for "no delimiter" makes the whole text count as the file name.
 */
#include "frame/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#ifndef QLT_INSTALLED_DATA_DIR
// Only a default: a build that defines the macro itself decides the layout.
#define QLT_INSTALLED_DATA_DIR "../share/qlt-suite"
#endif

namespace {

struct ProgramFile {
    QString Dir;
    QString Name;

    // "/opt/qlt/bin/app.bin" gives Dir "/opt/qlt/bin/" and Name "app". Only the last suffix goes,
    // so "app.1.bin" gives "app.1".
    ProgramFile() {
        const QFileInfo exe(ExecutablePath());
        Dir = AddDelimiter(QDir::toNativeSeparators(exe.absolutePath()));
        Name = exe.completeBaseName();
    }
};

// The static is filled by the first call and does not change afterwards. Where /proc is not
// available, that first call has to come after the application object exists, or the lookup finds
// no path.
const ProgramFile& Program() {
    static const ProgramFile program;
    return program;
}

} // namespace

QString ExecutablePath() {
    // On Linux this link leads to the running file and needs no application object. Elsewhere the
    // target is empty and Qt is asked, which works only once an application exists.
    const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!target.isEmpty()) return target;
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

const QString& ProgramDir() {
    return Program().Dir;
}
const QString& ProgramName() {
    return Program().Name;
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
    // The empty check comes first because a QDir made from empty text means the current folder.
    // cdUp fails when there is no folder above. "/opt/qlt/bin/" gives "/opt/qlt".
    if (ProgramDir().isEmpty() || !dir.cdUp()) return {};
    return QDir::toNativeSeparators(dir.absolutePath());
}

QString InstalledDataDir() {
    return QStringLiteral(QLT_INSTALLED_DATA_DIR);
}

QString FindDataPath(const QString& programDir, const QString& name) {
    if (IsAbsolutePath(name)) return name;
    const QString beside = AddDelimiter(programDir) + name;
    if (QFileInfo(beside).isDir()) return beside;
    // cleanPath resolves the ".." in the text: with the default layout, "/opt/qlt/bin/" and
    // "images" give "/opt/qlt/share/qlt-suite/images".
    const QString installed = QDir::toNativeSeparators(QDir::cleanPath(
        AddDelimiter(programDir) + InstalledDataDir() + QStringLiteral("/") + name));
    if (QFileInfo(installed).isDir()) return installed;
    return beside;
}

QString DataPath(const QString& name) {
    return FindDataPath(ProgramDir(), name);
}

// ---- path helpers ----

qsizetype LastDelimiter(const QString& path) {
#ifdef Q_OS_WIN
    // The colon counts too, so that "C:name" splits after the drive.
    return std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'), path.lastIndexOf(u':')});
#else
    return path.lastIndexOf(PathDelim);
#endif
}

bool IsAbsolutePath(const QString& path) {
#ifdef Q_OS_WIN
    return !path.isEmpty() && (path[0] == u'\\' || path.contains(u':'));
#else
    return path.startsWith(PathDelim);
#endif
}

QString AddDelimiter(const QString& dir) {
    // Empty stays empty: a delimiter added here would turn a relative name joined to it into one
    // at the root.
    if (dir.isEmpty() || dir.endsWith(PathDelim)) return dir;
    return dir + PathDelim;
}

QString RemoveExt(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot counts only behind the last delimiter: in "a.b/c" the dot is at 1 and the delimiter at
    // 3, so the name stays whole. With neither, both are -1 and nothing is cut.
    return dot > LastDelimiter(name) ? name.left(dot) : name;
}

QString ReplaceExt(const QString& name, const QString& ext) {
    if (name.isEmpty()) return name;
    // The extension may come with or without its dot: "a.po" becomes "a.mo" for "mo" and ".mo"
    // alike, and "a" for an empty one.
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

// Unlike JoinPath, this lets an absolute name replace the folder, and an empty name gives the
// folder with its delimiter.
QString AddPath(const QString& dir, const QString& name) {
    return IsAbsolutePath(name) ? name : AddDelimiter(dir) + name;
}

QString MakeFileName(const QString& dir, const QString& name, const QString& ext) {
    const QString bare = ext.startsWith(u'.') ? ext.mid(1) : ext;
    QString fileName = name;
    // An extension already there wins: with "mo", "a" becomes "a.mo" but "a.po" stays.
    if (!fileName.contains(u'.') && !bare.isEmpty()) fileName += u'.' + bare;
    if (IsAbsolutePath(fileName) || dir.isEmpty()) return fileName;
    return AddDelimiter(dir) + fileName;
}

QString LastDirName(const QString& path) {
    QString dir = path;
    // Without this, "/usr/share/" would give empty text instead of "share".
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
    // "/a/b.po" splits into "/a/" here and "b.po" in ExtractFileName. Without a delimiter, -1 + 1
    // = 0 leaves this part empty.
    return path.left(LastDelimiter(path) + 1);
}

QString ExtractFileName(const QString& path) {
    return path.mid(LastDelimiter(path) + 1);
}
