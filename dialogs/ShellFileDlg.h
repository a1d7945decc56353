#pragma once
// Orvane's own dialog for choosing a file to open: a folder path box with the folders from
// its root down to the current one, the current folder's entries filtered by a type mask,
// the four special places, up, back with its history, home, "Create new folder", and a file
// name box with the history of the files chosen while the program runs.
//
// The special places on this platform: "Desktop" and "My Documents" are the desktop's
// folders; "Computer" is "/" with the mounted volumes as its first entries; "Network" lists
// the mounted network shares. A path that begins with two slashes is a network path.

#include "dialogs/KvButtons.h"
#include "platform/SvgImageList.h"

#include <QDialog>
#include <QFileDialog>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QModelIndex;
class QStandardItemModel;
class QTreeView;
class TShellListModel;

// The special roots of the folder path box.
inline const QString rfDesktop = QStringLiteral("rfDesktop");
inline const QString rfPersonal = QStringLiteral("rfPersonal");
inline const QString rfMyComputer = QStringLiteral("rfMyComputer");
inline const QString rfNetwork = QStringLiteral("rfNetwork");

// The texts of this dialog live in the text domain "dialogs".
QString ShellDlgText(const char* text);

bool IsNetworkPath(const QString& path);
// File systems that reach another machine ("fuse." prefixes count as their file system).
bool IsNetworkFileSystem(const QString& type);

// One mounted file system, as the places are built from it.
struct TMountedVolume {
    QString RootPath;
    QString FileSystemType;
    QString DisplayName;
};
QList<TMountedVolume> MountedVolumes();
// One entry of the "Computer" or "Network" places.
struct TShellPlace {
    QString DisplayName;
    QString Path;
};
// The volumes "Computer" lists before the entries of "/": everything mounted that is not the
// root itself, a kernel or memory file system, or a network share.
QList<TShellPlace> ComputerVolumes(const QList<TMountedVolume>& volumes);
// The mounted network shares; the desktop's gvfs mount contributes each of its mounts.
QList<TShellPlace> NetworkShares(const QList<TMountedVolume>& volumes);

// Where Execute opens: the start folder and the root of the folder path box.
struct TStartLocation {
    QString Folder;
    QString Root;
};
TStartLocation ChooseStartLocation(const QString& InitialDir, const QString& DefaultDir,
                                   const QString& documentsDir, const QString& currentDir);

// The file masks of one filter entry ("*.pas;*.inc"); "*.*" matches every name, also those
// without a dot.
QStringList FilterMasks(const QString& mask);

class TShellFileDialog : public QDialog {
    Q_OBJECT
public:
    explicit TShellFileDialog(QWidget* parent = nullptr);
    ~TShellFileDialog() override;

    // TypeFilter: "description|mask|description|mask...". Returns true on OK; Filename then
    // holds the file name box's text (it may be empty or name no file).
    bool Execute(const QString& ATitle, const QString& TypeFilter, const QString& InitialDir,
                 const QString& DefaultDir, QFileDialog::Options Options, QString& Filename);

    // The root of the folder path box: a special root or a folder path.
    QString Root() const { return FRoot; }
    // The folder shown; empty while a special root without a folder ("Network") is shown.
    QString CurrentPath() const { return FPath; }
    // 0 while the root itself is shown.
    int Level() const;
    void SetRoot(const QString& root);
    // False (and nothing changes) when the folder does not exist.
    bool SetPath(const QString& path);

    // The entries listed, in the order shown.
    QStringList ListedNames() const;
    // True once the current folder's entries are all read (they are read in the background).
    bool ListingComplete() const;
    QString SelectedName() const;

    // Asks for a name and creates that folder in the current one.
    void actNewDirExecute();

    QString FDefaultDir;
    QString FLastPath;
    QStringList FLastPaths;
    QFileDialog::Options FOptions;
    bool GoingBack = false;

    QWidget* TopPanel;
    QLabel* laDirectory;
    QComboBox* ShellComboBox;
    TKvSpeedButton* spbLast;
    TKvSpeedButton* spbHome;
    TKvSpeedButton* spbUp;
    TKvSpeedButton* spbNew;
    QWidget* LeftPanel;
    TKvSpeedButton* spbDesktop;
    TKvSpeedButton* spbPersonal;
    TKvSpeedButton* spbComputer;
    TKvSpeedButton* spbNetwork;
    QTreeView* ShellListView;
    QLabel* laNoShares;
    QWidget* BottomPanel;
    QLabel* laFilename;
    QComboBox* cbSelectedFile;
    QLabel* laFileType;
    QComboBox* cbFilter;
    TKvButton* btbOK;
    TKvButton* btbCancel;
    SvgImageList* imlSmall;
    SvgImageList* imlLarge;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceControls();
    void SetColumnWidths();
    void ShowLocation();
    void FillComboBox();
    void FillPlaces();
    void RecordNavigation();
    void SelectPlace(const QString& root);
    void SelectPendingFile();
    void ApplyFilter();
    void AddToFileHistory(const QString& text);
    bool EntryIsDir(const QModelIndex& index) const;
    QString EntryPath(const QModelIndex& index) const;
    QString EntryName(const QModelIndex& index) const;

    void ShellComboBoxChange(int index);
    void ShellListViewClick(const QModelIndex& index);
    void ShellListViewDblClick(const QModelIndex& index);
    void spbLastClick();
    void spbUpClick();
    void spbHomeClick();
    void btbOKClick();

    QString FRoot = rfDesktop;
    QString FPath;
    QString FPendingName; // the file name Execute asked to preselect, until it is listed
    QFileSystemModel* FFileModel;
    TShellListModel* FFileView;
    QStandardItemModel* FPlaceModel;
    bool FFilling = false;
    bool FShownOnce = false;
    int FDpi = 96;              // the density the image lists are scaled for
    QSet<QString> FLoadedPaths; // folders whose entries the file system model has read
};
