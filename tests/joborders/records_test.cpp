// New and deleted job orders and the card's states through the real window, on both backends:
// "Nuova" on an empty year, with a default series, from a contract; "Cancella" with everything
// that hangs on a job order in one write, stopped by a production launch of its year or by a
// row another workstation holds; the "Evaso" box reopening the rows; the date carried to the
// rows.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/data/locks.h"
#include "core/windows/openers.h"
#include "platform/ui/maskedbox.h"
#include "tests/joborders/job_window.h"
#include "tests/support/locked_elsewhere.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using joborders::frmComm;
using testsupport::boxTexts;

class JobOrderRecords : public testsupport::JobOrderWindowTest {
 protected:
  qlonglong count(const QString& table, const QString& where = QString()) const {
    QString sql = "SELECT COUNT(*) FROM " + table;
    if (!where.isEmpty()) sql += " WHERE " + where;
    const QStringList r = read(sql);
    return r.value(0).toLongLong();
  }
};

// "Nuova" on an empty year: number 1, the entry 0 of list 12, "....."; the card holds the lock
// against a second workstation; without a customer only the customer button is usable.
TEST_P(JobOrderRecords, NewOnAnEmptyYearIsNumberOneUnderTheCardsLock) {
  frmComm* w = open();
  ASSERT_NE(w, nullptr);
  testsupport::click(tool("Nuova"));
  ASSERT_EQ(w->SSTab1->Tab(), 1) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(w->SSTab1->TabCaption(1), core::session().CapScheda + "...");
  EXPECT_EQ(w->BloccoRec(), -1);
  EXPECT_EQ(w->SSTab2->Tab(), 1);
  const QStringList made =
      read("SELECT NUMERO_DOC, NUMERO, EVASO, DESCRIZIONE, TIPO_CAUS, DATA FROM " + table("tbCom"));
  ASSERT_EQ(made.size(), 1);
  const QString number = made.first().section('|', 0, 0);
  EXPECT_EQ(made.first().section('|', 1),
            "1|" + entry12(0) + "|.....|P|" + core::session().DataLogin);
  EXPECT_TRUE(w->Command3->isEnabled());
  EXPECT_FALSE(w->MaskEdBox6->isEnabled());
  EXPECT_FALSE(w->ActiveBar21->bands().first()->widget()->isEnabled());
  {
    ui::Dialogs::clearShown();
    testsupport::LockedElsewhere other(
        commesse, "SELECT * FROM " + table("tbCom") + " WHERE NUMERO_DOC = " + number);
    EXPECT_FALSE(other.locked());
    const QString told = boxTexts().join("|");
    EXPECT_TRUE(told.contains("ADMIN")) << told.toStdString();
  }
  clickTab(0);
  ASSERT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_EQ(read("SELECT RIFCOMM, OPERATORE, CAMBIO FROM " + table("tbCom")),
            QStringList{number + "|ADMIN|1"});
}

// With a default series the number follows the newest record of that series; without one the
// new record takes the series of the newest record.
TEST_P(JobOrderRecords, NewFollowsTheDefaultSeriesOrTheNewestRecord) {
  addJobOrder("PRIMA", {{"NUMEROBIS", "A"}});
  const qlonglong b = addJobOrder("SECONDA", {{"NUMEROBIS", "B"}});
  const qlonglong a = addJobOrder("TERZA", {{"NUMEROBIS", "A"}});
  struct Case {
    QString defaultSeries;
    qlonglong number;
    QString series;
  };
  // Without a default series first: the newest record then is the first case's own.
  const Case cases[] = {{"", a + 1, "A"}, {"B", b + 1, "B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defaultSeries.toStdString());
    core::session().NumeroBis = c.defaultSeries;
    frmComm* w = open();
    ASSERT_NE(w, nullptr);
    testsupport::click(tool("Nuova"));
    ASSERT_EQ(w->SSTab1->Tab(), 1) << boxTexts().join(" | ").toStdString();
    const qlonglong key = w->currentNumber();
    EXPECT_EQ(
        read("SELECT NUMERO, NUMEROBIS FROM " + table("tbCom") + " WHERE NUMERO_DOC = ?", {key}),
        QStringList{QString::number(c.number) + "|" + c.series});
    clickTab(0);
    testsupport::closeAndDelete(window);
    testsupport::settle();
  }
  core::session().NumeroBis.clear();
}

// Opened from a contract, a new job order is the contract's customer's and can be edited.
TEST_P(JobOrderRecords, NewFromAContractTakesItsCustomer) {
  QVariantList args{"C", 22, "Commesse", QVariant::fromValue<QObject*>(nullptr), 2, QString()};
  core::openWindow("ApriGestComm", args);
  testsupport::settle();
  window = qobject_cast<frmComm*>(core::formAperti().find("Tremila"));
  ASSERT_NE(window, nullptr) << boxTexts().join(" | ").toStdString();
  testsupport::click(tool("Nuova"));
  ASSERT_EQ(window->SSTab1->Tab(), 1) << boxTexts().join(" | ").toStdString();
  EXPECT_TRUE(window->MaskEdBox6->isEnabled());
  EXPECT_TRUE(window->TextNom->toPlainText().contains("BIANCHI"));
  clickTab(0);
  EXPECT_EQ(read("SELECT CODICE_CF, NOMIN_CF FROM " + table("tbCom")),
            QStringList{"2|BIANCHI COSTRUZIONI S.P.A."});
}

// A job order goes with its rows, note record, various costs, instalments, the parts of its
// rows of its year, its attachment rows; a launch of its year keeps it all with message 662, a
// launch of another year does not; a quote takes only its note, attachments and rows.
TEST_P(JobOrderRecords, DeletionTakesEverythingThatHangsOnTheRecordInOneWrite) {
  auto produz = started.inst->open(core::session().PathDitta + "PRODUZ.mdf");
  const QString otherYear = QString::number(yy.toInt() - 1).rightJustified(2, '0');
  struct Case {
    const char* name;
    const char* tool;
    const char* key;
    const char* head;
    const char* rows;
    QString launchYear;  // empty: none
    bool deleted;
  };
  const Case cases[] = {
      {"job order", "Commesse", "Tremila", "tbCom", "tbComm", QString(), true},
      {"launch of its year", "Commesse", "Tremila", "tbCom", "tbComm", yy, false},
      {"launch of another year", "Commesse", "Tremila", "tbCom", "tbComm", otherYear, true},
      {"quote", "Preventivi Produz.", "Tremilauno", "tbPrv", "tbPrvv", yy, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool quote = QLatin1String(c.head) == QLatin1String("tbPrv");
    const qlonglong job = addJobOrder("DA CANCELLARE", {}, c.head);
    const qlonglong keep = addJobOrder("RESTA", {}, c.head);
    addRow(c.rows, job, "ART1", 2, 2, 0);
    addRow(c.rows, keep, "ART1", 2, 2, 0);
    const qlonglong rowSqz =
        read("SELECT MAX(SQZ) FROM " + table(c.rows) + " WHERE NUMERO_DOC = ?", {job})
            .value(0)
            .toLongLong();
    const QString own = quote ? "'P'" : "NULL";
    commesse->Execute(
        "INSERT INTO " + table("tbListaNote") + " (NUMERO_DOC, TIPO) VALUES (?, " + own + ")",
        {job});
    commesse->Execute(
        "INSERT INTO " + table("tbCostiVari") + " (NUMERO_DOC, DESCRIZION) VALUES (?, 'TRASPORTO')",
        {job});
    commesse->Execute(
        "INSERT INTO " + table("tbLista") + " (NUMERO_DOC, CODICE1) VALUES (?, 'D-1')", {job});
    commesse->Execute("INSERT INTO " + table("tbComSosp") + " (NUMERO_DOC, NUMRATA) VALUES (?, 1)",
                      {job});
    commesse->Execute("INSERT INTO tbComXXParti (RIFCOM, RIFSQZ, ANNO) VALUES (?, ?, ?)",
                      {job, rowSqz, QString("20" + yy)});
    commesse->Execute("INSERT INTO tbComXXParti (RIFCOM, RIFSQZ, ANNO) VALUES (?, ?, ?)",
                      {job, rowSqz, QString("20" + otherYear)});
    commesse->Execute("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, TIPODOC) VALUES (?, ?, 'DISEGNO')",
                      {QString(QString(QLatin1Char(quote ? 'P' : 'C')) + yy), job});
    if (!c.launchYear.isEmpty())
      produz->Execute(
          "INSERT INTO tbLancc (CODLANC, TIPO, RIFCOMM, DATADOC) VALUES (77, 'C', ?, ?)",
          {job, QString("0101" + c.launchYear)});
    const auto counts = [&]() -> QStringList {
      const QString n = QString::number(job);
      return {QString::number(count(table(c.head), "NUMERO_DOC = " + n)),
              QString::number(count(table(c.rows), "NUMERO_DOC = " + n)),
              QString::number(count(table("tbListaNote"), "NUMERO_DOC = " + n)),
              QString::number(count(table("tbCostiVari"), "NUMERO_DOC = " + n)),
              QString::number(count(table("tbComSosp"), "NUMERO_DOC = " + n)),
              QString::number(count("tbComXXParti", "RIFCOM = " + n)),
              QString::number(count("tbDocc", "NUMERO_DOC = " + n)),
              QString::number(count(table("tbLista"), "NUMERO_DOC = " + n))};
    };
    const QStringList before = counts();
    EXPECT_EQ(before, (QStringList{"1", "1", "1", "1", "1", "2", "1", "1"}));
    frmComm* w = open(c.tool, c.key);
    ASSERT_NE(w, nullptr);
    moveTo(job);
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(tool("Cancella"));
    QStringList expectedBoxes{msg(985)};
    if (!c.deleted) expectedBoxes << msg(662) + "77)!";
    EXPECT_EQ(boxTexts(), expectedBoxes);
    if (c.deleted && quote)
      EXPECT_EQ(counts(), (QStringList{"0", "0", "0", "1", "1", "2", "0", "1"}));
    else if (c.deleted)
      EXPECT_EQ(counts(), (QStringList{"0", "0", "0", "0", "0", "1", "0", "0"}));
    else
      EXPECT_EQ(counts(), before);
    EXPECT_EQ(count(table(c.head), "NUMERO_DOC = " + QString::number(keep)), 1);
    EXPECT_EQ(count(table(c.rows), "NUMERO_DOC = " + QString::number(keep)), 1);
    testsupport::closeAndDelete(window);
    testsupport::settle();
    produz->Execute("DELETE FROM tbLancc");
    commesse->Execute("DELETE FROM tbComXXParti");
    commesse->Execute("DELETE FROM " + table("tbLista"));
  }
}

// A dependant row held by a second workstation stops the deletion before anything is written,
// the holder named.
TEST_P(JobOrderRecords, ARowHeldElsewhereLeavesEveryTableAsItWas) {
  const qlonglong job = addJobOrder("DA CANCELLARE");
  addRow("tbComm", job, "ART1", 2, 2, 0);
  commesse->Execute("INSERT INTO " + table("tbListaNote") + " (NUMERO_DOC) VALUES (?)", {job});
  commesse->Execute(
      "INSERT INTO " + table("tbCostiVari") + " (NUMERO_DOC, DESCRIZION) VALUES (?, 'X')", {job});
  frmComm* w = open();
  ASSERT_NE(w, nullptr);
  moveTo(job);
  const QString n = QString::number(job);
  testsupport::LockedElsewhere other(
      commesse, "SELECT * FROM " + table("tbComm") + " WHERE NUMERO_DOC = " + n);
  ASSERT_TRUE(other.locked());
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(tool("Cancella"));
  const QString told = boxTexts().join("|");
  EXPECT_TRUE(told.contains("ANNA") && told.contains("WS-B")) << told.toStdString();
  EXPECT_EQ(count(table("tbCom"), "NUMERO_DOC = " + n), 1);
  EXPECT_EQ(count(table("tbComm"), "NUMERO_DOC = " + n), 1);
  EXPECT_EQ(count(table("tbListaNote"), "NUMERO_DOC = " + n), 1);
  EXPECT_EQ(count(table("tbCostiVari"), "NUMERO_DOC = " + n), 1);
}

// A fulfilled card asked for editing takes the lock and leaves only "Evaso"; clearing it with
// rows asks twice and reopens every row; without rows it asks once.
TEST_P(JobOrderRecords, ClearingEvasoReopensTheJobOrderAndItsRows) {
  for (bool rows : {true, false}) {
    SCOPED_TRACE(rows ? "with rows" : "without rows");
    const qlonglong job =
        addJobOrder("EVASA", {{"RUNDOC", 1}, {"EVASO", entry12(1)}, {"NOMIN_CF", "ROSSI"}});
    if (rows) {
      addRow("tbComm", job, "ART1", 0, 5, 1);
      addRow("tbComm", job, "ART2", 1, 3, 1);
    }
    frmComm* w = open();
    ASSERT_NE(w, nullptr);
    moveTo(job);
    clickTab(1);
    ASSERT_EQ(w->SSTab1->Tab(), 1);
    EXPECT_EQ(w->SSTab1->TabCaption(1), core::session().CapSchedaDc);
    EXPECT_EQ(w->BloccoRec(), 0);
    doubleClickTab(1);
    EXPECT_EQ(w->SSTab1->TabCaption(1), core::session().CapScheda);
    EXPECT_EQ(w->BloccoRec(), -1);
    EXPECT_TRUE(w->CheckEvs->isEnabled());
    EXPECT_FALSE(w->MaskEdBox6->isEnabled());
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    if (rows) ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(w->CheckEvs);
    EXPECT_EQ(boxTexts(), (rows ? QStringList{msg(3), msg(3)} : QStringList{msg(3)}));
    EXPECT_FALSE(w->CheckEvs->isChecked());
    EXPECT_TRUE(w->MaskEdBox6->isEnabled());
    if (rows) {
      EXPECT_EQ(read("SELECT RUN, QUANTITA FROM " + table("tbComm") +
                         " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                     {job}),
                (QStringList{"0|5", "0|3"}));
    }
    clickTab(0);
    EXPECT_EQ(read("SELECT RUNDOC, EVASO FROM " + table("tbCom") + " WHERE NUMERO_DOC = ?", {job}),
              QStringList{"0|" + entry12(0)});
    testsupport::closeAndDelete(window);
    testsupport::settle();
  }
}

// A new date on a job order with rows asks 71: Yes moves the delivery dates of the header and
// of the rows not done, No changes only the date.
TEST_P(JobOrderRecords, ANewDateAsksToMoveTheDeliveryDates) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    const qlonglong job =
        addJobOrder("DATATA", {{"NOMIN_CF", "ROSSI"}, {"DATA", "010125"}, {"DATACONS", "010125"}});
    commesse->Execute("INSERT INTO " + table("tbComm") +
                          " (NUMERO_DOC, CODICE, RUN, DATACONS) VALUES (?, 'A', 0, '010125')",
                      {job});
    commesse->Execute("INSERT INTO " + table("tbComm") +
                          " (NUMERO_DOC, CODICE, RUN, DATACONS) VALUES (?, 'B', 1, '010125')",
                      {job});
    frmComm* w = openForEditing(job);
    ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(yes ? ui::vbYes : ui::vbNo);
    w->MaskEdBox92->clear();
    testsupport::focusAndType(w->MaskEdBox92, "150325");
    testsupport::leave(w->MaskEdBox92);
    EXPECT_EQ(boxTexts(), QStringList{msg(71)});
    clickTab(0);
    const QString moved = yes ? "150325" : "010125";
    EXPECT_EQ(read("SELECT DATA, DATACONS FROM " + table("tbCom") + " WHERE NUMERO_DOC = ?", {job}),
              QStringList{"150325|" + moved});
    EXPECT_EQ(read("SELECT DATACONS FROM " + table("tbComm") + " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                   {job}),
              (QStringList{moved, "010125"}));
    testsupport::closeAndDelete(window);
    testsupport::settle();
  }
}

ZUMEL_BOTH_BACKENDS(JobOrderRecords);

}  // namespace
