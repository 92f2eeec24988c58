// The article selection window's searches over 100,000 articles, against the same queries
// run bare (goal: under 2x): a code prefix typed into the code field and a two-word
// description typed into the description field of a window whose lists are re-queried by
// each search (QrySel), each up to the list showing its first rows, against the statement
// the search runs, bound the same way, with the rows a list shows first.
//
//   seeka_search_bench [rows]   SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                               PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <QLabel>
#include <QSqlQuery>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "docengine/neighbours.h"
#include "docengine/schema.h"
#include "lines/frmSeekA.h"
#include "pickers/neighbours.h"
#include "pickers/seeka.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

using namespace platform::db;

namespace {

// The rows a list reads when it opens.
constexpr int kFirstRows = 128;

const char* const kJoin =
    "SELECT * FROM tbArticoli INNER JOIN tbArt ON tbArticoli.NUMERO = tbArt.NUMERO";

// The statement run bare, its values bound, up to the rows a list shows first.
void bareQuery(const ConnectionPtr& cn, const QString& sql, const QVariantList& values) {
  QSqlQuery q = cn->exec(sql, values);
  for (int n = 0; n < kFirstRows && q.next();) ++n;
}

void runSearches(const char* backend, int rowCount) {
  core::Session& s = core::session();
  ConnectionPtr art;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + "ARTICOLI.mdf", QString(), art, none) != 0)
    return;
  for (const char* t : {"tbArticoli", "tbArt", "tbSituaz", "tbSituaz0"})
    schema::ensureTable(*art, QLatin1String(t));
  art->Execute("DELETE FROM tbArticoli");
  art->Execute("DELETE FROM tbArt");
  art->BeginTrans();
  for (int i = 1; i <= rowCount; ++i) {
    art->Execute("INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION) VALUES (?, ?, ?)",
                 {i, QString("A%1").arg(i, 6, 10, QChar('0')),
                  QString("VITE %1 ACCIAIO").arg((i * 7919) % rowCount, 6, 10, QChar('0'))});
    art->Execute("INSERT INTO tbArt (NUMERO, QUANTITA) VALUES (?, ?)", {i, i % 50});
  }
  art->CommitTrans();

  s.QrySel = true;
  s.FastExe = false;
  s.RicIa = false;
  s.LimitMg = false;
  lines::frmSeekA w;
  w.vrf->setText("6");
  w.DatSeekA->setConnectionString(art->ConnectionString());
  w.DatSeekA->setRecordSource(QLatin1String(kJoin) + QStringLiteral(" LIMIT 0"));
  w.DatSeekA->Refresh();

  const QString join = QLatin1String(kJoin);
  const Timing codeBare = timed([&] {
    bareQuery(art, join + " WHERE CODICE LIKE ? ORDER BY CODICE", {QStringLiteral("A01%")});
  });
  const Timing codeWindow = timed([&] {
    w.MaskEdBox6->setText("A01");
    w.VerSql(w.MaskEdBox6, "CODICE");
  });
  const Timing wordsBare = timed([&] {
    bareQuery(art, join + " WHERE DESCRIZION LIKE ? AND DESCRIZION LIKE ? ORDER BY DESCRIZION",
              {QStringLiteral("%ACCIAIO%"), QStringLiteral("%0012%")});
  });
  const Timing wordsWindow = timed([&] {
    w.MaskEdBox7->setText("ACCIAIO 0012");
    w.VerSql(w.MaskEdBox7, "DESCRIZION");
  });

  std::printf("%s, %d articles\n", backend, rowCount);
  printTiming("code prefix, bare query", codeBare);
  printTiming("code prefix, in the window", codeWindow);
  printRatio("ratio", codeBare, codeWindow, "under 2");
  printTiming("two description words, bare query", wordsBare);
  printTiming("two description words, in the window", wordsWindow);
  printRatio("ratio", wordsBare, wordsWindow, "under 2");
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
      },
      runSearches);
}
