/*
 * Turns a value and a format into the text of one character-grid field, then prints it, stores it
 * as a table row, or both. StampCalc() checks the page range, sets font and position, and calls
 * formatField() for the text. That function first settles the width class and strips prefixes,
 * then treats texts, booleans, dates and numbers in turn. The format, the zero flag and the step
 * name are passed by reference, so changes to them reach the caller.
 */
#include "print/stampcalc.h"

#include <QDate>
#include <cmath>
#include <exception>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/values/format.h"
#include "platform/db/recordset.h"
#include "platform/print/printer.h"

namespace print {

namespace {

// Width classes of a value: the widths of the designed patterns "00", "0.000.00",
// "0.000.000.00", "##-##-## hh:mm AM/PM" and, for "Max", "000.000.000.000".
enum class WidthClass { None, Integer, Long, Double, Date };

// None gives 0, which formatField() takes as a value it cannot lay out.
int classWidth(WidthClass c) {
  switch (c) {
    case WidthClass::Integer:
      return 2;
    case WidthClass::Long:
      return 8;
    case WidthClass::Double:
      return 12;
    case WidthClass::Date:
      return 20;
    default:
      return 0;
  }
}

// A first guess from the stored type, which the "ZI", "ZL" and "ZD" prefixes can override. Texts
// and booleans give None, but formatField() returns them before the width is used.
WidthClass ownClass(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return WidthClass::Integer;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
      return WidthClass::Long;
    case QMetaType::Double:
      return WidthClass::Double;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      return WidthClass::Date;
    default:
      return WidthClass::None;
  }
}

// A null counts as text whatever its type, so a null amount is formatted as an empty text and not
// as 0.
bool isTextValue(const QVariant& v) {
  return v.isNull() || v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar;
}

// The "Max" formats by decimals (0 to 6).
QString maxFormat(int decimals) {
  if (decimals <= 0) return QStringLiteral("#,##0");
  decimals = std::min(decimals, 6);
  // Two decimals give "#,###.#0": the last place is always printed, the ones before it are
  // optional.
  return QStringLiteral("#,###.") + QString(decimals - 1, QLatin1Char('#')) + QLatin1Char('0');
}

// A date text of the "0#-##-##" form (ddmmyy or ddmmyyyy, month first in the US) read as a
// date; invalid when it does not read.
QDate readDateText(const QString& text) {
  QString digits = text.trimmed();
  digits.remove(QLatin1Char('-')).remove(QLatin1Char('/'));
  if (digits.size() != 6 && digits.size() != 8) return QDate();
  const bool us = core::session().IsoPaese == QLatin1String("US");
  const int first = digits.mid(0, 2).toInt(), second = digits.mid(2, 2).toInt();
  int year = digits.mid(4).toInt();
  // Two-digit years below 50 fall in the 2000s, the others in the 1900s: "31-12-49" is 2049 and
  // "31-12-50" is 1950.
  if (digits.size() == 6) year += year < 50 ? 2000 : 1900;
  return us ? QDate(year, first, second) : QDate(year, second, first);
}

QChar decimalSeparator() {
  return core::session().IsoPaese == QLatin1String("US") ? QLatin1Char('.') : QLatin1Char(',');
}

// Right-aligns `text` in a field of `width` characters; a longer text keeps its left part.
QString inField(const QString& text, int width) {
  // In a field of 12, "1.250,00" gets four blanks in front, which keeps the last digits of a
  // column of amounts in line.
  if (text.size() >= width) return text.left(width);
  return QString(width - text.size(), QLatin1Char(' ')) + text;
}

// Sets only what differs and leaves italic, underline, strikethrough and colour as they stand.
void applyFont(platform::print::Printer& p, const QString& name, double size, bool bold) {
  if (p.FontName() != name) p.setFontName(name);
  if (p.FontSize() != size) p.setFontSize(size);
  if (p.FontBold() != bold) p.setFontBold(bold);
}

}  // namespace

QString formatField(const QVariant& value, QString& format, int& zeroFlag, const QVariant& decimals,
                    const std::optional<FieldFont>& font, QString& step) {
  step = QStringLiteral("Sect.3");
  format = format.trimmed();
  // These formats skip all further steps: an empty one and "F" trim the text, while "T" keeps its
  // outer blanks.
  if (format.isEmpty() || format == QLatin1String("F") || format == QLatin1String("T")) {
    const QString text = value.isNull() ? QString() : value.toString();
    return format == QLatin1String("T") ? text : text.trimmed();
  }
  WidthClass width = ownClass(value);
  if (format.startsWith(QLatin1Char('Z'))) {
    // Any "Z" prefix makes a zero amount print. The two-letter ones are tested first because they
    // also fix the width: "ZD0.00" leaves the format "0.00" in a field of 12.
    zeroFlag = 0;
    if (format.startsWith(QLatin1String("ZI"))) {
      width = WidthClass::Integer;
      format = format.mid(2);
    } else if (format.startsWith(QLatin1String("ZL"))) {
      width = WidthClass::Long;
      format = format.mid(2);
    } else if (format.startsWith(QLatin1String("ZD"))) {
      width = WidthClass::Double;
      format = format.mid(2);
    } else {
      format = format.mid(1);
    }
  } else if (format.startsWith(QLatin1Char('F'))) {
    format = format.mid(1);
  }
  QVariant v = value;
  static const QStringList dateParts{"DD", "MM", "YY", "YYYY"};
  // A date held as text in a DATA column can be printed in parts. If the text reads as 31-12-24,
  // the format "YYYY" gives "2024"; a text that is no date gives an empty field.
  if (font && font->campo.startsWith(QLatin1String("DATA"), Qt::CaseInsensitive) &&
      isTextValue(v) && !v.toString().trimmed().isEmpty() && dateParts.contains(format.toUpper())) {
    const QDate date =
        readDateText(core::Format(QVariant(v.toString().trimmed()), QStringLiteral("0#-##-##")));
    v = date.isValid() ? core::Format(date, format.toLower()) : QString();
    // The part is already formatted, so the text branch below must not apply the pattern again.
    format.clear();
  }
  if (isTextValue(v)) {
    const QString text = v.isNull() ? QString() : v.toString();
    // "*" passes the text on with its outer blanks.
    if (format == QLatin1String("*")) return text;
    return core::Format(QVariant(text.trimmed()), format);
  }
  if (v.typeId() == QMetaType::Bool) {
    // The named true/false formats print their words; any other format the number -1 or 0.
    static const QStringList named{"Yes/No", "True/False", "On/Off"};
    for (const QString& n : named)
      if (format.compare(n, Qt::CaseInsensitive) == 0)
        return n.section(QLatin1Char('/'), v.toBool() ? 0 : 1, v.toBool() ? 0 : 1);
    return core::Format(QVariant(v.toBool() ? -1 : 0), format);
  }
  // Names the value in the step text, which StampCalc() shows if the formatting below throws.
  step = QStringLiteral("Sect.3.2 [") % v.toString() % QStringLiteral("]");
  int fieldWidth = classWidth(width);
  // A date takes the width of its own pattern, so "dd/mm/yyyy" gives 10 characters instead of 20.
  if (width == WidthClass::Date && !format.isEmpty()) fieldWidth = int(format.size());
  if (format == QLatin1String("Max")) {
    fieldWidth = 15;
    format = maxFormat(decimals.isNull() ? core::session().NumDec : decimals.toInt());
  }
  if (fieldWidth == 0) return QStringLiteral("0");  // a value of no known kind
  QString field = inField(core::Format(v, format).trimmed(), fieldWidth);
  // Dates leave here because the zero and separator rules below are for numbers.
  if (width == WidthClass::Date) return field;
  // Patterns made of optional digits can format a zero as nothing, so a "0" takes its place before
  // the zero flag is looked at.
  if (field.trimmed().isEmpty()) field = QStringLiteral("0");
  if (zeroFlag == -1 && v.toDouble() == 0) return QString();
  const QChar sep = decimalSeparator();
  const QString trimmed = field.trimmed();
  const int at = int(field.size() - trimmed.size());
  // Adds the zero before a bare separator: ",50" becomes "0,50" and "-,50" becomes "-0,50". One
  // leading blank is then taken off, so the width stays the same when there was a blank to give
  // up.
  if (trimmed.startsWith(sep) || trimmed.startsWith(QStringLiteral("-") + sep)) {
    field.insert(at + (trimmed.startsWith(sep) ? 0 : 1), QLatin1Char('0'));
    if (field.startsWith(QLatin1Char(' '))) field.remove(0, 1);
  }
  return field;
}

// Returns an empty text both for a page outside the range and after an error, which has by then
// been reported with the last step reached.
QString StampCalc(const QVariant& value, QString& format, int column, int row, double offset,
                  bool compressed, int& zeroFlag, int output,
                  const platform::db::RecordsetPtr& table, int page, const QVariant& decimals,
                  int firstPage, int lastPage, const std::optional<FieldFont>& font) {
  QString step = QStringLiteral("Sect.1");
  try {
    if (page < firstPage || page > lastPage) return QString();
    platform::print::Printer& printer = platform::print::currentPrinter();
    step = QStringLiteral("Sect.2");
    if (output == kPrintOnly) {
      double x = column * kColumnTwips;
      // The prefix has to be looked at before formatField() takes it off the format.
      if (format.trimmed().startsWith(QLatin1Char('F'))) {
        // The printer's font stays.
      } else if (font && !font->fontName.isEmpty()) {
        printer.setFontName(font->fontName);
        if (font->fontSize > 0) printer.setFontSize(font->fontSize);
        printer.setFontBold(font->bold);
        printer.setFontItalic(font->italic);
        printer.setFontUnderline(font->underline);
        printer.setFontStrikethru(font->strikethru);
        // The low byte is red, then green, then blue, so 255 is pure red. A color of 0 leaves the
        // printer's colour unchanged.
        if (font->color > 0)
          printer.setForeColor(QColor(int(font->color & 0xFF), int((font->color >> 8) & 0xFF),
                                      int((font->color >> 16) & 0xFF)));
      } else if (compressed) {
        applyFont(printer, QStringLiteral("Orator15 BT"), 11, false);
        // Only this branch uses the narrow grid: column 10 lies at 870 twips here and at 1200 in
        // the others.
        x = column * kCompressedColumnTwips;
      } else {
        applyFont(printer, QStringLiteral("Courier New"), 10, true);
      }
      printer.setCurrentX(x);
      printer.setCurrentY(offset + row * kRowTwips);
    }
    const QString text = formatField(value, format, zeroFlag, decimals, font, step);
    step = QStringLiteral("Sect.4");
    // Modes other than print-only and store-only print as well, but at the printer's current
    // position, since the block above was skipped.
    if (output != kStoreOnly) printer.Print(text);
    if (output != kPrintOnly && table) {
      int lockFlag = 0;
      core::BlockDBAdo(2, table, QString(), lockFlag);
      const core::Session& s = core::session();
      // User number and host name mark the row, so that the lines of different users and
      // workstations can be told apart.
      table->fields()["NUMEROUT"].setValue(s.NumUtente);
      table->fields()["POSTAZIONE"].setValue(s.NomeHost);
      table->fields()["PAGINA"].setValue(page);
      table->fields()["RIGA"].setValue(row);
      table->fields()["COLONNA"].setValue(column);
      table->fields()["DATI"].setValue(text);
      table->Update();
    }
    return text;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. StampCalc() - ") + step);
    return QString();
  }
}

}  // namespace print
