#pragma once
// The table exchange layouts (tbImEx with its fields tbImExx of XIMPOSTAZ) and the format of
// their text files: fixed columns or separated fields, the text a value is written as and the
// value a field read from a line gives a column.
//
// Files are Windows-1252 with CR LF line ends (readAnsiLines reads LF too); values are never
// quoted and a separator inside a value is not escaped.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace exchange {

struct LayoutField {
  qlonglong sqz = 0;
  QString campo;      // CAMPO, trimmed
  QString type;       // TIPOCAMPO, trimmed, upper case
  int colonna = 1;    // COLONNA
  int lunghezza = 0;  // LUNGHEZZA
  int lungreale = 0;  // LUNGREALE
  QString integrat;   // INTEGRAT, trimmed
  QVariant formato;   // FORMATO
  bool fixedText() const { return type == QLatin1String("X") || campo == QLatin1String("*****"); }
  bool text() const { return type == QLatin1String("C") || type == QLatin1String("M"); }
};

struct Layout {
  qlonglong numero = 0;
  QString nome;
  QString direction;  // IMPEXP
  QString kind;       // TIPOTABELLA
  QString path;       // PATHH, trimmed
  bool separated = false;
  QString separator;  // SEPCAMPD
  int inizcamp = 0;
  bool sostapic = false;
  bool sincron = false;
  bool cancarmag = false;
  bool intestt = false;
  QString prefix;
  QString posfix;
  QList<LayoutField> fields;  // SQZ order
};

// The layout `numero` with its fields; none when it does not exist. Throws DbError.
std::optional<Layout> readLayout(qlonglong numero);

// ---- Writing ---------------------------------------------------------------------------

// A number as the files write it: up to 15 significant digits, "," before the decimals, no
// grouping, no decimals when whole and no zero before the comma between -1 and 1 (",5").
QString fileNumber(double value);

// The text of one field for a value read from the database (`boolean`: a yes/no column):
// fixed text, Null empty, texts as they are, numbers as fileNumber, "T"/"F"; cut to the width
// (fixed columns) or to 100 characters (separated) and trimmed; INTEGRAT before it; FORMATO
// through VrfFormato. A Null gives blanks of the width in fixed columns.
QString exportText(const LayoutField& field, const QVariant& value, bool boolean, bool separated);

// A line of fixed columns: 200 blanks, each field's text put over its columns in turn (the
// rest of the line moved left or right by a text shorter or longer than the width).
QString fixedLine(const QList<LayoutField>& fields, const QStringList& texts);
// The line with `text` put over the columns from `colonna` (from 1) for `lunghezza` characters:
// what stood there before the field, the text, then at most 200 characters of the old line
// after the field (a text shorter or longer than the width moves the rest).
QString placeFixed(const QString& line, int colonna, int lunghezza, const QString& text);
// A line of separated fields: each text trimmed and followed by the separator.
QString separatedLine(const QStringList& texts, const QString& separator);

// ---- Reading ---------------------------------------------------------------------------

// The line with its apostrophes turned into blanks (SOSTAPIC) or typographic apostrophes.
QString replaceApostrophes(const QString& line, bool toBlank);
// The texts of the layout's fields in a line (every field takes one file field; fixed-text
// ones included), trimmed: fixed columns the width at the column, separated fields from one
// separator to the next, with INIZCAMP other than 0 one leading file field skipped.
QStringList lineFields(const Layout& layout, const QString& line);

// What an imported text does to a column: nothing (`leave`), or the value to write.
struct ImportValue {
  bool leave = false;
  QVariant value;
};
// The value of a field's text for the column CAMPO (INTEGRAT already put before the text):
// texts upper-cased for NOMINATIVO... and DESCRIZION, PART_IVA zero-filled to 11 digits and
// padded to 11 characters, another empty text leaving the column; booleans "T", "-1", "1" and
// "F", "0", any other text leaving it; numbers the decimal number the text begins with.
ImportValue importValue(const LayoutField& field, const QString& text, bool boolean);
// The decimal number with which a text begins ("," read as "."; blanks inside skipped; a
// point after the first ends the number); 0 for none.
double leadingDecimal(const QString& text);

// Writes the lines to the native path in Windows-1252, each followed by CR LF; throws
// RuntimeError 75 when the file cannot be written.
void writeAnsiLines(const QString& nativePath, const QStringList& lines);

}  // namespace exchange
