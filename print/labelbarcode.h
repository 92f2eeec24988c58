#pragma once
// The barcodes of labels, drawn by libzint: the symbology of a STILE code (data/labels/
// stile.tsv), and a symbol painted as vectors into a rectangle of the printed page.

#include <QRectF>
#include <QString>

class QPainter;
struct zint_symbol;

namespace print {

// The zint symbology of a STILE code; Code 128 for a code the table does not list.
int labelSymbology(int stile);

// One encoded symbol: its bars in the symbol's own units and the readable text zint gives.
class LabelBarcode {
 public:
  LabelBarcode();
  ~LabelBarcode();
  LabelBarcode(const LabelBarcode&) = delete;
  LabelBarcode& operator=(const LabelBarcode&) = delete;

  // Encodes `text` in `symbology`; false (with errorText) when zint refuses it.
  bool encode(int symbology, const QString& text);
  QString readableText() const { return readable_; }
  QString errorText() const { return error_; }
  // Paints the bars stretched into `target` (device units of the painter).
  void paint(QPainter& painter, const QRectF& target) const;

 private:
  zint_symbol* symbol_ = nullptr;
  QString readable_;
  QString error_;
  QRectF bars_;  // the bounds of the bars in zint's units
};

}  // namespace print
