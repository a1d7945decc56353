// The engine on catalogs as they are found: entries told apart by their context, and saves
// that change only the lines of what was copied and keep the file's permissions.
#include "tests/common/ProgramRun.h"
#include "tests/compare/CompareTestSupport.h"

#include "catalog/PoText.h"
#include "compare/Changes.h"
#include "tests/common/FixedPoClock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Ends with a blank line, so a test can append its first entry straight after it; without that
// line the entry would run on from the header's own.
const QByteArray kHeader =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

class CompareCatalogTest : public testing::Test {
protected:
    // Sets the paths but writes no file: a test fills both before it calls LoadFiles. A fatal
    // failure here keeps the test body from running on an invalid folder.
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        editPath = temp.filePath("edit.po");
        compPath = temp.filePath("comp.po");
        engine.EditFile = editPath;
        engine.CompFile = compPath;
    }
    QTemporaryDir temp;
    QString editPath, compPath;
    // Declared before the engine, which is built from it: members are initialized in the order of
    // their declaration.
    TAnswers answers;
    TCompareEngine engine{answers};
};

TEST_F(CompareCatalogTest, EntriesAreMatchedByContextAndId) {
    // The plain entry has three spaces before its text, a layout that a normalizing writer would
    // lose, so the byte comparison after the save notices a rewrite of an entry that was not
    // copied.
    const QByteArray edit = kHeader + "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Oeffnen\"\n\n"
                                      "#: plain.c:1\nmsgid \"Open\"\nmsgstr   \"Offen\"\n";
    WriteBytes(editPath, edit);
    // Three entries share the id, in another order than in the edited file. The plain one is equal
    // and the button one has no partner, so just the menu one differs and the count is 1.
    WriteBytes(compPath, kHeader + "msgid \"Open\"\nmsgstr \"Offen\"\n\n"
                                   "msgctxt \"button\"\nmsgid \"Open\"\nmsgstr \"Knopf\"\n\n"
                                   "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Aufmachen\"\n");
    ASSERT_TRUE(engine.LoadFiles(true));
    ASSERT_EQ(engine.IdCount(), 1);
    EXPECT_EQ(engine.IdAt(0), "Open");
    EXPECT_EQ(engine.CtxtAt(0), QString("menu"));
    EXPECT_EQ(engine.View().meRef, "Oeffnen");
    EXPECT_EQ(engine.View().meEdit, "Aufmachen");
    EXPECT_EQ(engine.View().meID, "Context: menu\r\nOpen");

    // The command mode's JSON names the context in a field of its own.
    const ProgramRun run =
        RunProgram(QStringLiteral(TESSALY_EXE), {"--diff", "--json", editPath, compPath});
    // The program read the files from disk, so its run has to come before the save below: after it
    // the two menu entries would agree and "different" would be empty.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString json = run.out;
    const QJsonArray different =
        QJsonDocument::fromJson(json.toUtf8()).object()["different"].toArray();
    ASSERT_EQ(different.size(), 1) << json.toStdString();
    EXPECT_EQ(different[0].toObject()["context"].toString(), "menu");
    EXPECT_EQ(different[0].toObject()["id"].toString(), "Open");

    engine.bbCopyIdClick();
    ASSERT_TRUE(engine.bbSaveClick());
    QByteArray expected = edit;
    expected.replace("msgstr \"Oeffnen\"", "msgstr \"Aufmachen\"");
    EXPECT_EQ(ReadBytes(editPath), expected);
    EXPECT_EQ(ReadBytes(editPath + ".bak"), edit);
}

TEST_F(CompareCatalogTest, HeaderCopyChangesOnlyTheFieldsAndTheSaveKeepsPermissions) {
    CopyInto(Fixture("edit.po"), QDir(temp.path()), "edit.po");
    CopyInto(Fixture("comp.po"), QDir(temp.path()), "comp.po");
    const QByteArray original = ReadBytes(editPath);
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a save that
    // lost the permissions would show.
    ASSERT_EQ(::chmod(QFile::encodeName(editPath).constData(), 0640), 0);

    {
        // The clock object ends with this block, before the save, so the revision date has to be
        // taken in CopyHeader. The offset of 7200 seconds becomes +0200, and the 9 seconds do not
        // show in the field.
        const TFixedPoClock fixed(
            QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::OffsetFromUTC, 7200));
        ASSERT_TRUE(engine.LoadFiles(true));
        ASSERT_TRUE(engine.CopyHeader("fruit 3.0"));
    }
    ASSERT_TRUE(engine.bbSaveClick());

    QByteArray expected = original;
    // The Last-Translator field goes with its whole line, newline included, while the others
    // change within their lines.
    expected.replace("\"Project-Id-Version: fruit 1.0\\n\"", "\"Project-Id-Version: fruit 3.0\\n\"")
        .replace("\"PO-Revision-Date: 2023-01-02 03:04+0100\\n\"",
                 "\"PO-Revision-Date: 2024-05-06 07:08+0200\\n\"")
        .replace("\"Last-Translator: Old Translator <old@example.org>\\n\"\n", "")
        .replace("German <old-team@example.org>", "Deutsch <team@example.org>")
        .replace("\"Language: de\\n\"", "\"Language: de_DE\\n\"");
    EXPECT_EQ(ReadBytes(editPath).toStdString(), expected.toStdString());
    EXPECT_EQ(ReadBytes(editPath + ".bak"), original);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(editPath).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permissions together with setuid, setgid and
    // sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The window and the review of changes are one comparison with two rules of what differs: the
// window lists what the second catalog offers to copy, the review every change a reviewer reads;
// the messages only one side has are the same to both.
TEST_F(CompareCatalogTest, WindowAndReviewShareTheComparisonWithTheirOwnRules) {
    const QByteArray edit = kHeader + "msgid \"Open\"\nmsgstr \"Oeffnen\"\n\n"
                                      "msgid \"Save\"\nmsgstr \"Sichern\"\n\n"
                                      "# checked\nmsgid \"Quit\"\nmsgstr \"Ende\"\n\n"
                                      "msgid \"Gone\"\nmsgstr \"Weg\"\n";
    const QByteArray comp = kHeader + "msgid \"Open\"\nmsgstr \"Öffnen\"\n\n"
                                      "#, fuzzy\nmsgid \"Save\"\nmsgstr \"Speichern\"\n\n"
                                      "msgid \"Quit\"\nmsgstr \"Ende\"\n\n"
                                      "msgid \"New\"\nmsgstr \"Neu\"\n";
    WriteBytes(editPath, edit);
    WriteBytes(compPath, comp);
    ASSERT_TRUE(engine.LoadFiles(true));
    QStringList listed;
    for (int i = 0; i < engine.IdCount(); ++i)
        listed.append(engine.IdAt(i));
    // A fuzzy translation is none to copy, and a comment is not copied.
    EXPECT_EQ(listed, QStringList({"Open"}));

    TCatalogChanges changes;
    LoadChanges(changes, editPath, compPath);
    ASSERT_TRUE(changes.Failure.IsEmpty()) << changes.Failure.Message().toStdString();
    // Keeps the order of the pointers, so the comparisons below check the sorting as well as the
    // membership.
    const auto ids = [](const std::vector<const TPoEntry*>& entries) {
        QStringList list;
        for (const TPoEntry* e : entries)
            list.append(e->MsgId);
        return list;
    };
    // Sorted by id, while the file order is Open, Save, Quit. Quit differs by its comment alone.
    EXPECT_EQ(ids(changes.Compared.Differing), QStringList({"Open", "Quit", "Save"}));
    EXPECT_EQ(ids(changes.Compared.OnlyInFirst), ids(engine.OnlyInEdit()));
    EXPECT_EQ(ids(changes.Compared.OnlyInSecond), ids(engine.OnlyInComparison()));
    EXPECT_EQ(ids(changes.Compared.OnlyInFirst), QStringList({"Gone"}));
    EXPECT_EQ(ids(changes.Compared.OnlyInSecond), QStringList({"New"}));
    // Index 2 is "Save" in the sorted list; AfterOf leads from the first catalog's entry to its
    // partner in the second, whose text is "Speichern".
    EXPECT_EQ(changes.AfterOf(*changes.Compared.Differing[2]).Translation(), "Speichern");
}

} // namespace
