// The transport prints: from the register the list of the jobs shown, the cash-on-delivery
// receipt form, the carrier's manifest and the waybill of the current job, chosen in the
// print-options dialog; from the goods-lines window the job's delivery note. Whatever the
// user typed (who filled the manifest in) and the customer's stored name and address reach
// the templates as typed parameters, and the selections are expressions of the templates'
// language over their parameters: nothing typed becomes part of a formula or a statement.

#include <QPointer>
#include <QRadioButton>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "docengine/documents.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "print/stamprpt.h"
#include "transport/frmTRDdt.h"
#include "transport/frmTRTrasporti.h"

namespace transport {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const QString kTransportPrints = QStringLiteral("Stampe Trasporti");

// The options of the register's print kind.
enum RegisterPrint { kList = 2, kReceipts = 3, kManifest = 4, kWaybill = 5 };

// Runs a report of the reports folder in view mode with the session's arrays.
void viewReport(const QString& file, int modal, print::RptData data, QString selection) {
  core::Session& s = core::session();
  int mode = 0, printIt = 0;
  QString path = s.PathStampe + file;
  print::StampRpt(modal, mode, printIt, path, data, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
}

// Adds "name+value" to the session's parameters.
void addParameter(int& at, const QString& name, const QString& value) {
  core::session().StmpParam.at(at++) = name + QLatin1Char('+') + value;
}

}  // namespace

QString addressLine(const QVariant& cap, const QVariant& place, const QVariant& province) {
  QString line = cap.toString().trimmed() + QLatin1Char(' ') + place.toString().trimmed();
  const QString p = province.toString().trimmed();
  if (!p.isEmpty()) line += QStringLiteral(" (") + p + QLatin1Char(')');
  return line;
}

void frmTRTrasporti::Stampa() {
  QPointer<pickers::frmSqlXX> d = new pickers::frmSqlXX(this);
  core::runProcedure(QStringLiteral("Sect. Stampa()"), [&] {
    ui::SetTag(d, kTransportPrints);
    d->vrf->setText(QStringLiteral("700"));
    d->exec();
    if (!d || ui::Tag(d) != kTransportPrints) return;
    const int chosen = d->chosenOption();
    ui::Hourglass wait;
    core::Session& s = core::session();
    const db::RecordsetPtr jobs = list();
    // The customer of the receipt form and of the manifest.
    const qlonglong code = d->MaskEdBox5->ClipText().trimmed().toLongLong();
    db::RecordsetPtr customer;
    if (code > 0 && (chosen == kReceipts || chosen == kManifest)) {
      db::ConnectionPtr cn;
      db::RecordsetPtr none;
      if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CLIENTI.mdf"), QString(),
                          cn, none) != 0)
        return;
      customer = db::Recordset::create();
      customer->Open(QStringLiteral("SELECT CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, "
                                    "PROVINCIA FROM tbClienti WHERE CODICE = ?"),
                     cn, db::adOpenStatic, db::adLockReadOnly, {code});
      // A customer the program does not know prints nothing.
      if (customer->eof()) return;
    }
    if (chosen != kList) {
      s.StmpTabelle[0] = yearSuffix();
      s.StmpTabelle[1] = QStringLiteral("BOLLE+tbTrasp+tbTrasp");
    }
    const QString today = docengine::maskedDate(d->MaskEdBox1->ClipText().trimmed());
    int p = 0;
    auto customerLines = [&](bool withCode) {
      if (!customer) return;
      db::Recordset& c = *customer;
      if (withCode) addParameter(p, QStringLiteral("Cod1"), c.field("CODICE").Value().toString());
      addParameter(p, QStringLiteral("Nomin1"), c.field("NOMINATIVO").Value().toString());
      addParameter(p, QStringLiteral("Nomin2"), c.field("INDIRIZZO").Value().toString());
      addParameter(p, QStringLiteral("Nomin3"),
                   addressLine(c.field("CAP").Value(), c.field("LOCALITA").Value(),
                               c.field("PROVINCIA").Value()));
    };
    print::RptData none;
    switch (chosen) {
      case kList: {
        // The list as it is shown, dated with its first job's order date.
        QDate date = docengine::documentDate(s.DataLogin);
        if (jobs && jobs->isOpen() && jobs->RecordCount() > 0) {
          jobs->MoveFirst();
          date = docengine::documentDate(jobs->field("DATAORD").Value().toString().trimmed());
        }
        addParameter(p, QStringLiteral("DataStmp"), date.toString(Qt::ISODate));
        print::RptData source;
        source.control = DatTrasp;
        viewReport(QStringLiteral("Trasporti.rpt"), 0, source, QString());
        break;
      }
      case kReceipts:
        addParameter(p, QStringLiteral("DataOdierna"), today);
        customerLines(true);
        viewReport(QStringLiteral("ResaContrass.rpt"), 0, none,
                   QStringLiteral("{tbTrasp.CONTRASSEGNO} > 0 And {tbTrasp.ONOFF} = True"));
        break;
      case kManifest:
        addParameter(p, QStringLiteral("Compilato"), d->MaskEdBox4->text().trimmed());
        addParameter(p, QStringLiteral("DataOdierna"), today);
        customerLines(false);
        viewReport(QStringLiteral("Bordero.rpt"), 0, none,
                   QStringLiteral("{tbTrasp.ONOFF} = True"));
        break;
      case kWaybill:
        if (!jobs || !jobs->isOpen() || jobs->RecordCount() == 0) {
          ui::restorePointer();
          ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
          for (QString& t : s.StmpTabelle) t.clear();
          return;
        }
        addParameter(p, QStringLiteral("DataOdierna"), today);
        addParameter(p, QStringLiteral("Numero"),
                     QString::number(jobs->field("NUMERO").Value().toLongLong()));
        viewReport(QStringLiteral("LetteraVettura.rpt"), 0, none,
                   QStringLiteral("{tbTrasp.NUMERO} = {?Numero}"));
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

void frmTRDdt::Stampa() {
  core::runProcedure(QStringLiteral("Sect. Stampa()"), [&] {
    ui::Hourglass wait;
    core::Session& s = core::session();
    // The caption ends with the year.
    s.StmpTabelle[0] = windowTitle().right(2);
    s.StmpTabelle[1] = QStringLiteral("BOLLE+tbTrDdt+tbTrDdt");
    s.StmpParam[0] = QStringLiteral("Numero+") + QString::number(jobNumber());
    viewReport(QStringLiteral("DdtTrasporti.rpt"), -1, print::RptData(),
               QStringLiteral("{tbDdt.NUMERO} = {?Numero}"));
  });
}

}  // namespace transport
