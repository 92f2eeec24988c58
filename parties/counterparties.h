#pragma once
// The counterparty window's three kinds (customers, suppliers, carriers) and the record
// operations of its main toolbar that work on the window's list: creation, copy into the other
// table, deletion with the dependent rows, and the print menu.

#include <QString>
#include <optional>

#include "platform/db/fwd.h"

class QWidget;

namespace parties {

// One row of the kind table of the counterparty window.
struct CounterpartyKind {
  char letter;               // 'C' customers, 'F' suppliers, 'V' carriers
  const char* tag;           // the window's Tag: "Anagrafica Clienti" ...
  int captionMessage;        // 939, 940, 1349
  const char* registryKey;   // "Cinquanta", "Cinquantuno", "Cinquanttre"
  const char* table;         // riftb: "tbClienti" or "tbFornitori"
  const char* rowCondition;  // carriers "Vettore = 1"; nullptr: QryIntegrCF when set
  const char* addedColumns;  // what the list adds after CampiGrid and ", SOSP_CF"
  int code;                  // 50 for customers, 51 for suppliers and carriers

  bool customers() const { return letter == 'C'; }
  bool suppliers() const { return letter == 'F'; }
  bool carriers() const { return letter == 'V'; }
  // 'C' or 'F': the third letter of the table (tbSediC, tbEmailF, the attachments' kind key).
  char tableLetter() const { return customers() ? 'C' : 'F'; }
};

// The kind of letter 'C', 'F' or 'V' (case-insensitive); nullptr for any other.
const CounterpartyKind* counterpartyKind(char letter);

// Creation, first half: adds the row of a new counterparty of `kind` to its table on the
// company's CLIENTI with NOMINATIVO = AutoCda followed by the expected code (RifRec00) and
// returns the code the database gave it; nothing (the error box shown) on failure.
// `list` is the window's list data control (its connection string names CLIENTI).
std::optional<qint64> addNewCounterparty(const CounterpartyKind& kind,
                                         platform::db::DataControl* list);

// Creation, second half: writes the defaults of a new counterparty of `kind` into the record
// `card` (the card's locked record), unsaved: the card saves it when the user leaves it.
void writeNewCounterpartyDefaults(const CounterpartyKind& kind,
                                  const platform::db::RecordsetPtr& card);

// "Copia" (TrasfAnag): copies the current record of `list` into the other table, with its
// questions and messages; true when a row was added (message 43 shown).
bool TrasfAnag(const CounterpartyKind& kind, platform::db::DataControl* list);

// "Cancella" (CancAnag): deletes the current record of `list` with its dependent rows after the
// usage checks and the question; true when deleted. The list is re-read and moved to its last
// row after a deletion.
bool CancAnag(const CounterpartyKind& kind, platform::db::DataControl* list);

// "Stampa" (StampeAnag): the print menu. `window` is the counterparty window (the report
// runner's data source for the summary list and the window-image print); `onCard` tells
// whether its card tab shows.
void StampeAnag(QWidget* window, const CounterpartyKind& kind, platform::db::DataControl* list,
                bool onCard);

}  // namespace parties
