// The availability toolbar of the order window: the delivery availability of the document
// printed ("DispCons"), the quantities to deliver filled from the stock free now (ElabDispp),
// the stock lots of the current row's article, and the traceability of a supplier-order row,
// shown as a tree (production engineering's filler) or edited in its dialog (ApriTracc).

#include <QPointer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/designedwindow.h"
#include "core/windows/forms.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "orders/frmDetRigTrc.h"
#include "orders/frmPrdPO.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "print/stamprpt.h"

namespace orders {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

double number(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// The tool's caption, a blank, a line break and message 3: true on Yes.
bool confirmTool(const ui::Tool* tool) {
  const QString caption = tool ? tool->caption() : QString();
  return ui::Dialogs::msgBox(caption + QStringLiteral(" ") + core::kCrLf + core::DizionMsg(3),
                             ui::vbYesNo + ui::vbQuestion, QStringLiteral("Zumel")) == ui::vbYes;
}

// The company's ARTICOLI with the deposit's table `table` made sure of (it exists once the
// deposit is used); null after the opening failed and was reported.
db::ConnectionPtr articoliWith(const QString& table) {
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"),
                      QString(), cn, none) != 0)
    return nullptr;
  db::schema::ensureTable(*cn, table);
  return cn;
}

// The deposit suffix of the current document.
QString documentSuffix(db::DataControl* header) {
  const db::RecordsetPtr head = header->recordset();
  if (!head || !head->isOpen() || head->eof() || head->bof()) return QString();
  return docengine::depositSuffix(head->field("DEPOSITO").Value());
}

// The walk of ElabDispp over the rows from the first: each open article row found in the
// deposit's stock table gets its quantity to deliver; a refused write ends the walk.
void walkRows(const db::RecordsetPtr& rows, const QString& table, const db::ConnectionPtr& cn,
              bool commits) {
  rows->MoveFirst();
  while (!rows->eof()) {
    const qlonglong article = rows->field("NUMERO").Value().toLongLong();
    if (number(rows->field("RUN").Value()) != 0 || number(rows->field("ESCL").Value()) != 0 ||
        article == 0) {
      rows->MoveNext();
      continue;
    }
    bool found = false;
    double stock = 0, committed = 0;
    {
      QSqlQuery q = cn->exec(QStringLiteral("SELECT QUANTITA, IMPEGNATO FROM ") + table +
                                 QStringLiteral(" WHERE NUMERO = ?"),
                             {article});
      if (q.next()) {
        found = true;
        stock = number(q.value(0));
        committed = number(q.value(1));
      }
    }
    if (found) {
      const double open = number(rows->field("QUANTITA").Value());
      double free = stock - committed + (commits ? open : 0.0);
      if (free < 0) free = 0;
      if (free > open) free = open;
      if (core::AggRecAdo(1, rows, QStringLiteral("QUANTITA1"), free) != 0) break;
    }
    rows->MoveNext();
  }
}

}  // namespace

void frmPrdPO::availabilityToolClick(const QString& name) {
  if (!rowCurrent()) {
    core::ListCard::showMessage(5);
    return;
  }
  // The clicked tool stays off while its command runs, and comes back after an error too.
  ui::Tool* tool = availabilityTool(name);
  if (tool) tool->setEnabled(false);
  const auto restore = qScopeGuard([tool] {
    if (tool) tool->setEnabled(true);
  });
  core::runTool(name,
                {{"Stampa Disp.", [this] { printAvailability(); }},
                 {"Disponib.", [this] { ElabDispp(); }},
                 {"Situazione", [this] { stockSituation(); }},
                 {"Tracciabilità", [this] { traceabilityTree(); }},
                 {"Modifica", [this] { ApriTracc(); }}},
                QStringLiteral("Sect. ActiveBarPP1_ToolClick()"));
}

// The delivery availability of the whole document: its rows with the lots of the deposit's
// lot table. The header and rows of the template stand for a customer order's: they are moved
// to the window's own kind, so that a quotation prints its own rows.
void frmPrdPO::printAvailability() {
  if (!confirmTool(availabilityTool(QStringLiteral("Stampa Disp.")))) return;
  const db::RecordsetPtr head = DatMov->recordset();
  const qlonglong key = head->field("NUMERO_DOC").Value().toLongLong();
  const QString suffix = documentSuffix(DatMov);
  // The report reads the deposit's lot table.
  if (!articoliWith(docengine::parcelTable(suffix))) return;
  core::Session& s = core::session();
  s.StmpTabelle[1] = QStringLiteral("ARTICOLI+tbSituaz+tbSituaz") + suffix;
  s.StmpTabelle[2] = QStringLiteral("MOVIMENT+tbMovOC+tbMov") + SpcTB;
  s.StmpTabelle[3] = QStringLiteral("MOVIMENT+tbMovvOC+tbMovv") + SpcTB;
  print::runSessionReport(QStringLiteral("DispCons.rpt"), 0, print::RptData{},
                          QStringLiteral("{tbMov.NUMERO_DOC} = ") + QString::number(key));
}

// The quantity to deliver of each open article row is what the deposit holds free now: its
// stock less what is committed, where a customer order that commits stock counts its own
// row's commitment as free for itself; never below 0, never above the row's open quantity.
void frmPrdPO::ElabDispp() {
  core::runProcedure(QStringLiteral("Sect. ElabDispp()"), [&] {
    if (!confirmTool(availabilityTool(QStringLiteral("Disponib.")))) return;
    if (ui::Dialogs::msgBox(core::DizionMsg(126), ui::vbYesNo + ui::vbQuestion,
                            QStringLiteral("Zumel")) != ui::vbYes)
      return;
    ui::Hourglass busy;
    const db::RecordsetPtr head = DatMov->recordset();
    const db::RecordsetPtr rows = DatMovv->recordset();
    const QString suffix = documentSuffix(DatMov);
    const QString table = docengine::stockTable(suffix);
    const db::ConnectionPtr cn = articoliWith(table);
    if (!cn) return;
    const QVariant noStock = head->field("NOMOVMAG").Value();
    const bool commits =
        kind_->vrf == 6 &&
        head->field("TIPO_CAUS").Value().toString().trimmed() == QLatin1String("X") &&
        number(noStock) == 0;
    // The rows go back to the first one, also after a failure; a write that was refused is
    // not left pending on its row.
    const auto back = [&] {
      if (!rows->isOpen()) return;
      if (rows->EditMode() != db::adEditNone) rows->CancelUpdate();
      if (rows->RecordCount() > 0) rows->MoveFirst();
    };
    try {
      walkRows(rows, table, cn, commits);
    } catch (...) {
      back();
      throw;
    }
    back();
  });
}

void frmPrdPO::stockSituation() {
  const db::RecordsetPtr rows = DatMovv->recordset();
  QVariantList args{QString::number(kind_->vrf), documentSuffix(DatMov),
                    rows->field("NUMERO").Value().toLongLong(), QVariant::fromValue(rows)};
  core::openWindow(QStringLiteral("SeekSt"), args);
}

// Production engineering's filler builds the tree of the customer orders the row serves into
// the planning detail window and shows it; its arguments are the window, the rows, header and
// traceability data controls and the traceability table.
void frmPrdPO::traceabilityTree() {
  std::unique_ptr<QDialog> tree(core::createForm(QStringLiteral("frmDetPnf"), this));
  if (!tree) return;
  QVariantList args{QVariant::fromValue<QObject*>(tree.get()),
                    QVariant::fromValue<QObject*>(DatMovv), QVariant::fromValue<QObject*>(DatMov),
                    QVariant::fromValue<QObject*>(DatTracc),
                    QString(QStringLiteral("tbTraccOrd") + SpcTB)};
  core::openWindow(QStringLiteral("DettPianif"), args);
  if (auto* w = qobject_cast<core::DesignedWindow*>(tree.get())) w->Form_Unload();
}

void frmPrdPO::ApriTracc() {
  if (!rowCurrent()) return;
  std::unique_ptr<frmDetRigTrc> dialog;
  try {
    ui::setHourglass();
    dialog = std::make_unique<frmDetRigTrc>(this);
    dialog->setWindowTitle(core::DizionMsg(1440));
    const qlonglong sqz = DatMovv->recordset()->field("SQZ").Value().toLongLong();
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(dialog.get(), dialog->DatTracc,
                        core::session().PathDitta + QStringLiteral("MOVIMENT.mdf"),
                        QStringLiteral("SELECT * FROM tbTraccOrd") + SpcTB +
                            QStringLiteral(" WHERE SQZ = ") + QString::number(sqz) +
                            QStringLiteral(" ORDER BY SQZ1"),
                        cn, rs) == 0) {
      dialog->DatMovv->setRecordset(DatMovv->recordset());
      ui::restorePointer();
      core::VisFinest(nullptr, dialog.get(), 99);
    }
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
  ui::restorePointer();
  if (dialog) dialog->Form_Unload();
}

}  // namespace orders
