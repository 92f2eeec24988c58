// The counterparty panels' openers over real tables of both backends: the e-mail list of a
// customer, a supplier and the whole list (the main window's "E-Mail"), the web password kept
// sealed, and the customers' group discounts.

#include "parties/panels.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/data/dbopen.h"
#include "core/session/secrets.h"
#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "docengine/neighbours.h"
#include "docengine/schemacolumns.h"
#include "parties/frmClientiAS.h"
#include "parties/module.h"
#include "pickers/neighbours.h"
#include "pickers/seeka.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/frmSttpV.h"
#include "print/neighbours.h"
#include "print/stamprpt.h"
#include "tests/parties/panel_fixture.h"
#include "tests/support/caller_windows.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/listed.h"
#include "tests/support/record_pickers.h"
#include "tests/support/widgets.h"

// Drives the counterparty panel through its openers on real tables and checks both what it
// displays and what it leaves in the database. Each test first hands whenPickerShown a callback
// and only then opens the panel: the opening call blocks while the panel is up, the callback acts
// as the user and closes it, and the code after the call reads the tables. The fixture's rows and
// the owner control are shared by the tests, and most of them end by requiring that no message box
// appeared. The metatype lets a recordset pointer travel inside a QVariant, as the contract detail
// test needs.
Q_DECLARE_METATYPE(platform::db::RecordsetPtr)

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using parties::frmClientiAS;
using testsupport::listed;
using testsupport::whenPickerShown;

// Adds to the panel fixture a loaded dictionary, address rows for two customers and two suppliers,
// one contract address, and a data control standing on owner 3. Tests count on exactly these rows,
// so a row added here changes their expected lists.
class PanelsTest : public partiestest::PanelTest {
 protected:
  // The order matters: the base class opens clienti, the dictionary is loaded before its texts are
  // asked for, and a table is declared and created before rows go into it.
  void SetUp() override {
    PanelTest::SetUp();
    // A skip raised in the base SetUp only leaves that function, so it has to be tested again here
    // before inst and clienti are used.
    if (IsSkipped()) return;
    // The installation's dictionary, from the program's data: the panels take texts of it.
    core::Session& session = core::session();
    session.ColLingua = QStringLiteral("1");
    session.Dizionario = QStringLiteral("Default");
    // An empty result means success. The load has to come before DizionAC, and the two session
    // settings above are in place by then.
    ASSERT_TRUE(core::loadDictionary(*inst->open(session.PathAltro + "DIZIONARI.mdf"),
                                     core::dictionaryDataDir(), nullptr)
                    .isEmpty());
    ASSERT_EQ(core::DizionAC(1), 0);
    using namespace docengine::columns;
    // ensureTable receives only a connection and a name, so the columns must have been declared
    // beforehand.
    db::schema::declare(table(
        "CLIENTI", "tbPanelOwner",
        {identity("ID"), integer("CODICE"), integer("NUMERO_DOC"), text("NOMINATIVO")}, {"ID"}));
    const core::Session& s = core::session();
    db::schema::ensureTable(*clienti, "tbPanelOwner");
    testsupport::insertRow(*clienti, "tbPanelOwner",
                           {{"CODICE", 3}, {"NUMERO_DOC", 0}, {"NOMINATIVO", "ROSSI SPA"}});
    // Gives C3 and C4 in tbEmailC, F3 and F4 in tbEmailF. Code 3 is the owner's; code 4 is there
    // so that a panel which forgets to filter by owner shows two rows instead of one.
    for (const char* side : {"C", "F"})
      for (int code : {3, 4})
        testsupport::insertRow(
            *clienti, QStringLiteral("tbEmail") + side,
            {{"CODICE", code},
             {"EMAIL", QStringLiteral("%1%2@example.org").arg(QLatin1String(side)).arg(code)},
             {"RIFDESSTD", code}});
    // This address lives in another database than the customers' and suppliers' ones, so seeing it
    // alone proves that the panel opened the contracts' table.
    auto contratti = inst->open(s.PathDitta + "CONTRATTI.mdf");
    testsupport::insertRow(*contratti, "tbEmail", {{"CODICE", 9}, {"EMAIL", "k9@example.org"}});
    // Plays the data control of the window that would call the panel. It connects by its own
    // connection string, not through clienti, and is refreshed so that the ROSSI SPA row is there
    // when an opener receives it.
    owner = std::make_unique<db::DataControl>(nullptr, QStringLiteral("DatCF"));
    owner->setConnectionString(inst->connectionString(s.PathDitta + "CLIENTI.mdf"));
    owner->setRecordSource(QStringLiteral("SELECT * FROM tbPanelOwner"));
    owner->Refresh();
  }
  void TearDown() override {
    // The control goes first, while the database its connection uses is still up; the base class
    // then closes clienti and the rest.
    owner.reset();
    PanelTest::TearDown();
  }
  QString stored(const char* table, const char* where) {
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT INTERPASS FROM %1 WHERE %2")
                 .arg(QLatin1String(table), QLatin1String(where)),
             clienti);
    return rs->eof() ? QStringLiteral("<none>") : rs->field("INTERPASS").Value().toString();
  }

  std::unique_ptr<db::DataControl> owner;
};

// The main window's tool: the whole list of the contracts' addresses, with the search box
// and the description numbers, and neither "Nuova Sede" nor the customers/suppliers switch.
TEST_P(PanelsTest, TheWholeListHasTheSearchAndTheNumbersButNoNewRow) {
  // The window is opened by name further down, so a missing registration is reported here at once.
  ASSERT_TRUE(core::hasOpener("ApriEmailCF"));
  // Expectations inside the callback count for nothing if the panel never appears; this flag,
  // checked after the call, turns that case into a failure.
  bool shown = false;
  whenPickerShown<frmClientiAS>([&](frmClientiAS& p) {
    shown = true;
    EXPECT_EQ(ui::Tag(&p), "E-mail");
    EXPECT_EQ(p.windowTitle(), core::DizionMsg(961));
    EXPECT_EQ(listed(p.DatSedi(), "EMAIL"), QStringList({"k9@example.org"}));
    EXPECT_FALSE(tool(p, "Nuova Sede")->visible());
    EXPECT_FALSE(tool(p, "CliFor")->visible());
    EXPECT_TRUE(tool(p, "Email")->visible());
    EXPECT_FALSE(p.MaskEdBox13_->isHidden());
    EXPECT_TRUE(p.GridSedi_->Columns()[3].Visible());
    EXPECT_EQ(p.GridSedi_->Columns()[3].Caption(), "N° Descr.");
    p.close();
  });
  // The arguments are positional, so the absent objects are passed as typed null pointers to keep
  // "CONTRATTI" and the table name in their places.
  core::openWindow("ApriEmailCF", QVariantList{QVariant::fromValue<QObject*>(nullptr),
                                               QVariant::fromValue<QObject*>(nullptr), "CONTRATTI",
                                               "tbEMail", -1});
  EXPECT_TRUE(shown);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// A customer's and a supplier's panel: their own addresses, "Rif. Ord. Fornitore" only for
// the customer, a new row of the owner's with SENDFATMAIL 1.
TEST_P(PanelsTest, AnOwnersPanelListsItsAddressesAndStartsNewRowsAsInvoiceAddresses) {
  // Pairs the owner's table given to the opener with the address table that must receive the new
  // row; reference tells whether Check17_ is to be visible.
  struct Case {
    const char* table;
    const char* rows;
    bool reference;
  };
  for (const Case& c :
       {Case{"tbClienti", "tbEmailC", true}, Case{"tbFornitori", "tbEmailF", false}}) {
    SCOPED_TRACE(c.table);
    frmClientiAS panel;
    whenPickerShown<frmClientiAS>([&](frmClientiAS& p) {
      // The table holds codes 3 and 4 and the owner is 3, so one row means that the owner's filter
      // is applied.
      EXPECT_EQ(listed(p.DatSedi(), "EMAIL").size(), 1);
      EXPECT_EQ(p.Check17_->isHidden(), !c.reference);
      EXPECT_FALSE(p.GridSedi_->Columns()[3].Visible());
      EXPECT_FALSE(tool(p, "CliFor")->visible());
      EXPECT_TRUE(tool(p, "Nuova Sede")->enabled());
      // One click both starts the row and turns to the card, which is why tab 1 is expected
      // straight after.
      tool(p, "Nuova Sede")->click();
      EXPECT_EQ(p.SSTab1()->Tab(), 1);
      // With the card shown the close box does nothing; Esc returns to the list first.
      p.close();
      EXPECT_TRUE(p.isVisible());
      // The key is sent to the panel itself, so the result doesn't depend on which of its controls
      // has the focus.
      QTest::keyClick(&p, Qt::Key_Escape);
      EXPECT_EQ(p.SSTab1()->Tab(), 0);
      p.close();
    });
    parties::ApriEmailCF(panel, owner.get(), "CLIENTI", c.table, true);
    auto rs = db::Recordset::create();
    rs->Open(
        QStringLiteral("SELECT * FROM %1 WHERE CODICE = 3 ORDER BY SQZ").arg(QLatin1String(c.rows)),
        clienti);
    // One row from SetUp plus the one started in the panel makes 2. Sorting by SQZ puts the new
    // row last, where MoveLast finds it.
    ASSERT_EQ(rs->RecordCount(), 2);
    rs->MoveLast();
    EXPECT_EQ(rs->field("SENDFATMAIL").Value().toInt(), 1);
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// Without an owner the switch goes from the customers' to the suppliers' addresses and back,
// its caption following.
TEST_P(PanelsTest, TheSwitchTogglesBetweenCustomersAndSuppliers) {
  frmClientiAS panel;
  whenPickerShown<frmClientiAS>([&](frmClientiAS& p) {
    ui::Tool* t = tool(p, "CliFor");
    EXPECT_TRUE(t->visible());
    EXPECT_EQ(t->caption(), core::DizionMsg(772));
    // With no owner there is nothing to filter by, so both codes are listed; compare the single
    // row of an owner's panel.
    EXPECT_EQ(listed(p.DatSedi(), "EMAIL"), QStringList({"C3@example.org", "C4@example.org"}));
    t->click();
    EXPECT_EQ(p.SpcTB, "F");
    EXPECT_EQ(t->caption(), core::DizionMsg(773));
    EXPECT_EQ(listed(p.DatSedi(), "EMAIL"), QStringList({"F3@example.org", "F4@example.org"}));
    // The second click has to restore all three together: SpcTB, the caption and the list.
    t->click();
    EXPECT_EQ(p.SpcTB, "C");
    EXPECT_EQ(t->caption(), core::DizionMsg(772));
    EXPECT_EQ(listed(p.DatSedi(), "EMAIL"), QStringList({"C3@example.org", "C4@example.org"}));
    // The search box lists the addresses beginning with its text.
    p.MaskEdBox13_->setText("C4");
    EXPECT_EQ(listed(p.DatSedi(), "EMAIL"), QStringList({"C4@example.org"}));
    p.close();
  });
  parties::ApriEmailCF(panel, nullptr, "CLIENTI", "tbClienti", true);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// A typed web password is stored sealed, shown again (masked) by another workstation's
// panel; a plain value of an older installation is read and stored sealed by its row's next
// save. No box ever carries it.
TEST_P(PanelsTest, TheWebPasswordIsStoredSealedAndShownMasked) {
  const QString secret = QStringLiteral("Pw0rd-x7");
  {
    frmClientiAS panel;
    whenPickerShown<frmClientiAS>([&](frmClientiAS& p) {
      // The password box is on the card, so the card is opened first. Going back to tab 0 stores
      // the row, and it must come before close(), which does nothing while the card is shown.
      p.SSTab1()->setTab(1);
      ASSERT_EQ(p.SSTab1()->Tab(), 1);
      EXPECT_EQ(p.MaskEdBox64_->echoMode(), QLineEdit::Password);
      p.MaskEdBox64_->setFocus();
      // The password is typed as key events into the focused box, so it takes the same path as a
      // user's input.
      QTest::keyClicks(p.MaskEdBox64_, secret);
      p.SSTab1()->setTab(0);
      p.close();
    });
    parties::ApriEmailCF(panel, owner.get(), "CLIENTI", "tbClienti", true);
  }
  // Read once the panel has closed. Owner 3 has a single row in tbEmailC here, so the condition
  // picks exactly one.
  const QString sealed = stored("tbEmailC", "CODICE = 3");
  EXPECT_TRUE(core::isSealedSecret(sealed)) << sealed.toStdString();
  EXPECT_NE(sealed, secret);
  // Inequality alone would accept a value that merely wraps the plain text in a prefix or suffix;
  // this check rules that out.
  EXPECT_FALSE(sealed.contains(secret));
  // Another workstation: its own connection, the same installation key.
  clienti->Execute("UPDATE tbEmailF SET INTERPASS = 'vecchia' WHERE CODICE = 3");
  {
    frmClientiAS panel;
    whenPickerShown<frmClientiAS>([&](frmClientiAS& p) {
      // A new panel object has to recover the text from the sealed column, since nothing typed
      // earlier survives in it.
      EXPECT_EQ(p.MaskEdBox64_->text(), secret);
      p.close();
    });
    parties::ApriEmailCF(panel, owner.get(), "CLIENTI", "tbClienti", false);
  }
  {
    frmClientiAS panel;
    whenPickerShown<frmClientiAS>([&](frmClientiAS& p) {
      EXPECT_EQ(p.MaskEdBox64_->text(), "vecchia");
      // Opening the card and leaving it without typing is the whole edit: that save alone must
      // replace the plain value with a sealed one.
      p.SSTab1()->setTab(1);
      p.SSTab1()->setTab(0);
      p.close();
    });
    parties::ApriEmailCF(panel, owner.get(), "CLIENTI", "tbFornitori", true);
  }
  const QString resealed = stored("tbEmailF", "CODICE = 3");
  EXPECT_TRUE(core::isSealedSecret(resealed)) << resealed.toStdString();
  // Being sealed is not enough; opening the value must give back the old password unchanged.
  EXPECT_EQ(core::openSecret(resealed), "vecchia");
  for (const QString& text : boxTexts()) {
    EXPECT_FALSE(text.contains(secret));
    EXPECT_FALSE(text.contains("vecchia"));
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// The group discounts: a letter typed into a discount column is refused without a message,
// a number is taken.
TEST_P(PanelsTest, ALetterInADiscountColumnIsRefusedQuietly) {
  auto articoli = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  // CODICE_CF 3 matches the owner's CODICE, so the panel lists this row. SCONTO starts at 5 and
  // SCONTO1 is left unset, so each later value shows which cell was really written.
  testsupport::insertRow(
      *articoli, "tbListGrp",
      {{"CODICE_CF", 3}, {"NOMINATIVO", "ROSSI SPA"}, {"CODICE_MRC", "A1"}, {"SCONTO", 5}});
  frmClientiAS panel;
  whenPickerShown<frmClientiAS>([&](frmClientiAS& p) {
    // This use has no card: tab 1 is hidden and the discounts are edited in the grid itself.
    EXPECT_FALSE(p.SSTab1()->TabVisible(1));
    EXPECT_EQ(tool(p, "Internet")->caption(), "Gruppi Clienti");
    EXPECT_EQ(tool(p, "CliFor")->caption(), "Gruppi Articoli");
    // Column 4 edits SCONTO and column 5 SCONTO1. After "x" the field must still be 5, not 0 or
    // empty; after "7" the neighbouring field becomes 7.
    testsupport::typeIntoCell(p.GridSedi_, 0, 4, "x");
    EXPECT_DOUBLE_EQ(p.DatSedi()->recordset()->field("SCONTO").Value().toDouble(), 5.0);
    testsupport::typeIntoCell(p.GridSedi_, 0, 5, "7");
    EXPECT_DOUBLE_EQ(p.DatSedi()->recordset()->field("SCONTO1").Value().toDouble(), 7.0);
    p.close();
  });
  parties::ApriListGrp(panel, owner.get(), true);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// "Stampa" of the group discounts runs "ListiniGruppi.rpt" in the viewer, for the customer.
TEST_P(PanelsTest, TheGroupDiscountsPrintShowsTheirReport) {
  core::Session& s = core::session();
  // The session's report folder lies under the shared folder given to installReportTemplates on
  // the next line; the two paths have to agree for the viewer to find the template.
  s.PathStampe = "C:\\VADIZA\\CONDIVISA\\STAMPE\\";
  ASSERT_EQ(print::installReportTemplates("C:\\VADIZA\\CONDIVISA\\"), QString());
  auto articoli = inst->open(s.PathDitta + "ARTICOLI.mdf");
  testsupport::insertRow(*articoli, "tbListGrp",
                         {{"CODICE_CF", 3}, {"NOMINATIVO", "ROSSI SPA"}, {"CODICE_MRC", "A1"}});
  frmClientiAS panel;
  QString shown;
  whenPickerShown<frmClientiAS>([&](frmClientiAS& p) {
    // The viewer is modal: read and closed once it shows.
    QTimer::singleShot(0, [&] {
      // The timer is queued before the click because the click does not return while the viewer is
      // open; it fires in the viewer's own event loop. If some other window is active, shown stays
      // empty and the check at the end fails.
      if (auto* v = qobject_cast<print::frmSttpV*>(QApplication::activeModalWidget())) {
        shown = v->Text1->text();
        v->close();
      }
    });
    tool(p, "Stampa")->click();
    p.close();
  });
  parties::ApriListGrp(panel, owner.get(), true);
  EXPECT_TRUE(shown.endsWith("ListiniGruppi.rpt", Qt::CaseInsensitive)) << shown.toStdString();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// The contract services as the contracts' list opens the panel: no card, "Nuova Sede" shows
// the service's detail through the contracts' detail opener (nothing while none is
// registered), the personalised captions head the columns.
TEST_P(PanelsTest, AContractServicesDetailGoesToTheContractsDetailOpener) {
  core::Session& s = core::session();
  auto contratti = inst->open(s.PathDitta + "CONTRATTI.mdf");
  testsupport::insertRow(*contratti, "tbContratti", {{"NUMERO_DOC", 41}, {"CODICE_CF", 3}});
  testsupport::insertRow(*contratti, "tbElencoServ",
                         {{"NUMERO_DOC", 41}, {"DESCRIZION", "Manutenzione"}, {"POSIZ", 1}});
  // Entry 0 of the personalised captions is expected over grid column 1, not column 0.
  s.CampiContr[0] = QStringLiteral("Impianto");
  QVariantList seen;
  // The first pass has no detail opener, so the click must pass quietly; the second registers one
  // that keeps its arguments in seen.
  for (bool registered : {false, true}) {
    SCOPED_TRACE(registered);
    if (registered)
      core::registerOpener("DettRiga_Mngmt", [&](QVariantList& args) { seen = args; });
    frmClientiAS panel;
    // The panel is prepared by hand here, as the contracts' list would do it: tag, hidden card,
    // tool caption and the extra column are set before the data is bound and the panel runs.
    ui::SetTag(&panel, "Elenco Contratti");
    panel.SSTab1()->setTabVisible(1, false);
    tool(panel, "Nuova Sede")->setCaption("Details");
    panel.GridSedi_->Columns().Add(4).setDataField("DESCRIZION");
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // Zero means that the query opened. The join yields one row: contract 41 of customer 3 with
    // its single service.
    ASSERT_EQ(
        core::ApriDBAdo(&panel, panel.DatSedi_, s.PathDitta + "CONTRATTI.mdf",
                        "SELECT tbElencoServ.NUMERO_DOC, tbElencoServ.SQZ, DESCRIZION, "
                        "CODICE_CF FROM tbContratti INNER JOIN tbElencoServ ON "
                        "tbContratti.NUMERO_DOC = tbElencoServ.NUMERO_DOC WHERE CODICE_CF = 3",
                        cn, rs),
        0);
    whenPickerShown<frmClientiAS>([&](frmClientiAS& p) {
      QApplication::setActiveWindow(&p);
      EXPECT_EQ(p.GridSedi_->Columns()[1].Caption(), "Impianto");
      tool(p, "Nuova Sede")->click();
      EXPECT_TRUE(p.isVisible());
      p.close();
    });
    panel.exec();
  }
  // The registered handler writes to the local variable seen, so it has to be removed before this
  // test returns.
  core::unregisterOpener("DettRiga_Mngmt");
  ASSERT_EQ(seen.size(), 4);
  const auto row = seen[2].value<db::RecordsetPtr>();
  // value<>() gives a null pointer when the argument holds another type, so this must stop the
  // test before row is dereferenced.
  ASSERT_TRUE(row);
  EXPECT_EQ(row->field("DESCRIZION").Value().toString(), "Manutenzione");
  EXPECT_EQ(seen[3].toInt(), 0);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// The advances of a journal registration: a new row belongs to the registration and takes the
// journal window's account and descriptions.
TEST_P(PanelsTest, ANewAdvanceTakesTheRegistrationAndTheJournalsAccount) {
  core::Session& s = core::session();
  // The suffix completes the name of the advances' table, tbTesorAnt26, so it is set before that
  // table is created and the panel opened.
  s.AnnoSuff = QStringLiteral("26");
  using namespace docengine::columns;
  db::schema::declare(
      table("CONTABPN", "tbPanelJournal",
            {identity("ID"), integer("NUMREG"), text("NUMCONTO"), text("DESCR1"), text("DESCR2")},
            {"ID"}));
  auto contabpn = inst->open(s.PathDitta + "CONTABPN.mdf");
  db::schema::ensureTable(*contabpn, "tbPanelJournal");
  db::schema::ensureTable(*contabpn, "tbTesorAnt26");
  testsupport::insertRow(
      *contabpn, "tbPanelJournal",
      {{"NUMREG", 77}, {"NUMCONTO", "1201"}, {"DESCR1", "CASSA"}, {"DESCR2", "X"}});
  // Stands in for the journal window, with a data control named DatPNN on the row of account 1201.
  // It must stay alive while the panel is open, as the new advance takes its account and
  // descriptions from there.
  testsupport::CallerWindow journal(
      "Trecentodue", {},
      {{"DatPNN", inst->connectionString(s.PathDitta + "CONTABPN.mdf"),
        "SELECT * FROM tbPanelJournal"}});
  auto registration = db::Recordset::create();
  registration->Open("SELECT * FROM tbPanelJournal", contabpn);
  frmClientiAS panel;
  whenPickerShown<frmClientiAS>([&](frmClientiAS& p) {
    EXPECT_EQ(ui::Tag(&p), "Dettaglio Anticipi");
    // The panel is listed among the open windows under this name only while it is up; the check
    // after the opener returns expects the entry to be gone.
    EXPECT_EQ(core::formAperti().find("Duecento"), &p);
    tool(p, "Nuova Sede")->click();
    EXPECT_EQ(listed(p.DatSedi(), "NUMCONTO"), QStringList({"1201"}));
    p.close();
  });
  parties::ApriAnticipi(panel, registration, registration, true);
  auto rows = db::Recordset::create();
  rows->Open("SELECT * FROM tbTesorAnt26", contabpn);
  // The table was created empty, so the one row is the advance started by the click, and it was
  // saved although the panel was closed right away.
  ASSERT_EQ(rows->RecordCount(), 1);
  EXPECT_EQ(rows->field("NUMREG").Value().toInt(), 77);
  EXPECT_EQ(rows->field("NUMERO_DOC").Value().toInt(), 0);
  EXPECT_EQ(rows->field("DESCR1").Value().toString(), "CASSA");
  EXPECT_FALSE(core::formAperti().contains("Duecento"));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// An English user: the texts a panel's use gives stay over the window's own texts and are in
// English, as are those of the window that the use leaves.
TEST_P(PanelsTest, AnEnglishUserSeesThePanelsTextsOfItsUseInEnglish) {
  // One use of the panel: open runs its opener, title is a dictionary number, and the lists pair a
  // label's object name, a column index or a tool's name with the English text expected there.
  struct Case {
    const char* name;
    std::function<void(frmClientiAS&)> open;
    int title;
    QList<std::pair<QString, QString>> labels;  // label, text
    QList<std::pair<int, QString>> columns;     // column, heading
    QList<std::pair<QString, QString>> tools;   // tool, caption
  };
  const Case cases[] = {
      {"e-mail",
       [&](frmClientiAS& w) { parties::ApriEmailCF(w, owner.get(), "CLIENTI", "tbClienti", true); },
       961,
       {{"Label18", "Internet address"},
        {"Label2", "Contact person/Notes"},
        {"Label1", "User code/Password"}},
       {{1, "Internet address"}, {2, "Contact person"}},
       {{"Stampa", "Print"}}},
      {"group discounts",
       [&](frmClientiAS& w) { parties::ApriListGrp(w, owner.get(), true); },
       1182,
       {},
       {{0, "Name"}, {1, "Group code"}, {2, "Type"}, {4, "Disc.%"}, {7, "Client group"}},
       {{"Internet", "Client Groups"}, {"CliFor", "Article Groups"}}},
  };
  // Both settings are changed before any panel is constructed, so the window's own texts and those
  // of its use are all produced under English.
  core::Session& s = core::session();
  s.Dizionario = QStringLiteral("English");
  s.ColLingua = QStringLiteral("2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmClientiAS panel;
    bool shown = false;
    whenPickerShown<frmClientiAS>([&](frmClientiAS& p) {
      shown = true;
      // The number is looked up while English is still set, so the title is compared in the same
      // language as the literal texts below.
      EXPECT_EQ(p.windowTitle(), core::DizionMsg(c.title));
      for (const auto& [label, text] : c.labels)
        EXPECT_EQ(p.findChild<QLabel*>(label)->text(), text) << label.toStdString();
      for (const auto& [column, heading] : c.columns)
        EXPECT_EQ(p.GridSedi_->Columns()[column].Caption(), heading) << column;
      for (const auto& [name, caption] : c.tools)
        EXPECT_EQ(tool(p, name.toUtf8().constData())->caption(), caption) << name.toStdString();
      p.close();
    });
    c.open(panel);
    EXPECT_TRUE(shown);
  }
  // The session is shared by the whole program and outlives this test, so the default language is
  // put back.
  s.Dizionario = QStringLiteral("Default");
  s.ColLingua = QStringLiteral("1");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// TEST_P bodies run only when the suite is instantiated; this does it for both database backends.
ZUMEL_BOTH_BACKENDS(PanelsTest);

}  // namespace
