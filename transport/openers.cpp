// The opener of the transport register (the main window's "Trasporti").

#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/windows/listwindow.h"
#include "core/windows/lookups.h"
#include "core/windows/openerparts.h"
#include "core/windows/openershape.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "transport/frmTRTrasporti.h"

namespace transport {

namespace db = platform::db;

int ApriTrasporti() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriTrasporti");
  s.right = 10;
  s.window = QStringLiteral("frmTRTrasporti");
  s.key = QStringLiteral("Settecento");
  s.tag = QStringLiteral("Gestione Trasporti");
  s.caption =
      core::CaptionSource::fromTool(QStringLiteral("Trasporti"), QStringLiteral("Trasporti"));
  s.prepare = [](QWidget* w) {
    core::priceFormats(w, {QStringLiteral("GridTrasp")});
    // The register's public activation sets the year table it lists (TBTrsp).
    core::openedList(w, "Form_Activate").Form_Activate();
    const QString table = w->property("TBTrsp").toString();
    // The table name goes into the SELECT as plain text, so anything but an identifier stops the
    // opening with error 5 before a statement is built.
    if (!db::sql::isIdentifier(table))
      throw core::RuntimeError(
          5, QStringLiteral("Invalid procedure call or argument: TBTrsp ") + table);
    // CODICE_CF is appended to the grid's own fields, so each listed row carries its customer
    // code; StrAdo0 keeps the same field list the SELECT below uses.
    const QString fields =
        core::gridFields(w, QStringLiteral("GridTrasp"), QStringLiteral(", CODICE_CF"));
    core::openedList(w, "StrAdo0").StrAdo0 = fields;
    // Jobs by order date (a date text in the installation's order) and number; fast access
    // shows only the 26 newest.
    const core::Session& session = core::session();
    // DESC has to follow both sort keys: with fast access the clause ends "DESC, NUMERO DESC", so
    // LIMIT 26 keeps the latest order dates and, within one date, the highest numbers. In
    // ascending order the same limit would keep the 26 oldest.
    const QString desc = session.AccessoRapido ? QStringLiteral(" DESC") : QString();
    const QString order = " ORDER BY ZDATE(DATAORD, " + QString::number(session.StileConvert) +
                          ")" + desc + ", NUMERO" + desc;
    core::openedList(w, "SqlFAD0").SqlFAD0 =
        QString("SELECT " + fields + " FROM " + table + order +
                (session.AccessoRapido ? QStringLiteral(" LIMIT 26") : QString()));
  };
  s.data = {{QStringLiteral("DatTrasp"), QStringLiteral("BOLLE.mdf"), false, core::fromSqlFAD0()}};
  // Without fast access the rows ascend, so the last one is the newest job and moving there shows
  // it first. A null or empty recordset is left alone, having no row to move to.
  s.opened = [](QWidget* w) {
    if (core::session().FastExe) return;
    const db::Recordset::Ptr rs = core::dataControl(w, QStringLiteral("DatTrasp"))->recordset();
    if (rs && rs->RecordCount() > 0) rs->MoveLast();
  };
  s.show = core::ShowMode::LeftEdge;
  s.toolsOff = {{QStringLiteral("Trasporti"), QStringLiteral("Trasporti")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Trasporti")}};
  s.edition = 6;
  s.lists = {{45, QStringLiteral("Combo2"), 1, false}};
  return core::runOpener(s);
}

}  // namespace transport
