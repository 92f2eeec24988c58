// The accounting data dialog opened by its caller: the VAT rate chosen on a document rewrites
// its rows in one transaction (all of them or none), a counterparty's rate is its own, the
// counter-account of a confirmation with rows is locked, the Intra causal follows CEE, open
// items exclude pro-forma invoicing, the charges mark the dialog, and a US installation hides
// the CONAI, Intra and accruals controls.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "docdialogs/dblist.h"
#include "docdialogs/frmPrdPOBK.h"
#include "docdialogs/frmPrdPODC.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/docdialogs/po_fixture.h"
#include "tests/support/widgets.h"

namespace {

using docdialogs::frmPrdPODC;
namespace ui = platform::ui;

// Chooses the entry `text` of a data list as the user does.
void chooseEntry(docdialogs::DBList* list, const QString& text) {
  // findText gives -1 for a missing text. The assertion then ends this helper alone, so the
  // calling lambda and its test go on to their own expectations.
  const int i = list->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  list->setCurrentIndex(i);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is raised
  // by hand after the index is in place.
  Q_EMIT list->activated(i);
}

// The tests share one pattern: onOrder opens the dialog, the act lambda works in it and copies
// what it sees into locals, and the expectations run after the dialog has gone.
class PoAccounting : public podialogs::PoDialogTest {
 protected:
  // Opens the dialog on the host's order, runs `act` in it.
  bool onOrder(int type, bool enabled, const std::function<void(frmPrdPODC&)>& act) {
    return podialogs::whenShown<frmPrdPODC>(
        [&] {
          // The row count comes from the host's own row recordset at the moment of opening, not
          // from a fresh query on the table.
          docdialogs::VisDatiCont(*host, type, host->DatMov->recordset(),
                                  int(host->DatMovv->recordset()->RecordCount()), enabled);
        },
        act);
  }
  int questions() const {
    int n = 0;
    // Counting just the Yes/No boxes lets a test tell the question apart from an error box that
    // follows it.
    for (const ui::ShownBox& b : ui::Dialogs::shown())
      if (b.buttons == ui::vbYesNo) ++n;
    return n;
  }
};

TEST_P(PoAccounting, VatRateOnASupplierOrderRewritesEveryRowAndMarksTheCaller) {
  openDictionary({{1007, "Aggiorno l'aliquota delle righe"}});
  documentHost(7, {{"ALIQCOD", 22}, {"PERC_IVA", 22}}, 3);
  // The answer must be queued before the dialog opens, because the question comes up inside
  // chooseEntry, while act is still running.
  ui::Dialogs::queueAnswer(ui::vbYes);
  QString caption;
  ASSERT_TRUE(onOrder(7, true, [&](frmPrdPODC& d) {
    chooseEntry(d.DBCombo4, QStringLiteral("Iva 10%"));
    caption = d.windowTitle();
  }));
  EXPECT_TRUE(caption.endsWith(QLatin1String(" +++"))) << caption.toStdString();
  // Comparing the whole list also proves that no second box appeared. The dictionary entry has no
  // question mark, while the text shown ends with one.
  EXPECT_EQ(testsupport::boxTexts(),
            QStringList{QStringLiteral("Aggiorno l'aliquota delle righe?")});
  // A row counts only when its VAT code, rate code and non-deductible percentage column hold the
  // new values together, so 3 means that no row was half rewritten.
  const QString rows =
      "SELECT COUNT(*) FROM " + doc->rowsTable +
      " WHERE NUMERO_DOC = ? AND CODICE_IVA = 10 AND ALIQCOD = 10 AND PERC_IND = 40";
  EXPECT_EQ(stored(rows, {docNumber}).toInt(), 3);
  EXPECT_TRUE(host->Check2->isChecked());
  // The header takes the rate too, as a pending edit of the caller's record.
  EXPECT_EQ(host->header().field("ALIQCOD").Value().toInt(), 10);
  // The description and PERC_IND must follow the code: a header with code 10 and the old text or
  // percentage would contradict its rows.
  EXPECT_EQ(host->header().field("ALIQIVA").Value().toString(), QStringLiteral("Iva 10%"));
  EXPECT_DOUBLE_EQ(host->header().field("PERC_IND").Value().toDouble(), 40);
}

// The host has read three rows and the table holds two by the time the rate is chosen, so the
// rewrite fails part way and must leave nothing behind.
TEST_P(PoAccounting, ARowGoneMeanwhileLeavesEveryRowAsItWasAndNoMark) {
  documentHost(7, {{"ALIQCOD", 22}}, 3);
  // Another workstation deletes the second row after the order window read its rows.
  auto other = inst->open(core::session().PathDitta + "MOVIMENT.mdf");
  // The row is found by its article code but deleted by its SQZ, through a second connection, so
  // the host's recordset knows nothing of the deletion.
  const qlonglong second =
      testsupport::scalar(*other, "SELECT SQZ FROM " + doc->rowsTable + " WHERE CODICE = 'ART1'")
          .toLongLong();
  other->Execute("DELETE FROM " + doc->rowsTable + " WHERE SQZ = ?", {second});
  ui::Dialogs::queueAnswer(ui::vbYes);
  QString caption;
  ASSERT_TRUE(onOrder(7, true, [&](frmPrdPODC& d) {
    chooseEntry(d.DBCombo4, QStringLiteral("Iva 10%"));
    caption = d.windowTitle();
  }));
  EXPECT_FALSE(caption.endsWith(QLatin1String("+++"))) << caption.toStdString();
  EXPECT_EQ(stored("SELECT COUNT(*) FROM " + doc->rowsTable + " WHERE CODICE_IVA = 10").toInt(), 0);
  // Two rows remain out of three, both at 22. A 10 in the table would mean that the rows handled
  // before the failure had been kept.
  EXPECT_EQ(stored("SELECT COUNT(*) FROM " + doc->rowsTable + " WHERE CODICE_IVA = 22").toInt(), 2);
  // The error box came, and the caller's rows show their old rate.
  EXPECT_EQ(questions(), 1);
  EXPECT_GE(ui::Dialogs::shown().size(), 2u);
  platform::db::Recordset& rows = *host->DatMovv->recordset();
  // This walks the caller's recordset in memory, not the table: a rollback in the database alone
  // would still leave the new rate in the caller's window.
  for (rows.MoveFirst(); !rows.eof(); rows.MoveNext())
    EXPECT_EQ(rows.field("CODICE_IVA").Value().toInt(), 22);
  // A pending edit left here could be written by a later move or update, long after the failure
  // was reported.
  EXPECT_EQ(rows.EditMode(), platform::db::adEditNone);
  EXPECT_FALSE(host->Check2->isChecked());
}

// Answering No must be free of side effects: no mark in the title, both rows still at 22 and the
// caller's flag clear.
TEST_P(PoAccounting, NoToTheQuestionLeavesTheRows) {
  documentHost(6, {{"ALIQCOD", 22}}, 2);
  ui::Dialogs::queueAnswer(ui::vbNo);
  QString caption;
  ASSERT_TRUE(onOrder(6, true, [&](frmPrdPODC& d) {
    chooseEntry(d.DBCombo4, QStringLiteral("Iva 10%"));
    caption = d.windowTitle();
  }));
  EXPECT_FALSE(caption.endsWith(QLatin1String("+++")));
  EXPECT_EQ(stored("SELECT COUNT(*) FROM " + doc->rowsTable + " WHERE CODICE_IVA = 22").toInt(), 2);
  EXPECT_FALSE(host->Check2->isChecked());
}

// A counterparty record is opened with a row count of 0, so there are no rows to rewrite and
// nothing to ask. The rate goes straight to the record and the caller is not asked to recalculate.
TEST_P(PoAccounting, ACustomerRecordTakesTheRateWithoutAQuestion) {
  podialogs::CounterpartyHost& h = counterpartyHost(50, {{"ALIQCOD", 22}});
  ASSERT_TRUE(podialogs::whenShown<frmPrdPODC>(
      [&] { docdialogs::VisDatiCont(h, 50, h.DatMov->recordset(), 0, true); },
      [](frmPrdPODC& d) { chooseEntry(d.DBCombo4, QStringLiteral("Iva 10%")); }));
  EXPECT_EQ(questions(), 0);
  EXPECT_EQ(h.record().field("ALIQCOD").Value().toInt(), 10);
  EXPECT_EQ(h.recalculations, 0);
}

TEST_P(PoAccounting, AConfirmationWithRowsLocksTheCounterAccountANewOneDoesNot) {
  struct Case {
    const char* name;
    int rows;
    bool newRecord;
    bool editable;
  };
  // The third case shows that having no rows is not enough: the account stays locked on a saved
  // confirmation and opens only on a new one.
  const Case cases[] = {{"with rows", 2, false, false},
                        {"new without rows", 0, true, true},
                        {"saved without rows", 0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    documentHost(4001, {}, c.rows);
    // The host's card caption is what presents the record as new: the session's caption prefix
    // followed by three dots.
    if (c.newRecord) host->cardCaption = core::session().CapScheda + QStringLiteral("...");
    // Starting from the opposite of the expected value makes the case fail if the lambda never
    // runs.
    bool editable = !c.editable;
    ASSERT_TRUE(onOrder(4001, true, [&](frmPrdPODC& d) {
      editable = d.MaskEdBox25->isEnabled() && d.Command2->isEnabled();
    }));
    EXPECT_EQ(editable, c.editable);
    // The host is released at the end of each round, before documentHost builds the next one.
    host.reset();
  }
}

TEST_P(PoAccounting, TheIntraCausalIsEditableOnlyOnAnIntraEuDocument) {
  // The causal code is 1 in both rounds, so "Acquisto" must be shown either way; CEE decides only
  // whether it can be changed.
  for (const int cee : {1, 0}) {
    SCOPED_TRACE(cee);
    documentHost(7, {{"CEE", cee}, {"CODCAUSINT", 1}});
    bool editable = false;
    QString shown;
    ASSERT_TRUE(onOrder(7, true, [&](frmPrdPODC& d) {
      editable = d.DBCombo6->isEnabled();
      shown = d.DBCombo6->Text();
    }));
    EXPECT_EQ(editable, cee == 1);
    EXPECT_EQ(shown, QStringLiteral("Acquisto"));
    host.reset();
  }
}

TEST_P(PoAccounting, OpenItemsClearProFormaInvoicingOfACustomer) {
  openDictionary({{157, "Gestione partite: tolta la prefatturazione"}});
  podialogs::CounterpartyHost& h = counterpartyHost(50, {{"GESTPART", 0}, {"PREFATTURA", 1}});
  ASSERT_TRUE(podialogs::whenShown<frmPrdPODC>(
      [&] { docdialogs::VisDatiCont(h, 50, h.DatMov->recordset(), 0, true); },
      [](frmPrdPODC& d) {
        // The box must be enabled before the click, since a disabled Qt button ignores click() and
        // the later checks would fail without showing why.
        ASSERT_TRUE(d.Check4->isEnabled());
        d.Check4->click();
      }));
  EXPECT_EQ(testsupport::boxTexts(),
            QStringList{QStringLiteral("Gestione partite: tolta la prefatturazione")});
  EXPECT_EQ(h.record().field("PREFATTURA").Value().toInt(), 0);
  // The flag is compared with zero rather than one, so the test does not depend on which non-zero
  // value stands for a ticked box.
  EXPECT_NE(h.record().field("GESTPART").Value().toInt(), 0);
}

TEST_P(PoAccounting, AChangedChargeMarksTheDialogAnUnchangedOneDoesNot) {
  documentHost(6, {{"SPEDIZ", 5}});
  QString untouched;
  QString changed;
  ASSERT_TRUE(onOrder(6, true, [&](frmPrdPODC& d) {
    // The box is first left without typing, and the title read, before the real change. In the
    // other order the mark from the change would hide a false one.
    testsupport::leave(d.MaskEdBox3);
    untouched = d.windowTitle();
    testsupport::focusAndType(d.MaskEdBox3, QStringLiteral("12"));
    testsupport::leave(d.MaskEdBox3);
    changed = d.windowTitle();
  }));
  EXPECT_FALSE(untouched.endsWith(QLatin1String("+++")));
  EXPECT_TRUE(changed.endsWith(QLatin1String(" +++")));
  EXPECT_TRUE(host->Check2->isChecked());
  EXPECT_DOUBLE_EQ(host->header().field("SPEDIZ").Value().toDouble(), 12);
}

TEST_P(PoAccounting, AUsInstallationHidesConaiIntraAndAccruals) {
  core::session().IsoPaese = QStringLiteral("US");
  // Both flags are set so that the CONAI and Intra controls have a reason to appear; what hides
  // them is then the country.
  documentHost(6, {{"SOGGCONAI", 1}, {"CEE", 1}});
  bool shown = true;
  ASSERT_TRUE(onOrder(6, true, [&](frmPrdPODC& d) {
    // isVisibleTo asks whether a control would show together with the dialog, and joining the
    // tests with "or" lets a single visible control fail the test.
    shown = d.MaskEdBox38->isVisibleTo(&d) || d.DBCombo6->isVisibleTo(&d) ||
            d.Check3->isVisibleTo(&d) || d.Label38->isVisibleTo(&d) || d.Label6->isVisibleTo(&d);
  }));
  core::session().IsoPaese = QStringLiteral("IT");
  EXPECT_FALSE(shown);
}

TEST_P(PoAccounting, TheBankToolOpensTheBankDialogOnTheSameRecord) {
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    documentHost(6, {{"VAR1", "Banca Sella"}});
    bool sameRecord = false;
    bool picks = !enabled;
    QString type;
    ASSERT_TRUE(onOrder(6, enabled, [&](frmPrdPODC& d) {
      // The bank dialog opens while the accounting dialog is still up, so this second whenShown
      // runs inside the act of the first.
      EXPECT_TRUE(podialogs::whenShown<docdialogs::frmPrdPOBK>(
          [&] {
            d.ActiveBar31()->tool(QStringLiteral("Principale"), QStringLiteral("Banca"))->click();
          },
          [&](docdialogs::frmPrdPOBK& bank) {
            // The two recordset pointers are compared, not their values: a copy with equal fields
            // would not carry bank edits back to the caller's record.
            sameRecord = bank.DatMov()->recordset() == host->DatMov->recordset();
            picks = bank.Command7->isEnabled();
            type = bank.vrf()->text();
          }));
    }));
    EXPECT_TRUE(sameRecord);
    EXPECT_EQ(picks, enabled);
    EXPECT_EQ(type, QStringLiteral("6"));
    host.reset();
  }
}

// Googletest runs TEST_P bodies only for a suite that has been instantiated, so without this line
// the tests above would not run.
ZUMEL_BOTH_BACKENDS(PoAccounting);

}  // namespace
