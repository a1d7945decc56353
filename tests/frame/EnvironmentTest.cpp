/*
 * Checks what a program settles as it starts: its paths, its options, the configuration file, the
 * language and the version shown in its caption. Most tests run a table of inputs through one
 * function, with the folders passed in or made in a temporary place. The StartupTest cases instead
 * call InitTranslation, and InitPaths after it where folders matter, and read the results back
 * through functions such as ConfigFileName and LanguageCode. Those results are state of the whole
 * process, so the fixture resets them around each test. Environment variables are shared in the
 * same way and are changed through EnvGuard, which puts them back.
 */
#include "frame/Environment.h"
#include "platform/Translation.h"
#include "tests/common/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvGuard {
public:
    void Set(const char* name, const QString& value) {
        // Whether the variable was set is kept beside its value, because an unset variable and an
        // empty one both read as empty bytes. Only the pointer to the name is stored, so the name
        // must outlive the guard; the callers pass string literals.
        FSaved.emplace_back(name, qEnvironmentVariableIsSet(name), qgetenv(name));
        qputenv(name, value.toLocal8Bit());
    }
    void Unset(const char* name) {
        FSaved.emplace_back(name, qEnvironmentVariableIsSet(name), qgetenv(name));
        qunsetenv(name);
    }
    ~EnvGuard() {
        // Goes backwards so that a variable changed twice ends with its oldest value. If A was "x"
        // and was set to "y" and then "z", the saved values are "x" and "y"; restoring them in
        // order of saving would leave "y".
        for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
            if (std::get<1>(*it))
                qputenv(std::get<0>(*it), std::get<2>(*it));
            else
                qunsetenv(std::get<0>(*it));
        }
    }

private:
    std::vector<std::tuple<const char*, bool, QByteArray>> FSaved;
};

// Function only labels a failure; the call itself, arguments included, sits in the lambda.
struct PathCase {
    const char* Function;
    std::function<QString()> Call;
    const char* Expected;
};

TEST(PathHelpers, Table) {
    // An empty path stays empty in AddDelimiter, as a lone "/" would mean the root folder. Only
    // the last extension counts, and a dot in a folder's name is none: "/a.b/file" keeps its name.
    // The extension may be passed with or without its dot. MakeFileName adds one only to a name
    // that has none, so "tool.cfg" is kept, and an absolute name overrides the folder, as it does
    // in AddPath.
    const PathCase cases[] = {
        {"AddDelimiter", [] { return AddDelimiter(""); }, ""},
        {"AddDelimiter", [] { return AddDelimiter("/a"); }, "/a/"},
        {"AddDelimiter", [] { return AddDelimiter("/a/"); }, "/a/"},
        {"RemoveExt", [] { return RemoveExt("/a.b/file.tar.gz"); }, "/a.b/file.tar"},
        {"RemoveExt", [] { return RemoveExt("/a.b/file"); }, "/a.b/file"},
        {"ReplaceExt", [] { return ReplaceExt("/x/unit.pas", ".dfm"); }, "/x/unit.dfm"},
        {"ReplaceExt", [] { return ReplaceExt("/x/unit.pas", "dfm"); }, "/x/unit.dfm"},
        {"ReplaceExt", [] { return ReplaceExt("/x.y/unit", "ini"); }, "/x.y/unit.ini"},
        {"ReplaceExt", [] { return ReplaceExt("/x/unit.pas", ""); }, "/x/unit"},
        {"ReplaceExt", [] { return ReplaceExt("", "pas"); }, ""},
        {"ExtractExt", [] { return ExtractExt("/x/de.po"); }, "po"},
        {"ExtractExt", [] { return ExtractExt("/x.d/README"); }, ""},
        {"JoinPath", [] { return JoinPath("/a", ""); }, "/a"},
        {"JoinPath", [] { return JoinPath("", "b"); }, "b"},
        {"JoinPath", [] { return JoinPath("/a", "b"); }, "/a/b"},
        {"JoinPath", [] { return JoinPath("/a/", "b"); }, "/a/b"},
        {"AddPath", [] { return AddPath("/prog/", "images"); }, "/prog/images"},
        {"AddPath", [] { return AddPath("/prog", "/usr/share/images"); }, "/usr/share/images"},
        {"MakeFileName", [] { return MakeFileName("/cfg/", "tool", "ini"); }, "/cfg/tool.ini"},
        {"MakeFileName", [] { return MakeFileName("/cfg", "tool", ".ini"); }, "/cfg/tool.ini"},
        {"MakeFileName", [] { return MakeFileName("/cfg", "tool.cfg", "ini"); }, "/cfg/tool.cfg"},
        {"MakeFileName", [] { return MakeFileName("/cfg", "/etc/tool", "ini"); }, "/etc/tool.ini"},
        {"MakeFileName", [] { return MakeFileName("", "tool", "ini"); }, "tool.ini"},
        {"MakeFileName", [] { return MakeFileName("/cfg", "tool", ""); }, "/cfg/tool"},
        {"LastDirName", [] { return LastDirName("/po/de/"); }, "de"},
        {"LastDirName", [] { return LastDirName("/po/de"); }, "de"},
        {"LastDirName", [] { return LastDirName("/"); }, ""},
        {"ExtractFilePath", [] { return ExtractFilePath("/conf/tool.ini"); }, "/conf/"},
        {"ExtractFileName", [] { return ExtractFileName("/conf/tool.ini"); }, "tool.ini"},
        {"ReplaceChar", [] { return ReplaceChar("a\"b\"", u'"', u'#'); }, "a#b#"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(c.Call(), QString::fromUtf8(c.Expected)) << c.Function;
    EXPECT_FALSE(IsDirName("."));
    EXPECT_FALSE(IsDirName(".."));
    EXPECT_TRUE(IsDirName("...")); // a real name
    EXPECT_TRUE(IsAbsolutePath("/a"));
    EXPECT_FALSE(IsAbsolutePath("a/b"));
    EXPECT_FALSE(IsAbsolutePath(""));
}

// The data a program needs is looked up beside it first (build tree, unpacked copy), then in
// the suite's folder below share/ of its prefix, reached relatively so a moved prefix works.
TEST(DataPaths, BesideTheProgramThenTheInstalledFolder) {
    struct Layout {
        const char* Name;
        const char* Beside; // "", "folder" or "file"
        bool Installed;
        const char* Expected; // "beside" or "installed"
    };
    // Only a folder beside the program counts as its data; a plain file of that name is passed
    // over. When nothing is found the place beside is still returned, so the result is a path that
    // need not exist.
    const Layout layouts[] = {
        {"build tree", "folder", false, "beside"},
        {"installed prefix", "", true, "installed"},
        {"both: the copy beside wins", "folder", true, "beside"},
        {"a program of that name beside (/usr/bin/locale)", "file", true, "installed"},
        {"neither: the place beside is named", "", false, "beside"},
    };
    for (const Layout& layout : layouts) {
        QTemporaryDir root;
        // The closing slash matters: names are appended to bin directly.
        const QString bin = root.filePath("prefix/bin/");
        ASSERT_TRUE(QDir().mkpath(bin));
        const QString beside = bin + "images";
        // InstalledDataDir leads from the program's folder to the data, so cleanPath folds the
        // steps up; the results are then compared as plain strings.
        const QString installed = QDir::cleanPath(bin + InstalledDataDir() + "/images");
        // The folder has to lie inside the prefix, or the move below would leave it behind.
        ASSERT_TRUE(installed.startsWith(root.filePath("prefix/"))) << installed.toStdString();
        if (QString(layout.Beside) == "folder") {
            ASSERT_TRUE(QDir().mkpath(beside));
        } else if (QString(layout.Beside) == "file") {
            QFile file(beside);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        if (layout.Installed) {
            ASSERT_TRUE(QDir().mkpath(installed));
        }
        const QString expected = QString(layout.Expected) == "beside" ? beside : installed;
        EXPECT_EQ(FindDataPath(bin, "images"), expected) << layout.Name;

        // The same prefix moved elsewhere still finds its own data.
        ASSERT_TRUE(QDir().rename(root.filePath("prefix"), root.filePath("moved")));
        // The expected path is the earlier one with the old prefix replaced by the new, so the
        // same choice must come out at the new place.
        EXPECT_EQ(FindDataPath(root.filePath("moved/bin/"), "images"),
                  QString(expected).replace(root.filePath("prefix/"), root.filePath("moved/")))
            << layout.Name;
    }
    // An absolute name is returned as it is, without a search.
    EXPECT_EQ(FindDataPath("/opt/qlt/bin/", "/srv/images"), "/srv/images");
}

TEST(CommandLine, OptionsStartWithADashOnly) {
    EXPECT_TRUE(IsOption("-lang:de"));
    EXPECT_TRUE(IsOption("-"));
    EXPECT_FALSE(IsOption("/home/u/de.po"));
    EXPECT_FALSE(IsOption(""));
    EXPECT_FALSE(IsOption("de.po"));
}

// The name is what stands before the first colon. It matches if it is a beginning of the keyword
// in either case, so "LA" fits "lang" but "language" does not. Only the first colon splits:
// "i:/a:b" gives "/a:b".
TEST(CommandLine, MatchingAndValues) {
    struct Case {
        const char* Arg;
        const char* Keyword;
        bool Matches;
        const char* Value;
    };
    const Case cases[] = {
        {"lang:fr-FR", "lang", true, "fr-FR"}, {"LA:fr", "lang", true, "fr"},
        {"l:de", "lang", true, "de"},          {":de", "lang", true, "de"}, // empty name matches
        {"language:de", "lang", false, ""},    {"lang", "lang", false, ""}, // no colon
        {"i:/a:b", "ini", true, "/a:b"},       {"x:de", "lang", false, ""},
    };
    for (const Case& c : cases) {
        // ReadOptionValue replaces its argument by the value when it matches and leaves it alone
        // otherwise, so each case needs a copy of its own.
        QString arg = c.Arg;
        EXPECT_EQ(ReadOptionValue(arg, c.Keyword), c.Matches) << c.Arg;
        EXPECT_EQ(arg, c.Matches ? QString(c.Value) : QString(c.Arg)) << c.Arg;
    }
    // An empty name is a beginning of every keyword, which is why a bare "-" switches to portable
    // in the cases below.
    EXPECT_TRUE(MatchesOption("", "portable"));
    EXPECT_TRUE(MatchesOption("PORT", "portable"));
    EXPECT_FALSE(MatchesOption("portables", "portable"));
}

// Names are found whatever their case, even where the system tells them apart. An unset variable
// gives nothing, so "x%QLT_TEST_UNSET%y" shrinks to "xy", while a percent sign without a partner
// stays in the text.
TEST(CommandLine, ExpandEnvVars) {
    EnvGuard env;
    env.Set("QLT_TEST_CONF", "/srv/conf");
    env.Unset("QLT_TEST_UNSET");
    EXPECT_EQ(ExpandEnvVars("%QLT_TEST_CONF%/tool.ini"), "/srv/conf/tool.ini");
    EXPECT_EQ(ExpandEnvVars("%qlt_test_conf%/a:%QLT_TEST_CONF%/b"), "/srv/conf/a:/srv/conf/b");
    EXPECT_EQ(ExpandEnvVars("x%QLT_TEST_UNSET%y"), "xy");
    EXPECT_EQ(ExpandEnvVars("/a/50%off"), "/a/50%off"); // no closing partner
    EXPECT_EQ(ExpandEnvVars("no percent"), "no percent");
}

struct ConfigCase {
    QStringList Args;
    const char* ConfigFile; // expected, with P for the program folder and C for the current one
    const char* Language;
    bool Portable;
};

// Has no members; it only ties the parameter type to the test's name.
class ResolveConfig : public testing::TestWithParam<ConfigCase> {};

// The default file, the program's folder and the current folder are all passed in, so the result
// does not depend on where the test runs, and none of these paths has to exist.
TEST_P(ResolveConfig, MovesTheConfigurationFile) {
    EnvGuard env;
    env.Set("QLT_TEST_CONF", "/srv/conf");
    const ConfigCase& c = GetParam();
    const TConfigOptions options = ResolveConfigFile(
        c.Args, "/home/u/.config/QltRodarodaz/QltUtils.cfg", "/opt/qlt/", "/work/here");
    QString expected = QString::fromUtf8(c.ConfigFile);
    // Replaces the letters wherever they occur, so an expected path must not contain "P/" or "C/"
    // for any other reason.
    expected.replace("P/", "/opt/qlt/").replace("C/", "/work/here/");
    EXPECT_EQ(options.ConfigFileName, expected);
    EXPECT_EQ(options.Language, c.Language);
    EXPECT_EQ(options.Portable, c.Portable);
}

// Without "-portable", "-ini" moves only the folder: "/conf/tool.ini" gives "/conf/QltUtils.cfg",
// and a bare "tool.ini" changes nothing. With it, the file's name is taken over too, with the
// extension cfg, giving "/conf/tool.cfg" in either order of the two options. A relative path
// starts at the program's folder when portable, otherwise at the current one. The last language
// given wins and loses its region, so "fr-FR" becomes "fr". Arguments that begin with "/" or "--"
// have no effect here.
INSTANTIATE_TEST_SUITE_P(
    Options, ResolveConfig,
    testing::Values(
        ConfigCase{{}, "/home/u/.config/QltRodarodaz/QltUtils.cfg", "", false},
        ConfigCase{{"de.po", "/tmp/x.po"}, "/home/u/.config/QltRodarodaz/QltUtils.cfg", "", false},
        ConfigCase{{"-LA:fr-FR"}, "/home/u/.config/QltRodarodaz/QltUtils.cfg", "fr", false},
        ConfigCase{{"-lang:fr", "-l:de"}, "/home/u/.config/QltRodarodaz/QltUtils.cfg", "de", false},
        ConfigCase{{"-portable"}, "P/QltUtils.cfg", "", true},
        ConfigCase{{"-"}, "P/QltUtils.cfg", "", true},
        ConfigCase{{"-p", "-ini:/conf/tool.ini"}, "/conf/tool.cfg", "", true},
        ConfigCase{{"-ini:/conf/tool.ini", "-portable"}, "/conf/tool.cfg", "", true},
        ConfigCase{{"-ini:/conf/tool.ini"}, "/conf/QltUtils.cfg", "", false},
        ConfigCase{{"-ini:/conf/"}, "/conf/QltUtils.cfg", "", false},
        ConfigCase{{"-portable", "-ini:sub/tool.ini"}, "P/sub/tool.cfg", "", true},
        ConfigCase{{"-portable", "-ini:tool.ini"}, "P/tool.cfg", "", true},
        ConfigCase{{"-ini:tool.ini"}, "/home/u/.config/QltRodarodaz/QltUtils.cfg", "", false},
        ConfigCase{{"-ini:sub/x/tool.ini"}, "C/sub/x/QltUtils.cfg", "", false},
        ConfigCase{{"-ini:%QLT_TEST_CONF%/tool.ini"}, "/srv/conf/QltUtils.cfg", "", false},
        ConfigCase{{"-ini:/a/50%/t.ini"}, "/a/50%/QltUtils.cfg", "", false},
        ConfigCase{{"/portable", "--help", "-design:plain"},
                   "/home/u/.config/QltRodarodaz/QltUtils.cfg",
                   "",
                   false}));

TEST(Language, CommandLineThenConfigurationFileThenSystem) {
    QTemporaryDir dir;
    const QString config = dir.filePath("QltUtils.cfg");
    TConfigOptions options;
    options.ConfigFileName = config;
    EXPECT_EQ(ChooseLanguage(options, "sv"), "sv"); // no file
    // The file now outranks the system's "sv", and its "fr-CA" is cut to "fr". The language set in
    // options further down outranks both.
    WriteBytes(config, "[Language]\nLangID=fr-CA\n");
    EXPECT_EQ(ChooseLanguage(options, "sv"), "fr");
    options.Language = "it";
    EXPECT_EQ(ChooseLanguage(options, "sv"), "it");
}

// The low ten bits of a Windows language id hold the language and the rest the region, so 0x0407
// gives the same as 7, and 0x0c0c comes down to 12. Ids without a language of their own in the
// table give "en".
TEST(Language, TableOfWindowsLanguageIds) {
    const std::pair<int, const char*> cases[] = {
        {7, "de"},   {0x0407, "de"}, {0x0c0c, "fr"}, {9, "en"},   {13, "en"}, {40, "en"},
        {146, "ku"}, {1, "ar"},      {0x0816, "pt"}, {147, "en"}, {0, "en"},  {86, "gl"},
    };
    for (const auto& [id, code] : cases)
        EXPECT_EQ(LanguageCodeFromId(id), code) << id;
}

TEST(Language, SystemLanguageFromTheLocale) {
    struct Case {
        const char* Language;
        const char* All;
        const char* Lang;
        const char* Expected;
    };
    // LANGUAGE comes first and may be a list, of which the first entry is taken: "fr:en" gives
    // "fr". LC_ALL follows, then LANG. The locales C and POSIX, and no setting at all, mean
    // English.
    const Case cases[] = {
        {"", "", "de_DE.UTF-8", "de"}, {"fr:en", "", "de_DE", "fr"}, {"", "C", "de_DE", "en"},
        {"", "sv_SE", "de_DE", "sv"},  {"", "", "", "en"},           {"", "", "POSIX", "en"},
        {"", "", "C.UTF-8", "en"},
    };
    for (const Case& c : cases) {
        // Lives for one round of the loop, so no case sees the variables of the one before.
        EnvGuard env;
        env.Unset("LC_MESSAGES");
        for (auto [name, value] : {std::pair{"LANGUAGE", c.Language}, std::pair{"LC_ALL", c.All},
                                   std::pair{"LANG", c.Lang}}) {
            // An empty entry in the table stands for a variable that is not set.
            if (*value)
                env.Set(name, value);
            else
                env.Unset(name);
        }
        EXPECT_EQ(SystemLanguageCode(), c.Expected) << c.Language << "|" << c.All << "|" << c.Lang;
    }
}

TEST(Version, ShortenedCaption) {
    struct Case {
        bool HasBlock;
        const char* Version;
        const char* InternalName;
        int Components;
        const char* Caption;
    };
    // The version is cut to the given number of components but never padded: "4.1" stays as it is
    // with 3, and 0 still leaves the first one. Without an internal name the title stands in. The
    // last row has no block, so the empty version is followed by the suffix, whose own leading
    // blank makes the double space.
    const Case cases[] = {
        {true, "4.0.0.0", "Kelvry", 3, "Kelvry (Version 4.0.0)"},
        {true, "4.0.0.0", "", 3, "Title (Version 4.0.0)"},
        {true, "4.0.0.0", "Kelvry", 2, "Kelvry (Version 4.0)"},
        {true, "4.0.0.0", "Kelvry", 0, "Kelvry (Version 4)"},
        {true, "4.1", "Kelvry", 3, "Kelvry (Version 4.1)"},
        {true, "", "Kelvry", 3, "Kelvry (Version )"},
        {false, "", "", 3, "Title (Version  - Vers. 3.3)"},
    };
    for (const Case& c : cases) {
        TFileVersionInfo info;
        info.Version = c.Version;
        info.InternalName = c.InternalName;
        info.Copyright = "(c) block";
        const QString caption = BuildVersionInfo(info, c.HasBlock, "Title", " - Vers. 3.3",
                                                 "(c) fallback", c.Components);
        EXPECT_EQ(caption, c.Caption) << c.Version << " " << c.Components;
        EXPECT_EQ(info.Copyright, c.HasBlock ? "(c) block" : "(c) fallback");
    }
}

// The expected texts must agree with the version block built into this test program, so a change
// to one needs the same change to the other.
TEST(Version, TheRunningProgramsBlock) {
    TFileVersionInfo info;
    ASSERT_TRUE(GetFileVersion(ProgramDir() + ProgramName(), info));
    EXPECT_EQ(info.Version, "4.0.0.0");
    EXPECT_EQ(info.InternalName, "QltFrameTest");
    EXPECT_EQ(info.Company, "Qlt Test Company"); // trailing blanks removed
    // The same info is passed again on purpose: a file without a block must also clear what the
    // first call filled in.
    EXPECT_FALSE(GetFileVersion("/bin/sh", info));
    EXPECT_TRUE(info.Version.isEmpty());
    QString caption, date;
    // The block's internal name goes into the caption, so the "Title" and suffix passed here do
    // not show.
    InitVersion("Title", " - Vers. 3.3", "(c)", 3, caption, date);
    EXPECT_EQ(caption, "QltFrameTest (Version 4.0.0)");
    EXPECT_EQ(ProgramVersionInfo().Comments, "Version 4.0.0");
    EXPECT_FALSE(date.isEmpty());
}

// Gives each test a home and configuration folder of its own, so the settings of whoever runs the
// tests are neither read nor changed, and a German system locale as the language to fall back on.
class StartupTest : public testing::Test {
protected:
    void SetUp() override {
        ResetTranslation();
        env.Set("XDG_CONFIG_HOME", dir.filePath("config"));
        env.Set("HOME", dir.path());
        env.Unset("LANGUAGE");
        env.Unset("LC_ALL");
        env.Unset("LC_MESSAGES");
        env.Set("LANG", "de_DE.UTF-8");
    }
    void TearDown() override { ResetTranslation(); }
    // Declared before env, so it is destroyed after it: the variables are put back before the
    // folder they point to is deleted.
    QTemporaryDir dir;
    EnvGuard env;
};

// No configuration file is written, so the language comes from LANG, and ConfigFileName names the
// place where the file would be.
TEST_F(StartupTest, NoArgumentsNoConfigurationFile) {
    InitTranslation("QltRodarodaz/", "QltUtils.cfg", {"delphi10", "units"}, {});
    EXPECT_EQ(LanguageCode(), "de");
    EXPECT_EQ(CurrentLanguage(), "de");
    EXPECT_EQ(ConfigFileName(), dir.filePath("config/QltRodarodaz/QltUtils.cfg"));
    EXPECT_EQ(UserSubdir(), "QltRodarodaz/");
    EXPECT_EQ(ExtraDomains(), QStringList({"delphi10", "units"}));
}

TEST_F(StartupTest, PortableMovesOnlyTheConfigurationFile) {
    InitTranslation("QltRodarodaz/", "", {}, {"-portable", "-lang:sv"});
    // With no file name passed to InitTranslation, the program's own name with ".cfg" is used.
    EXPECT_EQ(ConfigFileName(), ProgramDir() + ProgramName() + ".cfg");
    EXPECT_EQ(LanguageCode(), "sv");
    QString app, user, prog;
    InitPaths(app, user, prog, true);
    // The settings folder stays below XDG_CONFIG_HOME although the configuration file has moved to
    // the program, and it exists once InitPaths returns.
    EXPECT_EQ(app, dir.filePath("config/QltRodarodaz/"));
    EXPECT_TRUE(QDir(app).exists());
    EXPECT_TRUE(user.endsWith('/'));
    EXPECT_TRUE(prog.endsWith('/'));
}

// An absolute folder is taken as it is, which leaves UserSubdir empty. The file's "nl" wins over
// the German locale, and "de.po" is a file and says nothing about the language.
TEST_F(StartupTest, LanguageFromConfigurationFileAndAbsoluteConfigFolder) {
    const QString conf = dir.filePath("etc/");
    QDir().mkpath(conf);
    WriteBytes(conf + "QltUtils.cfg", "[Language]\nLangID=nl\n");
    InitTranslation(conf, "QltUtils.cfg", {}, {"de.po"});
    EXPECT_EQ(ConfigFileName(), conf + "QltUtils.cfg");
    EXPECT_EQ(UserSubdir(), "");
    EXPECT_EQ(LanguageCode(), "nl");
}

TEST_F(StartupTest, SettingsFolderThatCannotBeMadeFallsBackToProgramFolder) {
    InitTranslation("QltRodarodaz/", "QltUtils.cfg", {}, {});
    // No folder can be made below a path that is a plain file, so creating the settings folder
    // must fail.
    QFile blocker(dir.filePath("config"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    QString app, user, prog;
    InitPaths(app, user, prog, true);
    EXPECT_EQ(app, ProgramDir());
}

} // namespace
