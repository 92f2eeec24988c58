/*
 * Converts numbers to text and back with the country's separators, rounds amounts on their decimal
 * digits, and applies the session's decimals to fields and grids. ShortestDecimal supplies the
 * digits for both writing and rounding, while CDblNum does the strict reading and ValNum the
 * lenient one. GestNumDecD leaves the chosen format on a control as a property, and VerifCampoNum
 * later takes the number of decimals from that property. The check box functions compare a box
 * with the current row or align it to that row.
 */
#include "core/values/numbers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QStringList>
#include <QVariant>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/numbertext.h"

namespace core {

namespace {

namespace ui = platform::ui;

// Adds one to a text of decimal digits ("099" -> "100", "99" -> "100").
std::string incrementDigits(std::string digits) {
  for (int i = static_cast<int>(digits.size()) - 1; i >= 0; --i) {
    if (digits[i] < '9') {
      ++digits[i];
      return digits;
    }
    // A 9 turns to 0 and the carry moves left; leaving the loop means every digit was a 9.
    digits[i] = '0';
  }
  return "1" + digits;
}

// Rounds the digits whole.frac half up at `decimals` fractional digits (frac longer than
// decimals); gives the new whole and fractional parts.
void roundDigits(std::string& whole, std::string& frac, size_t decimals) {
  const bool up = frac[decimals] >= '5';
  // The parts are joined so that a carry can cross the point: 0.996 at two decimals gives "099",
  // then "100", cut into "1" and "00".
  std::string n = whole + frac.substr(0, decimals);
  if (up) n = incrementDigits(n);
  whole = n.substr(0, n.size() - decimals);
  frac = n.substr(n.size() - decimals);
  if (whole.empty()) whole = "0";
}

// from_chars expects '.' whatever the C locale, which matches the text built here.
double parseDigits(const std::string& whole, const std::string& frac) {
  const std::string text = frac.empty() ? whole : whole + "." + frac;
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

}  // namespace

// Gives the fewest digits that read back as the same double, without an exponent; the rounding
// code relies on that when it looks for '.'. The buffer has room for the 300 and more digits of
// extreme values.
QString ShortestDecimal(double value) {
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
}

// Rounds the magnitude and puts the sign back at the end, so halves go away from zero. A negative
// decimals means the session's NumDec.
double Arrotonda(double value, int decimals) {
  if (decimals < 0) decimals = session().NumDec;
  // Written as a negated comparison so that NaN, which fails every comparison, also gives 0.
  if (!(std::fabs(value) >= 0.000001)) return 0;
  const bool negative = value < 0;
  const std::string text = ShortestDecimal(std::fabs(value)).toStdString();
  const size_t dot = text.find('.');
  if (dot == std::string::npos) return value;  // a whole value stays as it is
  std::string whole = text.substr(0, dot);
  std::string frac = text.substr(dot + 1);
  // The value written with at most ten decimals, trailing zeros dropped.
  if (frac.size() > 10) roundDigits(whole, frac, 10);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();

  // The ten-decimal step removes binary noise before the real rounding: 1.00499999999999 first
  // becomes 1.005, then 1.01 at two decimals.
  double result;
  if (frac.empty()) {
    result = parseDigits(whole, frac);
  } else if (decimals == 0) {
    // With no decimals the first fractional digit alone decides, and the carry stays in the whole
    // part: 9.5 gives 10.
    if (frac[0] >= '5') whole = incrementDigits(whole);
    result = parseDigits(whole, std::string());
  } else if (decimals <= 5) {
    if (frac.size() > static_cast<size_t>(decimals))
      roundDigits(whole, frac, static_cast<size_t>(decimals));
    result = parseDigits(whole, frac);
  } else {
    // From six decimals on the surplus digits are cut, not rounded: 1.2345678 at 6 gives 1.234567.
    if (frac.size() > static_cast<size_t>(decimals)) frac.resize(static_cast<size_t>(decimals));
    result = parseDigits(whole, frac);
  }
  return negative ? -result : result;
}

// Format, CStrNum and NumberSeparatorsOfSession all ask here, so numbers are written and read by
// the same rule.
bool DecimalComma() { return session().IsoPaese.trimmed().toUpper() == QLatin1String("IT"); }

QString CStrNum(double value) {
  QString t = ShortestDecimal(value);
  // Arrotonda(-0.4, 0) returns a negative zero, which would otherwise show its minus.
  if (t == QLatin1String("-0")) t = QStringLiteral("0");
  if (DecimalComma()) t.replace(QLatin1Char('.'), QLatin1Char(','));
  return t;
}

ui::NumberSeparators NumberSeparatorsOfSession() {
  // The decimal separator comes first, then the thousands separator.
  if (DecimalComma()) return {QLatin1Char(','), QLatin1Char('.')};
  return {QLatin1Char('.'), QLatin1Char(',')};
}

// Unreadable text gives 0, so a caller that must tell it from a real zero passes ok.
double CDblNum(const QString& text, bool* ok, int decimals) {
  const std::optional<double> v = ui::ReadNumber(text, NumberSeparatorsOfSession(), decimals);
  if (ok) *ok = v.has_value();
  return v.value_or(0);
}

double FileNumber(const QString& text, bool* ok) {
  bool read = false;
  // The session's reading goes first: replacing commas at once would turn "1.234,50" into
  // "1.234.50", which ValNum reads as 1.234.
  const double v = CDblNum(text, &read);
  if (read) {
    if (ok) *ok = true;
    return v;
  }
  return ValNum(QString(text).replace(QLatin1Char(','), QLatin1Char('.')), ok);
}

// Counts the placeholders after the point in the first section: "#,###.#0" gives 2, "0." gives 0,
// and "000" gives -1 because it has no point.
int FormatDecimals(const QString& format) {
  const QString f = format.section(QLatin1Char(';'), 0, 0);
  const qsizetype point = f.indexOf(QLatin1Char('.'));
  if (point < 0) return -1;
  int n = 0;
  for (qsizetype i = point + 1; i < f.size(); ++i)
    if (f[i] == QLatin1Char('0') || f[i] == QLatin1Char('#')) ++n;
  return n;
}

// Reads the number at the start of the text and ignores the rest: " -12.5 kg" gives -12.5. A comma
// ends the number, whatever the country.
double ValNum(const QString& text, bool* ok) {
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n && text[i].isSpace()) ++i;
  QString t;
  if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) t += text[i++];
  bool digits = false, dot = false;
  for (; i < n; ++i) {
    const QChar c = text[i];
    // isDigit() also accepts digits of other scripts; the second test keeps to ASCII.
    if (c.isDigit() && c.unicode() < 128) {
      digits = true;
      t += c;
    } else if (c == QLatin1Char('.') && !dot) {
      dot = true;
      t += c;
    } else {
      break;
    }
  }
  // A lone sign or point is not a number: the result is 0 and ok is false.
  if (ok) *ok = digits;
  if (!digits) return 0;
  return QLocale::c().toDouble(t);
}

// Each format has as many placeholders after the point as it has decimals, so FormatDecimals gets
// the same number back. Counts without a case of their own get two decimals.
QString FormatoPrezzi(int numDecD) {
  switch (numDecD) {
    case 3:
      return QStringLiteral("#,###.##0");
    case 4:
      return QStringLiteral("#,###.###0");
    case 5:
      return QStringLiteral("#,###.####0");
    case 6:
      return QStringLiteral("#,###.#####0");
    default:
      return QStringLiteral("#,###.#0");
  }
}

// Unlike prices, quantities have a one-decimal format, and 5 or 6 fall back to two decimals.
QString FormatoQuant(int numDecQ) {
  switch (numDecQ) {
    case 1:
      return QStringLiteral("#,###.0");
    case 3:
      return QStringLiteral("#,###.##0");
    case 4:
      return QStringLiteral("#,###.###0");
    default:
      return QStringLiteral("#,###.#0");
  }
}

bool IsColonnaPrezzo(const QString& boundField) {
  static const QStringList names = {"PREZZ_ACQU", "PREZZ_ORIG",  "PREZZ_SCONT", "PREZZ_SCRC",
                                    "PREZZ_VEND", "PREZZ_IVATO", "PREZZ_LIST",  "PREZZ_VEN1",
                                    "LISTINO",    "VALUTA",      "COSTUNIT_CC", "COSTOINVENT"};
  return names.contains(boundField.trimmed().toUpper());
}

bool IsColonnaQuant(const QString& boundField) {
  static const QStringList names = {"QUANTITA",    "QUANTITA1", "QUANTITA2", "QUANTITA3",
                                    "ORDINATO",    "IMPEGNATO", "COLLPES",   "QUANT_CC",
                                    "QUANT_SETUP", "QTAINVENT", "QTAPROD",   "AX",
                                    "BX",          "CX",        "PESOSP"};
  return names.contains(boundField.trimmed().toUpper());
}

// Used for single controls, with a list of its own: "PEZZI" counts as a quantity here but not in
// IsColonnaQuant.
bool IsCampoQuant(const QString& boundFieldOrTag) {
  static const QStringList names = {"QUANTITA", "QUANT_RIOR", "QTAINVENT", "QTAPROD",
                                    "PEZZI",    "RICARICO",   "SCONTO1"};
  return names.contains(boundFieldOrTag.trimmed().toUpper());
}

// The format argument has three uses: "*" and "**" ask for the price or quantity format in return,
// without touching the control; for a grid it names the column to leave out; for other controls it
// is not read.
void GestNumDecD(QWidget* control, QString& format) {
  const Session& s = session();
  if (format == QLatin1String("*")) {
    format = FormatoPrezzi(s.NumDecD);
    return;
  }
  if (format == QLatin1String("**")) {
    format = FormatoQuant(s.NumDecQ);
    return;
  }
  auto body = [&] {
    if (!control) return;
    if (control->objectName().startsWith(QLatin1String("Grid"))) {
      // Every visible column bound to a price or quantity field, except the field named
      // by the argument, gets the company's format.
      auto* grid = qobject_cast<ui::DataGrid*>(control);
      if (!grid) return;
      const QString leftOut = format.trimmed().toUpper();
      ui::DataGridColumns& columns = grid->Columns();
      for (int i = 0; i < columns.Count(); ++i) {
        ui::DataGridColumn& c = columns[i];
        const QString field = c.DataField().trimmed().toUpper();
        // Columns in neither list keep the format they have.
        if (!c.Visible() || field == leftOut) continue;
        if (IsColonnaPrezzo(field))
          c.setNumberFormat(FormatoPrezzi(s.NumDecD));
        else if (IsColonnaQuant(field))
          c.setNumberFormat(FormatoQuant(s.NumDecQ));
      }
      return;
    }
    QString key = control->property("DataField").toString();
    // An unbound control can be recognised by its Tag; a key that is no quantity gets the price
    // format.
    if (key.isEmpty()) key = control->property("Tag").toString();
    const QString chosen = IsCampoQuant(key) ? FormatoQuant(s.NumDecQ) : FormatoPrezzi(s.NumDecD);
    if (auto* box = qobject_cast<ui::MaskEdBox*>(control)) box->setFormat(chosen);
    // VerifCampoNum reads this property to learn how many decimals to accept.
    control->setProperty("Format", chosen);
  };
  runProcedure(QStringLiteral("Sect. GestNumDecD()"), body);
}

// Returns 0 when the text stands and -1 when it was refused and previousValue put back.
int VerifCampoNum(QLineEdit* field, const QString& previousValue) {
  if (!field) return 0;
  // A bound field the user has not edited is left alone; an unbound one is checked at each call.
  if (!field->property("DataField").toString().isEmpty() && !field->isModified()) return 0;
  const QString text = field->text();
  bool ok = false;
  const double v = CDblNum(text, &ok, FormatDecimals(field->property("Format").toString()));
  // A bound box wrote the text into its record as it was typed: the record takes what the
  // box shows afterwards, so that a refused text never reaches the database.
  auto shown = [field](const QString& value) {
    // setText() does not emit textEdited, so for a bound box the signal is sent by hand. It also
    // clears the modified flag, so a repeated check of a bound field returns at once.
    field->setText(value);
    if (ui::FieldBinding::of(field)) Q_EMIT field->textEdited(value);
  };
  if (!ok) {
    ui::Dialogs::msgBox(DizionMsg(223), ui::vbInformation);
    shown(previousValue);
    return -1;
  }
  // The record already holds the typed amount; it is written again only when the box rounded
  // it, so that an amount kept as typed keeps its typed form in the box.
  bool typedOk = false;
  // Read again without the format's decimals, to compare the amount as typed with the one in v.
  const double typed = CDblNum(text, &typedOk);
  if (typedOk && typed == v)
    field->setText(CStrNum(v));
  else
    shown(CStrNum(v));
  return 0;
}

void AzzeraCampo(const QString& fieldName, platform::db::Recordset& rs) {
  if (ui::Dialogs::msgBox(DizionMsg(230), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
  auto f = rs.field(fieldName);
  const QVariant v = f.Value();
  // A null value tells nothing about its type, so the column's declared type decides.
  const bool holdsText =
      v.isNull() ? f.Type() == platform::db::FieldType::Text : v.typeId() == QMetaType::QString;
  if (holdsText)
    f.setValue(QString(""));
  else
    f.setValue(0);
}

// Returns -1 only when the user confirms a change against the stored value; no current row, no
// difference or a refusal all give 0.
int VrfCheckBox(QCheckBox* box, const QString& fieldName, int msgNumber,
                platform::db::Recordset& rs) {
  auto body = [&] {
    if (rs.bof() || rs.eof()) return 0;
    const QVariant stored = rs.field(fieldName).Value();
    if (!stored.isNull()) {
      // A null stored value skips this comparison, so the question is asked for either state.
      const bool flag = stored.toBool();
      if ((box->checkState() == Qt::Checked && flag) ||
          (box->checkState() == Qt::Unchecked && !flag))
        return 0;
    }
    if (ui::Dialogs::msgBox(DizionMsg(msgNumber), ui::vbYesNo + ui::vbQuestion) == ui::vbYes)
      return -1;
    // A refusal turns the box back, after which it agrees again with a stored value that is not
    // null.
    box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    return 0;
  };
  return runProcedure(QStringLiteral("Sect. VrfCheckBox()"), body, 0);
}

// Brings the box in line with the current row, so that VrfCheckBox then finds no difference. A
// null value leaves the state as it is.
int InsCheckBox(QCheckBox* box, const QString& fieldName, int enable, platform::db::Recordset& rs) {
  auto body = [&] {
    if (rs.bof() || rs.eof()) return 0;
    // enable can only switch the box on; 0 does not disable it.
    if (enable != 0) box->setEnabled(true);
    const QVariant stored = rs.field(fieldName).Value();
    if (stored.isNull()) return 0;
    const Qt::CheckState want = stored.toBool() ? Qt::Checked : Qt::Unchecked;
    if (box->checkState() != want) box->setCheckState(want);
    return 0;
  };
  return runProcedure(QStringLiteral("Sect. InsCheckBox()"), body, -1);
}

// Sets the text as a tooltip for countries other than "IT", and only on line edits; other controls
// are left unchanged.
void InsTextTTT(const QString& text, QWidget* control) {
  auto body = [&] {
    if (session().IsoPaese.trimmed().toUpper() == QLatin1String("IT")) return;
    auto* box = qobject_cast<QLineEdit*>(control);
    if (box && box->toolTip() != text) box->setToolTip(text);
  };
  runProcedure(QStringLiteral("Sect. InsTextTTT()"), body);
}

}  // namespace core
