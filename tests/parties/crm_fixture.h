#pragma once
// The CRM view opened by the main window's tool "CRM" on a new installation of either backend,
// with what its tests share: the view, the filters typed into it.

#include <gtest/gtest.h>

#include <QPointer>

#include "core/windows/formaperti.h"
#include "parties/frmCliFor.h"
#include "platform/ui/maskedbox.h"
#include "tests/parties/counterparty_window_fixture.h"

namespace crmtest {

using testsupport::boxTexts;
using testsupport::settle;
namespace ui = platform::ui;

class CrmViewTest : public cfwindow::CfWindowTest {
 protected:
  void TearDown() override {
    if (view) {
      view->close();
      settle();
    }
    core::session().FastExe = false;
    core::session().QrySelCF = false;
    cfwindow::CfWindowTest::TearDown();
  }
  parties::frmCliFor* openView() {
    ui::Tool* crm = mainTool("CRM", "Contratti");
    EXPECT_TRUE(crm->enabled());
    crm->click();
    settle();
    view = qobject_cast<parties::frmCliFor*>(core::formAperti().find("Cinquantcin"));
    EXPECT_NE(view, nullptr) << boxTexts().join(QStringLiteral(" | ")).toStdString();
    if (view) {
      EXPECT_TRUE(view->isVisible());
    }
    return view;
  }
  static void filter(parties::frmCliFor* w, const char* category, const char* zone,
                     const char* type, const char* code, const char* name) {
    w->MaskEdBox23->setText(QString::fromUtf8(category));
    w->MaskEdBox24->setText(QString::fromUtf8(zone));
    w->MaskEdBox1->setText(QString::fromUtf8(type));
    w->MaskEdBox11->setText(QString::fromUtf8(code));
    w->MaskEdBox12->setText(QString::fromUtf8(name));
  }
  QPointer<parties::frmCliFor> view;
};

}  // namespace crmtest
