// Deleting a contract with real rows of either backend: its service rows, e-mail addresses,
// attachments (rows and files), the activity reports of two years with their rows and
// attachments and the calls of both years go together, and another contract's records stay;
// with one of those records held by another workstation nothing at all is deleted.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/session/sharedpaths.h"
#include "core/text/dizion.h"
#include "office/paths.h"
#include "platform/fs/fs.h"
#include "tests/contracts/contracts_fixture.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using testsupport::ContractsTest;

class ContractDeleteTest : public ContractsTest {
 protected:
  void SetUp() override {
    ContractsTest::SetUp();
    if (IsSkipped()) return;
    for (const char* yy : {"24", "25"})
      for (const char* t : {"tbMov", "tbMovv", "tbChiam"})
        db::schema::ensureTable(*contratti, QLatin1String(t) + QLatin1String(yy));
    db::schema::ensureTable(*contratti, "tbDocc");
    QDir().mkpath(platform::fs::nativePath(core::documentsFolder()));
  }

  // An attachment row of a record with a file the system made for it; the file's native path.
  QString attach(const QString& kind, qlonglong key, const QString& letter) {
    const QString name = office::filePrefix(kind.isEmpty() ? 600 : 602) +
                         office::fileNumber(QString::number(key)) + letter + ".pdf";
    const QString pathh = core::documentsFolderText() + name;
    contratti->Execute("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES (?, ?, ?)",
                       {kind, key, pathh});
    const QString native = platform::fs::nativePath(core::sharedDrive() + pathh);
    QFile f(native);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << native.toStdString();
    f.write("pdf");
    return native;
  }
  // An activity report of year `yy` for `contract` with one row; the report's number.
  qlonglong report(const QString& yy, qlonglong contract) {
    contratti->Execute("INSERT INTO tbMov" + yy + " (NUMERO_DOC1, DATA) VALUES (?, '100125')",
                       {contract});
    QSqlQuery q = contratti->exec("SELECT MAX(NUMERO_DOC) FROM tbMov" + yy);
    const qlonglong n = q.next() ? q.value(0).toLongLong() : -1;
    q.finish();
    contratti->Execute("INSERT INTO tbMovv" + yy + " (NUMERO_DOC, DESCRIZION) VALUES (?, 'ore')",
                       {n});
    return n;
  }

  // Everything of a contract: its number and the files of its attachments.
  struct Contract {
    qlonglong number = 0;
    QMap<QString, qlonglong> reports;  // by year
    QStringList files;
  };
  Contract addWhole(const QString& name, const QStringList& years) {
    Contract c;
    c.number = addContract({{"NOMIN_CF", name}, {"STATO0", 1}, {"STATO", "Disattivo"}});
    for (int i = 0; i < 2; ++i)
      contratti->Execute("INSERT INTO tbElencoServ (NUMERO_DOC, CODICE) VALUES (?, 'S')",
                         {c.number});
    contratti->Execute("INSERT INTO tbEmail (CODICE, EMAIL) VALUES (?, 'x@y.it')", {c.number});
    c.files << attach(QString(), c.number, QString());
    for (const QString& yy : years) {
      const qlonglong r = report(yy, c.number);
      c.reports[yy] = r;
      c.files << attach(yy, r, yy == "24" ? "B" : "C");
      contratti->Execute("INSERT INTO tbChiam" + yy + " (NUMERO_DOC, DATA) VALUES (?, '110125')",
                         {c.number});
    }
    return c;
  }
  // The rows of a contract in each table, in a fixed order.
  QList<qlonglong> rowsOf(const Contract& c) {
    QList<qlonglong> out{count("tbContratti", "NUMERO_DOC = ?", {c.number}),
                         count("tbElencoServ", "NUMERO_DOC = ?", {c.number}),
                         count("tbEmail", "CODICE = ?", {c.number}),
                         count("tbDocc", "TIPOSQL = '' AND NUMERO_DOC = ?", {c.number})};
    for (auto it = c.reports.begin(); it != c.reports.end(); ++it) {
      out << count("tbMov" + it.key(), "NUMERO_DOC1 = ?", {c.number})
          << count("tbMovv" + it.key(), "NUMERO_DOC = ?", {it.value()})
          << count("tbDocc", "TIPOSQL = ? AND NUMERO_DOC = ?", {it.key(), it.value()})
          << count("tbChiam" + it.key(), "NUMERO_DOC = ?", {c.number});
    }
    return out;
  }
  static int filesThere(const Contract& c) {
    int n = 0;
    for (const QString& f : c.files) n += QFileInfo::exists(f) ? 1 : 0;
    return n;
  }
};

TEST_P(ContractDeleteTest, ContractGoesWithEverythingThatHangsOnItAndOthersStay) {
  // The other contract's report of 2025 comes first: it takes the report number that the
  // deleted contract's own number may have, with an attachment row of that number.
  const Contract other = addWhole("ALTRO", {"25"});
  const Contract gone = addWhole("VIA", {"24", "25"});
  const QList<qlonglong> otherBefore = rowsOf(other);
  open();
  moveTo(gone.number);
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(tool("Cancella"));
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(985)});
  for (qlonglong rows : rowsOf(gone)) EXPECT_EQ(rows, 0);
  EXPECT_EQ(filesThere(gone), 0);
  EXPECT_EQ(rowsOf(other), otherBefore);
  EXPECT_EQ(filesThere(other), other.files.size());
  EXPECT_EQ(listed(), QStringList{"ALTRO"});
}

TEST_P(ContractDeleteTest, ActiveContractAsksAgainAndNoKeepsIt) {
  const qlonglong n = addContract({{"NOMIN_CF", "ATTIVO"}, {"STATO0", 0}, {"STATO", "Attivo"}});
  open();
  moveTo(n);
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbNo);
  testsupport::click(tool("Cancella"));
  EXPECT_EQ(testsupport::boxTexts(), (QStringList{core::DizionMsg(985), core::DizionMsg(992)}));
  EXPECT_EQ(count("tbContratti"), 1);
}

struct HeldCase {
  const char* what;
  const char* table;  // held by another workstation; "{yy}" is the year of the report
  const char* key;
};

TEST_P(ContractDeleteTest, RecordHeldElsewhereKeepsEverythingAndNamesTheHolder) {
  const std::vector<HeldCase> cases = {
      {"the contract", "tbContratti", "NUMERO_DOC"},
      {"an activity row", "tbMovv", "SQZ"},
      {"an activity report", "tbMov", "NUMERO_DOC"},
      {"a call", "tbChiam", "NUMERO_DOC"},
  };
  const Contract c = addWhole("TENUTO", {"24", "25"});
  const QList<qlonglong> before = rowsOf(c);
  auto other = otherWorkstation(contratti);
  open();
  for (const HeldCase& h : cases) {
    SCOPED_TRACE(h.what);
    QString table = QLatin1String(h.table);
    QString where;
    if (table == "tbContratti" || table == "tbChiam")
      where = "NUMERO_DOC = " + QString::number(c.number);
    else
      where = "NUMERO_DOC = " + QString::number(c.reports["25"]);
    if (table != "tbContratti") table += "25";
    auto held =
        holdElsewhere(other, "SELECT * FROM " + table + " WHERE " + where, QLatin1String(h.key));
    moveTo(c.number);
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(tool("Cancella"));
    const QString shown = testsupport::boxTexts().join("|");
    EXPECT_TRUE(shown.contains("ANNA")) << shown.toStdString();
    EXPECT_EQ(rowsOf(c), before);
    EXPECT_EQ(filesThere(c), c.files.size());
    release(held);
    ui::Dialogs::clearShown();
  }
  // Let go, the contract goes.
  moveTo(c.number);
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(tool("Cancella"));
  for (qlonglong rows : rowsOf(c)) EXPECT_EQ(rows, 0);
  EXPECT_EQ(filesThere(c), 0);
}

ZUMEL_BOTH_BACKENDS(ContractDeleteTest);

}  // namespace
