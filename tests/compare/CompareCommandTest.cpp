// The headless mode, run as the real program on files in a temporary folder.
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

namespace {

ProgramRun Tessaly(const QStringList& args, const QList<QPair<QString, QString>>& env = {}) {
    return RunProgram(QStringLiteral(TESSALY_EXE), args, env);
}

const QString kOrange = QStringLiteral("Orange");

class CompareCommandTest : public testing::Test {
protected:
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

TEST_F(CompareCommandTest, DiffPrintsListedIdsOneALine) {
    const ProgramRun run = Tessaly({"--diff", editPath, compPath});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "Banana\nCherry\nElder\nGrape\nLemon\nOrange\n");
    EXPECT_TRUE(run.err.isEmpty());
}

TEST_F(CompareCommandTest, DiffJsonHoldsTheStoredTexts) {
    const ProgramRun run = Tessaly({"--diff", "--json", editPath, compPath});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    const QJsonObject root = doc.object();
    EXPECT_EQ(root["edit"].toString(), editPath);
    EXPECT_EQ(root["comparison"].toString(), compPath);
    EXPECT_EQ(root["entries"].toInt(), 12);
    const QJsonArray different = root["different"].toArray();
    ASSERT_EQ(different.size(), 6);

    QStringList ids;
    for (const QJsonValue& v : different)
        ids.append(v.toObject()["id"].toString());
    EXPECT_EQ(ids, (QStringList{"Banana", "Cherry", "Elder", "Grape", "Lemon", kOrange}));

    const QJsonObject elder = different[2].toObject();
    EXPECT_EQ(elder["edit"].toArray(), QJsonArray{"Holunder alt"});
    EXPECT_EQ(elder["comparison"].toArray(), QJsonArray{"Holunder"});
    EXPECT_TRUE(elder["idPlural"].isNull());
    EXPECT_EQ(elder["editLine"].toInt(), 28);
    EXPECT_EQ(elder["comparisonLine"].toInt(), 26);
    EXPECT_TRUE(elder["editFuzzy"].toBool());
    EXPECT_FALSE(different[0].toObject()["editFuzzy"].toBool());
    EXPECT_EQ(different[4].toObject()["comparison"].toArray(), QJsonArray{"Zitrone\nneu"});
    // Plural forms as arrays, the plural id of its own: no NUL anywhere.
    const QJsonObject orange = different[5].toObject();
    EXPECT_EQ(orange["idPlural"].toString(), "Oranges");
    EXPECT_EQ(orange["edit"].toArray(), (QJsonArray{"Orange", "Orangen"}));
    EXPECT_EQ(orange["comparison"].toArray(), (QJsonArray{"Apfelsine", "Apfelsinen"}));
    EXPECT_FALSE(run.out.contains("\\u0000"));
}

TEST_F(CompareCommandTest, DiffOfIdenticalCatalogsIsEmpty) {
    const ProgramRun text = Tessaly({"--diff", editPath, editPath});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.isEmpty()) << text.out.toStdString();
    const ProgramRun json = Tessaly({"--diff", "--json", editPath, editPath});
    EXPECT_EQ(json.exitCode, 0);
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(root["entries"].toInt(), 12);
    EXPECT_TRUE(root["different"].isArray());
    EXPECT_TRUE(root["different"].toArray().isEmpty());
}

TEST_F(CompareCommandTest, DiffNamesFileLineAndReasonOnFailure) {
    const QString broken = CopyInto(Fixture("broken.po"), dir, "broken.po");
    const QString missing = dir.filePath("missing.po");
    const QString folder = dir.filePath("folder.po");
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
        const QString error =
            row.line ? row.file + ": line 10: " + row.reason : row.file + ": " + row.reason;
        SCOPED_TRACE(error.toStdString());
        const ProgramRun json = Tessaly({"--diff", "--json", row.edit, row.comp});
        EXPECT_EQ(json.exitCode, 1);
        const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
        EXPECT_EQ(root.keys(), (QStringList{"error", "file", "line", "reason"}));
        EXPECT_EQ(root["error"].toString(), error);
        EXPECT_EQ(root["file"].toString(), row.file);
        EXPECT_EQ(root["line"].toInt(), row.line);
        EXPECT_EQ(root["reason"].toString(), row.reason);
        const ProgramRun text = Tessaly({"--diff", row.edit, row.comp});
        EXPECT_EQ(text.exitCode, 1);
        EXPECT_TRUE(text.out.isEmpty());
        EXPECT_EQ(text.err.trimmed(), "tessaly: " + error);
    }
}

TEST_F(CompareCommandTest, MergeCopiesEveryListedTranslationAndKeepsABackup) {
    const QByteArray original = ReadBytes(editPath);
    const ProgramRun run = Tessaly({"--merge", editPath, compPath});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "6 translations copied\n");
    EXPECT_EQ(ReadBytes(editPath + ".bak"), original);
    EXPECT_FALSE(QFile::exists(editPath + ".tmp"));

    TPoEntryList before, comp, merged;
    ASSERT_EQ(before.LoadFromFile(editPath + ".bak"), 0);
    ASSERT_EQ(comp.LoadFromFile(compPath), 0);
    ASSERT_EQ(merged.LoadFromFile(editPath), 0);
    const QSet<QString> listed = {"Banana", "Cherry", "Elder", "Grape", "Lemon", kOrange};
    for (const TPoEntry* po = before.FindFirst(); po; po = before.FindNext(po)) {
        SCOPED_TRACE(po->MsgId.toStdString());
        const TPoEntry* now = merged.FindEntry(po->MsgId);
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
    EXPECT_TRUE(Tessaly({"--diff", editPath, compPath}).out.isEmpty());
}

TEST_F(CompareCommandTest, MergeWithProjectCopiesTheHeader) {
    const ProgramRun run = Tessaly({"--merge", "--project=fruit 9", editPath, compPath});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    TPoEntryList merged;
    ASSERT_EQ(merged.LoadFromFile(editPath), 0);
    EXPECT_EQ(merged.GetHeader(hiProjectId), "fruit 9");
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d[+-]\d{4}$)")
                    .match(merged.GetHeader(hiRevisionDate))
                    .hasMatch())
        << merged.GetHeader(hiRevisionDate).toStdString();
    EXPECT_NE(merged.GetHeader(hiRevisionDate), "2023-01-02 03:04+0100");
    EXPECT_EQ(merged.GetHeader(hiLastTranslator), "");
    EXPECT_EQ(merged.GetHeader(hiLanguageTeam), "Deutsch <team@example.org>");
    EXPECT_EQ(merged.GetHeader(hiLanguage), "de_DE");
}

TEST_F(CompareCommandTest, MergeWithNothingToCopyWritesNothing) {
    const QString same = CopyInto(Fixture("edit.po"), dir, "same.po");
    const QByteArray original = ReadBytes(editPath);
    const ProgramRun run = Tessaly({"--merge", "--project=x", editPath, same});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "No different strings found!\n");
    EXPECT_EQ(ReadBytes(editPath), original);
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

    ASSERT_TRUE(dir.mkpath("edit.po.bak/inside")); // a folder is not deleted as a backup
    run = Tessaly({"--merge", editPath, compPath});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(editPath + ".bak")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(ReadBytes(editPath), original);
    EXPECT_TRUE(QFileInfo(editPath + ".bak/inside").isDir());
}

TEST_F(CompareCommandTest, HelpVersionAndUsageErrors) {
    ProgramRun run = Tessaly({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("--merge [--project=ID] EDITFILE COMPFILE"));
    ExpectFitsTheTerminal(run.out);
    run = Tessaly({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "tessaly " QLT_VERSION "\n");
    EXPECT_TRUE(Tessaly({"--help"}).out.contains("\n  tessaly [EDITFILE [COMPFILE]]\n"));
    // The window's single-dash options are not taken for files.
    run = Tessaly({"--diff", "-lang:de", editPath, compPath});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

// Every kind of wrong usage and unreadable file: the status, and one line on stderr that names
// the option or the file.
class TessalyBadRun : public testing::TestWithParam<BadRun> {};

TEST_P(TessalyBadRun, ExitsWithItsStatusAndNamesTheCulprit) {
    ExpectBadRun(Tessaly(GetParam().args, GetParam().env), GetParam(), QStringLiteral("tessaly"));
}

const QString kEdit = Fixture("edit.po"), kComp = Fixture("comp.po");

INSTANTIATE_TEST_SUITE_P(
    Cases, TessalyBadRun,
    testing::Values(
        BadRun{"UnknownOption", {"--diff", "--frobnicate", kEdit, kComp}, 2, "--frobnicate"},
        BadRun{"UnknownOptionAlone", {"--bogus"}, 2, "--bogus"},
        BadRun{"AbbreviatedMode", {"--dif", kEdit, kComp}, 2, "--dif"},
        BadRun{"TwoModes", {"--diff", "--merge", kEdit, kComp}, 2, "--merge"},
        BadRun{"JsonWithMerge", {"--merge", "--json", kEdit, kComp}, 2, "--json"},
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

TEST(TessalyCommand, HelpAndMessagesInGerman) {
    const ProgramRun help = Tessaly({"-lang:de", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("Vergleicht")) << help.out.toStdString();
    ExpectFitsTheTerminal(help.out);
    const ProgramRun bad =
        Tessaly({"-lang:de", "--merge", "--json", Fixture("edit.po"), Fixture("comp.po")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("--json")) << bad.err.toStdString();
    EXPECT_TRUE(bad.err.contains("gehört nur zu")) << bad.err.toStdString();
}

// Two states of the same real catalog: the older one takes over the newer translations.
TEST(CompareCorpus, MergeOfTwoDatesOfOneCatalog) {
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QDir dir(temp.path());
    const QString edit = CopyInto(CorpusDir() + "/po/util-linux-man.fr.2024-04.po", dir, "fr.po");
    const QString comp = CopyInto(CorpusDir() + "/po/util-linux-man.fr.po", dir, "fr-new.po");

    const ProgramRun diff = Tessaly({"--diff", "--json", edit, comp});
    ASSERT_EQ(diff.exitCode, 0) << diff.err.toStdString();
    QSet<QString> listed;
    for (const QJsonValue& v :
         QJsonDocument::fromJson(diff.out.toUtf8()).object()["different"].toArray())
        listed.insert(v.toObject()["id"].toString());
    ASSERT_GT(listed.size(), 10);

    const ProgramRun merge = Tessaly({"--merge", edit, comp});
    ASSERT_EQ(merge.exitCode, 0) << merge.err.toStdString();
    EXPECT_EQ(merge.out, QString("%1 translations copied\n").arg(listed.size()));

    QProcess msgfmt;
    msgfmt.start("msgfmt", {"-c", "-o", "/dev/null", edit});
    ASSERT_TRUE(msgfmt.waitForFinished(60000));
    EXPECT_EQ(msgfmt.exitCode(), 0) << msgfmt.readAllStandardError().toStdString();

    TPoEntryList before, newer, merged;
    ASSERT_EQ(before.LoadFromFile(edit + ".bak"), 0);
    ASSERT_EQ(newer.LoadFromFile(comp), 0);
    ASSERT_EQ(merged.LoadFromFile(edit), 0);
    ASSERT_EQ(merged.TotalEntries(), before.TotalEntries());
    int changed = 0;
    for (const TPoEntry* po = before.FindFirst(); po; po = before.FindNext(po)) {
        const TPoEntry* now = merged.FindEntry(po->MsgId);
        ASSERT_NE(now, nullptr) << po->MsgId.toStdString();
        EXPECT_EQ(now->UserCommentList, po->UserCommentList);
        EXPECT_EQ(now->AutoCommentList, po->AutoCommentList);
        if (listed.contains(po->MsgId)) {
            EXPECT_EQ(now->Translation(), newer.FindEntry(po->MsgId)->Translation())
                << po->MsgId.toStdString();
            EXPECT_FALSE(now->Fuzzy);
            ++changed;
        } else {
            EXPECT_EQ(now->Translation(), po->Translation()) << po->MsgId.toStdString();
            EXPECT_EQ(now->Fuzzy, po->Fuzzy);
            EXPECT_EQ(now->FlagCommentList, po->FlagCommentList);
        }
    }
    EXPECT_EQ(changed, listed.size());
    for (int h = 0; h < PoHeaderCount; ++h)
        EXPECT_EQ(merged.GetHeader(TPoHeaderIds(h)), before.GetHeader(TPoHeaderIds(h)));
}

// Ids that begin with "#" are ordinary ids beside real obsolete entries: listed, merged where
// they stand and saved; the merge changes only the translation lines it copies, the end of the
// file and an id on one long line included.
TEST_F(CompareCommandTest, MergeChangesOnlyTheTranslationLinesOfIdsOfEveryShape) {
    const QByteArray longId = "A very long message id that stands on one line although it is much "
                              "longer than seventy-nine columns";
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
    const QByteArray before = catalog("eins", "", "Installieren", "kurz", "letzte");
    const QByteArray review = catalog("Eins!", "Notiz", "Installation",
                                      "lang \xC3\xBC"
                                      "bersetzt",
                                      "Letzte");
    WriteBytes(editPath, before);
    WriteBytes(compPath, review);

    const ProgramRun diff = Tessaly({"--diff", editPath, compPath});
    EXPECT_EQ(diff.exitCode, 0) << diff.err.toStdString();
    EXPECT_EQ(diff.out, "## Install\n#*1\n#*note\n" + QString::fromUtf8(longId) + "\nlast\n");
    const ProgramRun json = Tessaly({"--diff", "--json", editPath, compPath});
    const QJsonObject doc = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(doc["entries"].toInt(), 5) << "the header and obsolete entries are not entries";
    EXPECT_EQ(doc["different"].toArray().size(), 5);

    const ProgramRun merge = Tessaly({"--merge", editPath, compPath});
    ASSERT_EQ(merge.exitCode, 0) << merge.err.toStdString();
    EXPECT_EQ(ReadBytes(editPath), review);
    EXPECT_EQ(ReadBytes(editPath + ".bak"), before);

    // Identical now: nothing left to list.
    EXPECT_EQ(Tessaly({"--diff", editPath, compPath}).out, "");
}

} // namespace
