// The prints of the commercial area window ("Stampa"): the list shown, with its search, in one
// of six report forms asked in the print-options dialog, or, with the card shown, the window's
// image. A plan list printed with its history (the history option "Griglia") gives the report
// both the list and the history, each plan row joined with its contact's history rows by the
// list number and the contact's code.

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "core/data/query.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "crm/frmCCArea.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "print/stamprpt.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const QString kAreaPrints = QStringLiteral("Stampe Contratti/Area");

// The report of each option of the dialog (1 to 6).
constexpr const char* kReports[] = {"CContrattiArea.rpt",   "CContrattiArea1.rpt",
                                    "CContrattiArea11.rpt", "CContrattiArea2.rpt",
                                    "CContrattiArea2.rpt",  "CContrattiArea3.rpt"};

// One key for a contact of a list: the list number and the contact's code together.
QString contactKey(const char* codeColumn) {
  return QStringLiteral("CAST(TIPOTAB AS BIGINT) * 1000000000 + ") + QLatin1String(codeColumn) +
         QStringLiteral(" AS RIFNOM");
}

}  // namespace

void frmCCArea::StampaNom() {
  if (onCard()) {
    printImage();
    return;
  }
  pickers::frmSqlXX d(this);
  core::runProcedure(QString(), [&] {
    const bool plan = planTable();
    ui::SetTag(&d, kAreaPrints);
    d.Label3->setText(QStringLiteral(".........."));
    if (!plan) d.Opt3->setToolTip(QLatin1Char('(') + core::DizionMsg(1062) + QLatin1Char(')'));
    d.vrf->setText(QStringLiteral("609"));
    d.exec();
    if (ui::Tag(&d) != kAreaPrints) return;
    const int chosen = d.chosenOption();
    if (chosen < 1 || chosen > 6) return;
    ui::Hourglass wait;
    const db::RecordsetPtr rs = DatF->recordset();
    QString columns = QStringLiteral(
        ", INDIRIZZO, TELEFONO, NOTE, INTERNET, SUBSTR(OPERTIME, 12, 5) AS ORAOPER, NEWSLETTER");
    columns += plan ? QStringLiteral(", FORZORD1, ") + contactKey("CODICE")
                    : QStringLiteral(", '' AS FORZORD1");
    auto list = db::Recordset::create();
    list->Open(core::QueryAttiva(rs, columns), rs->ActiveConnection(), db::adOpenStatic,
               db::adLockReadOnly);
    print::RptData rows;
    rows.recordset = list;
    QString report = QLatin1String(kReports[chosen - 1]);
    int mode = 99;
    if (chosen == 3 && plan && OptMem1->isChecked()) {
      report = QStringLiteral("CContrattiArea12.rpt");
      auto history = db::Recordset::create();
      history->Open(
          QStringLiteral("SELECT *, ") + contactKey("CODNOM") + QStringLiteral(" FROM tbXDati"),
          DatData->recordset()->ActiveConnection(), db::adOpenStatic, db::adLockReadOnly);
      rows.second = history;
      mode = 97;
    }
    print::runSessionReport(report, mode, rows, QString());
  });
}

}  // namespace crm
