#include "catalog/PoEntryList.h"

#include "catalog/Collation.h"
#include "catalog/Soundex.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/SafeSave.h"
#include "platform/Translate.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>

TPoEntryList::KeyEntries::~KeyEntries() {
    if (FSize > 1) delete[] FMany;
}

void TPoEntryList::KeyEntries::append(TPoEntry* po) {
    if (FSize == 0) {
        FOne = po;
    } else {
        if (FSize == FCapacity) {
            const qint32 capacity = FCapacity * 2;
            auto* many = new TPoEntry*[capacity];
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
    const auto matches = [&](qint32 i) {
        const TPoEntry* po = bucket.Entries[i];
        return po->MsgId == msgId && po->MsgCtxt == msgCtxt;
    };
    if (bucket.Entries.size() <= LinearBucketLimit) {
        for (qint32 i = 0; i < bucket.Entries.size(); ++i)
            if (matches(i)) return i;
        return -1;
    }
    const QMultiHash<QString, qint32>& ids = FLargeBuckets.at(&bucket);
    for (auto [at, end] = ids.equal_range(msgId); at != end; ++at)
        if (matches(*at)) return *at;
    return -1;
}

TPoEntry& TPoEntryList::Store(TPoEntry&& entry) {
    const size_t before = FEntries.Size();
    TPoEntry& stored = FEntries.Add(std::move(entry));
    const TPoEntry* first = nullptr;
    try {
        first = Index(stored);
    } catch (...) {
        FEntries.Truncate(before);
        throw;
    }
    if (first) {
        const QString id = stored.MsgId;
        FEntries.Truncate(before);
        throw Exception(DuplicateIdMessage(id));
    }
    return stored;
}

const TPoEntry* TPoEntryList::Index(TPoEntry& entry) {
    // An obsolete entry is found by no id: its lines are all it is.
    if (entry.IsObsolete()) return nullptr;
    QString key = SearchKey(entry.MsgId);
    KeyBucket* bucket = list.value(key, nullptr);
    if (bucket) {
        const qint32 at = IndexInBucket(*bucket, entry.MsgId, entry.MsgCtxt);
        if (at >= 0) return bucket->Entries[at];
    } else {
        bucket = &FBuckets.emplace_back();
        list.insert(key, bucket);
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
enum class TKeptComments { All, Flags, None };

// The flag lines of a catalog's entries are nearly always one of a few lists ("#, c-format",
// "#, fuzzy"): entries with the same lines share one list.
class TSharedFlags {
public:
    TPoLines Of(const TPoLines& lines) {
        if (lines.isEmpty()) return {};
        for (const TPoLines& known : FKnown)
            if (known == lines) return known;
        TPoLines copy = Exact(lines);
        if (FKnown.size() < 32) FKnown.push_back(copy);
        return copy;
    }

private:
    std::vector<TPoLines> FKnown;
};

TPoEntry ExactCopy(const TPoEntry& po, TKeptComments comments = TKeptComments::All,
                   TSharedFlags* sharedFlags = nullptr) {
    TPoEntry copy;
    if (comments == TKeptComments::All) {
        copy.UserCommentList = Exact(po.UserCommentList);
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
    for (TPoEntry* po : bucket->Entries)
        if (po->MsgId.compare(MsgId, Qt::CaseInsensitive) == 0) return po;
    return nullptr;
}

TPoEntry* TPoEntryList::FindSoundEntry(const QString& MsgId) const {
    if (!FSoundActive) return nullptr;
    BuildLookupIndexes();
    const KeyBucket* bucket = SoundList.value(Soundex(MsgId, FSimMeasure), nullptr);
    if (!bucket) return nullptr;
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

TPoEntry* TPoEntryList::FindNext(const TPoEntry* po) const {
    if (!po) return nullptr;
    const KeyBucket* bucket = Bucket(po->MsgId);
    if (!bucket) return nullptr;
    const qint32 at = IndexInBucket(*bucket, po->MsgId, po->MsgCtxt);
    if (at < 0 || bucket->Entries[at] != po)
        throw Exception(Translate("Error: Specified TPoEntry was not found in list."));
    if (at + 1 < bucket->Entries.size()) return bucket->Entries[at + 1];
    const auto& sorted = SortedKeys();
    const qsizetype next = bucket->SortPos + 1;
    if (next >= qsizetype(sorted.size())) return nullptr;
    if (sorted[next]->Entries.isEmpty()) ThrowEmptySubList();
    return sorted[next]->Entries.front();
}

TPoEntry* TPoEntryList::GetItem(qsizetype Index) const {
    const auto& sorted = SortedKeys();
    if (Index < 0 || Index >= qsizetype(sorted.size())) return nullptr;
    if (sorted[Index]->Entries.isEmpty()) ThrowEmptySubList();
    return sorted[Index]->Entries.front();
}

bool TPoEntryList::KeyOrderLess(const TPoEntry* a, const TPoEntry* b) {
    auto keyOf = [](const QString& id) {
        const qsizetype lf = id.indexOf(u'\n');
        return lf < 0 ? QStringView(id) : QStringView(id).first(lf);
    };
    return CompareKeys(keyOf(a->MsgId), keyOf(b->MsgId)) < 0;
}

void TPoEntryList::SetSimMeasure(int value) {
    if (value != FSimMeasure) {
        FSimMeasure = value;
        FLookupValid = false;
    }
}

void TPoEntryList::SetHeader(TPoHeaderIds Index, const QString& Val) {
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

namespace {
// The charset a header entry declares ("" without one).
QString DeclaredCharset(const TPoEntry* header) {
    if (!header) return {};
    TPoHeader fields;
    fields.FromText(header->Translation());
    return CharsetOfContentType(fields.GetValue(hiContentType));
}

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
            Ids.push_back(PieceIdMark(po, start));
            if (!po.IsHeader() && !FKeepOnly(po)) return;
        }
        Entries.push_back(ExactCopy(po, FComments, &FFlags));
        Starts.push_back(start);
    }
    // Made on the thread that reads the piece, where the catalog keeps them.
    std::deque<TPoEntry> Entries;
    std::vector<qsizetype> Starts;
    std::vector<TPoIdMark> Ids;

private:
    TKeptComments FComments;
    TSharedFlags FFlags;
    const TPoKeepOnly& FKeepOnly;
};
} // namespace

qint32 TPoEntryList::LoadFromFile(const QString& filename, const TPoLoadOptions& options) {
    TLoad load;
    load.Split = options.Split;
    load.KeepsSource = options.KeepSource;
    load.CommentsFromSource = options.CommentsFromSource;
    return Load(filename, load);
}

void TPoCatalogIndex::Hold(std::vector<TPoEntry>& entries) {
    FList.Clear();
    for (TPoEntry& po : entries)
        FList.AddEntry(po);
    FList.FLoaded = true;
}

qint32 TPoCatalogIndex::LoadFromFile(const QString& filename, const TPoIndexOptions& options) {
    TPoEntryList::TLoad load;
    load.Split = options.Split;
    load.KeepsSource = false;
    load.KeepsComments = options.KeepComments;
    load.KeepOnly = options.KeepOnly;
    load.RemembersIds = options.RemembersIds;
    return FList.Load(filename, load);
}

bool TPoCatalogIndex::HeldMessage(const QString& msgId,
                                  const std::optional<QString>& msgCtxt) const {
    const TPoEntry* kept = FindEntry(msgId, msgCtxt);
    if (kept) return !kept->IsHeader();
    return std::binary_search(FList.FIdHashes.begin(), FList.FIdHashes.end(),
                              IdentityHash(msgId, msgCtxt));
}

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
    const TKeptComments comments = !load.KeepsComments ? TKeptComments::None
                                   : load.CommentsFromSource && load.KeepsSource
                                       ? TKeptComments::Flags
                                       : TKeptComments::All;
    FCommentsInSource = comments == TKeptComments::Flags;
    std::vector<std::unique_ptr<TPoPieceReceiver>> receivers;
    const std::vector<TPoPieceRead> pieces = ReadPoPieces(
        *bytes, charset, [&] { return std::make_unique<TLoadedPiece>(comments, load.KeepOnly); },
        receivers, split);
    // The entries let go are checked here, before anything is stored, so that the duplicate
    // reported is the first of the file, as when every entry is stored.
    std::optional<TPoDuplicate> duplicate;
    if (load.KeepOnly) {
        std::vector<TPoIdMark> ids = JoinMarks(pieces, [&](size_t i) -> std::vector<TPoIdMark>& {
            return static_cast<TLoadedPiece&>(*receivers[i]).Ids;
        });
        if (load.RemembersIds) {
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
    if (load.KeepsSource) starts.reserve(size_t(read) + 1);
    for (size_t i = 0; i < pieces.size() && result == 0; ++i) {
        TLoadedPiece& piece = static_cast<TLoadedPiece&>(*receivers[i]);
        std::deque<TPoEntry>& entries = FEntries.Adopt(std::move(piece.Entries));
        const size_t before = FEntries.Size() - entries.size();
        size_t j = 0;
        try {
            for (; j < entries.size(); ++j) {
                TPoEntry& po = entries[j];
                // A piece's parser counted its lines from the piece's start; an entry without
                // an id line (an obsolete one) has none to move.
                if (po.IdLine > 0) po.IdLine += pieces[i].LinesBefore;
                if (duplicate && piece.Starts[j] >= duplicate->Start) break;
                po.IdEntry = n;
                po.SourceIndex = n;
                // The first entry owns what stands before it: blank lines, a byte-order mark.
                if (load.KeepsSource) starts.push_back(n == 0 ? 0 : piece.Starts[j]);
                stored.At(piece.Starts[j]);
                if (const TPoEntry* first = Index(po)) {
                    duplicate = TPoDuplicate{po.MsgId, po.MsgCtxt, po.IdLine, first->IdLine};
                    break;
                }
                ++n;
            }
        } catch (...) {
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
            result = pieces[i].StopLine;
            FLoadError = pieces[i].StopReason;
        }
    }
    stored.Finish(sourceSize);
    FLineBreak = pieces.front().LineBreak;
    FLoaded = result == 0;
    FDeclaredCharset = DeclaredCharset(HeaderEntry());
    FSoundActive = FLoaded;
    if (FLoaded && load.KeepsSource) {
        starts.push_back(sourceSize);
        FSourceStarts = std::move(starts);
        FSource = std::move(file);
    }
    return result;
}

TPoEntryList::TSourceSpan TPoEntryList::SourceSpan(const TPoEntry& po) const {
    const qsizetype i = po.SourceIndex;
    // An entry copied from another catalog carries a position that is not its own here.
    if (i < 0 || i + 1 >= qsizetype(FSourceStarts.size()) || i >= qsizetype(FEntries.Size()) ||
        &FEntries[size_t(i)] != &po)
        return {};
    return {FSourceStarts[i], FSourceStarts[i + 1]};
}

namespace {
// The kept bytes of a catalog's file as a save asks for them: nearly always one entry after
// the other, which is read in blocks; anything else is read as asked.
class TSourceBlocks {
public:
    explicit TSourceBlocks(const TPoBytes& bytes) : FBytes(bytes) {}
    QByteArrayView Read(qsizetype from, qsizetype to) {
        const qsizetype blockEnd = FFrom + FBlock.size();
        if (from < FFrom || to > blockEnd) {
            const bool onward = FBlock.isEmpty() || (from >= FFrom && from <= blockEnd);
            FFrom = from;
            FBlock = FBytes.Read(
                from, onward ? std::max(to, std::min(FBytes.Size(), from + BlockBytes)) : to);
        }
        return QByteArrayView(FBlock).sliced(from - FFrom, to - from);
    }

private:
    static constexpr qsizetype BlockBytes = qsizetype(1) << 20;
    const TPoBytes& FBytes;
    QByteArray FBlock;
    qsizetype FFrom = 0;
};
} // namespace

namespace {
// The lines of a text, each with its line end.
QList<QStringView> LinesWithEnds(QStringView text) {
    QList<QStringView> lines;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype nl = text.indexOf(u'\n', at);
        const qsizetype next = nl < 0 ? text.size() : nl + 1;
        lines.append(text.sliced(at, next - at));
        at = next;
    }
    return lines;
}

// A line without its end, as the file's reader ends it: the line feed and one CR before it;
// a CR more is the line's text.
QStringView WithoutEnd(QStringView line) {
    if (line.endsWith(u'\n')) line.chop(1);
    if (line.endsWith(u'\r')) line.chop(1);
    return line;
}

QString Decoded(QByteArrayView bytes, const QString& charset) {
    QStringDecoder decoder(charset.toLatin1().constData(),
                           QStringConverter::Flag::ConvertInitialBom |
                               QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

// The one entry a text holds, read as the catalog reads a file; false when it holds
// another number of entries or does not read.
bool ReadOneEntry(QStringView text, TPoEntry& out, bool firstOfFile) {
    TPoParser parser;
    if (!firstOfFile) parser.ContinueAfterEntries();
    int count = 0;
    try {
        for (QStringView line : LinesWithEnds(text)) {
            line = WithoutEnd(line);
            if (line.startsWith(QChar(0xFEFF))) line = line.sliced(1);
            for (TPoEntry* po = parser.AddLine(line); po; po = parser.More()) {
                out = *po;
                ++count;
            }
        }
        if (TPoEntry* po = parser.Finish()) {
            out = *po;
            ++count;
        }
    } catch (const Exception&) {
        return false;
    }
    return count == 1;
}
} // namespace

bool TPoEntryList::ReadSource(const TPoEntry& po, QByteArrayView source, TPoEntry& read) const {
    const QString text = Decoded(source, FCharset);
    return !text.isEmpty() && ReadOneEntry(text, read, po.SourceIndex == 0);
}

// The header entry's lines with only the lines of changed fields replaced, or nothing when
// its lines do not allow that (the translation does not stand on lines of its own).
QByteArray TPoEntryList::RewrittenHeader(const TPoEntry& header, QByteArrayView source) const {
    const QString text = Decoded(source, FCharset);
    const QList<QStringView> lines = LinesWithEnds(text);
    qsizetype first = -1; // the first quoted line of the translation
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = WithoutEnd(lines[i]).trimmed();
        if (line.startsWith(u"msgstr", Qt::CaseInsensitive)) {
            if (line.sliced(6).trimmed() != u"\"\"") return {};
            first = i + 1;
            break;
        }
    }
    if (first < 0) return {};
    qsizetype end = first;
    while (end < lines.size() && WithoutEnd(lines[end]).trimmed().startsWith(u'"'))
        ++end;

    // The old translation in header lines, each with the file lines it was read from.
    struct OldLine {
        QString Text;
        qsizetype From, To;
    };
    std::vector<OldLine> old;
    QString pending;
    qsizetype from = first;
    for (qsizetype i = first; i < end; ++i) {
        const QStringView quoted = WithoutEnd(lines[i]).trimmed();
        if (quoted.size() < 2 || !quoted.endsWith(u'"')) return {};
        try {
            AppendUnescaped(pending, quoted.sliced(1, quoted.size() - 2));
        } catch (const Exception&) {
            return {};
        }
        if (pending.endsWith(u'\n') || i + 1 == end) {
            old.push_back({pending, from, i + 1});
            pending.clear();
            from = i + 1;
        }
    }

    QString out;
    for (qsizetype i = 0; i < first; ++i)
        out += lines[i];
    size_t next = 0;
    const QString translation = header.Translation();
    QStringView rest = translation;
    while (!rest.isEmpty()) {
        const qsizetype nl = rest.indexOf(u'\n');
        const QStringView piece = nl < 0 ? rest : rest.first(nl + 1);
        rest = rest.sliced(piece.size());
        size_t match = next;
        while (match < old.size() && old[match].Text != piece)
            ++match;
        if (match < old.size()) {
            for (qsizetype i = old[match].From; i < old[match].To; ++i)
                out += lines[i];
            next = match + 1;
        } else {
            out += EscapeText(piece, true);
            out += FLineBreak;
        }
    }
    for (qsizetype i = end; i < lines.size(); ++i)
        out += lines[i];

    TPoEntry read;
    if (!ReadOneEntry(out, read, header.SourceIndex == 0) || !read.SameContent(header)) return {};
    QStringEncoder encoder(FCharset.toLatin1().constData());
    QByteArray bytes = encoder.encode(out);
    return encoder.hasError() ? QByteArray() : bytes;
}

namespace {
QByteArrayView TrimmedStart(QByteArrayView line) {
    while (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t'))
        line = line.sliced(1);
    return line;
}

bool StartsWithKeywordBytes(QByteArrayView line, QByteArrayView keyword) {
    return line.size() >= keyword.size() &&
           line.first(keyword.size()).compare(keyword, Qt::CaseInsensitive) == 0;
}

// Visits the lines of bytes, each with its line end, until visit returns false.
template <typename Visit> void ForEachByteLine(QByteArrayView bytes, Visit&& visit) {
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype nl = bytes.indexOf('\n', at);
        const qsizetype next = nl < 0 ? bytes.size() : nl + 1;
        if (!visit(bytes.sliced(at, next - at))) return;
        at = next;
    }
}

QList<QByteArrayView> ByteLines(QByteArrayView bytes) {
    QList<QByteArrayView> lines;
    ForEachByteLine(bytes, [&](QByteArrayView line) {
        lines.append(line);
        return true;
    });
    return lines;
}

bool IsPreviousLine(const QString& line) {
    return line.startsWith(u"#|");
}

TPoLines WithoutPrevious(const TPoLines& lines) {
    QStringList kept = lines.Lines();
    kept.removeIf(IsPreviousLine);
    return kept;
}

// The previous-id lines tell what a fuzzy entry's id was before it changed; they go with the
// fuzzy flag, as a translator who settles the entry leaves nothing to compare.
bool LosesPrevious(const TPoEntry& po, const TPoEntry& read) {
    return read.Fuzzy && !po.Fuzzy &&
           std::any_of(read.AutoCommentList.begin(), read.AutoCommentList.end(), IsPreviousLine);
}

bool EndsBlank(QByteArrayView bytes) {
    return bytes.endsWith("\n\n") || bytes.endsWith("\n\r\n");
}

bool IsBlankBytes(QByteArrayView line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) <= 32; });
}
} // namespace

bool TPoEntryList::FileEndsBlank() const {
    if (!FSource || FSource->Size() == 0) return true;
    const qsizetype end = FSource->Size();
    return EndsBlank(FSource->Read(std::max<qsizetype>(0, end - 3), end));
}

bool TPoEntryList::SourceWraps() const {
    // The writers of catalogs that wrap keep every line within 79 columns of characters, not
    // of bytes, which UTF-8 takes several of for most scripts; they leave an entry flagged
    // no-wrap as it is. Flag lines come before an entry's texts.
    constexpr qsizetype WrappedWidth = 80;
    const bool utf8 = FCharset.compare(u"UTF-8", Qt::CaseInsensitive) == 0;
    const auto characters = [utf8](QByteArrayView line) {
        if (!utf8) return line.size();
        return qsizetype(std::count_if(line.begin(), line.end(),
                                       [](char c) { return (uchar(c) & 0xC0) != 0x80; }));
    };
    bool wraps = true;
    // Entries begin at line starts, so that a line never stands in two of them.
    TSourceBlocks blocks(*FSource);
    for (size_t i = 0; wraps && i + 1 < FSourceStarts.size(); ++i)
        ForEachByteLine(
            blocks.Read(FSourceStarts[i], FSourceStarts[i + 1]), [&](QByteArrayView line) {
                const QByteArrayView text = TrimmedStart(line);
                if (text.startsWith("#,") && FlagLineHas(QString::fromLatin1(text), u"no-wrap"))
                    return false;
                wraps = line.size() <= WrappedWidth + 2 || text.startsWith('#') ||
                        characters(line) <= WrappedWidth + 2;
                return wraps;
            });
    return wraps;
}

QByteArray TPoEntryList::RewrittenEntry(const TPoEntry& po, const TPoEntry& read,
                                        QByteArrayView source, const TPoLayout& layout) const {
    const bool dropPrevious = LosesPrevious(po, read);
    if (po.IsObsolete() || po.Kind != read.Kind || po.MsgId != read.MsgId ||
        po.MsgIdPlural != read.MsgIdPlural || po.MsgCtxt != read.MsgCtxt ||
        po.UserCommentList != read.UserCommentList ||
        po.AutoCommentList !=
            (dropPrevious ? WithoutPrevious(read.AutoCommentList) : read.AutoCommentList) ||
        po.HistCommentList != read.HistCommentList)
        return {};
    const QList<QByteArrayView> lines = ByteLines(source);
    qsizetype strBegin = -1, strEnd = -1, firstFlag = -1, firstKeyword = -1, firstPrevious = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArrayView text = TrimmedStart(lines[i]);
        if (strBegin < 0 && StartsWithKeywordBytes(text, "msgstr")) strBegin = i;
        if (strBegin >= 0 && strEnd < 0 && !StartsWithKeywordBytes(text, "msgstr") &&
            !text.startsWith('"'))
            strEnd = i;
        if (firstFlag < 0 && text.startsWith("#,")) firstFlag = i;
        if (firstPrevious < 0 && text.startsWith("#|")) firstPrevious = i;
        if (firstKeyword < 0 &&
            (StartsWithKeywordBytes(text, "msgctxt") || StartsWithKeywordBytes(text, "msgid")))
            firstKeyword = i;
    }
    if (strBegin < 0 || firstKeyword < 0) return {};
    if (strEnd < 0) strEnd = lines.size();
    // After the translation only the blank lines that end the entry.
    for (qsizetype i = strEnd; i < lines.size(); ++i)
        if (!IsBlankBytes(lines[i])) return {};

    // A keyword whose text begins on a line of its own after an empty literal, as gettext
    // writes a text of several lines.
    const auto ownLines = [&](qsizetype at) {
        const QByteArrayView line = lines[at].trimmed();
        const qsizetype quote = line.indexOf('"');
        return quote > 0 && line.sliced(quote) == "\"\"" && at + 1 < lines.size() &&
               TrimmedStart(lines[at + 1]).startsWith('"');
    };
    TPoLayout entryLayout = layout;
    entryLayout.OwnLines = ownLines(strBegin) || ownLines(firstKeyword);
    for (const QString& line : read.FlagCommentList)
        if (FlagLineHas(line, u"no-wrap")) entryLayout.Wrap = false;

    // New lines end as the entry's own lines do.
    QString lineBreak = FLineBreak;
    for (const QByteArrayView line : lines)
        if (line.endsWith('\n')) {
            lineBreak = line.endsWith("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
            break;
        }
    // The file's last line may lack its end; the line that replaces it lacks it too.
    const bool lastWithoutEnd = strEnd == lines.size() && !lines.back().endsWith('\n');

    const QStringList flags = po.FlagLines();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TPoStream stream(buffer, FCharset, lineBreak, 4096);
        const bool flagsChanged = flags != read.FlagCommentList;
        // New flag lines stand where gettext puts them: before the previous-id lines and the
        // keywords.
        const qsizetype flagsAt = firstFlag >= 0       ? firstFlag
                                  : firstPrevious >= 0 ? std::min(firstPrevious, firstKeyword)
                                                       : firstKeyword;
        for (qsizetype i = 0; i < strBegin; ++i) {
            if (flagsChanged && i == flagsAt)
                for (const QString& line : flags)
                    StreamWriteln(stream, line);
            if (flagsChanged && TrimmedStart(lines[i]).startsWith("#,")) continue;
            if (dropPrevious && TrimmedStart(lines[i]).startsWith("#|")) continue;
            stream.WriteBytes(lines[i]);
        }
        po.WriteTranslations(stream, entryLayout);
        for (qsizetype i = strEnd; i < lines.size(); ++i)
            stream.WriteBytes(lines[i]);
        stream.Flush();
    }
    QByteArray bytes = buffer.data();
    if (lastWithoutEnd) bytes.chop(lineBreak.size());
    // Read again, the entry must be what a writer of it writes.
    TPoEntry expected = po;
    expected.FlagCommentList = flags;
    TPoEntry check;
    if (!ReadSource(po, bytes, check) || !check.SameContent(expected)) return {};
    return bytes;
}

void TPoEntryList::CheckSourceUnchanged() const {
    // The unchanged entries are copied from the file as it was loaded; once another program
    // has written into it, those bytes are gone, and a save would mix two versions.
    if (FSource && !FSource->Unchanged())
        throw EInOutError(Format(Translate("The file \"%s\" was changed by another program "
                                           "after it was loaded: load it again to save it."),
                                 FSource->FileName()));
}

void TPoEntryList::ThrowCommentsNotKept() {
    throw Exception(Translate("Internal error: the comments of this catalog were not kept."));
}

TPoEntry* TPoEntryList::HeaderEntry() const {
    TPoEntry* po = FindEntry(QString());
    return po && po->IsHeader() ? po : nullptr;
}

void TPoEntryList::SaveToFile(const QString& filename, bool OrgOrder, const QString& modeFrom,
                              const std::function<void()>& beforeReplace) {
    TPoEntry* header = HeaderEntry();
    // In the file's order the header read from it keeps its place, wherever that was; one that
    // was added comes first.
    const bool headerInPlace = OrgOrder && header && !SourceSpan(*header).isEmpty();
    const QString charset = SaveCharset(header, !headerInPlace || header->IdEntry == 0);

    auto isBody = [&](const TPoEntry& po) { return !po.IsHeader() || headerInPlace; };
    auto byId = [](const TPoEntry* a, const TPoEntry* b) { return a->IdEntry < b->IdEntry; };
    std::vector<const TPoEntry*> walk; // filled only when the key order is needed
    auto walkOrder = [&]() -> const std::vector<const TPoEntry*>& {
        if (walk.empty())
            for (const TPoEntry* po = FindFirst(); po; po = FindNext(po))
                walk.push_back(po);
        return walk;
    };

    std::vector<const TPoEntry*> body;
    body.reserve(FEntries.Size() + 1);
    if (header && !headerInPlace) body.push_back(header);
    const auto bodyBegin = body.size();
    if (OrgOrder) {
        FEntries.ForEach([&](const TPoEntry& po) {
            if (isBody(po)) body.push_back(&po);
        });
        std::stable_sort(body.begin() + bodyBegin, body.end(), byId);
        // Entries of equal number keep their walk order among themselves.
        const bool unique =
            std::adjacent_find(body.begin() + bodyBegin, body.end(), [](auto a, auto b) {
                return a->IdEntry == b->IdEntry;
            }) == body.end();
        if (!unique) {
            body.resize(bodyBegin);
            for (const TPoEntry* po : walkOrder())
                if (isBody(*po)) body.push_back(po);
            FEntries.ForEach([&](const TPoEntry& po) {
                if (po.IsObsolete()) body.push_back(&po);
            });
            std::stable_sort(body.begin() + bodyBegin, body.end(), byId);
        }
    } else {
        for (const TPoEntry* po : walkOrder())
            if (isBody(*po)) body.push_back(po);
        // Obsolete entries, which have no id to walk by, follow the messages as they stood.
        FEntries.ForEach([&](const TPoEntry& po) {
            if (po.IsObsolete()) body.push_back(&po);
        });
    }

    Write(filename, body, header, charset, modeFrom, beforeReplace);
}

void TPoEntryList::SaveToFile(const QString& filename, const std::vector<const TPoEntry*>& order,
                              const QString& modeFrom, const std::function<void()>& beforeReplace) {
    TPoEntry* header = HeaderEntry();
    if (std::find(order.begin(), order.end(), header) == order.end()) header = nullptr;
    const QString charset = SaveCharset(header, !order.empty() && order.front() == header);
    Write(filename, order, header, charset, modeFrom, beforeReplace);
}

QString TPoEntryList::SaveCharset(TPoEntry* header, bool headerFirst) {
    if (header && HdChanged) UpdateHeader(*header);
    const QString charset = DeclaredCharset(header);
    // A file with a byte-order mark was read as UTF-8 whatever its header declares; while the
    // header stays first and declares what it declared then, the file is written back as it
    // was read, mark and all. Otherwise a reader goes by the header, and so does the writer.
    if (FLoaded && header && headerFirst && header->SourceIndex == 0 && charset == FDeclaredCharset)
        return FCharset;
    return charset;
}

void TPoEntryList::Write(const QString& filename, const std::vector<const TPoEntry*>& body,
                         const TPoEntry* header, const QString& charset, const QString& modeFrom,
                         const std::function<void()>& beforeReplace) const {
    // Entries whose comment lines stayed in the file's bytes cannot be written without them.
    if (FCommentsInSource && FSourceStarts.empty()) ThrowCommentsNotKept();
    CheckSourceUnchanged();
    TSafeSave file(filename, modeFrom);
    try {
        WriteBody(file.Device(), charset, body, header);
        // Written in place meanwhile: what was copied may be of two versions of it.
        CheckSourceUnchanged();
    } catch (const Exception& e) {
        // A failed write says why the system refused; a character the charset lacks says which.
        const QString reason = file.WriteError();
        file.Fail(reason.isEmpty() ? e.Message() : reason);
    }
    if (beforeReplace) beforeReplace();
    file.Commit();
}

void TPoEntryList::WriteBody(QIODevice& device, const QString& charset,
                             const std::vector<const TPoEntry*>& body,
                             const TPoEntry* header) const {
    TPoStream stream(device, charset, FLineBreak);
    // Lines read in another charset than the one the catalog is now written in are
    // written anew.
    const bool sourceUsable = FSource && stream.CharsetName() == FCharset;
    std::optional<TSourceBlocks> blocks;
    if (FSource) blocks.emplace(*FSource);
    // Looked at only when an entry is written anew.
    std::optional<TPoLayout> fileLayout;
    const auto layout = [&]() -> TPoLayout {
        if (!fileLayout) fileLayout = TPoLayout{SourceWraps(), false};
        return *fileLayout;
    };
    for (size_t i = 0; i < body.size(); ++i) {
        const TPoEntry* po = body[i];
        const TSourceSpan span = SourceSpan(*po);
        const QByteArrayView own =
            span.isEmpty() ? QByteArrayView() : blocks->Read(span.From, span.To);
        // The entry as its lines read, to see whether it is unchanged, and to take the
        // comment lines from that this catalog did not hold.
        TPoEntry read;
        const bool readable =
            !own.isEmpty() && (sourceUsable || FCommentsInSource) && ReadSource(*po, own, read);
        TPoEntry withComments;
        if (FCommentsInSource && !own.isEmpty()) {
            if (!readable) ThrowCommentsNotKept();
            withComments = *po;
            withComments.UserCommentList = read.UserCommentList;
            withComments.AutoCommentList = read.AutoCommentList;
            withComments.HistCommentList = read.HistCommentList;
            po = &withComments;
        }
        if (readable && LosesPrevious(*po, read)) {
            if (po != &withComments) {
                withComments = *po;
                po = &withComments;
            }
            withComments.AutoCommentList = WithoutPrevious(po->AutoCommentList);
        }
        const QByteArrayView source = sourceUsable ? own : QByteArrayView();
        const bool last = i + 1 == body.size();
        // Lines moved away from the entry that followed them in the file end with a blank
        // line, as entries are written; the file's last line may lack its end.
        // The last entry written ends as the file did, also when it was not the file's last.
        const bool fileLast =
            po->SourceIndex >= 0 && size_t(po->SourceIndex) + 2 == FSourceStarts.size();
        const bool endAsFile = last && !fileLast && !FileEndsBlank();
        const auto writeLines = [&](QByteArrayView lines) {
            if (endAsFile)
                while (lines.endsWith("\n\n") || lines.endsWith("\n\r\n"))
                    lines.chop(lines.endsWith("\n\n") ? 1 : 2);
            stream.WriteBytes(lines);
            const bool nextAsInFile = !last && body[i + 1]->SourceIndex == po->SourceIndex + 1;
            if (!last && !nextAsInFile) {
                if (!lines.endsWith('\n')) StreamWriteln(stream, u"");
                if (!lines.endsWith("\n\n") && !lines.endsWith("\n\r\n"))
                    StreamWriteln(stream, u"");
            }
        };
        QByteArray rewritten;
        if (!source.isEmpty() && readable && read.SameContent(*po)) {
            writeLines(source);
        } else if (body[i] == header && !source.isEmpty() &&
                   !(rewritten = RewrittenHeader(*po, source)).isEmpty()) {
            writeLines(rewritten);
        } else if (!source.isEmpty() && readable &&
                   !(rewritten = RewrittenEntry(*po, read, source, layout())).isEmpty()) {
            writeLines(rewritten);
        } else {
            // The file's last entry keeps the end it had; an entry added after it ends as the
            // file did.
            const bool blankAfter =
                !last || (source.isEmpty() || !fileLast ? FileEndsBlank() : EndsBlank(source));
            po->WriteToStream(stream, true, blankAfter);
        }
    }
    stream.Flush();
}
