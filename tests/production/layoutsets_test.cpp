// The personalised row-grid layouts on a new installation: loading a set from layout rows
// (the set chosen by the mode, a null format kept, a 21st row refused) and applying it to a
// window's head list and rows grid as a table of cases, from the start-up state on.

#include "production/layoutsets.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "tests/support/main_window.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// One layout row: GRIGLIA, INTESTAZIONE, CAMPO, LARGHEZZA, FORMATO (null when absent).
struct Entry {
  int griglia;
  QString caption;
  QString field;
  int width = 1000;
  QVariant format = QVariant();
};

db::Recordset::Ptr layoutRows(const QList<Entry>& entries) {
  auto rs = db::Recordset::create();
  rs->appendField("GRIGLIA", db::FieldType::Integer);
  rs->appendField("INTESTAZIONE");
  rs->appendField("CAMPO");
  rs->appendField("BLOCCATO", db::FieldType::Integer);
  rs->appendField("LARGHEZZA", db::FieldType::Integer);
  rs->appendField("FORMATO");
  rs->appendField("ALLINEAM");
  rs->Open();
  for (const Entry& e : entries) {
    rs->AddNew();
    rs->field("GRIGLIA") = e.griglia;
    rs->field("INTESTAZIONE") = QString("  " + e.caption + " ");
    rs->field("CAMPO") = QString(e.field + " ");
    rs->field("BLOCCATO") = 1;
    rs->field("LARGHEZZA") = e.width;
    rs->field("FORMATO") = e.format;
    rs->field("ALLINEAM") = QStringLiteral(" 1");
    rs->Update();
  }
  rs->MoveFirst();
  return rs;
}

// A window with the two grids and the two boxes: head columns H0 ... H12, rows columns
// F0 ... F29, every column visible.
struct Window {
  QWidget top;
  ui::DataGrid* GridMov = new ui::DataGrid(&top, "GridMov");
  ui::DataGrid* GridMovv = new ui::DataGrid(&top, "GridMovv");
  QLineEdit* box20 = new QLineEdit(&top);
  QLineEdit* box40 = new QLineEdit(&top);
  Window() {
    for (int i = 0; i <= 12; ++i) GridMov->Columns().Add(i).setDataField(QString("H%1").arg(i));
    for (int i = 0; i <= 29; ++i) GridMovv->Columns().Add(i).setDataField(QString("F%1").arg(i));
    top.show();
  }
  production::LayoutWindow target() { return {GridMov, GridMovv, box20, box40}; }
  QString head(int i) const {
    const auto& c = GridMov->Columns()[i];
    return (c.Visible() ? "+" : "-") + c.DataField() + ":" + c.Caption();
  }
  // The rows grid's visible columns by field.
  QStringList visibleRows() const {
    QStringList out;
    for (int i = 0; i <= 29; ++i)
      if (GridMovv->Columns()[i].Visible()) out << GridMovv->Columns()[i].DataField();
    return out;
  }
};

class LayoutSets : public ::testing::Test {
 protected:
  void SetUp() override {
    started.start(db::Backend::SQLite);
    if (HasFatalFailure()) return;
    ui::Dialogs::clearShown();
  }
  void TearDown() override { started.stop(); }
  testsupport::LoggedInMain started;
};

TEST_F(LayoutSets, LoadingFillsTheSetOfTheModeKeepsANullFormatAndStopsAtTwentyRows) {
  core::Session& s = core::session();
  // Mode "C" fills the "C" set, trimmed; the first set stays as the start-up left it.
  auto rows = layoutRows({{1, "Numero", "NUMERO", 900, "0"}, {3, "Qta", "QUANTITA", 1200}});
  EXPECT_EQ(production::PersGridCP1("C", *rows), 2);
  EXPECT_EQ(s.PersGridGriglia2[1], 3);
  EXPECT_EQ(s.PersGridIntest2[0], "Numero");
  EXPECT_EQ(s.PersGridCampo2[1], "QUANTITA");
  EXPECT_EQ(s.PersGridLargh2[1], 1200);
  EXPECT_EQ(s.PersGridAllin2[0], 1);
  EXPECT_TRUE(s.PersGridBlocc2[0]);
  EXPECT_EQ(s.PersGridGriglia[0], 0);
  // Mode "L" fills the first set; a null format keeps the entry's earlier one.
  s.PersGridFormato[1] = "#,##0.00";
  EXPECT_EQ(production::PersGridCP1("L", *layoutRows({{1, "A", "A", 1, "00"}, {2, "B", "B"}})), 2);
  EXPECT_EQ(s.PersGridFormato[0], "00");
  EXPECT_EQ(s.PersGridFormato[1], "#,##0.00");
  EXPECT_EQ(s.PersGridGriglia2[0], 1);
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  // 21 rows: the error box names the loading, the first 20 entries are loaded.
  QList<Entry> many;
  for (int i = 0; i < 21; ++i) many << Entry{2, QString("C%1").arg(i), QString("F%1").arg(i)};
  EXPECT_EQ(production::PersGridCP1("P", *layoutRows(many)), 20);
  EXPECT_EQ(s.PersGridIntest[19], "C19");
  ASSERT_EQ(ui::Dialogs::shown().size(), 1);
  EXPECT_TRUE(ui::Dialogs::shown().front().text.contains("Sect. PersGridCP1()"));
}

// Stands in the table for message 1210, a discount column's caption.
const QString kDisc = QStringLiteral("<1210>");

struct ApplyCase {
  const char* name;
  QString mode;
  QList<Entry> first;  // loaded into the first set (mode "L")
  QList<Entry> cset;   // loaded into the "C" set (mode "C")
  std::function<void(Window&)> check;
};

class ApplyLayout : public LayoutSets, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyLayout, ChangesTheGridsAsTheLayoutSays) {
  const ApplyCase& c = GetParam();
  QList<Entry> first = c.first;
  for (Entry& e : first)
    if (e.caption == kDisc) e.caption = core::DizionMsg(1210);
  if (!first.isEmpty()) production::PersGridCP1("L", *layoutRows(first));
  if (!c.cset.isEmpty()) production::PersGridCP1("C", *layoutRows(c.cset));
  Window w;
  production::PersGridCP2(c.mode, w.target());
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  c.check(w);
}

std::vector<ApplyCase> applyCases() {
  std::vector<ApplyCase> out;
  auto untouched = [](Window& w) {
    EXPECT_TRUE(w.box20->isVisible());
    EXPECT_TRUE(w.box40->isVisible());
    for (int i = 0; i <= 12; ++i) EXPECT_EQ(w.head(i), "+H" + QString::number(i) + ":") << i;
    EXPECT_EQ(w.visibleRows().size(), 30);
    EXPECT_FALSE(core::session().PersGridAttiva);
  };
  for (const char* mode : {"C", "L", "P"}) out.push_back({mode, mode, {}, {}, untouched});
  // Only the "C" set loaded: the modes "C" and "L" read the first set, which is empty.
  out.push_back({"C_reads_the_first_set", "C", {}, {{1, "X", "X"}}, untouched});
  out.push_back({"P_reads_the_C_set", "P", {{1, "X", "X"}}, {}, untouched});
  out.push_back({"C_first_entry_of_the_rows_grid_leaves_the_head_list",
                 "C",
                 {{2, "Uno", "F1"}, {2, "Tre", "F3"}},
                 {},
                 [](Window& w) {
                   EXPECT_FALSE(w.box20->isVisible());
                   EXPECT_FALSE(w.box40->isVisible());
                   for (int i = 0; i <= 12; ++i)
                     EXPECT_EQ(w.head(i), "+H" + QString::number(i) + ":");
                   // F2 comes before the next listed field: hidden; F4 on: hidden after the end.
                   EXPECT_EQ(w.visibleRows(), QStringList({"F0", "F1", "F3"}));
                   EXPECT_EQ(w.GridMovv->Columns()[1].Caption(), "Uno");
                   EXPECT_EQ(w.GridMovv->Columns()[3].Caption(), "Tre");
                   EXPECT_TRUE(core::session().PersGridAttiva);
                 }});
  QList<Entry> sevenHead;
  for (int i = 0; i < 7; ++i) sevenHead << Entry{1, QString("T%1").arg(i), QString("K%1").arg(i)};
  QList<Entry> headThenRows = sevenHead;
  headThenRows << Entry{2, "Due", "F2"};
  out.push_back({"L_sets_at_most_five_head_columns_and_leaves_the_rows",
                 "L",
                 headThenRows,
                 {},
                 [](Window& w) {
                   EXPECT_EQ(w.head(0), "+H0:");
                   for (int i = 0; i < 5; ++i) EXPECT_EQ(w.head(i + 1), QString("+K%1:T%1").arg(i));
                   for (int i = 6; i <= 11; ++i) EXPECT_EQ(w.head(i), QString("-H%1:").arg(i));
                   EXPECT_EQ(w.head(12), "+H12:");
                   EXPECT_EQ(w.visibleRows().size(), 30);
                   EXPECT_FALSE(core::session().PersGridAttiva);
                 }});
  out.push_back({"C_head_then_rows", "C", headThenRows, {}, [](Window& w) {
                   for (int i = 0; i < 7; ++i) EXPECT_EQ(w.head(i + 1), QString("+K%1:T%1").arg(i));
                   EXPECT_EQ(w.head(8), "-H8:");
                   EXPECT_NEAR(w.GridMov->Columns()[1].Width(), 1000, 20);
                   EXPECT_EQ(w.GridMov->Columns()[1].Alignment(), ui::dbgRight);
                   EXPECT_EQ(w.visibleRows(), QStringList({"F0", "F2"}));
                   EXPECT_EQ(w.GridMovv->Columns()[2].Caption(), "Due");
                 }});
  out.push_back({"a_field_not_among_the_remaining_columns_hides_them_all",
                 "C",
                 {{2, "Cinque", "F5"}, {2, "Nessuno", "ZZ"}, {2, "Sei", "F6"}},
                 {},
                 [](Window& w) {
                   EXPECT_EQ(w.visibleRows(), QStringList({"F0", "F5"}));
                 }});
  out.push_back(
      {"P_applies_the_C_set", "P", {}, {{1, "Cod", "K"}, {2, "Uno", "F1"}}, [](Window& w) {
         EXPECT_EQ(w.head(1), "+K:Cod");
         EXPECT_EQ(w.head(2), "-H2:");
         EXPECT_EQ(w.visibleRows(), QStringList({"F0", "F1"}));
         EXPECT_TRUE(core::session().PersGridAttiva);
       }});
  out.push_back(
      {"P_without_rows_entries_leaves_the_rows_grid", "P", {}, {{1, "Cod", "K"}}, [](Window& w) {
         EXPECT_EQ(w.head(1), "+K:Cod");
         EXPECT_EQ(w.visibleRows().size(), 30);
         EXPECT_FALSE(core::session().PersGridAttiva);
       }});
  out.push_back({"a_discount_caption_leaves_the_flag_false",
                 "C",
                 {{2, "Uno", "F1"}, {2, kDisc, "F4"}},
                 {},
                 [](Window& w) {
                   EXPECT_EQ(w.visibleRows(), QStringList({"F0", "F1", "F4"}));
                   EXPECT_FALSE(core::session().PersGridAttiva);
                 }});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyLayout, ::testing::ValuesIn(applyCases()),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
