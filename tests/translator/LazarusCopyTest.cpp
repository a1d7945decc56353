// The copies of Lazarus units: sources of a Lazarus project are UTF-8, so their translations
// are written as UTF-8 text, never as codes; a Delphi unit keeps its code page. And one text
// in several places: each place takes its own row's translation or none.
#include "catalog/PoEntryList.h"
#include "tests/translator/TranslatorTestUtil.h"
#include "translator/UnitRewrite.h"
#include "translator/UnitScanner.h"
#include "translator/UnitTranslator.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QByteArray Catalog = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                           "msgid \"Size\"\nmsgstr \"Größe\"\n\n"
                           "msgid \"Name\"\nmsgstr \"Ім'я\"\n";

// The two resourcestrings as a UTF-8 copy writes them, and as a copy in windows-1252 does.
const QByteArray Utf8Strings = "  rsSize = 'Gr\xC3\xB6\xC3\x9F"
                               "e';\n  rsName = '\xD0\x86\xD0\xBC''\xD1\x8F';\n";
const QByteArray CodePageStrings = "  rsSize = 'Gr\xF6\xDF"
                                   "e';\n  rsName = #1030#1084''''#1103;\n";

struct EncodingCase {
    const char* name;
    // The unit's path and head (before its resourcestrings), and other files of the project.
    const char* unit;
    QByteArray head;
    std::vector<std::pair<const char*, QByteArray>> files;
    bool utf8; // the copy is UTF-8
    bool detectUtf8 = true;
};

class LazarusEncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(LazarusEncodingTest, ALazarusUnitsCopyIsUtf8AndADelphiUnitKeepsItsCodePage) {
    const EncodingCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& [path, bytes] : c.files) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(dir.filePath(path)).absolutePath()));
        WriteBytes(dir.filePath(path), bytes);
    }
    const QString unit = dir.filePath(c.unit);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(unit).absolutePath()));
    const QByteArray tail = "resourcestring\n  rsSize = 'Size';\n  rsName = 'Name';\nend.\n";
    WriteBytes(unit, c.head + tail);
    WriteBytes(dir.filePath("de.po"), Catalog);

    TUnitTranslator t;
    t.SetDetectUtf8(c.detectUtf8);
    ASSERT_EQ(t.LoadPoFile(dir.filePath("de.po")), "");
    t.ScanUnit(unit);
    t.FindTranslations();
    t.Lang = "de";
    const TReplaceResult result = t.ReplaceStrings();
    EXPECT_EQ(result.Replaced, 2u);
    const QString copy = QFileInfo(unit).absolutePath() + "/de/" + QFileInfo(unit).fileName();
    QByteArray expected =
        c.head + "resourcestring\n" + (c.utf8 ? Utf8Strings : CodePageStrings) + "end.\n";
    EXPECT_EQ(ReadBytes(copy), expected);

    // The copy reads back with the catalog's texts.
    TFoundStringList again;
    TUnitScanner scanner(again);
    scanner.DetectUtf8 = c.detectUtf8;
    scanner.ScanPasFile(copy);
    ASSERT_EQ(again.Count(), 2);
    EXPECT_EQ(again.Row(0).Template, U(u"Größe"));
    EXPECT_EQ(again.Row(1).Template, U(u"Ім'я"));
}

const QByteArray ModeObjFpc = "unit strs;\n{$mode objfpc}{$H+}\ninterface\n";
const QByteArray ModeDelphi = "unit strs;\n{$MODE Delphi}\ninterface\n";

INSTANTIATE_TEST_SUITE_P(
    Table, LazarusEncodingTest,
    testing::Values(
        EncodingCase{"CodePageUtf8Directive",
                     "strs.pas",
                     "unit strs;\n{$mode objfpc}{$H+}{$codepage UTF8}\ninterface\n",
                     {},
                     true},
        // A directive the unit's bytes carry is read whatever the setting for UTF-8 says;
        // the comment's UTF-8 stays as it was.
        EncodingCase{"CodePageUtf8DirectiveWithoutDetection",
                     "strs.pas",
                     "unit strs; // \xC3\xBC\n{$codepage utf-8}\ninterface\n",
                     {},
                     true,
                     false},
        EncodingCase{"FormBeside",
                     "strs.pas",
                     "unit strs;\ninterface\n",
                     {{"strs.lfm", "object F: TF\nend\n"}},
                     true},
        EncodingCase{"ModeWithProjectInItsFolder",
                     "strs.pas",
                     ModeObjFpc,
                     {{"project1.lpi", "<?xml version=\"1.0\"?>\n<CONFIG/>\n"}},
                     true},
        EncodingCase{"DelphiModeWithProgramTwoFoldersAbove",
                     "src/units/strs.pas",
                     ModeDelphi,
                     {{"app.lpr", "program app;\nbegin\nend.\n"}},
                     true},
        EncodingCase{"ModeWithPackageAbove",
                     "src/strs.pas",
                     ModeObjFpc,
                     {{"pkg.lpk", "<?xml version=\"1.0\"?>\n<CONFIG/>\n"}},
                     true},
        EncodingCase{"ProgramFile", "strs.lpr", "program strs;\n", {}, true},
        // Without a mode of its own, among the project's forms.
        EncodingCase{"AmongTheFormsOfAProject",
                     "src/strs.pas",
                     "unit strs;\ninterface\n",
                     {{"src/main.lfm", "object F: TF\nend\n"}, {"app.lpi", "<CONFIG/>\n"}},
                     true},
        EncodingCase{"AmongFormsWithoutAProject",
                     "a/b/c/d/strs.pas",
                     "unit strs;\ninterface\n",
                     {{"a/b/c/d/main.lfm", "object F: TF\nend\n"}},
                     false},
        // UTF-8 text already in the unit.
        EncodingCase{"Utf8TextInIt", "strs.pas", "unit strs; // f\xC3\xBCr\ninterface\n", {}, true},
        // Without a project, a mode alone is no Lazarus project; a Delphi project neither.
        EncodingCase{"ModeWithoutProject", "a/b/c/d/strs.pas", ModeObjFpc, {}, false},
        EncodingCase{"ProjectTooFarAbove",
                     "a/b/c/d/strs.pas",
                     ModeObjFpc,
                     {{"app.lpi", "<CONFIG/>\n"}},
                     false},
        EncodingCase{"DelphiUnit",
                     "strs.pas",
                     "unit strs;\ninterface\n",
                     {{"app.dpr", "program app;\nbegin\nend.\n"}, {"app.lpi", "<CONFIG/>\n"}},
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// One text in several places: a place whose own entry is fuzzy (and so left unchecked) keeps its
// text rather than taking the other place's translation, and the count is what was written.
TEST(OneTextInSeveralPlaces, EachPlaceTakesItsOwnRowOrNone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString unit = dir.filePath("unit1.pas");
    WriteBytes(unit, "unit Unit1;\n{$mode objfpc}\ninterface\nresourcestring\n"
                     "  rsFirst = 'Read the wiki.';\n  rsSecond = 'Read the wiki.';\n"
                     "  rsThird = 'Open';\n  rsFourth = 'Open';\n  rsFifth = 'Open';\n"
                     "implementation\nbegin\n  Caption := 'Read the wiki.';\nend.\n");
    WriteBytes(dir.filePath("unit1.lfm"), "object F: TF\nend\n");
    WriteBytes(dir.filePath("de.po"),
               "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
               "msgctxt \"unit1.rsfirst\"\nmsgid \"Read the wiki.\"\nmsgstr \"Lies das Wiki.\"\n\n"
               "#, fuzzy\nmsgctxt \"unit1.rssecond\"\nmsgid \"Read the wiki.\"\n"
               "msgstr \"Lies vielleicht.\"\n\n"
               "msgctxt \"unit1.rsthird\"\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n\n"
               "msgctxt \"unit1.rsfourth\"\nmsgid \"Open\"\nmsgstr \"Offen\"\n");
    TUnitTranslator t;
    ASSERT_EQ(t.LoadPoFile(dir.filePath("de.po")), "");
    t.ScanUnit(unit);
    t.FindTranslations();
    t.Lang = "de";
    const TReplaceResult result = t.ReplaceStrings();
    EXPECT_EQ(ReadBytes(dir.filePath("de/unit1.pas")),
              "unit Unit1;\n{$mode objfpc}\ninterface\nresourcestring\n"
              "  rsFirst = 'Lies das Wiki.';\n  rsSecond = 'Read the wiki.';\n"
              "  rsThird = '\xC3\x96"
              "ffnen';\n  rsFourth = 'Offen';\n  rsFifth = 'Open';\n"
              "implementation\nbegin\n  Caption := 'Read the wiki.';\nend.\n");
    EXPECT_EQ(result.Replaced, 3u);
    EXPECT_EQ(result.NotFound, 0u);
    EXPECT_EQ(ReplaceStatusText(result), "3 strings replaced by translation");
}

// Free Pascal keeps a code from #128 to #255 in a Lazarus unit as a byte: codes that spell
// UTF-8 are that text, others the character of their code; a code above 255 is a character.
// The copy finds the literal by that text and writes its translation as UTF-8 text.
TEST(LazarusUnitCodes, AreBytesThatSpellUtf8) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString unit = dir.filePath("strs.pas");
    WriteBytes(unit, "unit strs;\n{$codepage utf8}\ninterface\nresourcestring\n"
                     "  rsA = 'Gr'#195#182#195#159'e';\n  rsB = 'Caf'#233;\n  rsC = #1056#1086;\n"
                     "  rsD = 'f'#$C3#$BC'r '#55357#56832;\nend.\n");
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ScanPasFile(unit);
    EXPECT_EQ(Templates(list),
              (std::vector<QString>{U(u"Größe"), U(u"Café"), U(u"Ро"), U(u"für \U0001F600")}));
    WriteBytes(dir.filePath("de.po"),
               "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
               "msgid \"Größe\"\nmsgstr \"Maß\"\n\nmsgid \"für 😀\"\nmsgstr \"для 😀\"\n");
    TUnitTranslator t;
    ASSERT_EQ(t.LoadPoFile(dir.filePath("de.po")), "");
    t.ScanUnit(unit);
    t.FindTranslations();
    t.Lang = "de";
    const TReplaceResult result = t.ReplaceStrings();
    EXPECT_EQ(result.Replaced, 2u);
    EXPECT_EQ(result.NotFound, 0u);
    EXPECT_EQ(ReadBytes(dir.filePath("de/strs.pas")),
              "unit strs;\n{$codepage utf8}\ninterface\nresourcestring\n"
              "  rsA = 'Ma\xC3\x9F';\n  rsB = 'Caf'#233;\n  rsC = #1056#1086;\n"
              "  rsD = '\xD0\xB4\xD0\xBB\xD1\x8F \xF0\x9F\x98\x80';\nend.\n");
}

} // namespace
