#pragma once
// The fixture of the counterparty panels' tests: the tables of the panels' neighbours and of
// this area declared, the session of a named user (record locks name their holder) with
// the designed placeholder, and the company's CLIENTI open.

#include "core/session/session.h"
#include "docengine/neighbours.h"
#include "parties/module.h"
#include "pickers/neighbours.h"
#include "pickers/seeka.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/ui/toolbands.h"
#include "print/neighbours.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/widgets.h"

namespace partiestest {

class PanelTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    docengine::registerNeighbourTables();
    pickers::registerNeighbourTables();
    pickers::registerSelectionTables();
    platform::db::schema::declare(print::neighbourTables());
    parties::registerModule();
    core::Session& s = core::session();
    s.FastExe = false;
    s.RicTab = false;
    s.AutoCda = QStringLiteral("NUOVO");
    s.NomeUtente = QStringLiteral("MARIO");
    clienti = inst->open(s.PathDitta + "CLIENTI.mdf");
  }
  void TearDown() override {
    core::session().FastExe = false;
    clienti.reset();
    DocumentTest::TearDown();
  }
  static QStringList boxTexts() { return testsupport::boxTexts(); }
  template <class Window>
  static platform::ui::Tool* tool(Window& w, const char* name) {
    return w.ActiveBar21()->tool("Principale", QLatin1String(name));
  }

  platform::db::Connection::Ptr clienti;
};

}  // namespace partiestest
