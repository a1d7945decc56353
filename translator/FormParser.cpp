#include "translator/FormParser.h"

#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "translator/BinaryForm.h"
#include "translator/PascalLiteral.h"
#include "translator/xgettexttools.h"

#include <QRegularExpression>

namespace {

// As deep as a binary form may nest its values, so that every form it accepts scans as text.
constexpr int MaxListDepth = 200;

struct TFrame {
    enum TKind { fkObject, fkCollection, fkItem } Kind;
    QString Name;  // object: its name (its class when it has none); collection: the property
    int Items = 0; // collection: the items read so far
};

class TFormTextParser {
public:
    explicit TFormTextParser(QStringView text) : FText(text) {}

    TFormText Parse() {
        // Names are identifiers, whose letters may be any letters (as a binary form's are).
        static const QRegularExpression objectLine(
            QStringLiteral(
                "^(object|inherited|inline)\\s+(?:([\\p{L}_][\\p{L}\\p{Nd}_]*)\\s*:\\s*)?"
                "([\\p{L}_][\\p{L}\\p{Nd}_.]*)\\s*(\\[\\s*-?\\d+\\s*\\])?$"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression propertyLine(
            QStringLiteral("^([\\p{L}_][\\p{L}\\p{Nd}_.]*)\\s*=(.*)$"));
        static const QRegularExpression itemLine(
            QStringLiteral("^item(\\s*\\[\\s*-?\\d+\\s*\\])?$"),
            QRegularExpression::CaseInsensitiveOption);
        bool done = false;
        while (NextLine()) {
            const QString line = TrimText(FText.mid(FLineStart, FLineEnd - FLineStart));
            if (line.isEmpty()) continue;
            if (done) Fail(Translate("text after the end of the form"));
            const QString lower = line.toLower();
            const bool inObject = !FStack.isEmpty() && FStack.last().Kind != TFrame::fkCollection;
            if (const auto m = objectLine.match(line);
                m.hasMatch() && (inObject || FRoot.isEmpty())) {
                const QString name = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
                if (FRoot.isEmpty()) FRoot = m.captured(3);
                FStack.append({TFrame::fkObject, name});
                FObjects.append(name);
            } else if (lower == u"end" || lower == u"end>") {
                if (FStack.isEmpty()) Fail(Translate("an \"end\" without an object"));
                const TFrame::TKind kind = FStack.last().Kind;
                if (kind == TFrame::fkCollection) Fail(Translate("an \"end\" without an item"));
                FStack.removeLast();
                if (kind == TFrame::fkObject) FObjects.removeLast();
                if (lower == u"end>") {
                    if (kind != TFrame::fkItem) Fail(Translate("a \">\" outside a collection"));
                    FStack.removeLast();
                }
                done = FStack.isEmpty();
            } else if (!FStack.isEmpty() && FStack.last().Kind == TFrame::fkCollection) {
                if (itemLine.match(line).hasMatch()) {
                    const int index = FStack.last().Items++;
                    FStack.append({TFrame::fkItem,
                                   FStack.last().Name + u'[' + QString::number(index) + u']'});
                } else if (line == u">") {
                    FStack.removeLast();
                } else {
                    Fail(Translate("a collection holds something other than items"));
                }
            } else if (const auto p = propertyLine.match(line); p.hasMatch() && inObject) {
                Property(p.captured(1), FText.indexOf(u'=', FLineStart) + 1);
            } else {
                Fail(Translate("neither an object, a property nor a value"));
            }
        }
        if (!FStack.isEmpty()) Fail(Translate("an object is not closed by \"end\""));
        return FResult;
    }

private:
    [[noreturn]] void Fail(const QString& reason) const {
        throw EReadError(Format(Translate("line %d: %s"), FLineNo, reason));
    }

    // Moves to the line that starts at FNext; false at the end of the text.
    bool NextLine() {
        if (FNext >= FText.size()) return false;
        FLineStart = FNext;
        qsizetype e = FNext;
        while (e < FText.size() && FText[e] != u'\n' && FText[e] != u'\r')
            ++e;
        FLineEnd = e;
        if (e < FText.size())
            e += FText[e] == u'\r' && e + 1 < FText.size() && FText[e + 1] == u'\n' ? 2 : 1;
        FNext = e;
        ++FLineNo;
        return true;
    }

    // Moves the line cursor to the line that holds offset (at or after the current line).
    void MoveTo(qsizetype offset) {
        while (offset >= FNext && FNext < FText.size())
            NextLine();
    }

    // The rest of the current line from offset holds nothing but blanks.
    void ExpectLineEnd(qsizetype offset) {
        MoveTo(offset);
        if (!TrimText(FText.mid(offset, FLineEnd - offset)).isEmpty())
            Fail(Translate("more text after a value"));
    }

    QString PlacePrefix() const {
        QString place = FRoot;
        if (FObjects.size() > 1) place += u'.' + FObjects.last();
        // The items and collections since the innermost object, outermost first.
        qsizetype first = FStack.size();
        while (first > 0 && FStack[first - 1].Kind != TFrame::fkObject)
            --first;
        for (qsizetype i = first; i < FStack.size(); ++i)
            if (FStack[i].Kind == TFrame::fkItem) place += u'.' + FStack[i].Name;
        return place;
    }

    qsizetype SkipBlanks(qsizetype p) const {
        while (p < FText.size() && FText[p].unicode() <= 32)
            ++p;
        return p;
    }

    void AddString(const QString& place, qsizetype start) {
        const int line = LineOf(start);
        const TLiteralExpr expr = ReadLiteralExpr(FText, start, false);
        if (!expr.Ok) {
            MoveTo(start);
            Fail(Translate("a string that is not closed on its line"));
        }
        FResult.Strings.append({expr.Value, place, line, start, expr.End, expr.CrLf});
        FLastEnd = expr.End;
    }

    int LineOf(qsizetype offset) {
        MoveTo(offset);
        return FLineNo;
    }

    void Property(const QString& name, qsizetype valueStart) {
        const QString place = PlacePrefix() + u'.' + name;
        qsizetype p = valueStart;
        while (p < FLineEnd && FText[p].unicode() <= 32)
            ++p;
        if (p == FLineEnd) {
            // A long text written by the IDE starts on the next line.
            p = SkipBlanks(p);
            if (p >= FText.size() || (FText[p] != u'\'' && FText[p] != u'#')) {
                MoveTo(p);
                Fail(Translate("a property without a value"));
            }
        }
        const QChar c = FText[p];
        if (c == u'\'' || c == u'#') {
            AddString(place, p);
            ExpectLineEnd(FLastEnd);
        } else if (c == u'(') {
            ExpectLineEnd(List(place, p + 1, 1));
        } else if (c == u'{') {
            ExpectLineEnd(AfterClosing(p));
        } else if (c == u'<') {
            const QString rest = TrimText(FText.mid(p + 1, FLineEnd - p - 1));
            if (rest == u">") return;
            if (!rest.isEmpty()) Fail(Translate("more text after a value"));
            FStack.append({TFrame::fkCollection, name});
        }
        // Any other value (a number, a name, a set) holds no text.
    }

    // The offset after the "}" or "]" that closes the binary data or the set starting at p.
    qsizetype AfterClosing(qsizetype p) {
        const bool binary = FText[p] == u'{';
        const qsizetype close = FText.indexOf(binary ? u'}' : u']', p);
        if (close < 0) {
            MoveTo(p);
            Fail(binary ? Translate("binary data without its \"}\"")
                        : Translate("a set without its \"]\""));
        }
        return close + 1;
    }

    // The items of a list up to its ")": strings (string list items among them), lists,
    // binary data, sets and other values, each counted. Returns the offset after the ")".
    qsizetype List(const QString& place, qsizetype p, int depth) {
        if (depth > MaxListDepth) {
            MoveTo(p);
            Fail(Translate("the lists are nested too deeply"));
        }
        int index = 0;
        for (;;) {
            p = SkipBlanks(p);
            if (p >= FText.size()) {
                MoveTo(FText.size() - 1);
                Fail(Translate("a list without its \")\""));
            }
            const QChar c = FText[p];
            if (c == u')') return p + 1;
            const QString item = place + u'[' + QString::number(index++) + u']';
            if (c == u'\'' || c == u'#') {
                AddString(item, p);
                p = FLastEnd;
            } else if (c == u'(') {
                p = List(item, p + 1, depth + 1);
            } else if (c == u'{' || c == u'[') {
                // Binary data may span lines and a set holds blanks: each is one value.
                p = AfterClosing(p);
            } else {
                while (p < FText.size() && FText[p].unicode() > 32 && FText[p] != u')')
                    ++p;
                continue;
            }
            // An item ends at a blank or at the list's end; text glued to it belongs to
            // no value, and a copy with the item translated could not be read back.
            if (p < FText.size() && FText[p].unicode() > 32 && FText[p] != u')') {
                MoveTo(p);
                Fail(Translate("more text after a value"));
            }
        }
    }

    QStringView FText;
    qsizetype FLineStart = 0, FLineEnd = 0, FNext = 0, FLastEnd = 0;
    int FLineNo = 0;
    QString FRoot;
    QList<TFrame> FStack;
    QStringList FObjects;
    TFormText FResult;
};

} // namespace

TFormText ParseFormText(QStringView text) {
    return TFormTextParser(text).Parse();
}

TFormText ParseFormFile(QStringView text, const QString& fileName) {
    try {
        return ParseFormText(text);
    } catch (const EReadError& error) {
        throw EReadError(FileMessage(fileName, error.Message()));
    }
}

QString FormStringText(const TFormString& s) {
    const QString& text = s.Value;
    bool printable = false;
    for (QChar c : text)
        printable = printable || c.unicode() >= 32;
    if (!printable) return QString();
    return MaskNulChars(FoldLineBreaks(text));
}

bool IsLazarusForm(const QString& fileName) {
    return fileName.endsWith(QStringLiteral(".lfm"), Qt::CaseInsensitive);
}

QString PlaceContext(const QString& place) {
    return place.toLower();
}
