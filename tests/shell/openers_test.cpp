// The openers of the main window on a temporary installation of either backend: the real
// main window, the real rights checks on tbUtenti, the real data controls, and small
// stand-ins of the windows of later subsystems registered as their window factories.
#include "core/windows/openers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/data/schema.h"
#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/listwindow.h"
#include "platform/db/datacontrol.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "shell/frmSUTCC.h"
#include "shell/modules.h"
#include "shell/openers.h"
#include "shell/princcc.h"
#include "tests/support/backend.h"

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
  TestWindow(const QString& name, QWidget* parent)
      : QDialog(parent), layout_(new QVBoxLayout(this)) {
    setObjectName(name);
    resize(360, 240);
  }

  QList<db::DataControl*> dataControls() const override { return findChildren<db::DataControl*>(); }
  // The transport register's activation names the year's table.
  void Form_Activate() override {
    setProperty("TBTrsp", QString("tbTrsp" + core::session().AnnoSuff));
  }

  void grid(const QString& name, const QStringList& fields) {
    auto* g = new ui::DataGrid(this, name);
    for (int i = 0; i < fields.size(); ++i) g->Columns().Add(i).setDataField(fields[i]);
    layout_->addWidget(g);
  }
  void data(const QString& name) { new db::DataControl(this, name); }
  // The contract window's notes box, as its tool `tool` of the toolbar shows it.
  Q_INVOKABLE void ElabNote(const QString& tool) { setProperty("ElabNote", tool); }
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
  template <typename W>
  W* add(const QString& name) {
    auto* w = new W(this);
    w->setObjectName(name);
    layout_->addWidget(w);
    return w;
  }
  // A command bar with one band "Principale" of `tools` tools, all disabled.
  void bar(const QString& name, int tools) {
    auto* b = new ui::ToolBands(this, layout_, name);
    ui::Band* band = b->addBand(QStringLiteral("Principale"), ui::BandKind::ToolBar);
    for (int i = 0; i < tools; ++i)
      band->addTool(QStringLiteral("T%1").arg(i),
                    {.caption = QStringLiteral("T%1").arg(i), .enabled = false});
  }

 private:
  QVBoxLayout* layout_;
};

using Builder = std::function<void(TestWindow&)>;

// The windows the tests register, with the members their openers use.
const QHash<QString, Builder>& builders() {
  static const QHash<QString, Builder> b = {
      {"frmTRTrasporti",
       [](TestWindow& w) {
         w.grid("GridTrasp", {"NUMERO", "DATAORD", "DESCRIZIONE"});
         w.data("DatTrasp");
         w.add<QComboBox>("Combo2");
       }},
      {"frmAgenti",
       [](TestWindow& w) {
         w.grid("GridAgenti", {"CODICE", "NOMINATIVO"});
         w.data("DatAgenti");
         w.data("DatCat");
         w.add<QLabel>("Image1");
       }},
      {"frmPrdCC",
       [](TestWindow& w) {
         w.grid("GridCC", {"CODICE", "DESCRIZIONE"});
         w.data("DatCC");
         w.data("DatMov");
         for (const char* box : {"MaskEdBox6", "MaskEdBox8", "MaskEdBox10", "MaskEdBox12",
                                 "MaskEdBox14", "MaskEdBox25", "MaskEdBox26"})
           w.add<ui::MaskEdBox>(box);
       }},
      {"frmOper",
       [](TestWindow& w) {
         w.grid("GridOper", {"CODICE", "NOMINATIVO"});
         w.data("DatOper");
         w.add<ui::MaskEdBox>("MaskEdBox1");
       }},
      {"frmSttp",
       [](TestWindow& w) {
         w.grid("GridSttp", {"NOME", "TIPOMOD"});
         w.data("DatSttp");
         w.data("DatSttpp");
         w.add<QComboBox>("Combo2");
       }},
      {"frmVRubr", [](TestWindow& w) { w.data("DatRubr"); }},
      {"frmSistmz",
       [](TestWindow& w) {
         w.bar("ActiveBar21", 5);
         w.add<QCheckBox>("Check1")->setEnabled(false);
       }},
      {"frmSUTCC", [](TestWindow& w) { w.data("DatSUT"); }},
      {"frmSModuli",
       [](TestWindow& w) {
         w.bar("ActiveBarPrc", 3);
         w.grid("GridModuli", {"CNT1", "TOTMOD"});
         w.add<QComboBox>("DBCombo1");
         for (const char* dat : {"DatConf", "DatConf1", "DatModuli", "DatQL"}) w.data(dat);
       }},
      {"frmConf", [](TestWindow&) {}},
      {"frmUSpec",
       [](TestWindow& w) {
         w.add<QLineEdit>("Text4");
         w.data("DatSpec");
       }},
      {"frmPerson", [](TestWindow&) {}},
      {"frmCContratti",
       [](TestWindow& w) {
         w.grid("GridMov", {"NUMERO_DOC", "NOMINATIVO"});
         w.grid("GridSer", {"IMPORTO"});
         w.data("DatMov");
         w.data("DatSer");
         w.namedBar("ActiveBarPrc", {"Note", "=Stato"});
         w.namedBar("ActiveBar31", {"Preventivi Produz.", "Commesse", "Tickets"});
         w.namedBar("ActiveBar32", {"=Stato", "=ServArt"});
         w.add<QComboBox>("Combo8");
         for (const char* box : {"MaskEdBox8", "MaskEdBox9", "MaskEdBox12"})
           w.add<ui::MaskEdBox>(box);
       }},
      {"frmCCArea",
       [](TestWindow& w) {
         w.grid("GridF", {"CODICE", "NOMINATIVO"});
         w.data("DatData");
         w.data("DatF");
         w.namedBar("ActiveBarPrc", {"=Tabella"});
         w.namedBar("ActiveBar31", {"Statistiche"});
         for (const char* box : {"MaskEdBox12", "MaskEdBox19", "MaskEdBox20"})
           w.add<ui::MaskEdBox>(box);
       }},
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
  static QHash<QString, int> c;
  return c;
}
QHash<QString, QList<QPointer<QWidget>>>& made() {
  static QHash<QString, QList<QPointer<QWidget>>> m;
  return m;
}

void registerTestWindows() {
  for (auto it = builders().constBegin(); it != builders().constEnd(); ++it) {
    const QString name = it.key();
    const Builder build = it.value();
    core::registerForm(name, [name, build](QWidget* parent) -> QDialog* {
      ++created()[name];
      auto* w = new TestWindow(name, parent);
      build(*w);
      made()[name] << w;
      return w;
    });
  }
}

// ---- Tables of the later subsystems that the openers list ---------------------------------

schema::Column col(const QString& name, schema::ColType type = schema::ColType::Text) {
  return schema::Column{name, type, 0, QString(), false};
}

schema::TableDef tableDef(const QString& family, const QString& name, const QStringList& texts,
                          const QStringList& numbers = {}) {
  schema::TableDef t;
  t.family = family;
  t.name = name;
  for (const QString& n : numbers) t.columns << col(n, schema::ColType::Integer);
  for (const QString& n : texts) t.columns << col(n);
  t.key = {t.columns.first().name};
  return t;
}

void declareLaterTables() {
  schema::declare(QList<schema::TableDef>{
      tableDef("BOLLE", "tbTrsp26", {"DATAORD", "CODICE_CF", "DESCRIZIONE"}, {"NUMERO"}),
      tableDef("CLIENTI", "tbAgenti", {"CODICE", "NOMINATIVO"}),
      tableDef("CLIENTI", "tbAgentiCat", {"CODICE_AG"}),
      tableDef("ARTICOLI", "tbCC",
               {"CODICE", "DESCRIZIONE", "TIPOLAV1", "COSTOL1", "RETE", "PATHH"}),
      tableDef("ARTICOLI", "tbCCSc", {"CODICE"}),
      tableDef("ARTICOLI", "tbOperat", {"CODICE", "NOMINATIVO", "PATHH"}),
      tableDef("XIMPOSTAZ", "tbStamp", {"NOME", "TIPOMOD", "FILERPT", "DATESTAMP", "NOSTMPPRS"},
               {"NUMERO", "TIPOSW"}),
      tableDef("XIMPOSTAZ", "tbStampp", {}, {"SQZ"}),
      tableDef("XIMPOSTAZ", "tbRubr", {"CNT0"}),
      tableDef("XIMPOSTAZ", "tbMConf", {"LOGOAZIEND", "LOGOAZIEND1"}, {"POLLICI"}),
      tableDef("XIMPOSTAZ", "tbMConf1", {"CNT1", "STRINGA1", "STRINGA2", "STRINGA3", "STRINGA4"},
               {"TOTMOD"}),
      tableDef("XIMPOSTAZ", "tbMQtaLett", {}, {"SQZ"}),
      tableDef("CONTRATTI", "tbContratti",
               {"NOMINATIVO", "CODICE_CF", "NOTE", "STATO0", "TELEFONO"}, {"NUMERO_DOC"}),
      tableDef("CONTRATTI", "tbElencoServ", {}, {"NUMERO_DOC"}),
      tableDef(
          "CONTRATTI", "tbXContacts",
          {"CODICE",     "NOMINATIVO", "BLOCCATO",  "SENDFAXAUTO", "RESENDFAX",     "SENDMAIL",
           "CODICE_AG",  "PRIORITA",   "EMAIL",     "EMAIL1",      "EMAIL2",        "INTDIM",
           "DARISENT",   "DATARICH",   "NOTE",      "FAX",         "TELEFONO",      "INDIRIZZO",
           "CAP",        "PERS_RIF1",  "PERS_RIF2", "OPERTIME",    "CNSTGIORNESCL", "CNSTNOPRIMA",
           "CNSTNODOPO", "CNSTNOTE"}),
      tableDef("CONTRATTI", "tbXDati", {"CODICE", "DATO"}),
  });
}

// ---- Fixture ------------------------------------------------------------------------------

// Tools of the main toolbar that the openers read or switch, with the identifiers of the
// resources tools.
struct MainTool {
  const char* band;
  const char* tool;
  int id;
};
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
};

class OpenersTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    inst = std::make_unique<testsupport::TempInstallation>(GetParam());
    shell::registerModules();
    declareLaterTables();
    core::Session& s = core::session();
    s.PathImmagini = "C:\\VADIZA\\IMMAGINI\\";
    platform::fs::makePath(s.PathImmagini);
    s.IsoPaese = "IT";
    s.ColLingua = "1";
    s.Dizionario = "Default";
    s.AnnoSuff = "26";
    s.DataLogin = "150326";
    auto dict = inst->open(s.PathAltro + "DIZIONARI.mdf");
    ASSERT_TRUE(core::loadDictionary(*dict, core::dictionaryDataDir(), nullptr).isEmpty());
    ASSERT_EQ(core::DizionAC(1), 0);

    ditte = inst->open(s.PathAltro + "DITTE.mdf");
    s.CnDitte = ditte;
    addUser("ADMIN", {});
    addUser("SERVICE", {});
    addUser("ROSSI", {});     // no area right at all
    addUser("BIANCHI", {7});  // configuration only
    logIn("ADMIN");

    created().clear();
    made().clear();
    registerTestWindows();

    main = std::make_unique<shell::PrincCC>();
    if (!core::formAperti().contains("Zero")) core::formAperti().Add(main.get(), "Zero");
    for (const MainTool& t : kMainTools) ensureTool(t.band, t.tool, t.id);
    main->resize(1200, 800);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));

    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }

  void TearDown() override {
    ui::Dialogs::stopScript();
    for (auto it = builders().constBegin(); it != builders().constEnd(); ++it)
      core::unregisterForm(it.key());
    for (const QString& name : core::registeredOpeners()) core::unregisterOpener(name);
    main.reset();
    core::formAperti().clear();
    core::session().CnDizion.reset();
    core::session().CnDitte.reset();
    core::session().DizionAperto = false;
    ditte.reset();
    inst.reset();
  }

  void addUser(const QString& name, const QList<int>& rights) {
    QString cols = "NOMINATIVO, PASSWORD, SW, DIZIONARIO, STAMPE";
    QString vals = "?, '', 4, 'Default', 'Default'";
    for (int c = 1; c <= 12; ++c) {
      cols += ", C" + QString::number(c);
      vals += rights.contains(c) ? ", 1" : ", 0";
    }
    ditte->Execute("INSERT INTO tbUtenti (" + cols + ") VALUES (" + vals + ")", {name});
  }
  void logIn(const QString& name) {
    QSqlQuery q = ditte->exec("SELECT NUMERO FROM tbUtenti WHERE NOMINATIVO = ?", {name});
    ASSERT_TRUE(q.next()) << name.toStdString();
    core::Session& s = core::session();
    s.NumUtente = q.value(0).toInt();
    s.NomeUtente = name.leftJustified(15);
    s.UtService = name == "SERVICE";
  }

  ui::Tool* ensureTool(const QString& band, const QString& tool, int id = 0) {
    ui::ToolBands* bar = main->ActiveBarPrc;
    if (ui::Tool* t = bar->tool(band, tool)) {
      if (id) t->setId(id);
      return t;
    }
    ui::Band* b = bar->band(band);
    if (!b) {
      const int slash = int(band.indexOf('/'));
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
  ui::Tool* mainTool(const QString& band, const QString& tool) {
    return main->ActiveBarPrc->tool(band, tool);
  }

  // Runs an opener through the registry, as the dispatcher does; its result.
  static int open(const QString& opener, QVariantList args = {}) {
    const int given = int(args.size());
    if (!core::openWindow(opener, args)) return 99;  // not available
    return args.size() > given ? args.last().toInt() : 98;
  }

  // The window of a name made last and still there; how many of that name are there.
  static QWidget* window(const QString& name) {
    const QList<QPointer<QWidget>>& list = made()[name];
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (*it) return *it;
    return nullptr;
  }
  static int windows(const QString& name) {
    int n = 0;
    for (const QPointer<QWidget>& w : made()[name]) n += w ? 1 : 0;
    return n;
  }
  // Closes a window as the user does (its MDI frame's close box).
  static void closeWindow(QWidget* w) {
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    (frame ? static_cast<QWidget*>(frame) : w)->close();
    QApplication::processEvents();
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
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, answer] {
      if (QWidget* m = QApplication::activeModalWidget()) {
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
    bool seen = false;
    auto timer = answerModal([&](QWidget* m) {
      seen = true;
      check(m);
      if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
    });
    const int r = open(opener, args);
    EXPECT_TRUE(seen) << opener.toStdString();
    return r;
  }

  // Transport jobs 1..n with order dates spread over Feb/Mar 2026 with ties.
  QList<QPair<QDate, int>> addTransportJobs(int n) {
    auto bolle = inst->open(core::session().PathDitta + "BOLLE.mdf");
    QList<QPair<QDate, int>> jobs;
    for (int i = 1; i <= n; ++i) {
      const QDate d = QDate(2026, 2, 20).addDays((7 * i) % 20);
      jobs << qMakePair(d, i);
      bolle->Execute(
          "INSERT INTO tbTrsp26 (NUMERO, DATAORD, CODICE_CF, DESCRIZIONE) "
          "VALUES (?, ?, 'C1', ?)",
          {i, d.toString("ddMMyyyy"), QString("Job %1").arg(i)});
    }
    return jobs;
  }

  std::unique_ptr<testsupport::TempInstallation> inst;
  db::Connection::Ptr ditte;
  std::unique_ptr<shell::PrincCC> main;
};

// ---- Rights ---------------------------------------------------------------------------------

struct RefusedCase {
  const char* opener;
  const char* window;
  const char* user;
  bool areaRight;  // refused by the area right (message 140), else by the workstation check
};

TEST_P(OpenersTest, RefusedRightOpensNothingAndLeavesTheToolsAlone) {
  const std::vector<RefusedCase> cases = {
      {"ApriTrasporti", "frmTRTrasporti", "ROSSI", true},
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
      // Administration windows: only the built-in users pass the workstation check.
      {"ApriSistemazioni", "frmSistmz", "ROSSI", false},
      {"ApriUtenti", "frmSUTCC", "ROSSI", false},
      {"ApriModuli", "frmSModuli", "BIANCHI", false},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(std::string(c.opener) + " as " + c.user);
    logIn(c.user);
    ui::Dialogs::clearShown();
    for (const MainTool& t : kMainTools) mainTool(t.band, t.tool)->setEnabled(true);
    const int entries = core::formAperti().Count();
    EXPECT_EQ(open(c.opener), -1);
    EXPECT_EQ(created().value(c.window), 0);
    EXPECT_EQ(core::formAperti().Count(), entries);
    for (const MainTool& t : kMainTools) EXPECT_TRUE(mainTool(t.band, t.tool)->enabled()) << t.tool;
    const QStringList texts = boxTexts();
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
  const char* tag;
  const char* captionTool;  // "band|tool" whose caption the window takes; empty: a message
  int captionMessage;
  QList<std::pair<const char*, const char*>> off;   // disabled while open
  QList<std::pair<const char*, const char*>> back;  // enabled again on close
};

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
      {"ApriTrasporti",
       "frmTRTrasporti",
       "Settecento",
       "Gestione Trasporti",
       "Trasporti|Trasporti",
       0,
       {{"Trasporti", "Trasporti"}, {"zToolbar1", "Trasporti"}},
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
      // The resources tools are addressed by their identifiers 102 and 84.
      {"GestPers",
       "frmPerson",
       "Cinquemil",
       "Risorse",
       "Agenzia|GestPers",
       0,
       {{"Agenzia", "GestPers"}, {"zVerticale/Gestione", "GestPers"}},
       {}},
  };
  for (const SingleCase& c : cases) {
    SCOPED_TRACE(c.opener);
    for (const MainTool& t : kMainTools) mainTool(t.band, t.tool)->setEnabled(true);
    // The caption follows the toolbar's current (translated) caption of the tool.
    QString caption = core::DizionMsg(c.captionMessage);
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

    closeWindow(w);
    if (*c.key) {
      EXPECT_FALSE(core::formAperti().contains(c.key));
    }
    for (const auto& [band, tool] : c.off) EXPECT_TRUE(mainTool(band, tool)->enabled()) << tool;
    for (const auto& [band, tool] : c.back) EXPECT_TRUE(mainTool(band, tool)->enabled()) << tool;
  }
}

TEST_P(OpenersTest, SecondInstanceOfARegisteredWindowIsRefusedByItsKey) {
  ASSERT_EQ(open("ApriRubrica"), 0);
  QWidget* first = window("frmVRubr");
  ASSERT_NE(first, nullptr);
  // The tool is disabled while the window is open; a caller that opens it all the same
  // meets the key already taken.
  EXPECT_EQ(open("ApriRubrica"), -1);
  EXPECT_EQ(created().value("frmVRubr"), 2);
  EXPECT_EQ(windows("frmVRubr"), 1);
  EXPECT_EQ(core::formAperti().find("Quaranta"), first);
  const QStringList texts = boxTexts();
  ASSERT_EQ(texts.size(), 1);
  EXPECT_TRUE(texts.first().contains("457")) << texts.first().toStdString();
  // Still the first window's tools: disabled until it closes.
  EXPECT_FALSE(mainTool("Varie", "Rubrica Telefonica")->enabled());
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
  std::pair<const char*, const char*> tool;  // a tool the opener would disable
  const char* openedFirst;  // data control opened before the failing one; empty: none
};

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
  };
  for (const DataFailureCase& c : cases) {
    SCOPED_TRACE(c.opener);
    auto cn = inst->open(core::session().PathDitta + c.database);
    cn->Execute(QString("DROP TABLE ") + c.dropTable);
    ui::Dialogs::clearShown();
    EXPECT_EQ(open(c.opener), -1);
    EXPECT_EQ(created().value(c.window), 1);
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
  explicit PlainAgentsWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAgenti");
    auto* grid = new ui::DataGrid(this, "GridAgenti");
    grid->Columns().Add(0).setDataField("CODICE");
    new db::DataControl(this, "DatAgenti");
    new db::DataControl(this, "DatCat");
  }
};
class AgentsListWithoutCategories : public PlainAgentsWindow, public core::ListWindow {
 public:
  using PlainAgentsWindow::PlainAgentsWindow;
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
    QPointer<QDialog> made;
    core::registerForm("frmAgenti", [&](QWidget* parent) { return made = c.make(parent); });
    ui::Dialogs::clearShown();
    EXPECT_EQ(open("ApriAgenti"), -1);
    ASSERT_EQ(boxTexts().size(), 1);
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
    const bool builtIn = QString(user) != "ROSSI";
    EXPECT_EQ(open("ApriUtenti"), builtIn ? 0 : -1);
    const QList<shell::frmSUTCC*> shown = usersWindows();
    ASSERT_EQ(shown.size(), builtIn ? 1 : 0);
    if (!builtIn) continue;
    shell::frmSUTCC* w = shown.first();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ui::Tag(w), "Utenti e Password");
    EXPECT_EQ(w->windowTitle(), "Utenti");
    ASSERT_TRUE(w->DatSUT->recordset());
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
  auto clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
  clienti->Execute("INSERT INTO tbAgenti (CODICE, NOMINATIVO) VALUES ('A2', 'Verdi')");
  clienti->Execute("INSERT INTO tbAgenti (CODICE, NOMINATIVO) VALUES ('A1', 'Bruni')");
  clienti->Execute("INSERT INTO tbAgentiCat (CODICE_AG) VALUES ('A1')");
  // The picture of the agents window, when the installation has it.
  QPixmap picture(8, 8);
  picture.fill(Qt::red);
  ASSERT_TRUE(
      picture.save(platform::fs::nativePath(core::session().PathImmagini + "Icon58.jpg"), "JPG"));

  ASSERT_EQ(open("ApriAgenti"), 0);
  QWidget* w = window("frmAgenti");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(core::listWindow(w)->StrAdo0, "CODICE, NOMINATIVO");
  auto* agents = w->findChild<db::DataControl*>("DatAgenti");
  ASSERT_TRUE(agents->recordset());
  EXPECT_EQ(agents->RecordSource(), "SELECT CODICE, NOMINATIVO FROM tbAgenti ORDER BY NOMINATIVO");
  EXPECT_EQ(agents->recordset()->RecordCount(), 2);
  EXPECT_EQ(agents->recordset()->field("NOMINATIVO").toString(), "Bruni");
  auto* cat = w->findChild<db::DataControl*>("DatCat");
  ASSERT_TRUE(cat->recordset());
  EXPECT_EQ(cat->recordset()->RecordCount(), 0);
  EXPECT_FALSE(w->findChild<QLabel*>("Image1")->pixmap().isNull());
}

TEST_P(OpenersTest, WorkCentresAndOperatorsAndReportsListTheirGridFieldsAndTail) {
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
    closeWindow(w);
  }
  // The users list holds this program's users.
  ASSERT_EQ(open("ApriUtenti"), 0);
  EXPECT_EQ(window("frmSUTCC")->findChild<db::DataControl*>("DatSUT")->recordset()->RecordCount(),
            4);
}

TEST_P(OpenersTest, WorkCentresGetPriceFormatsAndTheCopiedTooltipOutsideItaly) {
  core::session().IsoPaese = "US";
  core::session().NumDecD = 3;
  QWidget* w = nullptr;
  // The tooltip to copy is the window's own: set when the window is made.
  core::registerForm("frmPrdCC", [&](QWidget* parent) -> QDialog* {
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

TEST_P(OpenersTest, MaintenanceWindowGivesTheServiceUserItsFourthToolAndCheckBox) {
  for (const char* user : {"ADMIN", "SERVICE"}) {
    SCOPED_TRACE(user);
    logIn(user);
    ASSERT_EQ(open("ApriSistemazioni"), 0) << boxTexts().join("|").toStdString();
    QWidget* w = window("frmSistmz");
    ASSERT_NE(w, nullptr);
    auto* bar = w->findChild<ui::ToolBands*>("ActiveBar21");
    const bool service = QString(user) == "SERVICE";
    EXPECT_EQ(bar->toolAt(3).enabled(), service);
    EXPECT_FALSE(bar->toolAt(2).enabled());
    EXPECT_EQ(w->findChild<QCheckBox*>("Check1")->isEnabled(), service);
    closeWindow(w);
  }
}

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
    EXPECT_EQ(ui::Tag(bar), "6");  // the length of the caption "Moduli"
    for (ui::Band* band : bar->bands()) EXPECT_FALSE(band->widget()->isEnabled());
    const QString field = QString("STRINGA") + column;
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

// ---- The transport register -----------------------------------------------------------------

struct TransportCase {
  bool accessoRapido;
  bool fastExe;
  int rows;
  bool atLastRow;
};

TEST_P(OpenersTest, TransportRegisterListsByOrderDateWithFastAccessAndFastOpening) {
  const QList<QPair<QDate, int>> jobs = addTransportJobs(30);
  const std::vector<TransportCase> cases = {
      {false, false, 30, true},
      {false, true, 30, false},
      // Fast access: the 26 newest, newest first.
      {true, false, 26, true},
      {true, true, 26, false},
  };
  for (const TransportCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "AccessoRapido " << c.accessoRapido << " FastExe " << c.fastExe);
    core::session().AccessoRapido = c.accessoRapido;
    core::session().FastExe = c.fastExe;
    ASSERT_EQ(open("ApriTrasporti"), 0) << boxTexts().join("|").toStdString();
    QWidget* w = window("frmTRTrasporti");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(core::listWindow(w)->StrAdo0, "NUMERO, DATAORD, DESCRIZIONE, CODICE_CF");
    const db::Recordset::Ptr rs = w->findChild<db::DataControl*>("DatTrasp")->recordset();
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), c.rows);
    EXPECT_EQ(rs->AbsolutePosition(), c.atLastRow ? c.rows : 1);

    QList<QPair<QDate, int>> expected = jobs;
    std::sort(expected.begin(), expected.end());
    if (c.accessoRapido) std::reverse(expected.begin(), expected.end());
    expected = expected.mid(0, c.rows);
    QList<int> listed;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) listed << rs->field("NUMERO").Value().toInt();
    QList<int> wanted;
    for (const auto& j : expected) wanted << j.second;
    EXPECT_EQ(listed, wanted);
    closeWindow(w);
  }
}

struct ContractsCase {
  bool accessoRapido;
  bool contrattoNote;
  int rows;
  int first;  // NUMERO_DOC of the first row listed
};

TEST_P(OpenersTest, ContractsListTheNewestWithFastAccessAndOpenTheNotesWhenAsked) {
  auto cn = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  for (int n = 1; n <= 30; ++n)
    cn->Execute("INSERT INTO tbContratti (NUMERO_DOC, NOMINATIVO) VALUES (?, ?)",
                {n, QString("Cliente %1").arg(n)});
  // The job-order documents follow the main toolbar; quotes are not granted here.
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
              "NUMERO_DOC, NOMINATIVO, NUMERO_DOC, CODICE_CF, NOTE, STATO0, TELEFONO");
    const db::Recordset::Ptr rs = w->findChild<db::DataControl*>("DatMov")->recordset();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), c.rows);
    rs->MoveFirst();
    EXPECT_EQ(rs->field("NUMERO_DOC").Value().toInt(), c.first);
    const db::Recordset::Ptr services = w->findChild<db::DataControl*>("DatSer")->recordset();
    ASSERT_TRUE(services && services->isOpen());
    EXPECT_EQ(services->RecordCount(), 0);
    EXPECT_EQ(w->property("ElabNote").toString(), c.contrattoNote ? "Note" : "");
    auto* documents = w->findChild<ui::ToolBands*>("ActiveBar31");
    EXPECT_FALSE(documents->tool("Principale", "Preventivi Produz.")->enabled());
    EXPECT_TRUE(documents->tool("Principale", "Commesse")->enabled());
    EXPECT_TRUE(documents->tool("Principale", "Tickets")->enabled());
    EXPECT_FALSE(mainTool("Contratti", "Contratti")->enabled());
    auto* search = w->findChild<ui::MaskEdBox*>("MaskEdBox8");
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(search->hasFocus());
    closeWindow(w);
  }
}

struct AreaCase {
  bool fastExe;
  bool qrySelCF;
  int rows;
};

TEST_P(OpenersTest, CommercialAreaOpensItsContactsEmptyOnlyForFastQueryBySelection) {
  auto cn = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  for (const char* name : {"Gamma", "Alfa", "Beta"})
    cn->Execute("INSERT INTO tbXContacts (CODICE, NOMINATIVO) VALUES (?, ?)",
                {QString(name).left(1), QString(name)});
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
    EXPECT_TRUE(core::listWindow(w)->StrAdo0.startsWith("CODICE, NOMINATIVO, BLOCCATO, "));
    EXPECT_TRUE(core::listWindow(w)->StrAdo0.endsWith(", CNSTNODOPO, CNSTNOTE"));
    const db::Recordset::Ptr rs = w->findChild<db::DataControl*>("DatF")->recordset();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), c.rows);
    if (c.rows > 0) {
      rs->MoveFirst();
      EXPECT_EQ(rs->field("NOMINATIVO").Value().toString(), "Alfa");
    }
    const db::Recordset::Ptr data = w->findChild<db::DataControl*>("DatData")->recordset();
    ASSERT_TRUE(data && data->isOpen());
    EXPECT_EQ(data->RecordCount(), 0);
    EXPECT_TRUE(
        w->findChild<ui::ToolBands*>("ActiveBar31")->tool("Principale", "Statistiche")->enabled());
    EXPECT_FALSE(mainTool("Contratti", "Area")->enabled());
    EXPECT_FALSE(mainTool("zToolbar1", "Area")->enabled());
    EXPECT_TRUE(w->findChild<ui::MaskEdBox*>("MaskEdBox12")->hasFocus());
    closeWindow(w);
    EXPECT_TRUE(mainTool("Contratti", "Area")->enabled());
  }
}

// ---- Placement ------------------------------------------------------------------------------

TEST_P(OpenersTest, PlacementBoxCentresEveryPlacementWindowButTheTransportRegister) {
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
      {"ApriContratti", "frmCContratti", true}, {"ApriTrasporti", "frmTRTrasporti", false},
  };
  QMdiArea* area = main->mdiArea();
  for (int box : {0, 1}) {
    main->Check1->setChecked(box == 1);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.opener << " with the box at " << box);
      ASSERT_EQ(open(c.opener), 0) << boxTexts().join("|").toStdString();
      QWidget* w = window(c.window);
      ASSERT_NE(w, nullptr);
      auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->y(), 0);
      const int centred = (area->viewport()->width() - frame->width()) / 2;
      ASSERT_GT(centred, 0);
      EXPECT_EQ(frame->x(), box == 1 && c.followsBox ? centred : 0);
      closeWindow(w);
    }
  }
}

// ---- Modal windows --------------------------------------------------------------------------

TEST_P(OpenersTest, ModalWindowIsUnloadedWhenItsShowReturns) {
  QString tag, text4, title;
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
  core::applyOpenerAvailability(tool, "ApriRubrica");
  EXPECT_TRUE(tool->enabled());

  core::unregisterForm("frmVRubr");
  EXPECT_FALSE(core::hasOpener("ApriRubrica"));
  EXPECT_FALSE(tool->enabled());
  EXPECT_EQ(open("ApriRubrica"), 99);
  EXPECT_EQ(created().value("frmVRubr"), 0);
  EXPECT_TRUE(boxTexts().isEmpty());

  registerTestWindows();
  EXPECT_TRUE(core::hasOpener("ApriRubrica"));
  EXPECT_TRUE(tool->enabled());
  EXPECT_EQ(open("ApriRubrica"), 0);

  // Every opener of the main toolbar is registered under its designed name; the code tables
  // of the generic window have it from the program's registration.
  for (const char* name :
       {"ApriTrasporti",  "ApriAgenti",       "ApriCentriLav", "ApriOperatori",  "ApriStampeVarie",
        "ApriRubrica",    "ApriSistemazioni", "ApriUtenti",    "ApriModuli",     "ApriConfigura",
        "ElabStampante",  "ApriContratti",    "GestPers",      "ApriSpecializz", "ApriStudi",
        "ApriModelliRis", "ApriAspettoMerci", "ApriCategorie", "ApriTipologie",  "ApriGruppiMerc",
        "ApriMarche",     "ApriValute",       "ApriAreaCom"})
    EXPECT_TRUE(core::hasOpener(name)) << name;
  for (const char* name :
       {"ApriPlanning", "ApriCRM", "ApriMandati", "ApriMandatiAtt", "ApriAutoStampe",
        "ApriEsportaDati", "ApriAggArchivi", "ApriTipiCause", "ApriLingue", "ApriConoscenze"}) {
    EXPECT_TRUE(core::registeredOpeners().contains(QString(name).toLower())) << name;
    EXPECT_FALSE(core::hasOpener(name)) << name << " has no window yet";
  }
}

// ---- Printer set-up -------------------------------------------------------------------------

TEST_P(OpenersTest, PrinterSetUpAsksTheRightAndACancelShowsNoBox) {
  struct Case {
    const char* user;
    bool accept;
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
      EXPECT_EQ(r, 0);
      EXPECT_EQ(name, "CMDialog1");
      EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    } else {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(140)});
    }
  }
}

ZUMEL_BOTH_BACKENDS(OpenersTest);

}  // namespace

#include "openers_test.moc"
