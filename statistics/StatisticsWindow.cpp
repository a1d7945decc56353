/*
 * Shows the statistics of one catalog, or a table of all catalogs in a folder. A path comes from
 * the command line, the saved settings, a dialog, the history, a drop or a row of the folder
 * table; it is stored in PoFile and loaded by LoadPoFile or LoadFolder. Both pass their work to
 * StartCount, which runs it in the background, shows the progress in a label and then calls back
 * to fill the controls. The findings are kept in the window, so that the problem table can be
 * opened later without a new count. The layout is done by hand in FormResize, from the distances
 * of the design size.
 */
#include "statistics/StatisticsWindow.h"

#include "dialogs/DialogHook.h"
#include "dialogs/ShowMessageDlg.h"
#include "dialogs/WindowKeys.h"
#include "dialogs/WindowParts.h"
#include "frame/BuiltinIcons.h"
#include "frame/Environment.h"
#include "frame/History.h"
#include "frame/Placement.h"
#include "frame/Startup.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/PluralRule.h"
#include "platform/Translate.h"
#include "statistics/CatalogTable.h"
#include "statistics/CatalogTree.h"
#include "statistics/CheckReport.h"
#include "statistics/ProblemTable.h"
#include "statistics/Statistics.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <memory>

namespace Kelvry {

namespace {

// The client area the controls were laid out for; anchored controls keep their distances
// to the right and bottom edges of it.
constexpr int DesignWidth = 441;
// FormResize measures every offset from this size, so a changed design size needs the positions
// there and in the constructor changed with it.
constexpr int DesignHeight = 471;
// One limit for the visible rows of the list and for the paths loaded and saved.
constexpr int HistoryCount = 8;
const char* const HistorySection = "Translations";

const char* const AppTitle = "Statistics of po file";

} // namespace

QString TfrmMain::ContactMail() {
    return QStringLiteral("kelvry@qltsuite.example");
}

// Builds the controls with their English texts and connects them, and then lets FormCreate read
// the settings. A hidden window gets its resize event only before it is shown, so FormResize first
// runs when all the controls it moves exist.
TfrmMain::TfrmMain(const QStringList& files, QWidget* parent) : TProgramWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Statistics"));
    resize(DesignWidth, DesignHeight);
    // Smaller, the counts would be cut and the header table gone.
    setMinimumSize(DesignWidth, DesignHeight - 120);

    Label2 = MakeLabel("Label2", "po file to be examined:", this, 5, 10);
    edTranslation = new TPathComboBox(this);
    edTranslation->setObjectName(QStringLiteral("edTranslation"));
    edTranslation->setGeometry(5, 25, 361, 21);
    edTranslation->setMaxVisibleItems(HistoryCount);
    // The box adds nothing by itself; paths enter its list through AddToComboHistory.
    edTranslation->setInsertPolicy(QComboBox::NoInsert);

    bbOpenPoFile = new TKvSpeedButton(this);
    bbOpenPoFile->setObjectName(QStringLiteral("bbOpenPoFile"));
    bbOpenPoFile->setGeometry(405, 18, 31, 31);
    bbOpenPoFile->setToolTip(QStringLiteral("Open po file"));
    bbOpenPoFile->SetLayout(blGlyphLeft);
    bbOpenFolder = new TKvSpeedButton(this);
    bbOpenFolder->setObjectName(QStringLiteral("bbOpenFolder"));
    bbOpenFolder->setGeometry(370, 18, 31, 31);
    bbOpenFolder->setToolTip(QStringLiteral("Open folder"));
    bbOpenFolder->SetLayout(blGlyphLeft);

    Label6 = MakeLabel("Label6", "Header:", this, 5, 55);
    lvHeader = new QTreeWidget(this);
    lvHeader->setObjectName(QStringLiteral("lvHeader"));
    lvHeader->setGeometry(5, 70, 431, 181);
    lvHeader->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Value")});
    lvHeader->setRootIsDecorated(false);
    lvHeader->setFocusPolicy(Qt::NoFocus);
    // FormResize sets the width of the value column itself.
    lvHeader->header()->setStretchLastSection(false);
    lvHeader->setColumnWidth(0, 180);
    lvHeader->setColumnWidth(1, 150);
    // The list's client area settles only after its own resize, later than the window's.
    lvHeader->viewport()->installEventFilter(this);

    gbStat = new QGroupBox(QStringLiteral("Statistics"), this);
    gbStat->setObjectName(QStringLiteral("gbStat"));
    // The words' row below the characters' makes the box taller than designed, and the
    // header list shorter by as much.
    gbStat->setGeometry(5, 255, 431, 176);
    // The arrays are read in step, one index for each row. Index 3 is Label5 with "Needs
    // revision:" and laNumFuzzy at height 60, which puts it above index 2 at height 80. An entry
    // added to one array needs its partner in all the others, and the loop's bound raised.
    const char* titles[] = {"Label1", "Label3", "Label4", "Label5", "Label7", "Label8"};
    const char* captions[] = {"Number of entries:", "Translated:",           "Not translated:",
                              "Needs revision:",    "Number of characters:", "Number of words:"};
    const char* values[] = {"laEntries",  "laNumTrans", "laNumNoTrans",
                            "laNumFuzzy", "laNumChars", "laNumWords"};
    QLabel** titleLabels[] = {&Label1, &Label3, &Label4, &Label5, &Label7, &Label8};
    QLabel** valueLabels[] = {&laEntries,  &laNumTrans, &laNumNoTrans,
                              &laNumFuzzy, &laNumChars, &laNumWords};
    // The three parts in the order of the folder table and its bars: translated, needing
    // revision, not translated.
    const int rows[] = {20, 40, 80, 60, 100, 135};
    for (int i = 0; i < 6; ++i) {
        *titleLabels[i] = MakeLabel(titles[i], captions[i], gbStat, 15, rows[i]);
        *valueLabels[i] = MakeLabel(values[i], "xxx", gbStat, 160, rows[i]);
        (*valueLabels[i])->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Wide enough for the longest count with its percentage, not only for the design text.
        (*valueLabels[i])->resize(260, (*valueLabels[i])->sizeHint().height());
    }
    // These two values have two lines each, joined by the line break that ShowStatistics passes,
    // while the size hint is still that of one line.
    laNumChars->resize(260, 2 * laNumChars->sizeHint().height());
    laNumWords->resize(260, 2 * laNumWords->sizeHint().height());

    // The folder view, in the place of the header list and the counts.
    laCatalogs = MakeLabel("laCatalogs", "", this, 5, 55);
    laCatalogs->resize(431, laCatalogs->sizeHint().height());
    cbByLanguage = new QCheckBox(QStringLiteral("By language"), this);
    cbByLanguage->setObjectName(QStringLiteral("cbByLanguage"));
    cbByLanguage->adjustSize();
    // 436 is the right edge of the table below, 5 + 431.
    cbByLanguage->move(436 - cbByLanguage->width(), 50);
    // Switching the view sums the rows already counted and reads no file again.
    connect(cbByLanguage, &QCheckBox::toggled, this, &TfrmMain::ShowFolderTable);
    lvCatalogs = new TCatalogTable(this);
    lvCatalogs->setObjectName(QStringLiteral("lvCatalogs"));
    // The table is placed, shown and hidden by its panel, here and in the methods below.
    lvCatalogs->Panel()->setGeometry(5, 70, 431, 361);
    connect(lvCatalogs, &TCatalogTable::CatalogActivated, this, &TfrmMain::lvCatalogsActivated);
    // Hidden only: showing the others now would fix their sizes before they are translated.
    laCatalogs->hide();
    cbByLanguage->hide();
    lvCatalogs->Panel()->hide();

    // Beside the counts, under them: what the checks found, a link to the table of it.
    laProblems = MakeLabel("laProblems", "", this, 5, 443);
    laProblems->resize(290, laProblems->sizeHint().height());
    // Needed for the link. It also means that any text put into this label has to be escaped
    // first, as ShowProblems does.
    laProblems->setTextFormat(Qt::RichText);
    connect(laProblems, &QLabel::linkActivated, this, &TfrmMain::laProblemsClick);

    // The last number is the index of the icon in the list filled below.
    const struct {
        TKvButton** button;
        const char* name;
        int x;
        const char* hint;
        int image;
    } buttons[] = {{&btnReload, "btnReload", 300, "Reload file", 3},
                   {&btnHelp, "btnHelp", 335, "", 1},
                   {&bbInfo, "bbInfo", 370, "About the program", 2},
                   {&bbExit, "bbExit", 405, "Quit program", 4}};
    for (const auto& b : buttons) {
        *b.button = new TKvButton(this);
        (*b.button)->setObjectName(QString::fromUtf8(b.name));
        (*b.button)->setGeometry(b.x, 435, 31, 31);
        (*b.button)->setToolTip(QString::fromUtf8(b.hint));
        (*b.button)->SetImages(&imlGlyphs);
        (*b.button)->SetImageIndex(b.image);
    }
    bbOpenPoFile->SetImages(&imlGlyphs);
    bbOpenPoFile->SetImageIndex(0);
    bbOpenFolder->SetImages(&imlGlyphs);
    bbOpenFolder->SetImageIndex(5);
    // The order gives the indexes used above, from 0 for doc-open to 5 for documents. A new icon
    // belongs at the end, or the buttons change their pictures.
    AddBuiltinIcons(imlGlyphs, {QStringLiteral("doc-open"), QStringLiteral("help-blue"),
                                QStringLiteral("info-blue"), QStringLiteral("replace-blue"),
                                QStringLiteral("switchoff"), QStringLiteral("documents")});

    // This signal comes only from a choice by the user, so filling the list from code starts no
    // count.
    connect(edTranslation, &QComboBox::activated, this, &TfrmMain::edTranslationCloseUp);
    connect(bbOpenPoFile, &TKvSpeedButton::clicked, this, &TfrmMain::bbOpenPoFileClick);
    connect(bbOpenFolder, &TKvSpeedButton::clicked, this, &TfrmMain::bbOpenFolderClick);
    connect(btnReload, &QPushButton::clicked, this, &TfrmMain::btnReloadClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmMain::btnHelpClick);
    connect(bbInfo, &QPushButton::clicked, this, &TfrmMain::bbInfoClick);
    connect(bbExit, &QPushButton::clicked, this, &TfrmMain::bbExitClick);

    // This comes after the controls are made, because it fills the history, clears the count
    // labels and repaints the buttons.
    FormCreate(files);
    auto* keys = new TWindowKeys(this);
    keys->Bind(TWindowCommand::Open, bbOpenPoFile);
    keys->Bind(TWindowCommand::Reload, btnReload);
    keys->Bind(TWindowCommand::Help, btnHelp);
    keys->Bind(TWindowCommand::Quit, bbExit);
}

// A count still running writes into its own result only and is not shown; a folder's count
// stops at its next file.
TfrmMain::~TfrmMain() = default;

// Chooses the first path and restores the saved size, position and history. Nothing is counted
// yet; FormShow starts that.
void TfrmMain::FormCreate(const QStringList& files) {
    StartWindow(AppTitle, QStringLiteral(" - Vers. 3.3"));
    setAcceptDrops(true);

    // Only the first argument is used. It is made absolute so that the saved path does not depend
    // on the current directory of a later run.
    PoFile = files.isEmpty() ? QString() : QFileInfo(files[0]).absoluteFilePath();

    const IniFile ini(IniName);
    // The last path is only a fallback; a file given at the start wins.
    if (PoFile.isEmpty())
        PoFile = ini.ReadString(QStringLiteral("Config"), QStringLiteral("LastPo"));
    // The size the window had when it was closed, or the design size if none is stored. The
    // minimum size set in the constructor still applies.
    resize(ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Width"), DesignWidth),
           ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Height"), DesignHeight));
    RestoreWindowPosition(this, ini);
    LoadComboHistory(ini, QString::fromUtf8(HistorySection), edTranslation, HistoryCount, false);
    // The history is loaded first, so that the current path is added to the stored ones.
    AddToComboHistory(edTranslation, PoFile);
    ShowIcons();
    connect(&imlGlyphs, &SvgImageList::Changed, this, &TfrmMain::ShowIcons);
    // Removes the "xxx" the value labels were made with.
    ClearCounts();
}

void TfrmMain::ShowIcons() {
    // The buttons share one image list and are repainted when it reports a change.
    for (QWidget* button :
         {static_cast<QWidget*>(bbOpenPoFile), static_cast<QWidget*>(bbOpenFolder),
          static_cast<QWidget*>(btnReload), static_cast<QWidget*>(btnHelp),
          static_cast<QWidget*>(bbInfo), static_cast<QWidget*>(bbExit)})
        button->update();
}

// Loads the path FormCreate chose. If it is empty or no longer on the disk, it leaves the history
// and the user is asked for a file; a cancelled dialog closes the window, as there is nothing to
// show.
void TfrmMain::FormShow() {
    const QFileInfo info(PoFile);
    const bool there = !PoFile.isEmpty() && (info.isFile() || info.isDir());
    if (!there) RemoveFromComboHistory(edTranslation, PoFile);
    if (there || SelectPoFile())
        LoadPath();
    else
        // Closing while the show is still under way would leave Qt half-way; close after it.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// Returns false when the user cancels, and then PoFile and the history are as before. The caller
// does the loading.
bool TfrmMain::SelectPoFile() {
    QString picked;
    if (!PickPoFile(this, PoFile.isEmpty() ? UserPath : QFileInfo(PoFile).absolutePath(),
                    Translate("Select po file"), picked))
        return false;
    PoFile = picked;
    AddToComboHistory(edTranslation, PoFile);
    return true;
}

bool TfrmMain::SelectFolder() {
    QFileDialog dialog(this);
    // The dialog opens in the directory that holds the current path. For /a/b/de.po that is /a/b;
    // for the folder /a/b it is /a, where the folder can be seen among its neighbours.
    dialog.setDirectory(PoFile.isEmpty() ? UserPath : QFileInfo(PoFile).absolutePath());
    dialog.setWindowTitle(Translate("Select folder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::ReadOnly, true);
    // The list is tested before its first element is read below.
    if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    PoFile = QDir(dialog.selectedFiles().first()).absolutePath();
    AddToComboHistory(edTranslation, PoFile);
    return true;
}

void TfrmMain::ShowError(const QString& message) {
    ErrorDialogAt(TopLeftPos(gbStat), message);
}

void TfrmMain::ClearCounts() {
    for (QLabel* label : {laEntries, laNumTrans, laNumNoTrans, laNumFuzzy, laNumChars, laNumWords})
        label->clear();
    laProblems->clear();
}

// Takes over the findings of the counted rows, shows their totals in the label and refreshes the
// problem window if it exists. A single catalog comes as one row with an empty folder.
void TfrmMain::ShowProblems(const std::vector<TCatalogRow>& rows, const QString& folder) {
    FProblems.clear();
    FProblemFiles.clear();
    for (const TCatalogRow& row : rows) {
        // A row without counts could not be read, so it has no findings to show.
        if (!row.Result.Stats) continue;
        FProblems.push_back(row.Result.Problems);
        FProblemFiles.push_back(row.File);
    }
    FProblemFolder = folder;
    // The entries point into FProblems, so they are made only after it is filled; a vector that
    // still grows may move its elements and leave the pointers dangling. FProblemFiles has the
    // same length, and index i means the same catalog in both.
    std::vector<TFileFindings> files;
    for (size_t i = 0; i < FProblems.size(); ++i)
        files.push_back({FProblemFiles[i], &FProblems[i]});
    const TCheckCounts counts = CountFindings(files);
    const QString text = Translate("Problems: ") + CheckCountsText(counts);
    // With no errors or warnings the text is plain and cannot be clicked. Both branches escape it,
    // because the label reads it as rich text.
    laProblems->setText(counts.Errors + counts.Warnings == 0
                            ? text.toHtmlEscaped()
                            : QStringLiteral("<a href=\"problems\">") + text.toHtmlEscaped() +
                                  QStringLiteral("</a>"));
    // Translated texts may be longer than the 290 pixels of the design.
    laProblems->resize(std::max(290, laProblems->sizeHint().width()), laProblems->height());
    if (frmProblems) frmProblems->Table()->ShowProblems(files, FProblemFolder);
}

// The window is made at the first click and kept for later ones. The table is filled again each
// time, so a new window also gets the findings of the last count.
void TfrmMain::laProblemsClick() {
    if (!frmProblems) frmProblems = new TProblemWindow(this);
    std::vector<TFileFindings> files;
    for (size_t i = 0; i < FProblems.size(); ++i)
        files.push_back({FProblemFiles[i], &FProblems[i]});
    frmProblems->Table()->ShowProblems(files, FProblemFolder);
    frmProblems->show();
    frmProblems->raise();
}

bool TfrmMain::ShowingFolder() const {
    // Asks whether the panel was hidden on purpose. isVisible() would also be false while the
    // whole window is not shown yet.
    return !lvCatalogs->Panel()->isHidden();
}

// Swaps the two sets of controls, which share the same area, so one set must be hidden when the
// other is shown.
void TfrmMain::ShowFolderView(bool folder) {
    for (QWidget* widget : {static_cast<QWidget*>(Label6), static_cast<QWidget*>(lvHeader),
                            static_cast<QWidget*>(gbStat)})
        widget->setVisible(!folder);
    Label2->setText(folder ? Translate("Folder of po files to be examined:")
                           : Translate("po file to be examined:"));
    // The two captions differ in length, and a label does not follow its text without a layout.
    Label2->adjustSize();
    laCatalogs->setVisible(folder);
    cbByLanguage->setVisible(folder);
    lvCatalogs->Panel()->setVisible(folder);
}

// Draws the table from FFolderRows, by catalog or by language, with the same totals. It is called
// after a count and at each click on the check box, so it must not change the rows.
void TfrmMain::ShowFolderTable() {
    const TCatalogTotals totals = SumCatalogs(FFolderRows);
    if (cbByLanguage->isChecked())
        lvCatalogs->ShowLanguages(SumByLanguage(FFolderRows), totals);
    else
        lvCatalogs->ShowCatalogs(FFolderRows, totals, FFolder);
    FitCatalogTable();
}

// work runs on another thread and must not touch the window. It leaves its result in shared data,
// from which shown fills the controls; percent is asked for the progress meanwhile.
void TfrmMain::StartCount(TBackgroundTask::Work work, std::function<int()> percent,
                          QLabel* progress, std::function<void()> shown) {
    // Off the interface thread, so that the window answers while a large catalog or a big
    // tree is read.
    const QString progressText = Translate("Counting... %u%%");
    // Shown at once, before the first progress report arrives: "Counting... 0%".
    progress->setText(Format(progressText, 0));
    FCount.Start(
        std::move(work),
        [progress, shown = std::move(shown)] {
            // The label is cleared first, because shown may write its own text into the same
            // label, as both callers do.
            progress->clear();
            shown();
        },
        [progress, progressText](int done) { progress->setText(Format(progressText, done)); },
        std::move(percent));
}

// The kind of path is looked up on the disk at each load, since the history and the saved settings
// hold files and folders alike.
void TfrmMain::LoadPath() {
    if (QFileInfo(PoFile).isDir())
        LoadFolder();
    else
        LoadPoFile();
}

void TfrmMain::LoadPoFile() {
    ClearCounts();
    ShowFolderView(false);
    // Shared between the work and the callbacks, so that it lives until the last of them is gone.
    // Each load makes a new one, and an older count cannot write into it.
    auto result = std::make_shared<TCountResult>();
    auto progress = std::make_shared<std::atomic<qint64>>(0);
    const qint64 size = QFileInfo(PoFile).size();
    StartCount(
        [path = PoFile, result, progress](TTaskControl&) {
            TPoSplit split;
            split.Progress = progress.get();
            *result = CountCatalogFile(path, split, ccChecks);
        },
        [progress, size] {
            // Bytes read against the size of the file: 512 of 2048 give 25. An empty file stays at
            // 0 and is not divided by, and the clamp holds the figure at 100 if the file has grown
            // since its size was taken.
            return size <= 0 ? 0 : int(std::clamp<qint64>(*progress * 100 / size, 0, 100));
        },
        laEntries,
        [this, result, path = PoFile] {
            if (result->Stats) {
                ShowStatistics(*result->Stats);
                // With an empty folder the problem table shows only the name of the file.
                ShowProblems({TCatalogRow{path, *result, QString()}}, QString());
                return;
            }
            // A catalog that cannot be counted leaves the files recently used; Reload tries
            // it again.
            RemoveFromComboHistory(edTranslation, path);
            ShowError(result->Error);
        });
}

// Works like LoadPoFile, but for every catalog found below the folder, with one progress over the
// bytes of all of them.
void TfrmMain::LoadFolder() {
    ShowFolderView(true);
    // Nothing of the folder before is shown, in either view, while this one is counted.
    FFolderRows.clear();
    lvCatalogs->clear();
    // The totals are cleared by a call of their own.
    lvCatalogs->TotalsRow()->clear();
    laProblems->clear();
    // The bytes of the catalogs found, once they are found, and how many of them are read.
    struct TFolderCount {
        // Only the two counters are atomic, as they are read while the work runs. The rows are
        // read after it is done.
        std::vector<TCatalogRow> Rows;
        std::atomic<qint64> Size{0}, Read{0};
    };
    auto count = std::make_shared<TFolderCount>();
    const QString folder = PoFile;
    StartCount(
        [folder, count](TTaskControl& control) {
            const QStringList files = FindCatalogs({folder});
            qint64 size = 0;
            for (const QString& file : files)
                size += QFileInfo(file).size();
            // Stored only when the sum is complete. A partial sum would make the percentage run
            // ahead; until then it stays 0.
            count->Size = size;
            // The cancel flag goes along so that the count can end before all files are read.
            count->Rows = CountCatalogs(files, &count->Read, control.CancelFlag(), ccChecks);
        },
        [count] {
            // Read once, so that the test and the division see the same value.
            const qint64 size = count->Size;
            return size <= 0 ? 0 : int(std::clamp<qint64>(count->Read * 100 / size, 0, 100));
        },
        laCatalogs,
        [this, count, folder] {
            // Rows and folder are set before ShowFolderTable, which reads both from the window.
            FFolderRows = std::move(count->Rows);
            FFolder = folder;
            ShowFolderTable();
            ShowProblems(FFolderRows, folder);
            // This label showed the progress until now and takes the number of catalogs, or the
            // note that there are none.
            laCatalogs->setText(
                FFolderRows.empty()
                    ? Translate("No catalog (*.po) in this folder or its subfolders")
                    : Format(Translate("Catalogs in this folder and its subfolders: %u"),
                             qsizetype(FFolderRows.size())));
        });
}

void TfrmMain::ShowStatistics(const TPoStatistics& stats) {
    // A catalog with nothing to count shows its counts as 0, without percentages.
    const TStatisticsTexts texts = FormatStatistics(stats, QStringLiteral("\n"), QLocale());
    laEntries->setText(texts.Entries);
    laNumTrans->setText(texts.Translated);
    laNumNoTrans->setText(texts.NotTranslated);
    laNumFuzzy->setText(texts.Fuzzy);
    laNumChars->setText(texts.Chars);
    laNumWords->setText(texts.Words);
    FitValueLabels();

    // Only header fields with a value get a row, so the row number is not the id of the field.
    lvHeader->clear();
    for (int id = 0; id < PoHeaderCount; ++id) {
        if (stats.Header[size_t(id)].isEmpty()) continue;
        auto* item = new QTreeWidgetItem(lvHeader);
        item->setText(0, PoHeaderKeys[size_t(id)]);
        item->setText(1, stats.Header[size_t(id)]);
        // A long value (a team's address, a plural formula) is cut by the column.
        QString tip = stats.Header[size_t(id)];
        // A catalog that ships with a damaged rule leaves its counted texts untranslated.
        if (id == hiPluralForms)
            if (const QString problem = PluralRule::ReadField(tip).Problem; !problem.isEmpty())
                tip += u'\n' + problem;
        item->setToolTip(1, tip);
    }
}

void TfrmMain::FitValueLabels() {
    // A count too wide for its label widens the label, and the window when the box is too
    // narrow for it, rather than being cut off.
    int needed = 0;
    // Finds the right edge that the widest value needs, with 10 pixels to spare. A label at 160
    // with a text of 300 needs 470; in the box of 431 that widens the window by 39, from 441 to
    // 480.
    for (QLabel* label :
         {laEntries, laNumTrans, laNumNoTrans, laNumFuzzy, laNumChars, laNumWords}) {
        const QSize hint = label->sizeHint();
        // The width falls back to 260 when the next catalog has shorter counts, but the height
        // never shrinks, which keeps the room for two lines.
        label->resize(std::max(260, hint.width()), std::max(label->height(), hint.height()));
        needed = std::max(needed, label->x() + hint.width() + 10);
    }
    if (needed > gbStat->width()) resize(width() + needed - gbStat->width(), height());
    // Nor may the window be made narrower than they need.
    setMinimumWidth(std::max(DesignWidth, width() - gbStat->width() + needed));
}

void TfrmMain::FitCatalogTable() {
    // A table wider than the window widens it, as far as the screen leaves room, rather than
    // hiding its last columns behind a scroll bar; the user may still make it narrower.
    const int extra = lvCatalogs->NeededWidth() - lvCatalogs->Panel()->width();
    if (extra <= 0) return;
    const QScreen* shown = screen();
    const QRect room = shown ? shown->availableGeometry() : QRect();
    int target = width() + extra;
    // The limit is for the window with its frame, so the width of the frame is taken off. A window
    // of 441 that needs 600 more would be 1041; on a screen with 1000 free pixels and a frame of
    // 10 it becomes 990.
    if (shown) target = std::min(target, room.width() - (frameGeometry().width() - width()));
    // The limit may lie below the present width; the window is never made narrower here.
    if (target <= width()) return;
    resize(target, height());
    // A window near the screen's right edge moves left, so that the columns it widened for
    // are on the screen.
    if (shown && frameGeometry().right() > room.right())
        move(std::max(room.left(), x() - (frameGeometry().right() - room.right())), y());
}

// Takes only the first of the dropped paths. PoFile and the history change only after the path is
// accepted, so a refused drop leaves the shown catalog as it is.
void TfrmMain::FilesDropped(const QStringList& files) {
    if (files.isEmpty()) return;
    const QString& file = files.first();
    // Folders are tested before the extension, so a folder named de.po is still opened as a
    // folder.
    if (QFileInfo(file).isDir()) {
        PoFile = QDir(file).absolutePath();
        AddToComboHistory(edTranslation, PoFile);
        activateWindow();
        raise();
        LoadFolder();
        return;
    }
    // Case does not matter: DE.PO is accepted too.
    if (ExtractExt(file).compare(QStringLiteral("po"), Qt::CaseInsensitive) != 0) {
        ShowError(Format(Translate("This application only allows dropping of %s files!"),
                         QStringLiteral("po")));
        return;
    }
    PoFile = QFileInfo(file).absoluteFilePath();
    AddToComboHistory(edTranslation, PoFile);
    activateWindow();
    raise();
    LoadPoFile();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag with URLs is let in; what they point to is looked at only in the drop.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    QStringList files;
    // URLs that are not local files are left out. If none remains, FilesDropped returns without a
    // message.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    event->acceptProposedAction();
    FilesDropped(files);
}

void TfrmMain::edTranslationCloseUp(int index) {
    // A negative index means no item, which has no path to load.
    if (index < 0) return;
    PoFile = edTranslation->itemText(index);
    LoadPath();
}

void TfrmMain::bbOpenPoFileClick() {
    if (SelectPoFile()) LoadPoFile();
}

void TfrmMain::bbOpenFolderClick() {
    if (SelectFolder()) LoadFolder();
}

// Opening a row of the folder table leaves the folder view, as LoadPoFile switches to the view of
// one catalog. The folder can be reached again through the history.
void TfrmMain::lvCatalogsActivated(const QString& path) {
    PoFile = path;
    AddToComboHistory(edTranslation, PoFile);
    LoadPoFile();
}

void TfrmMain::btnReloadClick() {
    // Starts from PoFile again, so changes on the disk are seen, in a folder also new or deleted
    // catalogs.
    LoadPath();
}

void TfrmMain::btnHelpClick() {
    ShowHelp(QStringLiteral("tools.html#stat"));
}

void TfrmMain::bbInfoClick() {
    InfoDialogAt(TopLeftPos(gbStat), AboutText(ProgVersName, ProgVersDate, ContactMail()));
}

void TfrmMain::bbExitClick() {
    close();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

// Places the controls by what the window differs from its design size. At 541 by 571 both
// differences are 100: the header list grows to 531 by 281, while the statistics box becomes wider
// and moves down but keeps its height of 176. At the minimum height dh is -120, which leaves the
// list 61 pixels.
void TfrmMain::FormResize() {
    const int dw = width() - DesignWidth;
    const int dh = height() - DesignHeight;
    edTranslation->setGeometry(5, 25, 361 + dw, 21);
    bbOpenFolder->move(370 + dw, 18);
    bbOpenPoFile->move(405 + dw, 18);
    lvHeader->setGeometry(5, 70, 431 + dw, 181 + dh);
    gbStat->setGeometry(5, 255 + dh, 431 + dw, 176);
    // Sized for its text as translated, which comes after the window is made.
    cbByLanguage->adjustSize();
    cbByLanguage->move(436 + dw - cbByLanguage->width(), 50);
    // Uses the position of the check box, so it has to come after the move above; the text ends 10
    // pixels before it.
    laCatalogs->resize(cbByLanguage->x() - 10, laCatalogs->height());
    lvCatalogs->Panel()->setGeometry(5, 70, 431 + dw, 361 + dh);
    laProblems->move(5, 443 + dh);
    btnReload->move(300 + dw, 435 + dh);
    btnHelp->move(335 + dw, 435 + dh);
    bbInfo->move(370 + dw, 435 + dh);
    bbExit->move(405 + dw, 435 + dh);
    // The value column takes what the first column leaves of the list. The lower bound of 0 is for
    // a first column the user has made wider than the list.
    lvHeader->setColumnWidth(1, qMax(0, lvHeader->viewport()->width() - lvHeader->columnWidth(0)));
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // The width of the value column depends on the viewport, so the layout is done again once that
    // has its final size. Geometries that are already in force cause no further resize event, so
    // this comes to rest.
    if (watched == lvHeader->viewport() && event->type() == QEvent::Resize) FormResize();
    // The event is passed on, so that the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// Stores what FormCreate reads at the next start, under the same section and key names. PoFile is
// stored even if it could not be counted; FormShow tests whether it still exists.
void TfrmMain::FormClose() {
    SaveSettingsOnClose(
        IniName,
        [this](IniFile& ini) {
            ini.WriteString(QStringLiteral("Config"), QStringLiteral("LastPo"), PoFile);
            StoreWindowPosition(ini, this);
            ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("Width"), width());
            ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("Height"), height());
            // The section, the limit and the last argument must be those of LoadComboHistory in
            // FormCreate, or the list would not be found again.
            SaveComboHistory(ini, QString::fromUtf8(HistorySection), edTranslation, HistoryCount,
                             false);
        },
        [this](const QString& message) { ShowError(message); });
}

} // namespace Kelvry
