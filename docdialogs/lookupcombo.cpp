/*
 * Keeps a combo box in step with a lookup recordset. The items and values_ are rebuilt together on
 * recordsetChanged, so one index serves both, and the selection is then restored from value_,
 * which outlives the reload. A user's choice runs the other way: the recordset moves first, and
 * then value_ changes and chosen is emitted.
 */
#include "docdialogs/lookupcombo.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"

namespace docdialogs {

namespace db = platform::db;

namespace {

// Two bound values are the same code when they are equal as numbers, or else as trimmed texts
// ("3" and "3.0" are the same VAT code).
bool sameCode(const QString& a, const QString& b) {
  bool okA = false;
  bool okB = false;
  const double x = a.trimmed().toDouble(&okA);
  const double y = b.trimmed().toDouble(&okB);
  // "010" matches "10" as numbers; "a1" matches "A1" as text.
  if (okA && okB) return x == y;
  return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

LookupCombo::LookupCombo(QWidget* parent, const QString& name, db::DataControl* lookup,
                         const QString& listField, const QString& boundColumn)
    : QComboBox(parent), lookup_(lookup), listField_(listField), boundColumn_(boundColumn) {
  setObjectName(name);
  setEditable(false);
  setCurrentIndex(-1);
  connect(lookup_, &db::DataControl::recordsetChanged, this, &LookupCombo::reload);
  connect(this, &QComboBox::activated, this, &LookupCombo::pick);
}

QString LookupCombo::boundText() const {
  const int i = currentIndex();
  if (i < 0 || i >= values_.size()) return QString();
  return values_.at(i).toString();
}

void LookupCombo::setBoundText(const QString& value) {
  value_ = value;
  showValue();
}

void LookupCombo::showValue() {
  // Selecting from code stays silent, so listeners to the index do not take it for a user's
  // choice.
  const QSignalBlocker quiet(this);
  int found = -1;
  // An empty value selects no item, even if a row's bound value is empty; among duplicates the
  // first row wins.
  if (!value_.trimmed().isEmpty())
    for (int i = 0; i < values_.size(); ++i)
      if (sameCode(values_.at(i).toString(), value_)) {
        found = i;
        break;
      }
  setCurrentIndex(found);
}

void LookupCombo::reload() {
  {
    const QSignalBlocker quiet(this);
    clear();
    values_.clear();
    const db::RecordsetPtr rs = lookup_->recordset();
    if (rs && rs->isOpen() && rs->RecordCount() > 0) {
      for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) {
        addItem(rs->field(listField_).Value().toString().trimmed());
        values_ << rs->field(boundColumn_).Value();
      }
      // The lookup is left on its first row, whatever item is shown; pick() moves it.
      rs->MoveFirst();
    }
  }
  showValue();
}

void LookupCombo::pick(int index) {
  const db::RecordsetPtr rs = lookup_->recordset();
  if (index < 0 || index >= values_.size() || !rs || !rs->isOpen()) return;
  const bool moved = lookup_->attempt([&] {
    // Items follow row order, so index 2 means two rows past the first.
    rs->MoveFirst();
    if (index > 0) rs->Move(index);
  });
  if (!moved) return;
  value_ = values_.at(index).toString();
  Q_EMIT chosen(index);
}

void LookupCombo::mouseDoubleClickEvent(QMouseEvent* event) {
  QComboBox::mouseDoubleClickEvent(event);
  Q_EMIT doubleClicked();
}

}  // namespace docdialogs
