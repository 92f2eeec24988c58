#pragma once
// Export value formats: text export files and labels are built field by field from stored
// layouts, each field with a format code (FORMATO) and a length (LUNGHEZZA). VrfFormato turns
// one value into its field's format before the caller writes it.
//
// Codes: empty (unchanged); "Z" + code (a value "0" becomes a blank first); "####-##-##",
// "YYYY-MM-DD", "YYYYMMDD" (a six-digit date of the installation's order written so);
// ">" + date format; "<" + format (cut to LUNGHEZZA and trimmed first); "W" + integer
// format + "." + decimal format (a number without decimal separator); "X" + one character
// (that character LUNGHEZZA times, right-aligned in LUNGHEZZA characters); any other code
// is a format of numbers, dates or texts.

#include <QString>
#include <QVariant>

class QDate;

namespace platform::db {
class Recordset;
}

namespace core {

// A layout field: its format code (null or text) and length.
struct LayoutField {
  QVariant FORMATO;
  int LUNGHEZZA = 0;
};

// Converts the value in place. A value that does not fit its code is reported ("Sect.
// VrfFormato()") and keeps what it held when the error arose.
void VrfFormato(const LayoutField& field, QString& value);
// The same for the current row of a layout recordset (fields FORMATO and LUNGHEZZA).
void VrfFormato(platform::db::Recordset& layout, QString& value);

// The formatter behind VrfFormato (kept apart from the program-wide Format).
namespace exportformat {

// The value written through a format of the common format-code syntax: numbers ("0", "#",
// "." decimal and "," thousands positions, "\" and quoted literals, sections split by ";"),
// dates ("d", "dd", "m", "mm", "mmm", "mmmm", "yy", "yyyy", "h", "hh", "n", "nn", "s", "ss",
// "/" and ":") and texts ("@", "&", "<", ">", "!"). Numbers are read and written with the
// installation's decimal separator ("," and "." for thousands; "." for the country "US").
// A value that is not a number for a number format comes back unchanged; a value that is
// not a date for a date format is a run-time error 13 (thrown).
QString formatValue(const QString& value, const QString& format);
// A date written through a date format (tokens as above, letters in any case).
QString formatDate(const QDate& date, const QString& format);

}  // namespace exportformat

}  // namespace core
