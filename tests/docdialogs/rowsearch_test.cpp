// The search among a document's rows on both backends, with the real row-search dialog over
// the rows list of an order and of a job order: filtering the list, moving to the first match,
// the ways out, the delivery-date boxes by rows table, and the tables the search refuses.

#include "docdialogs/rowsearch.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

#include "pickers/frmSqlABC.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/docdialogs/dialog_fixture.h"
#include "tests/support/widgets.h"

namespace {

using pickers::frmSqlABC;
using platform::db::Backend;

platform::ui::Tool* searchTool(frmSqlABC& d, const char* name) {
  return d.ActiveBar31->tool(core::kBand, QString::fromLatin1(name));
}

// What the user does in the dialog.
struct SearchCase {
  const char* name;
  std::function<void(frmSqlABC&)> act;
  QStringList list;  // the codes of the rows list afterwards, in its order
  QString current;   // the code of its current row
  bool result;
};

void confirmSearch(frmSqlABC& d) { testsupport::click(searchTool(d, "Conferma")); }
void flagSearch(frmSqlABC& d) { testsupport::click(searchTool(d, "Flag")); }

// The list as the window shows it before the search: by code, descending.
const QStringList kSearchShown{"CD2", "AB3", "AB1"};

const SearchCase kSearchCases[] = {
    {"FlagWithoutEntriesReopensTheWholeDocument",
     [](frmSqlABC& d) {
       flagSearch(d);
       confirmSearch(d);
     },
     {"AB1", "CD2", "AB3"},
     "AB1",
     false},
    {"NotExecutedAloneKeepsTheRowsNotExecuted",
     [](frmSqlABC& d) {
       flagSearch(d);
       testsupport::click(d.Option2);
       confirmSearch(d);
     },
     {"CD2", "AB3"},
     "CD2",
     true},
    {"CodeFiltersTheList",
     [](frmSqlABC& d) {
       flagSearch(d);
       testsupport::type(d.MaskEdBox1, "ab");
       confirmSearch(d);
     },
     {"AB1", "AB3"},
     "AB1",
     true},
    {"DeliveryDatesFilterTheList",
     [](frmSqlABC& d) {
       flagSearch(d);
       testsupport::focusAndType(d.MaskEdBox9, "010325");
       testsupport::focusAndType(d.MaskEdBox10, "310325");
       confirmSearch(d);
     },
     {"AB1", "CD2"},
     "AB1",
     true},
    {"WithoutFlagTheRowMovesToTheFirstMatch",
     [](frmSqlABC& d) {
       testsupport::type(d.MaskEdBox1, "ab");
       confirmSearch(d);
     },
     kSearchShown, "AB3", false},
    {"WithoutFlagExecutedMovesToTheExecutedRow",
     [](frmSqlABC& d) {
       testsupport::click(d.Option1);
       confirmSearch(d);
     },
     kSearchShown, "AB1", false},
    {"WithoutFlagDeliveryDatesOfAnotherMonthMoveToThatRow",
     [](frmSqlABC& d) {
       testsupport::focusAndType(d.MaskEdBox9, "010425");
       testsupport::focusAndType(d.MaskEdBox10, "300425");
       confirmSearch(d);
     },
     kSearchShown, "AB3", false},
    {"WithoutFlagNoMatchMovesNothing",
     [](frmSqlABC& d) {
       testsupport::type(d.MaskEdBox1, "zz");
       confirmSearch(d);
     },
     kSearchShown, "CD2", false},
    {"EscChangesNothing",
     [](frmSqlABC& d) {
       flagSearch(d);
       testsupport::type(d.MaskEdBox1, "ab");
       QTest::keyClick(&d, Qt::Key_Escape);
     },
     kSearchShown, "CD2", false},
    {"ExitToolChangesNothing",
     [](frmSqlABC& d) {
       flagSearch(d);
       testsupport::click(searchTool(d, "Uscita"));
     },
     kSearchShown, "CD2", false},
};

class SearchBase : public dialogtest::DialogBase {
 protected:
  void setUpSearch(Backend backend, int kind) {
    setUpFor(backend);
    if (IsSkipped()) return;
    rowsDoc = std::make_unique<testsupport::DocumentFixture>(*inst, kind);
    // The document searched, and another whose rows must never come in.
    number = rowsDoc->addHeader({});
    rowsDoc->addRow(number, {{"CODICE", "AB1"}, {"NOFATT", 0}, {"DATACONS", "01032025"}});
    rowsDoc->addRow(number, {{"CODICE", "CD2"}, {"NOFATT", 1}, {"DATACONS", "15032025"}});
    rowsDoc->addRow(number, {{"CODICE", "AB3"}, {"NOFATT", 1}, {"DATACONS", "02042025"}});
    const qlonglong other = rowsDoc->addHeader({});
    rowsDoc->addRow(other, {{"CODICE", "AB0"}, {"NOFATT", 1}, {"DATACONS", "01032025"}});
    owner = std::make_unique<QWidget>();
    DatMovv = new platform::db::DataControl(owner.get(), QStringLiteral("DatMovv"));
    DatMovv->setConnectionString(rowsDoc->cn->ConnectionString());
    DatMovv->setRecordSource("SELECT * FROM " + rowsDoc->rowsTable + " WHERE NUMERO_DOC = " +
                             QString::number(number) + " ORDER BY CODICE DESC");
    DatMovv->Refresh();
  }
  void TearDown() override {
    owner.reset();
    rowsDoc.reset();
    DialogBase::TearDown();
  }

  // The codes of the rows list in its order; the list is left on the row it was on.
  QStringList listed() {
    const platform::db::RecordsetPtr rs = DatMovv->recordset()->Clone();
    QStringList codes;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      codes << rs->field("CODICE").Value().toString();
    return codes;
  }
  QString current() { return DatMovv->recordset()->field("CODICE").Value().toString(); }

  // Runs the search on `table` with `act` in the dialog; false when no dialog showed.
  bool search(const QString& table, const std::function<void(frmSqlABC&)>& act, bool& result) {
    frmSqlABC dialog;
    return whenShown<frmSqlABC>(
        [&] { result = docdialogs::SekkSqlABC(&dialog, DatMovv, table, number); }, act);
  }

  std::unique_ptr<testsupport::DocumentFixture> rowsDoc;
  std::unique_ptr<QWidget> owner;
  platform::db::DataControl* DatMovv = nullptr;
  qlonglong number = 0;
};

class RowSearchTest : public SearchBase,
                      public ::testing::WithParamInterface<std::tuple<Backend, int, SearchCase>> {
 protected:
  void SetUp() override { setUpSearch(std::get<0>(GetParam()), std::get<1>(GetParam())); }
};

TEST_P(RowSearchTest, FiltersOrMovesTheRowsList) {
  const SearchCase& c = std::get<2>(GetParam());
  bool result = !c.result;
  EXPECT_TRUE(search(rowsDoc->rowsTable, c.act, result));
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(listed(), c.list);
  EXPECT_EQ(current(), c.current);
  EXPECT_TRUE(boxes().empty()) << testsupport::boxTexts().join(" | ").toStdString();
}

std::string searchCaseName(const ::testing::TestParamInfo<RowSearchTest::ParamType>& info) {
  return std::string(std::get<0>(info.param) == Backend::SQLite ? "Sqlite_" : "Pg_") +
         (std::get<1>(info.param) == 6 ? "Order_" : "JobOrder_") + std::get<2>(info.param).name;
}
INSTANTIATE_TEST_SUITE_P(Both, RowSearchTest,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                                            ::testing::Values(6, 3000),
                                            ::testing::ValuesIn(kSearchCases)),
                         searchCaseName);

class RowSearchTableTest : public SearchBase, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override { setUpSearch(GetParam(), 6); }
};

// The delivery-date boxes open for the order, job-order and quote rows only.
TEST_P(RowSearchTableTest, DateBoxesFollowTheRowsTable) {
  const std::pair<const char*, bool> tables[] = {
      {"tbMovvOC", true}, {"tbMovvOF", true},  {"tbMovvPR", true}, {"tbComm25", true},
      {"tbPrvv25", true}, {"tbMovvRC", false}, {"tbMovv25", false}};
  for (const auto& [table, dates] : tables) {
    SCOPED_TRACE(table);
    bool enabled9 = !dates;
    bool enabled10 = !dates;
    bool result = true;
    EXPECT_TRUE(search(
        QString::fromLatin1(table),
        [&](frmSqlABC& d) {
          enabled9 = d.MaskEdBox9->isEnabled();
          enabled10 = d.MaskEdBox10->isEnabled();
          testsupport::click(searchTool(d, "Uscita"));
        },
        result));
    EXPECT_EQ(enabled9, dates);
    EXPECT_EQ(enabled10, dates);
    EXPECT_FALSE(result);
  }
  EXPECT_EQ(listed(), kSearchShown);
}

// A name that is no rows table of the documents never reaches a statement.
TEST_P(RowSearchTableTest, RefusesOtherTables) {
  for (const char* table : {"tbArticoli", "tbMovvOC WHERE 1 = 1 --", "tbComm2", "tbMovvXX", ""}) {
    SCOPED_TRACE(table);
    platform::ui::Dialogs::clearShown();
    bool result = true;
    EXPECT_FALSE(search(
        QString::fromLatin1(table), [](frmSqlABC&) {}, result));
    EXPECT_FALSE(result);
    EXPECT_EQ(boxes().size(), 1u) << "the refusal is reported";
  }
  EXPECT_EQ(listed(), kSearchShown);
  EXPECT_EQ(current(), "CD2");
}

ZUMEL_BOTH_BACKENDS(RowSearchTableTest);

}  // namespace
