/*
 * Shows a list of entries in a list widget where they can be removed or moved in blocks. Execute
 * fills the widget from the caller's list, runs the dialog and, after OK, deletes the removed
 * objects and writes the rows back. Meanwhile the rows themselves are the working copy: each
 * button handler reads them with Entries, changes that list and rebuilds the rows with SetEntries.
 * DelList holds what was removed until the outcome is known. EditComboList wraps the same run for
 * the items of a combo box.
 */
#include "dialogs/EditHistListDlg.h"

#include "dialogs/DialogHook.h"
#include "dialogs/DialogTexts.h"
#include "dialogs/HistListEdit.h"
#include "frame/BuiltinIcons.h"
#include "frame/History.h"
#include "frame/Placement.h"
#include "frame/Startup.h"
#include "platform/SvgImageList.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>
#include <QScreen>

namespace {
constexpr int ListLeft = 5;
// These serve as image indexes, so their order must match the names given to AddBuiltinIcons in
// the constructor.
enum { icOk, icCancel, icUp, icDown, icRemove };
} // namespace

TEditHistListDialog::TEditHistListDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("EditHistListDialog"));
    setWindowTitle(QStringLiteral("Edit list entries"));
    imlButtons = new SvgImageList(24, this);
    AddBuiltinIcons(*imlButtons,
                    {QStringLiteral("ok"), QStringLiteral("cancel"), QStringLiteral("b-up"),
                     QStringLiteral("b-down"), QStringLiteral("list-rem")});
    lbDesc = new QLabel(this);
    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    lbDesc->move(5, 7);
    lbxStringList = new QListWidget(this);
    lbxStringList->setObjectName(QStringLiteral("lbxStringList"));
    lbxStringList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const auto makeButton = [this](const char* name, const QString& caption, int icon) {
        auto* button = new TKvButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        // An auto-default button becomes the dialog's default when it gets the focus, and Enter
        // would then press it instead of OK.
        button->setAutoDefault(false);
        button->SetImages(imlButtons);
        button->SetImageIndex(icon);
        button->SetLayout(blGlyphLeft);
        return button;
    };
    btnDelete = makeButton("btnDelete", QStringLiteral("Remove"), icRemove);
    btnDelete->setToolTip(QStringLiteral("Remove item"));
    OKBtn = makeButton("OKBtn", QStringLiteral("OK"), icOk);
    OKBtn->setDefault(true);
    OKBtn->SetModalResult(mrOk);
    CancelBtn = makeButton("CancelBtn", QStringLiteral("Cancel"), icCancel);
    CancelBtn->SetModalResult(mrCancel);
    gbxMove = new QGroupBox(QStringLiteral("Move entry"), this);
    gbxMove->setObjectName(QStringLiteral("gbxMove"));
    UpBtn = makeButton("UpBtn", QString(), icUp);
    // Inside the group box the button's position, set in resizeEvent, counts from the box and not
    // from the dialog.
    UpBtn->setParent(gbxMove);
    UpBtn->setToolTip(QStringLiteral("Move item up"));
    DownBtn = makeButton("DownBtn", QString(), icDown);
    DownBtn->setParent(gbxMove);
    DownBtn->setToolTip(QStringLiteral("Move item down"));
    connect(btnDelete, &QPushButton::clicked, this, &TEditHistListDialog::btnDeleteClick);
    connect(UpBtn, &QPushButton::clicked, this, &TEditHistListDialog::UpBtnClick);
    connect(DownBtn, &QPushButton::clicked, this, &TEditHistListDialog::DownBtnClick);

    PrepareWindow(this, {imlButtons}, DialogsIconGroup, DialogsDomain);
    FMinWidth = 201;
    const QScreen* screen = this->screen();
    FMaxWidth = screen ? screen->geometry().width() / 3 : FMinWidth;
    setMinimumSize(336, 276);
    resize(336, 276);
    lbxStringList->setFocus();
}

void TEditHistListDialog::resizeEvent(QResizeEvent* event) {
    const int w = width();
    const int h = height();
    // The list takes whatever the buttons at the right leave; the buttons keep to the corner.
    const int buttonWidth =
        std::max({111, btnDelete->sizeHint().width(), OKBtn->sizeHint().width(),
                  CancelBtn->sizeHint().width(), gbxMove->minimumSizeHint().width()});
    // At the initial width of 336, with no hint above 111, this is 336 - 10 - 111 = 215, and the
    // list gets 215 - 9 - 5 = 201, which equals FMinWidth.
    const int buttonsLeft = w - 10 - buttonWidth;
    lbxStringList->setGeometry(ListLeft, 25, buttonsLeft - 9 - ListLeft, h - 30);
    btnDelete->setGeometry(buttonsLeft, h - 186, buttonWidth, 36);
    gbxMove->setGeometry(buttonsLeft, h - 141, buttonWidth, 62);
    UpBtn->setGeometry(10, 20, 36, 36);
    DownBtn->setGeometry(buttonWidth - 46, 20, 36, 36);
    OKBtn->setGeometry(buttonsLeft, h - 71, buttonWidth, 31);
    CancelBtn->setGeometry(buttonsLeft, h - 36, buttonWidth, 31);
    QDialog::resizeEvent(event);
}

// Returns true only after OK. After a cancel HList and AIndex are as before, and the entries in
// DelList are dropped at the next call without deleting their objects, which the caller's list
// still refers to.
bool TEditHistListDialog::Execute(QPoint APos, const QString& Titel, const QString& Desc,
                                  THistList& HList, bool ADelete, int& AIndex) {
    PlaceForm(this, APos);
    if (!Titel.isEmpty()) setWindowTitle(Titel);
    lbDesc->setText(Desc);
    lbDesc->adjustSize();
    lbxStringList->clear();
    DelList.clear();
    btnDelete->setVisible(ADelete);
    const QFontMetrics metrics = lbxStringList->fontMetrics();
    FListWidth = 0;
    for (const THistItem& item : HList) {
        auto* row = new QListWidgetItem(item.Text, lbxStringList);
        // The object travels in the row's user data, where Entries finds it again after any number
        // of rebuilds.
        row->setData(Qt::UserRole, QVariant::fromValue(item.Object));
        FListWidth = std::max(FListWidth, metrics.horizontalAdvance(item.Text));
    }
    // The maximum is applied last, so it wins on a screen where a third of the width is less than
    // FMinWidth.
    FListWidth = std::min(std::max(FListWidth, FMinWidth), FMaxWidth);
    // Moves and removals shift the rows, so AIndex follows its entry by text. Among equal texts
    // the first match wins, and a removed entry gives -1. An index that was out of range at the
    // start is left alone.
    QString remembered;
    bool remember = false;
    if (AIndex >= 0 && AIndex < HList.size()) {
        remembered = HList[AIndex].Text;
        remember = true;
        lbxStringList->setCurrentRow(AIndex);
    }
    lbxStringList->setFocus();
    if (RunModalDialog(*this) != mrOk) return false;

    // The removals are final only now. Deleting a null object does nothing, so entries without one
    // need no check.
    for (const THistItem& removed : DelList)
        delete removed.Object;
    DelList.clear();
    HList = Entries();
    if (remember) {
        AIndex = -1;
        for (qsizetype i = 0; i < HList.size(); ++i)
            if (HList[i].Text == remembered) {
                AIndex = int(i);
                break;
            }
    }
    return true;
}

void TEditHistListDialog::showEvent(QShowEvent* event) {
    // The list's width follows the form's, so the form grows by what the list lacks, plus a small
    // reserve. A list 201 wide with FListWidth 300 gives 300 - 201 + 10 = 109.
    const int grow = FListWidth - lbxStringList->width() + 2 * ListLeft;
    resize(width() + grow, height());
    QDialog::showEvent(event);
    FitFormToMonitor(this);
}

THistList TEditHistListDialog::Entries() const {
    THistList entries;
    for (int i = 0; i < lbxStringList->count(); ++i) {
        const QListWidgetItem* row = lbxStringList->item(i);
        entries.append({row->text(), row->data(Qt::UserRole).value<QObject*>()});
    }
    return entries;
}

void TEditHistListDialog::SetEntries(const THistList& entries, const QList<int>& selected,
                                     int current) {
    lbxStringList->clear();
    for (const THistItem& item : entries) {
        auto* row = new QListWidgetItem(item.Text, lbxStringList);
        row->setData(Qt::UserRole, QVariant::fromValue(item.Object));
    }
    // NoUpdate moves the current row without selecting it; the selection comes from the given
    // indexes alone.
    if (current >= 0) lbxStringList->setCurrentRow(current, QItemSelectionModel::NoUpdate);
    lbxStringList->clearSelection();
    for (int index : selected)
        if (QListWidgetItem* row = lbxStringList->item(index)) row->setSelected(true);
}

QList<int> TEditHistListDialog::SelectedRows() const {
    QList<int> rows;
    for (int i = 0; i < lbxStringList->count(); ++i)
        if (lbxStringList->item(i)->isSelected()) rows.append(i);
    return rows;
}

void TEditHistListDialog::btnDeleteClick() {
    const QList<int> selected = SelectedRows();
    if (selected.isEmpty()) return;
    const int remembered = lbxStringList->currentRow();
    THistList entries = Entries();
    // Goes from the highest index down, because takeAt shifts only the rows behind it: with rows 1
    // and 3 selected, taking 3 first leaves 1 valid.
    for (qsizetype i = selected.size() - 1; i >= 0; --i)
        DelList.append(entries.takeAt(selected[i]));
    const int current = CurrentAfterRemoval(remembered, int(entries.size()));
    SetEntries(entries, current >= 0 ? QList<int>{current} : QList<int>{}, current);
}

void TEditHistListDialog::UpBtnClick() {
    const QList<int> selected = SelectedRows();
    if (selected.isEmpty()) return;
    THistList entries = Entries();
    // Each selected row exists, so moved has at least one index and first() is valid. Rows 1 and 2
    // become 0 and 1, and the upper one becomes current.
    const QList<int> moved = MoveSelectedUp(entries, selected);
    SetEntries(entries, moved, moved.first());
}

void TEditHistListDialog::DownBtnClick() {
    const QList<int> selected = SelectedRows();
    if (selected.isEmpty()) return;
    THistList entries = Entries();
    // The indexes come back descending, so here the lowest row of the block becomes current: rows
    // 0 and 1 of three give 2 and 1.
    const QList<int> moved = MoveSelectedDown(entries, selected);
    SetEntries(entries, moved, moved.first());
}

bool EditHistList(QPoint APos, const QString& Titel, const QString& Desc, THistList& HList,
                  bool ADelete, int& AIndex) {
    TEditHistListDialog dialog;
    return dialog.Execute(APos, Titel, Desc, HList, ADelete, AIndex);
}

bool EditComboList(QPoint APos, const QString& Titel, const QString& Desc, QComboBox* combo) {
    THistList list;
    for (int i = 0; i < combo->count(); ++i)
        list.append({combo->itemText(i), combo->itemData(i).value<QObject*>()});
    // There is no entry to follow, so Execute leaves this at -1.
    int index = -1;
    const bool ok = EditHistList(APos, Titel, Desc, list, true, index);
    if (ok) {
        // Clearing and refilling the box changes its edit text, so the text is saved first and put
        // back last.
        const QString text = combo->currentText();
        combo->clear();
        for (const THistItem& item : list)
            combo->addItem(item.Text, QVariant::fromValue(item.Object));
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
    SetComboDropDown(combo, combo->count() > 1);
    return ok;
}
