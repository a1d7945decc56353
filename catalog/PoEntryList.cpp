/*
 * Keeps a catalog's entries in file order in FEntries and finds them through buckets, one for each
 * distinct first line of a message id. Load() reads the file in pieces on several threads, then
 * stores and indexes the pieces one after another; AddEntry() goes through Store() to the same
 * Index(), which refuses a second entry of the same id and context. The sorted view and the
 * case-insensitive and sound lookups are built from the buckets when first asked for, and dropped
 * when a new bucket appears. Buckets and indexes hold plain pointers, so entries and buckets must
 * keep their addresses while they are stored.
 */
#include "catalog/PoEntryList.h"

#include "catalog/Collation.h"
#include "catalog/Soundex.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QFile>

#include <algorithm>

TPoEntryList::KeyEntries::~KeyEntries() {
    // A single entry sits in FOne; an array exists only from the second entry on, so FSize decides
    // whether there is one to free.
    if (FSize > 1) delete[] FMany;
}

void TPoEntryList::KeyEntries::append(TPoEntry* po) {
    if (FSize == 0) {
        FOne = po;
    } else {
        if (FSize == FCapacity) {
            const qint32 capacity = FCapacity * 2;
            auto* many = new TPoEntry*[capacity];
            // The old entries are copied before FMany is set and the old array freed, because
            // begin() and end() still refer to the old place.
            std::copy(begin(), end(), many);
            if (FSize > 1) delete[] FMany;
            FMany = many;
            FCapacity = capacity;
        }
        FMany[FSize] = po;
    }
    ++FSize;
}

QString TPoEntryList::SearchKey(const QString& msgId) {
    const qsizetype lf = msgId.indexOf(u'\n');
    // "Open" and "Open\nfile" share the key "Open"; an id that begins with a line break has the
    // header's empty key.
    return lf < 0 ? msgId : msgId.first(lf);
}

void TPoEntryList::ThrowEmptySubList() {
    throw Exception(Translate(
        "Internal error in TPoEntryList data structure. Sublist for searchkey was empty."));
}

void TPoEntryList::Clear() {
    list.clear();
    FBuckets.clear();
    FLargeBuckets.clear();
    FEntries.Clear();
    FSorted.clear();
    // With no buckets the empty FSorted is already the right order.
    FSortedValid = true;
    SoundList.clear();
    CiList.clear();
    FLookupValid = false;
    FSoundActive = false;
    FHasHeaderEntry = false;
    FMessages = 0;
    FLoadError.clear();
    FSource.reset();
    FSourceStarts.clear();
    FIdHashes = {};
    FCommentsInSource = false;
}

TPoEntryList::KeyBucket* TPoEntryList::Bucket(const QString& msgId) const {
    return list.value(SearchKey(msgId), nullptr);
}

namespace {
// Buckets of up to this many entries are searched one by one.
constexpr qint32 LinearBucketLimit = 16;
} // namespace

qint32 TPoEntryList::IndexInBucket(const KeyBucket& bucket, const QString& msgId,
                                   const std::optional<QString>& msgCtxt) const {
    // The key covers only the first line, so the whole id is compared, and an absent context does
    // not match an empty one.
    const auto matches = [&](qint32 i) {
        const TPoEntry* po = bucket.Entries[i];
        return po->MsgId == msgId && po->MsgCtxt == msgCtxt;
    };
    if (bucket.Entries.size() <= LinearBucketLimit) {
        for (qint32 i = 0; i < bucket.Entries.size(); ++i)
            if (matches(i)) return i;
        return -1;
    }
    // Index() makes this table when the bucket gets its 17th entry; at() throws if a bucket above
    // the limit has none.
    const QMultiHash<QString, qint32>& ids = FLargeBuckets.at(&bucket);
    // One id can stand here several times, once for each context, so matches() still has to check
    // the context.
    for (auto [at, end] = ids.equal_range(msgId); at != end; ++at)
        if (matches(*at)) return *at;
    return -1;
}

TPoEntry& TPoEntryList::Store(TPoEntry&& entry) {
    const size_t before = FEntries.Size();
    // The entry is stored before it is indexed because the bucket keeps its address. If indexing
    // throws or finds an earlier definition, it is taken out again and the list keeps its former
    // size.
    TPoEntry& stored = FEntries.Add(std::move(entry));
    const TPoEntry* first = nullptr;
    try {
        first = Index(stored);
    } catch (...) {
        FEntries.Truncate(before);
        throw;
    }
    if (first) {
        // Truncate() destroys the stored entry, so the id for the message is copied first.
        const QString id = stored.MsgId;
        FEntries.Truncate(before);
        throw Exception(DuplicateIdMessage(id));
    }
    return stored;
}

// Returns null when the entry was taken in, or the entry that already has its id and context. In
// that second case nothing has been changed yet, so the caller need only drop its entry. The entry
// must already be at its final address.
const TPoEntry* TPoEntryList::Index(TPoEntry& entry) {
    // An obsolete entry is found by no id: its lines are all it is.
    if (entry.IsObsolete()) return nullptr;
    QString key = SearchKey(entry.MsgId);
    KeyBucket* bucket = list.value(key, nullptr);
    if (bucket) {
        const qint32 at = IndexInBucket(*bucket, entry.MsgId, entry.MsgCtxt);
        if (at >= 0) return bucket->Entries[at];
    } else {
        // The key table, the sorted view and FLargeBuckets all keep the bucket's address, so
        // FBuckets must not move its elements when it grows.
        bucket = &FBuckets.emplace_back();
        list.insert(key, bucket);
        // Only a new key upsets the sorted order and the lookups. They refer to buckets, so one
        // more entry in a known bucket leaves them valid.
        FSortedValid = false;
        FLookupValid = false;
    }
    // Only the header entry itself describes the header: ids that merely begin with a
    // line break share its empty key.
    if (entry.IsHeader()) {
        FHeader.FromText(entry.Translation());
        FHasHeaderEntry = true;
    } else {
        ++FMessages;
    }
    bucket->Entries.append(&entry);
    const qint32 size = bucket->Entries.size();
    // The 17th entry brings all entries so far into the table; each later one adds just itself.
    // The table stores positions in the bucket, which stay right because entries are only
    // appended.
    if (size == LinearBucketLimit + 1) {
        QMultiHash<QString, qint32>& ids = FLargeBuckets[bucket];
        for (qint32 i = 0; i < size; ++i)
            ids.insert(bucket->Entries[i]->MsgId, i);
    } else if (size > LinearBucketLimit + 1) {
        FLargeBuckets.at(bucket).insert(bucket->Entries[size - 1]->MsgId, size - 1);
    }
    return nullptr;
}

namespace {
// A copy that holds no spare capacity: the parser grows its texts line by line, and a
// large catalog would otherwise keep all that slack.
QString Exact(const QString& text) {
    // An empty text comes back as a null QString, so the difference between null and empty is lost
    // here.
    return text.isEmpty() ? QString() : QString(text.constData(), text.size());
}
TPoLines Exact(const TPoLines& lines) {
    QStringList copy;
    if (!lines.isEmpty()) {
        copy.reserve(lines.size());
        copy.append(lines.Lines());
    }
    return copy;
}
// Which comment lines a stored entry holds.
enum class TKeptComments { All, TranslatorAndFlags, Flags, None };

// The flag lines of a catalog's entries are nearly always one of a few lists ("#, c-format",
// "#, fuzzy"): entries with the same lines share one list.
class TSharedFlags {
public:
    TPoLines Of(const TPoLines& lines) {
        if (lines.isEmpty()) return {};
        for (const TPoLines& known : FKnown)
            if (known == lines) return known;
        TPoLines copy = Exact(lines);
        // The limit keeps the search through the known lists short. Once 32 are known, a list not
        // among them gets a copy of its own each time.
        if (FKnown.size() < 32) FKnown.push_back(copy);
        return copy;
    }

private:
    std::vector<TPoLines> FKnown;
};

// Copies field by field, so a field added to TPoEntry must be added here too or loaded entries
// lose it. Comment lists that are not asked for stay empty.
TPoEntry ExactCopy(const TPoEntry& po, TKeptComments comments = TKeptComments::All,
                   TSharedFlags* sharedFlags = nullptr) {
    TPoEntry copy;
    if (comments == TKeptComments::All || comments == TKeptComments::TranslatorAndFlags)
        copy.UserCommentList = Exact(po.UserCommentList);
    if (comments == TKeptComments::All) {
        copy.AutoCommentList = Exact(po.AutoCommentList);
        copy.HistCommentList = Exact(po.HistCommentList);
    }
    if (comments != TKeptComments::None)
        copy.FlagCommentList =
            sharedFlags ? sharedFlags->Of(po.FlagCommentList) : Exact(po.FlagCommentList);
    copy.Kind = po.Kind;
    copy.IdEntry = po.IdEntry;
    copy.IdLine = po.IdLine;
    copy.MsgId = Exact(po.MsgId);
    if (po.MsgIdPlural) copy.MsgIdPlural = TPoOptionalText(Exact(*po.MsgIdPlural));
    // An obsolete entry has no translation of its own: its lines are all it is.
    if (po.Kind != ekObsolete) {
        copy.Translations.resize(po.Translations.size());
        for (qsizetype i = 0; i < po.Translations.size(); ++i)
            copy.Translations[i] = Exact(po.Translations[i]);
    }
    if (po.MsgCtxt) copy.MsgCtxt = Exact(*po.MsgCtxt);
    copy.Merged = po.Merged;
    copy.Fuzzy = po.Fuzzy;
    copy.SourceIndex = po.SourceIndex;
    return copy;
}
} // namespace

TPoEntry& TPoEntryList::AddEntry(TPoEntry& entry) {
    // The number goes into the caller's entry as well, and stays there even if Store() then throws
    // for a duplicate.
    if (entry.IdEntry < 0) entry.IdEntry = qint32(TotalEntries() + 1);
    TPoEntry copy(entry);
    return Store(std::move(copy));
}

const TPoEntry* TPoMessageLookup::Find(const QString& msgId,
                                       const std::optional<QString>& msgCtxt) const {
    return FList->FindEntry(msgId, msgCtxt);
}

TPoEntry* TPoEntryList::FindEntry(const QString& MsgId,
                                  const std::optional<QString>& MsgCtxt) const {
    const KeyBucket* bucket = Bucket(MsgId);
    if (!bucket) return nullptr;
    const qint32 i = IndexInBucket(*bucket, MsgId, MsgCtxt);
    return i < 0 ? nullptr : bucket->Entries[i];
}

// Rebuilds the order if a key was added since the last call. This const method then writes to the
// cache and to the buckets, so threads sharing a list must not make that first call at the same
// time.
const std::vector<TPoEntryList::KeyBucket*>& TPoEntryList::SortedKeys() const {
    if (!FSortedValid) {
        std::vector<QString> keys;
        keys.reserve(FBuckets.size());
        for (const KeyBucket& bucket : FBuckets)
            keys.push_back(bucket.Key());
        const std::vector<qsizetype> order = SortedKeyOrder(keys);
        FSorted.clear();
        FSorted.reserve(order.size());
        for (qsizetype index : order) {
            KeyBucket* bucket = const_cast<KeyBucket*>(&FBuckets[index]);
            // FindNext() uses this position to step from one bucket to the next without a search.
            bucket->SortPos = qint32(FSorted.size());
            FSorted.push_back(bucket);
        }
        FSortedValid = true;
    }
    return FSorted;
}

void TPoEntryList::BuildLookupIndexes() const {
    if (FLookupValid) return;
    SoundList.clear();
    CiList.clear();
    // Going in sorted order makes the result independent of the order of loading: where "File" and
    // "file" fold to the same key, the bucket that sorts first is the one kept.
    for (KeyBucket* bucket : SortedKeys()) {
        const QString key = bucket->Key();
        const QString code = Soundex(key, FSimMeasure);
        if (!SoundList.contains(code)) SoundList.insert(code, bucket);
        const QString folded = key.toCaseFolded();
        if (!CiList.contains(folded)) CiList.insert(folded, bucket);
    }
    FLookupValid = true;
}

TPoEntry* TPoEntryList::FindNoCaseEntry(const QString& MsgId) const {
    BuildLookupIndexes();
    const KeyBucket* bucket = CiList.value(SearchKey(MsgId).toCaseFolded(), nullptr);
    if (!bucket) return nullptr;
    // The bucket was found by the first line alone; the other lines of the id must match too.
    for (TPoEntry* po : bucket->Entries)
        if (po->MsgId.compare(MsgId, Qt::CaseInsensitive) == 0) return po;
    return nullptr;
}

TPoEntry* TPoEntryList::FindSoundEntry(const QString& MsgId) const {
    // Load() turns this search on after a complete load, and Clear() turns it off.
    if (!FSoundActive) return nullptr;
    BuildLookupIndexes();
    const KeyBucket* bucket = SoundList.value(Soundex(MsgId, FSimMeasure), nullptr);
    if (!bucket) return nullptr;
    // The result need not have the id asked for; an entry without a translation is passed over,
    // since it has nothing to offer.
    for (TPoEntry* po : bucket->Entries)
        if (po->HasTranslation()) return po;
    return nullptr;
}

TPoEntry* TPoEntryList::FindFirst() const {
    const auto& sorted = SortedKeys();
    if (sorted.empty()) return nullptr;
    if (sorted.front()->Entries.isEmpty()) ThrowEmptySubList();
    return sorted.front()->Entries.front();
}

// Walks all entries of a bucket in the order they were stored, then goes to the first entry of the
// next key in sorted order. Null marks the end, and is also the answer for a key the list does not
// know.
TPoEntry* TPoEntryList::FindNext(const TPoEntry* po) const {
    if (!po) return nullptr;
    const KeyBucket* bucket = Bucket(po->MsgId);
    if (!bucket) return nullptr;
    const qint32 at = IndexInBucket(*bucket, po->MsgId, po->MsgCtxt);
    // po must be the stored entry itself; a copy with the same id and context is refused.
    if (at < 0 || bucket->Entries[at] != po)
        throw Exception(Translate("Error: Specified TPoEntry was not found in list."));
    if (at + 1 < bucket->Entries.size()) return bucket->Entries[at + 1];
    const auto& sorted = SortedKeys();
    // SortPos is read after SortedKeys(), which may just have renumbered the buckets.
    const qsizetype next = bucket->SortPos + 1;
    if (next >= qsizetype(sorted.size())) return nullptr;
    if (sorted[next]->Entries.isEmpty()) ThrowEmptySubList();
    return sorted[next]->Entries.front();
}

// Index counts keys, not entries. With "Open", "Open\nfile" and "Save" stored, item 1 is "Save"
// and item 2 is null.
TPoEntry* TPoEntryList::GetItem(qsizetype Index) const {
    const auto& sorted = SortedKeys();
    if (Index < 0 || Index >= qsizetype(sorted.size())) return nullptr;
    if (sorted[Index]->Entries.isEmpty()) ThrowEmptySubList();
    return sorted[Index]->Entries.front();
}

bool TPoEntryList::KeyOrderLess(const TPoEntry* a, const TPoEntry* b) {
    // Cuts the id as SearchKey() does, but without a copy; the two must stay alike, or this order
    // departs from the sorted view. Ids with the same first line count as equal.
    auto keyOf = [](const QString& id) {
        const qsizetype lf = id.indexOf(u'\n');
        return lf < 0 ? QStringView(id) : QStringView(id).first(lf);
    };
    return CompareKeys(keyOf(a->MsgId), keyOf(b->MsgId)) < 0;
}

void TPoEntryList::SetSimMeasure(int value) {
    if (value != FSimMeasure) {
        FSimMeasure = value;
        // Sound codes depend on the measure; the next lookup builds them again.
        FLookupValid = false;
    }
}

void TPoEntryList::SetHeader(TPoHeaderIds Index, const QString& Val) {
    // Setting a field to the value it has leaves HdChanged alone.
    if (FHeader.GetValue(Index) != Val) {
        FHeader.SetValue(Index, Val);
        HdChanged = true;
    }
}

void TPoEntryList::UpdateHeader(TPoEntry& pe) {
    pe.SetTranslation(FHeader.AppliedTo(pe.Translation()));
    HdChanged = false;
}

QString DuplicateIdMessage(const QString& msgId) {
    return Format(Translate("This list of translations cannot handle MsgId duplicates. Please "
                            "remove the duplicate of \"%s\"."),
                  msgId);
}

QString TPoEntryList::DeclaredCharset(const TPoEntry* header) {
    if (!header) return {};
    // The fields are parsed into a header of their own, so the list's FHeader is not touched.
    TPoHeader fields;
    fields.FromText(header->Translation());
    return CharsetOfContentType(fields.GetValue(hiContentType));
}

namespace {
// The entries of one piece of a load, as they will be stored. With keepOnly, what the
// duplicate check needs of every message, kept or not.
class TLoadedPiece : public TPoPieceReceiver {
public:
    TLoadedPiece(TKeptComments comments, const TPoKeepOnly& keepOnly)
        : FComments(comments), FKeepOnly(keepOnly) {}
    void Entry(TPoEntry& po, qsizetype start) override {
        if (FKeepOnly) {
            // An obsolete entry is never looked up: a catalog that keeps only some entries has
            // no use for one.
            if (po.IsObsolete()) return;
            // The mark is made before the filter decides, so a second definition is noticed even
            // if it or the first one is let go. The header entry is kept whatever the filter says.
            Ids.push_back(PieceIdMark(po, start));
            if (!po.IsHeader() && !FKeepOnly(po)) return;
        }
        Entries.push_back(ExactCopy(po, FComments, &FFlags));
        Starts.push_back(start);
    }
    // Made on the thread that reads the piece, where the catalog keeps them.
    std::deque<TPoEntry> Entries;
    // Starts[i] belongs to Entries[i]. Ids has a mark for each message that is not obsolete, so
    // its positions do not match the other two.
    std::vector<qsizetype> Starts;
    std::vector<TPoIdMark> Ids;

private:
    TKeptComments FComments;
    // Each piece has its own shared lists, so the reading threads need no lock for them.
    TSharedFlags FFlags;
    // A reference to the caller's filter, which must outlive the receiver; Load() passes the one
    // in its load argument.
    const TPoKeepOnly& FKeepOnly;
};
} // namespace

qint32 TPoEntryList::LoadFromFile(const QString& filename, const TPoLoadOptions& options) {
    TLoad load;
    load.Split = options.Split;
    // Without KeepSource, CommentsFromSource has no effect: there would be no bytes to take the
    // comments from.
    load.Mode = !options.KeepSource          ? TLoadMode::Rewritten
                : options.CommentsFromSource ? TLoadMode::EditableLean
                                             : TLoadMode::Editable;
    return Load(filename, load);
}

void TPoCatalogIndex::Hold(std::vector<TPoEntry>& entries) {
    FList.Clear();
    for (TPoEntry& po : entries)
        FList.AddEntry(po);
    // Reached only when each entry was accepted; a duplicate leaves through AddEntry()'s
    // exception.
    FList.FLoaded = true;
}

qint32 TPoCatalogIndex::LoadFromFile(const QString& filename, const TPoIndexOptions& options) {
    TPoEntryList::TLoad load;
    load.Split = options.Split;
    // KeepComments set to false overrides KeepOnlyTranslatorComments.
    load.Mode = !options.KeepComments                ? TPoEntryList::TLoadMode::IndexBare
                : options.KeepOnlyTranslatorComments ? TPoEntryList::TLoadMode::IndexTranslator
                                                     : TPoEntryList::TLoadMode::Index;
    load.KeepOnly = options.KeepOnly;
    load.RemembersIds = options.RemembersIds;
    return FList.Load(filename, load);
}

bool TPoCatalogIndex::HeldMessage(const QString& msgId,
                                  const std::optional<QString>& msgCtxt) const {
    const TPoEntry* kept = FindEntry(msgId, msgCtxt);
    // The header entry has an id hash too, but is always kept by a load, so it is answered here
    // and does not reach the hashes.
    if (kept) return !kept->IsHeader();
    // For an entry that was let go only the hash is left, so no text is compared. The hashes must
    // be sorted; without RemembersIds there are none and the answer is false.
    return std::binary_search(FList.FIdHashes.begin(), FList.FIdHashes.end(),
                              IdentityHash(msgId, msgCtxt));
}

// Returns 0, or the line at which the load ended, with the reason in FLoadError; the entries
// before that point stay in the list. Problems with the file itself come as exceptions, after the
// former contents have been cleared.
qint32 TPoEntryList::Load(const QString& filename, const TLoad& load) {
    Clear();
    const TPoSplit& split = load.Split;
    // The file is read a piece at a time, so that it is never held whole beside the
    // entries; a catalog that keeps its bytes for its save keeps the file open instead.
    auto file = std::make_unique<TPoSourceFile>(filename);
    const TPoSourceFile* bytes = file.get();
    const qsizetype sourceSize = bytes->Size();
    const QString charset = CatalogCharset(*bytes);
    FCharset = charset;
    const TKeptComments comments = load.Mode == TLoadMode::IndexBare      ? TKeptComments::None
                                   : load.Mode == TLoadMode::EditableLean ? TKeptComments::Flags
                                   : load.Mode == TLoadMode::IndexTranslator
                                       ? TKeptComments::TranslatorAndFlags
                                       : TKeptComments::All;
    // In this mode the entries hold only their flag lines, and the other comments have to come
    // from the kept file.
    FCommentsInSource = comments == TKeptComments::Flags;
    std::vector<std::unique_ptr<TPoPieceReceiver>> receivers;
    const std::vector<TPoPieceRead> pieces = ReadPoPieces(
        *bytes, charset, [&] { return std::make_unique<TLoadedPiece>(comments, load.KeepOnly); },
        receivers, split);
    // The entries let go are checked here, before anything is stored, so that the duplicate
    // reported is the first of the file, as when every entry is stored.
    std::optional<TPoDuplicate> duplicate;
    // Without a filter no marks are made, and Index() finds duplicates as the entries are stored.
    if (load.KeepOnly) {
        std::vector<TPoIdMark> ids = JoinMarks(pieces, [&](size_t i) -> std::vector<TPoIdMark>& {
            return static_cast<TLoadedPiece&>(*receivers[i]).Ids;
        });
        if (load.RemembersIds) {
            // The hashes are copied out before FirstDuplicate() takes the marks over. They include
            // those of the entries that were kept.
            FIdHashes.reserve(ids.size());
            for (const TPoIdMark& mark : ids)
                FIdHashes.push_back(mark.Hash);
            std::sort(FIdHashes.begin(), FIdHashes.end());
        }
        duplicate = FirstDuplicate(*bytes, charset, std::move(ids));
    }
    // Entries read from a file that changed meanwhile may be of two versions of it.
    file->CheckUnchanged();
    std::vector<qsizetype> starts;
    qint32 result = 0;
    qint32 n = 0;
    TPoProgress stored(split.Progress, 0);
    // Room for every key at once: a growing table would be built again at each doubling.
    qsizetype read = 0;
    for (const std::unique_ptr<TPoPieceReceiver>& piece : receivers)
        read += qsizetype(static_cast<TLoadedPiece&>(*piece).Entries.size());
    list.reserve(list.size() + read);
    // One more than the entries, for the end of the file that is added last.
    if (load.KeepsSource()) starts.reserve(size_t(read) + 1);
    // Pieces are stored in file order and the loop ends at the first that fails, so the error
    // reported is the earliest, whichever thread finished first.
    for (size_t i = 0; i < pieces.size() && result == 0; ++i) {
        TLoadedPiece& piece = static_cast<TLoadedPiece&>(*receivers[i]);
        std::deque<TPoEntry>& entries = FEntries.Adopt(std::move(piece.Entries));
        // FEntries already counts the adopted piece. With 100 entries stored and 40 adopted,
        // before is 100; a stop at j = 7 cuts the list back to 107.
        const size_t before = FEntries.Size() - entries.size();
        size_t j = 0;
        try {
            for (; j < entries.size(); ++j) {
                TPoEntry& po = entries[j];
                // A piece's parser counted its lines from the piece's start; an entry without
                // an id line (an obsolete one) has none to move.
                if (po.IdLine > 0) po.IdLine += pieces[i].LinesBefore;
                // Entries from the second definition on are left out, whether it was itself kept
                // or let go.
                if (duplicate && piece.Starts[j] >= duplicate->Start) break;
                po.IdEntry = n;
                // Also the entry's place in starts: its lines run from starts[n] to starts[n + 1].
                // Obsolete entries are numbered too, so their bytes have a place as well.
                po.SourceIndex = n;
                // The first entry owns what stands before it: blank lines, a byte-order mark.
                if (load.KeepsSource()) starts.push_back(n == 0 ? 0 : piece.Starts[j]);
                stored.At(piece.Starts[j]);
                if (const TPoEntry* first = Index(po)) {
                    // Both line numbers already count from the start of the file, because IdLine
                    // was moved before Index() ran. Start stays 0, which does no harm: the break
                    // leaves j short of the end, and that alone meets the test below.
                    duplicate = TPoDuplicate{po.MsgId, po.MsgCtxt, po.IdLine, first->IdLine};
                    break;
                }
                ++n;
            }
        } catch (...) {
            // Keeps the entries already indexed and drops the one that failed with all after it.
            FEntries.Truncate(before + j);
            throw;
        }
        // A second definition let go by keepOnly stops the load in its piece all the same.
        if (j < entries.size() || (duplicate && duplicate->Start < pieces[i].End)) {
            // The entries from the second definition on are not the catalog's.
            FEntries.Truncate(before + j);
            result = duplicate->Line;
            FLoadError = DuplicateMessage(*duplicate);
        } else if (pieces[i].StopLine > 0) {
            // Looked at only when no duplicate was found in the piece, since the entries handed
            // over stand before the place where reading stopped.
            result = pieces[i].StopLine;
            FLoadError = pieces[i].StopReason;
        }
    }
    stored.Finish(sourceSize);
    // Relies on at least one piece being there, even for an empty file.
    FLineBreak = pieces.front().LineBreak;
    FLoaded = result == 0;
    FDeclaredCharset = DeclaredCharset(HeaderEntry());
    FSoundActive = FLoaded;
    if (FLoaded && load.KeepsSource()) {
        // The end of the file closes the last entry: starts 0, 120 and 300 in a file of 450 bytes
        // become 0, 120, 300, 450, and entry 2 is 300..450.
        starts.push_back(sourceSize);
        FSourceStarts = std::move(starts);
        // The open file passes to the list only after a complete load; otherwise it is closed on
        // return.
        FSource = std::move(file);
    }
    return result;
}
