/*
 * Keeps a stored text beside a combo box item's shown text, and reads, finds and selects items by
 * it; storedText supplies the fallback to an item's own text for the others.
 */
#include "platform/ui/storeditems.h"

#include <QComboBox>
#include <QVariant>

namespace platform::ui {

void addStoredItem(QComboBox* combo, const QString& shown, const QString& stored) {
  if (!combo) return;
  combo->addItem(shown);
  combo->setItemData(combo->count() - 1, stored, StoredTextRole);
}

QString storedText(const QComboBox* combo, int index) {
  if (!combo || index < 0 || index >= combo->count()) return QString();
  const QVariant stored = combo->itemData(index, StoredTextRole);
  return stored.isValid() ? stored.toString() : combo->itemText(index);
}

QString currentStored(const QComboBox* combo) {
  if (!combo) return QString();
  const int index = combo->currentIndex();
  // A text typed into an editable list that differs from its current item is what was
  // meant, not the item.
  if (combo->isEditable() && (index < 0 || combo->currentText() != combo->itemText(index)))
    return combo->currentText();
  return storedText(combo, index);
}

int findStored(const QComboBox* combo, const QString& stored) {
  // An empty text is refused here, or it would match the first item whose stored text is blank.
  const QString wanted = stored.trimmed();
  if (!combo || wanted.isEmpty()) return -1;
  for (int i = 0; i < combo->count(); ++i)
    if (storedText(combo, i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool selectStored(QComboBox* combo, const QString& stored) {
  const int index = findStored(combo, stored);
  if (index < 0) return false;
  // QComboBox emits activated only for the user's own choices, so this selection does not look
  // like one.
  combo->setCurrentIndex(index);
  return true;
}

}  // namespace platform::ui
