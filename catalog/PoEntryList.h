#pragma once
// The catalog in memory: entries indexed by the first line of their message id (the
// search key), walked in the key order of Collation.h, loaded from and saved to PO files
// in the charset their header declares.

#include "catalog/PoBytes.h"
#include "catalog/PoDuplicates.h"
#include "catalog/PoEntryStore.h"
#include "catalog/PoParser.h"
#include "catalog/PoPieces.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class QIODevice;

// Why a catalog cannot hold a second entry of the same id and context.
QString DuplicateIdMessage(const QString& msgId);

// How an editable catalog is loaded.
struct TPoLoadOptions {
    TPoSplit Split;
    // False: the file's bytes are not kept, and a save writes every entry in the writer's
    // layout; the file is then read a piece at a time and never held whole.
    bool KeepSource = true;
    // The catalog keeps its file's bytes for a byte-exact save; with this set, an entry loaded
    // holds only its "#," lines, and a save takes the others from the lines the entry was read
    // from, so that the comment lines are not held twice. Entries added later hold their own.
    bool CommentsFromSource = false;
};

class TPoEntryList;

// The messages of a catalog loaded earlier, as a keep-only test may see them while the
// threads of a load ask at once: found by id and context through the primary index alone,
// which no look-up fills or changes.
class TPoMessageLookup {
public:
    explicit TPoMessageLookup(const TPoEntryList& list) : FList(&list) {}
    const TPoEntry* Find(const QString& msgId, const std::optional<QString>& msgCtxt) const;

private:
    const TPoEntryList* FList;
};

// Which messages a load keeps. The test is a plain function, so that it holds no state of
// its own: all it reaches besides the message read is the lookup it is given, if any.
struct TPoKeepOnly {
    using TTest = bool (*)(const TPoEntry& read, const TPoMessageLookup* reference);
    TPoKeepOnly() = default;
    TPoKeepOnly(TTest test, const TPoEntryList* reference = nullptr)
        : FTest(test),
          FReference(reference ? std::optional(TPoMessageLookup(*reference)) : std::nullopt) {}
    explicit operator bool() const { return FTest != nullptr; }
    bool operator()(const TPoEntry& read) const {
        return FTest(read, FReference ? &*FReference : nullptr);
    }

private:
    TTest FTest = nullptr;
    std::optional<TPoMessageLookup> FReference;
};

// How a catalog that is only read is loaded.
struct TPoIndexOptions {
    TPoSplit Split;
    // Read only for ids and translations (and the fuzzy flag, which is kept): no comment lines.
    bool KeepComments = true;
    // With KeepComments, of the comment lines only the translator comments and the flags: the
    // references and extracted comments are most of a catalog's comment lines.
    bool KeepOnlyTranslatorComments = false;
    // Asked of every message as it is read, on the threads that read; a message it refuses is
    // still checked for a duplicate id, then let go. The header entry is always kept, obsolete
    // entries never. Empty: all are kept.
    TPoKeepOnly KeepOnly;
    // Keeps a hash of the context and id of every message read, kept or let go, for
    // TPoCatalogIndex::HeldMessage: 8 bytes a message.
    bool RemembersIds = false;
};

class TPoCatalogIndex;

class TPoEntryList {
public:
    TPoEntryList() = default;
    virtual ~TPoEntryList() = default;
    TPoEntryList(const TPoEntryList&) = delete;
    TPoEntryList& operator=(const TPoEntryList&) = delete;

    static QString SearchKey(const QString& msgId);

    void Clear();
    // 0 on success, otherwise the line at which reading failed: a syntax error, or the second
    // definition of a message. A file that cannot be opened is thrown as an error.
    // Split.Progress grows by twice the file's size in all: once as the entries are read,
    // once as they are stored.
    qint32 LoadFromFile(const QString& filename, const TPoLoadOptions& options = {});
    // Why the last load stopped at a line (empty after a load without errors).
    const QString& LoadError() const { return FLoadError; }
    // Written through a temporary file, so a failed save leaves the old file as it was.
    // An entry that is as it was read is written with the very lines it was read from;
    // the file keeps its permissions.
    // modeFrom names the file whose permissions the new one takes (filename by default).
    // beforeReplace runs once the new content is on disk, before it replaces the file; what
    // it throws stops the save with the file untouched. Throws EInOutError with the path.
    void SaveToFile(const QString& filename, bool OrgOrder, const QString& modeFrom = QString(),
                    const std::function<void()>& beforeReplace = {});
    // Writes the entries given, which are this catalog's, in the order given; the others are
    // left out. Otherwise as the save above.
    void SaveToFile(const QString& filename, const std::vector<const TPoEntry*>& order,
                    const QString& modeFrom = QString(),
                    const std::function<void()>& beforeReplace = {});
    // Where the lines an entry was read from stand in the file kept: the bytes [first,
    // second), the blank lines after them included; an empty range for an entry the last
    // load did not read.
    std::pair<qsizetype, qsizetype> SourceRange(const TPoEntry& po) const {
        const TSourceSpan span = SourceSpan(po);
        return {span.From, span.To};
    }
    // A message with the id and context of one held already is refused with an error.
    // Returns the entry as stored.
    TPoEntry& AddEntry(TPoEntry& entry);

    // The message with exactly this id and context; without a context, only an entry that
    // has none. Obsolete entries have no id and are never found. Reads the primary index
    // alone, never a cache filled on demand: the threads of a load call it at once.
    TPoEntry* FindEntry(const QString& MsgId,
                        const std::optional<QString>& MsgCtxt = std::nullopt) const;
    bool IsEntry(const QString& MsgId) const { return FindEntry(MsgId) != nullptr; }
    TPoEntry* FindNoCaseEntry(const QString& MsgId) const;
    TPoEntry* FindSoundEntry(const QString& MsgId) const;
    TPoEntry* FindFirst() const;
    TPoEntry* FindNext(const TPoEntry* po) const;
    TPoEntry* GetItem(qsizetype Index) const;

    // Every stored entry in the order added: the file's order for a loaded catalog. Unlike
    // the walk it needs no key order, so it is the cheap way to visit every entry.
    template <typename Visit> void ForEachEntry(Visit&& visit) const {
        FEntries.ForEach([&](const TPoEntry& po) { visit(const_cast<TPoEntry&>(po)); });
    }
    // The walk's order of two entries of different keys; a stable sort with it of entries
    // taken in the order added gives the walk order.
    static bool KeyOrderLess(const TPoEntry* a, const TPoEntry* b);

    // The messages: neither the header entry nor obsolete entries.
    qsizetype TotalEntries() const { return FMessages; }
    bool Loaded() const { return FLoaded; }
    int SimMeasure() const { return FSimMeasure; }
    void SetSimMeasure(int value);
    // The charset the catalog was read in ("UTF-8" when it was not read from a file).
    QString Charset() const { return FCharset; }
    // The line end it is written with: that of the file it was read from, else CR LF.
    QString LineBreak() const { return FLineBreak; }
    // The layout the file read was written in, by which entries written anew are laid out
    // (gettext's own without a file).
    TPoLayout FileLayout() const;

    QString GetHeader(TPoHeaderIds Index) const { return FHeader.GetValue(Index); }
    void SetHeader(TPoHeaderIds Index, const QString& Val);
    // Sets the header fields in pe's translation where they stand; the other lines keep
    // their order and their text.
    void UpdateHeader(TPoEntry& pe);
    bool HdChanged = false;

private:
    friend class TPoCatalogIndex;
    // What a load keeps: one value per use.
    enum class TLoadMode {
        Editable,        // every entry whole, and the file kept for a byte-exact save
        EditableLean,    // the file kept, the entries with only their flag lines: a save reads
                         // their comments from the file
        Rewritten,       // every entry whole and no file: a save writes each entry anew
        Index,           // a catalog that is only read, with its comments
        IndexTranslator, // a catalog that is only read, with its translator comments and flags
        IndexBare,       // a catalog that is only read, without comments
    };
    struct TLoad {
        TPoSplit Split;
        TLoadMode Mode = TLoadMode::Editable;
        TPoKeepOnly KeepOnly;
        bool RemembersIds = false;
        bool KeepsSource() const {
            return Mode == TLoadMode::Editable || Mode == TLoadMode::EditableLean;
        }
    };
    qint32 Load(const QString& filename, const TLoad& load);
    // The charset a header entry declares ("" without one).
    static QString DeclaredCharset(const TPoEntry* header);
    // The header entry, if any: the message with an empty id and no context is one only
    // while it has no plural id too.
    TPoEntry* HeaderEntry() const;

    // The entries of one key, in the order added. Nearly every key has one entry, held
    // inline; a catalog has hundreds of thousands of keys.
    class KeyEntries {
    public:
        KeyEntries() = default;
        KeyEntries(const KeyEntries&) = delete;
        KeyEntries& operator=(const KeyEntries&) = delete;
        ~KeyEntries();
        void append(TPoEntry* po);
        TPoEntry* const* begin() const { return FSize <= 1 ? &FOne : FMany; }
        TPoEntry* const* end() const { return begin() + FSize; }
        bool isEmpty() const { return FSize == 0; }
        qint32 size() const { return FSize; }
        TPoEntry* operator[](qint32 i) const { return begin()[i]; }
        TPoEntry* front() const { return *begin(); }

    private:
        union {
            TPoEntry* FOne = nullptr;
            TPoEntry** FMany;
        };
        qint32 FSize = 0;
        qint32 FCapacity = 1;
    };
    struct KeyBucket {
        KeyEntries Entries;
        qint32 SortPos = -1;
        QString Key() const { return SearchKey(Entries.front()->MsgId); }
    };

    KeyBucket* Bucket(const QString& msgId) const;
    // The position in BUCKET of the entry with this id and context, or -1.
    qint32 IndexInBucket(const KeyBucket& bucket, const QString& msgId,
                         const std::optional<QString>& msgCtxt) const;
    TPoEntry& Store(TPoEntry&& entry);
    // Enters a stored entry in the indexes; returns the message it would be a second
    // definition of, and then enters nothing.
    const TPoEntry* Index(TPoEntry& stored);
    const std::vector<KeyBucket*>& SortedKeys() const;
    void BuildLookupIndexes() const;
    [[noreturn]] static void ThrowEmptySubList();
    [[noreturn]] static void ThrowCommentsNotKept();
    // EInOutError when the file the catalog keeps was written since it was loaded.
    void CheckSourceUnchanged() const;
    // Where the lines the entry was read from stand in the file; none for an entry that
    // was not read by the last load.
    struct TSourceSpan {
        qsizetype From = 0;
        qsizetype To = 0;
        bool isEmpty() const { return To <= From; }
    };
    TSourceSpan SourceSpan(const TPoEntry& po) const;
    // The one entry source holds, read as the load read it; false when it does not read so.
    bool ReadSource(const TPoEntry& po, QByteArrayView source, TPoEntry& read) const;
    QByteArray RewrittenHeader(const TPoEntry& header, QByteArrayView source,
                               const TPoLayout& layout) const;
    // The lines of an entry whose translation or fuzzy flag changed, with only the msgstr and
    // "#," lines written anew; nothing when anything else changed or the lines do not allow it.
    QByteArray RewrittenEntry(const TPoEntry& po, const TPoEntry& read, QByteArrayView source,
                              const TPoLayout& layout) const;
    // The layout of the file read, as its string lines show it (TPoLayoutProbe).
    TPoLayout SourceLayout() const;
    // The file read ends with a blank line (or no file was read).
    bool FileEndsBlank() const;
    // The charset a save writes in; the header's fields set first.
    QString SaveCharset(TPoEntry* header, bool headerFirst);
    void Write(const QString& filename, const std::vector<const TPoEntry*>& body,
               const TPoEntry* header, const QString& charset, const QString& modeFrom,
               const std::function<void()>& beforeReplace) const;
    void WriteBody(QIODevice& device, const QString& charset,
                   const std::vector<const TPoEntry*>& body, const TPoEntry* header) const;

    // The primary index: one bucket per search key, found by hash; the key order is
    // derived on demand, since loading and looking up never need it.
    TPoEntryStore FEntries; // every stored entry, in the order added
    std::deque<KeyBucket> FBuckets;
    QHash<QString, KeyBucket*> list;
    mutable std::vector<KeyBucket*> FSorted;
    mutable bool FSortedValid = true;
    // Ids sharing their first line share a bucket, which is searched entry by entry; a bucket
    // grown past a few entries is also indexed by id (id -> position), so that a catalog of
    // a million such ids does not load in quadratic time.
    std::unordered_map<const KeyBucket*, QMultiHash<QString, qint32>> FLargeBuckets;

    // Built from the key order on the first look-up that needs them.
    mutable QHash<QString, KeyBucket*> SoundList; // Soundex code -> first key with it
    mutable QHash<QString, KeyBucket*> CiList;    // case-folded key -> first key with it
    mutable bool FLookupValid = false;

    int FSimMeasure = 5;
    TPoHeader FHeader;
    bool FLoaded = false;
    QString FLoadError;
    bool FSoundActive = false; // a load succeeded since the last Clear
    bool FHasHeaderEntry = false;
    qsizetype FMessages = 0;
    QString FCharset = QStringLiteral("UTF-8");
    QString FDeclaredCharset; // what the header declared when the catalog was read
    QString FLineBreak = QStringLiteral("\r\n");

    // The file as read, kept open rather than held, so that its bytes do not stand in memory
    // beside the entries read from them; entry i of the load was read from the bytes between
    // FSourceStarts[i] and FSourceStarts[i + 1]. Kept only after a load without errors.
    std::unique_ptr<TPoSourceFile> FSource;
    std::vector<qsizetype> FSourceStarts;
    bool FCommentsInSource = false; // the last load left the comment lines in FSource
    // The identity hashes of every message a load that keeps only some read, sorted.
    std::vector<size_t> FIdHashes;
};

// A catalog that is only read: it may hold part of its file and no comments, and so has no
// way to be saved or added to.
class TPoCatalogIndex {
public:
    // As TPoEntryList::LoadFromFile; the file is read a piece at a time and never held whole.
    qint32 LoadFromFile(const QString& filename, const TPoIndexOptions& options = {});
    void Clear() { FList.Clear(); }
    // Holds the entries given as a catalog read from a file would: for a comparison that is
    // made, not read.
    void Hold(std::vector<TPoEntry>& entries);
    const QString& LoadError() const { return FList.LoadError(); }
    bool Loaded() const { return FList.Loaded(); }
    TPoEntry* FindEntry(const QString& MsgId,
                        const std::optional<QString>& MsgCtxt = std::nullopt) const {
        return FList.FindEntry(MsgId, MsgCtxt);
    }
    template <typename Visit> void ForEachEntry(Visit&& visit) const {
        FList.ForEachEntry(std::forward<Visit>(visit));
    }
    qsizetype TotalEntries() const { return FList.TotalEntries(); }
    // True when the file held a message of this id and context, kept or let go by KeepOnly
    // (let go ones only when RemembersIds was set). Those let go are known by a 64-bit hash
    // of both: a message the file lacks is taken for one it holds only when two hashes
    // collide.
    bool HeldMessage(const QString& msgId, const std::optional<QString>& msgCtxt) const;
    QString GetHeader(TPoHeaderIds Index) const { return FList.GetHeader(Index); }
    QString Charset() const { return FList.Charset(); }
    // The entries as a catalog, for what looks at a catalog it has not to change.
    const TPoEntryList& Entries() const { return FList; }

private:
    TPoEntryList FList;
};
