#pragma once
// The commercial area's management dialog in tests: "Gestione" clicked and the dialog worked
// while it is shown, or an option chosen and confirmed.

#include <QFile>
#include <QRadioButton>
#include <QStringEncoder>
#include <functional>
#include <vector>

#include "articles/schema.h"
#include "core/session/session.h"
#include "crm/frmCCAreaMnt.h"
#include "tests/crm/crm_fixture.h"
#include "tests/support/modal_show.h"

namespace testsupport {

class ManagementFixture : public AreaTest {
 protected:
  void SetUp() override {
    AreaTest::SetUp();
    if (IsSkipped()) return;
    articles::registerSchema();
    ximpostaz = inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
  }
  void TearDown() override {
    ximpostaz.reset();
    AreaTest::TearDown();
  }

  // A field of a stored layout: CAMPO, COLONNA, LUNGHEZZA, TIPOCAMPO, FORMATO, INTEGRAT.
  struct LayoutField {
    QString column;
    int start = 0;
    int length = 0;
    QString kind = QStringLiteral("C");
    QVariant format;
    QVariant integrat;
  };
  // The layout of kind `kind` for `direction` with its fields in order.
  void addLayout(const QString& kind, const QString& direction, int delimited,
                 const QVariant& separator, const QString& path, int apostropheToBlank,
                 const std::vector<LayoutField>& fields) {
    insertRow(*ximpostaz, "tbImEx",
              {{"TIPOTABELLA", kind},
               {"IMPEXP", direction},
               {"SEPCAMP", delimited},
               {"SEPCAMPD", separator},
               {"PATHH", path},
               {"SOSTAPIC", apostropheToBlank}});
    QSqlQuery q = ximpostaz->exec("SELECT MAX(NUMERO) FROM tbImEx");
    ASSERT_TRUE(q.next());
    const qlonglong number = q.value(0).toLongLong();
    q.finish();
    for (const LayoutField& f : fields)
      insertRow(*ximpostaz, "tbImExx",
                {{"NUMERO", number},
                 {"CAMPO", f.column},
                 {"COLONNA", f.start},
                 {"LUNGHEZZA", f.length},
                 {"TIPOCAMPO", f.kind},
                 {"FORMATO", f.format},
                 {"INTEGRAT", f.integrat}});
  }
  // A text file in the Windows code page with CR LF line ends.
  static void writeAnsi(const QString& native, const QStringList& lines) {
    QFile f(native);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QStringEncoder ansi("windows-1252");
    for (const QString& l : lines) f.write(ansi(l + "\r\n"));
  }

  // "Gestione" clicked; `act` works the dialog while it is shown.
  void gestione(std::function<void(crm::frmCCAreaMnt&)> act) {
    bool shown = false;
    testsupport::whenModalShown<crm::frmCCAreaMnt>([&](crm::frmCCAreaMnt& d) {
      shown = true;
      act(d);
    });
    window->ActiveBarPrc_ToolClick("Gestione");
    EXPECT_TRUE(shown);
  }
  // The option chosen and confirmed.
  void run(int option, std::function<void(crm::frmCCAreaMnt&)> fill = {}) {
    gestione([option, fill](crm::frmCCAreaMnt& d) {
      d.options()[size_t(option - 1)]->click();
      if (fill) fill(d);
      d.Conferma();
    });
  }

  platform::db::Connection::Ptr ximpostaz;
};

}  // namespace testsupport
