// What every window builds alike: the catalog dialog (what it offers, where it starts, what it
// gives back), the fields that show paths, the position kept between runs, the settings
// written as it closes and the density it follows.
#include "dialogs/WindowParts.h"
#include "dialogs/DialogHook.h"
#include "platform/IniFile.h"
#include "platform/SvgImageList.h"
#include "tests/common/FileBytes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Drives the shared window helpers against real Qt widgets and temporary folders, and compares
// what they show, return or leave on disk. Dialogs are answered by a hook set before the call that
// opens them, so no user is needed. Path fields are described by a table of functions, which lets
// one test body run on a line edit and on both kinds of combo box. Position and settings tests
// pass their data through an ini file, so that a value read back has really been written.
TEST(PickPoFile, OffersCatalogsAndTemplatesAndGivesTheWholePath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pot = dir.filePath("app.pot");
    QFile file(pot);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QStringList filters;
    QString start, title;
    // The answer is set before PickPoFile because that call returns only once its dialog is done.
    // The lambda looks at the dialog from inside and copies out what is checked below; it captures
    // by reference, so the three variables must outlive the call.
    SetNextDialogAnswer([&](QDialog& d) {
        auto& dialog = dynamic_cast<QFileDialog&>(d);
        filters = dialog.nameFilters();
        start = dialog.directory().absolutePath();
        title = dialog.windowTitle();
        dialog.selectFile(pot);
        return int(QDialog::Accepted);
    });
    QString picked;
    ASSERT_TRUE(PickPoFile(nullptr, dir.path(), "Pick one", picked));
    EXPECT_EQ(filters, (QStringList{"po files (*.po *.pot)", "all (*.*)"}));
    EXPECT_EQ(start, QDir(dir.path()).absolutePath());
    EXPECT_EQ(title, "Pick one");
    EXPECT_EQ(picked, pot);

    SetNextDialogAnswer(QDialog::Rejected);
    // Cleared because it still holds the path of the accepted run; only then does an empty string
    // show that a rejected dialog gives nothing back.
    picked.clear();
    EXPECT_FALSE(PickPoFile(nullptr, dir.path(), "Pick one", picked));
    EXPECT_TRUE(picked.isEmpty());
}

// A field that shows a path, in each of its kinds, at a width too small for a long path.
struct PathField {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest accepts there.
    const char* Kind;
    std::function<std::unique_ptr<QWidget>()> Make;
    // Set, Shown and Tip cast the widget to the type that Make of the same row built, so functions
    // of different rows must not be mixed.
    std::function<void(QWidget*, const QString&)> Set;
    std::function<QString(const QWidget*)> Shown;
    std::function<QString(const QWidget*)> Tip;
};

class PathFieldTest : public testing::TestWithParam<PathField> {};

const QString LongPath = "/home/translator/projects/desktop-application/locale/de/LC_MESSAGES/"
                         "application-de.po";

TEST(ElidedPath, KeepsTheFileNameWholeAndTheFolderStart) {
    const QFontMetrics metrics(QApplication::font());
    const QString name = "application-de.po";
    const int nameWidth = metrics.horizontalAdvance(name);
    // Each width has room for the whole name and a little more, so the cut has to fall in the
    // folder part. Widths are built from the measured name, not fixed, because the font differs
    // between machines.
    for (const int width : {nameWidth + 40, nameWidth + 120, nameWidth + 200}) {
        const QString shown = ElidedPath(LongPath, metrics, width);
        EXPECT_LE(metrics.horizontalAdvance(shown), width);
        EXPECT_TRUE(shown.endsWith(QChar(0x2026) + name)) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith("/h")) << shown.toStdString();
    }
    // A name too long for the field loses its own middle, and the field is not overrun.
    const QString narrow = ElidedPath(LongPath, metrics, nameWidth / 2);
    EXPECT_LE(metrics.horizontalAdvance(narrow), nameWidth / 2);
    EXPECT_TRUE(narrow.contains(QChar(0x2026)));
    EXPECT_EQ(ElidedPath("/tmp/a.po", metrics, 1000), "/tmp/a.po");
}

TEST_P(PathFieldTest, ALongPathKeepsItsFileNameAndShowsWholeInTheToolTip) {
    const PathField& f = GetParam();
    std::unique_ptr<QWidget> field = f.Make();
    field->resize(200, field->sizeHint().height());
    field->show();
    f.Set(field.get(), LongPath);
    const QString shown = f.Shown(field.get());
    EXPECT_LT(shown.size(), LongPath.size());
    EXPECT_TRUE(shown.endsWith("application-de.po")) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("/home")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(f.Tip(field.get()), LongPath);
    // A tool tip of its own stays, the path below it.
    field->setToolTip("List of po files");
    EXPECT_EQ(f.Tip(field.get()), "List of po files\n" + LongPath);
    // A path that fits is shown as it is, and the tool tip is the field's own.
    f.Set(field.get(), "/tmp/a.po");
    EXPECT_EQ(f.Shown(field.get()), "/tmp/a.po");
    EXPECT_EQ(f.Tip(field.get()), "List of po files");
    // Made wide enough, the long path is shown whole.
    f.Set(field.get(), LongPath);
    // The text width alone would not do: the field also needs room for its frame and, in a list,
    // the arrow. The 80 pixels cover both.
    field->resize(field->fontMetrics().horizontalAdvance(LongPath) + 80, field->height());
    EXPECT_EQ(f.Shown(field.get()), LongPath);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PathFieldTest,
    testing::Values(
        PathField{
            "Edit", [] { return std::make_unique<TPathEdit>(); },
            [](QWidget* w, const QString& path) { static_cast<TPathEdit*>(w)->setText(path); },
            [](const QWidget* w) { return static_cast<const TPathEdit*>(w)->ShownText(); },
            [](const QWidget* w) { return static_cast<const TPathEdit*>(w)->PathToolTip(); }},
        PathField{
            "List", [] { return std::make_unique<TPathComboBox>(); },
            [](QWidget* w, const QString& path) {
                auto* combo = static_cast<TPathComboBox*>(w);
                combo->insertItem(0, path);
                // Inserting above the current item moves the current index down with that item, so
                // the new path has to be selected explicitly when the list already holds one.
                combo->setCurrentIndex(0);
            },
            [](const QWidget* w) { return static_cast<const TPathComboBox*>(w)->ShownText(); },
            [](const QWidget* w) { return static_cast<const TPathComboBox*>(w)->PathToolTip(); }},
        PathField{
            "EditableList",
            [] {
                auto combo = std::make_unique<TPathComboBox>();
                // Must come before any Set, as setEditText has no effect on a combo box without an
                // edit field.
                combo->SetPathsEditable(true);
                return combo;
            },
            [](QWidget* w, const QString& path) {
                static_cast<TPathComboBox*>(w)->setEditText(path);
            },
            [](const QWidget* w) { return static_cast<const TPathComboBox*>(w)->ShownText(); },
            [](const QWidget* w) { return static_cast<const TPathComboBox*>(w)->PathToolTip(); }}),
    [](const testing::TestParamInfo<PathField>& info) { return std::string(info.param.Kind); });

TEST(PathField, IsEditedWhole) {
    QWidget window;
    auto* edit = new TPathEdit(&window);
    edit->resize(200, edit->sizeHint().height());
    edit->setText(LongPath);
    EXPECT_NE(edit->ShownText(), LongPath);
    window.show();
    // Focus is given only to a widget in the active window, so the window is shown and activated
    // before setFocus.
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->ShownText(), LongPath);
    edit->clearFocus();
    EXPECT_NE(edit->ShownText(), LongPath);
}

class WindowPositionTest : public testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir, since members are initialised in order and this one needs the folder's
    // path.
    QString iniName = dir.filePath("window.ini");
};

TEST_F(WindowPositionTest, TheStoredPlaceComesBackInsideTheWorkArea) {
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    QWidget first;
    first.resize(300, 200);
    first.move(area.left() + 120, area.top() + 80);
    {
        IniFile ini(iniName);
        StoreWindowPosition(ini, &first);
        // The change reaches the disk here; the restore below reads the file through an IniFile of
        // its own.
        ini.UpdateFile();
    }
    QWidget second;
    second.resize(300, 200);
    // A different starting place, so that equal positions can only come from the restore.
    second.move(area.left() + 5, area.top() + 6);
    RestoreWindowPosition(&second, IniFile(iniName));
    EXPECT_EQ(second.pos(), first.pos());

    // A place off the monitor is moved onto it.
    {
        IniFile ini(iniName);
        ini.WriteInteger("Config", "Left", area.right() + 5000);
        ini.WriteInteger("Config", "Top", area.bottom() + 5000);
        ini.UpdateFile();
    }
    RestoreWindowPosition(&second, IniFile(iniName));
    EXPECT_TRUE(area.contains(second.frameGeometry().topLeft()));
    EXPECT_LE(second.frameGeometry().right(), area.right());
}

TEST_F(WindowPositionTest, WithoutAStoredPlaceTheWindowStaysWhereItIs) {
    QWidget window;
    window.move(40, 50);
    // No place at all, then each coordinate alone: half a position counts as none, and the window
    // must not move along one axis.
    for (const char* lines : {"", "[Config]\nLeft=10\n", "[Config]\nTop=10\n"}) {
        WriteBytes(iniName, lines);
        RestoreWindowPosition(&window, IniFile(iniName));
        EXPECT_EQ(window.pos(), QPoint(40, 50)) << lines;
    }
}

TEST_F(WindowPositionTest, SettingsWrittenOnCloseOrTheFailureReported) {
    QStringList reported;
    const auto report = [&](const QString& message) { reported << message; };
    SaveSettingsOnClose(
        iniName, [](IniFile& ini) { ini.WriteString("Config", "LastPo", "/tmp/a.po"); }, report);
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(IniFile(iniName).ReadString("Config", "LastPo"), "/tmp/a.po");

    // A settings file in a folder that is a file cannot be written.
    const QString blocked = dir.filePath("blocked");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    bool written = false;
    SaveSettingsOnClose(
        blocked + "/window.ini",
        [&](IniFile& ini) {
            ini.WriteString("Config", "LastPo", "/tmp/a.po");
            // Shows that the callback ran and the failure came afterwards, from writing the file.
            written = true;
        },
        report);
    EXPECT_TRUE(written);
    // Stops the test here if nothing was reported, as first() on an empty list is not allowed.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().contains("window.ini")) << reported.first().toStdString();
}

TEST(DensityWatch, StartsAtTheFirstShowOnlyAndRescalesTheIcons) {
    SvgImageList images(24);
    TDensityWatch watch(images);
    QWidget window;
    watch.TakeScreen(&window);
    EXPECT_EQ(watch.Dpi(), qRound(window.screen()->logicalDotsPerInch()));
    EXPECT_TRUE(watch.FirstShow(&window));
    EXPECT_FALSE(watch.FirstShow(&window));
    // The icon size follows the ratio of the densities: 24 * 192 / 96 = 48.
    watch.Change(96, 192);
    EXPECT_EQ(watch.Dpi(), 192);
    EXPECT_EQ(images.Size(), 48);
    // With equal densities the ratio is 1, so the size stays 48 and is not doubled again.
    watch.Change(192, 192);
    EXPECT_EQ(images.Size(), 48);
}

} // namespace
