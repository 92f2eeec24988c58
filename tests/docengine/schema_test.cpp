// The document and stock tables on both backends: declarations that resolve every concrete
// name to the right family member, tables created on demand for a year, a book or a deposit,
// the deposit of a stored header choosing its stock tables, row keys and text rows, and date
// texts compared in SQL.

#include "core/data/schema.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

#include "core/session/session.h"
#include "docengine/documents.h"
#include "docengine/schema.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "tests/support/backend.h"

namespace {

using platform::db::Backend;
using platform::db::Connection;
namespace schema = platform::db::schema;

TEST(DocSchema, DeclarationsResolveEveryFamilyMember) {
  docengine::registerSchema();
  // The count is taken after the first registration and compared after the second, so a second
  // call must replace or skip what is already declared rather than add to it. The database tests
  // rely on this, since their SetUp registers the tables again for each test.
  const int count = schema::tablesOf("FATTURE").size() + schema::tablesOf("ARTICOLI").size();
  docengine::registerSchema();
  EXPECT_EQ(count, schema::tablesOf("FATTURE").size() + schema::tablesOf("ARTICOLI").size());

  // Each concrete name must land on the header or the row shape, never on the other one:
  // "tbMov{suffix}" also matches "tbMovv25" and "tbMovCar25" by its letters.
  struct Case {
    // The database the name is looked up in; the same pattern can be declared in two of them, as
    // tbMov{suffix} is in MOVIMENT and BOLLE.
    const char* family;
    const char* table;
    // The name as declared, with {suffix} left in place, so the test sees which declaration
    // matched and not merely that one did.
    const char* declared;
  };
  // The suffix depends on the family: "25" is a year in tbMovFV25, "B25" a book and its year in
  // tbMovB25, "2" a deposit in tbArt2. tbMovvna25 must find tbMovvNA{suffix}, so letter case does
  // not count. tbSituaz0 ends in a digit but has its own declaration, which must win over
  // tbSituaz{suffix}.
  const std::vector<Case> cases = {
      {"FATTURE", "tbMovFV25", "tbMovFV{suffix}"},   {"FATTURE", "tbMovvFV25", "tbMovvFV{suffix}"},
      {"FATTURE", "tbMovvna25", "tbMovvNA{suffix}"}, {"MOVIMENT", "tbMovOC", "tbMovOC"},
      {"MOVIMENT", "tbMovvOC", "tbMovvOC"},          {"MOVIMENT", "tbMov25", "tbMov{suffix}"},
      {"MOVIMENT", "tbMovv25", "tbMovv{suffix}"},    {"BOLLE", "tbMovB25", "tbMov{suffix}"},
      {"BOLLE", "tbMovvB25", "tbMovv{suffix}"},      {"BOLLE", "tbMovCar25", "tbMovCar{suffix}"},
      {"BOLLE", "tbMovvCar25", "tbMovvCar{suffix}"}, {"ARTICOLI", "tbArt", "tbArt"},
      {"ARTICOLI", "tbArt2", "tbArt{suffix}"},       {"ARTICOLI", "tbSituaz", "tbSituaz"},
      {"ARTICOLI", "tbSituaz3", "tbSituaz{suffix}"}, {"ARTICOLI", "tbSituaz0", "tbSituaz0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // The assertion below ends the test on a null result, because the line after it reads through
    // the pointer.
    const schema::TableDef* t = schema::find(c.table, c.family);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, c.declared);
  }
  // Headers are keyed by NUMERO_DOC, document rows and parcels by SQZ. The keys are asked for by
  // concrete name, so the lookup has to pass through the pattern first.
  EXPECT_EQ(schema::keyOf("tbMovFV25", "FATTURE"), QStringList{"NUMERO_DOC"});
  EXPECT_EQ(schema::keyOf("tbMovvFV25", "FATTURE"), QStringList{"SQZ"});
  EXPECT_EQ(schema::keyOf("tbSituaz2", "ARTICOLI"), QStringList{"SQZ"});

  // SQL takes column names without regard to case, so two spellings of one name in a list would
  // clash when the table is created. The names are therefore compared in upper case.
  for (const auto& cols : {docengine::headerColumns(), docengine::rowColumns()}) {
    QSet<QString> seen;
    for (const auto& c : cols) {
      EXPECT_FALSE(seen.contains(c.name.toUpper())) << "twice: " << c.name.toStdString();
      seen.insert(c.name.toUpper());
    }
  }
}

// Names of other tables that share a family's letters must not resolve to the family: a
// year is two digits, a deposit a number from 2, a book's tables end in the year.
TEST(DocSchema, FamiliesTakeOnlyTheirOwnSuffixes) {
  docengine::registerSchema();
  struct FamilyNameCase {
    const char* family;
    const char* table;
    const char* declared;  // nullptr: no declaration may match
  };
  // The refused names each break one rule: tbArt0 and tbArt1 are below the first numbered deposit,
  // tbSituaz02 has a leading zero, tbMovFV2025 a four-digit year, tbMov5 a one-digit one. tbMovX25
  // fails in MOVIMENT, where only a year may follow, while tbMov225 passes in BOLLE as book "2" of
  // year 25. An empty family must not let tbArtPar or tbMovimenti through either. The fixed names
  // at the end resolve to themselves.
  const std::vector<FamilyNameCase> familyNameCases = {{"ARTICOLI", "tbArticoli", "tbArticoli"},
                                                       {"ARTICOLI", "tbArtPar", nullptr},
                                                       {"", "tbArtPar", nullptr},
                                                       {"MOVIMENT", "tbMovimenti", nullptr},
                                                       {"BOLLE", "tbMovimenti", nullptr},
                                                       {"", "tbMovimenti", nullptr},
                                                       {"ARTICOLI", "tbArt0", nullptr},
                                                       {"ARTICOLI", "tbArt1", nullptr},
                                                       {"ARTICOLI", "tbArt12", "tbArt{suffix}"},
                                                       {"ARTICOLI", "tbSituazA", nullptr},
                                                       {"ARTICOLI", "tbSituaz02", nullptr},
                                                       {"FATTURE", "tbMovFV2025", nullptr},
                                                       {"FATTURE", "tbMovFVA5", nullptr},
                                                       {"MOVIMENT", "tbMov5", nullptr},
                                                       {"MOVIMENT", "tbMovX25", nullptr},
                                                       {"BOLLE", "tbMov225", "tbMov{suffix}"},
                                                       {"BOLLE", "tbMovCarX", nullptr},
                                                       {"BOLLE", "tbBol25", "tbBol{suffix}"},
                                                       {"BOLLE", "tbBolX", nullptr},
                                                       {"VARIE", "tbCausaliMg", "tbCausaliMg"},
                                                       {"CONTAB", "tbVincoli", "tbVincoli"},
                                                       {"CLIENTI", "tbFornitori", "tbFornitori"},
                                                       {"ARTICOLI", "tbDepositi", "tbDepositi"},
                                                       {"ANNI", "tbCnMateriali", "tbCnMateriali"},
                                                       {"ARTICOLI", "tbUltVend", "tbUltVend"},
                                                       {"ARTICOLI", "tbDist", "tbDist"},
                                                       {"ARTICOLI", "tbDistt", "tbDistt"},
                                                       {"PRODUZ", "tbSdPrd", "tbSdPrd"},
                                                       {"PRODUZ", "tbSdPrdd", "tbSdPrdd"}};
  for (const FamilyNameCase& c : familyNameCases) {
    SCOPED_TRACE(std::string(c.family) + "." + c.table);
    const schema::TableDef* t = schema::find(c.table, c.family);
    if (!c.declared) {
      // The message reads t->name although null is the expected value: GoogleTest evaluates the
      // streamed part only when the comparison fails, and then t points to a declaration.
      EXPECT_EQ(t, nullptr) << t->name.toStdString();
    } else {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->name, c.declared);
    }
  }
}

// Older headers keep CNT as text; the flag reads them all the same.
TEST(DocSchema, FlagsReadNumbersAndOlderTexts) {
  struct FlagTextCase {
    QVariant stored;
    bool expected;
  };
  // A number counts as set when it is not zero, so -1 is as true as 1. A text is read without its
  // surrounding blanks, as a number or as the word True; null, the empty text and a text that is
  // neither, such as "x", are cleared.
  const std::vector<FlagTextCase> flagTextCases = {{QVariant(), false},
                                                   {0, false},
                                                   {1, true},
                                                   {-1, true},
                                                   {QString(""), false},
                                                   {QString("0"), false},
                                                   {QString("1"), true},
                                                   {QString(" -1 "), true},
                                                   {QString("True"), true},
                                                   {QString("False"), false},
                                                   {QString("x"), false}};
  for (const FlagTextCase& c : flagTextCases) {
    // The trace shows the value as text, so null and the empty text look alike in a failure
    // message, as do the number 0 and the text "0".
    SCOPED_TRACE(c.stored.toString().toStdString());
    EXPECT_EQ(docengine::flagValue(c.stored), c.expected);
  }
}

// Each test gets its own temporary installation on the backend given as parameter, so tables and
// rows made by one test are not seen by the next.
class DocTablesDb : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    inst = std::make_unique<testsupport::TempInstallation>(GetParam());
    core::registerSchema();
    docengine::registerSchema();
  }
  // GoogleTest calls this after a skipped or failed SetUp too; resetting an empty pointer does
  // nothing then. The date order belongs to the session, which outlives the test, so it is put
  // back here for the tests that follow one that changed it.
  void TearDown() override {
    core::session().FmtData6 = "ddmmyy";
    inst.reset();
  }

  // Opens a family's database in the company folder of the session. Calling it again for the same
  // family reaches the same tables, which lets a test create one year beside another.
  Connection::Ptr open(const QString& family) {
    return inst->open(core::session().PathDitta + family + ".mdf");
  }
  // Names of the columns of a table, upper case.
  static QSet<QString> columnsOf(Connection& cn, const QString& table) {
    // The condition matches no row, but the result still describes its columns, so this works on
    // an empty table and needs no catalogue query that would differ between the backends.
    QSqlQuery q = cn.exec("SELECT * FROM " + table + " WHERE 1 = 0");
    QSet<QString> out;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) out.insert(r.fieldName(i).toUpper());
    return out;
  }
  // Gives the first column of the first row as a whole number, or -1 when there is no row. A count
  // of 0 can thus be told from an empty result, but a null value also reads as 0.
  static qlonglong scalar(Connection& cn, const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = cn.exec(sql, params);
    return q.next() ? q.value(0).toLongLong() : -1;
  }

  // Owns the installation. The tests keep their connections in local variables, so these are gone
  // before TearDown removes it.
  std::unique_ptr<testsupport::TempInstallation> inst;
};

TEST_P(DocTablesDb, FamiliesAreCreatedOnDemandWithTheirColumns) {
  struct Case {
    QString family;
    QString table;
    QStringList columns;
  };
  // These lists are samples of the columns, not the full declarations; the test checks that they
  // are present and accepts others beside them.
  const QStringList head{"NUMERO_DOC", "NUMERO", "NUMEROBIS", "DATA",   "DEPOSITO", "FISCMG",
                         "NOMOVMAG",   "RUNDOC", "EVASO",     "TOTIND", "SCADDAT5", "SCONTOVAL"};
  const QStringList rows{"NUMERO_DOC", "SQZ",  "NUMERO", "QUANTITA", "ESCL",   "ELABROF",
                         "RUN",        "VX10", "VX9",    "DDT_DATA", "SQZART", "CODICE11"};
  const QStringList stock{"NUMERO", "QUANTITA", "ORDINATO", "IMPEGNATO", "DATA_ULTSC"};
  const QStringList parcels{"NUMERO", "SQZ", "VAR1", "CODICE_CF", "IMPEGNATO", "DATA"};
  using namespace docengine;
  const std::vector<Case> cases = {
      // Two years side by side: each gets its own indexes.
      {"FATTURE", docTable(10, "24"), head},
      {"FATTURE", docTable(10, "25"), head},
      {"FATTURE", docRowTable(10, "25"), rows},
      {"FATTURE", docRowTable(14, "25"), rows},
      {"MOVIMENT", docTable(6, "25"), head},
      {"MOVIMENT", docRowTable(6, "25"), rows},
      {"MOVIMENT", movementTable("25"), head},
      {"BOLLE", deliveryNoteTable("", "25"), head},
      {"BOLLE", deliveryNoteTable("B", "25"), head},
      {"BOLLE", deliveryNoteRowTable("B", "25"), rows},
      {"BOLLE", receivingNoteRowTable("25"), rows},
      {"ARTICOLI", stockTable(""), stock},
      {"ARTICOLI", stockTable("2"), stock},
      {"ARTICOLI", parcelTable(""), parcels},
      {"ARTICOLI", parcelTable("2"), parcels},
      {"ARTICOLI", commitmentTable(), {"RIFMAG", "NUMERO", "SQZ", "TIPO", "RIFORD", "DATA"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QString(c.family + "." + c.table).toStdString());
    auto cn = open(c.family);
    // Only the concrete name is passed; the columns come from the pattern it resolves to. A name
    // that landed on the row shape instead of the header shape would show up below as missing
    // columns.
    schema::ensureTable(*cn, c.table);
    const QSet<QString> have = columnsOf(*cn, c.table);
    for (const QString& col : c.columns) EXPECT_TRUE(have.contains(col)) << col.toStdString();
  }
}

// A header's DEPOSITO, as stored, picks the stock tables: null and 0 the main deposit's,
// 1 the tables followed by "2".
TEST_P(DocTablesDb, StoredDepositChoosesTheStockTables) {
  using namespace docengine;
  auto fat = open(docDatabase(10));
  auto art = open(stockDatabase());
  const QString head = docTable(10, "25");
  schema::ensureTable(*fat, head);
  // DEPOSITO is left out here, so the first header stores null where the second stores 0. Both
  // must lead to the main deposit.
  fat->Execute("INSERT INTO " + head + " (NUMERO, DATA) VALUES (?, ?)", {1, "150325"});
  fat->Execute("INSERT INTO " + head + " (NUMERO, DATA, DEPOSITO) VALUES (?, ?, ?)",
               {2, "150325", 0});
  fat->Execute("INSERT INTO " + head + " (NUMERO, DATA, DEPOSITO) VALUES (?, ?, ?)",
               {3, "150325", 1});

  // The order by NUMERO fixes the sequence null, 0, 1 that the expected name lists below follow.
  QSqlQuery q = fat->exec("SELECT NUMERO, DEPOSITO FROM " + head + " ORDER BY NUMERO");
  QStringList stockNames, parcelNames;
  while (q.next()) {
    // The stored value is handed over as it was read, so that null reaches the function. A stored
    // 1 gives the suffix "2", hence tbArt2 and tbSituaz2.
    const QString suffix = depositSuffix(q.value(1));
    stockNames << stockTable(suffix);
    parcelNames << parcelTable(suffix);
    // The second header asks for tbArt and tbSituaz again. Ensuring a table that exists must keep
    // its rows, or the count of 2 in tbArt below would come out as 1.
    schema::ensureTable(*art, stockTable(suffix));
    schema::ensureTable(*art, parcelTable(suffix));
    art->Execute("INSERT INTO " + stockTable(suffix) + " (NUMERO, QUANTITA) VALUES (?, ?)",
                 {q.value(0), 5});
    art->Execute("INSERT INTO " + parcelTable(suffix) + " (NUMERO, QUANTITA) VALUES (?, ?)",
                 {q.value(0), 5});
  }
  EXPECT_EQ(stockNames, (QStringList{"tbArt", "tbArt", "tbArt2"}));
  EXPECT_EQ(parcelNames, (QStringList{"tbSituaz", "tbSituaz", "tbSituaz2"}));
  EXPECT_EQ(scalar(*art, "SELECT COUNT(*) FROM tbArt"), 2);
  EXPECT_EQ(scalar(*art, "SELECT COUNT(*) FROM tbArt2"), 1);
  EXPECT_EQ(scalar(*art, "SELECT COUNT(*) FROM tbSituaz2"), 1);
  // The dated commitments are one table for every deposit, apart from the parcels.
  schema::ensureTable(*art, commitmentTable());
  // A result of 0 shows that the table exists and that no parcel row was written to it under a
  // similar name.
  EXPECT_EQ(scalar(*art, "SELECT COUNT(*) FROM tbSituaz0"), 0);
}

TEST_P(DocTablesDb, RowsGetIncreasingKeysAndTextRowsNoArticle) {
  using namespace docengine;
  auto fat = open(docDatabase(14));
  const QString rows = docRowTable(14, "25");
  schema::ensureTable(*fat, rows);
  // No NUMERO is given, so the article stays null; this is what makes it a text row.
  fat->Execute("INSERT INTO " + rows + " (NUMERO_DOC, DESCRIZION) VALUES (?, ?)",
               {7, "Delivery as agreed"});
  fat->Execute("INSERT INTO " + rows + " (NUMERO_DOC, NUMERO, QUANTITA) VALUES (?, ?, ?)",
               {7, 15, 2.5});
  fat->Execute("INSERT INTO " + rows + " (NUMERO_DOC, NUMERO, QUANTITA) VALUES (?, ?, ?)",
               {7, 16, 1});

  QSqlQuery q = fat->exec("SELECT SQZ, NUMERO, VALUTA, ESCL, RUN, UNITA_MIS2 FROM " + rows +
                              " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                          {7});
  // Starting from 0 requires the first key to be positive. The query sorts by SQZ, so the strict
  // comparison in the loop fails if two rows share a key or if one has none.
  qlonglong lastSqz = 0;
  int textRows = 0, stockRows = 0;
  while (q.next()) {
    EXPECT_GT(q.value(0).toLongLong(), lastSqz);
    lastSqz = q.value(0).toLongLong();
    // Flags start cleared, the factors neutral.
    EXPECT_EQ(q.value(2).toDouble(), 1.0);
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_EQ(q.value(4).toInt(), 0);
    // The INSERTs leave UNITA_MIS2 out, and the function must turn whatever is stored then into 1,
    // so that multiplying or dividing by it leaves a quantity as it is.
    EXPECT_EQ(unitFactor(q.value(5)), 1.0);
    if (isTextRow(q.value(1))) ++textRows;
    if (movesStock(q.value(1), 0)) ++stockRows;
  }
  // Of the three rows only the first has no article; the ones for articles 15 and 16 move stock.
  EXPECT_EQ(textRows, 1);
  EXPECT_EQ(stockRows, 2);
}

TEST_P(DocTablesDb, DateTextsCompareAsDatesInTheInstallationOrder) {
  using namespace docengine;
  auto bol = open(docDatabase(12));
  const QString head = deliveryNoteTable("", "25");
  schema::ensureTable(*bol, head);
  struct Case {
    const char* order;
    const char* march;
    const char* april;
  };
  // Compared as texts the April date would sort before the March one.
  for (const Case& c : {Case{"ddmmyy", "150325", "010425"}, Case{"mmddyy", "031525", "040125"}}) {
    SCOPED_TRACE(c.order);
    // The order is set before dateSql and documentDate are called below, since both have to read
    // DATA in the order of the session.
    core::session().FmtData6 = c.order;
    // The rows of the previous round hold texts in the other order and would be misread in this
    // one.
    bol->Execute("DELETE FROM " + head);
    bol->Execute("INSERT INTO " + head + " (NUMERO, DATA) VALUES (?, ?)", {1, c.march});
    bol->Execute("INSERT INTO " + head + " (NUMERO, DATA) VALUES (?, ?)", {2, c.april});
    const QString d = dateSql("DATA");
    // The bound is an ISO date, so the expression has to turn "010425" into something comparable
    // with 2025-04-01. Only the April row reaches it, the limit itself included.
    EXPECT_EQ(scalar(*bol, "SELECT NUMERO FROM " + head + " WHERE " + d + " >= ?", {"2025-04-01"}),
              2);
    EXPECT_EQ(scalar(*bol, "SELECT NUMERO FROM " + head + " ORDER BY " + d + " LIMIT 1"), 1);
    // The conversion in C++ must agree with the one in SQL: both day-first "010425" and
    // month-first "040125" are 1 April 2025.
    EXPECT_EQ(documentDate(c.april), QDate(2025, 4, 1));
  }
}

// A book's tables are made only for the main book and for the books listed for the year.
TEST_P(DocTablesDb, DeliveryNoteTablesOnlyForListedBooks) {
  using namespace docengine;
  auto bol = open(docDatabase(12));
  // This table lists the further books of year 25. The main book, written as an empty name, needs
  // no entry in it.
  schema::ensureTable(*bol, "tbBol25");
  bol->Execute("INSERT INTO tbBol25 (CODICE, TIPO) VALUES (?, ?)", {"B", "Second book"});
  EXPECT_EQ(deliveryBooks(*bol, "25"), QStringList{"B"});
  ensureDeliveryNoteTables(*bol, "", "25");
  // The book is listed as "B" and asked for as "b": the lookup ignores case.
  ensureDeliveryNoteTables(*bol, "b", "25");
  // Counting in a missing table throws, as the last check of this test shows, so a count of 0
  // proves that the header and the row table were both created.
  EXPECT_EQ(scalar(*bol, "SELECT COUNT(*) FROM tbMovB25"), 0);
  EXPECT_EQ(scalar(*bol, "SELECT COUNT(*) FROM tbMovvB25"), 0);
  // "C" is refused because it is not listed, and "B" with "2025" because a year is two digits,
  // even though the book itself is known.
  EXPECT_THROW(ensureDeliveryNoteTables(*bol, "C", "25"), std::invalid_argument);
  EXPECT_THROW(ensureDeliveryNoteTables(*bol, "B", "2025"), std::invalid_argument);
  // The refusal must come before anything is created, so the header table of book C may not exist.
  EXPECT_ANY_THROW(bol->exec("SELECT COUNT(*) FROM tbMovC25"));
}

// A header table made by an older build keeps CNT as text: opening it adds nothing over it,
// and its values read as flags.
TEST_P(DocTablesDb, OlderTextCntReadsAsFlag) {
  using namespace docengine;
  auto fat = open(docDatabase(10));
  fat->Execute("CREATE TABLE tbMovFV23 (NUMERO_DOC INTEGER PRIMARY KEY, CNT VARCHAR(1))");
  // The table was made by hand with two columns only. The INSERTs below also fill NUMERO, so they
  // succeed only if this call has added the missing columns to the existing table; CNT keeps its
  // text type.
  schema::ensureTable(*fat, "tbMovFV23");
  fat->Execute("INSERT INTO tbMovFV23 (NUMERO_DOC, NUMERO, CNT) VALUES (?, ?, ?)", {1, 1, "1"});
  fat->Execute("INSERT INTO tbMovFV23 (NUMERO_DOC, NUMERO, CNT) VALUES (?, ?, ?)", {2, 2, "0"});
  QSqlQuery q = fat->exec("SELECT CNT FROM tbMovFV23 ORDER BY NUMERO_DOC");
  QList<bool> flags;
  while (q.next()) flags << flagValue(q.value(0));
  EXPECT_EQ(flags, (QList<bool>{true, false}));
}

// Parameterised tests run only when instantiated, here once for each backend. The plain tests at
// the top need no database and run once.
ZUMEL_BOTH_BACKENDS(DocTablesDb);

}  // namespace
