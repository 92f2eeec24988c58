// A range deletion and a conversion, each in a process of its own killed (SIGKILL) at 20
// statements of its run, on both backends. Range deletion: every order is left whole or gone,
// and a gone order has given its commitments back; deleting what was left afterwards gives
// every commitment back exactly once and leaves no attachment file of a deleted order. Conversion:
// the order is either unconverted and open, as before the run, or converted and marked fulfilled,
// as after a whole run. Four such processes converting at once are never refused. The child is
// this test binary run again; it enters the installation the test made and kills itself when
// the database layer is about to run the chosen statement.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <csignal>
#include <iostream>
#include <memory>
#include <vector>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "docengine/conversion.h"
#include "docengine/documents.h"
#include "docengine/rangedelete.h"
#include "office/schema.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "tests/support/caller_windows.h"
#include "tests/support/child_run.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/order_source.h"
#include "tests/support/waits.h"

namespace {

using testsupport::ConversionCompany;
using testsupport::scalar;

// Set in the child: root, PostgreSQL database, the statement to be killed at (0: none), the
// run ("delete" the range of orders first..last, "convert" order first into delivery note
// last), first, last; one per line.
constexpr char kKilledRunVariable[] = "ZUMEL_TEST_KILLED_RANGE_DELETION";

const QString kAttachment = QStringLiteral("C:\\DOCUMENTI\\CO0003.DOC");

// The session a deletion runs in, on the company of the conversion fixture.
void enterCompany() {
  core::Session& s = core::session();
  s.NomeUtente = QStringLiteral("TEST");
  s.DataLogin = QStringLiteral("150325");
  s.AnnoSuff = QStringLiteral("25");
  office::registerSchema();
}

// Deletes the customer orders first..last as the order window's "Scarica" tool does.
void unloadOrders(const testsupport::TempInstallation& inst, qlonglong first, qlonglong last) {
  const QString cs = inst.connectionString(core::session().PathDitta + "MOVIMENT.mdf");
  testsupport::CallerWindow orders("Sei", {},
                                   {{"DatMov", cs, "SELECT * FROM tbMovOC ORDER BY NUMERO_DOC"}});
  docengine::ConversionEngine engine;
  if (engine.ApriSeekA("", "", 0, nullptr) != 0) throw std::runtime_error("no article cursor");
  docengine::EseScarr(engine, 6, first, last, 0);
}

// Converts the customer order into the delivery note as the order window's fulfilment does;
// the conversion's result (0 when it went through).
int convertOrder(const testsupport::TempInstallation& inst, qlonglong order, qlonglong note) {
  core::Session& s = core::session();
  s.NumDecD = 2;
  s.NumDec = 2;
  core::registerLockSchema();
  const auto open = [](const platform::db::Connection::Ptr& cn, const QString& sql, qlonglong key) {
    auto rs = platform::db::Recordset::create();
    rs->Open(sql, cn, platform::db::adOpenKeyset, platform::db::adLockOptimistic, {key});
    return rs;
  };
  auto mov = inst.open(s.PathDitta + "MOVIMENT.mdf");
  platform::db::ConnectionPtr bolle = inst.open(s.PathDitta + "BOLLE.mdf");
  testsupport::CustomerOrderSource window(
      open(mov, "SELECT * FROM tbMovOC WHERE NUMERO_DOC = ?", order),
      open(mov, "SELECT * FROM tbMovvOC WHERE NUMERO_DOC = ? ORDER BY SQZ", order));
  platform::db::RecordsetPtr noteHead =
      open(bolle, "SELECT * FROM tbMov25 WHERE NUMERO_DOC = ?", note);
  platform::db::RecordsetPtr noteRows =
      open(bolle, "SELECT * FROM tbMovv25 WHERE NUMERO_DOC = ? ORDER BY SQZ", note);
  docengine::ConversionEngine engine;
  if (engine.ApriSeekA("", "", 0, nullptr) != 0) throw std::runtime_error("no article cursor");
  docengine::ConversionSource* frmX = &window.source;
  int mode = 2;
  return engine.MovInvv(mode, frmX, bolle, noteHead, noteRows, "tbMovv25", nullptr, 1, 0, "12", 1,
                        0, 0);
}

class KilledRuns : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsSet(kKilledRunVariable)) return;
    DocumentTest::SetUp();
  }
  void TearDown() override {
    c.reset();
    if (!qEnvironmentVariableIsSet(kKilledRunVariable)) DocumentTest::TearDown();
  }

  // The child: enters the installation and deletes the range, killing itself before the
  // chosen statement; prints the number of statements a whole run took.
  static void runChild() {
    const QStringList given = qEnvironmentVariable(kKilledRunVariable).split(QLatin1Char('\n'));
    ASSERT_EQ(given.size(), 6);
    const std::unique_ptr<testsupport::TempInstallation> child =
        testsupport::enterChildInstallation(given[0], given[1]);
    testsupport::TempInstallation& inst = *child;
    core::registerSchema();
    docengine::registerSchema();
    enterCompany();
    testsupport::enterChildDictionary(inst);
    int statements = 0;
    testsupport::killBeforeStatement(given[2].toInt(), statements);
    if (given[3] == QLatin1String("convert-each")) {
      // A workstation converting its orders one after the other, each into its own note
      // ("order:note,order:note..."), saying how each went.
      for (const QString& job : given[4].split(QLatin1Char(','))) {
        platform::ui::Dialogs::clearShown();
        const qlonglong order = job.section(QLatin1Char(':'), 0, 0).toLongLong();
        const int result =
            convertOrder(inst, order, job.section(QLatin1Char(':'), 1, 1).toLongLong());
        QStringList shown;
        for (const auto& b : platform::ui::Dialogs::shown()) shown << b.text.simplified();
        if (result == 0 && shown.isEmpty())
          std::cout << "CONVERTED " << order << std::endl;
        else
          std::cout << "REFUSED " << order << " " << shown.join(QLatin1Char('|')).toStdString()
                    << std::endl;
      }
    } else if (given[3] == QLatin1String("after-commit")) {
      // Killed at the first statement after the commit that deleted an order's header: the
      // order is gone, what follows its commit is not done.
      static const QRegularExpression headDeleted(QStringLiteral("^DELETE FROM \\S*tbMovOC WHERE"),
                                                  QRegularExpression::CaseInsensitiveOption);
      auto stage = std::make_shared<int>(0);
      platform::db::setStatementObserver([stage](const QString& sql) {
        if (*stage == 2) ::raise(SIGKILL);
        if (*stage == 0 && headDeleted.match(sql.trimmed()).hasMatch()) *stage = 1;
        if (*stage == 1 && sql.trimmed().compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0)
          *stage = 2;
      });
      unloadOrders(inst, given[4].toLongLong(), given[5].toLongLong());
    } else if (given[3] == QLatin1String("delete"))
      unloadOrders(inst, given[4].toLongLong(), given[5].toLongLong());
    else
      convertOrder(inst, given[4].toLongLong(), given[5].toLongLong());
    platform::db::setStatementObserver(nullptr);
    std::cout << "STATEMENTS " << statements << std::endl;
  }

  // A new installation with the company: the road order and the main order of unknown
  // fulfilment (their commitments to give back), then a fulfilled order with an attachment.
  void makeCompany() {
    c.reset();
    if (inst) {
      platform::ui::Dialogs::stopScript();
      inst.reset();
    }
    DocumentTest::SetUp();
    enterCompany();
    openDictionary({{8, "Il record non esiste"}, {43, "Dati salvati."}});
    // The shared catalog that holds the record locks of SQLite workstations.
    inst->open(core::session().PathAltro + "DITTE.mdf")->Close();
    c = std::make_unique<ConversionCompany>(*inst);
    c->moviment->Execute("UPDATE tbMovOC SET RUNDOC = NULL WHERE NUMERO_DOC IN (?, ?)",
                         {c->roadOrder, c->mainOrder});
    third = c->mainOrder + 1;
    testsupport::insertRow(*c->moviment, "tbMovOC",
                           {{"NUMERO_DOC", third},
                            {"NUMERO", QString::number(third)},
                            {"DATA", "010325"},
                            {"CODICE_CF", ConversionCompany::kCustomer},
                            {"TIPO_CAUS", "X"},
                            {"CLFR_CAUS", "C"},
                            {"RUNDOC", 1}});
    testsupport::insertRow(*c->moviment, "tbMovvOC",
                           {{"NUMERO_DOC", third}, {"DESCRIZION", "riga"}, {"QUANTITA", 0}});
    platform::fs::makePath("C:\\DOCUMENTI\\");
    QFile f(platform::fs::nativePath(kAttachment));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("zumel");
    f.close();
    testsupport::insertRow(
        *c->moviment, "tbDocc",
        {{"TIPOSQL", "OC"}, {"NUMERO_DOC", third}, {"PATHH", "\\DOCUMENTI\\CO0003.DOC"}});
    auto anni = inst->open(core::session().PathDitta + "ANNI.mdf");
    for (const char* t : {"tbCnMateriali", "tbCnCliEsen"})
      platform::db::schema::ensureTable(*anni, t);
    auto produz = inst->open(core::session().PathDitta + "PRODUZ.mdf");
    for (const char* t : {"tbSdPrd", "tbSdPrdd"}) platform::db::schema::ensureTable(*produz, t);
    note = c->newDeliveryNote(ConversionCompany::kCustomer2);
  }

  // Runs the deletion of the three orders in the child; its statement count, -1 when it was
  // killed.
  int runKilledAt(int killAt, const QString& run = QStringLiteral("delete")) {
    const bool deletion = run == QLatin1String("delete");
    return testsupport::runCountingChild(
        kKilledRunVariable, {inst->rootDir(), inst->pgDatabase(), QString::number(killAt), run,
                             QString::number(deletion ? c->roadOrder : c->mainOrder),
                             QString::number(deletion ? third : note)});
  }

  void waitForTheChildsSessions() { EXPECT_TRUE(testsupport::waitForTheChildsSessions(*inst)); }

  // The state of an order: "whole", "gone" or what is wrong with it.
  QString orderState(const platform::db::Connection::Ptr& mov,
                     const platform::db::Connection::Ptr& art, qlonglong order, int rows,
                     const std::vector<std::pair<QString, int>>& committed) {
    const int heads =
        scalar(*mov, "SELECT COUNT(*) FROM tbMovOC WHERE NUMERO_DOC = ?", {order}).toInt();
    const int left =
        scalar(*mov, "SELECT COUNT(*) FROM tbMovvOC WHERE NUMERO_DOC = ?", {order}).toInt();
    const int dated =
        scalar(*art, "SELECT COUNT(*) FROM tbSituaz0 WHERE TIPO = 'C' AND RIFORD = ?", {order})
            .toInt();
    QStringList stock;
    bool allHeld = true, allGiven = true;
    for (const auto& [where, quantity] : committed) {
      const double v = scalar(*art, "SELECT IMPEGNATO FROM " + where).toDouble();
      stock << QString::number(v);
      allHeld = allHeld && v == quantity;
      allGiven = allGiven && v == 0;
    }
    if (heads == 1 && left == rows && allHeld && dated == int(committed.size()))
      return QStringLiteral("whole");
    if (heads == 0 && left == 0 && allGiven && dated == 0) return QStringLiteral("gone");
    return QString("head %1 rows %2 dated %3 stock %4")
        .arg(heads)
        .arg(left)
        .arg(dated)
        .arg(stock.join(','));
  }

  // Every order whole or gone; `gone` counts the gone ones.
  void expectEachWholeOrGone(int& gone) {
    auto mov = inst->open(core::session().PathDitta + "MOVIMENT.mdf");
    auto art = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
    const QString road =
        orderState(mov, art, c->roadOrder, 3,
                   {{"tbArt2 WHERE NUMERO = 1", 30}, {"tbArt2 WHERE NUMERO = 2", 5}});
    const QString main = orderState(
        mov, art, c->mainOrder, 2, {{"tbArt WHERE NUMERO = 3", 4}, {"tbArt WHERE NUMERO = 1", 10}});
    const QString last = orderState(mov, art, third, 1, {});
    for (const QString& state : {road, main, last}) {
      EXPECT_TRUE(state == "whole" || state == "gone") << state.toStdString();
      if (state == "gone") ++gone;
    }
    // An attachment file goes only after its order's deletion committed.
    if (last == "whole") {
      EXPECT_TRUE(QFile::exists(platform::fs::nativePath(kAttachment)));
    }
  }

  std::unique_ptr<ConversionCompany> c;
  qlonglong third = 0;
  qlonglong note = 0;
};

TEST_P(KilledRuns, EveryOrderIsLeftWholeOrGoneAndGivesItsCommitmentsBackOnce) {
  if (qEnvironmentVariableIsSet(kKilledRunVariable)) {
    runChild();
    return;
  }
  // A whole run first: it deletes the three orders and tells how many statements it took.
  makeCompany();
  const int statements = runKilledAt(0);
  ASSERT_GT(statements, 20);
  int gone = 0;
  expectEachWholeOrGone(gone);
  EXPECT_EQ(gone, 3);
  EXPECT_FALSE(QFile::exists(platform::fs::nativePath(kAttachment)));

  for (int i = 0; i < 20; ++i) {
    const int killAt = 1 + i * (statements - 1) / 19;
    SCOPED_TRACE(killAt);
    makeCompany();
    EXPECT_EQ(runKilledAt(killAt), -1);
    waitForTheChildsSessions();
    gone = 0;
    expectEachWholeOrGone(gone);
    // What the killed run left is deleted now: each commitment is given back exactly once.
    for (qlonglong order : {c->roadOrder, c->mainOrder, third}) unloadOrders(*inst, order, order);
    gone = 0;
    expectEachWholeOrGone(gone);
    EXPECT_EQ(gone, 3);
    // The attachment file goes with its order, also when the killed run had deleted the order
    // but not yet its file.
    EXPECT_FALSE(QFile::exists(platform::fs::nativePath(kAttachment)));
  }
}

// An order deleted whole, the program killed before it removed the order's attachment file:
// the next deletion in the catalog removes the file, which no row names any more.
TEST_P(KilledRuns, AFileLeftByAKilledDeletionGoesWithTheNextOne) {
  if (qEnvironmentVariableIsSet(kKilledRunVariable)) {
    runChild();
    return;
  }
  makeCompany();
  const QString file = platform::fs::nativePath(kAttachment);
  EXPECT_EQ(testsupport::runCountingChild(kKilledRunVariable,
                                          {inst->rootDir(), inst->pgDatabase(), "0", "after-commit",
                                           QString::number(third), QString::number(third)}),
            -1);
  waitForTheChildsSessions();
  auto mov = inst->open(core::session().PathDitta + "MOVIMENT.mdf");
  ASSERT_EQ(scalar(*mov, "SELECT COUNT(*) FROM tbMovOC WHERE NUMERO_DOC = ?", {third}).toInt(), 0);
  ASSERT_TRUE(QFile::exists(file)) << "the kill fell after the file's removal";
  unloadOrders(*inst, c->roadOrder, c->roadOrder);
  EXPECT_FALSE(QFile::exists(file));
}

// Four workstations converting orders of the same articles at the same time: a stock row
// another one holds for the moments of its conversion is waited for, so that no conversion is
// refused; each order is converted once, into its own note.
TEST_P(KilledRuns, FourWorkstationsConvertingAtOnceAreNeverRefused) {
  if (qEnvironmentVariableIsSet(kKilledRunVariable)) {
    runChild();
    return;
  }
  makeCompany();
  // Enough on hand in the main deposit for every conversion.
  for (const QString& table : {docengine::stockTable(""), docengine::parcelTable("")})
    c->articoli->Execute("UPDATE " + table + " SET QUANTITA = QUANTITA + 1000");
  // Copies of the main order (TUBO20 4, VITE8 10), each with a note to fill.
  const auto columns = [&](const QString& table, const QString& key) {
    QSqlQuery q = c->moviment->exec("SELECT * FROM " + table + " LIMIT 1");
    QStringList out;
    for (int i = 0; i < q.record().count(); ++i)
      if (q.record().fieldName(i).compare(key, Qt::CaseInsensitive) != 0)
        out << q.record().fieldName(i);
    return out;
  };
  const QStringList head = columns("tbMovOC", "NUMERO_DOC");
  QStringList rows = columns("tbMovvOC", "SQZ");
  rows.removeAll("NUMERO_DOC");
  rows.removeAll("numero_doc");
  constexpr int kWorkstations = 4;
  constexpr int kEach = 6;
  QStringList jobs[kWorkstations];
  QList<qlonglong> orders;
  for (int n = 0; n < kWorkstations * kEach; ++n) {
    const qlonglong order =
        scalar(*c->moviment, "SELECT MAX(NUMERO_DOC) FROM tbMovOC").toLongLong() + 1;
    c->moviment->Execute("INSERT INTO tbMovOC (NUMERO_DOC, " + head.join(", ") + ") SELECT ?, " +
                             head.join(", ") + " FROM tbMovOC WHERE NUMERO_DOC = ?",
                         {order, c->mainOrder});
    c->moviment->Execute("INSERT INTO tbMovvOC (NUMERO_DOC, " + rows.join(", ") + ") SELECT ?, " +
                             rows.join(", ") + " FROM tbMovvOC WHERE NUMERO_DOC = ? ORDER BY SQZ",
                         {order, c->mainOrder});
    orders << order;
    jobs[n % kWorkstations] << QString::number(order) + ":" +
                                   QString::number(
                                       c->newDeliveryNote(ConversionCompany::kCustomer2));
  }
  const double onHand =
      scalar(*c->articoli,
             "SELECT QUANTITA FROM " + docengine::stockTable("") + " WHERE NUMERO = ?",
             {ConversionCompany::kPipe})
          .toDouble();
  std::vector<std::unique_ptr<QProcess>> children;
  for (const QStringList& list : jobs) {
    children.push_back(std::make_unique<QProcess>());
    testsupport::startThisTestAsChild(
        *children.back(), kKilledRunVariable,
        QStringList{inst->rootDir(), inst->pgDatabase(), "0", "convert-each", list.join(","), ""}
            .join("\n"));
  }
  QStringList refused;
  int converted = 0;
  for (const auto& child : children) {
    ASSERT_TRUE(child->waitForFinished(testsupport::kChildRunWaitMs));
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
    for (const QString& line : QString::fromUtf8(child->readAll()).split('\n')) {
      if (line.startsWith("CONVERTED ")) ++converted;
      if (line.startsWith("REFUSED ")) refused << line;
    }
  }
  waitForTheChildsSessions();
  EXPECT_TRUE(refused.isEmpty()) << refused.join("\n").toStdString();
  EXPECT_EQ(converted, kWorkstations * kEach);
  // Each order converted once: marked, its rows in its note, its stock unloaded once.
  for (const qlonglong order : orders)
    EXPECT_EQ(
        scalar(*c->moviment, "SELECT RUNDOC FROM tbMovOC WHERE NUMERO_DOC = ?", {order}).toInt(), 1)
        << order;
  EXPECT_DOUBLE_EQ(scalar(*c->articoli,
                          "SELECT QUANTITA FROM " + docengine::stockTable("") + " WHERE NUMERO = ?",
                          {ConversionCompany::kPipe})
                       .toDouble(),
                   onHand - 4 * converted);
}

TEST_P(KilledRuns, KilledConversionLeavesTheOrderOpenOrConvertedAndMarked) {
  if (qEnvironmentVariableIsSet(kKilledRunVariable)) {
    runChild();
    return;
  }
  // The order before and after a whole run.
  makeCompany();
  const auto before = c->snapshot();
  const int statements = runKilledAt(0, "convert");
  ASSERT_GT(statements, 20);
  const auto after = c->snapshot();
  ASSERT_NE(after, before);
  EXPECT_EQ(scalar(*c->moviment, "SELECT RUNDOC FROM tbMovOC WHERE NUMERO_DOC = ?", {c->mainOrder})
                .toInt(),
            1);
  int converted = 0;
  for (int i = 0; i < 20; ++i) {
    const int killAt = 1 + i * (statements - 1) / 19;
    SCOPED_TRACE(killAt);
    makeCompany();
    EXPECT_EQ(runKilledAt(killAt, "convert"), -1);
    waitForTheChildsSessions();
    const auto left = c->snapshot();
    EXPECT_TRUE(left == before || left == after);
    if (left == after) ++converted;
  }
  // The kills fell before and after the commit.
  EXPECT_GT(converted, 0);
  EXPECT_LT(converted, 20);
}

ZUMEL_BOTH_BACKENDS(KilledRuns);

}  // namespace
