// The module print of an invoice against painting its texts: StampMod of a sales invoice of
// 300 rows on a module of 8 row columns, 40 rows a page, with header fields, the VAT summary and
// the totals, into the PDF writer, as a ratio to a bare QPainter on the same PDF writer that
// paints the same texts at the same places (goal: under 3x).
//
//   stampmod_bench [rows]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                            PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"
#include "print/stampmod.h"
#include "shell/modules.h"

using namespace platform::db;
namespace pp = platform::print;

namespace {

// Shared by the module's row fields (their RIGHE in addModule) and by the page slicing in
// pageTexts, so that both sides break pages at the same row.
constexpr int kRowsPerPage = 40;

// The row columns of the module: CAMPO, column, format.
struct BenchColumn {
  // pageTexts repeats these column positions as literals, so a column moved here has to be moved
  // there too, or the two PDFs no longer match.
  const char* campo;
  int column;
  const char* format;
};
constexpr BenchColumn kColumns[] = {{"CODICE", 0, ""},
                                    {"DESCRIZION", 11, ""},
                                    {"UNITA_MIS1", 38, ""},
                                    {"QUANTITA", 41, "#,##0.00"},
                                    {"PREZZ_ACQU", 53, "#,##0.00"},
                                    {"SCON_RICAR", 65, "#0.00"},
                                    {"PREZZ_VEND", 77, "#,##0.00"},
                                    {"ALIQCOD", 92, ""}};

// Takes the catalog name without its extension. The result code of ApriDBAdo is dropped: a failed
// open shows only as a null pointer, which runStampMod tests before it uses any catalog.
ConnectionPtr openCatalog(const QString& name) {
  ConnectionPtr cn;
  RecordsetPtr none;
  core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + name + ".mdf", QString(), cn, none);
  return cn;
}

// Replaces all stored modules with one, keyed by MODD 1 and CNT1 'F' in both tables; 'F' is also
// the letter passed to StampMod.
void addModule(Connection& cn) {
  cn.Execute("DELETE FROM tbModuli");
  cn.Execute("DELETE FROM tbMConf");
  cn.Execute(
      "INSERT INTO tbMConf (MODD, CNT1, PRVW, NUMCOPIE, CNT2, POLLICI, PIVA, PIVA1) VALUES "
      "(1, 'F', 0, 1, -1, 12, -1, -1)");
  // Numbers the fields through CNT0 in call order, from 1 for the title to 15 for the last total.
  int n = 0;
  auto field = [&](const char* kind, const char* caption, const char* campo, int row, int col,
                   int righe, int colonne, const char* format) {
    cn.Execute(
        "INSERT INTO tbModuli (MODD, CNT1, CNT0, CNT2, CNT3, STRINGA1, CAMPO, INIZIO_RIG, "
        "INIZIO_COL, RIGHE, COLONNE, COMPRESSO, FORMATO) VALUES (1, 'F', ?, -1, ?, ?, ?, ?, ?, ?, "
        "?, 0, ?)",
        {++n, kind, caption, campo, row, col, righe, colonne, format});
  };
  field("T", "Titolo", "Fattura", 1, 0, 0, 40, "");
  field("E", "Numero", "NUMERO", 3, 9, 0, 20, "");
  field("E", "Cliente", "NOMIN_CF", 3, 50, 0, 40, "");
  for (const BenchColumn& c : kColumns)
    field("I", "", c.campo, 10, c.column, kRowsPerPage, 26, c.format);
  field("C", "XImponibile", "", 55, 0, 0, 12, "#,##0.00");
  field("C", "XImponibile Totale", "", 55, 78, 0, 12, "#,##0.00");
  field("C", "XIvaValore Totale", "", 56, 78, 0, 12, "#,##0.00");
  field("C", "XTotale", "", 57, 78, 0, 12, "#,##0.00");
}

// The texts of the pages as the module places them: (column, line, text).
struct PlacedText {
  // Position in character cells, not device units; the bare painting converts it.
  int column;
  int line;
  QString text;
};

// Builds the baseline's texts without reading the database or the module. 300 rows give 8 pages,
// the last with 20 rows. The totals are one fixed string, so the baseline pays for painting them
// but not for computing them.
QList<QList<PlacedText>> pageTexts(int rowCount) {
  QList<QList<PlacedText>> pages;
  const QLocale it(QLocale::Italian);
  for (int first = 0; first < rowCount; first += kRowsPerPage) {
    QList<PlacedText> page{{0, 1, "Fattura"}, {9, 3, "1"}, {50, 3, "Cliente di prova"}};
    for (int i = first; i < std::min(rowCount, first + kRowsPerPage); ++i) {
      const int line = 10 + i - first;
      // Cycles through 1 to 4, so the division by q below never meets zero.
      const double q = 1 + i % 4;
      // Spreads amounts over 0.00 to 999.99: row 1 gives 37.79, and row 27 wraps from 102033 to
      // 2033, giving 20.33. The row INSERT in runStampMod uses the same formulas for quantity and
      // price; change them together.
      const double amount = (i * 3779 % 100000) / 100.0;
      page << PlacedText{0, line, QStringLiteral("A%1").arg(i)}
           << PlacedText{11, line, QStringLiteral("Articolo %1").arg(i)}
           << PlacedText{38, line, "NR"}
           << PlacedText{41, line, it.toString(q, 'f', 2).rightJustified(12)}
           << PlacedText{53, line, it.toString(amount / q, 'f', 2).rightJustified(12)}
           << PlacedText{77, line, it.toString(amount, 'f', 2).rightJustified(12)}
           << PlacedText{92, line, "22"};
    }
    pages << page;
  }
  // The VAT summary and the totals on the last page.
  for (const auto& [column, line] :
       {std::pair{0, 55}, std::pair{78, 55}, std::pair{78, 56}, std::pair{78, 57}})
    pages.back() << PlacedText{column, line, QStringLiteral("   123.456,78")};
  return pages;
}

void runStampMod(const char* backend, int rowCount) {
  auto fatture = openCatalog("FATTURE");
  auto contab = openCatalog("CONTAB");
  auto ximpostaz = openCatalog("XIMPOSTAZ");
  auto clienti = openCatalog("CLIENTI");
  if (!fatture || !contab || !ximpostaz || !clienti) return;
  schema::ensureTable(*fatture, "tbMovFV25");
  schema::ensureTable(*fatture, "tbMovvFV25");
  contab->Execute("DELETE FROM tbVincoli");
  contab->Execute("INSERT INTO tbVincoli (PVALQB, PVALPB, PVALQI, PVALPI) VALUES (15, 0, 22, 22)");
  clienti->Execute("DELETE FROM tbClienti");
  // Code 7 is the CODICE_CF of the invoice header below.
  clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO, ALIQCOD) VALUES (7, 'Cliente', 22)");
  addModule(*ximpostaz);

  fatture->Execute("DELETE FROM tbMovvFV25");
  fatture->Execute("DELETE FROM tbMovFV25");
  fatture->Execute(
      "INSERT INTO tbMovFV25 (NUMERO, DATA, CODICE_CF, NOMIN_CF, ALIQCOD, NUMDEC, CAMBIO) VALUES "
      "(1, '15032025', 7, 'Cliente di prova', 22, 2, 1)");
  auto header = Recordset::create();
  header->Open("SELECT * FROM tbMovFV25", fatture);
  // The INSERT gives no NUMERO_DOC, so the key is read back from the stored header, the only one
  // left after the DELETE, and ties the rows to it.
  const QVariant id = header->field("NUMERO_DOC").Value();
  // One transaction spares a commit for each row; the rows recordset is opened only after the
  // commit.
  fatture->BeginTrans();
  for (int i = 0; i < rowCount; ++i)
    fatture->Execute(
        "INSERT INTO tbMovvFV25 (NUMERO_DOC, NUMERO, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, "
        "PREZZ_VEND, ALIQCOD, CODICE_IVA) VALUES (?, 0, ?, ?, 'nr', ?, ?, 22, 22)",
        {id, QStringLiteral("A%1").arg(i), QStringLiteral("Articolo %1").arg(i), 1 + i % 4,
         (i * 3779 % 100000) / 100.0});
  fatture->CommitTrans();
  auto rows = Recordset::create();
  rows->Open("SELECT * FROM tbMovvFV25 WHERE NUMERO_DOC = ? ORDER BY SQZ", fatture, adOpenKeyset,
             adLockOptimistic, {id});

  // Holds both PDFs and deletes them when the function returns.
  QTemporaryDir out;
  pp::Printer& printer = pp::currentPrinter();
  printer.select(pp::PrinterEntry{"PDFCreator", "PDFCreator", true, false, true});
  // StampMod is handed no printer, so the output is set on the current printer before the call.
  printer.setPdfOutput(out.filePath("stampmod.pdf"));
  const Timing module = timed([&] {
    // Built inside the lambda, so each run starts again from "F".
    QString letter = "F";
    print::StampMod(letter, QString(), nullptr, header, rows);
  });

  // Prepared outside the timed block, so that formatting the texts does not count as painting.
  const QList<QList<PlacedText>> pages = pageTexts(rowCount);
  printer.setPdfOutput(out.filePath("bare.pdf"));
  const Timing bare = timed([&] {
    bool first = true;
    for (const QList<PlacedText>& page : pages) {
      // NewPage goes only between pages: 8 pages need 7 calls.
      if (!first) printer.NewPage();
      first = false;
      printer.paintJob([&](QPainter& p) {
        const double dx = p.device()->logicalDpiX() / 1440.0;
        const double dy = p.device()->logicalDpiY() / 1440.0;
        p.setFont(pp::printerFont("Courier New", 10, true, false, false, false));
        // drawText places the baseline at the given point, so the ascent is added to make the line
        // position the top of the text. The font must be set first, as the metrics are those of
        // the painter's current font.
        const double ascent = p.fontMetrics().ascent();
        for (const PlacedText& t : page)
          p.drawText(QPointF(t.column * 120 * dx, t.line * 240 * dy + ascent), t.text);
      });
    }
    // Kept inside the timing so that finishing the document counts in the baseline.
    printer.EndDoc();
  });
  std::printf("%s, %d rows, %lld pages\n", backend, rowCount, static_cast<long long>(pages.size()));
  printTiming("bare QPainter, same texts", bare);
  printTiming("StampMod into the PDF writer", module);
  printRatio("ratio", bare, module, "under 3");
  rows->Close();
  header->Close();
}

}  // namespace

int main(int argc, char** argv) {
  platform::ui::Dialogs::startScript();  // message 3 answers OK
  return benchMain(
      argc, argv, 300, [] { shell::registerModules(); }, runStampMod);
}
