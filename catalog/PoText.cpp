/*
 * Holds the text rules for reading and writing catalogs: splitting text into lines, turning
 * strings into their escaped form and back, encoding output through a block buffer, and making
 * date stamps. Escaping and unescaping follow the same reading of numeric escapes, so what
 * AppendEscaped writes Unescape reads back as the same text. Output collects in TPoStream's
 * buffer, as encoded text or as bytes copied unchanged, and reaches the device when the buffer
 * runs full, when a large run of bytes passes it by, or at Flush. The date functions share one
 * replaceable clock.
 */
#include "catalog/PoText.h"

#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QTimeZone>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// Takes ASCII digits and letters of either case. Any other character gives -1, which callers use
// to find where a run of digits ends.
int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

const char HexDigits[] = "0123456789ABCDEF";

} // namespace

// ---------------------------------------------------------------- lines

QList<QStringView> LinesWithEnds(QStringView text) {
    // The lines are views into text, so the text must outlive the list. "a\nb" gives "a\n" and
    // "b", "a\n" gives one line and not an empty second one, and an empty text gives none.
    QList<QStringView> lines;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype nl = text.indexOf(u'\n', at);
        const qsizetype next = nl < 0 ? text.size() : nl + 1;
        lines.append(text.sliced(at, next - at));
        at = next;
    }
    return lines;
}

// Takes off at most one line feed and then at most one carriage return, so "a\r\r\n" keeps one CR.
// A CR at the end goes even where no line feed followed it.
QStringView WithoutLineEnd(QStringView line) {
    if (line.endsWith(u'\n')) line.chop(1);
    if (line.endsWith(u'\r')) line.chop(1);
    return line;
}

// ---------------------------------------------------------------- literal form

void AppendEscaped(QString& out, QStringView text, bool quoted) {
    if (quoted) out += u'"';
    // gettext reads the digits of an escape greedily: a digit right after a numeric escape
    // is escaped itself, so that it is not read as part of it.
    enum { None, Hex, Octal } after = None;
    // Writes exactly two digits, so c must be below 256. It is called for control characters and
    // for ASCII digits and letters only.
    auto hexEscape = [&out](char16_t c) {
        out += u"\\x";
        out += QLatin1Char(HexDigits[c >> 4]);
        out += QLatin1Char(HexDigits[c & 15]);
    };
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == 0) {
            out += u"\\0";
            after = Octal;
        } else if (c == 13) {
            // Written, not dropped: a message id that loses its carriage returns is another id.
            out += u"\\r";
            after = None;
        } else if (c == 9) {
            out += u"\\t";
            after = None;
        } else if (c == 10) {
            out += u"\\n";
            after = None;
        } else if (c >= 7 && c <= 12) {
            // \a \b \f \v: tab and line feed are taken above.
            out += u'\\';
            out += QLatin1Char("abtnvf"[c - 7]);
            after = None;
        } else if (c < 32) {
            hexEscape(c);
            after = Hex;
        } else if (c == u'"') {
            out += u"\\\"";
            after = None;
        } else if (c == u'\\') {
            out += u"\\\\";
            after = None;
        } else if ((after == Hex && HexValue(qc) >= 0) ||
                   (after == Octal && c >= u'0' && c <= u'7')) {
            // U+0001 followed by "A" becomes \x01\x41, as \x01A would be read as one escape. The
            // digit's own escape is numeric too, so a hex digit after it is escaped in turn. After
            // \0 only 0 to 7 need this: NUL and "8" stay \08.
            hexEscape(c);
            after = Hex;
        } else {
            out += qc;
            after = None;
        }
    }
    if (quoted) out += u'"';
}

QString EscapeText(QStringView text, bool quoted) {
    QString out;
    out.reserve(text.size() + (quoted ? 2 : 0));
    AppendEscaped(out, text, quoted);
    return out;
}

namespace {
// The unescaping of a string's inner text, for any sink of text: put(QStringView) for what
// stands as written, put(QChar) for what an escape stands for. What is put never runs ahead of
// what is read, so a sink may write into the text it reads.
template <typename Put> void Unescape(QStringView inner, Put&& put) {
    const qsizetype n = inner.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype plain = inner.indexOf(QChar(u'\\'), i);
        // A backslash that is the last character is not an escape and stays.
        if (plain < 0 || plain == n - 1) {
            put(inner.sliced(i));
            return;
        }
        // The stretch before the backslash may be empty, so a sink has to accept an empty view.
        put(inner.sliced(i, plain - i));
        const QChar c = inner[plain + 1];
        i = plain + 2;
        switch (c.unicode()) {
        case u'0':
        case u'1':
        case u'2':
        case u'3':
        case u'4':
        case u'5':
        case u'6':
        case u'7': {
            // Up to three octal digits, as gettext reads them; "\0" alone is NUL.
            int value = c.unicode() - u'0';
            for (int digits = 1; digits < 3 && i < n && inner[i] >= u'0' && inner[i] <= u'7';
                 ++digits)
                value = value * 8 + (inner[i++].unicode() - u'0');
            put(QChar(char16_t(value)));
            break;
        }
        case u'a':
            put(QChar(7));
            break;
        case u'b':
            put(QChar(8));
            break;
        case u'f':
            put(QChar(12));
            break;
        case u'v':
            put(QChar(11));
            break;
        case u'r':
            put(QChar(13));
            break;
        case u'n':
            put(QChar(10));
            break;
        case u't':
            put(QChar(9));
            break;
        case u'x': {
            // As many hex digits as follow, of which the last two make the byte, as gettext
            // reads them.
            qsizetype end = i;
            // Masking at each digit keeps the last two and keeps a long run from overflowing:
            // \x141 goes 0x1, 0x14, 0x141 and ends as 0x41.
            int value = 0;
            while (end < n && HexValue(inner[end]) >= 0)
                value = (value * 16 + HexValue(inner[end++])) & 0xFF;
            if (end == i)
                throw EConvertError(
                    Format(Translate("'%s' is not a valid hexadecimal number"),
                           QStringLiteral("$") +
                               inner.sliced(i, std::min<qsizetype>(2, n - i)).toString()));
            put(QChar(char16_t(value)));
            i = end;
            break;
        }
        case u'\\':
        case u'"':
            put(c);
            break;
        default:
            // An unknown escape stops the reading instead of being kept as written. The sink has
            // by then received everything before it.
            throw EConvertError(
                Format(Translate("\\%s is not an escape sequence of a catalog."), QString(c)));
        }
    }
}
} // namespace

// When an escape is refused, out keeps what was appended before the exception. The view must not
// point into out, which may move as it grows.
void AppendUnescaped(QString& out, QStringView inner) {
    Unescape(inner, [&out](auto text) { out += text; });
}

// Leaves text holding only the unescaped range: what stood before from and after the range is
// gone. The result is written from the string's start, and each escape takes at least two
// characters and gives one, so writing cannot overtake reading. After an exception text is partly
// overwritten and not shortened.
void UnescapeInPlace(QString& text, qsizetype from, qsizetype length) {
    QChar* data = text.data();
    qsizetype written = 0;
    const QStringView inner(data + from, length);
    Unescape(inner, [&](auto part) {
        if constexpr (std::is_same_v<decltype(part), QChar>) {
            data[written++] = part;
        } else {
            // Source and target overlap whenever the shift is shorter than the part, which memmove
            // allows and memcpy does not.
            std::memmove(data + written, part.data(), part.size() * sizeof(QChar));
            written += part.size();
        }
    });
    text.truncate(written);
}

QString UnescapeText(QStringView inner) {
    QString out;
    out.reserve(inner.size());
    AppendUnescaped(out, inner);
    return out;
}

// ---------------------------------------------------------------- stream output

QString UsableCharsetName(const QString& charset) {
    // A charset is accepted only when the characters 1 to 126 encode to the same single bytes and
    // decode back, since keywords, quotes and line feeds are handled as ASCII bytes. UTF-16 fails
    // this, taking two bytes for each, and so becomes UTF-8, as does an unknown or empty name. An
    // accepted name is returned in the encoder's own spelling, so compare charsets by the result.
    if (!charset.isEmpty()) {
        QStringEncoder encoder(charset.toLatin1().constData());
        QStringDecoder decoder(charset.toLatin1().constData());
        if (encoder.isValid() && decoder.isValid()) {
            QByteArray ascii;
            for (char c = 1; c < 127; ++c)
                ascii += c;
            const QByteArray encoded = encoder.encode(QString::fromLatin1(ascii));
            const QString decoded = decoder.decode(ascii);
            if (encoded == ascii && decoded == QString::fromLatin1(ascii))
                return QString::fromLatin1(encoder.name());
        }
    }
    return QStringLiteral("UTF-8");
}

// FEncoder is built from FCharsetName, so the class must declare the name before the encoder.
TPoStream::TPoStream(QIODevice& device, const QString& charset, QStringView lineBreak,
                     qsizetype blockBytes)
    : FDevice(device), FCharsetName(UsableCharsetName(charset)), FLineBreak(lineBreak.toString()),
      FEncoder(FCharsetName.toLatin1().constData()),
      FBlockBytes(std::max<qsizetype>(blockBytes, 64)) {
    FBuffer.resize(std::min<qsizetype>(FBlockBytes, 4096));
}

// Does not flush: whoever writes must call Flush at the end, or the last buffered part never
// reaches the device.
TPoStream::~TPoStream() = default;

void TPoStream::Write(QStringView text) {
    if (text.isEmpty()) return;
    const qsizetype need = FEncoder.requiredSpace(text.size());
    MakeRoom(need);
    // True only when the text's largest possible encoding exceeds the whole buffer. MakeRoom has
    // then already flushed, so the encoding starts at the front of the enlarged buffer.
    if (need > FBuffer.size()) FBuffer.resize(need);
    char* end = FEncoder.appendToBuffer(FBuffer.data() + FUsed, text);
    if (FEncoder.hasError()) ThrowUnencodable(text);
    FUsed = end - FBuffer.data();
}

// The bytes are not converted, so they must already be in the stream's charset.
void TPoStream::WriteBytes(QByteArrayView bytes) {
    if (bytes.size() > FBlockBytes) {
        // What is buffered came earlier and must reach the device before these bytes.
        Flush();
        if (FDevice.write(bytes.data(), bytes.size()) != bytes.size())
            throw EInOutError(Translate("Error when writing to stream."));
        return;
    }
    MakeRoom(bytes.size());
    std::copy(bytes.begin(), bytes.end(), FBuffer.data() + FUsed);
    FUsed += bytes.size();
}

// The buffer grows to a whole block before the first block is written, so that a small
// catalog costs no large allocation.
void TPoStream::MakeRoom(qsizetype need) {
    if (FUsed + need <= FBuffer.size()) return;
    if (FBuffer.size() < FBlockBytes)
        FBuffer.resize(std::min(FBlockBytes, std::max(2 * FBuffer.size(), FUsed + need)));
    // Still too little room after growing: emptying the buffer makes room for anything up to its
    // size.
    if (FUsed + need > FBuffer.size()) Flush();
}

void TPoStream::Flush() {
    if (FUsed == 0) return;
    const qsizetype size = FUsed;
    // Reset before the write, so that a block whose write failed is not sent again by a later
    // Flush.
    FUsed = 0;
    if (FDevice.write(FBuffer.constData(), size) != size)
        throw EInOutError(Translate("Error when writing to stream."));
}

void TPoStream::ThrowUnencodable(QStringView text) const {
    QString character;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // A new encoder for each character, so that an error is this character's own. A surrogate
        // pair is tried as one character, as neither half can be encoded alone.
        QStringEncoder probe(FCharsetName.toLatin1().constData());
        const QByteArray bytes = probe.encode(text.sliced(i, len));
        if (probe.hasError()) {
            character = text.sliced(i, len).toString();
            break;
        }
        i += len - 1;
    }
    const char32_t code = character.isEmpty() ? 0 : character.toUcs4().value(0);
    throw EInOutError(Format(Translate("The character \"%s\" (U+%s) cannot be written in the "
                                       "charset %s of this catalog."),
                             character, QString::number(code, 16).toUpper().rightJustified(4, u'0'),
                             FCharsetName));
}

void StreamWrite(TPoStream& stream, QStringView text) {
    stream.Write(text);
}

// A text ending in a CR gets CR LF whatever the stream's line break is: "a\r" goes out as
// "a\r\r\n", from which WithoutLineEnd gives "a\r" again.
void StreamWriteln(TPoStream& stream, QStringView text) {
    stream.Write(text);
    // A reader takes a CR before the line feed for part of the line end: a line whose text
    // ends in a CR keeps it only when one more CR follows.
    stream.Write(text.endsWith(u'\r') ? QStringView(u"\r\n") : QStringView(stream.LineBreak()));
}

void WriteKeyText(TPoStream& stream, QStringView keyword, QStringView text, bool /*headerForm*/,
                  bool wrap) {
    // The lines are put together in a string and written at once. headerForm has no effect, and
    // wrap only selects the number given to the layout.
    QString lines;
    lines.reserve(keyword.size() + text.size() + 16);
    AppendKeyText(lines, {}, keyword, text, TPoLayout(wrap ? 79 : 0), stream.LineBreak());
    stream.Write(lines);
}

// ---------------------------------------------------------------- dates

namespace {
PoClock& InstalledClock() {
    // Empty until SetPoClock fills it, and Now then asks the system. Returned by reference so that
    // SetPoClock can replace it.
    static PoClock clock;
    return clock;
}
QDateTime Now() {
    const PoClock& clock = InstalledClock();
    return clock ? clock() : QDateTime::currentDateTime();
}
QString OffsetText(const QDateTime& when) {
    const int seconds = when.offsetFromUtc();
    // Both divisions round toward zero, so hours and minutes carry the same sign and add up:
    // -12600 seconds give -3 and -30, then -330, then "-0330". 19800 seconds give "+0530", and
    // zero gives "+0000".
    const int h = seconds / 3600;
    const int m = (seconds % 3600) / 60;
    const int value = h * 100 + m;
    QString digits = QString::number(std::abs(value)).rightJustified(4, u'0');
    return (value < 0 ? QStringLiteral("-") : QStringLiteral("+")) + digits;
}
} // namespace

// An empty clock brings the system time back. The exchange takes no lock, so set the clock before
// other threads ask for the time.
void SetPoClock(PoClock clock) {
    InstalledClock() = std::move(clock);
}

QString GetTimeZoneOffset() {
    return OffsetText(Now());
}

QString GetPoDateTime() {
    // Asked once, so that the time and its offset belong to the same moment even when the offset
    // changes between two calls.
    const QDateTime now = Now();
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + OffsetText(now);
}
