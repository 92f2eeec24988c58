// Data controls, widgets bound to their fields and the grid model, with real widgets under
// the offscreen platform and real databases.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "platform/db/datacontrol.h"
#include "platform/db/schema.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/backend.h"

using namespace platform::db;
using testsupport::TempInstallation;

namespace {

void declareTables() {
  using schema::ColType;
  schema::TableDef t;
  t.family = "ARTICOLI";
  t.name = "tbDcTest";
  t.columns = {{"ID", ColType::Identity},
               {"CODICE", ColType::Text, 20},
               {"NOME", ColType::Text, 60},
               {"QTA", ColType::Integer, 0, "0"},
               {"FLAG", ColType::Integer, 0, "0"}};
  t.key = {"ID"};
  schema::TableDef g;
  g.family = "ARTICOLI";
  g.name = "tbDcGroup";
  g.columns = {{"CODICE", ColType::Text, 20}, {"DESCR", ColType::Text, 40}};
  g.key = {"CODICE"};
  schema::declare({t, g});
}

class DataControlTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::PostgreSQL && !testsupport::pgAvailable())
      GTEST_SKIP() << "no PostgreSQL test cluster";
    declareTables();
    inst = std::make_unique<TempInstallation>(GetParam());
    path = inst->companyPath("001") + "ARTICOLI.mdf";
    other = inst->open(path);
    other->Execute(
        "INSERT INTO tbDcTest (CODICE, NOME, QTA, FLAG) VALUES ('A', 'Alfa', 1, 0), "
        "('B', 'Beta', 2, 1), ('C', 'Gamma', 3, 0)");
    other->Execute(
        "INSERT INTO tbDcGroup (CODICE, DESCR) VALUES ('A', 'uno'), ('B', 'due'), ('C', 'tre')");
    dat = std::make_unique<DataControl>(nullptr, "DatDc");
    dat->setConnectionString(inst->connectionString(path));
    dat->setRecordSource("SELECT * FROM tbDcTest ORDER BY ID");
    dat->Refresh();
  }
  void TearDown() override {
    dat.reset();
    other.reset();
    inst.reset();
  }
  QVariant otherValue(const QString& sql) {
    QSqlQuery q = other->exec(sql);
    return q.next() ? q.value(0) : QVariant("<no row>");
  }

  std::unique_ptr<TempInstallation> inst;
  QString path;
  Connection::Ptr other;
  std::unique_ptr<DataControl> dat;
};

TEST_P(DataControlTest, RefreshOpensTheRecordSourceAndForwardsMoves) {
  Recordset::Ptr rs = dat->recordset();
  ASSERT_TRUE(rs && rs->isOpen());
  EXPECT_EQ(dat->objectName(), "DatDc");
  EXPECT_EQ(rs->RecordCount(), 3);
  QSignalSpy moves(dat.get(), &DataControl::moveComplete);
  QSignalSpy changes(dat.get(), &DataControl::recordChangeComplete);
  rs->MoveNext();
  rs->field("NOME") = QString("Beta 2");
  rs->Update();
  ASSERT_EQ(moves.count(), 1);
  EXPECT_EQ(moves.at(0).at(0).toInt(), int(adRsnMoveNext));
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes.at(0).at(0).toInt(), int(adRsnUpdate));

  QSignalSpy captions(dat.get(), &DataControl::captionChanged);
  dat->setCaption("    Record 2 / 3");
  dat->setCaption("    Record 2 / 3");
  EXPECT_EQ(captions.count(), 1);
  dat->setTag("*");
  EXPECT_EQ(dat->Tag(), "*");

  // A recordset shown by a second data control is the same recordset.
  DataControl second(nullptr, "DatDc2");
  second.setRecordset(rs);
  QSignalSpy secondMoves(&second, &DataControl::moveComplete);
  rs->MoveFirst();
  EXPECT_EQ(secondMoves.count(), 1);
  // Replacing the shown recordset stops forwarding the old one's moves.
  QSignalSpy reset(dat.get(), &DataControl::recordsetChanged);
  dat->Refresh();
  EXPECT_EQ(reset.count(), 1);
  moves.clear();
  rs->MoveNext();
  EXPECT_EQ(moves.count(), 0);
}

TEST_P(DataControlTest, LineEditShowsTheRowAndWritesWhatTheUserTypes) {
  QLineEdit edit;
  edit.setObjectName("Text1");
  edit.show();
  FieldBinding* b = FieldBinding::bind(&edit, dat.get(), "NOME");
  ASSERT_EQ(FieldBinding::of(&edit), b);
  EXPECT_EQ(edit.text(), "Alfa");
  Recordset::Ptr rs = dat->recordset();

  // A value shown by the program is not an edit.
  EXPECT_EQ(rs->EditMode(), adEditNone);
  edit.setFocus();
  edit.end(false);
  QTest::keyClicks(&edit, " bis");
  EXPECT_EQ(rs->EditMode(), adEditInProgress);
  EXPECT_EQ(rs->field("NOME").toString(), "Alfa bis");
  EXPECT_EQ(edit.text(), "Alfa bis");

  // Moving saves the edit and shows the next row.
  rs->MoveNext();
  EXPECT_EQ(edit.text(), "Beta");
  EXPECT_EQ(otherValue("SELECT NOME FROM tbDcTest WHERE CODICE = 'A'").toString(), "Alfa bis");

  // A change made in code shows at once; CancelUpdate shows the old value again.
  rs->field("NOME") = QString("from code");
  EXPECT_EQ(edit.text(), "from code");
  rs->CancelUpdate();
  EXPECT_EQ(edit.text(), "Beta");

  // At EOF, and after Delete, nothing is shown.
  rs->MoveLast();
  rs->MoveNext();
  EXPECT_EQ(edit.text(), "");
  rs->MoveFirst();
  rs->Delete();
  EXPECT_EQ(edit.text(), "");
  rs->MoveNext();
  EXPECT_EQ(edit.text(), "Beta");

  // Rebinding replaces the binding; an absent field shows empty.
  FieldBinding::bind(&edit, dat.get(), "CODICE");
  EXPECT_EQ(edit.findChildren<FieldBinding*>().size(), 1);
  EXPECT_EQ(edit.text(), "B");
  FieldBinding::of(&edit)->setDataField("NOSUCHFIELD");
  EXPECT_EQ(edit.text(), "");
  EXPECT_TRUE(edit.isEnabled());
  QTest::keyClicks(&edit, "zz");
  EXPECT_EQ(rs->EditMode(), adEditNone);
}

TEST_P(DataControlTest, WidgetsWithAUserPropertyAreBoundToo) {
  QSpinBox spin;
  spin.setRange(0, 1000);
  QCheckBox check;
  FieldBinding::bind(&spin, dat.get(), "QTA");
  FieldBinding::bind(&check, dat.get(), "FLAG");
  Recordset::Ptr rs = dat->recordset();
  EXPECT_EQ(spin.value(), 1);
  EXPECT_FALSE(check.isChecked());
  rs->MoveNext();
  EXPECT_EQ(spin.value(), 2);
  EXPECT_TRUE(check.isChecked());
  EXPECT_EQ(rs->EditMode(), adEditNone);
  spin.setValue(42);  // as the user's arrows do
  check.setChecked(false);
  EXPECT_EQ(rs->field("QTA").toLongLong(), 42);
  EXPECT_EQ(rs->field("FLAG").toLongLong(), 0);
  rs->Update();
  EXPECT_EQ(otherValue("SELECT QTA FROM tbDcTest WHERE CODICE = 'B'").toInt(), 42);
  EXPECT_EQ(otherValue("SELECT FLAG FROM tbDcTest WHERE CODICE = 'B'").toInt(), 0);
}

TEST_P(DataControlTest, ModelShowsTheVisibleRowsAndSavesEdits) {
  RecordsetModel model(dat.get());
  Recordset::Ptr rs = dat->recordset();
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.columnCount(), 5);
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "NOME");
  EXPECT_EQ(model.headerData(0, Qt::Vertical).toInt(), 1);
  EXPECT_EQ(model.data(model.index(1, 2)).toString(), "Beta");
  EXPECT_TRUE(model.flags(model.index(1, 2)) & Qt::ItemIsEditable);

  QSignalSpy current(&model, &RecordsetModel::currentRowChanged);
  ASSERT_TRUE(model.setData(model.index(2, 2), QString("Gamma 2")));
  EXPECT_EQ(rs->currentVisibleRow(), 2);
  EXPECT_EQ(rs->EditMode(), adEditNone);
  EXPECT_EQ(otherValue("SELECT NOME FROM tbDcTest WHERE CODICE = 'C'").toString(), "Gamma 2");
  ASSERT_GE(current.count(), 1);
  EXPECT_EQ(current.last().at(0).toInt(), 2);
  EXPECT_TRUE(model.moveTo(0));
  EXPECT_EQ(rs->field("CODICE").toString(), "A");

  // Rows added, cancelled and deleted reach the model.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  rs->AddNew();
  EXPECT_EQ(model.rowCount(), 4);
  rs->field("CODICE") = QString("D");
  EXPECT_EQ(model.data(model.index(3, 1)).toString(), "D");  // the pending value
  rs->Update();
  EXPECT_FALSE(model.data(model.index(3, 0)).isNull());  // the assigned key
  rs->AddNew();
  rs->CancelUpdate();
  rs->MoveFirst();
  rs->Delete();
  EXPECT_EQ(inserted.count(), 2);
  EXPECT_EQ(removed.count(), 2);
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.rowCount(), rs->visibleRowCount());
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  rs->setFilter("QTA >= 2");
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(model.rowCount(), 2);

  // A row deleted by another workstation: setData fails and the edit stays pending.
  const QString code = model.data(model.index(0, 1)).toString();
  other->Execute("DELETE FROM tbDcTest WHERE CODICE = ?", {code});
  EXPECT_FALSE(model.setData(model.index(0, 2), QString("lost?")));
  EXPECT_EQ(rs->EditMode(), adEditInProgress);
  EXPECT_EQ(model.data(model.index(0, 2)).toString(), "lost?");
  rs->CancelUpdate();

  // A new recordset shown by the control resets the model.
  dat->setRecordSource(
      "SELECT g.CODICE, t.NOME FROM tbDcGroup g JOIN tbDcTest t ON t.CODICE = g.CODICE");
  dat->Refresh();
  EXPECT_EQ(model.columnCount(), 2);
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "C");
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.setData(model.index(0, 1), QString("x")));
  model.setReadOnly(true);
  dat->setRecordSource("SELECT * FROM tbDcTest");
  dat->Refresh();
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
}

TEST_P(DataControlTest, MaskedBoxBindsItsTypedCharacters) {
  platform::ui::MaskEdBox box(nullptr, "MaskEdBox1");
  box.setMask(">&&&");
  box.show();
  FieldBinding::bind(&box, dat.get(), "CODICE");
  EXPECT_EQ(box.Text(), "A__");
  EXPECT_EQ(box.ClipText(), "A");
  EXPECT_FALSE(box.DataChanged());
  Recordset::Ptr rs = dat->recordset();

  // Typing writes the characters without the prompts, in upper case.
  box.setFocus();
  box.setCursorPosition(1);
  QTest::keyClicks(&box, "xy");
  EXPECT_EQ(box.Text(), "AXY");
  EXPECT_TRUE(box.DataChanged());
  EXPECT_EQ(rs->field("CODICE").Value().toString(), "AXY");
  rs->Update();
  EXPECT_EQ(otherValue("SELECT CODICE FROM tbDcTest WHERE ID = 1").toString(), "AXY");

  // Moving shows the next row's value, which is no edit.
  rs->MoveNext();
  EXPECT_EQ(box.Text(), "B__");
  EXPECT_EQ(rs->EditMode(), adEditNone);
}

ZUMEL_BOTH_BACKENDS(DataControlTest);

}  // namespace
