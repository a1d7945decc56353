/*
 * Parses a plural expression into a tree of nodes and evaluates that tree for a number. FromHeader
 * cuts the count and the expression out of a catalog header, Parse builds the tree by recursive
 * descent, and FormFor walks it and checks the result against the count. A null node carries a
 * syntax error up through the parser, and an empty optional carries a division by zero up through
 * the evaluation. Copies of a rule share one tree, which stays unchanged once parsed.
 */
#include "platform/PluralRule.h"

#include <QRegularExpression>

#include <array>

// Kind decides which other members count: Value for Number, Operator for Binary. Not uses one
// operand, Binary two, and Choice three in the order condition, yes, no; unused operands stay
// null.
struct PluralRule::Node {
    enum Kind { Number, Variable, Not, Binary, Choice } Kind = Number;
    unsigned long Value = 0;
    QString Operator;
    std::array<std::shared_ptr<const Node>, 3> Operands;
};

namespace {

using NodePtr = std::shared_ptr<const PluralRule::Node>;
using Node = PluralRule::Node;

// A gettext expression is short; a nesting deeper than this is not one a catalog needs and
// would only risk the stack.
constexpr int MaxDepth = 64;

// Serves for one parse, as position and depth are not reset. It refers to the caller's text, which
// must outlive it.
class Parser {
public:
    explicit Parser(const QString& text) : FText(text) {}

    // Text left over after a complete expression is an error: "n 1" parses as n, stops before the
    // 1 and gives null.
    NodePtr Whole() {
        NodePtr root = Conditional();
        SkipSpace();
        return root && FPos == FText.size() ? root : nullptr;
    }

private:
    NodePtr Conditional() {
        // Conditional and Unary share the counter, so each pair of parentheses costs two levels:
        // 31 nested pairs around n reach exactly 64 and pass, 32 fail. The early returns skip the
        // decrement, which does no harm because a null result ends the whole parse.
        if (++FDepth > MaxDepth) return nullptr;
        NodePtr condition = BinaryLevel(0);
        if (condition && Take(u"?")) {
            NodePtr yes = Conditional();
            // The last branch is again a full conditional, so "n==1 ? 0 : n==2 ? 1 : 2" nests to
            // the right, as in C.
            NodePtr no = yes && Take(u":") ? Conditional() : nullptr;
            if (!no) return nullptr;
            auto node = std::make_shared<Node>();
            node->Kind = Node::Choice;
            node->Operands = {condition, yes, no};
            condition = node;
        }
        --FDepth;
        return condition;
    }

    // The binary operators by precedence, loosest first; a longer operator is tried before
    // its prefix ("<=" before "<").
    static const std::array<std::array<const char16_t*, 4>, 6>& Levels() {
        // Shorter rows are filled up with null pointers, which BinaryLevel has to skip.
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

    // Operands come from the next tighter level, and the loop makes each finished node the left
    // operand of the next. So "8-4-2" becomes (8-4)-2, which is 2; recursing on the same level for
    // the right side would give 6.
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
            auto node = std::make_shared<Node>();
            node->Kind = Node::Binary;
            node->Operator = QString::fromUtf16(found);
            node->Operands = {left, right, nullptr};
            left = node;
        }
        return left;
    }

    NodePtr Unary() {
        if (++FDepth > MaxDepth) return nullptr;
        NodePtr result;
        // The operand is another Unary, not a whole comparison, so "!n != 1" means (!n) != 1.
        if (Peek(u"!") && !Peek(u"!=")) {
            Take(u"!");
            NodePtr operand = Unary();
            if (operand) {
                auto node = std::make_shared<Node>();
                node->Kind = Node::Not;
                node->Operands = {operand, nullptr, nullptr};
                result = node;
            }
        } else if (Take(u"(")) {
            NodePtr inner = Conditional();
            if (inner && Take(u")")) result = inner;
        } else if (Take(u"n")) {
            // Just the one letter is taken: "nx" leaves the x behind, and Whole then rejects the
            // text.
            auto node = std::make_shared<Node>();
            node->Kind = Node::Variable;
            result = node;
        } else {
            result = NumberLiteral();
        }
        --FDepth;
        return result;
    }

    NodePtr NumberLiteral() {
        SkipSpace();
        const qsizetype start = FPos;
        // isDigit also accepts digits of other scripts, hence the limit to ASCII.
        while (FPos < FText.size() && FText[FPos].isDigit() && FText[FPos].unicode() < 128)
            ++FPos;
        if (FPos == start) return nullptr;
        bool ok = false;
        const unsigned long value = FText.mid(start, FPos - start).toULong(&ok);
        // Fails when the digits do not fit an unsigned long.
        if (!ok) return nullptr;
        auto node = std::make_shared<Node>();
        node->Value = value;
        return node;
    }

    void SkipSpace() {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
    }

    // Skips blanks even when the token does not match, so blanks may stand between tokens but not
    // inside one.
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
};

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
        // The branch not chosen is left unevaluated, so a division by zero there does not spoil
        // the result.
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
    // For n = 0, "n && 10 / n" ends here with 0; evaluating the right side first would give no
    // result at all.
    if (op == u"&&" && *left == 0) return 0UL;
    const auto right = Evaluate(*node.Operands[1], n);
    if (!right) return std::nullopt;
    const unsigned long a = *left;
    const unsigned long b = *right;
    // The left side did not decide, so the right side alone does.
    if (op == u"||" || op == u"&&") return b != 0 ? 1UL : 0UL;
    if (op == u"==") return a == b ? 1UL : 0UL;
    if (op == u"!=") return a != b ? 1UL : 0UL;
    if (op == u"<") return a < b ? 1UL : 0UL;
    if (op == u">") return a > b ? 1UL : 0UL;
    if (op == u"<=") return a <= b ? 1UL : 0UL;
    if (op == u">=") return a >= b ? 1UL : 0UL;
    if (op == u"+") return a + b;
    // Wraps below zero: for n = 0, "n - 1" is the largest unsigned long, which FormFor turns away
    // if it is the final result.
    if (op == u"-") return a - b;
    if (op == u"*") return a * b;
    // Division and remainder are the operators left by now, and both need a nonzero divisor.
    if (b == 0) return std::nullopt;
    return op == u"/" ? a / b : a % b;
}

} // namespace

PluralRule::PluralRule(int count, std::shared_ptr<const Node> root)
    : FCount(count), FRoot(std::move(root)) {}

std::optional<PluralRule> PluralRule::Parse(int nplurals, const QString& expression) {
    if (nplurals < 1) return std::nullopt;
    Parser parser(expression);
    NodePtr root = parser.Whole();
    if (!root) return std::nullopt;
    return PluralRule(nplurals, std::move(root));
}

std::optional<PluralRule> PluralRule::FromHeader(const QString& header) {
    // The second group stops at a semicolon or line end: "Plural-Forms: nplurals=2; plural=(n >
    // 1);" yields "2" and "(n > 1)". Letter case is ignored for the field names, but the parser
    // accepts only a small n.
    static const QRegularExpression line(
        QStringLiteral(R"(^Plural-Forms:\s*nplurals\s*=\s*(\d+)\s*;\s*plural\s*=([^;\n]*);?\s*$)"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = line.match(header);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const int count = match.captured(1).toInt(&ok);
    if (!ok) return std::nullopt;
    return Parse(count, match.captured(2));
}

PluralRule PluralRule::Germanic() {
    // Dereferenced unchecked because this fixed text parses. It gives form 0 for 1, and form 1 for
    // 0 and 2.
    return *Parse(2, QStringLiteral("n != 1"));
}

std::optional<int> PluralRule::FormFor(unsigned long n) const {
    const auto value = Evaluate(*FRoot, n);
    // Compared before the narrowing to int, so a huge value cannot turn into a valid index. Parse
    // guarantees a count of at least 1 and a root that is not null.
    if (!value || *value >= static_cast<unsigned long>(FCount)) return std::nullopt;
    return static_cast<int>(*value);
}
