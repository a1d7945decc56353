/*
 * Checks the translations of a catalog against their source texts: format directives, line breaks,
 * plural forms, placeholders, tags, accelerator marks, white space, unchanged texts and texts
 * translated in two ways. TCatalogChecks::Entry takes one entry at a time, records what the entry
 * alone can show and stores what needs the whole catalog, such as the header's plural rule. Append
 * joins the state of a following part of the catalog and shifts its lines. Finish, which comes
 * last, settles what was stored and returns the findings sorted by line.
 * InconsistentAcrossCatalogs then compares the sources that several catalogs have kept.
 */
#include "statistics/Checks.h"

#include "platform/Format.h"
#include "platform/PluralRule.h"
#include "platform/Translate.h"
#include "statistics/Words.h"

#include <QHash>
#include <QHashFunctions>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

namespace {

// ---------------------------------------------------------------- directives of a format

// The arguments a format string takes: by key (a position, zero-padded so that keys sort as
// numbers, or a name), each with the type its directives give it.
struct TFormatSpec {
    bool Valid = true;
    QString Bad;        // the first text that is no directive, when not valid
    bool Named = false; // python-format: arguments taken from a mapping
    // An argument used more than once has one entry, so the size is the number of different
    // arguments.
    std::map<QString, QString> Args;
    qsizetype Directives = 0; // qt-plural-format: how many %n
    bool QtSimple = true;     // qt-format: no L flag, no two-digit number
};

// As text "10" sorts before "2"; padded to nine digits, 2 comes before 10. The search for a gap in
// ParseFormat depends on this order.
QString PositionKey(int position) {
    return QString::number(position).rightJustified(9, u'0');
}

// A key that reads as a number is shown without its zeros, "000000002" as 2; a name is put in
// quotes.
QString PositionName(const QString& key) {
    bool number = false;
    const int position = key.toInt(&number);
    return number ? QString::number(position) : u'\'' + key + u'\'';
}

// ASCII digits only, where QChar::isDigit would also take those of other scripts.
bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool In(QChar c, const char* set) {
    // strchr also finds the zero that ends the set, so a NUL is ruled out first. The upper bound
    // has to come before the cast, which would cut U+0164 down to 'd'.
    return c.unicode() > 0 && c.unicode() < 128 && std::strchr(set, char(c.unicode())) != nullptr;
}

// Reads the parts of a directive's text that name and type its arguments; the text is one
// that DirectiveLength took whole.
class TDirectiveParts {
public:
    explicit TDirectiveParts(QStringView d) : D(d) {}
    QStringView D;
    qsizetype I = 1; // after the opener

    int Number(QChar end) {
        qsizetype j = I;
        while (j < D.size() && IsDigit(D[j]))
            ++j;
        if (j == I || j >= D.size() || D[j] != end) return -1;
        const int n = D.sliced(I, j - I).toInt();
        I = j + 1;
        return n;
    }
    void Skip(const char* set) {
        while (I < D.size() && In(D[I], set))
            ++I;
    }
    bool At(QChar c) const { return I < D.size() && D[I] == c; }
};

// The C type an argument of a conversion takes: its size and its kind.
QString CType(QStringView size, QChar conversion) {
    // Types are compared as text, so directives that may replace each other have to give equal
    // strings: "%d" and "%i" both give "int", while "%u" gives "unsigned".
    const char c = char(conversion.unicode());
    QString kind;
    if (std::strchr("di", c))
        kind = QStringLiteral("int");
    else if (std::strchr("ouxX", c))
        kind = QStringLiteral("unsigned");
    else if (std::strchr("eEfFgGaA", c))
        kind = QStringLiteral("double");
    else if (c == 'c')
        kind = size == u"l" ? QStringLiteral("wint_t") : QStringLiteral("char");
    else if (c == 'C')
        kind = QStringLiteral("wint_t");
    else if (c == 's')
        kind = size == u"l" ? QStringLiteral("wchar_t*") : QStringLiteral("char*");
    else if (c == 'S')
        kind = QStringLiteral("wchar_t*");
    else if (c == 'p')
        kind = QStringLiteral("void*");
    else if (c == 'n')
        kind = QStringLiteral("int*");
    // For characters and strings the size is already part of the kind: "%ls" and "%S" both give
    // "wchar_t*".
    if (c == 'c' || c == 's' || c == 'C' || c == 'S') return kind;
    QString s = size.toString();
    // "%qd", "%Ld" and "%lld" all become "ll int"; "%Lf" stays "L double".
    if (s == u"q" || (s == u"L" && kind != u"double")) s = QStringLiteral("ll");
    return s.isEmpty() ? kind : s + u' ' + kind;
}

void AddArg(TFormatSpec& spec, const QString& key, const QString& type) {
    // emplace leaves an existing entry as it is, so the first type stands and a later one is held
    // against it: "%1$d %1$s" asks for an int and a char* in one place. Only the first fault of a
    // string is kept for the message.
    const auto [it, added] = spec.Args.emplace(key, type);
    if (!added && it->second != type && spec.Valid) {
        spec.Valid = false;
        spec.Bad = Format(Translate("argument %s is used with two types"), PositionName(key));
    }
}

void Invalid(TFormatSpec& spec, QStringView text, qsizetype pos) {
    if (!spec.Valid) return;
    spec.Valid = false;
    // Shows at most three characters; the minimum keeps the slice inside the text near its end.
    spec.Bad = Format(Translate("\"%s\" is no directive"),
                      text.sliced(pos, std::min<qsizetype>(3, text.size() - pos)));
}

// Goes from opener to opener, lets DirectiveLength measure each directive and enters its arguments
// by the rules of the format. Parsing goes on after a fault, so Args may be partly filled and
// callers have to look at Valid first.
TFormatSpec ParseFormat(QStringView text, TPoFormat format) {
    TFormatSpec spec;
    const QChar opener = DirectiveOpener(format);
    int next = 1; // the position of the next argument without a number
    bool numbered = false, unnumbered = false;
    const int firstPosition = format == pfObjectPascal ? 0 : 1;
    if (format == pfObjectPascal) next = 0;
    for (qsizetype i = text.indexOf(opener); i >= 0 && i < text.size();
         i = text.indexOf(opener, i)) {
        // A doubled brace stands for a brace in the text. Both are passed over, so "{{name}}"
        // holds no field.
        if (opener == u'{' && i + 1 < text.size() && text[i + 1] == u'{') {
            i += 2;
            continue;
        }
        const qsizetype length = DirectiveLength(text, i, format);
        if (length == 0) {
            // A lone '%' makes a C, Python or Pascal string invalid, as gettext reads it; a
            // brace that opens no field a Python one.
            if (format == pfC || format == pfPython || format == pfObjectPascal ||
                format == pfPythonBrace)
                Invalid(spec, text, i);
            // In the other formats such an opener is plain text, and the search goes on behind it.
            ++i;
            continue;
        }
        const QStringView d = text.sliced(i, length);
        i += length;
        if (d == u"%%") continue;
        TDirectiveParts p(d);
        switch (format) {
        case pfC: {
            if (d.endsWith(u'm') && !d.contains(u'<')) break; // glibc's strerror(errno)
            const int position = p.Number(u'$');
            (position > 0 ? numbered : unnumbered) = true;
            // A directive with a number does not move next; one without a number takes next and
            // moves it on.
            int pos = position > 0 ? position : next++;
            p.Skip("-+ #0'I");
            // A "*" takes an int argument of its own ahead of the value. In "%*d" the width gets
            // position 1 and pos moves on to 2 for the value; "%*.*f" uses 1, 2 and 3. In the form
            // "*2$" the width names its argument and the value's position stays.
            const auto star = [&] {
                if (!p.At(u'*')) return;
                ++p.I;
                const int argument = p.Number(u'$');
                if (argument > 0) {
                    numbered = true;
                    AddArg(spec, PositionKey(argument), QStringLiteral("int"));
                } else {
                    unnumbered = true;
                    AddArg(spec, PositionKey(pos), QStringLiteral("int"));
                    pos = next++;
                }
            };
            star();
            p.Skip("0123456789");
            if (p.At(u'.')) {
                ++p.I;
                star();
                p.Skip("0123456789");
            }
            const qsizetype sizeStart = p.I;
            QString type;
            // Macros of inttypes.h stand in the text as "<PRId64>". The slice drops the four
            // characters in front and the ">" behind; "d64" is left, and its type becomes "64
            // int".
            if (const qsizetype macro = d.indexOf(u"<PRI"); macro >= 0) {
                const QStringView name = d.sliced(macro + 4, d.size() - macro - 5);
                type = name.isEmpty() ? QStringLiteral("int") : CType(name.sliced(1), name[0]);
            } else {
                p.Skip("hlLqjzZt");
                // The size is what lies between sizeStart and the last character: "%lld" gives
                // "ll" and 'd'.
                type = CType(d.sliced(sizeStart, d.size() - 1 - sizeStart), d.back());
            }
            AddArg(spec, PositionKey(pos), type);
            break;
        }
        case pfObjectPascal: {
            // Indexes count from 0 here, hence the test for >= 0 where C asks for > 0. An index
            // also sets where the counting goes on: after "%2:d" a plain "%s" takes argument 3.
            const int position = p.Number(u':');
            int pos = position >= 0 ? position : next;
            next = pos + 1;
            p.Skip("-");
            if (p.At(u'*')) {
                AddArg(spec, PositionKey(pos), QStringLiteral("integer"));
                pos = next++;
            }
            const char c = char(d.back().toLower().unicode());
            const QString type = std::strchr("dux", c)     ? QStringLiteral("integer")
                                 : std::strchr("efgnm", c) ? QStringLiteral("float")
                                 : c == 's'                ? QStringLiteral("string")
                                                           : QStringLiteral("pointer");
            AddArg(spec, PositionKey(pos), type);
            break;
        }
        case pfPython: {
            const char c = char(d.back().unicode());
            const QString type = std::strchr("diouxX", c)   ? QStringLiteral("integer")
                                 : std::strchr("eEfFgG", c) ? QStringLiteral("float")
                                 : c == 'c'                 ? QStringLiteral("character")
                                                            : QStringLiteral("string");
            if (d.size() > 1 && d[1] == u'(') {
                spec.Named = true;
                AddArg(spec, d.sliced(2, d.indexOf(u')') - 2).toString(), type);
                numbered = true;
            } else {
                unnumbered = true;
                // Each "*" takes an integer before the value, so "%*.*f" uses three arguments.
                for (qsizetype k = 1; k < d.size(); ++k)
                    if (d[k] == u'*') AddArg(spec, PositionKey(next++), QStringLiteral("integer"));
                AddArg(spec, PositionKey(next++), type);
            }
            break;
        }
        case pfPythonBrace: {
            // A conversion such as "!r" is dropped from the key, but the part after ":" stays in
            // it. "{user.name!r:>10}" is entered as "user.name:>10", so a translation with another
            // width names a different argument.
            QStringView field = d.sliced(1, d.size() - 2);
            if (field.isEmpty() || !(field[0].isLetterOrNumber() || field[0] == u'_')) {
                Invalid(spec, d, 0);
                break;
            }
            QString key = field.toString();
            if (const qsizetype bang = key.indexOf(u'!');
                bang >= 0 && bang + 2 <= key.size() &&
                (bang + 2 == key.size() || key[bang + 2] == u':'))
                key.remove(bang, 2);
            if (const qsizetype colon = key.indexOf(u':'); colon >= 0)
                for (const QChar c : QStringView(key).sliced(colon + 1))
                    if (!(c.isLetterOrNumber() || In(c, "<>=^*+- #.{}_%"))) Invalid(spec, d, 0);
            AddArg(spec, key, QString());
            break;
        }
        case pfQt:
            // Clears the mark for "%L1" and for "%10", but not for "%1". CompareFormats then holds
            // the marks of id and translation together.
            if (d[1] == u'L' || d.size() - (d[1] == u'L' ? 2 : 1) > 1) spec.QtSimple = false;
            AddArg(spec, PositionKey(d.sliced(d[1] == u'L' ? 2 : 1).toInt()), QString());
            break;
        case pfQtPlural:
            ++spec.Directives;
            break;
        case pfPerlBrace:
            AddArg(spec, d.sliced(1, d.size() - 2).toString(), QString());
            break;
        case pfSh:
            // "${name}" and "$name" give the same key, "name", so a translation may use either way
            // of writing it.
            AddArg(spec,
                   d[1] == u'{' ? d.sliced(2, d.size() - 3).toString() : d.sliced(1).toString(),
                   QString());
            break;
        case pfNone:
            break;
        }
    }
    if (numbered && unnumbered && format == pfC) {
        spec.Valid = false;
        spec.Bad = Translate("directives with and without argument numbers are mixed");
    }
    // The % operator takes its values either from a mapping or by position, so one string cannot
    // use both ways.
    if (numbered && unnumbered && format == pfPython) {
        spec.Valid = false;
        spec.Bad = Translate("named directives and directives by position are mixed");
    }
    // C numbers every argument up to the last one used.
    if (spec.Valid && format == pfC && !spec.Args.empty()) {
        // The keys sort as numbers: the first that is not the next number shows the gap.
        int expected = firstPosition;
        // For "%1$s %3$s" the loop meets 1, then 3 where it expects 2, and reports that 3 is used
        // but 2 is not. printf has to know the type of every argument to step over it to the next.
        for (const auto& [key, type] : spec.Args) {
            if (key.toInt() != expected) {
                spec.Valid = false;
                spec.Bad = Format(Translate("argument %u is used but argument %u is not"),
                                  spec.Args.rbegin()->first.toInt(), expected);
                break;
            }
            ++expected;
        }
    }
    return spec;
}

QString FormatName(TPoFormat format) {
    switch (format) {
    case pfC:
        return QStringLiteral("c-format");
    case pfObjectPascal:
        return QStringLiteral("object-pascal-format");
    case pfPython:
        return QStringLiteral("python-format");
    case pfPythonBrace:
        return QStringLiteral("python-brace-format");
    case pfQt:
        return QStringLiteral("qt-format");
    case pfQtPlural:
        return QStringLiteral("qt-plural-format");
    case pfPerlBrace:
        return QStringLiteral("perl-brace-format");
    case pfSh:
        return QStringLiteral("sh-format");
    case pfNone:
        break;
    }
    return {};
}

// What is wrong with a translation's directives against the id's; empty when nothing. all:
// the translation must take every argument the id takes (an entry without plural forms, or a
// form used for many counts); otherwise it may leave some out.
// where names the translation or its form, translated only for a message.
template <typename Where>
QString CompareFormats(const TFormatSpec& id, const TFormatSpec& str, TPoFormat format, bool all,
                       const Where& where) {
    // Only the translation's validity is tested here. The id must have parsed as valid, which
    // Entry sees to before it calls.
    if (!str.Valid)
        return Format(Translate("%s is no valid %s string: %s"), where(), FormatName(format),
                      str.Bad);
    if (format == pfQtPlural) {
        // Where all is set the numbers of %n have to be equal; otherwise a form may have fewer
        // than the id, but not more.
        if (all ? id.Directives != str.Directives : id.Directives < str.Directives)
            return Format(Translate("%s has %u %%n directives where the id has %u"), where(),
                          str.Directives, id.Directives);
        return {};
    }
    // Tested in one direction: an id that has an L flag or a two-digit number itself lets the
    // translation do as it likes.
    if (format == pfQt && id.QtSimple && !str.QtSimple)
        return Format(Translate("%s has an L flag or a two-digit argument number, the id none"),
                      where());
    const bool byPosition = format == pfC || (format == pfPython && !id.Named && !str.Named);
    // Names and positions share no keys, so without this test a change of style would be reported
    // as an unknown argument. A side without arguments has no style and goes on to the tests
    // below.
    if (format == pfPython && !id.Args.empty() && !str.Args.empty() && id.Named != str.Named)
        return id.Named ? Format(Translate("%s takes its arguments by position, the id by name"),
                                 where())
                        : Format(Translate("%s takes its arguments by name, the id by position"),
                                 where());
    if (byPosition) {
        // Positions have no gaps at this point, so the sizes alone name the argument: an id with 2
        // and a translation with 3 means that argument 3, n1 + 1, is not in the id.
        const qsizetype n1 = qsizetype(id.Args.size()), n2 = qsizetype(str.Args.size());
        // Arguments by position count from 1.
        if (n2 > n1)
            return Format(Translate("%s has a directive for argument %u, which the id has not"),
                          where(), n1 + 1);
        if (all && n2 < n1)
            return Format(Translate("%s lacks the directive for argument %u"), where(), n2 + 1);
    }
    for (const auto& [key, type] : str.Args) {
        const auto it = id.Args.find(key);
        if (it == id.Args.end())
            return Format(Translate("%s has a directive for argument %s, which the id has not"),
                          where(), PositionName(key));
        if (it->second != type)
            return Format(Translate("%s takes argument %s as %s, the id as %s"), where(),
                          PositionName(key), type, it->second);
    }
    // Missing positions have been reported by their number above; this pass finds what is missing
    // among names and the other keys.
    if (all)
        for (const auto& [key, type] : id.Args)
            if (!str.Args.contains(key))
                return Format(Translate("%s lacks the directive for argument %s"), where(),
                              PositionName(key));
    return {};
}

// ---------------------------------------------------------------- placeholders without a flag

bool IsNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// The placeholders of a text, whatever its flags say: printf directives (without the argument
// number, which may reorder), %(name)s, %1 and %L1, {name} and {0}, ${name}.
QStringList Placeholders(QStringView t) {
    // One pass in which i is set to the last character of whatever was taken, since the loop
    // itself adds one. The result is sorted and keeps repeats, as Difference needs it.
    QStringList found;
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = t[i];
        if (c == u'%' && i + 1 < n) {
            if (t[i + 1] == u'%') {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            if (t[j] == u'(') {
                const qsizetype close = t.indexOf(u')', j);
                if (close < 0) continue;
                qsizetype k = close + 1;
                // The name in brackets is kept in the token along with the flags and width, so
                // "%(n)d" and "%(n)s" are two different placeholders.
                while (k < n && In(t[k], "-+#0.123456789"))
                    ++k;
                if (k < n && In(t[k], "diouxXeEfFgGcrsa")) {
                    found << t.sliced(i, k + 1 - i).toString();
                    i = k;
                }
                continue;
            }
            if (t[j] == u'L' && j + 1 < n && IsDigit(t[j + 1])) ++j;
            const qsizetype digits = j;
            while (j < n && IsDigit(t[j]))
                ++j;
            QString token = QStringLiteral("%");
            if (j > digits && j < n && t[j] == u'$') {
                // token stays a bare "%" and rest starts after the "$", so "%2$s" is listed as
                // "%s" and a translation that reorders its arguments has the same list as the id.
                ++j; // the argument number may change
            } else if (j > digits && (j >= n || !In(t[j], "diouxXeEfFgGcsp."))) {
                // %1 to %99: "%400" of "400%" turned around is none.
                if (t[digits] != u'0' && j - digits <= 2) {
                    found << t.sliced(i, j - i).toString();
                    i = j - 1;
                }
                continue;
            } else {
                // Digits with no "$" after them may be a width, so reading starts again right
                // after the "%" and "%5d" is listed whole.
                j = i + 1;
            }
            const qsizetype rest = j;
            // printf also knows a blank as a flag, but it is not taken here: "50% discount" would
            // otherwise hold the directive "% d".
            while (j < n && In(t[j], "-+#0'"))
                ++j;
            while (j < n && (IsDigit(t[j]) || t[j] == u'.' || t[j] == u'*'))
                ++j;
            while (j < n && In(t[j], "hlLqjzt"))
                ++j;
            if (j < n && In(t[j], "diouxXeEfFgGcsp")) {
                found << token + t.sliced(rest, j + 1 - rest).toString();
                i = j;
            }
        } else if (c == u'$' && i + 1 < n && t[i + 1] == u'{') {
            qsizetype j = i + 2;
            while (j < n && IsNameChar(t[j]))
                ++j;
            if (j > i + 2 && j < n && t[j] == u'}') {
                found << t.sliced(i, j + 1 - i).toString();
                i = j;
            }
        } else if (c == u'{') {
            // Together with the loop's own step this passes over both braces of "{{".
            if (i + 1 < n && t[i + 1] == u'{') {
                ++i;
                continue;
            }
            // An empty name, a number or an identifier, with attributes: "{}", "{0}",
            // "{user.name}"; "{0.75in}" and "{...}" are no fields.
            qsizetype j = i + 1;
            if (j < n && IsDigit(t[j])) {
                while (j < n && IsDigit(t[j]))
                    ++j;
            } else if (j < n && (t[j].isLetter() || t[j] == u'_')) {
                while (j < n && IsNameChar(t[j]))
                    ++j;
            }
            while (j + 1 < n && t[j] == u'.' && (t[j + 1].isLetter() || t[j + 1] == u'_'))
                for (++j; j < n && IsNameChar(t[j]);)
                    ++j;
            const qsizetype nameEnd = j;
            // The name ends before a conversion or a format, and both are read over but not
            // listed: "{total:.2f}" gives "{total}", so a translation may format the value in its
            // own way. j can pass the end of the text here, which is why each read below tests it
            // first.
            if (j < n && t[j] == u'!') j += 2;
            if (j < n && t[j] == u':')
                while (j < n && t[j] != u'}' && t[j] != u'{' && !t[j].isSpace())
                    ++j;
            if (j < n && t[j] == u'}') {
                found << u'{' + t.sliced(i + 1, nameEnd - i - 1).toString() + u'}';
                i = j;
            }
        }
    }
    found.sort();
    return found;
}

// The tags of a text that read as markup: closing and self-closing tags, tags with
// attributes, and opening tags whose closing tag the text holds; "<file>" in a usage line
// is no markup.
QStringList Tags(QStringView t) {
    // Opening tags wait in open until the text has been read to its end, because the closing tag
    // that makes them count comes later. "<b>Save</b>" gives "</b>" and "<b>". Names are put in
    // lower case and attributes dropped, so a changed link target or title makes no difference.
    QStringList tags, closing;
    struct TOpen {
        QString Name;
        bool Attributes;
    };
    std::vector<TOpen> open;
    for (qsizetype i = t.indexOf(u'<'); i >= 0; i = t.indexOf(u'<', i + 1)) {
        qsizetype j = i + 1;
        const bool close = j < t.size() && t[j] == u'/';
        if (close) ++j;
        const qsizetype nameStart = j;
        if (j >= t.size() || !t[j].isLetter()) continue;
        while (j < t.size() && (IsNameChar(t[j]) || t[j] == u':' || t[j] == u'-'))
            ++j;
        const QString name = t.sliced(nameStart, j - nameStart).toString().toLower();
        const qsizetype end = t.indexOf(u'>', j);
        // No ">" follows from here to the end of the text, so no later tag could be complete
        // either.
        if (end < 0) break;
        // Another "<" before the ">" means that this one opens no tag; the search goes on and
        // finds the inner one by itself.
        if (t.sliced(j, end - j).contains(u'<')) continue;
        const bool selfClosing = t[end - 1] == u'/';
        const bool attributes = t.sliced(j, end - j).contains(u'=');
        if (close) {
            tags << QStringLiteral("</") + name + u'>';
            closing << name;
        } else if (selfClosing) {
            tags << u'<' + name + QStringLiteral("/>");
        } else {
            open.push_back({name, attributes});
        }
    }
    for (const TOpen& o : open)
        if (o.Attributes || closing.contains(o.Name)) tags << u'<' + o.Name + u'>';
    tags.sort();
    return tags;
}

// Accelerator marks: "&" before a letter or digit ("&&" and entities as "&amp;" are none),
// "_" before one where no "_" comes before it.
qsizetype Accelerators(QStringView t, char16_t mark) {
    qsizetype count = 0;
    // A mark that is the last character has nothing to stand before and is not counted.
    for (qsizetype i = t.indexOf(QChar(mark)); i >= 0 && i + 1 < t.size();
         i = t.indexOf(QChar(mark), i + 1)) {
        if (!t[i + 1].isLetterOrNumber()) {
            // Steps over the second mark too, otherwise "&&File" would count its second "&" as a
            // mark before "F".
            if (t[i + 1] == QChar(mark)) ++i;
            continue;
        }
        if (mark == u'_') {
            // A mark may stand inside a word ("E_mpty"), not after another "_".
            if (i > 0 && t[i - 1] == u'_') continue;
        } else {
            // Reads on over letters, digits and "#": when a ";" follows, the text is an entity.
            // "&Save" counts and "&amp;" does not; "&#39;" has already dropped out above, as "#"
            // is no letter or digit.
            qsizetype j = i + 1;
            while (j < t.size() && (t[j].isLetterOrNumber() || t[j] == u'#'))
                ++j;
            if (j < t.size() && t[j] == u';') continue;
        }
        ++count;
    }
    return count;
}

// A text with a conversion only strftime() has: "%H:%M", "%d %B %Y".
bool IsDateFormat(QStringView t) {
    // The step of two passes over "%%" as a whole, so the "H" in "%%H" is not taken for a
    // conversion.
    for (qsizetype i = t.indexOf(u'%'); i >= 0 && i + 1 < t.size(); i = t.indexOf(u'%', i + 2)) {
        qsizetype j = i + 1;
        // One modifier may stand before the conversion, as in "%-I". "d" is not in the list below,
        // because printf has it too and it would tell nothing.
        if (t[j] == u'-' || t[j] == u'_' || t[j] == u'E' || t[j] == u'O') ++j;
        if (j < t.size() && In(t[j], "HMSYyBbAIjkPRTZzl")) return true;
    }
    return false;
}

bool IsBlank(QChar c) {
    // A line break is not counted as blank; Entry reports those under ckNewlines.
    return c == u' ' || c == u'\t';
}

QString Listed(const QStringList& items) {
    return items.join(QStringLiteral(", "));
}

// The tokens one side holds and the other does not (a multiset difference).
QStringList Difference(const QStringList& a, const QStringList& b) {
    // Both lists have to be sorted, since j runs through b only once. Equal items are paired one
    // to one: "%d", "%d", "%s" against "%d", "%s" leaves one "%d".
    QStringList rest;
    qsizetype j = 0;
    for (const QString& x : a) {
        while (j < b.size() && b[j] < x)
            ++j;
        if (j < b.size() && b[j] == x)
            ++j;
        else
            rest << x;
    }
    return rest;
}

// A text of more than 60 characters becomes 57 and three dots, so the result is never longer than
// 60.
QString Shortened(const QString& text) {
    return text.size() > 60 ? text.left(57) + QStringLiteral("...") : text;
}

// The plural rule of a header as gettext's compiler finds it: "nplurals=" and "plural="
// anywhere in the header, the number after the first (blanks before it skipped), the
// expression after the second up to ";" or the end of its line; what follows is not read. The two
// in the one form PluralRule reads, or none when either is missing.
std::optional<QString> PluralAttributes(const QString& header) {
    const qsizetype count = header.indexOf(u"nplurals=");
    // This cannot hit inside "nplurals=", where an "s" stands before the "=".
    const qsizetype expression = header.indexOf(u"plural=");
    if (count < 0 || expression < 0) return std::nullopt;
    // 9 is the length of "nplurals=", and the 7 below that of "plural=". When no digits follow,
    // the number is passed on empty.
    qsizetype i = count + 9;
    while (i < header.size() && header[i].isSpace())
        ++i;
    const qsizetype digits = i;
    while (i < header.size() && IsDigit(header[i]))
        ++i;
    const qsizetype start = expression + 7;
    qsizetype end = start;
    while (end < header.size() && header[end] != u';' && header[end] != u'\n')
        ++end;
    return QStringLiteral("nplurals=") + header.sliced(digits, i - digits) +
           QStringLiteral("; plural=") + header.sliced(start, end - start) + u';';
}

// The header's Language is English, or one of its variants.
bool IsEnglish(const QString& header) {
    const qsizetype at = header.indexOf(u"Language:");
    if (at < 0) return false;
    const QStringView value = QStringView(header).sliced(at + 9).trimmed();
    // The view runs on to the end of the header, so the character after "en" decides: a line break
    // or "_" is accepted, while a letter, as in "enm", makes it another language. The test of the
    // size comes first because value[2] needs a third character.
    return value.startsWith(u"en") && (value.size() == 2 || !value[2].isLetter());
}

} // namespace

QString CheckName(TCheckId check) {
    // Indexed by the value of TCheckId, so the names have to stand in the order of its
    // enumerators, and a new check needs its name at the same place.
    static const char* const names[] = {"format",       "newlines",  "plural-forms",
                                        "placeholders", "tags",      "accelerators",
                                        "whitespace",   "unchanged", "inconsistent"};
    return QString::fromLatin1(names[check]);
}

TCheckSeverity CheckSeverity(TCheckId check) {
    // Rests on the order of the enumerators: those up to ckPluralForms are errors, so moving one
    // can change its severity.
    return check <= ckPluralForms ? csError : csWarning;
}

QString SeverityName(TCheckSeverity severity) {
    return severity == csError ? QStringLiteral("error") : QStringLiteral("warning");
}

// Expects the entries in the order of the catalog and at least one element in Translations.
// Findings that the entry alone can prove go to FFindings; the other lists hold material that
// Finish decides on.
void TCatalogChecks::Entry(const TPoEntry& po, qint32 line) {
    if (po.IsHeader()) {
        // The first header stands; a later one is passed over.
        if (!FHeader) {
            FHeader = po.Translation();
            FHeaderLine = line;
        }
        return;
    }
    // An empty first form counts as untranslated. These entries leave before the counters below,
    // so FMessages is the number of checked entries, against which Finish measures how common
    // accelerator marks are.
    if (po.IsObsolete() || po.Fuzzy || po.Translations[0].isEmpty()) return;
    ++FMessages;
    // The entry's texts are copied for a finding only: a copy kept of every entry would make
    // the parser allocate its texts anew for each.
    const auto add = [&](TCheckId check, const QString& message) {
        FFindings.push_back({line, po.MsgCtxt, po.MsgId, check, message});
    };
    const bool plural = po.IsPlural();
    const qsizetype forms = po.Translations.size();
    const auto where = [&](qsizetype form) {
        return plural ? Format(Translate("form %u"), form) : Translate("the translation");
    };
    // The id a form translates: the singular for the first, the plural id for the rest.
    const auto source = [&](qsizetype form) -> const QString& {
        return plural && form > 0 ? *po.MsgIdPlural : po.MsgId;
    };
    // Whether the number of forms is right can be told only with the header's rule, which Finish
    // reads.
    if (plural) FPlurals.push_back({line, po.MsgCtxt, po.MsgId, int(forms)});

    // Directives of the declared format, as gettext's compiler compares them.
    bool formatError = false;
    const TPoFormat format = CheckedFormat(po.FlagCommentList);
    if (format != pfNone) {
        // With plural forms the plural id is the measure, since a singular may spell the count
        // out: of "One file" and "%d files" only the second takes an argument.
        const TFormatSpec id = ParseFormat(plural ? *po.MsgIdPlural : po.MsgId, format);
        // An id that is not valid gives nothing to compare with, so its translations get no format
        // finding.
        if (id.Valid)
            for (qsizetype form = 0; form < forms; ++form) {
                const TFormatSpec str = ParseFormat(po.Translations[form], format);
                const bool always = !plural || forms == 1;
                const auto label = [&] { return where(form); };
                QString problem = CompareFormats(id, str, format, always, label);
                if (!problem.isEmpty()) {
                    add(ckFormat, problem);
                    formatError = true;
                } else if (!always) {
                    // The second, strict comparison asks whether the form leaves an argument out.
                    // That is in order for a form used for one or two counts, but not for one used
                    // for many. Only the header's rule can tell, so the problem waits in FIfOften
                    // together with the number of its form.
                    problem = CompareFormats(id, str, format, true, label);
                    if (!problem.isEmpty())
                        FIfOften.push_back(
                            {{line, po.MsgCtxt, po.MsgId, ckFormat, problem}, int(form)});
                }
            }
    }

    // Line breaks at the start and the end.
    for (const bool atEnd : {false, true}) {
        const auto breaks = [atEnd](const QString& text) {
            return atEnd ? text.endsWith(u'\n') : text.startsWith(u'\n');
        };
        const bool idBreaks = breaks(po.MsgId);
        // Holds the first text that differs from the singular id, the plural id before the forms,
        // so an entry gets at most one finding for its start and one for its end.
        QString other;
        if (plural && breaks(*po.MsgIdPlural) != idBreaks) other = Translate("the plural id");
        for (qsizetype form = 0; form < forms && other.isEmpty(); ++form)
            if (breaks(po.Translations[form]) != idBreaks) other = where(form);
        if (other.isEmpty()) continue;
        add(ckNewlines,
            idBreaks ? Format(atEnd ? Translate("the id ends with a line break, %s does not")
                                    : Translate("the id begins with a line break, %s does not"),
                              other)
                     : Format(atEnd ? Translate("%s ends with a line break, the id does not")
                                    : Translate("%s begins with a line break, the id does not"),
                              other));
    }

    // Placeholders of any kind, where the declared format has not been compared already; a
    // date format a translation may reorder and change is none.
    if (format == pfNone && !formatError && !IsDateFormat(po.MsgId)) {
        QStringList ids = Placeholders(po.MsgId);
        if (plural) {
            // A form may take its placeholders from either id, so both lists are joined and each
            // placeholder is kept once.
            ids += Placeholders(*po.MsgIdPlural);
            ids.sort();
            ids.removeDuplicates();
        }
        QStringList added, used;
        for (qsizetype form = 0; form < forms; ++form) {
            QStringList own = Placeholders(po.Translations[form]);
            if (!plural) {
                // Without plural forms repeats count: for an id "%s %s" the translation "%s" lacks
                // one "%s".
                const QStringList missing = Difference(ids, own);
                const QStringList extra = Difference(own, ids);
                if (!missing.isEmpty())
                    add(ckPlaceholders,
                        Format(Translate("the translation lacks %s"), Listed(missing)));
                if (!extra.isEmpty())
                    add(ckPlaceholders,
                        Format(Translate("the translation has %s, the id not"), Listed(extra)));
                break;
            }
            // Plural forms are judged together: used gathers what the ids have too, added what
            // they do not. For "One file" and "%d files" a first form without "%d" is in order as
            // long as another form has it.
            own.removeDuplicates();
            for (const QString& p : own)
                (ids.contains(p) ? used : added) << p;
        }
        if (plural) {
            added.removeDuplicates();
            // A form may leave the count out where another form shows it.
            const QStringList missing = Difference(ids, [&] {
                // used grew form by form and is in no order as a whole, but Difference needs
                // sorted lists.
                used.sort();
                used.removeDuplicates();
                return used;
            }());
            if (!missing.isEmpty())
                add(ckPlaceholders, Format(Translate("no form has %s"), Listed(missing)));
            if (!added.isEmpty())
                add(ckPlaceholders, Format(Translate("a form has %s, the ids not"), Listed(added)));
        }
    }

    // One finding of each kind for an entry, at the first form that shows it.
    bool tags = false, leads = false, trails = false;
    bool marks[2] = {false, false}; // "&", "_"
    for (qsizetype form = 0; form < forms; ++form) {
        const QString& from = source(form);
        const QString& to = po.Translations[form];
        // front() and back() below need a text that is not empty.
        if (to.isEmpty()) continue;
        if (!tags && (from.contains(u'<') || to.contains(u'<'))) {
            const QStringList a = Tags(from), b = Tags(to);
            if (a != b) {
                tags = true;
                // Two sorted lists that differ must differ in at least one of these directions, so
                // when nothing is missing, extra is not empty.
                const QStringList missing = Difference(a, b), extra = Difference(b, a);
                add(ckTags, !missing.isEmpty() ? Format(Translate("%s lacks the tags %s"),
                                                        where(form), Listed(missing))
                                               : Format(Translate("%s has the tags %s, the id not"),
                                                        where(form), Listed(extra)));
            }
        }
        for (const char16_t mark : {u'&', u'_'}) {
            const qsizetype a = Accelerators(from, mark), b = Accelerators(to, mark);
            // Refers to the element for this mark, 0 for "&" and 1 for "_", so setting found below
            // is remembered for the later forms.
            bool& found = marks[mark == u'_'];
            if (a != b && !found) {
                found = true;
                // The message stays empty here. Finish writes it from the two counts, and only if
                // the catalog uses the mark often enough for it to be an accelerator rather than a
                // plain character.
                FAccelerators.push_back({{line, po.MsgCtxt, po.MsgId, ckAccelerators, QString()},
                                         mark,
                                         form,
                                         a,
                                         b,
                                         plural});
            }
        }
        const bool leading = !from.isEmpty() && IsBlank(from.front());
        const bool trailing = !from.isEmpty() && IsBlank(from.back());
        if (!leads && leading != IsBlank(to.front())) {
            leads = true;
            add(ckWhitespace,
                leading ? Format(Translate("the id begins with white space, %s not"), where(form))
                        : Format(Translate("%s begins with white space, the id not"), where(form)));
        }
        if (!trails && trailing != IsBlank(to.back())) {
            trails = true;
            add(ckWhitespace,
                trailing ? Format(Translate("the id ends with white space, %s not"), where(form))
                         : Format(Translate("%s ends with white space, the id not"), where(form)));
        }
    }
    // Counts entries, not marks, and looks at the singular id only.
    if (Accelerators(po.MsgId, u'&') > 0) ++FAmpersandIds;
    if (Accelerators(po.MsgId, u'_') > 0) ++FUnderscoreIds;

    // A long text left as it is: five words or more.
    if (po.Translations[0] == po.MsgId && CountWords(po.MsgId) >= 5)
        add(ckUnchanged, Translate("the translation is the source text unchanged"));

    TCheckedSource texts;
    // The context is left out of the key, so entries that differ only in their context meet under
    // one key in Finish. The plural id goes in, so "file" alone and "file" with "files" are kept
    // apart. The seed is the same for every catalog, which lets InconsistentAcrossCatalogs compare
    // keys between them.
    texts.Key = plural ? qHashMulti(0, po.MsgId, true, *po.MsgIdPlural) : qHash(po.MsgId);
    // Each hash is the seed of the next, so the order of the forms counts as well as their texts.
    for (const QString& form : po.Translations)
        texts.Translation = qHashMulti(texts.Translation, form);
    texts.Line = line;
    // Texts cost memory and are kept where a message will need them: within one catalog an entry
    // with a context is enough, while InconsistentAcrossCatalogs needs them on both sides, which
    // FKeepSources provides.
    if (FKeepSources || po.MsgCtxt) {
        texts.HasTexts = true;
        texts.Id = po.MsgId;
        texts.Text = po.Translations[0];
        texts.Context = po.MsgCtxt;
    }
    FSources.push_back(std::move(texts));
}

// next has counted its lines from its own start, and lineOffset turns them into lines of the whole
// catalog. Parts have to be appended in the order of the catalog and before Finish: the first
// header found stands, FPlurals.front() is named as the first plural entry, and "earlier" in a
// message means an entry further up. The contents of next are moved out.
void TCatalogChecks::Append(TCatalogChecks&& next, qint32 lineOffset) {
    if (!FHeader && next.FHeader) {
        FHeader = std::move(next.FHeader);
        FHeaderLine = next.FHeaderLine + lineOffset;
    }
    for (TCheckFinding& f : next.FFindings) {
        f.Line += lineOffset;
        FFindings.push_back(std::move(f));
    }
    for (TPending& p : next.FIfOften) {
        p.Finding.Line += lineOffset;
        FIfOften.push_back(std::move(p));
    }
    for (TAccelerator& a : next.FAccelerators) {
        a.Finding.Line += lineOffset;
        FAccelerators.push_back(std::move(a));
    }
    for (TPlural& p : next.FPlurals) {
        p.Line += lineOffset;
        FPlurals.push_back(std::move(p));
    }
    for (TCheckedSource& s : next.FSources) {
        s.Line += lineOffset;
        FSources.push_back(std::move(s));
    }
    // The counters are added up so that the share of ids with marks is taken over the whole
    // catalog.
    FMessages += next.FMessages;
    FAmpersandIds += next.FAmpersandIds;
    FUnderscoreIds += next.FUnderscoreIds;
}

// Moves the findings out of the stored lists, so it is meant to run once, after the last Entry or
// Append.
std::vector<TCheckFinding> TCatalogChecks::Finish() {
    std::vector<TCheckFinding> out = std::move(FFindings);
    // The header's rule: named when damaged, never evaluated then.
    std::optional<PluralRule> rule;
    bool damaged = false;
    if (const std::optional<QString> field = FHeader ? PluralAttributes(*FHeader) : std::nullopt) {
        PluralReading reading = PluralRule::ReadField(*field);
        if (!reading.Problem.isEmpty())
            out.push_back(
                {FHeaderLine, std::nullopt, QString(), ckPluralForms,
                 Format(Translate("the Plural-Forms line is damaged: %s"), reading.Problem)});
        else
            rule = std::move(reading.Rule);
        // Remembered so that a damaged line is reported once, and not again as missing or for each
        // plural entry.
        damaged = !reading.Problem.isEmpty();
    }
    // A form used for many counts must show every argument, as gettext's compiler requires.
    std::vector<bool> often;
    if (rule && !FIfOften.empty()) {
        // Counts for how many of the numbers from 0 to CheckedCounts each form is used; five or
        // more make it a form used often. In French form 0 serves 0 and 1, two uses, so "Un
        // fichier" may leave "%d" out, while form 1 serves all the rest.
        std::vector<int> uses(size_t(rule->Count()), 0);
        for (unsigned long n = 0; n <= PluralRule::CheckedCounts; ++n)
            if (const std::optional<int> form = rule->FormFor(n)) ++uses[size_t(*form)];
        for (const int u : uses)
            often.push_back(u >= 5);
    }
    // The test of the size passes over forms the rule does not have. Without a rule often is
    // empty, and none of the waiting problems is reported.
    for (TPending& p : FIfOften)
        if (size_t(p.Form) < often.size() && often[size_t(p.Form)])
            out.push_back(std::move(p.Finding));

    if (!FPlurals.empty() && !damaged) {
        if (!rule) {
            const TPlural& first = FPlurals.front();
            out.push_back(
                {first.Line, first.Context, first.Id, ckPluralForms,
                 Translate("a plural entry, but the header has no usable Plural-Forms line")});
            if (FHeader)
                out.push_back(
                    {FHeaderLine, std::nullopt, QString(), ckPluralForms,
                     Format(Translate("no usable Plural-Forms line (nplurals=NUMBER; "
                                      "plural=EXPRESSION;), but the catalog has plural entries "
                                      "(the first at line %u)"),
                            first.Line)});
        } else {
            qsizetype others = 0;
            for (const TPlural& p : FPlurals)
                if (p.Forms != rule->Count()) {
                    ++others;
                    out.push_back(
                        {p.Line, p.Context, p.Id, ckPluralForms,
                         Format(Translate("%u forms where the header's Plural-Forms has %u"),
                                p.Forms, rule->Count())});
                }
            if (others > 0 && FHeader)
                out.push_back({FHeaderLine, std::nullopt, QString(), ckPluralForms,
                               Format(TranslatePlural("nplurals=%u, but %u plural entry has "
                                                      "another number of forms",
                                                      "nplurals=%u, but %u plural entries have "
                                                      "another number of forms",
                                                      others),
                                      rule->Count(), others)});
        }
    }

    // An English catalog (en_GB, en_CA) keeps most of its source texts as they are.
    if (FHeader && IsEnglish(*FHeader))
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [](const TCheckFinding& f) { return f.Check == ckUnchanged; }),
                  out.end());

    // Accelerator marks count where the catalog uses them: one id in fifty or more.
    const auto uses = [&](qsizetype ids) { return ids > 0 && ids * 50 >= FMessages; };
    for (TAccelerator& a : FAccelerators) {
        // With 1000 messages a mark needs 20 ids, as 20 * 50 = 1000; with 19 the product is 950
        // and every difference in that mark is dropped.
        if (!uses(a.Mark == u'&' ? FAmpersandIds : FUnderscoreIds)) continue;
        a.Finding.Message =
            Format(Translate("%s has %u accelerator marks \"%s\" where the id has %u"),
                   a.Plural ? Format(Translate("form %u"), a.Form) : Translate("the translation"),
                   a.FormMarks, QString(QChar(a.Mark)), a.IdMarks);
        out.push_back(std::move(a.Finding));
    }

    // One source text translated differently in another context.
    std::unordered_map<size_t, size_t> first;
    first.reserve(FSources.size());
    for (size_t i = 0; i < FSources.size(); ++i) {
        const TCheckedSource& s = FSources[i];
        const auto [it, added] = first.emplace(s.Key, i);
        if (added) continue;
        const TCheckedSource& earlier = FSources[it->second];
        if (earlier.Translation == s.Translation) continue;
        // One of two entries with one id has a context, and its texts are kept.
        const TCheckedSource& named = s.HasTexts ? s : earlier;
        // Without texts on either side there is no id to name. With texts on both sides the ids
        // are compared, since two different texts can share a hash.
        if (!named.HasTexts || (s.HasTexts && earlier.HasTexts && s.Id != earlier.Id)) continue;
        out.push_back({s.Line, s.HasTexts ? s.Context : std::nullopt, named.Id, ckInconsistent,
                       earlier.HasTexts
                           ? Format(Translate("translated differently at line %u: \"%s\""),
                                    earlier.Line, Shortened(earlier.Text))
                           : Format(Translate("translated differently at line %u"), earlier.Line)});
    }
    // clear() alone would leave the memory allocated; shrink_to_fit() asks for it to be given
    // back. The sources stay when catalogs are to be compared with each other.
    if (!FKeepSources) {
        FSources.clear();
        FSources.shrink_to_fit();
    }
    // Stable, so findings on one line keep the order in which they were added.
    std::stable_sort(out.begin(), out.end(), [](const TCheckFinding& a, const TCheckFinding& b) {
        return a.Line < b.Line;
    });
    return out;
}

// files and sources run side by side, and the result has one list for each of them; a null source
// leaves its list empty. A text is compared with the first catalog that holds it, so the order of
// the files decides which of two gets the finding.
std::vector<std::vector<TCheckFinding>>
InconsistentAcrossCatalogs(const std::vector<QString>& files,
                           const std::vector<const std::vector<TCheckedSource>*>& sources) {
    std::vector<std::vector<TCheckFinding>> out(sources.size());
    // Points into the caller's vectors, which must not change while the comparison runs.
    struct TFirst {
        size_t File;
        const TCheckedSource* Source;
    };
    std::unordered_map<size_t, TFirst> first;
    for (size_t f = 0; f < sources.size(); ++f) {
        if (!sources[f]) continue;
        std::unordered_map<size_t, bool> named; // each text once in a catalog
        for (const TCheckedSource& s : *sources[f]) {
            const auto [it, added] = first.emplace(s.Key, TFirst{f, &s});
            // Entries of the same catalog are left to Finish, which compares them with each other.
            if (added || it->second.File == f) continue;
            const TCheckedSource& earlier = *it->second.Source;
            // The emplace stands last in the chain, so a text is marked only when a finding is
            // about to be added; an entry that agrees with the earlier one does not use up its
            // turn. Both sides need their texts, because equal ids have to be confirmed beyond the
            // hash.
            if (earlier.Translation == s.Translation || !earlier.HasTexts || !s.HasTexts ||
                earlier.Id != s.Id || !named.emplace(s.Key, true).second)
                continue;
            out[f].push_back(
                {s.Line, s.Context, s.Id, ckInconsistent,
                 Format(Translate("translated differently in %s, line %u: \"%s\""),
                        files[it->second.File], earlier.Line, Shortened(earlier.Text))});
        }
    }
    return out;
}
