// The command mode, run as the real program.
#include "tests/common/FileBytes.h"
#include "tests/common/MsgfmtCounts.h"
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

// The same string goes to the program as an argument and into the expected output, so a path in a
// message must come back exactly as it was given.
QString Fixture(const char* name) {
    return FixtureDir() + "/" + name;
}

// Runs the built program to its end and hands back its exit status, stdout and stderr. Most tests
// go through here; the two that need a copied program or a different user call RunProgram
// themselves.
ProgramRun Kelvry(const QStringList& args, const QList<QPair<QString, QString>>& extraEnv = {}) {
    return RunProgram(QStringLiteral(KELVRY_PATH), args, extraEnv);
}

// ten.po has 10 entries: 5 translated, 2 fuzzy and 3 untranslated, hence 50%, 20% and 30%. A
// single file gives this block of labelled lines, while a folder or several files give a table.
TEST(KelvryCommand, PrintsTheRowsAsTheWindowShowsThem) {
    const ProgramRun run = Kelvry({"--stats", Fixture("ten.po")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    // This has to be an ASSERT: lines[5] is read below, and a short output must end the test
    // before that index is used.
    ASSERT_GE(lines.size(), 11);
    // lines[5], the count of characters, stands in for itself in the expected list, so it matches
    // whatever it holds. The ten other lines are compared word for word, and the regular
    // expression below checks the form of that one.
    EXPECT_EQ(lines.mid(0, 11),
              QStringList({Fixture("ten.po"), "Number of entries: 10", "Translated: 5 (50%)",
                           "Needs revision: 2 (20%)", "Not translated: 3 (30%)", lines[5],
                           "Number of words: Template = 12 (translated 6, fuzzy 2, untranslated "
                           "4), Translation = 8",
                           "Header:", "Project-Id-Version: demo 1.0", "Language: de",
                           "Content-Type: text/plain; charset=UTF-8"}));
    // Only the wording and the presence of two numbers are fixed here, so the character counts of
    // ten.po may change without breaking the test.
    EXPECT_TRUE(QRegularExpression("^Number of characters: Template = \\d+, Translation = \\d+$")
                    .match(lines[5])
                    .hasMatch())
        << lines[5].toStdString();
    // With no entries there is nothing to divide by, so the counts stand alone: "Translated: 0" is
    // followed directly by the line break, without a percentage in brackets.
    const ProgramRun empty = Kelvry({"--stats", Fixture("header-only.po")});
    EXPECT_TRUE(empty.out.startsWith(Fixture("header-only.po") +
                                     "\nNumber of entries: 0\n"
                                     "Translated: 0\nNeeds revision: 0\nNot translated: 0\n"))
        << empty.out.toStdString();
}

// The window lives in a module below the program's prefix; a program copied away from it
// says so, in the user's language, and starts nothing.
TEST(KelvryCommand, AProgramWithoutItsWindowModuleSaysSo) {
    // The temporary folder plays the part of an installation prefix. It is removed with everything
    // in it when dir goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("bin"));
    // The copy must sit in bin, because the message is expected to name a module in the lib folder
    // beside bin, and nothing has been put there.
    const QString lone = dir.path() + "/bin/kelvry";
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVRY_PATH), lone));
    // The translations lie in a folder beside the built program. The link puts the same folder
    // beside the copy, so that the -lang:de case can find its German text.
    const QString locale = QFileInfo(QStringLiteral(KELVRY_PATH)).absolutePath() + "/locale";
    ASSERT_TRUE(QFile::link(locale, dir.path() + "/bin/locale"));
    // text and missing are the two ends of the expected message; the module's path stands between
    // them and is matched by the pattern in the loop.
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
        // The plain prefix is checked apart from the full pattern, so a failure shows whether the
        // wording or the module's path is wrong.
        EXPECT_TRUE(run.err.startsWith(c.text)) << run.err.toStdString();
        // The module's own path, below the prefix's library folder.
        const QRegularExpression module("^" +
                                        QRegularExpression::escape(c.text + dir.path() + "/lib/") +
                                        "([^/]+/)?qlt-suite/kelvry-window\\.so" +
                                        QRegularExpression::escape(c.missing) + "\n$");
        // The pattern allows one optional folder between lib and qlt-suite, as in lib/qlt-suite or
        // lib/x86_64-linux-gnu/qlt-suite. The temporary path is escaped because its characters
        // could otherwise act as pattern syntax. The anchors at both ends leave no room for a
        // second message.
        EXPECT_TRUE(module.match(run.err).hasMatch()) << run.err.toStdString();
        EXPECT_EQ(run.out, "");
    }
}

// Two of the four files fail and two are counted. One failure is enough for status 1, yet the good
// files still get their figures.
TEST(KelvryCommand, JsonHasAnObjectPerFileAndErrorsSetTheStatus) {
    const ProgramRun run =
        Kelvry({"--stats", "--json", Fixture("three.po"), Fixture("error-line-8.po"),
                Fixture("header-only.po"), Fixture("absent.po")});
    EXPECT_EQ(run.exitCode, 1);
    // The files in the order of their paths.
    const QJsonArray files =
        QJsonDocument::fromJson(run.out.toUtf8()).object()["catalogs"].toArray();
    // The arguments were given in another order than the output. Sorted by path they are
    // absent.po, error-line-8.po, header-only.po and three.po, which gives the indexes 0 to 3 used
    // below. The ASSERT guards those indexes.
    ASSERT_EQ(files.size(), 4) << run.out.toStdString();
    const QJsonObject three = files[3].toObject();
    EXPECT_EQ(three["file"].toString(), Fixture("three.po"));
    EXPECT_EQ(three["entries"].toInt(), 3);
    EXPECT_EQ(three["translated"].toInt(), 1);
    // 1 of 3 is 33.3% and 2 of 3 is 66.6%. Both are rounded down, so the whole percentages of one
    // catalog may add up to 99 instead of 100.
    EXPECT_EQ(three["translatedPercent"].toInt(), 33);
    EXPECT_EQ(three["untranslated"].toInt(), 2);
    EXPECT_EQ(three["untranslatedPercent"].toInt(), 66);
    EXPECT_EQ(three["fuzzy"].toInt(), 0);
    EXPECT_EQ(three["templateChars"].toInt(), 3);
    EXPECT_EQ(three["translationChars"].toInt(), 1);
    // The whole object is compared, so the header of three.po must give exactly this one field.
    EXPECT_EQ(three["header"].toObject(), QJsonObject({{"Language", "fr"}}));
    EXPECT_EQ(three["language"].toString(), "fr");
    EXPECT_EQ(
        three["words"].toObject(),
        QJsonObject(
            {{"source", 3}, {"translated", 1}, {"fuzzy", 0}, {"untranslated", 2}, {"target", 1}}));
    // Comparing the whole object also shows that a failed file carries nothing but its name and
    // the error. Counts of zero would look like an empty catalog.
    EXPECT_EQ(files[1].toObject(),
              QJsonObject({{"file", Fixture("error-line-8.po")},
                           {"error", Fixture("error-line-8.po") + ": line 8: A second msgstr."}}));
    // header-only.po has no entries to take a percentage of, so the value is null and not 0, which
    // would read as nothing translated.
    EXPECT_TRUE(files[2].toObject()["translatedPercent"].isNull());
    EXPECT_EQ(files[0].toObject()["error"].toString(), Fixture("absent.po") + ": does not exist");
}

// A damaged Plural-Forms line is named with its catalog and the reason in every form of
// output, and changes neither the counts nor the exit status.
TEST(KelvryCommand, NamesADamagedPluralFormsLine) {
    // The six catalogs differ in their Plural-Forms line alone. They stay in one folder because
    // the last run counts the folder as a whole.
    QTemporaryDir dir;
    // A null reason marks the control case: sound.po has a correct line and must cause no message.
    // The other five each give a piece of text that their message has to contain.
    const struct {
        const char* file;
        const char* plural;
        const char* reason;
    } cases[] = {
        {"div.po", "nplurals=2; plural=n/0;", "divides by zero for n = 0"},
        {"mod.po", "nplurals=2; plural=n%0;", "divides by zero for n = 0"},
        {"many.po", "nplurals=2000000000; plural=n != 1;", "nplurals=2000000000 is not"},
        {"negative.po", "nplurals=-5; plural=n != 1;", "nplurals=-5 is not"},
        {"garbage.po", "garbage", "Plural-Forms is \"garbage\""},
        {"sound.po", "nplurals=2; plural=(n != 1);", nullptr},
    };
    // Each catalog holds one plural entry with both forms filled in, so the right count is 1
    // translated whatever the header claims. In many.po the header asks for 2000000000 forms, and
    // the entry still counts as translated with two.
    for (const auto& c : cases)
        WriteBytes(dir.filePath(c.file),
                   QByteArray("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; "
                              "charset=UTF-8\\n\"\n\"Plural-Forms: ") +
                       c.plural +
                       "\\n\"\n\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                       "msgstr[0] \"F\"\nmsgstr[1] \"Fs\"\n");
    // Each catalog is run once for the text and once for JSON, because the message goes to stderr
    // and must be the same beside either output.
    for (const QStringList& options : {QStringList{}, QStringList{"--json"}})
        for (const auto& c : cases) {
            const QString path = dir.filePath(c.file);
            const ProgramRun run = Kelvry(QStringList{"--stats"} + options + QStringList{path});
            SCOPED_TRACE(c.file + options.join(' ').toStdString());
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            // The message must begin with the program's name and the catalog's path, and contain
            // the reason; the rest of its wording is left open.
            if (c.reason) {
                EXPECT_TRUE(run.err.startsWith("kelvry: " + path + ": ")) << run.err.toStdString();
                EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
            } else {
                EXPECT_EQ(run.err, "");
            }
            // The text is only checked for its label, the JSON for the count itself. Either way
            // the damaged line must not keep the figures from being printed.
            EXPECT_TRUE(options.isEmpty() ? run.out.contains("Translated:")
                                          : run.out.contains("\"translated\": 1"))
                << run.out.toStdString();
        }
    // A folder's table names each damaged catalog once.
    const ProgramRun tree = Kelvry({"--stats", dir.path()});
    EXPECT_EQ(tree.exitCode, 0);
    // Five of the six catalogs are damaged. As each message starts with the program's name,
    // counting that prefix counts the messages, and a catalog named twice would make it 6.
    EXPECT_EQ(tree.err.count("kelvry: "), 5) << tree.err.toStdString();
    EXPECT_FALSE(tree.err.contains("sound.po"));
}

// Each run takes both files, so the weaker one decides. three.po has 1 of 3 translated, 33.33%: it
// passes 33.3 and fails 33.4. At 80 neither file passes. Status 3 stands for a gate that was not
// met.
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
    // The file cannot be read and the gate cannot be met, and the status is 1: a failure to read
    // outranks a failed gate.
    EXPECT_EQ(Kelvry({"--stats", "--min-translated=90", Fixture("absent.po")}).exitCode, 1);
    // Fuzzy translations do not ship: ten.po's 7 translations hold 2 fuzzy ones.
    EXPECT_EQ(Kelvry({"--stats", "--min-translated=50", Fixture("ten.po")}).exitCode, 0);
    // ten.po has 5 of 10 translated without the fuzzy ones, exactly 50%. The run above passes at
    // 50, so the limit itself is allowed, and the smallest step beyond it fails.
    EXPECT_EQ(Kelvry({"--stats", "--min-translated=50.1", Fixture("ten.po")}).exitCode, 3);
    const QJsonObject ten =
        QJsonDocument::fromJson(Kelvry({"--stats", "--json", Fixture("ten.po")}).out.toUtf8())
            .object()["catalogs"][0]
            .toObject();
    // One meaning of translated: not fuzzy, as the gate counts; the figure with the fuzzy
    // ones says so in its name.
    EXPECT_EQ(ten["translated"].toInt(), 5);
    // The plain name and the one with NotFuzzy carry the same figure, 5 of 10. With the 2 fuzzy
    // entries it is 7 of 10, hence 70.
    EXPECT_EQ(ten["translatedPercent"].toInt(), 50);
    EXPECT_EQ(ten["translatedNotFuzzy"].toInt(), 5);
    EXPECT_EQ(ten["translatedWithFuzzy"].toInt(), 7);
    EXPECT_EQ(ten["translatedWithFuzzyPercent"].toInt(), 70);
    EXPECT_EQ(ten["fuzzyPercent"].toInt(), 20);
    EXPECT_EQ(ten["untranslatedPercent"].toInt(), 30);
}

// Every kind of wrong usage and unreadable file: the status, and one line on stderr that names
// the option or the file.
class KelvryBadRun : public testing::TestWithParam<BadRun> {};

// The case is passed on whole, so its arguments, its environment and what is expected of the run
// all come from one row of the table below.
TEST_P(KelvryBadRun, ExitsWithItsStatusAndNamesTheCulprit) {
    ExpectBadRun(Kelvry(GetParam().args, GetParam().env), GetParam(), QStringLiteral("kelvry"));
}

// A row gives the name of the case, the arguments, the exit status and a text to look for, and
// where needed a flag and an environment. Status 2 is for wrong usage and for a window without a
// usable display, status 1 for a catalog that is missing or cannot be parsed.
INSTANTIATE_TEST_SUITE_P(
    Cases, KelvryBadRun,
    testing::Values(
        BadRun{"UnknownOption", {"--bogus"}, 2, "--bogus"},
        BadRun{"UnknownOptionBesideStats", {"--stats", "--bogus", Fixture("ten.po")}, 2, "--bogus"},
        BadRun{"AbbreviatedStats", {"--stat", Fixture("ten.po")}, 2, "--stat"},
        BadRun{"JsonWithoutStats", {"--json", Fixture("ten.po")}, 2, "--json"},
        BadRun{
            "GateWithoutStats", {"--min-translated=5", Fixture("ten.po")}, 2, "--min-translated"},
        BadRun{"StatsWithoutFile", {"--stats"}, 2, "PATH..."},
        BadRun{"GateNotANumber", {"--stats", "--min-translated=x", Fixture("ten.po")}, 2, "\"x\""},
        BadRun{"GateAbove100", {"--stats", "--min-translated=101", Fixture("ten.po")}, 2, "101"},
        BadRun{"GateNaN", {"--stats", "--min-translated=nan", Fixture("ten.po")}, 2, "\"nan\""},
        BadRun{
            "GateInfinite", {"--stats", "--min-translated=inf", Fixture("ten.po")}, 2, "\"inf\""},
        BadRun{"WordGateInfinite",
               {"--stats", "--min-words-translated=inf", Fixture("ten.po")},
               2,
               "--min-words-translated"},
        BadRun{"WordGateBelowZero",
               {"--stats", "--min-words-translated=-1", Fixture("ten.po")},
               2,
               "\"-1\""},
        BadRun{"MaxFuzzyNotWhole", {"--stats", "--max-fuzzy=1.5", Fixture("ten.po")}, 2, "1.5"},
        BadRun{"MaxUntranslatedBelowZero",
               {"--stats", "--max-untranslated=-2", Fixture("ten.po")},
               2,
               "--max-untranslated"},
        BadRun{"GateOnWhat", {"--stats", "--gate-on=all", Fixture("ten.po")}, 2, "\"all\""},
        BadRun{"UnknownFormat", {"--stats", "--format=xml", Fixture("ten.po")}, 2, "\"xml\""},
        BadRun{"JsonAndCsv", {"--stats", "--json", "--format=csv", Fixture("ten.po")}, 2, "--json"},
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
        // After "--" a name that reads like the design's language option is a file, and the
        // messages stay in English.
        BadRun{"MissingFileAfterTheEndOfOptions",
               {"--stats", "--", "-lang:de.po"},
               1,
               "kelvry: -lang:de.po: does not exist"},
        BadRun{"ParseError",
               {"--stats", Fixture("error-line-8.po")},
               1,
               Fixture("error-line-8.po") + ": line 8: "},
        BadRun{
            "CheckGateWithoutStats", {"--check", "--max-fuzzy=0", Fixture("ten.po")}, 2, "--stats"},
        BadRun{"StrictWithoutCheck", {"--stats", "--strict", Fixture("ten.po")}, 2, "--strict"},
        BadRun{"CheckMissingFile",
               {"--check", Fixture("absent.po")},
               1,
               Fixture("absent.po") + ": does not exist"},
        BadRun{"DuplicateId",
               {"--stats", Fixture("duplicate.po")},
               1,
               Fixture("duplicate.po") + ": "}),
    BadRunName);

// A file that exists but may not be opened has to be told apart from a missing one, so the message
// must give the reason as permission denied.
TEST(KelvryCommand, UnreadableFileNamesTheReason) {
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.po");
    ASSERT_TRUE(QFile::copy(Fixture("ten.po"), path));
    // Only the owner's write bit is left. On Unix the owner's own bits decide for the owner, so
    // even the user who made the file cannot read it.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // Permissions do not stop root from reading: as root, the program runs as the user nobody,
    // for whom the file is as unreadable as for anyone but its owner.
    std::function<void()> asNobody;
    // For any other user asNobody stays empty, and the program runs as the user of the test, whom
    // the file's mode already keeps out.
    if (geteuid() == 0) {
        // A QTemporaryDir can be entered by its owner alone. The execute bit for others lets
        // nobody reach the file by its path without being able to list the folder. Without it the
        // run would stop at the folder and prove nothing about the file.
        ASSERT_TRUE(
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ExeOther));
        // The order matters: the extra groups go first, then the group, then the user, since a
        // process that has given up root may no longer change its groups. The real, effective and
        // saved ids are set together, so there is no way back to root.
        asNobody = [] {
            constexpr gid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                ::setresuid(nobody, nobody, nobody) != 0)
                ::_exit(125);
        };
        // Folders above the program may be closed to nobody, for example when it was built in
        // root's home. That says nothing about the program, so the test is skipped and does not
        // fail.
        if (!StartsAs(QStringLiteral(KELVRY_PATH), asNobody))
            GTEST_SKIP() << "running as root, and the program cannot be started as the user "
                            "nobody here (a folder above it is closed to other users)";
    }
    // RunProgram is called directly because the helper at the top has no place for asNobody.
    const ProgramRun run =
        RunProgram(QStringLiteral(KELVRY_PATH), {"--stats", path}, {}, 120000, asNobody);
    EXPECT_EQ(run.exitCode, 1);
    // The whole of stderr is compared, so the reason appears once and no second message follows
    // it.
    EXPECT_EQ(run.err, "kelvry: " + path + ": cannot be read: permission denied\n");
}

// The help text is searched for a few fixed parts instead of being compared whole, so its wording
// can grow without changing this test.
TEST(KelvryCommand, HelpListsEveryModeAndVersionIsOneLine) {
    const ProgramRun help = Kelvry({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The line breaks on both sides make this a full line: the window's usage takes one optional
    // catalog and nothing after it.
    EXPECT_TRUE(help.out.contains("\n  kelvry [CATALOG]\n")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("\n  kelvry --stats [--json] [--format=FORMAT]"))
        << help.out.toStdString();
    // PATH... must end its line, so a new option of the command mode has to be listed before it.
    EXPECT_TRUE(help.out.contains(" [--report-only] PATH...\n")) << help.out.toStdString();
    // The rule of words is stated.
    EXPECT_TRUE(help.out.contains("Unicode word boundaries")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("-lang:CODE"));
    ExpectFitsTheTerminal(help.out);
    const ProgramRun version = Kelvry({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // QLT_VERSION is a string literal that the compiler joins with its neighbours. Comparing the
    // whole output is what proves that the version is a single line.
    EXPECT_EQ(version.out, "kelvry " QLT_VERSION "\n");
}

// The language is chosen in three ways here: -lang:de, the short -l:de, and the locale in LC_ALL.
// The option works both before and after the one that picks the mode.
TEST(KelvryCommand, HelpAndMessagesInGermanByOptionOrLocale) {
    const ProgramRun help = Kelvry({"-lang:de", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("Aufruf:")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("Zählt")) << help.out.toStdString();
    // Every line of the command mode is translated, the gates' wording included.
    for (const char* english : {"translated (not fuzzy)", "exit status 3", "may be given",
                                "word boundaries", "the same as"})
        EXPECT_FALSE(help.out.contains(english)) << english << "\n" << help.out.toStdString();
    // The German lines differ in length from the English ones, so their width is checked
    // separately.
    ExpectFitsTheTerminal(help.out);
    // No language option is given here, so the German message can only come from the environment.
    const ProgramRun bad = Kelvry({"--bogus"}, {{"LC_ALL", "de_DE.UTF-8"}});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("unbekannte Option --bogus")) << bad.err.toStdString();
    const ProgramRun missing = Kelvry({"--stats", "-l:de", Fixture("absent.po")});
    EXPECT_EQ(missing.err, "kelvry: " + Fixture("absent.po") + ": existiert nicht\n");
    const ProgramRun counted = Kelvry({"--stats", "-lang:de", Fixture("ten.po")});
    // The figures are those of the English block, 5 (50%) and 2 (20%); only the labels change with
    // the language.
    EXPECT_TRUE(counted.out.contains("Übersetzt: 5 (50%)\nZu überarbeiten: 2 (20%)\n"))
        << counted.out.toStdString();
}

// ---------------------------------------------------------------- counts as msgfmt gives them

// The three parts of a catalog, or of the totals, as each output gives them.
TCountParts JsonParts(const QJsonObject& o) {
    // The order is translated, fuzzy, untranslated, as in the other helpers that return these
    // parts. translatedNotFuzzy is read because its name leaves no doubt about the fuzzy entries.
    // A missing key reads as 0 and shows up as a difference when the parts are compared.
    return {o["translatedNotFuzzy"].toInteger(), o["fuzzy"].toInteger(),
            o["untranslated"].toInteger()};
}

// The block of one catalog: "Translated: 5 (50%)", "Needs revision: 2 (20%)",
// "Not translated: 3 (30%)".
TCountParts SingleParts(const QString& out) {
    // MultilineOption lets ^ match at the start of each line; without it only the first line, the
    // file's path, could match. When the label is absent the check fails, and the empty capture
    // then converts to 0, so the caller still gets a value.
    const auto number = [&](const QString& pattern, int group = 1) -> qsizetype {
        const QRegularExpressionMatch match =
            QRegularExpression(pattern, QRegularExpression::MultilineOption).match(out);
        EXPECT_TRUE(match.hasMatch()) << pattern.toStdString() << " in\n" << out.toStdString();
        return match.captured(group).toLongLong();
    };
    return {number("^Translated: (\\d+)"), number("^Needs revision: (\\d+)"),
            number("^Not translated: (\\d+)")};
}

// A row of the text, CSV or Markdown table: its cells after the name are entries, translated
// (not fuzzy), fuzzy, untranslated.
TCountParts RowParts(const QStringList& cells) {
    // An ASSERT cannot be used in a function that returns a value, so the size is checked without
    // stopping and the next line returns empty parts before a missing cell is read.
    EXPECT_GE(cells.size(), 5) << cells.join('|').toStdString();
    if (cells.size() < 5) return {};
    const TCountParts parts{cells[2].toLongLong(), cells[3].toLongLong(), cells[4].toLongLong()};
    // The row must also agree with itself: a row of 10 entries with parts 5, 2 and 3 passes, while
    // 9 entries with the same parts fails.
    EXPECT_EQ(cells[1].toLongLong(), parts.Entries()) << cells.join('|').toStdString();
    return parts;
}

// The row of the table whose name (first cell) is name, in each format.
QStringList TextRow(const QString& out, const QString& name) {
    // Splitting at spaces works for names without a space, such as a temporary path, "Total" or
    // "de". The last column, "30 / 54", falls apart into three cells, but it comes after the cells
    // used here. value(0) gives an empty string for a blank line, where an index would be out of
    // range.
    for (const QString& line : out.split('\n'))
        if (QStringList cells = line.split(' ', Qt::SkipEmptyParts); cells.value(0) == name)
            return cells;
    // The failure is recorded with the full output, and the empty list then makes RowParts report
    // the missing cells as well.
    ADD_FAILURE() << "no row " << name.toStdString() << " in\n" << out.toStdString();
    return {};
}
// Rows end in CR LF. The plain split at commas is enough for names that need no quotes; ParseCsv
// further down reads the general case.
QStringList CsvRow(const QString& out, const QString& name) {
    for (const QString& line : out.split("\r\n"))
        if (QStringList cells = line.split(','); cells.value(0) == name) return cells;
    ADD_FAILURE() << "no row " << name.toStdString() << " in\n" << out.toStdString();
    return {};
}
QStringList MarkdownRow(const QString& out, const QString& name) {
    for (const QString& line : out.split('\n')) {
        // The split leaves the opening "| " on the first cell and the closing bar on the last, so
        // the name is compared with that prefix. The cells between them come out bare, which is
        // why the counts and the percentage can be used as they are.
        QStringList cells = line.split(" | ");
        if (cells.value(0) == "| " + name) return cells;
    }
    ADD_FAILURE() << "no row " << name.toStdString() << " in\n" << out.toStdString();
    return {};
}

// What the gates name when every part but the translated one must be empty: their figures.
TCountParts GateParts(const ProgramRun& run, qsizetype entries) {
    // The result is -1 when a gate is not named, to keep that apart from a real 0: a catalog with
    // nothing translated is reported as "0 of 4".
    const auto figure = [&](const char* pattern) -> qsizetype {
        const QRegularExpressionMatch match = QRegularExpression(pattern).match(run.err);
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    };
    // Callers add --report-only, so failing gates are still written to stderr but leave the status
    // at 0.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The brackets are escaped because they belong to the message. For "translated (not fuzzy): 2
    // of 4" the capture is 2.
    const qsizetype translated = figure("translated \\(not fuzzy\\): (\\d+) of \\d+");
    const qsizetype fuzzy = figure("fuzzy entries: (\\d+)");
    const qsizetype untranslated = figure("untranslated entries: (\\d+)");
    // A gate that passes names no figure: all translated, nothing fuzzy, nothing untranslated.
    return {translated < 0 ? entries : translated, std::max<qsizetype>(fuzzy, 0),
            std::max<qsizetype>(untranslated, 0)};
}

// The plain TESTs further down share this name but not this fixture. The parameterised suite is
// registered with the prefix "Catalogs/", so the two kinds do not collide in GoogleTest.
class KelvryCountsAsMsgfmt : public testing::TestWithParam<TCountsCase> {};

// Each catalog's three parts are msgfmt's, in every output and in the gates; the words fall in
// the same parts as their entries.
TEST_P(KelvryCountsAsMsgfmt, InEveryOutputAndGate) {
    // msgfmt provides the expected counts, so without it there is nothing to compare with.
    if (!MsgfmtInstalled()) GTEST_SKIP() << "msgfmt (GNU gettext) is not installed";
    QTemporaryDir dir;
    const QString path = WriteCountsCatalog(dir.path(), GetParam());
    // One result of msgfmt is the measure for the outputs below. A difference in a single one
    // points at that output, a difference in all of them at the counting.
    const TCountParts m = MsgfmtCounts(path);
    // An empty result, for example from a catalog that msgfmt refused, would equal the zeros of a
    // broken output and let the test pass for the wrong reason.
    ASSERT_GT(m.Entries(), 0);

    EXPECT_EQ(SingleParts(Kelvry({"--stats", path}).out), m) << "text";
    const QJsonObject json =
        QJsonDocument::fromJson(Kelvry({"--stats", "--json", path}).out.toUtf8())
            .object()["catalogs"][0]
            .toObject();
    EXPECT_EQ(JsonParts(json), m) << "JSON";
    // The sum and the alternative names are checked against the same parts, so translated must
    // leave out the fuzzy entries and translatedWithFuzzy must add them.
    EXPECT_EQ(json["entries"].toInteger(), m.Entries());
    EXPECT_EQ(json["translated"].toInteger(), m.Translated);
    EXPECT_EQ(json["translatedWithFuzzy"].toInteger(), m.Translated + m.Fuzzy);
    const QJsonObject words = json["words"].toObject();
    // msgfmt counts no words, so only the presence is compared: a part has words exactly when it
    // has entries.
    EXPECT_EQ(words["translated"].toInteger() > 0, m.Translated > 0);
    EXPECT_EQ(words["fuzzy"].toInteger() > 0, m.Fuzzy > 0);
    EXPECT_EQ(words["untranslated"].toInteger() > 0, m.Untranslated > 0);
    // The folder is passed and not the file, because a single file gives the labelled block
    // instead of a table. The row is then found by the catalog's full path.
    EXPECT_EQ(RowParts(TextRow(Kelvry({"--stats", dir.path()}).out, path)), m) << "table";
    EXPECT_EQ(RowParts(CsvRow(Kelvry({"--stats", "--format=csv", path}).out, path)), m) << "CSV";
    EXPECT_EQ(RowParts(MarkdownRow(Kelvry({"--stats", "--format=markdown", path}).out, path)), m)
        << "Markdown";
    // With the limits at 100, 0 and 0, each part that is not as it would be in a finished catalog
    // breaks its gate and is named with its figure. GateParts can then read the three parts back
    // from stderr.
    EXPECT_EQ(GateParts(Kelvry({"--stats", "--report-only", "--min-translated=100", "--max-fuzzy=0",
                                "--max-untranslated=0", path}),
                        m.Entries()),
              m)
        << "gates";
}

// The catalog's own name becomes the last part of the test's name, so a failure shows which
// catalog it was.
INSTANTIATE_TEST_SUITE_P(Catalogs, KelvryCountsAsMsgfmt, testing::ValuesIn(CountsCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// The totals of a tree and of its language add up msgfmt's counts of each catalog.
TEST(KelvryCountsAsMsgfmt, InTheTotalsOfATreeAndOfALanguage) {
    if (!MsgfmtInstalled()) GTEST_SKIP() << "msgfmt (GNU gettext) is not installed";
    QTemporaryDir dir;
    TCountParts sum;
    // Each catalog is written and counted in turn, and all of them stay in the folder for the runs
    // below. The expected total is therefore built from separate runs of msgfmt.
    for (const TCountsCase& c : CountsCases())
        sum += MsgfmtCounts(WriteCountsCatalog(dir.path(), c));
    const QString root = dir.path();
    const QJsonObject json =
        QJsonDocument::fromJson(Kelvry({"--stats", "--json", "--by-language", root}).out.toUtf8())
            .object();
    EXPECT_EQ(JsonParts(json["totals"].toObject()), sum) << "JSON";
    // The language's sum is expected to equal the total, so each of these catalogs has to be taken
    // as German.
    EXPECT_EQ(JsonParts(json["languages"]["de"].toObject()), sum) << "JSON, by language";
    EXPECT_EQ(RowParts(TextRow(Kelvry({"--stats", root}).out, "Total")), sum) << "table";
    // The text has two tables with an empty line between them. section takes what follows the
    // first empty line, so "de" is looked up among the languages and not among the catalogs.
    const QString byLanguage = Kelvry({"--stats", "--by-language", root}).out.section("\n\n", 1);
    EXPECT_EQ(RowParts(TextRow(byLanguage, "de")), sum) << "table by language";
    // The totals row is called "total" in CSV and "Total" in the text, and the lookup is
    // case-sensitive.
    EXPECT_EQ(RowParts(CsvRow(Kelvry({"--stats", "--format=csv", root}).out, "total")), sum)
        << "CSV";
    EXPECT_EQ(RowParts(MarkdownRow(
                  Kelvry({"--stats", "--format=markdown", "--by-language", root}).out, "de")),
              sum)
        << "Markdown by language";
    // With --gate-on=total the limits apply to the sum, so each gate is named at most once and its
    // figure can be compared with the total.
    EXPECT_EQ(
        GateParts(Kelvry({"--stats", "--report-only", "--gate-on=total", "--min-translated=100",
                          "--max-fuzzy=0", "--max-untranslated=0", root}),
                  sum.Entries()),
        sum)
        << "gates on the totals";
}

// The shared corpus of real catalogs, counted by both.
TEST(KelvryCountsAsMsgfmt, OnTheCorpus) {
    // The corpus is optional too. Both conditions are checked before any catalog is read.
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    if (!MsgfmtInstalled()) GTEST_SKIP() << "msgfmt (GNU gettext) is not installed";
    QStringList paths;
    // Each folder is read without its subfolders, by name, so failures come in the same order on
    // each run.
    for (const char* folder : {"/po", "/pascal/catalogs"}) {
        const QDir dir(CorpusDir() + folder);
        for (const QString& name : dir.entryList({"*.po"}, QDir::Files, QDir::Name))
            paths.append(dir.filePath(name));
    }
    // The catalogs are run one at a time, and the trace names the one that differs.
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QJsonObject k =
            QJsonDocument::fromJson(Kelvry({"--stats", "--json", path}).out.toUtf8())
                .object()["catalogs"][0]
                .toObject();
        EXPECT_EQ(JsonParts(k), MsgfmtCounts(path));
    }
    // An empty or incomplete corpus would pass the loop without comparing much. The fixed number
    // prevents that, and has to be changed together with the corpus.
    EXPECT_EQ(paths.size(), 32);
}

// ---------------------------------------------------------------- trees of catalogs

// A catalog of its own making: each entry's id has three words, each translation two.
void WriteCatalog(const QString& path, int translated, int fuzzy, int untranslated,
                  const QString& language = QString()) {
    // A failed ASSERT leaves this function but not the test that called it; the checks that follow
    // there then fail on the missing file.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QString text = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    // Without a language the header says nothing about it, and the program has to find it in the
    // file's name or folder.
    if (!language.isEmpty()) text += "\"Language: " + language + "\\n\"\n";
    int n = 0;
    // n runs on across the three groups, so no id occurs twice; a duplicate would make the catalog
    // unreadable. With 1, 1 and 1 the ids are "Source text 1" to "Source text 3": 9 source words,
    // and 4 words in the two translations. The call of arg with three strings fills the places in
    // one pass, so text already inserted is not searched for markers.
    const auto add = [&](const char* flags, bool withTranslation) {
        ++n;
        text += QString("\n%1msgid \"Source text %2\"\nmsgstr \"%3\"\n")
                    .arg(flags, QString::number(n),
                         withTranslation ? "Text " + QString::number(n) : QString());
    };
    for (int i = 0; i < translated; ++i)
        add("", true);
    // A fuzzy entry has a translation too, and only the flag line sets it apart. Its words
    // therefore count among the target words.
    for (int i = 0; i < fuzzy; ++i)
        add("#, fuzzy\n", true);
    for (int i = 0; i < untranslated; ++i)
        add("", false);
    WriteBytes(path, text.toUtf8());
}

// A project: catalogs named after their language in the ways projects name them, and files
// that are no catalogs of it.
struct ProjectTree {
    // The folder lives as long as the struct and is then deleted, so each test has a tree of its
    // own and may add files to it.
    QTemporaryDir dir;
    QString root;
    ProjectTree() {
        root = dir.path() + "/project";
        // The first five files are the ones a search finds: 18 entries, of which 10 are
        // translated, 2 fuzzy and 6 untranslated. The tests below repeat these sums and those of
        // each file, so a change to a number here has to be carried into their tables.
        WriteCatalog(root + "/po/de.po", 3, 1, 1);                        // 5 entries
        WriteCatalog(root + "/po/app.fr.po", 2, 0, 2);                    // 4
        WriteCatalog(root + "/locale/pt_BR/LC_MESSAGES/app.po", 1, 1, 1); // 3
        WriteCatalog(root + "/help/fr/manual.po", 4, 0, 0, "fr");         // 4
        WriteCatalog(root + "/help/misc.po", 0, 0, 2);                    // 2, no language
        WriteCatalog(root + "/po/template.pot", 0, 0, 5);                 // not a .po
        WriteCatalog(root + "/.git/objects/cached.po", 1, 0, 0);          // hidden
        WriteCatalog(root + "/.cache/de.po", 1, 0, 0);                    // hidden
        WriteCatalog(root + "/CVS/de.po", 1, 0, 0);                       // version control
    }
    // Builds the full path as the program prints it, for comparing rows and for naming a file on
    // the command line.
    QString Path(const QString& relative) const { return root + "/" + relative; }
};

TEST(KelvryTree, RowsInPathOrderWithTotals) {
    const ProjectTree tree;
    const ProgramRun run = Kelvry({"--stats", tree.root});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // One line of headings, five catalogs and the totals. The template, the hidden folders and CVS
    // would each add a row if they were searched.
    ASSERT_EQ(lines.size(), 7) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("Catalog")) << lines[0].toStdString();
    const QStringList order{"help/fr/manual.po", "help/misc.po", "locale/pt_BR/LC_MESSAGES/app.po",
                            "po/app.fr.po", "po/de.po"};
    // Path, entries, translated, fuzzy, untranslated, percent, words translated / total.
    const QStringList figures{"4 4 0 0 100 12 / 12", "2 0 0 2 0 0 / 6", "3 1 1 1 33 3 / 9",
                              "4 2 0 2 50 6 / 12", "5 3 1 1 60 9 / 15"};
    // The cells are joined again with single spaces, so the width of the columns does not matter.
    // For de.po, 3 of 5 gives 60, and at three words an entry 9 of 15 words.
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QStringList cells = lines[i + 1].split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(cells.size(), 2);
        EXPECT_EQ(cells[0], tree.Path(order[i]));
        EXPECT_EQ(cells.mid(1).join(' '), figures[i]) << order[i].toStdString();
    }
    // 10 of 18 is 55.5%, shown as 55 in this table. The words are 10 times 3 out of 18 times 3.
    EXPECT_EQ(lines[6].split(' ', Qt::SkipEmptyParts).join(' '), "Total 18 10 2 6 55 30 / 54");

    const QJsonObject json =
        QJsonDocument::fromJson(Kelvry({"--stats", "--json", tree.root}).out.toUtf8()).object();
    const QJsonArray catalogs = json["catalogs"].toArray();
    ASSERT_EQ(catalogs.size(), 5);
    for (qsizetype i = 0; i < order.size(); ++i)
        EXPECT_EQ(catalogs[i]["file"].toString(), tree.Path(order[i]));
    const QJsonObject totals = json["totals"].toObject();
    EXPECT_EQ(totals["files"].toInt(), 5);
    EXPECT_EQ(totals["failed"].toInt(), 0);
    EXPECT_EQ(totals["entries"].toInt(), 18);
    EXPECT_EQ(totals["translated"].toInt(), 10);
    EXPECT_EQ(totals["translatedNotFuzzy"].toInt(), 10);
    EXPECT_EQ(totals["translatedWithFuzzy"].toInt(), 12);
    EXPECT_EQ(totals["untranslated"].toInt(), 6);
    // At three words an id the 18 entries give 54 source words, split into 30, 6 and 18. The 12
    // translations, 2 fuzzy ones included, have two words each, hence 24 target words.
    EXPECT_EQ(totals["words"].toObject(), QJsonObject({{"source", 54},
                                                       {"translated", 30},
                                                       {"fuzzy", 6},
                                                       {"untranslated", 18},
                                                       {"target", 24}}));
    // The key is absent, not empty, unless --by-language is given.
    EXPECT_FALSE(json.contains("languages"));
}

TEST(KelvryTree, ByLanguageFromHeaderFileNameOrFolder) {
    const ProjectTree tree;
    const QJsonObject json =
        QJsonDocument::fromJson(
            Kelvry({"--stats", "--json", "--by-language", tree.root}).out.toUtf8())
            .object();
    const QJsonObject languages = json["languages"].toObject();
    // misc.po has neither a header field nor a name or folder that gives a language, so it is kept
    // under the empty key and still counts. keys() returns the names sorted, so the order here
    // does not depend on the output.
    EXPECT_EQ(languages.keys(), QStringList({"", "de", "fr", "pt_BR"}));
    const struct {
        const char* language;
        int files, entries, translatedNotFuzzy;
    } expected[] = {{"", 1, 2, 0}, {"de", 1, 5, 3}, {"fr", 2, 8, 6}, {"pt_BR", 1, 3, 1}};
    // French has two files, po/app.fr.po by its name and help/fr/manual.po by its header: 4 and 4
    // entries, 2 and 4 of them translated, hence 8 and 6.
    for (const auto& e : expected) {
        const QJsonObject sum = languages[e.language].toObject();
        EXPECT_EQ(sum["files"].toInt(), e.files) << e.language;
        EXPECT_EQ(sum["entries"].toInt(), e.entries) << e.language;
        EXPECT_EQ(sum["translatedNotFuzzy"].toInt(), e.translatedNotFuzzy) << e.language;
    }
    EXPECT_EQ(json["catalogs"][0]["language"].toString(), "fr"); // help/fr/manual.po's header

    // The text gives the language table after the catalogs.
    const ProgramRun text = Kelvry({"--stats", "--by-language", tree.root});
    EXPECT_EQ(text.exitCode, 0);
    const QString languageTable = text.out.section("\n\n", 1);
    QStringList rows;
    // Columns are at least two spaces apart, so splitting there keeps "(no language)" in one
    // piece; a split at single spaces would cut it in two.
    for (const QString& line : languageTable.split('\n', Qt::SkipEmptyParts))
        rows << line.split("  ", Qt::SkipEmptyParts).first().trimmed();
    EXPECT_EQ(rows, QStringList({"Language", "(no language)", "de", "fr", "pt_BR", "Total"}))
        << text.out.toStdString();
}

TEST(KelvryTree, IncludeAndExclude) {
    const ProjectTree tree;
    const struct {
        QStringList options;
        QStringList found;
    } cases[] = {
        {{"--include=*.pot"}, {"po/template.pot"}},
        {{"--include=*.po", "--include=*.pot"},
         {"help/fr/manual.po", "help/misc.po", "locale/pt_BR/LC_MESSAGES/app.po", "po/app.fr.po",
          "po/de.po", "po/template.pot"}},
        {{"--include=de.po"}, {"po/de.po"}},
        {{"--include=po/*.po"}, {"po/app.fr.po", "po/de.po"}},
        {{"--exclude=help"}, {"locale/pt_BR/LC_MESSAGES/app.po", "po/app.fr.po", "po/de.po"}},
        {{"--exclude=*.fr.po", "--exclude=locale"},
         {"help/fr/manual.po", "help/misc.po", "po/de.po"}},
        {{"--exclude=help/*"}, {"locale/pt_BR/LC_MESSAGES/app.po", "po/app.fr.po", "po/de.po"}},
    };
    for (const auto& c : cases) {
        const ProgramRun run =
            Kelvry(QStringList{"--stats", "--json"} + c.options + QStringList{tree.root});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The paths are cut to the part below the root, one character further than its length to
        // drop the slash, so the table above can stay short.
        QStringList found;
        for (const QJsonValue& catalog :
             QJsonDocument::fromJson(run.out.toUtf8()).object()["catalogs"].toArray())
            found << catalog["file"].toString().mid(tree.root.size() + 1);
        EXPECT_EQ(found, c.found) << c.options.join(' ').toStdString();
    }
    // A file named on the command line is counted whatever its name; one named twice, once.
    const ProgramRun named = Kelvry({"--stats", "--json", tree.Path("po/template.pot"),
                                     tree.Path("po/de.po"), tree.Path("po/de.po")});
    // Three arguments give two files: the template counts although a search would pass over it,
    // and de.po counts once.
    const QJsonObject json = QJsonDocument::fromJson(named.out.toUtf8()).object();
    EXPECT_EQ(json["totals"]["files"].toInt(), 2);
}

TEST(KelvryTree, AnUnreadableCatalogIsARowAndTheOthersAreCounted) {
    const ProjectTree tree;
    // The second msgstr on the third line makes the catalog unreadable. By its path it sorts after
    // po/de.po, so it is the last of six, at index 5.
    WriteBytes(tree.Path("po/es.po"), "msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n");
    const ProgramRun run = Kelvry({"--stats", tree.root});
    EXPECT_EQ(run.exitCode, 1);
    // The error takes the place of the figures in the catalog's own row, directly after its path.
    EXPECT_TRUE(run.out.contains("\n" + tree.Path("po/es.po") + ": line 3: "))
        << run.out.toStdString();
    // The total is still 18 entries: the broken catalog adds nothing to the sums, though the JSON
    // counts it in both files and failed.
    EXPECT_TRUE(run.out.contains(QRegularExpression("\nTotal +18 "))) << run.out.toStdString();
    const QJsonObject json =
        QJsonDocument::fromJson(Kelvry({"--stats", "--json", tree.root}).out.toUtf8()).object();
    EXPECT_EQ(json["totals"]["files"].toInt(), 6);
    EXPECT_EQ(json["totals"]["failed"].toInt(), 1);
    EXPECT_EQ(json["totals"]["entries"].toInt(), 18);
    EXPECT_TRUE(json["catalogs"][5]["error"].toString().startsWith(tree.Path("po/es.po")));
}

TEST(KelvryTree, GatesNameTheCatalogTheGateAndTheFigure) {
    const ProjectTree tree;
    // Per catalog: de 3/5 translated, 9/15 words, 1 fuzzy, 1 untranslated; app.fr 2/4, 6/12,
    // 0, 2; pt_BR 1/3, 3/9, 1, 1; manual 4/4; misc 0/2, 0/6, 0, 2. Totals: 10/18 entries,
    // 30/54 words, 2 fuzzy, 6 untranslated.
    const struct {
        // Most limits are tried on both sides. 2 of 4 passes 50 and fails 50.1, and 9 of 15 words
        // passes 60 and fails 60.5. On the total, 55 passes for 10 of 18 and 56 fails, with the
        // figure given as 55.5%. --exclude=help takes out misc.po, whose 2 untranslated entries
        // would otherwise be named too.
        QStringList options;
        int status;
        QStringList failures; // the lines on stderr, after "kelvry: "
    } cases[] = {
        {{"--min-translated=0"}, 0, {}},
        {{"--min-translated=50", "--include=*.fr.po"}, 0, {}},
        {{"--min-translated=50.1", "--include=*.fr.po"},
         3,
         {"po/app.fr.po does not pass --min-translated=50.1: 50% of the entries are translated "
          "(not fuzzy): 2 of 4"}},
        {{"--min-words-translated=60", "--include=de.po"}, 0, {}},
        {{"--min-words-translated=60.5", "--include=de.po"},
         3,
         {"po/de.po does not pass --min-words-translated=60.5: 60% of the source words are in "
          "translated entries (not fuzzy): 9 of 15"}},
        {{"--max-fuzzy=1"}, 0, {}},
        {{"--max-fuzzy=0"},
         3,
         {"locale/pt_BR/LC_MESSAGES/app.po does not pass --max-fuzzy=0: fuzzy entries: 1",
          "po/de.po does not pass --max-fuzzy=0: fuzzy entries: 1"}},
        {{"--max-untranslated=2"}, 0, {}},
        {{"--max-untranslated=1", "--exclude=help"},
         3,
         {"po/app.fr.po does not pass --max-untranslated=1: untranslated entries: 2"}},
        {{"--max-untranslated=6", "--gate-on=total"}, 0, {}},
        {{"--max-untranslated=5", "--min-translated=55", "--gate-on=total"},
         3,
         {"the total does not pass --max-untranslated=5: untranslated entries: 6"}},
        {{"--min-translated=56", "--gate-on=total"},
         3,
         {"the total does not pass --min-translated=56: 55.5% of the entries are translated "
          "(not fuzzy): 10 of 18"}},
        {{"--max-untranslated=1", "--exclude=help", "--report-only"},
         0,
         {"po/app.fr.po does not pass --max-untranslated=1: untranslated entries: 2"}},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Kelvry(QStringList{"--stats"} + c.options + QStringList{tree.root});
        SCOPED_TRACE(c.options.join(' ').toStdString());
        EXPECT_EQ(run.exitCode, c.status) << run.err.toStdString();
        // The table names catalogs by their path below the root, so the root is put in front here.
        // The lines about the total name no file and stay as they are.
        QStringList expected;
        for (const QString& failure : c.failures)
            expected << "kelvry: " +
                            (failure.startsWith("the total") ? failure : tree.root + "/" + failure);
        // The complete list is compared in order, so a gate that is met must print nothing and no
        // catalog may be named twice.
        EXPECT_EQ(run.err.split('\n', Qt::SkipEmptyParts), expected);
        // The table is printed whether or not a gate fails; the gates only add lines to stderr and
        // change the status.
        EXPECT_TRUE(run.out.contains("\nTotal")) << run.out.toStdString();
    }
}

// RFC 4180 fields: quoted ones may hold commas, quotes (doubled) and line breaks.
QList<QStringList> ParseCsv(const QString& text) {
    // Reads one character at a time with a single state, inside or outside quotes. For
    // "a,""b""|c.po" in quotes the result is the one field a,"b"|c.po.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and the extra step skips its twin.
            // This must be tested before the single quote, which would otherwise end the field too
            // early.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << field;
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Only CR LF outside quotes ends a row. It closes the last field as well, since no
            // comma follows that one. A lone CR or LF becomes part of the field.
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Whatever is left over belongs to a row that was never closed, either because its CR LF is
    // missing or because a quote stayed open and took in the rest of the text.
    EXPECT_TRUE(field.isEmpty() && row.isEmpty()) << "the last line ends without CR LF";
    return rows;
}

// Cells of a Markdown table row; "\|" is a bar inside a cell.
QStringList MarkdownCells(const QString& line) {
    QStringList cells;
    QString cell;
    // Starting at 1 skips the opening bar, which would otherwise give an empty first cell. A cell
    // is stored when its closing bar is reached, so a row that lacks its last bar comes out one
    // cell short.
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            // The character after a backslash is taken as it is, so an escaped bar joins the cell
            // instead of ending it.
            cell += line[++i];
        } else if (line[i] == '|') {
            cells << cell.trimmed();
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

TEST(KelvryTree, CsvAndMarkdownReadBack) {
    const ProjectTree tree;
    // Names that need quoting and escaping, and a catalog that cannot be read.
    WriteCatalog(tree.Path("odd/a,\"b\"|c.po"), 1, 0, 1);
    // A msgstr without a msgid before it cannot be parsed, so this catalog fails on its first
    // line.
    WriteBytes(tree.Path("odd/broken.po"), "msgstr \"x\"\n");

    const ProgramRun csv = Kelvry({"--stats", "--format=csv", tree.root});
    EXPECT_EQ(csv.exitCode, 1);
    const QList<QStringList> rows = ParseCsv(csv.out);
    // The headings, the five catalogs of the tree, the two added here and the totals. In the order
    // of paths the odd folder comes after locale and before po, which puts its files at 4 and 5.
    ASSERT_EQ(rows.size(), 9) << csv.out.toStdString();
    EXPECT_EQ(rows[0], QStringList({"file", "entries", "translated", "fuzzy", "untranslated",
                                    "translated_percent", "source_words", "translated_words",
                                    "fuzzy_words", "untranslated_words", "target_words", "error"}));
    for (const QStringList& row : rows)
        EXPECT_EQ(row.size(), 12) << row.join('|').toStdString();
    EXPECT_EQ(rows[4][0], tree.Path("odd/a,\"b\"|c.po"));
    // One of two entries is translated: 50%, 3 of 6 source words, and 2 words in the one
    // translation. The last cell, for the error, is empty.
    EXPECT_EQ(rows[4].mid(1, 11),
              QStringList({"2", "1", "0", "1", "50", "6", "3", "0", "3", "2", ""}));
    EXPECT_EQ(rows[5][0], tree.Path("odd/broken.po"));
    // The figures of a catalog that could not be read are left empty, so a reader of the file does
    // not take them for zeros. The row keeps its 12 cells.
    EXPECT_EQ(rows[5][1], "");
    EXPECT_TRUE(rows[5][11].startsWith(tree.Path("odd/broken.po") + ": line 1: "));
    // The totals row last, the sum of the catalogs' rows.
    EXPECT_EQ(rows[8][0], "total");
    // Column 5 is a percentage and cannot be added up, so it is passed over and checked by itself
    // below. The empty cells of the broken catalog convert to 0 and leave the sums alone.
    for (int column = 1; column <= 10; ++column) {
        if (column == 5) continue;
        qint64 sum = 0;
        for (qsizetype r = 1; r < 8; ++r)
            sum += rows[r][column].toLongLong();
        EXPECT_EQ(rows[8][column].toLongLong(), sum) << rows[0][column].toStdString();
    }
    EXPECT_EQ(rows[8][5], "55"); // 11 of 20

    const ProgramRun markdown = Kelvry({"--stats", "--format=markdown", tree.root});
    EXPECT_EQ(markdown.exitCode, 1);
    const QStringList lines = markdown.out.split('\n', Qt::SkipEmptyParts);
    // As in the CSV, plus the line that separates the headings from the rows. The catalogs
    // therefore start at index 2, and the odd ones are at 5 and 6.
    ASSERT_EQ(lines.size(), 10) << markdown.out.toStdString();
    EXPECT_EQ(MarkdownCells(lines[0]),
              QStringList({"Catalog", "Entries", "Translated", "Fuzzy", "Untranslated",
                           "Translated %", "Words translated / total"}));
    EXPECT_TRUE(lines[1].startsWith("|---|---:|"));
    // The separator and the row with the error must have seven cells too, or the table would not
    // keep its columns.
    for (const QString& line : lines)
        EXPECT_EQ(MarkdownCells(line).size(), 7) << line.toStdString();
    EXPECT_EQ(MarkdownCells(lines[5]),
              QStringList({tree.Path("odd/a,\"b\"|c.po"), "2", "1", "0", "1", "50", "3 / 6"}));
    EXPECT_TRUE(MarkdownCells(lines[6])[1].startsWith(tree.Path("odd/broken.po") + ": line 1"));
    // The tree's 18 entries and the 2 added here make 20, with 11 translated: 55%, and 33 of 60
    // words.
    EXPECT_EQ(MarkdownCells(lines[9]),
              QStringList({"Total", "20", "11", "2", "7", "55", "33 / 60"}));

    // By language, the rows are the languages'.
    const QList<QStringList> languages =
        ParseCsv(Kelvry({"--stats", "--format=csv", "--by-language", tree.root}).out);
    QStringList names;
    for (const QStringList& row : languages)
        names << row[0];
    // CSV leaves the name empty for catalogs without a language, where the text writes "(no
    // language)".
    EXPECT_EQ(names, QStringList({"language", "", "de", "fr", "pt_BR", "total"}));
}

// A path or a pattern that points at the wrong place fails, naming itself, rather than
// passing every gate on a table of zeros; what was found is still reported.
TEST(KelvryTree, AFolderOrPatternThatFindsNothingIsAnError) {
    const ProjectTree tree;
    // The folder has a subfolder but no file, so the search has somewhere to go and still finds
    // nothing.
    ASSERT_TRUE(QDir().mkpath(tree.Path("empty/sub")));
    const QString empty = tree.Path("empty");
    // Both catalogs could be read, but they lie in folders that a search passes over, so the
    // folder above them counts as empty.
    WriteCatalog(tree.Path("vc/.svn/de.po"), 1, 0, 0);
    WriteCatalog(tree.Path("vc/CVS/de.po"), 1, 0, 0);
    // The status is 1 in each case, also in the first, where a gate on the totals is given. The
    // pattern *.p0 fails although *.po beside it finds catalogs, so a mistyped pattern is not
    // hidden by a good one. When a folder stays empty because of the pattern, its message names
    // that pattern instead of *.po.
    const struct {
        const char* name;
        QStringList args;
        QStringList errors; // the lines on stderr, after "kelvry: "
    } cases[] = {
        {"an empty folder with a gate on the totals",
         {"--min-translated=80", "--gate-on=total", empty},
         {empty + ": no catalog (*.po) in this folder or its subfolders"}},
        {"an empty folder beside a full one",
         {tree.Path("po"), empty},
         {empty + ": no catalog (*.po) in this folder or its subfolders"}},
        {"only hidden and version control folders",
         {tree.Path("vc")},
         {tree.Path("vc") + ": no catalog (*.po) in this folder or its subfolders"}},
        {"everything excluded",
         {"--exclude=*.po", tree.Path("help")},
         {tree.Path("help") + ": no catalog (*.po) in this folder or its subfolders"}},
        {"an include pattern that finds nothing",
         {"--include=*.po", "--include=*.p0", tree.root},
         {"--include=*.p0 matches no file in the folders searched"}},
        {"patterns only, named in the folder's message",
         {"--include=*.mo", "--json", tree.Path("po")},
         {tree.Path("po") + ": no catalog (*.mo) in this folder or its subfolders",
          "--include=*.mo matches no file in the folders searched"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Kelvry(QStringList{"--stats"} + c.args);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        QStringList expected;
        for (const QString& error : c.errors)
            expected << "kelvry: " + error;
        EXPECT_EQ(run.err.split('\n', Qt::SkipEmptyParts), expected);
        // The report must be complete despite the error: JSON that can still be parsed, or a table
        // that reaches its totals.
        if (c.args.contains("--json"))
            EXPECT_TRUE(QJsonDocument::fromJson(run.out.toUtf8()).isObject())
                << run.out.toStdString();
        else
            EXPECT_TRUE(run.out.contains("\nTotal")) << run.out.toStdString();
    }
    // A pattern that finds something passes; a file named alone is no search.
    EXPECT_EQ(Kelvry({"--stats", "--include=*.pot", tree.root}).exitCode, 0);
    // de.po does not match *.mo, but it was named itself and no folder was searched, so the
    // pattern has nothing to fail on.
    EXPECT_EQ(Kelvry({"--stats", "--include=*.mo", tree.Path("po/de.po")}).exitCode, 0);
}

// The percentage each output shows never makes a catalog with untranslated entries complete,
// and is what --min-translated passes on: that figure passes, the next one up fails.
TEST(KelvryTree, ThePercentageShownIsWhatTheGatePasses) {
    QTemporaryDir dir;
    // CSV and JSON round down to a whole number. The table adds a decimal close to the ends: 866
    // of 869 is 99.65% and shows 99.6, 1 of 1000 shows 0.1, while 2 of 3 stays at 66. 995 with 5
    // fuzzy shows 99.5, since fuzzy entries are not complete either.
    const struct {
        int translated, fuzzy, untranslated;
        const char* csv;  // whole, rounded down
        const char* text; // one decimal where it matters
    } cases[] = {
        {999, 0, 1, "99", "99.9"}, {866, 0, 3, "99", "99.6"}, {2, 0, 1, "66", "66"},
        {1, 1, 1, "33", "33"},     {4, 0, 0, "100", "100"},   {0, 0, 4, "0", "0"},
        {1, 0, 999, "0", "0.1"},   {99, 0, 1, "99", "99"},    {995, 5, 0, "99", "99.5"},
    };
    for (const auto& c : cases) {
        // The three numbers make a different file name for each case and show up in the trace when
        // one fails.
        const QString path =
            dir.filePath(QString("%1-%2-%3.po").arg(c.translated).arg(c.fuzzy).arg(c.untranslated));
        WriteCatalog(path, c.translated, c.fuzzy, c.untranslated);
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(CsvRow(Kelvry({"--stats", "--format=csv", path}).out, path).value(5), c.csv);
        const QJsonObject json =
            QJsonDocument::fromJson(Kelvry({"--stats", "--json", path}).out.toUtf8())
                .object()["catalogs"][0]
                .toObject();
        EXPECT_EQ(json["translatedPercent"].toInt(), QString(c.csv).toInt());
        // The second path does not exist and is there to get a table, as one file alone would give
        // the block. The run itself ends with an error, so only the row is looked at.
        EXPECT_EQ(TextRow(Kelvry({"--stats", path, path + "-absent"}).out, path).value(5), c.text);
        EXPECT_EQ(MarkdownRow(Kelvry({"--stats", "--format=markdown", path}).out, path).value(5),
                  c.text);
        const QString shown = QString(c.text);
        // 100 may be shown only when nothing is fuzzy or untranslated, so no rounding can make an
        // unfinished catalog look complete.
        EXPECT_TRUE(shown == "100" || c.untranslated + c.fuzzy > 0);
        EXPECT_EQ(Kelvry({"--stats", "--min-translated=" + shown, path}).exitCode, 0);
        // Nothing lies above 100 to try, and a limit over 100 is refused as wrong usage with
        // status 2.
        if (shown == "100") continue;
        // The step is the last digit shown: 99.6 goes to 99.7, and 66 to 67. The gate works on the
        // exact share, so 66.6% must fail at 67. Writing the sum with one decimal removes any
        // noise from adding 0.1 in binary.
        const double next = shown.toDouble() + (shown.contains('.') ? 0.1 : 1.0);
        EXPECT_EQ(
            Kelvry({"--stats", "--min-translated=" + QString::number(next, 'f', 1), path}).exitCode,
            3);
    }
}

} // namespace

namespace {

// A catalog with one error (a dropped c-format directive) and one warning (a dropped tag).
const QByteArray CheckedCatalog = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n"
                                  "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                  "#, c-format\nmsgid \"%s files\"\nmsgstr \"Dateien\"\n\n"
                                  "msgctxt \"menu\"\nmsgid \"<b>Open</b>\"\nmsgstr \"Öffnen\"\n";
// The translation drops the space at the end of "Name: ", which is a warning and not an error.
// With no error beside it, the effect of --strict can be seen.
const QByteArray WarnedCatalog = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\n"
                                 "msgid \"Name: \"\nmsgstr \"Name:\"\n";

// An error gives status 3, the same as a gate that is not met. Warnings alone leave it at 0 unless
// --strict is given.
TEST(KelvryCheck, NamesEachProblemAndExitsThreeOnAnError) {
    QTemporaryDir dir;
    const QString path = dir.filePath("de.po");
    WriteBytes(path, CheckedCatalog);
    const ProgramRun run = Kelvry({"--check", path});
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    // The number after the path is the line of the msgid. For the second entry that is 11,
    // although the entry starts with its msgctxt on the line before. The empty string at the end
    // stands for the final line break.
    EXPECT_EQ(run.out.split('\n'),
              QStringList({path + ":7: error: format: the translation lacks the directive for "
                                  "argument 1 id \"%s files\"",
                           path + ":11: warning: tags: the translation lacks the tags </b>, <b> "
                                  "[context \"menu\"] id \"<b>Open</b>\"",
                           "1 error, 1 warning in 1 catalog", ""}));

    const QString warned = dir.filePath("warned.po");
    WriteBytes(warned, WarnedCatalog);
    const ProgramRun warning = Kelvry({"--check", warned});
    EXPECT_EQ(warning.exitCode, 0) << warning.out.toStdString();
    EXPECT_TRUE(warning.out.contains(": warning: whitespace: ")) << warning.out.toStdString();
    // The same file passed just above with status 0, so the change comes from --strict alone.
    EXPECT_EQ(Kelvry({"--check", "--strict", warned}).exitCode, 3);
    // A file that cannot be read is status 1 before any finding; the JSON names it.
    const ProgramRun missing = Kelvry({"--check", path, dir.filePath("absent.po")});
    // de.po has an error that would give 3, but the missing file outranks it. The findings of the
    // readable catalog are still printed.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("absent.po: does not exist")) << missing.err.toStdString();
    EXPECT_TRUE(missing.out.contains(": error: format: ")) << missing.out.toStdString();
    const ProgramRun json = Kelvry({"--check", "--json", path, dir.filePath("absent.po")});
    EXPECT_EQ(json.exitCode, 1);
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
    const QJsonArray checked = object["checked"].toArray();
    // In the order of the paths.
    ASSERT_EQ(checked.size(), 2) << json.out.toStdString();
    // absent.po sorts before de.po, though it was given second.
    EXPECT_TRUE(checked[0].toObject()["error"].toString().contains("does not exist"));
    EXPECT_EQ(checked[1].toObject(), QJsonObject({{"file", path}, {"errors", 1}, {"warnings", 1}}));
    // Both problems belong to de.po. The file that cannot be read is reported under checked and
    // adds nothing to this list.
    EXPECT_EQ(object["problems"].toArray().size(), 2);
}

TEST(KelvryCheck, WithStatsOneRunInEveryFormat) {
    QTemporaryDir dir;
    const QString path = dir.filePath("de.po");
    WriteBytes(path, CheckedCatalog);
    // Either order is one run with both.
    const ProgramRun json = Kelvry({"--stats", "--check", "--json", path});
    EXPECT_EQ(json.exitCode, 3);
    // The outputs are compared as text, so the order of the two options may not change even the
    // layout.
    EXPECT_EQ(Kelvry({"--check", "--stats", "--json", path}).out, json.out);
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // The counts and the findings share one object: totals and catalogs come from --stats, errors,
    // warnings and problems from --check.
    EXPECT_EQ(object["totals"].toObject()["entries"].toInt(), 2) << json.out.toStdString();
    EXPECT_EQ(object["catalogs"].toArray().size(), 1);
    EXPECT_EQ(object["errors"].toInt(), 1);
    EXPECT_EQ(object["warnings"].toInt(), 1);
    const QJsonArray problems = object["problems"].toArray();
    ASSERT_EQ(problems.size(), 2);
    // An entry without msgctxt has a null context, which keeps it apart from one whose context is
    // an empty string. The second problem has the context "menu".
    EXPECT_EQ(problems[0].toObject(),
              QJsonObject({{"file", path},
                           {"line", 7},
                           {"context", QJsonValue::Null},
                           {"id", "%s files"},
                           {"check", "format"},
                           {"severity", "error"},
                           {"message", "the translation lacks the directive for argument 1"}}));
    EXPECT_EQ(problems[1].toObject()["context"].toString(), "menu");

    const ProgramRun csv = Kelvry({"--check", "--format=csv", path});
    // Splitting at LF alone and comparing whole lines means that no CR may be left at the end. The
    // rows of this table end in a plain LF, unlike those of the counts.
    const QStringList lines = csv.out.split('\n');
    ASSERT_GE(lines.size(), 3) << csv.out.toStdString();
    EXPECT_EQ(lines[0], "file,line,context,id,check,severity,message");
    // The two commas after the line number enclose the empty context. The message holds no comma
    // and so stands without quotes.
    EXPECT_EQ(lines[1], path + ",7,,%s files,format,error,the translation lacks the directive for "
                               "argument 1");
    // The two missing tags are listed with a comma between them, so this message must be quoted or
    // it would split into two fields.
    EXPECT_EQ(lines[2], path + ",11,menu,<b>Open</b>,tags,warning,\"the translation lacks the "
                               "tags </b>, <b>\"");

    const ProgramRun markdown = Kelvry({"--check", "--stats", "--format=markdown", path});
    // The table of counts, then the table of problems.
    EXPECT_TRUE(markdown.out.contains("| Catalog |")) << markdown.out.toStdString();
    // This table has its own headings, so both must appear in the one output when the two options
    // are given together.
    EXPECT_TRUE(
        markdown.out.contains("| File | Line | Context | Id | Check | Severity | Message |"))
        << markdown.out.toStdString();
    // The missing context leaves an empty cell, seen as two spaces between the bars, and the later
    // columns keep their places.
    EXPECT_TRUE(markdown.out.contains("| " + path + " | 7 |  | %s files | format | error |"))
        << markdown.out.toStdString();
}

// The two catalogs translate "Open" differently. Neither is wrong by itself, so the finding can
// only come from comparing them.
TEST(KelvryCheck, ByLanguageComparesTheCatalogsOfALanguage) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("app/de");
    QDir(dir.path()).mkpath("lib/de");
    const QByteArray header = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\n";
    WriteBytes(dir.filePath("app/de/app.po"), header + "msgid \"Open\"\nmsgstr \"Öffnen\"\n");
    WriteBytes(dir.filePath("lib/de/lib.po"), header + "msgid \"Open\"\nmsgstr \"Aufmachen\"\n");
    const ProgramRun alone = Kelvry({"--check", dir.path()});
    EXPECT_EQ(alone.exitCode, 0);
    // Without --by-language each catalog is checked for itself, and both come out with no
    // findings.
    EXPECT_TRUE(alone.out.startsWith("0 errors, 0 warnings")) << alone.out.toStdString();
    const ProgramRun run = Kelvry({"--check", "--by-language", dir.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The warning is placed at lib/de/lib.po, the later of the two paths, and points back to
    // app/de/app.po. As a warning it leaves the status at 0.
    EXPECT_TRUE(run.out.startsWith(dir.filePath("lib/de/lib.po") +
                                   ":5: warning: inconsistent: translated differently in " +
                                   dir.filePath("app/de/app.po") + ", line 5"))
        << run.out.toStdString();
}

} // namespace
