#pragma once
// The general code-table window: one window class for the small code tables of the
// installation and of the company. Its opener sets the Tag that names the table (goods
// appearance, currencies, counterparty kinds, contract categories, product groups, brands,
// and the further tables of zones, nations, provinces, colours, vehicles, delivery-note
// books, VAT registers, the Intrastat codes ...), opens DatXXX on it and binds and shows the
// fields the table needs; every behaviour that differs by table tests the Tag.
//
// Tab "Elenco" lists the rows (GridXXX, the search boxes MaskEdBox8 and MaskEdBox9), tab
// "Scheda" shows the current row, locked while it is shown (core::ListCard). As built the
// grid has column 0 CODICE "Codice", column 1 XXX "Descrizione" and column 2 unbound; the
// code box MaskEdBox1 (CODICE) and the description box MaskEdBox2 (XXX) are shown, every
// other box, label, check box, Frame1, Combo1, Text1 and Command1 are hidden and unbound.
//
// Toolbar ActiveBarPrc, band "Principale", tools by number: 0 "Nuovo", 1 "Cancella",
// 2 "Ordine Crescente", 3 "Ordine Decrescente", 4 "Stampa", 5 "Uscita", 6 "Selezione File"
// (off until a product group's card is shown).

#include <QString>
#include <array>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class ListCard;
}
namespace platform::ui {
class SSTab;
}

namespace parties {

class frmAXXX : public core::DesignedWindow, public core::ListWindow {
  Q_OBJECT

 public:
  explicit frmAXXX(QWidget* parent = nullptr);
  ~frmAXXX() override;

  // Controls, named as designed.
  platform::ui::ToolBands* ActiveBarPrc;  // band "Principale"
  platform::ui::SSTab* SSTab1;            // "Elenco", "Scheda"
  platform::db::DataControl* DatXXX;
  platform::ui::DataGrid* GridXXX;
  platform::ui::MaskEdBox* MaskEdBox1;  // code
  platform::ui::MaskEdBox* MaskEdBox2;  // description
  platform::ui::MaskEdBox* MaskEdBox3;  // short code
  platform::ui::MaskEdBox* MaskEdBox4;
  platform::ui::MaskEdBox* MaskEdBox5;
  platform::ui::MaskEdBox* MaskEdBox6;
  platform::ui::MaskEdBox* MaskEdBox7;
  platform::ui::MaskEdBox* MaskEdBox8;  // search boxes above the grid
  platform::ui::MaskEdBox* MaskEdBox9;
  QGroupBox* Frame1;                     // counter-accounts
  platform::ui::MaskEdBox* MaskEdBox46;  // in Frame1
  platform::ui::MaskEdBox* MaskEdBox10;  // in Frame1
  platform::ui::MaskEdBox* MaskEdBox11;  // in Frame1
  QLabel* Label1;                        // "Codice"
  QLabel* Label2;                        // "Descrizione"
  QLabel* Label3;                        // "Sigla"
  QLabel* Label4;                        // "Euro"
  QLabel* Label5;                        // "Fornitore"
  QLabel* Label6;                        // "Decimali"
  QLabel* Label7;                        // "Contropartite Anagr." (in Frame1)
  QLabel* Label8;                        // "Cambio"
  QLabel* Label9;                        // "Acquisto e Vendita di Articoli" (in Frame1)
  std::array<QCheckBox*, 6> Check{};     // Check1 .. Check6
  QComboBox* Combo1;                     // register kind, subcategory
  QLineEdit* Text1;
  QPushButton* Command1;

  QList<platform::db::DataControl*> dataControls() const override { return {DatXXX}; }
  void Form_Activate() override;

  // The boxes and check boxes bound to DatXXX: the opener sets their DataField through this.
  static void bindField(QWidget* control, const QString& field);

  // The table, lock key and order column the Tag names (set by the activation).
  QString table() const { return table_; }
  QString keyColumn() const { return key_; }
  QString orderColumn() const { return order_; }
  // -1 while the card's row is locked.
  int lockFlag() const;

  // The tools.
  void Nuovo();
  void Cancella();
  void Ordina(bool ascending);
  void Stampa();
  void SelezioneFile();

  // The searches of the list: mode 1 MaskEdBox8, mode 2 MaskEdBox9.
  void ElabRic(int mode, QLineEdit* box);

 protected:
  void unload() override;
  void activate() override { Form_Activate(); }

 private:
  void buildList(QWidget* tab);
  void buildCard(QWidget* tab);
  void connectFields();
  void ActiveBarPrc_ToolClick(const QString& tool);
  void cardShown(bool card);
  void deriveTable();
  bool tagIs(const char* tag) const;
  bool tagStarts(const char* prefix) const;
  bool deleteChecks();
  bool deleteConfirmed();
  QString lockStatement() const;
  void focusNewRow();
  void setTool(int number, bool enabled);
  void fillCombo1();
  void Combo1_Click(int index);

  core::ListCard* card_ = nullptr;
  QString table_, key_, order_;
  QString previousDecimals_;
};

// Registers the window's factory under "frmAXXX" (core::registerForm).
void registerCodeTableWindow();

}  // namespace parties
