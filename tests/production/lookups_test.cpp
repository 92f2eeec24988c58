// The production lookups on a new installation, both backends: a work centre chosen for a
// job-order labour row writes its cost and totals, a launch's phases are listed by its type,
// and a cancelled lookup writes nothing.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSqlQuery>

#include "core/session/session.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "production/frmProduz1.h"
#include "tests/production/production_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// Each test puts a recordset into datP as the caller's row, opens a lookup by name with run, plays
// the user inside it, and then reads the same recordset to see what the lookup wrote. caller
// carries the pointers to the window and to datP, so the recordset must be in datP before run is
// called. The fixture keeps its own reference in record, which lets the checks read the row after
// the lookup has closed.
class Lookups : public productiontest::ProductionTest {
 protected:
  void SetUp() override {
    ProductionTest::SetUp();
    // A skip or fatal failure in the base SetUp only leaves that function, so without this check
    // the code below would go on with a half-made installation.
    if (IsSkipped() || HasFatalFailure()) return;
    datP = new db::DataControl(&callerWindow, "DatP");
    caller.window = &callerWindow;
    caller.DatP = datP;
  }
  void TearDown() override {
    // Members live until the fixture is destroyed, which is after TearDown; this reference is
    // dropped earlier, before the base class takes the installation down.
    record.reset();
    ProductionTest::TearDown();
  }
  // The action is registered first because the lookup is modal: ElabXXXRT comes back only once the
  // window is closed, so act has to end by confirming or leaving.
  void run(const QString& name, const std::function<void(production::frmProduz1&)>& act) {
    testsupport::whenModalShown<production::frmProduz1>(act);
    production::ElabXXXRT(new production::frmProduz1, name, caller);
  }
  void confirm(production::frmProduz1& w) {
    testsupport::click(w.ActiveBar31->tool("Principale", "Conferma"));
  }

  QWidget callerWindow;
  db::DataControl* datP = nullptr;
  db::RecordsetPtr record;
  production::ProductionCaller caller;
};

TEST_P(Lookups, AWorkCentreForAJobOrderRowWritesItsCostAndTotals) {
  articoli->Execute("INSERT INTO tbCC (DESCRIZION, UNITA_MIS1, COSTOL1) VALUES ('TORNIO', 'H', 8)");
  articoli->Execute(
      "INSERT INTO tbCC (DESCRIZION, UNITA_MIS1, COSTOL1) VALUES ('FRESA', 'H', 12.5)");
  const core::Session& s = core::session();
  auto commesse = started.inst->open(s.PathDitta + "COMMESSE.mdf");
  // SCONTO1 starts at 5 so that both outcomes can be seen: still 5 after the cancel, 0 after a
  // centre is chosen.
  commesse->Execute("INSERT INTO tbComm" + s.AnnoSuff +
                    " (NUMERO_DOC, TIPO, QUANTITA, CODICE_IVA, SCONTO1) VALUES (1, 'L', 3, 22, 5)");
  record = db::Recordset::create();
  record->Open("SELECT * FROM tbComm" + s.AnnoSuff, commesse);
  datP->setRecordset(record);
  // Cancelled: nothing written.
  run("Ricerca Centri (Commesse)", [](production::frmProduz1& w) {
    testsupport::click(w.ActiveBar31->tool("Principale", "Uscita"));
  });
  // An edit begun and left open would show here even if no field had changed yet.
  EXPECT_EQ(record->EditMode(), db::adEditNone);
  EXPECT_EQ(record->field("SCONTO1").toDouble(), 5);
  int listed = 0;
  run("Ricerca Centri (Commesse)", [&](production::frmProduz1& w) {
    listed = w.DatXXX->recordset()->RecordCount();
    // Three letters are enough, as FRESA is the only one of the two centres that begins with them.
    testsupport::focusAndType(w.MaskEdDescr, "FRE");
    confirm(w);
  });
  EXPECT_EQ(listed, 2);
  EXPECT_EQ(record->field("DESCRIZION").toString(), "FRESA");
  EXPECT_DOUBLE_EQ(record->field("PREZZ_ACQU").toDouble(), 12.5);
  // Cost times quantity, 12.5 x 3 = 37.5. With the old discount of 5 percent still applied it
  // would be 35.625.
  EXPECT_DOUBLE_EQ(record->field("PREZZ_VEND").toDouble(), 37.5);
  // 37.5 x 1.22 = 45.75, from the row's CODICE_IVA of 22.
  EXPECT_DOUBLE_EQ(record->field("PREZZ_IVATO").toDouble(), 45.75);
  EXPECT_DOUBLE_EQ(record->field("SCONTO1").toDouble(), 0);
  EXPECT_EQ(record->field("NUMLAV").toLongLong(), 1);
  EXPECT_EQ(record->field("UNITA_MIS1").toString(), "H");
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_P(Lookups, ALaunchsPhasesAreListedByItsType) {
  const qlonglong launch = addLaunch();
  // The centre code is the state plus one, so state 0 gives code 1 and state 2 gives code 3, and
  // the code written back tells which phase was taken.
  for (int state : {0, 2})
    produz->Execute(
        "INSERT INTO tbLancf (CODLANC, CODICE, CODICE_CC, DESCRIZ_CC, Stato) VALUES "
        "(?, 'A', ?, 'FASE', ?)",
        {launch, state + 1, state});
  // The caller's record: a production window's, which names its launch and type.
  record = db::Recordset::create();
  for (const char* f : {"CODLANC", "TIPO", "CODICE_CC", "DESCRIZ_CC", "NUMLAV_CC", "RIFDIST",
                        "CODSCHED", "UNITA_MIS1"})
    record->appendField(f);
  record->Open();
  record->AddNew();
  record->field("CODLANC") = launch;
  record->Update();
  datP->setRecordset(record);
  struct Case {
    QString type;
    int listed;
  };
  // "Produzione" lists just the phase in state 0, while "Qualità" lists both.
  for (const Case& c : {Case{"Produzione", 1}, Case{"Qualità", 2}}) {
    record->field("TIPO") = c.type;
    // Starts at -1 so that a lookup that never opened is not mistaken for an empty list.
    int listed = -1;
    run("Centri (Produzione)", [&](production::frmProduz1& w) {
      listed = w.DatXXX->recordset()->RecordCount();
      // The last row differs between the cases: code 1 when one phase is listed, code 3 when both
      // are.
      w.DatXXX->recordset()->MoveLast();
      confirm(w);
    });
    EXPECT_EQ(listed, c.listed) << c.type.toStdString();
    EXPECT_EQ(record->field("CODICE_CC").toString(), QString::number(c.listed == 2 ? 3 : 1));
  }
}

ZUMEL_BOTH_BACKENDS(Lookups);

}  // namespace
