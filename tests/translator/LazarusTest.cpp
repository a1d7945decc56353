// Lazarus units and forms: .lfm forms read and written in their own way of storing text, the
// form found beside its unit, and catalogs whose contexts name the place of each text.
#include "catalog/PoEntryList.h"
#include "platform/Exception.h"
#include "tests/translator/TranslatorTestUtil.h"
#include "translator/UnitRewrite.h"
#include "translator/UnitScanner.h"
#include "translator/UnitTranslator.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// One form and the rows expected from it. The name becomes part of the test's name, so it must be
// unique in the table and made of letters, digits or underscores.
struct PlaceCase {
    const char* name;
    // Written to disk byte for byte, so a case can hold raw UTF-8 bytes or byte codes without a
    // conversion in between.
    QByteArray form;
    // The order counts: rows are compared in the order in which the scanner lists them.
    std::vector<std::pair<const char16_t*, const char16_t*>> rows; // place, text
};

class LfmPlacesTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(LfmPlacesTest, ListsEachTextWithItsPlace) {
    QTemporaryDir dir;
    const QString path = dir.filePath("form.lfm");
    WriteBytes(path, GetParam().form);
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ScanDfmFile(path);
    std::vector<std::pair<QString, QString>> got, expected;
    for (qsizetype i = 0; i < list.Count(); ++i)
        got.emplace_back(list.Row(i).Place, list.Row(i).Template);
    for (const auto& [place, text] : GetParam().rows)
        expected.emplace_back(U(place), U(text));
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LfmPlacesTest,
    testing::Values(
        PlaceCase{"FormAndComponent",
                  "object FormAbout: TFormAbout\n  Caption = 'About'\n  object Label1: TLabel\n"
                  "    Caption = 'Name'\n    Hint = 'The name'\n  end\nend\n",
                  {{u"TFormAbout.Caption", u"About"},
                   {u"TFormAbout.Label1.Caption", u"Name"},
                   {u"TFormAbout.Label1.Hint", u"The name"}}},
        // Components nested in panels are named after themselves, as Lazarus names them.
        PlaceCase{"InheritedAndInline",
                  "inherited frmOpts: TfrmOpts\n  object Panel1: TPanel\n"
                  "    inline Frame1: TFrame1\n      Caption = 'Inner'\n    end\n"
                  "    object btnOK: TButton\n      Caption = 'OK'\n    end\n  end\nend\n",
                  {{u"TfrmOpts.Frame1.Caption", u"Inner"}, {u"TfrmOpts.btnOK.Caption", u"OK"}}},
        PlaceCase{"StringListItemByItem",
                  "object F: TF\n  object cb: TComboBox\n    Items.Strings = (\n      'auto'\n"
                  "      ''\n      'disable'\n    )\n  end\nend\n",
                  {{u"TF.cb.Items.Strings[0]", u"auto"}, {u"TF.cb.Items.Strings[2]", u"disable"}}},
        PlaceCase{"Collection",
                  "object F: TF\n  object sg: TStringGrid\n    Columns = <      \n      item\n"
                  "        Title.Caption = 'Name'\n      end      \n      item\n"
                  "        Title.Caption = 'Size'\n      end>\n  end\nend\n",
                  {{u"TF.sg.Columns[0].Title.Caption", u"Name"},
                   {u"TF.sg.Columns[1].Title.Caption", u"Size"}}},
        PlaceCase{"BinaryDataSkipped",
                  "object F: TF\n  Picture.Data = {\n    1754506F72'27'\n    0D0A\n  }\n"
                  "  Caption = 'After'\nend\n",
                  {{u"TF.Caption", u"After"}}},
        // Lazarus writes non-ASCII text as UTF-8. A code is one UTF-16 unit, as a form built
        // with Lazarus shows it: 'Gr'#195#182 is "GrÃ¶", never UTF-8 bytes.
        PlaceCase{"Utf8TextAndCodesAsCharacters",
                  "object F: TF\n  Caption = 'Gr\xC3\xB6\xC3\x9F"
                  "e'\n  Hint = 'Gr'#195#182#195#159'e'\n  Text = 'a'#10'b'\n"
                  "  Title = #1056#1086'z'#246#55357#56832\nend\n",
                  {{u"TF.Caption", u"Größe"},
                   {u"TF.Hint", u"GrÃ¶Ã\u009Fe"},
                   {u"TF.Text", u"a\nb"},
                   {u"TF.Title", u"Роzö\U0001F600"}}},
        PlaceCase{"LongTextOverLines",
                  "object F: TF\n  Hint = \n    'This is a long ' +\n    'hint'#10 +\n"
                  "    'over lines'\nend\n",
                  {{u"TF.Hint", u"This is a long hint\nover lines"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LfmForms, NotUtf8IsAnErrorWithTheLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath("form.lfm");
    WriteBytes(path, "object F: TF\n  Caption = 'ok'\n  Hint = 'Gr\xF6\xDF"
                     "e'\nend\n");
    TFoundStringList list;
    TUnitScanner scanner(list);
    try {
        scanner.ScanDfmFile(path);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), path + ": line 3: not UTF-8, as a Lazarus form must be");
    }
}

class LazarusUnitTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        unit = dir.filePath("unit1.pas");
    }
    QString Catalog(const QByteArray& entries) {
        const QString po = dir.filePath("de.po");
        WriteBytes(po, "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" +
                           entries);
        return po;
    }
    QTemporaryDir dir;
    QString unit;
};

// The form is the .lfm or the .dfm beside the unit, whichever exists; with both, the one
// the unit's {$R} directive names.
TEST_F(LazarusUnitTest, FormFoundBesideTheUnit) {
    WriteBytes(unit, "unit unit1;\n{$R *.lfm}\nend.\n");
    EXPECT_EQ(DfmFileOf(unit), dir.filePath("unit1.dfm")) << "none: the Delphi name";
    WriteBytes(dir.filePath("unit1.lfm"), "object F: TF\nend\n");
    EXPECT_EQ(DfmFileOf(unit), dir.filePath("unit1.lfm"));
    WriteBytes(dir.filePath("unit1.dfm"), "object F: TF\nend\n");
    EXPECT_EQ(DfmFileOf(unit), dir.filePath("unit1.lfm"));
    WriteBytes(unit, "unit unit1;\n{$R unit1.dfm}\nend.\n");
    EXPECT_EQ(DfmFileOf(unit), dir.filePath("unit1.dfm"));
    QFile::remove(dir.filePath("unit1.lfm"));
    EXPECT_EQ(DfmFileOf(unit), dir.filePath("unit1.dfm"));
}

// The same text in two places, two translations: each place takes the entry of its own
// context (lower or upper case), a place without one the entry without a context.
TEST_F(LazarusUnitTest, LookUpByPlaceFirstThenWithoutContext) {
    WriteBytes(unit, "unit Unit1;\n{$R *.lfm}\nresourcestring\n  rsOpen = 'Open';\n"
                     "  rsOther = 'Open';\nbegin\n  _('Open');\nend.\n");
    WriteBytes(dir.filePath("unit1.lfm"),
               "object Form1: TForm1\n  Caption = 'Open'\n  object Button1: TButton\n"
               "    Caption = 'Open'\n  end\n  object Button2: TButton\n    Caption = 'Open'\n"
               "  end\nend\n");
    const QString po = Catalog("msgctxt \"tform1.button1.caption\"\nmsgid \"Open\"\n"
                               "msgstr \"Knopf öffnen\"\n\n"
                               "msgctxt \"TFORM1.BUTTON2.CAPTION\"\nmsgid \"Open\"\n"
                               "msgstr \"Zweiter Knopf\"\n\n"
                               "msgctxt \"unit1.rsopen\"\nmsgid \"Open\"\nmsgstr \"Öffne\"\n\n"
                               "msgid \"Open\"\nmsgstr \"Öffnen\"\n");
    TUnitTranslator t;
    ASSERT_EQ(t.LoadPoFile(po), "");
    t.ScanUnit(unit);
    t.FindTranslations();
    std::vector<std::pair<QString, QString>> got;
    for (qsizetype i = 0; i < t.strings.Count(); ++i)
        got.emplace_back(t.strings.Row(i).Place, t.strings.Row(i).Translation.value_or("-"));
    const std::vector<std::pair<QString, QString>> expected = {
        {"TForm1.Caption", U(u"Öffnen")},
        {"TForm1.Button1.Caption", U(u"Knopf öffnen")},
        {"TForm1.Button2.Caption", "Zweiter Knopf"},
        {"Unit1.rsOpen", U(u"Öffne")},
        {"Unit1.rsOther", U(u"Öffnen")},
        {"", U(u"Öffnen")},
    };
    EXPECT_EQ(got, expected);

    // The copy writes each place's own translation, in the form as raw UTF-8 text.
    t.Lang = "de";
    const TReplaceResult result = t.ReplaceStrings();
    EXPECT_EQ(result.Replaced, 6u);
    EXPECT_EQ(ReadBytes(dir.filePath("de/unit1.lfm")),
              "object Form1: TForm1\n  Caption = '\xC3\x96"
              "ffnen'\n  object Button1: TButton\n    Caption = 'Knopf \xC3\xB6"
              "ffnen'\n  end\n  object Button2: TButton\n    Caption = 'Zweiter Knopf'\n"
              "  end\nend\n");
    EXPECT_EQ(ReadBytes(dir.filePath("de/unit1.pas")),
              "unit Unit1;\n{$R *.lfm}\nresourcestring\n  rsOpen = '\xC3\x96"
              "ffne';\n  rsOther = '\xC3\x96"
              "ffnen';\nbegin\n  _('\xC3\x96"
              "ffnen');\nend.\n");
}

// A form's copy takes its translations as UTF-8 text, whatever codes the form holds: the
// codes are read as Lazarus reads them, and a code of UTF-8 bytes is no UTF-8.
TEST_F(LazarusUnitTest, CopyWritesTranslationsAsUtf8Text) {
    WriteBytes(unit, "unit unit1;\nend.\n");
    const QString po = Catalog("msgid \"Size\"\nmsgstr \"Größe\"\n\nmsgid \"Ready\"\n"
                               "msgstr \"Fertig\\nund bereit\"\n\nmsgid \"Café\"\n"
                               "msgstr \"Кава\"\n");
    struct {
        QByteArray form, copy;
    } cases[] = {
        {"object F: TF\n  Caption = 'Size'\n  Hint = 'Caf'#195#169\n  Text = 'Caf'#233\nend\n",
         "object F: TF\n  Caption = 'Gr\xC3\xB6\xC3\x9F"
         "e'\n  Hint = 'Caf'#195#169\n  Text = '\xD0\x9A\xD0\xB0\xD0\xB2\xD0\xB0'\nend\n"},
        {"object F: TF\n  Caption = 'Size'\n  Hint = 'Ready'\nend\n",
         "object F: TF\n  Caption = 'Gr\xC3\xB6\xC3\x9F"
         "e'\n  Hint = 'Fertig'#10'und bereit'\nend\n"},
    };
    for (const auto& c : cases) {
        WriteBytes(dir.filePath("unit1.lfm"), c.form);
        TUnitTranslator t;
        ASSERT_EQ(t.LoadPoFile(po), "");
        t.ScanUnit(unit);
        t.FindTranslations();
        t.Lang = "de";
        t.ReplaceStrings();
        EXPECT_EQ(ReadBytes(dir.filePath("de/unit1.lfm")), c.copy);
    }
}

// The language of a catalog in the gettext layout is the folder above LC_MESSAGES.
TEST(LanguageOfCatalog, GettextLayoutAndOthers) {
    // Just the path is looked at; none of these files has to exist.
    EXPECT_EQ(TUnitTranslator::LanguageOfCatalog("/p/locale/de/LC_MESSAGES/app.po"), "de");
    EXPECT_EQ(TUnitTranslator::LanguageOfCatalog("/p/locale/pt_BR/LC_MESSAGES/app.po"), "pt_BR");
    // Without LC_MESSAGES the folder that holds the catalog gives the language.
    EXPECT_EQ(TUnitTranslator::LanguageOfCatalog("/p/languages/fr/app.po"), "fr");
    // A catalog in the root has no folder to name it, and the answer is the fixed word temp.
    EXPECT_EQ(TUnitTranslator::LanguageOfCatalog("/app.po"), "temp");
}

// Real Lazarus units with the catalogs their projects ship: most form strings are found by
// their place, and every translated row is written.
TEST(LazarusCorpus, UnitsTranslateByPlaceAndCopiesScanAgain) {
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    const QString root = CorpusDir() + "/lazarus-shared";
    struct {
        const char* catalog;
        const char* unit;
        int minTranslated;
    } cases[] = {
        {"bhyvemgr/languages/bhyvemgr.es.po", "bhyvemgr/src/form_settings.pas", 25},
        {"doublecmd/language/doublecmd.de.po", "doublecmd/src/fFindDlg.pas", 80},
        // Only what a user sees: values such as fonts no longer match a text by chance.
        {"doublecmd/language/doublecmd.de.po", "doublecmd/src/fmultirename.pas", 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        QTemporaryDir dir;
        const QString unit = dir.filePath(QFileInfo(c.unit).fileName());
        ASSERT_TRUE(QFile::copy(root + u'/' + c.unit, unit));
        const QString form = root + u'/' + QString(c.unit).replace(".pas", ".lfm");
        ASSERT_TRUE(QFile::copy(form, dir.filePath(QFileInfo(form).fileName())));
        TUnitTranslator t;
        ASSERT_EQ(t.LoadPoFile(root + u'/' + c.catalog), "");
        t.ScanUnit(unit);
        t.FindTranslations();
        int translated = 0;
        for (qsizetype i = 0; i < t.strings.Count(); ++i)
            translated += t.strings.Row(i).Checked;
        EXPECT_GE(translated, c.minTranslated);
        t.Lang = "xx";
        const TReplaceResult result = t.ReplaceStrings();
        EXPECT_EQ(int(result.Replaced), translated);
        EXPECT_EQ(result.NotFound, 0u);
        TFoundStringList again;
        TUnitScanner scanner(again);
        EXPECT_NO_THROW(
            scanner.ScanDfmFile(DfmFileOf(dir.filePath("xx/" + QFileInfo(unit).fileName()))));
        qsizetype formRows = 0;
        for (qsizetype i = 0; i < t.strings.Count(); ++i)
            formRows += t.strings.Row(i).Kind == skForm;
        EXPECT_EQ(again.Count(), formRows);
    }
}

} // namespace
