// A supplier's price brought into a job order's article row as a person brings it, on a new
// demo installation and on both backends: the row chosen on the card in edit, "Back-Order"
// clicked, the supplier button of the back-order dialog clicked, the supplier and the price
// level chosen in the supplier prices and confirmed. The row takes the supplier, its list
// price and discounts as the supplier keeps them and the net price with the row's currency
// factor; the card saves them when it is left.

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include "articles/frmSeekAF.h"
#include "joborders/frmDetRigBO.h"
#include "platform/ui/datagrid.h"
#include "tests/joborders/job_window.h"
#include "tests/joborders/row_insert.h"
#include "tests/support/line_entry.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using testsupport::boxTexts;

// The demo's tap (RUB-12), bought from supplier 2.
constexpr qlonglong kTap = 3;

// The supplier prices played once their modal show has started (a few turns of the event loop
// after the click that opens them).
void whenPricesShown(const std::function<void(articles::frmSeekAF&)>& act, int passes = 40) {
  QTimer::singleShot(0, [act, passes] {
    auto* f = qobject_cast<articles::frmSeekAF*>(QApplication::activeModalWidget());
    if (!f) {
      if (passes > 0) whenPricesShown(act, passes - 1);
      return;
    }
    act(*f);
  });
}

class JobOrderSupplierPrice : public testsupport::JobOrderWindowTest {
 protected:
  void SetUp() override {
    JobOrderWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    core::session().NumDecD = 2;
    articoli = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
    // The tap's prices of its two suppliers, as their price rows keep them: list price and
    // discounts of the first two levels and the net price of each.
    supplierPrice(1, "FORNITURE ELETTRICHE S.R.L.", 10, 25, 7.5, 9, 20, 7.2);
    supplierPrice(2, "IDRAULICA DEL NORD S.N.C.", 8, 30, 5.6, 7.5, 30, 5.25);
  }
  void TearDown() override {
    articoli.reset();
    JobOrderWindowTest::TearDown();
  }
  void supplierPrice(int supplier, const char* name, double list1, double discount1, double net1,
                     double list2, double discount2, double net2) {
    articoli->Execute(
        "INSERT INTO tbArtForn (NUMERO, CODICE_CF, NOMINATIVO, CODICE_CFC, DATA, QUANT_RIOR, CNT, "
        "PREZZ_LIST, SCONTO, PREZZ_ACQU, ACQ2B, PREZZ_LIS2, SCONTO2, PREZZ_ACQ2) "
        "VALUES (?, ?, ?, 0, ?, 1, ?, ?, ?, ?, 10, ?, ?, ?)",
        {kTap, supplier, QString::fromLatin1(name), core::session().DataLogin,
         supplier == 2 ? "x" : " ", list1, discount1, net1, list2, discount2, net2});
  }
  // The job order's tap row: 4 pieces from supplier 2 at 5.60 with a markup of 20, currency
  // factor 2; shown on the card in edit, the row current.
  qlonglong jobWithTap() {
    const qlonglong job = addJobOrder("ACQUISTI", {{"NOMIN_CF", "ROSSI"}, {"RICARSCON", 0}});
    testsupport::insertJobRow(*commesse, table("tbComm"),
                              {{"NUMERO_DOC", job},
                               {"TIPO", "A"},
                               {"NUMERO", kTap},
                               {"CODICE", "RUB-12"},
                               {"DESCRIZION", "RUBINETTO A SFERA 1/2"},
                               {"QUANTITA", 4},
                               {"QUANTITA1", 4},
                               {"QUANTITA2", 4},
                               {"PREZZ_ACQU", 5.6},
                               {"SCON_RICAR", 20},
                               {"PREZZ_SCONT", 13.44},
                               {"PREZZ_VEND", 53.76},
                               {"VALUTA", 2},
                               {"CODICE_IVA", 22},
                               {"CODICE_CF", 2},
                               {"RUN", 0}});
    if (!openForEditing(job)) return -1;
    // The row clicked.
    ui::DataGrid* grid = window->GridMovv;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 2)).center());
    testsupport::settle();
    return job;
  }
  // "Back-Order" clicked, the dialog's supplier button clicked and `act` played on the
  // supplier prices; the dialog then left with Esc. Whether the supplier prices showed.
  bool throughTheBackOrder(const std::function<void(articles::frmSeekAF&)>& act) {
    bool shown = false;
    testsupport::whenModalShown<joborders::frmDetRigBO>([&](joborders::frmDetRigBO& d) {
      testsupport::activate(&d);
      whenPricesShown([&](articles::frmSeekAF& f) {
        shown = true;
        act(f);
        if (f.isVisible()) testsupport::click(tool(f, "Uscita"));
      });
      testsupport::click(d.Command1);
      testsupport::settle();
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    testsupport::click(window->rowTool("Back-Order"));
    testsupport::settle();
    return shown;
  }
  static ui::Tool* tool(articles::frmSeekAF& f, const char* name) {
    return f.ActiveBar21()->tool(QStringLiteral("Principale"), QString::fromUtf8(name));
  }
  // The supplier's row clicked in the list and the level chosen in the price-level combo.
  static void chooseSupplier(articles::frmSeekAF& f, const QString& supplier, int level) {
    // The window is active, with its list read, before the user's click.
    testsupport::activate(&f);
    testsupport::settle();
    ui::DataGrid* grid = f.GridSeekAF();
    const db::RecordsetPtr rs = f.DatSeekAF()->recordset();
    int row = 0;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext(), ++row)
      if (rs->field("NOMINATIVO").Value().toString().trimmed() == supplier) break;
    ASSERT_FALSE(rs->eof()) << supplier.toStdString();
    const QRect cell = grid->visualRect(grid->model()->index(row, 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    testsupport::settle();
    ui::Tool* levels = tool(f, "Listino Acquisto");
    auto* box = qobject_cast<QComboBox*>(levels->widget());
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(level);
    Q_EMIT box->activated(level);
    testsupport::settle();
  }
  QStringList stored(qlonglong job) const {
    return read(
        "SELECT CODICE_CF, PREZZ_ACQU, SCON_RICAR, SCONTO1, SCONTO2, PREZZ_SCONT, "
        "PREZZ_VEND, PREZZ_IVATO, QUANTITA1 FROM " +
            table("tbComm") + " WHERE NUMERO_DOC = ?",
        {job});
  }

  db::ConnectionPtr articoli;
};

TEST_P(JobOrderSupplierPrice, TheBackOrderDialogsSupplierPricesPriceTheRow) {
  struct Case {
    const char* name;
    const char* supplier;
    int level;  // the combo's item: 0 the first level, 1 the second
    QStringList stored;
  };
  const Case cases[] = {
      // 9.00 less 20 % is 7.20, times the factor 2: 14.40, 57.60 for 4, 70.27 with VAT.
      {"another supplier's second level",
       "FORNITURE ELETTRICHE S.R.L.",
       1,
       {"1|9|20|0|0|14.4|57.6|70.27|4"}},
      // 8.00 less 30 % is 5.60: 11.20, 44.80 for 4, 54.66 with VAT.
      {"the row's own supplier's first level",
       "IDRAULICA DEL NORD S.N.C.",
       0,
       {"2|8|30|0|0|11.2|44.8|54.66|4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    commesse->Execute("DELETE FROM " + table("tbComm"));
    const qlonglong job = jobWithTap();
    ASSERT_GT(job, 0) << boxTexts().join(" | ").toStdString();
    ASSERT_TRUE(window->rowTool("Back-Order")->enabled());
    ui::Dialogs::clearShown();
    const bool shown = throughTheBackOrder([&](articles::frmSeekAF& f) {
      chooseSupplier(f, QString::fromLatin1(c.supplier), c.level);
      testsupport::click(tool(f, "Conferma Listino"));
      testsupport::settle();
      EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    clickTab(0);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(stored(job), c.stored);
    testsupport::closeAndDelete(window);
    testsupport::settle();
  }
}

// The supplier prices left with "Uscita" change nothing in the row.
TEST_P(JobOrderSupplierPrice, LeavingTheSupplierPricesKeepsTheRow) {
  const qlonglong job = jobWithTap();
  ASSERT_GT(job, 0) << boxTexts().join(" | ").toStdString();
  const QStringList before = stored(job);
  const bool shown = throughTheBackOrder([&](articles::frmSeekAF& f) {
    chooseSupplier(f, QStringLiteral("FORNITURE ELETTRICHE S.R.L."), 1);
    testsupport::click(tool(f, "Uscita"));
  });
  EXPECT_TRUE(shown);
  clickTab(0);
  EXPECT_EQ(stored(job), before);
}

ZUMEL_BOTH_BACKENDS(JobOrderSupplierPrice);

}  // namespace
