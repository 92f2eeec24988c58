// The modules of a new installation: module 1 of every module letter, put back when missing
// without touching what a user changed, and the demo company's documents printed on them.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/session/session.h"
#include "docengine/documents.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"
#include "print/layout.h"
#include "print/stampmod.h"
#include "shell/installation.h"
#include "shell/modules.h"
#include "tests/print/pdf_lines.h"
#include "tests/support/backend.h"

namespace {

namespace db = platform::db;
namespace pp = platform::print;
namespace ui = platform::ui;

class InstalledModules : public ::testing::TestWithParam<db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    db::schema::clearForTests();
    shell::registerModules();
    inst = std::make_unique<testsupport::TempInstallation>(GetParam());
    const core::Session& s = core::session();
    options.provider = s.SqlProvider.isEmpty() ? QStringLiteral("QSQLITE") : s.SqlProvider;
    options.dataSource = s.SqlServer;
    options.auth = s.SqlAuth;
    options.user = s.SqlUser;
    options.password = s.SqlPwd;
    ASSERT_EQ(shell::createInstallation(options), QString());
    ximpostaz = inst->open(s.PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    pp::currentPrinter().KillDoc();
    ui::Dialogs::stopScript();
    ximpostaz.reset();
    db::Connection::clearPool();
    inst.reset();
  }
  QVariant value(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = ximpostaz->exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
  }

  std::unique_ptr<testsupport::TempInstallation> inst;
  shell::InstallationOptions options;
  db::ConnectionPtr ximpostaz;
};

TEST_P(InstalledModules, EveryLetterHasItsFirstModuleAndMissingOnesComeBack) {
  for (const print::ModuleLetter& m : print::moduleLetters()) {
    const QString letter(m.letter);
    EXPECT_EQ(value("SELECT COUNT(*) FROM tbMConf1 WHERE CNT1 = ?", {letter}).toInt(), 1)
        << m.document;
    EXPECT_EQ(value("SELECT CNT2 FROM tbMConf WHERE CNT1 = ? AND MODD = 1", {letter}).toInt(), -1)
        << m.document << ": prints without a background picture";
    EXPECT_GT(value("SELECT COUNT(*) FROM tbModuli WHERE CNT1 = ? AND MODD = 1", {letter}).toInt(),
              0)
        << m.document;
  }
  // The receipts have a module for each kind of receipt.
  EXPECT_EQ(value("SELECT TOTMOD FROM tbMConf1 WHERE CNT1 = 'R'").toInt(), 2);
  EXPECT_NE(value("SELECT CORRISPETT FROM tbMConf WHERE CNT1 = 'R' AND MODD = 2").toInt(), 0);

  // A user's change stays; what went missing comes back with the next run.
  ximpostaz->Execute("UPDATE tbMConf SET NUMCOPIE = 3 WHERE CNT1 = 'F'");
  ximpostaz->Execute("DELETE FROM tbModuli WHERE CNT1 = 'F' AND STRINGA1 = 'Agente'");
  ximpostaz->Execute("DELETE FROM tbModuli WHERE CNT1 = 'P'");
  ximpostaz->Execute("DELETE FROM tbMConf WHERE CNT1 = 'D'");
  const int invoiceFields = value("SELECT COUNT(*) FROM tbModuli WHERE CNT1 = 'F'").toInt();
  const int quoteFields = value("SELECT COUNT(*) FROM tbModuli WHERE CNT1 = 'X'").toInt();
  ASSERT_EQ(shell::createInstallation(options), QString());
  EXPECT_EQ(value("SELECT NUMCOPIE FROM tbMConf WHERE CNT1 = 'F'").toInt(), 3);
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbModuli WHERE CNT1 = 'F'").toInt(), invoiceFields);
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbModuli WHERE CNT1 = 'P'").toInt(), quoteFields);
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbMConf WHERE CNT1 = 'D'").toInt(), 1);
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbMConf1").toInt(), int(print::moduleLetters().size()));
}

TEST_P(InstalledModules, DemoCompanyDocumentsPrintOnThem) {
  core::Session& s = core::session();
  s.AnnoSuff = QStringLiteral("25");
  s.IsoPaese = QStringLiteral("IT");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath(QStringLiteral("demo.pdf"));
  pp::currentPrinter().setPdfOutput(pdf);
  pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                               QStringLiteral("PDFCreator"), true, false, true});
  // Straight to the printer, as the message 3 question allows.
  ximpostaz->Execute("UPDATE tbMConf SET PRVW = 0");
  auto clienti = inst->open(s.PathDitta + QStringLiteral("CLIENTI.mdf"));
  clienti->Execute(
      "INSERT INTO tbClienti (CODICE, NOMINATIVO, PART_IVA, ALIQCOD) VALUES (?, ?, ?, ?)",
      {7, QStringLiteral("Rossi Impianti"), QStringLiteral("01234567890"), 22});

  // The document kinds printed, with lines of their page.
  struct Printed {
    int kind;
    const char* letter;
    std::vector<std::pair<int, const char*>> lines;
  };
  const QString row = QStringLiteral("ART Caldaia a condensazione NR 2,00 500,00 1.000,00 22");
  const Printed documents[] = {
      {10,
       "F",
       {{1, "Fattura Pag. 1"},
        {3, "Numero 12 Rossi Impianti"},
        // The six-digit date the program stores, as the module formats it.
        {4, "Data 15/03/25 Via Roma 1"},
        {5, "P.IVA 01234567890 20100 Milano MI"},
        {10, "Pagamento Rimessa diretta"},
        {50, "1.200,00 22 264,00 IVA 22% Totale imponibile 1.200,00"},
        {51, "Totale IVA 264,00"},
        {52, "Totale documento 1.464,00"},
        {54, "Netto a pagare 1.464,00"}}},
      {5, "P", {{1, "Preventivo Pag. 1"}, {52, "Totale documento 1.464,00"}}},
      {12, "D", {{1, "Documento di trasporto Pag. 1"}, {3, "Numero 12 Rossi Impianti"}}},
  };
  for (const Printed& p : documents) {
    auto cn = inst->open(s.PathDitta + docengine::docDatabase(p.kind) + QStringLiteral(".mdf"));
    const QString head = docengine::docTable(p.kind, s.AnnoSuff);
    const QString rowsTable = docengine::docRowTable(p.kind, s.AnnoSuff);
    db::schema::ensureTable(*cn, head);
    db::schema::ensureTable(*cn, rowsTable);
    cn->Execute("INSERT INTO " + head +
                " (NUMERO, DATA, CODICE_CF, NOMIN_CF, INDIRIZ_CF, CAP_CF, LOCALIT_CF, "
                "PROVINC_CF, PARTIVA_CF, ALIQCOD, NUMDEC, CAMBIO, TIPO) VALUES (12, "
                "'150325', 7, 'Rossi Impianti', 'Via Roma 1', '20100', 'Milano', 'MI', "
                "'01234567890', 22, 2, 1, 'Rimessa diretta')");
    auto header = db::Recordset::create();
    header->Open("SELECT * FROM " + head, cn);
    ASSERT_FALSE(header->eof());
    const QVariant doc = header->field("NUMERO_DOC").Value();
    for (const auto& [description, amount] :
         {std::pair{"Caldaia a condensazione", 1000.0}, std::pair{"Posa in opera", 200.0}})
      cn->Execute("INSERT INTO " + rowsTable +
                      " (NUMERO_DOC, NUMERO, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, PREZZ_VEND, "
                      "ALIQCOD, CODICE_IVA) VALUES (?, 0, 'ART', ?, 'nr', 2, ?, 22, 22)",
                  {doc, QString::fromLatin1(description), amount});
    auto rows = db::Recordset::create();
    rows->Open("SELECT * FROM " + rowsTable + " WHERE NUMERO_DOC = ? ORDER BY SQZ", cn,
               db::adOpenKeyset, db::adLockOptimistic, {doc});
    QFile::remove(pdf);
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbOK);
    QString letter = QString::fromLatin1(p.letter);
    print::StampMod(letter, QString(), nullptr, header, rows);
    ASSERT_EQ(ui::Dialogs::shown().size(), 1u) << ui::Dialogs::shown().back().text.toStdString();
    const QList<printtest::PageLines> pages = printtest::pdfPageLines(pdf);
    ASSERT_EQ(pages.size(), 1) << p.letter;
    for (const auto& [line, text] : p.lines)
      EXPECT_EQ(pages[0].value(line), QString::fromUtf8(text)) << p.letter << " line " << line;
    EXPECT_EQ(pages[0].value(17), row) << p.letter;
  }
}

ZUMEL_BOTH_BACKENDS(InstalledModules);

}  // namespace
