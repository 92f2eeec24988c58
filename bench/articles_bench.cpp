// The article window on 100,000 articles, against the bare queries it needs (goal: under 2x):
// ApriArticoli up to the shown window (the articles joined with the main deposit's stock,
// sorted by description, and the lookups opened) followed by a code search that re-queries
// the list, against the same list statement and the same search statement run bare with the
// rows a list shows first.
//
//   articles_bench [rows]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                            PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <QSqlQuery>
#include <cstdio>

#include "articles/frmPrdArt.h"
#include "articles/module.h"
#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "docengine/neighbours.h"
#include "docengine/schema.h"
#include "pickers/neighbours.h"
#include "pickers/seeka.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

using namespace platform::db;

namespace {

constexpr int kFirstRows = 128;

const char* const kList =
    "SELECT CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, ORDINATO, IMPEGNATO, QTAPROD, "
    "tbArticoli.NUMERO FROM tbArticoli INNER JOIN tbArt ON tbArticoli.NUMERO = tbArt.NUMERO";

void firstRows(Connection& cn, const QString& sql) {
  QSqlQuery q = cn.exec(sql);
  for (int n = 0; n < kFirstRows && q.next();) ++n;
}

void runArticles(const char* backend, int rowCount) {
  core::Session& s = core::session();
  s.QrySel = true;
  ConnectionPtr art;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + "ARTICOLI.mdf", QString(), art, none) != 0)
    return;
  for (const char* t :
       {"tbArticoli", "tbArt", "tbDepositi", "tbCodAlt", "tbVarianti", "tbCodici", "tbArtForn"})
    schema::ensureTable(*art, QLatin1String(t));
  art->Execute("DELETE FROM tbArticoli");
  art->Execute("DELETE FROM tbArt");
  art->Execute("DELETE FROM tbDepositi");
  art->Execute("INSERT INTO tbDepositi (CODICE, TIPO) VALUES (1, 'Principale')");
  art->BeginTrans();
  for (int i = 1; i <= rowCount; ++i) {
    art->Execute("INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION) VALUES (?, ?, ?)",
                 {i, QString("A%1").arg(i, 6, 10, QChar('0')),
                  QString("ARTICOLO %1").arg((i * 7919) % rowCount, 6, 10, QChar('0'))});
    art->Execute("INSERT INTO tbArt (NUMERO, QUANTITA) VALUES (?, ?)", {i, i % 50});
  }
  art->CommitTrans();

  const QString search = QString::fromLatin1(kList) + " WHERE CODICE LIKE 'A0123%' ORDER BY CODICE";
  const Timing bare = timed([&] {
    firstRows(*art, QString::fromLatin1(kList) + " ORDER BY DESCRIZION");
    firstRows(*art, search);
  });
  const Timing window = timed([&] {
    articles::ApriArticoli(QString());
    auto* w = qobject_cast<articles::frmPrdArt*>(core::formAperti().find("Uno"));
    if (!w) return;
    w->MaskEdBox52->setText("A0123");
    w->VerSql(w->MaskEdBox52, "CODICE");
    w->Form_Unload();
    delete w;
  });

  std::printf("%s, %d articles\n", backend, rowCount);
  printTiming("bare list and code search, first rows", bare);
  printTiming("ApriArticoli and a code search", window);
  printRatio("ratio", bare, window, "under 2");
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
        articles::registerModule();
      },
      runArticles);
}
