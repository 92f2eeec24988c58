/*
 * Carries one value both ways between a widget and a field of the data control's current row.
 * Signals of the control lead to showValue(), which reads the field and passes it to
 * setWidgetValue(); a change in the widget leads to writeBack(), which takes widgetValue(), fits
 * it to the column's type and sets the field. Both directions share showing_: while it is set both
 * methods return at once, so a value being shown is not taken for the user's input. The number
 * conversions are one pair for the whole program.
 */
#include "platform/ui/fieldbinding.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>

#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/ui/storeditems.h"

namespace platform::ui {

namespace {

struct NumberConversions {
  FieldBinding::NumberText show;
  FieldBinding::NumberReader read;
};
NumberConversions& numberConversions() {
  static NumberConversions conversions;
  return conversions;
}

bool isTextBox(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QTextEdit*>(w);
}

// Receives a widget's change signal found at run time (the user property's notify signal).
class ChangeRelay : public QObject {
  Q_OBJECT
 public:
  // The parent is the binding, so the relay is deleted with it and the `this` captured in fn_ is
  // not called afterwards.
  ChangeRelay(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}
 public Q_SLOTS:
  void fire() { fn_(); }

 private:
  std::function<void()> fn_;
};

// A widget class that declares its own user property (the masked edit box's bound text,
// the rich-text box's RTF) is read and written through it rather than through its base
// class's text.
bool ownUserProperty(const QWidget* w) {
  // A subclass that declares no user property of its own yields the inherited one, whose enclosing
  // class is the Qt base class, and so counts as a plain text box.
  const QMetaProperty p = w->metaObject()->userProperty();
  if (!p.isValid()) return false;
  const QMetaObject* owner = p.enclosingMetaObject();
  return owner != &QLineEdit::staticMetaObject && owner != &QPlainTextEdit::staticMetaObject &&
         owner != &QTextEdit::staticMetaObject &&
         (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w));
}

QVariant widgetValue(QWidget* w) {
  // This test comes before the casts because such a widget is also a QLineEdit or QTextEdit and
  // would otherwise give its base class's text.
  if (ownUserProperty(w)) return w->metaObject()->userProperty().read(w);
  if (auto* le = qobject_cast<QLineEdit*>(w)) return le->text();
  if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) return pe->toPlainText();
  if (auto* te = qobject_cast<QTextEdit*>(w)) return te->toPlainText();
  // A list of coded entries writes the value its item stands for, not the shown text.
  if (auto* cb = qobject_cast<QComboBox*>(w)) return currentStored(cb);
  const QMetaProperty p = w->metaObject()->userProperty();
  return p.isValid() ? p.read(w) : QVariant();
}

void setWidgetValue(QWidget* w, const QVariant& v) {
  if (ownUserProperty(w)) {
    w->metaObject()->userProperty().write(w, v.isNull() ? QString() : v.toString());
    return;
  }
  if (auto* le = qobject_cast<QLineEdit*>(w)) {
    const QString text = v.toString();
    // setText() moves the cursor to the end and drops the undo history, so an unchanged text is
    // left alone.
    if (le->text() != text) le->setText(text);
    return;
  }
  if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
    const QString text = v.toString();
    if (pe->toPlainText() != text) pe->setPlainText(text);
    return;
  }
  if (auto* te = qobject_cast<QTextEdit*>(w)) {
    const QString text = v.toString();
    if (te->toPlainText() != text) te->setPlainText(text);
    return;
  }
  if (auto* cb = qobject_cast<QComboBox*>(w)) {
    if (selectStored(cb, v.toString())) return;
  }
  const QMetaProperty p = w->metaObject()->userProperty();
  if (!p.isValid() || !p.isWritable()) return;
  QVariant shown = v;
  // A Null, or a value the property cannot hold, becomes the type's default: a check box is
  // cleared instead of keeping the state of the previous row.
  if (shown.isNull() || !shown.convert(p.metaType())) shown = QVariant(p.metaType());
  p.write(w, shown);
}

}  // namespace

FieldBinding::FieldBinding(QWidget* widget, db::DataControl* control, const QString& dataField)
    : QObject(widget), widget_(widget), control_(control), field_(dataField) {
  if (control) {
    connect(control, &db::DataControl::moveComplete, this, [this](int) { showValue(); });
    connect(control, &db::DataControl::recordChangeComplete, this, [this](int) { showValue(); });
    connect(control, &db::DataControl::fieldChangeComplete, this, [this](int) { showValue(); });
    connect(control, &db::DataControl::recordsetChanged, this, [this]() { showValue(); });
  }
  if (qobject_cast<QLineEdit*>(widget) && !ownUserProperty(widget)) {
    auto* le = qobject_cast<QLineEdit*>(widget);
    // textEdited, not textChanged: values shown by the program are not written back.
    connect(le, &QLineEdit::textEdited, this, [this](const QString&) { writeBack(); });
  } else if (auto* pe = qobject_cast<QPlainTextEdit*>(widget)) {
    // textChanged also fires when showValue() sets the text; here only showing_ keeps that from
    // being written back.
    connect(pe, &QPlainTextEdit::textChanged, this, [this]() { writeBack(); });
  } else if (auto* te = qobject_cast<QTextEdit*>(widget)) {
    connect(te, &QTextEdit::textChanged, this, [this]() { writeBack(); });
  } else {
    const QMetaProperty p = widget->metaObject()->userProperty();
    if (p.isValid() && p.hasNotifySignal()) {
      // The signal is known only as a QMetaMethod, which cannot be connected to a lambda. The
      // relay offers a slot for it, and as fire() takes no arguments it fits a notify signal with
      // any parameters.
      auto* relay = new ChangeRelay(this, [this]() { writeBack(); });
      const QMetaMethod slot =
          relay->metaObject()->method(relay->metaObject()->indexOfSlot("fire()"));
      connect(widget, p.notifySignal(), relay, slot);
    }
  }
}

FieldBinding* FieldBinding::bind(QWidget* widget, db::DataControl* control,
                                 const QString& dataField) {
  if (!widget) return nullptr;
  // Without this, two bindings would write the same widget and of() could return the old one.
  // Pointers to the earlier binding are invalid from here on.
  delete of(widget);
  auto* b = new FieldBinding(widget, control, dataField);
  b->showValue();
  return b;
}

void FieldBinding::setNumberConversions(NumberText show, NumberReader read) {
  numberConversions() = {std::move(show), std::move(read)};
}

FieldBinding* FieldBinding::of(QWidget* widget) {
  return widget ? widget->findChild<FieldBinding*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString FieldBinding::DataField() const { return field_; }

void FieldBinding::setDataField(const QString& field) {
  field_ = field;
  showValue();
}

db::DataControl* FieldBinding::control() const { return control_; }

void FieldBinding::showValue() {
  if (showing_ || !widget_) return;
  // v stays invalid without a control, an open recordset, a known field or a current row, and the
  // widget is then emptied.
  QVariant v;
  const db::Recordset::Ptr rs = control_ ? control_->recordset() : db::Recordset::Ptr();
  if (rs && rs->isOpen() && !field_.isEmpty()) {
    const int col = rs->fields().indexOf(field_);
    if (col >= 0 && rs->currentVisibleRow() >= 0) {
      try {
        v = rs->field(col).Value();
      } catch (const db::DbError&) {
        v = QVariant();
      }
    }
  }
  if ((v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) && isTextBox(widget_) &&
      numberConversions().show)
    v = numberConversions().show(v.toDouble());
  showing_ = true;
  setWidgetValue(widget_, v);
  showing_ = false;
}

void FieldBinding::writeBack() {
  if (showing_ || !widget_ || !control_) return;
  const db::Recordset::Ptr rs = control_->recordset();
  if (!rs || !rs->isOpen() || field_.isEmpty()) return;
  const int col = rs->fields().indexOf(field_);
  if (col < 0 || rs->currentVisibleRow() < 0) return;
  QVariant v = widgetValue(widget_);
  try {
    // For a check box over a numeric column, the value still in the field chooses the number for
    // "checked": a negative one gives -1, 0 gives 1. It therefore has to be read before the field
    // is set.
    db::Field f = rs->field(col);
    const db::FieldType type = f.Type();
    const bool numeric = type == db::FieldType::Integer || type == db::FieldType::Double;
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty() &&
        (numeric || type == db::FieldType::Date))
      v = QVariant();  // an emptied number box means Null
    else if (v.typeId() == QMetaType::QString && numeric && numberConversions().read) {
      // A number typed the regional way ("1,5" in Italy) goes in as the number; an integer
      // column takes only a whole one.
      if (const std::optional<double> d = numberConversions().read(v.toString(), widget_)) {
        // "1,5" read as 1.5 enters a Double column as 1.5. For an Integer column 1.5 differs from
        // its whole part 1, so v keeps the typed text and the field receives "1,5"; a text read as
        // 3.0 goes in as 3.
        if (type == db::FieldType::Double)
          v = *d;
        else if (*d == double(qlonglong(*d)))
          v = qlonglong(*d);
      }
    } else if (v.typeId() == QMetaType::Bool && numeric)
      v = v.toBool() ? (f.Value().toLongLong() < 0 ? -1 : 1) : 0;
    else if (v.typeId() == QMetaType::Bool && type == db::FieldType::Text)
      // A check box over a text flag (a row's DIST or FI) keeps "1" and "0", as the programs
      // that read those columns expect, not the words "true" and "false".
      v = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // A change signal raised inside setValue() would otherwise reach showValue() and reformat the
    // box while the user is still typing.
    showing_ = true;
    f.setValue(v);
    showing_ = false;
  } catch (const db::DbError& e) {
    // The flag has to be cleared first, or showValue() would return at once and leave the refused
    // input in the widget.
    showing_ = false;
    showValue();
    control_->reportError(e.number(), e.description());
  }
}

}  // namespace platform::ui

#include "fieldbinding.moc"
