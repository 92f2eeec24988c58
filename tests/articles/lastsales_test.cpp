// The last sale prices (frmPrdUV) reached through the opener "ElabArtMgUPV" on both backends:
// from the real article window in mode 98, the details and column captions of each row, and
// the exit of the selection window's mode, which copies nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>
#include <functional>

#include "articles/frmPrdUV.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/articles/article_window_fixture.h"
#include "tests/support/caller_windows.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using articles::frmPrdUV;
using testsupport::boxTexts;
using testsupport::settle;

// Fixture for the window tests: sale() writes rows into tbUltVend, play() opens the window through
// its opener and runs the test's checks while it is up, and showAll() swaps the window's own rows
// for those of one article. The base class supplies the database instance, the articles connection
// and the article window.
class LastSalesWindowTest : public articlestest::ArticleWindowTest {
 protected:
  void TearDown() override {
    // The discount flag belongs to the session, not to the window, so it is put back here for the
    // tests that follow, even when a check fails halfway.
    core::session().NoSconti = false;
    ArticleWindowTest::TearDown();
  }
  // Date, list price, quantity and document number are fixed, so the expected document line can be
  // written out with "12" and "05-02-24". `discounts` fills RICARSCON: 1 makes a discount row, 0 a
  // mark-up row. The bound values follow the column order, with payment before operator, unlike
  // the parameters.
  void sale(qlonglong article, int customer, int discounts, const QVariant& kind,
            const QVariant& operatorName, int payment = 0) {
    articoli->Execute(
        QStringLiteral("INSERT INTO tbUltVend (NUMERO, CODICE_CF, DATA, PREZZ_LIST, "
                       "RICARSCON, QUANTITA, TIPODOC, NUMDOC, CODICE_PAG, "
                       "OPERATORE) VALUES (?, ?, '05-02-24', 10, ?, 1, ?, '12', ?, ?)"),
        {article, customer, discounts, kind, payment, operatorName});
  }
  // Runs the opener and `act` on the window while it is shown.
  bool play(QVariantList args, const std::function<void(frmPrdUV&)>& act) {
    bool shown = false;
    // Queued before the opener is called, because the modal window holds openWindow() until it is
    // left. The timer then fires inside the window's event loop, while this function's locals are
    // still alive for the reference captures.
    QTimer::singleShot(0, [&] {
      auto* f = qobject_cast<frmPrdUV*>(QApplication::activeModalWidget());
      if (!f) return;
      shown = true;
      settle();
      act(*f);
      // Without this the modal loop would go on and openWindow() would not return. An `act` that
      // has already closed the window, as the Esc test does, skips it.
      if (f->isVisible()) f->leave();
    });
    EXPECT_TRUE(core::openWindow(QStringLiteral("ElabArtMgUPV"), args));
    settle();
    // When another widget or none is modal, the callback returns silently. The failure is raised
    // here with the text of the message boxes, which can tell what came up instead.
    if (!shown) ADD_FAILURE() << "not shown: " << boxTexts().join(" | ").toStdString();
    return shown;
  }
  // Every sale of the article, whatever its mode, in the order of recording.
  static void showAll(frmPrdUV& f, const db::ConnectionPtr& cn, qlonglong article) {
    QString sql = f.StrAdo;
    // Keeps the window's own columns and joins and drops its condition, so the replaced recordset
    // still has the fields the grid and labels read. StrAdo is used without a leading SELECT,
    // which is added below.
    sql = sql.left(sql.indexOf(QStringLiteral(" WHERE ")));
    auto rs = db::Recordset::create();
    // Ordering by SQZ makes the rows follow the sale() calls, and the tests step through them in
    // that order. The static cursor allows moving back to the first row.
    rs->Open(QStringLiteral("SELECT ") + sql +
                 QStringLiteral(" WHERE tbUltVend.NUMERO = ? ORDER BY tbUltVend.SQZ"),
             cn, db::adOpenStatic, db::adLockReadOnly, {article});
    f.DatUV()->setRecordset(rs);
    settle();
  }
};

TEST_P(LastSalesWindowTest, FromTheArticleWindowEachRowShowsItsDetailsAndItsModesColumns) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  // The customer goes into a different database from the sales. The connection is closed again
  // before the window is opened.
  auto clienti = inst->open(core::session().PathDitta + QStringLiteral("CLIENTI.mdf"));
  clienti->Execute(
      QStringLiteral("INSERT INTO tbClienti (CODICE, NOMINATIVO, CAP, INDIRIZZO, "
                     "LOCALITA, PROVINCIA, PERS_RIF, TELEFONO) VALUES (3, 'ROSSI SRL', "
                     "'20100', 'VIA ROMA 1', 'MILANO', 'MI', 'MARIO', '02123')"));
  clienti->Close();
  auto varie = inst->open(core::session().PathAltro + QStringLiteral("VARIE.mdf"));
  // A term of the firm's own, beside the installation's.
  varie->Execute(QStringLiteral("INSERT INTO tbPagam (CODICE_PAG, TIPO) VALUES (40, 'RIBA 30')"));
  varie->Close();
  // Three rows for three layouts: a discount sale to customer 3, a mark-up sale with payment term
  // 40 and no customer, and a sale with neither document kind nor customer.
  sale(a, 3, 1, QStringLiteral("FV"), QVariant(QStringLiteral("ANNA")));
  sale(a, 0, 0, QStringLiteral("BC"), QVariant(), 40);
  sale(a, 0, 0, QString(), QVariant(QStringLiteral("LUCA")));
  ASSERT_NE(open(), nullptr);
  play({98, QVariant::fromValue<QObject*>(w.data()), true, 0}, [&](frmPrdUV& f) {
    EXPECT_EQ(ui::Tag(&f), QStringLiteral("Ultimi Prezzi di Vendita (Magazzino)"));
    // The window is listed under this key while it is open; the check after play() sees that
    // leaving it removes the entry.
    EXPECT_EQ(core::formAperti().find(QStringLiteral("Centocinqua")), &f);
    // From the article window nothing can be taken.
    EXPECT_FALSE(f.ActiveBarPrc()->tool(core::kBand, QStringLiteral("Cancella"))->visible());
    EXPECT_TRUE(f.ActiveBarPrc()->tool(core::kBand, QStringLiteral("Uscita"))->visible());
    showAll(f, articoli, a);
    // Taken after showAll(), which installs a new recordset; a reference from before would point
    // to the old one.
    db::Recordset& r = *f.DatUV()->recordset();
    ui::DataGridColumns& c = f.GridUV()->Columns();
    r.MoveFirst();
    // Labels and captions are read after pending events have been handled, here and after each
    // later move.
    settle();
    EXPECT_EQ(f.Label1->text(), QStringLiteral("ROSSI SRL"));
    // Put together from CAP, INDIRIZZO and LOCALITA, with PROVINCIA in brackets.
    EXPECT_EQ(f.Label2->text(), QStringLiteral("20100 VIA ROMA 1 MILANO (MI)"));
    EXPECT_EQ(f.Label3->text(), QStringLiteral("MARIO - 02123"));
    EXPECT_EQ(f.Label4->text(),
              core::DizionMsg(1015) + " FV  " + core::DizionMsg(952) + " 12 - 05-02-24 (ANNA)");
    EXPECT_EQ(c[3].Caption(), core::DizionMsg(1114));
    EXPECT_EQ(c[4].Caption(), core::DizionMsg(1115));
    EXPECT_TRUE(c[5].Visible());
    EXPECT_TRUE(c[6].Visible());
    // A mark-up row of no customer: its document and payment only.
    r.MoveNext();
    settle();
    EXPECT_EQ(f.Label1->text(), QString());
    EXPECT_EQ(f.Label2->text(), QString());
    EXPECT_EQ(f.Label6->text(), QStringLiteral("RIBA 30"));
    EXPECT_TRUE(f.Label4->text().contains(QStringLiteral(" BC  ")));
    EXPECT_EQ(c[3].Caption(), core::DizionMsg(1116));
    EXPECT_EQ(c[4].Caption(), core::DizionMsg(1117));
    EXPECT_FALSE(c[5].Visible());
    EXPECT_FALSE(c[6].Visible());
    // No document kind: the operator alone.
    r.MoveNext();
    settle();
    // The whole document part drops out, words and number included, and just the operator's
    // leading space and brackets remain.
    EXPECT_EQ(f.Label4->text(), QStringLiteral(" (LUCA)"));
    // Back on the discount row the discounts come back, unless they are not used.
    r.MoveFirst();
    settle();
    EXPECT_TRUE(c[5].Visible());
    core::session().NoSconti = true;
    // Moving away and back makes the discount row current again, so that the columns are set anew
    // under the changed flag.
    r.MoveNext();
    r.MoveFirst();
    settle();
    EXPECT_FALSE(c[5].Visible());
    // The close box is refused.
    f.close();
    // Still open after close(), so play() has to end it with leave().
    EXPECT_TRUE(f.isVisible());
  });
  EXPECT_FALSE(core::formAperti().contains(QStringLiteral("Centocinqua")));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

TEST_P(LastSalesWindowTest, EscInTheSelectionWindowsModeCopiesNothing) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  sale(a, 7, 1, QStringLiteral("FV"), QVariant());
  // Stands in for the selection window: three edit boxes under the names the price window looks
  // for, and a data control placed on the article just added.
  testsupport::CallerWindow selection(
      "Cento", {"vrf7", "MaskEdBox1", "MaskEdBox2"},
      {{"DatSeekA", articoli->ConnectionString(),
        "SELECT * FROM tbArticoli WHERE NUMERO = " + QString::number(a)}});
  // The same 7 as the customer of the recorded sale. MaskEdBox2 is left empty on purpose, since it
  // is the box checked after Esc.
  selection.member<QLineEdit>("vrf7")->setText("7");
  selection.member<QLineEdit>("MaskEdBox1")->setText("2");
  play({99, QVariant::fromValue<QObject*>(&selection), true, 0}, [&](frmPrdUV& f) {
    EXPECT_EQ(ui::Tag(&f), QStringLiteral("Ultimi Prezzi di Vendita (Articoli)"));
    // The same tool that is hidden in mode 98 is shown here, under message 953 as its caption.
    ui::Tool* chooser = f.ActiveBarPrc()->tool(core::kBand, QStringLiteral("Cancella"));
    EXPECT_TRUE(chooser->visible());
    EXPECT_EQ(chooser->caption(), core::DizionMsg(953));
    EXPECT_EQ(f.DatUV()->recordset()->RecordCount(), 1);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the window, so the result does not depend on which child has the focus.
    QApplication::sendEvent(&f, &esc);
    EXPECT_FALSE(f.isVisible());
    // The Tag set on opening is cleared by leaving, which shows that Esc went through the window's
    // exit and did not just hide it.
    EXPECT_EQ(ui::Tag(&f), QString());
  });
  EXPECT_EQ(selection.member<QLineEdit>("MaskEdBox2")->text(), QString());
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

ZUMEL_BOTH_BACKENDS(LastSalesWindowTest);

}  // namespace
