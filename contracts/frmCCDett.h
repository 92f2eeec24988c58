#pragma once
// The row detail of a contract: one service or article row of tbElencoServ with all its fields,
// shown modally on the caller's open recordsets (the rows' current row, and the contract) by
// DettRiga_Mngmt. What the user changes goes into the caller's current row, written when the
// row is left or the window unloads; the window opens, requeries and closes no recordset.
// Editable only when the caller says so (the contract card in edit mode); read-only from the
// dispatch scheduler and the customer's services list. Registered in FormAperti as
// "Seicentouno" while open (caller code 601).
//
// Toolbar ActiveBar31, band "Principale": "Stampa" (0), "Uscita" (1), "Altro" (2), "Note" (3).

#include <QString>

#include "contracts/frmCContratti.h"
#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace contracts {

class frmCCDett : public core::DesignedWindow, public TicketRequestTarget {
  Q_OBJECT

 public:
  explicit frmCCDett(QWidget* parent = nullptr);
  ~frmCCDett() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatMov;  // the caller's rows
  platform::db::DataControl* DatCC;   // the caller's contract
  QLabel* Image1;
  // Captions that the company's custom captions replace (slots 0 to 10).
  QLabel* Label[11];
  platform::ui::MaskEdBox* MaskEdBox1;   // CODICE
  QLineEdit* Text1;                      // DESCRIZION
  QLineEdit* Text2;                      // NOTE
  platform::ui::MaskEdBox* MaskEdBox2;   // DATA
  platform::ui::MaskEdBox* MaskEdBox3;   // UNITA_MIS1
  platform::ui::MaskEdBox* MaskEdBox4;   // QUANTITA
  QLineEdit* Text3;                      // VERSIONE
  platform::ui::MaskEdBox* MaskEdBox5;   // MATRICOLA
  platform::ui::MaskEdBox* MaskEdBox6;   // NSERIE
  platform::ui::MaskEdBox* MaskEdBox7;   // POSIZ
  platform::ui::MaskEdBox* MaskEdBox8;   // RMA
  QCheckBox* Check1;                     // LAVORAZ
  QCheckBox* Check2;                     // ATTIVITA
  QCheckBox* Check3;                     // NOTEINFATT
  QCheckBox* Check4;                     // PERINFATT
  platform::ui::MaskEdBox* MaskEdBox9;   // REQNUM
  platform::ui::MaskEdBox* MaskEdBox10;  // REQNUM_DATA
  QLineEdit* Text4;                      // TIPOLOG
  QComboBox* Combo1;                     // PRIORITA (list 25)
  QComboBox* Combo2;                     // PREVISTO (list 440)
  QLineEdit* Text5;                      // CODICE_CAT
  QLineEdit* Text6;                      // TIPOF0
  platform::ui::MaskEdBox* MaskEdBox11;  // PCPART
  platform::ui::MaskEdBox* MaskEdBox12;  // AGENTTOT
  platform::ui::MaskEdBox* MaskEdBox13;  // AGENTPERC
  QCheckBox* Check5;                     // DAFATTUR
  QCheckBox* Check6;                     // CONTOVEND
  QCheckBox* Check7;                     // INPROVA
  QComboBox* Combo3;                     // PERIODO (list 1)
  platform::ui::MaskEdBox* MaskEdBox14;  // PREZZ_ACQU
  platform::ui::MaskEdBox* MaskEdBox15;  // SCON_RICAR
  platform::ui::MaskEdBox* MaskEdBox16;  // SCONTO1
  platform::ui::MaskEdBox* MaskEdBox17;  // SCONTO2
  platform::ui::MaskEdBox* MaskEdBox18;  // PREZZ_VEND
  platform::ui::MaskEdBox* MaskEdBox19;  // RATA
  platform::ui::MaskEdBox* MaskEdBox20;  // DATASCADFIN
  QComboBox* Combo8;                     // STATO (list 3)
  platform::ui::MaskEdBox* MaskEdBox21;  // DATADEC
  platform::ui::MaskEdBox* MaskEdBox22;  // DATASCAD
  platform::ui::MaskEdBox* MaskEdBox23;  // DATAAVV
  QPushButton* Command1;                 // "Inserisce Articolo (F2)"
  QPushButton* Command2;                 // "Centro di Costo (F3)"
  QPushButton* Command3;                 // "Visualizza Ticket"
  QPushButton* Command4;                 // ticket type
  QPushButton* Command5;                 // article category
  QPushButton* Command6;                 // contract category
  QPushButton* Command7;                 // counter-account

  // The net price of the row: the list price less the three discounts, compounded, rounded
  // to the currency decimals.
  void ElabTott();
  // A list's entry into its field, cut to `width` characters.
  void ChkCmbBox(QComboBox* list, const QString& field, int width);
  void Combo8_Click(int index);
  // The article (1) or work-centre (2) picker; `message`: message 539 after a changed code.
  void SeekRiga(int kind, bool message = true);
  bool editable() const;
  // "Uscita": the modal showing ends and the opener unloads the window.
  void cancel();
  // The bound fields and lists show the current row again.
  void refresh();

  // TicketRequestTarget: "Visualizza Ticket" shows the ticket of "Rif. Ticket" (MaskEdBox9);
  // the row makes no ticket, and a number written back goes into an editable row's REQNUM.
  QString ticketRequest() const override;
  void setTicketRequest(const QString& requestNumber) override;
  platform::db::RecordsetPtr ticketSource() override { return nullptr; }

 protected:
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void connectFields();
  void toolClick(const QString& tool);
  void saveRow();
};

// Opens a new row detail modally on the current row of `rows` with `contract`, editable when
// `editable`; nothing when the rows are at their end or before their start.
void DettRiga_Mngmt(QWidget* caller, const platform::db::RecordsetPtr& contract,
                    const platform::db::RecordsetPtr& rows, bool editable);
// The services of every contract of a customer, read-only, in the customer sub-window.
void VisElencoContratti(qlonglong customer);

// Registers the openers "DettRiga_Mngmt" and "VisElencoContratti".
void registerRowDetailOpeners();

}  // namespace contracts
