#include "statistics/Words.h"

#include <QStringTokenizer>
#include <QTextBoundaryFinder>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string_view>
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
constexpr TFormatFlag CheckedFlags[] = {
    {u"qt-plural-format", pfQtPlural},
    {u"perl-brace-format", pfPerlBrace},
    {u"sh-format", pfSh},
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

// A replacement field, "{" name ["!" conversion] [":" format] "}"; the format may hold fields
// of its own ("{:{width}}").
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

qsizetype QtPluralDirective(QStringView text, qsizetype pos) {
    TDirectiveReader r(text, pos + 1);
    r.Take(u'L');
    return r.Take(u'n') ? r.Pos() - pos : 0;
}

bool IsNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}

qsizetype NameEnd(QStringView text, qsizetype from) {
    if (from >= text.size() || !IsNameStart(text[from])) return from;
    while (from < text.size() && (text[from].isLetterOrNumber() || text[from] == u'_'))
        ++from;
    return from;
}

qsizetype PerlBraceDirective(QStringView text, qsizetype pos) {
    const qsizetype end = NameEnd(text, pos + 1);
    return end > pos + 1 && end < text.size() && text[end] == u'}' ? end + 1 - pos : 0;
}

// $name or ${name}; gettext takes no positional parameter ($1) for one.
qsizetype ShDirective(QStringView text, qsizetype pos) {
    if (pos + 1 < text.size() && text[pos + 1] == u'{') {
        const qsizetype end = NameEnd(text, pos + 2);
        return end > pos + 2 && end < text.size() && text[end] == u'}' ? end + 1 - pos : 0;
    }
    return NameEnd(text, pos + 1) - pos > 1 ? NameEnd(text, pos + 1) - pos : 0;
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

// The word-break classes of UAX #29 (WB4 to WB13b) for the characters of the scripts most
// catalogs are written in, as Qt applies them. Qt lets neither "." nor ":" join letters
// ("example.com" is two words), so "." joins numbers only and ":" nothing. wcOther breaks on
// both sides; an ideograph or a kana without joining rules is a word by itself; wcGeneral
// marks every character the table does not handle (scripts with rules of their own, symbols
// that join as pictographs, surrogates), so that the finder counts that text.
enum TWordClass : quint8 {
    // The classes that make up segments of more than one character come first.
    wcLetter,
    wcHebrew, // a letter that also joins a double quote between two of its kind
    wcNumeric,
    wcExtendNumLet, // "_" and other connectors
    wcKatakana,
    wcIdeograph, // a word by itself: CJK ideographs, hiragana
    wcOther,
    wcDoubleQuote,
    wcMidLetter, // the middle dot joins letters
    wcMidNumLet, // "'" joins letters and numbers
    wcMidNum,    // ".", "," and ";" join numbers
    wcExtend,    // marks and format characters: they belong to the character before them
    wcGeneral,
};

struct TBlock {
    char16_t First, Last;
};
// Blocks whose characters the table classes by their general category, with the exceptions
// set below.
constexpr TBlock TableBlocks[] = {
    {0x0000, 0x024F}, // Latin, Latin-1, Latin Extended-A and -B
    {0x0300, 0x036F}, // Combining Diacritical Marks
    {0x0370, 0x03FF}, // Greek
    {0x0400, 0x052F}, // Cyrillic
    {0x0590, 0x05FF}, // Hebrew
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
        return wcExtend;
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
    set({u'"'}, wcDoubleQuote);
    range(0x05D0, 0x05EA, wcHebrew);
    range(0x05EF, 0x05F2, wcHebrew);
    // Hebrew's gershayim is a middle sign; its geresh joins as a letter but is none, which the
    // finder counts. A zero width space is a format character that breaks.
    set({0x05F3}, wcGeneral);
    set({0x05F4}, wcMidLetter);
    set({0x200B}, wcOther);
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

// Where a scan through a text stands: outside a segment, or inside one after a letter, a
// number, a connector (of a segment that has or has not a word yet) or a katakana, or after a
// middle character that joins the segment only when a letter (after a letter) or a number
// (after a number) follows (WB6, WB7, WB11, WB12).
enum TScanState : quint8 {
    ssOutside,
    ssLetter,
    ssHebrew,      // after a letter of wcHebrew
    ssHebrewQuote, // after such a letter and a double quote: joined when another follows
    ssNumeric,
    ssConnector,       // only connectors so far: no word yet
    ssConnectorInWord, // a connector in a segment that holds a word
    ssKatakana,
    ssLetterMid,
    ssNumericMid,
    ssStateCount,
};

struct TScanStep {
    TScanState Next = ssOutside;
    quint8 NewWord = 0; // 1 when the character makes its segment a word
};

// What a character of class k does where no segment continues.
constexpr TScanStep Begin(TWordClass k) {
    switch (k) {
    case wcLetter:
        return {ssLetter, 1};
    case wcHebrew:
        return {ssHebrew, 1};
    case wcNumeric:
        return {ssNumeric, 1};
    case wcExtendNumLet:
        return {ssConnector, 0};
    case wcKatakana:
        return {ssKatakana, 1};
    case wcIdeograph:
        return {ssOutside, 1};
    default:
        return {ssOutside, 0};
    }
}

// The joining rules: letters, numbers and connectors with each other (WB5, WB8 to WB10, WB13a,
// WB13b), katakana with katakana and connectors (WB13), the middle characters between letters
// or between numbers, a double quote between Hebrew letters (WB7b, WB7c). Marks and format
// characters change nothing (WB4). What does not join begins anew.
constexpr TScanStep Step(TScanState state, TWordClass k) {
    if (k == wcExtend) return {state, 0};
    const bool letter = k == wcLetter || k == wcHebrew;
    const bool alnum = letter || k == wcNumeric || k == wcExtendNumLet;
    const TScanState joined = k == wcLetter     ? ssLetter
                              : k == wcHebrew   ? ssHebrew
                              : k == wcNumeric  ? ssNumeric
                              : k == wcKatakana ? ssKatakana
                                                : ssConnectorInWord;
    switch (state) {
    case ssHebrew:
        if (k == wcDoubleQuote) return {ssHebrewQuote, 0};
        [[fallthrough]];
    case ssLetter:
        if (alnum) return {joined, 0};
        if (k == wcMidLetter || k == wcMidNumLet) return {ssLetterMid, 0};
        break;
    case ssHebrewQuote:
        if (k == wcHebrew) return {ssHebrew, 0};
        break;
    case ssNumeric:
        if (alnum) return {joined, 0};
        if (k == wcMidNum || k == wcMidNumLet) return {ssNumericMid, 0};
        break;
    case ssConnector:
        if (alnum || k == wcKatakana)
            return k == wcExtendNumLet ? TScanStep{ssConnector, 0} : TScanStep{joined, 1};
        break;
    case ssConnectorInWord:
        if (alnum || k == wcKatakana) return {joined, 0};
        break;
    case ssKatakana:
        if (k == wcKatakana || k == wcExtendNumLet) return {joined, 0};
        break;
    case ssLetterMid:
        if (letter) return {joined, 0};
        break;
    case ssNumericMid:
        if (k == wcNumeric) return {ssNumeric, 0};
        break;
    case ssOutside:
    case ssStateCount:
        break;
    }
    return Begin(k);
}

constexpr auto ScanTable = [] {
    std::array<std::array<TScanStep, wcGeneral>, ssStateCount> table{};
    for (int state = 0; state < ssStateCount; ++state)
        for (int k = 0; k < wcGeneral; ++k)
            table[size_t(state)][size_t(k)] = Step(TScanState(state), TWordClass(k));
    return table;
}();

// The steps of ASCII characters, which most texts are made of, by the character itself: one
// look-up a character instead of two that wait for each other. No ASCII character is of the
// general class.
using TAsciiSteps = std::array<std::array<TScanStep, 128>, ssStateCount>;

const TAsciiSteps& AsciiSteps() {
    static const TAsciiSteps steps = [] {
        TAsciiSteps table{};
        const TWordClass* classes = WordClasses().data();
        for (int state = 0; state < ssStateCount; ++state)
            for (char16_t c = 0; c < 128; ++c)
                table[size_t(state)][c] = ScanTable[size_t(state)][classes[c]];
        return table;
    }();
    return steps;
}

// The words of a text whose characters the table knows, by the rules of UAX #29 that apply
// to them; -1 when the text holds another character.
qsizetype CountByTable(QStringView text) {
    static const TWordClass* const classes = WordClasses().data();
    static const TAsciiSteps& ascii = AsciiSteps();
    qsizetype words = 0;
    TScanState state = ssOutside;
    for (const char16_t c : std::u16string_view(text.utf16(), size_t(text.size()))) {
        TScanStep step;
        if (c < 128) {
            step = ascii[state][c];
        } else {
            const TWordClass k = classes[c];
            if (k == wcGeneral) return -1;
            step = ScanTable[state][k];
        }
        words += step.NewWord;
        state = step.Next;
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

TPoFormat CheckedFormat(const QStringList& flagLines) {
    if (const TPoFormat format = DeclaredFormat(flagLines); format != pfNone) return format;
    for (const QString& line : flagLines) {
        if (!line.contains(u"format")) continue;
        for (QStringView flag : QStringTokenizer(QStringView(line).sliced(2), u',')) {
            flag = flag.trimmed();
            for (const TFormatFlag& known : CheckedFlags)
                if (flag == known.Name) return known.Format;
        }
    }
    return pfNone;
}

char16_t DirectiveOpener(TPoFormat format) {
    return format == pfPythonBrace || format == pfPerlBrace ? u'{' : format == pfSh ? u'$' : u'%';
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
    case pfQtPlural:
        return c == u'%' ? QtPluralDirective(text, pos) : 0;
    case pfPerlBrace:
        return c == u'{' ? PerlBraceDirective(text, pos) : 0;
    case pfSh:
        return c == u'$' ? ShDirective(text, pos) : 0;
    }
    return 0;
}

qsizetype CountWords(QStringView text, TPoFormat format, TWordPath path) {
    if (format == pfNone) return CountPiece(text, path);
    const char16_t opener = DirectiveOpener(format);
    qsizetype words = 0, start = 0, i = 0;
    const qsizetype n = text.size();
    while ((i = text.indexOf(QChar(opener), i)) >= 0) {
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
