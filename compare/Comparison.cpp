#include "compare/Comparison.h"

#include <algorithm>

TCatalogComparison CompareCatalogs(const TPoEntryList& first, const TPoCatalogIndex& second,
                                   const TComparisonRule& rule) {
    TCatalogComparison result;
    // Sorting only the entries found into the walk order is far cheaper than walking a large
    // catalog.
    first.ForEachEntry([&](const TPoEntry& e) {
        const bool header = rule.WithHeader && e.IsHeader();
        if (e.Kind != ekMessage && !header) return;
        if (const TPoEntry* c = second.FindEntry(e.MsgId, e.MsgCtxt)) {
            if ((c->Kind == ekMessage || header) && rule.Differs(e, *c))
                result.Differing.push_back(&e);
        } else if (rule.ListOnlyInFirst && !second.HeldMessage(e.MsgId, e.MsgCtxt)) {
            result.OnlyInFirst.push_back(&e);
        }
    });
    if (rule.ListOnlyInSecond)
        second.ForEachEntry([&](const TPoEntry& c) {
            if (c.Kind == ekMessage && !first.FindEntry(c.MsgId, c.MsgCtxt))
                result.OnlyInSecond.push_back(&c);
        });
    for (auto* list : {&result.Differing, &result.OnlyInFirst, &result.OnlyInSecond})
        std::stable_sort(list->begin(), list->end(), TPoEntryList::KeyOrderLess);
    return result;
}

bool OffersOtherTranslation(const TPoEntry& edited, const TPoEntry& offered) {
    // A translation of other forms than the entry has is not one for it.
    return offered.HasTranslation() && !offered.Fuzzy && edited.Kind == ekMessage &&
           edited.IsPlural() == offered.IsPlural() && edited.Translations != offered.Translations;
}

QStringList TranslatorComments(const TPoEntry& entry) {
    QStringList lines;
    lines.reserve(entry.UserCommentList.size());
    for (const QString& line : entry.UserCommentList) {
        // The "#" and the blank after it, which every writer puts there, are no text.
        qsizetype start = line.startsWith(u'#') ? 1 : 0;
        if (start < line.size() && (line[start] == u' ' || line[start] == u'\t')) ++start;
        qsizetype end = line.size();
        while (end > start && line[end - 1].isSpace())
            --end;
        lines.append(line.sliced(start, end - start));
    }
    return lines;
}

bool ChangedForReview(const TPoEntry& before, const TPoEntry& after) {
    if (before.Translations != after.Translations || before.Fuzzy != after.Fuzzy) return true;
    if (before.UserCommentList.isEmpty() && after.UserCommentList.isEmpty()) return false;
    return TranslatorComments(before) != TranslatorComments(after);
}
