#pragma once
// Properties every bound control of the windows carries, whatever its widget class:
//   "DataField"   the record field the control shows (empty when unbound)
//   "Tag"         the control's free tag text
//   "Format"      the display format of a number or date box
//   "DataChanged" the user changed the content since it was last loaded (combo boxes,
//                 check boxes, lists); text boxes and masked boxes use QLineEdit's own
//                 modified flag, which DataChanged() reads for them.

#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QMouseEvent;
class QObject;
class QPoint;
class QWidget;

namespace platform::ui {

class MaskEdBox;

// The builders of the windows' plain controls: a control of `parent` named `name` (the name
// the dictionary and the window's code know it by), with its design-time caption.
QLabel* newLabel(QWidget* parent, const QString& name, const QString& caption);
QCheckBox* newCheckBox(QWidget* parent, const QString& name, const QString& caption);
// Any other control class: a `Control` of `parent` named `name`.
template <class Control>
Control* newControl(QWidget* parent, const QString& name) {
  auto* control = new Control(parent);
  control->setObjectName(name);
  return control;
}
// A number box: at most `length` characters (0: no limit), with its tool tip.
MaskEdBox* newNumberBox(QWidget* parent, const QString& name, int length,
                        const QString& toolTip = QString());

// A short list to pick one value from, opened as a popup list (named "PickList") at
// `globalPos` with `current` ticked: the value picked, or an empty text when the user left the
// list without picking (Esc, a click outside).
QString PickFromList(QWidget* parent, const QPoint& globalPos, const QStringList& items,
                     const QString& current = QString());

QString DataField(const QObject* control);
void SetDataField(QObject* control, const QString& field);
QString Tag(const QObject* control);
void SetTag(QObject* control, const QString& tag);

// The changed flag: QLineEdit (and the masked box) through isModified(), every other widget
// through the "DataChanged" property. SetDataChanged(false) after loading a record.
bool DataChanged(const QWidget* control);
void SetDataChanged(QWidget* control, bool changed);

// Keeps the "DataChanged" property of combo boxes, check boxes and lists in step with what
// the user does (activated, clicked, item changed); text boxes need nothing.
void TrackChanges(QWidget* control);

// The button and shift arguments of a control's mouse handlers: button 1 left, 2 right,
// 4 middle (0 for another); shift 1 Shift, 2 Ctrl, 4 Alt, added together.
int MouseButton(const QMouseEvent* event);
int MouseShift(const QMouseEvent* event);

// Closes a window: the frame around it when it stands in a main window's work area (the frame
// goes with it), else the window itself.
void CloseWindow(QWidget* window);

}  // namespace platform::ui
