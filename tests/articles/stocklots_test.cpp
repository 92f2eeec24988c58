// The stock-lot situation (frmSeekSt) reached through its opener "SeekSt" on both backends:
// the lots in date order, the recomputation of the deposit's totals at the close, the
// deletion of a lot with its dated commitments, and the read-only order-row view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSqlQuery>
#include <QTimer>
#include <functional>

#include "articles/frmSeekSt.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "lines/frmSeekA.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "print/frmSttpV.h"
#include "tests/articles/article_window_fixture.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/shown_reports.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using articles::frmSeekSt;
using testsupport::boxTexts;
using testsupport::settle;

// Lots, commitments and totals are written and read here by plain SQL on the articoli connection,
// so that a test compares what the window stored with rows the window had no part in preparing.
// The window itself is driven through play, which runs a test's steps while the window is modal
// and closes it afterwards; the checks on the totals come after that, since they are rewritten at
// the close.
class StockLotsTest : public articlestest::ArticleWindowTest {
 protected:
  // Returns the SQZ of the new lot, the key by which its commitments refer to it. The committed
  // amount is only a figure on the lot: no row is added to tbSituaz0 for it.
  qlonglong addLot(qlonglong article, const QString& date, double quantity, double committed = 0,
                   qlonglong supplier = 0) {
    articoli->Execute(QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, QUANTITA, "
                                     "IMPEGNATO, ORDINATO, VALUTA, DATA) VALUES (?, ?, ?, ?, 0, "
                                     "1, ?)"),
                      {article, supplier, quantity, committed, date});
    // The highest SQZ is the lot just inserted as long as the keys rise and nothing else inserts
    // lots between the two statements.
    QSqlQuery q = articoli->exec(QStringLiteral("SELECT MAX(SQZ) FROM tbSituaz"));
    q.next();
    return q.value(0).toLongLong();
  }
  // Adds the dated row alone and leaves IMPEGNATO of the lot as it is, so a test that needs both
  // to agree passes the same quantity to addLot.
  void addCommitment(qlonglong lot, qlonglong article, double quantity) {
    articoli->Execute(QStringLiteral("INSERT INTO tbSituaz0 (RIFMAG, NUMERO, SQZ, TIPO, RIFORD, "
                                     "DATA, QUANTITA) VALUES ('', ?, ?, 'C', 7, "
                                     "'2024-02-05T00:00:00', ?)"),
                      {article, lot, quantity});
  }
  // The row is opened updatable because it is handed to the window as its source, in the place
  // where a caller would pass its own current record.
  db::RecordsetPtr articleRow(qlonglong article) {
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ?"), articoli,
             db::adOpenKeyset, db::adLockOptimistic, {article});
    return rs;
  }
  // Reads the deposit with the empty suffix, tbArt, in the order quantity, ordered, committed, in
  // production. A missing row gives an empty list, which cannot be mistaken for four zeros.
  QVariantList totals(qlonglong article) {
    QSqlQuery q = articoli->exec(
        QStringLiteral("SELECT QUANTITA, ORDINATO, IMPEGNATO, QTAPROD FROM tbArt WHERE NUMERO = ?"),
        {article});
    if (!q.next()) return {};
    return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(),
            q.value(3).toDouble()};
  }
  // Opens the window through its opener and runs `act` on it while it is shown; the window
  // is closed with "Uscita" afterwards unless `act` closed it.
  bool play(const QString& mode, qlonglong article, const db::RecordsetPtr& source,
            const std::function<void(frmSeekSt&)>& act, const QString& deposit = QString()) {
    bool shown = false;
    // The timer has to be queued before the window opens: the modal window holds the call below
    // until it is closed, and the callback runs inside that wait. If another widget or none is
    // modal, nothing is done and play returns false.
    QTimer::singleShot(0, [&] {
      auto* f = qobject_cast<frmSeekSt*>(QApplication::activeModalWidget());
      if (!f) return;
      shown = true;
      settle();
      act(*f);
      if (f->isVisible()) f->tool(QStringLiteral("Uscita"))->click();
    });
    QVariantList args{mode, deposit, article, QVariant::fromValue(source)};
    // The opener is expected to return true even for article 0, where no window appears. Whether
    // one was shown is told only by the value that play returns.
    EXPECT_TRUE(core::openWindow(QStringLiteral("SeekSt"), args));
    settle();
    return shown;
  }
  // Walks the window's own recordset, so the result shows the order in which the lots are listed.
  // It ends on the first record again, which makes the first lot the current one for the steps
  // that follow.
  static QStringList dates(frmSeekSt& f) {
    QStringList out;
    const db::RecordsetPtr rs = f.DatSituaz->recordset();
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field(QStringLiteral("DATA")).Value().toString();
    rs->MoveFirst();
    return out;
  }
};

TEST_P(StockLotsTest, TheArticleWindowsSituazioneShowsTheLotsOfItsArticle) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"), 18);
  const qlonglong second = addArticle(QStringLiteral("B1"), QStringLiteral("SECONDO"), 4);
  // The later lot is inserted first, so insertion order would fail the check at the end, and the
  // lot of the second article must not be listed at all.
  addLot(a, QStringLiteral("05-02-24"), 10);
  addLot(a, QStringLiteral("28-01-24"), 8);
  addLot(second, QStringLiteral("01-01-24"), 4);
  ASSERT_NE(open(), nullptr);
  w->DatArticol->recordset()->MoveFirst();
  // The article window has to stand on article A1 before its card is entered, since the lots shown
  // are those of its current record.
  w->DatArticol->recordset()->Find(QStringLiteral("NUMERO = ") + QString::number(a));
  ASSERT_FALSE(w->DatArticol->recordset()->eof());
  enterCard(true);
  QStringList shown;
  bool modal = false;
  QTimer::singleShot(0, [&] {
    auto* f = qobject_cast<frmSeekSt*>(QApplication::activeModalWidget());
    if (!f) return;
    modal = true;
    settle();
    // The dates are copied out while the window is still open; they are compared after the click
    // has returned.
    shown = dates(*f);
    f->tool(QStringLiteral("Uscita"))->click();
  });
  w->ActiveBar23->tool(core::kBand, QStringLiteral("Situazione"))->click();
  settle();
  EXPECT_TRUE(modal);
  EXPECT_EQ(shown, (QStringList{"28-01-24", "05-02-24"}));
}

// The dates are text with the day first, so sorting them as text would give 03-03-24, 05-02-24,
// 28-01-24, exactly the reverse of the calendar order expected here.
TEST_P(StockLotsTest, LotsAreListedByTheirDateAndEditingRewritesTheTotalsOnlyWhenTheyDiffer) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"), 30);
  addLot(a, QStringLiteral("05-02-24"), 10);
  addLot(a, QStringLiteral("03-03-24"), 12);
  addLot(a, QStringLiteral("28-01-24"), 8);
  EXPECT_TRUE(play(QString(), a, articleRow(a), [&](frmSeekSt& f) {
    // While it is shown, the window is found among the open forms under the key "Duecento".
    EXPECT_EQ(core::formAperti().find(QStringLiteral("Duecento")), &f);
    EXPECT_EQ(dates(f), (QStringList{"28-01-24", "05-02-24", "03-03-24"}));
    EXPECT_FALSE(f.tool(QStringLiteral("Conferma"))->visible());
    EXPECT_TRUE(f.tool(QStringLiteral("Modifica"))->enabled());
    // Opened for editing and left as it was: the sums equal the totals, nothing is written.
    f.ElabModify(f.GridSeekST);
    EXPECT_TRUE(f.windowTitle().endsWith(QLatin1Char('+')));
  }));
  EXPECT_EQ(totals(a), (QVariantList{30.0, 0.0, 0.0, 0.0}));
  EXPECT_TRUE(play(QString(), a, articleRow(a), [&](frmSeekSt& f) {
    f.ElabModify(f.GridSeekST);
    // The current lot is the first by date, the one of 28-01-24 with 8 pieces. With 9.5 in its
    // place the sum is 9.5 + 10 + 12 = 31.5, and the committed total becomes 2. No update is
    // called here: leaving the window has to save the pending edit as well as the totals.
    f.DatSituaz->recordset()->field(QStringLiteral("QUANTITA")) = 9.5;
    f.DatSituaz->recordset()->field(QStringLiteral("IMPEGNATO")) = 2;
  }));
  EXPECT_EQ(totals(a), (QVariantList{31.5, 0.0, 2.0, 0.0})) << boxTexts().join(" | ").toStdString();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// The lot sums equal the stored totals, 10, 0 and 0, and only QTAPROD differs from zero. That
// alone must cause a rewrite at the close, although the rewrite leaves QTAPROD itself untouched.
TEST_P(StockLotsTest, AStoredProductionQuantityRewritesTheQuantitiesWithThePaneNeverOpened) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"), 10);
  articoli->Execute(QStringLiteral("UPDATE tbArt SET QTAPROD = 4 WHERE NUMERO = ?"), {a});
  addLot(a, QStringLiteral("05-02-24"), 10);
  // Another workstation holds the totals row: an attempt to rewrite it shows the holder.
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, articoli->ConnectionString(),
                           "SELECT * FROM tbArt WHERE NUMERO = " + QString::number(a), "NUMERO"));
  // The quantities would be the same with or without a rewrite, so reading the table could not
  // tell the two apart. The message raised by the held row is the proof that a rewrite was tried.
  EXPECT_TRUE(play(QString(), a, articleRow(a), [&](frmSeekSt& f) { f.ElabModify(f.GridSeekST); }));
  EXPECT_FALSE(boxTexts().isEmpty());
  // The row must be free again before the second pass, which needs its rewrite to succeed, and the
  // messages of the first pass are dropped.
  holder.quit();
  ui::Dialogs::clearShown();
  EXPECT_TRUE(play(QString(), a, articleRow(a), [&](frmSeekSt& f) {
    f.ElabModify(f.GridSeekST);
    f.DatSituaz->recordset()->field(QStringLiteral("ORDINATO")) = 3;
  }));
  // QTAPROD is left as it is: the production list was never opened.
  EXPECT_EQ(totals(a), (QVariantList{10.0, 3.0, 0.0, 4.0}));
}

// A lot and its commitments go together or not at all. The first pass deletes a lot whose rows are
// free; the second meets a commitment held elsewhere and must leave both tables as they were.
TEST_P(StockLotsTest, DeletingALotDeletesItsCommitmentsAndAHeldCommitmentKeepsBoth) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"), 18);
  const qlonglong first = addLot(a, QStringLiteral("05-02-24"), 10, 3);
  const qlonglong second = addLot(a, QStringLiteral("06-02-24"), 8, 2);
  addCommitment(first, a, 3);
  // Of 18 pieces in two lots, 8 stay after the deletion, and of the commitments 3 + 2 only the 2
  // of the second lot. These are the totals expected at the close.
  addCommitment(second, a, 2);
  EXPECT_TRUE(play(QString(), a, articleRow(a), [&](frmSeekSt& f) {
    f.DatSituaz->recordset()->MoveFirst();
    // The answer is queued before Download because the confirmation is asked inside that call, and
    // the test has no chance to reply once it has started.
    ui::Dialogs::queueAnswer(ui::vbYes);
    f.Download(f.GridSeekST);
    EXPECT_EQ(f.DatSituaz->recordset()->RecordCount(), 1);
  }));
  EXPECT_EQ(count(QStringLiteral("tbSituaz WHERE SQZ = ") + QString::number(first)), 0);
  EXPECT_EQ(count(QStringLiteral("tbSituaz0 WHERE SQZ = ") + QString::number(first)), 0);
  EXPECT_EQ(count(QStringLiteral("tbSituaz0 WHERE SQZ = ") + QString::number(second)), 1);
  // The totals follow the lot list at the close.
  EXPECT_EQ(totals(a), (QVariantList{8.0, 0.0, 2.0, 0.0}));

  QSqlQuery q = articoli->exec(QStringLiteral("SELECT ID FROM tbSituaz0 WHERE SQZ = ?"), {second});
  ASSERT_TRUE(q.next());
  const QString held = q.value(0).toString();
  // Finishes the query so that this connection keeps no open read on tbSituaz0 when the holder
  // takes the row.
  q.finish();
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, articoli->ConnectionString(),
                           "SELECT * FROM tbSituaz0 WHERE ID = " + held, "ID"));
  ui::Dialogs::clearShown();
  // Only the second lot is left by now, so it is the current one without any move.
  EXPECT_TRUE(play(QString(), a, articleRow(a), [&](frmSeekSt& f) {
    ui::Dialogs::queueAnswer(ui::vbYes);
    f.Download(f.GridSeekST);
  }));
  EXPECT_TRUE(boxTexts().join(" ").contains(core::DizionMsg(87)))
      << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(count(QStringLiteral("tbSituaz WHERE SQZ = ") + QString::number(second)), 1);
  EXPECT_EQ(count(QStringLiteral("tbSituaz0 WHERE SQZ = ") + QString::number(second)), 1);
}

// Lots appear here by their committed quantity: the one of 06-02-24 has none and is left out. The
// other two belong to suppliers 5 and 6, and both are listed because the source row carries
// supplier 0, which restricts nothing.
TEST_P(StockLotsTest, TheOrderRowViewListsCommittedLotsWithoutEditingTools) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  addLot(a, QStringLiteral("05-02-24"), 10, 3, 5);
  addLot(a, QStringLiteral("06-02-24"), 10, 0, 5);
  addLot(a, QStringLiteral("07-02-24"), 10, 1, 6);
  // A customer-order row without a supplier of its own.
  auto row = db::Recordset::create();
  // One constant column is enough as a source: the row gives the window the supplier code to
  // filter by, and being read-only it also shows that the view needs no write access to it.
  row->Open(QStringLiteral("SELECT 0 AS CODICE_CF"), articoli, db::adOpenStatic,
            db::adLockReadOnly);
  EXPECT_TRUE(play(QStringLiteral("6"), a, row, [&](frmSeekSt& f) {
    EXPECT_EQ(ui::Tag(&f), QStringLiteral("*") + QString::number(a));
    EXPECT_EQ(f.windowTitle(), core::DizionMsg(1302));
    EXPECT_EQ(dates(f), (QStringList{"05-02-24", "07-02-24"}));
    for (const char* t : {"Load", "Modifica", "Download", "Stampa"})
      EXPECT_FALSE(f.tool(QString::fromLatin1(t))->enabled()) << t;
    EXPECT_TRUE(f.tool(QStringLiteral("Dettaglio Riga"))->enabled());
    EXPECT_FALSE(f.ActiveBar22->band(core::kBand)->visible());
  }));
  // Article number 0 opens nothing.
  EXPECT_FALSE(play(QString(), 0, articleRow(a), [](frmSeekSt&) {}));
}

TEST_P(StockLotsTest, TheCommitmentTypeIsCheckedAndANewCommitmentBelongsToTheLot) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  const qlonglong lot = addLot(a, QStringLiteral("05-02-24"), 10);
  EXPECT_TRUE(play(QString(), a, articleRow(a), [&](frmSeekSt& f) {
    // The same "Load" tool acts on the list in use, so the detail must be open first for the new
    // row to be a commitment instead of a lot.
    f.tool(QStringLiteral("Dettaglio Riga"))->click();
    settle();
    // A failed ASSERT leaves only this lambda; play then still closes the window, so the modal
    // call does not hang.
    ASSERT_TRUE(f.detailOpen());
    f.tool(QStringLiteral("Load"))->click();
    settle();
    const db::RecordsetPtr dc = f.DatDC->recordset();
    ASSERT_EQ(dc->RecordCount(), 1);
    EXPECT_EQ(dc->field(QStringLiteral("SQZ")).Value().toLongLong(), lot);
    EXPECT_EQ(dc->field(QStringLiteral("TIPO")).Value().toString(), QStringLiteral("C"));
    dc->field(QStringLiteral("TIPO")) = QStringLiteral("X");
    // Setting the field in code bypasses the grid, so the signal of a finished cell edit is sent
    // by hand to run the check on the type. The check puts "C" back and names the two accepted
    // letters.
    Q_EMIT f.GridDC->afterColUpdate(0);
    EXPECT_EQ(dc->field(QStringLiteral("TIPO")).Value().toString(), QStringLiteral("C"));
    EXPECT_TRUE(boxTexts().join(" ").contains(core::DizionMsg(276) + " (C-F)!"));
  }));
  EXPECT_EQ(count(QStringLiteral("tbSituaz0 WHERE SQZ = ") + QString::number(lot)), 1);
}

// The lot choice of the article selection window, through the test selection window.
struct LotChoiceCase {
  const char* name;
  bool discounts;  // the selection window prices in discount mode
  // Put into the session before the windows are made; with 3 the variant of the lot is not carried
  // over.
  int varSet;
  const char* quantity;  // asked on the line; the lot has 5 free (10 less 5 committed)
  int answer;            // to message 267
  int message;           // shown, 0 none
  // What the asked quantity reads afterwards: only the discount mode cuts it to the free 5.
  const char* lineQuantity;
  const char* cost;      // Text5
  const char* factor;    // MaskEdBox4
  const char* supplier;  // vrf1
  const char* variant;   // Text1
};

// The lot has 10 less 5 committed, so 5 are free. Asking 8 in discount mode cuts the line to 5 and
// copies the variant alone. In mark-up mode message 267 asks first: No copies nothing, Yes copies
// cost, factor, supplier and variant and keeps the 8. Asking 3 raises no message and copies them
// directly.
TEST_P(StockLotsTest, ChoosingALotCopiesItIntoTheSelectionWindowByItsFreeQuantity) {
  const LotChoiceCase cases[] = {
      {"short in discount mode", true, 2, "8", 0, 266, "5", "", "", "", "ROSSO"},
      {"short in mark-up mode, No", false, 2, "8", ui::vbNo, 267, "8", "", "", "", ""},
      {"short in mark-up mode, Yes", false, 2, "8", ui::vbYes, 267, "8", "12.5", "1.5", "7",
       "ROSSO"},
      {"within the free quantity", false, 2, "3", 0, 0, "3", "12.5", "1.5", "7", "ROSSO"},
      {"variants cleared with VarSet 3", false, 3, "8", ui::vbYes, 267, "8", "12.5", "1.5", "7",
       ""},
  };
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  articoli->Execute(QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, "
                                   "VAR, VAR1, QUANTITA, IMPEGNATO, DATA) VALUES (?, 7, 12.5, 1.5, "
                                   "'ROSSO', 'XL', 10, 5, '05-02-24')"),
                    {a});
  lines::registerSelectionWindow();
  // The session outlives the test, so its VarSet is kept here and put back after the last case.
  const int varSet = core::session().VarSet;
  for (const LotChoiceCase& k : cases) {
    SCOPED_TRACE(k.name);
    core::session().VarSet = k.varSet;
    std::unique_ptr<pickers::SelectionWindow> c = pickers::newSelectionWindow();
    // The lots window is given no pointer to the selection window. It finds its target among the
    // open forms by the key "Cento", which must therefore be registered before the choice is made.
    core::formAperti().Add(c.get(), QStringLiteral("Cento"));
    c->RicarScon = k.discounts;
    c->MaskEdBox1->setText(QString::fromLatin1(k.quantity));
    frmSeekSt f;
    ui::SetTag(&f, QStringLiteral("Situazione Carico (Articolo)"));
    f.vrf->setText(QStringLiteral("101"));
    // The fourth argument is a further SQL condition on the lots; this one admits only lots with
    // something free, and 10 - 5 passes it.
    f.openLots(articoli, QString(), a, QStringLiteral(" AND QUANTITA - IMPEGNATO > 0"), {});
    f.show();
    settle();
    ui::Dialogs::clearShown();
    // Only message 267 is a question. An answer queued for the other cases would remain in the
    // queue and reply to a later box.
    if (k.answer) ui::Dialogs::queueAnswer(k.answer);
    f.tool(QStringLiteral("Conferma"))->click();
    settle();
    // The window closes in each of these cases, also when the answer is No.
    EXPECT_FALSE(f.isVisible());
    const QStringList shown = boxTexts();
    if (k.message)
      EXPECT_EQ(shown, QStringList{core::DizionMsg(k.message)});
    else
      EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
    EXPECT_EQ(c->MaskEdBox1->Text().trimmed(), QString::fromLatin1(k.lineQuantity));
    // Numbers as the installation writes them.
    auto number = [](const char* text) {
      // The lot's numbers are written with the decimal sign in use, so 12.5 is formatted the same
      // way before comparing. Empty text stays empty, since converting it would give a zero.
      return *text ? core::CStrNum(QString::fromLatin1(text).toDouble()) : QString();
    };
    EXPECT_EQ(c->Text5->text(), number(k.cost));
    EXPECT_EQ(c->MaskEdBox4->Text().trimmed(), number(k.factor));
    EXPECT_EQ(c->vrf1->text(), QString::fromLatin1(k.supplier));
    EXPECT_EQ(c->Text1->text(), QString::fromLatin1(k.variant));
    f.Form_Unload();
    // The list of open forms holds a plain pointer, so the entry is removed before c is destroyed
    // at the end of the round and before the next round registers another window under the same
    // key.
    core::formAperti().discard(QStringLiteral("Cento"), c.get());
  }
  core::session().VarSet = varSet;
}

TEST_P(StockLotsTest, ChoosingWithNoLotCurrentShowsMessage5AndKeepsTheWindowOpen) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  lines::registerSelectionWindow();
  std::unique_ptr<pickers::SelectionWindow> c = pickers::newSelectionWindow();
  core::formAperti().Add(c.get(), QStringLiteral("Cento"));
  frmSeekSt f;
  ui::SetTag(&f, QStringLiteral("Situazione Carico (Articolo)"));
  f.vrf->setText(QStringLiteral("0"));
  // The article has no lots, so the recordset opens without a current record, the state in which a
  // choice has nothing to copy.
  f.openLots(articoli, QString(), a, QString(), {});
  f.show();
  settle();
  // Only choosing, leaving and the detail are offered.
  EXPECT_TRUE(f.tool(QStringLiteral("Conferma"))->visible());
  for (const char* t : {"Load", "Modifica", "Download", "Stampa"})
    EXPECT_FALSE(f.tool(QString::fromLatin1(t))->visible()) << t;
  EXPECT_FALSE(f.ActiveBar22->band(core::kBand)->visible());
  ui::Dialogs::clearShown();
  f.ElabCarScar();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
  EXPECT_TRUE(f.isVisible());
  f.Form_Unload();
  core::formAperti().discard(QStringLiteral("Cento"), c.get());
}

// The template that a click prints in its modal viewer, and every text of its pages.
testsupport::ShownReport printedBy(ui::Tool* tool) {
  testsupport::ShownReport shown;
  // Queued before the click, because the viewer is modal and keeps the click from returning until
  // it is closed. If no viewer comes up, the report name stays empty and the caller's comparison
  // fails.
  QTimer::singleShot(0, [&] {
    if (auto* v = qobject_cast<print::frmSttpV*>(QApplication::activeModalWidget())) {
      // Keeps only the file name after the last backslash, in lower case, so neither the folder
      // nor the letter case of the template matters.
      shown.report = v->Text1->text().section(QLatin1Char('\\'), -1).toLower();
      for (const auto& page : v->CARViewer1->document().pages)
        for (const auto& item : page) shown.texts << item.text.trimmed();
      v->close();
    }
  });
  tool->click();
  settle();
  return shown;
}

// "Stampa" of each bar prints its template over the article's rows: the lots of the deposit
// shown, their dated commitments while the detail is open, and the production commitments.
TEST_P(StockLotsTest, EachStampaPrintsItsTemplateOverTheArticlesRows) {
  addDeposit(2, QStringLiteral("Secondo"));
  const qlonglong a =
      addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"), 10, {{QStringLiteral("2"), 6}});
  const qlonglong second = addArticle(QStringLiteral("B1"), QStringLiteral("SECONDO"), 4);
  const qlonglong lot = addLot(a, QStringLiteral("05-02-24"), 10, 3);
  addLot(second, QStringLiteral("01-01-24"), 4);
  addCommitment(lot, a, 3);
  // The lots of deposit 2 live in their own table, tbSituaz2, with a date of their own; finding
  // 07-02-24 or 05-02-24 on a page therefore tells which deposit was printed.
  articoli->Execute(QStringLiteral("INSERT INTO tbSituaz2 (NUMERO, CODICE_CF, QUANTITA, "
                                   "IMPEGNATO, ORDINATO, VALUTA, DATA) VALUES (?, 0, 6, 0, 0, "
                                   "1, '07-02-24')"),
                    {a});
  articoli->Execute(QStringLiteral("INSERT INTO tbImpProd (NUMERO, TIPO, RIFLANCCAR, RIFORDCLI, "
                                   "QTAPROD, DATAIMP, DATACONS) VALUES (?, 'L', 41, 7, 5, "
                                   "'01-03-24', '15-03-24')"),
                    {a});
  struct Case {
    const char* deposit;
    bool detail, secondBar;
    const char* report;
    // Each text must equal a whole printed item, so "7" is matched by the order number and not by
    // a part of 07-02-24.
    QStringList printed, notPrinted;
  };
  const Case cases[] = {
      {"",
       false,
       false,
       "ArticoliSitCar.rpt",
       {"PRIMO", "05-02-24", "10,00", "3,00"},
       {"SECONDO", "07-02-24", "01-01-24"}},
      {"2",
       false,
       false,
       "ArticoliSitCar.rpt",
       {"PRIMO", "07-02-24", "6,00"},
       {"05-02-24", "01-01-24"}},
      {"",
       true,
       false,
       "ArticoliSitCar1.rpt",
       {"PRIMO", "C - Ordine cliente", "7", "05-02-24"},
       {"SECONDO"}},
      {"",
       false,
       true,
       "ArticoliSitCar2.rpt",
       {"PRIMO", "L - Lancio", "41", "15-03-24", "5,00"},
       {"SECONDO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.report) + " deposit '" + c.deposit + "'");
    testsupport::ShownReport shown;
    EXPECT_TRUE(play(
        QString(), a, articleRow(a),
        [&](frmSeekSt& f) {
          // The first bar has one "Stampa" for two templates: with the detail open it prints the
          // commitments, otherwise the lots. The second bar's tool prints the production
          // commitments without the detail.
          if (c.detail) f.tool(QStringLiteral("Dettaglio Riga"))->click();
          shown = printedBy(c.secondBar ? f.tool22(QStringLiteral("Stampa"))
                                        : f.tool(QStringLiteral("Stampa")));
        },
        QString::fromLatin1(c.deposit)));
    EXPECT_EQ(shown.report, QString::fromLatin1(c.report).toLower())
        << boxTexts().join(" | ").toStdString();
    for (const QString& t : c.printed)
      EXPECT_TRUE(shown.texts.contains(t))
          << t.toStdString() << " in " << shown.texts.join(" | ").toStdString();
    for (const QString& t : c.notPrinted) EXPECT_FALSE(shown.texts.contains(t)) << t.toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    ui::Dialogs::clearShown();
  }
}

// Tests written with TEST_P run only once they are instantiated with parameters; this does it for
// the two backends.
ZUMEL_BOTH_BACKENDS(StockLotsTest);

}  // namespace
