// Kelvry's window, offscreen: started as the program starts it, fed catalogs by argument, by
// drop, by the history and by reload, and closed so that its settings are written.
#include "statistics/StatisticsWindow.h"
#include "dialogs/DialogHook.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/ShowMessageDlg.h"
#include "frame/Environment.h"
#include "frame/History.h"
#include "frame/ImageLoader.h"
#include "frame/Startup.h"
#include "platform/IniFile.h"
#include "platform/Translation.h"
#include "statistics/CatalogTable.h"
#include "statistics/ProblemTable.h"
#include "statistics/Statistics.h"
#include "tests/common/MsgfmtCounts.h"
#include "tests/common/Screenshot.h"
#include "tests/common/SettingsFault.h"
#include "tests/common/SharedKeys.h"
#include "tests/common/TestPaths.h"
#include "tests/common/WindowTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace Kelvry;

// A fixture that cannot be opened gives an empty array and no failure here, so a missing file
// first shows as wrong counts in the test that wanted it.
QByteArray ReadFixture(const QString& name) {
    QFile file(QDir(FixtureDir()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A parse error in line 12: a second msgstr.
const QByteArray ErrorLine12 = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\n"
                               "msgid \"a\"\nmsgstr \"A\"\n\n"
                               "msgid \"b\"\nmsgstr \"B\"\n\n"
                               "msgid \"c\"\nmsgid \"d\"\nmsgstr \"C\"\n";

class StatisticsWindowTest : public TWindowTest<TfrmMain> {
protected:
    // Counting goes on after FilesDropped has returned, so the base fixture needs to know when the
    // window is still at work. The tests read their labels right after Settle, without any wait of
    // their own.
    bool Busy() const override { return form->Counting(); }

    QString Write(const QString& name, const QByteArray& text) {
        const QString path = dir.filePath(name);
        WriteBytes(path, text);
        return path;
    }
    QStringList Counts() const {
        return {W<QLabel>("laEntries")->text(), W<QLabel>("laNumTrans")->text(),
                W<QLabel>("laNumNoTrans")->text(), W<QLabel>("laNumFuzzy")->text()};
    }
    QStringList HeaderRows() const {
        QStringList rows;
        for (int i = 0; i < W<QTreeWidget>("lvHeader")->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = W<QTreeWidget>("lvHeader")->topLevelItem(i);
            rows << item->text(0) + u' ' + item->text(1);
        }
        return rows;
    }
    QStringList History() const { return Items(W<QComboBox>("edTranslation")); }

    // Sends the two events of a real drop by hand. The mime data can live on the stack because
    // sendEvent returns after the window has handled the event.
    void Drop(const QStringList& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(50, 100), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        // Qt passes a drop on to a widget that accepted the drag before it. Since the drop is sent
        // directly here, this check stands in for that condition. It holds for a .pot file too:
        // the refusal comes with the drop, not with the drag.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(50, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
    }

    // The window widens until every column of the folder table shows whole, or up to the
    // screen's edge when that is not enough (the longer German captions on the tests' screen).
    void ExpectTheTableFits() {
        QApplication::processEvents();
        const int room = form->screen()->availableGeometry().width();
        EXPECT_TRUE(W<TCatalogTable>("lvCatalogs")->horizontalScrollBar()->maximum() == 0 ||
                    form->frameGeometry().width() == room)
            << form->width() << " of " << room;
        EXPECT_TRUE(form->screen()->availableGeometry().contains(form->frameGeometry()));
    }

    // A reference and not a copy of the pointer: form.reset() destroys the fixture's own window,
    // and after another Start the same name reaches the new one.
    std::unique_ptr<TfrmMain>& form = window;
};

// After "--" a catalog whose name begins with "-" is the one shown.
TEST_F(StatisticsWindowTest, ACatalogAfterTheEndOfOptionsMayBeginWithADash) {
    const QString ten = Write("-ten.po", ReadFixture("ten.po"));
    const QString current = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Start({"-design:none", "--", "-ten.po"});
    QDir::setCurrent(current);
    EXPECT_EQ(form->PoFile, ten);
    EXPECT_EQ(Counts(), QStringList({"10", "5 (50%)", "3 (30%)", "2 (20%)"}));
}

TEST_F(StatisticsWindowTest, ShowsCountsAndKnownHeaderFieldsInEnglish) {
    ASSERT_FALSE(QFontDatabase::families().isEmpty()) << "no fonts: texts would be boxes";
    const QString ten = Write("ten.po", ReadFixture("ten.po"));
    // An option before the file and a second file after it are both passed over.
    Start({"-design:none", ten, Write("three.po", ReadFixture("three.po"))});

    EXPECT_EQ(form->PoFile, ten);
    EXPECT_EQ(Counts(), QStringList({"10", "5 (50%)", "3 (30%)", "2 (20%)"}));
    // UTF-16 code units, the NUL between plural forms included.
    EXPECT_EQ(W<QLabel>("laNumChars")->text(), "Template = 51\nTranslation = 42");
    // Words beside the entries: "Four %d" declares c-format, so its directive is no word.
    EXPECT_EQ(W<QLabel>("laNumWords")->text(),
              "Template = 12 (translated 6, fuzzy 2, untranslated 4)\nTranslation = 8");
    EXPECT_EQ(W<QLabel>("Label8")->text(), "Number of words:");
    EXPECT_EQ(HeaderRows(), QStringList({"Project-Id-Version: demo 1.0", "Language: de",
                                         "Content-Type: text/plain; charset=UTF-8"}));
    for (const QLabel* label :
         {W<QLabel>("laEntries"), W<QLabel>("laNumTrans"), W<QLabel>("laNumNoTrans"),
          W<QLabel>("laNumFuzzy"), W<QLabel>("laNumChars"), W<QLabel>("laNumWords")}) {
        EXPECT_GE(label->width(), label->sizeHint().width())
            << "cut off: " << label->text().toStdString();
        EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
        EXPECT_LE(label->geometry().right(), W<QGroupBox>("gbStat")->contentsRect().right())
            << "outside the box: " << label->text().toStdString();
        EXPECT_LE(label->geometry().bottom(), W<QGroupBox>("gbStat")->contentsRect().bottom())
            << "below the box: " << label->text().toStdString();
    }
    EXPECT_EQ(W<QLabel>("Label3")->text(), "Translated:");
    EXPECT_EQ(W<QGroupBox>("gbStat")->title(), "Statistics");
    EXPECT_EQ(form->windowTitle(), "KelvryTest (Version 4.1.0)");
    EXPECT_EQ(History(), QStringList({ten}));
    // The value column takes what the ID column leaves of the list.
    EXPECT_EQ(W<QTreeWidget>("lvHeader")->columnWidth(0) +
                  W<QTreeWidget>("lvHeader")->columnWidth(1),
              W<QTreeWidget>("lvHeader")->viewport()->width());
    EXPECT_FALSE(SaveScreenshot(form.get(), "kelvry-en").isEmpty());

    // A value the column cuts is whole in its tool tip.
    EXPECT_EQ(W<QTreeWidget>("lvHeader")->topLevelItem(2)->toolTip(1), "text/plain; charset=UTF-8");
    // Made as small as the window may be, it keeps its header table and its counts.
    form->resize(300, 250);
    QApplication::processEvents();
    EXPECT_GE(W<QTreeWidget>("lvHeader")->height(), 60);
    EXPECT_GE(W<QGroupBox>("gbStat")->width(), W<QLabel>("laNumWords")->geometry().right());
    EXPECT_FALSE(SaveScreenshot(form.get(), "kelvry-smallest").isEmpty());
}

// The keys the three windows share, pressed in the file list.
TEST_F(StatisticsWindowTest, SharedKeysClickTheirButtons) {
    const QString path = Write("ten.po", ReadFixture("ten.po"));
    Start({path});
    // Changed behind the window's back, so that the reload shows.
    Write("ten.po", ReadFixture("header-only.po"));
    ExpectSharedKeys(*form, W<QComboBox>("edTranslation"),
                     {{Qt::CTRL | Qt::Key_O, "bbOpenPoFile", "Ctrl+O", TSharedEffect::AsksForAFile},
                      {QKeyCombination(Qt::Key_F5), "btnReload", "F5", TSharedEffect::Runs},
                      {QKeyCombination(Qt::Key_F1), "btnHelp", "F1", TSharedEffect::ShowsTheHelp},
                      {Qt::CTRL | Qt::Key_Q, "bbExit", "Ctrl+Q", TSharedEffect::ClosesTheWindow}},
                     [&] { Settle(); });
    EXPECT_EQ(Counts(), QStringList({"0", "0", "0", "0"})) << "F5 counted the catalog again";
}

// Ctrl+Q in the help quits the program, its window and every help window.
TEST_F(StatisticsWindowTest, QuittingFromTheHelpClosesEveryWindow) {
    Start({Write("ten.po", ReadFixture("ten.po"))});
    PressKey(W<QComboBox>("edTranslation"), QKeyCombination(Qt::Key_F1));
    ASSERT_EQ(THelpWindow::OpenWindows().size(), 1);
    PressKey(THelpWindow::OpenWindows().first()->Browser(), Qt::CTRL | Qt::Key_Q);
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(THelpWindow::OpenWindows().isEmpty());
}

// A dialog of the window keeps its keys: Ctrl+Q and F1 there neither quit nor show the help.
TEST_F(StatisticsWindowTest, ADialogOfTheWindowKeepsItsKeys) {
    Start({Write("ten.po", ReadFixture("ten.po"))});
    QDialog dialog(form.get());
    auto* field = new QLineEdit(&dialog);
    dialog.show();
    PressKey(field, QKeyCombination(Qt::Key_F1));
    PressKey(field, Qt::CTRL | Qt::Key_Q);
    QApplication::processEvents();
    EXPECT_TRUE(THelpWindow::OpenWindows().isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(StatisticsWindowTest, GermanTexts) {
    Start({"-lang:de", Write("ten.po", ReadFixture("ten.po"))});
    EXPECT_EQ(W<QLabel>("Label2")->text(), QString::fromUtf8("Zu untersuchende PO-Datei:"));
    EXPECT_EQ(W<QLabel>("Label3")->text(), QString::fromUtf8("Übersetzt:"));
    EXPECT_EQ(W<QLabel>("Label5")->text(), QString::fromUtf8("Zu überarbeiten:"));
    EXPECT_EQ(W<QGroupBox>("gbStat")->title(), "Statistik");
    EXPECT_EQ(W<QTreeWidget>("lvHeader")->headerItem()->text(1), "Wert");
    EXPECT_EQ(W<TKvSpeedButton>("bbOpenPoFile")->toolTip(),
              QString::fromUtf8("PO-Datei öffnen (Strg+O)"));
    EXPECT_EQ(W<TKvButton>("btnHelp")->toolTip(), "Hilfe (F1)");
    EXPECT_EQ(W<QLabel>("laNumChars")->text(), QString::fromUtf8("Vorlage = 51\nÜbersetzung = 42"));
    EXPECT_EQ(W<QLabel>("Label8")->text(), QString::fromUtf8("Anzahl der Wörter:"));
    EXPECT_EQ(W<QLabel>("laNumWords")->text(),
              QString::fromUtf8("Vorlage = 12 (übersetzt 6, ungeprüft 2, unübersetzt 4)\n"
                                "Übersetzung = 8"));
    for (const QLabel* label : form->findChildren<QLabel*>())
        EXPECT_GE(label->width(), label->sizeHint().width())
            << "cut off: " << label->text().toStdString();
    EXPECT_EQ(MessageOf([&] { form->FilesDropped({dir.filePath("x.pot")}); }),
              QString::fromUtf8("In dieses Programm können nur po-Dateien gezogen werden!"));
    EXPECT_FALSE(SaveScreenshot(form.get(), "kelvry-de").isEmpty());
}

TEST_F(StatisticsWindowTest, HeaderOnlyCatalogShowsZeroWithoutPercentages) {
    const QString path = Write("header-only.po", ReadFixture("header-only.po"));
    // Start itself is the action here, since the file named as argument is loaded while the window
    // starts.
    ExpectNoMessage([&] { Start({path}); });
    // With no entries there is nothing to divide by, so the labels show a bare 0 where other
    // catalogs show a percentage.
    EXPECT_EQ(Counts(), QStringList({"0", "0", "0", "0"}));
    EXPECT_EQ(HeaderRows(), QStringList({"Project-Id-Version: empty"}));
}

// A damaged Plural-Forms line is shown as the file has it, and its tool tip says what is wrong.
TEST_F(StatisticsWindowTest, ADamagedPluralFormsLineSaysWhyInItsToolTip) {
    const auto plural = [&](const char* name, const char* line) {
        Start({Write(name, QByteArray("msgid \"\"\nmsgstr \"\"\n\"Plural-Forms: ") + line +
                               "\\n\"\n\nmsgid \"a\"\nmsgstr \"A\"\n")});
        const QTreeWidget* list = W<QTreeWidget>("lvHeader");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == "Plural-Forms:") return list->topLevelItem(i);
        ADD_FAILURE() << "no Plural-Forms row";
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    const QTreeWidgetItem* damaged = plural("damaged.po", "nplurals=2000000000; plural=n/0;");
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->text(1), "nplurals=2000000000; plural=n/0;");
    EXPECT_EQ(damaged->toolTip(1),
              "nplurals=2000000000; plural=n/0;\nnplurals=2000000000 is not a number of forms "
              "from 1 to 100");
    const QTreeWidgetItem* sound = plural("sound.po", "nplurals=2; plural=(n != 1);");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->toolTip(1), "nplurals=2; plural=(n != 1);");
}

TEST_F(StatisticsWindowTest, ParseErrorLeavesCountsEmptyAndHeaderOfLastLoad) {
    const QString good = Write("ten.po", ReadFixture("ten.po"));
    const QString bad = Write("bad.po", ErrorLine12);
    Start({good});
    EXPECT_EQ(MessageOf([&] { form->FilesDropped({bad}); }),
              bad + ": line 11: The entry ends without a msgstr.");
    EXPECT_EQ(Counts(), QStringList({"", "", "", ""}));
    EXPECT_EQ(W<QLabel>("laNumChars")->text(), "");
    // These are the three header rows of ten.po: the failed load empties the counts but leaves the
    // header list alone.
    EXPECT_EQ(HeaderRows().size(), 3);
    // The file that failed leaves the history, and Reload tries it again.
    EXPECT_EQ(History(), QStringList({good}));
    EXPECT_EQ(W<QComboBox>("edTranslation")->currentText(), "");
    // The box is empty at this point, so Reload must go by the file asked for last and not by the
    // text of the box. The same message shows that it did read bad.po again.
    EXPECT_EQ(MessageOf([&] { W<TKvButton>("btnReload")->click(); }),
              bad + ": line 11: The entry ends without a msgstr.");
    // The window stays usable: the good file comes back from the history.
    W<QComboBox>("edTranslation")->setCurrentIndex(0);
    // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the signal
    // is sent by hand.
    emit W<QComboBox>("edTranslation")->activated(0);
    Settle();
    EXPECT_EQ(form->PoFile, good);
    EXPECT_EQ(Counts()[0], "10");
    // Mended, it is counted and listed again.
    Write("bad.po", ReadFixture("three.po"));
    ExpectNoMessage([&] { form->FilesDropped({bad}); });
    EXPECT_EQ(History(), QStringList({bad, good}));
}

TEST_F(StatisticsWindowTest, CountsOffTheInterfaceThreadAndShowsTheNewestRequest) {
    const QString ten = Write("ten.po", ReadFixture("ten.po"));
    const QString bad = Write("bad.po", ErrorLine12);
    const QString three = Write("three.po", ReadFixture("three.po"));
    Start({ten});
    // Asked for while the earlier counts still run: only the last one is shown, and the
    // error of the bad file, asked for in between, is not.
    ExpectNoMessage([&] {
        form->FilesDropped({bad});
        EXPECT_TRUE(form->Counting());
        EXPECT_EQ(W<QLabel>("laEntries")->text(), "Counting... 0%");
        EXPECT_EQ(W<QLabel>("laNumTrans")->text(), "");
        form->FilesDropped({three});
    });
    EXPECT_FALSE(form->Counting());
    EXPECT_EQ(form->PoFile, three);
    EXPECT_EQ(Counts(), QStringList({"3", "1 (33%)", "2 (66%)", "0 (0%)"}));
    EXPECT_EQ(History().mid(0, 3), QStringList({three, bad, ten}));
    // Closed while a count runs: the window waits for it and shows nothing more.
    form->FilesDropped({ten});
    form->close();
    form.reset();
}

TEST_F(StatisticsWindowTest, DuplicateAndMissingFilesAreReported) {
    Start({Write("ten.po", ReadFixture("ten.po"))});
    // The window says what the command mode says: one loading code for both.
    const QString dup = Write("dup.po", ReadFixture("duplicate.po"));
    EXPECT_EQ(MessageOf([&] { form->FilesDropped({dup}); }), CountCatalogFile(dup).Error);
    // The comparison above would also hold if both sides carried the same wrong text, so the start
    // of the message is pinned down as well.
    EXPECT_TRUE(CountCatalogFile(dup).Error.startsWith(dup + ": line 4: duplicate message"));
    EXPECT_EQ(Counts()[0], "");
    const QString gone = dir.filePath("gone.po");
    // Puts a path that does not exist at the top of the list, as if the file had been deleted
    // since it was last used. Index 0 then selects it.
    AddToComboHistory(W<QComboBox>("edTranslation"), gone);
    EXPECT_EQ(MessageOf([&] { emit W<QComboBox>("edTranslation")->activated(0); }),
              gone + ": does not exist");
    EXPECT_FALSE(History().contains(gone));
    EXPECT_FALSE(History().contains(dup));
}

TEST_F(StatisticsWindowTest, ReloadReadsTheChangedFile) {
    const QString path = Write("app.po", ReadFixture("three.po"));
    Start({path});
    const QStringList before = Counts();
    Write("app.po", ReadFixture("ten.po"));
    ExpectNoMessage([&] { W<TKvButton>("btnReload")->click(); });
    EXPECT_NE(Counts(), before);
    EXPECT_EQ(Counts(), QStringList({"10", "5 (50%)", "3 (30%)", "2 (20%)"}));
}

TEST_F(StatisticsWindowTest, AboutAndHelp) {
    Start({Write("ten.po", ReadFixture("ten.po"))});
    const QString about = MessageOf([&] { W<TKvButton>("bbInfo")->click(); });
    EXPECT_EQ(about, form->ProgVersName + " - " + form->ProgVersDate + "\n" + SuiteCopyright() +
                         "\nE-Mail: " + TfrmMain::ContactMail());
    EXPECT_EQ(LastShownMessage().DlgType, mdtInformation);

    ExpectNoMessage([&] { W<TKvButton>("btnHelp")->click(); });
    // An assertion that ends the test, because first() in the next line must not be called on an
    // empty list.
    ASSERT_EQ(THelpWindow::OpenWindows().size(), 1);
    const QUrl page = THelpWindow::OpenWindows().first()->Browser()->source();
    EXPECT_EQ(page.fileName(), "tools.html");
    EXPECT_EQ(page.fragment(), "stat");
    // Closing the window closes its help.
    W<TKvButton>("bbExit")->click();
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(THelpWindow::OpenWindows().isEmpty());
}

// One drop and what it must lead to. Where the drop is refused, loaded names three.po, the file
// the window was started with.
struct DropCase {
    const char* name;
    QStringList files; // names in the temporary folder
    // Empty when the drop must go through without a message.
    const char* message;
    const char* loaded; // PoFile afterwards
};

// Each case opens a window on three.po, drops its files and closes the window again. What was
// dropped decides whether the file shown changes.
TEST_F(StatisticsWindowTest, DroppedFiles) {
    const DropCase cases[] = {
        {"upper-case extension", {"CATALOG.PO"}, "", "CATALOG.PO"},
        {"several, first taken", {"ten.po", "three.po"}, "", "ten.po"},
        {"template refused",
         {"app.pot"},
         "This application only allows dropping of po files!",
         "three.po"},
        {"first not a catalog",
         {"app.pot", "ten.po"},
         "This application only allows dropping of po files!",
         "three.po"},
    };
    // The three files share the content of ten.po, with 10 entries, while the window starts on
    // three.po with 3. The entry count alone therefore tells whether a drop was taken.
    for (const char* name : {"CATALOG.PO", "ten.po", "app.pot"})
        Write(name, ReadFixture("ten.po"));
    const QString three = Write("three.po", ReadFixture("three.po"));
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start({three});
        QStringList paths;
        for (const QString& file : c.files)
            paths << dir.filePath(file);
        // Tests the first character: the empty string begins with its terminating zero and so
        // selects the branch that expects no message.
        if (*c.message)
            EXPECT_EQ(MessageOf([&] { Drop(paths); }), c.message);
        else
            ExpectNoMessage([&] { Drop(paths); });
        EXPECT_EQ(form->PoFile, dir.filePath(c.loaded));
        // Only the first entry is compared, since closing the window saves the history and later
        // cases start with what earlier ones left in it.
        EXPECT_EQ(History().first(), dir.filePath(c.loaded));
        EXPECT_EQ(Counts()[0], QString(c.loaded) == "three.po" ? "3" : "10");
        form->close();
    }
}

TEST_F(StatisticsWindowTest, HistoryKeepsEightNewestFirst) {
    QByteArray settings = "[Translations]\n";
    QStringList old;
    // Fills the list to its limit of eight, History0 to History7, so that the very next file has
    // to push one out.
    for (int i = 0; i < 8; ++i) {
        old << QString("/po/old%1.po").arg(i);
        settings += QString("History%1=%2\n").arg(i).arg(old.last()).toUtf8();
    }
    // Must come before Start, because the window reads its history while it starts.
    WriteSettings(settings);
    const QString ten = Write("ten.po", ReadFixture("ten.po"));
    Start({ten});
    // ten.po and old0 to old6 make eight; old7, the oldest, has dropped out.
    EXPECT_EQ(History(), QStringList({ten}) + old.mid(0, 7));
    // Choosing one already there moves it up instead of adding it twice.
    const QString three = Write("three.po", ReadFixture("three.po"));
    form->FilesDropped({three});
    form->FilesDropped({ten});
    // Two new files leave room for six of the old ones, old0 to old5. Had ten.po been added a
    // second time, old5 would be missing.
    EXPECT_EQ(History(), QStringList({ten, three}) + old.mid(0, 6));
    // The settings are written on closing, so the file can be read back only after this.
    form->close();
    const IniFile saved(IniPath());
    EXPECT_EQ(saved.ReadSection("Translations").size(), 8);
    EXPECT_EQ(saved.ReadString("Translations", "History0"), ten);
    EXPECT_EQ(saved.ReadString("Translations", "History1"), three);
    // The first two places hold ten.po and three.po, so place 7 holds old entry 7 - 2 = 5.
    EXPECT_EQ(saved.ReadString("Translations", "History7"), old[5]);
}

// The settings file is written when the window closes; a failed write is shown with the file
// and the reason, and the file stays as it was.
TEST_F(StatisticsWindowTest, SettingsThatCannotBeWrittenAreReported) {
    WriteSettings("[Config]\nTop=10\n");
    Start({Write("ten.po", ReadFixture("ten.po"))});
    // The helper is handed the closing as a callable that returns the message text, so the close
    // happens when the helper calls it. The text given here equals what was written above, since a
    // failed save must leave the file unchanged.
    ExpectUnwritableSettingsReported(IniPath(), "[Config]\nTop=10\n",
                                     [&] { return MessageOf([&] { form->close(); }); });
}

TEST_F(StatisticsWindowTest, SettingsWrittenOnCloseAndReadOnStart) {
    const QString ten = Write("ten.po", ReadFixture("ten.po"));
    Start({ten});
    form->resize(520, 560);
    form->move(40, 50);
    // Read back instead of assuming 40, 50, because the platform may place a window differently
    // from what move asked for.
    const QPoint pos = form->pos();
    form->close();
    const IniFile saved(IniPath());
    EXPECT_EQ(saved.ReadString("Config", "LastPo"), ten);
    EXPECT_EQ(saved.ReadInteger("Config", "Width"), 520);
    EXPECT_EQ(saved.ReadInteger("Config", "Height"), 560);
    EXPECT_EQ(saved.ReadInteger("Config", "Left"), pos.x());
    EXPECT_EQ(saved.ReadInteger("Config", "Top"), pos.y());

    // The next start without an argument shows the last file, in the last size.
    ResetTranslation();
    Start({});
    EXPECT_EQ(form->PoFile, ten);
    EXPECT_EQ(Counts()[0], "10");
    EXPECT_EQ(form->size(), QSize(520, 560));
    EXPECT_EQ(form->pos(), pos);
    // Anchored controls follow the size.
    EXPECT_EQ(W<TKvButton>("bbExit")->geometry().bottomRight(), QPoint(520 - 6, 560 - 6));
    EXPECT_EQ(W<QGroupBox>("gbStat")->width(), 520 - 10);
}

// Covers two starts without a usable file: an argument that does not exist, where a file is chosen
// in the dialog, and no argument at all, where the dialog is cancelled.
TEST_F(StatisticsWindowTest, FileDialogAtStartAndItsCancel) {
    const QString three = Write("three.po", ReadFixture("three.po"));
    // The callable gets the open dialog and its return value becomes the dialog's result, so title
    // and filters can be checked before a file is chosen.
    SetNextDialogAnswer([&](QDialog& d) {
        auto& dialog = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(dialog.windowTitle(), "Select po file");
        EXPECT_EQ(dialog.nameFilters(), QStringList({"po files (*.po *.pot)", "all (*.*)"}));
        dialog.selectFile(three);
        return int(QDialog::Accepted);
    });
    Start({dir.filePath("missing.po")});
    // The answer has been used up, which proves that the dialog did open.
    EXPECT_FALSE(HasNextDialogAnswer());
    EXPECT_EQ(form->PoFile, three);
    EXPECT_EQ(Counts()[0], "3");
    form->close();

    // No file and the dialog cancelled: the window closes and nothing is shown.
    QFile::remove(three);
    SetNextDialogAnswer(int(QDialog::Rejected));
    Start({});
    EXPECT_FALSE(HasNextDialogAnswer());
    EXPECT_FALSE(form->isVisible());
}

// ---------------------------------------------------------------- a folder of catalogs

// A project of three catalogs and one that cannot be read.
struct FolderFixture {
    QString root;
    explicit FolderFixture(const QTemporaryDir& dir) {
        root = dir.filePath("project");
        EXPECT_TRUE(QDir().mkpath(root + "/po"));
        EXPECT_TRUE(QDir().mkpath(root + "/help/de"));
        EXPECT_TRUE(QDir().mkpath(root + "/.git"));
        for (const auto& [name, fixture] :
             {std::pair{"po/de.po", "ten.po"}, std::pair{"po/fr.po", "three.po"},
              std::pair{"help/de/manual.po", "three.po"}, std::pair{".git/old.po", "ten.po"},
              std::pair{"po/broken.po", "error-line-8.po"}}) {
            WriteBytes(root + "/" + name, ReadFixture(fixture));
        }
    }
};

// Reads the rows in their present order, so the result also shows how the table is sorted.
QStringList TableColumn(const QTreeWidget* table, int column) {
    QStringList cells;
    for (int i = 0; i < table->topLevelItemCount(); ++i)
        cells << table->topLevelItem(i)->text(column);
    return cells;
}

// The cells of the totals row, below the table's rows.
QStringList TotalsCells(const QWidget& window) {
    const QTreeWidget* totals = FindWidget<QTreeWidget>(window, "lvCatalogTotals");
    QStringList cells;
    if (!totals || totals->topLevelItemCount() != 1) return cells;
    for (int column = 0; column < ccColumnCount; ++column)
        cells << totals->topLevelItem(0)->text(column);
    return cells;
}

// The counts of one catalog and of a folder's table are gettext's compiler's: a fuzzy entry
// without a translation is untranslated only, and so is a plural one with an empty first form.
TEST_F(StatisticsWindowTest, CountsAsMsgfmt) {
    if (!MsgfmtInstalled()) GTEST_SKIP() << "msgfmt (GNU gettext) is not installed";
    const QString folder = dir.filePath("cases");
    ASSERT_TRUE(QDir().mkpath(folder));
    // msgfmt runs before the window starts threads: a process with threads of its own is one
    // the race detector's build cannot start another from.
    std::map<QString, TCountParts> expected;
    QStringList paths;
    TCountParts sum;
    for (const TCountsCase& c : CountsCases()) {
        paths << WriteCountsCatalog(folder, c);
        sum += expected[QFileInfo(paths.last()).fileName()] = MsgfmtCounts(paths.last());
    }
    Start({paths.first()});
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const TCountParts& m = expected[QFileInfo(path).fileName()];
        ExpectNoMessage([&] { form->FilesDropped({path}); });
        // "3", "1 (33%)", "1 (33%)", "1 (33%)": entries, translated (not fuzzy), not
        // translated, needing revision.
        QList<qsizetype> figures;
        for (const QString& text : Counts())
            figures << text.section(u' ', 0, 0).toLongLong();
        EXPECT_EQ(figures[0], m.Entries());
        EXPECT_EQ((TCountParts{figures[1], figures[3], figures[2]}), m);
    }
    ExpectNoMessage([&] { form->FilesDropped({folder}); });
    const QTreeWidget* table = W<TCatalogTable>("lvCatalogs");
    ASSERT_EQ(table->topLevelItemCount(), qsizetype(expected.size()));
    expected["Total"] = sum;
    QList<const QTreeWidgetItem*> rows;
    for (int i = 0; i < table->topLevelItemCount(); ++i)
        rows << table->topLevelItem(i);
    rows << W<QTreeWidget>("lvCatalogTotals")->topLevelItem(0);
    for (const QTreeWidgetItem* row : rows) {
        SCOPED_TRACE(row->text(0).toStdString());
        ASSERT_TRUE(expected.count(row->text(0)));
        EXPECT_EQ(row->text(1).toLongLong(), expected[row->text(0)].Entries());
        EXPECT_EQ((TCountParts{row->text(2).toLongLong(), row->text(3).toLongLong(),
                               row->text(4).toLongLong()}),
                  expected[row->text(0)]);
    }
}

TEST_F(StatisticsWindowTest, AFolderShowsTheTableOfItsCatalogs) {
    const FolderFixture project(dir);
    Start({Write("ten.po", ReadFixture("ten.po"))});
    EXPECT_FALSE(form->ShowingFolder());
    // Near the screen's right edge: the window moves left as it widens.
    form->move(form->screen()->availableGeometry().right() - form->frameGeometry().width() - 20,
               form->y());
    const int widthBefore = form->width();
    ExpectNoMessage([&] {
        form->FilesDropped({project.root});
        EXPECT_TRUE(form->Counting());
        EXPECT_TRUE(W<QLabel>("laCatalogs")->text().startsWith("Counting... "))
            << W<QLabel>("laCatalogs")->text().toStdString();
    });
    EXPECT_TRUE(form->ShowingFolder());
    EXPECT_FALSE(W<QGroupBox>("gbStat")->isVisible());
    EXPECT_FALSE(W<QTreeWidget>("lvHeader")->isVisible());
    EXPECT_EQ(form->PoFile, project.root);
    EXPECT_EQ(History().first(), project.root);
    EXPECT_EQ(W<QLabel>("laCatalogs")->text(), "Catalogs in this folder and its subfolders: 4");
    EXPECT_EQ(W<QLabel>("Label2")->text(), "Folder of po files to be examined:");

    QTreeWidget* table = W<TCatalogTable>("lvCatalogs");
    EXPECT_EQ(table->headerItem()->text(0), "Catalog");
    EXPECT_EQ(table->headerItem()->text(6), "Words translated / total");
    EXPECT_EQ(table->headerItem()->text(TCatalogTable::BarColumn), "Progress");
    // Sorted by path, the one that cannot be read with its message, which names it by the
    // same relative path as the others (the whole path in its tool tip).
    EXPECT_EQ(TableColumn(table, 0),
              QStringList({"help/de/manual.po", "po/broken.po: line 8: A second msgstr.",
                           "po/de.po", "po/fr.po"}));
    EXPECT_EQ(table->topLevelItem(1)->toolTip(0),
              project.root + "/po/broken.po: line 8: A second msgstr.");
    EXPECT_EQ(TableColumn(table, 1), QStringList({"3", "", "10", "3"}));
    EXPECT_EQ(TableColumn(table, 2), QStringList({"1", "", "5", "1"}));
    EXPECT_EQ(TableColumn(table, 5), QStringList({"33", "", "50", "33"}));
    EXPECT_EQ(TableColumn(table, 6), QStringList({"1 / 3", "", "6 / 12", "1 / 3"}));
    // The totals in a row of their own; 7 of 16 is 43.75%, shown rounded down.
    EXPECT_EQ(TotalsCells(*form), QStringList({"Total", "16", "7", "2", "7", "43", "8 / 18"}));
    // Every figure is right-aligned, in the rows, the totals and the captions.
    for (int column = 1; column < ccColumnCount; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(table->topLevelItem(0)->textAlignment(column) & Qt::AlignHorizontal_Mask,
                  Qt::AlignRight);
        EXPECT_EQ(W<QTreeWidget>("lvCatalogTotals")->topLevelItem(0)->textAlignment(column) &
                      Qt::AlignHorizontal_Mask,
                  Qt::AlignRight);
        EXPECT_EQ(table->headerItem()->textAlignment(column) & Qt::AlignHorizontal_Mask,
                  Qt::AlignRight);
    }

    // Sorted by a column either way; the totals stay where they are.
    table->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(TableColumn(table, 0).mid(0, 1), QStringList({"po/de.po"}));
    table->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(TableColumn(table, 1), QStringList({"", "3", "3", "10"}));
    table->sortByColumn(TCatalogTable::BarColumn, Qt::DescendingOrder);
    EXPECT_EQ(TableColumn(table, 5), QStringList({"50", "33", "33", ""}));
    EXPECT_EQ(TotalsCells(*form).value(0), "Total");
    EXPECT_GT(form->width(), widthBefore);
    ExpectTheTableFits();
    EXPECT_FALSE(SaveScreenshot(form.get(), "kelvry-folder-en").isEmpty());

    // A double click opens one catalog in the usual view; the totals row opens nothing.
    QTreeWidget* totals = W<QTreeWidget>("lvCatalogTotals");
    emit totals->itemDoubleClicked(totals->topLevelItem(0), 0);
    EXPECT_FALSE(form->Counting());
    QTreeWidgetItem* de = table->findItems("po/de.po", Qt::MatchExactly).value(0);
    ASSERT_NE(de, nullptr);
    ExpectNoMessage([&] { emit table->itemDoubleClicked(de, 0); });
    EXPECT_FALSE(form->ShowingFolder());
    EXPECT_TRUE(W<QGroupBox>("gbStat")->isVisible());
    EXPECT_EQ(form->PoFile, project.root + "/po/de.po");
    EXPECT_EQ(Counts(), QStringList({"10", "5 (50%)", "3 (30%)", "2 (20%)"}));
    EXPECT_EQ(W<QLabel>("Label2")->text(), "po file to be examined:");
    EXPECT_EQ(History().mid(0, 2), QStringList({project.root + "/po/de.po", project.root}));

    // Back to the folder from the history, counted anew.
    ExpectNoMessage([&] { emit W<QComboBox>("edTranslation")->activated(1); });
    EXPECT_TRUE(form->ShowingFolder());
    EXPECT_EQ(table->topLevelItemCount(), 4);
}

TEST_F(StatisticsWindowTest, FolderByArgumentByDialogAndInGerman) {
    const FolderFixture project(dir);
    Start({"-lang:de", project.root});
    EXPECT_TRUE(form->ShowingFolder());
    EXPECT_EQ(W<TCatalogTable>("lvCatalogs")->headerItem()->text(0), "Katalog");
    EXPECT_EQ(W<TCatalogTable>("lvCatalogs")->headerItem()->text(3),
              QString::fromUtf8("Ungeprüft"));
    EXPECT_EQ(TotalsCells(*form).value(0), "Summe");
    EXPECT_EQ(W<QLabel>("Label2")->text(),
              QString::fromUtf8("Zu untersuchender Ordner mit PO-Dateien:"));
    EXPECT_EQ(W<QCheckBox>("cbByLanguage")->text(), "Nach Sprache");
    // Whole, at the right edge, beside the count.
    EXPECT_GE(W<QCheckBox>("cbByLanguage")->width(),
              W<QCheckBox>("cbByLanguage")->sizeHint().width());
    EXPECT_LE(W<QCheckBox>("cbByLanguage")->geometry().right(),
              W<TCatalogTable>("lvCatalogs")->Panel()->geometry().right());
    EXPECT_LE(W<QLabel>("laCatalogs")->geometry().right(),
              W<QCheckBox>("cbByLanguage")->geometry().left());
    EXPECT_EQ(W<QLabel>("laCatalogs")->text(),
              QString::fromUtf8("Kataloge in diesem Ordner und seinen Unterordnern: 4"));
    EXPECT_EQ(W<TKvSpeedButton>("bbOpenFolder")->toolTip(), QString::fromUtf8("Ordner öffnen"));
    EXPECT_GE(W<QLabel>("laCatalogs")->width(), W<QLabel>("laCatalogs")->sizeHint().width());
    ExpectTheTableFits();
    EXPECT_FALSE(SaveScreenshot(form.get(), "kelvry-folder-de").isEmpty());
    form->close();

    ResetTranslation();
    Start({Write("three.po", ReadFixture("three.po"))});
    SetNextDialogAnswer([&](QDialog& d) {
        auto& dialog = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(dialog.windowTitle(), "Select folder");
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        dialog.selectFile(project.root + "/po");
        return int(QDialog::Accepted);
    });
    emit W<TKvSpeedButton>("bbOpenFolder")->clicked();
    Settle();
    EXPECT_FALSE(HasNextDialogAnswer());
    EXPECT_EQ(form->PoFile, project.root + "/po");
    EXPECT_EQ(TableColumn(W<TCatalogTable>("lvCatalogs"), 1), QStringList({"", "10", "3"}));
    EXPECT_EQ(TotalsCells(*form).value(1), "13");
    // Reload counts the folder again.
    QFile::remove(project.root + "/po/broken.po");
    W<TKvButton>("btnReload")->click();
    Settle();
    EXPECT_EQ(TableColumn(W<TCatalogTable>("lvCatalogs"), 1), QStringList({"10", "3"}));
    EXPECT_EQ(TotalsCells(*form).value(1), "13");
}

// A catalog asked for while a folder is counted stops that count; only the catalog is shown.
TEST_F(StatisticsWindowTest, ANewerRequestReplacesTheFolderCount) {
    const FolderFixture project(dir);
    const QString three = Write("three.po", ReadFixture("three.po"));
    Start({three});
    ExpectNoMessage([&] {
        form->FilesDropped({project.root});
        form->FilesDropped({three});
    });
    EXPECT_FALSE(form->ShowingFolder());
    EXPECT_EQ(Counts(), QStringList({"3", "1 (33%)", "2 (66%)", "0 (0%)"}));
    // Closed while a folder is counted: the window stops it and shows nothing more.
    form->FilesDropped({project.root});
    form->close();
    form.reset();
}

// A catalog of its own making with the given parts, in a folder that the path names.
void WriteParts(const QString& path, int translated, int fuzzy, int untranslated,
                const QString& language = QString()) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QByteArray text = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    if (!language.isEmpty()) text += "\"Language: " + language.toUtf8() + "\\n\"\n";
    int n = 0;
    const auto add = [&](int count, const char* flags, bool withTranslation) {
        for (int i = 0; i < count; ++i, ++n)
            text += QByteArray(flags) + "msgid \"text " + QByteArray::number(n) + "\"\nmsgstr \"" +
                    (withTranslation ? "t" : "") + "\"\n\n";
    };
    add(translated, "", true);
    add(fuzzy, "#, fuzzy\n", true);
    add(untranslated, "", false);
    WriteBytes(path, text);
}

// The colours across the middle of a row's bar, left to right, as runs: "green 60, amber
// 20, red 20" gives each colour's share of the bar's pixels.
struct TBarPixels {
    int Translated = 0, Fuzzy = 0, Untranslated = 0;
};
TBarPixels BarPixels(QTreeWidget* table, QTreeWidgetItem* item) {
    const QRect cell = table->visualItemRect(item).intersected(
        QRect(table->header()->sectionViewportPosition(TCatalogTable::BarColumn), 0,
              table->header()->sectionSize(TCatalogTable::BarColumn), 100000));
    const QImage image = table->viewport()->grab(cell).toImage();
    TBarPixels pixels;
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // Green, amber and red, told apart by which channel leads.
        if (c.green() > c.red() + 40 && c.green() > c.blue() + 40)
            ++pixels.Translated;
        else if (c.red() > 200 && c.green() > 140 && c.blue() < 100)
            ++pixels.Fuzzy;
        else if (c.red() > c.green() + 80 && c.red() > c.blue() + 80)
            ++pixels.Untranslated;
    }
    return pixels;
}

// A tree too long for the table: the totals stay in sight however it is scrolled, the
// figures are grouped as the locale groups them, and each row's bar shows its shares.
TEST_F(StatisticsWindowTest, TheFolderTableKeepsItsTotalsInSightAndGroupsDigits) {
    // The locale of a German user for the whole test, the one before it back afterwards.
    const struct TLocaleGuard {
        QLocale Saved;
        ~TLocaleGuard() { QLocale::setDefault(Saved); }
    } guard;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString root = dir.filePath("tree");
    // A large catalog: 1,200 of 1,500 translated, 150 fuzzy.
    WriteParts(root + "/big/de.po", 1200, 150, 150);
    // One fuzzy entry in a thousand: less than a pixel of its bar, drawn as one all the same.
    WriteParts(root + "/tiny/de.po", 999, 1, 0);
    for (int i = 0; i < 40; ++i)
        WriteParts(root + QString("/app%1/fr.po").arg(i, 2, 10, QChar('0')), i, 40 - i, 0);
    Start({root});
    ASSERT_TRUE(form->ShowingFolder());
    QTreeWidget* table = W<TCatalogTable>("lvCatalogs");
    QTreeWidget* totals = W<QTreeWidget>("lvCatalogTotals");
    ASSERT_EQ(table->topLevelItemCount(), 42);
    QTreeWidgetItem* big = table->findItems("big/de.po", Qt::MatchExactly).value(0);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->text(1), "1.500");
    EXPECT_EQ(big->text(2), "1.200");
    EXPECT_EQ(big->text(5), "80");
    // 1,200 + 999 + 780 of 4,100 translated: 72.7%.
    EXPECT_EQ(TotalsCells(*form).mid(0, 6),
              QStringList({"Total", "4.100", "2.979", "971", "150", "72"}));
    // Two words an entry ("text 12").
    EXPECT_EQ(TotalsCells(*form).value(6), "5.958 / 8.200");

    // The rows scroll; the totals row is below them, in the same frame, whole and in sight,
    // at either end, its columns those of the table.
    QApplication::processEvents();
    ASSERT_GT(table->verticalScrollBar()->maximum(), 0) << "the tree fits: nothing scrolls";
    for (int value : {0, table->verticalScrollBar()->maximum()}) {
        table->verticalScrollBar()->setValue(value);
        QApplication::processEvents();
        EXPECT_TRUE(totals->isVisible());
        const QRect shown = QRect(totals->mapTo(form.get(), QPoint(0, 0)), totals->size());
        const QRect rows = QRect(table->mapTo(form.get(), QPoint(0, 0)), table->size());
        EXPECT_GE(shown.top(), rows.bottom()) << "the totals overlap the rows";
        EXPECT_TRUE(form->rect().contains(shown));
        EXPECT_GE(totals->viewport()->height(),
                  totals->visualItemRect(totals->topLevelItem(0)).bottom());
    }
    // Scrolled to the end, the last catalog is whole above the totals, not behind them.
    const QRect last = table->visualItemRect(table->topLevelItem(table->topLevelItemCount() - 1));
    EXPECT_LE(last.bottom(), table->viewport()->height() - 1);
    EXPECT_GE(last.top(), 0);
    for (int column = 0; column < TCatalogTable::ColumnCount; ++column)
        EXPECT_EQ(totals->columnWidth(column), table->columnWidth(column)) << column;
    // The rows and the totals fill the frame, with no gap inside it.
    const QFrame* panel = W<TCatalogTable>("lvCatalogs")->Panel();
    EXPECT_EQ(table->geometry().topLeft(), QPoint(panel->frameWidth(), panel->frameWidth()));
    EXPECT_EQ(table->geometry().right(), panel->width() - 1 - panel->frameWidth());
    EXPECT_EQ(totals->geometry().bottom(), panel->height() - 1 - panel->frameWidth());
    // Scrolled sideways, the totals follow.
    form->resize(form->minimumWidth(), form->height());
    QApplication::processEvents();
    ASSERT_GT(table->horizontalScrollBar()->maximum(), 0);
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(totals->horizontalScrollBar()->value(), table->horizontalScrollBar()->value());
    EXPECT_EQ(totals->visualItemRect(totals->topLevelItem(0)).left(),
              table->visualItemRect(table->topLevelItem(0)).left());
    table->horizontalScrollBar()->setValue(0);
    form->resize(900, 500);
    QApplication::processEvents();

    // Each bar: translated, then fuzzy, then untranslated, in proportion.
    table->scrollToItem(big);
    QApplication::processEvents();
    const TBarPixels bigBar = BarPixels(table, big);
    const int width = bigBar.Translated + bigBar.Fuzzy + bigBar.Untranslated;
    ASSERT_GT(width, 50);
    EXPECT_NEAR(double(bigBar.Translated) / width, 0.8, 0.03);
    EXPECT_NEAR(double(bigBar.Fuzzy) / width, 0.1, 0.03);
    EXPECT_NEAR(double(bigBar.Untranslated) / width, 0.1, 0.03);
    // 39 of 40 translated: a sliver of amber; none translated, all fuzzy: no green at all.
    QTreeWidgetItem* done = table->findItems("app39/fr.po", Qt::MatchExactly).value(0);
    QTreeWidgetItem* none = table->findItems("app00/fr.po", Qt::MatchExactly).value(0);
    ASSERT_TRUE(done && none);
    table->scrollToItem(done);
    const TBarPixels doneBar = BarPixels(table, done);
    EXPECT_GE(doneBar.Fuzzy, 1) << "39 of 40: a fuzzy pixel at least";
    EXPECT_GT(doneBar.Translated, 20 * doneBar.Fuzzy);
    table->scrollToItem(none);
    const TBarPixels noneBar = BarPixels(table, none);
    EXPECT_EQ(noneBar.Translated, 0);
    EXPECT_GT(noneBar.Fuzzy, 50);
    QTreeWidgetItem* tiny = table->findItems("tiny/de.po", Qt::MatchExactly).value(0);
    ASSERT_NE(tiny, nullptr);
    table->scrollToItem(tiny);
    EXPECT_EQ(BarPixels(table, tiny).Fuzzy, 1);
    EXPECT_EQ(tiny->text(ccPercent), "99,9");
    const TBarPixels totalBar = BarPixels(totals, totals->topLevelItem(0));
    EXPECT_NEAR(double(totalBar.Translated) /
                    (totalBar.Translated + totalBar.Fuzzy + totalBar.Untranslated),
                2979.0 / 4100, 0.03);
    EXPECT_EQ(big->toolTip(TCatalogTable::BarColumn),
              "translated 80%, fuzzy 10%, untranslated 10%");
    EXPECT_FALSE(SaveScreenshot(form.get(), "kelvry-folder-long").isEmpty());

    // The catalog alone is grouped as well.
    ExpectNoMessage([&] { emit table->itemDoubleClicked(big, 0); });
    EXPECT_EQ(Counts(), QStringList({"1.500", "1.200 (80%)", "150 (10%)", "150 (10%)"}));
    EXPECT_EQ(W<QLabel>("laNumWords")->text().section(u' ', 0, 3), "Template = 3.000 (translated");

    // The command mode's outputs are never grouped, whatever the locale.
    EXPECT_EQ(CatalogCells(*CountCatalogFile(root + "/big/de.po").Stats).mid(0, 2),
              QStringList({"1500", "1200"}));
    const TStatisticsTexts texts =
        FormatStatistics(*CountCatalogFile(root + "/big/de.po").Stats, ", ");
    EXPECT_EQ(texts.Entries, "1500");
}

// The table by language, as --by-language gives it: a row and a bar per language.
TEST_F(StatisticsWindowTest, TheFolderTableByLanguage) {
    const QString root = dir.filePath("tree");
    WriteParts(root + "/po/de.po", 6, 2, 2);
    WriteParts(root + "/help/de/manual.po", 4, 0, 0);
    WriteParts(root + "/po/fr.po", 1, 0, 3);
    WriteParts(root + "/misc/notes.po", 0, 0, 5);
    Start({root});
    QTreeWidget* table = W<TCatalogTable>("lvCatalogs");
    ASSERT_EQ(table->topLevelItemCount(), 4);
    QCheckBox* byLanguage = W<QCheckBox>("cbByLanguage");
    EXPECT_TRUE(byLanguage->isVisible());
    EXPECT_FALSE(byLanguage->isChecked());
    // The check box and the count above the table share the row without overlapping.
    EXPECT_LE(W<QLabel>("laCatalogs")->geometry().right(), byLanguage->geometry().left());
    byLanguage->click();
    EXPECT_EQ(table->headerItem()->text(0), "Language");
    EXPECT_EQ(TableColumn(table, 0), QStringList({"(no language)", "de", "fr"}));
    EXPECT_EQ(TableColumn(table, 1), QStringList({"5", "14", "4"}));
    EXPECT_EQ(TableColumn(table, 2), QStringList({"0", "10", "1"}));
    EXPECT_EQ(TableColumn(table, 5), QStringList({"0", "71", "25"}));
    EXPECT_EQ(table->topLevelItem(1)->toolTip(0), "2 catalogs");
    EXPECT_EQ(TotalsCells(*form).mid(0, 3), QStringList({"Total", "23", "11"}));
    EXPECT_FALSE(SaveScreenshot(form.get(), "kelvry-folder-languages").isEmpty());
    const TBarPixels de = BarPixels(table, table->topLevelItem(1));
    EXPECT_NEAR(double(de.Translated) / (de.Translated + de.Fuzzy + de.Untranslated), 10.0 / 14,
                0.03);
    // A language's row opens nothing; back by catalog, the rows are the catalogs again.
    emit table->itemDoubleClicked(table->topLevelItem(1), 0);
    EXPECT_FALSE(form->Counting());
    byLanguage->click();
    EXPECT_EQ(table->headerItem()->text(0), "Catalog");
    EXPECT_EQ(TableColumn(table, 0),
              QStringList({"help/de/manual.po", "misc/notes.po", "po/de.po", "po/fr.po"}));
    EXPECT_EQ(TotalsCells(*form).mid(0, 3), QStringList({"Total", "23", "11"}));
    // While another folder is counted, neither view shows the one before.
    ExpectNoMessage([&] {
        form->FilesDropped({root + "/po"});
        EXPECT_TRUE(form->Counting());
        byLanguage->click();
        EXPECT_EQ(table->topLevelItemCount(), 0);
        EXPECT_EQ(TotalsCells(*form).value(1), "0");
    });
    EXPECT_EQ(TableColumn(table, 0), QStringList({"de", "fr"}));
    EXPECT_EQ(TotalsCells(*form).mid(0, 2), QStringList({"Total", "14"}));
}

// A folder without catalogs says so instead of showing a table of zeros as a count.
TEST_F(StatisticsWindowTest, AFolderWithoutCatalogsSaysSo) {
    const QString empty = dir.filePath("empty");
    ASSERT_TRUE(QDir().mkpath(empty + "/sub"));
    WriteBytes(empty + "/sub/app.pot", ReadFixture("three.po"));
    ExpectNoMessage([&] { Start({empty}); });
    EXPECT_TRUE(form->ShowingFolder());
    EXPECT_EQ(W<QLabel>("laCatalogs")->text(),
              "No catalog (*.po) in this folder or its subfolders");
    EXPECT_EQ(W<TCatalogTable>("lvCatalogs")->topLevelItemCount(), 0);
}

// The corpus's real catalogs as one folder: every figure of the table is the command mode's,
// and the window is saved for a look.
TEST_F(StatisticsWindowTest, TheCorpusAsAFolder) {
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    const QString folder = CorpusDir() + "/po";
    Start({folder});
    ASSERT_TRUE(form->ShowingFolder());
    const QTreeWidget* table = W<TCatalogTable>("lvCatalogs");
    const std::vector<TCatalogRow> rows = CountCatalogs(FindCatalogs({folder}));
    ASSERT_EQ(table->topLevelItemCount(), qsizetype(rows.size()));
    for (const TCatalogRow& row : rows) {
        SCOPED_TRACE(row.File.toStdString());
        ASSERT_TRUE(row.Result.Stats);
        const QTreeWidgetItem* item =
            table->findItems(QDir(folder).relativeFilePath(row.File), Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr);
        const QStringList cells = CatalogCells(*row.Result.Stats, QLocale());
        for (int column = ccEntries; column < ccColumnCount; ++column)
            EXPECT_EQ(item->text(column), cells[column - 1]) << column;
        // No catalog with an untranslated or fuzzy entry shows as complete.
        if (row.Result.Stats->Translated < row.Result.Stats->Entries) {
            EXPECT_NE(item->text(ccPercent), "100");
        }
    }
    ExpectTheTableFits();
    EXPECT_FALSE(SaveScreenshot(form.get(), "kelvry-folder-corpus").isEmpty());
}

} // namespace

namespace {

// The count of the checks' problems beside the counts, and their table, for one catalog and
// for a folder.
TEST_F(StatisticsWindowTest, ShowsTheCountOfProblemsAndTheirTable) {
    QDir(dir.path()).mkpath("tree/po");
    const QByteArray header = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\n";
    const QString de =
        Write("tree/po/de.po", header + "#, c-format\nmsgid \"%s files\"\n"
                                        "msgstr \"Dateien\"\n\n"
                                        "msgid \"<b>Open</b>\"\nmsgstr \"Öffnen\"\n");
    Write("tree/po/fr.po", header + "msgid \"Name: \"\nmsgstr \"Nom :\"\n\n"
                                    "msgid \"Close\"\nmsgstr \"Fermer\"\n");
    Start({de});
    QLabel* count = W<QLabel>("laProblems");
    EXPECT_TRUE(count->isVisible());
    EXPECT_EQ(count->text(), "<a href=\"problems\">Problems: 1 error, 1 warning in 1 catalog</a>");
    // Beside the counts, not over them.
    EXPECT_GE(count->y(), W<QGroupBox>("gbStat")->geometry().bottom());
    emit count->linkActivated("problems");
    auto* window = form->findChild<TProblemWindow*>("frmProblems");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const QTreeWidget* table = window->Table();
    EXPECT_EQ(table->headerItem()->text(0), "File");
    EXPECT_EQ(TableColumn(table, 0), QStringList({"de.po", "de.po"}));
    EXPECT_EQ(TableColumn(table, 1), QStringList({"6", "9"}));
    EXPECT_EQ(TableColumn(table, 3), QStringList({"%s files", "<b>Open</b>"}));
    EXPECT_EQ(TableColumn(table, 4), QStringList({"format", "tags"}));
    EXPECT_EQ(TableColumn(table, 5), QStringList({"error", "warning"}));
    EXPECT_FALSE(SaveScreenshot(form.get(), "kelvry-problems-count").isEmpty());
    EXPECT_FALSE(SaveScreenshot(window, "kelvry-problems-table").isEmpty());

    // A folder: the problems of all its catalogs, named below it; the open table follows.
    ExpectNoMessage([&] { form->FilesDropped({dir.filePath("tree")}); });
    EXPECT_TRUE(form->ShowingFolder());
    EXPECT_EQ(count->text(),
              "<a href=\"problems\">Problems: 1 error, 2 warnings in 2 catalogs</a>");
    EXPECT_EQ(TableColumn(table, 0), QStringList({"po/de.po", "po/de.po", "po/fr.po"}));
    EXPECT_EQ(TableColumn(table, 4), QStringList({"format", "tags", "whitespace"}));
    EXPECT_FALSE(SaveScreenshot(form.get(), "kelvry-problems-folder").isEmpty());

    // A catalog without problems says so, with nothing to open.
    ExpectNoMessage([&] { form->FilesDropped({Write("clean.po", header)}); });
    EXPECT_EQ(count->text(), "Problems: 0 errors, 0 warnings in 0 catalogs");
}

} // namespace
