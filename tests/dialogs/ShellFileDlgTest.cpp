// The shell file dialog, offscreen, over real folders: start folders, the type filter, the
// file name preselected, back, up and home, the history of chosen files, a new folder, and the
// special places "Computer" and "Network".
#include "dialogs/ShellFileDlg.h"
#include "dialogs/DialogHook.h"
#include "dialogs/ShowMessageDlg.h"
#include "tests/common/FileBytes.h"
#include "tests/common/Screenshot.h"
#include "tests/common/TestPaths.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Gives each test a home and a source tree of its own in a temporary folder, and a fresh dialog
// over them. A test calls Run, which shows that dialog with a prepared answer: a function that
// works the controls while the dialog is open and returns its modal result. Inside it, d and the
// member dialog are the same object, which is why helpers such as WaitListed can be used there.
class ShellFileDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The old values are noted before the first change. A variable that was not set yields a
        // null array, by which TearDown knows to unset it again.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR"})
            Saved.emplace_back(name, qgetenv(name));
        qputenv("HOME", QFile::encodeName(dir.filePath("home")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("home/.config")));
        // The tests expect the desktop and the documents in home/Desktop and home/Documents, so
        // values from the surrounding session must not point elsewhere.
        qunsetenv("XDG_DESKTOP_DIR");
        qunsetenv("XDG_DOCUMENTS_DIR");
        for (const char* folder : {"home/Desktop", "home/Documents", "src/a/b", "src/c", "units"})
            ASSERT_TRUE(QDir().mkpath(dir.filePath(folder)));
        for (const char* file : {"units/main.pas", "units/main.dfm", "units/Other.PAS",
                                 "units/notes.txt", "src/a/b/deep.pas"})
            Touch(file);
        // An empty language leaves the English texts the tests compare with. An answer left over
        // from an earlier test would otherwise go to the first dialog shown here.
        UseTestLanguage({});
        ClearNextDialogAnswer();
        // Built last, when the folders, the environment and the language are in place.
        dialog = std::make_unique<TShellFileDialog>();
    }
    void TearDown() override {
        // The dialog goes while its folders and environment still stand. TearDown also runs when
        // SetUp has stopped early, so there may be no dialog and nothing saved.
        dialog.reset();
        ClearNextDialogAnswer();
        for (const auto& [name, value] : Saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
        UseTestLanguage({});
    }

    void Touch(const char* name) { WriteBytes(dir.filePath(name), "unit x;\n"); }
    // Cleaned so that it can be compared as a string with what the dialog reports. The name need
    // not exist: "gone" is used for a missing folder.
    QString Path(const char* name) const { return QDir::cleanPath(dir.filePath(name)); }

    // The folder's entries are read in the background; waits until they are all listed.
    void WaitListed() {
        // Events have to be processed for the background results to arrive. A thousand rounds of 5
        // ms give the listing at least five seconds. A failed assertion then leaves only this
        // helper; the calling test goes on.
        for (int i = 0; i < 1000 && !dialog->ListingComplete(); ++i) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
        ASSERT_TRUE(dialog->ListingComplete());
        QApplication::processEvents();
    }
    QStringList SortedNames() {
        QStringList names = dialog->ListedNames();
        // Letter case is ignored so that main.pas comes before Other.PAS; a plain sort would put
        // the capital first.
        names.sort(Qt::CaseInsensitive);
        return names;
    }
    // Searches the rows below the view's root, the folder on show, and compares the first column
    // exactly, with letter case. A missing name fails the test but does not stop it: the caller
    // goes on with an invalid index. Call it only once the entries are listed.
    QModelIndex Entry(const QString& name) {
        const QAbstractItemModel* model = dialog->ShellListView->model();
        const QModelIndex root = dialog->ShellListView->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            if (model->index(row, 0, root).data().toString() == name)
                return model->index(row, 0, root);
        ADD_FAILURE() << "not listed: " << name.toStdString();
        return {};
    }
    void DoubleClick(const QString& name) {
        const QModelIndex index = Entry(name);
        // A real double click makes the row current first, so that is done by hand before the
        // signal is sent.
        dialog->ShellListView->setCurrentIndex(index);
        emit dialog->ShellListView->doubleClicked(index);
    }

    // Runs Execute with the given answer; returns its result and the file name.
    bool Run(const QString& initialDir, const QString& defaultDir, QString& filename,
             std::function<int(TShellFileDialog&)> answer,
             const QString& filter = QStringLiteral("pas files|*.pas")) {
        // The answer is kept by reference, so it must be used before Run returns. The cast relies
        // on the first dialog shown being this one; dialogs opened from within it need an answer
        // of their own, set by the answer function.
        SetNextDialogAnswer([&](QDialog& d) { return answer(static_cast<TShellFileDialog&>(d)); });
        return dialog->Execute(QStringLiteral("Select unit"), filter, initialDir, defaultDir, {},
                               filename);
    }

    std::vector<std::pair<const char*, QByteArray>> Saved;
    QTemporaryDir dir;
    std::unique_ptr<TShellFileDialog> dialog;
};

TEST_F(ShellFileDialogTest, StartFolders) {
    const QString current = QDir::currentPath();
    // The default folder counts only when the initial one is empty: with "gone" and src the start
    // is home/Documents, not src. In the last case an extra slash before an existing path makes it
    // a network path that can still be opened, and both slashes are kept.
    const struct {
        const char* name;
        QString initial, fallback;
        QString folder, root;
    } cases[] = {
        {"initial folder", Path("units"), Path("src"), Path("units"), rfMyComputer},
        {"no initial folder: the default one", "", Path("src"), Path("src"), rfMyComputer},
        {"initial folder missing: documents", Path("gone"), Path("src"), Path("home/Documents"),
         rfPersonal},
        {"both empty: the current folder", "", "", current, rfMyComputer},
        {"default missing, no initial: current folder", "", Path("gone"), current, rfMyComputer},
        {"two slashes: a network path", "/" + Path("units"), "", "/" + Path("units"), rfNetwork},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString filename;
        QString root, folder;
        EXPECT_FALSE(Run(c.initial, c.fallback, filename, [&](TShellFileDialog& d) {
            root = d.Root();
            folder = d.CurrentPath();
            EXPECT_FALSE(d.spbLast->isEnabled());
            return int(mrCancel);
        }));
        EXPECT_EQ(root, c.root);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(dialog->windowTitle(), "Select unit");
    }
    EXPECT_EQ(ChooseStartLocation("", "", "/docs", "/cur").Folder, "/cur");
    EXPECT_EQ(ChooseStartLocation("//srv/share", "", "/docs", "/cur").Root, rfPersonal)
        << "a network path that is not there is replaced like any other";
}

TEST_F(ShellFileDialogTest, FilterListsFoldersAndMatchingFiles) {
    // The folder's name does not match *.pas, yet it must stay listed, since the filter applies to
    // files only.
    ASSERT_TRUE(QDir().mkpath(Path("units/sub.pas.d")));
    QString filename;
    QStringList pas, all;
    Run(
        Path("units"), "", filename,
        [&](TShellFileDialog& d) {
            WaitListed();
            pas = SortedNames();
            EXPECT_EQ(d.cbFilter->count(), 2);
            d.cbFilter->setCurrentIndex(1);
            // The model applies a new filter a moment later.
            for (int i = 0; i < 400 && d.ListedNames().size() < 5; ++i) {
                QApplication::processEvents();
                QThread::msleep(5);
            }
            // Five entries are expected, four files and the folder. After about two seconds
            // without them the loop gives up, and the comparison below shows what was listed.
            all = SortedNames();
            return int(mrCancel);
        },
        "pas files|*.pas|all|*.*");
    EXPECT_EQ(pas, QStringList({"main.pas", "Other.PAS", "sub.pas.d"}));
    EXPECT_EQ(all, QStringList({"main.dfm", "main.pas", "notes.txt", "Other.PAS", "sub.pas.d"}));
    EXPECT_EQ(FilterMasks("*.pas; *.inc"), QStringList({"*.pas", "*.inc"}));
}

TEST_F(ShellFileDialogTest, FileNameIsPreselectedWhenListed) {
    // Only the name part counts, whatever its letter case: MAIN.PAS finds main.pas in units, and
    // the result is the path of the file found there, not the one passed in.
    QString filename = Path("elsewhere/MAIN.PAS");
    QString shown, selected;
    EXPECT_TRUE(Run(Path("units"), "", filename, [&](TShellFileDialog& d) {
        WaitListed();
        shown = d.cbSelectedFile->currentText();
        selected = d.SelectedName();
        // The click closes the dialog with a result, which the answer hands on, so Run returns
        // what the button decided.
        d.btbOK->click();
        return d.result();
    }));
    EXPECT_EQ(selected, "main.pas");
    EXPECT_EQ(shown, Path("units/main.pas"));
    EXPECT_EQ(filename, Path("units/main.pas"));

    // A name that is not listed is shown as given; Cancel leaves it unchanged.
    filename = QStringLiteral("nothing.pas");
    EXPECT_FALSE(Run(Path("units"), "", filename, [&](TShellFileDialog& d) {
        WaitListed();
        shown = d.cbSelectedFile->currentText();
        EXPECT_EQ(d.SelectedName(), "");
        d.cbSelectedFile->setEditText("changed");
        d.btbCancel->click();
        return d.result();
    }));
    EXPECT_EQ(shown, "nothing.pas");
    EXPECT_EQ(filename, "nothing.pas");
}

TEST_F(ShellFileDialogTest, BackUpAndDoubleClicks) {
    QString filename;
    QStringList visited;
    EXPECT_TRUE(Run(Path("src"), "", filename, [&](TShellFileDialog& d) {
        WaitListed();
        // Each double click needs its row to be listed, hence the waits between. Going back needs
        // none, as CurrentPath changes at once.
        DoubleClick("a"); // A = src, B = src/a
        WaitListed();
        DoubleClick("b");
        WaitListed();
        visited << d.CurrentPath();
        EXPECT_TRUE(d.spbLast->isEnabled());
        d.spbLast->clicked(); // back to src/a
        visited << d.CurrentPath();
        EXPECT_TRUE(d.spbLast->isEnabled());
        d.spbLast->clicked(); // back to src
        visited << d.CurrentPath();
        EXPECT_FALSE(d.spbLast->isEnabled()) << "nothing left to go back to";
        // Up: src/a/b -> src/a; the folder path box shows the branch down to it.
        d.SetPath(Path("src/a/b"));
        d.spbUp->clicked();
        visited << d.CurrentPath();
        EXPECT_EQ(d.ShellComboBox->currentText(), "a");
        EXPECT_EQ(d.ShellComboBox->itemText(0), "Computer");
        // A double click on a file chooses it.
        WaitListed();
        d.SetPath(Path("src/a/b"));
        WaitListed();
        DoubleClick("deep.pas");
        return d.result();
    }));
    EXPECT_EQ(visited, QStringList({Path("src/a/b"), Path("src/a"), Path("src"), Path("src/a")}));
    EXPECT_EQ(filename, Path("src/a/b/deep.pas"));
    // The chosen file entered the history; the folders opened on the way did not.
    EXPECT_EQ(dialog->cbSelectedFile->count(), 1);
}

TEST_F(ShellFileDialogTest, SpecialPlacesAndBackToThem) {
    QString filename;
    Run(Path("units"), "", filename, [&](TShellFileDialog& d) {
        d.spbDesktop->clicked();
        EXPECT_EQ(d.Root(), rfDesktop);
        EXPECT_EQ(d.CurrentPath(), Path("home/Desktop"));
        EXPECT_EQ(d.Level(), 0);
        d.spbPersonal->clicked();
        EXPECT_EQ(d.CurrentPath(), Path("home/Documents"));
        EXPECT_EQ(d.ShellComboBox->currentText(), "My Documents");
        // A step back restores the root together with the path: first the desktop root, then units
        // under rfMyComputer. The path alone would not tell under which root it was shown.
        d.spbLast->clicked();
        EXPECT_EQ(d.Root(), rfDesktop);
        EXPECT_EQ(d.CurrentPath(), Path("home/Desktop"));
        d.spbLast->clicked();
        EXPECT_EQ(d.Root(), rfMyComputer);
        EXPECT_EQ(d.CurrentPath(), Path("units"));
        EXPECT_FALSE(d.spbLast->isEnabled());
        return int(mrCancel);
    });
}

TEST_F(ShellFileDialogTest, HomeAndItsMissingFolder) {
    QString filename;
    Run(Path("src/a"), Path("units"), filename, [&](TShellFileDialog& d) {
        // Home is the default folder given to Execute, here units, not the user's home folder.
        d.spbHome->clicked();
        EXPECT_EQ(d.CurrentPath(), Path("units"));
        EXPECT_EQ(d.Root(), rfMyComputer);
        return int(mrCancel);
    });
    // A default folder that is gone is reported and dropped from the file history.
    const QString gone = Path("gone");
    Run(Path("src"), gone, filename, [&](TShellFileDialog& d) {
        d.cbSelectedFile->addItem(Path("units/main.pas"));
        // Upper case shows that the entry is found and removed whatever its letter case. The other
        // entry stays, so two become one.
        d.cbSelectedFile->addItem(gone.toUpper());
        // Set before the click, as the message opens inside it. Showing the message uses the
        // answer up, so one still waiting afterwards means that no message came.
        SetNextDialogAnswer(mrOk);
        d.spbHome->clicked();
        EXPECT_FALSE(HasNextDialogAnswer()) << "no message shown";
        EXPECT_EQ(LastShownMessage().DlgType, mdtError);
        EXPECT_EQ(LastShownMessage().Message, "Directory not found:\r\n" + gone + "!");
        EXPECT_EQ(d.CurrentPath(), Path("src"));
        EXPECT_EQ(d.cbSelectedFile->count(), 1);
        EXPECT_EQ(d.cbSelectedFile->currentText(), Path("units/main.pas"));
        return int(mrCancel);
    });
}

TEST_F(ShellFileDialogTest, HistoryOfChosenFilesAndEmptyName) {
    const QString main = Path("units/main.pas");
    // The same dialog runs three times and keeps its history. The upper-case path is returned as
    // typed but adds no entry, because it differs from the first in letter case only; two items
    // remain, in the order chosen.
    for (const QString& chosen : {main, main.toUpper(), Path("units/Other.PAS")}) {
        QString filename;
        EXPECT_TRUE(Run(Path("units"), "", filename, [&](TShellFileDialog& d) {
            d.cbSelectedFile->setEditText(chosen);
            d.btbOK->click();
            return d.result();
        }));
        EXPECT_EQ(filename, chosen);
    }
    QStringList items;
    for (int i = 0; i < dialog->cbSelectedFile->count(); ++i)
        items << dialog->cbSelectedFile->itemText(i);
    EXPECT_EQ(items, QStringList({main, Path("units/Other.PAS")}));

    // OK on an empty box is still a choice: Run returns true and the old name is replaced by an
    // empty one.
    QString filename = QStringLiteral("was");
    EXPECT_TRUE(Run(Path("units"), "", filename, [&](TShellFileDialog& d) {
        d.cbSelectedFile->setEditText(QString());
        d.btbOK->click();
        return d.result();
    }));
    EXPECT_EQ(filename, "");
}

TEST_F(ShellFileDialogTest, CreateNewFolder) {
    QString filename;
    Run(Path("src"), "", filename, [&](TShellFileDialog& d) {
        WaitListed();
        // The input box opens inside the click on spbNew, so its answer must be ready before. The
        // two-part name asks for a folder within a folder, neither of which exists yet.
        SetNextDialogAnswer([&](QDialog& query) {
            auto& input = dynamic_cast<QInputDialog&>(query);
            EXPECT_EQ(input.windowTitle(), Path("src"));
            EXPECT_EQ(input.labelText(), "New subdirectory:");
            input.setTextValue("made/inner");
            return int(QDialog::Accepted);
        });
        d.spbNew->clicked();
        EXPECT_TRUE(QFileInfo(Path("src/made/inner")).isDir());
        WaitListed();
        // The new folder may reach the list a little after it was made, so up to 200 further
        // rounds of 5 ms are allowed.
        for (int i = 0; i < 200 && !d.ListedNames().contains("made"); ++i) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
        EXPECT_TRUE(d.ListedNames().contains("made"));

        // A file in the way: the folder cannot be made.
        Touch("src/blocker");
        SetNextDialogAnswer([&](QDialog& query) {
            dynamic_cast<QInputDialog&>(query).setTextValue("blocker/x");
            // Two dialogs follow each other here. The answer to the input box is already in use,
            // so the one for the error message can be set from inside it.
            SetNextDialogAnswer(mrOk);
            return int(QDialog::Accepted);
        });
        d.spbNew->clicked();
        EXPECT_FALSE(HasNextDialogAnswer()) << "no message shown";
        EXPECT_EQ(LastShownMessage().Message,
                  "Could not create directory:\r\n" + Path("src/blocker/x") + "!");
        return int(mrCancel);
    });
}

TEST_F(ShellFileDialogTest, ComputerListsVolumesFirstAndTheRootFolder) {
    for (const char* language : {"", "de"}) {
        SCOPED_TRACE(language);
        UseTestLanguage(QString::fromLatin1(language));
        // Made anew after the language switch, so that its captions are set in that language.
        dialog = std::make_unique<TShellFileDialog>();
        QString filename = Path("units/main.pas");
        QStringList names;
        Run(Path("units"), "", filename, [&](TShellFileDialog& d) {
            d.spbComputer->clicked();
            EXPECT_EQ(d.Root(), rfMyComputer);
            EXPECT_EQ(d.Level(), 0);
            names = d.ListedNames();
            // Lets the layout settle before the picture is taken and the widths are measured.
            QApplication::processEvents();
            EXPECT_FALSE(SaveScreenshot(&d, *language ? "shell-dialog-computer-de"
                                                      : "shell-dialog-computer-en")
                             .isEmpty());
            // Every label shows its whole caption.
            for (QLabel* label : {d.laDirectory, d.laFilename, d.laFileType})
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            for (TKvButton* button : {d.btbOK, d.btbCancel})
                EXPECT_GE(button->width(), button->sizeHint().width());
            // The name column takes at least half of the list, the four fill it.
            const QTreeView* list = d.ShellListView;
            EXPECT_GE(list->columnWidth(0), list->viewport()->width() / 2);
            EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2) +
                          list->columnWidth(3),
                      list->viewport()->width());
            return int(mrCancel);
        });
        // Mounts differ between machines, so the expected volumes are worked out from the current
        // mount table. The size check guards the index in the loop.
        const QList<TShellPlace> volumes = ComputerVolumes(MountedVolumes());
        ASSERT_GE(names.size(), volumes.size());
        for (qsizetype i = 0; i < volumes.size(); ++i)
            EXPECT_EQ(names[i], volumes[i].DisplayName);
        for (const QString& folder : QDir("/").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            EXPECT_TRUE(names.contains(folder)) << folder.toStdString();
        if (*language) {
            EXPECT_EQ(dialog->laFilename->text(), "Dateiname:");
            EXPECT_EQ(dialog->spbComputer->Caption(), "Computer");
            EXPECT_EQ(dialog->spbPersonal->Caption(), "Eigene Dateien");
            EXPECT_EQ(dialog->btbCancel->text(), "Abbrechen");
            EXPECT_EQ(dialog->spbUp->toolTip(), "Einen Ordner nach oben");
        }
    }
}

TEST_F(ShellFileDialogTest, NetworkListsSharesOrSaysThereAreNone) {
    QString filename;
    Run(Path("units"), "", filename, [&](TShellFileDialog& d) {
        d.spbNetwork->clicked();
        EXPECT_EQ(d.Root(), rfNetwork);
        // Machines with and without shares can both pass: the count must match the mount table,
        // and the notice must show exactly when that count is zero.
        const QList<TShellPlace> shares = NetworkShares(MountedVolumes());
        EXPECT_EQ(d.ListedNames().size(), shares.size());
        EXPECT_EQ(d.laNoShares->isVisible(), shares.isEmpty());
        EXPECT_FALSE(d.spbNew->isEnabled()) << "no folder to create one in";
        return int(mrCancel);
    });
}

TEST(ShellPlaces, VolumesAndSharesFromTheMountTable) {
    // Each row holds a path, a file system type and a label. The root, proc and tmpfs rows must
    // appear in neither list, while /boot counts as a volume. The nfs4, cifs, sshfs and 9p rows
    // become shares, and both lists keep the order of the table.
    const QList<TMountedVolume> volumes = {
        {"/", "ext4", "/"},
        {"/proc", "proc", "proc"},
        {"/run/user/1000", "tmpfs", "tmpfs"},
        {"/media/usb", "vfat", "USBSTICK"},
        {"/run/media/me/DATA", "ext4", "DATA"},
        {"/mnt/nas", "nfs4", "nas:/export"},
        {"/mnt/win", "cifs", "//srv/share"},
        {"/home/me/remote", "fuse.sshfs", "me@host:"},
        {"/mnt/host", "9p", "hostshare"},
        {"/boot", "ext4", "boot"},
    };
    QStringList computer, network;
    for (const TShellPlace& p : ComputerVolumes(volumes))
        computer << p.DisplayName + u'=' + p.Path;
    for (const TShellPlace& p : NetworkShares(volumes))
        network << p.DisplayName;
    EXPECT_EQ(computer,
              QStringList({"USBSTICK=/media/usb", "DATA=/run/media/me/DATA", "boot=/boot"}));
    EXPECT_EQ(network, QStringList({"nas:/export", "//srv/share", "me@host:", "hostshare"}));
    for (const char* type : {"nfs", "NFS4", "smb3", "fuse.sshfs", "9p"})
        EXPECT_TRUE(IsNetworkFileSystem(type)) << type;
    // The gvfs mount itself does not count as a network file system, though the folders in it are
    // listed as shares below.
    for (const char* type : {"ext4", "fuse.gvfsd-fuse", "fuse", "vfat"})
        EXPECT_FALSE(IsNetworkFileSystem(type)) << type;
    EXPECT_TRUE(IsNetworkPath("//srv/share"));
    EXPECT_FALSE(IsNetworkPath("/srv/share"));

    // The desktop's gvfs mount holds one folder per mount.
    QTemporaryDir gvfs;
    ASSERT_TRUE(QDir().mkpath(gvfs.filePath("smb-share:server=nas,share=music")));
    // The mount point has to be a real folder because its subfolders are read; the subfolder's
    // name becomes the label of the share.
    const QList<TShellPlace> mounts =
        NetworkShares({{gvfs.path(), "fuse.gvfsd-fuse", "gvfsd-fuse"}});
    ASSERT_EQ(mounts.size(), 1);
    EXPECT_EQ(mounts[0].DisplayName, "smb-share:server=nas,share=music");
}

} // namespace
