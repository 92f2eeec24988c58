// The document summary: two orders laid out as a listing (pages, repeated headers, where the
// rows break, the rules) and the same summary printed on the PDF writer, on both backends.

#include "print/stmpdoc.h"

#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/db/recordset.h"
#include "platform/print/printer.h"
#include "print/module.h"
#include "print/stampvid.h"
#include "tests/print/report_fixture.h"
#include "tests/support/core_fixture.h"

namespace {

namespace db = platform::db;
namespace pp = platform::print;

class StmpDocTest : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    coretest::CoreDbTest::SetUp();
    print::registerModule();
    ASSERT_EQ(printtest::installReportsFolder(), QString());
    core::Session& s = core::session();
    s.NumUtente = 3;
    s.RighePortr = 60;
    cn = inst->open(s.PathDitta + QStringLiteral("CLIENTI.mdf"));
    cn->Execute(QStringLiteral(
        "CREATE TABLE tbOrdRigheProva (SQZ INTEGER, Numero_Doc INTEGER, CODICE VARCHAR(20), "
        "DESCRIZION VARCHAR(80), QUANTITA DOUBLE PRECISION, PREZZ_ACQU DOUBLE PRECISION, "
        "SCON_RICAR DOUBLE PRECISION, SCONTO1 DOUBLE PRECISION, SCONTO2 DOUBLE PRECISION, "
        "PREZZ_VEND DOUBLE PRECISION, CODICE_IVA INTEGER)"));
    header = db::Recordset::create();
    for (const char* name : {"NUMERO", "CODICE_CF", "NOMIN_CF", "CODICE_PAG", "TIPO"})
      header->appendField(QString::fromLatin1(name), db::FieldType::Text, 60);
    header->appendField(QStringLiteral("DATA"), db::FieldType::Text, 8);
    header->appendField(QStringLiteral("NUMERO_DOC"), db::FieldType::Integer);
    header->appendField(QStringLiteral("TOTXXX"), db::FieldType::Double);
    header->appendField(QStringLiteral("TOTIVA"), db::FieldType::Double);
    header->Open();
  }
  void TearDown() override {
    printtest::closeViewers();
    pp::currentPrinter().KillDoc();
    coretest::CoreDbTest::TearDown();
  }
  // An order numbered `number` with `count` rows coded "R<number>-<row>".
  void order(int number, int count) {
    header->AddNew();
    header->fields()["NUMERO"].setValue(QString::number(number));
    header->fields()["DATA"].setValue(QStringLiteral("150326"));
    header->fields()["NUMERO_DOC"].setValue(number);
    header->fields()["TOTXXX"].setValue(1000.0 * number);
    header->fields()["TOTIVA"].setValue(220.0 * number);
    header->fields()["CODICE_CF"].setValue(QStringLiteral("C%1").arg(number));
    header->fields()["NOMIN_CF"].setValue(QStringLiteral("Cliente %1").arg(number));
    header->fields()["CODICE_PAG"].setValue(QStringLiteral("RB30"));
    header->fields()["TIPO"].setValue(QStringLiteral(" Ricevuta bancaria "));
    header->Update();
    for (int r = count; r >= 1; --r)  // stored out of order: SQZ gives the order
      cn->Execute(QStringLiteral("INSERT INTO tbOrdRigheProva VALUES (?, ?, ?, ?, ?, ?, 0, 10, "
                                 "0, ?, 22)"),
                  {r, number, QStringLiteral("R%1-%2").arg(number).arg(r, 2, 10, QChar('0')),
                   QStringLiteral("Articolo %1 con una descrizione lunga oltre il limite").arg(r),
                   double(r), 1.5, 2.25});
  }
  // The listing's lines of this user and workstation, in their order.
  QStringList listing() {
    db::ConnectionPtr ditte = inst->open(core::session().PathAltro + QStringLiteral("DITTE.mdf"));
    QSqlQuery q = ditte->exec(
        QStringLiteral("SELECT DATI FROM tbStamp1 WHERE NUMEROUT = ? AND POSTAZIONE = ? ORDER BY "
                       "SSMA_timestamp"),
        {core::session().NumUtente, core::session().NomeHost});
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
  }

  db::ConnectionPtr cn;
  db::RecordsetPtr header, rows;
};

const QString kEmDashes(print::kDocumentRuleWidth, QChar(0x2014));

// The line numbers (0-based) of the lines whose column 3 holds a row code of `order`.
QList<int> rowLines(const QStringList& lines, int order) {
  QList<int> out;
  const QString code = QStringLiteral("R%1-").arg(order);
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].mid(3, code.size()) == code) out << i;
  return out;
}

TEST_P(StmpDocTest, TwoOrdersBreakIntoPagesWithTheirHeaders) {
  order(1, 40);
  order(2, 40);
  header->MoveLast();
  ASSERT_TRUE(print::StmpDoc(cn, header, rows, QStringLiteral("tbOrdRigheProva"), -1))
      << boxTexts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(header->eof());
  EXPECT_EQ(header->fields()["NUMERO"].toString(), QStringLiteral("1"));  // back at the first
  const QStringList lines = listing();
  ASSERT_EQ(lines.size(), 60 + 49);  // the first page padded, the last not
  const QString pageText = core::DizionMsg(1043) + QLatin1Char(' ');
  // Page numbers on the first line of each page (a line is the row number plus one).
  EXPECT_EQ(lines[1].mid(117, pageText.size() + 1), pageText + "1");
  EXPECT_EQ(lines[61].mid(117, pageText.size() + 1), pageText + "2");
  // Order 1: header lines 2 to 8, its rows in order on lines 9 to 48.
  const QList<int> first = rowLines(lines, 1);
  ASSERT_EQ(first.size(), 40);
  EXPECT_EQ(first.front(), 9);
  EXPECT_EQ(first.back(), 48);
  EXPECT_EQ(lines[9].mid(3, 5), QStringLiteral("R1-01"));
  // Order 2 starts on the same page after an empty line; only its first row fits under its
  // header, the rest follow on page 2 under the repeated header.
  const QList<int> second = rowLines(lines, 2);
  ASSERT_EQ(second.size(), 40);
  EXPECT_EQ(second[0], 58);
  EXPECT_EQ(second[1], 60 + 9);
  EXPECT_EQ(second.back(), 60 + 47);
  int numberLines = 0;
  for (const QString& line : lines)
    if (line.mid(3).startsWith(core::DizionMsg(10268) + QLatin1Char('2'))) ++numberLines;
  EXPECT_EQ(numberLines, 2);  // order 2's header stands on both pages
  // Every rule of em dashes is 129 of them from column 0.
  int rules = 0;
  for (const QString& line : lines)
    if (line.contains(QChar(0x2014))) {
      ++rules;
      EXPECT_EQ(line.trimmed(), kEmDashes);
      EXPECT_TRUE(line.startsWith(kEmDashes));
    }
  EXPECT_EQ(rules, 6);
  // A row line: code, description cut to 35, the amounts at their columns.
  const QString row = lines[9];
  EXPECT_EQ(row.mid(19, 36).trimmed(), QStringLiteral("Articolo 1 con una descrizione lung"));
  EXPECT_EQ(row.mid(55, 15).trimmed(), QStringLiteral("1,00"));
  EXPECT_EQ(row.mid(108, 15).trimmed(), QStringLiteral("2,25"));
  EXPECT_EQ(row.mid(125, 2), QStringLiteral("22"));
  // The header's totals and its payment line.
  EXPECT_TRUE(lines[3].mid(95).contains(QStringLiteral("1.220,00")));
  EXPECT_EQ(lines[5].mid(3).trimmed(),
            core::DizionMsg(10272) + QStringLiteral("RB30 - Ricevuta bancaria"));
}

TEST_P(StmpDocTest, ALongOrderBreaksAfterLine54) {
  order(5, 60);
  ASSERT_TRUE(print::StmpDoc(cn, header, rows, QStringLiteral("tbOrdRigheProva"), -1));
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(QStringLiteral(" | ")).toStdString();
  const QList<int> at = rowLines(listing(), 5);
  ASSERT_EQ(at.size(), 60);
  EXPECT_EQ(at[44], 53);  // the 54th line of the page holds the page's last row
  EXPECT_EQ(at[45], 60 + 9);
}

TEST_P(StmpDocTest, PrintsTheSameSummaryOnThePrinter) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath(QStringLiteral("orders.pdf"));
  pp::Printer& printer = pp::currentPrinter();
  printer.setPdfOutput(pdf);
  printer.select(pp::PrinterEntry{QStringLiteral("PDFCreator"), QStringLiteral("PDFCreator"), true,
                                  false, true});
  printer.setFontName(QStringLiteral("Arial"));
  printer.setFontSize(14);
  order(1, 40);
  order(2, 40);
  ASSERT_TRUE(print::StmpDoc(cn, header, rows, QStringLiteral("tbOrdRigheProva"), 0));
  EXPECT_EQ(printer.FontName(), QStringLiteral("Arial"));  // the font is given back
  EXPECT_EQ(printer.FontSize(), 14);
  EXPECT_FALSE(printer.jobOpen());
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->numPages(), 2);
  EXPECT_TRUE(doc->page(1)->text(QRectF()).contains(QStringLiteral("R2-40")));
  EXPECT_FALSE(doc->page(0)->text(QRectF()).contains(QStringLiteral("R2-02")));
  // Nothing was written to the listing table when printing.
  EXPECT_TRUE(listing().isEmpty());
}

TEST_P(StmpDocTest, RefusesARowsTableThatIsNoPlainName) {
  order(1, 1);
  EXPECT_FALSE(
      print::StmpDoc(cn, header, rows, QStringLiteral("tbOrdRigheProva; DROP TABLE x"), -1));
  db::RecordsetPtr empty = db::Recordset::create();
  empty->appendField(QStringLiteral("NUMERO"));
  empty->Open();
  EXPECT_FALSE(print::StmpDoc(cn, empty, rows, QStringLiteral("tbOrdRigheProva"), -1));
  EXPECT_TRUE(listing().isEmpty());
}

ZUMEL_BOTH_BACKENDS(StmpDocTest);

}  // namespace
