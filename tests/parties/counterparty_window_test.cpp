// The counterparty window opened by the main window's tools "Clienti", "Fornitori" and
// "Vettori" on a new installation of either backend: each kind's window and set-up, the list's
// searches, the moves through the list, the keys and the closing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "pickers/frmSqlC.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "tests/parties/counterparty_window_fixture.h"

namespace {

using cfwindow::CfWindowTest;
using testsupport::boxTexts;
using testsupport::settle;
namespace ui = platform::ui;
namespace db = platform::db;

// ---- Opening --------------------------------------------------------------------------------

TEST_P(CfWindowTest, MainToolsOpenTheWindowOfTheirKindSideBySide) {
  add("tbClienti", 1, "ROSSI SPA");
  add("tbFornitori", 2, "FORNITORE UNO", {{"VETTORE", 0}});
  add("tbFornitori", 3, "VETTORE TRE", {{"VETTORE", 1}});
  for (const char* t : {"Clienti", "Fornitori", "Vettori"})
    EXPECT_TRUE(mainTool(t)->enabled()) << t;

  parties::frmClienti* customers = open("Clienti");
  ASSERT_NE(customers, nullptr);
  parties::frmClienti* suppliers = open("Fornitori");
  ASSERT_NE(suppliers, nullptr);
  EXPECT_NE(customers, suppliers);
  EXPECT_EQ(ui::Tag(customers), "Anagrafica Clienti");
  EXPECT_EQ(ui::Tag(suppliers), "Anagrafica Fornitori");
  EXPECT_EQ(customers->windowTitle(), core::DizionMsg(939));
  EXPECT_EQ(suppliers->windowTitle(), core::DizionMsg(940));
  EXPECT_EQ(listed(customers), QStringList{"ROSSI SPA"});
  EXPECT_EQ(listed(suppliers), (QStringList{"FORNITORE UNO", "VETTORE TRE"}));
  for (const char* band : {"Anagrafiche", "zToolbar1"}) {
    EXPECT_FALSE(mainTool("Clienti", band)->enabled()) << band;
    EXPECT_FALSE(mainTool("Fornitori", band)->enabled()) << band;
  }
  // Suppliers stand 500 twips right of the customers at the left edge.
  auto* customersFrame = qobject_cast<QMdiSubWindow*>(customers->parentWidget());
  auto* suppliersFrame = qobject_cast<QMdiSubWindow*>(suppliers->parentWidget());
  ASSERT_TRUE(customersFrame && suppliersFrame);
  EXPECT_EQ(customersFrame->x(), 0);
  EXPECT_GT(suppliersFrame->x(), 0);

  parties::frmClienti* carriers = open("Vettori");
  ASSERT_NE(carriers, nullptr);
  EXPECT_EQ(carriers->windowTitle(), core::DizionMsg(1349));
  EXPECT_EQ(listed(carriers), QStringList{"VETTORE TRE"});

  // Each unload gives its own tool back.
  customers->close();
  settle();
  for (const char* band : {"Anagrafiche", "zToolbar1"}) {
    EXPECT_TRUE(mainTool("Clienti", band)->enabled()) << band;
    EXPECT_FALSE(mainTool("Fornitori", band)->enabled()) << band;
  }
  EXPECT_FALSE(core::formAperti().contains("Cinquanta"));
  carriers->close();
  settle();
  EXPECT_TRUE(mainTool("Vettori")->enabled());
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

struct KindCase {
  const char* name;
  const char* tool;
  QStringList hidden;
  QStringList shown;
  const char* added;
};

TEST_P(CfWindowTest, EachKindShowsItsToolsAndListsItsColumns) {
  const KindCase cases[] = {
      {"Customers",
       "Clienti",
       {},
       {"Ordina", "Ricerca", "Busta", "Copia", "Contratti", "Tessere Cliente", "Listini Gruppi"},
       ", SOSP_CF, FATTRIEPC, ULTVEND"},
      {"Suppliers",
       "Fornitori",
       {"Contratti", "Tessere Cliente", "Listini Gruppi"},
       {"Ordina", "Ricerca", "Busta", "Copia", "Stampa"},
       ", SOSP_CF, VETTORE, VETTSPFIS, VETTSPPER"},
      {"Carriers",
       "Vettori",
       {"Ordina", "Ricerca", "Busta", "Copia", "Contratti", "Tessere Cliente", "Listini Gruppi"},
       {"Stampa", "Crea", "Cancella"},
       ", SOSP_CF, VETTORE, VETTSPFIS, VETTSPPER"},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    parties::frmClienti* w = open(c.tool);
    ASSERT_NE(w, nullptr);
    auto anyTool = [w](const QString& name) {
      ui::Tool* t = w->tool(name);
      return t ? t : sideTool(w, name.toUtf8().constData());
    };
    for (const QString& t : c.hidden) EXPECT_FALSE(anyTool(t)->visible()) << t.toStdString();
    for (const QString& t : c.shown) EXPECT_TRUE(anyTool(t)->visible()) << t.toStdString();
    EXPECT_TRUE(sideTool(w, "Scadenzario")->enabled());
    EXPECT_FALSE(sideTool(w, "Partitario")->enabled());
    EXPECT_TRUE(w->StrAdo0.endsWith(QLatin1String(c.added))) << w->StrAdo0.toStdString();
    EXPECT_TRUE(w->StrAdo0.startsWith("CODICE, CODICE_MRC, NOMINATIVO, TELEFONO, FAX, PERS_RIF"));
    EXPECT_EQ(w->Combo5->count(), 7);
    EXPECT_EQ(w->MaskEdBox12->toolTip(), w->MaskEdBox11->toolTip());
    w->close();
    settle();
  }
  // The contracts register their list of a customer's services: its tool is enabled.
  parties::frmClienti* customers = open("Clienti");
  ASSERT_NE(customers, nullptr);
  EXPECT_TRUE(core::hasOpener("VisElencoContratti"));
  EXPECT_TRUE(sideTool(customers, "Contratti")->enabled());
}

TEST_P(CfWindowTest, TheConfiguredConditionAndFastOpeningShapeTheList) {
  add("tbClienti", 1, "ROSSI SPA", {{"PROVINCIA", "MI"}});
  add("tbClienti", 2, "BIANCHI SRL", {{"PROVINCIA", "TO"}});
  add("tbFornitori", 3, "VETTORE MI", {{"VETTORE", 1}, {"PROVINCIA", "TO"}});
  core::Session& s = core::session();
  s.QryIntegrCF = QStringLiteral("PROVINCIA = 'MI'");
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(listed(w), QStringList{"ROSSI SPA"});
  // The sort re-reads the whole table.
  w->tool("Ordina")->click();
  EXPECT_TRUE(w->tool("Ordina")->checked());
  EXPECT_EQ(listed(w), (QStringList{"ROSSI SPA", "BIANCHI SRL"}));
  w->tool("Ordina")->click();
  EXPECT_EQ(listed(w), (QStringList{"BIANCHI SRL", "ROSSI SPA"}));
  w->close();
  settle();
  // The carriers keep their own condition.
  parties::frmClienti* carriers = open("Vettori");
  ASSERT_NE(carriers, nullptr);
  EXPECT_EQ(listed(carriers), QStringList{"VETTORE MI"});
  carriers->close();
  settle();
  // A condition the configuration would refuse is not applied.
  s.QryIntegrCF = QStringLiteral("1 = 1; DELETE FROM tbClienti");
  w = open("Clienti");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(listed(w).size(), 2);
  w->close();
  settle();
  // Fast opening: empty until searched, and a blank search on the empty list does nothing.
  s.QryIntegrCF.clear();
  s.FastExe = true;
  s.QrySelCF = true;
  w = open("Clienti");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(listed(w).isEmpty());
  w->ElabRic(w->MaskEdBox12, "NOMINATIVO");
  EXPECT_TRUE(listed(w).isEmpty());
  // An empty list keeps the card closed.
  w->SSTab1->setTab(1);
  settle();
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  testsupport::type(w->MaskEdBox12, "BIA");
  EXPECT_EQ(listed(w), QStringList{"BIANCHI SRL"});
  s.FastExe = false;
  s.QrySelCF = false;
}

// ---- Searches -------------------------------------------------------------------------------

struct SearchCase {
  const char* name;
  const char* box;
  const char* column;
  const char* typed;
  QStringList found;
};

TEST_P(CfWindowTest, ServerSearchesFindWhatTheirBoxesAskFor) {
  add("tbClienti", 1, "ALFA", {{"PERS_RIF", "MARIO ROSSI"}, {"TELEFONO", "02 1234"}});
  add("tbClienti", 2, "BETA", {{"PERS_RIF", "ROSSANA VERDI"}, {"PART_IVA", "01234567890"}});
  add("tbClienti", 3, QString::fromUtf8("L\u2019ARTE"), {{"PERS_RIF", "ANNA BIANCHI"}});
  add("tbClienti", 4, "GAMMA", {{"CODICEPLUS", "ZX9"}, {"COD_FISC", "RSSMRA80A01F205X"}});
  // Made by a fulfilment or an import: the plain apostrophe.
  add("tbClienti", 5, "D'ANGELO SRL");
  core::Session& s = core::session();
  s.QrySelCF = true;
  const SearchCase cases[] = {
      {"ReferentAnywhere", "MaskEdBox16", "PERS_RIF", "ROSS", {"ALFA", "BETA"}},
      {"ReferentAnchored", "MaskEdBox16", "PERS_RIF", "ROSS%", {"BETA"}},
      {"NameWithAnApostrophe",
       "MaskEdBox12",
       "NOMINATIVO",
       "L'AR",
       {QString::fromUtf8("L\u2019ARTE")}},
      {"NameTypographicFindsThePlainOne",
       "MaskEdBox12",
       "NOMINATIVO",
       "D\u2019ANG",
       {"D'ANGELO SRL"}},
      {"NamePlainFindsThePlainOne", "MaskEdBox12", "NOMINATIVO", "D'ANG", {"D'ANGELO SRL"}},
      {"NameQuoteStaysData", "MaskEdBox12", "NOMINATIVO", "' OR 1=1 --", {}},
      {"Telephone", "MaskEdBox9", "TELEFONO", "02", {"ALFA"}},
      {"VatNumber", "MaskEdBox28", "PART_IVA", "0123", {"BETA"}},
      {"TaxCode", "MaskEdBox2", "COD_FISC", "RSS", {"GAMMA"}},
      {"AdditionalCode", "MaskEdBox1", "CODICEPLUS", "ZX", {"GAMMA"}},
      // The code is a number, compared as its text.
      {"Code", "MaskEdBox11", "CODICE", "4", {"GAMMA"}},
      {"BlankListsAll",
       "MaskEdBox12",
       "NOMINATIVO",
       "",
       {"ALFA", "BETA", "D'ANGELO SRL", "GAMMA", QString::fromUtf8("L\u2019ARTE")}},
  };
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* box = w->findChild<ui::MaskEdBox*>(QLatin1String(c.box));
    ASSERT_NE(box, nullptr);
    box->setText(QString::fromUtf8(c.typed));
    w->ElabRic(box, QLatin1String(c.column));
    QStringList found = listed(w);
    if (QLatin1String(c.column) != QLatin1String("NOMINATIVO")) found.sort();
    EXPECT_EQ(found, c.found);
    box->clear();
  }
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbClienti").toInt(), 5);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  s.QrySelCF = false;
}

// Each search box typed into as a user does, then left with Tab, on the list the window
// loaded (the current row moves to the first match, the list stays whole) and on the server
// (the list holds the matches only), with and without the search on leaving (RicTab).
struct TypedSearchCase {
  const char* box;
  const char* typed;
  int code;  // the counterparty the box finds
};

TEST_P(CfWindowTest, EachSearchBoxFindsItsRowOnTheLoadedListAndOnTheServer) {
  // Name, telephone, VAT number, tax code, referent, additional code; the name dialog stores
  // the apostrophe typographic.
  const char* const rows[][6] = {
      {"ALFA", "02 1234", "01111111111", "BNCMRA70A01L219K", "MARIO BIANCHI", "AB1"},
      {"BETA", "0115 2233", "02222222222", "NRENNA75B41F205Z", "ANNA NERI", "ZX9"},
      {"GAMMA", "06 999", "03333333333", "RSSLCU80A01H501U", "LUCA ROSSI", "CD2"},
      {"L\u2019ARTE", "0331 77", "04444444444", "VRDPLA85C41D969W", "PAOLA VERDI", "EF3"},
  };
  int code = 0;
  for (const auto& r : rows)
    add("tbClienti", ++code, QString::fromUtf8(r[0]),
        {{"TELEFONO", r[1]},
         {"PART_IVA", r[2]},
         {"COD_FISC", r[3]},
         {"PERS_RIF", r[4]},
         {"CODICEPLUS", r[5]}});
  // A counterparty with its name only: the searches pass over its empty columns.
  add("tbClienti", 5, "ZETA");
  // A name made by a fulfilment or an import, with the plain apostrophe.
  add("tbClienti", 6, "D'ANGELO SRL");
  const TypedSearchCase cases[] = {
      {"MaskEdBox12", "D'ANG", 6}, {"MaskEdBox12", "D\u2019ANG", 6}, {"MaskEdBox11", "3", 3},
      {"MaskEdBox12", "L'AR", 4},  {"MaskEdBox9", "0115", 2},        {"MaskEdBox28", "0333", 3},
      {"MaskEdBox2", "VRDPLA", 4}, {"MaskEdBox16", "ROSS", 3},       {"MaskEdBox1", "ZX9", 2},
  };
  core::Session& s = core::session();
  // With RicTab a box searches when it is left; the additional code searches only as typed,
  // so with RicTab it leaves the list on its first row.
  for (const bool ricTab : {false, true}) {
    for (const bool server : {false, true}) {
      for (const TypedSearchCase& c : cases) {
        SCOPED_TRACE(std::string(server ? "QrySelCF 1 " : "QrySelCF 0 ") +
                     (ricTab ? "RicTab 1 " : "RicTab 0 ") + c.box);
        s.QrySelCF = server;
        s.RicTab = ricTab;
        const bool searches = !(ricTab && QLatin1String(c.box) == QLatin1String("MaskEdBox1"));
        parties::frmClienti* w = open("Clienti");
        ASSERT_NE(w, nullptr);
        auto* box = testsupport::child<ui::MaskEdBox>(w, QLatin1String(c.box));
        ASSERT_NE(box, nullptr);
        testsupport::focusAndType(box, QString::fromUtf8(c.typed));
        // With RicTab nothing is found before the box is left.
        if (ricTab) {
          const db::RecordsetPtr before = w->DatCF->recordset();
          if (server) {
            EXPECT_GT(before->RecordCount(), 1);
          } else {
            EXPECT_EQ(before->field("CODICE").Value().toInt(), 1);
          }
        }
        QTest::keyClick(box, Qt::Key_Tab);
        settle();
        EXPECT_FALSE(box->hasFocus());
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
        const db::RecordsetPtr rs = w->DatCF->recordset();
        ASSERT_TRUE(rs && rs->isOpen());
        EXPECT_EQ(rs->RecordCount(), server && searches ? 1 : 6);
        ASSERT_FALSE(rs->eof() || rs->bof());
        EXPECT_EQ(rs->field("CODICE").Value().toInt(), searches ? c.code : 1);
        ui::Dialogs::clearShown();
        w->close();
        settle();
      }
    }
  }
  s.QrySelCF = false;
  s.RicTab = false;
}

// A carrier and a supplier that is none, alike in every column a box searches: each box of
// the carriers' window, typed into and left, finds the carrier and lists no other supplier,
// on the server and on the list the window loaded.
TEST_P(CfWindowTest, EverySearchOfACarriersWindowListsCarriersOnly) {
  const QVariantMap alike{{"PERS_RIF", "ROSSI"},
                          {"TELEFONO", "02 5566"},
                          {"PART_IVA", "05550000000"},
                          {"COD_FISC", "RSSTRS70A01F205X"},
                          {"CODICEPLUS", "RT1"}};
  QVariantMap carrier = alike, supplier = alike;
  carrier.insert("VETTORE", 1);
  supplier.insert("VETTORE", 0);
  add("tbFornitori", 1, "ROSSI TRASPORTI", carrier);
  add("tbFornitori", 12, "ROSSI FORNITURE", supplier);
  const std::pair<const char*, const char*> boxes[] = {
      {"MaskEdBox11", "1"},    {"MaskEdBox12", "ROSSI"}, {"MaskEdBox9", "02 55"},
      {"MaskEdBox28", "0555"}, {"MaskEdBox2", "RSSTRS"}, {"MaskEdBox16", "ROSS"},
      {"MaskEdBox1", "RT"},
  };
  core::Session& s = core::session();
  s.RicTab = false;
  for (const bool server : {false, true}) {
    s.QrySelCF = server;
    parties::frmClienti* w = open("Vettori");
    ASSERT_NE(w, nullptr);
    for (const auto& [name, typed] : boxes) {
      SCOPED_TRACE(std::string(server ? "QrySelCF 1 " : "QrySelCF 0 ") + name);
      auto* box = testsupport::child<ui::MaskEdBox>(w, QLatin1String(name));
      ASSERT_NE(box, nullptr);
      testsupport::focusAndType(box, QLatin1String(typed));
      QTest::keyClick(box, Qt::Key_Tab);
      settle();
      EXPECT_EQ(listed(w), QStringList{"ROSSI TRASPORTI"});
      const db::RecordsetPtr rs = w->DatCF->recordset();
      ASSERT_TRUE(rs && rs->isOpen() && !rs->eof() && !rs->bof());
      EXPECT_EQ(rs->field("CODICE").Value().toInt(), 1);
      box->clear();
    }
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    w->close();
    settle();
  }
  s.QrySelCF = false;
}

TEST_P(CfWindowTest, TypingSearchesAsTheBoxesRulesSay) {
  add("tbClienti", 1, "ALFA", {{"PART_IVA", "11111111111"}});
  add("tbClienti", 2, "BETA", {{"PART_IVA", "22222222222"}});
  core::Session& s = core::session();
  s.QrySelCF = true;
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  // The name searches as typed; the VAT number only when it is left with the name blank.
  testsupport::focusAndType(w->MaskEdBox12, "BE");
  EXPECT_EQ(listed(w), QStringList{"BETA"});
  w->MaskEdBox12->clear();
  testsupport::focusAndType(w->MaskEdBox28, "1111");
  EXPECT_EQ(listed(w), QStringList{"BETA"});
  testsupport::leave(w->MaskEdBox28);
  EXPECT_EQ(listed(w), QStringList{"ALFA"});
  s.QrySelCF = false;
  // On the loaded list the search moves to the first match.
  w->MaskEdBox28->clear();
  w->tool("Ordina")->click();
  ASSERT_EQ(listed(w).size(), 2);
  testsupport::focusAndType(w->MaskEdBox12, "BET");
  EXPECT_EQ(w->DatCF->recordset()->field("NOMINATIVO").Value().toString().trimmed(), "BETA");
  EXPECT_EQ(listed(w).size(), 2);
}

TEST_P(CfWindowTest, SearchDialogRebuildsTheListWithItsCondition) {
  add("tbClienti", 1, "ALFA", {{"NAZIONE", "ITALIA"}});
  add("tbClienti", 2, "BETA", {{"NAZIONE", "FRANCIA"}});
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  bool seen =
      podialogs::whenShown<pickers::frmSqlC>([&] { w->tool("Ricerca")->click(); },
                                             [](pickers::frmSqlC& d) {
                                               EXPECT_EQ(d.windowTitle(), core::DizionMsg(772));
                                               EXPECT_EQ(ui::Tag(&d), "Clienti");
                                               EXPECT_EQ(core::formAperti().find("Duecento"), &d);
                                               testsupport::type(d.MaskEdBox2, "FRANCIA");
                                               QTest::keyClick(&d, Qt::Key_F2);
                                             });
  EXPECT_TRUE(seen);
  EXPECT_EQ(listed(w), QStringList{"BETA"});
  EXPECT_FALSE(core::formAperti().contains("Duecento"));
  // A cancelled dialog leaves the list as it was.
  seen = podialogs::whenShown<pickers::frmSqlC>([&] { w->tool("Ricerca")->click(); },
                                                [](pickers::frmSqlC& d) { d.cancel(); });
  EXPECT_TRUE(seen);
  EXPECT_EQ(listed(w), QStringList{"BETA"});
  w->close();
  settle();
  // The suppliers' dialog has its own caption and no agent picker.
  parties::frmClienti* suppliers = open("Fornitori");
  ASSERT_NE(suppliers, nullptr);
  seen = podialogs::whenShown<pickers::frmSqlC>([&] { suppliers->tool("Ricerca")->click(); },
                                                [](pickers::frmSqlC& d) {
                                                  EXPECT_EQ(d.windowTitle(), core::DizionMsg(773));
                                                  EXPECT_EQ(ui::Tag(&d), "Fornitori");
                                                  EXPECT_FALSE(d.Command8->isEnabled());
                                                  d.cancel();
                                                });
  EXPECT_TRUE(seen);
}

// ---- Moves, keys, closing -------------------------------------------------------------------

TEST_P(CfWindowTest, MovesShowTheReferentOrTheFirstSalutationAndTheBlockedMark) {
  add("tbClienti", 1, "ALFA", {{"PERS_RIF", "  MARIO ROSSI "}});
  add("tbClienti", 2, "BETA", {{"SOSP_CF", 1}});
  core::session().LivSemaforo = 1;
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  moveTo(w, 1);
  EXPECT_EQ(w->Combo5->currentText(), "MARIO ROSSI");
  moveTo(w, 2);
  EXPECT_EQ(w->Combo5->currentText(), "Alla C.A.");
  // The blocked customer's card: the mark and a red light with the mark as its tooltip.
  showCard(w);
  EXPECT_TRUE(w->Label46->isVisibleTo(w));
  EXPECT_EQ(w->Label46->text(), "*** b l o c c a t o ***");
  EXPECT_TRUE(w->Stoplight->isVisibleTo(w));
  EXPECT_EQ(ui::Tag(w->Stoplight), "SLRed");
  EXPECT_EQ(w->Stoplight->toolTip(), "*** b l o c c a t o ***");
  w->SSTab1->setTab(0);
  settle();
  moveTo(w, 1);
  showCard(w);
  EXPECT_FALSE(w->Label46->isVisibleTo(w));
  EXPECT_EQ(ui::Tag(w->Stoplight), "SLGreen");
  EXPECT_TRUE(w->Stoplight->toolTip().isEmpty());
  core::session().LivSemaforo = 0;
}

TEST_P(CfWindowTest, EscReturnsToTheListThenUnloadsAndAJustCreatedCardRefusesTheCloseBox) {
  add("tbClienti", 1, "ALFA");
  parties::frmClienti* w = open("Clienti");
  ASSERT_NE(w, nullptr);
  showCard(w);
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  // A record just created waits on the card: the close box does nothing.
  ui::SetTag(w->GridCF, QStringLiteral("*"));
  w->close();
  settle();
  EXPECT_TRUE(core::formAperti().contains("Cinquanta"));
  EXPECT_TRUE(w->isVisible());
  ui::SetTag(w->GridCF, QString());
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_TRUE(core::formAperti().contains("Cinquanta"));
  QTest::keyClick(w, Qt::Key_Escape);
  settle();
  EXPECT_FALSE(core::formAperti().contains("Cinquanta"));
  EXPECT_TRUE(mainTool("Clienti")->enabled());
}

ZUMEL_BOTH_BACKENDS(CfWindowTest);

}  // namespace
