/*
 * Turns string expressions of units and form files into plain text, and plain text back into such
 * expressions. Reading goes piece by piece: a piece that reads well adds to one TLiteralExpr and
 * moves the offset on, and the first that does not ends the expression before it. With byteCodes
 * set, codes from 128 to 255 stand in the value as lone low surrogates until ByteCodesText
 * resolves them. Writing goes character by character through a small state machine that places
 * quotes and plus signs by what it wrote last.
 */
#include "translator/PascalLiteral.h"

#include "translator/xgettexttools.h"

#include <QStringList>

namespace {

bool IsDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool IsHex(QChar c) {
    const char16_t u = c.unicode();
    return IsDigit(c) || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

bool IsSpace(QChar c) {
    return c == u' ' || c == u'\t';
}

// Line breaks count here, unlike in IsSpace, so only the search around a "+" may cross lines.
bool IsLineSpace(QChar c) {
    return c.unicode() <= 32;
}

// Reads Delphi's multi-line string whose opening quotes start at i, as the scanner reads it:
// the lines up to the closing quotes, their indentation taken from each. False when none
// starts there or it is not closed.
bool ReadMultiLinePiece(QStringView text, qsizetype& i, TLiteralExpr& expr) {
    const qsizetype n = text.size();
    qsizetype quotes = 0;
    while (i + quotes < n && text[i + quotes] == u'\'')
        ++quotes;
    // An even run is an ordinary literal: '''' is one apostrophe. A quote just before i means that
    // i stands inside a longer run.
    if (quotes < 3 || quotes % 2 == 0 || (i > 0 && text[i - 1] == u'\'')) return false;
    qsizetype p = i + quotes;
    while (p < n && IsSpace(text[p]))
        ++p;
    // Text after the quotes on the same line, as in '''a''', leaves the piece to the ordinary
    // reading.
    if (p < n && text[p] != u'\n' && text[p] != u'\r') return false;
    QStringList lines;
    for (;;) {
        if (p >= n) return false;
        p += text[p] == u'\r' && p + 1 < n && text[p + 1] == u'\n' ? 2 : 1;
        qsizetype end = p;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = text.mid(p, end - p);
        qsizetype q = 0;
        while (q < line.size() && IsSpace(line[q]))
            ++q;
        qsizetype k = 0;
        while (q + k < line.size() && line[q + k] == u'\'')
            ++k;
        // Only a run of exactly the opening length closes, so a line that starts with a shorter or
        // longer run is content.
        if (k == quotes) {
            const QStringView indent = line.left(q);
            // Each line loses only the characters that match the closing line's indentation: with
            // four spaces there, a line indented by six keeps two. Feeds go between lines, so the
            // break before the closing quotes is not part of the value.
            for (qsizetype l = 0; l < lines.size(); ++l) {
                qsizetype cut = 0;
                while (cut < indent.size() && cut < lines[l].size() && lines[l][cut] == indent[cut])
                    ++cut;
                if (l > 0) expr.Value += u'\n';
                expr.Value += QStringView(lines[l]).mid(cut);
            }
            i = p + q + quotes;
            return true;
        }
        lines.append(line.toString());
        p = end;
    }
}

// Reads one piece at i into expr; false when none starts there.
bool ReadPiece(QStringView text, qsizetype& i, bool source, bool afterPlus, bool byteCodes,
               TLiteralExpr& expr) {
    const qsizetype n = text.size();
    if (i >= n) return false;
    // A failed try leaves i and expr untouched, so the ordinary reading can start again from the
    // same quote.
    if (source && text[i] == u'\'' && ReadMultiLinePiece(text, i, expr)) return true;
    if (text[i] == u'\'') {
        qsizetype p = i + 1;
        QString run;
        for (;;) {
            if (p >= n || text[p] == u'\n' || text[p] == u'\r') return false;
            if (text[p] == u'\'') {
                if (p + 1 < n && text[p + 1] == u'\'') {
                    run += u'\'';
                    p += 2;
                    continue;
                }
                ++p;
                break;
            }
            run += text[p++];
        }
        expr.Value += run;
        i = p;
        return true;
    }
    if (text[i] == u'#') {
        const bool hex = i + 1 < n && text[i + 1] == u'$';
        qsizetype p = i + (hex ? 2 : 1);
        const qsizetype start = p;
        quint64 v = 0;
        // Ten digits at most keep v well within 64 bits.
        while (p < n && (hex ? IsHex(text[p]) : IsDigit(text[p])) && p - start < 10) {
            const char16_t u = text[p].unicode();
            // Setting bit 0x20 folds a hex letter to lower case: #$1F gives 1 * 16 + 15 = 31.
            v = v * (hex ? 16 : 10) + quint64(u <= '9' ? u - '0' : (u | 0x20) - 'a' + 10);
            ++p;
        }
        if (p == start || (p < n && IsIdentChar(text[p]))) return false;
        // Only the low 16 bits count, so #65601 reads as 65.
        const char16_t code = char16_t(v & 0xFFFF);
        // The feed is only looked at here; it is read as the next piece, so Value gets both
        // characters.
        if (code == 13 && p + 2 < n && text[p] == u'#' && text[p + 1] == u'1' &&
            text[p + 2] == u'0')
            expr.CrLf = true;
        expr.Value += byteCodes && code >= 128 && code <= 255 ? ByteCodeChar(code) : QChar(code);
        i = p;
        return true;
    }
    // A name counts only after a "+", so no expression starts with one, and it is compared whole
    // and without regard to case.
    if (source && afterPlus && IsIdentChar(text[i]) && (i == 0 || !IsIdentChar(text[i - 1]))) {
        qsizetype p = i;
        while (p < n && IsIdentChar(text[p]))
            ++p;
        const QString name = UpperAscii(text.mid(i, p - i));
        if (name == u"SLINEBREAK" || name == u"LINEENDING" || name == u"CRLF" || name == u"EOL") {
            expr.Value += u'\n';
            i = p;
            return true;
        }
    }
    return false;
}

} // namespace

TLiteralExpr ReadLiteralExpr(QStringView text, qsizetype i, bool source, bool byteCodes) {
    TLiteralExpr expr;
    qsizetype p = i;
    if (!ReadPiece(text, p, source, false, byteCodes, expr)) return expr;
    expr.Ok = true;
    expr.FirstEnd = p;
    expr.End = p;
    const qsizetype n = text.size();
    for (;;) {
        qsizetype q = p;
        while (q < n && IsSpace(text[q]))
            ++q;
        // Pieces side by side on one line: 'a'#10'b'.
        if (q < n && (text[q] == u'\'' || text[q] == u'#')) {
            // Reading into a copy keeps Value and End at the last whole piece when this one fails;
            // the expression up to there stays Ok.
            TLiteralExpr more = expr;
            qsizetype r = q;
            if (ReadPiece(text, r, source, false, byteCodes, more)) {
                expr = more;
                p = expr.End = r;
                continue;
            }
            break;
        }
        while (q < n && IsLineSpace(text[q]))
            ++q;
        if (q >= n || text[q] != u'+') break;
        ++q;
        while (q < n && IsLineSpace(text[q]))
            ++q;
        // The "+" belongs to the expression only if a readable piece follows: 'a' + Foo ends right
        // after 'a'.
        TLiteralExpr more = expr;
        if (!ReadPiece(text, q, source, true, byteCodes, more)) break;
        expr = more;
        p = expr.End = q;
    }
    return expr;
}

QChar ByteCodeChar(uint byte) {
    return QChar(char16_t(0xDC00 + byte));
}

QString ByteCodesText(QStringView value) {
    // A low surrogate after a high one is half of a real character, not a byte: U+1F480 ends in
    // DC80 and must stay whole.
    const auto isByte = [&](qsizetype i) {
        const char16_t u = value[i].unicode();
        return u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !value[i - 1].isHighSurrogate());
    };
    bool any = false;
    for (qsizetype i = 0; i < value.size() && !any; ++i)
        any = isByte(i);
    if (!any) return value.toString();
    // Both readings are built side by side, since only the whole value decides: #195#182 decodes
    // to "ö", while #246 alone is not UTF-8 and becomes "ö" by its code.
    QByteArray bytes;
    QString latin1;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (isByte(i)) {
            bytes += char(value[i].unicode() - 0xDC00);
            latin1 += QChar(value[i].unicode() - 0xDC00);
            continue;
        }
        // A pair is converted in one go, as half of it has no UTF-8 form.
        const qsizetype width =
            value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate() ? 2
                                                                                                : 1;
        bytes += value.mid(i, width).toUtf8();
        latin1 += value.mid(i, width);
        i += width - 1;
    }
    QString decoded;
    return Utf8Decodes(bytes, decoded) ? decoded : latin1;
}

QString FoldLineBreaks(QString text) {
    // The pairs go first; otherwise each CR LF would become two line feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

namespace {

// Builds a literal from quoted runs, codes and names, opening a run only for a character
// that needs one, so that no run is empty.
class TLiteralBuilder {
public:
    // Runs and codes may touch, as in 'a'#9'b'; only a name before the run needs a "+".
    void Char(QStringView ch) {
        if (FState != stRun) {
            if (FState == stName) FOut += u'+';
            FOut += u'\'';
            FState = stRun;
        }
        for (QChar c : ch)
            FOut += c == u'\'' ? QStringLiteral("''") : QString(c);
    }
    void Code(uint code) {
        if (FState == stRun) FOut += u'\'';
        if (FState == stName) FOut += u'+';
        FOut += u'#' + QString::number(code);
        FState = stCode;
    }
    void Name(QStringView name) {
        if (FState == stRun) FOut += u'\'';
        if (FState != stNone) FOut += u'+';
        FOut += name;
        FState = stName;
    }
    // Closes an open run without changing the state, so it must be called once, as the last step.
    // An empty text gives ''.
    QString Take() {
        if (FState == stNone) return QStringLiteral("''");
        if (FState == stRun) FOut += u'\'';
        return FOut;
    }

private:
    // What FOut ends with at the moment; it decides which quote or "+" the next part needs.
    enum { stNone, stRun, stCode, stName } FState = stNone;
    QString FOut;
};

} // namespace

QString PasCopyLiteral(QStringView text, const TCodePage* codePage) {
    // The whole text is tested first, so single characters are tested only when something in it
    // does not fit.
    const bool checkFit = codePage && !codePage->Fits(text);
    TLiteralBuilder b;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair is tested as one character; if it does not fit, both halves become
        // codes: U+1F480 gives #55357#56448.
        const qsizetype width =
            c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView ch = text.mid(i, width);
        i += width - 1;
        // This must come before the control character test, which would write the feed as #10.
        // "a", feed, "b" gives 'a'+sLineBreak+'b'.
        if (c == u'\n')
            b.Name(u"sLineBreak");
        else if (c.unicode() < 32 || (checkFit && !codePage->Fits(ch)))
            for (QChar unit : ch)
                b.Code(unit.unicode());
        else
            b.Char(ch);
    }
    return b.Take();
}

QString FormLiteral(QStringView text, TFormCharStyle style, bool crLf) {
    TLiteralBuilder b;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // Without crLf a feed falls through to the next branch and becomes #10.
        if (u == u'\n' && crLf) {
            b.Code(13);
            b.Code(10);
        } else if (u < 32 || u == 127) {
            b.Code(u);
        } else if (u < 128) {
            b.Char(text.mid(i, 1));
        } else if (style == fcUtf16Codes) {
            // One code per UTF-16 unit, so the halves of a pair simply follow each other as two
            // codes; "ö" gives #246.
            b.Code(u);
        } else {
            const qsizetype width =
                c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
            b.Char(text.mid(i, width));
            i += width - 1;
        }
    }
    return b.Take();
}
