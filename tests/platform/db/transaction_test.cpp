// A procedure's transaction scope on both backends: it begins a transaction when none is open
// and commits it once; it joins one that its caller holds, whose rollback then undoes the
// joined writes; a joined part that stops halfway makes the caller's commit roll back; and the
// caller's transaction is found for a catalog it reaches.
#include "platform/db/transaction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "tests/support/backend.h"

namespace {

namespace tdb = platform::db;
using tdb::Backend;
using tdb::Connection;
using tdb::TransactionScope;
using testsupport::TempInstallation;

const QString kScopeMain = QStringLiteral("C:\\VADIZA\\DITTE\\DITTA001\\ZTSCOPE.mdf");  // ZTSCOPE
const QString kScopeOther =
    QStringLiteral("C:\\VADIZA\\DITTE\\DITTA002\\ZTSCOPE.mdf");  // ZTSCOPE002

void declareScopeTables() {
  tdb::schema::TableDef t;
  t.family = QStringLiteral("ZTSCOPE");
  t.name = QStringLiteral("tbScope");
  t.columns = {{QStringLiteral("CODICE"), tdb::schema::ColType::Text, 20, {}, true},
               {QStringLiteral("NOME"), tdb::schema::ColType::Text, 60}};
  t.key = {QStringLiteral("CODICE")};
  tdb::schema::declare(t);
}

class TxScope : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    declareScopeTables();
    inst = std::make_unique<TempInstallation>(GetParam());
    inst->companyPath("002");
    main = inst->open(kScopeMain);
    other = inst->open(kScopeOther);
    watcher = inst->open(kScopeMain);
  }
  void TearDown() override {
    watcher.reset();
    other.reset();
    main.reset();
    inst.reset();
  }
  // Rows of a code in the main catalog, seen by another connection (what is committed).
  int committed(const QString& code) const {
    return testsupport::scalar(*watcher, "SELECT COUNT(*) FROM tbScope WHERE CODICE = ?", {code})
        .toInt();
  }
  int committedOther(const QString& code) const {
    return testsupport::scalar(*watcher, "SELECT COUNT(*) FROM ZTSCOPE002.tbScope WHERE CODICE = ?",
                               {code})
        .toInt();
  }
  // A procedure as the posting procedures are written: the caller's transaction when one
  // reaches its catalog, else a connection of its own; -1 after a failure.
  int procedure(const QString& code, bool fail) {
    Connection::Ptr cn = TransactionScope::openFor({inst->connectionString(kScopeOther)});
    if (!cn) cn = other;
    try {
      TransactionScope tx(cn);
      cn->Execute("INSERT INTO " + tx.table("ZTSCOPE002", "tbScope") + " (CODICE) VALUES (?)",
                  {code});
      if (fail) throw std::runtime_error("stopped halfway");
      tx.commit();
      return 0;
    } catch (const std::exception&) {
      return -1;
    }
  }

  std::unique_ptr<TempInstallation> inst;
  Connection::Ptr main, other, watcher;
};

TEST_P(TxScope, WithoutATransactionTheScopeBeginsAndCommitsOnce) {
  {
    TransactionScope tx(main);
    EXPECT_FALSE(tx.joined());
    EXPECT_EQ(main->transactionLevel(), 1);
    main->Execute("INSERT INTO tbScope (CODICE) VALUES ('B1')");
    tx.commit();
    EXPECT_EQ(main->transactionLevel(), 0);
    tx.commit();  // once only
    EXPECT_FALSE(tx.active());
  }
  EXPECT_EQ(committed("B1"), 1);
  // Left without commit, what it began is rolled back.
  {
    TransactionScope tx(main);
    main->Execute("INSERT INTO tbScope (CODICE) VALUES ('B2')");
  }
  EXPECT_EQ(main->transactionLevel(), 0);
  EXPECT_EQ(committed("B2"), 0);
  // A procedure called with no transaction open commits its own write at once.
  EXPECT_EQ(procedure("P1", false), 0);
  EXPECT_EQ(committedOther("P1"), 1);
  EXPECT_EQ(procedure("P2", true), -1);
  EXPECT_EQ(committedOther("P2"), 0);
  EXPECT_EQ(other->transactionLevel(), 0);
}

TEST_P(TxScope, AJoinedScopeCommitsNothingAndTheCallersRollbackUndoesIt) {
  main->BeginTrans();
  main->Execute("INSERT INTO tbScope (CODICE) VALUES ('C1')");
  {
    TransactionScope tx(main);
    EXPECT_TRUE(tx.joined());
    main->Execute("INSERT INTO tbScope (CODICE) VALUES ('J1')");
    tx.commit();
    EXPECT_EQ(main->transactionLevel(), 1);
  }
  EXPECT_EQ(main->transactionLevel(), 1);
  EXPECT_FALSE(main->isRollbackOnly());
  EXPECT_EQ(committed("J1"), 0);
  main->RollbackTrans();
  EXPECT_EQ(committed("C1") + committed("J1"), 0);

  // The same committed by the caller: everything at once.
  main->BeginTrans();
  main->Execute("INSERT INTO tbScope (CODICE) VALUES ('C2')");
  {
    TransactionScope tx(main);
    main->Execute("INSERT INTO tbScope (CODICE) VALUES ('J2')");
    tx.commit();
  }
  main->CommitTrans();
  EXPECT_EQ(committed("C2") + committed("J2"), 2);
}

// A joined part that stops halfway cannot be committed by the caller: the commit rolls back
// and says so, and nothing of the caller's or the part's writes stays.
TEST_P(TxScope, AJoinedPartThatStopsMakesTheCallersCommitRollBack) {
  using Stop = std::function<void(TransactionScope&)>;
  const std::pair<const char*, Stop> ways[] = {
      {"left without commit", [](TransactionScope&) {}},
      {"rolled back", [](TransactionScope& tx) { tx.rollback(); }},
  };
  int n = 0;
  for (const auto& [name, stop] : ways) {
    SCOPED_TRACE(name);
    const QString c = QStringLiteral("F%1").arg(++n);
    const QString j = c + QStringLiteral("J");
    main->BeginTrans();
    main->Execute("INSERT INTO tbScope (CODICE) VALUES (?)", {c});
    {
      TransactionScope tx(main);
      main->Execute("INSERT INTO tbScope (CODICE) VALUES (?)", {j});
      stop(tx);
    }
    EXPECT_EQ(main->transactionLevel(), 1);  // the caller ends it
    EXPECT_TRUE(main->isRollbackOnly());
    try {
      main->CommitTrans();
      ADD_FAILURE() << "the commit went through";
    } catch (const tdb::DbError& e) {
      EXPECT_EQ(e.kind(), tdb::DbErrorKind::CommandError);
      EXPECT_TRUE(e.description().contains("rolled back")) << e.what();
    }
    EXPECT_EQ(main->transactionLevel(), 0);
    EXPECT_FALSE(main->isRollbackOnly());
    EXPECT_EQ(committed(c) + committed(j), 0);
  }
  // The next transaction starts clean.
  main->BeginTrans();
  main->Execute("INSERT INTO tbScope (CODICE) VALUES ('N1')");
  main->CommitTrans();
  EXPECT_EQ(committed("N1"), 1);
}

// A procedure with a connection of its own finds the caller's transaction when it reaches the
// procedure's catalog, and writes its table as a statement on that connection names it.
TEST_P(TxScope, AProcedureFindsTheCallersTransactionThatReachesItsCatalog) {
  const QString otherCs = inst->connectionString(kScopeOther);
  EXPECT_EQ(TransactionScope::openFor({otherCs}), nullptr);  // nothing open
  if (GetParam() == Backend::SQLite) {
    // Not attached: not reached (it cannot be attached inside the transaction), so the
    // procedure works on its own connection as before.
    main->BeginTrans();
    EXPECT_EQ(TransactionScope::openFor({otherCs}), nullptr);
    main->RollbackTrans();
  }
  main->ensureAttached("ZTSCOPE002");  // before the transaction: SQLite attaches none inside
  main->BeginTrans();
  EXPECT_EQ(TransactionScope::openFor({otherCs}), main);
  EXPECT_EQ(TransactionScope::openFor({inst->connectionString(kScopeMain), otherCs}, true), main);
  EXPECT_EQ(TransactionScope::openFor({otherCs}, true), nullptr);  // not its main catalog
  EXPECT_EQ(TransactionScope::tableOn(*main, "ZTSCOPE002", "tbScope"), "ZTSCOPE002.tbScope");
  EXPECT_EQ(TransactionScope::tableOn(*main, "ztscope", "tbScope"), "tbScope");
  EXPECT_EQ(TransactionScope::tableOn(*main, "", "tbScope"), "tbScope");
  EXPECT_EQ(TransactionScope::tableOn(*main, "ZTSCOPE002", "ZTSCOPE002.tbScope"),
            "ZTSCOPE002.tbScope");

  main->Execute("INSERT INTO tbScope (CODICE) VALUES ('M1')");
  EXPECT_EQ(procedure("P1", false), 0);
  EXPECT_EQ(other->transactionLevel(), 0);  // it wrote through the caller's connection
  EXPECT_EQ(committedOther("P1"), 0);
  main->RollbackTrans();
  EXPECT_EQ(committed("M1") + committedOther("P1"), 0);
  EXPECT_EQ(TransactionScope::openFor({otherCs}), nullptr);  // ended

  main->BeginTrans();
  EXPECT_EQ(procedure("P2", false), 0);
  main->CommitTrans();
  EXPECT_EQ(committedOther("P2"), 1);
}

ZUMEL_BOTH_BACKENDS(TxScope);

}  // namespace
