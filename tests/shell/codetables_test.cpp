// The code-table openers on a temporary installation of either backend: the real generic
// code-table window frmAXXX, the call-type, specialisation and skill windows and the
// attached-documents window, the real main window and rights checks, and real data controls
// on the installation's VARIE and the company's CONTRATTI catalogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/records.h"
#include "core/data/schema.h"
#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/openers.h"
#include "docengine/documents.h"
#include "office/docoffice.h"
#include "parties/frmAXXX.h"
#include "parties/frmNCTip.h"
#include "pickers/frmSeekCF.h"
#include "pickers/frmSeekXXX.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/ops.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "print/frmSttpV.h"
#include "print/stamprpt.h"
#include "shell/modules.h"
#include "shell/openers.h"
#include "shell/princcc.h"
#include "tests/support/backend.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/main_window.h"
#include "tests/support/modal_show.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using platform::db::Backend;

// ---- Fixture ------------------------------------------------------------------------------

class CodeTablesTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    inst = std::make_unique<testsupport::TempInstallation>(GetParam());
    shell::registerModules();
    core::Session& s = core::session();
    s.IsoPaese = "IT";
    s.ColLingua = "1";
    s.Dizionario = "Default";
    s.AnnoSuff = "26";
    auto dict = inst->open(s.PathAltro + "DIZIONARI.mdf");
    ASSERT_TRUE(core::loadDictionary(*dict, core::dictionaryDataDir(), nullptr).isEmpty());
    ASSERT_EQ(core::DizionAC(1), 0);

    ditte = inst->open(s.PathAltro + "DITTE.mdf");
    s.CnDitte = ditte;
    varie = inst->open(s.PathAltro + "VARIE.mdf");
    contratti = inst->open(s.PathDitta + "CONTRATTI.mdf");
    addUser("ADMIN", {});
    addUser("SERVICE", {});
    addUser("TABELLE", {5});  // code tables of the main data only
    addUser("RISORSE", {6});  // resources' tables only
    logIn("ADMIN");

    main = std::make_unique<shell::PrincCC>();
    if (!core::formAperti().contains("Zero")) core::formAperti().Add(main.get(), "Zero");
    for (const char* tool : {"Aspetto Merci", "Categorie", "Tipologie Anagr.", "Gruppi Merc.",
                             "Marche", "Valute", "Tipo Chiamate", "Cause"})
      ensureTool("Anagrafiche", tool);
    main->resize(1200, 800);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }

  void TearDown() override {
    closeTag();
    ui::Dialogs::stopScript();
    core::unregisterForm("frmAXXX");
    for (const QString& name : core::registeredOpeners()) core::unregisterOpener(name);
    main.reset();
    core::formAperti().clear();
    core::session().CnDizion.reset();
    core::session().CnDitte.reset();
    core::session().DizionAperto = false;
    ditte.reset();
    varie.reset();
    contratti.reset();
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
  void logIn(const QString& name) { testsupport::logInAs(*ditte, name); }
  void ensureTool(const QString& band, const QString& tool) {
    ui::ToolBands* bar = main->ActiveBarPrc;
    if (bar->tool(band, tool)) return;
    ui::Band* b = bar->band(band);
    if (!b) b = bar->addBand(band, ui::BandKind::Popup);
    b->addTool(tool, {.caption = tool});
  }
  db::Connection::Ptr catalog(const QString& name) const {
    return name == "CONTRATTI" ? contratti : varie;
  }

  static int open(const QString& opener, QVariantList args = {}) {
    const int given = int(args.size());
    if (!core::openWindow(opener, args)) return 99;  // not available
    return args.size() > given ? args.last().toInt() : 98;
  }
  // The frmAXXX instance shown in the main window's work area, if any.
  static parties::frmAXXX* codeWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = top->findChild<parties::frmAXXX*>()) return w;
    return nullptr;
  }
  static void closeWindow(QWidget* w) {
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    (frame ? static_cast<QWidget*>(frame) : w)->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Tools 0 to 6 of the window's toolbar: enabled or not.
  static QList<bool> toolStates(parties::frmAXXX* w) {
    QList<bool> out;
    ui::Band* band = w->ActiveBarPrc->band("Principale");
    for (int i = 0; i < band->toolCount(); ++i) out << band->toolAt(i)->enabled();
    return out;
  }
  static ui::Tool* tool(parties::frmAXXX* w, const QString& name) {
    return w->ActiveBarPrc->tool("Principale", name);
  }
  // The first column of a statement's rows, as texts.
  static QStringList column(const db::Connection::Ptr& cn, const QString& sql) {
    QStringList out;
    QSqlQuery q = cn->exec(sql);
    while (q.next()) out << q.value(0).toString().trimmed();
    return out;
  }
  static QStringList boxTexts() {
    QStringList out;
    for (const auto& b : ui::Dialogs::shown()) out << b.text;
    return out;
  }
  // The values of a field over the rows of a data control, in their order.
  static QStringList values(db::DataControl* dat, const QString& field) {
    QStringList out;
    db::Recordset::Ptr rs = dat->recordset();
    if (!rs) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) out << rs->field(field).toString();
    if (!out.isEmpty()) rs->MoveFirst();  // the bound controls show the first row again
    return out;
  }
  // Runs `opener` while its modal window is looked at by `check` and then closed.
  int openModal(const QString& opener, QVariantList args, std::function<void(QWidget*)> check) {
    bool seen = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        timer.stop();
        seen = true;
        check(m);
        if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
      }
    });
    timer.start();
    const int r = open(opener, args);
    EXPECT_TRUE(seen) << opener.toStdString();
    return r;
  }

  // The window on a Tag that no main-window tool opens: its table opened on the catalog as the
  // openers open theirs, shown and activated.
  parties::frmAXXX* openTag(const QString& tag, const QString& catalogPath, const QString& sql) {
    tagWindow = std::make_unique<parties::frmAXXX>();
    ui::SetTag(tagWindow.get(), tag);
    db::Connection::Ptr cn;
    db::Recordset::Ptr rs;
    EXPECT_EQ(core::ApriDBAdo(tagWindow.get(), tagWindow->DatXXX, catalogPath, sql, cn, rs), 0);
    tagWindow->show();
    tagWindow->Form_Activate();
    return tagWindow.get();
  }
  // The window of `opener` on its card of the current row, locked and active; null when not.
  parties::frmAXXX* openCard(const QString& opener) {
    EXPECT_EQ(open(opener), 0);
    parties::frmAXXX* w = codeWindow();
    if (!w) return nullptr;
    w->SSTab1->setTab(1);
    EXPECT_EQ(w->lockFlag(), -1);
    QApplication::setActiveWindow(w->window());
    return w->lockFlag() == -1 ? w : nullptr;
  }
  // The company's sales registers 1 to `count` in CONTAB, on the window by their SQZ.
  parties::frmAXXX* openRegisters(int count, db::Connection::Ptr& contab) {
    const QString path = core::session().PathDitta + "CONTAB.mdf";
    contab = inst->open(path);
    for (int n = 1; n <= count; ++n)
      contab->Execute("INSERT INTO tbRegistri (REGIVA, TIPO) VALUES (?, 'V')", {n});
    return openTag("Registri IVA", path, "SELECT * FROM tbRegistri ORDER BY SQZ");
  }
  void closeTag() {
    if (!tagWindow) return;
    tagWindow->close();
    tagWindow.reset();
  }
  // Moves the window's list to the row whose `field` is `value`.
  static void moveTo(parties::frmAXXX* w, const QString& criterion) {
    db::Recordset::Ptr rs = w->DatXXX->recordset();
    rs->MoveFirst();
    rs->Find(criterion);
    ASSERT_FALSE(rs->eof()) << criterion.toStdString();
  }
  // True when the catalog holds the table.
  static bool hasTable(const db::Connection::Ptr& cn, const QString& table) {
    return core::CancTBAdo(cn, table, 1) == -1;
  }
  // The delivery-note books of 2026 with book 1, "Bollettari" open on them and book 2 made
  // with "Nuovo" (its card left again); nullptr when the new book's card was not entered.
  parties::frmAXXX* openBooks(db::Connection::Ptr& bolle) {
    const QString path = core::session().PathDitta + "BOLLE.mdf";
    bolle = inst->open(path);
    const QString books = docengine::deliveryBooksTable("26");
    db::schema::ensureTable(*bolle, books);
    bolle->Execute("INSERT INTO " + books + " (CODICE, TIPO) VALUES ('1', 'PRINCIPALE')");
    parties::frmAXXX* w =
        openTag("Bollettari", path, "SELECT * FROM " + books + " ORDER BY CODICE");
    tool(w, "Nuovo")->click();
    if (w->lockFlag() != -1) return nullptr;
    w->SSTab1->setTab(0);
    return w;
  }

  std::unique_ptr<testsupport::TempInstallation> inst;
  std::unique_ptr<parties::frmAXXX> tagWindow;
  db::Connection::Ptr ditte, varie, contratti;
  std::unique_ptr<shell::PrincCC> main;
};

// ---- The six tables of the generic window ---------------------------------------------------

struct CodeTableCase {
  const char* opener;
  const char* tag;
  int caption;
  const char* tool;  // band "Anagrafiche"
  const char* catalog;
  QString insert;                        // rows in an order the opener must not keep
  QString orderField;                    // field whose values show the list's order
  QStringList order;                     // its values as listed
  QList<QPair<QString, QString>> bound;  // control -> DataField
  QStringList grid;                      // DataField of columns 0, 1, 2
  QStringList shown;                     // controls hidden as built and shown by the opener
  QStringList hidden;                    // controls shown as built and hidden by the opener
  QList<QPair<QString, QString>> masks;  // mask box -> mask
  QList<QPair<QString, int>> captions;   // control -> dictionary message
  const char* key;                       // FormAperti key; empty: none
};

TEST_P(CodeTablesTest, CodeTableOpenerConfiguresTheGenericWindowForItsTable) {
  const std::vector<CodeTableCase> cases = {
      {"ApriAspettoMerci",
       "Aspetto Merci",
       1223,
       "Aspetto Merci",
       "VARIE",
       "INSERT INTO tbAspMerc (CODICE_MER, TIPO) VALUES (2, 'SCATOLA'), (1, 'BANCALE')",
       "TIPO",
       {"BANCALE", "SCATOLA"},
       {{"MaskEdBox1", "CODICE_MER"}, {"MaskEdBox2", "TIPO"}},
       {"CODICE_MER", "TIPO", ""},
       {},
       {},
       {{"MaskEdBox2", ">" + QString(20, '&')}},
       {{"Label2", 787}},
       ""},
      // The only one of the six read from the company's catalog.
      {"ApriCategorie",
       "Categorie Contratti",
       1159,
       "Categorie",
       "CONTRATTI",
       "INSERT INTO tbCategoria (CODICE_MRC, TIPO, NOTE) VALUES (1, 'ZZ', 'Zeta'), (2, 'AA', "
       "'Alfa')",
       "TIPO",
       {"AA", "ZZ"},
       {{"MaskEdBox1", "CODICE_MRC"},
        {"MaskEdBox3", "TIPO"},
        {"MaskEdBox2", "NOTE"},
        {"MaskEdBox46", "PCPART"}},
       {"CODICE_MRC", "TIPO", "NOTE"},
       {"MaskEdBox3", "Label3", "Frame1", "MaskEdBox8", "MaskEdBox9"},
       {"Label9", "MaskEdBox10", "MaskEdBox11"},
       {{"MaskEdBox3", ">&&&&"}, {"MaskEdBox8", ">&&&&"}, {"MaskEdBox9", ">" + QString(30, '&')}},
       {{"Label2", 787}},
       ""},
      {"ApriTipologie",
       "Tipologie",
       1134,
       "Tipologie Anagr.",
       "VARIE",
       "INSERT INTO tbTipologie (TIPANA, XXX) VALUES ('PRIV', 'Privati'), ('AZ', 'Aziende')",
       "TIPANA",
       {"AZ", "PRIV"},
       {{"MaskEdBox1", "CODICE"},
        {"MaskEdBox2", "XXX"},
        {"MaskEdBox3", "TIPANA"},
        {"Check3", "STABORG"},
        {"Check4", "RAPPFISC"}},
       {"CODICE", "TIPANA", "XXX"},
       {"MaskEdBox9", "Label3", "MaskEdBox3", "Check3", "Check4"},
       {},
       {{"MaskEdBox3", ">" + QString(10, '&')}, {"MaskEdBox2", ">" + QString(50, '&')}},
       {{"Label2", 787}, {"Check3", 1582}, {"Check4", 1583}},
       ""},
      {"ApriGruppiMerc",
       "Gruppi Merceologici",
       1229,
       "Gruppi Merc.",
       "VARIE",
       "INSERT INTO tbGrpMrc (CODICE_MRC, TIPO, NOTE) VALUES (1, 'VIT', 'Viti'), (2, 'BUL', "
       "'Bulloni')",
       "TIPO",
       {"BUL", "VIT"},
       {{"MaskEdBox1", "CODICE_MRC"},
        {"MaskEdBox3", "TIPO"},
        {"MaskEdBox2", "NOTE"},
        {"Check1", "NOFATMLT"},
        {"MaskEdBox46", "PCPART"},
        {"MaskEdBox10", "PCPARTA"},
        {"MaskEdBox11", "PCPARTV"}},
       {"CODICE_MRC", "TIPO", "NOTE"},
       {"MaskEdBox3", "Label3", "Frame1", "Check1", "MaskEdBox8", "MaskEdBox9"},
       {},
       {{"MaskEdBox3", ">&&&&"}, {"MaskEdBox8", ">&&&&"}, {"MaskEdBox9", ">" + QString(30, '&')}},
       {{"Label2", 787}, {"Check1", 811}},
       ""},
      // The brands window is the one instance the counterparty picker finds by its key.
      {"ApriMarche",
       "Marche Articoli",
       1231,
       "Marche",
       "VARIE",
       "INSERT INTO tbMarche (CODICE_MARC, MARCA) VALUES ('B1', 'Zeta'), ('A1', 'Alfa')",
       "MARCA",
       {"Alfa", "Zeta"},
       {{"MaskEdBox2", "MARCA"}, {"MaskEdBox3", "CODICE_MARC"}, {"MaskEdBox7", "CODICE_CF"}},
       {"CODICE", "CODICE_MARC", "MARCA"},
       {"Label3", "MaskEdBox3", "Label5", "MaskEdBox7", "Command1", "MaskEdBox8", "MaskEdBox9"},
       {},
       {{"MaskEdBox2", ">" + QString(25, '&')},
        {"MaskEdBox3", ">&&&&&&"},
        {"MaskEdBox8", ">&&&&&&"}},
       {{"Label2", 787}, {"Label5", 773}},
       "Cinquantqua"},
      {"ApriValute",
       "Valute",
       1124,
       "Valute",
       "VARIE",
       "INSERT INTO tbValute (XXX, SIGLA, DECIMALI) VALUES ('EURO', 'EUR', 2)",
       "XXX",
       {"EURO"},
       {{"MaskEdBox1", "CODICE"},
        {"MaskEdBox2", "XXX"},
        {"MaskEdBox3", "SIGLA"},
        {"MaskEdBox6", "DECIMALI"},
        {"MaskEdBox4", "EURO"},
        {"MaskEdBox5", "EXTRAEURO"}},
       {"CODICE", "XXX", ""},
       {"Label3", "Label8", "MaskEdBox3", "Label6", "MaskEdBox6", "Label4", "MaskEdBox4",
        "MaskEdBox5"},
       {},
       {},
       {{"Label2", 787}, {"Label8", 816}, {"Label4", 815}},
       ""},
  };
  for (const CodeTableCase& c : cases) {
    SCOPED_TRACE(c.opener);
    catalog(c.catalog)->Execute(c.insert);
    ui::Tool* tool = main->ActiveBarPrc->tool("Anagrafiche", c.tool);
    tool->setEnabled(false);  // as the dispatcher leaves it

    ASSERT_EQ(open(c.opener), 0) << boxTexts().join("|").toStdString();
    parties::frmAXXX* w = codeWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ui::Tag(w), c.tag);
    EXPECT_EQ(w->windowTitle(), core::DizionMsg(c.caption));
    EXPECT_EQ(values(w->DatXXX, c.orderField), c.order);
    for (const auto& [name, field] : c.bound) {
      auto* control = w->findChild<QWidget*>(name);
      ASSERT_NE(control, nullptr) << name.toStdString();
      EXPECT_EQ(ui::DataField(control), field) << name.toStdString();
      ASSERT_NE(ui::FieldBinding::of(control), nullptr) << name.toStdString();
      EXPECT_EQ(ui::FieldBinding::of(control)->DataField(), field) << name.toStdString();
    }
    // The boxes show the first listed row (upper-case where the mask says so).
    for (const auto& [name, field] : c.bound) {
      auto* box = w->findChild<ui::MaskEdBox*>(name);
      if (box && field == c.orderField) {
        EXPECT_EQ(box->ClipText().trimmed().toUpper(), c.order.first().toUpper())
            << name.toStdString();
      }
    }
    for (int i = 0; i < c.grid.size(); ++i)
      EXPECT_EQ(w->GridXXX->Columns()[i].DataField(), c.grid[i]) << "column " << i;
    for (const QString& name : c.shown)
      EXPECT_FALSE(w->findChild<QWidget*>(name)->isHidden()) << name.toStdString();
    for (const QString& name : c.hidden)
      EXPECT_TRUE(w->findChild<QWidget*>(name)->isHidden()) << name.toStdString();
    for (const auto& [name, mask] : c.masks)
      EXPECT_EQ(w->findChild<ui::MaskEdBox*>(name)->Mask(), mask) << name.toStdString();
    for (const auto& [name, message] : c.captions)
      EXPECT_EQ(w->findChild<QWidget*>(name)->property("text").toString(), core::DizionMsg(message))
          << name.toStdString();
    if (*c.key)
      EXPECT_EQ(core::formAperti().find(c.key), w);
    else
      EXPECT_FALSE(core::formAperti().contains("Cinquantqua"));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();

    closeWindow(w);
    EXPECT_EQ(codeWindow(), nullptr);
    EXPECT_TRUE(tool->enabled());
    EXPECT_FALSE(core::formAperti().contains("Cinquantqua"));
  }
}

// Every table opens with its tools on but "Selezione File"; a brand window keeps its sort
// tools off throughout, also after a card was shown, and prints from the list before and after.
TEST_P(CodeTablesTest, CodeTableWindowOpensWithItsToolsAndBrandsKeepTheSortToolsOff) {
  for (const char* opener : {"ApriAspettoMerci", "ApriCategorie", "ApriTipologie", "ApriGruppiMerc",
                             "ApriMarche", "ApriValute"}) {
    SCOPED_TRACE(opener);
    ASSERT_EQ(open(opener), 0);
    parties::frmAXXX* table = codeWindow();
    ASSERT_NE(table, nullptr);
    const bool brands = QString(opener) == "ApriMarche";
    const QList<bool> expected = {true, true, !brands, !brands, true, true, false};
    EXPECT_EQ(toolStates(table), expected);
    closeWindow(table);
  }
  varie->Execute("INSERT INTO tbMarche (CODICE_MARC, MARCA) VALUES ('A1', 'ALFA')");
  ASSERT_EQ(open("ApriMarche"), 0);
  parties::frmAXXX* w = codeWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GridXXX->Columns()[1].Caption(), "Tipo");
  EXPECT_EQ(w->GridXXX->Columns()[2].Caption(), "Descrizione");
  EXPECT_EQ(w->MaskEdBox2->MaxLength(), 25);
  EXPECT_EQ(w->MaskEdBox3->MaxLength(), 6);
  w->SSTab1->setTab(1);
  EXPECT_EQ(w->lockFlag(), -1);
  EXPECT_EQ(toolStates(w), (QList<bool>{false, false, false, false, false, true, false}));
  w->SSTab1->setTab(0);
  EXPECT_EQ(w->lockFlag(), 0);
  EXPECT_EQ(toolStates(w), (QList<bool>{true, true, false, false, true, true, false}));
  closeWindow(w);

  ASSERT_EQ(open("ApriValute"), 0);
  w = codeWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->MaskEdBox4->toolTip(), core::DizionMsg(817));
  EXPECT_EQ(w->MaskEdBox5->toolTip(), core::DizionMsg(818));
  closeWindow(w);

  ASSERT_EQ(open("ApriGruppiMerc"), 0);
  w = codeWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Check[0]->toolTip(), core::DizionMsg(812));
  closeWindow(w);
}

// The openers place and size the boxes and grid columns of their table (twips, as designed).
struct CodeTableGeometryCase {
  const char* opener;
  const char* control;  // a box, or "GridXXX:<column>"
  double left;          // < 0: not set by the opener
  double width;         // < 0: not set by the opener
};

TEST_P(CodeTablesTest, CodeTableOpenerPlacesAndSizesItsBoxesAndColumns) {
  const std::vector<CodeTableGeometryCase> cases = {
      {"ApriCategorie", "MaskEdBox8", 1780, -1},  {"ApriCategorie", "MaskEdBox9", 2430, -1},
      {"ApriCategorie", "GridXXX:1", -1, 700},    {"ApriCategorie", "GridXXX:2", -1, 3300},
      {"ApriTipologie", "MaskEdBox9", 3010, -1},  {"ApriTipologie", "MaskEdBox3", -1, 1400},
      {"ApriTipologie", "GridXXX:1", -1, 1300},   {"ApriTipologie", "GridXXX:2", -1, 4000},
      {"ApriGruppiMerc", "MaskEdBox8", 1790, -1}, {"ApriGruppiMerc", "MaskEdBox9", 2400, -1},
      {"ApriGruppiMerc", "GridXXX:1", -1, 800},   {"ApriGruppiMerc", "GridXXX:2", -1, 3500},
      {"ApriMarche", "MaskEdBox2", -1, 2950},     {"ApriMarche", "MaskEdBox8", 1890, 760},
      {"ApriMarche", "MaskEdBox9", 2620, -1},     {"ApriMarche", "GridXXX:0", -1, 800},
      {"ApriMarche", "GridXXX:1", -1, 800},       {"ApriMarche", "GridXXX:2", -1, 3300},
  };
  for (const CodeTableGeometryCase& c : cases) {
    SCOPED_TRACE(std::string(c.opener) + " " + c.control);
    ASSERT_EQ(open(c.opener), 0) << boxTexts().join("|").toStdString();
    parties::frmAXXX* w = codeWindow();
    ASSERT_NE(w, nullptr);
    const QString name = c.control;
    if (name.startsWith("GridXXX:")) {
      const int column = name.mid(8).toInt();
      EXPECT_EQ(w->GridXXX->Columns()[column].WidthPixels(),
                ui::TwipsToPixelsX(c.width, w->GridXXX));
    } else {
      auto* box = w->findChild<QWidget*>(name);
      ASSERT_NE(box, nullptr);
      if (c.left >= 0) {
        EXPECT_EQ(box->x(), ui::TwipsToPixelsX(c.left, box));
      }
      if (c.width >= 0) {
        EXPECT_EQ(box->width(), ui::TwipsToPixelsX(c.width, box));
      }
    }
    closeWindow(w);
  }
  // The resource models' attached-documents window is 10000 twips high.
  const int r = openModal("ApriModelliRis", {},
                          [](QWidget* m) { EXPECT_EQ(m->height(), ui::TwipsToPixelsY(10000, m)); });
  EXPECT_EQ(r, 0);
}

// The window texts of a user of another language: the ordinary rows of the generic window,
// then the rows of the table's variant, applied after them; Label2 keeps message 787 last.
TEST_P(CodeTablesTest, CodeTableTextsApplyTheTablesVariantAfterTheOrdinaryRows) {
  auto dict = inst->open(core::session().PathAltro + "DIZIONARI.mdf");
  core::session().CnDizion = dict;
  core::session().DizionAperto = true;
  struct FormRow {
    int numero;
    const char* objj;
    QVariant ord;
    const char* english;
  };
  const QList<FormRow> rows = {
      {90001, "Label1", QVariant(), "Code"},
      {90002, "Label3", QVariant(), "Short code"},
      {90003, "Label2", QVariant(), "Description"},
      {90004, "Label3", QString("50"), "Type (50)"},
      {90005, "Label3", QString("80"), "Brand code (80)"},
      {90006, "Label1", QString("30"), "Kind code (30)"},
  };
  for (const FormRow& r : rows)
    dict->Execute(
        "INSERT INTO tbForm (NUMERO, SW, CATEGORIA, ORD, OBJJ, STRINGA1, STRINGA2, TOOLTIPTEXT) "
        "VALUES (?, 0, 'frmAXXX', ?, ?, 'Italiano', ?, 0)",
        {r.numero, r.ord, QString(r.objj), QString(r.english)});
  core::session().Dizionario = "English";
  core::session().ColLingua = "2";
  struct Case {
    const char* opener;
    const char* label1;
    const char* label3;
  };
  const std::vector<Case> cases = {
      {"ApriAspettoMerci", "Code", "Short code"},  // no variant
      {"ApriCategorie", "Code", "Type (50)"},     {"ApriGruppiMerc", "Code", "Type (50)"},
      {"ApriMarche", "Code", "Brand code (80)"},  {"ApriTipologie", "Kind code (30)", "Short code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    ASSERT_EQ(open(c.opener), 0) << boxTexts().join("|").toStdString();
    parties::frmAXXX* w = codeWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label1->text(), c.label1);
    EXPECT_EQ(w->Label3->text(), c.label3);
    EXPECT_EQ(w->Label2->text(), core::DizionMsg(787));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    closeWindow(w);
  }
  dict->Execute("DELETE FROM tbForm WHERE NUMERO >= 90001");
}

// ---- Rights and failures --------------------------------------------------------------------

TEST_P(CodeTablesTest, RefusedRightOpensNothing) {
  struct Case {
    const char* opener;
    QVariantList args;
    const char* user;  // lacks the opener's area
  };
  const std::vector<Case> cases = {
      {"ApriAspettoMerci", {}, "RISORSE"},
      {"ApriCategorie", {}, "RISORSE"},
      {"ApriTipologie", {}, "RISORSE"},
      {"ApriGruppiMerc", {}, "RISORSE"},
      {"ApriMarche", {}, "RISORSE"},
      {"ApriValute", {}, "RISORSE"},
      {"ApriTipiCause", {"Chiamate-Tipo", "Tipo"}, "RISORSE"},
      {"ApriSpecializz", {"Spec", 3}, "TABELLE"},
      {"ApriStudi", {"Studi", 4}, "TABELLE"},
      {"ApriLingue", {"Lingue"}, "TABELLE"},
      {"ApriConoscenze", {"Conoscenze"}, "TABELLE"},
      {"ApriModelliRis", {}, "TABELLE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.opener) + " as " + c.user);
    logIn(c.user);
    ui::Dialogs::clearShown();
    const int entries = core::formAperti().Count();
    EXPECT_EQ(open(c.opener, c.args), -1);
    EXPECT_EQ(codeWindow(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(core::formAperti().Count(), entries);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(140)});
  }
}

TEST_P(CodeTablesTest, MissingTableStopsBeforeTheShowAndLeavesNoWindow) {
  // A catalog without the brands table: the data control fails, nothing stays registered.
  varie->Execute("DROP TABLE tbMarche");
  EXPECT_EQ(open("ApriMarche"), -1);
  EXPECT_FALSE(boxTexts().isEmpty());
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(codeWindow(), nullptr);
  EXPECT_FALSE(core::formAperti().contains("Cinquantqua"));
}

// ---- The other code-table windows -----------------------------------------------------------

TEST_P(CodeTablesTest, CallTypesAndCausesOpenOneWindowClassOnTwoTablesByDescription) {
  contratti->Execute("INSERT INTO tbTipo (DESCRIZIONE) VALUES ('Urgente'), ('Ordinaria')");
  contratti->Execute("INSERT INTO tbCause (DESCRIZIONE) VALUES ('Rottura'), ('Guasto')");
  struct Case {
    const char* word;
    const char* caption;
    const char* tool;
    QStringList rows;
  };
  const std::vector<Case> cases = {
      {"Chiamate-Tipo", "Tipo Chiamate", "Tipo Chiamate", {"Ordinaria", "Urgente"}},
      {"Chiamate-Cause", "Cause Chiamate", "Cause", {"Guasto", "Rottura"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    ui::Tool* tool = main->ActiveBarPrc->tool("Anagrafiche", c.tool);
    tool->setEnabled(false);
    ASSERT_EQ(open("ApriTipiCause", {c.word, c.caption}), 0) << boxTexts().join("|").toStdString();
    QWidget* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (QWidget* found = top->findChild<QWidget*>("frmNCTip")) w = found;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ui::Tag(w), c.word);
    EXPECT_EQ(w->windowTitle(), c.caption);
    EXPECT_EQ(values(w->findChild<db::DataControl*>("DatNC"), "DESCRIZIONE"), c.rows);
    ui::Band* band = w->findChild<ui::ToolBands*>("ActiveBar21")->band("Principale");
    for (int i = 0; i < band->toolCount(); ++i)
      EXPECT_EQ(band->toolAt(i)->visible(), i != 2) << "tool " << i;
    closeWindow(w);
    EXPECT_TRUE(tool->enabled());
  }
}

// The window opened from "Cause" edits tbCause: a new cause is named AutoCda and opens on its
// card with the description selected, the search box starts empty whenever the window is
// activated again, a cause in use is deleted all the same, and "Cause" is given back on closing.
TEST_P(CodeTablesTest, CausesWindowCreatesSearchesAndDeletesWithoutACheck) {
  contratti->Execute("INSERT INTO tbCause (DESCRIZIONE) VALUES ('ROTTURA'), ('GUASTO')");
  contratti->Execute("INSERT INTO tbTipo (DESCRIZIONE) VALUES ('URGENTE')");
  ui::Tool* causes = main->ActiveBarPrc->tool("Anagrafiche", "Cause");
  causes->setEnabled(false);
  ASSERT_EQ(open("ApriTipiCause", {"Chiamate-Cause", "Cause"}), 0);
  parties::frmNCTip* w = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* found = top->findChild<parties::frmNCTip*>()) w = found;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->table(), "tbCause");
  ui::Band* band = w->ActiveBar21->band("Principale");
  band->tool("Crea")->click();
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  EXPECT_EQ(w->lockFlag(), -1);
  EXPECT_EQ(w->Text2->text(), core::session().AutoCda);
  EXPECT_EQ(w->Text2->selectedText(), core::session().AutoCda);
  EXPECT_FALSE(band->toolAt(0)->enabled());
  EXPECT_FALSE(band->toolAt(1)->enabled());
  w->SSTab1->setTab(0);
  EXPECT_TRUE(band->toolAt(0)->enabled());
  EXPECT_EQ(column(contratti, "SELECT DESCRIZIONE FROM tbCause ORDER BY CODICE"),
            (QStringList{"ROTTURA", "GUASTO", core::session().AutoCda}));
  EXPECT_EQ(column(contratti, "SELECT DESCRIZIONE FROM tbTipo"), QStringList{"URGENTE"});

  // Activating the window again empties the search box.
  w->MaskEdBox2->setText("ROT");
  w->Form_Activate();
  EXPECT_TRUE(w->MaskEdBox2->text().trimmed().isEmpty());

  // A cause that service calls still name goes without a question beyond message 3.
  db::Recordset::Ptr rs = w->DatNC->recordset();
  rs->MoveFirst();
  rs->Find("DESCRIZIONE = 'GUASTO'");
  ASSERT_FALSE(rs->eof());
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  band->tool("Cancella")->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
  EXPECT_EQ(column(contratti, "SELECT DESCRIZIONE FROM tbCause ORDER BY CODICE"),
            (QStringList{"ROTTURA", core::session().AutoCda}));
  closeWindow(w);
  EXPECT_TRUE(causes->enabled());
}

TEST_P(CodeTablesTest, OnlyTheServiceUserMayChangeAStudyTitle) {
  varie->Execute(
      "INSERT INTO tbStudi (TITOLOSTUDIO, TIPOLOGIA, GRUPPO) VALUES ('Diploma', "
      "'Tecnico', 'Scuola'), ('Laurea', 'Ingegneria', 'Universita')");
  varie->Execute("INSERT INTO tbSpec (SPECIAL) VALUES ('Saldatura'), ('Elettronica')");
  struct Case {
    const char* opener;
    const char* user;
    bool titleEditable;
    QString field;
    QStringList rows;
  };
  const std::vector<Case> cases = {
      {"ApriStudi", "SERVICE", true, "TITOLOSTUDIO", {"Diploma", "Laurea"}},
      {"ApriStudi", "ADMIN", false, "TITOLOSTUDIO", {"Diploma", "Laurea"}},
      {"ApriStudi", "RISORSE", false, "TITOLOSTUDIO", {"Diploma", "Laurea"}},
      // The specialisations leave the title box as the window has it.
      {"ApriSpecializz", "ADMIN", true, "SPECIAL", {"Elettronica", "Saldatura"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.opener) + " as " + c.user);
    logIn(c.user);
    const bool studies = QString(c.opener) == "ApriStudi";
    const int r = openModal(c.opener, {"Titolo", 42}, [&](QWidget* m) {
      EXPECT_EQ(ui::Tag(m), studies ? "Studi" : "Specializzazioni");
      EXPECT_EQ(m->windowTitle(), "Titolo");
      EXPECT_EQ(m->findChild<QLineEdit*>("Text4")->text(), "42");
      EXPECT_EQ(m->findChild<QWidget*>("MaskEdBox1")->isEnabled(), c.titleEditable);
      EXPECT_EQ(values(m->findChild<db::DataControl*>("DatSpec"), c.field), c.rows);
      for (const char* combo : {"DBCombo1", "DBCombo2"})
        EXPECT_EQ(m->findChild<QWidget*>(combo)->isEnabled(), studies) << combo;
      ui::Band* band = m->findChild<ui::ToolBands*>("ActiveBarPrc")->band("Principale");
      for (int i = 0; i < band->toolCount(); ++i)
        EXPECT_EQ(band->toolAt(i)->visible(), !studies || i > 1) << "tool " << i;
      if (studies) {
        const QList<QPair<QString, QString>> bound = {
            {"MaskEdBox1", "TITOLOSTUDIO"}, {"Text2", "TIPOLOGIA"}, {"Text3", "GRUPPO"}};
        for (const auto& [name, field] : bound)
          EXPECT_EQ(ui::DataField(m->findChild<QWidget*>(name)), field) << name.toStdString();
        for (const char* name : {"Label4", "Text2", "Label5", "Text3"})
          EXPECT_FALSE(m->findChild<QWidget*>(name)->isHidden()) << name;
        auto* grid = m->findChild<ui::DataGrid*>("GridSpec");
        EXPECT_EQ(grid->Columns()[3].DataField(), "GRUPPO");
        // The bound boxes show the first study.
        EXPECT_EQ(m->findChild<QLineEdit*>("Text2")->text(), "Tecnico");
      }
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

TEST_P(CodeTablesTest, ModalTablesListTheirRowsAndAreUnloadedAfter) {
  varie->Execute("INSERT INTO tbLingue (LINGUA) VALUES ('Tedesco'), ('Inglese')");
  varie->Execute("INSERT INTO tbConosc (CONOSC) VALUES ('Reti'), ('Database')");
  contratti->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NOTE) VALUES ('AGMD', 'Modello A'), "
      "('ALTRO', 'Estraneo'), ('AGMD', 'Modello B')");
  struct Case {
    const char* opener;
    QVariantList args;
    const char* dat;
    const char* field;
    QStringList rows;
    std::function<void(QWidget*)> more;
  };
  const std::vector<Case> cases = {
      {"ApriLingue",
       {"Lingue"},
       "DatCon",
       "LINGUA",
       {"Inglese", "Tedesco"},
       [](QWidget* m) {
         EXPECT_EQ(ui::Tag(m), "Lingue Straniere");
         EXPECT_EQ(m->property("riftb").toString(), "tbLingue");
         auto* box = m->findChild<ui::MaskEdBox*>("MaskEdBox1");
         EXPECT_EQ(box->DataField(), "LINGUA");
         EXPECT_EQ(box->MaxLength(), 25);
         EXPECT_EQ(box->Format(), ">" + QString(25, '&'));
         EXPECT_EQ(m->findChild<ui::MaskEdBox*>("MaskEdBox2")->MaxLength(), 25);
         EXPECT_EQ(m->findChild<ui::DataGrid*>("GridCon")->Columns()[1].DataField(), "LINGUA");
       }},
      {"ApriConoscenze",
       {"Conoscenze"},
       "DatCon",
       "CONOSC",
       {"Database", "Reti"},
       [](QWidget* m) {
         EXPECT_EQ(ui::Tag(m), "Conoscenze");
         EXPECT_EQ(m->property("riftb").toString(), "tbConosc");
       }},
      {"ApriModelliRis",
       {},
       "DatDocc",
       "NOTE",
       {"Modello A", "Modello B"},
       [](QWidget* m) {
         EXPECT_EQ(ui::Tag(m), "Documenti Allegati");
         EXPECT_EQ(m->windowTitle(), core::DizionMsg(1439));
         EXPECT_EQ(core::formAperti().find("Duecento"), m);
         EXPECT_EQ(m->property("RifTabDB").toString(), "tbDocc");
         EXPECT_EQ(m->property("RifTabSQL").toString(), "AGMD");
         EXPECT_EQ(ui::Tag(m->findChild<ui::DataGrid*>("GridDocc")),
                   core::session().PathDitta + "CONTRATTI.mdf");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    const int r = openModal(c.opener, c.args, [&](QWidget* m) {
      EXPECT_EQ(values(m->findChild<db::DataControl*>(c.dat), c.field), c.rows);
      c.more(m);
    });
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(core::formAperti().contains("Duecento"));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  }
}

// ---- The code-table window at work ----------------------------------------------------------

// Entering the card locks its row and turns the list tools off; leaving saves the card and gives
// the row up. An empty list has no card and takes no lock.
TEST_P(CodeTablesTest, CardHoldsTheRowLockExactlyWhileShown) {
  ASSERT_EQ(open("ApriAspettoMerci"), 0);
  parties::frmAXXX* w = codeWindow();
  ASSERT_NE(w, nullptr);
  w->SSTab1->setTab(1);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_EQ(w->lockFlag(), 0);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  closeWindow(w);

  varie->Execute("INSERT INTO tbAspMerc (TIPO) VALUES ('BANCALE')");
  ASSERT_EQ(open("ApriAspettoMerci"), 0);
  w = codeWindow();
  ASSERT_NE(w, nullptr);
  w->SSTab1->setTab(1);
  ASSERT_EQ(w->lockFlag(), -1);
  const auto conn = w->DatXXX->recordset()->ActiveConnection();
  EXPECT_EQ(core::heldLocks(conn).size(), 1);
  w->DatXXX->recordset()->field("TIPO") = "CASSA";
  w->SSTab1->setTab(0);
  EXPECT_EQ(w->lockFlag(), 0);
  EXPECT_TRUE(core::heldLocks(conn).isEmpty());
  EXPECT_EQ(column(varie, "SELECT TIPO FROM tbAspMerc"), QStringList{"CASSA"});
  // The unload gives a held lock up.
  w->SSTab1->setTab(1);
  ASSERT_EQ(w->lockFlag(), -1);
  closeWindow(w);
  EXPECT_EQ(codeWindow(), nullptr);
  ASSERT_EQ(open("ApriAspettoMerci"), 0);
  w = codeWindow();
  w->SSTab1->setTab(1);
  EXPECT_EQ(w->lockFlag(), -1);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  closeWindow(w);
}

// A row another workstation edits: the card entry is refused at once, the holder's login and
// host are named, and the window stays on the list without a lock.
TEST_P(CodeTablesTest, SecondWorkstationStaysOnTheListAndIsToldTheHolder) {
  varie->Execute("INSERT INTO tbAspMerc (TIPO) VALUES ('BANCALE')");
  db::ConnectionInfo info =
      db::ConnectionInfo::parse(inst->connectionString(core::session().PathAltro + "VARIE.mdf"));
  info.applicationName = "Zumel/MARIO@WS-A";
  auto other = db::Connection::create();
  other->Open(info.toString());
  db::Recordset::Ptr held;
  int flag = 0;
  ASSERT_EQ(core::BlockRdAdoXX(other, held, "SELECT * FROM tbAspMerc", flag), 0);

  ASSERT_EQ(open("ApriAspettoMerci"), 0);
  parties::frmAXXX* w = codeWindow();
  ASSERT_NE(w, nullptr);
  ui::Dialogs::clearShown();
  w->SSTab1->setTab(1);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_EQ(w->lockFlag(), 0);
  const QString shown = boxTexts().join("|");
  EXPECT_TRUE(shown.contains("MARIO")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("WS-A")) << shown.toStdString();
  EXPECT_TRUE(toolStates(w).first());
  closeWindow(w);
  core::SBlockRdAdoXX(0, nullptr, held, QString(), flag);
}

// Currencies: codes up to 5 and the one named EURO stay, unless the built-in service user
// deletes them; the working year's currency keeps its factor read-only on the card.
TEST_P(CodeTablesTest, BuiltInCurrenciesAreRefusedToOrdinaryUsers) {
  struct Case {
    int code;
    const char* name;
    const char* user;
    bool deleted;
  };
  const std::vector<Case> cases = {
      {3, "STERLINA", "ADMIN", false},
      {9, "EURO", "ADMIN", false},
      {3, "STERLINA", "SERVICE", true},
      {7, "DOLLARO", "ADMIN", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.user);
    varie->Execute("DELETE FROM tbValute");
    varie->Execute("INSERT INTO tbValute (CODICE, XXX) VALUES (?, ?)", {c.code, QString(c.name)});
    logIn(c.user);
    ui::Dialogs::clearShown();
    ASSERT_EQ(open("ApriValute"), 0);
    parties::frmAXXX* w = codeWindow();
    ASSERT_NE(w, nullptr);
    tool(w, "Cancella")->click();
    EXPECT_EQ(column(varie, "SELECT CODICE FROM tbValute").isEmpty(), c.deleted);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(c.deleted ? 3 : 119)});
    closeWindow(w);
  }
  logIn("ADMIN");
  varie->Execute("DELETE FROM tbValute");
  varie->Execute("INSERT INTO tbValute (CODICE, XXX) VALUES (6, 'EURO'), (8, 'YEN')");
  core::session().ValutaCod = 6;
  ASSERT_EQ(open("ApriValute"), 0);
  parties::frmAXXX* w = codeWindow();
  ASSERT_NE(w, nullptr);
  for (const auto& [code, editable] : {std::pair{6, false}, std::pair{8, true}}) {
    w->DatXXX->recordset()->MoveFirst();
    w->DatXXX->recordset()->Find("CODICE = " + QString::number(code));
    ASSERT_FALSE(w->DatXXX->recordset()->eof());
    w->SSTab1->setTab(1);
    ASSERT_EQ(w->lockFlag(), -1);
    EXPECT_EQ(w->MaskEdBox5->isEnabled(), editable) << code;
    w->SSTab1->setTab(0);
  }
  closeWindow(w);
}

// "Nuovo" adds the Tag's placeholder in its name column, shows the new row's card under its
// lock and selects the name; a brand also gets its brand code.
TEST_P(CodeTablesTest, NewRowGetsTheTagsPlaceholderAndShowsItsCard) {
  struct Case {
    const char* opener;
    const char* catalog;
    const char* check;  // SELECT of the new row's name column
    const char* value;
  };
  const std::vector<Case> cases = {
      {"ApriAspettoMerci", "VARIE", "SELECT TIPO FROM tbAspMerc", "NUOVO"},
      {"ApriGruppiMerc", "VARIE", "SELECT TIPO FROM tbGrpMrc", "NUOV"},
      {"ApriCategorie", "CONTRATTI", "SELECT TIPO FROM tbCategoria", "NUOV"},
      {"ApriTipologie", "VARIE", "SELECT TIPANA FROM tbTipologie", "NUOVO"},
      {"ApriMarche", "VARIE", "SELECT MARCA FROM tbMarche", "NUOVO"},
      {"ApriValute", "VARIE", "SELECT XXX FROM tbValute", "NUOVO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    ASSERT_EQ(open(c.opener), 0);
    parties::frmAXXX* w = codeWindow();
    ASSERT_NE(w, nullptr);
    tool(w, "Nuovo")->click();
    EXPECT_EQ(w->SSTab1->Tab(), 1);
    EXPECT_EQ(w->lockFlag(), -1);
    EXPECT_EQ(column(catalog(c.catalog), c.check), QStringList{c.value});
    w->SSTab1->setTab(0);
    EXPECT_EQ(w->lockFlag(), 0);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    closeWindow(w);
  }
  // The brand code is the new row's code, written when the card is left.
  const QStringList codes = column(varie, "SELECT CODICE FROM tbMarche");
  ASSERT_EQ(codes.size(), 1);
  EXPECT_EQ(column(varie, "SELECT CODICE_MARC FROM tbMarche"), codes);
}

// A product group's file is chosen only on its card; a cancelled choice empties it.
TEST_P(CodeTablesTest, ProductGroupFileIsChosenOnTheCardOnly) {
  varie->Execute("INSERT INTO tbGrpMrc (TIPO, PATHH) VALUES ('VIT', 'C:\\old.pdf')");
  std::optional<QString> chosen = QString(inst->rootDir() + "/VADIZA/gruppo.pdf");
  office::setFileDialogChooser(
      [&](const QString&, const QString&, const QString&, const QString&) { return chosen; });
  ASSERT_EQ(open("ApriGruppiMerc"), 0);
  parties::frmAXXX* w = codeWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(tool(w, "Selezione File")->enabled());
  w->SSTab1->setTab(1);
  ASSERT_TRUE(tool(w, "Selezione File")->enabled());
  tool(w, "Selezione File")->click();
  w->SSTab1->setTab(0);
  EXPECT_FALSE(tool(w, "Selezione File")->enabled());
  EXPECT_EQ(column(varie, "SELECT PATHH FROM tbGrpMrc"), QStringList{"C:\\VADIZA\\gruppo.pdf"});
  chosen.reset();
  w->SSTab1->setTab(1);
  tool(w, "Selezione File")->click();
  w->SSTab1->setTab(0);
  EXPECT_EQ(column(varie, "SELECT PATHH FROM tbGrpMrc"), QStringList{""});
  office::setFileDialogChooser({});
  closeWindow(w);
}

// The sort tools re-read the list in the Tag's name order; the searches move the loaded list
// to the first match of the category's code or notes, and a box holding only the mask's
// placeholders searches nothing.
TEST_P(CodeTablesTest, SortToolsAndListSearches) {
  contratti->Execute(
      "INSERT INTO tbCategoria (TIPO, NOTE) VALUES ('BB', 'Beta'), ('AA', 'Alfa'), "
      "('CC', 'Gamma')");
  ASSERT_EQ(open("ApriCategorie"), 0);
  parties::frmAXXX* w = codeWindow();
  ASSERT_NE(w, nullptr);
  tool(w, "Ordine Decrescente")->click();
  EXPECT_EQ(values(w->DatXXX, "TIPO"), (QStringList{"CC", "BB", "AA"}));
  tool(w, "Ordine Crescente")->click();
  EXPECT_EQ(values(w->DatXXX, "TIPO"), (QStringList{"AA", "BB", "CC"}));
  const auto current = [w] { return w->DatXXX->recordset()->field("TIPO").toString(); };
  w->ElabRic(1, w->MaskEdBox8);  // blank: nothing
  EXPECT_EQ(current(), "AA");
  w->MaskEdBox8->setText("____");
  EXPECT_EQ(current(), "AA");
  w->MaskEdBox8->setText("BB");
  EXPECT_EQ(current(), "BB");
  w->MaskEdBox9->setText("Gam");
  EXPECT_EQ(current(), "CC");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  closeWindow(w);
}

// VAT registers: the new one is asked for, numbered one above the list's count read after the
// row was added, a sales register with the texts of message 776; its kind can be changed only
// above SQZ 11, and the first fifteen stay.
TEST_P(CodeTablesTest, VatRegistersAreNumberedAfterTheListAndTheFirstFifteenStay) {
  db::Connection::Ptr contab;
  parties::frmAXXX* w = openRegisters(15, contab);
  ui::Dialogs::queueAnswer(ui::vbNo);
  tool(w, "Nuovo")->click();
  EXPECT_EQ(column(contab, "SELECT SQZ FROM tbRegistri").size(), 15);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});

  tool(w, "Nuovo")->click();
  ASSERT_EQ(w->lockFlag(), -1);
  EXPECT_TRUE(w->Combo1->isEnabled());
  w->SSTab1->setTab(0);
  EXPECT_EQ(column(contab,
                   "SELECT REGIVA || '|' || TIPO || '|' || REGIVA1 || '|' || REGIVA2 "
                   "FROM tbRegistri WHERE SQZ = 16"),
            QStringList{"17|V|" + core::DizionMsg(776) + "|" + core::DizionMsg(776)});
  for (const auto& [sqz, kindEditable] : {std::pair{11, false}, std::pair{12, true}}) {
    moveTo(w, "SQZ = " + QString::number(sqz));
    w->SSTab1->setTab(1);
    ASSERT_EQ(w->lockFlag(), -1);
    EXPECT_EQ(w->Combo1->isEnabled(), kindEditable) << sqz;
    w->SSTab1->setTab(0);
  }
  ui::Dialogs::clearShown();
  moveTo(w, "SQZ = 15");
  tool(w, "Cancella")->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(119)});
  moveTo(w, "SQZ = 16");
  tool(w, "Cancella")->click();
  EXPECT_EQ(column(contab, "SELECT MAX(SQZ) FROM tbRegistri"), QStringList{"15"});
}

// A delivery-note book comes with its year tables, which a delivery note of the book can use,
// and takes them along when it is deleted after messages 3 and 504; book 1 stays.
TEST_P(CodeTablesTest, DeliveryNoteBookMakesAndDropsItsYearTables) {
  db::Connection::Ptr bolle;
  parties::frmAXXX* w = openBooks(bolle);
  ASSERT_NE(w, nullptr);
  const QString books = docengine::deliveryBooksTable("26");
  EXPECT_EQ(column(bolle, "SELECT CODICE || '|' || TIPO FROM " + books + " ORDER BY CODICE"),
            (QStringList{"1|PRINCIPALE", "2|NUOVO"}));
  const QStringList tables = {"tbMov226", "tbMovv226", "tbDocc226"};
  for (const QString& t : tables) EXPECT_TRUE(hasTable(bolle, t)) << t.toStdString();
  bolle->Execute("INSERT INTO tbMov226 (NUMERO_DOC) VALUES (1)");
  EXPECT_EQ(column(bolle, "SELECT NUMERO_DOC FROM tbMov226"), QStringList{"1"});

  ui::Dialogs::clearShown();
  moveTo(w, "CODICE = '1'");
  tool(w, "Cancella")->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(119)});
  // No to message 504 keeps the book and its tables.
  moveTo(w, "CODICE = '2'");
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbNo);
  tool(w, "Cancella")->click();
  EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(3), core::DizionMsg(504)}));
  EXPECT_EQ(column(bolle, "SELECT CODICE FROM " + books).size(), 2);
  EXPECT_TRUE(hasTable(bolle, "tbMov226"));
  moveTo(w, "CODICE = '2'");
  tool(w, "Cancella")->click();
  EXPECT_EQ(column(bolle, "SELECT CODICE FROM " + books), QStringList{"1"});
  for (const QString& t : tables) EXPECT_FALSE(hasTable(bolle, t)) << t.toStdString();
}

// A book whose row another workstation holds cannot be deleted: the deletion stops at the
// row's lock, before its year tables are touched, so the book keeps its delivery notes; once
// the row is free the same deletion goes through.
TEST_P(CodeTablesTest, ABookHeldElsewhereKeepsItsYearTablesAndNotes) {
  db::Connection::Ptr bolle;
  parties::frmAXXX* w = openBooks(bolle);
  ASSERT_NE(w, nullptr);
  const QString books = docengine::deliveryBooksTable("26");
  bolle->Execute("INSERT INTO tbMov226 (NUMERO_DOC) VALUES (7)");
  bolle->Execute("INSERT INTO tbMovv226 (NUMERO_DOC) VALUES (7)");
  const QStringList tables = {"tbMov226", "tbMovv226", "tbDocc226"};
  {
    testsupport::LockedElsewhere held(bolle, "SELECT * FROM " + books + " WHERE CODICE = '2'");
    ASSERT_TRUE(held.locked());
    moveTo(w, "CODICE = '2'");
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    tool(w, "Cancella")->click();
    const QStringList shown = boxTexts();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), core::DizionMsg(3));
    EXPECT_TRUE(shown.last().contains("ANNA")) << shown.join("|").toStdString();
    EXPECT_EQ(column(bolle, "SELECT CODICE FROM " + books + " ORDER BY CODICE"),
              (QStringList{"1", "2"}));
    for (const QString& t : tables) ASSERT_TRUE(hasTable(bolle, t)) << t.toStdString();
    EXPECT_EQ(column(bolle, "SELECT NUMERO_DOC FROM tbMov226"), QStringList{"7"});
    EXPECT_EQ(column(bolle, "SELECT NUMERO_DOC FROM tbMovv226"), QStringList{"7"});
  }
  moveTo(w, "CODICE = '2'");
  ui::Dialogs::clearShown();
  tool(w, "Cancella")->click();
  EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(3), core::DizionMsg(504)}));
  EXPECT_EQ(column(bolle, "SELECT CODICE FROM " + books), QStringList{"1"});
  for (const QString& t : tables) EXPECT_FALSE(hasTable(bolle, t)) << t.toStdString();
}

// The in-use and order checks of a deletion: an Intrastat transport mode that a causal uses
// (354), and till departments other than the last (355).
TEST_P(CodeTablesTest, CodesInUseAndTillDepartmentsOutOfOrderStay) {
  const QString anniPath = core::session().PathDitta + "ANNI.mdf";
  auto anni = inst->open(anniPath);
  anni->Execute("INSERT INTO tbItModi (XXX) VALUES ('STRADA'), ('MARE')");
  const QStringList modes = column(anni, "SELECT CODICE FROM tbItModi ORDER BY CODICE");
  ASSERT_EQ(modes.size(), 2);
  anni->Execute("INSERT INTO tbItCausali (CODICE, XXX, CodModi) VALUES (1, 'ACQUISTO', ?)",
                {modes[0].toInt()});
  parties::frmAXXX* w =
      openTag("Modi Trasporto", anniPath, "SELECT * FROM tbItModi ORDER BY CODICE");
  tool(w, "Cancella")->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(354)});
  moveTo(w, "CODICE = " + modes[1]);
  tool(w, "Cancella")->click();
  EXPECT_EQ(column(anni, "SELECT CODICE FROM tbItModi"), QStringList{modes[0]});
  closeTag();

  varie->Execute("INSERT INTO tbReparti (XXX) VALUES ('A'), ('B'), ('C')");
  w = openTag("Reparti Cassa", core::session().PathAltro + "VARIE.mdf",
              "SELECT * FROM tbReparti ORDER BY CODICE");
  ui::Dialogs::clearShown();
  tool(w, "Cancella")->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(355)});
  w->DatXXX->recordset()->MoveLast();
  tool(w, "Cancella")->click();
  EXPECT_EQ(column(varie, "SELECT XXX FROM tbReparti ORDER BY CODICE"), (QStringList{"A", "B"}));
}

// The Tags that no main-window tool opens choose their table and new row's value as the window
// derives them.
TEST_P(CodeTablesTest, TagsWithoutAnOpenerChooseTheirTableAndNewValue) {
  struct Case {
    const char* tag;
    const char* catalog;  // designed path below PathAltro or PathDitta
    bool company;
    const char* table;
    const char* check;
    const char* value;
  };
  const std::vector<Case> cases = {
      {"Nomenclature", "ANNI.mdf", true, "tbItNomencl", "SELECT CODICE FROM tbItNomencl",
       "00000000"},
      {"Stati Lavorazione", "COMMESSE.mdf", true, "tbStatiLav", "SELECT TIPO FROM tbStatiLav",
       "NUOV"},
      {"Varianti Distinta 2", "VARIE.mdf", false, "tbVarianti1", "SELECT XXX FROM tbVarianti1",
       "NUOVO"},
      {"Nazioni", "VARIE.mdf", false, "tbNazioni", "SELECT NAZIONE FROM tbNazioni", "NUOVO"},
      {"Colori Materiale", "VARIE.mdf", false, "tbColori", "SELECT XXX FROM tbColori", "NUOVO"},
      {"Tipologie Liste Prelievo", "COMMESSE.mdf", true, "tbTipoLP", "SELECT XXX FROM tbTipoLP",
       "NUOVO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const QString path =
        (c.company ? core::session().PathDitta : core::session().PathAltro) + c.catalog;
    auto cn = inst->open(path);
    parties::frmAXXX* w = openTag(c.tag, path, QString("SELECT * FROM ") + c.table);
    EXPECT_EQ(w->table(), c.table);
    tool(w, "Nuovo")->click();
    EXPECT_EQ(w->lockFlag(), -1);
    w->SSTab1->setTab(0);
    EXPECT_EQ(column(cn, c.check), QStringList{c.value});
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    closeTag();
  }
}

// "Stampa" on the list runs the table's list report in the viewer.
TEST_P(CodeTablesTest, StampaShowsTheTablesListReport) {
  core::Session& s = core::session();
  s.PathStampe = "C:\\VADIZA\\CONDIVISA\\STAMPE\\";
  ASSERT_EQ(print::installReportTemplates("C:\\VADIZA\\CONDIVISA\\"), QString());
  varie->Execute("INSERT INTO tbMarche (CODICE_MARC, MARCA) VALUES ('A1', 'ALFA')");
  struct Case {
    const char* opener;
    const char* report;
  };
  const std::vector<Case> cases = {
      {"ApriAspettoMerci", "aspmerc.rpt"}, {"ApriCategorie", "categoriecontr.rpt"},
      {"ApriTipologie", "tipana.rpt"},     {"ApriGruppiMerc", "grpmrc.rpt"},
      {"ApriMarche", "marche.rpt"},        {"ApriValute", "valute.rpt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    ASSERT_EQ(open(c.opener), 0);
    parties::frmAXXX* w = codeWindow();
    ASSERT_NE(w, nullptr);
    tool(w, "Stampa")->click();
    QList<print::frmSttpV*> viewers;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<print::frmSttpV*>(top); v && v->isVisible()) viewers << v;
    ASSERT_EQ(viewers.size(), 1);
    EXPECT_TRUE(viewers[0]->Text1->text().endsWith(c.report))
        << viewers[0]->Text1->text().toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    viewers[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    closeWindow(w);
  }
}

// The main window's "Anagrafiche" tools open the code-table window on their tables, held off
// while it is open, and the window adds and deletes rows there.
TEST_P(CodeTablesTest, MainWindowToolsOpenTheCodeTableWindowThatAddsAndDeletes) {
  struct Case {
    const char* tool;
    const char* tag;
    const char* catalog;
    const char* count;
  };
  const std::vector<Case> cases = {
      {"Aspetto Merci", "Aspetto Merci", "VARIE", "SELECT CODICE_MER FROM tbAspMerc"},
      {"Categorie", "Categorie Contratti", "CONTRATTI", "SELECT CODICE_MRC FROM tbCategoria"},
      {"Tipologie Anagr.", "Tipologie", "VARIE", "SELECT CODICE FROM tbTipologie"},
      {"Gruppi Merc.", "Gruppi Merceologici", "VARIE", "SELECT CODICE_MRC FROM tbGrpMrc"},
      {"Marche", "Marche Articoli", "VARIE", "SELECT CODICE FROM tbMarche"},
      {"Valute", "Valute", "VARIE", "SELECT CODICE FROM tbValute"},
  };
  // The euro as a new installation has it: a new currency is numbered after it.
  varie->Execute("INSERT INTO tbValute (CODICE, XXX) VALUES (6, 'EURO')");
  if (GetParam() == Backend::PostgreSQL)
    db::ops::reseed(*varie, "tbvalute", "codice", 6);
  else
    db::ops::reseed(*varie, "tbValute", "CODICE", 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    const int before = int(column(catalog(c.catalog), c.count).size());
    ui::Tool* mainTool = main->ActiveBarPrc->tool("Anagrafiche", c.tool);
    mainTool->click();
    parties::frmAXXX* w = codeWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ui::Tag(w), c.tag);
    EXPECT_FALSE(mainTool->enabled());
    tool(w, "Nuovo")->click();
    ASSERT_EQ(w->lockFlag(), -1);
    w->SSTab1->setTab(0);
    EXPECT_EQ(column(catalog(c.catalog), c.count).size(), before + 1);
    // Leaving the card kept the list on the new row.
    tool(w, "Cancella")->click();
    EXPECT_EQ(column(catalog(c.catalog), c.count).size(), before);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
    ui::Dialogs::clearShown();
    closeWindow(w);
    EXPECT_TRUE(mainTool->enabled());
  }
}

// A brand cannot leave its brand code blank: message 353 and the focus back in the box.
TEST_P(CodeTablesTest, BrandCodeIsRequired) {
  varie->Execute("INSERT INTO tbMarche (CODICE_MARC, MARCA) VALUES ('', 'ALFA')");
  parties::frmAXXX* w = openCard("ApriMarche");
  ASSERT_NE(w, nullptr);
  w->MaskEdBox3->setFocus();
  QApplication::processEvents();
  w->MaskEdBox2->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(353)});
  EXPECT_TRUE(w->MaskEdBox3->hasFocus());
  QTest::keyClicks(w->MaskEdBox3, "AL");
  w->MaskEdBox2->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(boxTexts().size(), 1);
  w->SSTab1->setTab(0);
  EXPECT_EQ(column(varie, "SELECT CODICE_MARC FROM tbMarche"), QStringList{"AL"});
  closeWindow(w);
}

// The card's own checks: a currency's decimals must be a number (message 223, the box keeps the
// focus and its value); a number is normalised and stored.
TEST_P(CodeTablesTest, CurrencyDecimalsMustBeANumber) {
  varie->Execute("INSERT INTO tbValute (XXX, SIGLA, DECIMALI) VALUES ('EURO', 'EUR', 2)");
  ASSERT_EQ(open("ApriValute"), 0);
  parties::frmAXXX* w = codeWindow();
  ASSERT_NE(w, nullptr);
  moveTo(w, "XXX = 'EURO'");
  w->SSTab1->setTab(1);
  ASSERT_EQ(w->lockFlag(), -1);
  QApplication::setActiveWindow(w->window());
  const QString before = w->MaskEdBox6->text();
  const auto typeAndLeave = [w](const QString& text) {
    w->MaskEdBox6->setFocus();
    QApplication::processEvents();
    w->MaskEdBox6->selectAll();
    QTest::keyClicks(w->MaskEdBox6, text);
    w->MaskEdBox2->setFocus();
    QApplication::processEvents();
  };
  typeAndLeave("x");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(223)});
  EXPECT_TRUE(w->MaskEdBox6->hasFocus());
  EXPECT_EQ(w->MaskEdBox6->text(), before);
  ui::Dialogs::clearShown();
  typeAndLeave("3");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(w->MaskEdBox2->hasFocus());
  w->SSTab1->setTab(0);
  EXPECT_EQ(column(varie, "SELECT DECIMALI FROM tbValute WHERE XXX = 'EURO'"), QStringList{"3"});
  closeWindow(w);
}

// A brand's supplier comes from the counterparty picker of suppliers: the confirmed one's code
// is written into the brand's row.
TEST_P(CodeTablesTest, BrandSupplierIsPickedAmongTheSuppliers) {
  auto clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
  clienti->Execute(
      "INSERT INTO tbFornitori (CODICE, NOMINATIVO) VALUES (4, 'ALFA FORNITURE'), "
      "(7, 'BETA FORNITURE')");
  clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (7, 'CLIENTE SETTE')");
  varie->Execute("INSERT INTO tbMarche (CODICE_MARC, MARCA) VALUES ('AL', 'ALFA')");
  parties::frmAXXX* w = openCard("ApriMarche");
  ASSERT_NE(w, nullptr);
  QStringList listed;
  testsupport::whenModalShown<pickers::frmSeekCF>(
      [&](pickers::frmSeekCF& p) {
        db::Recordset::Ptr rs = p.DatSeekCF->recordset();
        for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
          listed << rs->field("NOMINATIVO").toString();
        rs->MoveFirst();
        rs->Find("CODICE = 7");
        QTest::keyClick(p.MaskEdBox2, Qt::Key_F2);
      },
      200);
  w->Command1->click();
  EXPECT_EQ(listed, (QStringList{"ALFA FORNITURE", "BETA FORNITURE"}));
  EXPECT_EQ(w->MaskEdBox7->text().trimmed(), "7");
  w->SSTab1->setTab(0);
  EXPECT_EQ(column(varie, "SELECT CODICE_CF FROM tbMarche"), QStringList{"7"});
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  closeWindow(w);
}

// A product group's accounts: a partial code leaving its box opens the chart's picker on the
// accounts it begins, and the picked account completes the box and the row.
TEST_P(CodeTablesTest, AccountFieldsAreCompletedFromTheChart) {
  auto contab = inst->open(core::session().PathDitta + "CONTAB.mdf");
  contab->Execute(
      "INSERT INTO tbPConti (CODCONTO, DESCR1) VALUES ('120001', 'CASSA'), ('120002', 'BANCA'), "
      "('130001', 'ALTRO')");
  varie->Execute("INSERT INTO tbGrpMrc (TIPO) VALUES ('VIT')");
  parties::frmAXXX* w = openCard("ApriGruppiMerc");
  ASSERT_NE(w, nullptr);
  const struct {
    ui::MaskEdBox* box;
    const char* column;
  } boxes[] = {
      {w->MaskEdBox46, "PCPART"}, {w->MaskEdBox10, "PCPARTA"}, {w->MaskEdBox11, "PCPARTV"}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.column);
    QApplication::setActiveWindow(w->window());
    b.box->setFocus();
    QApplication::processEvents();
    b.box->selectAll();
    QTest::keyClicks(b.box, "12");
    QStringList listed;
    w->MaskEdBox2->setFocus();
    testsupport::whenModalShown<pickers::frmSeekXXX>([&](pickers::frmSeekXXX& p) {
      db::Recordset& r = *p.DatXXX->recordset();
      for (r.MoveFirst(); !r.eof(); r.MoveNext()) listed << r.field("CODCONTO").toString();
      r.setAbsolutePosition(2);
      QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
    });
    QApplication::processEvents();
    EXPECT_EQ(listed, (QStringList{"120001", "120002"}));
    EXPECT_EQ(b.box->text().trimmed(), "120002");
  }
  w->SSTab1->setTab(0);
  EXPECT_EQ(column(varie, "SELECT PCPART || '/' || PCPARTA || '/' || PCPARTV FROM tbGrpMrc"),
            QStringList{"120002/120002/120002"});
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  closeWindow(w);
}

// The register kind and the main category of a category are chosen in Combo1 and written into
// the card's row.
TEST_P(CodeTablesTest, Combo1ChoosesTheRegisterKindAndTheMainCategory) {
  db::Connection::Ptr contab;
  parties::frmAXXX* w = openRegisters(12, contab);
  moveTo(w, "REGIVA = 12");
  w->SSTab1->setTab(1);
  ASSERT_TRUE(w->Combo1->isEnabled());
  ASSERT_EQ(w->Combo1->count(), 4);
  EXPECT_EQ(w->Combo1->itemText(1), "Acquisti");
  EXPECT_EQ(w->Combo1->currentIndex(), 0) << "a sales register";
  w->Combo1->setCurrentIndex(2);
  Q_EMIT w->Combo1->activated(2);
  w->SSTab1->setTab(0);
  EXPECT_EQ(column(contab, "SELECT TIPO FROM tbRegistri WHERE REGIVA = 12"), QStringList{"C"});
  closeTag();

  varie->Execute(
      "INSERT INTO tbSettori (XXX, SOTTOCATEGORIA) VALUES ('UTENSILI', NULL), ('VITI', ''), "
      "('BULLONI', 'VITI')");
  w = openTag("Categorie", core::session().PathAltro + "VARIE.mdf",
              "SELECT * FROM tbSettori ORDER BY XXX");
  moveTo(w, "XXX = 'BULLONI'");
  w->SSTab1->setTab(1);
  QStringList items;
  for (int i = 0; i < w->Combo1->count(); ++i) items << w->Combo1->itemText(i);
  EXPECT_EQ(items, (QStringList{"", "UTENSILI", "VITI"}));
  EXPECT_EQ(w->Combo1->currentText(), "VITI");
  w->Combo1->setCurrentIndex(1);
  Q_EMIT w->Combo1->activated(1);
  w->SSTab1->setTab(0);
  EXPECT_EQ(column(varie, "SELECT SOTTOCATEGORIA FROM tbSettori WHERE XXX = 'BULLONI'"),
            QStringList{"UTENSILI"});
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

ZUMEL_BOTH_BACKENDS(CodeTablesTest);

}  // namespace
