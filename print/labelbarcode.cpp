/*
 * Turns a text into a libzint vector symbol and draws it scaled into a rectangle. A STILE code is
 * first mapped to a symbology, then encode builds the symbol and measures its bounds, and paint
 * derives its scale from those bounds. Each encode discards the symbol before it. After a failed
 * encode the bounds are empty, so paint draws nothing and the error text holds the reason.
 */
#include "print/labelbarcode.h"

#include <zint.h>

#include <QHash>
#include <QPainter>
#include <algorithm>

#include "print/moduledata.h"

namespace print {

namespace {

// The STILE table, read once from data/labels/stile.tsv.
const QHash<int, int>& stileTable() {
  // The static is filled on the first call and shared afterwards. If no lines are read the table
  // stays empty, and labelSymbology then answers Code 128 for each code.
  static const QHash<int, int> table = [] {
    QHash<int, int> t;
    QString failed;
    const QList<QStringList> lines = readDataTable(QStringLiteral("labels/stile.tsv"), failed);
    for (int i = 1; i < lines.size(); ++i) {  // the first line names the columns
      bool okStile = false, okZint = false;
      const int stile = lines[i].value(0).toInt(&okStile);
      const int zint = lines[i].value(1).toInt(&okZint);
      // A row is skipped unless both columns are whole numbers; when a STILE code occurs twice,
      // the later row wins.
      if (okStile && okZint) t.insert(stile, zint);
    }
    return t;
  }();
  return table;
}

}  // namespace

int labelSymbology(int stile) { return stileTable().value(stile, BARCODE_CODE128); }

LabelBarcode::LabelBarcode() = default;

LabelBarcode::~LabelBarcode() {
  if (symbol_) ZBarcode_Delete(symbol_);
}

bool LabelBarcode::encode(int symbology, const QString& text) {
  // Starting from a new symbol keeps bars and settings of an earlier call out of this one.
  if (symbol_) ZBarcode_Delete(symbol_);
  symbol_ = ZBarcode_Create();
  readable_.clear();
  error_.clear();
  bars_ = QRectF();
  if (!symbol_) {
    error_ = QStringLiteral("Out of memory");
    return false;
  }
  symbol_->symbology = symbology;
  symbol_->input_mode = UNICODE_MODE;
  symbol_->show_hrt = 1;  // the readable text is filled in; the run prints it itself
  // The bytes must be UTF-8 to match UNICODE_MODE, and the length passed is in bytes: "è" counts
  // as 2.
  const QByteArray data = text.toUtf8();
  const int rc = ZBarcode_Encode_and_Buffer_Vector(
      symbol_, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0);
  // Codes below ZINT_ERROR are warnings, and the symbol is still used.
  if (rc >= ZINT_ERROR || !symbol_->vector) {
    error_ = QString::fromUtf8(symbol_->errtxt);
    return false;
  }
  readable_ = QString::fromUtf8(reinterpret_cast<const char*>(symbol_->text));
  if (readable_.isEmpty()) readable_ = text;
  // The limits start reversed, so the first shape replaces all four; with no shape right stays
  // below left and the test further down reports an empty symbol.
  double left = 1e30, top = 1e30, right = -1e30, bottom = -1e30;
  for (const zint_vector_rect* r = symbol_->vector->rectangles; r; r = r->next) {
    left = std::min<double>(left, r->x);
    top = std::min<double>(top, r->y);
    right = std::max<double>(right, r->x + r->width);
    bottom = std::max<double>(bottom, r->y + r->height);
  }
  for (const zint_vector_hexagon* h = symbol_->vector->hexagons; h; h = h->next) {
    // A hexagon is placed by its centre, unlike a rectangle: centre 10 with diameter 4 spans 8 to
    // 12.
    left = std::min<double>(left, h->x - h->diameter / 2);
    top = std::min<double>(top, h->y - h->diameter / 2);
    right = std::max<double>(right, h->x + h->diameter / 2);
    bottom = std::max<double>(bottom, h->y + h->diameter / 2);
  }
  if (right <= left || bottom <= top) {
    error_ = QStringLiteral("Empty symbol");
    return false;
  }
  bars_ = QRectF(left, top, right - left, bottom - top);
  return true;
}

void LabelBarcode::paint(QPainter& painter, const QRectF& target) const {
  if (!symbol_ || !symbol_->vector || bars_.isEmpty() || target.isEmpty()) return;
  // Width and height scale separately, so proportions follow the target. With bars 50 wide and a
  // target 200 wide, a bar 10 units from the left edge lands 40 from the target's left.
  const double sx = target.width() / bars_.width();
  const double sy = target.height() / bars_.height();
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (const zint_vector_rect* r = symbol_->vector->rectangles; r; r = r->next) {
    // Colour 8 is white (a gap drawn on purpose, as in the centre of some symbols).
    painter.setBrush(r->colour == 8 ? Qt::white : Qt::black);
    painter.drawRect(QRectF(target.left() + (r->x - bars_.left()) * sx,
                            target.top() + (r->y - bars_.top()) * sy, r->width * sx,
                            r->height * sy));
  }
  // The last rectangle may have left the brush white.
  painter.setBrush(Qt::black);
  for (const zint_vector_hexagon* h = symbol_->vector->hexagons; h; h = h->next)
    painter.drawEllipse(QPointF(target.left() + (h->x - bars_.left()) * sx,
                                target.top() + (h->y - bars_.top()) * sy),
                        h->diameter * sx / 2, h->diameter * sy / 2);
  painter.restore();
}

}  // namespace print
