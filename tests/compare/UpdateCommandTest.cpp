// tessaly --update run as the real program: a tree of catalogs, its lines and JSON, its exit
// statuses, and a real catalog against what msgmerge makes of it.
#include "catalog/PoEntryList.h"
#include "compare/Update.h"
#include "tests/common/FileBytes.h"
#include "tests/common/ProgramRun.h"
#include "tests/common/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// TESSALY_EXE is a macro set outside this code. The program runs as a separate process, so the
// tests judge it by its exit status, its two output streams and the files it leaves.
ProgramRun Tessaly(const QStringList& args) {
    return RunProgram(QStringLiteral(TESSALY_EXE), args);
}

// Ends with a blank line, so entries can be appended directly. Its creation date differs from the
// template's 2024-09-09, which lets a test tell from the date alone whether a catalog's header was
// rewritten.
const QByteArray Head = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                        "\"POT-Creation-Date: 2024-01-01 10:00+0000\\n\"\n\n";

class UpdateCommandTest : public testing::Test {
protected:
    // Builds a fresh tree for each test. A failed ASSERT here makes gtest skip the test body, so
    // no test runs against a folder that does not exist.
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        dir = QDir(temp.path());
        ASSERT_TRUE(dir.mkpath("po/sub"));
        pot = dir.filePath("app.pot");
        WriteBytes(pot, "msgid \"\"\nmsgstr \"\"\n"
                        "\"POT-Creation-Date: 2024-09-09 09:09+0000\\n\"\n\n"
                        "msgid \"Open\"\nmsgstr \"\"\n\n"
                        "msgid \"Close the window\"\nmsgstr \"\"\n");
        // fr.po lies one folder deeper than the others, so a run given just "po" has to descend to
        // find it.
        de = dir.filePath("po/de.po");
        fr = dir.filePath("po/sub/fr.po");
        same = dir.filePath("po/same.po");
        // Against the template's two ids this gives one entry of each kind: "Open" matches
        // exactly, "Close the windows" is one letter from the new id and becomes its fuzzy
        // suggestion, and "Gone" has no successor and turns obsolete.
        WriteBytes(de, Head + "msgid \"Open\"\nmsgstr \"Öffnen\"\n\n"
                              "msgid \"Close the windows\"\nmsgstr \"Fenster schließen\"\n\n"
                              "msgid \"Gone\"\nmsgstr \"Weg\"\n");
        WriteBytes(fr, Head + "msgid \"Open\"\nmsgstr \"Ouvrir\"\n");
        // Holds both template ids, translated and without comments, so the creation date is all
        // that differs from the template. That difference alone must not count as a change.
        WriteBytes(same, Head + "msgid \"Open\"\nmsgstr \"Auf\"\n\n"
                                "msgid \"Close the window\"\nmsgstr \"Zu\"\n");
    }
    QTemporaryDir temp;
    QDir dir;
    QString pot, de, fr, same;
};

TEST_F(UpdateCommandTest, UpdatesATreeAndSaysOneLinePerCatalog) {
    const QString broken = dir.filePath("po/broken.po");
    // The id "a" stands twice, which makes this catalog fail. The three sound ones beside it must
    // still be updated, while the run as a whole ends with status 1.
    WriteBytes(broken, "msgid \"a\"\nmsgstr \"b\"\nmsgid \"a\"\nmsgstr \"c\"\n");
    const QByteArray brokenBytes = ReadBytes(broken);
    const ProgramRun run = Tessaly({"--update", "--template=" + pot, dir.filePath("po")});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(broken)) << run.err.toStdString();
    // Compared as one string, so the order of the catalogs is checked too: de.po, same.po, then
    // sub/fr.po. The broken catalog has no line here; it is named on the error stream.
    EXPECT_EQ(run.out, de + ": 1 kept, 1 fuzzy, 0 new untranslated, 1 obsolete\n" + same +
                           ": unchanged\n" + fr +
                           ": 1 kept, 0 fuzzy, 1 new untranslated, 0 obsolete\n");
    EXPECT_EQ(ReadBytes(broken), brokenBytes);
    EXPECT_TRUE(ReadBytes(de).contains("#, fuzzy\n#| msgid \"Close the windows\"\n"
                                       "msgid \"Close the window\"\nmsgstr \"Fenster schließen\""));
    EXPECT_TRUE(ReadBytes(fr).contains("2024-09-09 09:09"));
    // An unchanged catalog keeps even its old creation date and gets no backup, whereas de.po and
    // fr.po were rewritten.
    EXPECT_FALSE(ReadBytes(same).contains("2024-09-09 09:09"));
    EXPECT_TRUE(QFileInfo::exists(de + ".bak"));
    EXPECT_FALSE(QFileInfo::exists(same + ".bak"));
}

TEST_F(UpdateCommandTest, JsonDryRunAndNoFuzzy) {
    const QByteArray before = ReadBytes(de);
    // Without fuzzy matching "Close the window" stays untranslated, and "Close the windows" joins
    // "Gone" as obsolete: 0 fuzzy, 1 untranslated, 2 obsolete. The template is passed here as a
    // separate argument instead of after an equals sign.
    const ProgramRun run =
        Tessaly({"--update", "--json", "--dry-run", "--no-fuzzy", "--template", pot, de, same});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_TRUE(doc["dryRun"].toBool());
    const QJsonArray catalogs = doc["catalogs"].toArray();
    ASSERT_EQ(catalogs.size(), 2);
    const QJsonObject first = catalogs[0].toObject();
    EXPECT_EQ(first["file"].toString(), de);
    EXPECT_EQ(first["kept"].toInt(), 1);
    EXPECT_EQ(first["fuzzy"].toInt(), 0);
    EXPECT_EQ(first["untranslated"].toInt(), 1);
    EXPECT_EQ(first["obsolete"].toInt(), 2);
    // "changed" tells what the update would do and "written" whether it was done, so a dry run
    // reports true and false for the same catalog.
    EXPECT_TRUE(first["changed"].toBool());
    EXPECT_FALSE(first["written"].toBool());
    // isNull is false for a missing key, which Qt reports as undefined, so "error" must be present
    // with a null value.
    EXPECT_TRUE(first["error"].isNull());
    EXPECT_FALSE(catalogs[1].toObject()["changed"].toBool());
    EXPECT_EQ(ReadBytes(de), before);
}

TEST_F(UpdateCommandTest, OutputTakesOneCatalogAndAlwaysWrites) {
    const QString out = dir.filePath("out.po");
    // The messages of this catalog are unchanged, yet a named output file is written, and with the
    // template's date.
    const ProgramRun run = Tessaly({"--update", "--template=" + pot, "--output=" + out, same});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, same + ": unchanged, written\n");
    EXPECT_TRUE(ReadBytes(out).contains("2024-09-09 09:09"));

    const QString nowhere = dir.filePath("no-such-folder/out.po");
    const ProgramRun unwritable =
        Tessaly({"--update", "--template=" + pot, "--output=" + nowhere, same});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.err.contains(nowhere)) << unwritable.err.toStdString();

    // Status 2 stands for arguments that do not fit together, such as two catalogs for one output
    // or no template. Status 1 stands for a file that could not be read or written, as with the
    // absent no.pot below.
    const ProgramRun two = Tessaly({"--update", "--template=" + pot, "--output=" + out, same, de});
    EXPECT_EQ(two.exitCode, 2);
    const ProgramRun noTemplate = Tessaly({"--update", same});
    EXPECT_EQ(noTemplate.exitCode, 2);
    const ProgramRun badTemplate =
        Tessaly({"--update", "--template=" + dir.filePath("no.pot"), de});
    EXPECT_EQ(badTemplate.exitCode, 1);
    EXPECT_TRUE(badTemplate.err.contains("no.pot"));
}

// Two dates of a real catalog: the older updated from the template of the newer. Exact
// matches, obsolete entries and the header agree with msgmerge --previous, and the result
// passes msgfmt -c.
TEST(UpdateCorpus, AgreesWithMsgmergeOnExactMatchesObsoleteEntriesAndHeader) {
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    if (QStandardPaths::findExecutable("msgmerge").isEmpty() ||
        QStandardPaths::findExecutable("msgfmt").isEmpty())
        GTEST_SKIP() << "msgmerge and msgfmt (gettext) are not installed";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir dir(temp.path());
    const QString source = CorpusDir() + "/po/util-linux-man.fr.2024-04.po";
    const QString potFile = CorpusDir() + "/po/util-linux-man.pot";
    const QString ours = dir.filePath("ours.po"), theirs = dir.filePath("theirs.po");
    // Writing to a separate output leaves the corpus catalog as it was, so msgmerge below starts
    // from the same input.
    const ProgramRun run =
        Tessaly({"--update", "--template=" + potFile, "--output=" + ours, source});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QProcess msgmerge;
    msgmerge.start("msgmerge", {"--previous", "-q", "-o", theirs, source, potFile});
    // The limit is ten minutes in milliseconds; Qt's default of 30 seconds could be too short for
    // a large catalog. The call also returns false if the program could not be started.
    ASSERT_TRUE(msgmerge.waitForFinished(600000));
    ASSERT_EQ(msgmerge.exitCode(), 0) << msgmerge.readAllStandardError().toStdString();

    QProcess msgfmt;
    msgfmt.start("msgfmt", {"-c", "-o", "/dev/null", ours});
    ASSERT_TRUE(msgfmt.waitForFinished(600000));
    EXPECT_EQ(msgfmt.exitCode(), 0) << msgfmt.readAllStandardError().toStdString();

    TPoEntryList before, a, b;
    ASSERT_EQ(before.LoadFromFile(source), 0);
    ASSERT_EQ(a.LoadFromFile(ours), 0);
    ASSERT_EQ(b.LoadFromFile(theirs), 0);
    EXPECT_EQ(a.TotalEntries(), b.TotalEntries());
    int exact = 0;
    // An ASSERT inside the lambda returns from that one call and not from the test, so the walk
    // goes on with the next entry.
    b.ForEachEntry([&](const TPoEntry& theirsEntry) {
        if (theirsEntry.Kind != ekMessage) return;
        const TPoEntry* old = before.FindEntry(theirsEntry.MsgId, theirsEntry.MsgCtxt);
        const TPoEntry* oursEntry = a.FindEntry(theirsEntry.MsgId, theirsEntry.MsgCtxt);
        ASSERT_NE(oursEntry, nullptr) << theirsEntry.MsgId.toStdString();
        // An entry counts as exact if the old catalog had the same id, context and plural id. The
        // others are new or fuzzy, where the two programs may choose differently, so just their
        // presence is checked.
        if (!old || old->MsgIdPlural != theirsEntry.MsgIdPlural) return;
        ++exact;
        EXPECT_EQ(oursEntry->Translations, theirsEntry.Translations)
            << theirsEntry.MsgId.toStdString();
        EXPECT_EQ(oursEntry->Fuzzy, theirsEntry.Fuzzy) << theirsEntry.MsgId.toStdString();
        EXPECT_EQ(oursEntry->UserCommentList, theirsEntry.UserCommentList);
        EXPECT_EQ(oursEntry->AutoCommentList, theirsEntry.AutoCommentList)
            << theirsEntry.MsgId.toStdString();
    });
    // Guards against a comparison that passes because hardly any entry was compared.
    EXPECT_GT(exact, 1000);
    // msgmerge drops an obsolete entry whose translation a fuzzy entry took, as the update
    // does; the suggestions differ, so the obsolete entries compared are those whose
    // translation neither output gave a fuzzy entry, as it was or as its previous id says.
    QSet<QString> suggested, sources;
    // Both outputs feed the same two sets, so an obsolete entry is left out of both sides or of
    // neither.
    for (const TPoEntryList* list : {&a, &b})
        list->ForEachEntry([&](const TPoEntry& po) {
            if (po.Kind != ekMessage || !po.Fuzzy) return;
            suggested.insert(po.Translations.join(u'\n'));
            if (const std::optional<TPreviousId> previous = ReadPreviousId(po))
                sources.insert(previous->Id);
        });
    const auto obsoleteEntries = [&](const TPoEntryList& list) {
        QSet<QString> kept;
        list.ForEachEntry([&](const TPoEntry& po) {
            if (!po.IsObsolete()) return;
            const std::optional<TPoEntry> message = ObsoleteMessage(po);
            if (message && (suggested.contains(message->Translations.join(u'\n')) ||
                            sources.contains(message->MsgId)))
                return;
            // The flags and the obsolete lines form the key, so a differing flag shows up as well.
            // An entry that ObsoleteMessage cannot read also ends up here and is compared as text.
            kept.insert(po.FlagLines().join(u'\n') + po.HistCommentList.join(u'\n'));
        });
        return kept;
    };
    const QSet<QString> ao = obsoleteEntries(a), bo = obsoleteEntries(b);
    EXPECT_EQ(ao, bo) << "only ours: " << (ao - bo).size()
                      << ", only msgmerge's: " << (bo - ao).size();
    EXPECT_GT(ao.size(), 1000);
    for (int h = 0; h < PoHeaderCount; ++h)
        EXPECT_EQ(a.GetHeader(TPoHeaderIds(h)), b.GetHeader(TPoHeaderIds(h))) << h;
}

} // namespace
