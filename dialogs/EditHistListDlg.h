#pragma once
// The history list editor: removes entries (several at once) and moves blocks of entries up
// and down in a copy of a list; the caller's list changes only on OK. Each entry carries an
// object that travels with it; the objects of removed entries are deleted on OK.

#include "dialogs/KvButtons.h"
#include "frame/Placement.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class SvgImageList;

struct THistItem {
    QString Text;
    QObject* Object = nullptr;
};
using THistList = QList<THistItem>;

class TEditHistListDialog : public QDialog {
    Q_OBJECT
public:
    explicit TEditHistListDialog(QWidget* parent = nullptr);

    bool Execute(QPoint APos, const QString& Titel, const QString& Desc, THistList& HList,
                 bool ADelete, int& AIndex);

    int ListWidth() const { return FListWidth; }
    int MinWidth() const { return FMinWidth; }
    int MaxWidth() const { return FMaxWidth; }

    void btnDeleteClick();
    void UpBtnClick();
    void DownBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    THistList Entries() const;
    void SetEntries(const THistList& entries, const QList<int>& selected, int current);
    QList<int> SelectedRows() const;

    QLabel* lbDesc;
    QListWidget* lbxStringList;
    TKvButton* btnDelete;
    QGroupBox* gbxMove;
    TKvButton* UpBtn;
    TKvButton* DownBtn;
    TKvButton* OKBtn;
    TKvButton* CancelBtn;
    SvgImageList* imlButtons;
    THistList DelList;
    int FListWidth = 0;
    int FMinWidth = 0;
    int FMaxWidth = 0;
};

bool EditHistList(QPoint APos, const QString& Titel, const QString& Desc, THistList& HList,
                  bool ADelete, int& AIndex);
// Edits the items of a combo box (their objects in the user data); afterwards the box drops
// down when it holds more than one entry and is a plain edit field otherwise.
bool EditComboList(QPoint APos, const QString& Titel, const QString& Desc, QComboBox* combo);
