// The activity-mandate scheduler on real contracts, calls, operators and customers of either
// backend, opened by its own opener: the due lists of a date range, the dispatch flags with
// their ticket check, the purge, the placements made on the month grid, and the ticket run.

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <iostream>

#include "contracts/frmCCDett.h"
#include "contracts/frmCCMandA.h"
#include "core/data/locks.h"
#include "core/text/dizion.h"
#include "core/values/format.h"
#include "core/windows/openers.h"
#include "docengine/schema.h"
#include "platform/db/locks.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "tests/contracts/contracts_fixture.h"
#include "tests/support/child_run.h"
#include "tests/support/modal_show.h"
#include "tickets/frmTickets_Ana.h"
#include "tickets/module.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using contracts::frmCCMandA;
using testsupport::ContractsTest;

// Set in a child that runs the tickets and is killed: root, PostgreSQL database and the
// statement to be killed before (0: none), one a line.
constexpr char kKilledRunVariable[] = "ZUMEL_TEST_KILLED_TICKET_RUN";

bool inKilledRun() { return qEnvironmentVariableIsSet(kKilledRunVariable); }

QStringList killedRunGiven() {
  return qEnvironmentVariable(kKilledRunVariable).split(QLatin1Char('\n'));
}

class SchedulerTest : public ContractsTest {
 protected:
  void SetUp() override {
    ContractsTest::SetUp();
    if (IsSkipped()) return;
    core::Session& s = core::session();
    s.DataLogin = QStringLiteral("100325");
    s.AnnoSuff = QStringLiteral("25");
    produz = inst->open(s.PathDitta + "PRODUZ.mdf");
    articoli = inst->open(s.PathDitta + "ARTICOLI.mdf");
    auto x = inst->open(s.PathDitta + "XIMPOSTAZ.mdf");
    x->Execute("DELETE FROM tbAllarm");
    x->Execute("INSERT INTO tbAllarm (MANDFATGG) VALUES (10)");
    db::schema::ensureTable(*contratti, "tbChiam25");
    articoli->Execute(
        "INSERT INTO tbOperat (CODICE, NOMINATIVO, MANDATT) VALUES (1, 'Verdi', 1), "
        "(2, 'Bruni', 1), (3, 'Neri', 0)");
    clienti->Execute(
        "INSERT INTO tbClienti (CODICE, NOMINATIVO, LOCALITA, PROVINCIA) VALUES "
        "(12, 'ROSSI SPA', 'Parma', 'PR'), (13, 'BIANCHI SRL', 'Como', 'CO'), "
        "(14, 'GIALLI SNC', 'Asti', 'AT')");
    contract = addContract({{"NOMIN_CF", "ROSSI SPA"}, {"CODICE_CF", 12}, {"CODICE_CFF1", 12}});
    // The main window's tools that open the scheduler.
    mainWindow = std::make_unique<QWidget>();
    bar = new ui::ToolBands(mainWindow.get(), nullptr, QStringLiteral("ActiveBarPrc"));
    for (const char* band : {"Contratti", "zToolbar1"})
      bar->addBand(QLatin1String(band), ui::BandKind::ToolBar)
          ->addTool(QStringLiteral("Mandati1"),
                    {.caption = QString::fromUtf8("Mandati di Attività")});
    core::formAperti().Add(mainWindow.get(), QStringLiteral("Zero"));
    if (inKilledRun()) enterParentsInstallation();
  }
  // The child: the session the fixture set up, in the installation its parent made.
  void enterParentsInstallation() {
    const QStringList given = killedRunGiven();
    core::closeLockRegistries();
    for (db::Connection::Ptr* cn : {&contratti, &clienti, &produz, &articoli}) cn->reset();
    core::session().CnDizion.reset();
    core::Session settings = core::session();
    inst.reset();
    inst =
        std::make_unique<testsupport::TempInstallation>(GetParam(), given.value(0), given.value(1));
    const core::Session& entered = core::session();
    settings.SqlProvider = entered.SqlProvider;
    settings.SqlServer = entered.SqlServer;
    settings.SqlAuth = entered.SqlAuth;
    settings.SqlUser = entered.SqlUser;
    settings.SqlPwd = entered.SqlPwd;
    settings.NomePc = entered.NomePc;
    core::session() = settings;
    testsupport::enterChildDictionary(*inst);
    const QString company = core::session().PathDitta;
    contratti = inst->open(company + "CONTRATTI.mdf");
    clienti = inst->open(company + "CLIENTI.mdf");
    produz = inst->open(company + "PRODUZ.mdf");
    articoli = inst->open(company + "ARTICOLI.mdf");
  }
  void TearDown() override {
    if (w) {
      ui::CloseWindow(w);
      testsupport::settle();
    }
    core::formAperti().discard(QStringLiteral("Zero"));
    mainWindow.reset();
    produz.reset();
    articoli.reset();
    ContractsTest::TearDown();
  }

  // The scheduler as its opener shows it, on the range `from` to `to` ("ddmmyy").
  frmCCMandA* openScheduler(const char* from = "100325", const char* to = "200325") {
    EXPECT_EQ(contracts::ApriMandatiAtt(), 0) << boxTexts().join("|").toStdString();
    testsupport::settle();
    w = mainWindow->findChild<frmCCMandA*>();
    if (!w)
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<frmCCMandA*>(top)) w = m;
    EXPECT_NE(w, nullptr);
    if (!w) return nullptr;
    w->MaskEdBoxDT1->setText(QLatin1String(from));
    w->MaskEdBoxDT2->setText(QLatin1String(to));
    ui::Dialogs::clearShown();
    return w;
  }

  qlonglong addService(const QVariantMap& values) {
    QVariantMap v{{"NUMERO_DOC", contract},
                  {"STATO", "Attivo"},
                  {"ATTIVITA", 1},
                  {"DATASCAD", "150325"},
                  {"DESCRIZION", "Manutenzione"}};
    for (auto it = values.begin(); it != values.end(); ++it) v[it.key()] = it.value();
    return insert(contratti, "tbElencoServ", v);
  }
  qlonglong addCall(const QVariantMap& values) {
    QVariantMap v{{"NUMERO_DOC", contract},
                  {"EVASO", "NO"},
                  {"DATA", "150325"},
                  {"DESCRIZION", "Guasto"},
                  {"DATA2", "250325"}};
    for (auto it = values.begin(); it != values.end(); ++it) v[it.key()] = it.value();
    return insert(contratti, "tbChiam25", v);
  }
  static qlonglong insert(const db::Connection::Ptr& cn, const QString& table,
                          const QVariantMap& values) {
    auto rs = db::Recordset::create();
    rs->Open("SELECT * FROM " + table + " WHERE 1 = 0", cn);
    rs->AddNew();
    for (auto it = values.begin(); it != values.end(); ++it) rs->field(it.key()) = it.value();
    rs->Update();
    return rs->field("SQZ").Value().toLongLong();
  }
  // The values of `column` of a list's rows, in order.
  static QStringList rows(db::DataControl* list, const char* column) {
    QStringList out;
    const db::RecordsetPtr rs = list->recordset();
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field(QLatin1String(column)).Value().toString();
    rs->MoveFirst();
    return out;
  }
  static void moveTo(db::DataControl* list, qlonglong sqz) {
    const db::RecordsetPtr rs = list->recordset();
    rs->MoveFirst();
    rs->Find("SQZ = " + QString::number(sqz));
    ASSERT_FALSE(rs->eof()) << sqz;
  }
  void calcola() {
    w->tool(QStringLiteral("Calcola"))->click();
    testsupport::settle();
  }
  QVariant value(const db::Connection::Ptr& cn, const QString& sql, const QVariantList& p = {}) {
    QSqlQuery q = cn->exec(sql, p);
    return q.next() ? q.value(0) : QVariant();
  }
  int flagOf(const char* table, qlonglong sqz) {
    return value(contratti, QString("SELECT CNF FROM %1 WHERE SQZ = ?").arg(table), {sqz}).toInt();
  }
  // The grid cell of day `day` of the month shown.
  std::pair<int, int> cellOf(int day) const {
    for (int r = 1; r < w->FGridCal->Rows(); ++r)
      for (int c = 0; c < 7; ++c)
        if (w->FGridCal->TextMatrix(r, c).trimmed() == QString::number(day)) return {r, c};
    return {-1, -1};
  }
  // A placement made through the frame: a double-click on the day, the times typed and left,
  // the confirmation.
  void place(int day, const QString& am1, const QString& am2, const QString& pm1 = {},
             const QString& pm2 = {}) {
    const auto [r, c] = cellOf(day);
    ASSERT_GE(r, 1) << day;
    Q_EMIT w->FGridCal->cellDoubleClicked(r, c);
    ASSERT_TRUE(w->Frame2->isVisible()) << boxTexts().join("|").toStdString();
    w->MaskDal1->setText(am1);
    w->MaskAl1->setText(am2);
    w->MaskDal2->setText(pm1);
    w->MaskAl2->setText(pm2);
    w->DataCorrente(1);
    w->DataCorrente(2);
    w->Cmd1->click();
    testsupport::settle();
  }
  void chooseOperator(qlonglong code) {
    const db::RecordsetPtr rs = w->DatOper->recordset();
    rs->MoveFirst();
    rs->Find("CODICE = " + QString::number(code));
    ASSERT_FALSE(rs->eof()) << code;
  }
  struct Placed {
    qlonglong op;
    int kind;
    qlonglong item;
    QString day;
    QString am1;
    bool operator==(const Placed&) const = default;
  };
  std::vector<Placed> placements() {
    std::vector<Placed> out;
    QSqlQuery q = produz->exec(
        "SELECT CODICE_OP, TIPOCTCH, RIFREC, DATA, ORAAM1 FROM tbCalendd WHERE CODICE = -1 "
        "ORDER BY SQZ");
    while (q.next())
      out.push_back({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toLongLong(),
                     q.value(3).toString(), q.value(4).toString()});
    return out;
  }

  db::Connection::Ptr produz, articoli;
  qlonglong contract = 0;
  std::unique_ptr<QWidget> mainWindow;
  ui::ToolBands* bar = nullptr;
  QPointer<frmCCMandA> w;
};

// Opened from the main window's tools, the window disables them until Esc closes it.
TEST_P(SchedulerTest, OpensOnItsListsAndEscGivesTheMainToolsBack) {
  ASSERT_TRUE(openScheduler());
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Mandati di Attività"));
  EXPECT_EQ(rows(w->DatOper, "NOMINATIVO"), QStringList({"Bruni", "Verdi"}));
  for (db::DataControl* list : {w->DatSer, w->DatChm, w->DatCall})
    EXPECT_EQ(list->recordset()->RecordCount(), 0) << list->objectName().toStdString();
  EXPECT_EQ(w->GridSer->Columns()[13].DataField(), "DATASCAD");
  EXPECT_EQ(w->Text5->text().right(4), "2025");
  for (const char* band : {"Contratti", "zToolbar1"})
    EXPECT_FALSE(bar->tool(QLatin1String(band), "Mandati1")->enabled());
  // "Stampa" and, on the placements tab, "Dettagli" do nothing.
  w->tool("Stampa")->click();
  w->SSTab1->setTab(2);
  w->tool("Dettagli")->click();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_FALSE(w->tool("Esegui")->enabled());
  QTest::keyClick(w, Qt::Key_Escape);
  testsupport::settle();
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  for (const char* band : {"Contratti", "zToolbar1"})
    EXPECT_TRUE(bar->tool(QLatin1String(band), "Mandati1")->enabled());
}

// Which services and calls are due in the range 10-03-25 to 20-03-25.
TEST_P(SchedulerTest, DueServicesAndCallsOfTheRange) {
  struct Service {
    const char* name;
    QVariantMap values;
    bool listed;
  };
  const std::vector<Service> services = {
      {"due", {}, true},
      {"ticket after from", {{"REQNUM", "0001"}, {"REQNUM_DATA", "110325"}}, false},
      {"ticket on from", {{"REQNUM", "0001"}, {"REQNUM_DATA", "100325"}}, true},
      {"due on from", {{"DATASCAD", "100325"}}, true},
      {"due on to", {{"DATASCAD", "200325"}}, true},
      {"due after to", {{"DATASCAD", "210325"}}, false},
      {"due before from", {{"DATASCAD", "090325"}}, false},
      {"not an activity", {{"ATTIVITA", 0}}, false},
      {"inactive", {{"STATO", "Disattivo"}}, false},
      // The open state written in English by another user.
      {"open in English", {{"STATO", "Active"}}, true},
  };
  QStringList expectedServices;
  for (const Service& c : services) {
    QVariantMap v = c.values;
    v["DESCRIZION"] = QLatin1String(c.name);
    addService(v);
    if (c.listed) expectedServices << QLatin1String(c.name);
  }
  const std::vector<Service> calls = {
      {"open", {}, true},
      {"closed", {{"DATA1", "160325"}}, false},
      {"ticketed", {{"REQNUM", "0003"}}, false},
      {"no opening date", {{"DATA", ""}}, false},
      {"opened on to", {{"DATA", "200325"}}, true},
      {"opened after to", {{"DATA", "210325"}}, false},
      {"handled", {{"EVASO", "SI"}}, false},
  };
  QStringList expectedCalls;
  for (const Service& c : calls) {
    QVariantMap v = c.values;
    v["DESCRIZION"] = QLatin1String(c.name);
    addCall(v);
    if (c.listed) expectedCalls << QLatin1String(c.name);
  }
  ASSERT_TRUE(openScheduler());
  calcola();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(126)});
  QStringList got = rows(w->DatSer, "DESCRIZION");
  got.sort();
  expectedServices.sort();
  EXPECT_EQ(got, expectedServices);
  got = rows(w->DatChm, "DESCRIZION");
  got.sort();
  expectedCalls.sort();
  EXPECT_EQ(got, expectedCalls);
  EXPECT_FALSE(w->tool("Calcola")->checked());

  // From after to: message 268, both lists as they were.
  w->MaskEdBoxDT1->setText("210325");
  ui::Dialogs::clearShown();
  calcola();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(268)});
  EXPECT_EQ(rows(w->DatSer, "DESCRIZION").size(), expectedServices.size());
  EXPECT_EQ(rows(w->DatChm, "DESCRIZION").size(), expectedCalls.size());
}

// Switching a service's flag on checks the ticket it recorded; switching off never asks.
TEST_P(SchedulerTest, FlagsCheckTheRecordedTicket) {
  auto ticket = [&](const char* date) {
    return insert(contratti, "tbTickets",
                  {{"MANDATT", 1}, {"CODICE_CT", contract}, {"DATA", QLatin1String(date)}});
  };
  const qlonglong sameDate = ticket("050325");
  const qlonglong otherDate = ticket("010325");
  struct Case {
    const char* name;
    QString reqnum;
    const char* reqDate;
    QList<int> answers;  // queued answers
    bool asked;
    int flag;  // after the click
  };
  const std::vector<Case> cases = {
      {"no ticket", QString(), "", {}, false, 1},
      {"ticket with the same date", core::Format(double(sameDate), "0000"), "050325", {}, false, 1},
      {"ticket with another date, Yes",
       core::Format(double(otherDate), "0000"),
       "050325",
       {ui::vbYes},
       true,
       1},
      {"ticket with another date, No",
       core::Format(double(otherDate), "0000"),
       "050325",
       {ui::vbNo},
       true,
       0},
      {"ticket deleted", QStringLiteral("9999"), "050325", {}, false, 1},
  };
  std::vector<qlonglong> keys;
  for (const Case& c : cases)
    keys.push_back(addService(
        {{"DESCRIZION", c.name}, {"REQNUM", c.reqnum}, {"REQNUM_DATA", QLatin1String(c.reqDate)}}));
  ASSERT_TRUE(openScheduler("060325", "200325"));
  calcola();
  ASSERT_EQ(w->DatSer->recordset()->RecordCount(), long(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    ui::Dialogs::clearShown();
    moveTo(w->DatSer, keys[i]);
    for (int a : cases[i].answers) ui::Dialogs::queueAnswer(a);
    Q_EMIT w->GridSer->buttonClick(0);
    EXPECT_EQ(boxTexts(), cases[i].asked ? QStringList{core::DizionMsg(83)} : QStringList());
    EXPECT_EQ(flagOf("tbElencoServ", keys[i]), cases[i].flag);
    EXPECT_EQ(w->DatSer->recordset()->field("SQZ").Value().toLongLong(), keys[i]);
    if (cases[i].flag == 1) {
      // Off again without a question.
      ui::Dialogs::clearShown();
      Q_EMIT w->GridSer->buttonClick(0);
      EXPECT_TRUE(boxTexts().isEmpty());
      EXPECT_EQ(flagOf("tbElencoServ", keys[i]), 0);
    }
  }
  // A click on the heading inverts every flag of the list, without a question.
  contratti->Execute("UPDATE tbElencoServ SET CNF = 1 WHERE SQZ = ?", {keys[0]});
  ui::Dialogs::clearShown();
  Q_EMIT w->GridSer->horizontalHeader()->sectionClicked(0);
  EXPECT_TRUE(boxTexts().isEmpty());
  for (size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(flagOf("tbElencoServ", keys[i]), i == 0 ? 0 : 1);
}

// The purge ends a planning cycle: only the pending placements of flagged items go, and every
// flag is cleared; answered No, nothing runs and the lists are still loaded.
TEST_P(SchedulerTest, PurgeRemovesThePendingPlacementsOfFlaggedItems) {
  const qlonglong flagged = addService({{"CNF", 1}});
  const qlonglong plain = addService({});
  const qlonglong outside = addService({{"CNF", 1}, {"DATASCAD", "300625"}});
  const qlonglong call = addCall({{"CNF", 1}});
  auto placement = [&](int code, int kind, qlonglong item) {
    produz->Execute(
        "INSERT INTO tbCalendd (CODICE, CODICE_CF, CODICE_OP, TIPOCTCH, RIFREC, DATA, ORAAM1, "
        "ORAAM2, ORAPM1, ORAPM2) VALUES (?, 12, 1, ?, ?, '12-03-25', '08.30', '12.00', '.', '.')",
        {code, kind, item});
  };
  placement(-1, 1, flagged);
  placement(-1, 1, plain);
  placement(-2, 1, flagged);
  placement(-1, 2, call);
  placement(-1, 1, outside);
  ASSERT_TRUE(openScheduler());
  for (const int answer : {ui::vbNo, ui::vbYes}) {
    SCOPED_TRACE(answer);
    w->tool("Purge")->setChecked(true);
    ui::Dialogs::clearShown();
    // A second run finds rows in the lists and asks 83 first.
    if (answer == ui::vbYes) ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueAnswer(answer);
    calcola();
    ASSERT_GE(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts().last().startsWith(core::DizionMsg(504) + " (Schedulazione ...)"))
        << boxTexts().last().toStdString();
    EXPECT_EQ(rows(w->DatSer, "SQZ").size(), 2);
    const qlonglong left = value(produz, "SELECT COUNT(*) FROM tbCalendd").toLongLong();
    if (answer == ui::vbNo) {
      EXPECT_EQ(left, 5);
      EXPECT_EQ(flagOf("tbElencoServ", outside), 1);
      EXPECT_TRUE(w->tool("Purge")->checked());
    } else {
      EXPECT_EQ(left, 2);  // the service not flagged and the ticketed placement
      EXPECT_EQ(
          value(produz, "SELECT COUNT(*) FROM tbCalendd WHERE RIFREC = ? AND CODICE = -1", {plain})
              .toInt(),
          1);
      for (qlonglong k : {flagged, outside}) EXPECT_EQ(flagOf("tbElencoServ", k), 0);
      EXPECT_EQ(flagOf("tbChiam25", call), 0);
      EXPECT_FALSE(w->tool("Purge")->checked());
    }
  }
}

// Placements made through the window: the checks of a double-click, a second placement of
// the same item, the durations, the year scrollbar, the frame closed elsewhere.
TEST_P(SchedulerTest, PlacementsOnTheMonthGrid) {
  const qlonglong flagged = addService({{"CNF", 1}});
  const qlonglong unflagged = addService({{"DESCRIZION", "Altro"}});
  ASSERT_TRUE(openScheduler());
  calcola();
  ASSERT_EQ(w->VScroll1->value(), 3);
  // March 2025 begins on a Saturday: the cell before it is empty.
  const auto [r1, c1] = cellOf(1);
  ASSERT_EQ(c1, 5);
  struct Refusal {
    const char* name;
    std::function<void()> before;
    int row, col;
    QString message;
  };
  const std::vector<Refusal> refusals = {
      {"empty cell", [&] { moveTo(w->DatSer, flagged); }, r1, c1 - 1, core::DizionMsg(485)},
      {"grey day", [&] { moveTo(w->DatSer, flagged); }, r1, c1, core::DizionMsg(1600) + "!"},
      {"unflagged", [&] { moveTo(w->DatSer, unflagged); }, cellOf(12).first, cellOf(12).second,
       core::DizionMsg(90)},
      {"no operator",
       [&] {
         moveTo(w->DatSer, flagged);
         w->DatOper->recordset()->MoveLast();
         w->DatOper->recordset()->MoveNext();
       },
       cellOf(12).first, cellOf(12).second, core::DizionMsg(1070)},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.name);
    c.before();
    ui::Dialogs::clearShown();
    Q_EMIT w->FGridCal->cellDoubleClicked(c.row, c.col);
    EXPECT_EQ(boxTexts(), QStringList{c.message});
    EXPECT_FALSE(w->Frame2->isVisible());
  }
  EXPECT_EQ(w->FGridCal->TextMatrix(cellOf(10).first, cellOf(10).second), "10");
  // The working date is green, the days before it grey.
  w->FGridCal->setRow(cellOf(10).first);
  w->FGridCal->setCol(cellOf(10).second);
  EXPECT_EQ(w->FGridCal->CellBackColor(), frmCCMandA::workingDay());

  // A placement, its duration shown.
  moveTo(w->DatSer, flagged);
  chooseOperator(1);
  ui::Dialogs::clearShown();
  const auto [r12, c12] = cellOf(12);
  Q_EMIT w->FGridCal->cellDoubleClicked(r12, c12);
  ASSERT_TRUE(w->Frame2->isVisible());
  EXPECT_TRUE(w->Frame2->title().contains("(Verdi)")) << w->Frame2->title().toStdString();
  w->MaskDal1->setText("0830");
  w->MaskAl1->setText("1245");
  w->DataCorrente(1);
  EXPECT_EQ(w->LabelAM->text(), core::Format(4.25, "#,###.#0"));
  w->MaskAl2->setText("1500");
  w->DataCorrente(2);
  EXPECT_TRUE(w->LabelPM->text().isEmpty());
  w->Cmd1->click();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_EQ(placements(), (std::vector<Placed>{{1, 1, flagged, "12-03-25", "08.30"}}));
  w->FGridCal->setRow(r12);
  w->FGridCal->setCol(c12);
  EXPECT_EQ(w->FGridCal->CellBackColor(), frmCCMandA::placedDay());

  // The same item for the same operator asks 83: No changes nothing, Yes moves it.
  ui::Dialogs::queueAnswer(ui::vbNo);
  place(14, "0900", "1000");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(83)});
  EXPECT_EQ(placements(), (std::vector<Placed>{{1, 1, flagged, "12-03-25", "08.30"}}));
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  place(14, "0900", "1000");
  EXPECT_EQ(placements(), (std::vector<Placed>{{1, 1, flagged, "14-03-25", "09.00"}}));
  // For another operator it is a second placement; a day with no time field left still
  // gets its day.
  chooseOperator(2);
  ui::Dialogs::clearShown();
  const auto [r20, c20] = cellOf(20);
  Q_EMIT w->FGridCal->cellDoubleClicked(r20, c20);
  w->Cmd1->click();
  EXPECT_EQ(placements(), (std::vector<Placed>{{1, 1, flagged, "14-03-25", "09.00"},
                                               {2, 1, flagged, "20-03-25", "."}}));

  // A frame closed by a click elsewhere leaves its day pale blue, even a day with a placement.
  const auto [r14, c14] = cellOf(14);
  Q_EMIT w->FGridCal->cellDoubleClicked(r14, c14);
  ASSERT_TRUE(w->Frame2->isVisible());
  // The release of the double-click is a click on the day itself: the frame stays.
  Q_EMIT w->FGridCal->cellClicked(r14, c14);
  EXPECT_TRUE(w->Frame2->isVisible());
  Q_EMIT w->FGridCal->cellClicked(cellOf(15).first, cellOf(15).second);
  EXPECT_FALSE(w->Frame2->isVisible());
  w->FGridCal->setRow(r14);
  w->FGridCal->setCol(c14);
  EXPECT_EQ(w->FGridCal->CellBackColor(), frmCCMandA::leftDay());

  // With the year scrollbar on position 3 the day is stored in the following year.
  w->HScroll1->setValue(3);
  EXPECT_EQ(w->Text5->text().right(4), "2026");
  EXPECT_EQ(w->VScroll1->value(), 1);
  chooseOperator(1);
  contratti->Execute("UPDATE tbElencoServ SET CNF = 1 WHERE SQZ = ?", {unflagged});
  w->DatSer->recordset()->Requery();
  moveTo(w->DatSer, unflagged);
  place(7, "0800", "0900");
  EXPECT_EQ(placements().back(), (Placed{1, 1, unflagged, "07-01-26", "08.00"}));
}

// The placements list ordered by "Città" sorts by date, then province, then town.
TEST_P(SchedulerTest, PlacementsListOrders) {
  struct Row {
    qlonglong customer;
    qlonglong op;
    const char* day;
  };
  for (const Row& r : {Row{12, 1, "12-03-25"}, Row{14, 2, "11-03-25"}, Row{13, 1, "12-03-25"},
                       Row{14, 1, "12-03-25"}})
    produz->Execute(
        "INSERT INTO tbCalendd (CODICE, CODICE_CF, CODICE_OP, TIPOCTCH, RIFREC, DATA, ORAAM1, "
        "ORAAM2, ORAPM1, ORAPM2) VALUES (-1, ?, ?, 1, 1, ?, '.', '.', '.', '.')",
        {r.customer, r.op, QLatin1String(r.day)});
  ASSERT_TRUE(openScheduler());
  w->SSTab1->setTab(2);
  struct Order {
    QRadioButton* option;
    QStringList towns;
  };
  for (const Order& o : {Order{w->Option3, {"Asti", "Asti", "Como", "Parma"}},
                         Order{w->Option1, {"Asti", "Parma", "Como", "Asti"}}}) {
    o.option->click();
    EXPECT_EQ(rows(w->DatCall, "LOCALITA"), o.towns);
  }
  // The heading of the town column chooses "Città".
  Q_EMIT w->GridCall->horizontalHeader()->sectionClicked(3);
  EXPECT_TRUE(w->Option3->isChecked());
  EXPECT_EQ(rows(w->DatCall, "LOCALITA"), QStringList({"Asti", "Asti", "Como", "Parma"}));
}

// On the placements tab the days of the operator chosen are marked; a double-click on a
// placement (or a click on a time heading) opens its times, and the save changes only them.
TEST_P(SchedulerTest, PlacementsTabMarksTheOperatorsDaysAndChangesTimes) {
  for (const auto& [op, day] : {std::pair{1, "12-03-25"}, std::pair{2, "14-03-25"}})
    produz->Execute(
        "INSERT INTO tbCalendd (CODICE, CODICE_CF, CODICE_OP, TIPOCTCH, RIFREC, DATA, ORAAM1, "
        "ORAAM2, ORAPM1, ORAPM2) VALUES (-1, 12, ?, 1, 7, ?, '08.30', '12.00', '.', '.')",
        {op, QLatin1String(day)});
  ASSERT_TRUE(openScheduler());
  w->SSTab1->setTab(2);
  const auto colour = [&](int day) {
    w->FGridCal->setRow(cellOf(day).first);
    w->FGridCal->setCol(cellOf(day).second);
    return w->FGridCal->CellBackColor();
  };
  // The operator current at first, Bruni (2): only that operator's day.
  EXPECT_NE(colour(12), frmCCMandA::placedDay());
  EXPECT_EQ(colour(14), frmCCMandA::placedDay());
  EXPECT_FALSE(w->FGridCal->isEnabled());
  chooseOperator(1);
  Q_EMIT w->DatOper->moveComplete(0);
  EXPECT_EQ(colour(12), frmCCMandA::placedDay());
  EXPECT_NE(colour(14), frmCCMandA::placedDay());

  // The first placement of the list (by date), its times changed.
  w->DatCall->recordset()->MoveFirst();
  Q_EMIT w->GridCall->horizontalHeader()->sectionClicked(8);
  ASSERT_TRUE(w->Frame2->isVisible());
  EXPECT_EQ(w->MaskDal1->ClipText(), "0830");
  EXPECT_EQ(w->MaskAl1->ClipText(), "1200");
  w->MaskAl1->setText("1130");
  w->MaskDal2->setText("1400");
  w->MaskAl2->setText("1800");
  w->DataCorrente(2);
  EXPECT_EQ(w->LabelPM->text(), core::Format(4.0, "#,###.#0"));
  EXPECT_TRUE(w->LabelDt->text().endsWith("-2025")) << w->LabelDt->text().toStdString();
  w->Cmd1->click();
  EXPECT_FALSE(w->Frame2->isVisible());
  EXPECT_EQ(placements(),
            (std::vector<Placed>{{1, 1, 7, "12-03-25", "08.30"}, {2, 1, 7, "14-03-25", "08.30"}}));
  EXPECT_EQ(value(produz, "SELECT ORAAM2 || ORAPM1 || ORAPM2 FROM tbCalendd WHERE CODICE_OP = 1")
                .toString(),
            "11.3014.0018.00");
}

// "Dettagli" shows the service's row detail read-only, and the call in the call window's
// one-call mode with the year of the tool; without a current row, message 5.
TEST_P(SchedulerTest, DetailsOpenTheRowDetailAndTheCallWindow) {
  const qlonglong service = addService({{"DESCRIZION", "Revisione"}});
  const qlonglong call = addCall({});
  QVariantList seen;
  core::registerOpener(QStringLiteral("Chiamate_Mngmt"), [&](QVariantList& args) { seen = args; });
  ASSERT_TRUE(openScheduler());
  w->tool("Dettagli")->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
  calcola();
  moveTo(w->DatSer, service);
  bool shown = false;
  testsupport::whenModalShown<contracts::frmCCDett>([&](contracts::frmCCDett& d) {
    shown = true;
    EXPECT_FALSE(d.editable());
    EXPECT_EQ(d.Text1->text(), "Revisione");
    d.cancel();
  });
  w->tool("Dettagli")->click();
  EXPECT_TRUE(shown);
  w->SSTab1->setTab(1);
  moveTo(w->DatChm, call);
  Q_EMIT w->GridChm->doubleClicked(w->GridChm->model()->index(0, 1));
  core::unregisterOpener(QStringLiteral("Chiamate_Mngmt"));
  ASSERT_GE(seen.size(), 5);
  EXPECT_EQ(seen.value(0).toInt(), 3);
  EXPECT_EQ(seen.value(2).value<QObject*>(), w.data());
  EXPECT_EQ(seen.value(3).toLongLong(), call);
  EXPECT_EQ(seen.value(4).toString(), "2025");
}

// The heading of the month grid: the designed initials for Italy and the United States, the
// weekday initials of the installation's language elsewhere.
TEST_P(SchedulerTest, MonthHeadingsByCountry) {
  ASSERT_TRUE(openScheduler());
  struct Case {
    const char* country;
    const char* language;
    QStringList initials;
  };
  const std::vector<Case> cases = {
      {"IT", "1", {"L", "M", "M", "G", "V", "S", "D"}},
      {"US", "2", {"M", "T", "W", "T", "F", "S", "S"}},
      {"DE", "2", {"M", "T", "W", "T", "F", "S", "S"}},
      {"FR", "1", {"L", "M", "M", "G", "V", "S", "D"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    core::session().IsoPaese = QLatin1String(c.country);
    core::session().ColLingua = QLatin1String(c.language);
    core::session().Dizionario = c.language == QLatin1String("1") ? "Default" : "English";
    w->ElabCalend();
    QStringList heading;
    for (int col = 0; col < 7; ++col) heading << w->FGridCal->TextMatrix(0, col).trimmed();
    EXPECT_EQ(heading, c.initials);
    // March 2025 begins on a Saturday whatever the country.
    EXPECT_EQ(cellOf(1), (std::pair<int, int>{1, 5}));
  }
  core::session().IsoPaese = QStringLiteral("IT");
  core::session().ColLingua = QStringLiteral("1");
  core::session().Dizionario = QStringLiteral("Default");
}

// The ticket run over a service and a call placed for two operators.
TEST_P(SchedulerTest, TicketRunMakesTheTicketsAndMarksTheSources) {
  const qlonglong service = addService({{"CNF", 1}, {"NOTE", "Portare ricambi"}, {"PRIORITA", ""}});
  const qlonglong call = addCall({{"CNF", 1}, {"PERS_RIF", "Sig. Bassi"}});
  const qlonglong untimed = addService({{"CNF", 1}, {"DESCRIZION", "Senza orari"}});
  const qlonglong gone = addService({{"CNF", 1}, {"DESCRIZION", "Cancellato"}});
  auto placement = [&](int kind, qlonglong item, qlonglong op, const char* am1) {
    produz->Execute(
        "INSERT INTO tbCalendd (CODICE, CODICE_CF, CODICE_OP, TIPOCTCH, RIFREC, DATA, ORAAM1, "
        "ORAAM2, ORAPM1, ORAPM2) VALUES (-1, 12, ?, ?, ?, '12-03-25', ?, '.', '.', '.')",
        {op, kind, item, QLatin1String(am1)});
  };
  placement(1, service, 1, "08.30");
  placement(2, call, 2, "14.00");
  placement(1, untimed, 1, ".");
  placement(1, gone, 1, "09.00");
  placement(1, service, 3, "10.00");  // an operator deleted below
  contratti->Execute("DELETE FROM tbElencoServ WHERE SQZ = ?", {gone});
  articoli->Execute("DELETE FROM tbOperat WHERE CODICE = 3");
  ASSERT_TRUE(openScheduler());
  calcola();
  core::session().DataLogin = QStringLiteral("110325");
  ui::Dialogs::clearShown();
  w->tool("Esegui")->click();
  testsupport::settle();
  EXPECT_EQ(boxTexts().mid(0, 2),
            QStringList({core::DizionMsg(531) + "\n\n[Genera Tickets ...]", core::DizionMsg(625)}));
  EXPECT_TRUE(boxTexts().contains(core::DizionMsg(43))) << boxTexts().join("|").toStdString();

  QSqlQuery q = contratti->exec(
      "SELECT SQZ, REQNUM, MANDATT, SOURCE, STATO, DATA, CODICE_AG, NOMIN_AG, CODICE_CT, "
      "CODICE_CH, ANNO_CH, NOTA_RISP, PRIORITA, PERS_RIF FROM tbTickets ORDER BY SQZ");
  struct Ticket {
    QString reqnum;
    QString source;
    qlonglong agent;
  };
  std::vector<Ticket> tickets;
  QStringList reqnums;
  while (q.next()) {
    EXPECT_EQ(q.value(1).toString(), core::Format(q.value(0).toDouble(), "0000"));
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(4).toString(), "Aperto");
    EXPECT_EQ(q.value(5).toString(), "110325");
    EXPECT_EQ(q.value(8).toLongLong(), contract);
    EXPECT_EQ(q.value(12).toString(), "Normale");
    tickets.push_back({q.value(1).toString(), q.value(3).toString(), q.value(6).toLongLong()});
    if (q.value(3).toString() == "Operatore") {
      EXPECT_EQ(q.value(9).toLongLong(), call);
      EXPECT_EQ(q.value(10).toString(), "2025");
      EXPECT_EQ(q.value(13).toString(), "Sig. Bassi");
    } else {
      EXPECT_EQ(q.value(11).toString(), "Portare ricambi");
    }
  }
  q.finish();
  ASSERT_EQ(tickets.size(), 2u);
  EXPECT_EQ(tickets[0].source, "Contratto");
  EXPECT_EQ(tickets[0].agent, 1);
  EXPECT_EQ(tickets[1].source, "Operatore");
  EXPECT_EQ(tickets[1].agent, 2);
  // The sources carry the tickets' request numbers and lose their flags.
  EXPECT_EQ(value(contratti, "SELECT REQNUM FROM tbElencoServ WHERE SQZ = ?", {service}).toString(),
            tickets[0].reqnum);
  EXPECT_EQ(
      value(contratti, "SELECT REQNUM_DATA FROM tbElencoServ WHERE SQZ = ?", {service}).toString(),
      "110325");
  EXPECT_EQ(value(contratti, "SELECT REQNUM FROM tbChiam25 WHERE SQZ = ?", {call}).toString(),
            tickets[1].reqnum);
  EXPECT_EQ(flagOf("tbElencoServ", service), 0);
  EXPECT_EQ(flagOf("tbChiam25", call), 0);
  EXPECT_EQ(flagOf("tbElencoServ", untimed), 1);
  // No placement of them is left; the untimed one, the deleted service's and the deleted
  // operator's stay pending.
  std::vector<std::pair<qlonglong, qlonglong>> left;
  QSqlQuery p =
      produz->exec("SELECT RIFREC, CODICE_OP FROM tbCalendd WHERE CODICE = -1 ORDER BY SQZ");
  while (p.next()) left.emplace_back(p.value(0).toLongLong(), p.value(1).toLongLong());
  EXPECT_EQ(left,
            (std::vector<std::pair<qlonglong, qlonglong>>{{untimed, 1}, {gone, 1}, {service, 3}}));
  EXPECT_EQ(value(produz, "SELECT COUNT(*) FROM tbCalendd WHERE CODICE = -2").toInt(), 0);
  // The lists show the items still flagged.
  EXPECT_EQ(rows(w->DatSer, "SQZ"), QStringList{QString::number(untimed)});
  EXPECT_TRUE(rows(w->DatChm, "SQZ").isEmpty());
  EXPECT_TRUE(w->tool("Esegui")->checked());
  EXPECT_TRUE(w->tool("Calcola")->checked());
}

// The row detail's "Visualizza Ticket" finds the ticket the run made for the service, on the
// real ticket card, by the request number the service recorded.
TEST_P(SchedulerTest, TheRowDetailShowsTheTicketTheRunMade) {
  tickets::registerModule();
  const qlonglong service = addService({{"CNF", 1}, {"DESCRIZION", "Taratura"}});
  produz->Execute(
      "INSERT INTO tbCalendd (CODICE, CODICE_CF, CODICE_OP, TIPOCTCH, RIFREC, DATA, ORAAM1, "
      "ORAAM2, ORAPM1, ORAPM2) VALUES (-1, 12, 1, 1, ?, '12-03-25', '08.30', '.', '.', '.')",
      {service});
  ASSERT_TRUE(openScheduler());
  w->tool("Esegui")->click();
  testsupport::settle();
  const QString reqnum =
      value(contratti, "SELECT REQNUM FROM tbElencoServ WHERE SQZ = ?", {service}).toString();
  ASSERT_EQ(reqnum, value(contratti, "SELECT REQNUM FROM tbTickets").toString());
  ui::Dialogs::clearShown();
  const db::RecordsetPtr rows = db::Recordset::create();
  rows->Open("SELECT * FROM tbElencoServ WHERE SQZ = " + QString::number(service), contratti);
  contracts::frmCCDett detail;
  detail.DatMov->setRecordset(rows);
  detail.refresh();
  bool shown = false;
  testsupport::whenModalShown<tickets::frmTickets_Ana>([&](tickets::frmTickets_Ana& c) {
    shown = true;
    EXPECT_EQ(c.Text11->text(), "Taratura");
    c.cancel();
  });
  detail.Command3->click();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// A second workstation that starts the run meanwhile is refused with the holder named.
TEST_P(SchedulerTest, ASecondWorkstationCannotRunTheTicketsAtTheSameTime) {
  const qlonglong service = addService({{"CNF", 1}});
  produz->Execute(
      "INSERT INTO tbCalendd (CODICE, CODICE_CF, CODICE_OP, TIPOCTCH, RIFREC, DATA, ORAAM1, "
      "ORAAM2, ORAPM1, ORAPM2) VALUES (-1, 12, 1, 1, ?, '12-03-25', '08.30', '.', '.', '.')",
      {service});
  ASSERT_TRUE(openScheduler());
  auto other = otherWorkstation(produz);
  QString catalog = QStringLiteral("PRODUZ");
  core::ElabNomeDB(catalog, core::session().PathDitta);
  const db::LockKey key{catalog, QStringLiteral("tbCalendd"), QStringLiteral("EsegueTck")};
  db::LockRegistryPtr registry = core::lockRegistryFor(other);
  ASSERT_TRUE(registry->tryLock(key, 1));
  w->tool("Esegui")->click();
  testsupport::settle();
  ASSERT_EQ(boxTexts().size(), 3) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(boxTexts().last().contains("ANNA")) << boxTexts().last().toStdString();
  EXPECT_TRUE(boxTexts().last().contains("WS-B")) << boxTexts().last().toStdString();
  EXPECT_EQ(value(contratti, "SELECT COUNT(*) FROM tbTickets").toInt(), 0);
  // Once given up, the run goes through here.
  registry->release(key);
  ui::Dialogs::clearShown();
  w->tool("Esegui")->click();
  testsupport::settle();
  EXPECT_EQ(value(contratti, "SELECT COUNT(*) FROM tbTickets").toInt(), 1);
}

// The ticket run in a process of its own, killed (SIGKILL) before statements spread over the
// run: each placement is either done (its ticket, its service's marks, the placement marked or
// purged) or untouched, and the next run here makes the tickets still missing, none twice.
TEST_P(SchedulerTest, ARunKilledHalfwayLeavesEachPlacementDoneOrUntouched) {
  if (inKilledRun()) {
    ASSERT_TRUE(openScheduler());
    int statements = 0;
    testsupport::killBeforeStatement(killedRunGiven().value(2).toInt(), statements);
    w->tool("Esegui")->click();
    db::setStatementObserver(nullptr);
    std::cout << "STATEMENTS " << statements << std::endl;
    return;
  }
  const QStringList names{"S1", "S2", "S3"};
  // Three flagged services, each placed once, and no ticket yet.
  auto prepare = [&] {
    contratti->Execute("DELETE FROM tbTickets");
    contratti->Execute("DELETE FROM tbElencoServ");
    produz->Execute("DELETE FROM tbCalendd");
    for (const QString& name : names) {
      const qlonglong sqz = addService({{"CNF", 1}, {"DESCRIZION", name}});
      produz->Execute(
          "INSERT INTO tbCalendd (CODICE, CODICE_CF, CODICE_OP, TIPOCTCH, RIFREC, DATA, ORAAM1, "
          "ORAAM2, ORAPM1, ORAPM2) VALUES (-1, 12, 1, 1, ?, '12-03-25', '08.30', '.', '.', '.')",
          {sqz});
    }
  };
  // Per service: its tickets, and whether its marks and its placement agree with them.
  auto expectWholeOrUntouched = [&](int& done) {
    done = 0;
    for (const QString& name : names) {
      SCOPED_TRACE(name.toStdString());
      QSqlQuery q = contratti->exec(
          "SELECT SQZ, REQNUM, CNF, REQNUM_DATA FROM tbElencoServ WHERE DESCRIZION = ?", {name});
      ASSERT_TRUE(q.next());
      const qlonglong sqz = q.value(0).toLongLong();
      const QString reqnum = q.value(1).toString(), reqDate = q.value(3).toString();
      const int flag = q.value(2).toInt();
      q.finish();
      const int tickets =
          value(contratti, "SELECT COUNT(*) FROM tbTickets WHERE NOTA_RICH = ?", {name}).toInt();
      const QVariant placement =
          value(produz, "SELECT CODICE FROM tbCalendd WHERE RIFREC = ?", {sqz});
      if (tickets == 0) {
        EXPECT_TRUE(reqnum.isEmpty());
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(placement.toInt(), -1);
      } else {
        ++done;
        EXPECT_EQ(tickets, 1);
        EXPECT_EQ(reqnum,
                  value(contratti, "SELECT REQNUM FROM tbTickets WHERE NOTA_RICH = ?", {name})
                      .toString());
        EXPECT_EQ(reqDate, core::session().DataLogin);
        EXPECT_EQ(flag, 0);
        // Marked done, or already purged.
        EXPECT_TRUE(placement.isNull() || placement.toInt() == -2)
            << placement.toString().toStdString();
      }
    }
  };
  const core::Session& s = core::session();
  for (const char* catalog : {"ALTRO\\DITTE", "ALTRO\\DIZIONARI"})
    inst->open(s.PathBase + QLatin1String(catalog) + ".mdf")->Close();
  auto runChild = [&](int killAt) {
    return testsupport::runCountingChild(
        kKilledRunVariable, {inst->rootDir(), inst->pgDatabase(), QString::number(killAt)});
  };
  prepare();
  const int whole = runChild(0);
  ASSERT_GT(whole, 6);
  int done = 0;
  expectWholeOrUntouched(done);
  ASSERT_EQ(done, 3);
  // At least one of the kills falls between two placements' transactions.
  bool partial = false;
  for (const int killAt : {whole / 5, whole / 3, whole / 2, 2 * whole / 3, whole - 2}) {
    SCOPED_TRACE(killAt);
    prepare();
    ASSERT_EQ(runChild(killAt), -1);
    ASSERT_TRUE(testsupport::waitForTheChildsSessions(*inst));
    expectWholeOrUntouched(done);
    partial = partial || (done > 0 && done < 3);
    // The next run, here, makes what is missing and nothing twice.
    ASSERT_TRUE(openScheduler());
    w->tool("Esegui")->click();
    testsupport::settle();
    ui::CloseWindow(w);
    testsupport::settle();
    expectWholeOrUntouched(done);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(value(produz, "SELECT COUNT(*) FROM tbCalendd").toInt(), 0);
  }
  EXPECT_TRUE(partial);
}

// The year tool moves both range dates into the chosen year and recalculates; a date typed in
// another year warns with 133 and stays.
TEST_P(SchedulerTest, YearAndRangeFields) {
  db::schema::ensureTable(*contratti, "tbChiam24");
  // The year list is read when the window is made.
  ASSERT_TRUE(openScheduler("120325", "220325"));
  ui::Tool* anno = w->tool("Anno");
  ASSERT_GE(anno->items().indexOf("2024"), 0) << anno->items().join(",").toStdString();
  ui::Dialogs::clearShown();
  anno->setListIndex(anno->items().indexOf("2024"));
  Q_EMIT w->ActiveBarPrc->toolChange(core::kBand, "Anno");
  testsupport::settle();
  EXPECT_EQ(w->MaskEdBoxDT1->ClipText(), "120324");
  EXPECT_EQ(w->MaskEdBoxDT2->ClipText(), "220324");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(126)});
  EXPECT_EQ(w->Text5->text().right(4), "2024");
  EXPECT_EQ(w->VScroll1->value(), 1);
  // A date of another year.
  ui::Dialogs::clearShown();
  w->MaskEdBoxDT2->setText("220325");
  w->MaskEdBoxDT2->setModified(true);
  w->MaskEdBoxDT_12(w->MaskEdBoxDT2);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(133)});
  EXPECT_EQ(w->MaskEdBoxDT2->ClipText(), "220325");
  EXPECT_TRUE(w->tool("Calcola")->checked());
  // The reminder stays until a recalculation is made.
  w->MaskEdBoxDT2->setText("220324");
  for (const int answer : {ui::vbNo, ui::vbYes}) {
    ui::Dialogs::queueAnswer(answer);
    calcola();
    EXPECT_EQ(w->tool("Calcola")->checked(), answer == ui::vbNo);
  }
}

ZUMEL_BOTH_BACKENDS(SchedulerTest);

}  // namespace
