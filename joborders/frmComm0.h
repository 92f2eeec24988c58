#pragma once
// The totals window of a job order or quote ("Totali Documento"): materials, labour and
// charges, the total costs, the offer computed with the markup, the final offer with its
// discount, VAT, profit and progress; for job orders also the estimate of the product sheet
// (its note record in tbListaNote + yy) against the current costs, and the costs and margin
// of one working day. It works on the job-order window's own header and rows recordsets, so
// an edit is an edit of the open job order, saved or given up with it; the note record is
// saved when the window is unloaded. A change appends " +++" to the caption once: the opener
// then asks for the totals to be recalculated. Without the editable flag the window only
// shows: nothing it computes is written into the job order.

#include <QDialog>
#include <QString>

#include "platform/db/fwd.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace joborders {

class frmComm0 : public QDialog {
  Q_OBJECT

 public:
  explicit frmComm0(QWidget* parent = nullptr);
  ~frmComm0() override;

  QLineEdit* vrf;                       // hidden: "3000" or "3001"
  platform::db::DataControl* DatMov;    // the job order's header
  platform::db::DataControl* DatMovv;   // its rows
  platform::db::DataControl* DatLista;  // its product-sheet note record (job orders)
  platform::ui::ToolBands* ActiveBar31;

  QCheckBox* Check4;   // CALCQTA1
  QCheckBox* Check3;   // CALCOF
  QCheckBox* Check1;   // MATLAVCOST
  QCheckBox* Check9;   // ESCL
  QRadioButton* Opt1;  // estimate (PREVCONS clear)
  QRadioButton* Opt2;  // actual (PREVCONS set)

  QGroupBox* Frame1;                     // " Totali documento "
  QLabel* Label29;                       // materials
  QLabel* Label30;                       // labour
  QLabel* Label31;                       // charges
  QLabel* Label32;                       // total costs
  platform::ui::MaskEdBox* MaskEdBox39;  // RICARICO
  QLabel* Label44;                       // computed offer
  QLabel* Label46;                       // computed offer in the offer's currency
  platform::ui::MaskEdBox* MaskEdBox1;   // SCONTO1
  platform::ui::MaskEdBox* MaskEdBox3;   // PREVENTIVO
  QLabel* Label3;                        // TOTIVA
  platform::ui::MaskEdBox* MaskEdBox2;   // offer including VAT
  QLabel* Label37;                       // profit
  QLabel* Label49;                       // profit %
  platform::ui::MaskEdBox* MaskEdBox7;   // GIAFATT
  platform::ui::MaskEdBox* MaskEdBox9;   // AVANZ
  platform::ui::MaskEdBox* MaskEdBox8;   // AVANZAL

  QGroupBox* Frame2;                     // " Totali Preventivo "
  platform::ui::MaskEdBox* MaskEdBox4;   // note TOTXXX
  platform::ui::MaskEdBox* MaskEdBox5;   // note TOTLXXX
  platform::ui::MaskEdBox* MaskEdBox6;   // note TOTSXXX
  platform::ui::MaskEdBox* MaskEdBox14;  // note PEZZI
  platform::ui::MaskEdBox* MaskEdBox66;  // note PREZZ_PROD
  QLabel* Label5;                        // estimated costs
  QLabel* Label9;                        // turnover of the pieces
  QLabel* Label21;                       // estimated profit
  QLabel* Label20;                       // estimated profit %
  QLabel* Label10;                       // estimated less current costs

  QGroupBox* Frame4;                     // " Consuntivo/Giorno "
  platform::ui::MaskEdBox* MaskEdBox10;  // reference date
  platform::ui::MaskEdBox* MaskEdBox11;  // pieces of the day
  QCheckBox* Check2;                     // the charges in the day's costs
  QLabel* Label13;                       // materials of the day
  QLabel* Label15;                       // labour of the day
  QLabel* Label14;                       // costs of the day
  QLabel* Label17;                       // turnover of the day
  QLabel* Label18;                       // profit of the day
  QLabel* Label19;                       // profit % of the day

  QLabel* Image1;
  QLabel* Image2;

  // Every input follows the editable flag (the per-day pieces and the offer including VAT
  // stay usable); an actual-cost job order keeps "Materiali, Lavorazioni calcolati per costo"
  // off.
  void setEditable(bool editable);
  bool editable() const { return editable_; }
  bool jobOrders() const;

  void CalcTotDoc();
  void CalcTotDoc1();
  void CalcTotDoc2();
  void ElabOpt12(bool actual);
  // The offer discount from a typed final offer.
  void MaskEdBox3_Validate();
  void ActiveBar31_ToolClick(const QString& tool);

  // Appends the change mark to the caption, once.
  void markChanged();
  bool changed() const;
  // The unload after the modal show: a pending edit of the note record is saved under its
  // lock (a refused lock closes the window all the same).
  void Form_QueryUnload();
  // Leaves the window as "Uscita" does.
  void cancel() { hide(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  platform::db::RecordsetPtr header() const;
  platform::db::RecordsetPtr note() const;
  void numberBoxEvents();
  void showFields();

  bool editable_ = true;
  bool dying_ = false;
  QWidget* details_ = nullptr;
};

}  // namespace joborders
