#pragma once
// The rule by which a GNU catalog chooses among the plural forms of a translation: the
// "Plural-Forms: nplurals=N; plural=EXPRESSION;" line of its header, where EXPRESSION is the
// C subset gettext accepts (the variable n, decimal numbers, ! * / % + - < > <= >= == != && ||
// ?: and parentheses), evaluated in unsigned long arithmetic as gettext does.

#include <QString>

#include <memory>
#include <optional>

class PluralRule {
public:
    // The rule of a catalog header; nothing when the header has no Plural-Forms line or the
    // line is not one gettext would accept.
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
