#pragma once
// Number helpers of the editing windows: rounding on the decimal text of a value, the
// company's price and quantity formats, number fields and check boxes kept in step with the
// stored flags.

#include <QString>

class QCheckBox;
class QLineEdit;
class QWidget;

namespace platform::db {
class Recordset;
}

namespace core {

// The shortest decimal text that reads back as the same double, in fixed notation with "."
// ("2.675", "0.1", "-3", "0.0000005"). Rounding works on this text, never on the binary value.
QString ShortestDecimal(double value);

// Rounds half away from zero on the decimal text of the magnitude (at most ten fractional
// digits): decimals 0 to 5 round, above 5 cut. decimals < 0 means the currency's NumDec.
// Values below 0.000001 in magnitude give 0.
double Arrotonda(double value, int decimals = -1);

// True when numbers are written with the decimal comma and the thousands point (Italy).
bool DecimalComma();
// A number as the regional conversion writes it: shortest form, no grouping, the regional
// decimal separator (1,5 in Italy, 1.5 elsewhere).
QString CStrNum(double value);
// Reads a number the regional way ("1,5" in Italy, thousands separators allowed); `ok`
// false when the text is no number (an empty text included).
double CDblNum(const QString& text, bool* ok);
// Reads the leading number of a text with "." as the decimal separator ("1.5kg" is 1.5);
// `ok` false when no digit is read.
double ValNum(const QString& text, bool* ok);
// Reads the text of a number box as the number check of the boxes does: a text with a point
// by its leading number with the point as decimal separator ("1.5"), any other the regional
// way ("1,5" in Italy); `ok` false when it holds no number.
double TypedNumber(const QString& text, bool* ok);

// Formats of the display controls for the company's decimals.
QString FormatoPrezzi(int numDecD);  // "#,###.#0", "#,###.##0" ...
QString FormatoQuant(int numDecQ);
bool IsColonnaPrezzo(const QString& boundField);
bool IsColonnaQuant(const QString& boundField);
bool IsCampoQuant(const QString& boundFieldOrTag);

// "*" becomes the price format, "**" the quantity format (nothing else happens). Otherwise
// the control (a single box) gets the price format, or the quantity format when its bound
// field (dynamic property "DataField"), or its tag (property "Tag") when unbound, is a
// quantity field; the format is left in the control's property "Format". Grids are not
// handled here: they are formatted column by column by their own helper.
void GestNumDecD(QWidget* control, QString& format);

// Rewrites a number box's text as a number; 0 done, -1 rejected (message 223, the previous
// value put back). A box bound to a record field (property "DataField") whose text the user
// did not change is left alone.
int VerifCampoNum(QLineEdit* field, const QString& previousValue);

// Asks (message 230) and clears one field of the current record: an empty text for a text
// field, else 0.
void AzzeraCampo(const QString& fieldName, platform::db::Recordset& rs);

// Asks (message `msgNumber`) before a check box changes a stored flag: -1 when confirmed,
// else 0; a refusal turns the box back.
int VrfCheckBox(QCheckBox* box, const QString& fieldName, int msgNumber,
                platform::db::Recordset& rs);

// Sets a check box from a stored flag (a null flag leaves it); a non-zero enable flag
// enables the box. 0, or -1 after the error was reported.
int InsCheckBox(QCheckBox* box, const QString& fieldName, int enable, platform::db::Recordset& rs);

// Outside Italy, gives a text box its tooltip.
void InsTextTTT(const QString& text, QWidget* control);

}  // namespace core
