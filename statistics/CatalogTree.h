#pragma once
// Counting a whole tree of catalogs: finding them, counting them side by side, their totals,
// overall and by language, and the gates a release can set on them. The window's folder table
// and `kelvry --stats` both stand on these calls.

#include "statistics/Statistics.h"

#include <QStringList>

#include <atomic>
#include <map>
#include <optional>
#include <vector>

// Which files of a folder are catalogs. A glob without "/" is matched against a file's name
// (Include) or against its name and the name of every folder on its way (Exclude); one with
// "/" against its path below the folder searched.
struct TTreeOptions {
    QStringList Include; // none: "*.po"
    QStringList Exclude;
};

// What a search found nothing for, so that a path or a pattern that points at the wrong
// place is an error rather than a pass on nothing: the folders given that hold no catalog,
// and the Include globs that matched no file kept in any folder searched.
struct TSearchMisses {
    QStringList Folders;
    QStringList Includes;
};

// The catalogs the paths name: a path that is not a folder as it is given (a missing file
// included, so that it is reported), a folder searched to any depth, its hidden folders and
// the folders of version control left out. Sorted by path, each once.
QStringList FindCatalogs(const QStringList& paths, const TTreeOptions& options = {},
                         TSearchMisses* misses = nullptr);

// One catalog of a tree: its counts or why it could not be counted, and its language.
struct TCatalogRow {
    QString File;
    TCountResult Result;
    QString Language; // empty when neither the header nor the path names one
};

// Counts the files on as many threads as there are cores, in the order given. The bytes read
// are added to progress as the counting goes on; when cancel becomes true, the files not yet
// begun are left uncounted, with an empty error. checks: what the same reading checks.
std::vector<TCatalogRow> CountCatalogs(const QStringList& files,
                                       std::atomic<qint64>* progress = nullptr,
                                       const std::atomic<bool>* cancel = nullptr,
                                       TCountChecks checks = ccNone);

// The language of a catalog: the header's Language, else the language its path names: the
// file's name ("fr.po", "app.fr.po") or the nearest folder that is a language code ("fr/",
// "locale/fr/LC_MESSAGES/"). Empty when none is found.
QString CatalogLanguage(const QString& path, const QString& headerLanguage);

// Counts summed over catalogs. Files: every catalog found; Failed: those that could not be
// read, whose counts are not in Stats.
struct TCatalogTotals {
    TPoStatistics Stats;
    qsizetype Files = 0;
    qsizetype Failed = 0;
};
TCatalogTotals SumCatalogs(const std::vector<TCatalogRow>& rows);
// Keyed by language; catalogs without one are under the empty key.
std::map<QString, TCatalogTotals> SumByLanguage(const std::vector<TCatalogRow>& rows);

// Thresholds a release sets. Translated means translated and not fuzzy, the translations a
// compiled catalog ships.
struct TGates {
    std::optional<double> MinTranslated;      // percent of the entries
    std::optional<double> MinWordsTranslated; // percent of the source words
    std::optional<qsizetype> MaxFuzzy;        // fuzzy entries with a translation
    std::optional<qsizetype> MaxUntranslated; // entries without a translation
};
// One gate that a catalog or the totals did not pass.
struct TGateFailure {
    QString Option; // "--min-translated=80"
    QString Figure; // what was found: "62.5% of the entries translated"
};
std::vector<TGateFailure> CheckGates(const TPoStatistics& stats, const TGates& gates);
