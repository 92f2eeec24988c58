// The rows of a document on both backends: a blank row inserted before the current one
// (before the first row, past the last, with the defaults of a customer order, and refused
// as a whole when a row it must shift is held elsewhere), the current row deleted, and the
// rows grid put on its entry column.

#include "docengine/lines.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "docengine/controls.h"
#include "docengine/schema.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"

namespace {

using platform::db::Backend;
using platform::db::Recordset;

// A rows grid of the test's own: what the rules asked of it.
class LinesGrid : public docengine::RowsGrid {
 public:
  bool enabled = true;
  QString first = "TIPO";
  int column = -1;
  bool focused = false;
  int scrolls = 0;
  bool isEnabled() const override { return enabled; }
  QString firstColumnField() const override { return first; }
  void setColumn(int c) override { column = c; }
  void setFocus() override { focused = true; }
  void scroll(int, int, int, int) override { ++scrolls; }
  void focusRowsBar() override {}
  QString unitToolText() const override { return QString(); }
};

class LinesDb : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    core::session().NomeUtente = "TEST";
    doc = std::make_unique<testsupport::DocumentFixture>(*inst, 6);
    id = doc->addHeader({{"NUMERO", 1},
                         {"DATA", "150325"},
                         {"DATACONS", "300425"},
                         {"RIFVSOFF", "  Your order of March, reference 2025/118  "},
                         {"ALIQCOD", 22},
                         {"PERC_IVA", 22}});
    for (const char* code : {"A", "B", "C"})
      doc->addRow(id, {{"CODICE", code}, {"QUANTITA", 1}, {"PREZZ_VEND", 10}});
  }

  void TearDown() override {
    doc.reset();
    DocumentTest::TearDown();
  }

  QStringList codes() {
    auto rs = doc->rows(id);
    QStringList out;
    for (; !rs->eof(); rs->MoveNext()) out << rs->field("CODICE").toString();
    return out;
  }

  std::unique_ptr<testsupport::DocumentFixture> doc;
  qlonglong id = 0;
};

TEST_P(LinesDb, InsertBeforeTheFirstRowMovesTheOthersDown) {
  auto head = doc->header(id);
  auto rows = doc->rows(id);
  LinesGrid grid;
  EXPECT_EQ(docengine::Spazz1("6", "NUMERO_DOC", "SQZ", head, rows, 4, &grid), 0);
  EXPECT_EQ(codes(), (QStringList{"", "A", "B", "C"}));
  auto stored = doc->rows(id);
  // The inserted row carries the order's defaults.
  EXPECT_EQ(stored->field("NUMERO_DOC").toLongLong(), id);
  EXPECT_EQ(stored->field("DATACONS").toString(), "300425");
  EXPECT_EQ(stored->field("NOTE10").toString(), "Your order of March,");
  EXPECT_EQ(stored->field("ALIQCOD").toLongLong(), 22);
  EXPECT_DOUBLE_EQ(stored->field("QUANTITA").toDouble(), 0);
  EXPECT_DOUBLE_EQ(stored->field("VALUTA").toDouble(), 1);
  EXPECT_EQ(rows->field("CODICE").toString(), "");  // the cursor on the inserted row
  EXPECT_EQ(grid.scrolls, 1);
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

TEST_P(LinesDb, InsertPastTheLastRowAppends) {
  auto head = doc->header(id);
  auto rows = doc->rows(id);
  rows->MoveLast();
  rows->MoveNext();
  EXPECT_EQ(docengine::Spazz1("6", "NUMERO_DOC", "SQZ", head, rows, 0), 0);
  EXPECT_EQ(codes(), (QStringList{"A", "B", "C", ""}));
}

// A row another window holds cannot be shifted: nothing of the insertion is kept.
TEST_P(LinesDb, HeldRowLeavesEveryRowAsItWas) {
  auto other = doc->rows(id);
  other->MoveLast();
  int lockFlag = 0;
  ASSERT_EQ(core::BlockDBAdo(1, other, "SQZ", lockFlag), 0);
  auto head = doc->header(id);
  auto rows = doc->rows(id);
  EXPECT_EQ(docengine::Spazz1("6", "NUMERO_DOC", "SQZ", head, rows, 0), -1);
  ASSERT_FALSE(platform::ui::Dialogs::shown().empty());
  // The box names the holder and the procedure.
  const QString box = platform::ui::Dialogs::shown().front().text;
  EXPECT_TRUE(box.contains("LoginName: TEST")) << box.toStdString();
  EXPECT_TRUE(box.contains("Sect. Spazz1()")) << box.toStdString();
  EXPECT_EQ(codes(), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(rows->RecordCount(), 3);
  core::SBlockDBAdo(other, false, lockFlag);
}

// A document of three rows A, B, C and the rows tied to them by SQZ (a supplier order's
// traceability rows, the notes of list items), in one catalog.
struct TiedRowsDocument {
  platform::db::Connection::Ptr cn;
  QString rowsTable;
  QString tiedTable;
  QString tagColumn;
  QStringList tags;  // of the tied rows: two on A, one on B, one on C
  Recordset::Ptr header;
  QList<qlonglong> sqz;  // of A, B, C

  Recordset::Ptr rows() {
    auto rs = Recordset::create();
    rs->Open("SELECT * FROM " + rowsTable + " ORDER BY SQZ", cn, platform::db::adOpenKeyset,
             platform::db::adLockOptimistic);
    return rs;
  }
  // The tags of the tied rows of each row, in row order: "A:a1,a2".
  QStringList tied() {
    QStringList out;
    auto rs = rows();
    for (; !rs->eof(); rs->MoveNext()) {
      QStringList found;
      QSqlQuery q = cn->exec(
          "SELECT " + tagColumn + " FROM " + tiedTable + " WHERE SQZ = ? ORDER BY " + tagColumn,
          {rs->field("SQZ").toLongLong()});
      while (q.next()) found << q.value(0).toString();
      out << rs->field("CODICE").toString() + ":" + found.join(",");
    }
    return out;
  }
};

class LinesTiedDb : public LinesDb {
 protected:
  // Rows A, B, C with two tied rows on A and one on B and on C.
  void fill(TiedRowsDocument& d, const QVariant& headerKey) {
    for (const char* code : {"A", "B", "C"})
      d.cn->Execute("INSERT INTO " + d.rowsTable + " (NUMERO_DOC, CODICE) VALUES (?, ?)",
                    {headerKey, code});
    auto rs = d.rows();
    for (; !rs->eof(); rs->MoveNext()) d.sqz << rs->field("SQZ").toLongLong();
    const int owner[] = {0, 0, 1, 2};
    for (int i = 0; i < 4; ++i)
      d.cn->Execute("INSERT INTO " + d.tiedTable + " (SQZ, " + d.tagColumn + ") VALUES (?, ?)",
                    {d.sqz[owner[i]], d.tags[i]});
  }

 public:
  // (Public: the cases name them by member pointer.)
  TiedRowsDocument supplierOrder() {
    TiedRowsDocument d;
    order = std::make_unique<testsupport::DocumentFixture>(*inst, 7);
    d.cn = order->cn;
    d.rowsTable = order->rowsTable;
    d.tiedTable = "tbTraccOrdOF";
    d.tagColumn = "RIFORD";
    d.tags = {"101", "102", "201", "301"};
    platform::db::schema::ensureTable(*d.cn, d.tiedTable);
    const qlonglong head = order->addHeader({{"NUMERO", "1"}, {"DATA", "150325"}});
    d.header = order->header(head);
    fill(d, head);
    return d;
  }
  // Items of a special list in COMMESSE (a rows table of the test's own) with their notes.
  TiedRowsDocument listItems() {
    TiedRowsDocument d;
    namespace schema = platform::db::schema;
    schema::TableDef t;
    t.family = "COMMESSE";
    t.name = "tbLinesTestItems";
    t.columns = docengine::rowColumns();
    t.key = {"SQZ"};
    schema::declare(t);
    d.cn = inst->open(core::session().PathDitta + "COMMESSE.mdf");
    d.rowsTable = t.name;
    d.tiedTable = "tbListtNote";
    d.tagColumn = "NOTE";
    d.tags = {"a1", "a2", "b", "c"};
    schema::ensureTable(*d.cn, d.rowsTable);
    schema::ensureTable(*d.cn, d.tiedTable);
    d.header = Recordset::create();
    d.header->appendField("NUMERO_DOC", platform::db::FieldType::Integer);
    d.header->Open();
    d.header->AddNew();
    d.header->field("NUMERO_DOC") = 4;
    d.header->Update();
    fill(d, 4);
    return d;
  }

 protected:
  void TearDown() override {
    order.reset();
    LinesDb::TearDown();
  }
  std::unique_ptr<testsupport::DocumentFixture> order;
};

TEST_P(LinesTiedDb, TiedRowsMoveWithTheContentsOfTheirRow) {
  struct TiedRowsCase {
    const char* name;
    const char* code;
    TiedRowsDocument (LinesTiedDb::*make)();
  };
  for (const TiedRowsCase& c :
       {TiedRowsCase{"SupplierOrderTraceability", "7", &LinesTiedDb::supplierOrder},
        TiedRowsCase{"ListItemNotes", "3007", &LinesTiedDb::listItems}}) {
    SCOPED_TRACE(c.name);
    TiedRowsDocument d = (this->*c.make)();
    auto rows = d.rows();
    rows->Find("CODICE = 'B'");
    ASSERT_EQ(docengine::Spazz1(c.code, "NUMERO_DOC", "SQZ", d.header, rows, 0), 0);
    const QStringList& t = d.tags;
    EXPECT_EQ(d.tied(), (QStringList{"A:" + t[0] + "," + t[1], ":", "B:" + t[2], "C:" + t[3]}));
    EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
  }
}

// A traceability row another window holds stops the insertion: no row and no traceability
// row has moved.
TEST_P(LinesTiedDb, HeldTiedRowLeavesEverythingAsItWas) {
  TiedRowsDocument d = supplierOrder();
  auto held = Recordset::create();
  held->Open("SELECT * FROM tbTraccOrdOF WHERE RIFORD = 201", d.cn, platform::db::adOpenKeyset,
             platform::db::adLockOptimistic);
  int lockFlag = 0;
  ASSERT_EQ(core::BlockDBAdo(1, held, "SQZ1", lockFlag), 0);
  auto rows = d.rows();
  rows->Find("CODICE = 'A'");
  EXPECT_EQ(docengine::Spazz1("7", "NUMERO_DOC", "SQZ", d.header, rows, 0), -1);
  ASSERT_FALSE(platform::ui::Dialogs::shown().empty());
  EXPECT_TRUE(platform::ui::Dialogs::shown().front().text.contains("LoginName: TEST"));
  EXPECT_EQ(d.tied(), (QStringList{"A:101,102", "B:201", "C:301"}));
  core::SBlockDBAdo(held, false, lockFlag);
}

ZUMEL_BOTH_BACKENDS(LinesTiedDb);

TEST_P(LinesDb, DeletedRowLeavesTheCursorOnTheNextOrLast) {
  struct DeleteRowCase {
    const char* name;
    int mode;
    const char* cursorAfter;
  };
  for (const DeleteRowCase& c :
       {DeleteRowCase{"RemembersTheNext", 1, "C"}, DeleteRowCase{"RequeriesFirst", 10, "C"},
        DeleteRowCase{"GoesToTheLast", 0, "D"}}) {
    SCOPED_TRACE(c.name);
    doc->cn->Execute("DELETE FROM " + doc->rowsTable);
    for (const char* code : {"A", "B", "C", "D"}) doc->addRow(id, {{"CODICE", code}});
    auto rows = doc->rows(id);
    rows->Find("CODICE = 'B'");
    docengine::CancRecMov(c.mode, rows);
    EXPECT_EQ(rows->field("CODICE").toString(), c.cursorAfter);
    EXPECT_EQ(codes(), (QStringList{"A", "C", "D"}));
  }
}

ZUMEL_BOTH_BACKENDS(LinesDb);

TEST(LinesGridColumn, EntryColumnFollowsTheSearchField) {
  struct EntryColumnCase {
    int findA;
    const char* first;
    int column;
  };
  const std::vector<EntryColumnCase> entryColumnCases = {
      {1, "TIPO", 1},    {61, "TIPO", 1}, {1, "CODICE", 2}, {2, "TIPO", 2},
      {62, "CODICE", 3}, {5, "TIPO", 0},  {5, "CODICE", 1}};
  auto rows = Recordset::create();
  rows->appendField("CODICE");
  rows->Open();
  for (const char* c : {"A", "B"}) {
    rows->AddNew();
    rows->field("CODICE") = c;
    rows->Update();
  }
  for (const EntryColumnCase& c : entryColumnCases) {
    SCOPED_TRACE(std::to_string(c.findA) + c.first);
    core::session().FindA = c.findA;
    rows->MoveFirst();
    LinesGrid grid;
    grid.first = c.first;
    docengine::SettCursA(*rows, grid);
    EXPECT_EQ(grid.column, c.column);
    EXPECT_TRUE(grid.focused);
    EXPECT_EQ(rows->field("CODICE").toString(), "B");
  }
  LinesGrid disabled;
  disabled.enabled = false;
  docengine::SettCursA(*rows, disabled);
  EXPECT_EQ(disabled.column, -1);
  core::session().FindA = 2;
}

}  // namespace
