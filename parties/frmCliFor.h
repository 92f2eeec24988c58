#pragma once
// The CRM view "frmCliFor" (FormAperti "Cinquantcin", Tag "CRM"): a filtered list of the
// customers or suppliers of CLIENTI (GridCF over DatCF), the filters on category, zone and type,
// the code and name searches, and the edit switch that holds the current counterparty under a
// row lock on the window's own connection while the counterparty toolbar works on it.
//
// Main toolbar ActiveBarPrc, band "Principale", by id: 0 "Clienti", 1 "Fornitori",
// 3 "Modifica", 4 "Esegue Query", 8 "BI", 5 "Uscita". Counterparty toolbar ActiveBar31: 5
// "Documenti Esclusi", 0 "Dati Cont.", 3 "Scadenz.", 6 "Partitario", 4 "Email", 7 "Contratti",
// 1 "Anagrafica bloccata". Document toolbar ActiveBar22: 0 "Allegati", 1 "Ordini", 2 "Clienti",
// 3 "Anteprima", 5 "Note".

#include <QString>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "platform/db/fwd.h"

class QCloseEvent;
class QKeyEvent;

namespace platform::ui {
class Tool;
}  // namespace platform::ui

namespace parties {

class frmCliFor : public core::DesignedWindow, public core::ListWindow {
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

  QList<platform::db::DataControl*> dataControls() const override { return {DatCF}; }

  // The table listed: tbClienti while "Clienti" is checked, else tbFornitori.
  QString table() const;
  // Rebuilds the list from the filters, each value bound.
  void EsegueQuery();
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
  void toolClick(const QString& tool);
  void counterpartyToolClick(const QString& tool);
  bool hasQuery() const;
  bool hasRecord() const;
  // Opens the list statement with its bound values again, on the counterparty `code` when
  // it is there.
  void openList(const QVariant& code = QVariant());
  // Saves and releases the edit lock.
  void releaseLock();

  int lockFlag_ = 0;
  QString commandText_;
  QVariant code_;
  QString listSql_;
  QVariantList listValues_;
  platform::db::ConnectionPtr lockConnection_;
};

// Registers the window's factory "frmCliFor".
void registerCrmView();

}  // namespace parties
