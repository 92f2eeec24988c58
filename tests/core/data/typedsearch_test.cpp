// The typed searches: the filter ElaboraRicerca builds from a prefix and a typed text, its
// move of a loaded list (no match, a refused wildcard, apostrophes, the list's own order),
// SekkDescr's word patterns and QueryDB1's re-query of a document list by name.

#include "core/data/typedsearch.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/text/dizion.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/toolbands.h"
#include "tests/support/core_fixture.h"

namespace {

using platform::db::Recordset;

// One row of the filter table: prefix and typed go to ricercaFilter as they stand, and filter is
// the exact string it has to return, quotes and wildcards included.
struct FilterCase {
  const char* name;
  const char* prefix;
  const char* typed;
  const char* filter;
};

class RicercaFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(RicercaFilterTest, BuildsTheDesignedFilter) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(core::ricercaFilter(c.prefix, c.typed), QString::fromUtf8(c.filter));
}

// A plain text gets % on both sides: "ros" becomes '%ros%'. A wildcard typed at the end is kept
// and nothing is added in front ("ros*"), while one typed at the start is repeated at the end
// ("*ros" gives '*ros*'). A prefix ending in %% gives up those signs and ties the search to the
// start of the column, 'ros%'. "CODICE = " opens no quote, so 123 follows it bare and no quote is
// closed.
const FilterCase kFilterCases[] = {
    {"Anywhere", "NOMINATIVO LIKE '", "ros", "NOMINATIVO LIKE '%ros%'"},
    {"Prefix", "NOMINATIVO LIKE '", "ros*", "NOMINATIVO LIKE 'ros*'"},
    {"LeadingStarPairs", "NOMINATIVO LIKE '", "*ros", "NOMINATIVO LIKE '*ros*'"},
    {"LeadingPercentPairs", "NOMINATIVO LIKE '", "%ros", "NOMINATIVO LIKE '%ros%'"},
    {"StartOfColumn", "STRINGA1 LIKE '%%", "ros", "STRINGA1 LIKE 'ros%'"},
    {"Number", "CODICE = ", "123", "CODICE = 123"},
    {"Compound", "CODCONTO <> '999999' AND CODCONTO LIKE '", "12",
     "CODCONTO <> '999999' AND CODCONTO LIKE '%12%'"},
    {"InnerWildcardWrapped", "NOMINATIVO LIKE '", "a*b", "NOMINATIVO LIKE '%a*b%'"},
};
INSTANTIATE_TEST_SUITE_P(Cases, RicercaFilterTest, ::testing::ValuesIn(kFilterCases));

// The rows are numbered in another order than their names sort in, so a test can tell a match
// taken in table order from one taken in the list's order. "Zeta rossi" and "Arossa" both contain
// "ross", and row 3 holds a typographic apostrophe.
class TypedSearchTest : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    // The base class goes first, because the lines below already use its customers table and its
    // inst.
    CoreDbTest::SetUp();
    cn = customers({{1, "Zeta rossi", "Roma"},
                    {2, "Alfa", "Milano"},
                    {3, "Bianchi all’ingrosso", "Pisa"},
                    {4, "Arossa", "Bari"}});
    // The list in its own order (by name): Alfa, Arossa, Bianchi, Zeta.
    list = Recordset::create();
    list->Open("SELECT * FROM tbClienti ORDER BY NOMINATIVO",
               inst->connectionString(clientiPath()));
  }
  void TearDown() override {
    // The recordset goes before the connection, and both go before the base class takes down the
    // database they were opened on.
    list.reset();
    cn.reset();
    CoreDbTest::TearDown();
  }
  // "EOF" stands for a list without a current row, so a search that runs off the end shows up in
  // the comparison instead of reading a field of no row.
  QString current() { return list->eof() ? "EOF" : list->field("NOMINATIVO").toString(); }

  platform::db::Connection::Ptr cn;
  Recordset::Ptr list;
  // A widget as a fixture member is built before SetUp runs, so the QApplication must exist before
  // the first test is constructed.
  QLineEdit field;
};

TEST_P(TypedSearchTest, AMatchMovesTheListToItsFirstRowInTheListsOrder) {
  field.setText("ross");
  core::ElaboraRicerca(list, &field, "NOMINATIVO LIKE '");
  EXPECT_EQ(current(), "Arossa");  // before "Zeta rossi", the first row read
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(list->Filter(), "");  // the list's own filter is untouched
  // Still four rows: the search moves the position and does not narrow the list.
  EXPECT_EQ(list->RecordCount(), 4);
}

TEST_P(TypedSearchTest, ATypedApostropheSearchesTheTypographicOne) {
  // The leading apostrophe is dropped and the inner one becomes ’. The field itself is rewritten,
  // so it shows the text that was searched.
  field.setText("'all'ingrosso");
  core::ElaboraRicerca(list, &field, "NOMINATIVO LIKE '");
  EXPECT_EQ(field.text(), "all’ingrosso");
  EXPECT_EQ(current(), "Bianchi all’ingrosso");
}

TEST_P(TypedSearchTest, NothingHappensForAnEmptyOrWildcardField) {
  for (const char* typed : {"", "   ", "*", "%"}) {
    // Each round starts on the last row. Had "*" or "%" been searched, every name would match and
    // the list would jump to Alfa.
    list->MoveLast();
    field.setText(typed);
    core::ElaboraRicerca(list, &field, "NOMINATIVO LIKE '");
    EXPECT_EQ(current(), "Zeta rossi") << typed;
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_P(TypedSearchTest, NoMatchShows224AndTakesBackTheLastCharacterOrTheField) {
  struct MissCase {
    const char* name;
    bool ricTab;
    // What is left of "xyz" after the miss: with RicTab off only the last character goes, giving
    // "xy"; with it on the whole field is emptied.
    const char* left;
  };
  for (const MissCase& c : {MissCase{"RicTab off", false, "xy"}, MissCase{"RicTab on", true, ""}}) {
    SCOPED_TRACE(c.name);
    // Boxes of the round before are dropped, so front() below is the box of this round.
    platform::ui::Dialogs::clearShown();
    core::session().RicTab = c.ricTab;
    list->MoveFirst();
    // The second row by name is Arossa. A miss has to leave the list there and not at its end.
    list->MoveNext();
    field.setText("xyz");
    field.setCursorPosition(3);
    core::ElaboraRicerca(list, &field, "NOMINATIVO LIKE '");
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().front().text, core::DizionMsg(224));
    EXPECT_EQ(field.text(), c.left);
    EXPECT_EQ(current(), "Arossa");
  }
  // RicTab belongs to the session and not to this fixture, so it is switched off again here.
  core::session().RicTab = false;
}

// ricercaFilter on its own would turn "a*b" into '%a*b%', as the table above shows; the refusal
// comes from ElaboraRicerca, before the list or the field is changed.
TEST_P(TypedSearchTest, AWildcardInsideTheTextShows223AndLeavesTheList) {
  list->MoveLast();
  field.setText("a*b");
  core::ElaboraRicerca(list, &field, "NOMINATIVO LIKE '");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(223)});
  EXPECT_EQ(current(), "Zeta rossi");
  EXPECT_EQ(field.text(), "a*b");
}

TEST_P(TypedSearchTest, ANumberPrefixFindsTheCode) {
  // Joined to the prefix this is CODICE = 3, the row of "Bianchi all’ingrosso".
  field.setText("3");
  core::ElaboraRicerca(list, &field, "CODICE = ");
  EXPECT_EQ(current(), "Bianchi all’ingrosso");
}

TEST(SekkDescr, SplitsTheDescriptionIntoAtMostThreeConditions) {
  struct WordsCase {
    const char* typed;
    // The pattern for the first word, open at the front: "vite" gives "%vite". A closing % appears
    // just where a star was typed.
    const char* first;
    // The conditions for the further words, each beginning with " AND " so that they can follow a
    // condition on the first word; empty when there is one word or none.
    const char* extra;
  };
  // The third condition takes all the text that is left: "vite inox 8 mm" splits into vite, inox
  // and "8 mm". Stars become %, also inside a word, so "m*8" gives '%m%8%', and a lone "*" gives
  // "%%" after the leading %.
  const WordsCase cases[] = {
      // The further words compare with either apostrophe stored.
      {"vite inox 8 mm", "%vite",
       " AND UPPER(REPLACE(DESCRIZION, '''', '’')) LIKE UPPER('%inox%') AND "
       "UPPER(REPLACE(DESCRIZION, '''', '’')) LIKE UPPER('%8 mm%')"},
      {"vite", "%vite", ""},
      {"  vite*  ", "%vite%", ""},
      {"*", "%%", ""},
      {"", "", ""},
      {"dado m*8", "%dado", " AND UPPER(REPLACE(DESCRIZION, '''', '’')) LIKE UPPER('%m%8%')"},
      {"l'anello", "%l’anello", ""},
  };
  for (const WordsCase& c : cases) {
    QLineEdit field;
    field.setText(QString::fromUtf8(c.typed));
    // Both results start as "old", so the empty text proves that SekkDescr overwrites them even
    // when it has nothing to put there.
    QString first = "old";
    QString extra = "old";
    core::SekkDescr(&field, "DESCRIZION", first, extra);
    EXPECT_EQ(first, QString::fromUtf8(c.first)) << c.typed;
    EXPECT_EQ(extra, QString::fromUtf8(c.extra)) << c.typed;
  }
}

// A document list window: its tab control, name field, check box and toolbar.
class DocumentListWindow : public QWidget {
 public:
  // QueryDB1 is passed the window, the DataControl and the name field. The tab control, check box
  // and toolbar it reads or changes are reached through the window, so they are built with their
  // control names.
  explicit DocumentListWindow(const QString& tag) {
    platform::ui::SetTag(this, tag);
    auto* layout = new QVBoxLayout(this);
    bar = new platform::ui::ToolBands(this, layout, "ActiveBarPrc");
    bar->addBand("Principale", platform::ui::BandKind::ToolBar)->addTool("Nuovo");
    tabs = platform::ui::newControl<QTabWidget>(this, "SSTab1");
    tabs->addTab(new QWidget, "Elenco");
    tabs->addTab(new QWidget, "Dettaglio");
    check = platform::ui::newCheckBox(this, "Check1", "Check1");
    name = platform::ui::newControl<QLineEdit>(this, "Text1");
    list = new platform::db::DataControl(this, "DatMov");
  }
  platform::ui::ToolBands* bar;
  QTabWidget* tabs;
  QCheckBox* check;
  QLineEdit* name;
  platform::db::DataControl* list;
};

TEST_P(TypedSearchTest, QueryDB1RequeriesTheListByTheTypedName) {
  // The searched column is added and filled from NOMINATIVO, so it holds the same four names.
  cn->Execute("ALTER TABLE tbClienti ADD NOMIN_CF VARCHAR(60)");
  cn->Execute("UPDATE tbClienti SET NOMIN_CF = NOMINATIVO");
  DocumentListWindow w("Gestione Commesse");
  w.list->setConnectionString(inst->connectionString(clientiPath()));
  // QueryDB1 extends the statement in place, so every call below starts again from this text,
  // which has neither WHERE nor ORDER BY.
  const QString base = "SELECT CODICE, NOMIN_CF FROM tbClienti";

  w.name->setText("a'");
  QString statement = base;
  core::QueryDB1(&w, w.list, statement, "NOMIN_CF", w.name);
  // Compared with either apostrophe stored, the stored text as it is.
  EXPECT_EQ(
      statement,
      base + " WHERE UPPER(REPLACE(NOMIN_CF, '''', '’')) LIKE UPPER('a’%') ORDER BY NOMIN_CF");
  EXPECT_EQ(w.name->text(), "a’");
  w.name->setText("A");  // a column added here compares case by case on PostgreSQL
  statement = base;
  core::QueryDB1(&w, w.list, statement, "NOMIN_CF", w.name);
  // The pattern is A%, tied to the start of the name. A search anywhere in the name would also
  // find Zeta rossi and Bianchi.
  EXPECT_EQ(w.list->recordset()->RecordCount(), 2);  // Alfa, Arossa
  // A narrowed list is marked by the check box and blocks Nuovo; the empty search below reverses
  // both.
  EXPECT_TRUE(w.check->isChecked());
  EXPECT_FALSE(w.bar->tool("Principale", "Nuovo")->enabled());

  w.name->clear();
  statement = base;
  // With no typed name and no column, the statement runs unchanged and all four rows return.
  core::QueryDB1(&w, w.list, statement, QString(), w.name);
  EXPECT_EQ(statement, base);
  EXPECT_EQ(w.list->recordset()->RecordCount(), 4);
  EXPECT_FALSE(w.check->isChecked());
  EXPECT_TRUE(w.bar->tool("Principale", "Nuovo")->enabled());

  // On the detail tab nothing is run.
  w.tabs->setCurrentIndex(1);
  w.name->setText("Zeta");
  statement = base;
  core::QueryDB1(&w, w.list, statement, "NOMIN_CF", w.name);
  EXPECT_EQ(statement, base);
  // The four rows are those of the query before; a search for "Zeta" would have left one.
  EXPECT_EQ(w.list->recordset()->RecordCount(), 4);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

ZUMEL_BOTH_BACKENDS(TypedSearchTest);

}  // namespace
