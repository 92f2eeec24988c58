// The row detail dialog opened by its callers on their real rows: no row, a box left as it
// was, a new net unit price, the multiplying-factor modes, a fulfilled order row, an activity
// report's row, a text row's supplier price list, an article row's supplier prices, and the
// field being edited when the dialog closes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "articles/frmSeekAF.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "docdialogs/frmDetRig.h"
#include "pickers/frmSeekX1.h"
#include "pickers/neighbours.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "tests/docdialogs/dialog_fixture.h"
#include "tests/support/dialog_host.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/widgets.h"

namespace {

using docdialogs::frmDetRig;
namespace ui = platform::ui;

// A calling window of the row dialog: its document kind, the code it passes and its key.
struct RowCaller {
  // Goes to SCOPED_TRACE in the loops, so a failure says which caller's pass it belongs to.
  const char* name;
  // Picks the document fixture in rowOf and, through codeToKey, the key of the host.
  int kind;
  // The kind again, as the text handed to VisDettRiga. It is a bare pointer, so the characters
  // must outlive the RowCaller.
  const char* code;
};
// Stands apart from the array because most cases need just this caller. Its kind, 6, is also the
// one rowOf serves from the fixture's own document.
const RowCaller kOrderCaller{"order", 6, "6"};
const RowCaller kRowCallers[] = {
    kOrderCaller, {"job order", 3000, "3000"}, {"activity report", 602, "602"}};

// Each case puts one row into a document with rowOf, opens the dialog on it with detail, and then
// reads the row back from the host's recordset. What belongs to the dialog itself, such as its
// caption or its widgets, is copied out inside the callback, while the dialog is there to be
// asked.
class RowDetailTest : public dialogtest::DialogTest {
 protected:
  // The base class goes first because it may skip the test. The early return then leaves the
  // session untouched and saved_ at its defaults.
  void SetUp() override {
    dialogtest::DialogTest::SetUp();
    if (IsSkipped()) return;
    core::Session& s = core::session();
    // Filled by position, so the order here must match the order of the members of Saved.
    saved_ = {s.NoFatMlt, s.NumDecD, s.NumDecQ, s.IsoPaese, s.UtService};
    s.NoFatMlt = 1;
    s.NumDecD = 2;
    s.NumDecQ = 2;
    s.IsoPaese = QStringLiteral("IT");
    s.UtService = false;
    // Texts by message number, stored for the dialog to look up. The cases compare captions,
    // labels, tooltips and message boxes with these strings, so a change here has to be repeated
    // there.
    const std::map<int, QString> texts{{77, "Riga senza articolo: nessun listino fornitori."},
                                       {78, "Il documento non indica un deposito."},
                                       {634, "Inviato sul server"},
                                       {632, "Listino Unit."},
                                       {1186, "Sconto"},
                                       {1214, "Campo"},
                                       {1514, "Da Fatturare"},
                                       {223, "Valore non valido!"},
                                       {967, "Omaggio"},
                                       {984, "Peso Netto - Tara - Peso Lordo"},
                                       {1185, "Distinta Base"},
                                       {1382, "Dettaglio riga"}};
    for (const auto& [number, text] : texts)
      s.CnDizion->Execute("INSERT INTO tbMessage (NUMERO, STRINGA1) VALUES (?, ?)", {number, text});
  }
  // Undoes SetUp in reverse. The host goes before rowsDoc because it was built over that document,
  // and the base class comes last because the session values are still to be given back.
  void TearDown() override {
    host.reset();
    rowsDoc.reset();
    // Without an instance SetUp may have stopped before it filled saved_, and restoring would then
    // write the defaults into the shared session.
    if (inst) {
      core::Session& s = core::session();
      s.NoFatMlt = saved_.NoFatMlt;
      s.NumDecD = saved_.NumDecD;
      s.NumDecQ = saved_.NumDecQ;
      s.IsoPaese = saved_.IsoPaese;
      s.UtService = saved_.UtService;
    }
    dialogtest::DialogTest::TearDown();
  }

  // A document of the caller's kind with one row of these values, shown by a new host whose
  // rows stand on that row, as the caller's grid leaves them.
  void rowOf(const RowCaller& caller, const QVariantMap& row, const QVariantMap& header = {}) {
    // Cases call this once per pass of their loops, so the previous host must go before the
    // document it was built on is replaced.
    host.reset();
    rowsDoc.reset();
    testsupport::DocumentFixture* d = doc.get();
    // Kind 6 uses the document the base fixture already holds. Another kind gets a document of its
    // own on the same instance, kept in rowsDoc for as long as the host needs it.
    if (caller.kind != 6) {
      rowsDoc = std::make_unique<testsupport::DocumentFixture>(*inst, caller.kind);
      d = rowsDoc.get();
    }
    const qlonglong n = d->addHeader(header);
    // An empty map means a header without rows, which is how the case without a selected row is
    // set up.
    if (!row.isEmpty()) d->addRow(n, row);
    host = std::make_unique<testsupport::DialogHost>(*d, n, core::codeToKey(caller.kind));
    // Puts the recordset on the row just added. The dialog works on the current row, and value()
    // reads from the same position afterwards.
    core::AdoNumRec(host->DatMovv, platform::db::adRsnMoveFirst);
  }
  // The recordset of the host, the same one the dialog was given, so the checks see what the
  // caller's grid would see.
  platform::db::Recordset& rows() const { return *host->DatMovv->recordset(); }
  // A null column also reads as 0 here, so an expected 0 does not tell a cleared value from a null
  // one.
  double value(const char* column) const { return rows().field(column).Value().toDouble(); }

  // Opens the dialog as `caller` does; `act` works in the shown dialog.
  bool detail(const RowCaller& caller, bool& editable, const std::function<void(frmDetRig&)>& act) {
    // Returns whether the dialog was shown. `editable` goes in and comes back: a fulfilled row
    // turns a true into false.
    QString code = QLatin1String(caller.code);
    return whenShown<frmDetRig>(
        [&] { docdialogs::VisDettRiga(*host, code, host->DatMovv, editable); }, act);
  }
  // For cases that do not care whether the row may be edited: it starts from true and drops the
  // answer.
  bool detail(const RowCaller& caller, const std::function<void(frmDetRig&)>& act) {
    bool editable = true;
    return detail(caller, editable, act);
  }

  // The user types `text` into `box` and moves on.
  static void enter(ui::MaskEdBox* box, const QString& text) {
    // Typing alone leaves the edit pending in the box. Moving the focus away afterwards is what
    // makes the dialog take the value, so both steps are needed.
    testsupport::focusAndType(box, text);
    testsupport::leave(box);
  }

  // Null while the caller is of kind 6. It must outlive the host built over it.
  std::unique_ptr<testsupport::DocumentFixture> rowsDoc;
  // The session values the cases set, given back afterwards.
  struct Saved {
    int NoFatMlt = 0;
    int NumDecD = 2;
    int NumDecQ = 2;
    QString IsoPaese;
    bool UtService = false;
  } saved_;
};

// An empty row map leaves the recordset without a current row. The callback has nothing to do
// because detail is expected to return false, with the message as the only visible result.
TEST_P(RowDetailTest, WithoutARowMessage5AndNoDialog) {
  rowOf(kOrderCaller, {});
  EXPECT_FALSE(detail(kOrderCaller, [](frmDetRig&) {}));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, QStringLiteral("Nessun record selezionato."));
}

// Focus passes through net price, quantity and VAT without typing. The row must keep its 99,
// although 10 times 2 would give 20, and the caption must not gain the "+" that marks a changed
// row.
TEST_P(RowDetailTest, ABoxLeftAsItWasMarksNothingAndRecalculatesNothing) {
  // A line total that does not agree with price and quantity shows whether CalcTot ran.
  rowOf(kOrderCaller, {{"NUMERO", 7},
                       {"PREZZ_SCONT", 10.0},
                       {"QUANTITA", 2.0},
                       {"PREZZ_VEND", 99.0},
                       {"SCONTO1", 5.0}});
  QString caption;
  ASSERT_TRUE(detail(kOrderCaller, [&](frmDetRig& d) {
    for (ui::MaskEdBox* b : {d.MaskEdBox37, d.MaskEdBox5, d.MaskEdBox39}) {
      b->setFocus();
      testsupport::leave(b);
    }
    caption = d.windowTitle();
  }));
  EXPECT_EQ(caption, QStringLiteral("Dettaglio riga"));
  EXPECT_DOUBLE_EQ(value("PREZZ_VEND"), 99.0);
  EXPECT_DOUBLE_EQ(value("SCONTO1"), 5.0);
}

// The same result is expected from the three callers. Net price 12.5 times quantity 3 gives 37.5,
// and 22 percent VAT on top gives 45.75. The row starts with values in the four discount columns,
// so the zeros checked later can only come from the change.
TEST_P(RowDetailTest, ANewNetUnitPriceBecomesThePurchasePriceAndClearsTheDiscounts) {
  for (const RowCaller& caller : kRowCallers) {
    SCOPED_TRACE(caller.name);
    rowOf(caller, {{"NUMERO", 7},
                   {"PREZZ_SCONT", 10.0},
                   {"QUANTITA", 3.0},
                   {"CODICE_IVA", 22.0},
                   {"SCONTO1", 10.0},
                   {"SCONTO2", 5.0},
                   {"SCON_RICAR", 3.0},
                   {"PREZZ_SCRC", 2.0}});
    QString caption;
    ASSERT_TRUE(detail(caller, [&](frmDetRig& d) {
      // Typed with a decimal comma, and read back below as 12.5.
      enter(d.MaskEdBox37, QStringLiteral("12,5"));
      // A second change keeps the single mark.
      enter(d.MaskEdBox37, QStringLiteral("12,5"));
      caption = d.windowTitle();
    }));
    EXPECT_EQ(caption, QStringLiteral("Dettaglio riga+"));
    EXPECT_DOUBLE_EQ(value("PREZZ_ACQU"), 12.5);
    for (const char* column : {"SCONTO1", "SCONTO2", "SCON_RICAR", "PREZZ_SCRC"})
      EXPECT_DOUBLE_EQ(value(column), 0.0) << column;
    EXPECT_DOUBLE_EQ(value("PREZZ_SCONT"), 12.5);
    EXPECT_DOUBLE_EQ(value("PREZZ_VEND"), 37.5);
    EXPECT_DOUBLE_EQ(value("PREZZ_IVATO"), 45.75);
    // Saved: the caller's row holds no pending edit.
    EXPECT_EQ(rows().EditMode(), platform::db::adEditNone);
  }
}

TEST_P(RowDetailTest, TheFactorModesComputeQuantityAndTotals) {
  struct Case {
    const char* name;
    // The session's mode, which decides what the factors act on: the quantity, the net price or
    // the line total.
    int noFatMlt;
    int numDecQ;
    const char* factor1;  // typed into the first factor box
    // Stored in the row beforehand, while the first factor is typed by the user.
    double factor2, factor3;
    // Expected QUANTITA, PREZZ_SCONT and PREZZ_VEND. The row starts with quantity 5 and net price
    // 10, so a 5 or a 10 here means the mode left that value alone.
    double quantity, net, total;
  };
  // Mode 2: 2 x 3 x 4 = 24 pieces at 10 make 240. With three decimals, 1.5 x 0.823 = 1.2345 is a
  // tie that has to round up to 1.235, giving 12.35. Mode 3 stops at 2 x 3 = 6. Mode 4 gives 10 x
  // 2.5 = 25, where the quantity plays no part. Mode 6 raises the net price to 10 x 1.5 = 15, and
  // 5 pieces make 75.
  const Case cases[] = {
      {"2 multiplies the three factors", 2, 2, "2", 3, 4, 24, 10, 240},
      {"2 rounds the quantity to the quantity decimals", 2, 3, "1,5", 0.823, 1, 1.235, 10, 12.35},
      {"3 leaves the third factor out", 3, 2, "2", 3, 4, 6, 10, 60},
      {"4 totals price by factor 1 and keeps the quantity", 4, 2, "2,5", 3, 4, 5, 10, 25},
      {"6 multiplies the net price by factor 1", 6, 2, "1,5", 3, 4, 5, 15, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the dialog opens, since the boxes are enabled according to the mode. TearDown
    // gives both values back.
    core::session().NoFatMlt = c.noFatMlt;
    core::session().NumDecQ = c.numDecQ;
    // FATMLT1 starts at 1 and no case types 1, so the typed factor is a real change and not a box
    // left as it was.
    rowOf(kOrderCaller, {{"NUMERO", 7},
                         {"PREZZ_SCONT", 10.0},
                         {"QUANTITA", 5.0},
                         {"FATMLT1", 1.0},
                         {"FATMLT2", c.factor2},
                         {"FATMLT3", c.factor3}});
    ASSERT_TRUE(detail(kOrderCaller, [&](frmDetRig& d) {
      // ASSERT inside the callback leaves just the lambda. The dialog still closes and the checks
      // after it still run.
      ASSERT_TRUE(d.MaskEdBox8->isEnabled());
      enter(d.MaskEdBox8, QLatin1String(c.factor1));
    }));
    EXPECT_DOUBLE_EQ(value("QUANTITA"), c.quantity);
    EXPECT_DOUBLE_EQ(value("PREZZ_SCONT"), c.net);
    EXPECT_DOUBLE_EQ(value("PREZZ_VEND"), c.total);
  }
}

TEST_P(RowDetailTest, AFulfilledOrderRowIsReadOnlyButItsConaiBoxesAreNot) {
  // RUN set to 1 is what makes this row a fulfilled one.
  rowOf(kOrderCaller, {{"NUMERO", 7}, {"RUN", 1}, {"PREZZ_SCONT", 10.0}});
  bool editable = true;
  dialogtest::DialogState state;
  ASSERT_TRUE(
      detail(kOrderCaller, editable, [&](frmDetRig& d) { state = dialogtest::stateOf(&d); }));
  // The caller learns through its own variable that the row is closed to editing.
  EXPECT_FALSE(editable);
  for (const char* name : {"MaskEdBox37", "MaskEdBox5", "MaskEdBox2", "Combo3", "MaskEdBox18",
                           "MaskEdBox6", "MaskEdBox114", "Check3", "Command3"})
    EXPECT_FALSE(state[QLatin1String(name)].enabled) << name;
  // The box is disabled but keeps its binding, so the value is still shown.
  EXPECT_EQ(state["Combo3"].column, QStringLiteral("ACTN"));
  const std::pair<const char*, const char*> conai[] = {{"MaskEdBox13", "QUANTITACONAI"},
                                                       {"MaskEdBox14", "CONTRIBCONAI"},
                                                       {"MaskEdBox15", "PREZZ_CONAI"}};
  // These three boxes must stay both enabled and bound, or the amounts could not be entered once
  // the order is fulfilled.
  for (const auto& [name, column] : conai) {
    EXPECT_TRUE(state[QLatin1String(name)].enabled) << name;
    EXPECT_EQ(state[QLatin1String(name)].column, QLatin1String(column));
  }
}

TEST_P(RowDetailTest, AnActivityReportRowIsAQuoteRowWithItsReturnAuthorisation) {
  const RowCaller& activity = kRowCallers[2];
  rowOf(activity, {{"NUMERO", 7}, {"RMA", "R-17"}, {"DATACONS", "010225"}});
  dialogtest::DialogState state;
  QString rma;
  // Starts at the opposite of the expected value, so the check fails if the callback does not set
  // it.
  bool formulaBar = true;
  ASSERT_TRUE(detail(activity, [&](frmDetRig& d) {
    state = dialogtest::stateOf(&d);
    rma = d.MaskEdBox22->text();
    formulaBar = d.HScroll1->isEnabled();
  }));
  EXPECT_EQ(state["MaskEdBox22"].column, QStringLiteral("RMA"));
  EXPECT_TRUE(state["MaskEdBox22"].enabled);
  EXPECT_EQ(rma, QStringLiteral("R-17"));
  EXPECT_FALSE(formulaBar);
  // Bound as a quote's row: delivery date and bill of materials, no order sequence, no
  // state, no supplier price list.
  EXPECT_EQ(state["MaskEdBox6"].column, QStringLiteral("DATACONS"));
  EXPECT_EQ(state["Check1"].column, QStringLiteral("DIST"));
  EXPECT_TRUE(state["MaskEdBox17"].column.isEmpty());
  EXPECT_TRUE(state["Combo3"].column.isEmpty());
  EXPECT_FALSE(state["Command1"].enabled);
}

TEST_P(RowDetailTest, ATextRowHasNoSupplierPriceList) {
  // Article number 0 is what makes this a text row.
  rowOf(kOrderCaller, {{"NUMERO", 0}, {"DESCRIZION", "Consegna al piano"}});
  ASSERT_TRUE(detail(kOrderCaller, [&](frmDetRig& d) {
    // The button is enabled on a text row too. The row is examined when it is clicked, and the
    // answer is a message instead of a price list.
    ASSERT_TRUE(d.Command1->isEnabled());
    d.Command1->click();
  }));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, QStringLiteral("Riga senza articolo: nessun listino fornitori."));
}

// The supplier button opens the supplier prices of the row's article in line mode: read only,
// with the confirmation that applies a price to the row, registered while it is open.
TEST_P(RowDetailTest, TheSupplierButtonOpensTheArticlesSupplierPricesInLineMode) {
  // The window and the tables it draws on are registered before the click, and tbArtForn is
  // created if the article database lacks it.
  articles::registerSupplierPricesWindow();
  pickers::registerNeighbourTables();
  platform::db::schema::ensureTable(
      *inst->open(core::session().PathDitta + QStringLiteral("ARTICOLI.mdf")),
      QStringLiteral("tbArtForn"));
  rowOf(kOrderCaller, {{"NUMERO", 41}, {"CODICE", "A41"}, {"DESCRIZION", "Vite"}});
  bool shown = false;
  ASSERT_TRUE(detail(kOrderCaller, [&](frmDetRig& d) {
    // Queued before the click because the click does not return while the modal price window is
    // open. The timer fires inside that window's event loop.
    QTimer::singleShot(0, [&] {
      // The cast gives null when another window, such as the row dialog itself, is the active
      // modal one.
      auto* f = qobject_cast<articles::frmSeekAF*>(QApplication::activeModalWidget());
      if (!f) {
        ADD_FAILURE() << "no supplier prices shown";
        return;
      }
      shown = true;
      // The window is registered under this name while it is open. After the click has returned,
      // the name must be gone again.
      EXPECT_EQ(core::formAperti().find(QStringLiteral("Duecentoqua")), f);
      EXPECT_TRUE(f->lineMode());
      // Here the window holds the caller's code, 6, and in the next check the row's article
      // number, 41.
      EXPECT_EQ(f->vrf()->text(), QStringLiteral("6"));
      EXPECT_EQ(f->vrf1()->text(), QStringLiteral("41"));
      ui::Band* band = f->ActiveBar21()->band(QStringLiteral("Principale"));
      EXPECT_FALSE(band->toolAt(0)->visible());
      EXPECT_TRUE(band->toolAt(5)->enabled());
      EXPECT_FALSE(f->field(QStringLiteral("PREZZ_LIST"))->isEnabled());
      // Ends the modal window, which lets the click below return.
      f->hide();
    });
    d.Command1->click();
  }));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(core::formAperti().contains(QStringLiteral("Duecentoqua")));
}

// The price is typed without leaving the box, so the edit is still pending when the dialog goes.
// Whichever way it closes, 4 must reach the row and the total must become 4 x 2 = 8.
TEST_P(RowDetailTest, LeavingTheDialogCommitsTheBoxBeingEdited) {
  struct Way {
    const char* name;
    RowCaller caller;
    std::function<void(frmDetRig&)> leave;
    // Tells an unloaded dialog from one that is merely hidden. The close box hides the dialog for
    // an order row but unloads it for an activity report's row.
    bool unloaded;
  };
  const Way ways[] = {
      {"Esc", kOrderCaller, [](frmDetRig& d) { QTest::keyClick(&d, Qt::Key_Escape); }, true},
      {"F2", kOrderCaller, [](frmDetRig& d) { QTest::keyClick(&d, Qt::Key_F2); }, true},
      {"close box: hidden", kOrderCaller, [](frmDetRig& d) { d.close(); }, false},
      {"close box of an activity report's row: unloaded", kRowCallers[2],
       [](frmDetRig& d) { d.close(); }, true},
      {"Uscita: hidden", kOrderCaller,
       [](frmDetRig& d) { d.ActiveBarPrc->tool(core::kBand, QStringLiteral("Uscita"))->click(); },
       false},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    rowOf(way.caller, {{"NUMERO", 7}, {"PREZZ_SCONT", 10.0}, {"QUANTITA", 2.0}});
    bool unloaded = false;
    bool visible = true;
    ASSERT_TRUE(detail(way.caller, [&](frmDetRig& d) {
      testsupport::focusAndType(d.MaskEdBox37, QStringLiteral("4"));
      way.leave(d);
      // Asked inside the callback, right after the closing action.
      unloaded = d.unloaded();
      visible = d.isVisible();
    }));
    EXPECT_FALSE(visible);
    EXPECT_EQ(unloaded, way.unloaded);
    EXPECT_DOUBLE_EQ(value("PREZZ_ACQU"), 4.0);
    EXPECT_DOUBLE_EQ(value("PREZZ_VEND"), 8.0);
  }
}

TEST_P(RowDetailTest, TheGiftBoxWritesTheGiftNoteAndTakesOnlyItsOwnNoteBack) {
  struct Case {
    const char* name;
    int giftBefore;
    const char* noteBefore;
    // 0 means that no question is expected, so no answer is queued and no box may appear.
    int answer;  // to message 3, when it is asked
    int giftAfter;
    const char* noteAfter;
    // Whether the caption ends in "+". Unchecking marks the row even where the note stays, because
    // the gift flag itself has changed.
    bool marked;
  };
  // The note is removed when it equals the stored text "Omaggio". A note in other words, such as
  // "a mano", survives the unchecking, but checking with Yes replaces it.
  const Case cases[] = {
      {"checked with Yes: a gift with the gift note", 0, "a mano", ui::vbYes, 1, "Omaggio", true},
      {"checked with No: still a sale", 0, "a mano", ui::vbNo, 0, "a mano", false},
      {"unchecked: the gift note goes", 1, "Omaggio", 0, 0, "", true},
      {"unchecked: the user's note stays", 1, "a mano", 0, 0, "a mano", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list of shown boxes would otherwise carry over from the previous pass and spoil the
    // count.
    ui::Dialogs::clearShown();
    rowOf(kOrderCaller, {{"NUMERO", 7}, {"OMAG", c.giftBefore}, {"NOTE", c.noteBefore}});
    // The answer must be waiting before the click, since the question is asked while the dialog
    // handles the check box.
    if (c.answer) ui::Dialogs::queueAnswer(c.answer);
    QString caption;
    ASSERT_TRUE(detail(kOrderCaller, [&](frmDetRig& d) {
      d.Check3->setFocus();
      QTest::mouseClick(d.Check3, Qt::LeftButton);
      testsupport::leave(d.Check3);
      caption = d.windowTitle();
    }));
    EXPECT_EQ(boxes().size(), c.answer ? 1u : 0u);
    // Compared as zero or not zero, so the exact number stored for a set flag does not matter.
    EXPECT_EQ(rows().field("OMAG").Value().toInt() != 0, c.giftAfter != 0);
    EXPECT_EQ(rows().field("NOTE").Value().toString(), QLatin1String(c.noteAfter));
    EXPECT_EQ(caption.endsWith(QLatin1Char('+')), c.marked);
  }
}

TEST_P(RowDetailTest, ATextThatIsNoNumberPutsTheBoxsFallbackBack) {
  // Supplies the 22 expected back in the VAT box. The row itself holds 10, so the fallback cannot
  // be confused with the old value.
  core::session().PercIva = 22;
  struct Case {
    const char* box;
    const char* column;
    double fallback;
  };
  // Each row value differs from its fallback: quantity 3 becomes 1, VAT 10 becomes 22, price 10
  // becomes 0 and VALUTA 2 becomes 1.
  const Case cases[] = {{"MaskEdBox5", "QUANTITA", 1},
                        {"MaskEdBox39", "CODICE_IVA", 22},
                        {"MaskEdBox37", "PREZZ_SCONT", 0},
                        {"MaskEdBox42", "VALUTA", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    ui::Dialogs::clearShown();
    rowOf(kOrderCaller, {{"NUMERO", 7},
                         {"PREZZ_SCONT", 10.0},
                         {"QUANTITA", 3.0},
                         {"CODICE_IVA", 10.0},
                         {"VALUTA", 2.0},
                         {"PREZZ_VEND", 30.0}});
    QString caption;
    bool focusKept = false;
    ASSERT_TRUE(detail(kOrderCaller, [&](frmDetRig& d) {
      auto* box = testsupport::child<ui::MaskEdBox>(&d, QLatin1String(c.box));
      enter(box, QStringLiteral("x"));
      caption = d.windowTitle();
      // Read after the attempt to move on: the focus has to be back in the box that was refused.
      focusKept = d.focusWidget() == box;
    }));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Valore non valido!"));
    EXPECT_DOUBLE_EQ(value(c.column), c.fallback);
    EXPECT_TRUE(focusKept);
    EXPECT_EQ(caption, QStringLiteral("Dettaglio riga"));
    // The fallback is written without recalculating. Quantity 1 at price 10 would give 10, but the
    // total stays 30 and the caption stays unmarked.
    EXPECT_DOUBLE_EQ(value("PREZZ_VEND"), 30.0);
  }
}

TEST_P(RowDetailTest, EachDocumentKindGetsItsOwnFields) {
  struct Case {
    const char* name;
    int kind;
    // An empty string stands for a hidden box here, and for an unbound one in `sequence`.
    const char* check4;    // the column of "Carico Produzione" / "Da Fatturare"; none: hidden
    bool sentToServer;     // Check6 shown
    const char* sequence;  // MaskEdBox17's column
    bool conai;
    bool priceList;   // Command1
    bool commission;  // Check2
    // Also selects the expected width, 15000 or 8100 twips. In the table the two job kinds, 3000
    // and 3001, are the narrow ones.
    bool wide;        // "Accounting" checked
  };
  const Case cases[] = {
      {"quote", 5, "", false, "", true, true, true, true},
      {"customer order", 6, "", false, "SQZART", true, true, true, true},
      {"supplier order", 7, "CARPROD", false, "SQZART", false, false, false, true},
      {"request for offers", 4000, "CARPROD", false, "", false, false, true, true},
      {"job order", 3000, "FI", true, "", true, true, false, false},
      {"job-order quote", 3001, "FI", true, "", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A named variable on purpose: RowCaller keeps just the pointer, and a temporary would be gone
    // before detail reads it.
    const QByteArray code = QByteArray::number(c.kind);
    const RowCaller caller{c.name, c.kind, code.constData()};
    rowOf(caller, {{"NUMERO", 7}});
    dialogtest::DialogState state;
    bool check4Shown = false;
    bool check6Shown = false;
    QString check4Tip;
    bool accounting = false;
    int width = 0;
    int expectedWidth = 0;
    ASSERT_TRUE(detail(caller, [&](frmDetRig& d) {
      state = dialogtest::stateOf(&d);
      // isHidden reports whether the box itself was hidden, independently of the state of its
      // parents.
      check4Shown = !d.Check4->isHidden();
      check6Shown = !d.Check6->isHidden();
      check4Tip = d.Check4->toolTip();
      accounting = d.ActiveBarPrc->tool(core::kBand, QStringLiteral("Accounting"))->checked();
      width = d.width();
      // Worked out inside the callback because the conversion from twips needs the dialog.
      expectedWidth = testsupport::widthOnScreen(&d, c.wide ? 15000 : 8100);
    }));
    const QString check4 = QLatin1String(c.check4);
    EXPECT_EQ(check4Shown, !check4.isEmpty());
    if (!check4.isEmpty()) {
      EXPECT_EQ(state["Check4"].column, check4);
      // "Campo" is message 1214 from SetUp, followed by the name of the bound column.
      EXPECT_EQ(check4Tip, "(Campo '" + check4 + "')");
    }
    EXPECT_EQ(check6Shown, c.sentToServer);
    if (c.sentToServer) {
      EXPECT_EQ(state["Check6"].column, QStringLiteral("SENDD"));
    }
    EXPECT_EQ(state["MaskEdBox17"].column, QLatin1String(c.sequence));
    EXPECT_EQ(state["MaskEdBox13"].enabled, c.conai);
    EXPECT_EQ(state["Command1"].enabled, c.priceList);
    EXPECT_EQ(state["Check2"].enabled, c.commission);
    EXPECT_EQ(accounting, c.wide);
    EXPECT_EQ(width, expectedWidth);
  }
}

TEST_P(RowDetailTest, TheFactorModeShapesTheFactorBoxes) {
  struct Case {
    const char* name;
    int noFatMlt;
    const char* first;  // MaskEdBox8's column
    bool factorsEnabled;
    bool formulaBar;
    const char* third;  // MaskEdBox10's text
  };
  // In mode 0 the third box shows net weight plus tare, 12 + 3 = 15. In the other modes it shows
  // FATMLT3, which is 4, so the two sources cannot be mistaken for each other. Mode 1 shows the
  // factors without letting them be edited, and mode 5 takes the formula bar away.
  const Case cases[] = {
      {"0: net weight, tare and gross weight", 0, "PESONETTO", false, true, "15"},
      {"1: factors shown only", 1, "FATMLT1", false, true, "4"},
      {"2: factors editable", 2, "FATMLT1", true, true, "4"},
      {"5: no formula bar", 5, "FATMLT1", true, false, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::session().NoFatMlt = c.noFatMlt;
    rowOf(kOrderCaller, {{"NUMERO", 7}, {"PESONETTO", 12.0}, {"TARA", 3.0}, {"FATMLT3", 4.0}});
    dialogtest::DialogState state;
    QString third;
    QString caption18;
    bool formulaBar = false;
    ASSERT_TRUE(detail(kOrderCaller, [&](frmDetRig& d) {
      state = dialogtest::stateOf(&d);
      third = d.MaskEdBox10->boundText();
      caption18 = d.Label18->text();
      formulaBar = !d.HScroll1->isHidden();
    }));
    EXPECT_EQ(state["MaskEdBox8"].column, QLatin1String(c.first));
    for (const char* box : {"MaskEdBox8", "MaskEdBox9", "MaskEdBox10"})
      EXPECT_EQ(state[QLatin1String(box)].enabled, c.factorsEnabled) << box;
    EXPECT_EQ(third, QLatin1String(c.third));
    EXPECT_EQ(formulaBar, c.formulaBar);
    if (c.noFatMlt == 0) {
      EXPECT_EQ(caption18, QStringLiteral("Peso Netto - Tara - Peso Lordo"));
      EXPECT_EQ(state["MaskEdBox9"].column, QStringLiteral("TARA"));
      // The gross weight is calculated and has no column of its own.
      EXPECT_TRUE(state["MaskEdBox10"].column.isEmpty());
    }
  }
}

TEST_P(RowDetailTest, AProductionLoadWithoutDepositAsksFirst) {
  struct Case {
    const char* name;
    // Goes into DEPOSITO of the header, not of the row. Null and 0 both count as no deposit and
    // lead to the question.
    QVariant deposit;
    int answer;  // 0: no question
    // Whether CARPROD ends up set. Answering No leaves it at 0 despite the click.
    bool loaded;
  };
  const Case cases[] = {{"no deposit, Yes", QVariant(), ui::vbYes, true},
                        {"deposit 0, No", 0, ui::vbNo, false},
                        {"a deposit: no question", 2, 0, true}};
  // Kind 7, because a supplier order binds Check4 to CARPROD.
  const RowCaller supplierOrder{"supplier order", 7, "7"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    rowOf(supplierOrder, {{"NUMERO", 7}, {"CARPROD", 0}}, {{"DEPOSITO", c.deposit}});
    if (c.answer) ui::Dialogs::queueAnswer(c.answer);
    ASSERT_TRUE(
        detail(supplierOrder, [&](frmDetRig& d) { QTest::mouseClick(d.Check4, Qt::LeftButton); }));
    EXPECT_EQ(boxes().size(), c.answer ? 1u : 0u);
    EXPECT_EQ(rows().field("CARPROD").Value().toInt() != 0, c.loaded);
  }
}

TEST_P(RowDetailTest, TheMarkUpModeOfTheHeaderRenamesThePriceLabels) {
  struct Case {
    const char* name;
    // Kept in the header, so it is passed as the second map of rowOf and holds for the document
    // rather than for one row.
    QVariant mode;  // RICARSCON of the header
    const char* label1;
    const char* label9;
  };
  const Case cases[] = {{"mark-up", 0, "Sconto", "Listino Unit."},
                        {"discount", 1, "Aggio", "Acquisto Unit."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rowOf(kOrderCaller, {{"NUMERO", 7}}, {{"RICARSCON", c.mode}});
    QString label1;
    QString label9;
    ASSERT_TRUE(detail(kOrderCaller, [&](frmDetRig& d) {
      label1 = d.Label1->text();
      label9 = d.Label9->text();
    }));
    EXPECT_EQ(label1, QString::fromUtf8(c.label1));
    EXPECT_EQ(label9, QString::fromUtf8(c.label9));
  }
}

// Answers the formula dialog that `open` shows with two values and "Conferma"; false when no
// formula dialog showed.
bool confirmFormula(const std::function<void()>& open, const char* value1, const char* value2) {
  // The flags and the callback live on the heap because a queued timer may still run after this
  // function has returned.
  auto shown = std::make_shared<bool>(false);
  auto done = std::make_shared<bool>(false);
  auto look = std::make_shared<std::function<void()>>();
  *look = [shown, done, value1, value2, weak = std::weak_ptr<std::function<void()>>(look)] {
    // `open` has already returned, so there is no dialog left to wait for. Returning without a new
    // timer ends the polling and drops the last reference to the callback.
    if (*done) return;
    auto* d = qobject_cast<pickers::frmSeekX1*>(QApplication::activeModalWidget());
    if (!d) {
      // The formula dialog may not be up yet, so look again on the next turn of the event loop.
      // The callback knows itself through a weak pointer, since a strong one would keep it alive
      // for good. The queued timer holds a strong one until it has run.
      if (auto again = weak.lock()) QTimer::singleShot(0, [again] { (*again)(); });
      return;
    }
    *shown = true;
    const std::pair<ui::MaskEdBox*, const char*> values[] = {{d->MaskEdBox1, value1},
                                                             {d->MaskEdBox2, value2}};
    for (const auto& [box, value] : values) {
      testsupport::focusAndType(box, QLatin1String(value));
      testsupport::leave(box);
    }
    testsupport::click(d->tool(QStringLiteral("Conferma")));
    // If the confirmation left the dialog open, close it, or `open` would not return.
    if (d->isVisible()) d->Uscita_Click();
  };
  // Queued first, because `open` blocks while a modal formula dialog is shown.
  QTimer::singleShot(0, [look] { (*look)(); });
  open();
  *done = true;
  return *shown;
}

TEST_P(RowDetailTest, TheFormulaBarRecalculatesTheRowWhereTheRowMayBeEdited) {
  pickers::registerMeasureTables();
  auto anni = inst->open(core::session().PathDitta + "ANNI.mdf");
  // Leaves the formula inserted next as the sole one in the table.
  anni->Execute("DELETE FROM tbConf1");
  // The formula multiplies its two values.
  anni->Execute(
      "INSERT INTO tbConf1 (OPERAT1, OPERAT2, VALORE1, VALORE2, VALORE3) "
      "VALUES (2, 0, 'Lunghezza', 'Larghezza', 'Pezzi')");
  enum class Ask { F5, QuantityBar, F3 };
  struct Case {
    const char* name;
    RowCaller caller;
    int run;
    Ask ask;
    bool formula;
    double quantity, net, total;
  };
  // The values typed are 2 and 3, so the formula gives 6. As a price, that makes 6 x 3 pieces =
  // 18. Through the quantity bar, the quantity becomes 18, six times the 3 in the row, and the
  // total 18 x 10 = 180. The remaining cases must leave 3, 10 and 30 alone.
  const Case cases[] = {
      {"F5: the price formula", kOrderCaller, 0, Ask::F5, true, 3, 6, 18},
      {"the bar's quantity formula", kOrderCaller, 0, Ask::QuantityBar, true, 18, 10, 180},
      {"F5 on a fulfilled row: nothing", kOrderCaller, 1, Ask::F5, false, 3, 10, 30},
      {"F5 on an activity report's row: nothing", kRowCallers[2], 0, Ask::F5, false, 3, 10, 30},
      {"F3: swallowed", kOrderCaller, 0, Ask::F3, false, 3, 10, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rowOf(c.caller, {{"NUMERO", 7},
                     {"RUN", c.run},
                     {"PREZZ_SCONT", 10.0},
                     {"QUANTITA", 3.0},
                     {"PREZZ_VEND", 30.0},
                     {"SCONTO1", 5.0}});
    bool formula = false;
    bool open = false;
    QString caption;
    ASSERT_TRUE(detail(c.caller, [&](frmDetRig& d) {
      formula = confirmFormula(
          [&] {
            if (c.ask == Ask::QuantityBar)
              d.HScroll1->setValue(-1);
            else
              QTest::keyClick(&d, c.ask == Ask::F5 ? Qt::Key_F5 : Qt::Key_F3);
          },
          "2", "3");
      // Runs the timer that confirmFormula may have left behind, so it ends here and not in a
      // later pass.
      testsupport::settle();
      // None of these keys may close the dialog, unlike F2 and Esc.
      open = d.isVisible() && !d.unloaded();
      caption = d.windowTitle();
    }));
    EXPECT_EQ(formula, c.formula);
    EXPECT_TRUE(open);
    EXPECT_EQ(caption.endsWith(QLatin1Char('+')), c.formula);
    EXPECT_DOUBLE_EQ(value("QUANTITA"), c.quantity);
    EXPECT_DOUBLE_EQ(value("PREZZ_SCONT"), c.net);
    EXPECT_DOUBLE_EQ(value("PREZZ_VEND"), c.total);
    // Applying a formula clears the discount. Where none was applied, the 5 must still be there.
    EXPECT_DOUBLE_EQ(value("SCONTO1"), c.formula ? 0.0 : 5.0);
  }
}

// Cases written with TEST_P run only once they are instantiated, and this does so for the two
// database backends.
ZUMEL_BOTH_BACKENDS(RowDetailTest);

}  // namespace
