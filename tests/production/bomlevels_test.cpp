// The multi-level cost roll-up on a new installation, both backends: a tree whose deepest
// sub-assembly is costed first and whose top is left alone, read back from the bills, the
// articles and the process log; an article without sub-assemblies; a bill that names itself
// filling the list; a No to the confirmation leaving every table as it was.

#include "production/bomlevels.h"

#include <gtest/gtest.h>

#include <QFile>

#include "core/data/dbopen.h"
#include "core/session/logfile.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "tests/production/tree_fixture.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

class BomLevels : public productiontest::BillTest {
 protected:
  void SetUp() override {
    BillTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    core::session().NumDecD = 2;
    QFile::remove(platform::fs::nativePath(core::LogFilePath()));
  }

  // A with the sub-assembly B, B with 3 of the sub-assembly C, C with 2 of the part X at 10.
  void makeTree() {
    a = addArticle("A");
    b = addArticle("B");
    c = addArticle("C");
    const qlonglong x = addArticle("X");
    articoli->Execute("UPDATE tbArticoli SET PREZZ_VEN1 = 0");
    articoli->Execute("UPDATE tbArticoli SET PREZZ_VEN1 = 10 WHERE CODICE = 'X'");
    addBill(a, "A");
    addBill(b, "B");
    addBill(c, "C");
    addRow(a, b, "B", 1, QStringLiteral("1"));
    addRow(b, c, "C", 3, QStringLiteral("1"));
    addRow(c, x, "X", 2);
  }
  bool run(const QString& code) {
    db::ConnectionPtr cn;
    db::RecordsetPtr record, rows, article, batches, tasks, work;
    EXPECT_EQ(core::ApriDBAdo(
                  nullptr, nullptr, core::session().PathDitta + "ARTICOLI.mdf",
                  "SELECT NUMERO, CODICE, DESCRIZION FROM tbArticoli WHERE CODICE = '" + code + "'",
                  cn, record),
              0);
    rows = db::Recordset::create();
    rows->Open("SELECT * FROM tbDistt LIMIT 0", cn);
    QString until, from, suffix, fields;
    int price = 0, scrap = 0, dimension = 0;
    double total = 0;
    const bool ok =
        production::DistBaseCalcLiv(until, from, price, suffix, fields, scrap, dimension, total,
                                    article, batches, *record, rows, tasks, work);
    cn->Close();
    return ok;
  }
  QString value(const QString& sql) {
    QSqlQuery q = articoli->exec(sql);
    return q.next() ? (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString())
                    : QStringLiteral("<none>");
  }
  double price(const char* code) {
    return value(QString("SELECT PREZZ_VEN1 FROM tbArticoli WHERE CODICE = '") + code + "'")
        .toDouble();
  }
  // The date of a bill's last roll-up.
  QString rolledUp(const char* code) {
    return value(QString("SELECT DATAU FROM tbDist WHERE CODICE = '") + code + "'");
  }
  // Every article's and bill's price and every bill's date of its last roll-up.
  QString snapshot() {
    QStringList out;
    for (const char* sql :
         {"SELECT CODICE, PREZZ_VEN1, DATAU FROM tbDist ORDER BY CODICE",
          "SELECT CODICE, PREZZ_VEN1, PESONETTO FROM tbArticoli ORDER BY CODICE"}) {
      QSqlQuery q = articoli->exec(QString::fromLatin1(sql));
      while (q.next())
        out << q.value(0).toString() + "=" + q.value(1).toString() + "/" + q.value(2).toString();
    }
    return out.join(' ');
  }
  QStringList logLines() {
    QFile f(platform::fs::nativePath(core::LogFilePath()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
  }

  qlonglong a = 0, b = 0, c = 0;
};

// C is costed before B (B's cost takes C's new price), A is not costed; the log lists the
// levels, the list and the new costs.
TEST_P(BomLevels, TheDeepestSubAssemblyIsRolledUpFirstAndTheArticleIsLeft) {
  makeTree();
  ui::Dialogs::clearShown();
  ASSERT_TRUE(run("A")) << testsupport::boxTexts().join(" | ").toStdString();
  EXPECT_DOUBLE_EQ(price("C"), 20);
  EXPECT_DOUBLE_EQ(price("B"), 60);
  EXPECT_DOUBLE_EQ(price("A"), 0);
  EXPECT_EQ(rolledUp("A"), "<null>");
  EXPECT_EQ(rolledUp("B"), core::session().DataLogin);
  EXPECT_EQ(testsupport::boxTexts(),
            QStringList{core::DizionMsg(461) + "\r\n\r\n[" + core::DizionMsg(876) + "(2)]"});
  const QStringList log = logLines();
  const QStringList expected{"  " + core::DizionMsg(335) + " ...",
                             " >A DESCR A",
                             "  >B",
                             "    >C",
                             "",
                             "  " + core::DizionMsg(876) + " arrayyLv()",
                             "  A",
                             "  B",
                             "  C",
                             "",
                             "  " + core::DizionMsg(1478) + " (" + core::DizionMsg(158) + ")",
                             " >C               " + core::DizionMsg(1053) + ": 20,00",
                             " >B               " + core::DizionMsg(1053) + ": 60,00",
                             "",
                             "End Process!"};
  const qsizetype start = log.indexOf(expected.first());
  ASSERT_GE(start, 0) << log.join("\n").toStdString();
  EXPECT_EQ(log.mid(start, expected.size()), expected) << log.join("\n").toStdString();
}

// A sub-assembly that two bills of the tree use is listed and rolled up twice.
TEST_P(BomLevels, ASubAssemblyOfTwoBillsIsRolledUpTwice) {
  makeTree();
  const qlonglong d = addArticle("D");
  articoli->Execute("UPDATE tbArticoli SET PREZZ_VEN1 = 0 WHERE CODICE = 'D'");
  addBill(d, "D");
  addRow(a, d, "D", 1, QStringLiteral("1"));
  addRow(d, c, "C", 1, QStringLiteral("1"));
  ASSERT_TRUE(run("A")) << testsupport::boxTexts().join(" | ").toStdString();
  EXPECT_EQ(testsupport::boxTexts().value(0),
            core::DizionMsg(461) + "\r\n\r\n[" + core::DizionMsg(876) + "(4)]");
  EXPECT_EQ(logLines().filter(QRegularExpression("^ >C +")).size(), 2);
  EXPECT_DOUBLE_EQ(price("D"), 20);
  EXPECT_DOUBLE_EQ(price("B"), 60);
}

// Without sub-assemblies: true without a question, and the log holds the head lines and the
// list of the article alone.
TEST_P(BomLevels, AnArticleWithoutSubAssembliesIsDoneWithoutAQuestion) {
  makeTree();
  ui::Dialogs::clearShown();
  ASSERT_TRUE(run("C"));
  EXPECT_TRUE(testsupport::boxTexts().isEmpty())
      << testsupport::boxTexts().join(" | ").toStdString();
  EXPECT_DOUBLE_EQ(price("C"), 0);
  const QStringList log = logLines();
  const QStringList expected{"  " + core::DizionMsg(335) + " ...",
                             " >C DESCR C",
                             "",
                             "  " + core::DizionMsg(876) + " arrayyLv()",
                             "  C",
                             "",
                             "  " + core::DizionMsg(1478) + " (" + core::DizionMsg(158) + ")",
                             "",
                             "End Process!"};
  const qsizetype start = log.indexOf(expected.first());
  ASSERT_GE(start, 0) << log.join("\n").toStdString();
  EXPECT_EQ(log.mid(start, expected.size()), expected) << log.join("\n").toStdString();
}

// A bill that names itself fills the list: message 9, nothing rolled up, the log closed.
TEST_P(BomLevels, ABillThatNamesItselfStopsAtTheLimit) {
  makeTree();
  addRow(b, b, "B", 1, QStringLiteral("1"));
  ui::Dialogs::clearShown();
  EXPECT_FALSE(run("A"));
  EXPECT_EQ(testsupport::boxTexts(),
            QStringList{core::DizionMsg(9) + " (" + core::DizionMsg(1468) + ")"});
  EXPECT_DOUBLE_EQ(price("B"), 0);
  EXPECT_DOUBLE_EQ(price("C"), 0);
  EXPECT_EQ(rolledUp("C"), "<null>");
  EXPECT_EQ(logLines().filter("End Process!").size(), 1);
}

// A No to the confirmation leaves the bills and the articles as they were.
TEST_P(BomLevels, ANoToTheConfirmationChangesNothing) {
  makeTree();
  const QString before = snapshot();
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  EXPECT_FALSE(run("A"));
  EXPECT_EQ(testsupport::boxTexts().size(), 1);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(rolledUp("C"), "<null>");
}

ZUMEL_BOTH_BACKENDS(BomLevels);

}  // namespace
