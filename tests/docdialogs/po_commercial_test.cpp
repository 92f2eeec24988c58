// The commercial conditions dialog opened by its caller: mark-up mode marks it at once, a new
// payment term rescales the collection charge and the caller re-reads its term, the factor is
// rounded to the price decimals, the month lists of counterparties, the last sale prices of a
// customer, and the callers that are not recalculated.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "docdialogs/dblist.h"
#include "docdialogs/frmPrdPODP.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "tests/docdialogs/po_fixture.h"
#include "tests/support/widgets.h"

namespace {

using docdialogs::frmPrdPODP;
namespace ui = platform::ui;

class PoCommercial : public podialogs::PoDialogTest {
 protected:
  // The row count is taken from the host's row recordset, so the number of rows given to
  // documentHost decides how the dialog treats a document with rows.
  bool onDocument(int type, bool enabled, const std::function<void(frmPrdPODP&)>& act) {
    return podialogs::whenShown<frmPrdPODP>(
        [&] {
          docdialogs::VisCondComm(*host, type, host->DatMov->recordset(),
                                  int(host->DatMovv->recordset()->RecordCount()), enabled);
        },
        act);
  }
  // Counterparties have no document rows, so the count passed is always 0.
  bool onParty(podialogs::CounterpartyHost& h, int type, bool enabled,
               const std::function<void(frmPrdPODP&)>& act) {
    return podialogs::whenShown<frmPrdPODP>(
        [&] { docdialogs::VisCondComm(h, type, h.DatMov->recordset(), 0, enabled); }, act);
  }
  static void chooseTerm(frmPrdPODP& d, const QString& text) {
    const int i = d.DBCombo2->findText(text);
    ASSERT_GE(i, 0);
    d.DBCombo2->setCurrentIndex(i);
    // As with any Qt combo box, changing the index in code does not emit activated, and the term's
    // effects would not run without this.
    Q_EMIT d.DBCombo2->activated(i);
  }
  void addLastSales() {
    // Customer 101 gets two rows and customer 202 one, so the tests can tell which customer's
    // prices were deleted from the counts alone.
    for (const int code : {101, 101, 202})
      testsupport::insertRow(*articoli, "tbUltVend",
                             {{"CODICE_CF", code}, {"NUMERO", 1}, {"PREZZ_VEND", 10}});
  }
  int lastSales(int code) {
    return testsupport::scalar(*articoli, "SELECT COUNT(*) FROM tbUltVend WHERE CODICE_CF = ?",
                               {code})
        .toInt();
  }
};

TEST_P(PoCommercial, MarkUpModeMarksTheDialogAndTheCallerRecalculates) {
  // RICARSCON 0 puts the document in mark-up mode. The test then only opens the dialog and reads
  // its title, so the mark cannot come from an edit.
  documentHost(6, {{"RICARSCON", 0}, {"CODICE_PAG", 3}}, 1);
  QString caption;
  ASSERT_TRUE(onDocument(6, true, [&](frmPrdPODP& d) { caption = d.windowTitle(); }));
  EXPECT_TRUE(caption.endsWith(QLatin1String(" +++"))) << caption.toStdString();
  EXPECT_TRUE(host->Check2->isChecked());
  // Nothing was written, and the caller's terms stand on the header's term again.
  EXPECT_EQ(host->header().EditMode(), platform::db::adEditNone);
  // One record with term 3 shows that the caller narrowed its terms to the header's code after the
  // dialog closed.
  platform::db::Recordset& terms = *host->DatPagam->recordset();
  EXPECT_EQ(terms.RecordCount(), 1);
  EXPECT_EQ(terms.field("CODICE_PAG").Value().toInt(), 3);
}

TEST_P(PoCommercial, DiscountModeLeavesTheDialogUnmarked) {
  // The counterpart of the mark-up test: with RICARSCON 1, opening and closing must leave neither
  // a mark nor the caller's flag.
  documentHost(6, {{"RICARSCON", 1}});
  QString caption;
  ASSERT_TRUE(onDocument(6, true, [&](frmPrdPODP& d) { caption = d.windowTitle(); }));
  EXPECT_FALSE(caption.endsWith(QLatin1String("+++")));
  EXPECT_FALSE(host->Check2->isChecked());
}

TEST_P(PoCommercial, ATermRescalesTheCollectionChargeByItsInstalments) {
  struct Case {
    const char* name;
    const char* term;
    double incasso;
  };
  // The charge starts at 5. Three instalments at a charge each give 5 x 3 = 15, while a term
  // without charges brings it to 0.
  const Case cases[] = {{"per instalment, three instalments", "Ri.Ba. 30-60-90", 15},
                        {"no charges", "Bonifico", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    documentHost(6, {{"RICARSCON", 1}, {"CODICE_PAG", 1}, {"INCASSO", 5}});
    QString caption;
    ASSERT_TRUE(onDocument(6, true, [&](frmPrdPODP& d) {
      chooseTerm(d, QString::fromUtf8(c.term));
      caption = d.windowTitle();
    }));
    EXPECT_DOUBLE_EQ(host->header().field("INCASSO").Value().toDouble(), c.incasso);
    // The header stores the term's description as well as its code, so TIPO must change together
    // with the charge.
    EXPECT_EQ(host->header().field("TIPO").Value().toString(), QString::fromUtf8(c.term));
    EXPECT_TRUE(caption.endsWith(QLatin1String(" +++")));
    EXPECT_TRUE(host->Check2->isChecked());
    EXPECT_EQ(ui::Dialogs::shown().size(), 1u);  // message 98 or 539
    // The boxes are cleared at the end of the round so that the next case again counts exactly
    // one.
    ui::Dialogs::clearShown();
    host.reset();
  }
}

TEST_P(PoCommercial, TheFactorIsRoundedToThePriceDecimals) {
  // With two price decimals the typed 1.23456 must be stored as 1.23. The setting is made before
  // the dialog opens.
  core::session().NumDecD = 2;
  documentHost(6, {{"RICARSCON", 1}, {"FATMLT", 1}});
  QString caption;
  ASSERT_TRUE(onDocument(6, true, [&](frmPrdPODP& d) {
    testsupport::focusAndType(d.MaskEdBox17, QStringLiteral("1.23456"));
    // The value is checked after the box is left, which is when a typed entry is taken over.
    testsupport::leave(d.MaskEdBox17);
    caption = d.windowTitle();
  }));
  EXPECT_DOUBLE_EQ(host->header().field("FATMLT").Value().toDouble(), 1.23);
  // Unlike a charge in the accounting dialog, a changed factor does not put the mark in the title.
  EXPECT_FALSE(caption.endsWith(QLatin1String("+++")));
}

TEST_P(PoCommercial, TheBlankMonthEntryEmptiesThatMonthOnly) {
  podialogs::CounterpartyHost& h = counterpartyHost(50, {{"MESIESCL1", 8}, {"MESIESCL2", 12}});
  QString shown1;
  QString shown2;
  // The record is opened read-only on purpose: the month lists are among the controls that stay
  // editable on a counterparty even then.
  ASSERT_TRUE(onParty(h, 50, false, [&](frmPrdPODP& d) {
    shown1 = d.Combo8->currentText();
    shown2 = d.Combo9->currentText();
    ASSERT_TRUE(d.Combo8->isEnabled());
    // Positions count from 0, so entry 12 is the thirteenth, the blank one beyond the twelve
    // months.
    d.Combo8->setCurrentIndex(12);
    Q_EMIT d.Combo8->activated(12);
  }));
  EXPECT_EQ(shown1, QStringLiteral("Agosto"));
  EXPECT_EQ(shown2, QStringLiteral("Dicembre"));
  // The blank entry must store null rather than 0 or 13, and the second month must keep its 12.
  EXPECT_TRUE(h.record().field("MESIESCL1").Value().isNull());
  EXPECT_EQ(h.record().field("MESIESCL2").Value().toInt(), 12);
}

TEST_P(PoCommercial, LastSalePricesGoOnlyAfterYesAndOnlyThatCustomers) {
  // The rows are added once, before the loop, so the case order matters: No has to come first and
  // leave both rows for Yes to delete.
  addLastSales();
  struct Case {
    const char* name;
    int answer;
    int left;
    bool flag;
  };
  const Case cases[] = {{"No keeps them", ui::vbNo, 2, true},
                        {"Yes deletes them", ui::vbYes, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    podialogs::CounterpartyHost& h = counterpartyHost(50, {{"ULTVEND", 1}, {"RICARSCON", 1}});
    ui::Dialogs::queueAnswer(c.answer);
    // Seeded with the wrong value, so the comparison below depends on the lambda having read the
    // box.
    bool checked = !c.flag;
    ASSERT_TRUE(onParty(h, 50, true, [&](frmPrdPODP& d) {
      testsupport::settle();
      d.Check12->click();
      checked = d.Check12->isChecked();
    }));
    EXPECT_EQ(ui::Dialogs::shown().size(), 1u);
    EXPECT_EQ(lastSales(101), c.left);
    // Customer 202 keeps its row in both rounds, which proves that the deletion is limited to the
    // open customer.
    EXPECT_EQ(lastSales(202), 1);
    EXPECT_EQ(checked, c.flag);
    // The box and the stored flag must agree: No puts the tick back and leaves ULTVEND set, Yes
    // clears both.
    EXPECT_EQ(h.record().field("ULTVEND").Value().toInt() != 0, c.flag);
    party.reset();
    // The customer is removed from the table so that the next round can create it again from a
    // clean start.
    clienti->Execute(QStringLiteral("DELETE FROM tbClienti"));
  }
}

TEST_P(PoCommercial, OnADocumentTheLastSalePricesAreThoseOfItsCustomer) {
  addLastSales();
  // On a document the customer comes from CODICE_CF, here 202, so its single row goes and the two
  // of 101 stay.
  documentHost(6, {{"ULTVEND", 1}, {"RICARSCON", 1}, {"CODICE_CF", 202}});
  ui::Dialogs::queueAnswer(ui::vbYes);
  ASSERT_TRUE(onDocument(6, true, [&](frmPrdPODP& d) {
    testsupport::settle();
    d.Check12->click();
  }));
  EXPECT_EQ(lastSales(202), 0);
  EXPECT_EQ(lastSales(101), 2);
}

TEST_P(PoCommercial, AnActivityReportRecalculatesWithoutRereadingItsTerms) {
  documentHost(5, {{"RICARSCON", 0}, {"CODICE_PAG", 3}}, 0, QStringLiteral("Attività"));
  ASSERT_TRUE(onDocument(5, true, [](frmPrdPODP&) {}));
  EXPECT_TRUE(host->Check2->isChecked());
  // Both terms are still there, whereas the order in mark-up mode ends with one: the report sets
  // its flag but leaves its terms recordset alone.
  EXPECT_EQ(host->DatPagam->recordset()->RecordCount(), 2);
}

TEST_P(PoCommercial, ACounterpartyIsNeverRecalculatedNorItsTermsTouched) {
  podialogs::CounterpartyHost& h = counterpartyHost(50, {{"RICARSCON", 0}, {"CODICE_PAG", 1}});
  h.terms = platform::db::Recordset::create();
  // The host is given a terms recordset holding both terms, so a re-read by the dialog's closing
  // code would show up as a changed count.
  h.terms->Open(QStringLiteral("SELECT * FROM tbPagam ORDER BY CODICE_PAG"), varie);
  QString caption;
  ASSERT_TRUE(onParty(h, 50, true, [&](frmPrdPODP& d) {
    chooseTerm(d, QStringLiteral("Ri.Ba. 30-60-90"));
    caption = d.windowTitle();
  }));
  EXPECT_TRUE(caption.endsWith(QLatin1String(" +++")));
  // The new term is written to the record and marks the dialog, yet the caller's recalculation
  // count, flag and terms stay untouched.
  EXPECT_EQ(h.record().field("CODICE_PAG").Value().toInt(), 3);
  EXPECT_EQ(h.recalculations, 0);
  EXPECT_FALSE(h.Check2->isChecked());
  EXPECT_EQ(h.terms->RecordCount(), 2);
}

TEST_P(PoCommercial, ASupplierRecordHidesTheAgentsAndShowsTheExcludedDocumentsDisabled) {
  podialogs::CounterpartyHost& h = counterpartyHost(51, {});
  // The starting values are the reverse of what is expected, so none of the checks can pass by
  // default.
  bool agents = true;
  bool frameShown = false;
  bool frameEnabled = true;
  bool priceList = true;
  bool annotaz = true;
  ASSERT_TRUE(onParty(h, 51, true, [&](frmPrdPODP& d) {
    testsupport::settle();
    agents = d.DBComboAg1->isVisibleTo(&d) || d.DBComboAg2->isVisibleTo(&d) ||
             d.Label16->isVisibleTo(&d);
    frameShown = d.Frame3->isVisibleTo(&d);
    // The frame and a box inside it are both read, and either one being enabled fails the test.
    frameEnabled = d.Frame3->isEnabled() || d.Check7->isEnabled();
    // Being disabled is not enough for Check12: it must also be bound to no column, as a supplier
    // has no last sale price flag to store.
    priceList = d.Combo2->isEnabled() || d.Check12->isEnabled() ||
                !ui::FieldBinding::of(d.Check12)->DataField().isEmpty();
    annotaz =
        d.ActiveBar31()->tool(QStringLiteral("Principale"), QStringLiteral("Annotaz"))->visible();
  }));
  EXPECT_FALSE(agents);
  EXPECT_TRUE(frameShown);
  EXPECT_FALSE(frameEnabled);
  EXPECT_FALSE(priceList);
  EXPECT_FALSE(annotaz);
}

TEST_P(PoCommercial, ThePriceModeOfPurchasesAndOfDocumentsWithRowsIsTheServiceUsers) {
  struct Case {
    const char* name;
    int type;
    int rows;
    bool service;
    bool switchable;
  };
  // Rows lock the price mode of a customer order unless the user is a service user; a supplier
  // order is locked even without rows.
  const Case cases[] = {{"order without rows", 6, 0, false, true},
                        {"order with rows", 6, 2, false, false},
                        {"order with rows, service user", 6, 2, true, true},
                        {"supplier order", 7, 0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The service flag is set in each round, so a case never inherits the value of the one before.
    core::session().UtService = c.service;
    documentHost(c.type, {{"RICARSCON", 1}}, c.rows);
    bool switchable = !c.switchable;
    ASSERT_TRUE(onDocument(c.type, true, [&](frmPrdPODP& d) {
      switchable = d.Option1->isEnabled() && d.Option2->isEnabled();
    }));
    EXPECT_EQ(switchable, c.switchable);
    host.reset();
  }
  // The flag belongs to the shared session, so it is put back once the cases are done.
  core::session().UtService = false;
}

TEST_P(PoCommercial, AnnotazWidensTheWindowAndNarrowsItBack) {
  documentHost(6, {{"RICARSCON", 1}});
  QList<int> widths;
  QList<int> designed;
  ASSERT_TRUE(onDocument(6, true, [&](frmPrdPODP& d) {
    // The designed widths are converted for this dialog while it is open, because the width in
    // pixels depends on the screen it is shown on.
    designed << testsupport::widthOnScreen(&d, 10260) << testsupport::widthOnScreen(&d, 15000);
    ui::Tool* annotaz =
        d.ActiveBar31()->tool(QStringLiteral("Principale"), QStringLiteral("Annotaz"));
    // The narrow window's toolbar may keep the tool in its overflow menu: chosen from there.
    widths << d.width();
    annotaz->click();
    widths << d.width();
    annotaz->click();
    widths << d.width();
  }));
  // The size is asserted before indexing, as reading past the end of a QList is undefined when the
  // lambda has not filled it.
  ASSERT_EQ(widths.size(), 3);
  EXPECT_EQ(widths[0], designed[0]);
  EXPECT_EQ(widths[1], designed[1]);
  EXPECT_EQ(widths[2], widths[0]);
}

ZUMEL_BOTH_BACKENDS(PoCommercial);

}  // namespace
