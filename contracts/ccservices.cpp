// The service rows of the contract card: the rows of the shown contract, filtered by the
// services band ("Da Fatturare", the state and the kind of row).

#include "contracts/frmCCDett.h"
#include "contracts/frmCContratti.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace contracts {

namespace ui = platform::ui;
namespace db = platform::db;

// Builds the row filter from the three tools of the services band and runs it on DatSer. For
// contract 120 with "Da Fatturare" checked, state 1 and kind 0 the condition is "NUMERO_DOC = 120
// AND DAFATTUR = 1 AND STATO0 = 1 AND LAVORAZ = 0".
void frmCContratti::ElabRicSA() {
  core::runProcedure(QStringLiteral("Sect. ElabRicSA()"), [&] {
    // With no contract number the rows already shown stay as they are.
    if (SSTab1 == nullptr || currentNumber() == 0) return;
    ui::Hourglass wait;
    QString condition;
    if (serviceTool(QStringLiteral("Da Fatturare"))->checked())
      condition = QStringLiteral("DAFATTUR = 1");
    const int state = serviceTool(QStringLiteral("Stato"))->listIndex();
    // An index outside 0 to 2, such as -1 for no choice, adds no condition, so rows of every state
    // are listed.
    if (state >= 0 && state <= 2) {
      if (!condition.isEmpty()) condition += QStringLiteral(" AND ");
      condition += QStringLiteral("STATO0 = ") + QString::number(state);
    }
    const int kind = serviceTool(QStringLiteral("ServArt"))->listIndex();
    if (kind == 0 || kind == 1) {
      if (!condition.isEmpty()) condition += QStringLiteral(" AND ");
      condition += QStringLiteral("LAVORAZ = ") + QString::number(kind);
    }
    // The parts are joined among themselves first; the leading AND is added once, and only if
    // there is a part, so that the contract number can stand alone.
    if (!condition.isEmpty()) condition = QStringLiteral(" AND ") + condition;
    QString where = QStringLiteral("NUMERO_DOC = ") + QString::number(currentNumber()) + condition;
    QString order = QStringLiteral("POSIZ, SQZ");
    core::QueryDB2(DatSer, QStringLiteral("tbElencoServ"), where, order);
  });
}

// True only when DatSer stands on a real row: the recordset is open, is at neither end, and the
// control's caption does not read "Record 0 /".
bool frmCContratti::hasService() const {
  const db::RecordsetPtr rows = DatSer->recordset();
  return rows && rows->isOpen() && !rows->eof() && !rows->bof() &&
         !DatSer->Caption().contains(QLatin1String("Record 0 /"));
}

void frmCContratti::NuovoServizio() {
  core::runProcedure(QStringLiteral("Sect. NuovoServizio()"), [&] {
    ui::Hourglass wait;
    const qlonglong number = currentNumber();
    const db::RecordsetPtr rows = DatSer->recordset();
    if (number == 0 || !rows) return;
    int flag = 0;
    // A nonzero result ends the procedure before any field is written, so the defaults below never
    // land on an existing row.
    if (core::BlockDBAdo(2, rows, QString(), flag) != 0) return;
    const core::Session& s = core::session();
    rows->field("NUMERO_DOC") = number;
    rows->field("DATA") = s.DataLogin;
    rows->field("UNITA_MIS1") = s.UmArt;
    // The state is kept twice, as a number in STATO0 and as the stored text of coded list 3 in
    // STATO. Both must be set together, because the filter reads the number and the row card looks
    // up the text.
    rows->field("STATO0") = 0;
    rows->field("STATO") = core::CodedStored(3, 0);
    rows->field("PERIODO") = core::CodedStored(1, 7).left(15);
    rows->field("DAFATTUR") = 1;
    // The new row takes over the contract's category; a blank one leaves the field untouched.
    const QString category = DatMov->recordset()->field("TIPOF0").Value().toString().trimmed();
    if (!category.isEmpty()) rows->field("TIPOF0") = category;
    rows->Update();
    // DettServizio opens whichever row is current, so the position is set before the call.
    rows->MoveLast();
    DettServizio();
  });
}

void frmCContratti::CancServizio() {
  core::runProcedure(QStringLiteral("Sect. CancServizio()"), [&] {
    if (!hasService()) {
      core::ListCard::showMessage(5);
      return;
    }
    const db::RecordsetPtr rows = DatSer->recordset();
    if (!core::ListCard::askMessage(3)) return;
    // A row in state 0, "Attivo" on the row card, needs a second confirmation; refusing either
    // question leaves it in place.
    if (rows->field("STATO0").Value().toInt() == 0 && !core::ListCard::askMessage(992)) return;
    int flag = 0;
    if (core::BlockDBAdo(3, rows, QString(), flag) != 0) return;
    // The rows are read again after the deletion, and the position moves to the last one only if
    // some remain.
    rows->Requery();
    if (rows->RecordCount() > 0) rows->MoveLast();
  });
}

void frmCContratti::DettServizio() {
  core::runProcedure(QStringLiteral("Sect. DettServizio()"), [&] {
    const QString caption = SSTab1->TabCaption(1);
    const core::Session& s = core::session();
    // The row can be edited only while LockContratto is nonzero and the card's tab has the caption
    // CapScheda, with or without the trailing dots. Otherwise the card opens for reading.
    const bool editable = LockContratto != 0 && (caption == s.CapScheda ||
                                                 caption == s.CapScheda + QStringLiteral("..."));
    DettRiga_Mngmt(this, DatMov->recordset(), DatSer->recordset(), editable);
    setFocus();
  });
}

void frmCContratti::ActiveBar32_ToolClick(const QString& name) {
  ui::Tool* t = serviceTool(name);
  if (!t) return;
  // The tool stays disabled while its action runs. The actions can open modal windows that keep
  // handling events, and a second click would start the same action again inside the first.
  t->setEnabled(false);
  core::runTool(name,
                {{"Nuovo", [this] { NuovoServizio(); }},
                 {"Cancella", [this] { CancServizio(); }},
                 {"Dettagli", [this] { DettServizio(); }},
                 {"Da Fatturare", [this] { ElabRicSA(); }}},
                QStringLiteral("Sect. ActiveBar32_ToolClick()"));
  t->setEnabled(true);
  setFocus();
}

void frmCContratti::connectServices() {
  connect(ActiveBar32, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBar32_ToolClick(name); });
  // The names are ignored: a change in any tool of this band rebuilds the whole filter from the
  // current state of all three.
  connect(ActiveBar32, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString&) { ElabRicSA(); });
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBar31_ToolClick(name); });
  // The windows of the activity reports and calls, and the contract's invoicing-data and
  // supply-conditions dialogs, come with their own areas.
  const std::pair<const char*, const char*> later[] = {{"Attività", "Attivita_Mngmt"},
                                                       {"Call", "Chiamate_Mngmt"},
                                                       {"Dati Cont.", "VisDatiContratto"},
                                                       {"Condizioni", "VisCondContratto"}};
  // The tool names go through fromUtf8 because "Attività" holds an accented letter; the opener
  // names are plain Latin text.
  for (const auto& [tool, opener] : later)
    core::applyOpenerAvailability(linkTool(QString::fromUtf8(tool)), QLatin1String(opener));
  core::onRowDoubleClick(GridSer, [this] { DettServizio(); });
  core::onMouseUp(GridSer->viewport(),
                  [this](int button, int shift) { core::AdoGCMouse(DatSer, button, shift); });
}

}  // namespace contracts
