#pragma once
// The table of a folder's catalogs in Kelvry's window: a row per catalog (or per language)
// with the columns of the command mode's table (CatalogReport.h) and a bar of each row's
// translated, fuzzy and untranslated shares, sortable by any column; the totals in a row of
// their own below the rows, in sight however far the rows are scrolled. Numbers are grouped
// as the locale groups them. A double click on a catalog's row asks for it to be shown.

#include "statistics/CatalogReport.h"
#include "statistics/CatalogTree.h"

#include <QFrame>
#include <QTreeWidget>
#include <QWidget>

#include <array>
#include <map>

class TCatalogTable : public QTreeWidget {
    Q_OBJECT
public:
    // After the report's columns: the bar of the three shares.
    static constexpr int BarColumn = ccColumnCount;
    static constexpr int ColumnCount = ccColumnCount + 1;
    // The data role of a row's bar: a QList<qint64> of translated, fuzzy, untranslated.
    static constexpr int SharesRole = Qt::UserRole + 2;

    explicit TCatalogTable(QWidget* parent = nullptr);

    // The rows, named by their paths below folder (a row that could not be read by its
    // message, which names the file by the same relative path); the sorting the user chose is
    // kept.
    void ShowCatalogs(const std::vector<TCatalogRow>& rows, const TCatalogTotals& totals,
                      const QString& folder);
    // A row per language, as `kelvry --stats --by-language` gives them.
    void ShowLanguages(const std::map<QString, TCatalogTotals>& languages,
                       const TCatalogTotals& totals);
    // The row of the totals, a list of one row under the table's that scrolls sideways with it.
    QTreeWidget* TotalsRow() const { return FTotals; }
    // The width that shows every column whole, without scrolling sideways.
    int NeededWidth() const;
    // The table and its totals row in one frame; the window places this.
    QFrame* Panel() const { return FPanel; }

signals:
    void CatalogActivated(const QString& path);

private:
    QFrame* FPanel;
    QTreeWidget* FTotals;
    QWidget* FScrollBarRoom; // beside the totals row, as wide as the table's vertical scroll bar
    std::array<int, ColumnCount> FFittedWidths{};

    void Show(const QString& nameCaption, const TCatalogTotals& totals);
    void FitColumns();
    void FitTotalsRow();
    bool eventFilter(QObject* watched, QEvent* event) override;
};
