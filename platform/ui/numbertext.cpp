/*
 * Turns a number as typed or shown into a double without using the system's locale. The short
 * ReadNumber fetches the separators from the installed source and hands over to the long one,
 * which strips the sign, checks the characters, splits whole part from fraction and rebuilds the
 * text in the plain form std::from_chars reads. A text that fails a check gives nullopt, not zero.
 * The separator source is shared by the whole program and stays empty until setNumberSeparators is
 * called.
 */
#include "platform/ui/numbertext.h"

#include <QStringList>
#include <charconv>
#include <string>

namespace platform::ui {

namespace {

std::function<NumberSeparators()>& separatorSource() {
  static std::function<NumberSeparators()> s;
  return s;
}

bool asciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

void setNumberSeparators(std::function<NumberSeparators()> s) { separatorSource() = std::move(s); }

NumberSeparators numberSeparators() {
  return separatorSource() ? separatorSource()() : NumberSeparators();
}

std::optional<double> ReadNumber(const QString& text, int decimals) {
  return ReadNumber(text, numberSeparators(), decimals);
}

std::optional<double> ReadNumber(const QString& text, NumberSeparators sep, int decimals) {
  QString body = text.trimmed();
  bool negative = false;
  if (!body.isEmpty() && (body[0] == QLatin1Char('-') || body[0] == QLatin1Char('+'))) {
    negative = body[0] == QLatin1Char('-');
    body.remove(0, 1);
  }
  for (const QChar c : body)
    if (!asciiDigit(c) && c != sep.decimal && c != sep.group) return std::nullopt;
  if (body.count(sep.decimal) > 1) return std::nullopt;

  QString whole = body;
  QString fraction;
  if (const qsizetype point = body.indexOf(sep.decimal); point >= 0) {
    whole = body.left(point);
    fraction = body.mid(point + 1);
    if (fraction.contains(sep.group)) return std::nullopt;
  } else if (body.count(sep.group) == 1) {
    // A lone thousands separator: grouping only where a shown number would have it.
    const qsizetype at = body.indexOf(sep.group);
    const QString after = body.mid(at + 1);
    // A leading zero rules out grouping: with a point as group separator "0.500" becomes whole "0"
    // and fraction "500", so 0.5.
    const bool groups =
        at >= 1 && at <= 3 && after.size() == 3 && body[0] != QLatin1Char('0') && decimals < 3;
    if (!groups) {
      whole = body.left(at);
      fraction = after;
    }
  }
  if (whole.contains(sep.group)) {
    const QStringList parts = whole.split(sep.group);
    if (parts.front().isEmpty() || parts.front().size() > 3) return std::nullopt;
    for (qsizetype k = 1; k < parts.size(); ++k)
      if (parts[k].size() != 3) return std::nullopt;
    whole = parts.join(QString());
  }
  if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;

  std::string c = whole.isEmpty() ? std::string("0") : whole.toStdString();
  if (!fraction.isEmpty()) c += "." + fraction.toStdString();
  double value = 0;
  const auto res = std::from_chars(c.data(), c.data() + c.size(), value);
  // from_chars may stop early or report a value out of double's range; either way nothing is
  // returned.
  if (res.ec != std::errc() || res.ptr != c.data() + c.size()) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace platform::ui
