#pragma once
// The article window opened by the main window's tool "Articoli" on a new installation of
// either backend, with the helpers its tests share: articles with their stock rows, deposits,
// the list's codes, the deposit chooser and row counts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <functional>

#include "articles/frmPrdArt.h"
#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace articlestest {

namespace ui = platform::ui;
namespace db = platform::db;
using testsupport::boxTexts;
using testsupport::settle;

class ArticleWindowTest : public testsupport::LoggedInMainTest {
 protected:
  void SetUp() override {
    LoggedInMainTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    articoli = inst->open(core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"));
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    closeWindow();
    if (other) other->Close();
    if (articoli) articoli->Close();
    LoggedInMainTest::TearDown();
  }

  void closeWindow() {
    if (!w) return;
    w->tool(QStringLiteral("Uscita"))->click();
    settle();
    w = nullptr;
  }
  ui::Tool* articlesTool() const {
    return main->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPrc"))
        ->tool(QStringLiteral("Anagrafiche"), QStringLiteral("Articoli"));
  }
  articles::frmPrdArt* open() {
    articlesTool()->click();
    settle();
    w = main->findChild<articles::frmPrdArt*>(QStringLiteral("frmPrdArt"));
    EXPECT_NE(w, nullptr) << boxTexts().join(QStringLiteral(" | ")).toStdString();
    return w;
  }

  void addDeposit(int code, const QString& name) {
    articoli->Execute(QStringLiteral("INSERT INTO tbDepositi (CODICE, TIPO) VALUES (?, ?)"),
                      {code, name});
    const QString sfx = QString::number(code);
    db::schema::ensureTable(*articoli, QStringLiteral("tbArt") + sfx);
    db::schema::ensureTable(*articoli, QStringLiteral("tbSituaz") + sfx);
  }
  // An article with its stock row in the main deposit (and in `more` deposits).
  qlonglong addArticle(const QString& code, const QString& description, double quantity = 0,
                       const QList<std::pair<QString, double>>& more = {}) {
    articoli->Execute(QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, PERC_IV1) "
                                     "VALUES (?, ?, 22)"),
                      {code, description});
    QSqlQuery q = articoli->exec(QStringLiteral("SELECT MAX(NUMERO) FROM tbArticoli"));
    q.next();
    const qlonglong n = q.value(0).toLongLong();
    articoli->Execute(QStringLiteral("INSERT INTO tbArt (NUMERO, QUANTITA) VALUES (?, ?)"),
                      {n, quantity});
    for (const auto& [sfx, qty] : more)
      articoli->Execute(QStringLiteral("INSERT INTO tbArt") + sfx +
                            QStringLiteral(" (NUMERO, QUANTITA) VALUES (?, ?)"),
                        {n, qty});
    return n;
  }
  void set(qlonglong article, const QString& column, const QVariant& value) {
    articoli->Execute(
        QStringLiteral("UPDATE tbArticoli SET ") + column + QStringLiteral(" = ? WHERE NUMERO = ?"),
        {value, article});
  }

  // The codes of the list, in its order.
  QStringList listed() const {
    QStringList out;
    const db::RecordsetPtr rs = w->DatArticol->recordset();
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field(QStringLiteral("CODICE")).Value().toString().trimmed();
    rs->MoveFirst();
    return out;
  }
  void moveTo(const QString& code) {
    const db::RecordsetPtr rs = w->DatArticol->recordset();
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      if (rs->field(QStringLiteral("CODICE")).Value().toString().trimmed() == code) return;
    ADD_FAILURE() << "no article " << code.toStdString();
  }
  void chooseDeposit(int index) {
    ui::Tool* deposit = w->tool(QStringLiteral("Deposito"));
    deposit->setListIndex(index);
    w->ActiveBarPrc_ComboSelChange();
  }

  // Runs `act` on the modal window of type T that `trigger` shows, then hides it (the exit).
  template <class T>
  static bool playModal(const std::function<void()>& trigger, const std::function<void(T&)>& act) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      auto* f = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!f) {
        ADD_FAILURE() << "no modal window of the expected kind shown";
        return;
      }
      shown = true;
      settle();  // the window's activation
      act(*f);
      f->hide();
    });
    trigger();
    settle();
    return shown;
  }
  // The card of the current article, in edit mode when `edit` is set.
  void enterCard(bool edit) {
    w->SSTab1->setTab(1);
    settle();
    if (edit) Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
    settle();
  }

  // The connection of another workstation (ANNA@WS-B) to the company's articles, opened once.
  const db::Connection::Ptr& otherWorkstation() {
    if (!other) {
      db::ConnectionInfo info = db::ConnectionInfo::parse(
          inst->connectionString(core::session().PathDitta + QStringLiteral("ARTICOLI.mdf")));
      info.applicationName = QStringLiteral("Zumel/ANNA@WS-B");
      other = db::Connection::create();
      other->Open(info.toString());
    }
    return other;
  }

  // The stored article row of `n`, every column as text.
  QStringList rowTexts(qlonglong n) {
    QSqlQuery q = articoli->exec(QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ?"), {n});
    QStringList out;
    if (q.next())
      for (int i = 0; i < q.record().count(); ++i) out << q.value(i).toString();
    return out;
  }

  int count(const QString& tableAndCondition) {
    QSqlQuery q = articoli->exec(QStringLiteral("SELECT COUNT(*) FROM ") + tableAndCondition);
    return q.next() ? q.value(0).toInt() : -1;
  }

  db::Connection::Ptr articoli;
  db::Connection::Ptr other;
  QPointer<articles::frmPrdArt> w;
};

}  // namespace articlestest
