// The product marker of the designed captions ("@/ZUMEL QZ", "Info su @/Zumel ...") is kept in
// the values the code reads back and never shown: on tools, in boxes and, with the guard of the
// program, on every widget whenever its text is set.

#include "platform/ui/shown.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
using testsupport::settle;

TEST(ProductMarker, ShownTextDropsTheMarkerWhereverItStands) {
  EXPECT_EQ(ui::ShownText("@/ZUMEL QZ"), "ZUMEL QZ");
  EXPECT_EQ(ui::ShownText("@/Contratti "), "Contratti ");
  EXPECT_EQ(ui::ShownText("Info su @/Zumel ..."), "Info su Zumel ...");
  EXPECT_EQ(ui::ShownText("E-Mail (@/Contratti) @/x"), "E-Mail (Contratti) x");
  EXPECT_EQ(ui::ShownText("a/b @ c"), "a/b @ c");
}

TEST(ProductMarker, ToolsShowTheirCaptionsAndItemsWithoutItAndKeepThemForTheCode) {
  QMainWindow win;
  auto* bar = new ui::ToolBands(&win, "ActiveBarPrc");
  ui::Band* menu = bar->addBand("zPrincipale", ui::BandKind::MenuBar);
  bar->addBand("Contratti", ui::BandKind::Popup, "@/Contratti ");
  menu->addTool("Contratti", {.caption = "@/Contratti ", .subBand = "Contratti"});
  ui::Tool* info = bar->bandAt("Contratti").addTool("Info", {.caption = "Info su @/Zumel ..."});
  ui::Band* quick = bar->addBand("zToolbar1", ui::BandKind::ToolBar);
  ui::Tool* sw = quick->addTool(
      "Sw", {.type = ui::ToolType::Combo, .toolTip = "@/Zumel", .items = {"Sw 1", "@/Zumel QZ"}});
  win.show();
  settle();

  EXPECT_EQ(menu->tool("Contratti")->action()->text(), "Contratti ");
  EXPECT_EQ(menu->tool("Contratti")->caption(), "@/Contratti ");
  EXPECT_EQ(bar->bandAt("Contratti").menu()->title(), "Contratti ");
  info->setCaption("About @/Zumel ...");
  EXPECT_EQ(info->action()->text(), "About Zumel ...");
  EXPECT_EQ(info->caption(), "About @/Zumel ...");

  auto* combo = qobject_cast<QComboBox*>(sw->widget());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->itemText(1), "Zumel QZ");
  EXPECT_EQ(combo->toolTip(), "Zumel");
  EXPECT_EQ(sw->items(), (QStringList{"Sw 1", "@/Zumel QZ"}));
  sw->setText("@/zumel qz");
  EXPECT_EQ(sw->listIndex(), 1);
  EXPECT_EQ(sw->text(), "@/Zumel QZ");
  EXPECT_EQ(sw->listItem(1), "@/Zumel QZ");
  sw->addItem("@/Zumel VJ");
  EXPECT_EQ(combo->itemText(2), "Zumel VJ");
  EXPECT_EQ(sw->listIndex(), 1);
  // An item a window puts straight into the list is its own text.
  combo->addItem("Diretto");
  EXPECT_EQ(sw->listItem(3), "Diretto");
  sw->setText("diretto");
  EXPECT_EQ(sw->text(), "Diretto");
}

TEST(ProductMarker, BoxesShowTheirTextAndTitleWithoutIt) {
  ui::Dialogs::startScript();
  ui::Dialogs::msgBox("Preventivo (@/Zumel)", ui::vbInformation, "@/ZUMEL QZ");
  ui::Dialogs::inputBox("Codice su @/Zumel", "@/Zumel");
  ASSERT_EQ(ui::Dialogs::shown().size(), 2u);
  EXPECT_EQ(ui::Dialogs::shown()[0].text, "Preventivo (Zumel)");
  EXPECT_EQ(ui::Dialogs::shown()[0].title, "ZUMEL QZ");
  EXPECT_EQ(ui::Dialogs::shown()[1].text, "Codice su Zumel");
  EXPECT_EQ(ui::Dialogs::shown()[1].title, "Zumel");
  ui::Dialogs::stopScript();
}

// The guard of the program (installed at its start): every caption of a window, set before the
// window is shown, on a hidden tab page, or later while it is shown.
TEST(ProductMarker, TheGuardKeepsItOffEveryWidget) {
  ui::KeepMarkerOffScreen();
  ui::KeepMarkerOffScreen();  // a second call changes nothing
  QWidget win;
  auto* col = new QVBoxLayout(&win);
  auto* label = new QLabel("@/ZUMEL QZ", &win);
  auto* check = new QCheckBox("@/Zumel QZ Contratti", &win);
  auto* option = new QRadioButton("Importa Clienti (da @/Zumel)", &win);
  auto* frame = new QGroupBox(" @/Zumel ", &win);
  auto* tabs = new QTabWidget(&win);
  auto* hidden = new QLabel("Sito @/Zumel");
  tabs->addTab(new QWidget, "Elenco");
  tabs->addTab(hidden, "@/Zumel Scheda");
  auto* box = new QLineEdit("a@/b", &win);  // what the user typed is data, left as it is
  for (QWidget* w :
       {static_cast<QWidget*>(label), static_cast<QWidget*>(check), static_cast<QWidget*>(option),
        static_cast<QWidget*>(frame), static_cast<QWidget*>(tabs), static_cast<QWidget*>(box)})
    col->addWidget(w);
  label->setToolTip("Codice su @/Zumel");
  win.setWindowTitle("@/ZUMEL QZ ver. 1.0");
  win.show();
  settle();

  EXPECT_EQ(win.windowTitle(), "ZUMEL QZ ver. 1.0");
  EXPECT_EQ(ui::Caption(&win), "@/ZUMEL QZ ver. 1.0");
  EXPECT_EQ(label->text(), "ZUMEL QZ");
  EXPECT_EQ(label->toolTip(), "Codice su Zumel");
  EXPECT_EQ(check->text(), "Zumel QZ Contratti");
  EXPECT_EQ(option->text(), "Importa Clienti (da Zumel)");
  EXPECT_EQ(frame->title(), " Zumel ");
  EXPECT_EQ(tabs->tabText(1), "Zumel Scheda");
  EXPECT_EQ(hidden->text(), "Sito Zumel");
  EXPECT_EQ(box->text(), "a@/b");

  // Texts set while the window is up.
  label->setText("Preventivo (@/Zumel)");
  option->setText("... Fornitori (da @/Zumel)");
  frame->setTitle("@/Agenzia ");
  settle();
  EXPECT_EQ(label->text(), "Preventivo (Zumel)");
  EXPECT_EQ(option->text(), "... Fornitori (da Zumel)");
  EXPECT_EQ(frame->title(), "Agenzia ");

  // A title set without the marker is its own caption.
  win.setWindowTitle("Utenti e Password");
  EXPECT_EQ(ui::Caption(&win), "Utenti e Password");
  win.setWindowTitle(win.windowTitle() + " +++");
  EXPECT_EQ(ui::Caption(&win), "Utenti e Password +++");
}

}  // namespace
