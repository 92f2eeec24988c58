#pragma once
// A widget bound to a field of a data control's current row (the bound text boxes, check
// boxes and combo boxes of the record windows).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/db/fwd.h"

namespace platform::ui {

// Binds one widget's value to a field of a data control's current row: the widget shows the
// value on every move; the user's change is written into the field (a pending edit that the
// recordset saves on Update or on the next move). The value is the widget's user property
// (QLineEdit::text, QCheckBox::checked, QPlainTextEdit::plainText...); a combo box shows and
// writes the value its items stand for (storeditems.h).
class FieldBinding : public QObject {
  Q_OBJECT
 public:
  // The binding is a child of the widget; rebinding replaces an earlier one.
  static FieldBinding* bind(QWidget* widget, db::DataControl* control, const QString& dataField);
  static FieldBinding* of(QWidget* widget);
  QString DataField() const;
  void setDataField(const QString& field);
  db::DataControl* control() const;
  // Shows the field's value again (after a move or a change made in code).
  void showValue();

  // The program's conversions of numbers in text boxes (the regional decimal separator):
  // `show` writes a decimal value as a box shows it, `read` reads a typed text back (nothing
  // when the text is no number, which then goes to the field as typed), given the box (whose
  // display format tells the field's decimals). Without them a box shows a number as its C
  // text and a typed text goes to the field as it is.
  using NumberText = std::function<QString(double value)>;
  using NumberReader =
      std::function<std::optional<double>(const QString& text, const QWidget* widget)>;
  static void setNumberConversions(NumberText show, NumberReader read);

 private:
  FieldBinding(QWidget* widget, db::DataControl* control, const QString& dataField);
  void writeBack();
  QPointer<QWidget> widget_;
  QPointer<db::DataControl> control_;
  QString field_;
  bool showing_ = false;
};

}  // namespace platform::ui
