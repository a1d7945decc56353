#pragma once
// Tessaly's window: the two file lists, the entry shown side by side and the commands. The
// comparing, copying and saving are TCompareEngine's; the window forwards its clicks there and
// shows the engine's view.

#include "compare/CompareEngine.h"
#include "dialogs/KvButtons.h"
#include "dialogs/ProgramWindow.h"
#include "dialogs/WindowParts.h"
#include "frame/BackgroundTask.h"
#include "platform/SvgImageList.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPainter;
class QPlainTextEdit;
class QStyleOptionMenuItem;

namespace Tessaly {

// The comparison file last used with an entry of the list of edited files; each entry of that
// list carries one, and the list owns them.
class TText : public QObject {
    Q_OBJECT
public:
    explicit TText(const QString& text = {}) : FText(text) {}
    QString Text() const { return FText; }
    void SetText(const QString& text) { FText = text; }

private:
    QString FText;
};

// The size of a menu item made for the density the window was created at, on a monitor of
// another density.
QSize ScaleMenuItem(QSize proposed, int dpiNow, int dpiOnCreate);

class TfrmMain : public TProgramWindow, private TCompareDialogs {
    Q_OBJECT
public:
    // files are the files of the command line: the first two name the file to be edited and
    // the comparison file.
    explicit TfrmMain(const QStringList& files, QWidget* parent = nullptr);
    ~TfrmMain() override;

    QString EditFile, CompFile;
    int PixelsPerInchOnCreate = 96;
    TCompareEngine Engine{*this};
    // Opens a file in the program the system associates with it; tests replace it.
    std::function<void(const QString&)> OpenDocumentHook;

    static QString ContactMail();

    // The pop-up menu opened on one of the two lists, as a right click does.
    void PopupFileList(QComboBox* list, QPoint globalPos);
    // The menu's handlers, public so that tests can take the list the menu was opened on.
    void pmiEditClick();
    void pmiClearClick();
    QSize pmiMeasureItem(QSize proposed) const;
    void pmiDrawItem(QPainter* painter, const QStyleOptionMenuItem& item) const;
    // The density the window is shown at now, as the monitor reports it after a move.
    void FormAfterMonitorDpiChanged(int oldDpi, int newDpi);
    int CurrentDpi() const { return FDensity.Dpi(); }
    // True while the catalogs load in the background; the controls wait meanwhile.
    bool Loading() const { return FLoad.Running(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls; tests find them by their object names.
    QFrame* pnMain;
    QFrame* pnTools;
    QLabel *laEditFile, *Label5, *laEntry, *Label1, *laRefLine, *laEdLine, *Label3, *Label4;
    QComboBox *cbEdit, *cbComp;
    // The form of a plural entry the two translation memos show; hidden for other entries.
    QComboBox* cbForm;
    QPlainTextEdit *meID, *meRef, *meEdit;
    // Narrows the list to the entries that hold its text.
    QLineEdit* edSearch;
    TKvButton *bbEditFile, *bbCopyName, *bbComp, *bbHeader, *bbUndo, *bbSaveChanges, *bbCopyAll,
        *bbCopyId, *bbCopyAndNext, *bbDown, *bbUp, *bbMDn, *bbMUp, *bbLast, *bbFirst, *bbReload,
        *bbEditPo, *bbSave, *btnHelp, *bbInfo, *bbExit;
    QMenu* pmFileList;
    QAction *pmiEdit, *pmiClear, *pmiCancel;

    // TCompareDialogs
    bool ConfirmDialog(const QString& message) override;
    TSaveAnswer AskToSave(const QString& message) override;
    void ErrorDialog(const QString& message) override;
    void OpenDocument(const QString& path) override;

    void FormCreate(const QStringList& files);
    void FormShow() override;
    void FormClose() override;
    bool CanClose() override;
    void DensityChanged(int oldDpi, int newDpi) override {
        FormAfterMonitorDpiChanged(oldDpi, newDpi);
    }
    void ReadSettings();
    // The keys of the window's own commands, pressed in target: the moves through the list
    // (with Alt, or Up, Down, PageUp and PageDown alone where target has no use for them), the
    // copy and the search.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers, const QObject* target);
    bool StepsWithoutAlt(int key, const QObject* target) const;
    void FitSearchField();

    void SyncCompFile(bool Replace);
    void StoreCompName();
    bool SelectEditFile();
    bool SelectCompFile(const QString& AFileName);
    // Puts a file to be edited at the top of its list, with an empty comparison file when new.
    void AddEditFile(const QString& path);

    void LoadFiles(bool Full);
    // Loads without asking about unsaved changes (the caller did) on a thread of its own,
    // showing how far it is in the status line, and shows the result.
    void LoadInBackground(bool Full);
    // The load's end: the waiting controls and the focus come back, the view and any failure
    // are shown.
    void LoadDone(const QList<QPointer<QWidget>>& waiting, const QPointer<QWidget>& focus,
                  const TLoadResult& result, bool Full);
    void ShowView();
    void ShowMemo(QPlainTextEdit* memo, const QString& text, const QList<TTextSpan>& words);

    void bbEditFileClick();
    void bbCompClick();
    void bbCopyNameClick();
    void cbEditCloseUp(int index);
    void cbCompCloseUp(int index);
    void bbReloadClick();
    void bbHeaderClick();
    void bbSaveClick();
    void bbEditPoClick();
    void btnHelpClick();
    void bbInfoClick();
    void meRefChange();
    void ShowIcons();

    bool FEditFileAlone = false; // the command line named the edited file and no other
    bool FCloseAfterLoad = false;
    bool FShowing = false; // the memos are filled by the window, not typed in
    // The load's work fills the engine, so the window waits for it before it goes.
    TBackgroundTask FLoad{this, TBackgroundTask::OneAfterAnother};
    QComboBox* FMenuList = nullptr; // the list the pop-up menu was opened on
};

} // namespace Tessaly
