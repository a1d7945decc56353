#pragma once
// The findings of the checks (Checks.h) of a tree of catalogs as `kelvry --check` prints them
// (text, CSV, Markdown, JSON) and the window lists them: the same columns everywhere.

#include "statistics/Checks.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <vector>

// The findings of one catalog.
struct TFileFindings {
    QString File;
    const std::vector<TCheckFinding>* Findings = nullptr;
};

struct TCheckCounts {
    qsizetype Errors = 0, Warnings = 0, Files = 0; // Files: catalogs with a finding
};
TCheckCounts CountFindings(const std::vector<TFileFindings>& files);

// The columns: file, line, context, id, check, severity, message; captions translated.
QStringList FindingCaptions();
QStringList FindingCells(const QString& file, const TCheckFinding& finding);

// One line per finding, "FILE:LINE: SEVERITY: CHECK: MESSAGE [context "C"] id "ID"", then a
// line with the counts.
QString FindingsText(const std::vector<TFileFindings>& files);
QString FindingsCsv(const std::vector<TFileFindings>& files);
QString FindingsMarkdown(const std::vector<TFileFindings>& files);
QJsonArray FindingsJson(const std::vector<TFileFindings>& files);
// "2 errors, 1 warning in 2 catalogs".
QString CheckCountsText(const TCheckCounts& counts);
