#pragma once
// Window placement: keeping a window inside the work area of its monitor, opening a window
// at a point, centred on the main window or on the screen, scaling design lengths (96 dots
// per inch) to a monitor, and the screen positions of a control's corners.
//
// The arithmetic takes the work area and the density as values, so it runs without a screen;
// the overloads with widgets only look those values up and move the window.

#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

// Centres a window on the main window.
inline constexpr QPoint DefaultPos{-1, -1};
// Centres a window on the screen.
inline constexpr QPoint CenterPos{-1, 0};

// number * numerator / denominator, rounded to the nearest integer (halves away from zero).
int MulDiv(int number, int numerator, int denominator);

int ScaleForMonitor(int length, int dpi);
int ScaleForMonitor(int length, const QScreen* screen);
int ScaleForForm(int length, const QWidget* form);
int ScaleForFormFrom(int length, int sourceDpi, const QWidget* form);

// Moves the top-left corner (X, Y) of a window of the given height and width so that the
// window lies in the work area, keeping margins of 20 scaled pixels (30 at the bottom).
void FitToWorkArea(int& X, int& Y, int height, int width, const QRect& workArea, int dpi);
// The same with the work area and density of the monitor nearest to (X, Y).
void FitToWorkArea(int& X, int& Y, int height, int width);
void FitFormToMonitor(QWidget* form);

// Where an explicitly placed window goes: a negative coordinate keeps the window's own, above
// makes the point the bottom-left corner, and the result is fitted into the work area.
QPoint PlacedPosition(QPoint point, bool above, const QRect& formGeometry, const QRect& workArea,
                      int dpi);
// The top-left corner that centres a window of that size on a rectangle, kept on the screen.
QPoint CenteredPosition(const QRect& formGeometry, const QRect& on, const QRect& workArea);
void PlaceForm(QWidget* form, QPoint point, bool above = false);

// The screen the point is on, or the one nearest to it.
QScreen* ScreenNearest(QPoint point);

QPoint GetMousePos();
QPoint TopLeftPos(const QWidget* control);
QPoint BottomLeftPos(const QWidget* control, int offsetX, int offsetY);
QPoint BottomRightPos(const QWidget* control);
