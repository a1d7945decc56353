/*
 * Compares pairs of texts word by word and checks the outcome in two forms: spans into each text
 * from DifferingWords, and one run of pieces from MergedWords. Marked cuts the spans out of the
 * text and Merged puts brackets around the pieces, so expectations can be written as plain
 * strings. Small cases sit in tables, while long texts are generated and also checked by position.
 */
#include "compare/WordDiff.h"

#include "tests/compare/CompareTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The marked parts of a text, joined by "|".
QString Marked(const QString& text, const QList<TTextSpan>& spans) {
    // Nothing is sorted or merged here, so the parts follow the spans: two words under one span
    // give "b c", under two spans "eins|zwei". No spans give an empty string. Each span must lie
    // inside the text, as sliced does not clip.
    QStringList parts;
    for (const TTextSpan& span : spans)
        parts << text.sliced(span.Start, span.Length);
    return parts.join(u'|');
}

// The texts are UTF-8 literals, decoded in the test body. The name becomes part of the test's
// name, so it has to be unique and made of letters and digits.
struct WordCase {
    const char* name;
    const char* left;
    const char* right;
    const char* leftMarked;
    const char* rightMarked;
};

class WordDiffTest : public testing::TestWithParam<WordCase> {};

TEST_P(WordDiffTest, MarksTheWordsOfEachSideThatTheOtherLacks) {
    const WordCase& c = GetParam();
    const QString left = QString::fromUtf8(c.left), right = QString::fromUtf8(c.right);
    const TWordDiff diff = DifferingWords(left, right);
    EXPECT_EQ(Marked(left, diff.Left), QString::fromUtf8(c.leftMarked));
    EXPECT_EQ(Marked(right, diff.Right), QString::fromUtf8(c.rightMarked));
}

// A blank between two marked neighbours belongs to their span. "rot grün blau" and "blau rot grün"
// share "rot grün", two words against one, so "blau" is marked on both sides. Common letters must
// not split a word: "Datei" and "Dateien" share five, yet each is marked whole, not just "en".
INSTANTIATE_TEST_SUITE_P(
    Cases, WordDiffTest,
    testing::Values(
        WordCase{"Equal", "Datei öffnen", "Datei öffnen", "", ""},
        WordCase{"OneWordChanged", "Die Datei wurde gespeichert", "Die Datei ist gespeichert",
                 "wurde", "ist"},
        WordCase{"LetterCaseCounts", "traube", "Traube", "traube", "Traube"},
        WordCase{"WordAdded", "Zitrone", "Zitrone neu", "", "neu"},
        WordCase{"EmptyLeft", "", "Kirsche rot", "", "Kirsche rot"},
        WordCase{"NeighboursJoinAcrossBlanks", "a b c d", "a x y d", "b c", "x y"},
        WordCase{"LineBreakKeepsSpansApart", "eins\nzwei drei", "uno\ndos drei", "eins|zwei",
                 "uno|dos"},
        WordCase{"PunctuationIsAWordOfItsOwn", "Speichern...", "Speichern?", "...", "?"},
        WordCase{"WhiteSpaceNeverDiffers", "zwei  Wörter", "zwei Wörter\t", "", ""},
        WordCase{"UmlautsAndMarksStayInsideWords", "Größe ändern", "Grösse ändern", "Größe",
                 "Grösse"},
        WordCase{"MovedWordIsMarkedOnce", "rot grün blau", "blau rot grün", "blau", "blau"},
        WordCase{"CommonStartInsideAWord", "Datei sichern", "Dateien sichern", "Datei", "Dateien"},
        WordCase{"CommonEndInsideAWord", "Text ungespeichert", "Text gespeichert", "ungespeichert",
                 "gespeichert"},
        WordCase{"CommonStartEndsAtPunctuation", "Hallo, Welt", "Hallo; Welt", ",", ";"},
        WordCase{"CommonEndAcrossTheSplit", "Ordner\nneu an", "Ordner neu an", "", ""}),
    [](const testing::TestParamInfo<WordCase>& info) { return std::string(info.param.name); });

// The zero character between the two forms is added as a QChar, because fromUtf8 would end a char
// literal there; that keeps this case out of the table above. "%d" is on both sides and stays
// unmarked.
TEST(WordDiff, PluralFormsAreComparedAcrossTheirSeparator) {
    const QString left = QStringLiteral("eine Datei") + QChar(0) + QStringLiteral("%d Dateien");
    const QString right = QStringLiteral("eine Datei") + QChar(0) + QStringLiteral("%d Ordner");
    const TWordDiff diff = DifferingWords(left, right);
    EXPECT_EQ(Marked(left, diff.Left), "Dateien");
    EXPECT_EQ(Marked(right, diff.Right), "Ordner");
}

TEST(WordDiff, LongTextsMarkOnlyTheMiddleBetweenCommonStartAndEnd) {
    // Far beyond the size the common-sequence table is built for.
    QString left = "start ", right = "start ";
    for (int i = 0; i < 3000; ++i) {
        left += QStringLiteral("l%1 ").arg(i);
        right += QStringLiteral("r%1 ").arg(i);
    }
    left += "end";
    right += "end";
    const TWordDiff diff = DifferingWords(left, right);
    ASSERT_EQ(diff.Left.size(), 1);
    // "start " has six characters and " end" four, so the blank before "end" lies outside the
    // span, which runs from l0 to l2999 in one piece.
    EXPECT_EQ(diff.Left[0].Start, 6);
    EXPECT_EQ(diff.Left[0].Start + diff.Left[0].Length, left.size() - 4);
    ASSERT_EQ(diff.Right.size(), 1);
    EXPECT_EQ(diff.Right[0].Start + diff.Right[0].Length, right.size() - 4);
}

TEST(WordDiff, OneChangedWordInAHugeTextIsFoundWhereItStands) {
    QString left, right;
    for (int i = 0; i < 200000; ++i) {
        const QString word = QStringLiteral("w%1 ").arg(i);
        left += i == 123456 ? QStringLiteral("alt ") : word;
        right += i == 123456 ? QStringLiteral("neu ") : word;
    }
    const TWordDiff diff = DifferingWords(left, right);
    EXPECT_EQ(Marked(left, diff.Left), "alt");
    EXPECT_EQ(Marked(right, diff.Right), "neu");
    ASSERT_EQ(diff.Left.size(), 1);
    // The search text begins with a blank, so the match lies one before the word.
    EXPECT_EQ(diff.Left[0].Start, left.indexOf(QStringLiteral(" alt ")) + 1);
}

// The two texts told as one, removed words as [-...-] and added ones as {+...+}.
QString Merged(const QString& left, const QString& right) {
    QString text;
    // Pieces bring their own blanks and line breaks. No separator is added here, so a lost or
    // doubled blank shows up in the comparison.
    for (const TWordPiece& piece : MergedWords(left, right))
        text += piece.Kind == TWordPiece::Same      ? piece.Text
                : piece.Kind == TWordPiece::Removed ? "[-" + piece.Text + "-]"
                                                    : "{+" + piece.Text + "+}";
    return text;
}

TEST(MergedWords, PutsTheRemovedWordsBeforeThoseThatTookTheirPlace) {
    const struct {
        const char* left;
        const char* right;
        const char* merged;
    } cases[] = {
        {"same text", "same text", "same text"},
        {"Fermer la fenêtre", "Fermer cette fenêtre", "Fermer [-la-]{+cette+} fenêtre"},
        {"A x B", "A B", "A [-x-] B"},
        {"A B", "A x y B", "A {+x y+} B"},
        {"old words here", "", "[-old words here-]"},
        {"", "new words", "{+new words+}"},
        {"Save the file", "Save the file now", "Save the file {+now+}"},
        {"Save the file now", "Save the file", "Save the file [-now-]"},
        {"first\nsecond", "first\nthird", "first\n[-second-]{+third+}"},
        // White space is the right text's.
        {"a  b c", "a b d", "a b [-c-]{+d+}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Merged(QString::fromUtf8(c.left).replace("\\n", "\n"),
                         QString::fromUtf8(c.right).replace("\\n", "\n")),
                  QString::fromUtf8(c.merged).replace("\\n", "\n"))
            << c.left << " -> " << c.right;
}

} // namespace
