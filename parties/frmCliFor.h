#pragma once
// The CRM view "frmCliFor" (FormAperti "Cinquantcin", Tag "CRM"): a filtered list of the
// customers or suppliers of CLIENTI (GridCF over DatCF), the filters on category, zone and type,
// the code and name searches, and the edit switch that holds the current counterparty under a
// row lock on the window's own connection while the counterparty toolbar works on it. Below
// the list, the documents of the current counterparty (GridMov over DatMov) of one kind and
// year, with their status, and the document toolbar on them.
//
// Main toolbar ActiveBarPrc, band "Principale", by id: 0 "Clienti", 1 "Fornitori",
// 3 "Modifica", 6 "Anno" (years), 7 "Evaso" (status), 4 "Esegue Query", 8 "BI", 5 "Uscita".
// Counterparty toolbar ActiveBar31: 5 "Documenti Esclusi", 0 "Dati Cont.", 3 "Scadenz.", 6
// "Partitario", 4 "Email", 7 "Contratti", 1 "Anagrafica bloccata". Document toolbar ActiveBar22: 0
// "Allegati", 1 "Ordini", 2 "Clienti", 3 "Anteprima", 5 "Note".

#include <QString>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "docdialogs/caller.h"
#include "platform/db/fwd.h"
#include "print/doccontent.h"

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace platform::ui {
class SSTab;
class Tool;
}  // namespace platform::ui

namespace parties {

// One document kind of the view: its option, database, tables by the year, attachments.
struct CrmDocKind;

class frmCliFor : public core::DesignedWindow,
                  public core::ListWindow,
                  public docdialogs::DialogCaller,
                  public print::PrintCaller {
  Q_OBJECT

 public:
  explicit frmCliFor(QWidget* parent = nullptr);
  ~frmCliFor() override;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::ToolBands* ActiveBar31;
  platform::ui::ToolBands* ActiveBar22;
  platform::db::DataControl* DatCF;
  platform::ui::DataGrid* GridCF;
  platform::ui::MaskEdBox* MaskEdBox23;  // SETTORE
  platform::ui::MaskEdBox* MaskEdBox24;  // ZONA
  platform::ui::MaskEdBox* MaskEdBox1;   // TIPANA
  platform::ui::MaskEdBox* MaskEdBox11;  // CODICE search
  platform::ui::MaskEdBox* MaskEdBox12;  // NOMINATIVO search
  // Tab 0 the documents, tab 1 the filters and the counterparty toolbar.
  platform::ui::SSTab* SSTab1;
  // The document kinds: Option3 "Ordini", Option4 "Preventivi", Option5 "D.D.T.", Option1
  // "Fatture Diff.", Option8 "Note Accred.", Option7 "Fatture Acc.", Option2 "Prev. Produz.",
  // Option6 "Commesse" (Option[0] unused).
  QRadioButton* Option[9] = {};
  platform::db::DataControl* DatMov;
  platform::db::DataControl* DatMovv;
  platform::ui::DataGrid* GridMov;
  // The current counterparty: name, address and VAT number, telephone.
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Image1;

  QList<platform::db::DataControl*> dataControls() const override { return {DatCF}; }

  // The document side: 1 customers, 2 suppliers, 4 a kind or the year changed, 5 the
  // attachment mode changed.
  void ElabCF(int mode);
  // The list moved: the header labels, the blocked state and the documents.
  void DatCF_MoveComplete();
  // The two-digit year and the tables the documents are read from.
  QString yearSuffix() const { return yy_; }
  QString documentsTable() const { return headTable_; }
  QString documentRowsTable() const { return rowsTable_; }
  QString documentsDatabase() const { return database_; }
  platform::ui::Tool* documentTool(const QString& name) const;

  // DialogCaller: the counterparty's record (types 50 and 51).
  QWidget* callerForm() override { return this; }
  platform::db::RecordsetPtr headerRecordset() override;
  platform::db::RecordsetPtr rowsRecordset() override { return {}; }
  platform::db::RecordsetPtr paymentTerms() override { return {}; }
  QString cardTabCaption() const override { return QString(); }
  QString callerTag() const override;
  void setRecalculate() override {}
  void checkRecalcTool() override {}
  void returnFocus() override;

  // PrintCaller: letter "WW" reads the kind chosen and the suppliers' tool.
  bool batchRun() const override { return false; }
  bool movementsShowSecondColumn() const override { return false; }
  QVariant contractColumn(const QString&) const override { return QVariant(); }
  bool optionChosen(int option) const override;
  bool toolChecked(int tool) const override;

  // The table listed: tbClienti while "Clienti" is checked, else tbFornitori.
  QString table() const;
  // Rebuilds the list from the filters, each value bound.
  void EsegueQuery();
  // One search typed into the code or name box: on the server with QrySelCF, else in the
  // loaded list.
  void ElabRic(QLineEdit* box, const QString& column);
  // Shows customers (true) or suppliers.
  void showKind(bool customers);
  // The edit switch: takes or releases the current counterparty's row lock.
  void toggleEdit();
  // -1 while the window holds the lock.
  int lockFlag() const { return lockFlag_; }
  // "Anagrafica bloccata": blocking asks message 44; the state goes into SOSP_CF.
  void toggleBlocked();

  platform::ui::Tool* tool(const QString& name) const;
  platform::ui::Tool* counterpartyTool(const QString& name) const;

 protected:
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Initialize();
  void connectSearches();
  void toolClick(const QString& tool);
  void toolChange(const QString& tool);
  void counterpartyToolClick(const QString& tool);
  void documentToolClick(const QString& tool);
  const CrmDocKind& chosenKind() const;
  bool suppliersShown() const;
  bool hasDocument() const;
  // Phase 3: the grid's columns for the kind chosen.
  void setDocumentColumns(const CrmDocKind& kind);
  // Step 8: the documents of the current counterparty (code 0 without one).
  void readDocuments();
  void showHeaderLabels();
  // Opens the (empty) upper list of the kind shown.
  void openCounterparties();
  bool hasQuery() const;
  bool hasRecord() const;
  // Opens the list statement with its bound values again, on the counterparty `code` when
  // it is there.
  void openList(const QVariant& code = QVariant());
  // Saves and releases the edit lock.
  void releaseLock();
  // The tools that editing disables or enables.
  void showEditState();

  int lockFlag_ = 0;
  bool listOpened_ = false;
  QString yy_;
  // The stored choice: database file, head and rows tables, attachment kind key and area.
  QString database_, headTable_, rowsTable_, attachKey_, attachArea_;
  QString commandText_;
  QVariant code_;
  QString listSql_;
  QVariantList listValues_;
  platform::db::ConnectionPtr lockConnection_;
};

// Registers the window's factory "frmCliFor".
void registerCrmView();

}  // namespace parties
