#include "compare/Merge3.h"

#include "catalog/PoEntryList.h"
#include "catalog/PoText.h"
#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "platform/SafeSave.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <functional>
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

// A note on the header leaves its flag as it was: only messages are fuzzy for a translator.
void AddNote(TPoEntry& po, const TPoEntry& theirs, bool markFuzzy = true) {
    TPoLines lines = po.UserCommentList;
    if (po.Fuzzy) lines.append(NotePrefix + OursFuzzyNote);
    if (theirs.Fuzzy) lines.append(NotePrefix + TheirsFuzzyNote);
    for (qsizetype i = 0; i < theirs.Translations.size(); ++i)
        lines.append(NotePrefix +
                     (theirs.IsPlural() ? QStringLiteral("theirs[%1]: ").arg(i)
                                        : QStringLiteral("theirs: ")) +
                     EscapeText(theirs.Translations[i], true));
    po.UserCommentList = lines;
    if (markFuzzy) po.Fuzzy = true;
}

// The one entry lines read as, or none when they read as none, several or not at all.
std::optional<TPoEntry> ReadEntry(const QStringList& lines) {
    TPoParser parser;
    std::optional<TPoEntry> read;
    int count = 0;
    try {
        for (const QString& line : lines)
            for (TPoEntry* po = parser.AddLine(line); po; po = parser.More()) {
                read = *po;
                ++count;
            }
        if (TPoEntry* po = parser.Finish()) {
            read = *po;
            ++count;
        }
    } catch (const Exception&) {
        return std::nullopt;
    }
    if (count != 1) return std::nullopt;
    return read;
}

// The message an obsolete entry's lines keep, as it was before it became obsolete.
std::optional<TPoEntry> Revived(const TPoEntry& po) {
    QStringList lines;
    for (const QString& line : po.HistCommentList) {
        const QString rest = line.sliced(std::min<qsizetype>(2, line.size()));
        if (!rest.startsWith(u'|')) lines.append(rest);
    }
    std::optional<TPoEntry> read = ReadEntry(lines);
    if (!read || read->Kind != ekMessage) return std::nullopt;
    read->Fuzzy = po.Fuzzy;
    return read;
}

// The context and id a message had before the template update changed it, from its "#|"
// lines.
std::optional<QString> PreviousIdentity(const TPoEntry& po) {
    QStringList lines;
    bool plural = false;
    for (const QString& line : po.AutoCommentList) {
        if (!line.startsWith(u"#|")) continue;
        const QString rest = line.sliced(2).trimmed();
        if (rest.startsWith(u"msgid_plural"))
            plural = true;
        else if (!rest.startsWith(u'"'))
            plural = false;
        if (!plural) lines.append(rest);
    }
    if (lines.isEmpty()) return std::nullopt;
    lines.append(QStringLiteral("msgstr \"\""));
    const std::optional<TPoEntry> read = ReadEntry(lines);
    if (!read) return std::nullopt;
    return read->Identity();
}

// What identifies an entry among the three versions: a message by its context and id; an
// obsolete entry by the context and id it kept, or by all its lines when they read as no
// message.
QString ObsoleteKey(const TPoEntry& po) {
    if (const std::optional<TPoEntry> message = Revived(po)) return u'o' + message->Identity();
    QString key = QStringLiteral("r");
    for (const TPoLines* lines : {&po.UserCommentList, &po.AutoCommentList, &po.HistCommentList})
        key += lines->join(u'\n') + u'\n';
    return key;
}

const QChar MessageKind = u'm';

QString MessageKey(const QString& identity) {
    return MessageKind + identity;
}

QString Key(const TPoEntry& po) {
    switch (po.Kind) {
    case ekHeader:
        return QStringLiteral("h");
    case ekObsolete:
        return ObsoleteKey(po);
    case ekMessage:
        break;
    }
    return MessageKey(po.Identity());
}

struct TSide {
    TPoEntryList List;
    std::vector<std::pair<QString, TPoEntry*>> Order; // the file's order
    QHash<QString, TPoEntry*> ByKey;

    TFileFailure Load(const QString& file) {
        if (TFileFailure failure = LoadCatalogFile(List, file); !failure.IsEmpty()) return failure;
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
    const TPoEntry* Message(const QString& identity) const {
        return ByKey.value(MessageKey(identity));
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

bool SameText(const TPoEntry& a, const TPoEntry& b) {
    return a.Translations == b.Translations && a.MsgIdPlural == b.MsgIdPlural;
}

bool SameFuzzy(const TPoEntry& a, const TPoEntry& b) {
    return a.Fuzzy == b.Fuzzy;
}

// The text and its fuzzy flag merge as two parts. Where both wrote the same text, a side that
// cleared the flag vouched for it. Where one side changed the text and the other only the
// flag, the flag was set or cleared for a text that is no longer there: a conflict.
TPick PickTranslation(const TPoEntry* base, const TPoEntry& ours, const TPoEntry& theirs) {
    const TPick flag = Pick(base, ours, theirs, SameFuzzy);
    if (SameText(ours, theirs)) {
        const bool fuzzy = flag == TPick::Conflict ? false
                           : flag == TPick::Theirs ? theirs.Fuzzy
                                                   : ours.Fuzzy;
        return fuzzy == ours.Fuzzy ? TPick::Ours : TPick::Theirs;
    }
    const TPick text = Pick(base, ours, theirs, SameText);
    if (text == TPick::Conflict || (ours.Fuzzy != theirs.Fuzzy && flag != text))
        return TPick::Conflict;
    return text;
}

bool SameTranslatorComments(const TPoEntry& a, const TPoEntry& b) {
    return a.UserCommentList == b.UserCommentList;
}

bool SameToolComments(const TPoEntry& a, const TPoEntry& b) {
    return a.AutoCommentList == b.AutoCommentList;
}

// What a translator writes. An entry that differs from another in nothing else differs only
// in what the template update rewrites: references, extracted comments, previous ids, format
// flags, its place.
bool SameForTranslator(const TPoEntry& a, const TPoEntry& b) {
    if (a.Kind != ekMessage || b.Kind != ekMessage) return a.SameContent(b);
    return SameText(a, b) && a.Fuzzy == b.Fuzzy && SameTranslatorComments(a, b);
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

// True when flags holds a format flag ("python-format", not "no-python-format") before lacks.
bool AddsFormat(const QStringList& flags, const QStringList& before) {
    return std::any_of(flags.begin(), flags.end(), [&](const QString& flag) {
        return flag.endsWith(u"-format") && !flag.startsWith(u"no-") && !before.contains(flag);
    });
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

// lineMerged gives the entry as a merge of its lines merges it, or none where that is not
// clean: both sides changed different lines of one translation, as a translator fixes one
// sentence and another a word in the next.
TEntryMerge MergeMessage(const TPoEntry* base, TPoEntry& ours, const TPoEntry& theirs,
                         const std::function<std::optional<TPoEntry>()>& lineMerged = {}) {
    TEntryMerge merge;
    const bool textsAlike = SameText(ours, theirs);
    TPick translation = PickTranslation(base, ours, theirs);
    if (translation == TPick::Theirs) {
        ours.Translations = theirs.Translations;
        ours.Fuzzy = theirs.Fuzzy;
        ours.MsgIdPlural = theirs.MsgIdPlural;
    }
    TPick comments = Pick(base, ours, theirs, SameTranslatorComments);
    if (comments == TPick::Theirs) ours.UserCommentList = theirs.UserCommentList;
    if (comments == TPick::Conflict)
        ours.UserCommentList = Union(ours.UserCommentList, theirs.UserCommentList);
    // Extracted comments, references, previous ids and format flags are what the tools that
    // update a catalog write; when both sides updated them differently, OURS' stand until the
    // next update writes them again, and no translation is in question.
    TPick tools = Pick(base, ours, theirs, SameToolComments);
    if (tools == TPick::Theirs) ours.AutoCommentList = theirs.AutoCommentList;
    TPick flags = Pick(base, ours, theirs, SameFlags);
    const QStringList oursFlags = flags == TPick::Theirs ? OtherFlags(ours) : QStringList();
    if (flags == TPick::Theirs) ours.FlagCommentList = theirs.FlagCommentList;
    // Both changed a part differently, perhaps in lines of its own. A text changed on one side
    // whose flag the other cleared stays a conflict (see PickTranslation); one the other set
    // merges, fuzzy, for a translator to check.
    const bool textsDiffer = translation == TPick::Conflict;
    if ((textsDiffer || comments == TPick::Conflict || tools == TPick::Conflict ||
         flags == TPick::Conflict) &&
        lineMerged) {
        const std::optional<TPoEntry> lines = lineMerged();
        const bool flagKept =
            lines &&
            (textsDiffer && ours.Fuzzy != theirs.Fuzzy ? lines->Fuzzy : lines->Fuzzy == ours.Fuzzy);
        if (flagKept && lines->Identity() == ours.Identity() &&
            lines->MsgIdPlural == ours.MsgIdPlural &&
            lines->Translations.size() == ours.Translations.size()) {
            const auto take = [](TPick& part, auto& to, const auto& from) {
                if (part != TPick::Conflict) return;
                to = from;
                part = TPick::Theirs;
            };
            if (textsDiffer) {
                ours.Fuzzy = lines->Fuzzy;
                take(translation, ours.Translations, lines->Translations);
            }
            take(comments, ours.UserCommentList, lines->UserCommentList);
            take(tools, ours.AutoCommentList, lines->AutoCommentList);
            take(flags, ours.FlagCommentList, lines->FlagCommentList);
        }
    }

    merge.Conflict = translation == TPick::Conflict || comments == TPick::Conflict;
    if (merge.Conflict) AddNote(ours, theirs);
    // A format flag the template update gave one side was never checked against the
    // translation the other side wrote: gettext's compiler may refuse the pair, so the entry
    // is fuzzy for a translator to check.
    bool unchecked = false;
    if (!merge.Conflict && !ours.Fuzzy && !textsAlike) {
        if (translation == TPick::Theirs && flags != TPick::Theirs)
            unchecked = AddsFormat(OtherFlags(ours), OtherFlags(theirs));
        else if (translation != TPick::Theirs && flags == TPick::Theirs)
            unchecked = AddsFormat(OtherFlags(ours), oursFlags);
    }
    if (unchecked) ours.Fuzzy = true;
    merge.Changed = merge.Conflict || unchecked || translation == TPick::Theirs ||
                    comments == TPick::Theirs || tools == TPick::Theirs || flags == TPick::Theirs;
    return merge;
}

// The template update renames a message: the new id takes the old one's translation, fuzzy
// where the id changed, and the old one goes. A side that changed the old message meanwhile
// changed what is now the new one.
struct TRenames {
    QHash<QString, TPoEntry> Base;      // by the new key: the old message as it stood in BASE
    QHash<QString, TPoEntry> Other;     // by the new key: the side's change of the old message
    QSet<QString> DropOurs, DropTheirs; // the old messages whose change was carried across
    QHash<QString, QByteArray> Lines;   // by the new key: the lines of a rename merged by lines
};

// The entry a merge of the lines of an old message (BASE's, and the other side's change of it)
// and the new one that took its place gives, and those lines; none where that is not clean.
using TLineRename = std::function<std::optional<std::pair<TPoEntry, QByteArray>>(
    const TPoEntry& old, const TPoEntry& changed, const TPoEntry& n, bool oursRenamed)>;

// The messages of BASE a side no longer has, for the renames without a previous id.
struct TRemoved {
    QHash<QString, QList<const TPoEntry*>> ById, ByText;

    TRemoved(const TSide& base, const TSide& side) {
        for (const auto& [key, po] : base.Order)
            if (po->Kind == ekMessage && !side.ByKey.contains(key)) {
                ById[po->MsgId].append(po);
                if (po->HasTranslation()) ByText[po->Translations.join(QChar(0))].append(po);
            }
    }
};

bool IdChanged(const TPoEntry& from, const TPoEntry& to) {
    return from.MsgId != to.MsgId || from.MsgIdPlural != to.MsgIdPlural;
}

// The message of BASE the side's new message N came from: the one its previous id names, or
// one the side removed whose translation N took, with the same id (a new context) or as the
// only one of that translation on both sides.
const TPoEntry* RenamedFrom(const TSide& base, const TSide& side, const TPoEntry& n,
                            const TRemoved& removed, const QHash<QString, int>& newTexts) {
    if (const std::optional<QString> previous = PreviousIdentity(n)) {
        const TPoEntry* old = base.Message(*previous);
        if (old && !side.Message(*previous)) return old;
    }
    for (const TPoEntry* old : removed.ById.value(n.MsgId))
        if (old->Translations == n.Translations && removed.ById.value(n.MsgId).size() == 1)
            return old;
    if (!n.HasTranslation()) return nullptr;
    const QString text = n.Translations.join(QChar(0));
    const QList<const TPoEntry*> same = removed.ByText.value(text);
    if (same.size() == 1 && newTexts.value(text) == 1) return same.front();
    return nullptr;
}

// What the merge takes as the base of a renamed message: the plain result of the rename on a
// side that did nothing else to it, else the old message under the new id.
TPoEntry RenameBase(const TPoEntry& old, const TPoEntry& n, const TPoEntry* other) {
    for (const TPoEntry* side : {&n, other})
        if (side && side->Translations == old.Translations) return *side;
    TPoEntry base = n;
    base.Translations = old.Translations;
    base.Fuzzy = old.Fuzzy || IdChanged(old, n);
    base.UserCommentList = old.UserCommentList;
    return base;
}

// The message of BASE the side removed just where it added N, between the same neighbours.
const TPoEntry* ReplacedAt(const TSide& base, const TSide& side, size_t at,
                           const QHash<QString, qsizetype>& basePlaces) {
    if (at == 0 || at + 1 >= side.Order.size()) return nullptr;
    const qsizetype before = basePlaces.value(side.Order[at - 1].first, -1);
    if (before < 0 || size_t(before) + 2 >= base.Order.size() ||
        base.Order[size_t(before) + 2].first != side.Order[at + 1].first)
        return nullptr;
    const auto& [key, old] = base.Order[size_t(before) + 1];
    return old->Kind == ekMessage && !side.ByKey.contains(key) ? old : nullptr;
}

TRenames FindRenames(const TSide& base, const TSide& ours, const TSide& theirs,
                     const TLineRename& byLines) {
    TRenames renames;
    QHash<QString, qsizetype> basePlaces;
    for (size_t i = 0; i < base.Order.size(); ++i)
        basePlaces.insert(base.Order[i].first, qsizetype(i));
    for (const bool oursSide : {true, false}) {
        const TSide& side = oursSide ? ours : theirs;
        const TSide& other = oursSide ? theirs : ours;
        std::vector<std::pair<QString, size_t>> added;
        QHash<QString, int> newTexts;
        for (size_t i = 0; i < side.Order.size(); ++i)
            if (const auto& [key, po] = side.Order[i];
                po->Kind == ekMessage && !base.ByKey.contains(key)) {
                added.emplace_back(key, i);
                if (po->HasTranslation()) ++newTexts[po->Translations.join(QChar(0))];
            }
        if (added.empty()) continue;
        const TRemoved removed(base, side);
        for (const auto& [key, at] : added) {
            const TPoEntry* n = side.Order[at].second;
            const TPoEntry* old = RenamedFrom(base, side, *n, removed, newTexts);
            if (!old) {
                // The new message stands where the old one stood, and their lines merge: the
                // id and the translation changed by lines, as a merge of the files sees them.
                const TPoEntry* replaced = ReplacedAt(base, side, at, basePlaces);
                const TPoEntry* changed = replaced && !other.ByKey.contains(key)
                                              ? other.Message(replaced->Identity())
                                              : nullptr;
                if (!changed || changed->SameContent(*replaced)) continue;
                const auto merged = byLines(*replaced, *changed, *n, oursSide);
                if (merged && merged->first.Identity() == n->Identity()) {
                    renames.Base.insert(key, *n);
                    renames.Other.insert(key, merged->first);
                    renames.Lines.insert(key, merged->second);
                    (oursSide ? renames.DropTheirs : renames.DropOurs)
                        .insert(MessageKey(replaced->Identity()));
                    continue;
                }
                // Lines changed on both: a rename whose translations conflict, unless the
                // other side changed only what the template update rewrites.
                if (SameForTranslator(*changed, *replaced)) continue;
                old = replaced;
            }
            if (const TPoEntry* both = other.ByKey.value(key)) {
                // Both sides took the rename.
                if (!renames.Base.contains(key))
                    renames.Base.insert(key, RenameBase(*old, *n, both));
                continue;
            }
            const TPoEntry* changed = other.Message(old->Identity());
            if (!changed || SameForTranslator(*changed, *old)) continue;
            if (changed->MsgIdPlural.has_value() != n->MsgIdPlural.has_value() ||
                changed->Translations.size() != n->Translations.size())
                continue;
            TPoEntry carried = *n;
            carried.Translations = changed->Translations;
            // A new id whose translation a translator already cleared keeps the change as
            // reviewed there; one the update left fuzzy stays fuzzy.
            carried.Fuzzy = changed->Fuzzy || (IdChanged(*old, *n) && n->Fuzzy);
            carried.UserCommentList = changed->UserCommentList;
            renames.Base.insert(key, RenameBase(*old, *n, nullptr));
            renames.Other.insert(key, carried);
            (oursSide ? renames.DropTheirs : renames.DropOurs).insert(MessageKey(old->Identity()));
        }
    }
    return renames;
}

// "Name: value" lines of a header; a line without a colon is its own name. A header joined
// from several catalogs' headers (as msgcat writes them, one block after the other) holds a
// name more than once: a field is the nth line of its name, matched with the nth line of that
// name on the other sides, so that each block merges with its own.
struct THeaderField {
    QString Name;
    int Nth = 0;
    QString Line;
    bool Is(const THeaderField& other) const {
        return Nth == other.Nth && Name.compare(other.Name, Qt::CaseInsensitive) == 0;
    }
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
        if (field.Is(of)) return field.Line;
    return std::nullopt;
}

// The translator's stamp: who saved the catalog last, when, with what. Its fields go
// together, from one side.
bool IsStampField(const QString& name) {
    return name.compare(u"PO-Revision-Date", Qt::CaseInsensitive) == 0 ||
           name.compare(u"Last-Translator", Qt::CaseInsensitive) == 0 ||
           name.compare(u"X-Generator", Qt::CaseInsensitive) == 0;
}

// The stamp of one block of a joined header.
QStringList Stamp(const std::vector<THeaderField>& fields, int nth) {
    QStringList lines;
    for (const THeaderField& field : fields)
        if (field.Nth == nth && IsStampField(field.Name)) lines.append(field.Line);
    return lines;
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

bool Later(const std::optional<QString>& line, const std::optional<QString>& than) {
    const auto a = line ? HeaderDate(*line) : std::nullopt;
    const auto b = than ? HeaderDate(*than) : std::nullopt;
    return a && (!b || *a > *b);
}

bool IsCreationDate(const QString& name) {
    return name.compare(u"POT-Creation-Date", Qt::CaseInsensitive) == 0;
}

// The fields of the merged header and, for the note of a conflict, the header with THEIRS'
// value in each field that conflicts.
struct THeaderMerge {
    std::vector<THeaderField> Fields;
    std::vector<THeaderField> WithTheirs;
    QStringList Conflicts;
};

// Merges the header's fields as entries are merged: a field one side changed comes from that
// side; the template's date takes the later of the two; the translator's stamp comes whole
// from the side that changed it, or from the one that saved later when both did. A field both
// sides changed differently keeps OURS' value and is named in conflicts. The fields stand in
// OURS' order, those THEIRS added after the field that precedes them there.
THeaderMerge MergeHeaderFields(const std::vector<THeaderField>* b,
                               const std::vector<THeaderField>& o,
                               const std::vector<THeaderField>& t) {
    THeaderMerge merge;
    const auto stampFromTheirs = [&](int nth) {
        const THeaderField revision{QStringLiteral("PO-Revision-Date"), nth, {}};
        const bool oursStamped = !b || Stamp(o, nth) != Stamp(*b, nth);
        const bool theirsStamped = !b || Stamp(t, nth) != Stamp(*b, nth);
        return theirsStamped &&
               (!oursStamped || Later(FieldLine(t, revision), FieldLine(o, revision)));
    };
    const auto put = [&](const THeaderField& field, const std::optional<QString>& line,
                         const std::optional<QString>& theirs) {
        if (line) merge.Fields.push_back({field.Name, field.Nth, *line});
        if (theirs) merge.WithTheirs.push_back({field.Name, field.Nth, *theirs});
    };
    for (const THeaderField& field : o) {
        const std::optional<QString> tl = FieldLine(t, field);
        const std::optional<QString> bl = b ? FieldLine(*b, field) : std::nullopt;
        std::optional<QString> line = field.Line;
        if (IsStampField(field.Name)) {
            if (stampFromTheirs(field.Nth)) line = tl;
        } else if (b && bl == field.Line && tl != field.Line) {
            line = tl; // changed or removed there only
        } else if (IsCreationDate(field.Name) && tl && (!b || bl != tl)) {
            if (Later(tl, line)) line = tl;
        } else if (field.Line != tl && bl != tl) {
            merge.Conflicts.append(field.Name);
            put(field, line, tl);
            continue;
        }
        put(field, line, line);
    }
    for (size_t i = 0; i < t.size(); ++i) {
        const THeaderField& field = t[i];
        if (FieldLine(o, field)) continue;
        if (IsStampField(field.Name) ? !stampFromTheirs(field.Nth)
                                     : b && FieldLine(*b, field) == field.Line)
            continue; // removed here
        for (std::vector<THeaderField>* fields : {&merge.Fields, &merge.WithTheirs}) {
            auto at = fields->begin();
            for (size_t j = i; j-- > 0;) {
                const auto before = std::find_if(fields->begin(), fields->end(),
                                                 [&](const THeaderField& f) { return f.Is(t[j]); });
                if (before != fields->end()) {
                    at = std::next(before);
                    break;
                }
            }
            fields->insert(at, field);
        }
    }
    return merge;
}

QString HeaderText(const std::vector<THeaderField>& fields, const QString& like) {
    QStringList lines;
    for (const THeaderField& field : fields)
        lines.append(field.Line);
    QString text = lines.join(u'\n');
    if (like.endsWith(u'\n') || (like.isEmpty() && !lines.isEmpty())) text += u'\n';
    return text;
}

// Merges the header. A conflict keeps OURS' values and a note that holds the header with
// THEIRS' in the fields that conflict, so that settling it gives either; a header stays as
// fuzzy as it was. Returns whether OURS changed.
bool MergeHeader(const TPoEntry* base, TPoEntry& ours, const TPoEntry& theirs,
                 QStringList& conflicts,
                 const std::function<std::optional<TPoEntry>()>& lineMerged) {
    const QString oursText = ours.Translation();
    const auto b = base ? std::optional(HeaderFields(base->Translation())) : std::nullopt;
    const THeaderMerge fields = MergeHeaderFields(b ? &*b : nullptr, HeaderFields(oursText),
                                                  HeaderFields(theirs.Translation()));
    conflicts = fields.Conflicts;

    bool changed = false;
    if (const QString text = HeaderText(fields.Fields, oursText); text != oursText) {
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
        if (const std::optional<TPoEntry> lines = lineMerged(); lines && lines->IsHeader())
            ours.UserCommentList = lines->UserCommentList;
        else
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
    if (!conflicts.isEmpty()) {
        TPoEntry withTheirs = theirs;
        withTheirs.SetTranslation(HeaderText(fields.WithTheirs, oursText));
        AddNote(ours, withTheirs, false);
        changed = true;
    }
    return changed;
}

// Where the lines an entry was read from end, but the blank lines after them.
qsizetype EndOfLines(QByteArrayView bytes) {
    qsizetype end = bytes.size();
    while (end > 0) {
        const qsizetype start = bytes.lastIndexOf('\n', end - 2) + 1;
        const QByteArrayView line = bytes.sliced(start, end - start);
        if (!std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) <= 32; })) break;
        end = start;
    }
    return end;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines an entry was read from, without the blank lines after them.
QByteArrayView EntryLines(const TPoEntryList& list, const QByteArray& bytes, const TPoEntry& po) {
    const auto [from, to] = list.SourceRange(po);
    if (to <= from || to > bytes.size()) return {};
    const QByteArrayView lines = QByteArrayView(bytes).sliced(from, to - from);
    return lines.first(EndOfLines(lines));
}

// The files of the three sides as they were read.
struct TSideBytes {
    QByteArray Base, Ours, Theirs;
};

QList<QByteArrayView> ByteLines(QByteArrayView bytes) {
    QList<QByteArrayView> lines;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype nl = bytes.indexOf('\n', at);
        const qsizetype next = nl < 0 ? bytes.size() : nl + 1;
        lines.append(bytes.sliced(at, next - at));
        at = next;
    }
    return lines;
}

// For each line of a, the line of b a longest common subsequence pairs it with, or -1.
std::vector<qsizetype> Matches(const QList<QByteArrayView>& a, const QList<QByteArrayView>& b) {
    const size_t n = size_t(a.size()), m = size_t(b.size());
    std::vector<std::vector<qint32>> longest(n + 1, std::vector<qint32>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            longest[i][j] = a[i] == b[j] ? longest[i + 1][j + 1] + 1
                                         : std::max(longest[i + 1][j], longest[i][j + 1]);
    std::vector<qsizetype> match(n, -1);
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (a[i] == b[j])
            match[i++] = qsizetype(j++);
        else if (longest[i + 1][j] >= longest[i][j + 1])
            ++i;
        else
            ++j;
    }
    return match;
}

// The lines of one entry merged as a merge of the files' lines merges them: between the lines
// all three keep, what one side changed; none when both changed the same stretch differently.
std::optional<QByteArray> MergeLines(QByteArrayView base, QByteArrayView ours,
                                     QByteArrayView theirs) {
    const QList<QByteArrayView> b = ByteLines(base), o = ByteLines(ours), t = ByteLines(theirs);
    // An entry is a few lines; a huge one is left to the writer.
    if (qint64(b.size()) * std::max(o.size(), t.size()) > (qint64(1) << 22)) return std::nullopt;
    const std::vector<qsizetype> mo = Matches(b, o), mt = Matches(b, t);
    QByteArray out;
    qsizetype bi = 0, oi = 0, ti = 0;
    const auto stretch = [&](qsizetype bEnd, qsizetype oEnd, qsizetype tEnd) {
        const QList<QByteArrayView> bs = b.mid(bi, bEnd - bi), os = o.mid(oi, oEnd - oi),
                                    ts = t.mid(ti, tEnd - ti);
        const QList<QByteArrayView>* take = os == bs ? &ts : ts == bs || os == ts ? &os : nullptr;
        if (take)
            for (const QByteArrayView line : *take)
                out += line;
        return take != nullptr;
    };
    for (qsizetype j = 0; j < b.size(); ++j) {
        if (mo[size_t(j)] < 0 || mt[size_t(j)] < 0) continue;
        if (!stretch(j, mo[size_t(j)], mt[size_t(j)])) return std::nullopt;
        out += b[j];
        bi = j + 1;
        oi = mo[size_t(j)] + 1;
        ti = mt[size_t(j)] + 1;
    }
    if (!stretch(b.size(), o.size(), t.size())) return std::nullopt;
    return out;
}

// The one entry the lines of a file in the charset read as.
std::optional<TPoEntry> ReadEntryBytes(QByteArrayView bytes, const QString& charset) {
    QStringDecoder decoder(charset.toLatin1().constData(),
                           QStringConverter::Flag::ConvertInitialBom |
                               QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        lines.append(line.endsWith(u'\r') ? line.chopped(1) : line);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF))) lines.first().remove(0, 1);
    return ReadEntry(lines);
}

// Header fields have no order a reader goes by: two headers of the same fields are alike.
bool AlikeEntries(const TPoEntry& a, const TPoEntry& b) {
    if (a.SameContent(b)) return true;
    if (!a.IsHeader() || !b.IsHeader()) return false;
    TPoEntry sorted = b;
    QStringList fields = a.Translation().split(u'\n'), others = b.Translation().split(u'\n');
    fields.sort();
    others.sort();
    sorted.SetTranslation(a.Translation());
    return fields == others && sorted.SameContent(a);
}

// Rewrites the file the merge wrote so that each entry has the lines a merge of the three
// files' lines gives it, where that merge is clean and its lines read as the entry merged:
// the bytes version control gives where nothing conflicts, wrapping and all.
// Returns whether it rewrote the file.
bool TakeMergedLines(const QString& file, const std::vector<const TPoEntry*>& order,
                     const QHash<const TPoEntry*, QString>& keys, const std::array<TSide, 3>& sides,
                     const TSideBytes& read, const QHash<QString, QByteArray>& renamedLines) {
    const TSide& b = sides[0];
    const TSide& o = sides[1];
    const TSide& t = sides[2];
    TPoEntryList written;
    const QString charset = t.List.Charset();
    if (written.LoadFromFile(file) != 0 || written.Charset() != charset ||
        o.List.Charset() != charset || b.List.Charset() != charset)
        return false;
    std::vector<const TPoEntry*> entries;
    written.ForEachEntry([&](const TPoEntry& po) { entries.push_back(&po); });
    if (entries.size() != order.size()) return false;
    const QByteArray bytes = FileBytes(file);
    QByteArray out;
    qsizetype copied = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const QString key = keys.value(order[i]);
        const TPoEntry* bp = b.ByKey.value(key);
        const TPoEntry* op = o.ByKey.value(key);
        const TPoEntry* tp = t.ByKey.value(key);
        std::optional<QByteArray> lines;
        if (const auto renamed = renamedLines.constFind(key); renamed != renamedLines.cend()) {
            lines = *renamed;
        } else {
            if (!tp) continue; // OURS' own, which the save wrote from its lines where it could
            // The first entry of a file may begin with lines of its own: it is merged only
            // with first entries.
            bool placeKept = true;
            for (const TPoEntry* po : {bp, op, tp})
                if (po && (po->SourceIndex == 0) != (i == 0)) placeKept = false;
            if (!placeKept) continue;
            const QByteArrayView theirLines = EntryLines(t.List, read.Theirs, *tp);
            const QByteArrayView ourLines =
                op ? EntryLines(o.List, read.Ours, *op) : QByteArrayView();
            const QByteArrayView baseLines =
                bp ? EntryLines(b.List, read.Base, *bp) : QByteArrayView();
            if (!op)
                lines = theirLines.toByteArray();
            else if (ourLines == theirLines || baseLines == theirLines)
                continue; // OURS' lines, as the save wrote them where it could
            else if (bp)
                lines = ourLines == baseLines ? theirLines.toByteArray()
                                              : MergeLines(baseLines, ourLines, theirLines);
        }
        if (!lines || lines->isEmpty()) continue;
        const auto [wFrom, wTo] = written.SourceRange(*entries[i]);
        if (wTo <= wFrom) continue;
        const QByteArrayView mine = QByteArrayView(bytes).sliced(wFrom, wTo - wFrom);
        const qsizetype mineEnd = EndOfLines(mine);
        if (*lines == mine.first(mineEnd)) continue;
        // Read again, the lines must be the entry merged.
        const std::optional<TPoEntry> again = ReadEntryBytes(*lines, charset);
        if (!again || !AlikeEntries(*again, *entries[i])) continue;
        // The blank lines after the entry stand as the file written has them.
        if (!lines->endsWith('\n') && mineEnd > 0 && mine[mineEnd - 1] == '\n')
            *lines += written.LineBreak().toLatin1();
        *lines += mine.sliced(mineEnd);
        out += QByteArrayView(bytes).sliced(copied, wFrom - copied);
        out += *lines;
        copied = wTo;
    }
    if (copied == 0) return false;
    out += QByteArrayView(bytes).sliced(copied);
    TSafeSave save(file);
    save.Write(out);
    save.Commit();
    return true;
}

// For each of a's keys, the place in b of the same key where a longest common subsequence
// pairs them, or -1. Keys are unique on each side: the longest increasing run of their places
// in b is that subsequence.
std::vector<qsizetype> KeyMatches(const QStringList& a, const QStringList& b) {
    QHash<QString, qsizetype> inB;
    for (qsizetype j = 0; j < b.size(); ++j)
        inB.insert(b[j], j);
    std::vector<qsizetype> place(size_t(a.size()), -1);
    for (qsizetype i = 0; i < a.size(); ++i)
        place[size_t(i)] = inB.value(a[i], -1);
    // Patience sorting: tails[k] ends the best run of length k + 1.
    std::vector<qsizetype> tails, before(place.size(), -1);
    for (size_t i = 0; i < place.size(); ++i) {
        if (place[i] < 0) continue;
        const auto at =
            std::lower_bound(tails.begin(), tails.end(), place[i],
                             [&](qsizetype k, qsizetype p) { return place[size_t(k)] < p; });
        if (at != tails.begin()) before[i] = *std::prev(at);
        if (at == tails.end())
            tails.push_back(qsizetype(i));
        else
            *at = qsizetype(i);
    }
    std::vector<qsizetype> match(place.size(), -1);
    for (qsizetype i = tails.empty() ? -1 : tails.back(); i >= 0; i = before[size_t(i)])
        match[size_t(i)] = place[size_t(i)];
    return match;
}

// The order of the entries as a merge of the three sequences of keys gives it: between the
// keys all three keep in order, the order of the side that changed it; where both changed
// it, OURS' and then what THEIRS added.
QStringList MergedOrder(const QStringList& base, const QStringList& ours,
                        const QStringList& theirs) {
    const std::vector<qsizetype> mo = KeyMatches(base, ours), mt = KeyMatches(base, theirs);
    QStringList out;
    qsizetype bi = 0, oi = 0, ti = 0;
    const auto stretch = [&](qsizetype bEnd, qsizetype oEnd, qsizetype tEnd) {
        const QStringList bs = base.mid(bi, bEnd - bi), os = ours.mid(oi, oEnd - oi),
                          ts = theirs.mid(ti, tEnd - ti);
        if (os == bs) {
            out += ts;
        } else if (ts == bs || os == ts) {
            out += os;
        } else {
            out += os;
            for (const QString& key : ts)
                if (!os.contains(key)) out.append(key);
        }
    };
    for (qsizetype j = 0; j < base.size(); ++j) {
        const qsizetype o = mo[size_t(j)], t = mt[size_t(j)];
        if (o < oi || t < ti) continue;
        stretch(j, o, t);
        out.append(base[j]);
        bi = j + 1;
        oi = o + 1;
        ti = t + 1;
    }
    stretch(base.size(), ours.size(), theirs.size());
    return out;
}

QStringList Keys(const TSide& side) {
    QStringList keys;
    for (const auto& [key, po] : side.Order)
        if (!po->IsHeader()) keys.append(key);
    return keys;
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
    const TSideBytes read{FileBytes(base), FileBytes(ours), FileBytes(theirs)};
    const bool oneCharset =
        b.List.Charset() == o.List.Charset() && o.List.Charset() == t.List.Charset();
    const TLineRename byLines =
        [&](const TPoEntry& old, const TPoEntry& changed, const TPoEntry& n,
            bool oursRenamed) -> std::optional<std::pair<TPoEntry, QByteArray>> {
        if (!oneCharset) return std::nullopt;
        const TSide& renamer = oursRenamed ? o : t;
        const TSide& changer = oursRenamed ? t : o;
        const QByteArray& renamerBytes = oursRenamed ? read.Ours : read.Theirs;
        const QByteArray& changerBytes = oursRenamed ? read.Theirs : read.Ours;
        const QByteArrayView renamedLines = EntryLines(renamer.List, renamerBytes, n);
        const QByteArrayView changedLines = EntryLines(changer.List, changerBytes, changed);
        const std::optional<QByteArray> lines = MergeLines(
            EntryLines(b.List, read.Base, old), oursRenamed ? renamedLines : changedLines,
            oursRenamed ? changedLines : renamedLines);
        if (!lines) return std::nullopt;
        std::optional<TPoEntry> entry = ReadEntryBytes(*lines, o.List.Charset());
        if (!entry || entry->Kind != ekMessage) return std::nullopt;
        return std::pair{std::move(*entry), *lines};
    };
    const TRenames renames = FindRenames(b, o, t, byLines);

    std::list<TPoEntry*> merged;
    QHash<QString, std::list<TPoEntry*>::iterator> placed;
    std::vector<std::pair<const TPoEntry*, TMerge3Conflict>> conflicts;
    QSet<const TPoEntry*> conflicted;
    // The key of each entry of the result, and the entries taken from THEIRS.
    QHash<const TPoEntry*, QString> keys;
    QSet<const TPoEntry*> fromTheirs;
    const auto conflict = [&](const TPoEntry& po, const QString& field = QString()) {
        TMerge3Conflict c;
        c.Id = po.MsgId;
        c.Context = po.MsgCtxt;
        c.Obsolete = po.IsObsolete();
        c.Field = field;
        conflicts.emplace_back(&po, c);
        conflicted.insert(&po);
    };
    const auto baseOf = [&](const QString& key) -> const TPoEntry* {
        if (const TPoEntry* bp = b.ByKey.value(key)) return bp;
        const auto renamed = renames.Base.constFind(key);
        return renamed == renames.Base.cend() ? nullptr : &*renamed;
    };
    bool changed = false;

    for (auto& [key, po] : o.Order) {
        const TPoEntry* bp = b.ByKey.value(key);
        const TPoEntry* tp = t.ByKey.value(key);
        if (renames.DropOurs.contains(key)) {
            changed = true; // renamed there: the change went to the new id
            continue;
        }
        if (!tp && renames.Other.contains(key)) tp = &*renames.Other.constFind(key);
        if (!tp && bp && SameForTranslator(*po, *bp)) {
            changed = true; // removed there, unchanged here
            continue;
        }
        const auto lineMerged = [&, po = po, key = key]() -> std::optional<TPoEntry> {
            if (!bp || !tp || !oneCharset || t.ByKey.value(key) != tp ||
                (bp->SourceIndex == 0) != (po->SourceIndex == 0) ||
                (tp->SourceIndex == 0) != (po->SourceIndex == 0))
                return std::nullopt;
            const std::optional<QByteArray> lines =
                MergeLines(EntryLines(b.List, read.Base, *bp), EntryLines(o.List, read.Ours, *po),
                           EntryLines(t.List, read.Theirs, *tp));
            if (!lines) return std::nullopt;
            return ReadEntryBytes(*lines, o.List.Charset());
        };
        // Removed there but changed here: the change stays (no branch below).
        if (tp && po->IsHeader()) {
            QStringList fields;
            changed = MergeHeader(bp, *po, *tp, fields, lineMerged) || changed;
            for (const QString& field : fields)
                conflict(*po, field);
        } else if (tp && po->Kind != ekMessage) {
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
            const TEntryMerge merge = MergeMessage(baseOf(key), *po, *tp, lineMerged);
            changed = changed || merge.Changed;
            if (merge.Conflict) conflict(*po);
        }
        keys.insert(po, key);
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
        if (o.ByKey.contains(key) || renames.DropTheirs.contains(key)) continue; // removed here
        if (const TPoEntry* bp = b.ByKey.value(key); bp && SameForTranslator(*tp, *bp))
            continue; // removed here, unchanged there
        TPoEntry copy = *tp;
        bool conflicts = false;
        if (const auto renamed = renames.Other.constFind(key); renamed != renames.Other.cend()) {
            copy = *renamed;
            conflicts = MergeMessage(baseOf(key), copy, *tp).Conflict;
        }
        copy.SourceIndex = -1;
        try {
            TPoEntry& added = o.List.AddEntry(copy);
            merged.insert(tp->IsHeader() ? merged.begin() : insertAt, &added);
            fromTheirs.insert(&added);
            keys.insert(&added, key);
            if (conflicts) conflict(added);
        } catch (const Exception& e) {
            result.Failure = {ours, 0, e.Message()};
            return result;
        }
        changed = true;
    }

    // A message and an obsolete entry of the same id are one message defined twice. When one
    // side changed the message and the other made it obsolete, the message stays with the
    // conflict noted; the obsolete entry goes.
    QHash<QString, TPoEntry*> messages;
    for (TPoEntry* po : merged)
        if (po->Kind == ekMessage) messages.insert(po->Identity(), po);
    for (auto it = merged.begin(); it != merged.end();) {
        const std::optional<TPoEntry> old =
            (*it)->IsObsolete() ? Revived(**it) : std::optional<TPoEntry>();
        TPoEntry* message = old ? messages.value(old->Identity()) : nullptr;
        if (!message) {
            ++it;
            continue;
        }
        const TPoEntry* bm = b.Message(old->Identity());
        const TPoEntry* bo = b.ByKey.value(u'o' + old->Identity());
        if ((!bm || !SameForTranslator(*message, *bm)) && (!bo || !(*it)->SameContent(*bo)) &&
            !SameText(*message, *old) && !conflicted.contains(message)) {
            if (fromTheirs.contains(message) && message->MsgIdPlural == old->MsgIdPlural) {
                const TPoEntry theirsMessage = *message;
                message->Translations = old->Translations;
                message->Fuzzy = old->Fuzzy;
                AddNote(*message, theirsMessage);
            } else {
                AddNote(*message, *old);
            }
            conflict(*message);
        }
        it = merged.erase(it);
        changed = true;
    }

    // The entries in the merged order; one it does not place (kept here though removed
    // there) stays after the entry it follows.
    const QStringList mergedOrder = MergedOrder(Keys(b), Keys(o), Keys(t));
    QHash<QString, qsizetype> rank;
    for (qsizetype i = 0; i < mergedOrder.size(); ++i)
        rank.insert(mergedOrder[i], i);
    std::vector<std::pair<std::pair<qsizetype, qsizetype>, const TPoEntry*>> placing;
    std::pair<qsizetype, qsizetype> last{-1, 0};
    for (const TPoEntry* po : merged) {
        const auto r = rank.constFind(keys.value(po));
        last = po->IsHeader()     ? std::pair<qsizetype, qsizetype>{-2, 0}
               : r != rank.cend() ? std::pair<qsizetype, qsizetype>{*r, 0}
                                  : std::pair<qsizetype, qsizetype>{last.first, last.second + 1};
        placing.emplace_back(last, po);
    }
    std::stable_sort(placing.begin(), placing.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<const TPoEntry*> order;
    for (const auto& [place, po] : placing)
        order.push_back(po);
    if (!std::equal(order.begin(), order.end(), merged.begin(), merged.end())) changed = true;
    try {
        if (changed) {
            o.List.SaveToFile(ours, order, ours);
            result.Written = true;
        }
        // THEIRS may have changed only how its lines are laid out.
        if ((changed || (read.Theirs != read.Ours && read.Theirs != read.Base)) &&
            TakeMergedLines(ours, order, keys, *sides, read, renames.Lines))
            result.Written = changed = true;
    } catch (const Exception& e) {
        result.Failure = {ours, 0, e.Message()};
        return result;
    }
    // The lines of the file written, where a reader finds the conflicts.
    std::vector<qint32> lines;
    if (changed && !conflicts.empty()) {
        TPoEntryList written;
        if (written.LoadFromFile(ours) == 0)
            written.ForEachEntry([&](const TPoEntry& po) { lines.push_back(po.IdLine); });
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

QByteArray ConflictNoteStart() {
    return NotePrefix.toLatin1();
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
