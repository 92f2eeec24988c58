// The report of the record-lock procedures: run-time errors, the provider's error list, and
// a refused lock with its holder.

#include <QSqlQuery>

#include "core/data/lockerror.h"
#include "core/data/locks.h"
#include "platform/db/dberror.h"
#include "tests/support/locks_fixture.h"

namespace {

using coretest::LockTest;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::ProviderError;
namespace db = platform::db;
namespace ui = platform::ui;

// Opens two workstation connections on one installation, so a test can take a lock through one and
// provoke the refusal through the other. Tests then compare the return value, the by-reference
// flag and section, and the recorded message boxes. Boxes pile up until cleared, so tests that
// count them in several rounds clear them in between.
class LockReportTest : public LockTest {
 protected:
  void SetUp() override {
    LockTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function; without this check the
    // workstations would be opened on a half-prepared fixture.
    if (HasFatalFailure()) return;
    a = workstation("MARIO", "WS-A");
    b = workstation("ANNA", "WS-B");
  }
  Connection::Ptr a, b;
};

TEST_P(LockReportTest, RunTimeErrors) {
  struct Case {
    int number;
    const char* description;
    const char* expected;  // nullptr: no box
    int icon;
    const char* title;
  };
  const std::vector<Case> cases = {
      {0, "none", nullptr, 0, ""},
      {3021, "no current record", "M8", ui::vbInformation, "Zumel"},
      {13, "Type mismatch", "M154 13 - Type mismatch\r\n[Sect. Prova()]", ui::vbNoIcon, "Zumel"},
      {-5, "negative", nullptr, 0, ""},
  };
  for (const Case& c : cases) {
    ui::Dialogs::clearShown();
    // Starts at -1 so that a report which cleared the flag would show up; run-time errors must
    // leave it alone.
    int flag = -1;
    QString section = QStringLiteral("Prova()");
    EXPECT_EQ(
        core::MsgErroreBlocco(a, core::ErrObject{c.number, "Zumel", c.description}, flag, section),
        0)
        << c.number;
    EXPECT_EQ(flag, -1) << c.number;
    if (!c.expected) {
      EXPECT_TRUE(boxes().empty()) << c.number;
      continue;
    }
    // The section is an in/out argument: "Prova()" comes back wrapped with a leading line break.
    // Error 13 shows it at the end of its text, while 3021 rewrites it but shows only M8.
    EXPECT_EQ(section, "\r\n[Sect. Prova()]");
    ASSERT_EQ(boxes().size(), 1u) << c.number;
    EXPECT_EQ(boxes()[0].text, QString::fromUtf8(c.expected));
    EXPECT_EQ(boxes()[0].icon, c.icon);
    EXPECT_EQ(boxes()[0].title, QString::fromUtf8(c.title));
  }
}

TEST_P(LockReportTest, ProviderErrorList) {
  const ProviderError first{-100, "First", "QSQLITE", "23000", 19, QString(), 0};
  const ProviderError helped{-101, "Second", "QPSQL", "42P01", 7, "help.chm", 12};
  // Rebuilds the expected text of one list entry. The two help lines appear only when a help file
  // is set, so "first" gets none and "helped" gets both; a blank line closes each entry.
  auto entry = [](const ProviderError& e) -> QString {
    QString s = "Error " + QString::number(e.Number) + " - " + e.Description + "\r\n" +
                "   (Source: " + e.Source + ")\r\n   (SQL State: " + e.SQLState +
                ")\r\n   (NativeError: " + QString::number(e.NativeError) + ")\r\n";
    if (!e.HelpFile.isEmpty())
      s += "   (HelpFile: " + e.HelpFile +
           ")\r\n   (HelpContext: " + QString::number(e.HelpContext) + ")\r\n";
    return s + "\r\n";
  };
  struct Case {
    QList<ProviderError> errors;
    int number;
    int result;
    // How many errors from the front of the list the box must show.
    int entries;
  };
  QList<ProviderError> seven;
  // All seven differ in number and text, so the repeat rule cannot end this list; only the limit
  // of five does, leaving E0 to E4.
  for (int i = 0; i < 7; ++i) seven << ProviderError{-200 - i, "E" + QString::number(i)};
  const std::vector<Case> cases = {
      {{first, helped}, db::err::CommandError, 0, 2},
      {{first, first, helped}, db::err::CommandError, 0, 1},  // a repeat ends the list
      {seven, db::err::CommandError, 0, 5},
      {{first}, db::err::NetworkFailure, -1, 1},
  };
  for (const Case& c : cases) {
    ui::Dialogs::clearShown();
    // The report empties the connection's list, so the expected text is built from the case's own
    // copy.
    a->Errors() = c.errors;
    int flag = 0;
    QString section = QStringLiteral("BlockDBAdo()");
    EXPECT_EQ(core::MsgErroreBlocco(a, core::ErrObject{c.number, "X", "Y"}, flag, section),
              c.result);
    EXPECT_TRUE(a->Errors().isEmpty());
    ASSERT_EQ(boxes().size(), 1u);
    QString list;
    for (int i = 0; i < c.entries; ++i) list += entry(c.errors[i]);
    // The section appears twice, after M227 and again after the last entry.
    EXPECT_EQ(boxes()[0].text, "M227 [Sect. BlockDBAdo()]\r\n" + list + " [Sect. BlockDBAdo()]");
    EXPECT_EQ(boxes()[0].buttons, ui::vbOKOnly);
  }
}

// Two recordsets share connection A, so a refusal met through ra2 can be seen to cost the lock
// taken through ra1.
TEST_P(LockReportTest, RefusalWithTheFlagSetGivesTheConnectionsLocksUp) {
  auto ra1 = openAll(a);
  auto ra2 = openAll(a);
  auto rb = openAll(b);
  int f1 = 0, f2 = 0, fb = 0;
  ASSERT_EQ(core::BlockDBAdo(1, ra1, "NOMINATIVO", f1), 0);  // A holds record 1
  rb->MoveLast();
  ASSERT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), 0);  // B holds record 3
  ra2->MoveLast();

  // Mode 100 sets the flag only after the lock: the refusal rolls nothing back.
  QString key = QStringLiteral("CODICE = 3+NOMINATIVO");
  // The text before the plus sign finds the record again, and the rest names the field to lock.
  EXPECT_EQ(core::BlockDBAdo(100, ra2, key, f2), -1);
  EXPECT_EQ(f2, 0);
  EXPECT_EQ(core::heldLocks(a).size(), 1);
  // Mode 1 sets it before: the refusal gives every lock of the connection up.
  EXPECT_EQ(core::BlockDBAdo(1, ra2, "NOMINATIVO", f2), -1);
  EXPECT_EQ(f2, 0);
  EXPECT_TRUE(core::heldLocks(a).isEmpty());
  ASSERT_EQ(boxes().size(), 2u);
  // Both refusals, whether or not they cost A its locks, name the holder of record 3.
  for (const auto& box : boxes()) EXPECT_EQ(box.text, conflictText("ANNA", "WS-B"));
  EXPECT_TRUE(a->Errors().isEmpty());
}

TEST_P(LockReportTest, ServiceUserSeesTheSection) {
  core::session().UtService = true;
  auto ra = openAll(a);
  auto rb = openAll(b);
  int fa = 0, fb = 0;
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), -1);
  ASSERT_EQ(boxes().size(), 1u);
  // The same refusal without the service flag shows the conflict text alone, with no section line.
  EXPECT_EQ(boxes()[0].text, conflictText("MARIO", "WS-A") + "\r\n[Sect. BlockDBAdo()]");
}

TEST_P(LockReportTest, FailingDictionaryGivesFixedTextsInOneBox) {
  auto ra = openAll(a);
  auto rb = openAll(b);
  int fa = 0, fb = 0;
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
  // Dropped only after A holds its lock, so the refusal is the first report that has to do without
  // the table. Each of the two messages falls back separately, with its own reference number, and
  // the holder's details still follow.
  core::session().CnDizion->Execute("DROP TABLE tbMessage");
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), -1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text,
            ">Messagge not found - Ref.87<\r\n>Messagge not found - Ref.136<\r\n\r\n"
            "Database Name: CLIENTI\r\nLoginName: MARIO\r\nHostName: WS-A");
}

ZUMEL_BOTH_BACKENDS(LockReportTest);

// The holder of the refused record cannot be read (its lock table is gone): the report ends
// quietly with 0; the lock procedure has still failed.
class LockReportSqliteTest : public LockTest {};

TEST_P(LockReportSqliteTest, HolderLookupFailureIsSwallowed) {
  auto a = workstation("MARIO", "WS-A");
  auto b = workstation("ANNA", "WS-B");
  auto ra = openAll(a);
  auto rb = openAll(b);
  int fa = 0, fb = 0;
  ASSERT_EQ(core::BlockDBAdo(1, ra, "NOMINATIVO", fa), 0);
  EXPECT_EQ(core::BlockDBAdo(1, rb, "NOMINATIVO", fb), -1);
  // Shows that the refusal is reported normally while the lock table exists, so the silence
  // checked below comes from the failed lookup.
  ASSERT_EQ(boxes().size(), 1u);
  ui::Dialogs::clearShown();

  auto ditte = inst->open(core::session().PathAltro + "DITTE.mdf");
  ditte->Execute("DROP TABLE tbLocks");
  // Puts a lock conflict into B's error list by hand, so the report runs on its own with no new
  // lock attempt.
  b->Errors().append(ProviderError{db::err::Timeout, "Lock request time out period exceeded.",
                                   "Zumel record locks", QString(), db::err::LockConflictNative});
  int flag = -1;
  QString section = QStringLiteral("BlockDBAdo()");
  EXPECT_EQ(core::MsgErroreBlocco(b, core::ErrObject{db::err::Timeout, "X", "Y"}, flag, section),
            0);
  // Unlike a run-time error, a lock conflict clears the flag, even when its holder cannot be read.
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sqlite, LockReportSqliteTest, ::testing::Values(Backend::SQLite),
                         ::testsupport::backendName);

}  // namespace
