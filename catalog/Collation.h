#pragma once
// The one order of message ids used by every sorted view of the suite: the user's
// locale, case-sensitive, with code-unit order deciding between texts that the locale
// holds equal (so that distinct ids never collide).

#include <QString>

#include <vector>

int CompareKeys(QStringView a, QStringView b);

// Sorts the indices 0 .. keys.size()-1 by CompareKeys of the keys they name; faster than
// sorting with CompareKeys for many keys.
std::vector<qsizetype> SortedKeyOrder(const std::vector<QString>& keys);

// Forgets the collator so that the next comparison follows QLocale's current default.
void ResetKeyCollation();
