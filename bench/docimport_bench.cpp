// The document import of delivery notes against the bare finds and writes of the same
// documents: a file of 1,000 delivery notes of 10 rows each (a new note per head line, its
// customer's code, each row's article code, quantity and amount) imported by the layout's run,
// one transaction per note, as a ratio to one transaction per note that finds the note by its
// number, takes the next number, inserts the header, finds each row's article by its code and
// inserts the row, then totals the rows and updates the header with bound statements (goal:
// under 3x).
//
//   docimport_bench [notes]   SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                             PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

#include "accounting/schema.h"
#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/session/session.h"
#include "docengine/documents.h"
#include "docengine/schema.h"
#include "exchange/dockinds.h"
#include "exchange/docrun.h"
#include "exchange/engine.h"
#include "exchange/format.h"
#include "exchange/schema.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

using namespace platform::db;

namespace {

constexpr int kRowsPerNote = 10;
// Fewer articles than rows, so codes repeat: 1,000 notes make 10,000 rows and look up each of the
// 200 articles 50 times.
constexpr int kArticles = 200;

// The remainder wraps the index, so 205 gives ART0005. The article table and the file both take
// their codes from here, so each row's code has a matching article.
QString codeOf(int i) {
  return QStringLiteral("ART%1").arg(i % kArticles, 4, 10, QLatin1Char('0'));
}

// A delivery-note import layout: separator "B", the number, the customer's code; the rows'
// code, quantity and amount, separated by ";".
qlonglong benchLayout(const QString& path) {
  ConnectionPtr x = exchange::openChoiceDatabase(QStringLiteral("XIMPOSTAZ"));
  // All three tables are emptied so that the layout inserted next is the only one, which the key
  // query below relies on.
  x->Execute(QStringLiteral("DELETE FROM tbDImEx"));
  x->Execute(QStringLiteral("DELETE FROM tbDImExx"));
  x->Execute(QStringLiteral("DELETE FROM tbDImExx1"));
  x->Execute(QStringLiteral("INSERT INTO tbDImEx (NOME, IMPEXP, TIPOTABELLA, PATHH, SEPCAMP, "
                            "SEPCAMPD, NOVRFCAMP) VALUES ('BENCH', 'I', '4', ?, 1, ';', 1)"),
             {path});
  // The insert leaves NUMERO to the database, so it is read back here. No WHERE is needed with a
  // single row in the table.
  QSqlQuery q = x->exec(QStringLiteral("SELECT NUMERO FROM tbDImEx"));
  q.next();
  const qlonglong layout = q.value(0).toLongLong();
  struct Field {
    const char* table;
    const char* campo;
    const char* type;
    int width;
    const char* sepdoc;
  };
  // The order follows the values in the file: a head line "B;1;0;" holds separator, number and
  // customer, a row "ART0003;2;4,5;" holds code, quantity and amount.
  const Field fields[] = {
      {"tbDImExx", "** SEPARATORE **", "C", 10, "B"}, {"tbDImExx", "NUMERO", "N", 11, ""},
      {"tbDImExx", "CODICE_CF", "N", 11, ""},         {"tbDImExx1", "CODICE", "C", 15, ""},
      {"tbDImExx1", "QUANTITA", "N", 15, ""},         {"tbDImExx1", "PREZZ_VEND", "N", 15, ""}};
  for (const Field& f : fields)
    x->Execute(
        QStringLiteral("INSERT INTO ") + QLatin1String(f.table) +
            QStringLiteral(" (NUMERO, CAMPO, TIPOCAMPO, COLONNA, LUNGHEZZA, SEPDOC) "
                           "VALUES (?, ?, ?, 1, ?, ?)"),
        {layout, QLatin1String(f.campo), QLatin1String(f.type), f.width, QLatin1String(f.sepdoc)});
  x->Close();
  return layout;
}

void runDocImportBench(const char* backend, int notes) {
  core::Session& s = core::session();
  // The session values come first because later steps read them: AnnoSuff selects the year's
  // tables and DataLogin is the date the bare loop writes in its headers.
  s.PathCondivisa = QStringLiteral("C:\\VADIZA\\CONDIVISA\\");
  s.AnnoSuff = QStringLiteral("26");
  s.DataLogin = QStringLiteral("150126");
  platform::fs::makePath(s.PathCondivisa);
  platform::ui::Dialogs::startScript();
  ConnectionPtr varie = exchange::openChoiceDatabase(QStringLiteral("VARIE"));
  varie->Execute(QStringLiteral("DELETE FROM tbCausaliMg"));
  varie->Execute(
      QStringLiteral("INSERT INTO tbCausaliMg (CODICE_CAUS, DESC_CAUS, TIPOLOGIA, "
                     "CLIENT_FORN) VALUES (5, 'VENDITA', 'S', 'C')"));
  ConnectionPtr art = exchange::openChoiceDatabase(QStringLiteral("ARTICOLI"));
  art->Execute(QStringLiteral("DELETE FROM tbArticoli"));
  art->BeginTrans();
  // NUMERO starts at 1, which leaves 0 free for the bare loop to write when a code has no article.
  for (int i = 0; i < kArticles; ++i)
    art->Execute(QStringLiteral("INSERT INTO tbArticoli (NUMERO, CODICE) VALUES (?, ?)"),
                 {i + 1, codeOf(i)});
  art->CommitTrans();
  QStringList file;
  for (int n = 0; n < notes; ++n) {
    // The first note gives "B;1;0;" and then ten rows from "ART0000;2;1,5;" to "ART0009;2;10,5;".
    // The article index runs on across notes, so the second note begins at ART0010.
    file << QStringLiteral("B;") + QString::number(n + 1) + QStringLiteral(";0;");
    for (int r = 0; r < kRowsPerNote; ++r)
      file << codeOf(n * kRowsPerNote + r) + QStringLiteral(";2;") + QString::number(r + 1) +
                  QStringLiteral(",5;");
  }
  // A closing head line without a number. The bare loop stops after the last real note and does
  // not reach it.
  file << QStringLiteral("B;");
  const QString path = s.PathCondivisa + QStringLiteral("bolle.txt");
  exchange::writeAnsiLines(platform::fs::nativePath(path), file);
  const qlonglong layout = benchLayout(path);

  ConnectionPtr bolle = exchange::openChoiceDatabase(QStringLiteral("BOLLE"));
  const QString head = docengine::docTable(12, s.AnnoSuff);
  const QString rows = docengine::docRowTable(12, s.AnnoSuff);
  schema::ensureTable(*bolle, head);
  schema::ensureTable(*bolle, rows);
  // Each run calls this before starting its clock, so both sides begin with no notes and the
  // deletes stay out of the measured time.
  auto empty = [&] {
    bolle->Execute(QStringLiteral("DELETE FROM ") + rows);
    bolle->Execute(QStringLiteral("DELETE FROM ") + head);
  };

  // Overwritten by each run, so the printed count is that of the last import and not a sum.
  int imported = 0;
  const Timing run = timedBy(
      [&] {
        empty();
        exchange::DocRun r;
        r.kind = exchange::kDocDeliveryNote;
        r.import = true;
        r.names = exchange::pseudoNames();
        r.layout = layout;
        r.yy = s.AnnoSuff;
        platform::ui::Dialogs::queueAnswer(platform::ui::vbYes);
        QElapsedTimer t;
        t.start();
        imported = exchange::ElabImpExpDoc(r).lines;
        return t.nsecsElapsed() / 1e6;
      },
      3);
  const Timing bare = timedBy(
      [&] {
        empty();
        QElapsedTimer t;
        t.start();
        // Position in the file's lines. It is 0 on the first head line, 1 to 10 on its rows and 11
        // on the next head line.
        qsizetype at = 0;
        for (int n = 0; n < notes; ++n) {
          bolle->BeginTrans();
          QSqlQuery found = bolle->exec(QStringLiteral("SELECT NUMERO_DOC FROM ") + head +
                                            QStringLiteral(" WHERE NUMERO = ?"),
                                        {n + 1});
          // The result is not used: the tables started empty and numbers rise by one, so n + 1 is
          // not there yet. The query is run for its cost, and finish() releases it before the
          // writes.
          found.next();
          found.finish();
          QSqlQuery last = bolle->exec(QStringLiteral("SELECT MAX(NUMERO) FROM ") + head);
          // MAX over an empty table still returns one row, holding NULL, which converts to 0, so
          // the first note gets number 1.
          const qlonglong number = last.next() ? last.value(0).toLongLong() + 1 : 1;
          last.finish();
          bolle->Execute(QStringLiteral("INSERT INTO ") + head +
                             QStringLiteral(" (NUMERO, DATA, CODICE_CF) VALUES (?, ?, 0)"),
                         {number, s.DataLogin});
          // The header just inserted has the highest key, as the table has no other writer here;
          // its rows and its total are tied to it.
          QSqlQuery key = bolle->exec(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + head);
          key.next();
          const qlonglong doc = key.value(0).toLongLong();
          key.finish();
          ++at;
          for (int r = 0; r < kRowsPerNote; ++r, ++at) {
            // The trailing separator yields a fourth, empty part, so only the first three are
            // used.
            const QStringList values = file[at].split(u';');
            QSqlQuery a =
                art->exec(QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE RTRIM(CODICE) = ?"),
                          {values[0]});
            const QVariant article = a.next() ? a.value(0) : QVariant(0);
            a.finish();
            // Quantity and amount are still text, the amount with a decimal comma, so they go
            // through leadingDecimal before being bound.
            bolle->Execute(QStringLiteral("INSERT INTO ") + rows +
                               QStringLiteral(" (NUMERO_DOC, CODICE, NUMERO, QUANTITA, "
                                              "PREZZ_VEND) VALUES (?, ?, ?, ?, ?)"),
                           {doc, values[0], article, exchange::leadingDecimal(values[1]),
                            exchange::leadingDecimal(values[2])});
          }
          // With amounts from 1.5 to 10.5 the sum is 60 for each note.
          QSqlQuery total = bolle->exec(QStringLiteral("SELECT SUM(PREZZ_VEND) FROM ") + rows +
                                            QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                        {doc});
          const double sum = total.next() ? total.value(0).toDouble() : 0;
          total.finish();
          bolle->Execute(QStringLiteral("UPDATE ") + head +
                             QStringLiteral(" SET TOTXXX = ? WHERE NUMERO_DOC = ?"),
                         {sum, doc});
          bolle->CommitTrans();
        }
        return t.nsecsElapsed() / 1e6;
      },
      3);
  std::printf("%s, %d delivery notes of %d rows (%d imported)\n", backend, notes, kRowsPerNote,
              imported);
  printTiming("bare finds and writes", bare);
  printTiming("document import", run);
  printRatio("ratio", bare, run, "under 3");
  bolle->Close();
  art->Close();
  varie->Close();
  platform::ui::Dialogs::stopScript();
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 1000,
      [] {
        // The tables are declared before the run, since ensureTable is given only their names.
        docengine::registerSchema();
        exchange::registerSchema();
        accounting::registerSchema();
        pickers::registerNeighbourTables();
      },
      runDocImportBench);
}
