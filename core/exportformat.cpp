/*
 * Turns a value held as text into the text a layout field asks for, following the field's format
 * code and length. VrfFormato acts on the prefix of the code and hands the rest to formatValue,
 * which sorts it into a text, date or number format by its characters. Numbers are parsed into
 * strings of decimal digits and rounded there, so no binary floating point is involved.
 * Separators, day and month names and the order of six-digit dates follow the session's settings
 * at the time of the call. The helpers throw on a value that is no date, and VrfFormato catches
 * this and reports it through the error box.
 */
#include "core/exportformat.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <exception>

#include "core/errbox.h"
#include "core/session.h"
#include "platform/db/recordset.h"

namespace core {

namespace {

// Builds the error without throwing it, so callers must write "throw typeMismatch()".
RuntimeError typeMismatch() {
  return RuntimeError(13, QStringLiteral("Type mismatch"), QStringLiteral("Zumel"));
}

bool usCountry() { return session().IsoPaese.trimmed().compare("US", Qt::CaseInsensitive) == 0; }
QChar decimalSeparator() { return usCountry() ? u'.' : u','; }
QChar thousandsSeparator() { return usCountry() ? u',' : u'.'; }

enum class Kind { Number, Date, Text };

// The kind of a format: text placeholders make a text format, date letters a date format.
Kind kindOf(const QString& format) {
  // The first deciding character outside quotes and escapes settles the kind. Literal words in a
  // number format therefore need quotes: the bare "s" in "0 pcs" would make it a date format,
  // while "0 kg" stays a number format.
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
    if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u'n' || l == u's' ||
        l == u'w' || l == u'q')
      return Kind::Date;
  }
  return Kind::Number;
}

// A number as decimal text: sign, integer digits (no leading zeros) and decimal digits.
struct Decimal {
  bool negative = false;
  // Empty for zero, as leading zeros are stripped; formatNumber and the sign test in
  // formatNumberSection rely on this.
  QString integer;
  QString fraction;
};

// Reads a number written with the installation's separators (thousands separators allowed
// in the integer part); false when the text is not a number.
bool parseNumber(const QString& text, Decimal& d) {
  // Digits are appended to `d`, so the caller must pass a fresh Decimal and ignore it when the
  // result is false.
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
    // The limit of 128 keeps out digits of other scripts, which isDigit() also accepts but the
    // digit arithmetic in roundTo does not expect.
    if (c.isDigit() && c.unicode() < 128) {
      (inFraction ? d.fraction : d.integer) += c;
      anyDigit = true;
    } else if (c == dec && !inFraction) {
      // Thousands separators are skipped without checking the size of the groups. With the Italian
      // separators "1.234,5" gives integer "1234" and fraction "5", and "12.5" reads as 125.
      inFraction = true;
    } else if (c == thou && !inFraction) {
      continue;
    } else {
      return false;
    }
  }
  if (!anyDigit) return false;
  while (d.integer.startsWith(u'0')) d.integer.remove(0, 1);
  return true;
}

// Rounds the decimal digits to `places`, half away from zero, on the decimal text.
void roundTo(Decimal& d, int places) {
  // A fraction that is already short enough is not padded here; formatNumberSection does that.
  if (d.fraction.size() <= places) return;
  const bool up = d.fraction.at(places) >= u'5';
  // Integer and kept decimals are joined so that a carry can run across the decimal point. For
  // 9,995 at 2 places the digits "999" become "000", a 1 is put in front, and "1000" splits into
  // "10" and "00".
  QString digits = d.integer + d.fraction.left(places);
  if (up) {
    int i = digits.size() - 1;
    for (; i >= 0; --i) {
      if (digits.at(i) == u'9') {
        digits[i] = u'0';
      } else {
        digits[i] = QChar(digits.at(i).unicode() + 1);
        break;
      }
    }
    // The index falls below 0 when every digit was a 9 or when there were no digits at all, as for
    // 0,7 at 0 places, which becomes 1.
    if (i < 0) digits.prepend(u'1');
  }
  d.integer = digits.left(digits.size() - places);
  d.fraction = digits.right(places);
  while (d.integer.startsWith(u'0')) d.integer.remove(0, 1);
}

// One section of a number format split into its integer and decimal parts.
QString formatNumberSection(Decimal d, const QString& section) {
  // Literal handling: collect the format as a list of tokens.
  struct Token {
    QChar placeholder;  // '0', '#', '.', ',' or null for a literal
    QString literal;
  };
  // Tokens keep quoted and escaped characters apart from placeholders, so a literal "0" or "." is
  // not counted as a digit position or taken for the decimal point.
  QList<Token> tokens;
  bool quoted = false;
  for (int i = 0; i < section.size(); ++i) {
    const QChar c = section.at(i);
    if (c == u'"') {
      quoted = !quoted;
      continue;
    }
    if (quoted) {
      tokens.append({QChar(), QString(c)});
    } else if (c == u'\\' && i + 1 < section.size()) {
      tokens.append({QChar(), QString(section.at(++i))});
    } else if (c == u'0' || c == u'#' || c == u'.' || c == u',') {
      tokens.append({c, QString()});
    } else {
      tokens.append({QChar(), QString(c)});
    }
  }
  int pointAt = -1;
  for (int i = 0; i < tokens.size(); ++i)
    if (tokens[i].placeholder == u'.') {
      pointAt = i;
      break;
    }
  const int intEnd = pointAt < 0 ? static_cast<int>(tokens.size()) : pointAt;
  // A comma before the decimal point, wherever it stands, switches grouping on. `decimals` counts
  // the positions after the point, and `minDecimals` is the position of the last "0" among them:
  // "0.0##" gives 3 and 1, so 2,5 is padded to "500" and then cut back to "5".
  bool thousands = false;
  int decimals = 0;
  int minDecimals = 0;
  for (int i = 0; i < tokens.size(); ++i) {
    const QChar p = tokens[i].placeholder;
    if (i < intEnd && p == u',') thousands = true;
    if (i > pointAt && pointAt >= 0 && (p == u'0' || p == u'#')) {
      ++decimals;
      if (p == u'0') minDecimals = decimals;
    }
  }
  roundTo(d, decimals);
  QString fraction = d.fraction.leftJustified(decimals, u'0');
  while (fraction.size() > minDecimals && fraction.endsWith(u'0')) fraction.chop(1);

  // Integer part: the digits fill the placeholders from the right; the leftmost placeholder
  // takes the digits left over.
  QList<int> holders;
  for (int i = 0; i < intEnd; ++i)
    if (tokens[i].placeholder == u'0' || tokens[i].placeholder == u'#') holders.append(i);
  QString integerOut;
  if (thousands) {
    // Counts the placeholders from the first "0" onwards, which is the least number of integer
    // digits to show. "#,##0" gives 1, so zero, held as an empty string, appears as "0".
    int zeros = 0;
    bool seenZero = false;
    for (int s : holders) {
      if (tokens[s].placeholder == u'0') seenZero = true;
      if (seenZero) ++zeros;
    }
    const QString digits = d.integer.rightJustified(zeros, u'0');
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
      // A separator goes in where the number of digits still to come is a multiple of three:
      // "1234567" becomes "1.234.567" with the Italian separators.
      if (i > 0 && (digits.size() - i) % 3 == 0) grouped += thousandsSeparator();
      grouped += digits.at(i);
    }
    QString before, after;
    const int first = holders.isEmpty() ? intEnd : holders.first();
    const int last = holders.isEmpty() ? intEnd - 1 : holders.last();
    for (int i = 0; i < first; ++i)
      if (tokens[i].placeholder.isNull()) before += tokens[i].literal;
    for (int i = last + 1; i < intEnd; ++i)
      if (tokens[i].placeholder.isNull()) after += tokens[i].literal;
    integerOut = before + grouped + after;
  } else {
    QString out;
    // Working from the right keeps literals between the digits in place: 12345 in "00-00" gives
    // "123-45", the leftmost placeholder taking the "12" that is left. Once the digits run out,
    // "0" writes a zero and "#" writes nothing.
    int digit = static_cast<int>(d.integer.size()) - 1;
    for (int i = intEnd - 1; i >= 0; --i) {
      const Token& t = tokens[i];
      if (t.placeholder.isNull()) {
        out.prepend(t.literal);
      } else if (t.placeholder == u'0' || t.placeholder == u'#') {
        const bool leftmost = !holders.isEmpty() && i == holders.first();
        if (leftmost && digit >= 0) {
          out.prepend(d.integer.left(digit + 1));
          digit = -1;
        } else if (digit >= 0) {
          out.prepend(d.integer.at(digit--));
        } else if (t.placeholder == u'0') {
          out.prepend(u'0');
        }
      }
    }
    if (holders.isEmpty()) out.prepend(d.integer);  // a format without integer positions
    integerOut = out;
  }
  QString result = integerOut;
  if (pointAt >= 0) {
    // The separator is written whenever the format has a point, even if no decimals follow: "0.##"
    // turns 3 into "3,".
    result += decimalSeparator();
    int used = 0;
    for (int i = pointAt + 1; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      if (t.placeholder.isNull()) {
        result += t.literal;
      } else if (t.placeholder == u'0' || t.placeholder == u'#') {
        if (used < fraction.size()) result += fraction.at(used);
        ++used;
      }
    }
  }
  // Tested after rounding, so that -0,004 in "0.00" gives "0,00" without a minus sign.
  const bool zero = d.integer.isEmpty() && !fraction.contains(QRegularExpression("[1-9]")) &&
                    !d.fraction.left(decimals).contains(QRegularExpression("[1-9]"));
  if (d.negative && !zero) result.prepend(u'-');
  return result;
}

QString formatNumber(const QString& value, const QString& format) {
  Decimal d;
  // Text that is not a number passes through unchanged, which also lets a value blanked by the "Z"
  // prefix survive a number format.
  if (!parseNumber(value, d)) return value;
  const QStringList sections = format.split(u';');
  if (sections.size() >= 2 && d.negative) {
    // The negative section has to show the sign itself, so the flag is cleared first: -5 in
    // "0;(0)" gives "(5)".
    d.negative = false;
    return formatNumberSection(d, sections.at(1));
  }
  if (sections.size() >= 3 && d.integer.isEmpty() &&
      !d.fraction.contains(QRegularExpression("[1-9]")))
    return formatNumberSection(d, sections.at(2));
  return formatNumberSection(d, sections.at(0));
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
  // Upper case wins when a format holds both marks. A format without placeholders, such as ">",
  // returns the whole text with just its case changed.
  if (upper) text = text.toUpper();
  else if (lower) text = text.toLower();
  if (holders == 0) return text;
  QString out;
  // With "!" the text fills the placeholders from the left, otherwise from the right: "abc" in
  // "@@-@@" gives "ab-c " with it and " a-bc" without. An unfilled "@" leaves a blank and an
  // unfilled "&" nothing; surplus characters are kept at the end where filling stopped.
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
// installation's order, ddmmyy or mmddyy, two-digit years 30 to 99 in the 1900s.
QDate readDate6(const QString& value) {
  const QString t = value.trimmed();
  if (t.isEmpty() || t.size() > 6) throw typeMismatch();
  for (QChar c : t)
    if (!c.isDigit() || c.unicode() > 127) throw typeMismatch();
  const QString digits = t.rightJustified(6, u'0');
  // "50325" is padded to "050325" and, day first, read as 5 March 2025. For month-first settings
  // the swap puts the day back into `a` and the month into `b`.
  int a = digits.left(2).toInt(), b = digits.mid(2, 2).toInt(), yy = digits.right(2).toInt();
  const bool monthFirst = session().FmtData6.trimmed().startsWith(u'm', Qt::CaseInsensitive);
  if (monthFirst) std::swap(a, b);
  const QDate date(yy < 30 ? 2000 + yy : 1900 + yy, b, a);
  // Rejects digits that form no calendar date, such as 310225 read day first.
  if (!date.isValid()) throw typeMismatch();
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
    // A run of the same letter, upper or lower case, is handled as one unit, its length choosing
    // the form: for 5 March, "d" gives "5", "dd" gives "05", and three or more letters give the
    // short or long day name.
    int run = 1;
    while (i + run < format.size() && format.at(i + run).toLower() == l) ++run;
    if (l == u'd') {
      if (run == 1) out += QString::number(date.day());
      else if (run == 2) out += QString::number(date.day()).rightJustified(2, u'0');
      else if (run == 3) out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
      else out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
    } else if (l == u'm' || l == u'n') {
      // No times in these values: minutes are zero.
      if (l == u'n') out += run >= 2 ? QStringLiteral("00") : QStringLiteral("0");
      else if (run == 1) out += QString::number(date.month());
      else if (run == 2) out += QString::number(date.month()).rightJustified(2, u'0');
      else if (run == 3) out += locale.monthName(date.month(), QLocale::ShortFormat);
      else out += locale.monthName(date.month(), QLocale::LongFormat);
    } else if (l == u'y') {
      // A single "y" is the day of the year, not a short year.
      if (run == 1) out += QString::number(date.dayOfYear());
      else if (run <= 3) out += QString::number(date.year() % 100).rightJustified(2, u'0');
      else out += QString::number(date.year()).rightJustified(4, u'0');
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

// With a date format the value must be a six-digit date as readDate6 expects, otherwise the type
// mismatch reaches the caller.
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
  try {
    if (field.FORMATO.isNull()) return;
    QString code = field.FORMATO.toString().trimmed();
    if (code.isEmpty()) return;
    const int length = field.LUNGHEZZA;
    // "Z" is stripped before the other tests, so it can stand in front of another code: "Z000"
    // turns "0" into a blank and still formats 7 as "007".
    if (code.startsWith(u'Z')) {
      code = code.mid(1).trimmed();
      if (value.trimmed() == QStringLiteral("0")) value[0] = u' ';
    }
    const bool dateCode = code == QStringLiteral("####-##-##") ||
                          code.compare(QStringLiteral("YYYY-MM-DD"), Qt::CaseInsensitive) == 0 ||
                          code.compare(QStringLiteral("YYYYMMDD"), Qt::CaseInsensitive) == 0;
    // These codes must be caught before the general call at the end, where kindOf would take "<"
    // or ">" for a text format and "####-##-##" for a number format.
    if (dateCode || code.startsWith(u'>') || code.startsWith(u'<')) {
      if (code.startsWith(u'>')) code = code.mid(1);
      if (code.startsWith(u'<')) {
        // The cut to the field's length comes before formatting, so the formatted result may be
        // longer than the field.
        value = value.left(length).trimmed();
        value = exportformat::formatValue(value, code.mid(1));
      } else {
        if (code == QStringLiteral("####-##-##")) code = QStringLiteral("yyyy-mm-dd");
        value = exportformat::formatDate(readDate6(value), code);
      }
      return;
    }
    // "W" formats the digits on either side of the separator on their own and joins them without
    // one: "12,5" with "W000.00" gives "012" and "50", hence "01250". Padding the decimals on the
    // right first is what makes the 5 count as 50.
    if (code.startsWith(u'W')) {
      const QString rest = code.mid(1);
      const int dot = rest.indexOf(u'.');
      if (dot < 0) return;
      const QString integerFormat = rest.left(dot);
      const QString decimalFormat = rest.mid(dot + 1);
      const int sep = value.indexOf(decimalSeparator());
      const QString integerPart = sep < 0 ? value : value.left(sep);
      const QString decimals =
          (sep < 0 ? QString() : value.mid(sep + 1)).leftJustified(decimalFormat.size(), u'0');
      value = exportformat::formatValue(integerPart, integerFormat) +
              exportformat::formatValue(decimals, decimalFormat);
      return;
    }
    if (code.startsWith(u'X')) {
      // The last character of the code is repeated to the field's length as the format: "X0" with
      // length 6 writes 42 as "000042". Longer results lose their right end, shorter ones are
      // filled with blanks on the left.
      const QString format(std::max(length, 0), code.at(code.size() - 1));
      const QString written = exportformat::formatValue(value, format);
      value = written.size() >= length ? written.left(length) : written.rightJustified(length);
      return;
    }
    value = exportformat::formatValue(value, code);
  } catch (const std::exception& e) {
    MsgErroreSect(ErrObject::from(e), QStringLiteral("Sect. VrfFormato()"));
  }
}

// Reads the format and length from the layout's current row. If that fails, the error is reported
// and the value stays as it was; the other overload reports its own errors, so it is called
// outside the try block.
void VrfFormato(platform::db::Recordset& layout, QString& value) {
  LayoutField field;
  try {
    field.FORMATO = layout(QStringLiteral("FORMATO")).Value();
    field.LUNGHEZZA = layout(QStringLiteral("LUNGHEZZA")).Value().toInt();
  } catch (const std::exception& e) {
    MsgErroreSect(ErrObject::from(e), QStringLiteral("Sect. VrfFormato()"));
    return;
  }
  VrfFormato(field, value);
}

}  // namespace core
