// The openers of the main toolbar for this area's windows: agents, operators, the phone book
// and the CRM view, each as the shape of core::runOpener with its right, window, key, Tag,
// caption, preparation, data controls, show and tools.

#include "parties/openers.h"

#include "core/data/dbops.h"
#include "core/session/session.h"
#include "core/text/dizionform.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/listwindow.h"
#include "core/windows/lookups.h"
#include "core/windows/openerparts.h"
#include "core/windows/openershape.h"
#include "platform/db/connection.h"
#include "platform/ui/toolbands.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

int ApriAgenti() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriAgenti");
  s.right = 5;
  s.window = QStringLiteral("frmAgenti");
  s.key = QStringLiteral("Cinquantdue");
  s.tag = QStringLiteral("Anagrafiche Agenti");
  s.caption = core::CaptionSource::fromMessage(1444);
  s.prepare = [](QWidget* w) {
    core::openedList(w, "StrAdo0").StrAdo0 = core::gridFields(w, QStringLiteral("GridAgenti"));
  };
  s.data = {{QStringLiteral("DatAgenti"), QStringLiteral("CLIENTI.mdf"), false,
             core::selectStrAdo0(QStringLiteral(" FROM tbAgenti ORDER BY NOMINATIVO"))},
            // Empty: the window fills it by query later.
            {QStringLiteral("DatCat"), QStringLiteral("CLIENTI.mdf"), false,
             core::fixedSql(QStringLiteral("SELECT CODICE_AG FROM tbAgentiCat LIMIT 0"))}};
  s.picture = QStringLiteral("Icon58.jpg");
  s.toolsBack = {{QStringLiteral("Anagrafiche"), QStringLiteral("Agenti")}};
  s.edition = 0;
  return core::runOpener(s);
}

int ApriOperatori() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriOperatori");
  s.right = 5;
  s.window = QStringLiteral("frmOper");
  s.tag = QStringLiteral("Operatori");
  s.caption = core::CaptionSource::fromMessage(1464);
  s.prepare = [](QWidget* w) {
    core::priceFormats(w, {QStringLiteral("MaskEdBox1")});
    core::openedList(w, "StrAdo0").StrAdo0 =
        core::gridFields(w, QStringLiteral("GridOper"), QStringLiteral(", PATHH"));
  };
  s.data = {{QStringLiteral("DatOper"), QStringLiteral("ARTICOLI.mdf"), false,
             core::selectStrAdo0(QStringLiteral(" FROM tbOperat ORDER BY NOMINATIVO"))}};
  s.toolsBack = {{QStringLiteral("Anagrafiche"), QStringLiteral("Operatori")}};
  s.edition = 0;
  s.textsAlways = true;
  return core::runOpener(s);
}

int ApriRubrica() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriRubrica");
  s.right = 6;
  s.window = QStringLiteral("frmVRubr");
  s.key = QStringLiteral("Quaranta");
  s.tag = QStringLiteral("Rubrica Telefonica");
  s.caption =
      core::CaptionSource::fromTool(QStringLiteral("Varie"), QStringLiteral("Rubrica Telefonica"));
  // Empty: the phone book lists on demand.
  s.data = {{QStringLiteral("DatRubr"), QStringLiteral("XIMPOSTAZ.mdf"), false,
             core::fixedSql(QStringLiteral("SELECT CNT0 FROM tbRubr LIMIT 0"))}};
  s.toolsOff = {{QStringLiteral("Varie"), QStringLiteral("Rubrica Telefonica")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Rubrica Telefonica")}};
  s.edition = 0;
  return core::runOpener(s);
}

int ApriCRM() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriCRM");
  s.right = 4;
  s.window = QStringLiteral("frmCliFor");
  s.key = QStringLiteral("Cinquantcin");
  s.tag = QStringLiteral("CRM");
  s.caption = core::CaptionSource::fromTool(QStringLiteral("Contratti"), QStringLiteral("CRM"));
  s.prepare = [](QWidget* w) {
    for (const char* bar : {"ActiveBar22", "ActiveBar31"})
      core::setBarEnabled(core::child<ui::ToolBands>(w, QString::fromLatin1(bar)), false);
    core::openedList(w, "StrAdo0").StrAdo0 = core::gridFields(
        w, QStringLiteral("GridCF"),
        QStringLiteral(", NOMINATIVOO, SOSP_CF, CAP, INDIRIZZO, LOCALITA, PROVINCIA,"
                       " PART_IVA, NOTE_VARIE"));
  };
  // The CRM view shows itself when it loads; the dispatcher alone handles its tool.
  s.show = core::ShowMode::None;
  s.toolsBack = {{QStringLiteral("Contratti"), QStringLiteral("CRM")}};
  s.shown = [](QWidget* w) {
    // Without the company's job-order catalog the view keeps its quote and job-order choices
    // off. A failed test has told the user why; the view stays open without its texts.
    QString catalog = QStringLiteral("-COMMESSE");
    db::Connection::Ptr none;
    if (core::S10_ConnettiDBs(catalog, core::session().PathDitta + QStringLiteral("COMMESSE"), none,
                              false) != 0)
      return;
    if (!catalog.startsWith(QLatin1Char('+'))) w->setProperty("NoComm", true);
    core::DizionForm(0, core::FormAperti::windowName(w), w);
    core::InsTextTTT(core::control(w, QStringLiteral("MaskEdBox11"))->toolTip(),
                     core::control(w, QStringLiteral("MaskEdBox12")));
  };
  return core::runOpener(s);
}

void registerOpeners() {
  core::registerWindowOpener(QStringLiteral("ApriAgenti"), QStringLiteral("frmAgenti"),
                             &ApriAgenti);
  core::registerWindowOpener(QStringLiteral("ApriOperatori"), QStringLiteral("frmOper"),
                             &ApriOperatori);
  core::registerWindowOpener(QStringLiteral("ApriRubrica"), QStringLiteral("frmVRubr"),
                             &ApriRubrica);
  core::registerWindowOpener(QStringLiteral("ApriCRM"), QStringLiteral("frmCliFor"), &ApriCRM);
  registerCodeTableOpeners();
}

}  // namespace parties
