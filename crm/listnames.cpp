/*
 * Looks up list names in the session first and the dictionary second, so a blank entry in NomeTab
 * counts as none; a number outside kListNames gives an empty string.
 */
#include "crm/listnames.h"

#include <iterator>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "crm/schema.h"

namespace crm {

namespace {

// The dictionary's names of the lists, by the list's number.
constexpr int kListNames[] = {9962, 9963, 9964, 9965, 9966, 9967, 9968, 9969, 9970, 9971, 9972};

}  // namespace

QString contactListName(int number) {
  const core::Session& s = core::session();
  if (number < 0 || size_t(number) >= std::size(kListNames)) return QString();
  if (size_t(number) < s.NomeTab.size()) {
    const QString own = s.NomeTab[size_t(number)].trimmed();
    if (!own.isEmpty()) return own;
  }
  return core::DizionMsg(kListNames[number]);
}

QStringList contactListNames(int count) {
  QStringList names;
  // Stops at the shorter of `count` and contactLists(), so a larger count runs no further.
  for (int i = 0; i < count && i < contactLists().size(); ++i) names << contactListName(i);
  return names;
}

}  // namespace crm
