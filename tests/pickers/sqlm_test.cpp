// The document-head search dialog over customer orders and quotes: its fields, buttons and
// checks played through the dialog; every condition runs behind the order list's query on
// both backends.

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "core/data/dbopen.h"
#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "pickers/frmSeekCF.h"
#include "pickers/frmSqlM.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/sql_dialogs.h"

namespace {

using pickers::frmSqlM;
using sqldialogs::playModal;
using sqldialogs::tool;
using testsupport::type;

// Plays the search dialog and checks each condition in two ways: by the text it gives and by the
// orders that text selects. SetUp puts four orders and their rows into the OC tables. A test calls
// run, which prepares a dialog, lets the test fill it while it is shown, presses Run and puts the
// answer behind a query on tbMovOC. The expected order numbers therefore depend on the rows
// inserted here: changing one value can move several cases.
class SqlMTest : public sqldialogs::SqlDialogsFixture {
 protected:
  void SetUp() override {
    SqlDialogsFixture::SetUp();
    core::Session& s = core::session();
    moviment = inst->open(s.PathDitta + "MOVIMENT.mdf");
    clienti = inst->open(s.PathDitta + "CLIENTI.mdf");
    // OC and PR get the same columns, but only the OC tables get data, and run uses the OC suffix
    // for every document type, quotes included.
    for (const char* sfx : {"OC", "PR"}) {
      const QString heads = QStringLiteral("tbMov") + QLatin1String(sfx);
      const QString rows = QStringLiteral("tbMovv") + QLatin1String(sfx);
      addColumns(*moviment, heads,
                 {{"CNT", "INTEGER"},
                  {"CNC", "TEXT"},
                  {"CODICE_MRC", "INTEGER"},
                  {"CODICE_CAUS", "INTEGER"},
                  {"DATACONS", "TEXT"},
                  {"CODICE_AG", "INTEGER"},
                  {"CODICE_AG1", "INTEGER"},
                  {"NOMIN_CF", "TEXT"},
                  {"NOTE", "TEXT"},
                  {"RIFERIM", "TEXT"},
                  {"LOCALIT_CF", "TEXT"},
                  {"RIFVSOFF", "TEXT"},
                  {"RIFOFFCLI", "TEXT"},
                  {"MRN", "TEXT"},
                  {"MEZZOTRASP", "TEXT"},
                  {"ESTERO", "INTEGER"},
                  {"CEE", "INTEGER"},
                  {"CODICE_CF", "INTEGER"},
                  {"RUNDOC", "INTEGER"}});
      addColumns(*moviment, rows,
                 {{"ESCL", "INTEGER"},
                  {"RUN", "INTEGER"},
                  {"CODICE", "TEXT"},
                  {"CODICE1", "TEXT"},
                  {"CODDS", "TEXT"},
                  {"DATACONS", "TEXT"},
                  {"VAR", "TEXT"},
                  {"VAR1", "TEXT"},
                  {"NOTE", "TEXT"},
                  {"DESCRIZION", "TEXT"},
                  {"Prezz_Vend", "DOUBLE PRECISION"}});
    }
    // DATA holds six digits (150325) and DATACONS eight (20032025), and the dmy conversion has to
    // read both. CNC and MRN hold filled and NULL values, MRN also an empty string, so the
    // conditions on empty fields have both forms to find.
    moviment->Execute(
        "INSERT INTO tbMovOC (NUMERO_DOC, NUMERO, DATA, DATACONS, RUNDOC, CNT, CNC, NOMIN_CF, "
        "CODICE_CF, CODICE_AG, MRN, NOTE) VALUES "
        "(1, '1', '150325', '20032025', 0, 1, 'C', 'ROSSI', 1, 11, 'MRN1', 'urgente'), "
        "(2, '2', '160325', '10042025', 0, 0, 'CN', 'BIANCHI', 2, 12, NULL, ''), "
        "(3, '3', '150325', NULL, 1, 1, NULL, 'FORNITORE SETTE', 7, 11, '', 'spedire'), "
        "(4, '4', '010425', '01052025', 0, 1, 'C', 'D''ANGELO', 3, 12, 'MRN4', '')");
    // Order 1 has one row with ESCL and RUN both 0 beside one with RUN 1, order 2 has no row with
    // both at 0, and order 3 has no rows at all. The fulfilment cases rest on this.
    moviment->Execute(
        "INSERT INTO tbMovvOC (SQZ, NUMERO_DOC, CODICE, CODICE1, ESCL, RUN, DESCRIZION, VAR, "
        "VAR1, NOTE, DATACONS, Prezz_Vend) VALUES "
        "(1, 1, 'ABC', 'X1', 0, 0, 'VITE', 'ROSSO', 'M', 'da fare', '20032025', 12.5), "
        "(2, 1, 'ABCD', 'X2', 0, 1, 'DADO', 'BLU', 'L', '', '21032025', 3), "
        "(3, 2, 'ABCD', 'X3', 0, 1, 'PERNO', 'ROSSO', 'L', '', '10042025', 4), "
        "(4, 2, 'ZZ', 'X4', 1, 0, 'BULLONE', 'VERDE', 'S', '', '10042025', 5), "
        "(5, 4, 'ABC', 'ABC<', 0, 0, 'VITE', 'ROSSO', 'S', '', '01052025', 12.5)");
    addColumns(*clienti, "tbClienti", {{"TIPANA", "TEXT"}, {"PERS_FIS0", "INTEGER"}});
    addColumns(*clienti, "tbFornitori", {{"TIPANA", "TEXT"}, {"PERS_FIS0", "INTEGER"}});
    clienti->Execute(
        "INSERT INTO tbClienti (CODICE, NOMINATIVO, TIPANA, PERS_FIS0, PRIVATO) VALUES "
        "(1, 'ROSSI', 'PRV', 1, 0), (2, 'BIANCHI', 'AZ', 0, 1), (3, 'D''ANGELO', 'PRV', 1, 1)");
    // Code 1 is a customer and also a supplier, so a code says who is meant only together with its
    // table. Order 3 is the one that points at supplier 7.
    clienti->Execute(
        "INSERT INTO tbFornitori (CODICE, NOMINATIVO, TIPANA, PERS_FIS0, PRIVATO) VALUES "
        "(1, 'FORNITORE UNO', 'AZ', 0, 0), (7, 'FORNITORE SETTE', 'PRV', 1, 0)");
    // Forgets message boxes shown earlier, so that boxTexts lists just the messages of the running
    // test.
    platform::ui::Dialogs::clearShown();
  }
  void TearDown() override {
    moviment.reset();
    clienti.reset();
    SqlDialogsFixture::TearDown();
  }

  // The order window's preparation (steps 1 to 3) for document type `type`.
  static void prepare(frmSqlM& d, const QString& docType, const QString& suffix) {
    // The Tag carries the document type into the dialog and is also its answer: run takes the
    // dialog as confirmed when the Tag still holds this type afterwards.
    d.setProperty("Tag", docType);
    d.vrf->setText(docType);
    d.setWindowTitle(core::DizionMsg(1220));
    const QString varie = core::session().PathAltro + "VARIE.mdf";
    platform::db::ConnectionPtr cn;
    platform::db::RecordsetPtr rs;
    // A failed ASSERT here leaves only prepare; run still goes on to show the dialog, so look at
    // the first failure.
    ASSERT_EQ(core::ApriDBAdo(&d, d.DatGrp, varie, "SELECT CODICE_MRC, TIPO FROM tbGrpMrc", cn, rs),
              0);
    ASSERT_EQ(core::ApriDBAdo(&d, d.DatSeekMv1, varie,
                              "SELECT CODICE_CAUS, DESC_CAUS FROM tbCausaliMg", cn, rs),
              0);
    // Types 7 and 4000 get Cmd32, the others get Cmd4, Cmd44 and Cmd31. A test that needs both
    // searches has to enable the missing button itself.
    const bool suppliers = docType == QLatin1String("7") || docType == QLatin1String("4000");
    d.Cmd32->setEnabled(suppliers);
    d.Cmd4->setEnabled(!suppliers);
    d.Cmd44->setEnabled(!suppliers);
    d.Cmd31->setEnabled(!suppliers);
    if (docType == QLatin1String("5")) d.MaskEdBox7->setEnabled(false);
    d.Combo5->setEnabled(true);
    d.DBCombo4->setEnabled(false);
    d.Check1->setVisible(true);
    d.SpcTB = suffix;
  }

  // Steps 4 to 6: the show, then the list query over the heads with the dialog's answer.
  struct Answer {
    bool confirmed = false;
    QString text;
    QString caption;
    // Stays empty when the dialog was not confirmed, because the query is then not run.
    QStringList numbers;
  };
  Answer run(const QString& docType, const std::function<void(frmSqlM&)>& fill) {
    Answer a;
    frmSqlM d;
    prepare(d, docType, QStringLiteral("OC"));
    playModal<frmSqlM>(d, [&](frmSqlM& dlg) {
      fill(dlg);
      // The fill step may already have closed the dialog, for example with Esc; Run is then not
      // pressed.
      if (dlg.isVisible()) testsupport::click(tool(dlg.ActiveBarPrc, "Run"));
    });
    a.confirmed = d.property("Tag").toString() == docType;
    a.text = d.result();
    a.caption = d.windowTitle();
    if (a.confirmed) {
      QString clause = a.text.isEmpty() ? QString() : " WHERE " + a.text;
      // A caption that starts with *** carries a further table for the FROM list. "***,
      // X.tbFornitori" loses its three stars, and the rest goes before the WHERE: "tbMovOC,
      // X.tbFornitori WHERE ...".
      if (a.caption.startsWith(QLatin1String("***"))) clause = a.caption.mid(3) + clause;
      // NUMERO is qualified because a joined table may have a column of the same name.
      a.numbers =
          column(*moviment, "SELECT tbMovOC.NUMERO FROM tbMovOC" + clause + " ORDER BY NUMERO_DOC");
    }
    return a;
  }

  platform::db::ConnectionPtr moviment, clienti;
};

struct HeadCase {
  const char* name;
  const char* docType;
  std::function<void(frmSqlM&)> fill;
  QString text;  // "*": not compared
  QStringList numbers;
};

TEST_P(SqlMTest, HeadConditionsSelectTheOrders) {
  const QString amount = core::DecimalComma() ? QStringLiteral("12,5") : QStringLiteral("12.5");
  // Each case gives the document type, the filling, the exact condition text and the orders it
  // must select. The texts are compared letter by letter, so a change of spacing or of the order
  // of conditions in the dialog fails here even if the same orders come out.
  const HeadCase cases[] = {
      {"FromDateAloneIsOneDay",
       "6",
       [](frmSqlM& d) {
         // Only the first date is typed. Leaving the field formats it, and the condition uses the
         // one day as both ends: 150325 finds orders 1 and 3.
         testsupport::focusAndType(d.MaskEdBox2, "150325");
         testsupport::leave(d.MaskEdBox2);
         EXPECT_EQ(d.MaskEdBox4->Text(), "15-03-25");
       },
       "DATA IS NOT NULL AND ZDATE(DATA, 'dmy') BETWEEN '2025-03-15' AND '2025-03-15'",
       {"1", "3"}},
      {"DeliveryDateOnTheRows",
       "6",
       [](frmSqlM& d) {
         // Opt7 with Check1 moves the date search to DATACONS of the rows. Order 2 has rows for
         // 10-04-2025; order 4, due on 01-05-2025, falls one day outside the range.
         d.Opt7->setChecked(true);
         d.Check1->setChecked(true);
         testsupport::focusAndType(d.MaskEdBox2, "010425");
         testsupport::focusAndType(d.MaskEdBox4, "300425");
       },
       "NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovvOC WHERE DATACONS IS NOT NULL AND "
       "ZDATE(DATACONS, 'dmy') BETWEEN '2025-04-01' AND '2025-04-30')",
       {"2"}},
      {"TrailingLessThanSearchesTheExactCode",
       "6",
       [](frmSqlM& d) { type(d.MaskEdBox5, "ABC<"); },
       "NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovvOC WHERE CODICE = 'ABC')",
       {"1", "4"}},
      {"CodeWithoutLessThanBeginsWith",
       "6",
       [](frmSqlM& d) { type(d.MaskEdBox5, "ABCD"); },
       "NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovvOC WHERE CODICE LIKE 'ABCD%')",
       {"1", "2"}},
      {"SecondCodeByCheck2",
       "6",
       [](frmSqlM& d) {
         // Check2 turns the search from CODICE to CODICE1. The final < still asks for the exact
         // code, so X3 finds just the third row, which belongs to order 2.
         d.Check2->setChecked(true);
         type(d.MaskEdBox5, "X3<");
       },
       "NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovvOC WHERE CODICE1 = 'X3')",
       {"2"}},
      {"FulfilmentZeroOnCustomerOrders",
       "6",
       [](frmSqlM& d) { d.Combo1->setCurrentIndex(0); },
       "RUNDOC = 0 AND NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovvOC WHERE ESCL = 0 AND RUN = "
       "0)",
       {"1", "4"}},
      {"FulfilmentZeroOnTypeTwo",
       "2",
       [](frmSqlM& d) { d.Combo1->setCurrentIndex(0); },
       "RUNDOC = 0 AND CNT = 1 AND NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovvOC WHERE ESCL = "
       "0)",
       {"1", "4"}},
      {"FulfilmentAny",
       "6",
       [](frmSqlM& d) { d.Combo1->setCurrentIndex(2); },
       "(RUNDOC = 0 OR RUNDOC = 1)",
       {"1", "2", "3", "4"}},
      {"ContractKindCTakesTheEmptyOnes",
       "6",
       [](frmSqlM& d) { d.Combo5->setCurrentIndex(0); },
       "(CNC = 'C' OR CNC IS NULL OR RTrim(CNC) = '')",
       {"1", "3", "4"}},
      {"MrnNotWithAnEmptyField",
       "6",
       [](frmSqlM& d) { d.Check4->setChecked(true); },
       "(MRN IS NULL OR RTrim(MRN) = '')",
       {"2", "3"}},
      {"NameWithApostropheAndAgent",
       "6",
       [](frmSqlM& d) {
         // The typed apostrophe reaches the condition as the typographic one (U+2019), while the
         // stored D'ANGELO has the plain one. Order 4 has agent 12 and would fit otherwise, so no
         // order is found.
         type(d.MaskEdBox3, "D'A");
         d.Text2->setText("12");
         type(d.MaskEdBox8, "AGENTE DUE");
       },
       QStringLiteral("tbMovOC.CODICE_AG = 12 AND NOMIN_CF LIKE 'D") + QChar(0x2019) + "A%'",
       {}},
      {"HeadNotesContainTheText",
       "6",
       [](frmSqlM& d) {
         d.Opt6->setChecked(true);
         type(d.MaskEdBox1, "gent");
       },
       "NOTE LIKE '%gent%'",
       {"1"}},
      {"VariantsOnTheRows",
       "6",
       [](frmSqlM& d) {
         // Each quote in the typed text is doubled, so the whole text stays one literal. VAR1
         // would have to contain it as it stands, which no row does, and the list is empty.
         d.Opt11->setChecked(true);
         type(d.MaskEdBox1, "ROS");
         type(d.MaskEdBox11, "S' OR '1'='1");
       },
       "NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovvOC WHERE VAR LIKE '%ROS%' AND VAR1 LIKE '%S'' "
       "OR ''1''=''1%')",
       {}},
      {"AmountIsAnInvariantNumber",
       "6",
       [amount](frmSqlM& d) {
         // The amount is typed with the decimal sign of the locale, 12,5 or 12.5, but the
         // condition must read 12.5 in both cases. It finds the first row of order 1 and the row
         // of order 4.
         testsupport::focusAndType(d.MaskEdBox10, amount);
         testsupport::leave(d.MaskEdBox10);
       },
       "NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovvOC WHERE Prezz_Vend = 12.5)",
       {"1", "4"}},
      {"NoFieldGivesNoText", "6", [](frmSqlM&) {}, "", {"1", "2", "3", "4"}},
  };
  for (const HeadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Answer a = run(QString::fromLatin1(c.docType), c.fill);
    // This ASSERT stands in the test body, so an unconfirmed dialog ends the whole table and not
    // just its own case.
    ASSERT_TRUE(a.confirmed);
    if (c.text != QLatin1String("*")) {
      EXPECT_EQ(a.text, c.text);
    }
    EXPECT_EQ(a.numbers, c.numbers) << a.text.toStdString();
  }
}

TEST_P(SqlMTest, DatesInTheWrongOrderShowMessage268AndNoText) {
  const Answer a = run("6", [](frmSqlM& d) {
    testsupport::focusAndType(d.MaskEdBox2, "200325");
    testsupport::focusAndType(d.MaskEdBox4, "100325");
    // Leaving the field and then pressing Run must give one message in all: the final check
    // expects a list with the single text 268.
    testsupport::leave(d.MaskEdBox4);
    testsupport::click(tool(d.ActiveBarPrc, "Run"));
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.result().isEmpty());
    // Esc closes the dialog inside the fill step, so run does not press Run again and finds the
    // Tag changed.
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_FALSE(a.confirmed);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(268)});
}

TEST_P(SqlMTest, CounterpartyKindJoinsTheTableOnce) {
  // A customer, then a supplier, both picked in the counterparty picker.
  const Answer a = run("6", [](frmSqlM& d) {
    // Type 6 leaves the supplier search disabled; it is enabled by hand so that one dialog can
    // pick a customer first and a supplier after.
    d.Cmd32->setEnabled(true);
    // The handler has to be in place before the click, because it is the click that shows the
    // picker.
    sqldialogs::whenShown<pickers::frmSeekCF>([](pickers::frmSeekCF& p) {
      p.DatSeekCF->recordset()->Find("CODICE = 1");
      p.confirm();
    });
    d.Cmd31->click();
    EXPECT_TRUE(d.Text1->text().isEmpty());
    EXPECT_EQ(d.Text3->text(), "1");
    sqldialogs::whenShown<pickers::frmSeekCF>([](pickers::frmSeekCF& p) {
      // Back to the first row, so that the search for code 7 covers the whole list.
      p.DatSeekCF->recordset()->MoveFirst();
      p.DatSeekCF->recordset()->Find("CODICE = 7");
      p.confirm();
    });
    d.Cmd32->click();
    // Text1 tells the two kinds apart: empty after a customer, "1" after a supplier. Text3 holds
    // the code in both cases.
    EXPECT_EQ(d.Text1->text(), "1");
    EXPECT_EQ(d.Text3->text(), "7");
    type(d.MaskEdBox6, "PRV");
    d.Check7->setChecked(true);
  });
  ASSERT_TRUE(a.confirmed);
  const QString tb =
      pickers::sqlcond::catalogOf("CLIENTI", core::session().PathDitta) + ".tbFornitori";
  // Two conditions use the supplier table, but the caption must name it once; a second entry in
  // the FROM list would be a second join.
  EXPECT_EQ(a.caption, "***, " + tb);
  EXPECT_EQ(a.text, "NOMIN_CF LIKE 'FORNITORE SETTE%' AND (CODICE_CF = " + tb + ".CODICE AND " +
                        tb + ".TIPANA = 'PRV') AND (CODICE_CF = " + tb + ".CODICE AND " + tb +
                        ".PERS_FIS0 = 1)");
  // Supplier 7 is PRV with PERS_FIS0 1, and order 3 carries code 7 and that supplier's name, so
  // all the conditions meet in it.
  EXPECT_EQ(a.numbers, QStringList{"3"});
}

TEST_P(SqlMTest, CustomersKindOnQuotesKeepsTheCustomersTable) {
  const Answer a = run("5", [](frmSqlM& d) {
    EXPECT_FALSE(d.MaskEdBox7->isEnabled());
    // Two clicks on a cleared check box would normally leave it cleared. Here the dialog must show
    // it checked at the end.
    d.Check1->setChecked(false);
    d.Check1->click();
    d.Check1->click();
    EXPECT_TRUE(d.Check1->isChecked());
    d.Check3->setChecked(true);
  });
  ASSERT_TRUE(a.confirmed);
  EXPECT_TRUE(a.caption.endsWith(".tbClienti")) << a.caption.toStdString();
  // Customers 2 and 3 have PRIVATO 1, and they belong to orders 2 and 4. Order 1 belongs to
  // customer 1 with PRIVATO 0, and code 7 of order 3 is not in the customers table.
  EXPECT_EQ(a.numbers, (QStringList{"2", "4"}));
}

// TEST_P cases run only where they are instantiated; this line does it for each backend.
ZUMEL_BOTH_BACKENDS(SqlMTest);

}  // namespace
