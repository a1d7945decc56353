// The update of a catalog from a new template, on small catalogs written for each case.
#include "compare/Update.h"

#include "tests/common/FileBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Declares three plural forms, which the plural cases rely on, and has no blank line at its end,
// so each test adds one before the entries.
const QByteArray Header = "# French translation.\n"
                          "msgid \"\"\n"
                          "msgstr \"\"\n"
                          "\"Project-Id-Version: demo 1.0\\n\"\n"
                          "\"POT-Creation-Date: 2024-01-01 10:00+0000\\n\"\n"
                          "\"PO-Revision-Date: 2024-02-01 10:00+0100\\n\"\n"
                          "\"Language: fr\\n\"\n"
                          "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                          "\"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n==2 ? 1 : 2);\\n\"\n";

// Carries the placeholder values of a freshly extracted template. If the update copied any field
// besides the creation date, a placeholder such as CHARSET or EXPRESSION would show up in the
// catalog and break the comparison.
const QByteArray PotHeader = "msgid \"\"\n"
                             "msgstr \"\"\n"
                             "\"Project-Id-Version: PACKAGE VERSION\\n\"\n"
                             "\"POT-Creation-Date: 2024-06-01 12:00+0000\\n\"\n"
                             "\"Language: \\n\"\n"
                             "\"Content-Type: text/plain; charset=CHARSET\\n\"\n"
                             "\"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\\n\"\n";

// Gives the header expected after an update. Just the creation date matches the searched text; the
// revision date, 2024-02-01 10:00+0100, stays, so the tests also check that the update leaves it
// alone.
QByteArray HeaderWithDate(const QByteArray& date) {
    QByteArray h = Header;
    h.replace("2024-01-01 10:00+0000", date);
    return h;
}

class UpdateTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        dir = QDir(temp.path());
        catalog = dir.filePath("fr.po");
        pot = dir.filePath("demo.pot");
    }
    // Updates the catalog given from the template given; the file as it stands after.
    QByteArray Update(const QByteArray& body, const QByteArray& potBody,
                      const TUpdateOptions& options = {}) {
        // Both files are written anew on each call, so a test may call this more than once. The
        // backup of an earlier call stays in the folder, though, and has to be removed before a
        // test can check that none was made.
        WriteBytes(catalog, Header + "\n" + body);
        WriteBytes(pot, PotHeader + "\n" + potBody);
        TUpdateTemplate t;
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do
        // not compile in a function that returns bytes.
        EXPECT_TRUE(t.Load(pot).IsEmpty());
        result = UpdateCatalog(t, catalog, options);
        EXPECT_TRUE(result.Failure.IsEmpty()) << result.Failure.Message().toStdString();
        // Reads the catalog itself, whatever the options say. After a dry run these are therefore
        // the bytes written above.
        return ReadBytes(catalog);
    }
    QTemporaryDir temp;
    QDir dir;
    QString catalog, pot;
    // Outcome of the latest Update call. Tests that call UpdateCatalog themselves keep a result of
    // their own and leave this one untouched.
    TUpdateResult result;
};

// Exact matches keep translation, fuzzy state and translator comments; references, extracted
// comments and format flags come from the template, in the template's order.
TEST_F(UpdateTest, ExactMatchesKeepTheTranslationAndTakeTheTemplatesComments) {
    // The catalog has "Open" before "Save %s" and the template has them the other way round, so
    // the expected text shows whose order wins. Each also has its own references and notes, so a
    // line taken from the wrong side is visible.
    const QByteArray after = Update("# keep this\n"
                                    "#. old note\n"
                                    "#: old.c:1\n"
                                    "msgid \"Open\"\n"
                                    "msgstr \"Ouvrir\"\n"
                                    "\n"
                                    "#: old.c:2\n"
                                    "#, fuzzy\n"
                                    "#| msgid \"Sav\"\n"
                                    "msgid \"Save %s\"\n"
                                    "msgstr \"Enregistrer %s\"\n",
                                    "#: new.c:9\n"
                                    "#, c-format\n"
                                    "msgid \"Save %s\"\n"
                                    "msgstr \"\"\n"
                                    "\n"
                                    "#. new note\n"
                                    "#: new.c:1\n"
                                    "msgid \"Open\"\n"
                                    "msgstr \"\"\n");
    // "Save %s" joins two sources in one flag line: fuzzy comes from the catalog and c-format from
    // the template. Its previous id "Sav" stays as well, since the entry is still waiting for
    // review. "Open" loses "old note" and gains "new note", but keeps the translator's "keep
    // this".
    EXPECT_EQ(after, HeaderWithDate("2024-06-01 12:00+0000") + "\n"
                                                               "#: new.c:9\n"
                                                               "#, fuzzy, c-format\n"
                                                               "#| msgid \"Sav\"\n"
                                                               "msgid \"Save %s\"\n"
                                                               "msgstr \"Enregistrer %s\"\n"
                                                               "\n"
                                                               "# keep this\n"
                                                               "#. new note\n"
                                                               "#: new.c:1\n"
                                                               "msgid \"Open\"\n"
                                                               "msgstr \"Ouvrir\"\n");
    // "Save %s" counts as kept although it is fuzzy, because it was fuzzy before. The fuzzy count
    // is for suggestions made by this update.
    EXPECT_EQ(result.Counts.Kept, 2);
    EXPECT_EQ(result.Counts.Fuzzy + result.Counts.Untranslated + result.Counts.Obsolete, 0);
    EXPECT_TRUE(result.Written);
    EXPECT_TRUE(QFileInfo::exists(catalog + ".bak"));
}

// A context is part of the id: the same id in another context is new and takes the
// translation of the one it has.
TEST_F(UpdateTest, ContextsTellIdsApart) {
    // The menu entry matches exactly. The dialog entry finds two old entries with the same text,
    // one in the menu context and one without a context.
    const QByteArray after = Update("msgctxt \"menu\"\n"
                                    "msgid \"File\"\n"
                                    "msgstr \"Fichier\"\n"
                                    "\n"
                                    "msgid \"File\"\n"
                                    "msgstr \"Dossier\"\n",
                                    "msgctxt \"menu\"\n"
                                    "msgid \"File\"\n"
                                    "msgstr \"\"\n"
                                    "\n"
                                    "msgctxt \"dialog\"\n"
                                    "msgid \"File\"\n"
                                    "msgstr \"\"\n");
    EXPECT_EQ(result.Counts.Kept, 1);
    EXPECT_EQ(result.Counts.Fuzzy, 1);
    // The header ends at the first blank line, so the text two bytes past its start is the first
    // entry. Other tests here cut the header off in the same way.
    const QByteArray body = after.mid(after.indexOf("\n\n") + 2);
    // Of two old ids as close, the first in the file.
    EXPECT_EQ(body, "msgctxt \"menu\"\n"
                    "msgid \"File\"\n"
                    "msgstr \"Fichier\"\n"
                    "\n"
                    "#, fuzzy\n"
                    "#| msgctxt \"menu\"\n"
                    "#| msgid \"File\"\n"
                    "msgctxt \"dialog\"\n"
                    "msgid \"File\"\n"
                    "msgstr \"Fichier\"\n"
                    "\n"
                    "#~ msgid \"File\"\n"
                    "#~ msgstr \"Dossier\"\n");
}

// Old and Template are the bodies handed to Update, without headers. Name becomes part of the
// gtest name, so it must consist of letters and digits and be different in each case.
struct TPluralCase {
    const char* Name;
    QByteArray Old;
    QByteArray Template;
    QByteArray Expected; // the entry after the header
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TPluralCase. A failing case is then shown by its name and not as a dump of its bytes.
void PrintTo(const TPluralCase& c, std::ostream* os) {
    *os << c.Name;
}

// Joins the fixture, with its Update and result, to gtest's parameter interface, so one test body
// serves all the cases.
class UpdatePlural : public UpdateTest, public testing::WithParamInterface<TPluralCase> {};

// A changed plural id keeps the translation for review; a suggestion for a plural entry has the
// catalog's three forms.
TEST_P(UpdatePlural, PluralIdsChangedGiveFuzzyEntriesOfTheCatalogsForms) {
    const QByteArray after = Update(GetParam().Old, GetParam().Template);
    EXPECT_EQ(after.mid(after.indexOf("\n\n") + 2), GetParam().Expected);
    EXPECT_EQ(result.Counts.Fuzzy, 1);
}

// The templates have two empty forms where the entry is plural, but the results have three, the
// number in the catalog's header. With a new plural id the old forms stay as they are. A singular
// that becomes plural fills all three forms with its one text, "%d fichier". A plural that becomes
// singular keeps form 0. In the last case the id itself has changed too, and its singular
// translation is likewise repeated three times.
INSTANTIATE_TEST_SUITE_P(
    Update, UpdatePlural,
    testing::Values(
        TPluralCase{
            "PluralIdChanged",
            "msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
            "msgstr[0] \"%d fichier\"\nmsgstr[1] \"%d fichiers\"\nmsgstr[2] \"%d fich.\"\n",
            "msgid \"%d file\"\nmsgid_plural \"%d documents\"\n"
            "msgstr[0] \"\"\nmsgstr[1] \"\"\n",
            "#, fuzzy\n#| msgid \"%d file\"\n#| msgid_plural \"%d files\"\n"
            "msgid \"%d file\"\nmsgid_plural \"%d documents\"\n"
            "msgstr[0] \"%d fichier\"\nmsgstr[1] \"%d fichiers\"\nmsgstr[2] \"%d fich.\"\n"},
        TPluralCase{
            "BecamePlural", "msgid \"%d file\"\nmsgstr \"%d fichier\"\n",
            "msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
            "msgstr[0] \"\"\nmsgstr[1] \"\"\n",
            "#, fuzzy\n#| msgid \"%d file\"\n"
            "msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
            "msgstr[0] \"%d fichier\"\nmsgstr[1] \"%d fichier\"\nmsgstr[2] \"%d fichier\"\n"},
        TPluralCase{"BackToSingular",
                    "msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                    "msgstr[0] \"%d fichier\"\nmsgstr[1] \"%d fichiers\"\nmsgstr[2] \"%d fich.\"\n",
                    "msgid \"%d file\"\nmsgstr \"\"\n",
                    "#, fuzzy\n#| msgid \"%d file\"\n#| msgid_plural \"%d files\"\n"
                    "msgid \"%d file\"\nmsgstr \"%d fichier\"\n"},
        TPluralCase{"SingularSuggestedForAPluralId",
                    "msgid \"Delete the file\"\nmsgstr \"Supprimer le fichier\"\n",
                    "msgid \"Delete the files\"\nmsgid_plural \"Delete %d files\"\n"
                    "msgstr[0] \"\"\nmsgstr[1] \"\"\n",
                    "#, fuzzy\n#| msgid \"Delete the file\"\n"
                    "msgid \"Delete the files\"\nmsgid_plural \"Delete %d files\"\n"
                    "msgstr[0] \"Supprimer le fichier\"\nmsgstr[1] \"Supprimer le fichier\"\n"
                    "msgstr[2] \"Supprimer le fichier\"\n"}),
    [](const testing::TestParamInfo<TPluralCase>& info) { return std::string(info.param.Name); });

// Ids gone from the template stay as obsolete entries, but those without a translation and
// those whose translation a new id took; an obsolete entry whose id comes back returns.
TEST_F(UpdateTest, ObsoleteEntriesGoAndReturn) {
    // Each old entry takes a different path. "Gone %d" turns obsolete, "Never translated" vanishes
    // as there is nothing to preserve, "Print the whole document now" gives its translation to the
    // new id ending in "!", "Back again" returns from obsolete, and "Still gone" stays obsolete.
    const QByteArray after = Update("# old comment\n"
                                    "#: a.c:1\n"
                                    "#, c-format\n"
                                    "msgid \"Gone %d\"\n"
                                    "msgstr \"Parti %d\"\n"
                                    "\n"
                                    "msgid \"Never translated\"\n"
                                    "msgstr \"\"\n"
                                    "\n"
                                    "msgid \"Print the whole document now\"\n"
                                    "msgstr \"Imprimer tout le document\"\n"
                                    "\n"
                                    "# came back\n"
                                    "#~ msgid \"Back again\"\n"
                                    "#~ msgstr \"De retour\"\n"
                                    "\n"
                                    "#~ msgid \"Still gone\"\n"
                                    "#~ msgstr \"Toujours parti\"\n",
                                    "#: b.c:1\n"
                                    "msgid \"Back again\"\n"
                                    "msgstr \"\"\n"
                                    "\n"
                                    "msgid \"Print the whole document now!\"\n"
                                    "msgstr \"\"\n");
    // Live entries come first, in the template's order, and the obsolete ones follow. "Gone %d"
    // keeps its comment and its c-format flag but loses the reference a.c:1. The suggestion for
    // the "Print" entry gains the exclamation mark of the new id, so it is not a plain copy of the
    // old translation.
    EXPECT_EQ(after.mid(after.indexOf("\n\n") + 2), "# came back\n"
                                                    "#: b.c:1\n"
                                                    "msgid \"Back again\"\n"
                                                    "msgstr \"De retour\"\n"
                                                    "\n"
                                                    "#, fuzzy\n"
                                                    "#| msgid \"Print the whole document now\"\n"
                                                    "msgid \"Print the whole document now!\"\n"
                                                    "msgstr \"Imprimer tout le document!\"\n"
                                                    "\n"
                                                    "# old comment\n"
                                                    "#, c-format\n"
                                                    "#~ msgid \"Gone %d\"\n"
                                                    "#~ msgstr \"Parti %d\"\n"
                                                    "\n"
                                                    "#~ msgid \"Still gone\"\n"
                                                    "#~ msgstr \"Toujours parti\"\n");
    // The returning "Back again" counts as kept.
    EXPECT_EQ(result.Counts.Kept, 1);
    EXPECT_EQ(result.Counts.Fuzzy, 1);
    // Just "Gone %d" is counted, since "Still gone" was obsolete before the update.
    EXPECT_EQ(result.Counts.Obsolete, 1);
}

// The header keeps the catalog's fields; only the creation date is the template's.
TEST_F(UpdateTest, HeaderKeepsTheCatalogsFieldsAndTakesTheCreationDate) {
    // The new id "Close" is needed here: without a changed message the catalog would not be
    // written and its old date would remain.
    const QByteArray after =
        Update("msgid \"Open\"\nmsgstr \"Ouvrir\"\n",
               "msgid \"Open\"\nmsgstr \"\"\n\nmsgid \"Close\"\nmsgstr \"\"\n");
    // The blank line is part of the comparison, so a field added at the end of the header would
    // fail the test as well.
    EXPECT_TRUE(after.startsWith(HeaderWithDate("2024-06-01 12:00+0000") + "\n"));
    EXPECT_EQ(result.Counts.Untranslated, 1);
}

// A catalog in which no message changes is not written: not its header alone, no backup, the
// same modification time. Written elsewhere, it always is.
TEST_F(UpdateTest, NoMessageChangedWritesNothingButAnOutputFile) {
    // Serves as the body of both files, so that they differ in nothing but their headers.
    const QByteArray body = "#: a.c:1\nmsgid \"Open\"\nmsgstr \"Ouvrir\"\n";
    WriteBytes(catalog, Header + "\n" + body);
    WriteBytes(pot, PotHeader + "\n" + body);
    // An hour in the past, so that a rewrite during the test would give the file a visibly
    // different time.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-3600);
    {
        // Qt sets a file time on an open file only, and ReadWrite opens it without emptying it.
        // The block closes the file before the update reads it.
        QFile f(catalog);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(before, QFileDevice::FileModificationTime));
    }
    TUpdateTemplate t;
    ASSERT_TRUE(t.Load(pot).IsEmpty());
    const TUpdateResult r = UpdateCatalog(t, catalog, {});
    EXPECT_FALSE(r.Changed);
    EXPECT_FALSE(r.Written);
    EXPECT_EQ(ReadBytes(catalog), Header + "\n" + body);
    EXPECT_FALSE(QFileInfo::exists(catalog + ".bak"));
    EXPECT_EQ(QFileInfo(catalog).lastModified(), before);

    // Same catalog and template as above, now with an output path: the file is written with the
    // template's date although no message changed, and the catalog itself keeps its old bytes.
    TUpdateOptions out;
    out.Output = dir.filePath("out.po");
    const TUpdateResult w = UpdateCatalog(t, catalog, out);
    EXPECT_TRUE(w.Written);
    EXPECT_EQ(ReadBytes(out.Output), HeaderWithDate("2024-06-01 12:00+0000") + "\n" + body);
    EXPECT_EQ(ReadBytes(catalog), Header + "\n" + body);
}

TEST_F(UpdateTest, NoFuzzyAndDryRun) {
    const QByteArray body = "msgid \"Open the file\"\nmsgstr \"Ouvrir le fichier\"\n";
    const QByteArray potBody = "msgid \"Open the files\"\nmsgstr \"\"\n";
    TUpdateOptions noFuzzy;
    noFuzzy.Fuzzy = false;
    // The two ids are close enough for a suggestion, as the dry run below confirms with a fuzzy
    // count of 1. With matching off the new id stays empty, and the old entry, whose translation
    // nobody took, turns obsolete.
    const QByteArray after = Update(body, potBody, noFuzzy);
    EXPECT_EQ(after.mid(after.indexOf("\n\n") + 2), "msgid \"Open the files\"\n"
                                                    "msgstr \"\"\n"
                                                    "\n"
                                                    "#~ msgid \"Open the file\"\n"
                                                    "#~ msgstr \"Ouvrir le fichier\"\n");
    EXPECT_EQ(result.Counts.Untranslated, 1);
    EXPECT_EQ(result.Counts.Obsolete, 1);

    TUpdateOptions dryRun;
    dryRun.DryRun = true;
    // The update above was a real one and left a backup. Without this line the last check would
    // find that file and fail.
    QFile::remove(catalog + ".bak");
    EXPECT_EQ(Update(body, potBody, dryRun), Header + "\n" + body);
    // The result describes the update that would have been made, counts included, while Written
    // tells that nothing reached the disk.
    EXPECT_TRUE(result.Changed);
    EXPECT_FALSE(result.Written);
    EXPECT_EQ(result.Counts.Fuzzy, 1);
    EXPECT_FALSE(QFileInfo::exists(catalog + ".bak"));
}

// A damaged Plural-Forms line is named and never evaluated: the suggestion keeps the old
// entry's forms.
TEST_F(UpdateTest, DamagedPluralFormsIsNamedAndNotEvaluated) {
    // The expression divides by zero, so evaluating it could bring the program down. The header is
    // written out here because the shared one has a sound Plural-Forms line.
    WriteBytes(catalog, "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                        "\"Plural-Forms: nplurals=2; plural=(n/0);\\n\"\n\n"
                        "msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                        "msgstr[0] \"a\"\nmsgstr[1] \"b\"\n");
    // Just the plural id differs from the catalog's, which makes the entry a suggestion and so
    // leads the update to the question of how many forms to write.
    WriteBytes(pot, PotHeader + "\nmsgid \"%d file\"\nmsgid_plural \"%d documents\"\n"
                                "msgstr[0] \"\"\nmsgstr[1] \"\"\n");
    TUpdateTemplate t;
    ASSERT_TRUE(t.Load(pot).IsEmpty());
    const TUpdateResult r = UpdateCatalog(t, catalog, {});
    // The problem is reported beside a successful update and does not stop it: the catalog is
    // still written, with its two forms "a" and "b" unchanged.
    EXPECT_FALSE(r.PluralProblem.isEmpty());
    EXPECT_TRUE(r.Written);
    EXPECT_TRUE(ReadBytes(catalog).endsWith("msgstr[0] \"a\"\nmsgstr[1] \"b\"\n"));
}

TEST_F(UpdateTest, PreviousIdIsReadBackAndAcceptingRemovesIt) {
    TPoEntry po;
    po.MsgId = QStringLiteral("New");
    po.Fuzzy = true;
    // The id is split as PO files do with long strings: an empty first string, then a continuation
    // line, here with escaped quotes. It must be joined and unescaped to Old "one", and the
    // reference line in front must be passed over.
    po.AutoCommentList = QStringList{"#: a.c:1", "#| msgctxt \"menu\"", "#| msgid \"\"",
                                     "#| \"Old \\\"one\\\"\"", "#| msgid_plural \"Olds\""};
    const std::optional<TPreviousId> previous = ReadPreviousId(po);
    // Stops the test if nothing was read, since the lines below dereference the optional.
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->Context, QStringLiteral("menu"));
    EXPECT_EQ(previous->Id, QStringLiteral("Old \"one\""));
    EXPECT_EQ(previous->IdPlural, QStringLiteral("Olds"));
    // Changes the entry in place: the fuzzy mark goes, and so do the four lines of the previous
    // id, while the reference stays. Reading the previous id again then gives nothing.
    AcceptSuggestion(po);
    EXPECT_FALSE(po.Fuzzy);
    EXPECT_EQ(po.AutoCommentList, QStringList{"#: a.c:1"});
    EXPECT_FALSE(ReadPreviousId(po));
}

} // namespace
