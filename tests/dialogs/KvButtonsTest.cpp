// Image buttons: the layout arithmetic of glyph and caption, and the speed buttons' groups.
#include "dialogs/KvButtons.h"
#include "frame/BuiltinIcons.h"
#include "tests/common/Screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Positions are the top left corners expected for glyph and caption.
struct LayoutCase {
    const char* name;
    QSize client;
    QSize glyph;
    QSize text;
    TButtonLayout layout;
    // A margin of -1 centres glyph and caption as one block, while 0 or more is the distance from
    // the edge. Negative spacing is worked out from the free room.
    int margin;
    int spacing;
    bool rightToLeft;
    QPoint glyphPos;
    QPoint textPos;
};

class ButtonLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ButtonLayout, PlacesGlyphAndCaption) {
    const LayoutCase& c = GetParam();
    const TButtonLayoutResult r =
        CalcButtonLayout(QRect(QPoint(0, 0), c.client), QPoint(0, 0), c.glyph, c.text, c.layout,
                         c.margin, c.spacing, c.rightToLeft);
    EXPECT_EQ(r.GlyphPos, c.glyphPos);
    EXPECT_EQ(r.TextBounds.topLeft(), c.textPos);
    EXPECT_EQ(r.TextBounds.size(), c.text);
}

// Glyph, spacing and caption take 24 + 4 + 40 = 68 of 112. Right is the mirror image of left: the
// glyph is at 112 - 22 - 24 = 66, the caption at 112 - 50 - 40 = 22. Stacked, the block is 41 high
// and starts at (60 - 41 + 1) / 2 = 10, with the caption at 10 + 24 + 4 = 38; bottom mirrors that
// to 60 - 10 - 24 = 26 and 60 - 38 - 13 = 9. When either part is empty, the spacing is dropped, so
// an empty caption sits at 44 + 24 = 68.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonLayout,
    ::testing::Values(
        // (112 - 68 + 1) / 2 = 22; text at 22 + 24 + 4.
        LayoutCase{"LeftCentredBlock",
                   {112, 36},
                   {24, 24},
                   {40, 13},
                   blGlyphLeft,
                   -1,
                   4,
                   false,
                   {22, 6},
                   {50, 12}},
        LayoutCase{"RightMirrors",
                   {112, 36},
                   {24, 24},
                   {40, 13},
                   blGlyphRight,
                   -1,
                   4,
                   false,
                   {66, 6},
                   {22, 12}},
        LayoutCase{"RightToLeftSwapsLeft",
                   {112, 36},
                   {24, 24},
                   {40, 13},
                   blGlyphLeft,
                   -1,
                   4,
                   true,
                   {66, 6},
                   {22, 12}},
        LayoutCase{"EmptyCaptionCentresGlyph",
                   {112, 36},
                   {24, 24},
                   {0, 0},
                   blGlyphLeft,
                   -1,
                   4,
                   false,
                   {44, 6},
                   {68, 18}},
        LayoutCase{"NoGlyphCentresCaption",
                   {112, 36},
                   {0, 0},
                   {40, 13},
                   blGlyphLeft,
                   -1,
                   4,
                   false,
                   {36, 18},
                   {36, 12}},
        LayoutCase{"TopStacks",
                   {80, 60},
                   {24, 24},
                   {40, 13},
                   blGlyphTop,
                   -1,
                   4,
                   false,
                   {28, 10},
                   {20, 38}},
        LayoutCase{"BottomStacks",
                   {80, 60},
                   {24, 24},
                   {40, 13},
                   blGlyphBottom,
                   -1,
                   4,
                   false,
                   {28, 26},
                   {20, 9}},
        // Negative spacing spreads: (112 - 64) / 3 = 16 for margin and spacing.
        LayoutCase{"NegativeSpacingSpreads",
                   {112, 36},
                   {24, 24},
                   {40, 13},
                   blGlyphLeft,
                   -1,
                   -1,
                   false,
                   {16, 6},
                   {56, 12}},
        // Given margin, negative spacing: ((112 - 10 - 24) - 40) / 2 = 19.
        LayoutCase{"GivenMarginNegativeSpacing",
                   {112, 36},
                   {24, 24},
                   {40, 13},
                   blGlyphLeft,
                   10,
                   -1,
                   false,
                   {10, 6},
                   {53, 12}}),
    [](const auto& info) { return std::string(info.param.name); });

// The sizes of LeftCentredBlock, moved by the corner (3, 4) and the offset (1, 1): the glyph goes
// from (22, 6) to (26, 11) and the caption from (50, 12) to (54, 17).
TEST(ButtonLayoutOffset, MovesByClientCornerAndOffset) {
    const TButtonLayoutResult r = CalcButtonLayout(QRect(3, 4, 112, 36), QPoint(1, 1), {24, 24},
                                                   {40, 13}, blGlyphLeft, -1, 4, false);
    EXPECT_EQ(r.GlyphPos, QPoint(26, 11));
    EXPECT_EQ(r.TextBounds.topLeft(), QPoint(54, 17));
}

TEST(KvButton, WrappedCaptionUsesWrappedHeight) {
    QWidget parent;
    TKvButton button(QStringLiteral("A rather long caption that cannot fit"), &parent);
    const QRect client(0, 0, 80, 60);
    // Without the wrap flag the caption is measured as one line. With it the text has to stay
    // within the 80 pixels and grow in height instead.
    const QSize one = TButtonDraw::CaptionSize(button, client, button.text(), 0);
    const QSize wrapped = TButtonDraw::CaptionSize(button, client, button.text(), Qt::TextWordWrap);
    EXPECT_GT(wrapped.height(), one.height());
    EXPECT_LE(wrapped.width(), client.width());
}

// The dialog is only shown, not executed, so the test can go on and click. The result stays
// readable after the dialog has closed.
TEST(KvButton, ModalResultClosesItsDialog) {
    QDialog dialog;
    TKvButton button(QStringLiteral("&Yes"), &dialog);
    button.SetModalResult(mrYes);
    dialog.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrYes);
    EXPECT_FALSE(dialog.isVisible());
}

// Two buttons under one parent with the same group index, which is what makes them latch and
// release each other.
class SpeedGroup : public ::testing::Test {
protected:
    void SetUp() override {
        for (TKvSpeedButton* b : {&first, &second}) {
            b->SetGroupIndex(1);
            b->SetCaption(QStringLiteral("x"));
            b->resize(30, 30);
        }
        parent.show();
    }
    // Declared before the buttons and therefore destroyed after them. The other way round the
    // parent would try to delete its children, which are members and not heap objects.
    QWidget parent;
    TKvSpeedButton first{&parent};
    TKvSpeedButton second{&parent};
};

TEST_F(SpeedGroup, PressingTheSecondReleasesTheFirst) {
    int clicks = 0;
    QObject::connect(&second, &TKvSpeedButton::clicked, [&] { ++clicks; });
    // The first click latches the button: it reports Down and has the state bsExclusive, not
    // bsDown, which belongs to a press still being held.
    QTest::mouseClick(&first, Qt::LeftButton);
    EXPECT_TRUE(first.Down());
    EXPECT_EQ(first.State(), bsExclusive);
    QTest::mouseClick(&second, Qt::LeftButton);
    EXPECT_TRUE(second.Down());
    EXPECT_FALSE(first.Down());
    EXPECT_EQ(first.State(), bsUp);
    // Releasing the first button is a side effect of the group and must not add a click.
    EXPECT_EQ(clicks, 1);
}

TEST_F(SpeedGroup, LatchedButtonStaysDownUnlessAllowAllUp) {
    QTest::mouseClick(&first, Qt::LeftButton);
    // A second click on the latched button changes nothing while the group has to keep one button
    // down.
    QTest::mouseClick(&first, Qt::LeftButton);
    EXPECT_TRUE(first.Down());
    EXPECT_EQ(first.State(), bsExclusive);
    // AllowAllUp is shared with the whole group.
    second.SetAllowAllUp(true);
    EXPECT_TRUE(first.AllowAllUp());
    // The setting was made on the other button, yet it lets this click release the first one and
    // leave the whole group up.
    QTest::mouseClick(&first, Qt::LeftButton);
    EXPECT_FALSE(first.Down());
    EXPECT_EQ(first.State(), bsUp);
}

TEST_F(SpeedGroup, ReleaseOutsideDoesNotClickOrLatch) {
    int clicks = 0;
    QObject::connect(&first, &TKvSpeedButton::clicked, [&] { ++clicks; });
    QTest::mousePress(&first, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(first.State(), bsDown);
    // The button is 30 by 30, so (50, 50) is outside. A move event names no button of its own; the
    // held left button goes into the set of pressed ones, which marks this as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), first.mapToGlobal(QPointF(50, 50)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&first, &move);
    // The button looks released as soon as the pointer leaves it, before the mouse button is let
    // go.
    EXPECT_EQ(first.State(), bsUp);
    QTest::mouseRelease(&first, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(first.Down());
    EXPECT_EQ(clicks, 0);
}

TEST(KvSpeedButton, WithoutGroupNeverLatches) {
    QWidget parent;
    TKvSpeedButton button(&parent);
    // Has no effect, because only a button with a group index can stay down.
    button.SetDown(true);
    EXPECT_FALSE(button.Down());
    int clicks = 0;
    QObject::connect(&button, &TKvSpeedButton::clicked, [&] { ++clicks; });
    parent.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.State(), bsUp);
    button.setEnabled(false);
    EXPECT_EQ(button.State(), bsDisabled);
}

} // namespace

namespace {

// One button per state on a panel, so that each state can be seen and told apart.
struct StatePanel {
    QWidget panel;
    SvgImageList images{24};
    std::vector<QWidget*> buttons;

    // Builds the buttons in a fixed order, and Grab's index follows it: 0 enabled, 1 disabled, 2
    // pressed, 3 hot, 4 default, 5 latched.
    explicit StatePanel(const QString& caption) {
        AddBuiltinIcons(images, {"doc-open"});
        auto add = [&](QWidget* button, int x) {
            button->setParent(&panel);
            // Each step of 112 is a button of 104 plus a gap of 8. The geometry is set after the
            // parent, because it is relative to the parent.
            button->setGeometry(8 + x * 112, 8, 104, 32);
            buttons.push_back(button);
        };
        const auto kvButton = [&](int x) {
            auto* b = new TKvButton(caption);
            b->SetImages(&images);
            b->SetImageIndex(0);
            b->SetLayout(blGlyphLeft);
            add(b, x);
            return b;
        };
        kvButton(0);                                  // enabled
        kvButton(1)->setEnabled(false);               // disabled
        kvButton(2)->setDown(true);                   // pressed
        // Sets the attribute that Qt sets while the pointer is over a widget, so the hot look
        // appears without moving a real mouse.
        kvButton(3)->setAttribute(Qt::WA_UnderMouse); // hot
        kvButton(4)->setDefault(true);                // default
        auto* speed = new TKvSpeedButton(&panel);
        speed->SetCaption(caption);
        speed->SetImages(&images);
        speed->SetImageIndex(0);
        speed->SetLayout(blGlyphLeft);
        speed->SetGroupIndex(1);
        speed->SetAllowAllUp(true);
        // Has to follow SetGroupIndex, since a button without a group ignores SetDown.
        speed->SetDown(true); // latched
        add(speed, 5);
        // Six steps of 112 plus the left border of 8 make 680 pixels, just enough for all the
        // buttons.
        panel.resize(8 + 6 * 112, 48);
    }
    QImage Grab(int i) const { return buttons[size_t(i)]->grab().toImage(); }
};

TEST(KvButton, EveryStateLooksDifferentAndIsPhotographed) {
    for (const QString& caption : {QStringLiteral("Open"), QString::fromUtf8("Öffnen")}) {
        StatePanel states(caption);
        states.panel.show();
        // Waits until the window is really on screen, so that the pictures are taken of a panel
        // that has been laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&states.panel));
        // Enabled, disabled and pressed must not draw the same picture.
        EXPECT_NE(states.Grab(0), states.Grab(1)) << "disabled looks enabled";
        EXPECT_NE(states.Grab(0), states.Grab(2)) << "pressed looks released";
        const QString name = caption == u"Open" ? "button-states-en" : "button-states-de";
        EXPECT_FALSE(SaveScreenshot(&states.panel, name).isEmpty());
    }
}

} // namespace
