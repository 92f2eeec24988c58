// Bands and tools over real menus, tool bars, docks and status bars (offscreen platform).

#include "platform/ui/toolbands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

#include "tests/support/widgets.h"

namespace {

using platform::ui::Band;
using platform::ui::BandKind;
using platform::ui::DockPosition;
using platform::ui::Tool;
using platform::ui::ToolBands;
using platform::ui::ToolSpec;
using platform::ui::ToolStyle;
using platform::ui::ToolType;
using testsupport::child;
using testsupport::click;

// A main window with the band shapes of the program's main toolbar: a menu bar whose tools
// open popups (added after the tools that open them), a quick tool bar, a side bar with two
// child bands (one named like a popup band), a status bar with panes.
class MainBandsTest : public ::testing::Test {
 protected:
  // The lookup tests rest on the names repeated here: tool "Contratti" stands in three bands,
  // "Sistemazioni" with id 40 in two, and "Impostazioni" names a menu-bar tool, a popup band and a
  // child band. Adding or reordering tools shifts the positions and counts the tests expect.
  void SetUp() override {
    win = std::make_unique<QMainWindow>();
    // The window becomes the parent of the bands object and destroys it with its other children,
    // so the raw pointer is not deleted here. It stays valid as long as win does.
    bar = new ToolBands(win.get(), QStringLiteral("ActiveBarPrc"));
    Band* menu = bar->addBand("zPrincipale", BandKind::MenuBar);
    // subBand holds the name of a band, not a pointer, so a tool can point to a popup that is
    // added further down.
    menu->addTool("Contratti", {.caption = "@/Contratti ", .subBand = "Contratti"});
    menu->addTool("Impostazioni", {.caption = "Impostazioni", .subBand = "Impostazioni"});
    menu->addTool("Uscita", {.caption = "Uscita"});
    // A control tool starts without a widget; HostedControls puts one into it with setCustom.
    menu->addTool("PB", {.type = ToolType::Control});

    Band* contr = bar->addBand("Contratti", BandKind::Popup);
    contr->addTool("Contratti", {.caption = "Contratti Cliente", .id = 11});
    // The separator counts in one place and not in the other: the menu gets four entries, while
    // the band still has three tools at positions 0 to 2.
    contr->addSeparator();
    contr->addTool("Attività", {.caption = "Attività ...", .id = 12});
    contr->addTool("Statistiche", {.caption = "Statistiche ...", .id = 13});

    Band* imp = bar->addBand("Impostazioni", BandKind::Popup);
    imp->addTool("Sistemazioni", {.caption = "Sistemazioni", .id = 40});
    imp->addTool("Configura", {.caption = "Configura", .id = 41});

    // With its separator this band puts six actions on the tool bar: Contratti, Clienti, the
    // separator, Anno, Cerca and Filtro. HostedControls checks places and sizes against that
    // order.
    Band* quick = bar->addBand("zToolbar1", BandKind::ToolBar, "Quick");
    quick->addTool("Contratti", {.caption = "Contratti Cliente", .tag = "Preview--0"});
    quick->addTool("Clienti", {.caption = "Clienti", .id = 7, .tag = "Customer--2"});
    quick->addSeparator();
    quick->addTool("Anno",
                   {.caption = "Anno", .type = ToolType::Combo, .items = {"2024", "2025", "2026"}});
    quick->addTool("Cerca", {.caption = "Cerca", .type = ToolType::Edit});
    quick->addTool("Filtro", {.caption = "Solo aperti", .type = ToolType::Check});

    Band* side = bar->addBand("zVerticale", BandKind::SideBar, "Side", DockPosition::Left);
    Band* gest = side->addChildBand("Gestione", "Agency");
    gest->addTool("GestPers", {.caption = "Resources", .id = 84});
    // Inside the side bar this band is reached by its path "zVerticale/Impostazioni", because the
    // plain name gives the popup band. Its tool shares name and id with the one in the popup.
    Band* sideImp = side->addChildBand("Impostazioni", "Settings");
    sideImp->addTool("Sistemazioni", {.caption = "Arrange", .id = 40});

    Band* status = bar->addBand("zStatusBar", BandKind::StatusBar);
    for (const char* pane : {"SB1", "SB2", "SB3", "SB4"})
      status->addTool(pane, {.caption = QString::fromLatin1(pane)});
  }

  // Needed before any check of isVisible() or any mouse click, since a child widget does not count
  // as visible until its window is shown.
  void show() {
    win->resize(900, 600);
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
  }

  // Looks a part up by its object name, which is the path of the band, a dot and the name of the
  // tool, as in "zVerticale/Gestione.GestPers". The type chooses between the button, editor or
  // action of that name, and the result is null when there is none.
  template <typename T>
  T* find(const QString& name) const {
    return win->findChild<T*>(name);
  }

  std::unique_ptr<QMainWindow> win;
  ToolBands* bar = nullptr;
};

TEST_F(MainBandsTest, BandsTakeTheirPlacesInTheMainWindow) {
  // Equal pointers show that the bands are the window's own menu widget and status bar, not
  // further widgets placed beside them.
  EXPECT_EQ(win->menuWidget(), bar->band("zPrincipale")->widget());
  EXPECT_EQ(win->statusBar(), bar->band("zStatusBar")->widget());
  auto* quick = qobject_cast<QToolBar*>(bar->band("zToolbar1")->widget());
  ASSERT_NE(quick, nullptr);
  EXPECT_EQ(win->toolBarArea(quick), Qt::TopToolBarArea);
  EXPECT_EQ(quick->windowTitle(), "Quick");
  auto* dock = qobject_cast<QDockWidget*>(bar->band("zVerticale")->widget());
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(win->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
  EXPECT_EQ(win->findChild<ToolBands*>("ActiveBarPrc"), bar);

  // Menu-bar tools open their popup bands, even though the popups came later.
  QMenu* contrMenu = bar->band("Contratti")->menu();
  // The assertion stops the test here on a null menu, because the lines below read its actions.
  ASSERT_NE(contrMenu, nullptr);
  EXPECT_EQ(bar->at("zPrincipale", "Contratti").action()->menu(), contrMenu);
  EXPECT_EQ(bar->at("zPrincipale", "Impostazioni").action()->menu(),
            bar->band("Impostazioni")->menu());
  EXPECT_EQ(contrMenu->actions().size(), 4);  // the separator is an entry of the menu
  EXPECT_TRUE(contrMenu->actions()[1]->isSeparator());
  // Entry 2 of the menu is tool 1 of the band: the separator at entry 1 moves the later entries
  // along by one.
  EXPECT_EQ(contrMenu->actions()[2]->text(), "Attività ...");

  // The same name is a top popup band and a child band of the side bar.
  Band* top = bar->band("Impostazioni");
  Band* child = bar->band("zVerticale/Impostazioni");
  ASSERT_NE(child, nullptr);
  EXPECT_NE(top, child);
  EXPECT_EQ(child->parentBand(), bar->band("zVerticale"));
  EXPECT_EQ(child->path(), "zVerticale/Impostazioni");
  // A plain name also reaches a child band when no top band has that name. Names and paths match
  // without regard to case, and an unknown name or path gives null rather than an exception.
  EXPECT_EQ(bar->band("Gestione"), bar->band("zVerticale")->childBand("Gestione"));
  EXPECT_EQ(bar->band("zvERTICALE/gestione"), bar->band("Gestione"));
  EXPECT_EQ(bar->band("Nessuna"), nullptr);
  EXPECT_EQ(bar->band("zVerticale/Nessuna"), nullptr);
  EXPECT_NE(find<QToolButton>("zVerticale/Impostazioni.Sistemazioni"), nullptr);
  EXPECT_NE(find<QToolButton>("zStatusBar.SB2"), nullptr);
  EXPECT_NE(find<QAction>("Contratti.Statistiche"), nullptr);
}

// Positions, ids and names are three ways to the same Tool objects, within one band or over the
// whole toolbar. Positions are not stable keys, as the removals at the end show.
TEST_F(MainBandsTest, ToolsByNameIdAndPosition) {
  Band* contr = bar->band("Contratti");
  EXPECT_EQ(contr->toolCount(), 3);  // separators are no tools
  struct Case {
    int position;
    const char* name;
  };
  for (const Case& c : {Case{0, "Contratti"}, Case{1, "Attività"}, Case{2, "Statistiche"}}) {
    ASSERT_NE(contr->toolAt(c.position), nullptr) << c.position;
    // The names are read as UTF-8 because "Attività" holds a letter outside ASCII.
    EXPECT_EQ(contr->toolAt(c.position)->name(), QString::fromUtf8(c.name));
  }
  // A position outside 0 to 2 gives null on both sides of the range, so callers can probe without
  // asking for the count first.
  EXPECT_EQ(contr->toolAt(3), nullptr);
  EXPECT_EQ(contr->toolAt(-1), nullptr);
  EXPECT_EQ(bar->toolById("Contratti", 13)->name(), "Statistiche");
  EXPECT_EQ(bar->toolById("Contratti", 99), nullptr);
  EXPECT_EQ(bar->tool("contratti", "STATISTICHE"), contr->toolAt(2));
  // tool() answers null for a missing band or tool, whereas at() throws out_of_range for either.
  // Code that takes a reference from at() therefore needs no null check.
  EXPECT_EQ(bar->tool("Contratti", "Nessuno"), nullptr);
  EXPECT_EQ(bar->tool("Nessuna", "Contratti"), nullptr);
  EXPECT_THROW(bar->at("Contratti", "Nessuno"), std::out_of_range);
  EXPECT_THROW(bar->at("Nessuna", "Contratti"), std::out_of_range);
  // Position 2 is "Anno" although it is the fourth entry of the tool bar, since the separator
  // before it is skipped.
  EXPECT_EQ(bar->toolAt("zToolbar1", 2)->name(), "Anno");

  // The toolbar's tool list: each name once, in the order first added.
  ASSERT_GE(bar->toolCount(), 6);
  // A toolbar position gives a set of tools, one for each band that holds the name. The four
  // menu-bar names take positions 0 to 3, the popup's "Contratti" adds no new one, and "Attività"
  // becomes 4. A position past the end gives an empty set.
  EXPECT_EQ(bar->toolAt(0).first()->name(), "Contratti");
  EXPECT_EQ(bar->toolAt(0).size(), 3);  // menu bar, popup, quick tool bar
  EXPECT_EQ(bar->toolAt(4).first()->name(), "Attività");
  EXPECT_TRUE(bar->toolAt(999).isEmpty());
  EXPECT_EQ(bar->tools("Sistemazioni").size(), 2);
  EXPECT_EQ(bar->toolsById(40).size(), 2);

  // A twin changes alone; the set changes all.
  bar->at("zToolbar1", "Contratti").setEnabled(false);
  EXPECT_FALSE(bar->at("zToolbar1", "Contratti").enabled());
  EXPECT_TRUE(bar->at("Contratti", "Contratti").enabled());
  bar->tools("Sistemazioni").setEnabled(false);
  // The popup twin is read through its action and the side-bar twin through its button, so both
  // kinds of tool are seen to follow the set.
  EXPECT_FALSE(bar->at("Impostazioni", "Sistemazioni").action()->isEnabled());
  EXPECT_FALSE(find<QToolButton>("zVerticale/Impostazioni.Sistemazioni")->isEnabled());

  // Removing a tool moves the next ones up; a name gone from every band leaves the list.
  const int before = bar->toolCount();
  contr->removeTool(contr->tool("Attività"));
  // Tool 2 becomes tool 1. The action of the removed tool can no longer be found in the window
  // right after the call, with no event loop run in between.
  EXPECT_EQ(contr->toolAt(1)->name(), "Statistiche");
  EXPECT_EQ(find<QAction>("Contratti.Attività"), nullptr);
  EXPECT_EQ(bar->toolCount(), before - 1);
  contr->removeTool(contr->tool("Contratti"));
  EXPECT_EQ(bar->toolCount(), before - 1);  // still in two bands
}

// Mouse clicks on buttons, triggered actions and click() all end in the one signal toolClick,
// whose two arguments are the path of the band and the name of the tool.
TEST_F(MainBandsTest, ClicksCarryBandAndTool) {
  show();
  QSignalSpy clicks(bar, &ToolBands::toolClick);
  // Gives an empty list when nothing was signalled, so a missing click shows up as a failed
  // comparison and not as a read past the end of the spy.
  auto lastClick = [&]() {
    return clicks.isEmpty() ? QStringList()
                            : QStringList{clicks.last()[0].toString(), clicks.last()[1].toString()};
  };

  auto* clienti = find<QToolButton>("zToolbar1.Clienti");
  ASSERT_NE(clienti, nullptr);
  QTest::mouseClick(clienti, Qt::LeftButton);
  EXPECT_EQ(lastClick(), (QStringList{"zToolbar1", "Clienti"}));

  QTest::mouseClick(find<QToolButton>("zStatusBar.SB2"), Qt::LeftButton);
  EXPECT_EQ(lastClick(), (QStringList{"zStatusBar", "SB2"}));

  // A tool in a child band reports the full path of the band. The name alone could not tell the
  // two "Impostazioni" bands apart.
  QTest::mouseClick(find<QToolButton>("zVerticale/Gestione.GestPers"), Qt::LeftButton);
  EXPECT_EQ(lastClick(), (QStringList{"zVerticale/Gestione", "GestPers"}));

  // Menu entries are triggered through their actions, so no popup has to be opened on the screen.
  find<QAction>("Contratti.Statistiche")->trigger();
  EXPECT_EQ(lastClick(), (QStringList{"Contratti", "Statistiche"}));
  find<QAction>("zPrincipale.Uscita")->trigger();
  EXPECT_EQ(lastClick(), (QStringList{"zPrincipale", "Uscita"}));

  // A disabled or hidden tool gives nothing; click() obeys the same rules.
  const qsizetype n = clicks.size();
  // Both ways of pressing are tried on the disabled tool, and the count must stay at n. The single
  // click after the tool is enabled and visible again then has to bring it to exactly n + 1.
  bar->at("zToolbar1", "Clienti").setEnabled(false);
  QTest::mouseClick(clienti, Qt::LeftButton);
  bar->at("zToolbar1", "Clienti").click();
  EXPECT_EQ(clicks.size(), n);
  bar->at("zToolbar1", "Clienti").setEnabled(true);
  bar->at("zToolbar1", "Clienti").setVisible(false);
  EXPECT_FALSE(clienti->isVisible());
  EXPECT_FALSE(bar->at("zToolbar1", "Clienti").visible());
  bar->at("zStatusBar", "SB3").setVisible(false);
  EXPECT_FALSE(find<QToolButton>("zStatusBar.SB3")->isVisible());
  bar->at("zToolbar1", "Clienti").setVisible(true);
  EXPECT_TRUE(clienti->isVisible());
  bar->at("zToolbar1", "Clienti").click();
  EXPECT_EQ(clicks.size(), n + 1);

  // A check tool stays pressed and reports its state.
  auto* filtro = find<QToolButton>("zToolbar1.Filtro");
  QTest::mouseClick(filtro, Qt::LeftButton);
  EXPECT_TRUE(bar->at("zToolbar1", "Filtro").checked());
  EXPECT_TRUE(filtro->isChecked());
  EXPECT_EQ(lastClick(), (QStringList{"zToolbar1", "Filtro"}));
  QTest::mouseClick(filtro, Qt::LeftButton);
  EXPECT_FALSE(bar->at("zToolbar1", "Filtro").checked());
  // Setting the state from code has to reach the button as well, just as a press on the button
  // reached the tool.
  bar->at("zToolbar1", "Filtro").setChecked(true);
  EXPECT_TRUE(filtro->isChecked());

  // Tools opening a popup run no command.
  const qsizetype m = clicks.size();
  // This menu-bar tool has a popup behind it, so click() must leave the count alone, while
  // "Uscita", which has none, did signal when triggered.
  bar->at("zPrincipale", "Contratti").click();
  EXPECT_EQ(clicks.size(), m);
}

// Changes are made on the Tool or Band and read back from the Qt widget behind it, which shows
// that a setter does more than store its value.
TEST_F(MainBandsTest, TextsStateAndStyle) {
  show();
  Tool& t = bar->at("zToolbar1", "Clienti");
  auto* button = find<QToolButton>("zToolbar1.Clienti");
  EXPECT_EQ(t.caption(), "Clienti");
  EXPECT_EQ(t.tag(), "Customer--2");
  EXPECT_EQ(t.id(), 7);
  EXPECT_EQ(t.toolTip(), "");  // none set (Qt would show the caption)
  t.setCaption("Customers");
  t.setToolTip("Customer register");
  t.setDescription("Customer register window");
  EXPECT_EQ(button->text(), "Customers");
  EXPECT_EQ(button->toolTip(), "Customer register");
  EXPECT_EQ(t.description(), "Customer register window");
  // For a button tool text() follows the caption. A label tool differs: the test on a plain widget
  // gives it a text apart from its caption.
  EXPECT_EQ(t.text(), "Customers");

  QPixmap pix(16, 16);
  pix.fill(Qt::red);
  t.setIcon(QIcon(pix));
  EXPECT_FALSE(button->icon().isNull());
  struct StyleCase {
    ToolStyle style;
    Qt::ToolButtonStyle qt;
  };
  // The four styles are applied in turn to the same button, so each one must also replace the
  // style set before it.
  for (const StyleCase& c : {StyleCase{ToolStyle::Text, Qt::ToolButtonTextOnly},
                             StyleCase{ToolStyle::Icon, Qt::ToolButtonIconOnly},
                             StyleCase{ToolStyle::TextUnderIcon, Qt::ToolButtonTextUnderIcon},
                             StyleCase{ToolStyle::TextBesideIcon, Qt::ToolButtonTextBesideIcon}}) {
    t.setStyle(c.style);
    EXPECT_EQ(button->toolButtonStyle(), c.qt);
  }
  // A menu entry has no button style to set. Its text style shows in the action, which no longer
  // allows its icon in the menu.
  Tool& menuItem = bar->at("Contratti", "Statistiche");
  menuItem.setStyle(ToolStyle::Text);
  EXPECT_FALSE(menuItem.action()->isIconVisibleInMenu());

  // Bands: caption, visibility, docking.
  Band* quick = bar->band("zToolbar1");
  quick->setVisible(false);
  EXPECT_FALSE(quick->widget()->isVisible());
  EXPECT_FALSE(quick->visible());
  quick->setVisible(true);
  EXPECT_TRUE(quick->widget()->isVisible());
  quick->setDockPosition(DockPosition::Bottom);
  // The cast is valid because a ToolBar band on a main window has a QToolBar as its widget; for
  // the side bar below it is a QDockWidget.
  EXPECT_EQ(win->toolBarArea(static_cast<QToolBar*>(quick->widget())), Qt::BottomToolBarArea);
  Band* side = bar->band("zVerticale");
  side->setDockPosition(DockPosition::Right);
  EXPECT_EQ(win->dockWidgetArea(static_cast<QDockWidget*>(side->widget())),
            Qt::RightDockWidgetArea);
  side->setCaption("Barra");
  EXPECT_EQ(side->widget()->windowTitle(), "Barra");
  bar->band("Contratti")->setCaption("Contracts");
  EXPECT_EQ(bar->band("Contratti")->menu()->title(), "Contracts");
  Band* settings = bar->band("zVerticale/Impostazioni");
  // Hiding one child band must leave the other one and the side bar itself on show.
  settings->setVisible(false);
  EXPECT_FALSE(settings->widget()->isVisible());
  EXPECT_TRUE(bar->band("zVerticale/Gestione")->widget()->isVisible());
  bar->RecalcLayout();
}

TEST_F(MainBandsTest, ComboAndEditTools) {
  show();
  QSignalSpy changes(bar, &ToolBands::toolChange);
  Tool& anno = bar->at("zToolbar1", "Anno");
  auto* combo = find<QComboBox>("zToolbar1.Anno");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(anno.type(), ToolType::Combo);
  EXPECT_EQ(anno.listCount(), 3);
  // A plain QComboBox selects its first entry as soon as it gets one. The tool has to undo that,
  // so -1 here means that nothing has been chosen yet.
  EXPECT_EQ(anno.listIndex(), -1);
  EXPECT_EQ(anno.listItem(2), "2026");
  // With three entries the valid indexes are 0 to 2. Index 3 throws, both when reading an entry
  // and when selecting one.
  EXPECT_THROW(anno.listItem(3), std::out_of_range);
  anno.setListIndex(1);
  EXPECT_EQ(combo->currentText(), "2025");
  EXPECT_EQ(anno.text(), "2025");
  // Setting the text of a combo tool looks for an entry with that text: "2026" selects index 2,
  // while "1999" is in no entry and clears the selection to -1.
  anno.setText("2026");
  EXPECT_EQ(anno.listIndex(), 2);
  anno.setText("1999");
  EXPECT_EQ(anno.listIndex(), -1);
  EXPECT_THROW(anno.setListIndex(3), std::out_of_range);
  anno.addItem("2027");  // adding selects nothing
  EXPECT_EQ(anno.listIndex(), -1);
  EXPECT_EQ(anno.items(), (QStringList{"2024", "2025", "2026", "2027"}));
  EXPECT_TRUE(changes.isEmpty());  // changes made by code are no user's choice

  anno.setListIndex(0);
  combo->setFocus();
  // The key press stands for a user's choice and moves the selection from 0 to 1. It must give the
  // first change signal, since the setListIndex(0) just before it was made by code.
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(anno.listIndex(), 1);
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0][0].toString(), "zToolbar1");
  EXPECT_EQ(changes[0][1].toString(), "Anno");
  // New entries replace the old ones and drop the selection.
  anno.setItems({"A", "B"});
  EXPECT_EQ(anno.listCount(), 2);
  EXPECT_EQ(anno.listIndex(), -1);
  anno.clearItems();
  EXPECT_EQ(anno.listCount(), 0);

  Tool& cerca = bar->at("zToolbar1", "Cerca");
  auto* edit = find<QLineEdit>("zToolbar1.Cerca");
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "ros");
  EXPECT_EQ(cerca.text(), "ros");
  // One change for the key press in the combo and one for each of the three typed letters make 4.
  // Replacing and clearing the combo's entries in between added none.
  EXPECT_EQ(changes.size(), 4);
  EXPECT_EQ(changes.last()[1].toString(), "Cerca");
  cerca.setText("bianchi");
  EXPECT_EQ(edit->text(), "bianchi");
  // Text set from code reaches the editor without a signal, so the count stays at 4.
  EXPECT_EQ(changes.size(), 4);
  cerca.setEnabled(false);
  EXPECT_FALSE(edit->isEnabled());
}

// setCustom moves a widget into the place of a tool. The tests follow whose child the widget is,
// whether it shows, and that the tool keeps its position.
TEST_F(MainBandsTest, HostedControls) {
  show();
  auto* progress = new QProgressBar(win.get());
  progress->setObjectName("ProgressBar1");
  Tool& pb = bar->at("zPrincipale", "PB");
  pb.setCustom(progress);
  EXPECT_EQ(pb.custom(), progress);
  // The progress bar was created in a window already on show and never shown itself, so it is
  // setCustom that makes it visible.
  EXPECT_TRUE(progress->isVisible());
  EXPECT_TRUE(bar->band("zPrincipale")->widget()->isAncestorOf(progress));
  EXPECT_EQ(win->findChild<QProgressBar*>("ProgressBar1"), progress);
  // From now on the visibility of the tool governs the hosted control.
  pb.setVisible(false);
  EXPECT_FALSE(progress->isVisible());
  pb.setVisible(true);
  EXPECT_TRUE(progress->isVisible());

  // Another control takes the place; the first one goes back to the window, hidden.
  auto* other = new QLabel("x", win.get());
  pb.setCustom(other);
  EXPECT_FALSE(progress->isVisible());
  EXPECT_EQ(progress->parentWidget(), win.get());
  EXPECT_TRUE(other->isVisible());

  // A button of a tool bar becomes a control tool in its place.
  auto* slider = new QProgressBar(win.get());
  Tool& clienti = bar->at("zToolbar1", "Clienti");
  clienti.setCustom(slider);
  auto* quick = static_cast<QToolBar*>(bar->band("zToolbar1")->widget());
  // Index 1 is where the button stood, right after "Contratti". The size of 6 shows that the
  // control replaced an action rather than adding one.
  EXPECT_EQ(quick->actions().indexOf(clienti.action()), 1);
  EXPECT_EQ(quick->actions().size(), 6);
  EXPECT_TRUE(quick->isAncestorOf(slider));
  // The type changes to Control while name and caption stay, so lookups by name still find the
  // tool.
  EXPECT_EQ(clienti.type(), ToolType::Control);
  EXPECT_EQ(clienti.caption(), "Clienti");

  // Removing the tool gives the control back.
  bar->band("zToolbar1")->removeTool(&clienti);
  EXPECT_EQ(slider->parentWidget(), win.get());
  EXPECT_FALSE(slider->isVisible());
  // Only the removed tool's action is gone: six less one.
  EXPECT_EQ(quick->actions().size(), 5);

  // A status-bar pane hosting a control keeps its place among the panes.
  auto* gauge = new QProgressBar(win.get());
  bar->at("zStatusBar", "SB2").setCustom(gauge);
  auto* status = static_cast<QStatusBar*>(bar->band("zStatusBar")->widget());
  EXPECT_TRUE(status->isAncestorOf(gauge));
  EXPECT_EQ(find<QToolButton>("zStatusBar.SB2"), nullptr);
  QCoreApplication::processEvents();  // the status bar lays its panes out again
  // Places are compared by their left edges: SB1, then the gauge in SB2, then SB3. A pane added at
  // the end would stand to the right of SB3.
  EXPECT_LT(bar->at("zStatusBar", "SB1").widget()->x(), bar->at("zStatusBar", "SB2").widget()->x());
  EXPECT_LT(bar->at("zStatusBar", "SB2").widget()->x(), bar->at("zStatusBar", "SB3").widget()->x());
}

// A window's own command bar in its layout.
TEST(ToolBandsOnWidget, BandsGoIntoTheLayout) {
  QWidget win;
  auto* layout = new QVBoxLayout(&win);
  auto* grid = new QTableView(&win);
  layout->addWidget(grid);
  ToolBands* bar = new ToolBands(&win, layout, "ActiveBar21");
  // The status bar is added first and still ends up last in the layout, so its place comes from
  // the kind of band and not from the order of the calls.
  Band* status = bar->addBand("Stato", BandKind::StatusBar);
  status->addTool("Info", {.caption = "Pronto", .type = ToolType::Label});
  Band* main = bar->addBand("Principale", BandKind::ToolBar);
  for (int i = 0; i < 4; ++i)
    main->addTool("T" + QString::number(i),
                  {.caption = "Tool " + QString::number(i), .id = i + 100});
  Band* lower = bar->addBand("Riga", BandKind::ToolBar, QString(), DockPosition::Bottom);
  lower->addTool("Nuova", {.caption = "Nuova"});
  Band* menu = bar->addBand("Menu", BandKind::MenuBar);
  menu->addTool("File", {.caption = "File"});

  // The table view held index 0 before. The tool bar goes in above it, the band docked at the
  // bottom goes below it and the status bar after that. The menu bar takes no index, because the
  // layout keeps it in a slot of its own.
  EXPECT_EQ(layout->indexOf(main->widget()), 0);
  EXPECT_EQ(layout->indexOf(grid), 1);
  EXPECT_EQ(layout->indexOf(lower->widget()), 2);
  EXPECT_EQ(layout->indexOf(status->widget()), 3);
  EXPECT_EQ(layout->menuBar(), menu->widget());
  EXPECT_EQ(child<QLabel>(&win, "Stato.Info")->text(), "Pronto");
  bar->at("Stato", "Info").setCaption("Salvato");
  EXPECT_EQ(child<QLabel>(&win, "Stato.Info")->text(), "Salvato");
  // A label tool keeps a text of its own beside the caption it shows.
  bar->at("Stato", "Info").setText("12");
  EXPECT_EQ(bar->at("Stato", "Info").text(), "12");
  EXPECT_EQ(bar->at("Stato", "Info").caption(), "Salvato");
  EXPECT_EQ(child<QLabel>(&win, "Stato.Info")->text(), "Salvato");

  win.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
  QSignalSpy clicks(bar, &ToolBands::toolClick);
  // The toolbar's tool list starts with the status bar's "Info": T3 is at position 4.
  bar->toolAt(4).setEnabled(false);
  click(child<QToolButton>(&win, "Principale.T3"));
  click(child<QToolButton>(&win, "Principale.T2"));
  // The click on T3, disabled through the toolbar's list, must give nothing. The one signal left
  // is the one of T2.
  ASSERT_EQ(clicks.size(), 1);
  EXPECT_EQ(clicks[0][1].toString(), "T2");
  bar->toolAt(3).setVisible(false);
  EXPECT_FALSE(child<QToolButton>(&win, "Principale.T2")->isVisible());
  // The ids run from 100 for T0, so 101 is T1.
  EXPECT_EQ(bar->toolsById(101).first()->name(), "T1");
}

}  // namespace
