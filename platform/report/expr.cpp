/*
 * Parses and works out the formula language of report templates. A lexer cuts the text into
 * tokens, and a parser turns them into a tree whose fields, parameters and formulas are already
 * resolved against the template; eval then walks the tree for one data row. The Evaluator's
 * constructor parses the formulas and the selection and refuses formulas that refer to themselves,
 * a check that evaluation needs in order to end. Errors in the text and in evaluation come out as
 * ExprError, with an owner and a position counted from 1.
 */
#include "platform/report/expr.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <functional>

#include "platform/db/criteria.h"
#include "platform/db/sql.h"

namespace platform::report {

ExprError::ExprError(const QString& ownerName, int at, const QString& what)
    : std::runtime_error(
          QStringLiteral("%1, position %2: %3").arg(ownerName).arg(at).arg(what).toStdString()),
      owner(ownerName),
      position(at) {}

// The kind tells which members count. args may hold null pointers, namely the first operand of a
// Chain step and a missing Else, so code that walks the tree has to allow for both.
struct ExprNode {
  enum Kind { Literal, Field, Parameter, FormulaRef, Unary, Binary, Chain, DateCall, IfThen } kind;
  int position = 0;
  QString op;  // Unary: "-", "NOT"; Binary: "+", "-", "*", "/", "&", "=", "<>", "<", ...
  // Chain: a run of left-associative operators of one level ("1 + 2 - 3 ..."): args[0] is the
  // first operand, every further arg a Binary step whose args[1] is the next operand.
  QVariant value;
  ColumnRef field;
  // Index into the template's parameters or formulas; the parser fails rather than leave it at -1.
  int index = -1;  // Parameter, FormulaRef
  std::vector<ExprPtr> args;
};

namespace {

struct Token {
  enum Kind { End, Number, Text, Name, Brace, Symbol } kind = End;
  int position = 0;  // 1-based
  QString text;      // Name: as written; Brace: the inside; Symbol: the operator
  double number = 0;
};

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Holds the text by reference, so the text has to outlive the lexer.
class Lexer {
 public:
  Lexer(const QString& owner, const QString& text) : owner_(owner), s_(text) {}

  // Every token of the text; the last is End.
  std::vector<Token> tokens() {
    std::vector<Token> out;
    for (;;) {
      Token t = next();
      out.push_back(t);
      if (t.kind == Token::End) return out;
    }
  }
  // Has its final value once tokens() has run to the end of the text.
  bool lastLineComment() const { return lastLineComment_; }

 private:
  void skipBlanks() {
    while (i_ < s_.size()) {
      const QChar c = s_.at(i_);
      if (c == u'\n') {
        // A line end closes the comment, so the flag ends up true just for a comment that runs to
        // the very end of the text.
        lastLineComment_ = false;
        ++i_;
      } else if (c.isSpace()) {
        ++i_;
      } else if (c == u'/' && i_ + 1 < s_.size() && s_.at(i_ + 1) == u'/') {
        while (i_ < s_.size() && s_.at(i_) != u'\n') ++i_;
        lastLineComment_ = true;
      } else {
        return;
      }
    }
  }

  Token next() {
    skipBlanks();
    Token t;
    // Taken after the blanks, so the position is that of the token itself.
    t.position = int(i_) + 1;
    if (i_ >= s_.size()) return t;
    const QChar c = s_.at(i_);
    // A dot before a digit starts a number too, so ".5" is 0.5. A sign is no part of it: "-5" is a
    // minus and a number.
    if (c.isDigit() || (c == u'.' && i_ + 1 < s_.size() && s_.at(i_ + 1).isDigit())) {
      const qsizetype from = i_;
      while (i_ < s_.size() && s_.at(i_).isDigit()) ++i_;
      if (i_ < s_.size() && s_.at(i_) == u'.') {
        ++i_;
        while (i_ < s_.size() && s_.at(i_).isDigit()) ++i_;
      }
      if (i_ < s_.size() && isNameChar(s_.at(i_)))
        throw ExprError(owner_, t.position, QStringLiteral("a number is followed by letters"));
      t.kind = Token::Number;
      t.text = s_.mid(from, i_ - from);
      t.number = t.text.toDouble();
      return t;
    }
    if (c == u'\'') {
      // The text runs to the next quote and has no escape, so it cannot hold a quote itself.
      const qsizetype end = s_.indexOf(u'\'', i_ + 1);
      if (end < 0) throw ExprError(owner_, t.position, QStringLiteral("a text is not closed"));
      t.kind = Token::Text;
      t.text = s_.mid(i_ + 1, end - i_ - 1);
      i_ = end + 1;
      return t;
    }
    if (c == u'{') {
      const qsizetype end = s_.indexOf(u'}', i_ + 1);
      if (end < 0) throw ExprError(owner_, t.position, QStringLiteral("a { is not closed"));
      t.kind = Token::Brace;
      t.text = s_.mid(i_ + 1, end - i_ - 1).trimmed();
      i_ = end + 1;
      return t;
    }
    if (isNameChar(c)) {
      const qsizetype from = i_;
      while (i_ < s_.size() && isNameChar(s_.at(i_))) ++i_;
      t.kind = Token::Name;
      t.text = s_.mid(from, i_ - from);
      return t;
    }
    // Two-character operators stand first, or "<=" would be read as "<" and "=".
    for (const char* op :
         {"<>", "<=", ">=", "=", "<", ">", "+", "-", "*", "/", "&", "(", ")", ","}) {
      const QLatin1String o(op);
      if (QStringView(s_).mid(i_).startsWith(o)) {
        t.kind = Token::Symbol;
        t.text = o;
        i_ += o.size();
        return t;
      }
    }
    throw ExprError(owner_, t.position, QStringLiteral("the character %1 is not known").arg(c));
  }

  QString owner_;
  const QString& s_;
  qsizetype i_ = 0;
  bool lastLineComment_ = false;
};

using Node = ExprNode;

ExprPtr make(Node::Kind kind, int position) {
  auto n = std::make_shared<Node>();
  n->kind = kind;
  n->position = position;
  return n;
}

// The parser changes nodes while it builds the tree, though they are handed on as const. make()
// creates them non-const, which makes the cast valid.
Node& edit(const ExprPtr& p) { return const_cast<Node&>(*p); }

// A recursive-descent parser; the levels from the loosest: Or, And, Not, comparisons,
// + - &, * /, unary minus, then the primaries.
class Parser {
 public:
  Parser(const QString& owner, const QString& text, const Template& t)
      : owner_(owner), t_(t), tokens_(Lexer(owner, text).tokens()) {}

  // A text of nothing but blanks and comments gives a null tree, which the Evaluator takes as no
  // formula or no selection. Leftover tokens are an error: in "1 2" the 2 is reported.
  ExprPtr parse() {
    if (peek().kind == Token::End) return nullptr;
    ExprPtr e = orLevel();
    if (peek().kind != Token::End) fail(peek(), QStringLiteral("%1 is not expected here"));
    return e;
  }

 private:
  const Token& peek() const { return tokens_[at_]; }
  // Stays on the End token once it gets there, so peek() has a token to show however often the
  // parser asks.
  Token take() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }
  bool isWord(const Token& t, const char* word) const {
    return t.kind == Token::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool isSymbol(const Token& t, const char* s) const {
    return t.kind == Token::Symbol && t.text == QLatin1String(s);
  }
  // Shows the offending token in place of %1, with its quotes or braces put back.
  [[noreturn]] void fail(const Token& t, const QString& what) const {
    const QString shown = t.kind == Token::End     ? QStringLiteral("the end of the text")
                          : t.kind == Token::Text  ? QStringLiteral("'") + t.text + u'\''
                          : t.kind == Token::Brace ? QStringLiteral("{") + t.text + u'}'
                                                   : t.text;
    throw ExprError(owner_, t.position,
                    what.contains(QLatin1String("%1")) ? what.arg(shown) : what);
  }
  void expectSymbol(const char* s) {
    if (!isSymbol(peek(), s))
      fail(peek(), QStringLiteral("\"") + QLatin1String(s) +
                       QStringLiteral("\" is expected in place of %1"));
    take();
  }

  ExprPtr binary(const Token& op, const QString& name, ExprPtr a, ExprPtr b) {
    ExprPtr n = make(Node::Binary, op.position);
    edit(n).op = name;
    edit(n).args = {std::move(a), std::move(b)};
    return n;
  }

  // Adds `operand` after `op` to the chain that begins with `first`: a run of operators of one
  // level is one node worked out in a loop, so a formula of any length (a sum of a hundred
  // thousand terms) nests no deeper than its brackets, in the parser, the evaluator and the
  // tree's release alike.
  void link(ExprPtr& chain, const ExprPtr& first, const Token& op, const QString& name,
            ExprPtr operand) {
    // The chain is made at the first operator, so a lone operand stays as it is. For "1 + 2 - 3"
    // args become 1, then the steps "+ 2" and "- 3".
    if (!chain) {
      chain = make(Node::Chain, op.position);
      edit(chain).args.push_back(first);
    }
    // The step's first operand stays null, because eval puts the running value in its place.
    edit(chain).args.push_back(binary(op, name, nullptr, std::move(operand)));
  }

  // Each nesting (a parenthesis, an If, a Date argument, a Not, a sign) goes one level deeper
  // into the parser: a formula past the bound is refused before the stack runs out.
  static constexpr int kMaxDepth = 256;
  struct Deeper {
    explicit Deeper(Parser& p) : p_(p) {
      // orLevel, notLevel and unary count one level each, so a pair of brackets costs three: a
      // number in 84 nested pairs reaches 3 + 84 * 3 = 255 and passes, while an 85th pair is
      // refused.
      if (++p_.depth_ > kMaxDepth)
        p_.fail(p_.peek(), QStringLiteral("the formula nests more than ") +
                               QString::number(kMaxDepth) + QStringLiteral(" levels at %1"));
    }
    ~Deeper() { --p_.depth_; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;
    Parser& p_;
  };

  ExprPtr orLevel() {
    const Deeper deeper(*this);
    const ExprPtr e = andLevel();
    ExprPtr chain;
    while (isWord(peek(), "Or")) {
      const Token op = take();
      link(chain, e, op, QStringLiteral("OR"), andLevel());
    }
    return chain ? chain : e;
  }
  // Binds tighter than Or: "a Or b And c" is a Or (b And c).
  ExprPtr andLevel() {
    const ExprPtr e = notLevel();
    ExprPtr chain;
    while (isWord(peek(), "And")) {
      const Token op = take();
      link(chain, e, op, QStringLiteral("AND"), notLevel());
    }
    return chain ? chain : e;
  }
  ExprPtr notLevel() {
    const Deeper deeper(*this);
    // Not takes in the whole comparison after it: "Not a = b" is Not (a = b).
    if (isWord(peek(), "Not")) {
      const Token op = take();
      ExprPtr n = make(Node::Unary, op.position);
      edit(n).op = QStringLiteral("NOT");
      edit(n).args = {notLevel()};
      return n;
    }
    return comparison();
  }
  // Takes one comparison at most. In "a = b = c" the second = is left over and is reported by
  // whichever check comes next.
  ExprPtr comparison() {
    ExprPtr e = additive();
    if (isWord(peek(), "Like")) {
      const Token op = take();
      return binary(op, QStringLiteral("LIKE"), e, additive());
    }
    for (const char* c : {"=", "<>", "<=", ">=", "<", ">"})
      if (isSymbol(peek(), c)) {
        const Token op = take();
        return binary(op, op.text, e, additive());
      }
    return e;
  }
  // The three operators share a level and run left to right. "'a' & 1 + 2" joins first and then
  // fails on a text plus a number, where "'a' & (1 + 2)" works.
  ExprPtr additive() {
    const ExprPtr e = multiplicative();
    ExprPtr chain;
    while (isSymbol(peek(), "+") || isSymbol(peek(), "-") || isSymbol(peek(), "&")) {
      const Token op = take();
      link(chain, e, op, op.text, multiplicative());
    }
    return chain ? chain : e;
  }
  ExprPtr multiplicative() {
    const ExprPtr e = unary();
    ExprPtr chain;
    while (isSymbol(peek(), "*") || isSymbol(peek(), "/")) {
      const Token op = take();
      link(chain, e, op, op.text, unary());
    }
    return chain ? chain : e;
  }
  // The sign binds tighter than * and /, so "-a * b" is (-a) * b. It may be repeated.
  ExprPtr unary() {
    const Deeper deeper(*this);
    if (isSymbol(peek(), "-")) {
      const Token op = take();
      ExprPtr n = make(Node::Unary, op.position);
      edit(n).op = QStringLiteral("-");
      edit(n).args = {unary()};
      return n;
    }
    return primary();
  }

  ExprPtr literal(const Token& t, const QVariant& v) {
    ExprPtr n = make(Node::Literal, t.position);
    edit(n).value = v;
    return n;
  }

  ExprPtr primary() {
    const Token t = take();
    // fail() does not return, so the cases that end in it do not run on into the next one.
    switch (t.kind) {
      case Token::Number:
        return literal(t, t.number);
      case Token::Text:
        return literal(t, t.text);
      case Token::Brace:
        return reference(t);
      case Token::Symbol:
        if (t.text == QLatin1String("(")) {
          ExprPtr e = orLevel();
          expectSymbol(")");
          return e;
        }
        fail(t, QStringLiteral("%1 is not expected here"));
      case Token::End:
        fail(t, QStringLiteral("the text ends too early"));
      case Token::Name:
        break;
    }
    // These words are tested before the bracket check below, or "If (a) Then" would be refused as
    // an unknown function.
    if (isWord(t, "True")) return literal(t, true);
    if (isWord(t, "False")) return literal(t, false);
    if (isWord(t, "If")) {
      ExprPtr n = make(Node::IfThen, t.position);
      ExprPtr condition = orLevel();
      if (!isWord(peek(), "Then")) fail(peek(), QStringLiteral("Then is expected in place of %1"));
      take();
      ExprPtr then = orLevel();
      ExprPtr otherwise;
      // In nested Ifs an Else goes to the nearest one, because the inner If is parsed first and
      // takes it. Without an Else the third argument stays null.
      if (isWord(peek(), "Else")) {
        take();
        otherwise = orLevel();
      }
      edit(n).args = {condition, then, otherwise};
      return n;
    }
    if (isSymbol(peek(), "(")) {
      if (!isWord(t, "Date")) fail(t, QStringLiteral("the function %1 is not known"));
      take();
      ExprPtr n = make(Node::DateCall, t.position);
      // Date takes exactly three arguments; one too few fails on the comma, one too many on the
      // closing bracket.
      for (int k = 0; k < 3; ++k) {
        if (k > 0) expectSymbol(",");
        edit(n).args.push_back(orLevel());
      }
      expectSymbol(")");
      return n;
    }
    fail(t, QStringLiteral("the name %1 is not known"));
  }

  // Resolves the inside of braces while parsing: ?name is a parameter, @name a formula and
  // table.column a field. An unknown name is thus an error before a row is read.
  ExprPtr reference(const Token& t) {
    const QString inside = t.text;
    if (inside.startsWith(u'?') || inside.startsWith(u'@')) {
      const QString name = inside.mid(1).trimmed();
      const bool parameter = inside.startsWith(u'?');
      ExprPtr n = make(parameter ? Node::Parameter : Node::FormulaRef, t.position);
      if (parameter) {
        for (int i = 0; i < t_.parameters.size(); ++i)
          if (t_.parameters[i].name.compare(name, Qt::CaseInsensitive) == 0) edit(n).index = i;
      } else {
        for (int i = 0; i < t_.formulas.size(); ++i)
          if (t_.formulas[i].name.compare(name, Qt::CaseInsensitive) == 0) edit(n).index = i;
      }
      if (n->index < 0)
        fail(t, parameter ? QStringLiteral("the template has no parameter %1")
                          : QStringLiteral("the template has no formula %1"));
      return n;
    }
    const qsizetype dot = inside.indexOf(u'.');
    const int table = dot < 0 ? -1 : t_.tableIndex(inside.left(dot).trimmed());
    if (table < 0) fail(t, QStringLiteral("the template has no field %1"));
    const QString column = inside.mid(dot + 1).trimmed();
    for (const QString& c : t_.tables[table].columns)
      if (c.compare(column, Qt::CaseInsensitive) == 0) {
        ExprPtr n = make(Node::Field, t.position);
        // Stores the declared spelling and not the typed one, because ReportData::index matches
        // the column exactly.
        edit(n).field = ColumnRef{table, c};
        return n;
      }
    fail(t, QStringLiteral("the template has no field %1"));
  }

  QString owner_;
  const Template& t_;
  std::vector<Token> tokens_;
  size_t at_ = 0;
  int depth_ = 0;
};

// Values as the language sees them: Null, a truth value, a number (double), a text, a date.
QVariant normal(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QVariant();
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::QDate:
      return v;
    case QMetaType::QDateTime:
      // The time of day is dropped, so a stored date and time equals a Date() of the same day.
      return v.toDateTime().date();
    default:
      // Number types become double here, the one type that isNumber() accepts.
      if (db::criteria::isNumeric(v)) return v.toDouble();
      return v.toString();
  }
}

bool isNumber(const QVariant& v) { return v.typeId() == QMetaType::Double; }
bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString; }
bool isDate(const QVariant& v) { return v.typeId() == QMetaType::QDate; }
bool isBool(const QVariant& v) { return v.typeId() == QMetaType::Bool; }

// Null would be named as a text, so callers deal with Null before they ask.
QString kindName(const QVariant& v) {
  if (isNumber(v)) return QStringLiteral("a number");
  if (isDate(v)) return QStringLiteral("a date");
  if (isBool(v)) return QStringLiteral("True or False");
  return QStringLiteral("a text");
}

// The text of a value for the text join.
QString joinText(const QVariant& v) {
  if (v.isNull()) return QString();
  if (isNumber(v)) return db::sql::number(v.toDouble());
  if (isDate(v)) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  if (isBool(v)) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  return v.toString();
}

}  // namespace

ExprPtr parseExpression(const QString& owner, const QString& text, const Template& t) {
  return Parser(owner, text, t).parse();
}

// Runs the lexer for its comment flag. Anything appended to such a text on the same line would
// become part of the comment. A text that cannot be cut into tokens answers false.
bool endsInComment(const QString& text) {
  Lexer lexer(QString(), text);
  try {
    lexer.tokens();
  } catch (const ExprError&) {
    return false;
  }
  return lexer.lastLineComment();
}

namespace {

QString formulaOwner(const Formula& f) { return QStringLiteral("Formula ") + f.name; }

QVariant parameterValue(const Parameter& p) {
  const QString owner = QStringLiteral("Parameter ") + p.name;
  // An empty value is Null whatever the type, so it raises no error for a number or a date.
  if (p.value.isEmpty()) return QVariant();
  if (p.type == QLatin1String("number")) {
    bool ok = false;
    const double d = p.value.trimmed().toDouble(&ok);
    if (!ok) throw ExprError(owner, 1, QStringLiteral("%1 is not a number").arg(p.value));
    return d;
  }
  if (p.type == QLatin1String("date")) {
    const QString v = p.value.trimmed();
    // ISO form is tried first, then day/month/year, so 05/03/2024 is the 5th of March; zdate gets
    // what neither could read.
    QDate d = QDate::fromString(v, Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = db::sql::zdate(v);
    if (!d.isValid()) throw ExprError(owner, 1, QStringLiteral("%1 is not a date").arg(p.value));
    return d;
  }
  return p.value;
}

// Both branches of an If are walked, so a reference counts even where evaluation might not reach
// it.
void collectFormulaRefs(const ExprPtr& e, std::vector<int>& out) {
  if (!e) return;
  if (e->kind == ExprNode::FormulaRef) out.push_back(e->index);
  for (const ExprPtr& a : e->args) collectFormulaRefs(a, out);
}

}  // namespace

Evaluator::Evaluator(const Template& t) : t_(t) {
  // An empty formula adds a null entry, which keeps these indexes in step with t.formulas; a
  // FormulaRef uses its index on both.
  for (const Formula& f : t.formulas)
    formulas_.push_back(parseExpression(formulaOwner(f), f.text, t));
  // Values are converted up front, so a wrong one fails here even when no formula uses it.
  for (const Parameter& p : t.parameters) parameters_.push_back(parameterValue(p));
  selection_ = parseExpression(QStringLiteral("Selection"), t.selection, t);
  // Formulas that reach themselves through their references would never end.
  std::vector<int> state(formulas_.size(), 0);  // 0 unseen, 1 on the path, 2 done
  // Walks depth first; a reference to a formula still on the path closes a circle. If A uses B and
  // B uses A, visit(A) marks A with 1 and goes on to B, which finds A at 1 and throws.
  std::function<void(int)> visit = [&](int i) {
    state[size_t(i)] = 1;
    std::vector<int> refs;
    collectFormulaRefs(formulas_[size_t(i)], refs);
    for (int r : refs) {
      if (state[size_t(r)] == 1)
        throw ExprError(
            formulaOwner(t.formulas[i]), 1,
            QStringLiteral("the formula refers to itself through %1").arg(t.formulas[r].name));
      if (state[size_t(r)] == 0) visit(r);
    }
    state[size_t(i)] = 2;
  };
  for (int i = 0; i < int(formulas_.size()); ++i)
    if (state[size_t(i)] == 0) visit(i);
}

int Evaluator::formulaIndex(const QString& name) const {
  for (int i = 0; i < t_.formulas.size(); ++i)
    if (t_.formulas[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant Evaluator::formula(int index, const ReportData& data, int row) const {
  // An index out of range, the -1 of formulaIndex included, and an empty formula give Null.
  if (index < 0 || index >= int(formulas_.size()) || !formulas_[size_t(index)]) return QVariant();
  return evaluate(*formulas_[size_t(index)], data, row);
}

bool Evaluator::selects(const ReportData& data, int row) const {
  if (!selection_) return true;
  const QVariant v = evaluate(*selection_, data, row);
  // Null leaves the row out, as a WHERE condition does in SQL.
  if (v.isNull()) return false;
  if (isBool(v)) return v.toBool();
  if (isNumber(v)) return v.toDouble() != 0;
  throw ExprError(
      QStringLiteral("Selection"), selection_->position,
      QStringLiteral("the selection gives %1 in place of True or False").arg(kindName(v)));
}

namespace {

// The owner shown in the errors of a node: the formula or selection it comes from is not
// kept in the node, so evaluation errors name the text they were parsed as.
struct Context {
  // Refers to the Evaluator's lists and the caller's data without owning them, so a Context serves
  // a single evaluation.
  const Template& t;
  const ReportData& data;
  int row;
  const std::vector<ExprPtr>& formulas;
  const std::vector<QVariant>& parameters;
  QString owner;
};

[[noreturn]] void evalFail(const Context& c, const ExprNode& n, const QString& what) {
  throw ExprError(c.owner, n.position, what);
}

// A truth value of a condition: Null counts as False; numbers as stored flags.
bool truth(const Context& c, const ExprNode& n, const QVariant& v) {
  if (v.isNull()) return false;
  if (isBool(v)) return v.toBool();
  if (isNumber(v)) return v.toDouble() != 0;
  evalFail(c, n, QStringLiteral("%1 is not True or False").arg(kindName(v)));
}

// Brings two values to one kind for a comparison; false when they cannot be compared.
bool alike(QVariant& a, QVariant& b) {
  // Changes compare()'s own copies. A number beside a truth value becomes one, so 5 equals True; a
  // text beside a number or a date is read as that kind.
  if (a.typeId() == b.typeId()) return true;
  const auto toNumber = [](QVariant& text) {
    bool ok = false;
    const double d = text.toString().trimmed().toDouble(&ok);
    // A text that is no number is left as it was, so the error still names it as a text.
    if (ok) text = d;
    return ok;
  };
  const auto toDate = [](QVariant& text) {
    const QDate d = db::sql::zdate(text.toString());
    if (d.isValid()) text = d;
    return d.isValid();
  };
  if (isBool(a) && isNumber(b)) {
    b = b.toDouble() != 0;
    return true;
  }
  if (isNumber(a) && isBool(b)) {
    a = a.toDouble() != 0;
    return true;
  }
  if (isText(a) && isNumber(b)) return toNumber(a);
  if (isNumber(a) && isText(b)) return toNumber(b);
  if (isText(a) && isDate(b)) return toDate(a);
  if (isDate(a) && isText(b)) return toDate(b);
  return false;
}

QVariant eval(const Context& c, const ExprNode& n);

QVariant compare(const Context& c, const ExprNode& n, QVariant a, QVariant b) {
  // A comparison with Null gives Null, which truth() counts as False. For a Null x both "x = 1"
  // and "x <> 1" fail as conditions, while "Not x = 1" holds.
  if (a.isNull() || b.isNull()) return QVariant();
  if (!alike(a, b))
    evalFail(c, n, QStringLiteral("%1 cannot be compared with %2").arg(kindName(a), kindName(b)));
  int order = 0;
  // Texts compare without regard to case, and False comes before True.
  if (isText(a))
    order = a.toString().compare(b.toString(), Qt::CaseInsensitive);
  else if (isBool(a))
    order = int(a.toBool()) - int(b.toBool());
  else
    order = db::criteria::compareForSort(a, b);
  const QString& op = n.op;
  if (op == QLatin1String("=")) return order == 0;
  if (op == QLatin1String("<>")) return order != 0;
  if (op == QLatin1String("<")) return order < 0;
  if (op == QLatin1String("<=")) return order <= 0;
  if (op == QLatin1String(">")) return order > 0;
  // The parser makes six comparison operators, so what is left here is ">=".
  return order >= 0;
}

// A text matched against a pattern in which "*" stands for any run of characters and "?" for
// one character, without regard to case; every other character of the pattern is itself.
QVariant like(const Context& c, const ExprNode& n, const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return QVariant();
  if (!isText(a) || !isText(b))
    evalFail(c, n, QStringLiteral("%1 Like %2 cannot be worked out").arg(kindName(a), kindName(b)));
  QString pattern;
  // Other characters are escaped, so "1.5*" wants a real dot.
  for (const QChar ch : b.toString()) {
    if (ch == u'*')
      pattern += QStringLiteral(".*");
    else if (ch == u'?')
      pattern += u'.';
    else
      pattern += QRegularExpression::escape(QString(ch));
  }
  // Anchoring makes the pattern cover the whole text: "ab*" matches "ABC" but not "cab".
  const QRegularExpression re(
      QRegularExpression::anchoredPattern(pattern),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return re.match(a.toString()).hasMatch();
}

QVariant arithmetic(const Context& c, const ExprNode& n, const QVariant& a, const QVariant& b) {
  const QString& op = n.op;
  // Stands before the Null check because & takes Null as an empty text, where the other operators
  // give Null.
  if (op == QLatin1String("&")) return QString(joinText(a) + joinText(b));
  if (a.isNull() || b.isNull()) return QVariant();
  const auto mismatch = [&]() -> QVariant {
    evalFail(c, n,
             QStringLiteral("%1 %2 %3 cannot be worked out").arg(kindName(a), op, kindName(b)));
  };
  if (isNumber(a) && isNumber(b)) {
    const double x = a.toDouble(), y = b.toDouble();
    if (op == QLatin1String("+")) return x + y;
    if (op == QLatin1String("-")) return x - y;
    if (op == QLatin1String("*")) return x * y;
    if (y == 0) evalFail(c, n, QStringLiteral("division by zero"));
    return x / y;
  }
  if (op == QLatin1String("+")) {
    if (isText(a) && isText(b)) return QString(a.toString() + b.toString());
    // Days are added whole and a fraction is cut off, so adding 1.9 moves the date by one day.
    if (isDate(a) && isNumber(b)) return a.toDate().addDays(qint64(b.toDouble()));
    if (isNumber(a) && isDate(b)) return b.toDate().addDays(qint64(a.toDouble()));
  }
  if (op == QLatin1String("-")) {
    if (isDate(a) && isNumber(b)) return a.toDate().addDays(-qint64(b.toDouble()));
    // Counts the days from b to a: 10 March less 1 March is 9.
    if (isDate(a) && isDate(b)) return double(b.toDate().daysTo(a.toDate()));
  }
  return mismatch();
}

QVariant eval(const Context& c, const ExprNode& n) {
  switch (n.kind) {
    case ExprNode::Literal:
      return n.value;
    case ExprNode::Field:
      // A row number outside the data reads as Null.
      if (c.row < 0 || c.row >= int(c.data.rows.size())) return QVariant();
      return normal(c.data.rows[size_t(c.row)][c.data.index(n.field, c.t)]);
    case ExprNode::Parameter:
      return c.parameters[size_t(n.index)];
    case ExprNode::FormulaRef: {
      const ExprPtr& f = c.formulas[size_t(n.index)];
      if (!f) return QVariant();
      // The inner formula gets its own owner name, since the positions in its nodes count within
      // its own text.
      Context inner{c.t,        c.data,       c.row,
                    c.formulas, c.parameters, formulaOwner(c.t.formulas[n.index])};
      return eval(inner, *f);
    }
    case ExprNode::Unary: {
      const QVariant v = eval(c, *n.args[0]);
      if (n.op == QLatin1String("NOT")) return !truth(c, n, v);
      if (v.isNull()) return QVariant();
      if (!isNumber(v)) evalFail(c, n, QStringLiteral("%1 cannot be negated").arg(kindName(v)));
      return -v.toDouble();
    }
    case ExprNode::Binary: {
      const QVariant a = eval(c, *n.args[0]), b = eval(c, *n.args[1]);
      if (n.op == QLatin1String("LIKE")) return like(c, n, a, b);
      if (n.op.size() <= 2 && (n.op.contains(u'=') || n.op.contains(u'<') || n.op.contains(u'>')))
        return compare(c, n, a, b);
      return arithmetic(c, n, a, b);
    }
    case ExprNode::Chain: {
      // Left to right, as the nested form would: And stops at the first False, Or at the
      // first True, without working out the operands after it.
      QVariant v = eval(c, *n.args[0]);
      for (size_t i = 1; i < n.args.size(); ++i) {
        const ExprNode& step = *n.args[i];
        if (step.op == QLatin1String("AND")) {
          // A chain holds the operators of one level, so a False settles the whole run, and errors
          // that later operands would raise do not occur.
          if (!truth(c, step, v)) return false;
          v = truth(c, step, eval(c, *step.args[1]));
        } else if (step.op == QLatin1String("OR")) {
          if (truth(c, step, v)) return true;
          v = truth(c, step, eval(c, *step.args[1]));
        } else {
          // v stands in for the step's null first operand: 10 - 3 - 2 gives 7 and then 5.
          v = arithmetic(c, step, v, eval(c, *step.args[1]));
        }
      }
      return v;
    }
    case ExprNode::DateCall: {
      int parts[3];
      for (int k = 0; k < 3; ++k) {
        const QVariant v = eval(c, *n.args[size_t(k)]);
        // Null is no number either, so Date fails on it instead of giving Null.
        if (!isNumber(v)) evalFail(c, n, QStringLiteral("Date takes three numbers"));
        parts[k] = int(v.toDouble());
      }
      const QDate d(parts[0], parts[1], parts[2]);
      // A day that does not exist, as in Date(2024, 2, 30), is an error and does not roll over
      // into March.
      if (!d.isValid())
        evalFail(c, n,
                 QStringLiteral("Date(%1, %2, %3) is not a date")
                     .arg(parts[0])
                     .arg(parts[1])
                     .arg(parts[2]));
      return d;
    }
    case ExprNode::IfThen:
      // Just the chosen branch is worked out, so "If x = 0 Then 0 Else 1 / x" does not divide by
      // zero.
      if (truth(c, n, eval(c, *n.args[0]))) return eval(c, *n.args[1]);
      return n.args[2] ? eval(c, *n.args[2]) : QVariant();
  }
  return QVariant();
}

}  // namespace

QVariant Evaluator::evaluate(const ExprNode& node, const ReportData& data, int row) const {
  QString owner = QStringLiteral("Selection");
  // The node's address tells which text it belongs to; a root that is no formula's is the
  // selection's.
  for (int i = 0; i < int(formulas_.size()); ++i)
    if (formulas_[size_t(i)].get() == &node) owner = formulaOwner(t_.formulas[i]);
  const Context c{t_, data, row, formulas_, parameters_, owner};
  return eval(c, node);
}

void applySelection(const Template& t, ReportData& data) {
  // This parses the formulas and parameters as well, so their errors show even when the template
  // has no selection.
  const Evaluator ev(t);
  if (!ev.hasSelection()) return;
  std::vector<QVector<QVariant>> kept;
  // Evaluating row r reads that row alone, so rows before it can already have been moved out. Kept
  // rows stay in order.
  for (int r = 0; r < int(data.rows.size()); ++r)
    if (ev.selects(data, r)) kept.push_back(std::move(data.rows[size_t(r)]));
  data.rows = std::move(kept);
}

}  // namespace platform::report
