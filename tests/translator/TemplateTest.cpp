// The PO template of units and forms: entries, places, references, flags and texts.
#include "translator/Template.h"
#include "catalog/PoEntryList.h"
#include "platform/Exception.h"
#include "tests/common/FixedPoClock.h"
#include "tests/translator/TemplateTestUtil.h"
#include "tests/translator/TranslatorTestUtil.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// The creation date must equal the clock time fixed in TemplateOfFolder, 2026-12-16 18:30 UTC. The
// blank line after the header is not part of it: the expected entries in the table start with that
// newline.
const char* const Header = "#, fuzzy\nmsgid \"\"\nmsgstr \"\"\n"
                           "\"Project-Id-Version: \\n\"\n"
                           "\"POT-Creation-Date: 2026-12-16 18:30+0000\\n\"\n"
                           "\"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\\n\"\n"
                           "\"Last-Translator: FULL NAME <EMAIL@ADDRESS>\\n\"\n"
                           "\"Language-Team: LANGUAGE <LL@li.org>\\n\"\n"
                           "\"Language: \\n\"\n"
                           "\"MIME-Version: 1.0\\n\"\n"
                           "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                           "\"Content-Transfer-Encoding: 8bit\\n\"\n";

struct TemplateCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<std::pair<const char*, QByteArray>> files; // written in a folder, in order
    const char* entries;                                   // what follows the header
};

class TemplateTest : public testing::TestWithParam<TemplateCase> {};

// The text is compared whole, so a change in order, spacing or flags fails too.
// ExpectReadsAsCatalog comes last because it writes t.pot into the same folder.
TEST_P(TemplateTest, OneEntryPerTextWithItsPlaces) {
    QTemporaryDir dir;
    for (const auto& [name, bytes] : GetParam().files)
        WriteBytes(dir.filePath(name), bytes);
    // Runs with the folder as current directory, which is why the expected places read main.pas:3
    // and not a full temporary path.
    const TTemplateResult result = TemplateOfFolder(dir);
    EXPECT_EQ(QString::fromUtf8(result.Text),
              QString::fromUtf8(Header) + QString::fromUtf8(GetParam().entries));
    EXPECT_TRUE(result.Errors.isEmpty());

    // Our own reader takes it as a catalog, every translation empty.
    ExpectReadsAsCatalog(dir, result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TemplateTest,
    testing::Values(
        TemplateCase{
            "ResourceStringsAndCalls",
            {{"main.pas", "unit Main;\nresourcestring\n  rsHello = 'Hello';\n"
                          "  rsCount = '%d files in %s';\nimplementation\nbegin\n"
                          "  _('Hello'); ngettext('%d file', '%d files', n);\n"
                          "  _('100%% sure');\nend.\n"}},
            "\n#. Main.rsHello\n#: main.pas:3\n#: main.pas:7\nmsgid \"Hello\"\nmsgstr \"\"\n"
            "\n#. Main.rsCount\n#: main.pas:4\n#, object-pascal-format\n"
            "msgid \"%d files in %s\"\nmsgstr \"\"\n"
            "\n#: main.pas:7\n#, object-pascal-format\nmsgid \"%d file\"\n"
            "msgid_plural \"%d files\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n"
            "\n#: main.pas:8\nmsgid \"100%% sure\"\nmsgstr \"\"\n"},
        TemplateCase{"MultiLineTexts",
                     {{"a.pas", "begin\n  _('One'#13#10'Two');\n  _('One' + sLineBreak +\n"
                                "    'Two');\n  _('It''s \"quoted\"'#9'tab');\nend.\n"}},
                     "\n#: a.pas:2\n#: a.pas:3\nmsgid \"\"\n\"One\\n\"\n\"Two\"\nmsgstr \"\"\n"
                     "\n#: a.pas:5\nmsgid \"It's \\\"quoted\\\"\\ttab\"\nmsgstr \"\"\n"},
        // A unit found in a folder is scanned as a file; its form is a file of its own. With
        // a Lazarus form among them, the template is in the IDE's shape; list items share
        // the entry of a text's one place.
        TemplateCase{"DelphiAndLazarusForms",
                     {{"f.dfm", "object Main: TMain\n  Caption = 'Gr'#246#223'e'\n"
                                "  object btnOpen: TButton\n    Caption = 'Open'\n    Hint = \n"
                                "      'Opens a ' +\n      'file'\n  end\nend\n"},
                      {"g.lfm", "object FormG: TFormG\n  Caption = 'Open'\n"
                                "  object cb: TComboBox\n    Items.Strings = (\n"
                                "      'Gr\xC3\xB6\xC3\x9F"
                                "e'\n      'Gr'#246#223'e'\n      'small'\n    )\n  end\n"
                                "end\n"}},
                     "\n#: tmain.caption\n#: tformg.cb.items.strings[0]\n"
                     "#: tformg.cb.items.strings[1]\nmsgid \"Größe\"\nmsgstr \"\"\n"
                     "\n#: tmain.btnopen.caption\nmsgctxt \"tmain.btnopen.caption\"\n"
                     "msgid \"Open\"\nmsgstr \"\"\n"
                     "\n#: tformg.caption\nmsgctxt \"tformg.caption\"\nmsgid \"Open\"\n"
                     "msgstr \"\"\n"
                     "\n#: tmain.btnopen.hint\nmsgid \"Opens a file\"\nmsgstr \"\"\n"
                     "\n#: tformg.cb.items.strings[2]\nmsgid \"small\"\nmsgstr \"\"\n"}),
    [](const auto& info) { return std::string(info.param.name); });

class TemplateFilesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

// A unit named by itself brings its form; a folder is searched with its subfolders, and
// files that are no units or forms are left out.
TEST_F(TemplateFilesTest, UnitBringsItsFormAndFoldersAreSearched) {
    QDir(dir.path()).mkpath("src/sub");
    for (const char* name : {"src/Main.pas", "src/Main.dfm", "src/sub/b.lfm", "src/sub/b.pas",
                             "src/sub/c.inc", "src/readme.txt", "src/app.lpr"})
        WriteBytes(dir.filePath(name), "");
    // Only the unit is named, yet Main.dfm beside it comes along; b.lfm is in another folder and
    // stays out.
    EXPECT_EQ(TemplateSourceFiles({dir.filePath("src/Main.pas")}),
              QStringList({dir.filePath("src/Main.dfm"), dir.filePath("src/Main.pas")}));
    // Main.pas is reached through the folder and by its own name but is listed once. The order
    // goes by character code, so the capital M of Main.dfm comes before app.lpr.
    EXPECT_EQ(TemplateSourceFiles({dir.filePath("src"), dir.filePath("src/Main.pas")}),
              QStringList({dir.filePath("src/Main.dfm"), dir.filePath("src/Main.pas"),
                           dir.filePath("src/app.lpr"), dir.filePath("src/sub/b.lfm"),
                           dir.filePath("src/sub/b.pas"), dir.filePath("src/sub/c.inc")}));
    EXPECT_THROW(TemplateSourceFiles({dir.filePath("none.pas")}), Exception);
}

// A file the scanner cannot read is an error with its file and line, and nothing is made;
// with KeepGoing it is reported and left out.
TEST_F(TemplateFilesTest, UnreadableFilesStopUnlessKeepGoing) {
    WriteBytes(dir.filePath("a.pas"), "begin\n  _('ok');\n  _('x'#);\nend.\n");
    // F6 and DF are ö and ß in windows-1252 but not valid UTF-8. The string is split before the e
    // because a hex escape would take that letter as one more digit.
    WriteBytes(dir.filePath("b.lfm"), "object F: TF\n  Caption = 'Gr\xF6\xDF"
                                      "e'\nend\n");
    WriteBytes(dir.filePath("c.pas"), "begin\n  _('fine');\nend.\n");
    // With default options the first bad file ends the run, so a.pas is reported and b.lfm is not.
    // The try block lets the message be checked as well as the type.
    try {
        MakeTemplate({dir.path()}, {});
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(dir.filePath("a.pas") + ": line 3: "))
            << e.Message().toStdString();
    }
    TTemplateOptions options;
    options.KeepGoing = true;
    const TTemplateResult result = MakeTemplate({dir.path()}, options);
    ASSERT_EQ(result.Errors.size(), 2);
    EXPECT_TRUE(result.Errors[0].startsWith(dir.filePath("a.pas") + ": line 3: "));
    EXPECT_EQ(result.Errors[1],
              dir.filePath("b.lfm") + ": line 2: not UTF-8, as a Lazarus form must be");
    EXPECT_EQ(result.Entries, 1);
    EXPECT_TRUE(result.Text.contains("msgid \"fine\""));
}

TEST(FormatDirectives, AsPascalsFormatReadsThem) {
    // An argument index (0:), a minus sign, width, precision, a * for the width and a capital type
    // letter are accepted.
    for (const char* yes : {"%s", "%d files", "%0:s of %1:s", "%-10.2f", "%*d", "%.3e", "%x", "%U"})
        EXPECT_TRUE(HasFormatDirective(QString::fromUtf8(yes))) << yes;
    // A space is not a flag here as it is in C, so "% s" is refused. In "50%-off" the minus could
    // be a flag, but o is no type letter, although C has %o.
    for (const char* no : {"100%", "100%% sure", "%", "% s", "50%-off", "%z"})
        EXPECT_FALSE(HasFormatDirective(QString::fromUtf8(no))) << no;
}

} // namespace
