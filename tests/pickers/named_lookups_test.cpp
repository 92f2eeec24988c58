// The named lookups through real calling windows: the name's key and working name, the
// catalogue's Tag, caption and list, the caller code that the caller's Tag and the name give,
// the launcher's own deliveries into the caller's controls, the province list whose condition
// runs on both backends, and the view of the connected workstations.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QSqlQuery>
#include <QTimer>
#include <functional>

#include "core/data/locks.h"
#include "core/text/dizion.h"
#include "core/windows/caller.h"
#include "docengine/schema.h"
#include "pickers/frmSeekXXX.h"
#include "pickers/neighbours.h"
#include "pickers/seekxxx.h"
#include "platform/db/datacontrol.h"
#include "platform/db/locks.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/support/caller_windows.h"
#include "tests/support/core_fixture.h"

namespace {

using pickers::frmSeekXXX;
using testsupport::CallerData;
using testsupport::CallerToolbar;
using testsupport::CallerWindow;
namespace db = platform::db;
namespace schema = platform::db::schema;
namespace ui = platform::ui;

// What the test sees of the picker while it is shown.
struct Shown {
  // Stays false until a picker has really been found. Tests check it first, because the other
  // members would otherwise be compared at their defaults.
  bool seen = false;
  QString tag, caption, code;
  QStringList fields;       // the grid's bound fields, column by column
  QStringList firstColumn;  // column 0's texts, row by row
  // The first two start as true because the connected-users test expects false: if the picker were
  // never read, those checks would fail and not pass by accident.
  bool confirmVisible = true, field1Enabled = true, field2Visible = false;
};

// On the picker's modal show: records what it shows, moves to row `row` (-1: cancels) and
// confirms.
void atPicker(Shown& shown, int row) {
  // The lookup blocks in the picker's modal loop, so this must be called before it. The timer
  // waits until that loop runs and then acts from inside. `shown` is captured by reference and has
  // to outlive the lookup.
  QTimer::singleShot(0, [&shown, row] {
    auto* p = qobject_cast<frmSeekXXX*>(QApplication::activeModalWidget());
    // Another dialog, or none, counts as a failure and leaves `seen` false.
    if (!p) {
      ADD_FAILURE() << "no picker shown";
      return;
    }
    shown.seen = true;
    shown.tag = ui::Tag(p);
    shown.caption = p->windowTitle();
    shown.code = p->vrf->text();
    for (int c = 0; c < p->GridXXX->Columns().Count(); ++c)
      shown.fields << p->GridXXX->Columns()[c].DataField();
    db::Recordset::Ptr rs = p->DatXXX->recordset();
    for (int r = 0; r < p->GridXXX->model()->rowCount(); ++r)
      shown.firstColumn << p->GridXXX->CellText(r, 0);
    shown.confirmVisible = p->ActiveBar21->tool(core::kBand, "Conferma")->visible();
    shown.field1Enabled = p->MaskEdBox1->isEnabled();
    // isHidden asks whether the box itself was hidden. isVisible would also depend on the state of
    // its parents.
    shown.field2Visible = !p->MaskEdBox2->isHidden();
    // An empty list is cancelled as well, because there is no row to move to and the modal loop
    // has to end in either case.
    if (row < 0 || rs->RecordCount() == 0) {
      p->cancel();
      return;
    }
    // Rows are counted from 0 in the order of the list, so row 1 of the zones is SUD. MoveFirst
    // makes the count independent of where the recordset stood.
    rs->MoveFirst();
    rs->Move(row);
    p->confirm();
    // If confirm() does not close the picker, the modal loop would go on and the test would hang.
    // The second timer reports that and cancels. The QPointer turns null if the picker has been
    // deleted by then.
    QPointer<frmSeekXXX> still(p);
    QTimer::singleShot(0, [still] {
      if (still && still->isVisible()) {
        ADD_FAILURE() << "the picker stayed open";
        still->cancel();
      }
    });
  });
}

// The controls of the calling windows that the launcher writes into.
const QStringList kLookupBoxes = {"MaskEdBox1", "MaskEdBox3", "MaskEdBox4",  "MaskEdBox5",
                                  "MaskEdBox6", "MaskEdBox9", "MaskEdBox23", "MaskEdBox24",
                                  "Text2",      "Text3",      "Text6",       "Text8",
                                  "Text13"};

// Fixture with the code tables filled and calling windows made on demand. The row numbers and
// expected texts of the tests depend on the data inserted here.
class NamedLookups : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    // The tables are declared before the base SetUp and before any catalogue is opened, so they
    // are known when the inserts below need them.
    testsupport::declareCallerTables();
    docengine::registerSchema();
    pickers::registerNeighbourTables();
    CoreDbTest::SetUp();
    inst->companyPath("001");
    const core::Session& s = core::session();
    auto varie = inst->open(s.PathAltro + "VARIE.mdf");
    // No code is given, so the codes follow the order of insertion: NORD is 1 and SUD is 2. The
    // expected lists rely on it.
    varie->Execute("INSERT INTO tbZone (XXX) VALUES ('NORD'), ('SUD')");
    // AQUILA comes last here but first by name, so the sorted list has the codes 3, 1, 2 and
    // cannot be mistaken for the order of insertion. Its apostrophe is there for the condition
    // that ProvincesBuildTheListAndAConditionThatRuns puts together.
    varie->Execute(
        "INSERT INTO tbProvincie (XXX, SIGLA) VALUES ('MILANO', 'MI'), ('TORINO', 'TO'), "
        "('AQUILA', 'A''Q')");
    varie->Execute("INSERT INTO tbSettori (XXX) VALUES ('EDILIZIA'), ('MECCANICA')");
    // The codes 7 and 8 differ from the row positions, so a delivery of the position instead of
    // the code would be noticed.
    varie->Execute(
        "INSERT INTO tbGrpMrc (CODICE_MRC, TIPO, NOTE) VALUES (7, 'FE', 'Ferramenta'), (8, 'ID', "
        "'Idraulica')");
    // ' T1 ' is stored with blanks around it and expected as "T1" in the caller, so the delivery
    // has to trim. ' FRANCIA ' below serves the same check.
    varie->Execute(
        "INSERT INTO tbTipologie (TIPANA, XXX) VALUES (' T1 ', 'Rivenditori'), ('T2', 'Privati')");
    varie->Execute(
        "INSERT INTO tbNazioni (ISO, CEE, NAZIONE) VALUES ('FR', 1, ' FRANCIA '), ('CH', 0, "
        "'SVIZZERA')");
    varie->Execute("INSERT INTO tbAuto (MEZZOTRASP, AUTISTA) VALUES ('FURGONE', 'Rossi')");
    varie->Execute("INSERT INTO tbMarche (CODICE_MARC, MARCA) VALUES ('AC', 'ACME')");
    auto articoli = inst->open(s.PathDitta + "ARTICOLI.mdf");
    articoli->Execute(
        "INSERT INTO tbCC (DESCRIZION, UNITA_MIS1) VALUES ('FRESATURA', 'H'), ('TORNITURA', "
        "'H')");
    // The name has 31 characters. One lookup delivers it whole, while "Ricerca Operatori
    // Scontrini" cuts it to the first 20, "BIANCHI GIOVANNI BAT".
    articoli->Execute(
        "INSERT INTO tbOperat (NOMINATIVO, REPARTO) VALUES ('BIANCHI GIOVANNI BATTISTA MARIA', "
        "'R1')");
    auto contratti = inst->open(s.PathDitta + "CONTRATTI.mdf");
    // VERDI-CASTELLAZZI gets number 1 but comes second by surname, so number and row differ. Its
    // 17 characters are cut to 15 in the caller's tool.
    contratti->Execute(
        "INSERT INTO tbAgPers (COGNOME, NOME) VALUES ('VERDI-CASTELLAZZI', 'ANNA'), ('ROSSI', "
        "'LUCA')");
    auto contab = inst->open(s.PathDitta + "CONTAB.mdf");
    // Two of the five accounts may be listed. 999999 is excluded by its code, 4120 is shorter than
    // six characters and 210001 has a blank description, which leaves 412001 and 110005.
    contab->Execute(
        "INSERT INTO tbPConti (CODCONTO, DESCR1) VALUES ('999999', 'CHIUSURA'), ('4120', "
        "'MASTRO'), ('412001', 'BANCA'), ('110005', 'CASSA'), ('210001', ' ')");
  }
  void TearDown() override {
    // The windows go first, since their data controls read from the installation, then the lock
    // registries that the connected-users test opens, and last the base.
    callers.clear();
    core::closeLockRegistries();
    CoreDbTest::TearDown();
  }

  // A calling window under `key` with `tag`, the boxes, the province combo (residence,
  // domicile), the goods-group check box, the two condition grids, the condition toolbars
  // and the resources toolbar, and a data control on its rows.
  CallerWindow& caller(const QString& key, const QString& tag) {
    // A copy, because the names of the other controls are added for the window alone. written()
    // goes on looking at the text boxes only.
    QStringList controls = kLookupBoxes;
    controls << "Combo5"
             << "Check1"
             << "FGridFA"
             << "FGridFB";
    const QString cs = inst->connectionString(clientiPath());
    // The vector holds pointers, so a reference returned earlier stays valid when another window
    // is added. It ends with callers.clear(), after which a test must not use it.
    callers.push_back(std::make_unique<CallerWindow>(
        key, controls,
        std::vector<CallerData>{{"DatMov", cs, "SELECT * FROM tbCallerRows ORDER BY ID"}},
        std::vector<CallerToolbar>{{"ActiveBar22", core::kBand, {"Non"}},
                                   {"ActiveBar23", core::kBand, {"Non"}}},
        tag));
    CallerWindow& w = *callers.back();
    // The resource tool shows the surname and keeps the resource's number as its text.
    auto* resources = new ui::ToolBands(&w, nullptr, "ActiveBar31");
    // An Edit tool has a caption and a text of its own, and ResourcesSetTheResourceToolOfTheCaller
    // reads both back.
    resources->addBand(core::kBand, ui::BandKind::ToolBar)
        ->addTool("RifRisorsa", {.type = ui::ToolType::Edit});
    w.member<QComboBox>("Combo5")->addItems({"Residenza", "Domicilio"});
    // Entry 0 is the residence, so the province condition is built on ProvRes unless a test
    // selects entry 1.
    w.member<QComboBox>("Combo5")->setCurrentIndex(0);
    // Starts checked, so that a lookup clearing it can be seen.
    w.member<QCheckBox>("Check1")->setChecked(true);
    // The condition grids (operator, code, description) start with their heading row only.
    for (const char* grid : {"FGridFA", "FGridFB"}) {
      // With the heading as the one row, a grid has n + 1 rows after n picks, and the first pick
      // is in row 1.
      w.member<ui::FlexGrid>(grid)->setCols(3);
      w.member<ui::FlexGrid>(grid)->setRows(1);
    }
    return w;
  }

  // The boxes that hold a text.
  static QMap<QString, QString> written(const CallerWindow& w) {
    // Collects all the boxes that hold text, so a comparison with the expected map also fails when
    // a lookup writes into a box it should leave alone. A box set to an empty text does not show.
    QMap<QString, QString> out;
    for (const QString& b : kLookupBoxes)
      if (!w.text(b).isEmpty()) out.insert(b, w.text(b));
    return out;
  }

  // Runs the lookup from `w`, picking row `row` of the list (-1: cancels).
  Shown run(const QString& name, CallerWindow& w, int row) {
    // The timer is armed first, because SeekXXX returns only after the picker has closed. By then
    // `shown` is complete and can be returned by value.
    Shown shown;
    atPicker(shown, row);
    pickers::SeekXXX(name, &w);
    return shown;
  }

  // Owns the calling windows of the running test.
  std::vector<std::unique_ptr<CallerWindow>> callers;
};

TEST_P(NamedLookups, KeyAndWorkingNameAndCallerCodeFollowTheNameAndTheCallersTag) {
  // `text` and `callerTag` go in; the other members are the expected name, key, working name and
  // caller code.
  struct Case {
    const char* title;
    const char* text;
    const char* callerTag;
    const char* name;
    const char* key;
    const char* working;
    const char* code;
  };
  // The text between two asterisks is the key, and it is trimmed: "* Duecento *Tipologie" gives
  // "Duecento" and the name "Tipologie". The code is then "*Duecento", although the Tag "Clienti"
  // alone would give "10" for that name. With a single asterisk there is no key and the asterisk
  // stays in the name.
  const Case cases[] = {
      {"key in front", "*Duecento*Gruppo", "", "Gruppo", "Duecento", "Gruppo", "*Duecento"},
      {"key trimmed", "* Duecento *Tipologie", "Clienti", "Tipologie", "Duecento", "Tipologie",
       "*Duecento"},
      {"no second asterisk", "*Gruppo", "", "*Gruppo", "", "*Gruppo", "Label1"},
      {"commercial-area name from CRM", "Zona - Comm.le", "CRM", "Zona - Comm.le", "",
       "Zona - Comm.le", "00"},
      {"commercial-area name elsewhere", "Zona - Comm.le", "Clienti", "Zona - Comm.le", "",
       "Zona - Comm.le", "00"},
      {"types from the commercial area", "Tipologie", "Area Commerciale (Varie)", "Tipologie", "",
       "Tipologie", "610"},
      {"types from the customers' search", "Tipologie", "Clienti", "Tipologie", "", "Tipologie",
       "10"},
      {"name rule after the Tag rule", "Tipologie Tickets", "Clienti", "Tipologie Tickets", "",
       "Tipologie Tickets", "801"},
      {"zone of a customer", "Zona", "Anagrafica Clienti", "Zona", "", "Zona", "0"},
      {"delivered zone of the contracts' search", "Zona (Contratti)", "Anagrafica Vettori",
       "Zona (Contratti)", "", "Zona (Contratti)+", "00"},
      {"goods groups marked", "Gruppi Merc.", "", "Gruppi Merc.", "", "Gruppi Merc.+", "00"},
      {"goods groups of the journal marked", "Gruppi Merc.\\Giornale", "", "Gruppi Merc.\\Giornale",
       "", "Gruppi Merc.\\Giornale+", "00"},
      {"a name that ends in + already", "Automezzi+", "Dati Trasporto", "Automezzi+", "",
       "Automezzi+", "00"},
      {"accounts of the sites", "Piano dei Conti (Finance)", "", "Piano dei Conti (Finance)", "",
       "Piano dei Conti (Finance)", "7010"},
      {"work sheet centres", "Centri di Lavoro (Rilevamento)", "", "Centri di Lavoro (Rilevamento)",
       "", "Centri di Lavoro (Rilevamento)", "3004"},
      {"resources", "Risorse", "Articoli di magazzino", "Risorse", "", "Risorse", "00"},
      {"connected users get no code", "Utenti Connessi", "", "Utenti Connessi", "",
       "Utenti Connessi", "Label1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const pickers::LookupName split = pickers::splitLookupName(c.text);
    EXPECT_EQ(split.name, c.name);
    EXPECT_EQ(split.key, c.key);
    // The working name is the name itself or the name with a "+" added, as for "Gruppi Merc.".
    // "Automezzi+" already ends in one and does not get a second.
    EXPECT_EQ(pickers::workingName(split.name), c.working);
    // The last argument is the code to fall back on. It comes back unchanged where neither the
    // key, the name nor the Tag decides, as for "Utenti Connessi".
    EXPECT_EQ(pickers::lookupCallerCode(split.name, split.key, c.callerTag, "Label1"), c.code);
  }
}

TEST_P(NamedLookups, TheCatalogueGivesTagCaptionAndList) {
  struct Case {
    const char* name;
    const char* tag;
    QString caption;
    QStringList fields;
    QStringList firstColumn;
  };
  // The Tag need not equal the name: "Zona" opens with the Tag "Zone". Captions are taken from the
  // dictionary, so they hold in any language. The first column also proves the order, for example
  // 2, 1 for the resources, because ROSSI comes before VERDI-CASTELLAZZI.
  const std::vector<Case> cases = {
      {"Zona", "Zone", core::DizionMsg(1127), {"CODICE", "XXX"}, {"1", "2"}},
      {"Categorie (Agenti)",
       "Categoria (Agente)",
       core::DizionMsg(805) + " (" + core::DizionMsg(900) + ")",
       {"CODICE", "XXX"},
       {"1", "2"}},
      {"Categoria", "Categoria", core::DizionMsg(805), {"CODICE", "XXX"}, {"1", "2"}},
      {"Gruppo",
       "Gruppi Merceologici",
       core::DizionMsg(1131),
       {"CODICE_MRC", "TIPO", "NOTE"},
       {"7", "8"}},
      {"Gruppi Merceologici (Articoli)",
       "Gruppi Merceologici (Articoli)",
       core::DizionMsg(1131),
       {"CODICE_MRC", "TIPO", "NOTE"},
       {"7", "8"}},
      {"Province (Agenzia)",
       "Province",
       core::DizionMsg(1128),
       {"CODICE", "XXX", "SIGLA"},
       {"3", "1", "2"}},
      {"Nazioni",
       "Nazioni",
       core::DizionMsg(1129),
       {"CODICE", "ISO", "CEE", "NAZIONE"},
       {"1", "2"}},
      // Only six-character accounts other than the closing one and with a description.
      {"Piano dei Conti (Finance)",
       "Piano dei Conti (Finance)",
       core::DizionMsg(1126),
       {"CODCONTO", "DESCR1", "DESCR2"},
       {"110005", "412001"}},
      {"Centri di Lavoro (Commesse)",
       "Centri di Lavoro (Commesse)",
       core::DizionMsg(1137),
       {"CODICE", "DESCRIZION", "UNITA_MIS1"},
       {"1", "2"}},
      {"Risorse", "Risorse", core::DizionMsg(1141), {"NUMERO", "COGNOME", "NOME"}, {"2", "1"}},
  };
  // One window serves all the cases, because each is cancelled. The check after the loop therefore
  // covers them together.
  CallerWindow& w = caller("Cinquemiltre", "Condizioni di ricerca");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shown shown = run(c.name, w, -1);
    // Stops here if no picker came up, since the comparisons below would then be made against
    // empty values.
    ASSERT_TRUE(shown.seen);
    EXPECT_EQ(shown.tag, c.tag);
    EXPECT_EQ(shown.caption, c.caption);
    EXPECT_EQ(shown.fields, c.fields);
    EXPECT_EQ(shown.firstColumn, c.firstColumn);
  }
  EXPECT_TRUE(written(w).isEmpty()) << "a cancel writes nothing";
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(", ").toStdString();
}

TEST_P(NamedLookups, TheLauncherDeliversIntoTheCallersControls) {
  struct Case {
    const char* name;
    const char* callerTag;
    int row;
    QMap<QString, QString> expected;
  };
  // `expected` is the complete set of filled boxes. The same name can deliver differently by
  // caller: "Zona - Comm.le" fills MaskEdBox24 for the Tag "CRM" and nothing for "Fornitori".
  const std::vector<Case> cases = {
      {"Zona - Comm.le", "CRM", 1, {{"MaskEdBox24", "SUD"}}},
      {"Zona - Comm.le", "Fornitori", 1, {}},
      {"Zona (Contratti)", "Ricerche Contratti", 0, {{"MaskEdBox24", "NORD"}}},
      {"Categoria - Comm.le", "CRM", 0, {{"MaskEdBox23", "EDILIZIA"}}},
      {"Tipologie - Comm.le", "CRM", 1, {{"MaskEdBox1", "T2"}}},
      {"Nazioni", "Condizioni di ricerca", 0, {{"Text6", "FRANCIA"}}},
      {"Gruppi Merc.", "", 1, {{"MaskEdBox5", "8"}, {"MaskEdBox3", "ID"}}},
      {"Gruppi Merc.\\Giornale", "", 0, {{"Text2", "7"}, {"MaskEdBox6", "Ferramenta"}}},
      {"Marche", "", 0, {{"MaskEdBox6", "1"}}},
      {"Tipologie (Fatturati)", "", 1, {{"MaskEdBox3", "T2"}}},
      {"Tipologie (Documenti)", "", 1, {{"MaskEdBox6", "T2"}}},
      {"Automezzi+", "", 0, {{"MaskEdBox9", "FURGONE"}}},
      {"Centri di Lavoro (Commesse)", "", 0, {{"MaskEdBox5", "1"}, {"MaskEdBox3", "FRESATURA"}}},
      {"Centri di Lavoro (Contratti Ricerche)",
       "Ricerche Contratti",
       1,
       {{"MaskEdBox5", "2"}, {"MaskEdBox6", "TORNITURA"}}},
      {"Operatori (Commesse)",
       "",
       0,
       {{"Text3", "1"}, {"MaskEdBox4", "BIANCHI GIOVANNI BATTISTA MARIA"}}},
      {"Ricerca Operatori Scontrini", "", 0, {{"MaskEdBox3", "BIANCHI GIOVANNI BAT"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " from " + c.callerTag);
    // A new window for each case. Texts left by the previous lookup would otherwise turn up in
    // written().
    callers.clear();
    CallerWindow& w = caller("Cinquemiltre", c.callerTag);
    const Shown shown = run(c.name, w, c.row);
    ASSERT_TRUE(shown.seen);
    EXPECT_EQ(written(w), c.expected);
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(", ").toStdString();
}

TEST_P(NamedLookups, GoodsGroupsClearTheEnabledCheckAndConditionLinesTakeTheOperator) {
  CallerWindow& w = caller("Cinquemiltre", "Area Commerciale");
  run("Gruppi Merc.", w, 0);
  EXPECT_FALSE(w.member<QCheckBox>("Check1")->isChecked());
  w.member<QCheckBox>("Check1")->setChecked(true);
  // The box is checked again and then disabled, so the next run shows that the lookup clears it
  // only while it is enabled.
  w.member<QCheckBox>("Check1")->setEnabled(false);
  run("Gruppi Merc.", w, 0);
  EXPECT_TRUE(w.member<QCheckBox>("Check1")->isChecked()) << "a disabled check stays";

  run("Tipologie (Area Commerciale)", w, 0);
  // From here on "Non" is set in ActiveBar22, so the second type is added with "<>". The groups
  // take their operator from ActiveBar23, where it is not set, and get "=".
  core::callerTool(&w, "ActiveBar22", core::kBand, "Non").setChecked(true);
  run("Tipologie (Area Commerciale)", w, 1);
  run("Gruppi (Area Commerciale)", w, 1);
  auto* types = w.member<ui::FlexGrid>("FGridFA");
  auto* groups = w.member<ui::FlexGrid>("FGridFB");
  // The heading and two picks. An ASSERT, as the cells of rows 1 and 2 are read next.
  ASSERT_EQ(types->Rows(), 3);
  EXPECT_EQ(types->TextMatrix(1, 0) + "|" + types->TextMatrix(1, 1) + "|" + types->TextMatrix(1, 2),
            "=|T1|Rivenditori");
  EXPECT_EQ(types->TextMatrix(2, 0) + "|" + types->TextMatrix(2, 1) + "|" + types->TextMatrix(2, 2),
            "<>|T2|Privati");
  ASSERT_EQ(groups->Rows(), 2);
  EXPECT_EQ(
      groups->TextMatrix(1, 0) + "|" + groups->TextMatrix(1, 1) + "|" + groups->TextMatrix(1, 2),
      "=|ID|Idraulica");
}

TEST_P(NamedLookups, ResourcesSetTheResourceToolOfTheCaller) {
  CallerWindow& w = caller("Cinquemiltre", "");
  const Shown shown = run("Risorse", w, 0);
  ASSERT_TRUE(shown.seen);
  EXPECT_EQ(shown.code, "00");
  // A reference to the tool itself, so it shows the new values after the second run without being
  // fetched again.
  const ui::Tool& tool = core::callerTool(&w, "ActiveBar31", core::kBand, "RifRisorsa");
  EXPECT_EQ(tool.caption(), "ROSSI");
  EXPECT_EQ(tool.text(), "2");
  run("Risorse", w, 1);
  // The caption keeps the first 15 characters of the surname, while the text holds the number, 1,
  // although the row was the second of the list.
  EXPECT_EQ(tool.caption(), "VERDI-CASTELLAZ");
  EXPECT_EQ(tool.text(), "1");
}

// A registry key in front of the name: the picker writes into the window of that key.
TEST_P(NamedLookups, AKeyInFrontSendsThePickToTheWindowOfThatKey) {
  auto cn = inst->open(clientiPath());
  // Gives the window a row to write into. "OLD" must be replaced by the pick and not merely stay
  // beside it.
  cn->Execute("INSERT INTO tbCallerRows (CODICE_MRC) VALUES ('OLD')");
  CallerWindow& conditions = caller("Duecento", "Condizioni");
  CallerWindow& other = caller("Cinquemiltre", "Clienti");
  // Makes the data control read the row again before the pick, so there is a current row for the
  // delivery.
  conditions.dat("DatMov")->Refresh();
  // The call passes `other`, but the key names the window registered as "Duecento". Row 1 is the
  // group 8, ID, so both fields must change there and `other` must stay empty.
  const Shown shown = run("*Duecento*Gruppo", other, 1);
  EXPECT_EQ(shown.tag, "Gruppi Merceologici");
  EXPECT_EQ(shown.code, "*Duecento");
  EXPECT_EQ(conditions.row("DatMov").field("CODICE_MRC").toString(), "8");
  EXPECT_EQ(conditions.row("DatMov").field("GRUPPO_MRC").toString(), "ID");
  EXPECT_TRUE(written(other).isEmpty());
}

TEST_P(NamedLookups, ProvincesBuildTheListAndAConditionThatRuns) {
  CallerWindow& w = caller("Cinquemiltre", "Condizioni di ricerca");
  auto* combo = w.member<QComboBox>("Combo5");
  // The list is ordered by name: AQUILA, MILANO, TORINO.
  run("Province (Agenzia)", w, 1);
  EXPECT_EQ(w.text("Text8"), "MI");
  EXPECT_EQ(w.text("Text13"), "ProvRes = 'MI'");
  // After the first pick the choice between residence and domicile is closed, so the terms added
  // later stay on the same column.
  EXPECT_FALSE(combo->isEnabled());
  run("Province (Agenzia)", w, 2);
  // Each pick is added to both texts, with " + " in the visible list and " Or " in the condition.
  EXPECT_EQ(w.text("Text8"), "MI + TO");
  EXPECT_EQ(w.text("Text13"), "ProvRes = 'MI' Or ProvRes = 'TO'");
  run("Province (Agenzia)", w, 0);
  EXPECT_EQ(w.text("Text8"), "MI + TO + A'Q");
  // The apostrophe of A'Q is doubled in the condition, where it stands inside a literal, but not
  // in the list shown to the user.
  EXPECT_EQ(w.text("Text13"), "ProvRes = 'MI' Or ProvRes = 'TO' Or ProvRes = 'A''Q'");

  // The search condition selects the resources of those provinces, the apostrophe inside one
  // literal.
  schema::TableDef people;
  // A small table for this test alone, declared before the catalogue is opened again. Its two
  // columns bear the names used in the condition.
  people.family = "CONTRATTI";
  people.name = "tbLkPersone";
  people.columns = {{"ID", schema::ColType::Identity},
                    {"PROVRES", schema::ColType::Text, 5},
                    {"PROVDOM", schema::ColType::Text, 5}};
  people.key = {"ID"};
  schema::declare(people);
  auto cn = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  cn->Execute(
      "INSERT INTO tbLkPersone (PROVRES, PROVDOM) VALUES ('MI', 'TO'), ('RM', 'MI'), ('A''Q', "
      "'RM'), ('to', 'MI')");
  QSqlQuery q = cn->exec("SELECT ID FROM tbLkPersone WHERE " + w.text("Text13") + " ORDER BY ID");
  QStringList ids;
  while (q.next()) ids << q.value(0).toString();
  // Row 2 lives in RM and only has its domicile in MI, so it must be missing. Row 4 holds 'to' in
  // small letters and is still found, so the comparison has to ignore case on both backends.
  EXPECT_EQ(ids, QStringList({"1", "3", "4"}));

  // With the domicile chosen first the condition is on the domicile.
  callers.clear();
  CallerWindow& dom = caller("Cinquemiltre", "Condizioni di ricerca");
  // Chosen before the first pick, while the combo is still open. The window is new, so the
  // condition starts empty again.
  dom.member<QComboBox>("Combo5")->setCurrentIndex(1);
  run("Province (Agenzia)", dom, 1);
  EXPECT_EQ(dom.text("Text13"), "ProvDom = 'MI'");
}

TEST_P(NamedLookups, ConnectedUsersListTheWorkstationsConnectedNow) {
  core::Session& s = core::session();
  // Name and host of the first workstation, the one this test runs as. They are expected below as
  // "MARIO@WS-A".
  s.NomeUtente = "MARIO";
  s.NomeHost = "WS-A";
  core::registerLockSchema();
  // A second workstation of the installation is running.
  db::LockRegistry other(inst->connectionString(s.PathAltro + "DITTE.mdf"), "ANNA", "WS-B");
  // The returned sessions are not used; the call is made so that the second registry is at work
  // before the list opens. `other` lives to the end of the test, so ANNA is still connected when
  // the picker reads the table.
  other.sessions();
  CallerWindow& w = caller("Cinquemiltre", "Utenti e Password");
  Shown shown;
  QStringList rows;
  // Has its own callback instead of atPicker, because it needs two fields of each row. The ASSERT
  // inside leaves just the callback.
  QTimer::singleShot(0, [&] {
    auto* p = qobject_cast<frmSeekXXX*>(QApplication::activeModalWidget());
    ASSERT_NE(p, nullptr);
    db::Recordset::Ptr rs = p->DatXXX->recordset();
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      rows << rs->field("UTENTE").toString() + "@" + rs->field("POSTAZIONE").toString();
    shown.confirmVisible = p->ActiveBar21->tool(core::kBand, "Conferma")->visible();
    shown.field1Enabled = p->MaskEdBox1->isEnabled();
    shown.code = p->vrf->text();
    shown.caption = p->windowTitle();
    for (int c = 0; c < p->GridXXX->Columns().Count(); ++c)
      shown.fields << p->GridXXX->Columns()[c].DataField();
    // Needed to end the modal loop; SeekXXX below does not return before the picker closes.
    p->cancel();
  });
  pickers::SeekXXX("Utenti Connessi", &w);
  EXPECT_TRUE(rows.contains("MARIO@WS-A")) << rows.join(", ").toStdString();
  EXPECT_TRUE(rows.contains("ANNA@WS-B")) << rows.join(", ").toStdString();
  // Exactly the two workstations, so no entry appears twice and none is left over from elsewhere.
  EXPECT_EQ(rows.size(), 2) << rows.join(", ").toStdString();
  // The list is for viewing: there is nothing to confirm and the first search field is disabled.
  EXPECT_FALSE(shown.confirmVisible);
  EXPECT_FALSE(shown.field1Enabled);
  EXPECT_NE(shown.code, "00");
  EXPECT_EQ(shown.caption, core::DizionMsg(1140));
  // The statement also reads SW, by which it sorts, but the grid must not show it.
  EXPECT_EQ(shown.fields, QStringList({"UTENTE", "DATA", "POSTAZIONE", "ORA"}));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(", ").toStdString();
}

TEST_P(NamedLookups, ANameOutsideTheCatalogueOpensNothing) {
  CallerWindow& w = caller("Cinquemiltre", "");
  // No timer is armed, so the call has to return by itself. A picker opened here would wait for
  // input that never comes.
  pickers::SeekXXX("Colori", &w);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The unknown name must not be passed over in silence: at least one message box appears, and the
  // caller's boxes stay empty.
  EXPECT_FALSE(boxes().empty()) << "the failed open is reported";
  EXPECT_TRUE(written(w).isEmpty());
}

// Runs the lookups on both backends, which matters most for the sort orders and for the province
// condition.
ZUMEL_BOTH_BACKENDS(NamedLookups);

}  // namespace
