// Draws the pictures of the main window's image lists: for every key of data/icons/keys.tsv a
// 24 x 24 PNG in each list's folder (data/icons/IL_STAT/Exit.png ...). Built and run by
// scripts/make-icons; the pictures are simple line drawings, so the output only depends on
// this file, the key list and Qt's rasteriser.
//
//   make_icons <keys.tsv> <output folder>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextStream>
#include <cmath>
#include <cstdio>

namespace {

// The drawing code uses fixed coordinates on a 24 x 24 grid and nothing scales them, so changing
// this number alone would crop the pictures or leave an empty margin.
constexpr int kSize = 24;
const QColor kInk(0x33, 0x3a, 0x44);
const QColor kPaper(0xfb, 0xfb, 0xf8);
const QColor kBlue(0x2f, 0x6f, 0xc0);
const QColor kGreen(0x2e, 0x9d, 0x3a);
const QColor kRed(0xd0, 0x30, 0x2a);
const QColor kOrange(0xe0, 0x7b, 0x1f);
const QColor kYellow(0xe6, 0xb8, 0x00);
const QColor kGrey(0x8a, 0x93, 0x9e);

// Folder names under the output folder. Each picture is saved once in each of them, so a new name
// here adds a full set of files.
const QStringList kLists = {"IL_STAT", "IL_DOC", "IL_BODY", "IL_TLB", "IL_LOG", "IL_ALA", "IL_TCK"};

// Round caps reach half the pen width beyond both ends of a line: a 3.2 wide stroke ending at x 20
// paints up to 21.6. Leave room for that near the border.
QPen pen(const QColor& c, double w = 1.6) {
  QPen p(c, w);
  p.setCapStyle(Qt::RoundCap);
  p.setJoinStyle(Qt::RoundJoin);
  return p;
}

// Centres `s` in `r`. The size is in pixels, so it doesn't follow the screen resolution, and a
// fraction in `px` is cut off. The painter keeps this font and pen afterwards, so set the pen
// again before drawing lines.
void text(QPainter& p, const QRectF& r, const QString& s, const QColor& c, double px,
          bool bold = true) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(int(px));
  f.setBold(bold);
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, Qt::AlignCenter, s);
}

// Draws a sheet whose top right corner is cut by 5 units, then the two edges of the fold. For a
// rectangle at (3, 2) sized 13 x 17 the cut runs from (11, 2) to (16, 7) and the fold's inner
// corner is (11, 7).
void page(QPainter& p, const QRectF& r) {
  QPainterPath path;
  const double fold = 5;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - fold, r.top());
  path.lineTo(r.right(), r.top() + fold);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(pen(kInk, 1.3));
  p.setBrush(kPaper);
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
  p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
  p.setPen(pen(c, 2.2));
  p.drawLine(from, to);
  // atan2 gives the direction in all four quadrants; the two barbs run back from the tip, 5 units
  // long and 0.6 radians to either side. For an arrow from (11, 12) to (21, 12) the angle is 0 and
  // the barbs end near (16.9, 14.8) and (16.9, 9.2).
  const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
  const double l = 5;
  p.drawLine(to, to - QPointF(l * std::cos(a - 0.6), l * std::sin(a - 0.6)));
  p.drawLine(to, to - QPointF(l * std::cos(a + 0.6), l * std::sin(a + 0.6)));
}

// `at` lies between head and shoulders, and all offsets grow with `scale`. At (12, 11) with scale
// 1 the head is centred on (12, 6) and the body stands on y 19, from x 5.5 to 18.5. The curve
// peaks at y 13, since it only approaches its control points at y 11.
void person(QPainter& p, QPointF at, double scale, const QColor& c) {
  p.setPen(pen(c.darker(140), 1.2));
  p.setBrush(c);
  p.drawEllipse(at + QPointF(0, -5 * scale), 3.6 * scale, 3.6 * scale);
  QPainterPath body;
  body.moveTo(at + QPointF(-6.5 * scale, 8 * scale));
  body.cubicTo(at + QPointF(-6.5 * scale, 0), at + QPointF(6.5 * scale, 0),
               at + QPointF(6.5 * scale, 8 * scale));
  body.closeSubpath();
  p.drawPath(body);
}

void ticket(QPainter& p, const QString& mark) {
  QPainterPath t;
  const QRectF r(2, 6, 20, 12);
  t.addRoundedRect(r, 2, 2);
  QPainterPath notch;
  // The two circles sit on the middle of the left and right edges, so subtracting them bites a
  // half circle of radius 2.5 out of each side and leaves the background transparent there.
  notch.addEllipse(QPointF(2, 12), 2.5, 2.5);
  notch.addEllipse(QPointF(22, 12), 2.5, 2.5);
  p.setPen(pen(kOrange.darker(150), 1.2));
  p.setBrush(QColor(0xf6, 0xc1, 0x6b));
  p.drawPath(t.subtracted(notch));
  p.setPen(QPen(kOrange.darker(150), 1, Qt::DashLine));
  p.drawLine(QPointF(16, 7), QPointF(16, 17));
  // The mark is centred in the part left of the dashed line at x 16; an empty mark leaves the
  // ticket blank.
  if (!mark.isEmpty()) text(p, QRectF(3, 6, 13, 12), mark, kInk, 9);
}

// Draws letters in white on a coloured square. One letter gets 13 pixels, two or more get 9; the
// text isn't shortened here, so callers should pass only a few characters.
void tile(QPainter& p, const QString& letters, const QColor& c) {
  p.setPen(pen(c.darker(130), 1));
  p.setBrush(c);
  p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 3, 3);
  text(p, QRectF(2, 2, 20, 20), letters, Qt::white, letters.size() > 1 ? 9 : 13);
}

void draw(QPainter& p, const QString& glyph, const QString& key) {
  // A glyph reads name:argument:second argument, and missing parts come back empty.
  // "tile:AB:#3b6db3" gives the name tile, the letters AB and the colour #3b6db3; a fourth part
  // would be ignored.
  const QString name = glyph.section(QLatin1Char(':'), 0, 0);
  const QString arg = glyph.section(QLatin1Char(':'), 1, 1);
  const QString arg2 = glyph.section(QLatin1Char(':'), 2, 2);
  // The undo and paperclip drawings stroke open paths with drawPath, which also fills with the
  // current brush. They set no brush themselves and rely on this one.
  p.setBrush(Qt::NoBrush);
  if (name == QLatin1String("exit")) {
    p.setPen(pen(kInk, 1.4));
    p.setBrush(QColor(0xc9, 0x9a, 0x6a));
    p.drawRect(QRectF(4, 3, 10, 18));
    p.setBrush(kInk);
    p.drawEllipse(QPointF(12, 12), 0.8, 0.8);
    arrow(p, QPointF(11, 12), QPointF(21, 12), kRed);
  } else if (name == QLatin1String("printer")) {
    p.setPen(pen(kInk, 1.3));
    p.setBrush(kPaper);
    p.drawRect(QRectF(7, 3, 10, 6));
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
    p.setBrush(kPaper);
    // Painted after the body, so the lower sheet, from y 14 to 21, covers the body's last 3 units
    // and seems to come out of it.
    p.drawRect(QRectF(7, 14, 10, 7));
    p.setPen(pen(kGreen, 1.6));
    // A point drawn with a round cap becomes a dot as wide as the pen, here 1.6.
    p.drawPoint(QPointF(18, 11.5));
  } else if (name == QLatin1String("preview")) {
    page(p, QRectF(3, 2, 13, 17));
    p.setPen(pen(kBlue, 2));
    // Alpha 160 leaves the lens partly see-through, so the page's right edge at x 16 still shows
    // behind it.
    p.setBrush(QColor(255, 255, 255, 160));
    p.drawEllipse(QPointF(14, 14), 4.5, 4.5);
    p.drawLine(QPointF(17.5, 17.5), QPointF(21.5, 21.5));
  } else if (name == QLatin1String("newpage")) {
    page(p, QRectF(4, 2, 14, 19));
    p.setPen(pen(kGreen, 2.4));
    p.drawLine(QPointF(17, 13), QPointF(17, 21));
    p.drawLine(QPointF(13, 17), QPointF(21, 17));
  } else if (name == QLatin1String("cross")) {
    p.setPen(pen(kRed, 3));
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
  } else if (name == QLatin1String("rowcross") || name == QLatin1String("rowspace") ||
             name == QLatin1String("rowlist")) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kPaper);
    // Three rows of height 5 start at y 4, 9.5 and 15. The variants below reuse these numbers, so
    // a change of the 5.5 step must be made there too.
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(2, 4 + i * 5.5, 20, 5));
    if (name == QLatin1String("rowcross")) {
      p.setPen(pen(kRed, 2.4));
      p.drawLine(QPointF(13, 12), QPointF(21, 20));
      p.drawLine(QPointF(21, 12), QPointF(13, 20));
    } else if (name == QLatin1String("rowspace")) {
      // Repaints the middle row in light blue, still with the thin ink pen set above.
      p.setBrush(QColor(0xcf, 0xe3, 0xfa));
      p.drawRect(QRectF(2, 9.5, 20, 5));
    } else {
      p.setPen(pen(kBlue, 1.4));
      // The lines fall on the middle of each row: 4 + 2.5 gives 6.5, then 12 and 17.5.
      for (int i = 0; i < 3; ++i) p.drawLine(QPointF(5, 6.5 + i * 5.5), QPointF(15, 6.5 + i * 5.5));
    }
  } else if (name == QLatin1String("pencil")) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kYellow);
    QPolygonF body({QPointF(15, 3), QPointF(21, 9), QPointF(9, 21), QPointF(3, 15)});
    p.drawPolygon(body);
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF({QPointF(3, 15), QPointF(9, 21), QPointF(2, 22)}));
  } else if (name == QLatin1String("floppy")) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(7, 3, 10, 6));
    p.drawRect(QRectF(6, 13, 12, 8));
  } else if (name == QLatin1String("check")) {
    p.setPen(pen(kGreen, 3.2));
    p.drawPolyline(QPolygonF({QPointF(4, 12.5), QPointF(9.5, 18), QPointF(20, 6)}));
  } else if (name == QLatin1String("play") || name == QLatin1String("play1")) {
    p.setPen(pen(kGreen.darker(130), 1.2));
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({QPointF(6, 4), QPointF(20, 12), QPointF(6, 20)}));
    // The digit's box is centred at x 9.5, left of the triangle's middle, because the shape is
    // tallest on that side.
    if (name == QLatin1String("play1")) text(p, QRectF(5, 7, 9, 10), "1", Qt::white, 9);
  } else if (name == QLatin1String("help") || name == QLatin1String("info")) {
    p.setPen(pen(kBlue.darker(130), 1.2));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    text(p, QRectF(2, 2, 20, 20), name == QLatin1String("help") ? "?" : "i", Qt::white, 14);
  } else if (name == QLatin1String("page")) {
    page(p, QRectF(5, 2, 14, 20));
    p.setPen(pen(kGrey, 1.2));
    // Four lines at y 9, 12, 15 and 18, starting below the fold, which ends at y 7.
    for (int i = 0; i < 4; ++i) p.drawLine(QPointF(8, 9 + i * 3), QPointF(16, 9 + i * 3));
  } else if (name == QLatin1String("table")) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 4, 18, 16));
    // The header fill starts at the inner edge of the 1.2 wide frame, 0.6 inside it on the left,
    // top and right. It comes before the grid lines, so the line at y 8 covers its lower edge.
    p.fillRect(QRectF(3.6, 4.6, 16.8, 3.8), QColor(0xcf, 0xe3, 0xfa));
    for (int i = 1; i < 4; ++i) p.drawLine(QPointF(3, 4 + i * 4), QPointF(21, 4 + i * 4));
    p.drawLine(QPointF(10, 4), QPointF(10, 20));
  } else if (name == QLatin1String("legend")) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 3, 18, 18));
    const QColor dots[] = {kBlue, kGreen, kOrange};
    for (int i = 0; i < 3; ++i) {
      // Pen and brush change within each turn: the dot has no outline, while the line beside it
      // needs the grey pen. Both are therefore set again for every entry.
      p.setPen(Qt::NoPen);
      p.setBrush(dots[i]);
      p.drawEllipse(QPointF(7, 7.5 + i * 4.5), 1.6, 1.6);
      p.setPen(pen(kGrey, 1.3));
      p.drawLine(QPointF(10, 7.5 + i * 4.5), QPointF(18, 7.5 + i * 4.5));
    }
  } else if (name == QLatin1String("magnifier")) {
    p.setPen(pen(kInk, 2.4));
    p.setBrush(QColor(0xcf, 0xe3, 0xfa));
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.setPen(pen(kInk, 3.2));
    // The handle begins just outside the lens, whose edge on the diagonal is 10 + 6 / sqrt(2),
    // about 14.2.
    p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
  } else if (name == QLatin1String("pages")) {
    page(p, QRectF(3, 2, 12, 15));
    page(p, QRectF(9, 7, 12, 15));
  } else if (name == QLatin1String("down") || name == QLatin1String("up")) {
    p.setPen(pen(kInk, 1.4));
    // The open tray is common to both names; only the arrow's direction and colour differ.
    p.drawPolyline(QPolygonF({QPointF(3, 15), QPointF(3, 21), QPointF(21, 21), QPointF(21, 15)}));
    if (name == QLatin1String("down"))
      arrow(p, QPointF(12, 2), QPointF(12, 17), kBlue);
    else
      arrow(p, QPointF(12, 17), QPointF(12, 2), kGreen);
  } else if (name == QLatin1String("undo")) {
    p.setPen(pen(kBlue, 2.2));
    QPainterPath path;
    path.moveTo(6, 10);
    path.cubicTo(10, 4, 21, 5, 19, 14);
    path.cubicTo(18, 18, 14, 20, 10, 19);
    p.drawPath(path);
    p.drawLine(QPointF(6, 10), QPointF(6, 4));
    p.drawLine(QPointF(6, 10), QPointF(12, 10));
  } else if (name == QLatin1String("calculator")) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kGrey.lighter(130));
    p.drawRoundedRect(QRectF(5, 2, 14, 20), 2, 2);
    p.setBrush(QColor(0xd8, 0xf0, 0xd0));
    p.drawRect(QRectF(7, 4, 10, 4));
    p.setBrush(kPaper);
    // Nine keys in steps of 3.6 across and 3.8 down. The columns start at x 7, 10.6 and 14.2, so
    // the last ends at 16.8, just within the display's right edge at 17.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) p.drawRect(QRectF(7 + c * 3.6, 10 + r * 3.8, 2.6, 2.6));
  } else if (name == QLatin1String("envelope")) {
    p.setPen(pen(kInk, 1.3));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2.5, 5.5, 19, 13));
    p.drawPolyline(QPolygonF({QPointF(2.5, 5.5), QPointF(12, 13), QPointF(21.5, 5.5)}));
  } else if (name == QLatin1String("person")) {
    // Only the argument "orange" changes the colour; another value, or none, gives blue.
    person(p, QPointF(12, 11), 1.0, arg == QLatin1String("orange") ? kOrange : kBlue);
  } else if (name == QLatin1String("persons")) {
    // The orange figure is drawn first so that the blue one overlaps it and stands in front.
    person(p, QPointF(15, 11), 0.85, kOrange);
    person(p, QPointF(9, 12), 0.9, kBlue);
  } else if (name == QLatin1String("box")) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(QColor(0xd9, 0xa8, 0x6c));
    // The three faces meet at (12, 12) and get darker from the top to the left to the right, which
    // gives the box its depth. Move that corner in all three polygons together.
    p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 4), QPointF(21, 8), QPointF(12, 12)}));
    p.setBrush(QColor(0xc2, 0x8d, 0x52));
    p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 12), QPointF(12, 21), QPointF(3, 17)}));
    p.setBrush(QColor(0xa9, 0x76, 0x3f));
    p.drawPolygon(QPolygonF({QPointF(21, 8), QPointF(12, 12), QPointF(12, 21), QPointF(21, 17)}));
  } else if (name == QLatin1String("truck")) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kBlue);
    p.drawRect(QRectF(2, 6, 12, 10));
    p.setBrush(kBlue.lighter(140));
    p.drawPolygon(QPolygonF(
        {QPointF(14, 9), QPointF(19, 9), QPointF(22, 13), QPointF(22, 16), QPointF(14, 16)}));
    p.setBrush(kInk);
    p.drawEllipse(QPointF(6, 17.5), 2.2, 2.2);
    p.drawEllipse(QPointF(18, 17.5), 2.2, 2.2);
  } else if (name == QLatin1String("bank")) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kGrey.lighter(140));
    p.drawPolygon(QPolygonF({QPointF(2, 8), QPointF(12, 3), QPointF(22, 8)}));
    for (int i = 0; i < 4; ++i) p.drawRect(QRectF(4 + i * 4.6, 9, 2, 8));
    p.drawRect(QRectF(2, 18, 20, 3));
  } else if (name == QLatin1String("phone")) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kGreen);
    QPainterPath h;
    h.moveTo(5, 3);
    h.lineTo(9, 3);
    h.lineTo(10, 8);
    h.lineTo(8, 10);
    h.cubicTo(9, 13, 11, 15, 14, 16);
    h.lineTo(16, 14);
    h.lineTo(21, 15);
    h.lineTo(21, 19);
    // The last curve returns to the starting point (5, 3), so the outline is closed without
    // closeSubpath().
    h.cubicTo(12, 21, 3, 12, 5, 3);
    p.drawPath(h);
  } else if (name == QLatin1String("clipboard")) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(QColor(0xc9, 0x9a, 0x6a));
    p.drawRoundedRect(QRectF(4, 3, 16, 19), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(6, 6, 12, 14));
    p.setBrush(kGrey);
    p.drawRect(QRectF(9, 2, 6, 3));
    p.setPen(pen(kGreen, 2));
    p.drawPolyline(QPolygonF({QPointF(8, 13), QPointF(11, 16), QPointF(16, 9)}));
  } else if (name == QLatin1String("trend")) {
    p.setPen(pen(kInk, 1.3));
    p.drawPolyline(QPolygonF({QPointF(3, 3), QPointF(3, 21), QPointF(21, 21)}));
    arrow(p, QPointF(5, 18), QPointF(20, 6), kGreen);
  } else if (name == QLatin1String("barchart")) {
    p.setPen(pen(kInk, 1.1));
    const QColor bars[] = {kBlue, kGreen, kOrange};
    const double heights[] = {8, 14, 11};
    for (int i = 0; i < 3; ++i) {
      p.setBrush(bars[i]);
      // Since y grows downwards, a bar's top is 21 minus its height: heights 8, 14 and 11 give
      // tops at 13, 7 and 10, and all bars stand on y 21.
      p.drawRect(QRectF(4 + i * 6, 21 - heights[i], 4.5, heights[i]));
    }
  } else if (name == QLatin1String("piechart")) {
    p.setPen(pen(kInk, 1.1));
    p.setBrush(kBlue);
    // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock. The slices
    // run from 90 to 290, from 290 to 400 (that is 40) and from 40 to 90 degrees, so 200 + 110 +
    // 50 fill the circle. The last uses a rectangle shifted right and up, which pulls it out of
    // the pie.
    p.drawPie(QRectF(3, 3, 18, 18), 90 * 16, 200 * 16);
    p.setBrush(kGreen);
    p.drawPie(QRectF(3, 3, 18, 18), 290 * 16, 110 * 16);
    p.setBrush(kOrange);
    p.drawPie(QRectF(4.5, 2, 18, 18), 40 * 16, 50 * 16);
  } else if (name == QLatin1String("gauge")) {
    p.setPen(pen(kInk, 1.3));
    p.setBrush(kPaper);
    // Only the upper half of the 20 x 20 square is drawn, so the dial's flat side lies at y 15
    // through the centre (12, 15). The three coloured arcs share that centre and take 60 degrees
    // each: green on the left, yellow on top, red on the right.
    p.drawPie(QRectF(2, 5, 20, 20), 0, 180 * 16);
    p.setPen(pen(kGreen, 2.4));
    p.drawArc(QRectF(4, 7, 16, 16), 120 * 16, 60 * 16);
    p.setPen(pen(kYellow, 2.4));
    p.drawArc(QRectF(4, 7, 16, 16), 60 * 16, 60 * 16);
    p.setPen(pen(kRed, 2.4));
    p.drawArc(QRectF(4, 7, 16, 16), 0, 60 * 16);
    p.setPen(pen(kInk, 1.8));
    p.drawLine(QPointF(12, 15), QPointF(17, 9));
  } else if (name == QLatin1String("globe")) {
    p.setPen(pen(kBlue.darker(130), 1.2));
    p.setBrush(kBlue.lighter(150));
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    // With an argument the globe carries that text; without one it gets a meridian, an equator and
    // an axis.
    if (!arg.isEmpty()) {
      text(p, QRectF(2, 2, 20, 20), arg, kBlue.darker(150), 12);
    } else {
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(12, 12), 4, 9.5);
      p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
      p.drawLine(QPointF(12, 2.5), QPointF(12, 21.5));
    }
  } else if (name == QLatin1String("paperclip")) {
    p.setPen(pen(kInk, 1.8));
    QPainterPath c;
    c.moveTo(15, 7);
    c.lineTo(15, 17);
    c.cubicTo(15, 22, 8, 22, 8, 17);
    c.lineTo(8, 5);
    c.cubicTo(8, 1, 13, 1, 13, 5);
    c.lineTo(13, 15);
    c.cubicTo(13, 17, 10, 17, 10, 15);
    c.lineTo(10, 7);
    p.drawPath(c);
  } else if (name == QLatin1String("plusminus")) {
    p.setPen(pen(kGreen, 2.6));
    p.drawLine(QPointF(4, 8), QPointF(12, 8));
    p.drawLine(QPointF(8, 4), QPointF(8, 12));
    p.setPen(pen(kRed, 2.6));
    p.drawLine(QPointF(12, 17), QPointF(20, 17));
  } else if (name == QLatin1String("tile")) {
    // The second argument is a colour name or #rrggbb text for QColor; without it the tile is
    // blue.
    tile(p, arg, QColor(arg2.isEmpty() ? QStringLiteral("#3b6db3") : arg2));
  } else if (name == QLatin1String("letters")) {
    tile(p, arg, kGrey.darker(120));
  } else if (name == QLatin1String("digit")) {
    p.setPen(pen(kBlue.darker(130), 1.2));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    text(p, QRectF(2, 2, 20, 20), arg, kBlue.darker(130), 14);
  } else if (name == QLatin1String("light")) {
    p.setPen(pen(QColor(arg).darker(160), 1.2));
    p.setBrush(QColor(arg));
    p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
    p.setPen(Qt::NoPen);
    // A small half-transparent white ellipse at the upper left gives the lamp its shine; it has no
    // outline, hence the NoPen above.
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawEllipse(QPointF(9.5, 9), 3, 2.2);
  } else if (name == QLatin1String("flag")) {
    p.setPen(pen(kInk, 1.6));
    p.drawLine(QPointF(5, 3), QPointF(5, 22));
    p.setPen(pen(QColor(arg).darker(150), 1.1));
    p.setBrush(QColor(arg));
    // The point (16, 10) lies inward between the two right-hand corners and gives the flag its
    // swallowtail.
    p.drawPolygon(QPolygonF(
        {QPointF(6, 4), QPointF(20, 6), QPointF(16, 10), QPointF(20, 14), QPointF(6, 13)}));
  } else if (name == QLatin1String("ticket")) {
    ticket(p, arg);
  } else if (name == QLatin1String("padlock")) {
    p.setPen(pen(kInk, 2));
    // Half an ellipse ending at (7, 9) and (17, 9), where the two straight legs take over. They go
    // down to y 11, and the body, painted afterwards from y 10.5, hides their ends.
    p.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
    p.drawLine(QPointF(7, 9), QPointF(7, 11));
    p.drawLine(QPointF(17, 9), QPointF(17, 11));
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kYellow);
    p.drawRoundedRect(QRectF(4.5, 10.5, 15, 11), 2, 2);
  } else if (name == QLatin1String("network")) {
    p.setPen(pen(kInk, 1.4));
    p.drawLine(QPointF(12, 7), QPointF(12, 13));
    p.drawLine(QPointF(5, 13), QPointF(19, 13));
    p.drawLine(QPointF(5, 13), QPointF(5, 16));
    p.drawLine(QPointF(19, 13), QPointF(19, 16));
    p.setBrush(kBlue);
    p.drawRect(QRectF(8, 2, 8, 5));
    p.drawRect(QRectF(1.5, 16, 7, 5));
    p.drawRect(QRectF(15.5, 16, 7, 5));
  } else if (name == QLatin1String("picture")) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(QColor(0xcf, 0xe3, 0xfa));
    p.drawRect(QRectF(2.5, 4.5, 19, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF(
        {QPointF(3, 19), QPointF(9, 11), QPointF(13, 16), QPointF(16, 13), QPointF(21, 19)}));
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(16.5, 8.5), 2, 2);
  } else if (name == QLatin1String("gear") || name == QLatin1String("wheel")) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(name == QLatin1String("gear") ? kGrey : kBlue);
    QPainterPath g;
    // Zero teeth sends the wheel to the plain circle below, while the gear gets a toothed outline.
    const int teeth = name == QLatin1String("gear") ? 8 : 0;
    if (teeth) {
      // Two points per tooth, alternating between radius 9.5 and 7. With 8 teeth that makes 16
      // points, 22.5 degrees apart: the first is (21.5, 12), the second about (18.5, 14.7).
      for (int i = 0; i < teeth * 2; ++i) {
        const double a = i * M_PI / teeth;
        const double rad = (i % 2) ? 7.0 : 9.5;
        const QPointF pt(12 + rad * std::cos(a), 12 + rad * std::sin(a));
        if (i == 0)
          g.moveTo(pt);
        else
          g.lineTo(pt);
      }
      g.closeSubpath();
    } else {
      g.addEllipse(QPointF(12, 12), 9.5, 9.5);
    }
    QPainterPath hole;
    // The hole is cut out of the shape, so it stays transparent: radius 3 for the gear, 6.5 for
    // the wheel, which leaves a rim 3 units wide.
    hole.addEllipse(QPointF(12, 12), name == QLatin1String("gear") ? 3 : 6.5,
                    name == QLatin1String("gear") ? 3 : 6.5);
    p.drawPath(g.subtracted(hole));
    if (name == QLatin1String("wheel")) {
      p.setPen(pen(kBlue, 2));
      // Spokes are drawn after the ring and are 7 or about 6.7 long, just past the hole's radius
      // of 6.5, so they join the rim.
      p.drawLine(QPointF(12, 12), QPointF(12, 19));
      p.drawLine(QPointF(12, 12), QPointF(6, 9));
      p.drawLine(QPointF(12, 12), QPointF(18, 9));
    }
  } else if (name == QLatin1String("dots")) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(5 + i * 7, 12), 2.2, 2.2);
  } else if (name == QLatin1String("clock")) {
    p.setPen(pen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    p.setPen(pen(kBlue, 1.8));
    p.drawLine(QPointF(12, 12), QPointF(12, 6));
    p.drawLine(QPointF(12, 12), QPointF(16, 14));
  } else if (name == QLatin1String("text")) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2.5, 2.5, 19, 19));
    text(p, QRectF(2, 2, 20, 20), "T", kInk, 15, false);
  } else if (name == QLatin1String("barcode")) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    const double widths[] = {1.5, 1, 2, 1, 1, 2.5, 1, 1.5, 1, 2};
    double x = 3;
    // The count must match the number of widths. Each bar starts 0.8 after the end of the one
    // before: the first covers 3 to 4.5, the second starts at 5.3. No pen is set, as an outline
    // would narrow the gaps.
    for (int i = 0; i < 10; ++i) {
      p.drawRect(QRectF(x, 4, widths[i], 16));
      x += widths[i] + 0.8;
    }
  } else if (name == QLatin1String("tree")) {
    p.setPen(pen(kInk, 1.3));
    p.drawLine(QPointF(12, 7), QPointF(12, 11));
    p.drawLine(QPointF(5, 11), QPointF(19, 11));
    p.drawLine(QPointF(5, 11), QPointF(5, 15));
    p.drawLine(QPointF(19, 11), QPointF(19, 15));
    p.setBrush(QColor(0xd9, 0xa8, 0x6c));
    p.drawRect(QRectF(8, 2, 8, 5));
    p.drawRect(QRectF(2, 15, 6, 6));
    p.drawRect(QRectF(16, 15, 6, 6));
  } else {
    // A key without a drawing of its own: its initials on a tile.
    tile(p, key.left(2), kGrey.darker(120));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which picks its platform plugin when constructed. The
  // offscreen plugin needs no display; a value already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Checked after QGuiApplication is built, because its constructor removes the options Qt
  // recognises from argc and argv. Wrong usage returns 2, a file error 1.
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icons <keys.tsv> <output folder>\n");
    return 2;
  }
  QFile keys(QString::fromLocal8Bit(argv[1]));
  if (!keys.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const QDir out(QString::fromLocal8Bit(argv[2]));
  int written = 0;
  QTextStream in(&keys);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    // Skips blank lines and comments; a comment needs its # as the very first character, so
    // colours later in a line do no harm.
    if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList f = line.split(QLatin1Char('\t'));
    // The first column is the key, the second the glyph, and further columns are ignored. A line
    // without a tab has no glyph and is skipped.
    if (f.size() < 2) continue;
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be cleared before drawing; the alpha
    // channel keeps the background transparent.
    image.fill(Qt::transparent);
    {
      // The painter lives in its own block so that it has finished with the image before save()
      // reads it.
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::TextAntialiasing);
      draw(p, f[1], f[0]);
    }
    for (const QString& list : kLists) {
      // mkpath succeeds when the folder already exists, so repeating it for each key does no harm;
      // a folder that can't be made shows up as a failed save.
      out.mkpath(list);
      // The key becomes the file name, so a key listed twice overwrites its earlier picture,
      // though both count as written. The first failed save ends the run and leaves the files
      // written so far.
      if (!image.save(out.filePath(list + QLatin1Char('/') + f[0] + QStringLiteral(".png")),
                      "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f[0]));
        return 1;
      }
      ++written;
    }
  }
  // Counts files, not keys: 10 usable lines and seven lists give 70.
  std::printf("%d pictures written\n", written);
  return 0;
}
