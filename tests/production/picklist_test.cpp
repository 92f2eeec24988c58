// The pick lists on a new installation, both backends: the working year's tables of pick-list
// rows, note records and non-conformities exist with the columns their procedures use.

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "core/session/session.h"
#include "platform/db/connection.h"
#include "tests/production/production_fixture.h"

namespace {

class PickListTables : public productiontest::ProductionTest {};

TEST_P(PickListTables, TheWorkingYearHasThemFromTheInstallation) {
  const core::Session& s = core::session();
  auto commesse = started.inst->open(s.PathDitta + "COMMESSE.mdf");
  const QString yy = s.AnnoSuff;
  commesse->Execute("INSERT INTO tbLista" + yy +
                    " (NUMERO_DOC, CODICE1, CODCENTROC4, COSTOCNS4, STMPREC, RIFCOMM) VALUES "
                    "(7, 'PEZZO', 3, 1.5, 1, 123456)");
  QSqlQuery q = commesse->exec("SELECT SQZ, UNITA_MIS2, TEMPOCNS1 FROM tbLista" + yy +
                               " WHERE NUMERO_DOC = 7");
  ASSERT_TRUE(q.next());
  EXPECT_GT(q.value(0).toLongLong(), 0);  // the database gives the row its key
  EXPECT_EQ(q.value(1).toDouble(), 1.0);
  commesse->Execute("INSERT INTO tbListaNote" + yy + " (NUMERO_DOC, TIPO) VALUES (7, 'A')");
  produz->Execute("INSERT INTO tbXNC" + yy +
                  " (DTAPERT, TIPONC, CODICENC, CODICECAUS, COSTOFISSO, FLAGALERT) VALUES "
                  "('010124', 'Reclamo', 1, 2, 3.5, 1)");
  QSqlQuery nc = produz->exec("SELECT NUMREG FROM tbXNC" + yy);
  ASSERT_TRUE(nc.next());
  EXPECT_GT(nc.value(0).toLongLong(), 0);
  auto varie = started.inst->open(s.PathAltro + "VARIE.mdf");
  varie->exec("SELECT CODICE FROM tbLotti");
  varie->exec("SELECT DISATT FROM tbMateriali");
  produz->exec("SELECT DATA, SPPR, ESCL FROM tbSdPrd");
}

ZUMEL_BOTH_BACKENDS(PickListTables);

}  // namespace
