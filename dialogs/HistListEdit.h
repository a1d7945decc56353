#pragma once
// The history list editor's moves and removals, on any list with swapItemsAt: blocks of
// selected entries move by one; a block already at the edge stays there.

#include <QList>

#include <algorithm>
#include <functional>

// Moves the selected entries up by one and returns their new indexes, ascending.
template <class List> QList<int> MoveSelectedUp(List& list, QList<int> selected) {
    std::sort(selected.begin(), selected.end());
    QList<int> moved;
    int boundary = 0;
    for (int index : selected) {
        if (index < 0 || index >= int(list.size())) continue;
        if (index > boundary) {
            list.swapItemsAt(index, index - 1);
            --index;
        }
        if (index == boundary) ++boundary;
        moved.append(index);
    }
    return moved;
}

// The mirror image: down by one; returns the new indexes, descending.
template <class List> QList<int> MoveSelectedDown(List& list, QList<int> selected) {
    std::sort(selected.begin(), selected.end(), std::greater<int>());
    QList<int> moved;
    int boundary = int(list.size()) - 1;
    for (int index : selected) {
        if (index < 0 || index >= int(list.size())) continue;
        if (index < boundary) {
            list.swapItemsAt(index, index + 1);
            ++index;
        }
        if (index == boundary) --boundary;
        moved.append(index);
    }
    return moved;
}

// The current entry after a removal: the one at the former current index, or the last one when
// the list has become shorter; -1 for an empty list.
inline int CurrentAfterRemoval(int remembered, int newCount) {
    if (newCount <= 0) return -1;
    return remembered >= 0 && remembered < newCount ? remembered : newCount - 1;
}
