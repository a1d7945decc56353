/*
 * Exercises TCompareEngine, which lists the entries whose translations differ between an edited
 * and a comparison catalog, by calling its click methods and checking the view, the catalogs in
 * memory and the bytes on disk. The main fixture copies both catalogs into a temporary folder, so
 * tests may overwrite, move or delete them, and a TAnswers object replies to the engine's
 * questions and records them. A typical test loads, steps to an entry, copies or edits a
 * translation, saves, and reads the result with a fresh TPoEntryList. Navigation and load failures
 * run from parameter tables with engines of their own. The last fixture begins with an unsaved
 * copy and checks that failed saves lose nothing.
 */
#include "tests/common/Unprivileged.h"
#include "tests/compare/CompareTestSupport.h"

#include "catalog/PoText.h"
#include "platform/Exception.h"
#include "platform/SafeSave.h"
#include "tests/common/FixedPoClock.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A plural entry: listed by its id, shown with its plural id below it.
const QString kOrange = QStringLiteral("Orange");
// The memo text separates lines with CR LF. Lookups in a catalog need the bare id, kOrange, so the
// two are not interchangeable.
const QString kOrangeShown = QStringLiteral("Orange\r\nPlural: Oranges");
// The order matters as much as the content: tests address entries by their position here, so
// Cherry is 1, Elder 2, Grape 3 and the plural entry 5. A new fixture entry that differs would
// shift those numbers.
const QStringList kListed = {"Banana", "Cherry", "Elder", "Grape", "Lemon", kOrange};

// Reads by index through a const engine, so collecting the ids does not move the shown entry.
QStringList Ids(const TCompareEngine& engine) {
    QStringList ids;
    for (int i = 0; i < engine.IdCount(); ++i)
        ids.append(engine.IdAt(i));
    return ids;
}

// Every form, "|" between them.
template <typename Catalog> QString Translation(const Catalog& list, const QString& id) {
    // A missing entry gives a marker text instead of a null access, so a comparison fails with a
    // readable message. Two empty forms give "|", which stays distinct from one empty form.
    const TPoEntry* po = list.FindEntry(id);
    return po ? po->Translations.join(u'|') : QStringLiteral("<missing>");
}

// Fixture with one engine and its two catalogs, set up but not yet loaded, so that a test can
// still change paths or contents before the first load.
class CompareEngineTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // in an invalid folder.
        ASSERT_TRUE(temp.isValid());
        // The folder name is test data: HeaderTitle takes the language from it, giving "DE" for
        // this one.
        ASSERT_TRUE(QDir(temp.path()).mkdir("de"));
        dir = QDir(temp.filePath("de"));
        editPath = CopyInto(Fixture("edit.po"), dir, "edit.po");
        compPath = CopyInto(Fixture("comp.po"), dir, "comp.po");
        // Setting the paths reads nothing. The files are read by LoadFiles, so a test may rewrite
        // them or point the engine elsewhere until then.
        engine.EditFile = editPath;
        engine.CompFile = compPath;
    }

    // Loads the two fixtures and goes to the entry of id.
    void LoadAt(const QString& id) {
        // A failed assertion here returns from this helper and not from the calling test, which
        // then goes on with whatever state was reached.
        ASSERT_TRUE(engine.LoadFiles(true));
        // An id that is not listed gives -1, which the next assertion stops before the loop would
        // quietly leave entry 0 shown.
        const int index = Ids(engine).indexOf(id);
        ASSERT_GE(index, 0);
        // A load shows entry 0, so index steps down reach the entry: for Elder two steps, for
        // Lemon four.
        for (int i = 0; i < index; ++i)
            engine.bbDownClick();
        // Compares with the shown text, so this helper suits ids without a plural. For kOrange the
        // view has a second line and the check would fail.
        ASSERT_EQ(engine.View().meID, id);
    }

    // Declared first and so destroyed last: the folder outlives the engine that works in it.
    QTemporaryDir temp;
    QDir dir;
    QString editPath, compPath;
    TAnswers answers;
    // The engine is constructed from answers, so answers must stay declared before it.
    TCompareEngine engine{answers};
};

TEST_F(CompareEngineTest, ListsOnlyIdsWhoseComparisonTranslationDiffers) {
    // Not listed: same text (Apple), empty comparison translation (Date), fuzzy in the
    // comparison (Fig), a plural with all forms empty (Kiwi), ids in one file
    // only (Mango, Nut). Listed: a case difference (Grape), an untranslated entry (Cherry) and
    // a fuzzy one (Elder) of the edited file.
    ASSERT_TRUE(engine.LoadFiles(true));
    EXPECT_EQ(Ids(engine), kListed);
    // A mark of 0 means the entry's translation has not been replaced since the load; a copy or
    // hand edit sets it to 1.
    for (int i = 0; i < engine.IdCount(); ++i)
        EXPECT_EQ(engine.MarkAt(i), 0);
    EXPECT_EQ(engine.IdIndex(), 0);
    // The two ids found in one file only are not among the 6 but are counted in the brackets.
    EXPECT_EQ(engine.View().laEntry, "Entry 1 of 6 different strings (only in the edited file: 1, "
                                     "only in the comparison file: 1)");
    // The caption counts the whole edited catalog, 12 entries, and not the 6 that differ.
    EXPECT_EQ(engine.View().laEditFile, "po file to be edited: (12 strings)");
    EXPECT_FALSE(engine.View().bbSave);
    EXPECT_FALSE(engine.Changed());
}

TEST_F(CompareEngineTest, IdenticalCatalogsHaveNoDifferentStrings) {
    // Comparing the file with itself is the simplest way to get a successful load with an empty
    // list.
    engine.CompFile = editPath;
    ASSERT_TRUE(engine.LoadFiles(true));
    EXPECT_EQ(engine.IdCount(), 0);
    EXPECT_EQ(engine.View().laEntry, "No different strings found!");
    // The count stays at 12 although nothing is listed, because it comes from the catalog and not
    // from the comparison.
    EXPECT_EQ(engine.View().laEditFile, "po file to be edited: (12 strings)");
}

TEST_F(CompareEngineTest, ShowsBothTranslationsWithLineNumbersAndLook) {
    // The names run against intuition: ref is the side of the edited file, which copies and hand
    // edits change, and edit is the side of the comparison file, which supplies the text to copy.
    struct Shown {
        QString id, ref, edit, refLine, edLine;
        quint32 color;
        bool bold;
    };
    // The rows must keep the order of the list, since the loop moves down one entry per row. Elder
    // is the fuzzy entry, hence its own color and bold type; Lemon shows that a line feed in the
    // catalog reaches the memo as CR LF.
    const Shown table[] = {
        {"Banana", "Banane", "Banane!", "Line number: 18", "Line number: 17", clRefPlain, false},
        {"Cherry", "", "Kirsche", "Line number: 21", "Line number: 20", clRefPlain, false},
        {"Elder", "Holunder alt", "Holunder", "Line number: 28", "Line number: 26", clRefFuzzy,
         true},
        {"Grape", "traube", "Traube", "Line number: 34", "Line number: 33", clRefPlain, false},
        {"Lemon", "Zitrone", "Zitrone\r\nneu", "Line number: 45", "Line number: 44", clRefPlain,
         false},
        {kOrange, "Orange", "Apfelsine", "Line number: 51", "Line number: 52", clRefPlain, false},
    };
    ASSERT_TRUE(engine.LoadFiles(true));
    for (int i = 0; i < 6; ++i) {
        const Shown& row = table[i];
        SCOPED_TRACE(row.id.toStdString());
        // The load already shows the first entry, so stepping starts with the second row.
        if (i > 0) engine.bbDownClick();
        const TCompareView& v = engine.View();
        EXPECT_EQ(v.laEntry, QString("Entry %1 of 6 different strings (only in the edited file: 1, "
                                     "only in the comparison file: 1)")
                                 .arg(i + 1));
        // Only the plural entry gets the extra line with its plural id, and only it has two forms.
        EXPECT_EQ(v.meID, row.id == kOrange ? kOrangeShown : row.id);
        EXPECT_EQ(v.FormCount, row.id == kOrange ? 2 : 1);
        EXPECT_EQ(v.meRef, row.ref);
        EXPECT_EQ(v.meEdit, row.edit);
        EXPECT_EQ(v.laRefLine, row.refLine);
        EXPECT_EQ(v.laEdLine, row.edLine);
        EXPECT_EQ(v.meRefColor, row.color);
        EXPECT_EQ(v.meRefBold, row.bold);
        // Neither button is on after a mere move: there is no replaced text to bring back and
        // nothing typed to take over.
        EXPECT_FALSE(v.bbUndo);
        EXPECT_FALSE(v.bbSaveChanges);
        // Stops before the next line reads through a null pointer.
        ASSERT_NE(engine.PeRef(), nullptr);
        // The entry itself carries the bare id, also for the plural entry whose shown id has two
        // lines.
        EXPECT_EQ(engine.PeRef()->MsgId, row.id);
    }
    // The plural entry's second form, on its own.
    EXPECT_TRUE(engine.SelectForm(1));
    // Forms count from 0, so the second form is 1 and, with two forms, 2 is already out of range
    // and refused.
    EXPECT_EQ(engine.View().Form, 1);
    EXPECT_EQ(engine.View().meRef, "Orangen");
    EXPECT_EQ(engine.View().meEdit, "Apfelsinen");
    EXPECT_FALSE(engine.SelectForm(2));
}

// A hand edit of a plural entry changes the form shown and keeps the others and their number;
// the save writes every form.
TEST_F(CompareEngineTest, HandEditOfAPluralFormKeepsTheOtherForms) {
    ASSERT_TRUE(engine.LoadFiles(true));
    // The plural entry is the last of the list, which the next line makes sure of.
    engine.bbLastClick();
    ASSERT_EQ(engine.IdAt(engine.IdIndex()), kOrange);
    ASSERT_TRUE(engine.SelectForm(1));
    ASSERT_TRUE(engine.bbSaveChangesClick("Orangen!"));
    // The typed text replaces form 1 alone: "Orange|Orangen" becomes "Orange|Orangen!".
    EXPECT_EQ(Translation(engine.RefList(), kOrange), "Orange|Orangen!");
    EXPECT_EQ(engine.View().Form, 1);
    EXPECT_EQ(engine.View().meRef, "Orangen!");
    // SaveEditFile reports a failure by throwing, which would fail the test, so there is no result
    // to check here.
    engine.SaveEditFile();
    // Reading the file back with a separate list shows what is on disk and not what the engine
    // still holds in memory.
    TPoEntryList saved;
    ASSERT_EQ(saved.LoadFromFile(engine.EditFile), 0);
    EXPECT_EQ(Translation(saved, kOrange), "Orange|Orangen!");
    EXPECT_EQ(saved.FindEntry(kOrange)->MsgIdPlural, std::optional<QString>("Oranges"));
}

// A form the comparison catalog has beyond the edited entry's forms is shown, but a hand edit
// of it changes nothing: the entry keeps the number of forms it has.
TEST_F(CompareEngineTest, AFormTheEditedEntryLacksIsShownButNeverAdded) {
    // Both files share this head, so they define the same plural entry. The header names UTF-8
    // because the comparison has a letter outside ASCII.
    const QByteArray head = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                            "msgid \"file\"\nmsgid_plural \"files\"\n";
    WriteBytes(editPath, head + "msgstr[0] \"Datei\"\nmsgstr[1] \"Dateien\"\n");
    WriteBytes(compPath, head + "msgstr[0] \"plik\"\nmsgstr[1] \"pliki\"\nmsgstr[2] \"plików\"\n");
    ASSERT_TRUE(engine.LoadFiles(true));
    ASSERT_EQ(engine.IdCount(), 1);
    // The larger number of forms counts: 2 in the edited entry and 3 in the comparison give 3.
    EXPECT_EQ(engine.View().FormCount, 3);
    ASSERT_TRUE(engine.SelectForm(2));
    // The edited entry has no form 2, so its side is empty while the other side shows the
    // comparison's text.
    EXPECT_EQ(engine.View().meRef, "");
    EXPECT_EQ(engine.View().meEdit, QString::fromUtf8("plików"));
    EXPECT_FALSE(engine.FormEditable());
    // Reports typing in the memo, which for an editable form would enable bbSaveChanges. Here it
    // must stay off.
    engine.meRefChange();
    EXPECT_FALSE(engine.View().bbSaveChanges);
    // The refusal does not rest on the disabled button: a direct call with new text is turned down
    // as well.
    EXPECT_FALSE(engine.bbSaveChangesClick("neu"));
    EXPECT_EQ(Translation(engine.RefList(), "file"), "Datei|Dateien");
    EXPECT_FALSE(engine.Changed());
}

// One move in a list of count entries, starting from index start. The step is a pointer to the
// click method under test, which returns the index it ends at.
struct NavCase {
    const char* name;
    int count;
    int start;
    int (TCompareEngine::*step)();
    int expected;
};

// Does not build on CompareEngineTest, because the size of the catalogs depends on the case.
class NavigationTest : public testing::TestWithParam<NavCase> {};

TEST_P(NavigationTest, MovesToTheExpectedIndex) {
    const NavCase& c = GetParam();
    QTemporaryDir temp;
    const QString edit = temp.filePath("edit.po"), comp = temp.filePath("comp.po");
    // Every edited translation is "alt" and every comparison translation begins with "neu", so all
    // entries differ and the list has exactly count ids.
    WriteBytes(edit, NumberedCatalog(c.count, [](int) { return QByteArray("alt"); }));
    WriteBytes(comp,
               NumberedCatalog(c.count, [](int i) { return "neu " + QByteArray::number(i); }));
    TAnswers answers;
    TCompareEngine engine(answers);
    engine.EditFile = edit;
    engine.CompFile = comp;
    ASSERT_TRUE(engine.LoadFiles(true));
    ASSERT_EQ(engine.IdCount(), c.count);
    // The start is reached by single steps and then checked, so a fault in stepping shows up here
    // and not as a wrong result of the move under test.
    for (int i = 0; i < c.start; ++i)
        engine.bbDownClick();
    ASSERT_EQ(engine.IdIndex(), c.start);

    // The returned index and the engine's own must agree, as a caller may use either one.
    EXPECT_EQ((engine.*c.step)(), c.expected);
    EXPECT_EQ(engine.IdIndex(), c.expected);
    // Ids have two digits, so index 5 is "Id 05". In an alphabetical list "Id 10" would otherwise
    // come before "Id 2", and index and number would no longer match.
    const QString id = QString("Id %1").arg(c.expected, 2, 10, QChar('0'));
    EXPECT_EQ(engine.View().meID, id);
    // One entry takes the singular "string". The bracketed counts are absent because both catalogs
    // hold the same ids.
    EXPECT_EQ(engine.View().laEntry, QString(c.count == 1 ? "Entry %1 of %2 different string"
                                                          : "Entry %1 of %2 different strings")
                                         .arg(c.expected + 1)
                                         .arg(c.count));
}

// The large step is ten and is held at the last entry: from 5 of 12 entries it would reach 15 and
// stops at 11, while 18 and 19 of 30 reach 28 and 29 exactly. Going back, 10 and 11 land on 0 and
// 1. Single steps stay put at either end. The names become part of the test names, so they must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Steps, NavigationTest,
    testing::Values(NavCase{"ForwardTenNearEnd", 12, 5, &TCompareEngine::bbMDnClick, 11},
                    NavCase{"ForwardTen", 30, 3, &TCompareEngine::bbMDnClick, 13},
                    NavCase{"ForwardTenAtLimit", 30, 18, &TCompareEngine::bbMDnClick, 28},
                    NavCase{"ForwardTenPastLimit", 30, 19, &TCompareEngine::bbMDnClick, 29},
                    NavCase{"BackTenFromTen", 12, 10, &TCompareEngine::bbMUpClick, 0},
                    NavCase{"BackTenFromEleven", 12, 11, &TCompareEngine::bbMUpClick, 1},
                    NavCase{"NextAtEndStays", 3, 2, &TCompareEngine::bbDownClick, 2},
                    NavCase{"Next", 3, 1, &TCompareEngine::bbDownClick, 2},
                    NavCase{"PreviousAtStartStays", 3, 0, &TCompareEngine::bbUpClick, 0},
                    NavCase{"Previous", 3, 2, &TCompareEngine::bbUpClick, 1},
                    NavCase{"First", 12, 7, &TCompareEngine::bbFirstClick, 0},
                    NavCase{"Last", 12, 3, &TCompareEngine::bbLastClick, 11},
                    NavCase{"LastOfOne", 1, 0, &TCompareEngine::bbLastClick, 0}),
    [](const testing::TestParamInfo<NavCase>& info) { return std::string(info.param.name); });

TEST_F(CompareEngineTest, ShownEntryCarriesTheDifferingWordsAndACopyClearsThem) {
    LoadAt("Lemon");
    // The spans count a line break as one character, so CR LF is folded to a line feed before
    // cutting. In "Zitrone\nneu" the word "neu" starts at 8; in the memo text with CR LF, position
    // 8 is the line feed and the cut would give a break and "ne".
    auto marked = [](const QString& memo, const QList<TTextSpan>& spans) {
        const QString text = QString(memo).replace("\r\n", "\n");
        QStringList parts;
        for (const TTextSpan& span : spans)
            parts << text.sliced(span.Start, span.Length);
        return parts;
    };
    // The edited side, "Zitrone", has no word that the comparison lacks, so just the other side is
    // marked.
    EXPECT_EQ(marked(engine.View().meRef, engine.View().meRefWords), QStringList{});
    EXPECT_EQ(marked(engine.View().meEdit, engine.View().meEditWords), QStringList{"neu"});
    // One step up from Lemon at 4 leads to Grape at 3.
    EXPECT_EQ(engine.bbUpClick(), 3);
    // A difference in case marks the whole word on both sides, not the single letter.
    EXPECT_EQ(marked(engine.View().meRef, engine.View().meRefWords), QStringList{"traube"});
    EXPECT_EQ(marked(engine.View().meEdit, engine.View().meEditWords), QStringList{"Traube"});
    // A plain copy stays on its entry, so Current is still 3. Both sides now hold the same text,
    // which leaves no words to mark.
    const TCopyResult copy = engine.bbCopyIdClick();
    EXPECT_EQ(copy.Copied, 1);
    EXPECT_EQ(copy.Current, 3);
    EXPECT_TRUE(engine.View().meRefWords.isEmpty());
    EXPECT_TRUE(engine.View().meEditWords.isEmpty());
    // A reload of the comparison file no longer lists the copied id.
    ASSERT_TRUE(engine.LoadFiles(false));
    // Six entries less the one copied. The edited catalog was not read again, so the copy counts
    // although it was never saved.
    EXPECT_EQ(engine.IdCount(), 5);
}

TEST_F(CompareEngineTest, EmptyListLeavesCatalogsAndStatusAlone) {
    // The same file on both sides gives a loaded engine with nothing listed, which differs from an
    // engine without any load.
    engine.CompFile = editPath;
    ASSERT_TRUE(engine.LoadFiles(true));
    const QByteArray before = ReadBytes(editPath);
    // With no entry to stand on, each move answers -1 instead of an index.
    EXPECT_EQ(engine.bbDownClick(), -1);
    EXPECT_EQ(engine.bbLastClick(), -1);
    EXPECT_EQ(engine.bbMUpClick(), -1);
    EXPECT_EQ(engine.bbCopyIdClick().Copied, 0);
    EXPECT_EQ(engine.bbCopyAndNextClick().Current, -1);
    EXPECT_EQ(engine.bbCopyAllClick().Copied, 0);
    // Neither typing nor saving typed text may take effect, since no entry is shown that could
    // receive it.
    engine.meRefChange();
    EXPECT_FALSE(engine.bbSaveChangesClick("hand made"));
    EXPECT_FALSE(engine.bbUndoClick());
    EXPECT_FALSE(engine.EntryShown());
    EXPECT_EQ(engine.View().laEntry, "No different strings found!");
    EXPECT_FALSE(engine.View().bbSaveChanges);
    EXPECT_FALSE(engine.Changed());
    EXPECT_FALSE(engine.View().bbSave);
    // Banana is in the catalog though not in the list, so a stray copy or edit would show here.
    EXPECT_EQ(Translation(engine.RefList(), "Banana"), "Banane");
    EXPECT_EQ(ReadBytes(editPath), before);
}

TEST_F(CompareEngineTest, CopyIntoUntranslatedEntryCannotBeUndone) {
    LoadAt("Cherry");
    engine.bbCopyIdClick();
    // Changes the catalog in memory; the file keeps its old text until a save.
    EXPECT_EQ(Translation(engine.RefList(), "Cherry"), "Kirsche");
    const TCompareView& v = engine.View();
    EXPECT_EQ(v.meRef, "Kirsche");
    EXPECT_EQ(v.meRefColor, clRefChanged);
    EXPECT_TRUE(v.meRefBold);
    // Cherry is at index 1 of the list.
    EXPECT_EQ(engine.MarkAt(1), 1);
    EXPECT_FALSE(v.bbUndo) << "the replaced translation was empty";
    EXPECT_TRUE(v.bbSave);
    EXPECT_TRUE(engine.Changed());
}

TEST_F(CompareEngineTest, CopyClearsFuzzyAndUndoRestoresOnlyTheText) {
    LoadAt("Elder");
    engine.bbCopyIdClick();
    ASSERT_NE(engine.PeRef(), nullptr);
    // The copy goes into the same entry that PeRef points to, and clears its fuzzy flag along with
    // replacing the text.
    EXPECT_EQ(engine.PeRef()->Translation(), "Holunder");
    EXPECT_FALSE(engine.PeRef()->Fuzzy);
    EXPECT_EQ(engine.View().meRefColor, clRefChanged);
    EXPECT_TRUE(engine.View().bbUndo);
    // LastMsg holds the forms that the copy replaced, here a single one. Undo takes the old text
    // from it.
    EXPECT_EQ(engine.LastMsg(), QStringList{"Holunder alt"});

    engine.bbUndoClick();
    EXPECT_EQ(engine.PeRef()->Translation(), "Holunder alt");
    EXPECT_FALSE(engine.PeRef()->Fuzzy) << "undo does not bring the flag back";
    // Undo takes the mark of Elder, at index 2, back to 0, so it no longer counts as replaced.
    EXPECT_EQ(engine.MarkAt(2), 0);
    // Plain and not the fuzzy color it had after the load, because the flag stays cleared.
    EXPECT_EQ(engine.View().meRefColor, clRefPlain);
    EXPECT_FALSE(engine.View().meRefBold);
    EXPECT_FALSE(engine.View().bbUndo);
    // Undo does not reset Changed. The text is the old one again, but the missing fuzzy flag still
    // sets memory apart from the file, so saving must remain possible.
    EXPECT_TRUE(engine.Changed());
    EXPECT_TRUE(engine.View().bbSave);

    // The other flags of the entry survive the save.
    ASSERT_TRUE(engine.bbSaveClick());
    TPoEntryList saved;
    ASSERT_EQ(saved.LoadFromFile(editPath), 0);
    const TPoEntry* elder = saved.FindEntry("Elder");
    ASSERT_NE(elder, nullptr);
    EXPECT_FALSE(elder->Fuzzy);
    // The flag line now starts with c-format: saving drops fuzzy from it and leaves the rest.
    EXPECT_TRUE(ReadBytes(editPath).contains("#, c-format"));
}

TEST_F(CompareEngineTest, CopyAndNextMovesOnAndForgetsUndo) {
    LoadAt("Banana");
    // Copies first and then moves down, so the copy goes to Banana and the view ends at Cherry.
    engine.bbCopyAndNextClick();
    EXPECT_EQ(Translation(engine.RefList(), "Banana"), "Banane!");
    EXPECT_EQ(engine.MarkAt(0), 1);
    EXPECT_EQ(engine.IdIndex(), 1);
    EXPECT_EQ(engine.View().meID, "Cherry");
    // The move empties the replaced text. Otherwise an undo would put Banana's old translation
    // into Cherry.
    EXPECT_TRUE(engine.LastMsg().isEmpty());
    EXPECT_FALSE(engine.View().bbUndo);
    EXPECT_TRUE(engine.View().bbSave);
}

TEST_F(CompareEngineTest, NavigationForgetsUndo) {
    LoadAt("Banana");
    engine.bbCopyIdClick();
    ASSERT_TRUE(engine.View().bbUndo);
    // Moving away and back shows the same entry again, but the text for undo is gone once the
    // entry has been left.
    engine.bbDownClick();
    engine.bbUpClick();
    EXPECT_FALSE(engine.View().bbUndo);
    // Called although the button is off: the copy and its mark must survive the call.
    engine.bbUndoClick();
    EXPECT_EQ(Translation(engine.RefList(), "Banana"), "Banane!");
    EXPECT_EQ(engine.MarkAt(0), 1);
    EXPECT_EQ(engine.View().meRefColor, clRefChanged);
}

TEST_F(CompareEngineTest, CopyAllMarksEveryIdAndUndoReachesOnlyTheLast) {
    ASSERT_TRUE(engine.LoadFiles(true));
    // Works through the whole list and stays on the last entry: 6 copied, index 5 shown.
    const TCopyResult all = engine.bbCopyAllClick();
    EXPECT_EQ(all.Copied, 6);
    EXPECT_EQ(all.Current, 5);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(engine.MarkAt(i), 1) << i;
    EXPECT_EQ(engine.IdIndex(), 5);
    EXPECT_EQ(engine.View().meID, kOrangeShown);
    EXPECT_EQ(engine.View().laEntry, "Entry 6 of 6 different strings (only in the edited file: 1, "
                                     "only in the comparison file: 1)");
    EXPECT_TRUE(engine.View().bbUndo);

    // There is room for one replaced translation, and that is the last one, the plural entry's.
    // The five before it keep their copies.
    engine.bbUndoClick();
    // Both forms come back, not just the one shown.
    EXPECT_EQ(Translation(engine.RefList(), kOrange), "Orange|Orangen");
    EXPECT_EQ(engine.MarkAt(5), 0);
    // EdList is the comparison catalog, so equal translations mean the copies are still in place.
    for (const char* id : {"Banana", "Cherry", "Elder", "Grape", "Lemon"})
        EXPECT_EQ(Translation(engine.RefList(), id), Translation(engine.EdList(), id)) << id;
    // The all-empty plural of the comparison never replaced a translation.
    EXPECT_EQ(Translation(engine.RefList(), "Kiwi"), "Kiwi|Kiwis");
}

TEST_F(CompareEngineTest, HandEditTakesMemoLinesWithSingleLineFeeds) {
    LoadAt("Elder");
    // Stands for typing in the memo; that is what enables the button for taking over the text.
    engine.meRefChange();
    EXPECT_TRUE(engine.View().bbSaveChanges);
    // The memo hands over CR LF. Neither Elder's old translation nor its id has a CR LF break, so
    // the text is stored with plain line feeds.
    engine.bbSaveChangesClick("Zeile eins\r\nZeile zwei");
    ASSERT_NE(engine.PeRef(), nullptr);
    EXPECT_EQ(engine.PeRef()->Translation(), "Zeile eins\nZeile zwei");
    EXPECT_FALSE(engine.PeRef()->Fuzzy);
    EXPECT_EQ(engine.LastMsg(), QStringList{"Holunder alt"});
    // A hand edit marks the entry just as a copy does.
    EXPECT_EQ(engine.MarkAt(2), 1);
    const TCompareView& v = engine.View();
    EXPECT_EQ(v.meRef, "Zeile eins\r\nZeile zwei");
    EXPECT_EQ(v.meRefColor, clRefChanged);
    EXPECT_FALSE(v.bbSaveChanges) << "showing the entry again disables it";
    EXPECT_TRUE(v.bbUndo);
    EXPECT_TRUE(v.bbSave);
    EXPECT_TRUE(engine.Changed());
}

// The memo shows a line break alike however the catalog writes it; a hand edit keeps the CR LF
// breaks of a catalog of a program that uses them: those of the translation it replaces, else
// those of the id. Saved, the id and the new translation read back as they were.
TEST_F(CompareEngineTest, HandEditKeepsTheEntrysCrLfLineBreaks) {
    // The doubled backslashes write the escapes of the po format into the file, not real line
    // breaks.
    const QByteArray header =
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    // Three combinations: "Open" has CR LF in the id and no break in the old translation, "Save"
    // has CR LF in the id but a plain line feed in the old translation, and "Quit" has CR LF in
    // the old translation alone.
    WriteBytes(editPath, header + "msgid \"Open\\r\\nfile\"\nmsgstr \"Alt\"\n\n"
                                  "msgid \"Save\\r\\nfile\"\nmsgstr \"Alt\\nsichern\"\n\n"
                                  "msgid \"Quit\"\nmsgstr \"Alt\\r\\nbeenden\"\n");
    WriteBytes(compPath, header + "msgid \"Open\\r\\nfile\"\nmsgstr \"Neu\"\n\n"
                                  "msgid \"Save\\r\\nfile\"\nmsgstr \"Neu\"\n\n"
                                  "msgid \"Quit\"\nmsgstr \"Neu\"\n");
    ASSERT_TRUE(engine.LoadFiles(true));
    // The list is alphabetical, so "Quit" comes before "Save" although the file has them the other
    // way round. The table of edits follows the list.
    ASSERT_EQ(Ids(engine), QStringList({"Open\r\nfile", "Quit", "Save\r\nfile"}));
    const struct {
        const char* memo;
        QString saved;
    } edits[] = {{"Datei\nöffnen", "Datei\r\nöffnen"},
                 {"Programm\nbeenden", "Programm\r\nbeenden"},
                 {"Datei\nsichern", "Datei\nsichern"}};
    // For "Open" the id decides and gives CR LF, for "Quit" the old translation does. For "Save"
    // the old translation's line feed wins over the CR LF of the id.
    for (const auto& edit : edits) {
        engine.meRefChange();
        ASSERT_TRUE(engine.bbSaveChangesClick(QString::fromUtf8(edit.memo))) << edit.memo;
        EXPECT_EQ(engine.PeRef()->Translation(), edit.saved) << edit.memo;
        // After the last edit this step has nowhere to go and stays where it is.
        engine.bbDownClick();
    }
    ASSERT_TRUE(engine.bbSaveClick());
    TPoEntryList saved;
    ASSERT_EQ(saved.LoadFromFile(editPath), 0);
    EXPECT_EQ(Translation(saved, "Open\r\nfile"), QString::fromUtf8("Datei\r\nöffnen"));
    EXPECT_EQ(Translation(saved, "Quit"), "Programm\r\nbeenden");
    EXPECT_EQ(Translation(saved, "Save\r\nfile"), "Datei\nsichern");
}

TEST_F(CompareEngineTest, HeaderCopyTakesFieldsFromComparisonWithFixedClock) {
    {
        // The clock is fixed for this block alone, which ends before the save. The expected date
        // therefore shows that the copy stamps it and that saving leaves it as it is.
        const TFixedPoClock fixed(
            QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::OffsetFromUTC, 7200));
        ASSERT_TRUE(engine.LoadFiles(true));
        // Set to a different value first, so the later check shows that CopyHeader stores the
        // project name it was given.
        engine.LastPrj = "fruit 1.5";

        EXPECT_EQ(TCompareEngine::HeaderTitle(editPath), "edit.po - Language: DE");
        ASSERT_TRUE(engine.CopyHeader("fruit 3.0"));
    }
    EXPECT_EQ(engine.LastPrj, "fruit 3.0");
    EXPECT_TRUE(engine.Changed());
    EXPECT_TRUE(engine.View().bbSave);

    ASSERT_TRUE(engine.bbSaveClick());
    TPoEntryList saved;
    ASSERT_EQ(saved.LoadFromFile(editPath), 0);
    EXPECT_EQ(saved.GetHeader(hiProjectId), "fruit 3.0");
    // The offset of 7200 seconds is written as +0200, and the seconds of the time are dropped.
    EXPECT_EQ(saved.GetHeader(hiRevisionDate), "2024-05-06 07:08+0200");
    EXPECT_EQ(saved.GetHeader(hiLastTranslator), "") << "copied even when empty there";
    EXPECT_EQ(saved.GetHeader(hiLanguageTeam), "Deutsch <team@example.org>");
    EXPECT_EQ(saved.GetHeader(hiLanguage), "de_DE");
    EXPECT_EQ(saved.GetHeader(hiPluralForms), "nplurals=2; plural=(n != 1);");
}

TEST(CompareHeaderTitle, NamesFileAndFolderInUpperCase) {
    // The title comes from the path text alone, so none of these files has to exist. A doubled
    // slash does not hide the folder, and a path without a folder leaves the language empty.
    EXPECT_EQ(TCompareEngine::HeaderTitle("/work/po/de/app.po"), "app.po - Language: DE");
    EXPECT_EQ(TCompareEngine::HeaderTitle("/work/po/pt_br//app.po"), "app.po - Language: PT_BR");
    EXPECT_EQ(TCompareEngine::HeaderTitle("app.po"), "app.po - Language: ");
}

TEST_F(CompareEngineTest, HeaderCannotBeCopiedBeforeBothCatalogsLoaded) {
    EXPECT_FALSE(engine.CopyHeader("fruit 3.0"));
    // The edited file is fine and gets read, but the load as a whole fails, so the header must
    // still not be copied.
    engine.CompFile = dir.filePath("missing.po");
    ASSERT_FALSE(engine.LoadFiles(true));
    EXPECT_FALSE(engine.CopyHeader("fruit 3.0"));
    EXPECT_FALSE(engine.Changed());
    // Shows that the edited catalog is in memory with its own project name, untouched by the
    // refused copy.
    EXPECT_EQ(engine.RefList().GetHeader(hiProjectId), "fruit 1.0");
}

TEST_F(CompareEngineTest, TwoSavesLeaveOneBackupOfTheStateBefore) {
    const QByteArray original = ReadBytes(editPath);
    LoadAt("Banana");
    engine.bbCopyIdClick();
    ASSERT_TRUE(engine.bbSaveClick());
    EXPECT_FALSE(engine.Changed());
    EXPECT_FALSE(engine.View().bbSave);
    // The backup is byte for byte the file from before the save.
    EXPECT_EQ(ReadBytes(editPath + ".bak"), original);
    const QByteArray first = ReadBytes(editPath);

    // On to Cherry, so that the second save has a change of its own.
    engine.bbDownClick();
    engine.bbCopyIdClick();
    ASSERT_TRUE(engine.bbSaveClick());
    // The second backup takes the place of the first and holds the state between the two saves;
    // the original is no longer kept.
    EXPECT_EQ(ReadBytes(editPath + ".bak"), first);
    EXPECT_FALSE(QFile::exists(editPath + ".tmp"));
    // The three files are edit.po, comp.po and edit.po.bak, so neither a temporary file nor a
    // second backup is left.
    EXPECT_EQ(dir.entryList(QDir::Files).size(), 3)
        << dir.entryList(QDir::Files).join(' ').toStdString();

    TPoEntryList saved;
    ASSERT_EQ(saved.LoadFromFile(editPath), 0);
    EXPECT_EQ(Translation(saved, "Banana"), "Banane!");
    EXPECT_EQ(Translation(saved, "Cherry"), "Kirsche");
    // Grape was never copied and must keep its text through both saves.
    EXPECT_EQ(Translation(saved, "Grape"), "traube");
    EXPECT_TRUE(answers.Errors.isEmpty()) << answers.Errors.join('\n').toStdString();
}

TEST_F(CompareEngineTest, SaveRecreatesAFileRemovedMeanwhile) {
    LoadAt("Banana");
    engine.bbCopyIdClick();
    // Put there after the load, so that any later change to it can only come from the save.
    WriteBytes(editPath + ".bak", "old backup\n");
    // The catalog is complete in memory, so the save can write the file anew without the old one.
    ASSERT_TRUE(QFile::remove(editPath));
    ASSERT_TRUE(engine.bbSaveClick()) << answers.Errors.join('\n').toStdString();
    TPoEntryList saved;
    ASSERT_EQ(saved.LoadFromFile(editPath), 0);
    EXPECT_EQ(Translation(saved, "Banana"), "Banane!");
    EXPECT_EQ(ReadBytes(editPath + ".bak"), "old backup\n") << "no old state to back up";
    EXPECT_FALSE(QFile::exists(editPath + ".tmp"));
}

// An edited file that is a link to a catalog kept elsewhere stays a link; the backup holds that
// catalog as it was.
TEST_F(CompareEngineTest, SaveThroughALinkKeepsTheLinkAndBacksUpItsFile) {
    ASSERT_TRUE(dir.mkdir("real"));
    const QString real = dir.filePath("real/edit.po");
    // The catalog moves into the subfolder and a link takes its old name, so the engine still gets
    // the same path.
    ASSERT_TRUE(QFile::rename(editPath, real));
    ASSERT_TRUE(QFile::link(real, editPath));
    const QByteArray original = ReadBytes(real);
    LoadAt("Banana");
    engine.bbCopyIdClick();
    ASSERT_TRUE(engine.bbSaveClick()) << answers.Errors.join('\n').toStdString();
    // Replacing the path itself would turn the link into a plain file and leave the real catalog
    // out of date.
    EXPECT_TRUE(QFileInfo(editPath).isSymLink());
    TPoEntryList saved;
    ASSERT_EQ(saved.LoadFromFile(real), 0);
    EXPECT_EQ(Translation(saved, "Banana"), "Banane!");
    // The backup lies beside the link but must be a file of its own. A link to the real catalog
    // would show the new content after the save.
    EXPECT_FALSE(QFileInfo(editPath + ".bak").isSymLink());
    EXPECT_EQ(ReadBytes(editPath + ".bak"), original);
}

// A link to a catalog on another file system cannot get a second name there: its backup is a
// copy, with the catalog's permissions.
TEST_F(CompareEngineTest, ALinkToAnotherFileSystemIsBackedUpByACopy) {
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/tessaly-XXXXXX"));
    // The test means something only if the two folders are on different devices. Where they are
    // not, it is skipped and not counted as passed.
    if (!elsewhere.isValid() ||
        QStorageInfo(elsewhere.path()).device() == QStorageInfo(dir.path()).device())
        GTEST_SKIP() << "no second file system (/dev/shm) beside the temporary folder";
    const QString real = elsewhere.filePath("edit.po");
    // A plain rename cannot cross file systems, so copying and removing is the second way.
    ASSERT_TRUE(QFile::rename(editPath, real) ||
                (QFile::copy(editPath, real) && QFile::remove(editPath)));
    // Group read access sets this mode apart from a file for the owner alone, so a backup with
    // default permissions is more likely to be noticed.
    ASSERT_TRUE(
        QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Read back instead of reusing the flags set above, since Qt also reports the rights of the
    // current user here.
    const QFile::Permissions mode = QFileInfo(real).permissions();
    ASSERT_TRUE(QFile::link(real, editPath));
    const QByteArray original = ReadBytes(real);
    LoadAt("Banana");
    engine.bbCopyIdClick();
    ASSERT_TRUE(engine.bbSaveClick()) << answers.Errors.join('\n').toStdString();
    TPoEntryList saved;
    ASSERT_EQ(saved.LoadFromFile(real), 0);
    EXPECT_EQ(Translation(saved, "Banana"), "Banane!");
    const QFileInfo backup(editPath + ".bak");
    EXPECT_FALSE(backup.isSymLink());
    EXPECT_EQ(ReadBytes(backup.filePath()), original);
    EXPECT_EQ(backup.permissions(), mode);
}

// A file system without hard links: the system refuses the link, as a FAT one does.
class TNoHardLinks : public TFileOperations {
public:
    // Counts the requests, so the test can tell that the hard link was really tried before the
    // copy.
    int Asked = 0;

protected:
    // Replaces just the system call and returns its error number, so the inherited code still runs
    // and has to find its way to the copy.
    int HardLink(const QString&, const QString&) override {
        ++Asked;
        return EPERM;
    }
};

// The backup by copy is the old file as the hard link would keep it: its bytes, its owner,
// its group and its mode.
TEST_F(CompareEngineTest, WithoutHardLinksTheBackupIsACopyWithOwnerGroupAndMode) {
    // Root may give the file to anyone; a user, to a group of their own other than the first.
    uid_t owner = ::geteuid();
    gid_t group = 0;
    if (owner == 0) {
        owner = TAsUnprivileged::kNobody;
        group = 4242;
    } else {
        // Asked with size 0, getgroups returns the number of groups. A failure gives -1, which max
        // turns into an empty list.
        std::vector<gid_t> groups(size_t(std::max(0, ::getgroups(0, nullptr))));
        // The second call fills the list and returns how many it wrote, and the list is cut to
        // that.
        groups.resize(size_t(std::max(0, ::getgroups(int(groups.size()), groups.data()))));
        // The effective group is what a new file normally gets, so only a different one shows that
        // the backup's group was set on purpose.
        const auto other =
            std::find_if(groups.begin(), groups.end(), [](gid_t g) { return g != ::getegid(); });
        if (other == groups.end())
            GTEST_SKIP() << "the user belongs to one group only: no other group to keep";
        group = *other;
    }
    const QByteArray path = QFile::encodeName(editPath);
    ASSERT_EQ(::chown(path.constData(), owner, group), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
    // Taken before the save, since the inode number and owner of the old file are needed for
    // comparison afterwards.
    struct stat old {};
    ASSERT_EQ(::stat(path.constData(), &old), 0);
    const QByteArray original = ReadBytes(editPath);

    TNoHardLinks ops;
    // The engine gets a pointer, so ops must stay alive through the save below.
    engine.SetFileOperations(&ops);
    LoadAt("Banana");
    engine.bbCopyIdClick();
    ASSERT_TRUE(engine.bbSaveClick()) << answers.Errors.join('\n').toStdString();
    EXPECT_GT(ops.Asked, 0);
    struct stat backup {};
    ASSERT_EQ(::stat(QFile::encodeName(editPath + ".bak").constData(), &backup), 0);
    // A hard link would share the inode of the old file; a different number proves a separate
    // file.
    EXPECT_NE(backup.st_ino, old.st_ino) << "not a copy";
    EXPECT_EQ(ReadBytes(editPath + ".bak"), original);
    EXPECT_EQ(backup.st_uid, owner);
    EXPECT_EQ(backup.st_gid, group);
    // The mask removes the file type bits, which st_mode holds together with the permissions.
    EXPECT_EQ(backup.st_mode & 07777, 0640u);
}

TEST_F(CompareEngineTest, ReloadingTheComparisonOnlyKeepsCopies) {
    LoadAt("Banana");
    engine.bbCopyIdClick();
    engine.bbDownClick();
    engine.bbCopyIdClick(); // Cherry
    ASSERT_TRUE(engine.Changed());

    // With false only the comparison is read again. The edited catalog stays in memory with its
    // two copies, which now equal the comparison and drop out of the list.
    ASSERT_TRUE(engine.LoadFiles(false));
    EXPECT_EQ(Ids(engine), (QStringList{"Elder", "Grape", "Lemon", kOrange}));
    EXPECT_EQ(Translation(engine.RefList(), "Banana"), "Banane!");
    EXPECT_EQ(Translation(engine.RefList(), "Cherry"), "Kirsche");
    EXPECT_TRUE(engine.Changed());
    EXPECT_TRUE(engine.View().bbSave) << "the kept copies are still unsaved";
    // No changes are at risk in such a reload, so the user is not asked.
    EXPECT_TRUE(answers.Confirms.isEmpty());
    // The new list starts at its first entry, not at the one shown before.
    EXPECT_EQ(engine.View().meID, "Elder");
}

TEST_F(CompareEngineTest, FullReloadAsksAndSavesIntoTheFileTheChangesBelongTo) {
    LoadAt("Banana");
    engine.bbCopyIdClick();
    const QString other = CopyInto(Fixture("comp.po"), dir, "other.po");
    const QByteArray otherBefore = ReadBytes(other);
    // The path changes while the changes of the first file are still unsaved. The save must go by
    // the file that was loaded, or it would overwrite other.po with the content of edit.po.
    engine.EditFile = other;

    answers.ConfirmAnswer = true;
    ASSERT_TRUE(engine.LoadFiles(true));
    EXPECT_EQ(answers.Confirms, QStringList{"Save changed po file?"});
    EXPECT_EQ(ReadBytes(other), otherBefore);
    TPoEntryList saved;
    ASSERT_EQ(saved.LoadFromFile(editPath), 0);
    EXPECT_EQ(Translation(saved, "Banana"), "Banane!");
    // The newly loaded catalog starts without changes.
    EXPECT_FALSE(engine.Changed());
}

// Cancel keeps the changes and gives up the load that would have lost them.
TEST_F(CompareEngineTest, CancelToSavingKeepsTheChangesAndLoadsNothing) {
    const QByteArray original = ReadBytes(editPath);
    LoadAt("Banana");
    engine.bbCopyIdClick();
    answers.SaveAnswer = TSaveAnswer::Cancel;
    // False tells the caller not to go on. The load below asks again and gets the same answer,
    // hence two questions in the record.
    EXPECT_FALSE(engine.AskForSaving());
    const TLoadResult result = engine.LoadFiles(true);
    EXPECT_FALSE(result);
    // A cancel is reported like a failed save: in both cases the changes are still unsaved and the
    // load did not take place.
    EXPECT_TRUE(result.SaveFailed);
    EXPECT_TRUE(engine.Changed());
    EXPECT_EQ(Translation(engine.RefList(), "Banana"), "Banane!");
    EXPECT_EQ(ReadBytes(editPath), original);
    EXPECT_EQ(answers.Confirms, QStringList({"Save changed po file?", "Save changed po file?"}));
}

TEST_F(CompareEngineTest, NoToSavingLosesNothingOnDisk) {
    const QByteArray original = ReadBytes(editPath);
    LoadAt("Banana");
    engine.bbCopyIdClick();
    answers.ConfirmAnswer = false;
    // True means the caller may go on, not that anything was saved. The changes stay in memory
    // until the load replaces them.
    EXPECT_TRUE(engine.AskForSaving());
    EXPECT_TRUE(engine.Changed());
    ASSERT_TRUE(engine.LoadFiles(true));
    EXPECT_EQ(ReadBytes(editPath), original);
    EXPECT_FALSE(QFile::exists(editPath + ".bak"));
    EXPECT_FALSE(engine.Changed());
    // One question came from the direct call and one from the load, which could not know of the
    // first answer.
    EXPECT_EQ(answers.Confirms.size(), 2);
}

TEST_F(CompareEngineTest, EditPoSavesOpensAndReloads) {
    LoadAt("Banana");
    engine.bbCopyIdClick();
    // Saves without asking, opens the file and loads again. Banana, now equal in both files, is
    // missing from the list afterwards.
    engine.bbEditPoClick();
    EXPECT_EQ(answers.Opened, QStringList{editPath});
    EXPECT_TRUE(answers.Confirms.isEmpty());
    EXPECT_FALSE(engine.Changed());
    EXPECT_EQ(Ids(engine), (QStringList{"Cherry", "Elder", "Grape", "Lemon", kOrange}));
    // The backup shows that the change went to disk before the file was opened.
    EXPECT_TRUE(QFile::exists(editPath + ".bak"));
}

// Failures of loading, each with its status line; the caption keeps its count only when
// the failure happened before reading.
struct LoadFailure {
    const char* name;
    const char* edit; // fixture name, "folder" for a folder, or a name that does not exist
    const char* comp;
    // Where the status has %s, the test puts in the path of the edited file.
    const char* status;
    bool captionReset;
    bool failedIsEdit; // which file the failure names
    // 0 where the failure belongs to no line, such as a missing file; the message then has no line
    // part.
    int line;
    const char* reason; // the start of the reason
};

class LoadFailureTest : public testing::TestWithParam<LoadFailure> {};

TEST_P(LoadFailureTest, ReportsInStatusLine) {
    const LoadFailure& c = GetParam();
    QTemporaryDir temp;
    QDir dir(temp.path());
    // Turns a table name into a path: a new folder, a copy of the fixture of that name, or, if
    // there is no such fixture, a path where nothing exists.
    auto place = [&](const char* name) {
        if (QByteArray(name) == "folder") {
            EXPECT_TRUE(dir.mkpath(name));
            return dir.filePath(name);
        }
        return QFile::exists(Fixture(name)) ? CopyInto(Fixture(name), dir, name)
                                            : dir.filePath(name);
    };
    TAnswers answers;
    TCompareEngine engine(answers);
    // A good pair is loaded first, so that the caption has a count to keep or lose and the list
    // has entries that must vanish. The names differ from those place() uses, so the copies do not
    // collide.
    engine.EditFile = CopyInto(Fixture("edit.po"), dir, "first.po");
    engine.CompFile = CopyInto(Fixture("comp.po"), dir, "second.po");
    ASSERT_TRUE(engine.LoadFiles(true));
    ASSERT_EQ(engine.View().laEditFile, "po file to be edited: (12 strings)");

    engine.EditFile = place(c.edit);
    engine.CompFile = place(c.comp);
    const TLoadResult result = engine.LoadFiles(true);
    EXPECT_FALSE(result.Loaded);
    // The result of the failed load carries nothing over from the good one: no differences and no
    // current entry.
    EXPECT_EQ(result.Differing, 0);
    EXPECT_EQ(result.Current, -1);
    EXPECT_EQ(engine.View().laEntry, QString(c.status).replace("%s", engine.EditFile));
    const QString file = c.failedIsEdit ? engine.EditFile : engine.CompFile;
    EXPECT_EQ(result.Failure.File, file);
    EXPECT_EQ(result.Failure.Line, c.line);
    EXPECT_TRUE(result.Failure.Reason.startsWith(c.reason)) << result.Failure.Reason.toStdString();
    const QString message = result.Failure.Message();
    EXPECT_TRUE(message.startsWith(c.line ? file + ": line " + QString::number(c.line) + ": "
                                          : file + ": "))
        << message.toStdString();
    EXPECT_EQ(engine.View().laEditFile, c.captionReset
                                            ? QString("po file to be edited:")
                                            : QString("po file to be edited: (12 strings)"));
    // The earlier list, the shown entry and its texts are gone, so nothing can be copied or saved
    // from the pair before.
    EXPECT_EQ(engine.IdCount(), 0);
    EXPECT_EQ(engine.PeRef(), nullptr);
    EXPECT_TRUE(engine.View().meRef.isEmpty());
    EXPECT_FALSE(engine.View().bbSave);
}

// A missing edited file has a status of its own with its path, while a missing comparison and a
// folder on either side share a general one. For those the file and the reason are found in the
// result's Failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFailureTest,
    testing::Values(
        LoadFailure{"EditMissing", "missing.po", "comp.po", "File not found: %s", false, true, 0,
                    "does not exist"},
        LoadFailure{"EditBroken", "broken.po", "comp.po", "Error in line 10 of edit file!", false,
                    true, 10, "Illegal line: this line is broken"},
        LoadFailure{"CompBroken", "edit.po", "broken.po", "Error in line 10 of comparison file!",
                    false, false, 10, "Illegal line: this line is broken"},
        LoadFailure{"CompMissing", "edit.po", "missing.po", "Error reading po files!", true, false,
                    0, "does not exist"},
        LoadFailure{"EditFolder", "folder", "comp.po", "Error reading po files!", true, true, 0,
                    "is a folder"},
        LoadFailure{"CompFolder", "edit.po", "folder", "Error reading po files!", true, false, 0,
                    "is a folder"},
        // A second definition stops the load at its line, as a syntax error does.
        LoadFailure{"EditDuplicate", "duplicate.po", "comp.po", "Error in line 8 of edit file!",
                    false, true, 8,
                    "duplicate message definition of \"One\"; the first definition is in line 5"},
        LoadFailure{"CompDuplicate", "edit.po", "duplicate.po",
                    "Error in line 8 of comparison file!", false, false, 8,
                    "duplicate message definition of \"One\"; the first definition is in line 5"}),
    [](const testing::TestParamInfo<LoadFailure>& info) { return std::string(info.param.name); });

TEST_F(CompareEngineTest, CatalogThatFailedToLoadIsNeverWrittenOver) {
    // Fault 2: after a failed load the partial catalog must not replace the file.
    const QString broken = CopyInto(Fixture("broken.po"), dir, "broken.po");
    const QByteArray before = ReadBytes(broken);
    engine.EditFile = broken;
    ASSERT_FALSE(engine.LoadFiles(true));
    // An empty path records that the catalog in memory belongs to no file, which is what blocks
    // the saves below.
    EXPECT_TRUE(engine.LoadedEditFile().isEmpty());
    EXPECT_FALSE(engine.View().bbSave);

    // The two ways to save report differently: SaveEditFile throws, while bbSaveClick returns
    // false and passes the message to the user.
    EXPECT_THROW(engine.SaveEditFile(), EInOutError);
    EXPECT_FALSE(engine.bbSaveClick());
    ASSERT_EQ(answers.Errors.size(), 1);
    // The message must name the file that was not written, although the engine holds no loaded
    // path.
    EXPECT_TRUE(answers.Errors[0].contains(broken)) << answers.Errors[0].toStdString();
    EXPECT_FALSE(engine.CopyHeader("fruit 3.0"));
    EXPECT_FALSE(engine.Changed());

    // A comparison reload lists ids of the part that was read; copies stay unsaveable.
    ASSERT_TRUE(engine.LoadFiles(false));
    engine.bbCopyAllClick();
    EXPECT_FALSE(engine.bbSaveClick());

    // "Edit po file" hands the broken file to the editor without writing it.
    answers.ConfirmAnswer = false;
    engine.bbEditPoClick();
    EXPECT_EQ(answers.Opened, QStringList{broken});
    EXPECT_EQ(ReadBytes(broken), before);
    EXPECT_FALSE(QFile::exists(broken + ".bak"));
    // No backup and no temporary file, so none of the attempts got as far as writing in the
    // folder.
    EXPECT_FALSE(QFile::exists(broken + ".tmp"));
}

// An engine without any load has a caption without a count, and a save answers with a message of
// its own instead of failing silently.
TEST(CompareEngineSave, NothingLoadedNothingSaved) {
    TAnswers answers;
    TCompareEngine engine(answers);
    EXPECT_FALSE(engine.View().bbSave);
    EXPECT_EQ(engine.View().laEditFile, "po file to be edited:");
    EXPECT_FALSE(engine.bbSaveClick());
    EXPECT_EQ(answers.Errors, QStringList{"No po file loaded, nothing to save."});
}

// Fails to give the edited file its backup name.
class TFailingLink : public TFileOperations {
public:
    // Replaces the whole linking step, so there is no way around it by a copy. The reason handed
    // back has to turn up in the message to the user.
    bool Link(const QString&, const QString&, QString& reason) override {
        reason = "injected failure";
        return false;
    }
};

// Starts each test with an old backup on disk and Banana copied but not saved.
class SaveFailureTest : public CompareEngineTest {
protected:
    void SetUp() override {
        // Comes first, since it creates the folder and sets the paths used below.
        CompareEngineTest::SetUp();
        WriteBytes(editPath + ".bak", "old backup\n");
        originalEdit = ReadBytes(editPath);
        ASSERT_TRUE(engine.LoadFiles(true));
        // The load shows Banana, so the copy needs no move before it.
        engine.bbCopyIdClick();
        ASSERT_TRUE(engine.Changed());
    }

    // The save failed, was reported with the path and reason, and changed nothing on disk.
    void ExpectFailedAndUntouched(const QString& path, const QString& reason, bool bakKept = true) {
        EXPECT_FALSE(engine.bbSaveClick());
        // Exactly one message is expected, so a test that saves again must clear the record first.
        ASSERT_EQ(answers.Errors.size(), 1);
        const QString& message = answers.Errors[0];
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_TRUE(message.contains(reason)) << message.toStdString();
        EXPECT_TRUE(engine.Changed());
        // The button stays on, so the user can try again once the cause is gone.
        EXPECT_TRUE(engine.View().bbSave);
        EXPECT_EQ(ReadBytes(editPath), originalEdit);
        // Pass false where the old backup has been replaced or removed by the time the save fails,
        // or where the path is a folder.
        if (bakKept) {
            EXPECT_EQ(ReadBytes(editPath + ".bak"), "old backup\n");
        }
        EXPECT_EQ(Translation(engine.RefList(), "Banana"), "Banane!") << "changes stay in memory";
    }

    QByteArray originalEdit;
};

TEST_F(SaveFailureTest, NewContentCannotReplaceTheFile) {
    // The hook makes the last step fail, putting the new content in place of the file. The backup
    // is already made by then, so the old one is not expected to survive.
    SetSafeSaveReplaceHook([](const QString&) { return EBUSY; });
    ExpectFailedAndUntouched(editPath, std::strerror(EBUSY), false);
    // The hook is set by a free function and not through the engine, so it would outlast this
    // test. An empty one takes it away.
    SetSafeSaveReplaceHook({});
    EXPECT_EQ(ReadBytes(editPath + ".bak"), originalEdit) << "the backup is the file as it is";
    // Hidden files are counted too, so that a leftover temporary file cannot go unnoticed:
    // edit.po, comp.po and the backup make 3.
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden).size(), 3);

    // Once the fault is gone, the same changes save.
    answers.Errors.clear();
    EXPECT_TRUE(engine.bbSaveClick());
    EXPECT_EQ(ReadBytes(editPath + ".bak"), originalEdit);
    EXPECT_FALSE(engine.Changed());
}

TEST_F(SaveFailureTest, FolderIsReadOnly) {
    {
        // Permission bits do not stop root, so the save has to run as an ordinary user for the
        // fault to occur.
        const TAsUnprivileged unprivileged(temp.path());
        if (unprivileged.Failed())
            GTEST_SKIP() << "running as root, and the user nobody cannot be taken on to show a "
                            "permission fault";
        // Without write permission the folder's files can still be read, but none can be created,
        // renamed or deleted in it. The old backup therefore stays as well.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        ExpectFailedAndUntouched(editPath, "Permission denied");
        // Writing is allowed again before the block ends, since the temporary folder could not be
        // emptied otherwise.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
    }
}

TEST_F(SaveFailureTest, OldBackupCannotBeDeleted) {
    QFile::remove(editPath + ".bak");
    // The inner folder makes sure that the outer one is not empty, so it cannot be removed by a
    // simple delete either.
    ASSERT_TRUE(dir.mkpath("edit.po.bak/inside")); // a folder is not deleted as a backup
    ExpectFailedAndUntouched(editPath + ".bak", "directory", false);
    EXPECT_TRUE(QFileInfo(editPath + ".bak/inside").isDir());
    // Counts files and not folders, so just edit.po and comp.po remain and no temporary file is
    // left over.
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(SaveFailureTest, EditedFileCannotBeLinkedAsBackup) {
    TFailingLink ops;
    engine.SetFileOperations(&ops);
    ExpectFailedAndUntouched(editPath + ".bak", "injected failure", false);
    // Again edit.po and comp.po: the old backup is already gone when the link fails, and the
    // temporary file has been removed.
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(SaveFailureTest, FailedSaveOnReloadKeepsTheChanges) {
    SetSafeSaveReplaceHook([](const QString&) { return EIO; });
    // The answer is yes, so the load tries to save first, fails at it and must not go on to
    // replace the catalog.
    answers.ConfirmAnswer = true;
    EXPECT_FALSE(engine.LoadFiles(true));
    SetSafeSaveReplaceHook({});
    EXPECT_EQ(answers.Errors.size(), 1);
    EXPECT_TRUE(engine.Changed());
    EXPECT_EQ(Translation(engine.RefList(), "Banana"), "Banane!");
    // A comparison read again would list 5, since the copied Banana is equal by now. 6 shows that
    // the old list was kept.
    EXPECT_EQ(engine.IdCount(), 6) << "the comparison stays as it was";
    EXPECT_EQ(ReadBytes(editPath), originalEdit);
}

} // namespace
