#pragma once
// Tessaly's compare engine: the state of a comparison between the catalog being edited and a
// catalog with changed translations, and every operation on it. The window renders View()
// and forwards its clicks here; the headless mode drives the same object.
//
// Map of the compare subsystem:
//   CompareEngine.h   TCompareEngine (loading, listing, showing, navigation, copying, undo,
//                     header copy, saving), TCompareDialogs (the questions it asks),
//                     TFileOperations (the file steps of a save)
//   CompareCommand.h  the headless --diff and --merge modes

#include "PoEntryList.h"

#include <QString>

#include <vector>

// The questions and reports the engine needs from whoever drives it: the window answers with
// its dialogs, the headless mode and the tests answer directly.
class TCompareDialogs {
public:
    virtual ~TCompareDialogs() = default;
    // A Yes/No question with Yes as the default; true for Yes.
    virtual bool ConfirmDialog(const QString& message) = 0;
    // One line of text to edit; false when cancelled, otherwise text holds the entry.
    virtual bool InputSingleText(const QString& title, const QString& label, QString& text) = 0;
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
    virtual bool Rename(const QString& from, const QString& to, QString& reason);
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
    quint32 meRefColor = clRefPlain;
    bool meRefBold = false;
    bool bbUndo = false;
    bool bbSaveChanges = false;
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

    // Loads the catalogs and lists the differing ids; with Full false only the comparison
    // catalog is read again and the edited one keeps its unsaved changes.
    bool LoadFiles(bool Full);
    void ShowEntry(int Index);

    // Navigation; each forgets the undo memory. Nothing happens while the list is empty.
    void bbFirstClick();
    void bbLastClick();
    void bbDownClick();
    void bbUpClick();
    void bbMDnClick();
    void bbMUpClick();

    // Takes the comparison translation for the id at Index; false when nothing was copied.
    bool CopyEntry(int Index, bool FindRef);
    void bbCopyIdClick();
    void bbCopyAndNextClick();
    // Returns the number of translations copied.
    int bbCopyAllClick();

    void meRefChange();
    // Takes the hand-edited memo text (lines ending in CR LF or LF) into the current entry.
    void bbSaveChangesClick(const QString& memoText);
    void bbUndoClick();
    // Asks for the project id and copies header fields; editPath is the path typed in the
    // list of edited files, whose name and folder make the question's title.
    bool bbHeaderClick(const QString& editPath);
    static QString HeaderTitle(const QString& editPath);

    // Saves and reports a failure through the dialogs; true when saved.
    bool bbSaveClick();
    // Saves, opens the edited file in the system's PO editor and reloads.
    void bbEditPoClick();

    // Writes the edited catalog back to the file it was loaded from, keeping the old state
    // as ".bak". Throws EInOutError with the path and the system's reason; a failed save
    // leaves the files as they were and the changes unsaved.
    void SaveEditFile();
    // Asks whether to save unsaved changes. False only when the user wanted them saved and
    // the save failed, so that nothing goes on to discard them.
    bool AskForSaving();

    const TCompareView& View() const { return FView; }
    const TPoEntryList& RefList() const { return FRefList; }
    const TPoEntryList& EdList() const { return FEdList; }
    int IdCount() const { return int(FIdList.size()); }
    const QString& IdAt(int i) const { return FIdList[size_t(i)].Id; }
    // The message context of the id at i; entries are matched by context and id.
    const std::optional<QString>& CtxtAt(int i) const { return FIdList[size_t(i)].Ctxt; }
    int MarkAt(int i) const { return FIdList[size_t(i)].Mark; }
    int IdIndex() const { return FIdIndex; }
    TPoEntry* PeRef() const { return FPeRef; }
    const QString& LastMsg() const { return FLastMsg; }
    bool Changed() const { return FChanged; }
    // The file the edited catalog was read from without errors; empty when there is none,
    // and then nothing may be saved.
    const QString& LoadedEditFile() const { return FLoadedEditFile; }

    // For tests: replaces the file steps of a save (nullptr restores the real ones).
    void SetFileOperations(TFileOperations* operations);

private:
    struct TIdItem {
        QString Id;
        std::optional<QString> Ctxt;
        int Mark = 0; // 1 once a translation was copied or edited for this id
    };

    bool HasEntry() const { return FIdIndex >= 0 && FIdIndex < IdCount(); }
    void Navigate(int newIndex);
    void SetEditFileCaption(bool withCount);
    void MarkChanged();

    TCompareDialogs& FDialogs;
    TFileOperations FRealFileOperations;
    TFileOperations* FFileOperations = &FRealFileOperations;

    TPoEntryList FRefList;
    TPoEntryList FEdList;
    std::vector<TIdItem> FIdList;
    int FIdIndex = 0;
    TPoEntry* FPeRef = nullptr;
    QString FLastMsg;
    bool FChanged = false;
    QString FLoadedEditFile;
    bool FCompLoaded = false; // the comparison catalog was read without errors
    TCompareView FView;
};
