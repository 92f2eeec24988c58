// The working year's tables of every area: each year family the program declares is registered
// with core; the log-in into a new installation, a switch into another year and into another
// company make that year's table of every family, inside the step; a table that cannot be made
// stops the step with the table's name; the windows that read the year's tables open on a new
// installation and after a switch, on either backend.
#include "core/data/yeartables.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHash>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSet>
#include <QSqlQuery>

#include "activities/frmCCAtt.h"
#include "activities/frmCCCh.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "parties/frmClientiTS.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "shell/frmConf.h"
#include "shell/login.h"
#include "shell/modules.h"
#include "shell/openers.h"
#include "shell/princcc.h"
#include "shell/startup.h"
#include "tests/shell/company_rows.h"
#include "tests/support/backend.h"
#include "tests/support/main_window.h"
#include "tests/support/modal_show.h"
#include "tests/support/record_pickers.h"
#include "tests/support/widgets.h"

namespace {

namespace schema = platform::db::schema;
namespace ui = platform::ui;
using core::YearFamily;
using core::YearSuffix;
using testsupport::boxTexts;
using testsupport::settle;

// A pattern whose suffix is a year takes two digits, with a leading zero too, and neither one
// digit nor a letter alone: a deposit's suffix never starts with 0, a bank's may be letters.
bool yearPattern(const schema::TableDef& t) {
  const auto& rule = t.suffixRule;
  return t.isPattern() && rule && rule("05") && rule("26") && !rule("5") && !rule("B");
}

QString familyKey(const QString& catalog, const QString& pattern) {
  return catalog.toUpper() + QLatin1Char('.') + pattern.toLower();
}

TEST(YearFamilies, EveryYearFamilyTheProgramDeclaresIsRegisteredWithItsSuffix) {
  shell::registerModules();
  QHash<QString, YearSuffix> registered;
  for (const YearFamily& f : core::yearFamilies())
    registered.insert(familyKey(f.catalog, f.pattern), f.suffix);
  QSet<QString> declared;
  for (const schema::TableDef& t : schema::declaredTables()) {
    if (!yearPattern(t)) continue;
    const QString key = familyKey(t.family, t.name);
    declared.insert(key);
    SCOPED_TRACE(key.toStdString());
    ASSERT_TRUE(registered.contains(key)) << "a year family nobody registered";
    // A book code may stand before the year only where the declaration takes one.
    EXPECT_EQ(registered.value(key) == YearSuffix::BookAndYear, t.suffixRule("B26"));
  }
  for (const QString& key : registered.keys())
    EXPECT_TRUE(declared.contains(key)) << key.toStdString() << " is not a declared year family";

  // The tables of the working year that the windows read, among them those a new firm met
  // missing.
  const struct {
    const char* catalog;
    const char* table;
  } read[] = {{"CONTRATTI", "tbMov26"}, {"CONTRATTI", "tbMovv26"}, {"CONTRATTI", "tbChiam26"},
              {"FATTURE", "tbMovSC26"}, {"FATTURE", "tbMovFV26"},  {"BOLLE", "tbMov26"},
              {"BOLLE", "tbBol26"},     {"MOVIMENT", "tbMov26"},   {"CONTABPN", "tbPNota26"},
              {"COMMESSE", "tbCom26"}};
  for (const auto& r : read) {
    SCOPED_TRACE(r.table);
    bool found = false;
    for (const YearFamily& f : core::yearFamilies())
      found = found || (f.catalog == QLatin1String(r.catalog) &&
                        f.tableName("26") == QLatin1String(r.table));
    EXPECT_TRUE(found);
  }
}

// The tables of year `yy` of the registered families that the company's catalogs lack.
QStringList missingYearTables(const testsupport::TempInstallation& inst, const QString& company,
                              const QString& yy) {
  QHash<QString, QStringList> tables;
  QStringList out;
  for (const YearFamily& f : core::yearFamilies()) {
    if (!tables.contains(f.catalog))
      tables.insert(f.catalog, core::tablesOfCatalog(inst.open(company + f.catalog + ".mdf")));
    if (!tables.value(f.catalog).contains(f.tableName(yy), Qt::CaseInsensitive))
      out << f.catalog + QLatin1Char('.') + f.tableName(yy);
  }
  return out;
}

// An object of a table's name that no table can be made over: a view with another shape.
void blockTable(const testsupport::TempInstallation& inst, const QString& company,
                const QString& catalog, const QString& table) {
  auto cn = inst.open(company + catalog + ".mdf");
  cn->Execute("DROP TABLE IF EXISTS " + table);
  cn->Execute("CREATE VIEW " + table + " AS SELECT 1 AS X");
  // The process made the table once already: its next check looks again.
  schema::recheck(catalog);
}

class YearTablesTest : public testsupport::LoggedInMainTest {
 protected:
  void SetUp() override {
    LoggedInMainTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    shell::registerConfigWindow();
    yy = core::session().AnnoSuff;
    year = 2000 + yy.toInt();
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    core::unregisterForm("frmConf");
    LoggedInMainTest::TearDown();
  }
  QStringList missing(const QString& suffix) {
    return missingYearTables(*inst, core::session().PathDitta, suffix);
  }
  QString yearSuffix(int y) const { return QString::number(y % 100).rightJustified(2, u'0'); }

  // The configuration window, as the tool "Configura" opens it.
  shell::frmConf* openConf() {
    EXPECT_EQ(shell::ApriConfigura(0, "Configura"), 0) << boxTexts().join(" | ").toStdString();
    QApplication::processEvents();
    return testsupport::child<shell::frmConf>(main, "frmConf");
  }
  // The year bar's arrow towards the next year, as a click on it moves the bar.
  static void nextYear(shell::frmConf& w) {
    w.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    settle();
  }

  ui::Tool* tool(const char* name) const {
    return main->ActiveBarPrc->tool(QStringLiteral("zToolbar1"), QString::fromUtf8(name));
  }
  // "Attività" and "Chiamate" of the main window each show their window on the working year,
  // with no box.
  void opensActivitiesAndCalls() {
    bool reports = false, calls = false;
    testsupport::whenModalShown<activities::frmCCAtt>(
        [&](activities::frmCCAtt& w) {
          reports = w.DatMov->recordset() && w.DatMov->recordset()->isOpen();
          w.tool("Uscita")->click();
        },
        10);
    tool("Attività")->click();
    settle();
    testsupport::whenModalShown<activities::frmCCCh>(
        [&](activities::frmCCCh& w) {
          calls = w.DatCh->recordset() && w.DatCh->recordset()->isOpen();
          w.tool("Uscita")->click();
        },
        10);
    tool("Chiamate")->click();
    settle();
    EXPECT_TRUE(reports);
    EXPECT_TRUE(calls);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  }
  // An unused loyalty card of the installation goes with its delete: the question only.
  void deletesAnUnusedCard(const char* number) {
    auto clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
    clienti->Execute("INSERT INTO tbTess (CODICE, NOMINATIVO, NUMTESS) VALUES (1, 'ROSSI', ?)",
                     {QString::fromLatin1(number)});
    ui::Dialogs::clearShown();
    parties::frmClientiTS w;
    testsupport::whenPickerShown<parties::frmClientiTS>([&](parties::frmClientiTS& p) {
      p.DatMov->recordset()->MoveFirst();
      p.DatMov->recordset()->Find(QStringLiteral("NUMTESS = '") + number + "'");
      ASSERT_FALSE(p.DatMov->recordset()->eof());
      ui::Dialogs::queueAnswer(ui::vbYes);
      p.ActiveBar31->tool("Principale", "Cancella")->click();
      p.close();
    });
    parties::ApriTessere(w, 0, nullptr, true);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
    QSqlQuery left =
        clienti->exec("SELECT SQZ FROM tbTess WHERE NUMTESS = ?", {QString::fromLatin1(number)});
    EXPECT_FALSE(left.next());
  }

  QString yy;
  int year = 0;
};

TEST_P(YearTablesTest, TheLogInIntoANewInstallationFindsTheYearsTablesOfEveryFamily) {
  ASSERT_FALSE(core::yearFamilies().isEmpty());
  EXPECT_EQ(missing(yy), QStringList());
  // Only the working year's: the year before has none of them.
  EXPECT_EQ(missing(yearSuffix(year - 1)).size(), core::yearFamilies().size());
  opensActivitiesAndCalls();
  deletesAnUnusedCard("T1");
}

TEST_P(YearTablesTest, ASwitchIntoAnotherYearMakesItsTablesAndTheListsShowOnlyYearsWithTables) {
  // The company has the years before and after the working one.
  for (int y : {year - 1, year + 1}) companyrows::addYear(*inst, core::session().PathDitta, y);
  const QString next = yearSuffix(year + 1);
  ASSERT_EQ(missing(next).size(), core::yearFamilies().size());
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  nextYear(*w);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  ASSERT_EQ(core::session().AnnoSuff, next);
  EXPECT_EQ(missing(next), QStringList());
  opensActivitiesAndCalls();
  deletesAnUnusedCard("T2");
  // The calls' year list: the two years whose tables exist, not the year before, never entered.
  core::ELabAnnTbs(QStringLiteral("CONTRATTI"),
                   QStringLiteral("SubString(Name, 1, 7) = 'tbChiam'"));
  EXPECT_EQ(core::session().AnniTab.mid(0, 3),
            (QStringList{QString::number(year + 1), QString::number(year), QString()}));
}

// A company whose year has a table that cannot be made is not switched into (the box names the
// table); once the table can be made, the same choice switches and makes the year's tables.
TEST_P(YearTablesTest, ASwitchIntoAnotherCompanyMakesTheTablesOfItsYear) {
  const QString home = core::session().PathDitta;
  const QString other =
      companyrows::addCompany(*inst, "C:\\VADIZA\\", "Beta S.p.A.", "", {year - 1});
  const QString earlier = yearSuffix(year - 1);
  const QString blocked = "tbMovSC" + earlier;
  blockTable(*inst, other, "FATTURE", blocked);
  for (const bool canBeMade : {false, true}) {
    SCOPED_TRACE(canBeMade);
    if (canBeMade) {
      inst->open(other + "FATTURE.mdf")->Execute("DROP VIEW " + blocked);
      schema::recheck("FATTURE");
    }
    // The window's data stays closed after a failed switch: the user closes it and opens it
    // again.
    if (auto* open = main->findChild<shell::frmConf*>("frmConf")) {
      auto* frame = qobject_cast<QMdiSubWindow*>(open->parentWidget());
      (frame ? static_cast<QWidget*>(frame) : open)->close();
      settle();
    }
    shell::frmConf* w = openConf();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->DBCombo3->count(), 2);
    ui::Dialogs::clearShown();
    w->DBCombo3->setCurrentIndex(1);
    Q_EMIT w->DBCombo3->activated(1);
    settle();
    if (!canBeMade) {
      ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join(" | ").toStdString();
      EXPECT_TRUE(boxTexts().first().contains(blocked, Qt::CaseInsensitive))
          << boxTexts().first().toStdString();
      EXPECT_EQ(core::session().PathDitta, home);
      EXPECT_EQ(core::session().AnnoSuff, yy);
      continue;
    }
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    ASSERT_EQ(core::session().PathDitta, other);
    EXPECT_EQ(core::session().AnnoSuff, earlier);
    EXPECT_EQ(missingYearTables(*inst, other, earlier), QStringList());
  }
  opensActivitiesAndCalls();
}

TEST_P(YearTablesTest, ATableThatCannotBeMadeStopsTheYearSwitchWithItsName) {
  companyrows::addYear(*inst, core::session().PathDitta, year + 1);
  const QString next = yearSuffix(year + 1);
  blockTable(*inst, core::session().PathDitta, "CONTRATTI", "tbChiam" + next);
  shell::frmConf* w = openConf();
  ASSERT_NE(w, nullptr);
  nextYear(*w);
  ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join(" | ").toStdString();
  EXPECT_TRUE(boxTexts().first().contains("tbChiam" + next, Qt::CaseInsensitive))
      << boxTexts().first().toStdString();
  // The year in use stays, in the session and in the window.
  EXPECT_EQ(core::session().AnnoSuff, yy);
  EXPECT_EQ(w->Text2->text(), QString::number(year));
  EXPECT_EQ(w->VScroll1->value(), year);
}

ZUMEL_BOTH_BACKENDS(YearTablesTest);

// The log-in into a year whose table cannot be made: the start-up ends with the table's name,
// and no main window comes.
class YearTablesLoginTest : public ::testing::TestWithParam<testsupport::Backend> {};

TEST_P(YearTablesLoginTest, ATableThatCannotBeMadeEndsTheStartUpWithItsName) {
  ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
  testsupport::LoggedInMain started;
  shell::registerModules();
  started.inst = std::make_unique<testsupport::TempInstallation>(GetParam());
  ui::Dialogs::startScript();
  ASSERT_EQ(shell::createInstallation(testsupport::installationOptions(GetParam())), QString());
  const QString yy = QString::number(QDate::currentDate().year() % 100).rightJustified(2, u'0');
  blockTable(*started.inst, "C:\\VADIZA\\DITTE\\DITTA001\\", "CONTRATTI", "tbChiam" + yy);
  core::resetSession();
  platform::db::Connection::clearPool();
  started.login.emplace(shell::setLoginShowHook,
                        testsupport::playedLogin(testsupport::confirmLogin));
  EXPECT_FALSE(shell::Main());
  EXPECT_EQ(shell::mainWindow(), nullptr);
  const QString boxes = boxTexts().join(" | ");
  EXPECT_TRUE(boxes.contains("tbChiam" + yy, Qt::CaseInsensitive)) << boxes.toStdString();
  started.stop();
}

ZUMEL_BOTH_BACKENDS(YearTablesLoginTest);

}  // namespace
