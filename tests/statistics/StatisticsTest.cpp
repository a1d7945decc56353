/*
 * Exercises the catalog statistics from the single percentage up to the search for catalogs in a
 * folder tree. The first tests feed numbers straight to the percent, gate and formatting
 * functions. The counting tests then read stored fixtures or catalogs written to a temporary
 * folder, and compare the counts and the error texts. The longest of them takes a full load
 * followed by CountEntries as its reference and holds CountCatalogFile to it, whatever the size of
 * the pieces or the kind of file. The tests share no mutable state, so they can run in any order.
 */
#include "statistics/Statistics.h"
#include "statistics/CatalogTree.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LoadedCounts.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Builds the path without checking that the file exists. The test for a missing catalog relies on
// this, since it asks for a fixture that is not there.
QString Fixture(const char* name) {
    return FixtureDir() + "/" + name;
}

// Rounded down: a share short of the whole is never 100, and the figure is what a gate of
// that many percent passes on; one decimal where the whole number would hide a part.
TEST(Percentage, RoundsDownAndShowsADecimalWhereTheWholeNumberHidesAPart) {
    // The whole figure and the text are held apart because they differ near the ends: 866 of 869
    // is 99.65%, which gives 99 as a number and "99.6" as text.
    struct Case {
        qsizetype count, total;
        int whole;
        const char* text;
    };
    // In the middle of the range the fraction is simply dropped: 5 of 8 is 62.5%, and both forms
    // say 62. A decimal appears only below 1 and above 99, where 0 or 99 would hide something. 99
    // of 100 and 990 of 1000 are exactly 99, so they get none.
    for (const Case& c : {
             Case{1, 8, 12, "12"},
             Case{5, 8, 62, "62"},
             Case{2, 3, 66, "66"},
             Case{7, 10, 70, "70"},
             Case{0, 5, 0, "0"},
             Case{5, 5, 100, "100"},
             Case{99, 100, 99, "99"},
             Case{990, 1000, 99, "99"},
             Case{866, 869, 99, "99.6"},    // never 100 with 3 untranslated
             Case{999, 1000, 99, "99.9"},   // 99.9, not 100
             Case{9999, 10000, 99, "99.9"}, // 99.99 rounded down
             Case{3, 869, 0, "0.3"},        // the 3 untranslated beside it are no 0
             Case{1, 1000, 0, "0.1"},
             Case{1, 10000, 0, "<0.1"},
             Case{1, 100, 1, "1"},
             Case{199, 200, 99, "99.5"},
             Case{qsizetype(10227523), qsizetype(10227524), 99, "99.9"},
         }) {
        EXPECT_EQ(Percentage(c.count, c.total), c.whole) << c.count << "/" << c.total;
        EXPECT_EQ(PercentText(c.count, c.total), QString(c.text)) << c.count << "/" << c.total;
    }
    // With nothing to count there is no share at all, neither 0 nor 100, so callers must test the
    // optional before using it.
    EXPECT_EQ(Percentage(0, 0), std::nullopt);
    EXPECT_EQ(PercentText(0, 0), std::nullopt);
    // The decimal as the locale writes it.
    EXPECT_EQ(PercentText(866, 869, QLocale(QLocale::German)), QString("99,6"));
    // Only the decimal separator follows the locale; the "<" in front stays.
    EXPECT_EQ(PercentText(1, 10000, QLocale(QLocale::German)), QString("<0,1"));
}

// The figure shown and the gate agree for every share: --min-translated of the shown figure
// passes, of the next figure up it fails, and only a whole catalog shows 100.
TEST(Percentage, TheShownFigureIsWhatTheGatePasses) {
    // Runs the gate on statistics made by hand. The two parts must add up to the total, as they
    // would after a real count. CheckGates returns what failed, so an empty result means the gate
    // passed.
    const auto passes = [](qsizetype translated, qsizetype total, double percent) {
        TPoStatistics s;
        s.Entries = total;
        s.Translated = translated;
        s.NotTranslated = total - translated;
        TGates gates;
        gates.MinTranslated = percent;
        return CheckGates(s, gates).empty();
    };
    // Totals on both sides of 100 and 1000 are included, because there one entry changes from more
    // than a percent or a tenth to less than one.
    for (qsizetype total : {1, 3, 7, 99, 100, 101, 869, 1000, 1117, 20001}) {
        // The two counts at the top are put in by hand because the stride below can step over
        // total - 1 and stops before total. They matter most: one entry short of the whole must
        // not show as 100.
        std::vector<qsizetype> counts{total - 1, total};
        // About 150 samples are enough for a large total: 20001 advances by 133, while totals
        // below 300 are tried at every count. A count that comes up twice is merely checked twice.
        for (qsizetype n = 0; n < total; n += std::max<qsizetype>(1, total / 150))
            counts.push_back(n);
        for (qsizetype translated : counts) {
            SCOPED_TRACE(std::to_string(translated) + "/" + std::to_string(total));
            // The optional can be dereferenced because every total above is at least 1; only a
            // total of 0 gives no text.
            const QString shown = *PercentText(translated, total);
            EXPECT_EQ(shown == "100", translated == total);
            EXPECT_EQ(QString::number(*Percentage(translated, total)) == "100",
                      translated == total);
            if (shown.startsWith('<')) continue;
            EXPECT_TRUE(passes(translated, total, shown.toDouble()));
            // The next figure up depends on the precision shown. 2 of 3 shows "66", so 66 must
            // pass and 67 fail; 868 of 869 shows "99.8", so 99.8 must pass and 99.9 fail.
            const double step = shown.contains('.') ? 0.1 : 1.0;
            if (shown != "100") {
                EXPECT_FALSE(passes(translated, total, shown.toDouble() + step));
            }
        }
    }
}

// The window groups digits as its locale does; the command mode's outputs, which scripts read,
// never do.
TEST(FormatStatistics, GroupsDigitsOnlyInTheLocaleAskedFor) {
    TPoStatistics s;
    s.Entries = 10227524;
    s.Translated = 10227523;
    s.NotTranslated = 1;
    s.TemplateChars = 123456;
    s.TranslationChars = 654321;
    // In order: all words of the template, then its translated, fuzzy and untranslated words, then
    // the words of the translation. The middle three add up to the first: 1999990 + 0 + 10 =
    // 2000000.
    s.Words = {2000000, 1999990, 0, 10, 1500000};
    // Without a locale argument the digits stay ungrouped. The second argument is what stands
    // between the template and the translation part of a text.
    const TStatisticsTexts plain = FormatStatistics(s, "|");
    EXPECT_EQ(plain.Entries, "10227524");
    EXPECT_EQ(plain.Translated, "10227523 (99.9%)");
    EXPECT_EQ(plain.Fuzzy, "0 (0%)");
    EXPECT_EQ(plain.NotTranslated, "1 (<0.1%)");
    EXPECT_EQ(plain.Chars, "Template = 123456|Translation = 654321");
    EXPECT_EQ(plain.Words, "Template = 2000000 (translated 1999990, fuzzy 0, untranslated 10)|"
                           "Translation = 1500000");
    const TStatisticsTexts english = FormatStatistics(s, "|", QLocale(QLocale::English));
    EXPECT_EQ(english.Entries, "10,227,524");
    EXPECT_EQ(english.Translated, "10,227,523 (99.9%)");
    EXPECT_EQ(english.Words, "Template = 2,000,000 (translated 1,999,990, fuzzy 0, untranslated "
                             "10)|Translation = 1,500,000");
    const TStatisticsTexts german = FormatStatistics(s, "|", QLocale(QLocale::German));
    EXPECT_EQ(german.Entries, "10.227.524");
    EXPECT_EQ(german.Translated, "10.227.523 (99,9%)");
    EXPECT_EQ(german.Chars, "Template = 123.456|Translation = 654.321");
}

TEST(CountEntries, CountsTranslatedUntranslatedAndFuzzy) {
    const TCountResult result = CountCatalogFile(Fixture("ten.po"));
    ASSERT_TRUE(result.Stats) << result.Error.toStdString();
    const TPoStatistics& s = *result.Stats;
    // The obsolete entry is left out; the plural entry with empty forms is not translated.
    EXPECT_EQ(s.Entries, 10);
    EXPECT_EQ(s.Translated, 5);
    EXPECT_EQ(s.Fuzzy, 2);
    EXPECT_EQ(s.NotTranslated, 3);
    EXPECT_EQ(TranslatedWithFuzzy(s), 7);
    // Ids, plural ids and every form, nothing between the forms.
    const QString ids = "OneTwoThreeFour %dFivefilefilesSevenEightdirdirsTen";
    // 51 UTF-16 code units. The space and the "%d" in "Four %d" count as characters, although the
    // directive is not counted as a word.
    EXPECT_EQ(s.TemplateChars, ids.size());
    const QString strs = QString::fromUtf8("EinsZweiDrei?Vier %dFünfDateiDateienSieben");
    // 42 code units: the "ü" counts once here, though it takes two bytes in UTF-8.
    EXPECT_EQ(s.TranslationChars, strs.size());
    EXPECT_EQ(s.Header[hiLanguage], "de");
    EXPECT_EQ(s.Header[hiProjectId], "demo 1.0");
    // "Four %d" declares c-format: its directive is no word.
    EXPECT_EQ(s.Words.Source, 12);
    // The three parts divide the 12 words of the template: 6 + 2 + 4. Ten entries give 12 words
    // because "file"/"files" and "dir"/"dirs" count both of their ids.
    EXPECT_EQ(s.Words.Translated, 6);
    EXPECT_EQ(s.Words.Fuzzy, 2);
    EXPECT_EQ(s.Words.Untranslated, 4);
    EXPECT_EQ(s.Words.Target, 8);

    const TStatisticsTexts texts = FormatStatistics(s, "\r\n");
    EXPECT_EQ(texts.Entries, "10");
    // Translated is not fuzzy here as in the table and the gates; the three parts add up.
    EXPECT_EQ(texts.Translated, "5 (50%)");
    EXPECT_EQ(texts.Fuzzy, "2 (20%)");
    EXPECT_EQ(texts.NotTranslated, "3 (30%)");
    EXPECT_EQ(texts.Chars,
              QString("Template = %1\r\nTranslation = %2").arg(ids.size()).arg(strs.size()));
}

// Ids that begin with "#" are counted as any other, next to obsolete entries, which are not;
// read whole or in pieces.
TEST(CountEntries, IdsThatBeginWithAHashAreCountedObsoleteEntriesAreNot) {
    QTemporaryDir dir;
    const QString path = dir.filePath("hash.po");
    WriteBytes(path, "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                     "#~ msgid \"old\"\n#~ msgstr \"alt\"\n\n"
                     "msgid \"#*1\"\nmsgstr \"eins\"\n\n"
                     "msgid \"#*note\"\nmsgstr \"\"\n\n"
                     "#~ msgid \"older\"\n#~ msgstr \"aelter\"\n\n"
                     "msgid \"##\"\nmsgstr \"x\"\n\n"
                     "#, fuzzy\nmsgid \"## Install\"\nmsgstr \"Installieren\"\n");
    // The third number of a split caps a piece in bytes. At 40 bytes this file falls into many
    // pieces, so the reader has to cope with cuts near ids that start with "#" and near the
    // obsolete entries.
    for (const TPoSplit& split : {TPoSplit{1}, TPoSplit{3, 1, 40}}) {
        const TCountResult result = CountCatalogFile(path, split);
        ASSERT_TRUE(result.Stats) << result.Error.toStdString();
        // The four are "#*1" and "##", both translated, "#*note", which has no translation, and
        // the fuzzy "## Install".
        EXPECT_EQ(result.Stats->Entries, 4);
        EXPECT_EQ(result.Stats->Translated, 2);
        EXPECT_EQ(result.Stats->NotTranslated, 1);
        EXPECT_EQ(result.Stats->Fuzzy, 1);
        // The ids run together: 3 + 6 + 2 + 10 = 21 characters. An obsolete "old" or "older" that
        // slipped in would make the sum larger.
        EXPECT_EQ(result.Stats->TemplateChars, QString("#*1#*note#### Install").size());
    }
}

TEST(CountEntries, ThirdsAndAnEmptyCatalog) {
    const TCountResult three = CountCatalogFile(Fixture("three.po"));
    ASSERT_TRUE(three.Stats);
    // Each share is rounded down on its own, so 33 and 66 do not add up to 100.
    const TStatisticsTexts texts = FormatStatistics(*three.Stats, "\n");
    EXPECT_EQ(texts.Translated, "1 (33%)");
    EXPECT_EQ(texts.NotTranslated, "2 (66%)");

    const TCountResult empty = CountCatalogFile(Fixture("header-only.po"));
    ASSERT_TRUE(empty.Stats);
    // Having no entries means having no percentage, so the texts are a bare "0" without brackets.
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
        {Fixture("error-line-8.po"), Fixture("error-line-8.po") + ": line 8: A second msgstr."},
        {Fixture("duplicate.po"), Fixture("duplicate.po") +
                                      ": line 4: duplicate message definition of \"a\"; the "
                                      "first definition is in line 1"},
    };
    // A failed count must give no statistics at all, not those of the entries read before the
    // error.
    for (const Case& c : cases) {
        const TCountResult result = CountCatalogFile(c.path);
        EXPECT_FALSE(result.Stats) << c.path.toStdString();
        EXPECT_EQ(result.Error, c.error);
    }
}

// Counting keeps no entries but reads through the parser of a full load: in one piece or
// many, it gives what a load and a count of the loaded catalog give, errors included.
TEST(CountCatalogFile, CountsAsTheLoadedCatalogCounts) {
    const std::string header = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n"
                               "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    std::string filler;
    // Mixes the states: e0, e4 and e8 are flagged fuzzy, and e0, e3, e6 and e9 have no
    // translation, so e0 is both. The "ü" takes two bytes, which lets a piece end in the middle of
    // a character.
    for (int i = 0; i < 12; ++i)
        filler += (i % 4 == 0 ? "#, fuzzy\n" : "") + std::string("msgid \"e") + std::to_string(i) +
                  "\"\nmsgstr \"" + (i % 3 ? "t\u00fc" : "") + "\"\n\n";
    const std::string plural =
        "msgid \"f\"\nmsgid_plural \"fs\"\nmsgstr[0] \"x\"\nmsgstr[1] \"\"\n\n";
    const std::string obsolete = "#~ msgid \"o\"\n#~ msgstr \"p\"\n\n";
    struct Case {
        const char* name;
        // Kept as raw bytes because some cases hold Latin-1 or invalid UTF-8, which would not
        // survive a conversion to QString.
        std::string text;
        bool fails = false;
    } cases[] = {
        {"counts", header + filler + plural + obsolete +
                       "msgctxt \"c\"\nmsgid \"e1\"\nmsgstr \"\u00e4\"\n\n" + filler.substr(0, 0) +
                       "# end\n"},
        {"no header", filler},
        {"header later", filler + header},
        {"latin-1", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n" +
                        std::string("msgid \"caf\xE9\"\nmsgstr \"\xE9t\xE9\"\n\n") + filler},
        {"parse error late", header + filler + filler.substr(0, 0) + "msgid \"z\"\nmsgid \"y\"\n",
         true},
        {"invalid bytes", header + filler + "msgid \"q\"\nmsgstr \"\xC3(\"\n", true},
        {"duplicate in context, far apart",
         header + "msgctxt \"m\"\nmsgid \"d\"\nmsgstr \"1\"\n\n" + filler +
             "msgctxt \"m\"\nmsgid \"d\"\nmsgstr \"2\"\n\n" + filler,
         true},
        {"duplicate before a parse error",
         header + filler + "msgid \"e3\"\nmsgstr \"\"\n\nmsgstr \"x\"\n", true},
        {"same id, other contexts", header + "msgid \"d\"\nmsgstr \"1\"\n\n" + filler +
                                        "msgctxt \"\"\nmsgid \"d\"\nmsgstr \"2\"\n\n" +
                                        "msgctxt \"m\"\nmsgid \"d\"\nmsgstr \"3\"\n\n"},
        {"ids like obsolete ones and headings",
         header + obsolete + filler +
             "msgid \"#*1\"\nmsgstr \"x\"\n\nmsgid \"## b\"\nmsgstr \"\"\n\n"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // The case's name becomes a file name, so names must differ and contain no slash. A
        // repeated name would also make mkfifo fail, as the pipe would already exist.
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".po");
        WriteBytes(path, QByteArray::fromStdString(c.text));
        TPoEntryList list;
        const QString loadError = LoadCatalogFile(path, list);
        // Checks the case itself first. Without this, a text meant to fail that loads cleanly
        // would still pass the comparisons below, since both ways would agree.
        EXPECT_EQ(!loadError.isEmpty(), c.fails) << c.name << ": " << loadError.toStdString();
        // The last reads the file a piece of at most 64 bytes at a time; the pipe cannot be
        // read where asked and is read whole.
        const QString pipePath = dir.filePath(QString::fromLatin1(c.name) + ".pipe.po");
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipePath).constData(), 0600), 0);
        const struct {
            const char* how;
            QString path;
            TPoSplit split;
        } readings[] = {{"1 piece", path, {1, 1}},
                        {"2 pieces", path, {2, 1}},
                        {"4 pieces", path, {4, 1}},
                        {"7 pieces", path, {7, 1}},
                        {"64-byte pieces", path, {2, 1, 64}},
                        {"a pipe", pipePath, {2, 1}}};
        for (const auto& r : readings) {
            std::thread writer;
            // Opening a pipe blocks until its other end is opened too, so the writer needs a
            // thread of its own while this one counts.
            if (r.path == pipePath)
                writer = std::thread([&] {
                    // The file closes when the lambda ends, and that gives the reader its end of
                    // file.
                    QFile pipe(pipePath);
                    if (pipe.open(QIODevice::WriteOnly)) pipe.write(c.text.data(), c.text.size());
                });
            const TCountResult counted = CountCatalogFile(r.path, r.split);
            // Must come before the assertion below: a failed ASSERT returns from the test, and
            // destroying a thread that is still joinable ends the whole program. The lambda also
            // refers to variables of these loops.
            if (writer.joinable()) writer.join();
            // Error texts begin with the path, so the load's message is rewritten for the pipe.
            // The copy is needed because replace changes the string in place and loadError is used
            // again.
            EXPECT_EQ(counted.Error, QString(loadError).replace(path, r.path))
                << c.name << ", " << r.how;
            ASSERT_EQ(counted.Stats.has_value(), loadError.isEmpty()) << c.name;
            // For a catalog that fails, the error text is all there is to compare.
            if (!counted.Stats) continue;
            const TPoStatistics loaded = CountEntries(list);
            const TPoStatistics& s = *counted.Stats;
            EXPECT_EQ(s.Entries, loaded.Entries) << c.name;
            EXPECT_EQ(s.Translated, loaded.Translated) << c.name;
            EXPECT_EQ(s.NotTranslated, loaded.NotTranslated) << c.name;
            EXPECT_EQ(s.Fuzzy, loaded.Fuzzy) << c.name;
            EXPECT_EQ(s.TemplateChars, loaded.TemplateChars) << c.name;
            EXPECT_EQ(s.TranslationChars, loaded.TranslationChars) << c.name;
            EXPECT_TRUE(s.Words == loaded.Words) << c.name;
            EXPECT_EQ(s.Header, loaded.Header) << c.name;
        }
    }
}

// The header names the language; without it, the file's name or the nearest folder that is a
// language code, and a folder above LC_MESSAGES whatever code it holds.
TEST(CatalogLanguage, FromTheHeaderTheFileNameOrAFolder) {
    // The folders are not created, so the answer has to come from the path and the header value
    // alone. A header of one blank counts as none. "xyz" is accepted above LC_MESSAGES but not as
    // an ordinary folder, and codes come back as written, such as "zh-Hant".
    const struct {
        const char* path;
        const char* header;
        const char* language;
    } cases[] = {
        {"/p/de/fr.po", "es", "es"},
        {"/p/de/app.po", " ", "de"},
        {"/p/po/fr.po", "", "fr"},
        {"/p/po/app.fr.po", "", "fr"},
        {"/p/po/pt_BR.po", "", "pt_BR"},
        {"/p/po/sr@latin.po", "", "sr@latin"},
        {"/p/po/zh-Hant.po", "", "zh-Hant"},
        {"/p/po/ast.po", "", "ast"},
        {"/p/help/fr/manual.po", "", "fr"},
        {"/p/help/fr/po/manual.po", "", "fr"},
        {"/p/locale/pt_BR/LC_MESSAGES/app.po", "", "pt_BR"},
        {"/p/locale/xyz/LC_MESSAGES/app.po", "", "xyz"},
        {"/p/xyz/app.po", "", ""},
        {"/p/src/git.po", "", ""},
        {"/p/po/messages.po", "", ""},
        {"/p/po/app.po", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CatalogLanguage(c.path, c.header), c.language) << c.path;
}

// A folder given that holds no catalog, and an include pattern that matches no file kept in
// any folder searched, are named; files named on their own and the default pattern are not.
TEST(FindCatalogs, NamesTheFoldersAndPatternsThatFindNothing) {
    QTemporaryDir dir;
    const QString root = dir.path();
    for (const char* name :
         {"po/de.po", "po/fr.po", "help/app.pot", "only-pot/x.pot", "hidden/.git/de.po"}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(root + "/" + name).absolutePath()));
        WriteBytes(root + "/" + name, "msgid \"a\"\nmsgstr \"b\"\n");
    }
    ASSERT_TRUE(QDir().mkpath(root + "/empty/sub"));
    const auto path = [&](const char* relative) { return root + "/" + relative; };
    // The options list the include patterns first, then the exclude patterns. In the case that
    // excludes "de.po", the two templates match "*.pot", while the include "de.po" is reported
    // because its only match was excluded. A file named directly is returned even if it does not
    // exist, which is why absent.po counts towards the 2 found.
    const struct {
        const char* name;
        QStringList paths;
        TTreeOptions options;
        int found;
        QStringList folders, includes;
    } cases[] = {
        {"found", {path("po")}, {}, 2, {}, {}},
        {"an empty folder", {path("empty")}, {}, 0, {path("empty")}, {}},
        {"only hidden catalogs", {path("hidden")}, {}, 0, {path("hidden")}, {}},
        {"only templates", {path("only-pot")}, {}, 0, {path("only-pot")}, {}},
        {"one of two folders", {path("po"), path("empty")}, {}, 2, {path("empty")}, {}},
        {"every catalog excluded", {path("po")}, {{}, {"*.po"}}, 0, {path("po")}, {}},
        {"a pattern of two finds nothing", {root}, {{"*.po", "*.mo"}, {}}, 2, {}, {"*.mo"}},
        {"a pattern finds only what is excluded",
         {root},
         {{"*.pot", "de.po"}, {"de.po"}},
         2,
         {},
         {"de.po"}},
        {"a path pattern", {root}, {{"po/*.po", "help/*.po"}, {}}, 2, {}, {"help/*.po"}},
        {"files only: patterns are for folders",
         {path("po/de.po"), path("absent.po")},
         {{"*.mo"}, {}},
         2,
         {},
         {}},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, so that misses of an earlier search cannot show up in this
        // one.
        TSearchMisses misses;
        const QStringList found = FindCatalogs(c.paths, c.options, &misses);
        EXPECT_EQ(found.size(), c.found) << c.name << ": " << found.join(' ').toStdString();
        EXPECT_EQ(misses.Folders, c.folders) << c.name;
        EXPECT_EQ(misses.Includes, c.includes) << c.name;
    }
}

} // namespace
