// Deposits, books and dated commitments on both backends: the choosers filled from their
// tables, the deposit tool of a document with and without rows, and the commitments of a
// document on a parcel added, changed, re-dated and removed, refused whole while one of them
// is held by another window.

#include "docengine/stock.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "docengine/controls.h"
#include "docengine/schema.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"

namespace {

using platform::db::Backend;
using platform::db::Recordset;

// A chooser without a window: it records what the functions under test do to it, so that a test
// can read the result from its fields. It starts with no choice, disabled and hidden, so a test
// that finds otherwise knows the call changed it.
class StockChooser : public docengine::Chooser {
 public:
  QStringList items;
  int index = -1;
  bool enabled = false;
  bool visible = false;
  void clear() override { items.clear(); }
  void addItem(const QString& t) override { items << t; }
  int count() const override { return int(items.size()); }
  int listIndex() const override { return index; }
  void setListIndex(int i) override { index = i; }
  void setEnabled(bool e) override { enabled = e; }
  void setVisible(bool v) override { visible = v; }
};

class StockDb : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A return from the base SetUp does not end this one, so a skipped test has to be caught here
    // before the installation is used.
    if (IsSkipped()) return;
    core::session().NomeUtente = "TEST";
    // This is the date a commitment gets when its step names none: 2025-03-15 in the expected
    // texts.
    core::session().DataLogin = "150325";
    art = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  }

  void TearDown() override {
    // The connection is let go before the base class takes down the installation it belongs to.
    art.reset();
    DocumentTest::TearDown();
  }

  // The commitments as "RIFMAG/SQZ/TIPO/RIFORD/QUANTITA/DATA" in key order.
  QStringList commitments() {
    // Sorting by ID keeps the commitments in the order they were created. The date is cut to its
    // first ten characters, which leaves year, month and day without a time.
    QSqlQuery q =
        art->exec("SELECT RIFMAG, SQZ, TIPO, RIFORD, QUANTITA, DATA FROM tbSituaz0 ORDER BY ID");
    QStringList out;
    while (q.next())
      out << QStringList{q.value(0).toString(),
                         q.value(1).toString(),
                         q.value(2).toString(),
                         q.value(3).toString(),
                         QString::number(q.value(4).toDouble()),
                         q.value(5).toString().left(10)}
                 .join('/');
    return out;
  }
  // Runs one change for article 15 with a fresh recordset each time. The result is 0 when the
  // change is done and -1 when it is refused.
  int blockDB0(const char* suffix, qlonglong parcel, const char* side, qlonglong doc, double change,
               QString date = QString()) {
    platform::db::RecordsetPtr rs;
    return docengine::BlockDB0(suffix, 15, parcel, side, doc, date, art, rs, change);
  }

  platform::db::Connection::Ptr art;
};

TEST_P(StockDb, CommitmentsFollowTheirDocument) {
  struct CommitmentStep {
    const char* name;
    const char* suffix;
    qlonglong parcel;
    const char* side;
    qlonglong doc;
    double change;
    const char* date;
    QStringList after;
  };
  // Each step starts from what the previous one left, so their order matters. For document 100 the
  // quantity goes 3, then 3+2=5, then 5-1=4, keeping its date when none is given. Document 101
  // drops from 2 to 0 and its row goes; a negative change for 102, which has none, creates
  // nothing. Parcel 0 with side "C1" changes only the date, so the quantity stays 4 in spite of
  // the change of 1. A change of 0 removes the commitment, but only in the deposit named.
  const std::vector<CommitmentStep> commitmentSteps = {
      {"AddedWhenMissing", "2", 7, "C", 100, 3, "300425", {"2/7/C/100/3/2025-04-30"}},
      {"OtherDocumentApart",
       "2",
       7,
       "C",
       101,
       2,
       "",
       {"2/7/C/100/3/2025-04-30", "2/7/C/101/2/2025-03-15"}},
      {"Grows", "2", 7, "C", 100, 2, "", {"2/7/C/100/5/2025-04-30", "2/7/C/101/2/2025-03-15"}},
      {"Shrinks", "2", 7, "C", 100, -1, "", {"2/7/C/100/4/2025-04-30", "2/7/C/101/2/2025-03-15"}},
      {"RemovedAtZero", "2", 7, "C", 101, -2, "", {"2/7/C/100/4/2025-04-30"}},
      {"NothingToTake", "2", 7, "C", 102, -5, "", {"2/7/C/100/4/2025-04-30"}},
      {"ReDatedOnEveryParcel", "2", 0, "C1", 100, 1, "100525", {"2/7/C/100/4/2025-05-10"}},
      {"OtherDepositUntouched", "", 7, "C", 100, 0, "", {"2/7/C/100/4/2025-05-10"}},
      {"ParcelEmptied", "2", 7, "C", 100, 0, "", {}},
  };
  for (const CommitmentStep& c : commitmentSteps) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(blockDB0(c.suffix, c.parcel, c.side, c.doc, c.change, c.date), 0);
    EXPECT_EQ(commitments(), c.after);
  }
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

// Removing the commitments of a parcel while another window holds one of them removes none.
TEST_P(StockDb, HeldCommitmentStopsTheRemovalBeforeAnythingIsWritten) {
  ASSERT_EQ(blockDB0("2", 7, "C", 100, 3), 0);
  ASSERT_EQ(blockDB0("2", 7, "C", 101, 2), 0);
  auto other = Recordset::create();
  // A second recordset plays the other window and holds only the commitment of document 101.
  other->Open("SELECT * FROM tbSituaz0 WHERE RIFORD = 101", art);
  int lockFlag = 0;
  ASSERT_EQ(core::BlockDBAdo(1, other, "ID", lockFlag), 0);
  // Document 0 with change 0 stands for all documents of the parcel. One held row is enough to
  // refuse the whole removal, so the free row of document 100 must survive too.
  EXPECT_EQ(blockDB0("2", 7, "C", 0, 0), -1);
  ASSERT_FALSE(platform::ui::Dialogs::shown().empty());
  const QString box = platform::ui::Dialogs::shown().front().text;
  EXPECT_TRUE(box.contains("LoginName: TEST")) << box.toStdString();
  EXPECT_TRUE(box.contains("Sect. BlockDB0() (15)")) << box.toStdString();
  EXPECT_EQ(commitments().size(), 2);
  // The flag filled in when the row was taken is handed back to release it. The same removal then
  // succeeds, which shows that the hold alone had stopped it.
  core::SBlockDBAdo(other, false, lockFlag);
  EXPECT_EQ(blockDB0("2", 7, "C", 0, 0), 0);
  EXPECT_TRUE(commitments().isEmpty());
}

TEST_P(StockDb, ChoosersListDepositsAndBooks) {
  // The deposits are inserted as 2 then 1, and the books below as B then A, so the expected lists
  // also prove the sorting by code.
  art->Execute("INSERT INTO tbDepositi (CODICE, TIPO) VALUES (2, 'Magazzino esterno lontano')");
  art->Execute("INSERT INTO tbDepositi (CODICE, TIPO) VALUES (1, 'Sede')");
  StockChooser deposits;
  docengine::GestDepp(deposits);
  // Names are cut to 12 characters: "Magazzino esterno lontano" becomes "Magazzino es".
  EXPECT_EQ(deposits.items, (QStringList{" 1 Sede", " 2 Magazzino es"}));

  auto bol = inst->open(core::session().PathDitta + "BOLLE.mdf");
  platform::db::schema::ensureTable(*bol, "tbBol25");
  bol->Execute("INSERT INTO tbBol25 (CODICE, TIPO) VALUES ('B', 'Conto visione')");
  bol->Execute("INSERT INTO tbBol25 (CODICE, TIPO) VALUES ('A', 'Vendite')");
  StockChooser books;
  // An entry from an earlier filling, which must be gone afterwards; otherwise the books would be
  // appended to it.
  books.items = {"old"};
  docengine::GestBollett(books, "25");
  EXPECT_EQ(books.items, (QStringList{" A Vendite", " B Conto vision"}));
  EXPECT_TRUE(books.visible);
  EXPECT_EQ(books.index, 0);
}

ZUMEL_BOTH_BACKENDS(StockDb);

// The deposit of a document changes only while it has no rows.
TEST(StockDepositTool, DepositChangesOnlyWithoutRows) {
  // Both recordsets live in memory with fields added by hand before opening, so this test needs no
  // backend.
  auto head = Recordset::create();
  head->appendField("DEPOSITO", platform::db::FieldType::Integer);
  head->Open();
  head->AddNew();
  head->field("DEPOSITO") = 2;
  head->Update();
  auto rows = Recordset::create();
  rows->appendField("SQZ", platform::db::FieldType::Integer);
  rows->Open();
  StockChooser tool;
  // With no rows the tool is enabled and shows the header's deposit, 2. The single row added next
  // must disable it.
  docengine::GestDeppOnOff(tool, head.get(), rows.get(), true);
  EXPECT_TRUE(tool.enabled);
  EXPECT_EQ(tool.index, 2);
  rows->AddNew();
  rows->field("SQZ") = 1;
  rows->Update();
  docengine::GestDeppOnOff(tool, head.get(), rows.get(), true);
  EXPECT_FALSE(tool.enabled);
  // Without a document the tool is free again and goes back to entry 0.
  docengine::GestDeppOnOff(tool, nullptr, nullptr, false);
  EXPECT_TRUE(tool.enabled);
  EXPECT_EQ(tool.index, 0);
}

}  // namespace
