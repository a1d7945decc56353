#pragma once
// The rule by which a GNU catalog chooses among the plural forms of a translation: the
// "Plural-Forms: nplurals=N; plural=EXPRESSION;" line of its header, where EXPRESSION is the
// C subset gettext accepts (the variable n, decimal numbers, ! * / % + - < > <= >= == != && ||
// ?: and parentheses), evaluated in unsigned long arithmetic as gettext does.

#include <QString>

#include <memory>
#include <optional>

struct PluralReading;

class PluralRule {
public:
    // More forms than any language has; a catalog that declares more is damaged.
    static constexpr int MaxForms = 100;
    // The counts from 0 a rule is tried on before it is accepted, as gettext's compiler does.
    static constexpr unsigned long CheckedCounts = 1000;

    // The rule of a catalog header's Plural-Forms line, or why the line cannot be one.
    static PluralReading ReadHeader(const QString& header);
    // The same for the value of the line, what follows "Plural-Forms:".
    static PluralReading ReadField(const QString& field);
    // The rule of ReadHeader, nothing when the header has none or a damaged one.
    static std::optional<PluralRule> FromHeader(const QString& header);
    // A rule from its two parts; nothing when either is malformed.
    static std::optional<PluralRule> Parse(int nplurals, const QString& expression);
    // English's and German's rule, "nplurals=2; plural=(n != 1);".
    static PluralRule Germanic();

    int Count() const { return FCount; }
    // The index of the form for n; nothing when the expression divides by zero or names a
    // form the catalog does not have.
    std::optional<int> FormFor(unsigned long n) const;

    struct Node;

private:
    PluralRule(int count, std::shared_ptr<const Node> root);
    int FCount = 0;
    std::shared_ptr<const Node> FRoot;
};

// A Plural-Forms line read: its rule, or why it has none (the line's form, nplurals, an
// expression that does not parse or nests too deep, a division by zero or a form beyond
// nplurals for one of the checked counts). Neither when the header has no such line.
struct PluralReading {
    std::optional<PluralRule> Rule;
    QString Problem;
};
