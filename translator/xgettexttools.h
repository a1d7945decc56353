#pragma once
// Text helpers of the unit translator's scanners and rewrite: Pascal character classes,
// trimming in the Pascal sense, the single-byte code page units are written in, and the
// reading and writing of unit files in the encoding they came in.

#include "platform/CodePage.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

// A character with a code of 32 or below (NUL included): a space or a control character.
bool IsBlank(QChar c);
// Removes every leading and trailing blank.
QString TrimText(QStringView s);
QString TrimLeftText(QStringView s);
QString TrimRightText(QStringView s);
// Upper-cases the ASCII letters only.
QString UpperAscii(QStringView s);

bool IsIdentChar(QChar c);
bool IsIdentifier(QStringView s);
// Each NUL becomes the two characters "#0", so a value can be shown and matched as text.
QString MaskNulChars(QStringView s);
// 1-based position of the first occurrence of substr outside a quoted literal, 0 if none.
int PosOutsideQuotes(QStringView substr, QStringView s);

// A single-byte code page chosen by name ("windows-1252", "windows-1251", ...).
class TCodePage {
public:
    // Throws Exception when no converter of that name exists.
    explicit TCodePage(const QString& name = QString::fromLatin1(DefaultCodePage));
    const QString& Name() const { return FName; }
    // Bytes the code page does not define become U+FFFD: a stray byte in a comment must
    // not stop a scan.
    QString Decode(QByteArrayView bytes);
    // False when some byte has no character in the code page.
    bool DecodeStrict(QByteArrayView bytes, QString& out) const;
    // False when some character cannot be written in the code page.
    bool Encode(QStringView text, QByteArray& out) const;
    bool Fits(QStringView text) const;

private:
    QString FName;
    QStringDecoder FDecoder;
};

// Decodes bytes in the code page; a byte it does not define is an error.
QString StringFromAnsi(const QByteArray& s, const TCodePage& codePage);

// How a unit or form file was stored: a byte-order mark selects UTF-8 or UTF-16, and the
// translated copy keeps it; without one the file is UTF-8 when its bytes are valid UTF-8 and
// hold some non-ASCII text (ueUtf8), else it is in the single-byte code page.
enum TUnitEncoding { ueCodePage, ueUtf8Bom, ueUtf16LE, ueUtf16BE, ueUtf8 };

// The encoding a byte-order mark at the start of data announces (ueCodePage when none)
// and the mark's length in bytes.
TUnitEncoding DetectByteOrderMark(QByteArrayView data, int* markLength = nullptr);

// The encoding of a file's bytes: its byte-order mark; without one UTF-8 when detectUtf8 is
// set and the bytes are valid UTF-8 with some non-ASCII text, else the code page.
TUnitEncoding DetectUnitEncoding(QByteArrayView data, bool detectUtf8);

// Decodes strict UTF-8 into out; false when the bytes are not UTF-8.
bool Utf8Decodes(QByteArrayView bytes, QString& out);
// The 1-based line of the first byte that is not part of valid UTF-8, 0 when all are.
int FirstNonUtf8Line(QByteArrayView bytes);

// A literal's value in a unit read in a single-byte code page: codes #128 to #255 in a text
// of single-byte characters stand for characters of the code page. Throws when a byte has no
// character there.
QString CodePageCodes(const QString& value, const TCodePage& codePage);

struct TUnitText {
    QString Text;
    TUnitEncoding Encoding = ueCodePage;
    QString LineEnd = QStringLiteral("\r\n"); // the first line end of the file; CR LF when none
    bool EndsWithLineEnd = true;              // the last line is ended
};

// Whether a unit belongs to a Lazarus project, whose sources are UTF-8: a program file (.lpr),
// a {$codepage utf8} directive, a form (.lfm) beside it, or a {$mode} directive or forms in its
// folder, with a project file (.lpi, .lpr, .lpk) in its folder or up to three folders above it.
bool IsLazarusUnit(const QString& fileName, QByteArrayView data);

// Decodes a file's bytes by DetectUnitEncoding; a Lazarus unit (lazarus) without a byte-order
// mark is UTF-8 whenever its bytes are, plain ASCII too and whatever detectUtf8 says. Throws
// EReadError naming the file and the line when its bytes are not in the charset its
// byte-order mark names.
TUnitText DecodeUnitText(const QByteArray& data, const QString& fileName, TCodePage& codePage,
                         bool detectUtf8 = true, bool lazarus = false);
// Reads a whole file; throws EInOutError when it cannot be read.
QByteArray ReadWholeFile(const QString& fileName);
// Splits at CR LF, LF and CR; a line end at the very end starts no further line.
QStringList SplitLines(const QString& text);
// Encodes the text as the file was read: the same byte-order mark, or the code page.
// Throws EInOutError when a character cannot be written in the code page.
QByteArray EncodeUnitText(const QString& text, TUnitEncoding encoding, const TCodePage& codePage,
                          const QString& fileName);
