/*
 * Drives a modal file-open dialog that browses folders itself. The location is held as a root
 * (FRoot) and a folder (FPath); SetRoot and SetPath change them and finish in ShowLocation, which
 * rebuilds the path box, chooses the list's model and records the history. Real folders come from
 * a file system model that loads in the background, while the computer and network roots are
 * filled at once from the mounted volumes. Execute sets the filter, start folder and wanted file
 * name, in that order, then runs the dialog and hands back the text of the file name box. Because
 * loading is asynchronous, the wanted name waits in FPendingName until a listing contains it.
 */
#include "dialogs/ShellFileDlg.h"

#include "dialogs/DialogHook.h"
#include "dialogs/DialogTexts.h"
#include "dialogs/ShowMessageDlg.h"
#include "frame/BuiltinIcons.h"
#include "frame/Placement.h"
#include "frame/Startup.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "platform/Translation.h"

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWindow>

namespace {

// PlaceControls lays the window out from these pixel sizes and adds the difference between the
// actual and the design width to whatever must stretch or stay at the right edge.
constexpr int DesignWidth = 585;
constexpr int DesignHeight = 421;
constexpr int TopHeight = 41;
constexpr int LeftWidth = 106;
constexpr int BottomHeight = 76;
// PathRole and IsDirRole sit on the first column of FPlaceModel, where EntryPath and EntryIsDir
// read them; LevelRole sits on the items of the path box, for its delegate.
constexpr int PathRole = Qt::UserRole + 1;
constexpr int IsDirRole = Qt::UserRole + 2;
constexpr int LevelRole = Qt::UserRole + 3;

const QString DialogsTextDomain = QStringLiteral("dialogs");

QString DesktopDir() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString DocumentsDir() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The folder a special root stands for; "Network" has none.
QString RootFolder(const QString& root) {
    if (root == rfDesktop) return DesktopDir();
    if (root == rfPersonal) return DocumentsDir();
    if (root == rfMyComputer) return QStringLiteral("/");
    if (root == rfNetwork) return QString();
    // Any other root is itself a folder path, which lets spbHomeClick make the default folder the
    // root.
    return root;
}

// Brings paths to one textual form, without a trailing slash or "..", so that they can be compared
// as strings. The disk is not consulted, so symbolic links stay as they are.
QString Clean(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

// True for the folder itself and for whatever lies below it. The slash added before the comparison
// keeps "/home/user2" from counting as part of "/home/user"; "/" is handled apart because adding a
// slash would give "//". An empty folder, as the network root has, contains nothing.
bool IsUnder(const QString& path, const QString& folder) {
    if (folder.isEmpty()) return false;
    const QString p = Clean(path), f = Clean(folder);
    if (p == f || f == u"/") return p.startsWith(u'/');
    return p.startsWith(f + u'/');
}

bool SameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Indents the items of the folder path box's list by their level, so that they read as the
// branch of the folder tree that leads to the current folder.
class TLevelDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The option is const, so a copy gets its left edge moved: 12 pixels per level, 24 for
        // level 2. An item without LevelRole reads as 0 and stays at the edge.
        QStyleOptionViewItem indented(option);
        indented.rect.adjust(12 * index.data(LevelRole).toInt(), 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

} // namespace

// The folder list's model: the file system model with this dialog's column titles and type
// texts, so that every text shown passes through the translation layer.
class TShellListModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            // The order follows the columns of QFileSystemModel. FillPlaces sets the same four
            // titles on its own model, so a change here belongs there too.
            static const char* const titles[] = {"Name", "Size", "Type", "Date Modified"};
            if (section >= 0 && section < 4) return ShellDlgText(titles[section]);
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Column 2 is the type column of QFileSystemModel. Only the last part of the name counts:
        // "a.tar.gz" is a "gz file", and "README", which has no suffix, is a plain "File".
        if (index.column() == 2 && role == Qt::DisplayRole) {
            // The unchecked cast relies on the constructor setting FFileModel, a QFileSystemModel,
            // as the source; a further proxy in between would break it.
            const auto* model = static_cast<const QFileSystemModel*>(sourceModel());
            const QModelIndex source = mapToSource(index);
            if (model->isDir(source)) return ShellDlgText("Folder");
            const QString suffix = QFileInfo(model->fileName(source)).suffix();
            return suffix.isEmpty() ? ShellDlgText("File")
                                    : Format(ShellDlgText("%s file"), suffix);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Looks in the dialogs domain first. A result equal to the source text is taken as "no translation
// there" and the lookup moves on to DialogText.
QString ShellDlgText(const char* text) {
    const QString source = QString::fromUtf8(text);
    const QString found = DGetText(DialogsTextDomain, source);
    return found != source ? found : DialogText(text);
}

// Judges the spelling alone: "//server/share" is a network path, while a share mounted at
// "/mnt/share" is not.
bool IsNetworkPath(const QString& path) {
    return path.startsWith(QStringLiteral("//"));
}

bool IsNetworkFileSystem(const QString& type) {
    static const QStringList network = {
        QStringLiteral("nfs"),   QStringLiteral("nfs4"),      QStringLiteral("cifs"),
        QStringLiteral("smb3"),  QStringLiteral("smbfs"),     QStringLiteral("sshfs"),
        QStringLiteral("9p"),    QStringLiteral("afs"),       QStringLiteral("ncpfs"),
        QStringLiteral("davfs"), QStringLiteral("glusterfs"), QStringLiteral("ceph")};
    QString t = type.toLower();
    // FUSE file systems report their type with a prefix, so "fuse.sshfs" is looked up as "sshfs".
    // "fuse.gvfsd-fuse" becomes "gvfsd-fuse", which is not in the list; callers test for it with
    // IsGvfs.
    if (t.startsWith(QStringLiteral("fuse."))) t = t.mid(5);
    return network.contains(t);
}

// Takes a fresh snapshot on each call, so a volume mounted while the dialog is open appears the
// next time FillPlaces runs.
QList<TMountedVolume> MountedVolumes() {
    QList<TMountedVolume> volumes;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        if (!info.isValid()) continue;
        volumes.append(
            {info.rootPath(), QString::fromUtf8(info.fileSystemType()), info.displayName()});
    }
    return volumes;
}

namespace {

bool IsGvfs(const TMountedVolume& volume) {
    return volume.FileSystemType == u"fuse.gvfsd-fuse";
}

// Tells mounts of the system from those a user would browse, first by file system type and then by
// mount point.
bool IsSystemVolume(const TMountedVolume& volume) {
    static const QStringList kernel = {
        QStringLiteral("proc"),       QStringLiteral("sysfs"),      QStringLiteral("tmpfs"),
        QStringLiteral("devtmpfs"),   QStringLiteral("devpts"),     QStringLiteral("cgroup"),
        QStringLiteral("cgroup2"),    QStringLiteral("securityfs"), QStringLiteral("pstore"),
        QStringLiteral("bpf"),        QStringLiteral("debugfs"),    QStringLiteral("tracefs"),
        QStringLiteral("configfs"),   QStringLiteral("fusectl"),    QStringLiteral("mqueue"),
        QStringLiteral("hugetlbfs"),  QStringLiteral("autofs"),     QStringLiteral("binfmt_misc"),
        QStringLiteral("efivarfs"),   QStringLiteral("ramfs"),      QStringLiteral("nsfs"),
        QStringLiteral("rpc_pipefs"), QStringLiteral("squashfs"),   QStringLiteral("overlay")};
    if (kernel.contains(volume.FileSystemType)) return true;
    // IsUnder compares whole path components, so "/sys" does not catch a mount at "/system".
    for (const char* prefix : {"/proc", "/sys", "/dev", "/snap", "/var/lib"})
        if (IsUnder(volume.RootPath, QString::fromLatin1(prefix))) return true;
    // Removable media are commonly mounted below "/run/media" and stay visible; the rest of
    // "/run", such as "/run/user/1000", is hidden.
    return IsUnder(volume.RootPath, QStringLiteral("/run")) &&
           !IsUnder(volume.RootPath, QStringLiteral("/run/media"));
}

} // namespace

QList<TShellPlace> ComputerVolumes(const QList<TMountedVolume>& volumes) {
    QList<TShellPlace> places;
    for (const TMountedVolume& v : volumes) {
        // The root volume is left out because FillPlaces lists the entries of "/" itself, after
        // these volumes. Network mounts are left to NetworkShares.
        if (Clean(v.RootPath) == u"/" || IsSystemVolume(v) ||
            IsNetworkFileSystem(v.FileSystemType) || IsGvfs(v))
            continue;
        places.append({v.DisplayName.isEmpty() ? v.RootPath : v.DisplayName, v.RootPath});
    }
    return places;
}

QList<TShellPlace> NetworkShares(const QList<TMountedVolume>& volumes) {
    QList<TShellPlace> places;
    for (const TMountedVolume& v : volumes) {
        // IsSystemVolume is deliberately not asked in this loop: the gvfs mount usually lies below
        // "/run/user" and would be dropped with all its shares.
        if (IsGvfs(v)) {
            // Each mount of the desktop is a folder of the gvfs mount point.
            const QFileInfoList mounts =
                QDir(v.RootPath).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo& mount : mounts)
                places.append({mount.fileName(), mount.absoluteFilePath()});
        } else if (IsNetworkFileSystem(v.FileSystemType)) {
            places.append({v.DisplayName.isEmpty() ? v.RootPath : v.DisplayName, v.RootPath});
        }
    }
    return places;
}

// InitialDir takes precedence over DefaultDir. If neither is given, or DefaultDir alone is given
// and is no folder, the current directory is used under the computer root. If InitialDir is given
// but is no folder, the documents folder is used and DefaultDir is not tried.
TStartLocation ChooseStartLocation(const QString& InitialDir, const QString& DefaultDir,
                                   const QString& documentsDir, const QString& currentDir) {
    const QString start = InitialDir.isEmpty() ? DefaultDir : InitialDir;
    if (start.isEmpty() || !QFileInfo(start).isDir()) {
        if (InitialDir.isEmpty()) return {currentDir, rfMyComputer};
        return {documentsDir, rfPersonal};
    }
    return {start, IsNetworkPath(start) ? rfNetwork : rfMyComputer};
}

// Splits a filter such as "*.txt; *.*" into "*.txt" and "*". An empty result means that no filter
// applies; FillPlaces tests for that.
QStringList FilterMasks(const QString& mask) {
    QStringList masks;
    for (const QString& part : mask.split(u';', Qt::SkipEmptyParts)) {
        const QString m = part.trimmed();
        if (m.isEmpty()) continue;
        // As a wildcard "*.*" demands a dot and would hide names like "README", whereas in a file
        // type filter it means all files.
        masks << (m == u"*.*" ? QStringLiteral("*") : m);
    }
    return masks;
}

TShellFileDialog::TShellFileDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint) {
    setObjectName(QStringLiteral("ShellFileDialog"));
    setWindowTitle(QStringLiteral("Open"));
    imlSmall = new SvgImageList(24, this);
    imlLarge = new SvgImageList(48, this);
    // The order fixes the image indexes: 0 to 3 are used by the top buttons in the table below, 4
    // by OK and 5 by Cancel. Insert new icons at the end or adjust those numbers.
    AddBuiltinIcons(*imlSmall, {QStringLiteral("arrow-left-blue"), QStringLiteral("folder-home"),
                                QStringLiteral("folder-up"), QStringLiteral("folder-new"),
                                QStringLiteral("ok"), QStringLiteral("cancel")});
    AddBuiltinIcons(*imlLarge, {QStringLiteral("desktop"), QStringLiteral("documents"),
                                QStringLiteral("computer"), QStringLiteral("net")});

    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    laDirectory = new QLabel(QStringLiteral("Directory:"), TopPanel);
    laDirectory->setObjectName(QStringLiteral("laDirectory"));
    laDirectory->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ShellComboBox = new QComboBox(TopPanel);
    ShellComboBox->setObjectName(QStringLiteral("ShellComboBox"));
    ShellComboBox->setItemDelegate(new TLevelDelegate(ShellComboBox));
    ShellComboBox->setMaxVisibleItems(16);

    // Each row holds the address of the member to fill, so one loop can create and set up all the
    // buttons.
    const struct {
        TKvSpeedButton** button;
        const char* name;
        const char* hint;
        int image;
    } topButtons[] = {{&spbLast, "spbLast", "Go to last folder displayed", 0},
                      {&spbHome, "spbHome", "Go to default folder", 1},
                      {&spbUp, "spbUp", "One folder up", 2},
                      {&spbNew, "spbNew", "Create new folder", 3}};
    for (const auto& b : topButtons) {
        *b.button = new TKvSpeedButton(TopPanel);
        (*b.button)->setObjectName(QString::fromUtf8(b.name));
        (*b.button)->setToolTip(QString::fromUtf8(b.hint));
        (*b.button)->SetFlat(true);
        (*b.button)->SetImages(imlSmall);
        (*b.button)->SetImageIndex(b.image);
    }

    LeftPanel = new QWidget(this);
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    const struct {
        TKvSpeedButton** button;
        const char* name;
        const char* caption;
        int y;
    } places[] = {{&spbDesktop, "spbDesktop", "Desktop", 5},
                  {&spbPersonal, "spbPersonal", "My Documents", 75},
                  {&spbComputer, "spbComputer", "Computer", 150},
                  {&spbNetwork, "spbNetwork", "Network", 225}};
    // Images are handed out by counting, so the rows of the table must stay in the order in which
    // imlLarge was filled.
    int image = 0;
    for (const auto& p : places) {
        *p.button = new TKvSpeedButton(LeftPanel);
        (*p.button)->setObjectName(QString::fromUtf8(p.name));
        // Speed button captions are no widget property, so the tree translation misses them.
        (*p.button)->SetCaption(ShellDlgText(p.caption));
        (*p.button)->SetFlat(true);
        (*p.button)->SetLayout(blGlyphTop);
        (*p.button)->SetImages(imlLarge);
        (*p.button)->SetImageIndex(image++);
        (*p.button)->setGeometry(2, p.y, 104, 71);
    }

    FFileModel = new QFileSystemModel(this);
    // AllDirs exempts folders from the name filters; with plain Dirs a filter like "*.txt" would
    // hide the folders and stop the user from browsing.
    FFileModel->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    // Files that do not match the filter are hidden instead of shown greyed out.
    FFileModel->setNameFilterDisables(false);
    // Nothing can be renamed or moved through the list; new folders are made by actNewDirExecute,
    // which works on the disk directly.
    FFileModel->setReadOnly(true);
    // The view is given this proxy and not FFileModel, so an index from the list must pass through
    // mapToSource before FFileModel can use it, and a root index through mapFromSource on the way
    // back.
    FFileView = new TShellListModel(this);
    FFileView->setSourceModel(FFileModel);
    FPlaceModel = new QStandardItemModel(this);

    ShellListView = new QTreeView(this);
    ShellListView->setObjectName(QStringLiteral("ShellListView"));
    // Without branch decorations and expansion the tree view serves as a flat list with columns;
    // folders are entered by a double click.
    ShellListView->setRootIsDecorated(false);
    ShellListView->setItemsExpandable(false);
    ShellListView->setUniformRowHeights(true);
    ShellListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ShellListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection stays visible while the file name box has the focus.
    QPalette palette = ShellListView->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    ShellListView->setPalette(palette);
    laNoShares = new QLabel(QStringLiteral("No network shares are mounted."), ShellListView);
    laNoShares->setObjectName(QStringLiteral("laNoShares"));
    laNoShares->setAlignment(Qt::AlignCenter);
    laNoShares->setWordWrap(true);
    laNoShares->hide();

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    laFilename = new QLabel(QStringLiteral("Filename:"), BottomPanel);
    laFilename->setObjectName(QStringLiteral("laFilename"));
    laFilename->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbSelectedFile = new QComboBox(BottomPanel);
    cbSelectedFile->setObjectName(QStringLiteral("cbSelectedFile"));
    cbSelectedFile->setEditable(true);
    // Typed text does not enter the drop-down list by itself; AddToFileHistory adds it when a file
    // is accepted, and keeps duplicates out.
    cbSelectedFile->setInsertPolicy(QComboBox::NoInsert);
    laFileType = new QLabel(QStringLiteral("File type:"), BottomPanel);
    laFileType->setObjectName(QStringLiteral("laFileType"));
    laFileType->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbFilter = new QComboBox(BottomPanel);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    btbOK = new TKvButton(QStringLiteral("OK"), BottomPanel);
    btbOK->setObjectName(QStringLiteral("btbOK"));
    btbOK->setDefault(true);
    btbCancel = new TKvButton(QStringLiteral("Cancel"), BottomPanel);
    btbCancel->setObjectName(QStringLiteral("btbCancel"));
    // Cancel closes the dialog through its modal result and needs no connection below. OK has
    // none, because btbOKClick must save the history before it calls done.
    btbCancel->SetModalResult(mrCancel);
    btbOK->SetImages(imlSmall);
    btbOK->SetImageIndex(4);
    btbCancel->SetImages(imlSmall);
    btbCancel->SetImageIndex(5);
    for (TKvButton* button : {btbOK, btbCancel})
        button->SetLayout(blGlyphLeft);

    // PlaceControls measures size hints, so it runs after captions and icons are set. It is called
    // directly because a hidden widget gets its resize event only when it is shown.
    PrepareWindow(this, {imlSmall, imlLarge}, DialogsIconGroup, DialogsTextDomain);
    resize(DesignWidth, DesignHeight);
    PlaceControls();

    // activated is sent for choices of the user only, so refilling the path box does not navigate.
    // The filter box uses currentIndexChanged, which also reacts to code; Execute therefore blocks
    // its signals while filling it.
    connect(ShellComboBox, &QComboBox::activated, this, &TShellFileDialog::ShellComboBoxChange);
    connect(spbLast, &TKvSpeedButton::clicked, this, &TShellFileDialog::spbLastClick);
    connect(spbHome, &TKvSpeedButton::clicked, this, &TShellFileDialog::spbHomeClick);
    connect(spbUp, &TKvSpeedButton::clicked, this, &TShellFileDialog::spbUpClick);
    connect(spbNew, &TKvSpeedButton::clicked, this, &TShellFileDialog::actNewDirExecute);
    connect(spbDesktop, &TKvSpeedButton::clicked, this, [this] { SelectPlace(rfDesktop); });
    connect(spbPersonal, &TKvSpeedButton::clicked, this, [this] { SelectPlace(rfPersonal); });
    connect(spbComputer, &TKvSpeedButton::clicked, this, [this] { SelectPlace(rfMyComputer); });
    connect(spbNetwork, &TKvSpeedButton::clicked, this, [this] { SelectPlace(rfNetwork); });
    connect(ShellListView, &QTreeView::clicked, this, &TShellFileDialog::ShellListViewClick);
    connect(ShellListView, &QTreeView::doubleClicked, this,
            &TShellFileDialog::ShellListViewDblClick);
    connect(cbFilter, &QComboBox::currentIndexChanged, this, &TShellFileDialog::ApplyFilter);
    connect(btbOK, &QPushButton::clicked, this, &TShellFileDialog::btbOKClick);
    connect(FFileModel, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
        // Every loaded folder is remembered for ListingComplete, but the waiting file is looked
        // for only if the folder is still the current one; a late answer for a folder already left
        // must not touch the list.
        FLoadedPaths.insert(Clean(path));
        if (Clean(path) == Clean(FPath)) SelectPendingFile();
    });
    spbLast->setEnabled(false);
}

TShellFileDialog::~TShellFileDialog() = default;

// Depth of the current folder below the root: 0 is the root itself. The network root has no folder
// to measure from, so any path under it counts as level 1.
int TShellFileDialog::Level() const {
    if (FPath.isEmpty()) return 0;
    const QString root = RootFolder(FRoot);
    if (root.isEmpty()) return 1;
    if (Clean(FPath) == Clean(root)) return 0;
    // Cuts off the root and its slash, then counts the parts. With root "/" and path
    // "/home/user/docs" one character goes and the level is 3; with root "/home/user" eleven go,
    // "docs" remains and the level is 1. The root "/" already ends in its slash, hence the special
    // case.
    const QString rest = Clean(FPath).mid(Clean(root) == u"/" ? 1 : Clean(root).size() + 1);
    return int(rest.split(u'/', Qt::SkipEmptyParts).size());
}

// Makes the root itself the current location. For the network root this leaves FPath empty, which
// the other methods read as "no folder".
void TShellFileDialog::SetRoot(const QString& root) {
    FRoot = root;
    FPath = RootFolder(root);
    ShowLocation();
}

bool TShellFileDialog::SetPath(const QString& path) {
    // Nothing has been changed at this point, so callers can fall back after false: Execute to the
    // root, spbLastClick to the root it had before.
    if (path.isEmpty() || !QFileInfo(path).isDir()) return false;
    // Cleaning may reduce the leading "//" to a single slash. One slash is put back, and if
    // cleaning had kept both, the next line removes the third, so a network path begins with
    // exactly two either way.
    QString p = IsNetworkPath(path) ? u'/' + Clean(path) : Clean(path);
    if (IsNetworkPath(path) && p.startsWith(QStringLiteral("///"))) p = p.mid(1);
    // The root survives while the new folder lies below it, so the path box keeps showing the
    // branch from, say, the desktop. Going from there to "/etc" switches to the computer root.
    // Callers that want another root set FRoot before the call.
    const bool keepRoot = FRoot == rfNetwork ? IsNetworkPath(p) : IsUnder(p, RootFolder(FRoot));
    if (!keepRoot) FRoot = rfMyComputer;
    FPath = p;
    ShowLocation();
    return true;
}

// Brings all controls in line with FRoot and FPath. The path box comes first, because the tool tip
// reads its current text and RecordNavigation its current index.
void TShellFileDialog::ShowLocation() {
    FillComboBox();
    // Only the computer and network roots show the list built by FillPlaces; the desktop and
    // documents roots are real folders and use the file system model.
    const bool places = Level() == 0 && (FRoot == rfMyComputer || FRoot == rfNetwork);
    laNoShares->hide();
    // Sorting by the header would mix the volumes with the entries of "/"; it is switched on again
    // for real folders only.
    ShellListView->setSortingEnabled(false);
    if (places) {
        FillPlaces();
        ShellListView->setModel(FPlaceModel);
        ShellListView->setRootIndex(QModelIndex());
    } else {
        if (ShellListView->model() != FFileView) ShellListView->setModel(FFileView);
        // setRootPath returns at once and loads the folder in the background, so the list may
        // still be empty here; directoryLoaded reports the end.
        const QModelIndex root = FFileModel->setRootPath(Clean(FPath));
        ShellListView->setRootIndex(FFileView->mapFromSource(root));
        ShellListView->setSortingEnabled(true);
        ShellListView->sortByColumn(0, Qt::AscendingOrder);
    }
    spbNew->setEnabled(!FPath.isEmpty());
    ShellComboBox->setToolTip(FPath.isEmpty() ? ShellComboBox->currentText() : FPath);
    PlaceControls();
    RecordNavigation();
    // Finds the file at once if the names are already there; otherwise the handler of
    // directoryLoaded tries again.
    SelectPendingFile();
}

// Fills the path box with the root followed by each folder down to the current one. FFilling makes
// ShellComboBoxChange ignore anything that arrives meanwhile.
void TShellFileDialog::FillComboBox() {
    FFilling = true;
    ShellComboBox->clear();
    QFileIconProvider icons;
    const QString root = RootFolder(FRoot);
    QString rootName;
    if (FRoot == rfDesktop)
        rootName = ShellDlgText("Desktop");
    else if (FRoot == rfPersonal)
        rootName = ShellDlgText("My Documents");
    else if (FRoot == rfMyComputer)
        rootName = ShellDlgText("Computer");
    else if (FRoot == rfNetwork)
        rootName = ShellDlgText("Network");
    else
        rootName = root;
    const QIcon rootIcon = FRoot == rfMyComputer ? icons.icon(QFileIconProvider::Computer)
                           : FRoot == rfNetwork  ? icons.icon(QFileIconProvider::Network)
                           : FRoot == rfDesktop  ? icons.icon(QFileIconProvider::Desktop)
                                                 : icons.icon(QFileIconProvider::Folder);
    ShellComboBox->addItem(rootIcon, rootName, root);
    ShellComboBox->setItemData(0, 0, LevelRole);
    // The folders from the root down to the current one.
    QStringList chain;
    if (!FPath.isEmpty() && Level() > 0) {
        // Without a root folder there is no chain to walk, so a network path becomes one entry
        // showing the whole path.
        if (root.isEmpty()) {
            chain << FPath;
        } else {
            QString p = Clean(FPath);
            // Walks upwards and prepends, so the chain ends up top down: root "/home/user" and
            // path "/home/user/a/b" give "/home/user/a", then "/home/user/a/b". The test for "/"
            // is needed because "/" is its own parent and the loop would not end.
            while (p != Clean(root) && !p.isEmpty() && p != u"/") {
                chain.prepend(p);
                p = QFileInfo(p).path();
            }
        }
    }
    int level = 1;
    for (const QString& folder : chain) {
        const QString name = root.isEmpty() ? folder : QFileInfo(folder).fileName();
        ShellComboBox->addItem(icons.icon(QFileIconProvider::Folder), name, folder);
        ShellComboBox->setItemData(ShellComboBox->count() - 1, level++, LevelRole);
    }
    // The last entry is the current folder, or the root if the chain is empty.
    ShellComboBox->setCurrentIndex(ShellComboBox->count() - 1);
    FFilling = false;
}

// Builds the list for the computer or the network root: mounted volumes or shares first, then, for
// the computer, the entries of "/". clear also removes the header labels, so they are set each
// time.
void TShellFileDialog::FillPlaces() {
    FPlaceModel->clear();
    FPlaceModel->setHorizontalHeaderLabels({ShellDlgText("Name"), ShellDlgText("Size"),
                                            ShellDlgText("Type"), ShellDlgText("Date Modified")});
    QFileIconProvider icons;
    const QList<TMountedVolume> volumes = MountedVolumes();
    const QList<TShellPlace> places =
        FRoot == rfNetwork ? NetworkShares(volumes) : ComputerVolumes(volumes);
    for (const TShellPlace& place : places) {
        auto* name = new QStandardItem(
            icons.icon(FRoot == rfNetwork ? QFileIconProvider::Network : QFileIconProvider::Drive),
            place.DisplayName);
        // The data is stored on the first column alone; readers go through siblingAtColumn(0), so
        // a click in any column finds it.
        name->setData(place.Path, PathRole);
        name->setData(true, IsDirRole);
        name->setToolTip(place.Path);
        FPlaceModel->appendRow({name, new QStandardItem(),
                                new QStandardItem(FRoot == rfNetwork ? ShellDlgText("Network share")
                                                                     : ShellDlgText("Volume")),
                                new QStandardItem()});
    }
    if (FRoot == rfNetwork) {
        laNoShares->setVisible(places.isEmpty());
        return;
    }
    // This model does not filter by itself, so the masks are applied by hand with the same result
    // as in the file system model: folders always stay, and an empty mask list lets everything
    // through.
    const QStringList masks = FilterMasks(cbFilter->currentData().toString());
    const QFileInfoList entries =
        QDir(QStringLiteral("/"))
            .entryInfoList(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot,
                           QDir::DirsFirst | QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!entry.isDir() && !masks.isEmpty() && !QDir::match(masks, entry.fileName())) continue;
        auto* name = new QStandardItem(icons.icon(entry), entry.fileName());
        name->setData(entry.absoluteFilePath(), PathRole);
        name->setData(entry.isDir(), IsDirRole);
        FPlaceModel->appendRow(
            {name,
             new QStandardItem(entry.isDir() ? QString()
                                             : QLocale().formattedDataSize(entry.size())),
             new QStandardItem(entry.isDir() ? ShellDlgText("Folder") : ShellDlgText("File")),
             new QStandardItem(QLocale().toString(entry.lastModified(), QLocale::ShortFormat))});
    }
}

// Puts the location just left at the front of the history and remembers the new one. It does
// nothing while GoingBack, or a step back would itself be recorded, nor before Execute has given
// FLastPath a first value. A location equal to the newest entry is not added twice.
void TShellFileDialog::RecordNavigation() {
    if (GoingBack || FLastPath.isEmpty() || ShellComboBox->currentIndex() < 0) return;
    if (FLastPaths.isEmpty() || !SameText(FLastPaths.first(), FLastPath)) {
        FLastPaths.prepend(FLastPath);
        spbLast->setEnabled(true);
    }
    // A root is stored as "#" and its name, since the network root has no path; spbLastClick
    // recognises the mark and calls SetRoot.
    FLastPath = Level() == 0 ? u'#' + FRoot : FPath;
}

void TShellFileDialog::SelectPlace(const QString& root) {
    SetRoot(root);
}

// The list shows one of two models, and each keeps this information in its own way; EntryPath
// makes the same distinction.
bool TShellFileDialog::EntryIsDir(const QModelIndex& index) const {
    if (index.model() == FFileView) return FFileModel->isDir(FFileView->mapToSource(index));
    return index.siblingAtColumn(0).data(IsDirRole).toBool();
}

QString TShellFileDialog::EntryPath(const QModelIndex& index) const {
    if (index.model() == FFileView) return FFileModel->filePath(FFileView->mapToSource(index));
    return index.siblingAtColumn(0).data(PathRole).toString();
}

QString TShellFileDialog::EntryName(const QModelIndex& index) const {
    return index.siblingAtColumn(0).data(Qt::DisplayRole).toString();
}

// Returns the rows present at the moment of the call; for a real folder they are complete only
// once ListingComplete is true.
QStringList TShellFileDialog::ListedNames() const {
    QStringList names;
    const QAbstractItemModel* model = ShellListView->model();
    if (!model) return names;
    const QModelIndex root = ShellListView->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        names << model->index(row, 0, root).data().toString();
    return names;
}

// The place list is filled in one go and is complete at once. A real folder is complete after
// directoryLoaded has named it.
bool TShellFileDialog::ListingComplete() const {
    return ShellListView->model() != FFileView || FLoadedPaths.contains(Clean(FPath));
}

QString TShellFileDialog::SelectedName() const {
    // The current index can outlive the selection, for instance after clearSelection, so both are
    // checked.
    const QModelIndex current = ShellListView->currentIndex();
    return current.isValid() && ShellListView->selectionModel()->isSelected(current)
               ? EntryName(current)
               : QString();
}

// Selects the file that Execute was asked for. The name is cleared only on a match, so it can be
// called after each load until the file turns up. Folders of the same name are passed over, and
// case is ignored.
void TShellFileDialog::SelectPendingFile() {
    if (FPendingName.isEmpty()) return;
    const QAbstractItemModel* model = ShellListView->model();
    const QModelIndex root = ShellListView->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        if (EntryIsDir(index) || !SameText(EntryName(index), FPendingName)) continue;
        ShellListView->setCurrentIndex(index);
        ShellListView->scrollTo(index);
        cbSelectedFile->setEditText(EntryPath(index));
        FPendingName.clear();
        return;
    }
}

void TShellFileDialog::ApplyFilter() {
    FFileModel->setNameFilters(FilterMasks(cbFilter->currentData().toString()));
    // FFileModel refilters by itself, but the place list is fixed once built and must be filled
    // again. The network list holds no files, so the filter does not concern it.
    if (ShellListView->model() == FPlaceModel && FRoot == rfMyComputer) FillPlaces();
}

void TShellFileDialog::AddToFileHistory(const QString& text) {
    for (int i = 0; i < cbSelectedFile->count(); ++i)
        if (SameText(cbSelectedFile->itemText(i), text)) return;
    cbSelectedFile->addItem(text);
}

bool TShellFileDialog::Execute(const QString& ATitle, const QString& TypeFilter,
                               const QString& InitialDir, const QString& DefaultDir,
                               QFileDialog::Options Options, QString& Filename) {
    setWindowTitle(ATitle);
    FDefaultDir = DefaultDir;
    {
        // clear and addItem change the current index and would run ApplyFilter on a half-filled
        // box; it is called once below instead.
        const QSignalBlocker block(cbFilter);
        cbFilter->clear();
        const QStringList parts = TypeFilter.isEmpty()
                                      ? QStringList{ShellDlgText("All files (*.*)"), "*.*"}
                                      : TypeFilter.split(u'|');
        // Captions and masks alternate: "Text|*.txt|All|*.*" gives two entries. A last caption
        // without a mask is dropped.
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
            cbFilter->addItem(parts[i], parts[i + 1]);
        cbFilter->setCurrentIndex(0);
    }
    ApplyFilter();
    FOptions = Options;

    const TStartLocation start =
        ChooseStartLocation(InitialDir, DefaultDir, DocumentsDir(), QDir::currentPath());
    // Remains of an earlier run must go before SetPath, which already looks for a pending file
    // through ShowLocation.
    FPendingName.clear();
    ShellListView->clearSelection();
    ShellListView->setCurrentIndex(QModelIndex());
    // Must precede SetPath, which keeps the root it finds if the folder lies below it.
    FRoot = start.Root;
    if (!SetPath(start.Folder)) SetRoot(start.Root);
    // Reset after the navigation above, because on a second run that step records the place where
    // the previous run ended. FLastPath then starts with the first folder, so the first move of
    // the user can be undone.
    FLastPaths.clear();
    FLastPath = start.Folder;
    spbLast->setEnabled(false);

    // The given name is shown first and stays if no file matches. If one does, SelectPendingFile
    // replaces it by the full path, so "notes.txt" in "/home/user" becomes "/home/user/notes.txt".
    cbSelectedFile->setEditText(Filename);
    FPendingName = QFileInfo(Filename).fileName();
    SelectPendingFile();

    // On cancel the caller's Filename stays untouched.
    if (RunModalDialog(*this) != mrOk) return false;
    Filename = cbSelectedFile->currentText();
    return true;
}

void TShellFileDialog::ShellComboBoxChange(int index) {
    if (FFilling || index < 0) return;
    const QString folder = ShellComboBox->itemData(index).toString();
    // The first entry is the root, which SetPath cannot always reach: the network root has an
    // empty path, and SetPath rejects that.
    if (index == 0)
        SetRoot(FRoot);
    else
        SetPath(folder);
}

void TShellFileDialog::ShellListViewClick(const QModelIndex& index) {
    // A click on a folder leaves the file name alone; only a double click enters it.
    if (index.isValid() && !EntryIsDir(index)) cbSelectedFile->setEditText(EntryPath(index));
}

void TShellFileDialog::ShellListViewDblClick(const QModelIndex& index) {
    if (!index.isValid()) return;
    const QString path = EntryPath(index);
    if (EntryIsDir(index)) {
        // Shares and volumes are listed by their local mount paths, so from here on the path box
        // shows them as branches of the computer root.
        FRoot = rfMyComputer;
        SetPath(path);
        return;
    }
    cbSelectedFile->setEditText(path);
    AddToFileHistory(path);
    done(mrOk);
}

void TShellFileDialog::spbLastClick() {
    if (FLastPaths.isEmpty()) return;
    GoingBack = true;
    // The entry is consumed even if its folder no longer exists, so the next click moves on to the
    // one before it.
    const QString entry = FLastPaths.takeFirst();
    if (entry.startsWith(u'#')) {
        SetRoot(entry.mid(1));
    } else {
        const QString before = FRoot;
        FRoot = IsNetworkPath(entry) ? rfNetwork : rfMyComputer;
        // A folder that is gone leaves the view where it was.
        if (!SetPath(entry)) FRoot = before;
    }
    spbLast->setEnabled(!FLastPaths.isEmpty());
    GoingBack = false;
}

// At level 0, on a root such as the desktop, the button leads to the computer root.
void TShellFileDialog::spbUpClick() {
    if (Level() == 0) {
        // The root has no parent.
        SetRoot(rfMyComputer);
        return;
    }
    const int parentLevel = Level() - 1;
    if (parentLevel > 0) {
        const QString parent = FRoot == rfNetwork ? QString() : QFileInfo(Clean(FPath)).path();
        if (!parent.isEmpty()) SetPath(parent);
    }
    ShellComboBox->update();
}

void TShellFileDialog::spbHomeClick() {
    if (!FDefaultDir.isEmpty() && QFileInfo(FDefaultDir).isDir()) {
        // From the network root, or if the default folder is "/", the default folder becomes a
        // root of its own at level 0; otherwise it is shown as a branch of the computer root.
        if (FRoot == rfNetwork || Clean(FDefaultDir) == u"/") {
            SetRoot(FDefaultDir);
        } else {
            FRoot = rfMyComputer;
            SetPath(FDefaultDir);
        }
        return;
    }
    ErrorDialog(Format(ShellDlgText("Directory not found:\r\n%s!"), FDefaultDir));
    // The missing folder is also taken out of the file name list, and the box then shows its first
    // remaining entry.
    for (int i = 0; i < cbSelectedFile->count(); ++i) {
        if (SameText(cbSelectedFile->itemText(i), FDefaultDir)) {
            cbSelectedFile->removeItem(i);
            break;
        }
    }
    if (cbSelectedFile->count() > 0) cbSelectedFile->setCurrentIndex(0);
}

void TShellFileDialog::actNewDirExecute() {
    // The network root has no folder in which one could be created.
    if (FPath.isEmpty()) return;
    QInputDialog query(this);
    query.setWindowTitle(FPath);
    query.setLabelText(ShellDlgText("New subdirectory:"));
    query.setOkButtonText(ShellDlgText("OK"));
    query.setCancelButtonText(ShellDlgText("Cancel"));
    if (RunModalDialog(query) != QDialog::Accepted) return;
    const QString name = query.textValue().trimmed();
    if (name.isEmpty()) return;
    const QString folder = Clean(FPath) + u'/' + name;
    // mkpath creates missing folders in between, so "a/b" makes both, and it accepts a folder that
    // already exists.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        ErrorDialog(Format(ShellDlgText("Could not create directory:\r\n%s!"), folder));
        return;
    }
    // The new folder is not entered. The rebuild matters at the computer root, whose list does not
    // watch the disk.
    ShowLocation();
}

// The text is accepted as typed, so Execute can return a relative path or the name of a file that
// does not exist.
void TShellFileDialog::btbOKClick() {
    AddToFileHistory(cbSelectedFile->currentText());
    done(mrOk);
}

void TShellFileDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!FShownOnce) {
        FShownOnce = true;
        if (const QScreen* current = screen()) FDpi = qRound(current->logicalDotsPerInch());
        // The native window exists only once the dialog is being shown, so the connection cannot
        // be made in the constructor; FShownOnce keeps later shows from adding a second one.
        if (QWindow* window = windowHandle())
            connect(window, &QWindow::screenChanged, this, [this](QScreen* now) {
                if (!now) return;
                const int dpi = qRound(now->logicalDotsPerInch());
                // Moving between screens of equal density needs no new icons. FDpi must follow
                // each change, because the next Rescale takes it as the old value.
                if (dpi == FDpi) return;
                imlSmall->Rescale(FDpi, dpi);
                imlLarge->Rescale(FDpi, dpi);
                FDpi = dpi;
            });
    }
    FitFormToMonitor(this);
    SetColumnWidths();
    // A file may have been selected while the list did not yet have its final size, so it is
    // brought into view again.
    if (ShellListView->currentIndex().isValid())
        ShellListView->scrollTo(ShellListView->currentIndex());
}

void TShellFileDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceControls();
    // Before the first show the viewport has no useful width; showEvent sets the columns then.
    if (isVisible()) SetColumnWidths();
}

// Size, type and date get 12, 15 and 17 widths of the letter X, the name the rest. The
// desktop's font is wider than the design's, so the three give way before the name would
// shrink below half of the list.
void TShellFileDialog::SetColumnWidths() {
    const int x = qMax(1, fontMetrics().horizontalAdvance(u'X'));
    const int width = ShellListView->viewport()->width();
    const int units[] = {12, 15, 17};
    const double others = (12 + 15 + 17) * x;
    // With an X of 10 pixels the three want 440. In a list 1000 wide they get it and the name has
    // 560; in one 600 wide the factor is 300 / 440, giving 82, 102 and 116, and the name keeps
    // 300.
    const double factor = others > 0.5 * width ? 0.5 * width / others : 1.0;
    int used = 0;
    for (int i = 0; i < 3; ++i) {
        const int w = qRound(units[i] * x * factor);
        ShellListView->setColumnWidth(i + 1, w);
        used += w;
    }
    ShellListView->setColumnWidth(0, qMax(10, width - used));
}

// Places everything by hand from the design coordinates. It runs from the constructor, on each
// resize and from ShowLocation, and may be repeated at will, since it depends only on the window
// size and the size hints.
void TShellFileDialog::PlaceControls() {
    const int w = width(), h = height();
    const int dw = w - DesignWidth;
    TopPanel->setGeometry(0, 0, w, TopHeight);
    LeftPanel->setGeometry(0, TopHeight, LeftWidth, h - TopHeight - BottomHeight);
    BottomPanel->setGeometry(0, h - BottomHeight, w, BottomHeight);
    ShellListView->setGeometry(LeftWidth, TopHeight, w - LeftWidth, h - TopHeight - BottomHeight);
    laNoShares->setGeometry(10, 40, qMax(0, ShellListView->width() - 20), 60);

    // Labels are right-aligned and end where their box begins, so longer captions grow left.
    auto fit = [](QWidget* control, int designHeight) {
        // A box may grow taller than designed where the desktop's font or style needs it, but
        // never smaller.
        return qMax(designHeight, control->sizeHint().height());
    };
    const int comboHeight = fit(ShellComboBox, 22);
    // Centred on y = 21, the height of the buttons' middle: a height of 22 starts at 10, one of 30
    // at 6. The boxes at the bottom keep their designed middle in the same way.
    ShellComboBox->setGeometry(90, qMax(0, 21 - comboHeight / 2), 335 + dw, comboHeight);
    laDirectory->setGeometry(0, ShellComboBox->y(), 86, comboHeight);
    spbLast->setGeometry(429 + dw, 5, 31, 31);
    spbHome->setGeometry(484 + dw, 5, 31, 31);
    spbUp->setGeometry(514 + dw, 5, 31, 31);
    spbNew->setGeometry(544 + dw, 5, 31, 31);

    const int fileHeight = fit(cbSelectedFile, 21);
    cbSelectedFile->setGeometry(90, 15 - (fileHeight - 21) / 2, 487 + dw, fileHeight);
    laFilename->setGeometry(0, cbSelectedFile->y(), 86, fileHeight);
    const int filterHeight = fit(cbFilter, 21);
    cbFilter->setGeometry(90, 45 - (filterHeight - 21) / 2, 241, filterHeight);
    laFileType->setGeometry(0, cbFilter->y(), 86, filterHeight);
    // Both buttons widen for longer captions and grow to the left: Cancel ends at 577 + dw, in
    // line with the file name box (90 + 487), and OK ends 4 pixels before Cancel.
    const int cancelWidth = qMax(101, btbCancel->sizeHint().width());
    const int okWidth = qMax(71, btbOK->sizeHint().width());
    btbCancel->setGeometry(577 + dw - cancelWidth, 40, cancelWidth, 31);
    btbOK->setGeometry(btbCancel->x() - 4 - okWidth, 40, okWidth, 31);
}
