#pragma once
// A small dialog that asks for one or two texts, with an optional check box.

#include "dialogs/KvButtons.h"
#include "frame/Placement.h"

#include <QDialog>
#include <QPoint>
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class SvgImageList;

// The check box: hidden, shown and clear, shown and ticked.
enum TSwitchMode { tsNotVis, tsOff, tsOn };

class TTextEingabe : public QDialog {
    Q_OBJECT
public:
    explicit TTextEingabe(QWidget* parent = nullptr);

    bool Execute(QPoint APos, const QString& Titel, const QString& Desc1, const QString& Desc2,
                 const QString& SwDesc, QString& AText, QString& BText, TSwitchMode& TSw);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFrame* Rahmen;
    QLabel* Descriptor1;
    QLabel* Descriptor2;
    QLineEdit* TextFeld1;
    QLineEdit* Textfeld2;
    QCheckBox* Switch;
    TKvButton* OKBtn;
    TKvButton* CancelBtn;
    SvgImageList* imlButtons;
};

bool InputSingleText(QPoint APos, const QString& Titel, const QString& Desc1, QString& AText);
