#pragma once
// The configuration window: the company's set-up row tbConf of CONTRATTI (options, decimals,
// search and cursor defaults, background colour and logo) on its general page, and the
// switch of the working company, year and date (shell/companyswitch.cpp). The opener
// (ApriConfigura) binds the data controls; mode 2 (from the status pane "SB2") shows only
// the general page and no "Info Tecniche" tool.
//
// Bound edits stay pending in DatConf's recordset until the window closes (or the company
// switch saves them); the number boxes are checked when they lose the focus and set their
// program-wide flag at once, as do the check boxes Check9, Check7 and Check6.

#include <QColor>
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
class SSTab;
class ToolBands;
}  // namespace platform::ui

namespace shell {

class frmConf : public QDialog {
  Q_OBJECT

 public:
  explicit frmConf(QWidget* parent = nullptr);
  ~frmConf() override;

  // Controls, named as designed.
  platform::ui::ToolBands* ActiveBarPrc;  // band "Principale"
  platform::ui::SSTab* SSTab1;            // "Generale", " Agenzia, Tickets"
  platform::db::DataControl* DatAz;       // tbDitte of DITTE
  platform::db::DataControl* DatMail;     // tbAgEmail of CONTRATTI
  platform::db::DataControl* DatConf;     // tbConf of CONTRATTI
  platform::db::DataControl* DatAnni;     // tbAnni of ANNI
  platform::db::DataControl* DatTck;      // tbTicketsColors of CONTRATTI
  QCheckBox* Check9;  // MESSAGGI
  QCheckBox* Check2;  // CONTRATTONOTE (rebound by the opener)
  QCheckBox* Check1;  // AREACOMORD (rebound by the opener)
  QCheckBox* Check4;  // BACKLOGO
  QCheckBox* Check7;  // FrzRic, not stored
  QCheckBox* Check6;  // RICTAB, hidden by the opener
  QCheckBox* Check5;  // hidden by the opener
  platform::ui::MaskEdBox* MaskEdBox1;  // RITARDO, unbound and hidden by the opener
  platform::ui::MaskEdBox* MaskEdBox2;  // NUMDECD
  platform::ui::MaskEdBox* MaskEdBox4;  // NUMDECQ
  platform::ui::MaskEdBox* MaskEdBox3;  // FINDA
  platform::ui::MaskEdBox* MaskEdBox8;  // PRDFCOD
  platform::ui::MaskEdBox* MaskEdBox16;
  platform::ui::MaskEdBox* MaskEdBox17;
  platform::ui::MaskEdBox* MaskEdBox18;
  platform::ui::MaskEdBox* MaskEdBox180;
  platform::ui::MaskEdBox* MaskEdBox36;
  QLabel* Label10;
  QLabel* Label1;
  QPushButton* Command4;  // "Sfondo": BACKCOLOR
  QPushButton* Command5;  // logo file: PATHLOGO
  QGroupBox* Frame1;      // " Azienda e Esercizio "
  QComboBox* DBCombo3;    // companies (TIPO of DatAz)
  QLineEdit* Text2;       // ANNO of DatAnni
  QScrollBar* VScroll1;   // working year
  platform::ui::MaskEdBox* MaskEdBox104;  // working date "##-##-##"
  QLabel* Image1;

  // The colour shown by Command4 (invalid: none).
  QColor buttonColor() const { return color_; }
  void setButtonColor(const QColor& color);

  // Designed handlers of the general page.
  void Form_Load();
  void Form_Unload();
  void ActiveBarPrc_ToolClick(const QString& band, const QString& tool);
  void MaskEdBox2_Validate();
  void MaskEdBox4_Validate();
  void MaskEdBox3_Validate();
  void MaskEdBox8_Validate();
  void MaskEdBox17_Validate();
  void MaskEdBox18_Validate();
  void MaskEdBox180_Validate();
  void Check9_Click();
  void Check7_Click();
  void Check6_Click();
  void Command4_Click();
  void Command5_Click();
  void DatConf_Error(int number, const QString& description);

  // Company, year and working date (shell/companyswitch.cpp).
  void Form_Activate();
  // `area` 2: a company picked from the list part of the combo; any other area does nothing.
  void DBCombo3_Click(int area);
  void VScroll1_Change();
  void MaskEdBox104_GotFocus();
  void MaskEdBox104_Validate();
  // Lists the companies of DatAz in DBCombo3 (CODICE as item data), in the recordset's order.
  void fillCompanies();
  // True once Form_Activate ran at least once.
  bool activated() const { return activated_; }

  // The choosers of the colour and logo buttons (the main window's common dialogs). Tests
  // replace them; nullopt is a cancelled dialog. The logo chooser gets the initial folder
  // (a designed path) and gives back a designed path.
  using ColorChooser = std::function<std::optional<QColor>(const QColor& initial)>;
  using FileChooser =
      std::function<std::optional<QString>(const QString& title, const QString& folder)>;
  static void setColorChooser(ColorChooser chooser);
  static void setLogoChooser(FileChooser chooser);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void stampa();
  void uscita();
  // A number box: its value (0 for an empty or non-numeric text), and the corrected value
  // written back to the box and, when bound, to the configuration row's field.
  static bool isBlank(const platform::ui::MaskEdBox* box);
  static int boxValue(const platform::ui::MaskEdBox* box);
  void setBoxValue(platform::ui::MaskEdBox* box, int value);
  void outOfRange(const QString& range);

  QColor color_;
  bool unloaded_ = false;
  bool activated_ = false;
  bool switching_ = false;
};

// The configuration window's factory, registered as "frmConf" (core::createForm).
void registerConfigWindow();

}  // namespace shell
