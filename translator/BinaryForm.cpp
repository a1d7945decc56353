/*
 * Turns the binary component stream of a form into its text form, and puts other texts into such a
 * stream while copying the bytes around them unchanged. One recursive reader serves both jobs: it
 * walks objects, properties and values from a single position, writes the text as it goes and,
 * where asked, notes the string texts or their byte ranges. The replacement addresses these ranges
 * by index, so it needs the very bytes they were found in. Reads check the remaining length first,
 * and damage ends the walk with an exception that names the byte.
 */
#include "translator/BinaryForm.h"

#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "translator/xgettexttools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The value type tags of the component stream.
enum TValueType : quint8 {
    // Zero also ends a list and a collection, so a Null cannot be an element of a list: the reader
    // would take it for the end.
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

// Flags of the prefix byte before an object's class name (high nibble all set).
constexpr quint8 ffInherited = 1;
// When set, an integer value with its own type tag follows the prefix byte. The text form shows it
// in brackets after the class name.
constexpr quint8 ffChildPos = 2;
constexpr quint8 ffInline = 4;

// Real forms nest a few dozen levels; a deeper stream is damaged or hostile.
constexpr int MaxDepth = 200;
// Strings longer than this are split over lines, as form files written by the IDE are.
constexpr qsizetype LineLength = 64;
constexpr qsizetype BytesPerLine = 32;

// The apostrophe counts as not printable, so it is written as #39 and never has to be doubled
// inside a quoted run.
bool IsPrintableAscii(char16_t c) {
    return c >= 32 && c < 127 && c != u'\'';
}

// A string literal of the text form: printable ASCII in quoted runs, all else as #n.
QString StringLiteral(QStringView s) {
    // The loop would give nothing for an empty string and leave the property without a value.
    if (s.isEmpty()) return QStringLiteral("''");
    QString r;
    // True while a quote is open, so that quotes are written just where runs begin and end:
    // "Öffnen" gives #214'ffnen' and "it's" gives 'it'#39's'.
    bool inRun = false;
    for (QChar c : s) {
        if (IsPrintableAscii(c.unicode())) {
            if (!inRun) r += u'\'';
            inRun = true;
            r += c;
        } else {
            if (inRun) r += u'\'';
            inRun = false;
            // This is a UTF-16 code unit, so a character beyond U+FFFF gives two numbers, one for
            // each surrogate.
            r += u'#' + QString::number(c.unicode());
        }
    }
    if (inRun) r += u'\'';
    return r;
}

// A float with enough digits to read back the same value, in fixed notation with 18
// decimals where the magnitude allows it, as the text form writes floats.
QString FloatText(long double v, int digits) {
    // These two must be caught before the formatting below, whose "nan" or "inf" would get a dot
    // and zeros appended.
    if (std::isnan(v)) return QStringLiteral("NAN");
    if (std::isinf(v)) return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    char buf[80];
    // The g format drops trailing zeros and changes to an exponent below 0.0001 or once the number
    // needs more than the given digits before the dot. Those with an exponent skip the padding.
    std::snprintf(buf, sizeof buf, "%.*Lg", digits, v);
    QString s = QString::fromLatin1(buf);
    if (s.contains(u'e')) {
        s.replace(u'e', u'E');
        return s;
    }
    qsizetype dot = s.indexOf(u'.');
    // A whole number comes without a dot: 96 becomes "96." and then gets 18 zeros, while 0.5 has
    // one decimal and gets 17.
    if (dot < 0) {
        s += u'.';
        dot = s.size() - 1;
    }
    const qsizetype decimals = s.size() - dot - 1;
    if (decimals < 18) s += QString(18 - decimals, u'0');
    return s;
}

// Good for one conversion, since neither the position nor the output is reset. The data is a view
// and the code page a reference, so both must outlive the reader. The two result pointers may be
// null when the caller does not want them.
class TBinaryFormReader {
public:
    TBinaryFormReader(QByteArrayView data, TCodePage& codePage, QStringList* strings,
                      TBinaryFormStrings* spans = nullptr)
        : FData(data), FCodePage(codePage), FStrings(strings), FSpans(spans) {}

    // The root object must follow the signature directly. What stands behind its end is not looked
    // at.
    QString Convert() {
        SkipResourceHeader();
        if (FData.size() - FPos < 4 || FData.sliced(FPos, 4) != "TPF0")
            Fail(Translate("the signature \"TPF0\" is missing"));
        FPos += 4;
        ReadObject(0, 0);
        FOut += u'\n';
        return FOut;
    }

private:
    // The message gives the current position, so callers that have already read past the bad item
    // set FPos back first.
    [[noreturn]] void Fail(const QString& what) const {
        throw EReadError(Format(Translate("Damaged binary form at byte %d: %s"), FPos, what));
    }

    void Need(qint64 n) const {
        // Comparing with what is left, instead of adding n to the position, keeps a huge length
        // from overflowing the sum.
        if (n < 0 || n > FData.size() - FPos) Fail(Translate("the data ends too early"));
    }

    quint8 PeekByte() const {
        Need(1);
        return quint8(FData[FPos]);
    }

    quint8 ReadByte() {
        const quint8 b = PeekByte();
        ++FPos;
        return b;
    }

    quint64 ReadLittleEndian(int n) {
        Need(n);
        // Starts at the highest byte: 34 12 gives 0x1234. The result is unsigned; callers that
        // want a sign cast it to the signed type of the same width.
        quint64 v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | quint8(FData[FPos + i]);
        FPos += n;
        return v;
    }

    QByteArrayView ReadBytes(qint64 n) {
        Need(n);
        const QByteArrayView r = FData.sliced(FPos, n);
        FPos += n;
        return r;
    }

    // Names, identifiers and set members: a length byte, then UTF-8 (ASCII in practice).
    // They stand unquoted in the text form, so anything but an identifier (or a dotted
    // path of them, where dotted) would change how the text form reads.
    QString ReadShortName(bool dotted = false) {
        const qsizetype at = FPos;
        const quint8 n = ReadByte();
        const QString name = Utf8Text(ReadBytes(n));
        // An empty name passes, because it ends a set and is allowed for an object. Callers that
        // need a name test for it themselves.
        if (!name.isEmpty() && !IsName(name, dotted)) {
            FPos = at;
            Fail(Translate("a name holds a character that no identifier holds"));
        }
        return name;
    }

    // With dotted set, "Font.Name" passes, but "Font..Name", "Font." and "Font.2x" do not: each
    // part needs a letter or underscore first. Ending at the start of a part means an empty text
    // or a trailing dot.
    static bool IsName(QStringView s, bool dotted) {
        bool partStart = true;
        for (QChar c : s) {
            if (dotted && c == u'.' && !partStart) {
                partStart = true;
                continue;
            }
            if (!(c.isLetter() || c == u'_' || (!partStart && c.isDigit()))) return false;
            partStart = false;
        }
        return !partStart;
    }

    void SkipResourceHeader() {
        // A stream without the leading 255 has no resource header and begins with the signature at
        // once.
        if (FData.isEmpty() || quint8(FData[0]) != 0xFF) return;
        FPos = 1;
        ReadLittleEndian(2); // resource type, an ordinal after the 255
        // The resource is named either by another 255 and a two-byte ordinal or by a text.
        if (PeekByte() == 0xFF) {
            FPos += 1;
            ReadLittleEndian(2);
        } else {
            // The resource name: a zero-terminated upper-case class name.
            while (ReadByte() != 0) {
            }
        }
        ReadLittleEndian(2); // memory flags
        // Remembered because replacing strings changes the length of the resource, and this field
        // must then be written anew.
        if (FSpans) FSpans->SizeField = FPos;
        const quint64 size = ReadLittleEndian(4);
        if (size > quint64(FData.size() - FPos))
            Fail(Translate("the resource is larger than the file"));
        // Only the tail is cut off, so positions still count from the first byte of the file, as
        // the recorded ranges require.
        FData = FData.first(FPos + qsizetype(size));
    }

    void NewLine(int indent) {
        FOut += u'\n';
        FOut += QString(indent, u' ');
    }

    // Bounds the recursion before the stack runs out. Objects and values share the count: a list
    // that is a property of an object at depth 3 has depth 4 and its elements depth 5.
    void Enter(int depth) const {
        if (depth > MaxDepth) Fail(Translate("the objects are nested too deeply"));
    }

    // The tag must have been read already. The cast to the tag's own width restores the sign: a
    // vaInt8 of FF is -1, not 255.
    qint64 ReadIntegerValue(quint8 type) {
        switch (type) {
        case vaInt8:
            return qint8(ReadLittleEndian(1));
        case vaInt16:
            return qint16(ReadLittleEndian(2));
        case vaInt32:
            return qint32(ReadLittleEndian(4));
        case vaInt64:
            return qint64(ReadLittleEndian(8));
        }
        Fail(Format(Translate("value type %d is not an integer"), int(type)));
    }

    static bool IsIntegerType(quint8 type) {
        return type == vaInt8 || type == vaInt16 || type == vaInt32;
    }

    void ReadObject(int indent, int depth) {
        Enter(depth);
        quint8 flags = 0;
        qint64 childPos = 0;
        // A prefix is told from the length byte of a class name by its high nibble, so a class
        // name can have at most 239 bytes. F2, for example, announces a child position.
        if ((PeekByte() & 0xF0) == 0xF0) {
            flags = ReadByte() & 0x0F;
            if (flags & ffChildPos) childPos = ReadIntegerValue(ReadByte());
        }
        const QString className = ReadShortName();
        const QString objectName = ReadShortName();
        if (className.isEmpty()) Fail(Translate("an object has no class name"));

        // The root object gets no line break before it, so the text begins with its keyword.
        if (indent > 0) NewLine(indent);
        FOut += (flags & ffInherited) ? QStringLiteral("inherited ")
                : (flags & ffInline)  ? QStringLiteral("inline ")
                                      : QStringLiteral("object ");
        if (!objectName.isEmpty()) FOut += objectName + QStringLiteral(": ");
        FOut += className;
        if (flags & ffChildPos) FOut += QStringLiteral(" [") + QString::number(childPos) + u']';

        ReadProperties(indent + 2, depth);
        // Two zero bytes close an object: ReadProperties has consumed the one after the
        // properties, and this one ends the child objects.
        while (PeekByte() != 0)
            ReadObject(indent + 2, depth + 1);
        ++FPos;
        NewLine(indent);
        FOut += QStringLiteral("end");
    }

    // Properties up to the end-of-list byte, each on a line of its own.
    void ReadProperties(int indent, int depth) {
        // A property begins with the length byte of its name, so a zero there ends the list.
        while (PeekByte() != 0) {
            const QString name = ReadShortName(true);
            if (name.isEmpty()) Fail(Translate("a property has no name"));
            NewLine(indent);
            FOut += name + QStringLiteral(" = ");
            ReadValue(indent, depth + 1);
        }
        ++FPos;
    }

    // Must be called right after the value is read: FTagPos is then at its tag and FPos just
    // behind it, so the range covers tag, length and text. Texts and ranges are added in stream
    // order, which gives a string the same index in both lists.
    void WriteString(const QString& s, int indent) {
        if (FStrings) FStrings->append(s);
        if (FSpans) {
            FSpans->Spans.append({FTagPos, FPos});
            FSpans->Utf8.append(quint8(FData[FTagPos]) == vaUTF8String);
        }
        if (s.size() <= LineLength) {
            FOut += StringLiteral(s);
            return;
        }
        // A text of 150 code units becomes pieces of 64, 64 and 22 on lines of their own, with a
        // plus after the first two.
        for (qsizetype i = 0; i < s.size(); i += LineLength) {
            NewLine(indent + 2);
            FOut += StringLiteral(QStringView(s).mid(i, LineLength));
            if (i + LineLength < s.size()) FOut += QStringLiteral(" +");
        }
    }

    void ReadValue(int indent, int depth) {
        Enter(depth);
        const qsizetype tagPos = FPos;
        // Nested values overwrite this, but a string has none, so WriteString still finds the
        // string's own tag here.
        FTagPos = tagPos;
        const quint8 type = ReadByte();
        switch (type) {
        case vaNull:
            FOut += QStringLiteral("Null");
            break;
        case vaList:
            FOut += u'(';
            while (PeekByte() != vaNull) {
                NewLine(indent + 2);
                ReadValue(indent + 2, depth + 1);
            }
            ++FPos;
            FOut += u')';
            break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            FOut += QString::number(ReadIntegerValue(type));
            break;
        case vaExtended: {
            const quint64 mantissa = ReadLittleEndian(8);
            const quint16 signExp = quint16(ReadLittleEndian(2));
            const int exponent = signExp & 0x7FFF;
            long double v;
            // The shift drops the explicit integer bit at the top of the mantissa; what remains
            // tells NaN from infinity.
            if (exponent == 0x7FFF)
                v = (mantissa << 1) ? NAN : INFINITY;
            else
                v = std::ldexp(static_cast<long double>(mantissa), exponent - 16383 - 63);
            if (signExp & 0x8000) v = -v;
            FOut += FloatText(v, 18);
            break;
        }
        case vaSingle: {
            const quint32 bits = quint32(ReadLittleEndian(4));
            float f;
            std::memcpy(&f, &bits, sizeof f);
            FOut += FloatText(f, 9) + u's';
            break;
        }
        case vaDouble:
        case vaDate: {
            const quint64 bits = ReadLittleEndian(8);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            FOut += FloatText(d, 17);
            if (type == vaDate) FOut += u'd';
            break;
        }
        case vaCurrency: {
            // A 64-bit integer counting ten-thousandths.
            const qint64 v = qint64(ReadLittleEndian(8));
            // Negating as unsigned also works for the lowest 64-bit value. The sign is written
            // separately because the whole part may be zero: -50 gives -0.0050c.
            const quint64 a = v < 0 ? 0 - quint64(v) : quint64(v);
            FOut += (v < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 10000) + u'.' +
                    QStringLiteral("%1").arg(a % 10000, 4, 10, QChar(u'0')) + u'c';
            break;
        }
        case vaString:
            WriteString(FCodePage.Decode(ReadBytes(ReadByte())), indent);
            break;
        case vaLString:
            WriteString(FCodePage.Decode(ReadBytes(qint64(ReadLittleEndian(4)))), indent);
            break;
        case vaWString: {
            // Counts code units, not bytes. ReadBytes checks the doubled count before the string
            // is allocated, so a damaged length cannot ask for a huge buffer.
            const qint64 chars = qint64(ReadLittleEndian(4));
            const QByteArrayView bytes = ReadBytes(chars * 2);
            QString s(chars, Qt::Uninitialized);
            for (qint64 i = 0; i < chars; ++i)
                s[i] = QChar(char16_t(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8)));
            WriteString(s, indent);
            break;
        }
        case vaUTF8String:
            WriteString(Utf8Text(ReadBytes(qint64(ReadLittleEndian(4)))), indent);
            break;
        case vaIdent: {
            // An empty one would leave the property without a value in the text form.
            const QString name = ReadShortName(true);
            if (name.isEmpty()) Fail(Translate("an identifier value is empty"));
            FOut += name;
            break;
        }
        case vaFalse:
            FOut += QStringLiteral("False");
            break;
        case vaTrue:
            FOut += QStringLiteral("True");
            break;
        case vaNil:
            FOut += QStringLiteral("nil");
            break;
        case vaBinary: {
            const QByteArrayView bytes = ReadBytes(qint64(ReadLittleEndian(4)));
            FOut += u'{';
            for (qsizetype i = 0; i < bytes.size(); i += BytesPerLine) {
                NewLine(indent + 2);
                FOut +=
                    QString::fromLatin1(bytes.sliced(i, std::min(BytesPerLine, bytes.size() - i))
                                            .toByteArray()
                                            .toHex())
                        .toUpper();
            }
            FOut += u'}';
            break;
        }
        case vaSet: {
            QStringList members;
            // An empty name, a single zero byte, ends the set.
            for (QString m = ReadShortName(); !m.isEmpty(); m = ReadShortName())
                members.append(m);
            FOut += u'[' + members.join(QStringLiteral(", ")) + u']';
            break;
        }
        case vaCollection:
            FOut += u'<';
            while (PeekByte() != vaNull) {
                NewLine(indent + 2);
                FOut += QStringLiteral("item");
                // The index before an item is optional and is recognised by its integer tag.
                if (IsIntegerType(PeekByte()))
                    FOut +=
                        QStringLiteral(" [") + QString::number(ReadIntegerValue(ReadByte())) + u']';
                if (ReadByte() != vaList) {
                    --FPos;
                    Fail(Translate("a collection item does not start with a list"));
                }
                // Consumes the zero that ends the item. Items hold no child objects, so no second
                // zero follows as it does for an object.
                ReadProperties(indent + 4, depth + 1);
                NewLine(indent + 2);
                FOut += QStringLiteral("end");
            }
            ++FPos;
            FOut += u'>';
            break;
        default:
            FPos = tagPos;
            Fail(Format(Translate("unknown value type %d"), int(type)));
        }
    }

    QByteArrayView FData;
    qsizetype FPos = 0;
    TCodePage& FCodePage;
    QStringList* FStrings;
    TBinaryFormStrings* FSpans;
    qsizetype FTagPos = 0; // where the value read last begins
    QString FOut;
};

// The counterpart of ReadLittleEndian: 300 in four bytes is 2C 01 00 00.
void AppendLittleEndian(QByteArray& out, quint64 v, int n) {
    for (int i = 0; i < n; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// Builds a complete value with tag, length and text. A UTF-8 value stays UTF-8; otherwise a text
// beyond ASCII becomes a wide string, which needs no code page, and plain ASCII takes the short or
// the long form by its length.
QByteArray StringValue(const QString& text, bool utf8) {
    QByteArray out;
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; });
    if (utf8 || !ascii) {
        const QByteArray bytes = utf8 ? text.toUtf8() : QByteArray();
        out += char(utf8 ? vaUTF8String : vaWString);
        // The length counts bytes for UTF-8 but code units for a wide string: "Öl" has 3 in the
        // first and 2 in the second.
        AppendLittleEndian(out, quint64(utf8 ? bytes.size() : text.size()), 4);
        if (utf8) return out + bytes;
        for (QChar c : text)
            AppendLittleEndian(out, c.unicode(), 2);
        return out;
    }
    // 255 is the most that the single length byte can hold.
    if (text.size() <= 255) {
        out += char(vaString);
        out += char(text.size());
    } else {
        out += char(vaLString);
        AppendLittleEndian(out, quint64(text.size()), 4);
    }
    return out + text.toLatin1();
}

} // namespace

TBinaryFormStrings FindBinaryFormStrings(QByteArrayView data, TCodePage& codePage) {
    TBinaryFormStrings spans;
    // A full conversion whose text is thrown away, so a damaged form throws here too.
    TBinaryFormReader(data, codePage, nullptr, &spans).Convert();
    return spans;
}

// The keys of texts are indexes into the ranges and must exist there. The map yields them in
// ascending order, which is stream order, so each step copies the bytes since the last string and
// then writes the new value. "Save" as a short string takes 6 bytes and "Speichern" 11, so the
// result grows by 5.
QByteArray ReplaceBinaryFormStrings(QByteArrayView data, const TBinaryFormStrings& strings,
                                    const QMap<qsizetype, QString>& texts) {
    QByteArray out;
    qsizetype last = 0;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        const auto [start, end] = strings.Spans[it.key()];
        out.append(data.sliced(last, start - last));
        out += StringValue(*it, strings.Utf8[it.key()]);
        last = end;
    }
    out.append(data.sliced(last));
    if (strings.SizeField >= 0) {
        const qsizetype field = strings.SizeField;
        quint64 size = 0;
        for (int i = 3; i >= 0; --i)
            size = (size << 8) | quint8(data[field + i]);
        // When the texts got shorter the difference is negative, but the unsigned sum wraps to the
        // right value: 100 and -3 give 97. The field stands before the first string, so its offset
        // is the same in the new data.
        size += quint64(out.size() - data.size());
        QByteArray bytes;
        AppendLittleEndian(bytes, size, 4);
        out.replace(field, 4, bytes);
    }
    return out;
}

// Looks at the first bytes only; a form that passes may still fail to convert.
bool IsBinaryForm(QByteArrayView data) {
    return (!data.isEmpty() && quint8(data[0]) == 0xFF) || data.startsWith("TPF0");
}

// The texts are appended to the list, which is not cleared first.
QString BinaryFormToText(QByteArrayView data, TCodePage& codePage, QStringList* strings) {
    return TBinaryFormReader(data, codePage, strings).Convert();
}
