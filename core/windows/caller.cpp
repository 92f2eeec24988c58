/*
 * Reads and changes another window's controls, record columns, tools and grids by name, without
 * knowing the window's class. Each call looks its member up afresh, so no pointer is kept between
 * calls. Text written to a bound control goes through its record, and to any other control
 * straight to the widget. Column writes stay pending, while writeCallerRow saves the row itself.
 * Lookups that fail raise an error, but writeBoxToRecord quietly does nothing when it has no place
 * to write.
 */
#include "core/windows/caller.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "core/data/locks.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
#include "core/windows/lookups.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace core {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The record a bound control shows, when the control is bound to a field of a data control
// that has a recordset.
struct BoundField {
  ui::FieldBinding* binding = nullptr;
  db::Recordset::Ptr rs;
  QString field;
};

// Gives either a complete binding or an empty one, so setCallerText needs to test `rs` alone. It
// does not check for a current row; a write without one is left to the recordset to refuse.
BoundField boundField(QWidget* w) {
  BoundField b;
  b.binding = ui::FieldBinding::of(w);
  if (!b.binding || b.binding->DataField().isEmpty() || !b.binding->control()) return {};
  b.rs = b.binding->control()->recordset();
  if (!b.rs || !b.rs->isOpen()) return {};
  b.field = b.binding->DataField();
  return b;
}

}  // namespace

QWidget* callerWindow(const QString& key) { return formAperti().Item(key); }

QString callerText(QWidget* window, const QString& name) {
  QWidget* w = control(window, name);
  // Tested ahead of QLineEdit so that a masked box answers with its own Text(), even if it is a
  // line edit too. setCallerText keeps the same order.
  if (auto* m = qobject_cast<ui::MaskEdBox*>(w)) return m->Text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  noMember(name + QStringLiteral(".Text"));
}

void setCallerText(QWidget* window, const QString& name, const QString& text) {
  QWidget* w = control(window, name);
  // An unbound control, or one whose recordset is closed, gets only its shown text changed below;
  // no record is touched.
  const BoundField bound = boundField(w);
  if (bound.rs) {
    // The record first, then the control shows it: a refused write leaves both as they were.
    bound.rs->field(bound.field).setValue(text);
    bound.binding->showValue();
    return;
  }
  if (auto* m = qobject_cast<ui::MaskEdBox*>(w))
    m->setText(text);
  else if (auto* e = qobject_cast<QLineEdit*>(w))
    e->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(text);
  else if (auto* c = qobject_cast<QComboBox*>(w))
    c->setCurrentText(text);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
    p->setPlainText(text);
  else if (auto* t = qobject_cast<QTextEdit*>(w))
    t->setPlainText(text);
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(text);
  else
    noMember(name + QStringLiteral(".Text"));
}

QString callerTag(QWidget* window, const QString& name) { return ui::Tag(control(window, name)); }

void setCallerTag(QWidget* window, const QString& name, const QString& tag) {
  ui::SetTag(control(window, name), tag);
}

void setCallerColumn(QWidget* window, const QString& dat, const QString& column,
                     const QVariant& value) {
  db::DataControl* data = dataControl(window, dat);
  db::Recordset::Ptr rs = data->recordset();
  // Only a missing recordset is caught here; a missing column or row is the recordset's own error.
  // No Update follows, so the value waits for the window's save.
  if (!rs) noMember(dat + QStringLiteral(".Recordset"));
  rs->field(column).setValue(value);
}

QVariant callerColumn(QWidget* window, const QString& dat, const QString& column) {
  db::DataControl* data = dataControl(window, dat);
  db::Recordset::Ptr rs = data->recordset();
  if (!rs) noMember(dat + QStringLiteral(".Recordset"));
  return rs->field(column).Value();
}

bool writeCallerRow(db::DataControl* data, int mode,
                    const std::function<void(db::Recordset&)>& assign) {
  db::Recordset::Ptr rs = data ? data->recordset() : nullptr;
  if (!rs) noMember(QStringLiteral("Recordset"));
  int lockFlag = 0;
  // Has to come before `assign`: mode 2 appends the row that `assign` then fills, and mode 1 first
  // saves what was pending. On failure `assign` is not run and nothing is updated.
  if (BlockDBAdo(mode, rs, QString(), lockFlag) != 0) return false;
  assign(*rs);
  rs->Update();
  return true;
}

ui::Tool& callerTool(QWidget* window, const QString& toolbar, const QString& band,
                     const QString& tool) {
  auto* bands = child<ui::ToolBands>(window, toolbar);
  ui::Tool* t = bands->tool(band, tool);
  if (!t) noMember(toolbar + QLatin1Char('.') + band + QLatin1Char('.') + tool);
  return *t;
}

ui::Tool& callerToolAt(QWidget* window, const QString& toolbar, int index) {
  auto* bands = child<ui::ToolBands>(window, toolbar);
  int first = 0;
  // `first` is the index of the band's first tool. With bands of 3 and 4 tools, index 4 fails the
  // first band, `first` becomes 3, and 4 - 3 picks the second tool of the second band. An empty
  // band matches nothing, and a negative index ends in the error below.
  for (ui::Band* band : bands->bands()) {
    if (index >= first && index < first + band->toolCount()) return *band->toolAt(index - first);
    first += band->toolCount();
  }
  throw RuntimeError(
      35600, QStringLiteral("Index out of bounds: ") + toolbar + "." + QString::number(index));
}

void addCallerGridLine(QWidget* window, const QString& grid, const QString& line) {
  child<ui::FlexGrid>(window, grid)->AddItem(line);
}

void writeBoxToRecord(QWidget* box, db::DataControl* data) {
  auto* edit = qobject_cast<QLineEdit*>(box);
  const QString field = ui::DataField(box);
  if (!edit || !data || field.isEmpty()) return;
  const db::RecordsetPtr rs = data->recordset();
  // The field name comes from the box but the record from `data`, so the caller must pass the data
  // control the box belongs to. A column that the recordset lacks is skipped without an error.
  if (!rs || !rs->isOpen() || rs->eof() || rs->bof() || !rs->fields().contains(field)) return;
  const QString text = edit->text().trimmed();
  // Spaces at the ends do not count as a change, and a blank box over a null column writes
  // nothing. A box emptied over a stored value writes null, not an empty text.
  if (rs->field(field).Value().toString().trimmed() == text) return;
  data->attempt([&] { rs->field(field).setValue(text.isEmpty() ? QVariant() : QVariant(text)); });
}

}  // namespace core
