// Recordsets on real SQLite files and on the PostgreSQL test cluster: reading, writing back
// through the key (seen by a second connection), positions, Find/Filter/Sort, bookmarks,
// clones, re-reads and disconnected copies.
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <limits>

#include "platform/db/schema.h"
#include "tests/support/backend.h"

using namespace platform::db;
using testsupport::TempInstallation;

namespace {

// Declares the four tables before any file is opened, because SetUp inserts into them without a
// CREATE TABLE of its own. They differ in what the tests need from them: a generated key, a text
// key, no key at all, and one column for each kind of value.
void declareTables() {
  using schema::ColType;
  schema::TableDef t;
  t.family = "ARTICOLI";
  t.name = "tbRsTest";
  // Two declarations here carry tests of their own. CODICE may not be Null, so an insert without
  // it fails with an integrity error, and QTA defaults to 0, which a new row must show after
  // Update without anyone assigning it.
  t.columns = {{"ID", ColType::Identity},   {"CODICE", ColType::Text, 20, QString(), true},
               {"NOME", ColType::Text, 60}, {"QTA", ColType::Integer, 0, "0"},
               {"PREZZO", ColType::Double}, {"NOTE", ColType::Memo}};
  t.key = {"ID"};
  schema::TableDef j;
  j.family = "ARTICOLI";
  j.name = "tbRsJoin";
  j.columns = {{"CODICE", ColType::Text, 20}, {"DESCR", ColType::Text, 40}};
  j.key = {"CODICE"};
  // The key is left unset on purpose: a recordset on this table must be refused for writing with
  // the reason "no known key".
  schema::TableDef n;
  n.family = "ARTICOLI";
  n.name = "tbRsNoKey";
  n.columns = {{"A", ColType::Text, 10}, {"B", ColType::Integer}};
  // Each row the lazy-reading test inserts fills the name and one value column, so the remaining
  // columns also supply Nulls of each declared type.
  schema::TableDef v;
  v.family = "ARTICOLI";
  v.name = "tbRsLazy";
  v.columns = {{"ID", ColType::Identity},    {"CASO", ColType::Text, 30},
               {"TESTO", ColType::Text, 60}, {"NUM", ColType::Integer},
               {"GRANDE", ColType::BigInt},  {"IMPORTO", ColType::Double},
               {"DATA", ColType::Text, 8},   {"DATI", ColType::Blob}};
  v.key = {"ID"};
  schema::declare({t, j, n, v});
}

// Runs `fn` and checks that it throws DbError of that kind and number.
void expectError(const std::function<void()>& fn, DbErrorKind kind, int number,
                 const char* what = "") {
  // A missing exception is recorded with ADD_FAILURE, which does not stop the test, so the checks
  // after the call still run. An exception of another type is not caught here and fails the whole
  // test through the framework.
  try {
    fn();
    ADD_FAILURE() << "no error: " << what;
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), kind) << what << ": " << e.what();
    EXPECT_EQ(e.number(), number) << what << ": " << e.what();
  }
}

// Holds two connections to the same company file. Recordsets under test use conn, while other
// plays a second workstation: what it reads has really reached the database and is not merely held
// in the recordset's memory.
class RecordsetTest : public ::testing::TestWithParam<Backend> {
 protected:
  // A skip here leaves the pointers null. The framework still calls TearDown afterwards, which is
  // harmless because resetting a null pointer does nothing.
  void SetUp() override {
    if (GetParam() == Backend::PostgreSQL && !testsupport::pgAvailable())
      GTEST_SKIP() << "no PostgreSQL test cluster";
    declareTables();
    inst = std::make_unique<TempInstallation>(GetParam());
    path = inst->companyPath("001") + "ARTICOLI.mdf";
    conn = inst->open(path);
    other = inst->open(path);
    // Seed rows, written by the other "workstation".
    const QList<QVariantList> rows = {{"A01", "Alfa", 5, 1.5, QVariant()},
                                      {"ABC", "beta", 2, 10.0, "n"},
                                      {"B07", "Gamma", 9, QVariant(), QVariant()},
                                      {"b02", "Delta", 2, 3.25, "x"},
                                      {"C10", "epsilon", 7, 0.5, QVariant()}};
    for (const QVariantList& r : rows)
      other->Execute(
          "INSERT INTO tbRsTest (CODICE, NOME, QTA, PREZZO, NOTE) VALUES (?, ?, ?, ?, ?)", r);
    other->Execute("INSERT INTO tbRsJoin (CODICE, DESCR) VALUES ('A01', 'uno'), ('ABC', 'due')");
    other->Execute("INSERT INTO tbRsNoKey (A, B) VALUES ('x', 1)");
  }
  void TearDown() override {
    // Both connections are let go before the installation whose files they have open.
    conn.reset();
    other.reset();
    inst.reset();
  }

  // Opens on conn with a keyset cursor. The default lock type allows writing; pass adLockReadOnly
  // to get a recordset that refuses changes.
  Recordset::Ptr open(const QString& sql, int lock = adLockOptimistic, const QVariantList& p = {}) {
    auto rs = Recordset::create();
    rs->Open(sql, conn, adOpenKeyset, lock, p);
    return rs;
  }
  // A value as the other connection reads it.
  QVariant otherValue(const QString& sql, const QVariantList& p = {}) {
    QSqlQuery q = other->exec(sql, p);
    // A missing row gives a text instead of a Null, so a check with isNull() cannot pass just
    // because the row was not found. Converted with toInt() that text is still 0, so numeric
    // checks do not tell the two apart.
    return q.next() ? q.value(0) : QVariant("<no row>");
  }
  // The condition is pasted into the statement as it stands, so pass complete SQL with its own
  // quotes, as in "CODICE = 'Z99'".
  long otherCount(const QString& where = "1 = 1") {
    return otherValue("SELECT COUNT(*) FROM tbRsTest WHERE " + where).toInt();
  }
  // Collects one field over the rows of the current view, in view order, so it shows the effect of
  // filter and sort together. It goes through valueAt by row index and makes no moves, which would
  // save a pending edit.
  static QStringList column(Recordset& rs, const QString& field) {
    QStringList out;
    for (int i = 0; i < rs.visibleRowCount(); ++i)
      out << rs.valueAt(i, rs.fields().indexOf(field)).toString();
    return out;
  }

  std::unique_ptr<TempInstallation> inst;
  QString path;
  Connection::Ptr conn, other;
};

// The lowest seeded QTA is 2, so the bound condition keeps all five rows while still proving that
// parameters reach the statement. Field names are found without regard to case, as "codice" and
// "Nome" show, and keep their declared spelling.
TEST_P(RecordsetTest, ReadsRowsWithDeclaredFieldNames) {
  auto rs = open("SELECT * FROM tbRsTest WHERE QTA >= ? ORDER BY ID", adLockOptimistic, {2});
  EXPECT_EQ(rs->fieldNames(), QStringList({"ID", "CODICE", "NOME", "QTA", "PREZZO", "NOTE"}));
  EXPECT_EQ(rs->RecordCount(), 5);
  EXPECT_FALSE(rs->bof());
  EXPECT_EQ(rs->field("codice").toString(), "A01");
  EXPECT_EQ((*rs)("Nome").toString(), "Alfa");
  EXPECT_EQ(rs->field("QTA").Type(), FieldType::Integer);
  EXPECT_EQ(rs->field("QTA").toLongLong(), 5);
  EXPECT_EQ(rs->field("CODICE").DefinedSize(), 20);
  EXPECT_TRUE(rs->field("NOTE").isNull());
  EXPECT_TRUE(rs->isUpdatable());
  EXPECT_EQ(rs->updateTable(), "tbRsTest");
  EXPECT_EQ(rs->keyFields(), QStringList({"ID"}));
  expectError([&] { rs->field("MISSING"); }, DbErrorKind::ItemNotFound, err::ItemNotFound);
  // Positions count from 0, so with six fields 6 is the first one past the end.
  expectError([&] { rs->field(6); }, DbErrorKind::ItemNotFound, err::ItemNotFound);

  // A bare table name reads the whole table.
  auto all = open("tbRsTest");
  EXPECT_EQ(all->Source(), "SELECT * FROM tbRsTest");
  EXPECT_EQ(all->RecordCount(), 5);
  EXPECT_TRUE(all->isUpdatable());
}

TEST_P(RecordsetTest, AddNewGivesTheAssignedKeyAndDefaultsRightAfterUpdate) {
  // No row has this code, so the recordset starts empty and the new row becomes its only one. The
  // rows added below do not match the condition either, which matters at the Requery.
  auto rs = open("SELECT * FROM tbRsTest WHERE CODICE = 'none'");
  ASSERT_TRUE(rs->bof() && rs->eof());
  rs->AddNew();
  EXPECT_EQ(rs->EditMode(), adEditAdd);
  EXPECT_EQ(rs->RecordCount(), 1);
  rs->field("CODICE") = QString("N01");
  rs->field("NOME") = QString("D'Angelo");
  rs->field("PREZZO") = QString("2.5");  // text into a number field is converted
  // The key is assigned by the database at the insert, so it stays Null while the row is only
  // pending.
  EXPECT_TRUE(rs->field("ID").isNull());
  rs->Update();
  EXPECT_EQ(rs->EditMode(), adEditNone);
  const qlonglong id = rs->field("ID").toLongLong();
  // The five seed rows have taken the first five identities.
  EXPECT_GT(id, 5);
  EXPECT_EQ(rs->field("QTA").toLongLong(), 0);  // the declared default, read back
  EXPECT_DOUBLE_EQ(rs->field("PREZZO").toDouble(), 2.5);
  EXPECT_EQ(otherValue("SELECT NOME FROM tbRsTest WHERE ID = ?", {id}).toString(), "D'Angelo");

  // Every column with a default assigned: only the key and Null columns are left to the
  // database, and the key is still there right after Update.
  for (int i = 0; i < 2; ++i) {
    rs->AddNew();
    rs->field("CODICE") = QString("N%1").arg(i + 2);
    rs->field("QTA") = 7;
    rs->Update();
    const qlonglong next = rs->field("ID").toLongLong();
    EXPECT_GT(next, id);
    EXPECT_TRUE(rs->field("NOTE").isNull());
    EXPECT_EQ(otherValue("SELECT CODICE FROM tbRsTest WHERE ID = ?", {next}).toString(),
              QString("N%1").arg(i + 2));
  }

  // The name with an apostrophe is found again after a re-read.
  rs->Requery();
  // The three rows added above exist in the table, but their codes N01 to N03 do not satisfy the
  // statement's condition. An added row stays in view until the re-read, which applies the
  // condition again and leaves nothing.
  EXPECT_EQ(rs->RecordCount(), 0);
  auto all = open("SELECT * FROM tbRsTest ORDER BY ID");
  // An apostrophe inside a quoted value is written twice. The criterion is in lower case while the
  // stored name is "D'Angelo", so the match also ignores case.
  all->Find("NOME = 'd''angelo'");
  ASSERT_FALSE(all->eof());
  EXPECT_EQ(all->field("ID").toLongLong(), id);
}

// A text with the NUL character never reaches the database, alike on both backends: a field
// refuses it with a message naming the field and keeps what it held, a statement's bound
// value refuses it before the statement runs. Bytes keep any value.
TEST_P(RecordsetTest, TextWithTheNulCharacterIsRefusedAlikeOnBothBackends) {
  const QString nul = QStringLiteral("AB") + QChar(0) + QStringLiteral("CD");
  auto rs = open("SELECT * FROM tbRsTest ORDER BY ID");
  try {
    rs->field("NOME") = nul;
    ADD_FAILURE() << "a NUL was accepted";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), DbErrorKind::Other);
    EXPECT_TRUE(e.description().contains("NOME")) << e.what();
    EXPECT_TRUE(e.description().contains("NUL")) << e.what();
  }
  // The refused assignment must not open an edit. Otherwise the next move would try to save a
  // change that the user was told had been rejected.
  EXPECT_EQ(rs->EditMode(), adEditNone);
  EXPECT_EQ(rs->field("NOME").toString(), "Alfa");
  rs->AddNew();
  rs->field("CODICE") = QString("N09");
  expectError([&] { rs->field("NOME") = nul; }, DbErrorKind::Other, err::ProviderFailure, "new");
  // The new row survives the refusal: CODICE, assigned before, is saved, and NOME goes in as Null
  // because the rejected text left nothing behind.
  rs->Update();
  EXPECT_TRUE(otherValue("SELECT NOME FROM tbRsTest WHERE CODICE = 'N09'").isNull());
  expectError(
      [&] {
        conn->Execute("INSERT INTO tbRsTest (CODICE, NOME) VALUES (?, ?)", {QString("N10"), nul});
      },
      DbErrorKind::Other, err::ProviderFailure, "statement");
  EXPECT_EQ(otherCount("CODICE = 'N10'"), 0);
  // A search with such a value says that it can find nothing, not that nothing was saved.
  try {
    open("SELECT * FROM tbRsTest WHERE NOME LIKE ?", adLockOptimistic, {nul});
    ADD_FAILURE() << "a NUL was bound";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.description().contains("nothing can be found")) << e.what();
  }
  // The same text without the NUL is stored and found by a quoted search.
  conn->Execute("INSERT INTO tbRsTest (CODICE, NOME) VALUES (?, ?)",
                {QString("N11"), QString(nul).remove(QChar(0))});
  EXPECT_EQ(otherCount("NOME = 'ABCD'"), 1);
}

// A statement of one table's columns without its key: the key is carried after the fields
// shown, found neither by name nor by position, and the rows are written back through it.
TEST_P(RecordsetTest, ColumnsWithoutTheKeyStayUpdatableThroughTheCarriedKey) {
  // Fetched through the other connection because the recordset below does not expose the key, and
  // the checks need it to prove that exactly this row was written.
  const qlonglong id = otherValue("SELECT ID FROM tbRsTest WHERE CODICE = 'B07'").toLongLong();
  auto rs = open("SELECT NOME, QTA FROM tbRsTest WHERE CODICE = ? ORDER BY NOME", adLockOptimistic,
                 {"B07"});
  ASSERT_TRUE(rs->isUpdatable()) << rs->notUpdatableReason().toStdString();
  EXPECT_EQ(rs->fields().Count(), 2);
  EXPECT_EQ(rs->fieldNames(), QStringList({"NOME", "QTA"}));
  EXPECT_EQ(rs->fields().indexOf("ID"), -1);
  // The carried key sits right behind the two shown fields, at index 2. Neither the name nor that
  // index may reach it, or callers looping over the fields would meet one the statement never
  // asked for.
  expectError([&] { rs->field("ID").Value(); }, DbErrorKind::ItemNotFound, err::ItemNotFound,
              "by name");
  expectError([&] { rs->field(2).Value(); }, DbErrorKind::ItemNotFound, err::ItemNotFound,
              "by position");
  rs->field("QTA") = 12;
  rs->Update();
  EXPECT_EQ(otherValue("SELECT QTA FROM tbRsTest WHERE ID = ?", {id}).toInt(), 12);
  EXPECT_EQ(otherCount("QTA = 12"), 1);
  // Read again, and written again, as before.
  rs->Requery();
  EXPECT_EQ(rs->field("QTA").Value().toInt(), 12);
  EXPECT_EQ(rs->fields().Count(), 2);
  rs->field("NOME") = QString("Gamma 2");
  rs->Update();
  EXPECT_EQ(otherValue("SELECT NOME FROM tbRsTest WHERE ID = ?", {id}).toString(), "Gamma 2");
  rs->Delete();
  EXPECT_EQ(otherCount("ID = " + QString::number(id)), 0);
  EXPECT_EQ(otherCount(), 4);
}

TEST_P(RecordsetTest, EditWritesOnlyTheChangedFieldsAndMovingAwaySaves) {
  auto rs = open("SELECT * FROM tbRsTest ORDER BY ID");
  const qlonglong id = rs->field("ID").toLongLong();
  rs->field("NOME") = QString("Alfa 2");
  EXPECT_EQ(rs->EditMode(), adEditInProgress);
  // The value as read stays available beside the typed one while the edit is pending.
  EXPECT_EQ(rs->field("NOME").OriginalValue().toString(), "Alfa");
  // Meanwhile another workstation changes another field of the same row.
  other->Execute("UPDATE tbRsTest SET QTA = 99 WHERE ID = ?", {id});
  // The UPDATE names NOME alone. Were the whole row written, the old QTA of 5 would overwrite the
  // 99 stored by the other workstation in the meantime.
  rs->MoveNext();  // saves the pending edit
  EXPECT_EQ(rs->EditMode(), adEditNone);
  EXPECT_EQ(otherValue("SELECT NOME FROM tbRsTest WHERE ID = ?", {id}).toString(), "Alfa 2");
  EXPECT_EQ(otherValue("SELECT QTA FROM tbRsTest WHERE ID = ?", {id}).toInt(), 99);

  // Every kind of move saves: a bookmark, Find, Requery, Close.
  const QVariant second = rs->Bookmark();
  rs->field("NOME") = QString("by bookmark");
  rs->setBookmark(second);
  rs->field("QTA") = 41;
  rs->Find("CODICE = 'C10'");
  EXPECT_EQ(otherValue("SELECT NOME FROM tbRsTest WHERE CODICE = 'ABC'").toString(), "by bookmark");
  EXPECT_EQ(otherValue("SELECT QTA FROM tbRsTest WHERE CODICE = 'ABC'").toInt(), 41);
  rs->field("NOME") = QString("by requery");
  rs->Requery();
  EXPECT_EQ(otherValue("SELECT NOME FROM tbRsTest WHERE CODICE = 'C10'").toString(), "by requery");
  rs->field("NOME") = QString("by close");
  rs->Close();
  EXPECT_EQ(otherValue("SELECT NOME FROM tbRsTest WHERE CODICE = 'A01'").toString(), "by close");

  // Update with nothing pending does nothing; CancelUpdate gives the old value back.
  auto again = open("SELECT * FROM tbRsTest ORDER BY ID");
  again->Update();
  again->field("NOME") = QString("never saved");
  again->CancelUpdate();
  EXPECT_EQ(again->field("NOME").toString(), "by close");
  // The move would save anything still pending, so the unchanged name in the database proves that
  // CancelUpdate really ended the edit.
  again->MoveNext();
  EXPECT_EQ(otherValue("SELECT NOME FROM tbRsTest WHERE CODICE = 'A01'").toString(), "by close");
}

// After Delete the recordset still stands on the place of the deleted row: the count falls from 5
// to 4 at once, neither end is reported, and reading a field fails. The next move starts from that
// place, so MoveNext gives B07 without skipping a row, and MovePrevious from there gives A01.
TEST_P(RecordsetTest, DeleteLeavesAHoleUntilTheNextMove) {
  auto rs = open("SELECT * FROM tbRsTest ORDER BY ID");
  rs->MoveNext();
  rs->Delete();
  EXPECT_EQ(otherCount("CODICE = 'ABC'"), 0);
  EXPECT_EQ(rs->RecordCount(), 4);
  EXPECT_FALSE(rs->bof());
  EXPECT_FALSE(rs->eof());
  expectError([&] { rs->field("NOME").Value(); }, DbErrorKind::RecordGone, err::RecordGone);
  rs->MoveNext();
  EXPECT_EQ(rs->field("CODICE").toString(), "B07");
  rs->MovePrevious();
  EXPECT_EQ(rs->field("CODICE").toString(), "A01");

  // Deleting the last row and moving on ends at EOF.
  rs->MoveLast();
  rs->Delete();
  rs->MoveNext();
  EXPECT_TRUE(rs->eof());
  EXPECT_EQ(rs->RecordCount(), 3);
}

// A save that finds its row gone must not lose what the user typed. The edit stays pending and the
// position unchanged, so the caller can show the text, copy it or cancel.
TEST_P(RecordsetTest, RowGoneMeanwhileIsReportedAndThePendingEditKept) {
  auto rs = open("SELECT * FROM tbRsTest ORDER BY ID");
  const qlonglong id = rs->field("ID").toLongLong();
  rs->field("NOME") = QString("typed by the user");
  other->Execute("DELETE FROM tbRsTest WHERE ID = ?", {id});
  expectError([&] { rs->Update(); }, DbErrorKind::RecordGone, err::RecordGone, "update");
  EXPECT_EQ(rs->EditMode(), adEditInProgress);
  EXPECT_EQ(rs->field("NOME").toString(), "typed by the user");
  // A move tries the save again and stays where it was.
  expectError([&] { rs->MoveNext(); }, DbErrorKind::RecordGone, err::RecordGone, "move");
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  // Needed before going on: while the edit is pending, each move tries the save again and fails.
  // Once it is cancelled, Delete and Resync still report the missing row, but MoveNext can leave
  // it.
  rs->CancelUpdate();
  expectError([&] { rs->Delete(); }, DbErrorKind::RecordGone, err::RecordGone, "delete");
  expectError([&] { rs->Resync(); }, DbErrorKind::RecordGone, err::RecordGone, "resync");
  rs->MoveNext();
  EXPECT_EQ(rs->field("CODICE").toString(), "ABC");
}

TEST_P(RecordsetTest, DatabaseErrorKeepsTheNewRowPending) {
  auto rs = open("SELECT * FROM tbRsTest");
  rs->AddNew();
  rs->field("NOME") = QString("no code");  // CODICE is NOT NULL
  try {
    rs->Update();
    FAIL() << "inserted a row without CODICE";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), DbErrorKind::Integrity) << e.what();
  }
  // The failed insert leaves the row in add mode with its values, so the caller can supply the
  // missing code and call Update again. The second attempt must insert the row once, with the name
  // typed before the failure.
  EXPECT_EQ(rs->EditMode(), adEditAdd);
  EXPECT_EQ(rs->field("NOME").toString(), "no code");
  rs->field("CODICE") = QString("Z99");
  rs->Update();
  EXPECT_EQ(otherCount("CODICE = 'Z99' AND NOME = 'no code'"), 1);

  // CancelUpdate of a new row goes back to the row that was current.
  rs->MoveFirst();
  rs->AddNew();
  rs->CancelUpdate();
  // Back on the first row, where AddNew was called. The count is 6: five seed rows and Z99,
  // without the cancelled one.
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  EXPECT_EQ(rs->RecordCount(), 6);
}

// One statement and the verdict expected for it. The reason is searched for as a part of the
// refusal text without regard to case, and it stays empty where writing is allowed.
struct UpdatableCase {
  const char* sql;
  bool updatable;
  const char* reason;  // part of the refusal
};

// Adds nothing to its base; a suite name of its own groups the tests about what can be written
// back, and it needs its own instantiation at the end.
class RecordsetUpdatable : public RecordsetTest {};

TEST_P(RecordsetUpdatable, OnlyOneTableWithItsKeyIsWrittenBack) {
  // What decides is the outer statement. A comma between tables inside an IN subquery does no
  // harm, while the same comma in the outer FROM refuses. A missing key column is carried along
  // for "SELECT NOME", but COUNT(*) folds many rows into one, so there is no key to carry.
  const std::vector<UpdatableCase> cases = {
      {"SELECT * FROM tbRsTest WHERE QTA > 0", true, ""},
      {"select t.ID, t.NOME from tbRsTest t where t.QTA > 0 order by t.NOME", true, ""},
      {"SELECT ID, NOME FROM tbRsTest AS t", true, ""},
      {"SELECT ID, NOME FROM ARTICOLI.tbRsTest", true, ""},
      {"SELECT * FROM tbRsTest WHERE ID IN (SELECT 1 FROM tbRsJoin, tbRsNoKey)", true, ""},
      {"SELECT ID, QTA * 2 AS DOPPIA FROM tbRsTest", true, ""},
      {"SELECT * FROM tbRsJoin", true, ""},
      {"SELECT t.ID, t.NOME, j.DESCR FROM tbRsTest t JOIN tbRsJoin j ON j.CODICE = t.CODICE", false,
       "join"},
      {"SELECT t.ID FROM tbRsTest t LEFT OUTER JOIN tbRsJoin j ON j.CODICE = t.CODICE", false,
       "join"},
      {"SELECT * FROM tbRsTest, tbRsJoin", false, "several tables"},
      {"SELECT CODICE, COUNT(*) AS N FROM tbRsTest GROUP BY CODICE", false, "grouped"},
      {"SELECT DISTINCT ID, CODICE FROM tbRsTest", false, "distinct"},
      {"SELECT ID FROM tbRsTest UNION SELECT 0", false, "union"},
      {"SELECT * FROM (SELECT * FROM tbRsTest) x", false, "subquery"},
      {"SELECT NOME FROM tbRsTest", true, ""},
      {"SELECT COUNT(*) AS N FROM tbRsTest", false, "key field ID"},
      {"SELECT * FROM tbRsNoKey", false, "no known key"},
  };
  for (const UpdatableCase& c : cases) {
    SCOPED_TRACE(c.sql);
    auto rs = open(c.sql);
    EXPECT_EQ(rs->isUpdatable(), c.updatable) << rs->notUpdatableReason().toStdString();
    if (c.updatable) continue;
    EXPECT_TRUE(rs->notUpdatableReason().contains(c.reason, Qt::CaseInsensitive))
        << rs->notUpdatableReason().toStdString();
    EXPECT_TRUE(rs->updateTable().isEmpty());
    // The checks below need a current row; on an empty recordset an assignment or Delete could
    // fail for lack of one, and the refusal under test would not be seen. For this reason each
    // refused statement has to return at least one row from the seed data.
    ASSERT_FALSE(rs->eof());
    expectError([&] { rs->field(0) = QString("1"); }, DbErrorKind::NotUpdatable, err::NotUpdatable,
                "assign");
    expectError([&] { rs->AddNew(); }, DbErrorKind::NotUpdatable, err::NotUpdatable, "addnew");
    expectError([&] { rs->Delete(); }, DbErrorKind::NotUpdatable, err::NotUpdatable, "delete");
  }
  // A computed field of an updatable recordset cannot be assigned; the columns can.
  auto computed = open("SELECT ID, QTA * 2 AS DOPPIA FROM tbRsTest ORDER BY ID");
  expectError([&] { computed->field("DOPPIA") = 3; }, DbErrorKind::NotUpdatable, err::NotUpdatable,
              "computed");
  // Opened read-only.
  auto ro = open("SELECT * FROM tbRsTest", adLockReadOnly);
  EXPECT_FALSE(ro->isUpdatable());
  expectError([&] { ro->field("NOME") = QString("x"); }, DbErrorKind::NotUpdatable,
              err::NotUpdatable, "read-only");
}

// The recordset is opened on the connection of company 001, but its statement names the catalog of
// company 002. Updates and inserts must follow the table named in the statement, and the identity
// of the new row must come back from there too.
TEST_P(RecordsetUpdatable, WritesBackToATableOfAnotherCatalog) {
  const QString otherCompany = inst->companyPath("002") + "ARTICOLI.mdf";
  auto second = inst->open(otherCompany);  // catalog ARTICOLI002
  second->Execute("INSERT INTO tbRsTest (CODICE, NOME) VALUES ('X1', 'other company')");
  auto rs = open("SELECT * FROM ARTICOLI002.tbRsTest");
  ASSERT_TRUE(rs->isUpdatable()) << rs->notUpdatableReason().toStdString();
  ASSERT_EQ(rs->RecordCount(), 1);
  rs->field("NOME") = QString("changed from company 001");
  // AddNew first saves the pending change of NOME, as a move would. That is why one Update at the
  // end is enough for both rows.
  rs->AddNew();
  rs->field("CODICE") = QString("X2");
  rs->Update();
  EXPECT_FALSE(rs->field("ID").isNull());
  QSqlQuery q = second->exec("SELECT CODICE, NOME FROM tbRsTest ORDER BY CODICE");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(1).toString(), "changed from company 001");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "X2");
  q.finish();
  EXPECT_EQ(otherCount("CODICE LIKE 'X%'"), 0);  // nothing went to company 001
}

// This table is created by plain SQL and never declared to the schema, so its key can only come
// from what the database itself knows about the table.
TEST_P(RecordsetUpdatable, PrimaryKeyOfAnUndeclaredTableIsUsed) {
  conn->Execute("CREATE TABLE tbRsRaw (K INTEGER PRIMARY KEY, V VARCHAR(10))");
  conn->Execute("INSERT INTO tbRsRaw (K, V) VALUES (1, 'one'), (2, 'two')");
  auto rs = open("SELECT * FROM tbRsRaw ORDER BY K");
  ASSERT_TRUE(rs->isUpdatable()) << rs->notUpdatableReason().toStdString();
  // Compared in upper case because PostgreSQL folds unquoted names to lower case, while SQLite
  // keeps them as written.
  EXPECT_EQ(rs->keyFields().join(",").toUpper(), "K");
  rs->MoveNext();
  rs->field("V") = QString("TWO");
  rs->Update();
  EXPECT_EQ(otherValue("SELECT V FROM tbRsRaw WHERE K = 2").toString(), "TWO");
  auto joined = open("SELECT a.K FROM tbRsRaw a, tbRsRaw b");
  EXPECT_FALSE(joined->isUpdatable());
}

// One step beyond either end is allowed and puts the recordset at BOF or EOF. A second step in the
// same direction is an error, and there is no current row to read or bookmark there.
TEST_P(RecordsetTest, PositionsFollowAdoRules) {
  auto rs = open("SELECT * FROM tbRsTest ORDER BY ID");
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  rs->MovePrevious();
  EXPECT_TRUE(rs->bof());
  EXPECT_EQ(rs->AbsolutePosition(), adPosBOF);
  expectError([&] { rs->MovePrevious(); }, DbErrorKind::RecordGone, err::RecordGone, "prev@BOF");
  expectError([&] { rs->field("ID").Value(); }, DbErrorKind::RecordGone, err::RecordGone);
  rs->MoveLast();
  EXPECT_EQ(rs->AbsolutePosition(), 5);
  rs->MoveNext();
  EXPECT_TRUE(rs->eof());
  EXPECT_EQ(rs->AbsolutePosition(), adPosEOF);
  expectError([&] { rs->MoveNext(); }, DbErrorKind::RecordGone, err::RecordGone, "next@EOF");
  expectError([&] { rs->Bookmark(); }, DbErrorKind::RecordGone, err::RecordGone, "bookmark@EOF");

  struct MoveCase {
    long start;  // absolute position before
    long n;
    long expected;  // absolute position after
  };
  // A move past an end stops at that end without an error, however far it would go. With five
  // rows, 4 + 2 asks for row 6 and gives EOF, and 2 - 2 asks for row 0 and gives BOF.
  for (const MoveCase& c : std::vector<MoveCase>{{1, 2, 3},
                                                 {3, -2, 1},
                                                 {2, 0, 2},
                                                 {4, 1, 5},
                                                 {4, 2, adPosEOF},
                                                 {2, -2, adPosBOF},
                                                 {1, 10, adPosEOF},
                                                 {5, -10, adPosBOF}}) {
    rs->setAbsolutePosition(c.start);
    rs->Move(c.n);
    EXPECT_EQ(rs->AbsolutePosition(), c.expected) << c.start << " + " << c.n;
  }
  // Move from a bookmark, and from the first / last row.
  rs->setAbsolutePosition(2);
  const QVariant second = rs->Bookmark();
  rs->MoveLast();
  // The count starts at the bookmark and not at the current row: the recordset stands on 5, yet
  // row 2 plus 2 gives 4. The two special bookmarks work alike, with first plus 1 giving 2 and
  // last minus 1 giving 4.
  rs->Move(2, second);
  EXPECT_EQ(rs->AbsolutePosition(), 4);
  rs->Move(1, adBookmarkFirst);
  EXPECT_EQ(rs->AbsolutePosition(), 2);
  rs->Move(-1, adBookmarkLast);
  EXPECT_EQ(rs->AbsolutePosition(), 4);
  expectError([&] { rs->setAbsolutePosition(6); }, DbErrorKind::Other, 3001, "position 6");

  // An empty recordset is at BOF and EOF at once; MoveFirst / MoveLast stay there.
  auto empty = open("SELECT * FROM tbRsTest WHERE 1 = 0");
  EXPECT_TRUE(empty->bof());
  EXPECT_TRUE(empty->eof());
  EXPECT_EQ(empty->RecordCount(), 0);
  // With no rows the position is unknown, not BOF or EOF, although bof() and eof() are both true.
  // Code that tests the position alone must allow for this third value.
  EXPECT_EQ(empty->AbsolutePosition(), adPosUnknown);
  empty->MoveFirst();
  empty->MoveLast();
  EXPECT_TRUE(empty->bof() && empty->eof());
  expectError([&] { empty->MoveNext(); }, DbErrorKind::RecordGone, err::RecordGone, "empty next");
}

TEST_P(RecordsetTest, MovesReportTheirReasons) {
  auto rs = open("SELECT * FROM tbRsTest ORDER BY ID");
  // The spies are attached after the open, so the lists below hold nothing from opening the
  // recordset.
  QSignalSpy moves(rs.get(), &Recordset::moveComplete);
  QSignalSpy changes(rs.get(), &Recordset::recordChangeComplete);
  rs->MoveNext();
  rs->MoveLast();
  rs->MovePrevious();
  rs->MoveFirst();
  rs->Move(1);
  rs->Find("CODICE = 'C10'");
  rs->Requery();
  rs->field("NOME") = QString("x");
  rs->Update();
  rs->AddNew();
  rs->CancelUpdate();
  rs->Delete();
  QList<int> reasons;
  for (const auto& args : moves) reasons << args.at(0).toInt();
  // Find reports the same reason as Move, hence two adRsnMove in a row before the Requery. The
  // order is part of the check: listeners that react to the reason get one entry for each of the
  // first seven calls, in the order they were made.
  EXPECT_EQ(reasons, QList<int>({adRsnMoveNext, adRsnMoveLast, adRsnMovePrevious, adRsnMoveFirst,
                                 adRsnMove, adRsnMove, adRsnRequery, adRsnMove, adRsnMove}));
  QList<int> changeReasons;
  for (const auto& args : changes) changeReasons << args.at(0).toInt();
  // AddNew appears here only through its cancellation: a row that is merely pending is not yet a
  // reported change, and CancelUpdate reports that it was undone.
  EXPECT_EQ(changeReasons, QList<int>({adRsnUpdate, adRsnUndoAddNew, adRsnDelete}));
}

struct FindCase {
  const char* criterion;
  long skip;
  int direction;
  long startPos;      // absolute position before the search (0: use adBookmarkFirst)
  const char* found;  // CODICE found, "EOF" or "BOF"
};

TEST_P(RecordsetTest, FindMovesToTheMatchOrToTheEnd) {
  auto rs = open("SELECT * FROM tbRsTest ORDER BY ID");
  // With skip 0 the current row itself is tested, so 'abc' is found from position 2 where it
  // stands; skip 1 starts the test at row 3 and runs to EOF. In the same way QTA = 2 with skip 1
  // passes ABC and finds b02. The Null price of B07 does not satisfy PREZZO < 1, so the search
  // goes on to C10.
  const std::vector<FindCase> cases = {
      {"CODICE = 'abc'", 0, adSearchForward, 1, "ABC"},
      {"CODICE = 'abc'", 0, adSearchForward, 2, "ABC"},
      {"CODICE = 'abc'", 1, adSearchForward, 2, "EOF"},
      {"CODICE = 'abc'", 0, adSearchForward, 3, "EOF"},
      {"CODICE = 'abc'", 0, adSearchBackward, 5, "ABC"},
      {"CODICE = 'zzz'", 0, adSearchBackward, 5, "BOF"},
      {"QTA = 2", 0, adSearchForward, 1, "ABC"},
      {"QTA = 2", 1, adSearchForward, 2, "b02"},
      {"QTA > 6", 0, adSearchBackward, 4, "B07"},
      {"NOME LIKE 'EPS*'", 0, adSearchForward, 1, "C10"},
      {"NOME LIKE '*ta'", 0, adSearchForward, 3, "b02"},
      {"PREZZO IS NULL", 0, adSearchForward, 1, "B07"},
      {"PREZZO < 1", 0, adSearchForward, 0, "C10"},
      {"CODICE >= 'B'", 0, adSearchForward, 0, "B07"},
  };
  for (const FindCase& c : cases) {
    if (c.startPos > 0) {
      rs->setAbsolutePosition(c.startPos);
      rs->Find(c.criterion, c.skip, c.direction);
    } else {
      // Standing on the last row first makes the start bookmark count: a forward search from here
      // would miss B07, which only a search from the first row can find.
      rs->MoveLast();
      rs->Find(c.criterion, c.skip, c.direction, adBookmarkFirst);
    }
    // A search without a match ends at EOF going forward and at BOF going backward, so the two are
    // told apart before any field is read, which would fail there.
    const QString at = rs->eof() ? "EOF" : rs->bof() ? "BOF" : rs->field("CODICE").toString();
    EXPECT_EQ(at, c.found) << c.criterion << " from " << c.startPos;
  }
  // Find takes a single comparison, unlike Filter, which accepts AND, OR and parentheses.
  expectError([&] { rs->Find("CODICE = 'a' OR QTA = 1"); }, DbErrorKind::Other, 3001, "two");
  expectError([&] { rs->Find("NOPE = 1"); }, DbErrorKind::ItemNotFound, err::ItemNotFound, "nope");
}

TEST_P(RecordsetTest, FilterAndSortShowTheRowsAsAsked) {
  auto rs = open("SELECT * FROM tbRsTest ORDER BY ID");
  struct ViewCase {
    const char* filter;
    const char* sort;
    QStringList codes;
  };
  // Text is compared without regard to case, so b02 comes before B07. In "QTA, CODICE DESC" the
  // two rows with QTA 2 are ordered by falling code, b02 before ABC, and then come 5, 7 and 9. A
  // Null price sorts before every number.
  const std::vector<ViewCase> cases = {
      {"", "", {"A01", "ABC", "B07", "b02", "C10"}},
      {"QTA = 2", "", {"ABC", "b02"}},
      {"CODICE LIKE 'b*' OR NOME = 'ALFA'", "", {"A01", "B07", "b02"}},
      {"(QTA > 4 OR QTA < 3) AND PREZZO IS NOT NULL", "", {"A01", "ABC", "b02", "C10"}},
      {"", "CODICE", {"A01", "ABC", "b02", "B07", "C10"}},  // without regard to case
      {"", "NOME DESC", {"Gamma", "epsilon", "Delta", "beta", "Alfa"}},
      {"", "PREZZO", {"B07", "C10", "A01", "b02", "ABC"}},  // Null first
      {"", "QTA, CODICE DESC", {"b02", "ABC", "A01", "C10", "B07"}},
      {"QTA = 2", "NOME", {"beta", "Delta"}},
      {"CODICE = 'none'", "", {}},
  };
  for (const ViewCase& c : cases) {
    // Both are set for each case, so nothing is left over from the one before. The filter comes
    // second because a new filter goes to its first row, while a sort keeps the current row and
    // would leave the position wherever that row lands.
    rs->setSort(c.sort);
    rs->setFilter(c.filter);
    // For the cases sorted by name the expected list holds names instead of codes, so the column
    // to compare is chosen from the sort.
    const bool byName = QString(c.sort).startsWith("NOME");
    EXPECT_EQ(column(*rs, byName ? "NOME" : "CODICE"), c.codes) << c.filter << " / " << c.sort;
    EXPECT_EQ(rs->RecordCount(), c.codes.size());
    EXPECT_EQ(rs->Filter(), c.filter);
    if (c.codes.isEmpty()) {
      EXPECT_TRUE(rs->bof() && rs->eof());
    } else if (!QString(c.filter).isEmpty()) {
      EXPECT_EQ(rs->AbsolutePosition(), 1);  // a new filter starts at its first row
    }
  }
  // Sorting keeps the current row; removing the filter shows every row again.
  rs->setFilter("");
  rs->setSort("");
  rs->Find("CODICE = 'B07'");
  rs->setSort("NOME");
  EXPECT_EQ(rs->field("CODICE").toString(), "B07");
  // By name the order is Alfa, beta, Delta, epsilon, Gamma, so B07, named Gamma, moves from
  // position 3 to 5 and stays the current row.
  EXPECT_EQ(rs->AbsolutePosition(), 5);
  expectError([&] { rs->setFilter("QTA = "); }, DbErrorKind::Other, 3001, "bad filter");
  // A filter that cannot be parsed must leave the rows shown as they were, not an empty or
  // half-filtered view.
  EXPECT_EQ(rs->RecordCount(), 5);
}

TEST_P(RecordsetTest, FilterTakesWildcardsAtTheEndOrAtBothEndsOnly) {
  auto rs = open("SELECT * FROM tbRsTest ORDER BY ID");
  struct WildcardCase {
    const char* name;
    const char* filter;
    QStringList codes;  // empty with refused: the filter is malformed (3001)
    bool refused = false;
  };
  const std::vector<WildcardCase> cases = {
      {"prefix with star", "NOME LIKE 'ga*'", {"B07"}},
      {"prefix with percent", "NOME LIKE 'ga%'", {"B07"}},
      {"both ends", "NOME LIKE '*et*'", {"ABC"}},
      {"both ends mixed", "NOME LIKE '%ELT*'", {"b02"}},
      {"a lone star", "NOME LIKE '*'", {"A01", "ABC", "B07", "b02", "C10"}},
      {"no wildcard", "NOME LIKE 'beta'", {"ABC"}},
      {"inside", "NOME LIKE 'g*a'", {}, true},
      {"start only", "NOME LIKE '*ta'", {}, true},
      {"start, inside and end", "NOME LIKE '%e%a%'", {}, true},
      {"in the second clause", "QTA = 2 OR NOME LIKE 'a*a'", {}, true},
  };
  for (const WildcardCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the unfiltered view, so that after a refusal the count of 5 and the
    // empty filter show that the old view was kept.
    rs->setFilter("");
    if (c.refused) {
      expectError([&] { rs->setFilter(c.filter); }, DbErrorKind::Other, 3001, c.name);
      EXPECT_EQ(rs->RecordCount(), 5);  // the recordset keeps its view
      EXPECT_EQ(rs->Filter(), "");
    } else {
      rs->setFilter(c.filter);
      EXPECT_EQ(column(*rs, "CODICE"), c.codes);
    }
  }
  // Find keeps taking a wildcard anywhere.
  rs->setFilter("");
  // The pattern refused above as a filter is accepted here and matches "Gamma".
  rs->Find("NOME LIKE 'g*a'");
  EXPECT_EQ(rs->field("CODICE").toString(), "B07");
}

TEST_P(RecordsetTest, BookmarksStayValidAcrossViewsClonesAndRequery) {
  auto rs = open("SELECT * FROM tbRsTest ORDER BY ID");
  rs->Find("CODICE = 'B07'");
  const QVariant b07 = rs->Bookmark();
  rs->MoveFirst();
  const QVariant a01 = rs->Bookmark();
  // Bookmarks are compared by their place in the current view: -1 means that the first one comes
  // earlier. Sorted by falling QTA the order begins B07 (9), C10 (7), A01 (5), so the same pair
  // gives 1 further down.
  EXPECT_EQ(rs->CompareBookmarks(a01, b07), -1);
  EXPECT_EQ(rs->CompareBookmarks(b07, b07), 0);

  rs->setSort("QTA DESC");
  rs->setBookmark(b07);
  EXPECT_EQ(rs->field("CODICE").toString(), "B07");
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  EXPECT_EQ(rs->CompareBookmarks(a01, b07), 1);
  rs->setFilter("QTA = 2");
  // A bookmark of a row hidden by the filter is refused like an unknown one. It is not lost: once
  // the filter is removed, the same value is used again below.
  expectError([&] { rs->setBookmark(b07); }, DbErrorKind::Other, err::InvalidBookmark, "hidden");
  expectError([&] { rs->setBookmark(qlonglong(987654)); }, DbErrorKind::Other, err::InvalidBookmark,
              "unknown");
  expectError([&] { rs->setBookmark(QString("abc")); }, DbErrorKind::Other, err::InvalidBookmark,
              "text");
  rs->setFilter("");
  rs->setSort("");

  // After a re-read the bookmark still leads to the same record, even when rows before it
  // went away and new ones came.
  other->Execute("DELETE FROM tbRsTest WHERE CODICE = 'A01'");
  other->Execute("INSERT INTO tbRsTest (CODICE, NOME) VALUES ('D01', 'nuovo')");
  rs->Requery();
  EXPECT_EQ(rs->RecordCount(), 5);
  rs->setBookmark(b07);
  EXPECT_EQ(rs->field("CODICE").toString(), "B07");
  // The view now reads ABC, B07, b02, C10, D01. B07 moved from 3 to 2 because A01 is gone, so a
  // bookmark that merely stored a position would lead to b02.
  EXPECT_EQ(rs->AbsolutePosition(), 2);
  expectError([&] { rs->setBookmark(a01); }, DbErrorKind::Other, err::InvalidBookmark, "gone");
  rs->MoveLast();
  EXPECT_EQ(rs->field("CODICE").toString(), "D01");
}

// The clone and the original work on the same rows but move independently. What one of them saves,
// adds or deletes is seen by the other without a re-read, and a bookmark taken from one names the
// same row in the other.
TEST_P(RecordsetTest, CloneSharesRowsWithAPositionOfItsOwn) {
  auto rs = open("SELECT * FROM tbRsTest ORDER BY ID");
  auto clone = rs->Clone();
  EXPECT_EQ(clone->RecordCount(), 5);
  clone->MoveLast();
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  EXPECT_EQ(clone->field("CODICE").toString(), "C10");

  // A change through the clone is seen by the original, and bookmarks are shared.
  clone->field("NOME") = QString("changed by clone");
  clone->Update();
  rs->MoveLast();
  EXPECT_EQ(rs->field("NOME").toString(), "changed by clone");
  EXPECT_EQ(rs->CompareBookmarks(rs->Bookmark(), clone->Bookmark()), 0);

  // A row added through the original appears in the clone; one deleted through the clone
  // disappears from the original.
  rs->AddNew();
  rs->field("CODICE") = QString("NEW");
  rs->Update();
  EXPECT_EQ(clone->RecordCount(), 6);
  clone->MoveLast();
  EXPECT_EQ(clone->field("CODICE").toString(), "NEW");
  rs->MoveFirst();
  clone->MoveFirst();
  clone->Delete();
  // The original was standing on the row that the clone deleted. It finds the same hole as after a
  // Delete of its own, and the next move leads on to ABC.
  expectError([&] { rs->field("CODICE").Value(); }, DbErrorKind::RecordGone, err::RecordGone);
  EXPECT_EQ(rs->RecordCount(), 5);
  rs->MoveNext();
  EXPECT_EQ(rs->field("CODICE").toString(), "ABC");
  // Five seed rows, one added through the original and one deleted through the clone.
  EXPECT_EQ(otherCount(), 5);
}

// The three ways of being up to date, side by side. Changes by others stay unseen until asked for,
// Resync brings fresh values for the current row, and Requery runs the statement again, which also
// decides anew which rows belong to it. B07 is left out from the start because its QTA is 9.
TEST_P(RecordsetTest, RequeryAndResyncReadTheDatabaseAgain) {
  auto rs = open("SELECT * FROM tbRsTest WHERE QTA < 9 ORDER BY ID");
  EXPECT_EQ(rs->RecordCount(), 4);
  other->Execute("DELETE FROM tbRsTest WHERE CODICE = 'ABC'");
  other->Execute("INSERT INTO tbRsTest (CODICE, QTA) VALUES ('N1', 1), ('N2', 50)");
  other->Execute("UPDATE tbRsTest SET NOME = 'Alfa bis' WHERE CODICE = 'A01'");
  EXPECT_EQ(rs->RecordCount(), 4);  // membership is fixed at open
  EXPECT_EQ(rs->field("NOME").toString(), "Alfa");
  rs->Resync();
  EXPECT_EQ(rs->field("NOME").toString(), "Alfa bis");
  rs->Requery();
  // ABC was deleted, N1 with QTA 1 now meets the condition, and N2 with QTA 50 does not.
  EXPECT_EQ(column(*rs, "CODICE"), QStringList({"A01", "b02", "C10", "N1"}));
  EXPECT_EQ(rs->AbsolutePosition(), 1);
}

// The rows a caller wrote, read again by key through the recordset's statement: each one as
// Requery would show it, without reading the others.
TEST_P(RecordsetTest, RefreshRowsReadsTheGivenRowsThroughTheStatement) {
  auto rs = open("SELECT * FROM tbRsTest WHERE QTA < ? ORDER BY ID", adLockOptimistic, {9});
  auto clone = rs->Clone();
  const auto idOf = [&](const char* code) {
    return otherValue("SELECT ID FROM tbRsTest WHERE CODICE = ?", {code});
  };
  other->Execute("INSERT INTO tbRsTest (CODICE, NOME, QTA) VALUES ('N1', 'new', 1)");
  other->Execute("INSERT INTO tbRsTest (CODICE, NOME, QTA) VALUES ('N2', 'not listed', 50)");
  other->Execute("UPDATE tbRsTest SET NOME = 'Alfa bis' WHERE CODICE = 'A01'");
  other->Execute("UPDATE tbRsTest SET QTA = 20 WHERE CODICE = 'b02'");  // leaves the statement
  other->Execute("UPDATE tbRsTest SET NOME = 'not asked' WHERE CODICE = 'C10'");
  // The key is read before the row is deleted, since afterwards the lookup would give the "<no
  // row>" text instead of an ID.
  const QVariant gone = idOf("ABC");
  other->Execute("DELETE FROM tbRsTest WHERE CODICE = 'ABC'");
  rs->MoveLast();
  ASSERT_TRUE(rs->RefreshRows({idOf("A01"), idOf("N1"), idOf("N2"), idOf("b02"), gone}));
  // Of the five keys given, A01 is read afresh and N1 is added. N2 never met QTA < 9, b02 with its
  // new QTA of 20 no longer does, and ABC is deleted, so these three are not shown. C10 was not in
  // the list and keeps the old name, although the database already holds another.
  EXPECT_EQ(column(*rs, "CODICE"), QStringList({"A01", "C10", "N1"}));
  EXPECT_EQ(column(*rs, "NOME"), QStringList({"Alfa bis", "epsilon", "new"}));
  EXPECT_EQ(rs->RecordCount(), 3);
  // The recordset was on its last row before the call; it goes back to the first, as after
  // Requery.
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  // The new row is a row like the others: written back through its key, seen by the clone.
  rs->MoveLast();
  EXPECT_EQ(rs->field("QTA").toLongLong(), 1);
  rs->field("NOME") = QString("changed");
  rs->Update();
  EXPECT_EQ(otherCount("CODICE = 'N1' AND NOME = 'changed'"), 1);
  EXPECT_EQ(clone->RecordCount(), 3);
  clone->MoveLast();
  EXPECT_EQ(clone->field("CODICE").toString(), "N1");
  // Then Requery agrees.
  rs->Requery();
  EXPECT_EQ(column(*rs, "CODICE"), QStringList({"A01", "C10", "N1"}));
  EXPECT_EQ(column(*rs, "NOME"), QStringList({"Alfa bis", "not asked", "changed"}));
}

// The refusal is a false result and not an exception, and the rows stay as they were, so the
// caller can fall back on a full Requery. The causes tried are a join, a table without a key and a
// recordset without a connection.
TEST_P(RecordsetTest, RefreshRowsRefusesWhatItCannotReadByKey) {
  const QVariant id = otherValue("SELECT ID FROM tbRsTest WHERE CODICE = 'A01'");
  auto join = open(
      "SELECT tbRsTest.CODICE, DESCR FROM tbRsTest INNER JOIN tbRsJoin ON tbRsTest.CODICE = "
      "tbRsJoin.CODICE");
  EXPECT_FALSE(join->RefreshRows({"A01"}));
  EXPECT_EQ(join->RecordCount(), 2);
  auto noKey = open("SELECT * FROM tbRsNoKey");
  EXPECT_FALSE(noKey->RefreshRows({"x"}));
  auto copy = open("SELECT * FROM tbRsTest ORDER BY ID")->disconnectedCopy();
  EXPECT_FALSE(copy->RefreshRows({id}));
  EXPECT_EQ(copy->RecordCount(), 5);
}

// A statement opened again reads the table as it is now: a column added to the table and its
// declaration is a field of the next open, written back like the others.
TEST_P(RecordsetTest, AStatementOpenedAgainSeesAColumnAddedSince) {
  using schema::ColType;
  schema::TableDef t;
  t.family = "ARTICOLI";
  t.name = "tbRsGrows";
  t.columns = {{"ID", ColType::Identity}, {"CODICE", ColType::Text, 20}};
  t.key = {"ID"};
  schema::redeclareForTests(t);
  schema::ensureTable(*conn, "tbRsGrows");
  conn->Execute("INSERT INTO tbRsGrows (CODICE) VALUES ('A')");
  const QString sql = "SELECT * FROM tbRsGrows ORDER BY ID";
  // Two opens of the same text before the table grows: nothing kept from them may answer for the
  // third open, which has to find the new column.
  EXPECT_EQ(open(sql)->fieldNames(), QStringList({"ID", "CODICE"}));
  EXPECT_EQ(open(sql)->fieldNames(), QStringList({"ID", "CODICE"}));
  t.columns.append({"NOME", ColType::Text, 40});
  // The declaration and the real table are changed together, since the new field must be both read
  // from the table and known well enough to be written.
  schema::redeclareForTests(t);
  // Both column types compare text without regard to case, each in the manner of its own database.
  conn->Execute(GetParam() == Backend::SQLite
                    ? "ALTER TABLE tbRsGrows ADD COLUMN NOME TEXT COLLATE NOCASE"
                    : "ALTER TABLE tbRsGrows ADD COLUMN NOME citext");
  auto rs = open(sql);
  ASSERT_EQ(rs->fieldNames(), QStringList({"ID", "CODICE", "NOME"}));
  EXPECT_TRUE(rs->isFieldWritable(2));
  rs->field("NOME") = QString("nuovo");
  rs->Update();
  EXPECT_EQ(otherValue("SELECT NOME FROM tbRsGrows WHERE CODICE = 'A'").toString(), "nuovo");
}

TEST_P(RecordsetTest, DisconnectedCopiesKeepChangesInMemory) {
  auto rs = open("SELECT * FROM tbRsTest ORDER BY ID");
  rs->MoveNext();
  auto copy = rs->disconnectedCopy();
  EXPECT_TRUE(copy->isDisconnected());
  EXPECT_FALSE(rs->isDisconnected());
  EXPECT_EQ(copy->field("CODICE").toString(), "ABC");  // same position
  copy->field("NOME") = QString("only in memory");
  copy->Update();
  copy->Delete();
  copy->AddNew();
  copy->field("CODICE") = QString("MEM");
  copy->Update();
  // One of the five rows deleted and one added, in memory alone: the table still has its five and
  // no MEM.
  EXPECT_EQ(copy->RecordCount(), 5);
  EXPECT_EQ(otherCount(), 5);
  EXPECT_EQ(otherCount("CODICE = 'MEM'"), 0);
  EXPECT_EQ(rs->field("NOME").toString(), "beta");

  // Disconnecting the recordset itself: later edits are not written.
  rs->disconnect();
  EXPECT_FALSE(rs->ActiveConnection());
  rs->field("NOME") = QString("offline");
  rs->MoveNext();
  EXPECT_EQ(otherValue("SELECT NOME FROM tbRsTest WHERE CODICE = 'ABC'").toString(), "beta");
  rs->MovePrevious();
  EXPECT_EQ(rs->field("NOME").toString(), "offline");
}

// Every row reads back as the bare query reads it (the first row and the later ones take
// different paths on SQLite), and a failure in a later row fails the open instead of giving
// fewer rows.
TEST_P(RecordsetTest, EveryRowReadsAsTheBareQueryAndLateRowErrorsFailTheOpen) {
  // The two extra rows bring what the seed lacks: an apostrophe, text outside ASCII, negative and
  // very large numbers, and both a null and an empty string for NOTE, two cases that are easily
  // taken for each other.
  other->Execute("INSERT INTO tbRsTest (CODICE, NOME, QTA, PREZZO, NOTE) VALUES (?, ?, ?, ?, ?)",
                 {"D'01", QString::fromUtf8("Perché così – €"), 0, -2.5, QString()});
  other->Execute("INSERT INTO tbRsTest (CODICE, NOME, QTA, PREZZO, NOTE) VALUES (?, ?, ?, ?, ?)",
                 {"E01", QString::fromUtf8("東京"), -7, 1e10, QString("")});
  // The columns are named so that both readers see them in the same order and can be compared by
  // index.
  const QString sql = "SELECT ID, CODICE, NOME, QTA, PREZZO, NOTE FROM tbRsTest ORDER BY ID";
  auto rs = open(sql);
  QSqlQuery bare = other->exec(sql);
  int rows = 0;
  while (bare.next()) {
    ASSERT_FALSE(rs->eof()) << "row " << rows;
    for (int c = 0; c < 6; ++c) {
      const QVariant want = bare.value(c), got = rs->field(c).Value();
      EXPECT_EQ(got.isNull(), want.isNull()) << "row " << rows << " col " << c;
      EXPECT_EQ(got.toString(), want.toString()) << "row " << rows << " col " << c;
    }
    rs->MoveNext();
    ++rows;
  }
  EXPECT_TRUE(rs->eof());
  EXPECT_EQ(rows, 7);

  // The third row overflows the column's integer range: the whole open fails.
  const qlonglong lowest = GetParam() == Backend::SQLite ? std::numeric_limits<qint64>::min()
                                                         : std::numeric_limits<qint32>::min();
  other->Execute("UPDATE tbRsTest SET QTA = ? WHERE CODICE = 'B07'", {QVariant(lowest)});
  auto bad = Recordset::create();
  // B07 is the third row by ID, so the first two are read without trouble before the error comes.
  // Stopping there quietly would look like a table of two rows.
  EXPECT_THROW(bad->Open("SELECT ID, abs(QTA) FROM tbRsTest ORDER BY ID", conn), DbError);
}

// Values are kept as read and made into QVariants when asked for: each kind of value comes out
// exactly as the bare query gives it (type, null or not, value), whether it is read from the
// current row, through the grid's valueAt, after a sort (which reads the rows again) or after
// another field of its row was changed (the row then keeps values of its own).
struct LazyCase {
  const char* name;
  const char* column;
  QVariant value;
};

TEST_P(RecordsetTest, ValuesReadLazilyEqualThoseReadEagerly) {
  // The length is given because the data begins with a zero byte, where a C string would end. The
  // literal is split in two because the letter a is also a hexadecimal digit and would otherwise
  // be taken into the escape before it.
  const QByteArray bytes(
      "\x00\xff"
      "a\x80",
      4);
  // The large numbers are 2 to the power of 53 plus 1, and its negative. A double cannot hold them
  // exactly, so a detour through floating point would change the last digit and be noticed.
  const std::vector<LazyCase> cases = {
      {"text with accents", "TESTO", QString::fromUtf8("Perché così – € È")},
      {"ascii text", "TESTO", QString("Alfa 01")},
      {"empty text", "TESTO", QString("")},
      {"integer", "NUM", -7},
      {"64-bit key", "GRANDE", QVariant(qlonglong(9007199254740993LL))},
      {"double", "IMPORTO", 1234.5678},
      {"date text", "DATA", QString("15122026")},
      {"blob", "DATI", bytes},
      {"accents after the first row", "TESTO", QString::fromUtf8("Ça – 東京")},
      {"negative 64-bit", "GRANDE", QVariant(qlonglong(-9007199254740993LL))},
      {"all null", "TESTO", QVariant()},
  };
  for (const LazyCase& c : cases)
    other->Execute(QString("INSERT INTO tbRsLazy (CASO, %1) VALUES (?, ?)").arg(c.column),
                   {QString(c.name), c.value});
  const QStringList names = {"ID", "CASO", "TESTO", "NUM", "GRANDE", "IMPORTO", "DATA", "DATI"};
  const QString sql = "SELECT " + names.join(", ") + " FROM tbRsLazy ORDER BY ID";
  const int n = int(names.size());
  // The reference copy: all rows as the plain query gives them, converted at once. Row r here
  // belongs to case r, because the cases were inserted in that order and the query sorts by ID.
  std::vector<QVariantList> eager;
  QSqlQuery bare = other->exec(sql);
  while (bare.next()) {
    QVariantList row;
    for (int col = 0; col < n; ++col) row << bare.value(col);
    eager.push_back(row);
  }
  ASSERT_EQ(eager.size(), cases.size());
  // The bare query itself gives back what was written.
  for (size_t r = 0; r < cases.size(); ++r) {
    // Checked first, so that a later difference can be laid to the recordset and not to the way
    // the value was stored or read by the driver.
    const QVariant& got = eager[r][names.indexOf(cases[r].column)];
    EXPECT_EQ(got.isNull(), cases[r].value.isNull()) << cases[r].name;
    EXPECT_EQ(got.toString(), cases[r].value.toString()) << cases[r].name;
  }

  // The type and the Null state are checked apart from the value, because variants of different
  // types can still compare as equal.
  const auto same = [&](const QVariant& got, size_t r, int col, const char* how) {
    const QVariant& want = eager[r][size_t(col)];
    EXPECT_EQ(got.typeId(), want.typeId()) << cases[r].name << " col " << col << " " << how;
    EXPECT_EQ(got.isNull(), want.isNull()) << cases[r].name << " col " << col << " " << how;
    EXPECT_EQ(got, want) << cases[r].name << " col " << col << " " << how;
  };
  auto rs = open(sql);
  for (size_t r = 0; r < cases.size(); ++r, rs->MoveNext()) {
    ASSERT_FALSE(rs->eof()) << cases[r].name;
    for (int col = 0; col < n; ++col) {
      // Read twice on purpose: the first request may convert the value and the second may find it
      // converted, and both have to agree.
      same(rs->field(col).Value(), r, col, "field");
      same(rs->field(col).Value(), r, col, "read again");
      same(rs->field(col).OriginalValue(), r, col, "original");
      same(rs->valueAt(int(r), col), r, col, "valueAt");
    }
  }
  // Falling IDs turn the view round, so case r is found at row size - 1 - r: of eleven rows, case
  // 0 is at index 10 and case 10 at index 0.
  rs->setSort("ID DESC");
  for (size_t r = 0; r < cases.size(); ++r)
    for (int col = 0; col < n; ++col)
      same(rs->valueAt(int(cases.size() - 1 - r), col), r, col, "sorted");
  rs->setSort("");
  // Changing the case's name gives the row values of its own; the others stay as read.
  for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) {
    rs->field("CASO") = QString(rs->field("CASO").toString() + "*");
    rs->Update();
  }
  rs->MoveFirst();
  // Starts at column 2 because ID needs no further check here and CASO has just been changed; the
  // other columns must be untouched by the update.
  for (size_t r = 0; r < cases.size(); ++r, rs->MoveNext())
    for (int col = 2; col < n; ++col) same(rs->field(col).Value(), r, col, "after an update");
}

// A write guard that leaves its record-lock question to the statement (PostgreSQL): the row
// is written only while no other session holds the advisory lock; a refusal asks the guard,
// which throws for a holder, and a lock given up meanwhile lets the write through. SQLite
// has no such locks: the write goes as usual and the guard is not asked again.
struct LockCheckCase {
  const char* name;
  bool held;
  bool letGoWhenAsked;
  bool written;  // on PostgreSQL
  int asked;     // on PostgreSQL
};

// Each case runs once as an update and once as a delete. The guard gives the statement an advisory
// key to check, and its callback runs only if the write was refused for that key. The callback
// either throws, and the error reaches the caller, or returns, and the write is tried again.
TEST_P(RecordsetTest, AWriteChecksTheRecordLockTheGuardLeavesToIt) {
  const bool pg = GetParam() == Backend::PostgreSQL;
  const qint64 key = 0x1234567800000042LL;
  // For example, in the last case the holder has the lock, so the first attempt writes nothing and
  // the callback is asked once. It releases the lock and returns, and the row is then written,
  // giving written true and asked 1.
  const LockCheckCase cases[] = {
      {"nobody holds it", false, false, true, 0},
      {"held by another session", true, false, false, 1},
      {"given up before the guard looks", true, true, true, 1},
  };
  // The guard is set for all recordsets and its callbacks refer to local variables of this test.
  // Clearing it in a destructor makes sure that it is removed even if the test ends early, so no
  // later test calls into variables that no longer exist.
  struct GuardReset {
    ~GuardReset() { Recordset::setWriteGuard(nullptr); }
  } reset;
  // The holder: a session of its own, as another workstation's lock connection is.
  auto holder = Connection::create();
  // PostgreSQL advisory locks belong to a session, and a session never conflicts with itself. If
  // the holder shared the writer's session, the lock would not stand in the way of the write.
  holder->setOwnSession(true);
  holder->Open(inst->connectionString(path));
  for (const bool deleting : {false, true}) {
    for (const LockCheckCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (deleting ? ", delete" : ", update"));
      int asked = 0;
      bool held = false;
      if (c.held && pg) {
        holder->exec("SELECT pg_advisory_lock(CAST(? AS bigint))", {key}).finish();
        held = true;
      }
      Recordset::setWriteGuard([&](Recordset&) {
        Recordset::WriteCheck check;
        check.advisoryKey = key;
        check.refused = [&] {
          ++asked;
          if (!c.letGoWhenAsked)
            throw DbError(DbErrorKind::LockConflict, err::LockConflictNative, "held", "test");
          holder->exec("SELECT pg_advisory_unlock(CAST(? AS bigint))", {key}).finish();
          // Noted so that the cleanup at the end of the case does not release the lock a second
          // time.
          held = false;
        };
        return check;
      });
      auto rs = open("SELECT * FROM tbRsTest WHERE CODICE = 'C10'");
      const long before = otherCount();
      bool refused = false;
      try {
        if (deleting) {
          rs->Delete();
        } else {
          rs->field("NOME") = QString("changed");
          rs->Update();
        }
      } catch (const DbError& e) {
        refused = e.kind() == DbErrorKind::LockConflict;
      }
      // On SQLite there is no advisory lock to be refused, so each case is expected to write and
      // the callback is never asked.
      const bool expectWritten = !pg || c.written;
      EXPECT_EQ(refused, !expectWritten);
      EXPECT_EQ(asked, pg ? c.asked : 0);
      if (deleting)
        EXPECT_EQ(otherCount(), expectWritten ? before - 1 : before);
      else
        EXPECT_EQ(otherValue("SELECT NOME FROM tbRsTest WHERE CODICE = 'C10'").toString(),
                  expectWritten ? "changed" : "epsilon");
      // After a refusal the lock is still held, and a session lock lasts until it is released or
      // the session ends; without this the next case would start with the row already locked.
      if (held) holder->exec("SELECT pg_advisory_unlock(CAST(? AS bigint))", {key}).finish();
      // The row back as it was for the next case.
      if (otherCount("CODICE = 'C10'") == 0)
        other->Execute("INSERT INTO tbRsTest (CODICE, NOME, QTA) VALUES ('C10', 'epsilon', 7)");
      // Undoes a successful update. After a delete the INSERT above has already put the row back
      // under the same code, which is what the statement of the next case looks for.
      other->Execute("UPDATE tbRsTest SET NOME = 'epsilon' WHERE CODICE = 'C10'");
    }
  }
}

// Given a string instead of a connection, the recordset has to obtain one itself and be as
// writable as any other. After Close its state is closed and a move is refused.
TEST_P(RecordsetTest, OpensOnAConnectionString) {
  auto rs = Recordset::create();
  rs->Open("SELECT * FROM tbRsTest ORDER BY ID", inst->connectionString(path));
  ASSERT_TRUE(rs->ActiveConnection());
  EXPECT_EQ(rs->State(), adStateOpen);
  rs->field("NOME") = QString("through the pool");
  rs->Update();
  EXPECT_EQ(otherValue("SELECT NOME FROM tbRsTest WHERE CODICE = 'A01'").toString(),
            "through the pool");
  rs->Close();
  EXPECT_EQ(rs->State(), adStateClosed);
  expectError([&] { rs->MoveFirst(); }, DbErrorKind::Other, err::ObjectClosed, "closed");
}

// Parameterised tests do not run until their suite is instantiated, and the derived suite is not
// covered by that of its base, so each needs its own line.
ZUMEL_BOTH_BACKENDS(RecordsetTest);
ZUMEL_BOTH_BACKENDS(RecordsetUpdatable);

// Recordsets made in code, with no database at all.
TEST(RecordsetInMemory, AddsEditsFiltersAndSortsRows) {
  auto rs = Recordset::create();
  rs->appendField("CODICE", FieldType::Text, 10);
  rs->appendField("QTA", FieldType::Integer);
  // Without a statement or connection, Open turns the appended fields into an empty recordset. It
  // comes after the fields, since the structure is fixed while the recordset is open, as the last
  // check shows.
  rs->Open();
  EXPECT_TRUE(rs->isDisconnected());
  EXPECT_TRUE(rs->bof() && rs->eof());
  const QList<QPair<QString, int>> rows = {{"b", 2}, {"A", 3}, {"c", 1}};
  for (const auto& r : rows) {
    rs->AddNew();
    rs->field("CODICE") = r.first;
    // Given as text on purpose: the declared field type decides what is stored, so the value is
    // read back as a 64-bit integer.
    rs->field("QTA") = QString::number(r.second);
    rs->Update();
  }
  EXPECT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(rs->field("QTA").Value().typeId(), QMetaType::LongLong);
  rs->setSort("CODICE");
  rs->MoveFirst();
  EXPECT_EQ(rs->field("CODICE").toString(), "A");
  rs->setFilter("QTA >= 2");
  // The sorted rows are A (3), b (2) and c (1), and the filter keeps the first two. It also goes
  // to its first row, so the Delete takes A and the next move arrives at b.
  EXPECT_EQ(rs->RecordCount(), 2);
  rs->Delete();
  rs->MoveNext();
  EXPECT_EQ(rs->field("CODICE").toString(), "b");
  expectError([&] { rs->appendField("X"); }, DbErrorKind::Other, 3705, "append while open");
}

}  // namespace
