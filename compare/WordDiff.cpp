#include "compare/WordDiff.h"

#include <algorithm>
#include <vector>

namespace {

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

bool IsBlank(QChar c) {
    return c.isSpace() || c.unicode() == 0;
}

std::vector<TTextSpan> Words(const QString& text, qsizetype from, qsizetype n) {
    std::vector<TTextSpan> words;
    qsizetype i = from;
    while (i < n) {
        const QChar c = text[i];
        if (IsBlank(c)) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        if (IsWordChar(c)) {
            while (end < n && IsWordChar(text[end]))
                ++end;
        } else if (c.isHighSurrogate() && end < n && text[end].isLowSurrogate()) {
            ++end;
        }
        words.push_back({i, end - i});
        i = end;
    }
    return words;
}

// Adjacent marked words become one span when only white space lies between them.
void Append(QList<TTextSpan>& spans, const QString& text, TTextSpan word) {
    if (!spans.isEmpty()) {
        TTextSpan& last = spans.last();
        const qsizetype gapStart = last.Start + last.Length;
        bool blank = true;
        for (qsizetype k = gapStart; k < word.Start && blank; ++k)
            blank = text[k].isSpace() && text[k] != u'\n';
        if (blank) {
            last.Length = word.Start + word.Length - last.Start;
            return;
        }
    }
    spans.append(word);
}

constexpr size_t MaxCells = 4'000'000;

} // namespace

TWordDiff DifferingWords(const QString& left, const QString& right) {
    // The same characters at both ends, up to a blank, split into the same words: only the
    // middle is split, so that two long texts that differ in one word cost little.
    const qsizetype shorter = std::min(left.size(), right.size());
    qsizetype prefix = 0;
    while (prefix < shorter && left[prefix] == right[prefix])
        ++prefix;
    while (prefix > 0 && !IsBlank(left[prefix - 1]))
        --prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           left[left.size() - 1 - suffix] == right[right.size() - 1 - suffix])
        ++suffix;
    while (suffix > 0 && !IsBlank(left[left.size() - suffix]))
        --suffix;
    const std::vector<TTextSpan> a = Words(left, prefix, left.size() - suffix),
                                 b = Words(right, prefix, right.size() - suffix);
    auto same = [&](size_t i, size_t j) {
        return QStringView(left).sliced(a[i].Start, a[i].Length) ==
               QStringView(right).sliced(b[j].Start, b[j].Length);
    };
    size_t head = 0;
    while (head < a.size() && head < b.size() && same(head, head))
        ++head;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           same(a.size() - 1 - tail, b.size() - 1 - tail))
        ++tail;
    const size_t n = a.size() - head - tail, m = b.size() - head - tail;

    std::vector<bool> keepA(n, false), keepB(m, false);
    if (n > 0 && m > 0 && n * m <= MaxCells) {
        // Lengths of the longest common sequences of the suffixes, then one walk from the start.
        std::vector<unsigned> lcs((n + 1) * (m + 1), 0);
        auto at = [&](size_t i, size_t j) -> unsigned& { return lcs[i * (m + 1) + j]; };
        for (size_t i = n; i-- > 0;)
            for (size_t j = m; j-- > 0;)
                at(i, j) = same(head + i, head + j) ? at(i + 1, j + 1) + 1
                                                    : std::max(at(i + 1, j), at(i, j + 1));
        size_t i = 0, j = 0;
        while (i < n && j < m) {
            if (same(head + i, head + j)) {
                keepA[i++] = true;
                keepB[j++] = true;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    TWordDiff diff;
    for (size_t i = 0; i < n; ++i)
        if (!keepA[i]) Append(diff.Left, left, a[head + i]);
    for (size_t j = 0; j < m; ++j)
        if (!keepB[j]) Append(diff.Right, right, b[head + j]);
    return diff;
}
