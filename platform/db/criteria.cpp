/*
 * Turns filter, find and sort texts into structures that are evaluated against rows in memory.
 * Criteria::parse drives a Parser that draws tokens one at a time from a Lexer, turns field names
 * into column numbers through the caller's callback, and builds a tree of And, Or and Clause
 * nodes. Matching then walks that tree, asking only for values by column number. Errors in the
 * text throw DbError during parsing, while values that cannot be compared at matching time simply
 * make their condition false. LIKE patterns are folded once beforehand, and each text is folded as
 * it is matched. Sorting uses its own comparison, which also orders nulls and values of different
 * types.
 */
#include "platform/db/criteria.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

#include "platform/db/dberror.h"
#include "platform/db/sql.h"

namespace platform::db::criteria {

namespace {

const QString kSource = QStringLiteral("Recordset");

// Reports the reason together with the whole criterion text. It never returns, and callers rely on
// that: several branches have no return or break after the call.
[[noreturn]] void malformed(const QString& what, const QString& text) {
  throw DbError(DbErrorKind::Other, InvalidArgument,
                QStringLiteral("Malformed criterion (%1): %2").arg(what, text), kSource);
}

// Booleans and the character types count as integers too, so such a field is compared as a number.
bool isIntegral(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

bool isDateValue(const QVariant& v) {
  return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// A plain date becomes midnight of that day, so that dates and date-times can be compared with
// each other.
QDateTime toDateTime(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
  return v.toDateTime();
}

int sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }
template <typename T>
int cmp3(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Two integers are compared in 64 bits, because a double cannot hold every integer above 2^53:
// 9007199254740993 and 9007199254740992 would come out equal. As soon as one side is fractional,
// both go through double.
int compareNumbers(const QVariant& a, const QVariant& b) {
  if (isIntegral(a) && isIntegral(b)) return cmp3(a.toLongLong(), b.toLongLong());
  return sign(a.toDouble() - b.toDouble());
}

// The window turns at 50: 49 gives 2049 and 50 gives 1950.
int twoDigitYear(int y) { return y < 50 ? 2000 + y : 1900 + y; }

// Dates of criteria: ISO (yyyy-MM-dd with an optional time), or the US form M/d/yyyy (day
// first when the first part cannot be a month), with an optional time after a blank.
QDateTime parseDateLiteral(const QString& raw) {
  const QString s = raw.trimmed();
  QDateTime iso = QDateTime::fromString(s, Qt::ISODate);
  if (iso.isValid()) return iso;
  QDate isoDate = QDate::fromString(s, Qt::ISODate);
  if (isoDate.isValid()) return QDateTime(isoDate, QTime(0, 0));
  QString datePart = s, timePart;
  const int blank = s.indexOf(QLatin1Char(' '));
  if (blank > 0) {
    datePart = s.left(blank);
    timePart = s.mid(blank + 1).trimmed();
  }
  // Reached when the ISO parse of the whole text failed but a dashed date with a separate time is
  // there. The two halves are tried on their own, and a failure ends here because the slash form
  // below cannot apply.
  if (datePart.contains(QLatin1Char('-')) && timePart.size()) {
    QDate d = QDate::fromString(datePart, Qt::ISODate);
    QTime t = QTime::fromString(timePart, Qt::ISODate);
    if (d.isValid() && t.isValid()) return QDateTime(d, t);
    return {};
  }
  const QStringList parts = datePart.split(QLatin1Char('/'));
  if (parts.size() != 3) return {};
  bool ok1 = false, ok2 = false, ok3 = false;
  int a = parts[0].toInt(&ok1), b = parts[1].toInt(&ok2), y = parts[2].toInt(&ok3);
  if (!ok1 || !ok2 || !ok3) return {};
  // The number of characters decides, not the value: "05" becomes 2005, while "0005" stays the
  // year 5.
  if (parts[2].size() <= 2) y = twoDigitYear(y);
  int month = a, day = b;
  // 3/4/2024 is March 4, but 25/12/2024 is swapped to December 25. If both parts are above 12, the
  // date built below is invalid and the literal is refused.
  if (a > 12) std::swap(month, day);
  QDate d(y, month, day);
  if (!d.isValid()) return {};
  QTime t(0, 0);
  if (!timePart.isEmpty()) {
    // Seconds are optional, so the longer form is tried first. A time that fits neither form
    // invalidates the whole literal instead of silently becoming midnight.
    t = QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
    if (!t.isValid()) t = QTime::fromString(timePart, QStringLiteral("H:mm"));
    if (!t.isValid()) return {};
  }
  return QDateTime(d, t);
}

// A date held in a text field: ISO, or the designed ddmmyy / ddmmyyyy texts.
QDateTime parseDateText(const QString& text) {
  const QString s = text.trimmed();
  // An invalid result makes compareValue give up, so a row with an empty text matches no date
  // condition, not even "<>".
  if (s.isEmpty()) return {};
  QDateTime iso = QDateTime::fromString(s, Qt::ISODate);
  if (iso.isValid()) return iso;
  QDate d = QDate::fromString(s, Qt::ISODate);
  // ISO is tried first; only texts it does not accept go on to the digit-only forms.
  if (!d.isValid()) d = sql::zdate(s);
  if (!d.isValid()) return {};
  return QDateTime(d, QTime(0, 0));
}

// IsNull and NotNull come from IS [NOT] NULL and also from "= NULL" and "<> NULL", which
// parseClause rewrites.
enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like, IsNull, NotNull };

// The kind follows from how the value is written, not from the field's type; compareValue brings
// the two together. No comparison runs with a Null literal, since parseClause has turned it into
// IsNull or NotNull or refused it.
struct Literal {
  enum Kind { Null, Number, Text, Date } kind = Null;
  QVariant number;  // qlonglong or double
  QString text;     // the text, or the number as written
  QString folded;   // LIKE pattern, case-folded
  QDateTime date;
};

// ---------------------------------------------------------------------------------------
// Tokens

struct Token {
  enum Kind { End, Name, Number, Text, Date, Op, LParen, RParen } kind = End;
  QString text;
  // Set for names written in brackets, so that a field called [AND] or [NULL] is not taken for a
  // keyword.
  bool bracketed = false;
  int pos = 0;
};

// Cuts the text into tokens, one per call of next(), and keeps its place in i_. It holds only a
// reference to the text, which must outlive it.
class Lexer {
 public:
  explicit Lexer(const QString& s) : s_(s) {}

  Token next() {
    while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
    Token t;
    t.pos = int(i_);
    // The default token is End, so further calls at the end of the text keep giving End.
    if (i_ >= s_.size()) return t;
    const QChar c = s_[i_];
    if (c == QLatin1Char('(')) {
      ++i_;
      t.kind = Token::LParen;
      return t;
    }
    if (c == QLatin1Char(')')) {
      ++i_;
      t.kind = Token::RParen;
      return t;
    }
    if (c == QLatin1Char('\'')) {
      t.kind = Token::Text;
      ++i_;
      for (;;) {
        if (i_ >= s_.size()) malformed(QStringLiteral("unterminated text"), s_);
        if (s_[i_] == QLatin1Char('\'')) {
          // A doubled apostrophe stands for one inside the text: 'dell''arte' gives dell'arte. A
          // single one closes it.
          if (i_ + 1 < s_.size() && s_[i_ + 1] == QLatin1Char('\'')) {
            t.text += QLatin1Char('\'');
            i_ += 2;
            continue;
          }
          ++i_;
          break;
        }
        t.text += s_[i_++];
      }
      return t;
    }
    if (c == QLatin1Char('#')) {
      // Only the extent is found here; parseValue checks that the content is a date.
      const qsizetype end = s_.indexOf(QLatin1Char('#'), i_ + 1);
      if (end < 0) malformed(QStringLiteral("unterminated date"), s_);
      t.kind = Token::Date;
      t.text = s_.mid(i_ + 1, end - i_ - 1);
      i_ = end + 1;
      return t;
    }
    if (c == QLatin1Char('[')) {
      // Everything up to the first closing bracket is the name as written, so it may contain
      // blanks.
      const qsizetype end = s_.indexOf(QLatin1Char(']'), i_ + 1);
      if (end < 0) malformed(QStringLiteral("unterminated field name"), s_);
      t.kind = Token::Name;
      t.bracketed = true;
      t.text = s_.mid(i_ + 1, end - i_ - 1);
      i_ = end + 1;
      return t;
    }
    if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=') ||
        c == QLatin1Char('!')) {
      t.kind = Token::Op;
      t.text = c;
      ++i_;
      if (i_ < s_.size()) {
        const QChar d = s_[i_];
        // Only the pairs <>, <=, >= and != join into one operator. "=<" stays two tokens, and the
        // parser then refuses the second as a value.
        if ((c == QLatin1Char('<') && (d == QLatin1Char('>') || d == QLatin1Char('='))) ||
            (c == QLatin1Char('>') && d == QLatin1Char('=')) ||
            (c == QLatin1Char('!') && d == QLatin1Char('='))) {
          t.text += d;
          ++i_;
        }
      }
      if (t.text == QLatin1String("!")) malformed(QStringLiteral("operator"), s_);
      // Both spellings of "not equal" become one, so the parser has to know only "<>".
      if (t.text == QLatin1String("!=")) t.text = QStringLiteral("<>");
      return t;
    }
    // A sign belongs to the number when a digit or point follows directly. The grammar has no
    // arithmetic, so A=-5 reads as a name, "=" and the number -5.
    const bool signedNumber = (c == QLatin1Char('-') || c == QLatin1Char('+')) &&
                              i_ + 1 < s_.size() &&
                              (s_[i_ + 1].isDigit() || s_[i_ + 1] == QLatin1Char('.'));
    if (c.isDigit() || signedNumber ||
        (c == QLatin1Char('.') && i_ + 1 < s_.size() && s_[i_ + 1].isDigit())) {
      t.kind = Token::Number;
      const qsizetype start = i_;
      ++i_;
      while (i_ < s_.size()) {
        const QChar d = s_[i_];
        // Points are not counted here: "1.2.3" becomes one token, which parseValue then refuses as
        // a number.
        if (d.isDigit() || d == QLatin1Char('.')) {
          ++i_;
        } else if ((d == QLatin1Char('e') || d == QLatin1Char('E')) && i_ + 1 < s_.size() &&
                   (s_[i_ + 1].isDigit() || s_[i_ + 1] == QLatin1Char('-') ||
                    s_[i_ + 1] == QLatin1Char('+'))) {
          // Skips the "e" and the sign or digit after it together, so the sign of 1e-3 does not
          // end the number.
          i_ += 2;
        } else {
          break;
        }
      }
      t.text = s_.mid(start, i_ - start);
      return t;
    }
    if (c.isLetter() || c == QLatin1Char('_')) {
      t.kind = Token::Name;
      const qsizetype start = i_;
      // Points stay inside the name, so TABLE.FIELD arrives as one token and resolveColumn splits
      // it.
      while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == QLatin1Char('_') ||
                                s_[i_] == QLatin1Char('.') || s_[i_] == QLatin1Char('$')))
        ++i_;
      t.text = s_.mid(start, i_ - start);
      return t;
    }
    malformed(QStringLiteral("unexpected character '%1'").arg(c), s_);
  }

 private:
  const QString& s_;
  qsizetype i_ = 0;
};

// Keywords are ordinary names to the lexer; the parser recognises them here by position, without
// regard to case.
bool isWord(const Token& t, const char* word) {
  return t.kind == Token::Name && !t.bracketed &&
         t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Tree

struct Criteria::Node {
  // And and Or use only `children`, of which the parser gives them at least two; a Clause uses
  // only `column`, `op` and `lit`.
  enum Kind { And, Or, Clause } kind = Clause;
  std::vector<std::shared_ptr<const Node>> children;
  int column = -1;
  Op op = Op::Eq;
  Literal lit;

  bool eval(const ValueOf& row) const;
};

namespace {

// Compares a field value with a literal; false when they cannot be compared.
// Texts compared without regard to case, the two apostrophes counting as one.
int compareTexts(const QString& a, const QString& b) {
  const auto apostrophe = [](const QString& t) {
    return t.contains(u'\'') || t.contains(QChar(sql::kTypographicApostrophe));
  };
  // Without an apostrophe on either side the replacement would change nothing, so the two copies
  // are spared.
  if (!apostrophe(a) && !apostrophe(b)) return QString::compare(a, b, Qt::CaseInsensitive);
  return QString::compare(sql::withTypographicApostrophes(a), sql::withTypographicApostrophes(b),
                          Qt::CaseInsensitive);
}

// The type of the field's value picks the comparison, and only the sign of *result has a meaning.
// Returning false makes the condition false for every operator, "<>" included. A text field
// against a number is compared with the number as written, so a field holding "007" does not equal
// 7.
bool compareValue(const QVariant& v, const Literal& lit, int* result) {
  if (isNumeric(v)) {
    if (lit.kind == Literal::Number) {
      *result = compareNumbers(v, lit.number);
      return true;
    }
    // A quoted number is still compared as a number: 9 is less than '10', whereas as texts "9"
    // would come after "10". The C locale fixes the point as decimal sign whatever the user's
    // settings. Text that is no number falls back to text comparison.
    if (lit.kind == Literal::Text) {
      bool ok = false;
      const double d = QLocale::c().toDouble(lit.text.trimmed(), &ok);
      if (ok) {
        *result = sign(v.toDouble() - d);
        return true;
      }
      *result = QString::compare(v.toString(), lit.text, Qt::CaseInsensitive);
      return true;
    }
    return false;
  }
  if (isDateValue(v)) {
    QDateTime other;
    if (lit.kind == Literal::Date)
      other = lit.date;
    else if (lit.kind == Literal::Text)
      other = parseDateLiteral(lit.text);
    // Covers a text literal that is no date as well as a number literal, which is not compared
    // with dates.
    if (!other.isValid()) return false;
    *result = cmp3(toDateTime(v), other);
    return true;
  }
  if (lit.kind == Literal::Date) {
    const QDateTime mine = parseDateText(v.toString());
    if (!mine.isValid()) return false;
    *result = cmp3(mine, lit.date);
    return true;
  }
  *result = compareTexts(v.toString(), lit.text);
  return true;
}

// Iterative glob matching with one back-tracking point per star. With `foldAscii`, the text is
// ASCII and folded a character at a time as it is read (which folds it as the whole text would
// be folded), so that no folded copy is made.
template <bool foldAscii>
bool likeMatch(QStringView text, QStringView pattern) {
  // `star` is the place of the last star in the pattern and `mark` the text position where its run
  // currently ends. For "*ab" on "aab", "a" matches at 0, "b" fails at 1, so matching restarts
  // after the star with mark 1, and "ab" then matches to the end.
  qsizetype t = 0, p = 0, star = -1, mark = 0;
  const qsizetype tn = text.size(), pn = pattern.size();
  auto isStar = [](QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('%'); };
  // The plain apostrophe of the text reads as the typographic one, as the pattern has it.
  auto at = [&text](qsizetype i) {
    const char16_t c = text[i].unicode();
    if (c == u'\'') return sql::kTypographicApostrophe;
    if constexpr (foldAscii) return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    return c;
  };
  while (t < tn) {
    // The star is tested before a literal match, so a star in the pattern always acts as a
    // wildcard. A later star replaces the earlier one as the only point to go back to.
    if (p < pn && isStar(pattern[p])) {
      star = p++;
      mark = t;
    } else if (p < pn && (pattern[p] == QLatin1Char('_') || pattern[p].unicode() == at(t))) {
      ++p;
      ++t;
    } else if (star >= 0) {
      // Lets the last star swallow one more character and tries the rest of the pattern again from
      // there.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pn && isStar(pattern[p])) ++p;
  // The text is used up, so it matches only if nothing but stars was left of the pattern.
  return p == pn;
}

bool likeFolded(const QString& text, const QString& pattern) {
  return likeMatch<false>(text, pattern);
}

// Matches a text that is not folded yet against a folded pattern.
bool likeText(const QString& text, const QString& pattern) {
  // One character outside ASCII sends the whole text through Unicode folding, since the
  // per-character folding handles only A to Z and would leave "È" unlike "è".
  for (QChar c : text)
    if (c.unicode() >= 0x80) return likeFolded(text.toCaseFolded(), pattern);
  return likeMatch<true>(text, pattern);
}

}  // namespace

// And stops at the first false child and Or at the first true one, so the row may not be asked for
// every column.
bool Criteria::Node::eval(const ValueOf& row) const {
  switch (kind) {
    case And:
      for (const auto& c : children)
        if (!c->eval(row)) return false;
      return true;
    case Or:
      for (const auto& c : children)
        if (c->eval(row)) return true;
      return false;
    case Clause:
      break;
  }
  const QVariant v = row(column);
  if (op == Op::IsNull) return v.isNull();
  if (op == Op::NotNull) return !v.isNull();
  // A null field satisfies only IS NULL; "<> 5" is false for it as well. The grammar has no
  // general NOT, so this false is never turned into a match.
  if (v.isNull()) return false;
  // LIKE works on the text form of the value whatever its type, so numbers can be matched by
  // pattern too.
  if (op == Op::Like) return likeText(v.toString(), lit.folded);
  int c = 0;
  if (!compareValue(v, lit, &c)) return false;
  switch (op) {
    case Op::Eq:
      return c == 0;
    case Op::Ne:
      return c != 0;
    case Op::Lt:
      return c < 0;
    case Op::Gt:
      return c > 0;
    case Op::Le:
      return c <= 0;
    case Op::Ge:
      return c >= 0;
    default:
      return false;
  }
}

namespace {

// The full name is tried first, so a column whose own name contains a point wins over the split
// form. An unknown name throws, so every column number stored in a node or sort key is one the
// callback gave.
int resolveColumn(const ColumnOf& columnOf, const QString& name) {
  int col = columnOf(name);
  if (col < 0) {
    // "TABLE.FIELD" names the field of the recordset's own table.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && dot + 1 < name.size()) col = columnOf(name.mid(dot + 1));
  }
  if (col < 0) throw DbError::itemNotFound(name, kSource);
  return col;
}

// Recursive descent with one token of lookahead in cur_. Each parse method starts with cur_ on its
// first token and leaves it on the first token after its part. The text and the callback are held
// by reference and must outlive the parser.
class Parser {
 public:
  Parser(const QString& text, const ColumnOf& columnOf)
      : text_(text), lex_(text), columnOf_(columnOf) {
    // The first token is read already here, so construction itself can throw on a malformed text.
    advance();
  }

  std::shared_ptr<const Criteria::Node> parseAll(bool single) {
    // Must be set before parsing starts, because parseClause reads it to decide which LIKE
    // patterns are allowed.
    filterForm_ = !single;
    // The single form takes exactly one condition, without parentheses, AND or OR; whatever
    // follows it is refused below.
    auto node = single ? parseClause() : parseOr();
    if (cur_.kind != Token::End)
      malformed(
          single ? QStringLiteral("one condition expected") : QStringLiteral("unexpected text"),
          text_);
    return node;
  }

 private:
  void advance() { cur_ = lex_.next(); }

  // OR is the outer level, so AND binds tighter: A=1 OR B=2 AND C=3 becomes Or(A=1, And(B=2,
  // C=3)). A lone operand is returned as it is, without a node around it.
  std::shared_ptr<const Criteria::Node> parseOr() {
    auto first = parseAnd();
    if (!isWord(cur_, "OR")) return first;
    auto node = std::make_shared<Criteria::Node>();
    node->kind = Criteria::Node::Or;
    node->children.push_back(first);
    while (isWord(cur_, "OR")) {
      advance();
      node->children.push_back(parseAnd());
    }
    return node;
  }

  std::shared_ptr<const Criteria::Node> parseAnd() {
    auto first = parsePrimary();
    if (!isWord(cur_, "AND")) return first;
    auto node = std::make_shared<Criteria::Node>();
    node->kind = Criteria::Node::And;
    node->children.push_back(first);
    while (isWord(cur_, "AND")) {
      advance();
      node->children.push_back(parsePrimary());
    }
    return node;
  }

  std::shared_ptr<const Criteria::Node> parsePrimary() {
    if (cur_.kind == Token::LParen) {
      advance();
      auto inner = parseOr();
      if (cur_.kind != Token::RParen) malformed(QStringLiteral("')' expected"), text_);
      advance();
      return inner;
    }
    return parseClause();
  }

  std::shared_ptr<const Criteria::Node> parseClause() {
    if (cur_.kind != Token::Name ||
        (!cur_.bracketed && (isWord(cur_, "AND") || isWord(cur_, "OR"))))
      malformed(QStringLiteral("field name expected"), text_);
    auto node = std::make_shared<Criteria::Node>();
    node->kind = Criteria::Node::Clause;
    // Resolved while parsing, so an unknown field fails at once, even if no row is ever tested.
    node->column = resolveColumn(columnOf_, cur_.text);
    advance();
    if (isWord(cur_, "IS")) {
      advance();
      bool negated = false;
      if (isWord(cur_, "NOT")) {
        negated = true;
        advance();
      }
      if (!isWord(cur_, "NULL")) malformed(QStringLiteral("NULL expected after IS"), text_);
      advance();
      node->op = negated ? Op::NotNull : Op::IsNull;
      return node;
    }
    if (isWord(cur_, "LIKE")) {
      advance();
      if (cur_.kind != Token::Text)
        malformed(QStringLiteral("pattern in apostrophes expected"), text_);
      // Only the filter form restricts where wildcards stand; in the single form they may be
      // anywhere.
      if (filterForm_ && !filterPattern(cur_.text))
        malformed(QStringLiteral("a wildcard stands only at the end or at both ends"), text_);
      node->op = Op::Like;
      node->lit.kind = Literal::Text;
      node->lit.text = cur_.text;
      // Prepared once for all rows. likeMatch compares characters directly, so the pattern needs
      // the same folding and the same apostrophe as the text is given there.
      node->lit.folded = sql::withTypographicApostrophes(cur_.text.toCaseFolded());
      advance();
      return node;
    }
    if (cur_.kind != Token::Op) malformed(QStringLiteral("operator expected"), text_);
    const QString op = cur_.text;
    if (op == QLatin1String("="))
      node->op = Op::Eq;
    else if (op == QLatin1String("<>"))
      node->op = Op::Ne;
    else if (op == QLatin1String("<"))
      node->op = Op::Lt;
    else if (op == QLatin1String(">"))
      node->op = Op::Gt;
    else if (op == QLatin1String("<="))
      node->op = Op::Le;
    else if (op == QLatin1String(">="))
      node->op = Op::Ge;
    else
      malformed(QStringLiteral("operator"), text_);
    advance();
    node->lit = parseValue();
    // An ordinary comparison with null would never match, so "= NULL" and "<> NULL" become null
    // tests; an ordering against NULL has no meaning and is refused.
    if (node->lit.kind == Literal::Null) {
      if (node->op == Op::Eq)
        node->op = Op::IsNull;
      else if (node->op == Op::Ne)
        node->op = Op::NotNull;
      else
        malformed(QStringLiteral("NULL compares only with = or <>"), text_);
    }
    return node;
  }

  Literal parseValue() {
    Literal lit;
    switch (cur_.kind) {
      case Token::Text:
        lit.kind = Literal::Text;
        lit.text = cur_.text;
        break;
      case Token::Number: {
        lit.kind = Literal::Number;
        lit.text = cur_.text;
        bool ok = false;
        // Whole numbers are kept as 64-bit integers so that compareNumbers can stay exact. "1.5",
        // "1e3" or a value too large for 64 bits becomes a double.
        const qlonglong n = cur_.text.toLongLong(&ok);
        if (ok) {
          lit.number = n;
        } else {
          const double d = QLocale::c().toDouble(cur_.text, &ok);
          if (!ok) malformed(QStringLiteral("number"), text_);
          lit.number = d;
        }
        break;
      }
      case Token::Date:
        lit.kind = Literal::Date;
        lit.text = cur_.text;
        lit.date = parseDateLiteral(cur_.text);
        // A bad date between # signs fails here at parse time, whereas a bad date in apostrophes
        // only makes the condition false at matching.
        if (!lit.date.isValid()) malformed(QStringLiteral("date"), text_);
        break;
      case Token::Name:
        if (isWord(cur_, "NULL")) {
          lit.kind = Literal::Null;
          break;
        }
        // A bare word is not accepted as a value, so one field cannot be compared with another.
        malformed(QStringLiteral("a text value must be written in apostrophes"), text_);
      default:
        malformed(QStringLiteral("value expected"), text_);
    }
    advance();
    return lit;
  }

  // The filter form takes "*" or "%" at the end of a pattern, or at both ends, never inside
  // it nor at its start alone ("ab*", "*ab*", "%ab%"; not "a*b", "*ab").
  static bool filterPattern(const QString& pattern) {
    auto wild = [](QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('%'); };
    QStringView rest(pattern);
    if (!rest.isEmpty() && wild(rest.back())) {
      rest.chop(1);
      // The leading wildcard is removed only after a trailing one was: "*ab*" leaves "ab" and
      // passes, "*ab" keeps its star and fails. The underscore is not checked, though likeMatch
      // lets it stand for any one character.
      if (!rest.isEmpty() && wild(rest.front())) rest = rest.mid(1);
    }
    return std::none_of(rest.begin(), rest.end(), wild);
  }

  const QString& text_;
  Lexer lex_;
  const ColumnOf& columnOf_;
  Token cur_;
  bool filterForm_ = false;
};

}  // namespace

Criteria Criteria::parse(const QString& text, const ColumnOf& columnOf, bool singleClause) {
  Criteria c;
  c.text_ = text;
  // A blank filter leaves the tree empty, which matches every row; a blank single condition is an
  // error.
  if (text.trimmed().isEmpty()) {
    if (singleClause) malformed(QStringLiteral("empty"), text);
    return c;
  }
  Parser p(text, columnOf);
  c.root_ = p.parseAll(singleClause);
  return c;
}

// The row must be laid out by the same column numbers that the callback gave at parse time.
bool Criteria::matches(const QVector<QVariant>& row) const {
  return !root_ || root_->eval([&row](int column) { return row.at(column); });
}

bool Criteria::matches(const ValueOf& valueOf) const { return !root_ || root_->eval(valueOf); }

// The keys keep the order of the text, the first being the most significant. "NAME DESC, CODE"
// gives NAME descending, then CODE ascending; an empty item, such as one after a trailing comma,
// is refused.
QVector<SortKey> parseSort(const QString& text, const ColumnOf& columnOf) {
  QVector<SortKey> keys;
  if (text.trimmed().isEmpty()) return keys;
  for (const QString& rawItem : text.split(QLatin1Char(','))) {
    QString item = rawItem.trimmed();
    if (item.isEmpty()) malformed(QStringLiteral("empty sort item"), text);
    SortKey key;
    QString name;
    QString rest;
    if (item.startsWith(QLatin1Char('['))) {
      const qsizetype end = item.indexOf(QLatin1Char(']'));
      if (end < 0) malformed(QStringLiteral("unterminated field name"), text);
      // The closing bracket's index counts the opening one too: in "[A B] DESC" it is 4, so three
      // characters are taken.
      name = item.mid(1, end - 1);
      rest = item.mid(end + 1).trimmed();
    } else {
      const qsizetype blank = item.indexOf(QLatin1Char(' '));
      name = blank < 0 ? item : item.left(blank);
      rest = blank < 0 ? QString() : item.mid(blank + 1).trimmed();
    }
    if (rest.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
      key.descending = true;
    else if (!rest.isEmpty() && rest.compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
      malformed(QStringLiteral("ASC or DESC expected"), text);
    key.column = resolveColumn(columnOf, name);
    keys.append(key);
  }
  return keys;
}

bool isNumeric(const QVariant& v) {
  return isIntegral(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Nulls sort before everything and are equal to each other. Values of different types are ordered
// by rank alone, numbers, dates, texts, then bytes, so a mixed column still gets a consistent
// order.
int compareForSort(const QVariant& a, const QVariant& b) {
  const bool an = a.isNull(), bn = b.isNull();
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  auto rank = [](const QVariant& v) {
    if (isNumeric(v)) return 0;
    if (isDateValue(v)) return 1;
    if (v.typeId() == QMetaType::QByteArray) return 3;
    return 2;
  };
  const int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 0:
      return compareNumbers(a, b);
    case 1:
      return cmp3(toDateTime(a), toDateTime(b));
    case 3:
      return cmp3(a.toByteArray(), b.toByteArray());
    default: {
      // Reduced to -1, 0 or 1 like the other branches. The two apostrophes remain different
      // characters here, unlike in compareTexts.
      const int c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  }
}

// Prepares the pattern exactly as parseClause does, but again on each call, and accepts wildcards
// anywhere in it.
bool like(const QString& text, const QString& pattern) {
  return likeText(text, sql::withTypographicApostrophes(pattern.toCaseFolded()));
}

}  // namespace platform::db::criteria
