/*
 * Converts the header entry's translation between text and an array of known fields, and carries
 * changed values back into existing text. FromText fills the fields and ToText writes them out in
 * key order, while AppliedTo parses the given text into a second header and touches just the lines
 * whose values differ. RewriteHeaderLines works one level lower, on the quoted lines of the file:
 * it takes a finished translation and copies the old lines wherever their unescaped text still
 * matches. Field ids index both the key table and the value array, so the two must keep the same
 * order.
 */
#include "catalog/PoHeader.h"

#include "catalog/PoText.h"
#include "platform/Exception.h"

#include <vector>

const std::array<QString, PoHeaderCount> PoHeaderKeys = {
    QStringLiteral("Project-Id-Version:"),
    QStringLiteral("POT-Creation-Date:"),
    QStringLiteral("PO-Revision-Date:"),
    QStringLiteral("Last-Translator:"),
    QStringLiteral("Language-Team:"),
    QStringLiteral("Language:"),
    QStringLiteral("MIME-Version:"),
    QStringLiteral("Content-Type:"),
    QStringLiteral("Content-Transfer-Encoding:"),
    QStringLiteral("Plural-Forms:"),
    QStringLiteral("X-Generator:"),
    QStringLiteral("X-Poedit-SourceCharset:"),
};

namespace {

// Code 32 and below counts, so a space, a tab and the CR left by a CR LF line end are all trimmed.
bool IsBlankOrControl(QChar c) {
    return c.unicode() <= 32;
}

QStringView TrimControls(QStringView s) {
    qsizetype begin = 0, end = s.size();
    while (begin < end && IsBlankOrControl(s[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

} // namespace

void TPoHeader::SetValue(TPoHeaderIds id, const QString& value) {
    if (FHeaderItems[id] != value) FHeaderItems[id] = value;
}

void TPoHeader::FromText(QStringView text) {
    for (QString& item : FHeaderItems)
        item.clear();
    FExtraLines.clear();
    while (!text.isEmpty()) {
        const qsizetype lf = text.indexOf(u'\n');
        const QStringView line = lf < 0 ? text : text.first(lf);
        text = lf < 0 ? QStringView() : text.sliced(lf + 1);
        bool known = false;
        for (int id = 0; id < PoHeaderCount; ++id) {
            const QString& key = PoHeaderKeys[id];
            // The colon is part of the key, so "Language-Team: x" does not match "Language:". When
            // a key occurs twice, the later line's value wins.
            if (line.startsWith(key, Qt::CaseInsensitive)) {
                FHeaderItems[id] = TrimControls(line.sliced(key.size())).toString();
                known = true;
            }
        }
        // Extra lines are stored untrimmed; blank ones are dropped.
        if (!known && !TrimControls(line).isEmpty()) FExtraLines.append(line.toString());
    }
}

QString TPoHeader::ToText() const {
    QString text;
    for (int id = 0; id < PoHeaderCount; ++id) {
        if (FHeaderItems[id].isEmpty()) continue;
        text += PoHeaderKeys[id];
        text += u' ';
        text += FHeaderItems[id];
        text += u'\n';
    }
    for (const QString& line : FExtraLines) {
        text += line;
        text += u'\n';
    }
    return text;
}

QString TPoHeader::AppliedTo(QStringView text) const {
    TPoHeader old;
    old.FromText(text);
    struct Line {
        QString Text;
        int Field = -1; // the last known field the line sets, as FromText reads it
    };
    std::vector<Line> lines;
    while (!text.isEmpty()) {
        const qsizetype lf = text.indexOf(u'\n');
        const QStringView line = lf < 0 ? text : text.first(lf);
        text = lf < 0 ? QStringView() : text.sliced(lf + 1);
        Line entry{line.toString()};
        for (int id = 0; id < PoHeaderCount; ++id)
            if (line.startsWith(PoHeaderKeys[id], Qt::CaseInsensitive)) entry.Field = id;
        lines.push_back(std::move(entry));
    }
    std::array<bool, PoHeaderCount> present{};
    std::vector<Line> out;
    for (Line& line : lines) {
        const int id = line.Field;
        // The comparison is with the value parsed from the text, so an unchanged field keeps its
        // line exactly, spacing included. If a repeated field changed, each of its lines gets the
        // new value.
        if (id >= 0 && FHeaderItems[id] != old.FHeaderItems[id]) {
            if (FHeaderItems[id].isEmpty()) continue;
            // The key is taken from the line itself and keeps its letter case: "language: de" set
            // to "fr" becomes "language: fr".
            line.Text = line.Text.first(PoHeaderKeys[id].size()) + u' ' + FHeaderItems[id];
        }
        if (id >= 0) present[id] = true;
        out.push_back(std::move(line));
    }
    for (int id = 0; id < PoHeaderCount; ++id) {
        if (present[id] || FHeaderItems[id].isEmpty()) continue;
        auto at = out.end();
        // The last line with a lower field id decides the place: a new Language (5) among lines of
        // ids 4, 7 and 8 lands after 4. With no lower field it goes to the end. The inserted line
        // carries its id, so the next missing field can follow it.
        for (auto it = out.begin(); it != out.end(); ++it)
            if (it->Field >= 0 && it->Field < id) at = it + 1;
        out.insert(at, Line{PoHeaderKeys[id] + u' ' + FHeaderItems[id], id});
    }
    QString result;
    // Every line gets a line feed, so text whose last line had none gains one.
    for (const Line& line : out) {
        result += line.Text;
        result += u'\n';
    }
    return result;
}

QString CharsetOfContentType(QStringView contentType) {
    const qsizetype at = contentType.indexOf(u"charset=", 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    QStringView rest = contentType.sliced(at + 8);
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != u';' && !IsBlankOrControl(rest[end]))
        ++end;
    return rest.first(end).toString();
}

QString RewriteHeaderLines(QStringView text, QStringView translation, QStringView lineBreak,
                           const TPoLayout& layout) {
    const QList<QStringView> lines = LinesWithEnds(text);
    const auto trimmed = [&](qsizetype i) { return WithoutLineEnd(lines[i]).trimmed(); };
    qsizetype first = -1; // the first quoted line of the translation
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = trimmed(i);
        if (line.startsWith(u"msgstr", Qt::CaseInsensitive)) {
            // Text on the msgstr line itself, or a plural form such as msgstr[0], ends the attempt
            // with an empty result.
            if (line.sliced(6).trimmed() != u"\"\"") return {};
            first = i + 1;
            break;
        }
    }
    if (first < 0) return {};
    // The string lines, with the blank lines between them.
    qsizetype end = first;
    for (qsizetype i = first; i < lines.size(); ++i) {
        // The end moves only past quoted lines, so blank lines after the last one belong to the
        // tail copied at the bottom.
        if (trimmed(i).startsWith(u'"'))
            end = i + 1;
        else if (!trimmed(i).isEmpty())
            break;
    }

    // The old translation in header lines, each with the file lines it was read from.
    // Blank lines before a header line stay before it, or before the line written in its place.
    struct OldLine {
        QString Text;
        qsizetype Lead, From, To;
    };
    std::vector<OldLine> old;
    QString pending;
    qsizetype lead = first, from = first;
    for (qsizetype i = first; i < end; ++i) {
        const QStringView quoted = trimmed(i);
        if (quoted.isEmpty()) {
            // Between header lines, a blank line moves the start of the next one; inside a header
            // line split over several strings it stays within that line's range.
            if (pending.isEmpty()) from = i + 1;
            continue;
        }
        if (quoted.size() < 2 || !quoted.endsWith(u'"')) return {};
        try {
            AppendUnescaped(pending, quoted.sliced(1, quoted.size() - 2));
        } catch (const Exception&) {
            return {};
        }
        // A header line may span several quoted strings and is complete at its line feed; the last
        // string closes it even without one.
        if (pending.endsWith(u'\n') || i + 1 == end) {
            old.push_back({pending, lead, from, i + 1});
            pending.clear();
            lead = from = i + 1;
        }
    }

    QString out;
    for (qsizetype i = 0; i < first; ++i)
        out += lines[i];
    size_t next = 0;
    for (QStringView rest = translation; !rest.isEmpty();) {
        const qsizetype nl = rest.indexOf(u'\n');
        const QStringView piece = nl < 0 ? rest : rest.first(nl + 1);
        rest = rest.sliced(piece.size());
        // The search only goes forward, which keeps the order. With old lines A, B, C and a
        // translation A, X, C, X finds no match and is written anew, then C matches and B is
        // skipped.
        size_t match = next;
        while (match < old.size() && old[match].Text != piece)
            ++match;
        if (match < old.size()) {
            for (qsizetype i = old[match].Lead; i < old[match].To; ++i)
                out += lines[i];
            next = match + 1;
        } else {
            if (next < old.size()) {
                for (qsizetype i = old[next].Lead; i < old[next].From; ++i)
                    out += lines[i];
                // The blank lines are now written; emptying the lead range keeps them from being
                // copied again if this old line matches a later piece.
                old[next].Lead = old[next].From;
            }
            AppendStringLines(out, {}, piece, layout, lineBreak);
        }
    }
    for (qsizetype i = end; i < lines.size(); ++i)
        out += lines[i];
    return out;
}
