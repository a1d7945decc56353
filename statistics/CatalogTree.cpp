/*
 * Finds the catalogs under a set of paths, counts them on several threads and sums the results,
 * overall and by language; a sum can then be held against thresholds. FindCatalogs drives a
 * TFinder, which walks folders and filters names through two lists of globs, and returns a sorted
 * list without repeats. CountCatalogs turns such a list into one row per file in the same order,
 * and SumCatalogs and SumByLanguage reduce the rows to totals whose Stats CheckGates can take. The
 * counting threads share an atomic index and write to separate rows, so they need no lock.
 */
#include "statistics/CatalogTree.h"

#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "platform/Workers.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// ---------------------------------------------------------------- finding

QRegularExpression GlobExpression(const QString& glob) {
    return QRegularExpression::fromWildcard(glob, Qt::CaseSensitive);
}

// Each glob with whether a file it matched was kept, so that a pattern that finds nothing can
// be named.
struct TGlobs {
    struct TGlob {
        QString Text;
        QRegularExpression Expression;
        bool Path = false; // holds "/": matched against the path below the folder searched
        bool Used = false;
    };
    QList<TGlob> Globs;
    explicit TGlobs(const QStringList& globs) {
        // The braces fill Text, Expression and Path in the order they are declared and leave Used
        // at false, so a change of TGlob's field order has to be followed here.
        for (const QString& glob : globs)
            Globs.append({glob, GlobExpression(glob), glob.contains(u'/')});
    }
    static bool Matches(const TGlob& glob, const QString& name, const QString& relative) {
        return glob.Expression.match(glob.Path ? relative : name).hasMatch();
    }
    // An empty list matches nothing. That suits Exclude; for Include it would find no file, which
    // is why TFinder's constructor puts "*.po" in its place.
    bool MatchesAny(const QString& name, const QString& relative) const {
        return std::any_of(Globs.cbegin(), Globs.cend(),
                           [&](const TGlob& g) { return Matches(g, name, relative); });
    }
    // Goes on past the first match, so that "fr.po" marks both "*.po" and "fr*" as used.
    void MarkUsed(const QString& name, const QString& relative) {
        for (TGlob& glob : Globs)
            if (Matches(glob, name, relative)) glob.Used = true;
    }
    QStringList Unused() const {
        QStringList unused;
        for (const TGlob& glob : Globs)
            if (!glob.Used) unused << glob.Text;
        return unused;
    }
};

// Folders of version control that are not hidden already.
bool IsSkippedFolder(const QString& name) {
    // QDir leaves out hidden entries by the platform's own rule, and on Windows a leading dot does
    // not hide a folder, hence the test of the name.
    return name.startsWith(u'.') || name == u"CVS" || name == u"RCS" || name == u"SCCS" ||
           name == u"_darcs";
}

// Appends what it finds to a list the caller owns; FFound is a reference, so that list must
// outlive the finder. The use marks in FInclude gather over all the Search calls made on one
// finder.
class TFinder {
public:
    TFinder(const TTreeOptions& options, QStringList& found)
        : FInclude(options.Include.isEmpty() ? QStringList{QStringLiteral("*.po")}
                                             : options.Include),
          FExclude(options.Exclude), FFound(found) {}

    // Takes the files of a folder, then calls itself for each subfolder with root unchanged, so
    // that every level can cut its relative path from it. Links to folders are not followed, which
    // keeps a link to a parent from looping; links to files are taken.
    void Search(const QString& root, const QString& folder) {
        const QFileInfo info(folder);
        // On Unix a folder needs the read right to list its names and the execute right to reach
        // its entries; CountCatalogs turns the folder listed here into a row with an error.
        if (!info.isReadable() || !info.isExecutable()) {
            // Listed as it is, so that the count reports it instead of leaving it out unseen.
            FFound.append(folder);
            return;
        }
        const QDir dir(folder);
        // Cuts the root and the slash after it: with root "po" and folder "po/web/fr" the prefix
        // is "web/fr/". The count of characters holds for a root without a trailing slash.
        const QString prefix = folder == root ? QString() : dir.path().mid(root.size() + 1) + u'/';
        for (const QFileInfo& file : dir.entryInfoList(QDir::Files)) {
            const QString relative = prefix + file.fileName();
            if (!FInclude.MatchesAny(file.fileName(), relative)) continue;
            if (FExclude.MatchesAny(file.fileName(), relative)) continue;
            // Marked only after the exclude test: an include glob whose matches are all excluded
            // still counts as unused.
            FInclude.MarkUsed(file.fileName(), relative);
            FFound.append(file.filePath());
        }
        for (const QFileInfo& sub :
             dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            // An excluded folder is not entered, so nothing below it is tested at all. Include
            // globs are not asked about folders.
            if (IsSkippedFolder(sub.fileName()) ||
                FExclude.MatchesAny(sub.fileName(), prefix + sub.fileName()))
                continue;
            Search(root, sub.filePath());
        }
    }

    QStringList UnusedIncludes() const { return FInclude.Unused(); }

private:
    TGlobs FInclude, FExclude;
    QStringList& FFound;
};

// ---------------------------------------------------------------- languages

// ISO 639-1, and the three-letter codes of languages that projects translate into but that
// have no two-letter code.
const QSet<QString>& KnownLanguages() {
    // Built on the first call. The language makes other threads wait for that, which matters
    // because the workers of CountCatalogs come here through CatalogLanguage.
    static const QSet<QString> codes = [] {
        QSet<QString> set;
        const char* const two =
            "aa ab ae af ak am an ar as av ay az ba be bg bh bi bm bn bo br bs ca ce ch co cr "
            "cs cu cv cy da de dv dz ee el en eo es et eu fa ff fi fj fo fr fy ga gd gl gn gu "
            "gv ha he hi ho hr ht hu hy hz ia id ie ig ii ik io is it iu ja jv ka kg ki kj kk "
            "kl km kn ko kr ks ku kv kw ky la lb lg li ln lo lt lu lv mg mh mi mk ml mn mr ms "
            "mt my na nb nd ne ng nl nn no nr nv ny oc oj om or os pa pi pl ps pt qu rm rn ro "
            "ru rw sa sc sd se sg si sk sl sm sn so sq sr ss st su sv sw ta te tg th ti tk tl "
            "tn to tr ts tt tw ty ug uk ur uz ve vi vo wa wo xh yi yo za zh zu "
            "ace ach ast bal bem ber brx byn ckb crh csb dsb fil frp fur gez haw hne hsb ilo "
            "jbo kab kmr kok mai mhr mni nah nap nds nso pam pap pms sat scn sco shn son szl "
            "tet tzm udm vec wae wal yue zgh";
        for (const QString& code : QString::fromLatin1(two).split(u' ', Qt::SkipEmptyParts))
            set.insert(code);
        return set;
    }();
    return codes;
}

// A language code as catalogs are named: "fr", "pt_BR", "zh-Hant", "sr@latin"; the language
// must be one of the known ones unless the folder layout says it is one (anyLanguage).
bool IsLanguageCode(const QString& text, bool anyLanguage) {
    static const QRegularExpression form(
        QStringLiteral("^([a-z]{2,3})([_-]([A-Z]{2}|[A-Z][a-z]{3}|[0-9]{3}))*(@[A-Za-z0-9]+)?$"));
    // Only group 1, the bare language, is looked up: "pt_BR" asks for "pt". With anyLanguage the
    // text must still have the form of a code.
    const QRegularExpressionMatch match = form.match(text);
    return match.hasMatch() && (anyLanguage || KnownLanguages().contains(match.captured(1)));
}

} // namespace

QStringList FindCatalogs(const QStringList& paths, const TTreeOptions& options,
                         TSearchMisses* misses) {
    QStringList found;
    TFinder finder(options, found);
    bool searched = false;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            // QDir::path() turns "po/" into "po", as Search needs it to cut the prefix.
            const QString root = QDir(path).path();
            // Compared before repeats are dropped, so a folder whose catalogs an earlier path has
            // already given is not reported as empty.
            const qsizetype before = found.size();
            finder.Search(root, root);
            searched = true;
            if (misses && found.size() == before) misses->Folders.append(path);
        } else {
            found.append(path);
        }
    }
    // With no folder searched the globs had nothing to match, and none is reported.
    if (misses && searched) misses->Includes = finder.UnusedIncludes();
    // The default pattern is no pattern the user gave.
    if (misses && options.Include.isEmpty()) misses->Includes.clear();
    // std::unique drops equal neighbours only, so the list is sorted first.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Each worker draws the next index until the list is used up, so one slow catalog holds up one
// thread only. The rows exist beforehand and an index is drawn once, so no two threads touch the
// same row. RunOnThreads must not return before its workers have ended, as they refer to locals of
// this function.
std::vector<TCatalogRow> CountCatalogs(const QStringList& files, std::atomic<qint64>* progress,
                                       const std::atomic<bool>* cancel, TCountChecks checks) {
    std::vector<TCatalogRow> rows(size_t(files.size()));
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype i = next++; i < files.size(); i = next++) {
            TCatalogRow& row = rows[size_t(i)];
            row.File = files[i];
            // After a cancel the remaining indexes are still drawn, so every row gets its File.
            // The flag guards no other data, so relaxed order is enough.
            if (cancel && cancel->load(std::memory_order_relaxed)) continue;
            if (QFileInfo(row.File).isDir()) {
                row.Result.Error = FileMessage(row.File, Translate("the folder cannot be read"));
            } else {
                TPoSplit split;
                split.Progress = progress;
                row.Result = CountCatalogFile(row.File, split, checks);
            }
            // A file that failed still gets a language from its path, so SumByLanguage can put the
            // failure under it.
            row.Language = CatalogLanguage(
                row.File, row.Result.Stats ? row.Result.Stats->Header[hiLanguage] : QString());
        }
    };
    // A large catalog is itself read on several threads; the small ones of a tree are read
    // one per thread.
    RunOnThreads(std::min(size_t(files.size()), WorkerCount()), work);
    return rows;
}

QString CatalogLanguage(const QString& path, const QString& headerLanguage) {
    // The header's value is only trimmed, not tested against the known languages.
    if (const QString language = headerLanguage.trimmed(); !language.isEmpty()) return language;
    const QFileInfo info(path);
    // "fr.po", "app.fr.po": the last part of the name before the extension.
    const QString base = info.completeBaseName();
    // Without a dot lastIndexOf gives -1 and mid(0) keeps the whole name; "app.fr" gives mid(4),
    // "fr".
    const QString last = base.mid(base.lastIndexOf(u'.') + 1);
    if (IsLanguageCode(last, false)) return last;
    const QStringList folders = QDir::cleanPath(info.absolutePath()).split(u'/');
    // Runs from the innermost folder outwards, so the nearest one wins. A folder right above
    // LC_MESSAGES needs only the form of a code: "tlh/LC_MESSAGES" gives "tlh", which is not in
    // the list.
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        const bool gettextLayout = i + 1 < folders.size() && folders[i + 1] == u"LC_MESSAGES";
        if (IsLanguageCode(folders[i], gettextLayout)) return folders[i];
    }
    return {};
}

namespace {
// Files goes up for failed rows too, so Files less Failed is the number of catalogs behind Stats.
// A row without Stats after a cancel counts as failed.
void AddRow(TCatalogTotals& totals, const TCatalogRow& row) {
    ++totals.Files;
    if (row.Result.Stats)
        AddCounts(totals.Stats, *row.Result.Stats);
    else
        ++totals.Failed;
}
} // namespace

TCatalogTotals SumCatalogs(const std::vector<TCatalogRow>& rows) {
    TCatalogTotals totals;
    for (const TCatalogRow& row : rows)
        AddRow(totals, row);
    return totals;
}

std::map<QString, TCatalogTotals> SumByLanguage(const std::vector<TCatalogRow>& rows) {
    std::map<QString, TCatalogTotals> languages;
    for (const TCatalogRow& row : rows)
        AddRow(languages[row.Language], row);
    return languages;
}

namespace {
// A percentage as the figures of a gate show it: exact to one decimal, without a trailing ".0".
QString PercentFigure(qsizetype count, qsizetype total) {
    // Rounded down, so that a share just short of a gate is not shown as reaching it: 1999 of 2500
    // is 79.96 and reads "79.9", not "80". A total of zero reads 100, in step with Below.
    const double percent = total > 0 ? double(count) * 100.0 / double(total) : 100.0;
    return QString::number(std::floor(percent * 10.0) / 10.0, 'f', 1).remove(QStringLiteral(".0"));
}

QString GateNumber(double value) {
    return QString::number(value, 'g', 15);
}

// Below P percent, compared without rounding; nothing to count is never below.
bool Below(qsizetype count, qsizetype total, double percent) {
    // Equal is not below: 5 of 8 against 62.5 compares 500 with 500 and passes.
    return total > 0 && double(count) * 100.0 < percent * double(total);
}
} // namespace

// The gates are independent: one that is not set is skipped, and each that fails adds its own
// entry. An empty result is a pass. A maximum may be reached but not exceeded, so MaxFuzzy of 0
// fails at the first fuzzy entry.
std::vector<TGateFailure> CheckGates(const TPoStatistics& s, const TGates& gates) {
    std::vector<TGateFailure> failures;
    if (gates.MinTranslated && Below(s.Translated, s.Entries, *gates.MinTranslated))
        failures.push_back(
            {QStringLiteral("--min-translated=") + GateNumber(*gates.MinTranslated),
             Format(Translate("%s%% of the entries are translated (not fuzzy): %u of %u"),
                    PercentFigure(s.Translated, s.Entries), s.Translated, s.Entries)});
    if (gates.MinWordsTranslated &&
        Below(s.Words.Translated, s.Words.Source, *gates.MinWordsTranslated))
        failures.push_back(
            {QStringLiteral("--min-words-translated=") + GateNumber(*gates.MinWordsTranslated),
             Format(Translate(
                        "%s%% of the source words are in translated entries (not fuzzy): %u of %u"),
                    PercentFigure(s.Words.Translated, s.Words.Source), s.Words.Translated,
                    s.Words.Source)});
    if (gates.MaxFuzzy && s.Fuzzy > *gates.MaxFuzzy)
        failures.push_back({QStringLiteral("--max-fuzzy=") + QString::number(*gates.MaxFuzzy),
                            Format(Translate("fuzzy entries: %u"), s.Fuzzy)});
    if (gates.MaxUntranslated && s.NotTranslated > *gates.MaxUntranslated)
        failures.push_back(
            {QStringLiteral("--max-untranslated=") + QString::number(*gates.MaxUntranslated),
             Format(Translate("untranslated entries: %u"), s.NotTranslated)});
    return failures;
}
