// Data controls and the grid model over their recordsets, on real databases.
#include "platform/db/datacontrol.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <vector>

#include "tests/support/datacontrol_fixture.h"

using namespace platform::db;
using testsupport::DataControlTest;

namespace {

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

struct ErrorHandlersCase {
  const char* name;
  std::vector<bool> clears;  // one handler per entry, in connection order: clears the flag
  bool boxWanted;            // reportError's answer
};

// The error event's flag: set when the handlers start, cleared by one that shows its own box;
// the handlers run in order and each sees what the earlier ones left.
TEST_P(DataControlTest, TheErrorEventTellsWhetherTheBoxIsStillWanted) {
  const std::vector<ErrorHandlersCase> cases = {
      {"no handler", {}, true},
      {"a handler that leaves the flag", {false}, true},
      {"a handler that shows its box", {true}, false},
      {"a second handler after the box", {true, false}, false},
  };
  for (const ErrorHandlersCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataControl control(nullptr, "DatErr");
    std::vector<bool> seen;
    for (bool clears : c.clears)
      QObject::connect(&control, &DataControl::error,
                       [&seen, clears](int number, const QString& text, bool& showBox) {
                         EXPECT_EQ(number, 3251);
                         EXPECT_EQ(text, "refused");
                         seen.push_back(showBox);
                         if (clears) showBox = false;
                       });
    EXPECT_EQ(control.reportError(3251, "refused"), c.boxWanted);
    ASSERT_EQ(seen.size(), c.clears.size());
    if (!seen.empty()) {
      EXPECT_TRUE(seen.front());
    }
  }
}

ZUMEL_BOTH_BACKENDS(DataControlTest);

}  // namespace
