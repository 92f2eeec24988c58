// Creation, copy, deletion and the print menu of the counterparty window.
#include "parties/counterparties.h"

namespace parties {

std::optional<qint64> addNewCounterparty(const CounterpartyKind&, platform::db::DataControl*) {
  return std::nullopt;
}

void writeNewCounterpartyDefaults(const CounterpartyKind&, const platform::db::RecordsetPtr&) {}

bool TrasfAnag(const CounterpartyKind&, platform::db::DataControl*) { return false; }

bool CancAnag(const CounterpartyKind&, platform::db::DataControl*) { return false; }

void StampeAnag(QWidget*, const CounterpartyKind&, platform::db::DataControl*, bool) {}

}  // namespace parties
