#pragma once
// The table import/export window "Import/Export": the user chooses a table (Combo1, the
// choices of tbIE) and, for the dictionary tables and the contact lists, the table itself
// (Combo2), the direction (Option1 import, Option2 export) and a layout of that table and
// direction (GridCamp on DatCamp, tbImEx); edits the layout's file options and its fields
// (GridCampp on DatCampp, tbImExx), adding fields by double-clicking the list of the table's
// fields (FlexTab); picks the file and runs the exchange ("Esegue"), after a backup of the
// table's database ("Backup") when the user asks for one.
//
// The opener ApriImpExp opens it from the main window's "Import/Export" (area right 7), which
// stays disabled until the window unloads; the window is not in the open-forms registry under
// a key of its own.

#include <QString>

#include "core/windows/designedwindow.h"
#include "exchange/kinds.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace platform::ui {
class FlexGrid;
class Tool;
}  // namespace platform::ui

namespace exchange {

struct Layout;

class frmIE : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmIE(QWidget* parent = nullptr);
  ~frmIE() override;

  QComboBox* Combo1 = nullptr;
  QComboBox* Combo2 = nullptr;
  QRadioButton* Option1 = nullptr;  // "I m p o r t"
  QRadioButton* Option2 = nullptr;  // "E x p o r t"
  platform::db::DataControl* DatCamp = nullptr;
  platform::db::DataControl* DatCampp = nullptr;
  platform::ui::DataGrid* GridCamp = nullptr;
  platform::ui::DataGrid* GridCampp = nullptr;
  platform::ui::FlexGrid* FlexTab = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* Text1 = nullptr;                     // PATHH
  QCheckBox* Check1 = nullptr;                    // SEPCAMP
  platform::ui::MaskEdBox* MaskEdBox1 = nullptr;  // SEPCAMPD
  platform::ui::MaskEdBox* MaskEdBox2 = nullptr;  // INIZCAMP
  QCheckBox* Check9 = nullptr;                    // INTESTT
  QCheckBox* Check6 = nullptr;                    // SOSTAPIC
  QCheckBox* Check2 = nullptr;                    // SINCRON
  QCheckBox* Check3 = nullptr;                    // CANCARMAG
  platform::ui::MaskEdBox* MaskEdBox3 = nullptr;  // PREFIX
  platform::ui::MaskEdBox* MaskEdBox4 = nullptr;  // POSFIX
  platform::ui::ToolBands* ActiveBarPrc = nullptr;

  // The tool of a number (3 new layout ... 11 backup, 8 run, 9 exit).
  platform::ui::Tool* toolNumber(int id) const;

  void Form_Initialize();
  void Form_Activate();
  void QueryP(const QString& direction);
  void Combo1_Click();
  void Combo2_Click();
  void Option1_Click();
  void Option2_Click();
  void Check1_Click();
  void DatCamp_MoveComplete();
  void FlexTab_DblClick(int row);
  void GridCampp_DblClick();
  // The tools.
  void CreaConf();
  void CancConf();
  void AggCampoTesto();
  void StampTracciato();
  void SelezioneFile();
  void SalvaDB();
  void ElabImpExpTab();

  // The choice shown in Combo1 (-1 for none).
  int choice() const;
  // The direction: "I" or "E".
  QString direction() const;
  // Has a current layout row / field row.
  bool hasLayout() const;
  bool hasField() const;
  bool backupMade() const { return backupMade_; }

 protected:
  void unload() override;
  void activate() override;

 private:
  void build();
  void toolClick(const QString& tool);
  void fillFieldList(const QList<CatalogField>& fields);
  void showLayoutOptions();
  void writeLayout(const char* column, const QVariant& value);
  void reloadFields(bool last);
  QString keyFieldFor(bool sincron) const;
  bool isKeyField(const QString& field) const;
  void addFieldRow(const QString& name, const QString& type, int length, int column);
  void fieldEdited(int col, const QVariant& oldValue, QVariant& value, bool& cancel);
  void layoutNameEdited(int col, const QVariant& oldValue, QVariant& value, bool& cancel);
  platform::db::RecordsetPtr layouts() const;
  platform::db::RecordsetPtr fields() const;
  qlonglong layoutNumber() const;
  bool layoutHasFields() const;
  QString tableChosen() const;

  platform::db::ConnectionPtr cn_;
  QString labelCaption_;
  bool showing_ = false;
  bool backupMade_ = false;
};

// The layout in the window's current row (tbImEx and its fields) as a run reads it.
Layout currentLayout(frmIE& window);

// Writes the fields into a field list from its row 1: running number, name, type, width.
void fillCatalogue(platform::ui::FlexGrid* grid, const QList<CatalogField>& fields);

// Registers the window "frmIE" and its opener ApriImpExp.
void registerExchangeWindow();

}  // namespace exchange
