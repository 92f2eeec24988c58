// The label print run against painting its texts and symbols: ElabStamp of 1,000 article
// labels (description, sale price of list 0 and the code as a Code 128 barcode, 24 labels a
// sheet) into the PDF writer, as a ratio to bare QPainter calls on the same PDF writer that
// paint the same texts and the same zint symbols at the same places (goal: under 3x).
//
//   labels_bench [articles]  SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                            PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"
#include "print/labelbarcode.h"
#include "print/labelrun.h"
#include "shell/modules.h"

using namespace platform::db;
namespace pp = platform::print;

namespace {

// Measures a full label print against hand-written painting of equal content. prepare writes one
// label layout and the articles to the database; BenchWindow then stands in for the label window,
// answering ElabStamp's questions from that layout and from fixed values. The bare half rebuilds
// the same texts in memory and places them by its own arithmetic on the same printer object, which
// is pointed at a second PDF. The layout figures therefore exist twice, as inches in prepare and
// as twips in runLabels, and the two must be changed together.
constexpr int kColumns = 3;
constexpr int kRows = 8;
// Three columns of 2.75 and eight rows of 1.4 make 8.25 by 11.2 inches, which just fits an A4
// sheet with the zero margins set in prepare.
constexpr double kWidth = 2.75, kHeight = 1.4;  // inches

ConnectionPtr openCatalog(const QString& name) {
  ConnectionPtr cn;
  RecordsetPtr none;
  core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + name + ".mdf", QString(), cn, none);
  return cn;
}

// The label window's state for the run: layout 1 on paper 1, every article.
class BenchWindow : public print::LabelWindow {
 public:
  // The recordsets are read here, so prepare must have filled the tables before a window is
  // constructed. TIPOCONF 1 is the value that ties the layout, its fields and the paper together.
  explicit BenchWindow(const ConnectionPtr& cn) {
    layout = open(cn, "SELECT * FROM tbEtEtic WHERE TIPOCONF = 1");
    fields = open(cn, "SELECT * FROM tbEtEticc WHERE TIPOCONF = 1 ORDER BY SQZ");
    paper = open(cn, "SELECT * FROM tbEtCarta WHERE TIPOCONF = 1");
    barcode = open(cn, "SELECT * FROM tbEtBC");
  }
  QWidget* labelWidget() override { return nullptr; }
  RecordsetPtr layoutRow() override { return layout; }
  RecordsetPtr layoutFields() override { return fields; }
  RecordsetPtr paperRow() override { return paper; }
  RecordsetPtr barcodeRows() override { return barcode; }
  QString printerBoxText() const override { return QString(); }
  int printerBoxIndex() const override { return -1; }
  bool previewRunning() const override { return true; }
  QString copiesText() const override { return QStringLiteral("1"); }
  void setCopiesText(const QString&) override {}
  QString documentText() const override { return QString(); }
  void selectDocumentBox() override {}
  QString sqlText() const override { return QStringLiteral("SELECT * FROM tbArticoli"); }
  QString codeText() const override { return QString(); }
  QString databaseText() const override { return QStringLiteral("Articoli"); }
  // Row 1 and column 1 start the run at the first label of the sheet, which is where the bare loop
  // puts its label 0.
  QString firstRowText() const override { return QStringLiteral("1"); }
  QString firstColumnText() const override { return QStringLiteral("1"); }
  bool optionChecked(int) const override { return false; }
  void setDuplexTip(const QString&) override {}
  bool landscapePressed() const override { return false; }
  void setStatus(const QString&) override {}
  // Keeps the latest counts as text so that runLabels can show them beside the timings, as a check
  // on how much was printed.
  void setCounters(const QString& records, const QString& labels, const QString& pages) override {
    counters = records + " records, " + labels + " labels, " + pages + " pages";
  }
  QString counters;

 private:
  static RecordsetPtr open(const ConnectionPtr& cn, const char* sql) {
    auto rs = Recordset::create();
    rs->Open(QLatin1String(sql), cn);
    return rs;
  }
  RecordsetPtr layout, fields, paper, barcode;
};

void prepare(Connection& ximpostaz, Connection& articoli, int count) {
  for (const char* t : {"tbEtEtic", "tbEtEticc", "tbEtCarta", "tbEtBC"})
    ximpostaz.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
  ximpostaz.Execute(
      "INSERT INTO tbEtEtic (SQZ, TIPOCONF, DESCRCONF, TIPODB) VALUES (1, 1, 'BENCH', 3)");
  // Binding the constants gives the run the same label grid that the bare loop computes with.
  ximpostaz.Execute(
      "INSERT INTO tbEtCarta (TIPOCONF, DESCRCONF, LARGETIC, ALTETIC, NCOL, NRIG, MARGSIN, "
      "MARGSUP) VALUES (1, 'BENCH', ?, ?, ?, ?, 0, 0)",
      {kWidth, kHeight, kColumns, kRows});
  ximpostaz.Execute("INSERT INTO tbEtBC (STILE, LARGH, ALTEZ, NOTESTO) VALUES (0, 2.0, 0.5, 0)");
  // Positions are in inches from the label's corner. COL is 0.1 for all three fields, or 144
  // twips, and the RIG values 0.05, 0.25 and 0.5 are the 72, 360 and 720 twips of the bare
  // painting.
  const char* insert =
      "INSERT INTO tbEtEticc (TIPOCONF, SQZ, CAMPO, TIPOCAMPO, FORMATO, LUNGHEZZA, COL, RIG, "
      "FONTNAME, FONTSIZE, BARCODE, LISTINO) VALUES (1, ?, ?, ?, ?, 30, 0.1, ?, ?, 9, ?, 0)";
  ximpostaz.Execute(insert, {1, "DESCRIZION", "T", "", 0.05, "Arial", 0});
  ximpostaz.Execute(insert, {2, "> P.VENDITA <", "N", "#,##0.00", 0.25, "Arial", 0});
  // The last value sets BARCODE, so the code is drawn as a symbol, sized by the tbEtBC row above,
  // and no font name is given.
  ximpostaz.Execute(insert, {3, "CODICE", "T", "", 0.5, "", 1});
  articoli.Execute("DELETE FROM tbArticoli");
  articoli.BeginTrans();
  // Zero-padding to five digits makes text order equal numeric order up to index 99999. Prices
  // repeat from 10 to 99.
  for (int i = 0; i < count; ++i)
    articoli.Execute(
        "INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION, PREZZ_VEN10, PERC_IV1) VALUES (?, ?, "
        "?, ?, 22)",
        {i + 1, QStringLiteral("ART%1").arg(i, 5, 10, QChar('0')),
         QStringLiteral("Articolo %1").arg(i, 5, 10, QChar('0')), 10 + i % 90});
  articoli.CommitTrans();
}

void runLabels(const char* backend, int count) {
  auto ximpostaz = openCatalog("XIMPOSTAZ");
  auto articoli = openCatalog("ARTICOLI");
  if (!ximpostaz || !articoli) return;
  prepare(*ximpostaz, *articoli, count);

  // Both PDFs go into this folder, which is deleted with its contents when the function returns.
  QTemporaryDir out;
  pp::Printer& printer = pp::currentPrinter();
  printer.select(pp::PrinterEntry{"PDFCreator", "PDFCreator", true, false, true});
  printer.setPdfOutput(out.filePath("labels.pdf"));
  BenchWindow window(ximpostaz);
  const Timing run = timed([&] { print::ElabStamp(window); });

  // The same texts and symbols at the same places, painted straight.
  struct Placed {
    QString description, price, code;
  };
  // The texts are built before timing starts, so the bare figure holds encoding and painting but
  // no formatting. The Italian locale writes the price 10 as 10,00.
  QList<Placed> labels;
  const QLocale it(QLocale::Italian);
  for (int i = 0; i < count; ++i)
    labels << Placed{QStringLiteral("Articolo %1").arg(i, 5, 10, QChar('0')),
                     it.toString(10.0 + i % 90, 'f', 2),
                     QStringLiteral("ART%1").arg(i, 5, 10, QChar('0'))};
  std::sort(labels.begin(), labels.end(),
            [](const Placed& a, const Placed& b) { return a.description < b.description; });
  printer.setPdfOutput(out.filePath("bare.pdf"));
  const Timing bare = timed([&] {
    for (int i = 0; i < labels.size(); ++i) {
      // The test on i avoids an empty first sheet. For 1,000 labels the break comes at 24, 48 and
      // so on up to 984, which gives 42 pages.
      if (i > 0 && i % (kColumns * kRows) == 0) printer.NewPage();
      const int place = i % (kColumns * kRows);
      // Turns the place on the sheet into twips, 1,440 to the inch. Label 28 has place 4, so
      // column 1 and row 1: x = 2.75 x 1440 = 3960 and y = 1.4 x 1440 = 2016. The division by
      // kColumns must stay an integer one, or labels of a row would step downwards.
      const double x = (place % kColumns) * kWidth * 1440;
      const double y = (place / kColumns) * kHeight * 1440;
      print::LabelBarcode symbol;
      // Encoding happens inside the timed loop, once for each label, so that the symbol's cost
      // counts on the bare side too.
      symbol.encode(20, labels[i].code);
      printer.paintJob([&](QPainter& p) {
        // Scales twips to device units: at 1200 dpi, 144 twips become 120. Horizontal and vertical
        // resolution are kept apart because a device may differ in the two.
        const double dx = p.device()->logicalDpiX() / 1440.0;
        const double dy = p.device()->logicalDpiY() / 1440.0;
        const double left = (x + 144) * dx;
        QFont font = pp::printerFont("Arial", 9, false, false, false, false);
        p.setFont(font);
        // drawText takes the baseline, while the layout positions mean the top of the text, so the
        // ascent is added. The metrics are asked for the painting device because screen metrics
        // would be in the wrong resolution.
        const double ascent = QFontMetricsF(font, p.device()).ascent();
        p.drawText(QPointF(left, (y + 72) * dy + ascent), labels[i].description);
        p.drawText(QPointF(left, (y + 360) * dy + ascent), labels[i].price);
        symbol.paint(p, QRectF(left, (y + 720) * dy, 2880 * dx, 720 * dy));
        p.setFont(pp::printerFont("Courier New", 10, false, false, false, false));
        // The symbol starts at 720 twips and is 720 high, so 1440 puts the readable text directly
        // beneath it.
        p.drawText(QPointF(left, (y + 1440) * dy + ascent), symbol.readableText());
      });
    }
    // Ending the document inside the timed body charges the closing of the PDF to the measurement
    // and lets the next repetition begin a new document.
    printer.EndDoc();
  });
  std::printf("%s, %d article labels (%s)\n", backend, count, qPrintable(window.counters));
  printTiming("bare QPainter and zint, same texts and symbols", bare);
  printTiming("ElabStamp into the PDF writer", run);
  printRatio("ratio", bare, run, "under 3");
}

}  // namespace

// Dialog scripting is switched on before benchMain so that it already holds during set-up.
int main(int argc, char** argv) {
  platform::ui::Dialogs::startScript();
  return benchMain(
      argc, argv, 1000, [] { shell::registerModules(); }, runLabels);
}
