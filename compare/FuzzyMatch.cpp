#include "compare/FuzzyMatch.h"

#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>

namespace {

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c.isMark();
}

// What may end a text without changing its translation: a full stop, a colon, an ellipsis.
bool IsTrailing(QChar c) {
    return c.isSpace() || c == u'.' || c == u':' || c == u'!' || c == u'?' || c == u';' ||
           c == QChar(0x2026) || c == QChar(0x3002) || c == QChar(0xFF1A);
}

// Typographic quotes and dashes as their plain forms: a catalog's new template often changes
// them alone, and a translation keeps its own.
QChar Plain(QChar c) {
    switch (c.unicode()) {
    case 0x2018: // ‘
    case 0x2019: // ’
    case 0x201A: // ‚
    case 0x2032: // ′
        return u'\'';
    case 0x201C: // “
    case 0x201D: // ”
    case 0x201E: // „
    case 0x00AB: // «
    case 0x00BB: // »
        return u'"';
    case 0x2010: // hyphen
    case 0x2011: // non-breaking hyphen
    case 0x2013: // –
    case 0x2014: // —
        return u'-';
    case 0x00A0: // no-break space
        return u' ';
    default:
        return c;
    }
}

// Placeholders and numbers are words of their own kinds, marked by a character no text holds.
constexpr QChar PlaceholderMark(0x1);
constexpr QChar NumberMark(0x2);

// The length of the printf, Python or Qt placeholder at i ("%s", "%1$-5.2ld", "%(name)s",
// "%1"), or 0.
qsizetype PercentPlaceholder(QStringView s, qsizetype i) {
    qsizetype j = i + 1;
    const qsizetype n = s.size();
    if (j >= n) return 0;
    if (s[j] == u'(') {
        const qsizetype close = s.indexOf(u')', j);
        if (close < 0 || close - j > 40 || close + 1 >= n || !s[close + 1].isLetter()) return 0;
        return close + 2 - i;
    }
    if (s[j].isDigit()) {
        qsizetype k = j;
        while (k < n && s[k].isDigit())
            ++k;
        if (k < n && s[k] == u'$')
            j = k + 1;
        else
            return k - i; // Qt's "%1"
    }
    while (j < n && QStringView(u"-+ #0'").contains(s[j]))
        ++j;
    while (j < n && (s[j].isDigit() || s[j] == u'*'))
        ++j;
    if (j < n && s[j] == u'.') {
        ++j;
        while (j < n && (s[j].isDigit() || s[j] == u'*'))
            ++j;
    }
    while (j < n && QStringView(u"hlLqjzt").contains(s[j]))
        ++j;
    if (j < n && QStringView(u"diouxXeEfFgGaAcspnCS").contains(s[j])) return j + 1 - i;
    return 0;
}

// "{name}", "{0}", "{}" of brace formats: short and without blanks.
qsizetype BracePlaceholder(QStringView s, qsizetype i) {
    const qsizetype close = s.indexOf(u'}', i + 1);
    if (close < 0 || close - i > 32) return 0;
    for (qsizetype k = i + 1; k < close; ++k)
        if (s[k].isSpace() || s[k] == u'{') return 0;
    return close + 1 - i;
}

QString Stem(QString word) {
    if (word.endsWith(u"'s")) word.chop(2);
    const qsizetype n = word.size();
    if (n > 4 && word.endsWith(u"ies")) return word.chopped(3) + u'y';
    if (n > 3 && word.endsWith(u's') && !word.endsWith(u"ss")) return word.chopped(1);
    if (n > 5 && word.endsWith(u"ing")) return word.chopped(3);
    if (n > 4 && word.endsWith(u"ed")) return word.chopped(2);
    // "configure" as "configur", as "configured" gives.
    if (n > 4 && word.endsWith(u'e')) return word.chopped(1);
    return word;
}

bool IsNegation(const QString& word) {
    static const QSet<QString> words = {
        QStringLiteral("no"),      QStringLiteral("not"),     QStringLiteral("never"),
        QStringLiteral("none"),    QStringLiteral("nothing"), QStringLiteral("cannot"),
        QStringLiteral("without"), QStringLiteral("nobody"),  QStringLiteral("neither"),
        QStringLiteral("nor"),     QStringLiteral("unable"),  QStringLiteral("non"),
        QStringLiteral("nowhere"), QStringLiteral("disable"), QStringLiteral("un"),
    };
    // Stemmed, "disable" is "disabl".
    return words.contains(word) || words.contains(word + u'e') || word.endsWith(u"n't");
}

// The longest common subsequence of two texts, by the bit-parallel method: a machine word
// holds 64 positions of the shorter text.
qsizetype CommonLength(QStringView a, QStringView b) {
    if (a.size() > b.size()) std::swap(a, b);
    const qsizetype m = a.size();
    if (m == 0) return 0;
    const qsizetype words = (m + 63) / 64;
    QHash<char16_t, std::vector<std::uint64_t>> matches;
    for (qsizetype i = 0; i < m; ++i) {
        auto& mask = matches[a[i].unicode()];
        if (mask.empty()) mask.assign(size_t(words), 0);
        mask[size_t(i / 64)] |= std::uint64_t(1) << (i % 64);
    }
    std::vector<std::uint64_t> v(size_t(words), ~std::uint64_t(0));
    for (const QChar c : b) {
        const auto it = matches.constFind(c.unicode());
        if (it == matches.cend()) continue;
        const std::vector<std::uint64_t>& mask = *it;
        std::uint64_t carry = 0;
        for (size_t w = 0; w < size_t(words); ++w) {
            const std::uint64_t u = v[w] & mask[w];
            const std::uint64_t s1 = v[w] + u;
            const std::uint64_t c1 = s1 < v[w];
            const std::uint64_t s2 = s1 + carry;
            carry = c1 | (s2 < s1);
            v[w] = s2 | (v[w] - u);
        }
    }
    qsizetype zeros = 0;
    for (qsizetype w = 0; w < words; ++w) {
        std::uint64_t bits = ~v[size_t(w)];
        if (w == words - 1 && m % 64 != 0) bits &= (std::uint64_t(1) << (m % 64)) - 1;
        zeros += std::popcount(bits);
    }
    return zeros;
}

// Longer texts are compared by their words alone: a paragraph's characters say no more.
constexpr qsizetype MaxCharacters = 4000;
constexpr qsizetype MaxWords = 400;

using TShape = TFuzzyShape;

size_t SortedHash(const QStringList& words, QChar mark) {
    QStringList kept;
    for (const QString& w : words)
        if (w.startsWith(mark)) kept.append(w);
    std::sort(kept.begin(), kept.end());
    return qHash(kept.join(u'\n'));
}

TShape ShapeOf(const QStringList& words) {
    TShape shape;
    shape.Words.reserve(size_t(words.size()));
    for (const QString& w : words)
        shape.Words.push_back(qHash(w));
    shape.Negations = std::count_if(words.begin(), words.end(), IsNegation);
    shape.Placeholders = SortedHash(words, PlaceholderMark);
    shape.Numbers = SortedHash(words, NumberMark);
    return shape;
}

double WordRatio(const std::vector<size_t>& a, const std::vector<size_t>& b) {
    if (a.empty() && b.empty()) return 1;
    if (a.empty() || b.empty()) return 0;
    qsizetype common = 0;
    if (qsizetype(a.size()) > MaxWords || qsizetype(b.size()) > MaxWords) {
        QHash<size_t, int> counts;
        for (const size_t w : a)
            ++counts[w];
        for (const size_t w : b)
            if (int& n = counts[w]; n > 0) {
                --n;
                ++common;
            }
    } else {
        std::vector<int> row(b.size() + 1, 0), prev(b.size() + 1, 0);
        for (size_t i = 0; i < a.size(); ++i) {
            for (size_t j = 0; j < b.size(); ++j)
                row[j + 1] = a[i] == b[j] ? prev[j] + 1 : std::max(prev[j + 1], row[j]);
            std::swap(row, prev);
        }
        common = prev[b.size()];
    }
    return 2.0 * double(common) / double(a.size() + b.size());
}

// Up to so many words, a changed negation, placeholder or number weighs in full.
constexpr double WeighedWords = 4;

// Below floor, a score need not be exact: the words, cheaper than the characters, may give it.
double KeySimilarity(const QString& a, const QString& b, const TShape& sa, const TShape& sb,
                     double floor = 0) {
    if (a == b) return 1;
    // What a translator must change even where the rest of the text stays.
    // In a long text it is one edit among many words that stay: it weighs less there.
    const double share =
        std::min(1.0, WeighedWords / double(std::max(sa.Words.size(), sb.Words.size())));
    const auto weighed = [&](double w) { return 1 - (1 - w) * share; };
    double weight = 1;
    if (sa.Negations != sb.Negations) weight *= weighed(0.75);
    if (sa.Placeholders != sb.Placeholders) weight *= weighed(0.9);
    if (sa.Numbers != sb.Numbers) weight *= weighed(0.9);
    const double words = weight * WordRatio(sa.Words, sb.Words);
    if (words < floor || a.size() > MaxCharacters || b.size() > MaxCharacters) return words;
    const double chars = 2.0 * double(CommonLength(a, b)) / double(a.size() + b.size());
    return std::min(words, weight * chars);
}

} // namespace

namespace {
// The text as FuzzyKey makes it, but for its letter case and its end.
QString Unfolded(QStringView text) {
    QString out;
    out.reserve(text.size());
    bool space = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == QChar(0xAD) || c == QChar(0x200B)) continue;
        if (c.isSpace()) {
            space = !out.isEmpty();
            continue;
        }
        if (space) {
            out += u' ';
            space = false;
        }
        if (c == u'&') {
            if (next == u'&') {
                out += u'&';
                ++i;
            } else if (!IsWordChar(next)) {
                out += u'&';
            }
            continue;
        }
        if (c == u'_' && IsWordChar(next)) continue;
        if (c == QChar(0x2026)) {
            out += u"...";
            continue;
        }
        out += Plain(c);
    }
    return out;
}

// The case of the letters after a word's first: "MB" and "Mb" are other units, while "Open
// File" and "Open file" are one text.
size_t InnerCase(QStringView text) {
    const QString unfolded = Unfolded(text);
    QString shape;
    for (qsizetype i = 1; i < unfolded.size(); ++i)
        if (unfolded[i].isLetter() && unfolded[i - 1].isLetter())
            shape += unfolded[i].isUpper() ? u'1' : u'0';
    return qHash(shape);
}
} // namespace

QString FuzzyKey(QStringView text) {
    QString out = Unfolded(text).toCaseFolded();
    while (!out.isEmpty() && IsTrailing(out.back()))
        out.chop(1);
    return out;
}

QStringList FuzzyWords(QStringView key) {
    QStringList words;
    const qsizetype n = key.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = key[i];
        qsizetype length = 0;
        if (c == u'%' && i + 1 < n && key[i + 1] == u'%') {
            i += 2;
            continue;
        }
        if (c == u'%' && (length = PercentPlaceholder(key, i)) > 0) {
            words.append(PlaceholderMark + key.sliced(i, length).toString());
            i += length;
            continue;
        }
        if (c == u'{' && (length = BracePlaceholder(key, i)) > 0) {
            words.append(PlaceholderMark + key.sliced(i, length).toString());
            i += length;
            continue;
        }
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < n &&
                   (key[j].isDigit() || (key[j] == u'.' && j + 1 < n && key[j + 1].isDigit())))
                ++j;
            words.append(NumberMark + key.sliced(i, j - i).toString());
            i = j;
            continue;
        }
        if (IsWordChar(c)) {
            qsizetype j = i;
            while (j < n &&
                   (IsWordChar(key[j]) || (key[j] == u'\'' && j + 1 < n && IsWordChar(key[j + 1]))))
                ++j;
            words.append(Stem(key.sliced(i, j - i).toString()));
            i = j;
            continue;
        }
        ++i;
    }
    return words;
}

namespace {
bool IsEndMark(QChar c) {
    return c == u'.' || c == u':' || c == u'!' || c == u'?' || c == u';' || c == QChar(0x2026) ||
           c == QChar(0x3002) || c == QChar(0xFF1A) || c == QChar(0xFF01) || c == QChar(0xFF1F);
}

// The punctuation a text ends with.
QStringView EndMarks(QStringView text) {
    qsizetype n = text.size();
    while (n > 0 && IsEndMark(text[n - 1]))
        --n;
    return text.sliced(n);
}

bool IsQuote(QChar c) {
    const QChar plain = Plain(c);
    return plain == u'\'' || plain == u'"';
}

// The quoted parts of oldId whose quotes newId changed, each as it stood and as it stands:
// "'%s'" and "“%s”" of "No file '%s'" and "No file “%s”".
QList<std::pair<QString, QString>> ChangedQuotes(QStringView oldId, QStringView newId) {
    QList<std::pair<QString, QString>> changed;
    if (oldId.size() != newId.size()) return changed;
    QList<qsizetype> quotes;
    for (qsizetype i = 0; i < oldId.size(); ++i) {
        if (oldId[i] == newId[i]) continue;
        if (!IsQuote(oldId[i]) || !IsQuote(newId[i])) return {};
        quotes.append(i);
    }
    for (qsizetype k = 0; k + 1 < quotes.size(); k += 2) {
        const qsizetype from = quotes[k], to = quotes[k + 1] + 1;
        changed.append(
            {oldId.sliced(from, to - from).toString(), newId.sliced(from, to - from).toString()});
    }
    return changed;
}
} // namespace

namespace {
// The letter of a text's one accelerator mark ("_Open"), or none.
QChar AcceleratorKey(QStringView text) {
    const qsizetype at = text.indexOf(u'_');
    if (at < 0 || at + 1 >= text.size() || text.indexOf(u'_', at + 1) >= 0 ||
        !text[at + 1].isLetterOrNumber())
        return {};
    return text[at + 1];
}

// The translation with an accelerator as the new id has one or none: a translation in a
// script of its own marks it after the text, "(_A)".
QString WithAccelerator(QStringView oldId, QStringView newId, QString text) {
    const QChar before = AcceleratorKey(oldId), after = AcceleratorKey(newId);
    if (!before.isNull() && after.isNull() && !newId.contains(u'_')) {
        static const QRegularExpression suffix(QStringLiteral("\\s*\\(_[^()\\s]\\)"));
        if (text.contains(suffix)) return text.remove(suffix);
        if (!AcceleratorKey(text).isNull()) text.remove(text.indexOf(u'_'), 1);
    } else if (before.isNull() && !oldId.contains(u'_') && !after.isNull() &&
               !text.contains(u'_') && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
                   return c.isLetter() && c.script() == QChar::Script_Latin;
               })) {
        const qsizetype end = text.size() - EndMarks(text).size();
        text.insert(end, QStringLiteral("(_") + after.toUpper() + u')');
    }
    return text;
}
} // namespace

QString AdaptedTranslation(QStringView oldId, QStringView newId, const QString& translation,
                           bool keepCase) {
    QString text = translation;
    if (text.isEmpty() || oldId.endsWith(u'\n') || newId.endsWith(u'\n')) return text;
    text = WithAccelerator(oldId, newId, text);
    for (const auto& [before, after] : ChangedQuotes(oldId, newId))
        text.replace(before, after);
    const bool oldDots = oldId.contains(u"..."), newDots = newId.contains(u"...");
    const bool oldEllipsis = oldId.contains(QChar(0x2026)),
               newEllipsis = newId.contains(QChar(0x2026));
    if (oldDots && !oldEllipsis && newEllipsis && !newDots)
        text.replace(QStringLiteral("..."), QString(QChar(0x2026)));
    else if (oldEllipsis && !oldDots && newDots && !newEllipsis)
        text.replace(QChar(0x2026), QStringLiteral("..."));
    const QStringView oldEnd = EndMarks(oldId), newEnd = EndMarks(newId);
    if (oldEnd != newEnd && !(oldEnd.contains(u'.') && newEnd.contains(QChar(0x2026)))) {
        const QStringView end = EndMarks(text);
        if (!oldEnd.isEmpty() && !end.isEmpty())
            text = text.chopped(end.size()).trimmed() + newEnd.toString();
        else if (oldEnd.isEmpty() && end.isEmpty())
            text += newEnd.toString();
    }
    if (!keepCase && !oldId.isEmpty() && !newId.isEmpty() && oldId[0] != newId[0] &&
        oldId[0].toLower() == newId[0].toLower() && text[0].isLetter()) {
        if (newId[0].isLower())
            text[0] = text[0].toLower();
        else if (newId[0].isUpper())
            text[0] = text[0].toUpper();
    }
    return text;
}

namespace {
// What a code-like token is made of: an option ("--dry-run"), a path, a variable ("$sha1").
bool IsTokenChar(QChar c) {
    return IsWordChar(c) || c == u'_' || c == u'-' || c == u'$' || c == u'@' || c == u'/';
}

// What a translation keeps as the id writes it: an option, a placeholder, a path, a number,
// a name in capitals; not a word of the language.
bool IsCode(QStringView token) {
    bool letters = false;
    for (qsizetype i = 0; i < token.size(); ++i) {
        const QChar c = token[i];
        if (c.isDigit() || QStringView(u"-_$/%{@.").contains(c)) return true;
        if (c.isUpper() && i > 0) return true;
        letters = letters || c.isLetter();
    }
    return !letters;
}

struct TToken {
    qsizetype From, To;
    QString Key; // as compared: what a translation does not depend on taken out
};

// The tokens of an id: placeholders, runs of token characters, and each other character but
// white space on its own.
std::vector<TToken> Tokens(QStringView text) {
    std::vector<TToken> tokens;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        qsizetype length = 0;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'%')
            length = PercentPlaceholder(text, i);
        else if (c == u'{')
            length = BracePlaceholder(text, i);
        if (length == 0 && IsTokenChar(c)) {
            qsizetype j = i;
            while (j < n && (IsTokenChar(text[j]) ||
                             (text[j] == u'.' && j + 1 < n && IsTokenChar(text[j + 1]))))
                ++j;
            length = j - i;
        }
        if (length == 0) length = 1;
        tokens.push_back({i, i + length, Unfolded(text.sliced(i, length)).toCaseFolded()});
        i += length;
    }
    return tokens;
}

// Where part stands in text with no token character of a spaced script joined to it, when it
// stands there once; -1 otherwise.
qsizetype OnlyPlace(const QString& text, const QString& part) {
    // Scripts written without spaces join a kept word to their own letters.
    const auto joins = [](QChar c) { return IsTokenChar(c) && c.unicode() < 0x2E80; };
    qsizetype found = -1;
    for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + 1)) {
        const qsizetype end = at + part.size();
        if (IsTokenChar(part.front()) && at > 0 && joins(text[at - 1])) continue;
        if (IsTokenChar(part.back()) && end < text.size() && joins(text[end])) continue;
        if (found >= 0) return -1;
        found = at;
    }
    return found;
}
} // namespace

std::optional<QString> SubstitutedTranslation(QStringView oldId, QStringView newId,
                                              const QString& translation) {
    constexpr size_t MostTokens = 300;
    const std::vector<TToken> a = Tokens(oldId), b = Tokens(newId);
    if (a.size() > MostTokens || b.size() > MostTokens || translation.isEmpty())
        return std::nullopt;
    // The longest common sequence of tokens, from the end, so that the changes come out from
    // the start.
    const size_t n = a.size(), m = b.size();
    std::vector<std::uint16_t> lcs((n + 1) * (m + 1), 0);
    const auto at = [&](size_t i, size_t j) -> std::uint16_t& { return lcs[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            at(i, j) = a[i].Key == b[j].Key ? std::uint16_t(at(i + 1, j + 1) + 1)
                                            : std::max(at(i + 1, j), at(i, j + 1));
    struct TChange {
        qsizetype From, To;
        QString By;
    };
    std::vector<TChange> changes;
    const auto change = [&](size_t i0, size_t i1, size_t j0, size_t j1) {
        const auto forgiven = [](const std::vector<TToken>& t, size_t from, size_t to) {
            for (size_t k = from; k < to; ++k)
                if (!FuzzyKey(t[k].Key).isEmpty()) return false;
            return true;
        };
        // What the key forgives (an end mark) the translation keeps as its own.
        if (forgiven(a, i0, i1) && forgiven(b, j0, j1)) return true;
        const auto wordless = [](const std::vector<TToken>& t, size_t from, size_t to) {
            for (size_t k = from; k < to; ++k)
                if (std::any_of(t[k].Key.cbegin(), t[k].Key.cend(),
                                [](QChar c) { return c.isLetter(); }) &&
                    !t[k].Key.startsWith(u'%') && !t[k].Key.startsWith(u'{'))
                    return false;
            return true;
        };
        // A placeholder with its punctuation added at an end goes at that end of the
        // translation too: "failed: %s" from "failed".
        if (i0 == i1 && j1 == m && j0 > 0 && wordless(b, j0, j1)) {
            qsizetype end = translation.size();
            while (end > 0 && translation[end - 1].isSpace())
                --end;
            changes.push_back(
                {end, end, newId.sliced(b[j0 - 1].To, b[j1 - 1].To - b[j0 - 1].To).toString()});
            return true;
        }
        if (i0 == i1 && j0 == 0 && j1 < m && wordless(b, j0, j1)) {
            qsizetype start = 0;
            while (start < translation.size() && translation[start].isSpace())
                ++start;
            changes.push_back(
                {start, start, newId.sliced(b[0].From, b[j1].From - b[0].From).toString()});
            return true;
        }
        if (i0 == i1 || j0 == j1) return false;
        // A word the translator would translate is not put into a translation as it is, but
        // where it replaces one the translation kept, in a command of the same shape ("rm
        // --cached" as "restore --staged", not "reset --hard" as "configure '%s'").
        const auto shape = [](QStringView id, const std::vector<TToken>& t, size_t from,
                              size_t to) {
            QString kinds;
            for (size_t k = from; k < to; ++k) {
                const QStringView token = id.sliced(t[k].From, t[k].To - t[k].From);
                if (std::none_of(token.begin(), token.end(), [](QChar c) { return c.isLetter(); }))
                    continue;
                if (token.front() == u'%' || token.front() == u'{')
                    kinds += u'p';
                else if (token.front() == u'-')
                    kinds += u'o';
                else
                    kinds += IsCode(token) ? u'c' : u'w';
            }
            return kinds;
        };
        const QString oldShape = shape(oldId, a, i0, i1), newShape = shape(newId, b, j0, j1);
        if (newShape.contains(u'w') &&
            (newShape != oldShape || newShape.count(u'w') == newShape.size()))
            return false;
        const QString before = oldId.sliced(a[i0].From, a[i1 - 1].To - a[i0].From).toString();
        const qsizetype place = OnlyPlace(translation, before);
        if (place < 0) return false;
        changes.push_back({place, place + before.size(),
                           newId.sliced(b[j0].From, b[j1 - 1].To - b[j0].From).toString()});
        return true;
    };
    size_t i = 0, j = 0, i0 = 0, j0 = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i].Key == b[j].Key) {
            if ((i0 < i || j0 < j) && !change(i0, i, j0, j)) return std::nullopt;
            i0 = ++i;
            j0 = ++j;
        } else if (j < m && (i == n || at(i, j + 1) >= at(i + 1, j))) {
            ++j;
        } else {
            ++i;
        }
    }
    if ((i0 < n || j0 < m) && !change(i0, n, j0, m)) return std::nullopt;
    std::sort(changes.begin(), changes.end(),
              [](const TChange& x, const TChange& y) { return x.From > y.From; });
    QString text = translation;
    qsizetype limit = text.size();
    for (const TChange& c : changes) {
        if (c.To > limit) return std::nullopt; // two changes at one place
        text.replace(c.From, c.To - c.From, c.By);
        limit = c.From;
    }
    return text;
}

double FuzzySimilarity(QStringView a, QStringView b) {
    const QString ka = FuzzyKey(a), kb = FuzzyKey(b);
    return KeySimilarity(ka, kb, ShapeOf(FuzzyWords(ka)), ShapeOf(FuzzyWords(kb)));
}

namespace {
// A word held by more old messages than this is too common to find candidates by; the pairs
// of words it stands in find them instead.
constexpr qsizetype CommonWord = 1000;
// Below the threshold, a word held by more than this finds no candidates.
constexpr qsizetype RareWord = 100;
// At most so many candidates are scored in full for one new id, those that may come closest
// first.
constexpr qsizetype Scored = 200;
// The score of the same text with other letter case inside a word.
constexpr double OtherInnerCase = 0.7;
// How much a share of letters of another case takes off the score.
constexpr double OtherCasePenalty = 4;

// The score of an old id whose translation takes the new id's changes: above any that does
// not at the same closeness, and above the threshold from the floor on.
double Substituted(double score) {
    return std::max(score, 0.8 + 0.2 * score);
}

// The single words once each, then the pairs of neighbours, marked apart from single words.
QStringList Terms(const QStringList& words) {
    QStringList terms;
    QSet<QString> seen;
    for (const QString& w : words)
        if (!seen.contains(w)) {
            seen.insert(w);
            terms.append(w);
        }
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const QString pair = words[i] + u'\n' + words[i + 1];
        if (!seen.contains(pair)) {
            seen.insert(pair);
            terms.append(pair);
        }
    }
    return terms;
}

std::vector<std::pair<size_t, qint32>> Bag(const QStringList& words) {
    std::vector<size_t> hashes;
    hashes.reserve(size_t(words.size()));
    for (const QString& w : words)
        hashes.push_back(qHash(w));
    std::sort(hashes.begin(), hashes.end());
    std::vector<std::pair<size_t, qint32>> bag;
    for (const size_t h : hashes)
        if (!bag.empty() && bag.back().first == h)
            ++bag.back().second;
        else
            bag.emplace_back(h, 1);
    return bag;
}

// The words two bags share, counted as often as both hold them: no common sequence of words
// is longer.
qint32 Shared(const std::vector<std::pair<size_t, qint32>>& a,
              const std::vector<std::pair<size_t, qint32>>& b) {
    qint32 shared = 0;
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i].first < b[j].first) {
            ++i;
        } else if (b[j].first < a[i].first) {
            ++j;
        } else {
            shared += std::min(a[i].second, b[j].second);
            ++i;
            ++j;
        }
    }
    return shared;
}
} // namespace

namespace {
// Calls work(i) for i from 0 to n, on up to most threads (0: one a core) when n is large.
template <typename Work> void InParallel(size_t n, int most, Work&& work) {
    constexpr size_t Chunk = 64;
    const size_t threads =
        std::min<size_t>(size_t(most > 0 ? most : std::max(1, QThread::idealThreadCount())),
                         (n + 4 * Chunk - 1) / (4 * Chunk));
    if (threads <= 1) {
        for (size_t i = 0; i < n; ++i)
            work(i);
        return;
    }
    std::atomic<size_t> next{0};
    const auto run = [&] {
        for (size_t from; (from = next.fetch_add(Chunk)) < n;)
            for (size_t i = from; i < std::min(n, from + Chunk); ++i)
                work(i);
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(run);
    run();
    for (std::thread& thread : pool)
        thread.join();
}
} // namespace

void TFuzzyIndex::Insert(TItem&& item, const QStringList& terms) {
    const qint32 at = qint32(FItems.size());
    FTranslations = FTranslations || !item.Translation.isEmpty();
    for (const QString& term : terms)
        FByWord[term].push_back(at);
    FByKey[item.Key].push_back(at);
    FItems.push_back(std::move(item));
}

void TFuzzyIndex::Add(const QString& id, const std::optional<QString>& context, qint32 payload,
                      double bias, const QString& translation) {
    QString key = FuzzyKey(id);
    const QStringList words = FuzzyWords(key);
    Insert({std::move(key), context, payload, qint32(words.size()), bias, Bag(words), InnerCase(id),
            ShapeOf(words), id, translation},
           Terms(words));
}

void TFuzzyIndex::AddAll(const std::vector<TOldId>& ids, int threads) {
    std::vector<std::pair<TItem, QStringList>> prepared(ids.size());
    InParallel(ids.size(), threads, [&](size_t i) {
        QString key = FuzzyKey(ids[i].Id);
        const QStringList words = FuzzyWords(key);
        prepared[i] = {{std::move(key), ids[i].Context, ids[i].Payload, qint32(words.size()),
                        ids[i].Bias, Bag(words), InnerCase(ids[i].Id), ShapeOf(words), ids[i].Id,
                        ids[i].Translation},
                       Terms(words)};
    });
    FItems.reserve(FItems.size() + ids.size());
    for (auto& [item, terms] : prepared)
        Insert(std::move(item), terms);
}

std::vector<TFuzzyIndex::TMatch>
TFuzzyIndex::BestOfAll(const std::vector<std::pair<QString, std::optional<QString>>>& ids,
                       int threads) const {
    std::vector<TMatch> matches(ids.size());
    InParallel(ids.size(), threads,
               [&](size_t i) { matches[i] = Best(ids[i].first, ids[i].second); });
    return matches;
}

TFuzzyIndex::TMatch TFuzzyIndex::Best(const QString& id,
                                      const std::optional<QString>& context) const {
    TMatch best;
    const QString key = FuzzyKey(id);
    const auto contextBonus = [&](const TItem& item) {
        return item.Context == context ? 0.01 : 0.0;
    };
    if (const auto same = FByKey.constFind(key); same != FByKey.cend()) {
        const size_t innerCase = InnerCase(id);
        double top = -1;
        for (qint32 i : *same) {
            const TItem& item = FItems[size_t(i)];
            double score = 1;
            if (item.InnerCase != innerCase) {
                // One letter of another case weighs in a unit ("MB", "Mb"), hardly in a sentence.
                const QString a = Unfolded(id), b = Unfolded(item.Id);
                const double same = 2.0 * double(CommonLength(a, b)) / double(a.size() + b.size());
                score = std::max(OtherInnerCase, 1 - OtherCasePenalty * (1 - same));
            }
            if (const double s = score + item.Bias + contextBonus(item); s > top) {
                top = s;
                best = {item.Payload, score};
            }
        }
        if (best.Score >= FuzzyThreshold) return best;
        best = {};
    }
    const QStringList words = FuzzyWords(key);
    if (words.isEmpty()) return best;
    const TBag bag = Bag(words);
    const TShape shape = ShapeOf(words);
    QSet<qint32> found;
    bool common = false;
    std::vector<const std::vector<qint32>*> singles, pairs;
    static const std::vector<qint32> none;
    for (const QString& term : Terms(words)) {
        const auto it = FByWord.constFind(term);
        if (term.contains(u'\n')) {
            if (it != FByWord.cend()) pairs.push_back(&*it);
        } else {
            singles.push_back(it == FByWord.cend() ? &none : &*it);
        }
    }
    // An old id close enough shares so many of these words that it holds one of the rarest
    // few: only those need be looked up (a word no old id holds is the rarest of all).
    const qsizetype unique = qsizetype(singles.size());
    const double floor = FTranslations ? SubstitutionFloor : FuzzyThreshold;
    const auto rarest = [&](double from) {
        const qsizetype least = qsizetype(std::ceil(from * double(unique) / (2 - from) - 1e-9));
        return std::clamp<qsizetype>(unique - least + 1, 1, unique);
    };
    const qsizetype prefix = rarest(floor), usual = rarest(FuzzyThreshold);
    std::partial_sort(singles.begin(), singles.begin() + prefix, singles.end(),
                      [](const auto* a, const auto* b) { return a->size() < b->size(); });
    for (qsizetype k = 0; k < prefix; ++k) {
        // Below the threshold only the old ids of rarer words are looked for: a translation
        // that takes a change is of an id with a word of its own.
        if (k >= usual && qsizetype(singles[size_t(k)]->size()) > RareWord) continue;
        if (qsizetype(singles[size_t(k)]->size()) > CommonWord) {
            common = true;
            continue;
        }
        for (qint32 i : *singles[size_t(k)])
            found.insert(i);
    }
    // Ids that share only common words with this one are found by the pairs they share.
    if (common)
        for (const std::vector<qint32>* list : pairs)
            if (qsizetype(list->size()) <= CommonWord)
                for (qint32 i : *list)
                    found.insert(i);
    struct TCandidate {
        qint32 Item;
        double Bound; // what the word ratio can be at most
        qint32 LengthGap;
    };
    std::vector<TCandidate> candidates;
    candidates.reserve(size_t(found.size()));
    const qint32 length = qint32(words.size());
    for (const qint32 i : found) {
        const TItem& item = FItems[size_t(i)];
        const double bound = 2.0 * Shared(bag, item.Bag) / double(length + item.Words);
        if (bound + 1e-9 >= (item.Translation.isEmpty() ? FuzzyThreshold : floor))
            candidates.push_back({i, bound, std::abs(length - item.Words)});
    }
    std::sort(candidates.begin(), candidates.end(), [](const TCandidate& a, const TCandidate& b) {
        if (a.Bound != b.Bound) return a.Bound > b.Bound;
        if (a.LengthGap != b.LengthGap) return a.LengthGap < b.LengthGap;
        return a.Item < b.Item;
    });
    if (qsizetype(candidates.size()) > Scored) candidates.resize(size_t(Scored));
    double top = -1;
    for (const TCandidate& candidate : candidates) {
        // Those after this one cannot come closer than the best found.
        const double most = FTranslations ? Substituted(candidate.Bound) : candidate.Bound;
        if (best && most + 0.02 < best.Score) break;
        const TItem& item = FItems[size_t(candidate.Item)];
        if (item.Key == key) continue; // weighed above, with its letter case
        // Below the threshold an old id counts only where its translation takes the change:
        // that is looked at first, the cheaper check.
        const bool substituted = !item.Translation.isEmpty() &&
                                 (!best || Substituted(candidate.Bound) + 0.02 >= best.Score) &&
                                 SubstitutedTranslation(item.Id, id, item.Translation);
        if (!substituted && candidate.Bound + 1e-9 < FuzzyThreshold) continue;
        double score =
            KeySimilarity(key, item.Key, shape, item.Shape, std::max(floor, best.Score - 0.02));
        if (substituted) score = Substituted(score);
        if (score < FuzzyThreshold) continue;
        if (const double ranked = score + item.Bias + contextBonus(item); ranked > top) {
            top = ranked;
            best = {item.Payload, score};
        }
    }
    return best;
}
