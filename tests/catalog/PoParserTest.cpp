/*
 * Checks how PO text becomes TPoEntry values and how those values are written back. Most tests
 * hand a literal to Parse, which encodes it as UTF-8, runs a TPoLineReader and a TPoParser over it
 * and collects entries until ReadNextEntry returns null; Write turns an entry into bytes again,
 * which are expected with CRLF line ends whatever was read. A parser carries state from call to
 * call, so a test that needs its error line or the start of an entry keeps its own parser.
 * DetectPoCharset is tested apart, on raw bytes, because its answer is needed before text can be
 * decoded.
 */
#include "catalog/PoParser.h"
#include "platform/Exception.h"

#include <QBuffer>

#include "tests/common/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Feeds the lines of a text to a parser and returns every entry it completes.
std::vector<TPoEntry> Parse(const QString& text, TPoParser& parser) {
    std::vector<TPoEntry> entries;
    // Kept in a local that outlives the reader, so the reader may refer to these bytes for as long
    // as it is used.
    const QByteArray bytes = text.toUtf8();
    TPoLineReader reader(bytes);
    // Each entry is copied before the next call, so the result does not depend on how long the
    // parser keeps the object behind the pointer. A null pointer ends the input; a failure leaves
    // as an exception, and the entries gathered so far are lost with it.
    while (TPoEntry* po = parser.ReadNextEntry(reader))
        entries.push_back(*po);
    return entries;
}

// For tests that need only the entries: the parser is gone on return, so its ErrorLine and
// EntryStart can no longer be asked.
std::vector<TPoEntry> Parse(const QString& text) {
    TPoParser parser;
    return Parse(text, parser);
}

QByteArray Write(const TPoEntry& po) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TPoStream stream(buffer);
    po.WriteToStream(stream, true);
    // Must come before the buffer is read, or bytes still held by the stream would be missing from
    // the result.
    stream.Flush();
    return buffer.data();
}

TEST(TPoParser, KeywordsIgnoreLetterCase) {
    const auto entries = Parse("msgid \"a\"\nmsgstr \"A\"\n\nMsgId \"b\"\nMSGSTR \"B\"\n\n"
                               "MSGID \"c\"\nMsgStr \"C\"\n");
    // A wrong count has to end the test here, since the indexing below would otherwise run past
    // the vector.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].MsgId, "b");
    EXPECT_EQ(entries[1].Translation(), "B");
    EXPECT_EQ(entries[2].MsgId, "c");
    EXPECT_EQ(entries[2].IdLine, 7);
}

struct IllegalCase {
    // Becomes the end of the test's name, so it must be unique in the suite and hold only
    // characters that gtest allows there.
    const char* name;
    const char* text;
    int line;
    // Only the end of the message; what stands before it is compared separately in the test.
    const char* detail;
};

class IllegalLineTest : public testing::TestWithParam<IllegalCase> {};

TEST_P(IllegalLineTest, IsReportedWithItsLineNumber) {
    // Declared outside the try block so that the handler can still ask it for the error line.
    TPoParser parser;
    try {
        Parse(QString::fromUtf8(GetParam().text), parser);
        // FAIL records the failure and returns from the test; by default it throws nothing that
        // the handler below could take for the expected error.
        FAIL() << "accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(parser.ErrorLine(), GetParam().line);
        EXPECT_TRUE(e.Message().startsWith(QString("Exception ")));
        EXPECT_TRUE(e.Message().contains(QString("in line %1:\r\n").arg(GetParam().line)))
            << e.what();
        EXPECT_TRUE(e.Message().endsWith(QString::fromUtf8(GetParam().detail))) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IllegalLineTest,
    testing::Values(
        IllegalCase{"TwoDigitIndexOutOfOrder",
                    "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"x\"\nmsgstr[10] \"x\"\n", 4,
                    "msgstr[10] out of order: msgstr[1] expected."},
        IllegalCase{"MissingClosingQuote", "msgid \"a\nmsgstr \"\"\n", 1,
                    "The string is not closed in its line: \"a"},
        IllegalCase{"BadHexEscape", "msgid \"a\"\nmsgstr \"\\xZZ\"\n", 2,
                    "is not a valid hexadecimal number"},
        // A missing msgstr is named at the msgid line of its entry, whatever line shows it.
        IllegalCase{"MissingMsgstrBeforeAComment",
                    "msgid \"a\"\n#: f.c:1\nmsgid \"b\"\nmsgstr \"\"\n", 1,
                    "The entry ends without a msgstr."},
        IllegalCase{"MissingMsgstrBeforeTheNextId",
                    "# c\nmsgid \"a\"\n\"a2\"\nmsgid \"b\"\nmsgstr \"\"\n", 2,
                    "The entry ends without a msgstr."},
        IllegalCase{"MissingMsgstrBeforeAContext",
                    "msgid \"a\"\nmsgid_plural \"as\"\nmsgctxt \"c\"\nmsgid \"b\"\nmsgstr \"\"\n",
                    1, "The entry ends without a msgstr."},
        IllegalCase{"MissingMsgstrAtTheEnd", "msgid \"\"\nmsgstr \"\"\n\nmsgid \"a\"\n\"b\"\n", 4,
                    "The entry ends without a msgstr."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TPoParser, BadEscapeNamesTheConversionError) {
    TPoParser parser;
    try {
        Parse("msgid \"\\xq1\"\n", parser);
        FAIL();
    } catch (const Exception& e) {
        // The handler catches the base class, so what is checked is the class name carried in the
        // message, not the type of the object thrown.
        EXPECT_TRUE(e.Message().startsWith("Exception EConvertError in line 1:")) << e.what();
    }
}

struct FlagCase {
    const char* line;
    bool fuzzy;
};

class FlagLineTest : public testing::TestWithParam<FlagCase> {};

TEST_P(FlagLineTest, SetsFuzzyAndIsWrittenBackAsRead) {
    const QString line = QString::fromUtf8(GetParam().line);
    const auto entries = Parse(line + "\nmsgid \"a\"\nmsgstr \"b\"\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Fuzzy, GetParam().fuzzy);
    // The flag line returns with its own spelling and spacing: "#, FUZZY   " keeps its capitals
    // and its three trailing spaces. Only the line end changes, and a blank line closes the entry.
    EXPECT_EQ(Write(entries[0]), line.toUtf8() + "\r\nmsgid \"a\"\r\nmsgstr \"b\"\r\n\r\n");
}

// The flag counts at any place in the list, in any letter case and with any number of blanks after
// the comma, even none. It is compared as a whole word, so "fuzzyish" does not set it.
INSTANTIATE_TEST_SUITE_P(Lines, FlagLineTest,
                         testing::Values(FlagCase{"#, fuzzy", true}, FlagCase{"#, FUZZY   ", true},
                                         FlagCase{"#,fuzzy", true}, FlagCase{"#,  fuzzy", true},
                                         FlagCase{"#, fuzzy, c-format", true},
                                         FlagCase{"#, c-format, fuzzy", true},
                                         FlagCase{"#, c-format", false},
                                         FlagCase{"#, python-format", false},
                                         FlagCase{"#, fuzzyish", false}));

TEST(TPoEntry, ChangingFuzzyTouchesOnlyTheFuzzyFlag) {
    auto entries = Parse("#, fuzzy, c-format\nmsgid \"a\"\nmsgstr \"b\"\n\n"
                         "#, c-format\nmsgid \"c\"\nmsgstr \"d\"\n\n"
                         "#, fuzzy\nmsgid \"e\"\nmsgstr \"f\"\n\n"
                         "msgid \"g\"\nmsgstr \"h\"\n");
    ASSERT_EQ(entries.size(), 4u);
    // Fuzzy is simply assigned, with no further call, so FlagLines has to reconcile the new value
    // with the flag line that was read. The four entries cover removing and adding the flag, each
    // with and without c-format beside it or a line to hold it.
    entries[0].Fuzzy = false;
    EXPECT_EQ(entries[0].FlagLines(), QStringList{"#, c-format"});
    entries[1].Fuzzy = true;
    // A flag that is added goes in front of those already there.
    EXPECT_EQ(entries[1].FlagLines(), QStringList{"#, fuzzy, c-format"});
    entries[2].Fuzzy = false;
    // When fuzzy was the only flag, the whole line goes; a bare "#," must not remain.
    EXPECT_EQ(entries[2].FlagLines(), QStringList{});
    EXPECT_EQ(Write(entries[2]), "msgid \"e\"\r\nmsgstr \"f\"\r\n\r\n");
    entries[3].Fuzzy = true;
    EXPECT_EQ(Write(entries[3]), "#, fuzzy\r\nmsgid \"g\"\r\nmsgstr \"h\"\r\n\r\n");
}

TEST(TPoParser, PluralFormsAreAList) {
    const auto entries = Parse("msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"Datei\"\n"
                               "msgstr[1] \"Dateien\"\nmsgstr[2] \"\"\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].MsgId, "file");
    EXPECT_EQ(entries[0].MsgIdPlural, std::optional<QString>("files"));
    // The empty third form stays in the list, so the number of forms survives reading and writing
    // even where a translation is not filled in yet.
    EXPECT_EQ(entries[0].Translations, QStringList({"Datei", "Dateien", ""}));
    // Written twice and compared, so that a write which altered anything kept in the entry would
    // show in the second result.
    const QByteArray once = Write(entries[0]);
    EXPECT_EQ(once, "msgid \"file\"\r\nmsgid_plural \"files\"\r\nmsgstr[0] \"Datei\"\r\n"
                    "msgstr[1] \"Dateien\"\r\nmsgstr[2] \"\"\r\n\r\n");
    EXPECT_EQ(Write(entries[0]), once);
}

TEST(TPoEntry, PluralWithoutTranslationGetsOneEmptyForm) {
    TPoEntry po;
    po.MsgId = "one";
    po.MsgIdPlural = QString("many");
    // Translations was never filled, yet msgstr[0] is written: the parser refuses an entry that
    // ends without a msgstr, so the output could not be read back otherwise.
    EXPECT_EQ(Write(po), "msgid \"one\"\r\nmsgid_plural \"many\"\r\nmsgstr[0] \"\"\r\n\r\n");
}

TEST(TPoEntry, OnlyEmptyFormsCountAsUntranslated) {
    TPoEntry po;
    EXPECT_FALSE(po.HasTranslation());
    // The comma expression assigns the forms and then asks about them; the extra parentheses keep
    // the macro from splitting it into two arguments. An entry with no forms at all, checked
    // above, gives the same answer as one with only empty forms.
    for (const QStringList& forms : {QStringList{""}, QStringList{"", ""}})
        EXPECT_FALSE((po.Translations = forms, po.HasTranslation()));
    // One filled form among several is enough, and a single blank counts as text, so forms are not
    // trimmed before the check.
    for (const QStringList& forms : {QStringList{"", "x"}, QStringList{" "}})
        EXPECT_TRUE((po.Translations = forms, po.HasTranslation()));
    const auto entries = Parse("msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].HasTranslation());
}

// What the tokens of gettext's grammar give, wherever the lines break: the strings of one
// text in several lines and around blank lines, a comment after a string belonging to the
// next entry, and where each entry begins in the file.
TEST(TPoParser, TokensMakeTheSameEntriesWhereverTheLinesBreak) {
    const QString text = "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: x\\n\"\n\n"
                         "\"Language: de\\n\"\nmsgid\n\"a\" \"b\" msgstr \"x\" # next\n"
                         "msgid \"c\" msgstr \"d\" msgid \"\u00e9\" msgstr \"f\"\n";
    const QByteArray bytes = text.toUtf8();
    TPoLineReader reader(bytes);
    TPoParser parser;
    std::vector<TPoEntry> entries;
    std::vector<qsizetype> starts;
    while (TPoEntry* po = parser.ReadNextEntry(reader)) {
        entries.push_back(*po);
        // Asked straight after each read, while it speaks of the entry just returned.
        starts.push_back(parser.EntryStart());
    }
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Translation(), "Project-Id-Version: x\nLanguage: de\n");
    EXPECT_EQ(entries[1].MsgId, "ab");
    EXPECT_EQ(entries[1].IdLine, 6);
    EXPECT_EQ(entries[2].UserCommentList, QStringList{"# next"});
    EXPECT_EQ(entries[2].MsgId, "c");
    EXPECT_EQ(entries[3].MsgId, QString::fromUtf8("\u00e9"));
    EXPECT_EQ(entries[3].Translation(), "f");
    // Each entry's bytes run from its start to the next one's and read as that entry alone.
    const QByteArray second = "msgid \"c\" msgstr \"d\" ";
    // An entry starts at its first comment, even when that comment shares a line with the strings
    // of the entry before.
    EXPECT_EQ(starts[2], bytes.indexOf("# next"));
    // The blank after "d" still belongs to the third entry; the fourth starts at the m of its
    // msgid, in the middle of a line. Both sides are byte offsets into the UTF-8 text, not
    // character counts.
    EXPECT_EQ(starts[3], bytes.indexOf(second) + second.size());
    const QByteArray last = bytes.sliced(starts[3]);
    TPoLineReader again(last);
    TPoParser alone;
    // Has to come before the first read: these bytes begin at the fourth entry of a catalog, not
    // at the head of one.
    alone.ContinueAfterEntries();
    const TPoEntry* read = alone.ReadNextEntry(again);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->MsgId, entries[3].MsgId);
    // The slice holds exactly one entry, so nothing may be left over after it.
    EXPECT_EQ(alone.ReadNextEntry(again), nullptr);
}

// The entry that the first token of a failing line ends is read before the failure, as a
// reading that begins at that line, in a later piece, sees it.
// A line whose bytes are not valid in the charset fails after the whole entry before it too.
TEST(TPoParser, AnEntryEndedByAFailingLineIsReadFirst) {
    for (const QByteArray& bytes : {QByteArray("msgid \"a\"\nmsgstr \"b\"\n\nmsgid \\n\"\n"),
                                    QByteArray("msgid \"a\"\nmsgstr \"b\"\n\n# caf\xE9\n")}) {
        SCOPED_TRACE(bytes.toStdString());
        TPoLineReader reader(bytes);
        TPoParser parser;
        const TPoEntry* po = parser.ReadNextEntry(reader);
        ASSERT_NE(po, nullptr);
        EXPECT_EQ(po->MsgId, "a");
        EXPECT_THROW(parser.ReadNextEntry(reader), Exception);
        EXPECT_EQ(parser.ErrorLine(), 4);
    }
}

// A string of more than a megabyte is unescaped where it was decoded when it ends its line;
// wherever it stands, it must read as any other string does.
TEST(TPoParser, VeryLongStringsReadAsShortOnes) {
    // Each pair is a written form and its meaning. Escapes shrink, so the place written to falls
    // behind the place read, while characters of one to four UTF-8 bytes must survive the shift.
    // The piece after \x41 begins with a backslash, so the hexadecimal digits end there however
    // many a reader would take.
    const std::vector<std::pair<QString, QString>> pieces = {{"plain words ", "plain words "},
                                                             {"\\n", "\n"},
                                                             {"\u00e9", "\u00e9"},
                                                             {"\\\"", "\""},
                                                             {"\\x41", "A"},
                                                             {"\\101", "A"},
                                                             {"\u65e5\u672c", "\u65e5\u672c"},
                                                             {"\U0001F600", "\U0001F600"},
                                                             {"\\\\", "\\"}};
    QString escaped, value;
    // Only whole rounds are added, so no escape is cut in half. A round adds 31 UTF-16 units to
    // escaped and 22 to value; 38710 rounds give 1200010 units, which is 1470980 bytes in UTF-8
    // and so well over a megabyte.
    while (escaped.size() < 1200000)
        for (const auto& [written, meant] : pieces) {
            escaped += written;
            value += meant;
        }
    const QString header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    const QString after = "\nmsgid \"after\"\nmsgstr \"A\"\n";
    struct TCase {
        const char* name;
        QString entry;
        QString id;
        QString translation;
    };
    // The long string stands once at the end of its line, then before another string, after one
    // with trailing blanks, and in the msgid, so both ways of unescaping are compared with the
    // same expected text.
    const TCase cases[] = {
        {"translation alone", "msgid \"k\"\nmsgstr \"" + escaped + "\"\n", "k", value},
        {"translation then a string", "msgid \"k\"\nmsgstr \"" + escaped + "\" \"end\"\n", "k",
         value + "end"},
        {"translation after a string", "msgid \"k\"\nmsgstr \"x\"\n\"" + escaped + "\"  \n", "k",
         "x" + value},
        {"id", "msgid \"" + escaped + "\"\nmsgstr \"k\"\n", value, "k"},
        {"id and its next string", "msgid \"" + escaped + "\"\n\"more\"\nmsgstr \"k\"\n",
         value + "more", "k"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TPoEntry> entries = Parse(header + c.entry + after);
        ASSERT_EQ(entries.size(), 3u);
        // Compared inside EXPECT_TRUE, so that a mismatch does not print strings of a million
        // characters.
        EXPECT_TRUE(entries[1].MsgId == c.id);
        EXPECT_TRUE(entries[1].Translation() == c.translation);
        EXPECT_EQ(entries[2].MsgId, "after");
        EXPECT_EQ(entries[2].IdLine, c.entry.count(u'\n') + 5);
    }
    // An escape that does not exist, at the end of the long string, still names its line.
    TPoParser parser;
    EXPECT_THROW(Parse(header + "msgid \"k\"\nmsgstr \"" + escaped + "\\q\"\n", parser), Exception);
    // Three header lines and the msgid come before the msgstr that holds the bad escape.
    EXPECT_EQ(parser.ErrorLine(), 5);
}

TEST(TPoParser, ByteOrderMarkAndMissingFinalEmptyLine) {
    const QString body = "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\nmsgstr \"d\"";
    const auto plain = Parse(body);
    // U+FEFF is encoded as the bytes EF BB BF at the very start. They must not become part of the
    // first keyword, or "msgid" would not be recognised.
    const auto marked = Parse(QString(QChar(0xFEFF)) + body);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(marked.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(marked[i].MsgId, plain[i].MsgId);
        EXPECT_EQ(marked[i].Translations, plain[i].Translations);
    }
    // The last string ends the input without a line end, and its entry must still be completed.
    EXPECT_EQ(plain[1].Translation(), "d");
}

TEST(TPoParser, CommentsBeforeAnEmptyLineBelongToTheNextEntry) {
    const auto entries = Parse("# a lone comment\n\n# translator\nmsgid \"\"\nmsgstr \"\"\n"
                               "\"Language: de\\n\"\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].IsHeader());
    // The blank line between the two comments neither ends an entry nor leaves a trace in the
    // list.
    EXPECT_EQ(entries[0].UserCommentList, QStringList({"# a lone comment", "# translator"}));
    EXPECT_EQ(entries[0].Translation(), "Language: de\n");
}

TEST(TPoParser, ContextsAreReadAndWrittenBack) {
    const auto entries =
        Parse("msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"\\117ffnen\"\n\n"
              "msgctxt \"\"\nmsgid \"Open\"\nmsgstr \"Auf\"\n\n"
              "msgid \"Open\"\nmsgstr \"Offen\"\n\n"
              "#| msgctxt \"old\"\n#~ msgctxt \"gone\"\n#~ msgid \"x\"\n#~ msgstr \"y\"\n");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].MsgCtxt, QString("menu"));
    // The context and the id are joined by the character U+0004, as gettext does in its compiled
    // catalogs, so "Open" in a menu and a plain "Open" do not collide.
    EXPECT_EQ(entries[0].Identity(), QString("menu") + QChar(4) + "Open");
    EXPECT_EQ(entries[1].MsgCtxt, QString(""));
    // An empty context is still a context: the separator stays in front, which keeps this entry
    // apart from the third one, whose MsgCtxt is unset.
    EXPECT_EQ(entries[1].Identity(), QString(QChar(4)) + "Open");
    EXPECT_FALSE(entries[2].MsgCtxt.has_value());
    EXPECT_EQ(entries[2].Identity(), "Open");
    EXPECT_FALSE(entries[2].IsHeader());
    EXPECT_EQ(entries[3].AutoCommentList, QStringList{"#| msgctxt \"old\""});
    // Octal 117 is 64 + 8 + 7 = 79, the letter O. The writer puts out the character itself, not
    // the escape that was read.
    EXPECT_EQ(Write(entries[0]), "msgctxt \"menu\"\r\nmsgid \"Open\"\r\nmsgstr \"Offnen\"\r\n\r\n");
    EXPECT_EQ(Write(entries[1]), "msgctxt \"\"\r\nmsgid \"Open\"\r\nmsgstr \"Auf\"\r\n\r\n");
    EXPECT_EQ(Write(entries[3]), "#| msgctxt \"old\"\r\n#~ msgctxt \"gone\"\r\n#~ msgid \"x\"\r\n"
                                 "#~ msgstr \"y\"\r\n\r\n");
}

TEST(TPoParser, EntriesWithoutBlankLinesBetweenThemStaySeparate) {
    const auto entries =
        Parse("msgid \"Open\"\nmsgstr \"Auf\"\nmsgid \"Close\"\nmsgstr \"Zu\"\n"
              "# note\nmsgctxt \"m\"\nmsgid \"Close\"\nmsgstr \"Schliessen\"\n"
              "#~ msgid \"o\"\n#~ msgstr \"p\"\n#~ msgid \"q\"\n#~ msgstr[0] \"r\"\n"
              "#~ msgstr[1] \"s\"\nmsgid \"z\"\nmsgid_plural \"zs\"\nmsgstr[0] \"Z\"\n"
              "msgstr[1] \"Zs\"\n");
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].MsgId, "Open");
    EXPECT_EQ(entries[0].Translation(), "Auf");
    EXPECT_EQ(entries[1].MsgId, "Close");
    // The "# note" after this entry's msgstr already begins the next entry, though no blank line
    // stands between them.
    EXPECT_EQ(entries[1].UserCommentList, QStringList());
    EXPECT_EQ(entries[2].UserCommentList, QStringList{"# note"});
    EXPECT_EQ(entries[2].MsgCtxt, QString("m"));
    EXPECT_EQ(entries[3].HistCommentList, QStringList({"#~ msgid \"o\"", "#~ msgstr \"p\""}));
    // The msgid line and two indexed msgstr lines; the second msgstr must continue the obsolete
    // entry, not open a new one.
    EXPECT_EQ(entries[4].HistCommentList.size(), 3);
    EXPECT_EQ(entries[5].MsgId, "z");
    EXPECT_EQ(entries[5].MsgIdPlural, std::optional<QString>("zs"));
    EXPECT_EQ(entries[5].Translations, QStringList({"Z", "Zs"}));
}

TEST(TPoParser, ObsoleteEntriesAreOfTheirKindAndWrittenFromTheirLines) {
    const auto entries = Parse("#~ msgid \"old\"\n#~ msgstr \"alt\"\n\n"
                               "#, fuzzy\n#~ msgid \"older\"\n#~ msgstr \"aelter\"\n");
    ASSERT_EQ(entries.size(), 2u);
    for (const TPoEntry& po : entries) {
        EXPECT_EQ(po.Kind, ekObsolete);
        // The old id stays in the "#~" lines and MsgId remains empty, as a header's is, so code
        // that looks for the header or for an id has to consider Kind as well.
        EXPECT_EQ(po.MsgId, "");
    }
    EXPECT_TRUE(entries[1].Fuzzy);
    EXPECT_EQ(Write(entries[0]), "#~ msgid \"old\"\r\n#~ msgstr \"alt\"\r\n\r\n");
    EXPECT_EQ(Write(entries[1]), "#, fuzzy\r\n#~ msgid \"older\"\r\n#~ msgstr \"aelter\"\r\n\r\n");
}

TEST(TPoEntry, CommentsAreWrittenInGettextOrder) {
    const auto entries = Parse("# translator note\n#. extracted\n#: src/a.c:1\n"
                               "#, fuzzy, c-format\n#| msgid \"old %d\"\nmsgid \"new %d\"\n"
                               "msgstr \"neu %d\"\n");
    ASSERT_EQ(entries.size(), 1u);
    // Extracted comments, references and previous ids share one list in file order; the flag line
    // is not among them.
    EXPECT_EQ(entries[0].AutoCommentList,
              QStringList({"#. extracted", "#: src/a.c:1", "#| msgid \"old %d\""}));
    // The flag line goes before "#|" but after "#:", although both of those come from the same
    // list, so the writer has to divide that list around the flags.
    EXPECT_EQ(Write(entries[0]), "# translator note\r\n#. extracted\r\n#: src/a.c:1\r\n"
                                 "#, fuzzy, c-format\r\n#| msgid \"old %d\"\r\n"
                                 "msgid \"new %d\"\r\nmsgstr \"neu %d\"\r\n\r\n");
}

// An entry written whole is laid out as gettext writes it: the header has no form of its own,
// a text that does not fit begins after an empty literal, and the file's width counts.
TEST(TPoEntry, IsWrittenInTheLayoutOfItsFile) {
    EXPECT_EQ(Write(TPoEntry()), "msgid \"\"\r\nmsgstr \"\"\r\n\r\n");
    TPoEntry po;
    // 30 + 1 + 50 = 81 characters, too many for one line in the default layout. The break falls
    // after the blank, which stays at the end of the first part: 31 characters, then 50.
    po.MsgId = QString(30, u'a') + " " + QString(50, u'b');
    EXPECT_EQ(Write(po), "msgid \"\"\r\n\"" + QByteArray(30, 'a') + " \"\r\n\"" +
                             QByteArray(50, 'b') + "\"\r\nmsgstr \"\"\r\n\r\n");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TPoStream stream(buffer);
    // A width of 0 turns wrapping off, so the same 81 characters stay in one literal beside the
    // keyword.
    po.WriteToStream(stream, true, true, TPoLayout(0));
    stream.Flush();
    EXPECT_EQ(buffer.data(), "msgid \"" + QByteArray(30, 'a') + " " + QByteArray(50, 'b') +
                                 "\"\r\nmsgstr \"\"\r\n\r\n");
}

TEST(DetectPoCharset, ReadsTheHeaderBeforeTheCharsetIsKnown) {
    // The entry after the header has no msgstr here; the search must not need the rest of the text
    // to be complete.
    EXPECT_EQ(DetectPoCharset("# c\nmsgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; "
                              "charset=ISO-8859-2\\n\"\n\nmsgid \"a\"\n"),
              "ISO-8859-2");
    // With a byte order mark in front, the charset named in the header is not reported.
    EXPECT_EQ(DetectPoCharset("\xEF\xBB\xBFmsgid \"\"\nmsgstr \"Content-Type: text/plain; "
                              "charset=ISO-8859-2\\n\"\n\n"),
              "");
    // The charset stands in a msgid, which is not empty, so this is an ordinary entry and its text
    // says nothing about the file.
    EXPECT_EQ(DetectPoCharset("msgid \"Content-Type: text/plain; charset=KOI8-R\"\n"
                              "msgstr \"\"\n\n"),
              "");
    // The text stops right after the closing quote, and the last character of the name must not be
    // lost.
    EXPECT_EQ(DetectPoCharset("msgid \"\"\nmsgstr \"Content-Type: text/plain; "
                              "charset=ISO-8859-15\\n\""),
              "ISO-8859-15");
}

// Every way of writing the header's first line that the parser takes finds the charset; a
// file with no empty id has none.
TEST(DetectPoCharset, FindsTheHeaderHoweverItsIdIsWritten) {
    const QByteArray header = "msgstr \"Content-Type: text/plain; charset=KOI8-R\\n\"\n";
    // The header need not be the first entry, and its empty id may have several empty strings. An
    // empty id under a msgctxt does not count, nor does one holding a blank; msgid_plural must not
    // pass for msgid because it begins alike, and a commented msgid is no id.
    const struct {
        QByteArray head;
        const char* charset;
    } cases[] = {
        {"msgid \"\"\n" + header, "KOI8-R"},
        {"  MsgId\t\"\"  \r\n" + header, "KOI8-R"},
        {"msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"\"\n" + header, "KOI8-R"},
        {"msgid \"\"\n\"\"\n" + header, "KOI8-R"},
        {"msgctxt \"c\"\nmsgid \"\"\n" + header, ""},
        {"msgid \" \"\n" + header, ""},
        {"msgid_plural \"\"\n" + header, ""},
        {"# msgid \"\"\n" + header, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectPoCharset(c.head), c.charset) << c.head.constData();
}

} // namespace
