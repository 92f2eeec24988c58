// SeekA opening the article selection window on 100,000 articles, against the bare list
// query it needs (goal: under 1.5x): SeekA for a customer order up to the window's modal show
// (the article list joined with the deposit's stock totals and sorted by description, the
// stock lots, commitments, group discounts, alternative codes, price lists and article codes
// opened empty), against the same list statement run bare with the rows a list shows first.
//
//   seeka_bench [rows]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                         PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "docengine/neighbours.h"
#include "docengine/schema.h"
#include "pickers/neighbours.h"
#include "pickers/seeka.h"
#include "pickers/selectionwindow.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"

using namespace platform::db;

namespace {

// The rows a list reads when it opens.
constexpr int kFirstRows = 128;

// The window the launcher shows: the designed surface, no behaviour of its own.
class BenchSelectionWindow : public pickers::SelectionWindow {
 public:
  void MaskEdBox1_GotFocus() override {}
  void MaskEdBox1_LostFocus() override {}
  void CalcTot() override {}

 protected:
  void deliver(const pickers::PickTarget&) override {}
};

// A customer order's window: its header and rows.
class BenchOrder : public QDialog {
 public:
  explicit BenchOrder(const QString& cs) {
    for (const char* name : {"DatMov", "DatMovv"}) {
      auto* dat = new DataControl(this, QLatin1String(name));
      dat->setConnectionString(cs);
      dat->setRecordSource(QLatin1String(name) == QLatin1String("DatMov")
                               ? "SELECT * FROM tbMovOC WHERE NUMERO_DOC = 1"
                               : "SELECT * FROM tbMovvOC WHERE NUMERO_DOC = 1");
      dat->Refresh();
    }
    core::formAperti().Add(this, "Sei");
  }
  ~BenchOrder() override { core::formAperti().discard("Sei", this); }
};

void onWindow(std::function<void(pickers::SelectionWindow&)> act) {
  QTimer::singleShot(0, [act] {
    if (auto* w = qobject_cast<pickers::SelectionWindow*>(QApplication::activeModalWidget())) {
      act(*w);
      return;
    }
    onWindow(act);
  });
}

void runSeekA(const char* backend, int rowCount) {
  core::Session& s = core::session();
  ConnectionPtr art;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + "ARTICOLI.mdf", QString(), art, none) != 0)
    return;
  for (const char* t : {"tbArticoli", "tbArt", "tbSituaz", "tbSituaz0", "tbListGrp", "tbCodAlt",
                        "tbListP", "tbCodici"})
    schema::ensureTable(*art, QLatin1String(t));
  art->Execute("DELETE FROM tbArticoli");
  art->Execute("DELETE FROM tbArt");
  art->BeginTrans();
  for (int i = 1; i <= rowCount; ++i) {
    art->Execute("INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION) VALUES (?, ?, ?)",
                 {i, QString("A%1").arg(i, 6, 10, QChar('0')),
                  QString("ARTICOLO %1").arg((i * 7919) % rowCount, 6, 10, QChar('0'))});
    art->Execute("INSERT INTO tbArt (NUMERO, QUANTITA) VALUES (?, ?)", {i, i % 50});
  }
  art->CommitTrans();
  ConnectionPtr mov;
  core::ApriDBAdo(nullptr, nullptr, s.PathDitta + "MOVIMENT.mdf", QString(), mov, none);
  for (const char* t : {"tbMovOC", "tbMovvOC"}) schema::ensureTable(*mov, QLatin1String(t));
  mov->Execute("DELETE FROM tbMovOC");
  mov->Execute("INSERT INTO tbMovOC (NUMERO_DOC, CODICE_CF, DEPOSITO) VALUES (1, 12, 0)");
  BenchOrder order(mov->ConnectionString());

  const Timing bare = timed([&] {
    QSqlQuery q = art->exec(
        "SELECT * FROM tbArticoli INNER JOIN tbArt ON tbArticoli.NUMERO = tbArt.NUMERO "
        "ORDER BY DESCRIZION");
    for (int n = 0; n < kFirstRows && q.next();) ++n;
  });
  // The same statement through a recordset, as the window's list opens it.
  const Timing recordset = timed([&] {
    RecordsetPtr rs = Recordset::create();
    rs->Open(
        "SELECT * FROM tbArticoli INNER JOIN tbArt ON tbArticoli.NUMERO = tbArt.NUMERO "
        "ORDER BY DESCRIZION",
        art->ConnectionString());
  });
  const Timing open = timedBy([&order] {
    QElapsedTimer t;
    double ms = 0;
    onWindow([&](pickers::SelectionWindow& w) {
      ms = t.nsecsElapsed() / 1e6;
      w.cancel();
    });
    t.start();
    pickers::SeekA(&order, "6", "6");
    return ms;
  });

  std::printf("%s, %d articles\n", backend, rowCount);
  printTiming("bare list query, first rows", bare);
  printTiming("the list's recordset opened", recordset);
  printTiming("SeekA to the modal show", open);
  printRatio("ratio", bare, open, "under 1.5");
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 100000,
      [] {
        platform::ui::Dialogs::startScript();
        docengine::registerSchema();
        docengine::registerNeighbourTables();
        pickers::registerNeighbourTables();
        pickers::registerSelectionTables();
        core::registerForm("frmSeekA", [](QWidget* parent) -> QDialog* {
          auto* w = new BenchSelectionWindow;
          w->setParent(parent, w->windowFlags());
          return w;
        });
      },
      runSeekA);
}
