// Window and toolbar texts from the dictionary, applied to real widgets, on both backends.

#include "core/text/dizionform.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "platform/db/recordset.h"
#include "platform/ui/toolbands.h"
#include "tests/support/core_fixture.h"

namespace {

using coretest::CoreDbTest;
using platform::db::Connection;
using platform::db::Recordset;
using platform::ui::BandKind;
using platform::ui::ToolBands;
using platform::ui::ToolType;
namespace ui = platform::ui;

// A small window as designed: Italian texts everywhere.
struct TestWindow {
  // Declared first because the widgets below take &win as parent in their initialisers, and
  // members are built in order of declaration. The window owns them and deletes them with itself.
  QDialog win;  // the windows of the program are dialogs
  QLabel* label1 = new QLabel("Cliente", &win);
  QLabel* label2 = new QLabel("Nota", &win);
  QPushButton* command1 = new QPushButton("Salva", &win);
  QCheckBox* check1 = new QCheckBox("Attivo", &win);
  QGroupBox* frame1 = new QGroupBox("Dati", &win);
  QTabWidget* tab = new QTabWidget(&win);
  QTableWidget* grid = new QTableWidget(0, 4, &win);
  QLineEdit* text5 = new QLineEdit("Mario", &win);
  QTreeWidget* list = new QTreeWidget(&win);
  QTableWidget* flex = new QTableWidget(2, 2, &win);
  ToolBands* bar = nullptr;

  TestWindow() {
    win.setObjectName("frmProva");
    win.setWindowTitle("Prova");
    auto* layout = new QVBoxLayout(&win);
    for (QWidget* w : std::initializer_list<QWidget*>{label1, label2, command1, check1, frame1, tab,
                                                      grid, text5, list, flex})
      layout->addWidget(w);
    // The OBJJ column of the rows refers to these object names. A control renamed here without its
    // row would turn that row into one for a control the window lacks, which ends the pass with an
    // error box.
    label1->setObjectName("Label1");
    label2->setObjectName("Label2");
    command1->setObjectName("Command1");
    check1->setObjectName("Check1");
    frame1->setObjectName("Frame1");
    tab->setObjectName("SSTab1");
    for (const char* t : {"Generale", "Indirizzi", "Note"})
      tab->addTab(new QWidget, QString::fromLatin1(t));
    grid->setObjectName("GridMov");
    grid->setHorizontalHeaderLabels({"Codice", "Nome", "Importo", "Chiuso"});
    text5->setObjectName("Text5");
    list->setObjectName("ListView1");
    list->setHeaderLabels({"Data", "Testo"});
    flex->setObjectName("MSHFGrid1");
    // This grid carries its headings in the cells of row 0. texts() dereferences the item at (0,
    // 1), so it has to be set here.
    flex->setItem(0, 0, new QTableWidgetItem("Codice"));
    flex->setItem(0, 1, new QTableWidgetItem("Descrizione"));
    bar = new ToolBands(&win, layout, "ActiveBar21");
    auto* band = bar->addBand("Principale", BandKind::ToolBar);
    band->addTool("Nuovo", {.caption = "Nuovo"});
    band->addTool("Salva", {.caption = "Salva", .toolTip = "Salva la scheda"});
  }

  // Asks the model, so that the column format roles can be read the same way as the heading. A
  // role that was not set gives an invalid QVariant and so an empty string.
  QString gridHeader(int col, int role = Qt::DisplayRole) const {
    return grid->model()->headerData(col, Qt::Horizontal, role).toString();
  }
  // Every text the rows below may change, in one list.
  QStringList texts() const {
    // The order is shared with kItalian and kEnglish, and tests patch single entries by position:
    // 6 is the title of frame1, 8 the second tab. A text added here needs its place in both lists.
    return {win.windowTitle(),
            label1->text(),
            label2->text(),
            command1->text(),
            command1->toolTip(),
            check1->text(),
            frame1->title(),
            tab->tabText(0),
            tab->tabText(1),
            tab->tabText(2),
            gridHeader(0),
            gridHeader(1),
            gridHeader(2),
            text5->text(),
            list->headerItem()->text(0),
            list->headerItem()->text(1),
            flex->item(0, 1)->text(),
            bar->at("Principale", "Nuovo").caption(),
            bar->at("Principale", "Salva").toolTip()};
  }
};

const QStringList kItalian = {"Prova",  "Cliente",     "Nota",     "Salva",          "",
                              "Attivo", "Dati",        "Generale", "Indirizzi",      "Note",
                              "Codice", "Nome",        "Importo",  "Mario",          "Data",
                              "Testo",  "Descrizione", "Nuovo",    "Salva la scheda"};
// What windowRows() gives without its last row. "Nota" stays because its English text is blank;
// "Importo", "Mario" and "Testo" stay because no row names them.
const QStringList kEnglish = {
    "Test",   "Customer",    "Nota",    "Save",           "Saves the record",
    "Active", "Data",        "General", "Indirizzi",      "Notes",
    "Code",   "Name",        "Importo", "Mario",          "Date",
    "Testo",  "Description", "New",     "Save the record"};

// Gives each test an empty tbForm and a session whose dictionary is already open, so that a test
// only has to insert its rows and choose the language.
class DizionFormTest : public CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    core::Session& s = core::session();
    Recordset::Ptr none;
    // Zero means success. The call fills dict, which the lines below use, so a failure has to end
    // the setup here.
    ASSERT_EQ(
        core::ApriDBAdo(nullptr, nullptr, s.PathAltro + "DIZIONARI.mdf", QString(), dict, none), 0);
    dict->Execute("DELETE FROM tbForm");
    // The session gets the same connection that form() inserts through. DizionAperto goes with it,
    // as it does when DizionTraduz opens the dictionary itself.
    s.CnDizion = dict;
    s.DizionAperto = true;
    s.IsoPaese = "IT";
  }
  void TearDown() override {
    // The session outlives the test: a recordset left in it would outlive the database layer
    // (the error box's message lookup leaves one too).
    core::session().RsDizForm.reset();
    core::session().RsDizMsg.reset();
    core::session().RsDizMemo.reset();
    CoreDbTest::TearDown();
  }

  // The two values change together: "English" goes with "2" and "Default" with "1". With this pair
  // the controls take the texts of STRINGA2.
  static void english() {
    core::session().Dizionario = "English";
    core::session().ColLingua = "2";
  }

  // One tbForm row; a null QVariant stands for NULL.
  void form(int numero, const QString& objj, const QString& it, const QVariant& en,
            const QVariant& rif1 = QVariant(), bool tooltip = false,
            const QVariant& ord = QVariant(), const QString& category = "frmProva", int sw = 4,
            const QVariant& rif2 = QVariant(), const QVariant& rif3 = QVariant()) {
    // The values bind by position, so they follow the column list and not the parameters of
    // form(). A tooltip row stores -1, another row 0.
    dict->Execute(
        "INSERT INTO tbForm (NUMERO, SW, CATEGORIA, ORD, OBJJ, STRINGA1, STRINGA2, TOOLTIPTEXT, "
        "RIF1, RIF2, RIF3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {numero, sw, category, ord, objj, it, en, tooltip ? -1 : 0, rif1, rif2, rif3});
  }

  // The rows of the test window in English, with rows that must not apply.
  void windowRows() {
    const QVariant null;
    // A row whose OBJJ is the window's own name gives the window title.
    form(1, "frmProva", "Prova", "Test");
    form(2, "Label1", "Cliente", "Customer");
    form(3, "Label2", "Nota", "   ");  // no English text: stays
    form(4, "Command1", "Salva", "Save");
    form(5, " Command1 ", "Salva la scheda", "Saves the record", null, true);  // name trimmed
    form(6, "Check1", "Attivo", "Active");
    form(7, "Frame1", "Dati", "Data");
    // Tabs count from 0, so RIF1 0 is "Generale" and 2 is "Note". The columns of GridMov and
    // MSHFGrid1 count the same way.
    form(8, "SSTab1", "Generale", "General", 0);
    form(9, "SSTab1", "Note", "Notes", 2);
    form(10, "GridMov", "Codice", "Code", 0);
    form(11, "GridMov", "Nome", "Name", 1);
    form(12, "ListView1", "Data", "Date", 1);  // headers count from 1
    form(13, "MSHFGrid1", "Descrizione", "Description", 1);
    // For a tool, RIF2 names the band and RIF3 the tool in it, while RIF1 stays null. The next row
    // has blanks around both names, which must be trimmed for it to find its tool.
    form(14, "ActiveBar21", "Nuovo", "New", null, false, null, "frmProva", 4, "Principale",
         "Nuovo");
    form(15, "ActiveBar21", "Salva la scheda", "Save the record", null, true, null, "frmProva", 4,
         " Principale", "Salva ");
    // Another window, another edition, a variant, a blank variant code (ordinary row).
    form(20, "Label1", "Cliente", "Other window", null, false, null, "frmAltro");
    // Comes after row 2 and names the same label. If a pass for edition 4 read it too, "Other
    // edition" would be the text left on the label.
    form(21, "Label1", "Cliente", "Other edition", null, false, null, "frmProva", 0);
    form(22, "Frame1", "Dati", "Variant 50", null, false, "50");
    form(23, "SSTab1", "Indirizzi", "Addresses", 1, false, "  ");
  }

  Connection::Ptr dict;
};

TEST_P(DizionFormTest, EnglishUserGetsEveryCaptionItalianKeepsTheDesign) {
  windowRows();
  {
    TestWindow w;
    // Checks the design first, so that the same list after the call shows that nothing was
    // changed.
    ASSERT_EQ(w.texts(), kItalian);
    core::session().Dizionario = "Default";
    core::session().ColLingua = "1";
    core::DizionForm(4, "frmProva", &w.win);
    EXPECT_EQ(w.texts(), kItalian);
    EXPECT_EQ(core::session().RsDizForm, nullptr);  // nothing was read
    EXPECT_TRUE(boxes().empty());
  }
  TestWindow w;
  english();
  core::DizionForm(4, "frmProva", &w.win);
  QStringList expected = kEnglish;
  expected[8] = "Addresses";  // the row whose variant code is blank is an ordinary row
  EXPECT_EQ(w.texts(), expected);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
  // The new text has to reach the QAction too, not just the value the tool reports.
  EXPECT_EQ(w.bar->at("Principale", "Salva").action()->toolTip(), "Save the record");
}

TEST_P(DizionFormTest, AWindowTakesItsTextsWhenItFirstShows) {
  windowRows();
  core::applyWindowTextsAtFirstShow();
  core::applyWindowTextsAtFirstShow();  // installed once
  english();
  {
    // A window shown without its opener: its texts as it shows, the first time only.
    TestWindow w;
    w.win.show();
    EXPECT_EQ(w.label1->text(), "Customer");
    EXPECT_EQ(w.bar->at("Principale", "Nuovo").caption(), "New");
    // Puts the Italian text back, so that a second pass at the next show would be noticed as
    // "Customer".
    w.label1->setText("Cliente");
    w.win.hide();
    w.win.show();
    EXPECT_EQ(w.label1->text(), "Cliente");
  }
  {
    // A window whose initialisation applied its texts gets no second pass.
    TestWindow w;
    core::DizionForm(4, "frmProva", &w.win);
    // No row holds this text. It survives the show only if the pass made above counts as the
    // window's first.
    w.label1->setText("Dopo");
    w.win.show();
    EXPECT_EQ(w.label1->text(), "Dopo");
  }
  {
    // A window that applies its texts itself, later, is left to do so.
    TestWindow w;
    // After this call neither applyWindowTexts() nor the first show may touch the window, so the
    // label keeps its design text.
    core::windowAppliesItsOwnTexts(&w.win);
    core::applyWindowTexts(&w.win);
    w.win.show();
    EXPECT_EQ(w.label1->text(), "Cliente");
  }
  {
    // Another edition's pass leaves the program's own rows to the first show.
    TestWindow w;
    // Edition 0 applies row 21. The show then replaces "Other edition" with "Customer" although
    // STRINGA1 says "Cliente": a row finds its control by name, not by the text it has at the
    // time.
    core::DizionForm(0, "frmProva", &w.win);
    EXPECT_EQ(w.label1->text(), "Other edition");
    w.win.show();
    EXPECT_EQ(w.label1->text(), "Customer");
  }
  core::session().Dizionario = "Default";
  core::session().ColLingua = "1";
  TestWindow w;
  w.win.show();
  EXPECT_EQ(w.texts(), kItalian);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

TEST_P(DizionFormTest, VariantGetsOnlyItsRows) {
  windowRows();
  TestWindow w;
  english();
  // With a variant code, row 22 applies and the ordinary rows do not, so entry 6 is the one change
  // from the Italian list.
  core::DizionForm(4, "frmProva", &w.win, "50");
  QStringList expected = kItalian;
  expected[6] = "Variant 50";
  EXPECT_EQ(w.texts(), expected);
  EXPECT_TRUE(boxes().empty());
}

TEST_P(DizionFormTest, GridFormatsOnlyOutsideItaly) {
  // RIF1 carries both the kind of text and the column. 103 is 100 + 3, the number format of column
  // 3; 203 and 253 give the same column its texts for false and for true.
  form(1, "GridMov", "#.##0,00", "#,##0.00", 103);
  form(2, "GridMov", "No", "No", 200 + 3);
  form(3, "GridMov", "Sì", "Yes", 250 + 3);
  form(4, "GridMov", "Importo", "Amount", 2, true);  // a tooltip row names a column too
  // 300 lies above the ranges in use. The row must be passed over without an error box.
  form(5, "GridMov", "?", "Beyond the ranges", 300);
  form(6, "GridMov", "Griglia", "Grid tip", QVariant(), true);  // no column: the grid's tooltip
  // The language is English in both cases. The country alone decides whether the formats apply,
  // while the heading and the tooltip arrive either way.
  struct Case {
    const char* country;
    bool formats;
  };
  for (const Case& c : {Case{"US", true}, Case{"IT", false}}) {
    TestWindow w;
    core::session().IsoPaese = QString::fromLatin1(c.country);
    english();
    core::DizionForm(4, "frmProva", &w.win);
    EXPECT_EQ(w.gridHeader(3, core::ColumnNumberFormatRole), c.formats ? "#,##0.00" : "")
        << c.country;
    EXPECT_EQ(w.gridHeader(3, core::ColumnFalseTextRole), c.formats ? "No" : "") << c.country;
    EXPECT_EQ(w.gridHeader(3, core::ColumnTrueTextRole), c.formats ? "Yes" : "") << c.country;
    EXPECT_EQ(w.gridHeader(3), "Chiuso") << c.country;
    EXPECT_EQ(w.gridHeader(2), "Amount") << c.country;
    EXPECT_EQ(w.grid->toolTip(), "Grid tip") << c.country;
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_P(DizionFormTest, TextBoxCaptionAndTooltip) {
  // The box holds "Mario", not "Rossi", and still becomes "Smith": the Italian text of a row is
  // not compared with the control.
  form(1, "Text5", "Rossi", "Smith");
  form(2, "Text5", "Cognome", "Surname", QVariant(), true);
  // With the tooltip flag the text goes to the whole tab control, and RIF1 0 does not make it the
  // caption of the first tab.
  form(3, "SSTab1", "Schede", "Pages", 0, true);  // a tab control's tooltip row
  TestWindow w;
  english();
  core::DizionForm(4, "frmProva", &w.win);
  EXPECT_EQ(w.text5->text(), "Smith");
  EXPECT_EQ(w.text5->toolTip(), "Surname");
  EXPECT_EQ(w.tab->toolTip(), "Pages");
  EXPECT_EQ(w.tab->tabText(0), "Generale");
}

TEST_P(DizionFormTest, FirstFailureEndsThePass) {
  struct Case {
    const char* objj;
    // Three cases lie just outside the range: tab 3 where 0 to 2 exist, column 4 where 0 to 3
    // exist, and header 0 where headers count from 1.
    QVariant rif1;
    QVariant rif2;
    QVariant rif3;
  };
  // A control the window lacks, a tab, column or header it lacks, a tool its bands lack.
  const std::vector<Case> cases = {
      {"LabelX", {}, {}, {}},
      {"SSTab1", 3, {}, {}},
      {"GridMov", 4, {}, {}},
      {"ListView1", 0, {}, {}},
      {"ActiveBar21", {}, "Principale", "Stampa"},
      {"ActiveBar21", {}, "Secondaria", "Nuovo"},
      // A row without a control's name names none (no control of the window takes its text).
      {"", {}, {}, {}},
  };
  for (const Case& c : cases) {
    dict->Execute("DELETE FROM tbForm");
    // Row 1 has to be applied, row 2 to fail and row 3 to stay unread. "Customer" on the label and
    // "Salva" on the button show that the pass ended between them.
    form(1, "Label1", "Cliente", "Customer");
    form(2, c.objj, "x", "y", c.rif1, false, QVariant(), "frmProva", 4, c.rif2, c.rif3);
    form(3, "Command1", "Salva", "Save");
    TestWindow w;
    english();
    // Forgets the box of the case before, since the check below expects exactly one.
    ui::Dialogs::clearShown();
    core::DizionForm(4, "frmProva", &w.win);
    EXPECT_EQ(w.label1->text(), "Customer") << c.objj;
    EXPECT_EQ(w.command1->text(), "Salva") << c.objj;
    ASSERT_EQ(boxes().size(), 1u) << c.objj;
    const QString text = boxes()[0].text;
    EXPECT_TRUE(text.contains("Sect. DizionForm()\r\n[Category: frmProva Ref. " +
                              QString::fromLatin1(c.objj) + "]"))
        << text.toStdString();
  }
  // A failed pass must not leave an override cursor on the application.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The main toolbar's captions and description texts.
class DizionTraduzTest : public CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    core::Session& s = core::session();
    // A separate connection, closed again below. The session is left without an open dictionary,
    // so DizionTraduz has to open it itself.
    Connection::Ptr cn = inst->open(s.PathAltro + "DIZIONARI.mdf");
    auto menu = [&](int numero, const QVariant& band, const QVariant& id, int sw,
                    const QVariant& en) {
      cn->Execute(
          "INSERT INTO tbMenu (NUMERO, MENU, ID, SW, STRINGA1, STRINGA2) "
          "VALUES (?, ?, ?, ?, ?, ?)",
          {numero, band, id, sw, QStringLiteral("it"), en});
    };
    // A row finds its tool by band name and ID. The next two rows test a band name with blanks
    // around it and a child band written as a path.
    menu(1, "Contratti", 11, 4, "Customer contracts");
    menu(2, " Agenzia ", 102, 4, "Resources");
    menu(3, "zVerticale/Gestione", 84, 4, "Staff");
    // Rows 4 to 7 must change nothing, each for its own reason: another edition, a blank band, no
    // ID, a blank English text.
    menu(4, "Contratti", 12, 0, "Other edition");
    menu(5, "  ", 12, 4, "No band");
    menu(6, "Contratti", QVariant(), 4, "No tool");
    menu(7, "Contratti", 12, 4, " ");
    cn->Execute("INSERT INTO tbToolbar (MENU, ID, SW, STRINGA2) VALUES (?, ?, ?, ?)",
                {"Contratti", 11, 4, "Customer contract register"});
    cn->Execute("INSERT INTO tbToolbar (MENU, ID, SW, STRINGA2) VALUES (?, ?, ?, ?)",
                {"Contratti", 12, 9, "Other edition"});
    cn->Close();

    bar = new ToolBands(&win, "ActiveBarPrc");
    auto* contr = bar->addBand("Contratti", BandKind::Popup);
    // The rows refer to the IDs, the tests to the tool names. "GestPers" exists in two bands, with
    // ID 102 in one and 84 in the other.
    contr->addTool("Contratti", {.caption = "Contratti Cliente", .id = 11});
    contr->addTool("Attività", {.caption = "Attività ...", .id = 12});
    bar->addBand("Agenzia", BandKind::Popup)
        ->addTool("GestPers", {.caption = "Risorse", .id = 102});
    bar->addBand("zVerticale", BandKind::SideBar)
        ->addChildBand("Gestione", "Agency")
        ->addTool("GestPers", {.caption = "Resources", .id = 84});
    s.Dizionario = "English";
    s.ColLingua = "2";
  }
  void TearDown() override {
    // The session outlives the test: a recordset left in it would outlive the database layer
    // (the error box's message lookup leaves one too).
    core::session().RsDizForm.reset();
    core::session().RsDizMsg.reset();
    core::session().RsDizMemo.reset();
    CoreDbTest::TearDown();
  }

  QMainWindow win;
  ToolBands* bar = nullptr;
};

TEST_P(DizionTraduzTest, CaptionsAndDescriptionsByBandAndNumber) {
  ASSERT_FALSE(core::session().DizionAperto);
  core::DizionTraduz("4", bar);
  EXPECT_TRUE(core::session().DizionAperto);
  EXPECT_TRUE(core::session().CnDizion && core::session().CnDizion->isOpen());
  EXPECT_EQ(bar->at("Contratti", "Contratti").caption(), "Customer contracts");
  EXPECT_EQ(bar->at("Contratti", "Contratti").description(), "Customer contract register");
  EXPECT_EQ(bar->at("Contratti", "Attività").caption(), "Attività ...");
  EXPECT_EQ(bar->at("Contratti", "Attività").description(), "");
  EXPECT_EQ(bar->at("Agenzia", "GestPers").caption(), "Resources");
  EXPECT_EQ(bar->at("zVerticale/Gestione", "GestPers").caption(), "Staff");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("\n").toStdString();
}

TEST_P(DizionTraduzTest, DefaultDictionaryAndMissingTool) {
  core::session().Dizionario = "Default";
  // With the default dictionary the call does not even open the connection, so the flag stays
  // false.
  core::DizionTraduz("4", bar);
  EXPECT_FALSE(core::session().DizionAperto);
  EXPECT_EQ(bar->at("Contratti", "Contratti").caption(), "Contratti Cliente");

  // A row for a tool the toolbar lacks: the error box, and the texts applied so far stay.
  core::session().Dizionario = "English";
  // Row 2 now points to a tool that is gone. Row 1 is applied before it, row 3 is not reached, so
  // "Staff" does not appear, and the descriptions, which come after the captions, stay empty.
  bar->band("Agenzia")->removeTool(bar->tool("Agenzia", "GestPers"));
  core::DizionTraduz("4", bar);
  EXPECT_EQ(bar->at("Contratti", "Contratti").caption(), "Customer contracts");
  EXPECT_EQ(bar->at("zVerticale/Gestione", "GestPers").caption(), "Resources");
  EXPECT_EQ(bar->at("Contratti", "Contratti").description(), "");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains("Sect. DizionTraduz()")) << boxes()[0].text.toStdString();
}

// Each suite needs its own line, because the tests of a TEST_P suite run only once it is
// instantiated.
ZUMEL_BOTH_BACKENDS(DizionFormTest);
ZUMEL_BOTH_BACKENDS(DizionTraduzTest);

}  // namespace
