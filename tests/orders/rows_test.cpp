// The rows grid of the order window on both backends, typed into as a user does: the prices of
// a committed cell, a row made on the add-new line with the document's defaults, the edits the
// grid refuses or asks about, the live totals against the document's recalculation, the
// automatic article search's filter, and the row toolbar's commands.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/designedwindow.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "core/windows/openers.h"
#include "docdialogs/frmDetRig.h"
#include "docengine/numbering.h"
#include "orders/frmDetPnf.h"
#include "orders/frmPrdPO.h"
#include "orders/module.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/numbertext.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "tests/orders/order_window.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using orders::frmPrdPO;
using testsupport::typeIntoCell;

class OrderRowsTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    orders::registerModule();
    core::Session& s = core::session();
    s.NomeUtente = "ADMIN";
    s.NomeHost = "WS01";
    s.AnnoSuff = "25";
    s.DataLogin = "150325";
    s.AccessoRapido = false;
    s.FastExe = false;
    s.RicTab = false;
    s.NumDec = 2;
    s.NumDecD = 2;
    s.NoFatMlt = 0;
    s.DcCalc = false;
    s.NoMessaggi = false;
    s.UtService = false;
    s.AutoArtic = false;
    for (int code : {5, 6, 7}) tables.emplace_back(*inst, code);
    moviment = tables.front().cn;
    for (const char* t : {"tbDocc", "tbTraccOrdOF"})
      db::schema::ensureTable(*moviment, QLatin1String(t));
    db::schema::ensureTable(*moviment, docengine::numberReservationTable());
    varie = inst->open(s.PathAltro + "VARIE.mdf");
    db::schema::ensureTable(*varie, "tbPagam");
  }
  void TearDown() override {
    testsupport::closeOrderWindow(window);
    core::session().NoMessaggi = false;
    core::session().DcCalc = false;
    core::session().UtService = false;
    tables.clear();
    moviment.reset();
    varie.reset();
    DocumentTest::TearDown();
  }

  testsupport::DocumentFixture& of(int type) {
    return tables[size_t(type == 5 ? 0 : type == 7 ? 2 : 1)];
  }
  // A document of `type` open for editing, with these header values over the defaults.
  qlonglong document(int type, const QVariantMap& extra = {}) {
    QVariantMap h{{"NUMERO", 1},      {"RUNDOC", 0},          {"NOMIN_CF", "ROSSI"},
                  {"PERC_IVA", 22.0}, {"ALIQCOD", 22},        {"PERC_IND", 0.0},
                  {"DATA", "100325"}, {"DATACONS", "200325"}, {"RICARSCON", 1},
                  {"NUMDEC", 2},      {"TIPO_CAUS", "C"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) h[it.key()] = it.value();
    return of(type).addHeader(h);
  }
  QVariantMap priced(double p, double q, double d1 = 0) {
    return {{"NUMERO", 0},        {"CODICE", ""},        {"DESCRIZION", "RIGA"},
            {"QUANTITA2", q},     {"QUANTITA", q},       {"QUANTITA1", q},
            {"PREZZ_ACQU", p},    {"SCON_RICAR", d1},    {"VALUTA", 1.0},
            {"CODICE_IVA", 22.0}, {"ALIQCOD", 22},       {"PREZZ_VEND", 0.0},
            {"PREZZ_SCONT", 0.0}, {"PREZZ_IVATO", 0.0},  {"RUN", 0},
            {"ESCL", 0},          {"DATACONS", "200325"}};
  }
  frmPrdPO* card(int type) {
    testsupport::closeOrderWindow(window);
    window = testsupport::openOrderCard(type);
    return window;
  }
  // A field of the document's rows as stored, in row order.
  QVariant stored(int type, qlonglong doc, int row, const char* field) {
    db::RecordsetPtr rs = of(type).rows(doc);
    for (int i = 0; i < row && !rs->eof(); ++i) rs->MoveNext();
    return rs->eof() ? QVariant() : rs->field(QLatin1String(field)).Value();
  }
  int rowCount(int type, qlonglong doc) { return of(type).rows(doc)->RecordCount(); }
  double box(ui::MaskEdBox* b) { return core::CDblNum(b->text(), nullptr); }
  QStringList boxTexts() {
    QStringList out;
    for (const ui::ShownBox& b : ui::Dialogs::shown()) out << b.text;
    return out;
  }

  std::vector<testsupport::DocumentFixture> tables;
  db::ConnectionPtr moviment, varie;
  frmPrdPO* window = nullptr;
};

// A cell committed on the real grid recomputes the row, saved at once.
TEST_P(OrderRowsTest, CommittedCellsPriceTheRow) {
  struct Case {
    const char* name;
    double p, q;
    QVariant d2;  // SCONTO1 as stored
    bool dcCalc;
    int col;
    const char* typed;
    double T, U, D1;
  };
  const Case cases[] = {
      {"two discounts", 100, 2, 5.0, false, 9, "10", 171, 85.5, 10},
      {"a total below the gross is a discount", 100, 1, 5.0, false, 14, "90", 90, 90, 10},
      {"a total above the gross in discount mode", 100, 1, QVariant(), false, 14, "110", 110, 110,
       0},
      {"the VAT-inclusive total", 100, 1, QVariant(), false, 16, "122", 100, 100, 0},
      {"quantity first without quantity", 100, 0, QVariant(), true, 9, "10", 0, 0, 10},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    core::session().DcCalc = k.dcCalc;
    const qlonglong doc = document(6);
    QVariantMap r = priced(k.p, k.q);
    r["SCONTO1"] = k.d2;
    of(6).addRow(doc, r);
    frmPrdPO* w = card(6);
    ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
    ui::Dialogs::clearShown();
    typeIntoCell(w->GridMovv, 0, k.col, QLatin1String(k.typed));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(stored(6, doc, 0, "PREZZ_VEND").toDouble(), k.T);
    EXPECT_DOUBLE_EQ(stored(6, doc, 0, "PREZZ_SCONT").toDouble(), k.U);
    EXPECT_DOUBLE_EQ(stored(6, doc, 0, "SCON_RICAR").toDouble(), k.D1);
    EXPECT_DOUBLE_EQ(stored(6, doc, 0, "PREZZ_IVATO").toDouble(), core::Arrotonda(k.T * 1.22, 2));
    // The row's discount amount follows its total.
    EXPECT_DOUBLE_EQ(stored(6, doc, 0, "PREZZ_SCRC").toDouble(),
                     core::Arrotonda(k.T - k.p * k.q, 2));
    if (k.col == 14) {
      EXPECT_DOUBLE_EQ(stored(6, doc, 0, "SCONTO1").toDouble(), 0);
    }
    EXPECT_TRUE(w->Check2->isChecked());
    testsupport::closeOrderWindow(window);
    of(6).cn->Execute("DELETE FROM tbMovvOC");
    of(6).cn->Execute("DELETE FROM tbMovOC");
  }
}

// A value typed into the add-new line makes a row with the document's VAT and delivery date; a
// quantity is the ordered, open and delivered one, a customer order takes its offer reference,
// a description alone is stored without prices, cut to 50 characters.
TEST_P(OrderRowsTest, TheAddNewLineMakesTheRow) {
  struct Case {
    const char* name;
    int type;
    int col;
    QString typed;
    const char* date;
    const char* note10;
  };
  const QString longText = QString(60, QLatin1Char('D'));
  const Case cases[] = {
      {"customer order quantity", 6, 5, "3", "200325", "RIF-OFF-2025-0042-X"},
      {"quotation quantity", 5, 5, "3", "100325", nullptr},
      {"description alone", 7, 3, longText, "200325", nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const qlonglong doc = document(k.type, {{"RIFVSOFF", " RIF-OFF-2025-0042-XYZ-LONGER"}});
    frmPrdPO* w = card(k.type);
    ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
    ui::Dialogs::clearShown();
    typeIntoCell(w->GridMovv, 0, k.col, k.typed);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    ASSERT_EQ(rowCount(k.type, doc), 1);
    EXPECT_DOUBLE_EQ(stored(k.type, doc, 0, "CODICE_IVA").toDouble(), 22);
    EXPECT_EQ(stored(k.type, doc, 0, "ALIQCOD").toInt(), 22);
    EXPECT_EQ(stored(k.type, doc, 0, "DATACONS").toString(), QLatin1String(k.date));
    if (k.col == 5) {
      for (const char* f : {"QUANTITA2", "QUANTITA", "QUANTITA1"})
        EXPECT_DOUBLE_EQ(stored(k.type, doc, 0, f).toDouble(), 3) << f;
    } else {
      EXPECT_EQ(stored(k.type, doc, 0, "DESCRIZION").toString(), QString(50, QLatin1Char('D')));
      EXPECT_TRUE(stored(k.type, doc, 0, "PREZZ_VEND").isNull() ||
                  stored(k.type, doc, 0, "PREZZ_VEND").toDouble() == 0);
    }
    if (k.note10) {
      EXPECT_EQ(stored(k.type, doc, 0, "NOTE10").toString(), QLatin1String(k.note10));
    }
    testsupport::closeOrderWindow(window);
  }
}

// What the grid refuses or asks: a done row is not edited, letters in a number column keep the
// old value without a word, another code asks message 3, the purchase price asks it unless
// warnings are off, and the open quantity of an article row is locked but for the service user.
TEST_P(OrderRowsTest, RefusedAndAskedEdits) {
  const qlonglong doc = document(6);
  QVariantMap done = priced(10, 1);
  done["RUN"] = 1;
  of(6).addRow(doc, done);
  QVariantMap article = priced(100, 2);
  article["NUMERO"] = 7;
  article["CODICE"] = "A1";
  of(6).addRow(doc, article);
  frmPrdPO* w = card(6);
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  ui::DataGrid* grid = w->GridMovv;
  // The done row.
  grid->setRow(0);
  EXPECT_EQ(testsupport::openCellEditor(grid, 0, 9), nullptr);
  // Letters.
  grid->setRow(1);
  ui::Dialogs::clearShown();
  typeIntoCell(grid, 1, 9, "abc");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_DOUBLE_EQ(stored(6, doc, 1, "SCON_RICAR").toDouble(), 0);
  // Another code, refused.
  ui::Dialogs::queueAnswer(ui::vbNo);
  typeIntoCell(grid, 1, 2, "B2");
  EXPECT_EQ(boxTexts().value(0), core::DizionMsg(3));
  EXPECT_EQ(stored(6, doc, 1, "CODICE").toString(), "A1");
  // The purchase price asks first; No keeps the cell closed.
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  EXPECT_EQ(testsupport::openCellEditor(grid, 1, 8), nullptr);
  EXPECT_EQ(boxTexts().value(0), core::DizionMsg(3));
  core::session().NoMessaggi = true;
  ui::Dialogs::clearShown();
  typeIntoCell(grid, 1, 8, "50");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_DOUBLE_EQ(stored(6, doc, 1, "PREZZ_SCONT").toDouble(), 50);
  // The open quantity of the article row.
  EXPECT_TRUE(grid->Columns()[6].Locked());
  core::session().UtService = true;
  grid->setRow(0);
  grid->setRow(1);
  EXPECT_FALSE(grid->Columns()[6].Locked());
}

// After a series of edits the totals boxes show what the document's recalculation gives.
TEST_P(OrderRowsTest, LiveTotalsFollowTheEdits) {
  of(6).setAccountParams({{"PVALQB", 15}, {"PVALQI", 22}, {"PVALPI", 22}});
  const qlonglong doc = document(6, {{"PERC_IVA", QVariant()}, {"ALIQCOD", QVariant()}});
  of(6).addRow(doc, priced(100, 2, 10));
  of(6).addRow(doc, priced(40, 1));
  frmPrdPO* w = card(6);
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  testsupport::click(w->rowTool("Calcola"));
  typeIntoCell(w->GridMovv, 0, 9, "20");
  typeIntoCell(w->GridMovv, 1, 5, "3");
  typeIntoCell(w->GridMovv, 1, 14, "100");
  const double taxable = box(w->MaskEdBox6), vat = box(w->MaskEdBox101),
               total = box(w->MaskEdBox100);
  EXPECT_DOUBLE_EQ(taxable, 260);
  testsupport::click(w->rowTool("Calcola"));
  EXPECT_DOUBLE_EQ(box(w->MaskEdBox6), taxable);
  EXPECT_DOUBLE_EQ(box(w->MaskEdBox101), vat);
  EXPECT_DOUBLE_EQ(box(w->MaskEdBox100), total);
}

// The row toolbar: the deposit is chosen only without rows (the item stored writes nothing);
// "Eseguito" and "Escluso" ask 74 and 75 and tick "Ricalcola"; "FE_Note" on a priced row is
// refused with 294; "Etichette" does nothing while the main window's labels tool is disabled;
// "FatturaElettronica" on the add-new line gives 5.
TEST_P(OrderRowsTest, RowToolbarCommands) {
  auto articoli = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  db::schema::ensureTable(*articoli, "tbDepositi");
  articoli->Execute("INSERT INTO tbDepositi (CODICE, TIPO) VALUES (1, 'PRINCIPALE')");
  articoli->Execute("INSERT INTO tbDepositi (CODICE, TIPO) VALUES (2, 'SECONDO')");
  // A main window whose toolbar holds the labels tool.
  QWidget main;
  auto* layout = new QVBoxLayout(&main);
  auto* bar = new ui::ToolBands(&main, layout, QStringLiteral("ActiveBarPrc"));
  bar->addBand(QStringLiteral("zToolbar1"), ui::BandKind::ToolBar)
      ->addTool(QStringLiteral("Etichette"), {.id = core::kMainLabelsTool});
  core::formAperti().Add(&main, QStringLiteral("Zero"));
  QList<QVariantList> labels;
  core::registerOpener(QStringLiteral("ElabEtcStmp"),
                       [&labels](QVariantList& args) { labels << args; });

  const qlonglong doc = document(6, {{"DEPOSITO", 0}});
  frmPrdPO* w = card(6);
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  ui::Tool* deposit = w->rowTool("Deposito");
  EXPECT_TRUE(deposit->enabled());
  const db::RecordsetPtr head = w->DatMov->recordset();
  deposit->setListIndex(0);
  Q_EMIT w->ActiveBarPP->toolChange("Principale", "Deposito");
  EXPECT_EQ(head->EditMode(), db::adEditNone);
  deposit->setListIndex(1);
  Q_EMIT w->ActiveBarPP->toolChange("Principale", "Deposito");
  EXPECT_EQ(head->field("DEPOSITO").Value().toInt(), 1);
  // The add-new line has no row for the e-invoice data.
  ui::Dialogs::clearShown();
  testsupport::click(w->rowTool("FatturaElettronica"));
  EXPECT_EQ(boxTexts().value(0), core::DizionMsg(5));
  testsupport::closeOrderWindow(window);

  QVariantMap row = priced(100, 1);
  row["PREZZ_VEND"] = 100.0;
  of(6).addRow(doc, row);
  w = card(6);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->rowTool("Deposito")->enabled());
  w->GridMovv->setRow(0);
  struct FlagCase {
    const char* tool;
    int message;
    const char* field;
  };
  for (const FlagCase& k : {FlagCase{"Eseguito", 74, "RUN"}, FlagCase{"Escluso", 75, "ESCL"}}) {
    SCOPED_TRACE(k.tool);
    w->Check2->setChecked(false);
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(w->rowTool(k.tool));
    EXPECT_EQ(boxTexts().value(0), core::DizionMsg(k.message));
    EXPECT_EQ(stored(6, doc, 0, k.field).toInt(), 1);
    EXPECT_TRUE(w->Check2->isChecked());
  }
  ui::Dialogs::clearShown();
  testsupport::click(w->rowTool("FE_Note"));
  EXPECT_EQ(boxTexts().value(0), core::DizionMsg(294));
  EXPECT_NE(stored(6, doc, 0, "VX10").toInt(), 1);
  // The labels follow the main window's tool.
  bar->toolsById(core::kMainLabelsTool).setEnabled(false);
  testsupport::click(w->rowTool("Etichette"));
  EXPECT_TRUE(labels.isEmpty());
  bar->toolsById(core::kMainLabelsTool).setEnabled(true);
  testsupport::click(w->rowTool("Etichette"));
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0].value(0).toInt(), 6);
  EXPECT_EQ(labels[0].value(3).toString(), core::DizionMsg(1281));
  testsupport::closeOrderWindow(window);
  core::unregisterOpener(QStringLiteral("ElabEtcStmp"));
  core::formAperti().discard(QStringLiteral("Zero"), &main);
}

// Runs `act` on the modal window of type T once it is shown (bounded passes of the loop).
template <class T>
void whenModal(std::function<void(T&)> act, bool& shown, int passes = 40) {
  QTimer::singleShot(0, [act, &shown, passes] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!w) {
      if (passes > 0) whenModal<T>(act, shown, passes - 1);
      return;
    }
    shown = true;
    act(*w);
  });
}

// The row dialogs on the real window: a double-click on a row opens its detail; the e-invoice
// data show the row dialog titled 1382 with the row's work state in MaskEdBox8, every field
// disabled on a fulfilled order.
TEST_P(OrderRowsTest, RowDialogsOnTheCurrentRow) {
  const qlonglong doc = document(6);
  QVariantMap r = priced(100, 1);
  r["STATOLAV"] = "IN CORSO";
  of(6).addRow(doc, r);
  frmPrdPO* w = card(6);
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  bool shown = false;
  QString title;
  whenModal<docdialogs::frmDetRig>(
      [&title](docdialogs::frmDetRig& d) {
        title = d.windowTitle();
        d.cancel();
      },
      shown);
  ui::DataGrid* grid = w->GridMovv;
  const QRect cell = grid->visualRect(grid->model()->index(0, 3));
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_TRUE(shown);
  EXPECT_EQ(grid->Row(), 0);
  struct Case {
    const char* name;
    bool fulfilled;
  };
  for (const Case& k : {Case{"open", false}, Case{"fulfilled", true}}) {
    SCOPED_TRACE(k.name);
    w->CheckEvs->setChecked(k.fulfilled);
    shown = false;
    QString state;
    bool stateEnabled = false, quantityEnabled = false;
    whenModal<docdialogs::frmDetRig>(
        [&](docdialogs::frmDetRig& d) {
          title = d.windowTitle();
          state = d.MaskEdBox8->text();
          stateEnabled = d.MaskEdBox8->isEnabled();
          quantityEnabled = d.MaskEdBox5->isEnabled();
          d.cancel();
        },
        shown);
    testsupport::click(w->rowTool("FatturaElettronica"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(title, core::DizionMsg(1382));
    EXPECT_EQ(state.trimmed(), "IN CORSO");
    EXPECT_EQ(stateEnabled, !k.fulfilled);
    EXPECT_EQ(quantityEnabled, !k.fulfilled);
  }
  w->CheckEvs->setChecked(false);
}

// The planning detail window, registered by name: shrunk to nothing it keeps its tree at no
// size, its labels are not edited, and Esc closes it.
TEST_P(OrderRowsTest, PlanningDetailWindow) {
  std::unique_ptr<QDialog> d(core::createForm(QStringLiteral("frmDetPnf"), nullptr));
  auto* w = dynamic_cast<orders::frmDetPnf*>(d.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Dettaglio Pianificazione");
  w->show();
  w->resize(1, 1);
  QApplication::processEvents();
  EXPECT_EQ(w->TreeView1->width(), 0);
  EXPECT_EQ(w->TreeView1->height(), 0);
  w->resize(ui::TwipsToPixelsX(6000, w), ui::TwipsToPixelsX(4000, w));
  QApplication::processEvents();
  EXPECT_NEAR(ui::PixelsToTwipsX(w->TreeView1->width(), w), 6000 - 315, 30);
  EXPECT_EQ(w->TreeView1->editTriggers(), QAbstractItemView::NoEditTriggers);
  QTest::keyClick(w, Qt::Key_Escape);
  testsupport::settle();
  EXPECT_FALSE(w->isVisible());
}

// The program's number conversions of the boxes and grids, as the installation runs them, for
// as long as a test needs them.
struct ProgramNumbers {
  ProgramNumbers() {
    core::InstallDisplayFormats();
    core::installGridFormats();
  }
  ~ProgramNumbers() {
    ui::MaskEdBox::setDisplayFormatter(nullptr);
    ui::FieldBinding::setNumberConversions(nullptr, nullptr);
    ui::DataGrid::setDisplayFormatter(nullptr);
    ui::DataGrid::setEditConversions(nullptr, nullptr);
    ui::DataGrid::setHeaderRoles({});
    ui::setNumberSeparators(nullptr);
  }
};

// Types a price into a cell as a person does, the decimal point from the numeric keypad.
void typeKeypadDecimal(ui::DataGrid* grid, int row, int col, const QString& whole,
                       const QString& fraction) {
  QLineEdit* editor = testsupport::openCellEditor(grid, row, col);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, whole);
  QTest::keyClick(editor, '.', Qt::KeypadModifier);
  QTest::keyClicks(editor, fraction);
  QTest::keyClick(editor, Qt::Key_Return);
  testsupport::settle();
}

// In an Italian installation the rows typed into the grid move the totals boxes by their
// amounts while the user types: a price of a thousand and fifty typed with its thousands
// point, the boxes read back with theirs, and the keypad's point a decimal comma.
TEST_P(OrderRowsTest, TotalsBoxesFollowAmountsWithThousandsWhileTyping) {
  ProgramNumbers numbers;
  core::Session& s = core::session();
  const QString country = s.IsoPaese, dictionary = s.Dizionario;
  s.IsoPaese = "IT";
  s.Dizionario = "Default";
  of(6).setAccountParams({{"PVALQB", 15}, {"PVALQI", 22}, {"PVALPI", 22}});
  const qlonglong doc = document(6);
  frmPrdPO* w = card(6);
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  ui::DataGrid* grid = w->GridMovv;
  const auto shown = [&] {
    return QStringList{w->MaskEdBox6->text(), w->MaskEdBox101->text(), w->MaskEdBox100->text()};
  };
  typeIntoCell(grid, 0, 5, "2");
  typeIntoCell(grid, 0, 8, "1.050");
  EXPECT_EQ(shown(), (QStringList{"2.100,00", "462,00", "2.562,00"}));
  typeIntoCell(grid, 1, 5, "10");
  typeIntoCell(grid, 1, 8, "18");
  EXPECT_EQ(shown(), (QStringList{"2.280,00", "501,60", "2.781,60"}));
  typeIntoCell(grid, 2, 5, "1");
  typeKeypadDecimal(grid, 2, 8, "2", "5");
  EXPECT_EQ(shown(), (QStringList{"2.282,50", "502,15", "2.784,65"}));
  EXPECT_DOUBLE_EQ(stored(6, doc, 0, "PREZZ_ACQU").toDouble(), 1050);
  EXPECT_DOUBLE_EQ(stored(6, doc, 0, "PREZZ_VEND").toDouble(), 2100);
  EXPECT_DOUBLE_EQ(stored(6, doc, 2, "PREZZ_ACQU").toDouble(), 2.5);
  // The document's recalculation agrees with what the boxes showed.
  testsupport::click(w->rowTool("Calcola"));
  EXPECT_EQ(shown(), (QStringList{"2.282,50", "502,15", "2.784,65"}));
  s.IsoPaese = country;
  s.Dizionario = dictionary;
}

ZUMEL_BOTH_BACKENDS(OrderRowsTest);

}  // namespace
