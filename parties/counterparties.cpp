/*
 * Looks up one of three fixed counterparty kinds by its letter; the pointer returned refers to the
 * static table and must not be freed.
 */
#include "parties/counterparties.h"

namespace parties {

namespace {

// Tag, caption, registry key, table, row condition, added columns, kind code.
const CounterpartyKind kKinds[] = {
    {'C', "Anagrafica Clienti", 939, "Cinquanta", "tbClienti", nullptr, ", FATTRIEPC, ULTVEND", 50},
    {'F', "Anagrafica Fornitori", 940, "Cinquantuno", "tbFornitori", nullptr,
     ", VETTORE, VETTSPFIS, VETTSPPER", 51},
    {'V', "Anagrafica Vettori", 1349, "Cinquanttre", "tbFornitori", "Vettore = 1",
     ", VETTORE, VETTSPFIS, VETTSPPER", 51},
};

}  // namespace

const CounterpartyKind* counterpartyKind(char letter) {
  // Folds only the ASCII small letters, whatever the locale: 'v' finds the row of 'V'.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  for (const CounterpartyKind& k : kKinds)
    if (k.letter == letter) return &k;
  return nullptr;
}

}  // namespace parties
