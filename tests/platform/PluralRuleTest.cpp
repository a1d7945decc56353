/*
 * Tests the reading and evaluation of gettext plural rules. A rule comes either from a bare
 * expression through Parse, which is told the number of forms, or from catalog header text through
 * FromHeader and ReadHeader; FormFor then maps a count to a form index. ReadHeader also explains a
 * damaged line, while FromHeader just gives no rule. The tables cover real languages, single
 * operators and damaged headers, and the remaining tests cover syntax errors, very deep input and
 * counts that have no form.
 */
#include "platform/PluralRule.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The Plural-Forms lines of the gettext manual for languages of every shape of rule, and
// the form each count takes in them.
struct LanguageRule {
    // Appears only in failure messages; the rule comes from Header alone.
    const char* Language;
    const char* Header;
    // Pairs of a count and its expected form index, chosen around the edges of the rule, such as
    // 11 and 21 for Russian.
    std::vector<std::pair<unsigned long, int>> Forms;
};

class PluralRuleOfLanguage : public testing::TestWithParam<LanguageRule> {};

TEST_P(PluralRuleOfLanguage, ChoosesTheFormOfEachCount) {
    // The optional must be asserted before it is dereferenced in the loop, since a header that
    // fails to parse gives no rule.
    const auto rule = PluralRule::FromHeader(QString::fromUtf8(GetParam().Header));
    ASSERT_TRUE(rule.has_value());
    for (const auto& [count, form] : GetParam().Forms)
        EXPECT_EQ(rule->FormFor(count), form) << GetParam().Language << " n=" << count;
}

// The n%100 tests single out the teens: 21 gives form 0 because 21%10 is 1, but 111 gives form 2
// because 111%100 is 11. Likewise 22 gives form 1 and 12 gives form 2.
const char* const Russian =
    "Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
    "(n%100<10 || n%100>=20) ? 1 : 2);\n";
// Unlike the Russian rule, form 0 is for exactly 1, so 21 falls through to form 2: its last digit
// is not between 2 and 4.
const char* const Polish =
    "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
    "n%100>=20) ? 1 : 2);\n";
// The chain of conditions depends on its order. For 102 the remainder by 100 is 2, which misses
// both the 3 to 10 range and the test for 11 or more, so it ends at form 5, while 2 itself was
// caught earlier as form 2.
const char* const Arabic = "Plural-Forms: nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : "
                           "n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5);\n";

// The headers vary in shape as well as in rule: the line may follow another header line, may lack
// a final newline, and its expression may have no parentheses.
INSTANTIATE_TEST_SUITE_P(
    Languages, PluralRuleOfLanguage,
    testing::Values(
        LanguageRule{"en/de",
                     "Content-Type: text/plain; charset=UTF-8\n"
                     "Plural-Forms: nplurals=2; plural=(n != 1);\n",
                     {{0, 1}, {1, 0}, {2, 1}, {11, 1}, {101, 1}}},
        LanguageRule{"fr", "Plural-Forms: nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}}},
        LanguageRule{"ru",
                     Russian,
                     {{1, 0},
                      {21, 0},
                      {101, 0},
                      {11, 2},
                      {111, 2},
                      {2, 1},
                      {4, 1},
                      {22, 1},
                      {12, 2},
                      {14, 2},
                      {5, 2},
                      {0, 2},
                      {25, 2}}},
        LanguageRule{
            "pl", Polish, {{1, 0}, {21, 2}, {2, 1}, {3, 1}, {24, 1}, {12, 2}, {5, 2}, {0, 2}}},
        LanguageRule{"ar",
                     Arabic,
                     {{0, 0},
                      {1, 1},
                      {2, 2},
                      {3, 3},
                      {10, 3},
                      {103, 3},
                      {11, 4},
                      {99, 4},
                      {100, 5},
                      {102, 5}}},
        LanguageRule{"ja", "Plural-Forms: nplurals=1; plural=0;\n", {{0, 0}, {1, 0}, {7, 0}}}));

// Every operator of the subset, alone, against what C gives for the same expression.
struct ExpressionCase {
    // An expression in the variable n, which takes the value N below.
    const char* Expression;
    unsigned long N;
    unsigned long Expected;
};

class PluralExpression : public testing::TestWithParam<ExpressionCase> {};

TEST_P(PluralExpression, EvaluatesAsC) {
    // The result is read back through a rule with room for every value of the table.
    const auto rule = PluralRule::Parse(1000, QString::fromUtf8(GetParam().Expression));
    ASSERT_TRUE(rule.has_value()) << GetParam().Expression;
    // A result can be read back as a form only while it is below the 1000 forms given to Parse, so
    // a new table entry must keep its value under that.
    EXPECT_EQ(rule->FormFor(GetParam().N), int(GetParam().Expected)) << GetParam().Expression;
}

// Several entries pin down grouping. "n - 2 - 1" for 10 is 7 only when grouped from the left,
// since the other way gives 9, and "1 || 0 && 0" is 1 only if && binds tighter. "n - 1 > 5" is
// true for 0 because the unsigned subtraction wraps to the largest value.
INSTANTIATE_TEST_SUITE_P(
    Operators, PluralExpression,
    testing::Values(ExpressionCase{"n", 7, 7}, ExpressionCase{"  42 ", 0, 42},
                    ExpressionCase{"n + 3 * 2", 1, 7}, ExpressionCase{"(n + 3) * 2", 1, 8},
                    ExpressionCase{"n - 2 - 1", 10, 7}, ExpressionCase{"n / 4", 9, 2},
                    ExpressionCase{"n % 4", 9, 1}, ExpressionCase{"100 / n / 5", 2, 10},
                    ExpressionCase{"!n", 0, 1}, ExpressionCase{"!n", 3, 0},
                    ExpressionCase{"!!n", 3, 1}, ExpressionCase{"n < 3", 2, 1},
                    ExpressionCase{"n <= 2", 2, 1}, ExpressionCase{"n > 2", 2, 0},
                    ExpressionCase{"n >= 2", 2, 1}, ExpressionCase{"n == 2", 2, 1},
                    ExpressionCase{"n != 2", 2, 0}, ExpressionCase{"n > 1 && n < 5", 3, 1},
                    ExpressionCase{"n == 1 || n == 3", 3, 1}, ExpressionCase{"0 || 0", 0, 0},
                    ExpressionCase{"1 || 0 && 0", 0, 1}, ExpressionCase{"1 + 1 == 2", 0, 1},
                    ExpressionCase{"n ? 5 : 6", 0, 6},
                    ExpressionCase{"n == 1 ? 1 : n == 2 ? 2 : 3", 2, 2},
                    ExpressionCase{"n > 1 ? n < 5 ? 1 : 2 : 0", 7, 2},
                    // unsigned long arithmetic, as gettext computes
                    ExpressionCase{"n - 1 > 5", 0, 1},
                    // the right side of a decided || or && is never evaluated
                    ExpressionCase{"n == 0 || 5 / n == 5", 0, 1},
                    ExpressionCase{"n != 0 && 5 / n == 5", 0, 0}));

// The expressions are incomplete, have unbalanced parentheses, use operators or tokens outside the
// subset, or leave text over after a complete expression, as "n 1" does. A valid expression is
// refused too when the number of forms is 0.
TEST(PluralRule, RefusesWhatGettextWouldNotAccept) {
    for (const char* expression : {"", "n +", "(n", "n)", "n = 1", "n | 1", "n & 1", "x", "n 1",
                                   "n ? 1", "n ? 1 :", "-1", "n >> 1", "1.5", "nn"})
        EXPECT_FALSE(PluralRule::Parse(2, QString::fromUtf8(expression)).has_value()) << expression;
    EXPECT_FALSE(PluralRule::Parse(0, "0").has_value());
    EXPECT_FALSE(PluralRule::FromHeader("Plural-Forms: nplurals=2; plural=(n != 1;\n"));
    EXPECT_FALSE(PluralRule::FromHeader("Plural-Forms: nplurals=two; plural=(n != 1);\n"));
    EXPECT_FALSE(PluralRule::FromHeader("Content-Type: text/plain; charset=UTF-8\n"));
    // A nesting no catalog needs is refused rather than followed down the stack.
    EXPECT_FALSE(PluralRule::Parse(2, QString(100000, u'(') + u'n' + QString(100000, u')')));
}

// A chain of one binary operator builds a tree as deep as the chain is long; parentheses, "!"
// and "?:" are not what makes it deep.
QString Chain(const char* op, int terms) {
    // Makes a list of the given number of "n" strings, so joining gives one operator fewer than
    // terms: Chain("+", 3) is "n+n+n".
    QStringList parts(terms, QStringLiteral("n"));
    return parts.join(QString::fromUtf8(op));
}

// Both entry points must return without a rule for 100000 operators in a row, because recursing
// once per level could exhaust the stack.
TEST(PluralRule, ALongChainOfOneOperatorIsRefusedNotFollowedDownTheStack) {
    for (const char* op : {"+", "*", "||", "&&", "==", "<"}) {
        EXPECT_FALSE(PluralRule::Parse(2, Chain(op, 100001))) << op;
        EXPECT_FALSE(
            PluralRule::FromHeader("Plural-Forms: nplurals=2; plural=" + Chain(op, 100001) + ";\n"))
            << op;
    }
    // Guards against a limit that is too strict: 30 terms must still parse. With n = 2 the sum is
    // 60, which fits under the 100 forms given here.
    const auto shortChain = PluralRule::Parse(100, Chain("+", 30));
    ASSERT_TRUE(shortChain);
    EXPECT_EQ(shortChain->FormFor(2), 60);
}

struct DamagedHeader {
    const char* Line;
    // A fragment that the reported problem must contain, not the whole message.
    const char* Reason;
};

class DamagedPluralForms : public testing::TestWithParam<DamagedHeader> {};

// Every damaged line is named with what is wrong in it, and gives no rule to evaluate.
TEST_P(DamagedPluralForms, IsNamedWithItsReason) {
    // The damaged line is placed second, after a sound one, so it has to be found within the
    // header.
    const QString header = QStringLiteral("Content-Type: text/plain; charset=UTF-8\n") +
                           QString::fromUtf8(GetParam().Line) + u'\n';
    const PluralReading reading = PluralRule::ReadHeader(header);
    EXPECT_FALSE(reading.Rule) << GetParam().Line;
    EXPECT_TRUE(reading.Problem.contains(QString::fromUtf8(GetParam().Reason)))
        << GetParam().Line << ": " << reading.Problem.toStdString();
    // The same header goes through the other entry point, so the two cannot disagree about which
    // lines are usable.
    EXPECT_FALSE(PluralRule::FromHeader(header)) << GetParam().Line;
}

// The arithmetic cases need the rule tried on actual counts, and the message names the count that
// fails. In the third, n = 7 makes the left side 0, so 1 / (n - 7) is evaluated and divides by
// zero. The n == 1000 case is caught only if the trial reaches that far. The last one, in lower
// case, also shows that the field name matches regardless of case.
INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedPluralForms,
    testing::Values(
        DamagedHeader{"Plural-Forms: nplurals=2; plural=n/0;", "divides by zero for n = 0"},
        DamagedHeader{"Plural-Forms: nplurals=2; plural=n%0;", "divides by zero for n = 0"},
        DamagedHeader{"Plural-Forms: nplurals=2; plural=n != 7 && 0 || 1 / (n - 7);",
                      "divides by zero for n = 7"},
        DamagedHeader{"Plural-Forms: nplurals=2000000000; plural=n != 1;",
                      "nplurals=2000000000 is not a number of forms from 1 to 100"},
        DamagedHeader{"Plural-Forms: nplurals=99999999999; plural=0;", "nplurals=99999999999"},
        DamagedHeader{"Plural-Forms: nplurals=-5; plural=n != 1;", "nplurals=-5"},
        DamagedHeader{"Plural-Forms: nplurals=0; plural=0;", "nplurals=0"},
        DamagedHeader{"Plural-Forms: nplurals=2; plural=-5;", "plural=-5 is not an expression"},
        DamagedHeader{"Plural-Forms: nplurals=2; plural=(n != 1;", "plural=(n != 1 is not"},
        DamagedHeader{"Plural-Forms: garbage", "\"garbage\", not \"nplurals=NUMBER;"},
        DamagedHeader{"Plural-Forms: plural=n != 1;", "not \"nplurals=NUMBER;"},
        DamagedHeader{"Plural-Forms: nplurals=2; plural=n;", "gives form 2 for n = 2"},
        DamagedHeader{"Plural-Forms: nplurals=3; plural=n == 1000 ? 3 : 0;",
                      "gives form 3 for n = 1000, but nplurals is 3"},
        DamagedHeader{"plural-forms: nplurals=2; plural=n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+"
                      "n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+n+"
                      "n+n+n+n+n+n+n+n+n+n;",
                      "nests deeper than 64 levels"}));

TEST(PluralRule, ASoundOrAMissingLineIsNoProblem) {
    // Adding 14 skips the leading "Plural-Forms: " of the constant, which the literal before it
    // supplies again after the Language line.
    const PluralReading sound =
        PluralRule::ReadHeader("Language: ru\nPlural-Forms: " + QString::fromUtf8(Russian + 14));
    EXPECT_TRUE(sound.Rule);
    EXPECT_TRUE(sound.Problem.isEmpty()) << sound.Problem.toStdString();
    // A division whose divisor is never zero for a count.
    EXPECT_TRUE(PluralRule::ReadHeader("Plural-Forms: nplurals=2; plural=(n+1)/(n+1) - 1;").Rule);
    // A header without the line gives neither rule nor problem, so callers must not take a missing
    // rule alone as a sign of damage.
    const PluralReading none = PluralRule::ReadHeader("Content-Type: text/plain\n");
    EXPECT_FALSE(none.Rule);
    EXPECT_TRUE(none.Problem.isEmpty());
}

// Parse accepts these expressions although some counts fail in them, so the failure has to show in
// FormFor, count by count.
TEST(PluralRule, NoFormForADivisionByZeroOrAFormTheCatalogLacks) {
    const auto division = PluralRule::Parse(2, "1 / n");
    ASSERT_TRUE(division);
    EXPECT_FALSE(division->FormFor(0));
    EXPECT_EQ(division->FormFor(1), 1);
    // For n = 1 the divisor n - 1 is 0, so the remainder has no value.
    const auto modulo = PluralRule::Parse(2, "n % (n - 1)");
    ASSERT_TRUE(modulo);
    EXPECT_FALSE(modulo->FormFor(1));
    // The form equals the count here: 1 is the last index with two forms, and 2 is already
    // outside.
    const auto outside = PluralRule::Parse(2, "n");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->FormFor(1), 1);
    EXPECT_FALSE(outside->FormFor(2));
}

} // namespace
