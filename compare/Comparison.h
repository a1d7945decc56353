#pragma once
// The comparison of two loaded catalogs, message by message (context and id), without any state
// of its own: the window's list of differing translations and `tessaly --changes` are both this
// call, each with its own rule of what differs.

#include "catalog/PoEntryList.h"

#include <vector>

// Whether the message of the second catalog differs from the entry of the first one of the same
// context and id, for the purpose of one comparison.
using TDiffers = bool (*)(const TPoEntry& first, const TPoEntry& second);

struct TComparisonRule {
    TDiffers Differs = nullptr;
    // The messages only the first catalog has: the second must have been loaded with
    // RemembersIds, or all of them would be listed.
    bool ListOnlyInFirst = true;
    bool ListOnlyInSecond = true;
    // The first catalog's header is compared too, as a message: a merge's conflict in it.
    bool WithHeader = false;
};

// Entries of the two catalogs, in the walk order of their keys; valid while both are loaded.
struct TCatalogComparison {
    // Messages of the first catalog whose counterpart in the second differs.
    std::vector<const TPoEntry*> Differing;
    std::vector<const TPoEntry*> OnlyInFirst;
    std::vector<const TPoEntry*> OnlyInSecond;
};

// Neither header (unless the rule asks for it) nor obsolete entries are messages.
TCatalogComparison CompareCatalogs(const TPoEntryList& first, const TPoCatalogIndex& second,
                                   const TComparisonRule& rule);

// The window's rule: the second catalog offers a translation for the first one's message
// (translated, not fuzzy, of the same shape) that is not the one it has.
bool OffersOtherTranslation(const TPoEntry& edited, const TPoEntry& offered);
// The review's rule: a translation form, the fuzzy flag or the translator comments changed.
// References, extracted comments, previous ids and the layout of the file are no changes.
bool ChangedForReview(const TPoEntry& before, const TPoEntry& after);
// The translator comments as a reviewer reads them: without the "#" and the blank after it,
// trailing blanks left out.
QStringList TranslatorComments(const TPoEntry& entry);
