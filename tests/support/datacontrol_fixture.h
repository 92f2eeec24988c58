#pragma once
// A data control on a catalog of a temporary installation (SQLite or PostgreSQL), showing
// three rows of a test table, and a second connection that reads what was saved: the
// fixture of the data control's tests and of the widgets bound to it.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QVariant>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/schema.h"
#include "tests/support/backend.h"

namespace testsupport {

class DataControlTest : public ::testing::TestWithParam<platform::db::Backend> {
 protected:
  static void declareTables() {
    using platform::db::schema::ColType;
    platform::db::schema::TableDef t;
    t.family = "ARTICOLI";
    t.name = "tbDcTest";
    t.columns = {{"ID", ColType::Identity},
                 {"CODICE", ColType::Text, 20},
                 {"NOME", ColType::Text, 60},
                 {"QTA", ColType::Integer, 0, "0"},
                 {"FLAG", ColType::Integer, 0, "0"}};
    t.key = {"ID"};
    platform::db::schema::TableDef g;
    g.family = "ARTICOLI";
    g.name = "tbDcGroup";
    g.columns = {{"CODICE", ColType::Text, 20}, {"DESCR", ColType::Text, 40}};
    g.key = {"CODICE"};
    platform::db::schema::declare({t, g});
  }
  void SetUp() override {
    if (GetParam() == platform::db::Backend::PostgreSQL && !testsupport::pgAvailable())
      GTEST_SKIP() << "no PostgreSQL test cluster";
    declareTables();
    inst = std::make_unique<TempInstallation>(GetParam());
    path = inst->companyPath("001") + "ARTICOLI.mdf";
    other = inst->open(path);
    other->Execute(
        "INSERT INTO tbDcTest (CODICE, NOME, QTA, FLAG) VALUES ('A', 'Alfa', 1, 0), "
        "('B', 'Beta', 2, 1), ('C', 'Gamma', 3, 0)");
    other->Execute(
        "INSERT INTO tbDcGroup (CODICE, DESCR) VALUES ('A', 'uno'), ('B', 'due'), ('C', 'tre')");
    dat = std::make_unique<platform::db::DataControl>(nullptr, "DatDc");
    dat->setConnectionString(inst->connectionString(path));
    dat->setRecordSource("SELECT * FROM tbDcTest ORDER BY ID");
    dat->Refresh();
  }
  void TearDown() override {
    dat.reset();
    other.reset();
    inst.reset();
  }
  QVariant otherValue(const QString& sql) {
    QSqlQuery q = other->exec(sql);
    return q.next() ? q.value(0) : QVariant("<no row>");
  }

  std::unique_ptr<TempInstallation> inst;
  QString path;
  platform::db::Connection::Ptr other;
  std::unique_ptr<platform::db::DataControl> dat;
};

}  // namespace testsupport
