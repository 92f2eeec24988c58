#pragma once
// The tests of the counterparty master data and code tables on both backends: a fresh
// installation with the document tables, the tables of the pickers' neighbours and this area's
// own (its windows registered), message boxes scripted, a user logged in.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "parties/module.h"
#include "pickers/neighbours.h"
#include "print/frmSttpV.h"
#include "print/stamprpt.h"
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
    loadTexts();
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
  // "Stampa" of a list window: the report viewers it left open, closed again; each one's
  // template path (lower case).
  static QStringList shownReports() {
    QStringList out;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<print::frmSttpV*>(top); v && v->isVisible()) {
        out << v->Text1->text().toLower();
        v->close();
      }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return out;
  }
  // The shipped report templates in the installation's shared folder.
  static void installReports() {
    core::Session& s = core::session();
    s.PathStampe = s.PathCondivisa + QStringLiteral("STAMPE\\");
    ASSERT_EQ(print::installReportTemplates(s.PathCondivisa), QString());
  }
  static QStringList boxTexts() {
    QStringList out;
    for (const auto& b : platform::ui::Dialogs::shown()) out << b.text;
    return out;
  }
};

}  // namespace testsupport
