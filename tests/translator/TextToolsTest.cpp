/*
 * Pins down the helpers that search, trim, decode, encode and split source text, and then the list
 * model that shows found strings. Two tables drive parameterized tests: one gives a substring, a
 * line and the position expected, the other gives raw bytes that go through DecodeUnitText and
 * back through EncodeUnitText. The other helper tests call the functions directly and share no
 * state; bytes or characters that a code page lacks are expected to throw. The last test fills one
 * TFoundStringList and reads it back through the Qt model calls, so its steps build on each other.
 */
#include "platform/Exception.h"
#include "tests/translator/TranslatorTestUtil.h"
#include "translator/UnitScanner.h"
#include "translator/xgettexttools.h"

namespace {

struct PosCase {
    const char16_t* substr;
    const char16_t* line;
    // Counted from 1, as Pascal's Pos does; 0 means not found.
    int expected;
};

class PosOutsideQuotesTest : public testing::TestWithParam<PosCase> {};

TEST_P(PosOutsideQuotesTest, FindsTheFirstMatchOutsideLiterals) {
    const PosCase& c = GetParam();
    EXPECT_EQ(PosOutsideQuotes(QStringView(c.substr), QStringView(c.line)), c.expected)
        << QString::fromUtf16(c.line).toStdString();
}

// In s := 'a_b' + _('c') the underscore at 8 is inside a literal, so the answer is 14. GETTEXT is
// found at 7, within the longer name DGETTEXT: the search ignores word boundaries, and a caller
// that needs a whole word must check for it.
INSTANTIATE_TEST_SUITE_P(
    Table, PosOutsideQuotesTest,
    testing::Values(PosCase{u"_", u"_('x')", 1}, PosCase{u"_", u"s := 'a_b' + _('c')", 14},
                    PosCase{u"_", u"s := 'a_b'", 0},
                    // A doubled apostrophe flips twice: the text after it is still quoted.
                    PosCase{u"_", u"s := 'it''s_'", 0}, PosCase{u"_", u"'a''b'_", 7},
                    PosCase{u"GETTEXT", u"X := DGETTEXT('D', 'GETTEXT')", 7},
                    PosCase{u"GETTEXT", u"GETTEX", 0}, PosCase{u"", u"", 1},
                    // An empty substring is looked for up to the end of the line, not past it.
                    PosCase{u"", u"'a", 0}, PosCase{u"", u"a", 1},
                    // An unclosed literal hides the rest of the line.
                    PosCase{u"_", u"s := 'open _", 0}));

TEST(TextTools, IdentifiersAreAsciiLettersDigitsAndUnderscore) {
    EXPECT_TRUE(IsIdentifier(u"SHello"));
    EXPECT_TRUE(IsIdentifier(u"_x1"));
    EXPECT_FALSE(IsIdentifier(u""));
    EXPECT_FALSE(IsIdentifier(u"1x"));
    EXPECT_FALSE(IsIdentifier(u"cMax: Integer"));
    EXPECT_FALSE(IsIdentifier(u"Größe"));
    EXPECT_FALSE(IsIdentifier(u"Ж"));
}

TEST(TextTools, TrimmingRemovesControlCharactersAndNul) {
    EXPECT_EQ(TrimText(U(u"␀\t x \r\n\u001a")), "x");
    EXPECT_EQ(MaskNulChars(U(u"a␀b")), "a#0b");
    // Only a to z change. Full upper-casing would turn ß into SS and shift later positions against
    // the original text.
    EXPECT_EQ(UpperAscii(u"gettext äß"), QString::fromUtf16(u"GETTEXT äß"));
}

TEST(TextTools, StringFromAnsiDecodesInTheCodePageAndFailsOnUndefinedBytes) {
    EXPECT_EQ(StringFromAnsi("Gr\xF6\xDF"
                             "e",
                             TCodePage(QStringLiteral("windows-1252"))),
              QString::fromUtf16(u"Größe"));
    EXPECT_EQ(StringFromAnsi("\xCF\xF0\xE8", TCodePage(QStringLiteral("windows-1251"))),
              QString::fromUtf16(u"При"));
    EXPECT_EQ(StringFromAnsi(QByteArray(), TCodePage()), QString());
    // Byte 0xD2 has no character in the Greek code page.
    EXPECT_THROW(StringFromAnsi("x\xD2", TCodePage(QStringLiteral("windows-1253"))), Exception);
    EXPECT_THROW(TCodePage(QStringLiteral("no-such-page")), Exception);
}

TEST(TextTools, SplitLinesKnowsEveryLineEnd) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
    // A line end closes a line and opens no new one, so the second one here gives one empty line,
    // not two.
    EXPECT_EQ(SplitLines("a\r\n\r\n"), QStringList({"a", ""}));
    EXPECT_EQ(SplitLines("last"), QStringList({"last"}));
    EXPECT_TRUE(SplitLines("").isEmpty());
}

struct EncodingCase {
    const char* name;
    QByteArray bytes;
    TUnitEncoding encoding;
};

class UnitEncodingTest : public testing::TestWithParam<EncodingCase> {};

// A file read by its byte-order mark is written back byte for byte.
TEST_P(UnitEncodingTest, DecodesByMarkAndEncodesBackTheSameBytes) {
    const EncodingCase& c = GetParam();
    TCodePage cp(QStringLiteral("windows-1251"));
    const TUnitText text = DecodeUnitText(c.bytes, "x", cp);
    EXPECT_EQ(text.Encoding, c.encoding);
    EXPECT_EQ(text.Text, QString::fromUtf16(u"Привет"));
    // The decoded text holds no byte-order mark, so EncodeUnitText has to put it back from the
    // encoding value alone.
    EXPECT_EQ(EncodeUnitText(text.Text, text.Encoding, cp, "x"), c.bytes);
}

// Bytes without a mark are read in the given code page. The length 14 is 2 bytes of mark plus 6
// characters of 2 bytes; 1F 04 and 04 1F are the same letter in the two byte orders.
INSTANTIATE_TEST_SUITE_P(
    Table, UnitEncodingTest,
    testing::Values(
        EncodingCase{"cp1251", QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2"), ueCodePage},
        EncodingCase{"utf8", QByteArray("\xEF\xBB\xBF") + QString::fromUtf16(u"Привет").toUtf8(),
                     ueUtf8Bom},
        EncodingCase{"utf16le",
                     QByteArray("\xFF\xFE\x1F\x04\x40\x04\x38\x04\x32\x04\x35\x04\x42\x04", 14),
                     ueUtf16LE},
        EncodingCase{"utf16be",
                     QByteArray("\xFE\xFF\x04\x1F\x04\x40\x04\x38\x04\x32\x04\x35\x04\x42", 14),
                     ueUtf16BE}),
    [](const auto& info) { return std::string(info.param.name); });

// A character without a byte in the page must not be replaced by another, as the file would then
// no longer hold the same text.
TEST(TextTools, EncodingACharacterTheCodePageLacksIsAnError) {
    EXPECT_THROW(EncodeUnitText(QString::fromUtf16(u"Привет"), ueCodePage, TCodePage(), "x.pas"),
                 EInOutError);
}

} // namespace

namespace {

// The window shows the found strings through the model: three columns, a check box on the
// template, the kind letter in the narrow column.
TEST(FoundStringList, ModelShowsRowsAndTakesChecks) {
    TFoundStringList list;
    // An empty string is not added, so the three calls give two rows and "Open" is row 0.
    list.AddString("", skSource);
    list.AddString("Open", skForm);
    list.AddString("Save", skSource);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.columnCount(), 3);
    list.SetTranslation(1, QStringLiteral("Sichern"));

    EXPECT_EQ(list.data(list.index(0, 0)).toString(), "Open");
    EXPECT_EQ(list.data(list.index(0, 1)).toString(), "D");
    EXPECT_EQ(list.data(list.index(1, 1)).toString(), "P");
    EXPECT_EQ(list.data(list.index(1, 2)).toString(), "Sichern");
    EXPECT_EQ(list.data(list.index(0, 2)).toString(), "");
    EXPECT_EQ(list.data(list.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(list.flags(list.index(0, 0)) & Qt::ItemIsUserCheckable);
    // The check box belongs to column 0 alone; setData below likewise refuses a check in column 2
    // of the same row.
    EXPECT_FALSE(list.flags(list.index(0, 2)) & Qt::ItemIsUserCheckable);

    EXPECT_TRUE(list.setData(list.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(list.Row(0).Checked);
    EXPECT_FALSE(list.setData(list.index(0, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(list.headerData(0, Qt::Horizontal).toString(), "Template");
    EXPECT_EQ(list.headerData(1, Qt::Horizontal).toString(), "Kind");
    EXPECT_EQ(list.headerData(2, Qt::Horizontal).toString(), "Translation");

    list.Clear();
    EXPECT_EQ(list.rowCount(), 0);
}

} // namespace
