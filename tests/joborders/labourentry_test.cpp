// Labour entered on a job order through its processing sheet, on the job-order window in edit,
// both backends: "Lavorazioni" (Shift+F2 on the rows) opens the sheet; the centre picker fills
// it with the centre's data and this customer's mark-up, the operator picker adds operators,
// the periodicity repeats the entry; confirming writes a labour row (and the centre's note
// row) per operator and period, leaving writes nothing. An article is picked into the sheet
// from the short article list or from the article selection window.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include "core/values/numbers.h"
#include "joborders/frmComm1.h"
#include "lines/frmSeekA.h"
#include "pickers/frmSeekXXX.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/joborders/job_window.h"
#include "tests/joborders/row_insert.h"
#include "tests/support/line_entry.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using joborders::frmComm1;
using testsupport::boxTexts;
using testsupport::typeAndTab;

class LabourEntry : public testsupport::JobOrderWindowTest {
 protected:
  void SetUp() override {
    JobOrderWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    articoli = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
    for (const char* t : {"tbCC", "tbCCSc", "tbOperat"})
      db::schema::ensureTable(*articoli, QLatin1String(t));
    // A work centre as its window saves one, with a mark-up of 10% for customer 1, and two
    // operators.
    articoli->Execute(
        "INSERT INTO tbCC (CODICE, DESCRIZION, NOTE, UNITA_MIS1, TIPOLAV1, TIPOLAV2, COSTOL1, "
        "COSTOL2, PCPART, TIPP) VALUES (4, 'TORNITURA', 'COLLAUDO', 'h', 'Sgrossatura', "
        "'Finitura', 30, 35, '5801', '1')");
    articoli->Execute("INSERT INTO tbCCSc (CODICE, CODICE_CF, SCON_RICAR) VALUES (4, 1, '10')");
    articoli->Execute(
        "INSERT INTO tbOperat (CODICE, NOMINATIVO, COSTUNIT) VALUES (1, 'BIANCHI', 25.5), (2, "
        "'VERDI', 28)");
    articoli->Execute(
        "INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES ('ALBERO20', 'ALBERO D.20')");
    QSqlQuery q = articoli->exec("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'ALBERO20'");
    if (q.next()) article = q.value(0).toLongLong();
    q.finish();
    articoli->Execute("INSERT INTO tbArt (NUMERO, QUANTITA, QTAPROD) VALUES (?, 0, 0)", {article});
  }
  void TearDown() override {
    core::session().LimitMg = false;
    articoli.reset();
    JobOrderWindowTest::TearDown();
  }

  // A job order (or with these names a quote) of customer 1 without rows, on its card in edit.
  // With `freeRow` it has one row left empty, as a new row the user has not filled yet.
  qlonglong jobInEdit(const char* base = "tbCom", const char* rows = "tbComm",
                      const char* tool = "Commesse", const char* key = "Tremila",
                      bool freeRow = false) {
    const qlonglong job = addJobOrder("LAVORI", {{"CODICE_CF", 1}, {"NOMIN_CF", "ROSSI"}}, base);
    if (freeRow)
      testsupport::insertJobRow(
          *commesse, table(rows),
          {{"NUMERO_DOC", job}, {"TIPO", "V"}, {"CODICE", ""}, {"DESCRIZION", ""}});
    EXPECT_NE(openForEditing(job, tool, key), nullptr) << boxTexts().join(" | ").toStdString();
    return job;
  }
  // Shift+F2 on the rows grid; `act` plays the sheet. False when no sheet showed.
  bool onSheet(const std::function<void(frmComm1&)>& act) {
    bool shown = false;
    testsupport::whenModalShown<frmComm1>(
        [&](frmComm1& s) {
          shown = true;
          testsupport::activate(&s);
          act(s);
        },
        20);
    window->GridMovv->setFocus();
    QTest::keyClick(window->GridMovv, Qt::Key_F2, Qt::ShiftModifier);
    testsupport::settle();
    return shown;
  }
  // A row of a code-table picker (the centres, the operators, the short article list) found by
  // its code and confirmed with F2.
  static void pickCode(const char* column, qlonglong code) {
    testsupport::whenModalShown<pickers::frmSeekXXX>(
        [column, code](pickers::frmSeekXXX& p) {
          const db::RecordsetPtr rs = p.DatXXX->recordset();
          rs->Find(QLatin1String(column) + " = " + QString::number(code), 0, db::adSearchForward,
                   db::adBookmarkFirst);
          ASSERT_FALSE(rs->eof()) << column << " " << code;
          QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
        },
        20);
  }
  static void key(frmComm1& s, Qt::Key k) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &s, k);
    testsupport::settle();
  }
  // Each labour or text row of the job order as "TIPO CODICE_OPER DATACONS".
  QStringList rows(qlonglong job) const {
    return read("SELECT TIPO, CODICE_OPER, DATACONS FROM " + table("tbComm") +
                    " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                {job});
  }
  // The sheet filled with centre 4, operator 1, quantity 1, position 7 and a drawing code, and
  // confirmed.
  static void oneOperator(frmComm1& s) {
    pickCode("CODICE", 4);
    key(s, Qt::Key_F3);
    pickCode("CODICE", 1);
    key(s, Qt::Key_F4);
    typeAndTab(s.MaskEdBox2, "1");
    testsupport::focusAndType(s.MaskEdBox8, "7");
    testsupport::focusAndType(s.MaskEdBox36, "dis-40");
    key(s, Qt::Key_F2);
  }

  db::ConnectionPtr articoli;
  qlonglong article = 0;
};

TEST_P(LabourEntry, LavorazioniWritesARowPerOperatorAndPeriodWithTheCustomersMarkUp) {
  const qlonglong job = jobInEdit();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->rowTool("Lavorazioni")->enabled());
  // Left with Esc: nothing is written and nothing is to recalculate.
  EXPECT_TRUE(onSheet([](frmComm1& s) { key(s, Qt::Key_Escape); }));
  EXPECT_TRUE(rows(job).isEmpty());
  EXPECT_FALSE(tool(9)->checked());

  ui::Dialogs::clearShown();
  const QString login = core::session().DataLogin;
  EXPECT_TRUE(onSheet([](frmComm1& s) {
    EXPECT_EQ(core::formAperti().find(QStringLiteral("Tremilaquatt")), &s);
    pickCode("CODICE", 4);
    key(s, Qt::Key_F3);
    EXPECT_EQ(s.Text2->text(), "4");
    EXPECT_EQ(ui::Tag(s.Text2), "10");
    EXPECT_EQ(s.MaskEdBox5->text().trimmed(), "TORNITURA");
    EXPECT_EQ(s.MaskEdBox7->text().trimmed(), "COLLAUDO");
    EXPECT_EQ(s.Text6->text(), "h");
    EXPECT_EQ(s.Text7->text(), "5801");
    EXPECT_EQ(s.Combo1->count(), 2);
    EXPECT_DOUBLE_EQ(core::CDblNum(s.MaskEdBox4->Text(), nullptr), 30);
    for (qlonglong op : {2, 1}) {
      pickCode("CODICE", op);
      key(s, Qt::Key_F4);
    }
    EXPECT_EQ(s.FGridFA->Rows(), 3);
    EXPECT_EQ(s.focusWidget(), s.MaskEdBox2);
    typeAndTab(s.MaskEdBox2, "2");
    EXPECT_EQ(s.Text1->text(), "60,00");
    testsupport::click(s.ActiveBar21->tool(core::kBand, QStringLiteral("Periodicità")));
    typeAndTab(s.MaskEdBox3, "2");
    key(s, Qt::Key_F2);
    EXPECT_FALSE(s.isVisible());
  }));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  const QStringList written = rows(job);
  ASSERT_EQ(written.size(), 8) << written.join(" / ").toStdString();
  // Operator 2 first, as picked; each labour row followed by the centre's note; the second
  // period a month on.
  const QString first = written.value(0).section('|', 2);
  const QString second = written.value(4).section('|', 2);
  EXPECT_EQ(first, login);
  EXPECT_NE(second, first);
  EXPECT_EQ(second.mid(2, 2).toInt(), first.mid(2, 2).toInt() % 12 + 1);
  EXPECT_EQ(written,
            QStringList({"L|2|" + first, "V|2|" + first, "L|1|" + first, "V|1|" + first,
                         "L|2|" + second, "V|2|" + second, "L|1|" + second, "V|1|" + second}));
  EXPECT_EQ(read("SELECT DISTINCT CODCENTRO, SCON_RICAR, QUANTITA, PREZZ_ACQU, PREZZ_VEND FROM " +
                     table("tbComm") + " WHERE NUMERO_DOC = ? AND TIPO = 'L'",
                 {job}),
            QStringList{"4|10|2|30|66"});
  EXPECT_EQ(read("SELECT DISTINCT DESCRIZION FROM " + table("tbComm") +
                     " WHERE NUMERO_DOC = ? AND TIPO = 'V'",
                 {job}),
            QStringList{"COLLAUDO"});
  EXPECT_TRUE(tool(9)->checked());
}

// The centre's note follows each labour row as a text row, and the position is written, on a
// job order only: a quote gets the labour row alone. Description and drawing code are what the
// sheet's boxes hold, without their empty places; an empty current row is used, not left.
TEST_P(LabourEntry, TheNoteRowAndThePositionBelongToJobOrdersNotToQuotes) {
  struct KindCase {
    const char* name;
    const char* head;
    const char* rows;
    const char* tool;
    const char* key;
    bool freeRow;
    QStringList written;  // TIPO|CODICE_OPER|POSIZIONE|DESCRIZION|CODDS
  };
  const KindCase cases[] = {
      {"JobOrder",
       "tbCom",
       "tbComm",
       "Commesse",
       "Tremila",
       false,
       {"L|1|7|TORNITURA|DIS-40", "V|1|7|COLLAUDO|"}},
      // The empty current row takes the labour row.
      {"JobOrderWithAFreeRow",
       "tbCom",
       "tbComm",
       "Commesse",
       "Tremila",
       true,
       {"L|1|7|TORNITURA|DIS-40", "V|1|7|COLLAUDO|"}},
      {"Quote",
       "tbPrv",
       "tbPrvv",
       "Preventivi Produz.",
       "Tremilauno",
       false,
       {"L|1|0|TORNITURA|DIS-40"}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong job = jobInEdit(c.head, c.rows, c.tool, c.key, c.freeRow);
    ASSERT_NE(window, nullptr);
    ui::Dialogs::clearShown();
    EXPECT_TRUE(onSheet(oneOperator));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(read("SELECT TIPO, CODICE_OPER, POSIZIONE, DESCRIZION, CODDS FROM " + table(c.rows) +
                       " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                   {job}),
              c.written);
    EXPECT_TRUE(tool(9)->checked());
    testsupport::closeAndDelete(window);
  }
}

// With "Costo Operatore" the operator picked brings his unit cost as the unit amount; with
// "Costo Centro Lavoro" the centre's cost stays.
TEST_P(LabourEntry, TheUnitAmountIsTheCentresOrTheOperatorsCost) {
  struct CostCase {
    const char* name;
    bool operatorCost;
    const char* line;  // the operator grid's row
    const char* total;
    const char* written;  // CODICE_OPER|PREZZ_ACQU|PREZZ_VEND
  };
  const CostCase cases[] = {
      {"CentreCost", false, "1|BIANCHI|", "60,00", "1|30|66"},
      {"OperatorCost", true, "1|BIANCHI|25.5", "51,00", "1|25.5|56.1"},
  };
  for (const CostCase& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong job = jobInEdit();
    ASSERT_NE(window, nullptr);
    ui::Dialogs::clearShown();
    EXPECT_TRUE(onSheet([&](frmComm1& s) {
      pickCode("CODICE", 4);
      key(s, Qt::Key_F3);
      typeAndTab(s.MaskEdBox2, "2");
      testsupport::click(c.operatorCost ? s.Option2 : s.Option1);
      pickCode("CODICE", 1);
      key(s, Qt::Key_F4);
      ASSERT_EQ(s.FGridFA->Rows(), 2);
      QStringList cells;
      for (int col = 0; col < s.FGridFA->Cols(); ++col)
        cells << s.FGridFA->TextMatrix(1, col).trimmed();
      EXPECT_EQ(cells.join('|'), QLatin1String(c.line));
      EXPECT_EQ(s.Text1->text(), QLatin1String(c.total));
      key(s, Qt::Key_F2);
    }));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(read("SELECT CODICE_OPER, PREZZ_ACQU, PREZZ_VEND FROM " + table("tbComm") +
                       " WHERE NUMERO_DOC = ? AND TIPO = 'L'",
                   {job}),
              QStringList{QLatin1String(c.written)});
    testsupport::closeAndDelete(window);
  }
}

// F5 picks the article produced: from the short article list while the lists are limited
// (the produced quantity then 1), else from the article selection window with the quantity
// typed there.
TEST_P(LabourEntry, TheArticleProducedComesFromTheListTheSettingsAllow) {
  struct ArticleCase {
    const char* name;
    bool limited;
    const char* shown;   // the sheet's produced quantity after the pick
    const char* stored;  // and the row's
  };
  // The selection window hands over the quantity typed there.
  const ArticleCase cases[] = {{"LimitedLists", true, "1", "1"},
                               {"SelectionWindow", false, "3,00", "3"}};
  for (const ArticleCase& c : cases) {
    SCOPED_TRACE(c.name);
    core::session().LimitMg = c.limited;
    const qlonglong job = jobInEdit();
    ASSERT_NE(window, nullptr);
    ui::Dialogs::clearShown();
    bool selection = false;
    EXPECT_TRUE(onSheet([&](frmComm1& s) {
      pickCode("CODICE", 4);
      key(s, Qt::Key_F3);
      if (c.limited) {
        pickCode("NUMERO", article);
      } else {
        testsupport::whenModalShown<lines::frmSeekA>(
            [&](lines::frmSeekA& w) {
              selection = true;
              testsupport::pickArticle(w, "ALBERO20");
              testsupport::typeQuantity(w, "3");
              testsupport::clickOk(w);
            },
            40);
      }
      key(s, Qt::Key_F5);
      EXPECT_TRUE(s.Option10->isEnabled());
      EXPECT_TRUE(s.Option10->isChecked());
      EXPECT_EQ(s.Text11->text().trimmed(), QString::number(article));
      EXPECT_EQ(s.Text9->text().trimmed(), "ALBERO20");
      EXPECT_EQ(s.Text10->text().trimmed(), "ALBERO D.20");
      EXPECT_EQ(s.MaskEdBox6->ClipText().trimmed(), c.shown);
      typeAndTab(s.MaskEdBox2, "1");
      key(s, Qt::Key_F2);
    }));
    EXPECT_EQ(selection, !c.limited);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(read("SELECT TIPO, NUMERO, CODICE, QTAARTLAV FROM " + table("tbComm") +
                       " WHERE NUMERO_DOC = ? AND TIPO = 'L'",
                   {job}),
              QStringList{"L|" + QString::number(article) + "|ALBERO20|" + c.stored});
    testsupport::closeAndDelete(window);
  }
}

ZUMEL_BOTH_BACKENDS(LabourEntry);

}  // namespace
