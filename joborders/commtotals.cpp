// The totals and costs of the job-order window: the header's totals recomputed from the rows
// with the final offer that follows the costs (CalcTot), the offers, costs and profit of the
// listed job orders (TotFatt) and the purchase prices of the article rows refreshed from the
// article master (CalcPrzAcq).

#include "joborders/commtotals.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QSqlQuery>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/listcard.h"
#include "core/windows/lookups.h"
#include "docengine/documents.h"
#include "docengine/totals.h"
#include "joborders/frmComm.h"
#include "joborders/schema.h"
#include "joborders/values.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

using joborders::num;
double num(db::Recordset& rs, const char* column) { return num(rs.field(column).Value()); }
bool flag(db::Recordset& rs, const char* column) {
  return docengine::flagValue(rs.field(column).Value());
}

// The charges of a job order: stamp duty, collection, sundry, shipping, packing, raw
// material and various costs.
double charges(db::Recordset& header) {
  double c = 0;
  for (const char* column :
       {"BOLLI", "INCASSO", "VARIE", "SPEDIZ", "IMBALLO", "COSTOMEDIO", "COSTIVARI"})
    c += num(header, column);
  return c;
}

// The engine in the job-order mode of the document, without the final offer.
int jobEngine(int kind, db::Recordset& header, db::Recordset& rows) {
  double mode = kind == kJobOrders && flag(header, "PREVCONS") ? -3 : -2;
  double conai = 0, iva = 0;
  return docengine::CalcTotMov1(header, rows, mode, conai, iva, header.field("BOLLI").Value(),
                                header.field("INCASSO").Value(), header.field("VARIE").Value(),
                                header.field("SPEDIZ").Value(), header.field("IMBALLO").Value(),
                                QString::number(kind));
}

// The columns the sum of the list needs, as the list's statement gets them; the packages too,
// which the totals engine writes for a job order whose packages are weighed.
const char* const kSumColumns[] = {
    "TOTACQ",     "CAMBIO",     "TOTXXX",      "TOTLXXX",    "TOTXXX1",   "TOTOMAG",  "TOTIND",
    "PREVCONS",   "PREVENTIVO", "RICARSCON",   "COSTOMEDIO", "COSTIVARI", "BOLLI",    "INCASSO",
    "VARIE",      "SPEDIZ",     "IMBALLO",     "MATLAVCOST", "CALCQTA1",  "NUMDEC",   "ALIQCOD",
    "SCONTO",     "SCONTO1",    "FATTMAGG",    "FORZALIQ",   "TOTIVA",    "RITENUTA", "QTAPROD",
    "CODICE_PAG", "TOTCONAI",   "TOTIVACONAI", "NUMCOLLI",   "COLLPES"};

QProgressBar* mainProgress() {
  QWidget* main = core::mainWindow();
  return main ? main->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")) : nullptr;
}

}  // namespace

void jobFinalOffer(db::Recordset& header) {
  const double c = charges(header);
  double b = num(header, "TOTXXX") + num(header, "TOTLXXX");
  // The charges are the job order's, not the unit's.
  if (b > 0) b -= c;
  const double qtaProd = num(header, "QTAPROD");
  if (num(header, "CALCQTA1") == 0 && qtaProd > 0) b = qtaProd * b;
  const double cost = b + c;
  double offer = cost + num(header, "RICARICO") * cost / 100;
  const double cambio = num(header, "CAMBIO");
  if (cambio > 0) offer /= cambio;
  const QVariant discount = header.field("SCONTO1").Value();
  // A final offer at or above the computed one is the seller's choice and stays.
  if (!discount.isNull() && offer > 0 && num(header, "PREVENTIVO") < offer)
    header.field("PREVENTIVO") =
        core::Arrotonda(offer - discount.toDouble() * offer / 100, core::session().NumDec);
}

int CalcTotJob(int kind, db::Recordset& header, db::Recordset& rows) {
  if (jobEngine(kind, header, rows) != 0) return -1;
  return core::runProcedureBox(QStringLiteral("Sect. CalcTot()"), [&] {
    if (!flag(header, "PREVCONS") && flag(header, "CALCOF")) jobFinalOffer(header);
    return 0;
  });
}

double jobOffer(db::Recordset& header) {
  const double cambio = num(header, "CAMBIO");
  return num(header, "PREVENTIVO") / (cambio > 0 ? cambio : 1.0);
}

double jobCost(db::Recordset& header) {
  double x = num(header, "TOTXXX") + num(header, "TOTLXXX");
  if (!flag(header, "PREVCONS")) {
    if (!flag(header, "RICARSCON")) x = num(header, "TOTACQ");
    // Rows entered for the whole quantity are not multiplied again.
    const double qtaProd = num(header, "QTAPROD");
    if (qtaProd > 0 && num(header, "CALCQTA1") == 0) x = qtaProd * x;
  }
  return x + num(header, "COSTOMEDIO") + num(header, "COSTIVARI");
}

void frmComm::CalcTot() {
  core::runProcedure(QStringLiteral("Sect. CalcTot()"), [&] {
    if (!card_->hasRow()) return;
    ui::Hourglass busy;
    // Every row counts, whatever kind the grid shows.
    ElabVis(QStringLiteral("%"));
    const db::RecordsetPtr head = DatMov->recordset();
    const db::RecordsetPtr rows = DatMovv->recordset();
    if (!head || !rows || !rows->isOpen()) return;
    if (CalcTotJob(kind_, *head, *rows) != 0) return;
    mainTool(9)->setChecked(false);
  });
}

void frmComm::TotFatt() {
  QProgressBar* progress = mainProgress();
  db::RecordsetPtr sums;
  core::runProcedure(QStringLiteral("Sect. TotFatt()"), [&] {
    const core::Session& s = core::session();
    const db::RecordsetPtr list = DatMov->recordset();
    if (!list || !list->isOpen() || list->RecordCount() == 0) {
      ui::Dialogs::msgBox(core::DizionMsg(4), ui::vbInformation, QStringLiteral("Zumel"));
      return;
    }
    bool recompute = false;
    if (s.NomeUtente.trimmed().toUpper() == QLatin1String("SERVICE") &&
        ui::Dialogs::msgBox(core::DizionMsg(702), ui::vbYesNo + ui::vbQuestion,
                            QStringLiteral("Zumel")) == ui::vbYes)
      recompute = ui::Dialogs::msgBox(core::DizionMsg(35), ui::vbYesNo + ui::vbQuestion,
                                      QStringLiteral("Zumel")) == ui::vbYes &&
                  ui::Dialogs::msgBox(core::DizionMsg(531), ui::vbYesNo + ui::vbQuestion,
                                      QStringLiteral("Zumel")) == ui::vbYes;
    if (progress) {
      progress->setMaximum(int(list->RecordCount()));
      progress->setValue(0);
    }
    ui::Hourglass busy;
    // The list's statement with the columns of the sum; those it shows already are not
    // named twice, so the result stays updatable.
    const QStringList shown = list->fieldNames();
    QString more;
    for (const char* c : kSumColumns)
      if (!shown.contains(QLatin1String(c), Qt::CaseInsensitive))
        more += QStringLiteral(", ") + QLatin1String(c);
    const db::ConnectionPtr cn = list->ActiveConnection();
    sums = db::Recordset::create();
    // A searched list binds its values: the sum binds them too.
    sums->Open(core::QueryAttiva(list, more), cn, db::adOpenKeyset, db::adLockOptimistic,
               list->parameters());
    double offers = 0, costs = 0;
    for (; !sums->eof(); sums->MoveNext()) {
      if (progress) progress->setValue(progress->value() + 1);
      if (recompute) {
        // The rows' prices and the header's totals of one job order are one write.
        db::TransactionScope tx(cn);
        auto rows = db::Recordset::create();
        rows->Open(QStringLiteral("SELECT * FROM ") + TBComm +
                       QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                   cn, db::adOpenKeyset, db::adLockOptimistic, {sums->field("NUMERO_DOC").Value()});
        const bool discountMode = flag(*sums, "RICARSCON");
        for (; !rows->eof(); rows->MoveNext()) {
          docengine::CalcTotMovRR(0, *rows, num(*rows, "QUANTITA1"), discountMode);
          if (rows->EditMode() != db::adEditNone) rows->Update();
        }
        if (jobEngine(kind_, *sums, *rows) != 0) return;
        if (sums->EditMode() != db::adEditNone) sums->Update();
        tx.commit();
        rows->Close();
      }
      offers += jobOffer(*sums);
      costs += jobCost(*sums);
      ui::DoEvents();
    }
    const QString pattern = QStringLiteral("#,###");
    ui::Dialogs::msgBox(core::DizionMsg(667) + core::kCrLf + QStringLiteral("(1) ") +
                            core::Format(offers, pattern) + QStringLiteral("   (2) ") +
                            core::Format(costs, pattern) + QStringLiteral("   (3) ") +
                            core::Format(offers - costs, pattern),
                        ui::vbInformation, QStringLiteral("Zumel"));
  });
  if (progress) progress->setValue(0);
  if (sums && sums->isOpen()) sums->Close();
}

void frmComm::CalcPrzAcq() {
  db::ConnectionPtr articles;
  core::runProcedure(QStringLiteral("Sect. CalcPrzAcq()"), [&] {
    for (int question : {126, 531})
      if (ui::Dialogs::msgBox(core::DizionMsg(question), ui::vbYesNo + ui::vbQuestion,
                              QStringLiteral("Zumel")) != ui::vbYes)
        return;
    ui::Hourglass busy;
    checkRecalcTool();
    db::RecordsetPtr probe;
    if (core::ApriDBAdo(this, nullptr, core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"),
                        QStringLiteral("SELECT NUMERO FROM tbArticoli LIMIT 0"), articles,
                        probe) != 0)
      return;
    const db::RecordsetPtr rows = DatMovv->recordset();
    if (!rows || !rows->isOpen()) return;
    rows->Requery();
    // Each save reads the rows again: they are taken by their keys, in their order.
    QList<qlonglong> keys;
    for (rows->MoveFirst(); !rows->eof(); rows->MoveNext())
      if (rows->field("TIPO").Value().toString().trimmed() == QLatin1String("A"))
        keys << rows->field("SQZ").Value().toLongLong();
    for (const qlonglong sqz : keys) {
      rows->MoveFirst();
      rows->Find(QStringLiteral("SQZ = ") + QString::number(sqz));
      if (rows->eof()) continue;
      QSqlQuery q =
          articles->exec(QStringLiteral("SELECT PREZZ_VEN1 FROM tbArticoli WHERE NUMERO = ?"),
                         {rows->field("NUMERO").Value()});
      if (!q.next()) continue;
      const double price = num(q.value(0));
      if (price == num(*rows, "PREZZ_ACQU")) continue;
      // A row another workstation holds stops the run; the rows done so far stay saved.
      int lockFlag = 0;
      if (core::BlockDBAdo(1, rows, QStringLiteral("PREZZ_ACQU"), lockFlag) != 0) return;
      rows->field("PREZZ_ACQU") = price;
      docengine::CalcTotMovRR(0, *rows, num(*rows, "QUANTITA1"), RicScon);
      if (core::SBlockDBAdo(rows, false, lockFlag) != 0) return;
    }
    rows->Requery();
    ui::restorePointer();
    ui::Dialogs::msgBox(core::DizionMsg(43), ui::vbInformation, QStringLiteral("Zumel"));
  });
  if (articles && articles->isOpen()) articles->Close();
}

}  // namespace joborders
