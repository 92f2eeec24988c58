/*
 * Brings the session, the 2025 report tables and a reports window to a known state for each test,
 * on top of the contracts fixture. Report heads and rows are written straight into the tables
 * through recordsets, which hand back the new key, and single columns are read back by that key.
 * The window is made, bound to its data and shown by openReports, which has to run before the
 * helpers that move to a report, edit it or reach a tool, since they work on the window held in
 * `att`. TearDown closes that window before the base fixture's own teardown runs.
 */
#pragma once
// The activity reports window on a fresh installation of either backend: the year tables of
// 2025, contracts and customers to make reports from, the window as its opener leaves it in a
// mode (registered as "Seicentodue"), and a second workstation that holds records.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <memory>

#include "activities/frmCCAtt.h"
#include "activities/module.h"
#include "core/windows/grids.h"
#include "platform/db/schema.h"
#include "platform/ui/datagrid.h"
#include "tests/contracts/contracts_fixture.h"

namespace testsupport {

class ActivitiesTest : public ContractsTest {
 protected:
  void SetUp() override {
    ContractsTest::SetUp();
    // A skip raised in the base SetUp returns from that function alone, so without this check the
    // lines below would go on with whatever it left unset.
    if (IsSkipped()) return;
    activities::registerModule();
    core::Session& s = core::session();
    s.NoFatMlt = 0;
    s.DcCalc = false;
    s.NoSconti = false;
    s.NumDecD = 2;
    s.NoMessaggi = true;
    s.PercIva = 22;
    s.IvaCod = 22;
    for (const char* t : {"tbMov25", "tbMovv25"})
      platform::db::schema::ensureTable(*contratti, QLatin1String(t));
  }
  void TearDown() override {
    // A test that opens no window leaves `att` null. Otherwise the name is given up with the
    // pointer it was added with in openReports, while the window still exists.
    if (att) {
      att->close();
      core::formAperti().discard(QStringLiteral("Seicentodue"), att.get());
    }
    att.reset();
    contract.reset();
    ContractsTest::TearDown();
  }

  // A report head of 2025 with these values; its key.
  qlonglong addReport(const QVariantMap& values) {
    auto rs = platform::db::Recordset::create();
    // The false condition fetches no rows but still gives the recordset the table's columns for
    // AddNew to fill.
    rs->Open("SELECT * FROM tbMov25 WHERE 1 = 0", contratti);
    rs->AddNew();
    for (auto it = values.begin(); it != values.end(); ++it) rs->field(it.key()) = it.value();
    rs->Update();
    // The key is read from the recordset after Update and not from `values`, so callers can leave
    // NUMERO_DOC out.
    return rs->field("NUMERO_DOC").Value().toLongLong();
  }
  qlonglong addRow(qlonglong report, const QVariantMap& values) {
    auto rs = platform::db::Recordset::create();
    rs->Open("SELECT * FROM tbMovv25 WHERE 1 = 0", contratti);
    rs->AddNew();
    // Set before the loop, so a NUMERO_DOC among `values` would replace `report`.
    rs->field("NUMERO_DOC") = report;
    for (auto it = values.begin(); it != values.end(); ++it) rs->field(it.key()) = it.value();
    rs->Update();
    return rs->field("SQZ").Value().toLongLong();
  }
  // The column name is pasted into the SQL and must be a plain name; the key is bound. "<gone>"
  // stands for a missing row, so a deleted report can be told from a NULL column.
  QVariant head(qlonglong report, const char* column) {
    QSqlQuery q = contratti->exec(
        QString("SELECT %1 FROM tbMov25 WHERE NUMERO_DOC = ?").arg(column), {report});
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<gone>"));
  }
  QVariant rowValue(qlonglong sqz, const char* column) {
    QSqlQuery q =
        contratti->exec(QString("SELECT %1 FROM tbMovv25 WHERE SQZ = ?").arg(column), {sqz});
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<gone>"));
  }

  // The window as the opener leaves it in `mode`; mode 1 on contract `contractKey`.
  activities::frmCCAtt* openReports(int mode, qlonglong contractKey = 0) {
    att = std::make_unique<activities::frmCCAtt>();
    att->Modo = mode;
    platform::ui::SetTag(att.get(), QString::fromUtf8("Attività ..."));
    att->StrAdo0 = core::CampiGrid(att->GridMov) + ", CODICE_CF, OPERATORE, REQNUM";
    const QString path = core::session().PathDitta + "CONTRATTI.mdf";
    // NUMERO_DOC1 links a report to its contract, while NUMERO_DOC is the report's own key:
    // contract 7 in mode 1 gives " WHERE NUMERO_DOC1 = 7". Other modes list the reports of the
    // whole year.
    const QString filter =
        mode == 1 ? " WHERE NUMERO_DOC1 = " + QString::number(contractKey) : QString();
    platform::db::Connection::Ptr cn, cn2;
    platform::db::Recordset::Ptr rs, rs2;
    EXPECT_EQ(
        core::ApriDBAdo(
            att.get(), att->DatMov, path,
            "SELECT " + att->StrAdo0 + " FROM tbMov25" + filter + " ORDER BY NUMERO_DOC", cn, rs),
        0);
    EXPECT_EQ(core::ApriDBAdo(att.get(), att->DatMovv, path,
                              "SELECT NUMERO_DOC FROM tbMovv25 LIMIT 0", cn2, rs2),
              0);
    if (mode == 1) {
      contract = platform::db::Recordset::create();
      contract->Open("SELECT * FROM tbContratti WHERE NUMERO_DOC = ?", contratti,
                     platform::db::adOpenKeyset, platform::db::adLockOptimistic, {contractKey});
      att->DatCC->setRecordset(contract);
    } else {
      att->applyViewMode();
    }
    core::formAperti().Add(att.get(), QStringLiteral("Seicentodue"));
    att->show();
    settle();
    return att.get();
  }
  void moveToReport(qlonglong key) {
    platform::db::Recordset::Ptr rs = att->DatMov->recordset();
    rs->MoveFirst();
    // The search starts from the first row, whichever row was current before; a key that is not
    // listed ends at eof.
    rs->Find("NUMERO_DOC = " + QString::number(key));
    ASSERT_FALSE(rs->eof()) << key;
  }
  // The card of report `key`, switched to editing.
  void editReport(qlonglong key) {
    moveToReport(key);
    att->SSTab1->setTab(1);
    ASSERT_EQ(att->SSTab1->Tab(), 1);
    // The signal is emitted directly instead of playing a mouse double-click. A LockAtt other than
    // 0 then shows that editing began; if it did not, the failure prints the message boxes shown.
    Q_EMIT att->SSTab1->tabBarDoubleClicked(1);
    ASSERT_NE(att->LockAtt, 0) << boxTexts().join("|").toStdString();
  }
  QString cardCaption() const { return att->SSTab1->TabCaption(1); }
  platform::ui::Tool* attTool(const char* name) { return att->tool(QString::fromUtf8(name)); }

  std::unique_ptr<activities::frmCCAtt> att;
  platform::db::Recordset::Ptr contract;
};

}  // namespace testsupport
