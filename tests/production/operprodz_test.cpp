// The production-operator picker on a new installation, both backends: the operators listed by
// name, the one confirmed handed to the calling window in each mode, a cancel that clears a
// labour row's operator and changes nothing in the other modes.

#include "production/operprodz.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "pickers/frmSeekXXX.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "tests/production/production_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// A calling window of modes 1 and 3: its operator list, the cost box with the totals it
// recomputes, the option that takes the cost, and the two search fields.
class OperatorCaller : public QWidget, public production::OperatorTarget {
 public:
  // The controls are children of the window and go with it. The option starts unchecked, so a new
  // caller does not take the cost until a test checks it.
  OperatorCaller() {
    Option2 = new QRadioButton(this);
    MaskEdBox4 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox4"));
    Text1 = new QLineEdit(this);
    MaskEdBox88 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox88"));
  }
  // A line arrives with its parts joined by tabs: code and name, then the cost if the caller takes
  // it.
  void addOperatorLine(const QString& line) override { FGridFA << line; }
  bool takesUnitCost() const override { return Option2->isChecked(); }
  void setUnitCost(const QVariant& cost) override { MaskEdBox4->setText(cost.toString()); }
  // Copies whatever the cost box holds at that moment, so totals shows the new cost only if
  // setUnitCost was called first. This makes the order of the two calls visible to the test.
  void CalcTot() override { totals = MaskEdBox4->text(); }
  void setOperator(const QString& code, const QString& name) override {
    Text1->setText(code);
    MaskEdBox88->setText(name);
  }

  QStringList FGridFA;
  QRadioButton* Option2;
  ui::MaskEdBox* MaskEdBox4;
  QLineEdit* Text1;
  ui::MaskEdBox* MaskEdBox88;
  QString totals;  // the cost CalcTot found
};

// Every test follows the same order: play() sets up what the user will do in the picker, then
// OperProduz opens it, and the test looks at the caller or the row. While the picker is open,
// play() also records its title, tag, visible columns and names, which the first test checks. Each
// play() serves a single opening, so it is repeated before every call.
class OperatorPicker : public productiontest::ProductionTest {
 protected:
  void SetUp() override {
    ProductionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // VERDI goes in first, so a list that starts with BIANCHI is sorted by name and not by entry.
    for (const char* name : {"VERDI", "BIANCHI"})
      articoli->Execute(
          "INSERT INTO tbOperat (NOMINATIVO, REPARTO, QUALIFICA, COSTUNIT) VALUES (?, 'OFFICINA', "
          "'TORNITORE', 25.5)",
          {name});
    // The code is not part of the insert, so it is read back for the comparisons.
    QSqlQuery q = articoli->exec("SELECT CODICE FROM tbOperat WHERE NOMINATIVO = 'VERDI'");
    ASSERT_TRUE(q.next());
    verdi = q.value(0).toString();
  }
  // The picker played: the list as shown, then `name` confirmed with F2, or a cancel (Esc)
  // when `name` is empty.
  void play(const QString& name) {
    // name is captured by copy because the action runs later, when play() has already returned and
    // a reference to its parameter would be dangling.
    testsupport::whenModalShown<pickers::frmSeekXXX>([this, name](pickers::frmSeekXXX& p) {
      // Emptied on each opening, since a test may open the picker several times and would
      // otherwise gather the names twice.
      listed.clear();
      db::Recordset::Ptr rs = p.DatXXX->recordset();
      for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
        listed << rs->field("NOMINATIVO").Value().toString();
      caption = p.windowTitle();
      tag = ui::Tag(&p);
      columns.clear();
      for (int i = 0; i < p.GridXXX->Columns().Count(); ++i)
        if (p.GridXXX->Columns()[i].Visible()) columns << p.GridXXX->Columns()[i].Caption();
      // The key press below may close and destroy the picker. The QPointer turns null in that
      // case, so the last check does not touch a dead window.
      QPointer<pickers::frmSeekXXX> still(&p);
      if (name.isEmpty()) {
        QTest::keyClick(p.MaskEdBox1, Qt::Key_Escape);
      } else {
        // The walk above left the recordset past its end, and Find searches onward from the
        // current row.
        rs->MoveFirst();
        rs->Find("NOMINATIVO = '" + name + "'");
        ASSERT_FALSE(rs->eof());
        QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
      }
      // If the key did not close the picker it is cancelled here, as OperProduz would otherwise
      // wait in the modal window and the test would hang.
      if (still && still->isVisible()) still->cancel();
    });
  }

  QString verdi;
  QStringList listed, columns;
  QString caption, tag;
};

TEST_P(OperatorPicker, ModeOneAddsTheLineWithTheCostOnlyWhileTheCallerTakesIt) {
  OperatorCaller caller;
  play("VERDI");
  production::OperProduz(1, &caller, nullptr);
  EXPECT_EQ(listed, (QStringList{"BIANCHI", "VERDI"}));
  EXPECT_EQ(tag, "Operatori (Produzione)");
  EXPECT_EQ(caption, core::DizionMsg(1138));
  EXPECT_EQ(columns.mid(0, 4), (QStringList{"Cod.", "Nominativo", "Reparto", "Qualifica"}));
  EXPECT_EQ(caller.FGridFA, QStringList{verdi + "\tVERDI"});
  // The option is unchecked, so no cost reached the box and CalcTot left no total.
  EXPECT_TRUE(caller.totals.isEmpty());

  caller.Option2->setChecked(true);
  play("VERDI");
  production::OperProduz(1, &caller, nullptr);
  // The line is added after the first one, now with the cost as a third part. value() gives an
  // empty string if it is missing, so the check fails without reading past the list.
  EXPECT_EQ(caller.FGridFA.value(1), verdi + "\tVERDI\t25.5");
  EXPECT_EQ(caller.totals, "25.5");

  play(QString());
  production::OperProduz(1, &caller, nullptr);
  // The cancel adds nothing; the two lines are those of the earlier confirmations.
  EXPECT_EQ(caller.FGridFA.size(), 2);
  EXPECT_TRUE(testsupport::boxTexts().isEmpty())
      << testsupport::boxTexts().join(" | ").toStdString();
}

TEST_P(OperatorPicker, ModeThreeFillsTheTwoFieldsAndACancelLeavesThem) {
  OperatorCaller caller;
  play("VERDI");
  production::OperProduz(3, &caller, nullptr);
  EXPECT_EQ(caller.Text1->text(), verdi);
  EXPECT_EQ(caller.MaskEdBox88->text(), "VERDI");
  // The fields still hold VERDI from the first run, so a cancel that blanked them would show.
  play(QString());
  production::OperProduz(3, &caller, nullptr);
  EXPECT_EQ(caller.Text1->text(), verdi);
  EXPECT_EQ(caller.MaskEdBox88->text(), "VERDI");
}

// Mode 2 writes into the labour row the caller passes: the chosen operator, or 0 on a cancel.
TEST_P(OperatorPicker, ModeTwoSetsTheRowsOperatorAndACancelClearsIt) {
  const core::Session& s = core::session();
  const QString rowsTable = "tbComm" + s.AnnoSuff;
  auto commesse = started.inst->open(s.PathDitta + "COMMESSE.mdf");
  // The row begins with operator 7, which is neither empty nor the 0 that a cancel writes.
  commesse->Execute("INSERT INTO " + rowsTable + " (NUMERO_DOC, CODICE_OPER) VALUES (1, 7)");
  db::Connection::Ptr cn;
  db::Recordset::Ptr rows;
  // Opens the row through a connection of its own; cn and rows are filled in by the call, and 0
  // means success.
  ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, s.PathDitta + "COMMESSE.mdf",
                            "SELECT * FROM " + rowsTable + " WHERE NUMERO_DOC = 1", cn, rows),
            0);
  // Reads the table through the other connection, so it sees what was really stored and not just a
  // value pending in rows.
  auto stored = [&] {
    QSqlQuery q = commesse->exec("SELECT CODICE_OPER FROM " + rowsTable);
    return q.next() ? q.value(0).toString() : QString();
  };
  play("VERDI");
  // This mode needs no calling window: the target is null and the row is the only place written
  // to.
  production::OperProduz(2, nullptr, rows);
  EXPECT_EQ(stored(), verdi);
  play(QString());
  production::OperProduz(2, nullptr, rows);
  EXPECT_EQ(stored(), "0");
  EXPECT_TRUE(testsupport::boxTexts().isEmpty())
      << testsupport::boxTexts().join(" | ").toStdString();
}

ZUMEL_BOTH_BACKENDS(OperatorPicker);

}  // namespace
