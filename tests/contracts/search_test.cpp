// The contracts window's search dialog over real contracts of either backend: its search tool
// opens the dialog, and a table of filled fields shows the condition handed back and the
// contracts the window then lists; the date check, the service rows' state in the services
// view, and typed apostrophes and statements that find what they say and change nothing.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "contracts/frmCCSql.h"
#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "pickers/frmSqlA.h"
#include "platform/ui/maskedbox.h"
#include "tests/contracts/contracts_fixture.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using contracts::frmCCSql;
using testsupport::ContractsTest;

// The typographic apostrophe, U+2019. The fixture stores names with it while a later test types a
// plain ', so a match there means both signs were treated as the same text.
const QString kTypo = QString(QChar(0x2019));

// Seeds four contracts whose dates, states, flags, agents and service rows differ, so that a
// filter's effect shows in which names remain. GoogleTest builds a new instance for each test, so
// the row numbers and the last answer never carry over.
class ContractSearchTest : public ContractsTest {
 protected:
  // A skip raised in the base SetUp returns only from that function, so this one has to test
  // IsSkipped itself before it touches the databases.
  void SetUp() override {
    ContractsTest::SetUp();
    if (IsSkipped()) return;
    clienti->Execute("DELETE FROM tbClienti");
    // Class template deduction takes the literals by value, so they decay to const char* and the
    // pairs share one type despite their different lengths. Only customer 2 is in NORD, which is
    // what the zone searches rely on.
    for (const auto& [code, zone] : {std::pair{1, "SUD"}, std::pair{2, "NORD"}, std::pair{3, "SUD"},
                                     std::pair{4, "D\u2019ANGELO"}})
      clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO, ZONA) VALUES (?, ?, ?)",
                       {code, QStringLiteral("C%1").arg(code), QString::fromUtf8(zone)});
    clienti->Execute("DELETE FROM tbAgenti");
    for (const char* name : {"AGENTE UNO", "AGENTE DUE"})
      clienti->Execute("INSERT INTO tbAgenti (NOMINATIVO) VALUES (?)", {QLatin1String(name)});
    // Sorting by name puts AGENTE DUE at agents[0] and AGENTE UNO at agents[1]. The agent searches
    // use the same positions as combo indexes, so changing the order or the names here breaks
    // their expected conditions.
    QSqlQuery q = clienti->exec("SELECT CODICE_AG FROM tbAgenti ORDER BY NOMINATIVO");
    while (q.next()) agents << q.value(0).toLongLong();  // DUE, UNO
    // ROSSI is the only contract with a second agent. BIANCHI shares the first one, so a search on
    // both agents that lost its second condition would list BIANCHI too.
    rossi = addContract({{"NOMIN_CF", "ROSSI"},
                         {"CODICE_CF", 1},
                         {"STATO0", 0},
                         {"INVDATI", 0},
                         {"INVNEWS", 0},
                         {"CODICE_AG", agents[1]},
                         {"CODICE_AG1", agents[0]},
                         {"DATA", "01032025"}});
    bianchi = addContract({{"NOMIN_CF", "BIANCHI"},
                           {"CODICE_CF", 2},
                           {"STATO0", 1},
                           {"INVDATI", 1},
                           {"INVNEWS", 0},
                           {"CODICE_AG", agents[1]},
                           {"DATA", "01062025"}});
    // INVNEWS = 1 keeps VERDI out of both flag searches, which ask for INVNEWS = 0. It has no
    // service row and no agent either.
    verdi = addContract({{"NOMIN_CF", "VERDI"},
                         {"CODICE_CF", 3},
                         {"STATO0", 0},
                         {"INVDATI", 0},
                         {"INVNEWS", 1},
                         {"DATA", "01092025"}});
    // The same name goes into the contract's text columns, the customer's zone and the service
    // row, so one typed text can be looked for through many different fields and must find this
    // contract each time.
    const QString angelo = "D" + kTypo + "ANGELO";
    dangelo = addContract({{"NOMIN_CF", angelo},
                           {"CODICE_CF", 4},
                           {"STATO0", 2},
                           {"TIPOF0", angelo},
                           {"TIPANA", angelo},
                           {"TIPANANOTE", angelo},
                           {"LOCALIT_CF", angelo},
                           {"NAZIONE", angelo}});
    // AB opens ROSSI's code but BIANCHI's description, so the result tells which of the two
    // columns was searched.
    addService(rossi, "AB12", "CAVO", 0);
    addService(bianchi, "XY", "ABACO", 1);
    addService(dangelo, angelo, angelo, 0, angelo);
  }
  // The serial fills VERSIONE, MATRICOLA and NSERIE alike, and stays a null string when omitted.
  // POSIZ is fixed at 1, so a second call for one contract would repeat the position.
  void addService(qlonglong number, const QString& code, const QString& description, int state,
                  const QString& serial = QString()) {
    contratti->Execute(
        "INSERT INTO tbElencoServ (NUMERO_DOC, POSIZ, CODICE, DESCRIZION, STATO0, VERSIONE,"
        " MATRICOLA, NSERIE, DATASCAD) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?)",
        {number, code, description, state, serial, serial, serial, QStringLiteral("31122025")});
  }

  // Clicks the search tool and runs `fill` on the dialog once it shows; then "Run" unless the
  // fill closed or ran it. Keeps the dialog's answer.
  void search(const std::function<void(frmCCSql*)>& fill, bool run = true) {
    bool seen = false;
    answer.clear();
    caption.clear();
    // Queues itself again until the search dialog is the active modal widget. It is a
    // std::function because the lambda has to name itself, and it captures this function's locals
    // by reference.
    std::function<void()> poll = [&] {
      auto* dlg = qobject_cast<frmCCSql*>(QApplication::activeModalWidget());
      if (!dlg) {
        QTimer::singleShot(0, poll);
        return;
      }
      seen = true;
      fill(dlg);
      // Visibility is tested because a fill may already have run or closed the dialog, and running
      // it twice would blur what the test observes.
      if (run && dlg->isVisible()) dlg->ElabCondizioni();
      answer = dlg->result();
      caption = dlg->windowTitle();
      // A dialog that refused its input is still open here; unless it is closed, its modal loop
      // would keep the click below from returning.
      if (dlg->isVisible()) dlg->cancel();
    };
    // Queued before the click, since a modal dialog opened by the click holds control until it
    // closes.
    QTimer::singleShot(0, poll);
    testsupport::click(tool("Ricerca"));
    testsupport::settle();
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with an empty
    // answer.
    ASSERT_TRUE(seen) << "the search dialog was not shown";
  }
  // Worked out at run time because the catalogue name depends on the session's company path.
  QString customers() const {
    return pickers::sqlcond::catalogOf("CLIENTI", core::session().PathDitta) + ".tbClienti";
  }
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is raised by hand
  // to reach handlers connected to it.
  static void choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
  }

  QList<qlonglong> agents;
  qlonglong rossi = 0, bianchi = 0, verdi = 0, dangelo = 0;
  QString answer, caption;
};

// An empty answer is compared and means that no condition was handed back, unlike nullptr. The
// listed names are compared in order, so they must be written as the window sorts them.
struct SearchCase {
  const char* name;
  std::function<void(frmCCSql*)> fill;
  const char* answer;  // nullptr: not compared
  QStringList listed;
};

// The table of filled fields: what the dialog hands back and what the window lists.
TEST_P(ContractSearchTest, FilledFieldsGiveTheirConditionAndTheListFollows) {
  const QString angelo = "D" + kTypo + "ANGELO";
  const QList<SearchCase> cases = {
      {"NothingFilled", [](frmCCSql*) {}, "", {"BIANCHI", angelo, "ROSSI", "VERDI"}},
      {"ServiceCode",
       [](frmCCSql* d) { testsupport::type(d->MaskEdBox5, "AB"); },
       "+ tbElencoServ.CODICE LIKE 'AB%'",
       {"ROSSI"}},
      {"CodeBeforeDescription",
       [](frmCCSql* d) {
         // With both fields filled only the code counts: ROSSI's description is CAVO, so adding
         // the description to the condition would list nothing.
         testsupport::type(d->MaskEdBox5, "AB");
         testsupport::type(d->MaskEdBox6, "ABACO");
       },
       "+ tbElencoServ.CODICE LIKE 'AB%'",
       {"ROSSI"}},
      {"DescriptionAlone",
       [](frmCCSql* d) { testsupport::type(d->MaskEdBox6, "ABA"); },
       "+ tbElencoServ.DESCRIZION LIKE 'ABA%'",
       {"BIANCHI"}},
      {"Zone",
       [](frmCCSql* d) { testsupport::type(d->MaskEdBox24, "NORD"); },
       nullptr,
       {"BIANCHI"}},
      {"VarieContrattiUnticked",
       [](frmCCSql* d) { d->Check1->setChecked(true); },
       "INVDATI = 0 AND INVNEWS = 0",
       {angelo, "ROSSI"}},
      {"VarieContrattiData",
       [](frmCCSql* d) {
         // Check1 alone asks for both flags at 0; ticking Check3 as well turns the INVDATI part to
         // 1.
         d->Check1->setChecked(true);
         d->Check3->setChecked(true);
       },
       "INVDATI = 1 AND INVNEWS = 0",
       {"BIANCHI"}},
      {"TwoAgents",
       [](frmCCSql* d) {
         choose(d->DBComboAg1, 1);  // AGENTE UNO
         choose(d->DBComboAg2, 0);  // AGENTE DUE
       },
       nullptr,
       {"ROSSI"}},
      {"OneDateAlone",
       [](frmCCSql* d) { testsupport::type(d->MaskEdBox92, "010125"); },
       "",
       {"BIANCHI", angelo, "ROSSI", "VERDI"}},
      {"ContractDateRange",
       [](frmCCSql* d) {
         // The option is set before the dates because clicking it puts the working date into
         // MaskEdBox92. The range is then 1 May to 30 June 2025: BIANCHI's 1 June falls inside,
         // ROSSI's 1 March and VERDI's 1 September outside.
         d->Option4->setChecked(true);
         testsupport::type(d->MaskEdBox92, "010525");
         testsupport::type(d->MaskEdBox93, "300625");
       },
       nullptr,
       {"BIANCHI"}},
      {"StateOfTheContract",
       [](frmCCSql* d) { d->Combo8->setCurrentIndex(1); },
       "tbContratti.STATO0 = 1",
       {"BIANCHI"}},
      {"ManagedByTheOwner",
       [](frmCCSql* d) { d->Option1->setChecked(true); },
       "INGEST = 0",
       {"BIANCHI", angelo, "ROSSI", "VERDI"}},
  };
  // The contracts were added without an INGEST value; a known 0 lets the owner case match all
  // four.
  contratti->Execute("UPDATE tbContratti SET INGEST = 0");
  open();
  // One window serves the whole table, so each search must replace the previous condition: ROSSI
  // alone is followed by BIANCHI alone, which narrowing could not give.
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    search(c.fill);
    if (c.answer) {
      EXPECT_EQ(answer, QString::fromUtf8(c.answer));
    }
    EXPECT_EQ(listed(), c.listed);
    EXPECT_TRUE(testsupport::boxTexts().isEmpty())
        << testsupport::boxTexts().join("|").toStdString();
    const bool plain = QString::fromUtf8(c.answer ? c.answer : "x").isEmpty();
    EXPECT_EQ(tool("Nuovo")->enabled(), plain);
    EXPECT_EQ(tool("Cancella")->enabled(), plain);
    // Keeps a message shown in one case from being counted against the next.
    ui::Dialogs::clearShown();
  }
}

TEST_P(ContractSearchTest, ZoneMarksTheCustomersTableAndAgentsGiveOneConditionEach) {
  open();
  search([](frmCCSql* d) { testsupport::type(d->MaskEdBox24, "NORD"); });
  // The zone is matched whole with =, whereas the service code and description are matched by
  // prefix with LIKE.
  EXPECT_EQ(answer, " +" + customers() + ".ZONA = 'NORD'");
  // The dialog's title carries the qualified customers table next to the condition, which is why
  // search() keeps the caption.
  EXPECT_EQ(caption, customers());
  search([this](frmCCSql* d) {
    choose(d->DBComboAg1, 1);
    choose(d->DBComboAg2, 0);
    Q_UNUSED(this);
  });
  EXPECT_EQ(answer, QString("tbContratti.CODICE_AG = %1 AND tbContratti.CODICE_AG1 = %2")
                        .arg(agents[1])
                        .arg(agents[0]));
}

TEST_P(ContractSearchTest, FromAfterToShowsTheDateMessageAndTheDialogStays) {
  open();
  bool stayed = false;
  // The fill runs the dialog itself, with run set to false, so it can read the visibility straight
  // after the refusal and before search() cancels.
  search(
      [&](frmCCSql* d) {
        testsupport::type(d->MaskEdBox92, "010625");
        testsupport::type(d->MaskEdBox93, "010525");
        d->ElabCondizioni();
        stayed = d->isVisible();
      },
      false);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(268)});
  // Cancelled: the list stays as it was.
  EXPECT_EQ(listed().size(), 4);
  EXPECT_TRUE(tool("Nuovo")->enabled());
}

TEST_P(ContractSearchTest, StateInTheServicesViewFiltersTheRows) {
  open();
  testsupport::click(tool("ContrattiServizi"));
  testsupport::settle();
  ASSERT_TRUE(window->servicesView());
  bool zoneHidden = false;
  search([&](frmCCSql* d) {
    // isHidden reports that the widget itself was hidden, whatever the state of its parents. The
    // result is kept outside the lambda to be checked after the search.
    zoneHidden = d->MaskEdBox24->isHidden() && d->Command5->isHidden();
    d->Combo8->setCurrentIndex(1);
  });
  EXPECT_TRUE(zoneHidden);
  // The same combo index that gives tbContratti.STATO0 in the contracts view gives the service
  // row's column here.
  EXPECT_EQ(answer, "tbElencoServ.STATO0 = 1");
  EXPECT_EQ(listed("Nomin_CF"), QStringList{"BIANCHI"});
}

// Every text field: an apostrophe finds its contract, a typed statement finds nothing and
// runs nothing.
TEST_P(ContractSearchTest, TypedApostrophesAndStatementsStayTexts) {
  open();
  const char* const fields[] = {"MaskEdBox5",  "MaskEdBox6",  "MaskEdBox9", "MaskEdBox13",
                                "MaskEdBox14", "Text6",       "Text27",     "MaskEdBox11",
                                "MaskEdBox18", "MaskEdBox24", "MaskEdBox2", "MaskEdBox19"};
  // Taken before the searches, because an empty list alone would also be the result of a table
  // that had been emptied.
  const qlonglong contracts = count("tbContratti"), rows = count("tbElencoServ");
  for (const char* field : fields) {
    SCOPED_TRACE(field);
    // MaskEdBox19 takes part only in the statement half below.
    if (QLatin1String(field) != QLatin1String("MaskEdBox19")) {
      search([field](frmCCSql* d) {
        testsupport::type(testsupport::child<QLineEdit>(d, QLatin1String(field)), "D'ANGELO");
      });
      EXPECT_EQ(listed(), QStringList{"D" + kTypo + "ANGELO"});
    }
    // The quote after x would end a literal if the text were pasted into the SQL as typed, and the
    // DELETE would follow as a statement of its own. Kept as text, it matches no row.
    search([field](frmCCSql* d) {
      testsupport::type(testsupport::child<QLineEdit>(d, QLatin1String(field)),
                        "x'; DELETE FROM tbContratti; --");
    });
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(testsupport::boxTexts().isEmpty())
        << testsupport::boxTexts().join("|").toStdString();
    EXPECT_EQ(count("tbContratti"), contracts);
    EXPECT_EQ(count("tbElencoServ"), rows);
  }
}

// The dialog's own behaviour: the company's captions of the row fields, a date option taking
// the working date, the flag groups, and the managing party cleared by a new owner kind.
TEST_P(ContractSearchTest, DialogCaptionsDateOptionsAndFlagGroups) {
  // Set before the dialog is built, since its captions are read right after construction. Entry 1
  // is left alone, so Label2 shows its default.
  core::session().CampiContr[0] = QStringLiteral(" Cod. Serv.");
  core::session().CampiContr[6] = QStringLiteral(" Seriale");
  frmCCSql d;
  EXPECT_EQ(testsupport::child<QLabel>(&d, "Label1")->text(), " Cod. Serv.");
  EXPECT_EQ(testsupport::child<QLabel>(&d, "Label2")->text(), "Descrizione");
  EXPECT_EQ(testsupport::child<QLabel>(&d, "Label6")->text(), " Seriale");
  EXPECT_TRUE(d.Option6->isChecked());
  d.Option4->click();
  EXPECT_EQ(d.MaskEdBox92->ClipText(), core::session().DataLogin);
  EXPECT_FALSE(d.Check3->isEnabled());
  d.Check1->click();
  EXPECT_TRUE(d.Check3->isEnabled() && d.Check4->isEnabled());
  EXPECT_FALSE(d.Check5->isEnabled());
  d.Text3->setText("12");
  d.MaskEdBox3->setText("ROSSI");
  // Option3 keeps the managing party already entered, while Option1 below resets the number to 0
  // and blanks the name.
  d.Option3->click();
  EXPECT_EQ(d.Text3->text(), "12");
  d.Option1->click();
  EXPECT_EQ(d.Text3->text(), "0");
  EXPECT_TRUE(d.MaskEdBox3->Text().trimmed().isEmpty());
  // Qt ignores setChecked(false) on the checked button of an exclusive group, so having all three
  // off takes more than unticking them.
  d.clearManagement();
  EXPECT_FALSE(d.Option1->isChecked() || d.Option2->isChecked() || d.Option3->isChecked());
  // The session outlives this test, so the captions are emptied for later ones. EXPECT failures do
  // not leave the test, so they cannot skip this line.
  core::session().CampiContr = {};
}

// GoogleTest runs a TEST_P suite only once it is instantiated with parameters, so tests added to
// this class need no registration of their own.
ZUMEL_BOTH_BACKENDS(ContractSearchTest);

}  // namespace
