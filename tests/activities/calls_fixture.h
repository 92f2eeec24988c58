#pragma once
// The service calls window on a fresh installation of either backend, opened by its real
// opener: the call tables of 2025, contracts to make calls from, a stand-in of the contract
// window (its DatMov on one contract) for mode 1, and the window played while its modal show
// runs.

#include <QSqlQuery>
#include <functional>

#include "activities/frmCCCh.h"
#include "core/windows/openers.h"
#include "tests/activities/activities_fixture.h"
#include "tests/support/modal_show.h"

namespace testsupport {

class CallsTest : public ActivitiesTest {
 protected:
  void SetUp() override {
    ActivitiesTest::SetUp();
    if (IsSkipped()) return;
    platform::db::schema::ensureTable(*contratti, QStringLiteral("tbChiam25"));
  }
  void TearDown() override {
    caller.reset();
    ActivitiesTest::TearDown();
  }

  // A call of 2025 with these values; its key.
  qlonglong addCall(const QVariantMap& values) {
    auto rs = platform::db::Recordset::create();
    rs->Open("SELECT * FROM tbChiam25 WHERE 1 = 0", contratti);
    rs->AddNew();
    for (auto it = values.begin(); it != values.end(); ++it) rs->field(it.key()) = it.value();
    rs->Update();
    return rs->field("SQZ").Value().toLongLong();
  }
  int callCount() {
    QSqlQuery q = contratti->exec("SELECT COUNT(*) FROM tbChiam25");
    return q.next() ? q.value(0).toInt() : -1;
  }
  QVariant call(qlonglong sqz, const char* column) {
    QSqlQuery q =
        contratti->exec(QString("SELECT %1 FROM tbChiam25 WHERE SQZ = ?").arg(column), {sqz});
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<gone>"));
  }

  // The window of `mode` played by `act` while its modal show runs ("Uscita" afterwards when
  // it is still open); mode 1 on contract `contractKey` through a stand-in of the contract
  // window. The opener's result.
  int withCalls(int mode, qlonglong contractKey,
                const std::function<void(activities::frmCCCh&)>& act, qlonglong key = 0,
                const QString& year = QString()) {
    if (mode == 1) {
      caller = std::make_unique<QWidget>();
      auto* dat = new platform::db::DataControl(caller.get(), QStringLiteral("DatMov"));
      contract = platform::db::Recordset::create();
      contract->Open("SELECT * FROM tbContratti WHERE NUMERO_DOC = ?", contratti,
                     platform::db::adOpenKeyset, platform::db::adLockOptimistic, {contractKey});
      dat->setRecordset(contract);
    }
    bool played = false;
    whenModalShown<activities::frmCCCh>(
        [&](activities::frmCCCh& w) {
          played = true;
          act(w);
          if (w.isVisible()) w.leave();
        },
        10);
    QVariantList args{mode, QVariant::fromValue<QObject*>(nullptr),
                      QVariant::fromValue<QObject*>(caller.get()), key, year};
    EXPECT_TRUE(core::openWindow(QStringLiteral("Chiamate_Mngmt"), args));
    settle();
    return played ? args.value(5).toInt() : -1;
  }

  static void moveToCall(activities::frmCCCh& w, qlonglong sqz) {
    platform::db::Recordset::Ptr rs = w.DatCh->recordset();
    rs->MoveFirst();
    rs->Find("SQZ = " + QString::number(sqz));
    ASSERT_FALSE(rs->eof()) << sqz;
  }
  // The card of call `sqz`, switched to editing.
  static void editCall(activities::frmCCCh& w, qlonglong sqz) {
    moveToCall(w, sqz);
    w.SSTab1->setTab(1);
    ASSERT_EQ(w.SSTab1->Tab(), 1);
    Q_EMIT w.SSTab1->tabBarDoubleClicked(1);
    ASSERT_NE(w.LockCh, 0) << boxTexts().join("|").toStdString();
  }
  // Types `text` into `box` as a user does and leaves it.
  static void enter(QLineEdit* box, const QString& text) {
    focusAndType(box, text);
    leave(box);
    settle();
  }
  static QList<qlonglong> listed(activities::frmCCCh& w) {
    QList<qlonglong> out;
    const platform::db::RecordsetPtr rs = w.DatCh->recordset();
    if (!rs || rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) out << rs->field("SQZ").Value().toLongLong();
    return out;
  }

  std::unique_ptr<QWidget> caller;
};

}  // namespace testsupport
