#pragma once
// The names a person reads for the contact lists, where the tables behind them have names of
// the database's own.

#include <QString>
#include <QStringList>

namespace crm {

// The name of list `number` (0 to 10, the order of contactLists()): the company's own name of
// the list (NomeTab), else the dictionary's name of the list in the user's language.
QString contactListName(int number);
// The names of the first `count` lists, in their order.
QStringList contactListNames(int count = 11);

}  // namespace crm
