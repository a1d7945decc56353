/*
 * Runs a modal prompt whose controls are built once in the constructor and refilled for each
 * question. Execute shows or hides controls according to its arguments, runs the dialog through
 * RunModalDialog and writes the answers into the same references that gave the starting values, so
 * a cancelled dialog changes none of them. An empty second description selects the one-field form,
 * which InputSingleText uses with a dialog that lives just for the call. The descriptions double
 * as tool tips, and F11 shows the focused field's tip as a message.
 */
#include "dialogs/TextDlg.h"

#include "dialogs/DialogHook.h"
#include "dialogs/DialogTexts.h"
#include "dialogs/ShowMessageDlg.h"
#include "frame/BuiltinIcons.h"
#include "frame/Placement.h"
#include "frame/Startup.h"
#include "platform/SvgImageList.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TTextEingabe::TTextEingabe(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TextEingabe"));
    setWindowTitle(QStringLiteral("Dialog"));
    imlButtons = new SvgImageList(24, this);
    AddBuiltinIcons(*imlButtons, {QStringLiteral("ok"), QStringLiteral("cancel")});

    Rahmen = new QFrame(this);
    Rahmen->setObjectName(QStringLiteral("Rahmen"));
    Rahmen->setFrameShape(QFrame::Box);
    Rahmen->setFrameShadow(QFrame::Sunken);
    Rahmen->setGeometry(10, 10, 371, 61);
    Descriptor1 = new QLabel(this);
    Descriptor1->setObjectName(QStringLiteral("Descriptor1"));
    Descriptor1->move(20, 20);
    Descriptor2 = new QLabel(this);
    Descriptor2->setObjectName(QStringLiteral("Descriptor2"));
    Descriptor2->move(200, 20);
    TextFeld1 = new QLineEdit(this);
    TextFeld1->setObjectName(QStringLiteral("TextFeld1"));
    TextFeld1->setGeometry(20, 40, 166, TextFeld1->sizeHint().height());
    Textfeld2 = new QLineEdit(this);
    Textfeld2->setObjectName(QStringLiteral("Textfeld2"));
    Textfeld2->setGeometry(200, 40, 171, Textfeld2->sizeHint().height());
    Switch = new QCheckBox(this);
    Switch->setObjectName(QStringLiteral("Switch"));
    Switch->setGeometry(10, 80, 161, 26);

    OKBtn = new TKvButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->SetModalResult(mrOk);
    OKBtn->setDefault(true);
    CancelBtn = new TKvButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->SetModalResult(mrCancel);
    // The image index follows the order of the names given to AddBuiltinIcons, ok then cancel, so
    // both lists must change together. With auto default off, focus on Cancel does not take the
    // default role from OK.
    int index = 0;
    for (TKvButton* button : {OKBtn, CancelBtn}) {
        button->setAutoDefault(false);
        button->SetImages(imlButtons);
        button->SetImageIndex(index++);
        button->SetLayout(blGlyphLeft);
    }
    PrepareWindow(this, {imlButtons}, DialogsIconGroup, DialogsDomain);

    // A caption longer than the design in the desktop's font widens its button leftwards.
    const int cancelWidth = std::max(96, CancelBtn->sizeHint().width());
    const int okWidth = std::max(76, OKBtn->sizeHint().width());
    // Both buttons are placed from the right, against the frame's edge at 10 + 371 = 381. At the
    // minimum widths Cancel starts at 381 - 96 = 285 and OK at 285 - 9 - 76 = 200.
    CancelBtn->setGeometry(381 - cancelWidth, 75, cancelWidth, 36);
    OKBtn->setGeometry(CancelBtn->x() - 9 - okWidth, 75, okWidth, 36);
    setFixedSize(391, 116);
}

bool TTextEingabe::Execute(QPoint APos, const QString& Titel, const QString& Desc1,
                           const QString& Desc2, const QString& SwDesc, QString& AText,
                           QString& BText, TSwitchMode& TSw) {
    PlaceForm(this, APos);
    setWindowTitle(Titel);
    Switch->setVisible(TSw != tsNotVis);
    Switch->setChecked(TSw == tsOn);
    Switch->setText(SwDesc);
    const bool two = !Desc2.isEmpty();
    Textfeld2->setVisible(two);
    Descriptor2->setVisible(two);
    TextFeld1->setText(AText);
    TextFeld1->setToolTip(Desc1);
    if (two) {
        Descriptor2->setText(Desc2);
        Descriptor2->adjustSize();
        TextFeld1->resize(166, TextFeld1->height());
        Textfeld2->setText(BText);
        Textfeld2->resize(166, Textfeld2->height());
        Textfeld2->setToolTip(Desc2);
        Textfeld2->selectAll();
    } else {
        // The single field is 371 - 20 = 351 wide and ends at x 371, ten pixels inside the frame.
        // The 166 set above undoes this when the same dialog is run again with two fields.
        TextFeld1->resize(Rahmen->width() - 20, TextFeld1->height());
    }
    TextFeld1->selectAll();
    Descriptor1->setText(Desc1);
    Descriptor1->adjustSize();
    TextFeld1->setFocus();
    if (RunModalDialog(*this) != mrOk) return false;
    AText = TextFeld1->text();
    // With one field BText keeps the caller's value; likewise a hidden check box leaves TSw at
    // tsNotVis.
    if (two) BText = Textfeld2->text();
    if (TSw != tsNotVis) TSw = Switch->isChecked() ? tsOn : tsOff;
    return true;
}

void TTextEingabe::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FitFormToMonitor(this);
}

void TTextEingabe::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F11) {
        const QWidget* focused = focusWidget();
        if (focused && !focused->toolTip().isEmpty()) MessageDialog(focused->toolTip(), mdtCustom);
        // F11 ends here even when the focused widget has no tip, so QDialog never gets it.
        return;
    }
    QDialog::keyPressEvent(event);
}

bool InputSingleText(QPoint APos, const QString& Titel, const QString& Desc1, QString& AText) {
    TTextEingabe dialog;
    QString second;
    TSwitchMode mode = tsNotVis;
    return dialog.Execute(APos, Titel, Desc1, QString(), QString(), AText, second, mode);
}
