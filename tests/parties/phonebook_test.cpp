// The telephone book over real tbRubr rows of either backend, with the customers and suppliers
// it imports from: letters, new names, the confirmation of name edits, cut numbers, dialling
// without a number and the import of all names.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "parties/frmVRubr.h"
#include "pickers/frmSeekCF.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "tests/parties/parties_fixture.h"
#include "tests/support/listed.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using parties::frmVRubr;
using testsupport::listed;

class PhoneBookTest : public testsupport::PartiesTest {
 protected:
  void SetUp() override {
    PartiesTest::SetUp();
    if (IsSkipped()) return;
    core::Session& s = core::session();
    book = inst->open(s.PathDitta + "XIMPOSTAZ.mdf");
    clienti = inst->open(s.PathDitta + "CLIENTI.mdf");
  }
  void TearDown() override {
    window.reset();
    book.reset();
    clienti.reset();
    PartiesTest::TearDown();
  }
  // The book as its opener leaves it: an empty list, shown and activated (letter "A").
  frmVRubr* open() {
    window = std::make_unique<frmVRubr>();
    db::Connection::Ptr cn;
    db::Recordset::Ptr rs;
    EXPECT_EQ(
        core::ApriDBAdo(window.get(), window->DatRubr, core::session().PathDitta + "XIMPOSTAZ.mdf",
                        "SELECT CNT0 FROM tbRubr LIMIT 0", cn, rs),
        0);
    window->show();
    activate();
    return window.get();
  }
  void activate() {
    QEvent e(QEvent::WindowActivate);
    QApplication::sendEvent(window.get(), &e);
  }
  void addName(const QString& letter, const QString& name, const QString& phone = QString()) {
    book->Execute("INSERT INTO tbRubr (CNT0, NOMINATIVO, TELEFONO) VALUES (?, ?, ?)",
                  {letter, name, phone});
  }
  // The book's rows: name, then its four numbers, joined by "|".
  QStringList rows() {
    QStringList out;
    QSqlQuery q = book->exec(
        "SELECT CNT0, NOMINATIVO, TELEFONO, TELEFONO1, FAX, FAX1 FROM tbRubr ORDER BY SQZ");
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < 6; ++i) cells << q.value(i).toString().trimmed();
      out << cells.join('|');
    }
    return out;
  }
  ui::Tool* tool(const char* name) { return window->ActiveBarPrc->tool("Principale", name); }

  db::Connection::Ptr book, clienti;
  std::unique_ptr<frmVRubr> window;
};

// A letter lists its names and disables its button; a new name is filed under the current
// letter with the letter as its name; activating the window again lists "A".
TEST_P(PhoneBookTest, LettersAndNewNames) {
  addName("A", "ALFA");
  addName("C", "CHARLIE");
  frmVRubr* w = open();
  EXPECT_EQ(listed(w->DatRubr, "NOMINATIVO"), QStringList{"ALFA"});
  w->Command[2]->click();
  EXPECT_EQ(w->currentLetter(), "C");
  EXPECT_EQ(listed(w->DatRubr, "NOMINATIVO"), QStringList{"CHARLIE"});
  EXPECT_FALSE(w->Command[2]->isEnabled());
  EXPECT_TRUE(w->Command[0]->isEnabled());
  tool("Crea Nominativo")->click();
  EXPECT_EQ(rows().last(), "C|C||||");
  EXPECT_EQ(listed(w->DatRubr, "NOMINATIVO"), (QStringList{"CHARLIE", "C"}));
  EXPECT_TRUE(tool("Crea Nominativo")->enabled());
  // An empty letter lists nothing.
  w->Command[25]->click();
  EXPECT_TRUE(listed(w->DatRubr, "NOMINATIVO").isEmpty());
  // Back from another window (the dialler): the letter "A" again.
  activate();
  EXPECT_EQ(listed(w->DatRubr, "NOMINATIVO"), QStringList{"ALFA"});
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// The first edit of a name asks message 3, the next ones do not, other columns never do; a
// window opened again asks again. A No leaves the cell unedited. Typed numbers are cut to 30
// characters, names and notes to 40.
TEST_P(PhoneBookTest, NameEditsAreConfirmedOncePerOpeningAndTextsCut) {
  addName("A", "ALFA");
  addName("A", "AMBRA");
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    frmVRubr* w = open();
    ui::DataGrid* g = w->GridRubr;
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbNo);
    const QModelIndex first = g->model()->index(0, 1);
    g->edit(first);
    EXPECT_EQ(g->indexWidget(first), nullptr);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
    ui::Dialogs::queueAnswer(ui::vbYes);
    g->edit(first);
    EXPECT_NE(g->indexWidget(first), nullptr);
    g->setCurrentIndex(g->model()->index(1, 2));
    g->edit(g->model()->index(1, 1));
    g->edit(g->model()->index(1, 2));
    EXPECT_EQ(boxTexts().size(), 2);
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
  }
  ui::DataGrid* g = window->GridRubr;
  ASSERT_TRUE(g->model()->setData(g->model()->index(0, 2), QString(35, '9')));
  ASSERT_TRUE(g->model()->setData(g->model()->index(0, 6), QString(45, 'n')));
  db::Recordset::Ptr rs = window->DatRubr->recordset();
  EXPECT_EQ(rs->field("TELEFONO").toString(), QString(30, '9'));
  EXPECT_EQ(rs->field("NOTE").toString(), QString(40, 'n'));
}

// Dialling needs a current row (message 5) with a number (message 165): neither opens the
// dialler.
TEST_P(PhoneBookTest, DiallingWithoutANumberOpensNoDialler) {
  int made = 0;
  core::registerForm("frmVRubr1", [&](QWidget* parent) -> QDialog* {
    ++made;
    return new QDialog(parent);
  });
  frmVRubr* w = open();
  tool("Telefono")->click();
  addName("A", "ALFA", "  ");
  activate();
  w->DatRubr->recordset()->MoveFirst();
  tool("Telefono")->click();
  EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(5), core::DizionMsg(165)}));
  EXPECT_EQ(made, 0);
  core::unregisterForm("frmVRubr1");  // the next test's set-up registers the real one again
}

// The import takes every customer's and then every supplier's names: one row per trimmed
// name (the supplier's numbers last), an apostrophe kept and found again, the second name
// with the second numbers as its first ones; a row without a main name gives nothing.
TEST_P(PhoneBookTest, ImportOfAllNames) {
  const QString insert =
      "INSERT INTO %1 (CODICE, NOMINATIVO, TELEFONO, TELEFONOO, FAX, FAXX, NOMINATIVO1, "
      "TELEFONO1, FAX1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
  clienti->Execute(insert.arg("tbClienti"), {1, "ROSSI SPA ", "011", "012", "013", "014",
                                             QVariant(), QVariant(), QVariant()});
  clienti->Execute(insert.arg("tbClienti"), {2, "L'ANCORA", "021", QString(40, '2'), QVariant(),
                                             QVariant(), "SEDE ANCORA", "025", "026"});
  clienti->Execute(insert.arg("tbClienti"),
                   {3, "  ", "031", "", "", "", "SOLO SECONDA", "035", "036"});
  clienti->Execute(insert.arg("tbFornitori"), {1, "ROSSI SPA", "111", "112", "113", "114",
                                               QVariant(), QVariant(), QVariant()});
  frmVRubr* w = open();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    tool("Recupera Tutti")->click();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(286)});
    EXPECT_EQ(rows(), (QStringList{"L|L'ANCORA|021|" + QString(30, '2') + "||",
                                   "S|SEDE ANCORA|025||026|", "R|ROSSI SPA|111|112|113|114"}));
    EXPECT_EQ(w->currentLetter(), "A");
    EXPECT_TRUE(ui::Tag(w->GridRubr).isEmpty());
  }
  // A No imports nothing.
  book->Execute("DELETE FROM tbRubr");
  ui::Dialogs::queueAnswer(ui::vbNo);
  tool("Recupera Tutti")->click();
  EXPECT_TRUE(rows().isEmpty());
}

// "Telefono" on a name with a number shows the dialler modally, captioned after the tool's
// tooltip, with the trimmed number; the book lists "A" again afterwards.
TEST_P(PhoneBookTest, TelefonoShowsTheDiallerWithTheNumber) {
  addName("A", "ALFA", " 011 223344 ");
  addName("B", "BRAVO", "999");
  frmVRubr* w = open();
  QString caption, number;
  QTimer look;
  look.setInterval(10);
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    caption = d->windowTitle();
    number = d->findChild<ui::MaskEdBox*>("MaskEdBox1")->text();
    d->reject();
  });
  look.start();
  w->DatRubr->recordset()->MoveFirst();
  tool("Telefono")->click();
  look.stop();
  EXPECT_EQ(caption, "Componi Numero Telefonico");
  EXPECT_EQ(number, "011 223344");
  w->Command[1]->click();
  activate();
  EXPECT_EQ(listed(w->DatRubr, "NOMINATIVO"), QStringList{"ALFA"});
}

// "Recupera": message 285 chooses the suppliers (No) or the customers (Yes); the picked
// counterparty's numbers go into the book through its key "Quaranta", and the letter "A" is
// listed again.
TEST_P(PhoneBookTest, RecuperaTakesOnePickedCounterparty) {
  clienti->Execute(
      "INSERT INTO tbFornitori (CODICE, NOMINATIVO, TELEFONO, FAX) VALUES (7, 'BETA SRL', '055', "
      "'056')");
  clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO, TELEFONO) VALUES (8, 'ALFA', '1')");
  frmVRubr* w = open();
  core::formAperti().Add(w, "Quaranta");
  QString listedKind;
  QTimer pick;
  pick.setInterval(10);
  QObject::connect(&pick, &QTimer::timeout, [&] {
    auto* p = qobject_cast<pickers::frmSeekCF*>(QApplication::activeModalWidget());
    if (!p) return;
    pick.stop();
    db::Recordset::Ptr rs = p->DatSeekCF->recordset();
    listedKind = rs->RecordCount() == 1 ? rs->field("NOMINATIVO").toString().trimmed() : "?";
    QTest::keyClick(p->MaskEdBox2, Qt::Key_F2);
  });
  pick.start();
  ui::Dialogs::queueAnswer(ui::vbNo);
  tool("Recupera")->click();
  core::formAperti().Remove("Quaranta");
  EXPECT_EQ(listedKind, "BETA SRL");
  EXPECT_EQ(rows(), QStringList{"B|BETA SRL|055||056|"});
  EXPECT_EQ(w->currentLetter(), "A");
  EXPECT_EQ(boxTexts().value(0), core::DizionMsg(285));
}

// A book row another workstation holds ends the import with the lock's report, naming the
// name being handled; the book is listed as before and its mark cleared.
TEST_P(PhoneBookTest, ImportEndsAtARowHeldElsewhere) {
  addName("R", "ROSSI");
  clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO, TELEFONO) VALUES (1, 'ROSSI', '1')");
  clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO, TELEFONO) VALUES (2, 'VERDI', '2')");
  db::ConnectionInfo info = db::ConnectionInfo::parse(
      inst->connectionString(core::session().PathDitta + "XIMPOSTAZ.mdf"));
  info.applicationName = "Zumel/MARIO@WS-A";
  auto other = db::Connection::create();
  other->Open(info.toString());
  db::Recordset::Ptr held;
  int flag = 0;
  ASSERT_EQ(core::BlockRdAdoXX(other, held, "SELECT * FROM tbRubr", flag), 0);
  frmVRubr* w = open();
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  tool("Recupera Tutti")->click();
  const QString shown = boxTexts().join("|");
  EXPECT_TRUE(shown.contains("Rif. ROSSI")) << shown.toStdString();
  EXPECT_EQ(rows(), QStringList{"R|ROSSI||||"});
  EXPECT_TRUE(ui::Tag(w->GridRubr).isEmpty());
  core::SBlockRdAdoXX(0, nullptr, held, QString(), flag);
}

// The company's picture shows beside the search box when the pictures folder has it, and its
// absence is silent; the window never gets smaller than its designed size.
TEST_P(PhoneBookTest, PictureAndMinimumSize) {
  core::Session& s = core::session();
  const QString kept = s.PathImmagini;
  s.PathImmagini = s.PathCondivisa + "IMMAGINI\\";
  const QString folder = platform::fs::nativePath(s.PathImmagini);
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const bool present : {false, true}) {
    SCOPED_TRACE(present ? "present" : "missing");
    if (present) {
      QImage image(16, 16, QImage::Format_RGB32);
      image.fill(Qt::blue);
      ASSERT_TRUE(image.save(folder + "/Icon45.gif", "PNG"));
    }
    frmVRubr* w = open();
    EXPECT_EQ(!w->Image1->pixmap().isNull(), present);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    w->resize(200, 150);
    QApplication::processEvents();
    // As far as the test's screen has the room.
    EXPECT_EQ(w->width(), testsupport::widthOnScreen(w, 13000));
    EXPECT_EQ(w->height(), testsupport::heightOnScreen(w, 9300));
    window.reset();
  }
  s.PathImmagini = kept;
}

ZUMEL_BOTH_BACKENDS(PhoneBookTest);

}  // namespace
