// Invoices, credit notes and delivery notes numbered without gaps on both backends: the number
// taken inside the document's transaction (a rolled-back document gives its number back), refused
// outside one, a second workstation that waits too long for the first one's save, and two
// processes saving invoices of one series at the same moment.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <array>
#include <iostream>
#include <string>
#include <vector>

#include "core/data/schema.h"
#include "core/session/session.h"
#include "docengine/documents.h"
#include "docengine/numbering.h"
#include "docengine/schema.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/child_run.h"
#include "tests/support/doc_fixture.h"

namespace {

using platform::db::Backend;
using platform::db::Connection;
namespace schema = platform::db::schema;

struct FiscalDocument {
  int numero;
  const char* bis;
};

// The next visible number of a fiscal table in the default series, on a document's connection.
qlonglong takeFiscal(const Connection::Ptr& cn, const QString& table) {
  QString key = "NUMERO", extra, date;
  int packages = 0;
  return docengine::RifRec00(cn, table, key, extra, packages, date, 0, -1);
}

class FiscalNumbers : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    core::session().AnnoSuff = "25";
    core::session().NumeroBis = "A";
  }

  QString pathOf(const QString& family) const {
    return core::session().PathDitta + family + ".mdf";
  }
  // A workstation's connection to a catalog of the company.
  Connection::Ptr workstation(const QString& family, const QString& who) const {
    auto info = platform::db::ConnectionInfo::parse(inst->connectionString(pathOf(family)));
    info.applicationName = "Zumel/" + who + "@" + who;
    auto cn = Connection::create();
    cn->Open(info.toString());
    return cn;
  }
  // The documents of `table` in the catalog of `family`, written afresh.
  void documents(const QString& family, const QString& table,
                 const std::vector<FiscalDocument>& rows) {
    auto cn = inst->open(pathOf(family));
    schema::ensureTable(*cn, table);
    cn->Execute("DELETE FROM " + table);
    for (const FiscalDocument& d : rows)
      cn->Execute("INSERT INTO " + table + " (NUMERO, NUMEROBIS, DATA) VALUES (?, ?, '150125')",
                  {d.numero, d.bis});
  }
  // The numbers saved in a series, in order.
  std::vector<qlonglong> saved(const QString& family, const QString& table,
                               const QString& series) const {
    auto cn = inst->open(pathOf(family));
    std::vector<qlonglong> out;
    QSqlQuery q =
        cn->exec("SELECT NUMERO FROM " + table + " WHERE NUMEROBIS = ? ORDER BY NUMERO", {series});
    while (q.next()) out.push_back(q.value(0).toLongLong());
    return out;
  }
  static void save(Connection& cn, const QString& table, qlonglong numero, const QString& series) {
    cn.Execute("INSERT INTO " + table + " (NUMERO, NUMEROBIS, DATA) VALUES (?, ?, '160125')",
               {numero, series});
  }
  static bool boxShownFor(const QString& section) {
    for (const auto& b : platform::ui::Dialogs::shown())
      if (b.text.contains(section)) return true;
    return false;
  }
};

struct FiscalTableCase {
  const char* name;
  const char* family;
  QString table;
};

std::vector<FiscalTableCase> fiscalTables() {
  return {
      {"SalesInvoice", "FATTURE", docengine::docTable(10, "25")},
      {"CreditNote", "FATTURE", docengine::docTable(14, "25")},
      {"DeliveryNote", "BOLLE", docengine::deliveryNoteTable("", "25")},
      {"DeliveryNoteOfABook", "BOLLE", docengine::deliveryNoteTable("B", "25")},
  };
}

// A document rolled back gives its number back: the next save gets it, and the numbering goes
// on from the highest number saved in the series.
TEST_P(FiscalNumbers, RolledBackDocumentLeavesNoGap) {
  for (const FiscalTableCase& c : fiscalTables()) {
    SCOPED_TRACE(c.name);
    core::session().NumeroBis = "A";
    documents(c.family, c.table, {{1, "A"}, {2, "A"}, {7, "B"}});
    auto cn = workstation(c.family, "MARIO");
    cn->BeginTrans();
    EXPECT_EQ(takeFiscal(cn, c.table), 3);
    save(*cn, c.table, 3, "A");
    cn->RollbackTrans();

    cn->BeginTrans();
    EXPECT_EQ(takeFiscal(cn, c.table), 3);
    save(*cn, c.table, 3, "A");
    cn->CommitTrans();
    cn->BeginTrans();
    EXPECT_EQ(takeFiscal(cn, c.table), 4);
    cn->RollbackTrans();
    EXPECT_EQ(saved(c.family, c.table, "A"), (std::vector<qlonglong>{1, 2, 3}));

    core::session().NumeroBis = "B";
    cn->BeginTrans();
    EXPECT_EQ(takeFiscal(cn, c.table), 8);
    cn->RollbackTrans();
  }
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

// A fiscal number is taken only inside the document's transaction; the connection-string form
// only reads the number to show and reserves nothing. The warehouse movements of MOVIMENT share
// the main book's delivery-note name, and purchase invoices carry their supplier's number:
// neither is a fiscal numbering.
TEST_P(FiscalNumbers, TakenOnlyInsideTheDocumentsTransaction) {
  struct OutsideCase {
    const char* name;
    const char* family;
    QString table;
    bool byConnectionString;
    qlonglong expected;  // 0: refused with the error box
  };
  const std::vector<OutsideCase> outsideCases = {
      {"SalesInvoice", "FATTURE", docengine::docTable(10, "25"), false, 0},
      {"DeliveryNote", "BOLLE", docengine::deliveryNoteTable("", "25"), false, 0},
      {"SalesInvoiceToShow", "FATTURE", docengine::docTable(10, "25"), true, 3},
      {"WarehouseMovements", "MOVIMENT", docengine::movementTable("25"), false, 3},
      {"PurchaseInvoice", "FATTURE", docengine::docTable(11, "25"), false, 3},
  };
  for (const OutsideCase& c : outsideCases) {
    SCOPED_TRACE(c.name);
    platform::ui::Dialogs::clearShown();
    documents(c.family, c.table, {{1, "A"}, {2, "A"}});
    auto cn = workstation(c.family, "MARIO");
    cn->Execute("DELETE FROM " + docengine::numberReservationTable());
    qlonglong got = 0;
    if (c.byConnectionString) {
      QString key = "NUMERO", extra, date;
      int packages = 0;
      got = docengine::RifRec00(cn->ConnectionString(), c.table, key, extra, packages, date, 0, -1);
    } else {
      got = takeFiscal(cn, c.table);
    }
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(boxShownFor("Sect. RifRec00()"), c.expected == 0);
    EXPECT_EQ(cn->transactionLevel(), 0);
    EXPECT_EQ(
        testsupport::scalar(*cn, "SELECT COUNT(*) FROM " + docengine::numberReservationTable())
            .toInt(),
        0);
  }
}

// A second workstation asks for the next invoice number while the first one's invoice is being
// saved: it waits for the number row; past the connection's lock time-out it gets the error box
// and no number, never the first one's number. Once the first invoice is saved, the second
// gets the number after it. (SQLite: the second workstation waits at its transaction's begin,
// for the catalog's write lock, before any number is read.)
TEST_P(FiscalNumbers, SecondWorkstationWaitingTooLongGetsTheErrorBox) {
  if (GetParam() == Backend::SQLite) GTEST_SKIP() << "the catalog's write lock is the wait";
  const QString table = docengine::docTable(10, "25");
  documents("FATTURE", table, {{1, "A"}, {2, "A"}});
  auto first = workstation("FATTURE", "MARIO");
  auto second = workstation("FATTURE", "ANNA");
  for (const auto& cn : {first, second}) cn->Execute("SET LOCK_TIMEOUT 0");
  first->BeginTrans();
  ASSERT_EQ(takeFiscal(first, table), 3);
  save(*first, table, 3, "A");

  second->BeginTrans();
  EXPECT_EQ(takeFiscal(second, table), 0);
  EXPECT_TRUE(boxShownFor("Sect. RifRec00()"));
  // A caller that saves all the same saves nothing.
  EXPECT_ANY_THROW({
    save(*second, table, 3, "A");
    second->CommitTrans();
  });
  second->RollbackTrans();

  first->CommitTrans();
  platform::ui::Dialogs::clearShown();
  second->BeginTrans();
  EXPECT_EQ(takeFiscal(second, table), 4);
  save(*second, table, 4, "A");
  second->CommitTrans();
  EXPECT_EQ(saved("FATTURE", table, "A"), (std::vector<qlonglong>{1, 2, 3, 4}));
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

// The number asked for by connection string while the thread saves the document in a
// transaction that reaches the invoices' catalog is taken inside that transaction: its number
// row is written there, and goes with its rollback.
TEST_P(FiscalNumbers, ConnectionStringFormJoinsTheOpenTransaction) {
  const QString table = docengine::docTable(10, "25");
  documents("FATTURE", table, {{1, "A"}, {2, "A"}});
  auto cn = workstation("FATTURE", "MARIO");
  const QString numberRows = "SELECT COUNT(*) FROM " + docengine::numberReservationTable();
  cn->Execute("DELETE FROM " + docengine::numberReservationTable());
  cn->BeginTrans();
  QString key = "NUMERO", extra, date;
  int packages = 0;
  EXPECT_EQ(docengine::RifRec00(cn->ConnectionString(), table, key, extra, packages, date, 0, -1),
            3);
  EXPECT_EQ(testsupport::scalar(*cn, numberRows).toInt(), 1);
  cn->RollbackTrans();
  EXPECT_EQ(testsupport::scalar(*cn, numberRows).toInt(), 0);
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

// A number that could not be taken (here its number row cannot be locked: the table is gone)
// leaves the document's transaction to be rolled back: a caller that saves the document all
// the same and commits gets an error, and nothing is saved.
TEST_P(FiscalNumbers, FailedNumberIsNeverCommitted) {
  const QString table = docengine::docTable(10, "25");
  documents("FATTURE", table, {{1, "A"}, {2, "A"}});
  auto cn = workstation("FATTURE", "MARIO");
  cn->Execute("DROP TABLE " + docengine::numberReservationTable());
  cn->BeginTrans();
  EXPECT_EQ(takeFiscal(cn, table), 0);
  EXPECT_TRUE(boxShownFor("Sect. RifRec00()"));
  EXPECT_ANY_THROW({
    save(*cn, table, 0, "A");
    cn->CommitTrans();
  });
  cn->RollbackTrans();
  EXPECT_EQ(saved("FATTURE", table, "A"), (std::vector<qlonglong>{1, 2}));
}

// How many invoices each process of TwoProcessesSaveInvoicesAtOnce saves, and which of its
// saves rolls its invoice back first.
constexpr int kInvoicesPerProcess = 50;
bool rollsBackFirst(int save) { return save % 10 == 4; }

// Two workstations in processes of their own save invoices of one series at the same moment,
// each invoice in a transaction of its own, some rolled back before they are saved again: the
// series holds every number once, without a gap, and another series is left alone.
TEST_P(FiscalNumbers, TwoProcessesSaveInvoicesAtOnce) {
  const QString table = docengine::docTable(10, "25");
  documents("FATTURE", table, {{1, "A"}, {900, "B"}});
  QList<QProcessEnvironment> workstations;
  for (int i = 0; i < 2; ++i) {
    auto info = platform::db::ConnectionInfo::parse(inst->connectionString(pathOf("FATTURE")));
    info.applicationName = QStringLiteral("Zumel/USER%1@WS%1").arg(i);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZUMEL_FISCAL_CHILD_ROOT", inst->rootDir());
    env.insert("ZUMEL_FISCAL_CHILD_CONNECTION", info.toString());
    env.insert("ZUMEL_FISCAL_CHILD_NAME", QStringLiteral("WS%1").arg(i));
    workstations << env;
  }
  testsupport::runChildrenAtOnce(workstations, QStringLiteral("FiscalNumberChild.SavesInvoices"),
                                 "saved", 180000);
  std::vector<qlonglong> expected;
  for (int n = 1; n <= 1 + 2 * kInvoicesPerProcess; ++n) expected.push_back(n);
  EXPECT_EQ(saved("FATTURE", table, "A"), expected);
  EXPECT_EQ(saved("FATTURE", table, "B"), (std::vector<qlonglong>{900}));
  auto cn = inst->open(pathOf("FATTURE"));
  for (const char* who : {"WS0", "WS1"})
    EXPECT_EQ(testsupport::scalar(*cn, "SELECT COUNT(*) FROM " + table + " WHERE NOMIN_CF = ?",
                                  {QString::fromLatin1(who)})
                  .toInt(),
              kInvoicesPerProcess)
        << who;
}

// One workstation of TwoProcessesSaveInvoicesAtOnce, in a process of its own: opens the
// installation's invoices catalog, says "ready", waits for "go" on its standard input, saves
// its invoices one after another and says "saved".
TEST(FiscalNumberChild, SavesInvoices) {
  const QString root = qEnvironmentVariable("ZUMEL_FISCAL_CHILD_ROOT");
  if (root.isEmpty()) GTEST_SKIP() << "run by FiscalNumbers.TwoProcessesSaveInvoicesAtOnce";
  const QString connectionString = qEnvironmentVariable("ZUMEL_FISCAL_CHILD_CONNECTION");
  const QString name = qEnvironmentVariable("ZUMEL_FISCAL_CHILD_NAME");
  platform::fs::setRoot(root);
  platform::fs::mapDrive(QLatin1Char('C'), root);
  core::Session& s = core::resetSession();
  s.PathBase = QStringLiteral("C:\\VADIZA\\");
  s.PathAltro = QStringLiteral("C:\\VADIZA\\ALTRO\\");
  s.PathDitta = QStringLiteral("C:\\VADIZA\\DITTE\\DITTA001\\");
  s.AnnoSuff = "25";
  s.NumeroBis = "A";
  core::registerSchema();
  docengine::registerSchema();
  platform::ui::Dialogs::startScript();
  const auto info = platform::db::ConnectionInfo::parse(connectionString);
  if (info.auth == QLatin1String("S"))
    platform::db::Credentials::set(info.dataSource, info.user, qEnvironmentVariable("PGPASSWORD"));
  // The saves follow one another without a pause, so one process may wait for many of the
  // other's saves in a row: its connection waits up to the command time-out.
  auto cn = Connection::create();
  cn->Open(connectionString);
  const QString table = docengine::docTable(10, "25");
  std::cout << "\nready\n" << std::flush;
  std::string go;
  std::getline(std::cin, go);
  for (int i = 0; i < kInvoicesPerProcess; ++i) {
    for (const bool commit : {!rollsBackFirst(i), true}) {
      cn->BeginTrans();
      const qlonglong numero = takeFiscal(cn, table);
      if (numero <= 0) {
        cn->RollbackTrans();
        for (const auto& b : platform::ui::Dialogs::shown()) std::cout << b.text.toStdString();
        FAIL() << "no number for save " << i;
      }
      cn->Execute("INSERT INTO " + table +
                      " (NUMERO, NUMEROBIS, DATA, NOMIN_CF) VALUES (?, 'A', '160125', ?)",
                  {numero, name});
      if (!commit) {
        cn->RollbackTrans();
        continue;
      }
      cn->CommitTrans();
      break;
    }
  }
  std::cout << "\nsaved\n" << std::flush;
}

// A new job order's number, one more than the year's highest key, is held by the job orders'
// number row until its transaction ends: a second workstation waits for it (past its lock
// time-out it gets no number), and a job order rolled back gives its number back. Outside a
// transaction no number is taken.
TEST_P(FiscalNumbers, JobOrderNumberIsHeldUntilItsJobOrderIsSaved) {
  documents("COMMESSE", "tbCom25", {{1, "A"}, {2, "B"}});
  const qlonglong highest =
      testsupport::scalar(*inst->open(pathOf("COMMESSE")), "SELECT MAX(NUMERO_DOC) FROM tbCom25")
          .toLongLong();
  auto first = workstation("COMMESSE", "MARIO");
  auto second = workstation("COMMESSE", "ANNA");
  QString series;
  EXPECT_THROW(docengine::takeJobOrderNumber(first, "tbCom25", series), std::logic_error);
  first->BeginTrans();
  EXPECT_EQ(docengine::takeJobOrderNumber(first, "tbCom25", series), highest + 1);
  EXPECT_EQ(series, "B");
  save(*first, "tbCom25", highest + 1, "B");
  if (GetParam() == Backend::PostgreSQL) {
    second->Execute("SET LOCK_TIMEOUT 0");
    second->BeginTrans();
    EXPECT_ANY_THROW(docengine::takeJobOrderNumber(second, "tbCom25", series));
    second->RollbackTrans();
  }
  first->RollbackTrans();
  second->BeginTrans();
  EXPECT_EQ(docengine::takeJobOrderNumber(second, "tbCom25", series), highest + 1);
  second->RollbackTrans();
}

ZUMEL_BOTH_BACKENDS(FiscalNumbers);

}  // namespace
