// The openers of the main toolbar for this area's windows, each as the shape of
// core::runOpener with its right, window, key, Tag, caption, preparation, data controls and
// tools.

#include "production/openers.h"

#include "core/windows/formaperti.h"
#include "core/windows/listwindow.h"
#include "core/windows/openerparts.h"
#include "core/windows/openershape.h"

namespace production {

// Only describes the window; core::runOpener does the work and its result is returned unchanged.
// The control names are plain strings, so renaming a control of frmPrdCC means changing them here
// too.
int ApriCentriLav() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriCentriLav");
  s.right = 5;
  s.window = QStringLiteral("frmPrdCC");
  s.key = QStringLiteral("Quattroccin");
  s.tag = QStringLiteral("Centri di Lavoro");
  s.caption = core::CaptionSource::fromMessage(1470);
  // StrAdo0 receives the field list of GridCC plus four fields named here, and the DatCC query
  // below is built on it, so it has to be set before the data is opened.
  s.prepare = [](QWidget* w) {
    core::priceFormats(w, {QStringLiteral("MaskEdBox6"), QStringLiteral("MaskEdBox8"),
                           QStringLiteral("MaskEdBox10"), QStringLiteral("MaskEdBox12"),
                           QStringLiteral("MaskEdBox14")});
    core::openedList(w, "StrAdo0").StrAdo0 = core::gridFields(
        w, QStringLiteral("GridCC"), QStringLiteral(", TIPOLAV1, COSTOL1, RETE, PATHH"));
  };
  // DatMov starts with the columns of tbCCSc but no rows, because of LIMIT 0.
  s.data = {{QStringLiteral("DatCC"), QStringLiteral("ARTICOLI.mdf"), false,
             core::selectStrAdo0(QStringLiteral(" FROM tbCC ORDER BY CODICE"))},
            {QStringLiteral("DatMov"), QStringLiteral("ARTICOLI.mdf"), false,
             core::fixedSql(QStringLiteral("SELECT CODICE FROM tbCCSc LIMIT 0"))}};
  s.toolsBack = {{QStringLiteral("Anagrafiche"), QStringLiteral("Centri di Lavoro")},
                 {QStringLiteral("zToolbar1"), QStringLiteral("Centri di Lavoro")}};
  s.edition = 0;
  s.tooltips = {{QStringLiteral("MaskEdBox25"), QStringLiteral("MaskEdBox26")}};
  return core::runOpener(s);
}

void registerOpeners() {
  // The window name must be the one ApriCentriLav sets in its shape.
  core::registerWindowOpener(QStringLiteral("ApriCentriLav"), QStringLiteral("frmPrdCC"),
                             &ApriCentriLav);
}

}  // namespace production
