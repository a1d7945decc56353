// The catalog reader on arbitrary bytes: it loads, stops at a line or throws one of our
// errors, and whatever it loaded answers look-ups and walks. Read in pieces, the same bytes
// give the same entries, the same stop and the same error.
#include "fuzz/FuzzSupport.h"

#include "catalog/PoEntryList.h"
#include "platform/Exception.h"

namespace {
// A load that keeps only some entries keeps these (and the header entry, always; obsolete
// entries never).
bool KeptEntry(const TPoEntry& po, const TPoMessageLookup* = nullptr) {
    return !po.IsObsolete() && po.Translation().size() % 2 == 0;
}

// What a load gives, as one text: its stop, its error and its entries in file order; empty
// when it threw one of our errors (a duplicate id, a file that cannot be read). With kept, the
// same text of only the entries KeptEntry goes there too.
template <typename Catalog, typename Options>
QString LoadOutcome(Catalog& list, const QString& path, Options options, QString& thrown,
                    QString* kept = nullptr) {
    QString outcome;
    try {
        const qint32 line = list.LoadFromFile(path, options);
        if (line > 0 && list.LoadError().isEmpty())
            FuzzFailure("a load stopped at a line without a reason");
        outcome = QString::number(line) + u' ' + list.LoadError();
    } catch (const Exception& e) {
        thrown = e.Message();
        return {};
    }
    if (kept) *kept = outcome;
    list.ForEachEntry([&](const TPoEntry& po) {
        const QString text =
            u'\n' + QString::number(po.Kind) + u' ' + QString::number(po.IdLine) + u' ' +
            po.Identity() + u'/' + po.MsgIdPlural.value_or(QStringLiteral("-")) + u'=' +
            po.Translations.join(u'|') + (po.Fuzzy ? QStringLiteral("~") : QString()) +
            po.FlagLines().join(u'|') + po.UserCommentList.join(u'|') +
            po.AutoCommentList.join(u'|') + po.HistCommentList.join(u'|');
        outcome += text;
        if (kept && (po.IsHeader() || KeptEntry(po))) *kept += text;
    });
    return outcome;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = WriteFuzzFile(QStringLiteral("catalog.po"), data, size);
    QString thrownInPieces, thrown;
    // Pieces of at most 200 bytes, read one after another on this thread, 64 bytes of lines at a
    // time: the same splits and joins as on several threads, without starting threads for every
    // input (the race detector's tests run the threads).
    TPoEntryList pieces;
    const QString inPieces =
        LoadOutcome(pieces, path,
                    TPoLoadOptions{TPoSplit{
                        .Pieces = 1, .MinPieceBytes = 1, .MaxPieceBytes = 200, .HeldBytes = 64}},
                    thrownInPieces);
    TPoEntryList list;
    QString wholeKept;
    const QString whole = LoadOutcome(
        list, path, TPoLoadOptions{TPoSplit{.Pieces = 1, .HeldBytes = 0}}, thrown, &wholeKept);
    if (inPieces != whole || thrownInPieces != thrown)
        FuzzFailure("read in pieces, the catalog reads otherwise", inPieces + thrownInPieces);
    // Keeping only some entries changes nothing else: the same stop, error and entries kept.
    // Without its bytes, the catalog is read from the file in pieces of at most 512 bytes.
    QString thrownKeeping;
    TPoCatalogIndex keeping;
    TPoIndexOptions options;
    options.Split = TPoSplit{1, 1, 512};
    options.KeepOnly = KeptEntry;
    const QString kept = LoadOutcome(keeping, path, options, thrownKeeping);
    if (kept != wholeKept || thrownKeeping != thrown)
        FuzzFailure("a load keeping some entries reads otherwise", kept + thrownKeeping);
    if (!thrown.isEmpty()) return 0;
    qsizetype walked = 0;
    for (const TPoEntry* po = list.FindFirst(); po; po = list.FindNext(po)) {
        if (list.FindEntry(po->MsgId, po->MsgCtxt) != po)
            FuzzFailure("an entry of the walk is not found by its id", po->MsgId);
        if (po->IsObsolete()) FuzzFailure("an obsolete entry is walked by an id");
        ++walked;
    }
    // Every message and the header are walked; obsolete entries have no id to walk by.
    qsizetype stored = 0;
    list.ForEachEntry([&](const TPoEntry& po) { stored += po.IsObsolete() ? 0 : 1; });
    if (walked != stored) FuzzFailure("the walk and the stored entries differ in number");
    return 0;
}
