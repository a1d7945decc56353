#include "statistics/Words.h"

#include <QStringTokenizer>
#include <QTextBoundaryFinder>

#include <array>
#include <cstring>
#include <initializer_list>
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

// The word-break classes of UAX #29 (WB5 to WB13b) for the characters of the scripts most
// catalogs are written in, as Qt applies them. Qt lets neither "." nor ":" join letters
// ("example.com" is two words), so "." joins numbers only and ":" nothing. wcOther breaks on
// both sides; an ideograph or a kana without joining rules is a word by itself; wcGeneral
// marks every character the table does not handle (marks and format characters, which attach
// to the character before them, scripts with rules of their own, surrogates), so that the
// finder counts that text.
enum TWordClass : quint8 {
    // The classes that make up segments of more than one character come first.
    wcLetter,
    wcNumeric,
    wcExtendNumLet, // "_" and other connectors
    wcKatakana,
    wcIdeograph, // a word by itself: CJK ideographs, hiragana
    wcOther,
    wcMidLetter, // the middle dot joins letters
    wcMidNumLet, // "'" joins letters and numbers
    wcMidNum,    // ".", "," and ";" join numbers
    wcGeneral,
};

struct TBlock {
    char16_t First, Last;
};
// Blocks whose characters the table classes by their general category, with the exceptions
// set below.
constexpr TBlock TableBlocks[] = {
    {0x0000, 0x024F}, // Latin, Latin-1, Latin Extended-A and -B
    {0x0370, 0x03FF}, // Greek
    {0x0400, 0x052F}, // Cyrillic
    {0x0600, 0x06FF}, // Arabic
    {0x1E00, 0x1EFF}, // Latin Extended Additional
    {0x2000, 0x206F}, // General Punctuation
    {0x3000, 0x30FF}, // CJK punctuation, hiragana, katakana
    {0x3400, 0x4DBF}, // CJK Unified Ideographs Extension A
    {0x4E00, 0x9FFF}, // CJK Unified Ideographs
    {0xAC00, 0xD7A3}, // Hangul syllables
    {0xFF00, 0xFFEF}, // Halfwidth and fullwidth forms
};

TWordClass ClassOfCategory(QChar::Category category) {
    switch (category) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
        return wcLetter;
    case QChar::Number_DecimalDigit:
        return wcNumeric;
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return wcGeneral;
    default:
        return wcOther;
    }
}

std::vector<TWordClass> BuildWordClasses() {
    std::vector<TWordClass> classes(0x10000, wcGeneral);
    for (const TBlock& block : TableBlocks)
        for (char32_t c = block.First; c <= block.Last; ++c)
            classes[c] = ClassOfCategory(QChar::category(c));
    const auto set = [&](std::initializer_list<char16_t> chars, TWordClass k) {
        for (char16_t c : chars)
            classes[c] = k;
    };
    const auto range = [&](char16_t first, char16_t last, TWordClass k) {
        for (char32_t c = first; c <= last; ++c)
            classes[c] = k;
    };
    set({u'_', 0x202F, 0x203F, 0x2040, 0x2054, 0xFF3F}, wcExtendNumLet);
    set({0x00B7, 0x0387, 0x2027}, wcMidLetter);
    set({u'\'', 0x2018, 0x2019, 0x2024, 0xFF07}, wcMidNumLet);
    set({u'.', u',', u';', 0x037E, 0x060C, 0x060D, 0x066C, 0x2044, 0xFF0C, 0xFF1B}, wcMidNum);
    set({0x3006}, wcIdeograph);
    range(0x3041, 0x3096, wcIdeograph);
    range(0x3400, 0x4DBF, wcIdeograph);
    range(0x4E00, 0x9FFF, wcIdeograph);
    range(0x3031, 0x3035, wcKatakana);
    range(0x30A1, 0x30FA, wcKatakana);
    range(0x30FC, 0x30FF, wcKatakana);
    range(0xFF66, 0xFF9D, wcKatakana);
    // Where Qt's rules differ from the character's category and no class above says what Qt
    // does, the finder counts.
    set({0x066B, 0x30A0, 0xFF0E, 0xFF1A, 0xFF9E, 0xFF9F}, wcGeneral);
    range(0x3099, 0x309F, wcGeneral);
    return classes;
}

const std::vector<TWordClass>& WordClasses() {
    static const std::vector<TWordClass> classes = BuildWordClasses();
    return classes;
}

// Which classes stand in one segment side by side: letters, numbers and connectors with each
// other (WB5, WB8 to WB10, WB13a, WB13b), katakana with katakana and connectors (WB13).
constexpr bool Joins(TWordClass a, TWordClass b) {
    const auto alnum = [](TWordClass k) {
        return k == wcLetter || k == wcNumeric || k == wcExtendNumLet;
    };
    if (alnum(a) && alnum(b)) return true;
    if (a == wcKatakana) return b == wcKatakana || b == wcExtendNumLet;
    return a == wcExtendNumLet && b == wcKatakana;
}

constexpr auto JoinTable = [] {
    std::array<std::array<bool, wcGeneral + 1>, wcGeneral + 1> table{};
    for (int a = 0; a <= wcGeneral; ++a)
        for (int b = 0; b <= wcGeneral; ++b)
            table[size_t(a)][size_t(b)] = Joins(TWordClass(a), TWordClass(b));
    return table;
}();

// The words of a text whose characters the table knows, by the rules of UAX #29 that apply
// to them; -1 when the text holds another character.
qsizetype CountByTable(QStringView text) {
    const TWordClass* classes = WordClasses().data();
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    qsizetype words = 0;
    while (p != end) {
        TWordClass k = classes[*p];
        if (k > wcIdeograph) {
            if (k == wcGeneral) return -1;
            ++p;
            continue;
        }
        if (k == wcIdeograph) {
            ++words;
            ++p;
            continue;
        }
        bool hasWord = false;
        for (;;) {
            hasWord = hasWord || k != wcExtendNumLet;
            const TWordClass before = k;
            // The letters of a word in a row, the common case, without the rules between.
            while (++p != end && before == wcLetter && (k = classes[*p]) == wcLetter) {
            }
            if (p == end) break;
            if (before != wcLetter) k = classes[*p];
            if (k == wcGeneral) return -1;
            if (JoinTable[before][k]) continue;
            if (p + 1 == end) break;
            // A middle character joins what stands on both sides of it when both are letters
            // (WB6, WB7) or both numbers (WB11, WB12).
            const TWordClass after = classes[p[1]];
            if (after == wcGeneral) return -1;
            const bool letters =
                before == wcLetter && after == wcLetter && (k == wcMidLetter || k == wcMidNumLet);
            const bool numbers =
                before == wcNumeric && after == wcNumeric && (k == wcMidNum || k == wcMidNumLet);
            if (!letters && !numbers) break;
            ++p;
            k = after;
        }
        if (hasWord) ++words;
    }
    return words;
}

qsizetype CountPiece(QStringView text, TWordPath path) {
    if (path == wpAnyPath)
        if (const qsizetype words = CountByTable(text); words >= 0) return words;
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
