/*
 * Builds plain controls and keeps their field names, tags and changed flags in Qt dynamic
 * properties, so that unrelated widget classes can carry them. TrackChanges raises the changed
 * flag from user signals, DataChanged reads it and SetDataChanged sets or clears it; text edits
 * use their own modified flag instead. The remaining helpers run a popup list, turn mouse events
 * into small numbers and close windows.
 */
#include "platform/ui/controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QVariant>

#include "platform/ui/maskedbox.h"

namespace platform::ui {

QLabel* newLabel(QWidget* parent, const QString& name, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}

QCheckBox* newCheckBox(QWidget* parent, const QString& name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

QString PickFromList(QWidget* parent, const QPoint& globalPos, const QStringList& items,
                     const QString& current) {
  QMenu list(parent);
  list.setObjectName(QStringLiteral("PickList"));
  QAction* ticked = nullptr;
  for (const QString& item : items) {
    QAction* a = list.addAction(item);
    a->setCheckable(true);
    // The first match wins, without regard to case or to blanks around the current value: "kg "
    // ticks "KG".
    if (!ticked && item.compare(current.trimmed(), Qt::CaseInsensitive) == 0) {
      a->setChecked(true);
      ticked = a;
    }
  }
  // Opened on the current value, so that Enter keeps it and the arrows move from it.
  if (ticked) list.setActiveAction(ticked);
  // The call blocks until the menu closes, with the ticked item placed at the given point. The
  // menu owns its actions, so the text is copied before it goes.
  const QAction* picked = list.exec(globalPos, ticked);
  return picked ? picked->text() : QString();
}

MaskEdBox* newNumberBox(QWidget* parent, const QString& name, int length, const QString& toolTip) {
  auto* box = new MaskEdBox(parent, name);
  // A length of zero or less leaves the box's own limit in place.
  if (length > 0) box->setMaxLength(length);
  box->setToolTip(toolTip);
  return box;
}

int MouseButton(const QMouseEvent* event) {
  switch (event->button()) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    case Qt::MiddleButton:
      return 4;
    default:
      return 0;
  }
}

int MouseShift(const QMouseEvent* event) {
  const Qt::KeyboardModifiers m = event->modifiers();
  // Shift and Alt together give 1 + 4 = 5.
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
         (m & Qt::AltModifier ? 4 : 0);
}

QString DataField(const QObject* control) {
  return control ? control->property("DataField").toString() : QString();
}

void SetDataField(QObject* control, const QString& field) {
  if (control) control->setProperty("DataField", field);
}

QString Tag(const QObject* control) {
  return control ? control->property("Tag").toString() : QString();
}

void SetTag(QObject* control, const QString& tag) {
  if (control) control->setProperty("Tag", tag);
}

bool DataChanged(const QWidget* control) {
  if (!control) return false;
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->isModified();
  if (auto* combo = qobject_cast<const QComboBox*>(control)) {
    // An editable combo box has two flags: typing marks its line edit, picking from the list sets
    // the property. Either one counts.
    if (combo->isEditable() && combo->lineEdit() && combo->lineEdit()->isModified()) return true;
  }
  return control->property("DataChanged").toBool();
}

void SetDataChanged(QWidget* control, bool changed) {
  if (!control) return;
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setModified(changed);
    return;
  }
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    if (combo->isEditable() && combo->lineEdit()) combo->lineEdit()->setModified(changed);
  }
  // Written for a combo box as well as its line edit flag; clearing one alone would still read as
  // changed.
  control->setProperty("DataChanged", changed);
}

void TrackChanges(QWidget* control) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // These signals come from the user's actions, not from setCurrentIndex or setChecked, so
    // loading a record in code leaves the flag alone. The widget is its own context, which ends
    // the connection with it.
    QObject::connect(combo, &QComboBox::activated, combo,
                     [combo](int) { combo->setProperty("DataChanged", true); });
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button](bool) { button->setProperty("DataChanged", true); });
  } else if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
    QObject::connect(view, &QAbstractItemView::clicked, view,
                     [view](const QModelIndex&) { view->setProperty("DataChanged", true); });
  }
}

void CloseWindow(QWidget* window) {
  if (!window) return;
  // The frame asks its inner widget to close first, so the window can still refuse in its close
  // event.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
    sub->close();
  else
    window->close();
}

}  // namespace platform::ui
