/*
 * Works out window positions and scaled lengths, then moves the windows. PlaceForm and
 * FitFormToMonitor read a window's frame and its screen, hand the numbers to the arithmetic
 * functions and move the window to the result. Explicit points go through FitToWorkArea, centred
 * ones through CenteredPosition, and scaling ends in MulDiv. Positions are global screen
 * coordinates, and sizes of windows include their frame, since QWidget::move places the frame's
 * corner too.
 */
#include "frame/Placement.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <limits>

namespace {

constexpr int DesignDpi = 96;

// Without a screen the design density is assumed, so lengths stay unscaled.
int DpiOf(const QScreen* screen) {
    return screen ? qRound(screen->logicalDotsPerInch()) : DesignDpi;
}

const QScreen* ScreenOf(const QWidget* form) {
    return form ? form->screen() : QGuiApplication::primaryScreen();
}

// The window a dialog is centred on: its parent's window, else the active window.
const QWidget* MainWindowFor(const QWidget* form) {
    // The parent may be a control deep inside a window, hence window(). Without a parent the form
    // itself may be the active window, and it must not be centred on itself.
    if (form->parentWidget()) return form->parentWidget()->window();
    const QWidget* active = QApplication::activeWindow();
    return active && active != form ? active : nullptr;
}

} // namespace

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // Two ints multiplied can exceed the int range, but always fit in 64 bits.
    const qint64 product = qint64(number) * numerator;
    const qint64 half = std::llabs(denominator) / 2;
    const qint64 rounded = (product < 0) == (denominator < 0) ? product + half : product - half;
    const qint64 result = rounded / denominator;
    // A result that does not fit an int gives -1, as a zero denominator does, so a caller cannot
    // tell either from a true -1.
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return int(result);
}

// 20 at 144 dpi gives 20 * 144 / 96 = 30; 5 at 120 dpi gives 6.25, rounded to 6.
int ScaleForMonitor(int length, int dpi) {
    return MulDiv(length, dpi, DesignDpi);
}

int ScaleForMonitor(int length, const QScreen* screen) {
    return ScaleForMonitor(length, DpiOf(screen));
}

int ScaleForForm(int length, const QWidget* form) {
    return ScaleForMonitor(length, ScreenOf(form));
}

int ScaleForFormFrom(int length, int sourceDpi, const QWidget* form) {
    // An unknown source density leaves the length alone. Otherwise 30 designed at 120 dpi becomes
    // 24 on a 96 dpi screen.
    if (sourceDpi <= 0) return length;
    return MulDiv(length, DpiOf(ScreenOf(form)), sourceDpi);
}

void FitToWorkArea(int& X, int& Y, int height, int width, const QRect& workArea, int dpi) {
    // QRect::right() is x + width - 1, so the edges are added up here to compare with X + width.
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    // A window that fits is left where it is, even closer to the edge than the margin. At 96 dpi,
    // width 400 at X 1700 in a work area from 0 to 1920 moves to 1920 - 400 - 20 = 1500. The left
    // and top checks must come second: a window 2000 wide first gets X -100, then 20, so its
    // top-left corner stays in view.
    if (X + width > right) X = right - width - ScaleForMonitor(20, dpi);
    if (X < workArea.left()) X = workArea.left() + ScaleForMonitor(20, dpi);
    if (Y + height > bottom) Y = bottom - height - ScaleForMonitor(30, dpi);
    if (Y < workArea.top()) Y = workArea.top() + ScaleForMonitor(20, dpi);
}

QScreen* ScreenNearest(QPoint point) {
    QScreen* nearest = QGuiApplication::primaryScreen();
    qint64 best = std::numeric_limits<qint64>::max();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->geometry();
        // The distance is zero along an axis where the point lies within the screen's span, so a
        // screen containing the point scores 0. A point 30 left of and 40 above a screen scores
        // 900 + 1600 = 2500; squares are enough for comparing.
        const qint64 dx = point.x() < r.left()    ? r.left() - point.x()
                          : point.x() > r.right() ? point.x() - r.right()
                                                  : 0;
        const qint64 dy = point.y() < r.top()      ? r.top() - point.y()
                          : point.y() > r.bottom() ? point.y() - r.bottom()
                                                   : 0;
        // On a tie the earlier screen stays. With no screens at all, the null primary screen is
        // returned.
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = screen;
        }
    }
    return nearest;
}

void FitToWorkArea(int& X, int& Y, int height, int width) {
    const QScreen* screen = ScreenNearest(QPoint(X, Y));
    if (screen) FitToWorkArea(X, Y, height, width, screen->availableGeometry(), DpiOf(screen));
}

void FitFormToMonitor(QWidget* form) {
    const QRect frame = form->frameGeometry();
    int x = frame.x();
    int y = frame.y();
    FitToWorkArea(x, y, frame.height(), frame.width());
    form->move(x, y);
}

QPoint PlacedPosition(QPoint point, bool above, const QRect& formGeometry, const QRect& workArea,
                      int dpi) {
    int x = point.x() < 0 ? formGeometry.x() : point.x();
    int y = point.y() < 0 ? formGeometry.y() : point.y();
    // With above, a point at y 500 and a height of 200 put the top at 300. This comes before the
    // fitting, which may still move the window down again.
    if (above) y -= formGeometry.height();
    FitToWorkArea(x, y, formGeometry.height(), formGeometry.width(), workArea, dpi);
    return {x, y};
}

QPoint CenteredPosition(const QRect& formGeometry, const QRect& on, const QRect& workArea) {
    int x = on.x() + (on.width() - formGeometry.width()) / 2;
    int y = on.y() + (on.height() - formGeometry.height()) / 2;
    // A form 600 wide centred on a window at x 1700 with width 400 would start at 1600; in a work
    // area from 0 to 1920 it is held at 1320. The maximum is taken last, so a form wider than the
    // work area starts at its left edge.
    x = std::max(workArea.left(),
                 std::min(x, workArea.x() + workArea.width() - formGeometry.width()));
    y = std::max(workArea.top(),
                 std::min(y, workArea.y() + workArea.height() - formGeometry.height()));
    return {x, y};
}

void PlaceForm(QWidget* form, QPoint point, bool above) {
    const QRect frame = form->frameGeometry();
    // Both markers have negative coordinates, so they must be caught before the rule below, which
    // would read them as "keep the window's own".
    if (point == CenterPos || point == DefaultPos) {
        const QWidget* mainWindow = point == DefaultPos ? MainWindowFor(form) : nullptr;
        const QScreen* screen = mainWindow ? mainWindow->screen() : ScreenOf(form);
        if (!screen) return;
        const QRect work = screen->availableGeometry();
        // DefaultPos without a main window ends here like CenterPos, centred in the work area of
        // the form's screen.
        form->move(CenteredPosition(frame, mainWindow ? mainWindow->frameGeometry() : work, work));
        return;
    }
    int x = point.x() < 0 ? frame.x() : point.x();
    int y = point.y() < 0 ? frame.y() : point.y();
    if (above) y -= frame.height();
    // The monitor is chosen by the corner after the shift for above, not by the point passed in.
    FitToWorkArea(x, y, frame.height(), frame.width());
    form->move(x, y);
}

QPoint GetMousePos() {
    return QCursor::pos();
}

namespace {
QPoint ToScreen(const QWidget* control, QPoint inParent) {
    const QWidget* parent = control->parentWidget();
    // A child's geometry is relative to its parent, but a window's is already in screen
    // coordinates, even when it has a parent, as dialogs do.
    return parent && !control->isWindow() ? parent->mapToGlobal(inParent) : inParent;
}
} // namespace

QPoint TopLeftPos(const QWidget* control) {
    const QRect r = control->geometry();
    return ToScreen(control, r.topLeft());
}

QPoint BottomLeftPos(const QWidget* control, int offsetX, int offsetY) {
    const QRect r = control->geometry();
    // y + height is the first row below the control, so a popup opened here does not cover it.
    // QRect::bottom() would be one less.
    return ToScreen(control, QPoint(r.x(), r.y() + r.height())) + QPoint(offsetX, offsetY);
}

QPoint BottomRightPos(const QWidget* control) {
    const QRect r = control->geometry();
    return ToScreen(control, QPoint(r.x() + r.width(), r.y() + r.height()));
}
