// The code-table picker through the launcher sequence, on real calling windows registered
// under their keys: what each caller code and Tag writes where, the confirm and cancel paths,
// the launcher's own delivery, the agent's categories, and the article searches.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMap>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/data/dbopen.h"
#include "core/text/dizion.h"
#include "pickers/frmSeekXXX.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/support/caller_windows.h"
#include "tests/support/core_fixture.h"
#include "tests/support/modal_show.h"

namespace {

using pickers::frmSeekXXX;
using pickers::PickerLaunch;
using pickers::PickOutcome;
using testsupport::CallerData;
using testsupport::CallerWindow;
namespace db = platform::db;
namespace schema = platform::db::schema;

// The list of the picks (VARIE) and a small article table (ARTICOLI).
void declarePickTables() {
  // ID is an identity key, so ORDER BY ID returns the rows as they were inserted: row 1 is NORD
  // and row 2 is SUD in the tests below. The columns cover what the different Tags read from a
  // row.
  schema::TableDef list;
  list.family = "VARIE";
  list.name = "tbPkList";
  list.columns = {
      {"ID", schema::ColType::Identity},         {"CODICE", schema::ColType::Integer},
      {"XXX", schema::ColType::Text, 40},        {"TIPO", schema::ColType::Text, 40},
      {"CODICE_MRC", schema::ColType::Text, 10}, {"PCPART", schema::ColType::Text, 20},
      {"CODICE_AG", schema::ColType::Integer},   {"NOMINATIVO", schema::ColType::Text, 60},
      {"TIPANA", schema::ColType::Text, 10}};
  list.key = {"ID"};
  schema::TableDef articles;
  articles.family = "ARTICOLI";
  articles.name = "tbArticoli";
  articles.columns = {{"NUMERO", schema::ColType::Integer},
                      {"CODICE", schema::ColType::Text, 20},
                      {"DESCRIZION", schema::ColType::Text, 60}};
  articles.key = {"NUMERO"};
  schema::declare({list, articles});
}

// The boxes of the calling windows that the picks write into.
const char* const kBoxes[] = {"MaskEdBox3",  "MaskEdBox6",  "MaskEdBox9",
                              "MaskEdBox11", "MaskEdBox23", "Text27"};

class SeekXXXTest : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    // The tables are declared before the base SetUp and need no ensureTable call here. The
    // work-centre test declares its own tables later and calls it for each one.
    testsupport::declareCallerTables();
    declarePickTables();
    CoreDbTest::SetUp();
    varie = inst->open(core::session().PathAltro + "VARIE.mdf");
    // Two values make conversions visible: ' 12.5 ' must arrive as '12.5', and the 32 characters
    // of 'Rossi Mario Agente Senior Milano' must arrive as the first 20, 'Rossi Mario Agente S'.
    varie->Execute(
        "INSERT INTO tbPkList (CODICE, XXX, TIPO, CODICE_MRC, PCPART, CODICE_AG, NOMINATIVO, "
        "TIPANA) VALUES (1, 'NORD', 'Ferramenta', 'FE', ' 12.5 ', 11, "
        "'Rossi Mario Agente Senior Milano', 'T1'), (2, 'SUD', 'Idraulica', 'ID', NULL, 12, "
        "'Bianchi', 'T2')");
    clienti = inst->open(clientiPath());
    // The one stored row behind the data controls that openCaller makes. Its ZONA must still be
    // OLD after the picks.
    clienti->Execute("INSERT INTO tbCallerRows (ZONA) VALUES ('OLD')");
  }
  void TearDown() override {
    // The windows hold recordsets over the same files, so they are destroyed first, then the
    // fixture's connections, then the base fixture.
    callers.clear();
    varie.reset();
    clienti.reset();
    CoreDbTest::TearDown();
  }

  // A calling window under `key` with the members the picks write into.
  CallerWindow& openCaller(const QString& key) {
    const QString cs = inst->connectionString(clientiPath());
    const QString rows = "SELECT * FROM tbCallerRows ORDER BY ID";
    // Each window gets the full set of boxes and data controls, even those its code does not use,
    // so a write into a wrong member has somewhere to land and shows in the snapshot.
    callers.push_back(std::make_unique<CallerWindow>(
        key,
        QStringList{"MaskEdBox3", "MaskEdBox6", "MaskEdBox9", "MaskEdBox11", "MaskEdBox23",
                    "Text27"},
        std::vector<CallerData>{{"DatCF", cs, rows}, {"DatMov", cs, rows}, {"DatF", cs, rows}}));
    // The vector holds pointers, so this reference stays valid when later calls make the vector
    // grow. It ends with the clear in TearDown.
    return *callers.back();
  }

  // What every open caller shows of the members the picks write into.
  QMap<QString, QString> snapshot() const {
    // Keys are Key.Member for boxes and Key.Control.COLUMN for the current row of a data control,
    // the same form the delivery cases use. Eight windows give 8 x (6 + 3 x 9) = 264 entries. The
    // row values include the pending edit, which is where the picks appear.
    QMap<QString, QString> s;
    for (const auto& c : callers) {
      const QString key = core::formAperti().keyOf(c.get());
      for (const char* box : kBoxes) s[key + "." + box] = c->text(box);
      for (const char* dat : {"DatCF", "DatMov", "DatF"})
        for (const char* col : {"ZONA", "CODICE_MRC", "GRUPPO_MRC", "PCPART", "CODICE_AG1",
                                "REFERENTE1", "CODICE_AG", "REFERENTE", "TIPANACOD"})
          s[key + "." + dat + "." + col] = c->row(dat).field(col).toString();
    }
    return s;
  }

  PickOutcome pick(const QString& tag, const QString& code, std::function<void(frmSeekXXX&)> act,
                   const QString& sql = "SELECT * FROM tbPkList ORDER BY ID",
                   std::function<void(pickers::PickerWindow&)> deliver = nullptr) {
    PickerLaunch l;
    l.tag = tag;
    l.database = core::session().PathAltro + "VARIE.mdf";
    l.sql = sql;
    l.callerCode = code;
    l.deliver = std::move(deliver);
    // Binds the first two grid columns to the code and the text. The cast holds because the picker
    // launched below is a frmSeekXXX.
    l.prepare = [](pickers::PickerWindow& w) {
      auto& p = static_cast<frmSeekXXX&>(w);
      p.GridXXX->Columns()[0].setDataField("CODICE");
      p.GridXXX->Columns()[1].setDataField("XXX");
    };
    // The action must be registered before the launch: launchPicker returns only with the outcome,
    // when the picker has already ended, so nothing after it could press a key.
    testsupport::whenModalShown<frmSeekXXX>(std::move(act));
    return pickers::launchPicker(std::make_unique<frmSeekXXX>(), l);
  }
  static void onRow(frmSeekXXX& p, int row) { p.DatXXX->recordset()->setAbsolutePosition(row); }
  // Moves the recordset to a 1-based position without typing, so no search runs, then confirms
  // from the first search field.
  static void confirmRow(frmSeekXXX& p, int row) {
    onRow(p, row);
    QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
  }

  db::Connection::Ptr varie;
  db::Connection::Ptr clienti;
  std::vector<std::unique_ptr<CallerWindow>> callers;
};

// Every case runs against the same eight windows and compares the whole snapshot, so it checks
// that the named members get their value and that nothing else changes in any window.
TEST_P(SeekXXXTest, EachCodeAndTagWritesItsTargetOnly) {
  struct DeliveryCase {
    const char* name;
    const char* tag;
    const char* code;
    QMap<QString, QString> writes;  // "Key.Member" -> value; everything else stays
    bool error = false;
  };
  // The target depends on code and Tag together: code 10 means Duecento, but Zone writes
  // MaskEdBox3, Gruppi Merceologici MaskEdBox6 and Tipologie MaskEdBox9. Code 1 is Cinquantuno
  // while 01 is Uno. After an asterisk the code carries the window's key itself. Province with
  // code 0 writes nothing and still ends as Delivered; a code whose window cannot be found ends as
  // Cancelled with one box.
  const std::vector<DeliveryCase> cases = {
      {"ZoneCustomers", "Zone", "0", {{"Cinquanta.DatCF.ZONA", "NORD"}}},
      {"ZoneSuppliers", "Zone", "1", {{"Cinquantuno.DatCF.ZONA", "NORD"}}},
      {"ZoneAgents", "Zone", "2", {{"Cinquantdue.MaskEdBox23", "NORD"}}},
      {"ZoneArticle", "Zone", "01", {{"Uno.MaskEdBox3", "NORD"}}},
      {"ZoneSubDialog", "Zone", "10", {{"Duecento.MaskEdBox3", "NORD"}}},
      {"GroupsByKey",
       "Gruppi Merceologici",
       "*Duecento",
       {{"Duecento.DatMov.CODICE_MRC", "FE"},
        {"Duecento.DatMov.GRUPPO_MRC", "Ferramenta"},
        {"Duecento.DatMov.PCPART", "12.5"}}},
      {"GroupsByCode", "Gruppi Merceologici", "10", {{"Duecento.MaskEdBox6", "Ferramenta"}}},
      {"AreaAgentFirst",
       "Agenti Area-1",
       "609",
       {{"Seicentonov.DatF.CODICE_AG1", "11"},
        {"Seicentonov.DatF.REFERENTE1", "Rossi Mario Agente S"}}},
      {"AreaAgent",
       "Agenti Area",
       "609",
       {{"Seicentonov.DatF.CODICE_AG", "11"},
        {"Seicentonov.DatF.REFERENTE", "Rossi Mario Agente S"}}},
      {"TypologySubDialog", "Tipologie", "10", {{"Duecento.MaskEdBox9", "T1"}}},
      {"TypologyCarriers",
       "Tipologie",
       "3",
       {{"Cinquanttre.Text27", "T1"},
        {"Cinquanttre.DatCF.TIPANACOD", "1"},
        {"Cinquanttre.MaskEdBox11", "NORD"}}},
      {"TypologyAreaDialog", "Tipologie Contratti", "610", {{"Seicentodie.Text27", "T1"}}},
      {"WindowNotOpen", "Zone", "600", {}, true},
      {"CodeWithoutWindow", "Zone", "99", {}, true},
      {"TagWithoutWrites", "Province", "0", {}},
  };
  for (const char* key : {"Cinquanta", "Cinquantuno", "Cinquantdue", "Cinquanttre", "Uno",
                          "Duecento", "Seicentonov", "Seicentodie"})
    openCaller(key);
  for (const DeliveryCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The recordsets outlive a case, so the previous pick's pending edits are dropped here and the
    // boxes emptied below. A leftover NORD in ZONA would otherwise hide a missing write.
    for (const auto& w : callers)
      for (const char* dat : {"DatCF", "DatMov", "DatF"}) w->row(dat).CancelUpdate();
    for (const auto& w : callers)
      for (const char* box : kBoxes) w->member<QLineEdit>(box)->clear();
    platform::ui::Dialogs::clearShown();
    // Taken after the resets, so expected differs from it only by the writes of the case. A key in
    // writes that matches no snapshot entry adds an extra one to expected, and the comparison
    // fails instead of passing over it.
    const QMap<QString, QString> before = snapshot();
    const PickOutcome outcome = pick(c.tag, c.code, [](frmSeekXXX& p) { confirmRow(p, 1); });
    QMap<QString, QString> expected = before;
    for (auto it = c.writes.begin(); it != c.writes.end(); ++it) expected[it.key()] = it.value();
    EXPECT_EQ(snapshot(), expected);
    EXPECT_EQ(outcome, c.error ? PickOutcome::Cancelled : PickOutcome::Delivered);
    EXPECT_EQ(boxes().size(), c.error ? 1u : 0u) << boxTexts().join("\n").toStdString();
  }
  // A pick writes into the caller's pending row only: the caller's own save writes it.
  EXPECT_EQ(testsupport::scalar(*clienti, "SELECT ZONA FROM tbCallerRows").toString(), "OLD");
}

// Code 2 with the Tag Zone targets MaskEdBox23 of Cinquantdue. Three ways of confirming must
// deliver the second row, and three ways of cancelling must write nothing.
TEST_P(SeekXXXTest, ConfirmAndCancelTakeTheSamePathsWhateverStartsThem) {
  CallerWindow& agents = openCaller("Cinquantdue");
  struct PathCase {
    const char* name;
    std::function<void(frmSeekXXX&)> act;
    PickOutcome outcome;
    const char* written;
  };
  const std::vector<PathCase> cases = {
      {"F2", [](frmSeekXXX& p) { confirmRow(p, 2); }, PickOutcome::Delivered, "SUD"},
      {"DoubleClick",
       [](frmSeekXXX& p) {
         // Model rows count from 0, so index(1, 0) is the row that setAbsolutePosition(2) selects,
         // SUD. The click goes to the viewport because visualRect gives viewport coordinates.
         const QRect cell = p.GridXXX->visualRect(p.GridXXX->model()->index(1, 0));
         QTest::mouseDClick(p.GridXXX->viewport(), Qt::LeftButton, {}, cell.center());
       },
       PickOutcome::Delivered, "SUD"},
      {"Conferma",
       [](frmSeekXXX& p) {
         onRow(p, 2);
         testsupport::click(p.ActiveBar21->tool(core::kBand, "Conferma"));
       },
       PickOutcome::Delivered, "SUD"},
      {"Esc",
       [](frmSeekXXX& p) {
         onRow(p, 2);
         QTest::keyClick(p.GridXXX, Qt::Key_Escape);
       },
       PickOutcome::Cancelled, ""},
      {"Uscita",
       [](frmSeekXXX& p) { testsupport::click(p.ActiveBar21->tool(core::kBand, "Uscita")); },
       PickOutcome::Cancelled, ""},
      {"CloseBox", [](frmSeekXXX& p) { p.close(); }, PickOutcome::Cancelled, ""},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, SUD from an earlier confirm would still stand in the box when a cancel case
    // expects it empty.
    agents.member<QLineEdit>("MaskEdBox23")->clear();
    EXPECT_EQ(pick("Zone", "2", c.act), c.outcome);
    EXPECT_EQ(agents.text("MaskEdBox23"), c.written);
  }
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

// A confirm with no row to choose is refused with message 5 and ends the picker as a cancel. The
// window is open and the code valid, so only the empty list prevents the write.
TEST_P(SeekXXXTest, AnEmptyListShowsMessage5AndCloses) {
  CallerWindow& agents = openCaller("Cinquantdue");
  const PickOutcome outcome = pick(
      "Zone", "2", [](frmSeekXXX& p) { QTest::keyClick(p.MaskEdBox1, Qt::Key_F2); },
      "SELECT * FROM tbPkList WHERE ID < 0");
  EXPECT_EQ(outcome, PickOutcome::Cancelled);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
  EXPECT_EQ(agents.text("MaskEdBox23"), "");
}

// With code 00 the picker writes into no window. It hides on confirm and stays alive while the
// launcher's function reads the chosen row; the outcome is Confirmed, where codes with a window
// give Delivered.
TEST_P(SeekXXXTest, Code00LeavesThePickerHiddenOnTheChosenRowForItsLauncher) {
  CallerWindow& agents = openCaller("Cinquantdue");
  QString delivered;
  bool hidden = false;
  const PickOutcome outcome = pick(
      "Zone", "00", [](frmSeekXXX& p) { confirmRow(p, 2); }, "SELECT * FROM tbPkList ORDER BY ID",
      [&](pickers::PickerWindow& p) {
        // Both values are read inside the callback, since the picker was handed over to
        // launchPicker and the test has no hold on it afterwards.
        hidden = !p.isVisible();
        delivered = p.listControl()->recordset()->field("XXX").toString();
      });
  EXPECT_EQ(outcome, PickOutcome::Confirmed);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(delivered, "SUD");
  EXPECT_EQ(agents.text("MaskEdBox23"), "");
  // A cancel never reaches the launcher's delivery.
  delivered.clear();
  EXPECT_EQ(
      pick(
          "Zone", "00", [](frmSeekXXX& p) { p.cancel(); }, "SELECT * FROM tbPkList ORDER BY ID",
          [&](pickers::PickerWindow&) { delivered = "reached"; }),
      PickOutcome::Cancelled);
  EXPECT_EQ(delivered, "");
}

// The agent comes from DatAgenti and the category from the list. A category the agent already has
// is refused with message 159; a new one is stored at once, unlike the deliveries above, which
// stay pending.
TEST_P(SeekXXXTest, AnAgentsCategoryIsAddedOnceAndSaved) {
  clienti->Execute("INSERT INTO tbCallerAgenti (CODICE_AG, NOMINATIVO) VALUES (7, 'Verdi')");
  clienti->Execute("INSERT INTO tbCallerCat (CODICE_AG, CODICE_CAT, XXX) VALUES (7, 1, 'NORD')");
  const QString cs = inst->connectionString(clientiPath());
  // Built here and not by openCaller, because this Tag works on DatAgenti and DatCat. It opens
  // after the inserts, so its recordsets already hold agent 7 and category 1.
  CallerWindow agent("Cinquantdue", {},
                     {{"DatAgenti", cs, "SELECT * FROM tbCallerAgenti"},
                      {"DatCat", cs, "SELECT * FROM tbCallerCat ORDER BY ID"}});
  pick("Categoria (Agente)", "2", [](frmSeekXXX& p) { confirmRow(p, 1); });
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(159)});
  EXPECT_EQ(testsupport::scalar(*clienti, "SELECT COUNT(*) FROM tbCallerCat").toInt(), 1);

  platform::ui::Dialogs::clearShown();
  pick("Categoria (Agente)", "2", [](frmSeekXXX& p) { confirmRow(p, 2); });
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
  EXPECT_EQ(testsupport::scalar(
                *clienti, "SELECT CODICE_AG || '/' || XXX FROM tbCallerCat WHERE CODICE_CAT = 2")
                .toString(),
            "7/SUD");
  EXPECT_EQ(agent.row("DatCat").RecordCount(), 2);  // re-read
}

// One pick fills boxes from the list's columns, the combo box from the TIPOLAV columns and the Tag
// of Text2 from a rate found by centre and customer. A second pick into the same sheet shows what
// is replaced and what stays.
TEST_P(SeekXXXTest, AWorkCentreFillsTheProcessingSheet) {
  schema::TableDef centres;
  centres.family = "VARIE";
  centres.name = "tbPkCentri";
  centres.columns = {
      {"CODICE", schema::ColType::Integer},  {"DESCRIZION", schema::ColType::Text, 40},
      {"NOTE", schema::ColType::Text, 40},   {"UNITA_MIS1", schema::ColType::Text, 5},
      {"COSTOL1", schema::ColType::Double},  {"PCPART", schema::ColType::Text, 10},
      {"ANALIT", schema::ColType::Text, 10}, {"CODCENTROC", schema::ColType::Text, 10},
      {"TIPP", schema::ColType::Text, 5}};
  for (int i = 1; i <= 10; ++i)
    centres.columns.push_back({QString("TIPOLAV%1").arg(i), schema::ColType::Text, 20});
  centres.key = {"CODICE"};
  schema::TableDef rates;
  rates.family = "VARIE";
  rates.name = "tbCCSc";
  rates.columns = {{"CODICE", schema::ColType::Integer},
                   {"CODICE_CF", schema::ColType::Integer},
                   {"SCON_RICAR", schema::ColType::Text, 10}};
  rates.key = {"CODICE", "CODICE_CF"};
  schema::declare({centres, rates});
  schema::ensureTable(*varie, "tbPkCentri");
  schema::ensureTable(*varie, "tbCCSc");
  // Centre 4 fills two of the ten TIPOLAV columns, one of them padded, so the combo box gets
  // 'fine' and 'grezza'. Centre 5 has only a blank and Nulls, which give no items.
  varie->Execute(
      "INSERT INTO tbPkCentri (CODICE, DESCRIZION, NOTE, UNITA_MIS1, COSTOL1, PCPART, TIPP, "
      "TIPOLAV2, TIPOLAV5) VALUES (4, 'Tornitura', NULL, 'H', 32.5, '7', 'L', ' fine ', 'grezza'), "
      "(5, 'Fresatura', 'note', 'H', 40, NULL, 'L', '  ', NULL)");
  varie->Execute("INSERT INTO tbCCSc (CODICE, CODICE_CF, SCON_RICAR) VALUES (4, 21, '-5')");
  // The rate is stored for centre 4 and customer 21, so the caller's row needs that customer
  // before the sheet opens and reads it.
  clienti->Execute("UPDATE tbCallerRows SET CODICE_CF = 21");
  const QString cs = inst->connectionString(clientiPath());
  const QStringList members{"Text2", "MaskEdBox5", "MaskEdBox7", "Text6", "MaskEdBox4",
                            "Text7", "Text8",      "Text12",     "Text5", "Combo1"};
  CallerWindow sheet("Tremilaquatt", members, {{"DatMov", cs, "SELECT * FROM tbCallerRows"}});
  auto* combo = sheet.member<QComboBox>("Combo1");
  // The combo box starts disabled and with an item of its own, so the checks can show that the
  // pick enables it and replaces the list: two items afterwards, not three.
  combo->setEnabled(false);
  combo->addItem("old");

  pick(
      "Centri di Lavoro (Rilevamento)", "3004", [](frmSeekXXX& p) { confirmRow(p, 1); },
      "SELECT * FROM tbPkCentri ORDER BY CODICE");
  EXPECT_EQ(sheet.text("Text2"), "4");
  EXPECT_EQ(sheet.text("MaskEdBox5"), "Tornitura");
  EXPECT_EQ(sheet.text("MaskEdBox7"), "");  // a Null note writes nothing
  EXPECT_EQ(sheet.text("MaskEdBox4"), "32.5");
  EXPECT_EQ(sheet.text("Text7"), "7");
  EXPECT_EQ(sheet.text("Text5"), "L");
  EXPECT_TRUE(combo->isEnabled());
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), "fine");
  EXPECT_EQ(platform::ui::Tag(sheet.member<QWidget>("Text2")), "-5");

  // Blank typologies leave the list empty and nothing chosen; no rate leaves the Tag.
  pick(
      "Centri di Lavoro (Rilevamento)", "3004", [](frmSeekXXX& p) { confirmRow(p, 2); },
      "SELECT * FROM tbPkCentri ORDER BY CODICE");
  EXPECT_EQ(sheet.text("MaskEdBox7"), "note");
  EXPECT_EQ(combo->count(), 0);
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_EQ(platform::ui::Tag(sheet.member<QWidget>("Text2")), "-5");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

ZUMEL_BOTH_BACKENDS(SeekXXXTest);

// Checks the table without windows or a database. Codes are compared as text, so 01 and 1 lead to
// different windows and 00 is not 0. Several codes may share a window, and an empty key means the
// code has none.
TEST(SeekXXXTables, CallerCodesNameTheirWindowsAsTexts) {
  struct CodeCase {
    const char* code;
    const char* key;
  };
  const CodeCase cases[] = {
      {"01", "Uno"},
      {"1", "Cinquantuno"},
      {"0", "Cinquanta"},
      {"3", "Cinquanttre"},
      {"10", "Duecento"},
      {"27", "Duecento"},
      {"7010", "Duecento"},
      {"606", "Duecento"},
      {"601", "Seicentouno"},
      {"3004", "Tremilaquatt"},
      {"*Duecento", "Duecento"},
      {"*Zero", "Zero"},
      {"00", ""},
      {"001", ""},
      {"99", ""},
      {"", ""},
  };
  for (const CodeCase& c : cases)
    EXPECT_EQ(pickers::callerKey(frmSeekXXX::codeTable(), c.code), c.key) << c.code;
}

// A condition is the open start of a comparison: LIKE ' still needs the typed text and a closing
// quote, while NUMERO_DOC = has no quote. Blanks count in the Tag, so 'Zone ' finds no row and
// gives an empty condition.
TEST(SeekXXXTables, TheFirstFieldSearchesTheColumnOfItsTag) {
  struct TagCase {
    const char* tag;
    const char* condition;
  };
  const TagCase cases[] = {
      {"Nazioni (Clienti)", "NAZIONE LIKE '"},
      {"Zone", "XXX LIKE '"},
      {"Varianti Colore", "XXX LIKE '"},
      {"Gruppi Merceologici", "TIPO LIKE '"},
      {"Gruppi Marche", "MARCA LIKE '"},  // a lower row of the table wins
      {"Centri di Lavoro (Rilevamento)", "DESCRIZION LIKE '"},
      {"Piano dei Conti (Finance)", "DESCR1 LIKE '"},
      {"Elenco SottoConti", "CODCONTO <> '999999' AND DESCR1 LIKE '"},
      {"Ricerca: Causali Contabili", "DISATT = 0 and CAUSALE LIKE '"},
      {"Agenti Area-1", "NOMINATIVO LIKE '"},
      {"Tipologie Tickets", "TIPANA LIKE '"},
      {"N\u00b0 Lotto", "FATTFORN LIKE '"},
      {"Contratti Chiamate", "NUMERO_DOC = "},
      {"Zone ", ""},
      {"Listini", ""},
  };
  for (const TagCase& c : cases)
    EXPECT_EQ(frmSeekXXX::searchCondition(QString::fromUtf8(c.tag)), c.condition) << c.tag;
}

// The article list of the picker, opened as a launcher opens it, with 25 articles.
class SeekArticlesTest : public SeekXXXTest {
 protected:
  void SetUp() override {
    SeekXXXTest::SetUp();
    core::Session& s = core::session();
    // The session is shared, so each test starts with these switches off and turns on what it
    // needs; TearDown turns them off again. The limit of 10 is below the 25 articles so that it
    // can be seen.
    s.LimitMg = s.RicTab = s.FastExe = s.QrySel = false;
    s.LimitMgTop = 10;
    articles = inst->open(s.PathDitta + "ARTICOLI.mdf");
    // Padding to three digits makes code order the same as number order: A001 to A025, with vite 1
    // to vite 25.
    for (int i = 1; i <= 25; ++i)
      articles->Execute("INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION) VALUES (?, ?, ?)",
                        {i, QString("A%1").arg(i, 3, 10, QChar('0')), QString("vite %1").arg(i)});
    picker = std::make_unique<frmSeekXXX>();
    // This picker is shown directly, without launchPicker, so its Tag has to be set here before
    // the list is opened.
    platform::ui::SetTag(picker.get(), "Articoli di Magazzino");
    db::Connection::Ptr cn;
    db::Recordset::Ptr rs;
    ASSERT_EQ(core::ApriDBAdo(picker.get(), picker->DatXXX, s.PathDitta + "ARTICOLI.mdf",
                              "SELECT NUMERO, CODICE, DESCRIZION FROM tbArticoli ORDER BY CODICE",
                              cn, rs),
              0);
    picker->MaskEdBox2->show();
    picker->show();
  }
  void TearDown() override {
    picker.reset();
    articles.reset();
    core::Session& s = core::session();
    s.LimitMg = s.RicTab = s.FastExe = s.QrySel = false;
    SeekXXXTest::TearDown();
  }
  long rows() const { return picker->DatXXX->recordset()->RecordCount(); }

  db::Connection::Ptr articles;
  std::unique_ptr<frmSeekXXX> picker;
};

TEST_P(SeekArticlesTest, TheCounterReadsTheRowOfTheList) {
  EXPECT_EQ(picker->DatXXX->Caption(), "    Record 1 / 25");
  picker->DatXXX->recordset()->MoveNext();
  EXPECT_EQ(picker->DatXXX->Caption(), "    Record 2 / 25");
}

// With LimitMg on, a lone % and the text vit, with which every description here begins, are
// refused with message 1510 and the field is emptied. With RicTab on the check waits for
// VerSqlMsk2. The list keeps its 25 rows.
TEST_P(SeekArticlesTest, ALimitedListRefusesSearchesForEverything) {
  core::Session& s = core::session();
  s.LimitMg = true;
  QTest::keyClicks(picker->MaskEdBox1, "%");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(1510)});
  EXPECT_EQ(picker->MaskEdBox1->text(), "");

  platform::ui::Dialogs::clearShown();
  s.RicTab = true;
  QTest::keyClicks(picker->MaskEdBox2, "vit");  // RicTab: nothing searched while typing
  EXPECT_TRUE(boxes().empty());
  picker->VerSqlMsk2();  // as the field is left
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(1510)});
  EXPECT_EQ(picker->MaskEdBox2->text(), "");
  EXPECT_EQ(rows(), 25);
}

// With QrySel on, typing reads a new list and does not just move within the loaded one. The text
// matches 11 of the 25 articles, number 1 and numbers 10 to 19, so the limit of 10 leaves one out.
TEST_P(SeekArticlesTest, QueryBySelectionReadsTheListAgain) {
  core::Session& s = core::session();
  s.QrySel = true;
  s.FastExe = true;
  QTest::keyClicks(picker->MaskEdBox2, "vite 1");
  EXPECT_EQ(rows(), 10);  // LimitMgTop: vite 1, vite 10 ... vite 19
  EXPECT_EQ(picker->DatXXX->recordset()->field("DESCRIZION").toString(), "vite 1");
  picker->MaskEdBox2->clear();
  EXPECT_EQ(rows(), 0);  // an emptied field reads no rows
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

// A02 moves the list to A020, the first of A020 to A025. A02X matches nothing, so message 193
// appears, only the X is taken back and the row found before stays current.
TEST_P(SeekArticlesTest, NoArticleShows193AndTakesBackTheLastCharacter) {
  QTest::keyClicks(picker->MaskEdBox1, "A02");
  EXPECT_EQ(picker->DatXXX->recordset()->field("CODICE").toString(), "A020");
  QTest::keyClicks(picker->MaskEdBox1, "X");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(193)});
  EXPECT_EQ(picker->MaskEdBox1->text(), "A02");
  EXPECT_EQ(picker->DatXXX->recordset()->field("CODICE").toString(), "A020");
}

ZUMEL_BOTH_BACKENDS(SeekArticlesTest);

}  // namespace
