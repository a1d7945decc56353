// The command mode, run as the real program.
#include "catalog/PoEntryList.h"
#include "tests/common/ProgramRun.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <grp.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

QString Fixture(const char* name) {
    return FixtureDir() + "/" + name;
}

ProgramRun Kelvry(const QStringList& args, const QList<QPair<QString, QString>>& extraEnv = {}) {
    return RunProgram(QStringLiteral(KELVRY_PATH), args, extraEnv);
}

TEST(KelvryCommand, PrintsTheRowsAsTheWindowShowsThem) {
    const ProgramRun run = Kelvry({"--stats", Fixture("ten.po"), Fixture("header-only.po")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    ASSERT_GE(lines.size(), 11);
    EXPECT_EQ(lines.mid(0, 10),
              QStringList({Fixture("ten.po"), "Number of entries: 10", "Translated: 7 (70%)",
                           "Not translated: 3 (30%)", "Needs revision: 2", lines[5],
                           "Header:", "Project-Id-Version: demo 1.0", "Language: de",
                           "Content-Type: text/plain; charset=UTF-8"}));
    EXPECT_TRUE(QRegularExpression("^Number of characters: Template = \\d+, Translation = \\d+$")
                    .match(lines[5])
                    .hasMatch())
        << lines[5].toStdString();
    EXPECT_TRUE(run.out.contains(Fixture("header-only.po") + "\nNumber of entries: 0\n"
                                                             "Translated: 0\nNot translated: 0\n"));
}

// The window lives in a module below the program's prefix; a program copied away from it
// says so, in the user's language, and starts nothing.
TEST(KelvryCommand, AProgramWithoutItsWindowModuleSaysSo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("bin"));
    const QString lone = dir.path() + "/bin/kelvry";
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVRY_PATH), lone));
    const QString locale = QFileInfo(QStringLiteral(KELVRY_PATH)).absolutePath() + "/locale";
    ASSERT_TRUE(QFile::link(locale, dir.path() + "/bin/locale"));
    const struct {
        QStringList args;
        const char* text;
        const char* missing;
    } cases[] = {
        {{"-platform", "offscreen"}, "kelvry: the window cannot be started: ", ": does not exist"},
        {{"-platform", "offscreen", "-lang:de"},
         "kelvry: das Fenster kann nicht gestartet werden: ",
         ": existiert nicht"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ProgramRun run = RunProgram(lone, c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith(c.text)) << run.err.toStdString();
        // The module's own path, below the prefix's library folder.
        const QRegularExpression module("^" +
                                        QRegularExpression::escape(c.text + dir.path() + "/lib/") +
                                        "([^/]+/)?qlt-suite/kelvry-window\\.so" +
                                        QRegularExpression::escape(c.missing) + "\n$");
        EXPECT_TRUE(module.match(run.err).hasMatch()) << run.err.toStdString();
        EXPECT_EQ(run.out, "");
    }
}

TEST(KelvryCommand, JsonHasAnObjectPerFileAndErrorsSetTheStatus) {
    const ProgramRun run =
        Kelvry({"--stats", "--json", Fixture("three.po"), Fixture("error-line-8.po"),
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
                                                {"error", Fixture("error-line-8.po") +
                                                              ": line 8: msgstr without msgid."}}));
    EXPECT_TRUE(files[2].toObject()["translatedPercent"].isNull());
    EXPECT_EQ(files[3].toObject()["error"].toString(), Fixture("absent.po") + ": does not exist");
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

// Every kind of wrong usage and unreadable file: the status, and one line on stderr that names
// the option or the file.
class KelvryBadRun : public testing::TestWithParam<BadRun> {};

TEST_P(KelvryBadRun, ExitsWithItsStatusAndNamesTheCulprit) {
    ExpectBadRun(Kelvry(GetParam().args, GetParam().env), GetParam(), QStringLiteral("kelvry"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KelvryBadRun,
    testing::Values(
        BadRun{"UnknownOption", {"--bogus"}, 2, "--bogus"},
        BadRun{"UnknownOptionBesideStats", {"--stats", "--bogus", Fixture("ten.po")}, 2, "--bogus"},
        BadRun{"AbbreviatedStats", {"--stat", Fixture("ten.po")}, 2, "--stat"},
        BadRun{"JsonWithoutStats", {"--json", Fixture("ten.po")}, 2, "--json"},
        BadRun{
            "GateWithoutStats", {"--min-translated=5", Fixture("ten.po")}, 2, "--min-translated"},
        BadRun{"StatsWithoutFile", {"--stats"}, 2, "FILE..."},
        BadRun{"GateNotANumber", {"--stats", "--min-translated=x", Fixture("ten.po")}, 2, "\"x\""},
        BadRun{"GateAbove100", {"--stats", "--min-translated=101", Fixture("ten.po")}, 2, "101"},
        BadRun{"GateNaN", {"--stats", "--min-translated=nan", Fixture("ten.po")}, 2, "\"nan\""},
        BadRun{
            "GateInfinite", {"--stats", "--min-translated=inf", Fixture("ten.po")}, 2, "\"inf\""},
        BadRun{"GateWithoutValue",
               {"--stats", Fixture("ten.po"), "--min-translated"},
               2,
               "--min-translated"},
        BadRun{"SwitchWithValue", {"--stats", "--json=yes", Fixture("ten.po")}, 2, "--json"},
        BadRun{"WindowWithoutDisplay", {Fixture("ten.po")}, 2, "kelvry --stats", false},
        BadRun{"WindowOnADisplayThatCannotBeOpened",
               {Fixture("ten.po")},
               2,
               "kelvry --stats",
               false,
               kUnreachableDisplay},
        BadRun{"WindowWithUnknownOption", {"-x", Fixture("ten.po")}, 2, "-x", true, kOffscreen},
        BadRun{"WindowWithTwoCatalogs",
               {Fixture("ten.po"), Fixture("ten.po")},
               2,
               "[CATALOG]",
               true,
               kOffscreen},
        BadRun{"MissingFile",
               {"--stats", Fixture("absent.po")},
               1,
               Fixture("absent.po") + ": does not exist"},
        BadRun{"Folder", {"--stats", FixtureDir()}, 1, FixtureDir() + ": is a folder"},
        BadRun{"ParseError",
               {"--stats", Fixture("error-line-8.po")},
               1,
               Fixture("error-line-8.po") + ": line 8: "},
        BadRun{"DuplicateId",
               {"--stats", Fixture("duplicate.po")},
               1,
               Fixture("duplicate.po") + ": "}),
    BadRunName);

TEST(KelvryCommand, UnreadableFileNamesTheReason) {
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.po");
    ASSERT_TRUE(QFile::copy(Fixture("ten.po"), path));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // Permissions do not stop root from reading: as root, the program runs as the user nobody,
    // for whom the file is as unreadable as for anyone but its owner.
    std::function<void()> asNobody;
    if (geteuid() == 0) {
        ASSERT_TRUE(
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ExeOther));
        asNobody = [] {
            constexpr gid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                ::setresuid(nobody, nobody, nobody) != 0)
                ::_exit(125);
        };
        const ProgramRun probe =
            RunProgram(QStringLiteral(KELVRY_PATH), {"--version"}, {}, 120000, asNobody);
        if (probe.exitCode != 0)
            GTEST_SKIP() << "running as root, and the program cannot be started as the user "
                            "nobody here (its folder is closed to other users)";
    }
    const ProgramRun run =
        RunProgram(QStringLiteral(KELVRY_PATH), {"--stats", path}, {}, 120000, asNobody);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kelvry: " + path + ": cannot be read: permission denied\n");
}

TEST(KelvryCommand, HelpListsEveryModeAndVersionIsOneLine) {
    const ProgramRun help = Kelvry({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("\n  kelvry [CATALOG]\n")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("\n  kelvry --stats [--json] [--min-translated=P] FILE...\n"))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("-lang:CODE"));
    ExpectFitsTheTerminal(help.out);
    const ProgramRun version = Kelvry({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "kelvry " QLT_VERSION "\n");
}

TEST(KelvryCommand, HelpAndMessagesInGermanByOptionOrLocale) {
    const ProgramRun help = Kelvry({"-lang:de", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("Aufruf:")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("Zählt")) << help.out.toStdString();
    ExpectFitsTheTerminal(help.out);
    const ProgramRun bad = Kelvry({"--bogus"}, {{"LC_ALL", "de_DE.UTF-8"}});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("unbekannte Option --bogus")) << bad.err.toStdString();
    const ProgramRun missing = Kelvry({"--stats", "-l:de", Fixture("absent.po")});
    EXPECT_EQ(missing.err, "kelvry: " + Fixture("absent.po") + ": existiert nicht\n");
    const ProgramRun counted = Kelvry({"--stats", "-lang:de", Fixture("ten.po")});
    EXPECT_TRUE(counted.out.contains("Übersetzt: 7 (70%)")) << counted.out.toStdString();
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
    if (!QDir(CorpusDir()).exists()) GTEST_SKIP() << "no corpus at " << CorpusDir().toStdString();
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
        qsizetype firstFormEmptyButTranslated = 0, fuzzyFirstFormEmpty = 0,
                  shippedFirstFormEmpty = 0;
        for (const TPoEntry* po = list.FindFirst(); po; po = list.FindNext(po)) {
            if (po->IsHeader() || po->IsObsolete()) continue;
            const bool firstEmpty = po->Translation().isEmpty();
            if (firstEmpty && po->HasTranslation()) ++firstFormEmptyButTranslated;
            if (firstEmpty && po->HasTranslation() && !po->Fuzzy) ++shippedFirstFormEmpty;
            if (firstEmpty && po->Fuzzy) ++fuzzyFirstFormEmpty;
        }
        const MsgfmtCounts m = Msgfmt(path);
        const QJsonObject k =
            QJsonDocument::fromJson(Kelvry({"--stats", "--json", path}).out.toUtf8())
                .array()[0]
                .toObject();
        SCOPED_TRACE(name);
        EXPECT_EQ(k["entries"].toInteger(), m.translated + m.fuzzy + m.untranslated);
        EXPECT_EQ(k["translated"].toInteger(),
                  m.translated + m.fuzzy + firstFormEmptyButTranslated);
        EXPECT_EQ(k["untranslated"].toInteger(), m.untranslated - firstFormEmptyButTranslated);
        EXPECT_EQ(k["fuzzy"].toInteger(), m.fuzzy + fuzzyFirstFormEmpty);
        // msgfmt's translated messages are the translations that ship.
        EXPECT_EQ(k["translatedNotFuzzy"].toInteger(), m.translated + shippedFirstFormEmpty);
        ++compared;
    }
    EXPECT_EQ(compared, 32);
}

} // namespace
