#pragma once
// Where a catalog's entries live: each at one place for the catalog's life, since its indexes
// point at them. Entries are added one by one, or the entries a reading thread made are taken
// over whole, without moving one, so that a load does not copy every entry once more on the
// one thread that stores them.

#include "catalog/PoParser.h"

#include <algorithm>
#include <deque>
#include <vector>

class TPoEntryStore {
public:
    TPoEntry& Add(TPoEntry&& po) {
        if (FParts.empty()) Adopt({});
        ++FSize;
        return FParts.back().emplace_back(std::move(po));
    }
    // Takes over the entries, which keep their places; later entries are added after them.
    // Returns where they are now.
    std::deque<TPoEntry>& Adopt(std::deque<TPoEntry>&& entries) {
        FStarts.push_back(FSize);
        FSize += entries.size();
        return FParts.emplace_back(std::move(entries));
    }
    // Drops the entries after the first n.
    void Truncate(size_t n) {
        while (FSize > n) {
            if (FParts.back().empty()) {
                FParts.pop_back();
                FStarts.pop_back();
                continue;
            }
            FParts.back().pop_back();
            --FSize;
        }
    }
    void Clear() {
        FParts.clear();
        FStarts.clear();
        FSize = 0;
    }
    size_t Size() const { return FSize; }
    // Parts may be empty: the last part whose first index is at most i holds entry i.
    const TPoEntry& operator[](size_t i) const {
        const auto after = std::upper_bound(FStarts.begin(), FStarts.end(), i);
        const size_t part = size_t(after - FStarts.begin()) - 1;
        return FParts[part][i - FStarts[part]];
    }
    // In the order added.
    template <typename Visit> void ForEach(Visit&& visit) const {
        for (const std::deque<TPoEntry>& part : FParts)
            for (const TPoEntry& po : part)
                visit(po);
    }

private:
    // A deque of parts: adding a part moves none, and so none of their entries.
    std::deque<std::deque<TPoEntry>> FParts;
    std::vector<size_t> FStarts; // the index of each part's first entry
    size_t FSize = 0;
};
