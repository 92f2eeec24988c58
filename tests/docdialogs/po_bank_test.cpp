// The bank data dialog opened by its caller: a document shows only its bank name, ABI and CAB;
// the company's collection bank is picked, or cleared after message 230 when the pick is
// cancelled; a US installation without the SEPA area hides the code boxes and shortens the
// IBAN; the bank directory's button waits for its window.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "docdialogs/frmPrdPOBK.h"
#include "pickers/frmSeekXXX.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "tests/docdialogs/po_fixture.h"
#include "tests/support/widgets.h"

namespace {

using docdialogs::frmPrdPOBK;
namespace ui = platform::ui;

class PoBank : public podialogs::PoDialogTest {
 protected:
  // Taking a DialogCaller lets the same helper serve document hosts and counterparty hosts; the
  // record is passed separately because each host reaches its own.
  bool onBank(docdialogs::DialogCaller& caller, int type, const platform::db::RecordsetPtr& record,
              bool enabled, const std::function<void(frmPrdPOBK&)>& act) {
    return podialogs::whenShown<frmPrdPOBK>(
        [&] { docdialogs::VisDatiBanca(caller.callerForm(), &caller, type, record, enabled); },
        act);
  }
};

TEST_P(PoBank, ADocumentShowsItsBankAndNoAccountCodes) {
  // VAR1 and BANCAINC name different banks on purpose, so the name read below shows which of the
  // two fields feeds Text22.
  documentHost(6, {{"VAR1", "Banca Sella"}, {"ABI", "03268"}, {"CAB", "22300"}, {"BANCAINC", "2"}});
  QStringList editable;
  QString abi;
  QString name;
  ASSERT_TRUE(onBank(*host, 6, host->DatMov->recordset(), true, [&](frmPrdPOBK& d) {
    for (ui::MaskEdBox* b :
         {d.MaskEdBox9, d.MaskEdBox21, d.MaskEdBox54, d.MaskEdBox10, d.MaskEdBox15, d.MaskEdBox18})
      if (b->isEnabled()) editable << b->objectName();
    abi = d.MaskEdBox9->Text().trimmed();
    name = d.Text22->text();
    EXPECT_TRUE(d.MaskEdBox54->Text().trimmed().isEmpty());
  }));
  // The list follows the order of the loop above, so a reordered loop needs a reordered
  // expectation. The other four boxes must stay disabled even though the record is opened as
  // enabled.
  EXPECT_EQ(editable, (QStringList{"MaskEdBox9", "MaskEdBox21"}));
  EXPECT_EQ(abi, QStringLiteral("03268"));
  // The name belongs to collection bank 2, not to the "Banca Sella" stored in VAR1.
  EXPECT_EQ(name, QStringLiteral("Banca del Porto"));
}

TEST_P(PoBank, ACustomerRecordShowsEveryCodeBox) {
  // A counterparty keeps its codes in VAR2, VAR22, CIN and VAR4, whereas a document uses ABI and
  // CAB, so the same boxes are bound to other columns here.
  podialogs::CounterpartyHost& h = counterpartyHost(
      50, {{"VAR2", "03268"}, {"VAR22", "22300"}, {"CIN", "X"}, {"VAR4", "IT60X0542811101"}});
  QString iban;
  bool allEditable = false;
  ASSERT_TRUE(onBank(h, 50, h.DatMov->recordset(), true, [&](frmPrdPOBK& d) {
    allEditable = d.MaskEdBox9->isEnabled() && d.MaskEdBox21->isEnabled() &&
                  d.MaskEdBox54->isEnabled() && d.MaskEdBox10->isEnabled() &&
                  d.MaskEdBox15->isEnabled() && d.MaskEdBox18->isEnabled();
    // The text is trimmed because a masked box can return padding around a value shorter than its
    // mask.
    iban = d.MaskEdBox15->Text().trimmed();
  }));
  EXPECT_TRUE(allEditable);
  EXPECT_EQ(iban, QStringLiteral("IT60X0542811101"));
}

TEST_P(PoBank, ACancelledCollectionBankPickAsksToClearIt) {
  struct Case {
    const char* name;
    int answer;
    QString after;
    QString shownName;
  };
  // Both cases start from bank 2. No keeps the code and its name; Yes stores 0 and empties the
  // name.
  const Case cases[] = {{"kept", ui::vbNo, QStringLiteral("2"), QStringLiteral("Banca del Porto")},
                        {"cleared", ui::vbYes, QStringLiteral("0"), QString()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes shown in the previous round are dropped, so the count of one below refers to this
    // round alone.
    ui::Dialogs::clearShown();
    documentHost(6, {{"BANCAINC", "2"}});
    ui::Dialogs::queueAnswer(c.answer);
    QString shownName;
    ASSERT_TRUE(onBank(*host, 6, host->DatMov->recordset(), true, [&](frmPrdPOBK& d) {
      // The picker opens from inside the bank dialog. Cancelling it is what brings up the
      // question, which takes the answer queued above.
      EXPECT_TRUE(podialogs::whenShown<pickers::frmSeekXXX>(
          [&] { d.Command7->click(); }, [](pickers::frmSeekXXX& p) { p.cancel(); }));
      shownName = d.Text22->text();
    }));
    EXPECT_EQ(ui::Dialogs::shown().size(), 1u);
    EXPECT_EQ(host->header().field("BANCAINC").Value().toString().trimmed(), c.after);
    EXPECT_EQ(shownName, c.shownName);
    host.reset();
  }
}

TEST_P(PoBank, APickedCollectionBankShowsItsName) {
  documentHost(6, {{"BANCAINC", "0"}});
  QString shownName;
  ASSERT_TRUE(onBank(*host, 6, host->DatMov->recordset(), true, [&](frmPrdPOBK& d) {
    EXPECT_TRUE(d.Text22->text().isEmpty());
    EXPECT_TRUE(podialogs::whenShown<pickers::frmSeekXXX>([&] { d.Command7->click(); },
                                                          [](pickers::frmSeekXXX& p) {
                                                            // The picker confirms its current record, so the
                                                            // test moves to the first one to make the pick
                                                            // certain: bank 2, checked below.
                                                            p.DatXXX->recordset()->MoveFirst();
                                                            p.confirm();
                                                          }));
    shownName = d.Text22->text();
  }));
  EXPECT_EQ(host->header().field("BANCAINC").Value().toInt(), 2);
  EXPECT_EQ(shownName, QStringLiteral("Banca del Porto"));
  // A completed pick must not raise the clearing question, which belongs to a cancelled one.
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_P(PoBank, AnUnknownCollectionBankShowsNoName) {
  documentHost(6, {{"BANCAINC", "9"}});
  // The placeholder is not empty, so the check below passes only if the dialog really supplied an
  // empty name for the unknown code 9.
  QString shownName = QStringLiteral("?");
  ASSERT_TRUE(onBank(*host, 6, host->DatMov->recordset(), true,
                     [&](frmPrdPOBK& d) { shownName = d.Text22->text(); }));
  EXPECT_TRUE(shownName.isEmpty());
}

TEST_P(PoBank, AUsInstallationWithoutSepaHidesTheCodesAndShortensTheIban) {
  core::Session& s = core::session();
  // Both session values must be set before the dialog opens, since its layout is read as soon as
  // it is shown.
  s.IsoPaese = QStringLiteral("US");
  s.AreaSepa = 0;
  podialogs::CounterpartyHost& h = counterpartyHost(51, {});
  bool codesShown = true;
  bool ibanShown = false;
  int ibanLength = 0;
  ASSERT_TRUE(onBank(h, 51, h.DatMov->recordset(), true, [&](frmPrdPOBK& d) {
    codesShown = d.MaskEdBox9->isVisibleTo(&d) || d.MaskEdBox21->isVisibleTo(&d) ||
                 d.MaskEdBox54->isVisibleTo(&d) || d.Label9->isVisibleTo(&d);
    ibanShown = d.MaskEdBox15->isVisibleTo(&d);
    // The placeholders of the mask are counted rather than the text, because the record is empty
    // and the limit lies in the mask itself.
    ibanLength = d.MaskEdBox15->placeholderCount();
  }));
  s.IsoPaese = QStringLiteral("IT");
  EXPECT_FALSE(codesShown);
  EXPECT_TRUE(ibanShown);
  EXPECT_EQ(ibanLength, 9);
}

TEST_P(PoBank, TheBankDirectoryButtonWaitsForItsWindow) {
  podialogs::CounterpartyHost& h = counterpartyHost(50, {});
  // Each flag starts at the opposite of its expected value, so a dialog that never appeared could
  // not pass for one with the right buttons.
  bool directory = true;
  bool collection = false;
  ASSERT_TRUE(onBank(h, 50, h.DatMov->recordset(), true, [&](frmPrdPOBK& d) {
    directory = d.Command16->isEnabled();
    collection = d.Command7->isEnabled();
  }));
  EXPECT_FALSE(directory);
  EXPECT_TRUE(collection);
}

ZUMEL_BOTH_BACKENDS(PoBank);

}  // namespace
