// The fulfilment options dialog as every caller meets it: created by name, filled, shown
// modally and read back. Its rules by caller code, country and option captions; the checks
// of the confirm; Esc; the year list; the product quantity of the order shown; the job-order
// picker; an English user.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/forms.h"
#include "docengine/documents.h"
#include "docengine/neighbours.h"
#include "orders/frmEvas.h"
#include "orders/module.h"
#include "pickers/frmSeekFF.h"
#include "pickers/fulfilmentdialog.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "shell/modules.h"
#include "tests/support/caller_windows.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
using orders::frmEvas;
using testsupport::whenModalShown;

// Plays the fulfilment dialog through the steps a real caller takes. `prepare` creates the window
// by its registered name, opens its causals and sets captions, date and finally vrf; `show` runs
// it modally, plays a lambda on the visible window and tells whether vrf still holds the caller's
// code, which is how a caller knows the user confirmed. Tests then read the hidden dialog through
// the `FulfilmentDialog` interface. SetUp has to come first, since it registers the form and seeds
// the causals and delivery-note books. Session and shown boxes are shared by the tests, so whoever
// changes them has to restore or clear them.
class Evas : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so this one has to stop
    // itself before it uses `inst`.
    if (IsSkipped()) return;
    docengine::registerNeighbourTables();
    orders::registerModule();
    pickers::registerDocumentPicker();
    core::Session& s = core::session();
    // The suffix goes with the table tbBol25 below and with the year list, which starts on 2025.
    // The login date is the same 15 March 2025 that `prepare` writes as the document date.
    s.AnnoSuff = "25";
    s.DataLogin = "150325";
    s.IsoPaese = "IT";
    s.AccessoRapido = false;
    varie = inst->open(s.PathAltro + "VARIE.mdf");
    // The rule cases rely on these codes: 3 is shown for a supplier's note in Italy, 5 for sales
    // notes, and 26 is looked up for a "D D T (C/to Lavoro)" caption.
    causals({{3, "CARICO DA FORNITORE", "C"}, {5, "VENDITA", "S"}, {26, "C/TO LAVORO", "S"}});
    auto bolle = inst->open(s.PathDitta + "BOLLE.mdf");
    platform::db::schema::ensureTable(*bolle, "tbBol25");
    // Book 1 comes first and B second, so list index 1 of "Bollettari" is book B in the read-back
    // test.
    testsupport::insertRow(*bolle, "tbBol25", {{"CODICE", "1"}, {"TIPO", "Principale"}});
    testsupport::insertRow(*bolle, "tbBol25", {{"CODICE", "B"}, {"TIPO", "Conto visione"}});
  }
  void TearDown() override {
    // The session outlives the test, so the country and language that some tests change go back to
    // their starting values. The dictionary recordset and `varie` are let go before the base
    // TearDown runs.
    core::session().IsoPaese = "IT";
    core::session().Dizionario = "Default";
    core::session().ColLingua = "1";
    core::session().RsDizForm.reset();
    varie.reset();
    DocumentTest::TearDown();
  }

  struct Causal {
    int code;
    const char* description;
    const char* tipologia;
  };
  // The rows given become the whole table, since the old ones are deleted first; a test drops a
  // causal by calling this without it.
  void causals(const std::vector<Causal>& rows) {
    platform::db::schema::ensureTable(*varie, "tbCausaliMg");
    varie->Execute("DELETE FROM tbCausaliMg");
    for (const Causal& c : rows)
      testsupport::insertRow(
          *varie, "tbCausaliMg",
          {{"CODICE_CAUS", c.code}, {"DESC_CAUS", c.description}, {"TIPOLOGIA", c.tipologia}});
  }

  // A caller's steps 1 to 3: the dialog created by name, its causals open, its texts set;
  // `vrf` is set last.
  std::unique_ptr<QDialog> prepare(
      int vrf, const QStringList& captions,
      const std::function<void(pickers::FulfilmentDialog&)>& fill = {}) {
    std::unique_ptr<QDialog> w(core::createForm("frmEvas"));
    auto* d = dynamic_cast<pickers::FulfilmentDialog*>(w.get());
    // EXPECT and a plain return, because ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(d, nullptr);
    if (!d) return w;
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // ApriDBAdo answers 0 on success. `cn` and `rs` end with this function, while the tests go on
    // reading the recordset through DatCaus.
    EXPECT_EQ(core::ApriDBAdo(w.get(), d->DatCaus(), core::session().PathAltro + "VARIE.mdf",
                              "SELECT * FROM tbCausaliMg ORDER BY CODICE_CAUS", cn, rs),
              0);
    w->setWindowTitle("Evasione Documento");
    // Options count from 1 and captions from 0: captions[0] goes to Opt(1). Options past the end
    // of the list are not touched here.
    for (int i = 0; i < captions.size(); ++i) d->Opt(i + 1)->setText(captions[i]);
    d->MaskEdBox16()->setText("15-03-25");
    // Tags, labels and enabled fields set by `fill` are in place before the caller's code arrives.
    if (fill) fill(*d);
    d->vrf()->setText(QString::number(vrf));
    return w;
  }
  // Steps 4 and 5: shown modally, `act` played on it; whether the caller finds it confirmed.
  bool show(QDialog* w, int vrf, const std::function<void(frmEvas&)>& act) {
    // Armed before exec(), which blocks until the dialog closes. For the same reason `act` has to
    // end by confirming, cancelling or closing.
    whenModalShown<frmEvas>(act);
    w->exec();
    // Leaving the dialog blanks vrf, so a caller's "6" no longer matches and the result is false.
    return dynamic_cast<pickers::FulfilmentDialog*>(w)->vrf()->text() == QString::number(vrf);
  }
  static bool booksShown(frmEvas& d) {
    return d.ActiveBarPrc()->band("Principale")->at("Bollettari").visible();
  }

  // The fixture's own connection to VARIE, kept open so that `causals` can reseed the table
  // between cases.
  db::Connection::Ptr varie;
};

// The rules of the dialog: (vrf, country, option captions, option the user clicks) -> option
// chosen, the fields enabled, the causal shown, the books tool, the boxes.
TEST_P(Evas, RulesByCallerCountryAndOption) {
  struct RuleCase {
    const char* name;
    int vrf;
    const char* country;
    QStringList captions;
    int click;  // 0: none
    // With no click this is the dialog's own choice: code 7 with the same three captions opens on
    // option 3 in Italy and on option 2 in Germany.
    int chosen;
    // Exactly the controls of `watched` that are enabled; one enabled beyond this set fails the
    // case as well.
    std::set<QString> enabled;
    const char* causal;
    bool books;
    QStringList boxes;
  };
  const QStringList supplier{"Fattura Acquisto", "D D T", "D D T di Carico"};
  const QStringList customer{"D D T", "Fattura Vendita", "Commessa Cliente", "Fattura Proforma",
                             "Ricevuta Fiscale"};
  // Neighbouring cases differ in one thing to isolate a rule. "Preventivo Produzione" enables the
  // year with code 609 but not with code 6; "Commessa Cliente" enables the three checks with code
  // 6 but not with 7; code 3001 enables Check7 on the first option and not on the second.
  const std::vector<RuleCase> ruleCases = {
      {"SupplierOrderInItaly",
       7,
       "IT",
       supplier,
       0,
       3,
       {"DBCombo1", "MaskEdBox3"},
       "CARICO DA FORNITORE",
       false,
       {}},
      {"SupplierOrderElsewhere", 7, "DE", supplier, 0, 2, {"DBCombo1"}, "VENDITA", true, {}},
      {"DdtOfASalesCausalShowsTheBooks",
       6,
       "IT",
       customer,
       0,
       1,
       {"DBCombo1"},
       "VENDITA",
       true,
       {}},
      {"AnotherOptionHidesThem", 6, "IT", customer, 4, 4, {}, "", false, {}},
      {"SalesInvoiceTakesTheRegistrationDate",
       6,
       "IT",
       customer,
       2,
       2,
       {"MaskEdBox2"},
       "",
       false,
       {}},
      {"AReceiptToo", 6, "IT", customer, 5, 5, {"MaskEdBox2"}, "", false, {}},
      {"JobOrderOfACustomerOrder",
       6,
       "IT",
       customer,
       3,
       3,
       {"Check8", "Check88", "Check888"},
       "",
       false,
       {}},
      {"JobOrderOfASupplierOrderHasNoChecks",
       7,
       "IT",
       {"x", "y", "Commessa Cliente"},
       0,
       3,
       {},
       "",
       false,
       {}},
      {"ProductionQuoteOfAContactTakesTheYear",
       609,
       "IT",
       {"Ordine", "Preventivo Produzione"},
       2,
       2,
       {"Combo1", "Label6"},
       "",
       false,
       {}},
      {"ProductionQuoteOfAnOrderDoesNot",
       6,
       "IT",
       {"Ordine", "Preventivo Produzione"},
       2,
       2,
       {},
       "",
       false,
       {}},
      {"MissingCausal",
       6,
       "IT",
       {"D D T (C/to Lavoro)"},
       0,
       1,
       {"DBCombo1"},
       "",
       false,
       {core::DizionMsg(254) + " (26)"}},
      {"QuoteElsewhereStaysOnTheFirst", 5, "US", customer, 0, 1, {"DBCombo1"}, "VENDITA", true, {}},
      {"ProductionQuoteAttachments", 3001, "IT", {"a", "b"}, 0, 1, {"Check7"}, "", false, {}},
      {"ProductionQuoteAttachmentsNotOnTheSecond", 3001, "IT", {"a", "b"}, 2, 2, {}, "", false, {}},
  };
  // Only these controls are compared. A name added here is checked in every case, so each expected
  // set has to be looked at again.
  const QStringList watched{"DBCombo1", "MaskEdBox2", "MaskEdBox3", "Check7", "Check8",
                            "Check88",  "Check888",   "Combo1",     "Label6"};
  for (const RuleCase& c : ruleCases) {
    SCOPED_TRACE(c.name);
    core::session().IsoPaese = c.country;
    // Leaves causal 5 alone in the table before the dialog opens, so the search for 26 fails and
    // its box names the code.
    if (QString(c.name) == "MissingCausal") causals({{5, "VENDITA", "S"}});
    // Cleared before `prepare`, so that a box shown while the dialog is being filled counts for
    // this case too.
    platform::ui::Dialogs::clearShown();
    auto w = prepare(c.vrf, c.captions);
    const bool confirmed = show(w.get(), c.vrf, [&](frmEvas& d) {
      if (c.click) d.Opt(c.click)->click();
      EXPECT_TRUE(d.Opt(c.chosen)->isChecked());
      std::set<QString> enabled;
      for (const QString& n : watched) {
        // A control that is not found counts as disabled, so a misspelt name in `watched` shows up
        // only where a case expects it enabled.
        QWidget* control = d.findChild<QWidget*>(n);
        if (control && control->isEnabled()) enabled.insert(n);
      }
      EXPECT_EQ(enabled, c.enabled);
      EXPECT_EQ(d.DBCombo1()->currentText().trimmed(), c.causal);
      EXPECT_EQ(booksShown(d), c.books);
      // A registration date that becomes enabled starts from the document date that `prepare` set.
      if (c.enabled.count("MaskEdBox2")) {
        EXPECT_EQ(d.MaskEdBox2()->Text(), "15-03-25");
      }
      d.cancel();
    });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(testsupport::boxTexts(), c.boxes);
    // The cases share one database, so the causals that MissingCausal removed are put back for the
    // next one.
    causals({{3, "CARICO DA FORNITORE", "C"}, {5, "VENDITA", "S"}, {26, "C/TO LAVORO", "S"}});
  }
}

TEST_P(Evas, ConfirmChecks) {
  struct ConfirmCase {
    const char* name;
    int vrf;
    QStringList captions;
    std::function<void(frmEvas&)> fill;  // what the user does before "Conferma"
    QStringList boxes;                   // none: confirmed
    // Runs after the key press and before any cancel, so it sees the fields as the check left
    // them, such as a date put back.
    std::function<void(frmEvas&)> after = {};
  };
  // As the only caption it is option 1, the one the dialog opens on, so the registration date is
  // in use without a click.
  const QStringList invoice{"Fattura Vendita"};
  // Equal dates are accepted: ExistingDocumentWithNumber leaves both on 15-03-25 and is confirmed.
  // A refused earlier date is also replaced: 10-03-25 gives message 510 and the field returns to
  // 15-03-25.
  const std::vector<ConfirmCase> confirmCases = {
      {"ExistingDocumentWithoutNumber",
       6,
       invoice,
       [](frmEvas& d) { d.Check(1)->setChecked(true); },
       {core::DizionMsg(24)}},
      {"ExistingDocumentWithNumber",
       6,
       invoice,
       [](frmEvas& d) {
         // Ticked before typing: the number field has to be enabled when the keys arrive.
         d.Check(1)->setChecked(true);
         testsupport::type(d.MaskEdBox19(), "12");
       },
       {},
       [](frmEvas& d) { EXPECT_EQ(d.MaskEdBox19()->ClipText(), "12"); }},
      {"TheLastDocument",
       6,
       invoice,
       [](frmEvas& d) {
         // Check(3) stands in for the number: MaskEdBox19 is left alone and the dialog still
         // confirms.
         d.Check(1)->setChecked(true);
         d.Check(3)->setChecked(true);
       },
       {}},
      {"BlankDocumentDate",
       6,
       {"D D T"},
       [](frmEvas& d) { d.MaskEdBox16()->setText(""); },
       {core::DizionMsg(509)}},
      {"BlankRegistrationDate",
       6,
       invoice,
       [](frmEvas& d) { d.MaskEdBox2()->setText(""); },
       {core::DizionMsg(509)}},
      {"RegistrationBeforeTheDocument",
       6,
       invoice,
       [](frmEvas& d) { d.MaskEdBox2()->setText("10-03-25"); },
       {core::DizionMsg(510)},
       [](frmEvas& d) { EXPECT_EQ(d.MaskEdBox2()->Text(), "15-03-25"); }},
      // Compared as dates, not as texts: 15 March is before 1 April.
      {"ComparedAsDates",
       6,
       invoice,
       [](frmEvas& d) {
         // As texts "15-03-25" sorts after "01-04-25", so a string comparison would accept this
         // pair.
         d.MaskEdBox16()->setText("01-04-25");
         d.MaskEdBox2()->setText("15-03-25");
       },
       {core::DizionMsg(510)}},
      {"LaterRegistrationDate",
       6,
       invoice,
       [](frmEvas& d) { d.MaskEdBox2()->setText("01-04-25"); },
       {}},
      {"SupplierNumberRequired",
       7,
       {"x", "y", "D D T di Carico"},
       [](frmEvas&) {},
       {core::DizionMsg(24)}},
      {"SupplierNumberGiven",
       7,
       {"x", "y", "D D T di Carico"},
       [](frmEvas& d) { testsupport::type(d.MaskEdBox3(), "ab12"); },
       {},
       [](frmEvas& d) { EXPECT_EQ(d.MaskEdBox3()->ClipText().trimmed(), "AB12"); }},
      {"JobOrderWithoutReferences",
       3000,
       {"Commessa"},
       [](frmEvas& d) {
         // The next case confirms with nothing touched, so at least one reference is ticked at the
         // start. Both have to be cleared to get message 511, which lists the two labels.
         d.Check(2)->setChecked(false);
         d.Check(4)->setChecked(false);
       },
       {core::DizionMsg(511) + " Rif. Vs. Ord./Off., Rif. Doc. Evasione!"}},
      {"JobOrderWithAReference", 3000, {"Commessa"}, [](frmEvas&) {}, {}},
  };
  for (const ConfirmCase& c : confirmCases) {
    SCOPED_TRACE(c.name);
    platform::ui::Dialogs::clearShown();
    auto w = prepare(c.vrf, c.captions, [&](pickers::FulfilmentDialog& d) {
      if (c.vrf == 3000) d.Label1()->setText("Evasione Commessa?");
    });
    // An expected box means the confirm is refused and the dialog stays open; no box means it
    // closes confirmed.
    const bool stays = !c.boxes.isEmpty();
    const bool confirmed = show(w.get(), c.vrf, [&](frmEvas& d) {
      c.fill(d);
      // F2 sent to the window itself does the work of "Conferma".
      QTest::keyClick(&d, Qt::Key_F2);
      EXPECT_EQ(d.isVisible(), stays);
      EXPECT_EQ(testsupport::boxTexts(), c.boxes);
      if (c.after) c.after(d);
      // A refused dialog is still running, and exec() inside `show` returns only once it is
      // closed.
      if (stays) d.cancel();
    });
    EXPECT_EQ(confirmed, !stays);
    // A confirmed dialog is hidden, not destroyed: the caller reads it.
    EXPECT_FALSE(w->isVisible());
  }
}

// What a conversion reads back once the user confirmed: the chosen option, the causal chosen
// from the list (the current row of DatCaus), the book, the dates and the check boxes.
TEST_P(Evas, TheCallerReadsTheChoicesBack) {
  struct ReadBackCase {
    const char* name;
    std::function<void(frmEvas&)> choose;
    int option;
    int causal;  // 0: the causal list is not used
    // Empty when the registration date is expected to be blank.
    const char* registration;
  };
  const std::vector<ReadBackCase> readBackCases = {
      {"SalesInvoiceWithARegistrationDate",
       [](frmEvas& d) {
         // The click comes before the date: choosing an invoice option fills MaskEdBox2 with the
         // document date, which could replace one typed earlier.
         d.Opt(1)->click();
         d.MaskEdBox2()->setText("20-03-25");
       },
       1, 0, "20-03-25"},
      {"DeliveryNoteWithAnotherCausalAndBook",
       [](frmEvas& d) {
         d.Opt(2)->click();
         auto* list = d.DBCombo1();
         const int entry = list->findText("C/TO LAVORO");
         // A failed ASSERT leaves only this lambda; the code around it still confirms, so the
         // dialog closes.
         ASSERT_GE(entry, 0);
         list->setCurrentIndex(entry);
         // setCurrentIndex does not emit `activated`, which Qt keeps for a choice made by the
         // user, so the test emits it by hand.
         Q_EMIT list->activated(entry);
         // Index 1 is the second seeded book, B.
         d.ActiveBarPrc()->band("Principale")->at("Bollettari").setListIndex(1);
       },
       2, 26, ""},
  };
  for (const ReadBackCase& c : readBackCases) {
    SCOPED_TRACE(c.name);
    platform::ui::Dialogs::clearShown();
    auto w = prepare(602, {"Fattura Vendita", "D D T"});
    const bool confirmed = show(w.get(), 602, [&](frmEvas& d) {
      c.choose(d);
      d.Check(6)->setChecked(false);
      d.ConfermaEvas();
    });
    // The fields mean something to a caller only after a confirm, so the case ends here without
    // one.
    ASSERT_TRUE(confirmed);
    auto& evas = *dynamic_cast<pickers::FulfilmentDialog*>(w.get());
    EXPECT_TRUE(evas.Opt(c.option)->isChecked());
    EXPECT_EQ(evas.MaskEdBox16()->Text(), "15-03-25");
    // The text of a blank masked field need not be empty, so ClipText decides whether a date was
    // entered.
    EXPECT_EQ(evas.MaskEdBox2()->ClipText().isEmpty() ? QString() : evas.MaskEdBox2()->Text(),
              QString(c.registration));
    EXPECT_TRUE(evas.Check(4)->isChecked());
    EXPECT_FALSE(evas.Check(6)->isChecked());
    if (c.causal) {
      EXPECT_TRUE(evas.DBCombo1()->isEnabled());
      EXPECT_EQ(evas.DatCaus()->recordset()->field("CODICE_CAUS").toLongLong(), c.causal);
      platform::ui::Tool& books = evas.ActiveBarPrc()->band("Principale")->at("Bollettari");
      EXPECT_TRUE(books.visible());
      // The book's code, a space and the first 12 characters of its type: the seeded "Conto
      // visione" loses its last letter.
      EXPECT_EQ(books.text().trimmed(), "B Conto vision");
    }
    EXPECT_TRUE(testsupport::boxTexts().isEmpty())
        << testsupport::boxTexts().join("|").toStdString();
  }
}

// Esc, "Uscita" and the close box leave the caller with another vrf: the caller does nothing;
// "Conferma" keeps the caller's code.
TEST_P(Evas, LeavingTheDialog) {
  struct LeaveCase {
    const char* name;
    std::function<void(frmEvas&)> leave;
    bool confirmed;
  };
  auto tool = [](const char* name) {
    // `name` is captured as a pointer, which stays valid because the callers pass string literals.
    return [name](frmEvas& d) { d.ActiveBarPrc()->band("Principale")->at(name).click(); };
  };
  const std::vector<LeaveCase> leaveCases = {
      {"Esc", [](frmEvas& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
      {"Uscita", tool("Uscita"), false},
      {"CloseBox", [](frmEvas& d) { d.close(); }, false},
      {"Conferma", tool("Conferma"), true},
  };
  for (const LeaveCase& c : leaveCases) {
    SCOPED_TRACE(c.name);
    auto w = prepare(6, {"D D T"});
    EXPECT_EQ(show(w.get(), 6, c.leave), c.confirmed);
    EXPECT_FALSE(w->isVisible());
    // A dialog that was left has a blank vrf, not merely a different code.
    EXPECT_EQ(dynamic_cast<pickers::FulfilmentDialog*>(w.get())->vrf()->text().isEmpty(),
              !c.confirmed);
  }
}

TEST_P(Evas, TheYearListAndTheDatesFollowTheChosenYear) {
  auto commesse = inst->open(core::session().PathDitta + "COMMESSE.mdf");
  // The third name has one "v" and so does not match the tag "tbPrvv" set below; 2023 must
  // therefore be missing from the list.
  for (const char* t : {"tbPrvv24", "tbPrvv25", "tbPrv23"})
    platform::db::schema::ensureTable(*commesse, t);
  auto w = prepare(604, {"Fattura Vendita"}, [](pickers::FulfilmentDialog& d) {
    // The two tags tell the dialog where to look for years: the catalog on Combo1, the table name
    // without its year suffix on Label6.
    platform::ui::SetTag(d.Combo1(), "COMMESSE");
    platform::ui::SetTag(d.Label6(), "tbPrvv");
  });
  show(w.get(), 604, [](frmEvas& d) {
    QStringList years;
    for (int i = 0; i < d.Combo1()->count(); ++i) years << d.Combo1()->itemText(i);
    // Newest year first, with the working year selected.
    EXPECT_EQ(years, QStringList({"2025", "2024"}));
    EXPECT_EQ(d.Combo1()->currentText(), "2025");
    EXPECT_TRUE(d.Combo1()->isEnabled());
    d.Combo1()->setCurrentIndex(1);
    Q_EMIT d.Combo1()->activated(1);
    // Only the year moves: 15-03-25 becomes 15-03-24 in both date fields once 2024 is chosen.
    EXPECT_EQ(d.MaskEdBox16()->Text(), "15-03-24");
    EXPECT_EQ(d.MaskEdBox2()->Text(), "15-03-24");
    d.cancel();
  });
  EXPECT_TRUE(testsupport::boxTexts().isEmpty()) << testsupport::boxTexts().join("|").toStdString();
}

// For an English user the window is translated, and the rules still follow the captions the
// caller set.
TEST_P(Evas, AnEnglishUserGetsTheSameRules) {
  core::Session& s = core::session();
  auto dictionary = inst->open(s.PathAltro + "DIZIONARI.mdf");
  const QString insert =
      "INSERT INTO tbForm (NUMERO, SW, CATEGORIA, OBJJ, STRINGA1, STRINGA2, TOOLTIPTEXT) "
      "VALUES (?, 4, 'frmEvas', ?, ?, ?, 0)";
  // OBJJ names the control, STRINGA1 holds the caption the caller sets and STRINGA2 the text the
  // English user sees.
  dictionary->Execute(insert, {1, "Opt1", "D D T", "Delivery note"});
  dictionary->Execute(insert, {2, "Opt2", "Fattura Vendita", "Sales invoice"});
  s.Dizionario = "English";
  s.ColLingua = "2";
  // Called after the language is set in the session and before the window is created, so the
  // dialog finds the dictionary ready; 0 means success.
  ASSERT_EQ(core::DizionAC(1), 0);
  auto w = prepare(6, {"D D T", "Fattura Vendita"});
  show(w.get(), 6, [](frmEvas& d) {
    // The window shows the translation, yet the causal and the books below are those of "D D T".
    EXPECT_EQ(d.Opt(1)->text(), "Delivery note");
    EXPECT_EQ(d.DBCombo1()->currentText().trimmed(), "VENDITA");
    EXPECT_TRUE(booksShown(d));
    d.Opt(2)->click();
    EXPECT_EQ(d.Opt(2)->text(), "Sales invoice");
    EXPECT_TRUE(d.MaskEdBox2()->isEnabled());
    EXPECT_FALSE(booksShown(d));
    d.cancel();
  });
}

// The product quantity is checked against QTAPROD of the order shown in the customer-order
// window.
TEST_P(Evas, TheProductQuantityFollowsTheOrderShown) {
  auto moviment = inst->open(core::session().PathDitta + "MOVIMENT.mdf");
  platform::db::schema::ensureTable(*moviment, "tbMovOC");
  testsupport::insertRow(*moviment, "tbMovOC", {{"NUMERO", "1"}, {"QTAPROD", 10}});
  // Plays the open customer-order window, whose DatMov stands on the order with QTAPROD 10. As a
  // local it stays alive while the dialog is shown.
  testsupport::CallerWindow order(
      "Sei", {},
      {{"DatMov", inst->connectionString(core::session().PathDitta + "MOVIMENT.mdf"),
        "SELECT * FROM tbMovOC"}});
  auto w = prepare(6, {"Commessa Cliente"}, [](pickers::FulfilmentDialog& d) {
    d.MaskEdBox1()->setEnabled(true);
    d.MaskEdBox1()->setText("10");
  });
  show(w.get(), 6, [](frmEvas& d) {
    d.MaskEdBox1()->setFocus();
    // Selecting the text makes the keys replace the quantity; otherwise they would be added to the
    // "10" already there.
    d.MaskEdBox1()->selectAll();
    // "1" is still within the order's 10 and "12" is over it, so one box is expected and the field
    // goes back to 10.
    QTest::keyClicks(d.MaskEdBox1(), "12");
    EXPECT_EQ(d.MaskEdBox1()->ClipText().trimmed(), "10");
    EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(508)});
    platform::ui::Dialogs::clearShown();
    d.MaskEdBox1()->selectAll();
    // Zero is turned back to 10 as well, but without a message: the boxes cleared just above are
    // still empty at the end.
    QTest::keyClicks(d.MaskEdBox1(), "0");
    EXPECT_EQ(d.MaskEdBox1()->ClipText().trimmed(), "10");
    d.MaskEdBox1()->selectAll();
    QTest::keyClicks(d.MaskEdBox1(), "7");
    EXPECT_EQ(d.MaskEdBox1()->ClipText().trimmed(), "7");
    EXPECT_TRUE(testsupport::boxTexts().isEmpty());
    d.cancel();
  });
}

// "Utilizza Documento già esistente ..." on a job-order target: Command20 opens the job-order
// picker of the year chosen, whose choice lands in MaskEdBox19 and MaskEdBox18.
TEST_P(Evas, TheJobOrderPickerFillsTheExistingDocument) {
  auto commesse = inst->open(core::session().PathDitta + "COMMESSE.mdf");
  // Tables exist for 24 alone, so the list has a single year although the working year is 25.
  for (const char* t : {"tbCom24", "tbComm24"}) platform::db::schema::ensureTable(*commesse, t);
  // NUMERO_DOC and NUMERO differ on purpose: the 41 expected in MaskEdBox19 shows that the key is
  // taken, not the number 1041.
  testsupport::insertRow(*commesse, "tbCom24",
                         {{"NUMERO_DOC", 41},
                          {"NUMERO", 1041},
                          {"NUMEROBIS", "B7"},
                          {"NOMIN_CF", "ROSSI"},
                          {"RUNDOC", 0}});
  auto w = prepare(6, {"D D T", "Fattura Vendita", "Commessa Cliente"},
                   [](pickers::FulfilmentDialog& d) {
                     platform::ui::SetTag(d.Combo1(), "COMMESSE");
                     platform::ui::SetTag(d.Label6(), "tbComm");
                   });
  const bool confirmed = show(w.get(), 6, [](frmEvas& d) {
    d.Opt(3)->click();
    // The job orders are of last year: the user chooses it.
    ASSERT_EQ(d.Combo1()->count(), 1);
    d.Combo1()->setCurrentIndex(0);
    // The single entry may already be current, so the signal is what makes the dialog apply the
    // year and move its dates to 2024.
    Q_EMIT d.Combo1()->activated(0);
    EXPECT_EQ(d.MaskEdBox16()->Text(), "15-03-24");
    // The picker button waits for Check(1), the choice of an existing document.
    EXPECT_FALSE(d.Command20()->isEnabled());
    d.Check(1)->setChecked(true);
    EXPECT_TRUE(d.Command20()->isEnabled());
    EXPECT_TRUE(d.MaskEdBox19()->isEnabled());
    // Armed before the click below, which returns only after the picker has closed; the two fields
    // can then be read at once.
    whenModalShown<pickers::frmSeekFF>([](pickers::frmSeekFF& p) {
      EXPECT_EQ(p.AnnTb, "24");
      ASSERT_FALSE(p.DatSeekFF->recordset()->eof());
      p.confirm();
    });
    d.Command20()->click();
    EXPECT_EQ(d.MaskEdBox19()->ClipText().trimmed(), "41");
    EXPECT_EQ(d.MaskEdBox18()->ClipText().trimmed(), "B7");
    // A picked document and "the last document" exclude each other, so Check(3) has to be off.
    EXPECT_FALSE(d.Check(3)->isChecked());
    d.ConfermaEvas();
  });
  EXPECT_TRUE(confirmed);
  EXPECT_TRUE(testsupport::boxTexts().isEmpty()) << testsupport::boxTexts().join("|").toStdString();
}

// The notes panel with Chk0 to Chk8 shows while "NoteCampo" is checked.
TEST_P(Evas, TheNotesPanel) {
  auto w = prepare(6, {"D D T"}, [](pickers::FulfilmentDialog& d) {
    d.Chk(0)->setText("Collaudo");
    platform::ui::SetTag(d.Chk(0), "COLLAUDO");
  });
  show(w.get(), 6, [](frmEvas& d) {
    EXPECT_FALSE(d.notesPanel()->isVisible());
    // Height before the panel opens; closing the panel must bring back exactly this value.
    const int plain = d.height();
    platform::ui::Tool& note = d.ActiveBarPrc()->band("Principale")->at("NoteCampo");
    note.click();
    EXPECT_TRUE(note.checked());
    EXPECT_TRUE(d.notesPanel()->isVisible());
    EXPECT_TRUE(d.Chk(0)->isVisible());
    EXPECT_GT(d.height(), plain);
    // The handler called directly toggles as the tool's click does, so this second call hides the
    // panel.
    d.NoteCampo_Click();
    EXPECT_FALSE(note.checked());
    EXPECT_FALSE(d.notesPanel()->isVisible());
    EXPECT_EQ(d.height(), plain);
    // Ticked while the panel is hidden: the caller must still read the box as checked after the
    // confirm.
    d.Chk(0)->setChecked(true);
    d.ConfermaEvas();
  });
  EXPECT_TRUE(dynamic_cast<pickers::FulfilmentDialog*>(w.get())->Chk(0)->isChecked());
}

// The program's registration makes the dialog reachable by its name for every caller.
TEST(EvasProgram, TheProgramRegistersTheDialog) {
  // Earlier tests in the same process may have registered the form through orders::registerModule;
  // without this line the check could pass whatever registerModules does.
  core::unregisterForm("frmEvas");
  shell::registerModules();
  EXPECT_TRUE(core::isFormRegistered("frmEvas"));
}

// Parameterised tests run only once instantiated; this does it for the `Evas` fixture, while the
// plain TEST above runs without it.
ZUMEL_BOTH_BACKENDS(Evas);

}  // namespace
