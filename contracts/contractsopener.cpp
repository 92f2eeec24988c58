// The opener of the contracts window from the main window's tool "Contratti": the list's
// statement from the grid, the data controls, the notes box, the document tools and the coded
// lists, as the shape of core::runOpener.

#include <QLineEdit>

#include "contracts/frmCContratti.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/listwindow.h"
#include "core/windows/lookups.h"
#include "core/windows/openerparts.h"
#include "core/windows/openershape.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace contracts {

namespace ui = platform::ui;

int ApriContratti() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriContratti");
  s.right = 1;
  s.window = QStringLiteral("frmCContratti");
  s.key = QStringLiteral("Seicento");
  s.tag = QStringLiteral("Contratti Cliente");
  s.caption =
      core::CaptionSource::fromTool(QStringLiteral("Contratti"), QStringLiteral("Contratti"));
  s.prepare = [](QWidget* w) {
    core::priceFormats(w, {QStringLiteral("GridSer")});
    const QString fields =
        core::gridFields(w, QStringLiteral("GridMov"),
                         QStringLiteral(", NUMERO_DOC, CODICE_CF, NOTE, STATO0, TELEFONO"));
    core::openedList(w, "StrAdo0").StrAdo0 = fields;
    // Fast access lists only the 26 newest contracts, highest number first.
    const bool fast = core::session().AccessoRapido;
    core::openedList(w, "SqlFAD0").SqlFAD0 =
        QString("SELECT " + fields + " FROM tbContratti ORDER BY NUMERO_DOC" +
                (fast ? QStringLiteral(" DESC LIMIT 26") : QString()));
  };
  s.data = {{QStringLiteral("DatMov"), QStringLiteral("CONTRATTI.mdf"), false, core::fromSqlFAD0()},
            // Empty: the window fills it per contract.
            {QStringLiteral("DatSer"), QStringLiteral("CONTRATTI.mdf"), false,
             core::fixedSql(QStringLiteral("SELECT NUMERO_DOC FROM tbElencoServ LIMIT 0"))}};
  s.toolsOff = {{QStringLiteral("Contratti"), QStringLiteral("Contratti")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Contratti")}};
  s.edition = 4;
  s.tooltips = {
      {QStringLiteral("MaskEdBox12"), QStringLiteral("MaskEdBox8"), QStringLiteral("MaskEdBox9")}};
  s.shown = [](QWidget* w) {
    // The notes box from the start, as the tool "Note" of the window's toolbar would show it.
    if (core::session().ContrattoNote &&
        !QMetaObject::invokeMethod(w, "ElabNote", Q_ARG(QString, QStringLiteral("Note"))))
      core::noMember(QStringLiteral("ElabNote"));
    auto* documents = core::child<ui::ToolBands>(w, QStringLiteral("ActiveBar31"));
    for (const char* name : {"Preventivi Produz.", "Commesse"}) {
      const QString tool = QString::fromLatin1(name);
      if (ui::Tool* t = documents->tool(QStringLiteral("Principale"), tool))
        t->setEnabled(core::mainTool(QStringLiteral("Contratti"), tool).enabled());
    }
    if (ui::Tool* t = documents->tool(QStringLiteral("Principale"), QStringLiteral("Tickets")))
      t->setEnabled(true);
    // The coded lists of the states (2), the contract kinds (3) and the service articles (40).
    core::DizionCmbBx(2, 1, core::namedTool(w, "ActiveBarPrc", "Stato"), false);
    core::DizionCmbBx(3, 1, core::control(w, QStringLiteral("Combo8")), false);
    core::DizionCmbBx(2, 1, core::namedTool(w, "ActiveBar32", "Stato"), false);
    core::DizionCmbBx(40, 1, core::namedTool(w, "ActiveBar32", "ServArt"), false);
    auto* search = core::child<QLineEdit>(w, QStringLiteral("MaskEdBox8"));
    search->clear();
    search->setFocus();
    ui::DoEvents();
  };
  return core::runOpener(s);
}

void registerContractsOpener() {
  core::registerWindowOpener(QStringLiteral("ApriContratti"), QStringLiteral("frmCContratti"),
                             &ApriContratti);
}

}  // namespace contracts
