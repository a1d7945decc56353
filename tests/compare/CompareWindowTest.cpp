// Tessaly's window, offscreen: started as the program starts it with two, one and no file
// arguments, its two file lists, their menu, its shortcuts, its failures and its settings.
#include "compare/CompareWindow.h"
#include "compare/Merge3.h"

#include "dialogs/DialogHook.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/ShowMessageDlg.h"
#include "frame/Environment.h"
#include "frame/History.h"
#include "frame/ImageLoader.h"
#include "frame/Startup.h"
#include "platform/IniFile.h"
#include "platform/Translation.h"
#include "tests/common/FileBytes.h"
#include "tests/common/PumpEvents.h"
#include "tests/common/Screenshot.h"
#include "tests/common/SettingsFault.h"
#include "tests/common/SharedKeys.h"
#include "tests/common/TestPaths.h"
#include "tests/common/WindowTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Tessaly;

// Both samples are only copied from, never opened in place, so a test may save, damage or delete
// its copies without touching the examples the other tests start from.
const QString kEdit = QStringLiteral(QLT_EXAMPLES_DIR "/de/rechner.po");
const QString kComp = QStringLiteral(QLT_EXAMPLES_DIR "/de/rechner-review.po");
// The ids the two samples differ in, in the order the window walks them.
const QStringList kListed = {"About Calculator",
                             "Angles in degrees",
                             "Clear",
                             "Copy the result\nand close the window",
                             "Division by zero is not allowed.",
                             "Memory recall",
                             "One digit",
                             "Square root"};

// Answers the next dialogs in turn; each answer sets up the one after it before it acts.
void QueueAnswers(std::vector<DialogAnswer> answers) {
    // The answers outlive this call, since dialogs open only after it returns. The list is
    // therefore shared between the armed answers instead of being captured by reference.
    auto list = std::make_shared<std::vector<DialogAnswer>>(std::move(answers));
    // The function object is created empty first and filled afterwards, because its body needs a
    // pointer to itself.
    auto next = std::make_shared<std::function<void(size_t)>>();
    // The step holds itself only weakly (a strong hold would be a cycle that never frees); the
    // pending answer holds it strongly until it has run.
    *next = [list, weak = std::weak_ptr(next)](size_t i) {
        // Past the last answer nothing is armed. HasNextDialogAnswer() being false later is
        // therefore the proof that every queued answer was used, which the callers check.
        if (i >= list->size()) return;
        // The lock succeeds because somebody still owns the step whenever this runs: the local
        // variable for the first answer, the capture of the answer now running for each later one.
        // With three answers, the call for 0 arms the first, the first arms the second as it runs,
        // and so on until the call for 3 arms nothing.
        SetNextDialogAnswer([list, next = weak.lock(), i](QDialog& dialog) {
            (*next)(i + 1);
            return (*list)[i](dialog);
        });
    };
    (*next)(0);
}

// Picks a file in a file dialog; its title goes to titles.
DialogAnswer Pick(const QString& path, QStringList* titles = nullptr) {
    // The path is captured by value but the title list by pointer, so the list has to live until
    // the dialog has been answered.
    return [path, titles](QDialog& d) {
        // The cast to a reference throws std::bad_cast when some other dialog turns up, so a
        // message box is never accepted by mistake as if it were the file dialog.
        auto& dialog = dynamic_cast<QFileDialog&>(d);
        if (titles) titles->append(dialog.windowTitle());
        dialog.selectFile(path);
        return int(QDialog::Accepted);
    };
}

// Besides cancelling, this serves as a tripwire. Tests arm it before an action that must ask
// nothing and then expect HasNextDialogAnswer() to be still true; ClearNextDialogAnswer() has to
// follow, or the leftover would answer a later dialog.
DialogAnswer Cancel(QStringList* titles = nullptr) {
    return [titles](QDialog& d) {
        if (titles) titles->append(d.windowTitle());
        return int(QDialog::Rejected);
    };
}

// Gives each test its own copies of the two samples in the temporary folder. A test usually calls
// Start() with the program's arguments, clicks or sends keys, and calls Settle() wherever a load
// was started, because loads go on after the click that began them has returned.
class CompareWindowTest : public TWindowTest<TfrmMain> {
protected:
    // The base goes first because it provides the folder used here. A failed mkpath ends the
    // set-up at once, as copies into a folder that does not exist could only fail too.
    void SetUp() override {
        TWindowTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath("de"));
        edit = Copy(kEdit, "de/rechner.po");
        comp = Copy(kComp, "de/rechner-review.po");
    }
    // A load outlasts the call that starts it, so the window counts as busy until the engine has
    // been filled and may be looked at again.
    bool Busy() const override { return form->Loading(); }

    // QFile::copy() refuses to overwrite, hence the removal first, and it takes over the source's
    // permissions, hence the write permission added afterwards: a copy of a read-only sample could
    // not be saved. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    QString Copy(const QString& from, const QString& name) {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(from, path));
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        return path;
    }
    // Writes the bytes exactly as given, so a test controls line numbers and notes to the
    // character, and returns the full path for Start() and for comparing messages.
    QString Write(const QString& name, const QByteArray& text) {
        const QString path = dir.filePath(name);
        WriteBytes(path, text);
        return path;
    }
    // Closing is a request, not a certainty: the window stays when the question about saving is
    // rejected or a load is still running. The events are processed so that whatever the close has
    // queued is done before the test reads the settings file or starts the next window.
    void Close() {
        form->close();
        QApplication::processEvents();
    }

    QString RememberedFor(int index) const {
        const auto* text =
            qobject_cast<TText*>(W<QComboBox>("cbEdit")->itemData(index).value<QObject*>());
        return text ? text->Text() : QStringLiteral("<none>");
    }
    // The events go straight to the receiver and are handled before the call returns, so neither
    // focus nor an active window is needed. Without a receiver they go to the translation memo,
    // the place where a user normally types.
    void Key(int key, Qt::KeyboardModifiers modifiers, QWidget* to = nullptr) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(to ? to : W<QPlainTextEdit>("meRef"), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(to ? to : W<QPlainTextEdit>("meRef"), &release);
    }

    QString edit, comp;
    // A reference to the base's pointer, not a second owner, so after another Start() in the same
    // test it sees whatever window the base then holds.
    std::unique_ptr<TfrmMain>& form = window;
};

// The settings file is written when the window closes; a failed write is shown with the file
// and the reason, and the file stays as it was.
TEST_F(CompareWindowTest, SettingsThatCannotBeWrittenAreReported) {
    // The same text is passed below as the content the file must still have after the failed
    // write, so the two must be changed together.
    WriteSettings("[Config]\nTop=10\n");
    Start({edit, comp});
    ExpectUnwritableSettingsReported(IniPath(), "[Config]\nTop=10\n",
                                     [&] { return MessageOf([&] { Close(); }); });
}

// After "--" every argument is a file: names that begin with "-", one that reads like the
// design's language option included, which then changes no language.
TEST_F(CompareWindowTest, FilesAfterTheEndOfOptionsMayBeginWithADash) {
    const QString draft = Copy(kEdit, "-draft.po");
    const QString review = Copy(kComp, "-lang:de.po");
    const QString current = QDir::currentPath();
    // The arguments are relative names, so the current folder must be the test's while the window
    // starts; the full paths expected below show they were resolved against it. It belongs to the
    // whole process and is put back right after the start, or later tests would run from a folder
    // that gets deleted.
    QDir::setCurrent(dir.path());
    Start({"--", "-draft.po", "-lang:de.po"});
    QDir::setCurrent(current);
    EXPECT_EQ(form->EditFile, draft);
    EXPECT_EQ(form->CompFile, review);
    EXPECT_EQ(form->Engine.IdCount(), kListed.size());
    // The English wording is the proof that "-lang:de.po" was not read as an option: in German
    // this label ends in "(13 Texte)".
    EXPECT_EQ(W<QLabel>("laEditFile")->text(), "po file to be edited: (13 strings)");
}

// Options are skipped before and between the files, and "evdev" is skipped as the value of
// "-plugin" although it has no dash of its own. The first two names left are the pair, and the
// third one is ignored.
TEST_F(CompareWindowTest, TwoArgumentsCompareAtOnceAndOptionsAreNeverFiles) {
    ASSERT_FALSE(QFontDatabase::families().isEmpty()) << "no fonts: texts would be boxes";
    SetNextDialogAnswer(Cancel());
    Start({"-design:none", "-plugin", "evdev", edit, "-lang:en", comp, dir.filePath("third.po")});
    EXPECT_TRUE(HasNextDialogAnswer()) << "no dialog expected";
    ClearNextDialogAnswer();
    EXPECT_EQ(form->EditFile, edit);
    EXPECT_EQ(form->CompFile, comp);
    EXPECT_EQ(form->Engine.IdCount(), kListed.size());
    // The order matters as much as the content: the entry numbers used throughout these tests are
    // positions in this list.
    for (int i = 0; i < kListed.size(); ++i)
        EXPECT_EQ(form->Engine.IdAt(i), kListed[i]);
    EXPECT_EQ(W<QLabel>("laEntry")->text(),
              "Entry 1 of 8 different strings (only in the edited file: 0, "
              "only in the comparison file: 1)");
    EXPECT_EQ(W<QLabel>("laEditFile")->text(), "po file to be edited: (13 strings)");
    EXPECT_EQ(W<QPlainTextEdit>("meID")->toPlainText(), "About Calculator");
    EXPECT_EQ(W<QPlainTextEdit>("meRef")->toPlainText(), QString::fromUtf8("Über Rechner"));
    EXPECT_EQ(W<QPlainTextEdit>("meEdit")->toPlainText(), QString::fromUtf8("Über den Rechner"));
    EXPECT_EQ(W<QLabel>("laRefLine")->text(), "Line number: 63");
    EXPECT_EQ(form->windowTitle(), "TessalyTest (Version 3.2.0)");
    EXPECT_EQ(Items(W<QComboBox>("cbEdit")), QStringList{edit});
    EXPECT_EQ(W<QComboBox>("cbComp")->currentText(), comp);
    for (TKvButton* b :
         {W<TKvButton>("bbCopyAll"), W<TKvButton>("bbCopyId"), W<TKvButton>("bbCopyAndNext"),
          W<TKvButton>("bbDown"), W<TKvButton>("bbFirst"), W<TKvButton>("bbHeader"),
          W<TKvButton>("bbReload"), W<TKvButton>("bbEditPo")})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // Right after a load nothing has been edited, copied or accepted, so there is nothing to undo,
    // take over or write.
    for (TKvButton* b :
         {W<TKvButton>("bbUndo"), W<TKvButton>("bbSaveChanges"), W<TKvButton>("bbSave")})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // The design's texts fit their labels.
    for (const QLabel* label : {W<QLabel>("laEditFile"), W<QLabel>("Label5"), W<QLabel>("laEntry"),
                                W<QLabel>("laRefLine"), W<QLabel>("laEdLine"), W<QLabel>("Label3")})
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
}

TEST_F(CompareWindowTest, OneArgumentTakesItsRememberedComparisonOrAsksForOne) {
    const QString other = Copy(kComp, "other.po");
    // A pair is held together by its index: CompareName0 is the comparison file remembered for
    // FileName0.
    WriteSettings("[Files]\nFileCount=1\nFileName0=" + edit.toUtf8() +
                  "\nCompareName0=" + comp.toUtf8() + "\n");
    SetNextDialogAnswer(Cancel());
    Start({edit});
    EXPECT_TRUE(HasNextDialogAnswer()) << "the remembered comparison file needs no dialog";
    ClearNextDialogAnswer();
    EXPECT_EQ(form->CompFile, comp);
    EXPECT_EQ(form->Engine.IdCount(), 8);
    // The first window has to be gone, with its settings written, before the next start reads
    // them.
    Close();

    // A file without a remembered comparison asks for one, starting in its folder.
    const QString lone = Copy(kEdit, "lone.po");
    QStringList titles;
    QueueAnswers({Pick(other, &titles)});
    Start({lone});
    EXPECT_FALSE(HasNextDialogAnswer());
    EXPECT_EQ(titles, QStringList{"Select po file used for comparison with " + lone});
    EXPECT_EQ(form->CompFile, other);
    EXPECT_EQ(form->windowTitle(), other) << "the caption shows the picked comparison file";
    EXPECT_EQ(form->Engine.IdCount(), 8);
    // The file used last comes first. The other one was not named in this start, so it can only
    // come from the settings.
    EXPECT_EQ(Items(W<QComboBox>("cbEdit")), (QStringList{lone, edit}));
    EXPECT_EQ(RememberedFor(0), other);
    EXPECT_EQ(RememberedFor(1), comp);
}

TEST_F(CompareWindowTest, NoArgumentsAskForBothFilesAndCancellingCloses) {
    QStringList titles;
    // Three answers for one start: the file to be edited, then the comparison file two times. The
    // common title list records the order in which the dialogs came.
    QueueAnswers({Pick(edit, &titles), Pick(comp, &titles), Pick(comp, &titles)});
    Start({});
    EXPECT_FALSE(HasNextDialogAnswer());
    // The comparison dialog comes twice when the file to be edited was missing.
    EXPECT_EQ(titles, (QStringList{"Select po file to be edited",
                                   "Select po file used for comparison with " + edit,
                                   "Select po file used for comparison with " + edit}));
    EXPECT_EQ(form->EditFile, edit);
    EXPECT_EQ(form->CompFile, comp);
    EXPECT_EQ(form->Engine.IdCount(), 8);
    Close();

    // The last file to be edited comes back; without a remembered comparison a cancel closes.
    ASSERT_TRUE(QFile::remove(comp));
    // With its file deleted the remembered partner cannot be used, so the start has to ask, and
    // the single answer cancels. The check after the start shows that the question really came.
    QueueAnswers({Cancel()});
    Start({});
    EXPECT_FALSE(HasNextDialogAnswer());
    EXPECT_EQ(form->EditFile, edit);
    // A close that is still waiting in the event queue takes place here, before the visibility is
    // checked.
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(CompareWindowTest, PickInEitherListLoadsWithTheRememberedPartner) {
    // Despite its name comp2.po is a copy of the edited sample, so comparing it with edit2.po
    // finds no difference. That makes the status line tell which partner was loaded: "No different
    // strings found!" for comp2.po, eight entries for the other.
    const QString edit2 = Copy(kEdit, "edit2.po"), comp2 = Copy(kEdit, "comp2.po");
    WriteSettings(
        "[Files]\nFileCount=3\nFileName0=" + edit.toUtf8() + "\nCompareName0=" + comp.toUtf8() +
        "\nFileName1=" + dir.filePath("gone.po").toUtf8() + "\nCompareName1=" + comp.toUtf8() +
        "\nFileName2=" + edit2.toUtf8() + "\nCompareName2=" + comp2.toUtf8() +
        "\n[CompareFiles]\nHistory0=" + comp.toUtf8() + "\nHistory1=" + comp2.toUtf8() + "\n");
    Start({edit});
    EXPECT_EQ(Items(W<QComboBox>("cbEdit")), (QStringList{edit, edit2}))
        << "missing files are dropped";
    EXPECT_TRUE(IsComboDropDown(W<QComboBox>("cbEdit")));

    // Emitted by hand because the signal stands for a choice by the user, which setting the index
    // from code does not trigger. Index 1 is edit2.po, third in the settings, because gone.po in
    // between was dropped.
    emit W<QComboBox>("cbEdit")->activated(1);
    Settle();
    EXPECT_EQ(form->EditFile, edit2);
    EXPECT_EQ(form->CompFile, comp2);
    EXPECT_EQ(Items(W<QComboBox>("cbEdit")), (QStringList{edit2, edit}));
    EXPECT_EQ(W<QLabel>("laEntry")->text(), "No different strings found!");

    // A pick in the right list is remembered for the file being edited.
    const int at = W<QComboBox>("cbComp")->findText(comp);
    // findText() returns -1 for a missing name, and emitting that index would test something else,
    // so the test stops here instead.
    ASSERT_GE(at, 0);
    emit W<QComboBox>("cbComp")->activated(at);
    Settle();
    EXPECT_EQ(form->CompFile, comp);
    // Index 0 because picking edit2.po moved it to the top. Its remembered partner changes from
    // comp2.po to comp, although comp was already the partner of the other file.
    EXPECT_EQ(RememberedFor(0), comp);
    EXPECT_EQ(W<QLabel>("laEntry")->text(),
              "Entry 1 of 8 different strings (only in the edited file: 0, "
              "only in the comparison file: 1)");
}

// Disabling the lists for a load ends the editing of a name typed into one, and a name found in
// its history counts as picked there: that pick comes while the load is being started and must
// not start a second load beside it, since both would fill the same engine.
TEST_F(CompareWindowTest, ANameTypedInTheListDoesNotStartASecondLoad) {
    // A copy of the edited sample, so the end result shows which name was loaded: no differences
    // with this one, eight with the file loaded before.
    const QString comp2 = Copy(kEdit, "comp2.po");
    WriteSettings(
        "[Files]\nFileCount=1\nFileName0=" + edit.toUtf8() + "\nCompareName0=" + comp.toUtf8() +
        "\n[CompareFiles]\nHistory0=" + comp.toUtf8() + "\nHistory1=" + comp2.toUtf8() + "\n");
    Start({edit});
    ASSERT_EQ(form->Engine.IdCount(), 8);
    auto* list = W<QComboBox>("cbComp");
    // The case depends on the field losing the focus when it is disabled, and a field only gets
    // the focus in an active window. The check two lines on stops the test if that failed, since
    // it would then pass without having tried anything.
    QApplication::setActiveWindow(form.get());
    list->lineEdit()->setFocus();
    ASSERT_TRUE(list->lineEdit()->hasFocus());
    // Setting the text picks nothing by itself. The name is only typed, and it is the click on
    // reload that reads it and, by disabling the list, also ends its editing.
    list->setEditText(comp2);
    W<TKvButton>("bbReload")->click();
    Settle();
    EXPECT_EQ(form->CompFile, comp2);
    EXPECT_EQ(RememberedFor(0), comp2);
    EXPECT_EQ(W<QLabel>("laEntry")->text(), "No different strings found!");
    EXPECT_TRUE(form->Engine.RefList().FindEntry("Clear")) << "the edited catalog is loaded whole";
}

// Follows what one window writes into the file and what the next one reads back: the pair, both
// histories and the project name.
TEST_F(CompareWindowTest, PairsHistoryAndProjectSurviveARestartInANewWrittenFile) {
    // A comment and a section the program does not know. Their absence after closing shows that
    // the file is written anew rather than amended.
    WriteSettings("; left over\n[Old]\nKey=1\n");
    const QString comp2 = Copy(kComp, "comp2.po");
    Start({edit, comp});
    form->Engine.LastPrj = "rechner 1.2";
    QueueAnswers({Pick(comp2)});
    W<TKvButton>("bbComp")->click();
    Settle();
    EXPECT_EQ(form->CompFile, comp2);
    Close();

    // Read as raw bytes, because the byte-order mark and the leftover section have to be looked
    // for in the file itself and not through the settings reader.
    const QByteArray ini = ReadBytes(IniPath());
    EXPECT_TRUE(ini.startsWith("\xEF\xBB\xBF")) << "UTF-8 with a byte-order mark";
    EXPECT_FALSE(ini.contains("[Old]")) << ini.toStdString();
    const IniFile settings(IniPath());
    EXPECT_EQ(settings.ReadString("Files", "FileName0"), edit);
    EXPECT_EQ(settings.ReadString("Files", "CompareName0"), comp2);
    // One edited file was compared with two others, yet it counts once: a new partner replaces the
    // old one in its pair, while the comparison history below keeps both, the newest first.
    EXPECT_EQ(settings.ReadInteger("Files", "FileCount"), 1);
    EXPECT_EQ(settings.ReadString("Config", "LastName"), edit);
    EXPECT_EQ(settings.ReadString("Config", "Project"), "rechner 1.2");
    EXPECT_EQ(settings.ReadString("CompareFiles", "History0"), comp2);
    EXPECT_EQ(settings.ReadString("CompareFiles", "History1"), comp);

    Start({edit});
    EXPECT_EQ(form->CompFile, comp2);
    EXPECT_EQ(form->Engine.LastPrj, "rechner 1.2");
    EXPECT_EQ(Items(W<QComboBox>("cbComp")), (QStringList{comp2, comp}));
}

TEST_F(CompareWindowTest, ComparisonHistoryHoldsEightEditedListHasNoLimit) {
    Start({edit, comp});
    QStringList picked;
    // With the file from the start this makes eleven comparison files. The list keeps the last
    // eight, c9.po down to c2.po, so c1.po, c0.po and the first one fall out.
    for (int i = 0; i < 10; ++i) {
        picked.prepend(Copy(kComp, QString("c%1.po").arg(i)));
        QueueAnswers({Pick(picked.first())});
        W<TKvButton>("bbComp")->click();
        Settle();
    }
    EXPECT_EQ(Items(W<QComboBox>("cbComp")), picked.mid(0, 8));
    QStringList edits = {edit};
    // Seventeen more files on top of the first make eighteen, and the list must hold them all.
    for (int i = 0; i < 17; ++i) {
        edits.prepend(Copy(kEdit, QString("e%1.po").arg(i)));
        // A new file to be edited has no comparison file yet: it is asked for.
        QueueAnswers({Pick(edits.first()), Pick(comp)});
        W<TKvButton>("bbEditFile")->click();
        Settle();
        // Both answers must be used up in each round. One left over would answer the first dialog
        // of the next round and shift every pick after it.
        ASSERT_FALSE(HasNextDialogAnswer());
    }
    EXPECT_EQ(Items(W<QComboBox>("cbEdit")), edits);
}

TEST_F(CompareWindowTest, ClearingTheComparisonListLeavesNoEntryAfterClosing) {
    Start({edit, comp});
    // Opening the menu also settles which of the two lists its commands work on. The handlers
    // called below take no list themselves, so this call has to come first.
    form->PopupFileList(W<QComboBox>("cbComp"), QPoint(100, 100));
    QApplication::processEvents();
    // MessageOf() runs the action, answers the question it raises with the given button and
    // returns the text shown.
    EXPECT_EQ(MessageOf([&] { form->pmiClearClick(); }, mrYes), "Clear whole list of files?");
    W<QMenu>("pmFileList")->close();
    EXPECT_EQ(W<QComboBox>("cbComp")->count(), 0);
    EXPECT_FALSE(IsComboDropDown(W<QComboBox>("cbComp")));
    EXPECT_EQ(form->CompFile, comp) << "the files of the comparison stay";
    EXPECT_EQ(W<QComboBox>("cbEdit")->count(), 1) << "only the list the menu was opened on";
    Close();
    const IniFile settings(IniPath());
    EXPECT_TRUE(settings.ReadSection("CompareFiles").isEmpty());
    Start({edit});
    EXPECT_EQ(W<QComboBox>("cbComp")->count(), 0);

    // A No keeps the list; the list editor opens on the list and a cancel changes nothing.
    SetNextDialogAnswer(mrNo);
    form->PopupFileList(W<QComboBox>("cbEdit"), QPoint(100, 100));
    W<QMenu>("pmFileList")->close();
    // The menu is already closed here, yet the command still applies to the list it was last
    // opened on. The No armed above answers its question.
    form->pmiClearClick();
    EXPECT_EQ(W<QComboBox>("cbEdit")->count(), 1);
    // The armed answer is used only if a dialog really opens, so the check after the click proves
    // that the editor was shown, and the item list proves that rejecting it kept the entries.
    SetNextDialogAnswer(int(QDialog::Rejected));
    form->pmiEditClick();
    EXPECT_FALSE(HasNextDialogAnswer()) << "the list editor was not shown";
    EXPECT_EQ(Items(W<QComboBox>("cbEdit")), QStringList{edit});
}

// One row of the shortcut table: the key, the entry to start from and the entry reached with Alt.
// {Key_End, 2, 7, false} reads: from entry 2, Alt+End goes to 7, the last of eight, while End
// alone stays at 2 because it belongs to the caret.
struct ShortcutCase {
    int key;
    int start;
    int expected;
    bool alone; // moves without Alt too
};

TEST_F(CompareWindowTest, AltShortcutsAndTheSameKeysWithoutAlt) {
    Start({edit, comp});
    const ShortcutCase cases[] = {
        {Qt::Key_Down, 0, 1, true},  {Qt::Key_Up, 3, 2, true},       {Qt::Key_End, 2, 7, false},
        {Qt::Key_Home, 5, 0, false}, {Qt::Key_PageDown, 0, 7, true}, {Qt::Key_PageUp, 6, 0, true},
    };
    // Walks to an entry from the first one with the buttons, so each check starts from a known
    // place whatever the key before it did. An ASSERT inside a lambda leaves only the lambda: a
    // failure is reported, but the test goes on.
    const auto go = [&](int index) {
        W<TKvButton>("bbFirst")->click();
        for (int i = 0; i < index; ++i)
            W<TKvButton>("bbDown")->click();
        ASSERT_EQ(form->Engine.IdIndex(), index);
    };
    for (const ShortcutCase& c : cases) {
        // Adds the key's code to each failure below, which otherwise would not say which row of
        // the table it belongs to.
        SCOPED_TRACE(c.key);
        // The translation of one line has no line to move its caret to.
        go(c.start);
        Key(c.key, Qt::NoModifier);
        EXPECT_EQ(form->Engine.IdIndex(), c.alone ? c.expected : c.start);
        // The search field has no use for them either; the file lists choose with them.
        go(c.start);
        Key(c.key, Qt::NoModifier, W<QLineEdit>("edSearch"));
        EXPECT_EQ(form->Engine.IdIndex(), c.alone ? c.expected : c.start);
        go(c.start);
        Key(c.key, Qt::NoModifier, W<QComboBox>("cbEdit")->lineEdit());
        EXPECT_EQ(form->Engine.IdIndex(), c.start) << "a file list keeps its keys";
        go(c.start);
        // With Alt the same keys walk the entries even while a file list has the keyboard, because
        // the list has no use of its own for them in that form.
        Key(c.key, Qt::AltModifier, W<QComboBox>("cbEdit")->lineEdit());
        EXPECT_EQ(form->Engine.IdIndex(), c.expected);
        EXPECT_EQ(W<QPlainTextEdit>("meID")->toPlainText(), kListed[c.expected]);
    }

    // Left without Alt moves the caret only; with Alt it copies the current entry.
    W<TKvButton>("bbFirst")->click();
    // The caret goes to the end so that it has room to move left; at the start the plain key would
    // change nothing and the check would fail.
    W<QPlainTextEdit>("meRef")->moveCursor(QTextCursor::End);
    const int caret = W<QPlainTextEdit>("meRef")->textCursor().position();
    Key(Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(W<QPlainTextEdit>("meRef")->textCursor().position(), caret - 1);
    EXPECT_FALSE(form->Engine.Changed());
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(form->Engine.Changed());
    EXPECT_EQ(form->Engine.MarkAt(0), 1);
    EXPECT_EQ(W<QPlainTextEdit>("meRef")->toPlainText(), QString::fromUtf8("Über den Rechner"));
    EXPECT_TRUE(W<TKvButton>("bbSave")->isEnabled());

    // In a translation of several lines Down moves the caret down to its last line, then on.
    go(0);
    auto* memo = W<QPlainTextEdit>("meRef");
    memo->setPlainText("one\ntwo");
    memo->moveCursor(QTextCursor::Start);
    Key(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(form->Engine.IdIndex(), 0);
    EXPECT_EQ(memo->textCursor().blockNumber(), 1);
    Key(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(form->Engine.IdIndex(), 1);
}

// Menu items are measured against the resolution the window was created with, so a change of
// monitor must change both the size of an item and the size of its caption.
TEST_F(CompareWindowTest, MenuItemsAndFontScaleWithTheMonitor) {
    // Sizes are multiplied by new over old resolution and rounded to the nearest pixel. From 96 to
    // 144: 100 * 1.5 = 150 and 22 * 1.5 = 33. Back from 144 to 96: 66.67 becomes 67 and 14.67
    // becomes 15, where cutting off would give 66 and 14.
    EXPECT_EQ(ScaleMenuItem({100, 22}, 144, 96), QSize(150, 33));
    EXPECT_EQ(ScaleMenuItem({100, 22}, 96, 144), QSize(67, 15));
    Start({edit, comp});
    ASSERT_EQ(form->PixelsPerInchOnCreate, form->CurrentDpi());
    // Fixes the base at 96, so the ratios below are 1 and 1.5 whatever resolution the test's
    // screen has.
    form->PixelsPerInchOnCreate = 96;
    form->FormAfterMonitorDpiChanged(form->CurrentDpi(), 96);
    const QSize at96 = W<QMenu>("pmFileList")->sizeHint();
    EXPECT_EQ(form->pmiMeasureItem({80, 20}), QSize(80, 20));
    form->FormAfterMonitorDpiChanged(96, 144);
    EXPECT_EQ(form->pmiMeasureItem({80, 20}), QSize(120, 30));
    W<QMenu>("pmFileList")->adjustSize();
    const QSize at144 = W<QMenu>("pmFileList")->sizeHint();
    // The bound is 1.4 and not 1.5, which leaves room for rounding and for parts of the menu that
    // do not grow in proportion.
    EXPECT_GT(at144.height(), at96.height() * 14 / 10) << at96.height() << " " << at144.height();

    // The caption is drawn 1.5 times as large.
    QStyleOptionMenuItem item;
    item.rect = QRect(0, 0, 120, 30);
    item.text = "Edit list";
    item.font = form->font();
    item.palette = form->palette();
    item.menuItemType = QStyleOptionMenuItem::Normal;
    // Draws one item and returns the distance between the first and the last row holding a pixel
    // unlike the window colour. An item without any such pixel gives -1 - (-1) = 0, and the
    // comparison at the end then fails instead of passing on an empty picture.
    auto inkHeight = [&](const TfrmMain& window) {
        QImage image(item.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        window.pmiDrawItem(&painter, item);
        // The painter must be finished before the image is read.
        painter.end();
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != item.palette.color(QPalette::Window)) {
                    // Rows are visited from top to bottom, so the first hit fixes the top and each
                    // later one moves the bottom.
                    if (top < 0) top = y;
                    bottom = y;
                }
        return bottom - top;
    };
    const int large = inkHeight(*form);
    form->FormAfterMonitorDpiChanged(144, 96);
    const int small = inkHeight(*form);
    // Glyph heights are whole pixels, so a factor of 1.3 is asked for rather than the exact 1.5.
    EXPECT_GT(large, small * 13 / 10) << small << " " << large;
}

// The edited catalog's damaged Plural-Forms line is named once it is read; its plural
// entries are then copied with their own number of forms.
TEST_F(CompareWindowTest, ADamagedPluralFormsLineIsNamed) {
    // The formula is well formed but divides by zero for every n, so the damage shows only when it
    // is evaluated. The entry has two empty forms, as many as the other catalog provides.
    const QString damaged = Write(
        "damaged.po", "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                      "\"Plural-Forms: nplurals=2; plural=n%0;\\n\"\n\n"
                      "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"\"\n"
                      "msgstr[1] \"\"\n");
    const QString other = Write(
        "other.po", "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                    "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"F\"\n"
                    "msgstr[1] \"Fs\"\n");
    const QString message = MessageOf([&] { Start({damaged, other}); });
    EXPECT_EQ(message, damaged + ": its Plural-Forms line is not used, plural entries keep their "
                                 "own number of forms: plural=n%0 divides by zero for n = 0");
    EXPECT_TRUE(W<TKvButton>("bbCopyId")->isEnabled());
}

TEST_F(CompareWindowTest, UnreadableCatalogsNameFileLineAndReason) {
    const QString broken =
        Write("broken.po", "msgid \"\"\nmsgstr \"\"\n\nmsgid \"a\"\nmsgstr \"A\"\nnonsense\n");
    QString message = MessageOf([&] { Start({broken, comp}); });
    EXPECT_EQ(message, broken + ": line 6: Illegal line: nonsense");
    EXPECT_EQ(W<QLabel>("laEntry")->text(), "Error in line 6 of edit file!");
    EXPECT_FALSE(W<TKvButton>("bbCopyId")->isEnabled());
    EXPECT_FALSE(W<TKvButton>("bbHeader")->isEnabled());
    EXPECT_TRUE(W<TKvButton>("bbReload")->isEnabled()) << "a mended file can be read again";

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.po"));
    // A reload takes the names standing in the two fields, so a test can change files without a
    // dialog. Both are set here because the broken file must not stay the edited one.
    W<QComboBox>("cbComp")->setEditText(dir.filePath("folder.po"));
    W<QComboBox>("cbEdit")->setEditText(edit);
    // The wait belongs inside: the click only starts the load, and the error is shown when that
    // load ends, after the click has returned.
    message = MessageOf([&] {
        W<TKvButton>("bbReload")->click();
        Settle();
    });
    EXPECT_EQ(message, dir.filePath("folder.po") + ": is a folder");
    EXPECT_EQ(W<QLabel>("laEntry")->text(), "Error reading po files!");

    W<QComboBox>("cbComp")->setEditText(dir.filePath("missing.po"));
    message = MessageOf([&] {
        W<TKvButton>("bbReload")->click();
        Settle();
    });
    EXPECT_EQ(message, dir.filePath("missing.po") + ": does not exist");

    // A file of the lists that cannot be read leaves them; its field still names it.
    const auto listed = [&](const char* list, const QString& path) {
        return W<QComboBox>(list)->findText(path, Qt::MatchFixedString | Qt::MatchCaseSensitive) >=
               0;
    };
    EXPECT_FALSE(listed("cbEdit", broken));
    // The path must be in the list now, or its absence after the failed load would prove nothing.
    ASSERT_TRUE(listed("cbComp", comp));
    ASSERT_TRUE(QFile::remove(comp));
    W<QComboBox>("cbComp")->setEditText(comp);
    message = MessageOf([&] {
        W<TKvButton>("bbReload")->click();
        Settle();
    });
    EXPECT_EQ(message, comp + ": does not exist");
    EXPECT_FALSE(listed("cbComp", comp));
    EXPECT_EQ(W<QComboBox>("cbComp")->currentText(), comp);
}

// The catalogs load in the background: the window goes on handling its events, shows how
// far the load is and takes no command until it is done; a close waits for it.
TEST_F(CompareWindowTest, LoadingKeepsTheWindowAnsweringAndACloseWaitsForIt) {
    Start({edit, comp});
    // Moves off the first entry, so that "Entry 1 of 8" at the end can only come from the reload
    // having been shown.
    W<TKvButton>("bbDown")->click();
    ASSERT_EQ(form->Engine.IdIndex(), 1);
    // The click returns while the load goes on: no event loop runs inside it.
    W<TKvButton>("bbReload")->click();
    // Everything up to the wait below needs a load still running, so the test stops if it is
    // already over.
    ASSERT_TRUE(form->Loading());
    EXPECT_FALSE(SaveScreenshot(form.get(), "tessaly-loading").isEmpty());
    const QString status = W<QLabel>("laEntry")->text();
    // How far the load has come at this moment depends on the machine, so any percentage is
    // accepted.
    EXPECT_TRUE(QRegularExpression("Reading po files\\.\\.\\. \\d+%").match(status).hasMatch())
        << status.toStdString();
    EXPECT_FALSE(W<TKvButton>("bbReload")->isEnabled());
    EXPECT_FALSE(W<QComboBox>("cbEdit")->isEnabled());
    EXPECT_FALSE(W<QPlainTextEdit>("meRef")->isEnabled());
    // The engine is the load's until it is done: what a shortcut did shows in the status line.
    Key(Qt::Key_Down, Qt::AltModifier, W<QComboBox>("cbEdit")->lineEdit());
    EXPECT_TRUE(W<QLabel>("laEntry")->text().startsWith("Reading po files"))
        << "a shortcut acted while loading";
    // A close during a load is remembered and not carried out: the background work still uses the
    // engine, which must not go away under it.
    form->close();
    EXPECT_TRUE(form->isVisible()) << "closed before the load was done";
    Settle();

    // The load finished and was shown, and the close that waited for it took place.
    QApplication::processEvents();
    EXPECT_EQ(form->Engine.IdCount(), 8);
    EXPECT_EQ(form->Engine.LoadPercent(), 100);
    EXPECT_EQ(W<QLabel>("laEntry")->text(),
              "Entry 1 of 8 different strings (only in the edited file: 0, "
              "only in the comparison file: 1)");
    EXPECT_TRUE(W<TKvButton>("bbReload")->isEnabled());
    EXPECT_TRUE(W<QComboBox>("cbEdit")->isEnabled());
    EXPECT_FALSE(form->isVisible());
}

// Follows one change from the header dialog to the disk: the project name is proposed, replaced,
// kept in memory through a rejected close and written by a confirmed one.
TEST_F(CompareWindowTest, HeaderCopyAsksForTheProjectAndClosingAsksToSave) {
    Start({edit, comp});
    form->Engine.LastPrj = "rechner 1.1";
    QString title, proposed;
    // The references to local variables are valid here because the dialog is answered within the
    // click below. A missing field is reported and the dialog rejected, as the lambda returns a
    // value and so cannot use an ASSERT.
    SetNextDialogAnswer([&](QDialog& dialog) {
        title = dialog.windowTitle();
        auto* field = dialog.findChild<QLineEdit*>();
        EXPECT_NE(field, nullptr);
        if (!field) return int(QDialog::Rejected);
        proposed = field->text();
        field->setText("rechner 2.0");
        return int(QDialog::Accepted);
    });
    W<TKvButton>("bbHeader")->click();
    EXPECT_EQ(title, "rechner.po - Language: DE");
    EXPECT_EQ(proposed, "rechner 1.1");
    // The name entered becomes the proposal for the next header copy.
    EXPECT_EQ(form->Engine.LastPrj, "rechner 2.0");
    EXPECT_TRUE(W<TKvButton>("bbSave")->isEnabled());

    // Read while the header change exists only in memory. These bytes are compared twice: the
    // rejected close must leave them in the file, and the confirmed one must move them to the .bak
    // file.
    const QByteArray original = ReadBytes(edit);
    // Escape (a rejected dialog) keeps the window and its changes; nothing is written.
    EXPECT_EQ(MessageOf([&] { Close(); }, int(QDialog::Rejected)), "Save changed po file?");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(W<TKvButton>("bbSave")->isEnabled());
    EXPECT_EQ(ReadBytes(edit), original);
    EXPECT_EQ(MessageOf([&] { Close(); }, mrYes), "Save changed po file?");
    EXPECT_EQ(ReadBytes(edit + ".bak"), original);
    TPoEntryList saved;
    // The result is 0 for a catalog read without an error, so this also shows that the saved file
    // is well formed.
    ASSERT_EQ(saved.LoadFromFile(edit), 0);
    EXPECT_EQ(saved.GetHeader(hiProjectId), "rechner 2.0");
    EXPECT_EQ(saved.GetHeader(hiLastTranslator), QString::fromUtf8("Tom Prüfer <tom@example.org>"));
}

TEST_F(CompareWindowTest, EditPoSavesOpensTheFileAndReloads) {
    Start({edit, comp});
    QStringList opened;
    // Takes the place of opening the file in an outside program. It runs in the middle of the
    // click: the changes have been saved by then, and the reload follows, so what is appended here
    // is found by it. Were the file saved afterwards, the appended entry would be lost.
    form->OpenDocumentHook = [&](const QString& path) {
        opened << path;
        // The editor outside mends the entry the user was looking at.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("msgid \"Only here\"\nmsgstr \"Nur hier\"\n");
    };
    W<TKvButton>("bbCopyId")->click();
    W<TKvButton>("bbEditPo")->click();
    Settle();
    EXPECT_EQ(opened, QStringList{edit});
    EXPECT_TRUE(QFile::exists(edit + ".bak")) << "saved before it was opened";
    // Eight entries less the copied one. The appended entry is in the edited file only, so it
    // raises the string count from 13 to 14 but does not join the list.
    EXPECT_EQ(form->Engine.IdCount(), 7) << "the copied entry agrees now";
    EXPECT_EQ(W<QLabel>("laEditFile")->text(), "po file to be edited: (14 strings)");
    EXPECT_FALSE(W<TKvButton>("bbSave")->isEnabled());
}

// Without a mouse: Tab leaves the translation as it leaves every control and reaches every
// button, Ctrl+Tab types a tab, Ctrl+S saves, F1 opens the help and Escape closes it.
TEST_F(CompareWindowTest, KeysMoveTheFocusSaveAndOpenTheHelp) {
    Start({edit, comp});
    W<TKvButton>("bbFirst")->click();
    const QString before = W<QPlainTextEdit>("meRef")->toPlainText();
    W<QPlainTextEdit>("meRef")->moveCursor(QTextCursor::End);
    Key(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(W<QPlainTextEdit>("meRef")->toPlainText(), before);
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(W<QPlainTextEdit>("meRef")->toPlainText(), before + "\t");
    // Tests the single bit, so a button that also takes the focus by click passes as well.
    for (const TKvButton* button : form->findChildren<TKvButton*>())
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << button->objectName().toStdString();

    // The tab typed above is the pending edit. It has to be accepted into the entry first, and
    // only then is there something for Ctrl+S to write, which is why the two buttons are checked
    // one after the other.
    ASSERT_TRUE(W<TKvButton>("bbSaveChanges")->isEnabled());
    W<TKvButton>("bbSaveChanges")->click();
    ASSERT_TRUE(W<TKvButton>("bbSave")->isEnabled());
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(W<TKvButton>("bbSave")->isEnabled());
    TPoEntryList saved;
    ASSERT_EQ(saved.LoadFromFile(edit), 0);
    EXPECT_TRUE(QFile::exists(edit + ".bak"));

    Key(Qt::Key_F1, Qt::NoModifier);
    ASSERT_EQ(THelpWindow::OpenWindows().size(), 1);
    THelpWindow* help = THelpWindow::OpenWindows().first();
    // The key goes to the browser inside the help window, where the keyboard is while somebody
    // reads.
    Key(Qt::Key_Escape, Qt::NoModifier, help->Browser());
    QApplication::processEvents();
    EXPECT_TRUE(THelpWindow::OpenWindows().isEmpty());
}

// The keys the three windows share, pressed in the translation.
TEST_F(CompareWindowTest, SharedKeysClickTheirButtons) {
    Start({edit, comp});
    // Makes a change first, because the save button is disabled without one and Ctrl+S would then
    // have nothing to click.
    W<TKvButton>("bbCopyId")->click();
    // Each row names the key, its button, the key's written form and the effect to expect. Ctrl+Q
    // stands last because it closes the window the other rows need, and the wait is handed over
    // because a reload outlasts its key press.
    ExpectSharedKeys(*form, W<QPlainTextEdit>("meRef"),
                     {{Qt::CTRL | Qt::Key_S, "bbSave", "Ctrl+S", TSharedEffect::Runs},
                      {Qt::CTRL | Qt::Key_O, "bbEditFile", "Ctrl+O", TSharedEffect::AsksForAFile},
                      {QKeyCombination(Qt::Key_F5), "bbReload", "F5", TSharedEffect::Runs},
                      {QKeyCombination(Qt::Key_F1), "btnHelp", "F1", TSharedEffect::ShowsTheHelp},
                      {Qt::CTRL | Qt::Key_Q, "bbExit", "Ctrl+Q", TSharedEffect::ClosesTheWindow}},
                     [&] { Settle(); });
    EXPECT_TRUE(QFile::exists(edit + ".bak")) << "Ctrl+S saved";
    EXPECT_FALSE(form->Engine.Changed());
}

// The search field's placeholder fits whole, with its key, in either language.
TEST_F(CompareWindowTest, SearchPlaceholderFitsWithItsKey) {
    for (const char* lang : {"-lang:en", "-lang:de"}) {
        SCOPED_TRACE(lang);
        Start({lang, edit, comp});
        auto* search = W<QLineEdit>("edSearch");
        const QString hint = search->placeholderText();
        // One side is a QStringLiteral, so the contents are compared; two plain character pointers
        // would compare addresses.
        EXPECT_TRUE(hint.endsWith(lang == QStringLiteral("-lang:de") ? "(Strg+F)" : "(Ctrl+F)"))
            << hint.toStdString();
        const int frame =
            search->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, search);
        int right = search->width() - frame;
        // Buttons inside the field take room from its text, so the leftmost one sets the limit.
        // For example, with a width of 200 and a frame of 2 the limit starts at 198, a button at
        // 176 lowers it to 176, and the text may be 176 - 2 - 4 = 170 pixels wide.
        for (const QToolButton* side : search->findChildren<QToolButton*>())
            right = qMin(right, side->x());
        EXPECT_LE(search->fontMetrics().horizontalAdvance(hint), right - frame - 2 * 2)
            << hint.toStdString();
        EXPECT_LE(search->geometry().right(), W<TKvButton>("bbSave")->x());
        EXPECT_LE(W<TKvButton>("bbSave")->geometry().right(), W<TKvButton>("btnHelp")->x());
        // Six characters are skipped, the length of "-lang:", which leaves "en" or "de" for the
        // picture's name.
        EXPECT_FALSE(
            SaveScreenshot(form.get(), QStringLiteral("tessaly-search-") + (lang + 6)).isEmpty());
    }
}

TEST_F(CompareWindowTest, AboutAndHelp) {
    Start({edit, comp});
    EXPECT_EQ(MessageOf([&] { W<TKvButton>("bbInfo")->click(); }),
              form->ProgVersName + " - " + form->ProgVersDate + "\n" + SuiteCopyright() +
                  "\nE-Mail: " + TfrmMain::ContactMail());
    EXPECT_EQ(LastShownMessage().DlgType, mdtInformation);
    // Armed only to stay unused: help opens in a window of its own, and an answer still waiting
    // after the click shows that nothing modal came up.
    SetNextDialogAnswer(mrOk);
    W<TKvButton>("btnHelp")->click();
    EXPECT_TRUE(HasNextDialogAnswer()) << "help is no dialog";
    ClearNextDialogAnswer();
    ASSERT_EQ(THelpWindow::OpenWindows().size(), 1);
    const QUrl page = THelpWindow::OpenWindows().first()->Browser()->source();
    EXPECT_EQ(page.fileName(), "tools.html");
    EXPECT_EQ(page.fragment(), "compare");
    W<TKvButton>("bbExit")->click();
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    // The help window is separate, but it must not outlive the window that opened it.
    EXPECT_TRUE(THelpWindow::OpenWindows().isEmpty());
}

// A plural entry shows one form at a time in both memos; a hand edit changes the form shown
// and never the number of forms, and the form chooser is hidden for other entries.
TEST_F(CompareWindowTest, PluralFormsAreShownAndEditedOneByOne) {
    Start({edit, comp});
    EXPECT_FALSE(W<QComboBox>("cbForm")->isVisibleTo(form.get()));
    W<TKvButton>("bbFirst")->click();
    // "One digit" has index 6 in the list, so this makes six steps from the first entry.
    for (int i = 0; i < kListed.indexOf("One digit"); ++i)
        W<TKvButton>("bbDown")->click();
    EXPECT_EQ(W<QPlainTextEdit>("meID")->toPlainText(), "One digit\nPlural: %d digits");
    ASSERT_TRUE(W<QComboBox>("cbForm")->isVisibleTo(form.get()));
    EXPECT_EQ(W<QComboBox>("cbForm")->count(), 2);
    // Both forms differ, and the chooser says so.
    EXPECT_EQ(W<QComboBox>("cbForm")->itemText(0), QString::fromUtf8("Form 1 (msgstr[0]) ≠"));
    EXPECT_EQ(W<QComboBox>("cbForm")->itemText(1), QString::fromUtf8("Form 2 (msgstr[1]) ≠"));
    EXPECT_GE(W<QComboBox>("cbForm")->width(), W<QComboBox>("cbForm")->sizeHint().width());
    EXPECT_EQ(W<QPlainTextEdit>("meRef")->toPlainText(), "Eine Ziffer");
    EXPECT_EQ(W<QPlainTextEdit>("meEdit")->toPlainText(), "Eine Stelle");
    // A null character would mean that the memo was given all forms joined together instead of the
    // single one chosen.
    EXPECT_FALSE(W<QPlainTextEdit>("meRef")->toPlainText().contains(QChar(0)));

    // Setting the index changes what the box shows but does not count as a choice by the user, so
    // the signal has to be emitted separately for the memos to follow.
    W<QComboBox>("cbForm")->setCurrentIndex(1);
    emit W<QComboBox>("cbForm")->activated(1);
    EXPECT_EQ(W<QPlainTextEdit>("meRef")->toPlainText(), "%d Ziffern");
    EXPECT_EQ(W<QPlainTextEdit>("meEdit")->toPlainText(), "%d Stellen");
    W<QPlainTextEdit>("meRef")->setPlainText("%d Ziffern!");
    ASSERT_TRUE(W<TKvButton>("bbSaveChanges")->isEnabled());
    W<TKvButton>("bbSaveChanges")->click();
    const TPoEntry* po = form->Engine.PeRef();
    ASSERT_NE(po, nullptr);
    // Only the form that was shown has changed. The first one keeps its text although it was not
    // in the memo when the edit was accepted.
    EXPECT_EQ(po->Translations, QStringList({"Eine Ziffer", "%d Ziffern!"}));
    EXPECT_EQ(W<QComboBox>("cbForm")->currentIndex(), 1);
    EXPECT_FALSE(SaveScreenshot(form.get(), "tessaly-plural").isEmpty());

    // The next entry, "Square root", has a single translation, so the chooser has to disappear
    // again.
    W<TKvButton>("bbDown")->click();
    EXPECT_FALSE(W<QComboBox>("cbForm")->isVisibleTo(form.get()));
}

// The window with a fuzzy, a changed and a plain entry, the differing words marked, and the
// pop-up menu; in English and in German.
void Photograph(CompareWindowTest& test, TfrmMain& form, const QString& lang) {
    // An id missing from the list gives -1. The loop in go() then makes no step and the first
    // entry is shown, so the checks that follow would fail on the wrong entry.
    const auto at = [&](const char* id) { return kListed.indexOf(QString::fromUtf8(id)); };
    auto go = [&](int index) {
        FindWidget<TKvButton>(form, "bbFirst")->click();
        for (int i = 0; i < index; ++i)
            FindWidget<TKvButton>(form, "bbDown")->click();
    };
    go(at("Memory recall"));
    EXPECT_TRUE(FindWidget<QPlainTextEdit>(form, "meRef")->font().bold());
    // The colour tells the state of an entry: this one for fuzzy, which is also bold, and green
    // for one that was changed, as checked further down.
    EXPECT_EQ(FindWidget<QPlainTextEdit>(form, "meRef")->palette().color(QPalette::Text),
              QColor(0, 128, 128));
    EXPECT_EQ(FindWidget<QPlainTextEdit>(form, "meRef")->extraSelections().size(), 1);
    EXPECT_FALSE(SaveScreenshot(&form, "tessaly-fuzzy-" + lang).isEmpty());

    go(at("Division by zero is not allowed."));
    EXPECT_FALSE(FindWidget<QPlainTextEdit>(form, "meRef")->font().bold());
    EXPECT_EQ(FindWidget<QPlainTextEdit>(form, "meRef")->extraSelections().size(), 2)
        << "null and erlaubt";
    EXPECT_EQ(FindWidget<QPlainTextEdit>(form, "meEdit")->extraSelections().size(), 2)
        << "Null and zulässig";
    EXPECT_FALSE(SaveScreenshot(&form, "tessaly-plain-" + lang).isEmpty());

    go(at("Clear"));
    FindWidget<TKvButton>(form, "bbCopyId")->click();
    EXPECT_EQ(FindWidget<QPlainTextEdit>(form, "meRef")->palette().color(QPalette::Text),
              QColor(0, 128, 0));
    // After the copy both translations are the same, so no differing words are left to mark.
    EXPECT_TRUE(FindWidget<QPlainTextEdit>(form, "meRef")->extraSelections().isEmpty());
    EXPECT_FALSE(SaveScreenshot(&form, "tessaly-changed-" + lang).isEmpty());
    // Takes the copy back so that the window ends without an unsaved change, which closing would
    // ask about.
    FindWidget<TKvButton>(form, "bbUndo")->click();

    form.PopupFileList(FindWidget<QComboBox>(form, "cbEdit"),
                       FindWidget<QComboBox>(form, "cbEdit")->mapToGlobal(QPoint(20, 20)));
    // The menu is laid out and painted by pending events, so they must run before the picture is
    // taken.
    QApplication::processEvents();
    EXPECT_FALSE(
        SaveScreenshot(FindWidget<QMenu>(form, "pmFileList"), "tessaly-menu-" + lang).isEmpty());
    FindWidget<QMenu>(form, "pmFileList")->close();
    (void)test;
}

TEST_F(CompareWindowTest, ScreenshotsInEnglish) {
    Start({edit, comp});
    Photograph(*this, *form, "en");
}

TEST_F(CompareWindowTest, GermanTextsAndScreenshots) {
    Start({"-lang:de", edit, comp});
    EXPECT_EQ(W<QLabel>("laEditFile")->text(),
              QString::fromUtf8("Zu bearbeitende PO-Datei: (13 Texte)"));
    EXPECT_EQ(W<QLabel>("Label5")->text(),
              QString::fromUtf8("PO-Datei mit geänderten Übersetzungen:"));
    EXPECT_EQ(W<QLabel>("Label3")->text(), QString::fromUtf8("Übersetzung:"));
    EXPECT_EQ(W<QLabel>("laEntry")->text(),
              QString::fromUtf8("Eintrag 1 von 8 abweichenden Texten (nur in der bearbeiteten "
                                "Datei: 0, nur in der Vergleichsdatei: 1)"));
    EXPECT_EQ(W<TKvButton>("bbCopyId")->toolTip(),
              QString::fromUtf8("Ausgewählten Eintrag übernehmen"));
    EXPECT_EQ(W<QAction>("pmiClear")->text(), "Liste leeren");
    EXPECT_EQ(W<QLabel>("laRefLine")->text(), "Zeilennummer: 63");
    EXPECT_EQ(form->windowTitle(), "TessalyTest (Version 3.2.0)");
    // The same labels are measured again because their German texts differ in length; "Entry 1 of
    // 8 different strings" grows considerably.
    for (const QLabel* label : {W<QLabel>("laEditFile"), W<QLabel>("Label5"), W<QLabel>("laEntry"),
                                W<QLabel>("laRefLine"), W<QLabel>("laEdLine"), W<QLabel>("Label3")})
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    Photograph(*this, *form, "de");
}

// What a merge of two branches left: two conflicts, one of them plural, and an entry without.
const QByteArray kConflicted =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
    "# Merge conflict, ours fuzzy\n# Merge conflict, theirs: \"Ablage\"\n#, fuzzy\n"
    "msgid \"File\"\nmsgstr \"Datei\"\n\n"
    "msgid \"Open\"\nmsgstr \"Öffnen\"\n\n"
    "# Merge conflict, theirs fuzzy\n# Merge conflict, theirs[0]: \"Eine Stelle\"\n"
    "# Merge conflict, theirs[1]: \"%d Stellen\"\n#, fuzzy, c-format\n"
    "msgid \"One digit\"\nmsgid_plural \"%d digits\"\n"
    "msgstr[0] \"Eine Ziffer\"\nmsgstr[1] \"%d Ziffern\"\n";

// A catalog given alone that holds conflict notes lists them against the other side's
// translations; a copy takes those, the accept button keeps this side's, and the notes and
// the flags the merge added go.
TEST_F(CompareWindowTest, ConflictsOfAMergeAreSettledOneByOne) {
    const QString merged = Write("merged.po", kConflicted);
    SetNextDialogAnswer(Cancel());
    Start({merged});
    EXPECT_TRUE(HasNextDialogAnswer()) << "no comparison file is asked for";
    ClearNextDialogAnswer();
    // "Open" carries no conflict note and so is not listed, which leaves two of the three
    // messages.
    ASSERT_EQ(form->Engine.IdCount(), 2);
    EXPECT_EQ(W<QLabel>("laEntry")->text(), "Entry 1 of 2 merge conflicts");
    EXPECT_EQ(W<QPlainTextEdit>("meID")->toPlainText(), "File");
    EXPECT_EQ(W<QPlainTextEdit>("meRef")->toPlainText(), "Datei");
    EXPECT_EQ(W<QPlainTextEdit>("meEdit")->toPlainText(), "Ablage");
    EXPECT_TRUE(W<TKvButton>("bbSaveChanges")->isEnabled())
        << "the accept button keeps this side's";
    EXPECT_FALSE(SaveScreenshot(form.get(), "tessaly-conflict-en").isEmpty());

    W<TKvButton>("bbSaveChanges")->click();
    W<TKvButton>("bbDown")->click();
    EXPECT_EQ(W<QPlainTextEdit>("meID")->toPlainText(), "One digit\nPlural: %d digits");
    EXPECT_EQ(W<QPlainTextEdit>("meEdit")->toPlainText(), "Eine Stelle");
    // Only the first form is in view, yet one copy takes both forms, as the file written below
    // shows.
    W<TKvButton>("bbCopyId")->click();
    W<TKvButton>("bbSave")->click();
    // Each entry keeps its fuzzy flag because the note names the chosen side as fuzzy: "File"
    // keeps ours, noted "ours fuzzy", and "One digit" takes theirs, noted "theirs fuzzy". The
    // notes are gone, the c-format flag stays and "Open" is written as it was.
    EXPECT_EQ(ReadBytes(merged),
              "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
              "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
              "#, fuzzy\nmsgid \"File\"\nmsgstr \"Datei\"\n\n"
              "msgid \"Open\"\nmsgstr \"Öffnen\"\n\n"
              "#, fuzzy, c-format\nmsgid \"One digit\"\nmsgid_plural \"%d digits\"\n"
              "msgstr[0] \"Eine Stelle\"\nmsgstr[1] \"%d Stellen\"\n");
    Close();

    // Settled, the catalog is an ordinary one again, which needs a comparison file.
    SetNextDialogAnswer(Cancel());
    Start({merged});
    EXPECT_FALSE(HasNextDialogAnswer()) << "a comparison file is asked for";
}

// What an update from a new template left: a suggestion of three forms from a singular, one
// from a similar id, and an entry without.
const QByteArray kUpdated =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
    "#: calc.c:4\n#, fuzzy\n#| msgid \"Clear the last digit\"\n"
    "msgid \"Clear the last digits\"\nmsgstr \"Letzte Ziffer löschen\"\n\n"
    "msgid \"Open\"\nmsgstr \"Öffnen\"\n\n"
    "#, fuzzy, c-format\n#| msgid \"%d digit\"\n"
    "msgid \"%d place\"\nmsgid_plural \"%d places\"\n"
    "msgstr[0] \"%d Ziffer\"\nmsgstr[1] \"%d Ziffer\"\n";

// A catalog given alone whose fuzzy entries carry previous ids lists them for review: the
// previous id against the id, their differing words marked; a previous id is never copied, and
// accepting takes the fuzzy flag and the previous id away.
TEST_F(CompareWindowTest, SuggestionsOfAnUpdateAreReviewedAgainstTheirPreviousIds) {
    const QString updated = Write("updated.po", kUpdated);
    SetNextDialogAnswer(Cancel());
    Start({updated});
    EXPECT_TRUE(HasNextDialogAnswer()) << "no comparison file is asked for";
    ClearNextDialogAnswer();
    ASSERT_EQ(form->Engine.IdCount(), 2);
    // The list goes by id and not by place in the file: "%d place" stands last in the file but
    // sorts before "Clear the last digits".
    EXPECT_EQ(W<QPlainTextEdit>("meID")->toPlainText(), "%d place\nPlural: %d places");
    EXPECT_EQ(W<QPlainTextEdit>("meRef")->toPlainText(), "%d Ziffer");
    EXPECT_EQ(W<QPlainTextEdit>("meEdit")->toPlainText(), "%d digit");
    // Returns the words a memo has marked, in the order of its marks, so that the comparison
    // checks the words themselves and not just how many there are.
    const auto marked = [&](const char* name) {
        QStringList words;
        for (const QTextEdit::ExtraSelection& mark : W<QPlainTextEdit>(name)->extraSelections())
            words.append(mark.cursor.selectedText());
        return words;
    };
    EXPECT_EQ(marked("meID"), QStringList{"place"});
    EXPECT_EQ(marked("meEdit"), QStringList{"digit"});
    EXPECT_TRUE(marked("meRef").isEmpty());
    EXPECT_FALSE(SaveScreenshot(form.get(), "tessaly-review-en").isEmpty());
    // Here the right memo holds an older id and no translation. Copying it would put English
    // source text into the catalog, so the translation must be the same afterwards.
    W<TKvButton>("bbCopyId")->click();
    EXPECT_EQ(W<QPlainTextEdit>("meRef")->toPlainText(), "%d Ziffer");

    W<TKvButton>("bbDown")->click();
    EXPECT_EQ(W<QPlainTextEdit>("meEdit")->toPlainText(), "Clear the last digit");
    EXPECT_EQ(marked("meID"), QStringList{"digits"});
    ASSERT_TRUE(W<TKvButton>("bbSaveChanges")->isEnabled());
    // A correction by hand and the acceptance are one step: the button takes the text as it stands
    // in the memo.
    W<QPlainTextEdit>("meRef")->setPlainText(QString::fromUtf8("Letzte Ziffern löschen"));
    W<TKvButton>("bbSaveChanges")->click();
    W<TKvButton>("bbSave")->click();
    // Only the accepted entry loses its flag and its previous id. The plural one was looked at but
    // not accepted, so it is saved with both and would be listed again.
    EXPECT_EQ(ReadBytes(updated),
              "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
              "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
              "#: calc.c:4\nmsgid \"Clear the last digits\"\nmsgstr \"Letzte Ziffern löschen\"\n\n"
              "msgid \"Open\"\nmsgstr \"Öffnen\"\n\n"
              "#, fuzzy, c-format\n#| msgid \"%d digit\"\n"
              "msgid \"%d place\"\nmsgid_plural \"%d places\"\n"
              "msgstr[0] \"%d Ziffer\"\nmsgstr[1] \"%d Ziffer\"\n");
}

// A header both sides of a merge changed differently is listed with the message conflicts:
// a copy takes THEIRS' fields, and the note goes.
TEST_F(CompareWindowTest, AHeaderConflictIsListedAndSettled) {
    const QByteArray head =
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    const QString base = Write("base.po", head + "\"Language-Team: de\\n\"\n"),
                  ours = Write("ours.po", head + "\"Language-Team: Deutsch\\n\"\n"),
                  theirs = Write("theirs.po", head + "\"Language-Team: German\\n\"\n");
    // The merge puts its outcome, conflict note included, into the "ours" file, which is why the
    // window is started with that file below. The returned value is used only to check which field
    // is in conflict.
    const TMerge3Result merged = MergeCatalogs3(base, ours, theirs);
    ASSERT_EQ(merged.Conflicts.size(), 1u);
    EXPECT_EQ(merged.Conflicts.front().Field, "Language-Team");

    Start({ours});
    ASSERT_EQ(form->Engine.IdCount(), 1);
    EXPECT_EQ(W<QLabel>("laEntry")->text(), "Entry 1 of 1 merge conflict");
    EXPECT_TRUE(W<QPlainTextEdit>("meRef")->toPlainText().contains("Language-Team: Deutsch"));
    EXPECT_TRUE(W<QPlainTextEdit>("meEdit")->toPlainText().contains("Language-Team: German"));
    W<TKvButton>("bbCopyId")->click();
    W<TKvButton>("bbSave")->click();
    // Exactly the bytes of "theirs", so neither the note nor a trace of the other value is left in
    // the header.
    EXPECT_EQ(ReadBytes(ours), head + "\"Language-Team: German\\n\"\n");
}

TEST_F(CompareWindowTest, ConflictsInGerman) {
    const QString merged = Write("merged.po", kConflicted);
    Start({"-lang:de", merged});
    EXPECT_EQ(W<QLabel>("laEntry")->text(), QString::fromUtf8("Eintrag 1 von 2 Konflikten"));
    EXPECT_GE(W<QLabel>("laEntry")->width(), W<QLabel>("laEntry")->sizeHint().width());
    EXPECT_FALSE(SaveScreenshot(form.get(), "tessaly-conflict-de").isEmpty());
    W<TKvButton>("bbCopyId")->click();
    // The second press meets an entry that is already settled. A copy does not move on by itself,
    // so it takes the separate step down to reach the other conflict.
    W<TKvButton>("bbCopyId")->click();
    W<TKvButton>("bbDown")->click();
    W<TKvButton>("bbCopyId")->click();
    // Settled entries stay listed until the catalog is loaded again, so the total is still two and
    // the numbering does not shift during the work.
    EXPECT_EQ(W<QLabel>("laEntry")->text(), QString::fromUtf8("Eintrag 2 von 2 Konflikten"));
}

// The search box narrows the list to the entries holding its text, in either translation too;
// what was copied stays marked when the list widens again.
TEST_F(CompareWindowTest, SearchNarrowsTheListAndKeepsWhatWasDone) {
    Start({edit, comp});
    ASSERT_EQ(form->Engine.IdCount(), 8);
    // The focus check below needs an active window.
    form->activateWindow();
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), W<QLineEdit>("edSearch"));

    // The text matches without regard to case and only in the comparison file: it has "%d Stellen"
    // where the edited file has "%d Ziffern".
    W<QLineEdit>("edSearch")->setText("STELLEN");
    ASSERT_EQ(form->Engine.IdCount(), 1);
    EXPECT_EQ(W<QLabel>("laEntry")->text(), "Entry 1 of 1 holding \"STELLEN\" (8 listed in all)");
    EXPECT_EQ(W<QPlainTextEdit>("meID")->toPlainText(), "One digit\nPlural: %d digits");
    EXPECT_FALSE(SaveScreenshot(form.get(), "tessaly-search").isEmpty());
    W<TKvButton>("bbCopyId")->click();

    W<QLineEdit>("edSearch")->setText("zzz");
    // IdCount() counts the narrowed list, so 0 means no match and not that the files agree. With
    // no entry to act on, the memos are empty and copying is off.
    EXPECT_EQ(form->Engine.IdCount(), 0);
    EXPECT_EQ(W<QLabel>("laEntry")->text(), "No listed entry holds \"zzz\".");
    EXPECT_TRUE(W<QPlainTextEdit>("meID")->toPlainText().isEmpty());
    EXPECT_FALSE(W<TKvButton>("bbCopyId")->isEnabled());

    // Cleared, the list is whole again; the entry copied is marked and still shown.
    W<QLineEdit>("edSearch")->setText("One digit");
    // Widening the list keeps the entry in view and does not go back to the first one: it was
    // number 0 of the narrowed list and is number 6 of the whole one.
    W<QLineEdit>("edSearch")->clear();
    ASSERT_EQ(form->Engine.IdCount(), 8);
    EXPECT_EQ(form->Engine.IdIndex(), kListed.indexOf("One digit"));
    EXPECT_EQ(W<QPlainTextEdit>("meRef")->palette().color(QPalette::Text), QColor(0, 128, 0));
    EXPECT_EQ(W<QPlainTextEdit>("meRef")->toPlainText(), "Eine Stelle");

    // A hand edit is kept when the list changes under it.
    W<QLineEdit>("edSearch")->setText("Clear");
    // The text is left in the memo without pressing the accept button. Clearing the search must
    // take it into the entry before the list is rebuilt and the memo filled again.
    W<QPlainTextEdit>("meRef")->setPlainText("Leeren!");
    W<QLineEdit>("edSearch")->clear();
    const TPoEntry* cleared = form->Engine.RefList().FindEntry("Clear");
    // The entry is used on the next line, so a failed lookup has to end the test here.
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->Translation(), "Leeren!");
}

} // namespace
