#include "statistics/CatalogTable.h"

#include "platform/Translate.h"
#include "statistics/CatalogReport.h"

#include <QDir>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>
#include <array>

namespace {

enum TItemRole { irPath = Qt::UserRole, irTotals };

// Sorts by the figure of a column rather than its text; the totals row stays last whichever
// way the column is sorted.
class TCatalogItem : public QTreeWidgetItem {
public:
    TCatalogItem(QTreeWidget* tree, const QString& name, const TPoStatistics* stats,
                 const QString& error, bool totals)
        : QTreeWidgetItem(tree) {
        setText(ccName, name);
        setData(ccName, irTotals, totals);
        if (stats) {
            const QStringList cells = CatalogCells(*stats);
            for (int column = ccEntries; column < ccColumnCount; ++column) {
                setText(column, cells[column - 1]);
                setTextAlignment(column, column == ccWords ? Qt::AlignLeft | Qt::AlignVCenter
                                                           : Qt::AlignRight | Qt::AlignVCenter);
                FFigures[column] = CatalogFigure(*stats, TCatalogColumn(column));
            }
        } else {
            // The message names the file itself.
            setText(ccName, error);
            setToolTip(ccName, error);
            setForeground(ccName, QBrush(Qt::darkRed));
        }
        if (totals) {
            QFont bold = font(ccName);
            bold.setBold(true);
            for (int column = 0; column < ccColumnCount; ++column)
                setFont(column, bold);
        }
    }

    bool operator<(const QTreeWidgetItem& other) const override {
        const bool ascending = treeWidget()->header()->sortIndicatorOrder() == Qt::AscendingOrder;
        if (data(ccName, irTotals).toBool()) return !ascending;
        if (other.data(ccName, irTotals).toBool()) return ascending;
        const int column = treeWidget()->sortColumn();
        const auto& that = static_cast<const TCatalogItem&>(other);
        if (column == ccName || FFigures[column] == that.FFigures[column])
            return data(ccName, irPath).toString() < other.data(ccName, irPath).toString();
        return FFigures[column] < that.FFigures[column];
    }

private:
    // A catalog that could not be read sorts before every figure.
    std::array<qint64, ccColumnCount> FFigures{-2, -2, -2, -2, -2, -2, -2};
};

} // namespace

TCatalogTable::TCatalogTable(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setColumnCount(ccColumnCount);
    setSortingEnabled(true);
    sortByColumn(ccName, Qt::AscendingOrder);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setStretchLastSection(true);
    setHeaderLabels(CatalogCaptions(Translate("Catalog")));
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString path = item->data(ccName, irPath).toString();
        if (!path.isEmpty()) emit CatalogActivated(path);
    });
}

void TCatalogTable::ShowCatalogs(const std::vector<TCatalogRow>& rows, const TCatalogTotals& totals,
                                 const QString& folder) {
    setSortingEnabled(false);
    clear();
    const QDir base(folder);
    for (const TCatalogRow& row : rows) {
        auto* item = new TCatalogItem(this, base.relativeFilePath(row.File),
                                      row.Result.Stats ? &*row.Result.Stats : nullptr,
                                      row.Result.Error, false);
        item->setData(ccName, irPath, row.File);
    }
    new TCatalogItem(this, Translate("Total"), &totals.Stats, QString(), true);
    // The message of a catalog that could not be read runs across the row; the paths alone
    // set the width of their column.
    int nameWidth = header()->sectionSizeHint(ccName);
    const QFontMetrics metrics(font());
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (item->text(ccEntries).isEmpty())
            item->setFirstColumnSpanned(true);
        else
            nameWidth = std::max(nameWidth, metrics.horizontalAdvance(item->text(ccName)) + 16);
    }
    setSortingEnabled(true);
    setColumnWidth(ccName, nameWidth);
    for (int column = ccEntries; column < ccColumnCount; ++column)
        resizeColumnToContents(column);
}

int TCatalogTable::NeededWidth() const {
    // The last column stretches to the edge, so its own content says what it needs.
    const int last = ccColumnCount - 1;
    int columns = std::max(sizeHintForColumn(last), header()->sectionSizeHint(last));
    for (int column = 0; column < last; ++column)
        columns += columnWidth(column);
    // Room for the vertical scroll bar whether or not it shows now, so that it never hides
    // the end of the last column.
    return columns + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}
