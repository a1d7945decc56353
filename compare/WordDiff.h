#pragma once
// The words that differ between two translations, so that a window can mark them. A word is
// a run of letters, digits and marks; any other character that is not white space counts as
// a word of its own. White space never differs.

#include <QList>
#include <QString>

struct TTextSpan {
    qsizetype Start = 0;
    qsizetype Length = 0;
    friend bool operator==(const TTextSpan&, const TTextSpan&) = default;
};

struct TWordDiff {
    QList<TTextSpan> Left;  // words of the left text missing from the right one
    QList<TTextSpan> Right; // words of the right text missing from the left one
};

// The longest common sequence of words stays unmarked; what remains is marked. Beyond a few
// thousand words on both sides the middle between the common start and end is marked whole.
TWordDiff DifferingWords(const QString& left, const QString& right);

// One piece of the two texts told as one: text both have, words only the left one has, or
// words only the right one has.
struct TWordPiece {
    enum TKind { Same, Removed, Added };
    TKind Kind = Same;
    QString Text;
    friend bool operator==(const TWordPiece&, const TWordPiece&) = default;
};

// The right text with the left one's words that it lacks put where they stood, before the words
// that took their place: for a reader who sees both texts at once. White space is the right
// text's.
QList<TWordPiece> MergedWords(const QString& left, const QString& right);
