/*
 * Orders message ids by one collator, built from the default locale on first use and kept until
 * ResetKeyCollation() drops it. CompareKeys() and SortedKeyOrder() settle ties by the same rule,
 * so a pair of ids sorts alike through either. Nothing here locks the shared collator.
 */
#include "catalog/Collation.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {
std::unique_ptr<QCollator>& CollatorSlot() {
    static std::unique_ptr<QCollator> collator;
    return collator;
}

QCollator& KeyCollator() {
    auto& slot = CollatorSlot();
    if (!slot) {
        slot = std::make_unique<QCollator>(QLocale());
        slot->setCaseSensitivity(Qt::CaseSensitive);
        slot->setNumericMode(false);
        slot->setIgnorePunctuation(false);
    }
    return *slot;
}
} // namespace

int CompareKeys(QStringView a, QStringView b) {
    const int c = KeyCollator().compare(a, b);
    if (c != 0) return c;
    return a.compare(b, Qt::CaseSensitive);
}

std::vector<qsizetype> SortedKeyOrder(const std::vector<QString>& keys) {
    QCollator& collator = KeyCollator();
    std::vector<QCollatorSortKey> sortKeys;
    sortKeys.reserve(keys.size());
    // Each key is put through the locale's rules once; the sort's many comparisons then only
    // compare the finished sort keys.
    for (const QString& key : keys)
        sortKeys.push_back(collator.sortKey(key));
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        const int c = sortKeys[x].compare(sortKeys[y]);
        if (c != 0) return c < 0;
        return keys[x].compare(keys[y], Qt::CaseSensitive) < 0;
    });
    return order;
}

void ResetKeyCollation() {
    CollatorSlot().reset();
}
