#pragma once
// The fulfilment options dialog "frmEvas": what a source document is to be fulfilled into and
// how. The dialog knows nothing of the target tables: the calling engine creates it by name,
// fills the choices that make sense for its source, shows it modally and, once the user
// confirmed, reads the controls back (the protocol of pickers/fulfilmentdialog.h). The dialog
// itself enables the fields that depend on the chosen option, keeps related fields
// consistent and checks the entries before it lets the caller go on.
//
// The option texts it interprets are the captions the caller set, kept in each option's Tag
// at the first activation, before the dictionary translates the window.

#include <QString>
#include <array>

#include "core/windows/designedwindow.h"
#include "pickers/fulfilmentdialog.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace docdialogs {
class DBList;
}

namespace orders {

class frmEvas : public core::DesignedWindow, public pickers::FulfilmentDialog {
  Q_OBJECT

 public:
  explicit frmEvas(QWidget* parent = nullptr);
  ~frmEvas() override;

  // pickers::FulfilmentDialog
  QDialog* window() override { return this; }
  QLineEdit* vrf() const override { return vrf_; }
  QLabel* Label1() const override { return Label1_; }
  QRadioButton* Opt(int n) const override;
  QCheckBox* Check(int n) const override;
  QCheckBox* CheckLog() const override { return CheckLog_; }
  QCheckBox* Chk(int n) const override;
  platform::db::DataControl* DatCaus() const override { return DatCaus_; }
  QComboBox* DBCombo1() const override;
  platform::ui::ToolBands* ActiveBarPrc() const override { return ActiveBarPrc_; }
  QComboBox* Combo1() const override { return Combo1_; }
  QLabel* Label6() const override { return Label6_; }
  platform::ui::MaskEdBox* MaskEdBox1() const override { return MaskEdBox1_; }
  platform::ui::MaskEdBox* MaskEdBox2() const override { return MaskEdBox2_; }
  platform::ui::MaskEdBox* MaskEdBox3() const override { return MaskEdBox3_; }
  platform::ui::MaskEdBox* MaskEdBox16() const override { return MaskEdBox16_; }
  platform::ui::MaskEdBox* MaskEdBox19() const override { return MaskEdBox19_; }
  platform::ui::MaskEdBox* MaskEdBox18() const override { return MaskEdBox18_; }
  QPushButton* Command20() const override { return Command20_; }
  void ElabCausEvas(long n) override;

  // The labels of the fields and the panel of Chk0 to Chk8.
  QLabel* Label3() const { return Label3_; }
  QFrame* notesPanel() const { return notes_; }

  void Form_Activate();
  // The rules of an option, run whenever it is chosen, with its Tag.
  void AbilOpzioni(const QString& text);
  // Opt1_Click to Opt8_Click.
  void Opt_Click(int n);
  // Chooses option n as a click on it does.
  void chooseOption(int n);
  void DBCombo1_Click(int index);
  void Check1_Click();
  void Check3_Click();
  void Check8_Click();
  void Combo1_Click();
  void MaskEdBox1_Change();
  void MaskEdBox16_LostFocus();
  void MaskEdBox2_LostFocus();
  void Command20_Click();
  // "NoteCampo" clicked: its pressed state toggles, and the notes panel follows it.
  void NoteCampo_Click();
  // "Conferma" and F2: the checks, then the dialog is hidden for the caller to read.
  void ConfermaEvas();
  // "Uscita" and Esc: the dialog is discarded; the caller finds an empty vrf.
  void cancel();

 protected:
  void activate() override { Form_Activate(); }
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void showNotes();
  int code() const;
  int chosenOption() const;

  QLineEdit* vrf_;
  QLabel* Label1_;
  std::array<QRadioButton*, 8> opts_{};
  docdialogs::DBList* DBCombo1_;
  QLabel* Label3_;
  platform::db::DataControl* DatCaus_;
  platform::ui::ToolBands* ActiveBarPrc_;
  platform::ui::MaskEdBox* MaskEdBox16_;
  QLabel* Label5_;
  platform::ui::MaskEdBox* MaskEdBox2_;
  QLabel* Label11_;
  platform::ui::MaskEdBox* MaskEdBox3_;
  QLabel* Label4_;
  QCheckBox* Check1_;
  platform::ui::MaskEdBox* MaskEdBox19_;
  platform::ui::MaskEdBox* MaskEdBox18_;
  QCheckBox* Check3_;
  QPushButton* Command20_;
  QCheckBox *Check2_, *Check4_, *Check5_, *Check6_, *Check7_, *Check8_;
  QCheckBox *Check88_, *Check888_, *CheckLog_;
  std::array<QCheckBox*, 9> chks_{};
  QFrame* notes_;
  QComboBox* Combo1_;
  QLabel* Label6_;
  platform::ui::MaskEdBox* MaskEdBox1_;
  QLabel* Label2_;
  QLabel* Image1_;
  QFrame* Shape1_;
  bool activated_ = false;
};

void registerFulfilmentDialog();

}  // namespace orders
