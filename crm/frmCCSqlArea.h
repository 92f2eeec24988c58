#pragma once
// The contact search dialog "Condizioni di Ricerca": some forty choices turned into one
// condition (apsql, without the word WHERE) and the same without the recall-date range
// (CndSQL, which the planning reads). The caller registers it as "Duecento" with the Tag
// "Area Commerciale", shows it modally and reads the results while the Tag is still that;
// "Seleziona" builds the conditions and hides it, "Uscita" and Esc unload it (a cancel), F2
// hides it without building.

#include <QString>
#include <array>

#include "core/windows/designedwindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace docdialogs {
class DBList;
}
namespace platform::db {
class DataControl;
}
namespace platform::ui {
class FlexGrid;
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace crm {

class frmCCSqlArea : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmCCSqlArea(QWidget* parent = nullptr);
  ~frmCCSqlArea() override;

  // " INTERESSE "
  QRadioButton *Option10, *Option8, *Option9, *Option2;
  QCheckBox* Check6;
  // " ULTIMO/PROS. CONTATTO "
  QRadioButton *Option1, *Option3, *Option4, *Option5, *Option6;
  // " DA RISENTIRE "
  QRadioButton *Option16, *Option17, *Option18;
  platform::ui::MaskEdBox *MaskEdBox100, *MaskEdBox101;
  QCheckBox *Check1, *Check4;
  // " INVIO "
  QRadioButton *Option13, *Option23, *Option14, *Option20, *Option28, *Option19, *Option32;
  QCheckBox* Check5;
  platform::ui::MaskEdBox* MaskEdBox3;  // agent
  QCheckBox* Check2;
  platform::ui::MaskEdBox* MaskEdBox5;  // town
  QCheckBox* Check3;
  platform::ui::MaskEdBox* MaskEdBox4;   // province
  platform::ui::MaskEdBox* MaskEdBox10;  // postcode from
  platform::ui::MaskEdBox* MaskEdBox11;  // postcode to
  platform::ui::MaskEdBox* MaskEdBox2;   // country
  QComboBox* Combo4;                     // priority
  QComboBox* Combo1;                     // blocked
  platform::ui::MaskEdBox* MaskEdBox21;  // numeric flag
  platform::ui::MaskEdBox *MaskEdBox7, *MaskEdBox8;
  QRadioButton *Option7, *Option11;
  QCheckBox *Check8, *Check7, *Check9, *Check10, *Check11, *Check15, *Check14, *Check12, *Check13,
      *Check16, *Check18, *Check17;
  std::array<QCheckBox*, 4> XC1{};
  std::array<QCheckBox*, 4> XCC1{};
  platform::ui::FlexGrid* FGridFA;
  platform::ui::FlexGrid* FGridFB;
  platform::ui::ToolBands* ActiveBar22;
  platform::ui::ToolBands* ActiveBar23;
  platform::db::DataControl* DatCat;
  docdialogs::DBList* DBCombo1;
  QLineEdit* Text2;
  QRadioButton *Option21, *Option22, *Option30, *Option12;
  QCheckBox* CheckLog;
  platform::ui::ToolBands* ActiveBar31;

  // The results.
  QString apsql;
  QString CndSQL;

  // Builds apsql and CndSQL from the choices.
  void CCSqlSekk();
  // A category chosen in the combo (its row of DatCat): appended to Text2 unless the text is
  // already longer than 15 characters (message 9).
  void DBCombo1_Click(int row);
  // "DEL": the last category removed.
  void Command2_Click();
  void Form_Activate();
  // "Uscita": the dialog unloaded, its conditions dropped.
  void cancel() { Uscita(); }

 protected:
  void activate() override { Form_Activate(); }
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void unload() override;

 private:
  void gridToolClick(platform::ui::FlexGrid* grid, platform::ui::ToolBands* bar,
                     const QString& tool, const QString& lookup);
  void clearGrid(platform::ui::FlexGrid* grid);
  bool activated_ = false;
};

void registerSearchDialog();

}  // namespace crm
