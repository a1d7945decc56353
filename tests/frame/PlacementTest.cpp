/*
 * Checks the arithmetic that places windows, first on plain rectangles and then on real widgets on
 * the primary screen. At 96 dpi a window keeps 20 pixels from the left, top and right of the work
 * area and 30 from its bottom; ScaleForMonitor adapts these margins to other resolutions. The
 * widget tests compute their expected values from the actual work area, so they do not depend on
 * one screen size.
 */
#include "frame/Placement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

struct FitCase {
    QRect WorkArea;
    int Dpi;
    QRect Window; // x, y, width, height
    QPoint Expected;
};

class FitToWorkAreaTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitToWorkAreaTest, KeepsTheWindowInsideWithScaledMargins) {
    const FitCase& c = GetParam();
    int x = c.Window.x();
    int y = c.Window.y();
    // x and y are changed in place, and the height is passed before the width.
    FitToWorkArea(x, y, c.Window.height(), c.Window.width(), c.WorkArea, c.Dpi);
    EXPECT_EQ(QPoint(x, y), c.Expected);
}

const QRect FullHd(0, 0, 1920, 1040);

// At 144 dpi the margins are 30 and 45, so 800 by 600 ends at 1920 - 800 - 30 = 1090 and 1040 -
// 600 - 45 = 395. For a window that is too large, left and top win: 1920 - 2000 - 20 = -100 is
// raised to 20. On the second monitor the limits start from its own origin: 1920 + 1280 - 400 - 20
// = 2780 and 40 + 20 = 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitToWorkAreaTest,
    testing::Values(FitCase{FullHd, 96, {1900, 100, 800, 600}, {1100, 100}}, // past the right edge
                    FitCase{FullHd, 96, {100, 100, 800, 600}, {100, 100}},   // inside: unchanged
                    FitCase{
                        FullHd, 96, {100, 0, 800, 1200}, {100, 20}}, // taller than the work area
                    FitCase{FullHd, 96, {-50, -10, 800, 600}, {20, 20}},   // above and left of it
                    FitCase{FullHd, 96, {100, 900, 800, 600}, {100, 410}}, // 1040 - 600 - 30
                    FitCase{FullHd, 96, {0, 0, 2000, 1100}, {20, 20}}, // larger in both directions
                    FitCase{FullHd, 144, {1900, 900, 800, 600}, {1090, 395}}, // margins 30 and 45
                    FitCase{FullHd, 144, {-5, -5, 800, 600}, {30, 30}},
                    FitCase{FullHd, 120, {1900, 100, 800, 600}, {1095, 100}}, // 20 * 120 / 96 = 25
                    // A second monitor right of the first, with a task bar at its top.
                    FitCase{QRect(1920, 40, 1280, 984), 96, {3000, 10, 400, 300}, {2780, 60}},
                    FitCase{QRect(1920, 40, 1280, 984), 96, {1900, 500, 400, 300}, {1940, 500}}));

TEST(ScaleForMonitor, RoundsLikeAnIntegerMultiplyDivide) {
    const std::tuple<int, int, int> cases[] = {
        {20, 96, 20}, {20, 144, 30}, {30, 144, 45},   {20, 120, 25}, {1, 144, 2}, // 1.5 rounds up
        {3, 120, 4},  {5, 72, 4},    {-20, 144, -30}, {0, 192, 0},   {24, 192, 48}};
    for (const auto& [length, dpi, expected] : cases)
        EXPECT_EQ(ScaleForMonitor(length, dpi), expected) << length << " at " << dpi;
    // Division by zero is reported as -1 instead of crashing.
    EXPECT_EQ(MulDiv(7, 1, 0), -1);
}

// Each coordinate is judged alone, so {-1, 300} keeps the window's x of 300 and takes the new y.
// With the flag set, the window ends at the given y: 500 - 300 = 200. The result is still fitted
// to the work area: 1040 - 300 - 30 = 710.
TEST(PlacedPosition, NegativeCoordinatesKeepTheWindowsOwn) {
    const QRect form(300, 200, 400, 300);
    EXPECT_EQ(PlacedPosition({-1, 300}, false, form, FullHd, 96), QPoint(300, 300));
    EXPECT_EQ(PlacedPosition({50, -5}, false, form, FullHd, 96), QPoint(50, 200));
    EXPECT_EQ(PlacedPosition({50, 500}, true, form, FullHd, 96), QPoint(50, 200)); // above
    EXPECT_EQ(PlacedPosition({-1, 900}, false, form, FullHd, 96), QPoint(300, 710));
}

// The first case gives 100 + (600 - 200) / 2 = 300 and 100 + (400 - 100) / 2 = 250. In the second,
// centring gives -300 and -250, which are raised to 0; no margin is kept here.
TEST(CenteredPosition, CentresAndStaysOnTheScreen) {
    EXPECT_EQ(CenteredPosition({0, 0, 200, 100}, {100, 100, 600, 400}, FullHd), QPoint(300, 250));
    EXPECT_EQ(CenteredPosition({0, 0, 800, 600}, {0, 0, 200, 100}, FullHd), QPoint(0, 0));
    EXPECT_EQ(CenteredPosition({0, 0, 200, 100}, FullHd, FullHd), QPoint(860, 470));
}

class PlacementWidgetTest : public testing::Test {
protected:
    QRect Work() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(PlacementWidgetTest, PlaceFormByConstantsAndPoints) {
    const QRect work = Work();
    QDialog form;
    form.resize(200, 100);
    PlaceForm(&form, CenterPos);
    EXPECT_EQ(form.pos(),
              QPoint(work.x() + (work.width() - 200) / 2, work.y() + (work.height() - 100) / 2));
    QDialog owner;
    owner.setGeometry(work.x() + 100, work.y() + 100, 400, 300);
    QDialog child(&owner);
    child.resize(200, 100);
    // With an owner, the default position centres on it: 100 + (400 - 200) / 2 = 200 across and
    // 100 + (300 - 100) / 2 = 200 down.
    PlaceForm(&child, DefaultPos);
    EXPECT_EQ(child.pos(), QPoint(work.x() + 200, work.y() + 200));

    form.move(work.x() + 30, work.y() + 40);
    PlaceForm(&form, {-1, work.y() + 90});
    EXPECT_EQ(form.pos(), QPoint(work.x() + 30, work.y() + 90));
    PlaceForm(&form, {work.right() + 500, work.bottom() + 500});
    // Built from x + width, because QRect::right() is one pixel less than that.
    EXPECT_EQ(form.pos(), QPoint(work.x() + work.width() - 200 - ScaleForForm(20, &form),
                                 work.y() + work.height() - 100 - ScaleForForm(30, &form)));
}

TEST_F(PlacementWidgetTest, CornersOfAControlOnTheScreen) {
    QDialog form;
    form.setGeometry(Work().x() + 100, Work().y() + 50, 400, 300);
    auto* button = new QPushButton("x", &form);
    button->setGeometry(10, 20, 80, 30);
    form.show();
    // Read from the shown window, since the window system may put it elsewhere than asked.
    const QPoint origin = form.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(TopLeftPos(button), origin + QPoint(10, 20));
    // The last argument moves the point down: 20 + 30 + 10 = 60.
    EXPECT_EQ(BottomLeftPos(button, 0, 10), origin + QPoint(10, 60));
    EXPECT_EQ(BottomRightPos(button), origin + QPoint(90, 50));
    // A window has no parent: its own left and top count.
    EXPECT_EQ(TopLeftPos(&form), form.geometry().topLeft());
}

} // namespace
