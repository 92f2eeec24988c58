#pragma once
// The averages dialog frmSqlComm1 ("Calcolo valori medi lavorazioni") over a job-order quote:
// the past job orders of the quote's product over a range of years, one grid row per job
// order with the labour quantity it took on each of the quote's work centres and its two
// costs, rows the user drops, and the column averages written back into the quote's labour
// rows (quantities and prices) and into its header's two costs. The grid has one value column
// per distinct work centre of the quote, however many, and the two costs after them.
//
// It works on the quote window registered as "Tremilauno" and is registered as "Duecento"
// while open (the customer picker writes into its "Cliente" field there).

#include <QDialog>
#include <QStringList>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class FlexGrid;
class ToolBands;
}  // namespace platform::ui

namespace joborders {

class frmComm;

class frmSqlComm1 : public QDialog {
  Q_OBJECT

 public:
  explicit frmSqlComm1(QWidget* parent = nullptr);
  ~frmSqlComm1() override;

  platform::ui::ToolBands* ActiveBar21;
  QComboBox* Combo1;  // "da Anno"
  QComboBox* Combo2;  // "a Anno"
  QComboBox* Combo3;  // "Stato"
  QComboBox* Combo4;  // "C/NC"
  QLineEdit* Text2;   // "Cliente"
  QLineEdit* Text1;   // "Prodotto"
  QPushButton* Command1;
  platform::ui::FlexGrid* MSFlexGrid1;
  // The quote header's discount-or-markup mode.
  bool RicarScon = false;

  // The work centres of the quote's labour rows in their order (distinct), with descriptions.
  std::vector<qlonglong> centres;
  QStringList descriptions;

  // The quote the averages are for: its labour rows' work centres become the grid's columns.
  void setQuote(frmComm& quote);
  void EstraeComm();
  void CancRigaMedie();
  void Allegati();
  void ConfermaMedie();
  void cancel();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Initialize();
  int dataRows() const;
  frmComm* quote_ = nullptr;
};

// Registers the dialog's factory "frmSqlComm1".
void registerAveragesWindow();

// CalcolaMedie: the "Calcola Medie" tool of a quote window.
void CalcolaMedie(frmComm& quote, bool editable);

}  // namespace joborders
