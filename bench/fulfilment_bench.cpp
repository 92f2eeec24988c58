// Fulfilling a customer order of 1,000 lines into a new delivery note from the order window
// ("Evasione", the fulfilment dialog confirmed at once), as a ratio to the conversion engine's
// run alone on the same order (goal: under 1.5x): the fulfilment adds the dialog, the target's
// numbering and header, the locks, the references and the one transaction around the engine.
//
//   fulfilment_bench [lines]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                               PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "bench/conversioncompany.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "docengine/schema.h"
#include "orders/frmEvas.h"
#include "orders/frmPrdPO.h"
#include "orders/module.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

using namespace platform::db;
using namespace conversionbench;

namespace {

// The order's window on its card in edit, as the user leaves it before "Evasione".
orders::frmPrdPO* orderCard() {
  QVariantList args{QVariant::fromValue<QObject*>(nullptr),
                    6,
                    QVariant::fromValue<QObject*>(nullptr),
                    QString(),
                    QStringLiteral("Ordini"),
                    0};
  core::openWindow(QStringLiteral("ApriGestOrdini"), args);
  auto* w = qobject_cast<orders::frmPrdPO*>(core::formAperti().find(QStringLiteral("Sei")));
  if (!w) return nullptr;
  w->SSTab1->setTab(1);
  w->OnOff(true);
  return w->RecBloccato() == -1 ? w : nullptr;
}

void closeCard(orders::frmPrdPO* w) {
  if (!w) return;
  if (w->SSTab1->Tab() == 1) w->SSTab1->setTab(0);
  w->close();
  delete w;
  QApplication::processEvents();
}

// One fulfilment from the window, timed from the click to the end of the run; negative when
// it did not make the note's rows.
double fulfilment(Company& c) {
  resetCompany(c);
  c.bolle->Execute("DELETE FROM tbMov25 WHERE NUMERO_DOC <> ?", {c.note});
  orders::frmPrdPO* w = orderCard();
  if (!w) return -1;
  platform::ui::Tool* tool = w->ActiveBarPrc->tool(QStringLiteral("Principale"), "Evasione");
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<orders::frmEvas*>(QApplication::activeModalWidget()))
      d->ConfermaEvas();
  });
  QElapsedTimer t;
  t.start();
  tool->click();
  const double ms = t.nsecsElapsed() / 1e6;
  closeCard(w);
  return converted(c) ? ms : -1;
}

void runFulfilment(const char* backend, int lines) {
  Company c;
  if (!buildCompany(c, lines)) return;
  // The books of the year, the payment terms the card shows and the customers' catalog.
  ConnectionPtr varie;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathAltro + "VARIE.mdf", QString(), varie,
                      none) != 0)
    return;
  schema::ensureTable(*varie, "tbPagam");
  schema::ensureTable(*c.bolle, "tbBol25");
  c.bolle->Execute("DELETE FROM tbBol25");
  c.bolle->Execute("INSERT INTO tbBol25 (CODICE, TIPO) VALUES ('1', 'Principale')");
  ConnectionPtr clienti = openCatalog("CLIENTI");
  if (clienti) schema::ensureTable(*clienti, "tbClienti");
  platform::ui::Dialogs::startScript();
  std::printf("%s, %d lines\n", backend, lines);
  if (engineConversion(c) < 0 || fulfilment(c) < 0) {
    std::printf("    %-34s failed\n", "EvasOrdini");
    for (const auto& b : platform::ui::Dialogs::shown())
      std::printf("      %s\n", qPrintable(b.text));
    platform::ui::Dialogs::stopScript();
    return;
  }
  const Timing engine = timedBy([&] { return engineConversion(c); });
  printTiming("MovInvv", engine);
  const Timing whole = timedBy([&] { return fulfilment(c); });
  printTiming("Evasione", whole);
  printRatio("ratio", engine, whole, "under 1.5");
  platform::ui::Dialogs::stopScript();
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 1000,
      [] {
        docengine::registerSchema();
        orders::registerModule();
      },
      runFulfilment);
}
