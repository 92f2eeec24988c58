// The row detail of a contract and the services band of the card over real rows of either
// backend: the net price, the lists and the state, the custom captions, saving the row, new
// and deleted rows with the band's filters, and a customer's services list.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "contracts/frmCCDett.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "parties/frmClientiAS.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "tests/contracts/contracts_fixture.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using contracts::frmCCDett;
using testsupport::ContractsTest;

// Drives the row detail, the card's services band and the customer's list through their widgets,
// then compares the bound recordset or the stored rows with expected values. Tests of the detail
// alone bind a recordset to DatMov; the others go through the fixture's window and its tools. A
// modal window is handled by a callback registered before the action that opens it, and the
// callback closes it so that the action can return. Session values are shared by the tests, so a
// changed caption or company path is put back before its test ends.
class RowDetailTest : public ContractsTest {
 protected:
  // The contract number replaces any NUMERO_DOC in the values. The key is read back as the highest
  // SQZ in the table, so it belongs to the new row as long as keys grow and nobody else inserts in
  // between.
  qlonglong addRow(qlonglong contract, const QVariantMap& values) {
    QVariantMap v = values;
    v.insert("NUMERO_DOC", contract);
    testsupport::insertRow(*contratti, "tbElencoServ", v);
    QSqlQuery q = contratti->exec("SELECT MAX(SQZ) FROM tbElencoServ");
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  // Rows with the same POSIZ, or with none, follow in SQZ order. Every call opens a recordset of
  // its own, separate from the one behind the card.
  db::RecordsetPtr rowsOf(qlonglong contract) {
    auto rs = db::Recordset::create();
    rs->Open("SELECT * FROM tbElencoServ WHERE NUMERO_DOC = " + QString::number(contract) +
                 " ORDER BY POSIZ, SQZ",
             contratti);
    return rs;
  }
  QVariant storedRow(qlonglong sqz, const char* column) {
    QSqlQuery q =
        contratti->exec(QString("SELECT %1 FROM tbElencoServ WHERE SQZ = ?").arg(column), {sqz});
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<gone>"));
  }
  // The contract's card in edit mode.
  ui::Tool* serviceTool(const char* name) { return window->serviceTool(QLatin1String(name)); }
  // Walks the card's own recordset, so filters in force show in the result, and leaves it past the
  // last row. A caller that then needs a current row must move to one first, as the deletion test
  // does.
  QStringList codesShown() {
    QStringList out;
    db::RecordsetPtr rs = window->DatSer->recordset();
    if (!rs || rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) out << rs->field("CODICE").Value().toString();
    return out;
  }
};

// A list price, three discounts in percent and the net price expected from them.
struct PriceCase {
  double list, first, second, third, total;
};

TEST_P(RowDetailTest, NetPriceCompoundsTheDiscountsAndRoundsToTheCurrency) {
  const qlonglong n = addContract({{"NOMIN_CF", "VERDI"}});
  addRow(n, {{"CODICE", "S1"}});
  const db::RecordsetPtr rows = rowsOf(n);
  frmCCDett w;
  w.DatMov->setRecordset(rows);
  // The discounts apply one after another: 1000 less 10% is 900, less 5% is 855. A negative second
  // discount leaves 900 rather than raising it to 945. Rounding is to two decimals: half of 10.05
  // is 5.025 and becomes 5.03.
  const std::vector<PriceCase> cases = {{1000, 10, 5, 0, 855},      {1000, 10, -5, 0, 900},
                                        {1000, 0, 0, 0, 1000},      {10.05, 50, 0, 0, 5.03},
                                        {999.99, 10, 0, 0, 899.99}, {100, 10, 10, 10, 72.9}};
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.list << " " << c.first << " " << c.second << " " << c.third);
    rows->field("PREZZ_ACQU") = c.list;
    rows->field("SCON_RICAR") = c.first;
    rows->field("SCONTO1") = c.second;
    rows->field("SCONTO2") = c.third;
    // Reads the price and discounts from the current row of DatMov and writes PREZZ_VEND into the
    // same row, so no box has to be filled.
    w.ElabTott();
    EXPECT_DOUBLE_EQ(rows->field("PREZZ_VEND").Value().toDouble(), c.total);
  }
  // Leaving the discount box computes it as well.
  for (const char* discount : {"SCON_RICAR", "SCONTO1", "SCONTO2"})
    rows->field(QLatin1String(discount)) = 0.0;
  w.refresh();
  w.show();
  w.MaskEdBox15->setFocus();
  // The last case left a list price of 100 and the discounts were just zeroed, so 20 typed here
  // must give 80.
  testsupport::type(w.MaskEdBox15, "20");
  testsupport::leave(w.MaskEdBox15);
  testsupport::settle();
  EXPECT_DOUBLE_EQ(rows->field("SCON_RICAR").Value().toDouble(), 20.0);
  EXPECT_DOUBLE_EQ(rows->field("PREZZ_VEND").Value().toDouble(), 80.0);
}

TEST_P(RowDetailTest, ListsAndStateWriteTheirEntriesIntoTheRow) {
  const qlonglong n = addContract({{"NOMIN_CF", "VERDI"}});
  // The row starts inactive, so that going to "Attivo" is a real change of state.
  addRow(n, {{"CODICE", "S1"}, {"STATO0", 1}, {"STATO", "Disattivo"}});
  const db::RecordsetPtr rows = rowsOf(n);
  frmCCDett w;
  w.DatMov->setRecordset(rows);
  // An entry longer than its field is cut: "Entro 1 settimana" into the ten characters.
  w.Combo2->setCurrentIndex(w.Combo2->findText("Entro 1 settimana"));
  // findText gives -1 for a missing entry; stopping here keeps that index from reaching the
  // handler.
  ASSERT_GE(w.Combo2->currentIndex(), 0);
  // Qt sends activated for a user's choice, not for setCurrentIndex, so the test emits it to run
  // the handler.
  Q_EMIT w.Combo2->activated(w.Combo2->currentIndex());
  EXPECT_EQ(rows->field("PREVISTO").Value().toString(), "Entro 1 se");
  w.Combo3->setCurrentIndex(7);
  Q_EMIT w.Combo3->activated(7);
  EXPECT_EQ(rows->field("PERIODO").Value().toString(), "Anno");
  struct RowStateCase {
    int index;
    int answer;  // 0: no question
    int code;
    const char* text;
  };
  // The order matters, since the cases share one row. "Sospeso" is set without a question;
  // "Attivo" asks, and No stores 1, "Disattivo", instead of going back to the "Sospeso" of the
  // case before; Yes stores 0.
  for (const RowStateCase& c :
       {RowStateCase{2, 0, 2, "Sospeso"}, RowStateCase{0, ui::vbNo, 1, "Disattivo"},
        RowStateCase{0, ui::vbYes, 0, "Attivo"}}) {
    SCOPED_TRACE(c.text);
    ui::Dialogs::clearShown();
    if (c.answer) ui::Dialogs::queueAnswer(c.answer);
    w.Combo8->setCurrentIndex(c.index);
    Q_EMIT w.Combo8->activated(c.index);
    EXPECT_EQ(testsupport::boxTexts(), c.answer ? QStringList{core::DizionMsg(3)} : QStringList());
    EXPECT_EQ(rows->field("STATO0").Value().toInt(), c.code);
    EXPECT_EQ(rows->field("STATO").Value().toString(), QString::fromUtf8(c.text));
    // The list must follow the row: after No it shows "Disattivo", although index 0 had been
    // chosen.
    EXPECT_EQ(w.Combo8->currentText(), QString::fromUtf8(c.text));
  }
  // Without a ticket request number there is nothing to show.
  ui::Dialogs::clearShown();
  testsupport::click(w.Command3);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(24)});
}

TEST_P(RowDetailTest, CustomCaptionsReplaceTheirLabels) {
  core::Session& s = core::session();
  // Clears captions left in the shared session, so that the three set below are the sole custom
  // ones.
  s.CampiContr.fill(QString());
  s.CampiContr[0] = "Impianto";
  s.CampiContr[2] = "Attivato";
  s.CampiContr[10] = "Rinnovo";
  // Made after the captions are set, because the labels are checked straight after construction
  // with no refresh.
  frmCCDett w;
  EXPECT_EQ(w.Label[0]->text(), "Impianto");
  // Entry 1 is empty, so the label keeps its own text.
  EXPECT_EQ(w.Label[1]->text(), "Descrizione");
  EXPECT_EQ(w.Label[2]->text(), "Attivato");
  EXPECT_EQ(w.Label[10]->text(), "Rinnovo");
  s.CampiContr.fill(QString());
}

// The card's services band: a new row's defaults, the row detail editing it (saved when the
// window closes), the band's filters and the deletion of a row.
TEST_P(RowDetailTest, ServicesBandCreatesFiltersAndDeletesRows) {
  core::session().UmArt = "PZ";
  // The new row takes its TIPOF0 from the contract; the second pass checks that an empty category
  // is carried over too.
  for (const char* category : {"ASSIST", ""}) {
    SCOPED_TRACE(category);
    const qlonglong n = addContract({{"NOMIN_CF", "VERDI"}, {"TIPOF0", category}, {"STATO0", 0}});
    editCard(n);
    ASSERT_TRUE(serviceTool("Nuovo")->enabled());
    bool shown = false;
    // Registered before the click on "Nuovo", which opens the detail; the flag proves that the
    // callback really ran.
    testsupport::whenModalShown<frmCCDett>([&](frmCCDett& d) {
      shown = true;
      EXPECT_TRUE(d.editable());
      EXPECT_EQ(d.windowTitle(), core::DizionMsg(1382));
      EXPECT_EQ(d.Combo8->currentText(), "Attivo");
      EXPECT_EQ(d.Combo3->currentText(), "Anno");
      d.Text1->setFocus();
      testsupport::type(d.Text1, "Manutenzione");
      // The text box is never left and the window is closed with cancel, yet the description must
      // be stored: closing saves the row.
      d.cancel();
    });
    testsupport::click(serviceTool("Nuovo"));
    EXPECT_TRUE(shown);
    ASSERT_EQ(count("tbElencoServ", "NUMERO_DOC = ?", {n}), 1);
    // Reads the table itself, so the defaults are checked as saved and not as the window shows
    // them.
    QSqlQuery q = contratti->exec(
        "SELECT STATO, STATO0, PERIODO, DAFATTUR, TIPOF0, UNITA_MIS1, DATA, DESCRIZION FROM "
        "tbElencoServ WHERE NUMERO_DOC = ?",
        {n});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Attivo");
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toString(), "Anno");
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toString(), QString::fromLatin1(category));
    EXPECT_EQ(q.value(5).toString(), "PZ");
    EXPECT_EQ(q.value(6).toString(), "151225");
    EXPECT_EQ(q.value(7).toString(), "Manutenzione");
    // Ends the open query before the card and its recordsets are closed.
    q.finish();
    window->SSTab1->setTab(0);
    window->close();
    // Takes the card off the list of open windows before the object is destroyed, so that the next
    // pass can open a new one.
    core::formAperti().discard(QStringLiteral("Seicento"), window.get());
    window.reset();
  }

  const qlonglong n = addContract({{"NOMIN_CF", "FILTRI"}, {"STATO0", 0}});
  int posiz = 0;
  for (const char* code : {"A", "B", "C", "D"})
    addRow(n,
           {{"CODICE", code}, {"POSIZ", ++posiz}, {"STATO0", 0}, {"DAFATTUR", 1}, {"LAVORAZ", 1}});
  // B, C and D each differ from A in one field, so every filter below removes exactly one row. The
  // changes are made before the card opens and loads them.
  contratti->Execute("UPDATE tbElencoServ SET DAFATTUR = 0 WHERE CODICE = 'B'");
  contratti->Execute("UPDATE tbElencoServ SET STATO0 = 1 WHERE CODICE = 'C'");
  contratti->Execute("UPDATE tbElencoServ SET LAVORAZ = 0 WHERE CODICE = 'D'");
  editCard(n);
  EXPECT_EQ(codesShown(), (QStringList{"A", "B", "C", "D"}));
  testsupport::click(serviceTool("Da Fatturare"));
  EXPECT_EQ(codesShown(), (QStringList{"A", "C", "D"}));
  // Sets the index and emits activated by hand, since the filter reacts to the signal.
  auto choose = [&](const char* tool, int index) {
    auto* combo = qobject_cast<QComboBox*>(serviceTool(tool)->widget());
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
  };
  // The filters add up: with B already gone, state 0 removes C, and the next choice removes D for
  // its LAVORAZ of 0.
  choose("Stato", 0);
  EXPECT_EQ(codesShown(), (QStringList{"A", "D"}));
  choose("ServArt", 1);
  EXPECT_EQ(codesShown(), QStringList{"A"});
  // These two entries lift their filters. C and D come back, but B stays out because "Da
  // Fatturare" is still on.
  choose("ServArt", 2);
  choose("Stato", 3);
  EXPECT_EQ(codesShown(), (QStringList{"A", "C", "D"}));
  // The active row asks twice; the last row left, the grid empties without error.
  window->DatSer->recordset()->MoveFirst();
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(serviceTool("Cancella"));
  EXPECT_EQ(testsupport::boxTexts(), (QStringList{core::DizionMsg(3), core::DizionMsg(992)}));
  EXPECT_EQ(count("tbElencoServ", "CODICE = 'A'"), 0);
  EXPECT_EQ(codesShown(), (QStringList{"C", "D"}));
}

// The read-only card gives a read-only row detail; a row at its end shows nothing.
TEST_P(RowDetailTest, ReadOnlyCardOpensTheRowDetailReadOnly) {
  const qlonglong n = addContract({{"NOMIN_CF", "VERDI"}});
  addRow(n, {{"CODICE", "S1"}, {"DESCRIZION", "Servizio"}});
  open();
  moveTo(n);
  window->SSTab1->setTab(1);
  // The card was opened and moved to the contract without editCard, so it must hold no contract
  // lock.
  ASSERT_EQ(window->LockContratto, 0);
  EXPECT_FALSE(serviceTool("Nuovo")->enabled());
  bool shown = false;
  testsupport::whenModalShown<frmCCDett>([&](frmCCDett& d) {
    shown = true;
    EXPECT_FALSE(d.editable());
    EXPECT_FALSE(d.Text1->isEnabled());
    EXPECT_EQ(d.Text1->text(), "Servizio");
    d.cancel();
  });
  testsupport::click(serviceTool("Dettagli"));
  EXPECT_TRUE(shown);
  const db::RecordsetPtr rows = rowsOf(n);
  rows->MoveLast();
  // One step past the last row puts the recordset at its end, where the call below must return
  // without registering a detail window.
  rows->MoveNext();
  contracts::DettRiga_Mngmt(nullptr, nullptr, rows, true);
  EXPECT_FALSE(core::formAperti().contains(QStringLiteral("Seicentouno")));
}

// A customer's services of several contracts, ordered by their ordering number across them.
TEST_P(RowDetailTest, CustomerServicesListOrdersTheRowsOfAllItsContracts) {
  const qlonglong first =
      addContract({{"NOMIN_CF", "VERDI"}, {"CODICE_CF", 7}, {"RIFCONTR", "R1"}});
  const qlonglong second =
      addContract({{"NOMIN_CF", "VERDI"}, {"CODICE_CF", 7}, {"RIFCONTR", "R2"}});
  const qlonglong other = addContract({{"NOMIN_CF", "ALTRO"}, {"CODICE_CF", 8}});
  // Inserted out of order on purpose. The two rows with POSIZ 2 tie and are expected in insertion
  // order, B before B2; X has POSIZ 0 and would come first if another customer's rows slipped in.
  addRow(first, {{"CODICE", "C"}, {"POSIZ", 3}});
  addRow(second, {{"CODICE", "A"}, {"POSIZ", 1}});
  addRow(first, {{"CODICE", "B"}, {"POSIZ", 2}});
  addRow(second, {{"CODICE", "B2"}, {"POSIZ", 2}});
  addRow(other, {{"CODICE", "X"}, {"POSIZ", 0}});
  QStringList codes;
  testsupport::whenModalShown<parties::frmClientiAS>([&](parties::frmClientiAS& p) {
    db::RecordsetPtr rs = p.DatSedi_->recordset();
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      codes << rs->field("CODICE").Value().toString();
    EXPECT_EQ(p.windowTitle(), core::DizionMsg(1173));
    EXPECT_FALSE(p.SSTab1()->isTabVisible(1));
    // Rows of several contracts are mixed here, so the first column carries the contract's
    // reference.
    EXPECT_EQ(p.GridSedi_->Columns()[0].DataField(), "RIFCONTR");
    p.cancel();
  });
  contracts::VisElencoContratti(7);
  EXPECT_EQ(codes, (QStringList{"A", "B", "B2", "C"}));
}

ZUMEL_BOTH_BACKENDS(RowDetailTest);

// A company without the contracts' catalog: message 131 and no list.
TEST_P(RowDetailTest, CustomerServicesListNeedsTheContractsCatalog) {
  core::Session& s = core::session();
  // Kept so that the session can return to the fixture's company before the checks.
  const QString company = s.PathDitta;
  inst->open(s.PathAltro + "DITTE.mdf");
  inst->finishCreation();
  s.PathDitta = inst->companyPath("002");
  bool shown = false;
  // The timer fires in the next event loop. Had a modal list opened, its own loop would run the
  // timer and find it; otherwise settle() runs it with no modal window, while the captured flag
  // still exists.
  QTimer::singleShot(0, [&] { shown = QApplication::activeModalWidget() != nullptr; });
  contracts::VisElencoContratti(7);
  testsupport::settle();
  s.PathDitta = company;
  EXPECT_FALSE(shown);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(131)});
}

}  // namespace
