// Real catalogs of public projects: every one loads, saving it unchanged gives its very
// bytes, a change touches only the lines of the entry changed, and what the writer writes
// anew says what the original says, in gettext's own terms.
#include "catalog/PoEntryList.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Paths relative to the corpus folder: the gettext catalogs and those of the Pascal projects.
std::vector<std::string> CorpusCatalogs() {
    std::vector<std::string> names;
    for (const char* folder : {"po", "pascal/catalogs"}) {
        const QDir dir(CorpusDir() + "/" + folder);
        for (const QString& name : dir.entryList({"*.po", "*.pot"}, QDir::Files, QDir::Name))
            names.push_back(std::string(folder) + "/" + name.toStdString());
    }
    return names;
}

struct ToolResult {
    int exitCode;
    QByteArray output;
};

ToolResult RunTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(300000)) return {-1, "did not finish"};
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
    void SetUp() override {
        if (!QDir(CorpusDir()).exists())
            GTEST_SKIP() << "no corpus at " << CorpusDir().toStdString();
        ASSERT_TRUE(dir.isValid());
    }
    QString Path() const { return CorpusDir() + "/" + QString::fromStdString(GetParam()); }
    QString Temp(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_P(CorpusCatalogTest, LoadsAndSavesUnchangedToTheSameBytes) {
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Path()), 0);
    ASSERT_TRUE(list.Loaded());
    list.SaveToFile(Temp("same.po"), true);
    EXPECT_TRUE(ReadAll(Temp("same.po")) == ReadAll(Path())) << "an unchanged save differs";
}

TEST_P(CorpusCatalogTest, EntriesWrittenAnewSayWhatTheOriginalSays) {
    TPoEntryList original;
    ASSERT_EQ(original.LoadFromFile(Path()), 0);
    // Copies have no lines of their own to be written from: the writer writes them all.
    TPoEntryList copy;
    original.ForEachEntry([&](TPoEntry& po) {
        TPoEntry entry(po);
        copy.AddEntry(entry);
    });
    copy.SaveToFile(Temp("a.po"), true);
    ASSERT_NE(ReadAll(Temp("a.po")), ReadAll(Path())) << "the writer was not used";
    // A catalog not read from a file is written with CR LF; gettext keeps a CR as text.
    if (!ReadAll(Path()).contains("\r\n")) {
        QByteArray bytes = ReadAll(Temp("a.po"));
        bytes.replace("\r\n", "\n");
        WriteBytes(Temp("a.po"), bytes);
    }

    TPoEntryList again;
    ASSERT_EQ(again.LoadFromFile(Temp("a.po")), 0);
    ASSERT_EQ(again.TotalEntries(), original.TotalEntries());
    for (const TPoEntry* po = original.FindFirst(); po; po = original.FindNext(po)) {
        const TPoEntry* read = again.FindEntry(po->MsgId, po->MsgCtxt);
        ASSERT_NE(read, nullptr) << po->Identity().toStdString();
        EXPECT_TRUE(read->SameContent(*po)) << po->Identity().toStdString();
        EXPECT_EQ(read->IdEntry, po->IdEntry);
    }

    // In gettext's terms: its compiler accepts the copy wherever it accepts the original,
    // and its normal form of both is the same.
    const ToolResult originalCheck = RunTool("msgfmt", {"-o", "/dev/null", Path()});
    if (originalCheck.exitCode == 0) {
        const ToolResult copyCheck = RunTool("msgfmt", {"-o", "/dev/null", Temp("a.po")});
        EXPECT_EQ(copyCheck.exitCode, 0) << copyCheck.output.toStdString();
    }
    const QByteArray expected = Normalized(Path(), Temp("original.norm.po"));
    const QByteArray actual = Normalized(Temp("a.po"), Temp("copy.norm.po"));
    ASSERT_FALSE(expected.isEmpty());
    if (expected != actual) {
        const ToolResult diff =
            RunTool("diff", {"-u", Temp("original.norm.po"), Temp("copy.norm.po")});
        FAIL() << "gettext reads the copy differently:\n" << diff.output.left(3000).toStdString();
    }
}

// Leaving the comment lines in the kept bytes changes nothing a save writes, after changes of
// translations, fuzzy flags and a header field.
TEST_P(CorpusCatalogTest, CommentsLeftInTheFileAreWrittenAsIfHeld) {
    QByteArray saved[2];
    for (bool fromSource : {false, true}) {
        TPoEntryList list;
        TPoLoadOptions options;
        options.CommentsFromSource = fromSource;
        ASSERT_EQ(list.LoadFromFile(Path(), options), 0);
        int n = 0;
        list.ForEachEntry([&](TPoEntry& po) {
            if (po.IsHeader()) return;
            if (++n % 5 == 0 && po.HasTranslation()) po.Translations.last() += QStringLiteral("!");
            if (n % 7 == 0) po.Fuzzy = !po.Fuzzy;
        });
        list.SetHeader(hiLanguage, QStringLiteral("xx"));
        list.SaveToFile(Temp("saved.po"), true);
        saved[fromSource] = ReadAll(Temp("saved.po"));
    }
    EXPECT_TRUE(saved[1] == saved[0]) << "the saves differ";
}

// In a file that is in gettext's own layout (msgcat writes it as it is), a changed translation
// is written as gettext writes it: the file stays in that layout, and the lines that change
// are those of the form that changed.
TEST_P(CorpusCatalogTest, AChangedTranslationKeepsTheFileInGettextsLayout) {
    if (QStandardPaths::findExecutable("msgcat").isEmpty()) GTEST_SKIP() << "msgcat is missing";
    const ToolResult same = RunTool("msgcat", {"-o", Temp("msgcat.po"), Path()});
    ASSERT_EQ(same.exitCode, 0) << same.output.toStdString();
    if (ReadAll(Temp("msgcat.po")) != ReadAll(Path()))
        GTEST_SKIP() << "not in gettext's layout: msgcat writes it otherwise";

    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(Path()), 0);
    // The texts given: the longest translation of the file, which wraps, and a short one.
    QString longest;
    std::vector<const TPoEntry*> singular, plural, untranslated;
    list.ForEachEntry([&](const TPoEntry& po) {
        if (po.Kind != ekMessage) return;
        for (const QString& form : po.Translations)
            if (form.size() > longest.size() && !form.contains(u'\n')) longest = form;
        if (po.IsPlural() && po.Translations.size() > 1 && po.HasTranslation())
            plural.push_back(&po);
        else if (!po.IsPlural() && po.HasTranslation())
            singular.push_back(&po);
        else if (!po.IsPlural())
            untranslated.push_back(&po);
    });
    struct Change {
        const std::vector<const TPoEntry*>& from;
        QString text;
        qsizetype form;
    };
    const Change changes[] = {{singular, longest, 0},
                              {singular, QStringLiteral("Kurz"), 0},
                              {untranslated, longest.left(30) + u' ' + longest, 0},
                              {plural, longest, 1}};
    int tried = 0;
    for (const Change& change : changes) {
        if (change.from.empty()) continue;
        ++tried;
        const TPoEntry* chosen = change.from[change.from.size() / 2];
        SCOPED_TRACE(chosen->MsgId.toStdString());
        TPoEntryList edited;
        ASSERT_EQ(edited.LoadFromFile(Path()), 0);
        TPoEntry* po = edited.FindEntry(chosen->MsgId, chosen->MsgCtxt);
        ASSERT_NE(po, nullptr);
        po->Translations[change.form] = change.text;
        edited.SaveToFile(Temp("edited.po"), true);

        const ToolResult again =
            RunTool("msgcat", {"-o", Temp("edited.msgcat.po"), Temp("edited.po")});
        ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
        if (ReadAll(Temp("edited.msgcat.po")) != ReadAll(Temp("edited.po"))) {
            const ToolResult diff =
                RunTool("diff", {"-u", Temp("edited.msgcat.po"), Temp("edited.po")});
            ADD_FAILURE() << "msgcat writes the edited file otherwise:\n"
                          << diff.output.left(3000).toStdString();
        }
        const ToolResult diff = RunTool("diff", {"-U0", Path(), Temp("edited.po")});
        ASSERT_EQ(diff.exitCode, 1) << diff.output.toStdString();
        const QStringList lines = QString::fromUtf8(diff.output).split(u'\n');
        EXPECT_EQ(lines.filter(QRegularExpression("^@@")).size(), 1) << diff.output.toStdString();
        const QString keyword = change.form == 0 && !po->IsPlural()
                                    ? QStringLiteral("msgstr ")
                                    : QStringLiteral("msgstr[%1] ").arg(change.form);
        for (const QString& line : lines) {
            if (!(line.startsWith(u'-') || line.startsWith(u'+')) || line.startsWith(u"---") ||
                line.startsWith(u"+++"))
                continue;
            const QString text = line.sliced(1);
            EXPECT_TRUE(text.startsWith(u'"') || text.startsWith(keyword)) << line.toStdString();
        }
    }
    EXPECT_GT(tried, 0);
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Without the corpus there is no catalog to test; Corpus.IsThere says so.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusCatalogTest);
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusCatalogTest, testing::ValuesIn(CorpusCatalogs()), TestName);

TEST(Corpus, IsThere) {
    if (!QDir(CorpusDir()).exists()) GTEST_SKIP() << "no corpus at " << CorpusDir().toStdString();
    EXPECT_EQ(CorpusCatalogs().size(), 33u);
}

// A merge of one translation changes the lines of that entry's translation and nothing else.
TEST(Corpus, ChangingOneTranslationChangesOnlyItsLines) {
    const QString path = CorpusDir() + "/po/sphinx.fr.po";
    if (!QFile::exists(path)) GTEST_SKIP() << "no corpus at " << CorpusDir().toStdString();
    QTemporaryDir dir;
    const QString edited = dir.filePath("sphinx.fr.po");
    ASSERT_TRUE(QFile::copy(path, edited));

    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(edited), 0);
    // A translated entry in the middle of the file, with comments above it.
    std::vector<TPoEntry*> translated;
    list.ForEachEntry([&](TPoEntry& po) {
        if (!po.IsHeader() && po.HasTranslation() && !po.AutoCommentList.isEmpty() &&
            !po.IsPlural())
            translated.push_back(&po);
    });
    ASSERT_GT(translated.size(), 10u);
    TPoEntry* po = translated[translated.size() / 2];
    const qint32 idLine = po->IdLine;
    po->SetTranslation(QStringLiteral("Une traduction nouvelle"));
    list.SaveToFile(edited, true);

    const ToolResult diff = RunTool("diff", {"-U0", path, edited});
    ASSERT_EQ(diff.exitCode, 1) << diff.output.toStdString();
    const QStringList hunks =
        QString::fromUtf8(diff.output).split('\n').filter(QRegularExpression("^@@"));
    ASSERT_EQ(hunks.size(), 1) << diff.output.toStdString();
    // The removed lines begin after the entry's msgid line and end before the next entry.
    const QRegularExpressionMatch m =
        QRegularExpression(R"(^@@ -(\d+)(?:,(\d+))? \+)").match(hunks[0]);
    ASSERT_TRUE(m.hasMatch());
    const int from = m.captured(1).toInt();
    const int count = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    EXPECT_GT(from, idLine);
    const QStringList lines = QString::fromUtf8(ReadAll(path)).split('\n');
    for (int line = from; line < from + count; ++line)
        EXPECT_FALSE(lines[line - 1].isEmpty() || lines[line - 1].startsWith("msgid") ||
                     lines[line - 1].startsWith("#"))
            << "line " << line << ": " << lines[line - 1].toStdString();
    EXPECT_TRUE(diff.output.contains("+msgstr \"Une traduction nouvelle\"\n"));

    TPoEntryList again;
    ASSERT_EQ(again.LoadFromFile(edited), 0);
    EXPECT_EQ(again.FindEntry(po->MsgId, po->MsgCtxt)->Translation(), "Une traduction nouvelle");
}

} // namespace
