#pragma once
// The search-condition dialogs: a form of search fields that a list window shows modally and
// that turns what was filled into one condition text, which the window puts behind its own
// SELECT (" WHERE " + text, unless the text holds its own WHERE). The dialog never runs the
// query. Run (or F2) builds the text, keeps it and hides the dialog; Uscita (or Esc) closes
// it and leaves nothing behind: the caller's marker (the dialog's Tag, or its caption) and
// the text are gone, as on a fresh instance.
//
//   frmSqlA articles (FormAperti "Duecentouno"), frmSqlC customers or suppliers
//   ("Duecento"), frmSqlABC the rows of the open document (not registered), frmSqlM the
//   document heads ("Duecento").
//
// Every typed or chosen text reaches the condition as one literal of the quoting helper,
// after its apostrophes became typographic ones as in the program's other search fields;
// "%" and "_" typed by the user stay wildcards of LIKE. Dates are compared through ZDATE on
// both backends.
//
//   pickers::frmSqlA dlg;
//   dlg.setProperty("Tag", "Condizioni");
//   ... fill dlg.DatGrupp, DatMarche, DatCategorie ...
//   dlg.exec();
//   if (dlg.property("Tag").toString() == "Condizioni") sql += where(dlg.result());

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/windows/designedwindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace pickers {

// The pieces of a condition text and how each is written.
namespace sqlcond {

// A typed text as it goes into a condition: trimmed, apostrophes made typographic.
QString typed(const QString& text);
// The trimmed text of a field (the typed characters of a masked field).
QString fieldText(const QLineEdit* field);
// The leading whole number of a field's text, 0 when none.
int fieldNumber(const QLineEdit* field);
// column LIKE 't%' / column LIKE '%t%' / column = 't', t one literal.
QString beginsWith(const QString& column, const QString& t);
QString containsText(const QString& column, const QString& t);
QString equalsText(const QString& column, const QString& t);
// ZDATE(column, order) BETWEEN 'from' AND 'to': the six-digit date texts of two date fields
// (installation order) as ISO literals; an invalid date gives NULL, which matches nothing.
QString dateBetween(const QString& column, const QString& from6, const QString& to6);
// The value of a data control's current row as a text literal ("NULL" without a row).
QString currentValue(platform::db::DataControl* data, const QString& column);
// A catalog's name for CATALOG.table ("CLIENTI", "CLIENTI002") from a designed data file.
QString catalogOf(const QString& family, const QString& folder);

// What a list window puts behind its SELECT for a dialog's text: nothing for an empty text,
// the text itself when it begins with its own join and WHERE (the payment-type form of the
// counterparty dialog), else " WHERE " + text. A WHERE inside a subquery of the text (the
// alternative codes, the document rows) is no WHERE of the caller's statement.
QString whereClause(const QString& condition);

// A piece whose values are bound: its text holds one "?" per value, in order.
struct Bound {
  QString text;
  QVariantList values;
};
// The bound forms, for a dialog whose caller binds the values (the list layer keeps them with
// the list's statement). A typed text compares with its plain and typographic apostrophes
// alike, and without regard to case on both backends: column LIKE 't%' / column = 't'.
Bound beginsWithBound(const QString& column, const QString& t);
Bound equalsTextBound(const QString& column, const QString& t);
// column = v for a code or number.
Bound equalsBound(const QString& column, const QVariant& v);
// ZDATE(column) BETWEEN from AND to: the six-digit date texts as ISO dates; an empty from
// date is 1 January 1900, an invalid date Null (which matches nothing).
Bound dateBetweenBound(const QString& column, const QString& from6, const QString& to6);
// "column IN (?, ...)" for a list of texts.
Bound inBound(const QString& column, const QStringList& texts);

// Pieces joined by " AND " in the order they were added, with the values of bound pieces.
class Pieces {
 public:
  void add(const QString& piece) {
    if (!piece.isEmpty()) list_ << piece;
  }
  void add(const Bound& piece) {
    if (piece.text.isEmpty()) return;
    list_ << piece.text;
    values_ << piece.values;
  }
  QString text() const { return list_.join(QStringLiteral(" AND ")); }
  const QVariantList& values() const { return values_; }
  bool isEmpty() const { return list_.isEmpty(); }

 private:
  QStringList list_;
  QVariantList values_;
};

}  // namespace sqlcond

// The data-bound combo list of a search dialog: its items are the list column of a data
// control's recordset, in the recordset's order; choosing an item in the list moves the
// recordset to that row. Typing only changes the text.
class DataCombo : public QComboBox {
  Q_OBJECT
 public:
  DataCombo(QWidget* parent, const QString& name, platform::db::DataControl* control,
            const QString& listField);
  platform::db::DataControl* data() const { return data_; }
  QString Text() const { return currentText().trimmed(); }
  // Reads the items again from the data control's recordset (left on its first row).
  void reload();

 private:
  void chosen(int index);
  platform::db::DataControl* data_;
  QString listField_;
};

// What the four dialogs share: the toolbar with its run and exit tools, F2 and Esc, the
// result in the toolbar's Tag, the data controls' error boxes and the registry entry.
class SqlDialog : public core::DesignedWindow {
  Q_OBJECT
 public:
  SqlDialog(QWidget* parent, const QString& name, const QString& caption,
            const QString& registryKey);
  ~SqlDialog() override;

  // The condition text (the Tag of the toolbar); empty when none applies.
  QString result() const;
  // Builds the text; on success keeps it and hides the dialog.
  void ElabCondizioni();
  // Closes the dialog without an answer.
  void cancel();

  platform::ui::ToolBands* toolbar() const { return bar_; }

 protected:
  // The text of the filled fields; false when the dialog stays open without a text.
  virtual bool buildCondition(QString& text) = 0;
  // What goes besides the marker when the dialog is cancelled.
  virtual void forgetAnswer() {}
  // The toolbar named `barName` with the run tool `runTool` and "Uscita".
  platform::ui::ToolBands* addBar(class QBoxLayout* layout, const QString& barName,
                                  const QString& runTool, const QStringList& tools);
  void watchData(platform::db::DataControl* control);
  // F2 runs, Esc cancels.
  void keyPressEvent(QKeyEvent* event) override;
  void unload() override;

 private:
  platform::ui::ToolBands* bar_ = nullptr;
  QString registryKey_;
};

class frmSqlA : public SqlDialog {
  Q_OBJECT
 public:
  explicit frmSqlA(QWidget* parent = nullptr);

  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::MaskEdBox* MaskEdBox4;   // code from
  platform::ui::MaskEdBox* MaskEdBox2;   // code to
  platform::ui::MaskEdBox* MaskEdBox7;   // drawing code
  platform::ui::MaskEdBox* MaskEdBox5;   // description
  platform::ui::MaskEdBox* MaskEdBox6;   // supplier of alternative codes
  platform::ui::MaskEdBox* MaskEdBox3;   // customer of alternative codes
  platform::ui::MaskEdBox* MaskEdBox1;   // goods nature
  platform::ui::MaskEdBox* MaskEdBox39;  // location
  platform::db::DataControl* DatGrupp;
  platform::db::DataControl* DatMarche;
  platform::db::DataControl* DatCategorie;
  DataCombo* DBCombo7;  // goods group
  DataCombo* DBCombo1;  // brand
  DataCombo* DBCombo2;  // category
  QComboBox* Combo1;    // inventory
  QCheckBox* Check1;    // stock situation
  QCheckBox* Check2;    // bills of materials only
  QCheckBox* Check3;    // quantity above 0
  QCheckBox* Check4;    // CONAI
  QPushButton* Cmd32;   // supplier picker
  QPushButton* Cmd33;   // customer picker
  QLabel* Image1;

 protected:
  bool buildCondition(QString& text) override;
};

// Shared by the dialogs: the designed picture file into Image1.
void loadDialogPicture(QLabel* image, const QString& file);
// A masked field of capitals of `length` characters with blank prompts.
void upperMask(platform::ui::MaskEdBox* box, int length);
// A field of `length` characters that keeps the case typed.
void plainLength(platform::ui::MaskEdBox* box, int length);
// The designed yes/no list (inventory, EU, fulfilment): the positions 0 and 1 are the values.
void fillYesNo(QComboBox* combo);

}  // namespace pickers
