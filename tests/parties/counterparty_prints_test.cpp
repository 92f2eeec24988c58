// The counterparty window's print menu over real customers, suppliers and carriers of either
// backend: every option of the print dialog runs its template with its data and selection (the
// report runner's viewer read back), the options a carriers' window leaves out print nothing,
// the mail reports never show a web password, and the listing of the counterparties invoiced in
// the working year lays its blocks into the text print table without splitting one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QSqlQuery>
#include <QWidget>

#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "parties/counterparties.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/report/template.h"
#include "platform/report/viewer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "print/frmSttpV.h"
#include "print/module.h"
#include "tests/parties/counterparty_fixture.h"
#include "tests/parties/parties_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/shown_reports.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using parties::counterpartyKind;

class CounterpartyPrintsTest : public testsupport::PartiesTest {
 protected:
  // A report the menu showed: its template (lower case) and every text of its pages.
  using Shown = testsupport::ShownReport;

  void SetUp() override {
    PartiesTest::SetUp();
    if (IsSkipped()) return;
    print::registerModule();
    installReports();
    core::Session& s = core::session();
    s.AnnoSuff = QStringLiteral("26");
    s.NumUtente = 7;
    s.NomeHost = QStringLiteral("WS-A");
    s.RighePortr = 60;
    clienti = inst->open(s.PathDitta + "CLIENTI.mdf");
    articoli = inst->open(s.PathDitta + "ARTICOLI.mdf");
    fatture = inst->open(s.PathDitta + "FATTURE.mdf");
  }
  void TearDown() override {
    shown();
    window.reset();
    clienti.reset();
    articoli.reset();
    fatture.reset();
    PartiesTest::TearDown();
  }

  qlonglong add(const char* table, const QVariantMap& values) {
    return partiestest::addCounterparty(*clienti, table, values);
  }
  // The window of a kind with its list control DatCF, as its opener leaves it.
  db::DataControl* open(char letter) {
    const parties::CounterpartyKind& k = *counterpartyKind(letter);
    window = std::make_unique<QWidget>();
    auto* list = new db::DataControl(window.get(), QStringLiteral("DatCF"));
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT CODICE, CODICE_MRC, NOMINATIVO, TELEFONO, FAX, PERS_RIF, "
                            "SOSP_CF") +
                 QLatin1String(k.addedColumns) + QStringLiteral(" FROM ") + QLatin1String(k.table) +
                 (k.carriers() ? QStringLiteral(" WHERE Vettore = 1") : QString()) +
                 QStringLiteral(" ORDER BY NOMINATIVO"),
             clienti, db::adOpenKeyset, db::adLockOptimistic);
    list->setRecordset(rs);
    return list;
  }
  // "Stampa" on a kind's list with `option` chosen in the print dialog, its code box and check
  // box set; the reports shown.
  QList<Shown> print(char letter, int option, const QString& code = QString(), bool check = false) {
    db::DataControl* list = open(letter);
    QString tag;
    testsupport::whenModalShown<pickers::frmSqlXX>([&](pickers::frmSqlXX& d) {
      tag = d.property("Tag").toString();
      d.options()[option - 1]->click();
      d.MaskEdBox5->setText(code);
      d.Check1->setChecked(check);
      d.Anteprima();
    });
    parties::StampeAnag(window.get(), *counterpartyKind(letter), list, false);
    EXPECT_EQ(tag, letter == 'F' ? "Stampe Fornitori" : "Stampe Clienti");
    return shown();
  }
  static QList<Shown> shown() { return testsupport::takeShownReports(); }

  db::ConnectionPtr clienti, articoli, fatture;
  std::unique_ptr<QWidget> window;
};

struct PrintCase {
  const char* name;
  char kind;
  int option;
  const char* code;  // "A": Rossi's code, "B": Verdi's
  bool check;
  const char* report;  // nullptr: nothing printed
  std::vector<const char*> shows;
  std::vector<const char*> hides;
};

class CounterpartyPrintOptions : public CounterpartyPrintsTest {
 protected:
  void SetUp() override {
    CounterpartyPrintsTest::SetUp();
    if (IsSkipped()) return;
    rossi = add("tbClienti", {{"NOMINATIVO", "Rossi"},
                              {"INDIRIZZO", "Via Po 3"},
                              {"NOTE_VARIE", "nota di Rossi"},
                              {"SOGGCONAI", 1}});
    verdi = add("tbClienti", {{"NOMINATIVO", "Verdi"}, {"INDIRIZZO", "Via Arno 9"}});
    const qlonglong bianchi = add("tbFornitori", {{"NOMINATIVO", "Bianchi"}});
    const qlonglong neri = add("tbFornitori", {{"NOMINATIVO", "Neri"}, {"VETTORE", 1}});
    clienti->Execute("INSERT INTO tbSediC (CODICE, NOMINATIVO) VALUES (?, 'Magazzino Rossi')",
                     {rossi});
    clienti->Execute("INSERT INTO tbSediF (CODICE, NOMINATIVO) VALUES (?, 'Deposito Bianchi')",
                     {bianchi});
    for (const auto& [c, mail, invoices] :
         {std::tuple{rossi, "fatture@rossi.it", 1}, std::tuple{rossi, "info@rossi.it", 0},
          std::tuple{verdi, "fatture@verdi.it", 1}})
      clienti->Execute(
          "INSERT INTO tbEmailC (CODICE, EMAIL, SENDFATMAIL, INTERPASS) VALUES (?, ?, ?, "
          "'Segreto1')",
          {c, mail, invoices});
    for (qlonglong c : {bianchi, neri})
      clienti->Execute(
          "INSERT INTO tbEMailF (CODICE, EMAIL, SENDFATMAIL, INTERPASS) VALUES (?, 'b@f.it', 1, "
          "'Segreto2')",
          {c});
    articoli->Execute(
        "INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION) VALUES (1, 'ART1', "
        "'Bullone')");
    for (const auto& [c, alt] : {std::pair{rossi, "R-BUL"}, std::pair{verdi, "V-BUL"}})
      articoli->Execute("INSERT INTO tbCodAlt (NUMERO, CODICE_CF, CODALT) VALUES (1, ?, ?)",
                        {c, alt});
    for (const auto& [c, name] : {std::pair{rossi, "Rossi"}, std::pair{verdi, "Verdi"}})
      articoli->Execute(
          "INSERT INTO tbListP (NUMERO, CODICE, CODICE_CF, NOMINATIVO, LISTINO) "
          "VALUES (1, 'ART1', ?, ?, 9.5)",
          {c, name});
  }
  qlonglong rossi = 0, verdi = 0;
};

// Each option of the dialog, in each kind of window that offers it: the template it runs, the
// rows it shows and those its selection leaves out.
TEST_P(CounterpartyPrintOptions, EachOptionRunsItsTemplateWithItsSelection) {
  const std::vector<PrintCase> cases{
      {"CustomersScreen", 'C', 1, "", false, "clienti.rpt", {"Rossi", "Via Po 3", "Verdi"}, {}},
      {"CustomersScreenNotes", 'C', 9, "", false, "clientinote.rpt", {"nota di Rossi"}, {}},
      {"SuppliersScreen", 'F', 1, "", false, "clienti.rpt", {"Bianchi", "Neri"}, {}},
      {"CarriersScreen", 'V', 1, "", false, "clienti.rpt", {"Neri"}, {"Bianchi"}},
      {"CustomersSummary", 'C', 6, "", false, "clientielenco.rpt", {"Rossi", "Verdi"}, {}},
      {"SuppliersSummary", 'F', 3, "", false, "clientielenco.rpt", {"Bianchi"}, {}},
      {"CustomersSites", 'C', 7, "", false, "clientisedi.rpt", {"Magazzino Rossi"}, {}},
      {"SuppliersSites", 'F', 4, "", false, "fornitorisedi.rpt", {"Deposito Bianchi"}, {}},
      {"CarriersSites", 'V', 7, "", false, "clientisedi.rpt", {"Magazzino Rossi"}, {}},
      {"AlternativeCodesOfAll", 'C', 2, "", false, "clienti1.rpt", {"R-BUL", "V-BUL"}, {}},
      {"AlternativeCodesOfOne", 'C', 2, "A", false, "clienti2.rpt", {"R-BUL"}, {"V-BUL"}},
      {"PriceListsOfOne", 'C', 3, "B", false, "clienti3.rpt", {"Verdi", "Bullone"}, {"Rossi"}},
      {"CarriersPriceLists", 'V', 3, "", false, "clienti3.rpt", {"Verdi", "Rossi"}, {}},
      {"Conai", 'C', 5, "", false, "clienticonai.rpt", {"Rossi"}, {"Verdi"}},
      {"InvoiceMails",
       'C',
       8,
       "",
       true,
       "clientimail.rpt",
       {"fatture@rossi.it", "fatture@verdi.it"},
       {"info@rossi.it", "Segreto1"}},
      {"MailsOfOneWithTheCheckBox",
       'C',
       8,
       "A",
       true,
       "clientimail.rpt",
       {"fatture@rossi.it", "info@rossi.it"},
       {"fatture@verdi.it", "Segreto1"}},
      {"SuppliersMails",
       'F',
       5,
       "",
       false,
       "fornitorimail.rpt",
       {"b@f.it", "Bianchi"},
       {"Segreto2"}},
      {"CarriersMails", 'V', 8, "", true, "clientimail.rpt", {"info@rossi.it"}, {"Segreto1"}},
      {"CarriersScreenNotes", 'V', 9, "", false, nullptr, {}, {}},
      {"CarriersSummary", 'V', 6, "", false, nullptr, {}, {}},
      {"CarriersAlternativeCodes", 'V', 2, "", false, nullptr, {}, {}},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    const QString code = QLatin1String(c.code) == QLatin1String("A")   ? QString::number(rossi)
                         : QLatin1String(c.code) == QLatin1String("B") ? QString::number(verdi)
                                                                       : QString();
    const QList<Shown> reports = print(c.kind, c.option, code, c.check);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    if (!c.report) {
      EXPECT_TRUE(reports.isEmpty());
      continue;
    }
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].report.endsWith(QLatin1String(c.report)))
        << reports[0].report.toStdString();
    for (const char* text : c.shows)
      EXPECT_TRUE(reports[0].texts.contains(QLatin1String(text))) << text;
    for (const char* text : c.hides)
      EXPECT_FALSE(reports[0].texts.contains(QLatin1String(text))) << text;
  }
}

// The dialog cancelled prints nothing; on the card the window's image is offered (message 118).
TEST_P(CounterpartyPrintOptions, CancelPrintsNothingAndTheCardOffersTheWindowImage) {
  db::DataControl* list = open('C');
  testsupport::whenModalShown<pickers::frmSqlXX>([](pickers::frmSqlXX& d) { d.cancel(); });
  parties::StampeAnag(window.get(), *counterpartyKind('C'), list, false);
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_TRUE(boxTexts().isEmpty());
  ui::Dialogs::queueAnswer(ui::vbNo);
  parties::StampeAnag(window.get(), *counterpartyKind('C'), list, true);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(118)});
  EXPECT_TRUE(shown().isEmpty());
}

// The customers invoiced in the working year (sales and accompanying invoices, each once), 15
// blocks over two pages: each page's heading, a block of message 10173 for a counterparty no
// longer on record, the invoice e-mail beside the telephone, and no block split across pages
// (the block that ends past row 54 is its page's last, ending by row 58).
TEST_P(CounterpartyPrintsTest, InvoicedCustomersListingKeepsEachBlockOnOnePage) {
  for (const char* t : {"tbMovFV26", "tbMovAC26"}) db::schema::ensureTable(*fatture, t);
  for (int i = 1; i <= 14; ++i) {
    const QString name = QStringLiteral("Cliente %1").arg(i, 2, 10, QLatin1Char('0'));
    const qlonglong c =
        add("tbClienti", {{"NOMINATIVO", name},
                          {"TELEFONO", "02 1234"},
                          {"INDIRIZZO", QString("Via " + name)},
                          {"CAP", "20100"},
                          {"LOCALITA", "Milano"},
                          {"PROVINCIA", "MI"},
                          {"PART_IVA", QString("IT0000000000" + QString::number(i % 10))}});
    fatture->Execute("INSERT INTO tbMovFV26 (NUMERO, CODICE_CF, NOMIN_CF) VALUES (?, ?, ?)",
                     {i, c, name});
    if (i == 1) {
      fatture->Execute("INSERT INTO tbMovAC26 (NUMERO, CODICE_CF, NOMIN_CF) VALUES (1, ?, ?)",
                       {c, name});
      clienti->Execute(
          "INSERT INTO tbEmailC (CODICE, EMAIL, SENDFATMAIL) VALUES (?, 'fatture@uno.it', 1)", {c});
    }
  }
  fatture->Execute(
      "INSERT INTO tbMovFV26 (NUMERO, CODICE_CF, NOMIN_CF) VALUES (99, 9999, 'Sparito')");
  const QList<Shown> reports = print('C', 4);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].report.endsWith("varie.rpt"));

  // The user's cells of the text print table: page -> row -> column -> text.
  auto ditte = inst->open(core::session().PathAltro + "DITTE.mdf");
  std::map<int, std::map<int, std::map<int, QString>>> cells;
  QSqlQuery q = ditte->exec(
      "SELECT PAGINA, RIGA, COLONNA, DATI FROM tbStamp WHERE NUMEROUT = ? AND POSTAZIONE = ?",
      {core::session().NumUtente, core::session().NomeHost});
  while (q.next())
    cells[q.value(0).toInt()][q.value(1).toInt()][q.value(2).toInt()] = q.value(3).toString();
  ASSERT_EQ(cells.size(), 2u);
  int blocks = 0;
  for (auto& [page, rows] : cells) {
    SCOPED_TRACE(page);
    EXPECT_EQ(rows[3][4], core::DizionMsg(10170) + " 26");
    EXPECT_EQ(rows[3][110], core::DizionMsg(1043) + " " + QString::number(page));
    EXPECT_EQ(rows[5][0], core::DizionMsg(10172));
    int lastEnd = 0;
    for (auto& [row, columns] : rows) {
      if (row < 7 || !columns.count(3)) continue;
      ++blocks;
      const bool gone = rows[row + 1][10] == core::DizionMsg(10173);
      const int end = gone ? row + 2 : row + 3;
      if (!gone) {
        EXPECT_TRUE(rows[end][10].startsWith(core::DizionMsg(10174))) << row;
      }
      EXPECT_EQ(gone, columns[10] == QLatin1String("Sparito")) << row;
      EXPECT_LE(end, 58);
      EXPECT_GT(row, lastEnd);
      lastEnd = end;
    }
    if (page == 1) {
      EXPECT_GT(lastEnd, 54);
    }
  }
  EXPECT_EQ(blocks, 15);
  EXPECT_EQ(cells[1][7][10], "Cliente 01");
  EXPECT_EQ(cells[1][7][52], "02 1234");
  EXPECT_EQ(cells[1][7][86], "fatture@uno.it");
  EXPECT_EQ(cells[1][9][10], "20100 Milano (MI)");
}

// The suppliers' and carriers' listing reads the purchase invoices, each supplier once.
TEST_P(CounterpartyPrintsTest, InvoicedSuppliersListingReadsThePurchaseInvoices) {
  db::schema::ensureTable(*fatture, "tbMovFA26");
  db::schema::ensureTable(*fatture, "tbMovFV26");
  const qlonglong bianchi = add("tbFornitori", {{"NOMINATIVO", "Bianchi"}});
  for (int n : {1, 2})
    fatture->Execute("INSERT INTO tbMovFA26 (NUMERO, CODICE_CF, NOMIN_CF) VALUES (?, ?, 'Bianchi')",
                     {n, bianchi});
  fatture->Execute("INSERT INTO tbMovFV26 (NUMERO, CODICE_CF, NOMIN_CF) VALUES (1, 5, 'Rossi')");
  for (const char kind : {'F', 'V'}) {
    SCOPED_TRACE(kind);
    const QList<Shown> reports = print(kind, kind == 'F' ? 2 : 4);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].texts.join("\n").contains(core::DizionMsg(10171) + " 26"));
    EXPECT_EQ(reports[0].texts.filter("Bianchi").size(), 1);
    EXPECT_TRUE(reports[0].texts.filter("Rossi").isEmpty());
  }
}

// The shipped templates of the menu read in both languages, with the same tables and columns
// (only their texts differ), and no mail template reads the web password.
TEST(CounterpartyTemplates, BothLanguagesReadAndNoneReadsTheWebPassword) {
  for (const char* name :
       {"Clienti", "ClientiNote", "ClientiElenco", "ClientiSedi", "FornitoriSedi", "Clienti1",
        "Clienti2", "Clienti3", "ClientiConai", "ClientiMail", "FornitoriMail"}) {
    SCOPED_TRACE(name);
    QList<QStringList> columns;
    for (const char* folder : {"STAMPE", "STAMPE-US"}) {
      const QString file = core::installationDataFile(
          QStringLiteral("reports/%1/%2.rpt").arg(QLatin1String(folder), QLatin1String(name)));
      ASSERT_FALSE(file.isEmpty()) << folder;
      const platform::report::Template t = platform::report::loadTemplate(file);
      QStringList read;
      for (const platform::report::Table& table : t.tables)
        for (const QString& c : table.columns) read << table.name + "." + c.toUpper();
      EXPECT_FALSE(read.filter("INTERPASS").size()) << folder;
      columns << read;
    }
    EXPECT_EQ(columns[0], columns[1]);
  }
}

ZUMEL_BOTH_BACKENDS(CounterpartyPrintsTest);
ZUMEL_BOTH_BACKENDS(CounterpartyPrintOptions);

}  // namespace
