// The modules of a new installation: module 1 of every module letter, put back when missing
// without touching what a user changed, and the demo company's documents printed on them.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

#include "core/session/session.h"
#include "docengine/documents.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"
#include "print/layout.h"
#include "print/moduledata.h"
#include "print/stampmod.h"
#include "shell/installation.h"
#include "shell/modules.h"
#include "tests/print/pdf_lines.h"
#include "tests/support/backend.h"
#include "tests/support/waits.h"

namespace {

namespace db = platform::db;
namespace pp = platform::print;
namespace ui = platform::ui;

// The tables a document of a letter is kept in (catalog, header, rows).
struct LetterTables {
  QString catalog, head, rows;
};
LetterTables tablesOf(const QString& letter, const QString& yy) {
  static const QMap<QString, int> kinds{{"A", 13}, {"N", 14},   {"H", 16}, {"R", 16},
                                        {"D", 12}, {"P", 5},    {"X", 6},  {"J", 6},
                                        {"Y", 7},  {"E", 4000}, {"O", 602}};
  if (letter == QLatin1String("C") || letter == QLatin1String("U"))
    return {"COMMESSE", "tbCom" + yy, "tbComm" + yy};
  if (letter == QLatin1String("M")) return {"COMMESSE", "tbPrv" + yy, "tbPrvv" + yy};
  const int kind = kinds.value(letter, 10);
  return {docengine::docDatabase(kind), docengine::docTable(kind, yy),
          docengine::docRowTable(kind, yy)};
}

// The values among `values` whose columns the table has.
QVariantMap declaredOnly(const QString& table, const QString& catalog, const QVariantMap& values) {
  QVariantMap out;
  const db::schema::TableDef* def = db::schema::find(table, catalog);
  if (!def) return out;
  for (const db::schema::Column& c : def->columns)
    for (auto it = values.begin(); it != values.end(); ++it)
      if (c.name.compare(it.key(), Qt::CaseInsensitive) == 0) out.insert(c.name, it.value());
  return out;
}

void insertValues(db::Connection& cn, const QString& table, const QVariantMap& values) {
  QStringList marks;
  for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
  cn.Execute("INSERT INTO " + table + " (" + values.keys().join(", ") + ") VALUES (" +
                 marks.join(", ") + ")",
             values.values());
}

// The text of a PDF as pdftotext reads it in its layout, each line's blanks taken as one.
QStringList pdfTextLines(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(testsupport::kChildWaitMs)) return {};
  QStringList lines;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
    lines << line.simplified();
  return lines;
}

// The first line holding `text`; -1 when none does.
int lineWith(const QStringList& lines, const QString& text) {
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].contains(text)) return i;
  return -1;
}

class InstalledModules : public ::testing::TestWithParam<db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    db::schema::clearForTests();
    shell::registerModules();
    inst = std::make_unique<testsupport::TempInstallation>(GetParam());
    takeSessionDatabase();
    ASSERT_EQ(shell::createInstallation(options), QString());
    ximpostaz = inst->open(core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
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
  // The installation is made on the database of the test's installation.
  void takeSessionDatabase() {
    const core::Session& s = core::session();
    options.provider = s.SqlProvider.isEmpty() ? QStringLiteral("QSQLITE") : s.SqlProvider;
    options.dataSource = s.SqlServer;
    options.auth = s.SqlAuth;
    options.user = s.SqlUser;
    options.password = s.SqlPwd;
  }
  QVariant value(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = ximpostaz->exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
  }
  // An Italian workstation of the year 2025 printing into the PDF file `name` of the test's
  // folder; its path.
  QString printingInto(const QString& name) {
    core::Session& s = core::session();
    s.AnnoSuff = QStringLiteral("25");
    s.IsoPaese = QStringLiteral("IT");
    printInto(files.filePath(name));
    return files.filePath(name);
  }
  // The PDF writer prints into `pdf`, each module straight to the printer.
  void printInto(const QString& pdf) {
    printedPdf = pdf;
    pp::currentPrinter().setPdfOutput(pdf);
    pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                                 QStringLiteral("PDFCreator"), true, false, true});
    ximpostaz->Execute("UPDATE tbMConf SET PRVW = 0");
  }
  // A document of `letter` in the letter's tables, its header and rows given the values their
  // tables have columns for, printed on the installation's modules into the PDF of printInto;
  // false when the header could not be read back.
  bool printDocument(const QString& letter, const QVariantMap& head,
                     const QList<QVariantMap>& rowValues) {
    const core::Session& s = core::session();
    const LetterTables t = tablesOf(letter, s.AnnoSuff);
    auto cn = inst->open(s.PathDitta + t.catalog + QStringLiteral(".mdf"));
    db::schema::ensureTable(*cn, t.head);
    db::schema::ensureTable(*cn, t.rows);
    cn->Execute("DELETE FROM " + t.rows);
    cn->Execute("DELETE FROM " + t.head);
    insertValues(*cn, t.head, declaredOnly(t.head, t.catalog, head));
    auto header = db::Recordset::create();
    header->Open("SELECT * FROM " + t.head, cn, db::adOpenKeyset, db::adLockOptimistic);
    if (header->eof()) return false;
    const QVariant doc = header->field("NUMERO_DOC").Value();
    for (QVariantMap r : rowValues) {
      r.insert(QStringLiteral("NUMERO_DOC"), doc);
      insertValues(*cn, t.rows, declaredOnly(t.rows, t.catalog, r));
    }
    auto rows = db::Recordset::create();
    rows->Open("SELECT * FROM " + t.rows + " WHERE NUMERO_DOC = ? ORDER BY SQZ", cn,
               db::adOpenKeyset, db::adLockOptimistic, {doc});
    QFile::remove(printedPdf);
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbOK);
    QString printed = letter;
    print::StampMod(printed, QString(), nullptr, header, rows);
    pp::currentPrinter().EndDoc();
    return true;
  }
  // A new installation in place of the fixture's, a demo one when told so.
  void freshInstallation(bool demo) {
    ximpostaz.reset();
    db::Connection::clearPool();
    inst.reset();
    inst = std::make_unique<testsupport::TempInstallation>(GetParam());
    takeSessionDatabase();
    options.demo = demo;
    ASSERT_EQ(shell::createInstallation(options), QString());
    ximpostaz = inst->open(core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
  }
  // The modules of the installation made again for a country: the user's layouts removed, the
  // installation run again.
  void reinstallModulesFor(const QString& country) {
    for (const char* table : {"tbModuli", "tbMConf", "tbMConf1"})
      ximpostaz->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    options.isoPaese = country;
    ASSERT_EQ(shell::createInstallation(options), QString());
  }

  std::unique_ptr<testsupport::TempInstallation> inst;
  shell::InstallationOptions options;
  db::ConnectionPtr ximpostaz;
  QTemporaryDir files;
  QString printedPdf;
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
  const core::Session& s = core::session();
  const QString pdf = printingInto(QStringLiteral("demo.pdf"));
  auto clienti = inst->open(s.PathDitta + QStringLiteral("CLIENTI.mdf"));
  clienti->Execute(
      "INSERT INTO tbClienti (CODICE, NOMINATIVO, PART_IVA, ALIQCOD) VALUES (?, ?, ?, ?)",
      {7, QStringLiteral("Rossi Impianti"), QStringLiteral("01234567890"), 22});

  // The document kinds printed, with lines of their page.
  struct Printed {
    const char* letter;
    std::vector<std::pair<int, const char*>> lines;
  };
  const QString row = QStringLiteral("ART Caldaia a condensazione NR 2,00 500,00 1.000,00 22");
  const Printed documents[] = {
      {"F",
       {{0, "Azienda Demo S.r.l. Fattura"},
        {1, "Pag. 1"},
        {5, "Numero 12 Rossi Impianti"},
        // The six-digit date the program stores, as the module formats it.
        {6, "Data 15/03/25 Via Roma 1"},
        {7, "P.IVA 01234567890 20100 Milano MI"},
        {12, "Pagamento Rimessa diretta"},
        {42, "1.200,00 22 264,00 IVA 22% Spese di trasporto"},
        {46, "Totale imponibile 1.200,00"},
        {47, "Totale IVA 264,00"},
        {48, "Scadenze Totale documento 1.464,00"},
        {49, "Netto a pagare 1.464,00"}}},
      {"P", {{0, "Azienda Demo S.r.l. Preventivo"}, {48, "Scadenze Totale documento 1.464,00"}}},
      {"D", {{0, "Azienda Demo S.r.l. Documento di trasporto"}, {5, "Numero 12 Rossi Impianti"}}},
  };
  for (const Printed& p : documents) {
    QList<QVariantMap> rows;
    for (const auto& [description, amount] :
         {std::pair{"Caldaia a condensazione", 1000.0}, std::pair{"Posa in opera", 200.0}})
      rows << QVariantMap{{"NUMERO", 0},        {"CODICE", "ART"}, {"DESCRIZION", description},
                          {"UNITA_MIS1", "nr"}, {"QUANTITA", 2},   {"PREZZ_VEND", amount},
                          {"ALIQCOD", 22},      {"CODICE_IVA", 22}};
    ASSERT_TRUE(printDocument(QString::fromLatin1(p.letter),
                              {{"NUMERO", 12},
                               {"DATA", "150325"},
                               {"CODICE_CF", 7},
                               {"NOMIN_CF", "Rossi Impianti"},
                               {"INDIRIZ_CF", "Via Roma 1"},
                               {"CAP_CF", "20100"},
                               {"LOCALIT_CF", "Milano"},
                               {"PROVINC_CF", "MI"},
                               {"PARTIVA_CF", "01234567890"},
                               {"ALIQCOD", 22},
                               {"NUMDEC", 2},
                               {"CAMBIO", 1},
                               {"TIPO", "Rimessa diretta"}},
                              rows));
    ASSERT_EQ(ui::Dialogs::shown().size(), 1u) << ui::Dialogs::shown().back().text.toStdString();
    const QList<printtest::PageLines> pages = printtest::pdfPageLines(pdf);
    ASSERT_EQ(pages.size(), 1) << p.letter;
    for (const auto& [line, text] : p.lines)
      EXPECT_EQ(pages[0].value(line), QString::fromUtf8(text)) << p.letter << " line " << line;
    EXPECT_EQ(pages[0].value(18), row) << p.letter;
  }
}

// The printable area of a page, in the modules' grid, with the PDF printer's margins of 10 mm:
// columns of 120 twips, lines of 240 twips.
struct Paper {
  const char* country;
  double widthMm, heightMm;
};
int gridCells(double mm, double twipsPerCell) {
  return int(std::floor((mm - 20) / 25.4 * 1440 / twipsPerCell));
}

// Every field of every module of a new installation lies inside the printable area of the
// country's paper (A4 in Italy, Letter in the United States): none starts beyond the last
// column or line, none runs past it with its width, its literal text or its lines.
TEST_P(InstalledModules, EveryFieldLiesInsideThePrintableArea) {
  for (const Paper paper : {Paper{"IT", 210, 297}, Paper{"US", 215.9, 279.4}}) {
    reinstallModulesFor(QString::fromLatin1(paper.country));
    const int columns = gridCells(paper.widthMm, 120), lines = gridCells(paper.heightMm, 240);
    QSqlQuery q = ximpostaz->exec(
        "SELECT CNT1, CNT3, STRINGA1, CAMPO, INIZIO_RIG, INIZIO_COL, RIGHE, COLONNE, FORMATO "
        "FROM tbModuli ORDER BY CNT1, CNT0");
    int fields = 0;
    while (q.next()) {
      ++fields;
      const QString kind = q.value(1).toString(), caption = q.value(2).toString().trimmed();
      const QString campo = q.value(3).toString().trimmed();
      const bool number = QStringList{"I", "C"}.contains(kind) &&
                          q.value(8).toString().contains(QRegularExpression("[#0]"));
      int width = q.value(7).toInt();
      if (kind == QLatin1String("T")) width = std::max(width, int(campo.size()));
      if (number) width = std::max(width, 12);  // a number right-aligned in twelve characters
      // An address block adds the second name line to its lines.
      const bool address =
          caption.startsWith(QLatin1String("Anagrafica")) || caption.startsWith("Destinazione");
      const int height = std::max(1, q.value(6).toInt()) + (kind == "M" && address ? 1 : 0);
      const QString where = paper.country + QStringLiteral(" ") + q.value(0).toString() +
                            QStringLiteral(" ") + kind + QStringLiteral(" ") + caption +
                            QStringLiteral(" ") + campo;
      EXPECT_LE(q.value(5).toInt() + width, columns) << where.toStdString();
      EXPECT_LE(q.value(4).toInt() + height, lines) << where.toStdString();
    }
    EXPECT_GT(fields, 0);
  }
}

// The printed texts of a US installation's modules are English, those of an Italian one
// Italian: the title, the captions of the columns and totals, the label of the VAT number.
TEST_P(InstalledModules, TheModulesSpeakTheLanguageOfTheirCountry) {
  struct Text {
    const char* letter;
    const char* caption;
    const char* italian;
    const char* english;
  };
  const Text texts[] = {{"F", "Titolo", "Fattura", "Invoice"},
                        {"D", "Titolo", "Documento di trasporto", "Delivery note"},
                        {"F", "Descrizione", "Descrizione", "Description"},
                        {"F", "Spese trasporto", "Spese di trasporto", "Shipping"},
                        {"F", "Totale imponibile", "Totale imponibile", "Total taxable"},
                        {"F", "Intestazione", "P.IVA", "VAT No."},
                        {"U", "Firma", "Firma per ricevuta", "Received by"}};
  for (const char* country : {"IT", "US"}) {
    reinstallModulesFor(QString::fromLatin1(country));
    const bool us = QLatin1String(country) == QLatin1String("US");
    for (const Text& t : texts)
      EXPECT_EQ(value("SELECT CAMPO FROM tbModuli WHERE CNT1 = ? AND STRINGA1 = ? AND CNT3 <> 'I'",
                      {QString::fromUtf8(t.letter), QString::fromUtf8(t.caption)})
                    .toString(),
                QString::fromUtf8(us ? t.english : t.italian))
          << country << " " << t.letter << " " << t.caption;
  }
}

// A document of each module letter printed on the installation's modules: every date its
// module prints reads as its field's format makes it, the six digits the program stores as
// dd/mm/yy.
TEST_P(InstalledModules, EveryLetterPrintsItsDatesAsItsFieldsFormatThem) {
  ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty()) << "no pdftotext";
  const QString pdf = printingInto(QStringLiteral("letter.pdf"));
  QString failed;
  const QList<QStringList> letters = print::readDataTable("modules/letters.tsv", failed);
  const QList<QStringList> fields = print::readDataTable("modules/fields.tsv", failed);
  ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
  const QRegularExpression dated(QStringLiteral("\\b\\d+/\\d+/\\d+\\b"));
  int printed = 0;
  for (const QStringList& l : letters) {
    const QString letter = l[0];
    // The date fields of the letter's modules.
    const QStringList sets = l[2].split(',');
    int dateFields = 0;
    for (const QStringList& f : fields)
      if (sets.contains(f[0]) && (f[3] == QLatin1String("DATA") || f[2] == "Scadenze"))
        ++dateFields;
    if (dateFields == 0) continue;  // the call, the non-conformity, the envelope
    ASSERT_TRUE(printDocument(letter,
                              {{"NUMERO", 12},
                               {"DATA", "150325"},
                               {"CODICE_CF", 7},
                               {"NOMIN_CF", "Rossi Impianti"},
                               {"ALIQCOD", 22},
                               {"NUMDEC", 2},
                               {"CAMBIO", 1},
                               {"TIPO", "Rimessa diretta"},
                               {"SCADTOT1", 122},
                               {"SCADDAT1", "300425"},
                               {"CORRISPETT", 0}},
                              {{{"NUMERO", 0},
                                {"CODICE", "ART"},
                                {"DESCRIZION", "Caldaia"},
                                {"QUANTITA", 1},
                                {"QUANTITA1", 1},
                                {"PREZZ_VEND", 100},
                                {"ALIQCOD", 22},
                                {"CODICE_IVA", 22},
                                {"DATACONS", "150325"}}}))
        << letter.toStdString();
    EXPECT_EQ(ui::Dialogs::shown().size(), 1u)
        << letter.toStdString() << ": " << ui::Dialogs::shown().back().text.toStdString();
    const QString text = pdfTextLines(pdf).join('\n');
    EXPECT_TRUE(text.contains(QStringLiteral("15/03/25"))) << letter.toStdString() << "\n"
                                                           << text.toStdString();
    for (auto it = dated.globalMatch(text); it.hasNext();) {
      const QString date = it.next().captured();
      EXPECT_TRUE(date == QLatin1String("15/03/25") || date == QLatin1String("30/04/25"))
          << letter.toStdString() << " prints the date " << date.toStdString();
    }
    ++printed;
  }
  EXPECT_GE(printed, 20);
}

// The demo firm's invoice says who issues it, above the customer, and shows each charge that
// entered its taxable amount on a line of its own, read back from its PDF.
TEST_P(InstalledModules, AnInvoiceNamesItsIssuerAndEveryCharge) {
  ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty()) << "no pdftotext";
  freshInstallation(true);
  ASSERT_FALSE(HasFatalFailure());
  const QString pdf = printingInto(QStringLiteral("invoice.pdf"));
  ASSERT_TRUE(printDocument(QStringLiteral("F"),
                            {{"NUMERO", 12},
                             {"DATA", "150325"},
                             {"CODICE_CF", 1},
                             {"NOMIN_CF", "ROSSI IMPIANTI S.R.L."},
                             {"INDIRIZ_CF", "VIA ROMA 12"},
                             {"CAP_CF", "20121"},
                             {"LOCALIT_CF", "MILANO"},
                             {"PROVINC_CF", "MI"},
                             {"PARTIVA_CF", "01234560157"},
                             {"ALIQCOD", 22},
                             {"NUMDEC", 2},
                             {"CAMBIO", 1},
                             {"TIPO", "Rimessa diretta"},
                             {"INCASSO", 1.5},
                             {"VARIE", 3},
                             {"SPEDIZ", 5},
                             {"IMBALLO", 4},
                             {"BOLLI", 2}},
                            {{{"NUMERO", 0},
                              {"CODICE", "ART"},
                              {"DESCRIZION", "Caldaia"},
                              {"QUANTITA", 1},
                              {"PREZZ_VEND", 100},
                              {"ALIQCOD", 22},
                              {"CODICE_IVA", 22}}}));
  const QStringList lines = pdfTextLines(pdf);
  const QString text = lines.join('\n');
  // The issuer's heading from the company's record, above the customer's block.
  const int issuer = lineWith(lines, QStringLiteral("Azienda Demo S.r.l."));
  EXPECT_GE(issuer, 0) << text.toStdString();
  for (const char* heading : {"VIA DELL'INDUSTRIA 8", "20090 SEGRATE MI", "P.IVA 09876543210"})
    EXPECT_GT(lineWith(lines, QString::fromUtf8(heading)), issuer) << heading << "\n"
                                                                   << text.toStdString();
  EXPECT_GT(lineWith(lines, QStringLiteral("ROSSI IMPIANTI S.R.L.")),
            lineWith(lines, QStringLiteral("P.IVA 09876543210")))
      << text.toStdString();
  // Each charge on its line; the taxable amount holds them all (100 + 13,50 + the stamp duty).
  for (const char* charge :
       {"Spese incasso 1,50", "Spese di trasporto 5,00", "Spese imballo 4,00", "Spese varie 3,00",
        "Bolli 2,00", "Totale imponibile 115,50", "Totale IVA 24,97", "Totale documento 140,47"})
    EXPECT_GE(lineWith(lines, QString::fromUtf8(charge)), 0) << charge << "\n"
                                                             << text.toStdString();
}

ZUMEL_BOTH_BACKENDS(InstalledModules);

}  // namespace
