// The quantity formula on a real order row of both backends: the formula dialog shown over a
// host with the scroll bar and the row's bound quantity and price boxes, the formula settings
// of the company, the multiplying-factor modes, the ways out of the dialog, and the one step
// of the formula on its own.

#include "docdialogs/qtaformula.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "core/text/dizion.h"
#include "pickers/frmSeekX1.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/docdialogs/dialog_fixture.h"
#include "tests/support/widgets.h"

namespace {

using pickers::frmSeekX1;
using platform::db::Backend;
namespace ui = platform::ui;

// The line a formula works on: the scroll bar and the row's quantity and price boxes, bound
// to QUANTITA and PREZZ_ACQU of one order row; the bar runs the formula as a caller's does.
struct QtaHost {
  // Parent of the bar, the boxes and the data control, which Qt deletes along with it. The raw
  // pointers below therefore need no cleanup of their own.
  QWidget window;
  QScrollBar* HScroll1;
  ui::MaskEdBox* MaskEdBox5;
  ui::MaskEdBox* MaskEdBox37;
  platform::db::DataControl* DatMovv;
  QStringList finished;  // the quantity box's text at each of its edit-finished runs

  QtaHost(const QString& connection, const QString& rowsTable, qlonglong doc) {
    auto* layout = new QVBoxLayout(&window);
    HScroll1 = new QScrollBar(Qt::Horizontal, &window);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    // The bar rests at 0 and its value is the request: -1 asks for a quantity formula and +1 for a
    // price formula. The formula has to bring it back to 0, or setting the same value again would
    // raise no valueChanged.
    HScroll1->setRange(-1, 1);
    MaskEdBox5 = new ui::MaskEdBox(&window, QStringLiteral("MaskEdBox5"));
    MaskEdBox37 = new ui::MaskEdBox(&window, QStringLiteral("MaskEdBox37"));
    for (QWidget* w : std::initializer_list<QWidget*>{HScroll1, MaskEdBox5, MaskEdBox37})
      layout->addWidget(w);
    DatMovv = new platform::db::DataControl(&window, QStringLiteral("DatMovv"));
    DatMovv->setConnectionString(connection);
    DatMovv->setRecordSource("SELECT * FROM " + rowsTable +
                             " WHERE NUMERO_DOC = " + QString::number(doc));
    // The recordset is opened before the boxes are bound, so the bindings find the row's fields in
    // place.
    DatMovv->Refresh();
    ui::FieldBinding::bind(MaskEdBox5, DatMovv, QStringLiteral("QUANTITA"));
    ui::FieldBinding::bind(MaskEdBox37, DatMovv, QStringLiteral("PREZZ_ACQU"));
    QObject::connect(MaskEdBox5, &QLineEdit::editingFinished, &window,
                     [this] { finished << MaskEdBox5->boundText(); });
    QObject::connect(HScroll1, &QScrollBar::valueChanged, &window, [this] {
      // This host has no previous-quantity box and no article row, hence the two null arguments.
      // The call returns only when the dialog has ended, so a setValue on the bar blocks for as
      // long as the dialog is open.
      docdialogs::CalcQtaLst(HScroll1, MaskEdBox5, MaskEdBox37, nullptr, nullptr);
    });
    window.show();
  }
  // Reads the field from the recordset the boxes are bound to, without a new query of the table,
  // so the tests see a value once the formula has handed it to the bound field.
  QVariant row(const char* column) const { return DatMovv->recordset()->field(column).Value(); }
};

// Runs `act` on the formula dialog once its modal show has started; false when none showed.
// A dialog still shown after `act` is left with its exit tool.
bool qtaWhenShown(const std::function<void()>& open, const std::function<void(frmSeekX1&)>& act) {
  // The flags and the polling function are shared because a queued timer call can still run after
  // this function has returned. Plain locals would be gone by then.
  auto shown = std::make_shared<bool>(false);
  auto done = std::make_shared<bool>(false);
  // The function keeps only a weak pointer to itself, since a strong one would form a cycle and
  // never be freed. The queued timer call holds the strong pointer that keeps it alive until the
  // next look.
  auto look = std::make_shared<std::function<void()>>();
  *look = [shown, done, act, weak = std::weak_ptr<std::function<void()>>(look)] {
    // Once `open` has returned, a look still in the queue must not seize a dialog shown by a later
    // call.
    if (*done) return;
    auto* d = qobject_cast<frmSeekX1*>(QApplication::activeModalWidget());
    if (!d) {
      // No formula dialog yet, or another modal window is on top: look again on the next pass of
      // the event loop.
      if (auto again = weak.lock()) QTimer::singleShot(0, [again] { (*again)(); });
      return;
    }
    *shown = true;
    act(*d);
    if (d->isVisible()) d->Uscita_Click();
  };
  // Queued before `open` because `open` blocks in the dialog's own event loop, and that loop is
  // what runs the look.
  QTimer::singleShot(0, [look] { (*look)(); });
  open();
  *done = true;
  return *shown;
}

// The three values typed, each box left as with Tab (the dialog checks a box as it is left).
void qtaEnter(frmSeekX1& d, const char* value1, const char* value2, const char* value3) {
  const std::pair<ui::MaskEdBox*, const char*> values[] = {
      {d.MaskEdBox1, value1}, {d.MaskEdBox2, value2}, {d.MaskEdBox3, value3}};
  for (const auto& [box, value] : values) {
    testsupport::focusAndType(box, QString::fromUtf8(value));
    testsupport::leave(box);
  }
}

// How the user leaves the dialog.
enum class QtaWayOut { Confirm, ConfirmRefusedThenExit, Exit, Escape };

// One formula run: the request, mode, settings and typed values going in, then what the row, the
// boxes and the dialog must show afterwards.
struct QtaCase {
  const char* name;
  int request;  // -1 quantity, +1 price
  int mode;     // NoFatMlt
  // A null value stores the row with an empty quantity, which differs from 0: a formula then has
  // nothing to work on and the field must stay empty.
  QVariant quantity;
  // The numbers are positions in the dialog's operator lists: 0 is "+", 1 is "-", 2 is "*" and 3
  // is "/". Modes with factors can override them.
  int operator1;  // OPERAT1 and OPERAT2 of the settings
  int operator2;
  const char* value1;
  const char* value2;
  const char* value3;
  QtaWayOut wayOut;
  // False when the request must end before a dialog shows, as with a disabled target box. The
  // typed values and the way out are then never used.
  bool dialog;
  QVariant quantityAfter;
  double priceAfter;
  // The test only asks whether this is zero. Any other value means that exactly one box with the
  // fixed text "Record bloccato" is expected.
  int message = 0;  // the box shown instead of the dialog
  // Applies to the box the request aims at: the quantity box for -1, the price box for +1.
  bool targetEnabled = true;
};

constexpr double kQtaPrice = 7;
// Held as a double so that comparing it with the expected quantities compares like with like. The
// table below copies it during initialisation, so it has to be defined above that table.
const QVariant kQtaFive = 5.0;

// The typed values are combined first and the quantity is multiplied by the outcome. With 2, 3 and
// 4 under "*" and "+", 2 * 3 + 4 = 10 and 5 * 10 = 50. With 1 / 3 the quantity is 1.666..., stored
// as 1.67. Mode 5 stores 2 * 3 = 6 in place of the 5, and mode 3 drops the 4 and gives 5 * 6 = 30.
// A price is replaced by the outcome, unrounded: 1 / 3, with the old 7 playing no part.
const QtaCase kQtaCases[] = {
    {"QuantityTimesValues", -1, 0, kQtaFive, 2, 0, "2", "3", "", QtaWayOut::Confirm, true, 30.0,
     kQtaPrice},
    {"ThirdValueWithTheSecondOperator", -1, 0, kQtaFive, 2, 0, "2", "3", "4", QtaWayOut::Confirm,
     true, 50.0, kQtaPrice},
    {"QuantityRoundedToItsDecimals", -1, 0, kQtaFive, 3, 0, "1", "3", "", QtaWayOut::Confirm, true,
     1.67, kQtaPrice},
    {"ModeFiveReplacesTheQuantity", -1, 5, kQtaFive, 0, 0, "2", "3", "", QtaWayOut::Confirm, true,
     6.0, kQtaPrice},
    {"ModeThreeIgnoresTheThirdValue", -1, 3, kQtaFive, 0, 0, "2", "3", "4", QtaWayOut::Confirm,
     true, 30.0, kQtaPrice},
    {"DivisionByANegativeWritesNothing", -1, 0, kQtaFive, 3, 0, "2", "-4", "", QtaWayOut::Confirm,
     true, kQtaFive, kQtaPrice},
    {"DivisionByZeroIsNotConfirmed", -1, 0, kQtaFive, 3, 0, "2", "0", "",
     QtaWayOut::ConfirmRefusedThenExit, true, kQtaFive, kQtaPrice},
    {"EmptyQuantityGetsNothing", -1, 0, QVariant(), 2, 0, "2", "3", "", QtaWayOut::Confirm, true,
     QVariant(), kQtaPrice},
    {"ExitToolWritesNothing", -1, 0, kQtaFive, 2, 0, "2", "3", "", QtaWayOut::Exit, true, kQtaFive,
     kQtaPrice},
    {"EscWritesNothing", -1, 0, kQtaFive, 2, 0, "2", "3", "", QtaWayOut::Escape, true, kQtaFive,
     kQtaPrice},
    {"PriceUnrounded", 1, 0, kQtaFive, 3, 0, "1", "3", "", QtaWayOut::Confirm, true, kQtaFive,
     1.0 / 3.0},
    {"PriceInModeFiveRefused", 1, 5, kQtaFive, 2, 0, "2", "3", "", QtaWayOut::Confirm, false,
     kQtaFive, kQtaPrice, 87},
    {"DisabledQuantityBox", -1, 0, kQtaFive, 2, 0, "2", "3", "", QtaWayOut::Confirm, false,
     kQtaFive, kQtaPrice, 0, false},
    {"DisabledPriceBox", 1, 0, kQtaFive, 2, 0, "2", "3", "", QtaWayOut::Confirm, false, kQtaFive,
     kQtaPrice, 0, false},
};

class QtaFormulaBase : public dialogtest::DialogBase {
 protected:
  void setUpFormula(Backend backend) {
    setUpFor(backend);
    // A skip raised in setUpFor only returns from that function, so it has to be asked for here
    // before the session is touched.
    if (IsSkipped()) return;
    pickers::registerMeasureTables();
    // Two decimals for quantities, which is what the rounding case with 1.67 depends on.
    core::session().NumDecQ = 2;
  }
  void TearDown() override {
    // The host goes first, so its window and data control are gone before the base class takes the
    // installation down. The session outlives a single test, so the mode and the decimals are put
    // back for the next one.
    qtaHost.reset();
    core::session().NoFatMlt = 0;
    core::session().NumDecQ = 2;
    DialogBase::TearDown();
  }

  // The company's formula settings: the two operators and the values' captions.
  void settings(int operator1, int operator2) {
    auto anni = inst->open(core::session().PathDitta + "ANNI.mdf");
    // The old rows are deleted first so that the formula can find only the settings of this test.
    // The captions stored here are the ones the dialog is later expected to show in its labels.
    anni->Execute("DELETE FROM tbConf1");
    anni->Execute(
        "INSERT INTO tbConf1 (OPERAT1, OPERAT2, VALORE1, VALORE2, VALORE3) "
        "VALUES (?, ?, 'Lunghezza', 'Larghezza', 'Pezzi')",
        {operator1, operator2});
  }

  // An order with one row of this quantity and the price 7, shown by a new host.
  void line(const QVariant& quantity) {
    // Each call makes a new order, so the host's query by document number finds exactly one row
    // and the boxes are bound to it.
    const qlonglong n = doc->addHeader({});
    doc->addRow(n, {{"CODICE", "ART1"}, {"QUANTITA", quantity}, {"PREZZ_ACQU", kQtaPrice}});
    qtaHost = std::make_unique<QtaHost>(doc->cn->ConnectionString(), doc->rowsTable, n);
  }

  std::unique_ptr<QtaHost> qtaHost;
};

class QtaFormulaTest : public QtaFormulaBase,
                       public ::testing::WithParamInterface<std::tuple<Backend, QtaCase>> {
 protected:
  void SetUp() override { setUpFormula(std::get<0>(GetParam())); }
};

TEST_P(QtaFormulaTest, WritesTheResultAndPutsTheBarBack) {
  const QtaCase& c = std::get<1>(GetParam());
  settings(c.operator1, c.operator2);
  core::session().NoFatMlt = c.mode;
  line(c.quantity);
  QtaHost& h = *qtaHost;
  (c.request < 0 ? h.MaskEdBox5 : h.MaskEdBox37)->setEnabled(c.targetEnabled);
  // A value that no case would produce itself, so the end of the test can tell a tag left alone
  // from one that was cleared.
  ui::SetTag(h.HScroll1, QStringLiteral("[9x9]"));
  bool thirdShown = false;
  bool refusedStaysOpen = false;
  // Moving the bar runs the whole formula before setValue returns. The function below acts on the
  // dialog from inside that call.
  const bool shown = qtaWhenShown([&] { h.HScroll1->setValue(c.request); },
                                  [&](frmSeekX1& d) {
                                    thirdShown =
                                        d.MaskEdBox3->isVisibleTo(&d) && d.Combo1->isVisibleTo(&d);
                                    qtaEnter(d, c.value1, c.value2, c.value3);
                                    switch (c.wayOut) {
                                      case QtaWayOut::Confirm:
                                        testsupport::click(d.tool(QStringLiteral("Conferma")));
                                        break;
                                      case QtaWayOut::ConfirmRefusedThenExit:
                                        testsupport::click(d.tool(QStringLiteral("Conferma")));
                                        // Dividing by 0 must make the confirm tool refuse and
                                        // leave the dialog open. That is noted here, because the
                                        // exit tool closes it on the next step.
                                        refusedStaysOpen = d.isVisible();
                                        testsupport::click(d.tool(QStringLiteral("Uscita")));
                                        break;
                                      case QtaWayOut::Exit:
                                        testsupport::click(d.tool(QStringLiteral("Uscita")));
                                        break;
                                      case QtaWayOut::Escape:
                                        QTest::keyClick(&d, Qt::Key_Escape);
                                        break;
                                    }
                                    // Checked before control goes back to qtaWhenShown, which
                                    // would close a dialog still open and so hide that the chosen
                                    // way out had not worked.
                                    EXPECT_FALSE(d.isVisible()) << "the dialog stayed open";
                                  });
  testsupport::settle();

  EXPECT_EQ(shown, c.dialog);
  if (c.dialog) {
    // Mode 3 works with two values only, so the third box and its operator list must be hidden. In
    // the other modes both are visible.
    EXPECT_EQ(thirdShown, c.mode != 3);
    // Passes for the other ways out and demands the refusal only where the case expects it.
    EXPECT_TRUE(refusedStaysOpen || c.wayOut != QtaWayOut::ConfirmRefusedThenExit);
  }
  const QVariant quantity = h.row("QUANTITA");
  if (c.quantityAfter.isNull())
    EXPECT_TRUE(quantity.isNull()) << quantity.toString().toStdString();
  else
    EXPECT_DOUBLE_EQ(quantity.toDouble(), c.quantityAfter.toDouble());
  EXPECT_DOUBLE_EQ(h.row("PREZZ_ACQU").toDouble(), c.priceAfter);
  // True only when the case expects a quantity different from the one it started with. An empty
  // result or an unchanged 5 counts as nothing written.
  const bool quantityWritten = !c.quantityAfter.isNull() && c.quantityAfter != c.quantity;
  // A new quantity is committed: the box's edit-finished handlers see it; nothing else is.
  const QString before = c.quantity.isNull() ? QString() : c.quantity.toString();
  if (quantityWritten) {
    EXPECT_EQ(h.MaskEdBox5->boundText().toDouble(), c.quantityAfter.toDouble());
    EXPECT_TRUE(h.MaskEdBox5->DataChanged());
    // Stops the test here when no run was recorded, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(h.finished.isEmpty());
    EXPECT_EQ(h.finished.last().toDouble(), c.quantityAfter.toDouble());
  } else {
    // Moving the focus can finish an edit without any change. Such runs are allowed as long as
    // they saw the old text.
    for (const QString& seen : h.finished) EXPECT_EQ(seen, before);
  }
  if (c.message) {
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Record bloccato");
  } else {
    EXPECT_TRUE(boxes().empty()) << testsupport::boxTexts().join(" | ").toStdString();
  }
  // Mode 5 clears the bar's tag (the "DB" tool stayed off); the bar is back at rest.
  EXPECT_EQ(ui::Tag(h.HScroll1), c.mode == 5 && c.dialog ? QString() : QStringLiteral("[9x9]"));
  EXPECT_EQ(h.HScroll1->value(), 0);
  EXPECT_TRUE(h.HScroll1->isEnabled());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Gives names such as "Pg_QuantityTimesValues". The test framework needs them unique and made of
// letters, digits and underscores, which the case names must respect.
std::string qtaCaseName(const ::testing::TestParamInfo<QtaFormulaTest::ParamType>& info) {
  return std::string(std::get<0>(info.param) == Backend::SQLite ? "Sqlite_" : "Pg_") +
         std::get<1>(info.param).name;
}
// The 14 cases run once on either backend, 28 tests in all.
INSTANTIATE_TEST_SUITE_P(Both, QtaFormulaTest,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                                            ::testing::ValuesIn(kQtaCases)),
                         qtaCaseName);

class QtaDialogTest : public QtaFormulaBase, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override { setUpFormula(GetParam()); }
};

// The dialog as the settings and the request prepare it.
TEST_P(QtaDialogTest, TakesTheSettingsCaptionsAndOperators) {
  settings(1, 3);
  line(kQtaFive);
  QtaHost& h = *qtaHost;
  struct Seen {
    QString title, label11, label13, operator1, operator2;
    bool db = false;
  };
  // Prepares one request in one mode and copies out what the dialog shows, since the dialog is
  // gone by the time the values are compared. The function does not confirm, so qtaWhenShown
  // leaves by the exit tool and the next request starts from the same row.
  auto look = [&](int request, int mode) {
    core::session().NoFatMlt = mode;
    // If no dialog appears this comes back with empty texts, and the comparisons on titles and
    // operators then fail.
    Seen seen;
    qtaWhenShown([&] { h.HScroll1->setValue(request); },
                 [&](frmSeekX1& d) {
                   seen = {d.windowTitle(),         d.Label11->text(),
                           d.Label13->text(),       d.Combo7->currentText(),
                           d.Combo1->currentText(), d.tool(QStringLiteral("DB"))->visible()};
                   EXPECT_FALSE(h.HScroll1->isEnabled())
                       << "the bar stays off while the dialog is shown";
                 });
    return seen;
  };
  // In mode 0 a price request takes both operators from the settings: 1 gives "-" and 3 gives "/".
  const Seen price = look(1, 0);
  EXPECT_EQ(price.title, core::DizionMsg(1188));
  EXPECT_EQ(price.label11, "Lunghezza");
  EXPECT_EQ(price.label13, "Pezzi");
  EXPECT_EQ(price.operator1, "-");
  EXPECT_EQ(price.operator2, "/");
  EXPECT_FALSE(price.db);
  // A quantity with factors multiplies first; mode 5 multiplies twice and offers "DB".
  const Seen factors = look(-1, 2);
  // Quantity and price requests carry different titles. In mode 2 only the first operator is
  // forced to "*", while the second keeps the "/" of the settings.
  EXPECT_EQ(factors.title, core::DizionMsg(1187));
  EXPECT_EQ(factors.operator1, "*");
  EXPECT_EQ(factors.operator2, "/");
  const Seen extra = look(-1, 5);
  EXPECT_EQ(extra.operator1, "*");
  EXPECT_EQ(extra.operator2, "*");
  EXPECT_TRUE(extra.db);
  // Three dialogs were opened and left without confirming, so the row must still hold its first
  // quantity.
  EXPECT_DOUBLE_EQ(h.row("QUANTITA").toDouble(), 5.0);
}

// Mode 5 with "DB" checked keeps the typed values in the bar's tag.
TEST_P(QtaDialogTest, ModeFiveWithDbKeepsTheValuesInTheTag) {
  settings(2, 2);
  core::session().NoFatMlt = 5;
  line(kQtaFive);
  QtaHost& h = *qtaHost;
  qtaWhenShown([&] { h.HScroll1->setValue(-1); },
               [&](frmSeekX1& d) {
                 qtaEnter(d, "2", "3", "");
                 // The tool has to be switched on before the confirm, because without it mode 5
                 // leaves the bar's tag empty.
                 testsupport::click(d.tool(QStringLiteral("DB")));
                 testsupport::click(d.tool(QStringLiteral("Conferma")));
               });
  testsupport::settle();
  // The empty third value leaves no part in the tag. The quantity is 2 * 3 = 6 and not 5 * 6, as
  // mode 5 replaces what was there.
  EXPECT_EQ(ui::Tag(h.HScroll1), "[2x3]");
  EXPECT_DOUBLE_EQ(h.row("QUANTITA").toDouble(), 6.0);
}

// Without the settings row no dialog shows and nothing is written; the bar comes back.
TEST_P(QtaDialogTest, MissingSettingsTableShowsNoDialog) {
  line(kQtaFive);
  QtaHost& h = *qtaHost;
  // The table is dropped only after the host stands, so the failure falls on the formula's own
  // read of the settings and not on the setup.
  inst->open(core::session().PathDitta + "ANNI.mdf")->Execute("DROP TABLE tbConf1");
  const bool shown = qtaWhenShown([&] { h.HScroll1->setValue(-1); }, [](frmSeekX1&) {});
  testsupport::settle();
  EXPECT_FALSE(shown);
  EXPECT_FALSE(boxes().empty()) << "the failed read is reported";
  EXPECT_DOUBLE_EQ(h.row("QUANTITA").toDouble(), 5.0);
  EXPECT_EQ(h.HScroll1->value(), 0);
  EXPECT_TRUE(h.HScroll1->isEnabled());
}

// From the article selection: the article row gives the dialog its values and second unit,
// a quantity formula keeps the operators, the quantity before the formula goes into the
// previous-quantity box.
TEST_P(QtaDialogTest, ArticleRowGivesTheValuesAndKeepsThePreviousQuantity) {
  // Both settings are "+", yet the dialog must show "*" as its first operator, since mode 2 forces
  // it for a quantity. That is how the test tells a forced operator from one read from the
  // settings.
  settings(0, 0);
  core::session().NoFatMlt = 2;
  auto art = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  platform::db::schema::ensureTable(*art, "tbArticoli");
  testsupport::insertRow(
      *art, "tbArticoli",
      {{"CODICE", "LAM1"}, {"VALORE1", 2.0}, {"VALORE2", 3.0}, {"UNITA_MIS2", "MQ"}});
  const auto article = platform::db::Recordset::create();
  article->Open("SELECT * FROM tbArticoli WHERE CODICE = 'LAM1'", art, platform::db::adOpenKeyset,
                platform::db::adLockOptimistic);
  // This window stands in for the selection: its boxes are not bound to any field, and the call
  // passes a previous-quantity box and an article row, which QtaHost leaves null.
  QWidget selection;
  auto* layout = new QVBoxLayout(&selection);
  auto* bar = new QScrollBar(Qt::Horizontal, &selection);
  bar->setRange(-1, 1);
  auto* quantity = new ui::MaskEdBox(&selection, QStringLiteral("MaskEdBox1"));
  auto* price = new ui::MaskEdBox(&selection, QStringLiteral("MaskEdBox2"));
  auto* previous = new ui::MaskEdBox(&selection, QStringLiteral("MaskEdBox3"));
  for (QWidget* w : std::initializer_list<QWidget*>{bar, quantity, price, previous})
    layout->addWidget(w);
  quantity->setText("5");
  QObject::connect(bar, &QScrollBar::valueChanged, &selection,
                   [&] { docdialogs::CalcQtaLst(bar, quantity, price, previous, article); });
  selection.show();

  QString unit, shown1, shown2, operator1;
  bool unitShown = false, listsLocked = false;
  const bool dialog = qtaWhenShown([&] { bar->setValue(-1); },
                                   [&](frmSeekX1& d) {
                                     unitShown = d.Text1->isVisibleTo(&d);
                                     unit = d.Text1->text();
                                     shown1 = d.MaskEdBox1->boundText();
                                     shown2 = d.MaskEdBox2->boundText();
                                     operator1 = d.Combo7->currentText();
                                     // With factors taken from the article the user may not change
                                     // the operators, so both lists have to be disabled.
                                     listsLocked = !d.Combo7->isEnabled() && !d.Combo1->isEnabled();
                                     testsupport::click(d.tool(QStringLiteral("Conferma")));
                                   });
  testsupport::settle();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(unitShown);
  EXPECT_EQ(unit, "MQ");
  EXPECT_EQ(shown1.toDouble(), 2.0);
  EXPECT_EQ(shown2.toDouble(), 3.0);
  EXPECT_EQ(operator1, "*");
  EXPECT_TRUE(listsLocked);
  // No value is typed here: the article's 2 and 3 give 6, and 5 * 6 = 30. The 5 is kept in the
  // previous-quantity box, as it would otherwise be lost when the result is written.
  EXPECT_EQ(quantity->boundText(), "30");
  EXPECT_EQ(previous->boundText(), "5");
  EXPECT_TRUE(boxes().empty()) << testsupport::boxTexts().join(" | ").toStdString();
}

// Mode 5 with "DB" checked and a measure found in the article's extra data: the first measure
// of the cell's row and the column value of the second measure make the quantity, and the bar's
// tag keeps the values typed.
TEST_P(QtaDialogTest, ModeFiveTakesTheMeasuresOfTheExtraData) {
  settings(2, 2);
  core::session().NoFatMlt = 5;
  auto art = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  for (const char* t : {"tbArticoli", "tbXConf", "tbXDati"})
    platform::db::schema::ensureTable(*art, t);
  testsupport::insertRow(*art, "tbArticoli", {{"CODICE", "LAM2"}});
  const auto article = platform::db::Recordset::create();
  article->Open("SELECT * FROM tbArticoli WHERE CODICE = 'LAM2'", art, platform::db::adOpenKeyset,
                platform::db::adLockOptimistic);
  // NUMERO was not given on insert, so it is read back from the stored row. It is the key that
  // ties the two extra-data rows below to this article.
  const qlonglong n = article->field("NUMERO").Value().toLongLong();
  // Together the two rows form a small table: tbXConf holds the column measures 10 and 20, and
  // tbXDati a line for measure 5 with the cells "A1" and "A2" under those columns.
  testsupport::insertRow(*art, "tbXConf", {{"NUMERO", n}, {"CAMPO1", 10}, {"CAMPO2", 20}});
  testsupport::insertRow(*art, "tbXDati",
                         {{"NUMERO", n}, {"CAMPO0", 5}, {"CAMPO1", "A1"}, {"CAMPO2", "A2"}});
  QWidget selection;
  auto* layout = new QVBoxLayout(&selection);
  auto* bar = new QScrollBar(Qt::Horizontal, &selection);
  bar->setRange(-1, 1);
  auto* quantity = new ui::MaskEdBox(&selection, QStringLiteral("MaskEdBox1"));
  auto* price = new ui::MaskEdBox(&selection, QStringLiteral("MaskEdBox2"));
  for (QWidget* w : std::initializer_list<QWidget*>{bar, quantity, price}) layout->addWidget(w);
  quantity->setText("7");
  QObject::connect(bar, &QScrollBar::valueChanged, &selection,
                   [&] { docdialogs::CalcQtaLst(bar, quantity, price, nullptr, article); });
  selection.show();
  QString measure;
  qtaWhenShown([&] { bar->setValue(-1); },
               [&](frmSeekX1& d) {
                 // Neither typed value matches a stored measure. The 3 takes the line for 5, and
                 // the 12, lying between 10 and 20, takes the column for 20, whose cell is "A2".
                 qtaEnter(d, "3", "12", "");
                 measure = d.Mis1Mis2->text();
                 testsupport::click(d.tool(QStringLiteral("DB")));
                 testsupport::click(d.tool(QStringLiteral("Conferma")));
               });
  testsupport::settle();
  EXPECT_EQ(measure, "[5  x 20] -> A2");
  // The tag keeps the typed 3 and 12, while the quantity uses the measures found: 5 * 20 = 100,
  // not 3 * 12 = 36. The earlier 7 is replaced and not multiplied.
  EXPECT_EQ(ui::Tag(bar), "[3x12]");
  EXPECT_EQ(quantity->boundText(), "100");
  EXPECT_TRUE(boxes().empty()) << testsupport::boxTexts().join(" | ").toStdString();
}

ZUMEL_BOTH_BACKENDS(QtaDialogTest);

// One step of the formula.
struct QtaStepCase {
  const char* name;
  const char* op;
  double first;
  // As a divisor it has to be above zero. Both 0 and -2 leave the result as it was.
  double second;
  double result;  // from a result of 99 before the step
};

// The earlier result is not an operand: "+" with 2 and 3 gives 5, not 104. It only shows through
// when the step cannot be done, for a divisor of zero or below or an operator that is not one of
// the four.
const QtaStepCase kQtaSteps[] = {
    {"Sum", "+", 2, 3, 5},
    {"Difference", "-", 2, 3, -1},
    {"Product", "*", 2, 3, 6},
    {"Quotient", "/", 3, 4, 0.75},
    {"QuotientByZeroKeepsTheResult", "/", 3, 0, 99},
    {"QuotientByANegativeKeepsTheResult", "/", 3, -2, 99},
    {"UnknownOperatorKeepsTheResult", "x", 2, 3, 99},
    {"EmptyOperatorKeepsTheResult", "", 2, 3, 99},
};

// The step needs no database or session, so these cases run once and not per backend.
class QtaStepTest : public ::testing::TestWithParam<QtaStepCase> {};

TEST_P(QtaStepTest, SetsTheResultOrLeavesIt) {
  const QtaStepCase& c = GetParam();
  double result = 99;
  // `result` is passed by reference and is both input and output, so a caller has to set it
  // beforehand: a step that cannot be done reports nothing and just leaves it.
  docdialogs::CalcQtaLst1(QString::fromUtf8(c.op), result, c.first, c.second);
  EXPECT_DOUBLE_EQ(result, c.result);
}

std::string qtaStepName(const ::testing::TestParamInfo<QtaStepCase>& step) {
  return step.param.name;
}
INSTANTIATE_TEST_SUITE_P(Steps, QtaStepTest, ::testing::ValuesIn(kQtaSteps), qtaStepName);

}  // namespace
