// The text listing layout against the bare work it does: StampVid over 20,000 tbStamp rows
// (four fields on each of 5,000 grid rows, 60-line pages) as a ratio to reading the same rows
// and inserting the same lines with bare statements in one transaction (goal: under 2x).
//
//   stampvid_bench [rows]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                            PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "platform/db/catalogcreation.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "print/module.h"
#include "print/stampvid.h"

using namespace platform::db;

namespace {

void runLayout(const char* backend, int rowCount) {
  core::Session& s = core::session();
  s.NumUtente = 1;
  s.RighePortr = 60;
  ConnectionPtr cn;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathAltro + "DITTE.mdf", QString(), cn, none) != 0)
    return;
  cn->Execute("DELETE FROM tbStamp");
  cn->BeginTrans();
  for (int i = 0; i < rowCount; ++i) {
    const int line = i / 4;
    cn->Execute(
        "INSERT INTO tbStamp (NUMEROUT, POSTAZIONE, PAGINA, RIGA, COLONNA, DATI) VALUES "
        "(?, ?, ?, ?, ?, ?)",
        {s.NumUtente, s.NomeHost, 1 + line / 50, line % 50, (i % 4) * 40,
         QString("field %1").arg(i)});
  }
  cn->CommitTrans();
  auto table = Recordset::create();
  table->Open("SELECT * FROM tbStamp WHERE NUMEROUT = ? AND POSTAZIONE = ?", cn, adOpenKeyset,
              adLockOptimistic, {s.NumUtente, s.NomeHost});

  // The bare work: read the rows in order, insert as many 200-character lines.
  const Timing bare = timed([&] {
    cn->Execute("DELETE FROM tbStamp1 WHERE NUMEROUT = ? AND POSTAZIONE = ?",
                {s.NumUtente, s.NomeHost});
    int lines = 0;
    {
      QSqlQuery q = cn->exec(
          "SELECT PAGINA, RIGA, COLONNA, DATI FROM tbStamp WHERE NUMEROUT = ? AND POSTAZIONE = ? "
          "ORDER BY PAGINA, RIGA, COLONNA",
          {s.NumUtente, s.NomeHost});
      while (q.next()) ++lines;
    }
    // The lines StampVid writes: every page but the last padded to 60 lines.
    const int pages = (rowCount / 4 + 49) / 50;
    lines = (pages - 1) * 60 + 50;
    const QString line(200, ' ');
    cn->BeginTrans();
    for (int i = 0; i < lines; ++i)
      cn->Execute("INSERT INTO tbStamp1 (NUMEROUT, POSTAZIONE, DATI) VALUES (?, ?, ?)",
                  {s.NumUtente, s.NomeHost, line});
    cn->CommitTrans();
  });
  const Timing layout = timed([&] {
    RecordsetPtr lines = print::StampVidLines(cn, table, 1, 0);
    if (lines) lines->Close();
  });
  std::printf("%s, %d tbStamp rows\n", backend, rowCount);
  printTiming("bare read and inserts", bare);
  printTiming("StampVid", layout);
  printRatio("ratio", bare, layout, "under 2");
  table->Close();
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 20000, [] { print::registerModule(); }, runLayout);
}
