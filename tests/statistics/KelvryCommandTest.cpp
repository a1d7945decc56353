// The command mode, run as the real program.
#include "PoEntryList.h"
#include "QtPrinters.h"
#include "TestPaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString Fixture(const char* name) { return FixtureDir() + "/" + name; }

struct ProgramRun {
    int exitCode = -1;
    QString out, err;
};

ProgramRun Kelvry(const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KELVRY_PATH), args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(KelvryCommand, PrintsTheRowsAsTheWindowShowsThem) {
    const ProgramRun run = Kelvry({"--stats", Fixture("ten.po"), Fixture("header-only.po")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    ASSERT_GE(lines.size(), 11);
    EXPECT_EQ(lines.mid(0, 10),
              QStringList({Fixture("ten.po"), "Number of entries: 10", "Translated: 7 (70%)",
                           "Not translated: 3 (30%)", "Needs revision: 2",
                           lines[5], "Header:", "Project-Id-Version: demo 1.0",
                           "Language: de", "Content-Type: text/plain; charset=UTF-8"}));
    EXPECT_TRUE(QRegularExpression("^Number of characters: Template = \\d+, Translation = \\d+$")
                    .match(lines[5])
                    .hasMatch())
        << lines[5].toStdString();
    EXPECT_TRUE(run.out.contains(Fixture("header-only.po") + "\nNumber of entries: 0\n"
                                 "Translated: 0\nNot translated: 0\n"));
}

TEST(KelvryCommand, JsonHasAnObjectPerFileAndErrorsSetTheStatus) {
    const ProgramRun run = Kelvry({"--stats", "--json", Fixture("three.po"), Fixture("error-line-8.po"),
                            Fixture("header-only.po"), Fixture("absent.po")});
    EXPECT_EQ(run.exitCode, 1);
    const QJsonArray files = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(files.size(), 4) << run.out.toStdString();
    const QJsonObject three = files[0].toObject();
    EXPECT_EQ(three["file"].toString(), Fixture("three.po"));
    EXPECT_EQ(three["entries"].toInt(), 3);
    EXPECT_EQ(three["translated"].toInt(), 1);
    EXPECT_EQ(three["translatedPercent"].toInt(), 33);
    EXPECT_EQ(three["untranslated"].toInt(), 2);
    EXPECT_EQ(three["untranslatedPercent"].toInt(), 67);
    EXPECT_EQ(three["fuzzy"].toInt(), 0);
    EXPECT_EQ(three["templateChars"].toInt(), 3);
    EXPECT_EQ(three["translationChars"].toInt(), 1);
    EXPECT_EQ(three["header"].toObject(), QJsonObject({{"Language", "fr"}}));
    EXPECT_EQ(files[1].toObject(), QJsonObject({{"file", Fixture("error-line-8.po")},
                                               {"error", "Error in line 8 of po file!"}}));
    EXPECT_TRUE(files[2].toObject()["translatedPercent"].isNull());
    EXPECT_EQ(files[3].toObject()["error"].toString(), "File not found: " + Fixture("absent.po"));
}

TEST(KelvryCommand, MinimumTranslatedGate) {
    struct Case {
        const char* gate;
        int status;
    };
    // ten.po is 70% translated, three.po 33.3%.
    for (const Case& c : {Case{"--min-translated=30", 0}, Case{"--min-translated=33.3", 0},
                          Case{"--min-translated=33.4", 3}, Case{"--min-translated=80", 3}})
        EXPECT_EQ(Kelvry({"--stats", c.gate, Fixture("ten.po"), Fixture("three.po")}).exitCode,
                  c.status)
            << c.gate;
    EXPECT_EQ(Kelvry({"--stats", "--min-translated=90", Fixture("absent.po")}).exitCode, 1);
    // Fuzzy translations do not ship: ten.po's 7 translations hold 2 fuzzy ones.
    EXPECT_EQ(Kelvry({"--stats", "--min-translated=50", Fixture("ten.po")}).exitCode, 0);
    EXPECT_EQ(Kelvry({"--stats", "--min-translated=50.1", Fixture("ten.po")}).exitCode, 3);
    const QJsonObject ten =
        QJsonDocument::fromJson(Kelvry({"--stats", "--json", Fixture("ten.po")}).out.toUtf8())
            .array()[0]
            .toObject();
    EXPECT_EQ(ten["translated"].toInt(), 7);
    EXPECT_EQ(ten["translatedNotFuzzy"].toInt(), 5);
}

TEST(KelvryCommand, UsageHelpAndVersion) {
    EXPECT_EQ(Kelvry({"--stats"}).exitCode, 2);
    EXPECT_EQ(Kelvry({"--stats", "--bogus", Fixture("ten.po")}).exitCode, 2);
    EXPECT_EQ(Kelvry({"--stats", "--min-translated=x", Fixture("ten.po")}).exitCode, 2);
    const ProgramRun help = Kelvry({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: kelvry --stats"));
    const ProgramRun version = Kelvry({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("kelvry ")) << version.out.toStdString();
}

// gettext's compiler counts the same catalogs; the counts must agree, allowing for the two
// places where the rules differ.
struct MsgfmtCounts {
    qsizetype translated = 0, fuzzy = 0, untranslated = 0;
};

MsgfmtCounts Msgfmt(const QString& path) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");
    process.setProcessEnvironment(env);
    process.start("msgfmt", {"--statistics", "-o", "/dev/null", path});
    process.waitForFinished(120000);
    const QString text = QString::fromUtf8(process.readAllStandardError());
    MsgfmtCounts counts;
    auto number = [&](const char* pattern) {
        const auto match = QRegularExpression(pattern).match(text);
        return match.hasMatch() ? match.captured(1).toLongLong() : 0;
    };
    counts.translated = number("(\\d+) translated message");
    counts.fuzzy = number("(\\d+) fuzzy translation");
    counts.untranslated = number("(\\d+) untranslated message");
    return counts;
}

TEST(KelvryCommand, AgreesWithMsgfmtOnTheCorpus) {
    if (!QDir(CorpusDir()).exists())
        GTEST_SKIP() << "no corpus at " << CorpusDir().toStdString();
    QStringList paths;
    for (const char* folder : {"/po", "/pascal/catalogs"}) {
        const QDir dir(CorpusDir() + folder);
        for (const QString& name : dir.entryList({"*.po"}, QDir::Files, QDir::Name))
            paths.append(dir.filePath(name));
    }
    int compared = 0;
    for (const QString& path : paths) {
        const std::string name = path.toStdString();
        TPoEntryList list;
        ASSERT_EQ(list.LoadFromFile(path), 0) << name;
        // Where the rules differ: msgfmt takes an entry whose first form is empty as
        // untranslated, even when a later plural form is not empty, and it counts a fuzzy
        // entry without translation as untranslated only.
        qsizetype firstFormEmptyButTranslated = 0, fuzzyFirstFormEmpty = 0, shippedFirstFormEmpty = 0;
        for (const TPoEntry* po = list.FindFirst(); po; po = list.FindNext(po)) {
            if (po->IsHeader() || IsObsoleteId(po->MsgId))
                continue;
            const bool firstEmpty = po->MsgStr.isEmpty() || po->MsgStr.startsWith(QChar(0));
            if (firstEmpty && po->HasTranslation())
                ++firstFormEmptyButTranslated;
            if (firstEmpty && po->HasTranslation() && !po->Fuzzy)
                ++shippedFirstFormEmpty;
            if (firstEmpty && po->Fuzzy)
                ++fuzzyFirstFormEmpty;
        }
        const MsgfmtCounts m = Msgfmt(path);
        const QJsonObject k = QJsonDocument::fromJson(Kelvry({"--stats", "--json", path}).out.toUtf8())
                                  .array()[0]
                                  .toObject();
        SCOPED_TRACE(name);
        EXPECT_EQ(k["entries"].toInteger(), m.translated + m.fuzzy + m.untranslated);
        EXPECT_EQ(k["translated"].toInteger(), m.translated + m.fuzzy + firstFormEmptyButTranslated);
        EXPECT_EQ(k["untranslated"].toInteger(), m.untranslated - firstFormEmptyButTranslated);
        EXPECT_EQ(k["fuzzy"].toInteger(), m.fuzzy + fuzzyFirstFormEmpty);
        // msgfmt's translated messages are the translations that ship.
        EXPECT_EQ(k["translatedNotFuzzy"].toInteger(), m.translated + shippedFirstFormEmpty);
        ++compared;
    }
    EXPECT_EQ(compared, 32);
}

} // namespace
