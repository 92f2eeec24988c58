#pragma once
// The batch runs window "frmCtFVA": one operation over many documents at a time, chosen by the
// window's Tag (its mode), over a period or a number range and an optional list of customers,
// one result line per record in the results text (tab 1, Courier New) and a total.
//
//   Tag                        mode  FormAperti key   picker  tool of band "Contratti" re-enabled
//   "Auto-Fatture Diff."        1    "Diciasette"      17     "Auto-Fatture Diff."
//   "Auto-Ricevute Bancarie"    2    "Diciotto"        18     "Auto-Ric. Banc."
//   "Auto-Stampe"               3    "Dicianove"       19     "Auto-Stampe Documenti"
//   "Auto-Stampe (Attività)"    3    "Dicianove"       19     "Auto-Stampe"
//   "Auto-Ricev. Fiscali"       4    "Ventinove"       29     "Auto-Ricev. Fiscali"
//   "Auto-Commesse"          3010    "Tremiladieci"  3010     "Auto-Commesse"
//   any other text              1    none              17     none
//
// The printing modes print the documents of the kind chosen in Combo1 (or one envelope per
// counterparty) through print::StampMod letter "W" and print::StampBusta modes 3 and 4. The
// window's commands are disabled while a run is going on, so the run, which yields to the user
// interface, cannot be started a second time inside itself.
//
// Toolbar ActiveBarPrc, band "Principale", tools by id: 0 "Seleziona", 1 "Annulla", 2 "Not"
// (toggle), 3 (none), 4 "Simulazione" (toggle), 5 "Esegue", 6 "Stampa", 7 "Uscita",
// 8 "Bollettari" (combo), 9 "Stampante" (combo), 10 "Monitor" (toggle).

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"
#include "print/doccontent.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace platform::ui {
class FlexGrid;
class SSTab;
class Tool;
}  // namespace platform::ui

namespace accounting {

struct InvoicingRun;
struct ReceiptRun;

// What a Tag means to the window.
struct BatchMode {
  int code = 1;        // the mode code of ElabAutoRun
  QString key;         // FormAperti key; empty: none
  QString picker;      // the counterparty picker's caller code
  QString band, tool;  // the main window's tool that opened the window; empty: none
  int advice = 0;      // the monitor panel's advice asked on the first tool click
};
BatchMode batchMode(const QString& tag);

class frmCtFVA : public core::DesignedWindow, public print::PrintCaller {
  Q_OBJECT

 public:
  explicit frmCtFVA(QWidget* parent = nullptr);
  ~frmCtFVA() override;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::SSTab* SSTab1;
  QPlainTextEdit* Text1;  // the results
  QGroupBox* Frame2;      // " Opzioni "
  QCheckBox* Check3;      // "Inserisce rif. DDT"
  QCheckBox* Check1;      // "Fatture Riepilogative"
  QCheckBox* Check2;      // "Stampa"
  QCheckBox* Check11;     // "Valuta Corrente"
  QGroupBox* Frame1;      // " Condizioni di selezione "
  QComboBox* DBCombo1;    // the bank
  QGroupBox* Frame3;      // " Tipo Fatture"
  QRadioButton* Option3;  // "Tutte"
  QRadioButton* Option2;  // "Accompagn." ("Busta" in the printing set-up)
  QRadioButton* Option1;  // "Differite" ("Documento" in the printing set-up)
  QLabel* Label5;         // "Elenco Clienti"
  platform::ui::FlexGrid* FGridFA;
  QLabel* Label1;  // "Dal ... al ..."
  platform::ui::MaskEdBox* MaskEdBox1;
  platform::ui::MaskEdBox* MaskEdBox2;
  QLabel* Label3;  // "DDT  N° ... al ..."
  platform::ui::MaskEdBox* MaskEdBox3;
  platform::ui::MaskEdBox* MaskEdBox4;
  QLabel* Label4;  // "Codice plus (Clienti)"
  platform::ui::MaskEdBox* MaskEdBox6;
  QCheckBox* Check600;  // hidden: a document of the run was printed
  QLabel* Label6;       // "Data Fatture"
  platform::ui::MaskEdBox* MaskEdBox5;
  QLabel* Label7;     // "Tipo Documento"
  QComboBox* Combo1;  // the document kind
  QComboBox* Combo5;  // the salutation line of envelopes
  QLabel* Image1;
  platform::db::DataControl* DatMov;
  platform::db::DataControl* DatMovv;
  platform::db::DataControl* DatBanche;
  platform::db::DataControl* DatCF;

  QString SuffBoll;
  QString TabTesta;
  QString TabRighe;

  // The designed routines.
  void ElabFlexGrid();
  void ElabAutoRun(int mode);
  void Combo1_Click();
  void Option1_Click();
  void Option2_Click();
  void SettaStampante();
  void RunStamp();
  void StampaRisultati();
  void SSTab1_Click();
  // The bank chosen in the bank box: DatMov on its receipt table.
  void DBCombo1_Click();
  void ActiveBarPrc_ToolClick(const QString& tool);
  void ActiveBarPrc_ComboSelChange(const QString& tool);
  // One source document (`source`, a header row of the run's selection) of the modes 1 and 4
  // into the invoice the run has open (`join`) or into a new one; `close` says that the invoice
  // is complete after it. The invoice is one transaction from its creation (or its reopening
  // by a joining source) to its close: a failure rolls it back to its last close, and the
  // next source starts a new invoice. `ahead`, for a source that begins a transaction, names
  // the sources (NUMERO_DOC) the transaction will take up to its close, this one first.
  // Under its lock the source is read again: one that another run billed since the selection
  // was read is left alone, its line says so, and the result is false.
  bool RunDDT(InvoicingRun& run, const QVariantMap& source, bool join, bool close,
              const QList<QVariant>& ahead, int& simulationNumber, int mode);

  // The mode code "Esegue" runs by the Tag (and, in the printing modes, by Combo1).
  int modeCode() const;
  // A tool of the toolbar by its identifier.
  platform::ui::Tool* toolById(int id) const;
  // True while ElabAutoRun runs.
  bool running() const { return running_; }

  // print::PrintCaller
  bool batchRun() const override { return true; }
  bool movementsShowSecondColumn() const override { return false; }
  QVariant contractColumn(const QString&) const override { return QVariant(); }
  int documentKindIndex() const override;
  void setPrintFailed() override { printFailed_ = true; }
  void setPrinted() override;
  void setPrintedFile(const QString& file) override { printedFile_ = file; }

 protected:
  void activate() override;
  void unload() override;

 private:
  // The database of Combo1's position and whether the position is a register (9 and 10).
  QString kindDatabase(int position) const;
  QString kindLetters(int position) const;
  QString counterpartyTable(int position) const;
  QString numberColumn(int position) const;
  QString counterpartyColumn(int position) const;
  // Whether the customer list lets a counterparty code pass.
  bool listPasses(const QString& code) const;
  // The range condition R of the run (empty without a range).
  QString rangeCondition(int mode) const;
  // The range check of step 1: false after message 223.
  bool rangeAccepted() const;
  void addLine(const QString& line);
  // Steps 6 to 9 of the run in the invoicing modes.
  void runInvoicing(int mode, const QString& range);
  // The bank-receipt mode: the run over the due instalments, and one receipt from the
  // instalment `at` of `rows` (with "Fatture Riepilogative" the following ones of its group
  // too); the last instalment the receipt used.
  void runBankReceipts(const QString& range);
  int RunFAT(ReceiptRun& run, const QList<QVariantMap>& rows, int at,
             const std::function<int(const QVariantMap&, bool&)>& paymentKind);
  // The receipt table of the bank `key`; false when the key cannot name a table.
  bool bankTable(const QString& key, QString& table) const;
  // Step 9: the invoices numbered first to last printed on the sales invoices' module.
  void printNewInvoices(qlonglong first, qlonglong last);
  void setCommandsEnabled(bool on);
  // One document of a printing run on its module (letter "W" or "Z"): the end of its result
  // line, message `printed` or `notPrinted`, and the PDF file it went to when there is one.
  QString printDocument(const QString& letter, const platform::db::RecordsetPtr& head,
                        const platform::db::RecordsetPtr& rows, int printed, int notPrinted);

  bool running_ = false;
  QString bankKey_;  // the bank DatMov stands on
  bool printFailed_ = false;
  QString printedFile_;  // the PDF file of the document just printed
  QList<bool> commandsBefore_;
};

// Registers the window "frmCtFVA" (core::registerWindow).
void registerBatchRunsWindow();

}  // namespace accounting
