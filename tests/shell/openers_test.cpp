// The openers of the main window on a temporary installation of either backend: the real
// main window, the real rights checks on tbUtenti, the real data controls, and small
// stand-ins of the windows of later subsystems registered as their window factories.
#include "core/windows/openers.h"

#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

#include "agency/frmIESF.h"
#include "contracts/frmCCMand.h"
#include "contracts/frmCCMandA.h"
#include "contracts/frmCContratti.h"
#include "core/data/schema.h"
#include "core/data/yeartables.h"
#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/listwindow.h"
#include "core/windows/printimage.h"
#include "crm/frmCCArea.h"
#include "crm/frmCCPlanning.h"
#include "maintenance/frmSistmz.h"
#include "parties/frmAgenti.h"
#include "parties/frmCliFor.h"
#include "parties/frmVRubr.h"
#include "platform/db/datacontrol.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/richtextbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "print/fieldoutput.h"
#include "shell/frmSUTCC.h"
#include "shell/modules.h"
#include "shell/openers.h"
#include "shell/princcc.h"
#include "tests/support/backend.h"
#include "tests/support/main_window.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
namespace schema = platform::db::schema;
using platform::db::Backend;

// ---- Stand-ins of the windows -------------------------------------------------------------

// A window of a later subsystem with the members its opener hands things to: a list window
// whose data controls are the ones it holds.
class TestWindow : public QDialog, public core::ListWindow {
  Q_OBJECT
 public:
  // The layout takes the dialog as its parent, so it becomes the dialog's own layout and goes with
  // it. The bodies below only fill it; the builder of the window's name decides which members
  // exist.
  TestWindow(const QString& name, QWidget* parent)
      : QDialog(parent), layout_(new QVBoxLayout(this)) {
    setObjectName(name);
    // Must stay narrower than the MDI viewport of the 1200 pixel main window: the placement test
    // asserts that the centred position is above zero.
    resize(360, 240);
  }

  // The search goes by type through the whole child tree, so a control made with data() is
  // declared to the opener without any further registration. AgentsListWithoutCategories below
  // does the opposite and declares less than it owns.
  QList<db::DataControl*> dataControls() const override { return findChildren<db::DataControl*>(); }

  // Column i gets fields[i] as its data field. The order matters, because the list query starts
  // with the grid's fields in column order: GridCC with CODICE and DESCRIZIONE yields "SELECT
  // CODICE, DESCRIZIONE, ..." in the list query test.
  void grid(const QString& name, const QStringList& fields) {
    auto* g = new ui::DataGrid(this, name);
    for (int i = 0; i < fields.size(); ++i) g->Columns().Add(i).setDataField(fields[i]);
    layout_->addWidget(g);
  }
  // The pointer is dropped on purpose: the window owns the control as its parent, and openers and
  // tests reach it by its object name.
  void data(const QString& name) { new db::DataControl(this, name); }
  // A command bar with one band "Principale" of the named tools, all disabled; a name
  // beginning with "=" is a combo tool with two entries.
  void namedBar(const QString& name, const QStringList& tools) {
    auto* b = new ui::ToolBands(this, layout_, name);
    ui::Band* band = b->addBand(QStringLiteral("Principale"), ui::BandKind::ToolBar);
    for (const QString& t : tools) {
      const bool combo = t.startsWith(QLatin1Char('='));
      const QString toolName = combo ? t.mid(1) : t;
      band->addTool(toolName, {.caption = toolName,
                               .type = combo ? ui::ToolType::Combo : ui::ToolType::Button,
                               .items = combo ? QStringList{"Uno", "Due"} : QStringList(),
                               .enabled = false});
    }
  }
  // The child belongs to the window through its parent and is found later by object name. W needs
  // a constructor that takes just the parent widget.
  template <typename W>
  W* add(const QString& name) {
    auto* w = new W(this);
    w->setObjectName(name);
    layout_->addWidget(w);
    return w;
  }
  // A child outside the layout, which keeps the size it is given.
  template <typename W>
  W* loose(const QString& name) {
    auto* w = new W(this);
    w->setObjectName(name);
    return w;
  }
  // A command bar with one band "Principale" of `tools` tools, all disabled.
  void bar(const QString& name, int tools) {
    // The tools are named T0, T1 and so on, so a count of 3 gives T0 to T2. They start disabled,
    // which lets a test see whether something has switched them on.
    auto* b = new ui::ToolBands(this, layout_, name);
    ui::Band* band = b->addBand(QStringLiteral("Principale"), ui::BandKind::ToolBar);
    for (int i = 0; i < tools; ++i)
      band->addTool(QStringLiteral("T%1").arg(i),
                    {.caption = QStringLiteral("T%1").arg(i), .enabled = false});
  }

 private:
  // Not owned here: the dialog, as the layout's parent, deletes it.
  QVBoxLayout* layout_;
};

using Builder = std::function<void(TestWindow&)>;

// The windows the tests register, with the members their openers use.
const QHash<QString, Builder>& builders() {
  // Built once on first use. The keys serve twice: registerTestWindows registers a factory for
  // each of them and TearDown unregisters the same set. The object names inside have to be exactly
  // those the openers look up, since a member is found by name.
  static const QHash<QString, Builder> b = {
      {"frmPrdCC",
       [](TestWindow& w) {
         // Two fields only; the expected query of the list test goes on with TIPOLAV1, COSTOL1,
         // RETE and PATHH, which come from the opener and not from this grid.
         w.grid("GridCC", {"CODICE", "DESCRIZIONE"});
         w.data("DatCC");
         w.data("DatMov");
         // The five boxes 6 to 14 receive the price format, and box 26 receives the tooltip of box
         // 25. Removing one of them breaks the test of the formats outside Italy.
         for (const char* box : {"MaskEdBox6", "MaskEdBox8", "MaskEdBox10", "MaskEdBox12",
                                 "MaskEdBox14", "MaskEdBox25", "MaskEdBox26"})
           w.add<ui::MaskEdBox>(box);
       }},
      {"frmSttp",
       [](TestWindow& w) {
         w.grid("GridSttp", {"NOME", "TIPOMOD"});
         w.data("DatSttp");
         w.data("DatSttpp");
         w.add<QComboBox>("Combo2");
       }},
      {"frmSUTCC", [](TestWindow& w) { w.data("DatSUT"); }},
      {"frmSModuli",
       [](TestWindow& w) {
         // Three tools are enough: the module designer test looks at the enabled state of the
         // bands and at the bar's Tag, not at single tools.
         w.bar("ActiveBarPrc", 3);
         // The second column is a placeholder. The opener replaces its data field TOTMOD by
         // STRINGA1 or STRINGA2, depending on the session's language column.
         w.grid("GridModuli", {"CNT1", "TOTMOD"});
         w.add<QComboBox>("DBCombo1");
         for (const char* dat : {"DatConf", "DatConf1", "DatModuli", "DatQL"}) w.data(dat);
       }},
      {"frmConf", [](TestWindow&) {}},
      {"frmGestDocc",
       [](TestWindow& w) {
         w.grid("GridDocc", {"SQZ"});
         w.data("DatDocc");
       }},
  };
  return b;
}

// Windows created by the factories, by name, and the ones still alive.
QHash<QString, int>& created() {
  // The counts outlive a single test because the map is static, so SetUp clears it. A window that
  // was made and then thrown away by a failed opening still counts, which is how the tests tell
  // "never made" from "made and removed".
  static QHash<QString, int> c;
  return c;
}
QHash<QString, QList<QPointer<QWidget>>>& made() {
  // A QPointer turns null when its widget is destroyed, so the list keeps one entry per creation
  // while windows() can count the survivors. Nothing removes entries during a test; SetUp empties
  // the map.
  static QHash<QString, QList<QPointer<QWidget>>> m;
  return m;
}

// The real windows whose creations the tests count.
template <typename W>
QDialog* makeCounted(const QString& name, QWidget* parent) {
  // Counted before the constructor runs, so a window is counted even when its construction leads
  // on to further work such as showing itself. The pointer is recorded only once the object is
  // complete.
  ++created()[name];
  auto* w = new W(parent);
  made()[name] << w;
  return w;
}
const QHash<QString, core::FormFactory>& countedWindows() {
  // Each factory makes the program's own window class and differs from the program's factory, as
  // far as the tests care, in recording the creation. The name is given twice, as the key and as
  // the argument, and both must agree or window() and created() look in the wrong place.
  static const QHash<QString, core::FormFactory> c = {
      {"frmVRubr", [](QWidget* p) { return makeCounted<parties::frmVRubr>("frmVRubr", p); }},
      {"frmAgenti", [](QWidget* p) { return makeCounted<parties::frmAgenti>("frmAgenti", p); }},
      {"frmCCArea", [](QWidget* p) { return makeCounted<crm::frmCCArea>("frmCCArea", p); }},
      {"frmCCPlanning",
       [](QWidget* p) { return makeCounted<crm::frmCCPlanning>("frmCCPlanning", p); }},
      // The CRM view shows itself when it loads.
      {"frmCliFor", [](QWidget* p) { return makeCounted<parties::frmCliFor>("frmCliFor", p); }},
      {"frmCContratti",
       [](QWidget* p) { return makeCounted<contracts::frmCContratti>("frmCContratti", p); }},
      {"frmCCMandA",
       [](QWidget* p) { return makeCounted<contracts::frmCCMandA>("frmCCMandA", p); }},
      {"frmCCMand", [](QWidget* p) { return makeCounted<contracts::frmCCMand>("frmCCMand", p); }},
      {"frmSistmz", [](QWidget* p) { return makeCounted<maintenance::frmSistmz>("frmSistmz", p); }},
      {"frmIESF", [](QWidget* p) { return makeCounted<agency::frmIESF>("frmIESF", p); }},
  };
  return c;
}

// Has to run after shell::registerModules, because a later registration under the same name takes
// the place of the earlier one. The availability test also calls it a second time to bring back a
// form that it had unregistered.
void registerTestWindows() {
  for (auto it = builders().constBegin(); it != builders().constEnd(); ++it) {
    const QString name = it.key();
    const Builder build = it.value();
    // Name and builder are captured by value: the factory is stored and called long after this
    // loop iteration has ended, when references to the two locals would dangle.
    core::registerForm(name, [name, build](QWidget* parent) -> QDialog* {
      ++created()[name];
      auto* w = new TestWindow(name, parent);
      // The members are built before the window is returned, because the opener looks for its
      // grids and data controls as soon as it has the window.
      build(*w);
      made()[name] << w;
      return w;
    });
  }
  for (auto it = countedWindows().constBegin(); it != countedWindows().constEnd(); ++it)
    core::registerForm(it.key(), it.value());
}

// ---- Tables of the later subsystems that the openers list ---------------------------------

schema::Column col(const QString& name, schema::ColType type = schema::ColType::Text) {
  return schema::Column{name, type, 0, QString(), false};
}

schema::TableDef tableDef(const QString& family, const QString& name, const QStringList& texts,
                          const QStringList& numbers = {}, const QString& key = {}) {
  // Numbers are appended before texts, and without a given key the first column becomes the key.
  // For tbEMail, texts {EMAIL} and numbers {SQZ}, that gives the columns SQZ, EMAIL and the key
  // SQZ. At least one column is required, since first() is taken from the list.
  schema::TableDef t;
  t.family = family;
  t.name = name;
  for (const QString& n : numbers) t.columns << col(n, schema::ColType::Integer);
  for (const QString& n : texts) t.columns << col(n);
  t.key = {key.isEmpty() ? t.columns.first().name : key};
  return t;
}

// The planning's contact fields, as its opener lists them.
const char* const kPlanningFieldsText =
    "CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PART_IVA, COD_FISC, TELEFONO, FAX, "
    "NOTE, DATARICH, PERS_RIF, PERS_RIF1, PERS_RIF2, INTERNET, EMAIL, EMAIL1, EMAIL2, DATA, "
    "DATACONT, CODNUM, LEGGEP, GRUPPO_MRC, TIPANA, CODICE_AG, REFERENTE, PRIORITA, LINGUART, "
    "NAZIONE, ISO, ESTERO, OPERTIME, CNSTGIORNESCL, CNSTNOPRIMA, CNSTNODOPO, CNSTNOTE";

// The stand-ins of the later subsystems' windows list columns that the program's declarations
// do not hold yet: they are added to the program's declaration of the table, as those
// subsystems will add them; a table the program does not declare is declared here.
void declareLaterTables() {
  // tbOperat names its key explicitly: its integer column MANDATT comes first, and without the
  // argument it would become the key instead of CODICE.
  const QList<schema::TableDef> standIns{
      tableDef("ARTICOLI", "tbCC",
               {"CODICE", "DESCRIZIONE", "TIPOLAV1", "COSTOL1", "RETE", "PATHH"}),
      tableDef("ARTICOLI", "tbCCSc", {"CODICE"}),
      tableDef("ARTICOLI", "tbOperat", {"CODICE", "NOMINATIVO", "PATHH", "REPARTO", "QUALIFICA"},
               {"MANDATT"}, "CODICE"),
      tableDef("XIMPOSTAZ", "tbStamp", {"NOME", "TIPOMOD", "FILERPT", "DATESTAMP", "NOSTMPPRS"},
               {"NUMERO", "TIPOSW"}),
      tableDef("XIMPOSTAZ", "tbStampp", {}, {"SQZ"}),
      tableDef("XIMPOSTAZ", "tbRubr", {"CNT0"}),
      tableDef("CLIENTI", "tbClienti", {"CODICE", "NOMINATIVO", "LOCALITA", "PROVINCIA"}),
      tableDef("CONTRATTI", "tbEMail", {"EMAIL"}, {"SQZ"}),
  };
  for (const schema::TableDef& standIn : standIns) {
    // The family is part of the search, so a table is completed only within the catalog family it
    // is meant for.
    const schema::TableDef* declared = schema::find(standIn.name, standIn.family);
    if (!declared) {
      schema::declare(standIn);
      continue;
    }
    // The declaration found is const, so the columns are added to a copy. Its key and its existing
    // columns stay as the program has them; only missing columns go to the end.
    schema::TableDef t = *declared;
    for (const schema::Column& c : standIn.columns) {
      bool known = false;
      // Column names are compared without regard to case, so a column that the program already
      // declares in another spelling is not added a second time.
      for (const schema::Column& d : t.columns)
        known = known || d.name.compare(c.name, Qt::CaseInsensitive) == 0;
      if (!known) t.columns << c;
    }
    if (t.columns.size() != declared->columns.size()) schema::redeclareForTests(t);
  }
}

// ---- Fixture ------------------------------------------------------------------------------

// Tools of the main toolbar that the openers read or switch, with the identifiers of the
// resources tools.
struct MainTool {
  // Either a band's plain name or a path "side band/child band" such as "zVerticale/Impostazioni",
  // which ensureTool splits at the slash.
  const char* band;
  const char* tool;
  // Zero means that the tool keeps whatever identifier it has; any other value is set on it.
  int id;
};
// The list has two uses: SetUp makes sure that each entry exists, and the rights test compares the
// state of each entry before and after a refusal. A tool that a new opener switches belongs here,
// otherwise mainTool may not find it. Tools that appear on two bands are listed once per band,
// because they are switched separately.
const MainTool kMainTools[] = {
    {"Trasporti", "Trasporti", 0},
    {"zToolbar1", "Trasporti", 0},
    {"Anagrafiche", "Agenti", 0},
    {"Anagrafiche", "Centri di Lavoro", 0},
    {"Anagrafiche", "Operatori", 0},
    {"Varie", "Stampe Varie", 0},
    {"Varie", "Rubrica Telefonica", 0},
    {"zToolbar1", "Rubrica Telefonica", 0},
    {"Impostazioni", "Sistemazioni", 0},
    {"Impostazioni", "Utenti e Password", 0},
    {"Impostazioni", "Imposta Stampante", 0},
    {"Impostazioni", "Imposta Moduli", 0},
    {"Impostazioni", "Configura", 0},
    {"zVerticale/Impostazioni", "Sistemazioni", 0},
    {"Contratti", "Contratti", 0},
    {"zToolbar1", "Contratti", 0},
    {"Contratti", "Area", 0},
    {"zToolbar1", "Area", 0},
    {"Contratti", "Preventivi Produz.", 0},
    {"Contratti", "Commesse", 0},
    {"Agenzia", "GestPers", 102},
    {"zVerticale/Gestione", "GestPers", 84},
    {"Varie", "Specializzazioni", 0},
    {"Varie", "Modelli Risorse", 0},
    {"Contratti", "Planning", 0},
    {"zToolbar1", "Planning", 0},
    {"Contratti", "CRM", 0},
    {"Contratti", "Mandati", 0},
    {"zToolbar1", "Mandati", 0},
    {"Contratti", "Mandati1", 0},
    {"zToolbar1", "Mandati1", 0},
    {"Agenzia", "Esporta dati", 0},
    {"Esporta dati", "per Stazione Sede", 0},
    {"Esporta dati", "per Filiali", 0},
    {"Agenzia", "Aggiorna archivi", 0},
};

// Each test gets a fresh installation, main window and set of registrations, while the session,
// the form collection, the registries and the dialogs are global to the process. SetUp therefore
// assigns the session values that the tests rely on, and TearDown empties the registries again.
class OpenersTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    inst = std::make_unique<testsupport::TempInstallation>(GetParam());
    shell::registerModules();
    declareLaterTables();
    // The service calls of the years the scheduler lists.
    {
      auto contratti = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
      // The years 24 and 26 are the two working years that the scheduler test uses as AnnoSuff;
      // its call list reads "tbChiam" plus that suffix.
      for (const char* calls : {"tbChiam24", "tbChiam26"}) schema::ensureTable(*contratti, calls);
    }
    core::Session& s = core::session();
    // s refers to the one global session. Tests change its country, language, year and date, so
    // these are set again here for each test and not just once.
    s.PathImmagini = "C:\\VADIZA\\IMMAGINI\\";
    platform::fs::makePath(s.PathImmagini);
    s.IsoPaese = "IT";
    s.ColLingua = "1";
    s.Dizionario = "Default";
    s.AnnoSuff = "26";
    // Day, month, year for an Italian installation: 15 March 2026, in the year named by AnnoSuff.
    // The scheduler and batch printing tests derive their expected dates from values of this form.
    s.DataLogin = "150326";
    auto dict = inst->open(s.PathAltro + "DIZIONARI.mdf");
    // The load reports problems as text, so an empty result is success. The dictionary has to be
    // filled before DizionAC and before any DizionMsg call, because the expected captions and
    // messages are taken from it.
    ASSERT_TRUE(core::loadDictionary(*dict, core::dictionaryDataDir(), nullptr).isEmpty());
    ASSERT_EQ(core::DizionAC(1), 0);

    // The fixture and the session share this connection. TearDown has to release both references,
    // or the connection stays open while the installation is being removed.
    ditte = inst->open(s.PathAltro + "DITTE.mdf");
    s.CnDitte = ditte;
    // The users window test and the list query test expect exactly these four users in the list.
    // Another user added here changes both expected counts; tests that need one more add it
    // themselves.
    addUser("ADMIN", {});
    addUser("SERVICE", {});
    addUser("ROSSI", {});     // no area right at all
    addUser("BIANCHI", {7});  // configuration only
    logIn("ADMIN");

    // Left over from the previous test in the same process; the checks on created() assume that
    // counting starts at zero.
    created().clear();
    made().clear();
    registerTestWindows();

    main = std::make_unique<shell::PrincCC>();
    // The entry is added only when the key is absent, since a second Add under a taken key is an
    // error, as the second-instance test shows.
    if (!core::formAperti().contains("Zero")) core::formAperti().Add(main.get(), "Zero");
    // Runs on the finished main window and only fills gaps: a tool that the toolbar already has is
    // left in place.
    for (const MainTool& t : kMainTools) ensureTool(t.band, t.tool, t.id);
    // A window of its own size, not the first start's maximised one.
    main->setWindowState(Qt::WindowNoState);
    main->resize(1200, 800);
    main->show();
    // The later checks on visibility and keyboard focus of the opened windows need a main window
    // that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));

    // From here on message boxes are answered by the script and recorded instead of waiting for a
    // user. The record is cleared right after, so that boxTexts() starts empty for the test body.
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }

  // GoogleTest runs this even when SetUp skipped or stopped at a failed ASSERT, so each step has
  // to cope with members that were never set. Resetting an empty pointer does nothing, which keeps
  // the resets below harmless.
  void TearDown() override {
    ui::Dialogs::stopScript();
    for (auto it = builders().constBegin(); it != builders().constEnd(); ++it)
      core::unregisterForm(it.key());
    for (const QString& name : countedWindows().keys()) core::unregisterForm(name);
    // The openers are global like the forms. What SetUp registered must not remain for a following
    // test that runs against another installation.
    for (const QString& name : core::registeredOpeners()) core::unregisterOpener(name);
    // The main window goes first: the windows it hosts still hold data controls with open
    // recordsets, and these have to end before the connections and the installation do.
    main.reset();
    core::formAperti().clear();
    core::session().CnDizion.reset();
    core::session().CnDitte.reset();
    core::session().DizionAperto = false;
    ditte.reset();
    // Last of all, after the session's connections and the fixture's own have been released, so
    // that no connection kept here still uses the temporary installation.
    inst.reset();
  }

  // Only the name is bound as a parameter; the rest of the statement is built from constants. The
  // value SW = 4 is the one that the users list selects, so each user added here appears in that
  // list.
  void addUser(const QString& name, const QList<int>& rights) {
    QString cols = "NOMINATIVO, PASSWORD, SW, DIZIONARIO, STAMPE";
    QString vals = "?, '', 4, 'Default', 'Default'";
    // Columns and values grow together, one pair per area. Rights {7} give C7 the value 1 and the
    // other eleven columns 0; an empty list gives a user without any area.
    for (int c = 1; c <= 12; ++c) {
      cols += ", C" + QString::number(c);
      vals += rights.contains(c) ? ", 1" : ", 0";
    }
    ditte->Execute("INSERT INTO tbUtenti (" + cols + ") VALUES (" + vals + ")", {name});
  }
  void logIn(const QString& name) { testsupport::logInAs(*ditte, name); }

  // Finds the tool or creates what is missing of its path, band included, and returns it in either
  // case. New tools get their name as caption.
  ui::Tool* ensureTool(const QString& band, const QString& tool, int id = 0) {
    ui::ToolBands* bar = main->ActiveBarPrc;
    if (ui::Tool* t = bar->tool(band, tool)) {
      // The identifier is also set on a tool that already existed; zero leaves it unchanged.
      if (id) t->setId(id);
      return t;
    }
    // The full path is looked up before it is split, so an existing child band is used as it is
    // and no second one is made.
    ui::Band* b = bar->band(band);
    if (!b) {
      const int slash = int(band.indexOf('/'));
      // For "zVerticale/Gestione" the slash is at index 10: the side band "zVerticale" is found or
      // created and "Gestione" becomes its child band. A name without a slash gives -1 and goes to
      // the popup branch.
      if (slash > 0) {
        ui::Band* side = bar->band(band.left(slash));
        if (!side) side = bar->addBand(band.left(slash), ui::BandKind::SideBar);
        b = side->addChildBand(band.mid(slash + 1));
      } else {
        b = bar->addBand(band, ui::BandKind::Popup);
      }
    }
    return b->addTool(tool, {.caption = tool, .id = id});
  }
  // The callers use the result without a check. That holds for the pairs in kMainTools, which
  // SetUp has created.
  ui::Tool* mainTool(const QString& band, const QString& tool) {
    return main->ActiveBarPrc->tool(band, tool);
  }

  // Runs an opener through the registry, as the dispatcher does; its result.
  static int open(const QString& opener, QVariantList args = {}) {
    // The opener appends its result to the argument list, so a longer list means that a result
    // came back. With {"S"} the size goes from 1 to 2 and the last entry is the result: 0 for
    // opened, -1 for refused or failed. The codes 98 and 99 are this helper's own, for "no result"
    // and "no such opener".
    const int given = int(args.size());
    if (!core::openWindow(opener, args)) return 99;  // not available
    return args.size() > given ? args.last().toInt() : 98;
  }

  // The window of a name made last and still there; how many of that name are there.
  // A window the program registers itself (no stand-in) is found by its name.
  static QWidget* window(const QString& name) {
    const QList<QPointer<QWidget>>& list = made()[name];
    // Searched from the end, because the newest window was appended last; entries of destroyed
    // windows are null and are passed over.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (*it) return *it;
    // The fallback covers windows such as frmOper and frmCtFVA, for which the tests register no
    // factory. The cast to QDialog keeps out other widgets that happen to carry the same object
    // name.
    for (QWidget* w : QApplication::allWidgets())
      if (w->objectName() == name && qobject_cast<QDialog*>(w)) return w;
    return nullptr;
  }
  // Counts the entries of made() whose widget still exists, so it speaks only for windows that
  // came from the recording factories above.
  static int windows(const QString& name) {
    int n = 0;
    for (const QPointer<QWidget>& w : made()[name]) n += w ? 1 : 0;
    return n;
  }
  // Closes a window as the user does (its MDI frame's close box).
  static void closeWindow(QWidget* w) {
    // An MDI window sits in a frame that is its parent widget, and the frame has to be closed for
    // the frame to disappear as well. A window without such a frame is closed directly.
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    (frame ? static_cast<QWidget*>(frame) : w)->close();
    QApplication::processEvents();
    // processEvents does not reliably carry out deleteLater. Without this explicit delivery a
    // closed window could still exist, its QPointer would not be null and the checks after closing
    // would see it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static QStringList boxTexts() {
    QStringList out;
    for (const auto& b : ui::Dialogs::shown()) out << b.text;
    return out;
  }

  // Answers the next modal window once it is up (the opener yields to the user interface
  // before it shows it): `answer` sees it and closes it.
  static std::unique_ptr<QTimer> answerModal(std::function<void(QWidget*)> answer) {
    // The caller has to keep the returned timer for as long as the modal window may appear;
    // destroying it ends the polling. A modal exec blocks the test's own code, so only an event
    // such as this timeout can reach the window.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    // The lambda uses the raw pointer because the unique_ptr is moved out to the caller. The timer
    // object itself stays at the same address.
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, answer] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        // Stopped before the answer runs: the answer may process events, and another timeout would
        // then call it again for the same window.
        t->stop();
        answer(m);
      }
    });
    timer->start();
    return timer;
  }

  // Runs `opener` while its modal window is answered by closing it after `check`.
  template <typename Check>
  int openModal(const QString& opener, QVariantList args, Check check) {
    // Both seen and check are captured by reference. This is sound because the timer is a local of
    // this function, so no timeout can arrive after it returns.
    bool seen = false;
    auto timer = answerModal([&](QWidget* m) {
      seen = true;
      check(m);
      // Rejecting ends the modal loop, so that the opener can return. It also happens after a
      // failed ASSERT inside check, which leaves only the check itself and not this lambda.
      if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
    });
    const int r = open(opener, args);
    // Without this expectation a window that never came up would pass unnoticed, because the
    // checks inside the lambda would simply not run.
    EXPECT_TRUE(seen) << opener.toStdString();
    return r;
  }

  // Entries of a coded list of the dictionary (Italian and English texts, codes from 0) in
  // place of the installation's, and the user working in English, who gets the coded lists
  // filled.
  void codedList(int list, const QStringList& english, int firstNumber = 1) {
    // A first number of 1 replaces the whole category; any other number adds to what is there. For
    // the first entry "Contracts" the row holds NUMERO 1, STRINGA1 "IT Contracts", STRINGA2
    // "Contracts" and RIF1 0. The "IT " prefix makes it visible when the wrong language column has
    // been read.
    auto dict = inst->open(core::session().PathAltro + "DIZIONARI.mdf");
    if (firstNumber == 1) dict->Execute("DELETE FROM tbControlli WHERE CATEGORIA = ?", {list});
    for (int i = 0; i < english.size(); ++i)
      dict->Execute(
          "INSERT INTO tbControlli (CATEGORIA, NUMERO, STRINGA1, STRINGA2, RIF1) "
          "VALUES (?, ?, ?, ?, ?)",
          {list, firstNumber + i, QString("IT " + english[i]), english[i], i});
  }
  // Both values belong together: the dictionary's name and the number of the text column, here
  // STRINGA2. Nothing switches back within a test, so loops over languages have to run their
  // English case last.
  static void english() {
    core::session().Dizionario = "English";
    core::session().ColLingua = "2";
  }
  static QStringList items(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }

  // Declared first and therefore destroyed last, after the main window and the connection.
  // TearDown releases the three in the same order explicitly.
  std::unique_ptr<testsupport::TempInstallation> inst;
  db::Connection::Ptr ditte;
  std::unique_ptr<shell::PrincCC> main;
};

// ---- Rights ---------------------------------------------------------------------------------

struct RefusedCase {
  const char* opener;
  // The key into created(); the test expects that no window of this name was made.
  const char* window;
  const char* user;
  bool areaRight;  // refused by the area right (message 140), else by the workstation check
  QVariantList args = {};
  bool remote = false;  // on a workstation that is not the database server's host
};

// A refusal has to come before any side effect: result -1, no window made, no new entry in the
// form collection, no tool changed and exactly one message box. The text of that box tells the
// area right (message 140) from the workstation check.
TEST_P(OpenersTest, RefusedRightOpensNothingAndLeavesTheToolsAlone) {
  // ApriModuli appears twice because two checks guard it. ROSSI has no area and fails the first
  // with message 140; BIANCHI has area 7, passes it and is stopped by the workstation check with
  // another text.
  const std::vector<RefusedCase> cases = {
      {"ApriAgenti", "frmAgenti", "ROSSI", true},
      {"ApriCentriLav", "frmPrdCC", "ROSSI", true},
      {"ApriOperatori", "frmOper", "ROSSI", true},
      {"ApriStampeVarie", "frmSttp", "ROSSI", true},
      {"ApriRubrica", "frmVRubr", "ROSSI", true},
      {"ApriModuli", "frmSModuli", "ROSSI", true},
      {"ApriConfigura", "frmConf", "ROSSI", true},
      {"ApriContratti", "frmCContratti", "ROSSI", true},
      {"GestPers", "frmPerson", "ROSSI", true},
      {"ApriModelliRis", "frmGestDocc", "ROSSI", true},
      {"ApriPlanning", "frmCCPlanning", "ROSSI", true},
      {"ApriCRM", "frmCliFor", "ROSSI", true},
      {"ApriMandati", "frmCCMand", "ROSSI", true},
      {"ApriMandatiAtt", "frmCCMandA", "ROSSI", true},
      {"ApriAreaCom", "frmCCArea", "BIANCHI", true},
      {"ApriEsportaDati", "frmIESF", "ROSSI", true, {"S"}},
      {"ApriAggArchivi", "frmIESF", "ROSSI", true},
      // The exchange runs only on the database server's own computer.
      {"ApriEsportaDati", "frmIESF", "AGENZIA", false, {"F"}, true},
      {"ApriAggArchivi", "frmIESF", "AGENZIA", false, {}, true},
      // Administration windows: only the built-in users pass the workstation check.
      {"ApriSistemazioni", "frmSistmz", "ROSSI", false},
      {"ApriUtenti", "frmSUTCC", "ROSSI", false},
      {"ApriModuli", "frmSModuli", "BIANCHI", false},
  };
  // With area 8 this user passes the area right of the exchange, so in the two remote rows the
  // refusal can come only from the workstation check.
  addUser("AGENZIA", {8});  // the agency only
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(std::string(c.opener) + " as " + c.user);
    logIn(c.user);
    // "localhost" stands for a workstation that is itself the server. In the remote rows the
    // server "DBSERVER" differs from the host "WORKSTATION7", which makes the check fail.
    core::session().NomePc = c.remote ? "DBSERVER" : "localhost";
    core::session().NomeHost = "WORKSTATION7";
    ui::Dialogs::clearShown();
    // Every tool on, but those whose area is not built (they stay held off).
    QList<bool> states;
    for (const MainTool& t : kMainTools) {
      mainTool(t.band, t.tool)->setEnabled(true);
      // The state is read back instead of assumed to be on, since a tool without an available area
      // stays off after setEnabled(true). The comparison below is made with this reading.
      states << mainTool(t.band, t.tool)->enabled();
    }
    const int entries = core::formAperti().Count();
    EXPECT_EQ(open(c.opener, c.args), -1);
    EXPECT_EQ(created().value(c.window), 0);
    EXPECT_EQ(core::formAperti().Count(), entries);
    for (int i = 0; i < int(std::size(kMainTools)); ++i)
      EXPECT_EQ(mainTool(kMainTools[i].band, kMainTools[i].tool)->enabled(), states.at(i))
          << kMainTools[i].tool;
    const QStringList texts = boxTexts();
    // An ASSERT, because the first text is used right after it. Two boxes would mean that the
    // opener went on after the refusal.
    ASSERT_EQ(texts.size(), 1) << texts.join("|").toStdString();
    if (c.areaRight)
      EXPECT_EQ(texts.first(), core::DizionMsg(140));
    else
      EXPECT_NE(texts.first(), core::DizionMsg(140));
  }
}

// ---- The shared sequence on single-instance windows ---------------------------------------

struct SingleCase {
  const char* opener;
  const char* window;
  const char* key;  // FormAperti key; empty: none
  // Expected Tag of the window. It keeps the designed Italian name, while the title follows the
  // caption of the tool.
  const char* tag;
  const char* captionTool;  // "band|tool" whose caption the window takes; empty: a message
  int captionMessage;
  // Two ways of handling tools: those in off are disabled by the opener itself and must be
  // disabled while the window is open. Those in back are disabled by the test in the dispatcher's
  // place, and the window only has to enable them again when it closes.
  QList<std::pair<const char*, const char*>> off;   // disabled while open
  QList<std::pair<const char*, const char*>> back;  // enabled again on close
};

// Runs the common sequence for each window: show, Tag, title, registration under the key, tools
// off, and on closing the key freed and the tools on again. Rows with an empty key skip the checks
// on the form collection.
TEST_P(OpenersTest, OpenedWindowIsRegisteredCaptionedAndGivesItsToolsBackOnClose) {
  const std::vector<SingleCase> cases = {
      {"ApriAgenti",
       "frmAgenti",
       "Cinquantdue",
       "Anagrafiche Agenti",
       "",
       1444,
       {},
       {{"Anagrafiche", "Agenti"}}},
      {"ApriCentriLav",
       "frmPrdCC",
       "Quattroccin",
       "Centri di Lavoro",
       "",
       1470,
       {},
       {{"Anagrafiche", "Centri di Lavoro"}}},
      {"ApriOperatori", "frmOper", "", "Operatori", "", 1464, {}, {{"Anagrafiche", "Operatori"}}},
      {"ApriStampeVarie",
       "frmSttp",
       "",
       "Stampe Personalizzate (Contratti)",
       "Varie|Stampe Varie",
       0,
       {},
       {{"Varie", "Stampe Varie"}}},
      {"ApriRubrica",
       "frmVRubr",
       "Quaranta",
       "Rubrica Telefonica",
       "Varie|Rubrica Telefonica",
       0,
       {{"Varie", "Rubrica Telefonica"}, {"zToolbar1", "Rubrica Telefonica"}},
       {}},
      {"ApriSistemazioni",
       "frmSistmz",
       "",
       "@/ZUMEL QZ",
       "Impostazioni|Sistemazioni",
       0,
       {{"Impostazioni", "Sistemazioni"}, {"zVerticale/Impostazioni", "Sistemazioni"}},
       {}},
      {"ApriUtenti",
       "frmSUTCC",
       "",
       "Utenti e Password",
       "Impostazioni|Utenti e Password",
       0,
       {},
       {{"Impostazioni", "Utenti e Password"}}},
      {"ApriModuli",
       "frmSModuli",
       "",
       "Imposta Moduli",
       "Impostazioni|Imposta Moduli",
       0,
       {},
       {{"Impostazioni", "Imposta Moduli"}}},
      {"ApriContratti",
       "frmCContratti",
       "Seicento",
       "Contratti Cliente",
       "Contratti|Contratti",
       0,
       {{"Contratti", "Contratti"}, {"zToolbar1", "Contratti"}},
       {}},
      {"ApriPlanning",
       "frmCCPlanning",
       "Seicentound",
       "tbXContacts",
       "Contratti|Planning",
       0,
       {{"Contratti", "Planning"}, {"zToolbar1", "Planning"}},
       {}},
      // The CRM view shows itself; the dispatcher disabled its tool.
      {"ApriCRM",
       "frmCliFor",
       "Cinquantcin",
       "CRM",
       "Contratti|CRM",
       0,
       {},
       {{"Contratti", "CRM"}}},
      {"ApriMandati",
       "frmCCMand",
       "Seicentoott",
       "Mandati di fatturazione",
       "Contratti|Mandati",
       0,
       {{"Contratti", "Mandati"}, {"zToolbar1", "Mandati"}},
       {}},
      // The activity-mandate scheduler has neither key nor Tag.
      {"ApriMandatiAtt",
       "frmCCMandA",
       "",
       "",
       "Contratti|Mandati1",
       0,
       {{"Contratti", "Mandati1"}, {"zToolbar1", "Mandati1"}},
       {}},
  };
  for (const SingleCase& c : cases) {
    SCOPED_TRACE(c.opener);
    // Tools that the previous case switched start enabled again, so each case sees only the
    // changes of its own opener.
    for (const MainTool& t : kMainTools) mainTool(t.band, t.tool)->setEnabled(true);
    // The caption follows the toolbar's current (translated) caption of the tool.
    QString caption = core::DizionMsg(c.captionMessage);
    // "Varie|Rubrica Telefonica" is split into band and tool, and the tool gets the caption
    // "Caption of Rubrica Telefonica". As this differs from the tool's name, a matching title
    // proves that the opener reads the current caption. Without a tool the title is a dictionary
    // message, 1444 for the agents.
    if (*c.captionTool) {
      const QStringList bt = QString(c.captionTool).split('|');
      mainTool(bt[0], bt[1])->setCaption(QString("Caption of ") + bt[1]);
      caption = QString("Caption of ") + bt[1];
    }
    // The dispatcher disabled the clicked tool before the window gives it back.
    for (const auto& [band, tool] : c.back) mainTool(band, tool)->setEnabled(false);

    ASSERT_EQ(open(c.opener), 0) << boxTexts().join("|").toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    QWidget* w = window(c.window);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ui::Tag(w), c.tag);
    EXPECT_EQ(w->windowTitle(), caption);
    if (*c.key) {
      EXPECT_EQ(core::formAperti().find(c.key), w);
    }
    for (const auto& [band, tool] : c.off) EXPECT_FALSE(mainTool(band, tool)->enabled()) << tool;

    // The release of key and tools is tied to the closing of the window, so it can be checked only
    // after closeWindow has delivered the deferred deletion.
    closeWindow(w);
    if (*c.key) {
      EXPECT_FALSE(core::formAperti().contains(c.key));
    }
    for (const auto& [band, tool] : c.off) EXPECT_TRUE(mainTool(band, tool)->enabled()) << tool;
    for (const auto& [band, tool] : c.back) EXPECT_TRUE(mainTool(band, tool)->enabled()) << tool;
  }
}

// The key in the form collection is what limits these windows to one instance. The first window,
// its key and its disabled tools have to survive the refused attempt untouched.
TEST_P(OpenersTest, SecondInstanceOfARegisteredWindowIsRefusedByItsKey) {
  ASSERT_EQ(open("ApriRubrica"), 0);
  QWidget* first = window("frmVRubr");
  ASSERT_NE(first, nullptr);
  // The tool is disabled while the window is open; a caller that opens it all the same
  // meets the key already taken.
  EXPECT_EQ(open("ApriRubrica"), -1);
  // Two creations but one survivor: the second window is made before the key turns out to be
  // taken, and is then removed again.
  EXPECT_EQ(created().value("frmVRubr"), 2);
  EXPECT_EQ(windows("frmVRubr"), 1);
  EXPECT_EQ(core::formAperti().find("Quaranta"), first);
  const QStringList texts = boxTexts();
  ASSERT_EQ(texts.size(), 1);
  // 457 is the error number for a key that the collection already holds.
  EXPECT_TRUE(texts.first().contains("457")) << texts.first().toStdString();
  // Still the first window's tools: disabled until it closes.
  EXPECT_FALSE(mainTool("Varie", "Rubrica Telefonica")->enabled());
  // Closing the first window frees the key as well as the tools, which is why the third attempt
  // succeeds.
  closeWindow(first);
  EXPECT_TRUE(mainTool("Varie", "Rubrica Telefonica")->enabled());
  EXPECT_EQ(open("ApriRubrica"), 0);
}

struct DataFailureCase {
  const char* opener;
  const char* window;
  const char* dropTable;  // table of the catalog below made missing
  const char* database;
  const char* key;
  // Left empty as {} the names are null pointers, and the test skips the check of the tool.
  std::pair<const char*, const char*> tool;  // a tool the opener would disable
  const char* openedFirst;  // data control opened before the failing one; empty: none
  // Zero belongs to openers that read a table before they make their window: if that read fails,
  // no window may have been made at all.
  int made = 1;             // windows created (0: the failure comes before the window)
};

// A missing table stands for any data failure during the preparation. The opener has to return -1
// with a message box, remove the window it may have made, leave the key unused and the tool
// enabled.
TEST_P(OpenersTest, FailingDataControlStopsBeforeTheShow) {
  const std::vector<DataFailureCase> cases = {
      {"ApriAgenti", "frmAgenti", "tbAgentiCat", "CLIENTI.mdf", "Cinquantdue", {}, "DatAgenti"},
      {"ApriRubrica",
       "frmVRubr",
       "tbRubr",
       "XIMPOSTAZ.mdf",
       "Quaranta",
       {"Varie", "Rubrica Telefonica"},
       ""},
      {"ApriModuli", "frmSModuli", "tbMConf", "XIMPOSTAZ.mdf", "", {}, ""},
      // The planning periods are read on a connection of their own before the data controls.
      {"ApriPlanning",
       "frmCCPlanning",
       "tbConf",
       "CONTRATTI.mdf",
       "Seicentound",
       {"Contratti", "Planning"},
       ""},
      // The alarm settings are read before the scheduler is made.
      {"ApriMandatiAtt",
       "frmCCMandA",
       "tbAllarm",
       "XIMPOSTAZ.mdf",
       "",
       {"Contratti", "Mandati1"},
       "",
       0},
  };
  for (const DataFailureCase& c : cases) {
    SCOPED_TRACE(c.opener);
    auto cn = inst->open(core::session().PathDitta + c.database);
    // The table stays dropped for the rest of the test. The cases do not disturb each other,
    // because each drops a table of its own and opens a window that no other case opens.
    cn->Execute(QString("DROP TABLE ") + c.dropTable);
    ui::Dialogs::clearShown();
    EXPECT_EQ(open(c.opener), -1);
    // The counter is not cleared between the cases; the exact comparison works because no window
    // name occurs twice in the list.
    EXPECT_EQ(created().value(c.window), c.made);
    // The window of the failed opening does not stay behind, shown or hidden.
    EXPECT_EQ(windows(c.window), 0);
    EXPECT_FALSE(boxTexts().isEmpty());
    if (*c.key) {
      EXPECT_FALSE(core::formAperti().contains(c.key));
    }
    if (c.tool.first) {
      EXPECT_TRUE(mainTool(c.tool.first, c.tool.second)->enabled());
    }
  }
}

// A list window hands its opener the statement and the data controls it declares; a window
// that is no list window, or that does not declare a data control the opener opens, is the
// missing member of the design's error box, and nothing stays behind.
class PlainAgentsWindow : public QDialog {
 public:
  // Has the grid and both data controls under the right names but does not implement
  // core::ListWindow, so the opener has nowhere to put its statement and reports StrAdo0 as the
  // missing member.
  explicit PlainAgentsWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAgenti");
    auto* grid = new ui::DataGrid(this, "GridAgenti");
    grid->Columns().Add(0).setDataField("CODICE_AG");
    new db::DataControl(this, "DatAgenti");
    new db::DataControl(this, "DatCat");
  }
};
class AgentsListWithoutCategories : public PlainAgentsWindow, public core::ListWindow {
 public:
  using PlainAgentsWindow::PlainAgentsWindow;
  // DatCat exists as a child but is not declared here. The opener must go by this list and not by
  // a search among the children, so it has to report DatCat as missing.
  QList<db::DataControl*> dataControls() const override {
    return {findChild<db::DataControl*>("DatAgenti")};
  }
};

TEST_P(OpenersTest, ListOpenerNamesTheMemberThatTheWindowLacks) {
  struct Case {
    const char* name;
    std::function<QDialog*(QWidget*)> make;
    const char* member;
  };
  const std::vector<Case> cases = {
      {"no list window", [](QWidget* p) { return new PlainAgentsWindow(p); }, "StrAdo0"},
      {"a data control not declared", [](QWidget* p) { return new AgentsListWithoutCategories(p); },
       "DatCat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Watches the window that the factory hands out; it must be null afterwards, which proves that
    // the failed opening deleted the window and did not merely hide it.
    QPointer<QDialog> made;
    // Takes the place of the factory registered in SetUp. It refers to locals of this iteration,
    // which is sound only because the next iteration registers a new one and TearDown unregisters
    // the name before any other opening.
    core::registerForm("frmAgenti", [&](QWidget* parent) { return made = c.make(parent); });
    ui::Dialogs::clearShown();
    EXPECT_EQ(open("ApriAgenti"), -1);
    ASSERT_EQ(boxTexts().size(), 1);
    // 438 is the error number for a member that an object does not have; the box has to name that
    // member too.
    EXPECT_TRUE(boxTexts()[0].contains(QString("438"))) << boxTexts()[0].toStdString();
    EXPECT_TRUE(boxTexts()[0].contains(QString(c.member))) << boxTexts()[0].toStdString();
    EXPECT_TRUE(made.isNull());
    EXPECT_FALSE(core::formAperti().contains("Cinquantdue"));
  }
}

// The real users window through its opener: only the built-in users get it.
TEST_P(OpenersTest, UsersWindowOpensForTheBuiltInUsersWithTheProgramsUsers) {
  shell::registerUsersWindow();
  auto usersWindows = [&] {
    QList<shell::frmSUTCC*> out;
    for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
      if (auto* w = qobject_cast<shell::frmSUTCC*>(sub->widget())) out << w;
    return out;
  };
  mainTool("Impostazioni", "Utenti e Password")->setCaption("Utenti");
  for (const char* user : {"ADMIN", "SERVICE", "ROSSI"}) {
    SCOPED_TRACE(user);
    logIn(user);
    ui::Dialogs::clearShown();
    // ROSSI lacks the built-in status and has to be refused with -1 and no window; the rest of the
    // loop body applies only to the two users who get in.
    const bool builtIn = QString(user) != "ROSSI";
    EXPECT_EQ(open("ApriUtenti"), builtIn ? 0 : -1);
    const QList<shell::frmSUTCC*> shown = usersWindows();
    // Exactly one window, because the window of the previous user was closed at the end of its
    // iteration. The ASSERT also protects the access to the first element below.
    ASSERT_EQ(shown.size(), builtIn ? 1 : 0);
    if (!builtIn) continue;
    shell::frmSUTCC* w = shown.first();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ui::Tag(w), "Utenti e Password");
    EXPECT_EQ(w->windowTitle(), "Utenti");
    ASSERT_TRUE(w->DatSUT->recordset());
    // The four users that SetUp added; the log-ins of this test add none.
    EXPECT_EQ(w->DatSUT->recordset()->RecordCount(), 4);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    mainTool("Impostazioni", "Utenti e Password")->setEnabled(false);  // by the dispatcher
    closeWindow(w);
    EXPECT_TRUE(usersWindows().isEmpty());
    EXPECT_TRUE(mainTool("Impostazioni", "Utenti e Password")->enabled());
  }
}

// ---- Preparation of the windows: list queries, formats, bindings ---------------------------

TEST_P(OpenersTest, AgentsListQueryIsTheGridFieldsAndCategoriesStartEmpty) {
  // The rows go in as Verdi, then Bruni, so Bruni as the first record shows that the list is
  // sorted by name and not by insertion. Agent 1 also has a category row, yet DatCat has to be
  // open with no records.
  auto clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
  clienti->Execute(
      "INSERT INTO tbAgenti (CODICE_AG, NOMINATIVO, TELEFONO) VALUES (2, 'Verdi', '0471 22')");
  clienti->Execute(
      "INSERT INTO tbAgenti (CODICE_AG, NOMINATIVO, TELEFONO) VALUES (1, 'Bruni', '0471 11')");
  clienti->Execute("INSERT INTO tbAgentiCat (CODICE_AG, CODICE_CAT, PROVVIG) VALUES (1, 3, 5)");
  // The picture of the agents window, when the installation has it.
  QPixmap picture(8, 8);
  picture.fill(Qt::red);
  // The path has to go through nativePath, since the session's picture folder is a Windows path
  // and the test may run on another system. Without the file the check on Image1 could not
  // succeed.
  ASSERT_TRUE(
      picture.save(platform::fs::nativePath(core::session().PathImmagini + "Icon58.jpg"), "JPG"));

  ASSERT_EQ(open("ApriAgenti"), 0);
  auto* w = qobject_cast<parties::frmAgenti*>(window("frmAgenti"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->StrAdo0, "CODICE_AG, NOMINATIVO, TELEFONO, FAX");
  db::DataControl* agents = w->DatAgenti;
  ASSERT_TRUE(agents->recordset());
  EXPECT_EQ(agents->RecordSource(),
            "SELECT CODICE_AG, NOMINATIVO, TELEFONO, FAX FROM tbAgenti ORDER BY NOMINATIVO");
  EXPECT_EQ(agents->recordset()->RecordCount(), 2);
  EXPECT_EQ(agents->recordset()->field("NOMINATIVO").toString(), "Bruni");
  EXPECT_EQ(agents->recordset()->field("TELEFONO").toString(), "0471 11");
  // On the list the rates are not read: the first agent's rate is not there yet.
  EXPECT_FALSE(w->onCard());
  ASSERT_TRUE(w->DatCat->recordset());
  EXPECT_EQ(w->DatCat->recordset()->RecordCount(), 0);
  EXPECT_FALSE(w->Image1->pixmap().isNull());
}

TEST_P(OpenersTest, WorkCentresAndOperatorsAndReportsListTheirGridFieldsAndTail) {
  // Each query is built from the fields of the window's grid followed by those the opener adds,
  // then the table, filter and order. GridSttp holds NOME and TIPOMOD; NUMERO, FILERPT, DATESTAMP
  // and NOSTMPPRS are the added tail.
  struct Case {
    const char* opener;
    const char* window;
    const char* data;
    const char* sql;
  };
  const std::vector<Case> cases = {
      {"ApriCentriLav", "frmPrdCC", "DatCC",
       "SELECT CODICE, DESCRIZIONE, TIPOLAV1, COSTOL1, RETE, PATHH FROM tbCC ORDER BY CODICE"},
      {"ApriOperatori", "frmOper", "DatOper",
       "SELECT CODICE, NOMINATIVO, PATHH FROM tbOperat ORDER BY NOMINATIVO"},
      {"ApriStampeVarie", "frmSttp", "DatSttp",
       "SELECT NOME, TIPOMOD, NUMERO, FILERPT, DATESTAMP, NOSTMPPRS FROM tbStamp WHERE TIPOSW = 5 "
       "ORDER BY TIPOMOD, NOME"},
      {"ApriUtenti", "frmSUTCC", "DatSUT", "SELECT * FROM tbUtenti WHERE SW = 4 ORDER BY NUMERO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    ASSERT_EQ(open(c.opener), 0) << boxTexts().join("|").toStdString();
    QWidget* w = window(c.window);
    ASSERT_NE(w, nullptr);
    auto* dat = w->findChild<db::DataControl*>(c.data);
    EXPECT_EQ(dat->RecordSource(), c.sql);
    EXPECT_TRUE(dat->recordset() && dat->recordset()->isOpen());
    // Closed before the next opener runs, so that window() cannot pick up an earlier window and
    // the last opening of the users list finds it closed.
    closeWindow(w);
  }
  // The users list holds this program's users.
  ASSERT_EQ(open("ApriUtenti"), 0);
  EXPECT_EQ(window("frmSUTCC")->findChild<db::DataControl*>("DatSUT")->recordset()->RecordCount(),
            4);
}

TEST_P(OpenersTest, WorkCentresGetPriceFormatsAndTheCopiedTooltipOutsideItaly) {
  core::session().IsoPaese = "US";
  // Three decimals give the format "#,###.##0": three places after the point, of which the last is
  // a forced digit.
  core::session().NumDecD = 3;
  QWidget* w = nullptr;
  // The tooltip to copy is the window's own: set when the window is made.
  core::registerForm("frmPrdCC", [&](QWidget* parent) -> QDialog* {
    // This factory does not record into made(), so the window is kept in w and not looked up with
    // window(). The builder of the same name still supplies the members, and only then can the
    // tooltip of box 25 be set.
    auto* t = new TestWindow("frmPrdCC", parent);
    builders().value("frmPrdCC")(*t);
    t->findChild<QWidget*>("MaskEdBox25")->setToolTip("Hourly cost");
    w = t;
    return t;
  });
  ASSERT_EQ(open("ApriCentriLav"), 0) << boxTexts().join("|").toStdString();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->findChild<QWidget*>("MaskEdBox26")->toolTip(), "Hourly cost");
  for (const char* box : {"MaskEdBox6", "MaskEdBox8", "MaskEdBox10", "MaskEdBox12", "MaskEdBox14"})
    EXPECT_EQ(w->findChild<QWidget*>(box)->property("Format").toString(), "#,###.##0") << box;
}

// The two rows are chosen so that each language puts a different one first. Sorted by STRINGA1,
// Beta comes before Zeta; sorted by STRINGA2, Alpha comes before Omega. The first record therefore
// shows which column the query sorts by.
TEST_P(OpenersTest, ModuleDesignerGetsItsLanguageColumnsAndADisabledToolbar) {
  auto x = inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
  x->Execute(
      "INSERT INTO tbMConf1 (TOTMOD, CNT1, STRINGA1, STRINGA2) VALUES (1, 'A', 'Zeta', 'Alpha')");
  x->Execute(
      "INSERT INTO tbMConf1 (TOTMOD, CNT1, STRINGA1, STRINGA2) VALUES (2, 'B', 'Beta', 'Omega')");
  for (const char* column : {"1", "2"}) {
    SCOPED_TRACE(column);
    core::session().ColLingua = column;
    mainTool("Impostazioni", "Imposta Moduli")->setCaption("Moduli");
    ASSERT_EQ(open("ApriModuli"), 0) << boxTexts().join("|").toStdString();
    QWidget* w = window("frmSModuli");
    ASSERT_NE(w, nullptr);
    auto* bar = w->findChild<ui::ToolBands*>("ActiveBarPrc");
    // The Tag is the length of the caption as text. Another caption set above would need another
    // number here.
    EXPECT_EQ(ui::Tag(bar), "6");  // the length of the caption "Moduli"
    for (ui::Band* band : bar->bands()) EXPECT_FALSE(band->widget()->isEnabled());
    const QString field = QString("STRINGA") + column;
    // Column 1 was built with the field TOTMOD, so a language field here can only come from the
    // opener.
    EXPECT_EQ(w->findChild<ui::DataGrid*>("GridModuli")->Columns()[1].DataField(), field);
    auto* combo = w->findChild<QComboBox*>("DBCombo1");
    EXPECT_EQ(combo->property("ListField").toString(), field);
    EXPECT_EQ(combo->property("BoundColumn").toString(), field);
    const db::Recordset::Ptr rs = w->findChild<db::DataControl*>("DatConf1")->recordset();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->field(field).toString(), QString(column) == "1" ? "Beta" : "Alpha");
    closeWindow(w);
  }
}

struct ContractsCase {
  // Limits the list to the newest contracts. The case with it expects 26 of the 30 rows, beginning
  // with number 30; the case without it expects all 30, beginning with number 1.
  bool accessoRapido;
  // Opens the window with its notes box visible and the "Note" tool checked.
  bool contrattoNote;
  int rows;
  int first;  // NUMERO_DOC of the first row listed
};

// Thirty contracts are more than the 26 rows of fast access, so the limit becomes visible. The two
// settings are switched together in the cases, and each has its own checks: the row count and
// first number for the list, the tool and text box for the notes.
TEST_P(OpenersTest, ContractsListTheNewestWithFastAccessAndOpenTheNotesWhenAsked) {
  auto cn = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  for (int n = 1; n <= 30; ++n)
    cn->Execute("INSERT INTO tbContratti (NUMERO_DOC, NOMIN_CF) VALUES (?, ?)",
                {n, QString("Cliente %1").arg(n)});
  // The job-order documents follow the main toolbar; quotes are not granted here. The job
  // orders' area stands in for itself, without which both tools wait for it.
  testsupport::ScopedOpener jobOrders("ApriGestComm", [](QVariantList&) {});
  // One tool off and the other on, so that the document bar of the window can be seen to copy each
  // state separately and not to apply one state to both.
  mainTool("Contratti", "Preventivi Produz.")->setEnabled(false);
  mainTool("Contratti", "Commesse")->setEnabled(true);
  const std::vector<ContractsCase> cases = {{false, false, 30, 1}, {true, true, 26, 30}};
  for (const ContractsCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "AccessoRapido " << c.accessoRapido << " ContrattoNote " << c.contrattoNote);
    core::session().AccessoRapido = c.accessoRapido;
    core::session().ContrattoNote = c.contrattoNote;
    ASSERT_EQ(open("ApriContratti"), 0) << boxTexts().join("|").toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    QWidget* w = window("frmCContratti");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(core::listWindow(w)->StrAdo0,
              "DATA, RIFCONTR, NOMIN_CF, NOMIN_CF1, PROVINC_CF, DESCRIZIONE, STATO, NUMERO_DOC, "
              "CODICE_CF, NOTE, STATO0, TELEFONO");
    const db::Recordset::Ptr rs = w->findChild<db::DataControl*>("DatMov")->recordset();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), c.rows);
    rs->MoveFirst();
    EXPECT_EQ(rs->field("NUMERO_DOC").Value().toInt(), c.first);
    const db::Recordset::Ptr services = w->findChild<db::DataControl*>("DatSer")->recordset();
    ASSERT_TRUE(services && services->isOpen());
    // The services are opened but hold no record, as no contract line is inserted and no contract
    // has been chosen.
    EXPECT_EQ(services->RecordCount(), 0);
    auto* contract = qobject_cast<contracts::frmCContratti*>(w);
    ASSERT_NE(contract, nullptr);
    EXPECT_EQ(contract->tool("Note")->checked(), c.contrattoNote);
    EXPECT_EQ(contract->RichTextBox1->isVisible(), c.contrattoNote);
    auto* documents = w->findChild<ui::ToolBands*>("ActiveBar31");
    EXPECT_FALSE(documents->tool("Principale", "Preventivi Produz.")->enabled());
    EXPECT_TRUE(documents->tool("Principale", "Commesse")->enabled());
    EXPECT_TRUE(documents->tool("Principale", "Tickets")->enabled());
    // The search and print dialogs, the exports and the invoicing-data and supply-conditions
    // dialogs are there.
    for (const char* t : {"Ricerca", "Stampa", "Exp. Word", "Exp. Excel", "Exp. Html"})
      EXPECT_TRUE(contract->tool(QLatin1String(t))->enabled()) << t;
    for (const char* t : {"Dati Cont.", "Condizioni"})
      EXPECT_TRUE(documents->tool("Principale", QLatin1String(t))->enabled()) << t;
    EXPECT_FALSE(mainTool("Contratti", "Contratti")->enabled());
    auto* search = w->findChild<ui::MaskEdBox*>("MaskEdBox8");
    EXPECT_TRUE(search->text().isEmpty());
    // Focus in the empty search box lets the user type at once. The main window has to be exposed
    // for this check, which SetUp waits for.
    EXPECT_TRUE(search->hasFocus());
    closeWindow(w);
  }
}

struct AreaCase {
  // Together with qrySelCF this decides whether the contacts are read at opening: only when both
  // are set does the list start empty.
  bool fastExe;
  bool qrySelCF;
  int rows;
};

TEST_P(OpenersTest, CommercialAreaOpensItsContactsEmptyOnlyForFastQueryBySelection) {
  auto cn = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  // Inserted out of alphabetical order, so that Alfa as the first record shows the sorting by
  // name.
  for (const char* name : {"Gamma", "Alfa", "Beta"})
    cn->Execute("INSERT INTO tbXContacts (NOMINATIVO) VALUES (?)", {QString(name)});
  const std::vector<AreaCase> cases = {{false, true, 3}, {true, false, 3}, {true, true, 0}};
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "FastExe " << c.fastExe << " QrySelCF " << c.qrySelCF);
    core::session().FastExe = c.fastExe;
    core::session().QrySelCF = c.qrySelCF;
    ASSERT_EQ(open("ApriAreaCom"), 0) << boxTexts().join("|").toStdString();
    QWidget* w = window("frmCCArea");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ui::Tag(w), "tbXContacts");
    EXPECT_EQ(
        w->findChild<ui::ToolBands*>("ActiveBarPrc")->tool("Principale", "Tabella")->listIndex(),
        0);
    EXPECT_TRUE(core::listWindow(w)->StrAdo0.startsWith(
        "CODICE, NOMINATIVO, PERS_RIF, LOCALITA, PROVINCIA, CELLULARE, ULTCONTAT, DATACONT, "
        "BLOCCATO, "));
    EXPECT_TRUE(core::listWindow(w)->StrAdo0.endsWith(", CNSTNODOPO, CNSTNOTE"));
    const db::Recordset::Ptr rs = w->findChild<db::DataControl*>("DatF")->recordset();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), c.rows);
    // An empty recordset has no current record to read, so the first name is checked only in the
    // cases that expect rows.
    if (c.rows > 0) {
      rs->MoveFirst();
      EXPECT_EQ(rs->field("NOMINATIVO").Value().toString(), "Alfa");
    }
    // The detail data is open but empty in each case, whether or not the contact list was filled.
    const db::Recordset::Ptr data = w->findChild<db::DataControl*>("DatData")->recordset();
    ASSERT_TRUE(data && data->isOpen());
    EXPECT_EQ(data->RecordCount(), 0);
    // The opener enables the statistics tool, whose window the commercial area registers.
    EXPECT_TRUE(
        w->findChild<ui::ToolBands*>("ActiveBar31")->tool("Principale", "Statistiche")->enabled());
    // "Gestione" opens the management dialog.
    EXPECT_TRUE(
        w->findChild<ui::ToolBands*>("ActiveBarPrc")->tool("Principale", "Gestione")->enabled());
    EXPECT_FALSE(mainTool("Contratti", "Area")->enabled());
    EXPECT_FALSE(mainTool("zToolbar1", "Area")->enabled());
    EXPECT_TRUE(w->findChild<ui::MaskEdBox*>("MaskEdBox12")->hasFocus());
    closeWindow(w);
    // The tool has to be enabled again here, or the next case would start with it still disabled
    // from this one.
    EXPECT_TRUE(mainTool("Contratti", "Area")->enabled());
  }
}

// ---- Planning, CRM, billing mandates, batch printing ---------------------------------------

struct PlanningPeriodCase {
  // An entry number in a dictionary list, counted from 1, and not a number of days: 2 stands for
  // "14 days" and 6 for "84 days". A null variant is stored as a database NULL.
  QVariant periodo;
  // Uses the second list, so the same number means something else here: 3 is "3 days" and 5 is "14
  // days".
  QVariant periodo1;
  const char* planned;  // the text in brackets after the tool's description
  const char* alarm;    // and after the check box's tooltip
};

TEST_P(OpenersTest, PlanningNamesItsPeriodsAndListsTheTemporaryContacts) {
  // The period texts of the dictionary: entries 393 to 398 and 399 to 403.
  english();
  auto cn = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  int code = 0;
  for (const char* name : {"Rossi", "Bianchi"})
    cn->Execute(
        "INSERT INTO tbXTemp (CODICE, NOMINATIVO, PROVINCIA, LOCALITA) VALUES (?, ?, 'MI', "
        "'Milano')",
        {++code, QString(name)});
  // A contact exists, but the recordsets DatF and DatData still have to be empty when the window
  // opens.
  cn->Execute("INSERT INTO tbXContacts (NOMINATIVO) VALUES ('Contatto')");
  // The values 7 and 0 lie just outside their lists. Counting from 1, entry 7 after 393 to 398
  // would be 399, the first text of the other list, so the range has to be checked before the text
  // is fetched.
  const std::vector<PlanningPeriodCase> cases = {
      {2, 3, "14 days", "3 days"},
      {6, 5, "84 days", "14 days"},
      // Values outside the lists leave the brackets empty.
      {7, 0, "", ""},
      {QVariant(), QVariant(), "", ""},
  };
  for (const PlanningPeriodCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "PERIODO " << c.periodo.toString().toStdString()
                                    << " PERIODO1 " << c.periodo1.toString().toStdString());
    // The settings are replaced and not added to, so that exactly one row exists and the opener
    // cannot read the periods of an earlier case.
    cn->Execute("DELETE FROM tbConf");
    cn->Execute("INSERT INTO tbConf (PERIODO, PERIODO1) VALUES (?, ?)", {c.periodo, c.periodo1});
    ASSERT_EQ(open("ApriPlanning"), 0) << boxTexts().join("|").toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    QWidget* w = window("frmCCPlanning");
    ASSERT_NE(w, nullptr);
    auto* bar = w->findChild<ui::ToolBands*>("ActiveBarPrc");
    for (const char* combo : {"Condizione", "Tabella", "Tabella Plan"})
      EXPECT_EQ(bar->tool("Principale", combo)->listIndex(), 0) << combo;
    EXPECT_EQ(bar->tool("Principale", "Schedulato")->description(),
              QString(" Pianificato ... (") + c.planned + ")");
    // The check box's tooltip in the user's language, with the days after it.
    EXPECT_EQ(w->findChild<QCheckBox*>("Check1")->toolTip(),
              QString("Alarms ... Scheduled, To-Do-List (") + c.alarm + ")");
    EXPECT_EQ(core::listWindow(w)->StrAdo0, kPlanningFieldsText);
    auto* temp = w->findChild<db::DataControl*>("DatT");
    // The list fields are followed by four columns that StrAdo0 does not contain; the statement is
    // more than StrAdo0 with a table name.
    EXPECT_EQ(temp->RecordSource(), QString("SELECT ") + kPlanningFieldsText +
                                        ", FORZORD, FORZORD1, TIPOTAB, SQZ FROM tbXTemp ORDER BY "
                                        "PROVINCIA, LOCALITA, NOMINATIVO");
    ASSERT_TRUE(temp->recordset());
    EXPECT_EQ(temp->recordset()->RecordCount(), 2);
    EXPECT_EQ(temp->recordset()->field("NOMINATIVO").toString(), "Bianchi");
    for (const char* empty : {"DatF", "DatData"}) {
      const db::Recordset::Ptr rs = w->findChild<db::DataControl*>(empty)->recordset();
      ASSERT_TRUE(rs && rs->isOpen()) << empty;
      EXPECT_EQ(rs->RecordCount(), 0) << empty;
    }
    EXPECT_FALSE(mainTool("Contratti", "Planning")->enabled());
    closeWindow(w);
  }
}

TEST_P(OpenersTest, CrmViewKeepsItsJobOrderChoicesOffWithoutTheJobOrderCatalog) {
  core::session().IsoPaese = "US";  // the tooltip copy is for installations outside Italy
  // The case without the catalog has to come first: opening COMMESSE.mdf in the second pass
  // attaches the catalog, and nothing takes it away again.
  for (bool attached : {false, true}) {
    SCOPED_TRACE(attached ? "job orders attached" : "no job-order catalog");
    // The returned connection is dropped at once; what counts is that the catalog exists
    // afterwards.
    if (attached) inst->open(core::session().PathDitta + "COMMESSE.mdf");
    ASSERT_EQ(open("ApriCRM"), 0) << boxTexts().join("|").toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    QWidget* w = window("frmCliFor");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The window carries the result as a property, and the options checked further down have to
    // agree with it.
    EXPECT_EQ(w->property("NoComm").toBool(), !attached);
    EXPECT_EQ(core::listWindow(w)->StrAdo0,
              "CODICE, CODICE_MRC, NOMINATIVO, TELEFONO, PERS_RIF, NOMINATIVOO, SOSP_CF, CAP, "
              "INDIRIZZO, LOCALITA, PROVINCIA, PART_IVA, NOTE_VARIE");
    for (const char* name : {"ActiveBar22", "ActiveBar31"})
      for (ui::Band* band : w->findChild<ui::ToolBands*>(name)->bands())
        EXPECT_FALSE(band->widget()->isEnabled()) << name;
    // The name search takes the code search's tooltip.
    EXPECT_EQ(w->findChild<QWidget*>("MaskEdBox12")->toolTip(),
              w->findChild<QWidget*>("MaskEdBox11")->toolTip());
    // The job-order kinds follow the catalog once a kind of counterparty is listed.
    auto* crm = qobject_cast<parties::frmCliFor*>(w);
    ASSERT_NE(crm, nullptr);
    // The options are enabled only after a kind of counterparty has been chosen, so the click is
    // needed before their state says anything about the catalog.
    crm->tool("Clienti")->click();
    for (int option : {2, 6}) EXPECT_EQ(crm->Option[option]->isEnabled(), attached) << option;
    EXPECT_EQ(core::formAperti().find("Cinquantcin"), w);
    closeWindow(w);
  }
}

// Coded lists are put into the dictionary for both passes, but only the English user gets them.
// The Italian pass shows that the design's entries stay even though other rows are present.
TEST_P(OpenersTest, BillingRunGetsItsListsTheFirstKindAndItsFirstSelection) {
  codedList(10, {"Contracts", "Activities", "Calls"});
  codedList(11, {"Yes", "No"});
  // Italian first, since english() changes the session for the rest of the test.
  for (bool inEnglish : {false, true}) {
    SCOPED_TRACE(inEnglish ? "English" : "Italian");
    if (inEnglish) english();
    ASSERT_EQ(open("ApriMandati"), 0) << boxTexts().join("|").toStdString();
    QWidget* w = window("frmCCMand");
    ASSERT_NE(w, nullptr);
    auto* kinds = w->findChild<QComboBox*>("Combo1");
    auto* second = w->findChild<QComboBox*>("Combo5");
    // The Italian default keeps the design lists.
    EXPECT_EQ(items(kinds), inEnglish ? QStringList({"Contracts", "Activities", "Calls"})
                                      : QStringList({"NO", "SI", "AN", "SP", "TE"}));
    // The second list ends with an empty entry in both languages, but not with the same text: the
    // design has a single blank, the filled list an empty string.
    EXPECT_EQ(items(second),
              inEnglish ? QStringList({"Yes", "No", ""}) : QStringList({"NO", "SI", " "}));
    EXPECT_EQ(kinds->currentIndex(), 0);
    // The first selection ran: the contract services, bound to their grid.
    auto* mandates = qobject_cast<contracts::frmCCMand*>(w);
    ASSERT_NE(mandates, nullptr);
    // Shows that the selection was really run by the opening, without a click: the statement kept
    // by the window names the table of the contract services, and their grid is the one visible.
    EXPECT_TRUE(mandates->lastSelection().contains("tbElencoServ"))
        << mandates->lastSelection().toStdString();
    EXPECT_TRUE(mandates->GridMov1->isVisible());
    EXPECT_FALSE(mandates->GridMov2->isVisible());
    EXPECT_EQ(core::formAperti().find("Seicentoott"), w);
    closeWindow(w);
  }
}

struct SchedulerRangeCase {
  // Days added to the log-in date to obtain the proposed end date; zero proposes the log-in date
  // itself.
  int mandfatgg;
  const char* dataLogin;
  const char* annoSuff;
  const char* to;  // the proposed end date as shown
  int month;
};

// The end date is the log-in date plus MANDFATGG days. From 15 March 2026, 30 days lead to 14
// April: 16 to the end of March and 14 more. From 25 December 2024, 10 days cross the year and
// give 4 January 2025, while the calls still come from the table of year 24.
TEST_P(OpenersTest, SchedulerProposesTheRangeFromTheAlarmSettingsAndListsTheYearsCalls) {
  auto x = inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
  auto articoli = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  // Only operators with MANDATT set belong in the list, sorted by name. Alfa and Zeta remain, in
  // the reverse of their insertion order, and Beta is left out.
  articoli->Execute(
      "INSERT INTO tbOperat (CODICE, NOMINATIVO, MANDATT) VALUES (1, 'Zeta', 1), "
      "(2, 'Alfa', 1), (3, 'Beta', 0)");
  // Opened for its effect on the installation: the schedule's statement joins CLIENTI.tbClienti,
  // so that catalog has to be there.
  inst->open(core::session().PathDitta + "CLIENTI.mdf");
  const std::vector<SchedulerRangeCase> cases = {
      {30, "150326", "26", "14-04-26", 3},
      {0, "150326", "26", "15-03-26", 3},
      // A working year of its own: the calls of that year's table.
      {10, "251224", "24", "04-01-25", 12},
  };
  for (const SchedulerRangeCase& c : cases) {
    SCOPED_TRACE(c.dataLogin);
    // One row per case, so that the setting read is the one of this case.
    x->Execute("DELETE FROM tbAllarm");
    x->Execute("INSERT INTO tbAllarm (MANDFATGG) VALUES (?)", {c.mandfatgg});
    core::session().DataLogin = c.dataLogin;
    core::session().AnnoSuff = c.annoSuff;
    ASSERT_EQ(open("ApriMandatiAtt"), 0) << boxTexts().join("|").toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    QWidget* w = window("frmCCMandA");
    ASSERT_NE(w, nullptr);
    // The scheduler has no key. The check makes sure that it was not put into the collection under
    // an empty one.
    EXPECT_FALSE(core::formAperti().contains(""));
    EXPECT_EQ(w->findChild<QScrollBar*>("VScroll1")->value(), c.month);
    auto* from = w->findChild<ui::MaskEdBox*>("MaskEdBoxDT1");
    auto* to = w->findChild<ui::MaskEdBox*>("MaskEdBoxDT2");
    // ClipText is the content without the mask's separators and can be compared with the session's
    // six digits; Text of the other box includes the dashes.
    EXPECT_EQ(from->ClipText(), c.dataLogin);
    EXPECT_EQ(to->Text(), c.to);
    auto* bar = w->findChild<ui::ToolBands*>("ActiveBarPrc");
    // The two date boxes are embedded in the command bar, each as the custom widget of its tool.
    EXPECT_EQ(bar->tool("Principale", "Data1")->custom(), from);
    EXPECT_EQ(bar->tool("Principale", "Data2")->custom(), to);
    const QString yy = c.annoSuff;
    EXPECT_EQ(w->findChild<ui::DataGrid*>("GridChm")->property("Caption").toString(),
              core::DizionMsg(1517) + " " + yy);
    EXPECT_EQ(w->property("StrAdo1").toString(),
              "CNF, RIFCONTR, CODICE_CF, NOMIN_CF, LOCALIT_CF, PROVINC_CF, CODICE, DESCRIZION, "
              "QUANTITA, PRIORITA, PREVISTO, TIPOLOG, tbElencoServ.DATASCAD, tbElencoServ.SQZ, "
              "tbContratti.NUMERO_DOC, tbElencoServ.REQNUM, tbElencoServ.REQNUM_DATA, "
              "tbContratti.PERS_RIF, tbElencoServ.NOTE, TELEFONO");
    // The year's suffix is part of the table name, so each qualified column changes with the
    // working year.
    EXPECT_EQ(w->property("StrAdo2").toString(),
              "CNF, SQZ, CODICE_CF, NOMIN_CF, DESCRIZION, DURATA, EVASO, GRAVIT, PRIORITA, "
              "PREVISTO, TIPOLOG, tbChiam" +
                  yy + ".NUMERO_DOC, CODICE_CF, NOMIN_CF, tbChiam" + yy + ".DATA, tbChiam" + yy +
                  ".PERS_RIF, tbChiam" + yy + ".REQNUM, DATA2, TELEFONO");
    auto* services = w->findChild<ui::DataGrid*>("GridSer");
    EXPECT_EQ(services->Columns()[1].DataField(), "NUMERO_DOC");
    // The due date is the last column, after the type: the type keeps its own field.
    EXPECT_EQ(services->Columns()[12].DataField(), "TIPOLOG");
    EXPECT_EQ(services->Columns()[13].DataField(), "DATASCAD");
    auto* calls = w->findChild<ui::DataGrid*>("GridChm");
    EXPECT_EQ(calls->Columns()[4].DataField(), "DATA");
    EXPECT_EQ(calls->Columns()[5].DataField(), "PERS_RIF");
    // The table name in the statement has to follow AnnoSuff; with "24" the source is tbChiam24,
    // one of the two tables made in SetUp.
    EXPECT_TRUE(w->findChild<db::DataControl*>("DatChm")->RecordSource().contains(
        " FROM tbChiam" + yy + " INNER JOIN tbContratti "));
    // The schedule joins the company's customers and operators from their own catalogs.
    auto* schedule = w->findChild<db::DataControl*>("DatCall");
    EXPECT_TRUE(schedule->RecordSource().contains(" INNER JOIN CLIENTI.tbClienti ON "));
    EXPECT_TRUE(schedule->RecordSource().contains(" INNER JOIN ARTICOLI.tbOperat ON "));
    for (const char* dat : {"DatSer", "DatChm", "DatCall"}) {
      const db::Recordset::Ptr rs = w->findChild<db::DataControl*>(dat)->recordset();
      ASSERT_TRUE(rs && rs->isOpen()) << dat;
      EXPECT_EQ(rs->RecordCount(), 0) << dat;
    }
    const db::Recordset::Ptr operators = w->findChild<db::DataControl*>("DatOper")->recordset();
    ASSERT_TRUE(operators);
    QStringList names;
    for (operators->MoveFirst(); !operators->eof(); operators->MoveNext())
      names << operators->field("NOMINATIVO").toString();
    EXPECT_EQ(names, QStringList({"Alfa", "Zeta"}));
    EXPECT_FALSE(mainTool("Contratti", "Mandati1")->enabled());
    closeWindow(w);
    EXPECT_TRUE(mainTool("Contratti", "Mandati1")->enabled());
  }
}

struct BatchPrintCase {
  const char* country;
  const char* dataLogin;
  bool inEnglish;
  // The first day of the log-in month in the country's order: "150326" gives 01-03-26 in Italy and
  // "031526" gives 03-01-26 in the United States.
  const char* from;    // the from-date box as shown
  const char* label3;  // the number-range label after the window texts
};

TEST_P(OpenersTest, BatchPrintModeSetsItsDatesAndControlsAndAppliesItsTextsLast) {
  // The working year's tables, as the log-in makes them (the modules registered their families).
  ASSERT_EQ(core::makeYearTables(core::session().AnnoSuff), QString());
  // The window takes its texts from the dictionary connection held by the session, and the flag
  // has to be set along with it. TearDown clears both.
  auto dict = inst->open(core::session().PathAltro + "DIZIONARI.mdf");
  core::session().CnDizion = dict;
  core::session().DizionAperto = true;
  // A text of the ordinary rows and one of variant 3 for the range label.
  dict->Execute(
      "INSERT INTO tbForm (NUMERO, SW, CATEGORIA, ORD, OBJJ, STRINGA1, STRINGA2, TOOLTIPTEXT) "
      "VALUES (91001, 0, 'frmCtFVA', NULL, 'Label7', 'Tipo', 'Kind', 0), "
      "(91002, 0, 'frmCtFVA', '3', 'Label3', 'Doc. N° ... al ...', 'Doc. no. ... to ...', 0)");
  // Five entries, as many as the design's own kinds. The position of the activity reports checked
  // below depends on that number.
  const QStringList activityKinds = {"Reports", "Invoices", "Notes", "Calls", "Tickets"};
  codedList(120, activityKinds);
  // The English case stands last because the switch of language is not undone within the loop.
  const std::vector<BatchPrintCase> cases = {
      {"IT", "150326", false, "01-03-26", "Doc. N° ... al ..."},
      {"US", "031526", false, "03-01-26", "Doc. N° ... al ..."},
      // Other countries keep the box as designed.
      {"DE", "150326", false, "__-__-__", "Doc. N° ... al ..."},
      {"IT", "150326", true, "01-03-26", "Doc. no. ... to ..."},
  };
  for (const BatchPrintCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.country << (c.inEnglish ? " English" : ""));
    core::session().IsoPaese = c.country;
    core::session().DataLogin = c.dataLogin;
    if (c.inEnglish) english();
    ASSERT_EQ(open("ApriAutoStampe"), 0) << boxTexts().join("|").toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    QWidget* w = window("frmCtFVA");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(core::formAperti().find("Dicianove"), w);
    EXPECT_EQ(ui::Tag(w), "Auto-Stampe (Attività)");
    EXPECT_EQ(w->windowTitle(), core::DizionMsg(1449));
    EXPECT_EQ(w->findChild<ui::MaskEdBox*>("MaskEdBox1")->Text(), c.from);
    // Puts the dashes into the six digits without reordering them: "150326" becomes 15-03-26 and
    // "031526" becomes 03-15-26. The print date boxes therefore follow the order of the log-in
    // date as it stands.
    const QString working = QString(c.dataLogin).left(2) + "-" + QString(c.dataLogin).mid(2, 2) +
                            "-" + QString(c.dataLogin).mid(4);
    EXPECT_EQ(w->findChild<ui::MaskEdBox*>("MaskEdBox2")->Text(), working);
    EXPECT_EQ(w->findChild<ui::MaskEdBox*>("MaskEdBox5")->Text(), working);
    EXPECT_FALSE(w->findChild<QWidget*>("MaskEdBox5")->isEnabled());
    // The design's document kinds, then customer orders, supplier orders, quotes and
    // activity reports, on the activity reports.
    auto* kinds = w->findChild<QComboBox*>("Combo1");
    // (In English the coded list takes the place of the design's kinds.)
    const QStringList first = c.inEnglish
                                  ? activityKinds
                                  : QStringList({"Fattura Vendita", "Accompagnatoria", "D.D.T.",
                                                 "Nota di Accredito", "Ricevuta Fattura"});
    EXPECT_EQ(items(kinds), first + QStringList({core::DizionMsg(1019), core::DizionMsg(1018),
                                                 core::DizionMsg(860), core::DizionMsg(1407)}));
    // Five kinds plus the four appended ones make nine entries, so the activity reports, the last
    // of them, have index 8.
    EXPECT_EQ(kinds->currentIndex(), 8);
    // isHidden is used and not isVisible, because it tells whether this widget itself was hidden
    // and does not depend on its parents being shown.
    EXPECT_FALSE(kinds->isHidden());
    EXPECT_EQ(w->findChild<QLabel*>("Label6")->text(), c.inEnglish ? "Print date" : "Data Stampa");
    EXPECT_EQ(w->findChild<QLabel*>("Label7")->text(), c.inEnglish ? "Kind" : "Tipo Documento");
    EXPECT_FALSE(w->findChild<QWidget*>("Label7")->isHidden());
    EXPECT_TRUE(w->findChild<QWidget*>("Frame2")->isHidden());
    auto* frame3 = w->findChild<QWidget*>("Frame3");
    EXPECT_FALSE(frame3->isHidden());
    // The height is given in twips and converted with the frame's own screen resolution, so the
    // expectation has to use the same conversion and not a fixed pixel number.
    EXPECT_EQ(frame3->height(), ui::TwipsToPixelsY(1000, frame3));
    EXPECT_TRUE(frame3->toolTip().isEmpty());
    EXPECT_TRUE(w->findChild<QWidget*>("Option3")->isHidden());
    auto* document = w->findChild<QRadioButton*>("Option1");
    EXPECT_TRUE(document->isChecked());
    EXPECT_EQ(document->text(), c.inEnglish ? "Document" : "Documento");
    auto* envelope = w->findChild<QRadioButton*>("Option2");
    EXPECT_EQ(envelope->text(), c.inEnglish ? "Envelope" : "Busta");
    EXPECT_TRUE(envelope->toolTip().isEmpty());
    EXPECT_TRUE(w->findChild<QWidget*>("Check11")->isHidden());
    EXPECT_EQ(w->findChild<QLabel*>("Label3")->text(), c.label3);
    // One tool of the command bar is off; the bar stays usable for the batch.
    auto* bar = w->findChild<ui::ToolBands*>("ActiveBarPrc");
    for (ui::Band* band : bar->bands()) EXPECT_TRUE(band->widget()->isEnabled());
    // Index 4 in the bar is the one tool expected to be disabled; the loop above makes sure that
    // this was not achieved by disabling a whole band.
    EXPECT_FALSE(bar->toolAt(4).first()->enabled());
    closeWindow(w);
    // The key has to be free again, since the next case opens the same window under it.
    EXPECT_FALSE(core::formAperti().contains("Dicianove"));
  }
}

// An English user's batch runs: the caption and the labels the opener gives before the window
// shows stay over the window's own texts, in English.
TEST_P(OpenersTest, AnEnglishUsersBatchRunKeepsTheTextsOfItsOpener) {
  ASSERT_EQ(core::makeYearTables(core::session().AnnoSuff), QString());
  core::session().CnDizion = inst->open(core::session().PathAltro + "DIZIONARI.mdf");
  core::session().DizionAperto = true;
  struct Case {
    const char* opener;
    // The window is found through this key in the form collection, so the test does not depend on
    // the window's object name.
    const char* key;
    int caption;
    const char* label3;
    const char* label6;
  };
  const Case cases[] = {
      {"ApriAutoRicevuteBancarie", "Diciotto", 9981, "Inv. No. ... to ...", "Receipts date"},
      {"ApriAutoRicevFiscali", "Ventinove", 9982, "Rec. No. ... to ...", "Invoice date"},
  };
  // Set before the first opening, so that texts given before the show and texts loaded by the
  // window are both asked for in English.
  english();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    ASSERT_EQ(open(c.opener), 0) << boxTexts().join("|").toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    QWidget* w = core::formAperti().find(c.key);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), core::DizionMsg(c.caption));
    EXPECT_EQ(w->findChild<QLabel*>("Label3")->text(), c.label3);
    EXPECT_EQ(w->findChild<QLabel*>("Label6")->text(), c.label6);
    closeWindow(w);
  }
}

// ---- Agency -------------------------------------------------------------------------------

struct ExchangeCase {
  const char* opener;
  QVariantList args;
  const char* caption;
  // Recognised by its number of rows: the test puts one account into tbAgEmail and two into
  // tbEMail, so a count of 1 means that the agency's own accounts are listed.
  const char* accounts;  // table that DatMail lists
  QStringList enabled;   // of Option1..5, MaskEdBox1, MaskEdBox2
  QStringList checked;   // options selected
  // Positions in the first band; a tool whose index is not listed has to be disabled.
  QList<int> toolsOn;    // the tools of the first band enabled
};

// The same dialog serves both directions of the export and the import. The argument "S" or "F"
// selects the export direction, and each case states completely which options, boxes and tools are
// on, so an extra enabled control fails as well as a missing one.
TEST_P(OpenersTest, ExchangeDialogsSetTheirOptionsForTheDirection) {
  auto cn = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  cn->Execute("INSERT INTO tbAgEmail (EMAIL, RUN) VALUES ('filiale@example.com', 1)");
  cn->Execute(
      "INSERT INTO tbEMail (SQZ, EMAIL) VALUES (1, 'contratti@example.com'), "
      "(2, 'altro@example.com')");
  // Area 8 admits this user to the exchange, beside the built-in SERVICE user who runs through the
  // same cases.
  addUser("AGENZIA", {8});  // the agency only
  // The exchange is refused on a computer other than the database server's, so the session has to
  // look local here.
  core::session().NomePc = "localhost";
  // The title is put together from two captions: "Esporta dati" and "per Filiali" give "Esporta
  // dati (per Filiali)".
  mainTool("Agenzia", "Esporta dati")->setCaption("Esporta dati");
  mainTool("Esporta dati", "per Stazione Sede")->setCaption("per Stazione Sede");
  mainTool("Esporta dati", "per Filiali")->setCaption("per Filiali");
  const QStringList all = {"Option1", "Option2",    "Option3",   "Option4",
                           "Option5", "MaskEdBox1", "MaskEdBox2"};
  const std::vector<ExchangeCase> cases = {
      {"ApriEsportaDati",
       {"S"},
       "Esporta dati (per Stazione Sede)",
       "tbAgEmail",
       {"Option1", "Option3", "Option4", "Option5", "MaskEdBox1", "MaskEdBox2"},
       {"Option1", "Option3"},
       {0, 3, 4}},
      // Towards the branches every resource goes: only "TUTTE le Risorse" is left.
      {"ApriEsportaDati",
       {"F"},
       "Esporta dati (per Filiali)",
       "tbAgEmail",
       {"Option2", "Option4"},
       {"Option2", "Option4"},
       {0, 4}},
      {"ApriAggArchivi",
       {},
       "Aggiorna archivi",
       "tbAgEmail",
       {"Option3", "Option4", "Option5", "MaskEdBox1", "MaskEdBox2"},
       {"Option3"},
       {0, 2, 3, 4}},
  };
  for (const ExchangeCase& c : cases) {
    SCOPED_TRACE(c.caption);
    for (const char* user : {"AGENZIA", "SERVICE"}) {
      SCOPED_TRACE(user);
      logIn(user);
      ui::Dialogs::clearShown();
      // The checks run while the dialog is open, inside the modal loop; after the call it is gone.
      const int r = openModal(c.opener, c.args, [&](QWidget* m) {
        EXPECT_EQ(m->windowTitle(), c.caption);
        EXPECT_EQ(ui::Tag(m), QString(c.opener) == "ApriAggArchivi" ? "Aggiorna archivi ..."
                                                                    : "Esporta dati ...");
        const db::Recordset::Ptr rs = m->findChild<db::DataControl*>("DatMail")->recordset();
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), QString(c.accounts) == "tbEMail" ? 2 : 1);
        for (const QString& name : all)
          EXPECT_EQ(m->findChild<QWidget*>(name)->isEnabled(), c.enabled.contains(name))
              << name.toStdString();
        for (const char* name : {"Option1", "Option2", "Option3", "Option4", "Option5"})
          EXPECT_EQ(m->findChild<QRadioButton*>(name)->isChecked(), c.checked.contains(name))
              << name;
        ui::Band* band = m->findChild<ui::ToolBands*>("ActiveBarPrc")->bands().first();
        for (int i = 0; i < band->toolCount(); ++i)
          EXPECT_EQ(band->toolAt(i)->enabled(), c.toolsOn.contains(i)) << "tool " << i;
        if (QString(c.opener) == "ApriAggArchivi") {
          EXPECT_EQ(m->findChild<QRadioButton*>("Option4")->text(), core::DizionMsg(936));
          EXPECT_EQ(m->findChild<QGroupBox*>("Frame2")->title(), " " + core::DizionMsg(937) + " ");
        }
      });
      EXPECT_EQ(r, 0);
      EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
      // Closing a modal dialog only hides it by itself, so the opener has to have deleted the
      // window by the time it returns.
      EXPECT_EQ(windows("frmIESF"), 0);
    }
  }
}

// ---- Placement ------------------------------------------------------------------------------

TEST_P(OpenersTest, PlacementBoxCentresEveryPlacementWindow) {
  struct Case {
    const char* opener;
    const char* window;
    bool followsBox;
  };
  const std::vector<Case> cases = {
      {"ApriAgenti", "frmAgenti", true},        {"ApriCentriLav", "frmPrdCC", true},
      {"ApriOperatori", "frmOper", true},       {"ApriStampeVarie", "frmSttp", true},
      {"ApriRubrica", "frmVRubr", true},        {"ApriSistemazioni", "frmSistmz", true},
      {"ApriUtenti", "frmSUTCC", true},         {"ApriModuli", "frmSModuli", true},
      {"ApriContratti", "frmCContratti", true},
  };
  // The positions are compared inside this area's viewport, which is the space the frames are
  // placed in, not in the whole main window.
  QMdiArea* area = main->mdiArea();
  for (int box : {0, 1}) {
    // The box is read when a window opens, so it is set before the openers run; both states go
    // through the same list of windows.
    main->Check1->setChecked(box == 1);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.opener << " with the box at " << box);
      ASSERT_EQ(open(c.opener), 0) << boxTexts().join("|").toStdString();
      QWidget* w = window(c.window);
      ASSERT_NE(w, nullptr);
      auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->y(), 0);
      // Half of the free width, rounded down by the integer division: a viewport of 1180 and a
      // frame of 380 would give 400. The width is taken from the frame, which includes its
      // borders, and not from the window within it.
      const int centred = (area->viewport()->width() - frame->width()) / 2;
      // If the frame filled the viewport, the centred and the uncentred position would both be 0
      // and the comparison below would prove nothing.
      ASSERT_GT(centred, 0);
      EXPECT_EQ(frame->x(), box == 1 && c.followsBox ? centred : 0);
      closeWindow(w);
    }
  }
}

// ---- Modal windows --------------------------------------------------------------------------

TEST_P(OpenersTest, ModalWindowIsUnloadedWhenItsShowReturns) {
  // Copied out while the window is up: it no longer exists when openModal returns, so nothing can
  // be read from it afterwards.
  QString tag, text4, title;
  // The first argument becomes the title, and the second ends up as text in Text4. The Tag is the
  // plain name without the trailing dots.
  const int r = openModal("ApriSpecializz", {"Specializzazioni ...", 77}, [&](QWidget* m) {
    tag = ui::Tag(m);
    title = m->windowTitle();
    text4 = m->findChild<QLineEdit*>("Text4")->text();
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(tag, "Specializzazioni");
  EXPECT_EQ(title, "Specializzazioni ...");
  EXPECT_EQ(text4, "77");
  EXPECT_EQ(windows("frmUSpec"), 0);

  // Registered under "Duecento" while it is shown, and no longer after.
  bool registered = false;
  // The registration is temporary, so it can be seen only from within the modal loop; the two
  // checks after the call make sure that it has ended.
  EXPECT_EQ(openModal("ApriModelliRis", {},
                      [&](QWidget* m) { registered = core::formAperti().find("Duecento") == m; }),
            0);
  EXPECT_TRUE(registered);
  EXPECT_FALSE(core::formAperti().contains("Duecento"));
  EXPECT_EQ(windows("frmGestDocc"), 0);
}

// ---- Availability ---------------------------------------------------------------------------

TEST_P(OpenersTest, OpenerIsAvailableOnlyWhileItsWindowIsRegistered) {
  ui::Tool* tool = mainTool("Varie", "Rubrica Telefonica");
  tool->setEnabled(true);
  // Ties the tool to the opener from now on: the steps below unregister and register the form, and
  // the tool follows without another call.
  core::applyOpenerAvailability(tool, "ApriRubrica");
  EXPECT_TRUE(tool->enabled());

  core::unregisterForm("frmVRubr");
  EXPECT_FALSE(core::hasOpener("ApriRubrica"));
  EXPECT_FALSE(tool->enabled());
  // 99 is open()'s code for an opener that the registry does not offer. No window is made and no
  // message is shown, unlike a refused right, which gives -1 and a box.
  EXPECT_EQ(open("ApriRubrica"), 99);
  EXPECT_EQ(created().value("frmVRubr"), 0);
  EXPECT_TRUE(boxTexts().isEmpty());

  // Bringing the form back makes the opener available again, although the opener itself was not
  // registered anew here.
  registerTestWindows();
  EXPECT_TRUE(core::hasOpener("ApriRubrica"));
  EXPECT_TRUE(tool->enabled());
  EXPECT_EQ(open("ApriRubrica"), 0);

  // Every opener of the main toolbar is registered under its designed name; the code tables
  // of the generic window have it from the program's registration.
  for (const char* name :
       {"ApriTrasporti",    "ApriAgenti",     "ApriCentriLav",    "ApriOperatori",
        "ApriStampeVarie",  "ApriRubrica",    "ApriSistemazioni", "ApriUtenti",
        "ApriModuli",       "ApriConfigura",  "ElabStampante",    "ApriContratti",
        "GestPers",         "ApriSpecializz", "ApriStudi",        "ApriModelliRis",
        "ApriAspettoMerci", "ApriCategorie",  "ApriTipologie",    "ApriGruppiMerc",
        "ApriMarche",       "ApriValute",     "ApriAreaCom",      "ApriPlanning",
        "ApriCRM",          "ApriMandati",    "ApriMandatiAtt",   "ApriAutoStampe",
        "ApriEsportaDati",  "ApriAggArchivi", "ApriTipiCause",    "ApriLingue",
        "ApriConoscenze"})
    EXPECT_TRUE(core::hasOpener(name)) << name;
}

// ---- Printer set-up -------------------------------------------------------------------------

TEST_P(OpenersTest, PrinterSetUpAsksTheRightAndACancelShowsNoBox) {
  struct Case {
    const char* user;
    bool accept;
    // Whether the printer dialog is expected at all: BIANCHI has the configuration area and gets
    // it, while ROSSI has no area and must be refused before it appears.
    bool dialog;
  };
  const std::vector<Case> cases = {{"ADMIN", false, true},
                                   {"ADMIN", true, true},
                                   {"BIANCHI", true, true},
                                   {"ROSSI", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.user << (c.accept ? " accepts" : " cancels"));
    logIn(c.user);
    ui::Dialogs::clearShown();
    // The timer's answer sets this; for ROSSI it has to stay false, since no modal window may come
    // up.
    bool seen = false;
    QString name;
    auto timer = answerModal([&](QWidget* m) {
      auto* d = qobject_cast<QPrintDialog*>(m);
      ASSERT_NE(d, nullptr);
      seen = true;
      name = d->objectName();
      c.accept ? d->accept() : d->reject();
    });
    const int r = open("ElabStampante");
    EXPECT_EQ(seen, c.dialog);
    if (c.dialog) {
      // Cancelling is not a failure: the result is 0 and there is no message, the same as after
      // accepting.
      EXPECT_EQ(r, 0);
      EXPECT_EQ(name, "CMDialog1");
      EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    } else {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(140)});
    }
  }
}

// The printer the set-up of the main window chose is where the next prints go: a window image
// and a module page's field walk.
TEST_P(OpenersTest, PrinterSetUpChoiceTakesTheWindowImageAndTheFieldWalk) {
  namespace pp = platform::print;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString chosen = dir.filePath("chosen.pdf");
  // Takes the place of the set-up dialog: the function chooses the printer and returns true for an
  // accepted dialog. Output goes to a PDF file in the temporary folder, which can be read back
  // afterwards.
  pp::setSetUpAnswer([&](pp::Printer& printer) {
    printer.setPdfOutput(chosen);
    printer.select(pp::PrinterEntry{"PDFCreator", "PDFCreator", true, false, true});
    return true;
  });
  main->ElabStampante();
  // The function refers to a local of this test and is kept globally, so it has to be removed
  // again as soon as the set-up has run.
  pp::setSetUpAnswer(nullptr);
  // An ASSERT, because both prints below are looked for in this file; had the choice not been
  // taken over, their checks would be meaningless.
  ASSERT_EQ(pp::currentPrinter().pdfOutput(), chosen);

  // Queued in advance for the question that comes up while the window image is printed; the script
  // hands out the answer then.
  ui::Dialogs::queueAnswer(ui::vbYes);
  core::PrintWindowImage(main.get());
  std::unique_ptr<Poppler::Document> image = Poppler::Document::load(chosen);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->numPages(), 1);
  // Both prints use the same file name. Removing the first result makes sure that the file loaded
  // below was written by the field walk.
  QFile::remove(chosen);

  // One literal field of a module page, as the module layout table gives it.
  auto fields = platform::db::Recordset::create();
  for (const char* name : {"CNT3", "CAMPO", "FORMATO", "STRINGA1", "FONTNAME"})
    fields->appendField(name, platform::db::FieldType::Text, 50);
  for (const char* name : {"CNT2", "INIZIO_RIG", "INIZIO_COL", "COLONNE", "COMPRESSO", "FONTSIZE",
                           "FONTBOLD", "FONTITALIC", "FONTUNDERLINE", "FONTSTRIKETHRU", "COLOR"})
    fields->appendField(name, platform::db::FieldType::Integer);
  // The recordset lives in memory and is opened after its columns have been appended; it has no
  // table or connection behind it.
  fields->Open();
  // Only the fields that this literal needs are set, and the remaining columns keep no value.
  // Update stores the row, without which the walk would have no complete record to print.
  fields->AddNew();
  fields->fields()["CNT3"].setValue("T");
  fields->fields()["CAMPO"].setValue("Fattura");
  fields->fields()["CNT2"].setValue(-1);
  fields->fields()["INIZIO_RIG"].setValue(5);
  fields->fields()["INIZIO_COL"].setValue(10);
  fields->Update();
  print::ModulePage page;
  page.letter = "F";
  ASSERT_TRUE(print::ModuleFieldWalk(page, fields)) << boxTexts().join("|").toStdString();
  // Ends the print job, so that the PDF is complete before Poppler opens it.
  pp::currentPrinter().EndDoc();
  std::unique_ptr<Poppler::Document> walk = Poppler::Document::load(chosen);
  ASSERT_TRUE(walk);
  ASSERT_EQ(walk->numPages(), 1);
  // An empty rectangle asks Poppler for the text of the whole page, so the check does not depend
  // on where the field was placed.
  EXPECT_TRUE(walk->page(0)->text(QRectF()).contains("Fattura"));
}

// Runs each of the parameterised tests above for both backends; SetUp skips those whose backend is
// not available on the machine.
ZUMEL_BOTH_BACKENDS(OpenersTest);

}  // namespace

#include "openers_test.moc"
