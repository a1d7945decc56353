// The history list editor: block moves and removals, the width rule, OK and Cancel.
#include "dialogs/DialogHook.h"
#include "dialogs/EditHistListDlg.h"
#include "dialogs/HistListEdit.h"
#include "frame/Placement.h"
#include "tests/common/Screenshot.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// AFTER is the whole list after the move, MOVED the new indexes of the selected entries in the
// order in which the function returns them.
struct MoveCase {
    const char* name;
    bool up;
    QList<int> selected;
    QStringList after;
    QList<int> moved;
};

class BlockMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(BlockMoves, MoveByOne) {
    const MoveCase& c = GetParam();
    QStringList list{"a", "b", "c", "d", "e", "f"};
    // Both functions change the list in place and return where the selection now is, which a
    // caller needs to select the same entries again.
    const QList<int> moved =
        c.up ? MoveSelectedUp(list, c.selected) : MoveSelectedDown(list, c.selected);
    EXPECT_EQ(list, c.after);
    EXPECT_EQ(moved, c.moved);
}

// An entry at the edge can't move, and selected neighbours stuck behind it stay too, so a block
// never changes its inner order. Moving {0, 1, 4} up leaves 0 and 1 and swaps "e" with "d", giving
// {0, 1, 3}. Moving down works from the bottom: 5 is at the end, 4 is blocked by it, 0 goes to 1,
// hence {5, 4, 1}.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockMoves,
    ::testing::Values(
        MoveCase{"UpTopBlockStays", true, {0, 1, 4}, {"a", "b", "c", "e", "d", "f"}, {0, 1, 3}},
        MoveCase{"UpNeighboursTogether", true, {2, 3}, {"a", "c", "d", "b", "e", "f"}, {1, 2}},
        MoveCase{"DownLastStays", false, {5}, {"a", "b", "c", "d", "e", "f"}, {5}},
        MoveCase{
            "DownBottomBlockStays", false, {0, 4, 5}, {"b", "a", "c", "d", "e", "f"}, {5, 4, 1}},
        MoveCase{"NothingSelected", true, {}, {"a", "b", "c", "d", "e", "f"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The second argument is the number of entries left. Index 1 of 2 is still valid, 3 is past the
// end and becomes the last index 1, and an empty list has no current entry, so -1.
TEST(CurrentAfterRemovalTest, KeepsIndexOrTakesLast) {
    EXPECT_EQ(CurrentAfterRemoval(1, 2), 1);
    EXPECT_EQ(CurrentAfterRemoval(3, 2), 1);
    EXPECT_EQ(CurrentAfterRemoval(0, 0), -1);
}

// Provides five entries, each with an object attached. The raw pointers are in the list handed to
// the editor, while the QPointers beside it turn null when an object is destroyed and so reveal
// what was deleted.
class HistListDialog : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestLanguage({});
        for (int i = 0; i < 5; ++i) {
            auto* object = new QObject;
            objects.append(object);
            list.append({QStringLiteral("/home/user/file%1.po").arg(i), object});
        }
    }
    void TearDown() override {
        // Drops an answer that no dialog used up, so that it can't reach a dialog of the next
        // test.
        ClearNextDialogAnswer();
        // Objects deleted during the test have null pointers here, and deleting null does nothing,
        // so none is freed twice.
        for (const QPointer<QObject>& o : objects)
            delete o.data();
    }
    static QListWidget* Box(QDialog& d) { return d.findChild<QListWidget*>("lbxStringList"); }
    static void Select(QDialog& d, const QList<int>& rows, int current) {
        QListWidget* box = Box(d);
        // NoUpdate moves the current row without selecting it, so the rows given are the only ones
        // selected afterwards.
        box->setCurrentRow(current, QItemSelectionModel::NoUpdate);
        box->clearSelection();
        for (int r : rows)
            box->item(r)->setSelected(true);
    }
    THistList list;
    QList<QPointer<QObject>> objects;
};

TEST_F(HistListDialog, RemoveThenOkDeletesObjectsAndSelectsLast) {
    QStringList shown;
    SetNextDialogAnswer([&](QDialog& d) {
        // Two of five entries remain, and the current row 3 is past their end, so the selection
        // falls on the last one, row 1.
        Select(d, {0, 2, 3}, 3);
        QTest::mouseClick(d.findChild<TKvButton*>("btnDelete"), Qt::LeftButton);
        for (int i = 0; i < Box(d)->count(); ++i)
            shown << Box(d)->item(i)->text();
        EXPECT_EQ(Box(d)->currentRow(), 1);
        EXPECT_TRUE(Box(d)->item(1)->isSelected());
        return int(mrOk);
    });
    int index = 2;
    // INDEX goes in as the entry to preselect and comes back as that entry's new position.
    EXPECT_TRUE(EditHistList(DefaultPos, {}, QStringLiteral("Files"), list, true, index));
    EXPECT_EQ(shown, (QStringList{"/home/user/file1.po", "/home/user/file4.po"}));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Object, objects[1].data());
    EXPECT_EQ(list[1].Object, objects[4].data());
    EXPECT_TRUE(objects[0].isNull());
    EXPECT_TRUE(objects[2].isNull());
    EXPECT_TRUE(objects[3].isNull());
    EXPECT_EQ(index, -1); // the preselected entry was removed
}

// Removes entries in the dialog and then cancels. Neither the list nor the objects may be touched
// before OK, or there would be nothing to go back to.
TEST_F(HistListDialog, CancelKeepsEverything) {
    SetNextDialogAnswer([&](QDialog& d) {
        Select(d, {0, 1, 2}, 0);
        QTest::mouseClick(d.findChild<TKvButton*>("btnDelete"), Qt::LeftButton);
        QTest::mouseClick(d.findChild<TKvButton*>("CancelBtn"), Qt::LeftButton);
        return d.result();
    });
    int index = 1;
    EXPECT_FALSE(EditHistList(DefaultPos, {}, {}, list, true, index));
    EXPECT_EQ(list.size(), 5);
    for (const QPointer<QObject>& o : objects)
        EXPECT_FALSE(o.isNull());
    EXPECT_EQ(index, 1);
}

// The selection has to follow the moved entry, otherwise the second click would move a different
// one. The entry goes from 2 to 1 to 0, and the index returned follows it.
TEST_F(HistListDialog, OkGivesTheMovedIndex) {
    SetNextDialogAnswer([&](QDialog& d) {
        Select(d, {2}, 2);
        QTest::mouseClick(d.findChild<TKvButton*>("UpBtn"), Qt::LeftButton);
        QTest::mouseClick(d.findChild<TKvButton*>("UpBtn"), Qt::LeftButton);
        QTest::mouseClick(d.findChild<TKvButton*>("OKBtn"), Qt::LeftButton);
        return d.result();
    });
    int index = 2;
    EXPECT_TRUE(EditHistList(DefaultPos, {}, {}, list, false, index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(list[0].Object, objects[2].data());
}

TEST_F(HistListDialog, WidthIsLimitedToAThirdOfTheMonitor) {
    // A text far wider than any limit, so the width measured is the limit and not the need of the
    // entries. It has no object, which the list allows.
    list.append({QString(400, u'W'), nullptr});
    int width = 0, maxWidth = 0;
    SetNextDialogAnswer([&](QDialog& d) {
        // Measured while the dialog is still open, as it is gone once EditHistList returns.
        width = Box(d)->width();
        maxWidth = static_cast<TEditHistListDialog&>(d).MaxWidth();
        return int(mrCancel);
    });
    int index = -1;
    EditHistList(DefaultPos, {}, {}, list, true, index);
    EXPECT_EQ(maxWidth, QGuiApplication::primaryScreen()->geometry().width() / 3);
    EXPECT_EQ(width, maxWidth + 2 * 5);
}

TEST_F(HistListDialog, ComboListAndScreenshots) {
    for (const char* language : {"en", "de"}) {
        // English is the untranslated text, so it is asked for with an empty name, which loads no
        // catalog.
        UseTestLanguage(QString::fromLatin1(language) == "en" ? QString() : QString(language));
        QComboBox combo;
        combo.setEditable(true);
        for (const THistItem& item : list)
            combo.addItem(item.Text);
        QString saved, title;
        SetNextDialogAnswer([&](QDialog& d) {
            title = d.windowTitle();
            Select(d, {1}, 1);
            saved = SaveScreenshot(&d, QStringLiteral("histlist-%1").arg(language));
            for (auto* b : d.findChildren<TKvButton*>())
                if (!b->text().isEmpty()) {
                    // A caption must fit its button in both languages, since translated captions
                    // can be longer.
                    EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
                }
            // Comes after the screenshot, so the picture shows all five entries. One is then
            // removed, which leaves 4 in the combo box.
            QTest::mouseClick(d.findChild<TKvButton*>("btnDelete"), Qt::LeftButton);
            return int(mrOk);
        });
        EXPECT_TRUE(EditComboList(DefaultPos, {}, QStringLiteral("Recent files:"), &combo));
        EXPECT_FALSE(saved.isEmpty());
        EXPECT_EQ(combo.count(), 4);
        EXPECT_EQ(title,
                  QString(language) == "de" ? "Listeneinträge bearbeiten" : "Edit list entries");
    }
}

} // namespace
