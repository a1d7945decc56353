/*
 * Shows modal message boxes and opens the help pages. A request makes a fresh dialog, and Execute
 * sets buttons, icon and texts for the message type, sizes and places the form, records the
 * message for LastShownMessage and runs the form until a button, a key or the timer ends it. The
 * layout depends on the message and button widths, so AdjustToText runs once before placing and
 * again in showEvent. Execute must store the type, the caption and the timer flag before the form
 * appears, because showEvent and the key handling read them.
 */
#include "dialogs/ShowMessageDlg.h"

#include "dialogs/DialogHook.h"
#include "dialogs/DialogTexts.h"
#include "dialogs/HelpWindow.h"
#include "frame/BuiltinIcons.h"
#include "frame/Environment.h"
#include "frame/Startup.h"
#include "platform/SvgImageList.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// Design geometry at 96 dots per inch.
constexpr int DesignIconLeft = 5, DesignIconTop = 10, DesignIconSize = 36;
// DesignInfoTop is also the general margin: AdjustToText adds it twice to the width and twice to
// the height of the form.
constexpr int DesignInfoLeft = 50, DesignInfoTop = 15, DesignInfoRight = 7;
constexpr int DesignButtonHeight = 36, DesignButtonBottom = 5, DesignButtonRight = 4;
constexpr int DesignButtonGap = 3;
constexpr int DesignSideWidth = 87, DesignCloseWidth = 112;

// Indexes in imlGlyphs and imlIcons.
enum { glClose, glCancel, glOk, glError, glRetry };
// The order must match the names given to AddBuiltinIcons in the constructor. icNone follows the
// last picture, so it means "no icon" and also serves as the upper bound of valid indexes.
enum { icWarning, icError, icInfo, icQuery, icNone };

TShownMessage& LastMessage() {
    static TShownMessage message;
    return message;
}

QString StandardTitle(int iconIndex) {
    switch (iconIndex) {
    case icWarning:
        return DialogText("Warning");
    case icError:
        return DialogText("Error");
    case icInfo:
        return DialogText("Information");
    case icQuery:
        return DialogText("Confirm");
    default:
        return {};
    }
}

// Text that ends in a line break yields an empty last entry: "a\r\nb\n" gives "a", "b" and "". An
// empty text gives one empty line.
QStringList MessageLines(const QString& message) {
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(u'\n');
}

// Without an active window dmActiveForm falls back to a visible main window, the last one found if
// there are several. Other values, or no such window, lead to the primary screen.
QScreen* MonitorScreen(int monitor) {
    const QWidget* reference = nullptr;
    if (monitor == dmActiveForm) reference = QApplication::activeWindow();
    if (monitor == dmMainForm || (monitor == dmActiveForm && !reference)) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(widget) && widget->isVisible()) reference = widget;
    }
    if (reference && reference->screen()) return reference->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

// The width is that of the widest line. The height counts a trailing empty line too, so "a\nb\n"
// is three lines high.
QSize MeasureText(const QFontMetrics& metrics, const QString& message) {
    const QStringList lines = MessageLines(message);
    int width = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == lines.size() - 1 && lines[i].isEmpty()) break;
        width = std::max(width, metrics.horizontalAdvance(lines[i]));
    }
    return {width, metrics.height() * int(lines.size())};
}

// Milliseconds from a delay in seconds, or from the length of a custom message: 20 characters
// without a delay stay for 120 * 20 + 2000 = 4400 ms. 0 stands for no timer.
int MessageTimerInterval(int delay, TMsgDialogType dlgType, const QString& message) {
    if (delay > 0) return delay * 1000;
    if (dlgType == mdtCustom) return 120 * int(message.size()) + 2000;
    return 0;
}

// The first bar separates, later ones stay in the message: "Title|a|b" gives "Title" and "a|b".
// Without a bar the title is empty and Execute takes the standard one for the icon.
void SplitHint(const QString& hint, QString& title, QString& message) {
    const qsizetype bar = hint.indexOf(u'|');
    if (bar < 0) {
        title.clear();
        message = hint;
    } else {
        title = hint.left(bar);
        message = hint.mid(bar + 1);
    }
}

TShowMsgDialog::TShowMsgDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("ShowMsgDialog"));
    imlGlyphs = new SvgImageList(24, this);
    imlGlyphs->setObjectName(QStringLiteral("imlGlyphs"));
    AddBuiltinIcons(*imlGlyphs,
                    {QStringLiteral("close"), QStringLiteral("cancel"), QStringLiteral("ok"),
                     QStringLiteral("error"), QStringLiteral("arrow-rev-green")});
    imlIcons = new SvgImageList(32, this);
    imlIcons->setObjectName(QStringLiteral("imlIcons"));
    AddBuiltinIcons(*imlIcons, {QStringLiteral("warning"), QStringLiteral("error"),
                                QStringLiteral("info-blue"), QStringLiteral("query-green")});

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setAlignment(Qt::AlignCenter);
    stInfo = new QLabel(this);
    stInfo->setObjectName(QStringLiteral("stInfo"));
    // The label accepts the focus so that Execute can put it there and no button starts out
    // focused.
    stInfo->setFocusPolicy(Qt::StrongFocus);
    // Plain text shows a message with tags in it literally, and with wrapping off the lines stay
    // the ones MeasureText measured.
    stInfo->setTextFormat(Qt::PlainText);
    stInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stInfo->setWordWrap(false);

    const auto makeButton = [this](const char* name) {
        auto* button = new TKvButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->SetImages(imlGlyphs);
        button->SetLayout(blGlyphLeft);
        button->SetWordWrap(true);
        return button;
    };
    btLeft = makeButton("btLeft");
    btCenter = makeButton("btCenter");
    btClose = makeButton("btClose");

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setSingleShot(true);
    // A starting value; Execute replaces it before a run that uses the timer.
    Timer->setInterval(5000);
    connect(Timer, &QTimer::timeout, this, [this] { done(mrCancel); });

    resize(543, 131);
    PrepareWindow(this, {imlGlyphs, imlIcons}, DialogsIconGroup, DialogsDomain);
    // The label keeps the pixmap it was given, so a change in the list has to be passed on by
    // setting it again.
    connect(imlIcons, &SvgImageList::Changed, this, [this] {
        if (FIconIndex >= 0 && FIconIndex < icNone)
            imgIcon->setPixmap(imlIcons->Pixmap(FIconIndex, devicePixelRatioF()));
    });
    // The form sees every key first.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

TShowMsgDialog::~TShowMsgDialog() = default;

int TShowMsgDialog::Scaled(int designLength) const {
    return ScaleForForm(designLength, this);
}

int TShowMsgDialog::Execute(QPoint APos, const QString& AHint, int Delay, TMsgDialogType DlgType,
                            int DefaultButton, int AMonitor) {
    // Nothing is shown for an empty hint. ConfirmDialogAt then returns false, as mrNone is not
    // mrYes.
    if (AHint.isEmpty()) return mrNone;
    FMonitor = AMonitor;
    // Clears what an earlier run left behind. With autoDefault on, a button would become the
    // default just by receiving the focus.
    for (TKvButton* button : {btLeft, btCenter, btClose}) {
        button->setDefault(false);
        button->setAutoDefault(false);
    }
    btLeft->hide();
    btCenter->hide();
    btClose->show();
    btClose->SetModalResult(mrCancel);
    stInfo->setFocus();

    // Also shows the button, so a type that does not set up btLeft or btCenter leaves it hidden
    // from above.
    const auto setup = [](TKvButton* button, const char* caption, int glyph, int result,
                          bool isDefault) {
        button->setText(DialogText(caption));
        button->SetImageIndex(glyph);
        button->SetModalResult(result);
        button->setDefault(isDefault);
        button->show();
    };
    switch (DlgType) {
    case mdtInformation:
    case mdtWarning:
    case mdtError:
        FIconIndex = DlgType == mdtInformation ? icInfo
                     : DlgType == mdtWarning   ? icWarning
                                               : icError;
        setup(btClose, "&Close", glClose, mrCancel, true);
        break;
    case mdtConfirm:
        FIconIndex = icQuery;
        setup(btCenter, "&Yes", glOk, mrYes, DefaultButton == mbYes);
        setup(btClose, "&No", glError, mrNo, DefaultButton == mbNo);
        break;
    case mdtConfirmError:
        FIconIndex = icError;
        // Yes returns mrOk for this type, not mrYes as in the other confirm types, so callers must
        // compare with mrOk.
        setup(btCenter, "&Yes", glOk, mrOk, DefaultButton == mbYes);
        setup(btClose, "Cancel", glCancel, mrCancel, false);
        break;
    case mdtConfirmRetry:
        FIconIndex = icError;
        setup(btCenter, "&Retry", glRetry, mrRetry, DefaultButton == mbRetry);
        setup(btClose, "Cancel", glCancel, mrCancel, false);
        break;
    case mdtConfirmCancel:
        FIconIndex = icQuery;
        setup(btCenter, "&Yes", glOk, mrYes, DefaultButton == mbYes);
        setup(btClose, "Cancel", glCancel, mrCancel, false);
        break;
    case mdtConfirmYesNo:
        FIconIndex = icQuery;
        setup(btLeft, "&Yes", glOk, mrYes, DefaultButton == mbYes);
        setup(btCenter, "&No", glError, mrNo, DefaultButton == mbNo);
        setup(btClose, "Cancel", glCancel, mrCancel, false);
        break;
    // No buttons remain; the timer, which always runs for this type, or a key press closes the
    // box.
    case mdtCustom:
        FIconIndex = icNone;
        btClose->hide();
        break;
    }
    if (FIconIndex == icNone) {
        imgIcon->hide();
        imgIcon->clear();
    } else {
        imgIcon->setPixmap(imlIcons->Pixmap(FIconIndex, devicePixelRatioF()));
        imgIcon->show();
    }

    QString title;
    QString message;
    SplitHint(AHint, title, message);
    // The flag also changes the keyboard: while it is set, HandleKey closes the box on any key,
    // even one that would press a button.
    FRunTimer = DlgType == mdtCustom || Delay > 0;
    setWindowTitle(title.isEmpty() ? StandardTitle(FIconIndex) : title);
    if (FRunTimer) Timer->setInterval(MessageTimerInterval(Delay, DlgType, message));
    FCaption = message;
    FDlgType = DlgType;

    // The screen is set before AdjustToText and PlaceForm use the form. For an explicit point the
    // monitor is not looked up here.
    if (APos == CenterPos || APos == DefaultPos) setScreen(MonitorScreen(FMonitor));
    AdjustToText();
    PlaceForm(this, APos, false);
    // Stored before the modal loop, so the message can be read while the box is still open. The
    // title is the one shown, including a standard title.
    LastMessage() = {DlgType, windowTitle(), message};

    const int result = RunModalDialog(*this);
    // A box closed by hand leaves the timer running, and its timeout would call done on a finished
    // dialog.
    Timer->stop();
    return result;
}

// At 96 dpi with design button widths, an information text of 300 by 16 gives a width of max(300,
// 87 + 112) + 2 * 15 + 50 = 380 and a height of max(16, 36) + 2 * 15 + 36 = 102.
void TShowMsgDialog::AdjustToText() {
    QList<TKvButton*> buttons{btCenter, btClose};
    if (FDlgType == mdtConfirmYesNo) buttons.prepend(btLeft);
    // A caption longer than the design width in the desktop's font widens its button.
    const auto buttonWidth = [this](TKvButton* button, int design) {
        return std::max(Scaled(design), button->sizeHint().width());
    };
    const int leftWidth = buttonWidth(btLeft, DesignSideWidth);
    const int centerWidth = buttonWidth(btCenter, DesignSideWidth);
    const int closeWidth = buttonWidth(btClose, DesignCloseWidth);
    // btCenter counts even while hidden, which keeps single-button boxes from getting too narrow.
    int allButtons = centerWidth + closeWidth;
    if (FDlgType == mdtConfirmYesNo) allButtons += leftWidth;

    const int infoTop = Scaled(DesignInfoTop);
    const int infoLeft = Scaled(DesignInfoLeft);
    // Boxes with an icon need at least its height; custom ones have none.
    const int minHeight = FDlgType == mdtCustom ? infoTop : Scaled(DesignIconSize);
    const QSize text = MeasureText(stInfo->fontMetrics(), FCaption);
    const int textHeight = std::max(text.height(), minHeight);
    const int buttonHeight = Scaled(DesignButtonHeight);
    const int clientWidth = std::max(text.width(), allButtons) + 2 * infoTop + infoLeft;
    const int clientHeight = textHeight + 2 * infoTop + buttonHeight;

    // The same conversion as in MessageLines, so the label draws the lines that were measured.
    QString shown = FCaption;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    stInfo->setText(shown);
    stInfo->setGeometry(infoLeft, infoTop, clientWidth - infoLeft - Scaled(DesignInfoRight),
                        textHeight);
    imgIcon->setGeometry(Scaled(DesignIconLeft), Scaled(DesignIconTop), Scaled(DesignIconSize),
                         Scaled(DesignIconSize));
    const int buttonTop = clientHeight - Scaled(DesignButtonBottom) - buttonHeight;
    // Buttons are placed from the right edge. In a form 380 wide at 96 dpi, btClose starts at 380
    // - 4 - 112 = 264, btCenter at 264 - 3 - 87 = 174 and btLeft at 84.
    const int closeLeft = clientWidth - Scaled(DesignButtonRight) - closeWidth;
    const int centerLeft = closeLeft - Scaled(DesignButtonGap) - centerWidth;
    btClose->setGeometry(closeLeft, buttonTop, closeWidth, buttonHeight);
    btCenter->setGeometry(centerLeft, buttonTop, centerWidth, buttonHeight);
    btLeft->setGeometry(centerLeft - Scaled(DesignButtonGap) - leftWidth, buttonTop, leftWidth,
                        buttonHeight);
    setFixedSize(clientWidth, clientHeight);
}

void TShowMsgDialog::showEvent(QShowEvent* event) {
    // Started here, the delay counts from the moment the form appears, not from the call of
    // Execute.
    if (FRunTimer) Timer->start();
    AdjustToText();
    QDialog::showEvent(event);
    FitFormToMonitor(this);
    if (QWindow* handle = windowHandle()) {
        // Shown again, the dialog keeps one connection (a lambda cannot be a unique one).
        disconnect(handle, &QWindow::screenChanged, this, nullptr);
        connect(handle, &QWindow::screenChanged, this,
                [this, dpi = qRound(handle->screen() ? handle->screen()->logicalDotsPerInch()
                                                     : 96.0)](QScreen* screen) mutable {
                    const int newDpi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
                    imlGlyphs->Rescale(dpi, newDpi);
                    imlIcons->Rescale(dpi, newDpi);
                    // Remembers the density the pictures now have. Going from 96 to 144 and back
                    // must rescale from 144 the second time, not from 96 again.
                    dpi = newDpi;
                });
    }
}

// F11 closes any box, with mrCancel even where btClose would return mrNo. True tells the callers
// that the key is used up.
bool TShowMsgDialog::HandleKey(int key) {
    if (key == Qt::Key_F11 || FRunTimer) {
        done(mrCancel);
        return true;
    }
    return false;
}

void TShowMsgDialog::keyPressEvent(QKeyEvent* event) {
    if (HandleKey(event->key())) return;
    QDialog::keyPressEvent(event);
}

// Keys go to the focused child first, so the filter catches them there; keyPressEvent covers those
// that reach the form itself.
bool TShowMsgDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TShowMsgDialog::reject() {
    // Escape and the title bar's close button act like btClose, so a mdtConfirm box returns mrNo.
    // isHidden asks for the button's own state, whereas isVisible would also depend on the form
    // being shown.
    done(!btClose->isHidden() ? btClose->ModalResult() : int(mrCancel));
}

int ShowMessageDialog(QPoint APos, const QString& AHint, int Delay, TMsgDialogType DlgType,
                      int DefaultButton, int AMonitor) {
    TShowMsgDialog dialog;
    return dialog.Execute(APos, AHint, Delay, DlgType, DefaultButton, AMonitor);
}

int MessageDialog(const QString& text, TMsgDialogType dlgType) {
    // mbYes matters for the confirm types, where Enter then answers Yes; information, warning and
    // error boxes make Close the default anyway.
    return ShowMessageDialog(DefaultPos, text, 0, dlgType, mbYes, dmActiveForm);
}

int ErrorDialog(const QString& text, int delay) {
    return ShowMessageDialog(DefaultPos, text, delay, mdtError, mbYes, dmActiveForm);
}

int InfoDialog(const QString& text, int delay) {
    return ShowMessageDialog(DefaultPos, text, delay, mdtInformation, mbYes, dmActiveForm);
}

int ErrorDialogAt(QPoint point, const QString& text, int monitor) {
    return ShowMessageDialog(point, text, 0, mdtError, mbCancel, monitor);
}

int InfoDialogAt(QPoint point, const QString& text, int monitor) {
    return ShowMessageDialog(point, text, 0, mdtInformation, mbCancel, monitor);
}

bool ConfirmDialogAt(QPoint point, const QString& text, int defaultButton, int monitor) {
    // No, Escape, F11 and closing the window all count as false.
    return ShowMessageDialog(point, text, 0, mdtConfirm, defaultButton, monitor) == mrYes;
}

TShownMessage LastShownMessage() {
    return LastMessage();
}

QString HelpFolder() {
    // The translation names the folder of the help in its language.
    return DataPath(DialogText("help/en"));
}

// A topic may carry an anchor: "page.html#part" opens page.html at "part". The anchor is cut off
// first, since the file check and fromLocalFile would take "#part" as part of the file name.
void ShowHelp(const QString& topic) {
    QString page = topic.isEmpty() ? QStringLiteral("tools.html") : topic;
    QString anchor;
    const qsizetype hash = page.indexOf(u'#');
    if (hash >= 0) {
        anchor = page.mid(hash + 1);
        page = page.left(hash);
    }
    const QString file = JoinPath(HelpFolder(), page);
    if (!QFileInfo(file).isFile()) {
        ErrorDialog(DialogText("Help is not available on this system!"));
        return;
    }
    QUrl url = QUrl::fromLocalFile(file);
    if (!anchor.isEmpty()) url.setFragment(anchor);
    const QList<THelpWindow*> open = THelpWindow::OpenWindows();
    // An open help window is reused, so asking for another topic replaces its page instead of
    // adding a window.
    THelpWindow* window = open.isEmpty() ? new THelpWindow : open.first();
    window->ShowPage(url);
    window->show();
    window->raise();
    window->activateWindow();
}

void CloseAllHelp() {
    for (THelpWindow* window : THelpWindow::OpenWindows())
        window->close();
}
