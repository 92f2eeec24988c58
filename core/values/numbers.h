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
namespace platform::ui {
struct NumberSeparators;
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
// Reads a shown or typed number the regional way: the one reading of the program, with the
// separators of the country (platform/ui/numbertext.h tells how "2.280,00", "1.050", "1.5"
// and "0,5" read). `decimals` is the field's number of decimals (-1 when it has none of its
// own). `ok` false when the text is no number (an empty text included); the value is then 0.
double CDblNum(const QString& text, bool* ok, int decimals = -1);
// The separators of the country, as the controls read and write numbers.
platform::ui::NumberSeparators NumberSeparatorsOfSession();
// Val: the leading number of a stored text with "." as the decimal separator ("1.5kg" is
// 1.5); `ok` false when no digit is read. Never for a text a person typed or a control shows.
double ValNum(const QString& text, bool* ok);
// A number of an imported text file, written as the program shows numbers ("1.234,50" in
// Italy) or with a decimal comma anywhere ("12,5"); a text that is no such number gives its
// leading number with "," read as "." (Val), 0 when it has none (`ok` then false).
double FileNumber(const QString& text, bool* ok = nullptr);
// The decimals of a display format ("#,###.##0" has 3, "#,##0.00" 2); -1 without any.
int FormatDecimals(const QString& format);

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
