#pragma once
// Settings files in ini format, read whole into memory and written back whole.
//
// "[Section]" lines open sections, "Key=Value" lines hold values. Section and key names ignore
// letter case; values are trimmed, and a value enclosed in double quotes loses them on reading.
// Nothing else is unescaped: backslashes and commas stay as written. Comments, blank lines and
// the order of every line that is not changed survive a write. Files are read as UTF-8 with or
// without a byte-order mark; one is written only when asked for.

#include <QString>
#include <QStringList>

#include <vector>

class IniFile {
public:
    // Reads the file; a missing or unreadable file reads as empty.
    explicit IniFile(const QString& fileName);

    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    // A value that is not a whole decimal (or 0x hexadecimal) number reads as the default.
    int ReadInteger(const QString& section, const QString& key, int defaultValue = 0) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue = false) const;

    // Values are stored verbatim; line breaks, which would end the line, become blanks.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    // The keys of a section in file order.
    QStringList ReadSection(const QString& section) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Whether a write puts a UTF-8 byte-order mark first.
    void SetWriteByteOrderMark(bool on) { FWriteBom = on; }
    bool Modified() const { return FModified; }

    // Writes the whole file through a temporary file; throws EInOutError when that fails.
    void UpdateFile();

private:
    struct Line {
        QString Text;    // the line as it stands in the file
        QString Key;     // empty unless a key line
        QString Section; // for a section header: its name
        bool IsSection = false;
    };

    qsizetype FindSection(const QString& section) const;
    qsizetype SectionEnd(qsizetype header) const;
    qsizetype FindKey(const QString& section, const QString& key) const;

    QString FFileName;
    std::vector<Line> FLines;
    QString FLineBreak = QStringLiteral("\n");
    bool FWriteBom = false;
    bool FModified = false;
};
