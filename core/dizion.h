#pragma once
// Message lookup in the dictionary: every caption and message of the program is a row of
// the dictionary, read by number in the user's language at every use (never cached).

#include <QString>

namespace core {

// The text of message `number`: tbMessage (below 10000, zero and negatives included),
// tbMessageStmp (10000 to 19999, at number - 10000), tbMenu (20000 up, at number - 20000),
// column "STRINGA" + ColLingua. Every "&" becomes CR LF. Without a text the result is
// ">Messagge not found - Ref." + number + "<".
QString DizionMsg(int number);

}  // namespace core
