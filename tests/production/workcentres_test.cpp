// The work-centres window as a user reaches it from the main window of a new demo
// installation, on both backends: the first centre made on an empty list, the card's lock
// against a second workstation, deletion guarded by the work cards' tasks and taking the
// customer percentages with it, the percentage rows, and the completeness warning.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "pickers/frmSeekCF.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/frmSttpV.h"
#include "production/frmPrdCC.h"
#include "shell/princcc.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/main_window.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using production::frmPrdCC;
using testsupport::boxTexts;

class WorkCentres : public ::testing::TestWithParam<db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    started.start(GetParam(), {}, [](shell::InstallationOptions& o) { o.demo = true; });
    if (HasFatalFailure()) return;
    articoli = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  }
  void TearDown() override {
    if (window) testsupport::closeAndDelete(window);
    articoli.reset();
    started.stop();
  }

  ui::Tool* mainTool() const {
    return started.main->ActiveBarPrc->tool(QStringLiteral("Anagrafiche"),
                                            QStringLiteral("Centri di Lavoro"));
  }
  // "Centri di Lavoro" clicked on the main window: the window it registered.
  frmPrdCC* open() {
    ui::Dialogs::clearShown();
    testsupport::click(mainTool());
    testsupport::settle();
    window = qobject_cast<frmPrdCC*>(core::formAperti().find(QStringLiteral("Quattroccin")));
    return window;
  }
  // The window opened with its list on the centre `code`.
  frmPrdCC* openAt(qlonglong code) {
    if (!open()) return nullptr;
    moveTo(code);
    return window;
  }
  ui::Tool* tool(const char* name) const {
    return window->ActiveBarPrc->tool(QStringLiteral("Principale"), QString::fromUtf8(name));
  }
  ui::Tool* rateTool(const char* name) const {
    return window->ActiveBar21->tool(QStringLiteral("Principale"), QString::fromUtf8(name));
  }
  // A click on a tab of the window's tab control.
  void clickTab(int tab) {
    QTabBar* bar = window->SSTab1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    testsupport::settle();
  }
  qlonglong addCentre(const QString& description, const QVariant& type1, double cost1,
                      const QVariant& unit) {
    articoli->Execute(
        "INSERT INTO tbCC (DESCRIZION, TIPOLAV1, COSTOL1, UNITA_MIS1) VALUES (?, ?, ?, ?)",
        {description, type1, cost1, unit});
    QSqlQuery q = articoli->exec("SELECT MAX(CODICE) FROM tbCC");
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  QStringList read(const QString& sql) {
    QSqlQuery q = articoli->exec(sql);
    QStringList out;
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString().trimmed();
      out << cells.join('|');
    }
    return out;
  }
  void moveTo(qlonglong code) {
    db::Recordset::Ptr rs = window->DatCC->recordset();
    rs->MoveFirst();
    rs->Find("CODICE = " + QString::number(code));
    ASSERT_FALSE(rs->eof()) << code;
  }
  static QString msg(int n) { return core::DizionMsg(n); }

  testsupport::LoggedInMain started;
  db::Connection::Ptr articoli;
  QPointer<frmPrdCC> window;
};

TEST_P(WorkCentres, TheMainToolOpensTheWindowOnceAndComesBackAfterIt) {
  ASSERT_NE(mainTool(), nullptr);
  ASSERT_TRUE(mainTool()->enabled());
  frmPrdCC* w = open();
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(ui::Tag(w), "Centri di Lavoro");
  EXPECT_EQ(w->windowTitle(), msg(1470));
  EXPECT_FALSE(mainTool()->enabled());
  // "Stampa" on the list shows the centres' report, which reads tbCC itself.
  testsupport::click(tool("Stampa"));
  QStringList reports;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<print::frmSttpV*>(top); v && v->isVisible()) {
      reports << v->Text1->text().toLower().section('\\', -1);
      v->close();
    }
  EXPECT_EQ(reports, QStringList{"centri.rpt"}) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(w->DatCC->RecordSource(),
            "SELECT CODICE, DESCRIZION, UNITA_MIS1, TIPOLAV1, COSTOL1, RETE, PATHH FROM tbCC "
            "ORDER BY CODICE");
  w->close();
  testsupport::settle();
  EXPECT_EQ(core::formAperti().find(QStringLiteral("Quattroccin")), nullptr);
  EXPECT_TRUE(mainTool()->enabled());
}

// An empty list: nothing to delete, no card; "Crea" makes the first centre with the unit of
// code 0 and opens its card; back on the list it is the current row; the card's edits are
// written when the window is closed with the card open.
TEST_P(WorkCentres, TheFirstCentreIsMadeOnAnEmptyListAndItsCardIsWrittenOnClosing) {
  frmPrdCC* w = open();
  ASSERT_NE(w, nullptr);
  testsupport::click(tool("Cancella"));
  EXPECT_EQ(boxTexts(), QStringList{msg(5)});
  clickTab(1);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  ui::Dialogs::clearShown();

  testsupport::click(tool("Crea"));
  ASSERT_EQ(w->SSTab1->Tab(), 1) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(w->lockFlag(), -1);
  EXPECT_FALSE(tool("Crea")->enabled());
  EXPECT_FALSE(tool("Cancella")->enabled());
  const QStringList made = read("SELECT CODICE, UNITA_MIS1 FROM tbCC");
  ASSERT_EQ(made.size(), 1);
  const QString code = made.first().section('|', 0, 0);
  EXPECT_EQ(made.first().section('|', 1), "ORE");
  EXPECT_EQ(w->Text1->text(), code);
  EXPECT_EQ(w->Combo1->currentText(), "ORE");
  ASSERT_EQ(QApplication::focusWidget(), w->MaskEdBox1);
  QTest::keyClicks(w->MaskEdBox1, "pressa");
  QTest::keyClick(w->MaskEdBox1, Qt::Key_Tab);
  clickTab(0);
  ASSERT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_TRUE(tool("Crea")->enabled());
  EXPECT_EQ(w->DatCC->recordset()->field("CODICE").Value().toString(), code);
  EXPECT_EQ(read("SELECT DESCRIZION FROM tbCC"), QStringList{"PRESSA"});

  clickTab(1);
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  w->MaskEdBox1->setFocus();
  testsupport::type(w->MaskEdBox1, "TORNIO");
  QTest::keyClick(w->MaskEdBox1, Qt::Key_Tab);
  w->close();
  testsupport::settle();
  EXPECT_EQ(read("SELECT DESCRIZION FROM tbCC"), QStringList{"TORNIO"});
  // A new centre never warns, nor does the tab switch.
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// A second workstation holding a centre keeps this one on the list, told who holds it; another
// centre can still be opened and edited.
TEST_P(WorkCentres, ACentreHeldElsewhereStaysOnTheListAndAnotherCanBeEdited) {
  const qlonglong held = addCentre("PRESSA", "STAMPAGGIO", 10, "ORE");
  const qlonglong free = addCentre("TORNIO", "TORNITURA", 12, "ORE");
  testsupport::LockedElsewhere other(articoli,
                                     "SELECT * FROM tbCC WHERE CODICE = " + QString::number(held));
  ASSERT_TRUE(other.locked());
  frmPrdCC* w = open();
  ASSERT_NE(w, nullptr);
  moveTo(held);
  clickTab(1);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_EQ(w->lockFlag(), 0);
  const QString shown = boxTexts().join("|");
  EXPECT_TRUE(shown.contains("ANNA") && shown.contains("WS-B")) << shown.toStdString();
  ui::Dialogs::clearShown();
  moveTo(free);
  clickTab(1);
  ASSERT_EQ(w->SSTab1->Tab(), 1) << boxTexts().join(" | ").toStdString();
  w->MaskEdBox16->setFocus();
  QTest::keyClicks(w->MaskEdBox16, "turno unico");
  QTest::keyClick(w->MaskEdBox16, Qt::Key_Tab);
  clickTab(0);
  EXPECT_EQ(read("SELECT NOTE FROM tbCC WHERE CODICE = " + QString::number(free)),
            QStringList{"turno unico"});
}

// A centre that a task of a work card uses stays, the message naming the task's card; an unused
// one goes with its customer percentages, and the next centre gets a code never used before.
TEST_P(WorkCentres, DeletionIsRefusedForACentreInUseAndTakesThePercentagesOtherwise) {
  const qlonglong used = addCentre("PRESSA", "STAMPAGGIO", 10, "ORE");
  const qlonglong unused = addCentre("TORNIO", "TORNITURA", 12, "ORE");
  articoli->Execute("INSERT INTO tbFass (CODICE, CODICE_CC, NUMLAV_CC) VALUES (77, ?, 1)", {used});
  articoli->Execute("INSERT INTO tbCCSc (CODICE, CODICE_CF, SCON_RICAR) VALUES (?, 12, 5)",
                    {unused});
  frmPrdCC* w = open();
  ASSERT_NE(w, nullptr);
  moveTo(used);
  ui::Dialogs::clearShown();
  testsupport::click(tool("Cancella"));
  EXPECT_EQ(boxTexts(), QStringList{msg(466) + " 77!"});
  EXPECT_EQ(read("SELECT COUNT(*) FROM tbCC"), QStringList{"2"});

  moveTo(unused);
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(tool("Cancella"));
  EXPECT_EQ(boxTexts(), QStringList{msg(3)});
  EXPECT_EQ(read("SELECT CODICE FROM tbCC"), QStringList{QString::number(used)});
  EXPECT_EQ(read("SELECT COUNT(*) FROM tbCCSc"), QStringList{"0"});

  testsupport::click(tool("Crea"));
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  EXPECT_EQ(w->Text1->text().toLongLong(), unused + 1);
}

// Two percentage rows for one customer are both kept, in a catalog this build made and in one
// whose percentage table an earlier build made with the customer in its key.
TEST_P(WorkCentres, TwoPercentageRowsForOneCustomerAreSaved) {
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "older catalog" : "new catalog");
    if (older) {
      namespace schema = db::schema;
      const schema::TableDef now = *schema::find("tbCCSc", "ARTICOLI");
      schema::TableDef before = now;
      before.columns = {{"CODICE", schema::ColType::Integer},
                        {"CODICE_CF", schema::ColType::Integer},
                        {"SCON_RICAR", schema::ColType::Text, 10}};
      before.key = {"CODICE", "CODICE_CF"};
      before.indexes = {};
      articoli->Execute("DROP TABLE tbCCSc");
      schema::redeclareForTests(before);
      schema::ensureCatalog(*articoli, true);
      schema::redeclareForTests(now);
      ASSERT_EQ(read("SELECT COUNT(*) FROM tbCCSc"), QStringList{"0"});
      db::Connection::clearPool();
      articoli = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
      schema::ensureCatalog(*articoli, true);
    }
    articoli->Execute("DELETE FROM tbCC");
    const qlonglong centre = addCentre("PRESSA", "STAMPAGGIO", 10, "ORE");
    frmPrdCC* w = open();
    ASSERT_NE(w, nullptr);
    moveTo(centre);
    clickTab(1);
    ASSERT_EQ(w->SSTab1->Tab(), 1) << boxTexts().join(" | ").toStdString();
    for (int i = 0; i < 2; ++i) {
      testsupport::click(rateTool("Crea"));
      testsupport::typeIntoCell(w->GridMov, i, 0, "12");
      testsupport::typeIntoCell(w->GridMov, i, 1, QString::number(5 + i));
    }
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(read("SELECT CODICE, CODICE_CF, SCON_RICAR FROM tbCCSc ORDER BY SQZ"),
              (QStringList{QString::number(centre) + "|12|5", QString::number(centre) + "|12|6"}));
    w->close();
    testsupport::settle();
    articoli->Execute("DELETE FROM tbCCSc");
  }
}

// The button of the customer cell opens the customer picker, whose choice is the row's customer;
// a suspended customer is refused and the row keeps its customer.
TEST_P(WorkCentres, TheCustomerButtonTakesTheChosenCustomerButNotASuspendedOne) {
  auto clienti = started.inst->open(core::session().PathDitta + "CLIENTI.mdf");
  clienti->Execute("INSERT INTO tbClienti (NOMINATIVO, SOSP_CF) VALUES ('ATTIVO', 0)");
  clienti->Execute("INSERT INTO tbClienti (NOMINATIVO, SOSP_CF) VALUES ('SOSPESO', 1)");
  auto codeOf = [&](const char* name) {
    QSqlQuery q = clienti->exec("SELECT CODICE FROM tbClienti WHERE NOMINATIVO = ?", {name});
    return q.next() ? q.value(0).toLongLong() : -1;
  };
  const qlonglong centre = addCentre("PRESSA", "STAMPAGGIO", 10, "ORE");
  frmPrdCC* w = openAt(centre);
  ASSERT_NE(w, nullptr);
  clickTab(1);
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  testsupport::click(rateTool("Crea"));
  struct Case {
    const char* name;
    QStringList boxes;
    qlonglong stored;
  };
  const qlonglong active = codeOf("ATTIVO");
  for (const Case& c : {Case{"ATTIVO", {}, active}, Case{"SOSPESO", {msg(203)}, active}}) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    const qlonglong code = codeOf(c.name);
    testsupport::whenModalShown<pickers::frmSeekCF>(
        [code](pickers::frmSeekCF& p) {
          db::Recordset::Ptr rs = p.DatSeekCF->recordset();
          rs->Find("CODICE = " + QString::number(code), 0, db::adSearchForward,
                   db::adBookmarkFirst);
          ASSERT_FALSE(rs->eof());
          QPointer<pickers::frmSeekCF> still(&p);
          QTest::keyClick(p.MaskEdBox2, Qt::Key_F2);
          // A refused customer leaves the picker open: the user leaves it.
          if (still && still->isVisible()) still->cancel();
        },
        5);
    w->GridMov->setFocus();
    w->GridMov->setCurrentIndex(w->GridMov->model()->index(0, 0));
    const QRect button = w->GridMov->buttonRect(0, 0);
    ASSERT_FALSE(button.isEmpty());
    QTest::mouseClick(w->GridMov->viewport(), Qt::LeftButton, {}, button.center());
    testsupport::settle();
    EXPECT_EQ(boxTexts(), c.boxes);
    EXPECT_EQ(read("SELECT CODICE_CF FROM tbCCSc"), QStringList{QString::number(c.stored)});
  }
}

// Leaving a centre whose first kind of work and unit are empty shows only the unit's message;
// the window's own moves never warn.
TEST_P(WorkCentres, LeavingAnIncompleteCentreWarnsOnceWithTheLastFailingCheck) {
  const qlonglong first = addCentre("PRESSA", QVariant(), 0, QVariant());
  addCentre("TORNIO", "TORNITURA", 12, "ORE");
  frmPrdCC* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  moveTo(first);
  ui::Dialogs::clearShown();
  w->GridCC->setFocus();
  QTest::keyClick(w->GridCC, Qt::Key_Down);
  testsupport::settle();
  EXPECT_EQ(boxTexts(), QStringList{msg(469) + "\n\n" + msg(970) + QString::number(first) + "]"});
  // The window's own moves: the card and back, a new centre.
  moveTo(first);
  ui::Dialogs::clearShown();
  clickTab(1);
  clickTab(0);
  testsupport::click(tool("Crea"));
  clickTab(0);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// The kinds of work on two pages: the scroll bar shows kinds 6 to 10 in the same boxes; a
// cost that is no number is refused with its message and the box keeps its value.
TEST_P(WorkCentres, TheSecondPageShowsKindsSixToTenAndACostMustBeANumber) {
  const qlonglong centre = addCentre("PRESSA", "STAMPAGGIO", 10, "ORE");
  articoli->Execute("UPDATE tbCC SET TIPOLAV6 = 'SBAVATURA', COSTOL6 = 4 WHERE CODICE = ?",
                    {centre});
  frmPrdCC* w = openAt(centre);
  ASSERT_NE(w, nullptr);
  clickTab(1);
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  EXPECT_EQ(w->Label20->text(), msg(798));
  EXPECT_EQ(w->TypeBox[0]->text().trimmed(), "STAMPAGGIO");
  w->VScroll1->setFocus();
  QTest::keyClick(w->VScroll1, Qt::Key_Down);
  EXPECT_EQ(w->VScroll1->value(), 2);
  EXPECT_EQ(w->Label20->text(), msg(799));
  EXPECT_EQ(w->TypeBox[0]->text().trimmed(), "SBAVATURA");
  w->TypeBox[1]->setFocus();
  QTest::keyClicks(w->TypeBox[1], "LUCIDATURA");
  QTest::keyClick(w->TypeBox[1], Qt::Key_Tab);
  testsupport::settle();

  ui::Dialogs::clearShown();
  w->CostBox[1]->setFocus();
  const QString before = w->CostBox[1]->text();
  testsupport::type(w->CostBox[1], "abc");
  testsupport::leave(w->CostBox[1]);
  testsupport::settle();
  EXPECT_EQ(boxTexts(), QStringList{msg(223)});
  EXPECT_EQ(w->CostBox[1]->text(), before);
  clickTab(0);
  EXPECT_EQ(read("SELECT TIPOLAV7 FROM tbCC WHERE CODICE = " + QString::number(centre)),
            QStringList{"LUCIDATURA"});
}

// The searches of the list: by description while the code box is empty, a text that no centre
// begins with told with its message.
TEST_P(WorkCentres, TheDescriptionSearchFindsTheCentreOrTellsThereIsNone) {
  addCentre("PRESSA", "STAMPAGGIO", 10, "ORE");
  const qlonglong lathe = addCentre("TORNIO", "TORNITURA", 12, "ORE");
  frmPrdCC* w = open();
  ASSERT_NE(w, nullptr);
  testsupport::click(w->MaskEdBox26);
  QTest::keyClicks(w->MaskEdBox26, "TOR");
  testsupport::settle();
  EXPECT_EQ(w->DatCC->recordset()->field("CODICE").Value().toLongLong(), lathe);
  ui::Dialogs::clearShown();
  testsupport::type(w->MaskEdBox26, "ZZ");
  testsupport::settle();
  EXPECT_TRUE(boxTexts().contains(msg(224))) << boxTexts().join(" | ").toStdString();
}

// "Stampa" on the card asks before it prints the window; "Immagine" looks for the centre's
// picture file and tells when it is not there.
TEST_P(WorkCentres, TheCardsPrintAsksFirstAndAMissingPictureIsTold) {
  const qlonglong centre = addCentre("PRESSA", "STAMPAGGIO", 10, "ORE");
  articoli->Execute("UPDATE tbCC SET RETE = 'C:', PATHH = '\\NESSUNA\\PRESSA.JPG' WHERE CODICE = ?",
                    {centre});
  frmPrdCC* w = openAt(centre);
  ASSERT_NE(w, nullptr);
  ui::Dialogs::clearShown();
  // The picture window comes up empty: the user closes it.
  QString pictureWindow;
  std::function<void(int)> closePicture = [&](int passes) {
    QTimer::singleShot(0, [&, passes] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        pictureWindow = m->objectName();
        m->close();
      } else if (passes > 0) {
        closePicture(passes - 1);
      }
    });
  };
  closePicture(20);
  testsupport::click(tool("Immagine"));
  testsupport::settle();
  EXPECT_EQ(pictureWindow, "frmSeekImg");
  const QString shown = boxTexts().join(" | ");
  EXPECT_TRUE(shown.contains(msg(32)) && shown.contains("PRESSA.JPG")) << shown.toStdString();
  clickTab(1);
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  testsupport::click(tool("Stampa"));
  EXPECT_EQ(boxTexts(), QStringList{msg(118)});
}

ZUMEL_BOTH_BACKENDS(WorkCentres);

}  // namespace
