// "Evasione" of the order window on both backends, with the real fulfilment dialog: the road of
// one customer order into delivery notes of the main book, the targets by kind, option and book,
// the refusals that write nothing, the header of a new target, invoices posted to the journal,
// the partial product quantity, job orders, and runs that fail at each step leaving every
// catalog as it was.

#include "orders/evasordini.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTest>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "accounting/schema.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/forms.h"
#include "docengine/numbering.h"
#include "docengine/schema.h"
#include "orders/frmEvas.h"
#include "orders/frmPrdPO.h"
#include "orders/module.h"
#include "parties/schema.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/accounting/journal_setup.h"
#include "tests/orders/order_window.h"
#include "tests/support/child_run.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"
#include "tests/support/write_probe.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using orders::frmEvas;
using orders::frmPrdPO;
using testsupport::ConversionCompany;

// A second workstation played by this test run again in a child process: the parent's
// installation (its root folder and PostgreSQL database), the host name, the window kind, the
// document's key and the option of its fulfilment, one a line.
constexpr char kWorkstationVariable[] = "ZUMEL_TEST_ORDER_EVAS_WORKSTATION";

bool inWorkstation() { return qEnvironmentVariableIsSet(kWorkstationVariable); }

QStringList workstationGiven() {
  return qEnvironmentVariable(kWorkstationVariable).split(QLatin1Char('\n'));
}

class EvasOrdiniTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    if (inWorkstation()) {
      enterParentsInstallation();
      return;
    }
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    enterSession("WS01");
    c = std::make_unique<ConversionCompany>(*inst);
    for (const char* t : {"tbDocc", "tbTraccOrdOF"})
      db::schema::ensureTable(*c->moviment, QLatin1String(t));
    db::schema::ensureTable(*c->varie, "tbPagam");
    db::schema::ensureTable(*c->bolle, "tbBol25");
    testsupport::insertRow(*c->bolle, "tbBol25", {{"CODICE", "1"}, {"TIPO", "Principale"}});
    testsupport::insertRow(*c->bolle, "tbBol25", {{"CODICE", "3"}, {"TIPO", "Conto visione"}});
    // The order of the road: two rows of 5 and 3, the first to deliver now.
    c->moviment->Execute(
        "UPDATE tbMovvOC SET QUANTITA = 5, QUANTITA1 = 5, QUANTITA2 = 5 WHERE NUMERO_DOC = ? AND "
        "NUMERO = ?",
        {c->roadOrder, ConversionCompany::kScrew});
    c->moviment->Execute(
        "UPDATE tbMovvOC SET QUANTITA = 3, QUANTITA1 = 0, QUANTITA2 = 3 WHERE NUMERO_DOC = ? AND "
        "NUMERO = ?",
        {c->roadOrder, ConversionCompany::kNut});
    // The texts the run writes into documents and shows.
    openDictionary({{43, "Dati salvati."},
                    {67, "Documento evaso!"},
                    {68, "Documento di destinazione non compatibile!"},
                    {69, "Data precedente all'ultimo documento!"},
                    {70, "Confermi la creazione dell'anagrafica?"},
                    {946, "DDT"},
                    {970, "[Rif. N. "},
                    {974, "Cliente Generico"},
                    {1278, "Evasione Documento"},
                    {1283, "Fatt.n."},
                    {1322, ">Rif. Preventivo n. "},
                    {1323, ">Rif. Ordine n. "},
                    {1325, ">Rif. Richiesta Offerta n. "}});
    // The road order has no text row; the orders carry the causal their window gives them.
    c->moviment->Execute("DELETE FROM tbMovvOC WHERE NUMERO = 0");
    c->moviment->Execute("UPDATE tbMovOC SET CODICE_CAUS = 25");
    // The main order's totals as its card worked them out: TUBO20 4 at 5.00, VITE8 10 at 0.30.
    c->moviment->Execute(
        "UPDATE tbMovOC SET TOTXXX = 23, TOTIVA = 5.06, TOTIND = 28.06 WHERE NUMERO_DOC = ?",
        {c->mainOrder});
    // Payment terms 1 in two instalments, which the invoices' schedules read.
    testsupport::addTwoInstalmentTerms(*inst);
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    orders::EvasOrdini::setStepObserver(nullptr);
    db::setStatementObserver(nullptr);
    if (window) testsupport::closeOrderWindow(window);
    testsupport::settle();
    c.reset();
    invoices.reset();
    contab.reset();
    anni.reset();
    pn.reset();
    DocumentTest::TearDown();
  }

  // The module, the lock registry and the session of a workstation `host` of the company.
  static void enterSession(const QString& host) {
    orders::registerModule();
    core::registerLockSchema();
    core::Session& s = core::session();
    s.NomeUtente = "ADMIN";
    s.NomeHost = host;
    s.FastExe = false;
    s.AccessoRapido = false;
    s.IsoPaese = "IT";
    s.NumeroBis.clear();
    s.FiscMg = false;
    s.NoMessaggi = true;
    s.PNota = false;
  }
  // A source document of window kind `type` (a quote, a request for offer) with one row of
  // the pipe: its counterparty and causal, the row's quantity, cost and price.
  qlonglong sourceWithAPipe(int type, const char* number, int party, const char* name, int causal,
                            const char* side, int quantity, double cost, double price) {
    testsupport::DocumentFixture doc(*inst, type);
    const qlonglong key = doc.addHeader({{"NUMERO", number},
                                         {"NUMEROBIS", ""},
                                         {"DATA", "100325"},
                                         {"CODICE_CF", party},
                                         {"NOMIN_CF", name},
                                         {"CODICE_CAUS", causal},
                                         {"TIPO_CAUS", "X"},
                                         {"CLFR_CAUS", side},
                                         {"RUNDOC", 0}});
    doc.addRow(key, {{"NUMERO", ConversionCompany::kPipe},
                     {"CODICE", "TUBO20"},
                     {"DESCRIZION", "TUBO ACCIAIO 20 MM"},
                     {"QUANTITA", quantity},
                     {"QUANTITA1", quantity},
                     {"QUANTITA2", quantity},
                     {"PREZZ_SCONT", cost},
                     {"PREZZ_VEND", price},
                     {"CODICE_IVA", 22},
                     {"ALIQCOD", 22}});
    return key;
  }

  // The child's session on the installation the parent made and filled, as the parent's own.
  void enterParentsInstallation() {
    const QStringList given = workstationGiven();
    inst = testsupport::enterChildInstallation(given.value(0), given.value(1));
    core::registerSchema();
    docengine::registerSchema();
    enterSession(given.value(2));
    // The working date and year the parent's company gave it.
    core::session().DataLogin = "150325";
    core::session().AnnoSuff = "25";
    testsupport::enterChildDictionary(*inst);
    ui::Dialogs::clearShown();
  }
  // The child's part: the document's card in edit, then, at once with the other workstation,
  // "Evasione" into the option; it tells the boxes shown, one a line.
  void playWorkstation() {
    const QStringList given = workstationGiven();
    const int type = given.value(3).toInt();
    const qlonglong key = given.value(4).toLongLong();
    const int option = given.value(5).toInt();
    ASSERT_NE(card(type, key, true), nullptr) << boxes().toStdString();
    ASSERT_EQ(window->SSTab1->Tab(), 1);
    ASSERT_TRUE(evasione()->enabled());
    std::cout << "\nready\n" << std::flush;
    std::string go;
    std::getline(std::cin, go);
    ui::Dialogs::clearShown();
    testsupport::whenModalShown<frmEvas>([option](frmEvas& d) {
      d.chooseOption(option);
      d.ConfermaEvas();
    });
    evasione()->click();
    for (QString text : boxTexts())
      std::cout << "BOX " << text.replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString()
                << '\n';
    std::cout << "\nfulfilled\n" << std::flush;
  }
  static QStringList toldBoxes(const QByteArray& output) {
    QStringList out;
    for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n')))
      if (line.startsWith(QLatin1String("BOX "))) out << line.mid(4);
    return out;
  }

  QStringList boxTexts() {
    QStringList out;
    for (const ui::ShownBox& b : ui::Dialogs::shown()) out << b.text;
    return out;
  }
  QString boxes() { return boxTexts().join("|"); }
  static QString closing(qlonglong number) {
    return core::DizionMsg(43) + "\n\n" + core::DizionMsg(970) + QString::number(number) + "]";
  }

  // The window of `type` on the card of document `key`, in edit when asked.
  frmPrdPO* card(int type, qlonglong key, bool edit) {
    if (window && window->kind().type != type) testsupport::closeOrderWindow(window);
    if (!window) window = testsupport::openOrderWindow(type);
    if (!window) return nullptr;
    if (window->SSTab1->Tab() != 0) window->SSTab1->setTab(0);
    db::RecordsetPtr rs = window->DatMov->recordset();
    rs->Requery();
    if (rs->RecordCount() == 0) return window;
    rs->MoveFirst();
    rs->Find("NUMERO_DOC = " + QString::number(key));
    if (rs->eof()) return window;
    window->SSTab1->setTab(1);
    if (edit) window->OnOff(true);
    return window;
  }
  ui::Tool* evasione() { return window->ActiveBarPrc->tool(core::kBand, "Evasione"); }
  // "Evasione" on the card of `key`, the dialog played by `choose` and confirmed.
  void run(int type, qlonglong key, const std::function<void(frmEvas&)>& choose = {},
           bool edit = true) {
    ASSERT_NE(card(type, key, edit), nullptr) << boxes().toStdString();
    ASSERT_EQ(window->SSTab1->Tab(), 1);
    ASSERT_TRUE(evasione()->enabled());
    ui::Dialogs::clearShown();
    testsupport::whenModalShown<frmEvas>([choose](frmEvas& d) {
      if (choose) choose(d);
      d.ConfermaEvas();
    });
    evasione()->click();
  }

  QVariant scalar(const db::ConnectionPtr& cn, const QString& sql, const QVariantList& p = {}) {
    return testsupport::scalar(*cn, sql, p);
  }
  QVariant order(const char* column, qlonglong key) {
    return scalar(c->moviment, QString("SELECT %1 FROM tbMovOC WHERE NUMERO_DOC = ?").arg(column),
                  {key});
  }
  QVariant orderRow(const char* column, int article) {
    return scalar(
        c->moviment,
        QString("SELECT %1 FROM tbMovvOC WHERE NUMERO_DOC = ? AND NUMERO = ?").arg(column),
        {c->roadOrder, article});
  }
  QStringList rowsOf(const db::ConnectionPtr& cn, const QString& head, const QString& rows,
                     qlonglong number) {
    QSqlQuery q = cn->exec(QString("SELECT r.CODICE, r.DESCRIZION, r.QUANTITA FROM %1 r JOIN %2 h "
                                   "ON h.NUMERO_DOC = r.NUMERO_DOC WHERE h.NUMERO = ? ORDER BY "
                                   "r.SQZ")
                               .arg(rows, head),
                           {number});
    QStringList out;
    while (q.next())
      out << q.value(0).toString().trimmed() + "|" + q.value(1).toString().trimmed() + "|" +
                 QString::number(q.value(2).toDouble());
    return out;
  }
  double onHand(const char* table, int article) {
    return scalar(c->articoli, QString("SELECT QUANTITA FROM %1 WHERE NUMERO = ?").arg(table),
                  {article})
        .toDouble();
  }
  // Every table a fulfilment may write, the counterparties and the job orders with them.
  std::map<QString, QStringList> everything() {
    std::map<QString, QStringList> all = c->snapshot();
    auto dump = [&](const db::ConnectionPtr& cn, const QString& table, const QString& key) {
      db::schema::ensureTable(*cn, table);
      QSqlQuery q = cn->exec("SELECT * FROM " + table + " ORDER BY " + key);
      QStringList& rows = all[cn->DefaultDatabase() + "." + table];
      while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
        rows << cells.join('/');
      }
    };
    dump(c->clienti, "tbClienti", "CODICE");
    auto fatture = inst->open(core::session().PathDitta + "FATTURE.mdf");
    for (const char* t : {"tbMovFV25", "tbMovvFV25", "tbMovSC25", "tbNumRis"})
      dump(fatture, t, QString(t).startsWith("tbNum") ? "TABELLA" : "NUMERO_DOC");
    dump(c->bolle, "tbNumRis", "TABELLA");
    return all;
  }

  // The company's journal, as a new installation sets it up.
  void useJournal() {
    core::Session& s = core::session();
    accounting::registerSchema();
    pickers::registerNeighbourTables();
    parties::registerSchema();
    invoices = std::make_unique<testsupport::DocumentFixture>(*inst, 10);
    s.PNota = true;
    s.NumDec = 2;
    s.FmtData6 = "ddmmyy";
    contab = inst->open(s.PathDitta + "CONTAB.mdf");
    ASSERT_EQ(testsupport::setUpCompanyJournal(*contab), QString());
    anni = inst->open(s.PathDitta + "ANNI.mdf");
    for (const char* t : {"tbSosp", "tbSospA", "tbPartite"}) db::schema::ensureTable(*anni, t);
    pn = inst->open(s.PathDitta + "CONTABPN.mdf");
    for (const char* t : {"tbPNota25", "tbPNotaa25", "tbRegIva25"}) db::schema::ensureTable(*pn, t);
  }
  qlonglong count(const db::ConnectionPtr& cn, const QString& table) {
    return scalar(cn, "SELECT COUNT(*) FROM " + table).toLongLong();
  }

  std::unique_ptr<ConversionCompany> c;
  std::unique_ptr<testsupport::DocumentFixture> invoices;
  db::ConnectionPtr contab, anni, pn;
  frmPrdPO* window = nullptr;
};

// "Evasione" on the card of each kind opens the real dialog with the options of the kind; the
// job-order targets only where the job-order catalog exists.
TEST_P(EvasOrdiniTest, EvasioneOpensTheDialogOfTheKind) {
  struct Case {
    int type;
    qlonglong ConversionCompany::*doc;
    QStringList captions;
  };
  const Case cases[] = {
      {6,
       &ConversionCompany::roadOrder,
       {"D D T", "Fattura Vendita", "Movimento Vendita", "Fattura Accomp.", "Commessa Cliente",
        "Scontrino Fiscale", ".....", "....."}},
      {5,
       &ConversionCompany::quote,
       {"Ordine Cliente", "D D T", "Fattura Vendita", "Fattura Accomp.", "Commessa Cliente",
        "Scontrino Fiscale", "Movimento Vendita", "Preventivo Produzione"}},
      {7,
       &ConversionCompany::supplierOrder,
       {"Movimento Acquisto", "Fattura Acquisto", "D D T di Carico", ".....", ".....", ".....",
        ".....", "....."}}};
  for (bool jobs : {false, true}) {
    if (jobs) inst->open(core::session().PathDitta + "COMMESSE.mdf");
    for (const Case& k : cases) {
      SCOPED_TRACE(std::to_string(k.type) + (jobs ? " with job orders" : ""));
      ASSERT_NE(card(k.type, (*c).*(k.doc), false), nullptr);
      QStringList captions, enabled;
      testsupport::whenModalShown<frmEvas>([&](frmEvas& d) {
        for (int n = 1; n <= 8; ++n) {
          captions << d.Opt(n)->text();
          if (d.Opt(n)->isEnabled()) enabled << d.Opt(n)->text();
        }
        d.cancel();
      });
      evasione()->click();
      EXPECT_EQ(captions, k.captions);
      EXPECT_EQ(enabled.contains("Commessa Cliente"), jobs && k.type != 7);
      EXPECT_EQ(enabled.contains("Preventivo Produzione"), jobs && k.type == 5);
      EXPECT_EQ(enabled.contains("Fattura Accomp."), k.type != 7);
    }
  }
}

// The road of one customer order: the first row delivered on a note of the main book with its
// stock, the second still open, the order open; delivering the rest fulfils the order, the card
// leaves edit mode and the order's notes keep the references within 50 characters.
TEST_P(EvasOrdiniTest, CustomerOrderDeliveredInTwoNotes) {
  const double screws = onHand("tbArt2", ConversionCompany::kScrew);
  c->moviment->Execute("UPDATE tbMovOC SET NOTE = ? WHERE NUMERO_DOC = ?",
                       {QString(QString(41, QLatin1Char('x')) + "-ABCD"), c->roadOrder});
  run(6, c->roadOrder, [](frmEvas& d) { d.Check(4)->setChecked(true); });
  ASSERT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
  EXPECT_EQ(rowsOf(c->bolle, "tbMov25", "tbMovv25", 1),
            QStringList{"VITE8|VITE TE M8X20 ZINCATA|5"});
  EXPECT_EQ(onHand("tbArt2", ConversionCompany::kScrew), screws - 5);
  EXPECT_EQ(orderRow("RUN", ConversionCompany::kScrew).toInt(), 1);
  EXPECT_EQ(orderRow("QUANTITA", ConversionCompany::kNut).toDouble(), 3);
  EXPECT_EQ(order("RUNDOC", c->roadOrder).toInt(), 0);
  // 46 characters and the new reference: the oldest reference is dropped first.
  EXPECT_EQ(order("NOTE", c->roadOrder).toString(), "ABCD" + core::DizionMsg(946) + "1-");
  EXPECT_EQ(scalar(c->bolle, "SELECT NOTE FROM tbMov25 WHERE NUMERO = 1").toString(),
            core::DizionMsg(1323).mid(1) + "12-");
  EXPECT_EQ(window->RecBloccato(), -1);

  c->moviment->Execute("UPDATE tbMovvOC SET QUANTITA1 = 3 WHERE NUMERO_DOC = ? AND NUMERO = ?",
                       {c->roadOrder, ConversionCompany::kNut});
  window->DatMovv->recordset()->Requery();
  run(6, c->roadOrder, [](frmEvas& d) { d.Check(4)->setChecked(true); });
  ASSERT_TRUE(boxTexts().contains(closing(2))) << boxes().toStdString();
  EXPECT_EQ(rowsOf(c->bolle, "tbMov25", "tbMovv25", 2), QStringList{"DADO8|DADO ESAGONALE M8|3"});
  EXPECT_EQ(order("RUNDOC", c->roadOrder).toInt(), 1);
  EXPECT_TRUE(window->CheckEvs->isChecked());
  EXPECT_FALSE(window->MaskEdBox1->isEnabled());
  EXPECT_EQ(order("NOTE", c->roadOrder).toString(),
            "ABCD" + core::DizionMsg(946) + "1-" + core::DizionMsg(946) + "2-");
  EXPECT_LE(order("NOTE", c->roadOrder).toString().size(), 50);
  // A fulfilled order gives message 67 before any dialog.
  ui::Dialogs::clearShown();
  evasione()->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(67)});
  // Leaving the card: the list holds open documents only, the fulfilled order is no longer
  // among them, and nothing is reported.
  ui::Dialogs::clearShown();
  window->SSTab1->setTab(0);
  EXPECT_EQ(window->SSTab1->Tab(), 0);
  EXPECT_EQ(boxes(), "");
  EXPECT_EQ(window->RecBloccato(), 0);
}

// The road order delivered in two notes and reopened by unticking "Evaso": its rows are open
// again for 30 screws and 5 nuts, and the stock they commit is committed again, in the
// deposit's totals, on the lots and in the order's dated commitments.
TEST_P(EvasOrdiniTest, AReopenedOrderCommitsItsStockAgain) {
  c->moviment->Execute(
      "UPDATE tbMovvOC SET QUANTITA = 30, QUANTITA1 = 30, QUANTITA2 = 30 WHERE NUMERO_DOC = ? AND "
      "NUMERO = ?",
      {c->roadOrder, ConversionCompany::kScrew});
  c->moviment->Execute(
      "UPDATE tbMovvOC SET QUANTITA = 5, QUANTITA1 = 0, QUANTITA2 = 5 WHERE NUMERO_DOC = ? AND "
      "NUMERO = ?",
      {c->roadOrder, ConversionCompany::kNut});
  const auto committed = [&](int article) {
    return scalar(c->articoli, "SELECT IMPEGNATO FROM tbArt2 WHERE NUMERO = ?", {article})
        .toDouble();
  };
  const auto dated = [&](int article) {
    return scalar(c->articoli,
                  "SELECT COALESCE(SUM(QUANTITA), 0) FROM tbSituaz0 WHERE RIFMAG = '2' AND "
                  "TIPO = 'C' AND RIFORD = ? AND NUMERO = ?",
                  {c->roadOrder, article})
        .toDouble();
  };
  const auto onLots = [&](int article) {
    return scalar(c->articoli, "SELECT SUM(IMPEGNATO) FROM tbSituaz2 WHERE NUMERO = ?", {article})
        .toDouble();
  };
  run(6, c->roadOrder, [](frmEvas& d) { d.Check(4)->setChecked(true); });
  ASSERT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
  EXPECT_EQ(committed(ConversionCompany::kScrew), 0);
  EXPECT_EQ(committed(ConversionCompany::kNut), 5);
  c->moviment->Execute("UPDATE tbMovvOC SET QUANTITA1 = 5 WHERE NUMERO_DOC = ? AND NUMERO = ?",
                       {c->roadOrder, ConversionCompany::kNut});
  window->DatMovv->recordset()->Requery();
  run(6, c->roadOrder, [](frmEvas& d) { d.Check(4)->setChecked(true); });
  ASSERT_TRUE(boxTexts().contains(closing(2))) << boxes().toStdString();
  ASSERT_TRUE(window->CheckEvs->isChecked());
  for (int article : {ConversionCompany::kScrew, ConversionCompany::kNut}) {
    EXPECT_EQ(committed(article), 0) << article;
    EXPECT_EQ(dated(article), 0) << article;
  }

  // The card in edit, as a double-click on its tab asks; then "Evaso" unticked.
  QTabBar* tabs = window->SSTab1->tabBar();
  QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  ASSERT_TRUE(window->CheckEvs->isEnabled());
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(window->CheckEvs);
  EXPECT_FALSE(window->CheckEvs->isChecked()) << boxes().toStdString();
  EXPECT_EQ(orderRow("QUANTITA", ConversionCompany::kScrew).toDouble(), 30);
  EXPECT_EQ(orderRow("QUANTITA", ConversionCompany::kNut).toDouble(), 5);
  EXPECT_EQ(orderRow("RUN", ConversionCompany::kScrew).toInt(), 0);
  const std::pair<int, double> rows[] = {{ConversionCompany::kScrew, 30},
                                         {ConversionCompany::kNut, 5}};
  for (const auto& [article, quantity] : rows) {
    EXPECT_EQ(committed(article), quantity) << article;
    EXPECT_EQ(dated(article), quantity) << article;
    EXPECT_EQ(onLots(article), quantity) << article;
  }
  window->SSTab1->setTab(0);
  EXPECT_EQ(window->RecBloccato(), 0);
  EXPECT_EQ(order("RUNDOC", c->roadOrder).toInt(), 0);
}

// Where each source, option and book writes its target, with its type code, causal and note.
TEST_P(EvasOrdiniTest, TargetsByKindOptionAndBook) {
  auto choose = [](int option) { return [option](frmEvas& d) { d.chooseOption(option); }; };
  // Book 3 of the delivery notes.
  run(6, c->roadOrder, [](frmEvas& d) {
    ui::Tool& books = d.ActiveBarPrc()->band(core::kBand)->at("Bollettari");
    books.setListIndex(1);
  });
  ASSERT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
  EXPECT_EQ(rowsOf(c->bolle, "tbMov325", "tbMovv325", 1).size(), 1);
  EXPECT_EQ(count(c->bolle, "tbMov25"), 0);

  // A quotation's customer order: numbered after the orders' last key.
  const qlonglong lastKey = scalar(c->moviment, "SELECT MAX(NUMERO_DOC) FROM tbMovOC").toLongLong();
  run(5, c->quote, choose(1));
  ASSERT_TRUE(boxTexts().contains(closing(lastKey + 1))) << boxes().toStdString();
  EXPECT_EQ(scalar(c->moviment, "SELECT CODICE_CAUS FROM tbMovOC WHERE NUMERO = ?",
                   {QString::number(lastKey + 1)})
                .toInt(),
            25);

  // A sales invoice of the year.
  auto fatture = inst->open(core::session().PathDitta + "FATTURE.mdf");
  run(6, c->mainOrder, choose(2));
  ASSERT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
  EXPECT_EQ(rowsOf(fatture, "tbMovFV25", "tbMovvFV25", 1).size(), 2);
  EXPECT_EQ(scalar(fatture, "SELECT TIPO_CAUS || CLFR_CAUS FROM tbMovFV25").toString(), "SC");
}

// Each whole fulfilment leaves the target's header with its totals: the delivery note and the
// invoice of a customer order, the receiving note of a supplier order, each source with the
// totals its card worked out from its rows.
TEST_P(EvasOrdiniTest, TheTargetsHeaderCarriesTheTotals) {
  inst->open(core::session().PathDitta + "FATTURE.mdf");
  // The road order whole: 30 screws at 0.25 and 5 nuts at 4.00.
  c->moviment->Execute(
      "UPDATE tbMovvOC SET QUANTITA = QUANTITA2, QUANTITA1 = QUANTITA2 WHERE NUMERO_DOC = ?",
      {c->roadOrder});
  c->moviment->Execute(
      "UPDATE tbMovvOC SET QUANTITA = 30, QUANTITA1 = 30, QUANTITA2 = 30 WHERE NUMERO_DOC = ? "
      "AND NUMERO = ?",
      {c->roadOrder, ConversionCompany::kScrew});
  c->moviment->Execute(
      "UPDATE tbMovOC SET TOTXXX = 27.5, TOTIVA = 6.05, TOTIND = 33.55 WHERE NUMERO_DOC = ?",
      {c->roadOrder});
  // The supplier order: 25 pipes at 3.00.
  c->moviment->Execute(
      "UPDATE tbMovOF SET TOTXXX = 75, TOTIVA = 16.5, TOTIND = 91.5 WHERE NUMERO_DOC = ?",
      {c->supplierOrder});
  struct Case {
    const char* target;
    int type;
    qlonglong source;
    int option;
    const char* file;
    const char* head;
    double taxable, vat, total;
  };
  const Case cases[] = {
      {"delivery note", 6, c->mainOrder, 1, "BOLLE.mdf", "tbMov25", 23, 5.06, 28.06},
      {"sales invoice", 6, c->roadOrder, 2, "FATTURE.mdf", "tbMovFV25", 27.5, 6.05, 33.55},
      {"receiving note", 7, c->supplierOrder, 3, "BOLLE.mdf", "tbMovCar25", 75, 16.5, 91.5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.target);
    run(k.type, k.source, [&k](frmEvas& d) {
      d.chooseOption(k.option);
      // The supplier's own number of the note received.
      if (k.type == 7) d.MaskEdBox3()->setText("B4711");
    });
    ASSERT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
    auto cn = inst->open(core::session().PathDitta + k.file);
    QSqlQuery q =
        cn->exec(QString("SELECT TOTXXX, TOTIVA, TOTIND FROM %1 WHERE NUMERO = 1").arg(k.head));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), k.taxable);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), k.vat);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), k.total);
  }
}

// A request for offer becomes a supplier order with causal -1, the description of causal 9 and
// the note of the request; the request is marked as ordered.
TEST_P(EvasOrdiniTest, RequestBecomesASupplierOrder) {
  const qlonglong request = sourceWithAPipe(4000, "4", ConversionCompany::kSupplier,
                                            "Ferramenta Nord S.p.A.", 9, "F", 6, 3.0, 18.0);
  const qlonglong lastKey = scalar(c->moviment, "SELECT MAX(NUMERO_DOC) FROM tbMovOF").toLongLong();
  run(4000, request, [](frmEvas& d) { d.chooseOption(1); });
  ASSERT_TRUE(boxTexts().contains(closing(lastKey + 1))) << boxes().toStdString();
  QSqlQuery q =
      c->moviment->exec("SELECT CODICE_CAUS, DESC_CAUS, NOTE FROM tbMovOF WHERE NUMERO = ?",
                        {QString::number(lastKey + 1)});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), -1);
  EXPECT_EQ(q.value(1).toString(), "Ordine a fornitore");
  EXPECT_EQ(q.value(2).toString(), core::DizionMsg(1325).mid(1) + "4-");
  EXPECT_EQ(scalar(c->moviment, "SELECT CODICE_CAUS FROM tbMovRC WHERE NUMERO_DOC = ?", {request})
                .toInt(),
            -1);
}

// Refusals: a cancelled dialog changes nothing and keeps no lock; an existing target of another
// customer gives 68, a new note dated before the last one 69, and neither writes anything.
TEST_P(EvasOrdiniTest, RefusalsWriteNothing) {
  auto before = everything();
  ASSERT_NE(card(6, c->roadOrder, false), nullptr);
  testsupport::whenModalShown<frmEvas>([](frmEvas& d) { d.cancel(); });
  evasione()->click();
  EXPECT_EQ(everything(), before);
  EXPECT_TRUE(core::heldLocks(window->DatMov->recordset()->ActiveConnection()).isEmpty());

  const qlonglong other = c->newDeliveryNote(ConversionCompany::kCustomer2);
  const qlonglong otherNumber =
      scalar(c->bolle, "SELECT NUMERO FROM tbMov25 WHERE NUMERO_DOC = ?", {other}).toLongLong();
  before = everything();
  run(6, c->roadOrder, [&](frmEvas& d) {
    d.Check(1)->click();
    d.MaskEdBox19()->setText(QString::number(otherNumber));
  });
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(68)});
  EXPECT_EQ(everything(), before);

  c->bolle->Execute("UPDATE tbMov25 SET DATA = '200325' WHERE NUMERO_DOC = ?", {other});
  before = everything();
  run(6, c->roadOrder);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(69)});
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(window->RecBloccato(), -1);
}

// The order held by a second workstation stops the run with the holder's name; nothing is
// written.
TEST_P(EvasOrdiniTest, OrderHeldElsewhereStopsTheRun) {
  ASSERT_NE(card(6, c->roadOrder, false), nullptr);
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(
      ZUMEL_LOCK_HOLDER, *inst, inst->connectionString(core::session().PathDitta + "MOVIMENT.mdf"),
      "SELECT * FROM tbMovOC WHERE NUMERO_DOC = " + QString::number(c->roadOrder), "NUMEROBIS"));
  const auto before = everything();
  run(6, c->roadOrder, {}, false);
  EXPECT_TRUE(boxes().contains("ANNA")) << boxes().toStdString();
  EXPECT_FALSE(boxes().contains(core::DizionMsg(43)));
  EXPECT_EQ(everything(), before);
  holder.quit();
  run(6, c->roadOrder, {}, false);
  EXPECT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
}

// The header of a new target: the address blocks by target, the counterparty by name.
TEST_P(EvasOrdiniTest, HeaderOfTheNewTarget) {
  c->moviment->Execute(
      "UPDATE tbMovOC SET NOMIN_CF1 = 'Dest 1', NOMIN_CF2 = 'Dest 2', TELEFONO_CF2 = '0212', "
      "SEDEAMM = 0 WHERE NUMERO_DOC IN (?, ?)",
      {c->roadOrder, c->mainOrder});
  run(6, c->roadOrder);
  ASSERT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
  QSqlQuery q = c->bolle->exec(
      "SELECT NOMIN_CF1, NOMIN_CF2, TELEFONO_CF2, CODICE_CAUS, "
      "TIPO_CAUS FROM tbMov25 WHERE NUMERO = 1");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "Dest 1");
  EXPECT_EQ(q.value(1).toString(), "Dest 2");
  EXPECT_EQ(q.value(2).toString(), "0212");
  EXPECT_EQ(q.value(3).toInt(), 5);
  EXPECT_EQ(q.value(4).toString(), "S");

  // An invoice of an order with SEDEAMM 0: the first block only.
  auto fatture = inst->open(core::session().PathDitta + "FATTURE.mdf");
  run(6, c->mainOrder, [](frmEvas& d) { d.chooseOption(2); });
  ASSERT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
  QSqlQuery f = fatture->exec("SELECT NOMIN_CF, NOMIN_CF1, CODICE_CF FROM tbMovFV25");
  ASSERT_TRUE(f.next());
  EXPECT_EQ(f.value(0).toString(), "Bianchi Costruzioni S.p.A.");
  EXPECT_TRUE(f.value(1).isNull() || f.value(1).toString().isEmpty());
  EXPECT_EQ(f.value(2).toInt(), ConversionCompany::kCustomer2);
}

// An invoice for an order entered by name: the customer of that name gives its code; a name no
// customer has asks message 70, and Yes makes the customer whose code the invoice takes.
TEST_P(EvasOrdiniTest, InvoiceCounterpartyByName) {
  auto fatture = inst->open(core::session().PathDitta + "FATTURE.mdf");
  c->moviment->Execute("UPDATE tbMovOC SET CODICE_CF = 0 WHERE NUMERO_DOC = ?", {c->mainOrder});
  run(6, c->mainOrder, [](frmEvas& d) { d.chooseOption(2); });
  ASSERT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
  EXPECT_EQ(scalar(fatture, "SELECT CODICE_CF FROM tbMovFV25 WHERE NUMERO = 1").toInt(),
            ConversionCompany::kCustomer2);

  c->moviment->Execute(
      "UPDATE tbMovOC SET CODICE_CF = 0, NOMIN_CF = ?, DATA = '160325' WHERE "
      "NUMERO_DOC = ?",
      {"Nuovo Cliente d'Italia", c->roadOrder});
  ui::Dialogs::queueAnswer(ui::vbYes);
  run(6, c->roadOrder, [](frmEvas& d) { d.chooseOption(2); });
  ASSERT_TRUE(boxTexts().contains(closing(2))) << boxes().toStdString();
  EXPECT_TRUE(boxTexts().contains(core::DizionMsg(70)));
  const QVariant made = scalar(c->clienti, "SELECT CODICE FROM tbClienti WHERE NOMINATIVO = ?",
                               {"Nuovo Cliente d'Italia"});
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(scalar(fatture, "SELECT CODICE_CF FROM tbMovFV25 WHERE NUMERO = 2").toLongLong(),
            made.toLongLong());
}

// A sales invoice with the journal kept gets its entry, VAT register, open items and payment
// schedule; a failure in the posting leaves every catalog as before and no closing message.
TEST_P(EvasOrdiniTest, PostedInvoiceOrNothing) {
  useJournal();
  const auto before = everything();
  const qlonglong entries = count(pn, "tbPNota25");
  ASSERT_NE(card(6, c->mainOrder, true), nullptr);
  const qsizetype windowsBefore = QApplication::topLevelWidgets().count();
  bool armed = true;
  db::setStatementObserver([&](const QString& sql) {
    if (armed && sql.contains("tbRegIva25") && sql.startsWith("INSERT"))
      throw std::runtime_error("injected failure");
  });
  run(6, c->mainOrder, [](frmEvas& d) { d.chooseOption(2); });
  db::setStatementObserver(nullptr);
  EXPECT_FALSE(boxes().contains(core::DizionMsg(43))) << boxes().toStdString();
  EXPECT_TRUE(boxes().contains("Finantial accounting")) << boxes().toStdString();
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(count(pn, "tbPNota25"), entries);
  EXPECT_EQ(window->RecBloccato(), -1);
  // The failed run leaves no window of its own behind.
  EXPECT_EQ(QApplication::topLevelWidgets().count(), windowsBefore);

  armed = false;
  run(6, c->mainOrder, [](frmEvas& d) { d.chooseOption(2); });
  ASSERT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
  EXPECT_EQ(count(pn, "tbPNota25"), entries + 1);
  // The invoice of 23.00 and 5.06 VAT: its entry balances on 28.06, its VAT register holds the
  // taxable amount and the VAT, its two instalments on both sides add up to its total.
  const auto amount = [&](const db::ConnectionPtr& cn, const QString& sql) {
    return std::round(scalar(cn, sql).toDouble() * 100) / 100;
  };
  EXPECT_DOUBLE_EQ(amount(invoices->cn, "SELECT TOTXXX FROM tbMovFV25"), 23);
  EXPECT_DOUBLE_EQ(amount(invoices->cn, "SELECT TOTIVA FROM tbMovFV25"), 5.06);
  EXPECT_DOUBLE_EQ(amount(invoices->cn, "SELECT TOTIND FROM tbMovFV25"), 28.06);
  EXPECT_DOUBLE_EQ(amount(pn, "SELECT SUM(IMPORTO) FROM tbPNotaa25 WHERE DAREAVERE = 'D'"), 28.06);
  EXPECT_DOUBLE_EQ(amount(pn, "SELECT SUM(IMPORTO1) FROM tbPNotaa25 WHERE DAREAVERE = 'A'"), 28.06);
  EXPECT_DOUBLE_EQ(amount(pn, "SELECT SUM(IMPONIBILE) FROM tbRegIva25"), 23);
  EXPECT_DOUBLE_EQ(amount(pn, "SELECT SUM(IVA) FROM tbRegIva25"), 5.06);
  EXPECT_DOUBLE_EQ(amount(anni, "SELECT SUM(TOTXXX) FROM tbSosp"), 28.06);
  EXPECT_EQ(count(anni, "tbSosp"), 2);
  EXPECT_DOUBLE_EQ(
      amount(invoices->cn, "SELECT COALESCE(SCADTOT1, 0) + COALESCE(SCADTOT2, 0) FROM tbMovFV25"),
      28.06);
}

// A failure at each step text of the run rolls everything back and names the step.
TEST_P(EvasOrdiniTest, FailureAtEachStepLeavesEverythingAsItWas) {
  const auto before = everything();
  for (const char* step : {"Lock record ...", "Open db(s) ...", "Create document ...",
                           "Other operations ...", "Moviment store ..."}) {
    SCOPED_TRACE(step);
    orders::EvasOrdini::setStepObserver([step](const QString& reached) {
      if (reached == QLatin1String(step)) throw std::runtime_error("injected failure");
    });
    run(6, c->roadOrder);
    orders::EvasOrdini::setStepObserver(nullptr);
    EXPECT_TRUE(boxes().contains(QString("Sect. ") + step)) << boxes().toStdString();
    EXPECT_FALSE(boxes().contains(core::DizionMsg(43)));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(window->RecBloccato(), -1);
    // No transaction of the run is left open on any connection.
    EXPECT_TRUE(db::Connection::openTransactions().isEmpty());
  }
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<frmEvas*>(w), nullptr);
  run(6, c->roadOrder);
  EXPECT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
}

// A customer order for 10 finished products fulfilled for 4: the rows to deliver follow, the
// order keeps 6 to make.
TEST_P(EvasOrdiniTest, PartialProductQuantity) {
  c->moviment->Execute("UPDATE tbMovOC SET QTAPROD = 10 WHERE NUMERO_DOC = ?", {c->roadOrder});
  run(6, c->roadOrder, [](frmEvas& d) { d.MaskEdBox1()->setText("4"); });
  ASSERT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
  EXPECT_EQ(rowsOf(c->bolle, "tbMov25", "tbMovv25", 1),
            (QStringList{"VITE8|VITE TE M8X20 ZINCATA|2", "DADO8|DADO ESAGONALE M8|1.2"}));
  EXPECT_EQ(order("QTAPROD", c->roadOrder).toDouble(), 6);
}

// A job order "Senza righe di dati" is made without rows.
TEST_P(EvasOrdiniTest, JobOrderWithoutRows) {
  auto commesse = inst->open(core::session().PathDitta + "COMMESSE.mdf");
  run(6, c->roadOrder, [](frmEvas& d) {
    d.chooseOption(5);
    d.Check(8)->setChecked(true);
  });
  ASSERT_TRUE(boxes().contains(core::DizionMsg(43))) << boxes().toStdString();
  db::schema::ensureTable(*commesse, "tbComm25");
  EXPECT_EQ(count(commesse, "tbCom25"), 1);
  EXPECT_EQ(count(commesse, "tbComm25"), 0);
  EXPECT_EQ(scalar(commesse, "SELECT RIFNSORD FROM tbCom25").toLongLong(), c->roadOrder);
}

// Rows added to the last note of the order's customer: the note's own number is shown; a note
// that a second workstation holds stops the run with the holder named, nothing written.
TEST_P(EvasOrdiniTest, RowsAddedToTheLastNote) {
  const qlonglong note = c->newDeliveryNote(ConversionCompany::kCustomer);
  const qlonglong number =
      scalar(c->bolle, "SELECT NUMERO FROM tbMov25 WHERE NUMERO_DOC = ?", {note}).toLongLong();
  auto lastNote = [](frmEvas& d) {
    d.Check(1)->click();
    d.Check(3)->click();
  };
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(
      ZUMEL_LOCK_HOLDER, *inst, inst->connectionString(core::session().PathDitta + "BOLLE.mdf"),
      "SELECT * FROM tbMov25 WHERE NUMERO_DOC = " + QString::number(note), "CODICE_CF"));
  const auto before = everything();
  run(6, c->roadOrder, lastNote);
  EXPECT_TRUE(boxes().contains("ANNA")) << boxes().toStdString();
  EXPECT_EQ(everything(), before);
  holder.quit();
  run(6, c->roadOrder, lastNote);
  ASSERT_TRUE(boxTexts().contains(closing(number))) << boxes().toStdString();
  EXPECT_EQ(rowsOf(c->bolle, "tbMov25", "tbMovv25", number),
            QStringList{"VITE8|VITE TE M8X20 ZINCATA|5"});
  EXPECT_EQ(count(c->bolle, "tbMov25"), 1);
}

// A note from a quotation takes two address blocks; a cash receipt the first one only, without
// the series or the bank.
TEST_P(EvasOrdiniTest, AddressBlocksOfANoteFromAQuoteAndOfACashReceipt) {
  core::session().NumeroBis = "A";
  for (const qlonglong key : {c->quote, c->roadOrder})
    c->moviment->Execute(QString("UPDATE %1 SET NOMIN_CF1 = 'Dest 1', NOMIN_CF2 = 'Dest 2', "
                                 "ABI = '03069' WHERE NUMERO_DOC = ?")
                             .arg(key == c->quote ? "tbMovPR" : "tbMovOC"),
                         {key});
  run(5, c->quote, [](frmEvas& d) { d.chooseOption(2); });
  ASSERT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
  QSqlQuery q = c->bolle->exec("SELECT NOMIN_CF1, NOMIN_CF2, NUMEROBIS FROM tbMov25");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "Dest 1");
  EXPECT_TRUE(q.value(1).toString().isEmpty());
  EXPECT_EQ(q.value(2).toString(), "A");

  auto fatture = inst->open(core::session().PathDitta + "FATTURE.mdf");
  run(6, c->roadOrder, [](frmEvas& d) { d.chooseOption(6); });
  ASSERT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
  QSqlQuery r = fatture->exec("SELECT NOMIN_CF, NOMIN_CF1, NUMEROBIS, ABI FROM tbMovSC25");
  ASSERT_TRUE(r.next());
  EXPECT_EQ(r.value(0).toString(), "Rossi Impianti S.r.l.");
  EXPECT_TRUE(r.value(1).toString().isEmpty());
  EXPECT_TRUE(r.value(2).toString().isEmpty());
  EXPECT_TRUE(r.value(3).toString().isEmpty());
  core::session().NumeroBis.clear();
}

// Cumulative bank receipts: an invoice of the month the customer was last charged in has no
// collection costs; the payment schedule is written without the journal.
TEST_P(EvasOrdiniTest, MonthlyCollectionCostsAndTheScheduleWithoutJournal) {
  auto fatture = inst->open(core::session().PathDitta + "FATTURE.mdf");
  c->clienti->Execute("UPDATE tbClienti SET RBCUMUL = 1, MESERIBA = '0325' WHERE CODICE = ?",
                      {ConversionCompany::kCustomer2});
  c->moviment->Execute("UPDATE tbMovOC SET INCASSO = 2.5 WHERE NUMERO_DOC = ?", {c->mainOrder});
  run(6, c->mainOrder, [](frmEvas& d) { d.chooseOption(2); });
  ASSERT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
  QSqlQuery q = fatture->exec("SELECT INCASSO, SCADDAT1, SCADTOT1 FROM tbMovFV25");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toDouble(), 0);
  EXPECT_FALSE(q.value(1).toString().trimmed().isEmpty());
  EXPECT_GT(q.value(2).toDouble(), 0);
  EXPECT_EQ(scalar(c->clienti, "SELECT MESERIBA FROM tbClienti WHERE CODICE = ?",
                   {ConversionCompany::kCustomer2})
                .toString(),
            "0325");
}

// A job order of a customer order: its rows converted without fulfilling the order (mode 102),
// with the production sheets too (mode 105), which the job-order catalog's run reaches.
TEST_P(EvasOrdiniTest, JobOrderRowsWithAndWithoutProductionSheets) {
  auto commesse = inst->open(core::session().PathDitta + "COMMESSE.mdf");
  inst->open(core::session().PathDitta + "PRODUZ.mdf");
  for (bool sheets : {false, true}) {
    SCOPED_TRACE(sheets ? "with production sheets" : "rows only");
    run(6, c->roadOrder, [sheets](frmEvas& d) {
      d.chooseOption(5);
      d.Check(888)->setChecked(sheets);
    });
    ASSERT_TRUE(boxes().contains(core::DizionMsg(43))) << boxes().toStdString();
    const qlonglong job = scalar(commesse, "SELECT MAX(NUMERO_DOC) FROM tbCom25").toLongLong();
    EXPECT_EQ(scalar(commesse, "SELECT COUNT(*) FROM tbComm25 WHERE NUMERO_DOC = ?", {job}).toInt(),
              1);
    // The conversion with production sheets (a mode of its own) writes the rows excluded.
    EXPECT_EQ(scalar(commesse, "SELECT ESCL FROM tbComm25 WHERE NUMERO_DOC = ?", {job}).toInt(),
              sheets ? 1 : 0);
    EXPECT_EQ(order("RUNDOC", c->roadOrder).toInt(), 0);
  }
}

// A second workstation numbering a sales invoice at the same moment: while its transaction
// holds the number, the run stops with the error box and writes nothing; once it committed,
// the run's invoice takes the next number.
TEST_P(EvasOrdiniTest, TwoWorkstationsNeverShareAnInvoiceNumber) {
  if (GetParam() == testsupport::Backend::SQLite)
    GTEST_SKIP() << "one workstation: the catalog's write lock is the wait";
  auto fatture = inst->open(core::session().PathDitta + "FATTURE.mdf");
  db::schema::ensureTable(*fatture, "tbMovFV25");
  db::schema::ensureTable(*fatture, "tbMovvFV25");
  db::schema::ensureTable(*fatture, docengine::numberReservationTable());
  auto other = db::Connection::create();
  other->Open(fatture->ConnectionString());
  qlonglong given = 0;
  {
    db::TransactionScope tx(other);
    QString key = "NUMERO", extra = "NUMEROBIS", none;
    int packages = 0;
    given = docengine::RifRec00(other, "tbMovFV25", key, extra, packages, none, 0, 0);
    ASSERT_EQ(given, 1);
    other->Execute(
        "INSERT INTO tbMovFV25 (NUMERO, NUMEROBIS, DATA, CODICE_CF) VALUES (?, '', "
        "'150325', ?)",
        {given, ConversionCompany::kCustomer});
    const auto before = everything();
    run(6, c->mainOrder, [](frmEvas& d) { d.chooseOption(2); });
    EXPECT_FALSE(boxes().contains(core::DizionMsg(43))) << boxes().toStdString();
    EXPECT_EQ(everything(), before);
    tx.commit();
  }
  run(6, c->mainOrder, [](frmEvas& d) { d.chooseOption(2); });
  ASSERT_TRUE(boxTexts().contains(closing(2))) << boxes().toStdString();
  EXPECT_EQ(count(fatture, "tbMovFV25"), 2);
}

// Two workstations, each in a process of its own, fulfil two documents into one target table
// at the same moment: each run is saved, and the two new documents get two numbers after the
// last one.
TEST_P(EvasOrdiniTest, TwoWorkstationsFulfillingAtOnce) {
  if (inWorkstation()) {
    playWorkstation();
    return;
  }
  // A second quote of the customer, with one row.
  const qlonglong secondQuote = sourceWithAPipe(5, "8", ConversionCompany::kCustomer,
                                                "Rossi Impianti S.r.l.", 10, "C", 2, 5.0, 10.0);
  // The catalogs the workstations' runs open, made as the program made them: a workstation's
  // process makes no catalog file, and the conversion reads its packaging materials in ANNI.
  inst->open(core::session().PathAltro + "DITTE.mdf");
  inst->open(core::session().PathDitta + "ANNI.mdf");
  struct Case {
    const char* name;
    int type;
    qlonglong first;
    qlonglong second;
    int option;
    QString table;
    bool byKey;  // numbered after the last key, not the last number
  };
  const Case cases[] = {
      {"sale movements", 6, c->roadOrder, c->mainOrder, 3, "tbMov25", false},
      {"customer orders", 5, c->quote, secondQuote, 1, "tbMovOC", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const db::ConnectionPtr& cn = c->moviment;
    const qlonglong lastKey = scalar(cn, "SELECT MAX(NUMERO_DOC) FROM " + k.table).toLongLong();
    const qlonglong last = k.byKey ? lastKey
                                   : scalar(cn, "SELECT NUMERO FROM " + k.table +
                                                    " ORDER BY NUMERO DESC, NUMEROBIS DESC LIMIT 1")
                                         .toString()
                                         .trimmed()
                                         .toLongLong();
    QList<QProcessEnvironment> workstations;
    for (const auto& [host, key] : {std::pair{"WS1", k.first}, std::pair{"WS2", k.second}}) {
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(kWorkstationVariable,
                 QStringList{inst->rootDir(), inst->pgDatabase(), host, QString::number(k.type),
                             QString::number(key), QString::number(k.option)}
                     .join(QLatin1Char('\n')));
      workstations << env;
    }
    const QList<QByteArray> told = testsupport::runThisTestAtOnce(workstations, "fulfilled");
    ASSERT_EQ(told.size(), 2);
    QStringList closings;
    for (const QByteArray& out : told) {
      const QStringList b = toldBoxes(out);
      ASSERT_FALSE(b.isEmpty()) << out.toStdString();
      closings << b.last();
    }
    closings.sort();
    const auto closed = [](qlonglong n) { return closing(n).replace(QLatin1Char('\n'), ' '); };
    EXPECT_EQ(closings, (QStringList{closed(last + 1), closed(last + 2)}));
    QSqlQuery q = cn->exec(
        "SELECT NUMERO FROM " + k.table + " WHERE NUMERO_DOC > ? ORDER BY NUMERO_DOC", {lastKey});
    QList<qlonglong> numbers;
    while (q.next()) numbers << q.value(0).toString().trimmed().toLongLong();
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (QList<qlonglong>{last + 1, last + 2}));
    for (const qlonglong source : {k.first, k.second})
      EXPECT_NE(scalar(cn,
                       QString("SELECT RUNDOC FROM %1 WHERE NUMERO_DOC = ?")
                           .arg(k.type == 5 ? "tbMovPR" : "tbMovOC"),
                       {source})
                    .toInt(),
                0);
  }
}

// A catalog of the run that cannot be reached (a file gone from the data tree) stops the run
// while it holds nothing: the other workstations keep writing the target's catalog all the
// time the run retries and asks whether to try again, and nothing is written.
TEST_P(EvasOrdiniTest, AnUnreachableCatalogStopsTheRunBeforeItLocksAnything) {
  if (GetParam() != testsupport::Backend::SQLite)
    GTEST_SKIP() << "a catalog made unreachable by its file";
  const core::Session& s = core::session();
  const QString anniFile = platform::fs::nativePath(s.PathDitta + "ANNI.mdf");
  ASSERT_FALSE(QFileInfo::exists(anniFile));
  ASSERT_TRUE(QDir().mkpath(anniFile));
  // Another workstation's writer of the target catalog, which never waits.
  testsupport::WriteProbe probe(platform::fs::nativePath(s.PathDitta + "BOLLE.mdf"),
                                "evasordini-other-writer");
  ASSERT_TRUE(probe.opened());
  probe.start();
  ui::Dialogs::queueAnswer(ui::vbNo);  // not again
  run(6, c->roadOrder);
  probe.stop();
  EXPECT_GT(probe.tries, 0);
  EXPECT_EQ(probe.refused, 0);
  EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
  EXPECT_FALSE(boxTexts().contains(closing(1))) << boxes().toStdString();
  EXPECT_EQ(count(c->bolle, "tbMov25"), 0);
  EXPECT_EQ(order("RUNDOC", c->roadOrder).toInt(), 0);
}

// A second workstation halfway through its own run into the same table holds the table's
// numbering row with its document not yet committed: the run waits for it (past the lock's
// time-out it stops, nothing written) and, once the other run is saved, numbers after its
// document. Targets numbered after the last document, not without gaps.
TEST_P(EvasOrdiniTest, AWorkstationMidRunHoldsTheNumbersOfItsTable) {
  if (GetParam() == testsupport::Backend::SQLite)
    GTEST_SKIP() << "one workstation: the catalog's write lock is the wait";
  for (const char* t : {"tbMov25", "tbMovv25"}) db::schema::ensureTable(*c->moviment, t);
  struct Case {
    const char* name;
    int type;
    qlonglong ConversionCompany::*doc;
    int option;
    db::ConnectionPtr cn;
    QString table;
    const char* order;  // how the run finds the last document
  };
  const Case cases[] = {
      {"sale movement", 6, &ConversionCompany::roadOrder, 3, c->moviment, "tbMov25", "NUMERO"},
      {"customer order", 5, &ConversionCompany::quote, 1, c->moviment, "tbMovOC", "NUMERO_DOC"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const qlonglong documents = count(k.cn, k.table);
    auto other = db::Connection::create();
    other->Open(k.cn->ConnectionString());
    qlonglong theirs = 0;
    {
      db::TransactionScope tx(other);
      docengine::holdNumberRow(other, k.table, "25");
      const QString last = scalar(other, QString("SELECT NUMERO FROM %1 ORDER BY %2 DESC LIMIT 1")
                                             .arg(k.table, QLatin1String(k.order)))
                               .toString();
      theirs = last.trimmed().toLongLong() + 1;
      if (QLatin1String(k.order) == QLatin1String("NUMERO_DOC"))
        theirs = scalar(other, "SELECT MAX(NUMERO_DOC) FROM " + k.table).toLongLong() + 1;
      other->Execute("INSERT INTO " + k.table +
                         " (NUMERO, NUMEROBIS, DATA, CODICE_CF) VALUES (?, '', '150325', 1)",
                     {QString::number(theirs)});
      run(k.type, (*c).*(k.doc), [&k](frmEvas& d) { d.chooseOption(k.option); });
      EXPECT_FALSE(boxes().contains(core::DizionMsg(43))) << boxes().toStdString();
      EXPECT_EQ(count(k.cn, k.table), documents);
      tx.commit();
    }
    other->Close();
    run(k.type, (*c).*(k.doc), [&k](frmEvas& d) { d.chooseOption(k.option); });
    ASSERT_TRUE(boxTexts().contains(closing(theirs + 1))) << boxes().toStdString();
    EXPECT_EQ(count(k.cn, k.table), documents + 2);
    EXPECT_EQ(count(k.cn, k.table + " WHERE NUMERO = '" + QString::number(theirs) + "'"), 1);
  }
}

// A window gave a number out to a new record not yet saved (its order's or quote's "Nuova"):
// a fulfilment into that table meanwhile numbers after it, and the window's next number comes
// after the fulfilment's document.
TEST_P(EvasOrdiniTest, ANumberAWindowGaveOutIsNotGivenAgain) {
  // The orders' numbers go with their keys, as on an installation that numbered them alone.
  c->moviment->Execute("UPDATE tbMovOC SET NUMERO = CAST(NUMERO_DOC AS VARCHAR(20))");
  auto commesse = inst->open(core::session().PathDitta + "COMMESSE.mdf");
  for (const char* t : {"tbPrv25", "tbPrvv25"}) db::schema::ensureTable(*commesse, t);
  struct Case {
    const char* name;
    int option;
    db::ConnectionPtr cn;
    QString table;
    std::function<qlonglong()> windowNumber;
  };
  const Case cases[] = {
      {"customer order", 1, c->moviment, "tbMovOC",
       [&] { return docengine::newOrderNumber(c->moviment->ConnectionString(), 6).number; }},
      {"production quote", 8, commesse, "tbPrv25",
       [&] {
         return docengine::newProductionQuoteNumber(commesse->ConnectionString(), "tbPrv25").number;
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const qlonglong given = k.windowNumber();
    ASSERT_GT(given, 0);
    const qlonglong documents = count(k.cn, k.table);
    // The quote open again, as before the case's run.
    c->moviment->Execute("UPDATE tbMovPR SET RUNDOC = 0 WHERE NUMERO_DOC = ?", {c->quote});
    run(5, c->quote, [&k](frmEvas& d) { d.chooseOption(k.option); });
    ASSERT_TRUE(boxes().contains(core::DizionMsg(43))) << boxes().toStdString();
    ASSERT_EQ(count(k.cn, k.table), documents + 1);
    const QString made =
        scalar(k.cn, "SELECT NUMERO FROM " + k.table + " ORDER BY NUMERO_DOC DESC LIMIT 1")
            .toString()
            .trimmed();
    EXPECT_NE(made, QString::number(given));
    EXPECT_EQ(made, QString::number(given + 1));
    EXPECT_EQ(k.windowNumber(), given + 2);
  }
}

// The counterparty's references of the order as text rows of the note, the order reference
// first, each whole text within the 50 characters of the row's description.
TEST_P(EvasOrdiniTest, ReferenceRowsOfTheOrder) {
  const QString offer = QString(QStringLiteral("Offerta ") + QString(50, QLatin1Char('9')));
  c->moviment->Execute("UPDATE tbMovOC SET RIFVSOFF = ?, RIFVSDDT = 'DDT 77' WHERE NUMERO_DOC = ?",
                       {offer, c->roadOrder});
  QString first, second;
  run(6, c->roadOrder, [&](frmEvas& d) {
    first = d.Check(2)->text();
    second = d.Check(5)->text();
    EXPECT_TRUE(d.Check(2)->isChecked());
    EXPECT_TRUE(d.Check(5)->isChecked());
  });
  ASSERT_TRUE(boxTexts().contains(closing(1))) << boxes().toStdString();
  EXPECT_EQ(rowsOf(c->bolle, "tbMov25", "tbMovv25", 1),
            (QStringList{"VITE8|VITE TE M8X20 ZINCATA|5",
                         "|" + QString(first.left(50) + " " + offer).left(50) + "|0",
                         "|" + second.left(50) + " DDT 77|0"}));
}

ZUMEL_BOTH_BACKENDS(EvasOrdiniTest);

}  // namespace
