// The openers of the main toolbar for this area's windows: the user reports' catalogue and the
// module layout designer, each as the shape of core::runOpener.

#include "print/openers.h"

#include <QRegularExpression>

#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/windows/listwindow.h"
#include "core/windows/lookups.h"
#include "core/windows/openerparts.h"
#include "core/windows/openershape.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbands.h"

namespace print {

namespace ui = platform::ui;

namespace {

// The dictionary's language column digit, the only value that goes into a column name.
QString languageDigit() {
  const QString c = core::session().ColLingua.trimmed();
  static const QRegularExpression digit(QStringLiteral("^[1-4]$"));
  if (!digit.match(c).hasMatch())
    throw core::RuntimeError(5,
                             QStringLiteral("Invalid procedure call or argument: ColLingua ") + c);
  return c;
}

}  // namespace

int ApriStampeVarie() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriStampeVarie");
  s.right = 6;
  s.window = QStringLiteral("frmSttp");
  s.tag = QStringLiteral("Stampe Personalizzate (Contratti)");
  s.caption =
      core::CaptionSource::fromTool(QStringLiteral("Varie"), QStringLiteral("Stampe Varie"));
  s.prepare = [](QWidget* w) {
    core::openedList(w, "StrAdo0").StrAdo0 = core::gridFields(
        w, QStringLiteral("GridSttp"), QStringLiteral(", NUMERO, FILERPT, DATESTAMP, NOSTMPPRS"));
  };
  s.data = {{QStringLiteral("DatSttp"), QStringLiteral("XIMPOSTAZ.mdf"), false,
             core::selectStrAdo0(
                 QStringLiteral(" FROM tbStamp WHERE TIPOSW = 5 ORDER BY TIPOMOD, NOME"))},
            {QStringLiteral("DatSttpp"), QStringLiteral("XIMPOSTAZ.mdf"), false,
             core::fixedSql(QStringLiteral("SELECT SQZ FROM tbStampp LIMIT 0"))}};
  // The report kinds' list, in the user's language even for the Italian default.
  s.listsBefore = {{138, QStringLiteral("Combo2"), 1, true}};
  s.toolsBack = {{QStringLiteral("Varie"), QStringLiteral("Stampe Varie")}};
  s.edition = 0;
  return core::runOpener(s);
}

int ApriModuli() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriModuli");
  s.right = 7;
  s.pcCheck = 1;
  s.window = QStringLiteral("frmSModuli");
  s.tag = QStringLiteral("Imposta Moduli");
  s.caption = core::CaptionSource::fromTool(QStringLiteral("Impostazioni"),
                                            QStringLiteral("Imposta Moduli"));
  s.prepare = [](QWidget* w) {
    // The designer keeps the length of its caption in its toolbar's Tag.
    ui::SetTag(core::child<ui::ToolBands>(w, QStringLiteral("ActiveBarPrc")),
               QString::number(w->windowTitle().size()));
  };
  s.data = {{QStringLiteral("DatConf"), QStringLiteral("XIMPOSTAZ.mdf"), false,
             core::fixedSql(
                 QStringLiteral("SELECT POLLICI, LOGOAZIEND, LOGOAZIEND1 FROM tbMConf LIMIT 1"))},
            {QStringLiteral("DatConf1"), QStringLiteral("XIMPOSTAZ.mdf"), false,
             [](QWidget*) -> QString {
               const QString c = languageDigit();
               return "SELECT CNT1, TOTMOD, Stringa" + c + " FROM tbMConf1 ORDER BY Stringa" + c;
             }},
            {QStringLiteral("DatModuli"), QStringLiteral("XIMPOSTAZ.mdf"), false,
             core::fixedSql(QStringLiteral("SELECT SQZ FROM tbModuli WHERE Cnt1 = ' ' LIMIT 0"))},
            {QStringLiteral("DatQL"), QStringLiteral("XIMPOSTAZ.mdf"), false,
             core::fixedSql(QStringLiteral("SELECT * FROM tbMQtaLett ORDER BY SQZ"))}};
  s.opened = [](QWidget* w) {
    // The module texts in the user's language: column 1 of the grid, and the list and
    // the value of the combo.
    const QString field = "STRINGA" + languageDigit();
    auto* grid = core::child<ui::DataGrid>(w, QStringLiteral("GridModuli"));
    if (grid->Columns().Count() < 2) core::noMember(QStringLiteral("GridModuli.Columns(1)"));
    grid->Columns()[1].setDataField(field);
    QWidget* combo = core::control(w, QStringLiteral("DBCombo1"));
    combo->setProperty("ListField", field);
    combo->setProperty("BoundColumn", field);
    // The window enables its toolbar again when it becomes usable.
    core::setBarEnabled(core::child<ui::ToolBands>(w, QStringLiteral("ActiveBarPrc")), false);
  };
  s.toolsBack = {{QStringLiteral("Impostazioni"), QStringLiteral("Imposta Moduli")}};
  s.edition = 0;
  return core::runOpener(s);
}

void registerOpeners() {
  core::registerWindowOpener(QStringLiteral("ApriStampeVarie"), QStringLiteral("frmSttp"),
                             &ApriStampeVarie);
  core::registerWindowOpener(QStringLiteral("ApriModuli"), QStringLiteral("frmSModuli"),
                             &ApriModuli);
}

}  // namespace print
