/*
 * Checks that lists of recent texts survive a trip through an ini file in the right order, first
 * as plain string lists and then as combo box items. The tests with a file write a small ini into
 * a temporary folder, run load, add or save calls on it, and compare the resulting list or the
 * exact bytes. Saved values stay in the IniFile object until UpdateFile runs, so that call has to
 * come before the bytes on disk are read. The combo tests also follow the drop-down state, both as
 * a flag and as the arrow's width in the style. The last two tests cover objects attached to items
 * and menus drawn by handlers.
 */
#include "frame/History.h"
#include "platform/IniFile.h"
#include "tests/common/FileBytes.h"

#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The folder has to outlive the use of the returned path, because QTemporaryDir removes its
// content when it is destroyed. The file name is fixed, so a folder holds one such ini file.
QString WriteIni(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath("tool.ini");
    WriteBytes(path, text);
    return path;
}

TEST(LoadHistory, GapsEmptyValuesAndDuplicates) {
    QTemporaryDir dir;
    // With a limit of 10 the numbers 0 to 9 count, not the number of texts found, so History12 is
    // out of reach although only two texts come back. The gap at 1 and 2 does not end the search,
    // the empty History3 is skipped, and History6 is dropped because it equals History0 apart from
    // letter case.
    const IniFile ini(WriteIni(dir, "[PoFiles]\nHistory0=/a/de.po\nHistory3=\nHistory5=/b/fr.po\n"
                                    "History6=/A/DE.PO\nHistory12=/c/late.po\n"));
    QStringList list{"designed"};
    LoadHistory(ini, "PoFiles", "", list, 10, false);
    EXPECT_EQ(list, QStringList({"/a/de.po", "/b/fr.po"}));
    LoadHistory(ini, "Missing", "", list, 10, false);
    EXPECT_EQ(list, QStringList({"/a/de.po", "/b/fr.po"})); // untouched
    // The section is found in another letter case, and the two texts already in the list are
    // replaced, not added to. The limit of 1 leaves only History0.
    LoadHistory(ini, "pofiles", "", list, 1, false);
    EXPECT_EQ(list, QStringList({"/a/de.po"}));
}

TEST(SaveHistory, QuotesEraseAndCount) {
    QTemporaryDir dir;
    // Eight old keys face three new texts, so H3 to H7 show whether erasing works. It removes the
    // whole section first, which is why [Texts] comes after [Other] in the expected bytes.
    const QString path = WriteIni(dir, "[Texts]\nH0=a\nH1=b\nH2=c\nH3=d\nH4=e\nH5=f\nH6=g\nH7=h\n"
                                       "[Other]\nx=1\n");
    IniFile ini(path);
    const QStringList texts{"say \"hi\"", "plain", "\"quoted\""};
    SaveHistory(ini, "Texts", "H", true, texts, 8, true);
    // An empty key name stands for "History". The limit of 2 leaves out the third text, and with
    // the last argument false the quotes are written as they are, not as #.
    SaveHistory(ini, "Raw", "", true, texts, 2, false);
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(path), QByteArray("[Other]\nx=1\n[Texts]\nH0=say #hi#\nH1=plain\n"
                                          "H2=#quoted#\n[Raw]\nHistory0=say \"hi\"\n"
                                          "History1=plain\n"));
    // A second object reads the file again, so the comparison covers what reached the disk.
    // Loading with the same quote setting turns # back into quotes.
    const IniFile back(path);
    QStringList list;
    LoadHistory(back, "Texts", "H", list, 8, true);
    EXPECT_EQ(list, texts);
    LoadHistory(back, "Raw", "", list, 8, false);
    EXPECT_EQ(list, QStringList({"say \"hi\"", "plain"}));
}

TEST(SaveHistory, WithoutEraseOldKeysStay) {
    QTemporaryDir dir;
    const QString path = WriteIni(dir, "[S]\nHistory0=a\nHistory1=b\nHistory2=c\n");
    IniFile ini(path);
    // Only History0 has a new text; without erasing, History1 and History2 stay and are loaded
    // behind it. The load uses the same object without UpdateFile, so written values must be
    // readable at once.
    SaveHistory(ini, "S", "", false, {"x"}, 8, false);
    QStringList list;
    LoadHistory(ini, "S", "", list, 8, false);
    EXPECT_EQ(list, QStringList({"x", "b", "c"}));
}

TEST(AddToHistory, Table) {
    struct Case {
        QStringList Before;
        const char* Text;
        // The most texts the list may hold afterwards. The last row shows that a limit of 0 still
        // keeps the text just added.
        int Max;
        QStringList After;
    };
    const QStringList eight{"1", "2", "3", "4", "5", "6", "7", "8"};
    const Case cases[] = {
        {{"a", "b", "c"}, "c", 8, {"c", "a", "b"}}, // third moves to the top
        {{"a", "b", "c"}, "C", 8, {"C", "a", "b"}}, // the latest spelling wins
        {{"a", "b", "c"}, "a", 8, {"a", "b", "c"}},
        {{"a", "b", "c"}, "d", 8, {"d", "a", "b", "c"}},
        {eight, "new", 8, {"new", "1", "2", "3", "4", "5", "6", "7"}}, // full: oldest dropped
        {{"a", "b", "c"}, "", 8, {"a", "b", "c"}},
        {{}, "a", 0, {"a"}},
    };
    for (const Case& c : cases) {
        // AddToHistory changes the list in place, so each row works on a copy of its starting
        // list.
        QStringList list = c.Before;
        AddToHistory(list, c.Text, c.Max);
        EXPECT_EQ(list, c.After) << c.Text;
    }
}

// Asks the style for the arrow's rectangle; a width of 0 means that no arrow is shown. This checks
// the visible result, where IsComboDropDown reports the state alone.
bool ArrowShown(QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    // initFrom fills only what all widgets have in common, so the fields special to a combo box
    // are set by hand.
    option.editable = combo->isEditable();
    option.subControls = QStyle::SC_All;
    // Polishing normally waits until a widget is first shown, and these boxes never are, so it is
    // forced before the style is asked.
    combo->ensurePolished();
    return combo->style()
               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo)
               .width() > 0;
}

TEST(ComboHistory, LoadSelectsFirstAndChoosesTheStyle) {
    QTemporaryDir dir;
    const IniFile ini(WriteIni(dir, "[One]\nHistory0=/a.po\n[Two]\nHistory0=/a.po\nHistory1=/b.po\n"
                                    "History2=/c.po\n"));
    QComboBox combo;
    combo.setEditable(true);
    combo.setMaxVisibleItems(2);
    combo.addItem("designed");
    // A limit of -1 means the box's own maxVisibleItems, here 2.
    LoadComboHistory(ini, "Missing", &combo, -1, false);
    EXPECT_EQ(combo.count(), 1); // keeps what it was designed with
    EXPECT_FALSE(IsComboDropDown(&combo));

    LoadComboHistory(ini, "Two", &combo, -1, false); // the drop-down count limits it
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentText(), "/a.po");
    EXPECT_TRUE(IsComboDropDown(&combo));
    EXPECT_TRUE(ArrowShown(&combo));

    // A limit given outright is used instead of maxVisibleItems. The box goes from two entries to
    // one, so the arrow shown before has to disappear again.
    LoadComboHistory(ini, "One", &combo, 8, false);
    EXPECT_EQ(combo.count(), 1);
    EXPECT_FALSE(IsComboDropDown(&combo));
    EXPECT_FALSE(ArrowShown(&combo));
}

TEST(ComboHistory, SaveWritesItemsUpToTheCount) {
    QTemporaryDir dir;
    const QString path = WriteIni(dir, "[PoFiles]\nHistory0=x\nHistory1=y\nHistory2=z\n");
    IniFile ini(path);
    QComboBox combo;
    combo.addItems({"/a.po", "/b.po", "/c.po"});
    combo.setMaxVisibleItems(2);
    // Two of the three items are written, as maxVisibleItems is 2. The old History2=z is gone too,
    // so saving a combo box erases the section first.
    SaveComboHistory(ini, "PoFiles", &combo, -1, false);
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(path), QByteArray("[PoFiles]\nHistory0=/a.po\nHistory1=/b.po\n"));
}

TEST(ComboHistory, AddMovesItemsWithTheirData) {
    QComboBox combo;
    combo.setEditable(true);
    combo.setMaxVisibleItems(3);
    AddToComboHistory(&combo, "/a.po");
    EXPECT_FALSE(IsComboDropDown(&combo));
    // The data is set on the first item, which the next two additions push down to index 2. Adding
    // "/A.PO" finds it there in spite of the letter case and moves it to the top with the new
    // spelling and the old data, giving /A.PO, /c.po, /b.po.
    combo.setItemData(0, "data of a");
    AddToComboHistory(&combo, "/b.po");
    EXPECT_TRUE(IsComboDropDown(&combo));
    AddToComboHistory(&combo, "/c.po");
    AddToComboHistory(&combo, "/A.PO");
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "/A.PO");
    EXPECT_EQ(combo.itemData(0).toString(), "data of a");
    EXPECT_EQ(combo.currentIndex(), 0);
    AddToComboHistory(&combo, "/d.po"); // full: the oldest goes
    EXPECT_EQ(combo.itemText(2), "/c.po");
    EXPECT_EQ(combo.count(), 3);

    QComboBox list; // drop-down-list style keeps its style
    list.addItems({"x", "y"});
    AddToComboHistory(&list, "z");
    EXPECT_EQ(list.currentText(), "z");
    EXPECT_TRUE(IsComboDropDown(&list));
}

// A list that is not editable and loaded one file shows no arrow; the second file it gets
// gives it one, as it does an editable list.
TEST(ComboHistory, AListLoadedWithOneFileDropsDownOnceItHoldsTwo) {
    QTemporaryDir dir;
    const IniFile ini(WriteIni(dir, "[One]\nHistory0=/a.po\n"));
    for (const bool editable : {false, true}) {
        QComboBox combo;
        combo.setEditable(editable);
        LoadComboHistory(ini, "One", &combo, 8, false);
        EXPECT_FALSE(ArrowShown(&combo)) << editable;
        AddToComboHistory(&combo, "/b.po");
        EXPECT_TRUE(IsComboDropDown(&combo)) << editable;
        EXPECT_TRUE(ArrowShown(&combo)) << editable;
    }
}

TEST(ComboHistory, RemoveTakesTheExactTextAndItsData) {
    struct TCase {
        bool Editable;
        QString Remove;
        QStringList Left;
        int Current;   // the index current afterwards
        QString Shown; // the text the field shows afterwards
        bool DropDown;
    };
    const QList<TCase> cases = {
        // The current one goes: none is current; an editable field still names it.
        {true, "/a.po", {"/b.po", "/c.po"}, -1, "/a.po", true},
        {false, "/a.po", {"/b.po", "/c.po"}, -1, "", true},
        // Another one goes: the current one stays current.
        {false, "/b.po", {"/a.po", "/c.po"}, 0, "/a.po", true},
        // Another letter case names another file.
        {false, "/A.PO", {"/a.po", "/b.po", "/c.po"}, 0, "/a.po", true},
    };
    for (const TCase& c : cases) {
        QComboBox combo;
        combo.setEditable(c.Editable);
        // The object has no parent, so either the removal or the end of the loop has to delete it.
        // The QPointer turns null on deletion and shows which of the two it was.
        auto* attached = new QObject;
        QPointer<QObject> watch(attached);
        combo.addItem("/a.po");
        combo.addItem("/b.po", QVariant::fromValue(attached));
        combo.addItem("/c.po");
        combo.setCurrentIndex(0);
        // Items added with addItem do not pass through the history functions, so the drop-down
        // state is set here by hand.
        SetComboDropDown(&combo, true);
        RemoveFromComboHistory(&combo, c.Remove);
        QStringList left;
        for (int i = 0; i < combo.count(); ++i)
            left << combo.itemText(i);
        EXPECT_EQ(left, c.Left) << c.Remove.toStdString();
        EXPECT_EQ(combo.currentIndex(), c.Current) << c.Remove.toStdString();
        EXPECT_EQ(combo.currentText(), c.Shown) << c.Remove.toStdString();
        EXPECT_EQ(IsComboDropDown(&combo), c.DropDown) << c.Remove.toStdString();
        // The object belongs to "/b.po" and must go with that item, and only with it.
        EXPECT_EQ(watch.isNull(), c.Remove == "/b.po") << c.Remove.toStdString();
        if (watch) delete attached;
    }
    // The last one goes: a list of none shows no arrow.
    QComboBox one;
    one.setEditable(true);
    AddToComboHistory(&one, "/a.po");
    AddToComboHistory(&one, "/b.po");
    RemoveFromComboHistory(&one, "/b.po");
    RemoveFromComboHistory(&one, "/a.po");
    EXPECT_EQ(one.count(), 0);
    EXPECT_FALSE(IsComboDropDown(&one));
}

TEST(FreeListObjects, DeletesAttachedObjectsOnly) {
    QComboBox combo;
    QPointer<QObject> first = new QObject;
    QPointer<QObject> second = new QObject;
    combo.addItem("a", QVariant::fromValue(first.data()));
    combo.addItem("b", "plain data");
    combo.addItem("c", QVariant::fromValue(second.data()));
    combo.addItem("d");
    // Besides deleting the objects, the call must clear the item data that pointed to them, or the
    // second call would delete the same objects again. Data that is not an object stays.
    FreeListObjects(&combo);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(combo.itemData(0).isValid());
    EXPECT_EQ(combo.itemData(1).toString(), "plain data");
    FreeListObjects(&combo); // nothing left to free
}

TEST(OwnerDrawMenu, HandlersMeasureAndDrawEveryItemAndSubItem) {
    QMenu menu;
    menu.addAction("Edit list");
    menu.addSeparator();
    QMenu* sub = menu.addMenu("More");
    sub->addAction("Cancel");
    QStringList measured, drawn;
    // The handlers are set on the top menu only; finding "Cancel" among the drawn texts shows that
    // they reach the submenu as well.
    SetupOwnerDrawMenu(
        &menu,
        [&](const QStyleOptionMenuItem& item, QSize) {
            measured.append(item.text);
            return QSize(150, 30);
        },
        [&](QPainter* painter, const QStyleOptionMenuItem& item) {
            drawn.append(item.text);
            painter->fillRect(item.rect, Qt::red);
        });
    // Grabbing renders the menu without opening it, which makes both handlers run. The submenu is
    // a widget of its own and needs its own grab.
    const QImage picture = menu.grab().toImage();
    sub->grab();
    EXPECT_TRUE(measured.contains("Edit list"));
    EXPECT_TRUE(drawn.contains("Edit list"));
    EXPECT_TRUE(drawn.contains("Cancel"));
    EXPECT_GE(picture.width(), 150);
    // Three entries of 30 pixels would make a height of 90, and a sixth of that, 15, lies in the
    // middle of the first item, which the draw handler filled with red.
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 6), qRgb(255, 0, 0));
}

} // namespace
