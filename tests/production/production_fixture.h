#pragma once
// The procedures of production engineering on a new installation as the program makes it, on
// both backends: the program started and logged in, the company's ARTICOLI and PRODUZ
// catalogs open for the cases' rows, the log-in's own boxes cleared.

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/ui/dialogs.h"
#include "tests/support/main_window.h"

namespace productiontest {

class ProductionTest : public ::testing::TestWithParam<platform::db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    started.start(GetParam());
    if (HasFatalFailure()) return;
    const core::Session& s = core::session();
    articoli = started.inst->open(s.PathDitta + "ARTICOLI.mdf");
    produz = started.inst->open(s.PathDitta + "PRODUZ.mdf");
    platform::ui::Dialogs::clearShown();
  }
  void TearDown() override {
    articoli.reset();
    produz.reset();
    started.stop();
  }
  // A production launch of job order `jobOrder` whose commitments count; its code.
  qlonglong addLaunch(qlonglong jobOrder = 0) {
    produz->Execute("INSERT INTO tbLanc (RIFCOMM, NUMERO, CARCOMP) VALUES (?, 0, 0)", {jobOrder});
    QSqlQuery q = produz->exec("SELECT MAX(CODLANC) FROM tbLanc");
    return q.next() ? q.value(0).toLongLong() : -1;
  }

  testsupport::LoggedInMain started;

 public:  // the cases of a table reach the catalogs through the fixture
  platform::db::Connection::Ptr articoli, produz;
};

}  // namespace productiontest
