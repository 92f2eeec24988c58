#pragma once
// The print dialog of a module print ("Stampa"): module number, printer, language of the
// descriptions, copies and manual page break, the counterparty's e-mail addresses with the
// predefined subjects of tbMailLoc, and the choice between a direct print ("Stampa", F8), a
// preview or an e-mail ("Anteprima", F7) and leaving ("Uscita", Esc). ElabPrvw
// (print/elabprvw.h) creates it for one call, shows it modally and reads the choice from its
// Tag: "Stampa Modulo", with " Anteprima" appended for a preview; anything else means the
// user left.

#include <QList>
#include <QString>
#include <QStringList>

#include "core/windows/designedwindow.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace platform::ui {
class Tool;
}

namespace print {

class frmSModST : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmSModST(QWidget* parent = nullptr);
  ~frmSModST() override;

  // Controls, with their designed names as objectName.
  QLineEdit* Text1 = nullptr;  // module letter (hidden)
  QComboBox* Combo3 = nullptr;    // module number
  QComboBox* DBCombo1 = nullptr;  // module set description
  QComboBox* Combo2 = nullptr;    // printer ("X" in its Tag while it is being filled)
  QComboBox* Combo1 = nullptr;    // language of the descriptions
  QComboBox* Combo4 = nullptr;    // e-mail addresses
  QLabel* Label4 = nullptr;       // contact person of the address
  QScrollBar* VScroll1 = nullptr;
  QLineEdit* Text4 = nullptr;  // subject number; its tooltip the subject
  QLineEdit* Text3 = nullptr;  // module notes
  QGroupBox* Frame1 = nullptr;
  QRadioButton* Option1 = nullptr;  // "Verticale"
  QRadioButton* Option2 = nullptr;  // "Orizzontale"
  QLabel* Image1 = nullptr;
  platform::db::DataControl* DatConf1 = nullptr;   // the caller's tbMConf1 row
  platform::db::DataControl* DatConf = nullptr;    // the module's tbMConf row
  platform::db::DataControl* DatMailLoc = nullptr;  // predefined subjects
  platform::ui::ToolBands* ActiveBar21 = nullptr;

  // Contact person and default subject number of each address; the preview drivers.
  QStringList arryemail1;
  QList<int> arryemail2;
  QStringList arryDA;

  // Switches between preview and e-mail mode after the "E-mail" tool.
  void ElabEMail();

  // The handlers, as the dialog's controls call them.
  void Form_Activate();
  void ActiveBar21_ToolClick(const QString& tool);
  void Combo2_Click();
  void Combo3_Click();
  void Combo4_Click();
  void VScroll1_Change();
  void Option_Click(int orientation);
  void Copies_Change();

  platform::ui::Tool* tool(const QString& name) const;
  // The printer that was current when the user asked for a preview (put back afterwards).
  QString previewPrinter() const { return previewPrinter_; }
  QString letter() const;

 protected:
  void activate() override;
  void showEvent(QShowEvent* event) override;
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildToolbar();
  void preview();
  void showOrientation(int orientation);
  void connectErrors(platform::db::DataControl* control);
  QString previewPrinter_;
  bool filling_ = false;  // Combo2 or Combo3 filled by the code: no reactions
};

}  // namespace print
