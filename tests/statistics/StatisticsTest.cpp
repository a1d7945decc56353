#include "statistics/Statistics.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/TestPaths.h"

#include <gtest/gtest.h>

namespace {

QString Fixture(const char* name) {
    return FixtureDir() + "/" + name;
}

TEST(Percentage, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        qsizetype count, total;
        int expected;
    };
    for (const Case& c :
         {Case{1, 8, 12}, Case{3, 8, 38}, Case{5, 8, 62}, Case{1, 3, 33}, Case{2, 3, 67},
          Case{7, 10, 70}, Case{1, 200, 0}, Case{3, 200, 2}, Case{0, 5, 0}, Case{5, 5, 100}})
        EXPECT_EQ(Percentage(c.count, c.total), c.expected) << c.count << "/" << c.total;
    EXPECT_EQ(Percentage(0, 0), std::nullopt);
}

TEST(CountEntries, CountsTranslatedUntranslatedAndFuzzy) {
    const TCountResult result = CountCatalogFile(Fixture("ten.po"));
    ASSERT_TRUE(result.Stats) << result.Error.toStdString();
    const TPoStatistics& s = *result.Stats;
    // The obsolete entry is left out; the plural entry with empty forms is not translated.
    EXPECT_EQ(s.Entries, 10);
    EXPECT_EQ(s.Translated, 7);
    EXPECT_EQ(s.NotTranslated, 3);
    EXPECT_EQ(s.Fuzzy, 2);
    const QString ids = "OneTwoThreeFour %dFivefile" + QString(QChar(0)) + "filesSevenEightdir" +
                        QString(QChar(0)) + "dirsTen";
    EXPECT_EQ(s.TemplateChars, ids.size());
    const QString strs =
        QString::fromUtf8("EinsZweiDrei?Vier %dFünfDatei") + QChar(0) + "DateienSieben" + QChar(0);
    EXPECT_EQ(s.TranslationChars, strs.size());
    EXPECT_EQ(s.Header[hiLanguage], "de");
    EXPECT_EQ(s.Header[hiProjectId], "demo 1.0");

    const TStatisticsTexts texts = FormatStatistics(s, "\r\n");
    EXPECT_EQ(texts.Entries, "10");
    EXPECT_EQ(texts.Translated, "7 (70%)");
    EXPECT_EQ(texts.NotTranslated, "3 (30%)");
    EXPECT_EQ(texts.Fuzzy, "2");
    EXPECT_EQ(texts.Chars,
              QString("Template = %1\r\nTranslation = %2").arg(ids.size()).arg(strs.size()));
}

TEST(CountEntries, ThirdsAndAnEmptyCatalog) {
    const TCountResult three = CountCatalogFile(Fixture("three.po"));
    ASSERT_TRUE(three.Stats);
    const TStatisticsTexts texts = FormatStatistics(*three.Stats, "\n");
    EXPECT_EQ(texts.Translated, "1 (33%)");
    EXPECT_EQ(texts.NotTranslated, "2 (67%)");

    const TCountResult empty = CountCatalogFile(Fixture("header-only.po"));
    ASSERT_TRUE(empty.Stats);
    const TStatisticsTexts none = FormatStatistics(*empty.Stats, "\n");
    EXPECT_EQ(none.Entries, "0");
    EXPECT_EQ(none.Translated, "0");
    EXPECT_EQ(none.NotTranslated, "0");
}

TEST(CountCatalogFile, NamesTheFileAndWhyItCannotBeCounted) {
    struct Case {
        QString path, error;
    } cases[] = {
        {Fixture("absent.po"), Fixture("absent.po") + ": does not exist"},
        {FixtureDir(), FixtureDir() + ": is a folder"},
        {Fixture("error-line-8.po"),
         Fixture("error-line-8.po") + ": line 8: msgstr without msgid."},
        {Fixture("duplicate.po"), Fixture("duplicate.po") +
                                      ": This list of translations cannot handle MsgId duplicates. "
                                      "Please remove the duplicate of \"a\"."},
    };
    for (const Case& c : cases) {
        const TCountResult result = CountCatalogFile(c.path);
        EXPECT_FALSE(result.Stats) << c.path.toStdString();
        EXPECT_EQ(result.Error, c.error);
    }
}

} // namespace
