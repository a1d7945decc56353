// Values the scanners used to miss or refuse: a value on the line after "=", Delphi's
// multi-line strings, the string tables of the compiler and the IDE, and form properties no
// user sees.
#include "platform/Exception.h"
#include "tests/translator/TranslatorTestUtil.h"
#include "translator/BinaryForm.h"
#include "translator/UnitRewrite.h"
#include "translator/UnitScanner.h"
#include "translator/UnitTranslator.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// One row the scan must list, with where it was found.
struct PlacedRow {
    const char16_t* text;
    const char* place; // "" for a call
    int line;
};

struct ValueCase {
    const char* name;
    // Written to the file unchanged, so line numbers can be counted straight from the line feeds
    // in the literal.
    QByteArray source; // the unit's bytes, UTF-8
    std::vector<PlacedRow> expected;
};

class ScanValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ScanValueTest, ListsTheValueWithItsPlaceAndLine) {
    QTemporaryDir dir;
    // The file name is in lower case while the heading says Unit1, so the expected places show
    // that their first part is spelled as in the heading.
    const QString path = dir.filePath("unit1.pas");
    WriteBytes(path, GetParam().source);
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ScanPasFile(path);
    // Must be fatal: the loop below uses the row number as an index into the expected rows and
    // would run past their end if the scan listed more. On a mismatch the texts found are printed.
    ASSERT_EQ(list.Count(), qsizetype(GetParam().expected.size()))
        << testing::PrintToString(Templates(list));
    for (qsizetype i = 0; i < list.Count(); ++i) {
        const PlacedRow& e = GetParam().expected[size_t(i)];
        EXPECT_EQ(list.Row(i).Template, U(e.text)) << i;
        EXPECT_EQ(list.Row(i).Place, QString::fromUtf8(e.place)) << i;
        EXPECT_EQ(list.Row(i).Line, e.line) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScanValueTest,
    testing::Values(
        // The line of a row is the line its value starts on.
        ValueCase{"ValueOnTheNextLine",
                  "unit Unit1;\nresourcestring\n  rsNext =\n    'Next text';\n"
                  "  rsCoded =\n    #72'i';\n  rsSame = 'same line';\nimplementation\nend.\n",
                  {{u"Next text", "Unit1.rsNext", 4},
                   {u"Hi", "Unit1.rsCoded", 6},
                   {u"same line", "Unit1.rsSame", 7}}},
        // A constant whose value is on the next line is known to what follows it.
        ValueCase{"ConstantOnTheNextLine",
                  "unit Unit1;\nconst\n  cMake =\n    'make';\n  cNone =\n    42;\n"
                  "resourcestring\n  rsMake = cMake + ' it';\nend.\n",
                  {{u"make it", "Unit1.rsMake", 8}}},
        // A resourcestring of a constant alone, or of a constant joined to more.
        ValueCase{
            "ResourceStringOfAConstant",
            "unit Unit1;\nconst\n  cMake = 'Manufacturer';\nresourcestring\n"
            "  rsMake = cMake;\n  rsBoth = cMake + ' name';\n  rsNone = cUnknown;\nend.\n",
            {{u"Manufacturer", "Unit1.rsMake", 5}, {u"Manufacturer name", "Unit1.rsBoth", 6}}},
        // The closing quotes' indentation leaves every line; deeper indentation stays, the
        // line break before the closing quotes is no part of the text.
        ValueCase{"MultiLineString",
                  "unit Unit1;\nresourcestring\n  rsLong = '''\n    First line\n"
                  "      indented, it's here\n\n    last\n    ''';\n  rsAfter = 'after';\n"
                  "end.\n",
                  {{u"First line\n  indented, it's here\n\nlast", "Unit1.rsLong", 3},
                   {u"after", "Unit1.rsAfter", 9}}},
        // Five quotes let the text hold three; a call takes one too, joined to more.
        ValueCase{"MultiLineInACallAndFiveQuotes",
                  "unit Unit1;\nimplementation\nbegin\n  ShowMessage(_('''''\n"
                  "  say '''\n  it\n  ''''' + 'x'));\n  _('''\n  ''');\nend.\n",
                  {{u"say '''\nitx", "", 4}}},
        // Lines that end in quotes of a string closed there open none.
        ValueCase{"QuotesThatOpenNoMultiLineString",
                  "unit Unit1;\nresourcestring\n  rsQuote = ''''\n  ;\n  rsEnd = 'it''s'''\n"
                  "  ;\nend.\n",
                  {{u"'", "Unit1.rsQuote", 3}, {u"it's'", "Unit1.rsEnd", 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScanValue, MultiLineStringNotClosedIsAnErrorAtItsOpening) {
    QTemporaryDir dir;
    const QString path = dir.filePath("unit1.pas");
    WriteBytes(path, "unit Unit1;\nresourcestring\n  rsLong = '''\n    text\n  '';\nend.\n");
    TFoundStringList list;
    TUnitScanner scanner(list);
    try {
        scanner.ScanPasFile(path);
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), path + ": line 3: a multi-line string that is not closed by the "
                                      "end of the file");
    }
}

// The copy replaces a multi-line string whole; what it writes reads back as the translation.
TEST(ScanValue, MultiLineStringIsReplacedInTheCopy) {
    QTemporaryDir dir;
    const QString path = dir.filePath("unit1.pas");
    // CR LF line ends here, to be kept in the copy. Within the scanned text they count as single
    // line feeds, as the template compared below shows.
    WriteBytes(path, "unit Unit1;\r\nresourcestring\r\n  rsLong = '''\r\n    First\r\n"
                     "      second\r\n    ''';\r\n  rsOther = 'First';\r\nend.\r\n");
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ScanPasFile(path);
    // Fatal, because the calls below address rows 0 and 1 directly.
    ASSERT_EQ(list.Count(), 2);
    ASSERT_EQ(list.Row(0).Template, "First\n  second");
    // The translation need not have the shape of the original: its second line has lost the
    // indentation, and the copy must follow the translation.
    list.SetTranslation(0, QString("Erste\nZweite"));
    // Row 1 stays unchecked and without a translation, so its text must come through unchanged
    // although it also reads 'First'.
    list.SetChecked(0, true);
    TCodePage codePage(QString::fromLatin1(DefaultCodePage));
    // The language names the subdirectory the copy goes to, de/unit1.pas beside the original,
    // which is left in place.
    const TReplaceResult result = ReplaceStrings(list, path, "de", codePage);
    EXPECT_EQ(result.Replaced, 1u);
    EXPECT_EQ(result.NotFound, 0u);
    // The four source lines of the multi-line string become one ordinary literal, with the line
    // feed of the translation written as sLineBreak between two runs. The semicolon after the
    // closing quotes and the lines that follow are carried over as they were.
    EXPECT_EQ(ReadBytes(dir.filePath("de/unit1.pas")),
              "unit Unit1;\r\nresourcestring\r\n  rsLong = 'Erste'+sLineBreak+'Zweite';\r\n"
              "  rsOther = 'First';\r\nend.\r\n");
}

// A value on the line after its name takes the translation of its place, and the copy
// writes it there, while the same text elsewhere takes the one without a context.
TEST(ScanValue, ValueOnTheNextLineTakesItsPlacesTranslation) {
    QTemporaryDir dir;
    const QString unit = dir.filePath("unit1.pas");
    WriteBytes(unit, "unit Unit1;\n{$mode objfpc}\ninterface\nresourcestring\n  rsNext =\n"
                     "    'Read the wiki.';\n  rsSame = 'Read the wiki.';\nimplementation\nend.\n");
    const QString catalog = dir.filePath("app.de.po");
    // The context is in lower case while the unit spells it Unit1.rsNext, so the lookup must not
    // depend on case. The second entry has the same msgid without a context and serves places that
    // have no entry of their own, here rsSame.
    WriteBytes(catalog, "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                        "msgctxt \"unit1.rsnext\"\nmsgid \"Read the wiki.\"\n"
                        "msgstr \"Lies das Wiki.\"\n\n"
                        "msgid \"Read the wiki.\"\nmsgstr \"Wiki lesen.\"\n");
    TUnitTranslator t;
    ASSERT_EQ(t.LoadPoFile(catalog), "");
    // The header names no language, so it has to come from the file name: app.de.po gives "de".
    EXPECT_EQ(t.Lang, "de");
    // The order matters: the scan creates the rows, FindTranslations fills them from the catalog
    // loaded before, and ReplaceStrings writes the copy from the result.
    t.ScanUnit(unit);
    t.FindTranslations();
    ASSERT_EQ(t.strings.Count(), 2);
    EXPECT_EQ(t.strings.Row(0).Translation, std::optional<QString>("Lies das Wiki."));
    EXPECT_EQ(t.strings.Row(1).Translation, std::optional<QString>("Wiki lesen."));
    // No row is checked by hand in this test, yet both are replaced.
    EXPECT_EQ(t.ReplaceStrings().Replaced, 2u);
    // Just the literals change. The value of rsNext stays on its own line with its indentation.
    EXPECT_EQ(ReadBytes(dir.filePath("de/unit1.pas")),
              "unit Unit1;\n{$mode objfpc}\ninterface\nresourcestring\n  rsNext =\n"
              "    'Lies das Wiki.';\n  rsSame = 'Wiki lesen.';\nimplementation\nend.\n");
}

// --- String tables ------------------------------------------------------------------------

struct TableCase {
    const char* name;
    // The extension matters: the .rsj tables expect rows of kind skSource and the .lrj table
    // expects skForm, and the scan is given nothing but the path.
    const char* file;
    QByteArray json;
    std::vector<std::pair<const char16_t*, const char*>> expected; // text and place
    int kind;
};

class StringTableTest : public testing::TestWithParam<TableCase> {};

TEST_P(StringTableTest, ListsEveryValueWithItsName) {
    QTemporaryDir dir;
    const QString path = dir.filePath(GetParam().file);
    WriteBytes(path, GetParam().json);
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ScanStringTable(path);
    // Fatal for the sake of the index into the expected rows below.
    ASSERT_EQ(list.Count(), qsizetype(GetParam().expected.size()));
    for (qsizetype i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Row(i).Template, U(GetParam().expected[size_t(i)].first));
        EXPECT_EQ(list.Row(i).Place, GetParam().expected[size_t(i)].second);
        EXPECT_EQ(list.Row(i).Kind, GetParam().kind);
    }
}

// The first table has four entries but gives three rows, as an empty value is not listed, and an
// escaped CR LF becomes one line feed. In the second, the bytes 195,182 and 195,159 are the UTF-8
// forms of ö and ß, which the value of rsa holds as four separate characters, so the text is taken
// from the bytes. For rsb the bytes 246,223 are not valid UTF-8, and the value is used.
INSTANTIATE_TEST_SUITE_P(
    Table, StringTableTest,
    testing::Values(
        // The compiler resolved rsMake = cMake, which came from another unit.
        TableCase{
            "CompilersResourceStrings",
            "ulng.rsj",
            "{\"version\":1,\"strings\":[\n"
            "{\"hash\":4711,\"name\":\"ulng.rsmake\",\"sourcebytes\":[109,97,107,101],"
            "\"value\":\"make\"},\n"
            "{\"hash\":1,\"name\":\"ulng.rslines\",\"sourcebytes\":[],"
            "\"value\":\"one\\r\\ntwo\"},\n"
            "{\"hash\":2,\"name\":\"ulng.rsempty\",\"sourcebytes\":[],\"value\":\"\"},\n"
            "{\"hash\":3,\"name\":\"ulng.rsgroesse\",\"sourcebytes\":[],"
            "\"value\":\"Gr\\u00f6\\u00dfe\"}\n]}\n",
            {{u"make", "ulng.rsmake"}, {u"one\ntwo", "ulng.rslines"}, {u"Größe", "ulng.rsgroesse"}},
            skSource},
        // A unit without {$codepage utf8}: the value holds the UTF-8 bytes one by one, the
        // source's bytes give the text; bytes that are no UTF-8 leave the value, and so do
        // bytes that are not the value's.
        TableCase{"ValueOfTheSourcesBytes",
                  "u.rsj",
                  "{\"version\":1,\"strings\":[\n"
                  "{\"hash\":1,\"name\":\"u.rsa\",\"sourcebytes\":[71,114,195,182,195,159,101],"
                  "\"value\":\"Gr\\u00C3\\u00B6\\u00C3\\u009Fe\"},\n"
                  "{\"hash\":2,\"name\":\"u.rsb\",\"sourcebytes\":[71,114,246,223,101],"
                  "\"value\":\"Gr\\u00F6\\u00DFe\"},\n"
                  "{\"hash\":3,\"name\":\"u.rsc\",\"sourcebytes\":[71,114,195,182],"
                  "\"value\":\"Gr\\u00F6\"}\n]}\n",
                  {{u"Größe", "u.rsa"}, {u"Größe", "u.rsb"}, {u"Grö", "u.rsc"}},
                  skSource},
        TableCase{"IdesFormStrings",
                  "fmain.lrj",
                  "{\"version\":1,\"strings\":[\n"
                  "{\"hash\":5,\"name\":\"tfrmmain.caption\",\"sourcebytes\":[],"
                  "\"value\":\"Main\"},\n"
                  "{\"hash\":6,\"name\":\"tfrmmain.btnok.hint\",\"sourcebytes\":[],"
                  "\"value\":\"Close it\"}\n]}\n",
                  {{u"Main", "tfrmmain.caption"}, {u"Close it", "tfrmmain.btnok.hint"}},
                  skForm}),
    [](const auto& info) { return std::string(info.param.name); });

// The table Free Pascal itself writes: a constant resolved, a line ending, UTF-8 text of a
// unit with and without {$codepage utf8}.
TEST(StringTable, WhatFreePascalWrites) {
    const QString fpc = QStandardPaths::findExecutable("fpc");
    if (fpc.isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is missing";
    QTemporaryDir dir;
    // Both rounds expect the same rows. Without the directive the compiler takes the literal byte
    // by byte, with it as UTF-8 text, and the scan must even out the difference.
    for (const char* codePage : {"", "{$codepage utf8}"}) {
        SCOPED_TRACE(codePage);
        // The literal is split after \x9F because a hexadecimal escape takes in all hexadecimal
        // digits that follow, and the "e" of the word would become part of it.
        WriteBytes(dir.filePath("ulng.pas"),
                   QByteArray("unit uLng;\n{$mode objfpc}{$H+}") + codePage +
                       "\ninterface\nconst\n  cMake = 'Manufacturer';\nresourcestring\n"
                       "  rsMake = cMake;\n  rsLines = 'one' + LineEnding + 'two';\n"
                       "  rsText = 'Gr\xC3\xB6\xC3\x9F"
                       "e \xD0\x9F\xD1\x80\xD0\xB8 \xE2\x82\xAC';\nimplementation\nend.\n");
        QProcess compile;
        // The unit is passed by its bare name, so the compiler has to run in this directory, which
        // is also where the table is looked for afterwards.
        compile.setWorkingDirectory(dir.path());
        compile.start(fpc, {"ulng.pas"});
        // Waits up to two minutes. It also gives false if the compiler could not be started, and
        // the fatal check keeps the test from reading a table that was never written.
        ASSERT_TRUE(compile.waitForFinished(120000));
        ASSERT_EQ(compile.exitCode(), 0) << compile.readAllStandardOutput().toStdString();
        TFoundStringList list;
        TUnitScanner scanner(list);
        scanner.ScanStringTable(dir.filePath("ulng.rsj"));
        QStringList rows;
        for (qsizetype i = 0; i < list.Count(); ++i)
            rows.append(list.Row(i).Place + u'=' + list.Row(i).Template);
        // The places are in lower case although the unit is called uLng and its strings rsMake and
        // so on.
        EXPECT_EQ(rows, QStringList({"ulng.rsmake=Manufacturer", "ulng.rslines=one\ntwo",
                                     U(u"ulng.rstext=Größe При €")}));
    }
}

TEST(StringTable, AFileThatIsNoTableIsAnError) {
    QTemporaryDir dir;
    // Four ways to be no table: not JSON at all, an object without "strings", an array at the top,
    // and an entry that has a name but no value. The last shows that one incomplete entry refuses
    // the file instead of being passed over.
    for (const QByteArray& bytes :
         {QByteArray("root:x:0:0:root:/root:/bin/bash\n"), QByteArray("{\"version\":1}"),
          QByteArray("[1,2]"), QByteArray("{\"strings\":[{\"name\":\"a.b\"}]}")}) {
        const QString path = dir.filePath("x.rsj");
        WriteBytes(path, bytes);
        TFoundStringList list;
        TUnitScanner scanner(list);
        EXPECT_THROW(scanner.ScanStringTable(path), EReadError) << bytes.toStdString();
    }
}

// --- Properties a user sees ---------------------------------------------------------------

TEST(ShownProperties, TextsAUserReadsAndNothingElse) {
    for (const char* shown :
         {"TMain.Caption", "TMain.btnOpen.Caption", "TMain.btnOpen.Hint", "TMain.ed.Text",
          "TMain.ed.TextHint", "TMain.dlg.Title", "TMain.dlg.Filter", "TMain.lb.Items.Strings[2]",
          "TMain.memo.Lines.Strings[0]", "TMain.tabs.Tabs.Strings[1]",
          "TMain.grid.Columns[0].Title.Caption", "TMain.ed.EditLabel.Caption",
          "TMain.sb.Panels[1].Text", "TMain.dt.TextForNullDate", "TMain.btn.CommandLinkHint"})
        EXPECT_TRUE(IsShownProperty(QString::fromUtf8(shown))) << shown;
    // The names need context to be judged. For a string list the property before "Strings"
    // decides, so Items.Strings[2] is shown and SQL.Strings[0] is not. "TMain.Strings[0]" has no
    // such property, and "Caption" alone has no component in front of it, so both are refused.
    for (const char* hidden :
         {"TMain.Font.Name", "TMain.LCLVersion", "TMain.SessionProperties", "TMain.act.Category",
          "TMain.HelpKeyword", "TMain.dlg.DefaultExt", "TMain.btn.ImageName", "TMain.IconName",
          "TMain.img.SVGText", "TMain.il.Images[0].CollectionName", "TMain.ed.PasswordChar",
          "TMain.btn.Name", "TMain.q.SQL.Strings[0]", "TMain.syn.TriggerChars", "Caption",
          "TMain.Strings[0]"})
        EXPECT_FALSE(IsShownProperty(QString::fromUtf8(hidden))) << hidden;
}

TEST(ShownProperties, FormScanListsOnlyThemAndNoSeparators) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fmain.lfm");
    // The menu item whose caption is '-' is a separator, so its caption is dropped while its hint
    // is kept. Font.Name, LCLVersion, SessionProperties and HelpKeyword are there to be left out.
    WriteBytes(path, "object frmMain: TfrmMain\n  Caption = 'Main'\n  Font.Name = 'Tahoma'\n"
                     "  LCLVersion = '2.2.6.0'\n  SessionProperties = 'Width;Height'\n"
                     "  object mi: TMenuItem\n    Caption = '-'\n    Hint = 'Opens'\n  end\n"
                     "  object cb: TComboBox\n    Items.Strings = (\n      'one'\n      'two'\n"
                     "    )\n    Text = 'one'\n    HelpKeyword = 'combo'\n  end\nend\n");
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ScanDfmFile(path);
    QStringList places;
    for (qsizetype i = 0; i < list.Count(); ++i)
        places.append(list.Row(i).Place + u'=' + list.Row(i).Template);
    // A place starts with the class of the form, TfrmMain, not with its name frmMain; components
    // inside follow by name. List items are numbered from 0. 'one' is listed twice because the
    // item and the Text property are different places.
    EXPECT_EQ(places, QStringList({"TfrmMain.Caption=Main", "TfrmMain.mi.Hint=Opens",
                                   "TfrmMain.cb.Items.Strings[0]=one",
                                   "TfrmMain.cb.Items.Strings[1]=two", "TfrmMain.cb.Text=one"}));
}

} // namespace
