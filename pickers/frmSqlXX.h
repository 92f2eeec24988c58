#pragma once
// The print-options dialog "Tipi di Stampe": the one dialog through which list and document
// windows ask what to print. The caller sets the print kind in the Tag, the caption and the
// captions of the options it uses (a caption becomes the option's key at the first
// activation), shows it modally, then reads the chosen option, the dates, codes and
// switches, and whether "Anteprima" is still enabled (disabled: print directly). The
// dialog sets its fields up for the chosen option (AttivaCC), fills code fields from its
// search buttons and checks the fields an option needs (message 99) before it hides. Esc and
// "Uscita" close it without an answer: the Tag is empty afterwards. Personal print layouts
// (ElabStmpPrs) are in pickers/stmpprs.h. The print kinds of this program's windows
// (pickers/sqlxx_kinds.h) give the caption, the options and their captions: a caller of such
// a kind sets the Tag, vrf and Scheda, and only what depends on its own data.
//
//   pickers::frmSqlXX d;
//   d.setProperty("Tag", "Stampe Articoli");
//   d.vrf->setText("100");
//   d.Opt1_Click();
//   d.exec();
//   if (!d.property("Tag").toString().isEmpty()) ... d.chosenOption(), d.MaskEdBox1 ...

#include <QString>
#include <QStringList>

#include "core/windows/designedwindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
class Tool;
class ToolBands;
}  // namespace platform::ui

namespace pickers {

class frmSqlXX : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmSqlXX(QWidget* parent = nullptr);
  ~frmSqlXX() override;

  QRadioButton* Opt1;
  QRadioButton* Opt2;
  QRadioButton* Opt3;
  QRadioButton* Opt4;
  QRadioButton* Opt5;
  QRadioButton* Opt6;
  QRadioButton* Opt7;
  QRadioButton* Opt8;
  QRadioButton* Opt9;
  QRadioButton* Opt10;
  QGroupBox* Frame1;                    // the option group; its Tag holds the key chosen last
  platform::ui::MaskEdBox* MaskEdBox1;  // date from (or code from for "Stampa Inventario")
  platform::ui::MaskEdBox* MaskEdBox2;  // date to
  platform::ui::MaskEdBox* MaskEdBox5;  // code
  platform::ui::MaskEdBox* MaskEdBox3;  // name or description of the code
  platform::ui::MaskEdBox* MaskEdBox4;  // second name
  platform::ui::MaskEdBox* MaskEdBox6;  // third code
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLineEdit* Text1;  // the job-order caller's year
  QLineEdit* Text2;  // the code chosen with Command66
  QLineEdit* Text3;  // the code chosen with Command6
  QLineEdit* vrf;    // the caller's code
  QCheckBox* Check1;
  QCheckBox* Check2;
  QCheckBox* Check3;
  QComboBox* Combo1;
  QComboBox* Combo2;
  QComboBox* Combo3;
  QComboBox* Combo500;
  QPushButton* Command3;
  QPushButton* Command6;
  QPushButton* Command66;
  platform::ui::ToolBands* ActiveBar21;
  platform::db::DataControl* DatSttp;
  platform::db::DataControl* DatSttpp;
  // The caller's page: 0 its list, 1 its document or detail page. Print kinds whose options
  // differ by page (pickers/sqlxx_kinds.h) read it when the dialog is shown.
  int Scheda = 0;

  // The ten options in order (index 0 is Opt1).
  QList<QRadioButton*> options() const;
  // The number of the chosen option (1 to 10), 0 when none is chosen.
  int chosenOption() const;
  // The key of an option (its Tag).
  static QString key(const QRadioButton* option);
  // A tool of band "Principale": "Anteprima", "Stampa", "Stampa Pers.", "Uscita".
  platform::ui::Tool* tool(const QString& name) const;

  // The first option's click, also called by the callers.
  void Opt1_Click();
  // Sets the fields up for the option whose key is given.
  void AttivaCC(const QString& key);
  // The preview (F7) and print (F8) checks: hide the dialog when the fields are there.
  void Anteprima();
  void Stampa();
  void Command3_Click();
  void Command6_Click();
  void Command66_Click();
  void Check1_Click();
  // Esc and "Uscita".
  void cancel();

  // The list index of "Stampa Pers." (personal layouts, pickers/stmpprs.h).
  int layoutIndex() const;
  // The calling document type as the personal layouts and their run read it: the caller's
  // code, except the job orders' print kinds, whose codes 30000 and 30010 (which choose the
  // dialog's texts) are the job orders, 3000, and their quotes, 3001.
  QString documentType() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Activate();
  void optionClicked(int index);
  void dates(bool from, bool to, const QString& yy);
  QString kind() const;
  // The counterparty picker opened directly: 0 customers, 1 suppliers, 2 agents.
  void counterparty(int party, platform::ui::MaskEdBox* code, QLineEdit* codeText,
                    platform::ui::MaskEdBox* name);
  void articlePicker();
  void lookup(const QString& name);
  bool filled(platform::ui::MaskEdBox* box) const;
};

}  // namespace pickers
