#pragma once
// The batch runs window's tests: a fresh installation on both backends with the window's
// modules registered and the working year 2025, Italian dates, working date 15-03-25.

#include "accounting/module.h"
#include "core/session/session.h"
#include "pickers/neighbours.h"
#include "print/module.h"
#include "tests/support/doc_fixture.h"

namespace testsupport {

class BatchWindowTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    pickers::registerNeighbourTables();
    print::registerModule();
    accounting::registerModule();
    core::Session& s = core::session();
    s.AnnoSuff = QStringLiteral("25");
    s.IsoPaese = QStringLiteral("IT");
    s.DataLogin = QStringLiteral("150325");
  }
};

}  // namespace testsupport
