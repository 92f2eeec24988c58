#pragma once
// The data-bound list of the header dialogs (DBCombo): its entries are the list column of a
// lookup data control's recordset (DESC_CAUS of DatCaus), each with the value of its bound
// column (CODICE_CAUS); bound to a column of the shown record (DataField, through
// core::SettaDataField) it shows the entry whose bound value the record holds. Choosing an entry
// positions the lookup on its row and reports the click; what the record receives is the
// click handler's business, as each dialog states it. A double-click is reported too (the
// dialogs clear the column on it).
//
//   DBCombo5 = new docdialogs::DBList(this, "DBCombo5", DatCaus, "DESC_CAUS", "CODICE_CAUS");
//   connect(DBCombo5, &DBList::entryClicked, ...);   // DatCaus is on the chosen row

#include <QComboBox>
#include <QPointer>
#include <QVariant>

#include "platform/db/datacontrol.h"

namespace docdialogs {

class DBList : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(QString boundValue READ boundText WRITE setBoundText USER true)
 public:
  DBList(QWidget* parent, const QString& name, platform::db::DataControl* rowSource,
         const QString& listField, const QString& boundColumn);

  platform::db::DataControl* rowSource() const { return rowSource_; }
  // The value of the record's bound column as last shown or chosen (null: none).
  QVariant boundValue() const { return value_; }
  // Shows the entry whose bound value is `value`; an empty text when none has it.
  void setBoundValue(const QVariant& value);
  // The same as text, for the binding to the record (an empty text: none).
  QString boundText() const { return value_.toString(); }
  void setBoundText(const QString& text);
  // The shown text (blank when no entry is shown).
  QString Text() const { return currentText().trimmed(); }
  // Reads the entries again from the lookup's recordset (left on its first row).
  void reload();

 Q_SIGNALS:
  // The user chose entry `index`; the lookup's recordset is on that entry's row.
  void entryClicked(int index);
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void chosen(int index);
  QPointer<platform::db::DataControl> rowSource_;
  QString listField_;
  QString boundColumn_;
  QVariant value_;
};

}  // namespace docdialogs
