/*
 * Runs the windowless modes of kelvry: declares its command line, turns the parsed options into
 * settings, and reads, reports and judges catalogs. RunStatsCommand drives it in a fixed order:
 * options are checked before a file is read, the rows are counted and perhaps checked in one pass,
 * then the report goes to out and the notes on damaged rules, empty searches and failed gates to
 * err. The rows, totals and per-language sums live in that function, and the report rows and
 * findings handed to the printers merely point into them. The exit status is decided last, from
 * what the earlier steps collected.
 */
#include "programs/kelvry/Headless.h"

#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/PluralRule.h"
#include "platform/Translate.h"
#include "statistics/CatalogReport.h"
#include "statistics/CatalogTree.h"
#include "statistics/CheckReport.h"
#include "statistics/Statistics.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// A catalog that could not be read gives an object with just "file" and "error", so a consumer can
// tell it by the "error" key. For the others the counts are merged into the object itself, beside
// "file", while the header fields get an object of their own.
QJsonObject CatalogJson(const TCatalogRow& row) {
    QJsonObject object{{"file", row.File}};
    if (!row.Result.Stats) {
        object.insert("error", row.Result.Error);
        return object;
    }
    const TPoStatistics& s = *row.Result.Stats;
    const QJsonObject counts = CountsJson(s);
    for (auto it = counts.begin(); it != counts.end(); ++it)
        object.insert(it.key(), it.value());
    object.insert("language", row.Language);
    QJsonObject header;
    // Empty header fields are left out, so a consumer must take a missing key as an empty field.
    for (int id = 0; id < PoHeaderCount; ++id)
        if (!s.Header[id].isEmpty()) header.insert(PoHeaderName(id), s.Header[id]);
    object.insert("header", header);
    return object;
}

// One catalog given by name: the rows of the window, its words and its header.
void PrintCatalog(QTextStream& out, const QString& file, const TPoStatistics& s) {
    const TStatisticsCaptions captions = StatisticsCaptions();
    const TStatisticsTexts texts = FormatStatistics(s, QStringLiteral(", "));
    out << file << '\n'
        << captions.Entries << ' ' << texts.Entries << '\n'
        << captions.Translated << ' ' << texts.Translated << '\n'
        << captions.Fuzzy << ' ' << texts.Fuzzy << '\n'
        << captions.NotTranslated << ' ' << texts.NotTranslated << '\n'
        << captions.Chars << ' ' << texts.Chars << '\n'
        << captions.Words << ' ' << texts.Words << '\n'
        << captions.Header << '\n';
    // The id indexes PoHeaderKeys and the Header fields alike, so both must keep the same order.
    for (int id = 0; id < PoHeaderCount; ++id)
        if (!s.Header[id].isEmpty()) out << PoHeaderKeys[id] << ' ' << s.Header[id] << '\n';
}

// The order is part of the option's reading: ReadOptions casts the position of the --format value
// in its list of names to this type. "markdown" is at position 2 there and so becomes rfMarkdown.
// A new format must be put at the same place in both.
enum TReportFormat { rfText, rfCsv, rfMarkdown, rfJson };

// The initial values are what holds when an option is not given: a text report, one row per
// catalog, gates applied to each catalog and counted in the exit status.
struct TStatsOptions {
    TReportFormat Format = rfText;
    TTreeOptions Tree;
    bool ByLanguage = false;
    TGates Gates;
    bool GateOnTotal = false;
    bool ReportOnly = false;
};

// The options' values, or the message of the first that is wrong.
QString ReadOptions(const TParsedCommandLine& cl, TStatsOptions& options) {
    // Values are stored as they are read, so after an error message the options are filled in
    // part; RunStatsCommand returns the usage error without using them.
    if (cl.Has(QStringLiteral("format"))) {
        const QString value = cl.Value(QStringLiteral("format"));
        const QStringList names{QStringLiteral("text"), QStringLiteral("csv"),
                                QStringLiteral("markdown"), QStringLiteral("json")};
        if (!names.contains(value))
            return Format(Translate("--format expects text, csv, markdown or json, not \"%s\""),
                          value);
        options.Format = TReportFormat(names.indexOf(value));
    }
    // Comes after --format because it compares with the format already stored. --json with
    // --format=json is accepted as saying the same twice; --json with --format=csv is refused with
    // a message that names both.
    if (cl.Has(QStringLiteral("json"))) {
        if (cl.Has(QStringLiteral("format")) && options.Format != rfJson)
            return Format(Translate("%s and %s exclude each other"), QStringLiteral("--json"),
                          QStringLiteral("--format=") + cl.Value(QStringLiteral("format")));
        options.Format = rfJson;
    }
    options.Tree.Include = cl.Values(QStringLiteral("include"));
    options.Tree.Exclude = cl.Values(QStringLiteral("exclude"));
    options.ByLanguage = cl.Has(QStringLiteral("by-language"));
    options.ReportOnly = cl.Has(QStringLiteral("report-only"));
    if (cl.Has(QStringLiteral("gate-on"))) {
        const QString value = cl.Value(QStringLiteral("gate-on"));
        if (value != u"catalog" && value != u"total")
            return Format(Translate("--gate-on expects catalog or total, not \"%s\""), value);
        options.GateOnTotal = value == u"total";
    }
    // Each pair joins an option's name to the address of the gate it sets, so one body reads both
    // percentages. An option that is not given leaves its gate as it was initialized.
    for (const auto& [name, gate] :
         {std::pair{QStringLiteral("min-translated"), &options.Gates.MinTranslated},
          std::pair{QStringLiteral("min-words-translated"), &options.Gates.MinWordsTranslated}}) {
        if (!cl.Has(name)) continue;
        const QString text = cl.Value(name);
        const std::optional<double> value = NumberInRange(text, 0, 100);
        if (!value)
            return Format(Translate("--%s expects a percentage from 0 to 100, not \"%s\""), name,
                          text);
        *gate = *value;
    }
    for (const auto& [name, gate] :
         {std::pair{QStringLiteral("max-fuzzy"), &options.Gates.MaxFuzzy},
          std::pair{QStringLiteral("max-untranslated"), &options.Gates.MaxUntranslated}}) {
        if (!cl.Has(name)) continue;
        const QString text = cl.Value(name);
        bool ok = false;
        // The conversion fails for an empty text, for "2.5" and for a number too large for the
        // type; "-1" converts and is refused by the sign test. 0 is a valid limit and asks for no
        // such entry at all.
        const qlonglong value = text.toLongLong(&ok);
        if (!ok || value < 0)
            return Format(Translate("--%s expects a whole number from 0 up, not \"%s\""), name,
                          text);
        *gate = qsizetype(value);
    }
    // An empty message means that the options are good; the caller tests for just that.
    return {};
}

// The rows of the catalogs, or of the languages, and the totals row last.
QList<TReportRow> ReportRows(const std::vector<TCatalogRow>& rows, const TCatalogTotals& totals,
                             const std::map<QString, TCatalogTotals>* languages,
                             const QString& totalName, const QString& noLanguage) {
    // The report rows hold pointers to the statistics inside rows, totals and the language map,
    // not copies, so these must outlive the returned list. A catalog that could not be read gets a
    // null pointer and its error text instead. A null languages pointer chooses one row per
    // catalog, and an empty language code is shown as noLanguage.
    QList<TReportRow> report;
    if (languages) {
        for (const auto& [language, sum] : *languages)
            report.append({language.isEmpty() ? noLanguage : language, &sum.Stats, {}});
    } else {
        for (const TCatalogRow& row : rows)
            report.append(
                {row.File, row.Result.Stats ? &*row.Result.Stats : nullptr, row.Result.Error});
    }
    report.append({totalName, &totals.Stats, {}});
    return report;
}

// The "languages" key is there whenever a map is passed, even an empty one, and missing for a null
// pointer. Catalogs without a known language are summed under the empty key, unlike in the tables,
// which can show a name for them.
QJsonObject TreeJson(const std::vector<TCatalogRow>& rows, const TCatalogTotals& totals,
                     const std::map<QString, TCatalogTotals>* languages) {
    QJsonArray catalogs;
    for (const TCatalogRow& row : rows)
        catalogs.append(CatalogJson(row));
    QJsonObject object{{"catalogs", catalogs}, {"totals", TotalsJson(totals)}};
    if (languages) {
        QJsonObject byLanguage;
        for (const auto& [language, sum] : *languages)
            byLanguage.insert(language, TotalsJson(sum));
        object.insert("languages", byLanguage);
    }
    return object;
}

// The modes with --check added: it takes every option of --stats, and --stats itself, so
// that one reading of each file counts and checks.
TProgramCommandLine WithCheckMode(TProgramCommandLine declared) {
    // Relies on the order of modes in StatsCommandLine: the window is at 0 and --stats at 1. A
    // mode put before --stats there would have its options copied here instead.
    const TCommandMode& stats = declared.Modes[1];
    TCommandMode check{
        QStringLiteral("check"),
        QStringLiteral("PATH..."),
        1,
        -1,
        QT_TRANSLATE_NOOP(
            "", "Check the translations of catalogs without a window, files and folders as "
                "--stats reads them, and print each problem with its file, the line of the "
                "entry's msgid, its context and id, the check, a severity and a message. Errors "
                "are what gettext's msgfmt -c refuses for the formats c, python, python-brace, "
                "object-pascal, qt, qt-plural, perl-brace and sh (format, newlines, "
                "plural-forms); warnings need no format flag (placeholders, tags, accelerators, "
                "whitespace, unchanged, inconsistent). Translated entries that are not fuzzy are "
                "checked. Exit status 3 when there is an error."),
        {{QStringLiteral("stats"), QString(),
          QT_TRANSLATE_NOOP("", "count as --stats does too, in the same reading; the gates "
                                "go with it")},
         {QStringLiteral("strict"), QString(),
          QT_TRANSLATE_NOOP("", "exit status 3 for a warning too")}}};
    // The options are copied before the new mode is appended, because stats refers to an element
    // of declared.Modes and appending may move the elements. An option added to --stats is thereby
    // taken by --check without a change here.
    for (const TCommandOption& option : stats.Options)
        check.Options.append(option);
    declared.Modes.append(check);
    return declared;
}

// The window and --stats.
const TProgramCommandLine& StatsCommandLine() {
    // Built once, on the first call, and kept for the life of the process. QT_TRANSLATE_NOOP marks
    // the texts for extraction and leaves them in the source language, so a language chosen after
    // that first call is not shut out by the stored text.
    static const TProgramCommandLine program{
        QStringLiteral("kelvry"),
        QT_TRANSLATE_NOOP("", "Kelvry: the header and the counts of po catalogs."),
        {
            {QString(),
             QStringLiteral("[CATALOG]"),
             0,
             1,
             QT_TRANSLATE_NOOP("", "Show the catalog's header and counts in a window."),
             {}},
            {QStringLiteral("stats"),
             QStringLiteral("PATH..."),
             1,
             -1,
             QT_TRANSLATE_NOOP(
                 "",
                 "Count the entries and words of catalogs without a window. A PATH that is a "
                 "folder is searched with its subfolders for catalogs (*.po), hidden folders "
                 "left out. One file is shown with its header; several files or a folder as a "
                 "table, one row per catalog in the order of their paths, with a totals row. "
                 "A word is a piece of text between Unicode word boundaries that holds a letter "
                 "or a digit; the directives of an entry's declared format (c-format, "
                 "object-pascal-format, python-format, python-brace-format, qt-format) are no "
                 "words. Translated means translated and not fuzzy, in every output; a figure "
                 "that holds the fuzzy entries says so. A folder or an --include pattern that "
                 "finds no catalog is an error, as a missing file is."),
             {{QStringLiteral("json"), QString(),
               QT_TRANSLATE_NOOP("", "the same as --format=json")},
              {QStringLiteral("format"), QStringLiteral("FORMAT"),
               QT_TRANSLATE_NOOP("", "text (the default), csv (for a spreadsheet), markdown (for "
                                     "a pull request) or json (one object: catalogs, totals and, "
                                     "with --by-language, languages)")},
              {QStringLiteral("include"), QStringLiteral("GLOB"),
               QT_TRANSLATE_NOOP("", "in folders, count the files that match GLOB instead of "
                                     "*.po; may be given more than once")},
              {QStringLiteral("exclude"), QStringLiteral("GLOB"),
               QT_TRANSLATE_NOOP("", "in folders, leave out the files and folders that match "
                                     "GLOB; may be given more than once")},
              {QStringLiteral("by-language"), QString(),
               QT_TRANSLATE_NOOP("", "totals for each language: the header's Language, else the "
                                     "language the file or folder name gives (fr.po, app.fr.po, "
                                     "fr/, locale/fr/LC_MESSAGES/)")},
              {QStringLiteral("min-translated"), QStringLiteral("P"),
               QT_TRANSLATE_NOOP("", "exit status 3 when less than P percent of the entries are "
                                     "translated (not fuzzy)")},
              {QStringLiteral("min-words-translated"), QStringLiteral("P"),
               QT_TRANSLATE_NOOP("", "exit status 3 when less than P percent of the source words "
                                     "are in translated entries (not fuzzy)")},
              {QStringLiteral("max-fuzzy"), QStringLiteral("N"),
               QT_TRANSLATE_NOOP("", "exit status 3 when more than N entries are fuzzy")},
              {QStringLiteral("max-untranslated"), QStringLiteral("N"),
               QT_TRANSLATE_NOOP("", "exit status 3 when more than N entries are untranslated")},
              {QStringLiteral("gate-on"), QStringLiteral("WHAT"),
               QT_TRANSLATE_NOOP("", "catalog (the default): the gates apply to each catalog; "
                                     "total: to the totals of all catalogs")},
              {QStringLiteral("report-only"), QString(),
               QT_TRANSLATE_NOOP("", "name the gates that fail, but do not change the exit "
                                     "status for them")}}},
        }};
    return program;
}
} // namespace

const TProgramCommandLine& KelvryCommandLine() {
    // WithCheckMode takes its argument by value, so the --check mode is added to a copy and the
    // declaration it starts from stays as it was. Usage errors and message prefixes below refer to
    // this complete command line.
    static const TProgramCommandLine program = WithCheckMode(StatsCommandLine());
    return program;
}

// Returns a usage error before any file is read, esFileError when a file could not be read or a
// search found nothing, esCheckFailed for a failed gate or check, and otherwise esDone. Problems
// with files do not stop the run: the report on the remaining catalogs is still written.
int RunStatsCommand(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err) {
    TStatsOptions options;
    if (const QString error = ReadOptions(cl, options); !error.isEmpty())
        return ReportUsageError(KelvryCommandLine(), error, err);
    const bool check = cl.Mode && cl.Mode->Name == u"check";
    // True for --stats alone and for --check with --stats, false for --check alone. It decides
    // whether counts are printed, not whether they are made: the rows and totals are needed in
    // both cases.
    const bool counting = !check || cl.Has(QStringLiteral("stats"));
    const TGates& gates = options.Gates;
    // Without counts in the output a gate would have no figure to stand beside, so --check
    // --max-fuzzy=0 is a usage error, while --check --stats --max-fuzzy=0 is accepted. The options
    // that choose files, and --by-language, are not refused.
    if (!counting &&
        (gates.MinTranslated || gates.MinWordsTranslated || gates.MaxFuzzy ||
         gates.MaxUntranslated || cl.Has(QStringLiteral("gate-on")) || options.ReportOnly))
        return ReportUsageError(KelvryCommandLine(),
                                Translate("the gates go with --stats; add it to --check"), err);

    // Folders and patterns that found nothing are collected here and reported after the main
    // output, where they also set the exit status.
    TSearchMisses misses;
    const QStringList files = FindCatalogs(cl.Files, options.Tree, &misses);
    // Asks for no more than the output needs. The checked sources are requested just for --check
    // with --by-language, because the comparison across catalogs below is what reads them.
    const std::vector<TCatalogRow> rows = CountCatalogs(files, nullptr, nullptr,
                                                        !check               ? ccNone
                                                        : options.ByLanguage ? ccChecksAndSources
                                                                             : ccChecks);
    // Summed even when no counts are printed, since totals.Failed decides the exit status and
    // whether the findings text is written.
    const TCatalogTotals totals = SumCatalogs(rows);
    std::map<QString, TCatalogTotals> languages;
    if (options.ByLanguage) languages = SumByLanguage(rows);
    // Null stands for a report by catalog; ReportRows and TreeJson take that as the choice between
    // the two layouts.
    const std::map<QString, TCatalogTotals>* byLanguage = options.ByLanguage ? &languages : nullptr;

    // The findings of each catalog, and with --by-language those across its language's.
    std::vector<std::vector<TCheckFinding>> found(rows.size());
    std::vector<TFileFindings> findings;
    if (check) {
        // The findings are copied because rows is constant and the ones found across catalogs are
        // added to these lists. List i belongs to row i throughout.
        for (size_t i = 0; i < rows.size(); ++i)
            found[i] = rows[i].Result.Problems;
        if (options.ByLanguage) {
            // Groups row numbers by language, leaving out unread catalogs and those without a
            // language, which have nothing to be compared with. With rows fr, de, fr the groups
            // are de: 1 and fr: 0, 2.
            std::map<QString, std::vector<size_t>> byCode;
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].Result.Stats && !rows[i].Language.isEmpty())
                    byCode[rows[i].Language].push_back(i);
            for (const auto& [language, members] : byCode) {
                std::vector<QString> names;
                std::vector<const std::vector<TCheckedSource>*> sources;
                for (const size_t i : members) {
                    names.push_back(rows[i].File);
                    sources.push_back(&rows[i].Result.Sources);
                }
                // The names, the sources and the result share the order of members. For members 0
                // and 2, across[1] holds the findings of row 2 and is added to found[2].
                const auto across = InconsistentAcrossCatalogs(names, sources);
                for (size_t k = 0; k < members.size(); ++k) {
                    auto& list = found[members[k]];
                    list.insert(list.end(), across[k].begin(), across[k].end());
                    std::stable_sort(list.begin(), list.end(),
                                     [](const TCheckFinding& a, const TCheckFinding& b) {
                                         return a.Line < b.Line;
                                     });
                }
            }
        }
        // Done once the lists are complete. The entries point into found, which got its full size
        // at the start and must not be resized while findings is in use.
        for (size_t i = 0; i < rows.size(); ++i)
            findings.push_back({rows[i].File, &found[i]});
    }
    const TCheckCounts checked = CountFindings(findings);

    // One file named alone is shown as the window shows it.
    const bool single = options.Format == rfText && !options.ByLanguage && cl.Files.size() == 1 &&
                        !QFileInfo(cl.Files.first()).isDir();
    switch (options.Format) {
    // With counts the object starts as the tree of catalogs and totals, and a check adds its keys
    // to it. With --check alone, "checked" lists the files instead, so that unread ones and those
    // without a problem are named too.
    case rfJson: {
        QJsonObject object;
        if (counting) object = TreeJson(rows, totals, byLanguage);
        if (check) {
            if (!counting) {
                QJsonArray catalogs;
                for (size_t i = 0; i < rows.size(); ++i) {
                    QJsonObject catalog{{"file", rows[i].File}};
                    if (!rows[i].Result.Stats) {
                        catalog.insert("error", rows[i].Result.Error);
                    } else {
                        // Counts this file's findings alone by passing a list of one; the "errors"
                        // and "warnings" at the top level cover all files together.
                        const TCheckCounts own = CountFindings({findings[i]});
                        catalog.insert("errors", own.Errors);
                        catalog.insert("warnings", own.Warnings);
                    }
                    catalogs.append(catalog);
                }
                object.insert("checked", catalogs);
            }
            object.insert("problems", FindingsJson(findings));
            object.insert("errors", checked.Errors);
            object.insert("warnings", checked.Warnings);
        }
        out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        break;
    }
    // The column name, the total's name and the empty language name are fixed here, so a program
    // reading the CSV finds the same words in whatever language the user works. The Markdown
    // table, meant for people, has them translated.
    case rfCsv:
        if (counting)
            out << CsvTable(
                options.ByLanguage ? QStringLiteral("language") : QStringLiteral("file"),
                ReportRows(rows, totals, byLanguage, QStringLiteral("total"), QString()));
        // The blank line separates two tables, so it is written just when both are.
        if (counting && check) out << '\n';
        if (check) out << FindingsCsv(findings);
        break;
    case rfMarkdown:
        if (counting)
            out << MarkdownTable(
                options.ByLanguage ? Translate("Language") : Translate("Catalog"),
                ReportRows(rows, totals, byLanguage, Translate("Total"), NoLanguageName()));
        if (counting && check) out << '\n';
        if (check) out << FindingsMarkdown(findings);
        break;
    case rfText:
        if (!counting) {
            // Nothing read, nothing to sum up: the files' errors say why.
            if (totals.Failed < totals.Files) out << FindingsText(findings);
            break;
        }
        // A folder that holds a single catalog still gets the table, since single asks for one
        // argument that is not a folder. A lone file that cannot be read leaves its message on err
        // and no counts on out.
        if (single) {
            for (const TCatalogRow& row : rows)
                if (row.Result.Stats)
                    PrintCatalog(out, row.File, *row.Result.Stats);
                else
                    ReportFileError(KelvryCommandLine(), row.Result.Error, err);
        } else {
            // Passes null for the languages on purpose: in text form --by-language adds a second
            // table below the one by catalog, whereas CSV and Markdown replace the catalog rows by
            // the language rows.
            out << TextTable(Translate("Catalog"),
                             ReportRows(rows, totals, nullptr, Translate("Total"), QString()));
            if (options.ByLanguage)
                out << '\n'
                    << TextTable(Translate("Language"),
                                 ReportRows(rows, totals, byLanguage, Translate("Total"),
                                            NoLanguageName()));
        }
        if (check) out << '\n' << FindingsText(findings);
        break;
    }
    // Without the table, a file that could not be read is named on stderr.
    if (!counting && options.Format != rfJson)
        for (const TCatalogRow& row : rows)
            if (!row.Result.Stats) ReportFileError(KelvryCommandLine(), row.Result.Error, err);

    // A damaged plural rule does not change a count, but a catalog that ships with one leaves
    // its counted texts untranslated; the checks name it among their errors.
    for (const TCatalogRow& row : check ? std::vector<TCatalogRow>() : rows) {
        // An unread catalog has no header to look at, and its error has been reported already. A
        // catalog without a Plural-Forms field is passed over as well, for a missing rule is not a
        // damaged one. The note goes to err and leaves the exit status alone.
        if (!row.Result.Stats) continue;
        const QString field = row.Result.Stats->Header[hiPluralForms].trimmed();
        if (field.isEmpty()) continue;
        if (const QString problem = PluralRule::ReadField(field).Problem; !problem.isEmpty())
            err << KelvryCommandLine().Program << ": "
                << FileMessage(row.File,
                               Format(Translate("its Plural-Forms line is damaged: %s"), problem))
                << '\n';
    }

    // A folder or a pattern that finds nothing fails as a missing file does, rather than
    // passing every gate on nothing.
    const QString patterns = options.Tree.Include.isEmpty()
                                 ? QStringLiteral("*.po")
                                 : options.Tree.Include.join(QStringLiteral(", "));
    // The message names what was searched for: *.po when no --include is given, otherwise the
    // patterns joined by commas. Each entry in either list of misses also makes the run end with
    // esFileError.
    for (const QString& folder : misses.Folders)
        err << KelvryCommandLine().Program << ": "
            << FileMessage(folder, Format(Translate("no catalog (%s) in this folder or its "
                                                    "subfolders"),
                                          patterns))
            << '\n';
    for (const QString& glob : misses.Includes)
        err << KelvryCommandLine().Program << ": "
            << Format(Translate("--include=%s matches no file in the folders searched"), glob)
            << '\n';

    // Every gate that fails, with the catalog and the figure, so that a log says why.
    bool gateFailed = false;
    // Prints each failure that CheckGates returns rather than stopping at the first, and remembers
    // in gateFailed that there was one. The messages appear with --report-only too; that option is
    // looked at when the status is chosen.
    const auto gate = [&](const QString& name, const TPoStatistics& stats) {
        for (const TGateFailure& failure : CheckGates(stats, options.Gates)) {
            gateFailed = true;
            err << KelvryCommandLine().Program << ": "
                << Format(Translate("%s does not pass %s: %s"), name, failure.Option,
                          failure.Figure)
                << '\n';
        }
    };
    // The two choices can differ: with --max-fuzzy=5 and two catalogs of 3 fuzzy entries each,
    // both pass on their own, but their total of 6 does not. Unread catalogs have no figures to
    // judge and count as file errors below.
    if (options.GateOnTotal)
        gate(Translate("the total"), totals.Stats);
    else
        for (const TCatalogRow& row : rows)
            if (row.Result.Stats) gate(row.File, *row.Result.Stats);
    out.flush();
    err.flush();
    // Comes before the gates and checks, so that a result from an incomplete set of catalogs is
    // not reported as a mere failed check. --report-only does not soften it.
    if (totals.Failed > 0 || !misses.Folders.isEmpty() || !misses.Includes.isEmpty())
        return esFileError;
    // Errors fail the check at once, warnings just with --strict: 0 errors and 2 warnings give
    // esDone without it and esCheckFailed with it.
    const bool checkFailed =
        checked.Errors > 0 || (cl.Has(QStringLiteral("strict")) && checked.Warnings > 0);
    // --report-only takes back failed gates alone; an error found by --check still gives
    // esCheckFailed.
    return (gateFailed && !options.ReportOnly) || checkFailed ? esCheckFailed : esDone;
}
