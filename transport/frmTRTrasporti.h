#pragma once
// The transport register "Gestione Trasporti": the haulage jobs of one year (tbTrasp + yy of
// BOLLE), one row each, entered and changed in the list itself. Beside the list the current
// job's order date with its weekday, its kind and its customer; under it the search panel
// (job number, order dates, customer, executor, consignee and destination) with the totals of
// the jobs it lists.
//
// Opened by the main window's "Trasporti" (ApriTrasporti, area right 10), registered as
// "Settecento" (window code 700) while open; one at a time, the main window's tools stay off
// meanwhile. The opener runs Form_Activate and reads the year table from the property TBTrsp.
//
// Toolbar ActiveBar31, band "Principale", by name (ids in this order from 0): "Nuovo",
// "Cancella", "Disattiva", "Esegue", "DDT", "Dettaglio", "BI", "Stampa", "Anno" (the years
// whose job table exists), "Uscita".

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "platform/db/fwd.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Tool;
}

namespace transport {

// The working days from an order date to a delivery date: every day after the order date up
// to the delivery date but Sundays and Mondays (Saturdays count). An order date after the
// delivery date gives message 943 and 0.
int ElabData(const QDate& orderDate, const QDate& deliveryDate);

// The code of a job's order row: the job's kind ("ESPRES" for the express kind) and its order
// date "dd/mm/yy" ("C 13/12/26").
QString jobRowCode(const QString& kind, const QString& expressCode, const QString& ordered);

// A customer's address line on the prints: CAP, place and " (" + province + ")" when it has
// one ("20100 MILANO (MI)").
QString addressLine(const QVariant& cap, const QVariant& place, const QVariant& province);

class frmTRTrasporti : public core::DesignedWindow, public core::ListWindow {
  Q_OBJECT
  Q_PROPERTY(QString TBTrsp MEMBER TBTrsp)

 public:
  explicit frmTRTrasporti(QWidget* parent = nullptr);
  ~frmTRTrasporti() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatTrasp;
  platform::ui::DataGrid* GridTrasp;
  QLabel* Label9;  // the weekday of the current job's order date
  QComboBox* Combo2;
  QPushButton* Command3;
  platform::ui::MaskEdBox* MaskEdBox4;  // the current job's DATAORD
  QGroupBox* Frame2;
  platform::ui::MaskEdBox* MaskEdBox7;  // "N° Spedizione"
  platform::ui::MaskEdBox* MaskEdBox1;  // "Da data"
  platform::ui::MaskEdBox* MaskEdBox2;  // "a data"
  QLineEdit* Text1;                     // customer code of the search
  QLineEdit* Text2;                     // customer name of the search
  QPushButton* Command1;
  platform::ui::MaskEdBox* MaskEdBox3;  // "Esecutore"
  platform::ui::MaskEdBox* MaskEdBox5;  // "Destinatario"
  platform::ui::MaskEdBox* MaskEdBox6;  // "Destinazione"
  QPushButton* Command2;
  QPushButton* Command4;
  QLineEdit* Text3;  // "Totale Euro"
  QLineEdit* Text4;  // "Valuta"
  QLineEdit* Text5;  // "Fatturato"
  QLineEdit* Text6;  // "Media gg."
  QGroupBox* Frame1;

  QList<platform::db::DataControl*> dataControls() const override { return {DatTrasp}; }
  void Form_Activate() override;

  // The job table of the chosen year.
  QString TBTrsp;
  // The express kind's code (message 1065).
  QString CodEspresso;
  // -1 while the window holds a record lock.
  int LockTr = 0;
  QVariant Segnalibro;
  QString QueryLista;
  platform::db::ConnectionPtr ConnBlocco;

  platform::ui::Tool* tool(const QString& name) const;
  // The two digits of the year the "Anno" tool shows (the working year's without one).
  QString yearSuffix() const;
  // The list's recordset, and whether it stands on a job.
  platform::db::RecordsetPtr list() const;
  bool hasJob() const;
  // The list's statement for the chosen year (fast access: the 26 newest).
  QString listStatement() const;
  // The order of the list: order date and number, newest first with fast access.
  QString listOrder() const;

  // The tools and commands (transport/trasptools.cpp).
  void NuovoTrasporto();
  void CancTrasporto();
  void Disattiva();
  void MaskEdBox7_LostFocus();
  void Command2_Click();
  void Command4_Click();
  // The customer of the current job (Command3) or of the search (Command1).
  void chooseCustomer(bool forSearch);
  void ActiveBar31_ComboSelChange();
  // "Esegue" (transport/esec.cpp).
  void Esec();
  // "Stampa" (transport/trasprint.cpp).
  void Stampa();

 protected:
  void unload() override;
  void activate() override { Form_Activate(); }
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildTools(class QBoxLayout* layout);
  void buildGrid(class QBoxLayout* layout);
  void buildPanel(class QBoxLayout* layout);
  void ActiveBar31_ToolClick(const QString& name);
  void DatTrasp_MoveComplete(int reason);
  void Combo2_Click(int index);
  void MaskEdBox4_LostFocus();
  void editTools(bool enabled);
  void GridTrasp_BeforeColUpdate(int col, QVariant& value, bool& cancel);
  void GridTrasp_ButtonClick(int col);
  void fillYears();
  // Saves a pending edit of the list.
  void savePending();

  bool suspended_ = false;
};

// Registers the window "frmTRTrasporti" and the opener "ApriTrasporti".
void registerTransportWindow();
// The opener of the main window's "Trasporti": 0 shown, -1 not.
int ApriTrasporti();

}  // namespace transport
