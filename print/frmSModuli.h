#pragma once
// The module layout designer "Imposta Moduli": the choice of a module kind (tbMConf1) and of
// one of its numbered modules, the module's settings (tbMConf), the grid of its field rows
// (tbModuli) with the panel of the selected field, the scaled drawing of the module, the
// digit-to-letter table (tbMQtaLett) and the toolbar of module commands. The opener
// ApriModuli (shell) opens the four data controls and binds the language columns; the window
// is registered as "frmSModuli".

#include <QFont>
#include <QString>
#include <functional>

#include "core/windows/designedwindow.h"

class QCheckBox;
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

class ModuleDrawing;

class frmSModuli : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmSModuli(QWidget* parent = nullptr);
  ~frmSModuli() override;

  // Data controls (opened by ApriModuli).
  platform::db::DataControl* DatConf1 = nullptr;   // the module kinds
  platform::db::DataControl* DatConf = nullptr;    // the settings row of the module shown
  platform::db::DataControl* DatModuli = nullptr;  // the field rows of the module shown
  platform::db::DataControl* DatQL = nullptr;      // the digit table
  platform::ui::ToolBands* ActiveBarPrc = nullptr;

  // Kind, module and settings.
  QComboBox* DBCombo1 = nullptr;
  QComboBox* Combo3 = nullptr;
  QComboBox* Combo2 = nullptr;
  QComboBox* Combo1 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox3 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox10 = nullptr;
  QCheckBox* Check6 = nullptr;
  QCheckBox* Check2 = nullptr;
  QCheckBox* Check7 = nullptr;
  QLineEdit* Text3 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QRadioButton* Option1 = nullptr;                // "11 Pollici"
  QRadioButton* Option2 = nullptr;                // "12 Pollici"
  platform::ui::MaskEdBox* MaskEdBox2 = nullptr;  // XBUSTA
  platform::ui::MaskEdBox* MaskEdBox4 = nullptr;  // YBUSTA
  QCheckBox* Check8 = nullptr;                    // ORIENT90
  QLabel* Label3 = nullptr;
  QLabel* Label5 = nullptr;
  QCheckBox* Check4 = nullptr;
  QCheckBox* Check5 = nullptr;
  QLineEdit* Text5 = nullptr;
  QLabel* Label6 = nullptr;

  // The field grid and the panel of the selected field.
  platform::ui::DataGrid* GridModuli = nullptr;
  QCheckBox* Check1 = nullptr;
  QCheckBox* Check3 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox6 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox1 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox7 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox11 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox9 = nullptr;
  QScrollBar* VScroll1 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox8 = nullptr;
  QScrollBar* HScroll1 = nullptr;
  QLineEdit* Text4 = nullptr;
  QLabel* NomeCampo = nullptr;
  platform::ui::DataGrid* GridQL = nullptr;
  ModuleDrawing* drawing = nullptr;

  // The procedures, as the controls call them.
  void DBCombo1_Click();
  void ElabModd(int& n);
  void Combo3_Click();
  void ActiveBarPrc_ToolClick(const QString& tool);
  void Combo2_Click();
  void Combo1_Click();
  void Opt12(int inches);
  void Check2_Click();
  void Offset_Change(platform::ui::MaskEdBox* box);
  void Copies_Change();
  void Text5_LostFocus();
  void GridModuli_DblClick();
  void Disegna();
  void Ridisegna();
  void Pollici();
  void AggiornaHS();
  void TipoCart();
  void GridModuli_RowColChange();
  void VScroll1_Change();
  void HScroll1_Change();
  void MaskEdBox1_LostFocus();
  void MaskEdBox11_Change();
  void Check1_Click();
  void Check3_Click();
  void Check4_Click();
  void Check5_Click();
  void FontCommand();

  platform::ui::Tool* tool(const QString& name) const;
  // The letter of the kind shown, empty when none.
  QString letter() const;
  // The module number shown (the selected item of Combo3), 0 when none.
  int moduleShown() const;
  // The busy mark: the field rows are being walked or rewritten.
  bool busy() const;

 protected:
  void unload() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildToolbar();
  void buildControls();
  void fillKinds();
  void toolNuovo();
  void toolCancella();
  void VisModulo();
  void toolSistema();
  void toolStampa();
  void toolSelezioneFile();
  void setBusy(bool on);
  bool hasFields() const;
  int inches() const;
  QString pictureColumn() const;
  QString caption() const;
  bool saveAll();
  void connectDataErrors(platform::db::DataControl* control);
  int selectedMark_ = -1;
  bool filling_ = false;
  bool closing_ = false;
};

// The font dialog of the tool "Tipo Carattere": the chosen font, `ok` false for a cancel.
// Tests replace it; an empty function restores QFontDialog.
using FontChooser = std::function<QFont(bool& ok, const QFont& initial, QWidget* owner)>;
void setFieldFontChooser(FontChooser chooser);

// Registers the window "frmSModuli".
void registerModuleDesigner();

}  // namespace print
