/*
 * Builds the main window of the translator and carries the user's choices to Core and Core's
 * results back to the controls. The constructor creates and connects the controls, then FormCreate
 * fills them from the settings and the command line, and FormShow starts the first catalog read
 * and unit scan. PoFile and PasFile are references into Core, so each handler sets them first and
 * then calls LoadPoFile or ScanUnit, which take no arguments. A catalog is read in the background
 * while a unit is scanned at once, and FScanWaitsForCatalog joins the two when they overlap.
 * FormClose writes back the settings that FormCreate reads.
 */
#include "translator/TranslatorWindow.h"

#include "dialogs/DialogHook.h"
#include "dialogs/ShowMessageDlg.h"
#include "dialogs/WindowKeys.h"
#include "dialogs/WindowParts.h"
#include "frame/BuiltinIcons.h"
#include "frame/Environment.h"
#include "frame/History.h"
#include "frame/Placement.h"
#include "frame/Startup.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Translate.h"
#include "translator/FormParser.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <atomic>

namespace {

// FormResize measures every position against this size, so changing it shifts all controls unless
// the coordinates there change too.
constexpr int DesignWidth = 631;
constexpr int DesignHeight = 401;
constexpr int HistoryCount = 8;
const char* const HistorySection = "PoFiles";
const char* const AppTitle = "Copy translated strings from po file to Pascal unit";

// Fuzzy translations are shown in italics and in a colour of their own, so that they stand
// apart from the confirmed ones they otherwise look like.
class TStringsViewModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        // The column is tested before the fuzzy flag, so other columns keep the model's own font
        // and colour. The flag is asked of the base class, which keeps this override from calling
        // itself.
        if ((role == Qt::FontRole || role == Qt::ForegroundRole) &&
            index.column() == TFoundStringList::colTranslation &&
            QIdentityProxyModel::data(index, TFoundStringList::FuzzyRole).toBool()) {
            if (role == Qt::ForegroundRole) return QColor(0xA0, 0x50, 0x00);
            // Only the italic attribute is set; Qt's standard delegate takes family and size from
            // the view's font.
            QFont font;
            font.setItalic(true);
            return font;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

QString TMainForm::ContactMail() {
    return QStringLiteral("orvane@qltsuite.example");
}

// Core is built before anything else here uses it, since PoFile and PasFile refer to its members
// and the list shows its strings.
TMainForm::TMainForm(const QStringList& files, QWidget* parent)
    : TProgramWindow(parent), Core(AnsiCodePage()) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Orvane"));
    // A hidden widget gets its resize event only when it is shown, so FormResize does not run
    // here, where the controls it moves do not exist yet. For the same reason FormCreate calls
    // FormResize itself.
    resize(DesignWidth, DesignHeight);

    Label1 = MakeLabel("Label1", "Read translations from ", this, 10, 10);
    edPoFile = new TPathComboBox(this);
    edPoFile->setObjectName(QStringLiteral("edPoFile"));
    edPoFile->setMaxVisibleItems(HistoryCount);
    // Qt adds no entries of its own; the list is filled through LoadComboHistory and
    // AddToComboHistory.
    edPoFile->setInsertPolicy(QComboBox::NoInsert);
    bbPoFile = new TKvSpeedButton(this);
    bbPoFile->setObjectName(QStringLiteral("bbPoFile"));
    bbPoFile->setToolTip(QStringLiteral("Open po file"));
    Label2 = MakeLabel("Label2", "Language", this, 510, 10);
    edLang = new QLineEdit(this);
    edLang->setObjectName(QStringLiteral("edLang"));
    Label3 = MakeLabel("Label3", "Unit to be translated:", this, 10, 55);
    edPasFile = new TPathEdit(this);
    edPasFile->setObjectName(QStringLiteral("edPasFile"));
    bbUnit = new TKvSpeedButton(this);
    bbUnit->setObjectName(QStringLiteral("bbUnit"));
    bbUnit->setToolTip(QStringLiteral("Select unit"));
    Label4 = MakeLabel("Label4", "Strings found in unit (D = dfm, P = source)", this, 10, 100);

    lvStrings = new QTreeView(this);
    lvStrings->setObjectName(QStringLiteral("lvStrings"));
    lvStrings->setRootIsDecorated(false);
    lvStrings->setItemsExpandable(false);
    lvStrings->setUniformRowHeights(true);
    lvStrings->setAllColumnsShowFocus(true);
    lvStrings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* view = new TStringsViewModel(this);
    // The proxy reads Core.strings directly, so the window holds no second copy of the rows that
    // could fall out of step with Core.
    view->setSourceModel(&Core.strings);
    lvStrings->setModel(view);
    lvStrings->header()->setStretchLastSection(true);
    lvStrings->header()->setMinimumSectionSize(16);
    lvStrings->setColumnWidth(TFoundStringList::colTemplate, 240);
    lvStrings->setColumnWidth(TFoundStringList::colKind, 40);
    lvStrings->setColumnWidth(TFoundStringList::colTranslation, 240);

    bbReplace = new TKvButton(QStringLiteral("Replace strings"), this);
    bbReplace->setObjectName(QStringLiteral("bbReplace"));
    bbReplace->setToolTip(QStringLiteral("Replace selected strings and save in subdirectory"));
    bbReplace->SetWordWrap(true);
    bbReplace->SetLayout(blGlyphTop);
    bbTemplate = new TKvButton(QStringLiteral("Create template..."), this);
    bbTemplate->setObjectName(QStringLiteral("bbTemplate"));
    bbTemplate->setToolTip(
        QStringLiteral("Write the PO template of the unit and its form file for a new catalog"));
    bbTemplate->SetWordWrap(true);
    btnHelp = new TKvButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    bbInfo = new TKvButton(this);
    bbInfo->setObjectName(QStringLiteral("bbInfo"));
    bbInfo->setToolTip(QStringLiteral("About the program"));
    bbExit = new TKvButton(this);
    bbExit->setObjectName(QStringLiteral("bbExit"));
    bbExit->setToolTip(QStringLiteral("Quit program"));
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);

    // The image indexes below follow this order: 0 is doc-open, 1 help-blue, 2 info-blue, 3
    // switchoff and 4 replace. An icon inserted before the end would shift those after it.
    AddBuiltinIcons(imlGlyphs, {QStringLiteral("doc-open"), QStringLiteral("help-blue"),
                                QStringLiteral("info-blue"), QStringLiteral("switchoff"),
                                QStringLiteral("replace")});
    bbPoFile->SetImages(&imlGlyphs);
    bbPoFile->SetImageIndex(0);
    bbUnit->SetImages(&imlGlyphs);
    bbUnit->SetImageIndex(0);
    btnHelp->SetImages(&imlGlyphs);
    btnHelp->SetImageIndex(1);
    bbInfo->SetImages(&imlGlyphs);
    bbInfo->SetImageIndex(2);
    bbExit->SetImages(&imlGlyphs);
    bbExit->SetImageIndex(3);
    bbReplace->SetImages(&imlGlyphs);
    bbReplace->SetImageIndex(4);

    connect(bbPoFile, &TKvSpeedButton::clicked, this, &TMainForm::bbPoFileClick);
    // This signal comes only from a choice by the user, so entries added or removed by code do not
    // start another read.
    connect(edPoFile, &QComboBox::activated, this, &TMainForm::edPoFileCloseUp);
    connect(bbUnit, &TKvSpeedButton::clicked, this, &TMainForm::bbUnitClick);
    // This signal also comes when code sets the text, which is how a language taken from a catalog
    // reaches edLangChange.
    connect(edLang, &QLineEdit::textChanged, this, &TMainForm::edLangChange);
    connect(bbReplace, &QPushButton::clicked, this, &TMainForm::bbReplaceClick);
    connect(bbTemplate, &QPushButton::clicked, this, &TMainForm::bbTemplateClick);
    connect(btnHelp, &QPushButton::clicked, this, &TMainForm::btnHelpClick);
    connect(bbInfo, &QPushButton::clicked, this, &TMainForm::bbInfoClick);
    connect(bbExit, &QPushButton::clicked, this, &QWidget::close);

    // FormCreate fills and places the controls, so all of them have to exist by now.
    FormCreate(files);
    auto* keys = new TWindowKeys(this);
    keys->Bind(TWindowCommand::Open, bbPoFile);
    keys->Bind(TWindowCommand::Help, btnHelp);
    keys->Bind(TWindowCommand::Quit, bbExit);
}

TMainForm::~TMainForm() = default;

// Sets the file names and the history but reads neither catalog nor unit; that is left to
// FormShow. The settings are read first, so that names from the command line replace them.
void TMainForm::FormCreate(const QStringList& files) {
    StartWindow(AppTitle, QStringLiteral(" - Vers. 3.1"), {Label1, Label2, Label3, Label4});
    const IniFile ini(IniName);
    RestoreWindowPosition(this, ini);
    PoFile = ini.ReadString(QStringLiteral("Config"), QStringLiteral("PoFile"));
    PasFile = ini.ReadString(QStringLiteral("Config"), QStringLiteral("LastUnit"));
    // With "de.PO Main.pas" the first becomes PoFile, as case is ignored, and the second PasFile.
    // Anything without the po extension counts as a unit, and of several files of one kind the
    // last one wins.
    for (const QString& arg : files) {
        if (ExtractExt(arg).compare(QStringLiteral("po"), Qt::CaseInsensitive) == 0) {
            // The full path is kept because FormClose saves it, and a relative one would mean
            // another file when the next run starts in another folder.
            PoFile = QFileInfo(arg).absoluteFilePath();
            FPoFileGiven = true;
        } else {
            PasFile = QFileInfo(arg).absoluteFilePath();
            FPasFileGiven = true;
        }
    }
    LoadComboHistory(ini, QString::fromUtf8(HistorySection), edPoFile, HistoryCount, false);
    AddToComboHistory(edPoFile, PoFile);
    edPasFile->setText(PasFile);
    Core.SetDetectUtf8(TUnitTranslator::ReadDetectUtf8(ConfigFileName()));
    FormResize();

    // bbUnitClick relies on this object, so it has to exist before the user can press the button.
    ShellFileDialog = std::make_unique<TShellFileDialog>(this);
}

// The catalog's read is started before the unit is scanned, so that ScanUnit can see it running
// and ask for a second matching when it ends.
void TMainForm::FormShow() {
    // Files remembered from the last run that are gone are dropped without a message; files
    // the user named on the command line are not.
    const auto missing = [this](const QString& file, bool given) {
        if (!given) return;
        // A specific reason is preferred; the plain "not found" text is used when the check gives
        // none.
        const QString reason = UnreadableFileError(file);
        ShowError(reason.isEmpty() ? Format(Translate("File not found: %s"), file) : reason);
    };
    if (!PoFile.isEmpty() && QFileInfo(PoFile).isFile()) {
        LoadPoFile();
    } else {
        missing(PoFile, FPoFileGiven);
        RemoveFromComboHistory(edPoFile, PoFile);
    }
    if (!PasFile.isEmpty() && QFileInfo(PasFile).isFile()) {
        ScanUnit();
    } else {
        // Reported before PasFile is cleared, because the lambda holds only a reference to it and
        // the message names the file.
        missing(PasFile, FPasFileGiven);
        PasFile.clear();
        edPasFile->clear();
    }
}

void TMainForm::ShowError(const QString& message) {
    ErrorDialogAt(TopLeftPos(lvStrings), message);
}

// Hands FLoad four functions: the reading itself, the finish, the display of the progress and the
// calculation of its percentage. The reading touches only its copy of the path and the shared
// TRead, and Core changes only in the finish. The shared pointer keeps TRead alive after this
// method has returned.
void TMainForm::LoadPoFile() {
    // Off the interface thread, so that the window answers while a large catalog is read.
    struct TRead {
        TUnitTranslator::TReadCatalog Catalog;
        QString Error;
        // Atomic because the percentage is calculated while the reading still advances it. Catalog
        // and Error need no such care, as they are used only once the reading has ended.
        std::atomic<qint64> Progress{0};
    };
    auto read = std::make_shared<TRead>();
    const qint64 size = QFileInfo(PoFile).size();
    const QString progressText = Translate("Reading the catalog... %u%%");
    StatusBar->showMessage(Format(progressText, 0));
    FLoad.Start(
        [path = PoFile, read](TTaskControl&) {
            // The error is carried over as text, since a dialog may only be opened on the
            // interface thread; the finish shows it.
            try {
                read->Catalog = TUnitTranslator::ReadCatalog(path, &read->Progress);
            } catch (const Exception& error) {
                read->Error = error.Message();
            }
        },
        [this, read, path = PoFile] {
            StatusBar->clearMessage();
            // UseCatalog is called only after a read without error, so a failed one leaves the
            // catalog in use untouched. An empty message means success.
            const QString message =
                read->Error.isEmpty() ? Core.UseCatalog(std::move(read->Catalog)) : read->Error;
            // A catalog that could not be read leaves the files recently used, and the list
            // names the one still in use.
            if (Core.CatalogFile != path) {
                RemoveFromComboHistory(edPoFile, path);
                // If a.po is in use and b.po fails, PoFile becomes a.po again. With no catalog in
                // use it becomes empty and nothing is added to the list.
                PoFile = Core.CatalogFile;
                if (!PoFile.isEmpty()) AddToComboHistory(edPoFile, PoFile);
            }
            // Done before the return for an error, so that a failed read clears the flag too and
            // the rows are matched with whatever catalog is in use.
            if (FScanWaitsForCatalog) {
                FScanWaitsForCatalog = false;
                Core.FindTranslations();
            }
            if (!message.isEmpty()) {
                ShowError(message);
                return;
            }
            // A changed text calls edLangChange, which also updates the tooltip of bbReplace.
            edLang->setText(Core.Lang);
        },
        [this, progressText](int percent) {
            StatusBar->showMessage(Format(progressText, percent));
        },
        [read, size] {
            // Progress has to reach twice the file size for 100: with a size of 2000, a count of
            // 2000 gives 50 and 4000 gives 100. An empty or missing file gives 0 instead of a
            // division by zero.
            return size <= 0 ? 0 : int(std::clamp<qint64>(read->Progress * 50 / size, 0, 100));
        });
}

// Scans the unit PasFile names, on the interface thread, and matches its strings. Callers set
// PasFile first.
void TMainForm::ScanUnit() {
    // The progress of a catalog still being read stays in view.
    if (!FLoad.Running()) StatusBar->clearMessage();
    if (!QFileInfo(PasFile).isFile()) {
        ShowError(Format(Translate("File not found: %s"), PasFile));
        return;
    }
    try {
        Core.ScanUnit(PasFile);
    } catch (const Exception& error) {
        // The rows found before the error stay; nothing is matched.
        ShowError(error.Message());
        return;
    }
    Core.FindTranslations();
    // The matching above used the catalog held so far; the flag makes the finish of LoadPoFile
    // repeat it with the new one.
    if (FLoad.Running()) FScanWaitsForCatalog = true;
    // The letter of form strings names the unit's kind of form.
    Label4->setText(Translate(IsLazarusForm(Core.DfmFile)
                                  ? "Strings found in unit (D = lfm, P = source)"
                                  : "Strings found in unit (D = dfm, P = source)"));
    // No layout manages this label, so it has to be resized by hand or a longer text would be cut
    // off.
    Label4->adjustSize();
}

void TMainForm::bbPoFileClick() {
    // A separate variable, so that a cancelled dialog leaves PoFile as it was.
    QString picked;
    if (!PickPoFile(this, PoFile.isEmpty() ? UserPath : QFileInfo(PoFile).absolutePath(),
                    Translate("Select po file"), picked))
        return;
    PoFile = picked;
    AddToComboHistory(edPoFile, PoFile);
    LoadPoFile();
}

void TMainForm::edPoFileCloseUp(int index) {
    if (index < 0) return;
    // The text is taken first, as the index stands for this entry only while the list is
    // unchanged.
    PoFile = edPoFile->itemText(index);
    AddToComboHistory(edPoFile, PoFile);
    LoadPoFile();
}

void TMainForm::bbUnitClick() {
    QString fileName = PasFile;
    const QString start = PasFile.isEmpty() ? UserPath : QFileInfo(PasFile).absolutePath();
    if (!ShellFileDialog->Execute(Translate("Select unit"), Translate("pas files|*.pas"), start,
                                  UserPath, QFileDialog::ReadOnly, fileName))
        return;
    PasFile = fileName;
    edPasFile->setText(PasFile);
    ScanUnit();
}

// The text is stored as typed and judged later by OutputFolder, which accepts "de_AT" but throws
// for an empty text or "de/AT". This way a half-typed code raises no error.
void TMainForm::edLangChange(const QString& text) {
    Core.Lang = text;
    bbReplace->setToolTip(Translate("Replace selected strings and save unit in subdirectory \"") +
                          text + u'"');
}

void TMainForm::bbReplaceClick() {
    StatusBar->clearMessage();
    // Checked again at the click, since the file may have gone since it was scanned.
    if (PasFile.isEmpty() || !QFileInfo(PasFile).isFile()) {
        ShowError(Format(Translate("File not found: %s"), PasFile));
        return;
    }
    try {
        const TReplaceResult result = Core.ReplaceStrings();
        // The status joins the errors, the closing count and the folder. For a unit in /proj and
        // the language "de" that folder is /proj/de.
        StatusBar->showMessage(
            ReplaceStatusText(result) + QStringLiteral("; ") +
            Format(Translate("copies in %s"),
                   QDir::toNativeSeparators(OutputFolder(Core.PasFile, Core.Lang))));
    } catch (const Exception& error) {
        ShowError(error.Message());
    }
}

void TMainForm::bbTemplateClick() {
    StatusBar->clearMessage();
    if (PasFile.isEmpty() || !QFileInfo(PasFile).isFile()) {
        ShowError(Format(Translate("File not found: %s"), PasFile));
        return;
    }
    const QFileInfo unit(PasFile);
    QFileDialog dialog(this);
    dialog.setWindowTitle(Translate("Create template"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(unit.absolutePath());
    // Only the last extension is replaced: Main.Form.pas suggests Main.Form.pot.
    dialog.selectFile(unit.completeBaseName() + QStringLiteral(".pot"));
    dialog.setDefaultSuffix(QStringLiteral("pot"));
    dialog.setNameFilters({Translate("PO templates") + QStringLiteral(" (*.pot)"),
                           Translate("all") + QStringLiteral(" (*)")});
    // The test for an empty selection protects the call of first() below, which needs at least one
    // element.
    if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString fileName = dialog.selectedFiles().first();
    try {
        const TTemplateResult result = Core.CreateTemplate(PasFile, fileName);
        StatusBar->showMessage(
            Format(TranslatePlural("Template \"%s\" written with %u text",
                                   "Template \"%s\" written with %u texts", result.Entries),
                   fileName, result.Entries));
    } catch (const Exception& error) {
        ShowError(error.Message());
    }
}

void TMainForm::btnHelpClick() {
    ShowHelp(QStringLiteral("tools.html#orvane"));
}

void TMainForm::bbInfoClick() {
    InfoDialogAt(TopLeftPos(lvStrings), AboutText(ProgVersName, ProgVersDate, ContactMail()));
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

// Places the controls by hand from their design coordinates. Adding dw to a position ties it to
// the right edge and adding it to a width stretches the control; dh does the same for the height.
// At a width of 731, dw is 100, so edPoFile becomes 596 wide and bbPoFile moves to 695. Both
// differences are negative in a smaller window.
void TMainForm::FormResize() {
    const int dw = width() - DesignWidth;
    const int dh = height() - DesignHeight;
    const int comboHeight = qMax(21, edPoFile->sizeHint().height());
    const int editHeight = qMax(21, edLang->sizeHint().height());
    edPoFile->setGeometry(10, 25, 496 + dw, comboHeight);
    bbPoFile->setGeometry(595 + dw, 17, 31, 31);
    // The language label and field keep their distance to the right edge; a longer caption
    // grows to the left.
    Label2->move(qMin(510 + dw, 591 + dw - Label2->width()), 10);
    edLang->setGeometry(515 + dw, 25, 76, editHeight);
    edPasFile->setGeometry(10, 70, 581 + dw, editHeight);
    bbUnit->setGeometry(595 + dw, 62, 31, 31);
    lvStrings->setGeometry(10, 115, 536 + dw, 258 + dh);
    // The template and its translation share the width the window gains; at the design size
    // the template keeps its own.
    lvStrings->setColumnWidth(TFoundStringList::colTemplate, 240 + qMax(0, dw) / 2);
    bbReplace->setGeometry(550 + dw, 115, 76, 91);
    bbTemplate->setGeometry(550 + dw, 210, 76, qMax(50, bbTemplate->sizeHint().height()));
    btnHelp->setGeometry(550 + dw, 300 + dh, 36, 36);
    bbInfo->setGeometry(590 + dw, 300 + dh, 36, 36);
    bbExit->setGeometry(550 + dw, 340 + dh, 76, 36);
    const int statusHeight = qMax(19, StatusBar->sizeHint().height());
    StatusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
}

// The section, the keys and the history arguments have to match those in FormCreate, or the next
// run would not find its files. Files named on the command line are remembered this way as well.
void TMainForm::FormClose() {
    SaveSettingsOnClose(
        IniName,
        [this](IniFile& ini) {
            StoreWindowPosition(ini, this);
            ini.WriteString(QStringLiteral("Config"), QStringLiteral("PoFile"), PoFile);
            ini.WriteString(QStringLiteral("Config"), QStringLiteral("LastUnit"), PasFile);
            SaveComboHistory(ini, QString::fromUtf8(HistorySection), edPoFile, HistoryCount, false);
        },
        [this](const QString& message) { ShowError(message); });
}
