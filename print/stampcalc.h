#pragma once
// Character-cell printing of one field: a value formatted to a fixed-width text and printed
// at a column and a row of the current printer's page, or stored as a row of the text print
// table tbStamp (per user and workstation) from which whole listing lines are built.

#include <QString>
#include <QVariant>
#include <optional>

#include "platform/db/fwd.h"

namespace print {

// The font columns of a module field (tbModuli) that a field printed with a font of its own
// brings along.
struct FieldFont {
  QString campo;
  QString fontName;
  double fontSize = 0;
  bool bold = false, italic = false, underline = false, strikethru = false;
  qint64 color = 0;
};

// Twips of the character grid: a row is 240 twips, a column 120 (87 in compressed print in
// the default font).
inline constexpr double kRowTwips = 240;
inline constexpr double kColumnTwips = 120;
inline constexpr double kCompressedColumnTwips = 87;

// Output modes of StampCalc.
inline constexpr int kPrintOnly = 0;
inline constexpr int kStoreOnly = -1;

// Formats `value` with `format` (trimmed in place; the prefixes "Z", "ZI", "ZL", "ZD" and "F"
// are taken off) and prints it at (column, row) plus `offset` twips down (output 0), stores it
// in `table` (output -1) or does both, printing where the printer stands (any other output).
// `zeroFlag` -1 prints a zero amount as blanks; a format beginning with "Z" sets it to 0.
// Nothing happens for a page outside firstPage..lastPage. `decimals` (null: the currency's)
// is used by the "Max" format. Gives the text printed or stored.
QString StampCalc(const QVariant& value, QString& format, int column, int row, double offset,
                  bool compressed, int& zeroFlag, int output,
                  const platform::db::RecordsetPtr& table, int page, const QVariant& decimals,
                  int firstPage, int lastPage, const std::optional<FieldFont>& font);

// The text of one field without printing or storing anything (the formatting steps of
// StampCalc).
QString formatField(const QVariant& value, QString& format, int& zeroFlag, const QVariant& decimals,
                    const std::optional<FieldFont>& font, QString& step);

}  // namespace print
