// The tools of the counterparty window on both backends: the card's launchers with the card's
// edit state, the dialler, the clearing of coded fields, the envelope and its free address, the
// notes and the export of the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <map>

#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "docdialogs/addressdialog.h"
#include "docdialogs/headerdialog.h"
#include "parties/frmBusta.h"
#include "parties/frmClientiAS.h"
#include "parties/frmClientiSA.h"
#include "parties/frmClientiTS.h"
#include "parties/frmVRubr1.h"
#include "pickers/frmSeekXXX.h"
#include "pickers/frmVAgend.h"
#include "platform/fs/fs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "print/stamprpt.h"
#include "tests/parties/counterparty_window_fixture.h"
#include "tests/support/modal_show.h"

namespace {

using cfwindow::CfWindowTest;
using testsupport::boxTexts;
using testsupport::settle;
namespace ui = platform::ui;

class CfToolsTest : public CfWindowTest {};

// The other sites open with their fields closed from a read-only card and open from an
// editable one; a suppliers window lists the suppliers' sites.
TEST_P(CfToolsTest, TheSitesWindowFollowsTheCardsEditState) {
  add("tbFornitori", 3, "FORNITORE", {{"VETTORE", 0}});
  clienti->Execute("INSERT INTO tbSediF (CODICE, NOMINATIVO) VALUES (3, 'SEDE F')");
  parties::frmClienti* w = open("Fornitori");
  ASSERT_NE(w, nullptr);
  showCard(w);
  for (bool editable : {false, true}) {
    SCOPED_TRACE(editable ? "editable" : "read-only");
    if (editable) Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
    bool fieldsOpen = !editable;
    QString tag;
    qlonglong rows = 0;
    EXPECT_TRUE(podialogs::whenShown<parties::frmClientiAS>(
        [&] { sideTool(w, "Altre Sedi")->click(); },
        [&](parties::frmClientiAS& p) {
          tag = ui::Tag(&p);
          fieldsOpen = p.MaskEdBox55_->isEnabled();
          rows = p.DatSedi()->recordset()->RecordCount();
        }));
    EXPECT_EQ(tag, "Altre Sedi");
    EXPECT_EQ(fieldsOpen, editable);
    EXPECT_EQ(rows, 1);
  }
  EXPECT_FALSE(core::formAperti().contains("Duecento"));
}

TEST_P(CfToolsTest, TheDiallerNeedsARecordAndANumber) {
  add("tbClienti", 1, "SENZA NUMERO");
  add("tbClienti", 2, "CON NUMERO", {{"FAX", " 02 5555 "}});
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  moveTo(w, 1);
  bool dialled = podialogs::whenShown<parties::frmVRubr1>([&] { w->tool("Telefono")->click(); },
                                                          [](parties::frmVRubr1&) {});
  EXPECT_FALSE(dialled);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(165)});
  moveTo(w, 2);
  QString caption, number;
  dialled = podialogs::whenShown<parties::frmVRubr1>([&] { w->tool("Fax")->click(); },
                                                     [&](parties::frmVRubr1& d) {
                                                       caption = d.windowTitle();
                                                       number = d.MaskEdBox1->text();
                                                     });
  EXPECT_TRUE(dialled);
  EXPECT_EQ(caption, core::DizionMsg(635));
  EXPECT_EQ(number, "02 5555");
  // An empty list has no record to dial.
  core::session().QrySelCF = true;
  w->MaskEdBox12->setText(QStringLiteral("NESSUNO"));
  w->ElabRic(w->MaskEdBox12, QStringLiteral("NOMINATIVO"));
  ui::Dialogs::clearShown();
  w->tool("Telefono")->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
  core::session().QrySelCF = false;
}

// A double-click clears a coded field of a record open for editing after message 230; an
// empty field asks nothing; the category takes its code with it; the release saves.
TEST_P(CfToolsTest, ADoubleClickClearsACodeAfterTheQuestion) {
  add("tbClienti", 1, "ROSSI", {{"ZONA", "NORD"}, {"SETTORE", "INGROSSO"}, {"CODICE_CAT", 4}});
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  showCard(w, true);
  ASSERT_EQ(w->lockFlag(), -1);
  ui::Dialogs::queueAnswer(ui::vbYes);
  QTest::mouseDClick(w->MaskEdBox3, Qt::LeftButton);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(230)});
  ui::Dialogs::clearShown();
  QTest::mouseDClick(w->Text27, Qt::LeftButton);  // no type: nothing asked
  EXPECT_TRUE(boxTexts().isEmpty());
  ui::Dialogs::queueAnswer(ui::vbYes);
  QTest::mouseDClick(w->MaskEdBox4, Qt::LeftButton);
  w->SSTab1->setTab(0);
  settle();
  EXPECT_TRUE(stored("SELECT ZONA FROM tbClienti WHERE CODICE = 1").toString().trimmed().isEmpty());
  EXPECT_TRUE(
      stored("SELECT SETTORE FROM tbClienti WHERE CODICE = 1").toString().trimmed().isEmpty());
  EXPECT_EQ(stored("SELECT CODICE_CAT FROM tbClienti WHERE CODICE = 1").toInt(), 0);
}

// The address block opens the name dialog with the card's edit state and shows the record
// again afterwards.
TEST_P(CfToolsTest, TheAddressBlockOpensTheNameDialog) {
  add("tbClienti", 1, "ROSSI", {{"INDIRIZZO", "VIA ROMA"}});
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  showCard(w);
  bool shown = podialogs::whenShown<parties::frmClientiSA>(
      [&] { QTest::mouseDClick(w->TextNom->viewport(), Qt::LeftButton); },
      [](parties::frmClientiSA&) {});
  EXPECT_TRUE(shown);
  EXPECT_TRUE(w->TextNom->toPlainText().contains("VIA ROMA"));
}

// The upper-case boxes of the name dialog store what they show: each box clicked, its text
// selected and typed over, left with Tab; the card saves the record when it is left.
TEST_P(CfToolsTest, TheNameDialogStoresTheUpperCaseTextItShows) {
  add("tbClienti", 1, "ROSSI", {{"INDIRIZZO", "VIA ROMA"}, {"LOCALITA", "MILANO"}});
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  showCard(w, true);
  struct Typed {
    const char* box;
    const char* keys;
    const char* shown;
  };
  const Typed typed[] = {{"MaskEdBox16", "Bar Sport Srl", "BAR SPORT SRL"},
                         {"MaskEdBox18", "Torino", "TORINO"},
                         {"MaskEdBox19", "to", "TO"},
                         {"MaskEdBox53", "Snc", "SNC"}};
  std::map<QString, QString> columns, shown;
  ui::Dialogs::queueAnswer(ui::vbYes);  // "Modif. Nom.": the name may change
  const bool opened = podialogs::whenShown<parties::frmClientiSA>(
      [&] { QTest::mouseDClick(w->TextNom->viewport(), Qt::LeftButton); },
      [&](parties::frmClientiSA& d) {
        QApplication::setActiveWindow(&d);
        testsupport::click(d.toolBand()->tool(docdialogs::kNameChangeTool));
        for (const Typed& t : typed) {
          auto* box = testsupport::child<ui::MaskEdBox>(&d, QLatin1String(t.box));
          if (!box || !box->isEnabled()) continue;
          // A click into a box of the dialog makes the dialog the active window, as the
          // window system does whatever window the program activated meanwhile.
          QApplication::setActiveWindow(&d);
          testsupport::click(box);
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
          QTest::keyClicks(QApplication::focusWidget(), QLatin1String(t.keys));
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
          settle();
          if (ui::FieldBinding* b = ui::FieldBinding::of(box))
            columns[QLatin1String(t.box)] = b->DataField();
          shown[QLatin1String(t.box)] = box->Text();
        }
        testsupport::click(d.toolBand()->tool(QStringLiteral("Uscita")));
      });
  ASSERT_TRUE(opened);
  w->SSTab1->setTab(0);
  settle();
  int checked = 0;
  for (const Typed& t : typed) {
    const QString column = columns[QLatin1String(t.box)];
    if (column.isEmpty()) continue;
    SCOPED_TRACE(t.box);
    ++checked;
    EXPECT_EQ(shown[QLatin1String(t.box)], QLatin1String(t.shown));
    EXPECT_EQ(stored("SELECT " + column + " FROM tbClienti WHERE CODICE = 1").toString().trimmed(),
              QLatin1String(t.shown));
  }
  EXPECT_GE(checked, 3) << "the name, the town and the province are the customer's columns";
}

// "Busta" first shows the salutations; the salutation of an address not in the master data
// opens the envelope window for the customers' window, captioned as the tool's tooltip.
TEST_P(CfToolsTest, TheEnvelopeShowsItsSalutationsAndTheFreeAddressWindow) {
  add("tbClienti", 1, "ROSSI");
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->Combo5->isVisible());
  w->tool("Busta")->click();
  settle();
  EXPECT_TRUE(w->Combo5->isVisible());
  QString caption, caller;
  bool shown = podialogs::whenShown<parties::frmBusta>(
      [&] {
        w->Combo5->setCurrentIndex(6);
        Q_EMIT w->Combo5->activated(6);
      },
      [&](parties::frmBusta& b) {
        caption = b.windowTitle();
        caller = b.Text1->text();
      });
  EXPECT_TRUE(shown);
  EXPECT_EQ(caption, w->tool("Busta")->toolTip());
  EXPECT_EQ(caller, "Cinquanta");
  EXPECT_FALSE(w->Combo5->isVisible());
}

TEST_P(CfToolsTest, NotesAndTheHtmlExportOfTheList) {
  add("tbClienti", 1, "ROSSI SPA", {{"PART_IVA", "01234567890"}});
  add("tbClienti", 2, "BIANCHI SRL");
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(podialogs::whenShown<pickers::frmVAgend>([&] { w->tool("Info")->click(); },
                                                       [](pickers::frmVAgend&) {}));
  ui::Dialogs::queueAnswer(ui::vbYes);  // into the documents folder
  w->tool("Exp. Html")->click();
  settle();
  QFile page(
      platform::fs::nativePath(print::reportDocumentsFolder() + QStringLiteral("Clienti.html")));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly))
      << boxTexts().join(QStringLiteral(" | ")).toStdString();
  const QString html = QString::fromUtf8(page.readAll());
  EXPECT_TRUE(html.contains("ROSSI SPA"));
  EXPECT_TRUE(html.contains("BIANCHI SRL"));
  EXPECT_TRUE(html.contains("01234567890"));
}

// The pickers beside the coded fields write into the record of the card, which the release
// saves: the zone and the category of a customer.
TEST_P(CfToolsTest, ThePickersWriteIntoTheCardsRecord) {
  add("tbClienti", 1, "ROSSI");
  auto varie = inst->open(core::session().PathAltro + "VARIE.mdf");
  varie->Execute("INSERT INTO tbZone (XXX) VALUES ('NORD')");
  varie->Execute("INSERT INTO tbSettori (XXX) VALUES ('INGROSSO')");
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  showCard(w, true);
  for (QPushButton* button : {w->Command10, w->Command11}) {
    testsupport::whenModalShown<pickers::frmSeekXXX>([](pickers::frmSeekXXX& p) {
      p.DatXXX->recordset()->setAbsolutePosition(1);
      QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
    });
    testsupport::click(button);
    settle();
  }
  EXPECT_EQ(w->MaskEdBox3->text().trimmed(), "NORD");
  w->SSTab1->setTab(0);
  settle();
  EXPECT_EQ(stored("SELECT ZONA FROM tbClienti WHERE CODICE = 1").toString().trimmed(), "NORD")
      << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(stored("SELECT SETTORE FROM tbClienti WHERE CODICE = 1").toString().trimmed(),
            "INGROSSO");
  EXPECT_GT(stored("SELECT CODICE_CAT FROM tbClienti WHERE CODICE = 1").toInt(), 0);
  varie->Close();
}

struct ToolWindow {
  const char* tool;
  const char* window;  // the class of the modal window the tool opens
  const char* tag;     // its Tag, when it has one to tell
};

// Every card tool opens its own window on the customer of the card.
TEST_P(CfToolsTest, EachCardToolOpensItsWindow) {
  add("tbClienti", 1, "ROSSI");
  const ToolWindow cases[] = {
      {"Scadenzario", "parties::frmClientiSC", "Clienti"},
      {"Other", "parties::frmClientiRIC", ""},
      {"IntraConai", "parties::frmClientiIC", ""},
      {"Email", "parties::frmClientiAS", "E-mail"},
      {"Listini Gruppi", "parties::frmClientiAS", "Listini per Gruppo Merceologico"},
      {"Tessere Cliente", "parties::frmClientiTS", ""},
      {"Allegati", "office::frmGestDocc", ""},
      {"Dati Trasp.", "docdialogs::frmPrdPODT", ""},
      {"Documenti Esclusi", "docdialogs::frmPrdPODP", ""},
  };
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  showCard(w, true);
  for (const ToolWindow& c : cases) {
    SCOPED_TRACE(c.tool);
    QString window, tag;
    podialogs::whenShown<QDialog>([&] { sideTool(w, c.tool)->click(); },
                                  [&](QDialog& d) {
                                    window = QLatin1String(d.metaObject()->className());
                                    tag = ui::Tag(&d);
                                    // A header dialog ends its show by its own way out.
                                    if (auto* h = qobject_cast<docdialogs::HeaderDialog*>(&d))
                                      h->cancel();
                                  });
    EXPECT_EQ(window, c.window) << boxTexts().join(" | ").toStdString();
    if (*c.tag) {
      EXPECT_EQ(tag, c.tag);
    }
    settle();
  }
}

// The loyalty cards reach the customers' window by its key: a new card is the card's
// customer's.
TEST_P(CfToolsTest, ANewLoyaltyCardIsTheCardsCustomers) {
  add("tbClienti", 7, "VERDI SNC");
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  showCard(w, true);
  EXPECT_TRUE(podialogs::whenShown<parties::frmClientiTS>(
      [&] { sideTool(w, "Tessere Cliente")->click(); },
      [](parties::frmClientiTS& cards) {
        cards.ActiveBar31->tool("Principale", "Nuovo")->click();
        cards.SSTab1->setTab(0);
      }));
  EXPECT_EQ(
      stored("SELECT COUNT(*) FROM tbTess WHERE CODICE = 7 AND NOMINATIVO = 'VERDI SNC'").toInt(),
      1)
      << boxTexts().join(" | ").toStdString();
}

// "Contratti" opens the contracts' list of the card's customer.
TEST_P(CfToolsTest, TheContractsToolListsTheCustomersContractServices) {
  add("tbClienti", 9, "BIANCHI");
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  ui::Tool* contracts = sideTool(w, "Contratti");
  ASSERT_TRUE(contracts->enabled());
  moveTo(w, 9);
  QString title;
  ui::Dialogs::clearShown();
  const bool shown = podialogs::whenShown<parties::frmClientiAS>([&] { contracts->click(); },
                                                                 [&](parties::frmClientiAS& list) {
                                                                   title = list.windowTitle();
                                                                   list.cancel();
                                                                 });
  EXPECT_TRUE(shown) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(title, core::DizionMsg(1173));
}

ZUMEL_BOTH_BACKENDS(CfToolsTest);

}  // namespace
