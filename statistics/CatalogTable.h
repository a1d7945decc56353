#pragma once
// The table of a folder's catalogs in Kelvry's window: a row per catalog with the columns of
// the command mode's table (CatalogReport.h), sortable by any column, the totals row always
// last. A double click on a catalog's row asks for it to be shown.

#include "statistics/CatalogTree.h"

#include <QTreeWidget>

class TCatalogTable : public QTreeWidget {
    Q_OBJECT
public:
    explicit TCatalogTable(QWidget* parent = nullptr);

    // The rows, named by their paths below folder, the totals row last; the sorting the user
    // chose is kept.
    void ShowCatalogs(const std::vector<TCatalogRow>& rows, const TCatalogTotals& totals,
                      const QString& folder);
    // The width that shows every column whole, without scrolling sideways.
    int NeededWidth() const;

signals:
    void CatalogActivated(const QString& path);
};
