/*
 * Compares two states of a catalog, and writes a single catalog as sorted lines for a diff. The
 * earlier state is loaded whole first, because it then serves as the filter while the later one is
 * read. For the line form, pointers to the messages are sorted in parts on several threads,
 * merged, turned into UTF-8 blocks and handed over in order. These pointers lead into the catalog,
 * which must stay unchanged until the writing is done.
 */
#include "compare/Changes.h"

#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "platform/Workers.h"

#include <algorithm>
#include <atomic>

namespace {

// The messages of After worth holding: those changed and those Before lacks.
bool HeldAsChanged(const TPoEntry& after, const TPoMessageLookup* before) {
    // A message Before lacks gives null here and is held at once, so ChangedForReview gets a real
    // entry on both sides.
    const TPoEntry* e = before->Find(after.MsgId, after.MsgCtxt);
    return !e || ChangedForReview(*e, after);
}

// Line feeds must be escaped here: a raw one would split a message over two lines and break the
// one-line form AppendLine builds.
void AppendQuoted(QString& line, QStringView text) {
    line += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            line += u"\\\"";
            break;
        case '\\':
            line += u"\\\\";
            break;
        case '\n':
            line += u"\\n";
            break;
        case '\r':
            line += u"\\r";
            break;
        case '\t':
            line += u"\\t";
            break;
        default:
            // Other control characters become two hex digits, so an escape character (27) is
            // written as \x1b.
            if (c.unicode() < 0x20)
                line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                line += c;
        }
    }
    line += u'"';
}

// A message without a context sorts before one with the same id and an empty context, since the
// two are different messages. Equal keys give false both ways, as std::sort and std::inplace_merge
// require.
bool TextconvLess(const TPoEntry* a, const TPoEntry* b) {
    if (const int byId = a->MsgId.compare(b->MsgId); byId != 0) return byId < 0;
    if (a->MsgCtxt.has_value() != b->MsgCtxt.has_value()) return !a->MsgCtxt.has_value();
    return a->MsgCtxt && a->MsgCtxt->compare(*b->MsgCtxt) < 0;
}

// An entry without a plural id must hold at least one translation, because the first is read by
// index.
void AppendLine(QString& line, const TPoEntry& e) {
    if (e.MsgCtxt) {
        line += u"msgctxt ";
        AppendQuoted(line, *e.MsgCtxt);
        line += u' ';
    }
    line += u"msgid ";
    AppendQuoted(line, e.MsgId);
    if (e.MsgIdPlural) {
        line += u" msgid_plural ";
        AppendQuoted(line, *e.MsgIdPlural);
        for (qsizetype form = 0; form < e.Translations.size(); ++form) {
            line += u" msgstr[";
            line += QString::number(form);
            line += u"] ";
            AppendQuoted(line, e.Translations[form]);
        }
    } else {
        line += u" msgstr ";
        AppendQuoted(line, e.Translations[0]);
    }
    if (e.Fuzzy) line += u" #, fuzzy";
    if (!e.UserCommentList.isEmpty()) {
        if (const QStringList comments = TranslatorComments(e); !comments.isEmpty()) {
            // The joining line feeds are escaped by AppendQuoted, so several comments still stay
            // on the message's line.
            line += u" # ";
            AppendQuoted(line, comments.join(u'\n'));
        }
    }
    line += u'\n';
}

} // namespace

TFileFailure LoadReadOnly(TPoCatalogIndex& catalog, const QString& file,
                          const TPoIndexOptions& options) {
    return LoadCatalogFile(catalog, file, options);
}

void LoadChanges(TCatalogChanges& changes, const QString& before, const QString& after) {
    // Of the comment lines only the translator comments count: the others are let go as they
    // are read. Before is read whole, After keeps only what changed or is new.
    TPoIndexOptions beforeOptions;
    beforeOptions.KeepOnlyTranslatorComments = true;
    changes.Failure = LoadCatalogFile(changes.Before, before, beforeOptions);
    if (!changes.Failure.IsEmpty()) return;
    TPoIndexOptions afterOptions = beforeOptions;
    // Unchanged messages of After are let go, so their ids are remembered; otherwise they would
    // look removed from Before.
    afterOptions.RemembersIds = true;
    afterOptions.KeepOnly = TPoKeepOnly(HeldAsChanged, &changes.Before.Entries());
    changes.Failure = LoadCatalogFile(changes.After, after, afterOptions);
    if (!changes.Failure.IsEmpty()) return;
    // The rule that chose what After holds also decides what differs, so AfterOf finds an entry
    // for each differing message.
    changes.Compared =
        CompareCatalogs(changes.Before.Entries(), changes.After, {ChangedForReview, true, true});
}

QList<int> ChangedForms(const TPoEntry& before, const TPoEntry& after) {
    QList<int> forms;
    // The longer list sets the range: {"a", "b"} against {"a", "c", "d"} gives forms 1 and 2.
    const qsizetype n = std::max(before.Translations.size(), after.Translations.size());
    for (qsizetype form = 0; form < n; ++form)
        if (before.Translations.value(form) != after.Translations.value(form))
            forms.append(int(form));
    return forms;
}

void WriteTextconv(const TPoCatalogIndex& catalog,
                   const std::function<void(QByteArrayView)>& write) {
    std::vector<const TPoEntry*> messages;
    messages.reserve(size_t(catalog.TotalEntries()));
    const TPoEntry* header = nullptr;
    catalog.ForEachEntry([&](const TPoEntry& e) {
        if (e.Kind == ekMessage) messages.push_back(&e);
        if (e.Kind == ekHeader) header = &e;
    });
    if (header) {
        QString lines;
        for (QStringView field :
             QStringView(header->Translation()).split(u'\n', Qt::SkipEmptyParts)) {
            lines += QStringLiteral("header ");
            AppendQuoted(lines, field);
            lines += u'\n';
        }
        write(lines.toUtf8());
    }
    // A large catalog's lines are sorted and made on every core: one thread would take longer
    // than the reading.
    const size_t workers = std::max<size_t>(1, std::min(WorkerCount(), messages.size() / 4096));
    const size_t part = (messages.size() + workers - 1) / std::max<size_t>(1, workers);
    std::atomic<size_t> nextPart{0};
    RunOnThreads(workers, [&] {
        // The atomic counter gives each part to one thread, so the sorted ranges never overlap.
        for (size_t i; (i = nextPart++) < workers;) {
            const auto from =
                messages.begin() + std::ptrdiff_t(std::min(messages.size(), i * part));
            const auto to =
                messages.begin() + std::ptrdiff_t(std::min(messages.size(), (i + 1) * part));
            std::sort(from, to, TextconvLess);
        }
    });
    // Each pass merges neighbouring sorted runs and doubles their width: four parts of 5000 become
    // two runs of 10000, then one of 20000. A last run without a neighbour waits for a later pass.
    for (size_t width = part; width < messages.size(); width *= 2)
        for (size_t from = 0; from + width < messages.size(); from += 2 * width)
            std::inplace_merge(messages.begin() + std::ptrdiff_t(from),
                               messages.begin() + std::ptrdiff_t(from + width),
                               messages.begin() +
                                   std::ptrdiff_t(std::min(messages.size(), from + 2 * width)),
                               TextconvLess);
    constexpr size_t BlockMessages = 2048;
    std::vector<QByteArray> blocks((messages.size() + BlockMessages - 1) / BlockMessages);
    std::atomic<size_t> nextBlock{0};
    RunOnThreads(workers, [&] {
        QString lines;
        // Each block is filled by the one thread that claimed its index, so the vector needs no
        // lock.
        for (size_t b; (b = nextBlock++) < blocks.size();) {
            lines.clear();
            const size_t end = std::min(messages.size(), (b + 1) * BlockMessages);
            for (size_t m = b * BlockMessages; m < end; ++m)
                AppendLine(lines, *messages[m]);
            blocks[b] = lines.toUtf8();
        }
    });
    // Writing waits until the blocks are made and happens on the calling thread, so write sees
    // them in sorted order and needs no locking of its own.
    for (const QByteArray& block : blocks)
        write(block);
}
