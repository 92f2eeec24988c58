#pragma once
// The counterparty window opened by the main window's tools "Clienti", "Fornitori" and
// "Vettori" on a new installation of either backend, with what its tests share: counterparties
// added to the company's CLIENTI, the window of a kind, the list's names, a second workstation
// (a connection of its own, or a second window over it) and the modal windows a tool opens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "parties/frmClienti.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/docdialogs/po_fixture.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace cfwindow {

namespace ui = platform::ui;
namespace db = platform::db;
using testsupport::boxTexts;
using testsupport::settle;

class CfWindowTest : public testsupport::LoggedInMainTest {
 protected:
  void SetUp() override {
    LoggedInMainTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    clienti = inst->open(core::session().PathDitta + QStringLiteral("CLIENTI.mdf"));
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    for (QPointer<parties::frmClienti>& w : windows)
      if (w) {
        ui::SetTag(w->GridCF, QString());
        w->close();
        settle();
      }
    windows.clear();
    second.reset();
    if (other) other->Close();
    if (clienti) clienti->Close();
    LoggedInMainTest::TearDown();
  }

  // The main toolbar's tool of band "Anagrafiche".
  ui::Tool* mainTool(const char* name, const char* band = "Anagrafiche") const {
    return main->ActiveBarPrc->tool(QLatin1String(band), QLatin1String(name));
  }
  // The window of the kind the main tool opens ("Clienti", "Fornitori", "Vettori").
  parties::frmClienti* open(const char* tool) {
    const QString key = QLatin1String(tool) == QLatin1String("Clienti")     ? "Cinquanta"
                        : QLatin1String(tool) == QLatin1String("Fornitori") ? "Cinquantuno"
                                                                            : "Cinquanttre";
    mainTool(tool)->click();
    settle();
    auto* w = qobject_cast<parties::frmClienti*>(core::formAperti().find(key));
    EXPECT_NE(w, nullptr) << boxTexts().join(QStringLiteral(" | ")).toStdString();
    if (w) windows << w;
    return w;
  }

  // A counterparty of `table` with these values.
  void add(const char* table, int code, const QString& name, const QVariantMap& values = {}) {
    QVariantMap v{{"CODICE", code}, {"NOMINATIVO", name}, {"SOSP_CF", 0}, {"NUOVO", 0}};
    for (auto it = values.begin(); it != values.end(); ++it) v.insert(it.key(), it.value());
    QStringList columns, marks;
    QVariantList params;
    for (auto it = v.begin(); it != v.end(); ++it) {
      columns << it.key();
      marks << QStringLiteral("?");
      params << it.value();
    }
    clienti->Execute(QStringLiteral("INSERT INTO ") + QLatin1String(table) + QStringLiteral(" (") +
                         columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                         marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                     params);
  }
  QVariant stored(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = clienti->exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
  }

  // The names of the list of a counterparty window, in its order (the list stays on its first
  // row).
  template <class Window>
  static QStringList listed(Window* w) {
    QStringList out;
    const db::RecordsetPtr rs = w->DatCF->recordset();
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field("NOMINATIVO").Value().toString().trimmed();
    rs->MoveFirst();
    return out;
  }
  static void moveTo(parties::frmClienti* w, int code) {
    const db::RecordsetPtr rs = w->DatCF->recordset();
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      if (rs->field("CODICE").Value().toInt() == code) return;
    ADD_FAILURE() << "no counterparty " << code;
  }
  static ui::Tool* sideTool(parties::frmClienti* w, const char* name) {
    ui::Tool* t = w->ActiveBar21->tool(QStringLiteral("Principale"), QLatin1String(name));
    return t ? t : w->ActiveBar23->tool(QStringLiteral("Principale"), QLatin1String(name));
  }
  // The card of the current record, read-only, then (with `edit`) open for editing.
  static void showCard(parties::frmClienti* w, bool edit = false) {
    w->SSTab1->setTab(1);
    settle();
    if (edit) Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
  }

  // The connection string of CLIENTI as the workstation `user@host` has it.
  QString workstation(const char* who) const {
    db::ConnectionInfo info = db::ConnectionInfo::parse(
        inst->connectionString(core::session().PathDitta + QStringLiteral("CLIENTI.mdf")));
    info.applicationName = QStringLiteral("Zumel/") + QLatin1String(who);
    return info.toString();
  }
  // A second workstation's window of the kind of `like` over the same table, not registered.
  parties::frmClienti* secondWindow(const parties::frmClienti* like, const char* who) {
    second = std::make_unique<parties::frmClienti>();
    second->setKind(like->kind());
    ui::SetTag(second.get(), QLatin1String(like->kind().tag));
    second->DatCF->setConnectionString(workstation(who));
    second->DatCF->setRecordSource(second->listSql());
    second->DatCF->Refresh();
    return second.get();
  }
  // Whether another workstation can lock the counterparty `code` of `table` now (the lock is
  // given up again at once).
  bool lockableElsewhere(const char* table, int code) {
    if (!other) {
      other = db::Connection::create();
      other->Open(workstation("ANNA@WS-B"));
    }
    db::RecordsetPtr locked;
    int flag = 0;
    const int r = core::BlockRdAdoXX(other, locked,
                                     QStringLiteral("SELECT * FROM ") + QLatin1String(table) +
                                         QStringLiteral(" WHERE CODICE = ") + QString::number(code),
                                     flag);
    db::RecordsetPtr none;
    if (r == 0) core::SBlockRdAdoXX(0, none, locked, QString(), flag);
    if (locked && locked->isOpen()) locked->Close();
    return r == 0;
  }

  db::Connection::Ptr clienti, other;
  QList<QPointer<parties::frmClienti>> windows;
  std::unique_ptr<parties::frmClienti> second;
};

}  // namespace cfwindow
