#pragma once
// The contracts window on a fresh installation of either backend: the window as its opener
// leaves it (registered as "Seicento", the list of its grid's fields, the service rows empty),
// contracts written into CONTRATTI, and a second workstation that holds records.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <memory>

#include "contracts/frmCContratti.h"
#include "contracts/module.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/parties/parties_fixture.h"
#include "tests/support/widgets.h"

namespace testsupport {

class ContractsTest : public PartiesTest {
 protected:
  void SetUp() override {
    PartiesTest::SetUp();
    if (IsSkipped()) return;
    contracts::registerModule();
    core::Session& s = core::session();
    s.DataLogin = QStringLiteral("151225");
    s.AnnoSuff = QStringLiteral("25");
    s.AccessoRapido = false;
    s.LivSemaforo = 0;
    s.ValutaPrdf = QStringLiteral("EURO");
    s.NumDec = 2;
    s.CapScheda = QStringLiteral("Scheda");
    s.CapSchedaDc = QStringLiteral("Scheda (doppio-click)");
    contratti = inst->open(s.PathDitta + "CONTRATTI.mdf");
    clienti = inst->open(s.PathDitta + "CLIENTI.mdf");
  }
  void TearDown() override {
    if (window) {
      window->close();
      core::formAperti().discard(QStringLiteral("Seicento"), window.get());
    }
    window.reset();
    settle();
    core::closeLockRegistries();
    contratti.reset();
    clienti.reset();
    PartiesTest::TearDown();
  }

  // A contract with these values; its number.
  qlonglong addContract(const QVariantMap& values) {
    auto rs = platform::db::Recordset::create();
    rs->Open("SELECT * FROM tbContratti WHERE 1 = 0", contratti);
    rs->AddNew();
    for (auto it = values.begin(); it != values.end(); ++it) rs->field(it.key()) = it.value();
    rs->Update();
    return rs->field("NUMERO_DOC").Value().toLongLong();
  }
  qlonglong count(const QString& table, const QString& where = QString(),
                  const QVariantList& params = {}) {
    QSqlQuery q = contratti->exec(
        "SELECT COUNT(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where),
        params);
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  QVariant stored(qlonglong number, const char* column) {
    QSqlQuery q = contratti->exec(
        QString("SELECT %1 FROM tbContratti WHERE NUMERO_DOC = ?").arg(column), {number});
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<gone>"));
  }

  // The window as the opener leaves it.
  contracts::frmCContratti* open() {
    window = std::make_unique<contracts::frmCContratti>();
    platform::ui::SetTag(window.get(), QStringLiteral("Contratti Cliente"));
    window->StrAdo0 =
        core::CampiGrid(window->GridMov) + ", NUMERO_DOC, CODICE_CF, NOTE, STATO0, TELEFONO";
    const QString path = core::session().PathDitta + "CONTRATTI.mdf";
    platform::db::Connection::Ptr cn;
    platform::db::Recordset::Ptr rs;
    EXPECT_EQ(core::ApriDBAdo(window.get(), window->DatMov, path,
                              "SELECT " + window->StrAdo0 + " FROM tbContratti ORDER BY NUMERO_DOC",
                              cn, rs),
              0);
    platform::db::Connection::Ptr cn2;
    platform::db::Recordset::Ptr rs2;
    EXPECT_EQ(core::ApriDBAdo(window.get(), window->DatSer, path,
                              "SELECT NUMERO_DOC FROM tbElencoServ LIMIT 0", cn2, rs2),
              0);
    core::formAperti().Add(window.get(), QStringLiteral("Seicento"));
    window->show();
    settle();
    return window.get();
  }
  // The card of contract `contract` in edit mode, under the record lock.
  void editCard(qlonglong contract) {
    open();
    moveTo(contract);
    window->SSTab1->setTab(1);
    Q_EMIT window->SSTab1->tabBarDoubleClicked(1);
    ASSERT_EQ(window->LockContratto, -1);
  }
  // The list on contract `number`.
  void moveTo(qlonglong number) {
    platform::db::Recordset::Ptr rs = window->DatMov->recordset();
    rs->MoveFirst();
    rs->Find("NUMERO_DOC = " + QString::number(number));
    ASSERT_FALSE(rs->eof()) << number;
  }
  // The names of the list's contracts in their order.
  QStringList listed(const char* column = "NOMIN_CF") {
    QStringList out;
    platform::db::Recordset::Ptr rs = window->DatMov->recordset();
    if (!rs || rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field(QLatin1String(column)).Value().toString();
    rs->MoveFirst();
    return out;
  }
  platform::ui::Tool* tool(const char* name) { return window->tool(QLatin1String(name)); }
  QString caption() const { return window->SSTab1->TabCaption(1); }

  // A connection of another workstation to a catalog of the company.
  platform::db::Connection::Ptr otherWorkstation(const platform::db::Connection::Ptr& like,
                                                 const QString& workstation = "ANNA@WS-B") {
    platform::db::ConnectionInfo info =
        platform::db::ConnectionInfo::parse(like->ConnectionString());
    info.applicationName = "Zumel/" + workstation;
    auto other = platform::db::Connection::create();
    other->Open(info.toString());
    return other;
  }
  // The other workstation locks the row of `sql` by its key `field`; the lock lasts while
  // the returned recordset stays locked.
  platform::db::Recordset::Ptr holdElsewhere(const platform::db::Connection::Ptr& other,
                                             const QString& sql, const QString& field) {
    auto held = platform::db::Recordset::create();
    held->Open(sql, other, platform::db::adOpenKeyset, platform::db::adLockOptimistic);
    int flag = 0;
    EXPECT_EQ(core::BlockDBAdo(1, held, field, flag), 0);
    platform::ui::Dialogs::clearShown();
    return held;
  }
  static void release(const platform::db::Recordset::Ptr& held) {
    int flag = -1;
    core::SBlockDBAdo(held, false, flag);
  }

  platform::db::Connection::Ptr contratti, clienti;
  std::unique_ptr<contracts::frmCContratti> window;
};

}  // namespace testsupport
