#include "compare/CompareWindow.h"

#include "compare/Merge3.h"
#include "compare/Update.h"

#include "dialogs/DialogHook.h"
#include "dialogs/EditHistListDlg.h"
#include "dialogs/ShowMessageDlg.h"
#include "dialogs/TextDlg.h"
#include "dialogs/WindowKeys.h"
#include "dialogs/WindowParts.h"
#include "frame/BuiltinIcons.h"
#include "frame/Environment.h"
#include "frame/History.h"
#include "frame/Placement.h"
#include "frame/Startup.h"
#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Translate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <memory>

namespace Tessaly {

namespace {

// The window has this fixed size. The tool strip takes the lowest 46 pixels, which leaves 305 - 46
// = 259 for the main panel.
constexpr int DesignWidth = 761;
constexpr int DesignHeight = 305;
constexpr int ToolsHeight = 46;
// Serves both as the number of rows cbComp drops down and as the limit given when its history is
// loaded and saved.
constexpr int CompHistoryCount = 8;
const char* const AppTitle = "Compare and merge translations in two po files";

// Where the differing words are marked: a pale yellow behind the text, so that the memo's
// own colours stay readable.
const QColor WordMark(0xff, 0xf0, 0x9a);

// The values are indexes into imlGlyphs, so their order must match the names given to
// AddBuiltinIcons in the constructor: icRefresh is 17, and "refresh" stands at position 17 counted
// from 0. A name added or moved in just one of the two lists shifts the pictures of the buttons
// after it.
enum TIcon {
    icOk,
    icHelp,
    icOpen,
    icArrowRight,
    icCollapse,
    icUndo,
    icDown,
    icUp,
    icLeft,
    icDownFast,
    icUpFast,
    icLeftFast,
    icDownStop,
    icUpStop,
    icLeftDown,
    icDocApp,
    icDocEdit,
    icRefresh,
    icSave,
    icInfo,
    icSwitchOff
};

// A read-only memo can still be clicked, to select and copy text, but Tab passes it by. The parent
// owns the memo.
QPlainTextEdit* MakeMemo(const char* name, QWidget* parent, QRect geometry, bool readOnly) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromUtf8(name));
    memo->setGeometry(geometry);
    memo->setReadOnly(readOnly);
    if (readOnly) memo->setFocusPolicy(Qt::ClickFocus);
    return memo;
}

// With NoInsert, a name typed into the field is not added to the list by Qt. Entries come from the
// window's own code, which has to attach a TText to those of cbEdit. The field must be editable,
// because the constructor also uses the list's lineEdit().
QComboBox* MakeList(const char* name, const char* hint, QWidget* parent, QRect geometry,
                    int dropDownCount) {
    auto* combo = new TPathComboBox(parent);
    combo->setObjectName(QString::fromUtf8(name));
    combo->setGeometry(geometry);
    combo->SetPathsEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(dropDownCount);
    combo->setToolTip(QString::fromUtf8(hint));
    // Paths are long; the text field shows their end, where the file name is.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

// Gives the folder of a path if that folder exists, even when the file itself does not, and an
// empty string otherwise. Callers take the empty result as the sign to fall back to another
// folder.
QString ExistingFolder(const QString& path) {
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    return info.absoluteDir().exists() ? info.absolutePath() : QString();
}

} // namespace

// Scales a menu item from the density at creation to the present one: 100 x 20 made at 96 dpi
// becomes 150 x 30 at 144 dpi. A creation density of zero or less returns the size unchanged and
// so avoids a division by zero.
QSize ScaleMenuItem(QSize proposed, int dpiNow, int dpiOnCreate) {
    if (dpiOnCreate <= 0) return proposed;
    return {MulDiv(proposed.width(), dpiNow, dpiOnCreate),
            MulDiv(proposed.height(), dpiNow, dpiOnCreate)};
}

QString TfrmMain::ContactMail() {
    return QStringLiteral("tessaly@qltsuite.example");
}

TfrmMain::TfrmMain(const QStringList& files, QWidget* parent) : TProgramWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tessaly"));
    setFixedSize(DesignWidth, DesignHeight);

    pnMain = new QFrame(this);
    pnMain->setObjectName(QStringLiteral("pnMain"));
    pnMain->setGeometry(0, 0, DesignWidth, DesignHeight - ToolsHeight);
    pnTools = new QFrame(this);
    pnTools->setObjectName(QStringLiteral("pnTools"));
    pnTools->setGeometry(0, DesignHeight - ToolsHeight, DesignWidth, ToolsHeight);
    pnTools->setFrameShape(QFrame::StyledPanel);

    laEditFile = MakeLabel("laEditFile", "po file to be edited:", pnMain, 10, 12);
    cbEdit = MakeList("cbEdit", "List of po files to be edited", pnMain, {10, 30, 301, 23}, 15);
    Label5 = MakeLabel("Label5", "po file with changed translations:", pnMain, 390, 12);
    cbComp = MakeList("cbComp", "List of po files with changed translations", pnMain,
                      {390, 30, 331, 23}, CompHistoryCount);
    laEntry = MakeLabel("laEntry", "", pnMain, 10, 60);
    QFont bold = laEntry->font();
    bold.setBold(true);
    laEntry->setFont(bold);
    laEntry->resize(741, laEntry->sizeHint().height());
    Label1 = MakeLabel("Label1", "ID:", pnMain, 10, 78);
    laRefLine = MakeLabel("laRefLine", "", pnMain, 200, 78);
    laRefLine->setAlignment(Qt::AlignRight | Qt::AlignTop);
    laRefLine->setGeometry(168, 78, 200, laRefLine->sizeHint().height());
    laEdLine = MakeLabel("laEdLine", "", pnMain, 548, 78);
    laEdLine->setAlignment(Qt::AlignRight | Qt::AlignTop);
    laEdLine->setGeometry(548, 78, 200, laEdLine->sizeHint().height());
    meID = MakeMemo("meID", pnMain, {10, 95, 741, 41}, true);
    meID->setFocusPolicy(Qt::NoFocus);
    Label3 = MakeLabel("Label3", "Translation:", pnMain, 10, 143);
    Label4 = MakeLabel("Label4", "Translation:", pnMain, 390, 143);
    meRef = MakeMemo("meRef", pnMain, {10, 160, 361, 61}, false);
    meRef->setTabChangesFocus(true);
    meEdit = MakeMemo("meEdit", pnMain, {385, 160, 361, 61}, true);
    meEdit->setFocusPolicy(Qt::NoFocus);
    cbForm = new QComboBox(pnMain);
    cbForm->setObjectName(QStringLiteral("cbForm"));
    cbForm->setToolTip(Translate("Plural form shown of both translations; ≠ marks a form whose "
                                 "translations differ"));
    cbForm->setGeometry(201, 137, 170, 21);
    cbForm->hide();
    edSearch = new QLineEdit(pnTools);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setPlaceholderText(Translate("Search ids and translations (Ctrl+F)"));
    edSearch->setToolTip(
        Translate("Lists only the entries whose id or translations hold the text"));
    edSearch->setClearButtonEnabled(true);
    edSearch->setGeometry(95, 11, 230, 25);

    const struct {
        TKvButton** button;
        const char* name;
        QWidget* parent;
        QRect geometry;
        const char* hint;
        int image;
        bool tag;
    } buttons[] = {
        {&bbEditFile, "bbEditFile", pnMain, {315, 22, 31, 31}, "Open po file", icOpen, false},
        {&bbCopyName,
         "bbCopyName",
         pnMain,
         {350, 22, 31, 31},
         "Copy filepath to right",
         icArrowRight,
         false},
        {&bbComp, "bbComp", pnMain, {725, 22, 31, 31}, "Open po file", icOpen, false},
        {&bbHeader, "bbHeader", pnMain, {10, 223, 31, 31}, "Copy header data", icCollapse, true},
        {&bbUndo, "bbUndo", pnMain, {305, 225, 31, 31}, "Undo last change", icUndo, true},
        {&bbSaveChanges, "bbSaveChanges", pnMain, {340, 225, 31, 31}, "Save changes", icOk, true},
        {&bbCopyAll,
         "bbCopyAll",
         pnMain,
         {390, 225, 41, 31},
         "Copy all different strings",
         icLeftFast,
         true},
        {&bbCopyId, "bbCopyId", pnMain, {435, 225, 41, 31}, "Copy selected entry", icLeft, true},
        {&bbCopyAndNext,
         "bbCopyAndNext",
         pnMain,
         {480, 225, 41, 31},
         "Copy selected entry and go to next",
         icLeftDown,
         true},
        {&bbDown, "bbDown", pnMain, {535, 225, 31, 31}, "Next entry", icDown, true},
        {&bbUp, "bbUp", pnMain, {570, 225, 31, 31}, "Previous entry", icUp, true},
        {&bbMDn, "bbMDn", pnMain, {610, 225, 31, 31}, "10 entries forward", icDownFast, true},
        {&bbMUp, "bbMUp", pnMain, {645, 225, 31, 31}, "10 entries back", icUpFast, true},
        {&bbLast, "bbLast", pnMain, {685, 225, 31, 31}, "Last entry", icDownStop, true},
        {&bbFirst, "bbFirst", pnMain, {720, 225, 31, 31}, "First entry", icUpStop, true},
        {&bbReload, "bbReload", pnTools, {10, 5, 36, 36}, "Reload files", icRefresh, true},
        {&bbEditPo, "bbEditPo", pnTools, {50, 5, 36, 36}, "Edit po file", icDocApp, true},
        {&bbSave, "bbSave", pnTools, {335, 5, 36, 36}, "Save edited file", icSave, false},
        {&btnHelp, "btnHelp", pnTools, {639, 5, 36, 36}, "", icHelp, false},
        {&bbInfo, "bbInfo", pnTools, {680, 5, 36, 36}, "About the program", icInfo, false},
        {&bbExit, "bbExit", pnTools, {720, 5, 36, 36}, "Quit program", icSwitchOff, false},
    };
    for (const auto& b : buttons) {
        *b.button = new TKvButton(b.parent);
        (*b.button)->setObjectName(QString::fromUtf8(b.name));
        (*b.button)->setGeometry(b.geometry);
        (*b.button)->setToolTip(QString::fromUtf8(b.hint));
        (*b.button)->SetImages(&imlGlyphs);
        (*b.button)->SetImageIndex(b.image);
        (*b.button)->setProperty("tag", b.tag ? 1 : 0);
        // Reached by Tab, so that every command works without a mouse; a click leaves the
        // focus where it was.
        (*b.button)->setFocusPolicy(Qt::TabFocus);
    }
    AddBuiltinIcons(imlGlyphs, {QStringLiteral("ok"),          QStringLiteral("help-blue"),
                                QStringLiteral("doc-open"),    QStringLiteral("arrow-right-red"),
                                QStringLiteral("collapse"),    QStringLiteral("undo"),
                                QStringLiteral("b-down"),      QStringLiteral("b-up"),
                                QStringLiteral("b-left"),      QStringLiteral("b-down-fast"),
                                QStringLiteral("b-up-fast"),   QStringLiteral("b-left-fast"),
                                QStringLiteral("b-down-stop"), QStringLiteral("b-up-stop"),
                                QStringLiteral("b-left-down"), QStringLiteral("doc-app"),
                                QStringLiteral("doc-edit"),    QStringLiteral("refresh"),
                                QStringLiteral("save"),        QStringLiteral("info-blue"),
                                QStringLiteral("switchoff")});

    pmFileList = new QMenu(this);
    pmFileList->setObjectName(QStringLiteral("pmFileList"));
    pmiEdit = pmFileList->addAction(QStringLiteral("Edit list"));
    pmiEdit->setObjectName(QStringLiteral("pmiEdit"));
    pmiClear = pmFileList->addAction(QStringLiteral("Clear list"));
    pmiClear->setObjectName(QStringLiteral("pmiClear"));
    pmFileList->addSeparator();
    pmiCancel = pmFileList->addAction(QStringLiteral("Cancel"));
    pmiCancel->setObjectName(QStringLiteral("pmiCancel"));
    connect(pmiEdit, &QAction::triggered, this, &TfrmMain::pmiEditClick);
    connect(pmiClear, &QAction::triggered, this, &TfrmMain::pmiClearClick);

    for (QComboBox* list : {cbEdit, cbComp}) {
        for (QWidget* w : {static_cast<QWidget*>(list), static_cast<QWidget*>(list->lineEdit())}) {
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(w, &QWidget::customContextMenuRequested, this,
                    [this, list, w](QPoint pos) { PopupFileList(list, w->mapToGlobal(pos)); });
        }
    }

    connect(cbEdit, &QComboBox::activated, this, &TfrmMain::cbEditCloseUp);
    connect(cbComp, &QComboBox::activated, this, &TfrmMain::cbCompCloseUp);
    connect(bbEditFile, &QPushButton::clicked, this, &TfrmMain::bbEditFileClick);
    connect(bbCopyName, &QPushButton::clicked, this, &TfrmMain::bbCopyNameClick);
    connect(bbComp, &QPushButton::clicked, this, &TfrmMain::bbCompClick);
    connect(bbHeader, &QPushButton::clicked, this, &TfrmMain::bbHeaderClick);
    connect(bbUndo, &QPushButton::clicked, this, [this] {
        Engine.bbUndoClick();
        ShowView();
    });
    connect(bbSaveChanges, &QPushButton::clicked, this, [this] {
        Engine.bbSaveChangesClick(meRef->toPlainText());
        ShowView();
    });
    const struct {
        TKvButton* button;
        std::function<void(TCompareEngine&)> step;
    } steps[] = {
        {bbCopyAll, [](TCompareEngine& e) { e.bbCopyAllClick(); }},
        {bbCopyId, [](TCompareEngine& e) { e.bbCopyIdClick(); }},
        {bbCopyAndNext, [](TCompareEngine& e) { e.bbCopyAndNextClick(); }},
        {bbDown, [](TCompareEngine& e) { e.bbDownClick(); }},
        {bbUp, [](TCompareEngine& e) { e.bbUpClick(); }},
        {bbMDn, [](TCompareEngine& e) { e.bbMDnClick(); }},
        {bbMUp, [](TCompareEngine& e) { e.bbMUpClick(); }},
        {bbLast, [](TCompareEngine& e) { e.bbLastClick(); }},
        {bbFirst, [](TCompareEngine& e) { e.bbFirstClick(); }},
    };
    for (const auto& s : steps)
        connect(s.button, &QPushButton::clicked, this, [this, step = s.step] {
            step(Engine);
            ShowView();
        });
    connect(bbReload, &QPushButton::clicked, this, &TfrmMain::bbReloadClick);
    connect(bbEditPo, &QPushButton::clicked, this, &TfrmMain::bbEditPoClick);
    connect(bbSave, &QPushButton::clicked, this, &TfrmMain::bbSaveClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmMain::btnHelpClick);
    connect(bbInfo, &QPushButton::clicked, this, &TfrmMain::bbInfoClick);
    connect(bbExit, &QPushButton::clicked, this, &QWidget::close);
    connect(meRef, &QPlainTextEdit::textChanged, this, &TfrmMain::meRefChange);
    connect(cbForm, &QComboBox::activated, this, [this](int form) {
        // A hand edit of the form shown is kept before another form is shown.
        if (Engine.View().meRefEdited) Engine.bbSaveChangesClick(meRef->toPlainText());
        Engine.SelectForm(form);
        ShowView();
    });
    connect(edSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (Engine.View().meRefEdited) Engine.bbSaveChangesClick(meRef->toPlainText());
        Engine.SetFilter(text);
        ShowView();
    });

    FormCreate(files);

    // The window sees every key first, whichever of its controls has the focus.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    auto* keys = new TWindowKeys(this);
    keys->Bind(TWindowCommand::Open, bbEditFile);
    keys->Bind(TWindowCommand::Save, bbSave);
    keys->Bind(TWindowCommand::Reload, bbReload);
    keys->Bind(TWindowCommand::Help, btnHelp);
    keys->Bind(TWindowCommand::Quit, bbExit);
    FitSearchField();
}

void TfrmMain::FitSearchField() {
    // A translated placeholder longer than the design's field widens the field into the free
    // part of the tool bar, so that its key hint stays visible; the save button moves along.
    const int frame =
        edSearch->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edSearch);
    // The frame and the field's own margin on each side, and the clear button.
    const int around = 2 * frame + 2 * 2 + edSearch->height() + 2;
    const int wanted =
        edSearch->fontMetrics().horizontalAdvance(edSearch->placeholderText()) + around;
    const int gap = bbSave->x() - edSearch->geometry().right();
    const int widest = btnHelp->x() - gap - bbSave->width() - gap - edSearch->x();
    const int width = qMax(edSearch->width(), qMin(wanted, widest));
    edSearch->resize(width, edSearch->height());
    bbSave->move(edSearch->geometry().right() + gap, bbSave->y());
}

// The load works on Engine, so it must have ended before the members go. The TText objects are
// freed here because the list holds plain pointers to them, and while cbEdit still exists: child
// widgets are deleted later, by the base class.
TfrmMain::~TfrmMain() {
    FLoad.Cancel();
    FLoad.WaitForWork();
    FreeListObjects(cbEdit);
}

void TfrmMain::FormCreate(const QStringList& files) {
    StartWindow(AppTitle, QStringLiteral(" - Vers. 3.2"),
                {laEditFile, Label5, Label1, Label3, Label4});
    PixelsPerInchOnCreate = FDensity.Dpi();

    EditFile.clear();
    CompFile.clear();
    ReadSettings();

    QString compArg;
    if (!files.isEmpty()) EditFile = QFileInfo(files[0]).absoluteFilePath();
    if (files.size() > 1) compArg = CompFile = QFileInfo(files[1]).absoluteFilePath();
    FEditFileAlone = files.size() == 1;
    if (EditFile.isEmpty()) EditFile = IniFile(IniName).ReadString("Config", "LastName");

    if (cbEdit->count() > 0) cbEdit->setCurrentIndex(0);
    SetComboDropDown(cbEdit, cbEdit->count() > 1);
    if (!EditFile.isEmpty())
        AddEditFile(EditFile);
    else
        EditFile = cbEdit->currentText();
    SyncCompFile(false);
    // A pair given on the command line is remembered as a pair picked in the window is.
    if (!compArg.isEmpty() && QFileInfo(compArg).isFile()) {
        AddToComboHistory(cbComp, CompFile);
        StoreCompName();
    }

    SetupOwnerDrawMenu(
        pmFileList,
        [this](const QStyleOptionMenuItem&, QSize size) { return pmiMeasureItem(size); },
        [this](QPainter* painter, const QStyleOptionMenuItem& item) {
            pmiDrawItem(painter, item);
        });
    ShowIcons();
    connect(&imlGlyphs, &SvgImageList::Changed, this, &TfrmMain::ShowIcons);
    ShowView();
}

// Restores the window's place, the last project and the two file lists. Files that no longer exist
// are left out of cbEdit, and as FormClose writes the list anew, they are then gone from the
// settings as well.
void TfrmMain::ReadSettings() {
    const IniFile ini(IniName);
    RestoreWindowPosition(this, ini);
    Engine.LastPrj = ini.ReadString("Config", "Project");
    const int count = ini.ReadInteger("Files", "FileCount", 0);
    // The number i counts the stored pairs, not the rows of cbEdit: with three pairs of which the
    // second file is missing, pair 2 ends up in row 1.
    for (int i = 0; i < count; ++i) {
        const QString name = ini.ReadString("Files", "FileName" + QString::number(i));
        if (name.isEmpty() || !QFileInfo::exists(name)) continue;
        const QString comp = ini.ReadString("Files", "CompareName" + QString::number(i));
        cbEdit->addItem(name, QVariant::fromValue<QObject*>(new TText(comp)));
    }
    LoadComboHistory(ini, "CompareFiles", cbComp, CompHistoryCount, false);
}

void TfrmMain::ShowIcons() {
    for (TKvButton* button : findChildren<TKvButton*>())
        button->update();
}

// FDensity must change before the menu gets its event, since measuring the items reads the new
// density from it.
void TfrmMain::FormAfterMonitorDpiChanged(int oldDpi, int newDpi) {
    if (oldDpi == newDpi) return;
    FDensity.Change(oldDpi, newDpi);
    // The menu keeps the sizes it measured; a style change makes it measure them again.
    QEvent styleChange(QEvent::StyleChange);
    QApplication::sendEvent(pmFileList, &styleChange);
}

void TfrmMain::FormShow() {
    const bool editExists = QFileInfo(EditFile).isFile();
    // A catalog given alone that a merge left conflicts in is compared with the other side's
    // translations its notes hold.
    // So is one whose fuzzy entries an update left with their previous ids, against those.
    if (editExists && FEditFileAlone &&
        FileHasLineStarting(EditFile, {ConflictNoteStart(), PreviousIdStart})) {
        CompFile.clear();
        cbComp->setEditText(CompFile);
        LoadFiles(true);
        return;
    }
    if (editExists && QFileInfo(CompFile).isFile()) {
        LoadFiles(true);
        return;
    }
    bool go = true;
    if (!editExists) go = SelectEditFile();
    if (go) go = SelectCompFile(CompFile);
    if (go)
        LoadFiles(true);
    else
        // Closing while the show is still under way would leave Qt half-way; close after it.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// --- the file lists ---------------------------------------------------------------------

void TfrmMain::AddEditFile(const QString& path) {
    // Moves a known path to the front or inserts a new one there: a, b, c with c picked becomes c,
    // a, b. The whole path is compared with regard to case, and a path already in front stays put.
    const int at = cbEdit->findText(path, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at < 0) {
        cbEdit->insertItem(0, path, QVariant::fromValue<QObject*>(new TText()));
    } else if (at > 0) {
        // The variant holds only a pointer to the TText, so removing the row does not delete the
        // object, and the remembered partner moves along with the path.
        const QVariant data = cbEdit->itemData(at);
        cbEdit->removeItem(at);
        cbEdit->insertItem(0, path, data);
    }
    cbEdit->setCurrentIndex(0);
    SetComboDropDown(cbEdit, cbEdit->count() > 1);
}

void TfrmMain::SyncCompFile(bool Replace) {
    // Makes cbEdit show EditFile and fetches its remembered partner. With Replace false, a
    // CompFile already set wins; with Replace true, the partner replaces it, and for a newly added
    // path that is an empty name, so the caller has to check it.
    const int at = cbEdit->findText(EditFile, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at < 0) {
        // Setting the index to -1 empties the text field, so the name is written after it, not
        // before.
        cbEdit->setCurrentIndex(-1);
        cbEdit->setEditText(EditFile);
        CompFile.clear();
    } else {
        cbEdit->setCurrentIndex(at);
        if (Replace || CompFile.isEmpty())
            if (const auto* text = qobject_cast<TText*>(cbEdit->itemData(at).value<QObject*>()))
                CompFile = text->Text();
    }
    cbComp->setEditText(CompFile);
}

void TfrmMain::StoreCompName() {
    // Remembers CompFile as the partner of the current entry of cbEdit, which must therefore be
    // the entry of EditFile. An empty CompFile does not wipe out a partner stored earlier.
    const int at = cbEdit->currentIndex();
    if (CompFile.isEmpty() || at < 0) return;
    if (auto* text = qobject_cast<TText*>(cbEdit->itemData(at).value<QObject*>()))
        text->SetText(CompFile);
    else
        cbEdit->setItemData(at, QVariant::fromValue<QObject*>(new TText(CompFile)));
}

bool TfrmMain::SelectEditFile() {
    // The dialog starts in the folder of the present file, or in UserPath if there is no file or
    // its folder is gone.
    const QString folder = EditFile.isEmpty() ? UserPath : ExistingFolder(EditFile);
    QString picked;
    if (PickPoFile(this, folder.isEmpty() ? UserPath : folder,
                   Translate("Select po file to be edited"), picked)) {
        EditFile = picked;
        AddEditFile(EditFile);
        SyncCompFile(true);
    }
    // A remembered partner that still exists spares the user the second dialog. The result tells
    // whether a file to compare with is at hand.
    if (QFileInfo(CompFile).isFile()) return true;
    return SelectCompFile(EditFile);
}

bool TfrmMain::SelectCompFile(const QString& AFileName) {
    // The dialog starts in the folder of the given name, of EditFile if that name is empty, or in
    // UserPath if the folder does not exist. A cancelled dialog returns false and leaves CompFile,
    // the history and the pair untouched.
    QString folder = ExistingFolder(AFileName.isEmpty() ? EditFile : AFileName);
    if (folder.isEmpty()) folder = UserPath;
    QString picked;
    if (!PickPoFile(this, folder, Translate("Select po file used for comparison with ") + EditFile,
                    picked))
        return false;
    CompFile = picked;
    setWindowTitle(CompFile);
    AddToComboHistory(cbComp, CompFile);
    StoreCompName();
    return true;
}

void TfrmMain::bbEditFileClick() {
    // Asked before the dialog opens, so that a refusal leaves the file names and lists as they
    // were.
    if (!Engine.AskForSaving()) return;
    EditFile = cbEdit->currentText();
    if (SelectEditFile()) LoadFiles(true);
}

void TfrmMain::bbCompClick() {
    // The field is read because a name may have been typed there. Only the comparison file
    // changes, so the load is not a full one and LoadFiles does not ask about saving.
    CompFile = cbComp->currentText();
    if (SelectCompFile(CompFile)) LoadFiles(false);
}

void TfrmMain::bbCopyNameClick() {
    // The path of the edited file serves only to open the dialog in its folder; CompFile changes
    // when a file is picked there.
    EditFile = cbEdit->currentText();
    if (SelectCompFile(EditFile)) LoadFiles(false);
}

void TfrmMain::cbEditCloseUp(int index) {
    if (index < 0) return;
    // The name is read before AddEditFile reorders the list, after which the index would point at
    // another row.
    EditFile = cbEdit->itemText(index);
    AddEditFile(EditFile);
    SyncCompFile(true);
    if (QFileInfo(CompFile).isFile() || SelectCompFile(EditFile))
        LoadFiles(true);
    else
        laEntry->setText(Translate("No file for comparison specified!"));
}

void TfrmMain::cbCompCloseUp(int index) {
    if (index < 0) return;
    CompFile = cbComp->itemText(index);
    // If the chosen file no longer exists, SelectCompFile asks for another and stores that one as
    // the partner instead.
    StoreCompName();
    if (QFileInfo(CompFile).isFile() || SelectCompFile(EditFile))
        LoadFiles(false);
    else
        laEntry->setText(Translate("No file for comparison specified!"));
}

void TfrmMain::bbReloadClick() {
    // Both names come from the fields, so a path typed by hand is loaded as well as one picked
    // from a list.
    EditFile = cbEdit->currentText();
    CompFile = cbComp->currentText();
    LoadFiles(true);
}

// --- the pop-up menu of the lists --------------------------------------------------------

void TfrmMain::PopupFileList(QComboBox* list, QPoint globalPos) {
    // popup() returns at once, and the choice arrives later through a signal, so the list has to
    // be remembered until then.
    FMenuList = list;
    pmFileList->popup(globalPos);
}

void TfrmMain::pmiEditClick() {
    if (!FMenuList) return;
    EditComboList(GetMousePos(), QString(), FMenuList->toolTip(), FMenuList);
}

void TfrmMain::pmiClearClick() {
    if (!FMenuList) return;
    if (!ConfirmDialogAt(GetMousePos(), Translate("Clear whole list of files?"))) return;
    // Must come before clear(), which would drop the pointers to the TText objects without
    // deleting them.
    if (FMenuList == cbEdit) FreeListObjects(cbEdit);
    // clear() also empties the text field, so the name shown is kept and put back; only the list
    // of entries is lost.
    const QString text = FMenuList->currentText();
    FMenuList->clear();
    FMenuList->setEditText(text);
    SetComboDropDown(FMenuList, false);
}

QSize TfrmMain::pmiMeasureItem(QSize proposed) const {
    return ScaleMenuItem(proposed, FDensity.Dpi(), PixelsPerInchOnCreate);
}

void TfrmMain::pmiDrawItem(QPainter* painter, const QStyleOptionMenuItem& item) const {
    const QRect r = item.rect;
    const bool selected = item.state & QStyle::State_Selected;
    const QPalette& palette = item.palette;
    painter->save();
    painter->fillRect(r, selected ? palette.highlight() : palette.window());
    // The height of the item doubles as the indent: text and separator start h pixels from the
    // left, so the proportions hold at other densities.
    const int h = r.height();
    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        painter->setPen(palette.color(QPalette::Mid));
        painter->drawLine(r.left() + h, r.top() + h / 2, r.left() + r.width() - h, r.top() + h / 2);
    } else {
        QFont font = item.font;
        // The point size is not positive when a font is set in pixels; such a font is left alone.
        // Otherwise 9 points made at 96 dpi become 13.5 at 144 dpi, and qMax keeps the divisor
        // from being zero.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * FDensity.Dpi() / qMax(1, PixelsPerInchOnCreate));
        painter->setFont(font);
        painter->setPen(selected ? palette.color(QPalette::HighlightedText)
                                 : palette.color(QPalette::WindowText));
        // The text starts 3/22 of the height below the top, and adding 11, half the divisor,
        // rounds to the nearest pixel: a height of 22 gives (66 + 11) / 22 = 3, a height of 33
        // gives (99 + 11) / 22 = 5.
        const QRect text(r.left() + h, r.top() + (h * 3 + 11) / 22, r.width() - h,
                         h - (h * 3 + 11) / 22);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item.text);
    }
    painter->restore();
}

// --- the engine's commands ---------------------------------------------------------------

void TfrmMain::LoadFiles(bool Full) {
    // The engine is the load's while it runs. Controls wait meanwhile, but disabling a list
    // ends the editing of a name typed into it, which counts as a pick in it: that pick names
    // the file being loaded already.
    if (FLoad.Running()) return;
    // The engine learns the window's file names only here and in bbEditPoClick, so a new pick
    // reaches it when a load is asked for.
    Engine.EditFile = EditFile;
    Engine.CompFile = CompFile;
    // Asked here, on the window's thread, before the load goes to a thread of its own.
    if (Full && !Engine.AskForSaving()) {
        ShowView();
        return;
    }
    LoadInBackground(Full);
}

void TfrmMain::LoadInBackground(bool Full) {
    // The window stays drawn, movable and up to date while a large catalog loads; its controls
    // wait, since the engine's state is not to be read while it changes.
    if (FLoad.Running()) return;
    QList<QPointer<QWidget>> waiting;
    for (QWidget* control :
         std::initializer_list<QWidget*>{cbEdit, cbComp, meID, meRef, meEdit, edSearch})
        if (control->isEnabled()) waiting.append(control);
    for (TKvButton* button : findChildren<TKvButton*>())
        if (button->isEnabled()) waiting.append(button);
    const QPointer<QWidget> focus = QApplication::focusWidget();

    const QString progress = Translate("Reading po files... %u%%");
    laEntry->setText(Format(progress, 0));
    auto result = std::make_shared<TLoadResult>();
    FLoad.Start([this, Full, result](TTaskControl&) { *result = Engine.LoadFilesAsked(Full); },
                [this, waiting, focus, result, Full] { LoadDone(waiting, focus, *result, Full); },
                [this, progress](int percent) { laEntry->setText(Format(progress, percent)); },
                [this] { return Engine.LoadPercent(); });
    // Disabled once the load runs, so that what disabling sets off finds it running.
    for (QWidget* control : std::as_const(waiting))
        control->setEnabled(false);
}

void TfrmMain::LoadDone(const QList<QPointer<QWidget>>& waiting, const QPointer<QWidget>& focus,
                        const TLoadResult& result, bool Full) {
    for (QWidget* control : waiting)
        if (control) control->setEnabled(true);
    if (focus) focus->setFocus();
    ShowView();
    if (!result.Failure.IsEmpty()) {
        // A catalog that could not be read leaves the files recently used; its field still
        // names it, so that Reload tries it again.
        const QString& failed = result.Failure.File;
        RemoveFromComboHistory(failed == EditFile ? cbEdit : cbComp, failed);
        ErrorDialog(result.Failure.Message());
    } else if (const QString problem = Engine.PluralFormsProblem(); Full && !problem.isEmpty()) {
        // Named once the edited catalog is read, not again with each comparison catalog.
        ErrorDialog(FileMessage(
            EditFile, Format(Translate("its Plural-Forms line is not used, plural entries keep "
                                       "their own number of forms: %s"),
                             problem)));
    }
    // A close asked for while loading waited for the load.
    if (FCloseAfterLoad) {
        FCloseAfterLoad = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

// The spans are applied to the converted text, so they must count a line end as one character: in
// "a\r\nbc" the word "bc" starts at 2, not 3. The marks are extra selections, which colour the
// display without changing the document or its text.
void TfrmMain::ShowMemo(QPlainTextEdit* memo, const QString& text, const QList<TTextSpan>& words) {
    // The memo holds single line feeds; the engine's texts end their lines with CR LF.
    memo->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QList<QTextEdit::ExtraSelection> marks;
    for (const TTextSpan& span : words) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(memo->document());
        mark.cursor.setPosition(int(span.Start));
        mark.cursor.setPosition(int(span.Start + span.Length), QTextCursor::KeepAnchor);
        mark.format.setBackground(WordMark);
        marks.append(mark);
    }
    memo->setExtraSelections(marks);
}

void TfrmMain::ShowView() {
    const TCompareView& v = Engine.View();
    FShowing = true;
    laEntry->setText(v.laEntry);
    laEditFile->setText(v.laEditFile);
    laEditFile->adjustSize();
    ShowMemo(meID, v.meID, v.meIDWords);
    ShowMemo(meRef, v.meRef, v.meRefWords);
    ShowMemo(meEdit, v.meEdit, v.meEditWords);
    QPalette palette = meRef->palette();
    palette.setColor(QPalette::Text, QColor::fromRgb(v.meRefColor));
    meRef->setPalette(palette);
    QFont font = meRef->font();
    font.setBold(v.meRefBold);
    meRef->setFont(font);
    laRefLine->setText(v.laRefLine);
    laEdLine->setText(v.laEdLine);
    if (cbForm->count() != v.FormCount) {
        cbForm->clear();
        for (int i = 0; i < v.FormCount; ++i)
            cbForm->addItem(QString());
    }
    for (int i = 0; i < v.FormCount; ++i)
        cbForm->setItemText(i, Format(v.DifferingForms.contains(i)
                                          ? Translate("Form %d (msgstr[%d]) ≠")
                                          : Translate("Form %d (msgstr[%d])"),
                                      i + 1, i));
    cbForm->setCurrentIndex(v.Form);
    cbForm->setVisible(v.FormCount > 1);
    FShowing = false;

    // The commands on the current entry wait for one to be shown.
    const bool entry = Engine.EntryShown();
    for (TKvButton* button :
         {bbCopyAll, bbCopyId, bbCopyAndNext, bbDown, bbUp, bbMDn, bbMUp, bbLast, bbFirst})
        button->setEnabled(entry);
    bbUndo->setEnabled(entry && v.bbUndo);
    bbSaveChanges->setEnabled(entry && v.bbSaveChanges);
    bbHeader->setEnabled(Engine.CatalogsLoaded());
    bbSave->setEnabled(v.bbSave);
    meRef->setReadOnly(!Engine.FormEditable());
}

// Updates just the one button and does not call ShowView, which would set the text again and throw
// the cursor back while the user types.
void TfrmMain::meRefChange() {
    if (FShowing) return;
    Engine.meRefChange();
    bbSaveChanges->setEnabled(Engine.View().bbSaveChanges);
}

void TfrmMain::bbHeaderClick() {
    // The last project is offered as the preset. Cancelling the input leaves the header and the
    // stored project as they are.
    QString project = Engine.LastPrj;
    if (!InputSingleText(BottomRightPos(bbHeader),
                         TCompareEngine::HeaderTitle(cbEdit->currentText()),
                         QStringLiteral("Project-ID:"), project))
        return;
    Engine.CopyHeader(project);
    ShowView();
}

void TfrmMain::bbSaveClick() {
    Engine.bbSaveClick();
    ShowView();
}

void TfrmMain::bbEditPoClick() {
    Engine.EditFile = EditFile;
    Engine.CompFile = CompFile;
    if (!Engine.SaveAndOpenInEditor()) {
        ShowView();
        return;
    }
    // Loads in full, so that the window shows the file as it is after the editor was called.
    // LoadFiles is passed by, as its question about saving has no place after SaveAndOpenInEditor.
    LoadInBackground(true);
}

void TfrmMain::btnHelpClick() {
    ShowHelp(QStringLiteral("tools.html#compare"));
}

void TfrmMain::bbInfoClick() {
    InfoDialogAt(BottomLeftPos(meEdit, 0, 10),
                 AboutText(ProgVersName, ProgVersDate, ContactMail()));
}

// --- the engine's questions ----------------------------------------------------------------

bool TfrmMain::ConfirmDialog(const QString& message) {
    return ConfirmDialogAt(BottomLeftPos(cbEdit, 0, 10), message);
}

TSaveAnswer TfrmMain::AskToSave(const QString& message) {
    // Escape and the title bar's close button answer Cancel: nothing is lost by a key.
    switch (ShowMessageDialog(BottomLeftPos(cbEdit, 0, 10), message, 0, mdtConfirmYesNo, mbYes,
                              dmActiveForm)) {
    case mrYes:
        return TSaveAnswer::Save;
    case mrNo:
        return TSaveAnswer::Discard;
    default:
        return TSaveAnswer::Cancel;
    }
}

void TfrmMain::ErrorDialog(const QString& message) {
    ErrorDialogAt(BottomLeftPos(cbEdit, 0, 10), message);
}

void TfrmMain::OpenDocument(const QString& path) {
    // A hook, if set, takes the place of the desktop's own program for the file.
    if (OpenDocumentHook)
        OpenDocumentHook(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// --- keys and closing ------------------------------------------------------------------------

bool TfrmMain::FormKeyDown(int key, Qt::KeyboardModifiers modifiers, const QObject* target) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::ControlModifier && key == Qt::Key_F) {
        edSearch->setFocus(Qt::ShortcutFocusReason);
        edSearch->selectAll();
        return true;
    }
    TKvButton* button = nullptr;
    switch (key) {
    case Qt::Key_PageUp:
        button = bbMUp;
        break;
    case Qt::Key_PageDown:
        button = bbMDn;
        break;
    case Qt::Key_End:
        button = bbLast;
        break;
    case Qt::Key_Home:
        button = bbFirst;
        break;
    case Qt::Key_Left:
        button = bbCopyId;
        break;
    case Qt::Key_Up:
        button = bbUp;
        break;
    case Qt::Key_Down:
        button = bbDown;
        break;
    default:
        return false;
    }
    if (held == Qt::NoModifier && !StepsWithoutAlt(key, target)) return false;
    if (held != Qt::NoModifier && !(modifiers & Qt::AltModifier)) return false;
    if (button->isEnabled()) button->click();
    return true;
}

bool TfrmMain::StepsWithoutAlt(int key, const QObject* target) const {
    const bool down = key == Qt::Key_Down || key == Qt::Key_PageDown;
    if (!down && key != Qt::Key_Up && key != Qt::Key_PageUp) return false;
    const auto* focus = qobject_cast<const QWidget*>(target);
    // The file lists choose with these keys; the translation moves its caret with them until
    // it stands on its first or last line.
    if (focus == cbEdit || focus == cbComp || focus == cbForm ||
        (focus && (focus->parentWidget() == cbEdit || focus->parentWidget() == cbComp)))
        return false;
    if (focus == meRef) {
        QTextCursor caret = meRef->textCursor();
        return !caret.movePosition(down ? QTextCursor::Down : QTextCursor::Up);
    }
    return true;
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab moves on from the translation, as from every control; Ctrl+Tab types one.
        if (watched == meRef && key->key() == Qt::Key_Tab &&
            key->modifiers() == Qt::ControlModifier) {
            if (!meRef->isReadOnly()) meRef->insertPlainText(QStringLiteral("\t"));
            return true;
        }
        // Taken here, so that no control also acts on it (Alt+Down would open a list).
        if (FormKeyDown(key->key(), key->modifiers(), watched)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmMain::CanClose() {
    if (FLoad.Running()) {
        FCloseAfterLoad = true;
        return false;
    }
    return Engine.AskForSaving();
}

void TfrmMain::FormClose() {
    SaveSettingsOnClose(
        IniName,
        [this](IniFile& ini) {
            // Old sections go first, because a shorter list would otherwise leave remains: after
            // five files, a list of three rewrites FileName0 to FileName2, and FileName3 and
            // FileName4 would stay behind.
            for (const QString& section : ini.ReadSections())
                ini.EraseSection(section);
            ini.SetWriteByteOrderMark(true);
            StoreWindowPosition(ini, this);
            ini.WriteString("Config", "LastName", EditFile);
            ini.WriteString("Config", "Project", Engine.LastPrj);
            ini.WriteInteger("Files", "FileCount", cbEdit->count());
            // Name and partner share a number, which is how ReadSettings joins them again. An
            // entry without a TText gets an empty partner name.
            for (int i = 0; i < cbEdit->count(); ++i) {
                const auto* text = qobject_cast<TText*>(cbEdit->itemData(i).value<QObject*>());
                ini.WriteString("Files", "FileName" + QString::number(i), cbEdit->itemText(i));
                ini.WriteString("Files", "CompareName" + QString::number(i),
                                text ? text->Text() : QString());
            }
            // An empty list writes nothing, and as its section was erased above, a cleared history
            // is empty in the next run too.
            if (cbComp->count() > 0)
                SaveComboHistory(ini, "CompareFiles", cbComp, CompHistoryCount, false);
        },
        [this](const QString& message) { ErrorDialog(message); });
}

} // namespace Tessaly
