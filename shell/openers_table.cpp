// The openers of the main toolbar whose windows no area builds yet or that are the shell's
// own, each as the shape of core::runOpener with its right, window, key, Tag, caption,
// preparation, data controls, show and tools.

#include <QAbstractButton>
#include <QAbstractSlider>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/dbops.h"
#include "core/data/query.h"
#include "core/session/configflags.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "shell/frmConf.h"
#include "shell/openers.h"
#include "shell/openers_detail.h"

namespace shell {

namespace ui = platform::ui;
namespace db = platform::db;
using core::RuntimeError;
using core::ToolRef;
using namespace detail;

namespace {}  // namespace

// ---- Users, configuration -----------------------------------------------------------------

int ApriUtenti() {
  // The function itself opens nothing: it describes the window in an OpenerShape and runOpener()
  // carries the description out, so its result is the opener's result.
  OpenerShape s;
  s.name = QStringLiteral("ApriUtenti");
  s.pcCheck = 1;
  s.window = QStringLiteral("frmSUTCC");
  s.tag = QStringLiteral("Utenti e Password");
  s.caption =
      CaptionSource::fromTool(QStringLiteral("Impostazioni"), QStringLiteral("Utenti e Password"));
  // The window works on the rows of tbUtenti with SW = 4 and no others; NUMERO fixes their order.
  s.data = {{QStringLiteral("DatSUT"), QStringLiteral("DITTE.mdf"), true,
             fixedSql(QStringLiteral("SELECT * FROM tbUtenti WHERE SW = 4 ORDER BY NUMERO"))}};
  s.picture = QStringLiteral("Icon30.gif");
  s.toolsBack = {{QStringLiteral("Impostazioni"), QStringLiteral("Utenti e Password")}};
  s.edition = 4;
  return runOpener(s);
}

// Describes the configuration window in three stages that run at different times: `prepare` fits
// the controls, `opened` adjusts the window to the data and the mode, `shown` finishes it. The two
// lambdas that depend on `mode` capture it by value, so they hold no reference to this function's
// parameter.
int ApriConfigura(int mode, const QString& caption) {
  OpenerShape s;
  s.name = QStringLiteral("ApriConfigura");
  s.right = 7;
  s.window = QStringLiteral("frmConf");
  s.tag = QStringLiteral("Configurazione");
  s.caption = CaptionSource::passed(caption);
  s.prepare = [](QWidget* w) {
    db::DataControl* conf = dataControl(w, QStringLiteral("DatConf"));
    // The delay box is not used by this program's configuration.
    control(w, QStringLiteral("Label10"))->hide();
    control(w, QStringLiteral("Label1"))->hide();
    QWidget* delay = control(w, QStringLiteral("MaskEdBox1"));
    // The hidden box also gets an empty field name, so that it names no column of the
    // configuration record.
    core::SettaDataField(delay, QString(), false, conf);
    delay->hide();
    // Contract notes and the planning order take the two option boxes.
    auto* notes = child<QAbstractButton>(w, QStringLiteral("Check2"));
    // Each option box is given both a column of DatConf and a text from the dictionary; change the
    // two together, or the box would show one setting and store another.
    core::SettaDataField(notes, QStringLiteral("CONTRATTONOTE"), true, conf);
    notes->setText(core::DizionMsg(1062));
    auto* order = child<QAbstractButton>(w, QStringLiteral("Check1"));
    core::SettaDataField(order, QStringLiteral("AREACOMORD"), true, conf);
    order->setText(core::DizionMsgFrm(8688, QStringLiteral("tbForm")) + QStringLiteral(" ..."));
    control(w, QStringLiteral("Check6"))->hide();
    control(w, QStringLiteral("Check5"))->hide();
  };
  // Five sources from three databases. As in ApriUtenti, the flag after the database name is true
  // for DITTE.mdf, and it is false for CONTRATTI.mdf and ANNI.mdf.
  s.data << DataOpen{QStringLiteral("DatAz"), QStringLiteral("DITTE.mdf"), true,
                     fixedSql(QStringLiteral("SELECT * FROM tbDitte ORDER BY CODICE"))}
         << DataOpen{QStringLiteral("DatMail"), QStringLiteral("CONTRATTI.mdf"), false,
                     fixedSql(QStringLiteral("SELECT * FROM tbAgEmail ORDER BY SQZ"))}
         << DataOpen{QStringLiteral("DatConf"), QStringLiteral("CONTRATTI.mdf"), false,
                     fixedSql(QStringLiteral("SELECT * FROM tbConf"))}
         << DataOpen{QStringLiteral("DatAnni"), QStringLiteral("ANNI.mdf"), false,
                     fixedSql(QStringLiteral("SELECT * FROM tbAnni ORDER BY ANNO"))}
         << DataOpen{QStringLiteral("DatTck"), QStringLiteral("CONTRATTI.mdf"), false,
                     fixedSql(QString::fromLatin1(kTicketColoursSql))};
  // Uses the row of DatConf, so it needs that source open; the checks below let the window come up
  // without a button colour when the table gives no row.
  s.opened = [mode](QWidget* w) {
    auto* conf = qobject_cast<frmConf*>(w);
    const db::Recordset::Ptr rs = dataControl(w, QStringLiteral("DatConf"))->recordset();
    if (conf && rs && rs->isOpen() && !rs->eof()) {
      const QVariant color = rs->field("BACKCOLOR").Value();
      // Null and 0 both mean that no colour was chosen, and the designed one stays. As an OLE
      // colour 0 would be black, so a stored pure black has no effect either.
      if (!color.isNull() && color.toLongLong() != 0)
        conf->setButtonColor(core::oleColor(color.toLongLong()));
    }
    auto* bar = child<ui::ToolBands>(w, QStringLiteral("ActiveBarPrc"));
    auto* tabs = child<ui::SSTab>(w, QStringLiteral("SSTab1"));
    // Mode 2 reduces the window to its first tab and takes away the tool "Info Tecniche"; any
    // other mode keeps all tabs and shows the tool "Uscita".
    if (mode == 2) {
      if (ui::Tool* t = bar->tool(QStringLiteral("Principale"), QStringLiteral("Info Tecniche")))
        t->setVisible(false);
      // Tab 0 becomes the current one before the others are hidden, so the current tab is not
      // among those that vanish. With four tabs the loop hides 1, 2 and 3.
      tabs->setCurrentIndex(0);
      for (int i = 1; i < tabs->count(); ++i) tabs->setTabVisible(i, false);
    } else if (ui::Tool* t = bar->tool(QStringLiteral("Principale"), QStringLiteral("Uscita"))) {
      t->setVisible(true);
    }
    // Tools were shown or hidden above, so the bar is laid out again in both modes.
    bar->RecalcLayout();
  };
  s.picture = QStringLiteral("Icon3.gif");
  s.toolsOff = {{QStringLiteral("Impostazioni"), QStringLiteral("Configura")}};
  s.edition = 2;
  s.textVariants = {QStringLiteral("4")};
  s.shown = [mode](QWidget* w) {
    // From the tool the monitor panel gives way to the window; from the status pane it stays.
    if (mode == 0) core::openWindow(QStringLiteral("Tasks_Manager_Close"));
    // Activation may already have come with the showing; the check on activated() keeps
    // Form_Activate() from being run a second time here.
    if (auto* conf = qobject_cast<frmConf*>(w); conf && !conf->activated()) conf->Form_Activate();
  };
  return runOpener(s);
}

}  // namespace shell
