#pragma once
// The program started on a new installation of either backend, the user logged in, with the
// resources window opened from the main toolbar as a user opens it; resources written into
// CONTRATTI as the card writes them, and a second workstation that holds records.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <functional>

#include "agency/frmPerson.h"
#include "agency/frmPerson1.h"
#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/main_window.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace testsupport {

class AgencyTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    started.start(GetParam(), prepare);
    if (HasFatalFailure()) return;
    main = started.main;
    contratti = started.inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  }
  void TearDown() override {
    if (auto* w = core::formAperti().find(QStringLiteral("Cinquemil"))) closeWindow(w);
    contratti.reset();
    started.stop();
  }
  static void closeWindow(QWidget* w) {
    auto* frame =
        w->parentWidget() && w->parentWidget()->inherits("QMdiSubWindow") ? w->parentWidget() : w;
    frame->close();
    settle();
  }

  // A resource with these values; its NUMERO.
  qlonglong addResource(const QVariantMap& values) {
    auto rs = platform::db::Recordset::create();
    rs->Open("SELECT * FROM tbAgPers WHERE 1 = 0", contratti, platform::db::adOpenKeyset,
             platform::db::adLockOptimistic);
    rs->AddNew();
    for (auto it = values.begin(); it != values.end(); ++it) rs->field(it.key()) = it.value();
    rs->Update();
    return rs->field("NUMERO").Value().toLongLong();
  }
  QVariant stored(qlonglong number, const char* column) {
    QSqlQuery q =
        contratti->exec(QString("SELECT %1 FROM tbAgPers WHERE NUMERO = ?").arg(column), {number});
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<gone>"));
  }
  qlonglong count(const QString& table, const QString& where = QString(),
                  const QVariantList& params = {}) {
    QSqlQuery q = contratti->exec(
        "SELECT COUNT(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where),
        params);
    return q.next() ? q.value(0).toLongLong() : -1;
  }

  // The resources window, opened with the main toolbar's "Risorse".
  agency::frmPerson* openRegister() {
    click(main->ActiveBarPrc->tool("Agenzia", "GestPers"));
    settle();
    auto* w =
        qobject_cast<agency::frmPerson*>(core::formAperti().find(QStringLiteral("Cinquemil")));
    EXPECT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
    return w;
  }
  // The list on resource `number`.
  static void moveTo(agency::frmPerson* w, qlonglong number) {
    platform::db::RecordsetPtr rs = w->DatMov->recordset();
    rs->MoveFirst();
    rs->Find("NUMERO = " + QString::number(number));
    ASSERT_FALSE(rs->eof()) << number;
  }
  // The values of `column` of the list's rows, in their order.
  static QStringList listed(agency::frmPerson* w, const char* column = "COGNOME") {
    QStringList out;
    platform::db::RecordsetPtr rs = w->DatMov->recordset();
    if (!rs || rs->RecordCount() == 0) return out;
    const QVariant at = rs->eof() || rs->bof() ? QVariant() : rs->Bookmark();
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field(QLatin1String(column)).Value().toString();
    if (at.isValid()) rs->setBookmark(at);
    return out;
  }
  static QString current(agency::frmPerson* w, const char* column = "COGNOME") {
    platform::db::RecordsetPtr rs = w->DatMov->recordset();
    return rs && !rs->eof() && !rs->bof() ? rs->field(QLatin1String(column)).Value().toString()
                                          : QString();
  }
  // Clicks `tool` of the register with the card up while `act` runs on it; the card is closed
  // afterwards when `act` left it open.
  void withCard(agency::frmPerson* w, const char* tool,
                const std::function<void(agency::frmPerson1&)>& act) {
    whenModalShown<agency::frmPerson1>([act](agency::frmPerson1& card) {
      settle();  // the card's activation
      act(card);
      if (card.isVisible()) card.cancel();
    });
    click(w->tool(QLatin1String(tool)));
    settle();
  }

  // Run before the start-up reads the installation.
  std::function<void()> prepare;
  LoggedInMain started;
  shell::PrincCC* main = nullptr;
  platform::db::ConnectionPtr contratti;
};

}  // namespace testsupport
