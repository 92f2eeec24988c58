/*
 * Finds the numbers that C++ sources pass as first argument to the dictionary lookups, by matching
 * patterns in the text rather than by parsing it. Each source is first stripped of comments and
 * literal contents; the Reader then collects constants, includes and structures from the whole set
 * before run() looks at any call. From a call, literals are recorded at once, while names are
 * traced back through assignments, lists, parameters and structure members, with take() and
 * follow() calling each other. A name that leads to no number is reported as unfollowed. Both
 * entry points end in the same scan, one from given texts, one from a source tree.
 */
#include "tests/core/text/lookup_scan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace lookupscan {
namespace {

using Re = QRegularExpression;

// The text with its comments removed and its string and character literals emptied, so that
// neither is read as code; line breaks stay where they were.
QString codeOnly(const QString& s) {
  // A small state machine over the characters. The quotes themselves are kept, so "abc" becomes
  // "", which fits() later recognises as a text element.
  QString out;
  out.reserve(s.size());
  enum { Code, Line, Block, Text, Char } state = Code;
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
    switch (state) {
      case Code:
        if (c == u'/' && next == u'/') {
          state = Line;
          ++i;
        } else if (c == u'/' && next == u'*') {
          state = Block;
          ++i;
          // Leaves a blank for the comment, so that the words on either side of it do not run
          // together.
          out += u' ';
        } else if (c == u'"' || c == u'\'') {
          state = c == u'"' ? Text : Char;
          out += c;
        } else {
          out += c;
        }
        break;
      case Line:
        if (c == u'\n') {
          state = Code;
          out += c;
        }
        break;
      case Block:
        if (c == u'*' && next == u'/') {
          state = Code;
          ++i;
        } else if (c == u'\n') {
          out += c;
        }
        break;
      case Text:
      case Char:
        // Skips the escaped character, so that an escaped quote does not end the literal.
        if (c == u'\\') {
          ++i;
        } else if ((state == Text && c == u'"') || (state == Char && c == u'\'')) {
          out += c;
          state = Code;
        } else if (c == u'\n') {
          // A literal still open at the end of its line is closed there, which keeps one stray
          // quote from swallowing the rest of the file.
          out += c;
          state = Code;
        }
        break;
    }
  }
  return out;
}

bool opens(QChar c) { return c == u'(' || c == u'[' || c == u'{'; }
bool closes(QChar c) { return c == u')' || c == u']' || c == u'}'; }

// The arguments of the call or brace group that opens at `open`, split at its top-level
// commas.
QStringList argumentsAt(const QString& t, qsizetype open) {
  // For "f(a, g(b, c))" with `open` at the first bracket this gives "a" and "g(b, c)", as the
  // inner comma is at depth 1. "()" gives an empty list, but an empty part after a comma is kept,
  // so the positions stay right.
  QStringList args;
  int depth = 0;
  qsizetype start = open + 1;
  for (qsizetype i = open + 1; i < t.size(); ++i) {
    if (opens(t[i])) {
      ++depth;
    } else if (closes(t[i])) {
      if (depth == 0) {
        if (!t.mid(start, i - start).trimmed().isEmpty() || !args.isEmpty())
          args << t.mid(start, i - start).trimmed();
        return args;
      }
      --depth;
    } else if (t[i] == u',' && depth == 0) {
      args << t.mid(start, i - start).trimmed();
      start = i + 1;
    }
  }
  return args;
}

// The expression that begins at `pos` and ends at the first top-level ";" or "," or at the
// bracket that closes around it.
QString expressionFrom(const QString& t, qsizetype pos) {
  // From "n = f(1, 2), m" with `pos` after the "=" this returns " f(1, 2)". A default value in a
  // parameter list ends at the closing bracket of that list.
  int depth = 0;
  for (qsizetype i = pos; i < t.size(); ++i) {
    if (opens(t[i])) {
      ++depth;
    } else if (closes(t[i])) {
      if (depth == 0) return t.mid(pos, i - pos);
      --depth;
    } else if ((t[i] == u';' || t[i] == u',') && depth == 0) {
      return t.mid(pos, i - pos);
    }
  }
  return t.mid(pos);
}

// Of a conditional, the part that gives its value.
QString resultsPart(const QString& e) {
  // Drops the condition, whose numbers are compared and not passed on: "a == 3 ? 5 : 7" leaves " 5
  // : 7". Without a question mark the expression is returned whole.
  const qsizetype q = e.indexOf(u'?');
  return q < 0 ? e : e.mid(q + 1);
}

QList<int> literalsOf(const QString& e) {
  // Takes whole digit groups that stand alone. The digits in "x2" or "3.5" are left out, since a
  // neighbouring letter, dot or quote rules them out.
  static const Re literal(QStringLiteral("(?<![\\w.'])(\\d+)(?![\\w.'])"));
  // A subscript chooses an element and is not the value itself, so the 3 of "table[3]" must not be
  // reported.
  static const Re subscript(QStringLiteral("\\[[^\\]]*\\]"));
  QString r = resultsPart(e);
  r.replace(subscript, QString());
  QList<int> out;
  for (auto m = literal.globalMatch(r); m.hasNext();) {
    const int n = m.next().captured(1).toInt();
    out << n;
  }
  return out;
}

struct Name {
  QString name;
  // True when the name came after "." or "->". follow() then looks for it as a structure member in
  // the whole set, and otherwise as a plain name in one file.
  bool member = false;
};

// The names an expression gives its value through: the last name of each chain (a.b->c gives
// c, a member), leaving out calls, subscripts and the language's own words.
QList<Name> namesOf(const QString& e) {
  static const Re subscript(QStringLiteral("\\[[^\\]]*\\]"));
  // The last group catches an opening bracket after the chain, which marks a call. The match stops
  // at that bracket, so the search goes on inside the arguments: "static_cast<int>(n)" is skipped
  // and "n" is found next.
  static const Re chain(QStringLiteral(
      "[A-Za-z_]\\w*(?:\\s*(?:\\.|->|::)\\s*[A-Za-z_]\\w*)*(?:\\s*<[^<>()]*>)?(\\s*\\()?"));
  static const QSet<QString> words = {"true",   "false", "nullptr", "this",   "int",
                                      "long",   "const", "auto",    "sizeof", "static_cast",
                                      "qint64", "bool",  "unsigned"};
  QString r = resultsPart(e);
  r.replace(subscript, QString());
  QList<Name> out;
  for (auto m = chain.globalMatch(r); m.hasNext();) {
    const auto match = m.next();
    if (!match.captured(1).isEmpty()) continue;  // a call: its arguments are read on their own
    QString text = match.captured(0);
    text.remove(Re(QStringLiteral("\\s*<[^<>()]*>$")));
    // Splits at "." and "->" but not at "::", so "core::kId" is one part and counts as a plain
    // name, while "a.b" has two and counts as a member.
    const QStringList parts = text.split(Re(QStringLiteral("\\s*(?:\\.|->)\\s*")));
    const QString last = parts.last().split(QStringLiteral("::")).last().trimmed();
    if (words.contains(last)) continue;
    out << Name{last, parts.size() > 1};
  }
  return out;
}

// What a member of a structure may hold in an aggregate initialiser.
enum class Holds { Number, Text, Flag, Other };

// The order of the members matters more than their names: aggregates() pairs the elements of a
// brace group with them by position.
struct Member {
  QString name;
  Holds holds;
  bool defaulted = false;  // declared with an initialiser: a table row may leave it out
};

struct Structure {
  // Index into the Reader's files_, for the file that defines the structure.
  int file;
  QString name;
  QList<Member> members;
};

Holds holdsOf(const QString& type) {
  static const Re number(QStringLiteral("^(const\\s+)?(int|long|qint64|short|unsigned)$"));
  const QString t = type.simplified();
  if (number.match(t).hasMatch()) return Holds::Number;
  // A character type counts as text only with a pointer star. A plain "char" falls through to
  // Other.
  if ((t.contains(QLatin1String("char")) && t.contains(u'*')) ||
      t.contains(QLatin1String("QString")))
    return Holds::Text;
  if (t == QLatin1String("bool")) return Holds::Flag;
  return Holds::Other;
}

// The data members of a structure's body, in their order.
QList<Member> membersOf(const QString& body) {
  static const Re label(QStringLiteral("^\\s*(public|private|protected)\\s*:"));
  static const Re functionPointer(QStringLiteral("\\(\\s*\\*\\s*(\\w+)\\s*\\)"));
  static const Re initialiser(QStringLiteral("=[^,;]*"));
  QList<Member> out;
  int depth = 0;
  QString declaration;
  bool declaredWithBraces = false;
  // Gathers the characters outside braces up to each ";" and reads them as one declaration. What
  // stands inside braces is dropped, apart from the note that there were some.
  for (const QChar c : body) {
    if (c == u'{') {
      ++depth;
      declaredWithBraces = true;
    }
    if (c == u'}') {
      // The end of a function's body ends its declaration.
      if (--depth == 0 && declaration.contains(u'(') && !declaration.contains(u'=')) {
        // A function body has no ";" after it. Without this reset its header would run into the
        // next member, and that member would be lost.
        declaration.clear();
        declaredWithBraces = false;
      }
      continue;
    }
    if (depth > 0) continue;
    declaration += c;
    if (c != u';') continue;
    QString d = declaration.trimmed();
    declaration.clear();
    if (d == QLatin1String(";")) continue;
    d.remove(label);
    d = d.trimmed();
    // Tested before the brackets check below, which would throw the member away. "void
    // (*run)(int);" gives the member "run".
    if (const auto f = functionPointer.match(d); f.hasMatch()) {
      out << Member{f.captured(1), Holds::Other};
      continue;
    }
    // None of these takes a place in an aggregate initialiser, so counting one would shift the
    // positions of the members after it.
    if (d.contains(u'(') || d.startsWith(QLatin1String("using")) ||
        d.startsWith(QLatin1String("static")) || d.startsWith(QLatin1String("enum")) ||
        d.startsWith(QLatin1String("friend")) || d.startsWith(QLatin1String("typedef")))
      continue;
    const bool defaulted = d.contains(u'=') || declaredWithBraces;
    // Removes the default values before the split at commas: "int a = 1, b = 2;" becomes "int a ,
    // b ;", and the chop below takes off the semicolon.
    d.replace(initialiser, QString());
    d.chop(1);
    const QStringList parts = d.split(u',');
    QStringList first = parts.first().simplified().split(u' ');
    if (first.size() < 2) continue;
    QString name = first.takeLast();
    QString type = first.join(u' ');
    // The star may be written at the name, as in "char *text". It moves to the type, where
    // holdsOf() looks for it.
    if (name.startsWith(u'*') || name.startsWith(u'&')) type += u'*';
    const Holds holds = holdsOf(type);
    declaredWithBraces = false;
    out << Member{name.remove(u'*').remove(u'&'), holds, defaulted};
    for (qsizetype i = 1; i < parts.size(); ++i)
      out << Member{parts[i].trimmed().remove(u'*').remove(u'&'), holds, defaulted};
  }
  return out;
}

// Tells whether one element of a brace group could initialise a member of this kind. aggregates()
// uses it to separate the rows of a table from other braces, so a looser rule here would bring in
// unrelated numbers.
bool fits(const QString& element, Holds holds) {
  static const Re numberLike(QStringLiteral("^-?\\d+$|^[A-Za-z_][\\w:]*$"));
  if (element == QLatin1String("{}")) return true;
  switch (holds) {
    case Holds::Number:
      // The pattern accepts any name, since a constant may stand for a number. The three language
      // words match it as well and have to be ruled out by hand.
      return numberLike.match(element).hasMatch() && element != QLatin1String("true") &&
             element != QLatin1String("false") && element != QLatin1String("nullptr");
    case Holds::Text:
      // Literals were emptied by codeOnly(), so a text appears here as a bare pair of quotes. The
      // QString test also covers QStringLiteral.
      return element == QLatin1String("\"\"") || element == QLatin1String("nullptr") ||
             element.startsWith(QLatin1String("QString"));
    case Holds::Flag:
      return element == QLatin1String("true") || element == QLatin1String("false");
    case Holds::Other:  // a structure, an enumerator, a pointer: not a bare number
      return !Re(QStringLiteral("^-?\\d+$")).match(element).hasMatch();
  }
  return true;
}

class Reader {
 public:
  explicit Reader(const QList<std::pair<QString, QString>>& sources) {
    // Applied to the raw text, because codeOnly() empties the quoted path of an include.
    static const Re include(QStringLiteral("#include\\s+\"([^\"]+)\""));
    static const Re constant(
        QStringLiteral("\\bconstexpr\\s+(?:int|long|qint64)\\s+(\\w+)\\s*=\\s*(\\d+)\\s*;"));
    for (const auto& [path, raw] : sources) {
      File f{path, codeOnly(raw), {}};
      for (auto m = include.globalMatch(raw); m.hasNext();) f.includes << m.next().captured(1);
      // Has to come before the append: the size at this point is the index the file is about to
      // get.
      byPath_.insert(path, files_.size());
      files_ << f;
    }
    for (int i = 0; i < files_.size(); ++i) {
      for (auto m = constant.globalMatch(files_[i].text); m.hasNext();) {
        const auto c = m.next();
        // Keyed by the bare name over the whole set. Two files that give one name different values
        // both count, and follow() records each value.
        consts_[c.captured(1)] << c.captured(2).toInt();
      }
      readStructures(i);
    }
  }

  Scan run() {
    static const Re lookup(
        QStringLiteral("\\b(DizionMsg|DizionCmbBx|ElabLingArt|MonthDayName|DizionMemo)\\s*\\("));
    // Matched against the text before the name. A return type standing directly in front means a
    // declaration or definition, whose bracket holds parameters and not a number.
    static const Re declaration(QStringLiteral("(QString|void|int|bool)\\s+(core::)?$"));
    for (int f = 0; f < files_.size(); ++f) {
      const QString& t = files_[f].text;
      for (auto m = lookup.globalMatch(t); m.hasNext();) {
        const auto match = m.next();
        if (declaration.match(t.left(match.capturedStart())).hasMatch()) continue;
        // The match ends just after the opening bracket, so one step back is where argumentsAt()
        // has to start.
        const QStringList args = argumentsAt(t, match.capturedEnd() - 1);
        if (args.isEmpty()) continue;
        const QString name = match.captured(1);
        const Kind kind = name == QLatin1String("DizionMsg")    ? Kind::Message
                          : name == QLatin1String("DizionMemo") ? Kind::Memo
                                                                : Kind::List;
        for (int n : literalsOf(args[0])) add(kind, n, f);
        // The literals of the argument were recorded above; the names are traced from depth 0.
        // Each name without a result adds its own entry, with the file and the call as written.
        for (const Name& n : namesOf(args[0])) {
          if (!follow(n, f, kind, 0))
            scan_.unfollowed << files_[f].path + QStringLiteral(": ") + name + u'(' + args[0] +
                                    u')';
        }
      }
    }
    return scan_;
  }

 private:
  struct File {
    QString path;
    QString text;
    QStringList includes;
  };

  void add(Kind kind, int number, int file) {
    if (number <= 0) return;  // no message
    // Printed before the check for repeats, so the trace shows each way that leads to a number,
    // including later ones that add no use.
    if (qEnvironmentVariableIsSet("LOOKUPSCAN_TRACE"))
      qInfo("%d %d %s <- %s", int(kind), number, qPrintable(files_[file].path),
            qPrintable(trail_.join(u'<')));
    // One entry per kind and number. The use keeps the file where the number was first met; later
    // files are not added.
    const QString key = QString::number(int(kind)) + u'|' + QString::number(number);
    if (seen_.contains(key)) return;
    seen_.insert(key);
    scan_.uses << Use{kind, number, files_[file].path};
  }

  // Numbers from an expression of file `f`: its literals, and what its names lead to (with
  // `members` false, only its plain names: a member copied from another member is not read
  // further, as its structure is not known there).
  bool take(const QString& expression, int f, Kind kind, int depth, bool members = true) {
    // Literals and names are both read to the end, without stopping at the first success, because
    // each of them may add further numbers.
    bool found = false;
    for (int n : literalsOf(expression)) {
      add(kind, n, f);
      found = true;
    }
    for (const Name& n : namesOf(expression))
      if ((members || !n.member) && follow(n, f, kind, depth + 1)) found = true;
    return found;
  }

  bool follow(const Name& n, int f, Kind kind, int depth) {
    // run() starts at 0 and take() adds one for each step, so levels 0 to 4 are searched.
    if (depth > 4) return false;
    const QString key = QString::number(f) + u'|' + n.name + u'|' + QString::number(int(kind)) +
                        (n.member ? u'm' : u'v');
    // Names are not taken out of visiting_ again, so this serves two cases. A name already
    // finished returns its stored result; one still being followed, as in "n = n + 1", is not in
    // done_ yet and returns false, which ends the loop.
    if (visiting_.contains(key)) return done_.value(key);
    visiting_.insert(key);
    trail_ << files_[f].path + u':' + n.name + (n.member ? QStringLiteral("(m)") : QString());
    bool found = false;
    if (const auto c = consts_.constFind(n.name); c != consts_.constEnd()) {
      for (int v : *c) add(kind, v, f);
      found = true;
    }
    if (n.member) {
      // "|=" runs both searches whatever the first one finds. With "||" the numbers of the second
      // would be missed.
      found |= memberAssignments(n.name, kind, depth);
      found |= aggregates(n.name, f, kind, depth);
    } else {
      found |= assignments(n.name, f, kind, depth);
      found |= literalLists(n.name, f, kind, depth);
      found |= parameters(n.name, f, kind, depth);
    }
    done_.insert(key, found);
    trail_.removeLast();
    return found;
  }

  // NAME = expression (not ==, <=, >=, !=) in file `f`.
  bool assignments(const QString& name, int f, Kind kind, int depth) {
    const QString& t = files_[f].text;
    // The look-behind leaves out "x.name =" and "p->name =", which are members and handled
    // elsewhere. The look-ahead leaves out "==".
    const Re re(QStringLiteral("(?<![\\w.>])") + name + QStringLiteral("\\s*=(?!=)"));
    bool found = false;
    for (auto m = re.globalMatch(t); m.hasNext();) {
      const auto match = m.next();
      found |= take(expressionFrom(t, match.capturedEnd()), f, kind, depth);
    }
    return found;
  }

  // NAME{...}, NAME[] = {...} and for (int NAME : {...}) or (int NAME : range) in file `f`.
  bool literalLists(const QString& name, int f, Kind kind, int depth) {
    const QString& t = files_[f].text;
    const Re list(QStringLiteral("(?<![\\w.>])") + name +
                  QStringLiteral("\\s*(?:\\[\\s*\\d*\\s*\\])?\\s*=?\\s*\\{"));
    // The look-ahead keeps a "::" from being taken for the colon of a range loop.
    const Re range(QStringLiteral("\\b(?:int|auto|const int)\\s*&?\\s*") + name +
                   QStringLiteral("\\s*:(?!:)"));
    bool found = false;
    for (auto m = list.globalMatch(t); m.hasNext();) {
      const auto match = m.next();
      for (const QString& e : argumentsAt(t, match.capturedEnd() - 1))
        found |= take(e, f, kind, depth);
    }
    for (auto m = range.globalMatch(t); m.hasNext();) {
      const auto match = m.next();
      QString e = expressionFrom(t, match.capturedEnd()).trimmed();
      if (e.startsWith(u'{')) {
        for (const QString& item : argumentsAt(t, t.indexOf(u'{', match.capturedEnd())))
          found |= take(item, f, kind, depth);
      } else {
        // The range is a name or another expression. For "for (int n : kIds)" with "kIds[] = {3,
        // 4}", this follows kIds, whose own list then gives 3 and 4.
        found |= take(e, f, kind, depth);
      }
    }
    return found;
  }

  // NAME as a parameter of a function or lambda of file `f`: the arguments of its calls.
  bool parameters(const QString& name, int f, Kind kind, int depth) {
    const QString& t = files_[f].text;
    const QString params =
        QStringLiteral("((?:[^()]|\\([^()]*\\))*\\b(?:int|long|qint64)\\s*&?\\s*") + name +
        QStringLiteral("\\b(?:[^()]|\\([^()]*\\))*)");
    // The opening brace at the end limits the match to functions and lambdas with a body; a mere
    // declaration ends in ";" and does not match.
    const QString tail =
        QStringLiteral("\\)\\s*(?:const\\s*)?(?:mutable\\s*)?(?:->\\s*[\\w:<>]+\\s*)?\\{");
    const Re function(QStringLiteral("(\\w+)\\s*\\(") + params + tail);
    const Re lambda(QStringLiteral("(\\w+)\\s*=\\s*\\[[^\\]]*\\]\\s*\\(") + params + tail);
    bool found = false;
    for (const Re* re : {&function, &lambda}) {
      for (auto m = re->globalMatch(t); m.hasNext();) {
        const auto match = m.next();
        const QString fn = match.captured(1);
        // A control statement with a declaration in its brackets has the same shape as a function
        // definition.
        if (fn == QLatin1String("if") || fn == QLatin1String("for") ||
            fn == QLatin1String("while") || fn == QLatin1String("switch"))
          continue;
        // The captured parameters have lost their brackets. They are put back so that
        // argumentsAt() can split them and the place of NAME can be counted.
        const QStringList list = argumentsAt(QStringLiteral("(") + match.captured(2) + u')', 0);
        qsizetype index = -1;
        for (qsizetype i = 0; i < list.size(); ++i)
          if (Re(QStringLiteral("\\b") + name + QStringLiteral("\\b")).match(list[i]).hasMatch())
            index = i;
        if (index < 0) continue;
        found |= calls(fn, name, index, f, kind, depth);
      }
    }
    return found;
  }

  // The arguments at `index` of the calls of `fn` (whose parameter there is `parameter`): in
  // file `f`, and in every file when a header declares the function with that parameter.
  // Followed when every call's argument is (a function nobody calls passes nothing on).
  bool calls(const QString& fn, const QString& parameter, qsizetype index, int f, Kind kind,
             int depth) {
    const Re call(QStringLiteral("(?<![\\w])") + fn + QStringLiteral("\\s*\\("));
    const Re declared(QStringLiteral("\\b") + fn +
                      QStringLiteral("\\s*\\([^()]*\\b(?:int|long|qint64)\\s*&?\\s*") + parameter +
                      QStringLiteral("\\b"));
    // Without such a header the function is taken as local to file `f`, so a function of the same
    // name in another file is not mixed in.
    bool everywhere = false;
    for (const File& file : files_)
      if (file.path.endsWith(QLatin1String(".h")) && declared.match(file.text).hasMatch())
        everywhere = true;
    bool all = true;
    for (int g = 0; g < files_.size(); ++g) {
      if (g != f && !everywhere) continue;
      const QString& t = files_[g].text;
      for (auto m = call.globalMatch(t); m.hasNext();) {
        const auto match = m.next();
        const QStringList args = argumentsAt(t, match.capturedEnd() - 1);
        // The call passes fewer arguments, so it gives nothing at this place.
        if (index >= args.size()) continue;
        // The definition itself names the parameter, not a number.
        if (Re(QStringLiteral("\\b(?:int|long|qint64)\\s*&?\\s*") + parameter +
               QStringLiteral("\\b"))
                .match(args[index])
                .hasMatch())
          continue;
        // The argument is read in the file of the call, where its names have their meaning. The
        // loop goes on after a failure, to record the numbers of the remaining calls.
        if (!take(args[index], g, kind, depth)) all = false;
      }
    }
    return all;
  }

  // .NAME = expression and ->NAME = expression anywhere.
  bool memberAssignments(const QString& name, Kind kind, int depth) {
    const Re re(QStringLiteral("(?:\\.|->)\\s*") + name + QStringLiteral("\\s*=(?!=)"));
    bool found = false;
    for (int g = 0; g < files_.size(); ++g) {
      const QString& t = files_[g].text;
      for (auto m = re.globalMatch(t); m.hasNext();) {
        const auto match = m.next();
        // Of another structure's member only a number or a single name is taken.
        const QString e = expressionFrom(t, match.capturedEnd()).trimmed();
        static const Re bare(QStringLiteral("^[A-Za-z_][\\w:]*$"));
        // "m.number = 12" adds 12 and "m.number = kId" follows kId, while an expression with a
        // call in it is left out. The last argument stops a member copied from a member from being
        // followed.
        if (!e.contains(u'(') || bare.match(e).hasMatch()) found |= take(e, g, kind, depth, false);
      }
    }
    return found;
  }

  void readStructures(int f) {
    static const Re head(QStringLiteral("\\bstruct\\s+(\\w+)\\s*(?:final\\s*)?\\{"));
    const QString& t = files_[f].text;
    for (auto m = head.globalMatch(t); m.hasNext();) {
      const auto match = m.next();
      qsizetype i = match.capturedEnd();
      int depth = 1;
      // Stops one place after the closing brace, which is why the body below ends at i - 1.
      for (; i < t.size() && depth > 0; ++i) {
        if (t[i] == u'{') ++depth;
        if (t[i] == u'}') --depth;
      }
      structures_ << Structure{f, match.captured(1),
                               membersOf(t.mid(match.capturedEnd(), i - 1 - match.capturedEnd()))};
    }
  }

  // The aggregate initialisers of the structures with a member NAME that file `f` sees (its
  // own and those of the headers it includes): the element at the member's place.
  bool aggregates(const QString& name, int f, Kind kind, int depth) {
    bool found = false;
    for (const Structure& s : structures_) {
      qsizetype index = -1;
      for (qsizetype i = 0; i < s.members.size(); ++i)
        if (s.members[i].name == name) index = i;
      if (index < 0) continue;
      // Counts the members without an initialiser. A structure with two of those and one defaulted
      // member accepts groups of two or three elements.
      qsizetype required = 0;
      for (const Member& m : s.members) required += m.defaulted ? 0 : 1;
      const File& home = files_[s.file];
      if (s.file != f && !sees(f, home.path)) continue;
      for (int g = 0; g < files_.size(); ++g) {
        // A structure in a header may have tables in each file that includes it. One in a source
        // file is searched for in that file alone.
        if (g != s.file && !(home.path.endsWith(QLatin1String(".h")) && sees(g, home.path)))
          continue;
        const QString& t = files_[g].text;
        // A table row holds at least one value.
        static const Re value(QStringLiteral("^(-?\\d+|\"\"|nullptr|true|false|\\{\\})$"));
        for (qsizetype i = 0; i < t.size(); ++i) {
          if (t[i] != u'{') continue;
          const QStringList elements = argumentsAt(t, i);
          // Skips groups that leave the wanted member out, have more elements than the structure
          // has members, or lack a member that needs a value.
          if (elements.size() <= index || elements.size() > s.members.size() ||
              elements.size() < required)
            continue;
          bool all = true;
          bool values = false;
          for (qsizetype e = 0; e < elements.size() && all; ++e) {
            // A ";" shows that the braces hold statements and not a table row.
            all = !elements[e].contains(u';') && fits(elements[e], s.members[e].holds);
            values |= value.match(elements[e]).hasMatch();
          }
          if (all && values) {
            trail_ << s.name + QStringLiteral("{") + elements.join(u',') + u'}';
            // For members of kinds Number, Text and Flag, the row {12, "", true} fits, and with
            // the number wanted at index 0 it passes on "12".
            found |= take(elements[index], g, kind, depth);
            trail_.removeLast();
          }
        }
      }
    }
    return found;
  }

  // File `f` includes `header`, itself or through the headers it includes.
  bool sees(int f, const QString& header) {
    const QString key = QString::number(f) + u'|' + header;
    if (const auto known = sees_.constFind(key); known != sees_.constEnd()) return *known;
    // Entered as false before the search, so that headers which include each other end the
    // recursion instead of going round.
    sees_.insert(key, false);
    bool yes = false;
    for (const QString& i : files_[f].includes) {
      // Compares the include as written with the path stored for the header, so both have to be
      // relative to the same root.
      if (i == header)
        yes = true;
      else if (const auto g = byPath_.constFind(i); g != byPath_.constEnd() && sees(*g, header))
        yes = true;
      if (yes) break;
    }
    sees_.insert(key, yes);
    return yes;
  }

  // The index in this list identifies a file throughout the class, so the order must not change
  // after the constructor.
  QList<File> files_;
  QHash<QString, int> byPath_;
  QHash<QString, bool> sees_;
  QHash<QString, QList<int>> consts_;
  QList<Structure> structures_;
  QSet<QString> seen_;
  QSet<QString> visiting_;
  // Results of finished names, under the same key as visiting_.
  QHash<QString, bool> done_;
  QStringList trail_;
  Scan scan_;
};

}  // namespace

// A new Reader for each scan, because the visited names and the numbers seen must not carry over.
Scan scanTexts(const QList<std::pair<QString, QString>>& files) { return Reader(files).run(); }

Scan scanSources(const QString& root) {
  QList<std::pair<QString, QString>> files;
  // Compared with the folders directly under the root. A folder of the same name deeper down is
  // still read, and files in the root itself are not.
  const QStringList skip = {"tests", "data", "scripts", "bench", "docs"};
  for (const QString& folder : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (skip.contains(folder) || folder.startsWith(QLatin1String("build")) ||
        folder.startsWith(u'.'))
      continue;
    QDirIterator it(root + u'/' + folder, {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      // The path is stored relative to the root, because sees() compares it with the includes as
      // written.
      files << std::pair{QDir(root).relativeFilePath(path), QString::fromUtf8(file.readAll())};
    }
  }
  return scanTexts(files);
}

}  // namespace lookupscan
