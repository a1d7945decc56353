/*
 * Checks how forms in the binary component format are read, turned into their text form, scanned
 * for strings and written back with translations. A small byte builder spells out one sample
 * stream that most of the tests share; its bytes and the expected text must change together, since
 * they are compared exactly. The sample goes through the text conversion, through the scanner
 * directly and by way of that text, and through a replacement whose copy is scanned again. Damaged
 * and shortened streams must end in a read error. Tests over real forms skip when the corpus is
 * absent.
 */
#include "translator/BinaryForm.h"
#include "platform/Exception.h"
#include "tests/translator/TranslatorTestUtil.h"
#include "translator/UnitRewrite.h"
#include "translator/UnitScanner.h"
#include "translator/xgettexttools.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <map>

namespace {

// Builds a binary component stream byte by byte, as the tests spell it out.
class FormBytes {
public:
    FormBytes& Byte(quint8 b) {
        data.append(char(b));
        return *this;
    }
    // Least significant byte first: the shift brings byte i to the bottom and the cast drops the
    // rest, so Le(300, 2) writes 2C 01. At most 8 bytes can be asked for, as a shift by 64 is
    // undefined.
    FormBytes& Le(quint64 v, int n) {
        for (int i = 0; i < n; ++i)
            Byte(quint8(v >> (8 * i)));
        return *this;
    }
    FormBytes& Raw(const QByteArray& b) {
        data.append(b);
        return *this;
    }
    // One length byte, then the bytes, so a string may have at most 255 of them; a longer one
    // would have its length cut to eight bits. An empty string is a lone zero, the same byte End
    // writes.
    FormBytes& Short(const QByteArray& s) { return Byte(quint8(s.size())).Raw(s); }
    // A property's name followed by a value's tag.
    FormBytes& Prop(const QByteArray& name, quint8 tag) { return Short(name).Byte(tag); }
    FormBytes& Str(const QByteArray& name, const QByteArray& value) {
        return Prop(name, 6).Short(value);
    }
    // The zero that closes whatever is open: a property list (where it reads as an empty name), a
    // list of children, a list value, a collection or one of its items. Calls must therefore
    // balance the openings.
    FormBytes& End() { return Byte(0); }
    QByteArray data;
};

// A resource header as form files in the binary format start with: RCDATA, the class name
// in capitals, the memory flags and the stream's size.
QByteArray WithHeader(const QByteArray& stream, bool ordinalName = false) {
    FormBytes h;
    // The type is given as a number: FF marks an ordinal, and 10 follows in two bytes.
    h.Byte(0xFF).Le(10, 2);
    // The resource name has two forms as well: an ordinal after FF, or text closed by a zero.
    if (ordinalName)
        h.Byte(0xFF).Le(1, 2);
    else
        h.Raw("TFORM1").Byte(0);
    // The size counts the stream alone, without the header, so a stream changed after this call no
    // longer matches it.
    h.Le(0x1030, 2).Le(quint64(stream.size()), 4).Raw(stream);
    return h.data;
}

// One form with every kind of value the stream can hold.
QByteArray EveryValueKind() {
    FormBytes f;
    // The class name comes before the component's name in the stream, while the text form shows
    // them the other way round.
    f.Raw("TPF0").Short("TForm1").Short("Form1");
    // Integers are stored with tags 2, 3, 4 and 19 for one, two, four and eight bytes. The
    // two-byte -300 is 0xFED4, written D4 FE, and must come back with its sign.
    f.Prop("Left", 2).Byte(8);
    f.Prop("Top", 3).Le(quint16(-300), 2);
    f.Prop("Tag", 4).Le(100000, 4);
    f.Prop("Big", 19).Le(5000000000ull, 8);
    // An 80-bit float: a 64-bit mantissa whose top bit is the integer part, then sign and exponent
    // with a bias of 0x3FFF. Mantissa 0xC000000000000000 is 1.5 and exponent 0x3FFF is 2^0, giving
    // 1.5. In the next value the mantissa is 1.0 and 0xC000 is the sign bit plus 0x4000, giving
    // -1.0 * 2^1 = -2.
    f.Prop("Ratio", 5).Le(0xC000000000000000ull, 8).Le(0x3FFF, 2);
    f.Prop("Offset", 5).Le(0x8000000000000000ull, 8).Le(0xC000, 2);
    // The bit patterns of a 4-byte float, 0.25, and of two 8-byte ones, 0.1 and 2.5. The text
    // marks the first with s and the date value, tag 17, with d. 0.1 is expected with 17
    // significant digits, filled up with a zero to 18 decimals.
    f.Prop("Scale", 15).Le(0x3E800000, 4);
    f.Prop("Dbl", 21).Le(0x3FB999999999999Aull, 8);
    f.Prop("Stamp", 17).Le(0x4004000000000000ull, 8);
    // Currency is a 64-bit count of ten-thousandths: 123400 is 12.3400, and -5 is -0.0005.
    f.Prop("Price", 16).Le(123400, 8);
    f.Prop("Debt", 16).Le(quint64(-5), 8);
    f.Str("Caption", "Short");
    // A single byte above 127, which has to be read through the code page; the text form writes
    // the character as #233.
    f.Str("Hint", "Caf\xE9");
    f.Str("Empty", "");
    // Seventy characters, more than one text line takes: the expected text breaks after 64 and
    // joins the last six with a plus sign.
    const QByteArray seventy = QByteArray("abcdefghij").repeated(7);
    f.Prop("Text", 12).Le(quint64(seventy.size()), 4).Raw(seventy);
    const QString wide = QString::fromUtf16(u"Привет 'q'");
    // The length of a wide string counts UTF-16 units, not bytes: 10 here, followed by 20 bytes.
    f.Prop("Wide", 18).Le(quint64(wide.size()), 4);
    for (QChar c : wide)
        f.Le(c.unicode(), 2);
    const QByteArray utf8 = QString::fromUtf16(u"Größe").toUtf8();
    // The length of a UTF-8 string counts bytes: 7 for the five letters of this one.
    f.Prop("Utf8", 20).Le(quint64(utf8.size()), 4).Raw(utf8);
    // A U+FEFF that begins a string is its first character.
    f.Prop("Marked", 20).Le(4, 4).Raw("\xEF\xBB\xBFx");
    f.Prop("Color", 7).Short("clRed");
    // These tags are the whole value; no bytes follow them.
    f.Prop("Visible", 9).Prop("Enabled", 8).Prop("Popup", 13).Prop("V", 0);
    // A set is a run of names closed by an empty one, so the empty set is that closing name alone.
    f.Prop("Anchors", 11).Short("akLeft").Short("akTop").Short("");
    f.Prop("NoStyle", 11).Short("");
    // Each element of a list carries its own tag, and a zero in place of a tag ends the list.
    // Elements may differ in width, as the one-byte 1 and two-byte 2 of DesignSize do.
    f.Prop("Items.Strings", 1).Byte(6).Short("one").Byte(6).Short("two").End();
    f.Prop("DesignSize", 1).Byte(2).Byte(1).Byte(3).Le(2, 2).End();
    f.Prop("EmptyList", 1).End();
    // Forty bytes make the hex dump wrap: 32 on the first line, 8 on the second.
    f.Prop("Data", 10).Le(40, 4);
    for (int i = 0; i < 40; ++i)
        f.Byte(quint8(i));
    f.Prop("Columns", 14);
    // An item is tag 1, its properties and a zero. The second item has an integer before that, tag
    // 2 with value 3, which the text shows as [3].
    f.Byte(1).Str("Caption", "Name").End();
    f.Byte(2).Byte(3).Byte(1).Prop("Width", 2).Byte(5).End();
    f.End();
    f.Prop("NoColumns", 14).End();
    f.End(); // properties
    // A child has the same layout as the form, so it needs two zeros: one for its properties, one
    // for its own children.
    f.Short("TButton").Short("Button1").Str("Caption", "OK").End().End();
    // A first byte of F0 or above holds flags in its low bits: 1 for inherited, 2 for a position,
    // 4 for inline. F3 is inherited with a position, so an integer value (tag 2, value 2) comes
    // before the class name and appears as [2].
    f.Byte(0xF3).Byte(2).Byte(2).Short("TPanel").Short("Panel1").End().End();
    f.Byte(0xF4).Short("TFrame1").Short("Frame1").End().End();
    f.End(); // children
    return f.data;
}

// Compared character by character, including the blank that ends the "Text =" line. Characters
// beyond ASCII appear as # codes, so the literal itself stays ASCII.
const char* const EveryValueKindText = R"(object Form1: TForm1
  Left = 8
  Top = -300
  Tag = 100000
  Big = 5000000000
  Ratio = 1.500000000000000000
  Offset = -2.000000000000000000
  Scale = 0.250000000000000000s
  Dbl = 0.100000000000000010
  Stamp = 2.500000000000000000d
  Price = 12.3400c
  Debt = -0.0005c
  Caption = 'Short'
  Hint = 'Caf'#233
  Empty = ''
  Text = 
    'abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcd' +
    'efghij'
  Wide = #1055#1088#1080#1074#1077#1090' '#39'q'#39
  Utf8 = 'Gr'#246#223'e'
  Marked = #65279'x'
  Color = clRed
  Visible = True
  Enabled = False
  Popup = nil
  V = Null
  Anchors = [akLeft, akTop]
  NoStyle = []
  Items.Strings = (
    'one'
    'two')
  DesignSize = (
    1
    2)
  EmptyList = ()
  Data = {
    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
    2021222324252627}
  Columns = <
    item
      Caption = 'Name'
    end
    item [3]
      Width = 5
    end>
  NoColumns = <>
  object Button1: TButton
    Caption = 'OK'
  end
  inherited Panel1: TPanel [2]
  end
  inline Frame1: TFrame1
  end
end
)";

// The name becomes the suffix of the test's name, where GoogleTest accepts only letters, digits
// and underscores.
struct HeaderCase {
    const char* name;
    QByteArray file;
};

// The same stream behind a named header, behind a numbered one and bare must give one and the same
// text: the header leaves no trace in it.
class BinaryFormTextTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(BinaryFormTextTest, WritesEveryValueKindInTheTextForm) {
    TCodePage cp;
    ASSERT_TRUE(IsBinaryForm(GetParam().file));
    EXPECT_EQ(BinaryFormToText(GetParam().file, cp), QString::fromLatin1(EveryValueKindText));
}

INSTANTIATE_TEST_SUITE_P(Table, BinaryFormTextTest,
                         testing::Values(HeaderCase{"NamedResource", WithHeader(EveryValueKind())},
                                         HeaderCase{"OrdinalResource",
                                                    WithHeader(EveryValueKind(), true)},
                                         HeaderCase{"BareStream", EveryValueKind()}),
                         [](const auto& info) { return std::string(info.param.name); });

// The scan of a binary form finds exactly the non-empty string values of its stream, and
// the same rows as the scan of the text form made of it.
void ExpectSameRowsAsText(const QString& binaryPath, const QTemporaryDir& dir) {
    // The conversion also collects the string values it meets. Empty ones are dropped, since the
    // scan lists no row for them; what remains must match the rows in order and number.
    TCodePage cp;
    QStringList strings;
    const QString text = BinaryFormToText(ReadBytes(binaryPath), cp, &strings);
    strings.removeAll(QString());

    TFoundStringList fromBinary;
    TUnitScanner scanner(fromBinary);
    scanner.ShownOnly = false;
    // A failed ASSERT leaves only this function, so a caller looping over files goes on with the
    // next one.
    ASSERT_NO_THROW(scanner.ScanDfmFile(binaryPath)) << binaryPath.toStdString();
    EXPECT_EQ(Templates(fromBinary), std::vector<QString>(strings.begin(), strings.end()))
        << binaryPath.toStdString();

    const QString textPath = dir.filePath("text.dfm");
    WriteBytes(textPath, text.toUtf8());
    TFoundStringList fromText;
    TUnitScanner textScanner(fromText);
    textScanner.ShownOnly = false;
    textScanner.ScanDfmFile(textPath);
    EXPECT_EQ(Templates(fromText), Templates(fromBinary)) << binaryPath.toStdString();
}

TEST(BinaryForm, ScanFindsEveryStringValue) {
    QTemporaryDir dir;
    const QString path = dir.filePath("all.dfm");
    WriteBytes(path, WithHeader(EveryValueKind()));
    ExpectSameRowsAsText(path, dir);
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ShownOnly = false;
    scanner.ScanDfmFile(path);
    // Caption, Hint, Text, Wide, Utf8, Marked, the two lines of Items, the column's caption and
    // the button's make ten. The empty string and the identifiers make no rows.
    EXPECT_EQ(list.Count(), 10);
}

TEST(BinaryForm, CorpusBinaryForms) {
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    const QDir forms(CorpusDir() + "/pascal/binary-forms");
    const QStringList files = forms.entryList({"*.dfm"}, QDir::Files, QDir::Name);
    // A fixed count, so that an empty or incomplete folder fails instead of passing with nothing
    // compared.
    ASSERT_EQ(files.size(), 4);
    QTemporaryDir dir;
    for (const QString& name : files)
        ExpectSameRowsAsText(forms.filePath(name), dir);

    // A known value, split over lines by the text form and joined again by the scan.
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ScanDfmFile(forms.filePath("heidisql-tags-3.0rc1-about.dfm"));
    const std::vector<QString> rows = Templates(list);
    EXPECT_NE(
        std::find(rows.begin(), rows.end(), QString::fromUtf16(u"Sebastián Mayorá for EDBImage")),
        rows.end());
}

// Streams the reader accepts make text forms the scanner reads: the inputs kept here once made
// a text form it refused.
TEST(BinaryForm, AcceptedStreamsMakeTextFormsThatScan) {
    QTemporaryDir dir;
    // The second holds a list inside a list.
    for (const char* name : {"binary-form-text-scan.bin", "binary-form-nested-list.bin"}) {
        SCOPED_TRACE(name);
        TCodePage codePage;
        const QString text =
            BinaryFormToText(ReadBytes(Fixture(QString::fromLatin1(name))), codePage);
        const QString path = dir.filePath("Text.dfm");
        WriteBytes(path, text.toUtf8());
        TFoundStringList list;
        TUnitScanner scanner(list);
        // Caught by hand so that the failure can show the text that was refused, and so that the
        // loop still reaches the second input.
        try {
            scanner.ScanDfmFile(path);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString() << "\n" << text.toStdString();
        }
    }
}

struct DamageCase {
    const char* name;
    QByteArray data;
};

class DamagedFormTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFormTest, IsRejectedWithAReadError) {
    TCodePage cp;
    EXPECT_THROW(BinaryFormToText(GetParam().data, cp), EReadError);
}

// Opens depth lists, each inside the one before, and closes none. At 100000 levels a reader that
// recursed without a limit could exhaust the stack before it met the end of the data.
QByteArray Nested(int depth) {
    FormBytes f;
    f.Raw("TPF0").Short("TForm1").Short("Form1").Short("P");
    for (int i = 0; i < depth; ++i)
        f.Byte(1);
    return f.data;
}

// Each case breaks one rule and keeps what comes before it valid, so the error arises where it is
// meant to. ResourceLargerThanFile loses its last byte, leaving the header's size one too great.
// UnterminatedResourceName gives its length, 8, because the literal holds a zero. F2 announces a
// position, but tag 6, a string, follows. HugeLength claims 4294967295 bytes and supplies none.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedFormTest,
    testing::Values(
        DamageCase{"NoSignature", WithHeader("TPF1" + EveryValueKind().mid(4))},
        DamageCase{"ResourceLargerThanFile", WithHeader(EveryValueKind()).chopped(1)},
        DamageCase{"UnterminatedResourceName", QByteArray("\xFF\x0A\x00TFORM", 8)},
        DamageCase{"UnknownValueType",
                   FormBytes().Raw("TPF0").Short("TF").Short("F").Prop("X", 99).data},
        DamageCase{"NoClassName", FormBytes().Raw("TPF0").Short("").Short("F").End().End().data},
        DamageCase{"EmptyIdentifierValue", FormBytes()
                                               .Raw("TPF0")
                                               .Short("TF")
                                               .Short("F")
                                               .Prop("BorderStyle", 7)
                                               .Short("")
                                               .End()
                                               .End()
                                               .data},
        DamageCase{"CollectionItemWithoutList",
                   FormBytes().Raw("TPF0").Short("TF").Short("F").Prop("C", 14).Byte(6).data},
        DamageCase{"ChildPositionNotAnInteger",
                   FormBytes().Raw("TPF0").Byte(0xF2).Byte(6).Short("TF").data},
        DamageCase{"NestedTooDeeply", Nested(100000)},
        DamageCase{
            "HugeLength",
            FormBytes().Raw("TPF0").Short("TF").Short("F").Prop("S", 12).Le(0xFFFFFFFF, 4).data}),
    [](const auto& info) { return std::string(info.param.name); });

// However a stream is cut short, the reader says so and never reads past the end.
TEST(BinaryForm, EveryTruncationIsAReadError) {
    const QByteArray full = EveryValueKind();
    TCodePage cp;
    // Runs from the empty stream to one byte short of the whole. Even the last cut is an error,
    // because the final byte is the zero that closes the form's children.
    for (qsizetype n = 0; n < full.size(); ++n) {
        const QByteArray cut = full.left(n);
        EXPECT_THROW(BinaryFormToText(cut, cp), EReadError) << n;
    }
    if (!HasCorpus()) GTEST_SKIP() << "the truncations of a real form need " << CorpusMissing();
    const QByteArray corpus = ReadBytes(
        CorpusDir() +
        "/pascal/binary-forms/heidisql-components-synedit-Source-SynEditKeyCmdEditor.dfm");
    // Skips the resource header, so that each cut is met while reading the stream and not by
    // comparing the header's size with the file's. Zero is refused as well as -1: this form is
    // expected to have a header.
    const qsizetype start = corpus.indexOf("TPF0");
    ASSERT_GT(start, 0);
    for (qsizetype n = start; n < corpus.size(); ++n)
        EXPECT_THROW(BinaryFormToText(corpus.mid(start, n - start), cp), EReadError) << n;
}

TEST(BinaryForm, ScanOfADamagedFormNamesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.dfm");
    // The header is made for the 200 bytes kept, which end in the middle of the form; the ten
    // bytes appended lie beyond the size it states.
    WriteBytes(path, WithHeader(EveryValueKind().left(200)).append(QByteArray(10, 'x')));
    TFoundStringList list;
    TUnitScanner scanner(list);
    try {
        scanner.ScanDfmFile(path);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.what();
    }
}

// Translates the rows of a binary form by translate (an empty text: none) and checks the copy:
// binary again, reading as the original with only those values changed. Returns the copy.
QByteArray ExpectBinaryCopy(const QByteArray& original,
                            const std::function<QString(const QString&)>& translate) {
    QTemporaryDir dir;
    // EXPECT and not ASSERT throughout, because ASSERT can't be used in a function that returns a
    // value.
    EXPECT_TRUE(dir.isValid());
    const QString unit = dir.filePath("Main.pas");
    // The replacement is given the unit's path, so the form needs a unit of the same name beside
    // it, however empty.
    WriteBytes(unit, "unit Main;\nend.\n");
    WriteBytes(dir.filePath("Main.dfm"), original);
    // Every string value, not only those a user sees: each kind of value is written back.
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ShownOnly = false;
    scanner.ScanDfmFile(dir.filePath("Main.dfm"));
    std::vector<QString> expected;
    unsigned translated = 0;
    for (qsizetype i = 0; i < list.Count(); ++i) {
        const QString translation = translate(list.Row(i).Template);
        // A row without a translation must keep its text in the copy, so the expected list has an
        // entry for every row, in scan order.
        expected.push_back(translation.isEmpty() ? list.Row(i).Template : translation);
        if (translation.isEmpty()) continue;
        list.SetTranslation(i, translation);
        list.SetChecked(i, true);
        ++translated;
    }
    TCodePage codePage;
    const TReplaceResult result = ReplaceStrings(list, unit, "de", codePage);
    EXPECT_EQ(result.Replaced, translated);
    const QByteArray copy = ReadBytes(dir.filePath("de/Main.dfm"));
    EXPECT_TRUE(IsBinaryForm(copy));
    TFoundStringList again;
    TUnitScanner rescan(again);
    rescan.ShownOnly = false;
    rescan.ScanDfmFile(dir.filePath("de/Main.dfm"));
    // A size in the header or a length in front of a value that did not follow the new text would
    // show here, as a failed scan or as different rows.
    EXPECT_EQ(Templates(again), expected);
    return copy;
}

// A binary form's copy is binary again: each translated value is written where it stood (wide
// where it needs to be, a UTF-8 value as UTF-8), and the resource header's size follows.
TEST(BinaryForm, CopyIsBinaryWithItsValuesReplaced) {
    // The translations are chosen to change how a value is stored. The Cyrillic one for a code
    // page string needs the wide form, and 300 letters do not fit a one-byte length.
    const std::map<QString, QString> translations = {
        {"Short", U(u"Kurz")},
        {U(u"Café"), U(u"Кава")},
        {U(u"Größe"), U(u"Розмір")},
        {"two", QString(300, u'z')},
        {"OK", "Gut"},
    };
    const auto translate = [&](const QString& text) {
        const auto found = translations.find(text);
        return found == translations.end() ? QString() : found->second;
    };
    for (const bool header : {false, true}) {
        SCOPED_TRACE(header);
        const QByteArray copy =
            ExpectBinaryCopy(header ? WithHeader(EveryValueKind()) : EveryValueKind(), translate);
        // The literal is split because C is a hex digit and would otherwise join the escape before
        // it. A short value keeps tag 6 with its new length, 4.
        EXPECT_TRUE(copy.contains(QByteArray("\x07"
                                             "Caption\x06\x04Kurz")));
        // Tag 0x12 is 18, a wide string: four units, then each letter low byte first, so U+041A is
        // 1A 04. The size, 18 = 1 + 4 + 1 + 4 + 8, is given because the literal holds zeros.
        EXPECT_TRUE(copy.contains(QByteArray("\x04"
                                             "Hint\x12\x04\0\0\0\x1A\x04\x30\x04\x32\x04\x30\x04",
                                             18)));
        // Still tag 20 (0x14), and the length is in bytes: six Cyrillic letters of two bytes each
        // make 12, or 0x0C.
        EXPECT_TRUE(
            copy.contains(QByteArray("\x04Utf8\x14\x0C\0\0\0", 10) + U(u"Розмір").toUtf8()));
        // The list element moves from tag 6 to tag 12 (0x0C), whose length has four bytes: 300 is
        // 0x012C, written 2C 01 00 00.
        EXPECT_TRUE(copy.contains(QByteArray("\x0C\x2C\x01\0\0", 5) + QByteArray(300, 'z')));
    }
}

// Real binary forms: every string translated, with text no code page holds.
TEST(BinaryForm, CorpusCopiesAreBinaryWithEveryValueReplaced) {
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    const QDir forms(CorpusDir() + "/pascal/binary-forms");
    for (const QString& name : forms.entryList({"*.dfm"}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        // The result is never empty, so every row counts as translated and has to be replaced.
        ExpectBinaryCopy(ReadBytes(forms.filePath(name)),
                         [](const QString& text) { return U(u"«") + text + U(u"» Привет"); });
    }
}

} // namespace
