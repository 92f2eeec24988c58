// The main window through its real toolbar: clicks on tools reach the openers registered by
// name with their designed arguments, the clicked tool is disabled or kept, refused rights
// show their message, the placement is kept in the user's settings, and the exit asks and
// releases what it should.
#include "shell/princcc.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/data/schema.h"
#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "platform/db/connection.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "shell/dispatch.h"
#include "shell/login.h"
#include "tests/support/backend.h"
#include "tests/support/hooks.h"
#include "tests/support/widgets.h"

namespace {

using testsupport::boxTexts;

namespace ui = platform::ui;
using platform::db::Backend;
using shell::PrincCC;

// One call of an opener: its name and its arguments written as text ("main" for the main
// window, "null" for an empty window slot).
struct Call {
  // The name the opener was registered under, kept because one recorder body serves all the names.
  QString opener;
  QString args;
  // State of the clicked tool at the moment the opener ran, before the dispatcher's last step
  // could change it. It stays true when no click made through the fixture is in progress.
  bool toolEnabledDuringCall = true;
};

// The openers the main window reaches besides those of its command table.
const QStringList kServiceOpeners = {"Tasks_Manager_Dim", "Tasks_Manager_Close"};

// Collects each opener name once, in table order. Several rows can share an opener, such as
// ApriAnagCF for customers, suppliers and carriers, and rows without an opener are passed over.
QStringList tableOpeners() {
  QStringList names;
  for (const shell::DispatchRow& row : shell::dispatchTable())
    if (row.opener && !names.contains(QString::fromLatin1(row.opener)))
      names << QString::fromLatin1(row.opener);
  return names;
}

// The user's settings go to a folder of the test; each fixture starts with none.
class SettingsFolder {
 public:
  // QSettings paths are global to the process and do not affect QSettings objects that already
  // exist, so this has to run before the main window reads its settings. Both formats are
  // redirected, whichever one the default constructor picks.
  SettingsFolder() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
  }
  // A key that was never stored reads as an empty string, which the exit tests take as "no
  // placement was written".
  QString value(const QString& key) const {
    QSettings s;
    return s.value("Settings/" + key).toString();
  }
  // The sync writes the value out at once, so a window built right afterwards reads it.
  void set(const QString& key, const QString& value) {
    QSettings s;
    s.setValue("Settings/" + key, value);
    s.sync();
  }

 private:
  // Removes the folder with its settings when the fixture is destroyed, so nothing passes from one
  // test to the next.
  QTemporaryDir dir_;
};

// ---- Fixture without a database -----------------------------------------------------------

class MainWindowTest : public ::testing::Test {
 protected:
  // Prepares the global session and the recorders but builds no window. Each test calls build()
  // itself, so that it can first change the session, the settings, the behaviours or the set of
  // registered openers.
  void SetUp() override {
    core::Session& s = core::session();
    s.NomeUtente = "ADMIN          ";  // passes every area right without the users table
    s.IsoPaese = "IT";
    s.Dizionario = "Default";
    s.UtService = false;
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
    // These two addresses come back as the first argument of ElabManuali in the rows of band "?"
    // in kCommands.
    settings.set("ManualAddress", "https://manual.example.org/zumel.pdf");
    settings.set("WebAddress", "https://www.example.org/");
    registerRecorders(tableOpeners() + kServiceOpeners);
  }
  // The window goes first, while the recorders and the members they use still exist. The recorders
  // capture this fixture, so they must be unregistered before it is destroyed; otherwise the
  // global registry would keep calls into a dead object.
  void TearDown() override {
    main.reset();
    for (const QString& name : registered) core::unregisterOpener(name);
    core::formAperti().clear();
    ui::Dialogs::stopScript();
  }

  // Registers one recorder for each name. A recorder notes the call and then runs the test's
  // behaviour for that name, if there is one. The behaviour is looked up at call time, so a test
  // may set it before or after the window is built.
  void registerRecorders(const QStringList& names) {
    for (const QString& name : names) {
      core::registerOpener(name, [this, name](QVariantList& args) {
        // The arguments are turned into text before the behaviour runs, so changes it makes to the
        // list are not recorded.
        Call c{name, argsText(args), current ? current->enabled() : true};
        calls.push_back(c);
        if (auto it = behaviour.find(name); it != behaviour.end()) it->second(args);
      });
      registered << name;
    }
  }
  // Joins the arguments with a bar, so {false, null object} becomes "false|null" and an empty last
  // string leaves a trailing bar, as in "2|". An empty list and a single empty string both give
  // "". Just values stored exactly as QObject* are treated as objects; another pointer type would
  // go through toString().
  QString argsText(const QVariantList& args) const {
    QStringList parts;
    for (const QVariant& v : args) {
      if (v.metaType() == QMetaType::fromType<QObject*>()) {
        QObject* o = v.value<QObject*>();
        // Objects other than the main window appear by their object name, as "tbEMail" does in the
        // E-Mail row.
        parts << (!o ? QString("null") : o == main.get() ? QString("main") : o->objectName());
      } else if (v.metaType() == QMetaType::fromType<bool>()) {
        parts << (v.toBool() ? "true" : "false");
      } else {
        parts << v.toString();
      }
    }
    return parts.join('|');
  }

  // Builds and shows the window, then forgets the opener calls made on the way, so that a test
  // counts from zero. Session values, settings and missing openers that should affect construction
  // must be set before this.
  void build() {
    main = std::make_unique<PrincCC>();
    main->show();
    // The first start's window fills the screen as it shows; its resize places the monitor
    // panel, which is no call of what a test then does.
    testsupport::settle();
    calls.clear();
  }
  ui::Tool* tool(const QString& band, const QString& name) const {
    return main->ActiveBarPrc->tool(band, name);
  }
  // Sets the current tool around the click so the recorder can read its enabled state during the
  // call. It is cleared afterwards, so that later calls, for instance from a resize, are not tied
  // to an old tool.
  void click(const QString& band, const QString& name) {
    current = tool(band, name);
    testsupport::click(current);
    current = nullptr;
  }
  // Keeps the order of the calls and their repeats, so a comparison with a list also checks how
  // many times an opener ran.
  QStringList calledOpeners() const {
    QStringList out;
    for (const Call& c : calls) out << c.opener;
    return out;
  }

  // Declared first and therefore destroyed last: the settings folder outlives the window that
  // writes to it.
  SettingsFolder settings;
  std::unique_ptr<PrincCC> main;
  // Names that TearDown() must unregister. A name may be in it twice when a test registers it
  // again.
  QStringList registered;
  std::vector<Call> calls;
  // What an opener should do besides being recorded, by opener name. Tests use it to throw, to
  // disable a tool or to open a real window.
  std::map<QString, std::function<void(QVariantList&)>> behaviour;
  // The tool being clicked, null outside click(). It is not owned here; it belongs to the toolbar
  // of the window.
  ui::Tool* current = nullptr;
};

// ---- Every command of the table -----------------------------------------------------------

struct CommandCase {
  // A nested band is written as a path, such as "zVerticale/Gestione".
  const char* band;
  const char* tool;
  const char* opener;
  // The expected text from argsText(), with "main" and "null" standing for objects.
  const char* args;
  // State of the tool once the click has returned. False covers both a tool that was never
  // disabled and one that was enabled again.
  bool disabledAfter;
  // Set for tools that are disabled while their opener runs and enabled again afterwards, such as
  // "Work": disabledAfter is false there, yet the recorder must see the tool disabled.
  bool disabledDuringCall = false;
};

// GoogleTest finds this overload by name and prints "band/tool" in its messages instead of the raw
// bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.band << "/" << c.tool; }

class CommandTest : public MainWindowTest, public ::testing::WithParamInterface<CommandCase> {};

// Clicks one tool and compares the single recorded call with its row: the opener, the argument
// text, and the tool's state both during the call and after it.
TEST_P(CommandTest, CallsItsOpenerWithTheDesignedArgumentsAndSetsTheTool) {
  const CommandCase& c = GetParam();
  build();
  ui::Tool* t = tool(QString::fromUtf8(c.band), QString::fromUtf8(c.tool));
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->enabled()) << "the opener is registered";
  click(QString::fromUtf8(c.band), QString::fromUtf8(c.tool));
  // Fatal on purpose, since the next lines read calls[0]. It also catches a click that reaches two
  // openers.
  ASSERT_EQ(calls.size(), 1u) << calledOpeners().join(",").toStdString();
  EXPECT_EQ(calls[0].opener, QString::fromLatin1(c.opener));
  EXPECT_EQ(calls[0].args, QString::fromUtf8(c.args));
  EXPECT_EQ(calls[0].toolEnabledDuringCall, !c.disabledDuringCall);
  EXPECT_EQ(t->enabled(), !c.disabledAfter);
  // The session's user passes every right, so a message box here would mean that the command
  // failed or was refused.
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << boxTexts().join(" | ").toStdString();
}

// One row for each band and tool pair, so twins of a command get their own rows. For example,
// "Ordini Cliente" must call ApriGestOrdini with "null|6|main||Ordini Cliente|0": an empty slot,
// the number 6, the main window, an empty string, the caption and 0. Where a caption is among the
// arguments, it is the designed one, because SetUp() chooses "IT" with "Default".
const CommandCase kCommands[] = {
    {"Contratti", "Contratti", "ApriContratti", "", true},
    {"zToolbar1", "Contratti", "ApriContratti", "", true},
    {"Contratti", "Attività", "Attivita_Mngmt", "0|null|main|0|", false},
    {"Contratti", "Chiamate", "Chiamate_Mngmt", "0|null|main|0|", false},
    {"Contratti", "Tickets", "Tickets_Mngmt", "0|null|main", true},
    {"Contratti", "Preventivi Produz.", "ApriGestComm", "P|2|Preventivi Produz.|main||", true},
    {"Contratti", "Commesse", "ApriGestComm", "C|2|Commesse Cliente|main||", true},
    {"Contratti", "Area", "ApriAreaCom", "", true},
    {"Contratti", "Statistiche", "DocDatAreaStat", "0|null|main|Statistiche ...|-1", false},
    {"Contratti", "Planning", "ApriPlanning", "", true},
    {"Contratti", "Ordini Cliente", "ApriGestOrdini", "null|6|main||Ordini Cliente|0", true},
    {"Contratti", "Preventivi", "ApriGestOrdini", "null|5|main||Preventivi|0", true},
    {"Contratti", "Ordini Fornitore", "ApriGestOrdini", "null|7|main||Ordini Fornitore|0", true},
    {"M-4Altro", "Conf. Ord. Cliente", "ApriGestOrdini", "null|4001|main||Conf. Ord. Cliente|0",
     true},
    {"M-4Altro", "Rich. Off. Fornitore", "ApriGestOrdini", "null|4000|main||Rich. Off. Fornitore|0",
     true},
    {"Contratti", "CRM", "ApriCRM", "", true},
    {"Contratti", "Mandati", "ApriMandati", "", true},
    {"Contratti", "Mandati1", "ApriMandatiAtt", "", true},
    {"Contratti", "Auto-Stampe", "ApriAutoStampe", "", true},
    {"Contratti", "Auto-Fatture Diff.", "ApriAutoFattureDiff", "", true},
    {"Contratti", "Auto-Ric. Banc.", "ApriAutoRicevuteBancarie", "", true},
    {"Contratti", "Auto-Ricev. Fiscali", "ApriAutoRicevFiscali", "", true},
    {"Contratti", "Auto-Commesse", "ApriAutoCommesse", "", true},
    {"Contratti", "Auto-Stampe Documenti", "ApriAutoStampeDocumenti", "", true},
    {"Contratti", "BI", "Business_Intelligence", "main|@/ZUMEL QZ||||", true},
    {"Agenzia", "GestPers", "GestPers", "", true},
    {"zVerticale/Gestione", "GestPers", "GestPers", "", true},
    {"Agenzia", "Work", "GestPersFL", "false|null", false, true},
    {"Agenzia", "Conditions", "GestPersFLCnd", "false", false, true},
    {"Esporta dati", "per Stazione Sede", "ApriEsportaDati", "S", false},
    {"Esporta dati", "per Filiali", "ApriEsportaDati", "F", false},
    {"Agenzia", "Aggiorna archivi", "ApriAggArchivi", "", false},
    {"Trasporti", "Trasporti", "ApriTrasporti", "", true},
    {"Anagrafiche", "Clienti", "ApriAnagCF", "QZ|C|main", true},
    {"Anagrafiche", "Fornitori", "ApriAnagCF", "QZ|F|main", true},
    {"Anagrafiche", "Vettori", "ApriAnagCF", "QZ|V|main", true},
    {"Anagrafiche", "Agenti", "ApriAgenti", "", true},
    {"Anagrafiche", "Articoli", "ApriArticoli", "QZ|null||main", true},
    {"Anagrafiche", "Centri di Lavoro", "ApriCentriLav", "", true},
    {"Anagrafiche", "Operatori", "ApriOperatori", "", true},
    {"Anagrafiche", "Aspetto Merci", "ApriAspettoMerci", "", true},
    {"Anagrafiche", "Categorie", "ApriCategorie", "", true},
    {"Anagrafiche", "Tipologie Anagr.", "ApriTipologie", "", true},
    {"Anagrafiche", "Tipo Chiamate", "ApriTipiCause", "Chiamate-Tipo|Tipo Chiamate (Calls)", true},
    {"Anagrafiche", "Cause", "ApriTipiCause", "Chiamate-Cause|Cause", true},
    {"Anagrafiche", "Gruppi Merc.", "ApriGruppiMerc", "", true},
    {"Anagrafiche", "Marche", "ApriMarche", "", true},
    {"Anagrafiche", "Valute", "ApriValute", "", true},
    {"Varie", "E-Mail", "ApriEmailCF", "null|null|CONTRATTI|tbEMail|-1", false},
    {"Varie", "Specializzazioni", "ApriSpecializz", "Specializzazioni|76", false},
    {"Varie", "Studi", "ApriStudi", "Studi|77", false},
    {"Varie", "Lingue Straniere", "ApriLingue", "Lingue Straniere", false},
    {"Varie", "Conoscenze", "ApriConoscenze", "Conoscenze", false},
    {"Varie", "Modelli Risorse", "ApriModelliRis", "", false, true},
    {"Varie", "Stampe Varie", "ApriStampeVarie", "", true},
    {"Varie", "Rubrica Telefonica", "ApriRubrica", "", true},
    {"Impostazioni", "Sistemazioni", "ApriSistemazioni", "", false},
    {"Impostazioni", "Utenti e Password", "ApriUtenti", "", true},
    {"Impostazioni", "Imposta Stampante", "ElabStampante", "main", false},
    {"zVerticale/Impostazioni", "Imposta Stampante", "ElabStampante", "main", false},
    {"Impostazioni", "Imposta Moduli", "ApriModuli", "", true},
    {"Impostazioni", "Import/Export", "ApriImpExp", "1|main|false", true},
    {"Impostazioni", "Import/Export Documenti", "ApriImpExpDoc", "-1|0||main", true},
    {"Impostazioni", "Configura", "ApriConfigura", "0|Configura", true},
    {"?", "Manuale", "ElabManuali", "https://manual.example.org/zumel.pdf|2|", false},
    {"?", "Zumel su Web", "ElabManuali", "https://www.example.org/|2|", false},
    {"zStatusBar", "SB2", "ApriConfigura", "2|", false},
};

INSTANTIATE_TEST_SUITE_P(Table, CommandTest, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<CommandCase>& testInfo) {
                           // The index keeps test names unique where the same tool name occurs in
                           // two bands: the first two rows become "0_Contratti" and "1_Contratti".
                           std::string n = std::to_string(testInfo.index) + "_";
                           // GoogleTest accepts just letters, digits and underscores in these
                           // names, so "Conf. Ord. Cliente" at index 13 becomes
                           // "13_Conf__Ord__Cliente". The cast to unsigned char is needed because
                           // the names hold UTF-8 bytes, and std::isalnum is undefined for
                           // negative values.
                           for (const char* p = testInfo.param.tool; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

// ---- The tail, twins, panes and tools without a command -----------------------------------

TEST_F(MainWindowTest, OnlyTheClickedTwinIsDisabled) {
  // "Clienti" sits in two bands with the same command. The second click can reach the opener only
  // because the first one left the other twin enabled, hence two recorded calls.
  build();
  click("zToolbar1", "Clienti");
  EXPECT_FALSE(tool("zToolbar1", "Clienti")->enabled());
  EXPECT_TRUE(tool("Anagrafiche", "Clienti")->enabled());
  click("Anagrafiche", "Clienti");
  EXPECT_FALSE(tool("Anagrafiche", "Clienti")->enabled());
  EXPECT_EQ(calledOpeners(), (QStringList{"ApriAnagCF", "ApriAnagCF"}));
}

TEST_F(MainWindowTest, AToolWithoutACommandIsDisabledButStatusPanesNever) {
  build();
  // This tool reaches no opener, yet the step that disables the clicked tool still applies to it.
  // The panes of the status bar are exempt from that step.
  click("Trasporti", ".....");
  EXPECT_FALSE(tool("Trasporti", ".....")->enabled());
  // SB2 is left out because it does have a command; the next test and a row of kCommands cover it.
  for (const char* pane : {"SB1", "SB3", "SB4"}) {
    click("zStatusBar", pane);
    EXPECT_TRUE(tool("zStatusBar", pane)->enabled()) << pane;
  }
  EXPECT_TRUE(calls.empty()) << calledOpeners().join(",").toStdString();
}

TEST_F(MainWindowTest, PaneSB2DoesNothingWhileConfiguraIsDisabled) {
  build();
  // Pane SB2 calls the same opener as the tool "Configura", so it follows that tool's state: while
  // "Configura" is disabled, a click on the pane is dropped although the pane itself stays
  // enabled.
  tool("Impostazioni", "Configura")->setEnabled(false);
  click("zStatusBar", "SB2");
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(tool("zStatusBar", "SB2")->enabled());
}

TEST_F(MainWindowTest, StatisticsToolIsEnabledAgainAfterItsWindow) {
  // The statistics opener disables the tool while its modal window is up.
  behaviour["DocDatAreaStat"] = [this](QVariantList&) {
    // Leaves the tool disabled when the opener returns, so the final check passes only if the
    // dispatcher enables it again after the call.
    tool("Contratti", "Statistiche")->setEnabled(false);
  };
  build();
  click("Contratti", "Statistiche");
  EXPECT_TRUE(tool("Contratti", "Statistiche")->enabled());
}

// ---- Captions handed to the openers -------------------------------------------------------

struct CaptionCase {
  const char* iso;
  const char* dictionary;
  // Put in the tool's description, where the dispatcher looks for the translated text. Empty means
  // there is no translation.
  const char* translated;
  const char* expected;
};

class CaptionTest : public MainWindowTest, public ::testing::WithParamInterface<CaptionCase> {};

// The caption handed over is the designed one when country and dictionary are "IT" and "Default",
// and otherwise the tool's description, unless that is empty.
TEST_P(CaptionTest, TheTranslatedTextReplacesTheCaptionOutsideTheItalianDefault) {
  const CaptionCase& c = GetParam();
  // Overrides the values of SetUp(), before the window is built.
  core::session().IsoPaese = c.iso;
  core::session().Dizionario = c.dictionary;
  build();
  // The tools exist only once the window is built, so the description can be set no earlier than
  // this.
  tool("Impostazioni", "Configura")->setDescription(QString::fromUtf8(c.translated));
  click("Impostazioni", "Configura");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, QString("0|") + c.expected);
}

// The first row ignores a translation because both values are the Italian defaults. The next two
// show that changing either value alone is enough to use it. The last falls back to the designed
// caption because the translation is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionTest,
    ::testing::Values(CaptionCase{"IT", "Default", "Configuration", "Configura"},
                      CaptionCase{"IT", "English", "Configuration", "Configuration"},
                      CaptionCase{"US", "Default", "Configuration", "Configuration"},
                      CaptionCase{"US", "English", "", "Configura"}));

// ---- Openers that are not there -----------------------------------------------------------

TEST_F(MainWindowTest, ToolsOfMissingOpenersAreDisabledWithATooltipUntilRegistered) {
  // Removed before build(), so the window finds the openers missing from the start. SetUp() had
  // registered them.
  core::unregisterOpener("ApriContratti");
  core::unregisterOpener("ApriAnagCF");
  build();
  // Both twins of the command must be disabled, not just the one in the main band.
  for (const char* band : {"Contratti", "zToolbar1"}) {
    ui::Tool* t = tool(band, "Contratti");
    EXPECT_FALSE(t->enabled()) << band;
    EXPECT_EQ(t->toolTip(), core::openerUnavailableText()) << band;
  }
  for (const char* band : {"Anagrafiche", "zToolbar1"})
    EXPECT_FALSE(tool(band, "Fornitori")->enabled()) << band;
  // The menu-bar tool that opens the band "Contratti" is a menu, not the command.
  EXPECT_TRUE(tool("zPrincipale", "Contratti")->enabled());
  // A tool whose opener is still registered is not affected by the missing ones.
  EXPECT_TRUE(tool("Contratti", "Area")->enabled());

  click("zToolbar1", "Contratti");  // a disabled tool cannot be clicked
  EXPECT_TRUE(calls.empty());

  // The window is already open here: registering an opener must enable its tools at once and
  // replace their tooltip, without building the window again.
  registerRecorders({"ApriContratti"});
  for (const char* band : {"Contratti", "zToolbar1"}) {
    EXPECT_TRUE(tool(band, "Contratti")->enabled()) << band;
    EXPECT_NE(tool(band, "Contratti")->toolTip(), core::openerUnavailableText()) << band;
  }
  // ApriAnagCF is still missing, so registering one opener must not enable the tools of another.
  EXPECT_FALSE(tool("Anagrafiche", "Fornitori")->enabled());
}

// ---- A single-instance window -------------------------------------------------------------

class ContrattiWindow : public QWidget {
 public:
  ContrattiWindow() { setObjectName("frmCContratti"); }
};

// Runs a real single-instance opening behind the recorder. The window is filed under the key
// "Seicento" together with its two tools: both are disabled while it is open and enabled when it
// closes.
TEST_F(MainWindowTest, ContrattiClickedTwiceOpensOneWindowUntilItCloses) {
  int created = 0;
  behaviour["ApriContratti"] = [this, &created](QVariantList&) {
    ++created;
    core::openSingleInstance(main.get(), new ContrattiWindow, "Seicento", main->ActiveBarPrc,
                             {{"Contratti", "Contratti"}, {"zToolbar1", "Contratti"}},
                             main->Check1->isChecked() ? 1 : 0);
  };
  build();
  click("zToolbar1", "Contratti");
  // This click and the next land on tools that the first opening disabled, which is why the count
  // stays at 1.
  click("zToolbar1", "Contratti");
  click("Contratti", "Contratti");
  EXPECT_EQ(created, 1);
  QWidget* w = core::formAperti().find("Seicento");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
  EXPECT_FALSE(tool("zToolbar1", "Contratti")->enabled());
  EXPECT_FALSE(tool("Contratti", "Contratti")->enabled());

  ASSERT_TRUE(w->close());
  // Lets the events posted by the close run before the list of open windows and the tools are
  // checked.
  QCoreApplication::processEvents();
  EXPECT_FALSE(core::formAperti().contains("Seicento"));
  EXPECT_TRUE(tool("zToolbar1", "Contratti")->enabled());
  EXPECT_TRUE(tool("Contratti", "Contratti")->enabled());
  // The key is free again, so this click creates a second window instead of being dropped.
  click("zToolbar1", "Contratti");
  EXPECT_EQ(created, 2);
}

// ---- Errors inside the dispatcher ---------------------------------------------------------

struct ErrorCase {
  int number;
  // Whether the main window is minimised before the click.
  bool minimised;
  // Whether the child windows are expected to be rearranged after the error.
  bool cascades;
  // Whether the monitor panel is expected to be placed, seen as a call of Tasks_Manager_Dim.
  bool panelPlaced;
};

class DispatchErrorTest : public MainWindowTest, public ::testing::WithParamInterface<ErrorCase> {};

// An error thrown by an opener must not escape the click. The tool is still disabled as after a
// normal call, and one box shows the error's text.
TEST_P(DispatchErrorTest, TheErrorIsShownAfterTheTail) {
  const ErrorCase& c = GetParam();
  behaviour["ApriAnagCF"] = [&c](QVariantList&) {
    throw core::RuntimeError(c.number, QString("Failure %1").arg(c.number));
  };
  build();
  QMdiSubWindow* a = main->mdiArea()->addSubWindow(new QWidget);
  QMdiSubWindow* b = main->mdiArea()->addSubWindow(new QWidget);
  // Both children start at the same position, so different positions after the click show that
  // they were cascaded. Without a cascade they still coincide.
  a->setGeometry(0, 0, 120, 90);
  b->setGeometry(0, 0, 120, 90);
  a->show();
  b->show();
  if (c.minimised) main->showMinimized();
  // Showing or minimising the windows may itself have called openers, and those calls must not
  // count as a result of the click.
  calls.clear();
  click("Anagrafiche", "Clienti");

  EXPECT_FALSE(tool("Anagrafiche", "Clienti")->enabled());
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  // The expected text goes through the same conversion from error to box text, so the test does
  // not depend on the wording of the box.
  EXPECT_EQ(ui::Dialogs::shown()[0].text,
            core::errorBoxText(core::ErrObject::from(core::RuntimeError(
                                   c.number, QString("Failure %1").arg(c.number))),
                               QString()));
  EXPECT_EQ(a->pos() != b->pos(), c.cascades);
  EXPECT_EQ(calledOpeners().contains("Tasks_Manager_Dim"), c.panelPlaced)
      << calledOpeners().join(",").toStdString();
}

// Error 384 cascades the children and places the panel, but when the window is minimised the panel
// is left alone. Error 5 stands for the ordinary case, in which the message is shown and nothing
// is moved.
INSTANTIATE_TEST_SUITE_P(Cases, DispatchErrorTest,
                         ::testing::Values(ErrorCase{384, false, true, true},
                                           ErrorCase{384, true, true, false},
                                           ErrorCase{5, false, false, false}));

// ---- Resize and Activate ------------------------------------------------------------------

TEST_F(MainWindowTest, WhileMinimisedTheMonitorPanelIsNotPlaced) {
  build();
  calls.clear();
  // A real change of size, so the call comes from the resize event and not from calling
  // Form_Resize() directly as below.
  main->resize(main->width() + 40, main->height() + 30);
  EXPECT_EQ(calledOpeners(), QStringList{"Tasks_Manager_Dim"});
  EXPECT_EQ(calls[0].args, "0|main");

  calls.clear();
  main->showMinimized();
  // Minimising sets the flag and Form_Activate() clears it. Form_Resize() returns without placing
  // the panel for as long as it is set.
  EXPECT_TRUE(main->minimisedFlag());
  main->Form_Resize();
  EXPECT_TRUE(calls.empty());

  main->showNormal();
  main->Form_Resize();  // the flag holds until the window is activated
  EXPECT_TRUE(calls.empty());
  main->Form_Activate();
  EXPECT_FALSE(main->minimisedFlag());
  main->Form_Resize();
  EXPECT_EQ(calledOpeners(), QStringList{"Tasks_Manager_Dim"});
}

// ---- Placement ----------------------------------------------------------------------------

// Without a kept placement the window fills the screen's available area (its size on a
// screen of the program's size: tests/shell/window_sizes_test.cpp).
TEST_F(MainWindowTest, AFirstStartFillsTheScreen) {
  // build() is not used: the window is never shown here, so the maximised state must come from the
  // constructor.
  main = std::make_unique<PrincCC>();
  EXPECT_TRUE(main->isMaximized());
}

TEST_F(MainWindowTest, ThePlacementSurvivesARestart) {
  build();
  main->move(200, 150);
  main->resize(900, 640);
  // Read back from the window and not taken from the numbers above, since the window system may
  // adjust a requested position or size.
  const QRect placed(main->pos(), main->size());
  ASSERT_TRUE(main->Unload());
  // The settings hold twips, 1440 to the inch. At 96 pixels to the inch a pixel is 15 twips, so a
  // left edge of 200 is stored as "3000" and a height of 640 as "9600".
  EXPECT_EQ(settings.value("MainLeft"),
            QString::number(qRound(ui::PixelsToTwipsX(placed.x(), main.get()))));
  EXPECT_EQ(settings.value("MainHeight"),
            QString::number(qRound(ui::PixelsToTwipsY(placed.height(), main.get()))));

  // The new window is constructed before the assignment destroys the old one, so it can only get
  // its placement from what Unload() has already stored.
  main = std::make_unique<PrincCC>();
  EXPECT_EQ(QRect(main->pos(), main->size()), placed);
}

TEST_F(MainWindowTest, ClosingWhileMinimisedKeepsTheStoredPlacement) {
  // Values in twips that differ from where the window is moved below, so any write on closing
  // would show.
  settings.set("MainLeft", "3000");
  settings.set("MainTop", "2000");
  settings.set("MainWidth", "9000");
  settings.set("MainHeight", "7000");
  build();
  main->move(10, 10);
  main->showMinimized();
  ASSERT_TRUE(main->Unload());
  EXPECT_EQ(settings.value("MainLeft"), "3000");
  EXPECT_EQ(settings.value("MainTop"), "2000");
  EXPECT_EQ(settings.value("MainWidth"), "9000");
  EXPECT_EQ(settings.value("MainHeight"), "7000");
}

// ---- Layout that start-up and the openers rely on ---------------------------------------

TEST_F(MainWindowTest, QuickToolbarTagsNamePicturesOfTheImageLists) {
  build();
  ui::Band* quick = main->ActiveBarPrc->band("zToolbar1");
  ASSERT_NE(quick, nullptr);
  ASSERT_EQ(quick->toolCount(), 15);
  for (int i = 0; i < quick->toolCount(); ++i) {
    ui::Tool* t = quick->toolAt(i);
    // A tag has two parts joined by "--": the name of a picture and the number of the image list
    // that holds it. The picture is passed on in an entry "tool,picture", the list as a number.
    const QStringList parts = t->tag().split("--");
    ASSERT_EQ(parts.size(), 2) << t->name().toStdString();
    // Ten entries of which just the first is filled; the others stay empty.
    QStringList entries(10);
    entries[0] = t->name() + "," + parts[0];
    // The call is expected to return -1 here, and the icon check after it confirms that the tool
    // really got a picture.
    EXPECT_EQ(core::ActBarIco(main->ActiveBarPrc, QString("zToolbar1"), entries, parts[1].toInt()),
              -1)
        << t->name().toStdString();
    EXPECT_FALSE(t->icon().isNull()) << t->name().toStdString();
  }
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << boxTexts().join(" | ").toStdString();
  // Tools addressed by number.
  EXPECT_EQ(main->ActiveBarPrc->toolById("Agenzia", 107)->name(), "Aggiorna archivi");
  EXPECT_EQ(main->ActiveBarPrc->toolById("Esporta dati", 108)->name(), "per Stazione Sede");
  EXPECT_EQ(main->ActiveBarPrc->toolById("Esporta dati", 109)->name(), "per Filiali");
  EXPECT_EQ(main->ActiveBarPrc->toolById("Agenzia", 102)->name(), "GestPers");
  EXPECT_EQ(main->ActiveBarPrc->toolById("zVerticale/Gestione", 84)->name(), "GestPers");
  // The band of the confirmations and requests for offers opens from "Contratti".
  EXPECT_EQ(main->ActiveBarPrc->toolById("Contratti", 48)->subBand(), "M-4Altro");
  EXPECT_EQ(main->ActiveBarPrc->tool("zPrincipale", "PB")->custom(),
            static_cast<QWidget*>(main->ProgressBar));
}

// ---- Fixture with an installation: rights, exit and the dictionary ----------------------

class MainWindowDbTest : public MainWindowTest, public ::testing::WithParamInterface<Backend> {
 protected:
  // A skip returns from here before anything is created, but GoogleTest still runs TearDown(),
  // which then meets pointers that were never set.
  void SetUp() override {
    if (GetParam() == Backend::PostgreSQL && !testsupport::pgAvailable())
      GTEST_SKIP() << "no PostgreSQL test cluster";
    inst = std::make_unique<testsupport::TempInstallation>(GetParam());
    core::registerSchema();
    // The base fixture comes after the installation and the schema, and before the session values
    // that differ from its own.
    MainWindowTest::SetUp();
    core::Session& s = core::session();
    s.ColLingua = "1";
    s.FiscMg = false;
    auto dict = inst->open(s.PathAltro + "DIZIONARI.mdf");
    // The dictionary must be filled before DizionAC(1) opens it for the session, because the tests
    // compare boxes with messages read from it.
    ASSERT_TRUE(core::loadDictionary(*dict, core::dictionaryDataDir(), nullptr).isEmpty());
    ASSERT_EQ(core::DizionAC(1), 0);
    // The test keeps its own connection apart from the session's. The exit releases the session's
    // one, and the tests must still be able to write users.
    ditte = inst->open(s.PathAltro + "DITTE.mdf");
    s.CnDitte = inst->open(s.PathAltro + "DITTE.mdf");
  }
  // Releases in reverse order: the window first, then the dictionary and the connections, and last
  // the installation whose databases they have open.
  void TearDown() override {
    MainWindowTest::TearDown();
    core::DizionAC(0);
    core::session().CnDizion.reset();
    core::session().DizionAperto = false;
    core::session().CnDitte.reset();
    ditte.reset();
    inst.reset();
  }
  // A user of this program with the rights C1..C12 given as 0/1 digits.
  void addUser(const QString& name, const QString& rights) {
    // Digit i of the string fills column C(i+1), so "111101111111" refuses C5 alone. The string
    // must hold at least 12 digits. A granted right is stored as -1 and a refused one as 0.
    QString columns, values;
    QVariantList params{name};
    for (int i = 0; i < 12; ++i) {
      columns += QString(", C%1").arg(i + 1);
      values += ", ?";
      params << (rights.at(i) == '1' ? -1 : 0);
    }
    ditte->Execute("INSERT INTO tbUtenti (NOMINATIVO, PASSWORD, SW, DIZIONARIO, STAMPE" + columns +
                       ") VALUES (?, '', 4, 'Default', 'Default'" + values + ")",
                   params);
  }
  // Sets the session as if the user had logged in. The name is padded with blanks to 15
  // characters, like the one in SetUp(), while the query uses it unpadded. An unknown name gives
  // user number 0.
  void logIn(const QString& name) {
    core::Session& s = core::session();
    s.NomeUtente = name.leftJustified(15);
    QSqlQuery q = ditte->exec("SELECT NUMERO FROM tbUtenti WHERE NOMINATIVO = ?", {name});
    s.NumUtente = q.next() ? q.value(0).toInt() : 0;
  }

  // Must outlive the connections opened from it, so it is declared before them and released last.
  std::unique_ptr<testsupport::TempInstallation> inst;
  platform::db::Connection::Ptr ditte;
};

// A refused area right: message 140, nothing opened, and the tool disabled after it exactly
// when its command disables it.
struct RightCase {
  const char* band;
  const char* tool;
  int right;
  bool disabledAfter;
};

TEST_P(MainWindowDbTest, RefusedAreaRightsShowTheirMessageAndOpenNothing) {
  const RightCase cases[] = {
      {"Contratti", "Attività", 2, false},
      {"zToolbar1", "Chiamate", 2, false},
      {"Contratti", "Tickets", 11, true},
      {"zToolbar1", "BI", 1, true},
      {"Agenzia", "Work", 9, false},
      {"zVerticale/Gestione", "Conditions", 9, false},
      {"Anagrafiche", "Clienti", 5, true},
      {"zToolbar1", "Fornitori", 5, true},
      {"Anagrafiche", "Vettori", 5, true},
      {"Anagrafiche", "Articoli", 5, true},
      {"zToolbar1", "E-Mail", 6, false},
      {"Impostazioni", "Import/Export", 7, true},
      {"Impostazioni", "Import/Export Documenti", 7, true},
      {"Contratti", "Auto-Fatture Diff.", 3, true},
      {"Contratti", "Auto-Ric. Banc.", 3, true},
      {"Contratti", "Auto-Ricev. Fiscali", 3, true},
      {"Contratti", "Auto-Commesse", 3, true},
      {"Contratti", "Auto-Stampe Documenti", 3, true},
  };
  // With no right granted, each row below must be refused, whichever right its command asks for.
  addUser("MARIO", "000000000000");
  logIn("MARIO");
  build();
  for (const RightCase& c : cases) {
    SCOPED_TRACE(std::string(c.band) + "/" + c.tool);
    // One window serves all the rows, so the records are cleared for each. A row must not name a
    // tool that an earlier row has already disabled, because that click would have no effect.
    calls.clear();
    ui::Dialogs::clearShown();
    click(c.band, QString::fromUtf8(c.tool));
    EXPECT_TRUE(calls.empty()) << calledOpeners().join(",").toStdString();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(140)});
    EXPECT_EQ(tool(c.band, QString::fromUtf8(c.tool))->enabled(), !c.disabledAfter);
  }
}

TEST_P(MainWindowDbTest, AUserWithoutRight5ClickingClientiKeepsTheToolDisabled) {
  // Everything is granted except C5.
  addUser("MARIO", "111101111111");
  logIn("MARIO");
  build();
  click("zToolbar1", "Clienti");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(140)});
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(tool("zToolbar1", "Clienti")->enabled());
  ui::Dialogs::clearShown();
  // The refusal left the tool disabled, so this click does nothing and the message is not shown
  // again.
  click("zToolbar1", "Clienti");
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  // The same user may open what his other rights allow.
  click("Agenzia", "Work");
  EXPECT_EQ(calledOpeners(), QStringList{"GestPersFL"});
  EXPECT_TRUE(tool("Agenzia", "Work")->enabled());
}

TEST_P(MainWindowDbTest, WorkAndConditionsNeedRightC9) {
  // Everything is granted except C9.
  addUser("LUIGI", "111111110111");
  logIn("LUIGI");
  build();
  click("Agenzia", "Work");
  click("zVerticale/Gestione", "Conditions");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(140), core::DizionMsg(140)}));
  click("Agenzia", "GestPers");  // C8 is granted and GestPers checks no right here
  EXPECT_EQ(calledOpeners(), QStringList{"GestPers"});
}

// The exit: the question, what closes and what stays.
struct ExitCase {
  const char* name;
  bool fromTool;  // "Uscita" (else the close box)
  // Tag of the main window. "END" changes the text of the question and keeps the shared
  // connections open.
  const char* tag;
  const char* iso;
  // The button given to the question through the dialog script.
  int answer;
  bool closes;
};

TEST_P(MainWindowDbTest, ExitAsksOnceAndReleasesTheSharedResources) {
  const ExitCase cases[] = {
      {"close box, cancelled", false, "", "IT", ui::vbCancel, false},
      {"close box, confirmed", false, "", "IT", ui::vbOK, true},
      {"Uscita, cancelled", true, "", "IT", ui::vbCancel, false},
      {"Uscita, confirmed", true, "", "IT", ui::vbOK, true},
      {"Uscita with END, Italian", true, "END", "IT", ui::vbOK, true},
      {"Uscita with END, English", true, "END", "US", ui::vbOK, true},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    core::Session& s = core::session();
    s.IsoPaese = c.iso;
    // An earlier confirmed case has closed the dictionary and the connection, so they are opened
    // again where needed. After a case with "END" or a cancelled one they are still open.
    if (!s.DizionAperto) {
      ASSERT_EQ(core::DizionAC(1), 0);
    }
    if (!s.CnDitte) s.CnDitte = inst->open(s.PathAltro + "DITTE.mdf");
    // Read now, because a confirmed exit closes the dictionary that holds the text.
    const QString message129 = core::DizionMsg(129);
    // Without this check a missing message would still pass, since the box would show the same
    // replacement text.
    ASSERT_FALSE(message129.startsWith(">Messagge not found"));
    build();
    // Set after build(), because it belongs to this window and each case builds a new one.
    ui::SetTag(main.get(), c.tag);
    calls.clear();
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(c.answer);
    if (c.fromTool)
      click("zPrincipale", "Uscita");
    else
      main->close();

    ASSERT_EQ(ui::Dialogs::shown().size(), 1u) << boxTexts().join(" | ").toStdString();
    const ui::ShownBox& box = ui::Dialogs::shown()[0];
    // With the tag "END" the question is a fixed text chosen by the country; otherwise it is
    // message 129 of the dictionary.
    const QString expected = QString(c.tag) != "END"  ? message129
                             : QString(c.iso) == "IT" ? QString("Uscita dal programma?")
                                                      : QString("Exit to the program?");
    EXPECT_EQ(box.text, expected);
    EXPECT_EQ(box.buttons, ui::vbOKCancel);
    EXPECT_EQ(box.icon, ui::vbQuestion);
    EXPECT_EQ(box.title, "Zumel");
    EXPECT_EQ(main->isVisible(), !c.closes);
    // The monitor is closed only when the exit was asked for with the tool and confirmed, not
    // through the close box.
    EXPECT_EQ(calledOpeners().contains("Tasks_Manager_Close"), c.fromTool && c.closes);
    // The window closes in both confirmed kinds of exit, but with the tag "END" the dictionary and
    // the session's connection stay open.
    const bool released = c.closes && QString(c.tag) != "END";
    EXPECT_EQ(s.DizionAperto, !released);
    EXPECT_EQ(s.CnDizion != nullptr && s.CnDizion->isOpen(), !released);
    EXPECT_EQ(s.CnDitte != nullptr, !released);
    // The placement is written only when the window really closes, so a cancelled exit stores
    // nothing.
    EXPECT_EQ(!settings.value("MainWidth").isEmpty(), c.closes);
    // Blanked so that the next case does not find this one's placement, and the window is released
    // before the next is built.
    settings.set("MainWidth", "");
    main.reset();
  }
}

TEST_P(MainWindowDbTest, AChildWindowThatRefusesToCloseKeepsTheProgramOpen) {
  class Stubborn : public QWidget {
   protected:
    // Refusing the close event stands for a child that still needs the user, for example with
    // unsaved work.
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
  };
  build();
  QMdiSubWindow* sub = main->mdiArea()->addSubWindow(new Stubborn);
  sub->show();
  // The question is confirmed, so it is the child's refusal alone that stops the exit. The
  // dictionary must then still be open and no placement stored.
  ui::Dialogs::queueAnswer(ui::vbOK);
  click("zPrincipale", "Uscita");
  EXPECT_TRUE(main->isVisible());
  EXPECT_TRUE(core::session().DizionAperto);
  EXPECT_TRUE(settings.value("MainWidth").isEmpty());
}

TEST_P(MainWindowDbTest, EnglishCaptionsComeFromTheDictionary) {
  core::Session& s = core::session();
  // Both values are set before the window is built and replace the Italian ones of SetUp().
  s.Dizionario = "English";
  s.ColLingua = "2";
  build();
  // Translates the tools of the window already built; the captions checked below come from this
  // step.
  core::DizionTraduz("4", main->ActiveBarPrc);
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(tool("Anagrafiche", "Clienti")->caption(), "Customers");
  EXPECT_EQ(tool("zToolbar1", "Rubrica Telefonica")->caption(), "Phone Book");
  EXPECT_EQ(tool("zPrincipale", "Uscita")->caption(), "Exit");
  EXPECT_EQ(tool("?", "Info su Zumel ...")->caption(), "About @/Zumel ...");
  // The caption handed to an opener is then the translated one.
  click("Anagrafiche", "Tipo Chiamate");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, "Chiamate-Tipo|Call Types (Calls)");
}

TEST_P(MainWindowDbTest, InfoShowsTheLogInWindowReadOnly) {
  ditte->Execute("INSERT INTO tbDitte (CODICE, TIPO, RETE) VALUES (1, 'Demo S.r.l.', '')");
  addUser("ADMIN", "111111111111");
  logIn("ADMIN");
  bool shown = false;
  // The hook refers to the local flag, so it is declared after it and goes first. The zero timer
  // hides the window on the next pass of the event loop and not inside the hook, which is called
  // while the window is being shown.
  testsupport::ScopedHook loginShown(shell::setLoginShowHook, [&shown](shell::Login& w) {
    shown = true;
    QTimer::singleShot(0, &w, [&w] { w.hide(); });
  });
  build();
  click("?", "Info su Zumel ...");
  EXPECT_TRUE(shown);
  // The information tool opens its window directly, without an opener, and stays enabled.
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(tool("?", "Info su Zumel ...")->enabled());
}

ZUMEL_BOTH_BACKENDS(MainWindowDbTest);

}  // namespace
