// Record copies, empty table copies, dropping and testing tables, custom parameter columns
// and the years of per-year tables, on real catalogs of both backends.

#include "core/data/records.h"

#include <optional>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "docengine/schema.h"
#include "platform/db/dberror.h"
#include "platform/db/locks.h"
#include "platform/db/recordset.h"
#include "tests/support/core_fixture.h"

namespace {

using coretest::CoreDbTest;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::FieldType;
using platform::db::Recordset;
namespace db = platform::db;
namespace schema = platform::db::schema;
using schema::ColType;

// ARTICOLI: a document-row table and a narrower copy of it (no NOTE), both numbered by the
// database; a table with custom parameter columns declared out of their group order.
// CONTRATTI: per-year families. CLIENTI: a work table.
void declareRecordTables() {
  // Column order matters here: the copy below drops a column by position, and the tests count on
  // the defaults. VALUTA defaults to 1 while the other numbers default to 0, so a new row shows
  // which values came from the declaration.
  schema::TableDef src;
  src.family = "ARTICOLI";
  src.name = "tbCopSrc";
  src.columns = {{"SQZ", ColType::Identity},
                 {"NUMERO_DOC", ColType::Integer},
                 {"DESCRIZIONE", ColType::Text, 40, "''"},
                 {"QUANTITA", ColType::Double, 0, "0"},
                 {"VALUTA", ColType::Integer, 0, "1"},
                 {"UNITA_MIS2", ColType::Integer, 0, "0"},
                 {"NOTE", ColType::Text, 60},
                 {"SSMA_TimeStamp", ColType::Integer, 0, "0"}};
  src.key = {"SQZ"};
  // Starting from a full copy keeps the types, defaults and key the same in both tables, so a
  // column added to the source declaration reaches the target as well.
  schema::TableDef dst = src;
  dst.name = "tbCopDst";
  // Positions count from SQZ at 0, so NOTE is 6. A column inserted before it in the source list
  // would make this remove the wrong one.
  dst.columns.removeAt(6);  // NOTE
  schema::TableDef par;
  par.family = "ARTICOLI";
  par.name = "tbArtPar";
  // The custom columns stand in the order PARTX1, PARNM1, PARBL1, PARDT1, PARNM2. CP_SQL must
  // return them grouped, so a plain reading in table order cannot pass its test.
  par.columns = {{"CODICE", ColType::Text, 20}, {"PARTX1", ColType::Text, 20},
                 {"PARNM1", ColType::Double},   {"DESCRIZIONE", ColType::Text, 40},
                 {"PARBL1", ColType::Integer},  {"PARDT1", ColType::Text, 8},
                 {"PARNM2", ColType::Double}};
  par.key = {"CODICE"};
  schema::declare({src, dst, par});
  // The per-year tables of CONTRATTI (activity reports, service calls) are the program's.
  docengine::registerSchema();
  schema::TableDef work;
  work.family = "CLIENTI";
  work.name = "tbWork";
  // One column is enough, because the CancTBAdo tests only ask whether the table exists.
  work.columns = {{"A", ColType::Integer}};
  work.key = {"A"};
  schema::declare(work);
}

// Fixture for all tests of record and table copies. Each test starts with exactly one source row
// and one target row whose values differ in every shared column, so any value found afterwards can
// be traced to the source, to the old target or to a default.
class RecordsTest : public CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    // Both registrations come before the catalog is opened, because the tables of a catalog are
    // made from what is declared by then.
    core::registerLockSchema();
    declareRecordTables();
    art = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
    // Emptying both tables first makes the later row counts exact: 1 after an overwrite, 2 after
    // an add.
    art->Execute("DELETE FROM tbCopSrc");
    art->Execute("DELETE FROM tbCopDst");
    // The time stamp 99 exists only in this row. If it turned up in the target, CopiaRecord would
    // have copied a column that it has to leave alone.
    art->Execute(
        "INSERT INTO tbCopSrc (NUMERO_DOC, DESCRIZIONE, QUANTITA, VALUTA, UNITA_MIS2, NOTE, "
        "SSMA_TimeStamp) VALUES (10, 'VITE M6', 2.5, 3, 4, 'NOTA', 99)");
    art->Execute(
        "INSERT INTO tbCopDst (NUMERO_DOC, DESCRIZIONE, QUANTITA, VALUTA, UNITA_MIS2, "
        "SSMA_TimeStamp) VALUES (20, 'OLD', 9, 7, 8, 5)");
    // The number is read back and not assumed, since deleting rows need not restart the numbering.
    // The tests use it to tell the old row from an added one.
    oldSqz = open("SELECT SQZ FROM tbCopDst", art)->field("SQZ").toLongLong();
  }
  void TearDown() override {
    core::closeLockRegistries();
    CoreDbTest::TearDown();
  }
  // Every call runs its query again, so the tests use it to check what is stored in the database
  // and not what a recordset still holds in memory.
  Recordset::Ptr open(const QString& sql, const Connection::Ptr& cn) {
    auto rs = Recordset::create();
    rs->Open(sql, cn);
    return rs;
  }
  // Tests for the table by querying it: LIMIT 0 fetches no row, but the name must still resolve.
  // Any DbError counts as missing, whatever its cause. The name is pasted into the SQL as it
  // stands.
  bool exists(const Connection::Ptr& cn, const QString& table) {
    try {
      cn->Execute("SELECT 1 FROM " + table + " LIMIT 0");
      return true;
    } catch (const db::DbError&) {
      return false;
    }
  }
  // Looks for a part of the text in any message box shown, so a test can check the stable part of
  // a message without knowing the rest.
  bool boxMentions(const QString& text) {
    for (const QString& t : boxTexts())
      if (t.contains(text)) return true;
    return false;
  }
  Connection::Ptr art;
  qlonglong oldSqz = 0;  // the target's row before a copy
};

// ---- CopiaRecord ------------------------------------------------------------------------------

struct CopyCase {
  const char* name;
  // 1 and 3 overwrite the current record, 2 and 4 add one, and 5 clears the current one. Mode 10,
  // which does not save, has its own test.
  int mode;
  // Key field names joined by '+', or empty for no key.
  const char* key;
  // The number for the key fields. With 0 no number is given: an overwritten row keeps its own key
  // value, and an added row keeps the default.
  double numDoc;
  long rows;           // rows of the target afterwards
  bool newRow;         // the row checked is a new one (the database numbered it)
  // A null variant means that the column must be NULL in the saved row.
  QVariant numeroDoc;  // the row checked, as saved
  QVariant descrizione;
  double quantita;
  int valuta;
  int unitaMis2;
  // Either 5, kept from the old row, or 0, the default of a new one.
  int timeStamp;
};

// Runs each mode against the same starting rows and compares the saved row column by column. For
// example, adding with key QUANTITA+NUMERO_DOC and number 7 puts 7 in both fields, although the
// source holds 2.5 and 10, while the other columns come from the source.
TEST_P(RecordsTest, CopiaRecordCopiesByNameInEveryMode) {
  const std::vector<CopyCase> cases = {
      // The target lacks NOTE: the rest is copied. The key keeps the target's value with
      // number 0; the identity SQZ and the time stamp are never copied.
      {"overwrite, number 0", 1, "NUMERO_DOC", 0, 1, false, 20, "VITE M6", 2.5, 3, 4, 5},
      {"overwrite with number", 3, "NUMERO_DOC", 33, 1, false, 33, "VITE M6", 2.5, 3, 4, 5},
      {"add with number", 2, "NUMERO_DOC", 33, 2, true, 33, "VITE M6", 2.5, 3, 4, 0},
      {"add without key", 4, "", 0, 2, true, 10, "VITE M6", 2.5, 3, 4, 0},
      // Two key fields: both keep the new record's defaults.
      {"add, two keys, number 0", 2, "NUMERO_DOC+DESCRIZIONE", 0, 2, true, QVariant(), "", 2.5, 3,
       4, 0},
      {"add, two keys with number", 2, "QUANTITA+NUMERO_DOC", 7, 2, true, 7, "VITE M6", 7, 3, 4, 0},
      // Empty values: text "", numbers 0, VALUTA and UNITA_MIS2 1; the key stays.
      {"clear", 5, "NUMERO_DOC", 0, 1, false, 20, "", 0, 1, 1, 5},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the previous case: added rows go and the old row gets its first values back. The row
    // itself is never deleted, so oldSqz stays valid for the whole loop.
    art->Execute("DELETE FROM tbCopDst WHERE SQZ <> ?", {oldSqz});
    art->Execute(
        "UPDATE tbCopDst SET NUMERO_DOC = 20, DESCRIZIONE = 'OLD', QUANTITA = 9, VALUTA = 7, "
        "UNITA_MIS2 = 8, SSMA_TimeStamp = 5");
    auto source = open("SELECT * FROM tbCopSrc", art);
    // Only the old row is left at this point, so it is the current record that the overwriting and
    // clearing modes work on.
    auto target = open("SELECT * FROM tbCopDst ORDER BY SQZ", art);
    // CopiaRecord changes the key it is given, so each case needs a fresh variable.
    QString key = c.key;
    ASSERT_EQ(core::CopiaRecord(c.mode, target, source, key, c.numDoc), 0);
    // On return the key holds only its first field name: NUMERO_DOC+DESCRIZIONE comes back as
    // NUMERO_DOC, and an empty key stays empty.
    EXPECT_EQ(key, QString(c.key).section('+', 0, 0));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();

    EXPECT_EQ(open("SELECT * FROM tbCopDst", art)->RecordCount(), c.rows);
    // The identity is the database's own: a new row gets a new one, the old row keeps its.
    auto saved = Recordset::create();
    // After the reset there is one old row and at most one added row, so either condition must
    // find exactly one record.
    saved->Open(
        c.newRow ? "SELECT * FROM tbCopDst WHERE SQZ <> ?" : "SELECT * FROM tbCopDst WHERE SQZ = ?",
        art, db::adOpenKeyset, db::adLockOptimistic, {oldSqz});
    ASSERT_EQ(saved->RecordCount(), 1);
    // NULL needs a check of its own, because converting it to a number gives 0 and would hide the
    // difference.
    if (c.numeroDoc.isNull())
      EXPECT_TRUE(saved->field("NUMERO_DOC").isNull());
    else
      EXPECT_EQ(saved->field("NUMERO_DOC").toLongLong(), c.numeroDoc.toLongLong());
    EXPECT_EQ(saved->field("DESCRIZIONE").toString(), c.descrizione.toString());
    EXPECT_DOUBLE_EQ(saved->field("QUANTITA").toDouble(), c.quantita);
    EXPECT_EQ(saved->field("VALUTA").Value().toInt(), c.valuta);
    EXPECT_EQ(saved->field("UNITA_MIS2").Value().toInt(), c.unitaMis2);
    EXPECT_EQ(saved->field("SSMA_TimeStamp").Value().toInt(), c.timeStamp);
  }
}

// Mode 10 fills the current record but leaves it in edit. The stored row still reads OLD until the
// caller runs Update, and a caller who forgets that call saves nothing.
TEST_P(RecordsTest, CopiaRecordMode10LeavesTheChangesToTheCaller) {
  auto source = open("SELECT * FROM tbCopSrc", art);
  auto target = open("SELECT * FROM tbCopDst", art);
  ASSERT_EQ(core::CopiaRecord(10, target, source, QString("NUMERO_DOC"), 0), 0);
  EXPECT_EQ(target->field("DESCRIZIONE").toString(), "VITE M6");
  EXPECT_EQ(target->EditMode(), db::adEditInProgress);
  EXPECT_EQ(open("SELECT DESCRIZIONE FROM tbCopDst", art)->field("DESCRIZIONE").toString(), "OLD");
  target->Update();
  EXPECT_EQ(open("SELECT DESCRIZIONE FROM tbCopDst", art)->field("DESCRIZIONE").toString(),
            "VITE M6");
}

// Flags exist as fields of their own only in recordsets made in code.
TEST_P(RecordsTest, CopiaRecordClearsEachKindOfField) {
  // Builds a recordset without a connection: the fields must be appended before Open, and the
  // single row is then the current record that CopiaRecord works on.
  auto make = [](bool flag, const QString& text, double amount, int currency) {
    auto rs = Recordset::create();
    rs->appendField("FLAG", FieldType::Bool);
    rs->appendField("TESTO", FieldType::Text, 20);
    rs->appendField("IMPORTO", FieldType::Double);
    rs->appendField("VALUTA", FieldType::Integer);
    rs->Open();
    rs->AddNew();
    rs->field("FLAG") = flag;
    rs->field("TESTO") = text;
    rs->field("IMPORTO") = amount;
    rs->field("VALUTA") = currency;
    rs->Update();
    return rs;
  };
  // Source and target values differ from the cleared ones as well as from each other, except for
  // the flag, so neither a plain copy nor an untouched number or text can pass.
  auto source = make(true, "ABC", 3.5, 7);
  auto target = make(true, "XYZ", 8.25, 9);
  ASSERT_EQ(core::CopiaRecord(5, target, source, QString(), 0), 0);
  // The flag and the text are compared as whole variants. After conversion, an unset value would
  // look the same as false or an empty text.
  EXPECT_EQ(target->field("FLAG").Value(), QVariant(false));
  EXPECT_EQ(target->field("TESTO").Value(), QVariant(QString("")));
  EXPECT_EQ(target->field("IMPORTO").Value().toDouble(), 0.0);
  // VALUTA is a number but clears to 1, not to 0 like IMPORTO, just as it does in the table test.
  EXPECT_EQ(target->field("VALUTA").Value().toInt(), 1);
}

// A date field (recordsets made in code) becomes day 0 of the date serial numbers.
TEST_P(RecordsTest, CopiaRecordClearsADateFieldToDayZero) {
  auto make = [](const QDate& day) {
    auto rs = Recordset::create();
    rs->appendField("DATAREG", FieldType::Date);
    rs->Open();
    rs->AddNew();
    rs->field("DATAREG") = day;
    rs->Update();
    return rs;
  };
  auto source = make(QDate(2026, 3, 1));
  auto target = make(QDate(2025, 7, 9));
  ASSERT_EQ(core::CopiaRecord(5, target, source, QString(), 0), 0);
  // Serial day 0 is 30 December 1899, so day 1 is the 31st. The source date must not appear,
  // because mode 5 clears and does not copy.
  EXPECT_EQ(target->field("DATAREG").Value().toDate(), QDate(1899, 12, 30));
}

struct CopyRefusalCase {
  const char* name;
  int mode;
  bool otherHoldsTheRow;  // else the target is a join, whose rows cannot be added
};

// The copy stops with -1 when the target's lock procedure refuses the add or the save; the
// target keeps its rows.
TEST_P(RecordsTest, CopiaRecordFailsWhenTheTargetRefuses) {
  const std::vector<CopyRefusalCase> cases = {
      {"save of a row another workstation holds", 1, true},
      {"add to rows that cannot be written", 2, false},
  };
  // A second connection to the same catalog file that differs only in its application name. Its
  // lock registry therefore stands for another workstation, and a row it locks is held against the
  // fixture's connection.
  db::ConnectionInfo info =
      db::ConnectionInfo::parse(inst->connectionString(core::session().PathDitta + "ARTICOLI.mdf"));
  info.applicationName = "Zumel/ANNA@WS-B";
  auto anna = Connection::create();
  anna->Open(info.toString());
  auto annaLocks = core::lockRegistryFor(anna);
  for (const CopyRefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the boxes of the previous case, so the check below proves that this case showed one.
    platform::ui::Dialogs::clearShown();
    if (c.otherHoldsTheRow) {
      // The lock names the row by family, table and key text, and must be held before CopiaRecord
      // tries to save. The key is the old row's SQZ, the one record in the target.
      ASSERT_TRUE(annaLocks->tryLock(
          {"ARTICOLI", "tbCopDst", db::LockKey::keyText({QVariant(oldSqz)})}, 7));
    }
    auto source = open("SELECT * FROM tbCopSrc", art);
    // The join still yields one record, since the source's document number 10 differs from the
    // target's 20. The refusal therefore comes from the join not being writable and not from an
    // empty result.
    auto target =
        open(c.otherHoldsTheRow
                 ? "SELECT * FROM tbCopDst"
                 : "SELECT a.* FROM tbCopDst a JOIN tbCopSrc b ON b.NUMERO_DOC <> a.NUMERO_DOC",
             art);
    EXPECT_EQ(core::CopiaRecord(c.mode, target, source, QString("NUMERO_DOC"), 0), -1);
    EXPECT_FALSE(boxTexts().isEmpty());
    annaLocks->releaseAll();
    // A single row that still reads OLD shows that neither half of a failed copy was stored: no
    // added record and no changed field.
    auto after = open("SELECT * FROM tbCopDst", art);
    EXPECT_EQ(after->RecordCount(), 1);
    EXPECT_EQ(after->field("DESCRIZIONE").toString(), "OLD");
  }
}

TEST_P(RecordsTest, CopiaRecordShowsTheFieldItStoppedAt) {
  auto source = open("SELECT * FROM tbCopSrc", art);
  // Rows over a join cannot be written.
  auto target =
      open("SELECT a.SQZ, a.DESCRIZIONE FROM tbCopDst a JOIN tbCopDst b ON a.SQZ = b.SQZ", art);
  // SQZ comes first in the target but is never copied, so DESCRIZIONE is the first field written
  // and the one that the message must name.
  EXPECT_EQ(core::CopiaRecord(10, target, source, QString("NUMERO_DOC"), 0), -1);
  EXPECT_TRUE(boxMentions("Sect. (S09-CopiaRecord) Field name [DESCRIZIONE / 10] ..."))
      << boxTexts().join("\n").toStdString();
}

// ---- CreaTBAdo --------------------------------------------------------------------------------

TEST_P(RecordsTest, CreaTBAdoMakesAnEmptyCopyInAnotherCatalog) {
  // A column the company added to the source table travels with the copy.
  art->Execute(GetParam() == Backend::SQLite
                   ? "ALTER TABLE tbCopSrc ADD COLUMN PARNM7 REAL DEFAULT 5"
                   : "ALTER TABLE tbCopSrc ADD COLUMN PARNM7 double precision DEFAULT 5");
  auto cli = inst->open(clientiPath());
  // The call gives no result to test, so success shows only in the absence of a message box and in
  // the table found afterwards.
  core::CreaTBAdo(art, "tbCopSrc", cli, "tbCopSrc");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();

  auto copy = open("SELECT * FROM tbCopSrc", cli);
  EXPECT_EQ(copy->RecordCount(), 0);
  // Eight declared columns plus PARNM7, which exists only in the real table. The copy therefore
  // follows the table as it is in the catalog and not just its declaration.
  EXPECT_EQ(copy->fields().Count(), 9);
  // Defaults and the database's numbering apply to a new row; the key writes rows back.
  cli->Execute("INSERT INTO tbCopSrc (NUMERO_DOC) VALUES (1)");
  // The recordset was opened while the table was empty, so it must run its query again to see the
  // inserted row.
  copy->Requery();
  ASSERT_EQ(copy->RecordCount(), 1);
  EXPECT_GT(copy->field("SQZ").toLongLong(), 0);
  EXPECT_EQ(copy->field("VALUTA").Value().toInt(), 1);
  EXPECT_EQ(copy->field("DESCRIZIONE").toString(), "");
  EXPECT_DOUBLE_EQ(copy->field("PARNM7").toDouble(), 5.0);
  copy->field("NOTE") = "SCRITTA";
  copy->Update();
  EXPECT_EQ(open("SELECT NOTE FROM tbCopSrc", cli)->field("NOTE").toString(), "SCRITTA");
}

// Each failing call must name the step it reached and both tables as they were passed. The first
// two cases stop before the query is run, the third while it runs.
TEST_P(RecordsTest, CreaTBAdoReportsTheStepAndBothTables) {
  auto cli = inst->open(clientiPath());
  struct Case {
    const char* sourceTable;
    const char* targetTable;
    const char* step;
  };
  const std::vector<Case> cases = {
      {"tbNonDichiarata", "tbCopia", "Pre-Query ..."},
      {"tbCopDst", "tbCopia; DROP TABLE tbClienti", "Pre-Query ..."},
      {"tbCopDst", "tbClienti", "Processing Query ..."},  // the target exists
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targetTable);
    platform::ui::Dialogs::clearShown();
    core::CreaTBAdo(art, c.sourceTable, cli, c.targetTable);
    EXPECT_TRUE(boxMentions(QString("Sect. CreaTBAdo() ") + c.step + "\r\n[Origin TB:" +
                            c.sourceTable + " Target TB:" + c.targetTable + "]"))
        << boxTexts().join("\n").toStdString();
  }
  // The refused copies left no table behind, and tbClienti survived both the DROP written in the
  // second target name and the attempt to create it again.
  EXPECT_FALSE(exists(cli, "tbCopia"));
  EXPECT_TRUE(exists(cli, "tbClienti"));
}

// ---- CancTBAdo --------------------------------------------------------------------------------

TEST_P(RecordsTest, CancTBAdoTestsAndDropsByExactName) {
  struct Case {
    const char* name;
    // 1 only tests for the table, 0 drops it.
    int mode;
    bool existsBefore;
    // In mode 1, -1 means that the table exists and 0 that it does not. In mode 0, 0 means that
    // the table is gone, even if it was never there.
    int result;
    bool existsAfter;
  };
  // TBWORK finds tbWork because case is ignored, but tbWor does not, because the beginning of a
  // name is no match.
  const std::vector<Case> cases = {
      {"tbWork", 1, false, 0, false}, {"tbWork", 1, true, -1, true}, {"TBWORK", 1, true, -1, true},
      {"tbWor", 1, true, 0, true},    {"tbWork", 0, true, 0, false}, {"tbWork", 0, false, 0, false},
  };
  auto cli = inst->open(clientiPath());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode) +
                 (c.existsBefore ? " existing" : " missing"));
    // Each case sets up its own starting state, so the rows of the list can be reordered or
    // extended freely.
    if (c.existsBefore)
      schema::ensureTable(*cli, "tbWork");
    else
      cli->Execute("DROP TABLE IF EXISTS tbWork");
    ASSERT_EQ(exists(cli, "tbWork"), c.existsBefore);
    EXPECT_EQ(core::CancTBAdo(cli, c.name, c.mode), c.result);
    EXPECT_EQ(exists(cli, "tbWork"), c.existsAfter);
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
  // A dropped table is made again when the catalog next asks for it.
  schema::ensureTable(*cli, "tbWork");
  EXPECT_TRUE(exists(cli, "tbWork"));
}

TEST_P(RecordsTest, CancTBAdoOnAClosedConnection) {
  auto closed = Connection::create();
  // The connection was never opened. Here -1 reports a failure, unlike the "exists" of mode 1, and
  // the box names the table.
  EXPECT_EQ(core::CancTBAdo(closed, "tbWork", 0), -1);
  EXPECT_TRUE(boxMentions("Sect. CancTBAdo() - tbWork")) << boxTexts().join("\n").toStdString();
}

// ---- CP_SQL -----------------------------------------------------------------------------------

TEST_P(RecordsTest, CP_SQLAppendsTheCustomColumnsByGroup) {
  // One column added by the company, after the declared ones.
  art->Execute(GetParam() == Backend::SQLite
                   ? "ALTER TABLE tbArtPar ADD COLUMN PARNM9 REAL"
                   : "ALTER TABLE tbArtPar ADD COLUMN PARNM9 double precision");
  struct Case {
    const char* table;
    int result;
    const char* selectList;
  };
  // The result tells whether the table was found: -1 for a known one, even without custom columns,
  // and 0 for an unknown one. PARNM9 is listed next to PARNM1 and PARNM2, although it was added
  // last and never declared.
  const std::vector<Case> cases = {
      {"tbArtPar", -1, "CODICE, DESCRIZIONE, PARNM1, PARNM2, PARNM9, PARTX1, PARDT1, PARBL1"},
      {"tbCopDst", -1, "CODICE, DESCRIZIONE"},  // no custom columns: unchanged
      {"tbNonEsiste", 0, "CODICE, DESCRIZIONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // CP_SQL appends to the list it is given, so each case starts again from the same two columns.
    QString list = "CODICE, DESCRIZIONE";
    EXPECT_EQ(core::CP_SQL("ARTICOLI", c.table, list), c.result);
    // PostgreSQL folds unquoted names to lower case, so the lists are compared without regard to
    // case.
    EXPECT_EQ(list.compare(c.selectList, Qt::CaseInsensitive), 0) << list.toStdString();
  }
}

// ---- ELabAnnTbs -------------------------------------------------------------------------------

TEST_P(RecordsTest, ELabAnnTbsListsTheYearsNewestFirst) {
  auto contr = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  // tbMov23 is a near miss: its first six letters are tbMov2 and not tbMovv, so 2023 must not
  // appear among the years.
  for (const char* t : {"tbMovv24", "tbMovv25", "tbMovv26", "tbMov23"})
    schema::ensureTable(*contr, t);
  // Eleven tables, 2015 to 2025, are one more than the ten places of the list, so the oldest year
  // has to drop out.
  for (int yy = 15; yy <= 25; ++yy) schema::ensureTable(*contr, "tbChiam" + QString::number(yy));

  struct Case {
    const char* dataLogin;
    const char* condition;
    QStringList years;
  };
  const std::vector<Case> cases = {
      {"150625", "SubString(Name, 1, 6) = 'tbMovv'", {"2026", "2025", "2024"}},
      // 29 February is read in every year.
      {"290224", "SubString(Name, 1, 6) = 'tbMovv'", {"2026", "2025", "2024"}},
      {"150625",
       "SubString(Name, 1, 7) = 'tbChiam'",
       {"2025", "2024", "2023", "2022", "2021", "2020", "2019", "2018", "2017", "2016"}},
      {"150625", "SubString(Name, 1, 7) = 'tbNulla'", {}},
  };
  core::Session& s = core::session();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    s.DataLogin = c.dataLogin;
    // All ten places start with a wrong year, so a place that ELabAnnTbs fails to overwrite or
    // empty is noticed.
    s.AnniTab = QStringList(10, "1999");
    core::ELabAnnTbs("CONTRATTI", c.condition);
    // The list always has ten places: three years found are followed by seven empty texts, and no
    // match at all leaves ten.
    QStringList expected = c.years;
    while (expected.size() < 10) expected << QString();
    EXPECT_EQ(s.AnniTab, expected);
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
}

// TEST_P bodies run only once they are instantiated with parameters. This gives every test above
// one run per backend, which GetParam tells apart.
ZUMEL_BOTH_BACKENDS(RecordsTest);

}  // namespace
