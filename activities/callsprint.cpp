// The prints of the service calls window ("Stampa"), asked in the print-options dialog: on the
// list the calls shown ("CCChiamate.rpt"), the same with their contracts' customers
// ("CCChiamate1.rpt") or with the contracts' invoice-to customers ("CCChiamate2.rpt"); on the
// card the call on the module of letter "K" (only in the window of a contract) or the window's
// image. The two joined lists keep the list's own conditions and order.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include "activities/frmCCCh.h"
#include "core/session/session.h"
#include "core/text/procedure.h"
#include "pickers/frmSqlA.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "print/stampmod.h"
#include "print/stamprpt.h"

namespace activities {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const QString kCallPrints = QStringLiteral("Stampe Contratti/Chiamate");

// The part of a list statement from its WHERE (or, without one, from its ORDER BY) to its end.
QString statementTail(const QString& sql) {
  qsizetype at = sql.indexOf(QLatin1String(" WHERE "), 0, Qt::CaseInsensitive);
  if (at < 0) at = sql.indexOf(QLatin1String(" ORDER BY "), 0, Qt::CaseInsensitive);
  return at < 0 ? QString() : sql.mid(at + 1);
}

// Runs a report of the reports folder modally for viewing over `data` (mode 99 for a
// recordset of its own).
void viewReport(const QString& file, int mode, print::RptData data) {
  core::Session& s = core::session();
  int modal = -1, printIt = 0;
  QString path = s.PathStampe + file;
  QString selection;
  print::StampRpt(modal, mode, printIt, path, data, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
}

}  // namespace

QString frmCCCh::detailStatement() const {
  const QString t = callTable();
  const db::RecordsetPtr rs = DatCh->recordset();
  return QStringLiteral("SELECT ") + t +
         QStringLiteral(".NUMERO_DOC, RIFCONTR, CODICE_CF, NOMIN_CF, ") + t +
         QStringLiteral(".DATA, ") + t + QStringLiteral(".PERS_RIF, DURATA, ") + t +
         QStringLiteral(".DESCRIZION, ") + t +
         QStringLiteral(".DATA1, TEMPORIS, COSTORIS, COSTOMATRIS, ") + t +
         QStringLiteral(".TOTXXX FROM tbContratti INNER JOIN ") + t +
         QStringLiteral(" ON tbContratti.NUMERO_DOC = ") + t + QStringLiteral(".NUMERO_DOC ") +
         statementTail(rs ? rs->Source() : QString());
}

QString frmCCCh::invoiceToStatement() const {
  const QString t = callTable();
  const QString customers =
      pickers::sqlcond::catalogOf(QStringLiteral("CLIENTI"), core::session().PathDitta) +
      QStringLiteral(".tbClienti");
  const db::RecordsetPtr rs = DatCh->recordset();
  return QStringLiteral("SELECT ") + t + QStringLiteral(".NUMERO_DOC, NUMERO, ") + t +
         QStringLiteral(
             ".DATA, TOTXXX, CODICE_CF, NOMIN_CF, CODICE_CFF2, NOMINATIVO FROM "
             "(tbContratti INNER JOIN ") +
         customers + QStringLiteral(" ON tbContratti.CODICE_CFF2 = ") + customers +
         QStringLiteral(".CODICE) INNER JOIN ") + t +
         QStringLiteral(" ON tbContratti.NUMERO_DOC = ") + t + QStringLiteral(".NUMERO_DOC ") +
         statementTail(rs ? rs->Source() : QString());
}

void frmCCCh::StmpChiamate() {
  QPointer<pickers::frmSqlXX> d = new pickers::frmSqlXX(this);
  core::runProcedure(QString(), [&] {
    const bool card = SSTab1->Tab() == 1;
    ui::SetTag(d, kCallPrints);
    d->vrf->setText(QStringLiteral("604"));
    d->Label3->setText(QStringLiteral(".........."));
    d->Scheda = card ? 1 : 0;
    // The call's document is printed only from the window of its contract.
    const bool document = card && Modo == 1;
    d->Opt3->setEnabled(document);
    d->Opt3->setChecked(document);
    d->exec();
    if (GridCh->isVisible()) GridCh->setFocus();
    if (!d || ui::Tag(d) != kCallPrints) return;
    const int chosen = d->chosenOption();
    const db::RecordsetPtr list = DatCh->recordset();
    if (!list || !list->isOpen()) return;
    ui::Hourglass wait;
    print::RptData source;
    switch (chosen) {
      case 1:
        source.control = DatCh;
        viewReport(QStringLiteral("CCChiamate.rpt"), 0, source);
        break;
      case 2:
      case 5: {
        auto rows = db::Recordset::create();
        rows->Open(chosen == 2 ? detailStatement() : invoiceToStatement(), list->ActiveConnection(),
                   db::adOpenStatic, db::adLockReadOnly);
        source.recordset = rows;
        viewReport(
            chosen == 2 ? QStringLiteral("CCChiamate1.rpt") : QStringLiteral("CCChiamate2.rpt"), 99,
            source);
        break;
      }
      case 3: {
        if (!hasCall()) return;
        QString letter = QStringLiteral("K");
        print::StampMod(letter, QString(), this, list, list);
        break;
      }
      case 4:
        printImage();
        break;
      default:
        break;
    }
  });
  if (d) {
    d->Form_Unload();
    delete d.data();
  }
}

bool frmCCCh::batchRun() const { return false; }
bool frmCCCh::movementsShowSecondColumn() const { return false; }
int frmCCCh::currentTab() const { return SSTab1->Tab(); }

QVariant frmCCCh::contractColumn(const QString& column) const {
  const db::RecordsetPtr rs = DatCC->recordset();
  if (!rs || !rs->isOpen() || rs->eof() || rs->bof() || !rs->fields().contains(column))
    return QVariant();
  return rs->field(column).Value();
}

}  // namespace activities
