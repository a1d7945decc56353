/*
 * Compares two texts word by word, giving either spans to mark in each text or one merged list of
 * pieces. DifferingWords narrows the texts from both ends, first by characters and then by words,
 * and runs a longest-common-sequence table on the middle that is left. MergedWords splits both
 * whole texts again and aligns them by counting unmarked words, since these form the same sequence
 * on both sides. Both paths must split with Words, or the spans would no longer fall on word
 * starts.
 */
#include "compare/WordDiff.h"

#include <algorithm>
#include <vector>

namespace {

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

// A NUL separates words as white space does, but Append tests only isSpace, so a NUL between two
// marked words keeps their spans apart.
bool IsBlank(QChar c) {
    return c.isSpace() || c.unicode() == 0;
}

// n is the end position in text, not a length, and the spans count from the start of text. "don't"
// gives three words: "don", "'" and "t".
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
            // A surrogate pair stays one word, so a span cannot cut the character in half.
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
        // A '\n' in the gap starts a new span, so no span runs across one. Words must arrive in
        // ascending order.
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

// Bounds the time and memory of the table: 2000 by 2000 words are still compared, 2001 by 2000 are
// not.
constexpr size_t MaxCells = 4'000'000;

} // namespace

TWordDiff DifferingWords(const QString& left, const QString& right) {
    // The same characters at both ends, up to a blank, split into the same words: only the
    // middle is split, so that two long texts that differ in one word cost little.
    const qsizetype shorter = std::min(left.size(), right.size());
    qsizetype prefix = 0;
    while (prefix < shorter && left[prefix] == right[prefix])
        ++prefix;
    // Back to the start of a word: "open file" and "open files" share 9 characters, but the prefix
    // shrinks to 5, so that "file" and "files" are compared whole instead of a lone "s" being
    // marked.
    while (prefix > 0 && !IsBlank(left[prefix - 1]))
        --prefix;
    // Stopping at shorter - prefix keeps the two ends from overlapping in the shorter text.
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
    // When this is skipped, the keep flags stay false and the whole middle is marked.
    if (n > 0 && m > 0 && n * m <= MaxCells) {
        // Lengths of the longest common sequences of the suffixes, then one walk from the start.
        std::vector<unsigned> lcs((n + 1) * (m + 1), 0);
        auto at = [&](size_t i, size_t j) -> unsigned& { return lcs[i * (m + 1) + j]; };
        for (size_t i = n; i-- > 0;)
            for (size_t j = m; j-- > 0;)
                at(i, j) = same(head + i, head + j) ? at(i + 1, j + 1) + 1
                                                    : std::max(at(i + 1, j), at(i, j + 1));
        // On a tie the left word is skipped first: for "a b" against "b a" the walk drops the left
        // "a", keeps "b", and leaves the right "a" marked.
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

namespace {

// The words of text, each with the number of unmarked words before it and whether it is marked.
struct TPlacedWord {
    TTextSpan Word;
    qsizetype CommonBefore = 0;
    bool Marked = false;
    bool InSpan = false; // marked, and not the first word of its span
};

// One forward pass, so marked must be ascending spans of this same text. With "new big" marked in
// "open new big file", CommonBefore is 0, 1, 1, 1 and only "big" is InSpan.
std::vector<TPlacedWord> PlacedWords(const QString& text, const QList<TTextSpan>& marked) {
    std::vector<TPlacedWord> placed;
    qsizetype common = 0;
    qsizetype span = 0;
    for (const TTextSpan& word : Words(text, 0, text.size())) {
        while (span < marked.size() && marked[span].Start + marked[span].Length <= word.Start)
            ++span;
        const bool isMarked = span < marked.size() && marked[span].Start <= word.Start;
        placed.push_back({word, common, isMarked, isMarked && marked[span].Start < word.Start});
        if (!isMarked) ++common;
    }
    return placed;
}

// Joins text of the same kind, so neighbouring pieces always differ in kind and none is empty.
void AppendPiece(QList<TWordPiece>& pieces, TWordPiece::TKind kind, QStringView text) {
    if (text.isEmpty()) return;
    if (!pieces.isEmpty() && pieces.last().Kind == kind)
        pieces.last().Text += text;
    else
        pieces.append({kind, text.toString()});
}

} // namespace

QList<TWordPiece> MergedWords(const QString& left, const QString& right) {
    const TWordDiff diff = DifferingWords(left, right);
    const std::vector<TPlacedWord> removed = PlacedWords(left, diff.Left);
    const std::vector<TPlacedWord> kept = PlacedWords(right, diff.Right);
    QList<TWordPiece> pieces;
    size_t next = 0; // the next word of the left text that may be a removed one
    qsizetype shown = 0;
    // The removed words that stood before the common word number common, as they stood.
    auto removedBefore = [&](qsizetype common) {
        // next only moves forward, so each removed word is given out once. The slice runs from the
        // first to the last of them and keeps the left text's blanks in between.
        qsizetype from = -1, to = -1;
        for (;
             next < removed.size() && (removed[next].Marked ? removed[next].CommonBefore <= common
                                                            : removed[next].CommonBefore < common);
             ++next) {
            if (!removed[next].Marked) continue;
            if (from < 0) from = removed[next].Word.Start;
            to = removed[next].Word.Start + removed[next].Word.Length;
        }
        return from < 0 ? QStringView() : QStringView(left).sliced(from, to - from);
    };
    qsizetype common = 0;
    for (const TPlacedWord& word : kept) {
        const qsizetype start = word.Word.Start, end = start + word.Word.Length;
        // The blanks inside a span of added words are added with them.
        AppendPiece(pieces, word.InSpan ? TWordPiece::Added : TWordPiece::Same,
                    QStringView(right).sliced(shown, start - shown));
        // Asked before the word itself is added, which puts a replaced word first: "open old file"
        // against "open new file" gives Same "open ", Removed "old", Added "new", Same " file".
        const QStringView gone = removedBefore(common);
        AppendPiece(pieces, TWordPiece::Removed, gone);
        // This space is not taken from the right text; it keeps a removed word from running into
        // the common word after it.
        if (!gone.isEmpty() && !word.Marked) AppendPiece(pieces, TWordPiece::Same, u" ");
        AppendPiece(pieces, word.Marked ? TWordPiece::Added : TWordPiece::Same,
                    QStringView(right).sliced(start, end - start));
        if (!word.Marked) ++common;
        shown = end;
    }
    AppendPiece(pieces, TWordPiece::Same, QStringView(right).sliced(shown));
    // Words removed after the last common word are still waiting here: "save all" against "save"
    // ends with Same "save " and Removed "all".
    const QStringView gone = removedBefore(common);
    if (!gone.isEmpty() && !right.isEmpty() && !right.back().isSpace())
        AppendPiece(pieces, TWordPiece::Same, u" ");
    AppendPiece(pieces, TWordPiece::Removed, gone);
    return pieces;
}
