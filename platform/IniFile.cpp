/*
 * Loads a settings file into FLines, one entry for each line with its text, and answers look-ups
 * by scanning that list without regard to case. Comments, blank lines and lines that are no key
 * stay in the list, so a save puts them back in their place. Writes and deletions change only the
 * list and set FModified; the file changes when UpdateFile is called. An index from FindSection,
 * SectionEnd or FindKey holds only until a line is inserted or erased.
 */
#include "platform/IniFile.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/SafeSave.h"
#include "platform/Translate.h"

#include <QFile>

namespace {

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The value part of a key line, as a reader sees it.
QString ValueOf(const QString& line) {
    // Only the first "=" divides, and quotes go after trimming, so spaces inside them survive: Key
    // = " a=b " gives " a=b " without the quotes.
    QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
        value = value.mid(1, value.size() - 2);
    return value;
}

bool IsComment(const QString& trimmed) {
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

} // namespace

IniFile::IniFile(const QString& fileName) : FFileName(fileName) {
    QFile file(fileName);
    // A file that cannot be opened leaves no lines, so look-ups find nothing.
    if (!file.open(QIODevice::ReadOnly)) return;
    QByteArray bytes = file.readAll();
    // The byte-order mark is kept on writing; only the first one is a mark.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
        FWriteBom = true;
    }
    const QString text = Utf8Text(bytes);
    // One CR LF anywhere decides the ending of every line saved, since the loop below drops each
    // line's own.
    if (text.contains(u"\r\n")) FLineBreak = QStringLiteral("\r\n");

    QStringList lines = text.split(u'\n');
    // Splitting "a\n" gives "a" and an empty piece. Kept, that piece would add a blank line at
    // each save.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    QString section;
    for (QString& raw : lines) {
        if (raw.endsWith(u'\r')) raw.chop(1);
        Line line{raw, {}, {}, false};
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            line.IsSection = true;
            line.Section = section;
        } else if (!trimmed.isEmpty() && !IsComment(trimmed) && trimmed.contains(u'=')) {
            // A key above the first header stays in the file, but FindKey never reaches it because
            // it starts behind a header.
            line.Key = trimmed.left(trimmed.indexOf(u'=')).trimmed();
            line.Section = section;
        }
        FLines.push_back(std::move(line));
    }
}

qsizetype IniFile::FindSection(const QString& section) const {
    for (size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].IsSection && SameName(FLines[i].Section, section)) return qsizetype(i);
    return -1;
}

// Returns the index one past the section's last line: the next header, or the size of FLines.
qsizetype IniFile::SectionEnd(qsizetype header) const {
    qsizetype i = header + 1;
    while (i < qsizetype(FLines.size()) && !FLines[i].IsSection)
        ++i;
    return i;
}

// Keys of a section that appears twice are looked up in its first appearance only, as the
// first key with a name wins within one section.
qsizetype IniFile::FindKey(const QString& section, const QString& key) const {
    const qsizetype header = FindSection(section);
    if (header < 0) return -1;
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (!FLines[i].Key.isEmpty() && SameName(FLines[i].Key, key)) return i;
    return -1;
}

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const qsizetype i = FindKey(section, key);
    return i < 0 ? defaultValue : ValueOf(FLines[i].Text);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const QString text = ReadString(section, key);
    bool ok = false;
    int value = 0;
    // "0x1F" gives 31. Text that is no number, or too large for an int, gives defaultValue.
    if (text.startsWith(u"0x", Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    // A word such as "yes" is no number, so it gives defaultValue.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    QString clean = value;
    // A line break in the value would split it into two lines at the next load: "a\nb" is stored
    // as "a b".
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString text = key + u'=' + clean;
    const qsizetype existing = FindKey(section, key);
    if (existing >= 0) {
        // The whole line is compared, so writing 1 over "Key = 1" still counts as a change and
        // leaves "Key=1".
        if (FLines[existing].Text != text) {
            FLines[existing].Text = text;
            FModified = true;
        }
        return;
    }
    FModified = true;
    qsizetype header = FindSection(section);
    if (header < 0) {
        FLines.push_back(Line{u'[' + section + u']', {}, section, true});
        header = qsizetype(FLines.size()) - 1;
    }
    // A new key goes after the section's last key, ahead of the blank lines and comments
    // that separate it from the next section.
    qsizetype at = header + 1;
    // With the header at 0, keys at 1 and 2, a blank line at 3 and the next header at 4, the new
    // key goes in at 3. A section without keys gets it right under its header.
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (!FLines[i].Key.isEmpty()) at = i + 1;
    FLines.insert(FLines.begin() + at, Line{text, key, FLines[header].Section, false});
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::SectionExists(const QString& section) const {
    return FindSection(section) >= 0;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
    return FindKey(section, key) >= 0;
}

QStringList IniFile::ReadSections() const {
    QStringList sections;
    // A repeated section is listed once, in its first spelling; ReadSection then gives the keys of
    // that first appearance.
    for (const Line& line : FLines)
        if (line.IsSection && !sections.contains(line.Section, Qt::CaseInsensitive))
            sections.append(line.Section);
    return sections;
}

QStringList IniFile::ReadSection(const QString& section) const {
    QStringList keys;
    const qsizetype header = FindSection(section);
    if (header < 0) return keys;
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (!FLines[i].Key.isEmpty() && !keys.contains(FLines[i].Key, Qt::CaseInsensitive))
            keys.append(FLines[i].Key);
    return keys;
}

void IniFile::EraseSection(const QString& section) {
    // Each pass removes one appearance of the section with its comments, and the search starts
    // afresh because erasing shifts the indices.
    for (qsizetype header = FindSection(section); header >= 0; header = FindSection(section)) {
        FLines.erase(FLines.begin() + header, FLines.begin() + SectionEnd(header));
        FModified = true;
    }
}

void IniFile::DeleteKey(const QString& section, const QString& key) {
    // Only the first match is removed; a later duplicate in the same section then becomes the one
    // look-ups find.
    const qsizetype i = FindKey(section, key);
    if (i >= 0) {
        FLines.erase(FLines.begin() + i);
        FModified = true;
    }
}

void IniFile::UpdateFile() {
    QString text;
    for (const Line& line : FLines)
        text += line.Text + FLineBreak;
    QByteArray bytes = text.toUtf8();
    if (FWriteBom) bytes.prepend("\xEF\xBB\xBF");

    // FModified is cleared only after the save returns, so an exception from it leaves the changes
    // marked as unsaved.
    SafeSaveFile(FFileName, bytes);
    FModified = false;
}
