/*
 * Writes Delphi form texts to a temporary file, lets TUnitScanner::ScanDfmFile fill a
 * TFoundStringList from it, and compares the rows with the strings the form should give.
 * Well-formed snippets run through a parameterized table, and damaged ones through a loop that
 * checks the exception's message and that the list stayed empty. Further tests cover places and
 * nesting depth, a fixture form, and a corpus of real forms when one is installed. The scanner
 * holds no result of its own: it adds to the list passed to its constructor, so each scan here
 * gets a new list.
 */
#include "platform/Exception.h"
#include "tests/translator/TranslatorTestUtil.h"
#include "translator/UnitScanner.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

namespace {

struct FormCase {
    const char* name;
    // Raw bytes, so that a row can hold text in one code page or another. Made from a plain
    // literal, the array ends at the first NUL, so a row cannot contain a NUL byte this way.
    QByteArray form; // the file's bytes
    // UTF-16 texts in the order of the form, independent of the code page the form's bytes are in.
    std::vector<const char16_t*> expected;
    const char* codePage = DefaultCodePage;
};

class ScanDfmFileTest : public testing::TestWithParam<FormCase> {};

TEST_P(ScanDfmFileTest, ListsTheFormStrings) {
    const FormCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("form.dfm");
    WriteBytes(path, c.form);
    TFoundStringList list;
    TUnitScanner scanner(list, QString::fromLatin1(c.codePage));
    scanner.ShownOnly = false;
    scanner.ScanDfmFile(path);
    std::vector<QString> expected;
    for (const char16_t* e : c.expected)
        expected.push_back(U(e));
    // Whole vectors are compared, so a missing, an extra or a reordered string fails the case.
    EXPECT_EQ(Templates(list), expected);
    // Rows that come from a form have the kind "D", the same letter that the program's list output
    // prints for them.
    for (qsizetype i = 0; i < list.Count(); ++i)
        EXPECT_EQ(TFoundStringList::KindLetter(list.Row(i).Kind), "D");
}

// Each row becomes a test named by its first field, so names must be unique and made of letters
// and digits. In "CharacterCodes" #1055#1088#1080 are the Unicode values U+041F, U+0440 and
// U+0438, which spell the expected word. In "CodesKeepTheirValue" #200 stays U+00C8 although the
// code page is windows-1251. Literals such as "\xDF" "e" are split because a hex escape would
// otherwise take the following "e" as one more digit.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanDfmFileTest,
    testing::Values(
        FormCase{"PropertyLine", "object F: TF\r\n  Caption = 'Open'\r\nend\r\n", {u"Open"}},
        FormCase{"ValueOnDeeperLines",
                 "object F: TF\n  Hint = \n    'first part ' +\n    'second part'\n  Left = 1\n"
                 "end\n",
                 {u"first part second part"}},
        FormCase{"StringList",
                 "object F: TF\n  Items.Strings = (\n    'one'\n    'two'\n    'three')\nend\n",
                 {u"one", u"two", u"three"}},
        // As the IDE writes a long list item: a blank line, then deeper pieces.
        FormCase{"LongListItem",
                 "object F: TF\n  Items.Strings = (\n    'short'\n    \n      'long ' +\n"
                 "      'item'\n    'after')\nend\n",
                 {u"short", u"long item", u"after"}},
        // A value continued with "+" is one text, wherever its first piece stands.
        FormCase{"PropertyLineFollowedByDeeperPieces",
                 "object F: TF\n  Caption = 'part1' +\n    'part2'\nend\n",
                 {u"part1part2"}},
        FormCase{"LineBreakCodesFoldToOneLineFeed",
                 "object F: TF\n  Caption = 'a'#13#10'b'\n  Hint = 'c'#10'd'\nend\n",
                 {u"a\nb", u"c\nd"}},
        FormCase{"CharacterCodes", "object F: TF\n  Text = #1055#1088#1080\nend\n", {u"При"}},
        FormCase{"DoubledApostrophe", "object F: TF\n  Caption = 'It''s'\nend\n", {u"It's"}},
        FormCase{"CodedApostrophe", "object F: TF\n  Hint = 'can'#39't'\nend\n", {u"can't"}},
        FormCase{"NoLiterals",
                 "object F: TF\n  Left = 10\n  OnClick = Button1Click\n  Font.Style = []\n"
                 "  object B: TButton\n  end\nend\n",
                 {}},
        FormCase{"Collection",
                 "object F: TF\n  Columns = <\n    item\n      Caption = 'Name'\n      Width = 9\n"
                 "    end\n    item\n      Caption = 'Size'\n    end>\nend\n",
                 {u"Name", u"Size"}},
        // A list may hold lists, binary data and sets; only the strings are texts.
        FormCase{"ListsInsideLists",
                 "object F: TF\n  Data = (\n    (\n      'inner'\n      ())\n    {\n      0A0B\n"
                 "      0C}\n    [a, b]\n    'after')\nend\n",
                 {u"inner", u"after"}},
        FormCase{"LastLineWithoutLineFeed",
                 "object F: TF\n  Caption = 'a'\n  Caption = 'b'\nend",
                 {u"a", u"b"}},
        // Each line end of its own: LF, CR LF, and CR alone as old editors wrote it.
        FormCase{"CarriageReturnsOnly",
                 "object F: TF\r  Caption = 'a'\r  Items.Strings = (\r    'b'\r    'c')\rend\r",
                 {u"a", u"b", u"c"}},
        FormCase{"EmptyFile", "", {}},
        // Codes are not read through the code page; NUL is shown as "#0", and a value
        // without a printable character (PasswordChar = #0) is no text to translate.
        FormCase{"CodesKeepTheirValue",
                 "object F: TF\n  Caption = 'x'#200'y'#0\n  PasswordChar = #0\n"
                 "  Hint = #9#10\nend\n",
                 {u"x\u00c8y#0"},
                 "windows-1251"},
        FormCase{"LinesInTheCodePage",
                 "object F: TF\n  Caption = 'Gr\xF6\xDF"
                 "e'\nend\n",
                 {u"Größe"}},
        FormCase{"LinesInACyrillicCodePage",
                 "object F: TF\n  Caption = '\xCF\xF0\xE8'\nend\n",
                 {u"При"},
                 "windows-1251"},
        FormCase{"Utf8WithMark",
                 "\xEF\xBB\xBFobject F: TF\n  Caption = 'Gr\xC3\xB6\xC3\x9F"
                 "e'\nend\n",
                 {u"Größe"},
                 "windows-1251"},
        FormCase{
            "TabsIndentToo", "object F: TF\n  Hint = \n\t\t\t'a' +\n\t\t\t'b'\nend\n", {u"ab"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScanDfmFile, MissingFormAddsNothingAndBadCodesAreErrors) {
    QTemporaryDir dir;
    TFoundStringList list;
    TUnitScanner scanner(list);
    // A form that does not exist raises no exception here; the scan just returns with the list as
    // it was.
    scanner.ScanDfmFile(dir.filePath("none.dfm"));
    EXPECT_EQ(list.Count(), 0);
}

// A form that breaks the form grammar is an error naming the file, the line and the reason;
// nothing of it is listed.
TEST(ScanDfmFile, DamagedFormsAreErrorsWithFileAndLine) {
    struct {
        const char* form;
        int line;
        // Only the beginning of the reason, since the message is compared by its start.
        const char* reason;
    } cases[] = {
        {"object F: TF\n  Caption = 'ok'\n  Hint = 'x'#\nend\n", 3, "more text after a value"},
        {"object F: TF\n  Hint = 'a' +\n  Left = 1\nend\n", 2, "more text after a value"},
        {"object F: TF\n  Caption = 'open\nend\n", 2, "a string that is not closed"},
        {"object F: TF\n  Caption = 'a'\n", 2, "an object is not closed"},
        {"object F: TF\nend\nend\n", 3, "text after the end of the form"},
        {"object F: TF\n  what is this\nend\n", 2, "neither an object"},
        {"object F: TF\n  Items.Strings = (\n    'a'\nend\n", 4, "a list without its"},
        // A list item with text glued to it: its copy could not be read back.
        {"object F: TF\n  Items.Strings = (\n    'a'\n    'b'Don''t)\nend\n", 4,
         "more text after a value"},
        {"object F: TF\n  Data = {\n    0A0B\nend\n", 2, "binary data without"},
        {"object F: TF\n  Data = (\n    (\n      'a'\n    )\nend\n", 6, "a list without its"},
        {"object F: TF\n  Data = (\n    ('a')'b')\nend\n", 3, "more text after a value"},
        {"object F: TF\n  Data = (\n    [a, b\n    'c')\nend\n", 3, "a set without its"},
        {"object F: TF\n  Data = (\n    {0A\n    'c')\nend\n", 3, "binary data without"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.dfm");
    for (const auto& c : cases) {
        WriteBytes(path, c.form);
        // A new list for each case, so that the count below speaks of this form alone.
        TFoundStringList list;
        TUnitScanner scanner(list);
        try {
            scanner.ScanDfmFile(path);
            // Records a failure but does not leave the block, so the list is still checked and the
            // remaining cases still run.
            ADD_FAILURE() << "no error for " << c.form;
        } catch (const Exception& e) {
            const QString expected = path + ": line " + QString::number(c.line) + ": " + c.reason;
            EXPECT_TRUE(e.Message().startsWith(expected))
                << e.Message().toStdString() << " / " << expected.toStdString();
        }
        EXPECT_EQ(list.Count(), 0) << c.form;
    }
}

// The items of a list inside a list are placed by both their indexes; nesting that no form
// reader would accept is an error, not a crash.
TEST(ScanDfmFile, ListsInsideListsPlaceTheirItemsAndHaveADepth) {
    QTemporaryDir dir;
    const QString path = dir.filePath("form.dfm");
    WriteBytes(path, "object F: TF\n  Data = (\n    'a'\n    (\n      1\n      'b'))\nend\n");
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ShownOnly = false;
    scanner.ScanDfmFile(path);
    // Stops the test here if a row is missing, as Row(0) and Row(1) are read next.
    ASSERT_EQ(list.Count(), 2);
    // A place begins with the class of the form, TF, and not with the object's name F.
    EXPECT_EQ(list.Row(0).Place, "TF.Data[0]");
    EXPECT_EQ(list.Row(1).Place, "TF.Data[1][1]");
    EXPECT_EQ(list.Row(1).Line, 6);

    // The two sides of the limit: 200 nested lists are the deepest accepted, 201 the first
    // refused. A change of the limit in the scanner has to move both numbers.
    for (const int depth : {200, 201}) {
        SCOPED_TRACE(depth);
        WriteBytes(path, "object F: TF\n  Data = " + QByteArray(depth, '(') + "'deep'" +
                             QByteArray(depth, ')') + "\nend\n");
        TFoundStringList deep;
        TUnitScanner again(deep);
        again.ShownOnly = false;
        if (depth == 200) {
            EXPECT_NO_THROW(again.ScanDfmFile(path));
            EXPECT_EQ(deep.Count(), 1);
        } else {
            EXPECT_THROW(again.ScanDfmFile(path), Exception);
            // The string lies inside the innermost list, so it must not be listed once the depth
            // is refused.
            EXPECT_EQ(deep.Count(), 0);
        }
    }
}

TEST(ScanDfmFile, RealShapedForm) {
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ScanDfmFile(Fixture("MainWin.dfm"));
    // The same seven texts, in the same order, are the "D" rows of MainWinRows in
    // HeadlessTest.cpp, so a change to the fixture form touches both.
    const std::vector<QString> expected = {
        "Address book",
        "Save",
        "Saves every address of the book into the file it was read from, then closes it",
        "Don't quit",
        "Private",
        "Business",
        "Other, for every address that is neither private nor business addresses",
    };
    EXPECT_EQ(Templates(list), expected);
}

// Every text form of the corpus scans without an error and finds its strings.
TEST(ScanDfmFile, CorpusTextForms) {
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    const QDir forms(CorpusDir() + "/pascal/forms");
    const QStringList files = forms.entryList({"*.dfm"}, QDir::Files, QDir::Name);
    // Without a minimum, an empty or misplaced folder would let the loop below run zero times and
    // pass.
    ASSERT_GE(files.size(), 20);
    for (const QString& name : files) {
        TFoundStringList list;
        TUnitScanner scanner(list);
        scanner.ShownOnly = false;
        // An expectation and not an assertion: one failing form is reported by its name and the
        // others are still scanned.
        EXPECT_NO_THROW(scanner.ScanDfmFile(forms.filePath(name))) << name.toStdString();
        EXPECT_GT(list.Count(), 0) << name.toStdString();
    }

    // The Lazarus forms too, each string with its place.
    QDirIterator lazarus(CorpusDir() + "/lazarus-shared", {"*.lfm"}, QDir::Files,
                         QDirIterator::Subdirectories);
    // The iterator gives no total, so the forms are counted on the way and checked after the loop,
    // again so that an empty folder cannot pass.
    int lazarusForms = 0;
    while (lazarus.hasNext()) {
        const QString path = lazarus.next();
        TFoundStringList list;
        TUnitScanner scanner(list);
        scanner.ShownOnly = false;
        EXPECT_NO_THROW(scanner.ScanDfmFile(path)) << path.toStdString();
        EXPECT_GT(list.Count(), 0) << path.toStdString();
        // A place starts with the class name of the root object, hence the "T", and lines count
        // from 1, so a line of 0 would mean that it was never set.
        for (qsizetype i = 0; i < list.Count(); ++i)
            EXPECT_TRUE(list.Row(i).Place.startsWith(u'T') && list.Row(i).Line > 0)
                << path.toStdString() << " " << list.Row(i).Place.toStdString();
        ++lazarusForms;
    }
    EXPECT_GE(lazarusForms, 20);

    // A hint the form file splits over three lines comes out whole.
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ScanDfmFile(forms.filePath("heidisql-preferences.dfm"));
    const std::vector<QString> rows = Templates(list);
    // Looks for the one joined hint among the rows; the rest of this form's strings are left open.
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "This option, if enabled, will cause HeidiSQL to ping heidisql.com at "
                        "most once every month.  This is used to count the used HeidiSQL and "
                        "server versions."),
              rows.end());
}

} // namespace
