// "Seleziona Banca" of the bank data dialog with the real bank directory: the button is there
// once the directory's window is, and the picked branch reaches the customer's record.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "docdialogs/frmPrdPOBK.h"
#include "parties/frmBanche.h"
#include "parties/module.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/toolbands.h"
#include "tests/docdialogs/po_fixture.h"
#include "tests/support/record_pickers.h"
#include "tests/support/widgets.h"

namespace {

using docdialogs::frmPrdPOBK;

class BankPick : public podialogs::PoDialogTest {};

TEST_P(BankPick, SelezionaBancaPicksFromTheBankDirectory) {
  // Has to come before the dialog opens, because the button's state is read as soon as the dialog
  // shows.
  parties::registerModule();
  auto dizionari = inst->open(core::session().PathAltro + "DIZIONARI.mdf");
  // The test never moves to a row in the directory, so it relies on this branch being the current
  // one there.
  testsupport::insertRow(*dizionari, "tbBanche",
                         {{"BANCA", "BANCA SELLA"}, {"ABI", "03268"}, {"CAB", "22300"}});
  podialogs::CounterpartyHost& h = counterpartyHost(50, {});
  bool enabled = false;
  bool picked = false;
  // The second lambda works on the open dialog; the flags carry what it saw out to the checks
  // below.
  ASSERT_TRUE(podialogs::whenShown<frmPrdPOBK>(
      [&] { docdialogs::VisDatiBanca(h.callerForm(), &h, 50, h.DatMov->recordset(), true); },
      [&](frmPrdPOBK& d) {
        enabled = d.Command16->isEnabled();
        // Set up before the click on Command16, which is what brings the directory up.
        testsupport::whenPickerShown<parties::frmBanche>([&](parties::frmBanche& p) {
          picked = true;
          QApplication::setActiveWindow(&p);
          // This click makes the choice that fills the fields checked below.
          p.ActiveBarPrc->tool("Principale", "Nuova Banca")->click();
        });
        testsupport::click(d.Command16);
      }));
  EXPECT_TRUE(enabled);
  // Tells a directory that never opened from a choice that did not arrive.
  EXPECT_TRUE(picked);
  platform::db::Recordset& r = *h.DatMov->recordset();
  // Name, ABI and CAB land in VAR1, VAR2 and VAR22; trimming ignores any padding.
  EXPECT_EQ(r.field("VAR1").Value().toString().trimmed(), "BANCA SELLA");
  EXPECT_EQ(r.field("VAR2").Value().toString().trimmed(), "03268");
  EXPECT_EQ(r.field("VAR22").Value().toString().trimmed(), "22300");
}

ZUMEL_BOTH_BACKENDS(BankPick);

}  // namespace
