#pragma once
// The most similar old message for a new id, as an update of a catalog from its template
// suggests it to the translator. What does not change a translation is forgiven (letter case,
// accelerator marks, trailing punctuation, an ellipsis, a soft hyphen, white space); what
// changes the meaning is weighed (a negation, a word put in another's place, a number, a
// placeholder). New ids are never compared with every old one: a normalised text found in a map
// comes first, then the old messages that share the rarer words of the new id, of which only
// those that can still reach the threshold are scored.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// The text as far as a translation does not depend on it: case folded, accelerator marks,
// soft hyphens and trailing punctuation taken out, "…" as "...", white space runs as one
// space.
QString FuzzyKey(QStringView text);

// The words of a normalised text, each in a form that forgives an inflection ("files" as
// "file"), and the placeholders and numbers, each a word of its own kind.
QStringList FuzzyWords(QStringView key);

// How close two ids are for a translator, from 0 to 1: 1 for the same normalised text.
double FuzzySimilarity(QStringView a, QStringView b);

// The translation of oldId with what the template changed between oldId and newId that a
// translation carries too: letter case at the start, the punctuation at the end, an ellipsis
// written as "..." or "…", the quotes around a quoted part. keepCase leaves the first letter
// as it is (a language whose nouns begin with a capital).
QString AdaptedTranslation(QStringView oldId, QStringView newId, const QString& translation,
                           bool keepCase);

// The translation of oldId with each part of the id that the template replaced put in its
// place, where the translation holds that part as the id wrote it (an option, a command, a
// placeholder, a name kept in the original), once: "--abort tar inga argument" for "--quit
// expects no arguments" from "--abort expects no arguments" gives "--quit tar inga argument".
// None when a change of the id is not found so in the translation: a word translated, a part
// added or taken away.
std::optional<QString> SubstitutedTranslation(QStringView oldId, QStringView newId,
                                              const QString& translation);

// Below this, no suggestion is made.
inline constexpr double FuzzyThreshold = 0.78;
// An old id this close whose translation takes the new id's changes as they are may still be
// suggested: its suggestion says what the new id says.
inline constexpr double SubstitutionFloor = 0.5;

// The words of a text as hashes in their order, with what weighs on a translation beside them:
// what a scored check needs of an old id, made once.
struct TFuzzyShape {
    std::vector<size_t> Words;
    qsizetype Negations = 0;
    size_t Placeholders = 0; // a hash of the sorted placeholders
    size_t Numbers = 0;      // a hash of the sorted numbers
};

class TFuzzyIndex {
public:
    // One old message that may be suggested; payload is the caller's, returned by Best.
    // Earlier ones win ties: add the better kinds (translated, not obsolete) first.
    // translation, when given, lets an old id of a lower score be suggested where its
    // translation takes the changes of the new id (SubstitutedTranslation).
    void Add(const QString& id, const std::optional<QString>& context, qint32 payload,
             double bias = 0, const QString& translation = {});
    // Many at once, read on up to threads threads (0: one a core); the same as adding each in
    // turn.
    struct TOldId {
        QString Id;
        std::optional<QString> Context;
        qint32 Payload;
        double Bias = 0;
        QString Translation;
    };
    void AddAll(const std::vector<TOldId>& ids, int threads = 0);
    qsizetype Size() const { return qsizetype(FItems.size()); }

    struct TMatch {
        qint32 Payload = -1;
        double Score = 0;
        explicit operator bool() const { return Payload >= 0; }
    };
    // The best old message for this id, or none below the threshold. Const, so that several
    // threads may ask at once.
    TMatch Best(const QString& id, const std::optional<QString>& context) const;
    // Best for each, on up to threads threads (0: one a core).
    std::vector<TMatch>
    BestOfAll(const std::vector<std::pair<QString, std::optional<QString>>>& ids,
              int threads = 0) const;

private:
    // The words of a text with how often each stands in it, by hash, sorted.
    using TBag = std::vector<std::pair<size_t, qint32>>;
    struct TItem {
        QString Key;
        std::optional<QString> Context;
        qint32 Payload;
        qint32 Words;
        double Bias;
        TBag Bag;
        size_t InnerCase;
        TFuzzyShape Shape;
        QString Id;
        QString Translation;
    };
    void Insert(TItem&& item, const QStringList& terms);
    std::vector<TItem> FItems;
    bool FTranslations = false;                  // some item has one: lower scores may be suggested
    QHash<QString, std::vector<qint32>> FByKey;  // normalised text -> items
    QHash<QString, std::vector<qint32>> FByWord; // word -> items holding it, once each
};
