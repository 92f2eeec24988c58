#pragma once
// The search and print dialogs' tests: an installation on one backend with the tables the
// conditions read (the columns the list windows of later areas own are added here), the
// dialogs played through their modal show, and the built conditions run behind the list
// queries of the callers.

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>

#include "core/session/session.h"
#include "docengine/neighbours.h"
#include "docengine/schema.h"
#include "pickers/frmSqlA.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/toolbands.h"
#include "tests/support/core_fixture.h"

namespace sqldialogs {

// A column the fixture adds to a table that lacks it: name and portable type.
struct ExtraColumn {
  const char* name;
  const char* type;  // "TEXT", "INTEGER", "DOUBLE PRECISION"
};

class SqlDialogsFixture : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    docengine::registerSchema();
    docengine::registerNeighbourTables();
    pickers::registerNeighbourTables();
    core::session().AnnoSuff = QStringLiteral("25");
  }

  // Adds the columns a table lacks.
  static void addColumns(platform::db::Connection& cn, const QString& table,
                         const QList<ExtraColumn>& columns) {
    auto rs = platform::db::Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 0"),
             cn.shared_from_this());
    QSet<QString> have;
    for (const QString& n : rs->fieldNames()) have.insert(n.toUpper());
    rs->Close();
    for (const ExtraColumn& c : columns)
      if (!have.contains(QString::fromLatin1(c.name).toUpper()))
        cn.Execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") +
                   QLatin1String(c.name) + QLatin1Char(' ') + QLatin1String(c.type));
  }

  // The values of the first column of a statement, in its order.
  static QStringList column(platform::db::Connection& cn, const QString& sql) {
    auto rs = platform::db::Recordset::create();
    rs->Open(sql, cn.shared_from_this());
    QStringList out;
    if (rs->RecordCount() > 0)
      for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
        out << rs->field(0).Value().toString().trimmed();
    return out;
  }

  // What the list windows put behind their SELECT.
  static QString where(const QString& condition) {
    return pickers::sqlcond::whereClause(condition);
  }
};

// Plays a dialog's modal show: `act` runs on the shown dialog, then the modal show returns
// (the dialog hid or closed itself, or it is cancelled as a failure).
template <class T>
void playModal(T& dialog, const std::function<void(T&)>& act) {
  QPointer<T> w(&dialog);
  QTimer::singleShot(0, [w, act] {
    if (!w || !w->isVisible()) {
      ADD_FAILURE() << "the dialog was not shown";
      return;
    }
    act(*w);
    QTimer::singleShot(0, [w] {
      if (w && w->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        w->cancel();
      }
    });
  });
  dialog.exec();
  testsupport::settle();
}

// Runs `act` on the modal window of type T once its show has started: a launcher that lets
// pending events run before the show makes the check come back until the window is there.
template <class T>
void whenShown(std::function<void(T&)> act, int passes = 200) {
  QTimer::singleShot(0, [act, passes] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!w) {
      if (passes > 0)
        whenShown<T>(act, passes - 1);
      else
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " shown";
      return;
    }
    act(*w);
    QPointer<T> still(w);
    QTimer::singleShot(0, [still] {
      if (still && still->isVisible()) {
        ADD_FAILURE() << "the window stayed open";
        still->cancel();
      }
    });
  });
}

// A tool of a dialog's toolbar by name.
inline platform::ui::Tool* tool(platform::ui::ToolBands* bar, const char* name) {
  return bar->tool(QStringLiteral("Principale"), QString::fromLatin1(name));
}

}  // namespace sqldialogs
