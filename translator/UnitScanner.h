#pragma once
// The string scanners of the unit translator. The map of the translator folder is its
// README.md.

#include "translator/FoundStrings.h"
#include "translator/xgettexttools.h"

#include <QIODevice>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// A string constant declared in the unit: later literals may refer to it by name.
struct TConst {
    QString name;  // as written
    QString value; // decoded, NUL characters masked
};

// Hands out the code lines of a source file: comments cut away, lines trimmed. A line that
// breaks the grammar (a string not closed on it, a "#" without its code) or a comment not
// closed by the end of the file throws EReadError; FaultLine() tells where the fault begins.
// A multi-line string (Delphi's ''' ... ''') comes as one code line, its text as a literal
// of quoted runs and #10 codes.
class TPasSourceReader {
public:
    TPasSourceReader() = default;
    explicit TPasSourceReader(QStringList lines) : FLines(std::move(lines)) {}
    bool Eof() const { return FUnread.isEmpty() && FNext >= FLines.size(); }
    QString ReadCodeLine();
    // The code line read last is read again, as a line of its own.
    void UnreadCodeLine(const QString& line) {
        FUnread = line;
        FUnreadStart = FCodeLineStart;
    }
    // The 1-based number of the line read last.
    int LineNumber() const { return int(FNext); }
    // The 1-based line where the code line read last begins.
    int CodeLineStart() const { return FCodeLineStart; }
    // The 1-based line where the fault thrown last begins: a comment's opening line.
    int FaultLine() const { return FFaultLine; }

private:
    QString ReadLine() { return FLines[FNext++]; }
    [[noreturn]] void Fail(int line, const QString& reason);
    // The literal of the multi-line string whose opening quotes (quotes of them) end the line
    // read last; the lines up to the closing quotes are read, and rest is what follows them.
    QString ReadMultiLineString(qsizetype quotes, QString& rest);

    QStringList FLines;
    qsizetype FNext = 0;
    QString FPendingEnd;  // "", "}" or "*)": a comment left open on an earlier line
    int FPendingLine = 0; // the line that comment opened on
    int FFaultLine = 0;
    int FCodeLineStart = 0;
    QString FUnread;
    int FUnreadStart = 0;
};

// The declaration mode of the source scan.
enum TDeclarationMode { dmCode = 0, dmConst = 1, dmResourceString = 2 };

class TUnitScanner {
public:
    // Throws Exception when the code page is unknown.
    explicit TUnitScanner(TFoundStringList& strings,
                          const QString& codePage = QString::fromLatin1(DefaultCodePage));

    // Appends the strings of a source file (kind "P"). Rows added before an error stay. A unit
    // that breaks the grammar throws EReadError naming the file and the line.
    void ScanPasFile(const QString& fileName);
    // ScanPasFile of a unit's bytes, named fileName.
    void ScanPasData(const QByteArray& data, const QString& fileName);
    // Whether the last source scanned is Pascal: it begins, after comments, with the heading
    // of a unit, program, library or package, or, as an include file without a heading,
    // yielded strings. A catalog or a text given in its place is neither. After a failed scan,
    // what it read before the fault tells.
    bool IsPascalSource() const { return FHeadingFound || FStringsFound; }
    // Appends the strings of a form file (kind "D"), Delphi (.dfm, text or binary) or Lazarus
    // (.lfm), as ShownOnly says; a missing file adds nothing. A form that breaks the form grammar
    // or a Lazarus form that is not UTF-8 throws EReadError naming the file and the line.
    void ScanDfmFile(const QString& fileName);
    // ScanDfmFile of a form's bytes, named fileName.
    void ScanDfmData(const QByteArray& data, const QString& fileName);
    // Appends the strings of a string table the compiler (.rsj: resourcestrings, kind "P")
    // or the Lazarus IDE (.lrj: form strings, kind "D") writes: JSON, each value with the
    // place it names, as the compiler resolved it. A file that is no such table throws
    // EReadError naming the file.
    void ScanStringTable(const QString& fileName);
    void ScanStringTableData(const QByteArray& data, const QString& fileName);
    // The unit's name as its heading gives it, else the file's base name: the first part of
    // a resourcestring's place.
    const QString& UnitName() const { return FUnitName; }
    // The line at which the last source scan failed.
    int ErrorLine() const { return FErrorLine; }

    // The value of the string expression at the start of S; S keeps what follows it. A quoted
    // run not closed in S throws EReadError.
    QString ParseStringExpr(QString& S);
    // ParseStringExpr continued over lines joined by "+", then read in the code page.
    QString ReadStringExpr(QString& S);

    void ClearConstList() { constlist.clear(); }
    const QMap<QString, TConst>& Constants() const { return constlist; }
    int Mode() const { return resourcestringmode; }
    const TCodePage& CodePage() const { return FCodePage; }

    // Units without a byte-order mark that are valid UTF-8 are read as UTF-8.
    bool DetectUtf8 = true;
    // Whether the units scanned are Lazarus ones (DecodeUnitText); unset, IsLazarusUnit tells.
    std::optional<bool> LazarusUnit;
    // A form's strings are those of the properties a user sees (IsShownProperty), menu
    // separators left out; off, every string value the form holds.
    bool ShownOnly = true;

private:
    void ScanLines();
    void ScanDeclarations(QString& S);
    void ScanCalls(QString& S);
    void RecordConstant(const QString& name, const QString& value);

    TFoundStringList& FStrings;
    TCodePage FCodePage;
    // Sorted by the upper-cased name; lives from one source scan to the next.
    QMap<QString, TConst> constlist;
    int resourcestringmode = dmCode;

    // Characters that names of constants may still add to values. A constant built from
    // earlier ones doubles with each line; without a bound, forty lines would need
    // terabytes. Each scan grants a multiple of the file's size.
    static constexpr qsizetype MinExpansion = 1 << 20;
    static constexpr qsizetype ExpansionPerChar = 16;
    void GrantExpansion(qsizetype fileChars);
    qsizetype FExpansionGranted = 0;
    qsizetype FExpansionLeft = 0;

    // State of the source scan in progress.
    TPasSourceReader FReader;
    bool FReDecode = true;   // the unit has no byte-order mark: literals are code page text
    bool FByteCodes = false; // a Lazarus unit in UTF-8: codes #128 to #255 are bytes
    bool FHeadingFound = false;
    QString FUnitName;
    int FErrorLine = 0;
    bool FStringsFound = false;
};

// Whether a file is a string table (.rsj, .lrj) by its name.
bool IsStringTable(const QString& fileName);

// Whether a form property is one a user sees: its last name (Font.Name's "Name") is one of
// the texts shown (Caption, Hint, Text, TextHint, Title, Filter, ...), or it is an item of
// the Items, Lines or Tabs lists. Names, fonts, keys, files, images and the like are not.
bool IsShownProperty(QStringView place);

// The text form of a form file's bytes: a byte-order mark selects the encoding, a binary
// form is turned into text, a Lazarus form is UTF-8, a Delphi one UTF-8 when its bytes are
// (detectUtf8), else in the code page. encoding tells how the file was stored. Throws
// EReadError naming the file (and the line) when it cannot be read so.
QString FormFileText(const QByteArray& data, const QString& fileName, TCodePage& codePage,
                     bool detectUtf8, TUnitEncoding* encoding = nullptr, bool* binary = nullptr);
