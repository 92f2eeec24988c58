// The console templates and the server lists of the maintenance window on both backends, and
// what a second workstation meets: the session list names it, the whole compaction refuses
// while it is connected, a monitor task it holds survives the orphan repair, and while the run
// holds the installation it opens no catalog.
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <functional>

#include "core/data/dbops.h"
#include "core/data/locks.h"
#include "pickers/docnote.h"
#include "platform/db/ops.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/hooks.h"

namespace {

using testsupport::MaintenanceTest;
namespace ui = platform::ui;
using platform::db::Backend;

struct TemplateCase {
  const char* tool;
  const char* sqlite;  // a part of the SQLite text
  const char* pg;      // a part of the PostgreSQL text
};

const TemplateCase kTemplates[] = {
    {"Compress", "VACUUM;", "VACUUM ANALYZE"},
    {"Delete", "-- SQLite: a database is its file", "DROP SCHEMA "},
    {"Connection", "ATTACH DATABASE ", "CREATE SCHEMA IF NOT EXISTS "},
    {"Backup", "VACUUM INTO '", "pg_dump --format=custom"},
    {"Restore", ".restore '", "pg_restore "},
    {"DBs", "PRAGMA database_list", "FROM pg_namespace"},
    {"DB User", "no single-user mode", "pg_terminate_backend"},
    {"Process", "no server sessions", "pg_stat_activity"},
    {"Repair", "PRAGMA integrity_check", "REINDEX SCHEMA "},
    {"Kill", "no server sessions to end", "pg_terminate_backend(Spid)"},
    {"Locked", "SELECT * FROM ", "pg_locks"},
};

class TemplatesTest : public MaintenanceTest {
 protected:
  QString text() const { return window->Text2->toPlainText(); }
  void tool31(const char* name) {
    testsupport::click(
        window->ActiveBar31->tool(QStringLiteral("Principale"), QString::fromLatin1(name)));
    testsupport::settle();
  }
  bool sqlite() const { return GetParam() == Backend::SQLite; }
};

TEST_P(TemplatesTest, EveryToolWritesItsBackendsTextOntoTheClipboardAndRunsNothing) {
  ASSERT_NE(open(), nullptr);
  for (const TemplateCase& c : kTemplates) {
    SCOPED_TRACE(c.tool);
    window->Text2->clear();
    tool31(c.tool);
    EXPECT_TRUE(text().contains(QString::fromUtf8(sqlite() ? c.sqlite : c.pg)))
        << text().toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text());
  }
  // A blank Text1 stands for the placeholder database.
  tool31("Backup");
  EXPECT_TRUE(text().contains("File-name.bak")) << text().toStdString();
  // Another extension writes nothing.
  window->Text2->clear();
  testsupport::type(window->Text1, "clienti.txt");
  ui::Dialogs::clearShown();
  tool31("Compress");
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(167)});
  EXPECT_TRUE(text().isEmpty());
  // Nothing ran: the customers catalog is still there with its rows.
  EXPECT_GT(testsupport::scalar(*company("CLIENTI.mdf"), "SELECT COUNT(*) FROM tbClienti").toInt(),
            0);
}

TEST_P(TemplatesTest, AnotherCompanysArticlesFileNamesTheCatalogWithItsSuffix) {
  // The second company's articles catalog, as a new company has it.
  started.inst->open(started.inst->companyPath("002") + "ARTICOLI.mdf")->Close();
  ASSERT_NE(open(), nullptr);
  testsupport::type(window->Text1, started.inst->companyPath("002") + "ARTICOLI.mdf");
  tool31(sqlite() ? "Connection" : "Delete");
  EXPECT_TRUE(text().contains(sqlite() ? " AS ARTICOLI002;" : "DROP SCHEMA articoli002 CASCADE"))
      << text().toStdString();
  // A catalog of no installation gets no template.
  window->Text1->clear();
  window->Text2->clear();
  testsupport::type(window->Text1, "C:\\ALTROVE\\ARTICOLI.mdf");
  tool31("Delete");
  EXPECT_TRUE(text().isEmpty()) << text().toStdString();
}

// The texts the notes viewer was given, instead of showing it.
struct ShownNotes {
  ShownNotes() {
    core::registerOpener(QStringLiteral("DocNote"),
                         [this](QVariantList& args) { texts << args.value(1).toString(); });
  }
  ~ShownNotes() { pickers::registerNotesEditor(); }
  QStringList texts;
};

TEST_P(TemplatesTest, TheCatalogListsGiveAccessStateAndStorage) {
  ShownNotes notes;
  ASSERT_NE(open(), nullptr);
  testsupport::click(window->Command2);
  testsupport::settle();
  ASSERT_EQ(notes.texts.size(), 1) << testsupport::boxTexts().join("|").toStdString();
  const QString list = notes.texts.last();
  EXPECT_TRUE(list.startsWith("   Lists db(s) connected:")) << list.toStdString();
  EXPECT_TRUE(list.contains(" - " + QString("ARTICOLI").leftJustified(26) + "0" + QString(9, ' ') +
                            "ONLINE"))
      << list.toStdString();
  EXPECT_TRUE(list.contains("   Totals db(s) connected: ")) << list.toStdString();
  ui::Dialogs::queueAnswer(ui::vbNo);
  testsupport::click(window->Command22);
  testsupport::settle();
  ASSERT_EQ(notes.texts.size(), 2);
  const QString files = notes.texts.last();
  EXPECT_TRUE(files.contains("Physical_name")) << files.toStdString();
  EXPECT_TRUE(files.contains(sqlite() ? "ARTICOLI.mdf" : "schema articoli")) << files.toStdString();
  EXPECT_TRUE(files.contains(QString(122, '-')));
}

TEST_P(TemplatesTest, ASecondWorkstationIsListedKeepsTheCompactionOutAndKeepsItsTask) {
  // The second workstation's monitor panel holds one task.
  auto ditte = started.inst->open(core::session().PathAltro + "DITTE.mdf");
  ditte->Execute("INSERT INTO tbTasks (DESCRIZION) VALUES ('held')");
  const qlonglong task = testsupport::scalar(*ditte, "SELECT MAX(SQZ) FROM tbTasks").toLongLong();
  ditte->Execute("INSERT INTO tbTasks (DESCRIZION) VALUES ('free')");
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *started.inst, ditte->ConnectionString(),
                           "SELECT * FROM tbTasks WHERE SQZ = " + QString::number(task), "SQZ"));
  ShownNotes notes;
  ASSERT_NE(open(), nullptr);
  if (!sqlite()) {
    ui::Dialogs::queueAnswer(ui::vbNo);
    testsupport::click(window->Command1);
    testsupport::settle();
    ASSERT_EQ(notes.texts.size(), 1);
    EXPECT_TRUE(notes.texts.last().contains("   WS-B")) << notes.texts.last().toStdString();
    EXPECT_TRUE(notes.texts.last().contains("ANNA")) << notes.texts.last().toStdString();
  }
  // Without "Forza" the whole compaction refuses and changes nothing.
  confirm();
  EXPECT_TRUE(shown(136)) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_FALSE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
  testsupport::closeAndDelete(window);
  window.clear();
  // The orphan repair empties the tasks but the one held elsewhere.
  ASSERT_NE(open(), nullptr);
  clickBox(window->Check9, {ui::vbYes, ui::vbYes});
  confirm();
  EXPECT_TRUE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_EQ(testsupport::scalar(*ditte, "SELECT COUNT(*) FROM tbTasks").toInt(), 1);
  EXPECT_EQ(testsupport::scalar(*ditte, "SELECT MIN(SQZ) FROM tbTasks").toLongLong(), task);
  holder.quit();
}

// Calls `act` once, from the first pass of the event loop that finds the maintenance run
// holding the whole installation (the run lets events through between its steps).
class WhileTheRunHolds {
 public:
  explicit WhileTheRunHolds(std::function<void()> act) : act_(std::move(act)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto r = core::lockRegistryFor(core::dbopsdetail::installationConnection());
      if (!platform::db::ops::restricted(*r, "DITTE")) return;
      timer_.stop();
      act_();
    });
    timer_.start();
  }

 private:
  QTimer timer_;
  std::function<void()> act_;
};

TEST_P(TemplatesTest, WithForzaTheServiceUserEndsTheOtherWorkstationsSessionsAndCompacts) {
  if (sqlite()) GTEST_SKIP() << "another process's SQLite file cannot be taken from it";
  auto ditte = started.inst->open(core::session().PathAltro + "DITTE.mdf");
  ditte->Execute("INSERT INTO tbTasks (DESCRIZION) VALUES ('held')");
  const qlonglong task = testsupport::scalar(*ditte, "SELECT MAX(SQZ) FROM tbTasks").toLongLong();
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *started.inst, ditte->ConnectionString(),
                           "SELECT * FROM tbTasks WHERE SQZ = " + QString::number(task), "SQZ"));
  logInAs("SERVICE");
  // The workstation whose session was ended cannot come back while the run goes on.
  const QString articles = core::session().PathDitta + "ARTICOLI.mdf";
  QString during;
  WhileTheRunHolds hook([&] { during = holder.say("OPEN " + articles); });
  ASSERT_NE(open(), nullptr);
  testsupport::click(tool("Forza"));
  ASSERT_TRUE(tool("Forza")->checked());
  confirm();
  EXPECT_FALSE(shown(136)) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_TRUE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
  // The other workstation's session is gone, and its lock with it.
  auto registry = core::lockRegistryFor(ditte);
  EXPECT_FALSE(registry->holderOf({"DITTE", "tbTasks", QString::number(task)}).has_value());
  EXPECT_TRUE(during.startsWith("REFUSED")) << during.toStdString();
  EXPECT_TRUE(during.contains("[SINGLE_USER ... DITTE]!")) << during.toStdString();
  EXPECT_TRUE(holder.say("OPEN " + articles).startsWith("OPENED"));
}

// While the run holds the installation, another workstation neither logs in nor opens a
// catalog (it is told who holds them); once the run has ended it does.
TEST_P(TemplatesTest, NoOtherWorkstationOpensACatalogWhileTheRunHoldsTheInstallation) {
  testsupport::HeldElsewhere other;
  auto ditte = started.inst->open(core::session().PathAltro + "DITTE.mdf");
  ASSERT_TRUE(
      other.start(ZUMEL_LOCK_HOLDER, *started.inst, ditte->ConnectionString(), "-", QString()));
  const QString dittePath = core::session().PathAltro + "DITTE.mdf";
  const QString contracts = core::session().PathDitta + "CONTRATTI.mdf";
  QStringList during;
  WhileTheRunHolds hook(
      [&] { during << other.say("OPEN " + dittePath) << other.say("OPEN " + contracts); });
  ASSERT_NE(open(), nullptr);
  confirm();
  EXPECT_TRUE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
  ASSERT_EQ(during.size(), 2) << "the run never let events through while it held the data";
  for (const QString& answer : during) {
    EXPECT_TRUE(answer.startsWith("REFUSED")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("[SINGLE_USER ... DITTE]!")) << answer.toStdString();
    EXPECT_TRUE(answer.contains(core::session().NomeUtente.trimmed())) << answer.toStdString();
  }
  EXPECT_TRUE(other.say("OPEN " + contracts).startsWith("OPENED"));
  other.quit();
}

ZUMEL_BOTH_BACKENDS(TemplatesTest);

}  // namespace
