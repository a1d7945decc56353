/*
 * Brings catalogs up to date with a template: translations carry over, reworded ids get fuzzy
 * suggestions, and translated messages the template lost turn obsolete. TUpdateTemplate::Load must
 * run first, since UpdateCatalog walks the template messages it collected. For each catalog,
 * UpdateCatalog searches for suggestions while the entries are still as read, then builds a list
 * of entry pointers in template order and saves by that list. MakeObsolete and ObsoleteMessage are
 * the two directions of one form, so a message retired by one update can come back in a later one.
 * UpdateCatalogs runs this on several threads, which share the template read-only while each
 * catalog has its own entry list. ReadPreviousId and AcceptSuggestion serve the review of the
 * fuzzy entries afterwards.
 */
#include "compare/Update.h"

#include "catalog/PoLayout.h"
#include "catalog/PoText.h"
#include "compare/FuzzyMatch.h"
#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/PluralRule.h"
#include "platform/SafeSave.h"
#include "platform/Translate.h"

#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Matches the previous id of a live entry only; that of an obsolete entry begins with "#~|" and
// fails this test.
bool IsPreviousLine(const QString& line) {
    return line.startsWith(u"#|");
}

QStringList WithoutPreviousLines(const QStringList& lines) {
    QStringList kept = lines;
    kept.removeIf(IsPreviousLine);
    return kept;
}

// The flags but fuzzy, which belongs to the translation and not to the template.
QStringList OtherFlags(const TPoLines& lines) {
    // Two characters go from the front of each line, the "#,", and the min keeps sliced within a
    // shorter line. "#, fuzzy, c-format" gives the single flag "c-format".
    QStringList flags;
    for (const QString& line : lines)
        for (const QString& flag : line.sliced(std::min<qsizetype>(2, line.size())).split(u','))
            if (const QString word = flag.trimmed();
                !word.isEmpty() && word.compare(u"fuzzy", Qt::CaseInsensitive) != 0)
                flags.append(word);
    return flags;
}

QStringList FlagLinesWithoutFuzzy(const TPoLines& lines) {
    // Flags spread over several lines come out joined in one. With no flag left the result is an
    // empty list and not a bare "#," line.
    const QStringList flags = OtherFlags(lines);
    if (flags.isEmpty()) return {};
    return {QStringLiteral("#, ") + flags.join(QStringLiteral(", "))};
}

// The lines AppendKeyText writes, each without its end.
void AppendKeyLines(QStringList& lines, QStringView prefix, QStringView keyword, QStringView text,
                    const TPoLayout& layout) {
    QString out;
    AppendKeyText(out, prefix, keyword, text, layout, u"\n");
    // The text ends with a line end, so the split leaves an empty last piece, which would
    // otherwise become a blank line in the entry.
    QStringList split = out.split(u'\n');
    if (!split.isEmpty() && split.last().isEmpty()) split.removeLast();
    lines.append(split);
}

QStringList PreviousLines(const TPoEntry& source, QStringView prefix, const TPoLayout& layout) {
    // Context, id and plural id come in the order they have in an entry. The prefix decides the
    // use: "#| " for a fuzzy entry, "#~| " for an obsolete one.
    QStringList lines;
    if (source.MsgCtxt) AppendKeyLines(lines, prefix, u"msgctxt", *source.MsgCtxt, layout);
    AppendKeyLines(lines, prefix, u"msgid", source.MsgId, layout);
    if (source.MsgIdPlural)
        AppendKeyLines(lines, prefix, u"msgid_plural", *source.MsgIdPlural, layout);
    return lines;
}

} // namespace

std::optional<TPoEntry> ObsoleteMessage(const TPoEntry& po) {
    if (po.HistCommentList.isEmpty()) return std::nullopt;
    TPoParser parser;
    std::optional<TPoEntry> message;
    int count = 0;
    // The "#~" lines are stripped of their mark and parsed as ordinary catalog text. The parser
    // may hand over an entry on a line, through More, or only at Finish, so all three are drained
    // through take.
    try {
        const auto take = [&](TPoEntry* read) {
            for (; read; read = parser.More()) {
                ++count;
                message = *read;
            }
        };
        for (const QString& line : po.HistCommentList) {
            // One line of another kind makes the whole block unreadable as a message, and the
            // entry is then treated as plain obsolete text.
            if (!line.startsWith(u"#~")) return std::nullopt;
            QStringView rest = QStringView(line).sliced(2);
            if (rest.startsWith(u'|')) continue; // a previous id
            // Only one space goes: "#~ msgid \"a\"" becomes "msgid \"a\"", and further spaces are
            // left to the parser.
            if (rest.startsWith(u' ')) rest = rest.sliced(1);
            take(parser.AddLine(rest));
        }
        take(parser.Finish());
    } catch (const Exception&) {
        return std::nullopt;
    }
    // A block holding two messages is refused, because the caller ties one message to one catalog
    // entry and taking it would drop the other.
    if (count != 1 || !message || message->Kind != ekMessage) return std::nullopt;
    return message;
}

namespace {

// The translation of source in the forms of an entry of the template: a plural entry has the
// catalog's number of forms (the old entry's own, or two, where the catalog declares none).
TPoForms FormsFor(const TPoEntry& source, const TPoEntry& target, int nplurals) {
    // A singular target takes the first form, even of a plural source.
    if (!target.IsPlural()) return TPoForms{source.Translations[0]};
    // Missing forms repeat the source's last one: with nplurals 3, the forms a, b become a, b, b,
    // and a singular x becomes x, x, x. Surplus forms of the source are cut off.
    const qsizetype n = nplurals > 0        ? nplurals
                        : source.IsPlural() ? std::max<qsizetype>(1, source.Translations.size())
                                            : 2;
    QStringList forms;
    for (qsizetype i = 0; i < n; ++i)
        forms.append(source.IsPlural()
                         ? source.Translations.value(std::min(i, source.Translations.size() - 1))
                         : source.Translations[0]);
    return forms;
}

TPoForms EmptyForms(const TPoEntry& target, int nplurals) {
    TPoForms forms;
    // Two forms stand in where the catalog's plural rule is unknown, which is what an nplurals of
    // 0 means here. A singular target keeps the default forms.
    if (target.IsPlural()) forms.resize(nplurals > 0 ? nplurals : 2);
    return forms;
}

// A template's message as a new entry of the catalog, with no translation yet.
TPoEntry NewEntry(const TPoEntry& t, int nplurals) {
    TPoEntry e;
    e.Kind = ekMessage;
    e.MsgCtxt = t.MsgCtxt;
    e.MsgId = t.MsgId;
    e.MsgIdPlural = t.MsgIdPlural;
    e.UserCommentList = t.UserCommentList;
    // Previous ids and a fuzzy flag in the template speak of the template's own translation, so a
    // new entry must not inherit them.
    e.AutoCommentList = WithoutPreviousLines(t.AutoCommentList);
    e.FlagCommentList = FlagLinesWithoutFuzzy(t.FlagCommentList);
    e.Translations = EmptyForms(t, nplurals);
    return e;
}

// The references, extracted comments and format flags of the template; the translation, its
// fuzzy state and the translator's comments stay. True when anything changed.
bool TakeTemplateComments(TPoEntry& po, const TPoEntry& t) {
    bool changed = false;
    QStringList comments = WithoutPreviousLines(t.AutoCommentList);
    // A fuzzy entry keeps the previous id it was reviewed against.
    if (po.Fuzzy)
        for (const QString& line : po.AutoCommentList)
            if (IsPreviousLine(line)) comments.append(line);
    if (po.AutoCommentList != comments) {
        po.AutoCommentList = comments;
        changed = true;
    }
    // Flags are compared as parsed words, so a difference in spacing, line breaks or the fuzzy
    // flag alone is no change. "#, fuzzy, c-format" and "#,c-format" count as equal, and the
    // entry's lines stay as they are.
    if (OtherFlags(po.FlagCommentList) != OtherFlags(t.FlagCommentList)) {
        po.FlagCommentList = FlagLinesWithoutFuzzy(t.FlagCommentList);
        changed = true;
    }
    return changed;
}

// The message as an obsolete entry, as gettext keeps it: the translator's comments, the flags,
// the previous id and the "#~" lines of context, ids and translation.
void MakeObsolete(TPoEntry& po, const TPoLayout& fileLayout) {
    // The steps below read the flags, the previous id and the forms, so the comments and the kind
    // may be replaced only at the end. ReadPreviousId would find nothing once AutoCommentList is
    // cleared.
    const TPoLayout layout = fileLayout.ForEntry(po.FlagLines());
    QStringList lines;
    // The previous id laid out anew: its prefix is one column wider.
    if (const std::optional<TPreviousId> previous = ReadPreviousId(po)) {
        TPoEntry source;
        if (previous->Context) source.MsgCtxt = *previous->Context;
        source.MsgId = previous->Id;
        if (previous->IdPlural) source.MsgIdPlural = *previous->IdPlural;
        lines = PreviousLines(source, u"#~| ", layout);
    }
    if (po.MsgCtxt) AppendKeyLines(lines, u"#~ ", u"msgctxt", *po.MsgCtxt, layout);
    AppendKeyLines(lines, u"#~ ", u"msgid", po.MsgId, layout);
    if (po.MsgIdPlural) AppendKeyLines(lines, u"#~ ", u"msgid_plural", *po.MsgIdPlural, layout);
    // A singular message gets exactly one msgstr line group, a plural one a group for each form it
    // holds, even where that differs from the catalog's declared number.
    const qsizetype forms = po.IsPlural() ? po.Translations.size() : 1;
    for (qsizetype i = 0; i < forms; ++i)
        AppendKeyLines(lines, u"#~ ", po.FormKeyword(i), po.Translations[i], layout);
    po.AutoCommentList = TPoLines();
    po.HistCommentList = lines;
    po.Kind = ekObsolete;
}

// An old message a new id may take its translation from.
struct TSource {
    const TPoEntry* Message;   // as read: the obsolete ones from their "#~" lines
    const TPoEntry* InCatalog; // the entry of the catalog, which goes once it is taken
};

} // namespace

TFileFailure TUpdateTemplate::Load(const QString& file) {
    FFile = file;
    // The pointers lead into FIndex, so they are dropped before it is loaded again. A failed load
    // therefore leaves no messages instead of stale ones.
    FMessages.clear();
    if (TFileFailure failure = LoadCatalogFile(FIndex, file); !failure.IsEmpty()) return failure;
    FIndex.ForEachEntry([&](const TPoEntry& po) {
        if (po.Kind == ekMessage) FMessages.push_back(&po);
    });
    return {};
}

TUpdateResult UpdateCatalog(const TUpdateTemplate& pot, const QString& file,
                            const TUpdateOptions& options, int threads) {
    TUpdateResult result;
    result.File = file;
    auto list = std::make_unique<TPoEntryList>();
    result.Failure = LoadCatalogFile(*list, file);
    if (!result.Failure.IsEmpty()) return result;

    // The order as read serves twice: to find the messages the template lost, and at the end to
    // tell whether the entries moved.
    std::vector<TPoEntry*> fileOrder;
    TPoEntry* header = nullptr;
    list->ForEachEntry([&](TPoEntry& po) {
        fileOrder.push_back(&po);
        if (po.IsHeader() && !header) header = &po;
    });
    // Stays 0 when the field is absent or its rule can't be read. The latter is reported in
    // PluralProblem, and the update goes on all the same.
    int nplurals = 0;
    if (const QString field = list->GetHeader(hiPluralForms).trimmed(); !field.isEmpty()) {
        const PluralReading reading = PluralRule::ReadField(field);
        if (reading.Rule)
            nplurals = reading.Rule->Count();
        else
            result.PluralProblem = reading.Problem;
    }

    // The obsolete entries' messages, which come back when the template holds them again.
    std::vector<std::pair<TPoEntry*, TPoEntry>> obsolete;
    // The vector must not grow after this loop: sources will hold pointers to the messages inside
    // it.
    for (TPoEntry* po : fileOrder)
        if (po->IsObsolete())
            if (std::optional<TPoEntry> message = ObsoleteMessage(*po))
                obsolete.emplace_back(po, std::move(*message));
    // Where two obsolete entries share an identity, insert replaces the first, so the later one in
    // the file is the one revived.
    QHash<QString, qsizetype> obsoleteByIdentity;
    for (size_t i = 0; i < obsolete.size(); ++i)
        obsoleteByIdentity.insert(obsolete[i].second.Identity(), qsizetype(i));

    // The suggestions, looked for in the catalog as it was read, before anything changes.
    std::vector<TSource> sources;
    // One slot for each template message, by its position there. A slot not filled by the search
    // stays an empty match and counts as no suggestion.
    std::vector<TFuzzyIndex::TMatch> matches(pot.Messages().size());
    // Gives an index into obsolete, or -1. A message whose plural id differs is not revived, as
    // its forms may not fit; it can still be found as a suggestion.
    const auto revived = [&](const TPoEntry& t) {
        const auto back = obsoleteByIdentity.constFind(t.Identity());
        return back != obsoleteByIdentity.cend() &&
                       obsolete[size_t(*back)].second.MsgIdPlural == t.MsgIdPlural
                   ? *back
                   : -1;
    };
    if (options.Fuzzy) {
        std::vector<size_t> wanted;
        std::vector<std::pair<QString, std::optional<QString>>> ids;
        for (size_t i = 0; i < pot.Messages().size(); ++i) {
            const TPoEntry& t = *pot.Messages()[i];
            // Only ids with neither an entry in the catalog nor an obsolete message to revive go
            // into the search, which keeps it small when little has changed.
            if (list->FindEntry(t.MsgId, t.MsgCtxt) || revived(t) >= 0) continue;
            wanted.push_back(i);
            ids.emplace_back(t.MsgId, t.MsgCtxt);
        }
        if (!wanted.empty()) {
            // The kinds a translator trusts most come first and win ties.
            std::vector<TFuzzyIndex::TOldId> old;
            for (const bool fuzzy : {false, true})
                for (TPoEntry* po : fileOrder)
                    if (po->Kind == ekMessage && po->HasTranslation() && po->Fuzzy == fuzzy) {
                        // The payload is the index the source is about to get in sources, so this
                        // push must come before the one to sources.
                        old.push_back({po->MsgId, po->MsgCtxt, qint32(sources.size()),
                                       fuzzy ? 0 : 0.002, po->Translations[0]});
                        sources.push_back({po, po});
                    }
            for (const auto& [po, message] : obsolete)
                if (message.HasTranslation()) {
                    old.push_back({message.MsgId, message.MsgCtxt, qint32(sources.size()), -0.005,
                                   message.Translations[0]});
                    // The text comes from the decoded message, but the entry to remove from the
                    // catalog is the obsolete one it was decoded from.
                    sources.push_back({&message, po});
                }
            TFuzzyIndex index;
            index.AddAll(old, threads);
            const std::vector<TFuzzyIndex::TMatch> found = index.BestOfAll(ids, threads);
            // found runs parallel to ids and not to the template. With wanted = {2, 5}, found[1]
            // belongs to template message 5.
            for (size_t k = 0; k < wanted.size(); ++k)
                matches[wanted[k]] = found[k];
        }
    }

    TPoLayout fileLayout = list->FileLayout();
    std::vector<const TPoEntry*> order;
    if (header) order.push_back(header);
    // placed holds entries already in the new order, taken those whose translation moved to
    // another entry. The last pass over the file needs both to decide what remains.
    QSet<const TPoEntry*> placed, taken;
    bool changed = false;
    // Languages whose nouns begin with a capital keep the first letter of a translation.
    const QString language = list->GetHeader(hiLanguage).section(u'_', 0, 0).toLower();
    const bool keepCase = language == u"de" || language == u"lb";
    const auto suggest = [&](TPoEntry& e, const TPoEntry& source) {
        e.Translations = FormsFor(source, e, nplurals);
        for (qsizetype i = 0; i < e.Translations.size(); ++i) {
            // The first form is adapted from the singular ids, the others from the plural ones. A
            // source without a plural id lends its singular id instead.
            const bool plural = i > 0 && e.MsgIdPlural;
            const QString& from = plural ? source.MsgIdPlural.value_or(source.MsgId) : source.MsgId;
            const QString& to = plural ? *e.MsgIdPlural : e.MsgId;
            e.Translations[i] = AdaptedTranslation(
                from, to,
                SubstitutedTranslation(from, to, e.Translations[i]).value_or(e.Translations[i]),
                keepCase);
        }
        e.Fuzzy = true;
        e.UserCommentList = source.UserCommentList;
        QStringList comments = WithoutPreviousLines(e.AutoCommentList);
        // A fuzzy source's translation was made for its own previous id, which stays the one
        // to review against.
        QStringList previous;
        if (source.Fuzzy)
            for (const QString& line : source.AutoCommentList)
                if (IsPreviousLine(line)) previous.append(line);
        // This also covers a fuzzy source that holds no previous id of its own: its current id is
        // then the one to review against.
        if (previous.isEmpty())
            previous = PreviousLines(source, u"#| ", fileLayout.ForEntry(e.FlagLines()));
        comments.append(previous);
        e.AutoCommentList = comments;
        ++result.Counts.Fuzzy;
    };
    try {
        for (size_t i = 0; i < pot.Messages().size(); ++i) {
            const TPoEntry* t = pot.Messages()[i];
            TPoEntry* old = list->FindEntry(t->MsgId, t->MsgCtxt);
            // Same id, context and plural id: the entry stays the same object, and only its
            // template comments are refreshed.
            if (old && old->Kind == ekMessage && old->MsgIdPlural == t->MsgIdPlural) {
                // The call stands first because || stops at a true left side; the other way round,
                // entries after the first change would keep their old references and flags.
                changed = TakeTemplateComments(*old, *t) || changed;
                placed.insert(old);
                order.push_back(old);
                ++result.Counts.Kept;
                continue;
            }
            changed = true;
            if (old && old->Kind == ekMessage) {
                // The same id with another plural id: the translation stays, to be reviewed.
                const TPoEntry before = *old;
                TPoEntry e = NewEntry(*t, nplurals);
                if (before.HasTranslation())
                    suggest(e, before);
                else
                    ++result.Counts.Untranslated;
                // suggest copies the translator's comments along with the translation. Without a
                // translation it isn't called, and they would be lost here.
                if (!before.HasTranslation()) e.UserCommentList = before.UserCommentList;
                // NewEntry doesn't fill these three, so the assignment below would wipe them from
                // the entry.
                e.SourceIndex = old->SourceIndex;
                e.IdEntry = old->IdEntry;
                e.IdLine = old->IdLine;
                *old = std::move(e);
                // The entry was overwritten in place, so the pointer to it in fileOrder still
                // holds and the last pass recognises it as placed.
                placed.insert(old);
                order.push_back(old);
                continue;
            }
            TPoEntry e = NewEntry(*t, nplurals);
            // The forms come from the decoded message, but the fuzzy state and comments from the
            // catalog entry, because ObsoleteMessage parses nothing but the "#~" lines.
            if (const qsizetype back = revived(*t); back >= 0) {
                const auto& [po, message] = obsolete[size_t(back)];
                e.Translations = message.Translations;
                e.Fuzzy = po->Fuzzy;
                e.UserCommentList = po->UserCommentList;
                // Without this the obsolete entry would be written as well, next to the message
                // revived from it.
                taken.insert(po);
                ++result.Counts.Kept;
            } else if (options.Fuzzy) {
                if (const TFuzzyIndex::TMatch match = matches[i]) {
                    const TSource& source = sources[size_t(match.Payload)];
                    suggest(e, *source.Message);
                    taken.insert(source.InCatalog);
                } else {
                    ++result.Counts.Untranslated;
                }
            } else {
                ++result.Counts.Untranslated;
            }
            // order keeps the address of the added entry, so this relies on later AddEntry calls
            // not moving earlier entries.
            order.push_back(&list->AddEntry(e));
        }

        // Messages the template lost become obsolete, those with a translation no new id took.
        std::vector<const TPoEntry*> obsoleteOrder;
        // Runs only after the whole template, when it is known what was placed or taken. Take a
        // file with A, B, C and an obsolete D, and a template with A and a new E. If B is
        // translated, C is not and E took nothing, the order is A, E, B, D.
        for (TPoEntry* po : fileOrder) {
            // placed is tested before taken: a kept message may also have lent its translation to
            // a new id, and it must stay.
            if (po == header || placed.contains(po)) continue;
            if (taken.contains(po) || (po->Kind == ekMessage && !po->HasTranslation())) {
                changed = true;
                continue;
            }
            if (po->Kind == ekMessage) {
                MakeObsolete(*po, fileLayout);
                ++result.Counts.Obsolete;
                changed = true;
            }
            obsoleteOrder.push_back(po);
        }
        order.insert(order.end(), obsoleteOrder.begin(), obsoleteOrder.end());
    } catch (const Exception& e) {
        // Saving comes later, so after a failure here the file on disk is still as it was.
        result.Failure = {file, 0, e.Message()};
        return result;
    }
    // The same entries in the same order, each as it was: the file stands.
    changed = changed || order != std::vector<const TPoEntry*>(fileOrder.begin(), fileOrder.end());
    // Comparing pointers catches a pure move: the same entries in another order count as a change
    // even when none was edited.
    result.Changed = changed;

    const bool toOutput = !options.Output.isEmpty();
    // A separate output is written even when nothing changed, so that the caller finds a complete
    // catalog there.
    if (options.DryRun || (!changed && !toOutput)) return result;
    // The date is set only after the decision to write. A template that differs in nothing but its
    // creation date thus leaves the catalog untouched.
    if (header)
        if (const QString date = pot.CreationDate(); !date.isEmpty())
            list->SetHeader(hiCreationDate, date);
    const QString target = toOutput ? options.Output : file;
    try {
        const auto keepBackup = [&] {
            // With a separate output the catalog itself isn't overwritten and needs no backup.
            if (toOutput || !SafeSaveReplaces(file)) return;
            TFileOperations ops;
            const QString bak = file + QStringLiteral(".bak");
            QString reason;
            // An older backup has to go first to free the name for the link. If either step fails,
            // the exception keeps the save from being reported as written.
            if (ops.Exists(bak) && !ops.Remove(bak, reason))
                throw EInOutError(Format(Translate("Cannot delete file \"%s\": %s"), bak, reason));
            if (!ops.Link(file, bak, reason))
                throw EInOutError(Format(Translate("Cannot create file \"%s\": %s"), bak, reason));
        };
        list->SaveToFile(target, order, file, keepBackup);
        result.Written = true;
    } catch (const Exception& e) {
        result.Failure = {target, 0, e.Message()};
    }
    return result;
}

std::vector<TUpdateResult> UpdateCatalogs(const TUpdateTemplate& pot, const QStringList& files,
                                          const TUpdateOptions& options) {
    // Sized in advance, so each thread writes to its own element without a lock, and the results
    // stand in the order of files whichever catalog finishes first.
    std::vector<TUpdateResult> results(size_t(files.size()));
    std::atomic<qsizetype> next{0};
    const int cores = std::max(1, QThread::idealThreadCount());
    const qsizetype threads = std::min<qsizetype>(files.size(), cores);
    // The cores are shared out: a catalog of its own has them all, one of many a thread.
    const int each = std::max(1, int(cores / threads));
    // next++ is atomic and hands each index to one thread only. A thread that finishes a small
    // catalog simply fetches the next, so large ones don't hold up the rest.
    const auto work = [&] {
        for (qsizetype i; (i = next++) < files.size();)
            results[size_t(i)] = UpdateCatalog(pot, files[i], options, each);
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread does a share of the work too. The joins must come
    // before the return, as the threads use this function's locals by reference.
    for (qsizetype i = 1; i < threads; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
    return results;
}

std::optional<TPreviousId> ReadPreviousId(const TPoEntry& po) {
    TPreviousId previous;
    // Points to the text the last keyword opened, so that the quoted lines following it without a
    // keyword are added to the same text.
    QString* field = nullptr;
    bool any = false;
    try {
        for (const QString& line : po.AutoCommentList) {
            if (!IsPreviousLine(line)) continue;
            QStringView rest = QStringView(line).sliced(2).trimmed();
            // msgid_plural must be tried before msgid, which is a prefix of it; otherwise a plural
            // line would be read as an id with a broken rest.
            for (const auto& [keyword, target] :
                 {std::pair{QStringView(u"msgctxt"), 0}, {u"msgid_plural", 2}, {u"msgid", 1}}) {
                if (!rest.startsWith(keyword)) continue;
                rest = rest.sliced(keyword.size()).trimmed();
                if (target == 0)
                    field = &previous.Context.emplace();
                else if (target == 2)
                    field = &previous.IdPlural.emplace();
                else
                    field = &previous.Id;
                any = any || target == 1;
                break;
            }
            // Skips a quoted line before the first keyword and a line not fully in quotes. The
            // size test keeps a lone quote from passing as both the opening and the closing one.
            if (!field || rest.size() < 2 || !rest.startsWith(u'"') || !rest.endsWith(u'"'))
                continue;
            *field += UnescapeText(rest.sliced(1, rest.size() - 2));
        }
    } catch (const Exception&) {
        return std::nullopt;
    }
    // Only a msgid line makes a previous id; a context or plural id alone gives none.
    if (!any) return std::nullopt;
    return previous;
}

void AcceptSuggestion(TPoEntry& po) {
    // The previous id goes with the fuzzy flag, since it is there only to review the translation
    // against. The translation and the translator's comments stay.
    po.Fuzzy = false;
    po.AutoCommentList = WithoutPreviousLines(po.AutoCommentList);
}
