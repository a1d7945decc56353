/*
 * Checks the way from Pascal source text to the list of translatable strings, from the bottom up:
 * a reader that strips comments, a parser for one string expression, then the scan of whole units.
 * Table rows hold input and expected result, and one test body per table runs them. The scan tests
 * build a TUnitScanner on a TFoundStringList, let it read a file and compare the rows it added, in
 * source order. Rows pile up in the list over several scans, while the scanner's constants, mode
 * and verdict on the file belong to the last scan, so tests read them after it. Faults arrive as
 * exceptions, and the rows found before them stay.
 */
#include "platform/Exception.h"
#include "tests/translator/TranslatorTestUtil.h"
#include "translator/BinaryForm.h"
#include "translator/UnitScanner.h"

#include <QTemporaryDir>

namespace {

// Writes source in the code page and scans it.
void ScanSource(TUnitScanner& scanner, const QTemporaryDir& dir, const QString& source) {
    // Encoding with the scanner's own code page makes the scan decode the bytes back to the same
    // text, whichever code page a test chose.
    QByteArray bytes;
    // A fatal assertion returns from this helper alone. The calling test goes on without a scan,
    // so its own checks fail as well.
    ASSERT_TRUE(scanner.CodePage().Encode(source, bytes));
    // The name is the same for each call, so a second scan in one directory overwrites the unit of
    // the first.
    const QString path = dir.filePath("unit.pas");
    WriteBytes(path, bytes);
    // Exceptions are not caught here. The error tests wrap the whole helper in EXPECT_THROW or in
    // a try block and rely on that.
    scanner.ScanPasFile(path);
}

// --- ReadCodeLine -------------------------------------------------------------------------

struct CodeLineCase {
    const char* name;
    QStringList lines;
    QStringList expected; // every result until the end of the file
};

class ReadCodeLineTest : public testing::TestWithParam<CodeLineCase> {};

TEST_P(ReadCodeLineTest, CutsCommentsAndKeepsLiterals) {
    // The reader takes the lines directly, so these tests need neither a file nor a code page.
    TPasSourceReader reader(GetParam().lines);
    QStringList results;
    // One call may use up several source lines, so results and lines do not pair up. In
    // BraceOverLines three lines give two results: the text before the brace, then the text after
    // its end two lines further on.
    while (!reader.Eof())
        results.append(reader.ReadCodeLine());
    EXPECT_EQ(results, GetParam().expected);
}

// A comment closed within its line leaves one blank in its place: "a { c } b" has a blank on each
// side of the comment and comes back with three between a and b. The rows also pin the blanks at
// the end of a result: "x := 1; // note" keeps the one before the slashes, while "a := 1; {
// starts" comes back as "a := 1;".
INSTANTIATE_TEST_SUITE_P(
    Table, ReadCodeLineTest,
    testing::Values(
        // A line comment is cut off; the rest comes back untrimmed.
        CodeLineCase{"LineComment", {"  x := 1; // note"}, {"x := 1; "}},
        CodeLineCase{
            "SlashesInLiteral", {"x := 'text // more'; // note"}, {"x := 'text // more'; "}},
        // A line that is only a comment ends the call with an empty result.
        CodeLineCase{"OnlyLineComment", {"// note", "a"}, {"", "a"}},
        CodeLineCase{"BraceAndParenComments", {"a { c } b (* d *) e"}, {"a   b   e"}},
        CodeLineCase{"ParenStarParenIsComplete", {"(*) x *) y"}, {"x *) y"}},
        CodeLineCase{"QuoteInCommentDoesNotCount", {"a { it's } b"}, {"a   b"}},
        CodeLineCase{"DirectiveIsAComment", {"{$R *.dfm}", "end."}, {"end."}},
        CodeLineCase{"BraceOverLines",
                     {"a := 1; { starts", "  _('hidden')", "ends } b := 2;"},
                     {"a := 1;", "b := 2;"}},
        CodeLineCase{"ParenStarOverLines", {"(* first", "_('hidden') *)", "c"}, {"c"}},
        CodeLineCase{"BlankLinesSkipped", {"", "   ", "z"}, {"z"}},
        // Codes glued to runs and a "#" inside a run or a comment are no faults.
        CodeLineCase{"CodesAndHashesThatAreFine",
                     {"_(#13#$0a'#'#$FF); { # } (* #$ *)"},
                     {"_(#13#$0a'#'#$FF);"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct CodeLineFaultCase {
    const char* name;
    QStringList lines;
    // Counted from 1.
    int line;                // where the fault begins
    const char* reason;      // the start of the error's text
    // The default lets a row leave this out when the fault comes before any line was returned.
    QStringList before = {}; // the lines read before the fault
};

class ReadCodeLineFaultTest : public testing::TestWithParam<CodeLineFaultCase> {};

TEST_P(ReadCodeLineFaultTest, ThrowsAtTheLineWhereTheFaultBegins) {
    const CodeLineFaultCase& c = GetParam();
    // Declared outside the try block because FaultLine is read after the exception has left it.
    TPasSourceReader reader(c.lines);
    QStringList results;
    try {
        while (!reader.Eof())
            results.append(reader.ReadCodeLine());
        // FAIL returns from the test, so the checks below run only after an exception was caught.
        FAIL() << "no error";
    } catch (const EReadError& e) {
        // Comparing the start of the message leaves its ending free to change without breaking the
        // table.
        EXPECT_TRUE(e.Message().startsWith(c.reason)) << e.what();
    }
    EXPECT_EQ(reader.FaultLine(), c.line);
    EXPECT_EQ(results, c.before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadCodeLineFaultTest,
    testing::Values(
        // A string does not go on over a line end: this is no "ab".
        CodeLineFaultCase{"StringOpenAtTheLineEnd", {"_('ab", "')"}, 1, "a string that is not"},
        CodeLineFaultCase{
            "StringOpenBeforeACommentSign", {"a", "s := 'open { x"}, 2, "a string that", {"a"}},
        CodeLineFaultCase{"BraceOpenAtTheEnd", {"x { open", "y"}, 1, "a comment that", {"x"}},
        CodeLineFaultCase{"ParenStarOpenOnTheLastLine", {"a", "b (* open"}, 2, "a comment", {"a"}},
        CodeLineFaultCase{"LoneHashAtTheEnd", {"x := 'a';", "#"}, 2, "a \"#\"", {"x := 'a';"}},
        CodeLineFaultCase{"HashWithoutDigits", {"_(#$);"}, 1, "a \"#\" without"},
        CodeLineFaultCase{"HashBeforeALetter", {"_('a'#x);"}, 1, "a \"#\" without"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- ParseStringExpr ----------------------------------------------------------------------

struct ParseCase {
    const char* name;
    const char16_t* prelude; // a unit scanned first: constants and the mode it leaves
    const char16_t* input;
    const char16_t* value;
    // What is left of the input after the parse. The caller goes on from here, so a wrong rest
    // would spoil whatever follows the expression, even if the value is right.
    const char16_t* rest;
};

class ParseStringExprTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseStringExprTest, DecodesTheExpressionAndLeavesTheRest) {
    const ParseCase& c = GetParam();
    QTemporaryDir dir;
    TFoundStringList list;
    TUnitScanner scanner(list);
    // The scan is run for what it leaves behind. ParseStringExpr looks names up in the scanner's
    // constants, and the mode decides what an unknown name does.
    ScanSource(scanner, dir, U(c.prelude));
    // A variable of its own, because the parse cuts what it has read off the front of S.
    QString S = U(c.input);
    EXPECT_EQ(scanner.ParseStringExpr(S), U(c.value));
    EXPECT_EQ(S, U(c.rest));
}

// Leaves the scanner in code mode with no constants.
const char16_t* const CodeMode = u"begin\n";
// Leaves the scanner inside a const section that has two constants. EOL is also a built-in name,
// so the value 'own' shows which of the two was found.
const char16_t* const ConstMode = u"const\n  cA = 'A';\n  EOL = 'own';\n";

// Codes keep their low 16 bits: 65601 - 65536 = 65, which is "A", and #$FFFFFFFF becomes U+FFFF.
// At this level #13#10 stays CR LF, while the names sLineBreak, CRLF and EOL each give a single
// line feed. A plus is consumed only together with what it joins: "'a' +" leaves the "+", but "'a'
// + Other" in a const section leaves "Other" without it.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseStringExprTest,
    testing::Values(ParseCase{"DoubledApostrophe", CodeMode, u"'It''s' + x", u"It's", u""},
                    ParseCase{"TrailingPlusStays", CodeMode, u"'a' +", u"a", u"+"},
                    ParseCase{"Codes", CodeMode, u"'a'#13#10'b');", u"a\r\nb", u");"},
                    ParseCase{"HexAndDecimalCodes", CodeMode, u"#$41#66#$2192", u"AB→", u""},
                    ParseCase{"CodeModulo65536", CodeMode, u"#65601", u"A", u""},
                    ParseCase{"HexUsesAll32Bits", CodeMode, u"#$FFFFFFFF", u"\uffff", u""},
                    ParseCase{"Juxtaposed", CodeMode, u"'a' 'b'#33", u"ab!", u""},
                    ParseCase{"LineBreakNames", CodeMode, u"'a'+sLineBreak+'b'+CRLF+'c'+eol",
                              u"a\nb\nc\n", u""},
                    ParseCase{"EofName", CodeMode, u"'a' + EOF", u"a\u001a", u""},
                    ParseCase{"HintDirective", CodeMode, u"'old' deprecated;", u"old", u";"},
                    ParseCase{"UnknownNameInCodeAddsNothing", CodeMode, u"'a' + Other + 'b', n)",
                              u"ab", u", n)"},
                    ParseCase{"DigitEnds", CodeMode, u"42, 'x'", u"", u"42, 'x'"},
                    ParseCase{"Constant", ConstMode, u"'<' + ca + '>'", u"<A>", u""},
                    // The constant table comes before the built-in names.
                    ParseCase{"ConstantShadowsBuiltIn", ConstMode, u"EOL", u"own", u""},
                    // In a const section an unknown name means the value is no plain string.
                    ParseCase{"UnknownNameInConstSection", ConstMode, u"'a' + Other + 'b';", u"a",
                              u"Other + 'b';"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseStringExpr, BadCharacterCodesAreConversionErrors) {
    TFoundStringList list;
    TUnitScanner scanner(list);
    // The limits differ by notation. A decimal code may go up to 2147483647 and a hexadecimal one
    // up to $FFFFFFFF, and the list holds the first number above each. The last input shows that a
    // bad code after a good run is an error too, not the end of the expression.
    for (const char* input : {"#", "#$", "#x", "#2147483648", "#$100000000", "'a'#;"}) {
        QString S = QString::fromLatin1(input);
        EXPECT_THROW(scanner.ParseStringExpr(S), EConvertError) << input;
    }
    // The largest decimal code is still accepted. It is $7FFFFFFF, and its low 16 bits are $FFFF.
    QString S = QStringLiteral("#2147483647");
    EXPECT_EQ(scanner.ParseStringExpr(S), QString(QChar(0xFFFF)));
}

TEST(ParseStringExpr, ARunNotClosedIsAnError) {
    TFoundStringList list;
    TUnitScanner scanner(list);
    // Each input has an odd number of apostrophes. In the first, 'open + ' is a closed run and the
    // apostrophe after x opens the one that never ends; in the second, the doubled apostrophe
    // stands for a character and closes nothing.
    for (const char* input : {"'open + 'x'", "'it''s", "'"}) {
        QString S = QString::fromLatin1(input);
        EXPECT_THROW(scanner.ParseStringExpr(S), EReadError) << input;
    }
}

// --- ScanPasFile ----------------------------------------------------------------------------

struct ScanCase {
    const char* name;
    const char16_t* source;
    std::vector<const char16_t*> expected;
    // Comes last and has a default, so that only the rows about high character codes need to name
    // a code page.
    const char* codePage = DefaultCodePage;
};

class ScanPasFileTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanPasFileTest, ListsTheTranslatableStrings) {
    const ScanCase& c = GetParam();
    QTemporaryDir dir;
    TFoundStringList list;
    TUnitScanner scanner(list, QString::fromLatin1(c.codePage));
    ScanSource(scanner, dir, U(c.source));
    std::vector<QString> expected;
    for (const char16_t* e : c.expected)
        expected.push_back(U(e));
    // Compares whole vectors, so a missing row, an extra one or a changed order fails the test.
    EXPECT_EQ(Templates(list), expected);
    // A row fresh from a scan carries no decision yet: it is unchecked and its translation is
    // absent, which is not the same as an empty one.
    for (qsizetype i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Row(i).Kind, skSource);
        EXPECT_FALSE(list.Row(i).Checked);
        EXPECT_FALSE(list.Row(i).Translation.has_value());
    }
}

// What #200 ($C8) means depends on its surroundings. Alone with narrow text it is a character of
// the code page, U+00C8 by default and U+0418 in windows-1251; beside #1055, which no single byte
// can hold, it stays U+00C8. A #0 is listed as the text "#0", which keeps it apart from the NUL
// that joins plural forms. In CommentsSeparate, #66{c}67 must not read as #6667: the comment ends
// the code, giving "aB".
INSTANTIATE_TEST_SUITE_P(
    Table, ScanPasFileTest,
    testing::Values(
        ScanCase{"ResourceStrings",
                 u"resourcestring\n  SHello = 'Hello';\n  SBye = 'Bye' + sLineBreak + 'now';\n",
                 {u"Hello", u"Bye\nnow"}},
        ScanCase{
            "SeveralDeclarationsOnALine", u"resourcestring\n  SA = 'a'; SB = 'b';\n", {u"a", u"b"}},
        ScanCase{"ValueOnTheNextLine", u"resourcestring\n  SName =\n    'Text';\n", {u"Text"}},
        ScanCase{"KeywordAndDeclarationOnOneLine",
                 u"resourcestring SOne = 'one';\nconst cTwo = 'two';\n",
                 {u"one"}},
        ScanCase{"ConstantInACall",
                 u"const\n  cPrefix = 'Error: ';\nbegin\n  s := _(cPrefix + 'disk');\n",
                 {u"Error: disk"}},
        ScanCase{"ConstantsAreNotListed", u"const\n  cA = 'a';\n  cB: string = 'b';\n", {}},
        ScanCase{"VariableInACall", u"begin\n  s := _(SomeVariable + 'x');\n", {u"x"}},
        ScanCase{"UnknownNameEndsAConstant",
                 u"const\n  cA = 'a' + Other + 'b';\nbegin\n  _(cA);\n",
                 {u"a"}},
        ScanCase{"ApostropheInCall", u"begin\n  ShowMessage(_('It''s done'));\n", {u"It's done"}},
        // CR LF and a CR alone are one line feed, as in a catalog, which cannot hold a CR.
        ScanCase{"LineBreakCodes",
                 u"begin\n  Caption := _('Line1'#13#10'Line2');\n  _('a'#13'b'#10'c');\n",
                 {u"Line1\nLine2", u"a\nb\nc"}},
        ScanCase{"LineEndingIsALineBreak",
                 u"resourcestring\n  rsA = 'a' + LineEnding + 'b';\n",
                 {u"a\nb"}},
        ScanCase{"ConcatenationOverLines",
                 u"begin\n  s := _('Part one ' +\n    'part two');\n",
                 {u"Part one part two"}},
        ScanCase{
            "PlusStartsTheNextLine", u"begin\n  s := _('a'\n    + 'b'\n    + 'c');\n", {u"abc"}},
        ScanCase{"CallOnTheNextLine",
                 u"begin\n  MessageDlg(_(\n    'Sure?'), mtWarning);\n",
                 {u"Sure?"}},
        ScanCase{"DomainForms",
                 u"begin\n  dgettext('mydomain', 'Save');\n  DCGetText('d', 'Copy', 5);\n",
                 {u"Save", u"Copy"}},
        ScanCase{"PluralForms",
                 u"begin\n  ngettext('file', 'files', n);\n  dngettext('d', 'dir',\n"
                 u"    'dirs', n);\n",
                 {u"file␀files", u"dir␀dirs"}},
        ScanCase{"GettextItself",
                 u"begin\n  s := GetText('plain') + gettext('lower');\n",
                 {u"plain", u"lower"}},
        ScanCase{"SeveralCallsOnALine", u"begin\n  _('a'); _('b'); _ ('c');\n", {u"a", u"b", u"c"}},
        ScanCase{"NamesThatAreNoCalls",
                 u"begin\n  n := GetTextLen(x); My_Var := 1; GetTextBuf(_x);\n",
                 {}},
        // The declarations are skipped by their keywords as whole words; a name that only
        // holds one is no declaration.
        ScanCase{"KeywordInsideANameKeepsTheLine",
                 u"begin\n  MyFunctionCall(_('x'));\n  Fn(ICON_FUNCTION, _('One'));\n"
                 u"  X := lntProcedure; Y := _('Two');\n  HelperNodeFunctions: E := _('Five');\n"
                 u"  Functions := _('Functions'); P := _('Procedures');\n",
                 {u"x", u"One", u"Two", u"Five", u"Functions", u"Procedures"}},
        ScanCase{"DeclarationsWithCallsAreSkipped",
                 u"procedure Show; begin _('no') end;\nFUNCTION\tF: string; begin _('no') end;\n"
                 u"class function G: string;\n",
                 {}},
        ScanCase{"DeclarationOfTheFunction",
                 u"function _(const s: string): string;\nbegin\n  Result := s;\nend;\n",
                 {}},
        ScanCase{"CallInsideALiteral", u"begin\n  s := '_(''x'')';\n", {}},
        ScanCase{"CommentsHoldingCalls",
                 u"begin\n  x := 'text // more'; // _('no')\n  { _('no')\n  _('no') }\n"
                 u"  (* _('no') *) _('yes');\n",
                 {u"yes"}},
        ScanCase{"NulIsMasked", u"begin\n  _('a'#0'b');\n", {u"a#0b"}},
        ScanCase{"EmptyLiteralAddsNothing", u"begin\n  _('');\n", {}},
        ScanCase{"HighCodesAreCodePageCharacters", u"begin\n  _('x'#200);\n", {u"x\u00c8"}},
        ScanCase{
            "HighCodesInCyrillicCodePage", u"begin\n  _('x'#200);\n", {u"x\u0418"}, "windows-1251"},
        ScanCase{"HighCodeBesideAWideCharacterStays",
                 u"begin\n  _('x'#200#1055);\n",
                 {u"x\u00c8\u041f"},
                 "windows-1251"},
        ScanCase{"ConstructorIsNoConstSection",
                 u"resourcestring\n  SA = 'a';\nconstructor TX.Create;\nbegin\n  _('b');\n",
                 {u"a", u"b"}},
        ScanCase{"LocalConstSection",
                 u"procedure P;\nconst\n  cLocal = 'local';\nbegin\n  _(cLocal);\nend;\n",
                 {u"local"}},
        ScanCase{"CodeKeywordsEndSections",
                 u"resourcestring\n  SA = 'a';\ntype\n  X = 'no';\n  s := _('c');\n"
                 u"var\n  _('d');\n",
                 {u"a", u"c", u"d"}},
        ScanCase{"TabAfterKeyword", u"resourcestring\tSA = 'tab';\n", {u"tab"}},
        // A value may begin with a code, or be nothing but codes.
        ScanCase{"ValuesOfCodes",
                 u"resourcestring\n  SA = #65#66;\n  SB = #$43'd';\nconst\n  cE = #69;\n"
                 u"begin\n  _('x' + cE);\n",
                 {u"AB", u"Cd", u"xE"}},
        ScanCase{"DuplicatesKept", u"begin\n  _('Open'); _('Open');\n", {u"Open", u"Open"}},
        // A line that does not continue the value before it is a line of its own, whatever
        // that value lacks.
        ScanCase{"ALineAfterAValueLeftOpen",
                 u"const\n  cA = 'x'\nresourcestring\n  rsB = 'listed';\nbegin\n  _('a'\n"
                 u"  resourcestring rsC = 'also';\n",
                 {u"listed", u"a", u"also"}},
        // A comment keeps apart what stands on either side of it.
        ScanCase{"CommentsSeparate",
                 u"begin{c}_('Hi');\n  _('a'#66{c}67);\n  _('b'(*c*)#67);\n",
                 {u"Hi", u"aB", u"bC"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScanPasFile, KeepsConstantsByUpperCaseNameAndTheLastMode) {
    QTemporaryDir dir;
    TFoundStringList list;
    TUnitScanner scanner(list);
    ScanSource(scanner, dir,
               U(u"const\n  cA = 'one';\n  CA = 'two'#0;\nresourcestring\n  SHello = 'Hello';\n"
                 u"  SBye = 'Bye';\n"));
    // A reference into the scanner, whose table the second scan below clears. The later check
    // therefore asks the scanner again.
    const auto& consts = scanner.Constants();
    // The keys come back sorted, not in source order: SBYE stands before SHELLO although SHello
    // was declared first.
    EXPECT_EQ(consts.keys(), QStringList({"CA", "SBYE", "SHELLO"}));
    // cA and CA share one key. The entry keeps the spelling of the first declaration and takes the
    // value of the last, with its #0 written out as text.
    EXPECT_EQ(consts["CA"].name, "cA");
    EXPECT_EQ(consts["CA"].value, "two#0");
    EXPECT_EQ(consts["SHELLO"].value, "Hello");
    // No keyword follows the resourcestring section, so its mode is still set when the file ends.
    EXPECT_EQ(scanner.Mode(), dmResourceString);

    // The next scan starts with an empty table.
    ScanSource(scanner, dir, U(u"begin\n  _(cA + 'x');\n"));
    // With cA gone, the call below it in the second unit treats the name as unknown and lists just
    // "x". The list was not cleared, so the test looks at its last row.
    EXPECT_TRUE(scanner.Constants().isEmpty());
    EXPECT_EQ(list.Row(list.Count() - 1).Template, "x");
}

TEST(ScanPasFile, ErrorsEndTheScanAndKeepTheRowsFound) {
    QTemporaryDir dir;
    struct {
        const char16_t* source;
        const char* codePage;
    } cases[] = {
        {u"begin\n  _('first');\n  _('a'#99999999999);\n  _('never');\n", DefaultCodePage}};
    for (const auto& c : cases) {
        TFoundStringList list;
        TUnitScanner scanner(list, QString::fromLatin1(c.codePage));
        // 99999999999 lies above the decimal limit of 2147483647. The exception ends the scan at
        // that line, which is why 'never' is not among the rows.
        EXPECT_THROW(ScanSource(scanner, dir, U(c.source)), EConvertError);
        EXPECT_EQ(Templates(list), std::vector<QString>{"first"});
    }
    // A code the code page has no character for.
    TFoundStringList list;
    // Declared after the list it fills, as in the other tests, so that the list outlives the
    // scanner.
    TUnitScanner scanner(list, QStringLiteral("windows-1253"));
    try {
        ScanSource(scanner, dir, U(u"begin\n  _('ok');\n  _('x'#$D2);\n"));
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot convert ansistring to string with specified codepage");
    }
    EXPECT_EQ(Templates(list), std::vector<QString>{"ok"});

    // The same scanner is used again after a failed scan; a file that cannot be opened has an
    // exception type of its own.
    EXPECT_THROW(scanner.ScanPasFile(dir.filePath("missing.pas")), EInOutError);
}

// A unit that breaks the grammar is an error naming the file, the line where the fault begins
// and the reason; the rows found before it stay. Its translated copy would not read back.
TEST(ScanPasFile, UnitsThatBreakTheGrammarAreErrorsWithFileAndLine) {
    // A fault hides what stands on its own line: in ParenStarCutByTheEnd the call _('x') before
    // the open comment is not listed. In LoneHashAfterAValue the value 'a' has no semicolon, so
    // the next line may continue it; the "#" is met while looking there, and 'a' is lost as well.
    const struct {
        const char* name;
        // Raw bytes, written without encoding, so that a CR alone or a last line without a line
        // end reaches the scanner as it stands here.
        QByteArray unit;
        int line;
        const char* reason;
        std::vector<QString> rows = {};
    } cases[] = {
        {"StringOverALineEnd", "unit u;\nbegin\n  _('ab\n');\n", 3, "a string that is not closed"},
        {"StringCutByTheEnd",
         "unit c3;\ninterface\nresourcestring\n  R = 'ok';\n  Q = 'unterminated",
         5,
         "a string that is not closed",
         {"ok"}},
        {"DoubledQuoteCutByTheEnd", "unit u_str2;\ninterface\nresourcestring\n  R = 'a''", 4,
         "a string that is not closed"},
        {"BraceCutByTheEnd",
         "unit u;\nbegin\n  _('x');\n{ open\n  _('y');\n",
         4,
         "a comment that is not closed",
         {"x"}},
        {"ParenStarCutByTheEnd", "unit u;\nbegin\n  _('x'); (* open", 3,
         "a comment that is not closed"},
        {"LoneHashAfterAValue", "resourcestring\n  S = 'a'\n#", 3, "a \"#\" without"},
        {"HashInACall",
         "begin\n  _('first');\n  _(#);\n  _('never');\n",
         3,
         "a \"#\" without",
         {"first"}},
        // Found by the rewrite's fuzz target: each read as if the string went on, and the copy
        // of each did not scan.
        {"FuzzOpenCallJoined", QByteArray("_('+sLineBreak+\n'#"), 1, "a string that is not"},
        {"FuzzOpenRunJoined", QByteArray("'+sLineBreak+\n'_(#"), 1, "a string that is not"},
        {"FuzzContinuationLeftOpenLf",
         QByteArray("resourcestring\n'S)ll 'CRLF\n'S)ll '+\nCRLF'\n#"),
         4,
         "a string that is not",
         {"S)ll \n"}},
        {"FuzzContinuationLeftOpenCr",
         QByteArray("resourcestring\r'S)ll 'CRLF\r'S)ll '+\nCRLF'\r#"),
         4,
         "a string that is not",
         {"S)ll \n"}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.pas");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, c.unit);
        TFoundStringList list;
        TUnitScanner scanner(list);
        try {
            scanner.ScanPasFile(path);
            // Unlike FAIL, this does not return, so the remaining units are still tried.
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            // The full shape is path, ": line ", number, ": " and reason. Only the beginning is
            // compared, so the message may say more after the reason.
            const QString expected = path + ": line " + QString::number(c.line) + ": " + c.reason;
            EXPECT_TRUE(e.Message().startsWith(expected))
                << e.Message().toStdString() << " / " << expected.toStdString();
        }
        // The line is also kept in the scanner, so a caller need not take it out of the message.
        EXPECT_EQ(scanner.ErrorLine(), c.line);
        EXPECT_EQ(Templates(list), c.rows);
    }
}

// A Pascal source begins, after comments, with its heading, or is an include file that
// yields strings; anything else is not one.
TEST(ScanPasFile, TellsPascalSourcesFromOtherFiles) {
    QTemporaryDir dir;
    // The heading keyword must be a whole word, in any case, and a directive before it counts as a
    // comment: "{$mode objfpc}program Demo;" passes and "units Main;" does not. Without a heading
    // the strings decide, so a bare "_('Open');" is accepted while "begin end." is not.
    const struct {
        const char16_t* source;
        bool pascal;
    } cases[] = {
        {u"unit Main;\ninterface\n", true},
        {u"{ header }\n// more\n(* and more *)\n\n  UNIT\tMain;\n", true},
        {u"{$mode objfpc}program Demo;\nbegin\nend.\n", true},
        {u"library Tools;\n", true},
        {u"package Pack;\n", true},
        {u"msgid \"unit\"\nmsgstr \"Einheit\"\n", false},
        {u"units Main;\n", false},
        {u"resourcestring\n  SHello = 'Hello';\n", true},
        {u"_('Open');\n", true},
        {u"begin\nend.\n", false},
        {u"// only a comment\n", false},
        {u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.source).toStdString());
        TFoundStringList list;
        TUnitScanner scanner(list);
        ScanSource(scanner, dir, U(c.source));
        EXPECT_EQ(scanner.IsPascalSource(), c.pascal);
    }
    // Each scan decides for its own file.
    TFoundStringList list;
    TUnitScanner scanner(list);
    ScanSource(scanner, dir, U(u"unit A;\nbegin\n  _('x');\n"));
    // The list still holds 'x' from the scan before. The answer must therefore come from what this
    // scan found and not from the number of rows in the list.
    ScanSource(scanner, dir, U(u"begin\n"));
    EXPECT_FALSE(scanner.IsPascalSource());
}

// --- Units in the shapes real code has ------------------------------------------------------

TEST(ScanPasFile, RealShapedUnit) {
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ScanPasFile(Fixture("MainWin.pas"));
    // "Address book" appears twice because repeated texts keep a row each, and the order is that
    // of the unit.
    const std::vector<QString> expected = {
        "Address book saved",
        "Could not save the address book:\nthe disk is full",
        "Address book",
        "Version 2",
        "Don't forget to save",
        "Address book",
        "Save all addresses",
        "Error: nothing to quit",
        U(u"%d address␀%d addresses"),
        "Nothing to save",
        U(u"Saved → disk"),
        "Line one\nLine two",
        "It's done",
        "Error: entries",
        "Really quit?",
    };
    EXPECT_EQ(Templates(list), expected);
}

struct EncodedUnitCase {
    const char* file;
    const char* codePage;
    std::vector<const char16_t*> expected;
};

class EncodedUnitTest : public testing::TestWithParam<EncodedUnitCase> {};

// A byte-order mark wins over the code page; without one the code page decodes the unit.
TEST_P(EncodedUnitTest, ReadsTheUnitInItsEncoding) {
    const EncodedUnitCase& c = GetParam();
    TFoundStringList list;
    // The code page is passed even for units with a byte-order mark, since the rows must show that
    // the mark overrides it.
    TUnitScanner scanner(list, QString::fromLatin1(c.codePage));
    scanner.ScanPasFile(Fixture(c.file));
    std::vector<QString> expected;
    for (const char16_t* e : c.expected)
        expected.push_back(U(e));
    EXPECT_EQ(Templates(list), expected);
}

// Each page is picked so that a wrong choice would show: windows-1252 has no Cyrillic letters at
// all, and in windows-1251 the code #233 would be a Cyrillic letter instead of é.
INSTANTIATE_TEST_SUITE_P(
    Table, EncodedUnitTest,
    testing::Values(
        // Read in the Cyrillic code page these would come out garbled; #233 stays é.
        EncodedUnitCase{
            "Utf8Bom.pas", "windows-1251", {u"Größe", u"Привет, мир", u"Café", u"Café"}},
        EncodedUnitCase{"Utf16.pas", "windows-1252", {u"Größe", u"Привет, мир", u"Café", u"Café"}},
        // Beside Cyrillic letters (above 255) the code #200 keeps its own value.
        EncodedUnitCase{"Cyrillic1251.pas", "windows-1251", {u"Привет, мир", u"Код \u00c8"}}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in the name of a parameterized
        // test, so the extension is cut: "Utf8Bom.pas" gives "Utf8Bom".
        std::string n = info.param.file;
        return n.substr(0, n.find('.'));
    });

} // namespace

namespace {

// A long unit: many routines, each with its own const section, calls over several lines and
// comments, and resourcestring blocks between them. The declaration mode must follow every
// section, and nothing may leak from one routine into the next.
TEST(ScanPasFile, LongUnitKeepsTrackOfEverySection) {
    constexpr int routines = 400;
    QString source = QStringLiteral("unit Long;\n\ninterface\n\nuses Quillet;\n\n");
    std::vector<QString> expected;
    for (int i = 0; i < routines; ++i) {
        const QString n = QString::number(i);
        // True for 0, 50 and so on up to 350, which makes 400 / 50 = 8 resourcestring blocks.
        if (i % 50 == 0) {
            source += "resourcestring\n  SBlock" + n + " = 'Block " + n + "';\n\n";
            expected.push_back("Block " + n);
        }
        // cName is declared anew in each routine with another value, so a value left over from the
        // routine before would show in the row. The calls in the brace comment and after the
        // slashes must add nothing.
        source += "procedure P" + n + ";\nconst\n  cName = 'item " + n + "';\n  cMax = " + n +
                  ";\nvar\n  s: string;\nbegin\n  { _('hidden " + n + "') }\n" +
                  "  s := _(cName + ' of ' +\n    'list');\n" + "  s := ngettext('one " + n +
                  "',\n    'many', cMax); // _('x')\nend;\n\n";
        // For i = 7 the two rows are "item 7 of list" and the plural pair "one 7" and "many",
        // which makes a single template with a NUL between the forms.
        expected.push_back("item " + n + " of list");
        expected.push_back("one " + n + QChar(0) + "many");
    }
    source += "end.\n";

    QTemporaryDir dir;
    TFoundStringList list;
    TUnitScanner scanner(list);
    ScanSource(scanner, dir, source);
    EXPECT_EQ(Templates(list), expected);
    // The last section keyword is the "begin" of the final routine, and "end." does not change the
    // mode.
    EXPECT_EQ(scanner.Mode(), dmCode);
    // That is 1 + 8 = 9. The 400 declarations of cName share one key, and cMax is not counted
    // because its value is a number.
    EXPECT_EQ(scanner.Constants().size(), 1 + routines / 50); // cName and every SBlock
}

} // namespace
