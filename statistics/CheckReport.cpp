/*
 * Turns lists of findings into plain text, CSV, Markdown and JSON, and counts them by severity.
 * FindingCells sets the order of the columns for the two table forms and has to agree with
 * FindingCaptions and with the fixed header row of the CSV. Text and Markdown end with a line of
 * totals made by CountFindings and CheckCountsText; CSV and JSON hold the findings alone. A file
 * whose Findings pointer is null is passed over in all of them, and the pointers are borrowed, so
 * the findings must outlive the call.
 */
#include "statistics/CheckReport.h"

#include "statistics/CatalogReport.h"

#include "frame/CommandLine.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QJsonObject>
#include <QJsonValue>

namespace {

// A bare "|" would begin a new cell, so "a|b" is written "a\|b".
QString MarkdownValue(const QString& text) {
    QString cell = OneLine(text);
    return cell.replace(u'|', QStringLiteral("\\|"));
}

} // namespace

TCheckCounts CountFindings(const std::vector<TFileFindings>& files) {
    TCheckCounts counts;
    for (const TFileFindings& file : files) {
        if (!file.Findings || file.Findings->empty()) continue;
        ++counts.Files;
        // The conditional yields the counter itself, not a copy, so the increment reaches it.
        for (const TCheckFinding& f : *file.Findings)
            ++(f.Severity() == csError ? counts.Errors : counts.Warnings);
    }
    return counts;
}

QStringList FindingCaptions() {
    return {Translate("File"),  Translate("Line"),     Translate("Context"), Translate("Id"),
            Translate("Check"), Translate("Severity"), Translate("Message")};
}

// The cells are raw; each caller escapes them for its own form. An absent context and an empty one
// look the same here, while FindingsJson keeps them apart.
QStringList FindingCells(const QString& file, const TCheckFinding& f) {
    return {file,     QString::number(f.Line), f.Context.value_or(QString()),
            f.Id,     CheckName(f.Check),      SeverityName(f.Severity()),
            f.Message};
}

// Each of the three counts needs its own plural form, so three messages are joined; the last
// brings its own leading blank.
QString CheckCountsText(const TCheckCounts& counts) {
    return Format(TranslatePlural("%u error", "%u errors", counts.Errors), counts.Errors) +
           QStringLiteral(", ") +
           Format(TranslatePlural("%u warning", "%u warnings", counts.Warnings), counts.Warnings) +
           Format(TranslatePlural(" in %u catalog", " in %u catalogs", counts.Files), counts.Files);
}

QString FindingsText(const std::vector<TFileFindings>& files) {
    QString text;
    for (const TFileFindings& file : files) {
        if (!file.Findings) continue;
        for (const TCheckFinding& f : *file.Findings) {
            text += file.File + u':' + QString::number(f.Line) + QStringLiteral(": ") +
                    SeverityName(f.Severity()) + QStringLiteral(": ") + CheckName(f.Check) +
                    QStringLiteral(": ") + OneLine(f.Message);
            if (f.Context)
                text += QStringLiteral(" [context \"") + OneLine(*f.Context) + u'"' + u']';
            // An entry with a context shows its id even when that is empty. A finding about the
            // header has neither and ends after the message.
            if (!f.Id.isEmpty() || f.Context)
                text += QStringLiteral(" id \"") + OneLine(f.Id) + u'"';
            text += u'\n';
        }
    }
    return text + CheckCountsText(CountFindings(files)) + u'\n';
}

QString FindingsCsv(const std::vector<TFileFindings>& files) {
    // Not taken from FindingCaptions, so the column names stay the same in every interface
    // language.
    QString text = QStringLiteral("file,line,context,id,check,severity,message\n");
    for (const TFileFindings& file : files) {
        if (!file.Findings) continue;
        for (const TCheckFinding& f : *file.Findings) {
            QStringList fields;
            for (const QString& cell : FindingCells(file.File, f))
                fields << CsvField(cell);
            text += fields.join(u',') + u'\n';
        }
    }
    return text;
}

QString FindingsMarkdown(const std::vector<TFileFindings>& files) {
    const QStringList captions = FindingCaptions();
    QString text = QStringLiteral("| ");
    for (const QString& caption : captions)
        text += MarkdownValue(caption) + QStringLiteral(" | ");
    // trimmed() drops the blank after the last "|". In the row below, "---:" aligns column 1, the
    // line number, to the right.
    text = text.trimmed() + QStringLiteral("\n|");
    for (qsizetype i = 0; i < captions.size(); ++i)
        text += i == 1 ? QStringLiteral("---:|") : QStringLiteral("---|");
    text += u'\n';
    for (const TFileFindings& file : files) {
        if (!file.Findings) continue;
        for (const TCheckFinding& f : *file.Findings) {
            QStringList cells;
            for (const QString& cell : FindingCells(file.File, f))
                cells << MarkdownValue(cell);
            text +=
                QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
        }
    }
    // The empty line ends the table; without it the counts would be read as one more row.
    return text + u'\n' + CheckCountsText(CountFindings(files)) + u'\n';
}

// The line stays a number and an absent context becomes null, so it differs from a context that is
// there but empty. The texts go in as they are, line breaks included.
QJsonArray FindingsJson(const std::vector<TFileFindings>& files) {
    QJsonArray array;
    for (const TFileFindings& file : files) {
        if (!file.Findings) continue;
        for (const TCheckFinding& f : *file.Findings)
            array.append(QJsonObject{
                {"file", file.File},
                {"line", f.Line},
                {"context", f.Context ? QJsonValue(*f.Context) : QJsonValue(QJsonValue::Null)},
                {"id", f.Id},
                {"check", CheckName(f.Check)},
                {"severity", SeverityName(f.Severity())},
                {"message", f.Message}});
    }
    return array;
}
