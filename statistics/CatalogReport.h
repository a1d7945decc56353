#pragma once
// The table of a tree of catalogs as the command mode prints it (text, CSV, Markdown, JSON)
// and as the window's folder table shows it: the same columns and figures everywhere.
//
// Columns: entries, then the three parts they fall in (translated and not fuzzy, fuzzy with a
// translation, untranslated), the percentage translated, and the source words of the
// translated part beside all source words. The tables people read give a percentage with one
// decimal where it matters (PercentText), CSV and JSON a whole one rounded down (Percentage).

#include "statistics/CatalogTree.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

enum TCatalogColumn {
    ccName,
    ccEntries,
    ccTranslated,
    ccFuzzy,
    ccUntranslated,
    ccPercent,
    ccWords,
    ccColumnCount
};

// The captions, translated; the first names what the rows are ("Catalog" or "Language").
QStringList CatalogCaptions(const QString& nameCaption);
// The cells of one row after its name, numbers in locale's digits (the window's are grouped);
// the percentage is empty without entries.
QStringList CatalogCells(const TPoStatistics& stats, const QLocale& locale = QLocale::c());
// The figure of a column as a number, for sorting: -1 for an empty percentage, which is in
// millionths.
qint64 CatalogFigure(const TPoStatistics& stats, TCatalogColumn column);

// One row of a report: a catalog, a language or the totals; Stats is empty for a catalog that
// could not be read, whose Error is shown instead.
struct TReportRow {
    QString Name;
    const TPoStatistics* Stats = nullptr;
    QString Error;
};

// A header row, the rows, and the totals row last.
QString TextTable(const QString& nameCaption, const QList<TReportRow>& rows);
QString CsvTable(const QString& nameField, const QList<TReportRow>& rows);
QString MarkdownTable(const QString& nameCaption, const QList<TReportRow>& rows);
// A CSV field: quoted, its quotes doubled, when it holds a comma, a quote or a line break.
QString CsvField(const QString& text);

// The JSON object of a catalog's counts (without its name), and of totals.
QJsonObject CountsJson(const TPoStatistics& stats);
QJsonObject TotalsJson(const TCatalogTotals& totals);
// The name of the language of catalogs that name none, in the rows of a table.
QString NoLanguageName();
