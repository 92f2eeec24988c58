// The schema registry: finding declarations by concrete names, families of catalogs, and
// catalogs brought up to date on both backends (tables created, columns added, rows kept,
// suffixed tables created on demand).
#include "platform/db/schema.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <functional>
#include <memory>
#include <source_location>
#include <stdexcept>

#include "platform/db/connection.h"
#include "tests/support/backend.h"

namespace db = platform::db;
namespace schema = platform::db::schema;
using db::Backend;
using db::DbError;
using db::DbErrorKind;
using schema::ColType;
using testsupport::TempInstallation;

namespace {

// Several tests run this in one process. That works because the call to declare stands in one
// place and passes the same content, which the registry accepts as a repeat.
void declareSchTables() {
  schema::TableDef anag;
  anag.family = "ZTSCH";
  anag.name = "tbAnag";
  anag.columns = {{"CODICE", ColType::Text, 10, {}, true}, {"Descrizione", ColType::Memo}};
  anag.key = {"CODICE"};

  schema::TableDef mov;
  mov.family = "ZTSCH";
  mov.name = "tbMovZ{suffix}";
  mov.columns = {{"ID", ColType::Identity},
                 {"CODICE", ColType::Text, 10},
                 {"QTA", ColType::Double, 0, "0"},
                 {"FLAG", ColType::Integer, 0, "0", true}};
  mov.key = {"ID"};
  mov.indexes = {{"ux_codice", {"CODICE"}, true}};

  // Two patterns that both fit "tbMovZDep7": the longer fixed part wins.
  schema::TableDef dep;
  dep.family = "ZTSCH";
  dep.name = "tbMovZDep{suffix}";
  dep.columns = {{"NUMERO", ColType::BigInt}, {"DEP", ColType::Text, 4}};
  dep.key = {"NUMERO", "DEP"};
  schema::declare({anag, mov, dep});
}

// The older shape of tbEvol. It returns a fresh value, so a test can append columns to its own
// copy, and TearDown puts this shape back in the registry.
schema::TableDef evolV1() {
  schema::TableDef t;
  t.family = "ZTEVOL";
  t.name = "tbEvol";
  t.columns = {{"CODICE", ColType::Text, 10, {}, true}, {"NOME", ColType::Text, 40}};
  t.key = {"CODICE"};
  return t;
}

// An empty family searches by table name alone. tbMovZ25 fits tbMovZ{suffix} with 25 as the
// suffix; matching ignores letter case, and the answer carries the declared spelling.
TEST(DbSchemaRegistry, FindsDeclarationsByConcreteNames) {
  declareSchTables();
  struct {
    const char* table;
    const char* family;
    const char* declared;  // nullptr = no match
  } cases[] = {{"TBANAG", "", "tbAnag"},
               {"tbanag", "ZTSCH", "tbAnag"},
               {"tbAnag", "ZTSCH002", "tbAnag"},  // a catalog name stands for its family
               {"ZTSCH002.tbAnag", "", "tbAnag"},
               {"tbAnag", "VARIE", nullptr},
               {"tbMovZ25", "", "tbMovZ{suffix}"},
               {"TBMOVZ2", "ZTSCH", "tbMovZ{suffix}"},
               {"tbMovZDep7", "", "tbMovZDep{suffix}"},
               {"tbMovZ", "", nullptr},  // the suffix is never empty
               {"tbMovZ2;x", "", nullptr},
               {"tbNessuna", "", nullptr}};
  for (const auto& c : cases) {
    const schema::TableDef* t = schema::find(c.table, c.family);
    if (!c.declared) {
      EXPECT_EQ(t, nullptr) << c.table;
    } else {
      // ASSERT rather than EXPECT, since the next line follows the pointer and a null one must end
      // the test here.
      ASSERT_NE(t, nullptr) << c.table;
      EXPECT_EQ(t->name.toStdString(), c.declared) << c.table;
    }
  }
  EXPECT_EQ(schema::keyOf("tbmovz25"), QStringList{"ID"});
  EXPECT_EQ(schema::keyOf("TBMOVZDEP1"), QStringList({"NUMERO", "DEP"}));
  EXPECT_TRUE(schema::keyOf("tbNessuna").isEmpty());
  EXPECT_EQ(schema::declaredColumnName("descrizione"), "Descrizione");
  EXPECT_EQ(schema::declaredColumnName("ignota"), "ignota");
  // The catalog ZTSCH001 stands for the family ZTSCH, and a pattern counts as one table whatever
  // suffixes it may take.
  EXPECT_EQ(schema::tablesOf("ZTSCH001").size(), 3);
}

// Three closing digits are cut only when what is left is a known family: ZTSCH002 gives ZTSCH,
// while ZZZ002 stays whole and is no catalog. ANNI12 has only two digits. CONTABPN003 must give
// the longer family, not CONTAB, and ximpostaz010 comes back in capitals.
TEST(DbSchemaRegistry, FamilyOfACatalog) {
  declareSchTables();
  struct {
    const char* catalog;
    const char* family;
    bool isCatalog;
  } cases[] = {{"ARTICOLI002", "ARTICOLI", true}, {"ARTICOLI", "ARTICOLI", true},
               {"DITTE", "DITTE", true},          {"CONTAB002", "CONTAB", true},
               {"CONTABPN003", "CONTABPN", true}, {"ximpostaz010", "XIMPOSTAZ", true},
               {"ZTSCH002", "ZTSCH", true},       {"ZZZ002", "ZZZ002", false},
               {"ANNI12", "ANNI12", false},       {"T", "T", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(schema::familyOf(c.catalog).toStdString(), c.family) << c.catalog;
    EXPECT_EQ(schema::isCatalogName(c.catalog), c.isCatalog) << c.catalog;
  }
}

TEST(DbSchemaRegistry, RefusesNamesThatAreNotIdentifiers) {
  schema::TableDef t;
  t.family = "ZTSCH";
  t.name = "tb Anag";
  EXPECT_THROW(schema::declare(t), std::invalid_argument);
  t.name = "tbOk";
  t.columns = {{"CO;DICE", ColType::Text}};
  EXPECT_THROW(schema::declare(t), std::invalid_argument);
}

schema::TableDef onceV1(const char* family = "ZTONCE", const char* name = "tbOnce") {
  schema::TableDef t;
  t.family = family;
  t.name = name;
  t.columns = {{"CODICE", ColType::Text, 10}, {"NOME", ColType::Text, 40}};
  t.key = {"CODICE"};
  return t;
}

// A subsystem's registration: always the same place.
void declareAsRegistration(const schema::TableDef& t) { schema::declare(t); }

// A table has one declaration: the same registration run again changes nothing, any other
// declaration of the same family and name fails and names both places.
TEST(DbSchemaRegistry, ATableIsDeclaredOnce) {
  // Earlier runs may have left declarations, and this test itself ends with a wider tbOnce, so it
  // starts from an empty registry. The other tests here declare the ZTSCH tables again themselves.
  schema::clearForTests();
  declareAsRegistration(onceV1());
  const QString first = schema::declaredAt("tbOnce", "ZTONCE");
  EXPECT_TRUE(first.startsWith("tests/platform/db/schema_test.cpp:")) << first.toStdString();
  schema::TableDef wider = onceV1();
  wider.columns.append({"QTA", ColType::Integer});
  // Place and content decide together. declareAsRegistration run twice gives the same place, so
  // equal columns pass and wider is refused; a lambda that calls schema::declare itself gives
  // another place and is refused even with equal columns. Names compare without case, so
  // ztonce.TBONCE is the same table, while ZTONCEB.tbOnce is another.
  struct Case {
    const char* name;
    std::function<void()> declareAgain;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {"same_registration_again", [] { declareAsRegistration(onceV1()); }, nullptr},
      {"same_place_other_columns", [&] { declareAsRegistration(wider); },
       "declared again differently at"},
      {"elsewhere_same_columns", [] { schema::declare(onceV1()); }, "and again at"},
      {"elsewhere_other_case", [] { schema::declare(onceV1("ztonce", "TBONCE")); }, "and again at"},
      {"other_family", [] { schema::declare(onceV1("ZTONCEB")); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.error) {
      EXPECT_NO_THROW(c.declareAgain());
      continue;
    }
    try {
      c.declareAgain();
      ADD_FAILURE() << "accepted";
    } catch (const std::logic_error& e) {
      const QString text = QString::fromStdString(e.what());
      // Letter case is ignored because one case declares the table as ztonce.TBONCE.
      EXPECT_TRUE(text.startsWith("table ZTONCE.tbOnce ", Qt::CaseInsensitive)) << e.what();
      EXPECT_TRUE(text.contains(c.error)) << e.what();
      EXPECT_TRUE(text.contains(first)) << e.what();
    }
  }
  // The first declaration stays in force.
  EXPECT_EQ(schema::find("tbOnce", "ZTONCE")->columns.size(), 2);
  EXPECT_EQ(schema::declaredAt("tbOnce", "ZTONCE"), first);
  int declarations = 0;
  for (const schema::TableDef& t : schema::declaredTables())
    declarations += t.name.compare("tbOnce", Qt::CaseInsensitive) == 0 ? 1 : 0;
  EXPECT_EQ(declarations, 2);  // ZTONCE and ZTONCEB

  // A builder's place, when the declaration carries one, is the place named.
  schema::TableDef built = onceV1("ZTONCEC");
  // Taken here, so the expected place is this line and not the one inside declareAsRegistration.
  built.declaredAt = std::source_location::current();
  declareAsRegistration(built);
  EXPECT_EQ(schema::declaredAt("tbOnce", "ZTONCEC"),
            "tests/platform/db/schema_test.cpp:" + QString::number(built.declaredAt.line()));

  // A test standing for a newer build replaces the declaration, keeping its place.
  schema::redeclareForTests(wider);
  EXPECT_EQ(schema::find("tbOnce", "ZTONCE")->columns.size(), 3);
  EXPECT_EQ(schema::declaredAt("tbOnce", "ZTONCE"), first);
  // The registration run again (the next test of the process) keeps what the test made.
  EXPECT_NO_THROW(declareAsRegistration(onceV1()));
  // Still three columns: the repeated two-column registration is accepted without undoing the
  // replacement.
  EXPECT_EQ(schema::find("tbOnce", "ZTONCE")->columns.size(), 3);
}

// Gives a test its own installation, once per backend. The registry is shared by the whole
// process, though, so a changed tbEvol has to be put back before the next test; TearDown does
// that.
class DbSchema : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    // Comes first, so that no installation is made for a backend that cannot be used. On a skip
    // inst stays null, and resetting it in TearDown does nothing.
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    declareSchTables();
    schema::declare(evolV1());
    inst = std::make_unique<TempInstallation>(GetParam());
  }
  void TearDown() override {
    inst.reset();
    // A plain declare would not do, because it leaves a replaced declaration in force.
    schema::redeclareForTests(evolV1());
  }
  std::unique_ptr<TempInstallation> inst;
};

using testsupport::scalar;

TEST_P(DbSchema, OpeningBringsTheCatalogUpToDateWithoutLosingRows) {
  const QString path = "C:\\VADIZA\\DITTE\\DITTA001\\ZTEVOL.mdf";
  {
    // The inner block ends this connection before the declarations change, so the row is written
    // under the old shape and the later open has to upgrade the table around it.
    auto c = inst->open(path);
    c->Execute("INSERT INTO tbEvol (CODICE, NOME) VALUES ('K1', 'uno')");
  }
  // A newer build declares more: a column with a default, a long text, an index, a table.
  schema::TableDef v2 = evolV1();
  // K1 already exists when this column is added, and must read 0 from the default afterwards.
  v2.columns.append({"QTA", ColType::Integer, 0, "0", true});
  v2.columns.append({"NOTE", ColType::Memo});
  v2.indexes = {{"ix_evol_nome", {"NOME"}, false}};
  schema::TableDef extra;
  extra.family = "ZTEVOL";
  extra.name = "tbEvol2";
  extra.columns = {{"N", ColType::Integer}};
  schema::redeclareForTests(v2);
  // tbEvol2 is new, so a plain declare is enough. TearDown leaves it declared; a later run for the
  // other backend repeats the same declaration from the same place, which is accepted.
  schema::declare(extra);

  auto c = inst->open(path);
  EXPECT_EQ(scalar(*c, "SELECT NOME FROM tbEvol WHERE CODICE = 'k1'").toString(), "uno");
  EXPECT_EQ(scalar(*c, "SELECT QTA FROM tbEvol WHERE CODICE = 'K1'").toInt(), 0);
  c->Execute("UPDATE tbEvol SET NOTE = ? WHERE CODICE = 'K1'", {QString(5000, 'n')});
  EXPECT_EQ(scalar(*c, "SELECT NOTE FROM tbEvol").toString().size(), 5000);
  EXPECT_EQ(c->Execute("INSERT INTO tbEvol2 (N) VALUES (1)"), 1);

  // Going back to the older declaration drops nothing.
  schema::redeclareForTests(evolV1());
  auto again = inst->open(path);
  EXPECT_EQ(scalar(*again, "SELECT COUNT(*) FROM tbEvol2").toInt(), 1);
  EXPECT_EQ(scalar(*again, "SELECT NOTE FROM tbEvol").toString().size(), 5000);
}

TEST_P(DbSchema, SuffixedTablesAreCreatedOnDemand) {
  auto c = inst->open("C:\\VADIZA\\DITTE\\DITTA001\\ZTSCH.mdf");
  EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM tbAnag").toInt(), 0);
  try {
    c->Execute("SELECT COUNT(*) FROM tbMovZ25");
    ADD_FAILURE() << "a suffixed table exists before it is needed";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), DbErrorKind::CommandError);
  }

  schema::ensureTable(*c, "tbMovZ25");
  schema::ensureTable(*c, "TBMOVZ25");  // already there: nothing happens
  schema::ensureTable(*c, "tbMovZ26");
  QSqlQuery q = c->exec("INSERT INTO tbMovZ25 (CODICE) VALUES (?) RETURNING ID", {"abc"});
  ASSERT_TRUE(q.next());
  const qlonglong first = q.value(0).toLongLong();
  q.finish();
  q = c->exec("INSERT INTO tbMovZ25 (CODICE, QTA) VALUES (?, 2.5) RETURNING ID", {"def"});
  ASSERT_TRUE(q.next());
  // Only the order is checked, since identity values need not be consecutive.
  EXPECT_GT(q.value(0).toLongLong(), first);
  q.finish();
  // Neither insert names FLAG, so the 0 comes from the declared default; 'ABC' finds the row
  // stored as abc.
  EXPECT_EQ(scalar(*c, "SELECT FLAG FROM tbMovZ25 WHERE CODICE = 'ABC'").toInt(), 0);

  // The unique index of the pattern compares without case, on each table of its own.
  try {
    c->Execute("INSERT INTO tbMovZ25 (CODICE) VALUES ('ABC')");
    ADD_FAILURE() << "duplicate accepted";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), DbErrorKind::Integrity) << e.what();
  }
  EXPECT_EQ(c->Execute("INSERT INTO tbMovZ26 (CODICE) VALUES ('ABC')"), 1);

  schema::ensureTable(*c, "tbMovZDep7");
  c->Execute("INSERT INTO tbMovZDep7 (NUMERO, DEP) VALUES (1, 'A')");
  // The key compares DEP without case, so (1, 'a') repeats (1, 'A').
  EXPECT_THROW(c->Execute("INSERT INTO tbMovZDep7 (NUMERO, DEP) VALUES (1, 'a')"), DbError);

  EXPECT_THROW(schema::ensureTable(*c, "tbNessuna"), std::invalid_argument);
}

TEST_P(DbSchema, SuffixedTableOfAnotherCatalog) {
  inst->companyPath("002");
  auto c = inst->open("C:\\VADIZA\\DITTE\\DITTA001\\ZTSCH.mdf");
  // The connection is on the catalog of DITTA001; the prefix ZTSCH002 sends the new table to that
  // of DITTA002.
  schema::ensureTable(*c, "ZTSCH002.tbMovZ24");
  EXPECT_EQ(c->Execute("INSERT INTO ZTSCH002.tbMovZ24 (CODICE) VALUES ('x')"), 1);
  auto other = inst->open("C:\\VADIZA\\DITTE\\DITTA002\\ZTSCH.mdf");
  // Read without a prefix through a connection opened on DITTA002, which proves the row went there
  // and not into the first catalog.
  EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM tbMovZ24").toInt(), 1);
}

ZUMEL_BOTH_BACKENDS(DbSchema);

}  // namespace
