// Small catalogs that break gettext's grammar or their charset, and some that only look as
// if they did: each is refused at its line or read as gettext reads it, and gettext's own
// compiler refuses or accepts the same files.
#include "catalog/PoEntryList.h"
#include "platform/Exception.h"
#include "tests/common/FileBytes.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char* const Utf8Header =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

struct MalformedCase {
    const char* name;
    const char* body;    // follows Utf8Header, so its first line is line 5
    int line;            // where the load fails; 0: it loads
    const char* entries; // for a catalog that loads: its entries in file order, "|" between,
                         // a context before its id with ":" (header and obsolete entries left out)
    bool msgfmtRefuses;  // differs from line != 0 only where noted below
    const char* header = Utf8Header;
};

std::string Entries(const TPoEntryList& list) {
    std::vector<const TPoEntry*> all;
    list.ForEachEntry([&](const TPoEntry& po) { all.push_back(&po); });
    std::string out;
    for (const TPoEntry* po : all) {
        if (po->IsHeader() || po->IsObsolete()) continue;
        if (!out.empty()) out += "|";
        if (po->MsgCtxt) out += po->MsgCtxt->toStdString() + ":";
        out += po->MsgId.toStdString();
    }
    return out;
}

class MalformedCatalogTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedCatalogTest, IsRefusedOrReadAsGettextDoes) {
    const MalformedCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("case.po");
    WriteBytes(path, QByteArray(c.header) + c.body);

    TPoEntryList list;
    EXPECT_EQ(list.LoadFromFile(path), c.line);
    if (c.line == 0) {
        EXPECT_EQ(Entries(list), c.entries);
        // Read as it is, it is written as it was.
        list.SaveToFile(dir.filePath("saved.po"), true);
        QFile saved(dir.filePath("saved.po"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll().toStdString(), std::string(c.header) + c.body);
    }

    if (QStandardPaths::findExecutable("msgfmt").isEmpty())
        GTEST_SKIP() << "msgfmt is not installed";
    QProcess msgfmt;
    msgfmt.start("msgfmt", {"-o", "/dev/null", path});
    ASSERT_TRUE(msgfmt.waitForFinished(60000));
    EXPECT_EQ(msgfmt.exitCode() != 0, c.msgfmtRefuses)
        << msgfmt.readAllStandardError().toStdString();
}

const char* const Latin1Header =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n";

INSTANTIATE_TEST_SUITE_P(
    Grammar, MalformedCatalogTest,
    testing::Values(
        // Read as gettext reads them.
        MalformedCase{"NoBlankLines",
                      "msgid \"Open\"\nmsgstr \"Auf\"\nmsgid \"Close\"\nmsgstr \"Zu\"\n", 0,
                      "Open|Close", false},
        MalformedCase{"CommentAfterTranslation",
                      "msgid \"Open\"\nmsgstr \"Auf\"\n# next\nmsgid \"Close\"\nmsgstr \"Zu\"\n", 0,
                      "Open|Close", false},
        MalformedCase{
            "ContextAfterTranslation",
            "msgid \"Open\"\nmsgstr \"Auf\"\nmsgctxt \"m\"\nmsgid \"Open\"\nmsgstr \"Zu\"\n", 0,
            "Open|m:Open", false},
        MalformedCase{
            "SameIdInThreeContexts",
            "msgctxt \"m\"\nmsgid \"a\"\nmsgstr \"b\"\n\nmsgctxt \"\"\nmsgid \"a\"\nmsgstr "
            "\"c\"\n\nmsgid \"a\"\nmsgstr \"d\"\n",
            0, "m:a|:a|a", false},
        MalformedCase{"BlankLineInsideAnEntry", "msgid \"a\"\n\nmsgstr \"b\"\n", 0, "a", false},
        MalformedCase{"CommentBlockBeforeAnEntry", "# lone\n\nmsgid \"a\"\nmsgstr \"b\"\n", 0, "a",
                      false},
        MalformedCase{
            "ObsoleteEntriesWithoutBlankLines",
            "msgid \"a\"\nmsgstr \"b\"\n#~ msgid \"o\"\n#~ msgstr \"p\"\n#~ msgctxt \"q\"\n"
            "#~ msgid \"o\"\n#~ msgstr \"r\"\n",
            0, "a", false},
        MalformedCase{"CommentsAfterTheLastEntry", "msgid \"a\"\nmsgstr \"b\"\n\n# end\n", 0, "a",
                      false},
        MalformedCase{"MissingFinalLineEnd", "msgid \"a\"\nmsgstr \"b\"", 0, "a", false},
        // Not a header: an empty id with a plural id is a message, saved where it stands.
        MalformedCase{
            "EmptyIdWithAPluralId",
            "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"\"\nmsgid_plural \"p\"\nmsgstr[0] \"x\"\n"
            "msgstr[1] \"y\"\n",
            0, "a|", false, ""},
        // gettext reads tokens, with any blanks and line breaks between them.
        MalformedCase{"KeywordAndStringOnTwoLines", "msgid\n\"a\"\nmsgstr\n\"b\"\n", 0, "a", false},
        MalformedCase{"TwoKeywordsInOneLine", "msgid \"a\" msgstr \"b\"\n", 0, "a", false},
        MalformedCase{"TwoEntriesInOneLine",
                      "msgid \"a\" \"b\"\nmsgstr \"x\" msgid \"c\" msgstr \"d\" msgid \"e\"\n"
                      "msgstr \"f\"\n",
                      0, "ab|c|e", false},
        MalformedCase{"BlankLineBetweenStrings", "msgid \"a\"\nmsgstr \"b\"\n\n\"c\"\n", 0, "a",
                      false},
        // A blank line inside the header: the string after it is the header's too.
        MalformedCase{"StringAfterTheHeadersBlankLine",
                      "\"Language: de\\n\"\nmsgid \"a\"\nmsgstr \"b\"\n\n", 0, "a", false},
        MalformedCase{
            "DomainDirective",
            "msgid \"a\"\nmsgstr \"b\"\n\ndomain \"other\"\n\nmsgid \"c\"\nmsgstr \"d\"\n", 0,
            "a|c", false},
        MalformedCase{"CommentAfterTheLastString",
                      "msgid \"a\"\nmsgstr \"b\" # next\nmsgid \"c\"\nmsgstr \"d\"\n", 0, "a|c",
                      false},
        // A lone CR is no line end for gettext but space between tokens.
        MalformedCase{"LoneCarriageReturns",
                      "msgid \"a\"\rmsgstr \"b\"\r\rmsgid \"c\"\rmsgstr \"d\"\r", 0, "a|c", false},
        MalformedCase{"EscapesGettextKnows",
                      "msgid \"a\"\nmsgstr \"\\a\\b\\f\\v\\r\\t\\n\\\\\\\"\\101\\x41\\x4142\"\n", 0,
                      "a", false},
        MalformedCase{"ValidLatin1", "msgid \"caf\xE9\"\nmsgstr \"\"\n", 0, "caf\xC3\xA9", false,
                      Latin1Header},
        // Our own leniencies: gettext refuses these.
        MalformedCase{"KeywordsInCapitals", "MSGID \"a\"\nMSGSTR \"b\"\n", 0, "a", true},

        // Refused at their line.
        MalformedCase{"LoneQuote", "msgid \"a\"\nmsgstr \"\n", 6, "", true},
        MalformedCase{"SecondMsgstr", "msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", 7, "", true},
        // A missing msgstr is named at the msgid line of its entry, as gettext names it.
        MalformedCase{"SecondMsgid", "msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n", 5, "", true},
        MalformedCase{"MsgidWithoutMsgstr", "msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n", 5, "",
                      true},
        MalformedCase{"MsgidAtTheEnd", "msgid \"a\"\n", 5, "", true},
        MalformedCase{"SecondMsgidPlural",
                      "msgid \"a\"\nmsgid_plural \"b\"\nmsgid_plural \"c\"\nmsgstr[0] \"x\"\n", 7,
                      "", true},
        MalformedCase{"PluralFormsOutOfOrder",
                      "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[1] \"x\"\nmsgstr[0] \"y\"\n", 7, "",
                      true},
        MalformedCase{"PluralFormsWithAGap",
                      "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"x\"\nmsgstr[2] \"y\"\n", 8, "",
                      true},
        MalformedCase{
            "PluralFormTen",
            "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"x\"\nmsgstr[1] \"y\"\nmsgstr[10] \"z\"\n",
            9, "", true},
        MalformedCase{"PluralWithoutIndexedForms",
                      "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr \"x\"\n", 7, "", true},
        MalformedCase{"IndexedFormsWithoutPlural", "msgid \"a\"\nmsgstr[0] \"x\"\n", 6, "", true},
        MalformedCase{"ContextAfterTheId", "msgid \"a\"\nmsgctxt \"c\"\nmsgstr \"b\"\n", 5, "",
                      true},
        MalformedCase{"CommentBetweenIdAndTranslation", "msgid \"a\"\n# c\nmsgstr \"b\"\n", 5, "",
                      true},
        // Refused as gettext refuses them.
        MalformedCase{"QuoteInsideAString", "msgid \"a\"\nmsgstr \"b\"c\"\n", 6, "", true},
        MalformedCase{"UnknownEscape", "msgid \"a\"\nmsgstr \"b\\q\"\n", 6, "", true},
        MalformedCase{"PreviousIdLineWithoutKeyword",
                      "#, fuzzy\n#| garbage\nmsgid \"a\"\nmsgstr \"b\"\n", 6, "", true},
        MalformedCase{"PreviousIdLineWithAComment",
                      "#, fuzzy\n#| msgid \"a\" # x\nmsgid \"a\"\nmsgstr \"b\"\n", 6, "", true},
        MalformedCase{"KeywordWithoutItsString",
                      "msgid \"a\"\nmsgstr\n\nmsgid \"b\"\nmsgstr \"c\"\n", 8, "", true},
        MalformedCase{"UnknownKeyword", "msgid \"a\"\nmsgtxt \"b\"\n", 6, "", true},
        // Bytes that are not valid in the charset.
        MalformedCase{"InvalidUtf8InATranslation", "msgid \"a\"\nmsgstr \"\xC3(\"\n", 6, "", true},
        // gettext does not look at the bytes of comments; a save would write them back.
        MalformedCase{"InvalidUtf8InAComment",
                      "msgid \"a\"\nmsgstr \"b\"\n\n# caf\xE9\nmsgid \"c\"\nmsgstr \"d\"\n", 8, "",
                      false},
        MalformedCase{"TruncatedUtf8AtTheEnd", "msgid \"a\"\nmsgstr \"\xE2\x82", 6, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MalformedCatalog, DuplicateContextAndIdIsTheDuplicateError) {
    QTemporaryDir dir;
    const QString path = dir.filePath("dup.po");
    WriteBytes(path, QByteArray(Utf8Header) +
                         "msgctxt \"m\"\nmsgid \"a\"\nmsgstr \"b\"\n\nmsgctxt \"m\"\n"
                         "msgid \"a\"\nmsgstr \"c\"\n");
    TPoEntryList list;
    EXPECT_EQ(list.LoadFromFile(path), 10);
    EXPECT_EQ(list.LoadError(), "duplicate message definition of \"a\" in context \"m\"; the "
                                "first definition is in line 6");
}

TEST(MalformedCatalog, ErrorNamesTheLineAndTheReason) {
    TPoParser parser;
    const QByteArray bytes = QByteArray(Utf8Header) + "msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n";
    TPoLineReader reader(bytes);
    try {
        while (parser.ReadNextEntry(reader)) {
        }
        FAIL() << "accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Exception Exception in line 7:\r\nA second msgstr.");
    }
}

} // namespace
