/*
 * Turns the text of a plural expression into a tree of nodes and walks that tree for a count to
 * find the index of its form. ReadHeader cuts the field out of a header and hands it to ReadField,
 * which checks both parts, lets Parser build the tree and tries the result on small counts before
 * it gives the rule out. Parse uses the same Parser but makes no such trial, so FormFor checks the
 * range again at each call. A null node or an empty optional carries failure up through every
 * step, and the finished tree is const, so copies of a rule share it.
 */
#include "platform/PluralRule.h"

#include "platform/Format.h"
#include "platform/Translate.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

// Kind decides which fields count: Value for Number, Operator for Binary. Not uses the first
// operand and Binary the first two; Choice holds the condition, then the branch for nonzero, then
// the one for zero. Evaluate dereferences these without a check, so a node must never be built
// with one of them null.
struct PluralRule::Node {
    enum Kind { Number, Variable, Not, Binary, Choice } Kind = Number;
    unsigned long Value = 0;
    QString Operator;
    std::array<std::shared_ptr<const Node>, 3> Operands;
    // The levels of the tree below and with this node, counted as it is built so that no
    // shape of expression (a long chain of one operator too) leads the recursive evaluation,
    // or the release of the tree, deeper than MaxDepth.
    int Depth = 1;
};

namespace {

using NodePtr = std::shared_ptr<const PluralRule::Node>;
using Node = PluralRule::Node;

// A gettext expression is short; a nesting deeper than this is not one a catalog needs and
// would only risk the stack.
constexpr int MaxDepth = 64;

// Recursive descent with one method for each kind of construct. A null result ends the whole parse
// and nothing is tried again after it, which is why the early returns may leave FDepth raised. The
// parser keeps only a reference to the text, so the string must outlive it.
class Parser {
public:
    explicit Parser(const QString& text) : FText(text) {}

    NodePtr Whole() {
        NodePtr root = Conditional();
        SkipSpace();
        // Text left over refuses the expression: in "n 1" the tree for n is complete, but the 1
        // remains.
        return root && FPos == FText.size() ? root : nullptr;
    }

    // The expression was refused for its depth, not its grammar.
    bool TooDeep() const { return FTooDeep; }

private:
    NodePtr Make(enum Node::Kind kind, std::array<NodePtr, 3> operands, QString op = {}) {
        auto node = std::make_shared<Node>();
        node->Kind = kind;
        node->Operator = std::move(op);
        // A leaf has depth 1, so a chain such as n+1+1 gains a level with each operator: 63
        // operators reach 64 and are accepted, one more is refused. FDepth would not notice this,
        // as the chain is read in a loop.
        for (const NodePtr& operand : operands)
            if (operand) node->Depth = std::max(node->Depth, operand->Depth + 1);
        node->Operands = std::move(operands);
        if (node->Depth > MaxDepth) {
            FTooDeep = true;
            return nullptr;
        }
        return node;
    }

    NodePtr Conditional() {
        // Counts open recursion, not nodes. Each parenthesis passes through Unary and Conditional
        // and so costs two levels: n inside 31 pairs reaches 64, and a 32nd pair is refused
        // although parentheses add nothing to the tree.
        if (++FDepth > MaxDepth) {
            FTooDeep = true;
            return nullptr;
        }
        NodePtr condition = BinaryLevel(0);
        if (condition && Take(u"?")) {
            NodePtr yes = Conditional();
            // The last branch is read by Conditional again, so choices group to the right: "n==1 ?
            // 0 : n==2 ? 1 : 2" has the second choice as its zero branch, and n = 2 gives 1.
            NodePtr no = yes && Take(u":") ? Conditional() : nullptr;
            if (!no) return nullptr;
            condition = Make(Node::Choice, {condition, yes, no});
            if (!condition) return nullptr;
        }
        --FDepth;
        return condition;
    }

    // The binary operators by precedence, loosest first; a longer operator is tried before
    // its prefix ("<=" before "<").
    static const std::array<std::array<const char16_t*, 4>, 6>& Levels() {
        // The row number is the level BinaryLevel works on. Shorter rows are filled up with null
        // pointers, which its search has to skip.
        static const std::array<std::array<const char16_t*, 4>, 6> levels{{
            {u"||"},
            {u"&&"},
            {u"==", u"!="},
            {u"<=", u">=", u"<", u">"},
            {u"+", u"-"},
            {u"*", u"/", u"%"},
        }};
        return levels;
    }

    // Operands come from the next tighter level, so in "1 + n * 2" the right side of + is the
    // whole product. The loop makes what it has read so far the new left operand, which groups to
    // the left: "n - 2 - 1" is (n - 2) - 1.
    NodePtr BinaryLevel(size_t level) {
        if (level == Levels().size()) return Unary();
        NodePtr left = BinaryLevel(level + 1);
        while (left) {
            const char16_t* found = nullptr;
            for (const char16_t* op : Levels()[level])
                if (op && Peek(op)) {
                    found = op;
                    break;
                }
            // "|" or "&" alone, and "!" before "=", are not operators of this level.
            if (!found) break;
            Take(found);
            NodePtr right = BinaryLevel(level + 1);
            if (!right) return nullptr;
            left = Make(Node::Binary, {left, right, nullptr}, QString::fromUtf16(found));
            if (!left) return nullptr;
        }
        return left;
    }

    NodePtr Unary() {
        if (++FDepth > MaxDepth) {
            FTooDeep = true;
            return nullptr;
        }
        NodePtr result;
        if (Peek(u"!") && !Peek(u"!=")) {
            Take(u"!");
            NodePtr operand = Unary();
            if (operand) result = Make(Node::Not, {operand, nullptr, nullptr});
        } else if (Take(u"(")) {
            NodePtr inner = Conditional();
            if (inner && Take(u")")) result = inner;
        } else if (Take(u"n")) {
            // Takes a single letter; in "nn" the second one is left over and Whole refuses the
            // text.
            result = Make(Node::Variable, {});
        } else {
            result = NumberLiteral();
        }
        --FDepth;
        return result;
    }

    NodePtr NumberLiteral() {
        SkipSpace();
        const qsizetype start = FPos;
        // isDigit also accepts the digits of other scripts, hence the limit to ASCII.
        while (FPos < FText.size() && FText[FPos].isDigit() && FText[FPos].unicode() < 128)
            ++FPos;
        if (FPos == start) return nullptr;
        bool ok = false;
        // Always read as decimal, so "010" is ten and not eight as in C. A number too large for
        // unsigned long fails here.
        const unsigned long value = FText.mid(start, FPos - start).toULong(&ok);
        if (!ok) return nullptr;
        auto node = std::make_shared<Node>();
        node->Value = value;
        return node;
    }

    void SkipSpace() {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
    }

    // Moves past blanks even when the token does not follow; only Take moves past the token.
    bool Peek(QStringView token) {
        SkipSpace();
        return QStringView(FText).mid(FPos).startsWith(token);
    }

    bool Take(QStringView token) {
        if (!Peek(token)) return false;
        FPos += token.size();
        return true;
    }

    const QString& FText;
    qsizetype FPos = 0;
    int FDepth = 0;
    bool FTooDeep = false;
};

// Gives nothing when a division by zero is reached. A branch not chosen is not evaluated, so "n==0
// ? 0 : 5/n" has a value for n = 0. MaxDepth bounds the recursion.
std::optional<unsigned long> Evaluate(const Node& node, unsigned long n) {
    switch (node.Kind) {
    case Node::Number:
        return node.Value;
    case Node::Variable:
        return n;
    case Node::Not: {
        const auto value = Evaluate(*node.Operands[0], n);
        if (!value) return std::nullopt;
        return *value == 0 ? 1UL : 0UL;
    }
    case Node::Choice: {
        const auto condition = Evaluate(*node.Operands[0], n);
        if (!condition) return std::nullopt;
        return Evaluate(*node.Operands[*condition != 0 ? 1 : 2], n);
    }
    case Node::Binary:
        break;
    }
    const QString& op = node.Operator;
    const auto left = Evaluate(*node.Operands[0], n);
    if (!left) return std::nullopt;
    // The logical operators do not evaluate their right side when the left one decides.
    if (op == u"||" && *left != 0) return 1UL;
    if (op == u"&&" && *left == 0) return 0UL;
    const auto right = Evaluate(*node.Operands[1], n);
    if (!right) return std::nullopt;
    const unsigned long a = *left;
    const unsigned long b = *right;
    // The left side has not decided by now, so the right one does, and the result is 0 or 1: "2 &&
    // 3" gives 1.
    if (op == u"||" || op == u"&&") return b != 0 ? 1UL : 0UL;
    if (op == u"==") return a == b ? 1UL : 0UL;
    if (op == u"!=") return a != b ? 1UL : 0UL;
    if (op == u"<") return a < b ? 1UL : 0UL;
    if (op == u">") return a > b ? 1UL : 0UL;
    if (op == u"<=") return a <= b ? 1UL : 0UL;
    if (op == u">=") return a >= b ? 1UL : 0UL;
    if (op == u"+") return a + b;
    // Wraps around below zero: n - 1 for n = 0 is the largest unsigned long, which the callers
    // then refuse as a form out of range.
    if (op == u"-") return a - b;
    if (op == u"*") return a * b;
    // Only / and % are left at this point, and both need a divisor other than zero.
    if (b == 0) return std::nullopt;
    return op == u"/" ? a / b : a % b;
}

// An expression as a message quotes it: a rule of thousands of characters is cut.
QString Shown(const QString& expression) {
    constexpr qsizetype Longest = 60;
    return expression.size() <= Longest ? expression
                                        : expression.left(Longest) + QStringLiteral("...");
}

} // namespace

// root must not be null, since FormFor dereferences it unchecked; Parse and ReadField test it
// first.
PluralRule::PluralRule(int count, std::shared_ptr<const Node> root)
    : FCount(count), FRoot(std::move(root)) {}

std::optional<PluralRule> PluralRule::Parse(int nplurals, const QString& expression) {
    if (nplurals < 1) return std::nullopt;
    Parser parser(expression);
    NodePtr root = parser.Whole();
    if (!root) return std::nullopt;
    return PluralRule(nplurals, std::move(root));
}

PluralReading PluralRule::ReadHeader(const QString& header) {
    static const QRegularExpression field(QStringLiteral(R"(^Plural-Forms:(.*)$)"),
                                          QRegularExpression::MultilineOption |
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch line = field.match(header);
    if (!line.hasMatch()) return {};
    return ReadField(line.captured(1));
}

PluralReading PluralRule::ReadField(const QString& field) {
    static const QRegularExpression whole(
        QStringLiteral(R"(^\s*nplurals\s*=\s*([^;]*);\s*plural\s*=([^;]*);?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString value = field.trimmed();
    const QRegularExpressionMatch parts = whole.match(value);
    if (!parts.hasMatch())
        return {std::nullopt, Format(Translate("Plural-Forms is \"%s\", not \"nplurals=NUMBER; "
                                               "plural=EXPRESSION;\""),
                                     value)};
    const QString count = parts.captured(1).trimmed();
    // toInt alone would also take a sign, so the first character has to be a digit and "+2" is
    // refused.
    bool ok = !count.isEmpty() && count.front().isDigit();
    const int nplurals = ok ? count.toInt(&ok) : 0;
    if (!ok || nplurals < 1 || nplurals > MaxForms)
        return {std::nullopt, Format(Translate("nplurals=%s is not a number of forms from 1 to %u"),
                                     count, MaxForms)};
    const QString expression = parts.captured(2).trimmed();
    Parser parser(expression);
    NodePtr root = parser.Whole();
    if (!root)
        return {std::nullopt,
                parser.TooDeep()
                    ? Format(Translate("plural=%s nests deeper than %u levels"), Shown(expression),
                             MaxDepth)
                    : Format(Translate("plural=%s is not an expression of n"), Shown(expression))};
    PluralRule rule(nplurals, std::move(root));
    // The counts a catalog is asked for most; a rule that fails for one of them fails often.
    for (unsigned long n = 0; n <= CheckedCounts; ++n) {
        const auto form = Evaluate(*rule.FRoot, n);
        if (!form)
            return {std::nullopt, Format(Translate("plural=%s divides by zero for n = %u"),
                                         Shown(expression), n)};
        // With "nplurals=2; plural=n" the counts 0 and 1 pass and n = 2 stops here, giving form 2
        // where only 0 and 1 exist.
        if (*form >= static_cast<unsigned long>(nplurals))
            return {std::nullopt,
                    Format(Translate("plural=%s gives form %u for n = %u, but nplurals is %u"),
                           Shown(expression), *form, n, nplurals)};
    }
    return {std::move(rule), QString()};
}

// Drops the Problem text, so a caller cannot tell a missing line from a damaged one.
std::optional<PluralRule> PluralRule::FromHeader(const QString& header) {
    return ReadHeader(header).Rule;
}

PluralRule PluralRule::Germanic() {
    return *Parse(2, QStringLiteral("n != 1"));
}

// The trial in ReadField ends at CheckedCounts, so larger counts can still fail: "n / 1001" with
// one form passes it, yet gives form 1 for n = 1001 and nothing is returned. The cast to int loses
// nothing, as the value is below FCount.
std::optional<int> PluralRule::FormFor(unsigned long n) const {
    const auto value = Evaluate(*FRoot, n);
    if (!value || *value >= static_cast<unsigned long>(FCount)) return std::nullopt;
    return static_cast<int>(*value);
}
