/*
 * A combo box fed from a lookup recordset. A recordset change reported by the data control runs
 * reload(), which rebuilds the entries and ends in setBoundValue() to show the held value again; a
 * user's pick runs chosen(), which moves the recordset to that row before reporting it. Entry
 * index and row position must stay equal, so the entries keep the recordset's order.
 */
#include "docdialogs/dblist.h"

#include <QSignalBlocker>

#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"

namespace docdialogs {

namespace db = platform::db;

namespace {

// Bound values compare as the design compares them: numbers by value, texts trimmed.
bool sameBoundValue(const QVariant& a, const QVariant& b) {
  // A null matches nothing, not even another null, so a record without a value shows no entry.
  if (a.isNull() || b.isNull()) return false;
  bool na = false;
  bool nb = false;
  const double x = a.toDouble(&na);
  const double y = b.toDouble(&nb);
  // "007" equals 7 here; with only one side numeric the trimmed texts decide.
  if (na && nb) return x == y;
  return a.toString().trimmed() == b.toString().trimmed();
}

}  // namespace

DBList::DBList(QWidget* parent, const QString& name, db::DataControl* rowSource,
               const QString& listField, const QString& boundColumn)
    : QComboBox(parent), rowSource_(rowSource), listField_(listField), boundColumn_(boundColumn) {
  setObjectName(name);
  setEditable(false);
  if (rowSource_) connect(rowSource_, &db::DataControl::recordsetChanged, this, &DBList::reload);
  connect(this, &QComboBox::activated, this, &DBList::chosen);
}

void DBList::reload() {
  {
    const QSignalBlocker quiet(this);
    clear();
    db::RecordsetPtr rs = rowSource_ ? rowSource_->recordset() : db::RecordsetPtr();
    if (rs && rs->isOpen() && rs->RecordCount() > 0) {
      for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
        addItem(rs->field(listField_).Value().toString().trimmed(),
                rs->field(boundColumn_).Value());
      rs->MoveFirst();
    }
  }
  // value_ outlives the cleared entries, so the same value is looked for in the new list.
  setBoundValue(value_);
}

void DBList::setBoundValue(const QVariant& value) {
  value_ = value;
  const QSignalBlocker quiet(this);
  int found = -1;
  for (int i = 0; i < count() && found < 0; ++i)
    if (sameBoundValue(itemData(i), value)) found = i;
  setCurrentIndex(found);
}

void DBList::setBoundText(const QString& text) {
  setBoundValue(text.isEmpty() ? QVariant() : QVariant(text));
}

void DBList::chosen(int index) {
  db::RecordsetPtr rs = rowSource_ ? rowSource_->recordset() : db::RecordsetPtr();
  if (index < 0 || !rs || !rs->isOpen()) return;
  const bool moved = rowSource_->attempt([&] {
    rs->MoveFirst();
    if (index > 0) rs->Move(index);
  });
  // After a failed move the held value stays and no click is reported.
  if (!moved) return;
  value_ = itemData(index);
  Q_EMIT entryClicked(index);
}

void DBList::mouseDoubleClickEvent(QMouseEvent* event) {
  QComboBox::mouseDoubleClickEvent(event);
  Q_EMIT doubleClicked();
}

}  // namespace docdialogs
