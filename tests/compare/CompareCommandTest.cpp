// The headless mode, run as the real program on files in a temporary folder.
#include "tests/common/FileBytes.h"
#include "tests/common/NamedPipe.h"
#include "tests/common/ProgramRun.h"
#include "tests/compare/CompareTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Starts the built program as a process of its own, so a test sees just its exit code, its two
// output streams and the files it leaves. The pairs in env are names and values for its
// environment.
ProgramRun Tessaly(const QStringList& args, const QList<QPair<QString, QString>>& env = {}) {
    return RunProgram(QStringLiteral(TESSALY_EXE), args, env);
}

const QString kOrange = QStringLiteral("Orange");

// Works on copies of the two fixtures in a temporary folder that is new for each test, so a merge
// may overwrite edit.po without touching the fixture or another test.
class CompareCommandTest : public testing::Test {
protected:
    // The folder has to be valid before anything is copied into it. The paths used by the tests
    // are those that CopyInto returns.
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        dir = QDir(temp.path());
        editPath = CopyInto(Fixture("edit.po"), dir, "edit.po");
        compPath = CopyInto(Fixture("comp.po"), dir, "comp.po");
    }
    QTemporaryDir temp;
    QDir dir;
    QString editPath, compPath;
};

TEST_F(CompareCommandTest, DiffPrintsTheThreeGroupsWithTheirCounts) {
    const ProgramRun run = Tessaly({"--diff", editPath, compPath});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Ids are sorted within a group, and the headings name the file without its folder. A count of
    // 1 takes the singular only in the first heading, which the next test shows; "only in" reads
    // the same for both.
    EXPECT_EQ(run.out, "6 different translations\n  Banana\n  Cherry\n  Elder\n  Grape\n  Lemon\n"
                       "  Orange\n1 only in edit.po\n  Mango\n1 only in comp.po\n  Nut\n");
    EXPECT_TRUE(run.err.isEmpty());
}

// Entries are told apart by their context too, and a text of several lines stays on one.
TEST_F(CompareCommandTest, DiffShowsContextsAndOneSidedEntriesOfEveryKind) {
    const QByteArray header =
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    const QString edit = dir.filePath("ctx-edit.po"), comp = dir.filePath("ctx-comp.po");
    // Two entries share the id "File" and differ by context, one id holds a line break, and one
    // entry is obsolete. The untranslated "two\nlines" still counts as an entry that only this
    // file has.
    WriteBytes(edit, header + "msgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Datei\"\n\n"
                              "msgid \"File\"\nmsgstr \"Akte\"\n\n"
                              "msgid \"two\\nlines\"\nmsgstr \"\"\n\n"
                              "#~ msgid \"gone\"\n#~ msgstr \"weg\"\n");
    // The menu entry has a partner with another text. "File" in the dialog context has none,
    // although its text "Datei" equals that of the edited file's menu entry: context and id
    // decide, not the translation.
    WriteBytes(comp, header + "msgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Ablage\"\n\n"
                              "msgctxt \"dialog\"\nmsgid \"File\"\nmsgstr \"Datei\"\n\n"
                              "msgid \"gone\"\nmsgstr \"weg\"\n");
    const ProgramRun run = Tessaly({"--diff", edit, comp});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The obsolete "gone" is no message, so the comparison's live one is only there.
    EXPECT_EQ(run.out, "1 different translation\n  File (context: menu)\n"
                       "2 only in ctx-edit.po\n  File\n  two\\nlines\n"
                       "2 only in ctx-comp.po\n  File (context: dialog)\n  gone\n");
}

TEST_F(CompareCommandTest, DiffJsonHoldsTheStoredTexts) {
    const ProgramRun run = Tessaly({"--diff", "--json", editPath, compPath});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    // Parsing has to succeed before the fields are read, since a document that failed to parse
    // would yield an empty object and blur the cause in a row of later failures.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    const QJsonObject root = doc.object();
    EXPECT_EQ(root["edit"].toString(), editPath);
    EXPECT_EQ(root["comparison"].toString(), compPath);
    // The edited catalog compared with itself also gives 12, so 11 entries are shared and each
    // file adds one of its own. A count over both files together would be 13.
    EXPECT_EQ(root["entries"].toInt(), 12);
    const QJsonArray different = root["different"].toArray();
    // Fatal, because the checks below read the elements 0 to 5 by index.
    ASSERT_EQ(different.size(), 6);

    QStringList ids;
    for (const QJsonValue& v : different)
        ids.append(v.toObject()["id"].toString());
    EXPECT_EQ(ids, (QStringList{"Banana", "Cherry", "Elder", "Grape", "Lemon", kOrange}));

    // Index 2 in the sorted list. The object is const, so a missing key would read as undefined
    // and not as null: the isNull check on idPlural requires the key to be there with a null
    // value.
    const QJsonObject elder = different[2].toObject();
    EXPECT_EQ(elder["edit"].toArray(), QJsonArray{"Holunder alt"});
    EXPECT_EQ(elder["comparison"].toArray(), QJsonArray{"Holunder"});
    EXPECT_TRUE(elder["idPlural"].isNull());
    // Line numbers of the entry in the two fixture files. Lines added or removed above it in a
    // fixture move these numbers, as they do the 48 and 49 further down.
    EXPECT_EQ(elder["editLine"].toInt(), 28);
    EXPECT_EQ(elder["comparisonLine"].toInt(), 26);
    // An entry that is fuzzy in the edited file is still listed as different, and the flag is told
    // apart from the text.
    EXPECT_TRUE(elder["editFuzzy"].toBool());
    EXPECT_FALSE(different[0].toObject()["editFuzzy"].toBool());
    // The parser turns the escape back into a real line break, so the value compared here is the
    // text itself and not its form in the catalog.
    EXPECT_EQ(different[4].toObject()["comparison"].toArray(), QJsonArray{"Zitrone\nneu"});
    // Plural forms as arrays, the plural id of its own: no NUL anywhere.
    const QJsonObject orange = different[5].toObject();
    EXPECT_EQ(orange["idPlural"].toString(), "Oranges");
    EXPECT_EQ(orange["edit"].toArray(), (QJsonArray{"Orange", "Orangen"}));
    EXPECT_EQ(orange["comparison"].toArray(), (QJsonArray{"Apfelsine", "Apfelsinen"}));
    // Indexes of the forms that differ, counted from 0: Orange against Apfelsine is form 0,
    // Orangen against Apfelsinen form 1. An entry without a plural has the single form 0.
    EXPECT_EQ(orange["differentForms"].toArray(), (QJsonArray{0, 1}));
    EXPECT_EQ(elder["differentForms"].toArray(), QJsonArray{0});
    // Searched in the raw output, where an escaped NUL is still visible as six characters; after
    // parsing it would be one character inside a string.
    EXPECT_FALSE(run.out.contains("\\u0000"));

    const QJsonArray onlyInEdit = root["onlyInEdit"].toArray();
    ASSERT_EQ(onlyInEdit.size(), 1);
    EXPECT_EQ(onlyInEdit[0].toObject()["id"].toString(), "Mango");
    EXPECT_EQ(onlyInEdit[0].toObject()["edit"].toArray(), QJsonArray{"Mango"});
    EXPECT_EQ(onlyInEdit[0].toObject()["editLine"].toInt(), 48);
    // A one-sided entry leaves out the key of the side it lacks, so a reader of the JSON can tell
    // a missing entry from an empty translation.
    EXPECT_FALSE(onlyInEdit[0].toObject().contains("comparison"));
    const QJsonArray onlyInComparison = root["onlyInComparison"].toArray();
    ASSERT_EQ(onlyInComparison.size(), 1);
    EXPECT_EQ(onlyInComparison[0].toObject()["id"].toString(), "Nut");
    EXPECT_EQ(onlyInComparison[0].toObject()["comparison"].toArray(), QJsonArray{"Nuss"});
    EXPECT_EQ(onlyInComparison[0].toObject()["comparisonLine"].toInt(), 49);
    EXPECT_TRUE(onlyInComparison[0].toObject()["context"].isNull());
}

// The JSON, written as it is made, is the text Qt writes of the whole document: its layout,
// its key order and its escaping of every character, empty groups and a null header included.
TEST_F(CompareCommandTest, JsonIsTheTextQtWritesOfTheWholeDocument) {
    // Builds PO text for the characters 0 to 0x7f: control characters as two hex digits, quote and
    // backslash behind a backslash, the rest as they are. For example 10 becomes \x0a and the
    // quote becomes \". The last control escape below the printable range, \x1f, is followed by a
    // space, so no hex escape runs into a digit of the text.
    QByteArray every = "\\0";
    for (int c = 1; c < 0x80; ++c)
        every += c < 0x20 || c == 0x7f
                     ? QByteArray("\\x") + QByteArray::number(c, 16).rightJustified(2, '0')
                 : c == '"' || c == '\\' ? QByteArray("\\") + char(c)
                                         : QByteArray(1, char(c));
    // Adds UTF-8 of two, three and four bytes: two German letters, an emoji that takes a surrogate
    // pair in a QString, the line separator U+2028 and the byte order mark U+FEFF in the middle of
    // a text.
    every += "\xC3\x96lfa\xC3\x9F \xF0\x9F\x98\x80 \xE2\x80\xA8 \xEF\xBB\xBF";
    const QByteArray header =
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    const QString edit = dir.filePath("escapes-edit.po"), comp = dir.filePath("escapes-comp.po");
    // The long text serves as both id and translation, so its characters pass through both fields.
    // The second entry has quotes in its context and no partner.
    WriteBytes(edit, header + "#, fuzzy\nmsgid \"" + every + "\"\nmsgstr \"" + every + "\"\n\n" +
                         "msgctxt \"\\\"c\\\"\"\nmsgid \"only edit\"\nmsgstr \"\"\n");
    // The "x" in front makes the shared entry differ. The other two entries have no partner; one
    // carries the text in a plural form and leaves its second form empty.
    WriteBytes(comp, header + "msgid \"" + every + "\"\nmsgstr \"x" + every + "\"\n\nmsgid \"p " +
                         every + "\"\nmsgid_plural \"p\"\nmsgstr[0] \"" + every +
                         "\"\nmsgstr[1] \"\"\n\nmsgid \"new\"\nmsgstr \"neu\"\n");
    // The order counts. The first four runs leave the files as they are; the last one really
    // merges and rewrites the edited file, so a run placed after it would start from other
    // contents. The runs of a file against itself produce the empty groups.
    const QList<QStringList> runs{
        {"--diff", "--json", edit, comp},
        {"--diff", "--json", edit, edit},
        {"--merge", "--json", "--dry-run", "--add-new", edit, comp},
        {"--merge", "--json", "--dry-run", edit, edit},
        {"--merge", "--json", "--project=p \"1\"", "--add-new", edit, comp},
    };
    QList<QJsonObject> roots;
    for (const QStringList& args : runs) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ProgramRun run = Tessaly(args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QByteArray out = run.out.toUtf8();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(out, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
        // Parsing and writing again gives Qt's own layout, key order and escapes, so equal bytes
        // mean the program's output follows the same form. The comparison is exact, down to the
        // spaces and the final newline.
        EXPECT_EQ(out, document.toJson(QJsonDocument::Indented));
        roots.append(document.object());
    }
    // The texts with every escape reached the output, in every group.
    EXPECT_EQ(roots[0]["different"].toArray().size(), 1);
    // The plural entry and "new". The numbers in roots follow the order of the runs above: 0 is
    // the plain diff, 4 the merge that writes.
    EXPECT_EQ(roots[0]["onlyInComparison"].toArray().size(), 2);
    EXPECT_EQ(roots[0]["onlyInEdit"][0].toObject()["context"].toString(), "\"c\"");
    // The quotes in the project id travel through the command line and the JSON and come back
    // unchanged after parsing.
    EXPECT_EQ(roots[4]["header"].toObject()["Project-Id-Version"].toString(), "p \"1\"");
}

TEST_F(CompareCommandTest, DiffOfIdenticalCatalogsIsEmpty) {
    const ProgramRun text = Tessaly({"--diff", editPath, editPath});
    EXPECT_EQ(text.exitCode, 0);
    // Both headings name edit.po because the same file is given twice.
    EXPECT_EQ(text.out, "0 different translations\n0 only in edit.po\n0 only in edit.po\n");
    const ProgramRun json = Tessaly({"--diff", "--json", editPath, editPath});
    EXPECT_EQ(json.exitCode, 0);
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(root["entries"].toInt(), 12);
    // Asks for an array first, because toArray on a missing key gives an empty array too and the
    // next check alone would accept that.
    EXPECT_TRUE(root["different"].isArray());
    EXPECT_TRUE(root["different"].toArray().isEmpty());
    EXPECT_TRUE(root["onlyInEdit"].toArray().isEmpty());
    EXPECT_TRUE(root["onlyInComparison"].toArray().isEmpty());
}

TEST_F(CompareCommandTest, DiffNamesFileLineAndReasonOnFailure) {
    const QString broken = CopyInto(Fixture("broken.po"), dir, "broken.po");
    const QString missing = dir.filePath("missing.po");
    const QString folder = dir.filePath("folder.po");
    // A folder with a catalog's name, so that it is the kind of the path and not its ending that
    // leads to the refusal.
    ASSERT_TRUE(dir.mkdir("folder.po"));
    const QString illegal = "Illegal line: this line is broken";
    const struct {
        QString edit, comp, file;
        int line;
        QString reason;
    } table[] = {
        {missing, compPath, missing, 0, "does not exist"},
        {broken, compPath, broken, 10, illegal},
        {editPath, broken, broken, 10, illegal},
        {editPath, missing, missing, 0, "does not exist"},
        {folder, compPath, folder, 0, "is a folder"},
    };
    for (const auto& row : table) {
        // The number is written out because 10 is the single nonzero line in the table. A row with
        // another line needs its own number here. A failure without a line has the file followed
        // directly by the reason.
        const QString error =
            row.line ? row.file + ": line 10: " + row.reason : row.file + ": " + row.reason;
        SCOPED_TRACE(error.toStdString());
        const ProgramRun json = Tessaly({"--diff", "--json", row.edit, row.comp});
        EXPECT_EQ(json.exitCode, 1);
        const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
        // The whole set of keys, in the sorted order QJsonObject returns: a failed run prints
        // neither the groups nor the count beside the error.
        EXPECT_EQ(root.keys(), (QStringList{"error", "file", "line", "reason"}));
        EXPECT_EQ(root["error"].toString(), error);
        // The same failure in parts, for a program that reads it: "error" is the complete
        // sentence, the other three are what it is made of.
        EXPECT_EQ(root["file"].toString(), row.file);
        EXPECT_EQ(root["line"].toInt(), row.line);
        EXPECT_EQ(root["reason"].toString(), row.reason);
        // Without --json the message goes to stderr behind the program's name and stdout stays
        // empty, whereas with it the error object is printed on stdout. The exit code is 1 both
        // times.
        const ProgramRun text = Tessaly({"--diff", row.edit, row.comp});
        EXPECT_EQ(text.exitCode, 1);
        EXPECT_TRUE(text.out.isEmpty());
        EXPECT_EQ(text.err.trimmed(), "tessaly: " + error);
    }
}

// A regular catalog is replaced by a new file and the old one becomes the backup; a catalog
// that is a named pipe, or a link to one, is read from it and written back into it, with no
// temporary file and no backup beside it.
TEST_F(CompareCommandTest, MergeIntoANamedPipeWritesItInPlace) {
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "the race detector stops a program started while the pipe's peer thread "
                    "runs; the other builds run this test";
#endif
    // A merge of the regular file comes first and supplies the bytes that the pipe has to receive
    // later. The inode is noted before the run, as the path leads to another file afterwards.
    const QByteArray original = ReadBytes(editPath);
    const ino_t old = FileInode(editPath);
    ASSERT_EQ(Tessaly({"--merge", editPath, compPath}).exitCode, 0);
    const QByteArray merged = ReadBytes(editPath);
    // Without a real change the later comparison would also hold for a run that merely passed the
    // input through.
    ASSERT_NE(merged, original);
    EXPECT_NE(FileInode(editPath), old);
    // The backup has the inode of the old catalog, so it is the old file under a new name and not
    // a copy of it.
    EXPECT_EQ(FileInode(editPath + ".bak"), old);
    // Clears both files away, so that the exact listing of the folder at the end holds nothing of
    // this first merge.
    ASSERT_TRUE(QFile::remove(editPath) && QFile::remove(editPath + ".bak"));

    const QString pipe = dir.filePath("pipe.po"), link = dir.filePath("link.po");
    // The link is made before pipe.po exists, which a symbolic link allows; its target is there
    // once the peer has made the pipe.
    ASSERT_TRUE(QFile::link(pipe, link));
    for (const QString& edit : {pipe, link}) {
        SCOPED_TRACE(edit.toStdString());
        // Opening a named pipe normally waits for the other end, so the peer has to be in place
        // before the program starts. It supplies the original catalog and collects what is written
        // back.
        TPipePeer peer(pipe, original);
        ASSERT_TRUE(peer.Made) << std::strerror(errno);
        const ProgramRun run = Tessaly({"--merge", edit, compPath});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(peer.Received(), merged);
        // Still a pipe after the write: a save by renaming a new file onto the path would have
        // left a regular file here.
        EXPECT_EQ(FileType(pipe), mode_t(S_IFIFO));
    }
    // In the second round the program was given the link, and a save that replaced the path would
    // have put a regular file in its place.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Hidden shows names with a leading dot and System shows pipes, so a leftover temporary file
    // or backup would appear in this list whatever its name.
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"comp.po", "link.po", "pipe.po"}));
}

// /dev/null reads as an empty catalog; what is added to it is written into the device, which
// stays one, and no backup is made of it.
TEST_F(CompareCommandTest, MergeIntoTheNullDeviceLeavesItADevice) {
    // Checked beforehand, so that the same check after the run tells what the merge did and not
    // how the machine was set up.
    ASSERT_EQ(FileType("/dev/null"), mode_t(S_IFCHR));
    // An empty catalog has no entry that could take a translation, so --add-new is needed to give
    // the merge something to write.
    const ProgramRun run = Tessaly({"--merge", "--add-new", "/dev/null", compPath});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The plural wording shows that more than one entry was added, so the program did reach the
    // point of saving.
    EXPECT_TRUE(run.out.contains("entries added")) << run.out.toStdString();
    EXPECT_EQ(FileType("/dev/null"), mode_t(S_IFCHR));
    EXPECT_FALSE(QFileInfo::exists("/dev/null.bak"));
}

TEST_F(CompareCommandTest, MergeCopiesEveryListedTranslationAndKeepsABackup) {
    const QByteArray original = ReadBytes(editPath);
    const ProgramRun run = Tessaly({"--merge", editPath, compPath});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // One line for each copied id, in the sorted order of the diff, followed by the count.
    EXPECT_EQ(run.out, "copy: Banana\ncopy: Cherry\ncopy: Elder\ncopy: Grape\ncopy: Lemon\n"
                       "copy: Orange\n6 translations copied\n");
    EXPECT_EQ(ReadBytes(editPath + ".bak"), original);
    // The new contents have taken the catalog's place, and no temporary file remains beside it.
    EXPECT_FALSE(QFile::exists(editPath + ".tmp"));

    TPoEntryList before, comp, merged;
    // The state before the merge is read from the backup, since the edited file already holds the
    // result. LoadFromFile returns 0 on success.
    ASSERT_EQ(before.LoadFromFile(editPath + ".bak"), 0);
    ASSERT_EQ(comp.LoadFromFile(compPath), 0);
    ASSERT_EQ(merged.LoadFromFile(editPath), 0);
    const QSet<QString> listed = {"Banana", "Cherry", "Elder", "Grape", "Lemon", kOrange};
    // Walks through the edited catalog's entries as they were, until FindNext gives null. Listed
    // ids must hold the comparison's text and have lost their fuzzy flag; the others, Mango among
    // them, must keep both text and flag.
    for (const TPoEntry* po = before.FindFirst(); po; po = before.FindNext(po)) {
        SCOPED_TRACE(po->MsgId.toStdString());
        const TPoEntry* now = merged.FindEntry(po->MsgId);
        // Fatal, because the pointer is used right below; an id that the merge had dropped would
        // be null here.
        ASSERT_NE(now, nullptr);
        if (listed.contains(po->MsgId)) {
            EXPECT_EQ(now->Translation(), comp.FindEntry(po->MsgId)->Translation());
            EXPECT_FALSE(now->Fuzzy);
        } else {
            EXPECT_EQ(now->Translation(), po->Translation());
            EXPECT_EQ(now->Fuzzy, po->Fuzzy);
        }
    }
    EXPECT_EQ(merged.GetHeader(hiProjectId), "fruit 1.0") << "no header copy without --project";
    // A second diff confirms the merge from outside. Just the beginning is compared, because Mango
    // and Nut still have no partner and their groups are still listed.
    EXPECT_TRUE(Tessaly({"--diff", editPath, compPath}).out.startsWith("0 different"));
}

// The choices of a merge, each on a fresh copy of the fixtures: what it prints, and what the
// file holds afterwards against the file before.
TEST_F(CompareCommandTest, MergeChoicesCopyAddOrOnlyTell) {
    const QByteArray original = ReadBytes(editPath);
    // Makes the expected bytes by exchanging parts of the original. It first checks that each part
    // occurs, as a replace that finds nothing would silently leave the expectation at the old
    // contents. EXPECT is used because ASSERT returns without a value, which this lambda does not
    // allow.
    const auto replaced = [&](QByteArray bytes,
                              const QList<std::pair<QByteArray, QByteArray>>& changes) {
        for (const auto& [from, to] : changes) {
            EXPECT_TRUE(bytes.contains(from)) << from.toStdString();
            bytes.replace(from, to);
        }
        return bytes;
    };
    // In a row, after equal to the original means that nothing may be written. --only-untranslated
    // reduces the six copies to Cherry, whose msgstr is empty in the edited file; --add-new brings
    // Nut, the one entry only the comparison has. A dry run prints the same lines with "would be"
    // in the counts.
    const struct {
        const char* name;
        QStringList options;
        QString out;
        QByteArray after;
    } cases[] = {
        {"DryRun",
         {"--dry-run"},
         "copy: Banana\ncopy: Cherry\ncopy: Elder\ncopy: Grape\ncopy: Lemon\ncopy: Orange\n"
         "6 translations would be copied\n",
         original},
        {"DryRunAddingNew",
         {"--dry-run", "--add-new", "--only-untranslated"},
         "copy: Cherry\nadd: Nut\n1 translation would be copied\n1 entry would be added\n",
         original},
        {"OnlyUntranslated",
         {"--only-untranslated"},
         "copy: Cherry\n1 translation copied\n",
         replaced(original,
                  {{"msgid \"Cherry\"\nmsgstr \"\"", "msgid \"Cherry\"\nmsgstr \"Kirsche\""}})},
        // Added after the last entry, which keeps its bytes; the file ends as it did.
        {"AddNew",
         {"--add-new", "--only-untranslated"},
         "copy: Cherry\nadd: Nut\n1 translation copied\n1 entry added\n",
         replaced(original,
                  {{"msgid \"Cherry\"\nmsgstr \"\"", "msgid \"Cherry\"\nmsgstr \"Kirsche\""},
                   {"msgstr[1] \"Orangen\"\n",
                    "msgstr[1] \"Orangen\"\n\nmsgid \"Nut\"\nmsgstr \"Nuss\"\n"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file named after the case, so the rows do not build on each other's results and their
        // backups stay apart.
        const QString edit = CopyInto(Fixture("edit.po"), dir, QString(c.name) + ".po");
        const ProgramRun run =
            Tessaly(QStringList{"--merge"} + c.options + QStringList{edit, compPath});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, c.out);
        // Compared as std::string, so that a failure prints the contents as readable text.
        EXPECT_EQ(ReadBytes(edit).toStdString(), c.after.toStdString());
        // A backup belongs to a write: it must exist exactly when the expected bytes differ from
        // the original, so the dry runs leave none.
        EXPECT_EQ(QFile::exists(edit + ".bak"), c.after != original);
    }
}

// The counts of a dry run take the form of their number, in English and in the German of
// the program's own catalog.
TEST_F(CompareCommandTest, CountsTakeTheFormOfTheirNumber) {
    // Both option sets are run in both languages: without options the count is 6, with the two
    // options it is 1 copy and 1 addition. Each tail starts with a newline, so the number has to
    // stand at the start of its line and a 16 would not pass for a 6.
    const struct {
        const char* language;
        QStringList options;
        QString tail;
    } cases[] = {
        {"en", {}, "\n6 translations would be copied\n"},
        {"en",
         {"--add-new", "--only-untranslated"},
         "\n1 translation would be copied\n1 entry would be added\n"},
        {"de", {}, "\n6 \u00dcbersetzungen w\u00fcrden \u00fcbernommen\n"},
        {"de",
         {"--add-new", "--only-untranslated"},
         "\n1 \u00dcbersetzung w\u00fcrde \u00fcbernommen\n1 Eintrag w\u00fcrde angef\u00fcgt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.options.join(' ').toStdString());
        // All rows use the same two files, which works because a dry run leaves them unchanged.
        // The language is chosen through LANGUAGE in the environment, not by an option.
        const ProgramRun run = Tessaly(QStringList{"--merge", "--dry-run"} + c.options +
                                           QStringList{editPath, compPath},
                                       {{"LANGUAGE", c.language}});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The list of copied ids stands in front of the counts and is checked in other tests, so
        // just the end is compared here.
        EXPECT_TRUE(run.out.endsWith(c.tail)) << run.out.toStdString();
    }
}

// A merge never writes what the catalog's readers refuse: a plural translation with another
// number of forms than the catalog declares is reported and not copied, and a catalog of
// another language is merged only when asked.
TEST_F(CompareCommandTest, MergeRefusesOtherFormsAndOtherLanguages) {
    // Builds a catalog with a declared language and plural rule in front of the given entries. The
    // blank line after the header keeps the first entry apart from it.
    const auto catalog = [](const char* language, const char* plural, const QByteArray& body) {
        return QByteArray(
                   "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                   "\"Language: ") +
               language + "\\n\"\n\"Plural-Forms: " + plural + "\\n\"\n\n" + body;
    };
    const char* russian = "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : 1);";
    const char* german = "nplurals=2; plural=(n != 1);";
    // The plural entry has three empty forms, as the header's nplurals=3 declares. The entry "a"
    // has no plural and shows whether the rest of the merge went on.
    const QByteArray entries = "msgid \"a\"\nmsgstr \"\"\n\n"
                               "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"\"\n"
                               "msgstr[1] \"\"\nmsgstr[2] \"\"\n";
    // Two forms where the edited catalog wants three. The plural entry is refused in each case, so
    // "a" is the one entry that can be copied.
    const QByteArray twoForms = "msgid \"a\"\nmsgstr \"A\"\n\n"
                                "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"F\"\n"
                                "msgstr[1] \"Fs\"\n";
    const QString edit = dir.filePath("ru.po"), comp = dir.filePath("other.po");
    const QByteArray before = catalog("ru", russian, entries);
    // err is a part that stderr must contain, and merged tells whether "a" takes its translation.
    // The first row compares ru with ru_RU, which passes as the same language without
    // --any-language; the second is refused with status 3 and a message that names the option; the
    // third is let through by it, but the forms are still counted.
    const struct {
        const char* name;
        QByteArray comp;
        QStringList options;
        int exitCode;
        QString err;
        bool merged;
    } cases[] = {
        {"OtherNumberOfForms",
         catalog("ru_RU", russian, twoForms),
         {},
         0,
         "tessaly: not copied, its plural forms are not the 3 of the catalog: %d file\n",
         true},
        {"OtherLanguage", catalog("de", german, twoForms), {}, 3, "--any-language", false},
        {"OtherLanguageAsked",
         catalog("de", german, twoForms),
         {"--any-language"},
         0,
         "not copied",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same bytes and without a backup, because the row before may
        // have changed the one and made the other.
        WriteBytes(edit, before);
        QFile::remove(edit + ".bak");
        WriteBytes(comp, c.comp);
        const ProgramRun run =
            Tessaly(QStringList{"--merge"} + c.options + QStringList{edit, comp});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
        QByteArray expected = before;
        // Only the line of "a" changes. The plural entry keeps its three empty forms, which the
        // comparison of the whole file below confirms.
        if (c.merged) expected.replace("msgid \"a\"\nmsgstr \"\"", "msgid \"a\"\nmsgstr \"A\"");
        EXPECT_EQ(ReadBytes(edit).toStdString(), expected.toStdString());
    }

    // A catalog that declares no number of forms measures by the entry's own.
    WriteBytes(edit,
               "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + entries);
    WriteBytes(comp, catalog("ru", russian, twoForms));
    const ProgramRun run = Tessaly({"--merge", edit, comp});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Compared in full, because the wording differs from the first case: "the 3 the entry has" in
    // place of "the 3 of the catalog".
    EXPECT_EQ(run.err,
              "tessaly: not copied, its plural forms are not the 3 the entry has: %d file\n");
}

// A damaged Plural-Forms line of the edited catalog is named with the file and the reason and
// never evaluated: its plural entries are measured by their own number of forms, as where
// the catalog declares none.
TEST_F(CompareCommandTest, MergeNamesADamagedPluralFormsLine) {
    const QString edit = dir.filePath("damaged.po"), comp = dir.filePath("damaged-comp.po");
    // Takes the Plural-Forms value as it is, so the same function builds the damaged catalog, the
    // sound one and the expected result.
    const auto catalog = [](const QByteArray& plural, const QByteArray& body) {
        return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
               "\"Plural-Forms: " +
               plural + "\\n\"\n\n" + body;
    };
    const QByteArray untranslated = "msgid \"a\"\nmsgstr \"\"\n\n"
                                    "msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                                    "msgstr[0] \"\"\nmsgstr[1] \"\"\n";
    // Serves twice: as the entries of the comparison and, behind the damaged header, as the edited
    // file that the merge should leave.
    const QByteArray translated = "msgid \"a\"\nmsgstr \"A\"\n\n"
                                  "msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                                  "msgstr[0] \"F\"\nmsgstr[1] \"Fs\"\n";
    // The reason is a part of the message, not all of it. The two zero divisors are named with the
    // first n that fails, 0; the two counts are refused for their size and sign; the last value
    // has no readable rule at all.
    const struct {
        QByteArray plural;
        const char* reason;
    } cases[] = {
        {"nplurals=2; plural=n/0;", "divides by zero for n = 0"},
        {"nplurals=2; plural=n%0;", "divides by zero for n = 0"},
        {"nplurals=2000000000; plural=n != 1;", "nplurals=2000000000 is not a number of forms"},
        {"nplurals=-5; plural=n != 1;", "nplurals=-5 is not a number of forms"},
        {"garbage", "Plural-Forms is \"garbage\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plural.toStdString());
        WriteBytes(edit, catalog(c.plural, untranslated));
        // The comparison has a sound rule and two forms, as many as the edited entry has, so the
        // plural entry can be copied although its own catalog's rule is unusable.
        WriteBytes(comp, catalog("nplurals=2; plural=(n != 1);", translated));
        const ProgramRun run = Tessaly({"--merge", edit, comp});
        // The damaged line is reported on stderr, yet it does not make the merge fail: the exit
        // code stays 0 and the copies are written.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("tessaly: " + edit + ": ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        // Both entries are translated and the damaged Plural-Forms line is still there byte for
        // byte; the merge does not repair it.
        EXPECT_EQ(ReadBytes(edit).toStdString(), catalog(c.plural, translated).toStdString());
    }
}

// An added entry brings its comments; the JSON of a merge says what it copied and added, and
// what the header takes.
TEST_F(CompareCommandTest, MergeJsonAndAddedComments) {
    const QByteArray header =
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    const QString edit = dir.filePath("json-edit.po"), comp = dir.filePath("json-comp.po");
    // The catalog ends with an obsolete entry and a blank line, the position after which the new
    // entry has to go.
    const QByteArray editBytes =
        header + "msgid \"a\"\nmsgstr \"\"\n\n#~ msgid \"old\"\n#~ msgstr \"alt\"\n\n";
    WriteBytes(edit, editBytes);
    // The second entry has a comment, a source reference, a flag, a context and a plural, so the
    // addition has to carry over all of these kinds of lines.
    WriteBytes(comp, header + "msgid \"a\"\nmsgstr \"A\"\n\n# note\n#: src/b.c:2\n#, c-format\n"
                              "msgctxt \"c\"\nmsgid \"b %d\"\nmsgid_plural \"bs %d\"\n"
                              "msgstr[0] \"B %d\"\nmsgstr[1] \"Bs %d\"\n");
    const ProgramRun run = Tessaly({"--merge", "--json", "--add-new", "--project=p 1", edit, comp});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8()).object();
    // The run has no --dry-run, and the JSON states that, so a reader can tell planned changes
    // from those that were made.
    EXPECT_FALSE(root["dryRun"].toBool());
    const QJsonArray copied = root["copied"].toArray(), added = root["added"].toArray();
    ASSERT_EQ(copied.size(), 1);
    // A list also for a single text, as in the JSON of a diff.
    EXPECT_EQ(copied[0].toObject()["comparison"].toArray(), QJsonArray{"A"});
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0].toObject()["context"].toString(), "c");
    EXPECT_EQ(added[0].toObject()["idPlural"].toString(), "bs %d");
    // The header object tells what was written to the catalog's header because of --project.
    EXPECT_EQ(root["header"].toObject()["Project-Id-Version"].toString(), "p 1");
    const QByteArray after = ReadBytes(edit);
    // The blank line that ended the file now separates the obsolete entry from the new one, and
    // the new end has a blank line again: the file closes as it did before.
    EXPECT_TRUE(after.endsWith("#~ msgstr \"alt\"\n\n# note\n#: src/b.c:2\n#, c-format\n"
                               "msgctxt \"c\"\nmsgid \"b %d\"\nmsgid_plural \"bs %d\"\n"
                               "msgstr[0] \"B %d\"\nmsgstr[1] \"Bs %d\"\n\n"))
        << after.toStdString();
    // The added entry did not take the place of the copy: "a" has its translation in the same
    // file.
    EXPECT_TRUE(after.contains("msgid \"a\"\nmsgstr \"A\"\n"));
}

TEST_F(CompareCommandTest, MergeWithProjectCopiesTheHeader) {
    const ProgramRun run = Tessaly({"--merge", "--project=fruit 9", editPath, compPath});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    TPoEntryList merged;
    ASSERT_EQ(merged.LoadFromFile(editPath), 0);
    EXPECT_EQ(merged.GetHeader(hiProjectId), "fruit 9");
    // The program runs as its own process with the real time, so the test can check just the form
    // of the date: minutes without seconds and a zone such as +0200.
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d[+-]\d{4}$)")
                    .match(merged.GetHeader(hiRevisionDate))
                    .hasMatch())
        << merged.GetHeader(hiRevisionDate).toStdString();
    // The form alone would also fit the date that was there before, so this shows that it was
    // renewed.
    EXPECT_NE(merged.GetHeader(hiRevisionDate), "2023-01-02 03:04+0100");
    // The former translator's name is gone from the header. Team and language now have the
    // comparison's values, while the project comes from the option.
    EXPECT_EQ(merged.GetHeader(hiLastTranslator), "");
    EXPECT_EQ(merged.GetHeader(hiLanguageTeam), "Deutsch <team@example.org>");
    EXPECT_EQ(merged.GetHeader(hiLanguage), "de_DE");
}

TEST_F(CompareCommandTest, MergeWithNothingToCopyWritesNothing) {
    const QString same = CopyInto(Fixture("edit.po"), dir, "same.po");
    const QByteArray original = ReadBytes(editPath);
    // The two catalogs are equal, so there is nothing to copy, and --project alone does not lead
    // to a save.
    const ProgramRun run = Tessaly({"--merge", "--project=x", editPath, same});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "No different strings found!\n");
    EXPECT_EQ(ReadBytes(editPath), original);
    // edit.po, comp.po and same.po: neither a backup nor a temporary file was added.
    EXPECT_EQ(dir.entryList(QDir::Files).size(), 3);
}

TEST_F(CompareCommandTest, MergeFailuresExitWithOneAndChangeNothing) {
    const QByteArray original = ReadBytes(editPath);
    const QString broken = CopyInto(Fixture("broken.po"), dir, "broken.po");
    const QByteArray brokenBytes = ReadBytes(broken);

    ProgramRun run = Tessaly({"--merge", broken, compPath});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.trimmed(),
              "tessaly: " + broken + ": line 10: Illegal line: this line is broken");
    EXPECT_EQ(ReadBytes(broken), brokenBytes);

    // The folder has a folder inside it, so it is not empty and a plain removal of the path fails.
    // The backup therefore cannot be made, and the merge has to stop before it replaces the
    // catalog.
    ASSERT_TRUE(dir.mkpath("edit.po.bak/inside")); // a folder is not deleted as a backup
    run = Tessaly({"--merge", editPath, compPath});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(editPath + ".bak")) << run.err.toStdString();
    // The list of copies is not printed for a merge that failed, so the output does not claim work
    // that was not done.
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(ReadBytes(editPath), original);
    EXPECT_TRUE(QFileInfo(editPath + ".bak/inside").isDir());
}

TEST_F(CompareCommandTest, HelpVersionAndUsageErrors) {
    ProgramRun run = Tessaly({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("--merge [--project=ID] [--dry-run]")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("--diff [--json] EDITFILE COMPFILE")) << run.out.toStdString();
    ExpectFitsTheTerminal(run.out);
    run = Tessaly({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // QLT_VERSION is a string literal that the compiler joins with its neighbours, so the test
    // follows the version of the build.
    EXPECT_EQ(run.out, "tessaly " QLT_VERSION "\n");
    EXPECT_TRUE(Tessaly({"--help"}).out.contains("\n  tessaly [EDITFILE [COMPFILE]]\n"));
    // The window's single-dash options are not taken for files.
    run = Tessaly({"--diff", "-lang:de", editPath, compPath});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

// Every kind of wrong usage and unreadable file: the status, and one line on stderr that names
// the option or the file.
class TessalyBadRun : public testing::TestWithParam<BadRun> {};

// The parameter supplies the arguments, the environment and the expectation; ExpectBadRun does the
// checking with the program's name.
TEST_P(TessalyBadRun, ExitsWithItsStatusAndNamesTheCulprit) {
    ExpectBadRun(Tessaly(GetParam().args, GetParam().env), GetParam(), QStringLiteral("tessaly"));
}

// These are the fixtures themselves, not copies in a temporary folder. Rows with --merge must
// therefore end before a save: one that succeeded would change the fixture for the other tests.
const QString kEdit = Fixture("edit.po"), kComp = Fixture("comp.po");

// Status 2 stands for wrong usage or a window that cannot be opened, status 1 for a file that
// cannot be read. The text in each row is what the message has to name: the option, the expected
// arguments or the path. "--dif" shows that a shortened option is refused and not completed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TessalyBadRun,
    testing::Values(
        BadRun{"UnknownOption", {"--diff", "--frobnicate", kEdit, kComp}, 2, "--frobnicate"},
        BadRun{"UnknownOptionAlone", {"--bogus"}, 2, "--bogus"},
        BadRun{"AbbreviatedMode", {"--dif", kEdit, kComp}, 2, "--dif"},
        BadRun{"TwoModes", {"--diff", "--merge", kEdit, kComp}, 2, "--merge"},
        BadRun{"DryRunWithDiff", {"--diff", "--dry-run", kEdit, kComp}, 2, "--dry-run"},
        BadRun{"AddNewWithDiff", {"--diff", "--add-new", kEdit, kComp}, 2, "--add-new"},
        BadRun{"ProjectWithDiff", {"--diff", "--project=x", kEdit, kComp}, 2, "--project"},
        BadRun{"ProjectWithoutValue", {"--merge", kEdit, kComp, "--project"}, 2, "--project"},
        BadRun{"JsonWithoutMode", {"--json", kEdit, kComp}, 2, "--json"},
        BadRun{"DiffWithoutFiles", {"--diff"}, 2, "EDITFILE COMPFILE"},
        BadRun{"MergeWithOneFile", {"--merge", kEdit}, 2, "EDITFILE COMPFILE"},
        BadRun{"TooManyFiles", {"--diff", kEdit, kComp, kComp}, 2, "EDITFILE COMPFILE"},
        BadRun{"WindowWithoutDisplay", {kEdit, kComp}, 2, "tessaly --diff", false},
        BadRun{"WindowOnADisplayThatCannotBeOpened",
               {kEdit, kComp},
               2,
               "tessaly --diff",
               false,
               kUnreachableDisplay},
        BadRun{"WindowWithUnknownOption", {kEdit, "-x", kComp}, 2, "-x", true, kOffscreen},
        BadRun{"WindowWithThreeCatalogs",
               {kEdit, kComp, kComp},
               2,
               "[EDITFILE [COMPFILE]]",
               true,
               kOffscreen},
        BadRun{"MissingEditFile",
               {"--diff", Fixture("absent.po"), kComp},
               1,
               Fixture("absent.po") + ": does not exist"},
        BadRun{"MissingCompFile",
               {"--merge", kEdit, Fixture("absent.po")},
               1,
               Fixture("absent.po") + ": does not exist"},
        BadRun{"Folder", {"--diff", FixtureDir(), kComp}, 1, FixtureDir() + ": is a folder"},
        BadRun{"ParseError",
               {"--diff", kEdit, Fixture("broken.po")},
               1,
               Fixture("broken.po") + ": line 10: "}),
    BadRunName);

// Reads the fixtures in place, which the second run allows because --dry-run is refused beside
// --diff before any work is done. It shows that -lang:de applies to the help as well as to the
// error messages.
TEST(TessalyCommand, HelpAndMessagesInGerman) {
    const ProgramRun help = Tessaly({"-lang:de", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("Vergleicht")) << help.out.toStdString();
    ExpectFitsTheTerminal(help.out);
    const ProgramRun bad =
        Tessaly({"-lang:de", "--diff", "--dry-run", Fixture("edit.po"), Fixture("comp.po")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("--dry-run")) << bad.err.toStdString();
    EXPECT_TRUE(bad.err.contains("gehört nur zu")) << bad.err.toStdString();
}

// Two states of the same real catalog: the older one takes over the newer translations.
TEST(CompareCorpus, MergeOfTwoDatesOfOneCatalog) {
    // The corpus is not required: without it the test is reported as skipped and not as failed.
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QDir dir(temp.path());
    // The older state is the one edited and the newer one the comparison. Both are copied, as the
    // merge writes beside its first file.
    const QString edit = CopyInto(CorpusDir() + "/po/util-linux-man.fr.2024-04.po", dir, "fr.po");
    const QString comp = CopyInto(CorpusDir() + "/po/util-linux-man.fr.po", dir, "fr-new.po");

    const ProgramRun diff = Tessaly({"--diff", "--json", edit, comp});
    ASSERT_EQ(diff.exitCode, 0) << diff.err.toStdString();
    // A set of ids without their contexts. The array in the loop is a value of its own, so it
    // stays valid although the parsed document is a temporary.
    QSet<QString> listed;
    for (const QJsonValue& v :
         QJsonDocument::fromJson(diff.out.toUtf8()).object()["different"].toArray())
        listed.insert(v.toObject()["id"].toString());
    // Guards against a corpus whose two states hardly differ, with which the checks below would
    // say little.
    ASSERT_GT(listed.size(), 10);

    const ProgramRun merge = Tessaly({"--merge", edit, comp});
    ASSERT_EQ(merge.exitCode, 0) << merge.err.toStdString();
    EXPECT_TRUE(merge.out.endsWith(QString("\n%1 translations copied\n").arg(listed.size())))
        << merge.out.toStdString();
    // The first copy line has no newline in front of it, hence the 1 that is added: for three
    // copies the search finds two.
    EXPECT_EQ(merge.out.count("\ncopy: ") + 1, listed.size());

    QProcess msgfmt;
    // An independent judge of the result: -c turns on gettext's checks of header, formats and
    // forms, and the compiled catalog is thrown away. The tool has to be installed, since
    // waitForFinished is false if it cannot start; the limit is 60 seconds.
    msgfmt.start("msgfmt", {"-c", "-o", "/dev/null", edit});
    ASSERT_TRUE(msgfmt.waitForFinished(60000));
    EXPECT_EQ(msgfmt.exitCode(), 0) << msgfmt.readAllStandardError().toStdString();

    TPoEntryList before, newer, merged;
    // The merge has already replaced the older state, so it is read back from the backup.
    ASSERT_EQ(before.LoadFromFile(edit + ".bak"), 0);
    ASSERT_EQ(newer.LoadFromFile(comp), 0);
    ASSERT_EQ(merged.LoadFromFile(edit), 0);
    // A merge without --add-new neither adds nor drops entries.
    ASSERT_EQ(merged.TotalEntries(), before.TotalEntries());
    int changed = 0;
    for (const TPoEntry* po = before.FindFirst(); po; po = before.FindNext(po)) {
        const TPoEntry* now = merged.FindEntry(po->MsgId);
        ASSERT_NE(now, nullptr) << po->MsgId.toStdString();
        // Comments of translators stay with their entry, whether or not its translation was
        // copied.
        EXPECT_EQ(now->UserCommentList.Lines(), po->UserCommentList.Lines());
        // A settled entry has no previous-id lines: they went with its fuzzy flag.
        QStringList autoComments = po->AutoCommentList.Lines();
        if (listed.contains(po->MsgId) && po->Fuzzy)
            autoComments.removeIf([](const QString& line) { return line.startsWith("#|"); });
        EXPECT_EQ(now->AutoCommentList.Lines(), autoComments);
        if (listed.contains(po->MsgId)) {
            // The translation comes from the newer state, and the fuzzy flag does not outlive the
            // copy.
            EXPECT_EQ(now->Translation(), newer.FindEntry(po->MsgId)->Translation())
                << po->MsgId.toStdString();
            EXPECT_FALSE(now->Fuzzy);
            ++changed;
        } else {
            EXPECT_EQ(now->Translation(), po->Translation()) << po->MsgId.toStdString();
            EXPECT_EQ(now->Fuzzy, po->Fuzzy);
            // An entry that was not listed keeps its flags as well, not just its text.
            EXPECT_EQ(now->FlagCommentList, po->FlagCommentList);
        }
    }
    // Each listed id was met once: an id missing from the older catalog, or standing there twice,
    // would make the two numbers differ.
    EXPECT_EQ(changed, listed.size());
    // Without --project the header is left alone, the revision date included.
    for (int h = 0; h < PoHeaderCount; ++h)
        EXPECT_EQ(merged.GetHeader(TPoHeaderIds(h)), before.GetHeader(TPoHeaderIds(h)));
}

// Ids that begin with "#" are ordinary ids beside real obsolete entries: listed, merged where
// they stand and saved; the merge changes only the translation lines it copies, the end of the
// file and an id on one long line included.
TEST_F(CompareCommandTest, MergeChangesOnlyTheTranslationLinesOfIdsOfEveryShape) {
    // Longer than the line width at which gettext tools usually wrap. A save that wrapped the
    // entry again would break the comparison of bytes at the end.
    const QByteArray longId = "A very long message id that stands on one line although it is much "
                              "longer than seventy-nine columns";
    // The five arguments are the translations, and everything else is fixed. Two catalogs made
    // here differ in those places alone, so once all five are copied the edited file must equal
    // the other one byte for byte.
    const auto catalog = [&](const char* one, const char* note, const char* install,
                             const char* longText, const char* last) {
        return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
               "#~ msgid \"old\"\n#~ msgstr \"alt\"\n\n"
               "msgid \"#*1\"\nmsgstr \"" +
               QByteArray(one) +
               "\"\n\n"
               "msgid \"#*note\"\nmsgstr \"" +
               note +
               "\"\n\n"
               "#. a Markdown heading\nmsgid \"## Install\"\nmsgstr \"" +
               install +
               "\"\n\n"
               "msgid \"" +
               longId + "\"\nmsgstr \"" + longText +
               "\"\n\n"
               "#~ msgid \"older\"\n#~ msgstr \"aelter\"\n\n"
               "msgid \"last\"\nmsgstr \"" +
               last + "\"\n";
    };
    // "#*note" has no translation yet, so the merge fills an empty text here besides replacing
    // four others.
    const QByteArray before = catalog("eins", "", "Installieren", "kurz", "letzte");
    // The literal is split after \xBC because the following "b" is a hex digit and would otherwise
    // be read as part of the escape.
    const QByteArray review = catalog("Eins!", "Notiz", "Installation",
                                      "lang \xC3\xBC"
                                      "bersetzt",
                                      "Letzte");
    WriteBytes(editPath, before);
    WriteBytes(compPath, review);

    const ProgramRun diff = Tessaly({"--diff", editPath, compPath});
    EXPECT_EQ(diff.exitCode, 0) << diff.err.toStdString();
    // Sorted by character code: "#" comes before "*", so "## Install" stands ahead of "#*1", and
    // the capital A of the long id comes before the small l of "last".
    EXPECT_EQ(diff.out, "5 different translations\n  ## Install\n  #*1\n  #*note\n  " +
                            QString::fromUtf8(longId) +
                            "\n  last\n0 only in edit.po\n0 only in comp.po\n");
    const ProgramRun json = Tessaly({"--diff", "--json", editPath, compPath});
    const QJsonObject doc = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(doc["entries"].toInt(), 5) << "the header and obsolete entries are not entries";
    EXPECT_EQ(doc["different"].toArray().size(), 5);

    const ProgramRun merge = Tessaly({"--merge", editPath, compPath});
    ASSERT_EQ(merge.exitCode, 0) << merge.err.toStdString();
    // All five differences were copied, so the edited file now has the comparison's bytes, with
    // the obsolete entries, the comment and the long line in their places.
    EXPECT_EQ(ReadBytes(editPath), review);
    EXPECT_EQ(ReadBytes(editPath + ".bak"), before);

    // Identical now: nothing left to list.
    EXPECT_EQ(Tessaly({"--diff", editPath, compPath}).out,
              "0 different translations\n0 only in edit.po\n0 only in comp.po\n");
}

} // namespace
