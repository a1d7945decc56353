// The three-way merge of a catalog: its rules on small catalogs, the note a conflict leaves,
// the command a version control system runs, and a real merge of two branches.
#include "compare/Merge3.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MsgfmtCounts.h"
#include "tests/common/ProgramRun.h"
#include "tests/compare/CompareTestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray Head = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";

// The leading newline is the blank line that separates entries, so pieces can be joined with + in
// whatever order a case needs. Both strings go between the quotes unescaped: a quote or backslash
// in them has to be written as the PO format wants it.
QByteArray E(const char* id, const char* str) {
    return QByteArray("\nmsgid \"") + id + "\"\nmsgstr \"" + str + "\"\n";
}

// The same entry as E gives with the flag line above it, so that E and Fuzzy with equal arguments
// differ in the flag alone. That lets a case change the flag and the text separately.
QByteArray Fuzzy(const char* id, const char* str) {
    return QByteArray("\n#, fuzzy\nmsgid \"") + id + "\"\nmsgstr \"" + str + "\"\n";
}

// The ids are fixed, so the calls for base, ours and theirs speak of one entry, and a conflict in
// it is reported as "file". Just the two forms vary.
QByteArray Plural(const char* str0, const char* str1) {
    return QByteArray("\nmsgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"") + str0 +
           "\"\nmsgstr[1] \"" + str1 + "\"\n";
}

// Unlike Head, this declares no charset unless the fields do. The fields come as finished PO
// lines, quotes and written-out \n included, and must end with a real newline, because the entry
// text that follows opens with its blank line.
QByteArray Header(const char* fields) {
    return QByteArray("msgid \"\"\nmsgstr \"\"\n") + fields;
}

// One row of the table of rules. The rows are filled by position, so the order of the members is
// the order of the arguments: three input catalogs, the expected file, the expected conflicts.
struct Merge3Case {
    // Also becomes the last part of the test's name, so it has to be unique in the table and made
    // of letters, digits and underscores.
    const char* name;
    QByteArray base, ours, theirs;
    // Compared byte for byte, so comments, flags, wrapping and the order of entries count too.
    // Where a conflict is expected, this holds ours' translation in the entry, the fuzzy flag, and
    // theirs' translation in the note above.
    QByteArray merged;     // OURS after the merge
    // In the order the merge reports them. In HeaderFieldChangedDifferently the list holds
    // Language-Team alone: X-Source-Language changed on one side, so it merges, although the note
    // quotes both fields of theirs' header.
    QStringList conflicts; // ids, or header fields
};

// GoogleTest prints the parameter of a failing test through this operator. Without it the struct
// would be shown as raw bytes, which say nothing about the case.
std::ostream& operator<<(std::ostream& os, const Merge3Case& c) {
    return os << c.name;
}

// Why msgfmt -c refuses the file; empty when it accepts it, or is not installed.
QString MsgfmtRefuses(const QString& path) {
    // With no msgfmt the answer is the same as for an accepted file, so the checks built on it
    // pass without testing anything instead of failing on a machine that lacks gettext.
    if (!MsgfmtInstalled()) return {};
    // The -c option turns on msgfmt's checks of header, format strings and the like. The compiled
    // catalog is of no interest and goes to /dev/null.
    const ProgramRun run = RunProgram(QStringLiteral("msgfmt"), {"-c", "-o", "/dev/null", path});
    // The exit code is appended so that a refusal gives a non-empty string even if msgfmt printed
    // nothing; callers tell acceptance by the empty string.
    return run.exitCode == 0 ? QString() : run.err + QStringLiteral(" (exit %1)").arg(run.exitCode);
}

// Carries no state of its own; it ties the table of cases to the one test body below, which runs
// once for each row and so reports a broken rule under that row's name.
class Merge3Rules : public testing::TestWithParam<Merge3Case> {};

// Writes the three catalogs of a case to files, merges them and checks four things about the
// outcome: the bytes of ours, that msgfmt still takes the file, the list of conflicts, and the
// flag that says whether ours was written. Disk files are needed because the merge takes paths and
// puts its result in place of ours.
TEST_P(Merge3Rules, MergesEntryByEntry) {
    const Merge3Case& c = GetParam();
    // A directory for this case alone, deleted with its files when the test returns, so no case
    // can read what another one wrote.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir dir(temp.path());
    const QString base = dir.filePath("base.po"), ours = dir.filePath("ours.po"),
                  theirs = dir.filePath("theirs.po");
    WriteBytes(base, c.base);
    WriteBytes(ours, c.ours);
    WriteBytes(theirs, c.theirs);

    // Has to be asked before the merge, which overwrites ours. Some cases start from input msgfmt
    // refuses already; for those the merge can't be blamed for a refused result, and the check
    // below is left out.
    const bool inputsAccepted = MsgfmtRefuses(base).isEmpty() && MsgfmtRefuses(ours).isEmpty() &&
                                MsgfmtRefuses(theirs).isEmpty();

    // The merge works on ours in place: the expected bytes are read back from the same path
    // afterwards, while base and theirs serve as input.
    const TMerge3Result result = MergeCatalogs3(base, ours, theirs);
    // A failure here ends the test, since the file and the conflict list say nothing about the
    // rules once the merge itself has failed. The message is printed to show why.
    ASSERT_TRUE(result.Failure.IsEmpty()) << result.Failure.Message().toStdString();
    // Equality of bytes rather than of parsed entries: a result with the right translations but
    // another wrapping, comment order or blank line is a failure too.
    EXPECT_EQ(ReadBytes(ours), c.merged);
    // What gettext's compiler takes in, the merge never turns into what it refuses.
    if (inputsAccepted) {
        // Comparing with an empty string instead of testing isEmpty makes a failure print msgfmt's
        // own complaint.
        EXPECT_EQ(MsgfmtRefuses(ours), QString());
    }
    // Folds the two kinds of conflict into one list of names: a header conflict goes by its field,
    // an entry's by its id. The header's id is the empty string, so the field is what tells header
    // conflicts apart.
    QStringList conflicts;
    for (const TMerge3Conflict& conflict : result.Conflicts)
        conflicts.append(conflict.Field.isEmpty() ? conflict.Id : conflict.Field);
    EXPECT_EQ(conflicts, c.conflicts);
    // Ours must be reported as written exactly when its bytes are meant to change. In
    // ChangedHereOnly the expected file equals ours, so Written has to be false; in
    // ChangedThereOnly A goes from "a" to "a2", so it has to be true.
    EXPECT_EQ(result.Written, c.merged != c.ours);
}

// Shares its id with E("File", ...) and differs from it by context alone, so a merge that looked
// entries up by id without the context would mix the two.
const QByteArray Menu = "\nmsgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Datei\"\n";

// Each row reads base, ours, theirs, result, conflicts. In HeaderTakesTheLaterDates ours was saved
// at 10:00+0100, which is 09:00 UTC, and theirs at 09:30+0000, so theirs is later although its
// clock time reads earlier, and its date and translator win. In ReferencesUpdatedOnBoth the base
// has a.c:1, ours a.c:2 and theirs a.c:3: ours' reference stays and theirs' new text is taken.
// Edits to lines one and three of a translation merge, while edits to neighbouring lines conflict.
INSTANTIATE_TEST_SUITE_P(
    Rules, Merge3Rules,
    testing::Values(
        Merge3Case{"ChangedThereOnly",
                   Head + E("A", "a") + E("B", "b"),
                   Head + E("A", "a") + E("B", "b2"),
                   Head + E("A", "a2") + E("B", "b"),
                   Head + E("A", "a2") + E("B", "b2"),
                   {}},
        Merge3Case{"ChangedHereOnly",
                   Head + E("A", "a"),
                   Head + E("A", "x"),
                   Head + E("A", "a"),
                   Head + E("A", "x"),
                   {}},
        Merge3Case{"SameChangeOnBoth",
                   Head + E("A", "a"),
                   Head + E("A", "x"),
                   Head + E("A", "x"),
                   Head + E("A", "x"),
                   {}},
        Merge3Case{"DifferentChanges",
                   Head + E("A", "a") + E("B", "b"),
                   Head + E("A", "x") + E("B", "b"),
                   Head + E("A", "y") + E("B", "b"),
                   Head +
                       "\n# Merge conflict, theirs: \"y\"\n#, fuzzy\nmsgid \"A\"\nmsgstr \"x\"\n" +
                       E("B", "b"),
                   {"A"}},
        // OURS' entry was fuzzy already: settling the conflict must give that back.
        Merge3Case{"DifferentChangesOfAFuzzyEntry",
                   Head + Fuzzy("A", "a"),
                   Head + Fuzzy("A", "x"),
                   Head + E("A", "y"),
                   Head + "\n# Merge conflict, ours fuzzy\n# Merge conflict, theirs: \"y\"\n"
                          "#, fuzzy\nmsgid \"A\"\nmsgstr \"x\"\n",
                   {"A"}},
        Merge3Case{"FuzzyClearedThere",
                   Head + Fuzzy("A", "a"),
                   Head + Fuzzy("A", "a"),
                   Head + E("A", "a"),
                   Head + E("A", "a"),
                   {}},
        // A translation changed here and its flag cleared there are one change each side.
        Merge3Case{"TranslationHereFlagThere",
                   Head + Fuzzy("A", "a"),
                   Head + Fuzzy("A", "x"),
                   Head + E("A", "a"),
                   Head + "\n# Merge conflict, ours fuzzy\n# Merge conflict, theirs: \"a\"\n"
                          "#, fuzzy\nmsgid \"A\"\nmsgstr \"x\"\n",
                   {"A"}},
        Merge3Case{"FlagClearedHereTranslationThere",
                   Head + Fuzzy("A", "a"),
                   Head + E("A", "a"),
                   Head + Fuzzy("A", "x"),
                   Head + "\n# Merge conflict, theirs fuzzy\n# Merge conflict, theirs: \"x\"\n"
                          "#, fuzzy\nmsgid \"A\"\nmsgstr \"a\"\n",
                   {"A"}},
        // The flag set there for a text both edited in lines of their own: merged, fuzzy.
        Merge3Case{"FlagSetThereLinesEditedOnBoth",
                   Head + "\nmsgid \"A\"\nmsgstr \"\"\n\"Eins \"\n\"zwei \"\n\"drei\"\n",
                   Head + "\nmsgid \"A\"\nmsgstr \"\"\n\"Uno \"\n\"zwei \"\n\"drei\"\n",
                   Head + "\n#, fuzzy\nmsgid \"A\"\nmsgstr \"\"\n\"Eins \"\n\"zwei \"\n\"tres\"\n",
                   Head + "\n#, fuzzy\nmsgid \"A\"\nmsgstr \"\"\n\"Uno \"\n\"zwei \"\n\"tres\"\n",
                   {}},
        Merge3Case{"AddedThereAtItsPlace",
                   Head + E("A", "a") + E("C", "c"),
                   Head + E("A", "a") + E("C", "c") + E("D", "d"),
                   Head + E("Z", "z") + E("A", "a") + E("B", "b") + E("B2", "b2") + E("C", "c"),
                   Head + E("Z", "z") + E("A", "a") + E("B", "b") + E("B2", "b2") + E("C", "c") +
                       E("D", "d"),
                   {}},
        Merge3Case{"AddedOnBothAlike",
                   Head + E("A", "a"),
                   Head + E("A", "a") + E("N", "n"),
                   Head + E("A", "a") + E("N", "n"),
                   Head + E("A", "a") + E("N", "n"),
                   {}},
        Merge3Case{"AddedOnBothDifferently",
                   Head + E("A", "a"),
                   Head + E("A", "a") + E("N", "n"),
                   Head + E("A", "a") + E("N", "m"),
                   Head + E("A", "a") +
                       "\n# Merge conflict, theirs: \"m\"\n#, fuzzy\nmsgid \"N\"\nmsgstr \"n\"\n",
                   {"N"}},
        Merge3Case{"RemovedThereUnchangedHere",
                   Head + E("A", "a") + E("B", "b"),
                   Head + E("A", "a") + E("B", "b"),
                   Head + E("A", "a"),
                   Head + E("A", "a"),
                   {}},
        Merge3Case{"RemovedThereChangedHere",
                   Head + E("A", "a") + E("B", "b"),
                   Head + E("A", "a") + E("B", "b2"),
                   Head + E("A", "a"),
                   Head + E("A", "a") + E("B", "b2"),
                   {}},
        Merge3Case{"RemovedHereChangedThere",
                   Head + E("A", "a") + E("B", "b") + E("C", "c"),
                   Head + E("A", "a") + E("C", "c"),
                   Head + E("A", "a") + E("B", "b2") + E("C", "c"),
                   Head + E("A", "a") + E("B", "b2") + E("C", "c"),
                   {}},
        Merge3Case{"RemovedOnBoth",
                   Head + E("A", "a") + E("B", "b"),
                   Head + E("A", "a"),
                   Head + E("A", "a"),
                   Head + E("A", "a"),
                   {}},
        Merge3Case{
            "HeaderTakesTheLaterDates",
            Header("\"PO-Revision-Date: 2024-01-01 10:00+0100\\n\"\n"
                   "\"Last-Translator: Ann\\n\"\n\"X-Old: 1\\n\"\n") +
                E("A", "a"),
            Header("\"PO-Revision-Date: 2024-03-01 10:00+0100\\n\"\n"
                   "\"Last-Translator: Ann\\n\"\n\"Language-Team: de\\n\"\n\"X-Old: 1\\n\"\n") +
                E("A", "a"),
            Header("\"PO-Revision-Date: 2024-03-01 09:30+0000\\n\"\n"
                   "\"Last-Translator: Bob\\n\"\n\"X-New: 2\\n\"\n") +
                E("A", "a"),
            Header("\"PO-Revision-Date: 2024-03-01 09:30+0000\\n\"\n"
                   "\"Last-Translator: Bob\\n\"\n\"X-New: 2\\n\"\n\"Language-Team: de\\n\"\n") +
                E("A", "a"),
            {}},
        // The template's date one side changed comes from that side, even an earlier one.
        Merge3Case{"HeaderCreationDateChangedThere",
                   Header("\"POT-Creation-Date: 2019-03-20 09:03+0100\\n\"\n") + E("A", "a"),
                   Header("\"POT-Creation-Date: 2019-03-20 09:03+0100\\n\"\n") + E("A", "b"),
                   Header("\"POT-Creation-Date: 2019-03-11 12:59+0100\\n\"\n") + E("A", "a"),
                   Header("\"POT-Creation-Date: 2019-03-11 12:59+0100\\n\"\n") + E("A", "b"),
                   {}},
        // The translator's stamp goes whole with the side that saved later, the generator
        // too; alone, a newer generator is no conflict.
        Merge3Case{"HeaderStampFromTheSideThatSavedLater",
                   Header("\"PO-Revision-Date: 2024-01-01 10:00+0000\\n\"\n"
                          "\"Last-Translator: Ann\\n\"\n\"X-Generator: Poedit 3.0\\n\"\n") +
                       E("A", "a"),
                   Header("\"PO-Revision-Date: 2024-02-01 10:00+0000\\n\"\n"
                          "\"Last-Translator: Bob\\n\"\n\"X-Generator: Poedit 3.4\\n\"\n") +
                       E("A", "b"),
                   Header("\"PO-Revision-Date: 2024-03-01 10:00+0000\\n\"\n"
                          "\"Last-Translator: Cid\\n\"\n\"X-Generator: Poedit 3.0\\n\"\n") +
                       E("A", "a") + E("B", "c"),
                   Header("\"PO-Revision-Date: 2024-03-01 10:00+0000\\n\"\n"
                          "\"Last-Translator: Cid\\n\"\n\"X-Generator: Poedit 3.0\\n\"\n") +
                       E("A", "b") + E("B", "c"),
                   {}},
        Merge3Case{"HeaderOnlyGeneratorDiffers",
                   Header("\"X-Generator: Poedit 3.0\\n\"\n") + E("A", "a"),
                   Header("\"X-Generator: Poedit 3.4\\n\"\n") + E("A", "a"),
                   Header("\"X-Generator: Lokalize 23.08\\n\"\n") + E("A", "a"),
                   Header("\"X-Generator: Poedit 3.4\\n\"\n") + E("A", "a"),
                   {}},
        // The conflict stands in the file, as an entry's does: the note holds THEIRS' header.
        Merge3Case{
            "HeaderFieldChangedDifferently",
            Header("\"Language-Team: de\\n\"\n\"X-Source-Language: en\\n\"\n") + E("A", "a"),
            Header("\"Language-Team: Deutsch\\n\"\n\"X-Source-Language: en\\n\"\n") + E("A", "a"),
            Header("\"Language-Team: German\\n\"\n\"X-Source-Language: en_US\\n\"\n") + E("A", "a"),
            "# Merge conflict, theirs: \"Language-Team: German\\nX-Source-Language: "
            "en_US\\n\"\n" +
                Header("\"Language-Team: Deutsch\\n\"\n\"X-Source-Language: en_US\\n\"\n") +
                E("A", "a"),
            {"Language-Team"}},
        Merge3Case{"PluralFormChangedThere",
                   Head + Plural("Datei", "Dateien"),
                   Head + Plural("Datei", "Dateien"),
                   Head + Plural("Datei", "Dateien!"),
                   Head + Plural("Datei", "Dateien!"),
                   {}},
        Merge3Case{"PluralFormsChangedDifferently",
                   Head + Plural("Datei", "Dateien"),
                   Head + Plural("Datei", "Akten"),
                   Head + Plural("Datei", "Dateien!"),
                   Head + "\n# Merge conflict, theirs[0]: \"Datei\"\n"
                          "# Merge conflict, theirs[1]: \"Dateien!\"\n#, fuzzy\n"
                          "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"Datei\"\n"
                          "msgstr[1] \"Akten\"\n",
                   {"file"}},
        Merge3Case{
            "ContextsAreEntriesOfTheirOwn",
            Head + Menu + E("File", "Akte"),
            Head + Menu + E("File", "Mappe"),
            Head + "\nmsgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Ablage\"\n" + E("File", "Akte"),
            Head + "\nmsgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Ablage\"\n" + E("File", "Mappe"),
            {}},
        Merge3Case{"ObsoleteEntriesToo",
                   Head + E("A", "a") + "\n#~ msgid \"Old\"\n#~ msgstr \"alt\"\n" +
                       "\n#~ msgid \"Gone\"\n#~ msgstr \"weg\"\n",
                   Head + E("A", "a") + "\n#~ msgid \"Old\"\n#~ msgstr \"alt\"\n" +
                       "\n#~ msgid \"Gone\"\n#~ msgstr \"weg\"\n",
                   Head + E("A", "a") + "\n#~ msgid \"Old\"\n#~ msgstr \"älter\"\n",
                   Head + E("A", "a") + "\n#~ msgid \"Old\"\n#~ msgstr \"älter\"\n",
                   {}},
        Merge3Case{"TranslatorCommentAddedThere",
                   Head + E("A", "a"),
                   Head + E("A", "a"),
                   Head + "\n# checked\nmsgid \"A\"\nmsgstr \"a\"\n",
                   Head + "\n# checked\nmsgid \"A\"\nmsgstr \"a\"\n",
                   {}},
        Merge3Case{"TranslatorCommentsAddedOnBoth",
                   Head + E("A", "a"),
                   Head + "\n# mine\nmsgid \"A\"\nmsgstr \"a\"\n",
                   Head + "\n# yours\nmsgid \"A\"\nmsgstr \"a\"\n",
                   Head + "\n# mine\n# yours\n# Merge conflict, theirs: \"a\"\n#, fuzzy\n"
                          "msgid \"A\"\nmsgstr \"a\"\n",
                   {"A"}},
        // References are rewritten by every update of the catalog: no translation at stake.
        Merge3Case{"ReferencesUpdatedOnBoth",
                   Head + "\n#: a.c:1\nmsgid \"A\"\nmsgstr \"a\"\n",
                   Head + "\n#: a.c:2\nmsgid \"A\"\nmsgstr \"a\"\n",
                   Head + "\n#: a.c:3\nmsgid \"A\"\nmsgstr \"x\"\n",
                   Head + "\n#: a.c:2\nmsgid \"A\"\nmsgstr \"x\"\n",
                   {}},
        // Both edited one translation, each in lines of its own: the lines merge.
        Merge3Case{"DifferentLinesOfOneTranslation",
                   Head + "\nmsgid \"A\"\nmsgstr \"\"\n\"Eins \"\n\"zwei \"\n\"drei\"\n",
                   Head + "\nmsgid \"A\"\nmsgstr \"\"\n\"Uno \"\n\"zwei \"\n\"drei\"\n",
                   Head + "\nmsgid \"A\"\nmsgstr \"\"\n\"Eins \"\n\"zwei \"\n\"tres\"\n",
                   Head + "\nmsgid \"A\"\nmsgstr \"\"\n\"Uno \"\n\"zwei \"\n\"tres\"\n",
                   {}},
        Merge3Case{"NeighbouringLinesOfOneTranslation",
                   Head + "\nmsgid \"A\"\nmsgstr \"\"\n\"Eins \"\n\"zwei\"\n",
                   Head + "\nmsgid \"A\"\nmsgstr \"\"\n\"Uno \"\n\"zwei\"\n",
                   Head + "\nmsgid \"A\"\nmsgstr \"\"\n\"Eins \"\n\"dos\"\n",
                   Head + "\n# Merge conflict, theirs: \"Eins dos\"\n#, fuzzy\nmsgid \"A\"\nmsgstr "
                          "\"Uno zwei\"\n",
                   {"A"}},
        // The template update gave the message a format flag there while it was translated
        // here: the pair was never checked (msgfmt -c refuses this one), so it is fuzzy.
        Merge3Case{"FormatFlagAddedThereTranslatedHere",
                   Head + "\nmsgid \"Adding % formatting\"\nmsgstr \"\"\n",
                   Head + "\nmsgid \"Adding % formatting\"\nmsgstr \"Formato ``%``\"\n",
                   Head + "\n#, python-format\nmsgid \"Adding % formatting\"\nmsgstr \"\"\n",
                   Head +
                       "\n#, fuzzy, python-format\nmsgid \"Adding % formatting\"\nmsgstr \"Formato "
                       "``%``\"\n",
                   {}},
        Merge3Case{"FormatFlagAddedHereTranslatedThere",
                   Head + "\nmsgid \"Adding % formatting\"\nmsgstr \"\"\n",
                   Head + "\n#, python-format\nmsgid \"Adding % formatting\"\nmsgstr \"\"\n",
                   Head + "\nmsgid \"Adding % formatting\"\nmsgstr \"Formato ``%``\"\n",
                   Head +
                       "\n#, fuzzy, python-format\nmsgid \"Adding % formatting\"\nmsgstr \"Formato "
                       "``%``\"\n",
                   {}},
        // Both cleared the flag, one also edited the text: the edit stands, reviewed.
        Merge3Case{"FlagClearedOnBothTextEditedThere",
                   Head + Fuzzy("A", "a"),
                   Head + E("A", "a"),
                   Head + E("A", "b"),
                   Head + E("A", "b"),
                   {}},
        // Both wrote the same text, one cleared the flag: it vouched for that text.
        Merge3Case{"SameTextFlagClearedThere",
                   Head + Fuzzy("A", "a"),
                   Head + Fuzzy("A", "x"),
                   Head + E("A", "x"),
                   Head + E("A", "x"),
                   {}},
        Merge3Case{"SameTextAddedOnBothOneFuzzy",
                   Head,
                   Head + Fuzzy("N", "n"),
                   Head + E("N", "n"),
                   Head + E("N", "n"),
                   {}},
        // A message one side changed and the other made obsolete would be defined twice; it
        // stays a message, with the obsolete side's translation in the note.
        Merge3Case{"ChangedHereObsoleteThere",
                   Head + E("A", "a") + E("B", "b"),
                   Head + E("A", "a") + E("B", "b2"),
                   Head + E("A", "a") + "\n#~ msgid \"B\"\n#~ msgstr \"b\"\n",
                   Head + E("A", "a") +
                       "\n# Merge conflict, theirs: \"b\"\n#, fuzzy\nmsgid \"B\"\nmsgstr \"b2\"\n",
                   {"B"}},
        Merge3Case{"ObsoleteHereChangedThere",
                   Head + E("A", "a") + E("B", "b") + E("C", "c"),
                   Head + E("A", "a") + E("C", "c") + "\n#~ msgid \"B\"\n#~ msgstr \"b\"\n",
                   Head + E("A", "a") + E("B", "b2") + E("C", "c"),
                   Head + E("A", "a") +
                       "\n# Merge conflict, theirs: \"b2\"\n#, fuzzy\nmsgid \"B\"\nmsgstr \"b\"\n" +
                       E("C", "c"),
                   {"B"}},
        Merge3Case{"ObsoleteThereUnchangedHere",
                   Head + E("A", "a") + "\n#: b.c:1\nmsgid \"B\"\nmsgstr \"b\"\n",
                   Head + E("A", "a") + "\n#: b.c:7\nmsgid \"B\"\nmsgstr \"b\"\n",
                   Head + E("A", "a") + "\n#~ msgid \"B\"\n#~ msgstr \"b\"\n",
                   Head + E("A", "a") + "\n#~ msgid \"B\"\n#~ msgstr \"b\"\n",
                   {}},
        // What the template update rewrites (references, extracted comments, the place) is no
        // reason to keep an entry the other side removed.
        Merge3Case{"RemovedThereMovedAndReferencedHere",
                   Head + E("A", "a") + "\n#: b.c:1\nmsgid \"B\"\nmsgstr \"b\"\n" + E("C", "c"),
                   Head + "\n#. a note\n#: b.c:9\nmsgid \"B\"\nmsgstr \"b\"\n" + E("A", "a") +
                       E("C", "c"),
                   Head + E("A", "a") + E("C", "c"),
                   Head + E("A", "a") + E("C", "c"),
                   {}},
        Merge3Case{"RemovedHereReferencedThere",
                   Head + E("A", "a") + "\n#: b.c:1\nmsgid \"B\"\nmsgstr \"b\"\n",
                   Head + E("A", "a"),
                   Head + E("A", "a") + "\n#: b.c:2\nmsgid \"B\"\nmsgstr \"b\"\n",
                   Head + E("A", "a"),
                   {}},
        // The template update renamed an id there (msgmerge's fuzzy match, with the previous
        // id); the translation changed here goes to the new id, fuzzy, and the old id goes.
        Merge3Case{
            "RenamedThereRetranslatedHere",
            Head + E("A", "a") + E("overide it", "alt"),
            Head + E("A", "a") + E("overide it", "neu"),
            Head + E("A", "a") +
                "\n#, fuzzy\n#| msgid \"overide it\"\nmsgid \"override it\"\nmsgstr \"alt\"\n",
            Head + E("A", "a") +
                "\n#, fuzzy\n#| msgid \"overide it\"\nmsgid \"override it\"\nmsgstr \"neu\"\n",
            {}},
        Merge3Case{
            "RenamedHereRetranslatedThere",
            Head + E("overide it", "alt") + E("A", "a"),
            Head + "\n#, fuzzy\n#| msgid \"overide it\"\nmsgid \"override it\"\nmsgstr \"alt\"\n" +
                E("A", "a"),
            Head + E("overide it", "neu") + E("A", "b"),
            Head + "\n#, fuzzy\n#| msgid \"overide it\"\nmsgid \"override it\"\nmsgstr \"neu\"\n" +
                E("A", "b"),
            {}},
        // A rename without a previous id: the new id took the removed one's translation, and
        // a translator cleared it there (as on python-docs-fr's glossary): the change carries
        // across as reviewed, just as a merge of the lines gives it.
        Merge3Case{"RenamedAndClearedThereRetranslatedHere",
                   Head + E("color", "Farbe") + E("A", "a"),
                   Head + E("color", "Farbton") + E("A", "a"),
                   Head + "\n#: x.c:2\nmsgid \"colour\"\nmsgstr \"Farbe\"\n" + E("A", "a"),
                   Head + "\n#: x.c:2\nmsgid \"colour\"\nmsgstr \"Farbton\"\n" + E("A", "a"),
                   {}},
        // No previous id and a translation changed too, but the new id stands where the old
        // one stood (as git's po/ history has it): their lines merge.
        Merge3Case{"RenamedInPlaceThereRetranslatedHere",
                   Head + E("A", "a") + E("git checkout", "git checkout alt") + E("C", "c"),
                   Head + E("A", "a") + E("git checkout", "git checkout neu") + E("C", "c"),
                   Head + E("A", "a") +
                       "\n#: x.c\nmsgid \"git switch\"\nmsgstr \"git switch alt\"\n" + E("C", "c"),
                   Head + E("A", "a") +
                       "\n# Merge conflict, theirs: \"git switch alt\"\n#: x.c\n#, fuzzy\n"
                       "msgid \"git switch\"\nmsgstr \"git checkout neu\"\n" +
                       E("C", "c"),
                   {"git switch"}},
        Merge3Case{
            "RenamedInPlaceThereRetranslatedHereByLines",
            Head + E("A", "a") +
                "\nmsgid \"\"\n\"git checkout\\n\"\n\"or not\"\nmsgstr \"\"\n\"git checkout\\n\"\n"
                "\"oder\\n\"\n\"nicht\"\n" +
                E("C", "c"),
            Head + E("A", "a") +
                "\nmsgid \"\"\n\"git checkout\\n\"\n\"or not\"\nmsgstr \"\"\n\"git checkout\\n\"\n"
                "\"oder\\n\"\n\"eben nicht\"\n" +
                E("C", "c"),
            Head + E("A", "a") +
                "\nmsgid \"\"\n\"git switch\\n\"\n\"or not\"\nmsgstr \"\"\n\"git switch\\n\"\n"
                "\"oder\\n\"\n\"nicht\"\n" +
                E("C", "c"),
            Head + E("A", "a") +
                "\nmsgid \"\"\n\"git switch\\n\"\n\"or not\"\nmsgstr \"\"\n\"git switch\\n\"\n"
                "\"oder\\n\"\n\"eben nicht\"\n" +
                E("C", "c"),
            {}},
        // Only a reference added here to the id renamed in place there: it goes with the lines.
        Merge3Case{
            "RenamedInPlaceThereReferencedHere",
            Head + E("A", "a") +
                "\nmsgid \"\"\n\"git checkout\\n\"\n\"or not\"\nmsgstr \"\"\n\"git checkout\\n\"\n"
                "\"oder nicht\"\n" +
                E("C", "c"),
            Head + E("A", "a") +
                "\n#: x.c\nmsgid \"\"\n\"git checkout\\n\"\n\"or not\"\nmsgstr \"\"\n"
                "\"git checkout\\n\"\n\"oder nicht\"\n" +
                E("C", "c"),
            Head + E("A", "a") +
                "\nmsgid \"\"\n\"git switch\\n\"\n\"or not\"\nmsgstr \"\"\n\"git switch\\n\"\n"
                "\"oder nicht\"\n" +
                E("C", "c"),
            Head + E("A", "a") +
                "\n#: x.c\nmsgid \"\"\n\"git switch\\n\"\n\"or not\"\nmsgstr \"\"\n"
                "\"git switch\\n\"\n\"oder nicht\"\n" +
                E("C", "c"),
            {}},
        // A new context keeps the id: the change carries across unflagged.
        Merge3Case{"ContextAddedThereRetranslatedHere",
                   Head + E("Open", "Öffnen"),
                   Head + E("Open", "Aufmachen"),
                   Head + "\nmsgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n",
                   Head + "\nmsgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Aufmachen\"\n",
                   {}},
        // Both took the same rename and one retranslated the new id: no conflict.
        Merge3Case{
            "RenamedOnBothRetranslatedThere",
            Head + E("overide it", "alt"),
            Head + "\n#, fuzzy\n#| msgid \"overide it\"\nmsgid \"override it\"\nmsgstr \"alt\"\n",
            Head + E("override it", "neu"),
            Head + E("override it", "neu"),
            {}},
        // Renamed there and retranslated on both: the new id holds the conflict.
        Merge3Case{"RenamedAndRetranslatedThereRetranslatedHere",
                   Head + E("overide it", "alt"),
                   Head + E("overide it", "neu"),
                   Head + "\n#| msgid \"overide it\"\nmsgid \"override it\"\nmsgstr \"anders\"\n",
                   Head +
                       "\n# Merge conflict, theirs: \"anders\"\n"
                       "#, fuzzy\n#| msgid \"overide it\"\nmsgid \"override it\"\nmsgstr \"neu\"\n",
                   {"override it"}},
        // No common ancestor (both branches added the file): what differs conflicts.
        Merge3Case{"NoBase",
                   QByteArray(),
                   Head + E("A", "a") + E("B", "b"),
                   Head + E("A", "a") + E("B", "c"),
                   Head + E("A", "a") +
                       "\n# Merge conflict, theirs: \"c\"\n#, fuzzy\nmsgid \"B\"\nmsgstr \"b\"\n",
                   {"B"}}),
    [](const testing::TestParamInfo<Merge3Case>& info) { return std::string(info.param.name); });

// Untouched entries keep their bytes, whatever layout and line ends they have.
TEST(Merge3, KeepsTheBytesOfUntouchedEntries) {
    // Base and ours are the same file here and theirs changes just entry A, so the right result is
    // theirs to the byte. Anything the merge normalises on the way, such as line ends or wrapping,
    // shows up as a difference.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir dir(temp.path());
    // Three things a rewrite of the entry would probably lose: CRLF line ends, the spaces after
    // the reference, and strings split over two lines although they would fit on one.
    const QByteArray odd =
        "\r\n#: x.c:1   \r\nmsgid \"\"\r\n\"Odd\"\r\nmsgstr \"\"\r\n\"Seltsam\"\r\n";
    // The text of Head with CRLF line ends, so that the whole file keeps to one style and a stray
    // LF in the result can come from the merge alone.
    const QByteArray head =
        "msgid \"\"\r\nmsgstr \"\"\r\n\"Content-Type: text/plain; charset=UTF-8\\n\"\r\n";
    // Entry A is the one that differs between base and theirs, "a" against "b". It follows the odd
    // entry, so the merge has to write the file anew and carry the odd entry over, not just leave
    // the file alone.
    const QByteArray base = head + odd + "\r\nmsgid \"A\"\r\nmsgstr \"a\"\r\n";
    const QByteArray theirs = head + odd + "\r\nmsgid \"A\"\r\nmsgstr \"b\"\r\n";
    WriteBytes(dir.filePath("base.po"), base);
    WriteBytes(dir.filePath("ours.po"), base);
    WriteBytes(dir.filePath("theirs.po"), theirs);
    const TMerge3Result result =
        MergeCatalogs3(dir.filePath("base.po"), dir.filePath("ours.po"), dir.filePath("theirs.po"));
    ASSERT_TRUE(result.Failure.IsEmpty()) << result.Failure.Message().toStdString();
    // Covers both halves of the rule at once: the changed entry arrives from theirs with its CRLF
    // ends, and the header and the odd entry come through unchanged.
    EXPECT_EQ(ReadBytes(dir.filePath("ours.po")), theirs);
}

// Keeps the merged bytes beside the result, because the files they were read from are gone by the
// time the caller looks at them.
struct TMerged {
    TMerge3Result Result;
    QByteArray Ours; // OURS after the merge
};

// Runs one merge in a directory of its own and hands back what it reported and what it left in
// ours. It judges nothing about the outcome: callers must look at Result.Failure before they trust
// the bytes, since a failed merge returns here as well.
TMerged Merge3Bytes(const QByteArray& base, const QByteArray& ours, const QByteArray& theirs) {
    QTemporaryDir temp;
    // EXPECT and not ASSERT: the fatal form returns without a value, which a function that returns
    // TMerged can't do.
    EXPECT_TRUE(temp.isValid());
    const QDir dir(temp.path());
    WriteBytes(dir.filePath("base.po"), base);
    WriteBytes(dir.filePath("ours.po"), ours);
    WriteBytes(dir.filePath("theirs.po"), theirs);
    TMerged merged;
    merged.Result =
        MergeCatalogs3(dir.filePath("base.po"), dir.filePath("ours.po"), dir.filePath("theirs.po"));
    // Must happen before the return, as the destructor of temp deletes the directory with the
    // merged file in it.
    merged.Ours = ReadBytes(dir.filePath("ours.po"));
    return merged;
}

// Three equal copies hold nothing to merge: OURS is not even written.
void ExpectEqualCopiesChangeNothing(const QByteArray& catalog) {
    // The same bytes go in as base, ours and theirs, so a difference afterwards comes from reading
    // and writing the catalog, not from a decision of the merge. That makes the check usable on
    // catalogs whose content the test knows nothing about.
    const TMerged merged = Merge3Bytes(catalog, catalog, catalog);
    // Leaves this helper and not the calling test, so a loop over many catalogs goes on with the
    // next one after a failure.
    ASSERT_TRUE(merged.Result.Failure.IsEmpty()) << merged.Result.Failure.Message().toStdString();
    // Compared inside EXPECT_TRUE so that a failure prints this one sentence; EXPECT_EQ would
    // print both catalogs in full.
    EXPECT_TRUE(merged.Ours == catalog) << "the merge changed OURS";
    EXPECT_FALSE(merged.Result.Written);
    EXPECT_TRUE(merged.Result.Conflicts.empty());
}

// An entry taken whole from THEIRS keeps THEIRS' lines, however they are wrapped, and a
// header field THEIRS added stands where THEIRS has it: the bytes a merge of the files' lines
// gives where nothing conflicts.
TEST(Merge3, EntriesTakenFromTheirsKeepTheirLines) {
    // Theirs' header has one field more, Language, between two that both sides share. Added at the
    // end instead of at that place, the field would break the comparison of bytes below.
    const QByteArray head = "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: x\\n\"\n"
                            "\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    const QByteArray theirHead = "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: x\\n\"\n"
                                 "\"Language: de\\n\"\n"
                                 "\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    const QByteArray a = "\nmsgid \"A\"\nmsgstr \"a\"\n";
    const QByteArray b = "\n#: b.c:1\nmsgid \"B\"\nmsgstr \"b\"\n";
    const QByteArray c = "\nmsgid \"C\"\nmsgstr \"c\"\n";
    // Would fit on one line, so a writer that wraps by length would join the three pieces. The
    // expected result has them as theirs wrote them.
    const QByteArray oddB =
        "\n#: b.c:1\nmsgid \"B\"\nmsgstr \"\"\n\"Eine \"\n\"kurze \"\n\"Zeile\"\n";
    // An entry that neither base nor ours has. It is expected between B and C, where theirs has
    // it, and in theirs' two-line form.
    const QByteArray oddN = "\nmsgid \"N\"\nmsgstr \"\"\n\"Neu\"\n";
    const QByteArray ourC = "\nmsgid \"C\"\nmsgstr \"c2\"\n";
    // Ours changes C to "c2"; theirs adds the header field, rewrites B and adds N. No entry is
    // changed on both sides, so the result is theirs with ours' C put in for its own.
    const TMerged merged =
        Merge3Bytes(head + a + b + c, head + a + b + ourC, theirHead + a + oddB + oddN + c);
    ASSERT_TRUE(merged.Result.Failure.IsEmpty()) << merged.Result.Failure.Message().toStdString();
    EXPECT_TRUE(merged.Result.Conflicts.empty());
    EXPECT_EQ(merged.Ours, theirHead + a + oddB + oddN + ourC);
}

// A header joined from two catalogs' headers holds every field once a block. The fixture is
// what "msgcat notizen.po rechner.po" (GNU gettext 0.21) makes of two German catalogs whose
// headers differ in project, dates and translator.
QByteArray JoinedHeaders() {
    // The marker checked next line by line shows that the fixture is a joined header with a second
    // block, and that its line ends are plain LF. Were either untrue, the tests built on it could
    // pass without meeting a repeated field.
    const QByteArray bytes = ReadBytes(Fixture("joined-headers.po"));
    EXPECT_TRUE(bytes.contains("\"#-#-#-#-#  rechner.po (rechner 2.1)  #-#-#-#-#\\n\"\n"));
    return bytes;
}

// Field names such as PO-Revision-Date and Last-Translator occur more than once in this header. If
// fields were looked up by name alone, the second one could be dropped or get the first one's
// value even with three equal inputs.
TEST(Merge3, EqualCopiesOfAJoinedHeaderChangeNothing) {
    ExpectEqualCopiesChangeNothing(JoinedHeaders());
}

// Each block's fields merge with the same block's: a change to the second block's date or
// translator is no change to the first's.
TEST(Merge3, EachBlockOfAJoinedHeaderMergesWithItsOwn) {
    const QByteArray base = JoinedHeaders();
    // Builds a variant of the fixture from pairs of old and new text. It works on a copy, so base
    // stays as it is and the expected result can be built the same way as the two inputs.
    const auto with = [&](std::initializer_list<std::pair<const char*, const char*>> changes) {
        QByteArray bytes = base;
        for (const auto& [from, to] : changes) {
            // Exactly one occurrence is required: with none the change would silently be missing
            // from the input, with two it would reach both blocks and the test would no longer
            // tell them apart.
            EXPECT_EQ(bytes.count(from), 1) << from;
            bytes.replace(from, to);
        }
        return bytes;
    };
    // Ours' new date, 2 April, is later than theirs' new date, 1 February. The later date wins
    // when both sides change one field, so a merge that took the two blocks' dates for the same
    // field would lose theirs.
    const std::pair<const char*, const char*> oursDate{"PO-Revision-Date: 2024-03-05 12:00+0100",
                                                       "PO-Revision-Date: 2024-04-02 09:00+0200"};
    const std::pair<const char*, const char*> oursTranslator{"Last-Translator: Anna Beispiel",
                                                             "Last-Translator: Clara Neu"};
    const std::pair<const char*, const char*> theirsDate{"PO-Revision-Date: 2024-01-15 08:45+0000",
                                                         "PO-Revision-Date: 2024-02-01 10:00+0000"};
    const std::pair<const char*, const char*> theirsTranslator{"Last-Translator: Bernd Muster",
                                                               "Last-Translator: Dora Weiss"};
    const TMerged merged =
        Merge3Bytes(base, with({oursDate, oursTranslator}), with({theirsDate, theirsTranslator}));
    ASSERT_TRUE(merged.Result.Failure.IsEmpty()) << merged.Result.Failure.Message().toStdString();
    // All four changes are expected together, applied to the base: the date and translator changed
    // in ours beside those changed in theirs, with no conflict between them.
    EXPECT_EQ(merged.Ours, with({oursDate, oursTranslator, theirsDate, theirsTranslator}));
    EXPECT_TRUE(merged.Result.Conflicts.empty());
}

TEST(Merge3Corpus, EqualCopiesOfEveryCatalogChangeNothing) {
    // The corpus may be absent on a machine; the test is then reported as skipped with the reason,
    // not as passed.
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    const QDir dir(CorpusDir() + "/po");
    const QStringList names = dir.entryList({"*.po", "*.pot"}, QDir::Files, QDir::Name);
    // Without this an empty directory would let the test pass with no catalog looked at.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        // The checks sit in the helper, whose line numbers are the same for each catalog. The
        // trace adds the file name to a failure message.
        SCOPED_TRACE(name.toStdString());
        ExpectEqualCopiesChangeNothing(ReadBytes(dir.filePath(name)));
    }
}

// THEIRS' translation survives the note whole, and settling gives back either side's entry.
TEST(Merge3, TheNoteHoldsTheirTranslationAndSettlesEitherWay) {
    // Takes one conflict through its whole life: merge, read the file back, read the note, settle
    // it once for each side. Theirs' first form is full of characters that need escaping, because
    // the note is a comment line and has to give back the exact string.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir dir(temp.path());
    // The leading newline does two jobs: after Head it makes the blank line between entries, and
    // after "#, fuzzy" in theirs it ends the flag line.
    const QByteArray id = "\nmsgid \"file\"\nmsgid_plural \"files\"\n";
    WriteBytes(dir.filePath("base.po"), Head + id + "msgstr[0] \"a\"\nmsgstr[1] \"b\"\n");
    WriteBytes(dir.filePath("ours.po"), Head + id + "msgstr[0] \"o\"\nmsgstr[1] \"b\"\n");
    // The literal is split after \x9c because the letters "be" that follow are hex digits, and C++
    // would read them as part of the escape. The double backslashes leave PO escapes in the file,
    // among them the octal \001.
    WriteBytes(dir.filePath("theirs.po"), Head + "\n#, fuzzy" + id +
                                              "msgstr[0] \"\\\"Zitat\\\"\\\\ \\t\\r\\n\xc3\x9c"
                                              "ber\\001\"\nmsgstr[1] \"zwei\"\n");
    // The same two forms as they read once the PO escapes are undone: real quotes, a tab, a
    // carriage return, a newline, and the byte 1 for \001.
    const QStringList theirs = {QString::fromUtf8("\"Zitat\"\\ \t\r\n\xc3\x9c"
                                                  "ber\x01"),
                                QStringLiteral("zwei")};
    const TMerge3Result result =
        MergeCatalogs3(dir.filePath("base.po"), dir.filePath("ours.po"), dir.filePath("theirs.po"));
    ASSERT_EQ(result.Conflicts.size(), 1u);

    TPoEntryList merged;
    // Goes through the catalog reader and not a comparison of text, which shows that the file with
    // the note in it still loads. A return of 0 is success.
    ASSERT_EQ(merged.LoadFromFile(dir.filePath("ours.po")), 0) << merged.LoadError().toStdString();
    TPoEntry* po = merged.FindEntry("file");
    ASSERT_TRUE(po);
    EXPECT_TRUE(po->Fuzzy);
    // The note is found in the entry's own comments, so it outlives the merge and can be read by
    // whoever opens the file later.
    const std::optional<TConflictNote> note = ReadConflictNote(*po);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->Theirs.ToList(), theirs);
    // The entry itself is fuzzy because of the conflict, whatever the sides were. Their own flags
    // have to come from the note: theirs was fuzzy, ours was not.
    EXPECT_TRUE(note->TheirsFuzzy);
    EXPECT_FALSE(note->OursFuzzy);

    // Settling changes the entry it is given, so each side is tried on a copy and *po still holds
    // the conflict for the second one.
    TPoEntry taken = *po;
    // With true the entry takes theirs' forms and also theirs' flag, so it stays fuzzy here. The
    // note goes with it: the comments are empty, and a second look finds no conflict.
    SettleConflict(taken, *note, true);
    EXPECT_EQ(taken.Forms(), theirs);
    EXPECT_TRUE(taken.Fuzzy);
    EXPECT_TRUE(taken.UserCommentList.isEmpty());
    EXPECT_FALSE(ReadConflictNote(taken));

    TPoEntry kept = *po;
    // With false ours' forms "o" and "b" stay, and the fuzzy flag is removed, since the conflict
    // had set it and ours had none. Leaving it would mark a finished translation as unreviewed.
    SettleConflict(kept, *note, false);
    EXPECT_EQ(kept.Forms(), QStringList({"o", "b"}));
    EXPECT_FALSE(kept.Fuzzy);
    EXPECT_TRUE(kept.UserCommentList.isEmpty());
}

// Runs the built program. TESSALY_EXE must be a string literal at compile time, as QStringLiteral
// accepts nothing else.
ProgramRun Tessaly(const QStringList& args) {
    return RunProgram(QStringLiteral(TESSALY_EXE), args);
}

// A and the menu entry change differently on both sides, B changes in theirs alone. The run must
// report the first two and still bring in the third.
TEST(Merge3Command, ExitsWithOneAndNamesEachConflict) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir dir(temp.path());
    const QString base = dir.filePath("base.po"), ours = dir.filePath("ours.po"),
                  theirs = dir.filePath("theirs.po");
    WriteBytes(base, Head + E("A", "a") + Menu + E("B", "b"));
    WriteBytes(ours, Head + E("A", "x") + "\nmsgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Akte\"\n" +
                         E("B", "b"));
    WriteBytes(theirs, Head + E("A", "y") +
                           "\nmsgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Ablage\"\n" + E("B", "c"));
    const ProgramRun run = Tessaly({"--merge3", base, ours, theirs});
    // Exit code 1 means the merge was done and left conflicts, which is different from the 4 for
    // unreadable input and the 2 for wrong usage checked in the next test.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_EQ(run.err, ours + ":7: merge conflict: A\n" + ours +
                           ":13: merge conflict: File (context: menu)\n");
    const QByteArray merged = ReadBytes(ours);
    // The conflicts above don't hold back the rest: theirs' translation of B is in the file.
    EXPECT_TRUE(merged.endsWith(E("B", "c"))) << merged.toStdString();

    // Merged again with nothing new, the file is as the first merge left it.
    WriteBytes(theirs, merged);
    // Ours is passed as base too, and theirs now has the same bytes. The notes of the first merge
    // are still in the file, yet the exit code is 0: it counts the conflicts of this run, not
    // notes that were there before.
    const ProgramRun clean = Tessaly({"--merge3", ours, ours, theirs});
    EXPECT_EQ(clean.exitCode, 0) << clean.err.toStdString();
    EXPECT_TRUE(clean.err.isEmpty());
    EXPECT_EQ(ReadBytes(ours), merged);
}

TEST(Merge3Command, AFileThatDoesNotReadChangesNothing) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir dir(temp.path());
    const QString base = dir.filePath("base.po"), ours = dir.filePath("ours.po"),
                  theirs = dir.filePath("theirs.po");
    WriteBytes(base, Head + E("A", "a"));
    WriteBytes(ours, Head + E("A", "a"));
    // What a merge without a driver leaves: conflict markers inside the catalog.
    WriteBytes(theirs, Head + "\n<<<<<<< HEAD\n" + E("A", "b"));
    const ProgramRun run = Tessaly({"--merge3", base, ours, theirs});
    // Another code than the 1 for conflicts, so a caller can tell a merge that needs settling from
    // one that did not take place.
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_TRUE(run.err.startsWith("tessaly: " + theirs + ": line 5: ")) << run.err.toStdString();
    EXPECT_EQ(ReadBytes(ours), Head + E("A", "a"));

    // Theirs is missing from the arguments, which is an error of usage with an exit code of its
    // own.
    const ProgramRun usage = Tessaly({"--merge3", base, ours});
    EXPECT_EQ(usage.exitCode, 2);
}

// Runs git in REPO with no configuration of the user's or the system's.
ProgramRun Git(const QString& repo, const QStringList& args) {
    // HOME points into the repository, so git finds no personal settings, and author and committer
    // come from the environment because a commit needs them. The -C option makes git work in the
    // repository whatever the current directory of the test is.
    return RunProgram(QStringLiteral("git"), QStringList{"-C", repo} + args,
                      {{"GIT_CONFIG_NOSYSTEM", "1"},
                       {"HOME", repo},
                       {"GIT_AUTHOR_NAME", "T"},
                       {"GIT_AUTHOR_EMAIL", "t@example.org"},
                       {"GIT_COMMITTER_NAME", "T"},
                       {"GIT_COMMITTER_EMAIL", "t@example.org"}});
}

// The catalog with the translations of the entries at the given places among those with a
// one-line translation replaced.
QByteArray WithTranslations(const QByteArray& catalog, const std::map<int, QByteArray>& changes) {
    // Matches a msgstr with non-empty text on a single line, followed by a blank line. The header
    // and wrapped translations start with an empty string and don't match; neither do plural forms
    // or texts with an escaped quote. The places in the map count the remaining ones from 0.
    static const QRegularExpression oneLine(QStringLiteral("\nmsgstr \"([^\"\n]+)\"\n\n"));
    QString text = QString::fromUtf8(catalog);
    // The matches are collected before anything is replaced, so a place means the same entry
    // however many changes are made in one call.
    QList<QRegularExpressionMatch> matches;
    for (auto it = oneLine.globalMatch(text); it.hasNext();)
        matches.append(it.next());
    // From the last place to the first, because the matches hold offsets into the unchanged text.
    // With places 10 and 200, replacing 10 first by a text of another length would shift entry 200
    // away from its recorded offset.
    for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
        // The place must exist: the catalog needs more one-line translations than the highest
        // number in the map.
        const QRegularExpressionMatch& m = matches.at(c->first);
        // Group 1 is the text between the quotes, so these stay. The offsets count QString's
        // UTF-16 units, not bytes, which is why the catalog is turned back into UTF-8 only at the
        // end.
        text.replace(m.capturedStart(1), m.capturedLength(1), QString::fromUtf8(c->second));
    }
    return text.toUtf8();
}

// Runs the merge the way git runs it, on a real catalog. Each test gets a new repository with the
// catalog committed on main; it makes its branches from there and merges one into the other.
class Merge3Git : public testing::Test {
protected:
    // A skip or a fatal failure in SetUp also keeps the test body from running, so the tests can
    // rely on a repository with a first commit.
    void SetUp() override {
        if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
        if (QStandardPaths::findExecutable("git").isEmpty()) GTEST_SKIP() << "git is not installed";
        ASSERT_TRUE(temp.isValid());
        repo = temp.path();
        catalog = ReadBytes(CorpusDir() + "/po/sphinx.fr.po");
        ASSERT_FALSE(catalog.isEmpty());
        ASSERT_EQ(Git(repo, {"init", "-q", "-b", "main"}).exitCode, 0);
        // Git replaces %O, %A and %B with files holding the ancestor, ours and theirs. It takes
        // the merged content from the %A file and reads exit code 0 as a clean merge, which is why
        // the command writes over ours and reports conflicts by its exit code.
        Git(repo, {"config", "merge.po.driver", QString(TESSALY_EXE) + " --merge3 %O %A %B"});
        // Ties *.po files to the driver configured above; without it git would merge the lines by
        // itself. It is written before the first commit, so both branches have it.
        WriteBytes(repo + "/.gitattributes", "*.po merge=po\n");
        Commit(catalog, "base");
    }
    // Git refuses a commit that changes nothing, so the bytes have to differ from what the branch
    // holds already. A failed assertion leaves just this helper, and the test goes on.
    void Commit(const QByteArray& bytes, const QString& message) {
        WriteBytes(repo + "/fr.po", bytes);
        ASSERT_EQ(Git(repo, {"add", "."}).exitCode, 0);
        const ProgramRun run = Git(repo, {"commit", "-q", "-m", message});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    // Starts the branch at the given commit, but applies the changes to the original catalog and
    // not to what that commit holds. The new branch stays checked out, so the one made last is
    // ours in a merge that follows.
    void Branch(const QString& name, const QString& from,
                const std::map<int, QByteArray>& changes) {
        ASSERT_EQ(Git(repo, {"checkout", "-q", "-b", name, from}).exitCode, 0);
        Commit(WithTranslations(catalog, changes), name);
    }
    QTemporaryDir temp;
    QString repo;
    // The catalog as committed on main. It is left unchanged, so tests can build the expected
    // result from it.
    QByteArray catalog;
};

TEST_F(Merge3Git, BranchesChangingDifferentEntriesMergeCleanly) {
    // Entries 10 and 200 lie far apart and are changed on one branch each. Branch "two" is checked
    // out when "one" is merged into it, so "Deux" is ours' change and "Une" is theirs'.
    Branch("one", "main", {{10, "Une"}});
    Branch("two", "main", {{200, "Deux"}});
    const ProgramRun merge = Git(repo, {"merge", "-q", "--no-edit", "one"});
    EXPECT_EQ(merge.exitCode, 0) << merge.out.toStdString() << merge.err.toStdString();
    // Both changes applied to the original give the whole expected file, so an accidental change
    // elsewhere in the catalog is noticed as well.
    EXPECT_EQ(ReadBytes(repo + "/fr.po"), WithTranslations(catalog, {{10, "Une"}, {200, "Deux"}}));
    // An empty status means that git made the merge commit and nothing is left modified, unmerged
    // or untracked.
    EXPECT_TRUE(Git(repo, {"status", "--porcelain"}).out.isEmpty());
}

TEST_F(Merge3Git, BranchesChangingOneEntryDifferentlyStopWithTheNote) {
    // The same place 10 on both branches this time, each with another word, so there is nothing to
    // choose by and the merge has to stop.
    Branch("one", "main", {{10, "Une"}});
    Branch("two", "main", {{10, "Deux"}});
    const ProgramRun merge = Git(repo, {"merge", "-q", "--no-edit", "one"});
    EXPECT_NE(merge.exitCode, 0);
    const QByteArray merged = ReadBytes(repo + "/fr.po");
    EXPECT_TRUE(merged.contains("# Merge conflict, theirs: \"Une\"\n"))
        << merged.left(2000).toStdString();
    // Ours' word stays as the translation, and theirs, "Une", is kept in the note alone.
    EXPECT_TRUE(merged.contains("msgstr \"Deux\"\n"));
    // Git's own markers would make the file unreadable as a catalog. Their absence shows that the
    // driver's result was used.
    EXPECT_FALSE(merged.contains("<<<<<<<"));
    // UU is git's sign for a path changed on both sides and not yet resolved. The exit code of the
    // driver leads to it, so the conflict can't be committed unnoticed.
    EXPECT_TRUE(Git(repo, {"status", "--porcelain"}).out.contains("UU fr.po"));
}

// A repository whose catalog po/de.po merges through the driver as the README sets it up,
// with the path git merges passed for messages.
class Merge3Driver : public testing::Test {
protected:
    // Makes no commit, since the base differs from test to test and Merge below commits it. No
    // corpus is needed here: the catalogs are small and written in the tests.
    void SetUp() override {
        if (QStandardPaths::findExecutable("git").isEmpty()) GTEST_SKIP() << "git is not installed";
        ASSERT_TRUE(temp.isValid());
        repo = temp.path();
        ASSERT_EQ(Git(repo, {"init", "-q", "-b", "main"}).exitCode, 0);
        // The files git passes as %A and its like have temporary names. %P adds the path in the
        // repository, which the command uses in its messages.
        Git(repo, {"config", "merge.po.driver", QString(TESSALY_EXE) + " --merge3 %O %A %B %P"});
        // The directory has to exist before the first commit writes po/de.po into it.
        ASSERT_TRUE(QDir(repo).mkpath("po"));
        // A pattern without a slash matches in subdirectories too, so it reaches po/de.po.
        WriteBytes(repo + "/.gitattributes", "*.po merge=po\n");
    }
    void Commit(const QByteArray& bytes, const QString& message) {
        WriteBytes(repo + "/po/de.po", bytes);
        ASSERT_EQ(Git(repo, {"add", "."}).exitCode, 0);
        const ProgramRun run = Git(repo, {"commit", "-q", "-m", message});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    // Branch "one" and branch "two" made from BASE; "one" merged into "two".
    ProgramRun Merge(const QByteArray& base, const QByteArray& one, const QByteArray& two) {
        // The order decides the sides. The first commit goes to main; "one" starts from it; "two"
        // names main as its start, because it would otherwise grow out of "one". "two" is left
        // checked out, which makes the third argument ours and the second theirs.
        Commit(base, "base");
        EXPECT_EQ(Git(repo, {"checkout", "-q", "-b", "one"}).exitCode, 0);
        Commit(one, "one");
        EXPECT_EQ(Git(repo, {"checkout", "-q", "-b", "two", "main"}).exitCode, 0);
        Commit(two, "two");
        return Git(repo, {"merge", "--no-edit", "one"});
    }
    // Reads the file in the working tree, so it gives the merge result once Merge has run, whether
    // git committed it or stopped.
    QByteArray Merged() const { return ReadBytes(repo + "/po/de.po"); }
    QTemporaryDir temp;
    QString repo;
};

TEST_F(Merge3Driver, AMessageChangedAndMadeObsoleteStopsWithACatalogThatCompiles) {
    // Theirs made B obsolete and ours changed it to "b2". Taking both entries would define B
    // twice, as a message and as an obsolete one.
    const ProgramRun merge = Merge(Head + E("A", "a") + E("B", "b"),
                                   Head + E("A", "a") + "\n#~ msgid \"B\"\n#~ msgstr \"b\"\n",
                                   Head + E("A", "a") + E("B", "b2"));
    EXPECT_NE(merge.exitCode, 0);
    EXPECT_TRUE(merge.out.contains("po/de.po:10: merge conflict: B\n") ||
                merge.err.contains("po/de.po:10: merge conflict: B\n"))
        << merge.out.toStdString() << merge.err.toStdString();
    // The names of git's temporary files begin like this, and would be of no use to someone
    // looking for the conflict in the repository.
    EXPECT_FALSE((merge.out + merge.err).contains(".merge_file"));
    EXPECT_EQ(Merged(),
              Head + E("A", "a") +
                  "\n# Merge conflict, theirs: \"b\"\n#, fuzzy\nmsgid \"B\"\nmsgstr \"b2\"\n");
    // Although it has a conflict in it, the catalog still compiles: the note is a comment, and B
    // is there once.
    EXPECT_EQ(MsgfmtRefuses(repo + "/po/de.po"), QString());
    EXPECT_TRUE(Git(repo, {"status", "--porcelain"}).out.contains("UU po/de.po"));
}

TEST_F(Merge3Driver, ARetranslationFollowsTheTemplateUpdatesRename) {
    // Theirs has the corrected id with the old translation, flagged fuzzy and with the previous
    // id. Ours has the old id with the new translation "neu". The previous id is what links the
    // two.
    const ProgramRun merge =
        Merge(Head + E("A", "a") + E("overide it", "alt"),
              Head + E("A", "a") +
                  "\n#, fuzzy\n#| msgid \"overide it\"\nmsgid \"override it\"\nmsgstr \"alt\"\n",
              Head + E("A", "a") + E("overide it", "neu"));
    // A fuzzy entry does not stop the merge by itself. The flag came with the rename and asks for
    // a look at the translation, while nothing that either side wrote is lost.
    EXPECT_EQ(merge.exitCode, 0) << merge.out.toStdString() << merge.err.toStdString();
    EXPECT_EQ(Merged(), Head + E("A", "a") +
                            "\n#, fuzzy\n#| msgid \"overide it\"\nmsgid \"override it\"\nmsgstr "
                            "\"neu\"\n");
    EXPECT_EQ(MsgfmtRefuses(repo + "/po/de.po"), QString());
    EXPECT_TRUE(Git(repo, {"status", "--porcelain"}).out.isEmpty());
}

// An input that is no catalog is refused with a status of its own, named by the path merged,
// and OURS stays as it was.
TEST_F(Merge3Driver, AnInputThatIsNoCatalogIsRefusedByItsPath) {
    // Kept in a variable because it is both ours' input and the expected content after the
    // refusal.
    const QByteArray two = Head + E("A", "x");
    // In theirs the text after msgstr has no quotes, which makes the line unreadable as PO.
    const ProgramRun merge = Merge(Head + E("A", "a"), Head + "\nmsgid \"A\"\nmsgstr a\n", two);
    EXPECT_NE(merge.exitCode, 0);
    const QString said = merge.out + merge.err;
    // The path alone would not tell which of the three versions is at fault, so the message adds
    // the side. The bad line is the sixth: three header lines, a blank one, the msgid, then the
    // msgstr.
    EXPECT_TRUE(said.contains("tessaly: po/de.po (theirs): line 6: ")) << said.toStdString();
    EXPECT_FALSE(said.contains(".merge_file")) << said.toStdString();
    EXPECT_EQ(Merged(), two);

    // The same input once more without git, which ends with an exit code of its own and so hides
    // the driver's 4.
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString base = files.filePath("b"), ours = files.filePath("o"),
                  theirs = files.filePath("t");
    WriteBytes(base, Head + E("A", "a"));
    WriteBytes(ours, two);
    WriteBytes(theirs, Head + "\nmsgid \"A\"\nmsgstr a\n");
    // The fifth argument stands for what git fills in for %P. The message has to use it, although
    // the file read is called "t".
    const ProgramRun run = Tessaly({"--merge3", base, ours, theirs, "po/de.po"});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_TRUE(run.err.startsWith("tessaly: po/de.po (theirs): line 6: "))
        << run.err.toStdString();
}

} // namespace
