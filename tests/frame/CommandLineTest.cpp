// The one command line of the programs, on a declaration shaped like theirs: a window and two
// command modes with options of their own.
#include "frame/CommandLine.h"
#include "tests/common/QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Built once and shared by the tests, so one that needs another shape copies it and changes the
// copy. Each mode gives its name, the files as the help shows them, the fewest and most files it
// takes, its help and its options. The mode with the empty name is the window. An option with an
// empty value name, like json, is a switch; project names its value and so must be given one.
const TProgramCommandLine& Demo() {
    static const TProgramCommandLine program{
        QStringLiteral("demo"),
        "Demo: two modes and a window.",
        {
            {QString(), QStringLiteral("[EDIT [COMP]]"), 0, 2, "Compare in a window.", {}},
            {QStringLiteral("diff"),
             QStringLiteral("EDIT COMP"),
             2,
             2,
             "List the differences.",
             {{QStringLiteral("json"), QString(), "as JSON"}}},
            {QStringLiteral("merge"),
             QStringLiteral("EDIT COMP"),
             2,
             2,
             "Merge.",
             {{QStringLiteral("project"), QStringLiteral("ID"), "the project id"}}},
        }};
    return program;
}

// The arguments come without the program's own name, since whatever is neither an option nor an
// option's value ends up in Files.
TParsedCommandLine Parse(const QStringList& args) {
    return ParseCommandLine(Demo(), args);
}

TEST(CommandLine, ChoosesTheModeAndReadsItsOptionsAndFiles) {
    TParsedCommandLine cl = Parse({"--diff", "--json", "a.po", "b.po"});
    // An ASSERT rather than an EXPECT, because the next line reads through Mode, which matters
    // only once a mode was chosen.
    ASSERT_EQ(cl.Action, TParsedCommandLine::caCommand) << cl.Error.toStdString();
    EXPECT_EQ(cl.Mode->Name, "diff");
    EXPECT_TRUE(cl.Has("json"));
    EXPECT_EQ(cl.Files, QStringList({"a.po", "b.po"}));

    // A value may be joined with "=" or follow as the next argument, and keeps its blank either
    // way. The second list also puts a file and the option before the mode that owns it, so the
    // mode cannot be settled by looking at the first argument alone.
    for (const QStringList& args : {QStringList{"--merge", "--project=X 1", "a", "b"},
                                    QStringList{"a", "--project", "X 1", "--merge", "b"}}) {
        cl = Parse(args);
        ASSERT_EQ(cl.Action, TParsedCommandLine::caCommand) << cl.Error.toStdString();
        EXPECT_EQ(cl.Mode->Name, "merge");
        EXPECT_EQ(cl.Value("project"), "X 1");
        EXPECT_EQ(cl.Files, QStringList({"a", "b"}));
    }
}

TEST(CommandLine, TheWindowIsTheModeWithoutAnOptionAndSingleDashOptionsAreNeverFiles) {
    // Three kinds of option are mixed here. "-platform" takes the next argument with it, so
    // "offscreen" must not turn up as a file; "-style=fusion" carries its value, and "-reverse"
    // has none, so the "a.po" after it stays a file.
    TParsedCommandLine cl = Parse({"-lang:de", "-p", "-", "-platform", "offscreen", "-I:x.cfg",
                                   "-style=fusion", "-reverse", "a.po"});
    ASSERT_EQ(cl.Action, TParsedCommandLine::caWindow) << cl.Error.toStdString();
    EXPECT_TRUE(cl.Mode->Name.isEmpty());
    EXPECT_EQ(cl.Files, QStringList({"a.po"}));
    // The design's options are kept for the frame, as given; Qt's are Qt's.
    EXPECT_EQ(cl.DesignOptions, QStringList({"-lang:de", "-p", "-", "-I:x.cfg"}));
    // The design's options count in the command modes too (the language of the messages).
    cl = Parse({"--diff", "-l:de", "a", "-design:plain", "b"});
    EXPECT_EQ(cl.Action, TParsedCommandLine::caCommand);
    EXPECT_EQ(cl.Files, QStringList({"a", "b"}));
    EXPECT_EQ(cl.DesignOptions, QStringList({"-l:de", "-design:plain"}));
}

// After "--" every argument is a file, in every mode: one that begins with "-", one that reads
// like a mode's option and one that reads like the design's option alike.
TEST(CommandLine, AfterTheEndOfOptionsEveryArgumentIsAFile) {
    struct TCase {
        QStringList Args;
        TParsedCommandLine::TAction Action;
        QStringList Files, DesignOptions;
    };
    // In the last row the first "--" ends the options and the second is itself a file. The
    // "-lang:de" between them is a file too, so DesignOptions stays empty, while in the row above
    // it the same text comes before "--" and counts as an option.
    const QList<TCase> cases = {
        {{"--diff", "--", "-a.po", "--json"},
         TParsedCommandLine::caCommand,
         {"-a.po", "--json"},
         {}},
        {{"-lang:de", "--", "-draft.po", "other.po"},
         TParsedCommandLine::caWindow,
         {"-draft.po", "other.po"},
         {"-lang:de"}},
        {{"--", "-lang:de", "--"}, TParsedCommandLine::caWindow, {"-lang:de", "--"}, {}},
    };
    for (const TCase& c : cases) {
        const TParsedCommandLine cl = Parse(c.Args);
        const std::string args = c.Args.join(' ').toStdString();
        EXPECT_EQ(cl.Action, c.Action) << args << ": " << cl.Error.toStdString();
        EXPECT_EQ(cl.Files, c.Files) << args;
        EXPECT_EQ(cl.DesignOptions, c.DesignOptions) << args;
        // Holds for the first row as well, where the diff mode does have a json option: behind
        // "--" it is only a file name.
        EXPECT_FALSE(cl.Has("json")) << args;
    }
}

// "--bogus" alone is a usage error, as the cases further down show, yet asking for help in the
// same line still gives the help.
TEST(CommandLine, HelpAndVersionWinOverEverythingElse) {
    EXPECT_EQ(Parse({"--diff", "--bogus", "--help"}).Action, TParsedCommandLine::caHelp);
    EXPECT_EQ(Parse({"--version", "x"}).Action, TParsedCommandLine::caVersion);
}

// One faulty command line and the text its error message has to contain.
struct WrongUsage {
    // Becomes part of the test's name, so it must be unique among the cases and made of letters
    // and digits.
    const char* name;
    QStringList args;
    const char* named; // what the message must name
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WrongUsage. Without it a failing case would be printed as raw bytes.
void PrintTo(const WrongUsage& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineWrongUsage : public testing::TestWithParam<WrongUsage> {};

// Checks two steps: the parser's Error names the culprit, then UsageErrorText wraps that error
// into a single line that starts with the program's name and points to its help.
TEST_P(CommandLineWrongUsage, IsOneLineThatNamesTheCulprit) {
    const WrongUsage& c = GetParam();
    const TParsedCommandLine cl = Parse(c.args);
    EXPECT_EQ(cl.Action, TParsedCommandLine::caUsageError);
    EXPECT_TRUE(cl.Error.contains(QString::fromUtf8(c.named))) << cl.Error.toStdString();
    const QString line = UsageErrorText(Demo(), cl.Error);
    EXPECT_FALSE(line.contains(u'\n')) << line.toStdString();
    EXPECT_TRUE(line.startsWith("demo: ")) << line.toStdString();
    EXPECT_TRUE(line.contains("demo --help")) << line.toStdString();
}

// The named text is not always the argument at fault. An option given without its mode names the
// mode that has it, so "--json a b" must mention "--diff". Of two modes the second is named, and a
// wrong number of files is answered with the files the chosen mode expects, such as "EDIT COMP".
// "--dif" shows that a mode's name cannot be shortened.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineWrongUsage,
    testing::Values(WrongUsage{"UnknownOption", {"--bogus", "a"}, "--bogus"},
                    WrongUsage{"UnknownWithValue", {"--bogus=1"}, "--bogus"},
                    WrongUsage{"AbbreviatedMode", {"--dif", "a", "b"}, "--dif"},
                    WrongUsage{"OptionOfAnotherMode", {"--merge", "--json", "a", "b"}, "--json"},
                    WrongUsage{"OptionWithoutItsMode", {"--json", "a", "b"}, "--diff"},
                    WrongUsage{"TwoModes", {"--diff", "--merge", "a", "b"}, "--merge"},
                    WrongUsage{"SwitchWithValue", {"--diff", "--json=yes", "a", "b"}, "--json"},
                    WrongUsage{"ModeWithValue", {"--diff=1", "a", "b"}, "--diff"},
                    WrongUsage{"MissingValue", {"--merge", "a", "b", "--project"}, "--project"},
                    WrongUsage{"TooFewFiles", {"--diff", "a"}, "EDIT COMP"},
                    WrongUsage{"TooManyFiles", {"--diff", "a", "b", "c"}, "EDIT COMP"},
                    WrongUsage{"TooManyForTheWindow", {"a", "b", "c"}, "[EDIT [COMP]]"},
                    WrongUsage{"UnknownSingleDash", {"-x", "a"}, "-x"},
                    WrongUsage{"UnknownSingleDashInAMode", {"--diff", "a", "-frob", "b"}, "-frob"},
                    WrongUsage{"DesignOptionWithoutValue", {"-lang", "a"}, "-lang"},
                    WrongUsage{"QtSwitchWithValue", {"-reverse=1", "a"}, "-reverse=1"}),
    [](const testing::TestParamInfo<WrongUsage>& info) { return std::string(info.param.name); });

// A mode that declares another mode's name as an option runs with it, in either order; two
// modes that do not stay apart.
TEST(CommandLine, AModeMayTakeAnotherAsAnOption) {
    // Only check lists count among its options, which is what lets the two join. Neither count nor
    // merge mentions the other, so that pair has to fail.
    static const TProgramCommandLine program{
        QStringLiteral("demo"),
        "Demo: modes that join.",
        {{QStringLiteral("count"), QStringLiteral("PATH"), 1, 1, "Count.", {}},
         {QStringLiteral("check"),
          QStringLiteral("PATH"),
          1,
          1,
          "Check.",
          {{QStringLiteral("count"), QString(), "count too"}}},
         {QStringLiteral("merge"), QStringLiteral("PATH"), 1, 1, "Merge.", {}}}};
    for (const QStringList& args :
         {QStringList{"--count", "--check", "a"}, QStringList{"--check", "--count", "a"}}) {
        const TParsedCommandLine cl = ParseCommandLine(program, args);
        ASSERT_EQ(cl.Action, TParsedCommandLine::caCommand) << cl.Error.toStdString();
        EXPECT_EQ(cl.Mode->Name, "check");
        EXPECT_TRUE(cl.Has("count"));
        EXPECT_EQ(cl.Files, QStringList{"a"});
    }
    // Given alone, "--count" is the mode itself and not an option of it, hence Has is false
    // although the argument was there.
    const TParsedCommandLine alone = ParseCommandLine(program, {"--count", "a"});
    ASSERT_EQ(alone.Action, TParsedCommandLine::caCommand);
    EXPECT_EQ(alone.Mode->Name, "count");
    EXPECT_FALSE(alone.Has("count"));
    const TParsedCommandLine apart = ParseCommandLine(program, {"--count", "--merge", "a"});
    EXPECT_EQ(apart.Action, TParsedCommandLine::caUsageError);
    EXPECT_TRUE(apart.Error.contains("exclude each other")) << apart.Error.toStdString();
}

// A numeric option's value: a finite number from the smallest to the largest value allowed.
TEST(CommandLine, ANumberIsFiniteAndInItsRange) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // An empty optional stands for a refused text and equals only another empty one. Both ends of
    // the range are allowed, so 0 and 100 pass while -0.1 and 100.001 do not. "1e999" is too large
    // for a double, and "5%" fails because the whole text must be a number.
    for (const Case& c :
         {Case{"0", 0.0}, Case{"100", 100.0}, Case{"33.3", 33.3}, Case{"1e1", 10.0},
          Case{"-0.1", {}}, Case{"100.001", {}}, Case{"nan", {}}, Case{"-nan", {}}, Case{"inf", {}},
          Case{"-inf", {}}, Case{"1e999", {}}, Case{"", {}}, Case{"x", {}}, Case{"5%", {}}})
        EXPECT_EQ(NumberInRange(QString::fromUtf8(c.text), 0, 100), c.value) << c.text;
}

TEST(CommandLine, AProgramWithoutAWindowAsksForAMode) {
    // The window is the first mode declared in Demo, so removing the first entry of this copy
    // leaves the two command modes. Two plain files then select nothing, and the message has to
    // offer both modes.
    TProgramCommandLine program = Demo();
    program.Modes.removeFirst();
    const TParsedCommandLine cl = ParseCommandLine(program, {"a", "b"});
    EXPECT_EQ(cl.Action, TParsedCommandLine::caUsageError);
    EXPECT_TRUE(cl.Error.contains("--diff") && cl.Error.contains("--merge"))
        << cl.Error.toStdString();
}

TEST(CommandLine, HelpListsEveryModeAndItsOptions) {
    const QString help = HelpText(Demo());
    for (const char* part : {"demo [EDIT [COMP]]", "demo --diff [--json] EDIT COMP",
                             "demo --merge [--project=ID] EDIT COMP", "the project id",
                             "demo --help", "demo --version", "-lang:CODE", "Exit status: 0"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(part))) << part << "\n" << help.toStdString();
    // The two literals are joined by the compiler, so QLT_VERSION must be a macro that expands to
    // a string literal.
    EXPECT_EQ(VersionText(Demo()), "demo " QLT_VERSION);
}

// Every option's help starts in one column; a name too wide for its column has a line of its
// own, so that its help does not start right after it.
TEST(CommandLine, HelpOfEveryOptionStartsInOneColumn) {
    TProgramCommandLine program = Demo();
    // Index 1 is the diff mode. With its dashes and "=N" this name takes 25 characters, and the
    // switch added below takes 22, to try both sides of the column's width.
    program.Modes[1].Options.append(
        {QStringLiteral("a-name-wider-than-its"), QStringLiteral("N"), "help of the wide one"});
    program.Modes[1].Options.append(
        {QStringLiteral("a-name-that-fills-it"), QString(), "help of the filling one"});
    const QString help = HelpText(program);
    const QStringList lines = help.split(u'\n');
    // Gives the position of the text in the first line that contains it, or -1 if no line does.
    const auto columnOf = [&lines](const QString& text) {
        for (const QString& line : lines)
            if (line.contains(text)) return line.indexOf(text);
        // The cast is needed because a lambda's return statements must all have one type, here
        // that of indexOf.
        return qsizetype(-1);
    };
    const qsizetype column = columnOf(QStringLiteral("as JSON"));
    for (const char* text : {"the project id", "help of the wide one", "help of the filling one"})
        EXPECT_EQ(columnOf(QString::fromUtf8(text)), column) << text << "\n" << help.toStdString();
    // Compares whole lines, so this one must end right after the option, with its help on another
    // line.
    EXPECT_TRUE(lines.contains(QStringLiteral("      --a-name-wider-than-its=N")))
        << help.toStdString();
}

TEST(CommandLine, NoDisplayNamesTheCommandModes) {
    const QString text = NoDisplayText(Demo());
    EXPECT_FALSE(text.contains(u'\n'));
    // The window mode is left out of the advice, since it is the one that cannot run without a
    // display.
    EXPECT_TRUE(text.contains("demo --diff or demo --merge (see demo --help)"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("--project")) << "options are for --help";
}

TEST(CommandLine, ADisplayIsANamedOneOrAChosenPlatform) {
    // The variables are shared by the whole process, so their values are kept before the test
    // clears them.
    const QByteArray saved[] = {qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
                                qgetenv("QT_QPA_PLATFORM")};
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        qunsetenv(name);
    EXPECT_FALSE(HasDisplay({"a.po"}));
    EXPECT_TRUE(HasDisplay({"-platform", "offscreen"}));
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_TRUE(HasDisplay({}));
    qunsetenv("WAYLAND_DISPLAY");
    int i = 0;
    // The names must stand in the same order as in saved, because i pairs each name with its old
    // value.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!saved[i].isEmpty()) qputenv(name, saved[i]);
        ++i;
    }
}

} // namespace
