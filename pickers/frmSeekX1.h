#pragma once
// The two-field input dialog: a small modal dialog that asks for two values (a number range,
// a date range, two positions or two measures) and leaves them in MaskEdBox1 and MaskEdBox2
// for its caller, which reads them after the modal show and then discards the dialog. A
// first value of 0 (an empty field) means the user cancelled.
//
// The caller sets the caption, Label3 and Label1, the masks and starting texts of the two
// fields, the mode in vrf and shows any optional control; the mode decides what leaving a
// field does and when the confirm is refused:
//   "2"   number range: leaving MaskEdBox1 proposes its text in MaskEdBox2; a value 0 is
//         message 99, a second number below the first message 269 with both emptied;
//   "10"  date range: each field is checked as a date when left; a value 0 is message 99, a
//         first date after the second message 268;
//   "99"  two positions: each field is normalised as a number when left; a value 0 is 99;
//   "100" two measures: a filled field is normalised when left and the measure table is
//         looked up (ElabMis1Mis2); both values 0 cancel, one 0 does nothing; with Text1
//         shown the current row of DatArticol is locked first, and the dialog hides only
//         when the lock was given.
// "Conferma" or F2 confirm, "Uscita" or Esc cancel (both fields emptied); both only hide.

#include <QString>

#include "core/windows/designedwindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
class Tool;
class ToolBands;
}  // namespace platform::ui

namespace pickers {

class frmSeekX1 : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmSeekX1(QWidget* parent = nullptr);
  ~frmSeekX1() override;

  platform::ui::MaskEdBox* MaskEdBox1;  // first value (VALORE1 of DatArticol)
  platform::ui::MaskEdBox* MaskEdBox2;  // second value (VALORE2)
  platform::ui::MaskEdBox* MaskEdBox3;  // third value (PESONETTO), hidden
  QLabel* Label3;                       // heading
  QLabel* Label1;                       // field captions
  QLabel* vrf;                          // the mode
  QLabel* Label11;
  QLabel* Label12;
  QLabel* Label13;
  // The measure-table result, hidden until a cell is found; its Tag holds the column.
  QLabel* Mis1Mis2;
  QLabel* Image1;
  QLineEdit* Text1;  // unit of measure (UNITA_MISP), hidden
  QComboBox* Combo7;
  QComboBox* Combo1;
  QCheckBox* Check1;  // "anche Impegni Produzione ...", hidden
  QPushButton* Command13;
  // Band "Principale": "Conferma", the check tool "DB" (hidden), "Uscita".
  platform::ui::ToolBands* ActiveBar21;
  platform::db::DataControl* DatArticol;
  platform::db::DataControl* DatDB;
  // The lock flag of the DatArticol row locked by a confirm of mode "100" (-1 held); the
  // caller saves and releases the row.
  int lockFlag = 0;

  platform::ui::Tool* tool(const QString& name) const;
  // Whether "DB" is switched on.
  bool db() const;

  // The modal show; returns when the dialog is hidden.
  void showModal();

  void Conferma_Click();
  void Uscita_Click();
  // The measure-table lookup of mode "100", run when either field is left. It reads the
  // measure table of the article of DatArticol's current row (NUMERO) only.
  void ElabMis1Mis2();

  void MaskEdBox1_LostFocus();
  void MaskEdBox2_LostFocus();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  QString mode() const;
  void leaveNumber(platform::ui::MaskEdBox* field, bool onlyFilled);
};

// Declares the measure table of the articles (tbXConf, tbXDati with their 100 columns).
void registerMeasureTables();

}  // namespace pickers
