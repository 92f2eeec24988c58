// The activity window's printing and exports: the card's report on the pre-printed module of
// letter "O", the list in one of the three reports of the print dialog (the list of reports,
// the same with the customer to invoice, the hours worked per operator between two dates),
// and the list exported to Word, Excel or HTML through the list's report.

#include <QCheckBox>
#include <QDate>

#include "activities/frmCCAtt.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/procedure.h"
#include "core/windows/grids.h"
#include "docengine/documents.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "print/rptinputs.h"
#include "print/stampmod.h"
#include "print/stamprpt.h"

namespace activities {

namespace ui = platform::ui;
namespace db = platform::db;
using print::dateFormula;

namespace {

const char* const kPrintTag = "Stampe Contratti/Attività";

}  // namespace

bool frmCCAtt::movementsShowSecondColumn() const { return GridMov->Columns()[0].Visible(); }

QVariant frmCCAtt::contractColumn(const QString& column) const {
  const db::RecordsetPtr rs = DatCC->recordset();
  if (!rs || !rs->isOpen() || rs->bof() || rs->eof() || rs->fields().indexOf(column) < 0)
    return QVariant();
  return rs->field(column).Value();
}

int frmCCAtt::currentTab() const { return SSTab1->Tab(); }

void frmCCAtt::StmpAttivita() {
  if (SSTab1->Tab() == 1) {
    core::runProcedure(QStringLiteral("Sect. StmpAttivita()"), [&] {
      if (!hasReport()) return;
      core::VerifGridEdt(DatMovv, GridMovv);
      if (Check2->isChecked()) CalcolaDoc();
      // The card goes read-only; its lock stays until the list is shown again.
      if (LockAtt != 0) OnOff(false);
      QString letter = QStringLiteral("O");
      print::StampMod(letter, QString(), this, DatMov->recordset(), DatMovv->recordset());
    });
    return;
  }
  pickers::frmSqlXX d(this);
  core::runProcedure(QStringLiteral("Sect. StmpAttivita()"), [&] {
    const QString mark = QString::fromUtf8(kPrintTag);
    ui::SetTag(&d, mark);
    d.Label3->setText(QStringLiteral(".........."));
    d.vrf->setText(QStringLiteral("602"));
    // The current report's operator as a reminder in the operator box.
    const db::RecordsetPtr rs = DatMov->recordset();
    if (rs && rs->isOpen() && !rs->bof() && !rs->eof() &&
        rs->fields().indexOf(QStringLiteral("OPERATORE")) >= 0 &&
        !rs->field(QStringLiteral("OPERATORE")).Value().isNull())
      d.MaskEdBox5->setToolTip(rs->field(QStringLiteral("OPERATORE")).Value().toString());
    d.exec();
    setFocus();
    if (ui::Tag(&d) != mark) return;
    ui::Hourglass wait;
    const int option = d.chosenOption();
    if ((option == 1 || option == 3) && rs && rs->isOpen()) {
      // With quick access the print holds every report of the list's condition, not only the
      // newest shown, unless the dialog's box asks for the list as shown.
      const bool whole = core::session().AccessoRapido && !d.Check1->isChecked();
      db::RecordsetPtr list = db::Recordset::create();
      list->Open(
          core::QueryAttiva(rs, QStringLiteral(", TOTIVA, CODICE_CFF, NOMIN_CFF"), whole ? -1 : 0),
          rs->ActiveConnection(), db::adOpenStatic, db::adLockReadOnly);
      print::RptData rows;
      rows.recordset = list;
      print::runSessionReport(
          option == 1 ? QString::fromUtf8("CCAttività.rpt") : QString::fromUtf8("CCAttività2.rpt"),
          99, rows, QString());
    } else if (option == 2) {
      core::Session& s = core::session();
      const QDate from = docengine::documentDate(d.MaskEdBox1->ClipText().trimmed());
      const QDate to = docengine::documentDate(d.MaskEdBox2->ClipText().trimmed());
      s.StmpTabelle[0] = yearSuffix();
      s.StmpTabelle[1] = QStringLiteral("CONTRATTI+tbMov+tbMov");
      s.StmpTabelle[2] = QStringLiteral("CONTRATTI+tbMovv+tbMovv");
      s.StmpFormule[0] = dateFormula(QStringLiteral("Form1"), from);
      s.StmpFormule[1] = dateFormula(QStringLiteral("Form2"), to);
      QString selection = QStringLiteral("{@DataCons} >= {@Form1} AND {@DataCons} <= {@Form2}");
      // The operator reaches the report as a parameter's value: what it holds stays one text.
      const QString op = d.MaskEdBox5->ClipText().trimmed();
      if (!op.isEmpty()) {
        s.StmpParam[0] = QStringLiteral("Operatore+") + op + QLatin1Char('*');
        selection += QStringLiteral(" AND {tbMov.OPERATORE} Like {?Operatore}");
      }
      print::runSessionReport(QString::fromUtf8("CCAttività1.rpt"), 0, print::RptData(), selection);
    }
  });
  d.close();
}

void frmCCAtt::exportList(int mode) {
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ToolClick()"), [&] {
    print::RptData source;
    source.control = DatMov;
    print::runSessionReport(QString::fromUtf8("CCAttività.rpt"), mode, source,
                            QStringLiteral(", TOTIVA"));
  });
}

}  // namespace activities
