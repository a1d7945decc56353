#pragma once
// The suite's message dialog, used for every error, warning, information, question and
// transient hint instead of the system's message box, and the help display.
//
// The dialog sizes itself to its text, shows an icon for its kind and up to three image
// buttons, can close itself after a delay, and opens centred on the main window (DefaultPos),
// on the screen (CenterPos) or at a given screen point. The helpers create it, run it and
// free it; tests preset its answer with SetNextDialogAnswer (DialogHook.h).

#include "dialogs/KvButtons.h"
#include "frame/Placement.h"

#include <QDialog>
#include <QPoint>
#include <QSize>
#include <QString>

class QFontMetrics;
class QLabel;
class QTimer;
class SvgImageList;

enum TMsgDialogType {
    mdtInformation,
    mdtWarning,
    mdtError,
    mdtConfirm,
    mdtConfirmError,
    mdtConfirmRetry,
    mdtConfirmCancel,
    mdtConfirmYesNo,
    mdtCustom
};

// Which button of a question is the default.
enum TMsgDlgBtn {
    mbYes = 0,
    mbNo = 1,
    mbOK = 2,
    mbCancel = 3,
    mbAbort = 4,
    mbRetry = 5,
    mbIgnore = 6,
    mbAll = 7,
    mbNoToAll = 8,
    mbYesToAll = 9,
    mbHelp = 10,
    mbClose = 11
};

// On which monitor a centred dialog appears.
enum TDefaultMonitor { dmDesktop = 0, dmPrimary = 1, dmMainForm = 2, dmActiveForm = 3 };

// Size of a message: the widest line by the line height times the number of lines. Lines end
// at CR LF (and, as on this platform, at a lone LF); a last empty line counts for the height.
QSize MeasureText(const QFontMetrics& metrics, const QString& message);
// Milliseconds until a timed dialog closes itself: the delay, or for a custom hint without
// delay 120 ms per character plus 2000 ms.
int MessageTimerInterval(int delay, TMsgDialogType dlgType, const QString& message);
// Title and message of a text "title|message".
void SplitHint(const QString& hint, QString& title, QString& message);

class TShowMsgDialog : public QDialog {
    Q_OBJECT
public:
    explicit TShowMsgDialog(QWidget* parent = nullptr);
    ~TShowMsgDialog() override;

    int Execute(QPoint APos, const QString& AHint, int Delay, TMsgDialogType DlgType,
                int DefaultButton, int AMonitor);

    bool RunTimer() const { return FRunTimer; }
    TMsgDialogType DlgType() const { return FDlgType; }
    QString Caption() const { return FCaption; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    // Client size and control geometry for the current text and kind.
    void AdjustToText();
    int Scaled(int designLength) const;
    bool HandleKey(int key);

    QLabel* imgIcon;
    QLabel* stInfo;
    TKvButton* btLeft;
    TKvButton* btCenter;
    TKvButton* btClose;
    QTimer* Timer;
    SvgImageList* imlGlyphs;
    SvgImageList* imlIcons;

    bool FRunTimer = false;
    TMsgDialogType FDlgType = mdtInformation;
    QString FCaption;
    int FIconIndex = -1;
    int FMonitor = dmActiveForm;
};

int ShowMessageDialog(QPoint APos, const QString& AHint, int Delay, TMsgDialogType DlgType,
                      int DefaultButton, int AMonitor);
int MessageDialog(const QString& text, TMsgDialogType dlgType);
int ErrorDialog(const QString& text, int delay = 0);
int InfoDialog(const QString& text, int delay = 0);
int ErrorDialogAt(QPoint point, const QString& text, int monitor = dmActiveForm);
int InfoDialogAt(QPoint point, const QString& text, int monitor = dmActiveForm);
bool ConfirmDialogAt(QPoint point, const QString& text, int defaultButton = mbYes,
                     int monitor = dmActiveForm);

// What the last message dialog asked, for tests of the windows that call the helpers.
struct TShownMessage {
    TMsgDialogType DlgType = mdtInformation;
    QString Title;
    QString Message;
};
TShownMessage LastShownMessage();

// Opens the help pages (the folder help/<language>, found by DataPath) at the topic, e.g.
// "tools.html#stat"; the start page without a topic.
void ShowHelp(const QString& topic = {});
// Closes every help window; a main window calls it when it closes.
void CloseAllHelp();
// The folder of the help pages for the current language.
QString HelpFolder();
