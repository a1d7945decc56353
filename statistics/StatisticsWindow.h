#pragma once
// Kelvry's window: one catalog, its known header fields and its counts, or a folder's table of
// catalogs (CatalogTable.h). The counting itself is in Statistics.h and CatalogTree.h; the
// window only loads, shows and remembers.

#include "dialogs/KvButtons.h"
#include "dialogs/ProgramWindow.h"
#include "dialogs/WindowParts.h"
#include "frame/BackgroundTask.h"
#include "platform/SvgImageList.h"
#include "statistics/CatalogTree.h"
#include "statistics/Statistics.h"

#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QTreeWidget;
class TCatalogTable;
class TProblemWindow;
struct TCatalogRow;

namespace Kelvry {

class TfrmMain : public TProgramWindow {
    Q_OBJECT
public:
    // files are the files of the command line; the first names the catalog to show.
    explicit TfrmMain(const QStringList& files, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The dropped files, in the order the drop lists them; only the first is looked at.
    void FilesDropped(const QStringList& files);
    // True until the newest count asked for is shown.
    bool Counting() const { return FCount.Running(); }
    // True while a folder's table is shown instead of one catalog.
    bool ShowingFolder() const;

    QString PoFile;

    static QString ContactMail();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls; tests find them by their object names.
    QLabel* Label2;
    QComboBox* edTranslation;
    TKvSpeedButton* bbOpenPoFile;
    TKvSpeedButton* bbOpenFolder;
    QLabel* Label6;
    QTreeWidget* lvHeader;
    QGroupBox* gbStat;
    QLabel *Label1, *Label3, *Label4, *Label5, *Label7, *Label8;
    QLabel *laEntries, *laNumTrans, *laNumNoTrans, *laNumFuzzy, *laNumChars, *laNumWords;
    QLabel* laCatalogs;        // above the folder's table: its progress, then its count
    QCheckBox* cbByLanguage;   // the folder's table by language instead of by catalog
    TCatalogTable* lvCatalogs; // the folder's table
    QLabel* laProblems;        // the count of problems the checks found; a link to their table
    TProblemWindow* frmProblems = nullptr;
    TKvButton* btnReload;
    TKvButton* btnHelp;
    TKvButton* bbInfo;
    TKvButton* bbExit;

    void FormCreate(const QStringList& files);
    void FormShow() override;
    void FormClose() override;
    void FormResize();
    void edTranslationCloseUp(int index);
    void bbOpenPoFileClick();
    void bbOpenFolderClick();
    void lvCatalogsActivated(const QString& path);
    void btnReloadClick();
    void btnHelpClick();
    void bbInfoClick();
    void bbExitClick();
    void ShowIcons();

    void ClearCounts();
    void ShowStatistics(const TPoStatistics& stats);
    void LoadPoFile();
    void LoadFolder();
    // The catalog or the folder that PoFile names.
    void LoadPath();
    bool SelectPoFile();
    bool SelectFolder();
    void ShowFolderView(bool folder);
    // The counted folder's table, by catalog or by language as the check box says.
    void ShowFolderTable();
    void FitValueLabels();
    void FitCatalogTable();
    // Runs work in the background as the newest request, which cancels the one before;
    // percent tells how far it is, shown tells the window what it did once it is done.
    void StartCount(TBackgroundTask::Work work, std::function<int()> percent, QLabel* progress,
                    std::function<void()> shown);
    void ShowError(const QString& message);
    // The count of the problems of the rows and their table; folder names the rows' paths.
    void ShowProblems(const std::vector<TCatalogRow>& rows, const QString& folder);
    void laProblemsClick();
    std::vector<std::vector<TCheckFinding>> FProblems;
    std::vector<QString> FProblemFiles;
    QString FProblemFolder;

    // A count's work shares only its own result, so that the window need not wait for it.
    TBackgroundTask FCount{this};
    // The catalogs of the folder shown, kept for the table's other view.
    std::vector<TCatalogRow> FFolderRows;
    QString FFolder;
};

} // namespace Kelvry
