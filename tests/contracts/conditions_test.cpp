// The contract card's invoicing-data and supply-conditions dialogs over real contracts of either
// backend: opened by the links band, read-only on a read-only card, and editing the contract in
// place on an edited one (the invoice-to customer's payment terms, the number checks, the goods
// group, who manages the contract and the supply references), saved when the card is left.

#include <QComboBox>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include "contracts/boxes.h"
#include "contracts/frmCCForn.h"
#include "core/text/dizion.h"
#include "docdialogs/dblist.h"
#include "pickers/frmSeekCF.h"
#include "platform/ui/maskedbox.h"
#include "tests/contracts/contracts_fixture.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using contracts::ContractSubDialog;
using contracts::frmCCForn;
using contracts::frmCCForn1;
using testsupport::ContractsTest;

class ContractConditionsTest : public ContractsTest {
 protected:
  void SetUp() override {
    ContractsTest::SetUp();
    if (IsSkipped()) return;
    varie = inst->open(core::session().PathAltro + "VARIE.mdf");
    varie->Execute("DELETE FROM tbPagam");
    varie->Execute(
        "INSERT INTO tbPagam (CODICE_PAG, TIPO, NUMERO_RATE, SPESE) VALUES (1, 'RIMESSA', 1, 0)");
    varie->Execute(
        "INSERT INTO tbPagam (CODICE_PAG, TIPO, NUMERO_RATE, SPESE) VALUES (2, 'RIBA 3', 3, 2)");
    varie->Execute("DELETE FROM tbGrpMrc");
    for (const char* group : {"GR1", "GR2"})
      varie->Execute("INSERT INTO tbGrpMrc (TIPO) VALUES (?)", {QLatin1String(group)});
    clienti->Execute("DELETE FROM tbClienti");
    clienti->Execute("DELETE FROM tbFornitori");
    const std::tuple<int, const char*, int> customers[] = {
        {7, "ROSSI SPA", 1}, {8, "BIANCHI SRL", 2}, {9, "VERDI SNC", 0}};
    for (const auto& [code, name, terms] : customers)
      clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO, CODICE_PAG) VALUES (?, ?, ?)",
                       {code, QLatin1String(name), terms});
    clienti->Execute("INSERT INTO tbFornitori (CODICE, NOMINATIVO) VALUES (4, 'SEGNALA SRL')");
  }
  void TearDown() override {
    varie.reset();
    ContractsTest::TearDown();
  }
  ui::Tool* linkTool(const char* name) { return window->linkTool(QString::fromUtf8(name)); }
  // The counterparty picker, once shown, chooses `code`.
  static void pickParty(qlonglong code) {
    testsupport::whenModalShown<pickers::frmSeekCF>(
        [code](pickers::frmSeekCF& p) {
          db::Recordset::Ptr rs = p.DatSeekCF->recordset();
          rs->Find("CODICE = " + QString::number(code), 0, db::adSearchForward,
                   db::adBookmarkFirst);
          ASSERT_FALSE(rs->eof()) << code;
          QTest::keyClick(p.MaskEdBox2, Qt::Key_F2);
        },
        200);
  }
  static QVariant field(ContractSubDialog& d, const char* column) {
    return d.DatMov->recordset()->field(QLatin1String(column)).Value();
  }

  db::ConnectionPtr varie;
};

// On a read-only card both dialogs show the contract with every field and button disabled;
// only "Stampa" (message 118) and "Uscita" work. The tools were held off until the dialogs
// came.
TEST_P(ContractConditionsTest, ReadOnlyCardOpensBothDialogsReadOnly) {
  const qlonglong n = addContract({{"NOMIN_CF", "VERDI"},
                                   {"NAZIONE", "FRANCIA"},
                                   {"NOMIN_CFRF1", "PRODUTTORE"},
                                   {"INGEST", 1}});
  open();
  moveTo(n);
  window->SSTab1->setTab(1);
  ASSERT_EQ(window->LockContratto, 0);
  const std::pair<const char*, int> tools[] = {{"Dati Cont.", 1432}, {"Condizioni", 1406}};
  for (const auto& [name, caption] : tools) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(linkTool(name)->enabled());
    bool shown = false;
    testsupport::whenModalShown<ContractSubDialog>([&](ContractSubDialog& d) {
      shown = true;
      EXPECT_EQ(d.windowTitle(), core::DizionMsg(caption));
      EXPECT_TRUE(core::formAperti().find("Seicentotre") == &d);
      EXPECT_FALSE(d.editable());
      int fields = 0;
      for (QWidget* c : d.findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(c) && !qobject_cast<QAbstractButton*>(c) &&
            !qobject_cast<QComboBox*>(c))
          continue;
        if (c->objectName().isEmpty() || contracts::inToolBar(c)) continue;
        ++fields;
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
      }
      EXPECT_GT(fields, 10);
      if (auto* f = qobject_cast<frmCCForn*>(&d)) {
        EXPECT_EQ(f->Text4->text(), "FRANCIA");
      } else if (auto* f1 = qobject_cast<frmCCForn1*>(&d)) {
        EXPECT_EQ(f1->MaskEdBox1->text(), "PRODUTTORE");
        EXPECT_TRUE(f1->Option2->isChecked());
      }
      ui::Tool* print = d.ActiveBar31->tool(core::kBand, "Stampa");
      ASSERT_TRUE(print->enabled());
      ui::Dialogs::clearShown();
      ui::Dialogs::queueAnswer(ui::vbNo);
      testsupport::click(print);
      EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(118)});
      testsupport::click(d.ActiveBar31->tool(core::kBand, "Uscita"));
    });
    testsupport::click(linkTool(name));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(core::formAperti().contains("Seicentotre"));
  }
}

struct TermsCase {
  const char* name;
  qlonglong customer;
  QStringList boxes;  // the texts of the boxes shown
  qlonglong terms;    // the contract's terms afterwards
  const char* kind;
};

// "Nominativo 1" picked: a customer with payment terms gives the contract those terms with
// message 98 (or 539 with 1362 for collection expenses per instalment); one without terms
// changes nothing. The name is shown, and the card saves it all when it is left.
TEST_P(ContractConditionsTest, InvoiceToCustomerBringsItsPaymentTerms) {
  const QString expenses = core::DizionMsg(539) + " (" + core::DizionMsg(1362) + ")";
  const std::vector<TermsCase> cases = {
      {"plain terms", 7, {core::DizionMsg(98)}, 1, "RIMESSA"},
      {"expenses per instalment", 8, {expenses}, 2, "RIBA 3"},
      {"no terms", 9, {}, 5, "OLD"},
  };
  for (const TermsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong n = addContract(
        {{"NOMIN_CF", "VERDI"}, {"CODICE_PAG", 5}, {"TIPO", "OLD"}, {"CODICE_CFF1", 0}});
    editCard(n);
    bool shown = false;
    testsupport::whenModalShown<frmCCForn>([&](frmCCForn& d) {
      shown = true;
      EXPECT_TRUE(d.Command2->isEnabled());
      EXPECT_TRUE(d.Text5->text().isEmpty());
      ui::Dialogs::clearShown();
      pickParty(c.customer);
      testsupport::click(d.Command2);
      EXPECT_EQ(testsupport::boxTexts(), c.boxes);
      EXPECT_EQ(field(d, "CODICE_CFF1").toLongLong(), c.customer);
      EXPECT_FALSE(d.Text5->text().isEmpty());
      EXPECT_EQ(field(d, "CODICE_PAG").toLongLong(), c.terms);
      // A double-click on the code asks message 230 first; No keeps the party.
      ui::Dialogs::clearShown();
      ui::Dialogs::queueAnswer(ui::vbNo);
      QTest::mouseDClick(d.Text6, Qt::LeftButton);
      EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(230)});
      EXPECT_EQ(field(d, "CODICE_CFF1").toLongLong(), c.customer);
      d.cancel();
    });
    testsupport::click(linkTool("Dati Cont."));
    ASSERT_TRUE(shown);
    window->SSTab1->setTab(0);
    EXPECT_EQ(stored(n, "CODICE_CFF1").toLongLong(), c.customer);
    EXPECT_EQ(stored(n, "CODICE_PAG").toLongLong(), c.terms);
    EXPECT_EQ(stored(n, "TIPO").toString(), c.kind);
    window->close();
    core::formAperti().discard(QStringLiteral("Seicento"), window.get());
    window.reset();
  }
}

// A text that is no number in the hourly cost shows message 223 and the cost keeps its
// value; a number is taken. A goods group chosen sets its code and its name, terms chosen in
// the list are applied, and an invoice-to party is cleared on a double-click after message 230.
TEST_P(ContractConditionsTest, NumberChecksAndGoodsGroup) {
  const qlonglong n = addContract({{"NOMIN_CF", "VERDI"}, {"COSTOORA", 25.0}});
  QSqlQuery q = varie->exec("SELECT CODICE_MRC FROM tbGrpMrc WHERE TIPO = 'GR2'");
  ASSERT_TRUE(q.next());
  const qlonglong group = q.value(0).toLongLong();
  q.finish();
  editCard(n);
  bool shown = false;
  testsupport::whenModalShown<frmCCForn>([&](frmCCForn& d) {
    shown = true;
    ui::Dialogs::clearShown();
    testsupport::focusAndType(d.MaskEdBox47, "abc");
    testsupport::leave(d.MaskEdBox47);
    testsupport::settle();
    EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(223)});
    EXPECT_DOUBLE_EQ(field(d, "COSTOORA").toDouble(), 25.0);
    ui::Dialogs::clearShown();
    testsupport::focusAndType(d.MaskEdBox48, "40");
    testsupport::leave(d.MaskEdBox48);
    testsupport::settle();
    EXPECT_TRUE(testsupport::boxTexts().isEmpty());
    EXPECT_DOUBLE_EQ(field(d, "COSTOTRASF").toDouble(), 40.0);
    const int index = d.DBCombo5->findText("GR2");
    ASSERT_GE(index, 0);
    d.DBCombo5->setCurrentIndex(index);
    Q_EMIT d.DBCombo5->activated(index);
    EXPECT_EQ(field(d, "GRUPPO_MRC").toString(), "GR2");
    // Terms chosen in the list are applied with their message.
    ui::Dialogs::clearShown();
    const int terms = d.DBCombo3->findText("RIBA 3");
    ASSERT_GE(terms, 0);
    d.DBCombo3->setCurrentIndex(terms);
    Q_EMIT d.DBCombo3->activated(terms);
    EXPECT_EQ(testsupport::boxTexts(),
              QStringList{core::DizionMsg(539) + " (" + core::DizionMsg(1362) + ")"});
    EXPECT_EQ(field(d, "CODICE_PAG").toLongLong(), 2);
    EXPECT_EQ(field(d, "TIPO").toString(), "RIBA 3");
    // An invoice-to party cleared after message 230: the code 0 and no name shown.
    d.DatMov->recordset()->field("CODICE_CFF2") = 7;
    d.ElabClFr(0);
    EXPECT_EQ(d.Text8->text(), "ROSSI SPA");
    ui::Dialogs::queueAnswer(ui::vbYes);
    QTest::mouseDClick(d.Text7, Qt::LeftButton);
    EXPECT_EQ(field(d, "CODICE_CFF2").toLongLong(), 0);
    EXPECT_TRUE(d.Text8->text().isEmpty());
    d.cancel();
  });
  testsupport::click(linkTool("Dati Cont."));
  ASSERT_TRUE(shown);
  window->SSTab1->setTab(0);
  EXPECT_DOUBLE_EQ(stored(n, "COSTOORA").toDouble(), 25.0);
  EXPECT_DOUBLE_EQ(stored(n, "COSTOTRASF").toDouble(), 40.0);
  EXPECT_EQ(stored(n, "CODICE_MRC").toLongLong(), group);
  EXPECT_EQ(stored(n, "GRUPPO_MRC").toString(), "GR2");
}

// "In gestione a": "Terzi" to "Proprietario" clears the managing party, "Proprietario" to
// "Terzi" keeps it, the option already set changes nothing. An agent chosen in a list is the
// contract's; the pickers of code 603 put a customer into the producer's and a supplier into
// the signaller's fields.
TEST_P(ContractConditionsTest, ManagementOptionsAndSupplyReferences) {
  const qlonglong n = addContract(
      {{"NOMIN_CF", "VERDI"}, {"INGEST", 2}, {"IGCODICE_CF", 5}, {"IGNOMIN_CF", "GESTORE"}});
  clienti->Execute("DELETE FROM tbAgenti");
  clienti->Execute("INSERT INTO tbAgenti (NOMINATIVO) VALUES ('AGENTE UNO')");
  QSqlQuery q = clienti->exec("SELECT CODICE_AG FROM tbAgenti");
  ASSERT_TRUE(q.next());
  const qlonglong agentUno = q.value(0).toLongLong();
  q.finish();
  editCard(n);
  bool shown = false;
  testsupport::whenModalShown<frmCCForn1>([&](frmCCForn1& d) {
    shown = true;
    db::Recordset& rs = *d.DatMov->recordset();
    EXPECT_TRUE(d.Option3->isChecked());
    struct Step {
      const char* name;
      int from;
      QRadioButton* option;
      int to;
      qlonglong party;
    };
    const Step steps[] = {{"Terzi to Proprietario", 2, d.Option1, 0, 0},
                          {"Proprietario to Terzi", 0, d.Option3, 2, 5},
                          {"Rivenditore again", 1, d.Option2, 1, 5}};
    for (const Step& s : steps) {
      SCOPED_TRACE(s.name);
      rs.field("INGEST") = s.from;
      rs.field("IGCODICE_CF") = 5;
      rs.field("IGNOMIN_CF") = QStringLiteral("GESTORE");
      d.refresh();
      s.option->click();
      EXPECT_EQ(rs.field("INGEST").Value().toInt(), s.to);
      EXPECT_EQ(rs.field("IGCODICE_CF").Value().toLongLong(), s.party);
      EXPECT_EQ(d.Text7->text(), QString::number(s.party));
    }
    // An agent chosen in the first list is the contract's first agent.
    const int agent = d.DBComboAg1->findText("AGENTE UNO");
    ASSERT_GE(agent, 0);
    d.DBComboAg1->setCurrentIndex(agent);
    Q_EMIT d.DBComboAg1->activated(agent);
    EXPECT_EQ(rs.field("CODICE_AG").Value().toLongLong(), agentUno);
    pickParty(7);
    testsupport::click(d.Cmd1);
    pickParty(4);
    testsupport::click(d.Command1);
    EXPECT_EQ(d.MaskEdBox1->text().trimmed(), "ROSSI SPA");
    EXPECT_EQ(d.MaskEdBox2->text().trimmed(), "SEGNALA SRL");
    d.cancel();
  });
  testsupport::click(linkTool("Condizioni"));
  ASSERT_TRUE(shown);
  window->SSTab1->setTab(0);
  EXPECT_EQ(stored(n, "CODICE_CFRF1").toLongLong(), 7);
  EXPECT_EQ(stored(n, "NOMIN_CFRF1").toString().trimmed(), "ROSSI SPA");
  EXPECT_EQ(stored(n, "CODICE_CFRF2").toLongLong(), 4);
  EXPECT_EQ(stored(n, "NOMIN_CFRF2").toString().trimmed(), "SEGNALA SRL");
  EXPECT_EQ(stored(n, "INGEST").toInt(), 1);
  EXPECT_EQ(stored(n, "IGCODICE_CF").toLongLong(), 5);
  EXPECT_EQ(stored(n, "CODICE_AG").toLongLong(), agentUno);
}

ZUMEL_BOTH_BACKENDS(ContractConditionsTest);

}  // namespace
