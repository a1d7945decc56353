#include "statistics/CatalogTable.h"

#include "platform/Format.h"
#include "platform/Translate.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

enum TItemRole { irPath = Qt::UserRole };

// The colours of the three shares, as translation platforms show progress.
const QColor TranslatedColour(0x3c, 0x9d, 0x4e);
const QColor FuzzyColour(0xe8, 0xa8, 0x20);
const QColor UntranslatedColour(0xd6, 0x4f, 0x45);

// Paints a row's shares as one bar, translated from the left, then fuzzy, then untranslated.
class TSharesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QList<qint64> shares = index.data(TCatalogTable::SharesRole).value<QList<qint64>>();
        if (shares.size() != 3) return;
        const qint64 total = shares[0] + shares[1] + shares[2];
        const int height = std::min(option.rect.height() - 6, option.fontMetrics.height() - 2);
        const QRect bar(option.rect.left() + 4, option.rect.center().y() - height / 2 + 1,
                        option.rect.width() - 8, height);
        if (bar.width() < 4 || bar.height() < 4) return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->setBrush(option.palette.color(QPalette::Base));
        painter->drawRect(bar.adjusted(0, 0, -1, -1));
        // The parts inside the border, which would hide a part of a pixel at either end.
        const QRect inside = bar.adjusted(1, 1, -1, -1);
        if (total > 0) {
            // Each part from where the ones before it end, so that rounding leaves no gap and a
            // part that is there is at least a pixel wide.
            qint64 before = 0;
            int left = inside.left();
            const std::array<QColor, 3> colours{TranslatedColour, FuzzyColour, UntranslatedColour};
            for (int part = 0; part < 3; ++part) {
                before += shares[part];
                int right = inside.left() + int(before * inside.width() / total);
                if (shares[part] > 0) right = std::max(right, left + 1);
                right = std::min(right, inside.right() + 1);
                if (right > left && shares[part] > 0)
                    painter->fillRect(QRect(left, inside.top(), right - left, inside.height()),
                                      colours[size_t(part)]);
                left = std::max(left, right);
            }
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(140, 0));
    }
};

QString ShareTip(const TPoStatistics& s) {
    const auto percent = [&](qsizetype n) {
        return PercentText(n, s.Entries, QLocale()).value_or(QStringLiteral("0"));
    };
    return Format(Translate("translated %s%%, fuzzy %s%%, untranslated %s%%"),
                  percent(s.Translated), percent(s.Fuzzy), percent(s.NotTranslated));
}

// Fills the cells of a row with a catalog's or a language's counts.
void SetCells(QTreeWidgetItem& item, const TPoStatistics& stats) {
    const QStringList cells = CatalogCells(stats, QLocale());
    for (int column = ccEntries; column < ccColumnCount; ++column) {
        item.setText(column, cells[column - 1]);
        item.setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    item.setData(
        TCatalogTable::BarColumn, TCatalogTable::SharesRole,
        QVariant::fromValue(QList<qint64>{stats.Translated, stats.Fuzzy, stats.NotTranslated}));
    item.setToolTip(TCatalogTable::BarColumn, ShareTip(stats));
}

// Sorts by the figure of a column rather than its text.
class TCatalogItem : public QTreeWidgetItem {
public:
    TCatalogItem(QTreeWidget* tree, const QString& name, const TPoStatistics* stats,
                 const QString& error)
        : QTreeWidgetItem(tree) {
        setText(ccName, name);
        if (stats) {
            SetCells(*this, *stats);
            for (int column = ccEntries; column < ccColumnCount; ++column)
                FFigures[size_t(column)] = CatalogFigure(*stats, TCatalogColumn(column));
            FFigures[TCatalogTable::BarColumn] = FFigures[ccPercent];
        } else {
            setText(ccName, error);
            setForeground(ccName, QBrush(Qt::darkRed));
        }
    }

    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget()->sortColumn();
        const auto& that = static_cast<const TCatalogItem&>(other);
        if (column <= ccName || column >= TCatalogTable::ColumnCount ||
            FFigures[size_t(column)] == that.FFigures[size_t(column)])
            return text(ccName) < other.text(ccName);
        return FFigures[size_t(column)] < that.FFigures[size_t(column)];
    }

private:
    // A catalog that could not be read sorts before every figure.
    std::array<qint64, TCatalogTable::ColumnCount> FFigures{-2, -2, -2, -2, -2, -2, -2, -2};
};

} // namespace

TCatalogTable::TCatalogTable(QWidget* parent) : QTreeWidget(nullptr) {
    // One frame round the rows and the totals under them, as one table.
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    FPanel = panel;
    auto* column = new QVBoxLayout(panel);
    // A frame's layout is placed inside the frame already.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setParent(panel);
    setFrameShape(QFrame::NoFrame);
    column->addWidget(this, 1);

    auto* line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    column->addWidget(line);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    column->addLayout(bottom);
    FTotals = new QTreeWidget(panel);
    FTotals->setObjectName(QStringLiteral("lvCatalogTotals"));
    FTotals->setFrameShape(QFrame::NoFrame);
    FTotals->setHeaderHidden(true);
    FTotals->setRootIsDecorated(false);
    FTotals->setColumnCount(ColumnCount);
    FTotals->setFocusPolicy(Qt::NoFocus);
    FTotals->setSelectionMode(QAbstractItemView::NoSelection);
    FTotals->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    FTotals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FTotals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FTotals->header()->setStretchLastSection(false);
    FTotals->setItemDelegateForColumn(BarColumn, new TSharesDelegate(FTotals));
    bottom->addWidget(FTotals, 1);
    FScrollBarRoom = new QWidget(panel);
    FScrollBarRoom->setFixedWidth(0);
    bottom->addWidget(FScrollBarRoom);

    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setColumnCount(ColumnCount);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSortingEnabled(true);
    sortByColumn(ccName, Qt::AscendingOrder);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    setItemDelegateForColumn(BarColumn, new TSharesDelegate(this));
    setHeaderLabels(CatalogCaptions(Translate("Catalog")) << Translate("Progress"));
    for (int c = ccEntries; c < ColumnCount; ++c)
        headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    headerItem()->setTextAlignment(BarColumn, Qt::AlignLeft | Qt::AlignVCenter);
    // The bars beside the names, where a glance down the table finds the catalogs that lag
    // even when the window is too narrow for every figure.
    header()->moveSection(header()->visualIndex(BarColumn), 1);
    FTotals->header()->moveSection(FTotals->header()->visualIndex(BarColumn), 1);

    // The totals row follows the table's columns and its scrolling sideways.
    connect(header(), &QHeaderView::sectionResized, this,
            [this](int index, int, int size) { FTotals->setColumnWidth(index, size); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, FTotals->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { FTotals->horizontalScrollBar()->setValue(horizontalScrollBar()->value()); });
    verticalScrollBar()->installEventFilter(this);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString path = item->data(ccName, irPath).toString();
        if (!path.isEmpty()) emit CatalogActivated(path);
    });
    FitTotalsRow();
}

void TCatalogTable::ShowCatalogs(const std::vector<TCatalogRow>& rows, const TCatalogTotals& totals,
                                 const QString& folder) {
    setSortingEnabled(false);
    clear();
    const QDir base(folder);
    for (const TCatalogRow& row : rows) {
        const QString relative = base.relativeFilePath(row.File);
        // The message names the file by the path the other rows use; its tool tip whole.
        QString error = row.Result.Error;
        if (error.startsWith(row.File + u':')) error = relative + error.mid(row.File.size());
        auto* item = new TCatalogItem(this, relative,
                                      row.Result.Stats ? &*row.Result.Stats : nullptr, error);
        item->setData(ccName, irPath, row.File);
        item->setToolTip(ccName, row.Result.Stats ? row.File : row.Result.Error);
    }
    Show(Translate("Catalog"), totals);
}

void TCatalogTable::ShowLanguages(const std::map<QString, TCatalogTotals>& languages,
                                  const TCatalogTotals& totals) {
    setSortingEnabled(false);
    clear();
    for (const auto& [language, sum] : languages) {
        auto* item = new TCatalogItem(this, language.isEmpty() ? NoLanguageName() : language,
                                      &sum.Stats, QString());
        item->setToolTip(
            ccName, Format(TranslatePlural("%u catalog", "%u catalogs", sum.Files), sum.Files));
    }
    Show(Translate("Language"), totals);
}

void TCatalogTable::Show(const QString& nameCaption, const TCatalogTotals& totals) {
    headerItem()->setText(ccName, nameCaption);
    FTotals->clear();
    auto* total = new QTreeWidgetItem(FTotals);
    total->setText(ccName, Translate("Total"));
    SetCells(*total, totals.Stats);
    QFont bold = total->font(ccName);
    bold.setBold(true);
    for (int column = 0; column < ColumnCount; ++column)
        total->setFont(column, bold);
    // The message of a catalog that could not be read runs across the row; the paths alone
    // set the width of their column.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->text(ccEntries).isEmpty())
            topLevelItem(i)->setFirstColumnSpanned(true);
    setSortingEnabled(true);
    FitColumns();
    FitTotalsRow();
}

void TCatalogTable::FitColumns() {
    int nameWidth = header()->sectionSizeHint(ccName);
    const QFontMetrics metrics(font());
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const int padding = 16;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (!topLevelItem(i)->text(ccEntries).isEmpty())
            nameWidth = std::max(
                nameWidth, metrics.horizontalAdvance(topLevelItem(i)->text(ccName)) + padding);
    FFittedWidths[ccName] = nameWidth;
    // The totals are bold and the largest figures: they too set the width of a column.
    const QTreeWidgetItem* total = FTotals->topLevelItem(0);
    for (int column = ccEntries; column < ccColumnCount; ++column) {
        int width = std::max(sizeHintForColumn(column), header()->sectionSizeHint(column));
        if (total)
            width = std::max(width, boldMetrics.horizontalAdvance(total->text(column)) + padding);
        FFittedWidths[size_t(column)] = width;
    }
    FFittedWidths[BarColumn] = 140;
    for (int column = 0; column < ColumnCount; ++column) {
        setColumnWidth(column, FFittedWidths[size_t(column)]);
        FTotals->setColumnWidth(column, columnWidth(column));
    }
}

void TCatalogTable::FitTotalsRow() {
    // As high as its one row, so that nothing of it scrolls.
    const int row =
        FTotals->topLevelItem(0) ? FTotals->sizeHintForRow(0) : fontMetrics().height() + 6;
    FTotals->setFixedHeight(row + 2 * FTotals->frameWidth());
    FScrollBarRoom->setFixedWidth(verticalScrollBar()->isVisible() ? verticalScrollBar()->width()
                                                                   : 0);
    FTotals->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

bool TCatalogTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == verticalScrollBar() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
         event->type() == QEvent::Resize))
        FitTotalsRow();
    return QTreeWidget::eventFilter(watched, event);
}

int TCatalogTable::NeededWidth() const {
    // The widths the columns were fitted to: the last one stretches to the edge since.
    int columns = 0;
    for (const int width : FFittedWidths)
        columns += width;
    // Room for the vertical scroll bar whether or not it shows now, so that it never hides
    // the end of the last column; where it shows, as wide as the style makes it beside the rows.
    const int chrome =
        std::max(width() - viewport()->width(),
                 2 * frameWidth() + verticalScrollBar()->sizeHint().width() +
                     std::max(0, style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing,
                                                      nullptr, this)));
    // And the panel's own margins round the table, as its layout set them.
    return columns + std::max(FPanel->width() - width(), 2 * FPanel->frameWidth()) + chrome;
}
