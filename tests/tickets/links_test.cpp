// The activity report a ticket links to, on either backend: the card's "Attività" button and
// the register's side tool open it through the real activity window in the table of the year
// the ticket stores; with no report linked the card's link picker lists the reports of the
// ticket's contract, customer or, without both, the unprocessed ones of the working year, and
// writes the chosen one with its year.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "activities/frmCCAtt.h"
#include "activities/module.h"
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
    for (const char* t : {"tbMov24", "tbMovv24", "tbMov25", "tbMovv25"}) {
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
  // What the activity window shows when it opens: its year and the reports' names.
  struct Opened {
    QString year;
    QStringList names;
  };
  static void recordOpened(Opened& out) {
    testsupport::whenModalShown<frmCCAtt>(
        [&out](frmCCAtt& w) {
          out.year = w.yearSuffix();
          db::RecordsetPtr rs = w.DatMov->recordset();
          for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
            out.names << rs->field("NOMIN_CF").Value().toString();
          w.cancel();
        },
        10);
  }
  void TearDown() override {
    clienti.reset();
    RegisterTest::TearDown();
  }
  QString links(qlonglong sqz) {
    QSqlQuery q =
        contratti->exec("SELECT CODICE_AT, ANNO_AT, TOTAL_AT FROM tbTickets WHERE SQZ = ?", {sqz});
    if (!q.next()) return "<none>";
    return q.value(0).toString() + "|" + q.value(1).toString() + "|" +
           QString::number(q.value(2).toDouble());
  }

  db::Connection::Ptr clienti;
};

// A report linked in 2024 opens in 2024's table (the working year is 2025, where a report
// with the same number exists), and the recalculation takes its total.
TEST_P(TicketLinksTest, TheCardOpensTheLinkedReportOfItsStoredYear) {
  report("24", 7, 0, 1, "NO", "100324", 80);
  report("25", 7, 0, 1, "NO", "100325", 15);
  const qlonglong sqz =
      ticket({{"REQNUM", "0001"}, {"CODICE_AT", 7}, {"ANNO_AT", "2024"}, {"TOTAL_AT", 1}});
  open();
  Opened opened;
  onLockedCard([&](frmTickets_Ana& c) {
    recordOpened(opened);
    c.Command8->click();
    EXPECT_EQ(c.Text20->text().toDouble(), 80);
  });
  EXPECT_EQ(opened.year, "24");
  EXPECT_EQ(opened.names, QStringList{"REPORT 7/24"});
  EXPECT_EQ(links(sqz), "7|2024|80");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
}

// The picker lists what the ticket's contract, customer or neither admit; Esc writes nothing,
// a confirmed row its number and the year of its date.
TEST_P(TicketLinksTest, ThePickerOffersTheTicketsReportsAndWritesTheChosenOne) {
  report("25", 1, 5, 8, "SI", "020325", 10);
  report("25", 2, 0, 7, "SI", "030325", 20);
  report("25", 3, 0, 8, "NO", "040325", 30);
  report("24", 4, 5, 7, "NO", "050324", 40);
  struct Case {
    const char* name;
    ticketstest::TicketRow ticket;
    QList<int> listed;
  };
  const Case cases[] = {
      {"the contract's, whatever their state", {{"CODICE_CT", 5}, {"CODICE_CF", 7}}, {1}},
      {"the customer's", {{"CODICE_CF", 7}}, {2}},
      {"the unprocessed", {}, {3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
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
          listed << rs->field("NUMERO_DOC").Value().toInt();
        heading = p.GridXXX->Columns()[0].Caption();
        QTest::keyClick(p.GridXXX, Qt::Key_Escape);
      });
      c.Command8->click();
      EXPECT_EQ(listed, k.listed);
      EXPECT_EQ(heading, core::DizionMsgFrm(8347, "tbForm"));
      EXPECT_EQ(c.Text18->text().toInt(), 0);
      testsupport::whenModalShown<pickers::frmSeekXXX>([&](pickers::frmSeekXXX& p) {
        db::RecordsetPtr rs = p.DatXXX->recordset();
        rs->MoveFirst();
        QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
      });
      c.Command8->click();
      EXPECT_EQ(c.Text18->text().toInt(), k.listed.first());
    });
    const int n = k.listed.first();
    EXPECT_EQ(links(sqz), QString("%1|2025|%2").arg(n).arg(n * 10));
    EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
    window.reset();
  }
}

// The register's "Attività" comes alive with the activity window (calls and job orders wait
// for theirs) and opens the ticket's report of its stored year; a ticket without one gets 24.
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
  // The call window's opener is registered with the activities.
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

// The call window's opener is there, so the register's "Chiamate" is alive and asks it for
// the ticket's call in the table of the stored year (a stand-in records what it is asked).
TEST_P(TicketLinksTest, TheRegistersCallToolAsksForTheStoredYearsCall) {
  ticket({{"REQNUM", "0001"}, {"CODICE_CH", 5}, {"ANNO_CH", "2024"}});
  open();
  ui::Tool* calls = window->ActiveBar31->tool("zVerticale/Gestione", "Chiamate");
  EXPECT_TRUE(calls->enabled());
  QVariantList seen;
  core::registerOpener("Chiamate_Mngmt", [&seen](QVariantList& args) { seen = args; });
  EXPECT_TRUE(calls->enabled());
  window->MSHFG->setRow(1);
  window->MSHFG->setCol(2);
  calls->click();
  core::unregisterOpener("Chiamate_Mngmt");
  ASSERT_EQ(seen.size(), 5);
  EXPECT_EQ(seen[0].toInt(), 3);
  EXPECT_EQ(seen[3].toLongLong(), 5);
  EXPECT_EQ(seen[4].toString(), "2024");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join(" | ").toStdString();
}

}  // namespace

ZUMEL_BOTH_BACKENDS(TicketLinksTest);
