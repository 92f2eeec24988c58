#pragma once
// The check of a search condition that the configuration stores for a list (the integration
// queries of the articles, bills of materials and counterparties): the lists add it to their
// WHERE as it stands, so only one plain condition is accepted.

#include <QString>

namespace core {

// True when `text` is empty or one search condition that a list may add to its WHERE: no
// statement separator, no comment, no clause or second statement after it, no statement
// or function that writes, quotes and parentheses closed. The integration queries are
// added to the list queries of every user, so nothing else is accepted for them.
bool isSingleCondition(const QString& text);

}  // namespace core
