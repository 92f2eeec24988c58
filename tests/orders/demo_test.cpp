// The sample firm of a demo installation through the order window: its open customer order is
// fulfilled into a delivery note of the main book with the sale causal, and the stock the
// order committed leaves the main deposit, on both backends.
#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "orders/frmEvas.h"
#include "orders/frmPrdPO.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "shell/princcc.h"
#include "tests/support/main_window.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

class DemoFirmOrder : public ::testing::TestWithParam<platform::db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    // The set-up run again as a demo one adds the sample firm to the new installation.
    started.start(GetParam(), [this] {
      shell::InstallationOptions o = testsupport::installationOptions(GetParam());
      o.demo = true;
      ASSERT_EQ(shell::createInstallation(o), QString());
    });
  }
  void TearDown() override {
    if (window) {
      // Leaving the card saves it and gives its lock back.
      if (window->SSTab1->Tab() == 1) window->SSTab1->setTab(0);
      testsupport::closeAndDelete(window);
    }
    started.stop();
  }
  // The first three columns of what `sql` reads in the company's catalog `file`.
  QStringList rows(const char* file, const QString& sql) {
    auto cn = started.inst->open(core::session().PathDitta + QLatin1String(file));
    QSqlQuery q = cn->exec(sql);
    QStringList out;
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < 3; ++i) cells << q.value(i).toString().trimmed();
      out << cells.join('|');
    }
    return out;
  }

  testsupport::LoggedInMain started;
  orders::frmPrdPO* window = nullptr;
};

TEST_P(DemoFirmOrder, TheOpenOrderIsDeliveredWithItsStock) {
  if (IsSkipped() || HasFatalFailure()) return;
  started.main->ActiveBarPrc->tool("Contratti", "Ordini Cliente")->click();
  testsupport::settle();
  window = qobject_cast<orders::frmPrdPO*>(core::formAperti().find("Sei"));
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->DatMov->recordset()->RecordCount(), 1);
  window->SSTab1->setTab(1);
  window->OnOff(true);
  ASSERT_EQ(window->RecBloccato(), -1);
  platform::ui::Dialogs::clearShown();
  // The dialog proposes a delivery note of the main book under the sale causal.
  testsupport::whenModalShown<orders::frmEvas>([](orders::frmEvas& d) { d.ConfermaEvas(); });
  window->ActiveBarPrc->tool(core::kBand, "Evasione")->click();
  testsupport::settle();
  EXPECT_TRUE(testsupport::boxTexts().join(" | ").startsWith(core::DizionMsg(43)))
      << testsupport::boxTexts().join(" | ").toStdString();
  const QString yy = QString::number(QDate::currentDate().year() % 100).rightJustified(2, '0');
  EXPECT_EQ(
      rows("BOLLE.mdf", "SELECT h.CODICE_CAUS, h.CODICE_CF, h.NOMIN_CF FROM tbMov" + yy + " h"),
      QStringList{"5|1|ROSSI IMPIANTI S.R.L."});
  EXPECT_EQ(rows("BOLLE.mdf", "SELECT CODICE, QUANTITA, RIFOCF FROM tbMovv" + yy +
                                  " WHERE NUMERO > 0 ORDER BY "
                                  "SQZ"),
            (QStringList{"CAVO-3G15|100|1", "INT-10A|10|1"}));
  EXPECT_EQ(rows("ARTICOLI.mdf", "SELECT NUMERO, QUANTITA, IMPEGNATO FROM tbArt ORDER BY NUMERO"),
            (QStringList{"1|400|0", "2|70|0", "3|40|0"}));
  EXPECT_EQ(rows("ARTICOLI.mdf", "SELECT NUMERO, QUANTITA, IMPEGNATO FROM tbSituaz ORDER BY SQZ"),
            (QStringList{"1|400|0", "2|70|0", "3|40|0"}));
  EXPECT_TRUE(window->CheckEvs->isChecked());
}

ZUMEL_BOTH_BACKENDS(DemoFirmOrder);

}  // namespace
