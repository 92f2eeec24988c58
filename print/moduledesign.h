#pragma once
// The scaled drawing of a module in the layout designer: the sheet (11 or 12 inches of
// continuous form, or an envelope) with its side strips, and one mark per printed field placed
// on the designer's twip grid. The marks keep their designed names "Shape10" to "Shape159"
// (mark k is the field whose CNT0 is k). Beside the drawing, the designer's scales, the ranges
// of its position scroll bars and its range rules.

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include "core/windows/designedwindow.h"

namespace print {

// The number of marks and the name of the first one.
inline constexpr int kModuleMarks = 150;
inline constexpr int kFirstMarkShape = 10;

// Where the drawing puts column 0 and line 0 of a module (twips of the window).
inline constexpr int kDrawingLeft = 6000;
inline constexpr int kDrawingTop = 1000;

// The sheet for a module's inches: 11 inches 4472 x 5739, 12 inches 4350 x 6100, and the
// envelope (neither) 4700 x 2287, without the side strips.
struct SheetSize {
  int width = 0;
  int height = 0;
  bool strips = false;
};
SheetSize sheetSize(int inches);

// The height of a line on the drawing: 87 twips for 11 and 12 inches (5739/66 and 6100/70),
// else 0.
int drawingLineUnit(int inches);
// The width of a column on the drawing: 45 (33 compressed), or 42 (31 compressed) for 11
// inches.
int drawingColumnUnit(int inches, bool compressed);
// The mark of a field in twips of the window.
QRect markRect(int inches, bool compressed, int column, int line, int columns, int lines);

// The maxima of the position scroll bars: lines 65 (11 inches), 69 (12 inches), 25 (the
// envelope "B"); columns 102 or 96 (compressed 139 or 131) for the other letters, 107
// (compressed 144) for "B".
int lineMaximum(const QString& letter, int inches);
int columnMaximum(const QString& letter, int inches, bool compressed);

// The selected field's fill, &HFF8080 (red 128, green 128, blue 255), and the fill of the other
// marks, the system's scroll-bar colour.
QColor selectedMarkColor();
QColor markColor();

// The range rules of the designer's boxes: the envelope offsets (0 to 50, else 0), the
// print line of a rows-area column (1 or 2, else 1) and a digit of the digit table (0 to 9,
// else 0). core::checkRange gives the outcome, core::showOutOfRange the message.
core::RangeRule offsetRule();
core::RangeRule positionRule();
core::RangeRule digitRule();
// A copies count: 0 becomes 1, anything else stays.
QString mendedCopies(const QString& text);

// The drawing: the sheet "Shape1", the strips "Shape2" and "Shape3" and the 150 marks, all
// placed in twips of the designer window (the drawing widget fills the window's client area
// and lets the other controls show through its free parts).
class ModuleDrawing : public QWidget {
  Q_OBJECT
 public:
  explicit ModuleDrawing(QWidget* parent);

  QWidget* sheet() const { return sheet_; }
  QWidget* strip(int i) const { return strips_.value(i); }
  // Mark 0 is "Shape10", mark 149 "Shape159"; nullptr outside 0..149.
  QWidget* mark(int index) const;

  // Sizes the sheet and the strips for the inches (any other value: the envelope).
  void setSheet(int inches);
  // Every mark hidden and filled with the plain colour.
  void clearMarks();
  void fill(int index, const QColor& color);
  // Places a mark (twips).
  void place(int index, const QRect& twips);

 private:
  QWidget* sheet_ = nullptr;
  QList<QWidget*> strips_;
  QList<QWidget*> marks_;
};

}  // namespace print
