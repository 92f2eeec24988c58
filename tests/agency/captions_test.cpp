// The company's agency captions file as the start-up reads it, and its captions on the
// resources windows.

#include <QFile>

#include "agency/campiag.h"
#include "agency/resourcedialogs.h"
#include "core/windows/openers.h"
#include "platform/fs/fs.h"
#include "platform/ui/datagrid.h"
#include "tests/agency/agency_fixture.h"

namespace {

namespace ui = platform::ui;
using testsupport::AgencyTest;
using testsupport::boxTexts;
using testsupport::click;
using testsupport::settle;

// Writes a captions file, has the start-up's reader run on it, then looks at what changed: the
// toolbar's tools, the slots of session().CampiAg and the windows opened afterwards. The reader
// works on the main window and the session in place, so a test that goes through several cases
// must put back what the earlier one left.
class AgencyCaptionsTest : public AgencyTest {
 protected:
  // PathDitta is joined to file names without a separator, so its last four characters are three
  // of the folder's name and the separator itself.
  QString configPath() const {
    const core::Session& s = core::session();
    return s.PathCondivisa + "DITTA" + s.PathDitta.right(4) + "AgenziaConfig.ini";
  }
  // The file written in the company's folder and read as the start-up reads it.
  void readFile(const QByteArray& text) {
    // QFile needs the host's form of the path; the reader below gets it as the session gives it.
    QFile f(platform::fs::nativePath(configPath()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    // Closed before the reader opens the same file, since until then the text may still be in
    // QFile's buffer.
    f.close();
    ASSERT_TRUE(
        core::openWindow("ElabCampiAg", {QVariant::fromValue<QObject*>(main), configPath()}));
  }
  ui::Tool* varie(const char* tool) { return main->ActiveBarPrc->tool("Varie", tool); }
};

// One file and the state expected after reading it. A caption equal to the designed one means the
// file must leave it alone; slots not listed must be empty.
struct FileCase {
  const char* name;
  QByteArray text;
  QString resources;  // the caption of both "GestPers" tools
  QString studies;    // of "Studi"
  bool studiesVisible;
  QList<std::pair<int, QString>> slots;  // slots read
};

TEST_P(AgencyCaptionsTest, TheFileFillsTheToolsAndSlotsByItsLines) {
  const QString resources = main->ActiveBarPrc->tool("Agenzia", "GestPers")->caption();
  const QString studies = varie("Studi")->caption();
  QByteArray upTo21;
  for (int n = 1; n <= 20; ++n) upTo21 += "riga " + QByteArray::number(n) + "--\r\n";
  const std::vector<FileCase> cases = {
      {"comments are not counted",
       "# agency\r\nRisorse--Candidati\r\n# again\r\n--\r\n--Diplomi\r\n",
       "Candidati",
       "Diplomi",
       true,
       {}},
      {"an @ on line 3 hides the tool",
       "--\r\n--\r\nStudi--@Titoli\r\n",
       resources,
       "@Titoli",
       false,
       {}},
      {"a blank line ends the reading",
       "Risorse--Persone\r\n\r\n--\r\n--Diplomi\r\n",
       "Persone",
       studies,
       true,
       {}},
      {"a first line without the mark reads nothing",
       "Risorse Persone\r\nStudi--Diplomi\r\n",
       resources,
       studies,
       true,
       {}},
      {"fifteen characters, a leading blank kept",
       "--\r\n--\r\n--\r\n--\r\n--\r\nEsperienze-- Esperienze Lavorative\r\n",
       resources,
       studies,
       true,
       {{0, " Esperienze Lav"}}},
      {"the map of the lines",
       upTo21 + "Patente--@Patente B\r\n",
       resources,
       studies,
       true,
       {{56, "@Patente B"}}},
      {"the installation's own file",
       "# Agency settings of the company\r\n",
       resources,
       studies,
       true,
       {}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one main window: without these resets, Diplomi from the first case and the
    // tool hidden by the second could reach cases that expect the designed state.
    varie("Studi")->setCaption(studies);
    varie("Studi")->setVisible(true);
    for (const char* band : {"Agenzia", "zVerticale/Gestione"})
      main->ActiveBarPrc->tool(band, "GestPers")->setCaption(resources);
    ui::Dialogs::clearShown();
    readFile(c.text);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    for (const char* band : {"Agenzia", "zVerticale/Gestione"})
      EXPECT_EQ(main->ActiveBarPrc->tool(band, "GestPers")->caption(), c.resources) << band;
    EXPECT_EQ(varie("Studi")->caption(), c.studies);
    EXPECT_EQ(varie("Studi")->visible(), c.studiesVisible);
    // The whole array is compared and the loop never empties it: slot 0, filled by the fifth case,
    // must be empty after the sixth, so each reading has to clear the slots itself.
    std::array<QString, 64> expected{};
    for (const auto& [slot, text] : c.slots) expected[size_t(slot)] = text;
    EXPECT_EQ(core::session().CampiAg, expected);
  }
}

TEST(AgencyCaptionLines, LinesPastFiveFillTheirSlots) {
  const std::pair<int, int> cases[] = {{1, -1},  {5, -1},  {6, 0},   {9, 52},  {14, 63}, {22, 57},
                                       {23, 8},  {53, 38}, {54, 54}, {57, 50}, {59, 41}, {60, 42},
                                       {67, 49}, {68, 61}, {69, 62}, {70, -1}};
  for (const auto& [line, slot] : cases) EXPECT_EQ(agency::slotOfLine(line), slot) << line;
}

TEST_P(AgencyCaptionsTest, TheCardAndTheRegisterTakeTheAgencysCaptions) {
  readFile(
      "--\r\n--\r\n--@Titoli\r\n--\r\n--\r\nEsperienze--@Esperienze\r\n--\r\n--\r\n--\r\n"
      "--\r\n--\r\n--\r\nMatricola--Badge\r\n");
  addResource({{"CODICE", "1"}, {"COGNOME", "ROSSI"}});
  agency::frmPerson* w = openRegister();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GridMov->Columns()[3].Caption(), "Badge");
  EXPECT_EQ(w->tool("Ordina")->listItem(2), "Badge");
  withCard(w, "Apri", [&](agency::frmPerson1& card) {
    ui::Tool* studies = card.detailTool("Specializz. e Studi");
    EXPECT_FALSE(studies->enabled());
    EXPECT_EQ(studies->caption(), varie("Specializzazioni")->caption());
    EXPECT_EQ(card.detailTool("Esperienze Lav.")->caption(), "Esperienze");
    EXPECT_FALSE(card.detailTool("Esperienze Lav.")->enabled());
    EXPECT_EQ(card.Label9->text(), "Badge");
  });
}

TEST_P(AgencyCaptionsTest, AnAtOnTheLicenceLineDisablesTheLabelAndTheCombo) {
  QByteArray text;
  for (int n = 1; n <= 20; ++n) text += "--\r\n";
  text += "Patente--@Patente B\r\n";
  readFile(text);
  addResource({{"CODICE", "1"}});
  agency::frmPerson* w = openRegister();
  ASSERT_NE(w, nullptr);
  withCard(w, "Apri", [&](agency::frmPerson1& card) {
    // In modify mode a disabled Combo4 is due to the @ and not to a read-only card; Combo3, still
    // enabled, confirms it.
    QTest::mouseClick(card.Check2, Qt::LeftButton);
    // Set up before the click, because the click does not come back until the modal dialog is
    // closed.
    testsupport::whenModalShown<agency::frmPersVAR>([&](agency::frmPersVAR& d) {
      settle();  // the dialog's activation
      auto* label = d.findChild<QLabel*>("Label12");
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), "Patente B");
      EXPECT_FALSE(label->isEnabled());
      EXPECT_FALSE(d.Combo4->isEnabled());
      EXPECT_TRUE(d.Combo3->isEnabled());
      d.cancel();
    });
    click(card.detailTool("Varie"));
    settle();
  });
}

struct RegisterCase {
  QList<std::pair<size_t, QString>> slots;  // agency captions given
  QStringList captions;                     // of the grid's columns 3, 5, 6, 7, 8
  QStringList sortItems;                    // of the sort combo
};

// The slots are set directly, without a file. Slots 5, 50, 26, 31 and 32 name columns 3, 5, 6, 7
// and 8; of these, 5, 31 and 32 also rename sort choices 2, 3 and 4.
TEST_P(AgencyCaptionsTest, TheRegisterTakesTheAgencysColumnsAndSortChoices) {
  const QStringList design = {"Matricola", "Azienda", "Ruolo", "Data Inizio", "Data Fine"};
  const QStringList sorts = {"Naturale", "per Cognome, Nome ...", "Matricola",
                             "Data Inizio Rischio", "Data Fine Rischio"};
  const std::vector<RegisterCase> cases = {
      {{}, design, sorts},
      {{{31, "Inizio contr."}},
       {"Matricola", "Azienda", "Ruolo", "Inizio contr.", "Data Fine"},
       {"Naturale", "per Cognome, Nome ...", "Matricola", "Inizio contr.", "Data Fine Rischio"}},
      {{{5, "Badge"}, {50, "Qualifica"}, {26, "Livello"}, {32, "Fine"}},
       {"Badge", "Qualifica", "Livello", "Data Inizio", "Fine"},
       {"Naturale", "per Cognome, Nome ...", "Badge", "Data Inizio Rischio", "Fine"}},
      // Slots that name no sort field leave the sort choices as designed.
      {{{26, "Livello"}}, {"Matricola", "Azienda", "Livello", "Data Inizio", "Data Fine"}, sorts},
  };
  for (const RegisterCase& c : cases) {
    SCOPED_TRACE(c.captions.join(",").toStdString());
    core::session().CampiAg = {};
    for (const auto& [slot, text] : c.slots) core::session().CampiAg[slot] = text;
    agency::frmPerson* w = openRegister();
    ASSERT_NE(w, nullptr);
    QStringList captions;
    for (int column : {3, 5, 6, 7, 8}) captions << w->GridMov->Columns()[column].Caption();
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(w->tool("Ordina")->items(), c.sortItems);
    // Closed so that the next case opens a new register, which takes the captions of that case.
    closeWindow(w);
  }
  core::session().CampiAg = {};
}

// With thirty resources, fast access must leave codes 30 down to 5, the newest first; otherwise
// the list has all thirty and starts at 1. The columns selected are the same both ways.
TEST_P(AgencyCaptionsTest, FastAccessListsTheNewest26) {
  for (int n = 1; n <= 30; ++n) addResource({{"CODICE", QString::number(n)}});
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "AccessoRapido" : "all");
    // Set before the register opens, since its list is already loaded when openRegister returns.
    core::session().AccessoRapido = fast;
    agency::frmPerson* w = openRegister();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->StrAdo0,
              "CODICE, COGNOME, NOME, MATRICOLA, TELEFONO, AZIENDA, RUOLO, DATAINIZRISC, "
              "DATAFINERISC, CODICESTATO, NUMERO");
    const platform::db::RecordsetPtr rs = w->DatMov->recordset();
    EXPECT_EQ(rs->RecordCount(), fast ? 26 : 30);
    rs->MoveFirst();
    EXPECT_EQ(rs->field("CODICE").Value().toString(), fast ? "30" : "1");
    closeWindow(w);
  }
  core::session().AccessoRapido = false;
}

ZUMEL_BOTH_BACKENDS(AgencyCaptionsTest);

}  // namespace
