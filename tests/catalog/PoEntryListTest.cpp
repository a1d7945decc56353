#include "catalog/PoEntryList.h"
#include "catalog/Collation.h"
#include "platform/Exception.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Path of a stored input file. The tests read and copy from this folder; what they write goes to
// Temp(), so the inputs stay the same from run to run.
QString Fixture(const char* name) {
    return FixtureDir() + "/" + name;
}

// Collects ids by FindFirst and FindNext, which go in key order rather than file order and end
// with a null pointer. An id that occurs in several contexts is listed once for each of its
// entries.
QStringList WalkIds(const TPoEntryList& list) {
    QStringList ids;
    for (const TPoEntry* po = list.FindFirst(); po; po = list.FindNext(po))
        ids.append(po->MsgId);
    return ids;
}

// The message ids of a saved file, in the order written.
QStringList SavedIds(const QString& path) {
    TPoEntryList list;
    // EXPECT and not ASSERT, because the ASSERT macros of GoogleTest return without a value and
    // can't stand in a function that returns a list. After a failed load the caller still gets the
    // ids read so far.
    EXPECT_EQ(list.LoadFromFile(path), 0);
    // In file order; an obsolete entry, which has no id, as "#~".
    QStringList ids;
    // ForEachEntry also visits obsolete entries, which is why the saved order is taken from it and
    // not from WalkIds.
    list.ForEachEntry([&](const TPoEntry& po) { ids.append(po.IsObsolete() ? "#~" : po.MsgId); });
    return ids;
}

// GoogleTest makes a new object of this class for each test, so each one gets a folder of its own
// and names such as "out.po" can be used again without clashes.
class CatalogTest : public testing::Test {
protected:
    void SetUp() override {
        // Key order comes from the default locale. Fixing it here makes the expected orders hold
        // on a machine set to another language.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Has to follow setDefault: the collation for keys must be taken from the new locale, not
        // from the one in force before the test.
        ResetKeyCollation();
        // A fatal failure here keeps the test body from running, while TearDown still runs and
        // restores the locale.
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        // The default locale belongs to the whole process, so it is put back, and the key
        // collation reset after it, for the tests that run later.
        QLocale::setDefault(QLocale::system());
        ResetKeyCollation();
    }
    // Gives a path and creates nothing; a test that wants a file there writes, copies or saves it
    // first.
    QString Temp(const char* name) const { return dir.filePath(name); }
    // Removes the folder with its contents when the test object is destroyed.
    QTemporaryDir dir;
};

TEST_F(CatalogTest, LoadsEntriesHeaderAndCounts) {
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Fixture("basic.po")), 0);
    EXPECT_TRUE(list.Loaded());
    // Header, four ordinary entries, one that begins with a line break, one obsolete: the
    // header and the obsolete entry are not messages.
    EXPECT_EQ(list.TotalEntries(), 5);
    EXPECT_EQ(list.GetHeader(hiLanguage), "de");
    EXPECT_EQ(list.GetHeader(hiProjectId), "demo 1.0");
    const TPoEntry* usage = list.FindEntry("\nUsage: demo [options]\n");
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->Translation(), "\nAufruf: demo [Optionen]\n");
    EXPECT_FALSE(list.IsEntry("#*1"));
    const TPoEntry* open = list.FindEntry("Open");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->Fuzzy);
    // IdEntry is the place in the file: the header is 0, "Zebra" 1, "apple %d" 2, the usage text 3
    // and "Open" 4. In key order "Open" would stand elsewhere.
    EXPECT_EQ(open->IdEntry, 4);
    // IdLine is the line of the msgid keyword, not of the comments or the msgctxt line above it.
    EXPECT_EQ(open->IdLine, 37);
    // A plain look-up respects case; FindNoCaseEntry is the one that doesn't.
    EXPECT_EQ(list.FindEntry("open"), nullptr);
}

TEST_F(CatalogTest, KeyOrderFollowsTheLocaleWithCaseAndAccents) {
    TPoEntryList list;
    for (const char* id :
         {"zebra", "Apple", "apple", "Äpfel", "Apfel", "Zebra", "éclair", "eclair"}) {
        TPoEntry po;
        po.MsgId = QString::fromUtf8(id);
        list.AddEntry(po);
    }
    // Letters decide first, then accents, then case with the small letter in front. "Apfel" comes
    // before "apple" because f precedes p, whatever the case of the first letter; "Äpfel" follows
    // "Apfel" by its accent alone, and "Apple" follows "apple" by its case alone.
    EXPECT_EQ(WalkIds(list),
              QStringList({"Apfel", QString::fromUtf8("Äpfel"), "apple", "Apple", "eclair",
                           QString::fromUtf8("éclair"), "zebra", "Zebra"}));
    // GetItem counts from 0 in key order, so the eight entries have the indexes 0 to 7, and both 8
    // and -1 give null instead of failing.
    EXPECT_EQ(list.GetItem(1)->MsgId, QString::fromUtf8("Äpfel"));
    EXPECT_EQ(list.GetItem(8), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
}

TEST_F(CatalogTest, IdsThatTheLocaleHoldsEqualStayDistinct) {
    TPoEntryList list;
    // The second id is "a" followed by the control character U+0001, which collation ignores.
    // Comparing by locale alone would call the two ids equal, and the second AddEntry would be
    // refused as a duplicate or hide the first entry.
    for (QString id : {QString("a"), QString("a") + QChar(1)}) {
        TPoEntry po;
        po.MsgId = id;
        po.SetTranslation("t:" + id);
        list.AddEntry(po);
    }
    EXPECT_EQ(list.FindEntry("a")->Translation(), "t:a");
    EXPECT_EQ(list.FindEntry(QString("a") + QChar(1))->Translation(), QString("t:a") + QChar(1));
    // The walk must give both as well; one that stepped past everything collating equal to the
    // current entry would lose the second id.
    EXPECT_EQ(WalkIds(list).size(), 2);
}

TEST_F(CatalogTest, IdsSharingTheirFirstLineShareAKey) {
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Fixture("shared-key.po")), 0);
    // The key is the first line of an id, here "Line one" for three entries. The look-up must go
    // on to compare the whole id, or it would return the first entry of the key for all three.
    EXPECT_EQ(list.FindEntry("Line one\nsecond A")->Translation(), "Zeile eins\nzweite A");
    EXPECT_EQ(list.FindEntry("Line one\nsecond B")->Translation(), "Zeile eins\nzweite B");
    EXPECT_EQ(list.FindEntry("Line one")->Translation(), "Zeile eins");
    // Ids differing in case have keys of their own; one key's entries come in file order.
    EXPECT_EQ(WalkIds(list),
              QStringList({"line one", "Line one\nsecond B", "Line one\nsecond A", "Line one"}));
    // Both "line one" and "Line one" match without regard to case. The answer comes from the key
    // that sorts first, the one in small letters, hence the small z in the translation.
    EXPECT_EQ(list.FindNoCaseEntry("LINE ONE")->Translation(), "zeile eins");
    EXPECT_EQ(list.FindNoCaseEntry("line two"), nullptr);
}

// Past a few entries a key's entries are found through an index of their own; finding, walking
// and refusing duplicates must read the same there, contexts included.
TEST_F(CatalogTest, ManyIdsSharingOneKeyAreFoundWalkedAndKeptApart) {
    TPoEntryList list;
    QStringList ids;
    for (int i = 0; i < 100; ++i) {
        TPoEntry po;
        po.MsgId = QStringLiteral("Shared\n%1").arg(i);
        po.SetTranslation(QStringLiteral("plain %1").arg(i));
        list.AddEntry(po);
        ids.append(po.MsgId);
        // Holds for 0, 3, 6 up to 99, that is for 34 of the 100 ids; these get a second entry that
        // differs by its context.
        if (i % 3 == 0) {
            TPoEntry inContext = po;
            inContext.MsgCtxt = QStringLiteral("menu");
            inContext.SetTranslation(QStringLiteral("menu %1").arg(i));
            list.AddEntry(inContext);
            // The id goes in a second time because the walk reports entries, not distinct ids, and
            // the one with the context was added right after the plain one.
            ids.append(po.MsgId);
        }
    }
    EXPECT_EQ(WalkIds(list), ids);
    // The first and the last id and some between them. 0, 15 and 99 are divisible by three and
    // have an entry in "menu"; 16, 17 and 50 have none and must give null there, although their
    // plain entry exists.
    for (int i : {0, 15, 16, 17, 50, 99}) {
        const QString id = QStringLiteral("Shared\n%1").arg(i);
        SCOPED_TRACE(i);
        ASSERT_NE(list.FindEntry(id), nullptr);
        EXPECT_EQ(list.FindEntry(id)->Translation(), QStringLiteral("plain %1").arg(i));
        const TPoEntry* inContext = list.FindEntry(id, QStringLiteral("menu"));
        if (i % 3 == 0) {
            ASSERT_NE(inContext, nullptr);
            EXPECT_EQ(inContext->Translation(), QStringLiteral("menu %1").arg(i));
        } else {
            EXPECT_EQ(inContext, nullptr);
        }
        // An empty string given as context asks for an entry whose msgctxt is empty, which is not
        // the same as leaving the context out. No such entry was added, so the plain one must not
        // be returned.
        EXPECT_EQ(list.FindEntry(id, QString()), nullptr);
        TPoEntry again;
        again.MsgId = id;
        // The refusal must leave the list as it was: the count after the loop is still 134, which
        // is 100 plain entries and 34 with a context.
        EXPECT_THROW(list.AddEntry(again), Exception);
    }
    EXPECT_EQ(list.FindEntry(QStringLiteral("Shared\n100")), nullptr);
    EXPECT_EQ(list.TotalEntries(), ids.size());
}

TEST_F(CatalogTest, DuplicateIdStopsTheLoadAtTheSecondDefinitionNamingTheFirst) {
    TPoEntryList list;
    // The result is the line of the second msgid. The two entries read before it stay in the list
    // and can be looked up, but Loaded() is false.
    EXPECT_EQ(list.LoadFromFile(Fixture("duplicate.po")), 7);
    EXPECT_EQ(list.LoadError(),
              "duplicate message definition of \"Save\"; the first definition is in line 1");
    EXPECT_EQ(list.TotalEntries(), 2);
    EXPECT_FALSE(list.Loaded());

    WriteBytes(Temp("context.po"), "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"\"\n\n"
                                   "msgid \"Open\"\nmsgstr \"\"\n\n"
                                   "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"x\"\n");
    EXPECT_EQ(list.LoadFromFile(Temp("context.po")), 9);
    EXPECT_EQ(list.LoadError(), "duplicate message definition of \"Open\" in context \"menu\"; "
                                "the first definition is in line 2");
}

TEST_F(CatalogTest, CommentBlockBeforeTheHeaderBelongsToIt) {
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Fixture("comment-before-header.po")), 0);
    EXPECT_EQ(list.TotalEntries(), 1);
    // Looking up the empty id without a context gives the header. The empty line after the comment
    // is not part of the list, yet the save below must bring it back to match the file byte for
    // byte.
    EXPECT_EQ(list.FindEntry("")->UserCommentList,
              QStringList{"# A comment block that an empty line separates from the header."});
    list.SaveToFile(Temp("out.po"), true);
    EXPECT_EQ(ReadBytes(Temp("out.po")), ReadBytes(Fixture("comment-before-header.po")));
}

TEST_F(CatalogTest, ALookUpWithoutContextFindsOnlyEntriesWithoutOne) {
    WriteBytes(Temp("ctx.po"),
               "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Oeffnen\"\n\n"
               "msgctxt \"menu\"\nmsgid \"Close\"\nmsgstr \"Schliessen\"\n\n"
               "msgid \"Open\"\nmsgstr \"Offen\"\n\nmsgctxt \"\"\nmsgid \"\"\nmsgstr \"leer\"\n");
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Temp("ctx.po")), 0);
    // Counts the entry with the empty id too, because its msgctxt line, though empty, makes it a
    // message and not a header.
    EXPECT_EQ(list.TotalEntries(), 4);
    EXPECT_EQ(list.FindEntry("Open")->Translation(), "Offen");
    EXPECT_EQ(list.FindEntry("Open", QString("menu"))->Translation(), "Oeffnen");
    // "Close" exists in "menu" alone. A look-up without a context must not fall back to that
    // entry.
    EXPECT_EQ(list.FindEntry("Close"), nullptr);
    EXPECT_FALSE(list.IsEntry("Close"));
    EXPECT_EQ(list.FindEntry("Close", QString("menu"))->Translation(), "Schliessen");
    // An empty id with a context is an entry like any other, not a header.
    EXPECT_EQ(list.FindEntry(""), nullptr);
    EXPECT_EQ(list.FindEntry("", QString(""))->Translation(), "leer");
    EXPECT_EQ(WalkIds(list), QStringList({"", "Close", "Open", "Open"}));
    // The line msgctxt "" has to be written although the context is empty. Left out, the entry
    // would be read back as the header, and the second list would count three messages instead of
    // four.
    list.SaveToFile(Temp("out.po"), false);
    TPoEntryList again;
    ASSERT_EQ(again.LoadFromFile(Temp("out.po")), 0);
    EXPECT_EQ(again.TotalEntries(), 4);
    EXPECT_EQ(again.FindEntry("", QString(""))->Translation(), "leer");
}

TEST_F(CatalogTest, ParseErrorGivesItsLineAndKeepsWhatCameBefore) {
    TPoEntryList list;
    // Loads another catalog first, so that the null result for "Zebra" at the end shows that a
    // failed load has dropped the earlier entries and not merely added to them.
    ASSERT_EQ(list.LoadFromFile(Fixture("basic.po")), 0);
    EXPECT_EQ(list.LoadFromFile(Fixture("error-line-17.po")), 17);
    EXPECT_FALSE(list.Loaded());
    EXPECT_EQ(list.TotalEntries(), 3);
    EXPECT_NE(list.FindEntry("id2"), nullptr);
    EXPECT_EQ(list.FindEntry("Zebra"), nullptr);
}

TEST_F(CatalogTest, MissingFileIsAnErrorAndLeavesTheCatalogEmpty) {
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Fixture("basic.po")), 0);
    // A file that can't be opened is reported by an exception, unlike a fault in the text, which
    // is reported by a line number. The earlier catalog is gone in both cases, so pointers taken
    // from it must not be used afterwards.
    EXPECT_THROW(list.LoadFromFile(Temp("absent.po")), EInOutError);
    EXPECT_EQ(list.FindFirst(), nullptr);
    EXPECT_EQ(list.TotalEntries(), 0);
}

TEST_F(CatalogTest, SecondLoadReplacesEveryIndex) {
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Fixture("sound.po")), 0);
    // Asked before the second load on purpose: an index built at the first look-up exists by then
    // and would give a stale entry below if the load didn't discard it.
    EXPECT_NE(list.FindSoundEntry("Rupert"), nullptr);
    ASSERT_EQ(list.LoadFromFile(Fixture("basic.po")), 0);
    EXPECT_EQ(list.FindSoundEntry("Rupert"), nullptr);
    EXPECT_EQ(list.FindEntry("Rupert"), nullptr);
    EXPECT_EQ(list.FindNoCaseEntry("rupert"), nullptr);
    EXPECT_EQ(list.FindNoCaseEntry("zebra")->MsgId, "Zebra");
}

TEST_F(CatalogTest, SoundLookUpTakesTheFirstTranslatedEntryOfTheFirstMatchingKey) {
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Fixture("sound.po")), 0);
    // Robert and Rupert both sound R163; the code points to the first key, Robert, whose
    // first entry has no translation.
    const TPoEntry* po = list.FindSoundEntry("Robbert");
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(po->MsgId, "Robert\ntranslated");
    // Both Tymczak entries are untranslated, the plural one with empty forms only.
    EXPECT_EQ(list.FindSoundEntry("Tymczak"), nullptr);
    EXPECT_EQ(list.FindSoundEntry("Xavier"), nullptr);
    EXPECT_EQ(list.FindSoundEntry("Rob"), nullptr); // R100
    // Shortens the compared code to two characters: R100 and R163 both become R1, so "Rob" now
    // matches. The change works on the list already loaded, without another load.
    list.SetSimMeasure(2);
    EXPECT_EQ(list.FindSoundEntry("Rob")->MsgId, "Robert\ntranslated"); // R1
}

TEST_F(CatalogTest, SoundLookUpNeedsASuccessfulLoad) {
    TPoEntryList list;
    TPoEntry po;
    po.MsgId = "Rupert";
    po.SetTranslation("Ruprecht");
    list.AddEntry(po);
    // Entries put in by AddEntry are found by id and without regard to case, but not by sound. A
    // caller that builds a list by hand has to be ready for null here.
    EXPECT_EQ(list.FindSoundEntry("Rupert"), nullptr);
    EXPECT_EQ(list.FindNoCaseEntry("RUPERT")->Translation(), "Ruprecht");
}

TEST_F(CatalogTest, AddEntryNumbersNewEntriesAndRefusesDuplicates) {
    TPoEntryList list;
    TPoEntry header;
    header.Kind = ekHeader;
    header.SetTranslation("Language: de\n");
    list.AddEntry(header);
    // AddEntry writes the number into the caller's object. The header gets 1 but doesn't use the
    // number up: the first message gets 1 as well and the second 2, in step with TotalEntries,
    // which leaves the header out.
    EXPECT_EQ(header.IdEntry, 1);
    EXPECT_EQ(list.GetHeader(hiLanguage), "de");
    TPoEntry po;
    po.MsgId = "a";
    list.AddEntry(po);
    EXPECT_EQ(po.IdEntry, 1);
    TPoEntry second;
    second.MsgId = "b";
    list.AddEntry(second);
    EXPECT_EQ(second.IdEntry, 2);
    EXPECT_EQ(list.TotalEntries(), 2);
    TPoEntry again;
    again.MsgId = "a";
    // The exception comes before the list is changed, so the count stays at 2 and a caller may go
    // on using the list after catching it.
    EXPECT_THROW(list.AddEntry(again), Exception);
    EXPECT_EQ(list.TotalEntries(), 2);
}

TEST_F(CatalogTest, WalkRefusesAnEntryOfAnotherCatalog) {
    TPoEntryList list, other;
    ASSERT_EQ(list.LoadFromFile(Fixture("no-header.po")), 0);
    // The same file is loaded twice so that both lists hold equal ids. The foreign entry then
    // differs from the list's own just by being another object, and comparing ids would not reveal
    // it.
    ASSERT_EQ(other.LoadFromFile(Fixture("no-header.po")), 0);
    try {
        list.FindNext(other.FindFirst());
        FAIL() << "foreign entry accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Error: Specified TPoEntry was not found in list.");
    }
    TPoEntry stranger;
    stranger.MsgId = "not stored";
    // Here the id itself is unknown to the list, and the result is null instead of an exception.
    // To a caller this looks the same as the end of a walk.
    EXPECT_EQ(list.FindNext(&stranger), nullptr);
}

TEST_F(CatalogTest, IdThatBeginsWithALineBreakLeavesTheHeaderAlone) {
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Fixture("basic.po")), 0);
    // "\nUsage..." shares the header's empty key but is an entry of its own.
    EXPECT_EQ(list.GetHeader(hiProjectId), "demo 1.0");
    EXPECT_EQ(list.GetHeader(hiContentType), "text/plain; charset=UTF-8");
}

TEST_F(CatalogTest, SaveInFileOrderAndInKeyOrder) {
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Fixture("basic.po")), 0);
    // File order keeps the obsolete entry at its place; in this file that is the end, so it comes
    // last in both orders.
    list.SaveToFile(Temp("org.po"), true);
    EXPECT_EQ(SavedIds(Temp("org.po")),
              QStringList({"", "Zebra", "apple %d", "\nUsage: demo [options]\n", "Open",
                           QString::fromUtf8("Äpfel"), "#~"}));
    list.SaveToFile(Temp("sorted.po"), false);
    TPoEntryList sorted;
    ASSERT_EQ(sorted.LoadFromFile(Temp("sorted.po")), 0);
    QStringList fileOrder;
    // Pairs the place in the sorted file with the id. "0:" is therefore the header, with its empty
    // id, standing at the very beginning of the file.
    for (const TPoEntry* po = sorted.FindFirst(); po; po = sorted.FindNext(po))
        fileOrder.append(QString::number(po->IdEntry) + ":" + po->MsgId);
    // The header comes first, then the keys in collation order, then the obsolete entries.
    EXPECT_EQ(fileOrder.first(), "0:");
    EXPECT_EQ(SavedIds(Temp("sorted.po")),
              QStringList({"", "\nUsage: demo [options]\n", QString::fromUtf8("Äpfel"), "apple %d",
                           "Open", "Zebra", "#~"}));
}

// A header that stands after other entries, as some extractors write it, stays there in a save
// in the file's order, also when an entry changed and when the header did; one added to a
// catalog without a header comes first.
TEST_F(CatalogTest, TheHeaderKeepsItsPlaceInTheFile) {
    const QByteArray text = "msgid \"a\"\nmsgstr \"x\"\n\n"
                            "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\n"
                            "msgid \"b\"\nmsgstr \"y\"\n";
    WriteBytes(Temp("in.po"), text);
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Temp("in.po")), 0);
    list.FindEntry("b")->SetTranslation("z");
    list.SetHeader(hiLanguage, "fr");
    list.SaveToFile(Temp("out.po"), true);
    QByteArray expected = text;
    expected.replace("Language: de", "Language: fr").replace("msgstr \"y\"", "msgstr \"z\"");
    EXPECT_EQ(ReadBytes(Temp("out.po")), expected);

    WriteBytes(Temp("bare.po"), "msgid \"a\"\nmsgstr \"x\"\n");
    TPoEntryList bare;
    ASSERT_EQ(bare.LoadFromFile(Temp("bare.po")), 0);
    TPoEntry header;
    header.Kind = ekHeader;
    header.SetTranslation("Language: de\n");
    bare.AddEntry(header);
    bare.SaveToFile(Temp("bare-out.po"), true);
    EXPECT_EQ(SavedIds(Temp("bare-out.po")), QStringList({"", "a"}));
}

// A blank line between the header's strings, as a real catalog had, is only space: a change of
// a field after it changes that field's line.
TEST_F(CatalogTest, AHeaderWithABlankLineInsideChangesOnlyTheField) {
    const QByteArray text = "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: x\\n\"\n\n"
                            "\"Language: de\\n\"\n\"X-Other: y\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n";
    WriteBytes(Temp("in.po"), text);
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Temp("in.po")), 0);
    EXPECT_EQ(list.GetHeader(hiLanguage), "de");
    list.SetHeader(hiLanguage, "fr");
    list.SaveToFile(Temp("out.po"), true);
    QByteArray expected = text;
    expected.replace("Language: de", "Language: fr");
    EXPECT_EQ(ReadBytes(Temp("out.po")), expected);
}

TEST_F(CatalogTest, SaveWithoutHeaderWritesNone) {
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Fixture("no-header.po")), 0);
    list.SaveToFile(Temp("out.po"), true);
    // The save must not make up a header for a catalog that was read without one.
    EXPECT_EQ(ReadBytes(Temp("out.po")), ReadBytes(Fixture("no-header.po")));
}

// A changed entry keeps every line but those of what changed: its translation is written in the
// layout the file uses, its flag line changes only when the fuzzy flag does, and the file's end
// stays as it was.
TEST_F(CatalogTest, AChangedEntryKeepsItsOtherLines) {
    // Each case gives the bytes of one entry, an edit, and the bytes expected after a save.
    // Comparing whole files, not parsed entries, is what shows that the lines beside the edit kept
    // their spacing, line ends and order.
    const struct {
        const char* name;
        QByteArray before;
        // Receives the list's own entry and not a copy, so that the edit reaches the save.
        std::function<void(TPoEntry&)> change;
        // In the plural case the rewritten line ends in a plain line feed like the lines before
        // it, though it had CR LF, while the untouched empty line after it keeps its CR LF.
        QByteArray after;
    } cases[] = {
        {"FuzzyFlagTakenOutOfOthers",
         "#: a.c:1\n#, fuzzy, c-format\nmsgid \"x %d\"\nmsgstr \"y %d\"\n",
         [](TPoEntry& po) {
             po.SetTranslation("z %d");
             // Takes the word "fuzzy" out of "#, fuzzy, c-format". The line itself stays, because
             // another flag is left on it.
             po.Fuzzy = false;
         },
         "#: a.c:1\n#, c-format\nmsgid \"x %d\"\nmsgstr \"z %d\"\n"},
        {"FuzzyFlagAddedBeforeThePreviousId",
         "# note\n#: a.c:1\n#| msgid \"w\"\nmsgid \"x\"\nmsgstr \"y\"\n\n\n",
         [](TPoEntry& po) { po.Fuzzy = true; },
         "# note\n#: a.c:1\n#, fuzzy\n#| msgid \"w\"\nmsgid \"x\"\nmsgstr \"y\"\n\n\n"},
        {"TextOfSeveralLinesOnLinesOfItsOwn",
         "msgid \"\"\n\"one\\n\"\n\"two\"\nmsgstr \"\"\n\"eins\\n\"\n\"zwei\"\n",
         [](TPoEntry& po) { po.SetTranslation("Zeile eins\nZeile zwei"); },
         "msgid \"\"\n\"one\\n\"\n\"two\"\nmsgstr \"\"\n\"Zeile eins\\n\"\n\"Zeile zwei\"\n"},
        {"OnePluralFormChanged",
         "msgid \"f\"\nmsgid_plural \"fs\"\nmsgstr[0] \"D\"\nmsgstr[1] \"Ds\"\r\n\r\n",
         [](TPoEntry& po) { po.Translations[1] = "Dateien"; },
         "msgid \"f\"\nmsgid_plural \"fs\"\nmsgstr[0] \"D\"\nmsgstr[1] \"Dateien\"\n\r\n"},
        {"CrLfLinesAndNoLineEndAtTheEnd", "msgid \"x\"\r\nmsgstr \"y\"",
         [](TPoEntry& po) { po.SetTranslation("z"); }, "msgid \"x\"\r\nmsgstr \"z\""},
        {"PreviousIdLinesGoWithTheFuzzyFlag",
         "#: a.c:1\n#, fuzzy, c-format\n#| msgctxt \"m\"\n#| msgid \"w %d\"\nmsgid \"x %d\"\n"
         "msgstr \"y %d\"\n",
         [](TPoEntry& po) {
             po.SetTranslation("z %d");
             // The lines starting with "#|" record the id that the fuzzy translation was made for,
             // so they are dropped together with the flag. The case after this one keeps the flag
             // and must keep them.
             po.Fuzzy = false;
         },
         "#: a.c:1\n#, c-format\nmsgid \"x %d\"\nmsgstr \"z %d\"\n"},
        {"PreviousIdLinesStayWhileFuzzy", "#, fuzzy\n#| msgid \"w\"\nmsgid \"x\"\nmsgstr \"y\"\n",
         [](TPoEntry& po) { po.SetTranslation("z"); },
         "#, fuzzy\n#| msgid \"w\"\nmsgid \"x\"\nmsgstr \"z\"\n"},
    };
    for (const auto& c : cases) {
        // Both ways of loading must save the same bytes: with the comments held in the entries,
        // and with the comments left in the file and fetched at the save.
        for (const bool fromSource : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromSource ? " comments in the file" : ""));
            // An unchanged entry in front moves the tested one away from the start of the file,
            // and it must itself come through the save unaltered.
            const QByteArray other = "msgid \"other\"\nmsgstr \"andere\"\n\n";
            WriteBytes(Temp("in.po"), other + c.before);
            TPoEntryList list;
            TPoLoadOptions options;
            options.CommentsFromSource = fromSource;
            ASSERT_EQ(list.LoadFromFile(Temp("in.po"), options), 0)
                << list.LoadError().toStdString();
            TPoEntry* po = nullptr;
            // Each assignment replaces the one before, so po ends up at the last entry that isn't
            // obsolete, which is the one from the case. The entries belong to the list, so the
            // pointer can be used after the loop.
            list.ForEachEntry([&](TPoEntry& e) {
                if (!e.IsObsolete()) po = &e;
            });
            c.change(*po);
            list.SaveToFile(Temp("out.po"), true);
            EXPECT_EQ(ReadBytes(Temp("out.po")).toStdString(), (other + c.after).toStdString());
        }
    }
}

// A translation written anew is wrapped when the file is: the writers that wrap keep lines
// within 79 columns of characters, however many bytes UTF-8 takes for them, and leave entries
// flagged no-wrap on one line, which neither counts as a file that does not wrap nor is wrapped.
TEST_F(CatalogTest, AChangedTranslationWrapsAsTheFileDoes) {
    const QByteArray cyrillicLine = QString(36, QChar(0x0436)).toUtf8() + ' ' +
                                    QString(36, QChar(0x0436)).toUtf8(); // 73 characters
    const QByteArray longLine = QByteArray(60, 'a') + ' ' + QByteArray(60, 'b');
    const QString longText = QString(50, u'x') + u' ' + QString(50, u'y');
    const auto catalog = [](const QByteArray& firstEntry) {
        return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" +
               firstEntry + "\n\nmsgid \"second\"\nmsgstr \"zwei\"\n";
    };
    const struct {
        const char* name;
        QByteArray file;
        QString changed; // the id of the entry given longText
        int lines;       // the lines its translation takes in the saved file, msgstr "" included
    } cases[] = {
        {"WrappedWithCharactersOfTwoBytes",
         catalog("msgid \"first\"\nmsgstr \"\"\n\"" + cyrillicLine + " \"\n\"" + cyrillicLine +
                 "\""),
         "second", 3},
        {"NoWrapEntryDoesNotCount",
         catalog("#, no-wrap\nmsgid \"first\"\nmsgstr \"" + longLine + "\""), "second", 3},
        {"NoWrapEntryStaysOnOneLine",
         catalog("#, c-format, no-wrap\nmsgid \"first\"\nmsgstr \"" + longLine + "\""), "first", 1},
        {"ALongLineMeansTheFileDoesNotWrap",
         catalog("msgid \"first\"\nmsgstr \"" + longLine + "\""), "second", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Temp("in.po"), c.file);
        TPoEntryList list;
        ASSERT_EQ(list.LoadFromFile(Temp("in.po")), 0) << list.LoadError().toStdString();
        list.FindEntry(c.changed)->SetTranslation(longText);
        list.SaveToFile(Temp("out.po"), true);
        const QByteArray saved = ReadBytes(Temp("out.po"));
        const QByteArray id = "msgid \"" + c.changed.toUtf8() + "\"\n";
        ASSERT_TRUE(saved.contains(id)) << saved.toStdString();
        const qsizetype from = saved.indexOf(id) + id.size();
        const qsizetype to = saved.indexOf("\n\n", from);
        EXPECT_EQ(saved.sliced(from, (to < 0 ? saved.size() : to) - from).trimmed().count('\n') + 1,
                  c.lines)
            << saved.toStdString();
        TPoEntryList again;
        ASSERT_EQ(again.LoadFromFile(Temp("out.po")), 0);
        EXPECT_EQ(again.FindEntry(c.changed)->Translation(), longText);
    }
}

// What a save writes anew (a changed form, a changed header field, an added entry) is laid out
// as gettext lays out the file it goes into, at the width its lines show or unwrapped: msgcat
// at that width writes the saved file as it is. A form that did not change keeps its lines, even
// where they are in no writer's layout.
TEST_F(CatalogTest, WhatASaveWritesAnewTakesTheLayoutOfTheFile) {
    if (QStandardPaths::findExecutable("msgcat").isEmpty()) GTEST_SKIP() << "msgcat is missing";
    const auto msgcat = [](const QStringList& width, const QString& in, const QString& out) {
        QProcess process;
        process.start("msgcat", width + QStringList{"-o", out, in});
        return process.waitForFinished(60000) && process.exitCode() == 0;
    };
    const QString words =
        "Die Datei wurde von einem anderen Programm geändert, nachdem sie geladen "
        "wurde; laden Sie sie neu, um sie zu speichern.";
    WriteBytes(Temp("source.po"),
               "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\"Content-Type: text/plain; "
               "charset=UTF-8\\n\"\n\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
               "#, c-format\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\n"
               "msgstr[1] \"%d Dateien\"\n\nmsgid \"changed\"\nmsgstr \"\"\n\nmsgid \"other\"\n"
               "msgstr \"" +
                   words.toUtf8() + "\"\n");
    for (const QStringList& width :
         {QStringList(), QStringList{"--width=40"}, QStringList{"--no-wrap"}}) {
        SCOPED_TRACE(width.join(' ').toStdString());
        ASSERT_TRUE(msgcat(width, Temp("source.po"), Temp("in.po")));
        TPoEntryList list;
        ASSERT_EQ(list.LoadFromFile(Temp("in.po")), 0);
        list.FindEntry("%d file")->Translations[1] = "%d Dateien, " + words;
        list.FindEntry("changed")->SetTranslation(words);
        list.SetHeader(hiLastTranslator, "Jemand mit einem recht langen Namen, der nicht in eine "
                                         "Zeile passt <jemand@example.org>");
        TPoEntry added;
        added.MsgId = words;
        added.SetTranslation(words + "\n" + words);
        list.AddEntry(added);
        list.SaveToFile(Temp("out.po"), true);
        ASSERT_TRUE(msgcat(width, Temp("out.po"), Temp("again.po")));
        EXPECT_EQ(ReadBytes(Temp("out.po")).toStdString(),
                  ReadBytes(Temp("again.po")).toStdString());
    }

    // Lines no writer of gettext's would write stay where their form did not change.
    const QByteArray odd = "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"ein\" \"s\"\n"
                           "msgstr[1]\n\"zwei\"\n";
    WriteBytes(Temp("odd.po"), odd);
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Temp("odd.po")), 0);
    list.FindEntry("a")->Translations[1] = "drei";
    list.SaveToFile(Temp("odd-out.po"), true);
    EXPECT_EQ(ReadBytes(Temp("odd-out.po")),
              "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"ein\" \"s\"\nmsgstr[1] \"drei\"\n");
}

// A carriage return inside a text (an escaped "\r", common in catalogs of Windows programs) is
// part of the text: an entry written anew, whether changed or added, keeps it, or its id would
// no longer be the one the program asks for.
TEST_F(CatalogTest, CarriageReturnsInsideTextsAreKept) {
    WriteBytes(Temp("in.po"), "msgctxt \"m\\r\"\nmsgid \"a\\r\\nb\"\nmsgid_plural \"as\\r\\nb\"\n"
                              "msgstr[0] \"x\"\nmsgstr[1] \"xs\"\n\n"
                              "#, fuzzy\nmsgid \"\"\n\"one\\r\\n\"\n\"two\"\nmsgstr \"eins\"\n");
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Temp("in.po")), 0) << list.LoadError().toStdString();
    TPoEntry* plural = list.FindEntry("a\r\nb", QString("m\r"));
    TPoEntry* fuzzy = list.FindEntry("one\r\ntwo");
    ASSERT_TRUE(plural && fuzzy);
    plural->Translations = QStringList{"y\r\nz", "ys\r"};
    fuzzy->Fuzzy = false;
    fuzzy->SetTranslation("eins\r\nzwei");
    TPoEntry added;
    added.MsgId = "new\r\nline";
    added.MsgCtxt = QString("\r");
    added.SetTranslation("neu\r");
    list.AddEntry(added);
    list.SaveToFile(Temp("out.po"), true);

    TPoEntryList again;
    ASSERT_EQ(again.LoadFromFile(Temp("out.po")), 0) << again.LoadError().toStdString();
    const TPoEntry* plural2 = again.FindEntry("a\r\nb", QString("m\r"));
    const TPoEntry* fuzzy2 = again.FindEntry("one\r\ntwo");
    const TPoEntry* added2 = again.FindEntry("new\r\nline", QString("\r"));
    ASSERT_TRUE(plural2 && fuzzy2 && added2) << ReadBytes(Temp("out.po")).toStdString();
    EXPECT_EQ(plural2->MsgIdPlural, std::optional<QString>("as\r\nb"));
    EXPECT_EQ(plural2->Translations, QStringList({"y\r\nz", "ys\r"}));
    EXPECT_EQ(fuzzy2->Translation(), "eins\r\nzwei");
    EXPECT_EQ(added2->Translation(), "neu\r");
}

TEST_F(CatalogTest, LineEndsOfTheFileReadAreKept) {
    // The blank after "note" and the bare "#" are easily lost to trimming, so both stand here to
    // prove that comment lines are taken as they are.
    const QByteArray lf = "# note \n#\n#. extracted\nmsgid \"a\"\nmsgstr \"b\"\n\n";
    QByteArray crLf = lf;
    crLf.replace("\n", "\r\n");
    for (const QByteArray& bytes : {lf, crLf}) {
        WriteBytes(Temp("in.po"), bytes);
        TPoEntryList list;
        ASSERT_EQ(list.LoadFromFile(Temp("in.po")), 0);
        // The lists are equal for both files, which means that the CR of a CR LF line end doesn't
        // become part of the comment text. It must come back at the save all the same.
        EXPECT_EQ(list.FindEntry("a")->UserCommentList, QStringList({"# note ", "#"}));
        list.SaveToFile(Temp("out.po"), true);
        EXPECT_EQ(ReadBytes(Temp("out.po")), bytes);
    }
}

TEST_F(CatalogTest, IdsThatBeginWithHashAreOrdinaryIds) {
    TPoEntryList list;
    for (const char* id : {"## note", "b", "#*1", "a"}) {
        TPoEntry po;
        po.MsgId = id;
        list.AddEntry(po);
    }
    EXPECT_EQ(list.TotalEntries(), 4);
    list.SaveToFile(Temp("out.po"), true);
    // The entries stand in the order they were added, not sorted. This list was not read from a
    // file whose line ends it could follow, and it is written with CR LF.
    EXPECT_EQ(ReadBytes(Temp("out.po")), "msgid \"## note\"\r\nmsgstr \"\"\r\n\r\n"
                                         "msgid \"b\"\r\nmsgstr \"\"\r\n\r\n"
                                         "msgid \"#*1\"\r\nmsgstr \"\"\r\n\r\n"
                                         "msgid \"a\"\r\nmsgstr \"\"\r\n\r\n");
}

TEST_F(CatalogTest, HeaderChangeSetsFieldsWhereTheyStand) {
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Fixture("basic.po")), 0);
    // Sets the value the field already has. This must not mark the header as changed.
    list.SetHeader(hiLanguage, "de");
    EXPECT_FALSE(list.HdChanged);
    list.SaveToFile(Temp("same.po"), true);
    TPoEntryList same;
    ASSERT_EQ(same.LoadFromFile(Temp("same.po")), 0);
    EXPECT_EQ(same.FindEntry("")->Translation(), list.FindEntry("")->Translation());
    // Project-Id-Version is still the first field, so the save didn't sort or regroup the header.
    EXPECT_TRUE(same.FindEntry("")->Translation().startsWith("Project-Id-Version: demo 1.0\n"
                                                             "Report-Msgid-Bugs-To:"));

    list.SetHeader(hiLanguage, "de_AT");
    EXPECT_TRUE(list.HdChanged);
    list.SaveToFile(Temp("changed.po"), true);
    // A successful save clears the mark; otherwise a caller that tests it would take the catalog
    // for unsaved.
    EXPECT_FALSE(list.HdChanged);
    TPoEntryList changed;
    ASSERT_EQ(changed.LoadFromFile(Temp("changed.po")), 0);
    EXPECT_EQ(changed.FindEntry("")->Translation(),
              same.FindEntry("")->Translation().replace("Language: de\n", "Language: de_AT\n"));
    // In the file, only that line changed.
    QByteArray bytes = ReadBytes(Fixture("basic.po"));
    EXPECT_EQ(ReadBytes(Temp("changed.po")),
              bytes.replace("\"Language: de\\n\"", "\"Language: de_AT\\n\""));

    // A field that was not there is added after the nearest field before it; an emptied
    // one goes.
    list.SetHeader(hiXSourceCharset, "UTF-8");
    // An empty value removes the whole field instead of leaving its name with nothing after it.
    list.SetHeader(hiLanguageTeam, "");
    list.SaveToFile(Temp("added.po"), true);
    TPoEntryList added;
    ASSERT_EQ(added.LoadFromFile(Temp("added.po")), 0);
    // Language is de_AT here because the edits add up: the list still holds the change saved to
    // the earlier file, and the expected text is built from the unchanged header.
    EXPECT_EQ(
        added.FindEntry("")->Translation(),
        same.FindEntry("")
            ->Translation()
            .replace("Language-Team: German <de@example.org>\n", "")
            .replace("Language: de\n", "Language: de_AT\n")
            .replace("X-Poedit-Basepath", "X-Poedit-SourceCharset: UTF-8\nX-Poedit-Basepath"));
}

TEST_F(CatalogTest, SavedFileReadsAndWritesToTheSameBytes) {
    // The first save in key order may move entries, so it is not compared with the fixture. The
    // second must change nothing more, because its input is already in the order it writes.
    for (bool orgOrder : {true, false}) {
        TPoEntryList first;
        ASSERT_EQ(first.LoadFromFile(Fixture("basic.po")), 0);
        first.SaveToFile(Temp("a.po"), orgOrder);
        TPoEntryList second;
        ASSERT_EQ(second.LoadFromFile(Temp("a.po")), 0);
        second.SaveToFile(Temp("b.po"), orgOrder);
        EXPECT_EQ(ReadBytes(Temp("a.po")), ReadBytes(Temp("b.po"))) << orgOrder;
    }
}

// A catalog that keeps no bytes of its file writes every entry anew: wrapping and comment
// layout become the writer's, the entries stay the same.
TEST_F(CatalogTest, WithoutItsBytesACatalogIsWrittenByTheWriter) {
    // Three oddities that the format allows but the writer doesn't produce: no blank after "#,",
    // an id split over two lines without need, and three blanks after msgstr.
    const QByteArray text =
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "#,fuzzy\nmsgid \"\"\n\"a\"\nmsgstr   \"b\"\n";
    WriteBytes(Temp("odd.po"), text);
    for (bool keeps : {true, false}) {
        TPoEntryList list;
        TPoLoadOptions options;
        options.KeepSource = keeps;
        ASSERT_EQ(list.LoadFromFile(Temp("odd.po"), options), 0);
        list.SaveToFile(Temp("saved.po"), true);
        const QByteArray saved = ReadBytes(Temp("saved.po"));
        // An equality of two conditions: with the bytes kept the file must come back unchanged,
        // and without them it must differ. The second half proves that the option really sends the
        // entries through the writer.
        EXPECT_EQ(saved == text, keeps) << saved.toStdString();
        TPoEntryList again;
        ASSERT_EQ(again.LoadFromFile(Temp("saved.po")), 0);
        const TPoEntry* po = again.FindEntry("a");
        ASSERT_NE(po, nullptr);
        EXPECT_EQ(po->Translation(), "b");
        EXPECT_TRUE(po->Fuzzy);
    }
}

// A catalog read only for its translations drops its comment lines and keeps the rest of each
// entry: id, context, translation, fuzzy flag and line, read whole or in pieces. Read for its
// translator comments, it keeps those and the flags, and drops the rest.
TEST_F(CatalogTest, WithoutCommentsACatalogKeepsWhatIdentifiesAndTranslates) {
    QByteArray text = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (int i = 0; i < 30; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "# note " + n + "\n#. extracted\n#: src/f.c:" + n + "\n" +
                (i % 2 ? "#, fuzzy, c-format\n" : "#, c-format\n") +
                (i % 5 == 0 ? "msgctxt \"menu\"\n" : "") + "msgid \"id " + n + "\"\nmsgstr \"str " +
                n + "\"\n\n";
    }
    text += "#~ msgid \"gone\"\n#~ msgstr \"weg\"\n";
    WriteBytes(Temp("comments.po"), text);
    TPoEntryList whole;
    ASSERT_EQ(whole.LoadFromFile(Temp("comments.po")), 0);
    for (const auto& [pieces, translatorComments] :
         {std::pair{1, false}, {3, false}, {1, true}, {3, true}}) {
        SCOPED_TRACE(pieces);
        SCOPED_TRACE(translatorComments);
        TPoCatalogIndex lean;
        TPoIndexOptions options;
        options.Split = TPoSplit{pieces, 1};
        options.KeepComments = translatorComments;
        options.KeepOnlyTranslatorComments = translatorComments;
        ASSERT_EQ(lean.LoadFromFile(Temp("comments.po"), options), 0);
        ASSERT_EQ(lean.TotalEntries(), whole.TotalEntries());
        int compared = 0;
        whole.ForEachEntry([&](const TPoEntry& full) {
            if (full.IsObsolete()) return;
            const TPoEntry* po = lean.FindEntry(full.MsgId, full.MsgCtxt);
            ASSERT_NE(po, nullptr) << full.MsgId.toStdString();
            EXPECT_EQ(po->Translation(), full.Translation());
            EXPECT_EQ(po->Fuzzy, full.Fuzzy) << full.MsgId.toStdString();
            EXPECT_EQ(po->IdLine, full.IdLine);
            EXPECT_TRUE(po->AutoCommentList.isEmpty() && po->HistCommentList.isEmpty());
            if (translatorComments) {
                EXPECT_EQ(po->UserCommentList.Lines(), full.UserCommentList.Lines());
                EXPECT_EQ(po->FlagCommentList.Lines(), full.FlagCommentList.Lines());
            } else {
                EXPECT_TRUE(po->UserCommentList.isEmpty() && po->FlagCommentList.isEmpty());
            }
            ++compared;
        });
        EXPECT_EQ(compared, 31);
        EXPECT_EQ(lean.GetHeader(hiContentType), whole.GetHeader(hiContentType));
    }
    EXPECT_TRUE(whole.FindEntry("id 1")->Fuzzy);
    EXPECT_FALSE(whole.FindEntry("id 2")->Fuzzy);
}

// A comment whose text ends in a CR keeps it when its entry is written anew: a reader takes
// one CR before a line feed for part of the line end. In a file of CR LF lines, of LF lines,
// and on a last line without a line feed (the case a fuzzer found).
TEST_F(CatalogTest, ACommentEndingInACarriageReturnKeepsIt) {
    for (const QByteArray& text :
         {QByteArray("# x\r\r\n#. y\r\r\nmsgid \"a\"\r\nmsgstr \"b\"\r\n"),
          QByteArray("msgid \"\"\nmsgstr \"\"\n\n# x\r\r\n#: y\r\r\nmsgid \"a\"\nmsgstr \"b\"\n"),
          QByteArray("#:`\r\r")}) {
        // Percent encoding shows a CR as %0D, where the raw character would garble the failure
        // message.
        SCOPED_TRACE(text.toPercentEncoding().toStdString());
        WriteBytes(Temp("cr.po"), text);
        TPoEntryList list;
        TPoLoadOptions options;
        options.KeepSource = false; // every entry goes through the writer
        ASSERT_EQ(list.LoadFromFile(Temp("cr.po"), options), 0);
        list.SaveToFile(Temp("saved.po"), true);
        TPoEntryList again;
        ASSERT_EQ(again.LoadFromFile(Temp("saved.po")), 0);
        int compared = 0;
        list.ForEachEntry([&](const TPoEntry& po) {
            const TPoEntry* read = again.FindEntry(po.MsgId, po.MsgCtxt);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->UserCommentList, po.UserCommentList);
            EXPECT_EQ(read->AutoCommentList, po.AutoCommentList);
            // Adds 1 for an entry with a CR somewhere in its comments. Without this count the test
            // would also pass if the first load dropped the CR, since both lists would then agree.
            compared += int(
                !(po.UserCommentList.Lines() + po.AutoCommentList.Lines()).filter("\r").isEmpty());
        });
        EXPECT_GE(compared, 1) << "no comment ending in a CR was read";
    }
}

// A catalog that leaves its comment lines in the bytes it keeps writes what a catalog that
// holds them writes: unchanged, after changes of translations, flags and header fields, and
// written anew in another charset; a comment whose text ends in a CR keeps it.
TEST_F(CatalogTest, CommentsLeftInTheFileAreWrittenAsIfHeld) {
    // The file is in ISO-8859-1, where the byte E9 is é, so the second translation is "été". This
    // gives the charset edit a text whose bytes must change, while the comments are plain ASCII
    // and stay as they are.
    const QByteArray text =
        "# header comment\n#, fuzzy\nmsgid \"\"\nmsgstr \"\"\n"
        "\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\"Language: fr\\n\"\n\n"
        "# translator\n#. extracted\r\r\n#: src/a.c:1\n#, c-format\nmsgid \"one %d\"\n"
        "msgstr \"un %d\"\n\n"
        "#: src/a.c:2\n#| msgid \"old\"\nmsgid \"two\"\nmsgstr \"\xe9t\xe9\"\n\n"
        "#, fuzzy\nmsgid \"three\"\nmsgstr \"trois\"\n\n"
        "#~ msgid \"gone\"\n#~ msgstr \"parti\"\n";
    WriteBytes(Temp("in.po"), text);
    const std::pair<const char*, std::function<void(TPoEntryList&)>> edits[] = {
        {"unchanged", [](TPoEntryList&) {}},
        {"translations",
         [](TPoEntryList& l) {
             l.FindEntry("one %d")->SetTranslation("une %d");
             l.FindEntry("two")->SetTranslation("deux");
         }},
        {"flags",
         [](TPoEntryList& l) {
             // One edit adds the flag to a line that already has "c-format", the other removes it
             // where it was the sole flag, so a flag line has to be extended and another has to
             // go.
             l.FindEntry("one %d")->Fuzzy = true;
             l.FindEntry("three")->Fuzzy = false;
         }},
        {"header", [](TPoEntryList& l) { l.SetHeader(hiLanguage, "fr_FR"); }},
        {"charset",
         [](TPoEntryList& l) { l.SetHeader(hiContentType, "text/plain; charset=UTF-8"); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        QByteArray saved[2];
        // The flag doubles as the index: saved[0] is the file written from comments held in
        // memory, saved[1] the one with comments taken from the source.
        for (bool fromSource : {false, true}) {
            TPoEntryList list;
            TPoLoadOptions options;
            options.CommentsFromSource = fromSource;
            ASSERT_EQ(list.LoadFromFile(Temp("in.po"), options), 0);
            const TPoEntry* one = list.FindEntry("one %d");
            // Empty just when the comments stay in the file. The flag line is held in both cases,
            // so code that reads AutoCommentList must not take an empty list as proof that the
            // entry has no such comment.
            EXPECT_EQ(one->AutoCommentList.isEmpty(), fromSource);
            EXPECT_EQ(one->FlagCommentList, QStringList{"#, c-format"});
            edit(list);
            list.SaveToFile(Temp("out.po"), true);
            saved[fromSource] = ReadBytes(Temp("out.po"));
        }
        EXPECT_EQ(saved[1], saved[0]);
        // Equality of the two files would also hold if both had lost a comment, so some lines are
        // looked for by themselves.
        for (const char* line :
             {"# header comment\n", "# translator\n#. extracted\r\r\n#: src/a.c:1\n",
              "#| msgid \"old\"\n", "#~ msgid \"gone\"\n"})
            EXPECT_TRUE(saved[1].contains(line)) << line << " missing from\n"
                                                 << saved[1].toStdString();
    }
    // After a load that failed there are no bytes to take the comment lines from.
    WriteBytes(Temp("broken.po"), text + "msgstr \"lost\"\n");
    TPoEntryList broken;
    TPoLoadOptions options;
    options.CommentsFromSource = true;
    ASSERT_GT(broken.LoadFromFile(Temp("broken.po"), options), 0);
    // Writing would lose the comments without notice, so the save throws instead, and the target
    // file is not even created.
    EXPECT_THROW(broken.SaveToFile(Temp("broken-saved.po"), true), Exception);
    EXPECT_FALSE(QFile::exists(Temp("broken-saved.po")));
}

// A header that is not the first entry still declares the charset of the whole file: the
// fuzzer's case was read as UTF-8, written with its header first in the declared
// ISO-8859-15, which could not hold its "二". After a byte-order mark a file is UTF-8 whatever
// its header declares, and it is written back so. Once the header declares another charset,
// that one is written.
TEST_F(CatalogTest, ReadAndWrittenInTheCharsetItsReadersUse) {
    // In UTF-8 the bytes E4 BA 8C are one character, in ISO-8859-15 three. The byte D6 is Ö in the
    // declared charset and no valid UTF-8 before a quotation mark, so "Open" reads correctly only
    // if the later header counts.
    const QByteArray laterHeader = "msgid \"first\"\nmsgstr \"\xE4\xBA\x8C\"\n\n"
                                   "msgid \"\"\nmsgstr \"\"\n"
                                   "\"Content-Type: text/plain; charset=ISO-8859-15\\n\"\n\n"
                                   "msgid \"Open\"\nmsgstr \"\xD6\"\n";
    // EF BB BF is the UTF-8 byte-order mark, and D0 96 is the single letter Ж in UTF-8 but two
    // characters in the declared ISO-8859-1.
    const QByteArray marked = "\xEF\xBB\xBFmsgid \"\"\nmsgstr \"\"\n"
                              "\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
                              "msgid \"Open\"\nmsgstr \"\xD0\x96\"\n";
    const struct {
        QByteArray text;
        const char* charset;
        QString open;
    } cases[] = {{laterHeader, "ISO-8859-15", QString::fromUtf8("\xC3\x96")},
                 {marked, "UTF-8", QString::fromUtf8("\xD0\x96")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset);
        WriteBytes(Temp("in.po"), c.text);
        TPoEntryList list;
        ASSERT_EQ(list.LoadFromFile(Temp("in.po")), 0) << list.LoadError().toStdString();
        EXPECT_EQ(list.Charset(), c.charset);
        EXPECT_EQ(list.FindEntry("Open")->Translation(), c.open);
        list.SaveToFile(Temp("out.po"), true);
        TPoEntryList again;
        ASSERT_EQ(again.LoadFromFile(Temp("out.po")), 0);
        EXPECT_EQ(again.Charset(), c.charset);
        list.ForEachEntry([&](const TPoEntry& po) {
            const TPoEntry* copy = again.FindEntry(po.MsgId, po.MsgCtxt);
            EXPECT_TRUE(copy && copy->SameContent(po)) << po.MsgId.toStdString();
        });
        // True when the header is the first entry in the file. For the other case the bytes are
        // not compared, because the save may put the header in front; there the entries were
        // compared by content above.
        if (list.FindEntry(QString())->IdEntry == 0) {
            EXPECT_EQ(ReadBytes(Temp("out.po")), c.text) << "an unchanged save";
        }
    }

    WriteBytes(Temp("utf8.po"),
               "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
               "msgid \"Open\"\nmsgstr \"\xC3\x96\"\n");
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Temp("utf8.po")), 0);
    // Ö is the two bytes C3 96 in the file read and must become the one byte D6 in the file
    // written. Although the entry itself is unchanged, its old bytes can't be copied once the
    // charset differs.
    list.SetHeader(hiContentType, "text/plain; charset=ISO-8859-1");
    list.SaveToFile(Temp("latin1.po"), true);
    EXPECT_TRUE(ReadBytes(Temp("latin1.po")).contains("msgstr \"\xD6\"\n"))
        << ReadBytes(Temp("latin1.po")).toStdString();
}

TEST_F(CatalogTest, LegacyCharsetIsReadAndWrittenBack) {
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Fixture("latin2.po")), 0);
    EXPECT_EQ(list.Charset(), "ISO-8859-2");
    // Checks the decoded text as well: a save that just copies bytes would pass the comparison
    // below even if the charset had been read wrongly.
    EXPECT_EQ(list.FindEntry("Close")->Translation(), QString::fromUtf8("Zamknij okno żółw"));
    list.SaveToFile(Temp("out.po"), true);
    EXPECT_EQ(ReadBytes(Temp("out.po")), ReadBytes(Fixture("latin2.po")));
}

// A declared charset that does not keep ASCII as it is cannot be a catalog's: it is read and
// written as UTF-8, so a save reads back the same. Written in UTF-7, "\\" and "+" changed
// their bytes and the copy read back otherwise.
TEST_F(CatalogTest, CharsetThatChangesAsciiCountsAsUnknown) {
    for (const char* charset : {"UTF-7", "UTF-16"}) {
        SCOPED_TRACE(charset);
        // In the file the id stands as a+b\\c, which is a+b\c once unescaped. The last two bytes
        // of the translation are ä in UTF-8 and show which charset the reader used.
        const QByteArray text =
            QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=") + charset +
            "\\n\"\n\nmsgid \"a+b\\\\c\"\nmsgstr \"x+y \xC3\xA4\"\n";
        WriteBytes(Temp("in.po"), text);
        TPoEntryList list;
        ASSERT_EQ(list.LoadFromFile(Temp("in.po")), 0) << list.LoadError().toStdString();
        EXPECT_EQ(list.Charset(), "UTF-8");
        ASSERT_NE(list.FindEntry("a+b\\c"), nullptr);
        EXPECT_EQ(list.FindEntry("a+b\\c")->Translation(), QString::fromUtf8("x+y \xC3\xA4"));
        // An unchanged entry could be copied byte for byte; the edit makes the save encode this
        // one anew.
        list.FindEntry("a+b\\c")->SetTranslation(QStringLiteral("z+w"));
        list.SaveToFile(Temp("out.po"), true);
        EXPECT_TRUE(ReadBytes(Temp("out.po")).contains("msgid \"a+b\\\\c\"\nmsgstr \"z+w\""));
        TPoEntryList again;
        ASSERT_EQ(again.LoadFromFile(Temp("out.po")), 0);
        EXPECT_EQ(again.FindEntry("a+b\\c")->Translation(), "z+w");
    }
}

TEST_F(CatalogTest, CharacterOutsideTheCharsetFailsTheSaveAndKeepsTheOldFile) {
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Fixture("latin2.po")), 0);
    // Puts a file at the target first, so that the test can tell a save that leaves it alone from
    // one that truncates it before failing.
    QFile::copy(Fixture("latin2.po"), Temp("out.po"));
    const QByteArray before = ReadBytes(Temp("out.po"));
    // ISO-8859-2 has ö and ß but not the euro sign, so a single character is enough to make the
    // whole save fail.
    list.FindEntry("Size")->SetTranslation(QString::fromUtf8("Größe €"));
    try {
        list.SaveToFile(Temp("out.po"), true);
        FAIL() << "lossy save reported as success";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains("ISO-8859-2")) << e.what();
    }
    EXPECT_EQ(ReadBytes(Temp("out.po")), before);
    // No partly written or temporary file may be left beside the target either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.po"});
}

// The bytes of unchanged entries are copied from the file at the save, in blocks: a catalog
// of several blocks, changed in the middle, is written in file order and in key order (the
// file holds its ids backwards) with every other entry's lines as they were.
TEST_F(CatalogTest, AFileOfManyBlocksIsCopiedInEitherOrder) {
    const QByteArray header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; "
                              "charset=UTF-8\\n\"\n\n";
    QList<QByteArray> entries; // in key order
    for (int i = 0; i < 40000; ++i) {
        // Padding to five digits makes the order of the ids as text equal to the order of the
        // numbers; without it "id10" would come before "id9" when compared by character.
        const QByteArray n = QByteArray::number(i).rightJustified(5, '0');
        entries.append("#: src/file" + n + ".c:" + n + "\nmsgid \"id" + n + "\"\nmsgstr \"text " +
                       n + "\"\n\n");
    }
    QByteArray file = header;
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        file += entries[i];
    // 2 << 20 is 2097152 bytes. An entry takes 62 bytes, so 40000 of them make 2480000, and the
    // check guards the size if somebody shortens the entries.
    ASSERT_GT(file.size(), 2 << 20);
    WriteBytes(Temp("in.po"), file);
    TPoEntryList list;
    TPoLoadOptions options;
    options.CommentsFromSource = true;
    ASSERT_EQ(list.LoadFromFile(Temp("in.po"), options), 0);
    // The first, a middle and the last id, so that copying has to be interrupted at both ends of
    // the file and inside it.
    for (const char* id : {"id00000", "id20000", "id39999"})
        list.FindEntry(id)->SetTranslation("neu");
    // Builds the expected lines by hand: all up to msgstr stays, then the new translation and the
    // empty line follow.
    const auto changed = [](QByteArray lines) {
        const qsizetype at = lines.indexOf("msgstr");
        return lines.first(at) + "msgstr \"neu\"\n\n";
    };
    entries[0] = changed(entries[0]);
    entries[20000] = changed(entries[20000]);
    entries[39999] = changed(entries[39999]);
    QByteArray inFileOrder = header, inKeyOrder = header;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        inKeyOrder += entries[i];
        inFileOrder += entries[entries.size() - 1 - i];
    }
    list.SaveToFile(Temp("file-order.po"), true);
    // Compared inside EXPECT_TRUE, so that a failure doesn't print two texts of more than two
    // megabytes.
    EXPECT_TRUE(ReadBytes(Temp("file-order.po")) == inFileOrder);
    // A second save from the same list: the first one must have left the source bytes and the
    // positions of the entries usable.
    list.SaveToFile(Temp("key-order.po"), false);
    EXPECT_TRUE(ReadBytes(Temp("key-order.po")) == inKeyOrder);
}

// A catalog keeps the file it was read from open and copies its unchanged entries from it
// when it saves: a file replaced or removed meanwhile leaves those bytes as they were, one
// written in place does not, and the save is then refused and writes nothing.
TEST_F(CatalogTest, ASaveCopiesTheFileAsItWasLoaded) {
    const QByteArray loaded = "# kept\nmsgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\nmsgstr \"d\"\n";
    const QByteArray saved = "# kept\nmsgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\nmsgstr \"e\"\n";
    const QByteArray other = "msgid \"x\"\nmsgstr \"written meanwhile\"\n";
    const struct {
        const char* name;
        std::function<void(const QString&)> meanwhile;
        bool saves;
    } cases[] = {
        {"ReplacedByANewFile",
         [&](const QString& path) {
             WriteBytes(path + ".new", other);
             ASSERT_EQ(std::rename(QFile::encodeName(path + ".new").constData(),
                                   QFile::encodeName(path).constData()),
                       0);
         },
         true},
        {"Removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }, true},
        {"WrittenInPlace", [&](const QString& path) { WriteBytes(path, other); }, false},
        {"WrittenInPlaceToTheSameSize",
         [&](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_EQ(file.write("# lost"), 6);
             file.close();
             // The same size and a change within the clock's last tick: only the time tells.
             const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = Temp(QByteArray(c.name).append(".po").constData());
        WriteBytes(in, loaded);
        TPoEntryList list;
        TPoLoadOptions options;
        options.CommentsFromSource = true;
        ASSERT_EQ(list.LoadFromFile(in, options), 0);
        list.FindEntry("c")->SetTranslation("e");
        c.meanwhile(in);
        const QByteArray before = QFile::exists(in) ? ReadBytes(in) : QByteArray();
        for (const QString& target : {in + ".copy", in}) {
            if (c.saves) {
                list.SaveToFile(target, true);
                EXPECT_EQ(ReadBytes(target), saved);
                continue;
            }
            try {
                list.SaveToFile(target, true);
                ADD_FAILURE() << "a save from a file written meanwhile succeeded";
            } catch (const EInOutError& e) {
                EXPECT_TRUE(e.Message().contains("changed by another program")) << e.what();
            }
        }
        if (!c.saves) {
            EXPECT_FALSE(QFile::exists(in + ".copy"));
            EXPECT_EQ(ReadBytes(in), before);
        }
    }
}

// A catalog read from a pipe holds its bytes, which it cannot read again, and saves as one
// read from a file.
TEST_F(CatalogTest, ACatalogReadFromAPipeSaves) {
    const QString path = Temp("pipe.po");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QByteArray bytes =
        "#: a.c:1\nmsgid \"a\"\nmsgstr \"b\"\n\n#~ msgid \"o\"\n#~ msgstr \"p\"\n";
    // Opening a pipe blocks until the other end is opened too, so the writer needs a thread of its
    // own. The pipe is closed when the QFile goes out of scope, which gives the reader its end of
    // file.
    std::thread writer([&] {
        QFile pipe(path);
        if (pipe.open(QIODevice::WriteOnly)) pipe.write(bytes);
    });
    TPoEntryList list;
    TPoLoadOptions options;
    options.CommentsFromSource = true;
    const qint32 line = list.LoadFromFile(path, options);
    // Joined before the result is checked: a failing ASSERT returns from the test, and destroying
    // a thread that was not joined ends the whole program.
    writer.join();
    ASSERT_EQ(line, 0);
    list.FindEntry("a")->SetTranslation("c");
    list.SaveToFile(Temp("out.po"), true);
    EXPECT_EQ(ReadBytes(Temp("out.po")),
              "#: a.c:1\nmsgid \"a\"\nmsgstr \"c\"\n\n#~ msgid \"o\"\n#~ msgstr \"p\"\n");
}

TEST_F(CatalogTest, SaveIntoAMissingFolderIsAnError) {
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Fixture("no-header.po")), 0);
    // The save doesn't create folders; it reports the failure by the same exception type as a load
    // from a path where there is no file.
    EXPECT_THROW(list.SaveToFile(Temp("no/such/folder/out.po"), true), EInOutError);
}

} // namespace
