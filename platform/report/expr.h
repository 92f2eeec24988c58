#pragma once
// The expression language of a template's formula fields and record selection: field
// references {table.column}, parameter references {?name}, formula references {@name},
// texts in apostrophes, invariant numbers, True and False, Date(y, m, d), + - * / and the text
// join &, the comparisons = <> < <= > >=, And, Or, Not (any case), parentheses,
// If ... Then ... Else, and "//" comments to the end of the line. docs/report-templates.md
// gives the rules. An expression is parsed into a tree against the template, so every name
// it uses is checked before a row is read; it is worked out over the report's rows and never
// becomes SQL text.

#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/report/data.h"
#include "platform/report/template.h"

namespace platform::report {

// A formula or selection that cannot be parsed or worked out: the message names the formula
// (or the selection) and the 1-based position of the fault in its text.
class ExprError : public std::runtime_error {
 public:
  ExprError(const QString& owner, int position, const QString& what);
  QString owner;
  int position = 0;
};

struct ExprNode;
using ExprPtr = std::shared_ptr<const ExprNode>;

// Parses `text` against the template. `owner` names it in errors ("formula Titolo",
// "selection"). A text of only blanks and comments gives a null pointer (no expression).
ExprPtr parseExpression(const QString& owner, const QString& text, const Template& t);

// True when the text's last line ends in a "//" comment, so that text appended to it on the
// same line would be commented out.
bool endsInComment(const QString& text);

// The template's formulas and selection, parsed once; works them out for a row of the data.
// Parameters take their current values by their type (text, number, date). Throws ExprError
// for a formula or selection that is wrong, or for formulas that refer to each other in a
// circle.
class Evaluator {
 public:
  explicit Evaluator(const Template& t);

  // The value of formula `index` (into Template::formulas) for row `row`; Null for an empty
  // formula or a row outside the data.
  QVariant formula(int index, const ReportData& data, int row) const;
  // The formula's index by name (any case), -1 when absent.
  int formulaIndex(const QString& name) const;
  bool hasSelection() const { return bool(selection_); }
  // Whether the selection takes the row (always without a selection).
  bool selects(const ReportData& data, int row) const;
  // Works out any parsed expression of this template for a row.
  QVariant evaluate(const ExprNode& node, const ReportData& data, int row) const;

 private:
  const Template& t_;
  std::vector<ExprPtr> formulas_;
  std::vector<QVariant> parameters_;
  ExprPtr selection_;
};

// Keeps only the rows that the template's selection takes, in their order.
void applySelection(const Template& t, ReportData& data);

}  // namespace platform::report
