// The opener of the contact planning window, from the main window's tool "Planning": the
// window's choice tools on their first entry, the texts of the planned and of the alarm
// period, the fixed select list of the contacts and the three data controls it opens on.

#include <QCheckBox>
#include <memory>
#include <utility>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/windows/lookups.h"
#include "core/windows/openerparts.h"
#include "core/windows/openers.h"
#include "core/windows/openershape.h"
#include "crm/frmCCPlanning.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/toolbands.h"

namespace crm {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

frmCCPlanning& planning(QWidget* w) {
  auto* p = qobject_cast<frmCCPlanning*>(w);
  if (!p) core::noMember(QStringLiteral("StrAdo0"));
  return *p;
}

ui::Tool* tool(QWidget* w, const char* name) {
  ui::Tool* t =
      planning(w).ActiveBarPrc->tool(QStringLiteral("Principale"), QString::fromUtf8(name));
  if (!t) core::noMember(QString::fromUtf8(name));
  return t;
}

// A planning period's text: entry `base` + value of the coded values for the values 1 to
// `last`, empty for any other value.
QString periodText(const QVariant& value, int last, int base) {
  const int n = value.toInt();
  return n >= 1 && n <= last ? core::DizionMsgFrm(base + n, QStringLiteral("tbControlli"))
                             : QString();
}

// The two periods of the company's contract settings, read on a connection of its own that
// is closed again at once (empty without a row). A failed open has shown its box and ends
// the opening.
std::pair<QVariant, QVariant> periods() {
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  const bool opened =
      core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + "CONTRATTI.mdf",
                      QStringLiteral("SELECT PERIODO, PERIODO1, AREACOMORD FROM tbConf"), cn,
                      rs) == 0;
  std::pair<QVariant, QVariant> out;
  if (opened && rs && !rs->eof())
    out = {rs->field("PERIODO").Value(), rs->field("PERIODO1").Value()};
  if (rs && rs->isOpen()) rs->Close();
  if (cn && cn->isOpen()) cn->Close();
  if (!opened) throw core::RuntimeError(0, QString());  // its box is shown already
  return out;
}

}  // namespace

int ApriPlanning() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriPlanning");
  s.right = 4;
  s.window = QStringLiteral("frmCCPlanning");
  s.key = QStringLiteral("Seicentound");
  s.tag = QStringLiteral("tbXContacts");
  s.caption =
      core::CaptionSource::fromTool(QStringLiteral("Contratti"), QStringLiteral("Planning"));
  // The texts of the planned and of the alarm period, read with the preparation and shown
  // on the window once it is up.
  auto texts = std::make_shared<std::pair<QString, QString>>();
  s.prepare = [texts](QWidget* w) {
    for (const char* name : {"Condizione", "Tabella", "Tabella Plan"})
      tool(w, name)->setListIndex(0);
    const auto [planned, alarm] = periods();
    texts->first = periodText(planned, 6, 392);
    texts->second = periodText(alarm, 5, 398);
    // A fixed list, not taken from the grid.
    planning(w).StrAdo0 = QStringLiteral(
        "CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PART_IVA, COD_FISC, TELEFONO, "
        "FAX, NOTE, DATARICH, PERS_RIF, PERS_RIF1, PERS_RIF2, INTERNET, EMAIL, EMAIL1, EMAIL2, "
        "DATA, DATACONT, CODNUM, LEGGEP, GRUPPO_MRC, TIPANA, CODICE_AG, REFERENTE, PRIORITA, "
        "LINGUART, NAZIONE, ISO, ESTERO, OPERTIME, CNSTGIORNESCL, CNSTNOPRIMA, CNSTNODOPO, "
        "CNSTNOTE");
  };
  s.data = {// Empty: the window lists the contacts when the user searches.
            {QStringLiteral("DatF"), QStringLiteral("CONTRATTI.mdf"), false,
             core::fixedSql(QStringLiteral("SELECT CODICE FROM tbXContacts LIMIT 0"))},
            {QStringLiteral("DatT"), QStringLiteral("CONTRATTI.mdf"), false,
             // The plan rows are written through their key SQZ.
             [](QWidget* w) -> QString {
               return "SELECT " + planning(w).StrAdo0 +
                      ", FORZORD, FORZORD1, TIPOTAB, SQZ FROM tbXTemp"
                      " ORDER BY PROVINCIA, LOCALITA, NOMINATIVO";
             }},
            {QStringLiteral("DatData"), QStringLiteral("CONTRATTI.mdf"), false,
             core::fixedSql(QStringLiteral("SELECT * FROM tbXDati LIMIT 0"))}};
  s.toolsOff = {{QStringLiteral("Contratti"), QStringLiteral("Planning")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Planning")}};
  s.edition = 4;
  s.shown = [texts](QWidget* w) {
    ui::Tool* planned = tool(w, "Schedulato");
    planned->setDescription(planned->description() + " (" + texts->first + ")");
    QCheckBox* alarm = planning(w).Check1;
    alarm->setToolTip(alarm->toolTip() + " (" + texts->second + ")");
  };
  return core::runOpener(s);
}

void registerPlanningOpener() {
  core::registerWindowOpener(QStringLiteral("ApriPlanning"), QStringLiteral("frmCCPlanning"),
                             &ApriPlanning);
}

}  // namespace crm
