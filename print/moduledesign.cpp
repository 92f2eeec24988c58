/*
 * Converts a module's columns and lines into twips and draws them as child widgets. The free
 * functions choose sizes, units and scroll limits from the inches, the compressed flag and the
 * letter; ModuleDrawing creates the sheet, strips and marks once, then only moves, recolours,
 * shows or hides them. A rectangle from markRect is in the same window twips that
 * ModuleDrawing::place expects.
 */
#include "print/moduledesign.h"

#include <QApplication>
#include <QPalette>

#include "core/windows/designedwindow.h"
#include "platform/ui/twips.h"

namespace print {

namespace ui = platform::ui;

SheetSize sheetSize(int inches) {
  if (inches == 11) return {4472, 5739, true};
  if (inches == 12) return {4350, 6100, true};
  return {4700, 2287, false};
}

int drawingLineUnit(int inches) { return inches == 11 || inches == 12 ? 87 : 0; }

// Every length but 11 inches, the envelope included, takes the widths of the 12-inch form.
int drawingColumnUnit(int inches, bool compressed) {
  if (inches == 11) return compressed ? 31 : 42;
  return compressed ? 33 : 45;
}

QRect markRect(int inches, bool compressed, int column, int line, int columns, int lines) {
  const int cu = drawingColumnUnit(inches, compressed);
  const int lu = drawingLineUnit(inches);
  return {kDrawingLeft + column * cu, kDrawingTop + line * lu, columns * cu, lines * lu};
}

int lineMaximum(const QString& letter, int inches) {
  if (letter == QLatin1String("B")) return 25;
  return inches == 11 ? 65 : 69;
}

// On the continuous forms the last column still starts inside the sheet: 96 * 45 = 4320 of 4350
// twips, or compressed 131 * 33 = 4323. A change of the column units needs these limits changed
// too.
int columnMaximum(const QString& letter, int inches, bool compressed) {
  if (letter == QLatin1String("B")) return compressed ? 144 : 107;
  if (inches == 11) return compressed ? 139 : 102;
  return compressed ? 131 : 96;
}

QColor selectedMarkColor() { return {128, 128, 255}; }

QColor markColor() { return QApplication::palette().color(QPalette::Button); }

namespace {

// A rule that mends only a value out of range, to `fallback`, after the message.
core::RangeRule outOfRangeRule(int low, int high, int fallback) {
  core::RangeRule r;
  r.low = low;
  r.high = high;
  r.fallback = fallback;
  r.onlyOutOfRange = true;
  return r;
}

}  // namespace

core::RangeRule offsetRule() { return outOfRangeRule(0, 50, 0); }
core::RangeRule positionRule() { return outOfRangeRule(1, 2, 1); }
core::RangeRule digitRule() { return outOfRangeRule(0, 9, 0); }

// Blank text stays blank; other text whose leading number is 0 is replaced as a whole.
QString mendedCopies(const QString& text) {
  if (!text.trimmed().isEmpty() && core::leadingNumber(text) == 0) return QStringLiteral("1");
  return text;
}

namespace {

QWidget* newShape(QWidget* parent, int number, const QColor& color) {
  auto* shape = new QWidget(parent);
  shape->setObjectName(QStringLiteral("Shape") + QString::number(number));
  // A plain child widget does not paint its Window colour unless this is set.
  shape->setAutoFillBackground(true);
  QPalette p = shape->palette();
  p.setColor(QPalette::Window, color);
  shape->setPalette(p);
  return shape;
}

void setTwips(QWidget* w, const QRect& r) {
  ui::SetLeft(w, r.left());
  ui::SetTop(w, r.top());
  ui::SetWidth(w, r.width());
  ui::SetHeight(w, r.height());
}

}  // namespace

ModuleDrawing::ModuleDrawing(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ModuleDrawing"));
  // Mouse events pass through the drawing and its children to the widgets beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Sibling widgets stack in order of creation, so the sheet comes first and the marks lie above
  // it.
  sheet_ = newShape(this, 1, Qt::white);
  strips_ << newShape(this, 2, QColor(220, 220, 220)) << newShape(this, 3, QColor(220, 220, 220));
  for (int i = 0; i < kModuleMarks; ++i) {
    QWidget* m = newShape(this, kFirstMarkShape + i, markColor());
    m->hide();
    marks_ << m;
  }
  // Must follow the creation of the strips, which setSheet indexes directly.
  setSheet(12);
}

// The range check here also serves fill and place, which ignore an index without a mark.
QWidget* ModuleDrawing::mark(int index) const {
  return index >= 0 && index < marks_.size() ? marks_[index] : nullptr;
}

void ModuleDrawing::setSheet(int inches) {
  const SheetSize s = sheetSize(inches);
  setTwips(sheet_, QRect(kDrawingLeft, kDrawingTop, s.width, s.height));
  // The strips of the continuous form: one against each edge of the sheet.
  setTwips(strips_[0], QRect(kDrawingLeft + s.width, kDrawingTop, 300, s.height));
  setTwips(strips_[1], QRect(kDrawingLeft - 300, kDrawingTop, 300, s.height));
  // The envelope's strips are placed as well, but hidden.
  for (QWidget* strip : strips_) strip->setVisible(s.strips);
}

// No method of the class calls show() on a mark, so whoever places one also has to show it through
// mark().
void ModuleDrawing::clearMarks() {
  for (int i = 0; i < marks_.size(); ++i) {
    marks_[i]->hide();
    fill(i, markColor());
  }
}

void ModuleDrawing::fill(int index, const QColor& color) {
  QWidget* m = mark(index);
  if (!m) return;
  QPalette p = m->palette();
  p.setColor(QPalette::Window, color);
  m->setPalette(p);
}

void ModuleDrawing::place(int index, const QRect& twips) {
  if (QWidget* m = mark(index)) setTwips(m, twips);
}

}  // namespace print
