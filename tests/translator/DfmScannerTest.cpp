#include "platform/Exception.h"
#include "tests/translator/TranslatorTestUtil.h"
#include "translator/UnitScanner.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

namespace {

struct FormCase {
    const char* name;
    QByteArray form; // the file's bytes
    std::vector<const char16_t*> expected;
    const char* codePage = DefaultCodePage;
};

class ScanDfmFileTest : public testing::TestWithParam<FormCase> {};

TEST_P(ScanDfmFileTest, ListsTheFormStrings) {
    const FormCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("form.dfm");
    WriteFile(path, c.form);
    TFoundStringList list;
    TUnitScanner scanner(list, QString::fromLatin1(c.codePage));
    scanner.ScanDfmFile(path);
    std::vector<QString> expected;
    for (const char16_t* e : c.expected)
        expected.push_back(U(e));
    EXPECT_EQ(Templates(list), expected);
    for (qsizetype i = 0; i < list.Count(); ++i)
        EXPECT_EQ(TFoundStringList::KindLetter(list.Row(i).Kind), "D");
}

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
        FormCase{"OpenValueAddedWhenIndentationDrops",
                 "object F: TF\n  Hint = \n    'a' +\n    'b' +\n  Left = 1\nend\n",
                 {u"ab"}},
        FormCase{"PropertyLineFollowedByDeeperPieces",
                 "object F: TF\n  Caption = 'part1' +\n    'part2'\nend\n",
                 {u"part1", u"part2"}},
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
        FormCase{
            "LastLineWithoutLineFeed", "object F: TF\n  Caption = 'a'\n  Caption = 'b'", {u"a"}},
        FormCase{"EmptyFile", "", {}},
        // Codes are not read through the code page and NUL is not masked.
        FormCase{"CodesKeepTheirValue",
                 "object F: TF\n  Caption = 'x'#200'y'#0\nend\n",
                 {u"x\u00c8y␀"},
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
        FormCase{"TabsDoNotIndent",
                 "object F: TF\n  Hint = \n\t\t\t'a' +\n\t\t\t'b'\nend\n",
                 {u"a", u"b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScanDfmFile, MissingFormAddsNothingAndBadCodesAreErrors) {
    QTemporaryDir dir;
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ScanDfmFile(dir.filePath("none.dfm"));
    EXPECT_EQ(list.Count(), 0);

    const QString path = dir.filePath("bad.dfm");
    WriteFile(path, "object F: TF\n  Caption = 'ok'\n  Hint = 'x'#\nend\n");
    EXPECT_THROW(scanner.ScanDfmFile(path), EConvertError);
    EXPECT_EQ(Templates(list), std::vector<QString>{"ok"});
}

TEST(ScanDfmFile, RealShapedForm) {
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ScanDfmFile(Fixture("MainWin.dfm"));
    const std::vector<QString> expected = {
        "Address book",
        "Tahoma",
        "Save",
        "Saves every address of the book into the file it was read from, then closes it",
        "Don't quit",
        "Private",
        "Business",
        "Other, for every address that is neither private nor business addresses",
    };
    EXPECT_EQ(Templates(list), expected);
}

TEST(StreamReadln, DropsCarriageReturnsAndReportsTheLastLine) {
    QByteArray data("a\r\nb\r\r\n\nc");
    QBuffer stream(&data);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    TCodePage cp;
    QString line;
    std::vector<std::pair<bool, QString>> got;
    bool ended;
    do {
        ended = StreamReadln(stream, line, cp);
        got.emplace_back(ended, line);
    } while (ended);
    const std::vector<std::pair<bool, QString>> expected = {
        {true, "a"}, {true, "b"}, {true, ""}, {false, "c"}};
    EXPECT_EQ(got, expected);
}

// Every text form of the corpus scans without an error and finds its strings.
TEST(ScanDfmFile, CorpusTextForms) {
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    const QDir forms(CorpusDir() + "/pascal/forms");
    const QStringList files = forms.entryList({"*.dfm"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 20);
    for (const QString& name : files) {
        TFoundStringList list;
        TUnitScanner scanner(list);
        EXPECT_NO_THROW(scanner.ScanDfmFile(forms.filePath(name))) << name.toStdString();
        EXPECT_GT(list.Count(), 0) << name.toStdString();
    }

    // A hint the form file splits over three lines comes out whole.
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ScanDfmFile(forms.filePath("heidisql-preferences.dfm"));
    const std::vector<QString> rows = Templates(list);
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "This option, if enabled, will cause HeidiSQL to ping heidisql.com at "
                        "most once every month.  This is used to count the used HeidiSQL and "
                        "server versions."),
              rows.end());
}

} // namespace
