#pragma once
// The fulfilment options dialog as its callers meet it. Every fulfilment of the program (orders
// and quotes, commercial-area contacts, activity reports, service calls, job orders and
// production quotes) asks the user through the one dialog "frmEvas", which a subsystem above
// this one defines and registers by name. A caller:
//   1. creates it by name and takes this interface of it:
//        std::unique_ptr<QDialog> w(core::createForm("frmEvas"));
//        auto* evas = dynamic_cast<pickers::FulfilmentDialog*>(w.get());
//      (none registered: the caller's command is not available);
//   2. opens DatCaus on the warehouse causals (core::ApriDBAdo on VARIE.mdf);
//   3. sets the caption, Label1, the option captions and enabled states, the reference check
//      boxes, the Tags of Combo1 (a database name) and Label6 (a table-name prefix) when a year
//      is needed, MaskEdBox16 (the working date), MaskEdBox1 where a product quantity applies,
//      and last vrf (the caller's code);
//   4. shows it modally (exec());
//   5. compares vrf with the code it set: equal means confirmed (a confirmed dialog is only
//      hidden: every control keeps its value); anything else means cancelled (Esc and
//      "Uscita" discard the dialog, whose vrf is then empty), and the caller does nothing;
//   6. reads the chosen option and fields, does its work, and deletes the dialog.
// The captions the dialog tests are those the caller set, taken before the dictionary
// translates the window: callers set the untranslated designed texts ("Fattura Vendita").

#include <QString>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace pickers {

class FulfilmentDialog {
 public:
  virtual ~FulfilmentDialog() = default;

  // The dialog window itself (shown modally by the caller).
  virtual QDialog* window() = 0;

  // The hidden code of the calling document kind (5, 6, 7, 4000, 602, 604, 609, 3000, 3001).
  virtual QLineEdit* vrf() const = 0;
  // The question shown ("Evasione Movimento?").
  virtual QLabel* Label1() const = 0;
  // The target options Opt1 to Opt8 (n 1 to 8; nullptr otherwise).
  virtual QRadioButton* Opt(int n) const = 0;
  // Check1 to Check8, Check88 and Check888 (n is the number after "Check"; nullptr otherwise).
  virtual QCheckBox* Check(int n) const = 0;
  virtual QCheckBox* CheckLog() const = 0;
  // The check boxes of the notes panel Chk0 to Chk8 (caption and Tag set by the caller).
  virtual QCheckBox* Chk(int n) const = 0;
  // The warehouse causals, their list DBCombo1 (its text) and the books tool "Bollettari" of
  // ActiveBarPrc (band "Principale").
  virtual platform::db::DataControl* DatCaus() const = 0;
  virtual QComboBox* DBCombo1() const = 0;
  virtual platform::ui::ToolBands* ActiveBarPrc() const = 0;
  // The year of the target tables; its Tag and that of Label6 are set by the caller.
  virtual QComboBox* Combo1() const = 0;
  virtual QLabel* Label6() const = 0;
  // MaskEdBox1 the product quantity, MaskEdBox2 the registration date, MaskEdBox3 the
  // supplier's document number, MaskEdBox16 the document date.
  virtual platform::ui::MaskEdBox* MaskEdBox1() const = 0;
  virtual platform::ui::MaskEdBox* MaskEdBox2() const = 0;
  virtual platform::ui::MaskEdBox* MaskEdBox3() const = 0;
  virtual platform::ui::MaskEdBox* MaskEdBox16() const = 0;
  // The number and the series of the existing target document (the document picker writes
  // the chosen job order into them).
  virtual platform::ui::MaskEdBox* MaskEdBox19() const = 0;
  virtual platform::ui::MaskEdBox* MaskEdBox18() const = 0;
  // The job-order picker's button.
  virtual QPushButton* Command20() const = 0;

  // Shows causal n in the causal list (and the books tool for a causal of TIPOLOGIA "S").
  virtual void ElabCausEvas(long n) = 0;
};

}  // namespace pickers
