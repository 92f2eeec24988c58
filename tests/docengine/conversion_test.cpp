// The conversion engine on both backends: a customer order fulfilled into a delivery note
// with its stock totals, parcels, dated commitments, target rows, source marks and totals;
// partial fulfilment and over-delivery; the causal check; and a run that fails midway (a
// parcel held by another workstation) leaving every catalog as it was.

#include "docengine/conversion.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "core/data/locks.h"
#include "core/session/logfile.h"
#include "core/session/session.h"
#include "docengine/documents.h"
#include "docengine/fiscal.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/ops.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/waits.h"
#include "tests/support/widgets.h"

namespace {

using platform::db::Backend;
using platform::db::Recordset;
using platform::ui::Dialogs;

// A company with two articles in deposit 2, their parcels from two suppliers, and a customer
// order committing them; the order window and the delivery note it is fulfilled into.
class ConversionDb : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    core::registerLockSchema();
    core::Session& s = core::session();
    s.NomeUtente = "TEST";
    s.DataLogin = "150325";
    s.AnnoSuff = "25";
    s.NumDecD = 2;
    s.NumDec = 2;
    openDictionary({{60, "Causale mancante"},
                    {254, "Causale di magazzino assente"},
                    {251, "Creata una partita"},
                    {252, "Giacenza insufficiente"},
                    {255, "Creato un articolo"},
                    {87, "Record bloccato"},
                    {136, "Riprovare"},
                    {9953, "Niente da convertire"}});
    auto varie = inst->open(s.PathAltro + "VARIE.mdf");
    platform::db::schema::ensureTable(*varie, "tbCausaliMg");
    testsupport::insertRow(*varie, "tbCausaliMg",
                           {{"CODICE_CAUS", 5},
                            {"DESC_CAUS", "VENDITA"},
                            {"TIPOLOGIA", "S"},
                            {"CLIENT_FORN", "C"},
                            {"INVENTARIO", 0}});
    art = inst->open(s.PathDitta + "ARTICOLI.mdf");
    for (const char* t : {"tbArticoli", "tbArt2", "tbSituaz2", "tbSituaz0", "tbArt", "tbUltVend"})
      platform::db::schema::ensureTable(*art, t);
    testsupport::insertRow(*art, "tbArticoli",
                           {{"NUMERO", 1}, {"CODICE", "ART1"}, {"DESCRIZION", "VITE"}});
    testsupport::insertRow(*art, "tbArticoli",
                           {{"NUMERO", 2}, {"CODICE", "ART2"}, {"DESCRIZION", "DADO"}});
    // The articles were numbered by hand: the next number the database gives is 3 (SQLite
    // counts from the highest number written; the server's sequence names are lower case).
    if (GetParam() == Backend::PostgreSQL)
      platform::db::ops::reseed(*art, "tbarticoli", "numero", 2);
    testsupport::insertRow(*art, "tbArt2", {{"NUMERO", 1}, {"QUANTITA", 20}, {"IMPEGNATO", 8}});
    testsupport::insertRow(*art, "tbArt2", {{"NUMERO", 2}, {"QUANTITA", 10}, {"IMPEGNATO", 4}});
    p1 = parcel(1, 100, 10, 5, 5);
    p2 = parcel(1, 200, 10, 15, 3);
    p3 = parcel(2, 100, 5, 10, 4);
    order = std::make_unique<testsupport::DocumentFixture>(*inst, 6);
    note = std::make_unique<testsupport::DocumentFixture>(*inst, 12);
    note->setAccountParams({{"PVALQB", 15}, {"PVALQI", 22}, {"PVALPI", 22}});
    orderDoc = order->addHeader({{"NUMERO", 7},
                                 {"DATA", "010325"},
                                 {"CODICE_CF", 1},
                                 {"NOMIN_CF", "ROSSI"},
                                 {"CODICE_CAUS", 25},
                                 {"TIPO_CAUS", "X"},
                                 {"CLFR_CAUS", "C"},
                                 {"PREZZ_LIST", "1"},
                                 {"DEPOSITO", 1}});
    commit(1, p1, 5);
    commit(1, p2, 3);
    commit(2, p3, 4);
    noteDoc = note->addHeader({{"NUMERO", 1},
                               {"DATA", "150325"},
                               {"CODICE_CAUS", 5},
                               {"TIPO_CAUS", "S"},
                               {"CLFR_CAUS", "C"},
                               {"NUMDEC", 2}});
  }

  void TearDown() override {
    core::session().CnFiscMg.reset();
    core::session().FiscMg = false;
    order.reset();
    note.reset();
    art.reset();
    core::closeLockRegistries();
    DocumentTest::TearDown();
  }

  qlonglong parcel(int article, int supplier, double cost, double qty, double committed) {
    auto rs = Recordset::create();
    rs->Open("SELECT * FROM tbSituaz2 WHERE 1 = 0", art);
    rs->AddNew();
    rs->field("NUMERO") = article;
    rs->field("CODICE_CF") = supplier;
    rs->field("PREZZ_ACQU") = cost;
    rs->field("QUANTITA") = qty;
    rs->field("IMPEGNATO") = committed;
    rs->Update();
    return rs->field("SQZ").toLongLong();
  }
  void commit(int article, qlonglong sqz, double qty) {
    testsupport::insertRow(*art, "tbSituaz0",
                           {{"RIFMAG", "2"},
                            {"NUMERO", article},
                            {"SQZ", sqz},
                            {"TIPO", "C"},
                            {"RIFORD", orderDoc},
                            {"DATA", "2025-03-20T00:00:00"},
                            {"QUANTITA", qty}});
  }
  // An order row: article, quantity, to process, second quantity; cost 10 (5 for ART2) with
  // a mark-up of 100 %.
  void orderRow(int article, const QString& code, double qty, double toProcess,
                const QVariant& q2) {
    const double cost = article == 2 ? 5 : 10;
    order->addRow(orderDoc, {{"NUMERO", article},
                             {"CODICE", code},
                             {"DESCRIZION", code == "ART1" ? "VITE" : "DADO"},
                             {"QUANTITA", qty},
                             {"QUANTITA1", toProcess},
                             {"QUANTITA2", q2},
                             {"PREZZ_ACQU", cost},
                             {"SCON_RICAR", 100},
                             {"PREZZ_VEND", 2 * cost * qty},
                             {"PREZZ_SCONT", 2 * cost},
                             {"CODICE_IVA", 22},
                             {"ALIQCOD", 22},
                             {"VALUTA", 1}});
  }
  void textRow(const QString& text) {
    order->addRow(orderDoc, {{"NUMERO", 0}, {"DESCRIZION", text}, {"QUANTITA", 0}});
  }

  // The company keeps the fiscal warehouse: sales (causal 5) are mirrored, and the delivery
  // note has its movement.
  void keepFiscalWarehouse() {
    core::Session& s = core::session();
    inst->open(s.PathAltro + "VARIE.mdf")->Execute("UPDATE tbCausaliMg SET INVENTARIO = 1");
    s.FiscMg = true;
    s.CnFiscMg = inst->open(s.PathDitta + "MOVIMENT.mdf");
    platform::db::schema::ensureTable(*s.CnFiscMg, "tbMov25");
    platform::db::schema::ensureTable(*s.CnFiscMg, "tbMovv25");
    QString description, key = "12-1";
    auto head = note->header(noteDoc);
    auto rows = note->rows(noteDoc);
    ASSERT_EQ(docengine::MagazFiscal(docengine::kFiscalCreate, 5, description, "S", "C", true, key,
                                     *head, *rows),
              0);
  }
  QStringList fiscalRows() {
    QSqlQuery q =
        core::session().CnFiscMg->exec("SELECT CODICE, QUANTITA FROM tbMovv25 ORDER BY SQZ");
    QStringList out;
    while (q.next()) out << q.value(0).toString() + "/" + QString::number(q.value(1).toDouble());
    return out;
  }

  // Runs the fulfilment as the order window does.
  // `head`: the order as the window read it (else read now).
  int fulfil(int mode = 2, const QString& tag = "Ordini Cliente",
             const Recordset::Ptr& head = nullptr) {
    orderHead = head ? head : order->header(orderDoc);
    orderRows = order->rows(orderDoc);
    for (int i = 0; i < currentRow; ++i) orderRows->MoveNext();
    movData.setRecordset(orderHead);
    movvData.setRecordset(orderRows);
    source.DatMov = &movData;
    source.DatMovv = &movvData;
    source.Caption = "Ordini Clienti";
    source.Tag = tag;
    source.vrf = "6";
    source.DepositoTool = !deposits.isEmpty();
    source.Deposito = deposits;
    noteHead = note->header(noteDoc);
    noteRows = note->rows(noteDoc);
    docengine::ConversionEngine engine;
    EXPECT_EQ(engine.ApriSeekA("", "", 0, nullptr), 0);
    engine.vrf7 = vrf7;
    engine.progress = progress;
    docengine::ConversionSource* frmX = &source;
    auto mydb = note->cn;
    int ap0 = mode;
    const int r = engine.MovInvv(ap0, frmX, mydb, noteHead, noteRows, "tbMovv25", nullptr, coeff, 0,
                                 "12", 1, 0, logFile);
    modeAfter = ap0;
    EXPECT_TRUE(engine.Tag.isEmpty());
    return r;
  }

  // Every row of a table as text, in key order.
  static QStringList contents(const platform::db::Connection::Ptr& cn, const QString& table,
                              const QString& order = "1") {
    QSqlQuery q = cn->exec("SELECT * FROM " + table + " ORDER BY " + order);
    QStringList out;
    while (q.next()) {
      QStringList v;
      for (int i = 0; i < q.record().count(); ++i) v << q.value(i).toString();
      out << v.join('|');
    }
    return out;
  }
  QStringList everything() {
    QStringList all;
    for (const char* t : {"tbArticoli", "tbArt2", "tbSituaz2", "tbSituaz0"})
      all << QString(t) << contents(art, t);
    all << "order" << contents(order->cn, order->head) << contents(order->cn, order->rowsTable);
    all << "note" << contents(note->cn, note->head) << contents(note->cn, note->rowsTable);
    if (core::session().CnFiscMg) all << "fiscal" << fiscalRows();
    return all;
  }
  // The order's fulfilment mark as the database holds it.
  int storedMark() {
    QSqlQuery q =
        order->cn->exec("SELECT RUNDOC FROM " + order->head + " WHERE NUMERO_DOC = ?", {orderDoc});
    return q.next() ? q.value(0).toInt() : -1;
  }
  double stockOf(const char* table, int article, const char* field) {
    QSqlQuery q =
        art->exec(QString("SELECT %1 FROM %2 WHERE NUMERO = ?").arg(field, table), {article});
    return q.next() ? q.value(0).toDouble() : -999;
  }
  // A parcel as "QUANTITA/IMPEGNATO", "gone" when deleted.
  QString parcelOf(qlonglong sqz) {
    QSqlQuery q = art->exec("SELECT QUANTITA, IMPEGNATO FROM tbSituaz2 WHERE SQZ = ?", {sqz});
    return q.next() ? QString("%1/%2").arg(q.value(0).toDouble()).arg(q.value(1).toDouble())
                    : QString("gone");
  }
  double committed(qlonglong sqz) {
    QSqlQuery q = art->exec("SELECT SUM(QUANTITA) FROM tbSituaz0 WHERE SQZ = ? AND RIFORD = ?",
                            {sqz, orderDoc});
    return q.next() ? q.value(0).toDouble() : 0;
  }
  // The delivery note's rows as "CODICE/QUANTITA/CODICE_CF/PREZZ_VEND/RIFOCF".
  QStringList noteRowTexts() {
    QSqlQuery q = note->cn->exec("SELECT CODICE, QUANTITA, CODICE_CF, PREZZ_VEND, RIFOCF FROM " +
                                     note->rowsTable + " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                                 {noteDoc});
    QStringList out;
    while (q.next())
      out << QString("%1/%2/%3/%4/%5")
                 .arg(q.value(0).toString())
                 .arg(q.value(1).toDouble())
                 .arg(q.value(2).toLongLong())
                 .arg(q.value(3).toDouble())
                 .arg(q.value(4).toLongLong() == orderDoc ? "order" : q.value(4).toString());
    return out;
  }
  // The order's rows as "QUANTITA/QUANTITA1/RUN".
  QStringList orderRowTexts() {
    QSqlQuery q = order->cn->exec("SELECT QUANTITA, QUANTITA1, RUN FROM " + order->rowsTable +
                                      " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                                  {orderDoc});
    QStringList out;
    while (q.next())
      out << QString("%1/%2/%3")
                 .arg(q.value(0).toDouble())
                 .arg(q.value(1).toDouble())
                 .arg(q.value(2).toInt());
    return out;
  }

  platform::db::Connection::Ptr art;
  std::unique_ptr<testsupport::DocumentFixture> order;
  std::unique_ptr<testsupport::DocumentFixture> note;
  qlonglong orderDoc = 0, noteDoc = 0, p1 = 0, p2 = 0, p3 = 0;
  platform::db::DataControl movData, movvData;
  docengine::ConversionSource source;
  Recordset::Ptr orderHead, orderRows, noteHead, noteRows;
  int modeAfter = -1;
  QStringList deposits;  // the order window's deposit list
  double coeff = 1;      // the coefficient of every quantity taken from the order
  int currentRow = 0;    // the order row the window stands on
  QString vrf7;          // the customer whose last sale prices are recorded
  int logFile = 0;
  std::function<void(int)> progress;  // the main window's progress bar
};

// The road of one conversion: three order lines (an article over two parcels, a second
// article, a text row) fulfilled into a delivery note.
TEST_P(ConversionDb, CustomerOrderIntoDeliveryNote) {
  orderRow(1, "ART1", 8, 8, 8);
  orderRow(2, "ART2", 4, 4, 4);
  textRow("Consegna al piano");
  vrf7 = "1";
  ASSERT_EQ(fulfil(), 0);
  // Stock totals of deposit 2: the order's commitments released, the stock unloaded.
  EXPECT_EQ(stockOf("tbArt2", 1, "QUANTITA"), 12);
  EXPECT_EQ(stockOf("tbArt2", 1, "IMPEGNATO"), 0);
  EXPECT_EQ(stockOf("tbArt2", 2, "QUANTITA"), 6);
  EXPECT_EQ(stockOf("tbArt2", 2, "IMPEGNATO"), 0);
  // ART1 takes 3 from the second parcel (its commitment) and the rest 5 from the first,
  // which ends empty and is deleted.
  EXPECT_EQ(parcelOf(p1), "gone");
  EXPECT_EQ(parcelOf(p2), "12/0");
  EXPECT_EQ(parcelOf(p3), "6/0");
  EXPECT_EQ(contents(art, "tbSituaz0"), QStringList());
  EXPECT_EQ(noteRowTexts(), (QStringList{"ART1/3/200/60/order", "ART1/5/100/100/order",
                                         "ART2/4/100/40/order", "/0/0/0/order"}));
  EXPECT_EQ(orderRowTexts(), (QStringList{"0/8/1", "0/4/1", "0/0/1"}));
  // The caller's headers: the order fulfilled, the note's totals from its rows.
  EXPECT_EQ(orderHead->field("RUNDOC").toLongLong(), 1);
  EXPECT_EQ(orderHead->field("CNT").toLongLong(), 1);
  EXPECT_DOUBLE_EQ(noteHead->field("TOTXXX").toDouble(), 200);
  EXPECT_DOUBLE_EQ(noteHead->field("TOTIVA").toDouble(), 44);
  EXPECT_EQ(noteRows->RecordCount(), 4);
  // The customer's last sale prices: one per article, at the unit price of its first row,
  // for the line's whole quantity, naming the order.
  QSqlQuery q = art->exec(
      "SELECT CODICE_CF, NUMERO, PREZZ_VEND, QUANTITA, NUMDOC FROM tbUltVend ORDER BY NUMERO");
  QStringList prices;
  while (q.next())
    prices << QString("%1/%2/%3/%4/%5")
                  .arg(q.value(0).toInt())
                  .arg(q.value(1).toInt())
                  .arg(q.value(2).toDouble())
                  .arg(q.value(3).toDouble())
                  .arg(q.value(4).toLongLong() == orderDoc ? "order" : q.value(4).toString());
  EXPECT_EQ(prices, (QStringList{"1/1/20/8/order", "1/2/10/4/order"}));
}

// The process log of a run: its steps, the converted line and the parcels it found.
TEST_P(ConversionDb, ProcessLogTracesTheRun) {
  orderRow(2, "ART2", 4, 4, 4);
  logFile = 1;
  ASSERT_EQ(fulfil(), 0);
  QFile f(platform::fs::nativePath(core::LogFilePath()));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n");
  for (const QString& expected :
       {QString(" >Variables definition ... (1)"), QString(" >Opening DB(s) ..."),
        QString(" >Processing record [ART2] ..."), QString(" >ART2            DADO"),
        QString(" >Processing record [ART2/Warehouse] ...(25)"),
        QString(" >Processing record [ART2/Load Situation] ..."),
        QString(" >>Suppl. ---- Price ------ Q.ty --- Ordered -- Committed")})
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const QString& l) { return l.startsWith(expected); }))
        << expected.toStdString() << "\n"
        << lines.join("\n").toStdString();
}

// With the fiscal warehouse kept, each article row of the note is mirrored in the same run.
TEST_P(ConversionDb, FiscalMirrorIsWrittenWithTheRun) {
  keepFiscalWarehouse();
  orderRow(1, "ART1", 8, 8, 8);
  orderRow(2, "ART2", 4, 4, 4);
  textRow("Consegna al piano");
  ASSERT_EQ(fulfil(), 0);
  EXPECT_EQ(fiscalRows(), (QStringList{"ART1/3", "ART1/5", "ART2/4"}));
}

// Partial fulfilment and over-delivery leave the designed open quantities and commitments.
struct OpenCase {
  const char* name;
  double quantity, toProcess, second;  // the row's QUANTITA, QUANTITA1, QUANTITA2
  const char* rowAfter;                // QUANTITA/QUANTITA1/RUN
  bool marked;                         // the order header marked fulfilled
};

TEST_P(ConversionDb, PartialAndExcessLeaveTheDesignedQuantities) {
  const OpenCase cases[] = {
      {"whole row", 4, 4, 4, "0/4/1", true},
      {"four of ten", 10, 4, 10, "6/6/0", false},
      {"twelve of ten", 10, 12, 10, "0/12/1", true},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    order->cn->Execute("DELETE FROM " + order->rowsTable);
    order->cn->Execute("UPDATE " + order->head + " SET RUNDOC = 0, CNT = 0");
    art->Execute("UPDATE tbArt2 SET QUANTITA = 10, IMPEGNATO = ? WHERE NUMERO = 2", {c.quantity});
    art->Execute("UPDATE tbSituaz2 SET QUANTITA = 10, IMPEGNATO = ? WHERE SQZ = ?",
                 {c.quantity, p3});
    art->Execute("DELETE FROM tbSituaz0 WHERE SQZ = ?", {p3});
    commit(2, p3, c.quantity);
    note->cn->Execute("DELETE FROM " + note->rowsTable);
    orderRow(2, "ART2", c.quantity, c.toProcess, c.second);
    ASSERT_EQ(fulfil(), 0);
    EXPECT_EQ(orderRowTexts(), QStringList{c.rowAfter});
    const double taken = std::min(c.toProcess, c.quantity);
    EXPECT_EQ(stockOf("tbArt2", 2, "QUANTITA"), 10 - c.toProcess);
    EXPECT_EQ(stockOf("tbArt2", 2, "IMPEGNATO"), c.quantity - taken);
    EXPECT_EQ(committed(p3), c.quantity - taken);
    EXPECT_EQ(orderHead->field("RUNDOC").toLongLong(), c.marked ? 1 : 0);
    // The mark is saved with the run, not left to the window's save.
    EXPECT_EQ(storedMark(), c.marked ? 1 : 0);
  }
}

// A source whose causal type is blank is refused with its message and nothing is written;
// mode 3 comes back as 2.
TEST_P(ConversionDb, CausalCheckAndModeRewrite) {
  orderRow(1, "ART1", 8, 8, 8);
  const QStringList before = everything();
  order->cn->Execute("UPDATE " + order->head + " SET TIPO_CAUS = NULL");
  const QStringList blank = everything();
  Dialogs::clearShown();
  EXPECT_EQ(fulfil(3), -1);
  EXPECT_EQ(everything(), blank);
  ASSERT_FALSE(Dialogs::shown().empty());
  EXPECT_EQ(Dialogs::shown().front().text, "Causale mancante\r\nCausale di magazzino assente");
  EXPECT_EQ(modeAfter, 2);
  Q_UNUSED(before);
}

// A parcel held by another workstation stops the run at its line: everything the run wrote
// before it (the first line's stock, parcels, commitments, rows and marks) is rolled back.
TEST_P(ConversionDb, FailureMidwayLeavesEveryCatalogAsBefore) {
  keepFiscalWarehouse();
  orderRow(1, "ART1", 8, 8, 8);
  orderRow(2, "ART2", 4, 4, 4);
  // Another workstation, in a process of its own, holds the second article's parcel.
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst,
                           inst->connectionString(core::session().PathDitta + "ARTICOLI.mdf"),
                           "SELECT * FROM tbSituaz2 WHERE SQZ = " + QString::number(p3), "SQZ"));
  const QStringList before = everything();
  Dialogs::clearShown();
  EXPECT_EQ(fulfil(), -1);
  EXPECT_EQ(everything(), before);
  EXPECT_FALSE(Dialogs::shown().empty());
  // The run's own locks ended with it: the first line's parcel can be locked again.
  auto again = Recordset::create();
  again->Open("SELECT * FROM tbSituaz2 WHERE SQZ = ?", art, platform::db::adOpenKeyset,
              platform::db::adLockOptimistic, {p2});
  int flag = 0;
  EXPECT_EQ(core::BlockDBAdo(1, again, "SQZ", flag), 0);
  again->Close();
  holder.kill();
  EXPECT_EQ(orderHead->field("RUNDOC").toLongLong(), 0);
}

// The order's header held by another workstation refuses the run before it writes, naming the
// holder.
TEST_P(ConversionDb, HeldSourceHeaderRefusesTheRunBeforeItWrites) {
  orderRow(1, "ART1", 8, 8, 8);
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(
      ZUMEL_LOCK_HOLDER, *inst, order->cn->ConnectionString(),
      "SELECT * FROM " + order->head + " WHERE NUMERO_DOC = " + QString::number(orderDoc),
      "NUMERO_DOC"));
  const QStringList before = everything();
  Dialogs::clearShown();
  EXPECT_EQ(fulfil(), -1);
  EXPECT_EQ(everything(), before);
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  EXPECT_TRUE(Dialogs::shown().front().text.startsWith("Record bloccato"));
  EXPECT_TRUE(Dialogs::shown().front().text.contains("ANNA"));
}

// Two workstations read the same open order; the first converts it and the order is marked
// fulfilled at once; the second, converting after it, is told nothing was left and writes
// nothing.
TEST_P(ConversionDb, SecondConversionOfTheSameOrderIsToldNothingWasLeft) {
  orderRow(1, "ART1", 8, 8, 8);
  auto secondWindow = order->header(orderDoc);
  ASSERT_EQ(secondWindow->field("RUNDOC").toLongLong(), 0);
  ASSERT_EQ(fulfil(), 0);
  EXPECT_EQ(storedMark(), 1);
  const QStringList after = everything();
  Dialogs::clearShown();
  EXPECT_EQ(fulfil(2, "Ordini Cliente", secondWindow), -1);
  EXPECT_EQ(everything(), after);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{"Niente da convertire"});
}

// The run's record locks hold until the run ends: another workstation that tries the parcel
// the run's first line changed is refused, naming the run's workstation, while the later
// lines and the totals are still to come, and gets it once the run rolled back or committed.
struct RunEndCase {
  const char* name;
  bool failAtTheEnd;  // the run fails after its lines and rolls back
  int result;
  const char* parcelAfter;  // the first line's parcel after the run
};

TEST_P(ConversionDb, RunLocksHoldUntilTheRunEnds) {
  orderRow(1, "ART1", 8, 8, 8);
  orderRow(2, "ART2", 4, 4, 4);
  const RunEndCase cases[] = {{"rolled back", true, -1, "15/3"}, {"committed", false, 0, "12/0"}};
  platform::db::ConnectionInfo info = platform::db::ConnectionInfo::parse(
      inst->connectionString(core::session().PathDitta + "ARTICOLI.mdf"));
  info.applicationName = "Zumel/ANNA@WS-B";
  auto other = platform::db::Connection::create();
  other->Open(info.toString());
  const auto tryParcel = [&](QString* box) {
    auto rs = Recordset::create();
    rs->Open("SELECT * FROM tbSituaz2 WHERE SQZ = ?", other, platform::db::adOpenKeyset,
             platform::db::adLockOptimistic, {p2});
    Dialogs::clearShown();
    int flag = 0;
    const int r = core::BlockDBAdo(1, rs, "SQZ", flag);
    if (box && !Dialogs::shown().empty()) *box = Dialogs::shown().back().text;
    rs->Close();
    return r;
  };
  for (const RunEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    int during = 1;
    QString box;
    progress = [&](int value) {
      if (value != 100) return;  // the lines are done, the totals and the commit to come
      during = tryParcel(&box);
      if (c.failAtTheEnd) throw std::runtime_error("stopped before the totals");
    };
    EXPECT_EQ(fulfil(), c.result);
    EXPECT_EQ(during, -1);
    EXPECT_TRUE(box.contains("LoginName: TEST")) << box.toStdString();
    EXPECT_EQ(parcelOf(p2), c.parcelAfter);
    EXPECT_EQ(tryParcel(nullptr), 0);
  }
}

// One order line of ART2 (10 on hand, 4 committed) in the cases that change what a line
// posts: a row not to invoice, a whole-document job posting, an article the master lacks
// (created with a stock row per listed deposit), the same without a deposit list, a shortage.
struct LineCase {
  const char* name;
  QVariantMap row;  // changes to the order row
  int mode;
  QStringList deposits;  // the window's deposit list
  int result;
  const char* stockAfter;  // "QUANTITA/IMPEGNATO" of the line's article in deposit 2
  int noteRows;
  const char* rowAfter;  // QUANTITA/QUANTITA1/RUN of the order row
  QStringList boxes;     // the end messages, in order
};

TEST_P(ConversionDb, LineCasesPostWhatTheyShould) {
  // Article 3 was created and deleted again: its number is never given to a new article,
  // which would inherit whatever still names it.
  testsupport::insertRow(*art, "tbArticoli", {{"CODICE", "OLD3"}, {"DESCRIZION", "VECCHIO"}});
  art->Execute("DELETE FROM tbArticoli WHERE CODICE = 'OLD3'");
  const LineCase cases[] = {
      {"row not to invoice", {{"NOFATT", 1}}, 2, {}, 0, "10/4", 0, "0/4/1", {}},
      {"job posting writes no rows", {}, 0, {}, 0, "6/0", 0, "0/4/1", {}},
      {"article created",
       {{"NUMERO", 9}, {"CODICE", "new9"}, {"DESCRIZION", "Rondella"}},
       2,
       {" 1 SEDE", " 2 MAGAZZINO"},
       0,
       "-4/0",
       1,
       "0/4/1",
       {"Creata una partita", "Giacenza insufficiente"}},
      {"no deposit list", {{"NUMERO", 9}, {"CODICE", "NEW9"}}, 2, {}, -1, "", 0, "4/4/0", {}},
      {"stock short",
       {{"QUANTITA", 12}, {"QUANTITA1", 12}, {"QUANTITA2", 12}, {"PREZZ_VEND", 120}},
       2,
       {},
       0,
       "-2/-8",
       1,
       "0/12/1",
       {"Giacenza insufficiente"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    order->cn->Execute("DELETE FROM " + order->rowsTable);
    note->cn->Execute("DELETE FROM " + note->rowsTable);
    art->Execute("DELETE FROM tbArticoli WHERE NUMERO > 2");
    art->Execute("DELETE FROM tbArt2 WHERE NUMERO > 2");
    art->Execute("UPDATE tbArt2 SET QUANTITA = 10, IMPEGNATO = 4 WHERE NUMERO = 2");
    art->Execute("DELETE FROM tbSituaz2 WHERE NUMERO > 2");
    art->Execute("UPDATE tbSituaz2 SET QUANTITA = 10, IMPEGNATO = 4 WHERE SQZ = ?", {p3});
    art->Execute("DELETE FROM tbSituaz0 WHERE SQZ = ?", {p3});
    commit(2, p3, 4);
    orderRow(2, "ART2", 4, 4, 4);
    for (auto it = c.row.begin(); it != c.row.end(); ++it)
      order->cn->Execute("UPDATE " + order->rowsTable + " SET " + it.key() + " = ?", {it.value()});
    const QStringList articlesBefore = contents(art, "tbArticoli");
    deposits = c.deposits;
    Dialogs::clearShown();
    EXPECT_EQ(fulfil(c.mode), c.result);
    QSqlQuery q = art->exec("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?",
                            {c.row.value("CODICE", "ART2")});
    const int article = q.next() ? q.value(0).toInt() : 0;
    if (c.result == 0) {
      EXPECT_EQ(QString("%1/%2")
                    .arg(stockOf("tbArt2", article, "QUANTITA"))
                    .arg(stockOf("tbArt2", article, "IMPEGNATO")),
                c.stockAfter);
    } else {
      EXPECT_EQ(contents(art, "tbArticoli"), articlesBefore);
    }
    EXPECT_EQ(noteRowTexts().size(), c.noteRows);
    EXPECT_EQ(orderRowTexts(), QStringList{c.rowAfter});
    QStringList boxes;
    for (const auto& b : Dialogs::shown()) boxes << b.text;
    if (c.result == 0) {
      EXPECT_EQ(boxes, c.boxes);
    }
    if (QString(c.name) == "article created") {
      // The code as typed, the description in capitals, a stock row in each listed deposit.
      QSqlQuery a =
          art->exec("SELECT CODICE, DESCRIZION FROM tbArticoli WHERE NUMERO = ?", {article});
      ASSERT_TRUE(a.next());
      EXPECT_GT(article, 3);
      EXPECT_EQ(a.value(0).toString(), "new9");
      EXPECT_EQ(a.value(1).toString(), "RONDELLA");
      EXPECT_EQ(stockOf("tbArt", article, "QUANTITA"), 0);
    }
  }
}

// The run's own variants over two rows of ART2 (10 on hand, 4 committed, parcel at 5): a
// run that leaves the source unmarked, a coefficient, a second unit, a single-line run.
struct RunCase {
  const char* name;
  int mode;
  const char* tag;
  double coeff;
  double unitFactor;       // UNITA_MIS2 of the rows
  int currentRow;          // where the order window stands
  const char* stockAfter;  // QUANTITA/IMPEGNATO of ART2
  QStringList noteRows;    // CODICE/QUANTITA/... of the note
  QStringList orderRows;   // QUANTITA/QUANTITA1/RUN
};

TEST_P(ConversionDb, RunVariantsConvertWhatTheySay) {
  const RunCase cases[] = {
      {"keep source",
       3,
       "Ordini Cliente",
       1,
       0,
       0,
       "6/0",
       {"ART2/2/100/20/order", "ART2/2/100/20/order"},
       {"2/2/0", "2/2/0"}},
      {"coefficient 3",
       2,
       "Ordini Cliente",
       3,
       0,
       0,
       "-2/-8",
       {"ART2/6/100/60/order", "ART2/6/100/60/order"},
       {"0/2/1", "0/2/1"}},
      {"second unit of 2",
       2,
       "Ordini Cliente",
       1,
       2,
       0,
       "8/2",
       {"ART2/2/100/20/order", "ART2/2/100/20/order"},
       {"0/2/1", "0/2/1"}},
      {"single line",
       2,
       "Scadenzario Ordini Clienti",
       1,
       0,
       1,
       "8/2",
       {"ART2/2/100/20/order"},
       {"2/2/0", "0/2/1"}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    order->cn->Execute("DELETE FROM " + order->rowsTable);
    note->cn->Execute("DELETE FROM " + note->rowsTable);
    art->Execute("UPDATE tbArt2 SET QUANTITA = 10, IMPEGNATO = 4 WHERE NUMERO = 2");
    art->Execute("UPDATE tbSituaz2 SET QUANTITA = 10, IMPEGNATO = 4 WHERE SQZ = ?", {p3});
    art->Execute("DELETE FROM tbSituaz0 WHERE SQZ = ?", {p3});
    commit(2, p3, 4);
    orderRow(2, "ART2", 2, 2, 2);
    orderRow(2, "ART2", 2, 2, 2);
    if (c.unitFactor > 0)
      order->cn->Execute("UPDATE " + order->rowsTable + " SET UNITA_MIS2 = ?", {c.unitFactor});
    coeff = c.coeff;
    currentRow = c.currentRow;
    ASSERT_EQ(fulfil(c.mode, c.tag), 0);
    EXPECT_EQ(QString("%1/%2")
                  .arg(stockOf("tbArt2", 2, "QUANTITA"))
                  .arg(stockOf("tbArt2", 2, "IMPEGNATO")),
              c.stockAfter);
    EXPECT_EQ(noteRowTexts(), c.noteRows);
    EXPECT_EQ(orderRowTexts(), c.orderRows);
  }
}

ZUMEL_BOTH_BACKENDS(ConversionDb);

}  // namespace
