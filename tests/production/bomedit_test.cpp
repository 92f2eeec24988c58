// The bill-editing procedures on a new installation, both backends: the kind of work of a task
// chosen in a combo tool (a table of choices: the kind it has, another kind, a centre that is
// gone, no choice) and the bill's data dialog over the caller's head, from its card on the
// head itself and from its list on a copy, with the controls the editable flag reaches.

#include "production/bomedit.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/production/tree_fixture.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

class BomEdit : public productiontest::BillTest {
 protected:
  void SetUp() override {
    BillTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    articoli->Execute(
        "INSERT INTO tbCC (CODICE, DESCRIZION, COSTOL1, COSTOL2, COSTOL3) VALUES (4, 'TORNIO', "
        "10, 20, 30)");
    card = addCard();
    articoli->Execute(
        "INSERT INTO tbFass (CODICE, CODICE_CC, NUMLAV_CC, DESCRIZ_CC, QUANT_CC, COSTUNIT_CC) "
        "VALUES (?, 4, 1, 'TORNITURA', 1, 10)",
        {card});
    host = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(host.get());
    bar = new ui::ToolBands(host.get(), layout, "ActiveBar1");
    combo = bar->addBand("Principale", ui::BandKind::ToolBar)
                ->addTool("Lavorazione", {.caption = "Lavorazione",
                                          .type = ui::ToolType::Combo,
                                          .items = {"SGROSSATURA", "FINITURA", "RETTIFICA"}});
  }
  void TearDown() override {
    host.reset();
    BillTest::TearDown();
  }
  db::RecordsetPtr task() {
    auto rs = db::Recordset::create();
    rs->Open("SELECT * FROM tbFass WHERE CODICE = " + QString::number(card), articoli);
    return rs;
  }
  QString stored() {
    QSqlQuery q = articoli->exec("SELECT NUMLAV_CC, COSTUNIT_CC FROM tbFass");
    return q.next() ? q.value(0).toString() + "/" + QString::number(q.value(1).toDouble())
                    : QString();
  }

 public:  // the cases reach the work centre through the fixture
  qlonglong card = 0;
  std::unique_ptr<QWidget> host;
  ui::ToolBands* bar = nullptr;
  ui::Tool* combo = nullptr;
};

TEST_P(BomEdit, TheChosenKindOfWorkGivesTheTaskItsCentresCost) {
  struct Case {
    const char* name;
    int choice;
    std::function<void(BomEdit&)> change;
    QString stored;
    int choiceAfter;
  };
  const std::vector<Case> cases = {
      {"the kind the task has changes nothing and keeps the choice", 0, {}, "1/10", 0},
      {"another kind takes its cost", 2, {}, "3/30", -1},
      {"a centre that is gone costs 0", 1,
       [](BomEdit& t) { t.articoli->Execute("DELETE FROM tbCC"); }, "2/0", -1},
      {"nothing chosen", -1, {}, "1/10", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    articoli->Execute("UPDATE tbFass SET NUMLAV_CC = 1, COSTUNIT_CC = 10");
    if (c.change) c.change(*this);
    combo->setListIndex(c.choice);
    ui::Dialogs::clearShown();
    production::ElabLavCentro(combo, task());
    EXPECT_TRUE(testsupport::boxTexts().isEmpty())
        << testsupport::boxTexts().join(" | ").toStdString();
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(combo->listIndex(), c.choiceAfter);
  }
}

// A bill's data dialog as a window that edits a bill's head would have it.
class TestBillDialog : public production::BillDataDialog {
 public:
  TestBillDialog() {
    for (const char* name : {"Label1", "ActiveBar31", "Frame1", "Text1"}) add(name);
    for (const char* name :
         {"MaskEdBox2", "MaskEdBox7", "MaskEdBox8", "MaskEdBox11", "MaskEdBox13"})
      numbers << add(name);
    dist = new db::DataControl(&dialog, "DatDist");
    mat = new db::DataControl(&dialog, "DatMat");
  }
  QDialog& window() override { return dialog; }
  db::DataControl* DatDist() override { return dist; }
  db::DataControl* DatMat() override { return mat; }
  QList<QWidget*> numberFields() override { return numbers; }
  QList<QWidget*> controls() override { return all; }
  void unload() override { ++unloads; }

  QWidget* add(const char* name) {
    auto* w = new QLineEdit(&dialog);
    w->setObjectName(QLatin1String(name));
    all << w;
    return w;
  }

  QDialog dialog;
  db::DataControl* dist;
  db::DataControl* mat;
  QList<QWidget*> all, numbers;
  int unloads = 0;
};

class BillDataDialogTest : public productiontest::BillTest {
 protected:
  void SetUp() override {
    BillTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* code : {"A1", "A2", "A3"}) addBill(addArticle(code), code);
    varie = started.inst->open(core::session().PathAltro + "VARIE.mdf");
    varie->Execute("DELETE FROM tbMateriali");
    varie->Execute("INSERT INTO tbMateriali (XXX) VALUES ('OTTONE'), ('ACCIAIO')");
    header = std::make_unique<db::DataControl>(nullptr, "DatDist");
    header->setConnectionString(
        started.inst->connectionString(core::session().PathDitta + "ARTICOLI.mdf"));
    header->setRecordSource("SELECT * FROM tbDist ORDER BY CODICE");
    header->Refresh();
    header->recordset()->MoveNext();  // on A2
    tab = std::make_unique<ui::SSTab>();
    tab->addTab(new QWidget, "Elenco");
    tab->addTab(new QWidget, "Scheda");
  }
  void TearDown() override {
    header.reset();
    tab.reset();
    varie.reset();
    BillTest::TearDown();
  }
  // What the dialog showed while it was up.
  struct Seen {
    bool shown = false;
    QString caption, code;
    bool sameHead = false;
    long callerRows = 0;
    QStringList materials;
    QStringList enabled;
  };
  Seen show(TestBillDialog& d, int mode, int callerTab, bool editable) {
    tab->setTab(callerTab);
    Seen seen;
    QTimer::singleShot(0, [&] {
      if (!d.dialog.isVisible()) return;
      seen.shown = true;
      seen.caption = d.dialog.windowTitle();
      const db::RecordsetPtr head = d.dist->recordset();
      seen.code = head->field("CODICE").Value().toString();
      seen.sameHead = head == header->recordset();
      seen.callerRows = header->recordset()->RecordCount();
      const db::RecordsetPtr m = d.mat->recordset();
      for (m->MoveFirst(); !m->eof(); m->MoveNext()) seen.materials << m->field("XXX").toString();
      for (QWidget* w : d.all)
        if (w->isEnabled()) seen.enabled << w->objectName();
      d.dialog.close();
    });
    db::ConnectionPtr cn;
    QString command;
    int flag = 0;
    production::VisDatiDist(d, cn, command, flag, QVariant(), mode, tab.get(), header.get(),
                            editable);
    testsupport::settle();
    return seen;
  }

  db::Connection::Ptr varie;
  std::unique_ptr<db::DataControl> header;
  std::unique_ptr<ui::SSTab> tab;
};

// From the card (tab 1), mode 0: the dialog edits the caller's head itself; a read-only call
// disables all but the labels, the toolbar, the frame and the three fields of their own.
TEST_P(BillDataDialogTest, FromTheCardTheDialogEditsTheHeadItself) {
  TestBillDialog d;
  const Seen seen = show(d, 0, 1, false);
  ASSERT_TRUE(seen.shown) << testsupport::boxTexts().join(" | ").toStdString();
  EXPECT_EQ(seen.caption, core::DizionMsg(1378));
  EXPECT_EQ(seen.code, "A2");
  EXPECT_TRUE(seen.sameHead);
  EXPECT_EQ(seen.callerRows, 3);
  EXPECT_EQ(seen.materials, (QStringList{"ACCIAIO", "OTTONE"}));
  EXPECT_EQ(seen.enabled, (QStringList{"Label1", "ActiveBar31", "Frame1", "MaskEdBox7",
                                       "MaskEdBox8", "MaskEdBox11"}));
  EXPECT_EQ(d.unloads, 1);
}

// From the list (tab 0), mode 1: the head is taken for the dialog and the dialog edits a copy;
// afterwards the caller's list is back on the same head.
TEST_P(BillDataDialogTest, FromTheListTheHeadIsTakenAndGivenBack) {
  TestBillDialog d;
  const Seen seen = show(d, 1, 0, true);
  ASSERT_TRUE(seen.shown) << testsupport::boxTexts().join(" | ").toStdString();
  EXPECT_EQ(seen.code, "A2");
  EXPECT_FALSE(seen.sameHead);
  EXPECT_EQ(seen.callerRows, 1);
  EXPECT_EQ(seen.enabled.size(), d.all.size());
  EXPECT_EQ(header->recordset()->RecordCount(), 3);
  EXPECT_EQ(header->recordset()->field("CODICE").Value().toString(), "A2");
  EXPECT_EQ(d.unloads, 1);
}

// No current head: message 4 and no dialog.
TEST_P(BillDataDialogTest, WithoutACurrentHeadMessage4) {
  header->recordset()->MoveLast();
  header->recordset()->MoveNext();
  TestBillDialog d;
  ui::Dialogs::clearShown();
  EXPECT_FALSE(show(d, 0, 1, true).shown);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(4)});
}

ZUMEL_BOTH_BACKENDS(BomEdit);
ZUMEL_BOTH_BACKENDS(BillDataDialogTest);

}  // namespace
