/*
 * Turns counts of catalog entries and words into report rows as text, CSV, Markdown and JSON, and
 * into the cells and sort figures of the window's table. TextTable and MarkdownTable build on
 * CatalogCaptions and CatalogCells, whose order must stay that of TCatalogColumn. CsvTable and the
 * JSON functions write their own fixed field names and plain numbers instead, so neither language
 * nor locale changes them. A row without Stats carries an error, and each table format lays it out
 * in its own way. Nothing is kept between calls.
 */
#include "statistics/CatalogReport.h"

#include "platform/Translate.h"

#include <QJsonValue>

namespace {

// The machine formats' percentage: whole, rounded down.
QString PercentField(qsizetype count, qsizetype total) {
    // No percentage gives an empty field, which a script can tell from a true 0.
    const std::optional<int> percent = Percentage(count, total);
    return percent ? QString::number(*percent) : QString();
}

// Backslashes are doubled before bars are escaped: a|b becomes a\|b, while the other order would
// double the new backslash and leave the bar to end the cell. A CR LF pair goes before single line
// feeds, so that it leaves one space and no stray CR.
QString MarkdownCell(const QString& text) {
    QString cell = text;
    cell.replace(u'\\', QStringLiteral("\\\\")).replace(u'|', QStringLiteral("\\|"));
    cell.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
    return cell;
}

QJsonValue PercentJson(qsizetype count, qsizetype total) {
    const std::optional<int> percent = Percentage(count, total);
    return percent ? QJsonValue(*percent) : QJsonValue(QJsonValue::Null);
}

} // namespace

QString CsvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    // Works on a copy, since replace changes the string in place: a"b comes out as "a""b".
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QStringList CatalogCaptions(const QString& nameCaption) {
    return {nameCaption,
            Translate("Entries"),
            Translate("Translated"),
            Translate("Fuzzy"),
            Translate("Untranslated"),
            Translate("Translated %"),
            Translate("Words translated / total")};
}

// Gives six cells, ccEntries to ccWords, so the cell of a column is at column - 1. A cell is there
// even when the percentage is empty; TextTable knows a full row by its number of cells.
QStringList CatalogCells(const TPoStatistics& s, const QLocale& locale) {
    const auto number = [&](qint64 n) { return NumberText(n, locale); };
    return {number(s.Entries),
            number(s.Translated),
            number(s.Fuzzy),
            number(s.NotTranslated),
            PercentText(s.Translated, s.Entries, locale).value_or(QString()),
            number(s.Words.Translated) + QStringLiteral(" / ") + number(s.Words.Source)};
}

qint64 CatalogFigure(const TPoStatistics& s, TCatalogColumn column) {
    switch (column) {
    case ccEntries:
        return s.Entries;
    case ccTranslated:
        return s.Translated;
    case ccFuzzy:
        return s.Fuzzy;
    case ccUntranslated:
        return s.NotTranslated;
    // Multiplied in 64 bits before dividing: 1 of 3 gives 333333. Without entries, -1 sorts below
    // a true 0.
    case ccPercent:
        // Finer than the shown figure, so that 99.4 sorts below 99.6.
        return s.Entries > 0 ? qint64(s.Translated) * 1000000 / s.Entries : -1;
    case ccWords:
        // Sorts by the translated words alone; the total shown beside them plays no part.
        return s.Words.Translated;
    case ccName:
    case ccColumnCount:
        break;
    }
    return 0;
}

QString TextTable(const QString& nameCaption, const QList<TReportRow>& rows) {
    QList<QStringList> table{CatalogCaptions(nameCaption)};
    for (const TReportRow& row : rows)
        table.append(row.Stats ? QStringList{row.Name} + CatalogCells(*row.Stats)
                               : QStringList{row.Error});
    // Widths come from full rows only, so that a long error message does not push the columns
    // apart.
    QList<qsizetype> widths(ccColumnCount, 0);
    for (const QStringList& cells : table)
        if (cells.size() == ccColumnCount)
            for (qsizetype i = 0; i < cells.size(); ++i)
                widths[i] = std::max(widths[i], cells[i].size());
    QString text;
    for (const QStringList& cells : table) {
        // An error row is its message alone, printed without padding.
        if (cells.size() != ccColumnCount) {
            text += cells.first() + u'\n';
            continue;
        }
        QString line = cells[0].leftJustified(widths[0]);
        for (qsizetype i = 1; i < cells.size(); ++i)
            line += QStringLiteral("  ") + cells[i].rightJustified(widths[i]);
        text += QStringView(line).trimmed().toString();
        text += u'\n';
    }
    return text;
}

QString CsvTable(const QString& nameField, const QList<TReportRow>& rows) {
    // Twelve fields: the name, ten figures and the error. nameField goes in as it is, so it must
    // need no quoting.
    QString text = nameField + QStringLiteral(",entries,translated,fuzzy,untranslated,"
                                              "translated_percent,source_words,translated_words,"
                                              "fuzzy_words,untranslated_words,target_words,"
                                              "error\r\n");
    for (const TReportRow& row : rows) {
        QStringList fields{CsvField(row.Name)};
        if (row.Stats) {
            const TPoStatistics& s = *row.Stats;
            for (qint64 n : {qint64(s.Entries), qint64(s.Translated), qint64(s.Fuzzy),
                             qint64(s.NotTranslated)})
                fields << QString::number(n);
            fields << PercentField(s.Translated, s.Entries);
            for (qint64 n :
                 {qint64(s.Words.Source), qint64(s.Words.Translated), qint64(s.Words.Fuzzy),
                  qint64(s.Words.Untranslated), qint64(s.Words.Target)})
                fields << QString::number(n);
            // The empty error field keeps a good row as long as the header.
            fields << QString();
        } else {
            // Ten blanks stand in for the figures, so that the message falls under error.
            for (int i = 0; i < 10; ++i)
                fields << QString();
            fields << CsvField(row.Error);
        }
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    return text;
}

QString MarkdownTable(const QString& nameCaption, const QList<TReportRow>& rows) {
    const QStringList captions = CatalogCaptions(nameCaption);
    QString text = QStringLiteral("| ");
    for (const QString& caption : captions)
        text += MarkdownCell(caption) + QStringLiteral(" | ");
    // Trimming drops the space after the last bar. The name column keeps the default alignment,
    // the figures are aligned right.
    text = text.trimmed() + QStringLiteral("\n|---|");
    for (qsizetype i = 1; i < captions.size(); ++i)
        text += QStringLiteral("---:|");
    text += u'\n';
    for (const TReportRow& row : rows) {
        QStringList cells{MarkdownCell(row.Name)};
        if (row.Stats) {
            cells << CatalogCells(*row.Stats);
        } else {
            cells << MarkdownCell(row.Error);
            // Name and message fill two cells, the message under the entries caption; five blanks
            // make up the seven columns.
            for (int i = 2; i < ccColumnCount; ++i)
                cells << QString();
        }
        text += QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
    }
    return text;
}

// Every percentage is a share of all entries, and null when there is none. QJsonObject keeps its
// keys sorted, so the order written here does not reach the output.
QJsonObject CountsJson(const TPoStatistics& s) {
    return {
        {"entries", qint64(s.Entries)},
        {"translated", qint64(s.Translated)},
        {"translatedPercent", PercentJson(s.Translated, s.Entries)},
        {"translatedWithFuzzy", qint64(TranslatedWithFuzzy(s))},
        {"translatedWithFuzzyPercent", PercentJson(TranslatedWithFuzzy(s), s.Entries)},
        {"untranslated", qint64(s.NotTranslated)},
        {"untranslatedPercent", PercentJson(s.NotTranslated, s.Entries)},
        {"fuzzy", qint64(s.Fuzzy)},
        {"fuzzyPercent", PercentJson(s.Fuzzy, s.Entries)},
        // The same as translated, for the scripts that read it before translated meant so.
        {"translatedNotFuzzy", qint64(s.Translated)},
        {"templateChars", qint64(s.TemplateChars)},
        {"translationChars", qint64(s.TranslationChars)},
        {"words", QJsonObject{{"source", qint64(s.Words.Source)},
                              {"translated", qint64(s.Words.Translated)},
                              {"fuzzy", qint64(s.Words.Fuzzy)},
                              {"untranslated", qint64(s.Words.Untranslated)},
                              {"target", qint64(s.Words.Target)}}},
    };
}

// The counts stay at the top level beside files and failed, so a script reads totals as it reads
// one catalog. A count added under either name would be overwritten here.
QJsonObject TotalsJson(const TCatalogTotals& totals) {
    QJsonObject object = CountsJson(totals.Stats);
    object.insert("files", qint64(totals.Files));
    object.insert("failed", qint64(totals.Failed));
    return object;
}

QString NoLanguageName() {
    return Translate("(no language)");
}
