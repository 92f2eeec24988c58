#pragma once
// List items whose shown text is not the value they stand for: the entries of a coded list
// are shown in the user's language but stored in one form whatever the language, so such an
// item carries its stored text as item data. An item without one stands for its own text
// (a list kept with its design-time items, or a list of plain texts).

#include <QString>
#include <Qt>

class QComboBox;

namespace platform::ui {

// The item data role holding an item's stored text.
inline constexpr int StoredTextRole = Qt::UserRole + 0x210;

// Appends an item showing `shown` that stands for `stored`.
void addStoredItem(QComboBox* combo, const QString& shown, const QString& stored);
// The value an item stands for: its stored text, else its own text; empty outside the list.
QString storedText(const QComboBox* combo, int index);
// The value of the current item; an editable list with a typed text that is none of its
// items gives the typed text, a list without a current item an empty text.
QString currentStored(const QComboBox* combo);
// The first item standing for `stored` (trimmed, case aside), or -1; an empty text names no
// item.
int findStored(const QComboBox* combo, const QString& stored);
// Makes the item standing for `stored` the current one: true when there is one. Otherwise
// the list is left as it is.
bool selectStored(QComboBox* combo, const QString& stored);

}  // namespace platform::ui
