// The print-options dialog driven as its callers drive it: print kinds, option set-up,
// preview and print checks, search buttons, a second question, and the personal print
// layouts of the company's catalogue, on both backends.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "pickers/frmSeekCF.h"
#include "pickers/frmSqlXX.h"
#include "pickers/stmpprs.h"
#include "platform/db/datacontrol.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "print/neighbours.h"
#include "tests/support/caller_windows.h"
#include "tests/support/sql_dialogs.h"

namespace {

using pickers::frmSqlXX;
using sqldialogs::playModal;

// Drives the print-options dialog through the steps its callers take. A test sets the kind in the
// Tag and the code in vrf, mostly runs Opt1_Click for the first set-up, and then plays the shown
// dialog. Clicking an option stores its key in the Tag of Frame1 and enables the fields, searches
// and switches that belong to it. F7 and F8 close with the Tag kept, Esc empties it, and the
// caller reads its answer from the closed dialog. The session's working date and the registered
// openers are shared state that changes what is offered and preset.
class SqlXXTest : public sqldialogs::SqlDialogsFixture {
 protected:
  void SetUp() override {
    SqlDialogsFixture::SetUp();
    platform::db::schema::declare(print::neighbourTables());
    core::Session& s = core::session();
    // The working date is 16-03-25 and the year 25. The presets expected in the tests, 01-01-25
    // and 16-03-25, come from these two values.
    s.DataLogin = QStringLiteral("160325");
    s.AnnoSuff = QStringLiteral("25");
  }

  // The dictionary open with the yes/no list 11 ("NO" code 0, "SI" code 1).
  void openYesNo() {
    // The session keeps the connection and so holds the dictionary open after this method returns.
    // Each call inserts the two rows again, so a test should call it once.
    core::Session& s = core::session();
    auto cn = inst->open(s.PathAltro + "DIZIONARI.mdf");
    cn->Execute(
        "INSERT INTO tbControlli (CATEGORIA, NUMERO, STRINGA1, RIF1) VALUES (11, 1, 'NO', "
        "0), (11, 2, 'SI', 1)");
    s.CnDizion = cn;
    s.DizionAperto = true;
    s.ColLingua = QStringLiteral("1");
  }

  // A caller's set-up: kind, code, caption and the captions of the options it uses.
  static void prepare(frmSqlXX& d, const QString& kind, const QString& code, int caption,
                      const QStringList& captions) {
    // Does a caller's part and nothing more: the option set-up itself starts with Opt1_Click,
    // which the tests call on their own where they need it.
    d.setProperty("Tag", kind);
    d.vrf->setText(code);
    d.setWindowTitle(core::DizionMsg(caption));
    const QList<QRadioButton*> all = d.options();
    // Entry i belongs to option i + 1. An empty entry leaves that option's text and enabled state
    // alone, while a filled one also enables the option. The list must not be longer than the
    // dialog's options.
    for (int i = 0; i < captions.size(); ++i) {
      if (captions[i].isEmpty()) continue;
      all[i]->setText(captions[i]);
      all[i]->setEnabled(true);
    }
  }

  // Ten entries for ten options. The first is empty, so Opt1 keeps its own caption; "Articoli Non
  // Movimentati" at index 2 is option 3.
  static QStringList articleOptions() {
    return {"",
            "Inventario alla data",
            "Articoli Non Movimentati",
            "Ultimi P.Vendita, Cliente",
            "Fornitori degli Articoli",
            "Venduto per Articolo",
            "Movimenti per Articolo",
            "  ''   ''  per Variante",
            "Articoli con carichi negativi",
            "Soggetti a Co.Na.I."};
  }
};

TEST_P(SqlXXTest, EscLeavesTheCallerWithoutTag) {
  frmSqlXX d;
  prepare(d, "Stampe Articoli", "100", 1293, articleOptions());
  d.Opt1_Click();
  playModal<frmSqlXX>(d, [](frmSqlXX& w) { QTest::keyClick(&w, Qt::Key_Escape); });
  // An empty Tag is how a caller learns that the dialog was left without an answer.
  EXPECT_TRUE(d.property("Tag").toString().isEmpty());
}

// The option set-up of AttivaCC for a kind and an option, read from the enabled controls.
struct SetUpCase {
  const char* name;
  const char* kind;
  QStringList captions;
  // Counted from 1, as in the names Opt1 to Opt10; the tests subtract 1 to reach the list.
  int option;
  // Whether MaskEdBox1 and MaskEdBox2, the first and the last date, can be filled.
  bool from, to;
  QStringList enabled;  // controls enabled afterwards
  QStringList disabled;
};

// The dates offered and the controls enabled and disabled after an option's set-up.
void expectSetUp(frmSqlXX& w, bool from, bool to, const QStringList& enabled,
                 const QStringList& disabled) {
  // Checks the enabled state and not the contents, so a preset date is no part of this test.
  EXPECT_EQ(w.MaskEdBox1->isEnabled(), from);
  EXPECT_EQ(w.MaskEdBox2->isEnabled(), to);
  // The names must be the object names of existing controls. findChild gives null for a name it
  // does not find, and the result is used at once.
  for (const QString& n : enabled)
    EXPECT_TRUE(w.findChild<QWidget*>(n)->isEnabled()) << n.toStdString();
  for (const QString& n : disabled)
    EXPECT_FALSE(w.findChild<QWidget*>(n)->isEnabled()) << n.toStdString();
}

// The rules go by the kind and the option's caption. Option 2 asks for one thing under "Stampe
// Articoli" and another under "Stampe Clienti", so each case names both.
TEST_P(SqlXXTest, OptionSetUpFollowsTheKindRules) {
  const QStringList customers{"",
                              "Codici Alternativi",
                              "Listini Personalizzati",
                              "Lista Clienti di Fatture",
                              "Soggetti a Conai",
                              "Stampa Elenco Sint. (Videata)",
                              "Stampa Sedi",
                              "Elenco Mail",
                              "Stampa Videata e note"};
  const QStringList orders{"",
                           "Ordinato per Articolo",
                           " ''    ''  per Cliente",
                           "Ordinato Articolo/Cliente",
                           "Ordinabile a Fornitore",
                           "Videata + dati"};
  const SetUpCase cases[] = {
      {"ArticlesNotMovedOfferOnlyFrom",
       "Stampe Articoli",
       articleOptions(),
       3,
       true,
       false,
       {},
       {"Command3", "Check1"}},
      {"ArticlesInventoryHasTheSearchesAndTo",
       "Stampe Articoli",
       articleOptions(),
       2,
       false,
       true,
       {"Command3", "Command6", "Command66", "Check1"},
       {}},
      {"ArticlesCustomersPricesNoDates",
       "Stampe Articoli",
       articleOptions(),
       4,
       false,
       false,
       {"Command3"},
       {"Command6", "Check1"}},
      {"ArticlesNegativeLoadsNoDates",
       "Stampe Articoli",
       articleOptions(),
       9,
       false,
       false,
       {},
       {"Command3"}},
      {"ArticlesByVariantTakesTwoCodes",
       "Stampe Articoli",
       articleOptions(),
       8,
       true,
       true,
       {"MaskEdBox4", "MaskEdBox6"},
       {"Command3"}},
      {"CustomersMailListSearchAndCheck",
       "Stampe Clienti",
       customers,
       8,
       false,
       false,
       {"Command3", "Check1"},
       {"Command6"}},
      {"CustomersAlternativeCodesSearchOnly",
       "Stampe Clienti",
       customers,
       2,
       false,
       false,
       {"Command3"},
       {"Check1"}},
      {"OrdersByArticleCodeAndSwitch",
       "Stampe Ordini",
       orders,
       2,
       true,
       true,
       {"Command3", "Check1", "MaskEdBox5", "Combo1"},
       {"Command6"}},
      {"OrdersByCustomerBothSearches",
       "Stampe Ordini",
       orders,
       3,
       true,
       true,
       {"Command3", "Command6", "Check1"},
       {}},
      {"OrdersScreenAndDataNoTo", "Stampe Ordini", orders, 6, false, false, {}, {"Command3"}},
      {"AnyOtherKindBothDates",
       "Stampe Tessere",
       {"", "Situazione Punti Clienti"},
       2,
       false,
       false,
       {},
       {"Command3"}},
  };
  for (const SetUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    frmSqlXX d;
    // Code "1" has no row for "Stampe Ordini", as KindsOutsideTheTableKeepTheCallersSetUp shows,
    // so the captions set here stay and the rules are tried on a caller's own options.
    prepare(d, c.kind, "1", 1281, c.captions);
    d.Opt1_Click();
    playModal<frmSqlXX>(d, [&](frmSqlXX& w) {
      // A click and not setChecked, so that the option's own set-up runs as it does for a user.
      w.options()[c.option - 1]->click();
      // Frame1 remembers the key of the option in force. If this fails, the enabled controls
      // checked next belong to some other option.
      EXPECT_EQ(platform::ui::Tag(w.Frame1), c.captions[c.option - 1]);
      expectSetUp(w, c.from, c.to, c.enabled, c.disabled);
      QTest::keyClick(&w, Qt::Key_Escape);
    });
  }
}

TEST_P(SqlXXTest, ArticlesNotMovedPresetsTheFirstOfTheYear) {
  frmSqlXX d;
  prepare(d, "Stampe Articoli", "100", 1293, articleOptions());
  d.Opt1_Click();
  playModal<frmSqlXX>(d, [](frmSqlXX& w) {
    w.Opt3->click();
    // The first day of the working year is offered as the start. With the year 25 this is
    // 01-01-25, and the end date stays closed.
    EXPECT_EQ(w.MaskEdBox1->Text(), "01-01-25");
    EXPECT_FALSE(w.MaskEdBox2->isEnabled());
    QTest::keyClick(&w, Qt::Key_F7);
  });
  EXPECT_EQ(d.property("Tag").toString(), "Stampe Articoli");
  EXPECT_EQ(d.chosenOption(), 3);
  // F7 asks for the preview. The caller reads this from the tool's state after the dialog has
  // closed: enabled means preview, disabled means direct print.
  EXPECT_TRUE(d.tool("Anteprima")->enabled());
}

TEST_P(SqlXXTest, MovementsPerArticleTakeTheArticleWindowsArticle) {
  auto articoli = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  articoli->Execute(
      "INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION) VALUES (7, 'VT-7', "
      "'VITE TESTA')");
  testsupport::CallerWindow uno(
      "Uno", {},
      {{"DatArticol", inst->connectionString(core::session().PathDitta + "ARTICOLI.mdf"),
        "SELECT * FROM tbArticoli ORDER BY NUMERO"}});
  // The movements per article are offered while the main window's operation is registered.
  core::registerOpener("VendSingArt", [](QVariantList&) {});
  {
    frmSqlXX d;
    prepare(d, "Stampe Articoli", "100", 1293, articleOptions());
    d.Opt1_Click();
    playModal<frmSqlXX>(d, [](frmSqlXX& w) {
      w.Opt7->click();
      EXPECT_EQ(w.MaskEdBox5->Text().trimmed(), "VT-7");
      EXPECT_EQ(w.MaskEdBox3->Text().trimmed(), "VITE TESTA");
      EXPECT_EQ(w.MaskEdBox1->Text(), "01-01-25");
      EXPECT_EQ(w.MaskEdBox2->Text(), "16-03-25");
      EXPECT_TRUE(w.Check1->isChecked());
      // With the end date emptied, the preview must be refused with message 99 and the dialog must
      // stay open. The corrected date then goes through with the print tool.
      w.MaskEdBox2->setText(QString());
      testsupport::click(w.tool("Anteprima"));
      EXPECT_TRUE(w.isVisible());
      EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(99)});
      w.MaskEdBox2->setText("310325");
      testsupport::click(w.tool("Stampa"));
    });
    EXPECT_EQ(d.property("Tag").toString(), "Stampe Articoli");
    EXPECT_FALSE(d.tool("Anteprima")->enabled()) << "direct print";
    // The typed end date replaces the preset 16-03-25 and can still be read after closing; the
    // caller takes it from the dialog's own field.
    EXPECT_EQ(d.MaskEdBox2->Text(), "31-03-25");
  }
  // The registration outlives the test. Left in place, it would change the list expected in
  // ArticlesTenListings, which has no options 6 to 8.
  core::unregisterOpener("VendSingArt");
}

TEST_P(SqlXXTest, JobOrderYearPresetsTheDates) {
  frmSqlXX d;
  prepare(d, "Stampe Commesse", "30000", 1369, {"Dettaglio completo", "Elenco Lavoraz./Operat."});
  // A year in Text1 takes the place of the working year in both presets. The day and month of the
  // working date stay: 16-03-25 becomes 16-03-19, and the start becomes 01-01-19.
  d.Text1->setText("2019");
  d.Opt1->setChecked(true);
  // The set-up runs before the show here, so the dates and the search can be checked on a dialog
  // that is not visible yet.
  d.Opt1_Click();
  EXPECT_EQ(d.MaskEdBox1->Text(), "01-01-19");
  EXPECT_EQ(d.MaskEdBox2->Text(), "16-03-19");
  EXPECT_TRUE(d.Command3->isEnabled());
  playModal<frmSqlXX>(d, [](frmSqlXX& w) {
    w.Opt2->click();
    // Changing to the second option must keep the year of Text1 and not go back to the working
    // year.
    EXPECT_EQ(w.MaskEdBox1->Text(), "01-01-19");
    EXPECT_TRUE(w.Command66->isEnabled());
    EXPECT_EQ(w.Command66->toolTip(), core::DizionMsg(772));
    QTest::keyClick(&w, Qt::Key_F8);
  });
  EXPECT_EQ(d.chosenOption(), 2);
}

TEST_P(SqlXXTest, SecondShowTakesTheNewCaptionsAsKeys) {
  frmSqlXX d;
  prepare(d, "Stampe Articoli", "100", 1293, articleOptions());
  d.Opt1_Click();
  playModal<frmSqlXX>(d, [](frmSqlXX& w) {
    // On the first show each option takes its caption as its key, and the rules go by that key.
    EXPECT_EQ(frmSqlXX::key(w.Opt2), "Inventario alla data");
    w.Opt2->click();
    QTest::keyClick(&w, Qt::Key_F7);
  });
  // ASSERT because the second question makes sense only after the inventory option was chosen in
  // the first.
  ASSERT_EQ(d.chosenOption(), 2);
  prepare(d, "Stampa Inventario", "101", 1294,
          {"Ordina per Codice", "... per Descrizione", "... per Variante 1-2"});
  // The empty tag of Opt1 makes the dialog take the keys anew. Without it the options would still
  // be known by the keys of the first show, although their captions have changed.
  platform::ui::SetTag(d.Opt1, QString());
  playModal<frmSqlXX>(d, [](frmSqlXX& w) {
    EXPECT_EQ(frmSqlXX::key(w.Opt1), "Ordina per Codice");
    EXPECT_EQ(frmSqlXX::key(w.Opt2), "... per Descrizione");
    w.Opt3->click();
    // The third caption of the second list is now in force, and no longer "Articoli Non
    // Movimentati", which the same button stood for before.
    EXPECT_EQ(platform::ui::Tag(w.Frame1), "... per Variante 1-2");
    QTest::keyClick(&w, Qt::Key_F7);
  });
  EXPECT_EQ(d.property("Tag").toString(), "Stampa Inventario");
  EXPECT_EQ(d.chosenOption(), 3);
}

TEST_P(SqlXXTest, CustomersSearchOpensTheCustomerPicker) {
  auto clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
  clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (4, 'ROSSI'), (9, 'VERDI')");
  frmSqlXX d;
  prepare(d, "Stampe Clienti", "50", 1241, {"", "Codici Alternativi"});
  d.Opt1_Click();
  playModal<frmSqlXX>(d, [](frmSqlXX& w) {
    w.Opt2->click();
    // Set before the click that shows the picker. The checks inside run only when the picker
    // appears; the filled fields below prove that it did.
    sqldialogs::whenShown<pickers::frmSeekCF>([](pickers::frmSeekCF& p) {
      EXPECT_EQ(p.windowTitle(), core::DizionMsg(939));
      EXPECT_EQ(p.callerCode(), "0");
      // The second of the two customers is picked, so a dialog that just took the first row would
      // fail.
      p.DatSeekCF->recordset()->Find("CODICE = 9");
      p.confirm();
    });
    w.Command3->click();
    // One pick fills two fields: the code in MaskEdBox5 and the name in MaskEdBox3.
    EXPECT_EQ(w.MaskEdBox5->Text().trimmed(), "9");
    EXPECT_EQ(w.MaskEdBox3->Text().trimmed(), "VERDI");
    QTest::keyClick(&w, Qt::Key_F7);
  });
}

TEST_P(SqlXXTest, CtrlPOpensThePrinterSetUpOfTheMainWindow) {
  QList<QVariantList> calls;
  core::registerOpener(QStringLiteral("ElabStampante"),
                       [&calls](QVariantList& args) { calls << args; });
  // Takes the part of the main window. The opener must receive this very object as its first
  // argument.
  testsupport::CallerWindow main("Zero", {});
  frmSqlXX d;
  prepare(d, "Stampe Tessere", "203", 1246, {"", "Situazione Punti Clienti"});
  playModal<frmSqlXX>(d, [](frmSqlXX& w) {
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    // Ctrl+P must leave the dialog open; Esc then closes it.
    QTest::keyClick(&w, Qt::Key_Escape);
  });
  // The opener writes into a local list by reference, so it has to go before that list does.
  core::unregisterOpener(QStringLiteral("ElabStampante"));
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].value(0).value<QObject*>(), &main);
}

// ---- The print kinds -----------------------------------------------------------------------

// A caller that sets only the kind, its code and its page: the dialog shows the kind's
// caption and options, with the captions as keys, offers the row's options and opens on the
// option the row chooses; `effect` checks what the row gives besides.
struct KindCase {
  const char* name;
  const char* kind;
  const char* code;  // what the caller puts into vrf
  int page;          // Scheda
  int caption;       // the dialog's caption, a dictionary message
  // The code in vrf after the show. It differs from the caller's only where that was empty:
  // "Stampe Clienti" without a code becomes 50.
  const char* codeAfter;
  QStringList keys;  // Opt1.. as far as given; an empty entry is not checked
  // The numbers of the enabled options, counted from 1. The list is compared as a whole, so an
  // option too many fails just as a missing one does.
  QList<int> offered;
  // The option the dialog opens on, or 0 when none is chosen yet.
  int chosen;
  // Runs after kind, code and page are set and before Opt1_Click, so the dialog's set-up already
  // finds what it changes.
  std::function<void(frmSqlXX&)> before = {};  // what the caller sets from its own data
  // Runs on the shown dialog after the common checks, so it may click options without disturbing
  // the expected choice.
  std::function<void(frmSqlXX&)> effect = {};
};

QList<int> offeredOptions(const frmSqlXX& d) {
  QList<int> out;
  const QList<QRadioButton*> all = d.options();
  // Goes by the enabled state and not by the caption: an option can have a text and still not be
  // offered.
  for (int i = 0; i < all.size(); ++i)
    if (all[i]->isEnabled()) out << i + 1;
  return out;
}

// Takes the print kinds one by one. Unlike prepare, the loop sets no captions: what is shown comes
// from the dialog's own row for the kind, the code and, for some kinds, the page.
TEST_P(SqlXXTest, EachPrintKindShowsItsOwnOptions) {
  // The customer orders, the supplier orders and the quotes share this check: the same label, the
  // same two entries and the first one selected.
  auto orderLevels = [](frmSqlXX& w) {
    EXPECT_EQ(w.Label3->text(), core::DizionMsg(972));
    QStringList items;
    for (int i = 0; i < w.Combo1->count(); ++i) items << w.Combo1->itemText(i);
    EXPECT_EQ(items, (QStringList{core::DizionMsg(973), core::DizionMsg(948)}));
    EXPECT_EQ(w.Combo1->currentIndex(), 0);
  };
  // The same kind and code can lead to different options by page. "Stampe Agente" with code 52
  // offers 1, 3 and 4 on page 0, but 1, 2 and 3 on page 1, where it also opens on option 2.
  const KindCase cases[] = {
      {"CustomersWithoutCodeGetTheirs",
       "Stampe Clienti",
       "",
       0,
       1241,
       "50",
       {"Stampa Videata", "Codici Alternativi", "Listini Personalizzati",
        "Lista Clienti di Fatture", "Soggetti a Conai", "Stampa Elenco Sint. (Videata)",
        "Stampa Sedi", "Elenco Mail", "Stampa Videata e note", "....."},
       {1, 2, 3, 4, 5, 6, 7, 8, 9},
       0,
       {},
       [](frmSqlXX& w) {
         EXPECT_EQ(w.Opt4->toolTip(), "Fatture Vendita, Accompagnatorie");
         // "Elenco Mail": the search and the switch, no dates.
         w.Opt8->click();
         EXPECT_TRUE(w.Command3->isEnabled());
         EXPECT_TRUE(w.Check1->isEnabled());
         EXPECT_FALSE(w.MaskEdBox1->isEnabled());
         EXPECT_FALSE(w.MaskEdBox2->isEnabled());
       }},
      {"SuppliersFiveLists",
       "Stampe Fornitori",
       "51",
       0,
       1241,
       "51",
       {"", "Lista Fornitori di Fatture", "", "", "Elenco Mail", "Stampa Videata e note"},
       {1, 2, 3, 4, 5, 6},
       0},
      {"AgentsListWithoutTurnover",
       "Stampe Agente",
       "52",
       0,
       1222,
       "52",
       {"", "Fatturati Agenti", "Clienti degli Agenti", "Categorie Agenti"},
       {1, 3, 4},
       0,
       {},
       [](frmSqlXX& w) {
         // The caption of the switch is a bare number; its tooltip tells what it chooses.
         EXPECT_EQ(w.Check1->text(), "1");
         EXPECT_EQ(w.Check1->toolTip(), "Agente 1 o 2");
       }},
      {"AgentDetailOpensOnTurnover",
       "Stampe Agente",
       "52",
       1,
       1222,
       "52",
       {"", "Fatturati Agenti"},
       {1, 2, 3},
       2,
       {},
       [](frmSqlXX& w) { EXPECT_EQ(platform::ui::Tag(w.Frame1), "Fatturati Agenti"); }},
      {"AgentDocumentsWithoutJournal",
       "Stampe Agente: opzioni",
       "01222",
       0,
       1222,
       "01222",
       {"Fatture di Vendita", "Fatture Accompagnatorie", "DDT", "Ordini Cliente",
        "Note di Accredito", "dalla Prima Nota"},
       {1, 2, 3, 4, 5},
       1,
       [](frmSqlXX&) { core::session().PNota = false; }},
      {"AgentDocumentsWithJournal",
       "Stampe Agente: opzioni",
       "01222",
       0,
       1222,
       "01222",
       {},
       {1, 2, 3, 4, 5, 6},
       1,
       [](frmSqlXX&) { core::session().PNota = true; }},
      {"AgentPaidOnCollectionOpensOnTheJournal",
       "Stampe Agente: opzioni",
       "01222",
       0,
       1222,
       "01222",
       {},
       {4, 6},
       6,
       [](frmSqlXX& d) {
         // The caller has switched off the first three documents itself. The dialog must respect
         // this and also drop option 5, so that just 4 and 6 are left, and it opens on 6 and not
         // on the first one left.
         core::session().PNota = true;
         for (QRadioButton* o : {d.Opt1, d.Opt2, d.Opt3}) o->setEnabled(false);
       },
       [](frmSqlXX& w) { EXPECT_EQ(platform::ui::Tag(w.Frame1), "dalla Prima Nota"); }},
      {"LoyaltyCardsPointsOnly",
       "Stampe Tessere",
       "203",
       0,
       1246,
       "203",
       {"Stampa Videata", "Situazione Punti Clienti"},
       {1, 2},
       0},
      // The sales and movements per article wait for the main window's operation.
      {"ArticlesTenListings",
       "Stampe Articoli",
       "100",
       0,
       1293,
       "100",
       {"", "", "", "", "", "", "Movimenti per Articolo", "", "", "Soggetti a Co.Na.I."},
       {1, 2, 3, 4, 5, 9, 10},
       0},
      {"InventoryAsksForACodeRange",
       "Stampa Inventario",
       "101",
       0,
       1294,
       "101",
       {"Ordina per Codice", "... per Descrizione", "... per Variante 1-2", " "},
       {1, 2, 3},
       0,
       {},
       [](frmSqlXX& w) {
         // For the inventory the two date fields become a range of codes, and the labels change
         // with them.
         EXPECT_EQ(w.Label1->text(), "Cod.");
         EXPECT_EQ(w.Label2->text(), "Cod.");
         // ASSERT leaves only this lambda; the loop still presses F7 afterwards and closes the
         // dialog.
         ASSERT_TRUE(w.MaskEdBox1->isEnabled());
         w.MaskEdBox1->setText("ab-12");
         // As a code field the box turns letters into capitals: ab-12 is read back as AB-12.
         EXPECT_EQ(w.MaskEdBox1->Text().trimmed(), "AB-12");
       }},
      {"ArticleCalculationTool",
       "Gestione Articoli",
       "102",
       0,
       871,
       "102",
       {"Q.tà/Totali Inventariali", "Aggiorna Articoli"},
       {1, 2},
       0,
       {},
       [](frmSqlXX& w) {
         EXPECT_EQ(w.Opt2->toolTip(), "Aggiorna Gruppi Merc., Iva Vend./Acq., Marche");
         // The first tool of the bar gets a new caption too, as this kind calculates and does not
         // print.
         EXPECT_EQ(w.ActiveBar21->toolAt(core::kBand, 0)->caption(), "Calculate");
       }},
      {"SupplierOrders",
       "Stampe Ordini",
       "7",
       0,
       1281,
       "7",
       {"", "Ordinato per Articolo", "Ordinato per Fornitore", "Videata + dati",
        "Tracciabilità (Ordini Cliente)"},
       {1, 2, 3, 4, 5},
       0,
       {},
       [orderLevels](frmSqlXX& w) {
         // The shared check of the order kinds, with the one thing added that belongs to supplier
         // orders.
         orderLevels(w);
         EXPECT_EQ(w.Check1->toolTip(), "Anche Ordini già Evasi ...");
       }},
      {"CustomerOrders",
       "Stampe Ordini",
       "6",
       0,
       1281,
       "6",
       {"", "", " ''    ''  per Cliente", "", "", "", "", "", "Vendite/Costi e Margini"},
       {1, 2, 3, 4, 5, 6, 7, 8, 9},
       0,
       {},
       orderLevels},
      {"Quotes",
       "Stampe Videate",
       "5",
       0,
       1281,
       "5",
       {"", "Videata + dati", "Disponib. Materiale Magazzino", "Vendite/Costi e Margini"},
       {1, 2, 3, 4},
       0,
       {},
       orderLevels},
      {"RequestsForOfferOnlyTheList",
       "Stampe Videate",
       "4000",
       0,
       1281,
       "4000",
       {"Lista Offerte"},
       {1},
       0},
      {"JobOrderDocument",
       "Stampe Commesse",
       "30000",
       1,
       1369,
       "30000",
       {"Dettaglio completo", "Solo Articoli", "Solo Lavorazioni", "Stampa Documento",
        "Preventivi-Consuntivi", "Testata e Note", "Dettaglio per Gruppo Merc.",
        "Dettaglio per Categoria", "Stampa Commissioni", "Lista Articoli/Lavoraz. ..."},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       0,
       [this](frmSqlXX&) { openYesNo(); },
       [](frmSqlXX& w) {
         EXPECT_EQ(w.Command6->toolTip(), core::DizionMsg(1138));
         // The label's text is also kept as its Tag, and both must be the same message.
         EXPECT_EQ(w.Label3->text(), core::DizionMsg(1371));
         EXPECT_EQ(platform::ui::Tag(w.Label3), core::DizionMsg(1371));
         QStringList items;
         for (int i = 0; i < w.Combo1->count(); ++i) items << w.Combo1->itemText(i);
         // The entries come from the dictionary's list 11, so this case has to open the dictionary
         // before the set-up runs. The last, empty entry comes from the dialog: the list itself
         // has two rows.
         EXPECT_EQ(items, (QStringList{"NO", "SI", ""})) << "list 11 and an empty item";
       }},
      {"JobOrderList",
       "Stampe Commesse",
       "30000",
       0,
       1369,
       "30000",
       {"", "Elenco Lavoraz./Operat.", "", "", "", "Ore Differenza", "", "", "",
        "Lista Articoli/Lavoraz. ..."},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       0,
       {},
       [](frmSqlXX& w) { EXPECT_EQ(w.Command6->toolTip(), core::DizionMsg(1138)); }},
      {"JobOrderQuoteDocument",
       "Stampe Commesse",
       "30010",
       1,
       1369,
       "30010",
       {"", "Stampa Documento", "Preventivi-Consuntivi", "Testata e Note"},
       {1, 2, 3, 4},
       0},
      {"JobOrderQuoteList",
       "Stampe Commesse",
       "30010",
       0,
       1369,
       "30010",
       {"", "Videata + dati", "Videata completa", "....... + dati anagrafici"},
       {1, 2, 3, 4},
       0},
      {"CommercialArea",
       "Stampe Contratti/Area",
       "609",
       0,
       1399,
       "609",
       {"Elenco Nominativi", "+++ Note", "+++ Note (Orizz.)", "Per Esportazione Dati"},
       {1, 2, 3, 4, 5, 6},
       0,
       {},
       [](frmSqlXX& w) { EXPECT_EQ(w.Opt5->toolTip(), "(Ordina per Nominativo)"); }},
      {"ActivityReports",
       "Stampe Contratti/Attività",
       "602",
       0,
       1520,
       "602",
       {"Elenco Attività", "Ore lavorate/Operatore", "Elenco Attività/Fatturare a ..."},
       {1, 2, 3},
       0},
      {"ServiceCallsList",
       "Stampe Contratti/Chiamate",
       "604",
       0,
       1281,
       "604",
       {"Elenco Chiamate", "...... dettagliato (Videata)", "Stampa Documento"},
       {1, 2, 5},
       0},
      {"ServiceCallDocument",
       "Stampe Contratti/Chiamate",
       "604",
       1,
       1281,
       "604",
       {"", "", "Stampa Documento", "...... Videata"},
       {3, 4},
       0},
      {"TransportsOpenOnTheList",
       "Stampe Trasporti",
       "700",
       0,
       1281,
       "700",
       {"", "Elenco dei trasporti", "", "Borderò"},
       {2, 3, 4, 5},
       2,
       {},
       [](frmSqlXX& w) {
         EXPECT_EQ(w.Label1->text(), "Data");
         // This kind asks for one day, so the second date and its label are hidden, not just
         // disabled.
         EXPECT_FALSE(w.Label2->isVisible());
         EXPECT_FALSE(w.MaskEdBox2->isVisible());
         EXPECT_EQ(w.MaskEdBox1->Text(), "16-03-25") << "one day: the working date";
         EXPECT_EQ(w.MaskEdBox4->toolTip(), "Compilato da ...");
       }},
      // Opt4 to Opt8 are the caller's, from its print-option file: Opt4 stays as designed.
      {"ResourcesWithoutExport",
       "Stampe Risorse",
       "5000",
       0,
       1416,
       "5000",
       {"", "Modulo Registrazione Risorsa"},
       {1, 2, 4},
       0},
      {"ResourcesFileOptionsStayTheCallers",
       "Stampe Risorse",
       "5001",
       0,
       1416,
       "5001",
       {"", "Modulo Registrazione Risorsa", "Esporta Risorse visibili ...", "Contratto"},
       {1, 2, 3, 4},
       0,
       [](frmSqlXX& d) {
         // The caller's own option. The row for this kind gives texts to its other options and
         // must leave this caption and the tooltip, which names a document, as they are.
         d.Opt4->setText("Contratto");
         d.Opt4->setToolTip("Contratto.doc");
       },
       [](frmSqlXX& w) {
         EXPECT_EQ(w.Opt3->toolTip(), "Su file di testo ... (Risorse.txt)");
         EXPECT_EQ(w.Opt4->toolTip(), "Contratto.doc");
       }},
      {"WorkSheets",
       "Stampe Risorse",
       "5003",
       0,
       1416,
       "5003",
       {"", "Azienda/Persona ... (Cliente)", "Foglio Lavoro"},
       {1, 2, 3},
       0},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case, so no option or key is left from the case before. The session is
    // shared, though, and what one case sets there is still set for the next.
    frmSqlXX d;
    d.setProperty("Tag", c.kind);
    d.vrf->setText(c.code);
    // The page has to be set before Opt1_Click, because the set-up picks the kind's row with it.
    d.Scheda = c.page;
    if (c.before) c.before(d);
    // Called as a caller does it, before the show, although no option is checked yet.
    d.Opt1_Click();
    playModal<frmSqlXX>(d, [&](frmSqlXX& w) {
      EXPECT_EQ(w.windowTitle(), core::DizionMsg(c.caption));
      EXPECT_EQ(w.vrf->text(), c.codeAfter);
      for (int i = 0; i < c.keys.size(); ++i) {
        if (c.keys[i].isEmpty()) continue;
        // Compares the key and not the visible text, since the set-up rules go by the key.
        EXPECT_EQ(frmSqlXX::key(w.options()[i]), c.keys[i]) << "Opt" << i + 1;
      }
      EXPECT_EQ(offeredOptions(w), c.offered);
      // Read before the case's own check, which may click another option.
      EXPECT_EQ(w.chosenOption(), c.chosen);
      if (c.effect) c.effect(w);
      QTest::keyClick(&w, Qt::Key_F7);
    });
    // F7 must keep the kind in the Tag, also for the cases in which no option was chosen.
    EXPECT_EQ(d.property("Tag").toString(), c.kind);
  }
  // The agent cases leave PNota at true in the session; later tests would then be offered "dalla
  // Prima Nota" as well.
  core::session().PNota = false;
}

// The option set-up of AttivaCC for the options of the kinds' rows, as a caller that sets only
// kind, code and page meets it.
struct KindSetUpCase {
  const char* name;
  const char* kind;
  const char* code;
  // Page and option belong together: for code 30000, option 2 is "Elenco Lavoraz./Operat." on page
  // 0 and "Solo Articoli" on page 1.
  int page;
  // Must be an option that the kind offers, since the test stops at a disabled one.
  int option;
  bool from, to;
  // Only the controls worth telling apart are named. A control in neither list is not checked, so
  // its state can change without a failure here.
  QStringList enabled;
  QStringList disabled;
};

// Repeats the check of OptionSetUpFollowsTheKindRules with the dialog's own captions in place of
// the caller's. A caption changed in a kind's row without its rule shows up here.
TEST_P(SqlXXTest, KindOptionsFollowTheKindRules) {
  // The sales and movements per article are offered with the main window's operation.
  core::registerOpener("VendSingArt", [](QVariantList&) {});
  const KindSetUpCase cases[] = {
      {"SuppliersMailListSearchAndSwitch",
       "Stampe Fornitori",
       "51",
       0,
       5,
       false,
       false,
       {"Command3", "Check1"},
       {"Command6"}},
      {"SuppliersInvoiceListNothingToFill",
       "Stampe Fornitori",
       "51",
       0,
       2,
       false,
       false,
       {},
       {"Command3", "Check1"}},
      {"AgentsCustomersSwitchNoDates",
       "Stampe Agente",
       "52",
       0,
       3,
       false,
       false,
       {"Check1"},
       {"Command3"}},
      {"AgentsCategoriesWithoutSwitch", "Stampe Agente", "52", 0, 4, false, false, {}, {"Check1"}},
      {"AgentDocumentsBothDates",
       "Stampe Agente: opzioni",
       "01222",
       0,
       2,
       true,
       true,
       {"Check1"},
       {"Command3"}},
      {"ArticlesSoldPerArticleBothDates",
       "Stampe Articoli",
       "100",
       0,
       6,
       true,
       true,
       {"Command3"},
       {"Check1", "Command6"}},
      {"ArticlesConaiNothing",
       "Stampe Articoli",
       "100",
       0,
       10,
       false,
       false,
       {},
       {"Command3", "Check1"}},
      {"JobOrderWorkListAllSearches",
       "Stampe Commesse",
       "30000",
       0,
       2,
       true,
       true,
       {"Check1", "Command3", "Command6", "Command66", "MaskEdBox6"},
       {"Combo1"}},
      {"JobOrderStatesSearchesNoDates",
       "Stampe Commesse",
       "30000",
       0,
       3,
       false,
       false,
       {"Command3", "Command6"},
       {"Check1", "MaskEdBox6", "Command66", "Combo1"}},
      {"JobOrderHoursStateList",
       "Stampe Commesse",
       "30000",
       0,
       6,
       false,
       false,
       {"Label3", "Combo1", "Command3", "Command6"},
       {}},
      {"JobOrderCommissionsDatesWithoutSearch",
       "Stampe Commesse",
       "30000",
       0,
       9,
       true,
       true,
       {},
       {"Command3", "Command6"}},
      {"JobOrderArticleListStatesAndCustomer",
       "Stampe Commesse",
       "30000",
       0,
       10,
       true,
       true,
       {"Command66", "Label3", "Combo1"},
       {"Command3"}},
      {"JobOrderDocumentNoStateChoice",
       "Stampe Commesse",
       "30000",
       1,
       4,
       false,
       false,
       {},
       {"Combo1", "Command3", "Command6"}},
      {"CustomerOrdersMarginsGroupSearch",
       "Stampe Ordini",
       "6",
       0,
       9,
       true,
       true,
       {"Check2", "Command3", "Label3", "Combo1"},
       {"Check1", "Command6"}},
      {"SupplierOrdersTraceabilitySearch",
       "Stampe Ordini",
       "7",
       0,
       5,
       true,
       true,
       {"Command3", "Combo1"},
       {"Check1"}},
      {"QuotesStockNoDates", "Stampe Videate", "5", 0, 3, false, false, {}, {"Command3"}},
      {"QuotesMarginsBothDates",
       "Stampe Videate",
       "5",
       0,
       4,
       true,
       true,
       {"Check2", "Command3"},
       {}},
      {"TransportManifestCompiler",
       "Stampe Trasporti",
       "700",
       0,
       4,
       true,
       true,
       {"Command3", "MaskEdBox4"},
       {"MaskEdBox5"}},
      {"ActivityHoursOperator",
       "Stampe Contratti/Attività",
       "602",
       0,
       2,
       true,
       true,
       {"MaskEdBox5"},
       {"Command3"}},
      {"ActivityInvoiceToWithoutFields",
       "Stampe Contratti/Attività",
       "602",
       0,
       3,
       false,
       false,
       {},
       {"Command3", "MaskEdBox5"}},
      {"CommercialAreaOnlyTheKey",
       "Stampe Contratti/Area",
       "609",
       0,
       4,
       false,
       false,
       {},
       {"Command3", "MaskEdBox5"}},
  };
  for (const KindSetUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    frmSqlXX d;
    d.setProperty("Tag", c.kind);
    d.vrf->setText(c.code);
    d.Scheda = c.page;
    d.Opt1_Click();
    playModal<frmSqlXX>(d, [&](frmSqlXX& w) {
      // The pointer is kept because the same button is used three times: for its state, its click
      // and its key.
      QRadioButton* o = w.options()[c.option - 1];
      ASSERT_TRUE(o->isEnabled());
      o->click();
      // No caption is written in the case, so the expected value is the key the button itself has.
      EXPECT_EQ(platform::ui::Tag(w.Frame1), frmSqlXX::key(o));
      expectSetUp(w, c.from, c.to, c.enabled, c.disabled);
      QTest::keyClick(&w, Qt::Key_Escape);
    });
  }
  // Taken back because the list of article options in other tests expects the operation to be
  // missing.
  core::unregisterOpener("VendSingArt");
}

// A kind that is not in the table, or a code that no row of its kind has, leaves the
// dialog as the caller set it.
TEST_P(SqlXXTest, KindsOutsideTheTableKeepTheCallersSetUp) {
  // The first case has an unknown kind. The second has a known kind with a code none of its rows
  // has: the kind alone is not enough to find a row.
  const struct {
    const char* name;
    const char* kind;
    const char* code;
  } cases[] = {{"AKindNoWindowHas", "Stampe Prove", "400"},
               {"OrdersOfAnotherDocument", "Stampe Ordini", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frmSqlXX d;
    prepare(d, c.kind, c.code, 1305, {"", "Esplosione distinta", "", "", "Lista Materiali"});
    // prepare has just enabled Opt2 because it has a caption; switching it off again shows whether
    // the dialog touches the caller's choice.
    d.Opt2->setEnabled(false);
    playModal<frmSqlXX>(d, [&](frmSqlXX& w) {
      EXPECT_EQ(w.windowTitle(), core::DizionMsg(1305));
      EXPECT_EQ(w.vrf->text(), c.code);
      EXPECT_EQ(frmSqlXX::key(w.Opt2), "Esplosione distinta");
      EXPECT_EQ(frmSqlXX::key(w.Opt5), "Lista Materiali");
      // Opt1, Opt3 and Opt4 are enabled as designed and Opt5 by its caption. Opt2 stays off, so
      // the dialog has neither offered nor withdrawn anything.
      EXPECT_EQ(offeredOptions(w), (QList<int>{1, 3, 4, 5}));
      QTest::keyClick(&w, Qt::Key_Escape);
    });
  }
}

// The article list's second question: the inventory's row replaces the article listings.
TEST_P(SqlXXTest, SecondQuestionTakesTheSecondKindsRow) {
  frmSqlXX d;
  d.setProperty("Tag", "Stampe Articoli");
  d.vrf->setText("100");
  d.Opt1_Click();
  playModal<frmSqlXX>(d, [](frmSqlXX& w) {
    w.Opt2->click();
    // F8 closes for direct print, which switches the preview tool off.
    QTest::keyClick(&w, Qt::Key_F8);
  });
  ASSERT_EQ(d.chosenOption(), 2);
  EXPECT_FALSE(d.tool("Anteprima")->enabled()) << "direct print";
  // The same dialog object goes on to the second question with a new kind and code; Opt1_Click is
  // not called again.
  d.setProperty("Tag", "Stampa Inventario");
  d.vrf->setText("101");
  // Clearing this tag makes the next show start anew and read the row of the second kind.
  platform::ui::SetTag(d.Opt1, QString());
  playModal<frmSqlXX>(d, [](frmSqlXX& w) {
    EXPECT_EQ(w.windowTitle(), core::DizionMsg(1294));
    EXPECT_EQ(frmSqlXX::key(w.Opt2), "... per Descrizione");
    // Options the new row does not use lose their old caption. Option 7 had one of the article
    // listings and now shows a blank.
    EXPECT_EQ(w.Opt7->text(), " ");
    EXPECT_EQ(offeredOptions(w), (QList<int>{1, 2, 3}));
    EXPECT_EQ(w.Label1->text(), "Cod.");
    w.Opt2->click();
    // The range is typed in small letters and read back in capitals after the dialog has closed.
    w.MaskEdBox1->setText("a");
    w.MaskEdBox2->setText("m");
    QTest::keyClick(&w, Qt::Key_F7);
  });
  EXPECT_EQ(d.property("Tag").toString(), "Stampa Inventario");
  EXPECT_EQ(d.chosenOption(), 2);
  EXPECT_EQ(d.MaskEdBox1->Text().trimmed(), "A");
  EXPECT_EQ(d.MaskEdBox2->Text().trimmed(), "M");
}

// ---- Personal layouts ----------------------------------------------------------------------

class SqlLayoutsTest : public SqlXXTest {
 protected:
  // Opens the layouts' catalogue and the yes/no list for each test. The base set-up comes first,
  // because it provides the instance and the session paths used here.
  void SetUp() override {
    SqlXXTest::SetUp();
    imp = inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
    openYesNo();
  }
  void TearDown() override {
    // The catalogue's connection is released before the base class clears up.
    imp.reset();
    SqlXXTest::TearDown();
  }
  // Inserts one layout row. The name is a QVariant so that a test can also store NULL. The last
  // three values, SI or NO, say which searches the layout wants.
  void layout(int number, const QVariant& name, int sw, int mod, int page, int dated,
              const char* ricnom, const char* ricag, const char* ricest) {
    imp->Execute(
        "INSERT INTO tbStamp (NUMERO, NOME, TIPOSW, TIPOMOD, SCHEDA, DATESTAMP, RICNOM, "
        "RICAG, RICEST) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {number, name, sw, mod, page, dated, ricnom, ricag, ricest});
  }
  static QStringList items(frmSqlXX& d) { return d.tool("Stampa Pers.")->items(); }
  // Plays a pick from the tool's list: first the index, then the handler that reads it. Index 0 is
  // the entry without a layout, so the layouts start at 1.
  static void choose(frmSqlXX& d, int index) {
    d.tool("Stampa Pers.")->setListIndex(index);
    pickers::StampaPersChosen(d);
  }
  platform::db::ConnectionPtr imp;
};

TEST_P(SqlLayoutsTest, NoFittingLayoutKeepsTheToolHidden) {
  // Differs from the request below in all three values: 2, 4 and 1 against 0, 5 and 0.
  layout(1, "COMMESSE", 2, 4, 1, 1, "SI", "NO", "NO");
  frmSqlXX d;
  prepare(d, "Stampe Ordini", "6", 1281, {"", "Ordinato per Articolo"});
  int sw = 0, mod = 5, page = 0;
  pickers::ElabStmpPrs(d, sw, mod, page);
  EXPECT_FALSE(d.tool("Stampa Pers.")->visible());
  // When nothing fits, the list is left quite empty, without even the entry that stands for no
  // layout.
  EXPECT_TRUE(items(d).isEmpty());
}

TEST_P(SqlLayoutsTest, QuotesAndOrdersAreOfferedTheirFittingLayouts) {
  // Seven rows against the request 0, 5, 0. Rows 1 and 7 match it exactly, and row 2 comes in with
  // 2 and 1. Row 3 has another TIPOMOD, row 4 another page, and rows 5 and 6 have a blank and a
  // NULL name, so these four stay out.
  layout(1, "ORDINI", 0, 5, 0, 1, "SI", "NO", "NO");
  layout(2, "GENERALE", 2, 1, 0, 0, "NO", "NO", "NO");
  layout(3, "COMMESSE", 2, 4, 0, 0, "NO", "NO", "NO");
  layout(4, "SCHEDA", 0, 5, 1, 0, "NO", "NO", "NO");
  layout(5, "   ", 0, 5, 0, 0, "NO", "NO", "NO");
  layout(6, QVariant(), 0, 1, 0, 0, "NO", "NO", "NO");
  layout(7, "ORDINI", 0, 5, 0, 0, "NO", "SI", "SI");
  frmSqlXX d;
  prepare(d, "Stampe Ordini", "6", 1281, {"", "Ordinato per Articolo"});
  int sw = 0, mod = 5, page = 0;
  pickers::ElabStmpPrs(d, sw, mod, page);
  EXPECT_TRUE(d.tool("Stampa Pers.")->visible());
  EXPECT_EQ(items(d),
            (QStringList{"<" + core::DizionMsg(1071) + ">", "ORDINI", "GENERALE", "ORDINI"}));
  d.Opt1_Click();
  playModal<frmSqlXX>(d, [](frmSqlXX& w) {
    w.Opt2->click();
    // A date typed before the layout is chosen; the choice must put the preset 01-01-25 in its
    // place.
    w.MaskEdBox1->setText("050325");
    // The second "ORDINI" is read again by its name: the first row of that name.
    choose(w, 3);
    // Rows 1 and 7 share the name. Row 7 has no dates and wants the agent search, so the enabled
    // date and the disabled Command6 below also show that row 1 was read.
    EXPECT_EQ(w.DatSttp->recordset()->field("NUMERO").Value().toInt(), 1);
    EXPECT_TRUE(w.MaskEdBox1->isEnabled());
    EXPECT_EQ(w.MaskEdBox1->Text(), "01-01-25");
    // A layout takes the place of the options: none is chosen, and none can be clicked.
    EXPECT_EQ(w.chosenOption(), 0);
    for (QRadioButton* o : w.options()) EXPECT_FALSE(o->isEnabled());
    // Row 1 has SI in RICNOM and NO in RICAG, which gives the first search and not the second.
    EXPECT_TRUE(w.Command3->isEnabled());
    EXPECT_FALSE(w.Command6->isEnabled());
    EXPECT_TRUE(w.Combo1->isEnabled());
    EXPECT_EQ(w.Label3->text(), core::DizionMsg(959));
    // A layout without dates disables the dates typed before.
    choose(w, 2);
    // GENERALE has 0 in DATESTAMP, so the dates opened by the layout before it must close again.
    EXPECT_FALSE(w.MaskEdBox1->isEnabled());
    EXPECT_FALSE(w.MaskEdBox2->isEnabled());
    EXPECT_FALSE(w.Label4->isVisibleTo(&w));
    // Item 0 gives every option back, also those the caller had left disabled.
    choose(w, 0);
    for (QRadioButton* o : w.options()) EXPECT_TRUE(o->isEnabled());
    // Leaving the layouts brings back a valid choice, the first option, since none was chosen
    // while a layout was in force.
    EXPECT_TRUE(w.Opt1->isChecked());
    choose(w, 2);
    QTest::keyClick(&w, Qt::Key_F7);
  });
  // After closing, the caller finds the layout in two places: its index in the list and the data
  // control standing on its row.
  EXPECT_EQ(d.layoutIndex(), 2);
  EXPECT_EQ(d.DatSttp->recordset()->field("NOME").Value().toString(), "GENERALE");
}

TEST_P(SqlLayoutsTest, ParameterRowsFollowTheChosenLayout) {
  layout(1, "ORDINI", 0, 5, 0, 1, "SI", "NO", "NO");
  layout(2, "ALTRO", 0, 5, 0, 1, "SI", "NO", "NO");
  // The rows of layout 1 stand around a row of layout 2, so filtering by number is really tested.
  imp->Execute("INSERT INTO tbStampp (NUMERO, TIPO) VALUES (1, 'B'), (2, 'X'), (1, 'A')");
  frmSqlXX d;
  prepare(d, "Stampe Ordini", "6", 1281, {});
  int sw = 0, mod = 5, page = 0;
  pickers::ElabStmpPrs(d, sw, mod, page);
  // Nothing is loaded before a layout is chosen, not even the rows of the first one.
  EXPECT_EQ(d.DatSttpp->recordset()->RecordCount(), 0);
  choose(d, 1);
  QStringList kinds;
  auto rs = d.DatSttpp->recordset();
  for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) kinds << rs->field("TIPO").Value().toString();
  // The two rows come in the order of insertion, B before A, and not sorted by TIPO.
  EXPECT_EQ(kinds, (QStringList{"B", "A"}));
}

TEST_P(SqlLayoutsTest, AgentLayoutPutsTheAgentsCodeIntoText3) {
  auto clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
  clienti->Execute(
      "INSERT INTO tbAgenti (CODICE_AG, NOMINATIVO) VALUES (11, 'AGENTE UNO'), (12, "
      "'AGENTE DUE')");
  // SI stands only in RICAG, so this layout opens the agent search alone.
  layout(1, "PROVVIGIONI", 0, 5, 0, 0, "NO", "SI", "NO");
  frmSqlXX d;
  prepare(d, "Stampe Ordini", "6", 1281, {});
  int sw = 0, mod = 5, page = 0;
  pickers::ElabStmpPrs(d, sw, mod, page);
  playModal<frmSqlXX>(d, [](frmSqlXX& w) {
    choose(w, 1);
    // A click on a disabled button does nothing, and the picker's checks would then not run;
    // ASSERT stops before that.
    ASSERT_TRUE(w.Command6->isEnabled());
    sqldialogs::whenShown<pickers::frmSeekCF>([](pickers::frmSeekCF& p) {
      // Kind A means the picker lists agents; the same picker serves customers and suppliers
      // elsewhere.
      EXPECT_EQ(p.kind(), "A");
      p.DatSeekCF->recordset()->Find("CODICE_AG = 11");
      p.confirm();
    });
    w.Command6->click();
    // The agent's code goes into Text3 and the name into MaskEdBox4, not into the fields that a
    // customer search fills.
    EXPECT_EQ(w.Text3->text(), "11");
    EXPECT_EQ(w.MaskEdBox4->Text().trimmed(), "AGENTE UNO");
    QTest::keyClick(&w, Qt::Key_F8);
  });
}

// The orders' list by customer filters by agent: its second search picks among the agents.
TEST_P(SqlLayoutsTest, OrdersByCustomerSearchTheAgent) {
  auto clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
  clienti->Execute(
      "INSERT INTO tbAgenti (CODICE_AG, NOMINATIVO) VALUES (11, 'AGENTE UNO'), (12, "
      "'AGENTE DUE')");
  frmSqlXX d;
  prepare(d, "Stampe Ordini", "6", 1281,
          {"", "Ordinato per Articolo", " ''    ''  per Cliente", "Ordinato Articolo/Cliente"});
  playModal<frmSqlXX>(d, [](frmSqlXX& w) {
    // No layout is involved here: the key of option 3 opens the second search, which leads to the
    // same agent picker and the same two fields.
    w.Opt3->click();
    ASSERT_TRUE(w.Command6->isEnabled());
    sqldialogs::whenShown<pickers::frmSeekCF>([](pickers::frmSeekCF& p) {
      EXPECT_EQ(p.kind(), "A");
      p.DatSeekCF->recordset()->Find("CODICE_AG = 12");
      p.confirm();
    });
    w.Command6->click();
    EXPECT_EQ(w.Text3->text(), "12");
    EXPECT_EQ(w.MaskEdBox4->Text().trimmed(), "AGENTE DUE");
    QTest::keyClick(&w, Qt::Key_Escape);
  });
}

ZUMEL_BOTH_BACKENDS(SqlXXTest);
// The derived fixture needs its own instantiation. It runs just the layout tests, as those of the
// base class belong to the line above.
ZUMEL_BOTH_BACKENDS(SqlLayoutsTest);

}  // namespace
