// The maintenance window reached from the main window of a new demo installation on both
// backends: who may open it and what the service user gets, the check-box rules, and the
// compaction that "Conferma" runs with nothing checked.
#include <QFile>

#include "core/data/locks.h"
#include "core/windows/openers.h"
#include "office/docoffice.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "tests/maintenance/maintenance_fixture.h"

namespace {

using testsupport::MaintenanceTest;
namespace ui = platform::ui;

// Works the maintenance window through its own controls and checks the message boxes it shows and
// the state of the catalogs afterwards. A test puts its rows in, calls open(), sets a check box, a
// tool or the file name in Text1, and calls confirm(). It then looks for messages by number, 43
// being the one of a finished run, and reads the catalogs again. The tests that need a real
// catalog file on disk are skipped on the other backend.
TEST_P(MaintenanceTest, TheAdministratorsOpenItWithTheMainToolsOffAndOnlyServiceMayForce) {
  for (const char* user : {"ADMIN", "SERVICE"}) {
    SCOPED_TRACE(user);
    logInAs(user);
    ASSERT_TRUE(mainTool()->enabled());
    ASSERT_NE(open(), nullptr) << testsupport::boxTexts().join("|").toStdString();
    EXPECT_EQ(ui::Tag(window), "@/ZUMEL QZ");
    EXPECT_FALSE(mainTool()->enabled());
    EXPECT_FALSE(
        main->ActiveBarPrc
            ->tool(QStringLiteral("zVerticale/Impostazioni"), QStringLiteral("Sistemazioni"))
            ->enabled());
    const bool service = QString(user) == "SERVICE";
    EXPECT_EQ(tool("Forza")->enabled(), service);
    // The company reset is the service user's alone.
    EXPECT_EQ(window->Check1->isEnabled(), service);
    EXPECT_TRUE(tool("Conferma")->enabled());
    // Esc closes it and gives the tools back.
    window->setFocus();
    QTest::keyClick(window, Qt::Key_Escape);
    testsupport::settle();
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_TRUE(mainTool()->enabled());
    window.clear();
  }
  // Anybody else is refused by the workstation check, and nothing opens.
  started.inst->open(core::session().PathAltro + "DITTE.mdf")
      ->Execute("INSERT INTO tbUtenti (NOMINATIVO, SW) VALUES ('ROSSI', 4)");
  logInAs("ROSSI");
  ui::Dialogs::clearShown();
  EXPECT_EQ(open(), nullptr);
  EXPECT_EQ(testsupport::boxTexts().size(), 1);
}

TEST_P(MaintenanceTest, ARepairStepIsChosenAloneAndConfirmedTwice) {
  ASSERT_NE(open(), nullptr);
  // A step after a box of the reset group leaves the step alone.
  clickBox(window->Check7, {});
  ASSERT_TRUE(window->Check7->isChecked());
  // The first Yes answers the step's own prompt, the second the confirmation.
  clickBox(window->Check3, {ui::vbYes, ui::vbYes});
  EXPECT_TRUE(window->Check3->isChecked());
  EXPECT_FALSE(window->Check7->isChecked());
  // The group rule covers only the reset, attach, detach, backup and restore boxes.
  clickBox(window->Check7, {});
  EXPECT_TRUE(window->Check7->isChecked());
  EXPECT_TRUE(window->Check3->isChecked());
  // No to the confirmation after a Yes to the step's prompt unchecks the box.
  ui::Dialogs::clearShown();
  // Yes to the step's prompt, then No to the confirmation.
  clickBox(window->Check9, {ui::vbYes, ui::vbNo});
  EXPECT_FALSE(window->Check9->isChecked());
  ASSERT_EQ(testsupport::boxTexts().size(), 2);
  // 1513 is the prompt of this step, 3 the confirmation that follows it.
  EXPECT_EQ(testsupport::boxTexts().at(0), core::DizionMsg(1513));
  EXPECT_EQ(testsupport::boxTexts().at(1), core::DizionMsg(3));
  // Check3 was still checked before this click. Trying Check9 cleared it, and the No did not bring
  // it back.
  EXPECT_FALSE(window->Check3->isChecked());
  // The order repair asks for the minimum repair last; Yes chooses it.
  clickBox(window->Check2, {ui::vbYes, ui::vbYes, ui::vbYes});
  EXPECT_TRUE(window->Check2->isChecked());
  // Set by the third Yes, the answer to the minimum repair.
  EXPECT_TRUE(window->RunMin);
}

TEST_P(MaintenanceTest, NothingCheckedCompactsEveryCatalogAndIdentityReseedsTheKeys) {
  auto articoli = company("ARTICOLI.mdf");
  // Many dated commitments, most of them deleted again, and a batch table emptied.
  articoli->BeginTrans();
  // One transaction around the 4000 inserts spares a commit for each row. The rows are there to
  // make the file grow.
  for (int i = 0; i < 4000; ++i)
    articoli->Execute(
        "INSERT INTO tbSituaz0 (RIFMAG, NUMERO, SQZ, TIPO, RIFORD, QUANTITA) "
        "VALUES (?, 1, 1, 'C', ?, 1)",
        {QString(10, QChar('A' + i % 26)), i});
  articoli->CommitTrans();
  const qlonglong top =
      testsupport::scalar(*articoli, "SELECT MIN(ID) FROM tbSituaz0").toLongLong();
  // Leaves the ids up to top + 2. With top = 1 the rows 1, 2 and 3 stay, and the key counter is
  // still far ahead of them.
  articoli->Execute("DELETE FROM tbSituaz0 WHERE ID > ?", {top + 2});
  for (int i = 0; i < 3; ++i)
    articoli->Execute("INSERT INTO tbSituaz (NUMERO, QUANTITA) VALUES (1, 1)");
  // The table is empty but its key has already counted these rows, so only a reseed lets it start
  // at 1 again.
  articoli->Execute("DELETE FROM tbSituaz");
  const QString file = platform::db::ops::catalogFile(articoli->DefaultDatabase());
  // Measured after the deletes: SQLite by default keeps the freed pages in the file until a
  // vacuum, so the size still shows the deleted rows.
  const qint64 before = GetParam() == platform::db::Backend::SQLite ? QFileInfo(file).size() : 0;
  articoli->Close();

  ASSERT_NE(open(), nullptr);
  // Identity asks for the keys to be reseeded along with the compaction.
  testsupport::click(tool("Identity"));
  confirm();
  EXPECT_TRUE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_FALSE(shown(581)) << testsupport::boxTexts().join("|").toStdString();
  if (GetParam() == platform::db::Backend::SQLite) {
    EXPECT_LT(QFileInfo(file).size(), before / 2);
  }

  articoli = company("ARTICOLI.mdf");
  articoli->Execute("INSERT INTO tbSituaz (NUMERO, QUANTITA) VALUES (1, 1)");
  // The emptied table starts again at 1.
  EXPECT_EQ(testsupport::scalar(*articoli, "SELECT MAX(SQZ) FROM tbSituaz").toLongLong(), 1);
  articoli->Execute(
      "INSERT INTO tbSituaz0 (RIFMAG, NUMERO, SQZ, TIPO, QUANTITA) "
      "VALUES ('', 1, 1, 'C', 1)");
  // The key goes on from the highest row left: with rows 1 to 3 kept, the next is 4, not one past
  // the 4000 inserted.
  EXPECT_EQ(testsupport::scalar(*articoli, "SELECT MAX(ID) FROM tbSituaz0").toLongLong(), top + 3);
  // The run gives the installation back.
  auto ditte = started.inst->open(core::session().PathAltro + "DITTE.mdf");
  auto registry = core::lockRegistryFor(ditte);
  // The installation must no longer be held for exclusive use, or other workstations would stay
  // shut out.
  EXPECT_FALSE(platform::db::ops::restricted(*registry, "DITTE"));
}

TEST_P(MaintenanceTest, OneCatalogFileIsCompactedAndTheArticlesPurgedOfPlaceholders) {
  auto articoli = company("ARTICOLI.mdf");
  // The main deposit's tables have no suffix, hence the empty one. Deposit "1" is left out below
  // for that reason, while a deposit "2" would add tbArt2 and tbSituaz2.
  QStringList suffixes{QString()};
  QSqlQuery deposits = articoli->exec("SELECT CODICE FROM tbDepositi");
  while (deposits.next()) {
    const QString code = deposits.value(0).toString().trimmed();
    if (code != "1" && !code.isEmpty()) suffixes << code;
  }
  // Adds an article with one stock row and one batch in the tables of each deposit, and gives the
  // number the database assigned to it.
  const auto addArticle = [&](const QString& code) {
    articoli->Execute("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES (?, 'x')", {code});
    const qlonglong n =
        testsupport::scalar(*articoli, "SELECT NUMERO FROM tbArticoli WHERE CODICE = ?", {code})
            .toLongLong();
    for (const QString& s : suffixes) {
      articoli->Execute("INSERT INTO tbArt" + s + " (NUMERO, QUANTITA) VALUES (?, 1)", {n});
      articoli->Execute("INSERT INTO tbSituaz" + s + " (NUMERO, QUANTITA) VALUES (?, 1)", {n});
    }
    return n;
  };
  const qlonglong kept = addArticle("ZNUOVO");
  const auto count = [&](const QString& table, qlonglong n) {
    return testsupport::scalar(*articoli, "SELECT COUNT(*) FROM " + table + " WHERE NUMERO = ?",
                               {n})
        .toInt();
  };
  ASSERT_NE(open(), nullptr);
  // Counted with ZNUOVO already in, so both runs must end at this number.
  const int articles = testsupport::scalar(*articoli, "SELECT COUNT(*) FROM tbArticoli").toInt();

  // No code begins with the prefix: nothing is deleted.
  testsupport::type(window->Text1, "articoli.mdf");
  confirm({ui::vbYes});
  EXPECT_TRUE(shown(168)) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_TRUE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_EQ(testsupport::scalar(*articoli, "SELECT COUNT(*) FROM tbArticoli").toInt(), articles);

  // A code that begins with the session's AutoCda prefix marks an article as a placeholder.
  const qlonglong placeholder = addArticle(core::session().AutoCda + "12");
  // Text1 still names the articles catalog from the first run, so this one works on it again.
  confirm({ui::vbYes});
  EXPECT_TRUE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_EQ(testsupport::scalar(*articoli, "SELECT COUNT(*) FROM tbArticoli").toInt(), articles);
  // The purge has to reach the tables of each deposit, and must leave the rows of the ordinary
  // article alone.
  for (const QString& s : suffixes) {
    SCOPED_TRACE(s.toStdString());
    EXPECT_EQ(count("tbArt" + s, placeholder), 0);
    EXPECT_EQ(count("tbSituaz" + s, placeholder), 0);
    EXPECT_EQ(count("tbArt" + s, kept), 1);
    EXPECT_EQ(count("tbSituaz" + s, kept), 1);
  }
}

TEST_P(MaintenanceTest, OnlyACatalogFileOfTheInstallationIsWorkedOn) {
  struct Case {
    const char* text;
    int message;  // the box shown, nothing else
  };
  // A wrong extension gives 167. A missing catalog, a path outside the installation and a name
  // with a quote and SQL in it all give 581.
  const Case cases[] = {
      {"clienti.txt", 167},
      {"NESSUNO.mdf", 581},
      {"C:\\ALTROVE\\CLIENTI.mdf", 581},
      {"X'; DROP TABLE tbClienti; --.mdf", 581},
  };
  ASSERT_NE(open(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    window->Text1->clear();
    testsupport::type(window->Text1, QString::fromUtf8(c.text));
    confirm();
    // The question of the run comes first and the refusal second, with no third box that would
    // mean work was done.
    ASSERT_EQ(testsupport::boxTexts().size(), 2) << testsupport::boxTexts().join("|").toStdString();
    // Only the start is compared, which leaves room for text after the message.
    EXPECT_TRUE(testsupport::boxTexts().at(1).startsWith(core::DizionMsg(c.message)));
  }
  // The company's customers catalog named in lower case is compacted.
  window->Text1->clear();
  testsupport::type(window->Text1, "clienti.mdf");
  confirm({ui::vbYes});
  EXPECT_TRUE(shown(168)) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_TRUE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
  // The run writes the name back in capitals.
  EXPECT_EQ(window->Text1->text(), "CLIENTI.MDF");
}

TEST_P(MaintenanceTest, SelezionaFileFillsTheFileBoxAndChecksIdentity) {
  if (GetParam() != platform::db::Backend::SQLite) GTEST_SKIP() << "a file of this computer";
  const QString file = platform::db::ops::catalogFile("CLIENTI");
  // Stands in for the file dialog: it checks the filter and title it is given and answers with the
  // customers file.
  office::setFileDialogChooser(
      [file](const QString&, const QString& filter, const QString& title, const QString&) {
        EXPECT_EQ(filter, "File (*.mdf)|*.mdf");
        EXPECT_EQ(title, "Zumel: File database .mdf");
        return std::optional<QString>(file);
      });
  ASSERT_NE(open(), nullptr);
  ASSERT_FALSE(tool("Identity")->checked());
  testsupport::click(tool("Seleziona File"));
  office::setFileDialogChooser({});
  EXPECT_EQ(window->Text1->text().toUpper(), (core::session().PathDitta + "CLIENTI.mdf").toUpper());
  EXPECT_TRUE(tool("Identity")->checked());
  // The path chosen is the single catalog the run works on.
  confirm({ui::vbYes});
  EXPECT_TRUE(shown(168)) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_TRUE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
}

TEST_P(MaintenanceTest, ADamagedCatalogIsReportedKeptAsItWasAndRepaired) {
  if (GetParam() != platform::db::Backend::SQLite) GTEST_SKIP() << "a damaged SQLite file";
  // An index of the customers that disagrees with its table.
  auto clienti = company("CLIENTI.mdf");
  // The index is filled with LOCALITA values. Changing only its definition to NOMINATIVO leaves
  // those entries in place, so they no longer match the table.
  clienti->Execute("CREATE INDEX ix_maint_city ON tbClienti (LOCALITA)");
  // SQLite refuses an UPDATE of sqlite_master unless this is on.
  clienti->Execute("PRAGMA writable_schema = ON");
  clienti->Execute(
      "UPDATE sqlite_master SET sql = 'CREATE INDEX ix_maint_city ON tbClienti "
      "(NOMINATIVO)' WHERE name = 'ix_maint_city'");
  clienti->Execute("PRAGMA writable_schema = OFF");
  clienti->Close();
  // A pooled connection could still hold the old definition in memory. A new one reads the changed
  // one from the file.
  platform::db::Connection::clearPool();
  const QString catalog = "CLIENTI";
  auto inst = started.inst->open(core::session().PathAltro + "DITTE.mdf");
  // Makes sure the damage is really seen before the run, or the repair would prove nothing.
  ASSERT_FALSE(platform::db::ops::integrityCheck(*inst, catalog).isEmpty());
  const int customers =
      testsupport::scalar(*company("CLIENTI.mdf"), "SELECT COUNT(*) FROM tbClienti").toInt();

  ASSERT_NE(open(), nullptr);
  testsupport::type(window->Text1, "clienti.mdf");
  confirm({ui::vbYes});
  // 9861 reports the damage, and the run still finishes with 43.
  EXPECT_TRUE(shown(9861)) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_TRUE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_TRUE(platform::db::ops::integrityCheck(*inst, catalog).isEmpty());
  // The file as it was before the repair is kept beside the catalog.
  EXPECT_GT(QFileInfo(platform::db::ops::catalogFile(catalog) + ".damaged").size(), 0);
  // The repair must not lose a customer.
  EXPECT_EQ(testsupport::scalar(*company("CLIENTI.mdf"), "SELECT COUNT(*) FROM tbClienti").toInt(),
            customers);
}

// TEST_P only defines the tests; they need this line to run on each backend.
ZUMEL_BOTH_BACKENDS(MaintenanceTest);

}  // namespace
