// The special lists into the rows of a job order being edited, on both backends, with a small
// special-lists window that a scripted user drives: no list at all, an item chosen into the
// selection becoming a free row with its VAT-inclusive total, and an empty selection confirmed.

#include "joborders/speciallists.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <functional>

#include "platform/ui/datagrid.h"
#include "tests/joborders/job_window.h"
#include "tests/support/doc_fixture.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using testsupport::boxTexts;

// The special-lists window as the procedure needs it: the lists, the items of the current
// list, the selection and the two toolbars; `user` runs while it is shown.
class TestListsWindow : public QDialog, public joborders::SpecialListsWindow {
 public:
  TestListsWindow() {
    setObjectName(QStringLiteral("frmListSpec"));
    auto* layout = new QVBoxLayout(this);
    for (const auto& [bar, name, count] :
         {std::tuple{&prc_, "ActiveBarPrc", 10}, std::tuple{&b31_, "ActiveBar31", 7}}) {
      *bar = new ui::ToolBands(this, layout, QLatin1String(name));
      ui::Band* band = (*bar)->addBand(core::kBand, ui::BandKind::ToolBar);
      for (int id = 0; id < count; ++id)
        band->addTool(QStringLiteral("Tool%1").arg(id), {.caption = QString::number(id), .id = id});
    }
    for (const auto& [d, name] : {std::pair{&orig_, "DatMovOrig"}, std::pair{&lists_, "DatMov"},
                                  std::pair{&items_, "DatMovv"}, std::pair{&notes_, "DatNote"},
                                  std::pair{&types_, "DatTC"}, std::pair{&selection_, "DatCM"}})
      *d = new db::DataControl(this, QLatin1String(name));
    gridLists_ = grid("GridMov", lists_, {"NUMERO_DOC", "TITOLO", "CODICE_TC"}, layout);
    gridItems_ =
        grid("GridMovv", items_, {"SQZ", "CODDES", "CODICE", "DESCRIZION", "PCPART"}, layout);
    gridSelection_ = grid("GridCM", selection_, {"CODICE", "QUANTITA", "PREZZ_VEND"}, layout);
    gridSelection_->setVisible(false);
    // The window keeps the items on the current list.
    connect(lists_, &db::DataControl::moveComplete, this, [this](int) {
      const db::RecordsetPtr rs = lists_->recordset();
      if (!rs || rs->bof() || rs->eof()) return;
      items_->setConnectionString(lists_->ConnectionString());
      items_->setRecordSource("SELECT * FROM tbListt WHERE NUMERO_DOC = " +
                              rs->field("NUMERO_DOC").Value().toString() + " ORDER BY SQZ");
      items_->Refresh();
    });
  }
  QDialog* window() override { return this; }
  db::DataControl* DatMovOrig() override { return orig_; }
  db::DataControl* DatMov() override { return lists_; }
  db::DataControl* DatMovv() override { return items_; }
  db::DataControl* DatNote() override { return notes_; }
  db::DataControl* DatTC() override { return types_; }
  db::DataControl* DatCM() override { return selection_; }
  ui::DataGrid* GridMov() override { return gridLists_; }
  ui::DataGrid* GridMovv() override { return gridItems_; }
  ui::DataGrid* GridCM() override { return gridSelection_; }
  ui::ToolBands* ActiveBarPrc() override { return prc_; }
  ui::ToolBands* ActiveBar31() override { return b31_; }

  int exec() override {
    shown = true;
    if (user) user(*this);
    return 0;
  }
  // The current item into the selection with a quantity, as the window's tools do.
  void choose(double quantity) {
    db::Recordset& item = *items_->recordset();
    db::Recordset& sel = *selection_->recordset();
    sel.AddNew();
    sel("NUMERO_DOC") = orig_->recordset()->field("NUMERO_DOC").Value();
    for (const char* c : {"CODICE", "DESCRIZION", "PCPART", "PREZZ_ACQU", "PREZZ_VEND"})
      sel(QLatin1String(c)) = item(QLatin1String(c)).Value();
    sel("QUANTITA") = quantity;
    sel("CODICE_IVA") = 22;
    sel.Update();
  }
  void confirmChange() { setWindowTitle(windowTitle() + " +++"); }

  std::function<void(TestListsWindow&)> user;
  bool shown = false;

 private:
  ui::DataGrid* grid(const char* name, db::DataControl* d, const QStringList& fields,
                     QVBoxLayout* layout) {
    auto* g = new ui::DataGrid(this, QLatin1String(name));
    for (int i = 0; i < fields.size(); ++i) g->Columns().Add(i).setDataField(fields[i]);
    g->setDataSource(d);
    layout->addWidget(g);
    return g;
  }
  ui::ToolBands* prc_;
  ui::ToolBands* b31_;
  db::DataControl *orig_, *lists_, *items_, *notes_, *types_, *selection_;
  ui::DataGrid *gridLists_, *gridItems_, *gridSelection_;
};

class SpecialListsTest : public testsupport::JobOrderWindowTest {
 protected:
  // A job order of type 7 and code "POMPA", on the card under its edit lock.
  joborders::frmComm* editedJobOrder() {
    job = addJobOrder("IMPIANTO", {{"CODDES", "POMPA"}, {"CODICE_TC", 7}});
    return openForEditing(job);
  }
  qlonglong addList(const QString& title, int type) {
    testsupport::insertRow(*commesse, "tbList", {{"TITOLO", title}, {"CODICE_TC", type}});
    return read("SELECT MAX(NUMERO_DOC) FROM tbList").value(0).toLongLong();
  }
  void addItem(qlonglong list, const QString& coddes, const QString& code, double buy,
               double sell) {
    testsupport::insertRow(*commesse, "tbListt",
                           {{"NUMERO_DOC", list},
                            {"CODDES", coddes},
                            {"CODICE", code},
                            {"DESCRIZION", QString("Voce " + code)},
                            {"PREZZ_ACQU", buy},
                            {"PREZZ_VEND", sell}});
  }
  qlonglong job = 0;
};

TEST_P(SpecialListsTest, WithoutAnyListTheWindowNeverShows) {
  joborders::frmComm* w = editedJobOrder();
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  ui::Dialogs::clearShown();
  TestListsWindow lists;
  joborders::ListiniSpeciali(lists, *w, true);
  EXPECT_FALSE(lists.shown);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(28) + " [" + core::DizionMsg(1027) + "]"});
}

// The window opens on the list of the job order's type and its item of the job order's code,
// with the earlier selection gone; the chosen item becomes a "V" row with its quantities,
// prices and VAT-inclusive total, and the job order is to be recalculated. An empty selection
// confirmed copies nothing and says so.
TEST_P(SpecialListsTest, TheChosenItemsBecomeFreeRowsOfTheJobOrder) {
  core::session().NumDecD = 2;
  const qlonglong other = addList("ALTRA", 3);
  const qlonglong own = addList("POMPE", 7);
  addItem(other, "POMPA", "X1", 1, 2);
  addItem(own, "VALVOLA", "V1", 1, 2);
  addItem(own, "POMPA", "P4", 5, 30);
  joborders::frmComm* w = editedJobOrder();
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  testsupport::insertRow(*commesse, "tbMovv", {{"NUMERO_DOC", job}, {"CODICE", "VECCHIA"}});
  struct Case {
    const char* name;
    bool choose;
    QStringList rows;
    QStringList boxes;
  };
  const Case cases[] = {
      {"empty selection", false, {}, {core::DizionMsg(5)}},
      {"one item", true, {"V|P4|4|4|4|5|5|30|36.6|22"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w->mainTool(9)->setChecked(false);
    ui::Dialogs::clearShown();
    TestListsWindow lists;
    QString onList;
    QString onItem;
    int selected = -1;
    lists.user = [&](TestListsWindow& l) {
      onList = l.DatMov()->recordset()->field("TITOLO").Value().toString();
      onItem = l.DatMovv()->recordset()->field("CODICE").Value().toString();
      selected = int(l.DatCM()->recordset()->RecordCount());
      EXPECT_TRUE(l.GridCM()->isVisibleTo(&l));
      EXPECT_TRUE(l.ActiveBarPrc()->toolById(core::kBand, 6)->visible());
      EXPECT_FALSE(l.ActiveBarPrc()->toolById(core::kBand, 0)->visible());
      if (c.choose) l.choose(4);
      l.confirmChange();
    };
    joborders::ListiniSpeciali(lists, *w, true);
    EXPECT_TRUE(lists.shown);
    EXPECT_EQ(onList, "POMPE");
    EXPECT_EQ(onItem, "P4");
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(boxTexts(), c.boxes);
    EXPECT_EQ(read("SELECT TIPO, CODICE, QUANTITA2, QUANTITA, QUANTITA1, PREZZ_ACQU, "
                   "PREZZ_SCONT, PREZZ_VEND, PREZZ_IVATO, CODICE_IVA FROM " +
                       table("tbComm") + " WHERE NUMERO_DOC = ?",
                   {job}),
              c.rows);
    EXPECT_EQ(w->mainTool(9)->checked(), c.choose);
    EXPECT_EQ(w->DatMovv->recordset()->RecordCount(), c.rows.size());
  }
}

ZUMEL_BOTH_BACKENDS(SpecialListsTest);

}  // namespace
