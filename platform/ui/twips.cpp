/*
 * Converts between twips and pixels at a widget's logical resolution, and reads or sets a widget's
 * position and size in twips. The conversions take their scale from dpi(), which falls back from
 * the widget to the primary screen and then to a fixed value. The single setters pass the
 * coordinate they do not change through in pixels, so it is not rounded again.
 */
#include "platform/ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace platform::ui {

namespace {

// The logical resolution of the widget's screen; 96 when there is no screen at all.
double dpi(const QWidget* widget, bool across) {
  if (widget) {
    const int d = across ? widget->logicalDpiX() : widget->logicalDpiY();
    if (d > 0) return d;
  }
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const double d = across ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
    if (d > 0) return d;
  }
  return 96.0;
}

// Halves round away from zero. At 15 twips per pixel, 100 twips are 6.67 and give 7 pixels, while
// 7 twips give 0.
int toPixels(double twips, double perPixel) { return int(std::lround(twips / perPixel)); }

}  // namespace

double TwipsPerPixelX(const QWidget* widget) { return kTwipsPerInch / dpi(widget, true); }
double TwipsPerPixelY(const QWidget* widget) { return kTwipsPerInch / dpi(widget, false); }

int TwipsToPixelsX(double twips, const QWidget* widget) {
  return toPixels(twips, TwipsPerPixelX(widget));
}
int TwipsToPixelsY(double twips, const QWidget* widget) {
  return toPixels(twips, TwipsPerPixelY(widget));
}
double PixelsToTwipsX(int pixels, const QWidget* widget) { return pixels * TwipsPerPixelX(widget); }
double PixelsToTwipsY(int pixels, const QWidget* widget) { return pixels * TwipsPerPixelY(widget); }

double Left(const QWidget* widget) { return PixelsToTwipsX(widget->x(), widget); }
double Top(const QWidget* widget) { return PixelsToTwipsY(widget->y(), widget); }
double Width(const QWidget* widget) { return PixelsToTwipsX(widget->width(), widget); }
double Height(const QWidget* widget) { return PixelsToTwipsY(widget->height(), widget); }

void SetLeft(QWidget* widget, double twips) {
  widget->move(TwipsToPixelsX(twips, widget), widget->y());
}
void SetTop(QWidget* widget, double twips) {
  widget->move(widget->x(), TwipsToPixelsY(twips, widget));
}
void SetWidth(QWidget* widget, double twips) {
  widget->resize(TwipsToPixelsX(twips, widget), widget->height());
}
void SetHeight(QWidget* widget, double twips) {
  widget->resize(widget->width(), TwipsToPixelsY(twips, widget));
}

void Move(QWidget* widget, double left, double top, double width, double height) {
  // A negative size keeps the current pixels; 0 is not negative, so it is converted and set. Left
  // and top are converted whatever their sign, as a position may be negative.
  const int w = width < 0 ? widget->width() : TwipsToPixelsX(width, widget);
  const int h = height < 0 ? widget->height() : TwipsToPixelsY(height, widget);
  widget->setGeometry(TwipsToPixelsX(left, widget), TwipsToPixelsY(top, widget), w, h);
}

}  // namespace platform::ui
