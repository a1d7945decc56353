#include "statistics/Words.h"

#include <QStringTokenizer>
#include <QTextBoundaryFinder>

#include <array>
#include <cstring>
#include <vector>

namespace {

bool InSet(QChar c, const char* set) {
    return c.unicode() > 0 && c.unicode() < 128 && std::strchr(set, char(c.unicode())) != nullptr;
}

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

struct TFormatFlag {
    QStringView Name;
    TPoFormat Format;
};
constexpr TFormatFlag FormatFlags[] = {
    {u"c-format", pfC},           {u"object-pascal-format", pfObjectPascal},
    {u"python-format", pfPython}, {u"python-brace-format", pfPythonBrace},
    {u"qt-format", pfQt},
};

// Reads the directive's parts from the text one after another; every step leaves the position
// after what it took.
class TDirectiveReader {
public:
    TDirectiveReader(QStringView text, qsizetype pos) : FText(text), FPos(pos) {}
    qsizetype Pos() const { return FPos; }
    bool AtEnd() const { return FPos >= FText.size(); }
    QChar Peek(qsizetype ahead = 0) const {
        return FPos + ahead < FText.size() ? FText[FPos + ahead] : QChar();
    }
    bool Take(QChar c) {
        if (Peek() != c) return false;
        ++FPos;
        return true;
    }
    bool TakeOneOf(const char* set) {
        if (!InSet(Peek(), set)) return false;
        ++FPos;
        return true;
    }
    void TakeAllOf(const char* set) {
        while (TakeOneOf(set)) {
        }
    }
    // At most max digits (0: any number); true when there was one.
    bool TakeDigits(qsizetype max = 0) {
        const qsizetype start = FPos;
        while (IsAsciiDigit(Peek()) && (max == 0 || FPos - start < max))
            ++FPos;
        return FPos > start;
    }
    // Digits followed by end, taken together or not at all: "1$" of "%1$s".
    bool TakeDigitsThen(QChar end) {
        const qsizetype start = FPos;
        if (TakeDigits() && Take(end)) return true;
        FPos = start;
        return false;
    }
    // A number, or "*" with an optional argument position ("*2$").
    void TakeCount(bool positions) {
        if (Take(u'*')) {
            if (positions) TakeDigitsThen(u'$');
        } else {
            TakeDigits();
        }
    }

private:
    QStringView FText;
    qsizetype FPos;
};

qsizetype CDirective(QStringView text, qsizetype pos) {
    TDirectiveReader r(text, pos + 1);
    if (r.Take(u'%')) return 2;
    r.TakeDigitsThen(u'$');
    r.TakeAllOf("-+ #0'I");
    r.TakeCount(true);
    if (r.Take(u'.')) r.TakeCount(true);
    if ((r.Peek() == u'h' && r.Peek(1) == u'h') || (r.Peek() == u'l' && r.Peek(1) == u'l')) {
        r.Take(r.Peek());
        r.Take(r.Peek());
    } else {
        r.TakeOneOf("hlLqjzZt");
    }
    // The <inttypes.h> macros gettext accepts in place of a conversion: %<PRId64>.
    if (r.Peek() == u'<') {
        const qsizetype start = r.Pos() + 1;
        if (text.sliced(start).startsWith(u"PRI")) {
            qsizetype end = start + 3;
            while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_'))
                ++end;
            if (end < text.size() && text[end] == u'>') return end + 1 - pos;
        }
        return 0;
    }
    return r.TakeOneOf("diouxXeEfFgGaAcCsSpnm") ? r.Pos() - pos : 0;
}

qsizetype ObjectPascalDirective(QStringView text, qsizetype pos) {
    TDirectiveReader r(text, pos + 1);
    if (r.Take(u'%')) return 2;
    if (!r.TakeDigitsThen(u':') && r.Peek() == u'*' && r.Peek(1) == u':') {
        r.Take(u'*');
        r.Take(u':');
    }
    r.Take(u'-');
    r.TakeCount(false);
    if (r.Take(u'.')) r.TakeCount(false);
    return r.TakeOneOf("dDuUeEfFgGnNmMsSpPxX") ? r.Pos() - pos : 0;
}

qsizetype PythonDirective(QStringView text, qsizetype pos) {
    TDirectiveReader r(text, pos + 1);
    if (r.Take(u'(')) {
        while (!r.AtEnd() && r.Peek() != u')')
            r.Take(r.Peek());
        if (!r.Take(u')')) return 0;
    }
    r.TakeAllOf("#0- +");
    r.TakeCount(false);
    if (r.Take(u'.')) r.TakeCount(false);
    r.TakeOneOf("hlL");
    return r.TakeOneOf("diouxXeEfFgGcrsa%") ? r.Pos() - pos : 0;
}

// A replacement field, "{" name ["!" conversion] [":" spec] "}"; the spec may hold fields of
// its own ("{:{width}}").
qsizetype PythonBraceDirective(QStringView text, qsizetype pos) {
    TDirectiveReader r(text, pos + 1);
    bool inIndex = false;
    while (!r.AtEnd()) {
        const QChar c = r.Peek();
        if (inIndex ? c != u']' : (c.isLetterOrNumber() || InSet(c, "_.["))) {
            inIndex = inIndex || c == u'[';
        } else if (inIndex) {
            inIndex = false;
        } else {
            break;
        }
        r.Take(c);
    }
    if (r.Take(u'!') && !r.TakeOneOf("rsa")) return 0;
    if (r.Take(u':')) {
        int depth = 0;
        while (!r.AtEnd() && (r.Peek() != u'}' || depth > 0)) {
            if (r.Peek() == u'{') ++depth;
            if (r.Peek() == u'}') --depth;
            r.Take(r.Peek());
        }
    }
    return r.Take(u'}') ? r.Pos() - pos : 0;
}

qsizetype QtDirective(QStringView text, qsizetype pos) {
    TDirectiveReader r(text, pos + 1);
    r.Take(u'L');
    return r.TakeDigits(2) ? r.Pos() - pos : 0;
}

// ---------------------------------------------------------------- words

bool IsLetterOrDigit(char32_t c) {
    return QChar::isLetter(c) || QChar::isDigit(c);
}

qsizetype CountWithFinder(QStringView text) {
    if (text.isEmpty()) return 0;
    // The finder's attributes in a buffer of the thread's own, not allocated for each text.
    thread_local std::vector<unsigned char> buffer;
    const size_t needed = size_t(text.size() + 1) * 2;
    if (buffer.size() < needed) buffer.resize(needed);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text, buffer.data(),
                               qsizetype(buffer.size()));
    qsizetype words = 0, start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        for (qsizetype i = start; i < end; ++i) {
            char32_t c = text[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < end && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            }
            if (IsLetterOrDigit(c)) {
                ++words;
                break;
            }
        }
        start = end;
    }
    return words;
}

// The word-break classes of UAX #29 for the Latin-1 characters, as Qt applies them: Qt lets
// neither "." nor ":" join letters ("example.com" is two words), so "." joins numbers only and
// ":" nothing. wcOther breaks on both sides; wcGeneral marks what the table does not handle
// (the soft hyphen, which attaches to the character before it), so that the finder counts
// that text.
enum TWordClass : quint8 {
    wcOther,
    wcLetter,
    wcNumeric,
    wcExtendNumLet, // "_"
    wcMidLetter,    // the middle dot joins letters
    wcMidNumLet,    // "'" joins letters and numbers
    wcMidNum,       // ".", "," and ";" join numbers
    wcGeneral,
};

constexpr std::array<TWordClass, 256> Latin1Classes() {
    std::array<TWordClass, 256> classes{};
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[size_t(c)] = classes[size_t(c + 32)] = wcLetter;
    for (int c = '0'; c <= '9'; ++c)
        classes[size_t(c)] = wcNumeric;
    for (int c = 0xC0; c <= 0xFF; ++c)
        if (c != 0xD7 && c != 0xF7) classes[size_t(c)] = wcLetter;
    classes[0xAA] = classes[0xB5] = classes[0xBA] = wcLetter;
    classes['_'] = wcExtendNumLet;
    classes[0xB7] = wcMidLetter;
    classes['\''] = wcMidNumLet;
    classes['.'] = classes[','] = classes[';'] = wcMidNum;
    classes[0xAD] = wcGeneral;
    return classes;
}
constexpr std::array<TWordClass, 256> WordClasses = Latin1Classes();

TWordClass ClassOf(char16_t c) {
    return c < 256 ? WordClasses[c] : wcGeneral;
}

// The words of a text of Latin-1 characters by the rules of UAX #29 that apply to them
// (WB5 to WB13b); -1 when the text holds another character.
qsizetype CountLatin1(QStringView text) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype words = 0, i = 0;
    while (i < n) {
        TWordClass k = ClassOf(p[i]);
        if (k == wcGeneral) return -1;
        if (k != wcLetter && k != wcNumeric && k != wcExtendNumLet) {
            ++i;
            continue;
        }
        bool hasWord = false;
        for (;;) {
            while (k == wcLetter || k == wcNumeric || k == wcExtendNumLet) {
                hasWord = hasWord || k != wcExtendNumLet;
                if (++i == n) break;
                k = ClassOf(p[i]);
            }
            if (k == wcGeneral) return -1;
            if (i + 1 >= n) break;
            // A middle character joins what stands on both sides of it when both are letters
            // (WB6, WB7) or both numbers (WB11, WB12).
            const TWordClass before = ClassOf(p[i - 1]);
            const TWordClass after = ClassOf(p[i + 1]);
            if (after == wcGeneral) return -1;
            const bool letters =
                before == wcLetter && after == wcLetter && (k == wcMidLetter || k == wcMidNumLet);
            const bool numbers =
                before == wcNumeric && after == wcNumeric && (k == wcMidNum || k == wcMidNumLet);
            if (!letters && !numbers) break;
            k = after;
            i += 1;
        }
        if (hasWord) ++words;
    }
    return words;
}

qsizetype CountPiece(QStringView text, TWordPath path) {
    if (path == wpAnyPath)
        if (const qsizetype words = CountLatin1(text); words >= 0) return words;
    return CountWithFinder(text);
}

} // namespace

TPoFormat DeclaredFormat(const QStringList& flagLines) {
    for (const QString& line : flagLines) {
        if (!line.contains(u"format")) continue;
        for (QStringView flag : QStringTokenizer(QStringView(line).sliced(2), u',')) {
            flag = flag.trimmed();
            for (const TFormatFlag& known : FormatFlags)
                if (flag == known.Name) return known.Format;
        }
    }
    return pfNone;
}

qsizetype DirectiveLength(QStringView text, qsizetype pos, TPoFormat format) {
    if (pos < 0 || pos >= text.size()) return 0;
    const QChar c = text[pos];
    switch (format) {
    case pfNone:
        return 0;
    case pfC:
        return c == u'%' ? CDirective(text, pos) : 0;
    case pfObjectPascal:
        return c == u'%' ? ObjectPascalDirective(text, pos) : 0;
    case pfPython:
        return c == u'%' ? PythonDirective(text, pos) : 0;
    case pfPythonBrace:
        return c == u'{' && pos + 1 < text.size() && text[pos + 1] != u'{'
                   ? PythonBraceDirective(text, pos)
                   : 0;
    case pfQt:
        return c == u'%' ? QtDirective(text, pos) : 0;
    }
    return 0;
}

qsizetype CountWords(QStringView text, TPoFormat format, TWordPath path) {
    if (format == pfNone) return CountPiece(text, path);
    const char16_t opener = format == pfPythonBrace ? u'{' : u'%';
    qsizetype words = 0, start = 0, i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] != opener) {
            ++i;
            continue;
        }
        // "{{" stands for a brace; it is no field, and a brace is no word.
        if (format == pfPythonBrace && i + 1 < n && text[i + 1] == u'{') {
            i += 2;
            continue;
        }
        const qsizetype length = DirectiveLength(text, i, format);
        if (length == 0) {
            ++i;
            continue;
        }
        words += CountPiece(text.sliced(start, i - start), path);
        i += length;
        start = i;
    }
    return words + CountPiece(text.sliced(start), path);
}
