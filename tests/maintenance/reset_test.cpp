// The company reset of the maintenance window on a new demo installation, on both backends, as
// the service user runs it: "Azzera tutti i dati" checked and "Conferma" clicked.
#include <QMap>

#include "core/data/locks.h"
#include "core/data/records.h"
#include "core/session/settingsfile.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "tests/support/locked_elsewhere.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using testsupport::scalar;

// Runs the company reset through the maintenance window and checks, by row counts, what it empties
// and what it leaves. The tests put in rows that must go and rows that must stay, call reset(),
// then open the catalogs again and compare. Counts that serve as a reference are taken after the
// rows are put in and before the run. The delivery note catalog is split by table name, since the
// reset treats its transport tables unlike the others.
class ResetTest : public testsupport::MaintenanceTest {
 protected:
  db::Connection::Ptr ditte() const {
    return started.inst->open(core::session().PathAltro + "DITTE.mdf");
  }
  // The row count of every table of a catalog.
  QMap<QString, qlonglong> counts(const char* file) const {
    QMap<QString, qlonglong> out;
    auto cn = company(file);
    // The names come from the catalog itself, so a table added to it later is compared too.
    for (const QString& t : core::tablesOfCatalog(cn))
      out.insert(t, scalar(*cn, "SELECT COUNT(*) FROM " + t).toLongLong());
    return out;
  }
  // Keeps the tables whose name begins with "tbTr" when transport is true, and the others when it
  // is false, so the two results together make up the whole map.
  static QMap<QString, qlonglong> only(const QMap<QString, qlonglong>& all, bool transport) {
    QMap<QString, qlonglong> out;
    for (auto it = all.begin(); it != all.end(); ++it)
      if (it.key().startsWith("tbTr", Qt::CaseInsensitive) == transport) out.insert(it.key(), *it);
    return out;
  }
  // Gives the first table whose name begins with the prefix, in any case, or an empty string when
  // there is none.
  QString bolleTable(const char* prefix) const {
    for (const QString& t : core::tablesOfCatalog(company("BOLLE.mdf")))
      if (t.startsWith(prefix, Qt::CaseInsensitive)) return t;
    return QString();
  }
  // The service user checks the reset and confirms it.
  void reset() {
    // The login comes before open() because the reset box is enabled for SERVICE alone.
    logInAs("SERVICE");
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(window->Check1->isEnabled());
    clickBox(window->Check1, {});
    ASSERT_TRUE(window->Check1->isChecked());
    confirm();
  }
  // Puts in four rows, two of them AGMD. The AGMD rows are the ones a reset keeps.
  void attachments(const db::Connection::Ptr& contratti) {
    for (const char* kind : {"AGMD", "AGMD", "AG", "CC"})
      contratti->Execute(
          "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, NUMERO_DOC1, PATHH) VALUES (?, 0, 'R1', 'x')",
          {QString(kind)});
  }
};

TEST_P(ResetTest, TheResetKeepsTheBuiltInUsersTheModelsAndTheDeliveryNotesAndEmptiesTheRest) {
  // ROSSI and BIANCHI differ in SW alone: the one with 4 is deleted and the one with 5 stays.
  ditte()->Execute("INSERT INTO tbUtenti (NOMINATIVO, SW) VALUES ('ROSSI', 4), ('BIANCHI', 5)");
  auto contratti = company("CONTRATTI.mdf");
  attachments(contratti);
  // A value unlike the installation's setting, so that the check after the run shows the reset
  // wrote it again.
  contratti->Execute("UPDATE tbConf SET RIFRIVEND = 'Rivenditore di prova'");
  const QString jobs = bolleTable("tbTrasp");
  const QString lines = bolleTable("tbTrDdt");
  ASSERT_FALSE(jobs.isEmpty());
  auto bolle = company("BOLLE.mdf");
  bolle->Execute("INSERT INTO " + jobs + " (TIPO, NOMINATIVO) VALUES ('C', 'ROSSI')");
  bolle->Execute("INSERT INTO " + lines + " (NUMERO, CODICE) VALUES (1, 'A')");
  bolle->Close();
  contratti->Close();
  // Taken after the inserts, so these tables must come out of the reset with exactly these counts.
  const auto bolleBefore = only(counts("BOLLE.mdf"), false);
  QMap<QString, QMap<QString, qlonglong>> others;
  for (const char* f : {"ARTICOLI.mdf", "CLIENTI.mdf", "ANNI.mdf", "MOVIMENT.mdf", "CONTAB.mdf"})
    others.insert(f, counts(f));

  reset();
  EXPECT_TRUE(shown(146)) << testsupport::boxTexts().join("|").toStdString();
  // 136 is the message for a table held elsewhere, and nothing is held here.
  EXPECT_FALSE(shown(136)) << testsupport::boxTexts().join("|").toStdString();

  QStringList users;
  auto shared = ditte();
  QSqlQuery q = shared->exec("SELECT NOMINATIVO FROM tbUtenti ORDER BY NOMINATIVO");
  while (q.next()) users << q.value(0).toString().trimmed();
  EXPECT_EQ(users, QStringList({"ADMIN", "BIANCHI", "SERVICE"}));
  contratti = company("CONTRATTI.mdf");
  // Equal counts mean that no other kind is left.
  EXPECT_EQ(scalar(*contratti, "SELECT COUNT(*) FROM tbDocc WHERE TIPOSQL = 'AGMD'").toInt(),
            scalar(*contratti, "SELECT COUNT(*) FROM tbDocc").toInt());
  // Without this, an emptied table would pass the check above as 0 = 0.
  EXPECT_GE(scalar(*contratti, "SELECT COUNT(*) FROM tbDocc").toInt(), 2);
  EXPECT_EQ(scalar(*contratti, "SELECT COUNT(*) FROM tbConf").toInt(), 1);
  EXPECT_EQ(scalar(*contratti, "SELECT RIFRIVEND FROM tbConf").toString(),
            core::installationSetting("ResellerReference").toString());
  const auto after = counts("CONTRATTI.mdf");
  // tbConf and tbDocc keep rows and were checked above.
  for (auto it = after.begin(); it != after.end(); ++it)
    if (it.key() != "tbConf" && it.key() != "tbDocc") {
      EXPECT_EQ(*it, 0) << it.key().toStdString();
    }
  const auto bolleAfter = counts("BOLLE.mdf");
  // toStdMap gives pairs of name and count, where a loop over the QMap itself would give the
  // counts alone.
  for (const auto& [t, n] : only(bolleAfter, true).toStdMap()) EXPECT_EQ(n, 0) << t.toStdString();
  // Compares names as well as counts, so a dropped table fails too.
  EXPECT_EQ(only(bolleAfter, false), bolleBefore);
  for (auto it = others.begin(); it != others.end(); ++it)
    EXPECT_EQ(counts(it.key().toUtf8().constData()), *it) << it.key().toStdString();
  // Only "Uscita" is left, and the window is gone.
  for (ui::Tool* t : main->ActiveBarPrc->bandAt("zPrincipale").tools())
    EXPECT_EQ(t->enabled(), t->name() == "Uscita") << t->name().toStdString();
  EXPECT_TRUE(window.isNull() || !window->isVisible());
}

TEST_P(ResetTest,
       ATableHeldByAnotherWorkstationStopsTheContractsResetThereAndTheJobsAreStillReset) {
  auto contratti = company("CONTRATTI.mdf");
  attachments(contratti);
  // Includes the AG and CC rows that a reset would otherwise delete.
  const int before = scalar(*contratti, "SELECT COUNT(*) FROM tbDocc").toInt();
  const QString jobs = bolleTable("tbTrasp");
  company("BOLLE.mdf")->Execute("INSERT INTO " + jobs + " (TIPO, NOMINATIVO) VALUES ('C', 'X')");
  // Another session of this workstation: one of another workstation would keep the whole run
  // out at the installation's exclusive use (or be cut with "Forza").
  const QString host = core::lockRegistryFor(ditte())->host();
  // Only the AG row is locked, yet the whole table must keep its rows.
  testsupport::LockedElsewhere held(contratti, "SELECT * FROM tbDocc WHERE TIPOSQL = 'AG'",
                                    "ANNA@" + host);
  ASSERT_TRUE(held.locked());

  reset();
  EXPECT_TRUE(shown(136)) << testsupport::boxTexts().join("|").toStdString();
  bool named = false;
  // The message has to name the table that was held.
  for (const QString& t : testsupport::boxTexts()) named = named || t.contains("-tbDocc]");
  EXPECT_TRUE(named) << testsupport::boxTexts().join("|").toStdString();
  // The attachments kept every row; the transport jobs are gone all the same.
  EXPECT_EQ(scalar(*company("CONTRATTI.mdf"), "SELECT COUNT(*) FROM tbDocc").toInt(), before);
  EXPECT_EQ(scalar(*company("BOLLE.mdf"), "SELECT COUNT(*) FROM " + jobs).toInt(), 0);
  // The closing message still comes, after the one for the held table.
  EXPECT_TRUE(shown(146));
}

// An American installation in the default language goes on in English: the end of the reset
// speaks it.
TEST_P(ResetTest, AnAmericanInstallationInTheDefaultLanguageEndsTheResetInEnglish) {
  core::Session& s = core::session();
  s.IsoPaese = QStringLiteral("US");
  s.Dizionario = QStringLiteral("Default");
  s.ColLingua = QStringLiteral("1");
  // Read before the run, while the session still speaks Italian.
  const QString italian = core::DizionMsg(146);
  reset();
  EXPECT_EQ(s.ColLingua, "2");
  const QString english = core::DizionMsg(146);
  // If both texts were the same, finding the English one would prove nothing.
  ASSERT_NE(english, italian);
  EXPECT_TRUE(testsupport::boxTexts().contains(english))
      << testsupport::boxTexts().join("|").toStdString();
}

ZUMEL_BOTH_BACKENDS(ResetTest);

}  // namespace
