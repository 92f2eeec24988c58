// The search-condition dialogs of articles, counterparties and document rows, played through
// their fields and tools; every condition runs behind the caller's list query on both
// backends.

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "core/data/dbopen.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "pickers/frmSqlA.h"
#include "pickers/frmSqlABC.h"
#include "pickers/frmSqlC.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/sql_dialogs.h"

namespace {

using pickers::frmSqlA;
using pickers::frmSqlABC;
using pickers::frmSqlC;
using platform::ui::MaskEdBox;
using sqldialogs::playModal;
using sqldialogs::tool;
using testsupport::type;

// U+2019, the typographic apostrophe. The expected conditions carry it where a plain ' was typed,
// so the seeded descriptions must be stored with the same character or the LIKE patterns would
// find nothing.
const QChar kTypo(0x2019);

// Seeds three databases through the inherited connection source and offers the caller-side
// queries. The expected lists in the tests depend on these rows, so changing a seeded value means
// retracing the cases that read it.
class SqlCondTest : public sqldialogs::SqlDialogsFixture {
 protected:
  void SetUp() override {
    SqlDialogsFixture::SetUp();
    core::Session& s = core::session();
    articoli = inst->open(s.PathDitta + "ARTICOLI.mdf");
    varie = inst->open(s.PathAltro + "VARIE.mdf");
    clienti = inst->open(s.PathDitta + "CLIENTI.mdf");
    // These columns must be added before the insert below, which names them.
    addColumns(*articoli, "tbArticoli",
               {{"CODICE_MRC", "INTEGER"},
                {"CODICE_MARC", "INTEGER"},
                {"CODICE_CAT", "INTEGER"},
                {"NATMER", "TEXT"},
                {"UBICAZ", "TEXT"},
                {"INVENTARIO", "INTEGER"}});
    varie->Execute("INSERT INTO tbGrpMrc (CODICE_MRC, TIPO) VALUES (1, 'FERR'), (2, 'LEGN')");
    varie->Execute("INSERT INTO tbMarche (MARCA) VALUES ('ACME')");
    varie->Execute("INSERT INTO tbMarche (MARCA) VALUES ('ZETA')");
    varie->Execute("INSERT INTO tbSettori (XXX) VALUES ('BULLONI')");
    varie->Execute("INSERT INTO tbSettori (XXX) VALUES ('VITI')");
    // The inserts leave CODICE to the database, so the codes of ZETA and VITI are read back
    // instead of being assumed. This is also why the brand and category cases don't compare a
    // fixed text.
    const QVariant zeta =
        testsupport::scalar(*varie, "SELECT CODICE FROM tbMarche WHERE MARCA = 'ZETA'");
    const QVariant viti =
        testsupport::scalar(*varie, "SELECT CODICE FROM tbSettori WHERE XXX = 'VITI'");
    // The placeholders fill in reading order: article 2 takes the description, brand ZETA and
    // category VITI, article 3 takes VITI and article 4 takes ZETA. Brand ZETA therefore selects
    // AC200 and ACMF1, category VITI selects AC200 and ACME9.
    articoli->Execute(
        "INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION, CODDS, CODICE_MRC, CODICE_MARC, "
        "CODICE_CAT, NATMER, UBICAZ, INVENTARIO, SOGGCONAI) VALUES "
        "(1, 'AB100', 'VITE', 'DS-1', 1, 0, 0, 'M', 'A1', 1, 0), "
        "(2, 'AC200', ?, 'DS-2', 2, ?, ?, 'P', 'B2', 0, 1), "
        "(3, 'ACME9', 'DADO', 'XS-3', 1, 0, ?, 'M', 'A12', 1, 0), "
        "(4, 'ACMF1', 'RONDELLA', 'DS-4', 2, ?, 0, 'M', 'C3', 0, 0), "
        "(5, 'AD300', 'PERNO', 'DS-5', 1, 0, 0, 'M', 'A1', 1, 0)",
        QVariantList{QString(QStringLiteral("D") + kTypo + QStringLiteral("ANGELO PEZZO")), zeta,
                     viti, viti, zeta});
    // Each article needs a row here, because articles() uses an inner join and would drop one
    // without it. Articles 2 and 4 have quantity zero, so QUANTITA > 0 excludes them.
    articoli->Execute(
        "INSERT INTO tbArt (NUMERO, QUANTITA) VALUES (1, 5), (2, 0), (3, 2), (4, 0), "
        "(5, 1)");
    addColumns(*clienti, "tbClienti",
               {{"ZONA", "TEXT"},
                {"SETTORE", "TEXT"},
                {"LOCALITA", "TEXT"},
                {"CAP", "TEXT"},
                {"PROVINCIA", "TEXT"},
                {"MEZZOTRASP", "TEXT"},
                {"TIPANA", "TEXT"},
                {"LP", "INTEGER"},
                {"SOGGCONAI", "INTEGER"}});
    // Agents 11 and 12 are swapped between the first two customers, so a search for 12 gives
    // different names on CODICE_AG and CODICE_AG1. MILANO and MILAZZO share a prefix, which leaves
    // the postcode to tell them apart.
    clienti->Execute(
        "INSERT INTO tbClienti (CODICE, NOMINATIVO, NAZIONE, ZONA, LOCALITA, CAP, CODICE_AG, "
        "CODICE_AG1, CODICE_PAG, LP, ESTERO, CEE) VALUES "
        "(1, 'ROSSI', 'ITALIA', 'NORD', 'MILANO', '20100', 11, 12, 1, 1, 0, 1), "
        "(2, 'BIANCHI', 'FRANCIA', 'EST', 'PARIGI', '75000', 12, 11, 1, 0, 1, 1), "
        "(3, 'VERDI', 'ITALIA', 'SUD', 'MILAZZO', '98057', 12, 0, 2, 0, 0, 1), "
        "(4, 'D''ANGELO', 'ITALIA', 'NORD', 'COMO', '22100', 11, 0, 1, 1, 0, 1)");
    // The payment terms live in a different database from the customers, so the dialog's join has
    // to name the table as VARIE.tbPagam.
    varie->Execute(
        "INSERT INTO tbPagam (CODICE_PAG, TIPO, TP) VALUES (1, 'RIBA 30', 1), "
        "(2, 'BONIFICO', 2)");
    platform::ui::Dialogs::clearShown();
  }
  void TearDown() override {
    // The connections were opened through the inherited inst, so they are released before the base
    // fixture is torn down.
    articoli.reset();
    varie.reset();
    clienti.reset();
    SqlDialogsFixture::TearDown();
  }

  // The article list's query: articles joined with the main deposit.
  QStringList articles(const QString& condition) {
    // The dialog writes bare column names, and they have to resolve inside this join: QUANTITA
    // comes from tbArt, the code and description from tbArticoli. The sort makes the result
    // comparable with a fixed list.
    return column(*articoli,
                  "SELECT tbArticoli.CODICE FROM tbArticoli INNER JOIN tbArt ON "
                  "tbArticoli.NUMERO = tbArt.NUMERO" +
                      where(condition) + " ORDER BY tbArticoli.CODICE");
  }
  QStringList customers(const QString& condition) {
    // The condition can be empty, a bare predicate, or a join that already contains its own WHERE,
    // so it goes through where() and isn't simply appended. Names come back in CODICE order, not
    // alphabetically.
    return column(*clienti, "SELECT tbClienti.NOMINATIVO FROM tbClienti" + where(condition) +
                                " ORDER BY tbClienti.CODICE");
  }

  // The article master's filling of the three lists.
  void fill(frmSqlA& dlg) {
    // A failed ASSERT here returns from this helper only. The caller carries on with whatever
    // lists were filled, so later failures in the same test may just be consequences.
    const QString path = core::session().PathAltro + "VARIE.mdf";
    platform::db::ConnectionPtr cn;
    platform::db::RecordsetPtr rs;
    // Sorting by TIPO puts FERR (code 1) at index 0 and LEGN (code 2) at index 1. The group cases
    // rely on that order.
    ASSERT_EQ(core::ApriDBAdo(&dlg, dlg.DatGrupp, path,
                              "SELECT CODICE_MRC, TIPO FROM tbGrpMrc ORDER BY TIPO", cn, rs),
              0);
    ASSERT_EQ(core::ApriDBAdo(&dlg, dlg.DatMarche, path,
                              "SELECT CODICE, MARCA FROM tbMarche ORDER BY MARCA", cn, rs),
              0);
    // The seeded rows don't set SOTTOCATEGORIA, so they pass as top-level categories. Sorted by
    // XXX, VITI is at index 1.
    ASSERT_EQ(core::ApriDBAdo(&dlg, dlg.DatCategorie, path,
                              "SELECT * FROM tbSettori WHERE SOTTOCATEGORIA IS NULL OR "
                              "RTrim(SOTTOCATEGORIA) = '' ORDER BY XXX",
                              cn, rs),
              0);
  }

  platform::db::ConnectionPtr articoli, varie, clienti;
};

// A user's choice in the list part of a data-bound combo.
void choose(QComboBox* combo, int index) {
  combo->setCurrentIndex(index);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is raised
  // by hand to reach handlers that listen for it.
  combo->activated(index);
}

struct ArticleCase {
  const char* name;
  std::function<void(frmSqlA&)> fill;
  QString text;  // "*": not compared
  QStringList codes;
};

// Runs the dialog as the article master does: marker, caption, lists, fields, Run.
QString runArticles(const std::function<void(frmSqlA&)>& fill,
                    const std::function<void(frmSqlA&)>& prepare) {
  frmSqlA dlg;
  dlg.setProperty("Tag", QStringLiteral("Condizioni"));
  dlg.setWindowTitle(core::DizionMsg(1220));
  prepare(dlg);
  // The callback plays the user while the dialog is modal. The checks that follow therefore see
  // the state left after Run has closed it.
  playModal<frmSqlA>(dlg, [&](frmSqlA& d) {
    fill(d);
    testsupport::click(tool(d.ActiveBarPrc, "Run"));
  });
  // Run must leave the marker in place, because Cancel empties it and the caller can tell the two
  // outcomes apart by it.
  EXPECT_EQ(dlg.property("Tag").toString(), "Condizioni");
  EXPECT_FALSE(dlg.isVisible());
  return dlg.result();
}

TEST_P(SqlCondTest, ArticleConditionsSelectTheArticles) {
  // Each case checks the generated text and then the articles it selects. Typed codes come out in
  // upper case, so "acm" gives 'ACM%', and an upper code bound without a lower one adds no
  // condition at all.
  const ArticleCase cases[] = {
      {"CodeRangeOfEqualLengths",
       [](frmSqlA& d) {
         // Only the first two characters are compared, so ACME9 counts as 'AC' and stays inside
         // the range. Compared whole, 'ACME9' would sort after 'AC' and be lost.
         type(d.MaskEdBox4, "AB");
         type(d.MaskEdBox2, "AC");
       },
       "substr(CODICE, 1, 2) >= 'AB' AND substr(CODICE, 1, 2) <= 'AC'",
       {"AB100", "AC200", "ACME9", "ACMF1"}},
      {"LongerToCodeComparesItsOwnLength",
       [](frmSqlA& d) {
         // Each bound cuts the code to its own length. With 'ACME' as the upper bound, AC200 gives
         // 'AC20' and stays, while ACMF1 gives 'ACMF' and falls out.
         type(d.MaskEdBox4, "AB");
         type(d.MaskEdBox2, "ACME");
       },
       "substr(CODICE, 1, 2) >= 'AB' AND substr(CODICE, 1, 4) <= 'ACME'",
       {"AB100", "AC200", "ACME9"}},
      {"ToCodeAloneGivesNoPiece",
       [](frmSqlA& d) { type(d.MaskEdBox2, "AC"); },
       "",
       {"AB100", "AC200", "ACME9", "ACMF1", "AD300"}},
      {"FromCodeAloneBeginsWith",
       [](frmSqlA& d) { type(d.MaskEdBox4, "acm"); },
       "CODICE LIKE 'ACM%'",
       {"ACME9", "ACMF1"}},
      {"GroupTakesTheChosenItemsCode",
       [](frmSqlA& d) { choose(d.DBCombo7, 1); },
       "CODICE_MRC = '2'",
       {"AC200", "ACMF1"}},
      {"BrandTakesTheChosenItemsCode",
       [](frmSqlA& d) { choose(d.DBCombo1, 1); },
       "*",
       {"AC200", "ACMF1"}},
      {"CategoryTakesTheChosenItemsCode",
       [](frmSqlA& d) { choose(d.DBCombo2, 1); },
       "*",
       {"AC200", "ACME9"}},
      {"TypedGroupTextTakesTheFirstRow",
       [](frmSqlA& d) { d.DBCombo7->setEditText("X"); },
       "CODICE_MRC = '1'",
       {"AB100", "ACME9", "AD300"}},
      {"DescriptionWithApostropheIsTheTypographicOne",
       [](frmSqlA& d) { type(d.MaskEdBox5, "d'angelo"); },
       QStringLiteral("DESCRIZION LIKE 'D") + kTypo + "ANGELO%'",
       {"AC200"}},
      {"InjectedQuoteStaysOneLiteral",
       [](frmSqlA& d) { type(d.MaskEdBox7, "X' OR '1'='1"); },
       "*",
       {}},
      {"WildcardsStayWildcards",
       [](frmSqlA& d) { type(d.MaskEdBox7, "D_-%"); },
       "*",
       {"AB100", "AC200", "ACMF1", "AD300"}},
      {"LocationInventoryAndQuantityInOrder",
       [](frmSqlA& d) {
         // The location is a prefix match, so A1 also finds A12 and article 3 belongs to the
         // result. The text comparison pins the order of the three pieces.
         type(d.MaskEdBox39, "A1");
         d.Combo1->setCurrentIndex(1);
         d.Check3->setChecked(true);
       },
       "UBICAZ LIKE 'A1%' AND INVENTARIO = 1 AND QUANTITA > 0",
       {"AB100", "ACME9", "AD300"}},
      {"NatureAndConai",
       [](frmSqlA& d) {
         type(d.MaskEdBox1, "P");
         d.Check4->setChecked(true);
       },
       "NATMER = 'P' AND SOGGCONAI = 1",
       {"AC200"}},
      {"NoFieldGivesNoText", [](frmSqlA&) {}, "", {"AB100", "AC200", "ACME9", "ACMF1", "AD300"}},
  };
  for (const ArticleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a new dialog with freshly filled lists, so no field value carries over to
    // the next one.
    const QString text = runArticles(c.fill, [this](frmSqlA& d) { fill(d); });
    if (c.text != QLatin1String("*")) {
      EXPECT_EQ(text, c.text);
    }
    // This check also runs for the cases marked "*", where it is the only proof that the condition
    // is right.
    EXPECT_EQ(articles(text), c.codes) << text.toStdString();
  }
}

// The typed name isn't a column of the article list, so the condition has to lead from the owner's
// table back to the article by NUMERO: supplier row 4 gives ACMF1, customer row 3 gives ACME9.
TEST_P(SqlCondTest, ArticleAlternativeCodesSearchTheirOwners) {
  articoli->Execute("INSERT INTO tbArtForn (NUMERO, NOMINATIVO) VALUES (4, 'FORNITORE UNO')");
  articoli->Execute("INSERT INTO tbCodAlt (NUMERO, NOMINATIVO) VALUES (3, 'CLIENTE DUE')");
  const QString supplier =
      runArticles([](frmSqlA& d) { type(d.MaskEdBox6, "FORN"); }, [this](frmSqlA& d) { fill(d); });
  EXPECT_EQ(articles(supplier), QStringList{"ACMF1"});
  const QString customer = runArticles([](frmSqlA& d) { type(d.MaskEdBox3, "CLIENTE"); },
                                       [this](frmSqlA& d) {
                                         fill(d);
                                         // The customer field and its button are enabled during
                                         // preparation, before the dialog opens, because a
                                         // disabled Qt widget takes no keyboard input. The
                                         // supplier search above needs no such step.
                                         d.MaskEdBox3->setEnabled(true);
                                         d.Cmd33->setEnabled(true);
                                       });
  EXPECT_EQ(articles(customer), QStringList{"ACME9"});
}

TEST_P(SqlCondTest, ArticleDialogRegistersAndCancelLeavesNoMarker) {
  {
    frmSqlA dlg;
    // The dialog is registered under this key from construction, before it is shown.
    EXPECT_EQ(core::formAperti().find("Duecentouno"), &dlg);
    dlg.setProperty("Tag", QStringLiteral("Condizioni"));
    fill(dlg);
    EXPECT_EQ(dlg.DBCombo7->count(), 2);
    playModal<frmSqlA>(dlg, [](frmSqlA& d) {
      type(d.MaskEdBox4, "AB");
      // Text is typed before Escape on purpose: cancelling must discard a condition that could
      // have been built, leaving both marker and result empty.
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_TRUE(dlg.property("Tag").toString().isEmpty());
    EXPECT_TRUE(dlg.result().isEmpty());
    // The dialog object still exists here, so it is closing, not destruction, that removes the
    // registration.
    EXPECT_EQ(core::formAperti().find("Duecentouno"), nullptr);
  }
  // The lists are deliberately left unfilled this time: a condition on the code alone must work
  // without them, and F2 must act like Run.
  frmSqlA again;
  again.setProperty("Tag", QStringLiteral("Condizioni"));
  playModal<frmSqlA>(again, [](frmSqlA& d) {
    type(d.MaskEdBox4, "AD");
    QTest::keyClick(&d, Qt::Key_F2);
  });
  EXPECT_EQ(again.result(), "CODICE LIKE 'AD%'");
}

// ---- Counterparties ----------------------------------------------------------------------

struct PartyCase {
  const char* name;
  std::function<void(frmSqlC&)> fill;
  // Always compared, unlike the article cases: there is no "*" here. It holds either a bare
  // predicate or a join with its own WHERE.
  QString text;
  QStringList names;
};

TEST_P(SqlCondTest, CounterpartyConditionsSelectTheCustomers) {
  const PartyCase cases[] = {
      {"PaymentTypeJoinsThePaymentTerms",
       [](frmSqlC& d) {
         // The list index is one less than the TP value, so index 0 gives TP = 1. That selects
         // ROSSI, BIANCHI and D'ANGELO, and the nation then removes BIANCHI. The join has to come
         // first, with further conditions added after its WHERE by AND.
         d.Combo2->setCurrentIndex(0);
         type(d.MaskEdBox2, "italia");
       },
       " INNER JOIN VARIE.tbPagam ON tbClienti.CODICE_PAG = VARIE.tbPagam.CODICE_PAG WHERE "
       "VARIE.tbPagam.TP = 1 AND NAZIONE = 'ITALIA'",
       {"ROSSI", "D'ANGELO"}},
      {"PaymentTypeAlone",
       [](frmSqlC& d) { d.Combo2->setCurrentIndex(1); },
       " INNER JOIN VARIE.tbPagam ON tbClienti.CODICE_PAG = VARIE.tbPagam.CODICE_PAG WHERE "
       "VARIE.tbPagam.TP = 2",
       {"VERDI"}},
      {"NotWithoutPrivacyGivesLpZero",
       [](frmSqlC& d) { d.Check4->setChecked(true); },
       "LP = 0",
       {"BIANCHI", "VERDI"}},
      {"PrivacyAloneGivesLpOne",
       [](frmSqlC& d) { d.Check3->setChecked(true); },
       "LP = 1",
       {"ROSSI", "D'ANGELO"}},
      {"PostcodeOfZerosCountsAsEmpty",
       [](frmSqlC& d) { type(d.MaskEdBox8, "000000"); },
       "",
       {"ROSSI", "BIANCHI", "VERDI", "D'ANGELO"}},
      {"PostcodeAndCity",
       [](frmSqlC& d) {
         // The postcode is typed first but LOCALITA leads the text: the order of the pieces is
         // fixed by the dialog, not by the order of entry.
         type(d.MaskEdBox8, "20100");
         type(d.MaskEdBox7, "MIL");
       },
       "LOCALITA LIKE 'MIL%' AND CAP = '20100'",
       {"ROSSI"}},
      {"FirstAgent",
       [](frmSqlC& d) { type(d.MaskEdBox11, "12"); },
       "CODICE_AG = 12",
       {"BIANCHI", "VERDI"}},
      {"SecondAgentByCheck6",
       [](frmSqlC& d) {
         type(d.MaskEdBox11, "12");
         // Clicking after the number is typed still moves the search to CODICE_AG1, where only
         // ROSSI has 12.
         testsupport::click(d.Check6);
       },
       "CODICE_AG1 = 12",
       {"ROSSI"}},
      {"ZoneAbroadAndEu",
       [](frmSqlC& d) {
         type(d.MaskEdBox3, "EST");
         d.Combo1->setCurrentIndex(1);
         d.Check1->setChecked(true);
       },
       "ZONA = 'EST' AND CEE = 1 AND ESTERO = 1",
       {"BIANCHI"}},
      {"NoFieldGivesNoText", [](frmSqlC&) {}, "", {"ROSSI", "BIANCHI", "VERDI", "D'ANGELO"}},
  };
  for (const PartyCase& c : cases) {
    SCOPED_TRACE(c.name);
    frmSqlC dlg;
    dlg.setProperty("Tag", QStringLiteral("Clienti"));
    dlg.setWindowTitle(core::DizionMsg(772));
    playModal<frmSqlC>(dlg, [&](frmSqlC& d) {
      c.fill(d);
      testsupport::click(tool(d.ActiveBarPrc, "Run"));
    });
    // Here the caption tells the outcomes apart: it survives Run, while leaving through Uscita
    // empties it.
    EXPECT_FALSE(dlg.windowTitle().isEmpty());
    EXPECT_EQ(dlg.result(), c.text);
    EXPECT_EQ(customers(dlg.result()), c.names) << dlg.result().toStdString();
  }
}

TEST_P(SqlCondTest, CounterpartyDialogCheck6CaptionAndCancel) {
  frmSqlC dlg;
  EXPECT_EQ(core::formAperti().find("Duecento"), &dlg);
  dlg.setProperty("Tag", QStringLiteral("Fornitori"));
  dlg.setWindowTitle(core::DizionMsg(773));
  playModal<frmSqlC>(dlg, [](frmSqlC& d) {
    // The button toggles: the first click shows message 853, the second returns to 852.
    testsupport::click(d.Check6);
    EXPECT_EQ(d.Check6->text(), core::DizionMsg(853));
    testsupport::click(d.Check6);
    EXPECT_EQ(d.Check6->text(), core::DizionMsg(852));
    type(d.MaskEdBox2, "ITALIA");
    testsupport::click(tool(d.ActiveBarPrc, "Uscita"));
  });
  EXPECT_TRUE(dlg.windowTitle().isEmpty());
  EXPECT_TRUE(dlg.result().isEmpty());
  EXPECT_EQ(core::formAperti().find("Duecento"), nullptr);
}

TEST_P(SqlCondTest, SupplierConditionJoinsFromTheSuppliersTable) {
  clienti->Execute(
      "INSERT INTO tbFornitori (CODICE, NOMINATIVO, CODICE_PAG) VALUES (7, 'FORN', 2)");
  frmSqlC dlg;
  // The marker decides which table the join starts from. With tbClienti in the join the query
  // below would fail, since its FROM names only tbFornitori.
  dlg.setProperty("Tag", QStringLiteral("Fornitori"));
  dlg.setWindowTitle(core::DizionMsg(773));
  playModal<frmSqlC>(dlg, [](frmSqlC& d) {
    d.Combo2->setCurrentIndex(1);
    QTest::keyClick(&d, Qt::Key_F2);
  });
  EXPECT_EQ(
      column(*clienti, "SELECT tbFornitori.NOMINATIVO FROM tbFornitori" + where(dlg.result())),
      QStringList{"FORN"});
}

// ---- Document rows -----------------------------------------------------------------------

TEST_P(SqlCondTest, RowConditionsFindTheDocumentRows) {
  // A stand-alone table with the columns the row conditions name. Dates are stored as day, month
  // and year digits in text, so they can't be compared directly.
  clienti->Execute(
      "CREATE TABLE tbSqlRighe (SQZ INTEGER, CODICE TEXT, CODICE1 TEXT, CODDS TEXT, DESCRIZION "
      "TEXT, UNITA_MIS1 TEXT, DATACONS TEXT, VAR TEXT, VAR1 TEXT, NOTE TEXT, POSIZIONE TEXT)");
  clienti->Execute(
      "INSERT INTO tbSqlRighe (SQZ, CODICE, DESCRIZION, UNITA_MIS1, DATACONS, VAR, NOTE, "
      "POSIZIONE) VALUES (1, 'AB1', 'Vite', 'PZ', '01032025', 'ROSSO', 'urgente', '1'), "
      "(2, 'AB2', ?, 'KG', '15032025', 'BLU', 'normale', '2'), "
      "(3, 'CD3', 'Dado', 'PZ', '02042025', 'ROSSO', 'urgente', '3'), "
      "(4, 'CD4', 'Perno', 'PZ', NULL, 'VERDE', '', '4')",
      QVariantList{QString(QStringLiteral("Vite d") + kTypo + QStringLiteral("acciaio"))});
  struct RowCase {
    const char* name;
    std::function<void(frmSqlABC&)> fill;
    QString text;
    QStringList codes;
  };
  const RowCase cases[] = {
      {"DeliveryDateRange",
       [](frmSqlABC& d) {
         // The test enables both date fields itself before typing, as the filter flag isn't used
         // in this case.
         d.MaskEdBox9->setEnabled(true);
         d.MaskEdBox10->setEnabled(true);
         // Six typed digits become an ISO date: 010325 gives 2025-03-01. Conversion of the column
         // matters, because as raw text '02042025' would sort between '01032025' and '31032025'
         // and wrongly bring in CD3. The NULL date of CD4 is excluded explicitly.
         testsupport::focusAndType(d.MaskEdBox9, "010325");
         testsupport::focusAndType(d.MaskEdBox10, "310325");
       },
       "DATACONS IS NOT NULL AND ZDATE(DATACONS, 'dmy') BETWEEN '2025-03-01' AND '2025-03-31'",
       {"AB1", "AB2"}},
      {"FromDateCopiedIntoTheToDate",
       [](frmSqlABC& d) {
         d.MaskEdBox9->setEnabled(true);
         d.MaskEdBox10->setEnabled(true);
         testsupport::focusAndType(d.MaskEdBox9, "020425");
         // Leaving the first date field copies its value into the second, so one date gives a
         // one-day range and finds only CD3.
         testsupport::leave(d.MaskEdBox9);
         EXPECT_EQ(d.MaskEdBox10->Text(), "02-04-25");
       },
       "*",
       {"CD3"}},
      {"DescriptionWithApostrophe",
       [](frmSqlABC& d) { type(d.MaskEdBox2, "Vite d'a"); },
       QStringLiteral("DESCRIZION LIKE 'Vite d") + kTypo + "a%'",
       {"AB2"}},
      {"CodeAndUnitInFilterMode",
       [](frmSqlABC& d) {
         // The flag comes first because it enables the unit field. Switching it off later would
         // clear what had been typed.
         testsupport::click(tool(d.ActiveBar31, "Flag"));
         type(d.MaskEdBox1, "ab");
         type(d.MaskEdBox3, "pz");
       },
       "CODICE LIKE 'AB%' AND UNITA_MIS1 LIKE 'PZ%'",
       {"AB1"}},
      {"VariantNotesAndPosition",
       [](frmSqlABC& d) {
         testsupport::click(tool(d.ActiveBar31, "Flag"));
         // Variant and notes alone match both AB1 and CD3; the position, compared exactly, leaves
         // CD3. The notes keep their typed case, unlike the code and unit.
         type(d.MaskEdBox4, "ROSSO");
         type(d.MaskEdBox7, "urg");
         type(d.MaskEdBox8, "3");
       },
       "VAR LIKE 'ROSSO%' AND NOTE LIKE 'urg%' AND POSIZIONE = '3'",
       {"CD3"}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    frmSqlABC dlg;
    dlg.setProperty("Tag", QStringLiteral("Ricerca"));
    playModal<frmSqlABC>(dlg, [&](frmSqlABC& d) {
      c.fill(d);
      testsupport::click(tool(d.ActiveBar31, "Conferma"));
    });
    EXPECT_EQ(dlg.property("Tag").toString(), "Ricerca");
    if (c.text != QLatin1String("*")) {
      // This dialog hands over its condition in the member apsql, not through result().
      EXPECT_EQ(dlg.apsql, c.text);
    }
    EXPECT_EQ(
        column(*clienti, "SELECT CODICE FROM tbSqlRighe" + where(dlg.apsql) + " ORDER BY SQZ"),
        c.codes)
        << dlg.apsql.toStdString();
  }
}

TEST_P(SqlCondTest, RowFlagToggleDisablesAndClearsTheFilterFields) {
  frmSqlABC dlg;
  dlg.setProperty("Tag", QStringLiteral("Ricerca"));
  playModal<frmSqlABC>(dlg, [](frmSqlABC& d) {
    testsupport::click(tool(d.ActiveBar31, "Flag"));
    // A failed ASSERT ends only this lambda, not the test, so the checks after playModal still
    // run.
    ASSERT_TRUE(d.flagChecked());
    for (MaskEdBox* b : {d.MaskEdBox3, d.MaskEdBox4, d.MaskEdBox5, d.MaskEdBox7, d.MaskEdBox8})
      EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // One filter field and the code field are filled so that the clearing checked below has
    // something to clear.
    type(d.MaskEdBox4, "ROSSO");
    type(d.MaskEdBox1, "AB");
    testsupport::click(tool(d.ActiveBar31, "Flag"));
    EXPECT_FALSE(d.flagChecked());
    for (MaskEdBox* b : {d.MaskEdBox3, d.MaskEdBox4, d.MaskEdBox5, d.MaskEdBox7, d.MaskEdBox8}) {
      EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
      EXPECT_TRUE(b->Text().trimmed().isEmpty());
    }
    // The code field isn't among the fields the flag disables, yet switching the flag off clears
    // it too.
    EXPECT_TRUE(d.MaskEdBox1->Text().trimmed().isEmpty());
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_TRUE(dlg.property("Tag").toString().isEmpty());
  EXPECT_TRUE(dlg.apsql.isEmpty());
}

// TEST_P bodies run only once the suite is instantiated; this line does so for the two backends.
ZUMEL_BOTH_BACKENDS(SqlCondTest);

}  // namespace
