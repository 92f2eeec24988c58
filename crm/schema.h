#pragma once
// The tables of the commercial area in the company's CONTRATTI: the nine contact lists, the
// two plan tables, the contact history and the campaign statistics.

#include <QString>
#include <QStringList>

namespace crm {

void registerSchema();

// The lists in the order of the list combo; a list's position is its number TIPOTAB.
const QStringList& contactLists();
// The number of a list (0 to 10), -1 for a table that is none of them.
int listNumber(const QString& table);
// The plan tables tbXTemp and tbXTempp (numbers 9 and 10).
bool isPlanTable(const QString& table);

}  // namespace crm
