// The document picker in its job-order mode, opened by the fulfilment dialog through the
// document chooser on a real year table of job orders: the newest 26 and the name search,
// RicTab, an apostrophe in the name, the number search and the confirm into the dialog.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QStringList>
#include <memory>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/forms.h"
#include "docengine/neighbours.h"
#include "docengine/schema.h"
#include "orders/module.h"
#include "pickers/frmSeekFF.h"
#include "pickers/fulfilmentdialog.h"
#include "pickers/neighbours.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "tests/support/core_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/listed.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
using pickers::frmSeekFF;
using testsupport::whenModalShown;

// Fixture that keeps the fulfilment dialog alive around each pick. The picker reads its job orders
// from the year table, and a confirm writes into the dialog, where the test looks for the result.
class SeekFF : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    docengine::registerSchema();  // the job orders of a year
    pickers::registerNeighbourTables();
    pickers::registerDocumentPicker();
    core::Session& s = core::session();
    s.AccessoRapido = false;
    s.RicTab = false;
    jobs = inst->open(s.PathDitta + "COMMESSE.mdf");
    // The table is only created here. A test that needs job orders calls addJobs first, and the
    // empty-year test relies on not doing so.
    db::schema::ensureTable(*jobs, "tbCom24");
    // The fulfilment dialog that opens the picker, with "Ultimo Documento" checked.
    orders::registerModule();
    s.AnnoSuff = "24";
    db::schema::ensureTable(*inst->open(s.PathDitta + "BOLLE.mdf"), "tbBol24");
    window.reset(core::createForm("frmEvas"));
    // This is a second view of the dialog that `window` owns. It must not be deleted, nor used
    // once `window` has been reset.
    evas = dynamic_cast<pickers::FulfilmentDialog*>(window.get());
    // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with a null
    // dialog. TearDown still runs.
    ASSERT_NE(evas, nullptr);
    evas->Check(1)->setChecked(true);
    evas->Check(3)->setChecked(true);
  }
  void TearDown() override {
    window.reset();
    // Undoes the picker registration made in SetUp, which is repeated before the next test.
    core::unregisterForm("frmSeekFF");
    core::session().AccessoRapido = false;
    core::session().RicTab = false;
    jobs.reset();
    CoreDbTest::TearDown();
  }

  // Job orders 1 to 32 of 2024; every eleventh is fulfilled. 7 and 30 are D'ANGELO's, 12 and
  // 25 ROSSI's, the others BIANCHI's; series "B" + number.
  void addJobs() {
    // 11 and 22 are marked as fulfilled, which leaves 30 open job orders. That is more than 26, so
    // the limit of the fast list can be observed.
    for (int i = 1; i <= 32; ++i) {
      const QString name = i == 7 || i == 30    ? QStringLiteral("D'ANGELO")
                           : i == 12 || i == 25 ? QStringLiteral("ROSSI")
                                                : QStringLiteral("BIANCHI");
      testsupport::insertRow(*jobs, "tbCom24",
                             {{"NUMERO_DOC", i},
                              {"NUMERO", 1000 + i},
                              {"NUMEROBIS", QString(QStringLiteral("B") + QString::number(i))},
                              {"NOMIN_CF", name},
                              {"DESCRIZIONE", QString(QStringLiteral("Job ") + QString::number(i))},
                              {"RUNDOC", i % 11 == 0 ? 1 : 0}});
    }
  }
  // Builds the expected list of open numbers with both ends included, counting down when `from` is
  // the larger. For example, open(9, 13) gives 9, 10, 12, 13.
  static QStringList open(int from, int to) {
    QStringList out;
    const int step = from <= to ? 1 : -1;
    for (int i = from; i != to + step; i += step)
      if (i % 11 != 0) out << QString::number(i);
    return out;
  }
  static QStringList listed(frmSeekFF& p) { return testsupport::listed(p.DatSeekFF, "NUMERO_DOC"); }
  static QString current(frmSeekFF& p) {
    return p.DatSeekFF->recordset()->field("NUMERO_DOC").Value().toString();
  }
  // The action is queued first because SeekDocEvas blocks until the picker closes. What the
  // confirm wrote can be checked after this returns.
  void pick(std::function<void(frmSeekFF&)> act) {
    whenModalShown<frmSeekFF>(std::move(act));
    pickers::SeekDocEvas(*evas, "CM", 0, "24");
  }

  db::Connection::Ptr jobs;
  std::unique_ptr<QDialog> window;
  pickers::FulfilmentDialog* evas = nullptr;
};

// The fast list runs from the newest backwards and stops at 26 rows, while a name search has to
// reach the older ones as well.
TEST_P(SeekFF, FastAccessListsTheNewest26AndTheNameSearchTheWholeYear) {
  addJobs();
  core::session().AccessoRapido = true;
  pick([&](frmSeekFF& p) {
    EXPECT_EQ(platform::ui::Tag(&p), "CommessaCM");
    EXPECT_EQ(p.AnnTb, "24");
    EXPECT_TRUE(p.MaskEdBox12->isVisible());
    EXPECT_EQ(p.MaskEdBox12->MaxLength(), 40);
    EXPECT_EQ(p.GridSeekFF->Columns()[0].DataField(), "NUMERO_DOC");
    EXPECT_EQ(p.GridSeekFF->Columns()[7].DataField(), "DESCRIZIONE");
    EXPECT_EQ(p.GridSeekFF->Columns()[7].Caption(), core::DizionMsg(787));
    EXPECT_TRUE(p.GridSeekFF->Columns()[7].Visible());
    EXPECT_FALSE(p.GridSeekFF->Columns()[8].Visible());
    EXPECT_FALSE(p.GridSeekFF->Columns()[9].Visible());
    // Of the 30 open numbers counted down from 32, the first 26 end at 5. Job orders 4 to 1 fall
    // outside the list.
    QStringList newest = open(32, 1).mid(0, 26);
    EXPECT_EQ(listed(p), newest);
    // The oldest open job orders of the year are found by name, the fulfilled ones never.
    testsupport::type(p.MaskEdBox12, "BIAN");
    // Number 1 is outside the newest 26, so finding it shows that the search is not limited to the
    // rows already listed. 11 and 22 also belong to BIANCHI but are fulfilled, and 12 is ROSSI's.
    const QStringList bianchi = listed(p);
    EXPECT_TRUE(bianchi.contains("1"));
    EXPECT_FALSE(bianchi.contains("11") || bianchi.contains("22") || bianchi.contains("12"));
    EXPECT_EQ(bianchi.first(), "32");
    testsupport::type(p.MaskEdBox12, "");
    EXPECT_EQ(listed(p), newest);
    p.cancel();
  });
  EXPECT_TRUE(evas->MaskEdBox19()->ClipText().isEmpty());
  EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_P(SeekFF, WithRicTabTheNameIsSearchedWhenTheBoxIsLeft) {
  addJobs();
  core::session().RicTab = true;
  pick([&](frmSeekFF& p) {
    // Without fast access the list holds all 30 open job orders and runs upwards from 1.
    EXPECT_EQ(listed(p), open(1, 32));
    testsupport::type(p.MaskEdBox12, "ROS");
    // Typing alone must leave the list as it was; the search runs once the focus leaves the box.
    EXPECT_EQ(listed(p), open(1, 32));
    testsupport::leave(p.MaskEdBox12);
    EXPECT_EQ(listed(p), QStringList({"12", "25"}));
    p.cancel();
  });
}

TEST_P(SeekFF, AnApostropheInTheNameIsData) {
  addJobs();
  pick([&](frmSeekFF& p) {
    testsupport::type(p.MaskEdBox12, "D'AN");
    EXPECT_EQ(listed(p), QStringList({"7", "30"}));
    // Pasted into the SQL text, the quote would end the literal and the rest would become part of
    // the condition. Treated as plain text it matches no name, so the list is empty and no message
    // appears.
    testsupport::type(p.MaskEdBox12, "X' OR 1=1 --");
    EXPECT_TRUE(listed(p).isEmpty());
    p.cancel();
  });
  EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_P(SeekFF, TheNumberSearchMovesToTheJobOrderOrGives8) {
  addJobs();
  pick([&](frmSeekFF& p) {
    testsupport::focusAndType(p.MaskEdBox11, "14");
    testsupport::leave(p.MaskEdBox11);
    EXPECT_EQ(current(p), "14");
    EXPECT_TRUE(boxTexts().isEmpty());
    // Three ways to miss: 22 exists but is fulfilled and so not listed, 999 does not exist, and
    // ABC is no number. Each gives message 8 and leaves the cursor on the first row.
    for (const char* typed : {"22", "999", "ABC"}) {
      SCOPED_TRACE(typed);
      platform::ui::Dialogs::clearShown();
      testsupport::focusAndType(p.MaskEdBox11, typed);
      testsupport::leave(p.MaskEdBox11);
      EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(8)}));
      EXPECT_EQ(current(p), "1");
    }
    p.cancel();
  });
}

TEST_P(SeekFF, TheConfirmFillsTheFulfilmentDialog) {
  addJobs();
  pick([&](frmSeekFF& p) {
    testsupport::type(p.MaskEdBox12, "ROSSI");
    // The search leaves 12 and 25 in rising order. Moving to the last one shows that the confirm
    // takes the current row and not simply the first.
    p.DatSeekFF->recordset()->MoveLast();
    p.confirm();
  });
  EXPECT_EQ(evas->MaskEdBox19()->ClipText(), "25");
  EXPECT_EQ(evas->MaskEdBox18()->ClipText(), "B25");
  // SetUp checked this box, so finding it cleared is an effect of the confirm. After a cancel on
  // an empty year it stays checked.
  EXPECT_FALSE(evas->Check(3)->isChecked());
  EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_P(SeekFF, AnEmptyYearOpensEmptyAndTheConfirmGives5) {
  pick([&](frmSeekFF& p) {
    EXPECT_TRUE(listed(p).isEmpty());
    // With no current row the confirm shows message 5 and keeps the picker open, so the test has
    // to cancel it to let the launcher return.
    p.confirm();
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(5)}));
    p.cancel();
  });
  EXPECT_TRUE(evas->MaskEdBox19()->ClipText().isEmpty());
  EXPECT_TRUE(evas->Check(3)->isChecked());
}

ZUMEL_BOTH_BACKENDS(SeekFF);

}  // namespace
