// The evasion of service calls from the window opened on a contract, on either backend: the
// rows and totals of a new activity report from the card and from the list, the calls'
// marks, a second evasion refused, the contract's last open activity found whatever the
// language of its state, the job-order target, and a run stopped halfway that leaves nothing
// written.

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlRecord>

#include "core/text/dizion.h"
#include "orders/frmEvas.h"
#include "orders/module.h"
#include "platform/ui/maskedbox.h"
#include "tests/activities/calls_fixture.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using activities::frmCCCh;

class CallEvasionTest : public testsupport::CallsTest {
 protected:
  void SetUp() override {
    CallsTest::SetUp();
    if (IsSkipped()) return;
    orders::registerModule();
    commesse = inst->open(core::session().PathDitta + "COMMESSE.mdf");
    for (const char* t : {"tbCom25", "tbComm25"}) db::schema::ensureTable(*commesse, t);
    // The dialog lists the delivery-note books of the year.
    bolle = inst->open(core::session().PathDitta + "BOLLE.mdf");
    db::schema::ensureTable(*bolle, "tbBol25");
    core::session().UmArt = QStringLiteral("H");
    contractKey = addContract({{"NOMIN_CF", "ROSSI SPA"},
                               {"CODICE_CF", 12},
                               {"CODICE_PAG", 3},
                               {"DESCRFIX", "Diritto fisso"},
                               {"DESCRMINFAT", "Minimo fatturabile"}});
  }
  void TearDown() override {
    commesse.reset();
    bolle.reset();
    CallsTest::TearDown();
    core::unregisterForm("frmEvas");
  }
  // "Run" on the card (or the list) of the window on the contract, the dialog played by
  // `choose` and confirmed.
  void run(qlonglong sqz, bool onCard, const std::function<void(orders::frmEvas&)>& choose = {},
           bool dialog = true) {
    withCalls(1, contractKey, [&](frmCCCh& w) {
      moveToCall(w, sqz);
      if (onCard) {
        w.SSTab1->setTab(1);
        ASSERT_EQ(w.SSTab1->Tab(), 1);
      }
      ui::Dialogs::clearShown();
      if (dialog)
        testsupport::whenModalShown<orders::frmEvas>([choose](orders::frmEvas& d) {
          if (choose) choose(d);
          d.ConfermaEvas();
        });
      w.tool("Run")->click();
      if (onCard) w.SSTab1->setTab(0);
    });
  }
  QList<QVariantMap> rows(const db::Connection::Ptr& cn, const char* table) {
    QList<QVariantMap> out;
    QSqlQuery q = cn->exec(
        QString("SELECT NUMERO_DOC, DESCRIZION, QUANTITA, PREZZ_ACQU, PREZZ_VEND, RMA, NOTE "
                "FROM %1 ORDER BY SQZ")
            .arg(table));
    while (q.next()) {
      QVariantMap m;
      for (int i = 0; i < 7; ++i) m[q.record().fieldName(i).toUpper()] = q.value(i);
      out << m;
    }
    return out;
  }
  QVariant scalar(const db::Connection::Ptr& cn, const QString& sql) {
    QSqlQuery q = cn->exec(sql);
    return q.next() ? q.value(0) : QVariant();
  }
  db::Connection::Ptr commesse, bolle;
  qlonglong contractKey = 0;
};

struct EvasAmountCase {
  const char* name;
  double rate, duration, total, fixed;
  double quantity, price, headTotal;
  int rowCount;
};

TEST_P(CallEvasionTest, CardIntoANewActivityWritesTheAmountsAndMarksTheCall) {
  const std::vector<EvasAmountCase> cases = {
      {"cost per hour", 40, 1.5, 60, 0, 1.5, 40, 60, 1},
      {"total less the fixed value", 0, 1, 150, 30, 1, 120, 120, 2},
  };
  for (const EvasAmountCase& c : cases) {
    SCOPED_TRACE(c.name);
    contratti->Execute("DELETE FROM tbMov25");
    contratti->Execute("DELETE FROM tbMovv25");
    const qlonglong sqz = addCall({{"NUMERO_DOC", contractKey},
                                   {"DATA", "101225"},
                                   {"EVASO", "NO"},
                                   {"DESCRIZION", "Guasto caldaia"},
                                   {"RMA", "R-9"},
                                   {"COSTORIS", c.rate},
                                   {"DURATA", c.duration},
                                   {"TOTXXX", c.total},
                                   {"COSTOFIX", c.fixed}});
    run(sqz, true);
    EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(43)});
    const QList<QVariantMap> r = rows(contratti, "tbMovv25");
    ASSERT_EQ(r.size(), c.rowCount);
    EXPECT_EQ(r[0]["DESCRIZION"].toString(), "Guasto caldaia");
    EXPECT_DOUBLE_EQ(r[0]["QUANTITA"].toDouble(), c.quantity);
    EXPECT_DOUBLE_EQ(r[0]["PREZZ_ACQU"].toDouble(), c.price);
    EXPECT_DOUBLE_EQ(r[0]["PREZZ_VEND"].toDouble(), c.quantity * c.price);
    EXPECT_EQ(r[0]["RMA"].toString(), "R-9");
    EXPECT_EQ(r[0]["NOTE"].toString(), core::DizionMsg(1517) + " (" + QString::number(sqz) + ")");
    if (c.fixed > 0) {
      EXPECT_EQ(r[1]["DESCRIZION"].toString(), "Diritto fisso");
      EXPECT_DOUBLE_EQ(r[1]["PREZZ_VEND"].toDouble(), c.fixed);
    }
    EXPECT_DOUBLE_EQ(scalar(contratti, "SELECT TOTXXX FROM tbMov25").toDouble(), c.headTotal);
    EXPECT_EQ(scalar(contratti, "SELECT NUMERO_DOC1 FROM tbMov25").toLongLong(), contractKey);
    EXPECT_EQ(scalar(contratti, "SELECT RIFCHIAM FROM tbMov25").toLongLong(), sqz);
    EXPECT_EQ(call(sqz, "EVASO").toString(), "SI");
    EXPECT_EQ(call(sqz, "ESITO").toString(), "Positivo");
    EXPECT_EQ(call(sqz, "DATA1").toString(), "151225");
    // A second evasion of the call is refused.
    run(sqz, true, {}, false);
    EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(67)});
    EXPECT_EQ(rows(contratti, "tbMovv25").size(), c.rowCount);
  }
}

TEST_P(CallEvasionTest, ListSkipsEvadedCallsAndAppendsDateAndTimesInShortRows) {
  contratti->Execute("UPDATE tbContratti SET INSDATEORE = 1 WHERE NUMERO_DOC = ?", {contractKey});
  const QString longText = QString::fromLatin1(
      "Sostituzione della scheda elettronica dell'unita' esterna e verifica del circuito");
  const qlonglong open = addCall({{"NUMERO_DOC", contractKey},
                                  {"DATA", "101225"},
                                  {"EVASO", "NO"},
                                  {"DESCRIZION", longText},
                                  {"OREDAL1", "10/12/25 09:00:00"},
                                  {"OREAL1", "10/12/25 10:30:00"},
                                  {"COSTORIS", 40},
                                  {"DURATA", 1.5},
                                  {"TOTXXX", 60}});
  const qlonglong done = addCall({{"NUMERO_DOC", contractKey},
                                  {"DATA", "111225"},
                                  {"EVASO", "SI"},
                                  {"DESCRIZION", "Evasa"},
                                  {"DURATA", 1}});
  run(open, false);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(43)});
  const QList<QVariantMap> r = rows(contratti, "tbMovv25");
  QStringList texts;
  for (const QVariantMap& m : r) {
    EXPECT_LE(m["DESCRIZION"].toString().size(), 50);
    texts << m["DESCRIZION"].toString();
  }
  // The whole description and its times, the apostrophes as back-quotes, then a separator.
  EXPECT_EQ(texts.join(' ').simplified(),
            QString(longText).replace('\'', '`') + " 10-12-25 dalle ore 09:00 alle ore 10:30");
  EXPECT_TRUE(texts.last().isEmpty());
  EXPECT_TRUE(
      call(open, "DESCRIZION").toString().endsWith("\r\n10-12-25 dalle ore 09:00 alle ore 10:30"))
      << call(open, "DESCRIZION").toString().toStdString();
  EXPECT_EQ(call(done, "DESCRIZION").toString(), "Evasa");
  EXPECT_EQ(call(open, "EVASO").toString(), "SI");
}

TEST_P(CallEvasionTest, LastDocumentFindsTheContractsOpenActivityInEveryLanguage) {
  const qlonglong sqz = addCall({{"NUMERO_DOC", contractKey},
                                 {"DATA", "101225"},
                                 {"EVASO", "NO"},
                                 {"DESCRIZION", "Verifica"},
                                 {"COSTORIS", 40},
                                 {"DURATA", 1},
                                 {"TOTXXX", 40}});
  auto last = [](orders::frmEvas& d) {
    d.Check(1)->click();
    d.Check(3)->click();
  };
  struct Case {
    const char* name;
    const char* language;
    const char* state;
    qlonglong customer;
    bool found;
  };
  const std::vector<Case> cases = {{"an Italian user", "1", "NO", 12, true},
                                   {"an English user", "2", "", 12, true},
                                   {"an evaded activity", "2", "SI", 12, false},
                                   {"another customer", "1", "NO", 99, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    contratti->Execute("DELETE FROM tbMov25");
    contratti->Execute("DELETE FROM tbMovv25");
    contratti->Execute("UPDATE tbChiam25 SET EVASO = 'NO', RUNDOC = 0, ESITO = '', DATA1 = ''");
    core::session().ColLingua = QString::fromLatin1(c.language);
    core::session().Dizionario = c.language[0] == '1' ? "Default" : "Inglese";
    addReport({{"NUMERO", 4},
               {"NUMERO_DOC1", contractKey},
               {"CODICE_CF", c.customer},
               {"CODICE_PAG", 3},
               {"EVASO", c.state},
               {"TOTXXX", 10}});
    run(sqz, true, last);
    const QString saved = core::DizionMsg(43), refused = core::DizionMsg(666);
    core::session().ColLingua = "1";
    core::session().Dizionario = "Default";
    if (c.found) {
      EXPECT_EQ(testsupport::boxTexts(), QStringList{saved});
      EXPECT_EQ(scalar(contratti, "SELECT COUNT(*) FROM tbMov25").toInt(), 1);
      EXPECT_DOUBLE_EQ(scalar(contratti, "SELECT TOTXXX FROM tbMov25").toDouble(), 50);
    } else {
      EXPECT_EQ(testsupport::boxTexts(), QStringList{refused});
      EXPECT_EQ(rows(contratti, "tbMovv25").size(), 0);
      EXPECT_EQ(call(sqz, "EVASO").toString(), "NO");
    }
  }
}

TEST_P(CallEvasionTest, JobOrderCarriesTheReturnReferenceAndLeavesTheCall) {
  const qlonglong sqz = addCall({{"NUMERO_DOC", contractKey},
                                 {"DATA", "101225"},
                                 {"EVASO", "NO"},
                                 {"DESCRIZION", "Ricambio"},
                                 {"RMA", "R-77"},
                                 {"COSTORIS", 50},
                                 {"DURATA", 2},
                                 {"TOTXXX", 100}});
  run(sqz, true, [](orders::frmEvas& d) { d.Opt(3)->click(); });
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(43)});
  const QList<QVariantMap> r = rows(commesse, "tbComm25");
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r[0]["NOTE"].toString(), "R-77");
  EXPECT_DOUBLE_EQ(r[0]["PREZZ_VEND"].toDouble(), 100);
  EXPECT_EQ(scalar(commesse, "SELECT ANNOTAZ2 FROM tbCom25").toString(), "Ricambio");
  EXPECT_EQ(call(sqz, "EVASO").toString(), "NO");
  EXPECT_TRUE(call(sqz, "DATA1").toString().isEmpty());
}

TEST_P(CallEvasionTest, ACallHeldElsewhereStopsTheRunWithNothingWritten) {
  const qlonglong first = addCall({{"NUMERO_DOC", contractKey},
                                   {"DATA", "101225"},
                                   {"EVASO", "NO"},
                                   {"DESCRIZION", "Prima"},
                                   {"COSTORIS", 40},
                                   {"DURATA", 1},
                                   {"TOTXXX", 40}});
  const qlonglong second = addCall({{"NUMERO_DOC", contractKey},
                                    {"DATA", "111225"},
                                    {"EVASO", "NO"},
                                    {"DESCRIZION", "Seconda"},
                                    {"DURATA", 1},
                                    {"TOTXXX", 40}});
  auto other = otherWorkstation(contratti);
  auto held =
      holdElsewhere(other, "SELECT * FROM tbChiam25 WHERE SQZ = " + QString::number(second), "SQZ");
  run(first, false);
  release(held);
  EXPECT_TRUE(testsupport::boxTexts().join("|").contains("ANNA"))
      << testsupport::boxTexts().join("|").toStdString();
  EXPECT_FALSE(testsupport::boxTexts().contains(core::DizionMsg(43)));
  EXPECT_EQ(scalar(contratti, "SELECT COUNT(*) FROM tbMov25").toInt(), 0);
  EXPECT_EQ(rows(contratti, "tbMovv25").size(), 0);
  for (qlonglong k : {first, second}) {
    EXPECT_EQ(call(k, "EVASO").toString(), "NO");
    EXPECT_TRUE(call(k, "DATA1").toString().isEmpty());
  }
}

ZUMEL_BOTH_BACKENDS(CallEvasionTest);

}  // namespace
