/*
 * Holds the program's version details and makes its caption from them. SetProgramVersionBlock
 * stores the raw block, and InitVersion copies it trimmed through GetFileVersion, fills gaps
 * through BuildVersionInfo and leaves the result for ProgramVersionInfo. The block must therefore
 * be set before InitVersion runs; setting it later does not change the details already made.
 */
#include "frame/VersionInfo.h"

#include "frame/Paths.h"
#include "platform/Translate.h"

#include <QFileInfo>
#include <QLocale>

#include <optional>

namespace {

// Block is empty until a block is set. Info is the completed copy, and stays blank until
// InitVersion.
struct VersionState {
    TFileVersionInfo Info;
    std::optional<TFileVersionInfo> Block;
};

// Created on first use, so the block can be set even while other static objects are being
// initialised.
VersionState& State() {
    static VersionState state;
    return state;
}

QString TrimRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

} // namespace

const TFileVersionInfo& ProgramVersionInfo() {
    return State().Info;
}

void SetProgramVersionBlock(const TFileVersionInfo& info) {
    State().Block = info;
}

bool GetFileVersion(const QString& fileName, TFileVersionInfo& info) {
    // Cleared first, so that a false result leaves no old values behind.
    info = TFileVersionInfo{};
    const VersionState& state = State();
    // The canonical path resolves links, so different names of one file match. It is empty for a
    // file that does not exist, which counts as no version. Only the running program's own file
    // can match.
    const QString wanted = QFileInfo(fileName).canonicalFilePath();
    if (!state.Block || wanted.isEmpty() ||
        wanted != QFileInfo(ExecutablePath()).canonicalFilePath())
        return false;
    const TFileVersionInfo& block = *state.Block;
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
    // The title stands in for a missing internal name, with or without a block.
    if (!hasBlock || info.InternalName.isEmpty()) info.InternalName = title;
    QString number = info.Version;
    if (number.isEmpty() && !hasBlock) number = QStringLiteral("0.0.0.0");
    // Replaces any comment from the block, since the caption reads it back from here: "Name
    // (Version 1.2)".
    info.Comments = Translate("Version") + u' ' + ShortenVersion(number, components);
    return info.InternalName + QStringLiteral(" (") + info.Comments + u')';
}

void InitVersion(const QString& title, const QString& fallbackVersion,
                 const QString& fallbackCopyright, int components, QString& versName,
                 QString& versDate) {
    // A reference to the shared state, so the completed details are what ProgramVersionInfo
    // returns.
    TFileVersionInfo& info = State().Info;
    const QString exe = ExecutablePath();
    const bool hasBlock = GetFileVersion(exe, info);
    versName =
        BuildVersionInfo(info, hasBlock, title, fallbackVersion, fallbackCopyright, components);
    // The date is when the executable file was last modified, in the short form of the default
    // locale.
    versDate = QLocale().toString(QFileInfo(exe).lastModified().date(), QLocale::ShortFormat);
}
