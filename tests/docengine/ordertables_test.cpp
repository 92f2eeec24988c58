// The order and quote tables on both backends: the tables of a new company and of a catalog
// made by an older build, the number and series of a new document (working year, series,
// two workstations), and the causal and defaults a new document of each kind receives.

#include "docengine/ordertables.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

#include "core/session/session.h"
#include "docengine/documents.h"
#include "docengine/numbering.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"

namespace {

using platform::db::Backend;
using platform::db::Connection;
namespace schema = platform::db::schema;

class OrderTablesDb : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    core::Session& s = core::session();
    s.AnnoSuff = "25";
    s.DataLogin = "150325";
    s.NumeroBis = "";
    cn = inst->open(s.PathDitta + "MOVIMENT.mdf");
  }
  void TearDown() override {
    core::Session& s = core::session();
    s.NumeroBis = "";
    s.PrdFsc = false;
    s.AutoColPes = false;
    cn.reset();
    DocumentTest::TearDown();
  }

  QSet<QString> columnsOf(const QString& table) {
    QSqlQuery q = cn->exec("SELECT * FROM " + table + " WHERE 1 = 0");
    QSet<QString> out;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) out.insert(r.fieldName(i).toUpper());
    return out;
  }
  // The column lists of the table's indexes, upper case without quotes ("NUMERO_DOC,SQZ").
  QStringList indexesOf(const QString& table) {
    QStringList out;
    const bool pg = GetParam() == Backend::PostgreSQL;
    QSqlQuery q = cn->exec(pg ? "SELECT indexdef FROM pg_indexes WHERE lower(tablename) = lower(?) "
                                "AND schemaname = current_schema()"
                              : "SELECT sql FROM sqlite_master WHERE type = 'index' AND "
                                "tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL",
                           {table});
    while (q.next()) {
      QString def = q.value(0).toString().toUpper().remove('"').remove(' ');
      def = def.mid(def.lastIndexOf('(') + 1);
      out << def.left(def.indexOf(')'));
    }
    return out;
  }
  // The headers of `vrf`, written afresh in key order: {NUMERO, NUMEROBIS, DATA}.
  struct Head {
    const char* numero;
    const char* bis;
    const char* data;
  };
  QString headers(int vrf, const std::vector<Head>& rows) {
    const QString table = docengine::docTable(vrf, "");
    cn->Execute("DELETE FROM " + table);
    cn->Execute("DELETE FROM " + docengine::numberReservationTable());
    for (const Head& h : rows)
      cn->Execute("INSERT INTO " + table + " (NUMERO, NUMEROBIS, DATA) VALUES (?, ?, ?)",
                  {h.numero, h.bis, h.data});
    return inst->connectionString(core::session().PathDitta + "MOVIMENT.mdf");
  }

  Connection::Ptr cn;
};

TEST_P(OrderTablesDb, ANewCompanyHasTheOrderTablesWithTheirKeysAndIndexes) {
  schema::ensureCatalog(*cn, true);
  for (const char* kind : {"PR", "OC", "OF", "RC"}) {
    SCOPED_TRACE(kind);
    const QString head = QString("tbMov") + kind, rows = QString("tbMovv") + kind;
    const QSet<QString> h = columnsOf(head), r = columnsOf(rows);
    for (const char* c : {"NUMERO_DOC", "NUMERO", "NUMEROBIS", "DATA", "DATACONS", "FAX1",
                          "DATAREG", "RUNDOC", "RICARSCON", "TEMPICONS", "INSVALART", "RIFVSDDT"})
      EXPECT_TRUE(h.contains(c)) << c;
    for (const char* c : {"NUMERO_DOC", "SQZ", "QUANTITA2", "SQZART", "REVV", "STATOLAV"})
      EXPECT_TRUE(r.contains(c)) << c;
    EXPECT_EQ(schema::keyOf(head), QStringList{"NUMERO_DOC"});
    EXPECT_EQ(schema::keyOf(rows), QStringList{"SQZ"});
    EXPECT_TRUE(indexesOf(head).contains("NUMERO,NUMEROBIS"))
        << indexesOf(head).join(" ").toStdString();
    EXPECT_TRUE(indexesOf(rows).contains("NUMERO_DOC,SQZ"));
  }
  for (const char* t : {"tbTraccOrdOF", "tbTraccOrdRC"}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(columnsOf(t), (QSet<QString>{"SQZ", "SQZ1", "RIFORD", "QUANTITA", "NOTE"}));
    EXPECT_EQ(schema::keyOf(t), QStringList{"SQZ1"});
    EXPECT_TRUE(indexesOf(t).contains("SQZ"));
  }
  // A note keeps its 25 characters.
  cn->Execute("INSERT INTO tbTraccOrdRC (SQZ, RIFORD, QUANTITA, NOTE) VALUES (?, ?, ?, ?)",
              {1, 2, 3.5, QString(25, 'x')});
  QSqlQuery q = cn->exec("SELECT NOTE FROM tbTraccOrdRC");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QString(25, 'x'));
}

// A catalog made by an older build gains the missing columns and tables when it is opened.
TEST_P(OrderTablesDb, AnOlderCatalogGainsTheMissingColumns) {
  for (const char* t : {"tbTraccOrdOF", "tbTraccOrdRC", "tbMovvOF", "tbMovOC"})
    cn->Execute(QString("DROP TABLE IF EXISTS ") + t);
  cn->Execute("CREATE TABLE tbTraccOrdOF (SQZ1 INTEGER PRIMARY KEY, SQZ INTEGER)");
  cn->Execute("CREATE TABLE tbMovvOF (SQZ INTEGER PRIMARY KEY, NUMERO_DOC INTEGER)");
  cn->Execute("CREATE TABLE tbMovOC (NUMERO_DOC INTEGER PRIMARY KEY, NUMERO VARCHAR(20))");
  cn->Execute("INSERT INTO tbMovOC (NUMERO_DOC, NUMERO) VALUES (1, '7')");
  schema::ensureCatalog(*cn, true);
  EXPECT_TRUE(columnsOf("tbTraccOrdOF").contains("NOTE"));
  EXPECT_TRUE(columnsOf("tbTraccOrdRC").contains("RIFORD"));
  EXPECT_TRUE(columnsOf("tbMovvOF").contains("STATOLAV"));
  EXPECT_TRUE(columnsOf("tbMovOC").contains("FAX1"));
  QSqlQuery q = cn->exec("SELECT NUMERO FROM tbMovOC");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "7");
}

// Rows of two documents never share an SQZ: the traceability rows point to a row by it alone.
TEST_P(OrderTablesDb, RowsOfTwoDocumentsNeverShareAnSqz) {
  testsupport::DocumentFixture doc(*inst, 7);
  const qlonglong a = doc.addHeader({{"NUMERO", "1"}});
  const qlonglong b = doc.addHeader({{"NUMERO", "2"}});
  for (int i = 0; i < 3; ++i) {
    doc.addRow(a, {{"QUANTITA", 1}});
    doc.addRow(b, {{"QUANTITA", 1}});
  }
  QSqlQuery q = cn->exec("SELECT COUNT(*), COUNT(DISTINCT SQZ) FROM tbMovvOF");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 6);
  EXPECT_EQ(q.value(1).toInt(), 6);
}

TEST_P(OrderTablesDb, NumberAndSeriesOfANewDocument) {
  struct NumberCase {
    const char* name;
    int vrf;
    std::vector<Head> rows;
    const char* numeroBis;
    qlonglong number;
    const char* series;
  };
  const std::vector<NumberCase> numberCases = {
      {"EmptyTable", 6, {}, "", 1, ""},
      {"OnlyLastYear", 6, {{"56", "", "291224"}, {"57", "", "301224"}}, "", 1, ""},
      {"DigitsSlashLetter", 6, {{"12/A", "", "100125"}}, "", 13, ""},
      {"EmptyNumeroCountsAsZero", 5, {{"", "", "100125"}}, "", 1, ""},
      {"HighestOfTheYear", 5, {{"7", "", "100125"}, {"2", "", "110125"}}, "", 8, ""},
      // The other kinds take the default series, with the numbers of that series.
      {"DefaultSeries", 6, {{"4", "A", "100125"}, {"9", "B", "110125"}}, "A", 5, "A"},
      {"DefaultSeriesNotYetUsed", 4000, {{"9", "B", "110125"}}, "A", 1, "A"},
      // A supplier order takes the series of the newest one of the default series ...
      {"SupplierOrderOfTheDefaultSeries",
       7,
       {{"3", "A", "100125"}, {"8", "B", "110125"}},
       "A",
       4,
       "A"},
      // ... or of the newest one, numbered in that series.
      {"SupplierOrderOfTheNewest", 7, {{"3", "C", "100125"}, {"8", "B", "110125"}}, "A", 9, "B"},
      {"SupplierOrderWithoutDefault", 7, {{"3", "", "100125"}, {"5", "X", "110125"}}, "", 4, ""},
      // No default series: the other kinds follow the newest header's series too.
      {"NoDefaultNewestHasASeries", 6, {{"5", "X", "110125"}}, "", 6, "X"},
  };
  for (const NumberCase& c : numberCases) {
    SCOPED_TRACE(c.name);
    core::session().NumeroBis = c.numeroBis;
    const QString cs = headers(c.vrf, c.rows);
    const docengine::OrderNumber n = docengine::newOrderNumber(cs, c.vrf);
    EXPECT_EQ(n.number, c.number);
    EXPECT_EQ(n.series, c.series);
  }
  for (const auto& box : platform::ui::Dialogs::shown()) ADD_FAILURE() << box.text.toStdString();
  platform::ui::Dialogs::clearShown();
  // Not an order kind: the error box, number 0.
  EXPECT_EQ(docengine::newOrderNumber(headers(6, {}), 10).number, 0);
  ASSERT_EQ(platform::ui::Dialogs::shown().size(), 1u);
  EXPECT_TRUE(platform::ui::Dialogs::shown().front().text.contains("Sect. RifRec00()"));
}

// Two workstations numbering at the same moment, before either saved: different numbers; a
// number given out and never saved stays a gap.
TEST_P(OrderTablesDb, TwoWorkstationsGetDifferentNumbers) {
  core::session().NumeroBis = "A";
  const QString first = headers(6, {{"4", "A", "100125"}});
  auto info = platform::db::ConnectionInfo::parse(first);
  info.applicationName = "Zumel/SECOND@workstation2";
  const QString second = info.toString();
  const docengine::OrderNumber a = docengine::newOrderNumber(first, 6);
  const docengine::OrderNumber b = docengine::newOrderNumber(second, 6);
  EXPECT_EQ(a.number, 5);
  EXPECT_EQ(b.number, 6);
  EXPECT_EQ(b.series, "A");
  // Only the second one saves its order: the first number stays a gap.
  cn->Execute("INSERT INTO tbMovOC (NUMERO, NUMEROBIS, DATA) VALUES ('6', 'A', '150325')");
  EXPECT_EQ(docengine::newOrderNumber(first, 6).number, 7);
}

TEST_P(OrderTablesDb, CausalAndDefaultsOfEachKind) {
  openDictionary({{1019, "Ordini Clienti"}, {1018, "Ordini Fornitori"}});
  core::Session& s = core::session();
  s.IvaCod = 22;
  s.PercIva = 22;
  s.PercInd = 40;
  s.AliqIva = "Iva 22%";
  s.ValutaPrdf = "EURO";
  s.NumDec = 2;
  s.AutoColPes = true;
  struct KindCase {
    int vrf;
    bool prdFsc;
    int causal;  // 0: none written
    const char* description;
    const char* type;
    const char* side;
    int ricarscon;
    bool datacons;   // DATACONS is the working date
    bool insvalart;  // INSVALART taken from the request current before
  };
  const std::vector<KindCase> kindCases = {
      {5, false, 0, "", "P", "", 0, false, false},
      {5, true, 0, "", "P", "", 1, false, false},
      {6, false, 25, "ORDINI CLIENTI", "X", "C", 0, true, false},
      {4001, false, 25, "ORDINI CLIENTI", "X", "C", 0, true, false},
      {7, false, 9, "ORDINI FORNITORI", "X", "F", 1, true, false},
      {4000, false, 0, "", "P", "", 1, true, true},
  };
  for (const KindCase& c : kindCases) {
    SCOPED_TRACE(c.vrf);
    s.PrdFsc = c.prdFsc;
    const QString table = docengine::docTable(c.vrf, "");
    cn->Execute("DELETE FROM " + table);
    auto rs = platform::db::Recordset::create();
    rs->Open("SELECT * FROM " + table, cn);
    rs->AddNew();
    docengine::writeNewOrderHead(*rs, c.vrf, {12, "B"});
    rs->Update();
    docengine::writeNewOrderDefaults(*rs, c.vrf, true);
    rs->Update();
    QSqlQuery q = cn->exec("SELECT * FROM " + table);
    ASSERT_TRUE(q.next());
    auto v = [&](const char* col) { return q.value(col); };
    EXPECT_EQ(v("NUMERO").toString(), "12");
    EXPECT_EQ(v("NUMEROBIS").toString(), "B");
    EXPECT_EQ(v("DATA").toString(), "150325");
    EXPECT_EQ(v("NOMIN_CF").toString(), "");
    EXPECT_FALSE(v("NOMIN_CF").isNull());
    EXPECT_EQ(v("CODICE_CF").toInt(), 0);
    EXPECT_EQ(v("CODICE_CAUS").toInt(), c.causal);
    EXPECT_EQ(v("DESC_CAUS").toString(), c.description);
    EXPECT_EQ(v("TIPO_CAUS").toString(), c.type);
    EXPECT_EQ(v("CLFR_CAUS").toString(), c.side);
    EXPECT_EQ(v("CNT").toInt() == 1, c.causal != 0);
    EXPECT_EQ(v("RICARSCON").toInt(), c.ricarscon);
    EXPECT_EQ(v("DATACONS").toString() == "150325", c.datacons);
    EXPECT_EQ(v("PREZZ_LIST").toString(), "1");
    EXPECT_EQ(v("TEMPICONS").toString(), "");
    EXPECT_EQ(v("ALIQCOD").toInt(), 22);
    EXPECT_DOUBLE_EQ(v("PERC_IVA").toDouble(), 22);
    EXPECT_DOUBLE_EQ(v("PERC_IND").toDouble(), 40);
    EXPECT_EQ(v("ALIQIVA").toString(), "Iva 22%");
    EXPECT_EQ(v("VALUTA").toString(), "EURO");
    EXPECT_DOUBLE_EQ(v("CAMBIO").toDouble(), 1);
    EXPECT_EQ(v("NUMDEC").toInt(), 2);
    EXPECT_EQ(v("COLLPES1").toInt(), 1);
    EXPECT_EQ(v("GESTPART").toInt(), 1);
    EXPECT_EQ(v("INSVALART").toInt() == 1, c.insvalart);
  }
  EXPECT_THROW(docengine::orderCausal(10), std::invalid_argument);
}

ZUMEL_BOTH_BACKENDS(OrderTablesDb);

}  // namespace
