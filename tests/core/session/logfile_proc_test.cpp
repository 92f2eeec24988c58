// The process-log lines of a stock-posting run: a converted line in its fixed columns, the
// parcel list of an article, and a log that could not be opened, which the run's later
// writes pass over without a word.

#include <QFile>
#include <QStringDecoder>

#include "core/session/logfile.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "tests/support/core_fixture.h"

namespace {

namespace ui = platform::ui;

class LogLines : public ::testing::Test {
 protected:
  void SetUp() override {
    inst = std::make_unique<testsupport::TempInstallation>(platform::db::Backend::SQLite);
    core::session().DataLogin = QStringLiteral("050326");
    core::session().IsoPaese = QStringLiteral("IT");
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    if (core::FileIsOpen(1)) core::FileClose(1);
    ui::Dialogs::stopScript();
    inst.reset();
  }
  // The lines written after the log's three header lines, up to "End Process!".
  QStringList written() {
    core::LogFile_Close(0, 1);
    QFile f(platform::fs::nativePath(core::LogFilePath()));
    if (!f.open(QIODevice::ReadOnly)) return {"<no log>"};
    QStringDecoder decode("windows-1252");
    QStringList lines = QString(decode(f.readAll())).split("\r\n");
    return lines.mid(3, lines.size() - 5);
  }
  void openLog() {
    QString step;
    core::LogFile_Open(2, QStringLiteral("Ordini Clienti"), step, 1);
  }
  // Parcels of an article in a table of the test's own.
  platform::db::Recordset::Ptr parcels(const QList<QVariantList>& rows) {
    cn = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
    cn->Execute(
        "CREATE TABLE tbLogParcels (SQZ INTEGER, CODICE_CF INTEGER, PREZZ_ACQU REAL, "
        "QUANTITA REAL, ORDINATO REAL, IMPEGNATO REAL)");
    int sqz = 0;
    for (const QVariantList& r : rows)
      cn->Execute("INSERT INTO tbLogParcels VALUES (?, ?, ?, ?, ?, ?)", QVariantList{++sqz} + r);
    auto rs = platform::db::Recordset::create();
    rs->Open("SELECT * FROM tbLogParcels ORDER BY SQZ", cn);
    return rs;
  }

  std::unique_ptr<testsupport::TempInstallation> inst;
  platform::db::Connection::Ptr cn;
};

TEST_F(LogLines, ConvertedLinesInTheirColumns) {
  struct LogLineCase {
    const char* name;
    QString code;
    QString description;
    QString unit;
    double quantity;
    QString expected;
  };
  const std::vector<LogLineCase> logLineCases = {
      {"CodeOfTwentyKeepsFifteen", "ABCDEFGHIJKLMNOPQRST", "Vite", "PZ", 3,
       " >ABCDEFGHIJKLMNO Vite                                               PZ        3,0000"},
      {"QuantityRightAligned", "VITE8", "Vite a testa esagonale", "KG", 1234.5,
       " >VITE8           Vite a testa esagonale                             KG    1.234,5000"},
      {"LongDescriptionAndUnitCut", "X", QString(60, 'd'), "METRI", 0.25,
       " >X               " + QString(50, 'd') + " METR       ,2500"},
  };
  openLog();
  for (const LogLineCase& c : logLineCases)
    core::LogFile_Proc0(c.code, c.description, c.unit, c.quantity, 1);
  QStringList expected;
  for (const LogLineCase& c : logLineCases) expected << c.expected;
  EXPECT_EQ(written(), expected);
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_F(LogLines, ParcelListFromTheCurrentParcel) {
  const QString head = " >>Suppl. ---- Price ------ Q.ty --- Ordered -- Committed";
  auto rs = parcels({{0, 12.5, 10, 0, 3}, {123456, 1234.5, -2, 5.5, 0}, {7, 0, 0, 0, 0}});
  openLog();
  core::LogFile_Proc1(rs, 1);
  EXPECT_EQ(rs->field("SQZ").toLongLong(), 1);  // read again, on the first parcel
  rs->MoveNext();
  core::LogFile_Proc1(rs, 1);  // from the second parcel on
  rs->MoveLast();
  rs->MoveNext();
  core::LogFile_Proc1(rs, 1);  // past the last: the header alone
  // Zero shows as the original run time writes it: no digit before the decimal comma.
  const QString first = " >>    0       12,50     10,0000       ,0000     3,0000";
  const QString second = " >>12345    1.234,50     -2,0000      5,5000      ,0000";
  const QString third = " >>    7         ,00       ,0000       ,0000      ,0000";
  EXPECT_EQ(written(),
            (QStringList{head, first, second, third, "", head, second, third, "", head, ""}));
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

// A log that could not be opened has said so once; the run's lines pass over it.
TEST_F(LogLines, UnopenedLogStaysSilent) {
  core::session().PathCondivisa = core::session().PathBase + "NONESISTE\\";
  auto rs = parcels({{0, 1, 1, 0, 0}});
  openLog();
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  core::LogFile_Line(" >Processing record [VITE8] ...", 1, "Sect. MovInvv() - [x]");
  core::LogFile_Proc0("VITE8", "Vite", "PZ", 1, 1);
  core::LogFile_Proc1(rs, 1);
  EXPECT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_FALSE(core::FileIsOpen(1));
  EXPECT_EQ(rs->field("SQZ").toLongLong(), 1);
}

}  // namespace
