// Analysis 1 of the BI window (the invoice rows with customer, agent and article categories)
// over 100,000 invoice rows of one year: its pass (the analysis's query through a recordset,
// copied into the data sheet of its workbook, cleared first and saved) as a ratio to the bare
// query read with QSqlQuery and the same rows written with the workbook filler (goal: 1.5x).
//
//   bianalysis_bench [rows]
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "docengine/schema.h"
#include "office/bi_common.h"
#include "office/bi_install.h"
#include "pickers/neighbours.h"
#include "platform/db/schema.h"
#include "platform/office/xlsx.h"

namespace {

namespace db = platform::db;

// benchMain calls this before the first fill, so the tables are declared by the time the catalogs
// are opened.
void declareBiTables() {
  docengine::registerSchema();
  pickers::registerNeighbourTables();
}

db::Connection::Ptr openCatalog(const QString& path, const QString& catalog) {
  auto cn = db::Connection::create();
  cn->Open(core::connectionStringFor(path, catalog));
  return cn;
}

// Rebuilds the data from scratch: a PostgreSQL database outlives the program, so the rows of an
// earlier run are deleted before the same codes are inserted again. The codes are bounded so that
// they find their partners: categories 1 to 20, customers 1 to 500, articles ART1 to ART2000.
void fill(int rows) {
  core::Session& s = core::session();
  auto varie = openCatalog(s.PathAltro + "VARIE.mdf", "VARIE");
  varie->Execute("DELETE FROM tbSettori");
  for (int c = 1; c <= 20; ++c)
    varie->Execute("INSERT INTO tbSettori (CODICE, XXX) VALUES (?, ?)",
                   {c, QString("CATEGORIA %1").arg(c)});
  auto cli = openCatalog(s.PathDitta + "CLIENTI.mdf", "CLIENTI");
  cli->Execute("DELETE FROM tbClienti");
  for (int c = 1; c <= 500; ++c)
    cli->Execute(
        "INSERT INTO tbClienti (CODICE, NOMINATIVO, NAZIONE, TIPANA, ZONA) VALUES (?, ?, "
        "'IT', 'C', ?)",
        {c, QString("CLIENTE %1").arg(c), QString("ZONA%1").arg(c % 7)});
  auto art = openCatalog(s.PathDitta + "ARTICOLI.mdf", "ARTICOLI");
  art->Execute("DELETE FROM tbArticoli");
  // The three categories stay within 1 to 20 and differ from one another: article 2000 gets 1, 4
  // and 8.
  for (int a = 1; a <= 2000; ++a)
    art->Execute(
        "INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION, CODICE_CAT, CODICE_CATT1, "
        "CODICE_CATT2) VALUES (?, ?, ?, ?, ?, ?)",
        {a, QString("ART%1").arg(a), QString("ARTICOLO %1").arg(a), 1 + a % 20, 1 + (a + 3) % 20,
         1 + (a + 7) % 20});
  auto fat = openCatalog(s.PathDitta + "FATTURE.mdf", "FATTURE");
  db::schema::ensureTable(*fat, "tbMovFV24");
  db::schema::ensureTable(*fat, "tbMovvFV24");
  fat->Execute("DELETE FROM tbMovFV24");
  fat->Execute("DELETE FROM tbMovvFV24");
  // One transaction holds headers and rows, 120,000 inserts at the default size, and spares a
  // commit for each.
  fat->BeginTrans();
  // Five rows go to an invoice: 100,000 rows give 20,000 headers, and row r belongs to invoice 1 +
  // r / 5, so rows 0 to 4 fall to invoice 1 and row 99,999 to invoice 20,000.
  const int invoices = rows / 5;
  // The day stays within 1 to 28, which exists in each month: invoice 1 is dated 02022024, invoice
  // 28 is dated 01052024.
  for (int i = 1; i <= invoices; ++i)
    fat->Execute(
        "INSERT INTO tbMovFV24 (NUMERO_DOC, NUMERO, DATA, CODICE_CF, NOMIN_CF, "
        "CODICE_AG) VALUES (?, ?, ?, ?, ?, 3)",
        {i, i,
         QString("%1%2")
             .arg(1 + i % 28, 2, 10, QChar('0'))
             .arg(QString("%1").arg(1 + i % 12, 2, 10, QChar('0')) + "2024"),
         1 + i % 500, QString("CLIENTE %1").arg(1 + i % 500)});
  for (int r = 0; r < rows; ++r)
    fat->Execute(
        "INSERT INTO tbMovvFV24 (NUMERO_DOC, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, "
        "PREZZ_VEND) VALUES (?, ?, 'RIGA', 'PZ', ?, ?)",
        {1 + r / 5, QString("ART%1").arg(1 + r % 2000), 1 + r % 9, 10.5 + r % 100});
  fat->CommitTrans();
}

void runBench(const char* backend, int rows) {
  std::printf("bianalysis_bench: %s, %d invoice rows\n", backend, rows);
  fill(rows);
  core::Session& s = core::session();
  const QString workbook = QDir::temp().filePath("bianalysis_bench.xlsx");
  QString error;
  if (!office::writeBiWorkbook("BI01_FATTURATO.xlsx", workbook, &error)) {
    std::printf("    no workbook: %s\n", qPrintable(error));
    return;
  }
  const QString sql = office::bi::invoiceRowsSql("FV24", 2024);
  const QString cs = core::connectionStringFor(s.PathDitta + "FATTURE.mdf", "FATTURE");
  int copied = 0;
  // Each run saves the workbook over itself, so the rows of the run before are cleared first; row
  // 1 is left alone. The caller owns the book, because it writes through the sheet pointer and
  // then saves.
  const auto openSheet = [&](platform::office::XlsxWorkbook& book) {
    book.open(workbook);
    platform::office::XlsxSheet* sheet = book.sheet("Dati");
    sheet->clearContents(platform::office::XlsxRange::parse("A2:Y200000"));
    return sheet;
  };
  // Both figures include opening the connection and the workbook, clearing the sheet and saving,
  // so they differ only in how the rows are read and copied. With three runs the median is the
  // second fastest.
  const Timing analysis = timed(
      [&] {
        auto cn = db::Connection::create();
        cn->Open(cs);
        platform::office::XlsxWorkbook book;
        platform::office::XlsxSheet* sheet = openSheet(book);
        copied = office::bi::copyPass(cn, sql, sheet, 2);
        book.save();
      },
      3);
  const Timing bare = timed(
      [&] {
        auto cn = db::Connection::create();
        cn->Open(cs);
        platform::office::XlsxWorkbook book;
        platform::office::XlsxSheet* sheet = openSheet(book);
        QSqlQuery q = cn->exec(sql);
        const int columns = q.record().count();
        QVariantList values(columns);
        // Writing starts at the first row openSheet clears, and one values list is refilled for
        // each record.
        int row = 2;
        while (q.next()) {
          for (int c = 0; c < columns; ++c) values[c] = q.value(c);
          sheet->writeRow(row++, 1, values);
        }
        book.save();
      },
      3);
  std::printf("    rows copied: %d\n", copied);
  printTiming("bare query + filler", bare);
  printTiming("analysis 1 pass", analysis);
  printRatio("analysis / bare", bare, analysis, "1.5x");
  QFile::remove(workbook);
}

}  // namespace

int main(int argc, char** argv) { return benchMain(argc, argv, 100000, declareBiTables, runBench); }
