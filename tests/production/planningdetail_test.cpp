// The planning detail of a document row on a new installation, both backends: a table of
// rows and traceability entries (a supplier order's row with and without a counterparty, a
// production launch's row, a planning row with its ordered and launched quantities, a row
// without entries, a customer order that is gone) read back from the window the opener
// shows, and the names and rows that show nothing.

#include "production/planningdetail.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "orders/frmDetPnf.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "tests/production/tree_fixture.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
using productiontest::readShownTree;

class PlanningDetail : public productiontest::ProductionTest {
 protected:
  void SetUp() override {
    ProductionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const QString path = core::session().PathDitta + "MOVIMENT.mdf";
    moviment = started.inst->open(path);
    movimentString = started.inst->connectionString(path);
  }
  void TearDown() override {
    rows.reset();
    header.reset();
    tracc.reset();
    moviment.reset();
    ProductionTest::TearDown();
  }

 public:  // the cases build their documents through the fixture
  qlonglong lastId(const QString& sql) {
    QSqlQuery q = moviment->exec(sql);
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  // A customer order of customer `customer` dated 10-03-25; its NUMERO_DOC.
  qlonglong customerOrder(int customer, const QString& name) {
    moviment->Execute(
        "INSERT INTO tbMovOC (NUMERO, DATA, CODICE_CF, NOMIN_CF) VALUES (1, '100325', ?, ?)",
        {customer, name});
    return lastId("SELECT MAX(NUMERO_DOC) FROM tbMovOC");
  }
  // A supplier order's row for counterparty `cf`, shown by the rows and header data controls
  // as the order window shows them (the rows' tag the row's position); its SQZ.
  qlonglong supplierRow(int cf) {
    moviment->Execute(
        "INSERT INTO tbMovOF (NUMERO, DATA, CODICE_CF, NOMIN_CF) VALUES (1, '050325', ?, "
        "'FORNITORE SPA')",
        {cf});
    const qlonglong doc = lastId("SELECT MAX(NUMERO_DOC) FROM tbMovOF");
    moviment->Execute(
        "INSERT INTO tbMovvOF (NUMERO_DOC, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, CODICE_CF) "
        "VALUES (?, 'VITE8', 'VITE TESTA ESAGONALE', 'PZ ', 10, ?)",
        {doc, cf});
    const qlonglong sqz = lastId("SELECT MAX(SQZ) FROM tbMovvOF");
    show(header, "SELECT * FROM tbMovOF WHERE NUMERO_DOC = " + QString::number(doc));
    show(rows, "SELECT * FROM tbMovvOF WHERE SQZ = " + QString::number(sqz));
    rows->setTag("1");
    return sqz;
  }
  void show(std::unique_ptr<db::DataControl>& data, const QString& sql) {
    data = std::make_unique<db::DataControl>(nullptr, QStringLiteral("Dat"));
    data->setConnectionString(movimentString);
    data->setRecordSource(sql);
    data->Refresh();
  }
  void entry(const char* table, qlonglong sqz, qlonglong order, double quantity) {
    moviment->Execute(QString("INSERT INTO ") + table + " (SQZ, RIFORD, QUANTITA) VALUES (?, ?, ?)",
                      {sqz, order, quantity});
  }
  productiontest::ShownTree run(const QString& table) {
    if (!tracc) {
      tracc = std::make_unique<db::DataControl>(nullptr, QStringLiteral("DatTracc"));
      tracc->setConnectionString(movimentString);
    }
    return readShownTree([&] {
      orders::frmDetPnf window;
      QVariantList args{QVariant::fromValue<QObject*>(&window),
                        QVariant::fromValue<QObject*>(rows.get()),
                        QVariant::fromValue<QObject*>(header.get()),
                        QVariant::fromValue<QObject*>(tracc.get()), table};
      core::openWindow(QStringLiteral("DettPianif"), args);
    });
  }

  db::Connection::Ptr moviment;
  QString movimentString;
  std::unique_ptr<db::DataControl> rows, header, tracc;
};

QString caption(int suffix) {
  return core::DizionMsg(1440) + QStringLiteral(" (") + core::DizionMsg(suffix) + QLatin1Char(')');
}

// An entry's text after its first two parts: the quantity, the customer order and its data.
QString tail(double quantity, qlonglong order, const QString& customer) {
  return QStringLiteral(" -") + core::DizionMsg(1314) + QLatin1Char(' ') +
         QString::number(quantity).rightJustified(7) + QStringLiteral("  ") +
         core::DizionMsg(1443) + QLatin1Char(' ') + QString::number(order).rightJustified(6) +
         QStringLiteral("  10-03-25   12 ") + customer;
}

const QString kRoot = QStringLiteral("A|0|VITE8 VITE TESTA ESAGONALE PZ 10");

TEST_P(PlanningDetail, TheRowsEntriesShowTheCustomerOrdersTheyServe) {
  struct Case {
    const char* name;
    const char* table;
    int counterparty;
    QString caption;
    // The entries' nodes, given the two customer orders.
    std::function<QStringList(qlonglong, qlonglong)> nodes;
    bool planning = false;  // a planning row: CODART and the ordered and launched quantities
  };
  const QString stock = QStringLiteral("* ") + core::DizionMsg(1395) + QStringLiteral(" *");
  const std::vector<Case> cases = {
      {"a supplier order's row names the supplier", "tbTraccOrdOF", 7, caption(1191),
       [](qlonglong a, qlonglong b) -> QStringList {
         return {QStringLiteral("|1|   7 FORNITORE SPA") + tail(3, a, QStringLiteral("ROSSI")),
                 QStringLiteral("|1|   7 FORNITORE SPA") + tail(4, b, QStringLiteral("BIANCHI"))};
       }},
      {"a row without a counterparty is for stock on every entry", "tbTraccOrdOF", 0, caption(1191),
       [stock](qlonglong a, qlonglong b) -> QStringList {
         return {QStringLiteral("|1|   0 ") + stock + tail(3, a, QStringLiteral("ROSSI")),
                 QStringLiteral("|1|   0 ") + stock + tail(4, b, QStringLiteral("BIANCHI"))};
       }},
      {"a launch's entries keep four spaces whatever the counterparty", "tbTraccLanc", 7,
       core::DizionMsg(1440),
       [stock](qlonglong a, qlonglong b) -> QStringList {
         return {QStringLiteral("|1|     ") + stock + tail(3, a, QStringLiteral("ROSSI")),
                 QStringLiteral("|1|     ") + stock + tail(4, b, QStringLiteral("BIANCHI"))};
       }},
      {"a request for offers is read by the general rule", "tbTraccOrdRC", 0, core::DizionMsg(1440),
       [stock](qlonglong a, qlonglong b) -> QStringList {
         return {QStringLiteral("|1|   0 ") + stock + tail(3, a, QStringLiteral("ROSSI")),
                 QStringLiteral("|1|   0 ") + stock + tail(4, b, QStringLiteral("BIANCHI"))};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong a = customerOrder(12, QStringLiteral("ROSSI"));
    const qlonglong b = customerOrder(12, QStringLiteral("BIANCHI"));
    const qlonglong sqz = supplierRow(c.counterparty);
    entry(c.table, sqz, a, 3);
    entry(c.table, sqz, b, 4);
    entry(c.table, sqz + 1000, a, 9);  // another row's
    platform::ui::Dialogs::clearShown();
    const productiontest::ShownTree tree = run(QString::fromLatin1(c.table));
    ASSERT_TRUE(tree.shown) << testsupport::boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(testsupport::boxTexts().isEmpty())
        << testsupport::boxTexts().join(" | ").toStdString();
    EXPECT_EQ(tree.caption, c.caption);
    EXPECT_EQ(tree.nodes, QStringList{kRoot} + c.nodes(a, b));
    EXPECT_EQ(tree.expanded, QStringList{"A"});
  }
}

// A planning row: its article's code from CODART, the counterparty's name from the header's
// NOMINATIVO cut to 20, the ordered and launched quantities.
TEST_P(PlanningDetail, APlanningRowShowsTheOrderedAndLaunchedQuantities) {
  const qlonglong a = customerOrder(12, QStringLiteral("ROSSI"));
  supplierRow(7);
  // The planning window's row, with the article's code in CODART.
  auto planned = db::Recordset::create();
  for (const char* f : {"SQZ", "CODART", "DESCRIZION", "UNITA_MIS1", "QUANTITA", "CODICE_CF"})
    planned->appendField(QLatin1String(f));
  planned->Open();
  planned->AddNew();
  for (auto [f, v] :
       {std::pair{"SQZ", QVariant(55)}, std::pair{"CODART", QVariant("BULL10")},
        std::pair{"DESCRIZION", QVariant("BULLONE")}, std::pair{"UNITA_MIS1", QVariant("KG")},
        std::pair{"QUANTITA", QVariant(8)}, std::pair{"CODICE_CF", QVariant(7)}})
    planned->field(QLatin1String(f)) = v;
  planned->Update();
  rows->setRecordset(planned);
  // Its header names the counterparty in NOMINATIVO.
  auto plan = db::Recordset::create();
  plan->appendField(QStringLiteral("NOMINATIVO"));
  plan->Open();
  plan->AddNew();
  plan->field("NOMINATIVO") = QStringLiteral("OFFICINA MECCANICA LOMBARDA");
  plan->Update();
  header->setRecordset(plan);
  moviment->Execute(
      "INSERT INTO tbTracc (SQZ, RIFORD, QUANTITA, QUANTITAF, QUANTITAL) VALUES (55, ?, 5, 2, 1)",
      {a});
  const productiontest::ShownTree tree = run(QStringLiteral("tbTracc"));
  ASSERT_TRUE(tree.shown) << testsupport::boxTexts().join(" | ").toStdString();
  EXPECT_EQ(tree.caption, caption(1192));
  EXPECT_EQ(tree.nodes,
            (QStringList{QStringLiteral("A|0|BULL10 BULLONE KG 8"),
                         QStringLiteral("|1|   7 OFFICINA MECCANICA L -") + core::DizionMsg(1314) +
                             QStringLiteral("       5 -") + core::DizionMsg(1441) +
                             QStringLiteral("       2 -") + core::DizionMsg(1442) +
                             QStringLiteral("       1  ") + core::DizionMsg(1443) +
                             QLatin1Char(' ') + QString::number(a).rightJustified(6) +
                             QStringLiteral("  10-03-25   12 ROSSI")}));
}

// A row without entries: the root alone, with its table's caption suffix.
TEST_P(PlanningDetail, ARowWithoutEntriesShowsTheRootAlone) {
  supplierRow(7);
  const productiontest::ShownTree tree = run(QStringLiteral("tbTraccOrdOF"));
  ASSERT_TRUE(tree.shown);
  EXPECT_EQ(tree.nodes, QStringList{kRoot});
  EXPECT_EQ(tree.caption, caption(1191));
}

// A customer order deleted since: message 8 with its number; the entries before it stay and
// none after it is added.
TEST_P(PlanningDetail, ACustomerOrderThatIsGoneStopsTheListWithMessage8) {
  const qlonglong a = customerOrder(12, QStringLiteral("ROSSI"));
  const qlonglong b = customerOrder(12, QStringLiteral("BIANCHI"));
  const qlonglong sqz = supplierRow(7);
  entry("tbTraccOrdOF", sqz, a, 3);
  entry("tbTraccOrdOF", sqz, 9999, 1);
  entry("tbTraccOrdOF", sqz, b, 4);
  platform::ui::Dialogs::clearShown();
  const productiontest::ShownTree tree = run(QStringLiteral("tbTraccOrdOF"));
  ASSERT_TRUE(tree.shown);
  EXPECT_EQ(testsupport::boxTexts(),
            QStringList{core::DizionMsg(8) + QStringLiteral("\r\n[ ") + core::DizionMsg(1015) +
                        QStringLiteral(" 9999 ]")});
  EXPECT_EQ(tree.nodes, (QStringList{kRoot, QStringLiteral("|1|   7 FORNITORE SPA") +
                                                tail(3, a, QStringLiteral("ROSSI"))}));
}

// A table outside the traceability tables is never read, and a row the rows' tag does not
// place shows nothing.
TEST_P(PlanningDetail, OtherTablesAndUnplacedRowsShowNothing) {
  const qlonglong sqz = supplierRow(7);
  entry("tbTraccOrdOF", sqz, customerOrder(12, QStringLiteral("ROSSI")), 3);
  for (const char* name : {"tbMovOC", "tbArticoli", "tbTraccOrdOF WHERE 1 = 1 --", ""}) {
    SCOPED_TRACE(name);
    tracc.reset();
    platform::ui::Dialogs::clearShown();
    EXPECT_FALSE(run(QLatin1String(name)).shown);
    EXPECT_TRUE(tracc->RecordSource().isEmpty()) << tracc->RecordSource().toStdString();
    EXPECT_TRUE(testsupport::boxTexts().isEmpty());
  }
  for (const char* tag : {"0", ""}) {
    SCOPED_TRACE(tag);
    rows->setTag(QLatin1String(tag));
    EXPECT_FALSE(run(QStringLiteral("tbTraccOrdOF")).shown);
  }
  // The table's name is known whatever its letters' case.
  rows->setTag("1");
  EXPECT_TRUE(run(QStringLiteral("TBTRACCORDOF")).shown);
}

ZUMEL_BOTH_BACKENDS(PlanningDetail);

}  // namespace
