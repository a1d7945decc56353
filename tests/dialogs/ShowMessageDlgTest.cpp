// The message dialog: kinds, titles, keys, the self-closing timer, sizing and placement, and
// the help window.
#include "dialogs/ShowMessageDlg.h"
#include "dialogs/DialogHook.h"
#include "dialogs/HelpWindow.h"
#include "tests/common/Screenshot.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Checks message dialogs and the help window by looking at the widgets while a dialog is up. Look
// stores a next-dialog answer that records title, visible buttons and geometry in one shared Seen
// and then performs an optional action such as a key press. The dialog call after it triggers that
// answer, so Look has to come first, and the record is filled once that call has returned. Kinds
// and keys are covered by parameter tables, and one test lets a dialog run and close by its own
// timer.
struct Seen {
    bool iconVisible = false;
    QString title;
    QStringList captions; // of the visible buttons, left to right
    // A list and not a single text, so that no default button, or more than one, shows up in the
    // comparison.
    QStringList defaults;
    QList<int> results;
    QSize size;
    // The outer rectangle with the window frame; client is the same window without it. Staying on
    // the screen is checked with the outer one, the requested position with the inner one.
    QRect geometry;
    QRect client;
    QRect infoRect;
};

// Runs a helper with an answer that looks at the dialog and then does what act says.
const Seen& Look(const std::function<void(QDialog&)>& act = {}) {
    // One record for all calls: every reference returned by Look points to it. Values from an
    // earlier dialog must be copied before Look is called again.
    static Seen seen;
    seen = {};
    // The action is captured by value because the answer runs after Look has returned, when the
    // parameter no longer exists. The record is static and needs no capture.
    SetNextDialogAnswer([act](QDialog& d) {
        // isHidden asks whether the widget itself was hidden. isVisible would also be false for a
        // shown button in a window that is not on screen.
        seen.iconVisible = !d.findChild<QLabel*>("imgIcon")->isHidden();
        seen.title = d.windowTitle();
        for (const char* name : {"btLeft", "btCenter", "btClose"}) {
            // Found by object name. An unknown name gives a null pointer and the next line would
            // crash, so these names must match the ones set in the dialog.
            auto* b = d.findChild<TKvButton*>(name);
            if (b->isHidden()) continue;
            seen.captions << b->text();
            if (b->isDefault()) seen.defaults << b->text();
            seen.results << b->ModalResult();
            EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
        }
        seen.size = d.size();
        seen.geometry = d.frameGeometry();
        seen.client = d.geometry();
        seen.infoRect = d.findChild<QLabel*>("stInfo")->geometry();
        // Comes last because the action may close the dialog; everything is recorded before that.
        if (act) act(d);
        // If nothing has closed the dialog, this is still its initial result, which is how a key
        // without effect yields mrNone.
        return d.result();
    });
    return seen;
}

class MessageDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestLanguage({});
        // The sizes checked below come from font metrics, which mean nothing without an installed
        // font.
        ASSERT_FALSE(QFontDatabase::families().isEmpty()) << "no font installed";
    }
    // An answer that was not used would otherwise be taken by the first dialog of the next test.
    void TearDown() override { ClearNextDialogAnswer(); }
};

struct KindCase {
    const char* name;
    TMsgDialogType type;
    // Names the button wanted as default. Where the kind has no such button, as with mbNo for
    // mdtConfirmCancel, no button is the default; a lone Close button is the default even with
    // mbYes.
    int defaultButton;
    bool icon;
    QStringList captions;
    // In the order of captions. The caption does not settle the code: "&Yes" gives mrYes for
    // mdtConfirm but mrOk for mdtConfirmError.
    QList<int> results;
    QStringList defaults;
    QString title;
};

class MessageKinds : public MessageDialogTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(MessageKinds, ButtonsResultsDefaultsAndTitle) {
    const KindCase& c = GetParam();
    // Still empty at this point; the reference shows the recorded values after the dialog call
    // below.
    const Seen& seen = Look();
    ShowMessageDialog(DefaultPos, QStringLiteral("Something happened."), 0, c.type, c.defaultButton,
                      dmActiveForm);
    EXPECT_EQ(seen.iconVisible, c.icon);
    EXPECT_EQ(seen.captions, c.captions);
    EXPECT_EQ(seen.results, c.results);
    EXPECT_EQ(seen.defaults, c.defaults);
    EXPECT_EQ(seen.title, c.title);
}

// The name field becomes part of the test name, so it must be unique and made of letters, digits
// and underscores. The Custom row is a plain hint: no icon, no buttons and no title.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageKinds,
    ::testing::Values(
        KindCase{"Information",
                 mdtInformation,
                 mbYes,
                 true,
                 {"&Close"},
                 {mrCancel},
                 {"&Close"},
                 "Information"},
        KindCase{"Warning", mdtWarning, mbYes, true, {"&Close"}, {mrCancel}, {"&Close"}, "Warning"},
        KindCase{"Error", mdtError, mbYes, true, {"&Close"}, {mrCancel}, {"&Close"}, "Error"},
        KindCase{"ConfirmYes",
                 mdtConfirm,
                 mbYes,
                 true,
                 {"&Yes", "&No"},
                 {mrYes, mrNo},
                 {"&Yes"},
                 "Confirm"},
        KindCase{"ConfirmNo",
                 mdtConfirm,
                 mbNo,
                 true,
                 {"&Yes", "&No"},
                 {mrYes, mrNo},
                 {"&No"},
                 "Confirm"},
        KindCase{"ConfirmErrorYesIsOk",
                 mdtConfirmError,
                 mbYes,
                 true,
                 {"&Yes", "Cancel"},
                 {mrOk, mrCancel},
                 {"&Yes"},
                 "Error"},
        KindCase{"ConfirmRetry",
                 mdtConfirmRetry,
                 mbRetry,
                 true,
                 {"&Retry", "Cancel"},
                 {mrRetry, mrCancel},
                 {"&Retry"},
                 "Error"},
        KindCase{"ConfirmCancel",
                 mdtConfirmCancel,
                 mbNo,
                 true,
                 {"&Yes", "Cancel"},
                 {mrYes, mrCancel},
                 {},
                 "Confirm"},
        KindCase{"ConfirmYesNo",
                 mdtConfirmYesNo,
                 mbNo,
                 true,
                 {"&Yes", "&No", "Cancel"},
                 {mrYes, mrNo, mrCancel},
                 {"&No"},
                 "Confirm"},
        KindCase{"Custom", mdtCustom, mbYes, false, {}, {}, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageDialogTest, TitleBeforeTheBarAndMessageAfterIt) {
    const Seen& seen = Look();
    // The part before the bar replaces the usual title "Error" and does not appear in the message
    // text.
    ErrorDialog(QStringLiteral("Saving failed|The disk is full."));
    EXPECT_EQ(seen.title, "Saving failed");
    EXPECT_EQ(LastShownMessage().Message, "The disk is full.");
    EXPECT_EQ(seen.captions, QStringList{"&Close"});
}

TEST_F(MessageDialogTest, EmptyTextShowsNothing) {
    SetNextDialogAnswer(mrYes);
    // mrNone instead of the prepared mrYes shows that the call returned before any dialog could
    // take the answer.
    EXPECT_EQ(ErrorDialog(QString()), mrNone);
    EXPECT_TRUE(HasNextDialogAnswer()); // nothing was shown, the answer is still waiting
}

struct KeyCase {
    const char* name;
    TMsgDialogType type;
    int defaultButton;
    // In seconds; 0 leaves the dialog open until it is answered, except for mdtCustom, which runs
    // a timer of its own.
    int delay;
    Qt::Key key;
    int result;
};

class MessageKeys : public MessageDialogTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MessageKeys, KeyGivesResult) {
    const KeyCase& c = GetParam();
    // The key goes to the focused widget, as it would from a keyboard, so Enter reaches the
    // focused button. A dialog without a focused widget, such as one without buttons, gets the key
    // itself.
    Look([&c](QDialog& d) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, c.key); });
    EXPECT_EQ(ShowMessageDialog(QPoint(100, 100), QStringLiteral("Question?"), c.delay, c.type,
                                c.defaultButton, dmActiveForm),
              c.result);
}

// Escape takes the declining button whatever the default is: mrNo for Yes/No, mrCancel where there
// is a Cancel button. F11 gives mrCancel even when no button has that code. Any key closes a timed
// or custom dialog, while a letter leaves an untimed one open.
INSTANTIATE_TEST_SUITE_P(
    Keys, MessageKeys,
    ::testing::Values(
        KeyCase{"ConfirmNoEnter", mdtConfirm, mbNo, 0, Qt::Key_Return, mrNo},
        KeyCase{"ConfirmNoEsc", mdtConfirm, mbNo, 0, Qt::Key_Escape, mrNo},
        KeyCase{"ConfirmYesEnter", mdtConfirm, mbYes, 0, Qt::Key_Return, mrYes},
        KeyCase{"ConfirmYesEscIsNo", mdtConfirm, mbYes, 0, Qt::Key_Escape, mrNo},
        KeyCase{"YesNoCancelEsc", mdtConfirmYesNo, mbYes, 0, Qt::Key_Escape, mrCancel},
        KeyCase{"ErrorOkEnter", mdtConfirmError, mbYes, 0, Qt::Key_Return, mrOk},
        KeyCase{"InfoF11", mdtInformation, mbYes, 0, Qt::Key_F11, mrCancel},
        KeyCase{"ConfirmF11", mdtConfirm, mbYes, 0, Qt::Key_F11, mrCancel},
        KeyCase{"TimedAnyKey", mdtConfirm, mbYes, 5, Qt::Key_A, mrCancel},
        KeyCase{"CustomAnyKey", mdtCustom, mbYes, 0, Qt::Key_Space, mrCancel},
        KeyCase{"UntimedLetterDoesNothing", mdtInformation, mbYes, 0, Qt::Key_A, mrNone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageDialogTest, ConfirmDialogAtIsTrueOnlyForYes) {
    Look([](QDialog& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Return); });
    EXPECT_FALSE(ConfirmDialogAt(QPoint(50, 50), QStringLiteral("Overwrite?"), mbNo));
    // With two buttons Yes is the centre one and No is btClose. The default is still No, so the
    // true result comes from the click alone.
    Look(
        [](QDialog& d) { QTest::mouseClick(d.findChild<TKvButton*>("btCenter"), Qt::LeftButton); });
    EXPECT_TRUE(ConfirmDialogAt(QPoint(50, 50), QStringLiteral("Overwrite?"), mbNo));
}

TEST(MessageTimer, IntervalFollowsDelayOrMessageLength) {
    const QString forty(40, u'x');
    // Without a delay the length of the text sets the time, 6800 ms for 40 characters. A given
    // delay takes precedence, so 3 makes 3000 ms for both kinds below.
    EXPECT_EQ(MessageTimerInterval(0, mdtCustom, forty), 6800);
    EXPECT_EQ(MessageTimerInterval(3, mdtError, forty), 3000);
    EXPECT_EQ(MessageTimerInterval(3, mdtCustom, forty), 3000);
}

TEST_F(MessageDialogTest, CustomHintRunsItsTimer) {
    int interval = 0;
    bool active = false;
    // Capturing the locals by reference works here because MessageDialog below runs the answer
    // before they go out of scope.
    Look([&](QDialog& d) {
        auto* timer = d.findChild<QTimer*>("Timer");
        interval = timer->interval();
        active = timer->isActive();
    });
    MessageDialog(QString(40, u'x'), mdtCustom);
    EXPECT_EQ(interval, 6800);
    EXPECT_TRUE(active);
}

TEST_F(MessageDialogTest, TimedDialogClosesByItself) {
    // A real modal run: the timer of one second ends it; a guard ends a hanging test.
    QTimer guard;
    guard.setSingleShot(true);
    // 99 is not a code the test expects, so a dialog ended by the guard fails the comparison with
    // mrCancel. The guard can fire because the modal dialog runs its own event loop.
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            static_cast<QDialog*>(modal)->done(99);
    });
    guard.start(8000);
    QElapsedTimer clock;
    clock.start();
    // No answer is set beforehand, so the dialog really opens and waits.
    EXPECT_EQ(ErrorDialog(QStringLiteral("Closes by itself"), 1), mrCancel);
    // A little under the full second, since Qt's default coarse timers may fire up to five percent
    // early.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 8000);
}

TEST_F(MessageDialogTest, ShortTextKeepsButtonsInside) {
    const Seen& seen = Look();
    // "Hi" is narrower than the three buttons, so the button row sets the width: 87 + 87 + 112 =
    // 286, and with margins and icon space 366. The height is 36 + 30 + 36 = 102.
    ShowMessageDialog(CenterPos, QStringLiteral("Hi"), 0, mdtConfirmYesNo, mbYes, dmPrimary);
    // 87 + 87 + 112 of buttons, 2 x 15 around the text, 50 left of it.
    EXPECT_EQ(seen.size.width(), 286 + 30 + 50);
    EXPECT_EQ(seen.size.height(), 36 + 30 + 36);
}

TEST_F(MessageDialogTest, LongLineWidensAndStaysInWorkArea) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const Seen& seen = Look();
    // The requested point is 100 pixels from the right edge, far too close for this text, so the
    // dialog has to move left to fit.
    ShowMessageDialog(QPoint(work.right() - 100, 100), QString(300, u'W'), 0, mdtError, mbYes,
                      dmActiveForm);
    EXPECT_GT(seen.size.width(), 543);
    // If the dialog fits the screen, the whole frame must be inside. If the font makes it wider
    // than the work area, just the left edge is held, so that the start of the text stays in view.
    if (seen.size.width() < work.width()) {
        EXPECT_TRUE(work.contains(seen.geometry)) << seen.geometry.x() << " " << seen.size.width();
    } else {
        EXPECT_GE(seen.geometry.left(), work.left());
    }
}

TEST_F(MessageDialogTest, FinalLineBreakAddsALine) {
    const Seen& twoLines = Look();
    ErrorDialog(QStringLiteral("one\r\ntwo\r\nthree"));
    // Copied now: the next Look clears the record that twoLines and ending both refer to.
    const int twoHeight = twoLines.infoRect.height();
    const Seen& ending = Look();
    ErrorDialog(QStringLiteral("one\r\ntwo\r\nthree\r\n"));
    const int lineHeight = QFontMetrics(QApplication::font()).height();
    // A line break at the very end counts as one more, empty line, so the text area grows by
    // exactly one line height.
    EXPECT_EQ(ending.infoRect.height(), twoHeight + lineHeight);
}

TEST(MeasureTextTest, LinesAndWidths) {
    const QFontMetrics fm(QApplication::font());
    // The width is that of the widest line, the height the number of lines times the font height.
    // "\r\n" is one break, so "ab\r\nabcdef" has two lines, and "abc\r\n" has two as well.
    EXPECT_EQ(MeasureText(fm, "ab\r\nabcdef"),
              QSize(fm.horizontalAdvance("abcdef"), 2 * fm.height()));
    EXPECT_EQ(MeasureText(fm, "abc\r\n"), QSize(fm.horizontalAdvance("abc"), 2 * fm.height()));
    EXPECT_EQ(MeasureText(fm, "x"), QSize(fm.horizontalAdvance("x"), fm.height()));
}

TEST_F(MessageDialogTest, LeftStaysTopGivenAndClamped) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const Seen& seen = Look();
    // The -1 is not used as a coordinate: the frame is expected fully inside the work area, while
    // the 250 is kept as given.
    InfoDialogAt(QPoint(-1, 250), QStringLiteral("Placed"));
    // The window is placed before it has a frame: the point is where its client area starts.
    EXPECT_EQ(seen.client.top(), 250);
    EXPECT_TRUE(work.contains(seen.geometry));
    const Seen& low = Look();
    // Ten pixels above the lower edge there is no room for the dialog, so the given top is not
    // kept and the window moves up.
    InfoDialogAt(QPoint(-1, work.bottom() - 10), QStringLiteral("Placed"));
    EXPECT_LE(low.geometry.bottom(), work.bottom());
}

class HelpTest : public MessageDialogTest {
protected:
    // Closed help windows are deleted through a deferred delete event. No event loop is running
    // between tests, so these events are sent by hand; otherwise the windows would live on into
    // the next test. The base TearDown must be called explicitly, as this one overrides it.
    void TearDown() override {
        CloseAllHelp();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MessageDialogTest::TearDown();
    }
};

TEST_F(HelpTest, OpensThePageAtTheTopic) {
    // The topic is a page name and an anchor joined by "#". The browser's source keeps them apart,
    // as file path and fragment.
    ShowHelp(QStringLiteral("tools.html#stat"));
    const QList<THelpWindow*> open = THelpWindow::OpenWindows();
    ASSERT_EQ(open.size(), 1);
    QTextBrowser* browser = open.first()->Browser();
    EXPECT_TRUE(browser->source().toLocalFile().endsWith("help/en/tools.html"));
    EXPECT_EQ(browser->source().fragment(), "stat");
    EXPECT_TRUE(browser->toPlainText().contains("Kelvry"));
    // A second request reuses the window.
    ShowHelp(QString());
    EXPECT_EQ(THelpWindow::OpenWindows().size(), 1);
    EXPECT_FALSE(browser->source().hasFragment());
    CloseAllHelp();
    // The list is empty right after closing, without waiting for the deferred deletion.
    EXPECT_TRUE(THelpWindow::OpenWindows().isEmpty());
}

TEST_F(HelpTest, GermanHelpLivesInItsOwnFolder) {
    UseTestLanguage(QStringLiteral("de"));
    EXPECT_TRUE(HelpFolder().endsWith("help/de"));
    ShowHelp(QStringLiteral("tools.html#compare"));
    ASSERT_EQ(THelpWindow::OpenWindows().size(), 1);
    // The page's own German text is checked, which shows that the translated file was loaded and
    // not just that the folder name changed.
    EXPECT_TRUE(THelpWindow::OpenWindows().first()->Browser()->toPlainText().contains(
        "Kataloge vergleichen"));
}

TEST_F(HelpTest, MissingPageIsReported) {
    // Meant for the error message; that it has been used up afterwards proves the message was
    // shown.
    SetNextDialogAnswer(mrCancel);
    ShowHelp(QStringLiteral("missing.html#x"));
    EXPECT_FALSE(HasNextDialogAnswer());
    EXPECT_EQ(LastShownMessage().Message, "Help is not available on this system!");
    EXPECT_EQ(LastShownMessage().DlgType, mdtError);
    // A failed request must not leave an empty help window behind.
    EXPECT_TRUE(THelpWindow::OpenWindows().isEmpty());
}

// Pictures of every kind, in English and German, with a multi-line text.
class MessageScreenshots : public MessageDialogTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(MessageScreenshots, EveryKind) {
    const QString language = QString::fromLatin1(GetParam());
    // "en" serves as the test parameter and as part of the picture names; for the program English
    // is the empty language name.
    UseTestLanguage(language == "en" ? QString() : language);
    const std::pair<TMsgDialogType, const char*> kinds[] = {{mdtInformation, "information"},
                                                            {mdtWarning, "warning"},
                                                            {mdtError, "error"},
                                                            {mdtConfirm, "confirm"},
                                                            {mdtConfirmError, "confirm-error"},
                                                            {mdtConfirmRetry, "confirm-retry"},
                                                            {mdtConfirmCancel, "confirm-cancel"},
                                                            {mdtConfirmYesNo, "confirm-yesno"},
                                                            {mdtCustom, "custom"}};
    for (const auto& [type, name] : kinds) {
        QString saved;
        SetNextDialogAnswer([&](QDialog& d) {
            // Hidden buttons are left out, as their width need not suit the caption. Doing this
            // for both languages checks the button widths against captions of different length.
            for (auto* b : d.findChildren<TKvButton*>())
                if (!b->isHidden()) {
                    EXPECT_LE(b->sizeHint().width(), b->width());
                }
            saved = SaveScreenshot(&d, QStringLiteral("msg-%1-%2").arg(name, language));
            return 0;
        });
        ShowMessageDialog(DefaultPos,
                          QStringLiteral("The catalog could not be saved.\r\nThe old file is "
                                         "kept as a backup."),
                          0, type, mbYes, dmActiveForm);
        EXPECT_FALSE(saved.isEmpty()) << name;
    }
    if (language == "de") {
        const Seen& seen = Look();
        ConfirmDialogAt(QPoint(10, 10), QStringLiteral("Frage"), mbYes);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(seen.captions, (QStringList{"&Ja", "&Nein"}));
        EXPECT_EQ(seen.title, "Bestätigen");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MessageScreenshots, ::testing::Values("en", "de"));

} // namespace
