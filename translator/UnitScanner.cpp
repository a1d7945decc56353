/*
 * Collects the strings to translate from Pascal units, form files and JSON string tables into one
 * TFoundStringList. For a unit, ScanPasData resets the per-unit state and decodes the bytes,
 * TPasSourceReader hands out lines without comments, and ScanLines passes them to ScanDeclarations
 * or ScanCalls, depending on the section. Both get their values from ReadStringExpr, which may
 * pull further lines from the same reader, so one step can consume more than its own line.
 * Constants are remembered in constlist as they are met and count only for the code after them.
 * Forms and string tables bypass the reader. Rows are added as they are found, and a later failure
 * does not take them back.
 */
#include "translator/UnitScanner.h"

#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "translator/BinaryForm.h"
#include "translator/FormParser.h"
#include "translator/PascalLiteral.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>

namespace {

// ASCII digits only: QChar's own digit test also accepts those of other scripts, for which the
// arithmetic in CharFromCode would give wrong values.
bool IsDecimalDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool IsHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return IsDecimalDigit(c) || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

bool IsIdentStart(QChar c) {
    return IsIdentChar(c) && !IsDecimalDigit(c);
}

// The character a #n or #$n code stands for: the number taken modulo 65536. A number
// must fit a 32-bit integer (hexadecimal ones may use all 32 bits).
QChar CharFromCode(const QString& digits, bool hex) {
    // Only for the error message, which shows a hexadecimal number with its "$" as in the source.
    const QString shown = hex ? u'$' + digits : digits;
    bool ok = !digits.isEmpty();
    quint64 v = 0;
    for (QChar c : digits) {
        // Stopping at the first value over the limit also keeps v from overflowing, however many
        // digits follow.
        if (!ok) break;
        const char16_t u = c.unicode();
        // Setting bit 0x20 turns A-F into a-f, so "F" and "f" both give 15. Anything but a digit
        // of the right base would give a meaningless number; ParseStringExpr passes only digits it
        // has tested.
        const int d = u <= '9' ? u - '0' : (u | 0x20) - 'a' + 10;
        v = v * (hex ? 16 : 10) + quint64(d);
        ok = v <= (hex ? 0xFFFFFFFFull : 0x7FFFFFFFull);
    }
    if (!ok) throw EConvertError(Format(Translate("'%s' is not a valid integer value"), shown));
    // #65601 is 0x10041, of which 0x0041 is kept: the letter A.
    return QChar(char16_t(v & 0xFFFF));
}

// Whether word stands outside quoted literals as a whole word, not inside a longer name
// (ICON_FUNCTION, lntProcedure).
bool HasWordOutsideQuotes(QStringView word, QStringView s) {
    bool inQuotes = false;
    for (qsizetype i = 0; i + word.size() <= s.size(); ++i) {
        // A doubled apostrophe inside a literal flips the state twice and so leaves it as it was.
        // The comparison is case-sensitive; ScanCalls passes upper-case text and words.
        if (s[i] == u'\'') inQuotes = !inQuotes;
        if (inQuotes || s.mid(i, word.size()) != word) continue;
        const bool startsWord = i == 0 || !IsIdentChar(s[i - 1]);
        const qsizetype after = i + word.size();
        if (startsWord && (after == s.size() || !IsIdentChar(s[after]))) return true;
    }
    return false;
}

// Replaces the comment with terminator T that starts at i by a blank, which keeps apart what
// stands on either side of it ('a'#66{c}67 is two codes). True when it ended on this line;
// otherwise the line is cut before i and T becomes the pending terminator.
bool RemoveComment(QString& line, qsizetype i, const QString& T, QString& pending) {
    const qsizetype k = line.indexOf(T, i + T.size() - 1);
    if (k >= 0) {
        line.replace(i, k + T.size() - i, QStringLiteral(" "));
        return true;
    }
    line.truncate(i);
    pending = T;
    return false;
}

} // namespace

// Never returns. The line is stored because the fault may lie far above the line last read, as
// with a comment that is never closed; ScanPasData prefers it for its message.
void TPasSourceReader::Fail(int line, const QString& reason) {
    FFaultLine = line;
    throw EReadError(reason);
}

// Turns a multi-line string into a one-line literal that ParseStringExpr can read like any other.
// The lines "  it's" and "  ok", closed by "  ''';", become 'it''s'#10'ok', and rest receives the
// ";". Called when the line with the opening quotes has been read, so LineNumber() is still that
// line.
QString TPasSourceReader::ReadMultiLineString(qsizetype quotes, QString& rest) {
    const int opening = LineNumber();
    const QString closing(quotes, u'\'');
    QStringList content;
    for (;;) {
        if (Eof())
            Fail(opening, Translate("a multi-line string that is not closed by the end of the "
                                    "file"));
        const QString raw = ReadLine();
        const QString trimmed = TrimText(raw);
        // A longer run of apostrophes is content, not the end: the closing run must have exactly
        // as many as the opening one.
        if (trimmed.startsWith(closing) && (trimmed.size() == quotes || trimmed[quotes] != u'\'')) {
            rest = trimmed.mid(quotes);
            // The closing quotes' indentation is taken from every line, as Delphi takes it.
            const QString indent = raw.left(raw.indexOf(u'\''));
            QString literal;
            for (qsizetype k = 0; k < content.size(); ++k) {
                const QString& line = content[k];
                qsizetype cut = 0;
                // Only characters equal to the closing line's indentation are cut, so a line
                // indented less, or with tabs in place of spaces, keeps its own text.
                while (cut < indent.size() && cut < line.size() && line[cut] == indent[cut])
                    ++cut;
                if (k > 0) literal += QStringLiteral("#10");
                literal += u'\'' + line.mid(cut).replace(u'\'', QStringLiteral("''")) + u'\'';
            }
            return literal.isEmpty() ? QStringLiteral("''") : literal;
        }
        content.append(raw);
    }
}

// Returns the next line of code without comments and sets CodeLineStart to the line it began on.
// Blank lines are skipped, but a line holding only a // comment comes back empty, so an empty
// result does not by itself mean the end of the file. Text before a // comment can keep trailing
// blanks, which callers trim.
QString TPasSourceReader::ReadCodeLine() {
    // A line put back by UnreadCodeLine has already lost its comments, so it is returned as it is,
    // with the line number it had before.
    if (!FUnread.isEmpty()) {
        FCodeLineStart = FUnreadStart;
        return std::exchange(FUnread, QString());
    }
    QString result;
    while (!Eof() && result.isEmpty()) {
        QString line;
        if (!FPendingEnd.isEmpty()) {
            // Inside an open comment only its terminator counts; apostrophes and other comment
            // signs there mean nothing. Code after the terminator is scanned as a line starting
            // here.
            qsizetype k = -1;
            for (;;) {
                if (Eof())
                    Fail(FPendingLine, Translate("a comment that is not closed by the end of the "
                                                 "file"));
                FCodeLineStart = LineNumber() + 1;
                line = TrimText(ReadLine());
                k = line.indexOf(FPendingEnd);
                if (k >= 0) break;
            }
            line.remove(0, k + FPendingEnd.size());
            FPendingEnd.clear();
        } else {
            FCodeLineStart = LineNumber() + 1;
            line = TrimText(ReadLine());
        }
        qsizetype i = 0;
        while (i < line.size()) {
            const QChar c = line[i];
            qsizetype quotes = 0;
            while (c == u'\'' && i + quotes < line.size() && line[i + quotes] == u'\'')
                ++quotes;
            // Odd quotes that end a line open a multi-line string; before Delphi 12 they
            // were a string not closed.
            if (quotes >= 3 && quotes % 2 == 1 && i + quotes == line.size() &&
                (i == 0 || line[i - 1] != u'\'')) {
                QString rest;
                const QString literal = ReadMultiLineString(quotes, rest);
                // The text after the closing quotes joins the opening line and is scanned on from
                // there, while the new literal is skipped. CodeLineStart stays at the opening
                // line.
                line = line.left(i) + literal + rest;
                i += literal.size();
            } else if (c == u'\'') {
                const qsizetype close = line.indexOf(u'\'', i + 1);
                // A string cannot go on over a line end; the copy would read otherwise.
                if (close < 0)
                    Fail(LineNumber(), Translate("a string that is not closed on its line"));
                i = close + 1;
            } else if (c == u'#') {
                const bool hex = i + 1 < line.size() && line[i + 1] == u'$';
                const qsizetype digit = i + (hex ? 2 : 1);
                const QChar d = digit < line.size() ? line[digit] : QChar();
                // Checked here so that the message can name the line. Whether the number is in
                // range is left to CharFromCode.
                if (!(hex ? IsHexDigit(d) : IsDecimalDigit(d)))
                    Fail(LineNumber(), Translate("a \"#\" without a character code"));
                i = digit;
            } else if (c == u'/' && i + 1 < line.size() && line[i + 1] == u'/') {
                return line.left(i);
            } else if (c == u'{' || (c == u'(' && i + 1 < line.size() && line[i + 1] == u'*')) {
                // Compiler directives such as {$IFDEF} go as comments too, so the code of both
                // branches is scanned.
                if (!RemoveComment(line, i, c == u'{' ? QStringLiteral("}") : QStringLiteral("*)"),
                                   FPendingEnd))
                    FPendingLine = LineNumber();
            } else {
                ++i;
            }
        }
        // Needed for a comment opened on the last line: the outer loop would end without reaching
        // the check above.
        if (!FPendingEnd.isEmpty() && Eof())
            Fail(FPendingLine, Translate("a comment that is not closed by the end of the file"));
        result = TrimText(line);
    }
    return result;
}

TUnitScanner::TUnitScanner(TFoundStringList& strings, const QString& codePage)
    : FStrings(strings), FCodePage(codePage) {
    GrantExpansion(0);
}

// Sets how many characters constants may add to the strings of one file, in proportion to its
// size. Without a limit, constants that each use the previous one twice double at every step:
// thirty such lines turn one character into about a billion. The budget is shared by all
// expressions of the file, not renewed for each.
void TUnitScanner::GrantExpansion(qsizetype fileChars) {
    FExpansionGranted = MinExpansion + ExpansionPerChar * fileChars;
    FExpansionLeft = FExpansionGranted;
}

// Evaluates the string expression at the front of S and removes what it read, leaving S at the
// first character that does not belong to it. Parts are joined with or without a "+" between them.
// Outside a const section an unknown name adds nothing and reading goes on, so 'a' + Name + 'b'
// gives "ab".
QString TUnitScanner::ParseStringExpr(QString& S) {
    QString value;
    qsizetype p = 0;
    const qsizetype n = S.size();
    while (p < n) {
        const QChar c = S[p];
        if (c == u'#') {
            const bool hex = p + 1 < n && S[p + 1] == u'$';
            p += hex ? 2 : 1;
            const qsizetype start = p;
            while (p < n && (hex ? IsHexDigit(S[p]) : IsDecimalDigit(S[p])))
                ++p;
            const QChar code = CharFromCode(S.mid(start, p - start), hex);
            // In a Lazarus unit in UTF-8 such a code is a byte, not a character. It is only marked
            // here and converted by ReadStringExpr once all parts are joined, since one character
            // can take several codes: #195#169 is é.
            const bool byte = FByteCodes && code.unicode() >= 128 && code.unicode() <= 255;
            value += byte ? ByteCodeChar(code.unicode()) : code;
        } else if (c == u'\'') {
            ++p;
            for (;;) {
                if (p >= n) throw EReadError(Translate("a string that is not closed on its line"));
                if (S[p] == u'\'') {
                    if (p + 1 < n && S[p + 1] == u'\'') {
                        value += u'\'';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                value += S[p++];
            }
        } else if (IsIdentStart(c)) {
            const qsizetype start = p;
            while (p < n && IsIdentChar(S[p]))
                ++p;
            // Pascal names ignore case, so constlist is keyed by the upper-case form.
            const QString key = UpperAscii(QStringView(S).mid(start, p - start));
            const auto found = constlist.constFind(key);
            // The unit's own constants come first, so one named EOL or CRLF replaces the built-in
            // meaning below.
            if (found != constlist.cend()) {
                if (found->value.size() > FExpansionLeft)
                    throw Exception(Format(Translate("The constant %s is used so often that "
                                                     "the unit's strings would grow beyond %d "
                                                     "characters"),
                                           found->name, FExpansionGranted));
                FExpansionLeft -= found->value.size();
                value += found->value;
            } else if (key == u"CRLF" || key == u"SLINEBREAK" || key == u"EOL" ||
                       key == u"LINEENDING") {
                value += u'\n';
            } else if (key == u"EOF") {
                value += QChar(26);
            } else if (key == u"DEPRECATED" || key == u"PLATFORM" || key == u"LIBRARY") {
                // hint directives after a declaration's value
            } else if (resourcestringmode == dmConst) {
                // In a const section an unknown name means the value is no plain string.
                S.remove(0, start);
                return value;
            }
        } else {
            break;
        }
        while (p < n && S[p].unicode() < 33)
            ++p;
        // The "+" is taken only when something follows it on the line. From 'a' + 'b' + the result
        // is "ab" and S is left as "+", which tells ReadStringExpr to go on with the next line.
        if (p < n && S[p] == u'+' && TrimText(QStringView(S).mid(p)).size() >= 2) {
            ++p;
            while (p < n && S[p].unicode() < 33)
                ++p;
        }
    }
    S.remove(0, p);
    return value;
}

// Reads an expression that may run over several lines, joined by a "+" at the end of one line or
// at the start of the next. Finding the second form means reading one line ahead, which also moves
// CodeLineStart; callers therefore take the line number before calling. On return S holds whatever
// follows the expression, perhaps from a later line.
QString TUnitScanner::ReadStringExpr(QString& S) {
    QString result;
    for (;;) {
        if (S.isEmpty()) S = FReader.ReadCodeLine();
        result += ParseStringExpr(S);
        S = TrimText(S);
        if (!S.isEmpty() && S != u"+") break;
        // Distinguishes a trailing "+", after which the next line surely belongs to the
        // expression, from a line that simply ended, after which only a leading "+" continues it.
        const bool wasEmpty = S.isEmpty();
        S = TrimText(FReader.ReadCodeLine());
        if (!wasEmpty) continue;
        if (S.startsWith(u'+')) {
            S = TrimText(QStringView(S).mid(1));
            continue;
        }
        // Read to find a continuation, it is none. One that begins with a word (a section
        // keyword, a declaration, a statement) is scanned as a line of its own; the rest of a
        // statement (";", ",", ")") stays with the expression it follows.
        if (!S.isEmpty() && IsIdentStart(S[0])) {
            FReader.UnreadCodeLine(S);
            S.clear();
        }
        break;
    }
    // A unit read by its byte-order mark already holds the real characters.
    return FoldLineBreaks(FReDecode    ? CodePageCodes(result, FCodePage)
                          : FByteCodes ? ByteCodesText(result)
                                       : result);
}

// A name declared again takes the new value from here on but keeps its first spelling, which the
// message about too much expansion shows.
void TUnitScanner::RecordConstant(const QString& name, const QString& value) {
    TConst& c = constlist[UpperAscii(name)];
    if (c.name.isEmpty()) c.name = name;
    c.value = value;
}

// Handles every declaration on the line in turn: after rsA = 'x'; the loop goes on with rsB = 'y';
// behind it. Resource strings become rows, and named values of both kinds of section are recorded
// as constants. A value not followed by ";" ends the work on the line, and its rest is dropped.
void TUnitScanner::ScanDeclarations(QString& S) {
    for (;;) {
        S = TrimText(S);
        // A value starts with a quoted run or a character code (#13#10 has no apostrophe),
        // or with the name of a string constant: rsMake = cMake.
        auto first =
            std::find_if(S.cbegin(), S.cend(), [](QChar c) { return c == u'\'' || c == u'#'; });
        if (const qsizetype equals = S.indexOf(u'=');
            equals > 0 && IsIdentifier(TrimText(QStringView(S).left(equals)))) {
            qsizetype v = equals + 1;
            while (v < S.size() && IsBlank(S[v]))
                ++v;
            qsizetype e = v;
            while (e < S.size() && IsIdentChar(S[e]))
                ++e;
            if (e > v && IsIdentStart(S[v]) &&
                constlist.contains(UpperAscii(QStringView(S).mid(v, e - v))))
                first = S.cbegin() + v;
        }
        if (first == S.cend()) {
            // "rsNext =" with its value on the next line.
            if (!S.endsWith(u'=') || !IsIdentifier(TrimText(QStringView(S).chopped(1)))) return;
            const QString next = FReader.ReadCodeLine();
            if (next.startsWith(u'\'') || next.startsWith(u'#')) {
                S += u' ' + next;
                continue;
            }
            // Put back so that ScanLines sees it as a line of its own; a section keyword there
            // would otherwise be missed.
            FReader.UnreadCodeLine(next);
            return;
        }
        const qsizetype quote = first - S.cbegin();
        QString before = TrimText(QStringView(S).left(quote));
        QString name;
        if (before.endsWith(u'=')) {
            before = TrimText(QStringView(before).chopped(1));
            // Only a plain name directly before "=" counts. With a typed constant such as cA:
            // string = 'x' the value is read but not recorded.
            if (IsIdentifier(before)) name = before;
        }
        S.remove(0, quote);
        // Taken before ReadStringExpr moves on. For a value on the line below its name, this is
        // the value's line.
        const int line = FReader.CodeLineStart();
        const QString value = MaskNulChars(ReadStringExpr(S));
        if (resourcestringmode == dmResourceString)
            FStrings.AddString(value, skSource, std::nullopt,
                               name.isEmpty() ? QString() : FUnitName + u'.' + name, line);
        if (!name.isEmpty()) RecordConstant(name, value);
        if (!S.startsWith(u';')) {
            S.clear();
            return;
        }
        S.remove(0, 1);
    }
}

// Finds calls of _ and of the gettext family and adds their message, with the plural if there is
// one. After each hit S is cut behind what was read, so further calls on the line are found too. U
// is the upper-case twin of S, whose positions must match, and is therefore rebuilt after every
// cut.
void TUnitScanner::ScanCalls(QString& S) {
    // The declarations of the translation functions themselves are no calls.
    QString U = UpperAscii(S);
    if (HasWordOutsideQuotes(u"FUNCTION", U) || HasWordOutsideQuotes(u"PROCEDURE", U)) return;
    for (bool first = true;; first = false) {
        if (!first) U = UpperAscii(S);
        // Positions count from 1, with 0 for not found; hence the f - 1 where S is indexed.
        const int underscore = PosOutsideQuotes(u"_", U);
        const int gettext = PosOutsideQuotes(u"GETTEXT", U);
        if (underscore == 0 && gettext == 0) return;
        qsizetype f = (underscore && (!gettext || underscore < gettext)) ? underscore : gettext;
        qsizetype nameLength = 1;
        bool hasDomain = false;
        bool plural = false;
        if (S[f - 1] != u'_') {
            // The search finds only "GETTEXT", so the letters before it decide the variant. DN
            // must be tested before N, or the domain of dngettext would be taken for its message.
            // For dngettext( at the start of S, f goes from 3 to 1 and nameLength is 9, which puts
            // after on the parenthesis.
            const QStringView before = QStringView(U).left(f - 1);
            qsizetype back = 0;
            if (before.endsWith(u"DC")) {
                back = 2;
                hasDomain = true;
            } else if (before.endsWith(u"DN")) {
                back = 2;
                hasDomain = plural = true;
            } else if (before.endsWith(u'D')) {
                back = 1;
                hasDomain = true;
            } else if (before.endsWith(u'N')) {
                back = 1;
                plural = true;
            }
            nameLength = 7 + back;
            f -= back;
        }
        const qsizetype after = f - 1 + nameLength; // 0-based index after the name
        // Rejects a hit inside a longer name, such as the underscore of my_name, and one that ends
        // the line.
        const bool isCall =
            (f == 1 || !IsIdentChar(S[f - 2])) && after < S.size() && !IsIdentChar(S[after]);
        S = TrimText(QStringView(S).mid(after));
        if (!isCall || !S.startsWith(u'(')) continue;
        S = TrimText(QStringView(S).mid(1));
        if (hasDomain) {
            // The domain is read only to get past it: dgettext('app', 'Open') adds "Open".
            ParseStringExpr(S);
            S = TrimText(S);
            if (S.startsWith(u',')) S = TrimText(QStringView(S).mid(1));
        }
        const int line = FReader.CodeLineStart();
        const QString text = MaskNulChars(ReadStringExpr(S));
        std::optional<QString> pluralText;
        if (plural) {
            S = TrimText(S);
            if (S.startsWith(u',')) S = TrimText(QStringView(S).mid(1));
            if (S.isEmpty()) S = FReader.ReadCodeLine();
            pluralText = MaskNulChars(ReadStringExpr(S));
        }
        FStrings.AddString(text, skSource, pluralText, QString(), line);
    }
}

void TUnitScanner::ScanPasFile(const QString& fileName) {
    ScanPasData(ReadWholeFile(fileName), fileName);
}

// Scans one unit from its bytes. Everything kept from the previous unit is reset first, above all
// the constants, which must not leak into this one. The file name serves as unit name until a
// heading supplies another. FErrorLine and FStringsFound are set on failure as well, so a caller
// can tell where the scan stopped and whether it had added rows.
void TUnitScanner::ScanPasData(const QByteArray& data, const QString& fileName) {
    ClearConstList();
    resourcestringmode = dmCode;
    FHeadingFound = false;
    FStringsFound = false;
    FUnitName = QFileInfo(fileName).completeBaseName();
    const qsizetype rowsBefore = FStrings.Count();
    const bool lazarus = LazarusUnit ? *LazarusUnit : IsLazarusUnit(fileName, data);
    const TUnitText unit = DecodeUnitText(data, fileName, FCodePage, DetectUtf8, lazarus);
    FReDecode = unit.Encoding == ueCodePage;
    FByteCodes = lazarus && (unit.Encoding == ueUtf8 || unit.Encoding == ueUtf8Bom);
    GrantExpansion(unit.Text.size());
    FReader = TPasSourceReader(SplitLines(unit.Text));
    // Frees the lines however the scan ends. It has to stand outside the try block: the handlers
    // below still ask the reader for its line numbers.
    struct ReleaseLines {
        TPasSourceReader& reader;
        ~ReleaseLines() { reader = TPasSourceReader(); }
    } release{FReader};

    FErrorLine = 0;
    try {
        ScanLines();
    } catch (const EReadError& e) {
        FErrorLine = FReader.FaultLine() ? FReader.FaultLine() : FReader.LineNumber();
        FStringsFound = FStrings.Count() > rowsBefore;
        // Only read errors get the file and line put into their text; other exceptions pass
        // unchanged, with the line left in FErrorLine.
        throw EReadError(FileLineMessage(fileName, FErrorLine, e.Message()));
    } catch (...) {
        FErrorLine = FReader.LineNumber();
        FStringsFound = FStrings.Count() > rowsBefore;
        throw;
    }
    FStringsFound = FStrings.Count() > rowsBefore;
}

// Drives the scan line by line. The mode set by a section keyword holds for the following lines
// until another listed keyword changes it. What follows resourcestring or const on the same line
// is scanned at once.
void TUnitScanner::ScanLines() {
    static const char16_t* const codeKeywords[] = {
        u"FUNCTION ", u"PROCEDURE ", u"BEGIN ", u"VAR ", u"TYPE ", u"CONSTRUCTOR ", u"DESTRUCTOR "};
    static const char16_t* const headingKeywords[] = {u"UNIT ", u"PROGRAM ", u"LIBRARY ",
                                                      u"PACKAGE "};
    bool firstCodeLine = true;
    while (!FReader.Eof()) {
        QString S = TrimText(FReader.ReadCodeLine());
        // The keywords end with a blank: the line's own, or its end.
        const auto begins = [&S](QStringView keyword) {
            // Compares without the keyword's blank, so "const" alone on a line matches while
            // "constant" does not.
            const QStringView word = keyword.chopped(1);
            if (S.size() < word.size() || (S.size() > word.size() && !IsBlank(S[word.size()])))
                return false;
            for (qsizetype i = 0; i < word.size(); ++i) {
                const char16_t c = S[i].unicode();
                if ((c >= u'a' && c <= u'z' ? c - 32 : c) != word[i].unicode()) return false;
            }
            return true;
        };
        if (firstCodeLine && !S.isEmpty()) {
            firstCodeLine = false;
            for (const char16_t* keyword : headingKeywords)
                if (begins(keyword)) {
                    FHeadingFound = true;
                    QString name = TrimText(QStringView(S).mid(QStringView(keyword).size()));
                    // Without a ";" on the line, indexOf gives -1 and left(-1) keeps the whole
                    // text. Dots are dropped only for the check, so a name like Foo.Bar is
                    // accepted and kept with its dot.
                    name = TrimText(name.left(name.indexOf(u';')));
                    if (IsIdentifier(QString(name).remove(u'.'))) FUnitName = name;
                }
        }
        if (begins(u"RESOURCESTRING ")) {
            resourcestringmode = dmResourceString;
            // 15 is the keyword with its blank; when the line ends right after the keyword, remove
            // simply stops at the end.
            S.remove(0, 15);
        } else if (begins(u"CONST ")) {
            resourcestringmode = dmConst;
            S.remove(0, 6);
        } else {
            for (const char16_t* keyword : codeKeywords)
                if (begins(keyword)) resourcestringmode = dmCode;
        }
        if (resourcestringmode == dmCode)
            ScanCalls(S);
        else
            ScanDeclarations(S);
    }
}

// Gives a form as text whatever its storage: by byte-order mark first, then binary, then Lazarus,
// then the general detection. Binary comes before Lazarus because a binary form may hold bytes
// that are no UTF-8 and would be refused there. The two output pointers may be null; encoding is
// set only on success, and stays ueCodePage for a binary form.
QString FormFileText(const QByteArray& data, const QString& fileName, TCodePage& codePage,
                     bool detectUtf8, TUnitEncoding* encoding, bool* binary) {
    TUnitEncoding e = DetectByteOrderMark(data);
    if (binary) *binary = false;
    QString text;
    if (e != ueCodePage) {
        text = DecodeUnitText(data, fileName, codePage).Text;
    } else if (IsBinaryForm(data)) {
        if (binary) *binary = true;
        try {
            text = BinaryFormToText(data, codePage);
        } catch (const EReadError& error) {
            throw EReadError(Format(Translate("Cannot read the binary form file \"%s\": %s"),
                                    fileName, error.Message()));
        }
    } else if (IsLazarusForm(fileName)) {
        if (const int line = FirstNonUtf8Line(data))
            throw EReadError(
                FileLineMessage(fileName, line, Translate("not UTF-8, as a Lazarus form must be")));
        e = ueUtf8;
        text = QString::fromUtf8(data);
    } else {
        e = DetectUnitEncoding(data, detectUtf8);
        text = e == ueUtf8 ? QString::fromUtf8(data) : codePage.Decode(data);
    }
    if (encoding) *encoding = e;
    return text;
}

void TUnitScanner::ScanDfmFile(const QString& fileName) {
    // A unit without a form is normal, so a missing file adds nothing and raises no error.
    if (!QFileInfo::exists(fileName)) return;
    ScanDfmData(ReadWholeFile(fileName), fileName);
}

void TUnitScanner::ScanDfmData(const QByteArray& data, const QString& fileName) {
    if (data.isEmpty()) return;
    const QString text = FormFileText(data, fileName, FCodePage, DetectUtf8);
    // The form is parsed completely before the first row is added, so one that fails to parse
    // leaves the list unchanged.
    const TFormText form = ParseFormFile(text, fileName);
    for (const TFormString& s : form.Strings) {
        if (ShownOnly && !IsShownProperty(s.Place)) continue;
        const QString value = FormStringText(s);
        // A menu's separator line.
        if (ShownOnly && value == u"-") continue;
        FStrings.AddString(value, skForm, std::nullopt, s.Place, s.Line);
    }
}

bool IsStringTable(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == u"rsj" || suffix == u"lrj";
}

// Decides by the end of the place: Form1.Button1.Caption is shown, and so is
// Form1.ListBox1.Items.Strings[2], since Strings counts only below one of the lists.
// Form1.Query1.SQL.Strings[0] is not. Case is ignored, and a place with nothing after the root is
// refused.
bool IsShownProperty(QStringView place) {
    static const QStringList shown = {
        QStringLiteral("Caption"),        QStringLiteral("Hint"),
        QStringLiteral("Text"),           QStringLiteral("TextHint"),
        QStringLiteral("Title"),          QStringLiteral("DialogTitle"),
        QStringLiteral("Filter"),         QStringLiteral("DisplayLabel"),
        QStringLiteral("EditCaption"),    QStringLiteral("CommandLinkHint"),
        QStringLiteral("TextForNullDate")};
    static const QStringList lists = {QStringLiteral("Items"), QStringLiteral("Lines"),
                                      QStringLiteral("Tabs")};
    // The names after the root, without their indexes: Items.Strings[2] is Items.Strings.
    QStringList names;
    for (QStringView name : place.split(u'.')) {
        const qsizetype bracket = name.indexOf(u'[');
        names.append((bracket < 0 ? name : name.left(bracket)).toString());
    }
    if (names.size() < 2) return false;
    const QString& last = names.last();
    if (last.compare(u"Strings", Qt::CaseInsensitive) == 0 && names.size() >= 3)
        return lists.contains(names[names.size() - 2], Qt::CaseInsensitive);
    return shown.contains(last, Qt::CaseInsensitive);
}

namespace {

// A table entry's text. Without {$codepage utf8} the compiler takes a unit's bytes for
// characters one by one, while a Lazarus unit's bytes are UTF-8: the source's bytes, kept
// beside the value, then give the text, as the IDE reads them.
QString StringTableValue(const QJsonObject& entry) {
    const QString value = entry.value(QStringLiteral("value")).toString();
    const QJsonArray source = entry.value(QStringLiteral("sourcebytes")).toArray();
    // The bytes are used only if each equals the character at its place. A value of the two
    // characters 195 and 169 with those same source bytes becomes é; a value that already holds é
    // has one character against two bytes and is returned unchanged, as is one without source
    // bytes.
    if (source.size() != value.size()) return value;
    QByteArray bytes;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const int byte = source[i].toInt(-1);
        if (byte < 0 || byte > 255 || value[i].unicode() != byte) return value;
        bytes += char(byte);
    }
    QString decoded;
    return Utf8Decodes(bytes, decoded) ? decoded : value;
}

} // namespace

void TUnitScanner::ScanStringTable(const QString& fileName) {
    ScanStringTableData(ReadWholeFile(fileName), fileName);
}

void TUnitScanner::ScanStringTableData(const QByteArray& data, const QString& fileName) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Reading from a document that failed to parse is harmless: it yields an undefined value,
    // which the check below refuses.
    const QJsonValue table = document.object().value(QStringLiteral("strings"));
    if (error.error != QJsonParseError::NoError || !table.isArray())
        throw EReadError(FileMessage(fileName, Translate("not a string table (JSON with its "
                                                         "\"strings\")")));
    const int kind = QFileInfo(fileName).suffix().toLower() == u"lrj" ? skForm : skSource;
    FUnitName = QFileInfo(fileName).completeBaseName();
    for (const QJsonValue& item : table.toArray()) {
        const QJsonObject entry = item.toObject();
        const QJsonValue name = entry.value(QStringLiteral("name"));
        const QJsonValue value = entry.value(QStringLiteral("value"));
        if (!name.isString() || !value.isString())
            throw EReadError(FileMessage(fileName, Translate("a string without its name or "
                                                             "value")));
        FStrings.AddString(MaskNulChars(FoldLineBreaks(StringTableValue(entry))), kind,
                           std::nullopt, name.toString());
    }
}
