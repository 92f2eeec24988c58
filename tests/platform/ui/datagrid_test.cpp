// The data grid over a data control's recordset, with real widgets under the offscreen
// platform and real databases: columns and their captions, formats and flags, cell editing
// through the grid's own editor, the before-column-update hook, refused writes and moves,
// the cell button, the current and first visible columns, and the key-press hook.
#include "platform/ui/datagrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>

#include "platform/db/datacontrol.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/hooks.h"
#include "tests/support/widgets.h"

using namespace platform::db;
using platform::ui::DataGrid;
using platform::ui::DataGridColumn;
using testsupport::TempInstallation;

namespace {

void declareTables() {
  using schema::ColType;
  schema::TableDef t;
  t.family = "ARTICOLI";
  t.name = "tbGridTest";
  t.columns = {{"ID", ColType::Identity},         {"CODICE", ColType::Text, 20},
               {"NOME", ColType::Text, 60},       {"PREZZO", ColType::Double},
               {"QTA", ColType::Integer, 0, "0"}, {"FLAG", ColType::Integer, 0, "0"}};
  t.key = {"ID"};
  t.indexes = {{"UX_tbGridTest_CODICE", {"CODICE"}, true}};
  schema::declare(t);
}

// A formatter that shows which format a value went through.
QString markFormat(const QVariant& v, const QString& format) {
  return (format.isEmpty() ? QString("plain:") : "fmt(" + format + "):") + v.toString();
}

class DataGridTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    declareTables();
    platform::ui::Dialogs::startScript();
    platform::ui::Dialogs::clearShown();
    inst = std::make_unique<TempInstallation>(GetParam());
    path = inst->companyPath("001") + "ARTICOLI.mdf";
    other = inst->open(path);
    other->Execute(
        "INSERT INTO tbGridTest (CODICE, NOME, PREZZO, QTA, FLAG) VALUES "
        "('A', 'Alfa', 1.5, 1, 0), ('B', 'Beta', 2.25, 2, 1), ('C', 'Gamma', 10, 3, 0)");
    dat = std::make_unique<DataControl>(nullptr, "DatMov");
    dat->setConnectionString(inst->connectionString(path));
    dat->setRecordSource("SELECT ID, CODICE, NOME, PREZZO, QTA, FLAG FROM tbGridTest ORDER BY ID");
    dat->Refresh();
    window = std::make_unique<QWidget>();
    window->resize(640, 320);
    auto* layout = new QVBoxLayout(window.get());
    grid = new DataGrid(window.get(), "GridMov");
    layout->addWidget(grid);
  }
  void TearDown() override {
    window.reset();
    dat.reset();
    other.reset();
    inst.reset();
    platform::ui::Dialogs::stopScript();
  }

  void show() {
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // The designed columns CODICE, an unbound one, NOME, PREZZO, QTA.
  void designedColumns() {
    const char* fields[] = {"CODICE", "", "NOME", "PREZZO", "QTA"};
    const char* captions[] = {"Codice", "Nota", "Nome", "Prezzo", "Q.tà"};
    for (int i = 0; i < 5; ++i) {
      DataGridColumn& c = grid->Columns().Add(i);
      c.setDataField(fields[i]);
      c.setCaption(captions[i]);
    }
  }
  // The designed columns with the add-new line, shown.
  void showWithAddNewLine() {
    designedColumns();
    grid->setDataSource(dat.get());
    grid->setAllowAddNew(true);
    show();
  }
  QLineEdit* editor(int row, int col) {
    return qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(row, col)));
  }
  QVariant stored(const QString& sql) {
    QSqlQuery q = other->exec(sql);
    return q.next() ? q.value(0) : QVariant("<no row>");
  }
  QString header(int col, int role = Qt::DisplayRole) const {
    return grid->model()->headerData(col, Qt::Horizontal, role).toString();
  }

  std::unique_ptr<TempInstallation> inst;
  QString path;
  Connection::Ptr other;
  std::unique_ptr<DataControl> dat;
  std::unique_ptr<QWidget> window;
  DataGrid* grid = nullptr;
};

TEST_P(DataGridTest, WithoutColumnsOfItsOwnShowsEveryFieldUnderItsName) {
  grid->setDataSource(dat.get());
  ASSERT_EQ(grid->Columns().Count(), 6);
  EXPECT_EQ(grid->objectName(), "GridMov");
  EXPECT_EQ(grid->Columns()[2].DataField(), "NOME");
  EXPECT_EQ(header(2), "NOME");
  EXPECT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(grid->CellText(1, 2), "Beta");
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_EQ(grid->Col(), 0);

  // Another record source with other fields rebuilds the columns.
  dat->setRecordSource("SELECT CODICE, QTA FROM tbGridTest ORDER BY CODICE DESC");
  dat->Refresh();
  ASSERT_EQ(grid->Columns().Count(), 2);
  EXPECT_EQ(header(1), "QTA");
  EXPECT_EQ(grid->CellText(0, 0), "C");
  EXPECT_THROW(grid->Columns()[2], std::out_of_range);
}

// Over 100,000 rows the grid shows its first page, and then the last one, making the texts of
// the cells it shows only: nothing is done for every row when the grid opens or counts its
// rows.
TEST_P(DataGridTest, OverManyRowsOnlyTheCellsShownAreMade) {
  const int rows = 100000;
  other->Execute(QString("INSERT INTO tbGridTest (CODICE, NOME, PREZZO, QTA, FLAG) "
                         "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n "
                         "WHERE i < %1) SELECT 'K' || i, 'Row ' || i, i * 0.5, i, 0 FROM n")
                     .arg(rows));
  dat->Refresh();
  long made = 0;
  grid->setFormatter([&made](const QVariant& v, const QString&) -> QString {
    ++made;
    return v.toString();
  });
  grid->setDataSource(dat.get());
  show();
  // The first page is painted from the first rows read; the rest is read afterwards.
  const Recordset::Ptr rs = dat->recordset();
  EXPECT_LT(grid->model()->rowCount(), rows);
  EXPECT_TRUE(rs->hasUnreadRows());
  grid->grab();
  const int page = grid->rowAt(grid->viewport()->height() - 1) + 1;
  ASSERT_GT(page, 0);
  // Every shown cell is painted a few times at most (the window's exposure, the grab).
  const long bound = 4L * (page + 1) * grid->Columns().Count();
  EXPECT_GT(made, 0);
  EXPECT_LE(made, bound) << page << " rows shown";
  // While the event loop is idle the rest is read, and the grid grows to every row (how long
  // that takes depends on the machine's load, so the wait has no bound of its own; the test
  // runner's timeout ends a read that never completes).
  while (rs->hasUnreadRows()) QCoreApplication::processEvents();
  ASSERT_EQ(grid->model()->rowCount(), rows);
  made = 0;
  grid->scrollToBottom();
  grid->grab();
  EXPECT_EQ(grid->rowAt(grid->viewport()->height() - 1), rows - 1);
  EXPECT_EQ(grid->CellText(rows - 1, 1), QString("K%1").arg(rows));
  EXPECT_LE(made, bound + 1);
}

TEST_P(DataGridTest, DesignedColumnsShowTheirFieldsCaptionsAndWidths) {
  designedColumns();
  grid->Columns()[4].setVisible(false);
  grid->Columns()[2].setWidth(1500);  // twips: 100 pixels at 96 dpi
  grid->setDataSource(dat.get());
  show();
  ASSERT_EQ(grid->Columns().Count(), 5);
  EXPECT_EQ(header(0), "Codice");
  EXPECT_EQ(header(4), "Q.tà");
  EXPECT_EQ(grid->CellText(2, 0), "C");
  EXPECT_EQ(grid->CellText(2, 1), "");  // no bound field
  EXPECT_FALSE(grid->CellValue(2, 1).isValid());
  EXPECT_EQ(grid->CellText(2, 2), "Gamma");
  EXPECT_TRUE(grid->isColumnHidden(4));
  EXPECT_FALSE(grid->isColumnHidden(3));
  EXPECT_EQ(grid->columnWidth(2), 100);
  EXPECT_DOUBLE_EQ(grid->Columns()[2].Width(), 1500);
  EXPECT_EQ(grid->Columns().find("nome"), &grid->Columns()[2]);
  EXPECT_EQ(grid->Columns().find("FLAG"), nullptr);
  // The current row's values through the columns.
  grid->setRow(1);
  EXPECT_EQ(dat->recordset()->currentVisibleRow(), 1);
  EXPECT_EQ(grid->Columns()[0].Text(), "B");
  EXPECT_EQ(grid->Columns()[4].Value().toInt(), 2);

  // Showing a hidden column again; a column removed takes its cells with it.
  grid->Columns()[4].setVisible(true);
  EXPECT_FALSE(grid->isColumnHidden(4));
  grid->Columns().Remove(1);
  EXPECT_EQ(grid->Columns().Count(), 4);
  EXPECT_EQ(grid->CellText(0, 1), "Alfa");
  EXPECT_EQ(grid->Columns()[1].ColIndex(), 1);
  // Dropping the columns shows every field again.
  grid->ClearFields();
  EXPECT_EQ(grid->Columns().Count(), 6);
}

struct ShownCase {
  const char* field;
  const char* format;
  const char* falseText;
  const char* trueText;
  int row;
  const char* expected;
};
void PrintTo(const ShownCase& c, std::ostream* os) {
  *os << c.field << " '" << c.format << "' row " << c.row << " " << c.falseText << "/"
      << c.trueText;
}

// Shown texts need no second backend: the values come from the SQLite recordset.
class DataGridFormatTest : public ::testing::TestWithParam<ShownCase> {
 protected:
  void SetUp() override {
    declareTables();
    inst = std::make_unique<TempInstallation>(Backend::SQLite);
    path = inst->companyPath("001") + "ARTICOLI.mdf";
    auto cn = inst->open(path);
    cn->Execute(
        "INSERT INTO tbGridTest (CODICE, NOME, PREZZO, QTA, FLAG) VALUES "
        "('A', 'Alfa', 1.5, 1, 0), ('B', NULL, 2.25, 2, -1)");
    dat = std::make_unique<DataControl>(nullptr, "DatMov");
    dat->setConnectionString(inst->connectionString(path));
    dat->setRecordSource("SELECT * FROM tbGridTest ORDER BY ID");
    dat->Refresh();
  }
  std::unique_ptr<TempInstallation> inst;
  QString path;
  std::unique_ptr<DataControl> dat;
};

TEST_P(DataGridFormatTest, ShowsValuesThroughTheColumnsFormat) {
  const ShownCase& c = GetParam();
  DataGrid grid(nullptr, "GridMov");
  grid.setFormatter(markFormat);
  DataGridColumn& col = grid.Columns().Add(0);
  col.setDataField(c.field);
  col.setNumberFormat(c.format);
  col.setFalseText(c.falseText);
  col.setTrueText(c.trueText);
  grid.setDataSource(dat.get());
  EXPECT_EQ(grid.CellText(c.row, 0), c.expected) << c.field << " " << c.format;
}

INSTANTIATE_TEST_SUITE_P(Cases, DataGridFormatTest,
                         ::testing::Values(
                             // Numbers go through the formatter, with or without a format.
                             ShownCase{"PREZZO", "#,###.#0", "", "", 0, "fmt(#,###.#0):1.5"},
                             ShownCase{"QTA", "", "", "", 1, "plain:2"},
                             // Texts are shown as they are unless the column has a format.
                             ShownCase{"CODICE", "", "", "", 0, "A"},
                             ShownCase{"CODICE", "000", "", "", 0, "fmt(000):A"},
                             // Null shows nothing; flags show their texts.
                             ShownCase{"NOME", "", "", "", 1, ""},
                             ShownCase{"FLAG", "", "No", "Sì", 0, "No"},
                             ShownCase{"FLAG", "", "No", "Sì", 1, "Sì"},
                             ShownCase{"FLAG", "", "No", "", 1, "plain:-1"}));

TEST(DataGridFormatterTest, WithoutAFormatterValuesShowAsTheirText) {
  auto rs = Recordset::create();
  rs->appendField("PREZZO", FieldType::Double);
  rs->Open();
  rs->AddNew();
  rs->field("PREZZO") = 2.5;
  rs->Update();
  DataControl dat(nullptr, "DatX");
  dat.setRecordset(rs);
  DataGrid grid;
  EXPECT_EQ(grid.objectName(), "DataGrid1");
  grid.setDataSource(&dat);
  EXPECT_EQ(grid.CellText(0, 0), "2.5");
  // The program-wide formatter applies to grids without one of their own.
  testsupport::ScopedHook programFormat(DataGrid::setDisplayFormatter, markFormat);
  EXPECT_EQ(grid.CellText(0, 0), "plain:2.5");
  grid.setFormatter([](const QVariant&, const QString&) { return QString("own"); });
  EXPECT_EQ(grid.CellText(0, 0), "own");
}

TEST_P(DataGridTest, HeaderDataOfTheViewsModelSetsCaptionsAndFormats) {
  // The dictionary's window texts reach the grid through its model's header.
  designedColumns();
  grid->setDataSource(dat.get());
  const DataGrid::HeaderRoles saved = DataGrid::headerRoles();
  DataGrid::setHeaderRoles({Qt::UserRole + 7, Qt::UserRole + 8, Qt::UserRole + 9});
  QSignalSpy headers(grid->model(), &QAbstractItemModel::headerDataChanged);
  QAbstractItemModel* m = grid->model();
  EXPECT_TRUE(m->setHeaderData(2, Qt::Horizontal, "Name"));
  EXPECT_TRUE(m->setHeaderData(3, Qt::Horizontal, "#,##0.00", Qt::UserRole + 7));
  EXPECT_TRUE(m->setHeaderData(4, Qt::Horizontal, "Off", Qt::UserRole + 8));
  EXPECT_TRUE(m->setHeaderData(4, Qt::Horizontal, "extra", Qt::UserRole + 20));
  EXPECT_FALSE(m->setHeaderData(9, Qt::Horizontal, "beyond"));
  EXPECT_EQ(grid->Columns()[2].Caption(), "Name");
  EXPECT_EQ(header(2), "Name");
  EXPECT_EQ(grid->Columns()[3].NumberFormat(), "#,##0.00");
  EXPECT_EQ(header(3, Qt::UserRole + 7), "#,##0.00");
  EXPECT_EQ(grid->Columns()[4].FalseText(), "Off");
  EXPECT_EQ(header(4, Qt::UserRole + 20), "extra");
  EXPECT_GE(headers.count(), 4);
  DataGrid::setHeaderRoles(saved);
}

TEST_P(DataGridTest, RecordsetModelKeepsCaptionsWhileTheSameFieldsAreShown) {
  RecordsetModel model(dat.get());
  EXPECT_TRUE(model.setHeaderData(2, Qt::Horizontal, "Nome"));
  EXPECT_TRUE(model.setHeaderData(2, Qt::Horizontal, "#.##0", Qt::UserRole + 3));
  EXPECT_FALSE(model.setHeaderData(6, Qt::Horizontal, "beyond"));
  EXPECT_FALSE(model.setHeaderData(0, Qt::Vertical, "row"));
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Nome");
  EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::EditRole).toString(), "Nome");
  EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::UserRole + 3).toString(), "#.##0");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "CODICE");
  dat->recordset()->Requery();
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Nome");
  // Other fields: the field names again.
  dat->setRecordSource("SELECT NOME, CODICE, ID FROM tbGridTest");
  dat->Refresh();
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "ID");
}

TEST_P(DataGridTest, AnEditIsPendingUntilTheGridLeavesTheRow) {
  designedColumns();
  grid->setDataSource(dat.get());
  show();
  Recordset::Ptr rs = dat->recordset();
  QSignalSpy after(grid, &DataGrid::afterColUpdate);
  EXPECT_FALSE(grid->DataChanged());

  testsupport::typeIntoCell(grid, 0, 2, "Alfa bis");
  ASSERT_EQ(after.count(), 1);
  EXPECT_EQ(after.at(0).at(0).toInt(), 2);
  EXPECT_EQ(rs->EditMode(), adEditInProgress);
  EXPECT_TRUE(grid->DataChanged());
  EXPECT_TRUE(platform::ui::DataChanged(grid));
  EXPECT_EQ(grid->CellText(0, 2), "Alfa bis");
  EXPECT_EQ(stored("SELECT NOME FROM tbGridTest WHERE CODICE = 'A'").toString(), "Alfa");

  // A number typed into a number field is stored as a number.
  testsupport::typeIntoCell(grid, 0, 4, "7");
  EXPECT_EQ(rs->field("QTA").Value(), QVariant(qlonglong(7)));

  // Moving down saves the row.
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(rs->currentVisibleRow(), 1);
  EXPECT_EQ(rs->EditMode(), adEditNone);
  EXPECT_FALSE(grid->DataChanged());
  EXPECT_EQ(stored("SELECT NOME FROM tbGridTest WHERE CODICE = 'A'").toString(), "Alfa bis");
  EXPECT_EQ(stored("SELECT QTA FROM tbGridTest WHERE CODICE = 'A'").toInt(), 7);

  // An editor confirmed without a change writes nothing.
  after.clear();
  testsupport::typeIntoCell(grid, 1, 2, "Beta");
  EXPECT_EQ(after.count(), 0);
  EXPECT_EQ(rs->EditMode(), adEditNone);
}

struct HookCase {
  const char* typed;
  bool cancel;
  const char* expectedValue;
};

TEST_P(DataGridTest, BeforeColUpdateSeesBothValuesAndCanCancel) {
  const std::vector<HookCase> cases = {
      {"Alfa 2", false, "Alfa 2"},
      {"Refused", true, "Alfa 2"},  // the field keeps its value, the cell shows it again
      {"Alfa 3", false, "Alfa 3"},
  };
  designedColumns();
  grid->setDataSource(dat.get());
  show();
  Recordset::Ptr rs = dat->recordset();
  struct Seen {
    int col;
    QVariant oldValue, newValue;
  };
  std::vector<Seen> seen;
  bool cancelNext = false;
  grid->setBeforeColUpdate(
      [&](int col, const QVariant& oldValue, const QVariant& newValue, bool& cancel) {
        seen.push_back({col, oldValue, newValue});
        cancel = cancelNext;
      });
  QString previous = "Alfa";
  for (const HookCase& c : cases) {
    seen.clear();
    cancelNext = c.cancel;
    testsupport::typeIntoCell(grid, 0, 2, c.typed);
    ASSERT_EQ(seen.size(), 1u) << c.typed;
    EXPECT_EQ(seen[0].col, 2);
    EXPECT_EQ(seen[0].oldValue.toString(), previous) << c.typed;
    EXPECT_EQ(seen[0].newValue.toString(), c.typed);
    EXPECT_EQ(rs->field("NOME").toString(), c.expectedValue) << c.typed;
    EXPECT_EQ(grid->CellText(0, 2), c.expectedValue) << c.typed;
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 2)) << c.typed;
    previous = c.expectedValue;
  }

  // A cancelled first edit of a row leaves it unchanged.
  QTest::keyClick(grid, Qt::Key_Down);
  cancelNext = true;
  testsupport::typeIntoCell(grid, 1, 2, "Nope");
  EXPECT_EQ(rs->EditMode(), adEditNone);
  EXPECT_FALSE(grid->DataChanged());
  EXPECT_EQ(grid->CellText(1, 2), "Beta");
}

// The edit events around a cell: the before-column-edit hook may keep the editor closed, the
// change signal follows the typed text, the before-column-update hook may change the value
// written, the after-column-edit signal comes once per closed editor, and the before-update
// signal comes as the grid leaves an edited row.
TEST_P(DataGridTest, EditEventsAroundACell) {
  designedColumns();
  grid->setDataSource(dat.get());
  show();
  Recordset::Ptr rs = dat->recordset();
  bool refuse = true;
  QList<int> asked, edited;
  QStringList typed;
  int updates = 0;
  grid->setBeforeColEdit([&](int col, bool& cancel) {
    asked << col;
    cancel = refuse;
  });
  grid->setBeforeColUpdate(
      [](int, const QVariant&, QVariant& value, bool&) { value = value.toString().toUpper(); });
  QObject::connect(grid, &DataGrid::change, grid, [&](int, const QString& text) { typed << text; });
  QObject::connect(grid, &DataGrid::afterColEdit, grid, [&](int col) { edited << col; });
  QObject::connect(grid, &DataGrid::beforeUpdate, grid, [&] { ++updates; });
  EXPECT_EQ(testsupport::openCellEditor(grid, 0, 2), nullptr);
  EXPECT_EQ(asked, QList<int>{2});
  EXPECT_TRUE(edited.isEmpty());
  refuse = false;
  testsupport::typeIntoCell(grid, 0, 2, "ab");
  EXPECT_EQ(typed, (QStringList{"a", "ab"}));
  EXPECT_EQ(edited, QList<int>{2});
  EXPECT_EQ(rs->field("NOME").toString(), "AB");
  EXPECT_EQ(updates, 0);
  grid->setCurrentIndex(grid->model()->index(1, 2));
  EXPECT_EQ(updates, 1);
}

TEST_P(DataGridTest, RefusedValuesAndRowsAreReportedAndTheCursorStays) {
  designedColumns();
  grid->setDataSource(dat.get());
  show();
  Recordset::Ptr rs = dat->recordset();
  QSignalSpy errors(grid, &DataGrid::error);

  // Letters in a number field do not fit it.
  testsupport::typeIntoCell(grid, 0, 4, "abc");
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.at(0).at(0).toInt(), 13);
  EXPECT_EQ(rs->EditMode(), adEditNone);
  EXPECT_EQ(grid->CellText(0, 4), "1");

  // A code already used elsewhere: the row cannot be saved, so it cannot be left.
  testsupport::typeIntoCell(grid, 0, 0, "B");
  EXPECT_EQ(rs->EditMode(), adEditInProgress);
  QTest::keyClick(grid, Qt::Key_Down);
  ASSERT_EQ(errors.count(), 2);
  EXPECT_EQ(errors.at(1).at(0).toInt(), err::Integrity)
      << errors.at(1).at(1).toString().toStdString();
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_EQ(rs->currentVisibleRow(), 0);
  EXPECT_TRUE(grid->DataChanged());
  EXPECT_EQ(stored("SELECT CODICE FROM tbGridTest WHERE NOME = 'Alfa'").toString(), "A");
}

TEST_P(DataGridTest, WithoutAnErrorHandlerTheGridShowsTheDescription) {
  designedColumns();
  grid->setDataSource(dat.get());
  show();
  testsupport::typeIntoCell(grid, 0, 3, "x");
  ASSERT_EQ(platform::ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(platform::ui::Dialogs::shown()[0].text, "Type mismatch");
  EXPECT_DOUBLE_EQ(dat->recordset()->field("PREZZO").toDouble(), 1.5);
}

TEST_P(DataGridTest, LockedColumnsAndGridsWithoutUpdatesAreNotEdited) {
  designedColumns();
  grid->Columns()[0].setLocked(true);
  grid->setDataSource(dat.get());
  show();
  QAbstractItemModel* m = grid->model();
  EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);  // unbound
  EXPECT_TRUE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
  grid->setCurrentIndex(m->index(0, 0));
  QTest::keyClick(grid, Qt::Key_F2);
  EXPECT_EQ(editor(0, 0), nullptr);
  grid->setAllowUpdate(false);
  EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);

  // A recordset over a join cannot be written: nothing is editable.
  dat->setRecordSource(
      "SELECT a.CODICE, a.NOME, b.NOME AS ALTRO FROM tbGridTest a JOIN tbGridTest b ON b.ID = "
      "a.ID");
  dat->Refresh();
  grid->setAllowUpdate(true);
  EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
  EXPECT_EQ(grid->CellText(0, 2), "Alfa");
}

// A plain F2 opens the current cell's editor; with Shift, Ctrl or Alt it is a command key of
// the window around the grid, which receives it and no editor opens.
TEST_P(DataGridTest, OnlyAPlainF2EditsTheCellTheOthersReachTheWindow) {
  struct KeyCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    bool edits;
  };
  const KeyCase cases[] = {{"Plain", Qt::NoModifier, true},
                           {"Shift", Qt::ShiftModifier, false},
                           {"Ctrl", Qt::ControlModifier, false},
                           {"Alt", Qt::AltModifier, false}};
  struct Catcher : QObject {
    QList<QKeyCombination> keys;
    bool eventFilter(QObject*, QEvent* e) override {
      auto* k = static_cast<QKeyEvent*>(e);
      if (e->type() == QEvent::KeyPress && k->key() == Qt::Key_F2) keys << k->keyCombination();
      return false;
    }
  } catcher;
  window->installEventFilter(&catcher);
  designedColumns();
  grid->setDataSource(dat.get());
  show();
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    catcher.keys.clear();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 2));
    QTest::keyClick(grid, Qt::Key_F2, c.modifiers);
    QLineEdit* ed = editor(1, 2);
    EXPECT_EQ(ed != nullptr, c.edits);
    if (c.edits)
      EXPECT_TRUE(catcher.keys.isEmpty());
    else
      EXPECT_EQ(catcher.keys, QList<QKeyCombination>{QKeyCombination(c.modifiers, Qt::Key_F2)});
    if (ed) QTest::keyClick(ed, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  window->removeEventFilter(&catcher);
}

TEST_P(DataGridTest, TheButtonOfTheCurrentCellEmitsButtonClick) {
  designedColumns();
  grid->Columns()[2].setButton(true);
  grid->setDataSource(dat.get());
  show();
  QSignalSpy clicks(grid, &DataGrid::buttonClick);
  grid->setCurrentIndex(grid->model()->index(1, 2));
  const QRect button = grid->buttonRect(1, 2);
  ASSERT_FALSE(button.isEmpty());
  EXPECT_TRUE(grid->buttonRect(0, 2).isEmpty());  // not the current cell
  EXPECT_TRUE(grid->buttonRect(1, 3).isEmpty());  // no button column
  const QRect cell = grid->visualRect(grid->model()->index(1, 2));
  EXPECT_EQ(button.right(), cell.right());

  // The editor of a button column leaves the button free.
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_F2);
  QLineEdit* ed = editor(1, 2);
  ASSERT_NE(ed, nullptr);
  EXPECT_LT(ed->geometry().right(), button.left());
  QTest::keyClick(ed, Qt::Key_Escape);
  // A click right after an editor closed is no click on its cell yet.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button.center());
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks.at(0).at(0).toInt(), 2);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(3, 3));
  EXPECT_EQ(clicks.count(), 1);
}

TEST_P(DataGridTest, TheGridFollowsTheRecordsetAndTheOtherWayRound) {
  designedColumns();
  grid->setDataSource(dat.get());
  show();
  Recordset::Ptr rs = dat->recordset();
  QSignalSpy rowCol(grid, &DataGrid::rowColChange);
  rs->MoveLast();
  EXPECT_EQ(grid->Row(), 2);
  grid->setCol(3);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 2);
  ASSERT_GE(rowCol.count(), 2);
  EXPECT_EQ(rowCol.last().at(0).toInt(), 2);  // the last row and column before
  EXPECT_EQ(rowCol.last().at(1).toInt(), 0);
  const QRect cell = grid->visualRect(grid->model()->index(1, 0));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(rs->currentVisibleRow(), 1);
  EXPECT_EQ(grid->Col(), 0);
  // Rows added and deleted through the recordset show at once.
  rs->AddNew();
  rs->field("CODICE") = QString("D");
  rs->Update();
  EXPECT_EQ(grid->model()->rowCount(), 4);
  rs->MoveFirst();
  rs->Delete();
  EXPECT_EQ(grid->model()->rowCount(), 3);
  // Deleting the last row while the grid stands on it moves nowhere that is gone.
  QSignalSpy errors(grid, &DataGrid::error);
  rs->MoveLast();
  ASSERT_EQ(grid->Row(), 2);
  rs->Delete();
  EXPECT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(errors.count(), 0);
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

TEST_P(DataGridTest, LeftColScrollsTheColumnToTheLeftEdge) {
  // Ten narrow-enough columns do not fit: the grid scrolls by whole columns.
  for (int i = 0; i < 10; ++i) {
    DataGridColumn& c = grid->Columns().Add(i);
    c.setDataField(i % 2 ? "NOME" : "CODICE");
    c.setWidthPixels(120);
  }
  grid->Columns()[1].setVisible(false);
  grid->setDataSource(dat.get());
  grid->setLeftCol(3);  // before the grid is shown: applied when it is
  EXPECT_EQ(grid->LeftCol(), 3);
  show();
  EXPECT_EQ(grid->LeftCol(), 3);
  EXPECT_EQ(grid->horizontalScrollBar()->value(), 2);  // columns 0 and 2 before it
  grid->setLeftCol(0);
  EXPECT_EQ(grid->LeftCol(), 0);
  grid->setLeftCol(2);
  EXPECT_EQ(grid->LeftCol(), 2);
  grid->setLeftCol(42);  // no such column: nothing changes
  EXPECT_EQ(grid->LeftCol(), 2);
}

TEST_P(DataGridTest, TheKeyPressHookMayReplaceOrDropTypedCharacters) {
  designedColumns();
  grid->setDataSource(dat.get());
  show();
  std::vector<int> seen;
  grid->setKeyPressHook([&](int& key) {
    seen.push_back(key);
    if (key == '.') key = ',';
    if (key == 'x') key = 0;
  });
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(0, 2));
  // The first key opens the editor and is typed into it; the hook sees it once.
  QTest::keyClick(grid, '1');
  QLineEdit* ed = editor(0, 2);
  ASSERT_NE(ed, nullptr);
  QTest::keyClicks(ed, ".x5");
  EXPECT_EQ(ed->text(), "1,5");
  EXPECT_EQ(seen, (std::vector<int>{'1', '.', 'x', '5'}));
  // A replaced first key.
  QTest::keyClick(ed, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  grid->setCurrentIndex(grid->model()->index(1, 2));
  QTest::keyClick(grid, '.');
  ed = editor(1, 2);
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->text(), ",");
}

// The add-new line without a hook: the grid starts the row with AddNew, the window may fill
// it, the typed value goes in through the usual hooks and the row is saved on leaving it.
TEST_P(DataGridTest, AValueTypedOnTheAddNewLineStartsARowSavedOnLeavingIt) {
  showWithAddNewLine();
  Recordset::Ptr rs = dat->recordset();
  QAbstractItemModel* m = grid->model();
  ASSERT_EQ(m->rowCount(), 4);
  EXPECT_TRUE(grid->isAddNewRow(3));
  EXPECT_FALSE(grid->isAddNewRow(2));
  EXPECT_EQ(m->headerData(3, Qt::Vertical).toString(), "*");
  EXPECT_EQ(m->headerData(2, Qt::Vertical).toString(), "");
  EXPECT_EQ(grid->CellText(3, 2), "");
  EXPECT_EQ(grid->AddNewMode(), platform::ui::dbgNoAddNew);

  // On the line the recordset has no current row; a pending edit of the row left is saved.
  testsupport::typeIntoCell(grid, 2, 2, "Gamma bis");
  grid->setCurrentIndex(m->index(3, 2));
  EXPECT_TRUE(rs->eof());
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(grid->AddNewMode(), platform::ui::dbgAddNewCurrent);
  EXPECT_EQ(stored("SELECT NOME FROM tbGridTest WHERE CODICE = 'C'").toString(), "Gamma bis");

  // An editor left as it was makes nothing.
  testsupport::typeIntoCell(grid, 3, 2, "");
  EXPECT_EQ(m->rowCount(), 4);
  EXPECT_TRUE(rs->eof());

  std::vector<int> modes;
  grid->setBeforeColUpdate([&](int, const QVariant& oldValue, const QVariant&, bool&) {
    modes.push_back(grid->AddNewMode());
    EXPECT_TRUE(oldValue.isNull());
  });
  int started = 0;
  QObject::connect(grid, &DataGrid::onAddNew, grid, [&] {
    ++started;
    rs->field("PREZZO") = 4.5;  // the window's first value
  });
  testsupport::typeIntoCell(grid, 3, 0, "D");
  EXPECT_EQ(started, 1);
  EXPECT_EQ(modes, (std::vector<int>{platform::ui::dbgAddNewPending}));
  ASSERT_EQ(m->rowCount(), 5);
  EXPECT_TRUE(grid->isAddNewRow(4));
  EXPECT_EQ(grid->currentIndex(), m->index(3, 0));  // the cursor is on the new row
  EXPECT_EQ(rs->currentVisibleRow(), 3);
  EXPECT_EQ(rs->EditMode(), adEditAdd);
  EXPECT_EQ(grid->AddNewMode(), platform::ui::dbgAddNewPending);
  EXPECT_TRUE(grid->DataChanged());
  EXPECT_EQ(grid->CellText(3, 0), "D");

  // A second value goes into the same row; moving up saves it.
  testsupport::typeIntoCell(grid, 3, 2, "Delta");
  EXPECT_EQ(started, 1);
  QTest::keyClick(grid, Qt::Key_Up);
  EXPECT_EQ(rs->EditMode(), adEditNone);
  EXPECT_EQ(stored("SELECT NOME FROM tbGridTest WHERE CODICE = 'D'").toString(), "Delta");
  EXPECT_DOUBLE_EQ(stored("SELECT PREZZO FROM tbGridTest WHERE CODICE = 'D'").toDouble(), 4.5);
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbGridTest").toInt(), 4);
}

struct RefusedNewRowCase {
  const char* what;
  int col;
  const char* typed;
  bool cancelInHook;
  int errors;  // reported through the error signal
};

// A value refused on the add-new line (a type mismatch, a cancelled update, a row that cannot
// be saved) leaves no row behind and the cursor on the line.
TEST_P(DataGridTest, ARefusedValueOnTheAddNewLineLeavesNoRow) {
  const std::vector<RefusedNewRowCase> cases = {
      {"letters in a number", 4, "abc", false, 1},
      {"cancelled by the hook", 2, "Nope", true, 0},
  };
  showWithAddNewLine();
  Recordset::Ptr rs = dat->recordset();
  QAbstractItemModel* m = grid->model();
  QSignalSpy errors(grid, &DataGrid::error);
  bool cancelNext = false;
  grid->setBeforeColUpdate(
      [&](int, const QVariant&, const QVariant&, bool& cancel) { cancel = cancelNext; });
  for (const RefusedNewRowCase& c : cases) {
    errors.clear();
    cancelNext = c.cancelInHook;
    testsupport::typeIntoCell(grid, 3, c.col, c.typed);
    EXPECT_EQ(errors.count(), c.errors) << c.what;
    EXPECT_EQ(m->rowCount(), 4) << c.what;
    EXPECT_EQ(grid->Row(), 3) << c.what;
    EXPECT_TRUE(rs->eof()) << c.what;
    EXPECT_EQ(rs->EditMode(), adEditNone) << c.what;
    EXPECT_EQ(rs->RecordCount(), 3) << c.what;
    EXPECT_EQ(grid->CellText(3, c.col), "") << c.what;
  }
  // A new row the table refuses (a code already used) cannot be left, as any row.
  cancelNext = false;
  errors.clear();
  testsupport::typeIntoCell(grid, 3, 0, "A");
  ASSERT_EQ(m->rowCount(), 5);
  QTest::keyClick(grid, Qt::Key_Up);
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.at(0).at(0).toInt(), err::Integrity);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbGridTest").toInt(), 3);
  rs->CancelUpdate();
  EXPECT_EQ(m->rowCount(), 4);
}

// With a hook the window makes the row (its defaults, its save) and the typed value follows;
// a hook that makes nothing drops the value. Tab goes on to the next cell of the new row.
TEST_P(DataGridTest, TheAddNewHookMakesTheRowTheTypedValueGoesInto) {
  designedColumns();
  grid->setDataSource(dat.get());
  Recordset::Ptr rs = dat->recordset();
  QAbstractItemModel* m = grid->model();
  grid->setAllowAddNew(true);
  bool make = false;
  struct Call {
    int col;
    QVariant typed;
    int mode;
  };
  std::vector<Call> calls;
  grid->setAddNewHook([&](int col, const QVariant& typed) {
    calls.push_back({col, typed, grid->AddNewMode()});
    if (!make) return false;
    rs->AddNew();
    rs->field("CODICE") = QString("N%1").arg(calls.size());
    rs->field("QTA") = 9;
    rs->Update();
    rs->MoveLast();
    return true;
  });
  int ownAddNew = 0;
  QObject::connect(grid, &DataGrid::onAddNew, grid, [&] { ++ownAddNew; });
  show();

  testsupport::typeIntoCell(grid, 3, 2, "Refused");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(m->rowCount(), 4);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbGridTest").toInt(), 3);

  make = true;
  QLineEdit* ed = testsupport::openCellEditor(grid, 3, 2);
  ASSERT_NE(ed, nullptr);
  QTest::keyClicks(ed, "Nuovo");
  QTest::keyClick(ed, Qt::Key_Tab);
  testsupport::settle();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].col, 2);
  EXPECT_EQ(calls[1].typed.toString(), "Nuovo");
  EXPECT_EQ(calls[1].mode, platform::ui::dbgAddNewPending);
  EXPECT_EQ(ownAddNew, 0);
  ASSERT_EQ(m->rowCount(), 5);
  EXPECT_EQ(grid->CellText(3, 0), "N2");
  EXPECT_EQ(grid->CellText(3, 2), "Nuovo");
  EXPECT_EQ(grid->currentIndex(), m->index(3, 3));
  EXPECT_NE(editor(3, 3), nullptr);
  QTest::keyClick(editor(3, 3), Qt::Key_Escape);
  testsupport::settle();
  // The hook saved the row; the typed value is the row's pending edit until it is left.
  EXPECT_EQ(stored("SELECT QTA FROM tbGridTest WHERE CODICE = 'N2'").toInt(), 9);
  EXPECT_EQ(rs->EditMode(), adEditInProgress);
  QTest::keyClick(grid, Qt::Key_Up);
  EXPECT_EQ(stored("SELECT NOME FROM tbGridTest WHERE CODICE = 'N2'").toString(), "Nuovo");
}

// The line is there only while rows can be typed; past the last row the cursor stands on it.
TEST_P(DataGridTest, TheAddNewLineFollowsUpdatesAndTheRecordset) {
  designedColumns();
  grid->setDataSource(dat.get());
  show();
  QAbstractItemModel* m = grid->model();
  EXPECT_EQ(m->rowCount(), 3);  // not asked for
  grid->setAllowAddNew(true);
  EXPECT_EQ(m->rowCount(), 4);
  grid->setAllowUpdate(false);
  EXPECT_EQ(m->rowCount(), 3);
  EXPECT_FALSE(grid->isAddNewRow(3));
  grid->setAllowUpdate(true);
  EXPECT_EQ(m->rowCount(), 4);

  // The recordset moved past its end by code puts the cursor on the line.
  Recordset::Ptr rs = dat->recordset();
  rs->MoveLast();
  rs->MoveNext();
  EXPECT_EQ(grid->Row(), 3);

  // An empty recordset shows the line alone, current.
  dat->setRecordSource("SELECT ID, CODICE, NOME, PREZZO, QTA FROM tbGridTest WHERE ID < 0");
  dat->Refresh();
  EXPECT_EQ(m->rowCount(), 1);
  EXPECT_EQ(grid->Row(), 0);
  testsupport::typeIntoCell(grid, 0, 0, "E");
  EXPECT_EQ(m->rowCount(), 2);
  EXPECT_EQ(grid->Row(), 0);
  // Undoing the new row gives the line back.
  dat->recordset()->CancelUpdate();
  EXPECT_EQ(m->rowCount(), 1);
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_TRUE(grid->isAddNewRow(0));

  // A join takes no new rows: no line, unless a hook makes them.
  dat->setRecordSource(
      "SELECT a.CODICE, a.NOME, b.NOME AS ALTRO FROM tbGridTest a JOIN tbGridTest b ON b.ID = "
      "a.ID");
  dat->Refresh();
  EXPECT_EQ(m->rowCount(), 3);
  grid->setAddNewHook([](int, const QVariant&) { return false; });
  EXPECT_EQ(m->rowCount(), 4);
}

ZUMEL_BOTH_BACKENDS(DataGridTest);

}  // namespace
