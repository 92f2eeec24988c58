// The links band of the contracts window: what hangs on the current contract (its e-mail
// addresses, attachments, notes, invoicing data and supply conditions, its activity reports and
// calls, the tickets, the holder's job orders and production quotes). Reached from the list, a
// tool locks the contract for its action and releases it afterwards; on the card the action
// edits when the card does.

#include "contracts/boxes.h"
#include "contracts/frmCContratti.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "docengine/handover.h"
#include "office/frmGestDocc.h"
#include "parties/frmClientiAS.h"
#include "parties/panels.h"
#include "pickers/docnote.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace contracts {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The main window's toolbar (none while the window is used alone).
ui::ToolBands* mainBar() {
  QWidget* main = core::formAperti().find(QStringLiteral("Zero"));
  return main ? main->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPrc")) : nullptr;
}

}  // namespace

bool frmCContratti::mainToolEnabled(const QString& band, const QString& tool) {
  ui::ToolBands* bar = mainBar();
  ui::Tool* t = bar ? bar->tool(band, tool) : nullptr;
  return !t || t->enabled();
}

void frmCContratti::setMainToolEnabled(const QString& band, const QString& tool, bool enabled) {
  ui::ToolBands* bar = mainBar();
  if (ui::Tool* t = bar ? bar->tool(band, tool) : nullptr) t->setEnabled(enabled);
}

void frmCContratti::ActiveBar31_ToolClick(const QString& name) {
  ui::Tool* t = linkTool(name);
  if (!t || !hasContract() || DatMov->Caption().contains(QLatin1String("Record 0 /"))) return;
  const core::Session& s = core::session();
  const bool fromList = SSTab1->Tab() == 0;
  QString command;
  int listLock = 0;
  if (fromList) {
    // The action edits the contract: it is locked first, as the card does.
    if (core::BlockRdAdoTB(ConnBlocco, DatMov, command, contractStatement(currentNumber()),
                           listLock) != 0) {
      t->setEnabled(true);
      return;
    }
  }
  const bool editable = fromList || SSTab1->TabCaption(1) == s.CapScheda;
  t->setEnabled(false);
  bool otherWindow = false;
  core::runProcedure(QStringLiteral("Sect. ActiveBar31_ToolClick()"), [&] {
    const db::RecordsetPtr contract = DatMov->recordset();
    const qlonglong number = currentNumber();
    if (name == QLatin1String("E-Mail")) {
      parties::frmClientiAS panel;
      parties::ApriEmailCF(panel, DatMov, QStringLiteral("CONTRATTI"), QStringLiteral("tbEMail"),
                           editable);
    } else if (name == QLatin1String("Adds")) {
      bool edit = editable;
      office::DocAllegati(QStringLiteral("600"), s.PathDitta + QStringLiteral("CONTRATTI.mdf"),
                          QStringLiteral("tbDocc"), QString(), number, 0, edit);
    } else if (name == QLatin1String("Note") || name == QLatin1String("Note Fatt.")) {
      bool edit = editable;
      pickers::DocNote(name == QLatin1String("Note") ? 3 : 6, contract, QString(), nullptr, edit);
    } else if (name == QString::fromUtf8("Attività") || name == QLatin1String("Call")) {
      // Opened for the contract the windows create, delete and convert: the area's right first.
      if (!core::VerifAreaUt(2)) return;
      // (mode, the window the opener makes, the caller, no record, no year)
      QVariantList args{1, QVariant::fromValue<QObject*>(nullptr),
                        QVariant::fromValue<QObject*>(this), 0, QString()};
      core::openWindow(name == QLatin1String("Call") ? QStringLiteral("Chiamate_Mngmt")
                                                     : QStringLiteral("Attivita_Mngmt"),
                       args);
    } else if (name == QLatin1String("Tickets")) {
      otherWindow = true;
      AA_Tickets();
    } else if (name == QLatin1String("Commesse") || name == QLatin1String("Preventivi Produz.")) {
      otherWindow = true;
      AA_Comm(name == QLatin1String("Commesse") ? QStringLiteral("C") : QStringLiteral("P"));
    } else if (name == QLatin1String("Dati Cont.") || name == QLatin1String("Condizioni")) {
      QVariantList args{QVariant::fromValue<QObject*>(this), editable};
      core::openWindow(name == QLatin1String("Condizioni") ? QStringLiteral("VisCondContratto")
                                                           : QStringLiteral("VisDatiContratto"),
                       args);
    }
  });
  if (fromList) {
    QString position = QStringLiteral("NUMERO_DOC");
    core::SBlockRdAdoTB(ConnBlocco, DatMov, command, listLock, position, QVariant());
  }
  t->setEnabled(true);
  if (!otherWindow) setFocus();
}

void frmCContratti::AA_Tickets() {
  core::runProcedure(QStringLiteral("Sect. AA_Tickets()"), [&] {
    if (!core::VerifAreaUt(11)) return;
    if (mainToolEnabled(QStringLiteral("Contratti"), QStringLiteral("Tickets"))) {
      QVariantList args{1, QVariant::fromValue<QObject*>(this)};
      core::openWindow(QStringLiteral("Tickets_Mngmt"), args);
    }
    bool refresh = true;
    docengine::VrfFormDoc(800, refresh, *DatMov->recordset());
  });
}

void frmCContratti::AA_Comm(const QString& kind) {
  core::runProcedure(QStringLiteral("Sect. AA_Comm()"), [&] {
    const db::RecordsetPtr contract = DatMov->recordset();
    const QVariant holder = contract->field("CODICE_CF").Value();
    const QVariant name = contract->field("NOMIN_CF").Value();
    if (holder.toLongLong() == 0 || name.isNull() || name.toString().trimmed().isEmpty()) {
      ui::Dialogs::msgBox(core::DizionMsg(89), ui::vbInformation);
      return;
    }
    const bool orders = kind == QLatin1String("C");
    const QString tool = orders ? QStringLiteral("Commesse") : QStringLiteral("Preventivi Produz.");
    bool found = true;
    docengine::VrfFormDoc(orders ? 3000 : 3001, found, *contract);
    if (!found) {
      QVariantList args{kind, 22, linkTool(tool)->caption(), QVariant::fromValue<QObject*>(this),
                        holder};
      core::openWindow(QStringLiteral("ApriGestComm"), args);
    }
    setMainToolEnabled(QStringLiteral("Contratti"), tool, false);
  });
}

void frmCContratti::ApriTicket() {
  core::runProcedure(QStringLiteral("Sect. ImageT_Click()"), [&] {
    if (SSTab1->Tab() != 1 || !hasContract()) return;
    // (mode, the card the opener makes, no list grid, the caller code, the caller, no ticket)
    QVariantList args{4,
                      QVariant::fromValue<QObject*>(nullptr),
                      QVariant(),
                      QStringLiteral("600"),
                      QVariant::fromValue<QObject*>(this),
                      QVariant()};
    core::openWindow(QStringLiteral("Tickets_Mngmt_Tck"), args);
  });
}

void frmCContratti::setTicketRequest(const QString& requestNumber) {
  core::runProcedure(QStringLiteral("Sect. MaskTickk_Change()"), [&] {
    // Only a locked contract takes it: it is saved when the card is left.
    if (LockContratto == 0 || !hasContract()) return;
    DatMov->recordset()->field("REQNUM") = requestNumber.left(10);
    if (auto* b = ui::FieldBinding::of(MaskTickk)) b->showValue();
    MaskTickk->setFocus();
  });
}

QString frmCContratti::ticketRequest() const { return MaskTickk->text().trimmed(); }

db::RecordsetPtr frmCContratti::ticketSource() {
  return hasContract() ? DatMov->recordset() : nullptr;
}

}  // namespace contracts
