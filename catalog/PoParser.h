#pragma once
// One catalog entry and the line parser that builds entries from a PO file. The map of the
// catalog folder is its README.md.

#include "catalog/PoText.h"

#include <QIODevice>
#include <QSharedData>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <optional>

class Exception;

// What an entry is. The kind is the entry's own field, so that an id is any text a catalog
// may hold.
enum TPoEntryKind : quint8 {
    ekMessage,  // msgid and msgstr lines
    ekHeader,   // the message with an empty id and no context: the catalog's header
    ekObsolete, // "#~" lines, or comment lines after the last entry, that belong to no message
};

// A text an entry may lack, as std::optional<QString> is, held behind a pointer: the plural id
// and the context stand in few entries, and an optional text would take room in every one.
class TPoOptionalText {
public:
    TPoOptionalText() = default;
    TPoOptionalText(const QString& text) : FText(std::make_unique<QString>(text)) {}
    TPoOptionalText(const TPoOptionalText& other) { *this = other; }
    TPoOptionalText(TPoOptionalText&&) noexcept = default;
    TPoOptionalText& operator=(const TPoOptionalText& other) {
        if (this != &other) FText = other.FText ? std::make_unique<QString>(*other.FText) : nullptr;
        return *this;
    }
    TPoOptionalText& operator=(TPoOptionalText&&) noexcept = default;

    bool has_value() const { return bool(FText); }
    explicit operator bool() const { return has_value(); }
    QString& operator*() { return *FText; }
    const QString& operator*() const { return *FText; }
    const QString* operator->() const { return FText.get(); }
    QString value_or(const QString& otherwise) const { return FText ? *FText : otherwise; }
    // An empty text, kept.
    QString& emplace() {
        FText = std::make_unique<QString>();
        return *FText;
    }
    void reset() { FText.reset(); }
    bool operator==(const TPoOptionalText& other) const {
        return FText ? other.FText && *FText == *other.FText : !other.FText;
    }
    bool operator==(const std::optional<QString>& other) const {
        return FText ? other && *FText == *other : !other;
    }
    bool operator==(const QString& other) const { return FText && *FText == other; }
    operator std::optional<QString>() const {
        return FText ? std::optional<QString>(*FText) : std::nullopt;
    }

private:
    std::unique_ptr<QString> FText;
};

// The comment lines of one kind of an entry, shared between copies until one changes. Most
// entries have none of most kinds, and a list would take room in every entry of a catalog of
// hundreds of thousands; an empty one is a null pointer.
class TPoLines {
public:
    TPoLines() = default;
    TPoLines(const QStringList& lines) {
        if (!lines.isEmpty()) FData = new TData{{}, lines};
    }

    const QStringList& Lines() const { return FData ? FData->Lines : Empty(); }
    operator const QStringList&() const { return Lines(); }
    bool isEmpty() const { return Lines().isEmpty(); }
    qsizetype size() const { return Lines().size(); }
    const QString& operator[](qsizetype i) const { return Lines()[i]; }
    QStringList::const_iterator begin() const { return Lines().begin(); }
    QStringList::const_iterator end() const { return Lines().end(); }
    QStringList first(qsizetype n) const { return Lines().first(n); }
    QStringList sliced(qsizetype from) const { return Lines().sliced(from); }
    template <typename Separator> QString join(Separator separator) const {
        return Lines().join(separator);
    }
    void append(const QString& line) {
        if (!FData) FData = new TData;
        FData->Lines.append(line);
    }
    // Keeps the list's room when no copy shares it, for a parser that fills one entry after
    // another.
    void clear() {
        if (FData && FData->ref.loadRelaxed() == 1)
            FData->Lines.clear();
        else
            FData.reset();
    }
    bool operator==(const TPoLines& other) const {
        return FData == other.FData || Lines() == other.Lines();
    }
    bool operator==(const QStringList& other) const { return Lines() == other; }

private:
    struct TData : QSharedData {
        QStringList Lines;
    };
    static const QStringList& Empty() {
        static const QStringList empty;
        return empty;
    }
    QSharedDataPointer<TData> FData;
};

// The translations of an entry, one per form: msgstr[0], msgstr[1], ... of a plural entry, the
// one msgstr of any other. There is always at least one form. Nearly every entry has one, held
// inline; a catalog has hundreds of thousands of entries, and a list would allocate for each.
class TPoForms {
public:
    TPoForms() = default;
    // From a list of forms; an empty list is one empty form.
    TPoForms(const QStringList& forms) { *this = forms; }
    TPoForms(std::initializer_list<QString> forms) : TPoForms(QStringList(forms)) {}
    TPoForms(const TPoForms& other) { *this = other; }
    TPoForms(TPoForms&&) noexcept = default;
    TPoForms& operator=(const TPoForms& other);
    TPoForms& operator=(TPoForms&&) noexcept = default;
    TPoForms& operator=(const QStringList& forms);

    qsizetype size() const { return 1 + (FMore ? FMore->size() : 0); }
    QString& operator[](qsizetype i) { return i == 0 ? FFirst : (*FMore)[i - 1]; }
    const QString& operator[](qsizetype i) const { return i == 0 ? FFirst : (*FMore)[i - 1]; }
    QString value(qsizetype i) const { return i >= 0 && i < size() ? (*this)[i] : QString(); }
    QString& last() { return (*this)[size() - 1]; }
    // n forms (at least one): new ones empty, forms beyond n dropped.
    void resize(qsizetype n);
    // One empty form; the first keeps its buffer, for a parser that fills one entry after
    // another.
    void Reset();
    QStringList ToList() const;
    template <typename Separator> QString join(Separator separator) const {
        return ToList().join(separator);
    }
    bool operator==(const TPoForms& other) const;
    bool operator==(const QStringList& forms) const { return ToList() == forms; }

    class const_iterator {
    public:
        const_iterator(const TPoForms& forms, qsizetype i) : FForms(&forms), FIndex(i) {}
        const QString& operator*() const { return (*FForms)[FIndex]; }
        const_iterator& operator++() {
            ++FIndex;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return FIndex == other.FIndex; }

    private:
        const TPoForms* FForms;
        qsizetype FIndex;
    };
    using iterator = const_iterator;
    using value_type = QString;
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    QString FFirst;
    std::unique_ptr<QStringList> FMore; // the forms after the first, when there are any
};

class TPoEntry {
public:
    TPoLines UserCommentList; // "# " lines and bare "#" lines
    TPoLines AutoCommentList; // "#.", "#:", "#|" and other comment lines
    TPoLines HistCommentList; // "#~" lines of an obsolete entry
    TPoLines FlagCommentList; // "#," lines, kept as read
    qint32 IdEntry = -1;
    qint32 IdLine = 0;
    QString MsgId; // the singular id of a plural entry
    TPoOptionalText MsgIdPlural;
    TPoForms Translations;
    // The message context; none is not the same as an empty one, as in compiled catalogs.
    TPoOptionalText MsgCtxt;
    // Beside the flags, where it takes no room of its own: a catalog has hundreds of
    // thousands of entries.
    TPoEntryKind Kind = ekMessage;
    bool Merged = false;
    bool Fuzzy = false;
    // Position of the entry in the catalog that loaded it, which keeps the lines it was
    // read from; -1 for an entry that was not loaded.
    qint32 SourceIndex = -1;

    void Assign(const TPoEntry& po) { *this = po; }
    void Clear();
    // True when some form holds text.
    bool HasTranslation() const;
    bool IsHeader() const { return Kind == ekHeader; }
    bool IsObsolete() const { return Kind == ekObsolete; }
    bool IsPlural() const { return MsgIdPlural.has_value(); }
    // The first form: the whole translation of an entry without plural forms, the header's
    // text of the header entry.
    QString Translation() const { return Translations[0]; }
    void SetTranslation(const QString& text) { Translations = QStringList{text}; }
    // The forms as a list: one for an entry without plural forms, at least one for a plural
    // entry.
    QStringList Forms() const { return Translations.ToList(); }
    // What identifies the entry in a catalog: its id, preceded by its context and the
    // byte 0x04 when it has one, as compiled catalogs store it.
    QString Identity() const;
    // Same translation, flags, comments, id and context: writing either gives the same text.
    bool SameContent(const TPoEntry& other) const;
    // The "#," lines as they are written: as read while Fuzzy agrees with them, otherwise
    // with the fuzzy flag added in front or taken out.
    QStringList FlagLines() const;
    // "msgstr", or "msgstr[form]" of a plural entry.
    QString FormKeyword(qsizetype form) const;
    // The msgstr lines of one form, or of all, in the layout given for the entry.
    void WriteTranslation(TPoStream& str, qsizetype form, const TPoLayout& layout) const;
    void WriteTranslations(TPoStream& str, const TPoLayout& layout) const;
    // The entry in the layout of the file it goes into, as gettext writes it (fileLayout: the
    // file's; the entry's own flags may ask for no wrapping). blankLineAfter false leaves out
    // the empty line that ends the entry: the file's last line stands as it was.
    void WriteToStream(TPoStream& str, bool WriteComments, bool blankLineAfter = true,
                       const TPoLayout& fileLayout = {}) const;
};

// True when a "#," line holds the fuzzy flag, or the flag given (case and blanks ignored).
bool FlagLineHasFuzzy(QStringView line);
bool FlagLineHas(QStringView line, QStringView flag);

// Reads the bytes of a PO file line by line in the charset of its header. The charset is
// taken from the header entry among the first 64 KiB of the file (it is nearly always the
// first entry); a UTF-8 byte-order mark or no declared charset means UTF-8. The line end of the
// first line is noted, so that a catalog is written back with the line ends it was read with. The
// bytes must outlive the reader.
class TPoLineReader {
public:
    explicit TPoLineReader(QByteArrayView bytes);
    // For a part of a file whose charset is already known: the name CharsetName() gave. base is
    // where the part begins in the file: LineStart() counts from the file's start.
    TPoLineReader(QByteArrayView bytes, const QString& charsetName, qsizetype base = 0);
    bool AtEnd();
    // The next line without its line end; the view is valid until the next call. A line
    // holding bytes that are not valid in the charset throws EConvertError.
    QStringView ReadLine();
    // The offset in the bytes of the line last read.
    qsizetype LineStart() const { return FBase + FLineStart; }
    QString CharsetName() const { return FCharsetName; }
    // The line end of the first line read: "\n" or "\r\n" ("\r\n" until one was read).
    QString LineBreak() const { return FLineBreak; }
    // The buffer that holds line when line is the last of it, taken from the reader; null
    // otherwise. A very long line is then read without a copy.
    QString TakeLastLine(QStringView line);

private:
    bool Fill();

    QByteArrayView FBytes;
    QString FCharsetName;
    qsizetype FBase = 0;
    qsizetype FDecoded = 0; // bytes decoded so far, always whole lines
    QString FBuffer;        // the lines of the last decoded block
    qsizetype FPos = 0;
    qsizetype FBytePos = 0; // start of the next line in the bytes
    qsizetype FLineStart = 0;
    qsizetype FBlockLine = 0; // lines read from the current block
    qsizetype FBadLine = -1;  // the block's first line with invalid bytes
    QString FLineBreak = QStringLiteral("\r\n");
    bool FLineBreakKnown = false;
};

// The charset a PO file's bytes declare ("" when none); head is the start of the file, of
// which the first PoCharsetProbe bytes are looked at.
inline constexpr qsizetype PoCharsetProbe = 1 << 16;
QString DetectPoCharset(QByteArrayView head);

class TPoParser {
public:
    TPoParser() = default;
    TPoParser(const TPoParser&) = delete;
    TPoParser& operator=(const TPoParser&) = delete;

    // Reads the tokens of one line (comments, keywords, strings, with any blanks between them);
    // returns an entry when a token of this line begins the next one after it. lineStart is
    // where the line begins in the file (see EntryStart). After an entry is returned, More()
    // reads on in the line, which must stay valid until then, and returns the next entries
    // that end in it, until it returns nothing.
    TPoEntry* AddLine(QStringView line, qsizetype lineStart = 0);
    TPoEntry* More();
    // The end of the input: returns the entry still pending, if any.
    TPoEntry* Finish();
    // The next entry of the file; at its end, the pending entry (Finish), unless finishAtEnd is
    // false: then the lines read so far may leave an entry unfinished (BetweenEntries).
    TPoEntry* ReadNextEntry(TPoLineReader& file, bool finishAtEnd = true);
    // The pending entry when it is whole, so that the next comment or msgid would begin another
    // one: for a reader that knows the next line begins an entry.
    TPoEntry* TakeComplete();
    qint32 CurrentLineNumber() const { return LineNumber; }
    // Where the entry last returned begins in the file: the lineStart of its first line, plus
    // the bytes before its first token when that stands after another entry's last.
    qsizetype EntryStart() const { return FReturnedStart; }
    // The charset of the lines, by which the bytes of a line before a token are counted.
    void SetCharset(const QString& name) { FCharset = name; }
    // For reading a part of a file that does not hold its first entry.
    void ContinueAfterEntries() { FReturnedAny = true; }
    // The line an error thrown by the last call names: the line read, or the msgid line of
    // an entry that ends without a msgstr.
    qint32 ErrorLine() const { return FErrorLine; }
    // True when no line of an unfinished entry is pending: an entry still open is whole, and
    // the next comment or msgid begins another, just as it would for a new parser.
    bool BetweenEntries() const { return !entryhasdata || (!FHasRest && EntryWhole()); }

private:
    enum TParseState { psNone, psCtxt, psId, psPlural, psStr, psStrN, psDomain };
    enum TTokenKind { tkComment, tkString, tkCtxt, tkId, tkPlural, tkStr, tkDomain };

    TPoEntry* Tokens(QStringView line, qsizetype lineStart);
    bool EntryWhole() const;
    bool BeginsNextEntry(TTokenKind kind, QStringView comment) const;
    void Comment(QStringView comment);
    void Keyword(TTokenKind kind, int index);
    qsizetype String(QStringView line, qsizetype open);
    void StartEntry(qsizetype lineStart);
    void ClearKeepingCapacity(TPoEntry& po);
    QString Interned(QStringView line);
    TPoEntry* Complete(TPoEntry& po);
    qsizetype BytesBefore(QStringView line, qsizetype pos) const;
    [[noreturn]] void Fail(const QString& message) const;
    [[noreturn]] void FailMissingMsgstr();
    // e again, with the line it names: FErrorLine when set, else the line read.
    [[noreturn]] void ThrowAtLine(const Exception& e);
    QString AtLine(const Exception& e) const;

    qint32 LineNumber = 0;
    qint32 FErrorLine = 0;
    TPoEntry entry;
    TPoEntry FDone; // the entry completed by the token that began the next one
    bool entryhasdata = false;
    TParseState FState = psNone;
    bool FNeedString = false;  // a keyword was read, its first string not yet
    bool FObsoleteStr = false; // an obsolete entry's "#~ msgstr" was read
    int FNextForm = 0;
    qsizetype FEntryStart = 0;
    qsizetype FReturnedStart = 0;
    bool FReturnedAny = false;
    // The rest of a line in which a second entry ended, read by More() before the next line:
    // a view of the caller's line.
    QStringView FRest;
    qsizetype FRestStart = 0;
    bool FHasRest = false;
    QString FCharset = QStringLiteral("UTF-8");
    qsizetype FLineBias = 0; // bytes of a byte-order mark cut off the line read
    // A line that could not be read after a whole entry, which was returned first.
    std::optional<QString> FPendingError;
    qint32 FPendingErrorLine = 0;
    QStringList FInterned;
    TPoLineReader* FReader = nullptr; // the reader of the line in hand, in ReadNextEntry
};
