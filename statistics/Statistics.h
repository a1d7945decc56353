#pragma once
// The counts of one catalog, as the statistics window and the headless mode show them.

#include "catalog/PoEntryList.h"
#include "statistics/Checks.h"

#include <QLocale>
#include <QString>

#include <array>
#include <optional>

// Entries fall in three parts, as gettext's compiler counts them: translated (a translation,
// not fuzzy), fuzzy (a translation, fuzzy) and untranslated (no translation, fuzzy or not). An
// entry has a translation when its first form is not empty: a plural entry whose first form is
// empty is untranslated, one with only a later form empty translated.
bool HasCountedTranslation(const TPoEntry& po);

// The words of a catalog (Words.h) by part; the source words of the three add up to Source.
struct TWordCounts {
    qsizetype Source = 0;       // of the ids and plural ids of all entries
    qsizetype Translated = 0;   // source words of the translated part
    qsizetype Fuzzy = 0;        // of the fuzzy part
    qsizetype Untranslated = 0; // of the untranslated part
    qsizetype Target = 0;       // of every form of the translated and fuzzy parts
    bool operator==(const TWordCounts&) const = default;
};

// Translated means one thing everywhere: a translation that is not fuzzy, what a compiled
// catalog ships and what the gates count. A figure that holds the fuzzy ones says so.
struct TPoStatistics {
    qsizetype Entries = 0;
    qsizetype Translated = 0;       // a translation, not fuzzy
    qsizetype Fuzzy = 0;            // a translation needing revision, which does not ship
    qsizetype NotTranslated = 0;    // no translation, fuzzy or not
    qsizetype TemplateChars = 0;    // UTF-16 code units of the message ids
    qsizetype TranslationChars = 0; // and of the translations, plural separators included
    TWordCounts Words;
    std::array<QString, PoHeaderCount> Header;
};

// Adds one entry's counts; the header entry, obsolete entries and comment-only entries are
// not counted.
void AddEntryCounts(TPoStatistics& stats, const TPoEntry& po);

// Adds the counts of part (not its header) to sum.
void AddCounts(TPoStatistics& sum, const TPoStatistics& part);

// The entries with a translation, fuzzy or not.
inline qsizetype TranslatedWithFuzzy(const TPoStatistics& stats) {
    return stats.Translated + stats.Fuzzy;
}

// count x 100 / total rounded down, so that a share short of the whole is never 100 and a
// gate of a whole P percent passes exactly when the figure is P or more; none when there is
// nothing to divide by.
std::optional<int> Percentage(qsizetype count, qsizetype total);
// The share as a person reads it, in locale's digits: whole percents rounded down, and one
// decimal where the whole number would hide a part, between 0 and 1 and between 99 and 100
// ("0.3", "99.6"; "<0.1" below that).
std::optional<QString> PercentText(qsizetype count, qsizetype total,
                                   const QLocale& locale = QLocale::c());
// A number in locale's digits: the window groups them as the locale does, the command mode's
// outputs (QLocale::c()) do not.
QString NumberText(qint64 number, const QLocale& locale = QLocale::c());

// The values of the rows, as the window's labels show them ("5 (50%)"); the characters and
// the words rows have their two parts joined by lineBreak.
struct TStatisticsTexts {
    QString Entries, Translated, NotTranslated, Fuzzy, Chars, Words;
};
TStatisticsTexts FormatStatistics(const TPoStatistics& stats, const QString& lineBreak,
                                  const QLocale& locale = QLocale::c());

// The captions of the rows and of the header list.
struct TStatisticsCaptions {
    QString Entries, Translated, NotTranslated, Fuzzy, Chars, Words, Header;
};
TStatisticsCaptions StatisticsCaptions();

// How a catalog file was counted: the counts, or the message of why it could not be.
struct TCountResult {
    std::optional<TPoStatistics> Stats;
    QString Error;
    // With the checks asked for: what they found, and the translated texts when kept.
    std::vector<TCheckFinding> Problems;
    std::vector<TCheckedSource> Sources;
};
// What a count checks in the same reading: nothing, the checks of Checks.h, or the checks
// with the translated texts kept for a comparison across the catalogs of a language.
enum TCountChecks : quint8 { ccNone, ccChecks, ccChecksAndSources };
// Counts through the parser of a full load, with its checks, errors and duplicate test, but
// keeps none of the entries, and reads the file a piece at a time (TPoSourceFile); the same
// result as a load of the whole catalog and AddEntryCounts of each entry.
TCountResult CountCatalogFile(const QString& path, TPoSplit split = {},
                              TCountChecks checks = ccNone);
