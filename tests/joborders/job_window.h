#pragma once
// The job-order window as a user reaches it: the program started on a new demo installation,
// the main window's "Commesse" or "Preventivi Produz." clicked. Helpers to read the catalog,
// to add the job orders a user would have made before, and to drive the window's tools.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTest>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "joborders/frmComm.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "shell/princcc.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace testsupport {

class JobOrderWindowTest : public ::testing::TestWithParam<platform::db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    started.start(GetParam(), {}, [](shell::InstallationOptions& o) { o.demo = true; });
    if (HasFatalFailure()) return;
    core::Session& s = core::session();
    yy = s.AnnoSuff;
    commesse = started.inst->open(s.PathDitta + "COMMESSE.mdf");
  }
  void TearDown() override {
    if (window) closeAndDelete(window);
    commesse.reset();
    started.stop();
  }

  platform::ui::Tool* mainTool(const char* name) const {
    return started.main->ActiveBarPrc->tool(QStringLiteral("Contratti"), QString::fromUtf8(name));
  }
  // The main window's tool clicked: the window it registered under `key`.
  joborders::frmComm* open(const char* tool = "Commesse", const char* key = "Tremila") {
    platform::ui::Dialogs::clearShown();
    click(mainTool(tool));
    settle();
    window = qobject_cast<joborders::frmComm*>(core::formAperti().find(QLatin1String(key)));
    return window;
  }
  platform::ui::Tool* tool(int id) const { return window->mainTool(id); }
  platform::ui::Tool* tool(const char* name) const {
    return window->mainTool(QString::fromUtf8(name));
  }
  void clickTab(int tab) {
    QTabBar* bar = window->SSTab1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    settle();
  }
  void doubleClickTab(int tab) {
    QTabBar* bar = window->SSTab1->tabBar();
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    settle();
  }
  // A combo tool's entry chosen as the user does.
  void choose(platform::ui::Tool* combo, const QString& text) {
    for (int i = 0; i < combo->listCount(); ++i)
      if (combo->listItem(i) == text) {
        auto* box = qobject_cast<QComboBox*>(combo->widget());
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(i);
        Q_EMIT box->activated(i);
        settle();
        return;
      }
    ADD_FAILURE() << "no entry " << text.toStdString();
  }
  void moveTo(qlonglong number) {
    platform::db::RecordsetPtr rs = window->DatMov->recordset();
    rs->MoveFirst();
    rs->Find("NUMERO_DOC = " + QString::number(number));
    ASSERT_FALSE(rs->eof()) << number;
  }
  // The window opened on the card of `number`, switched to edit by a double-click on the tab:
  // nullptr when it did not open or the lock was not taken.
  joborders::frmComm* openForEditing(qlonglong number, const char* tool = "Commesse",
                                     const char* key = "Tremila") {
    if (!open(tool, key)) return nullptr;
    moveTo(number);
    clickTab(1);
    doubleClickTab(1);
    return window->BloccoRec() == -1 ? window.data() : nullptr;
  }
  QStringList read(const QString& sql, const QVariantList& params = {}) const {
    QSqlQuery q = commesse->exec(sql, params);
    QStringList out;
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString().trimmed();
      out << cells.join('|');
    }
    return out;
  }
  QString table(const char* base) const { return QLatin1String(base) + yy; }
  // A job order as the window leaves one: its number, series, date, description and state.
  qlonglong addJobOrder(const QString& description, const QVariantMap& more = {},
                        const char* base = "tbCom") {
    QStringList cols{"NUMERO", "NUMEROBIS", "DATA", "DATACONS", "DESCRIZIONE", "EVASO", "RUNDOC"};
    QVariantList values{1,
                        QString(),
                        core::session().DataLogin,
                        core::session().DataLogin,
                        description,
                        QStringLiteral("NO"),
                        0};
    for (auto it = more.begin(); it != more.end(); ++it) {
      const int i = int(cols.indexOf(it.key()));
      if (i >= 0) {
        values[i] = it.value();
      } else {
        cols << it.key();
        values << it.value();
      }
    }
    commesse->Execute("INSERT INTO " + table(base) + " (" + cols.join(", ") + ") VALUES (" +
                          QStringList(cols.size(), "?").join(", ") + ")",
                      values);
    QSqlQuery q = commesse->exec("SELECT MAX(NUMERO_DOC) FROM " + table(base));
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  void addRow(const char* base, qlonglong job, const QString& code, double quantity,
              double residual, int run, const QString& type = QStringLiteral("A")) {
    commesse->Execute("INSERT INTO " + table(base) +
                          " (NUMERO_DOC, TIPO, CODICE, QUANTITA, QUANTITA2, RUN, DATACONS) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)",
                      {job, type, code, quantity, residual, run, core::session().DataLogin});
  }
  // A text file of the company's folder in the shared folder (the custom captions'
  // CommesseConfig.ini), lines ended by CR LF.
  static void writeCompanyFile(const QString& name, const QStringList& lines) {
    const core::Session& s = core::session();
    const QString path =
        platform::fs::nativePath(s.PathCondivisa + "DITTA" + s.PathDitta.right(4) + name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(lines.join("\r\n").toLatin1());
  }
  // An article as the article card leaves one, with its main-deposit stock row.
  static qlonglong addArticleTo(platform::db::Connection& articoli, const QString& code,
                                const QString& description, QVariantMap more = {}) {
    more.insert("CODICE", code);
    more.insert("DESCRIZION", description);
    QStringList cols = more.keys();
    QVariantList values;
    for (const QString& c : cols) values << more.value(c);
    articoli.Execute("INSERT INTO tbArticoli (" + cols.join(", ") + ") VALUES (" +
                         QStringList(cols.size(), "?").join(", ") + ")",
                     values);
    QSqlQuery q = articoli.exec("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?", {code});
    const qlonglong n = q.next() ? q.value(0).toLongLong() : -1;
    articoli.Execute("INSERT INTO tbArt (NUMERO, QUANTITA) VALUES (?, 0)", {n});
    return n;
  }
  static QString msg(int n) { return core::DizionMsg(n); }
  // The text of a status (coded list 12) in the user's language.
  static QString entry12(int code) {
    QString text;
    QString codeText;
    int number = code;
    return core::ElabLingArt(12, text, codeText, number);
  }

  LoggedInMain started;
  platform::db::ConnectionPtr commesse;
  QString yy;
  QPointer<joborders::frmComm> window;
};

}  // namespace testsupport
