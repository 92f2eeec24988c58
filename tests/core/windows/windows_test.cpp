// Toolbar and window helpers on real widgets: a main window with its MDI area and toolbar,
// record windows with their own toolbars, tabs and grids (offscreen platform). Also the
// opener registry and the single-instance windows that the toolbar opens.

#include "core/windows/windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/designedwindow.h"
#include "core/windows/openers.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
using core::formAperti;
using core::mainImageLists;
using platform::db::DataControl;
using platform::db::FieldType;
using platform::db::Recordset;
using ui::Band;
using ui::BandKind;
using ui::Dialogs;
using ui::Tool;
using ui::ToolBands;
using ui::ToolType;

// The main window: MDI area, and the toolbar bands the helpers work on.
struct MainWindow {
  QMainWindow win;
  // Created without a parent; setCentralWidget() hands it to win, which deletes it.
  QMdiArea* area = new QMdiArea;
  ToolBands* bar = nullptr;

  MainWindow() {
    win.setObjectName("PrincCC");
    win.setCentralWidget(area);
    bar = new ToolBands(&win, "ActiveBarPrc");
    Band* menu = bar->addBand("zPrincipale", BandKind::MenuBar);
    // Some names recur on purpose: Contratti is in three bands and Rubrica Telefonica in two, so a
    // lookup by name alone has several tools to find.
    for (const char* t : {"Contratti", "Anagrafiche", "Varie", "Impostazioni", "Uscita"})
      menu->addTool(t, {.caption = t});
    Band* quick = bar->addBand("zToolbar1", BandKind::ToolBar);
    for (const char* t : {"Contratti", "Rubrica Telefonica", "Articoli"})
      quick->addTool(t, {.caption = t});
    bar->addBand("zToolbar2", BandKind::ToolBar)->addTool("Ordini", {.caption = "Ordini"});
    bar->addBand("zToolbarC", BandKind::ToolBar)->addTool("Contratti", {.caption = "Contratti"});
    Band* varie = bar->addBand("Varie", BandKind::Popup);
    // Only this one of the two Rubrica Telefonica tools has a tooltip. The opener tests use the
    // difference to check that each tool gets back its own text.
    varie->addTool("Rubrica Telefonica",
                   {.caption = "Rubrica Telefonica", .toolTip = "Rubrica dei nominativi"});
    varie->addTool("Stampe Varie", {.caption = "Stampe Varie"});
    // The placement and size tests measure the MDI area, so the window needs a real size and must
    // be shown.
    win.resize(1200, 800);
    win.show();
  }
};

// A record window: its toolbar "ActiveBarPrc" with the bands "Principale" and "Altro" (a
// twin of "Excel"), tabs, list grid and data control bar, row grid, row data control bar,
// row toolbar and frame, picture and buttons.
struct RecordWindow {
  // Plain pointers without a destructor: the widgets belong to win, and win goes to whoever takes
  // it. In openRecord() that is the sub-window; a test that makes a RecordWindow itself has to
  // delete win. The initialisers use earlier members, so win, layout and body must stay ahead of
  // the rest.
  QWidget* win = new QWidget;
  QVBoxLayout* layout = new QVBoxLayout(win);
  ToolBands* bar = new ToolBands(win, layout, "ActiveBarPrc");
  QWidget* body = new QWidget;  // controls placed by position, as designed windows are
  ui::SSTab* tab = new ui::SSTab(body);
  QTableWidget* grid = new QTableWidget(3, 2, body);
  // The data control and its visible bar, datBar, are separate objects. What ties them together
  // here is their common object name "DatMov"; RidimFinest is given dat and is expected to move
  // datBar. The pair rowDat and rowDatBar works in the same way under "DatMovv".
  DataControl* dat = new DataControl(win, "DatMov");
  QWidget* datBar = new QWidget(body);
  QTableWidget* rowGrid = new QTableWidget(3, 3, body);
  DataControl* rowDat = new DataControl(win, "DatMovv");
  QWidget* rowDatBar = new QWidget(body);
  QWidget* rowTools = new QWidget(body);
  QWidget* frame100 = new QWidget(body);
  QLabel* image1 = new QLabel(body);
  QPushButton* command1 = new QPushButton("Cerca", body);
  QLabel* stoplight = new QLabel(body);

  RecordWindow() {
    win->setObjectName("frmProva");
    Band* main = bar->addBand("Principale", BandKind::ToolBar);
    for (const char* t : {"Nuovo", "Cancella", "Stampa", "Excel", "Uscita"})
      main->addTool(t, {.caption = t});
    // Has the same tool name as in Principale, so a test can tell a change to one band from a
    // change to the whole toolbar.
    bar->addBand("Altro", BandKind::ToolBar)->addTool("Excel", {.caption = "Excel"});
    // The stretch of 1 gives body the height that the toolbar leaves over.
    layout->addWidget(body, 1);
    tab->setObjectName("SSTab1");
    for (const char* t : {"Elenco", "Scheda", "Note"}) tab->addTab(new QWidget, t);
    grid->setObjectName("GridMov");
    datBar->setObjectName("DatMov");
    rowGrid->setObjectName("GridMovv");
    rowDatBar->setObjectName("DatMovv");
    rowTools->setObjectName("ActiveBarPP");
    frame100->setObjectName("Frame100");
    image1->setObjectName("Image1");
    command1->setObjectName("Command1");
    stoplight->setObjectName("Stoplight");
    // Positions are in twips and fit together: the grid runs from 600 to 3600, where its bar
    // starts, and the row grid from 4500 to 6000, where the row bar starts. The row toolbar and
    // Frame100 share the corner 2000, 6000, because a layout places one or the other, depending on
    // the sign of the row offset.
    ui::Move(grid, 120, 600, 6000, 3000);
    ui::Move(datBar, 120, 3600, 3000, 300);
    ui::Move(rowGrid, 120, 4500, 6000, 1500);
    ui::Move(rowDatBar, 120, 6000, 3000, 300);
    ui::Move(rowTools, 2000, 6000, 1500, 300);
    ui::Move(frame100, 2000, 6000, 1200, 450);
  }
  QWidget* bandWidget(const QString& band) const { return bar->band(band)->widget(); }
};

// In an MDI area the size and position that count are those of the sub-window with its title bar;
// elsewhere the widget stands for itself.
QWidget* frameOf(QWidget* w) {
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  return sub ? static_cast<QWidget*>(sub) : w;
}

// Equal cache keys mean the very icon held by the list and not merely a similar picture. Two null
// icons would also have equal keys, so a key that the list lacks has to be ruled out first.
bool sameIcon(const QIcon& a, int list, const QString& key) {
  const QIcon b = mainImageLists().byNumber(list)->icon(key);
  return !b.isNull() && a.cacheKey() == b.cacheKey();
}

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list of open windows is shared by the process; it is cleared before and after, so that a
    // key left by one test does not block an opening in the next.
    formAperti().clear();
    core::resetSession();
    Dialogs::startScript();
    main = std::make_unique<MainWindow>();
    // The placement and size tests depend on a window that is really up. If it does not appear,
    // the ASSERT in SetUp keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main->win));
    // The helpers that are given no window reach the main window through this key, as OFFSw does
    // below.
    formAperti().Add(&main->win, "Zero");
  }
  // Openers are removed while the toolbars still exist, because a change in the registry switches
  // tools on and off. Resetting record frees just the struct of pointers; its widgets belong to
  // the sub-window and go with main.
  void TearDown() override {
    Dialogs::stopScript();
    for (const QString& name : core::registeredOpeners()) core::unregisterOpener(name);
    platform::fs::setRoot(QString());
    record.reset();
    main.reset();
    formAperti().clear();
  }
  // A record window inside the main window's MDI area, shown.
  RecordWindow& openRecord() {
    record = std::make_unique<RecordWindow>();
    QMdiSubWindow* sub = main->area->addSubWindow(record->win);
    // A sub-window made by addSubWindow() is deleted when closed. Switching this off keeps the
    // pointers in RecordWindow valid for the whole test.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->show();
    // Lets the pending show and layout events run, so that the sizes a test reads or changes next
    // are settled.
    QCoreApplication::processEvents();
    return *record;
  }
  QStringList boxes() const {
    QStringList out;
    for (const auto& b : Dialogs::shown()) out << b.text;
    return out;
  }

  std::unique_ptr<MainWindow> main;
  std::unique_ptr<RecordWindow> record;
};

// ---- The image lists ----------------------------------------------------------------------

TEST(MainImageLists, EveryListedKeyHasAPictureInEveryList) {
  QFile keys(QStringLiteral(ZUMEL_SOURCE_DIR "/data/icons/keys.tsv"));
  ASSERT_TRUE(keys.open(QIODevice::ReadOnly | QIODevice::Text));
  QStringList listed;
  QTextStream in(&keys);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    // Blank lines and lines starting with # are no keys; for the others the key is the text before
    // the first tab.
    if (!line.isEmpty() && !line.startsWith('#')) listed << line.section('\t', 0, 0);
  }
  // Guards the loops below: with an empty or unreadable list they would check nothing and still
  // pass.
  ASSERT_GT(listed.size(), 50);
  // The main window's quick toolbar tags ("Preview--0" ...) name these.
  for (const char* tag :
       {"Preview", "Activity", "Call", "Tickets_Princ", "Sales", "Calculate", "Run", "Run1",
        "Transport", "Customer", "Supplier", "Articles", "Email", "BI"})
    EXPECT_TRUE(listed.contains(tag)) << tag;
  for (int n = 0; n <= 6; ++n) {
    ui::ImageList* list = mainImageLists().byNumber(n);
    ASSERT_NE(list, nullptr);
    for (const QString& key : listed) {
      EXPECT_TRUE(list->contains(key)) << list->name().toStdString() << " " << key.toStdString();
      // Asks for the key in small letters, so it fails if a list compares keys exactly.
      EXPECT_FALSE(list->icon(key.toLower()).isNull()) << "keys compare without regard to case";
    }
  }
  // The numbers end at 6. ActBarIco in mode 7 depends on this null to report an error.
  EXPECT_EQ(mainImageLists().byNumber(7), nullptr);
}

// ---- ActBarIco ----------------------------------------------------------------------------

struct Pic {
  const char* band;
  const char* tool;
  int list;  // -1: the tool has no picture
  const char* key;
};

// Both the band and the entries are passed so that ActBarIco can change them, which is why the
// expected values afterwards are part of the case. A result of -1 is success and 0 is failure.
struct IcoCase {
  const char* title;
  int mode;
  const char* band;
  // Each entry is "tool,key": "Excel,Word" gives the tool Excel the picture Word.
  QStringList entries;
  int result;
  std::vector<Pic> pictures;
  bool relayout;
  QStringList entriesAfter;
  const char* bandAfter;
  const char* box;  // the error box's section, "" for none
};
// GoogleTest finds this by overload and prints the title in its messages instead of the raw bytes
// of the struct.
void PrintTo(const IcoCase& c, std::ostream* os) { *os << c.title; }

class ActBarIcoTools : public WindowsTest, public ::testing::WithParamInterface<IcoCase> {};

TEST_P(ActBarIcoTools, SetsPicturesOfTheNamedTools) {
  const IcoCase& c = GetParam();
  RecordWindow& r = openRecord();
  // A band squeezed to nothing shows whether the toolbar laid itself out again.
  QWidget* principale = r.bandWidget("Principale");
  // Must come after openRecord(), which lays the toolbar out. No events run from here to the width
  // check, so a width above 1 can come only from ActBarIco itself.
  principale->setGeometry(0, 0, 1, 1);

  // Copies, because the call may write to both while the case is shared and constant.
  QString band = c.band;
  QStringList entries = c.entries;
  EXPECT_EQ(core::ActBarIco(r.bar, band, entries, c.mode), c.result) << c.title;
  for (const Pic& p : c.pictures) {
    Tool* tool = r.bar->tool(p.band, p.tool);
    ASSERT_NE(tool, nullptr) << p.band << "." << p.tool;
    // A case lists untouched tools too. After a failure the entries before the bad one keep their
    // pictures: with "Stampa,Print" and "Uscita,Nothing", Stampa has its picture and Uscita has
    // none.
    if (p.list < 0) {
      EXPECT_TRUE(tool->icon().isNull()) << c.title << ": " << p.band << "." << p.tool;
    } else {
      EXPECT_TRUE(sameIcon(tool->icon(), p.list, p.key))
          << c.title << ": " << p.band << "." << p.tool;
    }
  }
  EXPECT_EQ(principale->width() > 1, c.relayout) << c.title;
  EXPECT_EQ(entries, c.entriesAfter) << c.title;
  EXPECT_EQ(band, QString(c.bandAfter)) << c.title;
  // An empty box text means that no box may appear. Otherwise exactly one is expected; value(0)
  // yields an empty text when there is none, so the check fails without an index out of range.
  if (*c.box) {
    EXPECT_EQ(boxes().size(), 1) << c.title;
    EXPECT_TRUE(boxes().value(0).contains(c.box)) << boxes().value(0).toStdString();
  } else {
    EXPECT_TRUE(boxes().isEmpty()) << c.title << ": " << boxes().join("|").toStdString();
  }
}

// Modes 0, 1, 3 and 6 take the image list of that number within the named band; 100 more, as in
// 101 and 103, means the whole toolbar, so Altro's Excel changes as well. Mode 9 reads the list
// from the entry: "2Nuovo,Customer" uses list 2 and leaves "Nuovo,Customer" behind. In the mode 1
// case the entry "Cancella,Delete" comes back empty. A successful call lays the toolbar out in the
// cases with modes 0, 1 and 9, but not in those with 3, 6, 101 and 103.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActBarIcoTools,
    ::testing::Values(
        IcoCase{"mode 103: the whole toolbar, no new layout",
                103,
                "Principale",
                {"Excel,Excel"},
                -1,
                {{"Principale", "Excel", 3, "Excel"}, {"Altro", "Excel", 3, "Excel"}},
                false,
                {"Excel,Excel"},
                "Principale",
                ""},
        IcoCase{"mode 101: the whole toolbar, no new layout",
                101,
                "Principale",
                {"Excel,New"},
                -1,
                {{"Principale", "Excel", 1, "New"}, {"Altro", "Excel", 1, "New"}},
                false,
                {"Excel,New"},
                "Principale",
                ""},
        IcoCase{"mode 1 on band Principale lays the toolbar out",
                1,
                "Principale",
                {"Nuovo,New", "Cancella,Delete"},
                -1,
                {{"Principale", "Nuovo", 1, "New"},
                 {"Principale", "Cancella", 1, "Delete"},
                 {"Altro", "Excel", -1, ""}},
                true,
                {"Nuovo,New", ""},
                "Principale",
                ""},
        IcoCase{"mode 9: the list from entry 0's first digit",
                9,
                "Principale",
                {"2Nuovo,Customer"},
                -1,
                {{"Principale", "Nuovo", 2, "Customer"}},
                true,
                {"Nuovo,Customer"},
                "Principale",
                ""},
        IcoCase{"an empty band is Principale; mode 3 keeps the layout",
                3,
                "",
                {"Excel,Word"},
                -1,
                {{"Principale", "Excel", 3, "Word"}, {"Altro", "Excel", -1, ""}},
                false,
                {"Excel,Word"},
                "Principale",
                ""},
        IcoCase{"the first empty entry ends the list",
                0,
                "Principale",
                {"Stampa,Print", "", "Uscita,Exit"},
                -1,
                {{"Principale", "Stampa", 0, "Print"}, {"Principale", "Uscita", -1, ""}},
                true,
                {"Stampa,Print", "", "Uscita,Exit"},
                "Principale",
                ""},
        IcoCase{"band Altro in mode 6",
                6,
                "Altro",
                {"Excel,Tickets"},
                -1,
                {{"Altro", "Excel", 6, "Tickets"}, {"Principale", "Excel", -1, ""}},
                false,
                {"Excel,Tickets"},
                "Altro",
                ""},
        IcoCase{"a key the list lacks",
                0,
                "Principale",
                {"Stampa,Print", "Uscita,Nothing"},
                0,
                {{"Principale", "Stampa", 0, "Print"}, {"Principale", "Uscita", -1, ""}},
                false,
                {"Stampa,Print", "Uscita,Nothing"},
                "Principale",
                "Sect. ActBarIco() [0]"},
        IcoCase{"a tool the band lacks",
                100,
                "Principale",
                {"Manca,Print"},
                0,
                {},
                false,
                {"Manca,Print"},
                "Principale",
                "Sect. ActBarIco() [100]"},
        IcoCase{"mode 7 has no image list",
                7,
                "Principale",
                {"Stampa,Print"},
                0,
                {{"Principale", "Stampa", -1, ""}},
                false,
                {"Stampa,Print"},
                "Principale",
                "Sect. ActBarIco() [7]"}));

TEST_F(WindowsTest, ActBarIcoGivesControlsAndGridCellsTheirPictures) {
  RecordWindow& r = openRecord();
  // For a control the list is the mode less 10: 10 gives list 0, 12 gives list 2 and 16 gives list
  // 6.
  EXPECT_EQ(core::ActBarIco(r.command1, "", {"Command1,Legend"}, 10), -1);
  EXPECT_TRUE(sameIcon(r.command1->icon(), 0, "Legend"));
  EXPECT_EQ(core::ActBarIco(r.command1, "", {"Customer,Customer"}, 12), -1);
  EXPECT_TRUE(sameIcon(r.command1->icon(), 2, "Customer"));
  EXPECT_EQ(core::ActBarIco(r.command1, "", {"Tickets_Princ,Tickets_Princ"}, 16), -1);
  EXPECT_TRUE(sameIcon(r.command1->icon(), 6, "Tickets_Princ"));

  // The stoplight: a picture box with the alarm list's picture.
  EXPECT_EQ(core::ActBarIco(r.stoplight, "", {"Stoplight,SLGreen"}, 5), -1);
  // A label holds a pixmap and no icon, so there is no cache key to compare. The list's icon is
  // drawn at the size shown and the two images are compared instead.
  const QImage shown = r.stoplight->pixmap().toImage();
  EXPECT_EQ(shown, mainImageLists().IL_ALA.icon("SLGreen").pixmap(shown.size()).toImage());

  // Mode 15: the current cell of a grid.
  r.rowGrid->setCurrentCell(1, 2);
  EXPECT_EQ(core::ActBarIco(r.rowGrid, "", {"Flag,Flag_Red"}, 15), -1);
  // Read from the model as the decoration of the cell, since a cell has no icon() of its own
  // without an item.
  const QVariant cell = r.rowGrid->model()->index(1, 2).data(Qt::DecorationRole);
  EXPECT_TRUE(sameIcon(cell.value<QIcon>(), 5, "Flag_Red"));

  // A control is no toolbar.
  EXPECT_EQ(core::ActBarIco(r.command1, "", {"Command1,Print"}, 0), 0);
  EXPECT_EQ(boxes().size(), 1);
}

// ---- ActBarAnn ----------------------------------------------------------------------------

struct AnnCase {
  const char* title;
  // Six digits whose last two are the year: "150625" is 15 June for IT and "061525" the same day
  // for US. Both have to select 2025.
  const char* dataLogin;
  const char* country;
  bool toolTarget;  // the combo tool "Anno" of band "Principale", else a combo box
  QStringList existing;
  QStringList years;
  int result;
  QStringList items;
  // An index into the items, -1 for no selection. The value -2 marks cases where the test makes no
  // claim about it.
  int selected;  // -2: not checked
};
void PrintTo(const AnnCase& c, std::ostream* os) { *os << c.title; }

class ActBarAnnTest : public WindowsTest, public ::testing::WithParamInterface<AnnCase> {};

TEST_P(ActBarAnnTest, FillsTheYearsAndSelectsTheWorkingYear) {
  const AnnCase& c = GetParam();
  core::session().DataLogin = c.dataLogin;
  core::session().IsoPaese = c.country;
  RecordWindow& r = openRecord();
  // The combo tool is added here and not in RecordWindow, since the test for a missing tool below
  // relies on its absence.
  Tool* anno = r.bar->band("Principale")->addTool("Anno", {.type = ToolType::Combo});
  QComboBox box;
  // Both targets get the same items, and the case decides which one is filled, so one table covers
  // the toolbar and the plain combo box.
  anno->setItems(c.existing);
  box.addItems(c.existing);

  // With a toolbar the band and tool names lead to the combo; a combo box is the target itself and
  // the names stay empty.
  const int result = c.toolTarget ? core::ActBarAnn(r.bar, "Principale", "Anno", c.years)
                                  : core::ActBarAnn(&box, "", "", c.years);
  EXPECT_EQ(result, c.result) << c.title;
  const QStringList items = c.toolTarget ? anno->items() : [&] {
    QStringList l;
    for (int i = 0; i < box.count(); ++i) l << box.itemText(i);
    return l;
  }();
  EXPECT_EQ(items, c.items) << c.title;
  if (c.selected != -2) {
    EXPECT_EQ(c.toolTarget ? anno->listIndex() : box.currentIndex(), c.selected) << c.title;
  }
  EXPECT_TRUE(boxes().isEmpty()) << c.title;
}

// The years {"2026", "", "2024"} give just 2026, so the working year 2024 is not found and nothing
// is selected. Existing items stay in front: 2027 is followed by 2026 and 2025. If the first entry
// is empty, the list stays at 2020 and the call still returns 0.
INSTANTIATE_TEST_SUITE_P(Cases, ActBarAnnTest,
                         ::testing::Values(AnnCase{"toolbar combo, working date in 2025",
                                                   "150625",
                                                   "IT",
                                                   true,
                                                   {},
                                                   {"2026", "2025", "2024"},
                                                   0,
                                                   {"2026", "2025", "2024"},
                                                   1},
                                           AnnCase{"combo box, working date in 2025",
                                                   "150625",
                                                   "IT",
                                                   false,
                                                   {},
                                                   {"2026", "2025", "2024"},
                                                   0,
                                                   {"2026", "2025", "2024"},
                                                   1},
                                           AnnCase{"month first outside Italy",
                                                   "061525",
                                                   "US",
                                                   true,
                                                   {},
                                                   {"2026", "2025", "2024"},
                                                   0,
                                                   {"2026", "2025", "2024"},
                                                   1},
                                           AnnCase{"working year not listed",
                                                   "010123",
                                                   "IT",
                                                   true,
                                                   {},
                                                   {"2026", "2025"},
                                                   0,
                                                   {"2026", "2025"},
                                                   -1},
                                           AnnCase{"the first empty entry ends the list",
                                                   "010124",
                                                   "IT",
                                                   true,
                                                   {},
                                                   {"2026", "", "2024"},
                                                   0,
                                                   {"2026"},
                                                   -1},
                                           AnnCase{"existing items stay",
                                                   "010126",
                                                   "IT",
                                                   false,
                                                   {"2027"},
                                                   {"2026", "2025"},
                                                   0,
                                                   {"2027", "2026", "2025"},
                                                   -2},
                                           AnnCase{"an empty first entry changes nothing",
                                                   "010125",
                                                   "IT",
                                                   true,
                                                   {"2020"},
                                                   {"", "2025"},
                                                   0,
                                                   {"2020"},
                                                   -2}));

TEST_F(WindowsTest, ActBarAnnReportsAToolTheBandLacks) {
  RecordWindow& r = openRecord();
  // The codes differ from those of ActBarIco: here 0 is success and -1 is failure.
  EXPECT_EQ(core::ActBarAnn(r.bar, "Principale", "Anno", {"2025"}), -1);
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].contains("Sect. ActBarAnn()"));
}

// ---- EserciziAzienda ----------------------------------------------------------------------

struct YearsCase {
  const char* title;
  int first, last;  // the years of the recordset, ascending (last < first: none)
  // The values 0 and 1 are positions, not years, so the years in the recordset must be greater
  // than 1.
  int current;      // the record the caller stands on: a year, 0 = before the first, 1 = after
  bool keep;
  QStringList expected;  // the non-empty entries of Esercizi
};
void PrintTo(const YearsCase& c, std::ostream* os) { *os << c.title; }

class EserciziAziendaTest : public ::testing::TestWithParam<YearsCase> {};

TEST_P(EserciziAziendaTest, FillsTheYearsNewestFirstAndKeepsThePosition) {
  const YearsCase& c = GetParam();
  core::resetSession();
  // Put in the last slot, which a short list of years does not reach. It has to be gone
  // afterwards, so EserciziAzienda must clear the slots it does not fill.
  core::session().Esercizi[9] = "stale";
  // A recordset in memory, without a connection; its field has to be added before Open().
  auto rs = Recordset::create();
  rs->appendField("ANNO", FieldType::Integer);
  rs->Open();
  for (int y = c.first; y <= c.last; ++y) {
    rs->AddNew();
    rs->field("ANNO") = y;
    rs->Update();
  }
  // With no records there is nothing to move to, so the moves are skipped. Otherwise the cursor
  // stands on the last record added and has to be brought to where the case wants it.
  if (c.last >= c.first) {
    rs->MoveFirst();
    if (c.current == 0) rs->MovePrevious();
    if (c.current == 1) {
      rs->MoveLast();
      rs->MoveNext();
    }
    while (c.current > 1 && rs->field("ANNO").toLongLong() != c.current) rs->MoveNext();
  }
  // Taken before the call, since EserciziAzienda walks through the recordset and has to put the
  // cursor back. Off the records there is no field to read, so the value stays invalid and only
  // the two flags are compared.
  const bool bof = rs->bof(), eof = rs->eof();
  const QVariant at = (bof || eof) ? QVariant() : rs->field("ANNO").Value();

  core::EserciziAzienda(*rs, c.keep);
  // The session holds ten slots, so a shorter expectation is filled up with empty texts; the
  // comparison then also covers the slots that must be blank.
  QStringList expected = c.expected;
  while (expected.size() < 10) expected << QString();
  EXPECT_EQ(core::session().Esercizi, expected) << c.title;
  EXPECT_EQ(rs->bof(), bof) << c.title;
  EXPECT_EQ(rs->eof(), eof) << c.title;
  if (at.isValid()) {
    EXPECT_EQ(rs->field("ANNO").Value(), at) << c.title;
  }
}

// From 2015 to 2026 there are twelve years, so 2016 and 2015 fall off the end. With the keep flag
// the list starts at the current year: standing on 2025, the year 2026 is left out. Without it the
// position does not matter, even past the last record.
INSTANTIATE_TEST_SUITE_P(
    Cases, EserciziAziendaTest,
    ::testing::Values(
        YearsCase{"twelve years give the newest ten",
                  2015,
                  2026,
                  2015,
                  false,
                  {"2026", "2025", "2024", "2023", "2022", "2021", "2020", "2019", "2018", "2017"}},
        YearsCase{
            "the keep flag starts from the current year", 2024, 2026, 2025, true, {"2025", "2024"}},
        YearsCase{"from the end of the recordset", 2024, 2026, 1, false, {"2026", "2025", "2024"}},
        YearsCase{"no years", 1, 0, 0, false, {}}));

// ---- OFFSw --------------------------------------------------------------------------------

struct OffCase {
  const char* title;
  const char* tag;
  const char* mode;
  // Together with visible this names the bands checked. The menu band is left out, since it is
  // tested for its enabled tools.
  QStringList hidden;   // bands hidden afterwards
  QStringList visible;  // bands still shown
};
void PrintTo(const OffCase& c, std::ostream* os) { *os << c.title; }

class OFFSwTest : public WindowsTest, public ::testing::WithParamInterface<OffCase> {};

TEST_P(OFFSwTest, LocksTheMainToolbar) {
  const OffCase& c = GetParam();
  // No window is passed. The main window is found under the key "Zero" that SetUp registered;
  // without that entry there would be nothing to lock.
  core::OFFSw(c.tag, c.mode);  // the main window from FormAperti "Zero"
  // Whatever the mode, the menu keeps a single tool that works, Uscita, so the user can still
  // leave the program.
  QStringList enabled;
  for (Tool* t : main->bar->band("zPrincipale")->tools())
    if (t->enabled()) enabled << t->name();
  EXPECT_EQ(enabled, QStringList({"Uscita"})) << c.title;
  for (const QString& b : c.hidden)
    EXPECT_FALSE(main->bar->band(b)->visible()) << c.title << b.toStdString();
  for (const QString& b : c.visible)
    EXPECT_TRUE(main->bar->band(b)->visible()) << c.title << b.toStdString();
  // The tag is stored on the main window even when it is empty.
  EXPECT_EQ(ui::Tag(&main->win), QString(c.tag)) << c.title;
  EXPECT_TRUE(boxes().isEmpty());
}

// Both Sistemazioni and an empty mode with the tag END hide all three toolbars. Another mode, such
// as Import/Export, hides zToolbar1 alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, OFFSwTest,
    ::testing::Values(
        OffCase{"Sistemazioni", "", "Sistemazioni", {"zToolbar1", "zToolbar2", "zToolbarC"}, {}},
        OffCase{"no mode, tag END", "END", "", {"zToolbar1", "zToolbar2", "zToolbarC"}, {}},
        OffCase{"another mode", "", "Import/Export", {"zToolbar1"}, {"zToolbar2", "zToolbarC"}}));

// ---- RidimFinest --------------------------------------------------------------------------

struct SizeCase {
  const char* title;
  bool open;          // the data control has its connection
  int width, height;  // the window's frame before, in twips
  bool minimised;
  // The sign picks what is placed beside the row data control: negative the row toolbar, positive
  // Frame100. Zero skips the checks of the row area.
  int rowOffset;
  // The minimised case has -1 here, which is not read because the test returns before the
  // comparison.
  int expectWidth, expectHeight;  // the frame afterwards
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.title; }

class RidimFinestTest : public WindowsTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(RidimFinestTest, KeepsTheMinimumAndLaysOutTheControls) {
  const SizeCase& c = GetParam();
  RecordWindow& r = openRecord();
  // The text itself does not matter: the data control only has to have a connection string to
  // count as open.
  if (c.open) r.dat->setConnectionString("open");
  QWidget* frame = frameOf(r.win);
  ui::SetWidth(frame, c.width);
  ui::SetHeight(frame, c.height);
  if (c.minimised) frame->showMinimized();
  // Taken after the resize and the minimising, so that a difference later can come only from
  // RidimFinest.
  const QRect gridBefore = r.grid->geometry();
  const QRect tabBefore = r.tab->geometry();
  const int minW = 9000, minH = 7500;
  // The numbers are distances in twips: the grid is to be 435 narrower and 2085 lower than the
  // frame, and the tabs 980 lower. With a frame of 13500 by 10500 the grid becomes 13065 by 8415
  // and the tabs 9520 high.
  core::RidimFinest(r.win, minW, minH, true, r.grid, r.dat, 435, 2085, r.rowGrid, r.rowDat, 980,
                    c.rowOffset);

  // Widgets sit on whole pixels while the expectations are in twips, so a value may be off by up
  // to one pixel.
  const double px = ui::TwipsPerPixelX(frame);  // one pixel of rounding
  if (c.minimised) {
    EXPECT_EQ(r.grid->geometry(), gridBefore) << c.title;
    EXPECT_EQ(r.tab->geometry(), tabBefore) << c.title;
    return;
  }
  EXPECT_NEAR(ui::Width(frame), c.expectWidth, px) << c.title;
  EXPECT_NEAR(ui::Height(frame), c.expectHeight, px) << c.title;
  // The checks below start from the size the frame really has, so that its own rounding is not
  // added to theirs.
  const double w = ui::Width(frame), h = ui::Height(frame);
  EXPECT_NEAR(ui::Width(r.tab), w - 170, px) << c.title;
  EXPECT_NEAR(ui::Height(r.tab), h - 980, px) << c.title;
  if (!c.open) {  // not open yet: nothing but the size and the tabs
    EXPECT_EQ(r.grid->geometry(), gridBefore) << c.title;
    return;
  }
  EXPECT_NEAR(ui::Width(r.grid), w - 435, px) << c.title;
  EXPECT_NEAR(ui::Height(r.grid), h - 2085, px) << c.title;
  EXPECT_NEAR(ui::Top(r.datBar), ui::Top(r.grid) + ui::Height(r.grid), px) << c.title;
  EXPECT_NEAR(ui::Width(r.rowGrid), w - 395, px) << c.title;
  if (c.rowOffset == 0) return;
  // The row grid ends above the bottom of the tabs by the size of the offset, whatever its sign:
  // with tabs 9520 high, -600 gives 8920 and 900 gives 8620. Two values are rounded here, hence
  // the tolerance of two pixels.
  const double rowBottom = ui::Height(r.tab) - std::abs(c.rowOffset);
  EXPECT_NEAR(ui::Top(r.rowGrid) + ui::Height(r.rowGrid), rowBottom, 2 * px) << c.title;
  EXPECT_NEAR(ui::Top(r.rowDatBar), ui::Top(r.rowGrid) + ui::Height(r.rowGrid), px) << c.title;
  const double gridRight = ui::Left(r.rowGrid) + ui::Width(r.rowGrid);
  // The row toolbar goes 50 twips below the top of the row bar and ends 400 short of the grid's
  // right edge. Frame100 goes 50 above it and ends flush with the grid.
  if (c.rowOffset < 0) {
    EXPECT_NEAR(ui::Top(r.rowTools), ui::Top(r.rowDatBar) + 50, px) << c.title;
    EXPECT_NEAR(ui::Left(r.rowTools) + ui::Width(r.rowTools), gridRight - 400, px) << c.title;
  } else {
    EXPECT_NEAR(ui::Top(r.frame100), ui::Top(r.rowDatBar) - 50, px) << c.title;
    EXPECT_NEAR(ui::Left(r.frame100) + ui::Width(r.frame100), gridRight, px) << c.title;
  }
}

// Before the data control is open the frame is set to the minimum of 9000 by 7500 whether it was
// larger or smaller. Once open the minimum is only a lower limit, for each direction separately:
// 6000 by 9000 becomes 9000 by 9000.
INSTANTIATE_TEST_SUITE_P(
    Cases, RidimFinestTest,
    ::testing::Values(
        SizeCase{"not open yet: an enlarged window goes back to exactly its minimum", false, 13500,
                 10500, false, 0, 9000, 7500},
        SizeCase{"not open yet: a small window grows to its minimum", false, 6000, 4500, false, 0,
                 9000, 7500},
        SizeCase{"open: an enlarged window keeps its size", true, 13500, 10500, false, 0, 13500,
                 10500},
        SizeCase{"open: below the minimum it grows", true, 6000, 9000, false, 0, 9000, 9000},
        SizeCase{"open, negative row offset places the row toolbar", true, 13500, 10500, false,
                 -600, 13500, 10500},
        SizeCase{"open, positive row offset places Frame100", true, 13500, 10500, false, 900, 13500,
                 10500},
        SizeCase{"minimised: nothing changes", false, 13500, 10500, true, 0, -1, -1}));

// ---- VisFinest ----------------------------------------------------------------------------

struct PlaceCase {
  const char* title;
  // 0 is the left edge and 1 the centre; a larger number such as 1500 is a distance in twips. The
  // value 99 is different and shows the window modally, as tested below.
  int position;
  int expectLeft;  // pixels; -1 = centred in the MDI area, -2 = the position in twips
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.title; }

class VisFinestPlacement : public WindowsTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(VisFinestPlacement, PlacesTheWindowInTheMdiArea) {
  const PlaceCase& c = GetParam();
  // Made without a parent and not deleted here: the sub-window takes it over and goes with the
  // main window.
  auto* w = new QWidget;
  w->setObjectName("frmVRubr");
  // Sized before the call, since centring depends on the width of the window.
  w->resize(400, 300);
  // The owner is null, yet the window has to land in the main window's MDI area.
  EXPECT_EQ(core::VisFinest(nullptr, w, c.position), 0) << c.title;
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(sub, nullptr) << c.title;
  EXPECT_EQ(sub->mdiArea(), main->area);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(sub->y(), 0) << c.title;
  // The centre is worked out from the viewport, the part of the area that sub-windows occupy. For
  // 1500 the expected pixel comes from the same conversion for this screen; at 96 dpi it is 100.
  const int left = c.expectLeft >= 0    ? c.expectLeft
                   : c.expectLeft == -1 ? (main->area->viewport()->width() - sub->width()) / 2
                                        : ui::TwipsToPixelsX(c.position, sub);
  EXPECT_EQ(sub->x(), left) << c.title;
  EXPECT_GT(sub->x() + sub->width(), 0);
  EXPECT_TRUE(boxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, VisFinestPlacement,
                         ::testing::Values(PlaceCase{"left edge", 0, 0},
                                           PlaceCase{"centred", 1, -1},
                                           PlaceCase{"1500 twips from the left", 1500, -2}));

TEST_F(WindowsTest, VisFinestShowsModallyAndReturnsWhenTheWindowCloses) {
  // On the stack, so VisFinest must not hand it to an owner that would delete it. The last check
  // confirms that it has no parent.
  QWidget w;
  w.setObjectName("frmGestDocc");
  bool wasModal = false;
  // Queued before the call because VisFinest does not return while the window is open. The
  // function runs inside the modal loop, notes the state and closes the window; without it the
  // test would hang.
  QTimer::singleShot(0, &w, [&] {
    wasModal = QApplication::activeModalWidget() == &w && w.isVisible();
    w.close();
  });
  EXPECT_EQ(core::VisFinest(&main->win, &w, 99), 0);
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.parentWidget(), nullptr) << "a modal window is no child of the MDI area";
}

TEST_F(WindowsTest, VisFinestLoadsThePictureAndCascadesForAMaximisedWindow) {
  QTemporaryDir root;
  platform::fs::setRoot(root.path());
  // The folder and file are spelled differently from the path given to VisFinest,
  // "VadizA\Immagini\icon5.png", so the picture loads only if case is disregarded.
  QDir(root.path()).mkpath("VADIZA/IMMAGINI");
  QImage picture(8, 6, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(root.path() + "/VADIZA/IMMAGINI/Icon5.png"));
  // Receives a copy of the arguments, because the opener is given just a reference to a list that
  // belongs to its caller.
  QVariantList dimCall;
  core::registerOpener("Tasks_Manager_Dim", [&](QVariantList& args) { dimCall = args; });

  RecordWindow r;
  // Set before the call, which has to notice it: for a maximised window VisFinest runs the opener
  // Tasks_Manager_Dim and the sub-window ends up maximised as well.
  r.win->setWindowState(Qt::WindowMaximized);
  auto* other = main->area->addSubWindow(new QWidget);
  other->show();
  EXPECT_EQ(core::VisFinest(&main->win, r.win, 1, "C:\\VadizA\\Immagini\\icon5.png"), 0);
  EXPECT_EQ(r.image1->pixmap().size(), QSize(8, 6));
  ASSERT_EQ(dimCall.size(), 2);
  EXPECT_EQ(dimCall[0].toInt(), 0);
  // The main window travels as a QObject pointer inside the QVariant, so it has to be read back as
  // that type.
  EXPECT_EQ(dimCall[1].value<QObject*>(), &main->win);
  EXPECT_TRUE(frameOf(r.win)->isMaximized());

  // RecordWindow does not delete its widgets, so the test does it through the frame. Clearing win
  // afterwards avoids keeping a pointer to a destroyed widget.
  delete frameOf(r.win);  // the sub-window takes the record window with it
  r.win = nullptr;
}

// ---- VerifUT1 -----------------------------------------------------------------------------

TEST_F(WindowsTest, VerifUT1HidesTabsAndToolsAndDisablesTheControl) {
  RecordWindow& r = openRecord();
  // With 2 and 2 the tabs at 1 and 2 go, the first one staying, and so do the first two tools of
  // Principale, Nuovo and Cancella. The button passed last is disabled but not hidden.
  EXPECT_EQ(core::VerifUT1(r.win, 2, 2, r.command1), -1);
  EXPECT_TRUE(r.tab->isTabVisible(0));
  EXPECT_FALSE(r.tab->isTabVisible(1));
  EXPECT_FALSE(r.tab->isTabVisible(2));
  QStringList shownTools;
  for (Tool* t : r.bar->band("Principale")->tools())
    if (t->visible()) shownTools << t->name();
  EXPECT_EQ(shownTools, QStringList({"Stampa", "Excel", "Uscita"}));
  EXPECT_FALSE(r.command1->isEnabled());

  // As the openers call it: nothing hidden, nothing disabled.
  RecordWindow plain;
  // The defaults restrict nothing, and the result is the same -1 as for the restricted call.
  EXPECT_EQ(core::VerifUT1(plain.win), -1);
  EXPECT_TRUE(plain.tab->isTabVisible(1));
  EXPECT_TRUE(plain.bar->tool("Principale", "Nuovo")->visible());
  EXPECT_TRUE(boxes().isEmpty());
  // This window was not put into an MDI area, so nothing else would delete it.
  delete plain.win;
}

// ---- Openers ------------------------------------------------------------------------------

TEST_F(WindowsTest, OpenersRunByNameAndGiveBackTheirArguments) {
  // An unknown name is no error: openWindow just returns false, and the caller can decide what to
  // do.
  EXPECT_FALSE(core::hasOpener("ApriRubrica"));
  EXPECT_FALSE(core::openWindow("ApriRubrica"));
  // The opener answers by writing into the caller's list. It uses index 1, so the list has to come
  // with two entries already, the second one empty.
  core::registerOpener("ApriTipiCause", [](QVariantList& args) {
    args[1] = QString(args[0].toString() + " (Calls)");
  });
  QVariantList args{"Chiamate-Tipo", QString()};
  // Called in small letters although it was registered with capitals: names are matched without
  // regard to case.
  EXPECT_TRUE(core::openWindow("apritipicause", args));
  EXPECT_EQ(args[1].toString(), "Chiamate-Tipo (Calls)");
  core::unregisterOpener("ApriTipiCause");
  EXPECT_FALSE(core::openWindow("ApriTipiCause", args));
}

TEST_F(WindowsTest, AToolWithoutItsOpenerIsDisabledUntilTheOpenerIsRegistered) {
  ToolBands* bar = main->bar;
  // Given the toolbar and a tool name, this covers each tool of that name, here the one in
  // zToolbar1 and the one in Varie.
  core::applyOpenerAvailability(bar, "Rubrica Telefonica", "ApriRubrica");
  const ui::ToolSet twins = bar->tools("Rubrica Telefonica");
  for (Tool* t : twins.list()) {
    EXPECT_FALSE(t->enabled()) << t->objectName().toStdString();
    EXPECT_EQ(t->toolTip(), core::openerUnavailableText());
  }
  // Registering is enough: the tools were tied to the opener's name above and follow it without a
  // second call to applyOpenerAvailability.
  core::registerOpener("ApriRubrica", [](QVariantList&) {});
  EXPECT_TRUE(bar->tool("Varie", "Rubrica Telefonica")->enabled());
  // Each tool gets back the tooltip it had before, one its text and the other an empty one, and
  // not a common value.
  EXPECT_EQ(bar->tool("Varie", "Rubrica Telefonica")->toolTip(), "Rubrica dei nominativi");
  EXPECT_TRUE(bar->tool("zToolbar1", "Rubrica Telefonica")->enabled());
  EXPECT_EQ(bar->tool("zToolbar1", "Rubrica Telefonica")->toolTip(), "");
  // The tie outlasts the first change, so removing the opener switches the tools off again.
  core::unregisterOpener("ApriRubrica");
  EXPECT_FALSE(bar->tool("Varie", "Rubrica Telefonica")->enabled());

  // A tool whose opener is there stays as it is.
  core::registerOpener("ApriStampeVarie", [](QVariantList&) {});
  core::applyOpenerAvailability(bar->tool("Varie", "Stampe Varie"), "ApriStampeVarie");
  EXPECT_TRUE(bar->tool("Varie", "Stampe Varie")->enabled());
  core::unregisterOpener("ApriStampeVarie");
}

// A window's unload giving back the main window's tool that opened it.
struct UnloadingWindow : core::DesignedWindow {
  using core::DesignedWindow::enableMainTool;
};

// An opener that waits for another area: its tool is held off with the reason's message as
// tooltip, a window's unload does not enable it, and it comes when the other opener does.
TEST_F(WindowsTest, AToolWaitingForAnotherAreaShowsWhyAndNoUnloadEnablesIt) {
  ToolBands* bar = main->bar;
  // The opener itself exists, but its condition asks for a second opener that is not registered
  // yet. The number 1449 is the message shown as the tooltip while the condition is false.
  core::registerOpener(
      "ApriStampeVarie", [](QVariantList&) {}, [] { return core::hasOpener("ApriAltraArea"); },
      1449);
  core::applyOpenerAvailability(bar->tool("Varie", "Stampe Varie"), "ApriStampeVarie");
  Tool* t = bar->tool("Varie", "Stampe Varie");
  EXPECT_FALSE(t->enabled());
  EXPECT_EQ(t->toolTip(), core::DizionMsg(1449));
  // Makes sure the specific reason is shown and not the general text for an opener that is absent.
  EXPECT_NE(t->toolTip(), core::openerUnavailableText());
  // This is what a window does on unloading to release its tool. It must not override a condition
  // that is still false.
  UnloadingWindow::enableMainTool("Varie", "Stampe Varie");
  EXPECT_FALSE(t->enabled());
  // Registering a different opener has to make the condition of the first one be asked again;
  // nothing else touches the tool here.
  core::registerOpener("ApriAltraArea", [](QVariantList&) {});
  EXPECT_TRUE(t->enabled());
  EXPECT_EQ(t->toolTip(), "");
}

// ---- Single-instance windows --------------------------------------------------------------

// A window whose unload handler refuses to close.
class StubbornWindow : public QWidget {
 protected:
  // An ignored close event makes close() fail and leaves the window open.
  void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// A window whose unload handler yields to the event loop before it answers (it saves its
// record, or asks the user in a box, first).
class YieldingWindow : public QWidget {
 public:
  explicit YieldingWindow(bool refuse) : refuse_(refuse) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    // Runs other pending events while the close is still undecided. Code that judges the outcome
    // from a queued call would look too early, before the window has accepted or refused.
    QCoreApplication::processEvents();
    // A close event starts out accepted, so doing nothing lets the window close.
    if (refuse_) e->ignore();
  }

 private:
  bool refuse_;
};

// Refused closes in the same way as Window; the difference is the class of window, which turns the
// request down.
enum class CloseBy { SubWindow, Window, Delete, Refused };

struct CloseCase {
  const char* title;
  CloseBy how;
  bool deleteOnClose;  // the window and its sub-window go when closed, or stay hidden
  bool released;
  // Last and with a default, so the cases that do not yield can leave it out.
  bool yields = false;  // the window's unload handler yields before it answers
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.title; }

class SingleInstance : public WindowsTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(SingleInstance, ClosingTheWindowFreesItsKeyAndEnablesItsTools) {
  const CloseCase& c = GetParam();
  // Two tools open the same window, one in the menu and one in the quick toolbar; both have to be
  // switched off and on together.
  const QList<core::ToolRef> tools = {{"Varie", "Rubrica Telefonica"},
                                      {"zToolbar1", "Rubrica Telefonica"}};
  // A yielding window comes first in the choice, because it can refuse as well. The QPointer shows
  // later whether the window was really destroyed.
  QPointer<QWidget> w = c.yields                    ? new YieldingWindow(c.how == CloseBy::Refused)
                        : c.how == CloseBy::Refused ? new StubbornWindow
                                                    : new QWidget;
  w->setObjectName("frmVRubr");
  w->setAttribute(Qt::WA_DeleteOnClose, c.deleteOnClose);
  ASSERT_EQ(core::openSingleInstance(&main->win, w, "Quaranta", main->bar, tools, 1), 0);
  EXPECT_EQ(formAperti().find("Quaranta"), w.data());
  EXPECT_FALSE(main->bar->tool("Varie", "Rubrica Telefonica")->enabled());
  EXPECT_FALSE(main->bar->tool("zToolbar1", "Rubrica Telefonica")->enabled());
  // Only the tools in the list are held off; another tool of the same band stays usable.
  EXPECT_TRUE(main->bar->tool("zToolbar1", "Articoli")->enabled());

  // A second opening finds the key taken and shows nothing.
  auto* second = new QWidget;
  // The key is already in use, so the call returns -1 with one box. The second window is not taken
  // over, and the test has to delete it itself.
  EXPECT_EQ(core::openSingleInstance(&main->win, second, "Quaranta", main->bar, tools, 1), -1);
  EXPECT_FALSE(second->isVisible());
  EXPECT_EQ(boxes().size(), 1);
  delete second;

  QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(sub, nullptr);
  // Sub-window and window follow the same rule in each case; otherwise a window meant to stay
  // hidden would be destroyed together with its frame.
  sub->setAttribute(Qt::WA_DeleteOnClose, c.deleteOnClose);
  switch (c.how) {
    case CloseBy::SubWindow:
      sub->close();
      break;
    case CloseBy::Window:
    case CloseBy::Refused:
      w->close();
      break;
    case CloseBy::Delete:
      // No close event is sent on this path, so the release has to come from the destruction of
      // the window itself.
      delete w.data();
      break;
  }
  // Deletion on close is deferred to the event loop, and so may be the release of the key; both
  // have to be finished before the checks.
  testsupport::settle();
  EXPECT_EQ(formAperti().contains("Quaranta"), !c.released) << c.title;
  EXPECT_EQ(main->bar->tool("Varie", "Rubrica Telefonica")->enabled(), c.released) << c.title;
  EXPECT_EQ(main->bar->tool("zToolbar1", "Rubrica Telefonica")->enabled(), c.released) << c.title;
  // Only the key of the closed window may go; the main window's entry has to stay.
  EXPECT_EQ(formAperti().find("Zero"), &main->win);
  EXPECT_EQ(w.isNull(), c.deleteOnClose || c.how == CloseBy::Delete) << c.title;
  // After a refusal the key is still held. Hiding the window later must not release it, as an
  // earlier close attempt that was still remembered could make it do. Deleting the sub-window
  // destroys the window inside it, and then the key and the tools do come back.
  if (c.how == CloseBy::Refused) {
    EXPECT_TRUE(w && w->isVisible());
    QCoreApplication::processEvents();  // the refused close is forgotten
    w->hide();
    EXPECT_TRUE(formAperti().contains("Quaranta")) << "hiding is no unload";
    delete sub.data();
    EXPECT_FALSE(formAperti().contains("Quaranta"));
    EXPECT_TRUE(main->bar->tool("Varie", "Rubrica Telefonica")->enabled());
  }
}

// Key and tools are released in each case but the two refusals, regardless of who starts the
// close, whether the window is destroyed or merely hidden, and whether it yields on the way.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleInstance,
    ::testing::Values(
        CloseCase{"the sub-window is closed and goes", CloseBy::SubWindow, true, true},
        CloseCase{"the sub-window is closed and stays hidden", CloseBy::SubWindow, false, true},
        CloseCase{"the window closes itself and goes", CloseBy::Window, true, true},
        CloseCase{"the window closes itself and stays hidden", CloseBy::Window, false, true},
        CloseCase{"the window is destroyed", CloseBy::Delete, false, true},
        CloseCase{"the window refuses to close", CloseBy::Refused, false, false},
        CloseCase{"the window yields while it closes", CloseBy::Window, false, true, true},
        CloseCase{"the sub-window is closed and the window yields", CloseBy::SubWindow, false, true,
                  true},
        CloseCase{"the window yields and refuses to close", CloseBy::Refused, false, false, true}));

}  // namespace
