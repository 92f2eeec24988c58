/*
 * Writes numbers, dates and times through display patterns. A number passes to FormatNumber, which
 * resolves a named pattern, splits it into sections and picks one by sign and zero; parseSection
 * turns that section into tokens, and formatSection fills them with digits roundedDigits took from
 * the value's decimal text. Dates and times share one scanner, formatDateTime, where a letter's
 * meaning can depend on its neighbours. The variant overload routes a value by its type to the
 * others. The session's country is read at each call that depends on it, so the same value can
 * come out differently once it changes.
 */
#include "core/values/format.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <string>
#include <vector>

#include "core/session/session.h"
#include "core/values/numbers.h"

namespace core {

namespace {

// One element of a number section: a digit placeholder ('0' or '#') or a literal text.
struct NumToken {
  // When true, digit holds '0' or '#' and literal is empty; when false, only literal counts.
  bool placeholder = false;
  QChar digit;
  QString literal;
};

// A section cut at its decimal point, tokens in pattern order: "#,##0.00 x" gives four
// placeholders in whole, then two placeholders and the literal " x" in frac. The grouping comma
// leaves no token, just the flag.
struct NumSection {
  std::vector<NumToken> whole;
  std::vector<NumToken> frac;
  bool hasPoint = false;
  bool grouping = false;
  bool percent = false;
};

// Reads the pattern once, left to right, with inFrac choosing the list that takes each token. A
// second point, a comma after the point and a lone backslash at the end fail the earlier
// conditions and become literals.
NumSection parseSection(const QString& p) {
  NumSection s;
  bool inFrac = false;
  bool seenPlaceholder = false;
  auto add = [&](NumToken t) { (inFrac ? s.frac : s.whole).push_back(std::move(t)); };
  auto addLiteral = [&](const QString& text) {
    auto& list = inFrac ? s.frac : s.whole;
    // Neighbouring literal characters grow one token, so no two literal tokens stand side by side
    // in a list.
    if (!list.empty() && !list.back().placeholder)
      list.back().literal += text;
    else
      add(NumToken{false, QChar(), text});
  };
  for (int i = 0; i < p.size(); ++i) {
    const QChar c = p[i];
    if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
      add(NumToken{true, c, QString()});
      seenPlaceholder = true;
    } else if (c == QLatin1Char('.') && !inFrac) {
      inFrac = true;
      s.hasPoint = true;
    } else if (c == QLatin1Char(',') && !inFrac) {
      // Grouping when it stands between placeholders; otherwise it is dropped, as a scale
      // comma that this program never uses.
      if (seenPlaceholder && i + 1 < p.size() &&
          (p[i + 1] == QLatin1Char('0') || p[i + 1] == QLatin1Char('#')))
        s.grouping = true;
    } else if (c == QLatin1Char('\\') && i + 1 < p.size()) {
      addLiteral(QString(p[++i]));
    } else if (c == QLatin1Char('"')) {
      // An unclosed quote takes the rest of the pattern. Otherwise i ends on the closing quote and
      // the loop's own ++i steps past it.
      const int end = p.indexOf(QLatin1Char('"'), i + 1);
      addLiteral(p.mid(i + 1, (end < 0 ? p.size() : end) - i - 1));
      i = end < 0 ? static_cast<int>(p.size()) : end;
    } else {
      // The sign sets the factor and is written too: 0.25 with "0%" gives "25%".
      if (c == QLatin1Char('%')) s.percent = true;
      addLiteral(QString(c));
    }
  }
  return s;
}

// Splits on ";" outside quotes.
QStringList splitSections(const QString& pattern) {
  QStringList out;
  QString cur;
  bool quoted = false;
  for (int i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == QLatin1Char('"')) quoted = !quoted;
    if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
      // Escapes and quotes stay in the piece because parseSection has to interpret them again;
      // here they only keep a ";" from splitting.
      cur += c;
      cur += pattern[++i];
      continue;
    }
    if (c == QLatin1Char(';') && !quoted) {
      out << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last piece is added even when empty, so the list has at least one element and FormatNumber
  // can read sections[0] without a test.
  out << cur;
  return out;
}

// The magnitude's digits rounded half away from zero at `decimals` fractional digits.
void roundedDigits(double magnitude, int decimals, std::string& whole, std::string& frac) {
  // Rounding looks at the decimal text, not the binary value: 1.005 is stored slightly below the
  // half, yet its text rounds to 1.01 at two decimals.
  const std::string text = ShortestDecimal(magnitude).toStdString();
  const size_t dot = text.find('.');
  whole = dot == std::string::npos ? text : text.substr(0, dot);
  frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  const size_t d = static_cast<size_t>(decimals);
  if (frac.size() > d) {
    const bool up = frac[d] >= '5';
    // Both parts are joined so that a carry can cross the point: 9.995 at two decimals gives
    // "999", the nines turn to zeros, a "1" goes in front, and "1000" is cut into "10" and "00".
    std::string n = whole + frac.substr(0, d);
    if (up) {
      int i = static_cast<int>(n.size()) - 1;
      for (; i >= 0 && n[i] == '9'; --i) n[i] = '0';
      if (i < 0)
        n = "1" + n;
      else
        ++n[i];
    }
    whole = n.substr(0, n.size() - d);
    frac = n.substr(n.size() - d);
    if (whole.empty()) whole = "0";
  }
  frac.resize(d, '0');
  // A whole part of zeros becomes empty, so that '#' placeholders write nothing for it;
  // formatSection puts back the zeros that '0' placeholders ask for.
  const size_t nz = whole.find_first_not_of('0');
  whole = nz == std::string::npos ? std::string() : whole.substr(nz);
}

// Expects a magnitude without sign, since the caller writes the minus. allZero may be null when
// the caller has no use for it.
QString formatSection(double magnitude, const NumSection& s, QChar point, QChar group,
                      bool* allZero) {
  // Scaling comes before rounding, so decimals and allZero refer to the percentage: 0.004 with
  // "0%" becomes 0.4, rounds to 0 and counts as zero.
  if (s.percent) magnitude *= 100;
  int decimals = 0, minFrac = 0;
  for (const auto& t : s.frac)
    if (t.placeholder) {
      ++decimals;
      // minFrac ends as the position of the last '0' after the point. With "0.0#" it is 1, so 1.5
      // goes from "50" to "5"; with "0.#0" it is 2 and "50" stays.
      if (t.digit == QLatin1Char('0')) minFrac = decimals;
    }
  std::string whole, frac;
  roundedDigits(magnitude, decimals, whole, frac);
  // Judged on the rounded digits: 0.004 with "0.00" is zero.
  if (allZero) *allZero = whole.empty() && frac.find_first_not_of('0') == std::string::npos;
  while (static_cast<int>(frac.size()) > minFrac && frac.back() == '0') frac.pop_back();

  // Every placeholder from the first '0' on shows a digit.
  int placeholders = 0, minWhole = 0;
  bool zeroSeen = false;
  for (const auto& t : s.whole)
    if (t.placeholder) {
      ++placeholders;
      if (t.digit == QLatin1Char('0')) zeroSeen = true;
      if (zeroSeen) ++minWhole;
    }
  // With "0#-##-##" minWhole is 6, so 10203 becomes "010203" and is written "01-02-03" below.
  QString digits = QString::fromStdString(whole);
  while (digits.size() < minWhole) digits.prepend(QLatin1Char('0'));

  QString out;
  if (s.grouping) {
    // Separators go in from the right so that the positions still to come do not shift: "1234567"
    // takes one at 4, then one at 1.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, group);
    // Literals before the first placeholder, the grouped digits, literals after the last.
    size_t first = 0, last = s.whole.size();
    while (first < s.whole.size() && !s.whole[first].placeholder) out += s.whole[first++].literal;
    while (last > first && !s.whole[last - 1].placeholder) --last;
    out += digits;
    for (size_t i = last; i < s.whole.size(); ++i) out += s.whole[i].literal;
  } else {
    // Fill placeholders from the right; the leftmost takes every digit left over.
    int remaining = static_cast<int>(digits.size());
    int seen = 0;
    QStringList parts;
    for (int i = static_cast<int>(s.whole.size()) - 1; i >= 0; --i) {
      const auto& t = s.whole[static_cast<size_t>(i)];
      if (!t.placeholder) {
        parts.prepend(t.literal);
        continue;
      }
      ++seen;
      // With "0#-##-##" the seven digits of 1234567 fill five placeholders from the right, and the
      // sixth takes "12", giving "123-45-67".
      if (seen == placeholders) {
        parts.prepend(digits.left(remaining));
        remaining = 0;
      } else if (remaining > 0) {
        parts.prepend(QString(digits[--remaining]));
      }
    }
    // Covers a section with no placeholder before the point: 12.5 with ".00" still shows its "12".
    if (placeholders == 0) parts.append(digits);
    out += parts.join(QString());
  }
  if (s.hasPoint) out += point;
  // k counts the digits left after trimming. Placeholders beyond them write nothing, but later
  // literals still appear: 1.5 with "0.0# x" gives "1.5 x".
  size_t k = 0;
  for (const auto& t : s.frac) {
    if (!t.placeholder) {
      out += t.literal;
    } else if (k < frac.size()) {
      out += QLatin1Char(frac[k++]);
    }
  }
  return out;
}

// Names match in any case and with outer blanks; any other pattern comes back untrimmed, since its
// blanks are literals.
QString namedNumberPattern(const QString& pattern) {
  const QString p = pattern.trimmed().toLower();
  if (p == QLatin1String("fixed")) return QStringLiteral("0.00");
  if (p == QLatin1String("standard")) return QStringLiteral("#,##0.00");
  if (p == QLatin1String("percent")) return QStringLiteral("0.00%");
  return pattern;
}

QLocale nameLocale() {
  return session().IsoPaese.trimmed().toUpper() == QLatin1String("IT")
             ? QLocale(QLocale::Italian, QLocale::Italy)
             : QLocale(QLocale::English, QLocale::UnitedStates);
}

// mid() stops at the end of the pattern, so a remainder that is too short simply compares unequal.
bool startsWithCi(const QString& p, int i, const char* what) {
  return p.mid(i, static_cast<int>(qstrlen(what)))
             .compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
}

// Handles one run of equal letters at a time, ignoring case. Each branch moves i itself, and those
// that end in continue leave lastWasHour as it was.
QString formatDateTime(const QDate& date, const QTime& time, const QString& p) {
  const QLocale loc = nameLocale();
  // Settled before the scan because the hour usually stands ahead of its marker, as in "hh:mm
  // AM/PM".
  const bool twelve = p.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive) ||
                      p.contains(QLatin1String("A/P"), Qt::CaseInsensitive);
  auto pad2 = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
  QString out;
  bool lastWasHour = false;
  for (int i = 0; i < p.size();) {
    const QChar c = p[i].toLower();
    int run = 1;
    while (i + run < p.size() && p[i + run].toLower() == c) ++run;
    if (c == QLatin1Char('a') && startsWithCi(p, i, "am/pm")) {
      const QString t = time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
      out += p[i].isUpper() ? t : t.toLower();
      i += 5;
      continue;
    }
    if (c == QLatin1Char('a') && startsWithCi(p, i, "a/p")) {
      const QString t = time.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
      out += p[i].isUpper() ? t : t.toLower();
      i += 3;
      continue;
    }
    if (c == QLatin1Char('"')) {
      const int end = p.indexOf(QLatin1Char('"'), i + 1);
      out += p.mid(i + 1, (end < 0 ? p.size() : end) - i - 1);
      i = end < 0 ? static_cast<int>(p.size()) : end + 1;
      continue;
    }
    if (c == QLatin1Char('\\') && i + 1 < p.size()) {
      out += p[i + 1];
      i += 2;
      continue;
    }
    bool hour = false;
    if (c == QLatin1Char('d')) {
      if (run >= 4)
        out += loc.dayName(date.dayOfWeek(), QLocale::LongFormat);
      else if (run == 3)
        out += loc.dayName(date.dayOfWeek(), QLocale::ShortFormat);
      else
        out += run == 2 ? pad2(date.day()) : QString::number(date.day());
    } else if (c == QLatin1Char('m')) {
      // Minutes right after an hour or right before seconds.
      int j = i + run;
      while (j < p.size() && !p[j].isLetter()) ++j;
      // In "mm:ss" the search passes ":" and meets the s, so mm is minutes. In "dd/mm/yy" it meets
      // a y and no hour came before, so mm is the month.
      const bool beforeSeconds = j < p.size() && p[j].toLower() == QLatin1Char('s');
      if (run <= 2 && (lastWasHour || beforeSeconds))
        out += run == 2 ? pad2(time.minute()) : QString::number(time.minute());
      else if (run >= 4)
        out += loc.monthName(date.month(), QLocale::LongFormat);
      else if (run == 3)
        out += loc.monthName(date.month(), QLocale::ShortFormat);
      else
        out += run == 2 ? pad2(date.month()) : QString::number(date.month());
    } else if (c == QLatin1Char('y')) {
      if (run >= 3)
        out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
      else if (run == 2)
        out += pad2(date.year() % 100);
      else
        out += QString::number(date.dayOfYear());
    } else if (c == QLatin1Char('h')) {
      int h = time.hour();
      // On the 12-hour clock 0 and 12 both show 12, and 13 shows 1.
      if (twelve) h = h % 12 == 0 ? 12 : h % 12;
      out += run >= 2 ? pad2(h) : QString::number(h);
      hour = true;
    } else if (c == QLatin1Char('n')) {
      out += run >= 2 ? pad2(time.minute()) : QString::number(time.minute());
    } else if (c == QLatin1Char('s')) {
      out += run >= 2 ? pad2(time.second()) : QString::number(time.second());
    } else {
      // Copied from p rather than c, because c was lowered.
      out += p.mid(i, run);
      i += run;
      continue;  // literals keep the hour mark for a following "mm"
    }
    lastWasHour = hour;
    i += run;
  }
  return out;
}

}  // namespace

QString Format(double value, const QString& pattern, bool invariant) {
  const bool comma = !invariant && DecimalComma();
  return FormatNumber(value, pattern, comma ? QLatin1Char(',') : QLatin1Char('.'),
                      comma ? QLatin1Char('.') : QLatin1Char(','));
}

QString FormatNumber(double value, const QString& pattern, QChar point, QChar group) {
  const bool comma = point != QLatin1Char('.');
  const QString named = namedNumberPattern(pattern);
  if (named.isEmpty() || named.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0) {
    // ShortestDecimal writes '.', so another decimal point is put in afterwards; this path adds no
    // grouping.
    QString t = ShortestDecimal(value);
    if (comma) t.replace(QLatin1Char('.'), point);
    return t;
  }
  const QStringList sections = splitSections(named);
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  bool zero = false;
  // The first section is tried even for a negative value, because its rounding decides whether the
  // value counts as zero: -0.004 with "0.00" comes out as "0.00", without a minus.
  QString body = formatSection(magnitude, parseSection(sections[0]), point, group, &zero);
  if (zero && sections.size() > 2)
    return formatSection(0, parseSection(sections[2]), point, group, nullptr);
  if (negative && sections.size() > 1 && !sections[1].isEmpty())
    return formatSection(magnitude, parseSection(sections[1]), point, group, nullptr);
  // -3 with "0.0;(0.0)" has already returned "(3.0)". With "0.0;" the second section is empty, so
  // the first one is used and the minus is added here: "-3.0".
  if (negative && !zero) body.prepend(QLatin1Char('-'));
  return body;
}

QString Format(const QDateTime& value, const QString& pattern) {
  return formatDateTime(value.date(), value.time(), pattern);
}

QString Format(const QDate& value, const QString& pattern) {
  return formatDateTime(value, QTime(0, 0), pattern);
}

QString Format(const QTime& value, const QString& pattern) {
  // Date letters in the pattern still need a date, so a bare time is written as a time on 30
  // December 1899.
  return formatDateTime(QDate(1899, 12, 30), value, pattern);
}

QString Format(const QVariant& value, const QString& pattern, bool invariant) {
  if (value.isNull()) return QString();
  switch (value.typeId()) {
    case QMetaType::QDateTime:
      return Format(value.toDateTime(), pattern);
    case QMetaType::QDate:
      return Format(value.toDate(), pattern);
    case QMetaType::QTime:
      return Format(value.toTime(), pattern);
    case QMetaType::QString: {
      const QString t = value.toString();
      if (t.trimmed().isEmpty()) return QString();
      bool ok = false;
      // The text is read with the session's separators even when invariant is set; that flag
      // governs only how the result is written.
      const double v = CDblNum(t, &ok);
      return ok ? Format(v, pattern, invariant) : t;
    }
    case QMetaType::Bool:
      // True counts as -1, so the pattern "0" writes "-1" for it.
      return Format(value.toBool() ? -1.0 : 0.0, pattern, invariant);
    default: {
      bool ok = false;
      const double v = value.toDouble(&ok);
      return ok ? Format(v, pattern, invariant) : value.toString();
    }
  }
}

}  // namespace core
