// The loading of staged documents against the supplier orders, on a demo installation the
// program made: staged receiving notes become receiving notes whose quantities close or reduce
// the open order rows, earliest delivery first, and reach the stock; staged confirmations
// rewrite the orders and carry the new prices into the batches, the supplier price lists and
// the served customer orders. Each staged document is loaded whole or not at all. Both
// backends.

#include "exchange/stagedload.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <iostream>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "docengine/documents.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "shell/modules.h"
#include "tests/support/child_run.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
using testsupport::boxTexts;
using testsupport::insertRow;
using testsupport::scalar;

// The table type in the staging tables is the kind plus one, written as text: 10 gives "11" and 11
// gives "12". loadStaged and stage both derive it this way and must agree, or the loading looks
// for documents of another type than the ones staged.
constexpr int kReceipt = 10;
constexpr int kUpdate = 11;
constexpr qlonglong kArticle = 901;
constexpr int kSupplier = 3;

// One supplier-order row for order(). The delivery date is text with the day first, so "100326"
// comes before "200326". The price is per unit, and its default of 2 is what ties an order to the
// batch priced 2 in the batch tests.
struct OrderRow {
  QString code;
  double quantity;
  QString delivery;
  double price = 2;
};

// "Esegue" on a layout of `kind` with the body fields `body` that moves the orders.
int loadStaged(int kind, const QStringList& body = {"CODICE", "QUANTITA"},
               const QString& codeSeparator = QString()) {
  // The request is filled by hand, with no layout window involved. The loading finds the staged
  // documents by itself, so nothing here names one; calling this twice in a row tries whatever is
  // still waiting.
  exchange::StagedLoad l;
  l.kind = kind;
  l.codeSeparator = codeSeparator;
  l.tipotabella = QString::number(kind + 1);
  l.yy = core::session().AnnoSuff;
  l.head = {{"SEPDOC", "C"}, {"NUMERO", "C"}};
  // CODICE is declared as text and every other body field as a number, so a body list with a
  // second text field would need this rule extended.
  for (const QString& f : body) l.body << exchange::StagedField{f, f == "CODICE" ? "C" : "N"};
  return exchange::EsegueMvOrd(l);
}

// A test builds articles, batches and orders, stages documents that point at those orders, calls
// load, and then reads the tables back through the fixture's own connections. The stored rows are
// therefore what is checked, beside the returned count and the boxes shown. Supplier orders and
// customer orders are reached through two DocumentFixture objects; the articles, the staging
// tables and the receiving notes each have a connection.
class StagedLoading : public ::testing::TestWithParam<platform::db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    started.start(GetParam(), {}, [](shell::InstallationOptions& o) { o.demo = true; });
    // A fatal assertion inside start leaves only that function, so the failure has to be tested
    // here before started.inst is used below.
    if (HasFatalFailure()) return;
    const core::Session& s = core::session();
    orders = std::make_unique<testsupport::DocumentFixture>(*started.inst, 7);
    customerOrders = std::make_unique<testsupport::DocumentFixture>(*started.inst, 6);
    articoli = started.inst->open(s.PathDitta + "ARTICOLI.mdf");
    staging = started.inst->open(s.PathAltro + "DOCTRANSF.mdf");
    bolle = started.inst->open(s.PathDitta + "BOLLE.mdf");
    notes = docengine::receivingNoteTable(s.AnnoSuff);
    noteRows = docengine::receivingNoteRowTable(s.AnnoSuff);
    // The note tables are named after the session's year. They are ensured here because
    // everything() and the counts read them even when no loading has written a note yet.
    platform::db::schema::ensureTable(*bolle, notes);
    platform::db::schema::ensureTable(*bolle, noteRows);
    // Boxes shown while the installation starts are dropped, so that first() and last() on
    // boxTexts() speak of the loading alone.
    ui::Dialogs::clearShown();
  }
  // GoogleTest runs this even when SetUp skipped or failed, so the pointers may still be null, and
  // reset() accepts that. The fixtures and connections are let go before the installation they
  // were opened on is stopped.
  void TearDown() override {
    orders.reset();
    customerOrders.reset();
    articoli.reset();
    staging.reset();
    bolle.reset();
    started.stop();
  }

  // The article with its main-deposit totals.
  void article(qlonglong numero, const QString& code, double ordered, double onHand) {
    // An article is two rows under one NUMERO: its code and description here, its ordered and
    // on-hand totals in tbArt. The totals are given by the caller and not derived from orders or
    // batches, so a test must choose figures that fit its order.
    insertRow(*articoli, "tbArticoli",
              {{"NUMERO", numero}, {"CODICE", code}, {"DESCRIZION", QString("VITE " + code)}});
    insertRow(*articoli, "tbArt",
              {{"NUMERO", numero}, {"ORDINATO", ordered}, {"QUANTITA", onHand}});
  }
  // Adds a batch of the article at one purchase price and returns its SQZ. The key is read back as
  // the highest one, which is right because the row just inserted is the newest and nothing else
  // writes at that moment.
  qlonglong batch(qlonglong numero, double price, double ordered, double onHand) {
    insertRow(*articoli, "tbSituaz",
              {{"NUMERO", numero},
               {"CODICE_CF", kSupplier},
               {"PREZZ_ACQU", price},
               {"ORDINATO", ordered},
               {"QUANTITA", onHand},
               {"UNITA_MIS1", "PZ"}});
    return scalar(*articoli, "SELECT MAX(SQZ) FROM tbSituaz").toLongLong();
  }
  // Returns the order's NUMERO_DOC, which staged rows use to point at it. Tests repeat the number
  // "OF1" in their loops, so an order is told apart by this key and not by its number.
  qlonglong order(const QString& number, const std::vector<OrderRow>& rows) {
    const qlonglong doc = orders->addHeader({{"NUMERO", number},
                                             {"CODICE_CF", kSupplier},
                                             {"NOMIN_CF", "FORNITORE"},
                                             {"RUNDOC", 0},
                                             {"RICARSCON", 1}});
    // Each row starts open: RUN 0, ESCL 0 and a quantity above zero, which is the condition the
    // loading searches by. All three quantities start equal, so a later difference between
    // QUANTITA and QUANTITA1 comes from the loading. PREZZ_VEND is the row total, 8 pieces at 2
    // giving 16, while the other two prices are per unit.
    for (const OrderRow& r : rows)
      orders->addRow(doc, {{"CODICE", r.code},
                           {"DESCRIZION", QString("VITE " + r.code)},
                           {"QUANTITA", r.quantity},
                           {"QUANTITA1", r.quantity},
                           {"QUANTITA2", r.quantity},
                           {"DATACONS", r.delivery},
                           {"PREZZ_ACQU", r.price},
                           {"PREZZ_SCONT", r.price},
                           {"PREZZ_VEND", r.price * r.quantity},
                           {"VALUTA", 1},
                           {"CODICE_CF", kSupplier},
                           {"UNITA_MIS1", "PZ"},
                           {"RUN", 0},
                           {"ESCL", 0}});
    return doc;
  }
  // The order field holds the NUMERO_DOC returned by order() and is stored in RIFOCF. A price of 0
  // means that the staged row carries none.
  struct StagedRow {
    QString code;
    double quantity;
    qlonglong order;
    double price = 0;
  };
  // A staged document as the staging reload leaves it, of `kind` and `company`.
  qlonglong stage(int kind, const QString& number, const std::vector<StagedRow>& rows,
                  const QString& company = exchange::stagingCompany()) {
    const QString tipo = QString::number(kind + 1);
    insertRow(*staging, "tbMovIE",
              {{"TIPOTABELLA", tipo},
               {"DITTA", company},
               {"NUMERO", number},
               {"CODICE_CF", kSupplier},
               {"NOMIN_CF", "FORNITORE"},
               {"RUNDOC", 0}});
    // The header goes in first because its key is needed for every row. The newest key is the
    // highest, so the maximum is the document just staged.
    const qlonglong doc = scalar(*staging, "SELECT MAX(NUMERO_DOC) FROM tbMovIE").toLongLong();
    for (const StagedRow& r : rows) {
      QVariantMap v{{"NUMERO_DOC", doc},      {"TIPOTABELLA", tipo},
                    {"DITTA", company},       {"CODICE", r.code},
                    {"QUANTITA", r.quantity}, {"RIFOCF", r.order},
                    {"CODICE_CF", kSupplier}, {"RUN", 0}};
      // Without a price the column is left out of the insert altogether, so no zero is written as
      // if the supplier had sent one.
      if (r.price > 0) v.insert("PREZZ_ACQU", r.price);
      insertRow(*staging, "tbMovvIE", v);
    }
    return doc;
  }
  int load(int kind, const QStringList& body = {"CODICE", "QUANTITA"}) {
    return loadStaged(kind, body);
  }
  double stock(const char* column, qlonglong numero = kArticle) {
    return scalar(*articoli,
                  QString("SELECT %1 FROM tbArt WHERE NUMERO = %2").arg(column).arg(numero))
        .toDouble();
  }
  // Each row is told as QUANTITA/QUANTITA1/RUN in SQZ order, that is, in the order the rows were
  // added and not by delivery date. "2/2/0" is a row still open for 2 pieces, "0/4/1" a closed row
  // that keeps its original 4 in QUANTITA1.
  QStringList orderRows(qlonglong doc) {
    QStringList out;
    QSqlQuery q = orders->cn->exec(
        "SELECT QUANTITA, QUANTITA1, RUN FROM tbMovvOF WHERE NUMERO_DOC = ? ORDER BY SQZ", {doc});
    while (q.next())
      out << QString("%1/%2/%3")
                 .arg(q.value(0).toDouble())
                 .arg(q.value(1).toDouble())
                 .arg(q.value(2).toInt());
    return out;
  }
  // Every table the loading writes, as text, to compare a loading that stopped.
  QString everything() {
    // Every query is ordered by a key, so two dumps differ only when the data does. The "--" line
    // after each table keeps a row that leaves one table from being mistaken for a row of the
    // next. A table the loading comes to write has to be added below, or the comparison will not
    // notice it.
    QString out;
    auto dump = [&](platform::db::Connection& cn, const QString& sql) {
      QSqlQuery q = cn.exec(sql);
      while (q.next()) {
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i) v << q.value(i).toString();
        out += v.join(",") + "\n";
      }
      out += "--\n";
    };
    dump(*bolle, "SELECT NUMERO_DOC, NUMERO FROM " + notes + " ORDER BY NUMERO_DOC");
    dump(*bolle, "SELECT SQZ, QUANTITA FROM " + noteRows + " ORDER BY SQZ");
    dump(*orders->cn, "SELECT NUMERO_DOC, RUNDOC, NOTE FROM tbMovOF ORDER BY NUMERO_DOC");
    dump(*orders->cn, "SELECT SQZ, QUANTITA, QUANTITA1, RUN FROM tbMovvOF ORDER BY SQZ");
    dump(*articoli, "SELECT NUMERO, ORDINATO, QUANTITA FROM tbArt ORDER BY NUMERO");
    dump(*articoli, "SELECT SQZ, ORDINATO, QUANTITA, PREZZ_ACQU FROM tbSituaz ORDER BY SQZ");
    dump(*articoli, "SELECT ID, QUANTITA FROM tbSituaz0 ORDER BY ID");
    dump(*articoli, "SELECT NUMERO, CODICE FROM tbArticoli ORDER BY NUMERO");
    dump(*articoli, "SELECT SQZ, PREZZ_LIST, PREZZ_LIS2, PREZZ_ACQU FROM tbArtForn ORDER BY SQZ");
    dump(*customerOrders->cn, "SELECT SQZ, PREZZ_ORIG FROM tbMovvOC ORDER BY SQZ");
    dump(*staging, "SELECT NUMERO_DOC, RUNDOC FROM tbMovIE ORDER BY NUMERO_DOC");
    dump(*staging, "SELECT SQZ, RUN FROM tbMovvIE ORDER BY SQZ");
    return out;
  }

  // Declared before the fixtures and connections, so it is destroyed after them, as members go in
  // reverse order.
  testsupport::LoggedInMain started;
  std::unique_ptr<testsupport::DocumentFixture> orders, customerOrders;
  platform::db::ConnectionPtr articoli, staging, bolle;
  QString notes, noteRows;
};

// The staged quantity is shared over the open rows of the article, earliest delivery first;
// the last row takes what exceeds them all.
struct Sharing {
  const char* name;
  std::vector<OrderRow> rows;
  double delivered;
  QStringList after;  // QUANTITA/QUANTITA1/RUN of each order row, in the order's row order
  double orderedDown;
  int orderClosed;
};

// In the first case 10 pieces meet rows of 8 and 4. The row of 4 is due first and is closed, and
// the remaining 6 bring the 8 down to 2, so the order stays open. In the second case 10 pieces
// meet a single row of 8: the row and the order close, the ordered total falls by 8 only, and the
// stock still rises by all 10.
TEST_P(StagedLoading, AReceivingNoteClosesOrReducesTheOpenRowsEarliestFirst) {
  const std::vector<Sharing> cases = {
      {"two rows", {{"VT10", 8, "200326"}, {"VT10", 4, "100326"}}, 10, {"2/2/0", "0/4/1"}, 10, 0},
      {"one row and an excess", {{"VT10", 8, "100326"}}, 10, {"0/8/1"}, 8, 1},
  };
  for (const Sharing& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same article number, so the rows of the previous case go first; otherwise
    // stock() could read the old totals. The orders and notes may stay, since they are looked up
    // by their own key or as the latest one.
    articoli->Execute("DELETE FROM tbArticoli");
    articoli->Execute("DELETE FROM tbArt");
    articoli->Execute("DELETE FROM tbSituaz");
    article(kArticle, "VT10", 20, 5);
    const qlonglong doc = order("OF1", c.rows);
    const qlonglong staged = stage(kReceipt, "B77", {{"VT10", c.delivered, doc}});
    ui::Dialogs::clearShown();
    EXPECT_EQ(load(kReceipt), 1);
    EXPECT_EQ(boxTexts().last(), core::DizionMsg(158) + " 1!");
    EXPECT_EQ(orderRows(doc), c.after);
    EXPECT_DOUBLE_EQ(stock("QUANTITA"), 5 + c.delivered);
    EXPECT_DOUBLE_EQ(stock("ORDINATO"), 20 - c.orderedDown);
    EXPECT_EQ(scalar(*orders->cn, "SELECT RUNDOC FROM tbMovOF WHERE NUMERO_DOC = ?", {doc}).toInt(),
              c.orderClosed);
    // The receiving note carries the supplier's number and the delivered row.
    QSqlQuery note = bolle->exec("SELECT NUMERO_DOC, FATTFORN, CODICE_CAUS FROM " + notes +
                                 " ORDER BY NUMERO_DOC DESC LIMIT 1");
    ASSERT_TRUE(note.next());
    EXPECT_EQ(note.value(1).toString(), "B77");
    EXPECT_EQ(note.value(2).toInt(), 3);
    // A sum is compared because the delivery may be split over several note rows; only the total
    // has to equal what was delivered.
    EXPECT_DOUBLE_EQ(
        scalar(*bolle, "SELECT SUM(QUANTITA) FROM " + noteRows + " WHERE NUMERO_DOC = ?",
               {note.value(0)})
            .toDouble(),
        c.delivered);
    EXPECT_EQ(scalar(*staging, "SELECT RUNDOC FROM tbMovIE WHERE NUMERO_DOC = ?", {staged}).toInt(),
              1);
    EXPECT_EQ(scalar(*staging, "SELECT RUN FROM tbMovvIE WHERE NUMERO_DOC = ?", {staged}).toInt(),
              1);
    // Nothing waits any more: a second loading makes no second note.
    const int before = scalar(*bolle, "SELECT COUNT(*) FROM " + notes).toInt();
    ui::Dialogs::clearShown();
    EXPECT_EQ(load(kReceipt), -1);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(145)});
    EXPECT_EQ(scalar(*bolle, "SELECT COUNT(*) FROM " + notes).toInt(), before);
  }
}

// Both batches have 8 on order and differ in price, so only the price can decide which one moves.
// The order's price is 2: a delivery of 6 takes that batch from 8 ordered and 1 on hand to 2 and
// 7, and the batch priced 3 keeps 8 and 0.
TEST_P(StagedLoading, AReceiptMovesOrderedToOnHandOnTheTotalsAndTheBatchOfTheOrdersPrice) {
  article(kArticle, "VT10", 8, 1);
  const qlonglong byPrice = batch(kArticle, 2, 8, 1);
  const qlonglong other = batch(kArticle, 3, 8, 0);
  const qlonglong doc = order("OF1", {{"VT10", 8, "100326"}});
  stage(kReceipt, "B1", {{"VT10", 6, doc}});
  EXPECT_EQ(load(kReceipt), 1);
  EXPECT_DOUBLE_EQ(stock("ORDINATO"), 2);
  EXPECT_DOUBLE_EQ(stock("QUANTITA"), 7);
  QSqlQuery q = articoli->exec(
      "SELECT SQZ, ORDINATO, QUANTITA FROM tbSituaz WHERE NUMERO = ? ORDER BY SQZ", {kArticle});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toLongLong(), byPrice);
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 2);
  EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 7);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toLongLong(), other);
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 8);
  EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 0);
  EXPECT_FALSE(q.next());
  // The batch keeps the order's price, so the rest of the order reaches the same batch.
  EXPECT_DOUBLE_EQ(
      scalar(*articoli, "SELECT PREZZ_ACQU FROM tbSituaz WHERE SQZ = ?", {byPrice}).toDouble(), 2);
  // The remaining 2 pieces bring the same batch to 0 ordered and 9 on hand. The count of two
  // batches shows that the second delivery did not open a third.
  stage(kReceipt, "B2", {{"VT10", 2, doc}});
  EXPECT_EQ(load(kReceipt), 1);
  EXPECT_EQ(scalar(*articoli, "SELECT COUNT(*) FROM tbSituaz WHERE NUMERO = ?", {kArticle}).toInt(),
            2);
  QSqlQuery after = articoli->exec(
      "SELECT ORDINATO, QUANTITA, PREZZ_ACQU FROM tbSituaz WHERE SQZ = ?", {byPrice});
  ASSERT_TRUE(after.next());
  EXPECT_DOUBLE_EQ(after.value(0).toDouble(), 0);
  EXPECT_DOUBLE_EQ(after.value(1).toDouble(), 9);
  EXPECT_DOUBLE_EQ(after.value(2).toDouble(), 2);
}

// Only the order knows the code NEW1; neither an article nor a batch exists. The loading has to
// make both, put the 8 pieces on hand and leave the ordered quantity at 0 instead of letting it
// fall to -8.
TEST_P(StagedLoading, AMissingArticleIsCreatedAndAMissingBatchTakesTheUnitPrice) {
  const qlonglong doc = order("OF1", {{"NEW1", 8, "100326", 2.5}});
  stage(kReceipt, "B1", {{"NEW1", 8, doc}});
  EXPECT_EQ(load(kReceipt), 1) << boxTexts().join("|").toStdString();
  const qlonglong made =
      scalar(*articoli, "SELECT NUMERO FROM tbArticoli WHERE CODICE = 'NEW1'").toLongLong();
  ASSERT_GT(made, 0);
  // A new article had nothing ordered to lower.
  EXPECT_DOUBLE_EQ(stock("ORDINATO", made), 0);
  EXPECT_DOUBLE_EQ(stock("QUANTITA", made), 8);
  QSqlQuery q = articoli->exec(
      "SELECT QUANTITA, ORDINATO, PREZZ_ACQU FROM tbSituaz WHERE NUMERO = ?", {made});
  ASSERT_TRUE(q.next());
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 8);
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 0);
  // The order's unit price, not the row's total over the share (the closed row's total is 0).
  EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 2.5);
  EXPECT_FALSE(q.next());
}

TEST_P(StagedLoading, AClosedOrderIsAskedAboutAndNoSkipsTheRowWithoutLoadingIt) {
  article(kArticle, "VT10", 8, 0);
  const qlonglong doc = order("OF1", {{"VT10", 8, "100326"}});
  // Only the header is marked closed; the row keeps RUN 0 and its full quantity. The question
  // therefore depends on the order's RUNDOC and not on a lack of open rows.
  orders->cn->Execute("UPDATE tbMovOF SET RUNDOC = 1");
  const qlonglong staged = stage(kReceipt, "B1", {{"VT10", 6, doc}});
  // The answer is queued before the loading starts, because the box comes up in the middle of it.
  ui::Dialogs::queueAnswer(ui::vbNo);
  EXPECT_EQ(load(kReceipt), 1);
  EXPECT_EQ(boxTexts().first(), core::DizionMsg(8) + "\r\n[" + core::DizionMsg(1018) + ": " +
                                    QString::number(doc) + "]\r\n\r\n" + core::DizionMsg(706));
  // A refused row is still marked as handled and counted in the returned 1, so the next loading
  // does not ask about it again, although no stock and no order quantity moved.
  EXPECT_EQ(scalar(*staging, "SELECT RUN FROM tbMovvIE WHERE NUMERO_DOC = ?", {staged}).toInt(), 1);
  EXPECT_DOUBLE_EQ(stock("QUANTITA"), 0);
  EXPECT_EQ(orderRows(doc), QStringList{"8/8/0"});
}

// The delivery of 10 would close the row of 8 and take 2 from the row of 4, so a loading that
// stopped halfway would show in several tables at once.
TEST_P(StagedLoading, ARefusedBatchLeavesEveryTableAsItWas) {
  article(kArticle, "VT10", 20, 5);
  const qlonglong held = batch(kArticle, 2, 20, 5);
  const qlonglong doc = order("OF1", {{"VT10", 8, "100326"}, {"VT10", 4, "200326"}});
  stage(kReceipt, "B1", {{"VT10", 10, doc}});
  const QString before = everything();
  {
    // The batch row is held from elsewhere for the length of this block. The tables are compared
    // while it is still held, so what is seen is what the stopped loading left behind.
    testsupport::LockedElsewhere other(
        articoli, "SELECT * FROM tbSituaz WHERE SQZ = " + QString::number(held));
    ASSERT_TRUE(other.locked());
    EXPECT_EQ(load(kReceipt), -1);
    EXPECT_EQ(everything(), before);
  }
  // Once the batch is free the same document loads.
  ui::Dialogs::clearShown();
  EXPECT_EQ(load(kReceipt), 1) << boxTexts().join("|").toStdString();
  // The 10 pieces are added once to the 5 on hand. Had the refused attempt left its share, the
  // stock would be above 15.
  EXPECT_DOUBLE_EQ(stock("QUANTITA"), 15);
}

// Three documents wait with quantities 3, 2 and 5, so the final stock tells which were loaded: 5
// is the third alone, while all of them would give 10.
TEST_P(StagedLoading, OnlyTheCurrentCompanysWaitingDocumentsAreLoaded) {
  article(kArticle, "VT10", 20, 0);
  const qlonglong doc = order("OF1", {{"VT10", 8, "100326"}});
  const qlonglong otherCompany = stage(kReceipt, "B9", {{"VT10", 3, doc}}, "002");
  const qlonglong off = stage(kReceipt, "B8", {{"VT10", 2, doc}});
  staging->Execute("UPDATE tbMovIE SET RUNDOC = ? WHERE NUMERO_DOC = ?",
                   {exchange::kStagedOff, off});
  stage(kReceipt, "B1", {{"VT10", 5, doc}});
  EXPECT_EQ(load(kReceipt), 1);
  EXPECT_DOUBLE_EQ(stock("QUANTITA"), 5);
  EXPECT_EQ(
      scalar(*staging, "SELECT RUNDOC FROM tbMovIE WHERE NUMERO_DOC = ?", {otherCompany}).toInt(),
      0);
  EXPECT_EQ(scalar(*staging, "SELECT RUNDOC FROM tbMovIE WHERE NUMERO_DOC = ?", {off}).toInt(),
            exchange::kStagedOff);
}

// With a code separator a staged code finds the order rows of its part before the separator,
// alone or followed by the separator; a "_" in a code is no wildcard.
TEST_P(StagedLoading, TheCodeSeparatorFindsTheOrderRowsOfTheCodesFirstPart) {
  struct Case {
    const char* separator;
    const char* staged;
    std::vector<OrderRow> rows;
    QStringList after;
  };
  // "VT10-ROSSO" is cut at "-" to VT10, which finds VT10-A and takes it from 8 to 5, but not
  // VT100-A, where another digit follows in place of the separator. "VT_1" has no separator and is
  // used whole: VT_1-B is found, and VTX1-A, which a wildcard would also match, stays at 8.
  const std::vector<Case> cases = {
      {"-", "VT10-ROSSO", {{"VT10-A", 8, "100326"}, {"VT100-A", 8, "100326"}}, {"5/5/0", "8/8/0"}},
      {"-", "VT_1", {{"VTX1-A", 8, "100326"}, {"VT_1-B", 8, "100326"}}, {"8/8/0", "5/5/0"}},
      {"", "VT_1", {{"VT_1", 8, "100326"}, {"VT_1-B", 8, "100326"}}, {"5/5/0", "8/8/0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.staged) + " " + c.separator);
    // The staging tables are emptied for each case, rows before headers, so that the returned 1
    // counts only the document staged below.
    staging->Execute("DELETE FROM tbMovvIE");
    staging->Execute("DELETE FROM tbMovIE");
    const qlonglong doc = order("OF1", c.rows);
    stage(kReceipt, "B1", {{c.staged, 3, doc}});
    ui::Dialogs::clearShown();
    EXPECT_EQ(loadStaged(kReceipt, {"CODICE", "QUANTITA"}, c.separator), 1)
        << boxTexts().join("|").toStdString();
    EXPECT_EQ(orderRows(doc), c.after);
  }
}

// A workstation saves the order row just after the loading found it: the loading shares the
// delivery out of the row as it was saved. SQLite lets no other workstation write the orders
// while a loading holds them, so only PostgreSQL can show it.
TEST_P(StagedLoading, AnOrderRowSavedElsewhereWhileTheLoadingFindsItIsSharedAsSaved) {
  if (GetParam() != platform::db::Backend::PostgreSQL)
    GTEST_SKIP() << "no other writer of the orders while a loading holds them";
  article(kArticle, "VT10", 20, 0);
  const qlonglong doc = order("OF1", {{"VT10", 8, "100326"}});
  stage(kReceipt, "B1", {{"VT10", 3, doc}});
  bool found = false, saved = false;
  // The observer sees each statement's text and moves through two steps: it waits for the search
  // for open rows, then uses the very next statement as the moment for the other save. From then
  // on it does nothing.
  platform::db::setStatementObserver([&](const QString& sql) {
    if (saved) return;
    if (!found) {
      // This text has to match a piece of the loading's own search statement. If that statement is
      // reworded, found stays false, no save takes place and the check on saved fails.
      found = sql.contains("AND RUN = 0 AND ESCL = 0 AND QUANTITA > 0");
      return;
    }
    // The statement after the one that found the row: the other workstation's save.
    saved = true;
    orders->cn->Execute("UPDATE tbMovvOF SET QUANTITA = 5, QUANTITA1 = 5 WHERE NUMERO_DOC = ?",
                        {doc});
  });
  const int handled = load(kReceipt);
  // The observer refers to local variables of this test, so it is removed before any assertion and
  // before the statements that read the results.
  platform::db::setStatementObserver(nullptr);
  EXPECT_EQ(handled, 1) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(saved);
  // The 3 delivered pieces are taken from the saved 5, leaving 2. Working from the 8 first found
  // would leave 5 and overwrite the other save.
  EXPECT_EQ(orderRows(doc), QStringList{"2/2/0"});
}

// ---- Supplier-order updates ----------------------------------------------------------------

TEST_P(StagedLoading, AnUpdateRewritesTheSameOrderRowsForConsecutiveStagedRows) {
  article(kArticle, "VT10", 10, 0);
  const qlonglong doc = order("OF1", {{"VT10", 10, "100326"}});
  stage(kUpdate, "C1", {{"VT10", 4, doc, 3.0}, {"VT10", 7, doc, 3.5}});
  EXPECT_EQ(load(kUpdate, {"CODICE", "QUANTITA", "PREZZ_ACQU"}), 2)
      << boxTexts().join("|").toStdString();
  // The supplier's quantity goes into QUANTITA1; the order row stays open.
  EXPECT_EQ(orderRows(doc), QStringList{"10/7/0"});
  EXPECT_DOUBLE_EQ(
      scalar(*orders->cn, "SELECT PREZZ_ACQU FROM tbMovvOF WHERE NUMERO_DOC = ?", {doc}).toDouble(),
      3.5);
  EXPECT_EQ(scalar(*orders->cn, "SELECT COUNT(*) FROM tbMovvOF").toInt(), 1);
}

TEST_P(StagedLoading, AnUpdateWithoutAnOpenRowAsksAndYesAddsTheRow) {
  article(kArticle, "VT10", 0, 0);
  // The order's only row has another code, VT99, so the search for VT10 fails although the order
  // itself is open.
  const qlonglong doc = order("OF1", {{"VT99", 5, "100326"}});
  stage(kUpdate, "C1", {{"VT10", 4, doc, 3.0}});
  ui::Dialogs::queueAnswer(ui::vbYes);
  EXPECT_EQ(load(kUpdate, {"CODICE", "QUANTITA", "PREZZ_ACQU"}), 1);
  EXPECT_EQ(boxTexts().first(), core::DizionMsg(460) + " VT10 (" + core::DizionMsg(1018) +
                                    ")\r\n\r\n" + core::DizionMsg(541));
  // A row added this way has no earlier order quantity to keep, so the staged 4 goes into all
  // three quantities. This differs from a rewritten row, where only QUANTITA1 takes the supplier's
  // figure.
  QSqlQuery q = orders->cn->exec(
      "SELECT QUANTITA, QUANTITA1, QUANTITA2, PREZZ_ACQU FROM tbMovvOF WHERE NUMERO_DOC = ? AND "
      "CODICE = 'VT10'",
      {doc});
  ASSERT_TRUE(q.next());
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 4);
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 4);
  EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 4);
  EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 3);
}

// The price travels along a chain: the staged row rewrites the order row, tbTraccOrdOF leads from
// that row's SQZ to the customer order it serves, and the customer of that order, 44, selects the
// price-list row through CODICE_CFC. If one of these links does not match, the price stops there.
TEST_P(StagedLoading, ANewPriceReachesTheServedCustomerOrderAndTheEndCustomersPriceTier) {
  core::Session& s = core::session();
  // Both switches are set on the session the loading reads, so they have to be on before load is
  // called.
  s.LstVndSpp = true;
  s.TracOrd = true;
  article(kArticle, "VT10", 100, 0);
  const qlonglong doc = order("OF1", {{"VT10", 100, "100326"}});
  const qlonglong row = scalar(*orders->cn, "SELECT SQZ FROM tbMovvOF").toLongLong();
  const qlonglong served = customerOrders->addHeader({{"NUMERO", "OC1"}, {"CODICE_CF", 44}});
  customerOrders->addRow(served, {{"CODICE", "VT10"}, {"PREZZ_ORIG", 1}});
  customerOrders->addRow(served, {{"CODICE", "VT10"}, {"VAR", "ROSSO"}, {"PREZZ_ORIG", 1}});
  insertRow(*orders->cn, "tbTraccOrdOF", {{"SQZ", row}, {"RIFORD", served}, {"QUANTITA", 100}});
  // The order quantity of 100 equals ACQ3B, so the new price 3 goes into PREZZ_LIS3 alone. The
  // neighbouring limits of 50 and 500 leave PREZZ_LIS2 and PREZZ_LIS4 at 0.
  insertRow(*articoli, "tbArtForn",
            {{"NUMERO", kArticle},
             {"CODICE_CF", kSupplier},
             {"CODICE_CFC", 44},
             {"ACQ2B", 50},
             {"ACQ3B", 100},
             {"ACQ4B", 500}});
  stage(kUpdate, "C1", {{"VT10", 100, doc, 3.0}});
  EXPECT_EQ(load(kUpdate, {"CODICE", "QUANTITA", "PREZZ_ACQU"}), 1)
      << boxTexts().join("|").toStdString();
  // The expected value is read from the rewritten order row, because customer orders take its net
  // price PREZZ_SCONT and not the staged price directly.
  const double net =
      scalar(*orders->cn, "SELECT PREZZ_SCONT FROM tbMovvOF WHERE SQZ = ?", {row}).toDouble();
  QSqlQuery oc = customerOrders->cn->exec(
      "SELECT PREZZ_ORIG FROM tbMovvOC WHERE NUMERO_DOC = ? ORDER BY SQZ", {served});
  ASSERT_TRUE(oc.next());
  EXPECT_DOUBLE_EQ(oc.value(0).toDouble(), net);
  // The row of the same article without the order row's variants takes it too: the order row
  // has none, so every row of the article does.
  ASSERT_TRUE(oc.next());
  EXPECT_DOUBLE_EQ(oc.value(0).toDouble(), net);
  QSqlQuery list = articoli->exec(
      "SELECT PREZZ_LIST, PREZZ_LIS2, PREZZ_LIS3, PREZZ_LIS4 FROM tbArtForn WHERE NUMERO = ?",
      {kArticle});
  ASSERT_TRUE(list.next());
  EXPECT_DOUBLE_EQ(list.value(0).toDouble(), 0);
  EXPECT_DOUBLE_EQ(list.value(1).toDouble(), 0);
  EXPECT_DOUBLE_EQ(list.value(2).toDouble(), 3);
  EXPECT_DOUBLE_EQ(list.value(3).toDouble(), 0);
  // A price update moves no stock.
  EXPECT_DOUBLE_EQ(stock("ORDINATO"), 100);
  EXPECT_DOUBLE_EQ(stock("QUANTITA"), 0);
}

// How many staged receiving notes the two workstations of
// TwoWorkstationsLoadingAtOnceLoadEachDocumentOnce find waiting.
constexpr int kStagedAtOnce = 8;

// Two workstations in processes of their own press "Esegue" at the same moment on the same
// waiting staged receiving notes: each document becomes one receiving note of a number of its
// own, its pieces reach the stock and leave the order once, and every document is loaded.
TEST_P(StagedLoading, TwoWorkstationsLoadingAtOnceLoadEachDocumentOnce) {
  article(kArticle, "VT10", 100, 5);
  const qlonglong byPrice = batch(kArticle, 2, 100, 5);
  const qlonglong doc = order("OF1", {{"VT10", 100, "100326"}});
  for (int n = 0; n < kStagedAtOnce; ++n)
    stage(kReceipt, QString("B%1").arg(n + 1), {{"VT10", 1, doc}});
  QList<QProcessEnvironment> workstations;
  for (int i = 0; i < 2; ++i) {
    // The child takes its whole setup from these variables. Both get the same root and session,
    // and the names WS0 and WS1 keep the two workstations apart.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZUMEL_STAGED_CHILD_ROOT", started.inst->rootDir());
    env.insert("ZUMEL_STAGED_CHILD_NAME", QStringLiteral("WS%1").arg(i));
    env.insert("ZUMEL_STAGED_CHILD_SESSION", testsupport::sessionForChild());
    workstations << env;
  }
  const QList<QByteArray> said = testsupport::runChildrenAtOnce(
      workstations, QStringLiteral("StagedLoadingChild.PressesEsegue"), "loaded", 300000);
  int handled = 0;
  for (const QByteArray& out : said) {
    const qsizetype at = out.indexOf("HANDLED ");
    ASSERT_GE(at, 0) << out.toStdString();
    // A workstation that finds nothing waiting returns -1. Counting that as 0 keeps the sum right
    // when the other one loaded all 8, which would otherwise add up to 7. The offset 8 is the
    // length of "HANDLED " with its space.
    handled += std::max(0, out.mid(at + 8).split('\n').value(0).trimmed().toInt());
  }
  EXPECT_EQ(handled, kStagedAtOnce);
  QStringList numbers, suppliers;
  QSqlQuery q = bolle->exec("SELECT NUMERO, FATTFORN FROM " + notes + " ORDER BY NUMERO");
  while (q.next()) {
    numbers << q.value(0).toString();
    suppliers << q.value(1).toString().trimmed();
  }
  QStringList wantedNumbers, wantedSuppliers;
  for (int n = 1; n <= kStagedAtOnce; ++n) {
    // The notes must be numbered 1 to 8 without a gap or a repeat, which holds because no note
    // exists before this loading.
    wantedNumbers << QString::number(n);
    wantedSuppliers << QString("B%1").arg(n);
  }
  EXPECT_EQ(numbers, wantedNumbers);
  // Which workstation takes which document is left to chance, so a supplier number may fall on any
  // note number. Both lists are sorted and compared as sets of the same size.
  suppliers.sort();
  wantedSuppliers.sort();
  EXPECT_EQ(suppliers, wantedSuppliers);
  EXPECT_EQ(scalar(*bolle, "SELECT COUNT(*) FROM " + noteRows).toInt(), kStagedAtOnce);
  EXPECT_DOUBLE_EQ(stock("QUANTITA"), 5 + kStagedAtOnce);
  EXPECT_DOUBLE_EQ(stock("ORDINATO"), 100 - kStagedAtOnce);
  EXPECT_DOUBLE_EQ(
      scalar(*articoli, "SELECT QUANTITA FROM tbSituaz WHERE SQZ = ?", {byPrice}).toDouble(),
      5 + kStagedAtOnce);
  EXPECT_DOUBLE_EQ(
      scalar(*articoli, "SELECT ORDINATO FROM tbSituaz WHERE SQZ = ?", {byPrice}).toDouble(),
      100 - kStagedAtOnce);
  // One arg call fills both places marked %1, giving "92/92/0": the row is reduced in both
  // quantities and stays open.
  EXPECT_EQ(orderRows(doc), QStringList{QString("%1/%1/0").arg(100 - kStagedAtOnce)});
  EXPECT_EQ(scalar(*staging, "SELECT COUNT(*) FROM tbMovIE WHERE RUNDOC <> 1").toInt(), 0);
  EXPECT_EQ(scalar(*staging, "SELECT COUNT(*) FROM tbMovvIE WHERE RUN <> 1").toInt(), 0);
}

// One workstation of TwoWorkstationsLoadingAtOnceLoadEachDocumentOnce, in a process of its
// own: the installation's session, "ready", then on "go" its "Esegue", the count it loaded
// and "loaded".
TEST(StagedLoadingChild, PressesEsegue) {
  const QString root = qEnvironmentVariable("ZUMEL_STAGED_CHILD_ROOT");
  // In an ordinary run of the suite the variable is not set and the test skips itself; it does its
  // work only when the parent test starts it.
  if (root.isEmpty()) GTEST_SKIP() << "run by StagedLoading.TwoWorkstationsLoadingAtOnce...";
  ASSERT_TRUE(testsupport::enterChildSession(root,
                                             qEnvironmentVariable("ZUMEL_STAGED_CHILD_SESSION"),
                                             qEnvironmentVariable("ZUMEL_STAGED_CHILD_NAME")));
  shell::registerModules();
  core::installCatalogResolver();
  ui::Dialogs::startScript();
  // The output is flushed because the parent waits for this word; left in the buffer, it would
  // keep both sides waiting.
  std::cout << "\nready\n" << std::flush;
  std::string go;
  // Blocks until the parent sends a line, which lets both workstations finish their setup before
  // either begins to load. The line's content is not looked at.
  std::getline(std::cin, go);
  const int handled = loadStaged(kReceipt);
  for (const auto& b : ui::Dialogs::shown()) std::cout << b.text.toStdString() << "\n";
  // The leading line break keeps HANDLED at the start of a line whatever the box texts above ended
  // with, and the parent reads the number up to the next line break.
  std::cout << "\nHANDLED " << handled << "\n" << std::flush;
  std::cout << "\nloaded\n" << std::flush;
}

// TEST_P bodies run only for a suite that is instantiated; this gives StagedLoading its backends,
// which the tests read through GetParam().
ZUMEL_BOTH_BACKENDS(StagedLoading);

}  // namespace
