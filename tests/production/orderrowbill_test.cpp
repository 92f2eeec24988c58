// The order row with its bill of materials, opened by DetDistComm on a new installation, both
// backends: document mode (the delivery date read only, no work state, the customer-order
// reference and the launch code shown, the variant tools there), work-order mode read only
// (the components refuse edits and show no cell buttons), a cell change confirmed or refused,
// and "Lista Materiali" listing the bill's components in the configured order.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/format.h"
#include "core/windows/openers.h"
#include "docdialogs/dblist.h"
#include "docengine/documents.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/report/viewer.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "print/frmSttpV.h"
#include "production/frmScadOrd1.h"
#include "tests/production/tree_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using production::frmScadOrd1;

// The fixture makes one assembly with three components, and open() shows the window for a schedule
// row of that assembly in either mode. The row is made in memory with the field names that the
// mode uses, while the bill is in the database, so tests read changes to the row from rows and
// changes to the components from tbDistt. Actions run inside the modal window; once open() has
// returned, the window is gone and only these two and the test's own variables can be checked.
class OrderRowBill : public productiontest::BillTest {
 protected:
  void SetUp() override {
    BillTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    assy = addArticle("ASSY");
    addBill(assy, "ASSY");
    // Entered as K2, K1, K3 (K3 first by its own order).
    for (auto [code, ord] : {std::pair{"K2", 2}, std::pair{"K1", 3}, std::pair{"K3", 1}})
      addRow(assy, addArticle(code), code, 2, QStringLiteral("0"), 0, ord);
  }
  void TearDown() override {
    // The setting belongs to the session and not to the fixture, so it is put back for the tests
    // that follow.
    core::session().OrdCd = 0;
    BillTest::TearDown();
  }
  // The schedule's row as its window holds it: document mode's or work-order mode's fields.
  db::RecordsetPtr scheduleRow(bool document) {
    auto rs = db::Recordset::create();
    // The fields common to both modes. Dates are six digits with the day first: 200325 is shown as
    // 20-03-25.
    QList<std::pair<const char*, QVariant>> values{{"CODICE", "ASSY"},    {"DESCRIZION", "ASSIEME"},
                                                   {"UNITA_MIS1", "PZ"},  {"DATACONS", "200325"},
                                                   {"NOMIN_CF", "ROSSI"}, {"CODICE_CF", 12},
                                                   {"VAR", "ROSSO"},      {"VAR1", ""},
                                                   {"CODDS", "D1"},       {"CODDSSP", ""},
                                                   {"CODDSVR", ""},       {"STATOLAV", "IN CORSO"},
                                                   {"NUMERO_DOC", 77},    {"QUANTITA1", 1}};
    // The modes name their fields differently. NUMERO is the article's key in document mode but
    // the order's number, 5, in work-order mode, where the key is in X_NUMERO; the quantity 4 is
    // in QUANTITA or in QUANTITA2.
    if (document)
      values << std::pair{"RIFORDCLI", "ORD-CLI-5"} << std::pair{"CODLANC", "L-9"}
             << std::pair{"DATADOC", "100325"} << std::pair{"QUANTITA", 4}
             << std::pair{"NUMERO", QVariant(assy)};
    else
      values << std::pair{"NUMERO", 5} << std::pair{"DATA", "100325"} << std::pair{"QUANTITA2", 4}
             << std::pair{"PREZZ_SCONT", 2.5} << std::pair{"X_NUMERO", QVariant(assy)};
    // All the columns are appended before Open, and only then are the values set, in a second
    // pass.
    for (const auto& [f, v] : values) rs->appendField(QLatin1String(f));
    rs->Open();
    rs->AddNew();
    for (const auto& [f, v] : values) rs->field(QLatin1String(f)) = v;
    rs->Update();
    rs->MoveFirst();
    return rs;
  }
  // Opens the window in the mode of `states` and runs `act` on it while it is shown.
  void open(bool document, bool editable, const std::function<void(frmScadOrd1&)>& act) {
    // Kept in the fixture because the tests look at it again: the edited date and work state, and
    // the recordset handed to the batches window.
    rows = scheduleRow(document);
    // Only a work-order row has a list of work states. In document mode states is not filled and
    // DetDistComm receives null in its place.
    if (!document) {
      auto list = db::Recordset::create();
      list->appendField("TIPO");
      list->Open();
      for (const char* t : {"IN CORSO", "FERMO"}) {
        list->AddNew();
        list->field("TIPO") = QString::fromLatin1(t);
        list->Update();
      }
      states = std::make_unique<db::DataControl>(nullptr, "DatStati");
      states->setRecordset(list);
    }
    // The expectations are inside act, so a window that never opened would let the test pass
    // without checking anything; this flag catches that.
    bool shown = false;
    testsupport::whenModalShown<frmScadOrd1>([&](frmScadOrd1& w) {
      shown = true;
      testsupport::settle();
      act(w);
      // act may have closed the window itself. If not, it is cancelled here so that DetDistComm
      // can return.
      if (w.isVisible()) w.cancel();
    });
    frmScadOrd1 window;
    // The 2 is the deposit's index. The window shows it in RifDep, and the suffix it works with is
    // one higher, "3".
    production::DetDistComm(window, rows, document ? nullptr : states.get(), 2, editable);
    EXPECT_TRUE(shown);
  }
  // Reads the cells of column 1 from top to bottom, so the result is the order shown and not the
  // order stored.
  static QStringList codes(frmScadOrd1& w) {
    QStringList out;
    for (int r = 0; r < w.GridDistt->model()->rowCount(); ++r) out << w.GridDistt->CellText(r, 1);
    return out;
  }
  // Makes each column current in turn before asking for its button, and stops at the first one
  // found. The grid is left on another column, so a test that types afterwards must choose its
  // cell again.
  static bool anyButton(frmScadOrd1& w) {
    for (int c = 0; c < w.GridDistt->Columns().Count(); ++c) {
      w.GridDistt->setCol(c);
      if (!w.GridDistt->buttonRect(w.GridDistt->Row(), c).isEmpty()) return true;
    }
    return false;
  }

 public:
  qlonglong assy = 0;
  db::RecordsetPtr rows;
  std::unique_ptr<db::DataControl> states;
};

TEST_P(OrderRowBill, DocumentModeShowsTheOrderReferencesAndTheDeliveryDateReadOnly) {
  open(true, true, [&](frmScadOrd1& w) {
    EXPECT_EQ(w.windowTitle(), core::DizionMsg(1382));
    EXPECT_FALSE(w.workOrderMode());
    EXPECT_EQ(w.MaskEdBox1->Text(), "20-03-25");
    EXPECT_FALSE(w.MaskEdBox1->isEnabled());
    EXPECT_TRUE(w.Label14->isHidden());
    EXPECT_TRUE(w.DBCombo2->isHidden());
    EXPECT_EQ(w.Text1->text(), "ORD-CLI-5");
    EXPECT_EQ(w.Text2->text(), "L-9");
    // The row does carry a customer name, but Text4 shows it only in work-order mode, where the
    // next test finds "ROSSI".
    EXPECT_TRUE(w.Text4->text().isEmpty());
    EXPECT_TRUE(w.Text5->text().isEmpty());
    EXPECT_EQ(w.MaskEdBox2->Text(), "10-03-25");
    for (const char* tool : {"Gestione Varianti", "Carica Varianti", "Azzera Varianti"})
      EXPECT_TRUE(w.ActiveBar31->tool(core::kBand, QLatin1String(tool))->visible()) << tool;
    // The order of entry. K3 has the lowest order number of its own, yet it comes last.
    EXPECT_EQ(codes(w), (QStringList{"K2", "K1", "K3"}));
    EXPECT_TRUE(w.GridDistt->AllowUpdate());
    EXPECT_EQ(w.RifDep->text(), "2");
    EXPECT_EQ(w.depositSuffixOfRow(), "3");
  });
}

TEST_P(OrderRowBill, ReadOnlyTheComponentsRefuseEditsAndShowNoCellButtons) {
  open(false, false, [&](frmScadOrd1& w) {
    EXPECT_TRUE(w.workOrderMode());
    // The same boxes have other contents here: Text1 shows NUMERO and Text2 shows NUMERO_DOC,
    // where document mode showed the customer's reference and the launch code.
    EXPECT_EQ(w.Text1->text(), "5");
    EXPECT_EQ(w.Text2->text(), "77");
    EXPECT_EQ(w.Text4->text(), "ROSSI");
    EXPECT_FALSE(w.MaskEdBox1->isEnabled());
    EXPECT_FALSE(w.DBCombo2->isEnabled());
    EXPECT_EQ(w.DBCombo2->Text(), "IN CORSO");
    // The row's quantity times its price, 4 x 2.5 = 10.
    EXPECT_EQ(w.MaskEdBox5->Text(), core::Format(10.0, "#,###.###0"));
    for (const char* tool : {"Gestione Varianti", "Carica Varianti", "Azzera Varianti"})
      EXPECT_FALSE(w.ActiveBar31->tool(core::kBand, QLatin1String(tool))->visible()) << tool;
    EXPECT_FALSE(w.GridDistt->AllowUpdate());
    EXPECT_FALSE(anyButton(w));
    // From here on only a box caused by the typing below can appear in the list.
    ui::Dialogs::clearShown();
    w.GridDistt->setFocus();
    w.GridDistt->setRow(0);
    // Column 5 holds the variant, which can be edited in the other mode. It is set after
    // anyButton, which moved the current column.
    w.GridDistt->setCol(5);
    QTest::keyClicks(w.GridDistt, "XX");
    QTest::keyClick(w.GridDistt, Qt::Key_Return);
    testsupport::settle();
    EXPECT_TRUE(testsupport::boxTexts().isEmpty());
  });
  // Looks in the table as well, since an edit stored without any question would leave no box
  // behind. A null and an empty variant both count as none.
  QSqlQuery q = articoli->exec("SELECT COUNT(*) FROM tbDistt WHERE VAR IS NOT NULL AND VAR <> ''");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 0);
}

// Every cell change asks; No keeps the old value, Yes writes a variant cut to 15 and upper-case.
TEST_P(OrderRowBill, ACellChangeIsConfirmedAndAVariantIsCutAndUpperCase) {
  open(false, true, [&](frmScadOrd1& w) {
    EXPECT_TRUE(anyButton(w));
    ui::Dialogs::clearShown();
    // Each answer is queued just before the edit that will use it: No for row 0, which is K2, and
    // Yes for row 1, which is K1.
    ui::Dialogs::queueAnswer(ui::vbNo);
    testsupport::typeIntoCell(w.GridDistt, 0, 5, "blu");
    ui::Dialogs::queueAnswer(ui::vbYes);
    // The text has 21 characters and the first 15 end at the second hyphen, so VERDE-SMERALDO- is
    // what gets stored.
    testsupport::typeIntoCell(w.GridDistt, 1, 5, "verde-smeraldo-chiaro");
    testsupport::settle();
    EXPECT_EQ(testsupport::boxTexts(), (QStringList{core::DizionMsg(3), core::DizionMsg(3)}));
  });
  QSqlQuery q = articoli->exec("SELECT CODICE, VAR FROM tbDistt ORDER BY SQZ");
  QStringList got;
  while (q.next()) got << q.value(0).toString() + "=" + q.value(1).toString();
  // K2 keeps its empty variant because the answer was No; "blu" was dropped.
  EXPECT_EQ(got, (QStringList{"K2=", "K1=VERDE-SMERALDO-", "K3="}));
}

// "Lista Materiali" from the print options: the bill's components in SQZ order, in code order
// with OrdCd 1.
TEST_P(OrderRowBill, TheMaterialsListFollowsTheConfiguredOrder) {
  for (int ordCd : {0, 1}) {
    SCOPED_TRACE(ordCd);
    // Set before the window opens, because the component list shown there follows it too, not just
    // the printed one.
    core::session().OrdCd = ordCd;
    QStringList listed;
    QString report;
    open(true, true, [&](frmScadOrd1& w) {
      EXPECT_EQ(codes(w),
                ordCd == 1 ? (QStringList{"K1", "K2", "K3"}) : (QStringList{"K2", "K1", "K3"}));
      // Registered from within the order row's own action: the print options open on top of that
      // window when the tool is clicked below.
      testsupport::whenModalShown<pickers::frmSqlXX>([&](pickers::frmSqlXX& d) {
        EXPECT_EQ(d.windowTitle(), core::DizionMsg(1305));
        EXPECT_FALSE(d.Opt2->isEnabled());
        d.Opt5->click();
        // Anteprima opens the preview as a modal window and does not return until it is closed.
        // The timer is therefore started beforehand, and fires inside the preview's own event
        // loop.
        QTimer::singleShot(0, [&] {
          auto* v = qobject_cast<print::frmSttpV*>(QApplication::activeModalWidget());
          if (!v) return;
          report = v->Text1->text();
          // Goes through every text item of every page and keeps only the three component codes,
          // so headings and quantities do not matter. The order kept is that of the document.
          for (const auto& page : v->CARViewer1->document().pages)
            for (const auto& item : page)
              if (QStringList{"K1", "K2", "K3"}.contains(item.text.trimmed()))
                listed << item.text.trimmed();
          // Closing the preview lets Anteprima return, and with it the print options and the click
          // that opened them.
          v->close();
        });
        d.Anteprima();
      });
      testsupport::click(w.ActiveBar31->tool(core::kBand, "Stampa"));
      testsupport::settle();
    });
    // If another report came up, or none, the texts of the boxes shown are printed to help find
    // out why.
    EXPECT_TRUE(report.endsWith("distbase.rpt"))
        << report.toStdString() << testsupport::boxTexts().join("|").toStdString();
    EXPECT_EQ(listed,
              ordCd == 1 ? (QStringList{"K1", "K2", "K3"}) : (QStringList{"K2", "K1", "K3"}));
  }
}

// Work-order mode: a wrong delivery date is told and replaced by the working date, a date of
// another year is taken as it is; a double click on the work state clears it after message 230.
TEST_P(OrderRowBill, TheDeliveryDateAndTheWorkStateOfAWorkOrderRow) {
  open(false, true, [&](frmScadOrd1& w) {
    ASSERT_TRUE(w.MaskEdBox1->isEnabled());
    ui::Dialogs::clearShown();
    // Day 31 of month 13, which is no date in any year.
    testsupport::focusAndType(w.MaskEdBox1, "311399");
    QTest::keyClick(w.MaskEdBox1, Qt::Key_Tab);
    testsupport::settle();
    EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(222)});
    // ClipText leaves out the separators, so it can be compared directly with the session's
    // six-digit date.
    EXPECT_EQ(w.MaskEdBox1->ClipText(), core::session().DataLogin);
    ui::Dialogs::clearShown();
    testsupport::focusAndType(w.MaskEdBox1, "010130");
    QTest::keyClick(w.MaskEdBox1, Qt::Key_Tab);
    testsupport::settle();
    EXPECT_TRUE(testsupport::boxTexts().isEmpty())
        << testsupport::boxTexts().join(" | ").toStdString();
    // Read from the row and not from the box, which shows that leaving the field stored the date.
    EXPECT_EQ(rows->field("DATACONS").Value().toString(), "010130");
    ui::Dialogs::clearShown();
    QTest::mouseDClick(w.DBCombo2, Qt::LeftButton);
    testsupport::settle();
    EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(230)});
    // The row began with "IN CORSO", so an empty field means that the double click cleared it in
    // the row too.
    EXPECT_TRUE(rows->field("STATOLAV").Value().toString().isEmpty());
  });
}

// The variant tools work in the deposit of RifDep (index 2: the batches of tbSituaz3);
// "Gestione Varianti" opens the row article's batches for production in that deposit.
TEST_P(OrderRowBill, TheVariantToolsUseTheRowsDeposit) {
  // Deposit 3 belongs to index 2, the value that open() passes.
  articoli->Execute("INSERT INTO tbDepositi (CODICE, TIPO) VALUES (3, 'SECONDO')");
  // The table of this deposit's batches has to exist before the loop below inserts into it.
  db::schema::ensureTable(*articoli, docengine::parcelTable("3"));
  // Only K1 gets batches, so K2 and K3 have nothing to load and must stay without a variant.
  const qlonglong k1 = id("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'K1'");
  // Each batch has its own table's name in capitals as its variant, so the variant loaded into the
  // bill tells which deposit was searched: TBSITUAZ3 is right, TBSITUAZ would be the wrong one.
  for (const char* table : {"tbSituaz", "tbSituaz3"})
    articoli->Execute(QString("INSERT INTO ") + table +
                          " (NUMERO, VAR, VAR1, QUANTITA, DATA) VALUES (?, ?, '', 5, '010124')",
                      {k1, QString::fromLatin1(table).toUpper()});
  QVariantList situation;
  // Takes the place of the batches window: it opens nothing and keeps the arguments for the checks
  // at the end.
  core::registerOpener("SeekSt", [&](QVariantList& args) { situation = args; });
  const auto variants = [&] {
    QStringList out;
    QSqlQuery q = articoli->exec("SELECT CODICE, VAR FROM tbDistt ORDER BY SQZ");
    while (q.next()) out << q.value(0).toString() + "=" + q.value(1).toString();
    return out;
  };
  open(true, true, [&](frmScadOrd1& w) {
    ui::Dialogs::clearShown();
    testsupport::click(w.ActiveBar31->tool(core::kBand, "Carica Varianti"));
    EXPECT_EQ(variants(), (QStringList{"K2=", "K1=TBSITUAZ3", "K3="}));
    // The grid must show the new variant as well as the table, without the window being opened
    // again.
    EXPECT_EQ(w.GridDistt->CellText(1, 5), "TBSITUAZ3");
    testsupport::click(w.ActiveBar31->tool(core::kBand, "Azzera Varianti"));
    EXPECT_EQ(variants(), (QStringList{"K2=", "K1=", "K3="}));
    // One box for each of the first two tools, in the order of the clicks; the second is the usual
    // confirmation with the tool's name added.
    EXPECT_EQ(testsupport::boxTexts(),
              (QStringList{core::DizionMsg(982), core::DizionMsg(3) + "\r\n[Azzera Varianti]"}));
    testsupport::click(w.ActiveBar31->tool(core::kBand, "Gestione Varianti"));
  });
  // Stops here if the opener was not called, as the indexing below needs all four entries.
  ASSERT_EQ(situation.size(), 4);
  EXPECT_EQ(situation[0].toString(), "402");
  EXPECT_EQ(situation[1].toString(), "3");
  EXPECT_EQ(situation[2].toLongLong(), assy);
  // Compares the pointers: the batches window must receive the caller's own recordset and not a
  // copy, so that what it writes reaches the row.
  EXPECT_EQ(situation[3].value<db::RecordsetPtr>(), rows);
}

ZUMEL_BOTH_BACKENDS(OrderRowBill);

}  // namespace
