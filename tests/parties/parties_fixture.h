#pragma once
// The tests of the counterparty master data and code tables on both backends: a fresh
// installation with the document tables, the tables of the pickers' neighbours and this area's
// own (its windows registered), message boxes scripted, a user logged in.

#include <gtest/gtest.h>

#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "parties/module.h"
#include "pickers/neighbours.h"
#include "tests/support/doc_fixture.h"

namespace testsupport {

class PartiesTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    pickers::registerNeighbourTables();
    parties::registerModule();
    core::Session& s = core::session();
    s.NomeUtente = QStringLiteral("ADMIN").leftJustified(15);
    s.IsoPaese = QStringLiteral("IT");
    s.FastExe = false;
    s.RicTab = false;
  }
  // The installation's dictionary in Italian, from the program's data.
  void loadTexts() {
    core::Session& s = core::session();
    s.ColLingua = QStringLiteral("1");
    s.Dizionario = QStringLiteral("Default");
    auto dict = inst->open(s.PathAltro + "DIZIONARI.mdf");
    ASSERT_TRUE(core::loadDictionary(*dict, core::dictionaryDataDir(), nullptr).isEmpty());
    ASSERT_EQ(core::DizionAC(1), 0);
  }
  static QStringList boxTexts() {
    QStringList out;
    for (const auto& b : platform::ui::Dialogs::shown()) out << b.text;
    return out;
  }
};

}  // namespace testsupport
