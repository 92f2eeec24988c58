// The opener of the activity-mandate scheduler, from the main window's tools "Mandati1".

#include <QScrollBar>
#include <QVariant>

#include "contracts/frmCCMandA.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/windows/grids.h"
#include "core/windows/openershape.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace contracts {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

frmCCMandA& scheduler(QWidget* w) {
  auto* s = qobject_cast<frmCCMandA*>(w);
  if (!s)
    throw core::RuntimeError(
        438, QStringLiteral("Object doesn't support this property or method: StrAdo1"));
  return *s;
}

// The number of days of the proposed range, read on a connection of its own that is closed
// again at once; false when the read failed (its box was shown).
bool rangeDays(int& days) {
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  const bool opened =
      core::ApriDBAdo(nullptr, nullptr, session().PathDitta + "XIMPOSTAZ.mdf",
                      QStringLiteral("SELECT MANDFATGG FROM tbAllarm"), cn, rs) == 0;
  if (opened && rs && !rs->eof()) days = rs->field("MANDFATGG").Value().toInt();
  if (rs && rs->isOpen()) rs->Close();
  if (cn && cn->isOpen()) cn->Close();
  return opened;
}

}  // namespace

int ApriMandatiAtt() {
  // The proposed range needs the company's alarm settings: without them nothing opens.
  int days = 0;
  try {
    if (!core::VerifAreaUt(3)) return -1;
    ui::Hourglass busy;
    if (!rangeDays(days)) return -1;
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
    return -1;
  }
  core::OpenerShape s;
  s.name = QStringLiteral("ApriMandatiAtt");
  s.window = QStringLiteral("frmCCMandA");
  s.caption =
      core::CaptionSource::fromTool(QStringLiteral("Contratti"), QStringLiteral("Mandati1"));
  s.prepare = [](QWidget* w) {
    frmCCMandA& m = scheduler(w);
    const QString yy = session().AnnoSuff;
    if (!db::sql::isIdentifier("tbChiam" + yy))
      throw core::RuntimeError(
          5, QStringLiteral("Invalid procedure call or argument: AnnoSuff ") + yy);
    // The due services: the grid's fields and the columns the scheduler works with.
    m.StrAdo1 = core::CampiGrid(m.GridSer) +
                ", tbElencoServ.DATASCAD, tbElencoServ.SQZ, tbContratti.NUMERO_DOC,"
                " tbElencoServ.REQNUM, tbElencoServ.REQNUM_DATA, tbContratti.PERS_RIF,"
                " tbElencoServ.NOTE, TELEFONO";
    m.GridSer->Columns()[1].setDataField(QStringLiteral("NUMERO_DOC"));
    m.GridSer->Columns()[13].setDataField(QStringLiteral("DATASCAD"));
    // The open calls of the working year.
    const QString calls = "tbChiam" + yy;
    m.StrAdo2 = core::CampiGrid(m.GridChm) + ", " + calls + ".NUMERO_DOC, CODICE_CF, NOMIN_CF, " +
                calls + ".DATA, " + calls + ".PERS_RIF, " + calls + ".REQNUM, DATA2, TELEFONO";
    m.GridChm->Columns()[4].setDataField(QStringLiteral("DATA"));
    m.GridChm->Columns()[5].setDataField(QStringLiteral("PERS_RIF"));
    // The operators' schedule.
    m.StrAdo3 = QStringLiteral(
        "tbCalendd.CODICE, CODICE_CF, tbClienti.NOMINATIVO, LOCALITA, PROVINCIA, CODICE_OP, "
        "tbOperat.NOMINATIVO AS NOMIN_OP, TIPOCTCH, RIFREC, DATA, ORAAM1, ORAAM2, ORAPM1, ORAPM2");
  };
  const QString contratti = QStringLiteral("CONTRATTI.mdf");
  s.data = {
      {QStringLiteral("DatSer"), contratti, false,
       [](QWidget* w) -> QString {
         return "SELECT " + scheduler(w).StrAdo1 +
                " FROM tbContratti INNER JOIN tbElencoServ"
                " ON tbContratti.NUMERO_DOC = tbElencoServ.NUMERO_DOC LIMIT 0";
       }},
      {QStringLiteral("DatChm"), contratti, false,
       [](QWidget* w) -> QString {
         const QString calls = "tbChiam" + session().AnnoSuff;
         return "SELECT " + scheduler(w).StrAdo2 + " FROM " + calls +
                " INNER JOIN tbContratti ON " + calls +
                ".NUMERO_DOC = tbContratti.NUMERO_DOC LIMIT 0";
       }},
      // The schedule joins three of the company's catalogs, named as CATALOG.table.
      {QStringLiteral("DatCall"), QStringLiteral("PRODUZ.mdf"), false,
       [](QWidget* w) -> QString {
         return frmCCMandA::placementsFrom(scheduler(w).StrAdo3) + " LIMIT 0";
       }},
      // The operators available for mandates.
      {QStringLiteral("DatOper"), QStringLiteral("ARTICOLI.mdf"), false, [](QWidget*) -> QString {
         return QStringLiteral(
             "SELECT CODICE, NOMINATIVO, REPARTO, QUALIFICA FROM tbOperat"
             " WHERE MANDATT = 1 ORDER BY NOMINATIVO");
       }}};
  s.opened = [days](QWidget* w) {
    frmCCMandA& m = scheduler(w);
    ui::DoEvents();
    // The proposed range: from the working date to MANDFATGG days after it.
    const core::Session& session = core::session();
    const QDate working =
        core::ReadDateText(core::Format(QVariant(session.DataLogin), QStringLiteral("0#-##-##")));
    m.VScroll1->setValue(working.month());
    m.tool(QStringLiteral("Data1"))->setCustom(m.MaskEdBoxDT1);
    m.tool(QStringLiteral("Data2"))->setCustom(m.MaskEdBoxDT2);
    m.ActiveBarPrc->RecalcLayout();
    m.MaskEdBoxDT1->setText(session.DataLogin);
    const QString order = session.FmtData6;
    const QString pattern = order.left(2) + "-" + order.mid(2, 2) + "-" + order.mid(4);
    m.MaskEdBoxDT2->setText(core::Format(working.addDays(days), pattern));
    ui::DoEvents();
    // The calls grid names the year of its table.
    m.GridChm->setProperty("Caption",
                           QString(core::DizionMsg(1517) + " " + session.DataLogin.right(2)));
  };
  s.toolsOff = {{QStringLiteral("Contratti"), QStringLiteral("Mandati1")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Mandati1")}};
  s.edition = 4;
  return core::runOpener(s);
}

}  // namespace contracts
