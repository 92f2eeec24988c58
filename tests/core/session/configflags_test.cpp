// The company configuration flags: the loader reading the three configuration rows of a
// company into the session, with its null rules, types and report, and its effects on a real
// main window with its toolbar, on SQLite files and the PostgreSQL test cluster.

#include "core/session/configflags.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPalette>
#include <QRegularExpression>
#include <functional>

#include "core/session/session.h"
#include "core/windows/openers.h"
#include "platform/db/recordset.h"
#include "platform/ui/toolbands.h"
#include "tests/support/core_fixture.h"

namespace {

using coretest::CoreDbTest;
using platform::db::Connection;
using platform::db::Recordset;
namespace ui = platform::ui;

// The three configuration rows.
enum class Row { Conf, Conf1, Setup };  // tbConf and tbConf1 of ANNI, tbConf of CONTRATTI

// One column to overwrite in one of the rows; apply() turns it into an UPDATE.
struct Change {
  Row row;
  const char* column;
  QVariant value;  // a null QVariant writes NULL
};

// The main window as far as the loader touches it: the client area, the agency tools and
// the status bar of the main toolbar.
struct MainWin {
  // Declared first because the initialisers of mdi and bar take its address. The view is declared
  // later, so it is destroyed before the window it refers to.
  QMainWindow window;
  QMdiArea* mdi;
  ui::ToolBands* bar;
  std::unique_ptr<core::ToolBandsMainWindowView> view;
  QBrush designBackground;

  MainWin() : mdi(new QMdiArea(&window)), bar(new ui::ToolBands(&window, "ActiveBarPrc")) {
    window.setCentralWidget(mdi);
    // Taken before a load can touch it, so tests can tell an untouched background from a painted
    // one.
    designBackground = mdi->background();
    ui::Band* menu = bar->addBand("zPrincipale", ui::BandKind::MenuBar);
    menu->addTool("Agenzia", {.caption = "@/Agenzia ", .subBand = "Agenzia"});
    ui::Band* agenzia = bar->addBand("Agenzia", ui::BandKind::Popup);
    agenzia->addTool("Esporta dati", {.caption = "Esporta dati", .subBand = "Esporta dati"});
    agenzia->addTool("Aggiorna archivi", {.caption = "Aggiorna archivi", .id = 107});
    ui::Band* esporta = bar->addBand("Esporta dati", ui::BandKind::Popup);
    esporta->addTool("per Stazione Sede", {.caption = "... per Stazione Sede", .id = 108});
    esporta->addTool("per Filiali", {.caption = "... per Filiali", .id = 109});
    ui::Band* status = bar->addBand("zStatusBar", ui::BandKind::StatusBar);
    for (const char* pane : {"SB1", "SB2", "SB3", "SB4"}) status->addTool(pane);
    view = std::make_unique<core::ToolBandsMainWindowView>(&window, bar);
  }
  // Tool 107 sits in the first popup, 108 and 109 in the second, so both are searched. An unknown
  // id fails the test explicitly; the returned false alone would satisfy an EXPECT_FALSE.
  bool enabled(int id) const {
    for (const char* band : {"Agenzia", "Esporta dati"})
      if (ui::Tool* t = bar->toolById(band, id)) return t->enabled();
    ADD_FAILURE() << "no tool " << id;
    return false;
  }
  QString pane(const char* name) const { return bar->at("zStatusBar", name).caption(); }
};

class ConfigFlagsTest : public CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    core::Session& s = core::session();
    // The trailing blanks are deliberate: pane SB2 must show the name trimmed, as "User MARIO".
    s.NomeUtente = QStringLiteral("MARIO  ");
    s.NomeDitta = QStringLiteral("Ditta Prova");
    // Day, month and year in two digits each; pane SB4 shows this one as 05-01-26.
    s.DataLogin = QStringLiteral("050126");
    // A server name set by the base fixture is kept; otherwise a fixed one gives SB2 something to
    // show.
    s.SqlServer = s.SqlServer.isEmpty() ? QStringLiteral("WS01") : s.SqlServer;
    // Copied after the assignments above, because the rule cases go back to this state before each
    // load.
    installed = s;
    resetRows();
  }
  void TearDown() override {
    // The loader leaves a recordset and connection open for its caller, so they are closed before
    // the base fixture tears down.
    closeCaller();
    CoreDbTest::TearDown();
  }

  // Built from the session on each call, not stored, so resetRows and apply follow a change of
  // company.
  static QString anniPath() { return core::session().PathDitta + "ANNI.mdf"; }
  static QString contrattiPath() { return core::session().PathDitta + "CONTRATTI.mdf"; }

  // The company's configuration rows as a new company gets them.
  void resetRows() {
    for (const QString& path : {anniPath(), contrattiPath()}) {
      auto conn = inst->open(path);
      // The old rows must go first: insertDefaultConfigRows keeps rows it finds and would add
      // nothing.
      conn->Execute("DELETE FROM tbConf");
      if (path == anniPath()) conn->Execute("DELETE FROM tbConf1");
      // ANNI gets two rows, one each in tbConf and tbConf1; CONTRATTI gets one in its own tbConf.
      EXPECT_EQ(core::insertDefaultConfigRows(*conn), path == anniPath() ? 2 : 1);
      conn->Close();
    }
  }

  // Conf and Setup both use a table called tbConf, so the catalog tells them apart. The UPDATE has
  // no WHERE because each table holds a single row. The value is bound as a parameter, which lets
  // a null QVariant be written as NULL.
  void apply(const std::vector<Change>& changes) {
    auto anni = inst->open(anniPath());
    auto contratti = inst->open(contrattiPath());
    for (const Change& c : changes) {
      const bool setup = c.row == Row::Setup;
      const QString table = c.row == Row::Conf1 ? "tbConf1" : "tbConf";
      (setup ? contratti : anni)
          ->Execute("UPDATE " + table + " SET " + c.column + " = ?", {c.value});
    }
    anni->Close();
    contratti->Close();
  }

  // Runs the loader on a fresh main window with the caller's variables.
  int load(MainWin& win) {
    // Each load starts without a connection from the previous one. cnOpen is not reset here, so a
    // second load passes the 1 left by the first along with an empty cn.
    closeCaller();
    // A known text from before the load, so a test can see how far the loader moved it on.
    step = QStringLiteral("Pre-loading fMain ...");
    return core::RicavaVariabXX(1, win.view.get(), step, cnOpen, cn, rs, rs2);
  }
  void closeCaller() {
    // The recordset is closed before the connection it was read through.
    if (rs) rs->Close();
    if (cn) cn->Close();
    rs.reset();
    rs2.reset();
    cn.reset();
  }

  core::Session installed;  // the session as the fixture set it up
  QString step;
  int cnOpen = 0;
  Connection::Ptr cn;
  Recordset::Ptr rs, rs2;
};

// ---- a new company's rows -------------------------------------------------------------------

TEST_P(ConfigFlagsTest, DefaultRowsLoadWithoutReportAndLeaveTheSetupRowOpen) {
  // A connection the caller left open on another catalog is closed, not reused.
  Connection::Ptr other = inst->open(core::session().PathAltro + "DITTE.mdf");
  // The loader is called directly in this test because load() would close this connection itself
  // before the loader saw it.
  cn = other;
  cnOpen = 1;
  MainWin win;
  step.clear();
  ASSERT_EQ(core::RicavaVariabXX(1, win.view.get(), step, cnOpen, cn, rs, rs2), 0)
      << boxTexts().join("\n").toStdString();
  EXPECT_TRUE(boxes().empty());
  // The local pointer still refers to the first connection after the loader has put another in cn,
  // so its state can be checked.
  EXPECT_FALSE(other->isOpen());
  EXPECT_EQ(step, "Loading Variables completed ...");

  // The CONTRATTI row stays open for the caller, which reads the company name from it.
  EXPECT_EQ(cnOpen, 1);
  // An ASSERT, since the following lines dereference cn.
  ASSERT_TRUE(cn && cn->isOpen());
  EXPECT_TRUE(cn->DefaultDatabase().startsWith("CONTRATTI", Qt::CaseInsensitive));
  ASSERT_TRUE(rs && rs->isOpen());
  EXPECT_TRUE(rs->field("NOMINATIVO").isNull());

  const core::Session& s = core::session();
  EXPECT_TRUE(s.AnteprMax);
  EXPECT_EQ(s.AutoCda, "NUOVO");
  EXPECT_EQ(s.NumDecD, 2);
  EXPECT_EQ(s.NumDecQ, 2);
  EXPECT_EQ(s.FindA, 2);
  EXPECT_EQ(s.PrdfCod, 1);
  EXPECT_FALSE(s.PNota);
  EXPECT_EQ(s.UmArt, "");
  EXPECT_EQ(win.mdi->background(), win.designBackground);
  EXPECT_FALSE(win.enabled(108));  // a new company is the head office
  EXPECT_TRUE(win.enabled(109));
  EXPECT_TRUE(win.enabled(107));
  // SB1 is three blanks followed by the RIFRIVEND text, which is blank in a new company's row. A
  // NULL there would have been reported.
  EXPECT_EQ(win.pane("SB1"), "   ");
  EXPECT_EQ(win.pane("SB2"), "[ Server " + s.SqlServer + "  Unit C: - User MARIO ]   Ditta Prova");
  // The pane shows the current time, so only its form can be checked here; StatusPaneTexts checks
  // exact times.
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d$").match(win.pane("SB3")).hasMatch())
      << win.pane("SB3").toStdString();
  EXPECT_EQ(win.pane("SB4"), "05-01-26");

  // Rows already there are kept.
  auto anni = inst->open(anniPath());
  // Returns the number of rows added, which is zero when both are present.
  EXPECT_EQ(core::insertDefaultConfigRows(*anni), 0);
}

// ---- every column into its flag, with its type -----------------------------------------------

struct FlagCase {
  // A stored value and what the session must hold after loading it. An invalid expected value
  // means the column has no session flag to compare.
  Row row;
  const char* column;
  QVariant stored;
  std::function<QVariant(const core::Session&)> flag;
  QVariant expected;
};

// Wraps a member in a QVariant so that bool, int and string flags fit one table. The lambda reads
// the session when it is called, after the load, not when the table is built. The argument may
// also be an indexed member such as CampiXc[0].
#define FLAG(member) [](const core::Session& s) { return QVariant(s.member); }

// Every column with a value unlike a new company's, and the flag it must give. Loaded after
// another company's rows, so it also shows that a company switch reloads every flag.
std::vector<FlagCase> everyColumn() {
  // RIFRIVEND ends up in pane SB1 and not in a flag, so its entry at the end of the table has no
  // expected value and the test checks the pane instead.
  const QString rif = QStringLiteral("Rivenditore");
  return {
      {Row::Conf, "PNOTA", 1, FLAG(PNota), true},
      {Row::Conf, "IVAART", -1, FLAG(IvaArt), true},      // any non-zero value is True
      {Row::Conf, "IVACOD", 40000, FLAG(IvaCod), 40000},  // 32 bits
      {Row::Conf, "PRDFSC", 2, FLAG(PrdFsc), true},
      {Row::Conf, "CODPADR", 3, FLAG(CodPadr), 3},
      {Row::Conf, "NOSCONTI", 1, FLAG(NoSconti), true},
      {Row::Conf, "NOSCONTI1", 1, FLAG(NoSconti1), true},
      {Row::Conf, "NOFATMLT", 6, FLAG(NoFatMlt), 6},
      {Row::Conf, "RICTAB", 1, FLAG(RicTab), true},
      {Row::Conf, "RICIA", 1, FLAG(RicIa), true},
      {Row::Conf, "ORDCD", 1, FLAG(OrdCd), 1},
      {Row::Conf, "IMAGE", 1, FLAG(ImageArt), true},
      {Row::Conf, "IMAGEUNIT", "P:", FLAG(ImageUnit), "P:"},
      {Row::Conf, "CARSCAR", 1, FLAG(CarScar), true},
      {Row::Conf, "VARSET", 2, FLAG(VarSet), 2},
      {Row::Conf, "UMART", " PZ ", FLAG(UmArt), " PZ "},  // not trimmed
      {Row::Conf, "RIDISART", 1, FLAG(RiDisArt), true},
      {Row::Conf, "PESIART", 1, FLAG(PesiArt), true},
      {Row::Conf, "COLPESCNF", 4, FLAG(ColPesCnf), 4},
      {Row::Conf, "FISCMG", 1, FLAG(FiscMg), true},
      {Row::Conf, "DC", 1, FLAG(DcCalc), true},
      {Row::Conf, "AUTOLOTTO", 1, FLAG(AutoLotto), true},
      {Row::Conf, "AUTOCOLPES", 1, FLAG(AutoColPes), true},
      {Row::Conf, "QRYSEL", 1, FLAG(QrySel), true},
      {Row::Conf, "QRYSELCF", 1, FLAG(QrySelCF), true},
      {Row::Conf, "QRYSEL1", 1, FLAG(QrySel1), true},
      {Row::Conf, "MAGOPEN", 1, FLAG(MagOpen), true},
      {Row::Conf, "LIMITMG", 1, FLAG(LimitMg), true},
      {Row::Conf, "LIMITMGTOP", 500, FLAG(LimitMgTop), 500},
      {Row::Conf, "PORTR", 66, FLAG(RighePortr), 66},
      {Row::Conf, "LANDS", 44, FLAG(RigheLands), 44},
      {Row::Conf, "NUMEROBIS", "  B  ", FLAG(NumeroBis), "B"},
      {Row::Conf, "FASTEXE", 1, FLAG(FastExe), true},
      {Row::Conf, "ACCESSO", 1, FLAG(AccessoRapido), true},
      {Row::Conf, "AUTOARTIC", 1, FLAG(AutoArtic), true},
      {Row::Conf, "NOTEART", 1, FLAG(VisNoteArt), true},
      {Row::Conf, "NOTEDIST", 1, FLAG(VisNoteDist), true},
      {Row::Conf, "TRACORD", 1, FLAG(TracOrd), true},
      {Row::Conf, "FRZMOVORD", 1, FLAG(FrzMovOrd), true},
      {Row::Conf, "VALUTACORR", 1, FLAG(ValutaCorr), true},
      {Row::Conf, "NOSCPGCL", 1, FLAG(NoScPgCl), true},
      {Row::Conf, "NOSCPGFR", 1, FLAG(NoScPgFr), true},
      {Row::Conf1, "AUTOCDA", " NEW1 ", FLAG(AutoCda), "NEW1"},
      {Row::Conf1, "LSTVNDSPP", 1, FLAG(LstVndSpp), true},
      {Row::Conf1, "VRFCAMPTC0", 1, FLAG(VrfCampAttivo), true},
      {Row::Conf1, "TTASKS", 2, FLAG(TTasks), 2},
      {Row::Conf1, "SEMAFORO", 30, FLAG(LivSemaforo), 30},
      {Row::Conf1, "AREASEPA", 1, FLAG(AreaSepa), 1},
      {Row::Conf1, "AUTOFATT", 1, FLAG(AutoFatt), true},
      {Row::Conf1, "AUTOFATTCOD", 38, FLAG(AutoFattCod), 38},
      {Row::Conf1, "DRAWINGCODES", " Disegno ", FLAG(DrawingCodes), " Disegno "},
      {Row::Conf1, "CODMATPRI", "Materia", FLAG(CodMatPri), "Materia"},
      {Row::Conf1, "GARANZ_NOTE", "Garanzia", FLAG(GaranzNote), "Garanzia"},
      {Row::Conf1, "TRATTSUP", "Superficie", FLAG(TrattSup), "Superficie"},
      {Row::Conf1, "TRATTTER", "Termico", FLAG(TrattTer), "Termico"},
      {Row::Conf1, "HFONTNAME", " Arial ", FLAG(GridHFontName), "Arial"},
      {Row::Conf1, "HFONTSIZE", " 12 ", FLAG(GridHFontSize), 12},
      {Row::Conf1, "FONTNAME", "Courier", FLAG(GridFontName), "Courier"},
      {Row::Conf1, "FONTSIZE", "9", FLAG(GridFontSize), 9},
      {Row::Setup, "NUMDECD", 4, FLAG(NumDecD), 4},
      {Row::Setup, "NUMDECQ", 3, FLAG(NumDecQ), 3},
      {Row::Setup, "FINDA", 61, FLAG(FindA), 61},
      {Row::Setup, "PRDFCOD", 4, FLAG(PrdfCod), 4},
      {Row::Setup, "MESSAGGI", 1, FLAG(NoMessaggi), true},
      {Row::Setup, "CONTRATTONOTE", 1, FLAG(ContrattoNote), true},
      {Row::Setup, "POSTCODICE", " MI ", FLAG(PostCodice), "MI"},
      {Row::Setup, "CAMPGRIG", 1, FLAG(CampGrig), 1},
      {Row::Setup, "AREACOMORD", 1, FLAG(AreaComOrd), true},
      {Row::Setup, "XC1", " Uno ", FLAG(CampiXc[0]), "Uno"},
      {Row::Setup, "XC2", "Due", FLAG(CampiXc[1]), "Due"},
      {Row::Setup, "XC3", "Tre", FLAG(CampiXc[2]), "Tre"},
      {Row::Setup, "XC4", "Quattro", FLAG(CampiXc[3]), "Quattro"},
      {Row::Setup, "RIFRIVEND", rif, [](const core::Session&) { return QVariant(); }, {}},
  };
}

// The first load leaves a new company's values in the session. Because the second company stores
// different ones, a flag the loader failed to reload would still show the old value and fail its
// comparison.
TEST_P(ConfigFlagsTest, CompanySwitchReloadsEveryFlagFromTheNewCompanysRows) {
  // Company 001 with a new company's rows, loaded first.
  MainWin first;
  ASSERT_EQ(load(first), 0);

  // Company 002 with a value in every column.
  core::Session& s = core::session();
  inst->companyPath("002");
  // Must come before resetRows and apply, which take their file paths from the session; otherwise
  // they would change company 001.
  s.setCompany("002");
  resetRows();
  std::vector<Change> changes;
  for (const FlagCase& c : everyColumn()) changes.push_back({c.row, c.column, c.stored});
  // These two columns have no entry in the table: the first shows in the three tools, the second
  // in the row left open for the caller.
  changes.push_back({Row::Setup, "SEDEFILIALE", 1});
  changes.push_back({Row::Setup, "NOMINATIVO", "Filiale Due"});
  apply(changes);

  // The switch reloads on the window that shows the first company.
  ASSERT_EQ(load(first), 0) << boxTexts().join("\n").toStdString();
  for (const FlagCase& c : everyColumn()) {
    if (!c.expected.isValid()) continue;
    EXPECT_EQ(c.flag(s), c.expected) << c.column;
  }
  EXPECT_EQ(first.pane("SB1"), "   Rivenditore");
  EXPECT_FALSE(first.enabled(107));
  EXPECT_FALSE(first.enabled(109));
  EXPECT_TRUE(first.enabled(108));
  // A new company's NOMINATIVO is NULL, so this text proves that rs now stands on the second
  // company's row.
  EXPECT_EQ(rs->field("NOMINATIVO").toString(), "Filiale Due");
}

// Head office (0) and branch (above 0) one after the other on the same window: each load
// sets the three tools both ways.
TEST_P(ConfigFlagsTest, HeadOfficeAndBranchToolsFollowEveryLoadOnTheSameWindow) {
  struct Load {
    int sedeFiliale;
    bool perStazioneSede, perFiliali, aggiornaArchivi;  // 108, 109, 107 enabled
  };
  // Covers head office to branch, back again, and a repeated branch load. Both 1 and 2 occur
  // because each value above 0 counts as a branch.
  const std::vector<Load> loads = {{0, false, true, true},
                                   {2, true, false, false},
                                   {0, false, true, true},
                                   {1, true, false, false},
                                   {1, true, false, false}};
  // Shared by all the loads: with a new window each time, a tool that was disabled and never
  // enabled again would go unnoticed.
  MainWin win;
  for (const Load& l : loads) {
    SCOPED_TRACE(l.sedeFiliale);
    apply({{Row::Setup, "SEDEFILIALE", l.sedeFiliale}});
    ASSERT_EQ(load(win), 0) << boxTexts().join("\n").toStdString();
    EXPECT_EQ(win.enabled(108), l.perStazioneSede);
    EXPECT_EQ(win.enabled(109), l.perFiliali);
    EXPECT_EQ(win.enabled(107), l.aggiornaArchivi);
  }
  // A tool whose window is not available yet stays disabled whatever the flag says.
  core::applyOpenerAvailability(win.bar->tool("Agenzia", "Aggiorna archivi"), "ApriNotRegistered");
  apply({{Row::Setup, "SEDEFILIALE", 0}});
  ASSERT_EQ(load(win), 0);
  EXPECT_FALSE(win.enabled(107));
  EXPECT_TRUE(win.enabled(109));
}

// ---- null rules, types and the designed edge cases -------------------------------------------

struct RuleCase {
  // One rule of the loader: changes to a new company's rows, the session before the load, and the
  // checks after it. The name labels a failure through SCOPED_TRACE.
  const char* name;
  std::vector<Change> changes;
  // Seeds flags so that a value kept, emptied or replaced can be told apart. May be empty.
  std::function<void(core::Session&)> before;  // flags as an earlier load left them
  std::function<void(const core::Session&, const MainWin&)> check;
  QStringList reported;  // columns named by the one report; empty = no box
};

std::vector<RuleCase> ruleCases() {
  // Trimmed and cut to 30 characters this is "Rivendita autorizzata Nord-Est": 9 + 1 + 11 + 1 + 8.
  const QString longRif = QStringLiteral("  Rivendita autorizzata Nord-Est numero 12  ");
  return {
      {"AutoCdaNullIsNuovo",
       {{Row::Conf1, "AUTOCDA", {}}},
       [](core::Session& s) { s.AutoCda = "VECCHIO"; },
       [](const core::Session& s, const MainWin&) { EXPECT_EQ(s.AutoCda, "NUOVO"); },
       {}},
      {"AutoCdaTrimmed",
       {{Row::Conf1, "AUTOCDA", "  XX-  "}},
       {},
       [](const core::Session& s, const MainWin&) { EXPECT_EQ(s.AutoCda, "XX-"); },
       {}},
      {"ImageOffLeavesImageUnitEmpty",
       {{Row::Conf, "IMAGE", 0}, {Row::Conf, "IMAGEUNIT", "P:"}},
       [](core::Session& s) { s.ImageUnit = "Q:"; },
       [](const core::Session& s, const MainWin&) {
         EXPECT_FALSE(s.ImageArt);
         // Neither the stored "P:" nor the earlier "Q:" survives: with IMAGE at 0 the unit is
         // emptied.
         EXPECT_EQ(s.ImageUnit, "");
       },
       {}},
      {"ImageOnWithoutImageUnitIsReported",
       {{Row::Conf, "IMAGE", 1}, {Row::Conf, "IMAGEUNIT", {}}},
       {},
       [](const core::Session& s, const MainWin&) {
         EXPECT_TRUE(s.ImageArt);
         // A NULL unit is an error only while IMAGE is on; the report names the column and the
         // flag is left empty.
         EXPECT_EQ(s.ImageUnit, "");
       },
       {"IMAGEUNIT"}},
      {"BackColorZeroKeepsTheDesignColour",
       {{Row::Setup, "BACKCOLOR", 0}},
       {},
       [](const core::Session&, const MainWin& w) {
         // A stored 0 stands for no colour of its own. Read as a colour value it would paint the
         // area black.
         EXPECT_EQ(w.mdi->background(), w.designBackground);
       },
       {}},
      {"BackColorNullKeepsTheDesignColour",
       {{Row::Setup, "BACKCOLOR", {}}},
       {},
       [](const core::Session&, const MainWin& w) {
         // NULL is treated like 0 here and is not reported, unlike a NULL in a required column.
         EXPECT_EQ(w.mdi->background(), w.designBackground);
       },
       {}},
      {"BackColorIsBlueGreenRed",
       {{Row::Setup, "BACKCOLOR", 0x804020}},
       {},
       [](const core::Session&, const MainWin& w) {
         // The lowest byte is red: 0x804020 splits into red 0x20, green 0x40 and blue 0x80.
         EXPECT_EQ(w.mdi->background().color(), QColor(0x20, 0x40, 0x80));
       },
       {}},
      {"HeadOfficeDisablesOnlyPerStazioneSede",
       {{Row::Setup, "SEDEFILIALE", 0}},
       {},
       [](const core::Session&, const MainWin& w) {
         EXPECT_FALSE(w.enabled(108));
         EXPECT_TRUE(w.enabled(109));
         EXPECT_TRUE(w.enabled(107));
       },
       {}},
      {"BranchDisablesPerFilialiAndAggiornaArchivi",
       {{Row::Setup, "SEDEFILIALE", 2}},
       {},
       [](const core::Session&, const MainWin& w) {
         EXPECT_TRUE(w.enabled(108));
         EXPECT_FALSE(w.enabled(109));
         EXPECT_FALSE(w.enabled(107));
       },
       {}},
      {"RifRivendCutTo30InSB1",
       {{Row::Setup, "RIFRIVEND", longRif}},
       {},
       [longRif](const core::Session&, const MainWin& w) {
         // Trimming comes before the cut; otherwise the two leading blanks would use up two of the
         // 30 characters.
         EXPECT_EQ(w.pane("SB1"), "   " + longRif.trimmed().left(30));
         // Three leading blanks plus the 30 characters kept.
         EXPECT_EQ(w.pane("SB1").size(), 33);
       },
       {}},
      {"RifRivendNullIsReportedAndLeavesSB1Blank",
       {{Row::Setup, "RIFRIVEND", {}}},
       {},
       [](const core::Session&, const MainWin& w) { EXPECT_EQ(w.pane("SB1"), "   "); },
       {"RIFRIVEND"}},
      {"NullKeepsTheFlagsThatKeepTheirValue",
       {{Row::Conf, "COLPESCNF", {}},
        {Row::Conf, "NUMEROBIS", {}},
        {Row::Conf1, "DRAWINGCODES", {}},
        {Row::Conf1, "HFONTNAME", {}},
        {Row::Conf1, "HFONTSIZE", {}},
        {Row::Setup, "POSTCODICE", {}}},
       [](core::Session& s) {
         // Values unlike a new company's, so that a flag reset to its default would be noticed.
         s.ColPesCnf = 7;
         s.NumeroBis = "B";
         s.DrawingCodes = "Dis.";
         s.GridHFontName = "Arial";
         s.GridHFontSize = 11;
         s.PostCodice = "RM";
       },
       [](const core::Session& s, const MainWin&) {
         // For these columns NULL means keep what the session holds, and no report is made.
         EXPECT_EQ(s.ColPesCnf, 7);
         EXPECT_EQ(s.NumeroBis, "B");
         EXPECT_EQ(s.DrawingCodes, "Dis.");
         EXPECT_EQ(s.GridHFontName, "Arial");
         EXPECT_EQ(s.GridHFontSize, 11);
         EXPECT_EQ(s.PostCodice, "RM");
       },
       {}},
      {"ExtraCaptionsAreEmptiedFirst",
       {{Row::Setup, "XC1", "Uno"}, {Row::Setup, "XC2", {}}},
       [](core::Session& s) {
         // Old captions in all four places. Unlike the columns of the previous case, a NULL
         // caption must not keep the earlier text: XC2 ends empty, not "b".
         s.CampiXc = {"a", "b", "c", "d"};
       },
       [](const core::Session& s, const MainWin&) {
         EXPECT_EQ(s.CampiXc[0], "Uno");
         EXPECT_EQ(s.CampiXc[1], "");
         EXPECT_EQ(s.CampiXc[3], "");
       },
       {}},
      {"OutOfRangeAndNotANumberAreReported",
       {{Row::Conf, "LIMITMGTOP", 40000}, {Row::Conf1, "FONTSIZE", "dieci"}},
       [](core::Session& s) {
         s.LimitMgTop = 100;
         s.GridFontSize = 8;
       },
       [](const core::Session& s, const MainWin&) {
         // 40000 is above the 16-bit maximum of 32767. The flag falls back to 0 and does not keep
         // the 100 from before, whereas the unreadable font size leaves the 8 in place. One report
         // names both columns.
         EXPECT_EQ(s.LimitMgTop, 0);    // 16 bits: a new company's value
         EXPECT_EQ(s.GridFontSize, 8);  // kept, as a null would keep it
       },
       {"LIMITMGTOP", "FONTSIZE"}},
  };
}

// Runs the whole table inside one test, so each case has to restore the session, the rows, the
// list of shown boxes and the window for itself.
TEST_P(ConfigFlagsTest, NullRulesTypesAndEdgeCases) {
  for (const RuleCase& c : ruleCases()) {
    SCOPED_TRACE(c.name);
    // Comes first because resetRows and apply read their paths from the session, and because flags
    // from the previous case would otherwise leak into this one.
    core::session() = installed;
    resetRows();
    apply(c.changes);
    // Has to run after the session is restored, which would wipe the seeded flags, and before the
    // load.
    if (c.before) c.before(core::session());
    // Boxes shown in earlier cases would upset the count below.
    ui::Dialogs::clearShown();
    MainWin win;
    // A reported column gives -1 even though the rest of the load is carried out.
    EXPECT_EQ(load(win), c.reported.isEmpty() ? 0 : -1);
    c.check(core::session(), win);
    if (c.reported.isEmpty()) {
      EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
    } else {
      // All the bad columns of a load share one box. ASSERT protects the index below and also ends
      // the remaining cases when it fails.
      ASSERT_EQ(boxes().size(), 1u);
      for (const QString& column : c.reported)
        EXPECT_TRUE(boxes()[0].text.contains(column)) << boxes()[0].text.toStdString();
    }
  }
}

// ---- what cannot be read ----------------------------------------------------------------------

TEST_P(ConfigFlagsTest, NullsInRequiredColumnsAreReportedOnceAndEverythingElseLoads) {
  // NULLs in the first and third rows, mixed with good values in all three, so that the test sees
  // whether loading goes on past each bad column.
  apply({{Row::Conf, "IVACOD", {}},
         {Row::Conf, "NOSCONTI", {}},
         {Row::Conf, "PNOTA", 1},
         {Row::Conf, "NOSCPGFR", 1},
         {Row::Conf1, "AUTOFATTCOD", 38},
         {Row::Setup, "NUMDECQ", {}},
         {Row::Setup, "NUMDECD", 5},
         {Row::Setup, "XC4", "Quattro"},
         {Row::Setup, "SEDEFILIALE", 1}});
  core::Session& s = core::session();
  // Stale values unlike the defaults, which show that an unreadable required column falls back to
  // a new company's value: 22 becomes 0 and the 4 below becomes 2.
  s.IvaCod = 22;
  s.NumDecQ = 4;
  MainWin win;
  EXPECT_EQ(load(win), -1);

  ASSERT_EQ(boxes().size(), 1u) << boxTexts().join("\n").toStdString();
  const QString text = boxes()[0].text;
  EXPECT_TRUE(
      text.startsWith("Error 94  - (RicavaVariabXX) Sect. Loading Variables (1) ...\r\n\r\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("IVACOD (tbConf, ANNI.mdf): Invalid use of Null"));
  EXPECT_TRUE(text.contains("NOSCONTI (tbConf, ANNI.mdf)"));
  EXPECT_TRUE(text.contains("NUMDECQ (tbConf, CONTRATTI.mdf)"));
  // Two line ends close the heading and leave the blank line; two more separate the three column
  // lines, with none after the last.
  EXPECT_EQ(text.count("\r\n"), 2 + 2);  // three lines after the blank line
  EXPECT_EQ(boxes()[0].buttons, ui::vbOKOnly);

  // The columns that could not be read take a new company's values ...
  EXPECT_EQ(s.IvaCod, 0);
  EXPECT_EQ(s.NumDecQ, 2);
  // ... and every other column is loaded, before and after them.
  EXPECT_TRUE(s.PNota);
  EXPECT_TRUE(s.NoScPgFr);
  EXPECT_EQ(s.AutoFattCod, 38);
  EXPECT_EQ(s.NumDecD, 5);
  EXPECT_EQ(s.CampiXc[3], "Quattro");
  // The branch setting still reaches the tools, and the status bar is still written, although the
  // load returns -1.
  EXPECT_FALSE(win.enabled(109));
  EXPECT_EQ(win.pane("SB4"), "05-01-26");
  // Here -1 means loaded with problems: the connection stays open for the caller and the step text
  // is the final one. A row that cannot be opened ends differently, as the last test of this
  // fixture shows.
  EXPECT_EQ(cnOpen, 1);
  EXPECT_EQ(step, "Loading Variables completed ...");
}

// The table exists but is empty, which is a milder case than a dropped table: the loader goes on
// and treats its columns as having no value.
TEST_P(ConfigFlagsTest, MissingRowIsReportedOnceByItsTable) {
  {
    // The block releases this connection before apply opens the same catalog.
    auto anni = inst->open(anniPath());
    anni->Execute("DELETE FROM tbConf1");
  }
  apply({{Row::Conf, "FISCMG", 1}, {Row::Setup, "CAMPGRIG", 1}});
  core::Session& s = core::session();
  // Flags fed by the missing row, each with a different rule: AutoCda becomes "NUOVO", TTasks
  // becomes 0 and GridFontName stays.
  s.AutoCda = "VECCHIO";
  s.TTasks = 2;
  s.GridFontName = "Arial";  // kept: the column keeps its flag when there is no value
  MainWin win;
  EXPECT_EQ(load(win), -1);
  ASSERT_EQ(boxes().size(), 1u);
  const QString text = boxes()[0].text;
  EXPECT_TRUE(text.startsWith("Error 3021  - (RicavaVariabXX) Sect. Loading Variables (1/2) ..."))
      << text.toStdString();
  EXPECT_TRUE(text.contains("tbConf1 (ANNI.mdf)"));
  // The report gives the table once and does not list its columns.
  EXPECT_FALSE(text.contains("TTASKS"));
  // A column of the first row, and CAMPGRIG below from the third, show that the rows on either
  // side of the missing one are read.
  EXPECT_TRUE(s.FiscMg);
  EXPECT_EQ(s.AutoCda, "NUOVO");
  EXPECT_EQ(s.TTasks, 0);
  EXPECT_EQ(s.GridFontName, "Arial");
  EXPECT_EQ(s.CampGrig, 1);
}

// Without the table the second row cannot even be opened, and the loader gives up before it sets a
// flag.
TEST_P(ConfigFlagsTest, RowThatCannotBeOpenedLoadsNothingMore) {
  // Values that would show in the session if the loader read the rows it could open.
  apply({{Row::Conf, "PNOTA", 1}, {Row::Setup, "NUMDECD", 5}});
  {
    auto anni = inst->open(anniPath());
    anni->Execute("DROP TABLE tbConf1");
  }
  MainWin win;
  EXPECT_EQ(load(win), -1);
  // The open routine reported the failure; the loader adds nothing.
  EXPECT_EQ(boxes().size(), 1u) << boxTexts().join("\n").toStdString();
  const core::Session& s = core::session();
  // tbConf itself is intact and holds 1, so a false here shows that no flag is filled until the
  // rows have been opened.
  EXPECT_FALSE(s.PNota);
  EXPECT_EQ(s.NumDecD, 2);
  // True after a successful load, so this also shows that the loading stage was not reached.
  EXPECT_FALSE(s.AnteprMax);
  // The caller is told that nothing was left open for it, and must not read from cn or rs.
  EXPECT_EQ(cnOpen, 0);
  EXPECT_FALSE(cn && cn->isOpen());
  EXPECT_EQ(win.pane("SB4"), "");
  // The step text stays at the stage that failed; a completed load would have replaced it.
  EXPECT_EQ(step, "Opening Configuration db(s) ...");
}

// TEST_P bodies run only for the parameters a suite is instantiated with. The plain tests below
// need no database and run once.
ZUMEL_BOTH_BACKENDS(ConfigFlagsTest);

// ---- status panes and colours -----------------------------------------------------------------

TEST(StatusPaneTexts, AsTheLoaderWritesThem) {
  // Checks the text building on its own, with no window or database, and with the time passed in
  // so that SB3 can be compared exactly.
  struct Case {
    const char* iso;
    QTime time;
    QVariant rif;
    const char* sb1;
    const char* sb3;
  };
  // The country chooses the clock: 14:05 stays as it is for IT and becomes 02:05 PM for US, where
  // half past midnight is 12:30 AM. The text for SB1 is trimmed and cut to 30 characters, and a
  // null gives just the three blanks.
  const std::vector<Case> cases = {
      {"IT", QTime(14, 5), QVariant(), "   ", "14:05"},
      {"US", QTime(14, 5), QString("  Punto  "), "   Punto", "02:05 PM"},
      {"US", QTime(0, 30), QString("x"), "   x", "12:30 AM"},
      {"FR", QTime(9, 0), QString(40, 'R'), "   RRRRRRRRRRRRRRRRRRRRRRRRRRRRRR", "09:00"},
  };
  core::Session s;
  s.SqlServer = "srv01,5432\\zumel";
  // Trimmed and given a colon in SB2, where it reads "Unit M:".
  s.UnitaRete = " M ";
  s.NomeUtente = "ROSSI    ";
  s.NomeDitta = "Ditta 002";
  s.DataLogin = "311225";
  for (const Case& c : cases) {
    // The only session value that changes between cases, so SB2 and SB4 have to come out the same
    // for each country.
    s.IsoPaese = c.iso;
    const core::StatusPaneTexts p = core::statusPaneTexts(s, c.rif, c.time);
    EXPECT_EQ(p.SB1, c.sb1) << c.iso;
    EXPECT_EQ(p.SB2, "[ Server srv01,5432\\zumel  Unit M: - User ROSSI ]   Ditta 002");
    EXPECT_EQ(p.SB3, c.sb3) << c.iso;
    EXPECT_EQ(p.SB4, "31-12-25");
  }
}

TEST(OleColor, StoredValuesAndSystemColours) {
  // Red is in the lowest byte and blue in the third, the reverse of the usual RRGGBB notation.
  EXPECT_EQ(core::oleColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(core::oleColor(0xFF0000), QColor(0, 0, 255));
  // The opposite direction: 0x20 + (0x40 << 8) + (0x80 << 16) = 0x804020.
  EXPECT_EQ(core::oleColorValue(QColor(0x20, 0x40, 0x80)), 0x804020);
  // &H8000000F, the button face, stored as a negative 32-bit value or as its unsigned twin.
  const QColor face = QGuiApplication::palette().color(QPalette::Button);
  // The top bit marks a system colour and the low bits hold its index, here 15. The same 32 bits
  // read as signed are -2147483648 + 15 = -2147483633, and read as unsigned 2147483663, so both
  // forms must give the palette's button colour.
  EXPECT_EQ(core::oleColor(-2147483633), face);
  EXPECT_EQ(core::oleColor(0x8000000F), face);
}

}  // namespace
