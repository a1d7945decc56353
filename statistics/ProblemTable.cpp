/*
 * Fills a tree widget with one row for each finding and stands it in a window of its own. The enum
 * names columns by position, so its order has to match the cells of FindingCells and the captions
 * of FindingCaptions. ShowProblems rebuilds all rows at each call and copies the texts into them,
 * so the findings need not outlive the call.
 */
#include "statistics/ProblemTable.h"

#include "platform/Translate.h"

#include <QDir>
#include <QHeaderView>

namespace {

enum TProblemColumn { pcFile, pcLine, pcContext, pcId, pcCheck, pcSeverity, pcMessage };

// Lines sort as numbers.
class TProblemItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget()->sortColumn();
        if (column == pcLine) return text(pcLine).toInt() < other.text(pcLine).toInt();
        return QTreeWidgetItem::operator<(other);
    }
};

} // namespace

TProblemTable::TProblemTable(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setHeaderLabels(FindingCaptions());
    setSortingEnabled(true);
    // No column is chosen at first, so rows keep the order they were added in until a header is
    // clicked.
    sortByColumn(-1, Qt::AscendingOrder);
}

void TProblemTable::ShowProblems(const std::vector<TFileFindings>& files, const QString& folder) {
    // With sorting on, a row could be moved while its cells are still being set; switching it on
    // again at the end sorts once, by the column chosen before.
    setSortingEnabled(false);
    clear();
    const QDir base(folder);
    for (const TFileFindings& file : files) {
        if (!file.Findings) continue;
        const QString name = folder.isEmpty()
                                 ? QFileInfo(file.File).fileName()
                                 : QDir::toNativeSeparators(base.relativeFilePath(file.File));
        for (const TCheckFinding& f : *file.Findings) {
            auto* item = new TProblemItem(this);
            const QStringList cells = FindingCells(name, f);
            for (int column = 0; column < cells.size(); ++column) {
                // One line per row: the line breaks of an id shown as the escapes they are.
                QString cell = cells[column];
                cell.replace(u'\n', QStringLiteral("\\n"));
                item->setText(column, cell);
            }
            item->setTextAlignment(pcLine, Qt::AlignRight | Qt::AlignVCenter);
            // The tooltip keeps the id with its real line breaks.
            item->setToolTip(pcId, f.Id);
            item->setToolTip(pcMessage, f.Message);
            if (f.Severity() == csError)
                for (int column = 0; column < cells.size(); ++column)
                    item->setForeground(column, QBrush(Qt::darkRed));
        }
    }
    for (int column = 0; column < columnCount(); ++column)
        resizeColumnToContents(column);
    // An id or a message of a paragraph would push the others out of sight.
    for (const int column : {pcId, pcMessage})
        setColumnWidth(column, std::min(columnWidth(column), 320));
    setSortingEnabled(true);
}

TProblemWindow::TProblemWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmProblems"));
    setWindowTitle(Translate("Problems"));
    FTable = new TProblemTable(this);
    FTable->setObjectName(QStringLiteral("lvProblems"));
    resize(760, 360);
}

void TProblemWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // There is no layout, so the table is fitted to the window here.
    FTable->setGeometry(rect());
}
