// Words of catalog texts: the rule, the directives of each format, and the table of Latin-1
// characters that must count as QTextBoundaryFinder does.
#include "statistics/Words.h"
#include "statistics/Statistics.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LoadedCounts.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct WordCase {
    const char* text; // UTF-8
    TPoFormat format;
    qsizetype words;
};

TEST(CountWords, TableOfCases) {
    const WordCase cases[] = {
        // Punctuation and blanks.
        {"", pfNone, 0},
        {"  ... !!! -- ", pfNone, 0},
        {"Hello, world!", pfNone, 2},
        {"end. Start", pfNone, 2},
        {"Ctrl+S", pfNone, 2},
        {"user@example.com", pfNone, 3}, // a full stop joins numbers, not letters
        {"e.g. etc.", pfNone, 3},
        {"\"Quoted\" (and bracketed)", pfNone, 3},
        {"line one\nline two\r\n", pfNone, 4},
        // Apostrophes and hyphens: an apostrophe between letters joins, a hyphen does not.
        {"Don't stop", pfNone, 2},
        {"l'homme d'affaires", pfNone, 2},
        {"'quoted'", pfNone, 1},
        {"e-mail address", pfNone, 3},
        {"well-known, up-to-date", pfNone, 5},
        // Numbers: separators between digits join them, a colon does not.
        {"3.14 and 1,000,000 items", pfNone, 4},
        {"version 2.0.1", pfNone, 2},
        {"10:30", pfNone, 2},
        {"v1.2 a.1", pfNone, 3},
        {"42", pfNone, 1},
        // Underscores join; alone they are no word.
        {"file_name_here", pfNone, 1},
        {"___ _x", pfNone, 1},
        // Letters beyond ASCII.
        {"Größe ändern", pfNone, 2},
        {"naïve café", pfNone, 2},
        {"Ελληνικά κείμενα", pfNone, 2},
        {"Переименовать файл", pfNone, 2},
        {"a\u00ADb", pfNone, 1}, // a soft hyphen belongs to the word it stands in
        {"ß·x", pfNone, 1},      // the middle dot joins letters, as in Catalan "l·l"
        // CJK: each ideograph a word of its own, a run of katakana one word.
        {"打开文件", pfNone, 4},
        {"ファイル", pfNone, 1},
        {"ファイルを開く", pfNone, 4},
        {"파일 열기", pfNone, 2},
        // Directives of the declared format are no words; undeclared, they are text.
        {"%d files", pfNone, 2},
        {"%d files", pfC, 1},
        {"%1$s of %2$s", pfC, 1},
        {"%-10.3lf%% done", pfC, 1},
        {"%*d, %.*s, %#x", pfC, 0},
        {"Size: %<PRIu64> bytes", pfC, 2},
        {"%sfoo", pfC, 1},
        {"100% sure", pfNone, 2},
        {"%s: %0:d of %1:d", pfObjectPascal, 1},
        {"%-8.2f kB", pfObjectPascal, 1},
        {"%(name)s has %(count)d items", pfPython, 2},
        {"%5.2f%% off", pfPython, 1},
        {"{name} has {0} {count!r:>10} items", pfPythonBrace, 2},
        {"{{literal}} braces", pfPythonBrace, 2},
        {"{:{width}} wide", pfPythonBrace, 1},
        {"{not a field}", pfPythonBrace, 3},
        {"%1 of %L2 files", pfQt, 2},
        {"%1 of %L2 files", pfC, 4},
        {"%n file(s)", pfQt, 3},
    };
    for (const WordCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(CountWords(text, c.format), c.words)
            << "\"" << c.text << "\", format " << int(c.format);
        EXPECT_EQ(CountWords(text, c.format, wpBoundaryFinder), c.words)
            << "\"" << c.text << "\", format " << int(c.format) << ", finder only";
    }
}

// Thai has no blanks between words; Qt finds them with libthai's dictionary when it is
// installed.
TEST(CountWords, ThaiByItsDictionary) {
    if (!QLibrary("thai", 0).load()) GTEST_SKIP() << "libthai is not installed";
    EXPECT_EQ(CountWords(QString::fromUtf8("สวัสดีครับ")), 2);
    EXPECT_EQ(CountWords(QString::fromUtf8("เปิดไฟล์ 3 ไฟล์")), 4);
}

TEST(DeclaredFormat, TheFirstKnownFormatFlag) {
    const struct {
        QStringList lines;
        TPoFormat format;
    } cases[] = {
        {{}, pfNone},
        {{"#, fuzzy"}, pfNone},
        {{"#, fuzzy, c-format"}, pfC},
        {{"#, no-c-format"}, pfNone},
        {{"#,python-brace-format"}, pfPythonBrace},
        {{"#, fuzzy", "#, object-pascal-format"}, pfObjectPascal},
        {{"#, qt-format, c-format"}, pfQt},
        {{"#, python-format"}, pfPython},
        {{"#, sh-format"}, pfNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeclaredFormat(c.lines), c.format) << c.lines.join(" | ").toStdString();
}

// The table against the finder, over texts made of characters whose classes differ: letters
// of several scripts, digits, kana, ideographs, every joining or breaking sign, a mark.
TEST(CountWords, TableCountsAsTheFinderOverRandomTexts) {
    const QString alphabet =
        QString::fromUtf8("aZ9_.',;:·- \n\tÄß\u00AA\u00B5\u00BA\u00D7\u00F7\u00AD\u00A0\u00B2%"
                          "ЖжΩ;·٣،字かカー한ａ１＿’‿\u0301\"אש״׳\u05B4\u064E\u200C");
    QRandomGenerator random(24);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        // Short texts for the rules, long ones for the scan in two halves.
        const int length = 1 + int(random.bounded(round % 4 == 0 ? 120 : 12));
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(int(alphabet.size()))];
        ASSERT_EQ(CountWords(text), CountWords(text, pfNone, wpBoundaryFinder))
            << "\"" << text.toStdString() << "\"";
    }
}

// Every text of up to four characters drawn from those whose joining depends on their
// neighbours: letters of two kinds (Hebrew joins a double quote), digits, connectors, kana, the
// middle signs, marks and format characters (which belong to the character before them),
// breaks of line.
TEST(CountWords, TableCountsAsTheFinderOverEveryShortJoin) {
    const QString alphabet = QString::fromUtf8("a\u05D0\u05F39_\u30AB.'\":\u00B7\u05F4 \n"
                                               "\u0301\u05B4\u064E\u200C\u200D\u00AD");
    const qsizetype n = alphabet.size();
    QStringList wrong;
    for (int length = 1; length <= 4; ++length) {
        qsizetype total = 1;
        for (int i = 0; i < length; ++i)
            total *= n;
        for (qsizetype code = 0; code < total && wrong.size() < 20; ++code) {
            QString text;
            for (qsizetype rest = code, i = 0; i < length; ++i, rest /= n)
                text += alphabet[rest % n];
            if (CountWords(text) != CountWords(text, pfNone, wpBoundaryFinder)) wrong << text;
        }
    }
    QStringList shown;
    for (const QString& text : wrong) {
        QString codes;
        for (const QChar c : text)
            codes += QString::number(c.unicode(), 16) + u' ';
        shown << codes.trimmed();
    }
    EXPECT_TRUE(wrong.isEmpty()) << shown.join("\n").toStdString();
}

// Every character of the Basic Multilingual Plane, next to letters, digits, connectors, kana,
// ideographs and itself, counts as the finder counts it: the table's class of each character
// it knows is the one Qt gives it.
TEST(CountWords, TableCountsAsTheFinderForEveryCharacter) {
    const QStringList neighbours = {"a",
                                    "1",
                                    "_",
                                    QString::fromUtf8("カ"),
                                    QString::fromUtf8("字"),
                                    QString::fromUtf8("Ж"),
                                    QString::fromUtf8("א"),
                                    " "};
    QStringList wrong;
    for (char32_t code = 0; code < 0x10000; ++code) {
        if (QChar::isSurrogate(code)) continue;
        const QString c = QChar(char16_t(code));
        QStringList texts{c, c + c};
        for (const QString& n : neighbours)
            texts << n + c << c + n << n + c + n;
        texts << "a" + c + "1"
              << "1" + c + "a";
        for (const QString& text : texts)
            if (CountWords(text) != CountWords(text, pfNone, wpBoundaryFinder)) {
                wrong << QString::number(code, 16) + ": \"" + text + "\"";
                break;
            }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " characters:\n"
                                 << wrong.join("\n").toStdString();
}

// Both ways count the same words over every text of the real catalogs, in each entry's
// declared format.
TEST(CountWords, BothPathsAgreeOnTheCorpus) {
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    const QStringList files = QDir(CorpusDir() + "/po").entryList({"*.po"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    qsizetype texts = 0;
    for (const QString& name : files) {
        TPoEntryList list;
        const QString error = LoadCatalogFile(CorpusDir() + "/po/" + name, list);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        list.ForEachEntry([&](const TPoEntry& po) {
            const TPoFormat format = DeclaredFormat(po.FlagCommentList);
            QStringList all = po.Forms();
            all << po.MsgId << po.MsgIdPlural.value_or(QString());
            for (const QString& text : all) {
                ++texts;
                ASSERT_EQ(CountWords(text, format), CountWords(text, format, wpBoundaryFinder))
                    << name.toStdString() << ": \"" << text.toStdString() << "\"";
            }
        });
    }
    EXPECT_GT(texts, 10000);
}

// A catalog's words: source words of every entry in one of three parts, target words of every
// form of the entries with a translation.
TEST(CountCatalogFile, CountsWordsByPart) {
    QTemporaryDir dir;
    const QString path = dir.filePath("words.po");
    WriteBytes(path,
               "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
               // translated: 2 source words, 3 target words
               "msgid \"Open file\"\nmsgstr \"Datei jetzt öffnen\"\n\n"
               // translated plural in c-format: 2 + 2 source, 2 + 2 + 2 target
               "#, c-format\nmsgid \"%d new file\"\nmsgid_plural \"%d new files\"\n"
               "msgstr[0] \"%d neue Datei\"\nmsgstr[1] \"%d neue Dateien\"\n"
               "msgstr[2] \"%d neuen Dateien\"\n\n"
               // fuzzy: 3 source, 1 target
               "#, fuzzy\nmsgid \"Save as copy\"\nmsgstr \"Speichern\"\n\n"
               // untranslated, fuzzy or not: 1 + 3 source
               "#, fuzzy\nmsgid \"Quit\"\nmsgstr \"\"\n\n"
               "#, python-brace-format\nmsgid \"{count} of {total} left now\"\nmsgstr \"\"\n\n"
               // obsolete: nothing
               "#~ msgid \"Old words here\"\n#~ msgstr \"Alte Wörter\"\n");
    for (const TPoSplit& split : {TPoSplit{1}, TPoSplit{3, 1, 64}}) {
        const TCountResult result = CountCatalogFile(path, split);
        ASSERT_TRUE(result.Stats) << result.Error.toStdString();
        const TWordCounts& w = result.Stats->Words;
        EXPECT_EQ(w.Translated, 6);
        EXPECT_EQ(w.Fuzzy, 3);
        EXPECT_EQ(w.Untranslated, 4);
        EXPECT_EQ(w.Source, 13);
        EXPECT_EQ(w.Target, 10);
    }
}

} // namespace
