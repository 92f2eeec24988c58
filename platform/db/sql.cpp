/*
 * Turns values, names and clauses into SQL text and reads date texts, without keeping state
 * between calls. A QVariant enters quote(), which picks a literal by metatype and leaves the
 * formatting to number() or quoteText(). Work on whole statements rests on one scanner,
 * indexOutsideQuotes(): splitRowLimit() uses it to find a closing LIMIT, and appendClauses() then
 * puts new clauses ahead of that limit. Table names are checked character by character, and a bad
 * one throws instead of being escaped.
 */
#include "platform/db/sql.h"

#include <QDateTime>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace platform::db::sql {

namespace {

// Zeros go only behind a decimal point: "12.500" becomes "12.5" and "3.000" becomes "3", while
// "100" stays whole.
QString stripZeros(QString s) {
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  // A tiny negative amount rounded to "-0.00" has shrunk to "-0" by now.
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

// ASCII only, unlike isWordChar(): an accented letter is part of a word there but is refused in a
// table name here.
bool isNameChar(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
         (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

}  // namespace

qsizetype indexOutsideQuotes(QStringView text, QStringView word, qsizetype from, bool wholeWord) {
  const qsizetype n = text.size();
  const qsizetype w = word.size();
  // front() and back() below need at least one character.
  if (w == 0) return -1;
  const bool checkBefore = wholeWord && isWordChar(word.front());
  const bool checkAfter = wholeWord && isWordChar(word.back());
  char16_t close = 0;  // the character that ends the quoted part being read; 0 outside
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (close != 0) {
      if (c == close) {
        // A doubled apostrophe or double quote closes and opens again, which reads the
        // same; a doubled "]" stays inside the bracketed name.
        if (close == u']' && i + 1 < n && text[i + 1] == QLatin1Char(']'))
          ++i;
        else
          close = 0;
      }
      continue;
    }
    // Opening quotes are handled before the word is compared, so a word that itself starts with a
    // quote or "[" is never found.
    if (c == u'\'' || c == u'"') {
      close = c;
      continue;
    }
    if (c == u'[') {
      close = u']';
      continue;
    }
    // The length test must come before sliced(), which requires the range to lie inside the text.
    if (i < from || i + w > n || text.sliced(i, w) != word) continue;
    if (checkBefore && i > 0 && isWordChar(text[i - 1])) continue;
    if (checkAfter && i + w < n && isWordChar(text[i + w])) continue;
    return i;
  }
  return -1;
}

QString quoteText(const QString& text) {
  QString s = text;
  // PostgreSQL text cannot hold a NUL character, and one would end a statement passed on as a C
  // string.
  s.remove(QChar(0));
  s.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString withTypographicApostrophes(QString text) {
  text.replace(u'\'', QChar(kTypographicApostrophe));
  return text;
}

// In the SQL text '''' is a literal of one apostrophe. The column goes in as written, so it must
// be a name or an expression, not a value.
QString typedColumn(const QString& column) {
  return QStringLiteral("UPPER(REPLACE(") + column + QStringLiteral(", '''', '") +
         QChar(kTypographicApostrophe) + QStringLiteral("'))");
}

// Both sides go through the database's own UPPER, so they are folded by the same rules. "%" and
// "_" in the pattern stay wildcards.
QString typedLike(const QString& column, const QString& pattern) {
  return typedColumn(column) + QStringLiteral(" LIKE UPPER(") +
         quoteText(withTypographicApostrophes(pattern)) + QLatin1Char(')');
}

QString number(qlonglong value) { return QString::number(value); }

QString number(double value, int maxDecimals) {
  if (!std::isfinite(value)) return QStringLiteral("NULL");
  if (maxDecimals < 0) maxDecimals = 0;
  // Room for any finite double written out in full: the largest has 309 digits before the point,
  // the smallest 324 after it.
  char buf[512];
  // Shortest text that reads back as the same double, in plain positional notation.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  QString s = QString::fromLatin1(buf, int(r.ptr - buf));
  const qsizetype dot = s.indexOf(QLatin1Char('.'));
  // Rounds only when the shortest text is too long. 0.1 + 0.2 reads "0.30000000000000004", 17
  // decimals; with a maximum of 15 it becomes "0.300000000000000", which stripZeros() cuts to
  // "0.3".
  if (dot >= 0 && s.size() - dot - 1 > maxDecimals) {
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, maxDecimals);
    s = QString::fromLatin1(buf, int(r.ptr - buf));
  }
  return stripZeros(s);
}

QString quote(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QStringLiteral("NULL");
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return number(value.toLongLong());
    // Kept apart from the signed types, because toLongLong() would turn values above the signed
    // 64-bit maximum negative.
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return number(value.toDouble());
    case QMetaType::QDate:
      return quoteText(value.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime:
      // Fractions of a second and the time zone are not written.
      return quoteText(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QTime:
      return quoteText(value.toTime().toString(QStringLiteral("HH:mm:ss")));
    default:
      return quoteText(value.toString());
  }
}

QString quoteFlag(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

QDate zdate(const QString& text, bool monthFirst) {
  QString s;
  s.reserve(text.size());
  for (QChar c : text) {
    if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
        c == QLatin1Char(' '))
      continue;
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return QDate();
    s += c;
  }
  // Parts are cut by position, so day and month need two digits each. "05/03/24" leaves "050324":
  // 5 March 2024, or 3 May with monthFirst.
  if (s.size() != 6 && s.size() != 8) return QDate();
  const int a = s.mid(0, 2).toInt();
  const int b = s.mid(2, 2).toInt();
  int year = 0;
  if (s.size() == 6) {
    const int yy = s.mid(4, 2).toInt();
    year = yy < 50 ? 2000 + yy : 1900 + yy;
  } else {
    year = s.mid(4, 4).toInt();
  }
  const int day = monthFirst ? b : a;
  const int month = monthFirst ? a : b;
  if (year < 1) return QDate();
  return QDate(year, month, day);  // invalid when the day or month does not exist
}

QString zdateIso(const QString& text, const QVariant& order) {
  bool monthFirst = false;
  if (order.isValid() && !order.isNull()) {
    const int t = order.typeId();
    // A text order is compared as text, so "101" works like the number 101; an unknown text means
    // day first.
    if (t == QMetaType::QString || t == QMetaType::QByteArray) {
      const QString o = order.toString().trimmed().toLower();
      monthFirst =
          o == QLatin1String("mdy") || o == QLatin1String("1") || o == QLatin1String("101");
    } else {
      const qlonglong n = order.toLongLong();
      monthFirst = n == 1 || n == 101;
    }
  }
  const QDate d = zdate(text, monthFirst);
  if (!d.isValid()) return QString();
  // Padding to fixed widths makes these texts sort in date order.
  return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

bool isIdentifier(const QString& name) {
  // PostgreSQL by default cuts names to 63 bytes, which could make two long names one. With ASCII
  // letters only, characters and bytes count the same.
  if (name.isEmpty() || name.size() > 63) return false;
  if (name.at(0).isDigit()) return false;
  for (QChar c : name)
    if (!isNameChar(c)) return false;
  return true;
}

RowLimit splitRowLimit(const QString& statement) {
  // Accepts literal digits only: a statement ending in "LIMIT ?" or in a semicolon comes back
  // whole, with an empty limit.
  static const QRegularExpression tail(
      QStringLiteral("^\\s+LIMIT\\s+\\d+(\\s+OFFSET\\s+\\d+)?\\s*$"),
      QRegularExpression::CaseInsensitiveOption);
  const QString upper = statement.toUpper();
  // Walks on to the last LIMIT: in "SELECT A FROM (SELECT A FROM t LIMIT 5) LIMIT 3" only " LIMIT
  // 3" is split off.
  qsizetype last = -1;
  for (qsizetype at = indexOutsideQuotes(upper, u" LIMIT", 0, true); at >= 0;
       at = indexOutsideQuotes(upper, u" LIMIT", at + 1, true))
    last = at;
  // A limit inside a sub-select is followed by its closing parenthesis, which the tail refuses.
  if (last >= 0 && tail.match(statement.mid(last)).hasMatch())
    return {statement.left(last), statement.mid(last)};
  return {statement, QString()};
}

QString appendClauses(const QString& statement, const QString& clauses) {
  const RowLimit parts = splitRowLimit(statement);
  // No blank is added between the parts, so the clauses must start with their own.
  return parts.statement + clauses + parts.limit;
}

QString tableName(const QString& base, const QString& suffix) {
  if (!isIdentifier(base)) throw std::invalid_argument("invalid table name: " + base.toStdString());
  // A suffix may start with a digit, as in "tbMovFV" + "25", because the base in front is already
  // a valid name. The length is checked again on the joined name.
  for (QChar c : suffix)
    if (!isNameChar(c))
      throw std::invalid_argument("invalid table suffix: " + suffix.toStdString());
  const QString name = base + suffix;
  if (name.size() > 63) throw std::invalid_argument("table name too long: " + name.toStdString());
  return name;
}

// The caller binds one value for the "?". Only the column is trimmed, so trailing blanks in the
// bound value still count.
QString trimmedTextIs(const QString& column) {
  return QStringLiteral("UPPER(RTRIM(") + column + QStringLiteral(")) = UPPER(?)");
}

}  // namespace platform::db::sql
