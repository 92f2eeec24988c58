#pragma once
// Twips: the windows' unit of length, 1440 to the logical inch. Designed sizes and positions
// (column widths, a control's Left/Top/Width/Height) are given in twips and turned into
// pixels at the logical resolution of the widget's screen: 96 dots per inch gives 15 twips
// per pixel, 120 gives 12.

class QWidget;

namespace platform::ui {

constexpr double kTwipsPerInch = 1440.0;

// Twips per pixel across and down, for a widget's screen (the primary screen without one).
double TwipsPerPixelX(const QWidget* widget = nullptr);
double TwipsPerPixelY(const QWidget* widget = nullptr);

// Conversions, rounded to the nearest pixel.
int TwipsToPixelsX(double twips, const QWidget* widget = nullptr);
int TwipsToPixelsY(double twips, const QWidget* widget = nullptr);
double PixelsToTwipsX(int pixels, const QWidget* widget = nullptr);
double PixelsToTwipsY(int pixels, const QWidget* widget = nullptr);

// A widget's geometry in twips, relative to its parent (Left, Top) as the designed
// properties are.
double Left(const QWidget* widget);
double Top(const QWidget* widget);
double Width(const QWidget* widget);
double Height(const QWidget* widget);
void SetLeft(QWidget* widget, double twips);
void SetTop(QWidget* widget, double twips);
void SetWidth(QWidget* widget, double twips);
void SetHeight(QWidget* widget, double twips);
// The designed Move: left and top, and width and height when given (negative: unchanged).
void Move(QWidget* widget, double left, double top, double width = -1, double height = -1);

}  // namespace platform::ui
