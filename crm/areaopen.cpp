// The opener of the commercial area window from the main window's tool "Area": the table and
// statistics tools, the contacts' statement from the grid (empty with fast opening and query by
// selection), the data controls, tooltips and focus, as the shape of core::runOpener.

#include "core/session/session.h"
#include "core/windows/listwindow.h"
#include "core/windows/lookups.h"
#include "core/windows/openerparts.h"
#include "core/windows/openershape.h"
#include "crm/frmCCArea.h"
#include "platform/ui/toolbands.h"

namespace crm {

int ApriAreaCom() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriAreaCom");
  s.right = 4;
  s.window = QStringLiteral("frmCCArea");
  s.key = QStringLiteral("Seicentonov");
  s.tag = QStringLiteral("tbXContacts");
  s.caption = core::CaptionSource::fromTool(QStringLiteral("Contratti"), QStringLiteral("Area"));
  s.prepare = [](QWidget* w) {
    core::namedTool(w, "ActiveBarPrc", "Tabella")->setListIndex(0);
    core::namedTool(w, "ActiveBar31", "Statistiche")->setEnabled(true);
    const QString fields = core::gridFields(
        w, QStringLiteral("GridF"),
        QStringLiteral(", BLOCCATO, SENDFAXAUTO, RESENDFAX, SENDMAIL, CODICE_AG, PRIORITA,"
                       " EMAIL, EMAIL1, EMAIL2, INTDIM, DARISENT, DATARICH, NOTE, FAX, TELEFONO,"
                       " INDIRIZZO, CAP, PERS_RIF1, PERS_RIF2,"
                       " OPERTIME, CNSTGIORNESCL, CNSTNOPRIMA, CNSTNODOPO, CNSTNOTE"));
    core::openedList(w, "StrAdo0").StrAdo0 = fields;
    // Fast opening with query-by-selection: the list opens empty until the user searches.
    const core::Session& session = core::session();
    const bool empty = session.FastExe && session.QrySelCF;
    core::openedList(w, "SqlFAD0").SqlFAD0 =
        QString("SELECT " + fields + " FROM tbXContacts ORDER BY NOMINATIVO" +
                (empty ? QStringLiteral(" LIMIT 0") : QString()));
  };
  s.data = {// Empty: the window reads a contact's own data when it shows one.
            {QStringLiteral("DatData"), QStringLiteral("CONTRATTI.mdf"), false,
             core::fixedSql(QStringLiteral("SELECT * FROM tbXDati LIMIT 0"))},
            {QStringLiteral("DatF"), QStringLiteral("CONTRATTI.mdf"), false, core::fromSqlFAD0()}};
  s.toolsOff = {{QStringLiteral("Contratti"), QStringLiteral("Area")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Area")}};
  s.edition = 4;
  s.tooltips = {{QStringLiteral("MaskEdBox20"), QStringLiteral("MaskEdBox12"),
                 QStringLiteral("MaskEdBox19")}};
  s.focus = QStringLiteral("MaskEdBox12");
  return core::runOpener(s);
}

void registerAreaOpener() {
  core::registerWindowOpener(QStringLiteral("ApriAreaCom"), QStringLiteral("frmCCArea"),
                             &ApriAreaCom);
}

}  // namespace crm
