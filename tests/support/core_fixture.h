/*
 * Gives a parameterised test its own installation, opened on the backend that is the test's
 * parameter. SetUp builds it, declares the tables and fills the global session and dialog script;
 * TearDown undoes this with the installation last. Tests then seed data through customers() and
 * read the message boxes through boxes() or boxTexts().
 */
#pragma once
// A temporary installation on one backend with the core's tables declared, a few tables of
// the tests' own, and scripted dialogs.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "core/data/schema.h"
#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/printers.h"
#include "tests/support/test_tables.h"
#include "tests/support/widgets.h"

namespace coretest {

using platform::db::Backend;

class CoreDbTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    inst = std::make_unique<testsupport::TempInstallation>(GetParam());
    core::registerSchema();
    declareTestTables();
    core::Session& s = core::session();
    s.NomeUtente = QStringLiteral("ADMIN");
    s.NomeHost = QStringLiteral("WS01");
    platform::ui::Dialogs::startScript();
    // The list of shown boxes is static, so without this a test could count boxes left by an
    // earlier one.
    platform::ui::Dialogs::clearShown();
  }
  void TearDown() override {
    platform::ui::Dialogs::stopScript();
    // The session outlives the test; its dictionary connection is dropped before the installation
    // it may belong to.
    core::session().CnDizion.reset();
    inst.reset();
  }

  static const std::vector<platform::ui::ShownBox>& boxes() {
    return platform::ui::Dialogs::shown();
  }
  static QStringList boxTexts() { return testsupport::boxTexts(); }

  // The company-001 customers catalog with rows (CODICE, NOMINATIVO, CITTA).
  platform::db::Connection::Ptr customers(
      const QList<std::tuple<int, QString, QString>>& rows) const {
    auto cn = inst->open(clientiPath());
    // A second call replaces the rows of the first, and an empty list leaves the table empty.
    cn->Execute(QStringLiteral("DELETE FROM tbClienti"));
    for (const auto& [code, name, city] : rows)
      cn->Execute(
          QStringLiteral("INSERT INTO tbClienti (CODICE, NOMINATIVO, CITTA) VALUES (?, ?, ?)"),
          {code, name, city});
    return cn;
  }
  // PathDitta must already end with a separator, since the file name is appended directly.
  static QString clientiPath() { return core::session().PathDitta + "CLIENTI.mdf"; }

  std::unique_ptr<testsupport::TempInstallation> inst;
};

}  // namespace coretest
