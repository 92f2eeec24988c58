// The activity list's "Ricerca" with its search-conditions dialog on real reports of both
// backends: each kind of condition as a case (its text and the reports the list shows then),
// the dates checked before the search, a cancelled dialog, and the contract's window keeping
// its contract.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <functional>

#include "activities/frmCCSqlAtt.h"
#include "core/text/dizion.h"
#include "docdialogs/frmPrdPOAL.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "tests/activities/activities_fixture.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using activities::frmCCSqlAtt;

const QString kAngelo = QStringLiteral("D\u2019ANGELO SNC");

class ActivitySearchTest : public testsupport::ActivitiesTest {
 protected:
  void SetUp() override {
    ActivitiesTest::SetUp();
    if (IsSkipped()) return;
    first = addContract({{"NOMIN_CF", "ROSSI SRL"}});
    second = addContract({{"NOMIN_CF", "BIANCHI"}});
    rossi = addReport({{"NUMERO", 1},
                       {"DATA", "101225"},
                       {"NUMERO_DOC1", first},
                       {"NOMIN_CF", "ROSSI SRL"},
                       {"OPERATORE", "VERDI"},
                       {"SN1", 1}});
    addRow(rossi, {{"CODICE", "VITE8"},
                   {"CODICE1", "VITE"},
                   {"DESCRIZION", "Vite da 8"},
                   {"NOTE", "intervento urgente"},
                   {"VAR", "ROSSO"},
                   {"VAR1", "GRANDE"}});
    angelo = addReport({{"NUMERO", 2},
                        {"DATA", "201225"},
                        {"NUMERO_DOC1", first},
                        {"NOMIN_CF", kAngelo},
                        {"OPERATORE", "ROSSINI"},
                        {"SN6", 1}});
    addRow(angelo, {{"CODICE", "VITE"}, {"CODICE1", "BULL"}, {"DESCRIZION", "Tubo rame"}});
    bianchi = addReport({{"NUMERO", 3},
                         {"DATA", "051225"},
                         {"NUMERO_DOC1", second},
                         {"NOMIN_CF", "BIANCHI"},
                         {"OPERATORE", "VERDI"}});
    addRow(bianchi, {{"CODICE", "DADO8"}, {"VAR", "ROSSO"}, {"VAR1", "PICCOLO"}});
  }

  // "Ricerca" on the list with `fill` run on the dialog, which then runs its search unless the
  // fill closed it; the condition it left, and the numbers the list shows afterwards.
  QString search(const std::function<void(frmCCSqlAtt&)>& fill) {
    QString condition = QStringLiteral("<cancelled>");
    testsupport::whenModalShown<frmCCSqlAtt>([&](frmCCSqlAtt& d) {
      EXPECT_EQ(core::formAperti().find("Duecento"), &d);
      EXPECT_EQ(d.AnnTb, "25");
      EXPECT_EQ(d.windowTitle(), core::DizionMsg(1220));
      EXPECT_TRUE(d.MaskEdBox8->isEnabled());
      fill(d);
      if (!d.isVisible()) return;
      d.ElabCondizioni();
      condition = d.result();
    });
    testsupport::click(attTool("Ricerca"));
    testsupport::settle();
    EXPECT_FALSE(core::formAperti().contains("Duecento"));
    return condition;
  }
  QStringList listed() {
    QStringList out;
    db::Recordset::Ptr rs = att->DatMov->recordset();
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field("NUMERO").Value().toString().trimmed();
    out.sort();
    return out;
  }

  qlonglong first = 0, second = 0, rossi = 0, angelo = 0, bianchi = 0;
};

struct SearchCase {
  const char* name;
  std::function<void(frmCCSqlAtt&)> fill;
  const char* condition;  // the dialog's text
  QStringList shown;      // the numbers of the reports listed
};

// Every condition goes into the list's statement: the code as a prefix or whole before "<",
// among the parent codes with "C.P.", the notes and the two variants contained in the rows,
// the description, the name (an apostrophe is one text, a quote cannot end it), the operator,
// the date range, the six custom flags as one group and the sixth alone; blank, all reports.
TEST_P(ActivitySearchTest, EachConditionSelectsItsReports) {
  openReports(0);
  const std::vector<SearchCase> cases = {
      {"blank", [](frmCCSqlAtt&) {}, "", {"1", "2", "3"}},
      {"code prefix",
       [](frmCCSqlAtt& d) { d.MaskEdBox5->setText("VITE"); },
       "NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovv25 WHERE CODICE LIKE 'VITE%')",
       {"1", "2"}},
      {"whole code",
       [](frmCCSqlAtt& d) { d.MaskEdBox5->setText("VITE<"); },
       "NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovv25 WHERE CODICE = 'VITE')",
       {"2"}},
      {"parent code",
       [](frmCCSqlAtt& d) {
         d.MaskEdBox5->setText("VITE");
         d.Check2->setChecked(true);
       },
       "NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovv25 WHERE CODICE1 LIKE 'VITE%')",
       {"1"}},
      {"notes",
       [](frmCCSqlAtt& d) { d.MaskEdBox6->setText("urgente"); },
       "NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovv25 WHERE NOTE LIKE '%urgente%')",
       {"1"}},
      {"both variants",
       [](frmCCSqlAtt& d) {
         d.Opt10->setChecked(true);
         d.MaskEdBox6->setText("OSS");
         d.MaskEdBox7->setText("RAN");
       },
       "NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovv25 WHERE VAR LIKE '%OSS%' AND VAR1 LIKE "
       "'%RAN%')",
       {"1"}},
      {"first variant",
       [](frmCCSqlAtt& d) {
         d.Opt10->setChecked(true);
         d.MaskEdBox6->setText("ROSSO");
       },
       "NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovv25 WHERE VAR LIKE '%ROSSO%')",
       {"1", "3"}},
      {"description",
       [](frmCCSqlAtt& d) { d.MaskEdBox1->setText("Tubo"); },
       "NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovv25 WHERE DESCRIZION LIKE 'Tubo%')",
       {"2"}},
      {"name with an apostrophe",
       [](frmCCSqlAtt& d) { d.MaskEdBox3->setText("D'ANGELO"); },
       "NOMIN_CF LIKE 'D\u2019ANGELO%'",
       {"2"}},
      {"a quote ends no text",
       [](frmCCSqlAtt& d) { d.MaskEdBox3->setText("X' OR 'A' = 'A"); },
       "NOMIN_CF LIKE 'X\u2019 OR \u2019A\u2019 = \u2019A%'",
       {}},
      {"operator",
       [](frmCCSqlAtt& d) { d.MaskEdBox10->setText("ROSSI"); },
       "OPERATORE LIKE 'ROSSI%'",
       {"2"}},
      {"dates",
       [](frmCCSqlAtt& d) {
         d.MaskEdBox4->setText("011225");
         d.MaskEdBox2->setText("151225");
       },
       "ZDATE(DATA, 'dmy') BETWEEN '2025-12-01' AND '2025-12-15'",
       {"1", "3"}},
      {"six flags",
       [](frmCCSqlAtt& d) {
         for (QCheckBox* c : {d.Check7, d.Check8, d.Check9, d.Check10, d.Check11, d.Check12})
           c->setChecked(true);
       },
       "(SN1 = 1 OR SN2 = 1 OR SN3 = 1 OR SN4 = 1 OR SN5 = 1 OR SN6 = 1)",
       {"1", "2"}},
      {"sixth flag", [](frmCCSqlAtt& d) { d.Check12->setChecked(true); }, "(SN6 = 1)", {"2"}},
      {"joined in their order",
       [](frmCCSqlAtt& d) {
         d.Check12->setChecked(true);
         d.MaskEdBox3->setText("D");
         d.MaskEdBox5->setText("VITE");
       },
       "NOMIN_CF LIKE 'D%' AND NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovv25 WHERE CODICE LIKE "
       "'VITE%') AND (SN6 = 1)",
       {"2"}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString condition = search(c.fill);
    EXPECT_EQ(condition, QString::fromUtf8(c.condition));
    EXPECT_EQ(listed(), c.shown);
  }
}

// A from-date after the to-date gives message 268 and the dialog stays open for the dates; a
// cancelled dialog leaves the list as it was.
TEST_P(ActivitySearchTest, DatesAreCheckedAndACancelChangesNothing) {
  openReports(0);
  search([](frmCCSqlAtt& d) { d.MaskEdBox5->setText("VITE<"); });
  ASSERT_EQ(listed(), QStringList{"2"});
  const QString condition = search([](frmCCSqlAtt& d) {
    ui::Dialogs::clearShown();
    d.MaskEdBox4->setText("311225");
    d.MaskEdBox2->setText("011225");
    d.ElabCondizioni();
    EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(268)});
    EXPECT_TRUE(d.isVisible());
    d.cancel();
  });
  EXPECT_EQ(condition, "<cancelled>");
  EXPECT_EQ(listed(), QStringList{"2"});
}

// The contract's window searches within its contract: a blank search lists its reports, a name
// its reports of that name.
TEST_P(ActivitySearchTest, ContractWindowKeepsItsContract) {
  openReports(1, first);
  EXPECT_EQ(search([](frmCCSqlAtt&) {}), "");
  EXPECT_EQ(listed(), QStringList({"1", "2"}));
  search([](frmCCSqlAtt& d) { d.MaskEdBox10->setText("VERDI"); });
  EXPECT_EQ(listed(), QStringList{"1"});
}

// The company's custom fields take their captions from its QuoteOrder file (comment lines
// skipped); without the file they stay ".....".
TEST_P(ActivitySearchTest, CustomCaptionsComeFromTheCompanysFile) {
  openReports(0);
  search([](frmCCSqlAtt& d) {
    EXPECT_EQ(d.Label7->text(), ".....");
    EXPECT_EQ(d.Check12->text(), ".....");
  });
  const QString path = platform::fs::nativePath(docdialogs::quoteOrderPath());
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("# campi\r\nTesto\r\nb\r\nc\r\nNumero\r\ne\r\nf\r\nF1\r\nF2\r\nF3\r\nF4\r\nF5\r\nF6\r\n");
  f.close();
  search([](frmCCSqlAtt& d) {
    EXPECT_EQ(d.Label7->text(), "Testo");
    EXPECT_EQ(d.Label8->text(), "Numero");
    EXPECT_EQ(d.Check7->text(), "F1");
    EXPECT_EQ(d.Check12->text(), "F6");
  });
  QFile::remove(path);
}

ZUMEL_BOTH_BACKENDS(ActivitySearchTest);

}  // namespace
