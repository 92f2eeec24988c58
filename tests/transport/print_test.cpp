// The transport prints as a user asks for them, on both backends: the list of the jobs the
// register shows, in its order and dated with its first job; the manifest of the confirmed
// jobs with who filled it in as typed; the receipt form with the customer's address line; the
// waybill refused on an empty list; the delivery note of a job's goods lines.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "core/text/dizion.h"
#include "pickers/frmSeekCF.h"
#include "pickers/frmSqlXX.h"
#include "platform/ui/maskedbox.h"
#include "print/frmSttpV.h"
#include "tests/support/modal_show.h"
#include "tests/support/shown_reports.h"
#include "tests/transport/transport_fixture.h"
#include "transport/frmTRDdt.h"

namespace {

using pickers::frmSqlXX;
using testsupport::boxTexts;
using testsupport::settle;
using transport::frmTRTrasporti;
namespace ui = platform::ui;

// Each part is trimmed before joining, and a blank province takes its brackets with it: both a
// null value and two spaces give "20100 MILANO", with no empty "()" at the end.
TEST(TransportAddressLine, PlaceAndProvince) {
  EXPECT_EQ(transport::addressLine("20100", "MILANO", "MI"), "20100 MILANO (MI)");
  EXPECT_EQ(transport::addressLine("20100 ", " MILANO", QVariant()), "20100 MILANO");
  EXPECT_EQ(transport::addressLine("20100", "MILANO", "  "), "20100 MILANO");
}

// The texts of the report viewer shown modally, read once it is up and the viewer closed.
void readModalViewer(QStringList& texts, int passes) {
  // The zero timer fires inside the event loop that the modal viewer runs, so this must be called
  // before the click that opens the viewer. Each miss queues another look with one pass fewer: 20
  // passes mean 21 looks before the failure is recorded. The list is held by reference and must
  // outlive the timer.
  QTimer::singleShot(0, [&texts, passes] {
    auto* v = qobject_cast<print::frmSttpV*>(QApplication::activeModalWidget());
    if (!v && passes > 0) return readModalViewer(texts, passes - 1);
    if (!v) {
      ADD_FAILURE() << "no report viewer shown";
      return;
    }
    for (const auto& page : v->CARViewer1->document().pages)
      for (const auto& item : page) texts << item.text.trimmed();
    v->close();
  });
}

class TransportPrintTest : public testsupport::TransportTest {
 protected:
  // "Stampa" with option `option`, the dialog filled by `fill`; the reports shown.
  QList<testsupport::ShownReport> print(frmTRTrasporti& w, int option,
                                        const std::function<void(frmSqlXX&)>& fill = {}) {
    // Boxes left from earlier steps are dropped, so what boxTexts() gives after the print belongs
    // to this print.
    ui::Dialogs::clearShown();
    // The handler is set before the click because the dialog is modal and has to be answered while
    // the click is still being handled. The option is chosen first, then the caller's fill runs,
    // then the preview starts.
    testsupport::whenModalShown<frmSqlXX>([&](frmSqlXX& d) {
      EXPECT_EQ(d.vrf->text(), "700");
      EXPECT_EQ(d.windowTitle(), core::DizionMsg(1281));
      // Options are numbered from 1 in the tests and from 0 in the list, so option 4 clicks
      // options()[3].
      d.options()[option - 1]->click();
      if (fill) fill(d);
      d.Anteprima();
    });
    testsupport::click(w.tool("Stampa"));
    settle();
    return testsupport::takeShownReports();
  }
  static void typeInto(QLineEdit* box, const QString& text) {
    testsupport::focusAndType(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
    settle();
  }
  // Makes unconfirmed jobs as well, in spite of its name: ONOFF is 1 or 0 as `on` says. The job is
  // inserted first, since the update finds it by the number that job() returns.
  qlonglong confirmed(const QString& ordered, const QString& consignee, double cod, bool on) {
    const qlonglong n = job(ordered);
    bolle->Execute("UPDATE tbTrasp" + yy +
                       " SET DESTINATARIO = ?, CONTRASSEGNO = ?, ONOFF = ? WHERE NUMERO = ?",
                   {consignee, cod, on ? 1 : 0, n});
    return n;
  }
  // Compares whole texts, so looking for "CONFERMATO" does not stop at "NON CONFERMATO". Gives -1
  // when the text was not printed.
  static qsizetype at(const QStringList& texts, const QString& text) { return texts.indexOf(text); }
};

TEST_P(TransportPrintTest, TheListPrintsTheJobsShownInTheirOrderDatedWithTheFirst) {
  // The 5 February job is inserted before the 1 February one, so the printed order cannot be taken
  // from the order of insertion. The March job falls outside the period typed below.
  confirmed("050226", "PRIMO", 0, false);
  confirmed("010226", "SECONDO", 0, false);
  confirmed("010326", "ALTRO MESE", 0, false);
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  typeInto(w->MaskEdBox1, "010226");
  typeInto(w->MaskEdBox2, "280226");
  testsupport::click(w->Command2);
  settle();
  QList<testsupport::ShownReport> shown = print(*w, 2);
  ASSERT_EQ(shown.size(), 1) << boxTexts().join("|").toStdString();
  // The recorded report path is in lower case, so the expected one is lowered before comparing.
  EXPECT_EQ(shown[0].report, (core::session().PathStampe + "Trasporti.rpt").toLower());
  const QStringList& t = shown[0].texts;
  // Presence is checked before order: a missing text has position -1, which would pass the "less
  // than" check that follows.
  EXPECT_GE(at(t, "SECONDO"), 0) << t.join("|").toStdString();
  EXPECT_LT(at(t, "SECONDO"), at(t, "PRIMO"));
  EXPECT_EQ(at(t, "ALTRO MESE"), -1);
  EXPECT_GE(at(t, "01/02/" + yy), 0) << t.join("|").toStdString();

  // An empty list is dated with the working date.
  typeInto(w->MaskEdBox5, "NESSUNO");
  testsupport::click(w->Command2);
  settle();
  shown = print(*w, 2);
  ASSERT_EQ(shown.size(), 1);
  const QString working = core::session().DataLogin;
  // The working date is held as ddMMyy and is cut in three for the printed form: "010226" becomes
  // "01/02/26".
  EXPECT_GE(at(shown[0].texts, working.left(2) + "/" + working.mid(2, 2) + "/" + working.mid(4)), 0)
      << shown[0].texts.join("|").toStdString();
}

TEST_P(TransportPrintTest, TheManifestPrintsTheConfirmedJobsAndWhoFilledItInAsTyped) {
  confirmed("010226", "CONFERMATO", 0, true);
  confirmed("020226", "NON CONFERMATO", 0, false);
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  QString typed;
  // The name carries an apostrophe, which would end a quoted literal if it were pasted unescaped
  // into one. The text is read back from the box, so the check holds for whatever the box made of
  // the keys.
  const QList<testsupport::ShownReport> shown = print(*w, 4, [&](frmSqlXX& d) {
    testsupport::focusAndType(d.MaskEdBox4, "D'Angelo");
    typed = d.MaskEdBox4->text().trimmed();
  });
  // If the box had dropped the apostrophe, the rest of the test would prove nothing.
  ASSERT_TRUE(typed.contains("'")) << typed.toStdString();
  ASSERT_EQ(shown.size(), 1) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(shown[0].report.endsWith("bordero.rpt"));
  const QStringList& t = shown[0].texts;
  EXPECT_GE(at(t, typed), 0) << t.join("|").toStdString();
  EXPECT_GE(at(t, "CONFERMATO"), 0);
  EXPECT_EQ(at(t, "NON CONFERMATO"), -1);
}

TEST_P(TransportPrintTest, TheReceiptFormPrintsTheCustomersAddressLine) {
  auto clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
  clienti->Execute(
      "INSERT INTO tbClienti (NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA) "
      "VALUES ('ROSSI SPA', 'VIA ROMA 1', '20100', 'MILANO', 'MI')");
  QSqlQuery q = clienti->exec("SELECT MAX(CODICE) FROM tbClienti");
  ASSERT_TRUE(q.next());
  const QString code = q.value(0).toString();
  // One job meets both conditions, confirmed and with an amount to collect (25). The second fails
  // on the amount alone and the third on the confirmation alone, so each condition is tested by
  // itself.
  confirmed("010226", "CON CONTRASSEGNO", 25, true);
  confirmed("020226", "SENZA", 0, true);
  confirmed("030226", "NON CONFERMATO", 30, false);
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  const QList<testsupport::ShownReport> shown = print(*w, 3, [&](frmSqlXX& d) {
    // The customer is chosen with the dialog's own picker.
    testsupport::whenModalShown<pickers::frmSeekCF>(
        [&](pickers::frmSeekCF& p) {
          platform::db::RecordsetPtr rs = p.DatSeekCF->recordset();
          // The search starts from the first record, so the row on which the picker opened does
          // not matter. A miss would leave the recordset at its end, which the next check catches.
          rs->Find("CODICE = " + code, 0, platform::db::adSearchForward,
                   platform::db::adBookmarkFirst);
          ASSERT_FALSE(rs->eof());
          // F2 takes the picker's current row, and its code then stands in the dialog's
          // MaskEdBox5.
          QTest::keyClick(p.MaskEdBox2, Qt::Key_F2);
        },
        20);
    testsupport::click(d.Command3);
    settle();
    EXPECT_EQ(d.MaskEdBox5->text().trimmed(), code);
  });
  ASSERT_EQ(shown.size(), 1) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(shown[0].report.endsWith("resacontrass.rpt"));
  const QStringList& t = shown[0].texts;
  EXPECT_GE(at(t, "20100 MILANO (MI)"), 0) << t.join("|").toStdString();
  EXPECT_GE(at(t, "ROSSI SPA"), 0);
  EXPECT_GE(at(t, "VIA ROMA 1"), 0);
  EXPECT_GE(at(t, "CON CONTRASSEGNO"), 0);
  EXPECT_EQ(at(t, "SENZA"), -1);
  EXPECT_EQ(at(t, "NON CONFERMATO"), -1);
}

TEST_P(TransportPrintTest, TheWaybillOfAnEmptyListGives5) {
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(print(*w, 5).isEmpty());
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
}

TEST_P(TransportPrintTest, TheGoodsLinesPrintTheirJobsDeliveryNote) {
  const qlonglong n = confirmed("010226", "X", 0, false);
  const qlonglong other = confirmed("020226", "Y", 0, false);
  // Both jobs get a goods line, so the absence of "ALTRA" shows that the note is limited to the
  // chosen job.
  for (auto [job, code] : {std::pair{n, "MERCE-A"}, std::pair{other, "ALTRA"}})
    bolle->Execute("INSERT INTO tbTrDdt" + yy + " (NUMERO, CODICE) VALUES (?, ?)",
                   {job, QString(code)});
  frmTRTrasporti* w = openRegister();
  ASSERT_NE(w, nullptr);
  // Row 0 is the job of 1 February, the earlier of the two, whose line is "MERCE-A".
  w->GridTrasp->setRow(0);
  settle();
  QStringList texts;
  testsupport::whenModalShown<transport::frmTRDdt>(
      [&](transport::frmTRDdt& d) {
        // The reader is queued before the click on "Stampa", because the viewer is modal and must
        // be read and closed from within that click. "Uscita" then closes the goods window, which
        // lets the outer click on "DDT" finish.
        readModalViewer(texts, 20);
        testsupport::click(d.tool("Stampa"));
        settle();
        testsupport::click(d.tool("Uscita"));
      },
      10);
  testsupport::click(w->tool("DDT"));
  settle();
  EXPECT_GE(texts.indexOf("MERCE-A"), 0) << texts.join("|").toStdString();
  EXPECT_EQ(texts.indexOf("ALTRA"), -1);
}

ZUMEL_BOTH_BACKENDS(TransportPrintTest);

}  // namespace
