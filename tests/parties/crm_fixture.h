#pragma once
// The CRM view opened by the main window's tool "CRM" on a new installation of either backend,
// with what its tests share: the view, the filters typed into it, the company's catalogs and
// the documents written into them.

#include <gtest/gtest.h>

#include <QPointer>
#include <utility>
#include <vector>

#include "core/windows/formaperti.h"
#include "parties/frmCliFor.h"
#include "platform/db/schema.h"
#include "platform/ui/maskedbox.h"
#include "tests/parties/counterparty_window_fixture.h"
#include "tests/support/doc_fixture.h"

namespace crmtest {

using testsupport::boxTexts;
using testsupport::insertRow;
using testsupport::settle;
namespace ui = platform::ui;
namespace db = platform::db;

class CrmViewTest : public cfwindow::CfWindowTest {
 protected:
  void SetUp() override {
    cfwindow::CfWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    prepare();
  }
  // What a suite adds to the installation before its cases.
  virtual void prepare() {}
  void TearDown() override {
    for (auto& [path, cn] : catalogs) cn->Close();
    catalogs.clear();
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
  platform::db::Connection::Ptr catalog(const char* name) {
    const QString path = core::session().PathDitta + QLatin1String(name) + QStringLiteral(".mdf");
    for (auto& [p, cn] : catalogs)
      if (p == path) return cn;
    catalogs.push_back({path, inst->open(path)});
    return catalogs.back().second;
  }
  // A document of `table` in catalog `database` for counterparty `cf`.
  void doc(const char* database, const QString& table, int number, int cf,
           const QVariantMap& values = {}) {
    platform::db::Connection::Ptr cn = catalog(database);
    platform::db::schema::ensureTable(*cn, table);
    // Its rows table: "tbMov" + "v", "tbCom" + "m", "tbPrv" + "v" before the rest of the name.
    platform::db::schema::ensureTable(*cn, table.left(5) + table.at(4) + table.mid(5));
    QVariantMap v{{"NUMERO_DOC", number}, {"NUMERO", number}, {"CODICE_CF", cf},
                  {"DATA", "15032025"},   {"RUNDOC", 0},      {"NOMIN_CF", "ROSSI"}};
    for (auto it = values.begin(); it != values.end(); ++it) v.insert(it.key(), it.value());
    testsupport::insertRow(*cn, table, v);
  }

  QPointer<parties::frmCliFor> view;
  std::vector<std::pair<QString, platform::db::Connection::Ptr>> catalogs;
};

}  // namespace crmtest
