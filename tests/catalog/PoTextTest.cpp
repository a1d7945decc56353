/*
 * Checks PO text from escaping a string up to the bytes that reach a device, then header parsing
 * and the date stamp. Escaping, unescaping and time zones run from tables of cases. Layout and
 * charset tests pass a lambda to Written, which runs it on a TPoStream over memory and returns the
 * bytes. Short writes and block sizes need a device that answers differently, so two small
 * QIODevice classes stand in there. The date functions take no clock argument, so those tests hold
 * a TFixedPoClock in scope while they call them.
 */
#include "catalog/PoText.h"
#include "platform/Exception.h"

#include <QBuffer>
#include <QTimeZone>

#include "tests/common/FixedPoClock.h"
#include "tests/common/QtPrinters.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Builds the string unit by unit, so it can hold code 0, which would end an ordinary C string
// literal.
QString Text(std::initializer_list<char16_t> units) {
    QString s;
    for (char16_t u : units)
        s += QChar(u);
    return s;
}

// The name becomes part of the test's name, so it must be unique within the table and use only
// letters, digits and underscores.
struct EscapeCase {
    const char* name;
    QString text;
    bool quoted;
    QString expected;
};

class EscapeTextTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTextTest, WritesTheLiteralForm) {
    EXPECT_EQ(EscapeText(GetParam().text, GetParam().quoted), GetParam().expected);
}

// A hex or octal escape has no end mark, so a hex digit right after one must be escaped too, or a
// reader would take it into the number. In NulThenDigits the 7 follows \0 and becomes \x37, the 8
// then follows a hex escape and becomes \x38, and g is no hex digit and stays plain. Named escapes
// such as \a or \r end by themselves, so what follows them stays plain.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeTextTest,
    testing::Values(
        EscapeCase{"Empty", "", true, "\"\""}, EscapeCase{"EmptyUnquoted", "", false, ""},
        EscapeCase{"CodeOneThenHexLetter", Text({1, u'A'}), false, "\\x01\\x41"},
        EscapeCase{"CodeOneThenOtherLetter", Text({1, u'G'}), false, "\\x01G"},
        EscapeCase{"CodeOneThenLf", Text({1, 10}), false, "\\x01\\n"},
        EscapeCase{"NulThenDigits", Text({0, u'7', u'8', u'g'}), false, "\\0\\x37\\x38g"},
        EscapeCase{"Escape", Text({27}), false, "\\x1B"},
        EscapeCase{"ControlLetters", Text({7, 8, 12, 11, 9}), false, "\\a\\b\\f\\v\\t"},
        EscapeCase{"DigitAfterBellIsPlain", Text({7, u'1', 11, u'a'}), false, "\\a1\\va"},
        EscapeCase{"CrLf", "a\r\nb", true, "\"a\\r\\nb\""},
        EscapeCase{"CrBetweenEscapeAndLetter", Text({1, 13, u'A'}), false, "\\x01\\rA"},
        EscapeCase{"QuoteBackslashTab", "say \"x\"\\\t", false, "say \\\"x\\\"\\\\\\t"},
        EscapeCase{"NonAsciiKept", QString::fromUtf8("Größe ß €"), false,
                   QString::fromUtf8("Größe ß €")}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnescapeCase {
    const char* name;
    QString inner;
    QString expected;
};

class UnescapeTextTest : public testing::TestWithParam<UnescapeCase> {};

TEST_P(UnescapeTextTest, ReadsTheLiteralForm) {
    EXPECT_EQ(UnescapeText(GetParam().inner), GetParam().expected);
}

// Octal escapes stop after three digits, unlike hex: \1234 is \123, or 64 + 16 + 3 = 83, followed
// by a plain 4. A lone backslash at the end is kept and raises no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnescapeTextTest,
    testing::Values(UnescapeCase{"Hex", "a\\x41g", "aAg"},
                    // Every hex digit that follows, the last two making the byte, as gettext
                    // reads them.
                    UnescapeCase{"HexTakesEveryDigit", "\\x4142", "B"},
                    UnescapeCase{"HexOneDigitThenAnEscape", "\\x0\\n", Text({0, 10})},
                    UnescapeCase{"HexLowerCase", "\\x1b", Text({27})},
                    UnescapeCase{"HexOneDigitAtEnd", "\\x4", Text({4})},
                    UnescapeCase{"BackslashThenN", "\\\\n", "\\n"},
                    UnescapeCase{"ControlLetters", "\\a\\b\\f\\v\\r", Text({7, 8, 12, 11, 13})},
                    UnescapeCase{"Octal", "\\101\\0\\7x\\1234", Text({u'A', 0, 7, u'x', 83, u'4'})},
                    UnescapeCase{"TrailingBackslashKept", "ab\\", "ab\\"},
                    UnescapeCase{"Quote", "\\\"x\\\"", "\"x\""},
                    UnescapeCase{"NulTabLf", "\\0\\t\\n", Text({0, 9, 10})},
                    UnescapeCase{"EscapedLetterAfterNumeric", "\\x01\\x41", Text({1, u'A'})}),
    [](const auto& info) { return std::string(info.param.name); });

// Two kinds of input must throw: \x without a hex digit after it, and a backslash before a
// character that has no escape here, even ones C knows such as \? and \'.
TEST(UnescapeText, BadHexEscapeIsAConversionError) {
    // gettext refuses an escape it does not know as well.
    for (const char* inner : {"\\x", "\\xG1", "a\\xZ", "\\q", "\\u00d6", "\\?", "\\'"})
        EXPECT_THROW(UnescapeText(QString::fromLatin1(inner)), EConvertError) << inner;
}

TEST(EscapeText, RoundTripsEveryControlAndSpecialCharacter) {
    QString text;
    // Going through the codes in order puts each control character before its successor, so the
    // named and numeric forms are also tested next to each other.
    for (char16_t c = 0; c < 128; ++c)
        text += QChar(c);
    // The emoji lies outside the BMP and takes two UTF-16 units, so this also shows that a
    // surrogate pair survives.
    text += QString::fromUtf8("ä€😀");
    EXPECT_EQ(UnescapeText(EscapeText(text, false)), text);
}

QString Repeat(QChar c, int n) {
    return QString(n, c);
}

// Returns what the writer sent, flushed explicitly so that nothing is left in the stream's buffer.
// The inner block destroys the stream before the buffer is read.
QByteArray Written(const std::function<void(TPoStream&)>& write, const QString& charset = {}) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TPoStream stream(buffer, charset);
        write(stream);
        stream.Flush();
    }
    return buffer.data();
}

// WriteKeyText lays out as AppendKeyText does at gettext's default width, with the stream's
// line ends; unwrapped, a line breaks only after "\n".
TEST(WriteKeyText, WritesGettextsLayoutInTheStreamsLineEnds) {
    // The text is 35 + 1 + 35 = 71 characters; with the keyword, a space and two quotes the line
    // is 79 wide and still fits.
    const QString fits = Repeat(u'a', 35) + u' ' + Repeat(u'b', 35);
    EXPECT_EQ(Written([&](TPoStream& s) { WriteKeyText(s, u"msgid", fits, false); }),
              "msgid \"" + fits.toLatin1() + "\"\r\n");
    // One more character makes 80, so the text moves below an empty first string. There it takes
    // 74 columns and is not broken at its space.
    const QString over = fits + u'b';
    EXPECT_EQ(Written([&](TPoStream& s) { WriteKeyText(s, u"msgid", over, false); }),
              "msgid \"\"\r\n\"" + over.toLatin1() + "\"\r\n");
    const QString twoLines = Repeat(u'c', 100) + u'\n' + Repeat(u'd', 100);
    EXPECT_EQ(Written([&](TPoStream& s) { WriteKeyText(s, u"msgstr", twoLines, false, false); }),
              "msgstr \"\"\r\n\"" + QByteArray(100, 'c') + "\\n\"\r\n\"" + QByteArray(100, 'd') +
                  "\"\r\n");
}

// gettext gives the header no form of its own: a header of one line stays on the keyword line.
TEST(WriteKeyText, HeaderFormChangesNothing) {
    for (const bool headerForm : {false, true}) {
        EXPECT_EQ(Written([&](TPoStream& s) {
                      WriteKeyText(s, u"msgstr", u"Language: de\nMIME-Version: 1.0\n", headerForm);
                  }),
                  "msgstr \"\"\r\n\"Language: de\\n\"\r\n\"MIME-Version: 1.0\\n\"\r\n");
        EXPECT_EQ(Written([&](TPoStream& s) {
                      WriteKeyText(s, u"msgstr", u"Language: de\n", headerForm);
                  }),
                  "msgstr \"Language: de\\n\"\r\n");
        EXPECT_EQ(Written([&](TPoStream& s) { WriteKeyText(s, u"msgstr", u"", headerForm); }),
                  "msgstr \"\"\r\n");
    }
}

TEST(TPoStream, EncodesInTheCatalogCharsetAndRefusesWhatItCannotHold) {
    // The expected literal is split before the e because C++ would otherwise read it as a third
    // digit of \xDF.
    EXPECT_EQ(
        Written([](TPoStream& s) { StreamWrite(s, QString::fromUtf8("Größe")); }, "ISO-8859-1"),
        QByteArray("Gr\xF6\xDF"
                   "e"));
    EXPECT_EQ(Written([](TPoStream& s) { StreamWriteln(s, QString::fromUtf8("€")); }),
              QByteArray("\xE2\x82\xAC\r\n"));
    // A try block instead of EXPECT_THROW, because the message is checked too: it must name both
    // the character and the charset.
    try {
        Written([](TPoStream& s) { StreamWrite(s, QString::fromUtf8("x € y")); }, "ISO-8859-1");
        FAIL() << "no error for a character outside the charset";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8("€"))) << e.what();
        EXPECT_TRUE(e.Message().contains("ISO-8859-1")) << e.what();
    }
}

class RefusingDevice : public QIODevice {
protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Takes at most three bytes and returns that count, not -1, so the stream can notice the loss
    // only by comparing the result with the length it asked for.
    qint64 writeData(const char*, qint64 len) override { return len > 3 ? 3 : len; }
};

TEST(TPoStream, ReportsAShortWrite) {
    RefusingDevice device;
    device.open(QIODevice::WriteOnly);
    TPoStream stream(device);
    // Outside the try block on purpose of the check: the text has to wait in the stream's buffer,
    // and the error has to come from Flush.
    StreamWrite(stream, u"more than three bytes");
    try {
        stream.Flush();
        FAIL() << "a short write went unnoticed";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "Error when writing to stream.");
    }
}

class RecordingDevice : public QIODevice {
public:
    // One entry for each call that reaches the device, which shows how the stream grouped its
    // output.
    std::vector<qint64> Writes;
    QByteArray Data;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        Writes.push_back(len);
        Data.append(data, len);
        return len;
    }
};

// The device gets whole blocks (a piece larger than a block on its own), nothing before
// the first block is full, and every byte once in order.
TEST(TPoStream, WritesTheDeviceInBlocks) {
    const qsizetype block = 10000;
    RecordingDevice device;
    device.open(QIODevice::WriteOnly);
    QByteArray expected;
    {
        TPoStream stream(device, {}, u"\n", block);
        for (int i = 0; i < 700; ++i) {
            // Each line is 17 characters plus the line end, so 700 of them make 12600 bytes: more
            // than one block, less than two.
            const QString line = QStringLiteral("msgid \"line %1\"").arg(i, 4, 10, QChar(u'0'));
            StreamWriteln(stream, line);
            expected += line.toLatin1() + '\n';
        }
        EXPECT_EQ(device.Writes.size(), 1u) << "after 700 lines of 18 bytes";
        const QByteArray big(3 * block, 'b');
        // Larger than a block, so the lines still held must go out first to keep the order, and
        // then this piece in a single write.
        stream.WriteBytes(big);
        expected += big;
        StreamWrite(stream, QString(2 * block, u'w'));
        expected += QByteArray(2 * block, 'w');
        StreamWrite(stream, u"end");
        expected += "end";
        stream.Flush();
    }
    EXPECT_EQ(device.Data, expected);
    // Checked after the stream is gone, so its destructor must not write anything again. The
    // writes are the first block, the rest of the lines, the big piece, and one last write for the
    // 20000 w and "end". ASSERT stops the test before the indexing below could run past the end.
    ASSERT_EQ(device.Writes.size(), 4u);
    EXPECT_GT(device.Writes[0], block - 64); // room for a line in the worst case of UTF-8
    EXPECT_LE(device.Writes[0], block);
    EXPECT_EQ(device.Writes[2], 3 * block);
}

TEST(TPoHeader, ReadsKnownFieldsAndKeepsOthersInOrder) {
    TPoHeader header;
    // Field names match in any case, values are trimmed, and the last line needs no line end. On
    // output the known fields come first in a fixed order, whatever order they were read in, and
    // the other lines follow as they stood.
    header.FromText(u"language: de\nLanguage-Team:  German \nX-Poedit-Basepath: ..\n"
                    u"Report-Msgid-Bugs-To: bugs@example.org\nPROJECT-ID-VERSION: demo 1.0");
    EXPECT_EQ(header.GetValue(hiLanguage), "de");
    EXPECT_EQ(header.GetValue(hiLanguageTeam), "German");
    EXPECT_EQ(header.GetValue(hiProjectId), "demo 1.0");
    EXPECT_EQ(header.FExtraLines,
              QStringList({"X-Poedit-Basepath: ..", "Report-Msgid-Bugs-To: bugs@example.org"}));
    EXPECT_EQ(header.ToText(), "Project-Id-Version: demo 1.0\nLanguage-Team: German\n"
                               "Language: de\nX-Poedit-Basepath: ..\n"
                               "Report-Msgid-Bugs-To: bugs@example.org\n");
}

TEST(TPoHeader, LaterLineWinsAndEmptyFieldsWriteNothing) {
    TPoHeader header;
    header.FromText(u"Language: fr\nLanguage: de\n");
    EXPECT_EQ(header.GetValue(hiLanguage), "de");
    TPoHeader only;
    only.SetValue(hiProjectId, "demo 1.0");
    EXPECT_EQ(only.ToText(), "Project-Id-Version: demo 1.0\n");
    TPoHeader empty;
    empty.FromText(u"");
    EXPECT_EQ(empty.ToText(), "");
}

// The parameter name matches in any case, while the value keeps its case and ends at the next
// semicolon. Without the parameter the result is empty.
TEST(CharsetOfContentType, FindsTheCharsetParameter) {
    EXPECT_EQ(CharsetOfContentType(u"text/plain; charset=ISO-8859-2"), "ISO-8859-2");
    EXPECT_EQ(CharsetOfContentType(u"text/plain; CHARSET=utf-8; x=y"), "utf-8");
    EXPECT_EQ(CharsetOfContentType(u"text/plain"), "");
}

struct ZoneCase {
    const char* zone;
    const char* offset;
};

// A clock fixed for one test ends with it, even when an assertion fails while it is fixed:
// the tests after it see the system's clock again.
TEST(PoClock, AFixedClockEndsWithAFailedAssertion) {
    // A failed ASSERT returns from the function it stands in. Inside a lambda that leaves only the
    // lambda, destroying the fixed clock on the way, and the test goes on to look at the result.
    const auto failWhileFixed = [] {
        const TFixedPoClock fixed(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
        ASSERT_EQ(GetPoDateTime(), "a date the fixed clock does not give");
    };
    testing::TestPartResultArray failures;
    {
        // Collects the expected failure in the array instead of failing this test. It must go out
        // of scope before the checks below, or their failures would be swallowed as well.
        const testing::ScopedFakeTestPartResultReporter swallow(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        failWhileFixed();
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
    EXPECT_FALSE(GetPoDateTime().startsWith("2024-05-06 07:08")) << "the clock is still fixed";
}

class PoDateTimeTest : public testing::TestWithParam<ZoneCase> {};

TEST_P(PoDateTimeTest, WritesTheOffsetOfTheZone) {
    const QTimeZone zone(GetParam().zone);
    // Stops here if the system's time zone data lacks the zone, rather than reporting a misleading
    // offset.
    ASSERT_TRUE(zone.isValid()) << GetParam().zone;
    // A January date, so the northern zones are on standard time: Berlin gives +0100, not +0200.
    // The time is written as the zone's local time, and the 12 seconds are dropped.
    const TFixedPoClock fixed(QDateTime(QDate(2026, 1, 14), QTime(16, 39, 12), zone));
    EXPECT_EQ(GetTimeZoneOffset(), GetParam().offset);
    EXPECT_EQ(GetPoDateTime(), QString("2026-01-14 16:39") + GetParam().offset);
}

// St. John's is 12600 seconds behind UTC, which must come out as -0330: one sign, then 3 hours and
// 30 minutes taken from the absolute value. UTC itself is written with a plus sign.
INSTANTIATE_TEST_SUITE_P(Zones, PoDateTimeTest,
                         testing::Values(ZoneCase{"Asia/Kolkata", "+0530"},
                                         ZoneCase{"America/St_Johns", "-0330"},
                                         ZoneCase{"Europe/Berlin", "+0100"},
                                         ZoneCase{"UTC", "+0000"},
                                         ZoneCase{"America/New_York", "-0500"}));

} // namespace
