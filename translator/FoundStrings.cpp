/*
 * Holds the found strings as rows of a flat Qt table model, so attached views follow each change.
 * Rows are appended by AddString and removed together by Clear; the setters change one row in
 * place. Each of these announces its change through the model's signals, and the views then read
 * the new state back through data. A tick made in a view arrives through setData and takes the
 * same path as SetChecked.
 */
#include "translator/FoundStrings.h"

#include "platform/Format.h"
#include "platform/Translate.h"

QString TFoundStringList::KindLetter(int kind) {
    static const char* const letters[] = {"D", "P"};
    // Any kind other than skForm gets "P".
    return QString::fromLatin1(letters[kind == skForm ? 0 : 1]);
}

void TFoundStringList::AddString(const QString& text, int kind,
                                 const std::optional<QString>& plural, const QString& place,
                                 int line) {
    // An empty text adds no row, so the row count can be lower than the number of calls.
    if (text.isEmpty()) return;
    const int row = int(FRows.size());
    // Qt needs the new row's index before FRows grows: with 3 rows, the new one is announced as 3
    // to 3.
    beginInsertRows(QModelIndex(), row, row);
    FRows.push_back(TFoundString{text, kind, std::nullopt, false, false, plural, place, line});
    endInsertRows();
}

void TFoundStringList::Clear() {
    beginResetModel();
    FRows.clear();
    endResetModel();
}

// The index is not range-checked here. The checked and fuzzy marks stay as they were; nullopt
// takes the translation away.
void TFoundStringList::SetTranslation(qsizetype i, std::optional<QString> translation) {
    FRows[size_t(i)].Translation = std::move(translation);
    RowChanged(i);
}

void TFoundStringList::SetChecked(qsizetype i, bool checked) {
    FRows[size_t(i)].Checked = checked;
    RowChanged(i);
}

void TFoundStringList::SetFuzzy(qsizetype i, bool fuzzy) {
    FRows[size_t(i)].Fuzzy = fuzzy;
    RowChanged(i);
}

void TFoundStringList::RowChanged(qsizetype i) {
    // The whole row is announced without naming roles, which Qt takes as all roles, so tick,
    // tooltip and text are all refreshed.
    emit dataChanged(index(int(i), 0), index(int(i), ColumnCount - 1));
}

int TFoundStringList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FRows.size());
}

int TFoundStringList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TFoundStringList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(FRows.size())) return QVariant();
    const TFoundString& row = FRows[size_t(index.row())];
    if (role == Qt::CheckStateRole && index.column() == colTemplate)
        return row.Checked ? Qt::Checked : Qt::Unchecked;
    // Answered for every column, so a delegate can ask any cell of the row.
    if (role == FuzzyRole) return row.Fuzzy;
    if (role == Qt::ToolTipRole && row.Fuzzy && index.column() == colTranslation)
        return Translate("Fuzzy translation: no translator has confirmed it");
    if (role != Qt::DisplayRole) return QVariant();
    switch (index.column()) {
    case colTemplate:
        if (row.Plural) return Format(Translate("%s (plural: %s)"), row.Template, *row.Plural);
        return row.Template;
    case colKind:
        return KindLetter(row.Kind);
    case colTranslation:
        // A missing translation and an empty one look the same here.
        return row.Translation.value_or(QString());
    }
    return QVariant();
}

bool TFoundStringList::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != colTemplate || role != Qt::CheckStateRole)
        return false;
    // A partly checked state counts as unchecked.
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TFoundStringList::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == colTemplate) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TFoundStringList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    switch (section) {
    case colTemplate:
        return Translate("Template");
    case colKind:
        return Translate("Kind");
    case colTranslation:
        return Translate("Translation");
    }
    return QVariant();
}
