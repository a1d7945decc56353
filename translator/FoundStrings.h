#pragma once
// The found-string list: one row per string literal found in a unit, in the order found,
// duplicates kept. The scanners append to it, the translation lookup fills and checks its
// rows, the rewrite reads it, and the window shows it as a model.

#include <QAbstractTableModel>
#include <QString>

#include <optional>
#include <vector>

enum TStringKind { skForm = 0, skSource = 1 };

struct TFoundString {
    QString Template; // the decoded text: the message id the catalog is asked for
    int Kind = skSource;
    std::optional<QString> Translation;
    bool Checked = false;
    bool Fuzzy = false; // the translation is marked fuzzy: no translator has confirmed it
    // The plural text of a plural call (the message's msgid_plural). Its translations are
    // shown, all forms, but never written into the copy: the call's literals stay.
    std::optional<QString> Plural;
    // Where the text stands: a form property (TMainForm.btnOpen.Caption) or a resourcestring
    // (unitname.rsName); empty for a call. A catalog's context of that place in lower case
    // names the translation meant for it.
    QString Place;
    int Line = 0; // the 1-based line of the file where the text starts
};

class TFoundStringList : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colTemplate, colKind, colTranslation, ColumnCount };
    // True for a row whose translation is fuzzy (the window marks such rows).
    static constexpr int FuzzyRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    // "D" for a form string, "P" for a source string.
    static QString KindLetter(int kind);

    // Appends an unchecked row without translation; an empty text adds nothing.
    void AddString(const QString& text, int kind,
                   const std::optional<QString>& plural = std::nullopt,
                   const QString& place = QString(), int line = 0);
    void Clear();
    qsizetype Count() const { return qsizetype(FRows.size()); }
    const TFoundString& Row(qsizetype i) const { return FRows[size_t(i)]; }
    void SetTranslation(qsizetype i, std::optional<QString> translation);
    void SetChecked(qsizetype i, bool checked);
    void SetFuzzy(qsizetype i, bool fuzzy);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void RowChanged(qsizetype i);

    std::vector<TFoundString> FRows;
};
