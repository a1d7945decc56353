#pragma once
// One catalog entry and the line parser that builds entries from a PO file.
//
// Map of the catalog subsystem:
//   PoText.h      literal form, line breaking, byte output, header fields, dates
//   PoParser.h    TPoEntry, TPoParser, TPoLineReader (decoding of the file's charset)
//   PoEntryList.h TPoEntryList: the catalog in memory, its indexes, loading and saving
//   Collation.h   the one order of message ids used by every sorted view

#include "PoText.h"

#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

// True when a translation holds no text: empty, or only the NUL separators between the
// empty forms of a plural entry. Every "is this entry translated?" question asks this.
bool IsEmptyTranslation(QStringView msgStr);

class TPoEntry {
public:
    QStringList UserCommentList; // "# " lines and bare "#" lines
    QStringList AutoCommentList; // "#.", "#:", "#|" and other comment lines
    QStringList HistCommentList; // "#~" lines of an obsolete entry
    QStringList FlagCommentList; // "#," lines, kept as read
    qint32 IdEntry = -1;
    qint32 IdLine = 0;
    QString MsgId;
    QString MsgStr;
    bool Merged = false;
    bool Fuzzy = false;

    void Assign(const TPoEntry& po) { *this = po; }
    void Clear();
    bool HasTranslation() const { return !IsEmptyTranslation(MsgStr); }
    // The "#," lines as they are written: as read while Fuzzy agrees with them, otherwise
    // with the fuzzy flag added in front or taken out.
    QStringList FlagLines() const;
    void WriteToStream(TPoStream& str, bool WriteComments) const;
};

// True when a "#," line holds the fuzzy flag (case and blanks ignored).
bool FlagLineHasFuzzy(QStringView line);

// Reads a PO file line by line in the charset of its header. The charset is taken from
// the header entry at the start of the file; a UTF-8 byte-order mark or no declared
// charset means UTF-8. The line end of the first line is noted, so that a catalog is
// written back with the line ends it was read with.
class TPoLineReader {
public:
    explicit TPoLineReader(QIODevice& device);
    bool AtEnd();
    // The next line without its line end; the view is valid until the next call.
    QStringView ReadLine();
    QString CharsetName() const { return FCharsetName; }
    // The line end of the first line read: "\n" or "\r\n" ("\r\n" until one was read).
    QString LineBreak() const { return FLineBreak; }

private:
    bool Fill();

    QIODevice& FDevice;
    QString FCharsetName;
    QStringDecoder FDecoder;
    QString FBuffer;
    qsizetype FPos = 0;
    bool FEof = false;
    QString FLineBreak = QStringLiteral("\r\n");
    bool FLineBreakKnown = false;
};

// The charset a PO file's bytes declare ("" when none); head is the start of the file.
QString DetectPoCharset(QByteArrayView head);

class TPoParser {
public:
    TPoParser() = default;
    TPoParser(const TPoParser&) = delete;
    TPoParser& operator=(const TPoParser&) = delete;

    // Processes one line; returns the parser's entry when this line completes it.
    TPoEntry* AddLine(QStringView line);
    TPoEntry* ReadNextEntry(TPoLineReader& file);
    qint32 CurrentLineNumber() const { return LineNumber; }

private:
    void ProcessLine(QStringView line, QStringView comment);
    void ClearKeepingCapacity();
    QString Interned(QStringView line);

    qint32 HistCount = 0;
    qint32 LineNumber = 0;
    bool IsMsgId = false;
    TPoEntry entry;
    bool entryhasdata = false;
    QStringList FInterned;
};
