#pragma once
// The data-bound lists of the header dialogs (DBCombo4, DBCombo6, DBCombo2, DBComboAg1 ...):
// the items are one column (the list field) of a lookup data control's rows, in their order;
// each item stands for the value of another column of its row (the bound column). Bound to a
// field of the shown record (SettaDataField), the list shows the item whose bound value is
// the field's value, or no item. Choosing an item in the list moves the lookup to that row
// and signals `chosen`; the dialog's click handler writes the record, the list itself never
// writes it.

#include <QComboBox>
#include <QString>
#include <QVariant>

namespace platform::db {
class DataControl;
}

namespace docdialogs {

class LookupCombo : public QComboBox {
  Q_OBJECT
  // The bound value as text, the property that SettaDataField's binding shows the field in.
  Q_PROPERTY(QString boundText READ boundText WRITE setBoundText USER true)

 public:
  LookupCombo(QWidget* parent, const QString& name, platform::db::DataControl* lookup,
              const QString& listField, const QString& boundColumn);

  platform::db::DataControl* lookup() const { return lookup_; }
  QString boundText() const;
  void setBoundText(const QString& value);
  // The item text shown ("" when none).
  QString Text() const { return currentText().trimmed(); }
  // Reads the items again from the lookup's rows and shows the bound value among them.
  void reload();

 Q_SIGNALS:
  // The user chose item `index`; the lookup stands on its row.
  void chosen(int index);
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void pick(int index);
  void showValue();
  platform::db::DataControl* lookup_;
  QString listField_;
  QString boundColumn_;
  QList<QVariant> values_;  // the bound value of each item
  QString value_;           // the bound value shown (kept while the items are not read)
};

}  // namespace docdialogs
