#pragma once
// Criteria of recordset Find and Filter, and Sort orders, evaluated on rows held in
// memory.
//
// A clause is "FIELD op value" with op one of = <> > < >= <= LIKE, or "FIELD IS [NOT] NULL"
// (also "FIELD = NULL"). Values: numbers (invariant, "12.5"), texts in apostrophes (an inner
// apostrophe doubled: 'D''ANGELO'), dates between # (#2024-01-31#, #1/31/2024#), NULL.
// Field names may be written in brackets ([CODICE]). Filter criteria join clauses with AND
// and OR (AND binds tighter) and parentheses; Find takes a single clause.
//
// Comparisons follow the field's value: a number compares numerically, a text without regard
// to case, a date as a date (a date text of the data, ISO or the designed ddmmyy/ddmmyyyy, is
// read as a date when the criterion holds a date). A Null value satisfies only IS NULL
// (= NULL) and IS NOT NULL (<> NULL). LIKE patterns take * or % for any run of characters and
// _ for one character, without regard to case. In the Filter form a pattern holds * or % only
// at its end or at both ends ('ab*', '*ab*'); one inside it or only at its start ('a*b', '*ab')
// is malformed. Find takes them anywhere.
//
// Errors: a malformed criterion throws DbError (kind Other, number 3001); an unknown field
// throws DbError ItemNotFound (3265).

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace platform::db::criteria {

// The ADO number of an argument that is malformed (bad criterion, position out of range).
constexpr int InvalidArgument = 3001;

// Finds a field's column by name (without regard to case); -1 when there is none.
using ColumnOf = std::function<int(const QString& name)>;

class Criteria {
 public:
  Criteria() = default;  // empty: every row matches
  // Parses `text`; `singleClause` refuses AND / OR / parentheses (the Find form).
  static Criteria parse(const QString& text, const ColumnOf& columnOf, bool singleClause = false);

  bool isEmpty() const { return !root_; }
  bool matches(const QVector<QVariant>& row) const;
  // The same on a row read column by column: only the columns the criteria name are made.
  using ValueOf = std::function<QVariant(int column)>;
  bool matches(const ValueOf& valueOf) const;
  const QString& text() const { return text_; }

  struct Node;

 private:
  std::shared_ptr<const Node> root_;
  QString text_;
};

struct SortKey {
  int column = -1;
  bool descending = false;
};
// Parses "F1 [ASC|DESC], F2 ..."; an empty text gives no keys.
QVector<SortKey> parseSort(const QString& text, const ColumnOf& columnOf);

// Order of two values for sorting: Null first, numbers before texts, numbers by value,
// texts without regard to case, dates by date. Returns <0, 0, >0.
int compareForSort(const QVariant& a, const QVariant& b);

// True when `text` matches the LIKE `pattern` (* % any run, _ one character, no case).
bool like(const QString& text, const QString& pattern);

// Whether a value holds a number (integers, floating, booleans).
bool isNumeric(const QVariant& v);

}  // namespace platform::db::criteria
