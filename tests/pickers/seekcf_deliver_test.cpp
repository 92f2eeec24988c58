// The counterparty picker's deliveries to the callers that are not document headers, played
// through SeekCF on windows registered under the keys of their codes: lists of an article
// that get a new row unless the counterparty is in them, the phone book, the batch run's
// grid, saved rows of master-data and agency windows, the fields of search and print
// dialogs, record data of contracts, activities and tickets, carrier lines, and the pick
// that its opener reads from the hidden picker. Saved rows are read back by a second
// connection, on both backends.

#include "pickers/seekcf_deliver.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

#include "core/data/dbopen.h"
#include "core/windows/caller.h"
#include "pickers/frmSeekCF.h"
#include "pickers/seekcf.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/toolbands.h"
#include "tests/support/cf_callers.h"

namespace {

using testsupport::CallerToolbar;
using testsupport::CallerWindow;
using testsupport::CfEnd;
using testsupport::CfPlay;
namespace db = platform::db;
namespace ui = platform::ui;

// Adds the article database to the counterparty fixture, with one article that the tests on an
// article's lists share, and a way to read saved rows back.
class SeekCFDeliverTest : public testsupport::CfPickTest {
 protected:
  void SetUp() override {
    // The base goes first, since the database instance and the session's folder used below must
    // exist.
    CfPickTest::SetUp();
    articoli = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
    for (const char* t : {"tbArticoli", "tbCodAlt", "tbListP", "tbArtForn"})
      db::schema::ensureTable(*articoli, t);
    articoli->Execute(
        "INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION) VALUES (5, 'VITE8', "
        "'Vite da 8')");
  }
  void TearDown() override {
    // The connection came from the base's instance, so it is let go before the base tears down.
    articoli.reset();
    CfPickTest::TearDown();
  }
  QString articoliCs() const {
    return inst->connectionString(core::session().PathDitta + "ARTICOLI.mdf");
  }
  // The rows of `sql` on a second workstation's connection, each as "a/b/c".
  QStringList readBack(const QString& file, const QString& sql) const {
    auto cn = second(file);
    QSqlQuery q = cn->exec(sql);
    QStringList out;
    while (q.next()) {
      QStringList cells;
      // A null column becomes an empty cell, so nulls at the end of a row read as trailing
      // slashes.
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
      out << cells.join('/');
    }
    return out;
  }

  db::Connection::Ptr articoli;
};

TEST_P(SeekCFDeliverTest, AnArticlesAlternativeCodesTakeACustomerOnce) {
  addCustomer(12, {{"NOMINATIVO", "D'ANGELO SRL"}});
  const QString cs = articoliCs();
  // The window stands on article 5: `DatCodA` is the list that gets the row, `DatArt` the article
  // the row belongs to.
  CallerWindow& variants =
      openCaller("Duecento", {},
                 {{"DatCodA", cs, "SELECT * FROM tbCodAlt WHERE NUMERO = 5 ORDER BY SQZ"},
                  {"DatArt", cs, "SELECT * FROM tbArticoli WHERE NUMERO = 5"}});
  const CfPlay first = pickParty("C", "21", 12);
  EXPECT_EQ(first.ending, CfEnd::Closed);
  EXPECT_TRUE(first.boxes.isEmpty()) << first.boxes.join(" | ").toStdString();
  EXPECT_EQ(variants.row("DatCodA").field("NOMINATIVO").toString(), "D'ANGELO SRL");
  // The same pick again meets the customer in the list: message 159 and no second row. The name
  // with an apostrophe must survive both the check and the insert.
  const CfPlay again = pickParty("C", "21", 12);
  EXPECT_EQ(again.ending, CfEnd::Closed);
  EXPECT_EQ(again.boxes, QStringList{msg(159)});
  EXPECT_EQ(readBack("ARTICOLI.mdf", "SELECT NUMERO, CODICE_CF, NOMINATIVO FROM tbCodAlt"),
            QStringList{"5/12/D'ANGELO SRL"});
}

TEST_P(SeekCFDeliverTest, ACustomerAlreadyInThePriceListsIsAddedOnlyOnYes) {
  addCustomer(12, {{"FATMLT", 1.25}, {"RICARSCON", 1}});
  articoli->Execute(
      "INSERT INTO tbListP (NUMERO, CODICE, CODICE_CF, NOMINATIVO) VALUES (5, 'VITE8', 12, "
      "'CLIENTE 12')");
  const QString cs = articoliCs();
  struct ListCase {
    const char* name;
    int answer;
    QStringList rows;
  };
  // The order matters, because the table is not emptied between cases: No runs first and leaves
  // the one row, then Yes adds a second one with the customer's factor 1.25 and markup flag 1.
  const std::vector<ListCase> cases = {
      {"No", ui::vbNo, {"5/VITE8/12///"}},
      {"Yes", ui::vbYes, {"5/VITE8/12///", "5/VITE8/12/1.25/161226/1"}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    openCaller("Duecento", {},
               {{"DatListP", cs, "SELECT * FROM tbListP WHERE NUMERO = 5 ORDER BY SQZ"},
                {"DatArt", cs, "SELECT * FROM tbArticoli WHERE NUMERO = 5"}});
    const CfPlay play = pickParty("C", "211", 12, {c.answer});
    EXPECT_EQ(play.ending, CfEnd::Closed);
    EXPECT_EQ(play.boxes, QStringList{msg(201)});
    QStringList rows = readBack(
        "ARTICOLI.mdf",
        "SELECT NUMERO, CODICE, CODICE_CF, FATMLT1, DATA1, RICARSCON FROM tbListP ORDER BY SQZ");
    // The replacement drops a zero right after any slash, so an expected cell must not begin with
    // 0.
    for (QString& r : rows) r.replace("/0", "/");  // a flag read as 0 or empty alike
    EXPECT_EQ(rows, c.rows);
    callers.clear();
  }
}

TEST_P(SeekCFDeliverTest, ThePhoneBookUpdatesANameItHoldsAndFilesANewOne) {
  auto ximp = inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
  db::schema::ensureTable(*ximp, "tbRubr");
  ximp->Execute(
      "INSERT INTO tbRubr (CNT0, NOMINATIVO, TELEFONO, TELEFONO1, FAX, FAX1) VALUES ('D', "
      "'D''ANGELO', '1', '2', '3', '4')");
  // Longer than the 30 characters kept of it below; it goes into both the second telephone and the
  // second fax.
  const QString longPhone = "0212345678 interno 99, chiedere di Mario";
  addCustomer(12, {{"NOMINATIVO", "D'ANGELO"},
                   {"TELEFONO", "02 111"},
                   {"TELEFONOO", longPhone},
                   {"FAX", "02 222"},
                   {"FAXX", longPhone}});
  addCustomer(13, {{"NOMINATIVO", "BIANCHI"}, {"TELEFONO", "06 1"}});
  const QString cs = inst->connectionString(core::session().PathDitta + "XIMPOSTAZ.mdf");
  for (int code : {12, 13}) {
    // The window's own rows are empty by condition, so the name that is already filed has to be
    // found in the table, not in what the window shows.
    openCaller("Quaranta", {}, {{"DatRubr", cs, "SELECT CNT0 FROM tbRubr WHERE 1 = 0"}});
    EXPECT_EQ(pickParty("C", "40", code).ending, CfEnd::Closed);
    callers.clear();
  }
  const QString cut = longPhone.left(30);
  // Customer 12 overwrites the entry with the same name and adds no row, while BIANCHI gets a new
  // row whose CNT0 is the first letter, B; the numbers that customer lacks stay empty.
  EXPECT_EQ(readBack("XIMPOSTAZ.mdf",
                     "SELECT CNT0, NOMINATIVO, TELEFONO, TELEFONO1, FAX, FAX1 FROM tbRubr ORDER BY "
                     "SQZ"),
            (QStringList{"D/D'ANGELO/02 111/" + cut + "/02 222/" + cut, "B/BIANCHI/06 1///"}));
}

TEST_P(SeekCFDeliverTest, TheBatchRunsGridListsACodeOnce) {
  addCustomer(12);
  addCustomer(13);
  CallerWindow& batch = openCaller("Dicianove", {"FGridFA"}, {});
  auto* grid = batch.member<ui::FlexGrid>("FGridFA");
  // One row is left for the headings, so the added customer 12 sits in row 1 and the pick of 13
  // goes to row 2.
  grid->setRows(1);
  grid->AddItem("12\tCLIENTE 12");
  EXPECT_EQ(pickParty("C", "19", 13).boxes, QStringList{});
  // Picking 12, already in row 1, shows 159 and must not add a row, hence the 3 rows below:
  // headings, 12 and 13.
  const CfPlay again = pickParty("C", "19", 12);
  EXPECT_EQ(again.ending, CfEnd::Closed);
  EXPECT_EQ(again.boxes, QStringList{msg(159)});
  ASSERT_EQ(grid->Rows(), 3);
  EXPECT_EQ(grid->TextMatrix(2, 0), "13");
  EXPECT_EQ(grid->TextMatrix(2, 1), "CLIENTE 13");
}

TEST_P(SeekCFDeliverTest, SavedRowsTakeTheCounterpartysCode) {
  addCustomer(12);
  addCustomer(14, {{"SOSP_CF", 1}});
  // One caller whose current row is saved by the pick: the code and key to launch with, the data
  // control and column to write, and the value a second connection must then find.
  struct SavedCase {
    const char* name;
    const char* code;
    const char* key;
    const char* data;
    const char* column;
    int party;
    CfEnd ending;
    const char* saved;
    QStringList boxes;
  };
  // The blocked customer 14 is refused for the work centre with message 203, and the saved code
  // stays 0. The back-order row is the one case where the picker ends hidden instead of closed.
  const std::vector<SavedCase> cases = {
      {"StockSituation", "202", "Duecento", "DatSituaz", "CODICE_CF", 12, CfEnd::Closed, "12", {}},
      {"WorkCentre", "405", "Quattroccin", "DatMov", "CODICE_CF", 12, CfEnd::Closed, "12", {}},
      {"WorkCentreRefusesABlockedOne",
       "405",
       "Quattroccin",
       "DatMov",
       "CODICE_CF",
       14,
       CfEnd::Open,
       "0",
       {msg(203)}},
      {"BackOrderRowHides",
       "3020",
       "Tremilaventi",
       "DatMovv",
       "CODICE_CF",
       12,
       CfEnd::Hidden,
       "12",
       {}},
      {"AgencyRow", "5004", "Cinquemilqua", "DatFLL", "CODICE_CF", 12, CfEnd::Closed, "12", {}},
  };
  for (const SavedCase& c : cases) {
    SCOPED_TRACE(c.name);
    clienti->Execute("DELETE FROM tbCfHead");
    // Each case starts from one row with code 0, put in before the window opens so that its data
    // control has a row to stand on.
    clienti->Execute("INSERT INTO tbCfHead (CODICE_CF) VALUES (0)");
    openCaller(c.key, {}, {{c.data, clientiCs(), "SELECT * FROM tbCfHead"}});
    const CfPlay play = pickParty("C", c.code, c.party);
    EXPECT_EQ(play.ending, c.ending);
    EXPECT_EQ(play.boxes, c.boxes);
    EXPECT_EQ(readBack("CLIENTI.mdf", QStringLiteral("SELECT ") + c.column + " FROM tbCfHead"),
              QStringList{c.saved});
    callers.clear();
  }
}

TEST_P(SeekCFDeliverTest, TheSupplierPricesTakeANewSupplierOrTheCustomerOfAPrice) {
  addParty("tbFornitori", 30, {{"NOMINATIVO", "FORNITORE 30"}});
  addCustomer(12);
  // Two prices of article 5; the first, of supplier 29, is the row the window opens on and the one
  // both picks change. The second must come out as it went in.
  articoli->Execute(
      "INSERT INTO tbArtForn (NUMERO, CODICE_CF, NOMINATIVO, PREZZ_LIST, PREZZ_ACQU, NOTE) VALUES "
      "(5, 29, 'VECCHIO', 10, 9, 'NOTA'), (5, 28, 'ALTRO', 1, 1, '')");
  const QString cs = articoliCs();
  const QString sql = "SELECT * FROM tbArtForn WHERE NUMERO = 5 ORDER BY SQZ";
  openCaller("Duecentoqua", {}, {{"DatSeekAF", cs, sql}});
  EXPECT_EQ(pickParty("F", "1", 30).ending, CfEnd::Closed);
  callers.clear();
  // The same code 1 with kind C: the customer goes to CODICE_CFC of the price and leaves supplier
  // 30 of the first pick alone. The window is opened again, so it stands on the first row once
  // more.
  openCaller("Duecentoqua", {}, {{"DatSeekAF", cs, sql}});
  EXPECT_EQ(pickParty("C", "1", 12).ending, CfEnd::Closed);
  // The new supplier replaces code and name and resets what belonged to the old one: prices 10 and
  // 9 become 0 and the note is emptied.
  EXPECT_EQ(
      readBack("ARTICOLI.mdf",
               "SELECT CODICE_CF, CODICE_CFC, NOMINATIVO, PREZZ_LIST, PREZZ_ACQU, DATA, NOTE, "
               "CNT FROM tbArtForn ORDER BY SQZ"),
      (QStringList{"30/12/FORNITORE 30/0/0/161226// ", "28/0/ALTRO/1/1///"}));
}

TEST_P(SeekCFDeliverTest, SearchAndPrintDialogsTakeTheCodeAndName) {
  addCustomer(12, {{"NOMINATIVO", "  ROSSI MARIO  "}});
  // The same connection under another name: the agents' table is in the customers' database.
  auto agents = clienti;
  agents->Execute(
      "INSERT INTO tbAgenti (CODICE_AG, NOMINATIVO, SOSP_CF) VALUES (7, 'AGENTE SETTE', 0)");
  struct FieldCase {
    const char* name;
    const char* kind;
    const char* code;
    const char* key;
    int party;
    QMap<QString, QString> fields;
  };
  const QString name = "  ROSSI MARIO  ";
  const std::vector<FieldCase> cases = {
      {"ActivitySearch", "C", "44", "Duecento", 12, {{"Text3", "12"}, {"MaskEdBox3", name}}},
      {"ActivitySearchOfAnAgent",
       "A",
       "44",
       "Duecento",
       7,
       {{"Text4", "7"}, {"MaskEdBox4", "AGENTE SETTE"}, {"Text3", ""}}},
      {"ContractPrint", "C", "607", "Duecento", 12, {{"Text3", "12"}, {"MaskEdBox3", name}}},
      {"ContractSearch", "C", "6060", "Duecento", 12, {{"Text5", "12"}, {"Text4", name}}},
      {"MandateFrom", "C", "608", "Seicentoott", 12, {{"Text2", "12"}, {"Text1", name}}},
      {"TransportData", "C", "50", "Duecento", 12, {{"Text29", "12"}}},
      {"BiWindow", "C", "1010", "Milledieci", 12, {{"Text29", "12"}}},
      {"ArticleSearchFrom", "C", "55", "Duecentouno", 12, {{"MaskEdBox6", name}}},
      {"ArticleSearchTo", "C", "56", "Duecentouno", 12, {{"MaskEdBox3", name}}},
      {"JobOrderAgent", "A", "68", "Duecento", 7, {{"Text2", "7"}, {"MaskEdBox8", "AGENTE SETTE"}}},
      {"JobOrderAgentTo",
       "A",
       "6888",
       "Duecento",
       7,
       {{"Text22", "7"}, {"MaskEdBox19", "AGENTE SETTE"}}},
      {"JobOrderSearch",
       "C",
       "2100",
       "Duecento",
       12,
       {{"MaskEdBox13", "12"}, {"MaskEdBox1", name}}},
      {"JobOrderAverages", "C", "2101", "Duecento", 12, {{"Text2", "12"}}},
      {"AgencyCustomer", "C", "5002", "Cinquemildue", 12, {{"MaskEdBox21", name}}},
      {"AgencyTrimmedName", "C", "5003", "Cinquemiltre", 12, {{"Text1", "ROSSI MARIO"}}},
  };
  // Every case opens a window with all these boxes, so a value written to the wrong box is caught
  // as well.
  const QStringList boxes = {"Text1",       "Text2",       "Text3",      "Text4",
                             "Text5",       "Text22",      "Text29",     "MaskEdBox1",
                             "MaskEdBox3",  "MaskEdBox4",  "MaskEdBox6", "MaskEdBox8",
                             "MaskEdBox13", "MaskEdBox19", "MaskEdBox21"};
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    CallerWindow& dialog = openCaller(c.key, boxes, {});
    const CfPlay play = pickParty(c.kind, c.code, c.party);
    EXPECT_EQ(play.ending, CfEnd::Closed);
    // A box without an entry in the map yields an empty text, which is how the unnamed boxes are
    // checked. Outer spaces are ignored here.
    for (const QString& b : boxes)
      EXPECT_EQ(dialog.text(b).trimmed(), c.fields.value(b).trimmed()) << b.toStdString();
    // Spaces count for Text1: code 608 delivers the name with them, 5003 without, and the trimmed
    // comparison above cannot tell the two apart.
    if (c.fields.contains("Text1")) {
      EXPECT_EQ(dialog.text("Text1"), c.fields.value("Text1"));
    }
    callers.clear();
  }
}

TEST_P(SeekCFDeliverTest, TheLastSalePricesShowTheCustomersNameOnTheirToolbar) {
  addCustomer(12);
  // The name goes to the caption of a tool, not to a box, so the window is opened with a toolbar
  // that has it; the code goes to Text2.
  CallerWindow& prices = openCaller("Cinquecento", {"Text2"}, {},
                                    {CallerToolbar{"ActiveBarPrc", "Principale", {"Nomin. Cli."}}});
  EXPECT_EQ(pickParty("C", "500", 12).ending, CfEnd::Closed);
  EXPECT_EQ(prices.text("Text2"), "12");
  EXPECT_EQ(core::callerTool(&prices, "ActiveBarPrc", "Principale", "Nomin. Cli.").caption(),
            "CLIENTE 12");
}

TEST_P(SeekCFDeliverTest, RecordDataOfTicketsActivitiesAndContractSuppliers) {
  addCustomer(12, {{"PERS_RIF", "SIG. ROSSI"},
                   {"TELEFONO", "02 1"},
                   {"TELEFONOO", "333 1"},
                   {"TIPANA", "T1"},
                   {"SETTORE", "IDRAULICA"},
                   {"CODICE_MRC", "FE"},
                   {"GRUPPO_MRC", "FERRAMENTA"}});
  addParty("tbFornitori", 30, {{"NOMINATIVO", "FORNITORE 30"}});
  // Customer 12 has two addresses and only the one with SENDFATMAIL 1 is wanted; the third row has
  // the flag but belongs to customer 13.
  clienti->Execute(
      "INSERT INTO tbEmailC (CODICE, EMAIL, SENDFATMAIL) VALUES (12, 'info@rossi.it', 0), (12, "
      "'fatture@rossi.it', 1), (13, 'altro@x.it', 1)");
  struct RecordCase {
    const char* name;
    const char* kind;
    const char* code;
    const char* key;
    int party;
    QMap<QString, QString> columns;
  };
  // Code 603 is used by both kinds: a customer fills the first side of the contract, a supplier
  // the second, and the other side must stay 0. The group customer's VAT number is expected with a
  // blank on either side, unlike the one in an order's blocks.
  const std::vector<RecordCase> cases = {
      {"Ticket",
       "C",
       "801",
       "Ottocentouno",
       12,
       {{"CODICE_CF", "12"},
        {"NOMIN_CF", "CLIENTE 12"},
        {"PERS_RIF", "SIG. ROSSI"},
        {"TELEFONO", "02 1"},
        {"CELL", "333 1"},
        {"TIPOLOG", "T1"},
        {"CATEG1", "IDRAULICA"},
        {"EMAIL", "fatture@rossi.it"}}},
      {"ActivitySupplier",
       "F",
       "6021",
       "Seicentodue",
       30,
       {{"CODICE_CFF", "30"}, {"NOMIN_CFF", "FORNITORE 30"}, {"CODICE_CF", "0"}}},
      {"ContractCustomerSide",
       "C",
       "603",
       "Seicentotre",
       12,
       {{"CODICE_CFRF1", "12"}, {"NOMIN_CFRF1", "CLIENTE 12"}, {"CODICE_CFRF2", "0"}}},
      {"ContractSupplierSide",
       "F",
       "603",
       "Seicentotre",
       30,
       {{"CODICE_CFRF2", "30"}, {"NOMIN_CFRF2", "FORNITORE 30"}, {"CODICE_CFRF1", "0"}}},
      {"ContractSupplierBrand",
       "C",
       "6032",
       "Seicentotre",
       12,
       {{"CODICE_CFF2", "12"}, {"CODICE_MRC", "FE"}, {"GRUPPO_MRC", "FERRAMENTA"}}},
      {"GroupCustomer",
       "C",
       "6003",
       "Seicento",
       12,
       {{"IGCODICE_CF", "12"},
        {"IGNOMIN_CF", "CLIENTE 12"},
        {"INDIRIZ_CF", "VIA ROMA 12"},
        {"PARTIVA_CF", " 01234567892 "}}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sides are set to 0 beforehand, so the side that is not picked can be compared with "0"
    // instead of a null.
    CallerWindow& w = openRecord(c.key, {{"CODICE_CFRF1", 0}, {"CODICE_CFRF2", 0}});
    EXPECT_EQ(pickParty(c.kind, c.code, c.party).ending, CfEnd::Closed);
    expectColumns(w, "DatMov", c.columns);
    callers.clear();
  }
}

TEST_P(SeekCFDeliverTest, BrandsAndMasterCarriersTakeTheirColumns) {
  addParty("tbFornitori", 30, {{"NOMINATIVO", "ROSSI TRASPORTI"}, {"VETTORE", 1}});
  CallerWindow& brands =
      openCaller("Cinquantqua", {}, {{"DatXXX", clientiCs(), "SELECT * FROM tbCfHead"}});
  clienti->Execute("INSERT INTO tbCfHead (CODICE_CF) VALUES (0)");
  // The control was opened before the row was inserted, so it has to read again to stand on it.
  brands.dat("DatXXX")->Refresh();
  EXPECT_EQ(pickParty("F", "54", 30).ending, CfEnd::Closed);
  EXPECT_EQ(brands.row("DatXXX").field("CODICE_CF").toString(), "30");
  callers.clear();
  CallerWindow& customers =
      openCaller("Cinquanta", {}, {{"DatCF", clientiCs(), "SELECT * FROM tbCfHead"}});
  EXPECT_EQ(pickParty("V", "5000", 30).ending, CfEnd::Closed);
  EXPECT_TRUE(customers.row("DatCF").field("VETTORE1").toString().startsWith("ROSSI TRASPORTI"));
}

TEST_P(SeekCFDeliverTest, ABlockedCarrierIsRefusedForADocument) {
  // With a fixed charge of 10 a delivery would raise SPEDIZ from 5, so the 5 below shows that the
  // refusal wrote nothing.
  addParty("tbFornitori", 30,
           {{"NOMINATIVO", "ROSSI TRASPORTI"}, {"VETTORE", 1}, {"SOSP_CF", 1}, {"VETTSPFIS", 10}});
  CallerWindow& order = openDocument("Sette", 7, {{"SPEDIZ", 5}});
  const CfPlay play = pickParty("V", "7777", 30);
  EXPECT_EQ(play.ending, CfEnd::Open);
  EXPECT_EQ(play.boxes, QStringList{msg(203)});
  EXPECT_EQ(order.row("DatMov").field("SPEDIZ").toString(), "5");
  EXPECT_EQ(order.row("DatMov").field("VETTORE1").toString(), "");
}

TEST_P(SeekCFDeliverTest, TheOpenerReadsTheRowOfTheHiddenPicker) {
  addCustomer(12, {{"NOMINATIVO", "D'ANGELO"}});
  addCustomer(13);
  CallerWindow& order = openDocument("Sei", 6);
  QString code, name;
  pickers::PickerLaunch l;
  l.database = core::session().PathDitta + "CLIENTI.mdf";
  l.sql = pickers::CFApreMin("", "00", "tbClienti") + " ORDER BY NOMINATIVO";
  // Code 0 belongs to no caller window: the opener takes the row itself in `deliver`, and the
  // order that happens to be open must keep its code 0.
  l.callerCode = "0";
  l.prepare = [](pickers::PickerWindow& w) {
    static_cast<pickers::frmSeekCF&>(w).vrf1->setText("C");
  };
  // The row is copied into locals here, while the picker still exists; after the launch it can no
  // longer be read.
  l.deliver = [&](pickers::PickerWindow& w) {
    db::Recordset::Ptr rs = static_cast<pickers::frmSeekCF&>(w).DatSeekCF->recordset();
    code = rs->field("CODICE").toString();
    name = rs->field("NOMINATIVO").toString();
  };
  whenShown(
      [](pickers::frmSeekCF& p) {
        // The search starts from the first row, so it finds customer 12 wherever the list stands;
        // the key then confirms that row.
        p.DatSeekCF->recordset()->Find("CODICE = 12", 0, db::adSearchForward, db::adBookmarkFirst);
        QTest::keyClick(p.MaskEdBox2, Qt::Key_F2);
      },
      200);
  EXPECT_EQ(pickers::launchPicker(std::make_unique<pickers::frmSeekCF>(), l),
            pickers::PickOutcome::Confirmed);
  EXPECT_EQ(code, "12");
  EXPECT_EQ(name, "D'ANGELO");
  EXPECT_EQ(order.row("DatMov").field("CODICE_CF").toString(), "0");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// A plain TEST, since the two functions are called here without a database or a backend.
TEST(SeekCFCallerCodes, EachCodeNamesItsKeyAndGroup) {
  using pickers::CFGroup;
  struct CodeCase {
    const char* code;
    const char* kind;
    const char* key;
    CFGroup group;
  };
  // The key depends on the code alone, the group on the code and the kind: code 1 is SupplierPrice
  // for F, SupplierPriceC for C and None for A, under the same key. Code 0 has no key but has a
  // group, 999 has neither, and "*Sei" gives the key without the star and no group.
  const std::vector<CodeCase> cases = {
      {"5", "C", "Cinque", CFGroup::Header},
      {"555", "C", "Cinque", CFGroup::AddressBlock},
      {"5555", "V", "Cinque", CFGroup::DocCarrier},
      {"66666", "C", "Sei", CFGroup::AddressBlock},
      {"4001", "V", "Sei", CFGroup::DocCarrier},
      {"40000", "V", "Quattromila", CFGroup::DocCarrier},
      {"444", "C", "Quattromila", CFGroup::AddressBlock},
      {"1", "F", "Duecentoqua", CFGroup::SupplierPrice},
      {"1", "C", "Duecentoqua", CFGroup::SupplierPriceC},
      {"1", "A", "Duecentoqua", CFGroup::None},
      {"602", "C", "Seicentodue", CFGroup::Header},
      {"6021", "F", "Seicentodue", CFGroup::RecordData},
      {"6022", "V", "Seicentodue", CFGroup::DocCarrier},
      {"6039", "C", "Seicentotre", CFGroup::RecordData},
      {"6001", "C", "Seicento", CFGroup::Header},
      {"6003", "C", "Seicento", CFGroup::RecordData},
      {"211", "C", "Duecento", CFGroup::PriceList},
      {"21", "C", "Duecento", CFGroup::AltCodes},
      {"3020", "F", "Tremilaventi", CFGroup::BackOrder},
      {"0", "C", "", CFGroup::Opener},
      {"999", "C", "", CFGroup::None},
      {"*Sei", "C", "Sei", CFGroup::None},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(pickers::cfCallerKey(c.code), c.key);
    EXPECT_EQ(pickers::cfDeliveryGroup(c.code, c.kind), c.group);
  }
}

// The TEST_P tests run only where their suite is instantiated; the plain TEST above does not
// depend on this line.
ZUMEL_BOTH_BACKENDS(SeekCFDeliverTest);

}  // namespace
