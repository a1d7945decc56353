// The layout of string lines against gettext's own: each case and each corpus catalog is laid
// out by msgcat and by AppendKeyText, which must give the very same lines; and the probe that
// tells a file's width from its lines.
#include "catalog/PoLayout.h"
#include "catalog/PoText.h"
#include "tests/common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// The programs on the PATH are searched at every call. A test that compares with msgcat asks this
// first and skips itself where the answer is no; tests whose expected text is written out here do
// not ask.
bool HasMsgcat() {
    return !QStandardPaths::findExecutable(QStringLiteral("msgcat")).isEmpty();
}

const char* const NoMsgcat = "msgcat (GNU gettext) is not installed: nothing to compare with";

// A file that cannot be opened gives the same empty array as an empty one, with no failure
// recorded here.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// msgcat's output for a catalog file at a width (0: --no-wrap), in UTF-8 where toUtf8.
QByteArray MsgcatFile(const QString& path, int width, bool toUtf8 = true) {
    // Width 0 needs an option of its own because msgcat turns wrapping off by --no-wrap, not by a
    // width.
    QStringList args{width == 0 ? QStringLiteral("--no-wrap")
                                : QStringLiteral("--width=%1").arg(width)};
    // Without this option msgcat keeps the charset of the file, which a comparison with the file's
    // own bytes needs. With it, the output can be decoded as UTF-8 whatever the catalog was
    // written in.
    if (toUtf8) args << QStringLiteral("--to-code=UTF-8");
    args << path;
    QProcess process;
    // Warnings go to standard error and must not get mixed into the catalog text that is read from
    // standard output.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral("msgcat"), args);
    // A msgcat that does not start, runs longer than 300 seconds, crashes or returns an error code
    // ends up here. The failure is recorded without a fatal assertion, which a function that
    // returns a value cannot use, and the caller goes on with an empty catalog.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << "msgcat failed on " << path.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

// Lays out a catalog held in memory by way of a temporary file, whose folder is removed on return.
// If the file cannot be written the result is empty, and the cases that look for their blocks in
// it then fail.
QByteArray Msgcat(const QByteArray& catalog, int width) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.po"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(catalog) != catalog.size()) return {};
    // The buffered bytes must be on disk before msgcat, a process of its own, opens the file.
    file.close();
    return MsgcatFile(path, width);
}

// One keyword with its string lines, as a catalog holds them.
struct TBlock {
    // Prefix holds its trailing space, as in "#~ ", and is empty for a plain entry. Keyword holds
    // the index of a plural form, as in "msgstr[1]". Text is joined from all the lines and
    // unescaped.
    QString Prefix, Keyword, Text;
    // Whole lines as they stand in the catalog, prefix and quotes included but without line ends,
    // so that joining them with line feeds gives back the bytes to compare with.
    QStringList Lines;
    QStringList FlagLines; // of the entry the block stands in
    QString Comment;       // the entry's last translator comment, which names a case
};

// The string blocks of a catalog in gettext's form, where entries end at blank lines.
std::vector<TBlock> Blocks(const QString& catalog) {
    // Each prefix ends in a space, so "#~ " does not match a line that starts with "#~| " and at
    // most one of the three fits a line.
    static const QStringView Prefixes[] = {u"#~| ", u"#~ ", u"#| "};
    std::vector<TBlock> blocks;
    QStringList flags;
    QString comment;
    const QStringList lines = catalog.split(u'\n');
    for (qsizetype i = 0; i < lines.size();) {
        const QString& line = lines[i];
        if (line.isEmpty()) {
            // Flags and comment belong to one entry. Without the reset at the blank line, a
            // no-wrap flag would be carried over to all the entries after it.
            flags.clear();
            comment.clear();
        }
        if (line.startsWith(u"#,")) flags << line;
        if (line.startsWith(u"# ")) comment = line.sliced(2);
        QStringView prefix;
        for (const QStringView p : Prefixes)
            if (line.startsWith(p)) {
                prefix = p;
                break;
            }
        const QStringView rest = QStringView(line).sliced(prefix.size());
        // The keyword ends where a space and a quote follow. In the line #~ msgid "Open" the rest
        // after the prefix is msgid "Open", the index is 5, and the text starts at 7, after the
        // space and the quote.
        const qsizetype quote = rest.indexOf(u" \"");
        // Comments, flags, blank lines and references have no string to collect. This branch has
        // to step on by itself, since the outer loop has no increment.
        if (quote <= 0 || !rest.startsWith(u"msg")) {
            ++i;
            continue;
        }
        // Flags and comment are copied as collected so far, which works because they stand above
        // the strings of their entry. All blocks of one entry therefore carry the same ones.
        TBlock block{prefix.toString(), rest.first(quote).toString(), {}, {line}, flags, comment};
        QString inner = rest.sliced(quote + 2).chopped(1).toString();
        const QString continuation = prefix.toString() + u'"';
        // Continuation lines must have the same prefix as the keyword line. The loop stops at the
        // first line that is not one and leaves i there, so the outer loop looks at that line next
        // and none is skipped.
        for (++i; i < lines.size() && lines[i].startsWith(continuation); ++i) {
            block.Lines << lines[i];
            inner += QStringView(lines[i]).sliced(prefix.size() + 1).chopped(1);
        }
        // The pieces are unescaped once, after joining, so Text is independent of where the lines
        // were broken.
        block.Text = UnescapeText(inner);
        blocks.push_back(block);
    }
    return blocks;
}

// The width comes from the file, but the flags of the entry can change it: no-wrap turns wrapping
// off, and a format flag sets which directives the layout knows. Leaving out ForEntry would lay
// out flagged entries as plain ones.
QString Written(const TBlock& block, const TPoLayout& fileLayout) {
    QString out;
    AppendKeyText(out, block.Prefix, block.Keyword, block.Text,
                  fileLayout.ForEntry(block.FlagLines), u"\n");
    return out;
}

// ---------------------------------------------------------------- cases

struct LayoutCase {
    // Serves as the test's name, as the translator comment that finds the block again, and as the
    // msgid of entries whose own msgid is not under test. It must therefore be unique and consist
    // of letters, digits or underscores.
    const char* Name;
    // The text before escaping. Cases that are written as a plain msgid need texts that differ
    // from each other, since msgcat refuses a catalog that defines a message twice.
    QString Text;
    // Keyword and Prefix tell CaseCatalog where in the entry to put the text, and MsgcatBlocks
    // which of the entry's blocks to keep.
    const char* Keyword = "msgid";
    const char* Prefix = "";
    // The flags without the leading "#, ", several separated by commas. Empty means that no flag
    // line is written.
    const char* Flags = "";
};

// GoogleTest finds this by argument type and prints the name in its messages, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.Name;
}

QString Repeat(const QString& s, int n) {
    return s.repeated(n);
}

// The limits count the keyword and both quotes. In ExactFit the text has 35 + 1 + 35 = 71 columns,
// and msgid, a space and two quotes add 8, which makes 79. In ExactFitOnItsOwnLine the part before
// "cc" has 40 + 1 + 35 + 1 = 77 columns with its trailing space, and 79 with the quotes. Empty is
// a msgstr because an empty msgid marks the catalog's header.
const std::vector<LayoutCase>& Cases() {
    static const std::vector<LayoutCase> cases = {
        {"Empty", "", "msgstr"},
        {"Short", "Open the file"},
        // msgid "…" of exactly 79 columns, and of one more.
        {"ExactFit", Repeat("a", 35) + " " + Repeat("b", 35)},
        {"OneColumnOver", Repeat("a", 35) + " " + Repeat("b", 36)},
        // A line of its own of exactly 79 columns.
        {"ExactFitOnItsOwnLine", Repeat("a", 40) + " " + Repeat("b", 35) + " cc"},
        {"WordsWiderThanTheLine", "x " + Repeat("w", 100) + " y " + Repeat("v", 45) + " z"},
        {"NoBreakAnywhere", Repeat("n", 120)},
        {"SeveralLines", "First line of the text\nSecond line\n\nFourth, after an empty one"},
        {"TrailingNewline", "One line that ends with a line feed\n"},
        {"OnlyNewlines", "\n\n\n"},
        {"LongLinesAndNewlines",
         Repeat("Some words that make a long line. ", 4) + "\n" + Repeat("More words here. ", 6)},
        {"NoBreakBeforeTheFinalNewline", Repeat("x", 73) + " \n"},
        {"LeadingSpacesDoNotBreak", "      " + Repeat("y", 90) + " then more"},
        {"LeadingAndTrailingSpaces", "   " + Repeat("leading and trailing spaces ", 4) + "   "},
        {"RunsOfSpaces", Repeat("word   ", 12) + Repeat("two  ", 10) + "end"},
        {"QuotesAtTheBreak", Repeat("say \"quoted\" ", 9) + "and \"" + Repeat("q", 30) + "\""},
        {"BackslashesAtTheBreak", Repeat("C:\\Program Files\\Vendor\\", 5) + "file.txt"},
        {"TabsAtTheBreak", Repeat("column\tvalue\t", 8) + "\tlast"},
        {"ControlEscapes", Repeat("bell\a back\b feed\f vertical\v return\r ", 3)},
        {"EscapeOnTheLastColumn", Repeat("e", 74) + " \\t" + Repeat("f", 10)},
        {"Cjk",
         QString::fromUtf8("本程序是自由软件；您可以遵循自由软件基金会出版的GNU通用公共许可证条款来"
                           "修改和重新发布这一程序。「引用」、（括号）和句号。再来一句话，看看如何"
                           "断行。")},
        {"Japanese", QString::fromUtf8("ファイルを開くことができませんでした。もう一度お試しくださ"
                                       "い。ディスクの空き容量が不足しています（残り%d MB）。")},
        {"Hangul", QString::fromUtf8("파일을 열 수 없습니다. 다시 시도하십시오. 디스크 공간이 "
                                     "부족합니다. 관리자에게 문의하십시오. 한글 텍스트입니다.")},
        {"CombiningMarks",
         Repeat(QString::fromUtf8("cafe\u0301 nai\u0308ve re\u0301sume\u0301 "), 6)},
        // A mark takes the class of the character it follows: a digit may follow an
        // ideograph on the next line.
        {"CombiningMarkAfterAnIdeograph", Repeat(QString::fromUtf8("中\u0301123"), 30)},
        {"Hyphens", Repeat("state-of-the-art long-running multi-threaded ", 4) + "x-1 -5 a--b"},
        {"SlashesAndUrls", "See https://www.example.org/some/long/path/to/a/document-name.html "
                           "and /usr/share/locale/de/LC_MESSAGES/program.mo for the details."},
        {"PunctuationBetweenLetters", Repeat("a,b.c:d;e!f?g", 8) + " 1,000.50 3.14 x,1"},
        {"NumbersAndSymbols", Repeat("$(100) 50% -5 +3 [x] {y} #7 @home ~tilde ^caret |pipe| ", 3)},
        {"HebrewMaqaf",
         QString::fromUtf8("הקיצור „%s” משויך לקיצור „%s”. האם ברצונך להגדיר אותו באופן אוטומטי "
                           "ל־„%s”? ועוד מילים בעברית בשביל שורה ארוכה מאוד.")},
        {"Thai", QString::fromUtf8("ไม่สามารถเปิดแฟ้มได้เนื่องจากไม่มีสิทธิ์ในการเข้าถึง "
                                   "กรุณาติดต่อผู้ดูแลระบบเพื่อขอสิทธิ์ในการเข้าถึงแฟ้มนี้")},
        {"RegionalIndicators",
         "Flags: " + Repeat(QString::fromUtf8("🇩🇪🇫🇷🇮🇹🇪🇸🇵🇱"), 5) + " and more"},
        {"Emoji",
         Repeat(QString::fromUtf8("smile 😀 heart ❤️ family 👨‍👩‍👧 "), 4)},
        {"WideOpeningPunctuation", Repeat(QString::fromUtf8("word（括号）word「引用」"), 6)},
        {"Obsolete", Repeat("An obsolete entry keeps its text too. ", 4), "msgid", "#~ "},
        {"ObsoleteTranslation", Repeat("Ein veralteter Eintrag. ", 6), "msgstr", "#~ "},
        {"PreviousId", Repeat("The id this entry had before. ", 5), "msgid", "#| "},
        {"Context", Repeat("a long context of a message ", 4), "msgctxt"},
        {"PluralForm", Repeat("Die zweite Form des Plurals. ", 5), "msgstr[1]"},
        {"Translation", Repeat("Eine Übersetzung, die über mehrere Zeilen geht. ", 4), "msgstr"},
        {"CFormatDirectives", Repeat("x %.*s y %% z % d w %-s ", 5), "msgid", "", "c-format"},
        {"CFormatPositional", Repeat("value %1$.*2$s then %3$s. ", 6), "msgid", "", "c-format"},
        {"PossibleCFormat", Repeat("at %.*s ", 14), "msgid", "", "possible-c-format"},
        {"DirectivesWithoutFormat", Repeat("at %.*s ", 13) + "at"},
        {"PythonFormat", "The " + Repeat("user %(user.name)s at %(host.name)s: %(n) d%% done. ", 4),
         "msgid", "", "python-format"},
        {"ObjectPascalFormat", "The " + Repeat("%0:s:%1:s:%2:s ", 6), "msgid", "",
         "object-pascal-format"},
        {"FirstFormatInGettextOrder", Repeat("name %(na.me)s and %.*s ", 5), "msgid", "",
         "python-format, c-format"},
        {"NoWrapEntry", Repeat("This entry is flagged no-wrap. ", 5), "msgid", "", "no-wrap"},
    };
    return cases;
}

QByteArray CaseCatalog() {
    // The header entry names the charset. Without it msgcat would not know how to read the texts
    // outside ASCII.
    QString po =
        QStringLiteral("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n");
    const std::vector<LayoutCase>& cases = Cases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const LayoutCase& c = cases[i];
        // The result is put right after the keyword and a space below, so it has to bring its own
        // quotes.
        const QString text = EscapeText(c.Text, true);
        const QString name = QString::fromLatin1(c.Name);
        // The blank line ends the entry before, which Blocks relies on to drop its flags and
        // comment. The name follows as a translator comment, the key under which the block is
        // looked up later.
        po += QStringLiteral("\n# %1\n").arg(name);
        if (*c.Flags) po += QStringLiteral("#, %1\n").arg(QString::fromLatin1(c.Flags));
        const QString keyword = QString::fromLatin1(c.Keyword);
        const QString prefix = QString::fromLatin1(c.Prefix);
        // The case's name stands for the texts it does not set.
        const QString other = EscapeText(name, true);
        if (prefix == "#~ ") {
            // An obsolete entry needs the prefix on both of its strings, so the string that is not
            // under test gets it too.
            po += keyword == "msgid" ? "#~ msgid " + text + "\n#~ msgstr \"x\"\n"
                                     : "#~ msgid " + other + "\n#~ msgstr " + text + "\n";
        } else if (prefix == "#| ") {
            // A previous id is only an addition to an entry, so a current msgid and a msgstr have
            // to follow it.
            po += "#| msgid " + text + "\nmsgid " + other + "\nmsgstr \"\"\n";
        } else if (keyword == "msgctxt") {
            po += "msgctxt " + text + "\nmsgid " + other + "\nmsgstr \"\"\n";
        } else if (keyword == "msgstr[1]") {
            // The text goes into the second form, and an entry with msgstr[1] needs msgid_plural
            // and msgstr[0] before it.
            po += "msgid " + other + "\nmsgid_plural \"xs\"\nmsgstr[0] \"\"\nmsgstr[1] " + text +
                  "\n";
        } else if (keyword == "msgstr") {
            po += "msgid " + other + "\nmsgstr " + text + "\n";
        } else {
            po += "msgid " + text + "\nmsgstr \"\"\n";
        }
    }
    return po.toUtf8();
}

// msgcat's layout of the case catalog at a width, each case's block found by its comment.
const std::map<QString, TBlock>& MsgcatBlocks(int width) {
    // Results are kept for the whole run, so msgcat lays out the case catalog once per width and
    // not once per case. A map keeps its elements in place, so references returned earlier stay
    // valid when another width is added.
    static std::map<int, std::map<QString, TBlock>> byWidth;
    // The entry exists before msgcat runs. After a failed run it stays empty and is not tried
    // again, and each case then reports its missing block.
    auto [it, added] = byWidth.try_emplace(width);
    if (added) {
        for (const TBlock& block : Blocks(QString::fromUtf8(Msgcat(CaseCatalog(), width)))) {
            // Stays null for a block whose comment names no case, such as those of the header
            // entry, and the block is passed over.
            const LayoutCase* current = nullptr;
            for (const LayoutCase& c : Cases())
                if (block.Comment == QLatin1StringView(c.Name)) current = &c;
            // An entry yields several blocks with the same comment. The one for Context gives
            // msgctxt, msgid and msgstr, and only the msgctxt block holds the text under test.
            if (current && block.Keyword == QLatin1StringView(current->Keyword) &&
                block.Prefix == QLatin1StringView(current->Prefix))
                it->second[block.Comment] = block;
        }
    }
    return it->second;
}

class AppendKeyTextTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(AppendKeyTextTest, WritesWhatMsgcatWrites) {
    if (!HasMsgcat()) GTEST_SKIP() << NoMsgcat;
    const LayoutCase& c = GetParam();
    // The default width, a narrow one that forces many more breaks, and no wrapping at all.
    for (const int width : {79, 40, 0}) {
        const std::map<QString, TBlock>& blocks = MsgcatBlocks(width);
        const auto found = blocks.find(QString::fromLatin1(c.Name));
        // This has to be fatal, since the iterator is dereferenced next.
        ASSERT_NE(found, blocks.end()) << "msgcat wrote no block for the case at width " << width;
        const TBlock& block = found->second;
        // Compares the texts before the layouts: if msgcat or the parsing in Blocks had changed
        // the text, a difference in the lines would say nothing about where they break.
        ASSERT_EQ(block.Text, c.Text) << "msgcat read another text";
        EXPECT_EQ(Written(block, TPoLayout(width)), block.Lines.join(u'\n') + u'\n')
            << "width " << width;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AppendKeyTextTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- without msgcat

TEST(AppendKeyText, PrefixKeywordAndQuotesCountOnTheFirstLine) {
    QString out;
    // The second line is filled to the last column: prefix 3, two quotes and 25 columns of text
    // with the trailing space make 30. The whole text has 39 columns and cannot stand beside the
    // keyword, hence the empty string there.
    AppendKeyText(out, u"#~ ", u"msgid", u"aaaa bbbb cccc dddd eeee ffff gggg hhhh", TPoLayout(30),
                  u"\n");
    EXPECT_EQ(out, "#~ msgid \"\"\n"
                   "#~ \"aaaa bbbb cccc dddd eeee \"\n"
                   "#~ \"ffff gggg hhhh\"\n");
    // AppendKeyText adds to what the string already holds.
    out.clear();
    // Width 0 stops wrapping only: the text is still split after each line feed in it, and the
    // given line end is used for the lines written, not for the escaped ones inside the quotes.
    AppendKeyText(out, u"", u"msgstr", u"Zeile eins\nZeile zwei\n", TPoLayout(0), u"\r\n");
    EXPECT_EQ(out, "msgstr \"\"\r\n\"Zeile eins\\n\"\r\n\"Zeile zwei\\n\"\r\n");
}

TEST(AppendKeyText, WidthsBelowTwentyAreTwenty) {
    // The twelve columns of "helloo world" and the eight of msgid, a space and two quotes make
    // exactly 20, so they fit. One more letter makes 21 and moves the text to its own line. Width
    // 20 is in the list to show that the smaller ones behave just like it.
    for (const int width : {1, 10, 19, 20}) {
        QString out;
        AppendKeyText(out, u"", u"msgid", u"helloo world", TPoLayout(width), u"\n");
        EXPECT_EQ(out, "msgid \"helloo world\"\n") << width;
        out.clear();
        AppendKeyText(out, u"", u"msgid", u"hellooo world", TPoLayout(width), u"\n");
        EXPECT_EQ(out, "msgid \"\"\n\"hellooo world\"\n") << width;
    }
}

TEST(TPoLayout, WidthsBelowTwentyAreTwentyAndZeroDoesNotWrap) {
    EXPECT_EQ(TPoLayout().PageWidth(), 79);
    EXPECT_EQ(TPoLayout(5).PageWidth(), 20);
    // Zero is exempt from the lower limit of 20, because it stands for no wrapping.
    EXPECT_EQ(TPoLayout(0).PageWidth(), 0);
    EXPECT_FALSE(TPoLayout(0).Wraps());
}

TEST(TPoLayout, ForEntryReadsNoWrapAndTheFormat) {
    // A width other than the default of 79, so a result of 60 can only come from this layout.
    const TPoLayout file(60);
    EXPECT_EQ(file.ForEntry({"#, fuzzy, no-wrap"}).PageWidth(), 0);
    EXPECT_EQ(file.ForEntry({"#, fuzzy"}).PageWidth(), 60);
    EXPECT_EQ(file.ForEntry({"#, c-format"}).Directives, pdC);
    EXPECT_EQ(file.ForEntry({"#, possible-c-format"}).Directives, pdC);
    // The name "no-c-format" contains "c-format", so a flag has to be compared as a whole and not
    // searched for within the line.
    EXPECT_EQ(file.ForEntry({"#, no-c-format, python-format"}).Directives, pdPython);
    EXPECT_EQ(file.ForEntry({"#, object-pascal-format"}).Directives, pdObjectPascal);
    // gettext looks for python-format before sh-format, and c-format before either.
    EXPECT_EQ(file.ForEntry({"#, sh-format, python-format"}).Directives, pdPython);
    // The flags of an entry may be spread over several lines, and precedence holds across them.
    EXPECT_EQ(file.ForEntry({"#, python-format", "#, c-format"}).Directives, pdC);
    // A format gettext looks for first takes precedence even where it is not known here.
    EXPECT_EQ(file.ForEntry({"#, object-pascal-format, java-format"}).Directives, pdNone);
}

TEST(PoColumns, CountsWideAndZeroWidthCharacters) {
    EXPECT_EQ(PoColumns(u"abc"), 3);
    EXPECT_EQ(PoColumns(QString::fromUtf8("中文")), 4);
    EXPECT_EQ(PoColumns(QString::fromUtf8("e\u0301")), 1);
    // One character in two UTF-16 units: the pair is counted together, as 2 columns.
    EXPECT_EQ(PoColumns(QString::fromUtf8("😀")), 2);
    EXPECT_EQ(PoColumns(QString::fromUtf8("\u200b\u00ad")), 0);
    // The syllable takes 2 columns, and the vowel jamo after it joins it and adds none.
    EXPECT_EQ(PoColumns(QString::fromUtf8("한\u1161")), 2);
    // A halfwidth katakana takes 1 column and a fullwidth parenthesis 2.
    EXPECT_EQ(PoColumns(QString::fromUtf8("ｱ（")), 3);
}

// ---------------------------------------------------------------- the corpus

std::vector<std::string> CorpusCatalogs() {
    std::vector<std::string> names;
    for (const char* folder : {"po", "pascal/catalogs"}) {
        const QDir dir(CorpusDir() + "/" + folder);
        for (const QString& name : dir.entryList({"*.po"}, QDir::Files, QDir::Name))
            names.push_back(std::string(folder) + "/" + name.toStdString());
    }
    return names;
}

TPoLayout ProbedLayout(const QByteArray& bytes) {
    TPoLayoutProbe probe;
    for (const QByteArray& line : bytes.split('\n')) {
        // The probe counts columns; lines of a single-byte charset are read as Latin-1, which
        // has as many characters as bytes.
        const QString text = QString::fromUtf8(line);
        // The charset is chosen for each line by itself: bytes that are not valid UTF-8 decode to
        // the replacement character, and only then is the line read again as Latin-1.
        probe.Look(text.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(line) : text);
    }
    return probe.Result();
}

class CorpusLayoutTest : public testing::TestWithParam<std::string> {
protected:
    // A skip in SetUp keeps the test body from running, so the tests below can count on having
    // both the corpus and msgcat.
    void SetUp() override {
        if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
        if (!HasMsgcat()) GTEST_SKIP() << NoMsgcat;
    }
    QString Path() const { return CorpusDir() + "/" + QString::fromStdString(GetParam()); }
};

// Every string of the catalog as msgcat writes it at the width the probe tells: a catalog
// in gettext's layout is its own lines.
TEST_P(CorpusLayoutTest, EveryStringIsWrittenAsMsgcatWritesIt) {
    const QByteArray bytes = ReadAll(Path());
    const TPoLayout layout = ProbedLayout(bytes);
    const int width = layout.PageWidth();
    // Compares raw bytes, so the charset must stay that of the file. The result is only recorded
    // in the report: a catalog in another layout is still compared string by string below.
    const bool inLayout = MsgcatFile(Path(), width, false) == bytes;
    RecordProperty("width", width);
    RecordProperty("in_gettext_layout", inLayout ? "yes" : "no");

    const std::vector<TBlock> blocks = Blocks(QString::fromUtf8(MsgcatFile(Path(), width)));
    // After a failed msgcat run there would be no strings, and the loop would find no difference.
    ASSERT_FALSE(blocks.empty());
    int differing = 0;
    for (const TBlock& block : blocks) {
        const QString expected = block.Lines.join(u'\n') + u'\n';
        const QString written = Written(block, layout);
        if (written == expected) continue;
        // Prints the first three differences in full and just counts the rest, so one cause that
        // affects a large catalog does not flood the output.
        if (++differing <= 3)
            ADD_FAILURE() << "msgcat wrote\n"
                          << expected.toStdString() << "AppendKeyText wrote\n"
                          << written.toStdString();
    }
    RecordProperty("strings", int(blocks.size()));
    RecordProperty("strings_differing", differing);
    EXPECT_EQ(differing, 0) << "of " << blocks.size() << " strings at width " << width;
}

// A catalog that msgcat gives back unchanged at the default width or unwrapped is told so.
TEST_P(CorpusLayoutTest, TheProbeTellsTheWidthMsgcatKeeps) {
    const QByteArray bytes = ReadAll(Path());
    const int probed = ProbedLayout(bytes).PageWidth();
    for (const int width : {79, 0}) {
        // A catalog that msgcat changes at both widths is not in either layout, and nothing is
        // expected of the probe here.
        if (MsgcatFile(Path(), width, false) == bytes) {
            EXPECT_EQ(probed, width) << "msgcat keeps the file at width " << width;
        }
    }
}

// The catalog rewritten by msgcat at another width is told that width.
TEST_P(CorpusLayoutTest, TheProbeTellsTheWidthMsgcatWrote) {
    for (const int width : {40, 60, 79, 100, 0}) {
        // The probe gets no hint but the lines themselves. The catalog must therefore hold strings
        // long enough to tell these five widths apart.
        const TPoLayout layout = ProbedLayout(MsgcatFile(Path(), width));
        EXPECT_EQ(layout.PageWidth(), width);
    }
}

// GoogleTest takes only letters, digits and underscores in a name, so "po/de.po" becomes
// "po_de_po". Two paths that differ only in other characters would get the same name, which
// GoogleTest does not accept.
std::string TestName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Without a corpus the suite has no parameters, which GoogleTest would otherwise report as a
// failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusLayoutTest);
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusLayoutTest, testing::ValuesIn(CorpusCatalogs()), TestName);

// ---------------------------------------------------------------- the probe

struct ProbeCase {
    const char* Name;
    const char* File;
    // The expected page width, where 0 means that the file is not wrapped.
    int Width;
};

void PrintTo(const ProbeCase& c, std::ostream* os) {
    *os << c.Name;
}

class LayoutProbeTest : public testing::TestWithParam<ProbeCase> {};

TEST_P(LayoutProbeTest, TellsTheWidthOfTheFile) {
    TPoLayoutProbe probe;
    // The lines go to a single probe in file order, since what a line tells can depend on the ones
    // before it, such as a no-wrap flag. The line feed at the end of a file gives one more, empty
    // line.
    for (const QString& line : QString::fromUtf8(GetParam().File).split(u'\n'))
        probe.Look(line);
    EXPECT_EQ(probe.Result().PageWidth(), GetParam().Width);
}

// In WrappedAt40 the first string line takes 40 columns with its quotes, so the page is no
// narrower. The second takes 37 and had no room for the 4 of "oooo", which would make 41, so it is
// no wider either. WrappedAt79 leaves a range: its line of 77 columns had no room for the 5 of
// "pppp ", which allows 77 to 81, and 79 is expected from it. Files with nothing to go by are
// expected to give 79 too.
INSTANTIATE_TEST_SUITE_P(
    Files, LayoutProbeTest,
    testing::Values(
        ProbeCase{"ShortLinesOnly", "msgid \"Open\"\nmsgstr \"Öffnen\"\n", 79},
        ProbeCase{"Empty", "", 79},
        ProbeCase{"WrappedAt79",
                  "msgid \"\"\n"
                  "\"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn "
                  "oooo \"\n"
                  "\"pppp qqqq\"\n"
                  "msgstr \"\"\n",
                  79},
        ProbeCase{"WrappedAt40",
                  "msgid \"\"\n"
                  "\"aaaa bbbb cccc dddd eeee ffff gggg hh \"\n"
                  "\"hhhh iiii jjjj kkkk llll mmmm nnnn \"\n"
                  "\"oooo\"\n"
                  "msgstr \"\"\n",
                  40},
        ProbeCase{"WrappedAt40WithObsoleteLines",
                  "#~ msgid \"\"\n"
                  "#~ \"aaaa bbbb cccc dddd eeee ffff gggg \"\n"
                  "#~ \"hhhh iiii jjjj kkkk llll mmmm \"\n"
                  "#~ \"nnnnn oooo\"\n"
                  "#~ msgstr \"x\"\n",
                  40},
        ProbeCase{"WrappedAt100",
                  "msgid \"\"\n"
                  "\"aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa "
                  "aaaa aaaa aaaa aaaa bb \"\n"
                  "\"cccc cccc cccc cccc cccc cccc cccc cccc cccc cccc cccc cccc cccc cccc cccc "
                  "cccc cccc cccc ee \"\n"
                  "\"ddddd ffff\"\n"
                  "msgstr \"\"\n",
                  100},
        ProbeCase{"Unwrapped",
                  "msgid \"\"\n"
                  "\"A first line that is a good deal longer than the seventy-nine columns of a "
                  "page.\\n\"\n"
                  "\"A second line.\"\n"
                  "msgstr \"\"\n",
                  0},
        ProbeCase{"UnwrappedOnTheKeywordLine",
                  "msgid \"A line that is a good deal longer than the seventy-nine columns of a "
                  "page\"\nmsgstr \"\"\n",
                  0},
        // The long line of an entry flagged no-wrap says nothing of the file's width.
        ProbeCase{"NoWrapEntryInAWrappedFile",
                  "#, c-format, no-wrap\n"
                  "msgid \"A line that is a good deal longer than the seventy-nine columns of a "
                  "page %s\"\nmsgstr \"\"\n\n"
                  "msgid \"Short\"\nmsgstr \"Kurz\"\n",
                  79},
        // ... and only that entry's: the next one, without a blank line between, counts.
        ProbeCase{"NoWrapEndsWithItsEntry",
                  "#, no-wrap\n"
                  "msgid \"A line that is a good deal longer than the seventy-nine columns of a "
                  "page\"\nmsgstr \"\"\n"
                  "msgid \"Another line that is a good deal longer than the seventy-nine columns "
                  "of a page\"\nmsgstr \"\"\n",
                  0},
        // Forty-one ideographs: a line of 90 columns in 49 characters.
        ProbeCase{"WideCharactersCountTwice",
                  "msgid \"本程序是自由软件您可以遵循自由软件基金会出版的通用公共许可证条款来修改和"
                  "重新发布这\"\nmsgstr \"\"\n",
                  0},
        // A backslash before "n" that is itself escaped ends no line.
        ProbeCase{"EscapedBackslashBeforeN",
                  "msgid \"\"\n"
                  "\"aaaa bbbb cccc dddd eeee ffff gggg \\\\n\"\n"
                  "\"hhhh iiii jjjj kkkk llll mmmm nnnn \"\n"
                  "\"oooo\"\n"
                  "msgstr \"\"\n",
                  40},
        // A word wider than the page stands alone on its line: it does not widen the page.
        ProbeCase{"OverflowingWordDoesNotWidenThePage",
                  "msgid \"\"\n"
                  "\"see \"\n"
                  "\"https://www.example.org/a_very_long_name_without_any_place_to_break_it_at_"
                  "all \"\n"
                  "\"for details\"\n"
                  "msgstr \"\"\n",
                  79}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
