// The job-order window as a user reaches it from the main window of a new demo installation,
// on both backends: the two main tools, the year list, a company without job-order years, the
// list's searches and filters, and the openings from a contract and from a ticket.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "contracts/frmCContratti.h"
#include "core/data/yeartables.h"
#include "core/windows/openers.h"
#include "office/frmGestDocc.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "tests/joborders/job_window.h"
#include "tests/office/modal_play.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using joborders::frmComm;
using testsupport::boxTexts;

class JobOrderWindow : public testsupport::JobOrderWindowTest {
 protected:
  // The list's job-order numbers in its order.
  QStringList listed() const {
    QStringList out;
    db::RecordsetPtr rs = window->DatMov->recordset();
    if (!rs || rs->RecordCount() == 0) return out;
    const QVariant at = rs->Bookmark();
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field("NUMERO_DOC").Value().toString();
    rs->setBookmark(at);
    return out;
  }
  QString descriptions() const {
    QStringList out;
    db::RecordsetPtr rs = window->DatMov->recordset();
    if (!rs || rs->RecordCount() == 0) return {};
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field("DESCRIZIONE").Value().toString().trimmed();
    return out.join(',');
  }
};

// Each main tool opens its kind on the working year, once; closing gives the tool back.
TEST_P(JobOrderWindow, TheMainToolsOpenTheirKindOnTheWorkingYear) {
  struct Case {
    const char* tool;
    const char* key;
    const char* tag;
    const char* head;
    const char* rows;
    const char* kind;
  };
  const Case cases[] = {
      {"Commesse", "Tremila", "Gestione Commesse Contratti", "tbCom", "tbComm", "3000"},
      {"Preventivi Produz.", "Tremilauno", "Gestione Preventivi Contratti", "tbPrv", "tbPrvv",
       "3001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    ASSERT_TRUE(mainTool(c.tool)->enabled());
    frmComm* w = open(c.tool, c.key);
    ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ui::Tag(w), c.tag);
    EXPECT_EQ(w->vrf->text(), c.kind);
    EXPECT_EQ(w->TBCom, QLatin1String(c.head) + yy);
    EXPECT_EQ(w->TBComm, QLatin1String(c.rows) + yy);
    EXPECT_EQ(w->TBDocc, QString(QChar(QLatin1Char(c.head[2])).toUpper()) + yy);
    EXPECT_EQ(tool("Anno")->text().right(2), yy);
    EXPECT_FALSE(mainTool(c.tool)->enabled());
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    w->close();
    testsupport::settle();
    EXPECT_EQ(core::formAperti().find(QLatin1String(c.key)), nullptr);
    EXPECT_TRUE(mainTool(c.tool)->enabled());
  }
}

// The year tool offers the years of the job-order rows tables, at most ten, newest first; a year
// with only quote tables is not offered, not even to the quotes.
TEST_P(JobOrderWindow, TheYearToolListsTheTenNewestJobOrderYears) {
  const int working = yy.toInt();
  QStringList made;
  for (int back = 1; back <= 11; ++back) {
    const QString y = QString::number(working - back).rightJustified(2, '0');
    ASSERT_EQ(core::makeYearTables(y), QString());
    made << y;
  }
  // The year before the working one keeps only its quotes.
  commesse->Execute("DROP TABLE tbComm" + made.first());
  for (const char* key : {"Tremila", "Tremilauno"}) {
    SCOPED_TRACE(key);
    frmComm* w = open(
        QLatin1String(key) == QLatin1String("Tremila") ? "Commesse" : "Preventivi Produz.", key);
    ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
    QStringList years;
    for (int i = 0; i < tool("Anno")->listCount(); ++i) years << tool("Anno")->listItem(i);
    QStringList expected{QString::number(2000 + working)};
    for (int back = 2; back <= 10; ++back) expected << QString::number(2000 + working - back);
    EXPECT_EQ(years, expected);
    EXPECT_EQ(tool("Anno")->text(), expected.first());
    w->close();
    testsupport::settle();
  }
}

// Without any job-order rows table the window says so and stays disabled.
TEST_P(JobOrderWindow, ACompanyWithoutJobOrderYearsGetsMessage411AndADisabledWindow) {
  commesse->Execute("DROP TABLE " + table("tbComm"));
  frmComm* w = open();
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(boxTexts(), QStringList{msg(411)});
  EXPECT_FALSE(w->SSTab1->isEnabled());
  EXPECT_FALSE(w->ActiveBar22->bands().first()->widget()->isEnabled());
}

// The description box filters on a text with an apostrophe; a name typed into the customer box
// reloads the list without an error; the number box by its leading digits.
TEST_P(JobOrderWindow, TheSearchBoxesFilterTheListOnWhatIsTyped) {
  const qlonglong angelo =
      addJobOrder("D'ANGELO IMPIANTI", {{"NOMIN_CF", "ROSSI IMPIANTI S.R.L."}});
  addJobOrder("DANGELO", {{"NOMIN_CF", "BIANCHI COSTRUZIONI S.P.A."}});
  addJobOrder("VERDI", {{"NOMIN_CF", "BIANCHI COSTRUZIONI S.P.A."}});
  frmComm* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(listed().size(), 3);
  testsupport::focusAndType(w->MaskEdBox20, "D'ANGELO");
  EXPECT_EQ(descriptions(), "D'ANGELO IMPIANTI");
  testsupport::type(w->MaskEdBox20, "");
  EXPECT_EQ(listed().size(), 3);
  ui::Dialogs::clearShown();
  testsupport::focusAndType(w->MaskEdBox11, "BIANCHI");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(descriptions(), "DANGELO,VERDI");
  testsupport::type(w->MaskEdBox11, "");
  testsupport::focusAndType(w->MaskEdBox19, QString::number(angelo));
  EXPECT_EQ(listed(), QStringList{QString::number(angelo)});
}

// With RicTab a box searches only when it is left.
TEST_P(JobOrderWindow, WithRicTabABoxSearchesWhenItIsLeft) {
  addJobOrder("PRIMA");
  addJobOrder("SECONDA");
  core::session().RicTab = true;
  frmComm* w = open();
  ASSERT_NE(w, nullptr);
  testsupport::focusAndType(w->MaskEdBox20, "SEC");
  EXPECT_EQ(listed().size(), 2);
  testsupport::leave(w->MaskEdBox20);
  EXPECT_EQ(descriptions(), "SECONDA");
}

// Fast access lists the newest 26 while nothing is typed, newest first.
TEST_P(JobOrderWindow, FastAccessListsTheNewest26WhileNothingIsTyped) {
  QList<qlonglong> made;
  for (int i = 0; i < 30; ++i) made << addJobOrder(QStringLiteral("LAVORO %1").arg(i));
  core::session().AccessoRapido = true;
  frmComm* w = open();
  ASSERT_NE(w, nullptr);
  QStringList newest;
  for (int i = 29; i >= 4; --i) newest << QString::number(made[i]);
  EXPECT_EQ(listed(), newest);
  testsupport::focusAndType(w->MaskEdBox20, "LAVORO 1");
  EXPECT_EQ(listed().size(), 11);
  testsupport::type(w->MaskEdBox20, "");
  EXPECT_EQ(listed(), newest);
}

// "Stato", "Gruppo" and "Visto" combine, and drop the customer of a window opened on a contract.
TEST_P(JobOrderWindow, TheFiltersCombineAndDropTheContractsCustomer) {
  commesse.reset();
  auto varie = started.inst->open(core::session().PathAltro + "VARIE.mdf");
  varie->Execute("INSERT INTO tbGrpMrc (TIPO) VALUES ('MECC')");
  commesse = started.inst->open(core::session().PathDitta + "COMMESSE.mdf");
  const qlonglong a = addJobOrder("A", {{"GRUPPO_MRC", "MECC"}, {"VISTOP", 1}, {"CODICE_CF", 1}});
  addJobOrder("B", {{"GRUPPO_MRC", "MECC"}, {"VISTOP", 0}, {"CODICE_CF", 1}});
  addJobOrder("C", {{"GRUPPO_MRC", "MECC"}, {"VISTOP", 1}, {"CODICE_CF", 2}, {"EVASO", "SI"}});
  addJobOrder("D", {{"VISTOP", 1}, {"CODICE_CF", 2}});
  QVariantList args{"C", 22, "Commesse", QVariant::fromValue<QObject*>(nullptr), 2, QString()};
  core::openWindow("ApriGestComm", args);
  testsupport::settle();
  window = qobject_cast<frmComm*>(core::formAperti().find("Tremila"));
  ASSERT_NE(window, nullptr) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(descriptions(), "C,D");
  EXPECT_EQ(window->RifCli->text(), "2");
  choose(tool("Gruppo"), "MECC");
  EXPECT_EQ(descriptions(), "A,B,C");
  choose(tool("Visto"), "SI");
  EXPECT_EQ(descriptions(), "A,C");
  choose(tool("Stato"), "NO");
  EXPECT_EQ(listed(), QStringList{QString::number(a)});
  EXPECT_EQ(window->RifCli->text(), "0");
}

// From a ticket the window opens on the ticket's job order of its year; a year without tables
// or a number that is none gives the working year without a record.
TEST_P(JobOrderWindow, FromATicketTheJobOrderOfItsYearIsShown) {
  const QString before = QString::number(yy.toInt() - 1).rightJustified(2, '0');
  ASSERT_EQ(core::makeYearTables(before), QString());
  commesse->Execute("INSERT INTO tbCom" + before + " (NUMERO, DESCRIZIONE) VALUES (1, 'VECCHIA')");
  addJobOrder("NUOVA");
  struct Case {
    QVariant number;
    QString year;
    QString shownYear;
    QString descriptions;
  };
  const Case cases[] = {
      {1, "20" + before, "20" + before, "VECCHIA"},
      {1, "1990", "20" + yy, ""},
      {"1 OR 1=1", "20" + yy, "20" + yy, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year.toStdString() + " " + c.number.toString().toStdString());
    QVariantList args{"C",      23,    "Commesse", QVariant::fromValue<QObject*>(nullptr),
                      c.number, c.year};
    core::openWindow("ApriGestComm", args);
    testsupport::settle();
    window = qobject_cast<frmComm*>(core::formAperti().find("Tremila"));
    ASSERT_NE(window, nullptr) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(tool("Anno")->text(), c.shownYear);
    EXPECT_EQ(descriptions(), c.descriptions);
    testsupport::closeAndDelete(window);
    testsupport::settle();
  }
}

// F2 shows the card, F4 and F5 on the card go back to the list, F4 on the list makes a job
// order, Esc goes back to the list and then closes the window.
TEST_P(JobOrderWindow, TheKeysActOnTheListAndOnTheCard) {
  addJobOrder("PRIMA", {{"NOMIN_CF", "ROSSI IMPIANTI S.R.L."}});
  frmComm* w = open();
  ASSERT_NE(w, nullptr);
  QTest::keyClick(w, Qt::Key_F2);
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  for (Qt::Key key : {Qt::Key_F4, Qt::Key_F5}) {
    QTest::keyClick(w, key);
    EXPECT_EQ(w->SSTab1->Tab(), 0);
    QTest::keyClick(w, Qt::Key_F3);
    EXPECT_EQ(w->SSTab1->Tab(), 1);
    EXPECT_EQ(w->SSTab2->Tab(), 1);
  }
  QTest::keyClick(w, Qt::Key_Escape);
  ASSERT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_EQ(read("SELECT COUNT(*) FROM " + table("tbCom")), QStringList{"1"});
  QTest::keyClick(w, Qt::Key_F4);
  EXPECT_EQ(w->SSTab1->Tab(), 1);
  EXPECT_EQ(read("SELECT COUNT(*) FROM " + table("tbCom")), QStringList{"2"});
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  QTest::keyClick(w, Qt::Key_Escape);
  testsupport::settle();
  EXPECT_EQ(core::formAperti().find("Tremila"), nullptr);
  EXPECT_TRUE(mainTool("Commesse")->enabled());
}

// The company's code and description widths size the rows grid's code and description
// columns, and the rows toolbar's deposit choice lists the installation's deposits.
TEST_P(JobOrderWindow, TheCompanysWidthsAndDepositsShapeTheRowsOfTheCard) {
  core::Session& s = core::session();
  s.DimCod = 1800;
  s.DimDes = 4200;
  frmComm* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_DOUBLE_EQ(w->GridMovv->Columns()[1].Width(), 1800);
  EXPECT_DOUBLE_EQ(w->GridMovv->Columns()[2].Width(), 4200);
  ui::Tool* deposit = w->rowTool("Deposito");
  ASSERT_GE(deposit->listCount(), 1);
  EXPECT_TRUE(deposit->listItem(0).startsWith(" 1 ")) << deposit->listItem(0).toStdString();
}

// Widened, the card keeps its header and sub-window toolbars and its status light at their
// distances from its right edge and the rows toolbar centred under the rows.
TEST_P(JobOrderWindow, TheCardsToolbarsFollowTheWindowsWidth) {
  addJobOrder("PRIMA");
  frmComm* w = open();
  ASSERT_NE(w, nullptr);
  clickTab(1);
  // Wider than its least size, where the toolbars' own widths leave no room to spare.
  w->resize(w->width() + 400, w->height());
  testsupport::settle();
  QWidget* card = w->SSTab1->widget(1);
  auto rightGap = [&](const char* name) {
    auto* slot = card->findChild<QWidget*>(QLatin1String(name));
    EXPECT_NE(slot, nullptr) << name;
    return slot ? card->width() - slot->mapTo(card, QPoint(0, 0)).x() : -1;
  };
  auto rowsOffCentre = [&] {
    QWidget* band = w->ActiveBarPP->bands().value(0)->widget();
    const int left = band->mapTo(card, QPoint(0, 0)).x();
    return std::abs(left + band->width() / 2 - card->width() / 2);
  };
  const int head = rightGap("ActiveBar21Slot"), sub = rightGap("ActiveBar23Slot"),
            light = rightGap("StoplightSlot");
  // At least 13425, 8145 and 690 twips from the card's right edge (more where a toolbar's
  // own tools are wider than its room).
  EXPECT_GE(head - sub, ui::TwipsToPixelsX(13425 - 8145, w));
  EXPECT_EQ(sub - light, ui::TwipsToPixelsX(8145 - 690, w));
  w->resize(w->width() + 300, w->height() + 200);
  testsupport::settle();
  EXPECT_EQ(rightGap("ActiveBar21Slot"), head);
  EXPECT_EQ(rightGap("ActiveBar23Slot"), sub);
  EXPECT_EQ(rightGap("StoplightSlot"), light);
  EXPECT_LE(rowsOffCentre(), 2);
}

// The monitor panel's advice on the window is asked for at every tool click until it was
// posted, then never again in the window's life.
TEST_P(JobOrderWindow, ToolClicksPostTheWindowsAdviceOnce) {
  QList<int> advices;
  core::registerOpener("Tasks_Manager_Adv", [&](QVariantList& args) {
    advices << args.value(0).toInt();
    args.append(advices.size() == 2);  // the panel is not ready at the first click
  });
  frmComm* w = open();
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < 3; ++i) testsupport::click(tool("Ricalcolo Mov.to"));
  core::unregisterOpener("Tasks_Manager_Adv");
  EXPECT_EQ(advices, (QList<int>{53, 53}));
}

// The attachments of a job order opened from its card take the production sheet of the card's
// current row: the sheet button of an attachment row reads the row's RIFSP and clears it again.
TEST_P(JobOrderWindow, AttachmentsTakeTheProductionSheetOfTheCardsRow) {
  const qlonglong job =
      addJobOrder("CON SCHEDA", {{"CODICE_CF", 1}, {"NOMIN_CF", "ROSSI IMPIANTI S.R.L."}});
  addRow("tbComm", job, "ART1", 2, 2, 0);
  commesse->Execute("UPDATE " + table("tbComm") + " SET RIFSP = 77 WHERE NUMERO_DOC = ?", {job});
  frmComm* w = openForEditing(job);
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  commesse->Execute("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH, RIFSP) VALUES (?, ?, '', 0)",
                    {w->TBDocc, job});
  w->GridMovv->setRow(0);
  QList<qlonglong> sheets;
  const bool seen = officetest::playModal<office::frmGestDocc>(
      [&] { testsupport::click(w->headTool("Allegati")); },
      [&](office::frmGestDocc& docs) {
        docs.list()->MoveFirst();
        docs.GridDocc_ButtonClick(9);
        sheets << docs.list()->field("RIFSP").Value().toLongLong();
        docs.GridDocc_ButtonClick(9);
        sheets << docs.list()->field("RIFSP").Value().toLongLong();
      });
  EXPECT_TRUE(seen) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(sheets, (QList<qlonglong>{77, 0}));
}

// "Compila SP" of the attachments opened from a job order's card attaches the production sheet
// of each of the card's rows found in the sheets folder.
TEST_P(JobOrderWindow, TheAttachmentsSheetCommandReadsTheCardsRows) {
  core::session().PathDoc3 = QStringLiteral("C:\\PIATTE\\");
  const QString sheet = platform::fs::nativePath(QStringLiteral("C:\\PIATTE\\AB150.pdf"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(sheet).absolutePath()));
  QFile file(sheet);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("%PDF-1.4\n");
  file.close();
  const qlonglong job =
      addJobOrder("CON SCHEDE", {{"CODICE_CF", 1}, {"NOMIN_CF", "ROSSI IMPIANTI S.R.L."}});
  addRow("tbComm", job, "AB150", 1, 1, 0);
  addRow("tbComm", job, "AB999", 1, 1, 0);
  commesse->Execute("UPDATE " + table("tbComm") + " SET NUMERO = SQZ WHERE NUMERO_DOC = ?", {job});
  frmComm* w = openForEditing(job);
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);  // 126
  ui::Dialogs::queueAnswer(ui::vbYes);  // the missing sheet of AB999: go on
  const bool seen = officetest::playModal<office::frmGestDocc>(
      [&] { testsupport::click(w->headTool("Allegati")); },
      [&](office::frmGestDocc& docs) { testsupport::click(docs.tool("Compila SP")); });
  EXPECT_TRUE(seen);
  EXPECT_EQ(
      read("SELECT RETE, PATHH FROM tbDocc WHERE TIPOSQL = ? AND NUMERO_DOC = ?", {w->TBDocc, job}),
      QStringList{"C:|\\PIATTE\\AB150.pdf"})
      << boxTexts().join(" | ").toStdString();
}

ZUMEL_BOTH_BACKENDS(JobOrderWindow);

}  // namespace
