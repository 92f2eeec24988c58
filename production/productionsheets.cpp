/*
 * Keeps a replaceable factory for a window, and prepares and shows the window it makes. The opener
 * calls the factory and passes the result on; the preparation builds the queries, opens six data
 * controls in turn and then adjusts the tools to the kind of call. An article number above 0
 * narrows the list to that article, while 0 loads the whole list. The main toolbar's tool is
 * disabled at the start and tied to the window's lifetime, which keeps a second window from being
 * opened through it.
 */
#include "production/productionsheets.h"

#include <tuple>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/lookups.h"
#include "core/windows/openerparts.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace production {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// A function-local static is built on first use, so a factory can be registered during static
// initialisation whatever the order of the source files.
ProductionSheetsFactory& sheetsFactory() {
  static ProductionSheetsFactory f;
  return f;
}

const QString kSheetsBand = QStringLiteral("Analisi");
const QString kSheetsTool = QStringLiteral("Schede Produzione");

}  // namespace

// The factory is stored before the refresh because the opener's availability test reads it; in the
// reverse order the refresh would see the old state.
void registerProductionSheets(ProductionSheetsFactory factory) {
  sheetsFactory() = std::move(factory);
  core::refreshOpenerAvailability();
}

bool productionSheetsAvailable() { return static_cast<bool>(sheetsFactory()); }

void ApriSchedeProd(ProductionSheetsWindow* w, qlonglong article, bool callerEditing) {
  const core::Session& s = core::session();
  core::runProcedure(QString(), [&] {
    ui::Hourglass hourglass;
    ui::ToolBands* bar = core::mainToolbar();
    // Null when there is no main toolbar or it lacks the tool; the window then keeps its own
    // title.
    ui::Tool* gate = bar ? bar->tool(kSheetsBand, kSheetsTool) : nullptr;
    if (gate) gate->setEnabled(false);
    core::formAperti().Add(w, QStringLiteral("Duemilaventi"));
    // The main window's tool comes back when the sheets window goes.
    core::registerSingleInstance(w, QString(), bar, {{kSheetsBand, kSheetsTool}});
    if (gate) w->setWindowTitle(gate->caption());
    core::priceFormats(w, {QStringLiteral("GridMov"), QStringLiteral("GridMovv")});
    w->StrAdo0 = core::CampiGrid(w->GridMov) + QStringLiteral(", NUMERO, CODICE_MAT, SPPR, ESCL");
    QString sql = QStringLiteral("SELECT ") + w->StrAdo0 + QStringLiteral(" FROM tbSdPrd");
    // For article 57 with FindA at 1 the statement ends "FROM tbSdPrd WHERE NUMERO = 57 ORDER BY
    // CODICE, CODICE_CF, CONFIRM DESC, LOTTO, DATA".
    if (article > 0) sql += QStringLiteral(" WHERE NUMERO = ") + QString::number(article);
    sql += s.FindA > 1
               ? QStringLiteral(" ORDER BY DESCRIZION, CODICE_CF, CONFIRM DESC, LOTTO, DATA")
               : QStringLiteral(" ORDER BY CODICE, CODICE_CF, CONFIRM DESC, LOTTO, DATA");
    // Only the whole list is cut to 26 rows; the sheets of a single article are read in full.
    // LIMIT has to follow the ORDER BY.
    if (article == 0 && s.AccessoRapido) sql += QStringLiteral(" LIMIT 26");
    w->SqlFAD0 = sql;
    const QString produz = s.PathDitta + QStringLiteral("PRODUZ.mdf");
    const QString clienti = s.PathDitta + QStringLiteral("CLIENTI.mdf");
    const QString varie = s.PathAltro + QStringLiteral("VARIE.mdf");
    const QString articoli = s.PathDitta + QStringLiteral("ARTICOLI.mdf");
    const QString articleSql =
        article > 0
            ? QStringLiteral("SELECT NUMERO, CODICE, DESCRIZION FROM tbArticoli WHERE NUMERO = ") +
                  QString::number(article)
            : QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE 1 = 0");
    // The tuples hold pointers to the path strings above, which must therefore outlive the loop.
    // Queries with "1 = 0" bind a control to its table without reading rows.
    const std::tuple<db::DataControl*, const QString*, QString> data[] = {
        {w->DatMov, &produz, w->SqlFAD0},
        {w->DatMovv, &produz, QStringLiteral("SELECT SQZ FROM tbSdPrdd WHERE 1 = 0")},
        {w->DatCF, &clienti, QStringLiteral("SELECT CODICE FROM tbClienti WHERE 1 = 0")},
        {w->DatMat, &varie,
         QStringLiteral("SELECT * FROM tbMateriali WHERE DISATT = 0 ORDER BY XXX")},
        {w->DatLot, &varie, QStringLiteral("SELECT * FROM tbLotti ORDER BY CODICE")},
        {w->DatArticol, &articoli, articleSql}};
    // Each control gets its own connection and recordset variables. The first open that fails ends
    // the preparation, leaving the later controls unopened and the window unshown.
    for (const auto& [control, path, text] : data) {
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      if (core::ApriDBAdo(w, control, *path, text, cn, rs) != 0) return;
    }
    if (article > 0) w->RifArt = article;
    w->OnOffMain = callerEditing;
    const db::RecordsetPtr list = w->DatMov->recordset();
    if (article == 0 && !s.FastExe && list && !(list->bof() && list->eof())) list->MoveLast();
    // toolById needs a band name: the first band of the bar is used, or the common one when the
    // bar has none.
    const QString band =
        w->ActiveBarPrc->bands().isEmpty() ? core::kBand : w->ActiveBarPrc->bands().first()->name();
    auto tool = [&](int id) { return w->ActiveBarPrc->toolById(band, id); };
    if (article > 0) {
      if (ui::Tool* t = tool(6)) t->setEnabled(false);
    } else {
      for (int id : {7, 8, 11})
        if (ui::Tool* t = tool(id)) t->setVisible(true);
    }
    // The four fields are locked only when an article is given and its window is being edited; in
    // the other cases tools 0 and 5 are hidden instead. Article 57 without editing thus leaves the
    // fields enabled, hides 0 and 5, and has tool 6 disabled from above.
    if (callerEditing && article > 0) {
      for (QWidget* f : {w->MaskRic0, w->MaskRic1, w->MaskRic2, w->MaskRic3})
        if (f) f->setEnabled(false);
    } else {
      for (int id : {0, 5})
        if (ui::Tool* t = tool(id)) t->setVisible(false);
    }
    ui::restorePointer();
    // A failed show returns here, so focus is not given to a window that did not appear.
    if (core::VisFinest(core::mainWindow(), w, 0) != 0) return;
    w->setFocus();
  });
}

// Only arguments 0 and 3 are used, since the article's code and description are read again from
// its number. Missing arguments read as 0 and false, which opens the whole list without editing.
void registerProductionSheetsOpener() {
  core::registerOpener(
      QStringLiteral("ApriSchedeProd"),
      [](QVariantList& args) {
        ProductionSheetsWindow* w = sheetsFactory()(nullptr);
        if (!w) return;
        ApriSchedeProd(w, args.value(0).toLongLong(), args.value(3).toBool());
      },
      [] { return productionSheetsAvailable(); });
}

}  // namespace production
