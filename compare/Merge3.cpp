#include "compare/Merge3.h"

#include "catalog/PoEntryList.h"
#include "catalog/PoText.h"
#include "platform/Exception.h"
#include "platform/FileCheck.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

#include <array>
#include <list>
#include <memory>

namespace {

// The note is read back from the file whatever the reader's language, so it is never
// translated.
const QString NotePrefix = QStringLiteral("# Merge conflict, ");
const QString OursFuzzyNote = QStringLiteral("ours fuzzy");
const QString TheirsFuzzyNote = QStringLiteral("theirs fuzzy");

bool IsNoteLine(const QString& line) {
    return line.startsWith(NotePrefix);
}

void AddNote(TPoEntry& po, const TPoEntry& theirs) {
    TPoLines lines = po.UserCommentList;
    if (po.Fuzzy) lines.append(NotePrefix + OursFuzzyNote);
    if (theirs.Fuzzy) lines.append(NotePrefix + TheirsFuzzyNote);
    for (qsizetype i = 0; i < theirs.Translations.size(); ++i)
        lines.append(NotePrefix +
                     (theirs.IsPlural() ? QStringLiteral("theirs[%1]: ").arg(i)
                                        : QStringLiteral("theirs: ")) +
                     EscapeText(theirs.Translations[i], true));
    po.UserCommentList = lines;
    po.Fuzzy = true;
}

// What identifies an entry among the three versions: a message by its context and id; an
// obsolete entry, which has no id of its own, by the context and id its lines keep, or by
// all its lines when they keep none.
QString ObsoleteKey(const TPoEntry& po) {
    QString key;
    bool inKey = false;
    for (const QString& line : po.HistCommentList) {
        const QStringView rest = QStringView(line).sliced(std::min<qsizetype>(2, line.size()));
        if (rest.startsWith(u'|')) continue; // the previous id, which may change
        const QStringView text = rest.trimmed();
        if (text.startsWith(u"msgstr") || text.startsWith(u"msgid_plural")) break;
        if (text.startsWith(u"msgctxt") || text.startsWith(u"msgid"))
            inKey = true;
        else if (!text.startsWith(u'"'))
            inKey = false;
        if (inKey) key += text.toString() + u'\n';
    }
    if (!key.isEmpty()) return key;
    for (const TPoLines* lines : {&po.UserCommentList, &po.AutoCommentList, &po.HistCommentList})
        key += lines->join(u'\n') + u'\n';
    return key;
}

QString Key(const TPoEntry& po) {
    switch (po.Kind) {
    case ekHeader:
        return QStringLiteral("h");
    case ekObsolete:
        return u'o' + ObsoleteKey(po);
    case ekMessage:
        break;
    }
    return u'm' + po.Identity();
}

struct TSide {
    TPoEntryList List;
    std::vector<std::pair<QString, TPoEntry*>> Order; // the file's order
    QHash<QString, TPoEntry*> ByKey;

    TFileFailure Load(const QString& file) {
        if (const QString reason = UnreadableFileReason(file); !reason.isEmpty())
            return {file, 0, reason};
        try {
            if (const qint32 line = List.LoadFromFile(file); line > 0)
                return {file, line, List.LoadError()};
        } catch (const Exception& e) {
            return {file, 0, e.Message()};
        }
        // Two obsolete entries may keep the same id; they are told apart by their place.
        QHash<QString, int> seen;
        List.ForEachEntry([&](TPoEntry& po) {
            QString key = Key(po);
            if (const int n = seen[key]++; n > 0) key += QChar(1) + QString::number(n);
            Order.emplace_back(key, &po);
            ByKey.insert(key, &po);
        });
        return {};
    }
};

enum class TPick { Ours, Theirs, Conflict };

// The three-way rule for one part of an entry: what one side changed wins; the same change
// on both is taken once; different changes conflict. Without a base, both sides added it.
template <typename Same>
TPick Pick(const TPoEntry* base, const TPoEntry& ours, const TPoEntry& theirs, Same same) {
    if (same(ours, theirs)) return TPick::Ours;
    if (base && same(ours, *base)) return TPick::Theirs;
    if (base && same(theirs, *base)) return TPick::Ours;
    return TPick::Conflict;
}

bool SameTranslation(const TPoEntry& a, const TPoEntry& b) {
    return a.Translations == b.Translations && a.Fuzzy == b.Fuzzy && a.MsgIdPlural == b.MsgIdPlural;
}

bool SameTranslatorComments(const TPoEntry& a, const TPoEntry& b) {
    return a.UserCommentList == b.UserCommentList;
}

bool SameToolComments(const TPoEntry& a, const TPoEntry& b) {
    return a.AutoCommentList == b.AutoCommentList;
}

// The flags but fuzzy, which goes with the translation.
QStringList OtherFlags(const TPoEntry& po) {
    QStringList flags;
    for (const QString& line : po.FlagCommentList)
        for (const QString& flag : line.sliced(std::min<qsizetype>(2, line.size())).split(u','))
            if (const QString word = flag.trimmed();
                !word.isEmpty() && word.compare(u"fuzzy", Qt::CaseInsensitive) != 0)
                flags.append(word);
    return flags;
}

bool SameFlags(const TPoEntry& a, const TPoEntry& b) {
    return OtherFlags(a) == OtherFlags(b);
}

// OURS' lines and then THEIRS' that OURS lacks: nothing either side wrote is lost.
TPoLines Union(const TPoLines& ours, const TPoLines& theirs) {
    QStringList lines = ours.Lines();
    for (const QString& line : theirs)
        if (!lines.contains(line)) lines.append(line);
    return lines;
}

struct TEntryMerge {
    bool Changed = false;
    bool Conflict = false;
};

TEntryMerge MergeMessage(const TPoEntry* base, TPoEntry& ours, const TPoEntry& theirs) {
    TEntryMerge merge;
    const TPick translation = Pick(base, ours, theirs, SameTranslation);
    if (translation == TPick::Theirs) {
        ours.Translations = theirs.Translations;
        ours.Fuzzy = theirs.Fuzzy;
        ours.MsgIdPlural = theirs.MsgIdPlural;
    }
    const TPick comments = Pick(base, ours, theirs, SameTranslatorComments);
    if (comments == TPick::Theirs) ours.UserCommentList = theirs.UserCommentList;
    if (comments == TPick::Conflict)
        ours.UserCommentList = Union(ours.UserCommentList, theirs.UserCommentList);
    // Extracted comments, references, previous ids and format flags are what the tools that
    // update a catalog write; when both sides updated them differently, OURS' stand until the
    // next update writes them again, and no translation is in question.
    const TPick tools = Pick(base, ours, theirs, SameToolComments);
    if (tools == TPick::Theirs) ours.AutoCommentList = theirs.AutoCommentList;
    const TPick flags = Pick(base, ours, theirs, SameFlags);
    if (flags == TPick::Theirs) ours.FlagCommentList = theirs.FlagCommentList;

    merge.Conflict = translation == TPick::Conflict || comments == TPick::Conflict;
    if (merge.Conflict) AddNote(ours, theirs);
    merge.Changed = merge.Conflict || translation == TPick::Theirs || comments == TPick::Theirs ||
                    tools == TPick::Theirs || flags == TPick::Theirs;
    return merge;
}

// "Name: value" lines of a header; a line without a colon is its own name. A header joined
// from several catalogs' headers (as msgcat writes them, one block after the other) holds a
// name more than once: a field is the nth line of its name, matched with the nth line of that
// name on the other sides, so that each block merges with its own.
struct THeaderField {
    QString Name;
    int Nth = 0;
    QString Line;
};

std::vector<THeaderField> HeaderFields(const QString& text) {
    std::vector<THeaderField> fields;
    QHash<QString, int> seen;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i + 1 == lines.size() && lines[i].isEmpty()) break;
        const qsizetype colon = lines[i].indexOf(u':');
        QString name = colon < 0 ? lines[i] : lines[i].first(colon).trimmed();
        const int nth = seen[name.toCaseFolded()]++;
        fields.push_back({std::move(name), nth, lines[i]});
    }
    return fields;
}

std::optional<QString> FieldLine(const std::vector<THeaderField>& fields, const THeaderField& of) {
    for (const THeaderField& field : fields)
        if (field.Nth == of.Nth && field.Name.compare(of.Name, Qt::CaseInsensitive) == 0)
            return field.Line;
    return std::nullopt;
}

bool IsDateField(const QString& name) {
    return name.compare(u"PO-Revision-Date", Qt::CaseInsensitive) == 0 ||
           name.compare(u"POT-Creation-Date", Qt::CaseInsensitive) == 0;
}

// "2024-03-01 14:05+0100" as a point in time; none for what does not read so (a template's
// "YEAR-MO-DA HO:MI+ZONE").
std::optional<QDateTime> HeaderDate(const QString& line) {
    static const QRegularExpression date(QStringLiteral(
        R"(:\s*(\d{4})-(\d\d)-(\d\d)\s+(\d\d):(\d\d)(?::(\d\d))?\s*(?:([+-])(\d\d):?(\d\d))?)"));
    const QRegularExpressionMatch m = date.match(line);
    if (!m.hasMatch()) return std::nullopt;
    const int offset = m.captured(7).isEmpty()
                           ? 0
                           : (m.captured(7) == u"-" ? -1 : 1) *
                                 (m.captured(8).toInt() * 3600 + m.captured(9).toInt() * 60);
    const QDateTime at(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
                       QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()),
                       QTimeZone(offset));
    if (!at.isValid()) return std::nullopt;
    return at;
}

QString LaterDate(const QString& ours, const QString& theirs) {
    const auto o = HeaderDate(ours), t = HeaderDate(theirs);
    if (t && (!o || *t > *o)) return theirs;
    return ours;
}

// Merges the header's fields as entries are merged, but the dates, which take the later of
// the two; a field both sides changed differently keeps OURS' value and is named in
// conflicts. Returns whether OURS changed.
bool MergeHeader(const TPoEntry* base, TPoEntry& ours, const TPoEntry& theirs,
                 QStringList& conflicts) {
    const QString oursText = ours.Translation();
    const auto o = HeaderFields(oursText);
    const auto t = HeaderFields(theirs.Translation());
    const auto b = base ? HeaderFields(base->Translation()) : std::vector<THeaderField>();
    QStringList lines;
    for (const THeaderField& field : o) {
        const std::optional<QString> tl = FieldLine(t, field), bl = FieldLine(b, field);
        if (tl && IsDateField(field.Name)) {
            lines.append(LaterDate(field.Line, *tl));
        } else if (bl == field.Line && tl != field.Line) {
            if (tl) lines.append(*tl); // else removed there
        } else {
            if (field.Line != tl && bl != tl) conflicts.append(field.Name);
            lines.append(field.Line);
        }
    }
    for (const THeaderField& field : t) {
        if (FieldLine(o, field)) continue;
        const std::optional<QString> bl = FieldLine(b, field);
        if (bl == field.Line) continue; // removed here
        lines.append(field.Line);
    }
    QString text = lines.join(u'\n');
    if (oursText.endsWith(u'\n') || (oursText.isEmpty() && !lines.isEmpty())) text += u'\n';

    bool changed = false;
    if (text != oursText) {
        ours.SetTranslation(text);
        changed = true;
    }
    // The comments of a header name its translators: a list both may have added to.
    switch (Pick(base, ours, theirs, SameTranslatorComments)) {
    case TPick::Theirs:
        ours.UserCommentList = theirs.UserCommentList;
        changed = true;
        break;
    case TPick::Conflict:
        ours.UserCommentList = Union(ours.UserCommentList, theirs.UserCommentList);
        changed = true;
        break;
    case TPick::Ours:
        break;
    }
    const auto sameFlags = [](const TPoEntry& x, const TPoEntry& y) {
        return x.Fuzzy == y.Fuzzy && SameFlags(x, y);
    };
    if (Pick(base, ours, theirs, sameFlags) == TPick::Theirs) {
        ours.Fuzzy = theirs.Fuzzy;
        ours.FlagCommentList = theirs.FlagCommentList;
        changed = true;
    }
    return changed;
}

} // namespace

TMerge3Result MergeCatalogs3(const QString& base, const QString& ours, const QString& theirs) {
    TMerge3Result result;
    // Three whole catalogs: too large for the stack.
    auto sides = std::make_unique<std::array<TSide, 3>>();
    TSide& b = (*sides)[0];
    TSide& o = (*sides)[1];
    TSide& t = (*sides)[2];
    for (auto [side, file] : {std::pair{&b, &base}, {&o, &ours}, {&t, &theirs}})
        if (result.Failure = side->Load(*file); !result.Failure.IsEmpty()) return result;

    std::list<const TPoEntry*> merged;
    QHash<QString, std::list<const TPoEntry*>::iterator> placed;
    std::vector<std::pair<const TPoEntry*, TMerge3Conflict>> conflicts;
    const auto conflict = [&](const TPoEntry& po) {
        TMerge3Conflict c;
        c.Id = po.MsgId;
        c.Context = po.MsgCtxt;
        c.Obsolete = po.IsObsolete();
        conflicts.emplace_back(&po, c);
    };
    bool changed = false;

    for (auto& [key, po] : o.Order) {
        const TPoEntry* bp = b.ByKey.value(key);
        const TPoEntry* tp = t.ByKey.value(key);
        if (!tp && bp && po->SameContent(*bp)) {
            changed = true; // removed there, unchanged here
            continue;
        }
        // Removed there but changed here: the change stays.
        if (tp && po->IsHeader()) {
            QStringList fields;
            changed = MergeHeader(bp, *po, *tp, fields) || changed;
            for (const QString& field : fields) {
                conflict(*po);
                conflicts.back().second.Field = field;
            }
        } else if (tp && po->IsObsolete()) {
            const auto same = [](const TPoEntry& x, const TPoEntry& y) { return x.SameContent(y); };
            const TPick pick = Pick(bp, *po, *tp, same);
            if (pick == TPick::Theirs) {
                TPoEntry copy = *tp;
                copy.SourceIndex = po->SourceIndex;
                copy.IdEntry = po->IdEntry;
                *po = std::move(copy);
                changed = true;
            } else if (pick == TPick::Conflict) {
                conflict(*po);
            }
        } else if (tp) {
            const TEntryMerge merge = MergeMessage(bp, *po, *tp);
            changed = changed || merge.Changed;
            if (merge.Conflict) conflict(*po);
        }
        placed.insert(key, merged.insert(merged.end(), po));
    }

    // What THEIRS added goes after the entry that precedes it there; a header first.
    auto insertAt = merged.begin();
    if (insertAt != merged.end() && (*insertAt)->IsHeader()) ++insertAt;
    for (auto& [key, tp] : t.Order) {
        if (const auto at = placed.constFind(key); at != placed.cend()) {
            insertAt = std::next(*at);
            continue;
        }
        if (o.ByKey.contains(key)) continue; // removed here
        const TPoEntry* bp = b.ByKey.value(key);
        if (bp && tp->SameContent(*bp)) continue; // removed here, unchanged there
        TPoEntry copy = *tp;
        copy.SourceIndex = -1;
        try {
            const TPoEntry& added = o.List.AddEntry(copy);
            merged.insert(tp->IsHeader() ? merged.begin() : insertAt, &added);
        } catch (const Exception& e) {
            result.Failure = {ours, 0, e.Message()};
            return result;
        }
        changed = true;
    }

    const std::vector<const TPoEntry*> order(merged.begin(), merged.end());
    std::vector<qint32> lines;
    if (changed) {
        try {
            o.List.SaveToFile(ours, order, ours);
        } catch (const Exception& e) {
            result.Failure = {ours, 0, e.Message()};
            return result;
        }
        result.Written = true;
        // The lines of the file written, where a reader finds the conflicts.
        if (!conflicts.empty()) {
            TPoEntryList written;
            if (written.LoadFromFile(ours) == 0)
                written.ForEachEntry([&](const TPoEntry& po) { lines.push_back(po.IdLine); });
        }
    }
    QHash<const TPoEntry*, size_t> places;
    if (!lines.empty())
        for (size_t i = 0; i < order.size(); ++i)
            places.insert(order[i], i);
    for (auto& [po, c] : conflicts) {
        const size_t i = places.value(po, lines.size());
        c.Line = i < lines.size() ? lines[i] : po->IdLine;
        result.Conflicts.push_back(c);
    }
    return result;
}

bool FileHoldsConflictNotes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray prefix = "\n" + NotePrefix.toLatin1();
    QByteArray block = "\n"; // the file's start is a line start
    while (!file.atEnd()) {
        block += file.read(1 << 20);
        if (block.contains(prefix)) return true;
        block = block.right(prefix.size() - 1);
    }
    return false;
}

std::optional<TConflictNote> ReadConflictNote(const TPoEntry& po) {
    static const QRegularExpression form(
        QStringLiteral(R"re(^theirs(?:\[(\d{1,3})\])?: "(.*)"$)re"));
    TConflictNote note;
    QStringList forms;
    bool any = false;
    for (const QString& line : po.UserCommentList) {
        if (!IsNoteLine(line)) continue;
        const QString rest = line.sliced(NotePrefix.size());
        if (rest == OursFuzzyNote) {
            note.OursFuzzy = true;
        } else if (rest == TheirsFuzzyNote) {
            note.TheirsFuzzy = true;
        } else if (const QRegularExpressionMatch m = form.match(rest); m.hasMatch()) {
            const int i = m.captured(1).isEmpty() ? 0 : m.captured(1).toInt();
            if (forms.size() <= i) forms.resize(i + 1);
            try {
                forms[i] = UnescapeText(m.capturedView(2));
            } catch (const Exception&) {
                return std::nullopt;
            }
            any = true;
        }
    }
    if (!any) return std::nullopt;
    note.Theirs = forms;
    return note;
}

void SettleConflict(TPoEntry& po, const TConflictNote& note, bool takeTheirs) {
    if (takeTheirs) {
        po.Translations = note.Theirs;
        po.Fuzzy = note.TheirsFuzzy;
    } else {
        po.Fuzzy = note.OursFuzzy;
    }
    QStringList kept = po.UserCommentList.Lines();
    kept.removeIf(IsNoteLine);
    po.UserCommentList = kept;
}
