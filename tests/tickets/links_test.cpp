// The documents a ticket links to, on either backend: the card's "Chiamata" and "Attività"
// buttons and the register's side tools open the linked call or activity report through the
// real call and activity windows in the table of the year the ticket stores; with none linked
// the card's link picker lists the calls, reports or job orders the ticket's contract, customer
// or, without both, their processing state admit, and writes the chosen one with its year; the
// job order only from the company's job-order catalog. The register's "Commesse" asks the
// job-order window, by name, for the ticket's job order.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "activities/frmCCAtt.h"
#include "activities/frmCCCh.h"
#include "activities/module.h"
#include "core/values/format.h"
#include "core/windows/openers.h"
#include "pickers/frmSeekXXX.h"
#include "platform/db/schema.h"
#include "platform/ui/datagrid.h"
#include "tests/support/modal_show.h"
#include "tests/tickets/register_fixture.h"
#include "tickets/frmTickets_Ana.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using activities::frmCCAtt;
using activities::frmCCCh;
using tickets::frmTickets_Ana;

class TicketLinksTest : public ticketstest::RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    grantTickets(true);
    // The card reads its customer.
    clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
    activities::registerModule();
    core::session().AnnoSuff = "25";
    for (const char* t : {"tbMov24", "tbMovv24", "tbMov25", "tbMovv25", "tbChiam24", "tbChiam25"}) {
      db::schema::ensureTable(*contratti, QLatin1String(t));
      contratti->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }
  }
  // A report of year `yy`: number, contract, customer, processing state, date and total.
  void report(const QString& yy, int number, int contract, int customer, const QString& evaso,
              const QString& date, double total) {
    contratti->Execute("INSERT INTO tbMov" + yy +
                           " (NUMERO_DOC, NUMERO_DOC1, CODICE_CF, NOMIN_CF, EVASO, DATA, TOTXXX) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       {number, contract, customer, QString("REPORT %1/%2").arg(number).arg(yy),
                        evaso, date, total});
  }
  // A call of year `yy`: key, contract, processing state, date and total.
  void call(const QString& yy, int sqz, int contract, const QString& evaso, const QString& date,
            double total) {
    contratti->Execute("INSERT INTO tbChiam" + yy +
                           " (SQZ, NUMERO_DOC, EVASO, DATA, PERS_RIF, TOTXXX) VALUES (?, ?, ?, ?, "
                           "?, ?)",
                       {sqz, contract, evaso, date, QString("CALL %1/%2").arg(sqz).arg(yy), total});
  }
  // A job order of 2025 in the company's job-order catalog, which it makes.
  void jobOrder(int number, int customer, const QString& evaso, double total) {
    if (!commesse) {
      commesse = inst->open(core::session().PathDitta + "COMMESSE.mdf");
      db::schema::ensureTable(*commesse, "tbCom25");
    }
    commesse->Execute(
        "INSERT INTO tbCom25 (NUMERO_DOC, CODICE_CF, NOMIN_CF, EVASO, DATA, DESCRIZIONE, TOTXXX) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {number, customer, QString("JOB %1").arg(number), evaso, "060325", "LAVORO", total});
  }
  // Runs `act` on the card the register's "Apre" opens, under the ticket's lock.
  void onLockedCard(std::function<void(frmTickets_Ana&)> act) {
    bool shown = false;
    testsupport::whenModalShown<frmTickets_Ana>([&](frmTickets_Ana& c) {
      shown = true;
      c.ActiveBar21->tool(core::kBand, "Modifica")->click();
      EXPECT_EQ(c.locked(), -1) << boxTexts().join(" | ").toStdString();
      act(c);
      c.cancel();
    });
    tool("Apre")->click();
    EXPECT_TRUE(shown) << boxTexts().join(" | ").toStdString();
  }
  // What the activity or call window shows when it opens: its year and the names of its
  // reports (NOMIN_CF) or calls (PERS_RIF).
  struct Opened {
    QString year;
    QStringList names;
  };
  template <class W>
  static void recordOpenedIn(Opened& out, db::DataControl* W::*list, const char* name) {
    testsupport::whenModalShown<W>(
        [&out, list, name](W& w) {
          out.year = w.yearSuffix();
          db::RecordsetPtr rs = (w.*list)->recordset();
          for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
            out.names << rs->field(QLatin1String(name)).Value().toString();
          w.cancel();
        },
        10);
  }
  static void recordOpened(Opened& out) {
    recordOpenedIn<frmCCAtt>(out, &frmCCAtt::DatMov, "NOMIN_CF");
  }
  static void recordOpenedCall(Opened& out) {
    recordOpenedIn<frmCCCh>(out, &frmCCCh::DatCh, "PERS_RIF");
  }
  void TearDown() override {
    clienti.reset();
    commesse.reset();
    RegisterTest::TearDown();
  }
  // The ticket's link of `kind` (0 call, 1 activity report, 2 job order): code|year|amount.
  QString links(qlonglong sqz, int kind = 1) {
    static const char* const columns[] = {"CODICE_CH, ANNO_CH, TOTAL_CH",
                                          "CODICE_AT, ANNO_AT, TOTAL_AT",
                                          "CODICE_JO, ANNO_JO, TOTAL_JO"};
    QSqlQuery q = contratti->exec(
        QString("SELECT %1 FROM tbTickets WHERE SQZ = ?").arg(columns[kind]), {sqz});
    if (!q.next()) return "<none>";
    return q.value(0).toString() + "|" + q.value(1).toString() + "|" +
           QString::number(q.value(2).toDouble());
  }

  db::Connection::Ptr clienti;
  db::Connection::Ptr commesse;
};

// A call or report linked in 2024 opens in 2024's table (the working year is 2025, where a
// document with the same number exists), also from a ticket the call window made (two-digit
// year), and the recalculation takes its total.
TEST_P(TicketLinksTest, TheCardOpensTheLinkedDocumentOfItsStoredYear) {
  report("24", 7, 0, 1, "NO", "100324", 80);
  report("25", 7, 0, 1, "NO", "100325", 15);
  call("24", 7, 0, "NO", "100324", 80);
  call("25", 7, 0, "NO", "100325", 15);
  struct Case {
    int kind;
    const char* year;
    QStringList names;
  };
  const Case cases[] = {
      {1, "2024", {"REPORT 7/24"}}, {0, "2024", {"CALL 7/24"}}, {0, "24", {"CALL 7/24"}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(QString("%1 %2").arg(k.kind).arg(k.year).toStdString());
    const bool isCall = k.kind == 0;
    contratti->Execute("DELETE FROM tbTickets");
    const qlonglong sqz = ticket({{"REQNUM", "0001"},
                                  {isCall ? "CODICE_CH" : "CODICE_AT", 7},
                                  {isCall ? "ANNO_CH" : "ANNO_AT", k.year},
                                  {isCall ? "TOTAL_CH" : "TOTAL_AT", 1}});
    open();
    Opened opened;
    onLockedCard([&](frmTickets_Ana& c) {
      if (isCall)
        recordOpenedCall(opened);
      else
        recordOpened(opened);
      (isCall ? c.Command7 : c.Command8)->click();
      EXPECT_EQ((isCall ? c.Text17 : c.Text20)->text().toDouble(), 80);
    });
    EXPECT_EQ(opened.year, "24");
    EXPECT_EQ(opened.names, k.names);
    EXPECT_EQ(links(sqz, k.kind), QString("7|%1|80").arg(k.year));
    EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
    window.reset();
  }
}

// The picker of each link lists what the ticket's contract, customer or neither admit; Esc
// writes nothing, a confirmed row its number and the year of its date, and the recalculation
// takes its total.
TEST_P(TicketLinksTest, ThePickerOffersTheTicketsDocumentsAndWritesTheChosenOne) {
  report("25", 1, 5, 8, "SI", "020325", 10);
  report("25", 2, 0, 7, "SI", "030325", 20);
  report("25", 3, 0, 8, "NO", "040325", 30);
  report("24", 4, 5, 7, "NO", "050324", 40);
  call("25", 1, 5, "SI", "020325", 10);
  call("25", 2, 0, "SI", "030325", 20);
  call("25", 3, 0, "NO", "040325", 30);
  call("24", 4, 5, "NO", "050324", 40);
  jobOrder(1, 7, "NO", 10);
  jobOrder(2, 0, "SI", 20);
  jobOrder(3, 0, "NO", 30);
  // Per kind: the button, the list's number column, the card's code box, the first heading.
  struct Kind {
    QPushButton* frmTickets_Ana::*button;
    const char* number;
    QLineEdit* frmTickets_Ana::*code;
    QString heading;
  };
  const Kind kinds[] = {
      {&frmTickets_Ana::Command7, "SQZ", &frmTickets_Ana::Text15, core::DizionMsg(1015)},
      {&frmTickets_Ana::Command8, "NUMERO_DOC", &frmTickets_Ana::Text18,
       core::DizionMsgFrm(8347, "tbForm")},
      {&frmTickets_Ana::Command9, "NUMERO_DOC", &frmTickets_Ana::Text21, core::DizionMsg(1015)}};
  struct Case {
    const char* name;
    int kind;
    ticketstest::TicketRow ticket;
    QList<int> listed;
  };
  const Case cases[] = {
      {"the contract's reports, whatever their state",
       1,
       {{"CODICE_CT", 5}, {"CODICE_CF", 7}},
       {1}},
      {"the customer's reports", 1, {{"CODICE_CF", 7}}, {2}},
      {"the unprocessed reports", 1, {}, {3}},
      {"the contract's calls, whatever their state", 0, {{"CODICE_CT", 5}, {"CODICE_CF", 7}}, {1}},
      {"the unprocessed calls, whatever the customer", 0, {{"CODICE_CF", 7}}, {3}},
      {"the customer's job orders, whatever the contract",
       2,
       {{"CODICE_CT", 5}, {"CODICE_CF", 7}},
       {1}},
      {"the unprocessed job orders", 2, {}, {1, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Kind& kind = kinds[k.kind];
    contratti->Execute("DELETE FROM tbTickets");
    ticketstest::TicketRow row = k.ticket;
    row << std::pair<QString, QVariant>{"REQNUM", "0001"};
    const qlonglong sqz = ticket(row);
    open();
    onLockedCard([&](frmTickets_Ana& c) {
      QList<int> listed;
      QString heading;
      testsupport::whenModalShown<pickers::frmSeekXXX>([&](pickers::frmSeekXXX& p) {
        db::RecordsetPtr rs = p.DatXXX->recordset();
        for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
          listed << rs->field(kind.number).Value().toInt();
        heading = p.GridXXX->Columns()[0].Caption();
        QTest::keyClick(p.GridXXX, Qt::Key_Escape);
      });
      (c.*kind.button)->click();
      EXPECT_EQ(listed, k.listed);
      EXPECT_EQ(heading, kind.heading);
      EXPECT_EQ((c.*kind.code)->text().toInt(), 0);
      testsupport::whenModalShown<pickers::frmSeekXXX>([&](pickers::frmSeekXXX& p) {
        db::RecordsetPtr rs = p.DatXXX->recordset();
        rs->MoveFirst();
        QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
      });
      (c.*kind.button)->click();
      EXPECT_EQ((c.*kind.code)->text().toInt(), k.listed.first());
    });
    const int n = k.listed.first();
    EXPECT_EQ(links(sqz, k.kind), QString("%1|2025|%2").arg(n).arg(n * 10));
    EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
    window.reset();
  }
}

// Without the company's job-order catalog the job-order button offers nothing and the job order
// keeps its amount; the other links are still recalculated.
TEST_P(TicketLinksTest, WithoutTheJobOrderCatalogTheJobOrderLinkOffersNothing) {
  call("24", 5, 0, "NO", "100324", 80);
  const qlonglong sqz = ticket({{"REQNUM", "0001"},
                                {"CODICE_CH", 5},
                                {"ANNO_CH", "2024"},
                                {"CODICE_JO", 4},
                                {"ANNO_JO", "2025"},
                                {"TOTAL_JO", 7}});
  open();
  bool offered = false;
  onLockedCard([&](frmTickets_Ana& c) {
    QTimer::singleShot(0, [&offered] {
      if (auto* p = qobject_cast<pickers::frmSeekXXX*>(QApplication::activeModalWidget())) {
        offered = true;
        p->cancel();
      }
    });
    c.Command9->click();
    EXPECT_EQ(c.Text24->text(), core::Format(87.0, "#,###.#0"));
  });
  EXPECT_FALSE(offered);
  EXPECT_EQ(links(sqz, 2), "4|2025|7");
  EXPECT_EQ(links(sqz, 0), "5|2024|80");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
}

// The register's "Attività" comes alive with the activity window (job orders wait for theirs)
// and opens the ticket's report of its stored year; a ticket without one gets 24.
TEST_P(TicketLinksTest, TheRegistersToolOpensTheStoredYearsReport) {
  report("24", 3, 0, 1, "NO", "100324", 0);
  report("25", 3, 0, 1, "NO", "100325", 0);
  ticket({{"REQNUM", "0001"}, {"CODICE_AT", 3}, {"ANNO_AT", "2024"}});
  ticket({{"REQNUM", "0002"}});
  open();
  auto side = [&](const char* name) {
    return window->ActiveBar31->tool("zVerticale/Gestione", QString::fromUtf8(name));
  };
  EXPECT_TRUE(side("Attività")->enabled());
  // The call window's opener is registered with the activities; the job-order window's not.
  EXPECT_TRUE(side("Chiamate")->enabled());
  EXPECT_FALSE(side("Commesse")->enabled());
  window->MSHFG->setRow(1);
  window->MSHFG->setCol(2);
  Opened opened;
  recordOpened(opened);
  side("Attività")->click();
  EXPECT_EQ(opened.year, "24");
  EXPECT_EQ(opened.names, QStringList{"REPORT 3/24"});
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
  window->MSHFG->setRow(2);
  side("Attività")->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(24)});
}

// The register's "Chiamate" opens the ticket's call through the call window in the table of
// its stored year, a year the call window wrote as two digits; a ticket without one gets 24.
TEST_P(TicketLinksTest, TheRegistersCallToolOpensTheStoredYearsCall) {
  call("24", 5, 0, "NO", "100324", 80);
  call("25", 5, 0, "NO", "100325", 15);
  ticket({{"REQNUM", "0001"}, {"CODICE_CH", 5}, {"ANNO_CH", "24"}});
  ticket({{"REQNUM", "0002"}});
  open();
  ui::Tool* calls = window->ActiveBar31->tool("zVerticale/Gestione", "Chiamate");
  ASSERT_TRUE(calls->enabled());
  window->MSHFG->setRow(1);
  window->MSHFG->setCol(2);
  Opened opened;
  recordOpenedCall(opened);
  calls->click();
  EXPECT_EQ(opened.year, "24");
  EXPECT_EQ(opened.names, QStringList{"CALL 5/24"});
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
  window->MSHFG->setRow(2);
  calls->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(24)});
}

// The job-order window comes with its own area: once its opener is there the register's
// "Commesse" comes alive and asks it for the ticket's job order by number and year, with the
// tool's caption (a stand-in records what it is asked).
TEST_P(TicketLinksTest, TheRegistersJobOrderToolAsksForTheTicketsJobOrder) {
  ticket({{"REQNUM", "0001"}, {"CODICE_JO", 4}, {"ANNO_JO", "2024"}});
  QVariantList seen;
  core::registerOpener("ApriGestComm", [&seen](QVariantList& args) { seen = args; });
  open();
  ui::Tool* jobs = window->ActiveBar31->tool("zVerticale/Gestione", "Commesse");
  EXPECT_TRUE(jobs->enabled());
  window->MSHFG->setRow(1);
  window->MSHFG->setCol(2);
  jobs->click();
  core::unregisterOpener("ApriGestComm");
  ASSERT_GE(seen.size(), 6);
  EXPECT_EQ(seen[0].toString(), "C");
  EXPECT_EQ(seen[1].toInt(), 23);
  EXPECT_EQ(seen[2].toString(), jobs->caption());
  EXPECT_EQ(seen[3].value<QObject*>(), window.get());
  EXPECT_EQ(seen[4].toLongLong(), 4);
  EXPECT_EQ(seen[5].toString(), "2024");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
}

}  // namespace

ZUMEL_BOTH_BACKENDS(TicketLinksTest);
