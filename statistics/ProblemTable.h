#pragma once
// The table of the problems the checks found (CheckReport.h) in Kelvry's window, in a window
// of its own: one row per finding with its file, line, id, check and message, errors first
// in red, sortable by any column.

#include "statistics/CheckReport.h"

#include <QTreeWidget>
#include <QWidget>

class TProblemTable : public QTreeWidget {
    Q_OBJECT
public:
    explicit TProblemTable(QWidget* parent = nullptr);
    // The findings of each file, files named by their paths below folder (empty: as given).
    void ShowProblems(const std::vector<TFileFindings>& files, const QString& folder);
};

// The window the table stands in.
class TProblemWindow : public QWidget {
    Q_OBJECT
public:
    explicit TProblemWindow(QWidget* parent = nullptr);
    TProblemTable* Table() const { return FTable; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TProblemTable* FTable;
};
