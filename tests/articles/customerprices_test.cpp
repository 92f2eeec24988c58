// The customer price lists (frmSeekLC) opened from the real article window on both backends:
// the card's "Listini Cliente" on one article, the list's own tool on every article with the
// import of a text file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <functional>

#include "articles/frmPrdArt.h"
#include "articles/frmSeekLC.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
#include "pickers/frmSeekCF.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "print/frmSttpV.h"
#include "print/stamprpt.h"
#include "tests/articles/article_window_fixture.h"
#include "tests/support/language_guard.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using articles::frmSeekLC;
using testsupport::boxTexts;
using testsupport::settle;

// Rows of tbListP are seeded with addRow() before the list opens; playCard() and playAll() then
// open it for one article or for all of them, and the outcome is checked in the grid or in the
// table.
class CustomerPricesTest : public articlestest::ArticleWindowTest {
 protected:
  // The session outlives a test, so the value 2 set by the layout test is put back to 0 here,
  // before the base class closes down.
  void TearDown() override {
    core::session().NoFatMlt = 0;
    ArticleWindowTest::TearDown();
  }
  // A null end makes an open-ended row. The discounts argument goes into RICARSCON: 1 makes a
  // discount row, 0 a mark-up row. Dates are stored as day, month and year without separators, and
  // the price is 10 in each row, which later tests use to recognise a row the import left alone.
  qlonglong addRow(qlonglong article, const QString& code, qlonglong customer, const QString& name,
                   const QVariant& end = QVariant(), int discounts = 1, int simulation = 0) {
    articoli->Execute(QStringLiteral("INSERT INTO tbListP (NUMERO, CODICE, CODICE_CF, NOMINATIVO, "
                                     "DATA1, DATA2, LISTINO, RICARSCON, SIMUL) VALUES (?, ?, ?, "
                                     "?, '010125', ?, 10, ?, ?)"),
                      {article, code, customer, name, end, discounts, simulation});
    // The key is assigned by the database, so it is read back as the highest one; this holds
    // because nothing else inserts in between.
    QSqlQuery q = articoli->exec(QStringLiteral("SELECT MAX(SQZ) FROM tbListP"));
    q.next();
    return q.value(0).toLongLong();
  }
  // Every row of tbListP, each column named with its value, in key order.
  QStringList allRows() {
    QStringList out;
    QSqlQuery q = articoli->exec(QStringLiteral("SELECT * FROM tbListP ORDER BY SQZ"));
    while (q.next()) {
      QStringList row;
      // All columns are taken, whatever the table holds, so that a before and after comparison
      // also catches a change in a column no test names.
      for (int i = 0; i < q.record().count(); ++i)
        row << q.record().fieldName(i) + QLatin1Char('=') + q.value(i).toString();
      out << row.join(QLatin1Char(';'));
    }
    return out;
  }
  // The condition is pasted into the statement as SQL text; an empty one selects all the rows.
  QStringList names(const QString& where = QString()) {
    QStringList out;
    QSqlQuery q = articoli->exec(QStringLiteral("SELECT NOMINATIVO FROM tbListP") +
                                 (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
                                 QStringLiteral(" ORDER BY SQZ"));
    while (q.next()) out << q.value(0).toString();
    return out;
  }
  static ui::Tool* tool(frmSeekLC& f, const char* name) {
    return f.tool(QString::fromLatin1(name));
  }
  // This tool sits on the article card, so enterCard() has to come first. The function given runs
  // while the list is shown modally.
  bool playCard(const std::function<void(frmSeekLC&)>& act) {
    return playModal<frmSeekLC>(
        [&] { w->ActiveBar23->tool(core::kBand, QStringLiteral("Listini Cliente"))->click(); },
        act);
  }
  // This tool belongs to the window itself and needs no card, so open() is enough beforehand.
  bool playAll(const std::function<void(frmSeekLC&)>& act) {
    return playModal<frmSeekLC>([&] { w->tool(QStringLiteral("Listini Clienti"))->click(); }, act);
  }
};

TEST_P(CustomerPricesTest, TheCardListsItsArticleAndLaysEachRowOutByItsMode) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  const qlonglong b = addArticle(QStringLiteral("B1"), QStringLiteral("SECONDO"));
  // ALFA is a discount row, BETA and GAMMA are mark-up rows. The row added to the second article
  // must stay out of the list, which is why three records are expected and not four.
  addRow(a, QStringLiteral("A1"), 1, QStringLiteral("ALFA"), QVariant(), 1);
  addRow(a, QStringLiteral("A1"), 2, QStringLiteral("BETA"), QVariant(), 0);
  addRow(a, QStringLiteral("A1"), 3, QStringLiteral("GAMMA"), QVariant(), 0);
  addRow(b, QStringLiteral("B1"), 1, QStringLiteral("ALFA"));
  // GAMMA alone gets factors and a quantity, so the cell edits further down have values to change.
  articoli->Execute(QStringLiteral(
      "UPDATE tbListP SET FATMLT1 = 2, FATMLT2 = 3, QUANTITA = 5 WHERE NOMINATIVO = 'GAMMA'"));
  // This is set before the window and the list open; the test later requires the first factor
  // column to be visible.
  core::session().NoFatMlt = 2;
  ASSERT_NE(open(), nullptr);
  enterCard(true);
  ASSERT_EQ(w->Bloccato, -1);
  EXPECT_TRUE(playCard([&](frmSeekLC& f) {
    // The list is registered under this key while it is shown, and the key must be gone again once
    // it has closed.
    EXPECT_EQ(core::formAperti().find(QStringLiteral("Duecento")), &f);
    EXPECT_EQ(f.windowTitle(), core::DizionMsg(1298));
    EXPECT_FALSE(f.allArticles());
    EXPECT_TRUE(f.GridListP->AllowUpdate());
    db::Recordset& r = *f.DatListP->recordset();
    EXPECT_EQ(r.RecordCount(), 3);
    ui::DataGridColumns& c = f.GridListP->Columns();
    // The column layout follows the current record, so each move is followed by settle() before
    // the columns are read.
    r.MoveFirst();
    settle();
    EXPECT_TRUE(c[5].Visible());
    // A mark-up row: no list price, one percentage.
    r.MoveNext();
    settle();
    EXPECT_EQ(c[6].Caption(), core::DizionMsg(1117));
    EXPECT_FALSE(c[5].Visible());
    EXPECT_FALSE(c[7].Visible());
    EXPECT_FALSE(c[8].Visible());
    // The next one of the same mode shows the second and third percentage again.
    r.MoveNext();
    settle();
    EXPECT_FALSE(c[5].Visible());
    // BETA and GAMMA have the same mode, yet these two columns are hidden for the one and shown
    // for the other. The mode alone therefore does not decide their visibility, while the list
    // price stays hidden for both.
    EXPECT_TRUE(c[7].Visible());
    EXPECT_TRUE(c[8].Visible());
    // The factors: a typed 0 counts as 1, an emptied cell stays empty.
    ASSERT_TRUE(c[9].Visible());
    // Grid rows count from 0, so row 2 is GAMMA. Column 9 holds FATMLT1, column 10 FATMLT2 and
    // column 12 QUANTITA.
    testsupport::typeIntoCell(f.GridListP, 2, 9, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(r(QStringLiteral("FATMLT1")).toDouble(), 1);
    testsupport::clearCell(f.GridListP, 2, 10);
    EXPECT_TRUE(r(QStringLiteral("FATMLT2")).Value().isNull());
    // An emptied quantity becomes 0, unlike the emptied factor above, which becomes null.
    testsupport::clearCell(f.GridListP, 2, 12);
    EXPECT_DOUBLE_EQ(r(QStringLiteral("QUANTITA")).toDouble(), 0);
    // Back on the discount row: the list price and the discount caption.
    r.MoveFirst();
    settle();
    EXPECT_TRUE(c[5].Visible());
    EXPECT_EQ(c[6].Caption(), core::DizionMsg(1115));
  }));
  EXPECT_FALSE(core::formAperti().contains(QStringLiteral("Duecento")));
  // The test never calls Update() on these edits, so reading the table after the list has closed
  // shows that moving on and closing were enough to save them.
  QSqlQuery q = articoli->exec(
      QStringLiteral("SELECT FATMLT1, FATMLT2, QUANTITA FROM tbListP WHERE NOMINATIVO = 'GAMMA'"));
  ASSERT_TRUE(q.next());
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 1);
  EXPECT_TRUE(q.value(1).isNull());
  EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 0);
}

TEST_P(CustomerPricesTest, DeletingAllRemovesEveryListedRowWithAnEndAndKeepsTheOpenOnes) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  const qlonglong b = addArticle(QStringLiteral("B1"), QStringLiteral("SECONDO"));
  // One end lies in the future and one in the past, because both kinds must go. APERTA has no end
  // and stays. ALTRO has ended too but belongs to another article, so it is not listed and must
  // survive.
  addRow(a, QStringLiteral("A1"), 1, QStringLiteral("FUTURA"), QStringLiteral("311249"));
  addRow(a, QStringLiteral("A1"), 2, QStringLiteral("PASSATA"), QStringLiteral("010120"));
  addRow(a, QStringLiteral("A1"), 3, QStringLiteral("APERTA"));
  addRow(b, QStringLiteral("B1"), 4, QStringLiteral("ALTRO"), QStringLiteral("010120"));
  ASSERT_NE(open(), nullptr);
  enterCard(true);
  EXPECT_TRUE(playCard([&](frmSeekLC& f) {
    tool(f, "All")->click();
    ASSERT_TRUE(tool(f, "All")->checked());
    // Boxes shown while the list was opening are dropped, so the exact comparison below covers the
    // deletion alone.
    ui::Dialogs::clearShown();
    tool(f, "Elimina Listino")->click();
    settle();
    // The order matters as well: messages 3 and 531 come before the closing 43. The test queues no
    // answers, so the deletion goes ahead on the default replies.
    EXPECT_EQ(boxTexts(),
              (QStringList{core::DizionMsg(3), core::DizionMsg(531), core::DizionMsg(43)}));
    // The grid must already show the reduced list while it is still open, not just after it is
    // opened again.
    EXPECT_EQ(f.DatListP->recordset()->RecordCount(), 1);
  }));
  EXPECT_EQ(names(), (QStringList{QStringLiteral("APERTA"), QStringLiteral("ALTRO")}));
}

TEST_P(CustomerPricesTest, AViewModeCardListsTheRowsReadOnly) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  addRow(a, QStringLiteral("A1"), 1, QStringLiteral("ALFA"));
  ASSERT_NE(open(), nullptr);
  enterCard(false);
  EXPECT_TRUE(playCard([&](frmSeekLC& f) {
    EXPECT_FALSE(f.GridListP->AllowUpdate());
    // The tools are addressed by number here; the failing number is printed, since the expectation
    // alone would not tell which one was enabled.
    for (int id : {0, 1, 3, 6}) EXPECT_FALSE(f.toolById(id)->enabled()) << id;
    EXPECT_TRUE(f.toolById(4)->enabled());
  }));
}

// The simulation button saves the row's inverted flag at once; a typed date that is no date
// is refused with message 222; "Stampa" shows "ListiniSpec.rpt" in the viewer.
TEST_P(CustomerPricesTest, TheGridsButtonsAndChecksAndThePrint) {
  core::Session& s = core::session();
  s.PathStampe = QStringLiteral("C:\\VADIZA\\CONDIVISA\\STAMPE\\");
  // The templates must be in place before "Stampa" is clicked. An empty string is the success
  // result, and any other text fails the test at once.
  ASSERT_EQ(print::installReportTemplates(QStringLiteral("C:\\VADIZA\\CONDIVISA\\")), QString());
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  addRow(a, QStringLiteral("A1"), 1, QStringLiteral("ALFA"));
  ASSERT_NE(open(), nullptr);
  enterCard(true);
  QString report;
  EXPECT_TRUE(playCard([&](frmSeekLC& f) {
    db::Recordset& r = *f.DatListP->recordset();
    r.MoveFirst();
    // Emitting the signal stands for a click on the button in the simulation column of the current
    // row, so the record has to be positioned first.
    Q_EMIT f.GridListP->buttonClick(frmSeekLC::kSimulation);
    settle();
    // No edit is pending although the test called no Update(), which proves that the button saved
    // the row itself.
    EXPECT_EQ(r.EditMode(), db::adEditNone);
    ui::Dialogs::clearShown();
    // The refused entry must leave the column null and show exactly one box. The next entry,
    // 31-12-49, is accepted and loses its separators, becoming 311249.
    testsupport::typeIntoCell(f.GridListP, 0, frmSeekLC::kDate2, QStringLiteral("999999"));
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(222)});
    EXPECT_TRUE(r(QStringLiteral("DATA2")).Value().isNull());
    testsupport::typeIntoCell(f.GridListP, 0, frmSeekLC::kDate2, QStringLiteral("31-12-49"));
    EXPECT_EQ(r(QStringLiteral("DATA2")).toString(), QStringLiteral("311249"));
    // The typed date is written explicitly, so the row is complete in the table before it is
    // printed and read back.
    r.Update();
    // The viewer is modal and the click does not return until it closes, so the timer is set
    // beforehand and fires inside the viewer's event loop. It notes the report's path and closes
    // the viewer. Should another window be active, report stays empty and the check after the list
    // fails.
    QTimer::singleShot(0, [&] {
      if (auto* v = qobject_cast<print::frmSttpV*>(QApplication::activeModalWidget())) {
        report = v->Text1->text();
        v->close();
      }
    });
    tool(f, "Stampa")->click();
    settle();
  }));
  EXPECT_TRUE(report.endsWith(QStringLiteral("ListiniSpec.rpt"), Qt::CaseInsensitive))
      << report.toStdString();
  QSqlQuery q = articoli->exec(QStringLiteral("SELECT SIMUL, DATA2 FROM tbListP"));
  ASSERT_TRUE(q.next());
  // The row was added with SIMUL 0, so 1 is the inverted value.
  EXPECT_EQ(q.value(0).toInt(), 1);
  EXPECT_EQ(q.value(1).toString(), QStringLiteral("311249"));
}

// "Clienti" of one article picks a customer with personal price lists and adds its row.
TEST_P(CustomerPricesTest, TheCustomersToolAddsTheChosenCustomersRow) {
  // Customers are kept in a separate database. The row is written and the connection closed before
  // the list looks for customers with personal prices, which RICARSCON 1 marks here.
  auto clienti = inst->open(core::session().PathDitta + QStringLiteral("CLIENTI.mdf"));
  clienti->Execute(QStringLiteral(
      "INSERT INTO tbClienti (CODICE, NOMINATIVO, RICARSCON) VALUES (7, 'ROSSI', 1)"));
  clienti->Close();
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  enterCard(true);
  EXPECT_TRUE(playCard([&](frmSeekLC& f) {
    // The picker opens as a second modal window on top of the list, so its script has to be armed
    // before the click that shows it.
    testsupport::whenModalShown<pickers::frmSeekCF>(
        [](pickers::frmSeekCF& p) {
          db::Recordset::Ptr rs = p.DatSeekCF->recordset();
          // The search starts at the first record wherever the picker stands, and F2 then takes
          // the record found.
          rs->Find(QStringLiteral("CODICE = 7"), 0, db::adSearchForward, db::adBookmarkFirst);
          ASSERT_FALSE(rs->eof());
          QTest::keyClick(p.MaskEdBox2, Qt::Key_F2);
        },
        200);
    tool(f, "Clienti")->click();
    settle();
    EXPECT_EQ(f.DatListP->recordset()->RecordCount(), 1);
  }));
  QSqlQuery q =
      articoli->exec(QStringLiteral("SELECT NUMERO, CODICE, CODICE_CF, NOMINATIVO FROM tbListP"));
  ASSERT_TRUE(q.next()) << boxTexts().join(" | ").toStdString();
  // The test gives the picker nothing but the customer; number and code of the article have to
  // come from the open card.
  EXPECT_EQ(q.value(0).toLongLong(), a);
  EXPECT_EQ(q.value(1).toString(), QStringLiteral("A1"));
  EXPECT_EQ(q.value(2).toLongLong(), 7);
  EXPECT_EQ(q.value(3).toString(), QStringLiteral("ROSSI"));
}

TEST_P(CustomerPricesTest, EveryArticleIsSearchedByANameWithAnApostrophe) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  const qlonglong b = addArticle(QStringLiteral("B1"), QStringLiteral("SECONDO"));
  // Left as it is in an SQL text, the apostrophe would end the literal early. The two D'AMICO rows
  // must be found on both articles, and DAMIANI, which differs just by the apostrophe, must not.
  addRow(a, QStringLiteral("A1"), 1, QStringLiteral("D'AMICO SRL"));
  addRow(b, QStringLiteral("B1"), 1, QStringLiteral("D'AMICO SRL"));
  addRow(b, QStringLiteral("B1"), 2, QStringLiteral("DAMIANI"));
  ASSERT_NE(open(), nullptr);
  EXPECT_TRUE(playAll([&](frmSeekLC& f) {
    EXPECT_TRUE(f.allArticles());
    // For all articles the same tool serves as the import and "Gruppi" as the articles check. The
    // spaces around the caption are part of it.
    EXPECT_EQ(tool(f, "Clienti")->caption(), QStringLiteral(" Importa ... "));
    EXPECT_EQ(tool(f, "Gruppi")->caption(), QStringLiteral("Articoli"));
    EXPECT_TRUE(tool(f, "Gruppi")->checked());
    testsupport::focusAndType(f.MaskEdBox1, QStringLiteral("D'AM"));
    settle();
    db::Recordset& r = *f.DatListP->recordset();
    EXPECT_EQ(r.RecordCount(), 2);
    for (r.MoveFirst(); !r.eof(); r.MoveNext())
      EXPECT_EQ(r(QStringLiteral("NOMINATIVO")).toString(), QStringLiteral("D'AMICO SRL"));
    // Nothing to search for: with fast opening and query by selection an empty list stays.
    core::Session& s = core::session();
    // Both flags belong to the session, so their values are kept and put back as soon as this part
    // is done.
    const bool fast = s.FastExe, selection = s.QrySel;
    s.FastExe = s.QrySel = true;
    f.MaskEdBox1->clear();
    // The list is replaced by one that surely has no rows, so a reload with no search text could
    // not go unnoticed.
    f.DatListP->recordset()->Close();
    f.DatListP->recordset()->Open(QStringLiteral("SELECT * FROM tbListP LIMIT 0"),
                                  articoli->ConnectionString());
    const db::RecordsetPtr empty = f.DatListP->recordset();
    f.ElabMask12();
    // The recordset object itself is compared: a new query assigning another recordset would fail
    // here even if it also had no rows.
    EXPECT_EQ(f.DatListP->recordset(), empty);
    s.FastExe = fast;
    s.QrySel = selection;
    // Typing the name again brings the rows back after the empty list, so the next step narrows a
    // real result.
    testsupport::focusAndType(f.MaskEdBox1, QStringLiteral("D'AM"));
    settle();
    // The article code narrows it to one article.
    testsupport::focusAndType(f.MaskEdBox2, QStringLiteral("B"));
    settle();
    // Both boxes apply together: of the two D'AMICO rows just the one on B1 is left, and DAMIANI,
    // also on B1, stays out.
    EXPECT_EQ(f.DatListP->recordset()->RecordCount(), 1);
  }));
}

// ---- The import -------------------------------------------------------------------------

int rowsOf(db::Connection& cn, const QString& tableAndCondition) {
  // The text goes straight after FROM and may carry a WHERE clause. A query that yields no row
  // gives -1, which no expected count can equal, so a failed query is not mistaken for an empty
  // table.
  QSqlQuery q = cn.exec(QStringLiteral("SELECT COUNT(*) FROM ") + tableAndCondition);
  return q.next() ? q.value(0).toInt() : -1;
}

// The two flags choose the mode of the import, the lines are the text to be read, and the check
// receives the connection because it is written outside the fixture.
struct ImportCase {
  const char* name;
  bool replace;
  bool createArticles;
  QStringList lines;
  std::function<void(db::Connection&)> check;
};

// Adds what an import needs: a stored layout that describes the records, the customer 7 they refer
// to, and the path of the text they are read from. Tests change the layout or the text and then
// run import().
class CustomerImportTest : public CustomerPricesTest {
 protected:
  void SetUp() override {
    CustomerPricesTest::SetUp();
    // Returning from the base SetUp() does not end this one. After a skip or a fatal failure the
    // installation may not be there, so nothing below may touch it.
    if (IsSkipped() || HasFatalFailure()) return;
    impostaz = inst->open(core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
    clienti = inst->open(core::session().PathDitta + QStringLiteral("CLIENTI.mdf"));
    clienti->Execute(
        QStringLiteral("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (7, 'ROSSI')"));
    file = QDir(inst->rootDir()).filePath(QStringLiteral("listini.txt"));
    // With SEPCAMP 1 the fields are split at the character in SEPCAMPD, here a semicolon. The
    // fixed-width test sets it to 0 and gives columns and lengths instead.
    impostaz->Execute(
        QStringLiteral(
            "INSERT INTO tbImEx (TIPOTABELLA, PATHH, SEPCAMP, SEPCAMPD) VALUES ('D', ?, 1, ';')"),
        {platform::fs::designedPath(file)});
    // The fields refer to the layout by its number, which the database assigns, so it is read back
    // before they are added.
    QSqlQuery q = impostaz->exec(QStringLiteral("SELECT MAX(NUMERO) FROM tbImEx"));
    q.next();
    const qlonglong layout = q.value(0).toLongLong();
    // The order of insertion is the order of the fields in a record: article code, second key,
    // customer, price, simulation, quantity, description. A line may stop earlier:
    // "A1;X;7;10,5;T;1" has six fields and no description.
    const char* const fields[][2] = {{"CODICE", "C"},     {"CODICE", "C"}, {"CODICE_CF", "N"},
                                     {"LISTINO", "N"},    {"SIMUL", "N"},  {"QUANTITA", "N"},
                                     {"DESCRIZ-ART", "C"}};
    for (const auto& f : fields)
      impostaz->Execute(QStringLiteral("INSERT INTO tbImExx (NUMERO, CAMPO, TIPOCAMPO) VALUES (?, "
                                       "?, ?)"),
                        {layout, QString::fromLatin1(f[0]), QString::fromLatin1(f[1])});
  }
  void TearDown() override {
    // The connections are still null when SetUp() returned early, so each is tested before it is
    // closed.
    if (impostaz) impostaz->Close();
    if (clienti) clienti->Close();
    CustomerPricesTest::TearDown();
  }
  void writeFile(const QStringList& lines) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Each line, the last included, ends with a carriage return and line feed. Tests that need
    // other bytes write the file themselves.
    f.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
  }
  // Runs the import of the list's tool with the answers for the mode.
  void import(bool replace, bool createArticles) {
    // An open window is used again, so a test can run several imports in a row; otherwise it is
    // opened now, after the rows were prepared.
    ASSERT_NE(w ? w.data() : open(), nullptr);
    EXPECT_TRUE(playAll([&](frmSeekLC& f) {
      // The articles check starts out checked, so one click turns it off and unknown articles are
      // then not created.
      if (!createArticles) tool(f, "Gruppi")->click();
      ui::Dialogs::clearShown();
      // Answers are taken in the order the boxes appear. Messages 531 and 504 are asked in replace
      // mode alone; queuing them in the other mode would hand their answers to the wrong
      // questions. No to 1555 is the reply that does not ask for the working date to replace the
      // start of validity.
      ui::Dialogs::queueAnswer(ui::vbYes);                       // 3
      ui::Dialogs::queueAnswer(replace ? ui::vbYes : ui::vbNo);  // 576
      if (replace) ui::Dialogs::queueAnswer(ui::vbYes);          // 531
      if (replace) ui::Dialogs::queueAnswer(ui::vbYes);          // 504
      ui::Dialogs::queueAnswer(ui::vbNo);                        // 1555
      tool(f, "Clienti")->click();
      settle();
    }));
  }
  db::Connection::Ptr impostaz;
  db::Connection::Ptr clienti;
  QString file;
  // Stays 0 until a test adds the article; the loop over the import cases uses that to add it
  // once.
  qlonglong a1 = 0;
};

TEST_P(CustomerImportTest, LinesBecomeRowsByTheirMode) {
  const std::vector<ImportCase> cases = {
      {"MergeKeepsBothNewRowsAndRemovesTheCustomersOlderOnes",
       false,
       false,
       {QStringLiteral("A1;X;7;10,5;T;1"), QStringLiteral("A1;X;7;9;yes;10")},
       [](db::Connection& cn) {
         // Both lines name the same article and customer, and both must remain: the second does
         // not push out the first. "10,5" is read as 10.5, "T" turns the simulation on and "yes"
         // does not. The X in the second key field leaves no trace, as the code is A1 in both
         // rows. VECCHIA is gone, while customer 8 keeps its row.
         QSqlQuery q = cn.exec(QStringLiteral(
             "SELECT NOMINATIVO, LISTINO, SIMUL, QUANTITA, ELAB, CODICE FROM tbListP WHERE "
             "CODICE_CF = 7 ORDER BY SQZ"));
         std::vector<std::tuple<QString, double, int, double, int>> rows;
         while (q.next()) {
           rows.emplace_back(q.value(0).toString(), q.value(1).toDouble(), q.value(2).toInt(),
                             q.value(3).toDouble(), q.value(4).toInt());
           EXPECT_EQ(q.value(5).toString(), QStringLiteral("A1"));
         }
         ASSERT_EQ(rows.size(), 2u);
         EXPECT_EQ(rows[0], std::make_tuple(QStringLiteral("ROSSI"), 10.5, 1, 1.0, 0));
         EXPECT_EQ(rows[1], std::make_tuple(QStringLiteral("ROSSI"), 9.0, 0, 10.0, 0));
         EXPECT_EQ(rowsOf(cn, QStringLiteral("tbListP WHERE CODICE_CF = 8")), 1);
       }},
      {"ReplaceKeepsSimulationsAndEndedRows",
       true,
       false,
       {QStringLiteral("A1;;7;12,5;;")},
       [](db::Connection& cn) {
         // The line leaves simulation and quantity empty, so the quantity becomes 0. The layout
         // has no date field, so the start of validity is the working date.
         QSqlQuery q = cn.exec(QStringLiteral(
             "SELECT LISTINO, QUANTITA, DATA1 FROM tbListP WHERE NOMINATIVO = 'ROSSI'"));
         ASSERT_TRUE(q.next());
         EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 12.5);
         EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 0);
         EXPECT_EQ(q.value(2).toString(), core::session().DataLogin);
         EXPECT_FALSE(q.next());
         EXPECT_EQ(rowsOf(cn, QStringLiteral("tbListP WHERE NOMINATIVO IN ('SIMULATA', 'FINITA')")),
                   2);
         // ALTRA belongs to customer 8, whom the text does not mention, and is removed all the
         // same: replacing covers the open rows of all customers, not just those imported.
         EXPECT_EQ(rowsOf(cn, QStringLiteral("tbListP WHERE NOMINATIVO IN ('VECCHIA', 'ALTRA')")),
                   0);
       }},
      {"AMissingArticleIsSkippedSilentlyWithoutArticles",
       false,
       false,
       {QStringLiteral("ZZ9;;7;1;;"), QStringLiteral(";;7;1;;"), QStringLiteral("A1;;7;2;;")},
       [](db::Connection& cn) {
         // Of the three lines just the last becomes a row. ZZ9 is unknown and must be neither
         // created nor announced by message 514, which may appear once, for the line with an empty
         // key.
         EXPECT_EQ(rowsOf(cn, QStringLiteral("tbArticoli WHERE CODICE = 'ZZ9'")), 0);
         EXPECT_EQ(rowsOf(cn, QStringLiteral("tbListP WHERE CODICE_CF = 7")), 1);
         // The line without an article key asked, numbered by the rows imported before it.
         EXPECT_EQ(boxTexts().filter(core::DizionMsg(514)),
                   QStringList{core::DizionMsg(514) + QStringLiteral("1")});
       }},
      {"AMissingArticleIsCreatedWithArticles",
       false,
       true,
       {QStringLiteral("NEW7;;7;3;;;nuovo articolo")},
       [](db::Connection& cn) {
         // The description comes from the seventh field and is stored in capitals. The new number
         // has to tie three tables together: the article, its tbArt row and the price row.
         QSqlQuery q = cn.exec(
             QStringLiteral("SELECT NUMERO, DESCRIZION FROM tbArticoli WHERE CODICE = 'NEW7'"));
         ASSERT_TRUE(q.next());
         EXPECT_EQ(q.value(1).toString(), QStringLiteral("NUOVO ARTICOLO"));
         const QString n = q.value(0).toString();
         EXPECT_EQ(rowsOf(cn, QStringLiteral("tbArt WHERE NUMERO = ") + n), 1);
         EXPECT_EQ(rowsOf(cn, QStringLiteral("tbListP WHERE CODICE = 'NEW7' AND NUMERO = ") + n),
                   1);
       }},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same four rows, so nothing left by the one before can satisfy or
    // spoil its check.
    articoli->Execute(QStringLiteral("DELETE FROM tbListP"));
    if (a1 == 0) a1 = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
    // Each row stands for one rule: an open price of the imported customer, one of another
    // customer, a simulation, and a row with an end date.
    addRow(a1, QStringLiteral("A1"), 7, QStringLiteral("VECCHIA"));
    addRow(a1, QStringLiteral("A1"), 8, QStringLiteral("ALTRA"));
    addRow(a1, QStringLiteral("A1"), 9, QStringLiteral("SIMULATA"), QVariant(), 1, 1);
    addRow(a1, QStringLiteral("A1"), 9, QStringLiteral("FINITA"), QStringLiteral("311249"));
    writeFile(c.lines);
    import(c.replace, c.createArticles);
    EXPECT_EQ(boxTexts().filter(core::DizionMsg(43)).size(), 1)
        << boxTexts().join(" | ").toStdString();
    // Whatever the mode, the import must leave no row with its ELAB mark set.
    EXPECT_EQ(count(QStringLiteral("tbListP WHERE ELAB <> 0")), 0);
    c.check(*articoli);
  }
}

// The list of every article captions its import and its articles check in the user's
// language, and its "Clienti" imports whichever the language.
TEST_P(CustomerImportTest, EveryArticleCaptionsItsImportInTheUsersLanguage) {
  struct Case {
    const char* dictionary;
    const char* import;
    const char* articles;
  };
  // The tools are found by the same names in both languages; just their captions differ.
  const Case cases[] = {{"Default", " Importa ... ", "Articoli"},
                        {"English", " Import ... ", "Articles"}};
  // The language is shared beyond this test; the guard puts it back when the test ends, whichever
  // way it ends.
  const testsupport::LanguageGuard restore;
  a1 = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  writeFile({QStringLiteral("A1;;7;4,5;;")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dictionary);
    // Rows of the first language are removed, so the count of 1 at the end of each round belongs
    // to that round.
    articoli->Execute(QStringLiteral("DELETE FROM tbListP"));
    testsupport::asUserOf(c.dictionary);
    ASSERT_EQ(core::DizionAC(1), 0);
    ASSERT_NE(w ? w.data() : open(), nullptr);
    EXPECT_TRUE(playAll([&](frmSeekLC& f) {
      // Another caption would take "Clienti" for the customer picker.
      ASSERT_EQ(tool(f, "Clienti")->caption(), QString::fromLatin1(c.import));
      ASSERT_EQ(tool(f, "Gruppi")->caption(), QString::fromLatin1(c.articles));
      tool(f, "Gruppi")->click();
      ui::Dialogs::clearShown();
      ui::Dialogs::queueAnswer(ui::vbYes);  // 3
      ui::Dialogs::queueAnswer(ui::vbNo);   // 576
      ui::Dialogs::queueAnswer(ui::vbNo);   // 1555
      tool(f, "Clienti")->click();
      settle();
    }));
    EXPECT_EQ(rowsOf(*articoli, QStringLiteral("tbListP WHERE CODICE_CF = 7 AND LISTINO = 4.5")),
              1);
  }
}

TEST_P(CustomerImportTest, ALineThatCannotBeSplitLeavesTheListsAsTheyWere) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  addRow(a, QStringLiteral("A1"), 7, QStringLiteral("VECCHIA"));
  addRow(a, QStringLiteral("A1"), 9, QStringLiteral("SIMULATA"), QVariant(), 1, 1);
  // The snapshot holds all columns of all rows, so even a leftover mark on an old row would be
  // noticed.
  const QStringList before = allRows();
  // The first two lines are good: alone they would replace VECCHIA and create the article NEW8.
  // The third has no separator and must undo both, so the order of the lines is what gives the
  // test its meaning.
  writeFile({QStringLiteral("A1;;7;5;;"), QStringLiteral("NEW8;;7;5;;"),
             QStringLiteral("A1 WITHOUT SEPARATOR")});
  import(true, true);
  EXPECT_EQ(allRows(), before);
  EXPECT_EQ(count(QStringLiteral("tbArticoli WHERE CODICE = 'NEW8'")), 0);
  EXPECT_EQ(count(QStringLiteral("tbListP WHERE ELAB <> 0")), 0);
  // A failed import shows the error box naming Esegg() and must not show the closing message as
  // well.
  EXPECT_TRUE(boxTexts().filter(core::DizionMsg(43)).isEmpty());
  EXPECT_FALSE(boxTexts().filter(QStringLiteral("Esegg()")).isEmpty())
      << boxTexts().join(" | ").toStdString();
}

// Without a layout of two fields, a file path or the file, the import stops before anything is
// changed.
TEST_P(CustomerImportTest, ALayoutWithoutFieldsPathOrFileChangesNothing) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  addRow(a, QStringLiteral("A1"), 7, QStringLiteral("VECCHIA"));
  const QStringList before = allRows();
  struct LayoutCase {
    const char* name;
    const char* change;
    int message;
  };
  // The changes add up, as the layout is not restored between cases. When the fields are deleted
  // the path is still empty, yet message 28 and not 12 is expected, so the fields are checked
  // before the path.
  const LayoutCase cases[] = {
      {"NoFile", "UPDATE tbImEx SET PATHH = 'C:\\NOWHERE\\LISTINI.TXT'", 581},
      {"NoPath", "UPDATE tbImEx SET PATHH = ''", 12},
      {"OneField",
       "DELETE FROM tbImExx WHERE CAMPO <> 'CODICE' OR SQZ > (SELECT MIN(SQZ) FROM "
       "tbImExx)",
       28}};
  // A readable text is there from the start, so each stop is due to the layout and not to missing
  // data.
  writeFile({QStringLiteral("A1;;7;5;;")});
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    impostaz->Execute(QString::fromLatin1(c.change));
    import(true, false);
    EXPECT_EQ(boxTexts().filter(core::DizionMsg(c.message)).size(), 1)
        << boxTexts().join(" | ").toStdString();
    // The import runs in replace mode, where going too far would have removed VECCHIA.
    EXPECT_EQ(allRows(), before);
  }
}

// Records keyed by number: a known number finds its article, an unknown one creates the
// article of the second field's code.
TEST_P(CustomerImportTest, RecordsByNumberFindOrCreateTheirArticle) {
  a1 = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  // The field with the lowest key is the first of the record, so the records now begin with an
  // article number in place of a code.
  impostaz->Execute(QStringLiteral(
      "UPDATE tbImExx SET CAMPO = 'NUMERO' WHERE SQZ = (SELECT MIN(SQZ) FROM tbImExx)"));
  // The known number finds A1 and its X is ignored. The number 99999 is unknown, so the second
  // field supplies the code, which is stored as NEWN.
  writeFile({QString::number(a1) + QStringLiteral(";X;7;4;;"), QStringLiteral("99999;newn;7;5;;")});
  import(false, true);
  QSqlQuery q = articoli->exec(QStringLiteral(
      "SELECT tbListP.CODICE, LISTINO, tbListP.NUMERO, tbArticoli.NUMERO FROM tbListP INNER JOIN "
      "tbArticoli ON tbArticoli.NUMERO = tbListP.NUMERO ORDER BY SQZ"));
  QStringList rows;
  while (q.next()) {
    rows << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    EXPECT_EQ(q.value(2), q.value(3));
  }
  EXPECT_EQ(rows, (QStringList{QStringLiteral("A1/4"), QStringLiteral("NEWN/5")}));
  // The number in the text serves for the search alone; the new article gets another one.
  EXPECT_EQ(count(QStringLiteral("tbArticoli WHERE NUMERO = 99999")), 0);
}

// Fixed-width records keyed by code: the second key field is read but the code stands for it,
// and a start of validity of the file gives way to the working date when asked.
TEST_P(CustomerImportTest, FixedWidthRecordsByCodeFillTheirRows) {
  a1 = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  impostaz->Execute(QStringLiteral("UPDATE tbImEx SET SEPCAMP = 0"));
  // The separated fields are removed, since they carry no columns or lengths.
  impostaz->Execute(QStringLiteral("DELETE FROM tbImExx"));
  QSqlQuery q = impostaz->exec(QStringLiteral("SELECT NUMERO FROM tbImEx"));
  ASSERT_TRUE(q.next());
  const QVariant layout = q.value(0);
  struct Field {
    const char* column;
    int start, length;
    const char* kind;
  };
  // Columns count from 1. The code takes 1 to 4, the second key 5 to 8, the name 9 to 14, and the
  // price 15 to 19, which hold "7,250" and give 7.25.
  for (const Field& f :
       {Field{"CODICE", 1, 4, "C"}, Field{"CODICE", 5, 4, "C"}, Field{"NOMINATIVO", 9, 6, "C"},
        Field{"LISTINO", 15, 5, "N"}, Field{"DATA1", 20, 6, "C"}})
    impostaz->Execute(
        QStringLiteral("INSERT INTO tbImExx (NUMERO, CAMPO, COLONNA, LUNGHEZZA, "
                       "TIPOCAMPO) VALUES (?, ?, ?, ?, ?)"),
        {layout, QString::fromLatin1(f.column), f.start, f.length, QString::fromLatin1(f.kind)});
  writeFile({QStringLiteral("A1  ZZZZrossi 7,25010125")});
  ASSERT_NE(open(), nullptr);
  EXPECT_TRUE(playAll([&](frmSeekLC& f) {
    tool(f, "Gruppi")->click();
    // The answers go to messages 3, 576 and 1555. The Yes to the last asks for the working date,
    // which import() declines, so this test plays the list itself.
    for (int answer : {ui::vbYes, ui::vbNo, ui::vbYes}) ui::Dialogs::queueAnswer(answer);
    tool(f, "Clienti")->click();
    settle();
  }));
  q = articoli->exec(
      QStringLiteral("SELECT CODICE, NUMERO, NOMINATIVO, LISTINO, DATA1, CODICE_CF FROM tbListP"));
  ASSERT_TRUE(q.next()) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("A1"));
  EXPECT_EQ(q.value(1).toLongLong(), a1);
  // The customer found by its name.
  EXPECT_EQ(q.value(2).toString(), QStringLiteral("ROSSI"));
  // The layout has no customer code; 7 is found through "rossi", although the customer is stored
  // in capitals.
  EXPECT_EQ(q.value(5).toLongLong(), 7);
  EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 7.25);
  EXPECT_EQ(q.value(4).toString(), core::session().DataLogin);
  EXPECT_FALSE(q.next());
  EXPECT_EQ(count(QStringLiteral("tbArticoli WHERE CODICE = 'ZZZZ'")), 0);
}

// Amounts and quantities of the file are read as the installation writes numbers, thousands
// separator included, and with a decimal comma anywhere.
TEST_P(CustomerImportTest, AmountsWithAThousandsSeparatorKeepTheirValue) {
  a1 = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  core::Session& s = core::session();
  const QString country = s.IsoPaese;
  // The country decides which sign groups thousands: "1.000" is 1000 under IT and "1,000" is 1000
  // under US. Under US "12,5" still has to be 12.5, since a comma followed by a single digit
  // cannot separate thousands.
  const struct {
    const char* country;
    const char* line;
    double price, quantity;
  } cases[] = {{"IT", "A1;;7;1.234,50;;1.000", 1234.5, 1000},
               {"IT", "A1;;7;12,5;;2,5", 12.5, 2.5},
               {"US", "A1;;7;1,234.50;;1,000", 1234.5, 1000},
               {"US", "A1;;7;12,5;;2.5", 12.5, 2.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    s.IsoPaese = QString::fromLatin1(c.country);
    articoli->Execute(QStringLiteral("DELETE FROM tbListP"));
    writeFile({QString::fromLatin1(c.line)});
    import(false, false);
    QSqlQuery q =
        articoli->exec(QStringLiteral("SELECT LISTINO, QUANTITA FROM tbListP WHERE CODICE_CF = 7"));
    ASSERT_TRUE(q.next()) << boxTexts().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), c.price);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), c.quantity);
    EXPECT_FALSE(q.next());
  }
  // The country is a session value that later tests share, so it is put back after the last case.
  s.IsoPaese = country;
}

// Files as editors and other programs leave them: a byte-order mark, blank lines, a file with
// no rows, a number that is no number and a code too long for an article. What can be read is
// imported, nothing else changes, and the closing box says what was left out and where.
TEST_P(CustomerImportTest, WhatAFileCannotGiveIsLeftOutAndSaid) {
  // The content is kept as bytes, because a byte-order mark or a text of no bytes at all could not
  // be written through writeFile().
  struct FileCase {
    const char* name;
    bool replace;
    QByteArray bytes;
    // Open-ended rows per customer after the import: customer code -> LISTINO ("" = none).
    std::vector<std::pair<int, QString>> prices;
    // Message 43 closes an import that took rows, 9946 one that read none; alsoSaid lists what the
    // same box must contain besides.
    int closingMessage;
    QStringList alsoSaid;
  };
  // Far longer than an article code may be, so the line must be refused and not cut to a code that
  // fits.
  const QString tooLong(10000, QLatin1Char('B'));
  const QString blank = core::DizionMsg(9947);
  const QString refused = core::DizionMsg(9948) + QLatin1Char(':');
  const std::vector<FileCase> cases = {
      {"AByteOrderMarkIsNoPartOfTheFirstCode",
       false,
       QByteArray("\xEF\xBB\xBF"
                  "A1;;7;5,5;;\r\n"),
       {{7, QStringLiteral("5.5")}, {8, QStringLiteral("10")}},
       43,
       {}},
      {"AnEmptyFileInReplaceModeRemovesNoList",
       true,
       QByteArray(),
       {{7, QStringLiteral("10")}, {8, QStringLiteral("10")}},
       9946,
       {}},
      {"BlankLinesAloneReadNoRow",
       true,
       QByteArray("\r\n   \r\n"),
       {{7, QStringLiteral("10")}, {8, QStringLiteral("10")}},
       9946,
       {blank + QStringLiteral(" 2")}},
      {"ABlankLineIsSkippedAndCounted",
       false,
       QByteArray("A1;;7;5;;\r\n\r\nA1;;8;6;;\r\n"),
       {{7, QStringLiteral("5")}, {8, QStringLiteral("6")}},
       43,
       {blank + QStringLiteral(" 1"), core::DizionMsg(158) + QStringLiteral(" 2")}},
      {"ANumberThatIsNoNumberRefusesItsLineOnly",
       false,
       QByteArray("A1;;7;abc;;\r\nA1;;8;6;;\r\nA1;;7;4;;x2\r\n"),
       {{7, QStringLiteral("10")}, {8, QStringLiteral("6")}},
       43,
       {refused + core::kCrLf + QStringLiteral("1: ") + core::DizionMsg(9949) + core::kCrLf +
        QStringLiteral("3: ") + core::DizionMsg(9949)}},
      {"ACodeLongerThanTheColumnMakesNoArticle",
       false,
       QByteArray(QByteArray("A1;;8;6;;\r\n") + tooLong.toLatin1() + ";;7;1;;\r\n"),
       {{7, QStringLiteral("10")}, {8, QStringLiteral("6")}},
       43,
       {refused + core::kCrLf + QStringLiteral("2: ") + core::DizionMsg(9950)}},
  };
  a1 = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    articoli->Execute(QStringLiteral("DELETE FROM tbListP"));
    addRow(a1, QStringLiteral("A1"), 7, QStringLiteral("VECCHIA"));
    addRow(a1, QStringLiteral("A1"), 8, QStringLiteral("ALTRA"));
    // The ended row must survive each case, the replacing ones included.
    addRow(a1, QStringLiteral("A1"), 9, QStringLiteral("FINITA"), QStringLiteral("311249"));
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.bytes);
    }
    import(c.replace, true);
    // An open end may be stored as null or as an empty text, so both count as open.
    for (const auto& [customer, price] : c.prices) {
      QSqlQuery q = articoli->exec(
          QStringLiteral("SELECT LISTINO, CODICE FROM tbListP WHERE CODICE_CF = ? AND "
                         "(DATA2 IS NULL OR DATA2 = '')"),
          {customer});
      QStringList found;
      while (q.next()) {
        found << QString::number(q.value(0).toDouble());
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("A1"));
      }
      // Comparing whole lists also demands a single open row: an old price left beside the new one
      // would fail.
      EXPECT_EQ(found, QStringList{price}) << "customer " << customer;
    }
    EXPECT_EQ(count(QStringLiteral("tbListP WHERE CODICE_CF = 9")), 1);
    EXPECT_EQ(count(QStringLiteral("tbArticoli WHERE CODICE LIKE 'BBB%'")), 0);
    EXPECT_EQ(count(QStringLiteral("tbListP WHERE ELAB <> 0")), 0);
    const QStringList closing = boxTexts().filter(core::DizionMsg(c.closingMessage));
    // With no closing box there is no first entry to read, so the failure is recorded and the loop
    // goes on with the next case.
    if (closing.size() != 1) {
      ADD_FAILURE() << boxTexts().join(" | ").toStdString();
      continue;
    }
    // The two closing messages exclude each other.
    EXPECT_TRUE(boxTexts().filter(core::DizionMsg(c.closingMessage == 43 ? 9946 : 43)).isEmpty());
    for (const QString& said : c.alsoSaid)
      EXPECT_TRUE(closing.first().contains(said)) << closing.first().toStdString();
    // An import with nothing to report must not mention refused lines either.
    if (c.alsoSaid.isEmpty()) {
      EXPECT_FALSE(closing.first().contains(refused));
    }
  }
}

// The import fixture derives from the other one, but tests belong to the suite they name, so each
// suite needs its own instantiation and the price list tests are not run twice.
ZUMEL_BOTH_BACKENDS(CustomerPricesTest);
ZUMEL_BOTH_BACKENDS(CustomerImportTest);

}  // namespace
