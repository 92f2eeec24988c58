// The VAT of document rows as a person sets it, on a demo installation the program made: the
// "Iva" cell's picker clicked and a code chosen, or a rate typed into the cell and left with
// Enter, in the rows of a customer order and of an activity report; and the VAT of a row the
// article selection window writes into an order. A row's VAT code and rate always agree, its
// VAT-inclusive total follows its total, and a rate no VAT code has is refused with a message.

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "activities/amounts.h"
#include "activities/frmCCAtt.h"
#include "contracts/frmCContratti.h"
#include "lines/frmSeekA.h"
#include "orders/frmPrdPO.h"
#include "pickers/frmSeekXXX.h"
#include "tests/road/road.h"

namespace road {
namespace {

constexpr int kVatColumn = 15;  // "Iva" of both rows grids

// What a person does to the "Iva" cell of a row: a code chosen in its picker by the code's
// description, or a rate typed into it.
struct VatStep {
  bool pick;
  const char* text;  // the description typed into the picker's search, or the typed rate
};

// A row's VAT after the steps: rate, code and VAT-inclusive total as a factor of the row's total,
// as stored and shown; `refused` the message that names a rate no code has.
struct VatCase {
  const char* name;
  std::vector<VatStep> steps;
  double rate;
  int code;
  double vatFactor;
  const char* refused;
};

// The demo order's first row (100 MT at 1,50: 150,00 at 22%) and the activity report's row
// typed below (2 at a total of 100,00, at the report's 22%).
const VatCase kVatCases[] = {
    {"PickedCode", {{true, "IVA 10"}}, 10, 10, 1.10, nullptr},
    {"PickedBackTo22", {{false, "10"}, {true, "IVA 22"}}, 22, 22, 1.22, nullptr},
    {"TypedRate", {{false, "4"}}, 4, 4, 1.04, nullptr},
    // The row keeps the VAT it had.
    {"TypedRateOfNoCode", {{false, "7"}}, 0, 0, 0, "Record non trovato. (% Iva: 7)"},
    // Several codes have no VAT: a typed 0 takes the first of them, or keeps the row's own.
    {"TypedZero", {{false, "0"}}, 0, 1, 1, nullptr},
    {"TypedZeroKeepsTheRowsCode", {{true, "NON IMP. ART. 8"}, {false, "0"}}, 0, 8, 1, nullptr},
};

class RowVatTest : public RoadTest {
 protected:
  // The "Iva" cell of row `at` clicked, then its button, and `description` typed into the
  // picker's search and confirmed with "Conferma".
  void pickVat(ui::DataGrid* grid, int at, const QString& description) {
    const QModelIndex cell = grid->model()->index(at, kVatColumn);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(cell).center());
    settle();
    const QRect button = grid->buttonRect(at, kVatColumn);
    ASSERT_FALSE(button.isEmpty()) << "no button on the \"Iva\" cell";
    bool picked = false;
    whenShown<pickers::frmSeekXXX>([&](pickers::frmSeekXXX& p) {
      fill(p.MaskEdBox1, description);
      EXPECT_TRUE(p.DatXXX->recordset()->field("TIPO").Value().toString().startsWith(
          description, Qt::CaseInsensitive));
      tool(p.ActiveBar21, "Conferma");
      picked = true;
    });
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
    settle();
    EXPECT_TRUE(picked);
  }
  // The steps of a case on row `at` of `grid`; the boxes they showed.
  QStringList setVat(ui::DataGrid* grid, int at, const VatCase& c) {
    ui::Dialogs::clearShown();
    for (const VatStep& step : c.steps) {
      if (step.pick) {
        pickVat(grid, at, QString::fromUtf8(step.text));
      } else {
        testsupport::typeIntoCell(grid, at, kVatColumn, QString::fromUtf8(step.text));
        // A refused rate leaves its editor open: the person gives it up with Esc.
        if (QWidget* editor = grid->indexWidget(grid->model()->index(at, kVatColumn)))
          QTest::keyClick(editor, Qt::Key_Escape);
        settle();
      }
    }
    const QStringList boxes = boxTexts();
    ui::Dialogs::clearShown();
    return boxes;
  }
  // The rate, code and VAT-inclusive total row `at` of `grid` shows.
  struct ShownVat {
    double rate;
    int code;
    double vatTotal;
  };
  static ShownVat shownVat(const ui::DataGrid* grid, int at) {
    const auto cell = [&](int col) { return grid->model()->index(at, col).data(Qt::EditRole); };
    return {cell(kVatColumn).toDouble(), cell(activities::kColVatCode).toInt(),
            cell(activities::kColVatTotal).toDouble()};
  }
  // What a case leaves on a row of `total` that showed `before`, its boxes checked.
  static ShownVat expected(const VatCase& c, const ShownVat& before, double total,
                           const QStringList& boxes) {
    if (c.refused) {
      EXPECT_EQ(boxes, QStringList{QString::fromUtf8(c.refused)});
      return before;
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    return {c.rate, c.code, total * c.vatFactor};
  }
  // The rate, code and amounts row `at` of `grid` shows.
  static void expectShown(const ui::DataGrid* grid, int at, double rate, int code, double total,
                          double vatTotal) {
    const auto cell = [&](int col) { return grid->model()->index(at, col).data(Qt::EditRole); };
    EXPECT_DOUBLE_EQ(cell(kVatColumn).toDouble(), rate);
    EXPECT_EQ(cell(activities::kColVatCode).toInt(), code);
    EXPECT_DOUBLE_EQ(cell(activities::kColTotal).toDouble(), total);
    EXPECT_DOUBLE_EQ(cell(activities::kColVatTotal).toDouble(), vatTotal);
  }
  // The same as stored.
  void expectStored(const QString& file, const QString& table, qlonglong key, const QString& code,
                    double rate, int vatCode, double total, double vatTotal) {
    const QVariantMap r = row(file,
                              QStringLiteral("SELECT CODICE_IVA, ALIQCOD, PREZZ_VEND, PREZZ_IVATO "
                                             "FROM ") +
                                  table + QStringLiteral(" WHERE NUMERO_DOC = ? AND CODICE = ?"),
                              {key, code});
    ASSERT_FALSE(r.isEmpty()) << code.toStdString();
    EXPECT_DOUBLE_EQ(r.value("CODICE_IVA").toDouble(), rate);
    EXPECT_EQ(r.value("ALIQCOD").toInt(), vatCode);
    EXPECT_DOUBLE_EQ(r.value("PREZZ_VEND").toDouble(), total);
    EXPECT_DOUBLE_EQ(r.value("PREZZ_IVATO").toDouble(), vatTotal);
  }
};

// The rows of the demo firm's open customer order.
TEST_P(RowVatTest, AnOrderRowsVatCodeAndRateAgree) {
  for (const VatCase& c : kVatCases) {
    SCOPED_TRACE(c.name);
    auto* w = openFromMain<orders::frmPrdPO>("Contratti", "Ordini Cliente");
    ASSERT_NE(w, nullptr);
    const qlonglong key = w->DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong();
    clickTab(w->SSTab1, 1, true);
    ASSERT_EQ(w->RecBloccato(), -1) << "the card is not being edited";
    ASSERT_EQ(column(w->GridMovv, 2).value(0), QStringLiteral("CAVO-3G15"));
    const ShownVat before = shownVat(w->GridMovv, 0);
    const ShownVat want = expected(c, before, 150, setVat(w->GridMovv, 0, c));
    expectShown(w->GridMovv, 0, want.rate, want.code, 150, want.vatTotal);
    clickTab(w->SSTab1, 0);
    noBoxes("the order saved");
    expectStored(company("MOVIMENT.mdf"), QStringLiteral("tbMovvOC"), key,
                 QStringLiteral("CAVO-3G15"), want.rate, want.code, 150, want.vatTotal);
    closeWindows();
  }
}

// A row typed into a new activity report of the demo firm's contract.
TEST_P(RowVatTest, AnActivityRowsVatCodeAndRateAgree) {
  const QString yy = core::session().AnnoSuff;
  for (const VatCase& c : kVatCases) {
    SCOPED_TRACE(c.name);
    auto* w = openFromMain<contracts::frmCContratti>("Contratti", "Contratti");
    ASSERT_NE(w, nullptr);
    bool done = false;
    qlonglong key = 0;
    whenShown<activities::frmCCAtt>([&](activities::frmCCAtt& a) {
      tool(a.ActiveBarPrc, "Nuovo");
      ASSERT_EQ(a.SSTab1->Tab(), 1);
      key = a.DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong();
      ui::DataGrid* grid = a.GridMovv;
      // A row: its code and quantity on the add-new line, then its total.
      testsupport::typeIntoCell(grid, 0, activities::kColQuantity, QStringLiteral("2"));
      testsupport::typeIntoCell(grid, 0, activities::kColCode, QStringLiteral("RIC"));
      testsupport::typeIntoCell(grid, 0, activities::kColTotal, QStringLiteral("100"));
      ui::Dialogs::clearShown();
      expectShown(grid, 0, 22, 22, 100, 122);
      const ShownVat want = expected(c, {22, 22, 122}, 100, setVat(grid, 0, c));
      expectShown(grid, 0, want.rate, want.code, 100, want.vatTotal);
      clickTab(a.SSTab1, 0);
      noBoxes("the report saved");
      expectStored(company("CONTRATTI.mdf"), QStringLiteral("tbMovv") + yy, key,
                   QStringLiteral("RIC"), want.rate, want.code, 100, want.vatTotal);
      tool(a.ActiveBarPrc, "Uscita");
      done = true;
    });
    tool(w->ActiveBar31, "Attività");
    EXPECT_TRUE(done);
    closeWindows();
  }
}

// An article picked through the selection window into a new order of a customer at 22% (the
// demo's first customer; its articles are at 22% too): the row takes the customer's VAT where
// the company does not take it from the articles (tbConf IVAART), the article's where it does;
// the window shows the rate the row takes.
TEST_P(RowVatTest, AnArticleTakenIntoAnOrderTakesTheRowsVat) {
  const QString party = QStringLiteral("ROSSI IMPIANTI S.R.L.");
  for (const bool fromArticles : {false, true}) {
    SCOPED_TRACE(fromArticles ? "VAT from the articles" : "VAT from the counterparty");
    // The company's setting, as the log-in reads it.
    catalog(company("ANNI.mdf"))
        .exec(QStringLiteral("UPDATE tbConf SET IVAART = ?"), {fromArticles ? -1 : 0});
    core::session().IvaArt = fromArticles;
    auto* w = openFromMain<orders::frmPrdPO>("Contratti", "Ordini Cliente");
    ASSERT_NE(w, nullptr);
    tool(w->ActiveBarPrc, "Crea");
    noBoxes("a new order");
    const qlonglong key = w->DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong();
    pickCounterparty(party, [&] { press(w, Qt::Key_F3); });
    noBoxes("the order's customer");
    QString shownRate;
    bool entered = false;
    whenShown<lines::frmSeekA>([&](lines::frmSeekA& a) {
      fill(a.MaskEdBox6, QStringLiteral("INT-10A"));
      fill(a.MaskEdBox1, QStringLiteral("3"));
      shownRate = a.MaskEdBox8->text().trimmed();
      testsupport::click(a.Cmd1);
      settle();
      entered = true;
      if (a.isVisible()) press(&a, Qt::Key_Escape);
    });
    press(w, Qt::Key_F2);
    EXPECT_TRUE(entered);
    noBoxes("the order's row");
    EXPECT_EQ(shownRate, QStringLiteral("22"));
    clickTab(w->SSTab1, 0);
    noBoxes("the order saved");
    // 3 at the customer's list price of 2,40.
    expectStored(company("MOVIMENT.mdf"), QStringLiteral("tbMovvOC"), key,
                 QStringLiteral("INT-10A"), 22, 22, 7.2, 8.78);
    closeWindows();
  }
}

ZUMEL_BOTH_BACKENDS(RowVatTest);

}  // namespace
}  // namespace road
