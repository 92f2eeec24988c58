#pragma once
// The batch runs window's tests: a fresh installation on both backends with the window's
// modules registered and the working year 2025, Italian dates, working date 15-03-25.

#include <QList>
#include <tuple>

#include "accounting/module.h"
#include "core/data/yeartables.h"
#include "core/session/session.h"
#include "docengine/schema.h"
#include "pickers/neighbours.h"
#include "print/module.h"
#include "tests/support/doc_fixture.h"

namespace testsupport {

// A print module of `letter` in XIMPOSTAZ: one copy, no preview, 12 lines an inch, and one
// field per (kind, field, line, width): "T" a text, "E" a header field, "I" the rows' field
// (ten rows).
inline void definePrintModule(platform::db::Connection& ximpostaz, const char* letter,
                              const QList<std::tuple<const char*, const char*, int, int>>& fields) {
  insertRow(ximpostaz, "tbMConf",
            {{"MODD", 1},
             {"CNT1", letter},
             {"NUMCOPIE", 1},
             {"CNT2", -1},
             {"PRVW", 0},
             {"PIVA", -1},
             {"PIVA1", -1},
             {"POLLICI", 12}});
  int n = 0;
  for (const auto& [kind, campo, line, width] : fields)
    insertRow(ximpostaz, "tbModuli",
              {{"MODD", 1},
               {"CNT1", letter},
               {"CNT0", ++n},
               {"CNT2", -1},
               {"CNT3", kind},
               {"CAMPO", campo},
               {"INIZIO_RIG", line},
               {"INIZIO_COL", 1},
               {"COLONNE", width},
               {"RIGHE", QLatin1String(kind) == QLatin1String("I") ? 10 : 0},
               {"COMPRESSO", 0}});
}

class BatchWindowTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    enterBatchSession();
    // The working year's tables, as the log-in makes them.
    docengine::registerYearTables();
    ASSERT_EQ(core::makeYearTables(core::session().AnnoSuff), QString());
  }
  // The window's modules and the session of the working year (also in a child process).
  static void enterBatchSession() {
    pickers::registerNeighbourTables();
    print::registerModule();
    accounting::registerModule();
    core::Session& s = core::session();
    s.NomeUtente = QStringLiteral("TEST");
    s.AnnoSuff = QStringLiteral("25");
    s.IsoPaese = QStringLiteral("IT");
    s.DataLogin = QStringLiteral("150325");
  }
};

}  // namespace testsupport
