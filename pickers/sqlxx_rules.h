#pragma once
// The per-kind rules of the print-options dialog's option set-up (AttivaCC), as a table:
// for a print kind and the chosen option, what is switched on besides the reset, and which
// of the two dates are offered.

#include <QString>
#include <functional>

namespace pickers {

class frmSqlXX;

// What a rule sees and sets: the dialog, the option's number (1 to 10) and key, and the two
// date switches (F the "Dal" date, T the "al" date).
struct SetUp {
  frmSqlXX& d;
  int option;
  QString key;
  bool F = false;
  bool T = false;
};

struct KindRule {
  const char* kind;  // the dialog's Tag
  // The options the rule applies to (bit n for option n); 0: every option.
  unsigned options;
  std::function<bool(const SetUp&)> when;  // a further test; empty: always
  std::function<void(SetUp&)> apply;
};

// The rules in the order they apply.
const QList<KindRule>& kindRules();

// The kinds whose option set-up ends after the option group's Tag is set.
bool keyOnlyKind(const QString& kind);
// The keys for which the "al" date is not offered.
bool keyWithoutToDate(const QString& key);

inline constexpr unsigned opt(int n) { return 1u << n; }

}  // namespace pickers
