#pragma once
// Low-level text rules of PO files: the quoted and escaped literal form, byte output in the
// catalog's charset, and the PO date stamp. The header is PoHeader.h's, the layout of string
// lines PoLayout.h's.

#include "catalog/PoHeader.h"
#include "catalog/PoLayout.h"

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include <array>
#include <functional>

// The converter's own name of the charset a catalog is read and written in: "UTF-8" when
// the name is empty, unknown, or names a charset that does not keep ASCII as it is (UTF-7,
// UTF-16, ...), since the header is read before its charset is known and lines are cut at
// their line-feed bytes.
QString UsableCharsetName(const QString& charset);

// The lines of a text, each with its line end; a line without its end, as the file's reader
// ends it: the line feed and one CR before it (a CR more is the line's text).
QList<QStringView> LinesWithEnds(QStringView text);
QStringView WithoutLineEnd(QStringView line);

// Literal form. The escapes are those gettext writes (\n \t \r \a \b \f \v \\ \"), plus "\0"
// for NUL, which gettext's strings cannot hold, and "\xNN" for the other control characters,
// which gettext writes as they are.
QString EscapeText(QStringView text, bool quoted);
void AppendEscaped(QString& out, QStringView text, bool quoted);
QString UnescapeText(QStringView inner); // throws EConvertError on a bad "\x" escape
void AppendUnescaped(QString& out, QStringView inner);
// Makes text the unescaped inner text it holds at [from, from + length), in its own buffer: a
// string of a hundred megabytes is not held twice.
void UnescapeInPlace(QString& text, qsizetype from, qsizetype length);

// Byte output of PO text: encodes into the catalog's charset and writes in large blocks.
// A character the charset cannot hold and a write the device does not take are errors.
class TPoStream {
public:
    // An invalid or empty charset name means UTF-8. Lines end with lineBreak. The device is
    // written in blocks of about blockBytes: a whole file in large ones, one entry in small
    // ones, which cost no large allocation each.
    explicit TPoStream(QIODevice& device, const QString& charset = QString(),
                       QStringView lineBreak = u"\r\n", qsizetype blockBytes = 1 << 20);
    ~TPoStream();
    TPoStream(const TPoStream&) = delete;
    TPoStream& operator=(const TPoStream&) = delete;

    void Write(QStringView text);
    // Bytes already in the stream's charset.
    void WriteBytes(QByteArrayView bytes);
    void Flush();
    QString CharsetName() const { return FCharsetName; }
    QStringView LineBreak() const { return FLineBreak; }

private:
    void MakeRoom(qsizetype need);
    void ThrowUnencodable(QStringView text) const;

    QIODevice& FDevice;
    QString FCharsetName;
    QString FLineBreak;
    QStringEncoder FEncoder;
    qsizetype FBlockBytes;
    QByteArray FBuffer;
    qsizetype FUsed = 0;
};

void StreamWrite(TPoStream& stream, QStringView text);
void StreamWriteln(TPoStream& stream, QStringView text);
// keyword with its text as AppendKeyText lays them out: at gettext's default width of 79, or
// broken only after line feeds where wrap is false. headerForm changes nothing: gettext gives
// the header no form of its own, its text begins on a line of its own because it has several
// lines.
void WriteKeyText(TPoStream& stream, QStringView keyword, QStringView text, bool headerForm,
                  bool wrap = true);

// Dates in PO header form. The clock is replaceable so that tests can fix "now".
using PoClock = std::function<QDateTime()>;
void SetPoClock(PoClock clock); // an empty function restores the system clock
QString GetTimeZoneOffset();
QString GetPoDateTime();
