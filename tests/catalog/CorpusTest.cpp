// Real catalogs of public projects: they load, a saved copy is stable, gettext's own
// tools accept it, and nothing a translator wrote is changed on the way.
#include "PoEntryList.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString CorpusFile(const std::string& name) {
    return RealFilesDir() + "/po/" + QString::fromStdString(name);
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int FirstContextLine(const QByteArray& bytes);

std::vector<std::string> CorpusCatalogs() {
    std::vector<std::string> names;
    const QDir dir(RealFilesDir() + "/po");
    for (const QString& name : dir.entryList({"*.po", "*.pot"}, QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}


// The catalogs without message contexts, which the catalog can load.
std::vector<std::string> LoadableCatalogs() {
    std::vector<std::string> names;
    for (const std::string& name : CorpusCatalogs())
        if (FirstContextLine(ReadAll(CorpusFile(name))) == 0)
            names.push_back(name);
    return names;
}

// The 1-based line of the first msgctxt keyword, or 0.
int FirstContextLine(const QByteArray& bytes) {
    int line = 1;
    for (QByteArrayView rest = bytes; !rest.isEmpty(); ++line) {
        const qsizetype nl = rest.indexOf('\n');
        const QByteArrayView text = nl < 0 ? rest : rest.first(nl);
        if (text.trimmed().startsWith("msgctxt"))
            return line;
        rest = nl < 0 ? QByteArrayView() : rest.sliced(nl + 1);
    }
    return 0;
}

struct ToolResult {
    int exitCode;
    QByteArray output;
};

ToolResult RunTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(300000))
        return {-1, "did not finish"};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll()};
}

// gettext's own normal form of a catalog: every comment, flag and obsolete entry, wrapped
// the same way, so two files that say the same thing give the same bytes.
QByteArray Normalized(const QString& path, const QString& out) {
    const ToolResult result = RunTool("msgcat", {"--no-wrap", "--to-code=UTF-8", "-o", out, path});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    return ReadAll(out);
}

class CorpusCatalogTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Temp(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_P(CorpusCatalogTest, LoadsOrFailsAtItsFirstContextLine) {
    const QString path = CorpusFile(GetParam());
    const int contextLine = FirstContextLine(ReadAll(path));
    TPoEntryList list;
    EXPECT_EQ(list.LoadFromFile(path), contextLine);
    EXPECT_EQ(list.Loaded(), contextLine == 0);
}

class CorpusRoundTripTest : public CorpusCatalogTest {};

TEST_P(CorpusRoundTripTest, SavedCopyIsStableAndSaysWhatTheOriginalSays) {
    const QString path = CorpusFile(GetParam());
    TPoEntryList original;
    ASSERT_EQ(original.LoadFromFile(path), 0);
    original.SaveToFile(Temp("a.po"), true);
    TPoEntryList copy;
    ASSERT_EQ(copy.LoadFromFile(Temp("a.po")), 0);
    copy.SaveToFile(Temp("b.po"), true);
    EXPECT_TRUE(ReadAll(Temp("a.po")) == ReadAll(Temp("b.po"))) << "second save differs";

    // Entry by entry, in the catalog's own terms.
    ASSERT_EQ(copy.TotalEntries(), original.TotalEntries());
    for (const TPoEntry* po = original.FindFirst(); po; po = original.FindNext(po)) {
        const TPoEntry* again = copy.FindEntry(po->MsgId);
        ASSERT_NE(again, nullptr) << po->MsgId.toStdString();
        EXPECT_EQ(again->MsgStr, po->MsgStr);
        EXPECT_EQ(again->Fuzzy, po->Fuzzy);
        EXPECT_EQ(again->FlagCommentList, po->FlagCommentList);
        EXPECT_EQ(again->UserCommentList, po->UserCommentList);
        EXPECT_EQ(again->AutoCommentList, po->AutoCommentList);
        EXPECT_EQ(again->HistCommentList, po->HistCommentList);
        EXPECT_EQ(again->IdEntry, po->IdEntry);
    }

    // And in gettext's terms: its compiler accepts the copy wherever it accepts the
    // original, and its normal form of both is the same.
    const ToolResult originalCheck = RunTool("msgfmt", {"-o", "/dev/null", path});
    if (originalCheck.exitCode == 0) {
        const ToolResult copyCheck = RunTool("msgfmt", {"-o", "/dev/null", Temp("a.po")});
        EXPECT_EQ(copyCheck.exitCode, 0) << copyCheck.output.toStdString();
    }
    const QByteArray expected = Normalized(path, Temp("original.norm.po"));
    const QByteArray actual = Normalized(Temp("a.po"), Temp("copy.norm.po"));
    ASSERT_FALSE(expected.isEmpty());
    if (expected != actual) {
        const ToolResult diff =
            RunTool("diff", {"-u", Temp("original.norm.po"), Temp("copy.norm.po")});
        FAIL() << "gettext reads the copy differently:\n"
               << diff.output.left(3000).toStdString();
    }
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusCatalogTest, testing::ValuesIn(CorpusCatalogs()), TestName);
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusRoundTripTest, testing::ValuesIn(LoadableCatalogs()),
                         TestName);

TEST(Corpus, IsThere) {
    // Without the corpus, the samples: one catalog with message contexts, one without.
    EXPECT_GE(CorpusCatalogs().size(), HasCorpus() ? 20u : 2u) << RealFilesDir().toStdString();
    EXPECT_GE(LoadableCatalogs().size(), HasCorpus() ? 15u : 1u);
}

} // namespace
