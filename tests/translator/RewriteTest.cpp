#include "catalog/PoEntryList.h"
#include "platform/Exception.h"
#include "platform/SafeSave.h"
#include "tests/common/NamedPipe.h"
#include "tests/common/Unprivileged.h"
#include "tests/translator/TranslatorTestUtil.h"
#include "translator/BinaryForm.h"
#include "translator/PascalLiteral.h"
#include "translator/UnitRewrite.h"
#include "translator/UnitScanner.h"
#include "translator/xgettexttools.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

// --- Literal forms ------------------------------------------------------------------------

TEST(LiteralForms, PascalLiterals) {
    // The two pages disagree about the same letters: windows-1252 holds ö and ß but no Cyrillic,
    // windows-1251 the reverse. So "Größe" stays whole under the first and is split into
    // 'Gr'#246#223'e' under the second. The codes are UTF-16 units, not bytes of the page, which
    // is why a character above U+FFFF gives its two surrogates: U+1F600 becomes #55357#56832.
    const TCodePage latin(QStringLiteral("windows-1252"));
    const TCodePage cyrillic(QStringLiteral("windows-1251"));
    struct {
        const char16_t* text;
        const TCodePage* codePage;
        const char16_t* literal;
    } cases[] = {
        {u"Größe", &latin, u"'Größe'"},
        {u"Größe", &cyrillic, u"'Gr'#246#223'e'"},
        // No empty run at either edge of a literal.
        {u"При", &latin, u"#1055#1088#1080"},
        {u"Über", &cyrillic, u"#220'ber'"},
        {u"a😀", &latin, u"'a'#55357#56832"},
        {u"", &latin, u"''"},
        {u"It's", &latin, u"'It''s'"},
        // Without a code page (a unit with a byte-order mark) every character is kept, but
        // control characters are still coded so the copy keeps its lines.
        {u"При\r\nx's", nullptr, u"'При'#13+sLineBreak+'x''s'"},
        {u"\nmid\n", nullptr, u"sLineBreak+'mid'+sLineBreak"},
        {u"a\n\nb", nullptr, u"'a'+sLineBreak+sLineBreak+'b'"},
    };
    // A line feed is spelled by name, so it needs "+" on each side that has a neighbour, while a
    // code is glued straight to a quoted run. In 'При'#13+sLineBreak+'x''s' the CR is a code and
    // only the LF turns into the name. The expected literal is printed on failure to tell the rows
    // apart.
    for (const auto& c : cases)
        EXPECT_EQ(PasCopyLiteral(U(c.text), c.codePage), U(c.literal))
            << U(c.literal).toStdString();
}

TEST(LiteralForms, FormLiterals) {
    struct {
        const char16_t* translation;
        TFormCharStyle style;
        bool crLf;
        const char16_t* literal;
    } cases[] = {
        {u"Speichern", fcUtf16Codes, false, u"'Speichern'"},
        {u"Größe", fcUtf16Codes, false, u"'Gr'#246#223'e'"},
        {u"Café", fcUtf16Codes, false, u"'Caf'#233"},
        {u"École", fcUtf16Codes, false, u"#201'cole'"},
        {u"It's", fcUtf16Codes, false, u"'It''s'"},
        {u"Zeile 1\r\nZeile 2", fcUtf16Codes, false, u"'Zeile 1'#13#10'Zeile 2'"},
        {u"Zeile 1\nZeile 2", fcUtf16Codes, true, u"'Zeile 1'#13#10'Zeile 2'"},
        {u"При", fcUtf16Codes, false, u"#1055#1088#1080"},
        // Lazarus forms: the characters themselves, control characters as codes.
        {u"Größe", fcRawText, false, u"'Größe'"},
        {u"a\nb", fcRawText, false, u"'a'#10'b'"},
        {u"Розмір \U0001F600", fcRawText, false, u"'Розмір \U0001F600'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormLiteral(U(c.translation), c.style, c.crLf), U(c.literal))
            << U(c.literal).toStdString();
}

// --- Translation lookup --------------------------------------------------------------------

TEST(FindTranslations, ChecksTheRowsTheCatalogTranslates) {
    QTemporaryDir dir;
    const QString po = dir.filePath("t.po");
    WriteBytes(po, "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                   "msgid \"Open\"\nmsgstr \"\xC3\x96"
                   "ffnen\"\n\n"
                   "msgid \"Empty\"\nmsgstr \"\"\n\n"
                   "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"Datei\"\n"
                   "msgstr[1] \"Dateien\"\n\n"
                   "msgid \"dir\"\nmsgid_plural \"dirs\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n");
    TPoCatalogIndex catalog;
    ASSERT_EQ(catalog.LoadFromFile(po), 0);

    TFoundStringList list;
    for (const char16_t* t : {u"Open", u"open", u"Empty"})
        list.AddString(U(t), skSource);
    list.AddString("file", skSource, QString("files"));
    list.AddString("dir", skSource, QString("dirs"));
    list.AddString("None", skSource);
    list.SetChecked(5, true); // a check set by hand before the lookup is reset
    FindTranslations(list, catalog);

    EXPECT_EQ(list.Row(0).Translation, std::optional<QString>(U(u"Öffnen")));
    EXPECT_TRUE(list.Row(0).Checked);
    // Every form of a plural call, none shown as a NUL.
    EXPECT_EQ(list.Row(3).Translation, std::optional<QString>("Datei | Dateien"));
    EXPECT_EQ(list.data(list.index(3, TFoundStringList::colTemplate)).toString(),
              "file (plural: files)");
    EXPECT_TRUE(list.Row(3).Checked);
    for (int i : {1, 2, 4, 5}) {
        EXPECT_FALSE(list.Row(i).Translation.has_value()) << i;
        EXPECT_FALSE(list.Row(i).Checked) << i;
    }
}

// --- The translated copy -------------------------------------------------------------------

struct RowSpec {
    // One row of the list in short form. The defaults make the usual case, a checked row without a
    // place, so that a table entry needs only kind, text and translation.
    int kind;
    const char16_t* templ;
    const char16_t* translation; // nullptr: none
    bool checked = true;
    const char16_t* place = u"";
};

class RewriteTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        unit = dir.filePath("Main.pas");
        form = dir.filePath("Main.dfm");
    }
    // Writes text in the code page, lines ended by CR LF.
    void Write(const QString& path, const QString& text, const char* cp = DefaultCodePage) {
        QByteArray bytes;
        QString crlf = text;
        crlf.replace("\n", "\r\n");
        ASSERT_TRUE(TCodePage(QString::fromLatin1(cp)).Encode(crlf, bytes));
        WriteBytes(path, bytes);
    }
    void Rows(std::initializer_list<RowSpec> rows) {
        for (const RowSpec& r : rows) {
            // "id␀plural": the row of a plural call.
            const QStringList parts = U(r.templ).split(QChar(0));
            list.AddString(parts[0], r.kind,
                           parts.size() > 1 ? std::optional<QString>(parts[1]) : std::nullopt,
                           U(r.place));
            const qsizetype i = list.Count() - 1;
            if (r.translation) list.SetTranslation(i, U(r.translation));
            list.SetChecked(i, r.checked);
        }
    }
    TReplaceResult Run(const QString& lang = "de", const char* cp = DefaultCodePage) {
        TCodePage codePage{QString::fromLatin1(cp)};
        return ReplaceStrings(list, unit, lang, codePage);
    }
    QString Copy(const QString& name, const char* cp = DefaultCodePage) {
        TCodePage codePage{QString::fromLatin1(cp)};
        const QString path = dir.filePath("de/" + name);
        QString text = DecodeUnitText(ReadBytes(path), path, codePage).Text;
        text.replace("\r\n", "\n");
        return text;
    }

    QTemporaryDir dir;
    QString unit;
    QString form;
    TFoundStringList list;
};

// One run over a unit: its text, the rows to apply, and the copy and count that must come out. The
// count is of rows that were written at least once, not of literals replaced.
struct SourceCase {
    const char* name;
    const char16_t* source;
    std::vector<RowSpec> rows;
    const char16_t* expected;
    unsigned count;
};

// Joins the fixture with the table, so each case runs as a test of its own with its own folder and
// list.
class SourceRewriteTest : public RewriteTest, public testing::WithParamInterface<SourceCase> {};

TEST_P(SourceRewriteTest, ReplacesTheLiteralsOfCheckedRows) {
    const SourceCase& c = GetParam();
    Write(unit, U(c.source));
    // A form without strings keeps the missing-form error out of the run and adds nothing to the
    // count, so a row of form kind finds no place to be written.
    Write(form, "object F: TF\nend\n");
    // Added one at a time because Rows takes an initializer list, which cannot be made from the
    // vector of the case.
    for (const RowSpec& r : c.rows)
        Rows({r});
    const TReplaceResult result = Run();
    EXPECT_EQ(Copy("Main.pas"), U(c.expected));
    EXPECT_EQ(result.Replaced, c.count);
    // The summary is the last message. Only a count of one takes the singular; zero reads "0
    // strings".
    EXPECT_EQ(result.Messages.back().Text,
              QString(c.count == 1 ? "%1 string replaced by translation"
                                   : "%1 strings replaced by translation")
                  .arg(c.count));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SourceRewriteTest,
    testing::Values(
        // A line comment that ends like a split literal is no part of one: the call below
        // it stays code.
        SourceCase{"ALineCommentEndingInALineBreakName",
                   u"// was 'a'+sLineBreak+\n_('b');\n",
                   {{skSource, u"b", u"Bee"}},
                   u"// was 'a'+sLineBreak+\n_('Bee');\n",
                   1},
        SourceCase{"Call",
                   u"s := _('Open');\n",
                   {{skSource, u"Open", u"Öffnen"}},
                   u"s := _('Öffnen');\n",
                   1},
        SourceCase{"Apostrophes",
                   u"s := _('Don''t');\n",
                   {{skSource, u"Don't", u"N'oubliez pas"}},
                   u"s := _('N''oubliez pas');\n",
                   1},
        SourceCase{"SplitLineBreakLiteral",
                   u"  s := _('First'+sLineBreak+   \n      'second');\n",
                   {{skSource, u"First\nsecond", u"Erste\nZweite"}},
                   u"  s := _('Erste'+sLineBreak+'Zweite');\n",
                   1},
        SourceCase{"ChainOfLineBreakLiterals",
                   u"s := _('a'+sLineBreak+\n'b'+sLineBreak+\n  'c');\n",
                   {{skSource, u"a\nb\nc", u"x"}},
                   u"s := _('x');\n",
                   1},
        // The line-break name counts in any letter case.
        SourceCase{"LineBreakNameInAnyLetterCase",
                   u"s := _('a'+SLINEBREAK+\n    'b');\n",
                   {{skSource, u"a\nb", u"x"}},
                   u"s := _('x');\n",
                   1},
        // A text continued over lines with "+" is replaced as a whole, as the scan read it.
        SourceCase{
            "ContinuedOverLines",
            u"s := _('Part one ' +\n    'part two');\nt := _('a'\n  + 'b');\n",
            {{skSource, u"Part one part two", u"Teil eins, Teil zwei"}, {skSource, u"ab", u"AB"}},
            u"s := _('Teil eins, Teil zwei');\nt := _('AB');\n",
            2},
        SourceCase{"CodesAndLineEnding",
                   u"_('Line1'#13#10'Line2'); _('x' + LineEnding + 'y');\n",
                   {{skSource, u"Line1\nLine2", u"Zeile1\nZeile2"}, {skSource, u"x\ny", u"z"}},
                   u"_('Zeile1'+sLineBreak+'Zeile2'); _('z');\n",
                   2},
        // Rows whose text is no literal of the file are not counted as written.
        SourceCase{"TextFromAConstantIsNotCounted",
                   u"const c = 'Error: ';\nbegin _(c + 'disk'); end;\n",
                   {{skSource, u"Error: disk", u"Fehler: Platte"}},
                   u"const c = 'Error: ';\nbegin _(c + 'disk'); end;\n",
                   0},
        // One text, two resourcestrings, two translations: each takes its own place's.
        SourceCase{"ResourceStringsTakeTheirPlace",
                   u"resourcestring\n  rsA = 'Open';\n  rsB = 'Open';\n",
                   {{skSource, u"Open", u"Öffnen", true, u"main.rsA"},
                    {skSource, u"Open", u"Offen", true, u"main.rsB"}},
                   u"resourcestring\n  rsA = 'Öffnen';\n  rsB = 'Offen';\n",
                   2},
        SourceCase{"EveryOccurrenceCountedOnce",
                   u"_('Open'); _('Open');\nx := 'Open';\n",
                   {{skSource, u"Open", u"Auf"}},
                   u"_('Auf'); _('Auf');\nx := 'Auf';\n",
                   1},
        SourceCase{
            "LetterCaseCounts", u"_('open');\n", {{skSource, u"Open", u"Auf"}}, u"_('open');\n", 0},
        SourceCase{"PluralRowNeitherReplacedNorCounted",
                   u"ngettext('file', 'files', n);\n",
                   {{skSource, u"file␀files", u"Datei␀Dateien"}},
                   u"ngettext('file', 'files', n);\n",
                   0},
        SourceCase{"UncheckedAndFormRowsLeftAlone",
                   u"_('Open'); _('Save');\n",
                   {{skSource, u"Open", u"Auf", false}, {skForm, u"Save", u"Sichern"}},
                   u"_('Open'); _('Save');\n",
                   0},
        SourceCase{"TranslationRuntimeReplaced",
                   u"uses Quillet, Classes;\nuses QUILLET;\n  quillet.Init;\n",
                   {},
                   u"uses QltDummy, Classes;\nuses QltDummy;\n  QltDummy.Init;\n",
                   0},
        SourceCase{"LineFeedInTranslation",
                   u"_('Quit?');\n",
                   {{skSource, u"Quit?", u"Wirklich\nbeenden?"}},
                   u"_('Wirklich'+sLineBreak+'beenden?');\n",
                   1},
        // Characters the code page cannot hold become codes instead of being lost.
        SourceCase{"CharactersOutsideTheCodePage",
                   u"_('Hello');\n",
                   {{skSource, u"Hello", u"Привет"}},
                   u"_(#1055#1088#1080#1074#1077#1090);\n",
                   1},
        SourceCase{"LastLineWithoutLineEndStaysSo", u"end.", {}, u"end.", 0},
        // Only whole literals are replaced: 's' stands inside 'It''s', and 'Version 2'
        // between the closing apostrophe of one literal and the opening one of the next.
        SourceCase{"NotInsideALongerLiteral",
                   u"a := 's';\nb := 'It''s';\n",
                   {{skSource, u"s", u"S-Wert"}, {skSource, u"It's", u"Es ist"}},
                   u"a := 'S-Wert';\nb := 'Es ist';\n",
                   2},
        SourceCase{"NotAcrossTwoLiterals",
                   u"x := 'r'Version 2'';\ny := 'Version 2';\n",
                   {{skSource, u"r", u"x"}, {skSource, u"Version 2", u"tab\there"}},
                   u"x := 'x'Version 2'';\ny := 'tab'#9'here';\n",
                   2},
        // A translation is never searched again for another row's text.
        SourceCase{"ReplacementsDoNotChain",
                   u"_('a'); _('b');\n",
                   {{skSource, u"a", u"b"}, {skSource, u"b", u"c"}},
                   u"_('b'); _('c');\n",
                   2},
        // An apostrophe in a comment opens no literal; literals in comments stay.
        SourceCase{"CommentsKeptAndSkipped",
                   u"{ don't } _('Open'); // it's _('Open')\n(* 'Open' *) _('Open');\n",
                   {{skSource, u"Open", u"Auf"}},
                   u"{ don't } _('Auf'); // it's _('Open')\n(* 'Open' *) _('Auf');\n",
                   1},
        // A quoted run right after a digit or a letter is still one literal: what it holds
        // is neither a literal of its own nor code, and the run after it is paired as the
        // scan pairs it.
        SourceCase{"ARunAfterACodeIsKeptWhole",
                   u"s := 'a'#13'it''s'; t := _('s');\n",
                   {{skSource, u"s", u"Zed"}},
                   u"s := 'a'#13'it''s'; t := _('Zed');\n",
                   1},
        SourceCase{"ARunAfterANameIsKeptWhole",
                   u"s := X'_(' + _('Hi'); u := X'{'; _('Hi');\n",
                   {{skSource, u"Hi", u"Hallo"}},
                   u"s := X'_(' + _('Hallo'); u := X'{'; _('Hallo');\n",
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewriteTest, CopyOfTheCodedTranslationReadsBackTheSameText) {
    Write(unit, "begin\n  _('Hello');\nend.\n");
    // The text mixes both spellings. The default code page has no Cyrillic, so the letters become
    // codes, while the space and apostrophes stay quoted: the middle of it reads #1090' '''#1084.
    // The scan has to join these runs and undouble the apostrophes to get the text back.
    Rows({{skSource, u"Hello", u"Привет 'мир'"}});
    Run();
    // A separate list, so that the rows set up for the run cannot be taken for what the scan
    // found.
    TFoundStringList again;
    TUnitScanner scanner(again);
    scanner.ScanPasFile(dir.filePath("de/Main.pas"));
    EXPECT_EQ(Templates(again), std::vector<QString>{U(u"Привет 'мир'")});
}

// A translation the code page cannot hold is written as codes alone; the copy still lists it.
TEST_F(RewriteTest, ADeclarationWrittenAsCodesAloneReadsBack) {
    Write(unit, "resourcestring\n  rsA = 'Hello';\n  rsB = 'Bye';\nend.\n");
    Rows({{skSource, u"Hello", u"Привет"}, {skSource, u"Bye", u"Ciao"}});
    Run();
    EXPECT_EQ(ReadBytes(dir.filePath("de/Main.pas")),
              "resourcestring\r\n  rsA = #1055#1088#1080#1074#1077#1090;\r\n  rsB = 'Ciao';\r\n"
              "end.\r\n");
    TFoundStringList again;
    TUnitScanner scanner(again);
    scanner.ScanPasFile(dir.filePath("de/Main.pas"));
    EXPECT_EQ(Templates(again), (std::vector<QString>{U(u"Привет"), U(u"Ciao")}));
}

TEST_F(RewriteTest, FormCopyAndStatusTexts) {
    Write(unit, "_('Open');\n");
    Write(form, "object F: TF\n  Caption = 'Save'\n  Hint = 'Size'\n  Items.Strings = (\n"
                "    'Don''t'\n    'Lines')\nend\n");
    Rows({{skForm, u"Save", u"Speichern"},
          {skForm, u"Size", u"Größe"},
          {skForm, u"Don't", u"Nicht"},
          {skForm, u"Lines", u"Zeile 1\nZeile 2"},
          {skSource, u"Open", u"Öffnen"}});
    const TReplaceResult result = Run();
    EXPECT_EQ(Copy("Main.dfm"),
              "object F: TF\n  Caption = 'Speichern'\n  Hint = 'Gr'#246#223'e'\n"
              "  Items.Strings = (\n    'Nicht'\n    'Zeile 1'#10'Zeile 2')\nend\n");
    EXPECT_EQ(result.Replaced, 5u);
    EXPECT_EQ(result.Written,
              QStringList({dir.filePath("de/Main.pas"), dir.filePath("de/Main.dfm")}));
    ASSERT_EQ(result.Messages.size(), 2);
    EXPECT_FALSE(result.Messages[0].IsError);
    EXPECT_EQ(result.Messages[0].Text,
              QString("File: \"%1\" processed").arg(dir.filePath("de/Main.pas")));
    EXPECT_EQ(result.Messages[1].Text, "5 strings replaced by translation");

    // The copy keeps its line structure and scans to the translations.
    TFoundStringList again;
    TUnitScanner scanner(again);
    scanner.ScanDfmFile(dir.filePath("de/Main.dfm"));
    EXPECT_EQ(Templates(again),
              (std::vector<QString>{"Speichern", U(u"Größe"), "Nicht", "Zeile 1\nZeile 2"}));
    EXPECT_TRUE(ReadBytes(dir.filePath("de/Main.dfm")).contains("\r\nend\r\n"));
}

// A literal whose translation ends in character codes or a name, with a letter or digit glued
// after it: the copy keeps them apart, so that it scans as the original did. The form is the
// one a fuzzing run found.
TEST_F(RewriteTest, ACopyEndingInACodeOrANameIsNotContinuedByWhatFollowsIt) {
    const struct {
        const char* unitText;
        const char* formText; // nullptr: no form
    } cases[] = {
        {"", "object F: TF\n  Caption = '\xCA'\nend\n"},
        {"begin\n  _('Caf'3);\nend.\n", nullptr},
        {"begin\n  _('Caf'{$ENDIF}3);\nend.\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formText ? "form" : "unit");
        list.Clear();
        QFile::remove(form);
        WriteBytes(unit, c.unitText);
        if (c.formText) WriteBytes(form, c.formText);
        TUnitScanner scanner(list);
        scanner.ScanPasFile(unit);
        scanner.ScanDfmFile(form);
        ASSERT_EQ(list.Count(), 1);
        const QString copy = dir.filePath(c.formText ? "de/Main.dfm" : "de/Main.pas");
        for (const char16_t* translation : {u"\r\nx", u"Zeile\n", u"\u0416"}) {
            SCOPED_TRACE(QString::fromUtf16(translation).toStdString());
            list.SetTranslation(0, QString::fromUtf16(translation));
            list.SetChecked(0, true);
            Run();
            TFoundStringList again;
            TUnitScanner copied(again);
            ASSERT_NO_THROW(c.formText ? copied.ScanDfmFile(copy) : copied.ScanPasFile(copy))
                << ReadBytes(copy).toStdString();
            EXPECT_EQ(Templates(again),
                      std::vector<QString>{FoldLineBreaks(QString::fromUtf16(translation))});
        }
    }
}

// A unit or form whose bytes are not in the charset its byte-order mark names is refused, by
// the scan and by the copy, at its first such line; no copy is written.
TEST_F(RewriteTest, AFileThatIsNotWhatItsByteOrderMarkSaysIsRefusedAtItsLine) {
    const QByteArray goodUnit = "unit Main;\r\nbegin _('Hi'); end.\r\n";
    const QByteArray goodForm = "object F: TF\r\n  Caption = 'Save'\r\nend\r\n";
    const auto utf16 = [](const QString& text, bool littleEndian) {
        QByteArray bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
        for (const QChar c : text) {
            const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
            bytes += littleEndian ? low : high;
            bytes += littleEndian ? high : low;
        }
        return bytes;
    };
    // A byte left over after UTF-16 characters is half of one.
    const QByteArray oddUtf16 = utf16("unit Main;\r\nbegin _('Hi'); end.\r\n", true) + 'x';
    // A surrogate that is not half of a pair is no character: UTF-8 may not encode one either.
    const QString loneHigh =
        QString("unit Main;\r\n{ ") + QChar(0xD83D) + " }\r\nbegin _('Hi'); end.\r\n";
    const QString reversedPair = QString("unit Main;\r\n\r\n{ ") + QChar(0xDE00) + QChar(0xD83D) +
                                 " }\r\nbegin _('Hi'); end.\r\n";
    const QString highAtTheEnd = QString("unit Main;\r\nbegin _('Hi'); end.\r\n") + QChar(0xD83D);
    const QString loneLowInForm = QString("object F: TF\r\n  Caption = 'Save'\r\n  Hint = '") +
                                  QChar(0xDE00) + "'\r\nend\r\n";
    const struct {
        bool badUnit;
        QByteArray bytes;
        int line;
        const char* charset;
    } cases[] = {
        {true, "\xEF\xBB\xBFunit Main;\r\n{ caf\xE9 }\r\nbegin _('Hi'); end.\r\n", 2, "UTF-8"},
        {false,
         "\xEF\xBB\xBFobject F: TF\r\n  Caption = 'Gr\xF6\xDF"
         "e'\r\nend\r\n",
         2, "UTF-8"},
        {true, oddUtf16, 3, "UTF-16"},
        {true, utf16(loneHigh, true), 2, "UTF-16"},
        {true, utf16(reversedPair, false), 3, "UTF-16"},
        {true, utf16(highAtTheEnd, true), 3, "UTF-16"},
        {false, utf16(loneLowInForm, false), 3, "UTF-16"},
        {true, "\xEF\xBB\xBFunit Main;\r\n{ \xED\xA0\xBD }\r\nbegin _('Hi'); end.\r\n", 2, "UTF-8"},
    };
    for (const auto& c : cases) {
        const QString path = c.badUnit ? unit : form;
        SCOPED_TRACE(path.toStdString());
        WriteBytes(unit, c.badUnit ? c.bytes : goodUnit);
        WriteBytes(form, c.badUnit ? goodForm : c.bytes);
        const QString message = QString("%1: line %2: not %3, though its byte-order mark says so")
                                    .arg(path)
                                    .arg(c.line)
                                    .arg(c.charset);
        TFoundStringList scanned;
        TUnitScanner scanner(scanned);
        try {
            c.badUnit ? scanner.ScanPasFile(unit) : scanner.ScanDfmFile(form);
            ADD_FAILURE() << "the scan took it";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
        list.Clear();
        Rows({{skSource, u"Hi", u"Hallo"}});
        try {
            Run();
            ADD_FAILURE() << "the copy took it";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("de")));
    }
}

// The unit and form copies go together: when the form copy cannot replace its file, the unit
// copy already in place goes back to what it was, or away on a first run.
TEST_F(RewriteTest, AFormCopyThatCannotBeWrittenTakesTheUnitCopyBack) {
    Write(unit, "_('Open');\n");
    Write(form, "object F: TF\n  Caption = 'Save'\nend\n");
    Rows({{skForm, u"Save", u"Speichern"}, {skSource, u"Open", u"Auf"}});
    const QString pasCopy = dir.filePath("de/Main.pas"), dfmCopy = dir.filePath("de/Main.dfm");
    for (const bool earlierRun : {false, true}) {
        SCOPED_TRACE(earlierRun ? "over an earlier pair" : "first run");
        QDir(dir.filePath("de")).removeRecursively();
        if (earlierRun) {
            ASSERT_TRUE(QDir(dir.path()).mkdir("de"));
            WriteBytes(pasCopy, "earlier unit copy\n");
            WriteBytes(dfmCopy, "earlier form copy\n");
        }
        SetSafeSaveReplaceHook(
            [dfmCopy](const QString& path) { return path == dfmCopy ? EIO : 0; });
        QString message;
        try {
            Run();
        } catch (const Exception& e) {
            message = e.Message();
        }
        SetSafeSaveReplaceHook({});
        EXPECT_TRUE(message.contains(dfmCopy)) << message.toStdString();
        const QStringList left = QDir(dir.filePath("de")).entryList(QDir::Files | QDir::Hidden);
        if (earlierRun) {
            EXPECT_EQ(ReadBytes(pasCopy), "earlier unit copy\n");
            EXPECT_EQ(ReadBytes(dfmCopy), "earlier form copy\n");
            EXPECT_EQ(left, QStringList({"Main.dfm", "Main.pas"}));
        } else {
            EXPECT_EQ(left, QStringList()) << "a unit copy without its form copy";
        }
    }
}

// A pair that could end mixed says so, or is not begun: a unit copy that cannot be put back
// is named with the state it leaves; an earlier unit copy that cannot be read (and so could
// not be put back) stops the run before anything is replaced.
TEST_F(RewriteTest, APairThatCouldEndMixedIsNamedOrNotBegun) {
    Write(unit, "_('Open');\n");
    Write(form, "object F: TF\n  Caption = 'Save'\nend\n");
    Rows({{skForm, u"Save", u"Speichern"}, {skSource, u"Open", u"Auf"}});
    const QString pasCopy = dir.filePath("de/Main.pas"), dfmCopy = dir.filePath("de/Main.dfm");
    const auto earlierPair = [&] {
        QDir(dir.filePath("de")).removeRecursively();
        ASSERT_TRUE(QDir(dir.path()).mkdir("de"));
        WriteBytes(pasCopy, "earlier unit copy\n");
        WriteBytes(dfmCopy, "earlier form copy\n");
    };
    const auto runMessage = [&] {
        try {
            Run();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    };
    {
        SCOPED_TRACE("the put-back fails");
        earlierPair();
        int unitReplacements = 0;
        SetSafeSaveReplaceHook([&](const QString& path) {
            if (path == dfmCopy) return EIO;
            return path == pasCopy && ++unitReplacements > 1 ? EIO : 0;
        });
        const QString message = runMessage();
        SetSafeSaveReplaceHook({});
        EXPECT_TRUE(message.contains(dfmCopy)) << message.toStdString();
        EXPECT_TRUE(message.contains("\"" + pasCopy + "\" could not be put back"))
            << message.toStdString();
        EXPECT_EQ(ReadBytes(pasCopy), "_('Auf');\r\n");
        EXPECT_EQ(ReadBytes(dfmCopy), "earlier form copy\n");
    }
    {
        SCOPED_TRACE("the earlier unit copy cannot be read");
        earlierPair();
        ASSERT_TRUE(QFile::setPermissions(pasCopy, QFileDevice::WriteOwner));
        QString message;
        {
            TAsUnprivileged nobody(dir.path());
            if (nobody.Failed()) GTEST_SKIP() << "cannot run as an unprivileged user";
            message = runMessage();
        }
        EXPECT_TRUE(message.contains("\"" + pasCopy + "\" cannot be read"))
            << message.toStdString();
        ASSERT_TRUE(QFile::setPermissions(pasCopy, QFileDevice::ReadOwner));
        EXPECT_EQ(ReadBytes(pasCopy), "earlier unit copy\n");
        EXPECT_EQ(ReadBytes(dfmCopy), "earlier form copy\n");
    }
}

// A copy that is a named pipe is written into it, not replaced. When the form's copy then
// fails, what went into the pipe cannot be taken back: the run says so, and neither reads the
// pipe for an earlier copy nor removes it.
TEST_F(RewriteTest, ACopyThatIsANamedPipeIsWrittenIntoIt) {
    Write(unit, "_('Open');\n");
    Write(form, "object F: TF\n  Caption = 'Save'\nend\n");
    Rows({{skForm, u"Save", u"Speichern"}, {skSource, u"Open", u"Auf"}});
    ASSERT_TRUE(QDir(dir.path()).mkdir("de"));
    const QString pasCopy = dir.filePath("de/Main.pas"), dfmCopy = dir.filePath("de/Main.dfm");
    {
        TPipePeer peer(pasCopy);
        ASSERT_TRUE(peer.Made) << std::strerror(errno);
        EXPECT_NO_THROW(Run());
        EXPECT_EQ(peer.Received(), "_('Auf');\r\n");
    }
    EXPECT_EQ(Copy("Main.dfm"), "object F: TF\n  Caption = 'Speichern'\nend\n");
    {
        TPipePeer peer(pasCopy);
        ASSERT_TRUE(peer.Made) << std::strerror(errno);
        SetSafeSaveReplaceHook(
            [dfmCopy](const QString& path) { return path == dfmCopy ? EIO : 0; });
        QString message;
        try {
            Run();
        } catch (const Exception& e) {
            message = e.Message();
        }
        SetSafeSaveReplaceHook({});
        EXPECT_EQ(peer.Received(), "_('Auf');\r\n");
        EXPECT_TRUE(message.contains(dfmCopy)) << message.toStdString();
        EXPECT_TRUE(message.contains("\"" + pasCopy + "\" could not be put back"))
            << message.toStdString();
    }
    EXPECT_EQ(FileType(pasCopy), mode_t(S_IFIFO));
    EXPECT_EQ(QDir(dir.filePath("de"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"Main.dfm", "Main.pas"}));
}

// A lone CR ends a line comment as it ends its line: the literal after it is the one the
// scanner found, not one the comment's line would hide (the fuzzer's case: the copy replaced
// the string inside the brace comment and no longer scanned).
TEST_F(RewriteTest, ALineCommentEndsAtALoneCarriageReturn) {
    WriteBytes(unit, "_(//\r{\n'}'}'");
    TFoundStringList scanned;
    TUnitScanner scanner(scanned);
    ASSERT_NO_THROW(scanner.ScanPasFile(unit));
    ASSERT_EQ(scanned.Count(), 1);
    EXPECT_EQ(scanned.Row(0).Template, "}");
    Rows({{skSource, u"}", u"tab\there"}});
    Run();
    EXPECT_EQ(ReadBytes(dir.filePath("de/Main.pas")), "_(//\r{\n'}'tab'#9'here'");
}

// After a unit's byte-order mark, a U+FEFF is a character of the unit and stays in the copy.
TEST_F(RewriteTest, OnlyTheFirstMarkOfAUnitIsAMark) {
    WriteBytes(unit, "\xEF\xBB\xBF\xEF\xBB\xBF_('Open');\n");
    Rows({{skSource, u"Open", u"Auf"}});
    Run();
    EXPECT_EQ(ReadBytes(dir.filePath("de/Main.pas")), "\xEF\xBB\xBF\xEF\xBB\xBF_('Auf');\n");
}

// Mixed line ends and a lone CR stay as they were: the copy differs from the file only in
// its replaced literals. The lone CR after a "#" was the fuzzer's case: normalised to LF,
// the copy no longer scanned.
TEST_F(RewriteTest, CopiesKeepEveryLineEndAsItWas) {
    WriteBytes(unit, "_('Open');\r\n_('Open');\n_('Keep')\r");
    WriteBytes(form, QByteArray("object F: TF\r\n  Caption = 'Save'\r  Hint = 'x'\nend\n\r"));
    Rows({{skSource, u"Open", u"Auf"}, {skForm, u"Save", u"Sichern"}});
    Run();
    EXPECT_EQ(ReadBytes(dir.filePath("de/Main.pas")), "_('Auf');\r\n_('Auf');\n_('Keep')\r");
    EXPECT_EQ(ReadBytes(dir.filePath("de/Main.dfm")),
              "object F: TF\r\n  Caption = 'Sichern'\r  Hint = 'x'\nend\n\r");
}

TEST_F(RewriteTest, MissingFormIsReportedAndOnlySourceRowsCount) {
    Write(unit, "_('Open');\n");
    // Both rows are checked, but the form row has no file to go to, so just one is counted.
    Rows({{skForm, u"Save", u"Speichern"}, {skSource, u"Open", u"Auf"}});
    const TReplaceResult result = Run();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("de/Main.pas")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("de/Main.dfm")));
    // In order: the unit copy processed, the form not found, the summary. The missing form does
    // not stop the run or undo the unit copy.
    ASSERT_EQ(result.Messages.size(), 3);
    EXPECT_TRUE(result.Messages[1].IsError);
    EXPECT_EQ(result.Messages[1].Text, QString("File: \"%1\" not found").arg(form));
    EXPECT_EQ(result.Messages[2].Text, "1 string replaced by translation");
}

TEST_F(RewriteTest, NothingCheckedStillWritesBothCopiesAndTwiceGivesTheSame) {
    Write(unit, "uses Quillet;\n_('Open');\n");
    Write(form, "object F: TF\n  Caption = 'Save'\nend\n");
    Rows({{skSource, u"Open", u"Auf", false}});
    const QByteArray unitBefore = ReadBytes(unit);
    const QByteArray formBefore = ReadBytes(form);
    EXPECT_EQ(Run().Replaced, 0u);
    EXPECT_EQ(Copy("Main.pas"), "uses QltDummy;\n_('Open');\n");
    EXPECT_EQ(Copy("Main.dfm"), "object F: TF\n  Caption = 'Save'\nend\n");
    const QByteArray first = ReadBytes(dir.filePath("de/Main.pas"));
    Run();
    EXPECT_EQ(ReadBytes(dir.filePath("de/Main.pas")), first);
    EXPECT_EQ(ReadBytes(unit), unitBefore);
    EXPECT_EQ(ReadBytes(form), formBefore);
}

TEST_F(RewriteTest, LanguagesThatLeadBackAreRefusedBeforeWriting) {
    Write(unit, "_('Open');\n");
    Write(form, "object F: TF\n  Caption = 'Open'\nend\n");
    Rows({{skSource, u"Open", u"Auf"}, {skForm, u"Open", u"Auf"}});
    const QByteArray unitBefore = ReadBytes(unit);
    const QByteArray formBefore = ReadBytes(form);
    const QString folderName = QFileInfo(dir.path()).fileName();
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("back")));
    for (const QString& lang : {QString(), QString("  "), QString("."), QString("de/.."),
                                "../" + folderName, QString("back")}) {
        EXPECT_THROW(Run(lang), Exception) << lang.toStdString();
        EXPECT_EQ(ReadBytes(unit), unitBefore) << lang.toStdString();
        EXPECT_EQ(ReadBytes(form), formBefore) << lang.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"Main.dfm", "Main.pas"}));
}

// Each constant is the one before it twice: the unit reads within the scanner's bound on
// what constants add, but a longer translation of the first constant's literal would take
// the copy beyond it. Such a copy is refused before anything is written.
TEST_F(RewriteTest, ACopyThatWouldNotReadBackIsNotWritten) {
    QString text = "const\n  C0 = 'ab';\n";
    for (int i = 1; i <= 17; ++i)
        text += QStringLiteral("  C%1 = '' + C%2 + C%2;\n").arg(i).arg(i - 1);
    text += "begin\n  _('ab');\nend.\n";
    Write(unit, text);
    TFoundStringList scanned;
    TUnitScanner scanner(scanned);
    ASSERT_NO_THROW(scanner.ScanPasFile(unit));

    Rows({{skSource, u"ab", u"abcdefgh"}});
    try {
        Run();
        FAIL() << "no error";
    } catch (const Exception& e) {
        const QString expected = "The translated copy would not read back, so nothing was "
                                 "written: " +
                                 dir.filePath("de/Main.pas") + ": line ";
        EXPECT_TRUE(e.Message().startsWith(expected)) << e.what();
        EXPECT_TRUE(e.Message().contains("The constant C")) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("de")));

    // A translation as long as the text makes a copy that reads back.
    list.SetTranslation(0, QStringLiteral("xy"));
    Run();
    EXPECT_TRUE(Copy("Main.pas").contains("C0 = 'xy';"));
}

TEST_F(RewriteTest, CheckedRowWithoutTranslationIsRefusedBeforeWriting) {
    Write(unit, "_('Open'); _('Close');\n");
    // The row at fault is a form row, and there is no form here. The check covers the checked rows
    // of both kinds and comes before any file is written, so the good row for "Open" is not
    // applied either.
    Rows({{skSource, u"Open", u"Auf"}, {skForm, u"Close", nullptr, true}});
    try {
        Run();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "1 checked string has no translation; uncheck it before "
                               "replacing");
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("de")));
}

// Raw bytes before and after, since a decoded text would hide the mark and the encoding that are
// under test.
struct EncodingCase {
    const char* name;
    QByteArray unit;
    QByteArray copy;
};

class EncodingRewriteTest : public RewriteTest, public testing::WithParamInterface<EncodingCase> {};

// A unit read by its byte-order mark is written back in the same encoding, mark included,
// and with the line ends it had.
TEST_P(EncodingRewriteTest, KeepsTheUnitsEncoding) {
    WriteBytes(unit, GetParam().unit);
    Rows({{skSource, u"Hello", u"Привет"}});
    Run("de", "windows-1251");
    EXPECT_EQ(ReadBytes(dir.filePath("de/Main.pas")), GetParam().copy);
}

// Puts the mark in front and splits each UTF-16 unit by value, so the result does not depend on
// the byte order of the machine: U+041F gives 04 1F for big-endian and 1F 04 for little-endian.
// The text ends at its first NUL.
QByteArray Utf16(const char16_t* text, bool bigEndian) {
    QByteArray r(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (const char16_t* p = text; *p; ++p) {
        const char hi = char(*p >> 8), lo = char(*p & 0xFF);
        r.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return r;
}

// The marked units carry an "ä" in a comment, a letter windows-1251 lacks, so it would be lost if
// the code page were applied to them. In the unmarked unit the byte FF in the comment must come
// back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, EncodingRewriteTest,
    testing::Values(EncodingCase{"Utf8", "\xEF\xBB\xBF_('Hello'); // \xC3\xA4\n",
                                 "\xEF\xBB\xBF_('" + QString::fromUtf16(u"Привет").toUtf8() +
                                     "'); // \xC3\xA4\n"},
                    EncodingCase{"Utf16LE", Utf16(u"_('Hello'); // ä\n", false),
                                 Utf16(u"_('Привет'); // ä\n", false)},
                    EncodingCase{"Utf16BE", Utf16(u"_('Hello'); // ä\n", true),
                                 Utf16(u"_('Привет'); // ä\n", true)},
                    EncodingCase{"CodePage", "_('Hello'); // \xFF\n",
                                 "_('\xCF\xF0\xE8\xE2\xE5\xF2'); // \xFF\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewriteTest, BinaryFormCopyIsBinary) {
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    Write(unit, "begin\nend.\n");
    QFile::copy(
        CorpusDir() +
            "/pascal/binary-forms/heidisql-components-synedit-Source-SynEditKeyCmdEditor.dfm",
        form);
    QFile::setPermissions(form, QFile::ReadOwner | QFile::WriteOwner);
    Rows({{skForm, u"Clear Key", u"Taste löschen"}, {skForm, u"Cancel", u"Abbrechen"}});
    const TReplaceResult result = Run();
    EXPECT_EQ(result.Replaced, 2u);
    EXPECT_TRUE(IsBinaryForm(ReadBytes(dir.filePath("de/Main.dfm"))));
    TFoundStringList again;
    TUnitScanner scanner(again);
    scanner.ScanDfmFile(dir.filePath("de/Main.dfm"));
    EXPECT_EQ(Templates(again),
              (std::vector<QString>{"Edit Keystroke", "Command:", "Keystroke:", "Keystroke:",
                                    U(u"Taste löschen"), "OK", "Abbrechen"}));
}

// Neither file was written, so the first thing the run needs is absent. An unreadable unit throws,
// unlike a missing form, and leaves no language folder behind.
TEST_F(RewriteTest, UnreadableUnitIsAnInOutError) {
    EXPECT_THROW(Run(), EInOutError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("de")));
}

// Works on path text alone; nothing under /src/app has to exist. The language may hold a sign such
// as "@" but no separator, no dot name and no leading space.
TEST(OutputFolder, IsTheUnitsFolderJoinedWithTheLanguage) {
    EXPECT_EQ(OutputFolder("/src/app/Main.pas", "de"), "/src/app/de");
    EXPECT_EQ(OutputFolder("/src/app/Main.pas", "sr@latin"), "/src/app/sr@latin");
    // A language is a code, never a path: nothing is written outside the unit's folder.
    for (const char* lang : {"de/formal", "../de", "/tmp/de", ".", "..", "", " de"})
        EXPECT_THROW(OutputFolder("/src/app/Main.pas", lang), Exception) << lang;
    // The extension is swapped whatever its letter case, and ".dfm" is added when there is none;
    // the result is always in lower case.
    EXPECT_EQ(DfmFileOf("/src/app/Main.pas"), "/src/app/Main.dfm");
    EXPECT_EQ(DfmFileOf("/src/app/Main.PAS"), "/src/app/Main.dfm");
    EXPECT_EQ(DfmFileOf("/src/app/Main"), "/src/app/Main.dfm");
}

} // namespace
