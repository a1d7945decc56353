// The text input dialog: one or two fields, the switch states, OK and Cancel.
#include "dialogs/TextDlg.h"
#include "dialogs/DialogHook.h"
#include "tests/common/Screenshot.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test queues a function that plays the user before it opens the dialog. That function gets
// the dialog and returns its result. TearDown drops an answer that was never used, so it cannot
// leak into the next test.
class TextInput : public ::testing::Test {
protected:
    void SetUp() override { UseTestLanguage({}); }
    void TearDown() override { ClearNextDialogAnswer(); }
};

TEST_F(TextInput, SingleFieldFillsTheFrameAndGivesBackTheText) {
    int fieldWidth = 0, frameWidth = 0;
    bool switchShown = true, secondShown = true;
    // The function runs inside the InputSingleText call below, the only time the dialog can be
    // reached, so the measurements go into locals that are checked afterwards.
    SetNextDialogAnswer([&](QDialog& d) {
        auto* field = d.findChild<QLineEdit*>("TextFeld1");
        fieldWidth = field->width();
        frameWidth = d.findChild<QFrame*>("Rahmen")->width();
        // isHidden tells whether the widget itself was hidden, whatever the state of its parents.
        switchShown = !d.findChild<QCheckBox*>("Switch")->isHidden();
        secondShown = !d.findChild<QLineEdit*>("Textfeld2")->isHidden();
        // The old text comes up selected, so typing replaces it.
        EXPECT_EQ(field->selectedText(), "old id");
        SaveScreenshot(&d, "text-single-en");
        field->setText("new id");
        QTest::keyClick(field, Qt::Key_Return);
        // The dialog's own result is passed on, so the key press must really have closed it with
        // OK.
        return d.result();
    });
    QString text = "old id";
    EXPECT_TRUE(InputSingleText(DefaultPos, "Project", "Project id:", text));
    EXPECT_EQ(text, "new id");
    EXPECT_EQ(fieldWidth, frameWidth - 20);
    EXPECT_FALSE(switchShown);
    EXPECT_FALSE(secondShown);
}

TEST_F(TextInput, CancelChangesNothing) {
    SetNextDialogAnswer([](QDialog& d) {
        // Text is typed before Escape, so the test shows that an edit is dropped and not just that
        // an untouched text survives.
        d.findChild<QLineEdit*>("TextFeld1")->setText("typed");
        QTest::keyClick(d.findChild<QLineEdit*>("TextFeld1"), Qt::Key_Escape);
        return d.result();
    });
    QString text = "kept";
    EXPECT_FALSE(InputSingleText(DefaultPos, "Project", "Project id:", text));
    EXPECT_EQ(text, "kept");
}

struct SwitchCase {
    const char* name;
    TSwitchMode before;
    bool tick;
    TSwitchMode after;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from TextInput.
class SwitchStates : public TextInput, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchStates, OkReportsTheBox) {
    const SwitchCase& c = GetParam();
    SetNextDialogAnswer([&c](QDialog& d) {
        auto* box = d.findChild<QCheckBox*>("Switch");
        EXPECT_EQ(!box->isHidden(), c.before != tsNotVis);
        // A hidden box must be unchecked too: for tsNotVis the right side is false.
        EXPECT_EQ(box->isChecked(), c.before == tsOn);
        // OffTicked starts unchecked, is flipped to checked here, and OK must then turn tsOff into
        // tsOn.
        if (c.tick) box->setChecked(!box->isChecked());
        QTest::mouseClick(d.findChild<TKvButton*>("OKBtn"), Qt::LeftButton);
        return d.result();
    });
    TTextEingabe dialog;
    QString a = "a", b = "b";
    TSwitchMode mode = c.before;
    EXPECT_TRUE(dialog.Execute(DefaultPos, "T", "First:", "Second:", "Switch", a, b, mode));
    EXPECT_EQ(mode, c.after);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SwitchStates,
                         ::testing::Values(SwitchCase{"OffTicked", tsOff, true, tsOn},
                                           SwitchCase{"OnUnticked", tsOn, true, tsOff},
                                           SwitchCase{"OnKept", tsOn, false, tsOn},
                                           SwitchCase{"HiddenStaysHidden", tsNotVis, false,
                                                      tsNotVis}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextInput, TwoFieldsAndGermanScreenshots) {
    for (const char* language : {"en", "de"}) {
        UseTestLanguage(QString(language) == "en" ? QString() : QString(language));
        SetNextDialogAnswer([&](QDialog& d) {
            // The width is the same in both languages: a longer caption must not take room from
            // the fields.
            EXPECT_EQ(d.findChild<QLineEdit*>("TextFeld1")->width(), 166);
            EXPECT_EQ(d.findChild<QLineEdit*>("Textfeld2")->width(), 166);
            // A size hint wider than the button would mean that its caption is cut off.
            for (auto* b : d.findChildren<TKvButton*>())
                EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
            EXPECT_FALSE(SaveScreenshot(&d, QStringLiteral("text-two-%1").arg(language)).isEmpty());
            d.findChild<QLineEdit*>("Textfeld2")->setText("second");
            // No button is pressed here, so Execute has to fetch the texts on the strength of the
            // returned result alone.
            return int(mrOk);
        });
        TTextEingabe dialog;
        QString a = "first", b = "b";
        TSwitchMode mode = tsOff;
        EXPECT_TRUE(dialog.Execute(DefaultPos, "Header", "Project id:", "Team:", "Copy the date", a,
                                   b, mode));
        EXPECT_EQ(b, "second");
    }
}

} // namespace
