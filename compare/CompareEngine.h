#pragma once
// Tessaly's compare engine: the state of a comparison between the catalog being edited and a
// catalog with changed translations, and every operation on it. The window renders View()
// and forwards its clicks here; the headless mode drives the same object.
//
// Map of the compare subsystem:
//   CompareEngine.h   TCompareEngine (loading, listing, showing, navigation, copying, undo,
//                     header copy, saving), TCompareDialogs (the questions it asks),
//                     TFileOperations (the file steps of a save)
//   Comparison.h      CompareCatalogs, the comparison itself, with no state: the load lists
//                     what it finds, `tessaly --changes` reports it
//   Changes.h         what changed between two states of a catalog, for review
//   WordDiff.h        the words that differ between the two translations shown
//   Merge3.h          the three-way merge of version control
//   CompareWindow.h   the window (a target of its own, with Qt Widgets)

#include "catalog/PoEntryList.h"
#include "compare/WordDiff.h"
#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "platform/PluralRule.h"

#include <QString>

#include <atomic>
#include <vector>

// The questions and reports the engine needs from whoever drives it: the window answers with
// its dialogs, the headless mode and the tests answer directly.
// What to do with unsaved changes that are about to be lost.
enum class TSaveAnswer { Save, Discard, Cancel };

class TCompareDialogs {
public:
    virtual ~TCompareDialogs() = default;
    // A Yes/No question with Yes as the default; true for Yes.
    virtual bool ConfirmDialog(const QString& message) = 0;
    // Save, discard or keep the changes and give up what would lose them. Where there is no
    // way to give up (the command mode), the Yes/No question.
    virtual TSaveAnswer AskToSave(const QString& message) {
        return ConfirmDialog(message) ? TSaveAnswer::Save : TSaveAnswer::Discard;
    }
    virtual void ErrorDialog(const QString& message) = 0;
    // Opens a file in the program the system associates with it; returns at once.
    virtual void OpenDocument(const QString& path) = 0;
};

// The file steps of a save, replaceable so that tests can make one of them fail.
// On failure the functions return false and give the system's reason.
class TFileOperations {
public:
    virtual ~TFileOperations() = default;
    virtual bool Exists(const QString& path);
    virtual bool Remove(const QString& path, QString& reason);
    // Gives the file at from a second name, to (a copy where the file system has no links).
    virtual bool Link(const QString& from, const QString& to, QString& reason);

protected:
    // The system's hard link that Link tries first: 0, or the errno of its failure.
    virtual int HardLink(const QString& from, const QString& to);
};

// A file that could not be read or written: the line at which reading stopped (0 when the
// failure is not tied to a line) and the reason, translated.
struct TFileFailure {
    QString File;
    qint32 Line = 0;
    QString Reason;
    bool IsEmpty() const { return File.isEmpty() && Reason.isEmpty(); }
    // "FILE, line N: REASON", or "FILE: REASON" without a line.
    QString Message() const;
};

// True when a line of the file begins with one of starts: a quick look at a file before it is
// loaded, reading it once, a block at a time.
bool FileHasLineStarting(const QString& path, const QList<QByteArray>& starts);

// Loads file into a catalog of the suite (with the load options given, or its defaults): what
// went wrong as a failure naming the file, and its line where the grammar broke; none when it
// loaded.
template <typename Catalog, typename... Options>
TFileFailure LoadCatalogFile(Catalog& catalog, const QString& file, const Options&... options) {
    if (const QString reason = UnreadableFileReason(file); !reason.isEmpty())
        return {file, 0, reason};
    try {
        if (const qint32 line = catalog.LoadFromFile(file, options...); line > 0)
            return {file, line, catalog.LoadError()};
    } catch (const Exception& e) {
        return {file, 0, e.Message()};
    } catch (const std::exception& e) {
        return {file, 0, QString::fromLocal8Bit(e.what())};
    }
    return {};
}

// What a load did. Current is the index of the entry now shown, -1 when there is none.
struct TLoadResult {
    bool Loaded = false; // the list of differing ids was built
    int Differing = 0;
    int OnlyInEdit = 0;       // messages the comparison catalog lacks
    int OnlyInComparison = 0; // messages the edited catalog lacks
    qsizetype Entries = 0;    // messages of the edited catalog: neither header nor obsolete ones
    int Current = -1;
    TFileFailure Failure;    // why a catalog could not be read
    bool SaveFailed = false; // the save asked for first failed or was cancelled: nothing loaded
    explicit operator bool() const { return Loaded; }
};

// What a copy did: how many translations were taken over and the entry now shown.
struct TCopyResult {
    int Copied = 0;
    int Current = -1;
};

// How a merge chooses: every listed translation, or only into entries without one; and
// whether the messages only the comparison catalog has are added.
struct TMergeChoices {
    bool OnlyUntranslated = false;
    bool AddNew = false;
};

// What a merge copies (positions in the list of differing ids) and adds (entries of the
// comparison catalog), in the order of the lists.
struct TMergePlan {
    std::vector<int> Copies;
    std::vector<const TPoEntry*> Additions;
    // Listed, but with another number of forms than the edited catalog's entries have: a
    // copy would give a catalog its readers refuse.
    std::vector<int> Refused;
    bool IsEmpty() const { return Copies.empty() && Additions.empty(); }
};

// What a save did: empty Error when the file was written.
struct TSaveResult {
    bool Saved = false;
    QString Error;
    explicit operator bool() const { return Saved; }
};

// Colours of the left translation memo, as 0xRRGGBB.
inline constexpr quint32 clRefPlain = 0x000000;
inline constexpr quint32 clRefFuzzy = 0x008080;
inline constexpr quint32 clRefChanged = 0x008000;

// What the window shows of the comparison; every text already translated. Memo texts end
// lines with CR LF.
struct TCompareView {
    QString laEntry;    // status line
    QString laEditFile; // caption above the list of edited files
    QString meID;
    QString meRef;
    QString meEdit;
    QString laRefLine;
    QString laEdLine;
    // The words that differ between the two translations, as positions in the translations
    // with single line feeds (the memo texts without their CRs); empty unless both exist.
    QList<TTextSpan> meRefWords;
    QList<TTextSpan> meEditWords;
    // A fuzzy suggestion reviewed against its previous id (shown as the comparison): the words
    // of the id shown that the previous one lacks, as positions in meID with single line feeds.
    QList<TTextSpan> meIDWords;
    // A plural entry's translations are shown a form at a time: how many forms the entry
    // has (0 when no entry is shown) and which one the memos show.
    int FormCount = 0;
    int Form = 0;
    QList<int> DifferingForms; // the forms whose translations differ
    quint32 meRefColor = clRefPlain;
    bool meRefBold = false;
    bool bbUndo = false;
    bool bbSaveChanges = false;
    bool meRefEdited = false; // the form shown was edited by hand and not yet taken
    bool bbSave = false;
};

class TCompareEngine {
public:
    explicit TCompareEngine(TCompareDialogs& dialogs);
    TCompareEngine(const TCompareEngine&) = delete;
    TCompareEngine& operator=(const TCompareEngine&) = delete;

    // Set by the window from its file lists and settings.
    QString EditFile;
    QString CompFile;
    QString LastPrj; // project id last entered in the header copy
    // A load lists the messages only the edited catalog has, which costs 8 bytes for every
    // message of the comparison catalog; a merge has no use for them.
    bool ListOnlyInEdit = true;
    // A load keeps the comments of the messages only the comparison catalog has, for a merge
    // that adds them.
    bool KeepNewComments = false;

    // Loads the catalogs and lists the differing ids; with Full false only the comparison
    // catalog is read again and the edited one keeps its unsaved changes.
    TLoadResult LoadFiles(bool Full);
    // The same load for a caller that has already asked about unsaved changes (AskForSaving):
    // it asks nothing, so it may run on a thread of its own while the caller waits and shows
    // LoadPercent, which may be read from any thread.
    TLoadResult LoadFilesAsked(bool Full);
    int LoadPercent() const;
    void ShowEntry(int Index);

    // Navigation; each forgets the undo memory and returns the entry now current (-1 when
    // the list is empty, and then nothing happens).
    int bbFirstClick();
    int bbLastClick();
    int bbDownClick();
    int bbUpClick();
    int bbMDnClick();
    int bbMUpClick();

    // Takes the comparison translation for the id at Index; false when nothing was copied.
    bool CopyEntry(int Index, bool FindRef);
    TCopyResult bbCopyIdClick();
    TCopyResult bbCopyAndNextClick();
    TCopyResult bbCopyAllClick();
    TMergePlan PlanMerge(const TMergeChoices& choices) const;
    // Copies and adds what the plan holds; the number of entries changed.
    int ApplyMerge(const TMergePlan& plan);

    // Lists only the entries whose id, context or either translation holds the text, case
    // ignored; an empty text lists all. The filter stays through reloads. Returns the entry
    // now current: the one shown before when it is still listed, else the first (-1: none).
    int SetFilter(const QString& text);
    const QString& Filter() const { return FFilter; }

    void meRefChange();
    // Shows another form of the current plural entry; false when it has no such form.
    bool SelectForm(int form);
    // Takes the hand-edited memo text (lines ending in CR LF or LF) into the form shown of the
    // current entry; the other forms stay. False when no entry is shown.
    bool bbSaveChangesClick(const QString& memoText);
    // Restores the translation the last copy or edit replaced; false when there was none.
    bool bbUndoClick();
    // Copies the header data: the project id given, the time of now, and translator, team
    // and language of the comparison catalog. False when the catalogs are not both loaded.
    bool CopyHeader(const QString& project);
    // The header fields CopyHeader would set, with their new values; nothing when it would
    // refuse.
    std::vector<std::pair<TPoHeaderIds, QString>> HeaderCopy(const QString& project) const;
    // The title of the question for the project id: the file name and its folder's name,
    // which names the language, of the path typed in the list of edited files.
    static QString HeaderTitle(const QString& editPath);

    // Saves and reports a failure through the dialogs.
    TSaveResult bbSaveClick();
    // Saves, opens the edited file in the system's PO editor and reloads.
    TLoadResult bbEditPoClick();
    // Its first two steps; false when the save failed, and then nothing is opened.
    bool SaveAndOpenInEditor();

    // Writes the edited catalog back to the file it was loaded from, keeping the old state
    // as ".bak". Throws EInOutError with the path and the system's reason; a failed save
    // leaves the file as it was and the changes unsaved.
    void SaveEditFile();
    // Asks whether to save unsaved changes. False only when the user wanted them saved and
    // the save failed, so that nothing goes on to discard them.
    bool AskForSaving();

    const TCompareView& View() const { return FView; }
    const TPoEntryList& RefList() const { return FRefList; }
    const TPoCatalogIndex& EdList() const { return FEdList; }
    int IdCount() const { return int(FIdList.size()); }
    const QString& IdAt(int i) const { return Listed(i).Id; }
    // The message context of the id at i; entries are matched by context and id.
    const std::optional<QString>& CtxtAt(int i) const { return Listed(i).Ctxt; }
    int MarkAt(int i) const { return Listed(i).Mark; }
    // The number of forms a plural entry of the edited catalog has: its header's nplurals,
    // 0 when it declares none or its Plural-Forms line is damaged.
    int PluralForms() const;
    // Why the edited catalog's Plural-Forms line is damaged; empty when it is sound or absent.
    QString PluralFormsProblem() const;
    // The listed entry at i can be copied: a plural translation has the forms the edited
    // catalog's entries have.
    bool Copyable(int i) const;
    // The language of the edited catalog and of the comparison one, when both declare one and
    // they are not the same (the region aside: "de" and "de_AT" are one language).
    std::optional<std::pair<QString, QString>> OtherLanguage() const;
    // The forms whose translations differ in the listed entry at i.
    QList<int> DifferingForms(int i) const;
    // The messages only one catalog has, in key order; valid until the next load.
    const std::vector<const TPoEntry*>& OnlyInEdit() const { return FOnlyInEdit; }
    const std::vector<const TPoEntry*>& OnlyInComparison() const { return FOnlyInComparison; }
    int IdIndex() const { return FIdIndex; }
    TPoEntry* PeRef() const { return FPeRef; }
    const QStringList& LastMsg() const { return FLastMsg; }
    bool Changed() const { return FChanged; }
    // The file the edited catalog was read from without errors; empty when there is none,
    // and then nothing may be saved.
    const QString& LoadedEditFile() const { return FLoadedEditFile; }
    // Both catalogs were read without errors, so header data can go from one to the other.
    bool CatalogsLoaded() const { return !FLoadedEditFile.isEmpty() && FCompLoaded; }
    // An entry of the list is shown, so the commands on the current entry have one to act on.
    bool EntryShown() const { return HasEntry() && FPeRef; }
    // The form shown is one the edited entry has, so a hand edit can go into it.
    bool FormEditable() const { return EntryShown() && FForm < FPeRef->Translations.size(); }

    // For tests: replaces the file steps of a save (nullptr restores the real ones).
    void SetFileOperations(TFileOperations* operations);

private:
    struct TIdItem {
        QString Id;
        std::optional<QString> Ctxt;
        int Mark = 0; // 1 once a translation was copied or edited for this id
    };

    TIdItem& Listed(int i) { return FAllIds[size_t(FIdList[size_t(i)])]; }
    const TIdItem& Listed(int i) const { return FAllIds[size_t(FIdList[size_t(i)])]; }
    bool Matches(const TIdItem& item) const;
    void ApplyFilter();
    // The status line and memos when the list is empty.
    void ShowNoEntry();

    bool HasEntry() const { return FIdIndex >= 0 && FIdIndex < IdCount(); }
    bool HasUndo() const;
    void Navigate(int newIndex);
    void SetEditFileCaption(bool withCount);
    // Reads a catalog; a failure is returned, not thrown.
    template <typename Catalog, typename Options>
    TFileFailure LoadCatalog(Catalog& list, const QString& file, Options options);
    void MarkChanged();
    // The counts of the messages only one catalog has, for the status line; empty when none.
    QString OneSidedText() const;

    TCompareDialogs& FDialogs;
    TFileOperations FRealFileOperations;
    TFileOperations* FFileOperations = &FRealFileOperations;

    TPoEntryList FRefList;
    const PluralReading& PluralFormsReading() const;
    mutable bool FPluralFormsRead = false;
    mutable QString FPluralFormsField;
    mutable PluralReading FPluralFormsReading;
    TPoCatalogIndex FEdList;
    std::vector<TIdItem> FAllIds; // every differing id
    std::vector<int> FIdList;     // the places in FAllIds of those the filter lets through
    QString FFilter;
    std::vector<const TPoEntry*> FOnlyInEdit;
    std::vector<const TPoEntry*> FOnlyInComparison;
    int FIdIndex = 0;
    int FForm = 0; // the form shown of a plural entry
    TPoEntry* FPeRef = nullptr;
    // The translation the last copy or edit replaced, every form; nothing to undo when it
    // held no text.
    QStringList FLastMsg;
    bool FChanged = false;
    QString FLoadedEditFile;
    bool FCompLoaded = false; // the comparison catalog was read without errors
    // No comparison file: the other side's translations come from the notes a merge left.
    bool FConflicts = false;
    // The running load's bytes read and stored, and the sum it will reach.
    std::atomic<qint64> FLoadRead{0};
    std::atomic<qint64> FLoadSize{0};
    TCompareView FView;
};
