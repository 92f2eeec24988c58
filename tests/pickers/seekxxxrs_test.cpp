// The named lookups into recordsets, played through the real picker on real calling windows:
// what each lookup writes into the caller's recordset, the new rows and saves, the variants'
// checks, the positioning of the VAT rates, the lookups the picker delivers itself, and the
// launcher's tables and extra conditions.

#include "pickers/seekxxxrs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/text/dizion.h"
#include "docengine/neighbours.h"
#include "pickers/frmSeekXXX.h"
#include "pickers/neighbours.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/caller_windows.h"
#include "tests/support/core_fixture.h"
#include "tests/support/modal_show.h"

namespace {

using pickers::frmSeekXXX;
using pickers::SeekCondition;
using pickers::SeekXXXRs;
using testsupport::CallerWindow;
namespace db = platform::db;
namespace schema = platform::db::schema;
using schema::ColType;

schema::Column txt(const char* name) { return {name, ColType::Text, 60}; }
schema::Column num(const char* name) { return {name, ColType::Integer}; }
schema::Column dbl(const char* name) { return {name, ColType::Double}; }

// The tables the lookups read, as the program declares them, and the recordset of the
// calling windows.
void declareLookupTables() {
  // The lookups read tables that belong to other modules, so the modules' own declarations are
  // registered and not copied. Only tbRsTarget is made for the tests. With the columns of all
  // lookups in one table, a write into a wrong column shows when the whole row is compared.
  docengine::registerNeighbourTables();
  pickers::registerNeighbourTables();
  // The recordset of the calling windows: every column a lookup writes.
  QList<schema::Column> target{{"ID", ColType::Identity}};
  for (const char* c :
       {"NAZIONE", "NAZIONE1",    "ISO",        "ISO1",       "PROVINTRA",  "SETTORE",
        "CATEG1",  "CATEG2",      "NOMENCL",    "MEZZOTRASP", "AUTISTA",    "TIPO",
        "NOTE",    "GRUPPO_MRC1", "GRUPPO_MRC", "DATA1",      "NOMINATIVO", "TIPOF0",
        "TIPOF1",  "TIPOF2",      "PCPART",     "CODMP",      "CODICE",     "VAR",
        "VAR1",    "CODICE_VAR",  "CODICE_VAR1"})
    target << txt(c);
  for (const char* c :
       {"ESTERO", "CEE", "CODICE_CT", "CODICE_CF", "CODMATCONAI", "CODICE_REP", "CODICE_IV1",
        "BANCAINC", "CODICE_MRC", "CODICE_MRC1", "ALIQCOD", "RIFDESSTD", "NUMERO", "ORD"})
    target << num(c);
  for (const char* c : {"PERC_IV1", "PERC_IN1", "CODICE_IVA", "PERC_IND"}) target << dbl(c);
  schema::TableDef rows;
  rows.family = "CLIENTI";
  rows.name = "tbRsTarget";
  rows.columns = target;
  rows.key = {"ID"};
  schema::declare(rows);
}

// Confirms the list's row (1-based) by F2.
std::function<void(frmSeekXXX&)> confirmListRow(int row) {
  // The action runs later, when the picker is shown, so the row number is captured by value. F2
  // follows the move directly with nothing typed, so no search shifts the row.
  return [row](frmSeekXXX& p) {
    p.DatXXX->recordset()->setAbsolutePosition(row);
    QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
  };
}

class SeekXXXRsTest : public coretest::CoreDbTest {
 protected:
  // The lookup tables are declared after the base SetUp but before the two files are opened. The
  // session values feed the lookups: Nazione decides whether a nation is foreign, and DataLogin
  // arrives in DATA1 when an article's group is chosen.
  void SetUp() override {
    testsupport::declareCallerTables();
    CoreDbTest::SetUp();
    declareLookupTables();
    core::session().Nazione = "ITALIA";
    core::session().DataLogin = "161226";
    varie = inst->open(core::session().PathAltro + "VARIE.mdf");
    clienti = inst->open(clientiPath());
  }
  void TearDown() override {
    callers.clear();
    varie.reset();
    clienti.reset();
    CoreDbTest::TearDown();
  }
  db::Connection::Ptr company(const char* file) const {
    return inst->open(core::session().PathDitta + QString::fromLatin1(file));
  }

  // A calling window under `key` (with `tag`) whose DatCF shows `sql` over tbRsTarget, and
  // the members that the picker writes into for its own caller codes.
  CallerWindow& openCaller(const QString& key, const QString& sql = "SELECT * FROM tbRsTarget",
                           const QString& tag = QString()) {
    const QString cs = inst->connectionString(clientiPath());
    callers.push_back(std::make_unique<CallerWindow>(
        key, QStringList{"MaskEdBox1", "MaskEdBox2", "MaskEdBox11", "Text6"},
        std::vector<testsupport::CallerData>{{"DatCF", cs, sql}},
        std::vector<testsupport::CallerToolbar>{}, tag));
    return *callers.back();
  }
  static db::Recordset::Ptr targetOf(CallerWindow& w) { return w.dat("DatCF")->recordset(); }
  // Reads through the fixture's own connection, so it sees what has been saved and not the pending
  // edit that the caller's recordset shows.
  QVariant stored(const QString& sql) const { return testsupport::scalar(*clienti, sql); }

  db::Connection::Ptr varie;
  db::Connection::Ptr clienti;
  std::vector<std::unique_ptr<CallerWindow>> callers;
};

// ESTERO becomes 1 when the chosen nation differs from the session's ITALIA and 0 when it is the
// same. The register holds 'ITALIA ' with a trailing blank: it is written as it stands, yet still
// counts as the home nation.
TEST_P(SeekXXXRsTest, NationsMarkForeignAgainstTheInstallationsNation) {
  varie->Execute(
      "INSERT INTO tbNazioni (CODICE, ISO, CEE, NAZIONE, NAZIONE1) VALUES "
      "(1, 'FR', 1, 'FRANCIA', 'France'), (2, 'IT', 1, 'ITALIA ', 'Italy')");
  // The target starts with ESTERO 5, which no case expects, so both 0 and 1 can only come from the
  // pick.
  clienti->Execute("INSERT INTO tbRsTarget (NAZIONE, ESTERO) VALUES ('OLD', 5)");
  CallerWindow& customers = openCaller("Cinquanta");
  struct NationCase {
    const char* name;
    int row;  // by NAZIONE
    const char* nation;
    const char* secondName;
    int foreign;
  };
  // Sorted by name the list is FRANCIA, ITALIA. The commercial-area lookup does not write
  // NAZIONE1, so the third case expects it empty.
  const NationCase cases[] = {
      {"Nazioni", 1, "FRANCIA", "France", 1},
      {"Nazioni", 2, "ITALIA ", "Italy", 0},
      {"Nazioni - Area Commerciale", 1, "FRANCIA", "", 1},
  };
  for (const NationCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.nation);
    db::Recordset::Ptr rs = targetOf(customers);
    // Drops the edit of the previous case. Without it Italy would still stand in NAZIONE1 when the
    // third case runs.
    rs->CancelUpdate();
    // SeekXXXRs returns only after the picker has closed, so the action that closes it has to be
    // registered first. The tests below keep the same order.
    testsupport::whenModalShown<frmSeekXXX>(confirmListRow(c.row));
    SeekXXXRs(c.name, &customers, rs);
    EXPECT_EQ(rs->field("NAZIONE").toString(), c.nation);
    EXPECT_EQ(rs->field("NAZIONE1").toString(), c.secondName);
    EXPECT_EQ(rs->field("ESTERO").Value().toInt(), c.foreign);
    EXPECT_EQ(rs->field("ISO").toString(), c.row == 1 ? "FR" : "IT");
    EXPECT_EQ(rs->field("CEE").Value().toInt(), 1);
  }
  // The values stay a pending edit of the caller's row.
  EXPECT_EQ(stored("SELECT NAZIONE FROM tbRsTarget").toString(), "OLD");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

// The picker opens on the row whose CODICE_IVA equals the target's ALIQCOD: 22 puts it on the
// third row, and a Null leaves it on the first, 4. The confirm writes the code to ALIQCOD, the
// rate to CODICE_IVA and the non-deductible share to PERC_IND.
TEST_P(SeekXXXRsTest, VatRatesOpenOnTheRowsCodeAndWriteTheRate) {
  varie->Execute(
      "INSERT INTO tbAlqIva (CODICE_IVA, TIPO, PERC_IVA, PERC_IND) VALUES "
      "(4, 'Quattro', 4, 0), (10, 'Dieci', 10, 0), (22, 'Ordinaria', 22, 40)");
  clienti->Execute("INSERT INTO tbRsTarget (ALIQCOD) VALUES (22), (NULL)");
  CallerWindow& rows = openCaller("Cinquanta", "SELECT * FROM tbRsTarget ORDER BY ID");
  db::Recordset::Ptr rs = targetOf(rows);
  struct RateCase {
    const char* name;
    int targetRow;
    int opensOn;  // CODICE_IVA current when the picker shows
    int confirms;
    int code;
    double rate;
    double nonDeductible;
  };
  const RateCase cases[] = {
      {"RowWithCode", 1, 22, 3, 22, 22, 40},
      {"RowWithoutCode", 2, 4, 2, 10, 10, 0},
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(c.name);
    rs->setAbsolutePosition(c.targetRow);
    int openedOn = -1;
    platform::ui::ColumnAlignment rateAlignment = platform::ui::dbgLeft;
    // The captured references hold because the action runs inside the SeekXXXRs call below, while
    // these locals exist. The opening row is read before the confirm, which moves the list.
    testsupport::whenModalShown<frmSeekXXX>([&openedOn, &rateAlignment, &c](frmSeekXXX& p) {
      openedOn = p.DatXXX->recordset()->field("CODICE_IVA").Value().toInt();
      rateAlignment = p.GridXXX->Columns()[2].Alignment();
      confirmListRow(c.confirms)(p);
    });
    // No calling window is passed: this lookup works with the recordset alone.
    SeekXXXRs("Aliquote Iva", nullptr, rs);
    EXPECT_EQ(openedOn, c.opensOn);
    EXPECT_EQ(rateAlignment, platform::ui::dbgCenter);  // the rate column is centred
    EXPECT_EQ(rs->field("ALIQCOD").Value().toInt(), c.code);
    EXPECT_DOUBLE_EQ(rs->field("CODICE_IVA").toDouble(), c.rate);
    EXPECT_DOUBLE_EQ(rs->field("PERC_IND").toDouble(), c.nonDeductible);
    // The edit is still pending on this row, so it is dropped before the next case moves to the
    // other row.
    rs->CancelUpdate();
  }
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

// The variants of an article: the code's window holds the article (DatArt) and its variants.
class SeekRsVariantsTest : public SeekXXXRsTest {
 protected:
  void SetUp() override {
    SeekXXXRsTest::SetUp();
    // ORD runs against the order of the inserts, so the list sorted by ORD shows BLU (6) first and
    // ROSSO (5) second, on both levels.
    for (const char* t : {"tbVarianti", "tbVarianti1"})
      varie->Execute(QString("INSERT INTO %1 (CODICE, XXX, ORD, NOTE) VALUES (5, 'ROSSO', 2, "
                             "'r'), (6, 'BLU', 1, 'b')")
                         .arg(t));
    // DatArt selects the constant 77 from tbCallerRows, which yields an article only if that table
    // has a row. This insert supplies it.
    clienti->Execute("INSERT INTO tbCallerRows (CODICE_CF) VALUES (0)");
    articoli = company("ARTICOLI.mdf");
    const QString cs = inst->connectionString(clientiPath());
    const QString as = inst->connectionString(core::session().PathDitta + "ARTICOLI.mdf");
    // The controls read two files: the article and the price-list target come from the fixture's
    // clienti file, the article's own variants of both levels from ARTICOLI.mdf. All four are tied
    // to article 77.
    code = std::make_unique<CallerWindow>(
        "Uno", QStringList{},
        std::vector<testsupport::CallerData>{
            {"DatArt", cs, "SELECT 77 AS NUMERO, ID FROM tbCallerRows"},
            {"DatCF", cs, "SELECT * FROM tbRsTarget WHERE NUMERO = 77 ORDER BY ID"},
            {"DatVar", as, "SELECT * FROM tbVarianti WHERE NUMERO = 77 ORDER BY ORD, VAR"},
            {"DatVar1", as, "SELECT * FROM tbVarianti1 WHERE NUMERO = 77 ORDER BY ORD, VAR"}});
  }
  void TearDown() override {
    code.reset();
    articoli.reset();
    SeekXXXRsTest::TearDown();
  }
  // Rows of the price-list target.
  void addVariants(int count) {
    for (int i = 0; i < count; ++i)
      clienti->Execute("INSERT INTO tbRsTarget (NUMERO, VAR) VALUES (77, ?)",
                       {QString("V%1").arg(i)});
    // The rows come in through another connection, so the window's recordset has to read again to
    // show them.
    code->row("DatCF").Requery();
  }
  long variants() const {
    return stored("SELECT COUNT(*) FROM tbRsTarget WHERE NUMERO = 77").toInt();
  }
  // The article's own variants in the table of its level, the first one named `first`.
  void addCodeVariants(const QString& table, int count, const QString& first) {
    // Starting from an emptied table makes count the exact number of rows. Their codes start at
    // 100 and their names are V0, V1 and so on, which keeps them apart from the register's 5 and
    // 6. Only row 0 can take the name that a case wants the pick to collide with.
    articoli->Execute("DELETE FROM " + table);
    for (int i = 0; i < count; ++i)
      articoli->Execute("INSERT INTO " + table + " (NUMERO, CODICE, VAR, ORD) VALUES (77, ?, ?, ?)",
                        {100 + i, i == 0 && !first.isEmpty() ? first : QString("V%1").arg(i), i});
    code->row(table == "tbVarianti" ? "DatVar" : "DatVar1").Requery();
  }
  long codeVariants(const QString& table, const QString& where = "1 = 1") const {
    return testsupport::scalar(*articoli,
                               "SELECT COUNT(*) FROM " + table + " WHERE NUMERO = 77 AND " + where)
        .toInt();
  }
  db::Connection::Ptr articoli;
  std::unique_ptr<CallerWindow> code;
};

// A pick adds a row unless the article already has a variant of that name or already has 100 rows.
// With 99 rows the pick still goes in and makes 100; with 100 it is refused with the limit message
// and the count stays.
TEST_P(SeekRsVariantsTest, ACodesVariantIsAddedOnceAndUpTo99) {
  struct VariantCase {
    const char* name;
    int present;
    const char* first;
    QStringList box;
    long added;
  };
  const QString limit = core::DizionMsg(228) + "'99'!";
  // Each case picks BLU. In the first the article holds BLU, V1 and V2, so the name is found and
  // message 159 appears. In the others it holds no BLU, and only the count decides.
  const VariantCase cases[] = {
      {"AlreadyPresent", 3, "BLU", {core::DizionMsg(159)}, 0},
      {"EmptyTarget", 0, "", {}, 1},
      {"With99Rows", 99, "", {}, 1},
      {"With100Rows", 100, "", {limit}, 0},
  };
  // The suffix selects the level: an empty one uses tbVarianti and DatVar, ' 2' uses tbVarianti1
  // and DatVar1. *level is the first character, which is zero for the empty suffix.
  for (const char* level : {"", " 2"}) {
    const QString name = QString("Varianti del Codice") + level;
    const QString table = *level ? "tbVarianti1" : "tbVarianti";
    for (const VariantCase& c : cases) {
      SCOPED_TRACE(name.toStdString() + " " + c.name);
      addCodeVariants(table, c.present, c.first);
      platform::ui::Dialogs::clearShown();
      testsupport::whenModalShown<frmSeekXXX>(confirmListRow(1));  // BLU, ordered by ORD
      db::Recordset::Ptr rs = code->dat(*level ? "DatVar1" : "DatVar")->recordset();
      SeekXXXRs(name, code.get(), rs);
      EXPECT_EQ(boxTexts(), c.box);
      EXPECT_EQ(codeVariants(table), c.present + c.added);
      if (c.added == 0) continue;
      // Saved at once with the article, the register's code, the variant and its order (the
      // second level too writes VAR); the target stands on its last row.
      EXPECT_EQ(codeVariants(table, "VAR = 'BLU' AND CODICE = 6 AND ORD = 1"), 1);
      EXPECT_EQ(rs->AbsolutePosition(), rs->RecordCount());
    }
  }
}

// Price-list variants go into the row the caller stands on and are saved there, and the target
// then stands on the next row. No row is added, unlike with the variants of a code.
TEST_P(SeekRsVariantsTest, PriceListVariantsAreSavedOnTheCurrentRow) {
  addVariants(2);
  db::Recordset& rs = code->row("DatCF");
  struct ListCase {
    const char* name;
    const char* code;
    const char* variant;
  };
  const ListCase cases[] = {
      {"Varianti dei Listini", "CODICE_VAR", "VAR"},
      {"Varianti dei Listini 2", "CODICE_VAR1", "VAR1"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case leaves the recordset on row 2, so each case goes back to row 1.
    rs.MoveFirst();
    // The ID is kept before the lookup because the position has moved by the time the stored row
    // is checked.
    const int id = rs.field("ID").Value().toInt();
    testsupport::whenModalShown<frmSeekXXX>(confirmListRow(2));  // ROSSO
    SeekXXXRs(c.name, code.get(), code->dat("DatCF")->recordset());
    EXPECT_EQ(stored(QString("SELECT %1 || '/' || %2 FROM tbRsTarget WHERE ID = %3")
                         .arg(c.code, c.variant)
                         .arg(id))
                  .toString(),
              "5/ROSSO");
    EXPECT_EQ(rs.AbsolutePosition(), 2);
  }
  EXPECT_EQ(variants(), 2);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

// This lookup adds a row when confirmed, so a cancel must also leave no empty new row behind. The
// article holds only VERDE, so neither the duplicate check nor the limit would have stopped the
// pick.
TEST_P(SeekRsVariantsTest, ACancelWritesNothing) {
  addCodeVariants("tbVarianti", 1, "VERDE");
  testsupport::whenModalShown<frmSeekXXX>(
      [](frmSeekXXX& p) { QTest::keyClick(p.MaskEdBox1, Qt::Key_Escape); });
  SeekXXXRs("Varianti del Codice", code.get(), code->dat("DatVar")->recordset());
  EXPECT_EQ(codeVariants("tbVarianti"), 1);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

// The code tables of the lookups, one or two rows each.
void fillLookupTables(db::Connection& varie, db::Connection& clienti, db::Connection& anni,
                      db::Connection& contratti, db::Connection& ximpostaz) {
  // Torino is inserted first but comes last by name. The write test confirms the last row of each
  // list, so TO in the target shows that the list was sorted.
  varie.Execute(
      "INSERT INTO tbProvincie (CODICE, XXX, SIGLA) VALUES (1, 'Torino', 'TO'), "
      "(2, 'Milano', 'MI')");
  varie.Execute(
      "INSERT INTO tbNazioni (CODICE, ISO, CEE, NAZIONE, NAZIONE1) VALUES "
      "(1, 'CH', 0, 'SVIZZERA', 'Switzerland')");
  // SOTTOCATEGORIA is Null, filled and blank in turn. A blank counts as no subcategory, so the
  // list without subcategories holds Hardware and Assistenza, and the list with them holds only
  // the second row.
  varie.Execute(
      "INSERT INTO tbSettori (CODICE, XXX, SOTTOCATEGORIA) VALUES (1, 'Hardware', NULL), "
      "(2, 'Rete e server  locali', 'RETE'), (3, 'Assistenza', ' ')");
  varie.Execute("INSERT INTO tbAuto (CODICE, MEZZOTRASP, AUTISTA) VALUES (1, 'Furgone', 'Mario')");
  varie.Execute(
      "INSERT INTO tbReparti (CODICE, XXX, ALIQCOD, CODICE_IVA, PERC_IND) VALUES "
      "(2, 'Alimentari', 10, 10, 30)");
  varie.Execute(
      "INSERT INTO tbGrpMrc (CODICE_MRC, TIPO, NOTE, PCPART) VALUES (5, 'FERR', 'Ferramenta', "
      "'410002')");
  // The two tables get different texts, BLU and LUNGO, so the written value tells which level was
  // read.
  for (const char* t : {"tbVarianti", "tbVarianti1"})
    varie.Execute(QString("INSERT INTO %1 (CODICE, XXX, ORD, NOTE) VALUES (6, '%2', 1, 'b')")
                      .arg(t, QString(t) == "tbVarianti" ? "BLU" : "LUNGO"));
  clienti.Execute("INSERT INTO tbAgenti (CODICE_AG, NOMINATIVO) VALUES (7, 'Verdi')");
  // The doubled quote is SQL for a single one, so the first code is 84'11. The code 8411 differs
  // only by that quote and must not match a search for 84'.
  anni.Execute(
      "INSERT INTO tbItNomencl (CODICE, XXX) VALUES ('84''11', 'Pompe'), ('8411', 'Turbine'), "
      "('9001', 'Ottica')");
  anni.Execute(
      "INSERT INTO tbCnMateriali (CODMAT, MATERIALE, DESCRIZION) VALUES (3, 'Plastica', "
      "'Imballi')");
  contratti.Execute(
      "INSERT INTO tbContratti (NUMERO_DOC, RIFCONTR, DATA, NOMIN_CF, CODICE_CF) VALUES "
      "(10, 'C-10', '010126', 'Rossi', 12), (11, 'C-11', '020126', 'Bianchi', 13)");
  // The bank's reference starts with its number: 07 SELLA has to arrive in BANCAINC as 7. Bank 08
  // has an empty name and must not be the row that gets confirmed, although it is inserted last.
  ximpostaz.Execute(
      "INSERT INTO tbBanche (RIFBANCA, NOMINATIVO) VALUES ('07 SELLA', 'Banca Sella'), ('08', "
      "'')");
  ximpostaz.Execute("INSERT INTO tbMailLoc (SQZ, OGGETTO) VALUES (3, 'Sollecito')");
}

// One target row and three windows serve all the cases. Each confirms the last row of its list,
// then checks the whole target row, the boxes of the three windows and the stored row, so an extra
// write fails just as a missing one does.
TEST_P(SeekXXXRsTest, EachLookupWritesItsTargetColumns) {
  fillLookupTables(*varie, *clienti, *company("ANNI.mdf"), *company("CONTRATTI.mdf"),
                   *company("XIMPOSTAZ.mdf"));
  clienti->Execute("INSERT INTO tbRsTarget (NAZIONE, TIPO) VALUES ('OLD', 'OLD')");
  // The target recordset belongs to this window. The other two are there for lookups where the
  // picker itself writes into Duecento or Seicentoott and the recordset stays as it was.
  CallerWindow& caller = openCaller("Cinquanta");
  CallerWindow& dialog = openCaller("Duecento");
  CallerWindow& mandates = openCaller("Seicentoott");
  db::Recordset::Ptr rs = targetOf(caller);
  const QString groupNote = "> " + core::DizionMsg(806).trimmed() + " <";
  struct WriteCase {
    const char* name;
    SeekCondition extra;
    QMap<QString, QString> writes;     // target columns
    bool saved;                        // the row is saved at once
    QMap<QString, QString> elsewhere;  // "Key.Member" written by the picker itself
  };
  // Categorie (Agenzia) writes the whole 'Rete e server  locali', while Categoria Tickets-2 writes
  // only 'Rete e server'. The condition CODICE_CF = 13 leaves document 11 alone in the contract
  // list. The last three lookups save the row at once; the others leave a pending edit or write
  // only into the windows.
  const WriteCase cases[] = {
      {"Province", {}, {{"PROVINTRA", "TO"}}, false, {}},
      {"Nazioni - Agenzia", {}, {{"NAZIONE", "SVIZZERA"}}, false, {}},
      {"Nazioni - Intra", {}, {{"ISO1", "CH"}}, false, {}},
      {"Nazioni - Ricerca", {}, {}, false, {{"Duecento.MaskEdBox2", "SVIZZERA"}}},
      {"Nazioni (Mandati)", {}, {}, false, {{"Seicentoott.MaskEdBox2", "SVIZZERA"}}},
      {"Categorie (Agenzia)", {}, {{"SETTORE", "Rete e server  locali"}}, false, {}},
      {"Categoria Tickets-1",
       SeekCondition::withoutSubcategory(),
       {{"CATEG1", "Assistenza"}},
       false,
       {}},
      {"Categoria Tickets-2",
       SeekCondition::withSubcategory(),
       {{"CATEG2", "Rete e server"}},
       false,
       {}},
      {"Contratti Tickets",
       SeekCondition::equals("CODICE_CF", 13),
       {{"CODICE_CT", "11"}},
       false,
       {}},
      {"Nomenclature",
       SeekCondition::beginsWith("CODICE", "84'"),
       {{"NOMENCL", "84'11"}},
       false,
       {}},
      {"Automezzi", {}, {{"MEZZOTRASP", "Furgone"}, {"AUTISTA", "Mario"}}, false, {}},
      {"Reparti",
       {},
       {{"CODICE_REP", "2"}, {"CODICE_IV1", "10"}, {"PERC_IV1", "10"}, {"PERC_IN1", "30"}},
       false,
       {}},
      {"Agenti", {}, {}, false, {{"Duecento.MaskEdBox11", "7"}, {"Duecento.MaskEdBox1", "Verdi"}}},
      {"Banche", {}, {{"BANCAINC", "7"}}, false, {}},
      {"Gruppi di Listini",
       {},
       {{"CODICE_MRC", "5"}, {"TIPO", "FERR"}, {"NOTE", "Ferramenta"}},
       false,
       {}},
      {"Gruppi di Listini 1", {}, {{"CODICE_MRC1", "5"}, {"GRUPPO_MRC1", "FERR"}}, false, {}},
      {"Gruppi (Area Commerciale)", {}, {{"CODICE_MRC", "5"}, {"GRUPPO_MRC", "FERR"}}, false, {}},
      {"Gruppi (Articoli)",
       {},
       {{"CODICE_MRC", "5"},
        {"GRUPPO_MRC", "FERR"},
        {"DATA1", "161226"},
        {"NOMINATIVO", groupNote}},
       false,
       {}},
      {"N\u00b0 Descrizione (E-Mail)", {}, {{"RIFDESSTD", "3"}}, true, {}},
      {"Varianti Distinta", {}, {{"VAR", "BLU"}}, true, {}},
      {"Varianti Distinta 2", {}, {{"VAR1", "LUNGO"}}, true, {}},
  };
  // Field names are put in capitals so that they match the keys of the expected writes whatever
  // case a backend reports.
  auto row = [&rs] {
    QMap<QString, QString> values;
    for (const QString& f : rs->fieldNames()) values[f.toUpper()] = rs->field(f).toString();
    return values;
  };
  // Reads the first stored row with the same keys and text form as the row lambda, so the two maps
  // can be compared directly. With no row the map is empty.
  auto storedRow = [this] {
    QMap<QString, QString> values;
    QSqlQuery q = clienti->exec("SELECT * FROM tbRsTarget");
    if (!q.next()) return values;
    for (int i = 0; i < q.record().count(); ++i)
      values[q.record().fieldName(i).toUpper()] = q.value(i).toString();
    return values;
  };
  auto members = [&] {
    QMap<QString, QString> values;
    for (CallerWindow* w : {&caller, &dialog, &mandates})
      for (const char* m : {"MaskEdBox1", "MaskEdBox2", "MaskEdBox11"})
        values[core::formAperti().keyOf(w) + "." + m] = w->text(m);
    return values;
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the pending edit is dropped. What a saving lookup has stored stays for the cases after
    // it, so the expected row starts from the current values and not from fixed ones.
    rs->CancelUpdate();
    for (CallerWindow* w : {&caller, &dialog, &mandates})
      for (const char* m : {"MaskEdBox1", "MaskEdBox2", "MaskEdBox11"})
        w->member<QLineEdit>(m)->clear();
    platform::ui::Dialogs::clearShown();
    QMap<QString, QString> expected = row();
    for (auto it = c.writes.begin(); it != c.writes.end(); ++it) expected[it.key()] = it.value();
    QMap<QString, QString> expectedMembers = members();
    for (auto it = c.elsewhere.begin(); it != c.elsewhere.end(); ++it)
      expectedMembers[it.key()] = it.value();
    const QMap<QString, QString> before = storedRow();

    // The number of the last row differs by list, so it is read from the picker once it is open.
    // It reflects the extra condition too: for the contracts of customer 13 it is 1.
    testsupport::whenModalShown<frmSeekXXX>(
        [](frmSeekXXX& p) { confirmListRow(p.DatXXX->recordset()->RecordCount())(p); });
    SeekXXXRs(QString::fromUtf8(c.name), &caller, rs, c.extra);
    EXPECT_EQ(row(), expected);
    EXPECT_EQ(members(), expectedMembers);
    // A saving lookup must have stored exactly what the recordset shows. For the others the stored
    // row must equal the copy taken before the pick.
    EXPECT_EQ(storedRow(), c.saved ? expected : before);
    EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
  }
}

// This lookup adds a row to DatEsen and does not edit an existing one. It takes the customer's
// code, 21, from the window's DatCF and the material's code, 3, from the list, and saves them
// together.
TEST_P(SeekXXXRsTest, AnExemptionIsANewRowOfTheCustomerSavedAndReadAgain) {
  fillLookupTables(*varie, *clienti, *company("ANNI.mdf"), *company("CONTRATTI.mdf"),
                   *company("XIMPOSTAZ.mdf"));
  clienti->Execute("INSERT INTO tbRsTarget (CODICE) VALUES ('21')");
  const QString cs = inst->connectionString(clientiPath());
  // Both controls read tbRsTarget, but the seeded customer row has no CODMATCONAI, so DatEsen
  // opens empty. Finding one row in it at the end shows that it was read again after the save.
  CallerWindow exemptions(
      "Cinquanta", {},
      {{"DatCF", cs, "SELECT * FROM tbRsTarget WHERE CODICE = '21'"},
       {"DatEsen", cs, "SELECT * FROM tbRsTarget WHERE CODMATCONAI IS NOT NULL ORDER BY ID"}});
  db::Recordset::Ptr rs = exemptions.dat("DatEsen")->recordset();
  testsupport::whenModalShown<frmSeekXXX>(confirmListRow(1));
  SeekXXXRs("Esenzioni - Co.Na.I.", &exemptions, rs);
  EXPECT_EQ(stored("SELECT CODICE_CF || '/' || CODMATCONAI FROM tbRsTarget WHERE CODMATCONAI IS "
                   "NOT NULL")
                .toString(),
            "21/3");
  EXPECT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

TEST_P(SeekXXXRsTest, AListThatOpensEmptyOrNotAtAllWritesNothing) {
  CallerWindow& sheet = openCaller("Cinquanta");
  clienti->Execute("INSERT INTO tbRsTarget (CODMP) VALUES ('OLD')");
  db::Recordset::Ptr rs = targetOf(sheet);
  // The row was inserted after the window opened, so the recordset has to read again before it has
  // a current row.
  rs->Requery();
  // The raw materials open empty: a confirm is refused with message 5.
  testsupport::whenModalShown<frmSeekXXX>([](frmSeekXXX& p) {
    EXPECT_EQ(p.DatXXX->recordset()->RecordCount(), 0);
    QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
  });
  SeekXXXRs("Codici Materia Prima", &sheet, rs);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
  EXPECT_EQ(rs->field("CODMP").toString(), "OLD");
  // A name of no row: the open fails with its box and no picker is shown.
  platform::ui::Dialogs::clearShown();
  // Nazione is not Nazioni: the plan of an unmatched name has no SELECT, so the open fails. No
  // action is registered, since no picker will appear to run it.
  SeekXXXRs("Nazione", &sheet, rs);
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(rs->field("CODMP").toString(), "OLD");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_P(SeekXXXRsTest, TheSearchFieldFindsInTheLaidOutList) {
  fillLookupTables(*varie, *clienti, *company("ANNI.mdf"), *company("CONTRATTI.mdf"),
                   *company("XIMPOSTAZ.mdf"));
  varie->Execute(
      "INSERT INTO tbNazioni (CODICE, ISO, CEE, NAZIONE, NAZIONE1) VALUES "
      "(2, 'FR', 1, 'FRANCIA', 'France'), (3, 'DE', 1, 'GERMANIA', 'Germany')");
  db::Connection::Ptr articoli = company("ARTICOLI.mdf");
  articoli->Execute(
      "INSERT INTO tbArticoli (NUMERO, CODICE, CODMP, DESCRIZION) VALUES (1, 'A01', 'MP1', "
      "'Vite'), (2, 'B01', 'MP2', 'Dado')");
  clienti->Execute("INSERT INTO tbRsTarget (NAZIONE) VALUES ('OLD')");
  CallerWindow& caller = openCaller("Cinquanta");
  db::Recordset::Ptr rs = targetOf(caller);
  // The raw materials open with no rows and are read while typing; a limit of 10 leaves room for
  // both articles.
  core::session().LimitMgTop = 10;
  struct SearchCase {
    const char* name;
    const char* typed;
    const char* column;  // of the target
    const char* written;
  };
  // Both texts are typed in lower case and find values in capitals. b0 matches the article code
  // B01 and not its raw material, yet MP2 is what arrives: the field searches CODICE and the
  // lookup writes CODMP.
  const SearchCase cases[] = {
      {"Nazioni", "ger", "NAZIONE", "GERMANIA"},
      {"Codici Materia Prima", "b0", "CODMP", "MP2"},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::whenModalShown<frmSeekXXX>([&c](frmSeekXXX& p) {
      QTest::keyClicks(p.MaskEdBox1, c.typed);
      QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
    });
    SeekXXXRs(c.name, &caller, rs);
    EXPECT_EQ(rs->field(c.column).toString(), c.written);
  }
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

TEST_P(SeekXXXRsTest, AnErrorWhileWritingIsReportedAndKeepsWhatWasWritten) {
  fillLookupTables(*varie, *clienti, *company("ANNI.mdf"), *company("CONTRATTI.mdf"),
                   *company("XIMPOSTAZ.mdf"));
  // A target without the driver's column: the vehicle is written, the driver is error 3265.
  clienti->Execute("INSERT INTO tbCallerRows (MEZZOTRASP) VALUES ('OLD')");
  const QString cs = inst->connectionString(clientiPath());
  CallerWindow transport("Duecento", {}, {{"DatMov", cs, "SELECT * FROM tbCallerRows"}});
  db::Recordset::Ptr rs = transport.dat("DatMov")->recordset();
  testsupport::whenModalShown<frmSeekXXX>(confirmListRow(1));
  SeekXXXRs("Automezzi", &transport, rs);
  // ASSERT and not EXPECT, because front() on the next line needs a box to read.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxTexts().front().contains("3265")) << boxTexts().front().toStdString();
  EXPECT_EQ(rs->field("MEZZOTRASP").toString(), "Furgone");
  // The failed lookup neither takes Furgone back nor saves it: the recordset shows the new value
  // as a pending edit while the table still holds OLD.
  EXPECT_EQ(stored("SELECT MEZZOTRASP FROM tbCallerRows").toString(), "OLD");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The names differ in what they write: the base and the plain one both write TIPOF0, but only the
// plain one adds PCPART, and 1 and 2 write TIPOF1 and TIPOF2. The search name leaves the recordset
// alone and has the picker fill Text6 of Duecento.
TEST_P(SeekXXXRsTest, ContractCategoriesWriteTheirTypeColumn) {
  company("CONTRATTI.mdf")
      ->Execute(
          "INSERT INTO tbCategoria (CODICE_MRC, TIPO, NOTE, PCPART) VALUES (3, 'MAN', "
          "'Manutenzione', '410001')");
  CallerWindow& contract = openCaller("Seicento");
  CallerWindow& search = openCaller("Duecento");
  clienti->Execute("INSERT INTO tbRsTarget (TIPOF0) VALUES ('OLD')");
  contract.row("DatCF").Requery();
  struct CategoryCase {
    const char* name;
    QMap<QString, QString> writes;
    const char* text6;  // of the search dialog, written by the picker itself
  };
  const CategoryCase cases[] = {
      {"Categorie Contratti (base)", {{"TIPOF0", "MAN"}}, ""},
      {"Categorie Contratti", {{"TIPOF0", "MAN"}, {"PCPART", "410001"}}, ""},
      {"Categorie Contratti 1", {{"TIPOF1", "MAN"}}, ""},
      {"Categorie Contratti 2", {{"TIPOF2", "MAN"}}, ""},
      {"Categorie Contratti (Ricerche)", {}, "MAN"},
  };
  for (const CategoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    db::Recordset::Ptr rs = targetOf(contract);
    rs->CancelUpdate();
    search.member<QLineEdit>("Text6")->clear();
    testsupport::whenModalShown<frmSeekXXX>(confirmListRow(1));
    SeekXXXRs(c.name, &contract, rs);
    // A column that the case does not list must keep its value: OLD in TIPOF0, which was seeded,
    // and empty in the other three.
    for (const char* col : {"TIPOF0", "TIPOF1", "TIPOF2", "PCPART"})
      EXPECT_EQ(rs->field(col).toString(),
                c.writes.value(col, QString(col) == "TIPOF0" ? "OLD" : ""))
          << col;
    EXPECT_EQ(search.text("Text6"), c.text6);
  }
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

ZUMEL_BOTH_BACKENDS(SeekXXXRsTest);
ZUMEL_BOTH_BACKENDS(SeekRsVariantsTest);

// Checks the plans alone, with no database or window. A caption is a message number or, when that
// is 0, a text. Code 00 goes with lookups whose values SeekXXXRs writes into the recordset; with
// 10, 606, 608 and 609 the picker delivers into the window of that code.
TEST(SeekXXXRsTables, EachNameHasItsListCaptionAndWrite) {
  struct PlanCase {
    const char* name;
    int caption;
    const char* captionText;
    const char* database;
    const char* sql;
    // Adding and saving are separate: the exemptions and the variants of a code do both, the
    // price-list and Distinta variants save the current row without adding one, and Province does
    // neither.
    bool newRow;
    const char* code;
    bool saves;
  };
  const PlanCase cases[] = {
      {"Province", 1128, "", "VARIE.mdf", "SELECT * FROM tbProvincie ORDER BY XXX", false, "00",
       false},
      {"Nazioni - Ricerca", 1129, "", "VARIE.mdf",
       "SELECT CODICE, ISO, CEE, NAZIONE, NAZIONE1 FROM tbNazioni ORDER BY NAZIONE", false, "10",
       false},
      {"Nazioni (Mandati)", 1129, "", "VARIE.mdf",
       "SELECT CODICE, ISO, CEE, NAZIONE, NAZIONE1 FROM tbNazioni ORDER BY NAZIONE", false, "608",
       false},
      {"Categoria Tickets-1", 0, "Categoria Tickets-1", "VARIE.mdf", "SELECT * FROM tbSettori",
       false, "00", false},
      {"Esenzioni - Co.Na.I.", 0, "Co.Na.I.", "ANNI.mdf",
       "SELECT CODMAT, MATERIALE, DESCRIZION FROM tbCnMateriali", true, "00", true},
      {"Agenti", 900, "", "CLIENTI.mdf",
       "SELECT CODICE_AG, NOMINATIVO FROM tbAgenti ORDER BY NOMINATIVO", false, "10", false},
      {"Agenti Area-1", 900, "", "CLIENTI.mdf",
       "SELECT CODICE_AG, NOMINATIVO FROM tbAgenti ORDER BY NOMINATIVO", false, "609", false},
      {"Varianti Distinta 2", 1100, "", "VARIE.mdf", "SELECT * FROM tbVarianti1 ORDER BY ORD, XXX",
       false, "00", true},
      {"Varianti del Codice 2", 1100, "", "VARIE.mdf",
       "SELECT * FROM tbVarianti1 ORDER BY ORD, XXX", true, "00", true},
      {"Varianti dei Listini", 1100, "", "VARIE.mdf", "SELECT * FROM tbVarianti ORDER BY ORD, XXX",
       false, "00", true},
      {"Categorie Contratti (Ricerche)", 1159, "", "CONTRATTI.mdf",
       "SELECT * FROM tbCategoria ORDER BY TIPO", false, "606", false},
      {"N\u00b0 Descrizione (E-Mail)", 1511, "", "XIMPOSTAZ.mdf",
       "SELECT SQZ, OGGETTO FROM tbMailLoc ORDER BY SQZ", false, "00", true},
      {"Codici Materia Prima", 1393, "", "ARTICOLI.mdf",
       "SELECT CODICE, CODMP, CODMP1, DESCRIZION FROM tbArticoli LIMIT 0", false, "00", false},
      // A name of no row: the bare order, whose open fails.
      {"Nazione", 0, "", "VARIE.mdf", " ORDER BY XXX", false, "00", false},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const pickers::SeekRsPlan plan = pickers::seekRsPlan(QString::fromUtf8(c.name));
    EXPECT_EQ(plan.caption, c.caption);
    EXPECT_EQ(plan.captionText, c.captionText);
    EXPECT_EQ(plan.database, c.database);
    EXPECT_EQ(plan.sql, c.sql);
    EXPECT_EQ(plan.newRow, c.newRow);
    EXPECT_EQ(plan.callerCode, c.code);
    EXPECT_EQ(plan.saves, c.saves);
  }
}

// The condition becomes a WHERE placed before any ORDER BY. Text is quoted with inner quotes
// doubled, so 84'1 becomes '84''1%', while a number stands bare, as in CODICE_CF = 12. A default
// SeekCondition leaves the statement without a WHERE.
TEST(SeekXXXRsTables, ExtraConditionsAreBuiltFromQuotedValues) {
  struct ConditionCase {
    const char* name;
    SeekCondition extra;
    const char* sql;
  };
  const ConditionCase cases[] = {
      {"Nomenclature", SeekCondition::beginsWith("CODICE", "84'1"),
       "SELECT * FROM tbItNomencl WHERE CODICE LIKE '84''1%'"},
      {"Nomenclature", SeekCondition(), "SELECT * FROM tbItNomencl"},
      {"Contratti Tickets", SeekCondition::equals("CODICE_CF", 12),
       "SELECT NUMERO_DOC, RIFCONTR, DATA, NOMIN_CF FROM tbContratti WHERE CODICE_CF = 12 ORDER "
       "BY NUMERO_DOC"},
      {"Categoria Tickets-2", SeekCondition::withSubcategory(),
       "SELECT * FROM tbSettori WHERE SOTTOCATEGORIA IS NOT NULL AND RTrim(SOTTOCATEGORIA) <> ''"},
      // A lookup whose list takes no condition ignores it.
      {"Province", SeekCondition::equals("CODICE", "x"), "SELECT * FROM tbProvincie ORDER BY XXX"},
  };
  for (const ConditionCase& c : cases)
    EXPECT_EQ(pickers::seekRsPlan(c.name, c.extra).sql, c.sql) << c.name;
  // The column goes into the statement as a name and not as a quoted value, so it has to be a
  // plain name. An expression in its place, or an empty name, throws as soon as the condition is
  // built, before any statement exists.
  EXPECT_THROW(SeekCondition::beginsWith("CODICE = 1 OR CODICE", "x"), std::invalid_argument);
  EXPECT_THROW(SeekCondition::equals("", 1), std::invalid_argument);
}

}  // namespace
