// The list of the job-order window: its opener ApriGestComm with the three opening contexts,
// the year and filter tools of the main toolbar, the search boxes.

#include <QLineEdit>
#include <optional>

#include "core/data/query.h"
#include "core/data/records.h"
#include "core/data/typedsearch.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/lookups.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "joborders/captions.h"
#include "joborders/frmComm.h"
#include "joborders/schema.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "production/layoutsets.h"

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The whole number a caller hands over, or none: a text that is not one never reaches a
// statement.
std::optional<qlonglong> wholeNumber(const QVariant& value) {
  // Null, blank, "12a" and "1.5" all give none, while spaces around the digits are accepted. The
  // caller picks the fallback: the opener uses 0 for a customer and an empty list for a job order.
  bool ok = false;
  const qlonglong n = value.toString().trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

}  // namespace

// Each search box is wired twice, and the session's RicTab decides which wire acts: when it is off
// the search runs at every change, when it is on it waits until the box loses focus. The setting
// is read at each event, so a change applies without connecting again.
void frmComm::connectList() {
  auto ricTab = [] { return core::session().RicTab; };
  auto filled = [](const QLineEdit* b) { return !b->text().trimmed().isEmpty(); };
  connect(MaskEdBox19, &QLineEdit::textChanged, this, [this, ricTab, filled] {
    // Emptying the box searches at once even when RicTab is on, which brings the whole list back.
    // The handler for lost focus can therefore ignore an empty box.
    if (!ricTab() || !filled(MaskEdBox19)) VerSql(MaskEdBox19, QStringLiteral("NUMERO_DOC"));
  });
  core::onLostFocus(MaskEdBox19, [this, ricTab, filled] {
    if (ricTab() && filled(MaskEdBox19)) VerSql(MaskEdBox19, QStringLiteral("NUMERO_DOC"));
  });
  // Unlike the number box, these two search on leaving even when empty; with RicTab on, that is
  // how their condition is removed.
  for (auto [b, column] : {std::pair{MaskEdBox20, "DESCRIZIONE"}, std::pair{MaskTck, "REQNUM"}}) {
    ui::MaskEdBox* searched = b;
    const QString col = QLatin1String(column);
    connect(searched, &QLineEdit::textChanged, this, [this, ricTab, searched, col] {
      if (!ricTab()) VerSql(searched, col);
    });
    core::onLostFocus(searched, [this, ricTab, searched, col] {
      if (ricTab()) VerSql(searched, col);
    });
  }
  // The name search writes its box's apostrophes back: only the user's own edits search.
  connect(MaskEdBox11, &QLineEdit::textEdited, this, [this, ricTab, filled] {
    if (!filled(MaskEdBox11) || !ricTab()) VerSql1();
  });
  core::onLostFocus(MaskEdBox11, [this, ricTab, filled] {
    // Leaving the name box does nothing while the description box holds text, so the list found by
    // description is not replaced.
    if (filled(MaskEdBox11) && !filled(MaskEdBox20) && ricTab()) VerSql1();
  });
  // The code and series boxes only move the list to the first match.
  for (auto [b, prefix] :
       {std::pair{MaskEdBox40, "CODDES LIKE '"}, std::pair{MaskEdBox3, "NUMEROBIS LIKE '"}}) {
    ui::MaskEdBox* searched = b;
    const QString pre = QLatin1String(prefix);
    connect(searched, &QLineEdit::textChanged, this, [this, ricTab, searched, pre] {
      if (SSTab1->Tab() == 0 && !ricTab()) core::ElaboraRicerca(DatMov->recordset(), searched, pre);
    });
    core::onLostFocus(searched, [this, ricTab, filled, searched, pre] {
      if (SSTab1->Tab() == 0 && ricTab() && filled(searched))
        core::ElaboraRicerca(DatMov->recordset(), searched, pre);
    });
  }
}

// Runs only on the first tab, with the list in view and already opened, and while CmdAttivo is
// off; otherwise a change of text made by code would query a list that isn't ready. The condition
// replaces the list's statement, so searches in different boxes don't add up.
void frmComm::VerSql(QLineEdit* b, const QString& column) {
  if (SSTab1->Tab() != 0 || card_->onCard() || CmdAttivo || !listOpened_) return;
  core::runProcedure(QStringLiteral("Sect. VerSql()"), [&] {
    ui::Hourglass busy;
    const QString text = b->text().trimmed();
    QString condition;
    if (!text.isEmpty()) {
      // The number is searched by its leading digits, as the other columns' texts.
      const QString target = column == QLatin1String("NUMERO_DOC")
                                 ? QStringLiteral("CAST(NUMERO_DOC AS VARCHAR(20))")
                                 : column;
      // Typing 12 finds 12, 120 and 1234 but not 312, since the wildcard stands only at the end.
      // The cast makes the numeric key comparable as text.
      condition = QStringLiteral(" WHERE ") + db::sql::typedLike(target, text + QLatin1Char('%'));
    }
    // With quick access on, an empty search goes back to the shortened list, while a search with
    // text gets a statement of its own, without a row limit and with the highest numbers first, so
    // that older records can be found too.
    QString sql = listSql(condition, core::session().AccessoRapido && condition.isEmpty());
    if (core::session().AccessoRapido && !condition.isEmpty())
      sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + TBCom + condition +
            QStringLiteral(" ORDER BY NUMERO_DOC DESC");
    QString none;
    core::QueryDB2(DatMov, QString(), sql, none);
  });
}

// Has the same guards as VerSql, but leaves the condition to QueryDB1, which receives the box
// itself.
void frmComm::VerSql1() {
  if (SSTab1->Tab() != 0 || card_->onCard() || CmdAttivo || !listOpened_) return;
  core::runProcedure(QStringLiteral("Sect. VerSql1()"), [&] {
    const bool fast = core::session().AccessoRapido;
    QString statement = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + TBCom;
    QString order = QStringLiteral("NUMERO_DOC");
    if (fast) order += QStringLiteral(" DESC");
    // The limit travels at the end of the ordering text, as QueryDB1 takes statement and order
    // separately. It applies only while the name box is empty; a typed name searches the whole
    // table.
    if (fast && MaskEdBox11->text().trimmed().isEmpty()) order += QStringLiteral(" LIMIT 26");
    core::QueryDB1(this, DatMov, statement, order, MaskEdBox11);
  });
}

// A blank group or state adds no term. The approval is compared by its position in the list, so
// the first entry, 0, is a real filter and only -1 means none.
QStringList frmComm::toolbarFilters() const {
  QStringList terms;
  const QString group = mainTool(12)->text().trimmed();
  if (!group.isEmpty()) terms << QStringLiteral("GRUPPO_MRC = ") + db::sql::quoteText(group);
  const QString state = mainTool(14)->text().trimmed();
  if (!state.isEmpty()) terms << QStringLiteral("EVASO = ") + db::sql::quoteText(state);
  if (mainTool(15)->listIndex() >= 0)
    terms << QStringLiteral("VISTOP = ") + QString::number(mainTool(15)->listIndex());
  return terms;
}

void frmComm::ActiveBar22_ComboSelChange(const QString& tool) {
  // The destination year serves DuplicaComm, which reads it when copying; choosing it must not
  // reload the list.
  if (tool == QLatin1String("Anno Dest.")) return;
  ui::Tool* changed = mainTool(tool);
  if (!changed || changed->type() != ui::ToolType::Combo || changed->listIndex() < 0) return;
  core::runProcedure(QStringLiteral("Sect. ActiveBar22_ComboSelChange()"), [&] {
    ui::Hourglass busy;
    // The three filters at once; the opening context's customer or record is dropped.
    const QStringList terms = toolbarFilters();
    const QString condition = terms.isEmpty()
                                  ? QString()
                                  : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    const bool year = tool == QLatin1String("Anno");
    // Form_Activate comes before the statements are built, the same order as in ApriGestComm.
    // Before the list has been opened, a change of year does nothing.
    if (year) {
      if (!listOpened_) return;
      Form_Activate();
    }
    const bool fast = core::session().AccessoRapido;
    QString sql = listSql(condition, false);
    // The stored statement carries no condition, so neither the filters nor the opening context
    // remain in it.
    SqlFAD0 = listSql(QString(), fast);
    if (fast) {
      // With quick access on, the shortened form serves an unfiltered list and a change of year; a
      // filter within the same year reads every match, highest number first.
      sql = listSql(condition, condition.isEmpty() || year);
      if (!condition.isEmpty() && !year)
        sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + TBCom + condition +
              QStringLiteral(" ORDER BY NUMERO_DOC DESC");
    }
    RifCli->setText(QStringLiteral("0"));
    if (!year) {
      QString none;
      core::QueryDB2(DatMov, QString(), sql, none);
    } else {
      // Another year means other tables, so both data controls are opened again. The rows control
      // gets an empty result from the new rows table, which replaces the one of the previous year.
      const QString path = core::session().PathDitta + QStringLiteral("COMMESSE.mdf");
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      if (core::ApriDBAdo(this, DatMov, path, sql, cn, rs) != 0) return;
      db::ConnectionPtr cn1;
      db::RecordsetPtr rs1;
      if (core::ApriDBAdo(
              this, DatMovv, path,
              QStringLiteral("SELECT NUMERO_DOC FROM ") + TBComm + QStringLiteral(" LIMIT 0"), cn1,
              rs1) != 0)
        return;
    }
    if (MaskEdBox19->isEnabled()) MaskEdBox19->setFocus();
  });
}

// ---- The opener -------------------------------------------------------------------------------

int ApriGestComm(const QString& mode, int context, const QString& caption, QObject* owner,
                 const QVariant& filter, const QVariant& year) {
  Q_UNUSED(owner);
  // "P" in either case opens the quotes and any other mode the job orders. The two kinds have
  // different keys and tags but share the window class and the steps below.
  const bool quotes = mode.trimmed().toUpper() == QLatin1String("P");
  core::OpenerShape s;
  s.name = QStringLiteral("ApriGestComm");
  s.window = QStringLiteral("frmComm");
  s.key = quotes ? QStringLiteral("Tremilauno") : QStringLiteral("Tremila");
  s.tag = quotes ? QStringLiteral("Gestione Preventivi Contratti")
                 : QStringLiteral("Gestione Commesse Contratti");
  s.caption = core::CaptionSource::passed(caption);
  const QString tool = quotes ? QStringLiteral("Preventivi Produz.") : QStringLiteral("Commesse");
  // The arguments are captured by copy. This step leaves the list's statement in SqlFAD0, from
  // which `opened` later fills the window, so it has to come first.
  s.prepare = [=](QWidget* window) {
    auto* w = static_cast<frmComm*>(window);
    w->setKind(quotes ? kJobQuotes : kJobOrders);
    const bool years = w->Form_Initialize();
    // A ticket's job order of another year: that year, when its tables are there.
    bool known = true;
    if (years && context == 23) {
      // Years are compared by their last two digits, so "2024" matches an entry ending in "24"; if
      // several match, the last one wins. A blank or unlisted year leaves `known` false and the
      // list empty, rather than showing the same number from another year.
      const QString wanted = year.toString().trimmed().right(2);
      ui::Tool* anno = w->mainTool(10);
      int found = -1;
      for (int i = 0; i < anno->listCount(); ++i)
        if (!wanted.isEmpty() && anno->listItem(i).right(2) == wanted) found = i;
      known = found >= 0;
      // Without the blocker, setting the year could start the combo's change handler while the
      // window is still being prepared.
      const QSignalBlocker quiet(w->ActiveBar22);
      if (known) anno->setListIndex(found);
    }
    w->Form_Activate();
    QString condition;
    if (context == 22) {
      // A customer that is not a whole number becomes 0, both in the box and in the condition.
      const qlonglong code = wholeNumber(filter).value_or(0);
      w->RifCli->setText(QString::number(code));
      condition = QStringLiteral(" WHERE CODICE_CF = ") + QString::number(code);
    } else if (context == 23) {
      const std::optional<qlonglong> number = wholeNumber(filter);
      condition = known && number
                      ? QStringLiteral(" WHERE NUMERO_DOC = ") + QString::number(*number)
                      : QStringLiteral(" WHERE 1 = 0");
    }
    // The company's layouts of the list and rows grids for the kind.
    production::PersGridCP2(quotes ? QStringLiteral("P") : QStringLiteral("C"),
                            {w->GridMov, w->GridMovv, w->MaskEdBox20, w->MaskEdBox40});
    // Follows the layouts, because the select list is built from the grid's columns. The added
    // names are fields the list must carry whatever the layout shows.
    w->StrAdo0 = core::CampiGrid(w->GridMov) +
                 QStringLiteral(
                     ", NUMERO, NUMEROBIS, TIPO_CAUS, CLFR_CAUS, DEPOSITO, COLLPES1, "
                     "RUNDOC, CODICE_CF, DATACONS, DESPROD, RICARSCON");
    w->SqlFAD0 = w->listSql(condition, core::session().AccessoRapido);
  };
  s.show = core::ShowMode::None;
  s.opened = [quotes](QWidget* window) {
    auto* w = static_cast<frmComm*>(window);
    // A company without any job-order year sees the window disabled, over no list.
    if (w->mainTool(10)->listCount() > 0) {
      const QString path = core::session().PathDitta + QStringLiteral("COMMESSE.mdf");
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      db::ConnectionPtr cn1;
      db::RecordsetPtr rs1;
      if (core::ApriDBAdo(w, w->DatMov, path, w->SqlFAD0, cn, rs) != 0 ||
          core::ApriDBAdo(
              w, w->DatMovv, path,
              QStringLiteral("SELECT NUMERO_DOC FROM ") + w->TBComm + QStringLiteral(" LIMIT 0"),
              cn1, rs1) != 0) {
        // Not shown: the window goes with its key.
        delete w;
        return;
      }
      // From here on the search boxes and the year tool pass their guards. A window without years
      // never gets this far, so its searches stay idle.
      w->setListOpened();
      if (!core::session().FastExe && rs && rs->RecordCount() > 0) rs->MoveLast();
    }
    ui::DoEvents();
    // A configured placement is used as it is. When it is 0, quotes take 500 and job orders keep
    // 0.
    int position = core::placementMode();
    if (position == 0) position = quotes ? 500 : 0;
    if (core::VisFinest(core::mainWindow(), w, position) != 0)
      throw std::runtime_error("The job-order window could not be shown");
  };
  // Context 2 switches the menu tool off while the window opens; the tool to be given back is
  // named for every context.
  if (context == 2) s.toolsOff = {{QStringLiteral("Contratti"), tool}};
  s.toolsBack = {{QStringLiteral("Contratti"), tool}};
  s.edition = 2;
  s.shown = [](QWidget* window) {
    auto* w = static_cast<frmComm*>(window);
    // The coded lists of the states (10) and of the approvals (11), in other languages.
    core::DizionCmbBx(10, 1, w->mainTool(14), false);
    core::DizionCmbBx(11, 1, w->mainTool(15), false);
    core::DizionCmbBx(10, 1, w->Combo3, false);
    // The company's own captions over the window's texts.
    w->applyCaptions();
    if (w->MaskEdBox19->isEnabled()) w->MaskEdBox19->setFocus();
  };
  s.section = [](int) -> QString { return QString(); };
  return core::runOpener(s);
}

void registerJobOrderWindow() {
  core::registerWindow<frmComm>(QStringLiteral("frmComm"));
  core::registerWindowOpener(
      QStringLiteral("ApriGestComm"), QStringLiteral("frmComm"), [](QVariantList& args) {
        // Arguments are taken by position, and a missing one yields an empty value: a call without
        // a year, for instance, passes an invalid QVariant, which context 23 treats as a year not
        // found.
        return ApriGestComm(args.value(0).toString(), args.value(1).toInt(),
                            args.value(2).toString(), args.value(3).value<QObject*>(),
                            args.value(4), args.value(5));
      });
}

}  // namespace joborders
