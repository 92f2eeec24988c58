/*
 * Turns the raw value of an export field into its written form according to a format code. The
 * recordset overload of VrfFormato reads code and length and passes them to the other one, which
 * interprets the leading letter or sign and hands the rest to formatValue or formatDate.
 * formatValue sorts a format into text, date or number and calls the matching formatter.
 * Separators, name language and the order of date digits come from the session at each use. A
 * value that is no date throws and is reported by VrfFormato, while one that is no number passes
 * through unchanged.
 */
#include "core/values/exportformat.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <exception>

#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "platform/db/recordset.h"

namespace core {

namespace {

RuntimeError exportTypeMismatch() {
  return RuntimeError(13, QStringLiteral("Type mismatch"), QStringLiteral("Zumel"));
}

bool usCountry() { return session().IsoPaese.trimmed().compare("US", Qt::CaseInsensitive) == 0; }
QChar decimalSeparator() { return usCountry() ? u'.' : u','; }
QChar thousandsSeparator() { return usCountry() ? u',' : u'.'; }

enum class Kind { Number, Date, Text };

// The kind of a format: text placeholders make a text format, date letters a date format.
Kind kindOf(const QString& format) {
  // The first telling character outside quotes and not behind a backslash decides. "#,##0" has
  // none and is a number format, but "0 pcs" becomes a date format through its "s" unless the unit
  // is quoted.
  bool quoted = false;
  for (int i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c == u'"') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c == u'\\') {
      ++i;
      continue;
    }
    if (c == u'@' || c == u'&' || c == u'<' || c == u'>' || c == u'!') return Kind::Text;
    const QChar l = c.toLower();
    if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u'n' || l == u's' || l == u'w' ||
        l == u'q')
      return Kind::Date;
  }
  return Kind::Number;
}

// A number as decimal text: sign, integer digits (no leading zeros) and decimal digits.
struct Decimal {
  bool negative = false;
  QString integer;
  QString fraction;
};

// Reads a number written with the installation's separators (thousands separators allowed
// in the integer part); false when the text is not a number.
bool parseNumber(const QString& text, Decimal& d) {
  // Digits are appended to `d`, so the caller must pass a fresh one. With the Italian separators
  // "1.234,50" gives integer "1234" and fraction "50". Thousands separators are skipped wherever
  // they stand in the integer part, so "1.2" reads as 12.
  QString t = text.trimmed();
  if (t.isEmpty()) return false;
  if (t.startsWith(u'-') || t.startsWith(u'+')) {
    d.negative = t.startsWith(u'-');
    t = t.mid(1).trimmed();
  }
  const QChar dec = decimalSeparator();
  const QChar thou = thousandsSeparator();
  bool inFraction = false;
  bool anyDigit = false;
  for (QChar c : t) {
    if (c.isDigit() && c.unicode() < 128) {
      (inFraction ? d.fraction : d.integer) += c;
      anyDigit = true;
    } else if (c == dec && !inFraction) {
      inFraction = true;
    } else if (c == thou && !inFraction) {
      continue;
    } else {
      return false;
    }
  }
  // Refuses a lone sign or separator. The integer may still end up empty, as for "0", and
  // formatNumber then puts a "0" back.
  if (!anyDigit) return false;
  while (d.integer.startsWith(u'0')) d.integer.remove(0, 1);
  return true;
}

// The number written through the program-wide number formatter with the export's own
// separators.
QString formatNumber(const QString& value, const QString& format) {
  Decimal d;
  if (!parseNumber(value, d)) return value;
  const QString text = (d.negative ? QStringLiteral("-") : QString()) +
                       (d.integer.isEmpty() ? QStringLiteral("0") : d.integer) + QLatin1Char('.') +
                       (d.fraction.isEmpty() ? QStringLiteral("0") : d.fraction);
  return FormatNumber(text.toDouble(), format, decimalSeparator(), thousandsSeparator());
}

QString formatText(const QString& value, const QString& format) {
  bool lower = false, upper = false, leftToRight = false;
  struct Token {
    QChar placeholder;  // '@', '&' or null
    QString literal;
  };
  QList<Token> tokens;
  int holders = 0;
  bool quoted = false;
  for (int i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c == u'"') {
      quoted = !quoted;
    } else if (quoted) {
      tokens.append({QChar(), QString(c)});
    } else if (c == u'\\' && i + 1 < format.size()) {
      tokens.append({QChar(), QString(format.at(++i))});
    } else if (c == u'<') {
      lower = true;
    } else if (c == u'>') {
      upper = true;
    } else if (c == u'!') {
      leftToRight = true;
    } else if (c == u'@' || c == u'&') {
      tokens.append({c, QString()});
      ++holders;
    } else {
      tokens.append({QChar(), QString(c)});
    }
  }
  QString text = value;
  if (upper)
    text = text.toUpper();
  else if (lower)
    text = text.toLower();
  // Without placeholders only the change of case applies, and literals in the format are not
  // written.
  if (holders == 0) return text;
  QString out;
  // With "!" the value fills the placeholders from the left and surplus characters follow at the
  // end: "ABCDE" in "!@@-@@" gives "AB-CDE". A placeholder left over writes a blank for "@" and
  // nothing for "&".
  if (leftToRight) {
    int next = 0;
    for (const Token& t : tokens) {
      if (t.placeholder.isNull()) {
        out += t.literal;
      } else if (next < text.size()) {
        out += text.at(next++);
      } else if (t.placeholder == u'@') {
        out += u' ';
      }
    }
    return out + text.mid(next);
  }
  // The default fills from the right, so a short value is padded in front: "ABC" in "@@@@" gives "
  // ABC". Surplus characters go before the result: "ABCDE" in "@@-@@" gives "ABC-DE".
  int next = static_cast<int>(text.size()) - 1;
  for (int i = tokens.size() - 1; i >= 0; --i) {
    const Token& t = tokens[i];
    if (t.placeholder.isNull()) {
      out.prepend(t.literal);
    } else if (next >= 0) {
      out.prepend(text.at(next--));
    } else if (t.placeholder == u'@') {
      out.prepend(u' ');
    }
  }
  return text.left(next + 1) + out;
}

// Reads a value as a date: six digits (fewer are padded with leading zeros) in the
// installation's order, ddmmyy or mmddyy, two-digit years by the program-wide window.
QDate readDate6(const QString& value) {
  const QString t = value.trimmed();
  if (t.isEmpty() || t.size() > 6) throw exportTypeMismatch();
  for (QChar c : t)
    if (!c.isDigit() || c.unicode() > 127) throw exportTypeMismatch();
  // Restores zeros lost at the front: "10224" becomes "010224", which is 1 February 2024 when the
  // day comes first. A plain "0" becomes "000000" and is refused as a date.
  const QString digits = t.rightJustified(6, u'0');
  int a = digits.left(2).toInt(), b = digits.mid(2, 2).toInt(), yy = digits.right(2).toInt();
  // The digit order follows FmtData6, not the country that selects separators and month names.
  const bool monthFirst = session().FmtData6.trimmed().startsWith(u'm', Qt::CaseInsensitive);
  if (monthFirst) std::swap(a, b);
  const QDate date(FullYear(yy), b, a);
  if (!date.isValid()) throw exportTypeMismatch();
  return date;
}

}  // namespace

namespace exportformat {

QString formatDate(const QDate& date, const QString& format) {
  const QLocale locale(usCountry() ? QLocale::English : QLocale::Italian,
                       usCountry() ? QLocale::UnitedStates : QLocale::Italy);
  QString out;
  bool quoted = false;
  for (int i = 0; i < format.size();) {
    const QChar c = format.at(i);
    if (c == u'"') {
      quoted = !quoted;
      ++i;
      continue;
    }
    if (quoted) {
      out += c;
      ++i;
      continue;
    }
    if (c == u'\\' && i + 1 < format.size()) {
      out += format.at(i + 1);
      i += 2;
      continue;
    }
    const QChar l = c.toLower();
    // A run of the same letter, in either case, is one element, and its length selects the form:
    // for 5 March 2024 "yyyy-mm-dd" gives "2024-03-05". An "m" is the month even after an "h";
    // minutes need "n".
    int run = 1;
    while (i + run < format.size() && format.at(i + run).toLower() == l) ++run;
    if (l == u'd') {
      if (run == 1)
        out += QString::number(date.day());
      else if (run == 2)
        out += QString::number(date.day()).rightJustified(2, u'0');
      else if (run == 3)
        out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
      else
        out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
    } else if (l == u'm' || l == u'n') {
      // No times in these values: minutes are zero.
      if (l == u'n')
        out += run >= 2 ? QStringLiteral("00") : QStringLiteral("0");
      else if (run == 1)
        out += QString::number(date.month());
      else if (run == 2)
        out += QString::number(date.month()).rightJustified(2, u'0');
      else if (run == 3)
        out += locale.monthName(date.month(), QLocale::ShortFormat);
      else
        out += locale.monthName(date.month(), QLocale::LongFormat);
    } else if (l == u'y') {
      // A single "y" is the day of the year, not a short year.
      if (run == 1)
        out += QString::number(date.dayOfYear());
      else if (run <= 3)
        out += QString::number(date.year() % 100).rightJustified(2, u'0');
      else
        out += QString::number(date.year()).rightJustified(4, u'0');
    } else if (l == u'h' || l == u's') {
      out += run >= 2 ? QStringLiteral("00") : QStringLiteral("0");
    } else if (c == u'/') {
      out += QString(run, u'/');
    } else {
      out += QString(run, c);
    }
    i += run;
  }
  return out;
}

QString formatValue(const QString& value, const QString& format) {
  if (format.isEmpty()) return value;
  switch (kindOf(format)) {
    case Kind::Text:
      return formatText(value, format);
    case Kind::Date:
      return formatDate(readDate6(value), format);
    case Kind::Number:
      break;
  }
  return formatNumber(value, format);
}

}  // namespace exportformat

void VrfFormato(const LayoutField& field, QString& value) {
  auto body = [&] {
    if (field.FORMATO.isNull()) return;
    QString code = field.FORMATO.toString().trimmed();
    if (code.isEmpty()) return;
    const int length = field.LUNGHEZZA;
    // The prefix shows a zero as blank. With "Z0000" the value "0" becomes " ", which parseNumber
    // refuses, so the blank is returned instead of zeros.
    if (code.startsWith(u'Z')) {
      code = code.mid(1).trimmed();
      if (value.trimmed() == QStringLiteral("0")) value[0] = u' ';
    }
    // These codes must be caught before formatValue, which would take "####-##-##" for a number
    // format. With the day first, "311224" becomes "2024-12-31".
    const bool dateCode = code == QStringLiteral("####-##-##") ||
                          code.compare(QStringLiteral("YYYY-MM-DD"), Qt::CaseInsensitive) == 0 ||
                          code.compare(QStringLiteral("YYYYMMDD"), Qt::CaseInsensitive) == 0;
    if (dateCode || code.startsWith(u'>') || code.startsWith(u'<')) {
      // A leading ">" marks the rest as a date format here, not as upper case. A "<" instead cuts
      // the value to the field length, trims it and lets formatValue choose the kind.
      if (code.startsWith(u'>')) code = code.mid(1);
      if (code.startsWith(u'<')) {
        value = value.left(length).trimmed();
        value = exportformat::formatValue(value, code.mid(1));
      } else {
        // formatDate would copy the "#" characters into the result, so the code is rewritten in
        // date letters.
        if (code == QStringLiteral("####-##-##")) code = QStringLiteral("yyyy-mm-dd");
        value = exportformat::formatDate(readDate6(value), code);
      }
      return;
    }
    // Formats both sides of the decimal separator on their own and joins them without one. In
    // Italy, "12,5" with "W0000.00" formats "12" by "0000" and "50" by "00". A code without a dot
    // leaves the value alone.
    if (code.startsWith(u'W')) {
      const QString rest = code.mid(1);
      const int dot = rest.indexOf(u'.');
      if (dot < 0) return;
      const QString integerFormat = rest.left(dot);
      const QString decimalFormat = rest.mid(dot + 1);
      const int sep = value.indexOf(decimalSeparator());
      const QString integerPart = sep < 0 ? value : value.left(sep);
      // Decimals are filled with zeros on the right, since "5" after the separator means 50
      // hundredths and would otherwise be formatted as 5.
      const QString decimals =
          (sep < 0 ? QString() : value.mid(sep + 1)).leftJustified(decimalFormat.size(), u'0');
      value = exportformat::formatValue(integerPart, integerFormat) +
              exportformat::formatValue(decimals, decimalFormat);
      return;
    }
    if (code.startsWith(u'X')) {
      // Repeats the code's last character over the field length, so "X0" with length 5 means
      // "00000". The result is then cut or padded on the left to that length, and a length of 0
      // empties the value.
      const QString format(std::max(length, 0), code.at(code.size() - 1));
      const QString written = exportformat::formatValue(value, format);
      value = written.size() >= length ? written.left(length) : written.rightJustified(length);
      return;
    }
    value = exportformat::formatValue(value, code);
  };
  // The value is replaced only after a formatter has returned, so a refused date leaves it as it
  // was apart from what the "Z" or "<" step has already changed.
  runProcedure(QStringLiteral("Sect. VrfFormato()"), body);
}

void VrfFormato(platform::db::Recordset& layout, QString& value) {
  LayoutField field;
  auto body = [&] {
    field.FORMATO = layout(QStringLiteral("FORMATO")).Value();
    field.LUNGHEZZA = layout(QStringLiteral("LUNGHEZZA")).Value().toInt();
    return true;
  };
  // The body returns true, so false can only mean that reading a column failed and was already
  // reported. The value then stays untouched.
  const bool read = runProcedure(QStringLiteral("Sect. VrfFormato()"), body, false);
  if (!read) return;
  VrfFormato(field, value);
}

}  // namespace core
