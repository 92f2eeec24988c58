// Delivery-note references of invoice rows, and the document picker prepared on the open
// documents of a kind: job orders and orders listed (the newest 26 in fast mode), invoices
// with an empty list and the year tool, delivery notes with their books, on both backends.

#include "docengine/ddtrefs.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QVBoxLayout>
#include <vector>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/forms.h"
#include "docengine/controls.h"
#include "docengine/documents.h"
#include "docengine/schema.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/schedule_fixture.h"

namespace {

using platform::db::Recordset;
using platform::ui::Dialogs;

// Works on two disconnected rows, so no database is opened and the test is a plain TEST that runs
// once. The first three cases give the invoice row a code of 0, null or empty text, and all of
// these count as having no VAT code: the note's values then replace the row's. A code of 10 leaves
// the row's VAT fields as they were.
TEST(DeliveryNoteReferences, ReferenceAndVatCodeOfTheRow) {
  struct RefCase {
    const char* name;
    QVariant series;
    QVariant rowCode;
    const char* reference;
    QVariantList vat;  // ALIQCOD, CODICE_IVA, PERC_IND after
  };
  const QVariant none;
  for (const RefCase& c :
       {RefCase{"series B", "B", 0, "125/B", {22, 22, 40}},
        RefCase{"series already with its slash", "/B", none, "125/B", {22, 22, 40}},
        RefCase{"blank series", "  ", "", "125", {22, 22, 40}},
        RefCase{"no series, a row with its own VAT code", none, 10, "125", {10, 10, 0}}}) {
    SCOPED_TRACE(c.name);
    auto note = testsupport::disconnectedRow(
        {"NUMERO", "NUMEROBIS", "DATA", "ALIQCOD", "PERC_IVA", "PERC_IND"},
        {{"NUMERO", 125},
         {"NUMEROBIS", c.series},
         {"DATA", "150325"},
         {"ALIQCOD", 22},
         {"PERC_IVA", 22},
         {"PERC_IND", 40}});
    // CODICE_IVA 10 and PERC_IND 0 are the starting values in every case. Finding 22 and 40
    // afterwards proves that the note's values were written, and finding 10 and 0 proves that the
    // row was left alone.
    auto row = testsupport::disconnectedRow(
        {"DDT_NUMDOC", "DDT_DATA", "ALIQCOD", "CODICE_IVA", "PERC_IND"},
        {{"ALIQCOD", c.rowCode}, {"CODICE_IVA", 10}, {"PERC_IND", 0}});
    docengine::ElabDDTRif(*note, *row);
    EXPECT_EQ(row->field("DDT_NUMDOC").toString(), c.reference);
    EXPECT_EQ(row->field("DDT_DATA").toString(), "150325");
    EXPECT_EQ(row->field("ALIQCOD").toString(), c.vat[0].toString());
    EXPECT_EQ(row->field("CODICE_IVA").toString(), c.vat[1].toString());
    EXPECT_EQ(row->field("PERC_IND").toString(), c.vat[2].toString());
  }
}

// ---- The picker -------------------------------------------------------------------------

class BooksTool : public docengine::Chooser {
 public:
  QStringList items;
  int index = -1;
  bool visible = false;
  void clear() override { items.clear(); }
  void addItem(const QString& t) override { items << t; }
  int count() const override { return int(items.size()); }
  int listIndex() const override { return index; }
  void setListIndex(int i) override { index = i; }
  void setEnabled(bool) override {}
  void setVisible(bool v) override { visible = v; }
};

// What the last picker was given and listed when it was shown.
struct ShownPicker {
  // Stays false unless exec() ran, which is how a test tells a refused request from a picker that
  // opened with an empty list.
  bool shown = false;
  docengine::DocumentPickerSetup setup;
  QStringList list;  // NUMERO_DOC of the list, in its order
  bool rowListOpen = false;
  QStringList books;
  QStringList years;
};
// The dialog is created inside the call under test, which hands nothing back, so its state is
// copied here. Being global, it keeps the previous call's values until a test assigns a fresh
// ShownPicker.
ShownPicker lastPicker;

// Takes the place of the real form under the name frmSeekFF. The code under test fills its data
// controls, books and toolbar, and exec() copies them to lastPicker.
class FakePicker : public QDialog, public docengine::DocumentPicker {
 public:
  FakePicker() : list(this, "DatSeek"), rowList(this, "DatSeek1") {
    setObjectName("frmSeekFF");
    auto* layout = new QVBoxLayout(this);
    bar = new platform::ui::ToolBands(this, layout, "ActiveBar1");
    // exec() reads the items of this band and tool without a null check, so both names must match
    // the ones used there.
    bar->addBand("Principale", platform::ui::BandKind::ToolBar)
        ->addTool("Anno", {.type = platform::ui::ToolType::Combo});
  }
  void applySetup(const docengine::DocumentPickerSetup& s) override { lastPicker.setup = s; }
  platform::db::DataControl* listData() override { return &list; }
  platform::db::DataControl* rowListData() override { return &rowList; }
  docengine::Chooser* booksTool() override { return &books; }
  QObject* toolbar() override { return bar; }
  // Returns at once instead of waiting for a user. The list is walked from first to last and
  // appended to lastPicker.list, so the order of the records is checked along with their content.
  int exec() override {
    lastPicker.shown = true;
    if (auto rs = list.recordset())
      for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
        lastPicker.list << rs->field("NUMERO_DOC").toString();
    lastPicker.rowListOpen = rowList.recordset() && rowList.recordset()->isOpen();
    lastPicker.books = books.items;
    lastPicker.years = bar->tool("Principale", "Anno")->items();
    return 0;
  }

  platform::db::DataControl list, rowList;
  BooksTool books;
  platform::ui::ToolBands* bar = nullptr;
};

class DocumentChooser : public testsupport::ScheduleTest {
 protected:
  void SetUp() override {
    ScheduleTest::SetUp();
    // A skip in the base SetUp only leaves that function, so it has to be tested again here before
    // going on.
    if (IsSkipped()) return;
    lastPicker = ShownPicker{};
    // The factory makes a new picker on each request and ignores the parent it is offered, so no
    // parent widget owns the dialog.
    core::registerForm("frmSeekFF", [](QWidget*) -> QDialog* { return new FakePicker; });
  }
  // Registered forms and the session outlive a single test, so both are put back before the base
  // class cleans up.
  void TearDown() override {
    core::unregisterForm("frmSeekFF");
    core::session().AccessoRapido = false;
    ScheduleTest::TearDown();
  }
};

TEST_P(DocumentChooser, JobOrdersNotYetFulfilled) {
  auto commesse = inst->open(core::session().PathDitta + "COMMESSE.mdf");
  commesse->Execute(
      "CREATE TABLE tbCom24 (NUMERO_DOC INTEGER PRIMARY KEY, NUMERO INTEGER, DATA TEXT, "
      "CODICE_CF INTEGER, NOMIN_CF TEXT, TOTXXX REAL, DESCRIZIONE TEXT, NUMEROBIS TEXT, "
      "RUNDOC INTEGER)");
  QStringList open;
  // Numbers 11 and 22 get RUNDOC 1 and must be missing from the picker, which leaves 30 of the 32
  // job orders, expected in ascending order.
  for (int i = 1; i <= 32; ++i) {
    const int rundoc = i % 11 == 0 ? 1 : 0;
    insert(*commesse, "tbCom24", {{"NUMERO_DOC", i}, {"NUMERO", i}, {"RUNDOC", rundoc}});
    if (!rundoc) open << QString::number(i);
  }
  docengine::SeekDocEvas("CM", 0, "24");
  ASSERT_TRUE(lastPicker.shown);
  EXPECT_TRUE(Dialogs::shown().empty());
  EXPECT_EQ(lastPicker.list, open);
  const auto& s = lastPicker.setup;
  EXPECT_EQ(s.tag, "CommessaCM");
  EXPECT_EQ(s.annTb, "24");
  EXPECT_EQ(s.callerCode, "0");
  EXPECT_EQ(s.caption, core::DizionMsg(775) + " (" + core::DizionMsg(1042) + ")");
  EXPECT_EQ(s.selectList,
            "NUMERO, NUMERO_DOC, DATA, CODICE_CF, NOMIN_CF, TOTXXX, DESCRIZIONE, NUMEROBIS");
  EXPECT_TRUE(s.hideThirdTool && s.showSearch);
  EXPECT_EQ(s.searchLeft, 3900);
  EXPECT_EQ(s.searchMaxLength, 40);

  // Fast access: the newest 26 first.
  core::session().AccessoRapido = true;
  // exec() appends to the list, so without a fresh record the fast run would be added behind the
  // 30 numbers of the first run.
  lastPicker = ShownPicker{};
  docengine::SeekDocEvas("CM", 0, "24");
  QStringList newest;
  // Counts back from 32 and skips 22 and 11, so the 26th number is 5; job orders 1 to 4 fall out.
  for (auto i = open.size() - 1; i >= 0 && newest.size() < 26; --i) newest << open[i];
  EXPECT_EQ(lastPicker.list, newest);
}

TEST_P(DocumentChooser, InvoicesAndDeliveryNotesOpenEmpty) {
  core::Session& s = core::session();
  s.DataLogin = "150325";
  // Ten slots with two years filled in; the blank ones must not turn up in the year tool.
  s.Esercizi = QStringList{"2025", "2024", "", "", "", "", "", "", "", ""};
  docengine::SeekDocEvas("V", 12, "");
  ASSERT_TRUE(lastPicker.shown);
  EXPECT_TRUE(lastPicker.list.isEmpty());
  EXPECT_EQ(lastPicker.setup.tag, "Fattura Vendita");
  EXPECT_EQ(lastPicker.setup.callerCode, "12");
  EXPECT_TRUE(lastPicker.setup.enableThirdTool);
  EXPECT_EQ(lastPicker.years, QStringList({"2025", "2024"}));
  EXPECT_FALSE(lastPicker.rowListOpen);

  auto bolle = inst->open(s.PathDitta + "BOLLE.mdf");
  platform::db::schema::ensureTable(*bolle, "tbBol25");
  insert(*bolle, "tbBol25", {{"CODICE", "B"}, {"TIPO", "SECOND BOOK"}});
  // The invoice call left shown set to true, so the assertion below would prove nothing about this
  // call without the reset.
  lastPicker = ShownPicker{};
  docengine::SeekDocEvas("B", 12, "");
  ASSERT_TRUE(lastPicker.shown);
  EXPECT_TRUE(lastPicker.list.isEmpty());
  EXPECT_TRUE(lastPicker.rowListOpen);
  EXPECT_EQ(lastPicker.books.size(), 1);
  EXPECT_EQ(lastPicker.setup.gridTag, "X");
  EXPECT_EQ(lastPicker.setup.switchWidth, 1590);
  EXPECT_TRUE(Dialogs::shown().empty());
}

TEST_P(DocumentChooser, UnknownKindsAndYearsShowTheErrorBox) {
  // One unknown kind, and one known kind whose year contains an apostrophe. Each must give exactly
  // one message box and no picker, hence the clearing of the boxes on every pass.
  for (const auto& [kind, year] : {std::pair{"Z", ""}, std::pair{"CM", "2'4"}}) {
    SCOPED_TRACE(kind);
    Dialogs::clearShown();
    docengine::SeekDocEvas(kind, 0, year);
    EXPECT_FALSE(lastPicker.shown);
    EXPECT_EQ(Dialogs::shown().size(), 1u);
  }
  // Without a registered picker nothing happens.
  core::unregisterForm("frmSeekFF");
  Dialogs::clearShown();
  docengine::SeekDocEvas("V", 0, "");
  EXPECT_FALSE(lastPicker.shown);
  EXPECT_TRUE(Dialogs::shown().empty());
}

// Runs the TEST_P cases of the picker on both backends; a parameterised suite without an
// instantiation would run none of them.
ZUMEL_BOTH_BACKENDS(DocumentChooser);

}  // namespace
