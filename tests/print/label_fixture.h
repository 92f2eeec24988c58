#pragma once
// The label print run's tests: a company with the label tables, customers, articles and
// documents, a test label window, the run printed into the PDF writer and read back with
// poppler word by word with its place in twips.

#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/session/session.h"
#include "pickers/neighbours.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "print/labeltables.h"
#include "print/module.h"
#include "tests/print/pdf_lines.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/label_window.h"

namespace labeltest {

namespace pp = platform::print;
using testsupport::insertRow;

// A printed word: its page, its top left corner in twips from the printable area's, and its
// text.
struct Word {
  int page = 0;
  double x = 0, y = 0;
  QString text;
};

inline QList<Word> pdfWords(const QString& pdf) {
  QList<Word> out;
  std::unique_ptr<Poppler::Document> d = Poppler::Document::load(pdf);
  if (!d) return out;
  for (int p = 0; p < d->numPages(); ++p)
    for (const std::unique_ptr<Poppler::TextBox>& box : d->page(p)->textList())
      out << Word{p, (box->boundingBox().left() - printtest::kPrintableOriginPt) * 20,
                  (box->boundingBox().top() - printtest::kPrintableOriginPt) * 20, box->text()};
  // In reading order: page, line, then left to right.
  std::stable_sort(out.begin(), out.end(), [](const Word& a, const Word& b) {
    if (a.page != b.page) return a.page < b.page;
    if (std::abs(a.y - b.y) > 20) return a.y < b.y;
    return a.x < b.x;
  });
  return out;
}
inline int pdfPages(const QString& pdf) {
  std::unique_ptr<Poppler::Document> d = Poppler::Document::load(pdf);
  return d ? d->numPages() : 0;
}
// The words with this text, in the order printed.
inline QList<Word> wordsOf(const QList<Word>& words, const QString& text) {
  QList<Word> out;
  for (const Word& w : words)
    if (w.text == text) out << w;
  return out;
}
inline QStringList textsOf(const QList<Word>& words) {
  QStringList out;
  for (const Word& w : words) out << w.text;
  return out;
}

// A field of a test layout: CAMPO and the columns that differ from a plain text field at the
// label's corner.
struct TestField {
  QString campo;
  QVariantMap more;
};

class LabelTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    testsupport::DocumentTest::SetUp();
    if (IsSkipped()) return;
    pickers::registerNeighbourTables();
    print::registerModule();
    core::Session& s = core::session();
    s.AnnoSuff = QStringLiteral("25");
    s.NomeHost = QStringLiteral("ws1");
    s.NumUtente = 3;
    s.NumDecD = 2;
    ASSERT_TRUE(dir.isValid());
    pdf = dir.filePath(QStringLiteral("labels.pdf"));
    pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                                 QStringLiteral("PDFCreator"), true, false, true});
    pp::currentPrinter().setPdfOutput(pdf);
    pp::currentPrinter().setFontName(QStringLiteral("Courier New"));
    pp::currentPrinter().setFontSize(10);
    ximpostaz = inst->open(s.PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
    clienti = inst->open(s.PathDitta + QStringLiteral("CLIENTI.mdf"));
    articoli = inst->open(s.PathDitta + QStringLiteral("ARTICOLI.mdf"));
    openDictionary({{3, "Stampo tutto?"},
                    {8, "Documento mancante"},
                    {21, "Nessun campo"},
                    {22, "Carta errata"},
                    {23, "Nessun archivio"},
                    {24, "Numero mancante"},
                    {25, "Tutti i record?"},
                    {145, "Nessun record"},
                    {215, "Continuo?"},
                    {223, "Valore non valido!"},
                    {224, "Record non trovato."},
                    {560, "Documento non trovato"},
                    {581, "File non trovato"},
                    {633, "Proseguo?"},
                    {974, "DESTINATARIO"}});
    // A plain paper: labels of 2.5 by 1.5 inches, three across and four down, no margins.
    addPaper(1, 2.5, 1.5, 3, 4);
    insertRow(*ximpostaz, "tbEtBC", {{"STILE", 0}, {"LARGH", 2.0}, {"ALTEZ", 0.6}, {"NOTESTO", 0}});
    window = std::make_unique<testsupport::TestLabelWindow>(ximpostaz);
  }
  void TearDown() override {
    window.reset();
    pp::currentPrinter().KillDoc();
    ximpostaz.reset();
    clienti.reset();
    articoli.reset();
    testsupport::DocumentTest::TearDown();
  }

  void addPaper(int code, double width, double height, int ncol, int nrig, double left = 0,
                double top = 0) {
    insertRow(*ximpostaz, "tbEtCarta",
              {{"TIPOCONF", code},
               {"DESCRCONF", "PROVA"},
               {"LARGETIC", width},
               {"ALTETIC", height},
               {"NCOL", ncol},
               {"NRIG", nrig},
               {"MARGSIN", left},
               {"MARGSUP", top}});
  }
  // A layout with its fields (in the order given).
  void addLayout(int code, int kind, const QList<TestField>& fields, const QVariantMap& more = {}) {
    QVariantMap row{{"TIPOCONF", code}, {"SQZ", code}, {"DESCRCONF", "PROVA"}, {"TIPODB", kind}};
    for (auto it = more.begin(); it != more.end(); ++it) row[it.key()] = it.value();
    insertRow(*ximpostaz, "tbEtEtic", row);
    int sqz = 0;
    for (const TestField& f : fields) {
      QVariantMap r{{"TIPOCONF", code}, {"SQZ", ++sqz}, {"CAMPO", f.campo}, {"TIPOCAMPO", "T"},
                    {"LUNGHEZZA", 40},  {"COL", 0.0},   {"RIG", 0.0},       {"FONTNAME", ""}};
      for (auto it = f.more.begin(); it != f.more.end(); ++it) r[it.key()] = it.value();
      insertRow(*ximpostaz, "tbEtEticc", r);
    }
  }
  void addCustomer(int code, const QString& name, const QString& province = QStringLiteral("MI")) {
    insertRow(*clienti, "tbClienti",
              {{"CODICE", code}, {"NOMINATIVO", name}, {"PROVINCIA", province}});
  }
  void addArticle(int numero, const QString& code, const QVariantMap& more = {}) {
    QVariantMap r{
        {"NUMERO", numero}, {"CODICE", code}, {"DESCRIZION", QString("Articolo " + code)}};
    for (auto it = more.begin(); it != more.end(); ++it) r[it.key()] = it.value();
    insertRow(*articoli, "tbArticoli", r);
  }
  void addListRow(const QVariantMap& values) {
    QVariantMap r{{"POSTAZIONE", print::labelWorkstation()}, {"RUN", 1}};
    for (auto it = values.begin(); it != values.end(); ++it) r[it.key()] = it.value();
    insertRow(*ximpostaz, "tbEtElencoA", r);
  }

  // Prints with layout `layout` on paper 1 into the PDF writer; the words printed.
  QList<Word> print(int layout, int paper = 1) {
    window->choose(layout, paper);
    print::ElabStamp(*window);
    return pdfWords(pdf);
  }
  long count(platform::db::Connection& cn, const QString& sql) {
    QSqlQuery q = cn.exec(sql);
    return q.next() ? q.value(0).toLongLong() : -1;
  }

  QTemporaryDir dir;
  QString pdf;
  platform::db::Connection::Ptr ximpostaz, clienti, articoli;
  std::unique_ptr<testsupport::TestLabelWindow> window;
};

}  // namespace labeltest
