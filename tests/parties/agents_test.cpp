// The sales agents window over real tbAgenti and tbAgentiCat rows of either backend: the option
// buttons writing into the locked row, a new agent with its address dialog, the category rates
// through their picker.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/yeartables.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "docengine/schema.h"
#include "parties/frmAgenti.h"
#include "parties/frmAgentiCnd.h"
#include "parties/frmClientiSA.h"
#include "pickers/frmSeekXXX.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/report/render.h"
#include "platform/report/template.h"
#include "platform/report/viewer.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/parties/parties_fixture.h"
#include "tests/print/pdf_lines.h"
#include "tests/print/report_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using parties::frmAgenti;

class AgentsTest : public testsupport::PartiesTest {
 protected:
  void SetUp() override {
    PartiesTest::SetUp();
    if (IsSkipped()) return;
    clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
    varie = inst->open(core::session().PathAltro + "VARIE.mdf");
  }
  void TearDown() override {
    if (window) core::formAperti().discard(QStringLiteral("Cinquantdue"), window.get());
    window.reset();
    clienti.reset();
    varie.reset();
    PartiesTest::TearDown();
  }

  qlonglong addAgent(const QString& name, int tipopag = 0, int diffva = 0) {
    clienti->Execute("INSERT INTO tbAgenti (NOMINATIVO, TIPOPAG, DIFFVA) VALUES (?, ?, ?)",
                     {name, tipopag, diffva});
    QSqlQuery q = clienti->exec("SELECT CODICE_AG FROM tbAgenti WHERE NOMINATIVO = ?", {name});
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  // An open item with `values` (the agent, document, causal, due date, flags); its SQZ.
  static qlonglong addOpenItem(const db::Connection::Ptr& anni, const QVariantMap& values) {
    testsupport::insertRow(*anni, "tbPartite", values);
    QSqlQuery q = anni->exec("SELECT MAX(SQZ) FROM tbPartite");
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  // The commission run of the open items for the first agent of the window; no box shown.
  void runOpenItems() {
    frmAgenti* w = window ? window.get() : open();
    w->DatAgenti->recordset()->MoveFirst();
    w->CalcProvvPartite();
  }
  // The TOTPROV of the open items `keys`, in their order.
  static QList<double> commissionsOf(const db::Connection::Ptr& anni,
                                     const QList<qlonglong>& keys) {
    QList<double> out;
    for (qlonglong k : keys) {
      QSqlQuery q = anni->exec("SELECT TOTPROV FROM tbPartite WHERE SQZ = ?", {k});
      out << (q.next() ? q.value(0).toDouble() : -1);
    }
    return out;
  }

  // The window as its opener leaves it: registered under its key, the list of the grid's
  // fields, the rates empty.
  frmAgenti* open() {
    window = std::make_unique<frmAgenti>();
    ui::SetTag(window.get(), QStringLiteral("Anagrafiche Agenti"));
    window->StrAdo0 = "CODICE_AG, NOMINATIVO, TELEFONO, FAX";
    const QString path = core::session().PathDitta + "CLIENTI.mdf";
    db::Connection::Ptr cn;
    db::Recordset::Ptr rs;
    EXPECT_EQ(
        core::ApriDBAdo(window.get(), window->DatAgenti, path,
                        "SELECT " + window->StrAdo0 + " FROM tbAgenti ORDER BY NOMINATIVO", cn, rs),
        0);
    db::Connection::Ptr cn2;
    db::Recordset::Ptr rs2;
    EXPECT_EQ(core::ApriDBAdo(window.get(), window->DatCat, path,
                              "SELECT CODICE_AG FROM tbAgentiCat LIMIT 0", cn2, rs2),
              0);
    core::formAperti().Add(window.get(), QStringLiteral("Cinquantdue"));
    window->show();
    window->Form_Activate();
    return window.get();
  }
  void toCard(const QString& name) {
    db::Recordset::Ptr rs = window->DatAgenti->recordset();
    rs->MoveFirst();
    rs->Find("NOMINATIVO = '" + name + "'");
    ASSERT_FALSE(rs->eof()) << name.toStdString();
    window->SSTab1->setTab(1);
    ASSERT_EQ(window->lockFlag(), -1);
  }
  ui::Tool* tool(const char* name) { return window->ActiveBarPrc->tool(core::kBand, name); }
  ui::Tool* rateTool(const char* name) { return window->ActiveBar21->tool(core::kBand, name); }
  QVariant stored(qlonglong code, const char* column) {
    QSqlQuery q =
        clienti->exec(QString("SELECT %1 FROM tbAgenti WHERE CODICE_AG = ?").arg(column), {code});
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<gone>"));
  }
  QVariant field(const char* column) {
    return window->DatAgenti->recordset()->field(QLatin1String(column)).Value();
  }

  // Runs `open` and gives `act` the modal dialog of type T once its show runs; false when none
  // showed. A dialog still shown afterwards is left by `leave`.
  template <class T>
  static bool whenShown(const std::function<void()>& open, const std::function<void(T&)>& act,
                        const std::function<void(T&)>& leave) {
    bool shown = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!d || !d->isVisible()) return;
      poll.stop();
      shown = true;
      QApplication::setActiveWindow(d);
      act(*d);
      if (d->isVisible()) leave(*d);
    });
    poll.start();
    open();
    poll.stop();
    return shown;
  }
  // "Condizioni" with the conditions dialog given to `act`, left with "Uscita".
  bool conditions(const std::function<void(parties::frmAgentiCnd&)>& act) {
    return whenShown<parties::frmAgentiCnd>(
        [&] { testsupport::click(tool("Condizioni")); }, act,
        [](parties::frmAgentiCnd& d) {
          testsupport::click(d.ActiveBar31->tool(core::kBand, "Uscita"));
        });
  }
  // A connection of another workstation to CLIENTI.
  db::Connection::Ptr otherWorkstation() {
    db::ConnectionInfo info = db::ConnectionInfo::parse(clienti->ConnectionString());
    info.applicationName = "Zumel/ANNA@WS-B";
    auto other = db::Connection::create();
    other->Open(info.toString());
    return other;
  }

  db::Connection::Ptr clienti, varie;
  std::unique_ptr<frmAgenti> window;
};

// The card shows the record's settings; each option writes its flag into the locked row unsaved
// (saved when the card is left), and an option that already matches writes nothing.
TEST_P(AgentsTest, OptionButtonsWriteTheirFlagsIntoTheLockedRow) {
  const qlonglong rossi = addAgent("ROSSI", 1, 1);
  frmAgenti* w = open();
  toCard("ROSSI");
  EXPECT_TRUE(w->Option2->isChecked());
  EXPECT_TRUE(w->Check1->isEnabled());
  EXPECT_TRUE(w->Check1->isChecked());
  EXPECT_TRUE(w->Option3->isChecked());
  EXPECT_TRUE(w->Option5->isChecked());

  // "sul Fatturato" clears and disables "sull'Utile", unsaved until the card is left.
  testsupport::click(w->Option1);
  EXPECT_EQ(field("TIPOPAG").toInt(), 0);
  EXPECT_EQ(field("DIFFVA").toInt(), 0);
  EXPECT_FALSE(w->Check1->isChecked());
  EXPECT_FALSE(w->Check1->isEnabled());
  EXPECT_EQ(stored(rossi, "TIPOPAG").toInt(), 1);
  // "sull'Incassato" enables it without ticking it.
  testsupport::click(w->Option2);
  EXPECT_EQ(field("TIPOPAG").toInt(), 1);
  EXPECT_TRUE(w->Check1->isEnabled());
  EXPECT_FALSE(w->Check1->isChecked());
  EXPECT_EQ(field("DIFFVA").toInt(), 0);
  testsupport::click(w->Option4);
  testsupport::click(w->Option6);
  w->SSTab1->setTab(0);
  ASSERT_EQ(w->lockFlag(), 0);
  EXPECT_EQ(stored(rossi, "TIPOPAG").toInt(), 1);
  EXPECT_EQ(stored(rossi, "DIFFVA").toInt(), 0);
  EXPECT_EQ(stored(rossi, "TIPOCAT").toInt(), 1);
  EXPECT_EQ(stored(rossi, "TIPOAGENTE").toInt(), 1);

  // Options that match the record write nothing: the row is left without a pending edit.
  toCard("ROSSI");
  EXPECT_TRUE(w->Option4->isChecked());
  EXPECT_TRUE(w->Option6->isChecked());
  struct Case {
    const char* name;
    QRadioButton* button;
  };
  for (const Case& c : {Case{"Incassato", w->Option2}, Case{"Articolo", w->Option4},
                        Case{"Plurimandatario", w->Option6}}) {
    SCOPED_TRACE(c.name);
    testsupport::click(c.button);
    EXPECT_NE(w->DatAgenti->recordset()->EditMode(), db::adEditInProgress);
  }
  w->SSTab1->setTab(0);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// The agent's zone is an upper-case box of 30 characters: clicked in its empty part, typed,
// left with Tab, it shows and stores the whole text in upper case.
TEST_P(AgentsTest, TheZoneStoresTheTypedTextInUpperCase) {
  const qlonglong rossi = addAgent("ROSSI");
  frmAgenti* w = open();
  toCard("ROSSI");
  QApplication::setActiveWindow(w);
  QTest::mouseClick(w->MaskEdBox23, Qt::LeftButton, Qt::NoModifier,
                    QPoint(w->MaskEdBox23->width() - 4, w->MaskEdBox23->height() / 2));
  ASSERT_EQ(QApplication::focusWidget(), w->MaskEdBox23);
  QTest::keyClicks(QApplication::focusWidget(), "nord est 2");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(w->MaskEdBox23->ClipText(), "NORD EST 2");
  EXPECT_EQ(field("ZONA").toString(), "NORD EST 2");
  w->SSTab1->setTab(0);
  ASSERT_EQ(w->lockFlag(), 0);
  EXPECT_EQ(stored(rossi, "ZONA").toString().trimmed(), "NORD EST 2");
}

// "Crea" names the agent AutoCda and its future code, zeroes its turnover, commission and
// budget and opens the address dialog with the name editable; the close box is refused while
// it is on the card.
TEST_P(AgentsTest, CreaNamesTheAgentByItsCodeAndOpensTheAddressDialog) {
  addAgent("ROSSI");
  const qlonglong next = stored(addAgent("VERDI"), "CODICE_AG").toLongLong() + 1;
  frmAgenti* w = open();
  bool nameEditable = false;
  const bool shown = whenShown<parties::frmClientiSA>([&] { testsupport::click(tool("Crea")); },
                                                      [&](parties::frmClientiSA& d) {
                                                        nameEditable = d.MaskEdBox16->isEnabled() &&
                                                                       !d.MaskEdBox16->isReadOnly();
                                                      },
                                                      [](parties::frmClientiSA& d) { d.cancel(); });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(nameEditable);
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  EXPECT_EQ(w->lockFlag(), -1);
  const QString name = core::session().AutoCda + QString::number(next);
  EXPECT_EQ(field("NOMINATIVO").toString(), name);
  EXPECT_EQ(field("CODICE_AG").toLongLong(), next);
  for (const char* f : {"FATTURATO", "PROVVIGION", "BUDGET"}) {
    SCOPED_TRACE(f);
    EXPECT_EQ(field(f).toDouble(), 0.0);
  }
  EXPECT_FALSE(tool("Crea")->enabled());
  QCloseEvent close;
  QApplication::sendEvent(w, &close);
  EXPECT_FALSE(close.isAccepted());
  EXPECT_TRUE(w->isVisible());
  w->SSTab1->setTab(0);
  EXPECT_EQ(stored(next, "NOMINATIVO").toString(), name);
}

// "Categorie" appends the picked category with the agent's code; the same category again gives
// message 159 and adds nothing; "Cancella Categoria" asks and deletes the current rate.
TEST_P(AgentsTest, CategoriesAreAddedOnceAndDeleted) {
  varie->Execute("INSERT INTO tbSettori (XXX) VALUES ('ALIMENTARI')");
  varie->Execute("INSERT INTO tbSettori (XXX) VALUES ('BEVANDE')");
  const qlonglong rossi = addAgent("ROSSI");
  frmAgenti* w = open();
  toCard("ROSSI");
  const auto pickFirst = [&] {
    testsupport::whenModalShown<pickers::frmSeekXXX>([](pickers::frmSeekXXX& p) {
      p.DatXXX->recordset()->setAbsolutePosition(1);
      QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
    });
    testsupport::click(rateTool("Categorie"));
  };
  const auto rates = [&] {
    QSqlQuery q = clienti->exec("SELECT XXX FROM tbAgentiCat WHERE CODICE_AG = ?", {rossi});
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
  };
  pickFirst();
  EXPECT_EQ(rates(), QStringList{"ALIMENTARI"});
  EXPECT_EQ(w->DatCat->recordset()->RecordCount(), 1);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  pickFirst();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(159)});
  EXPECT_EQ(rates(), QStringList{"ALIMENTARI"});

  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(rateTool("Cancella"));
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
  EXPECT_TRUE(rates().isEmpty());
  ui::Dialogs::clearShown();
  testsupport::click(rateTool("Cancella"));
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
  w->SSTab1->setTab(0);
}

// From the list the conditions dialog shows the agent with every box disabled, under a lock of
// the row, and opens nothing on an agent another workstation holds; from the card it edits,
// except the Enasarco shares outside Italy.
TEST_P(AgentsTest, ConditionsAreReadOnlyFromTheListAndNeedTheRow) {
  const qlonglong rossi = addAgent("ROSSI");
  frmAgenti* w = open();
  const auto moveTo = [&] {
    db::Recordset::Ptr rs = w->DatAgenti->recordset();
    rs->MoveFirst();
  };
  moveTo();
  bool anyEnabled = true;
  EXPECT_TRUE(conditions([&](parties::frmAgentiCnd& d) {
    anyEnabled = false;
    for (ui::MaskEdBox* b : d.findChildren<ui::MaskEdBox*>()) anyEnabled |= b->isEnabled();
    EXPECT_EQ(d.DatAgenti->recordset()->field("CODICE_AG").Value().toLongLong(), rossi);
  }));
  EXPECT_FALSE(anyEnabled);
  EXPECT_EQ(w->DatAgenti->recordset()->RecordCount(), 1);
  EXPECT_EQ(w->DatAgenti->recordset()->field("NOMINATIVO").toString(), "ROSSI");

  auto other = otherWorkstation();
  auto held = db::Recordset::create();
  held->Open("SELECT * FROM tbAgenti WHERE CODICE_AG = " + QString::number(rossi), other,
             db::adOpenKeyset, db::adLockOptimistic);
  int flag = 0;
  ASSERT_EQ(core::BlockDBAdo(1, held, "CODICE_AG", flag), 0);
  ui::Dialogs::clearShown();
  moveTo();
  EXPECT_FALSE(conditions([](parties::frmAgentiCnd&) {}));
  EXPECT_FALSE(boxTexts().isEmpty());  // the lock conflict is reported
  int released = -1;
  core::SBlockDBAdo(held, false, released);

  struct Case {
    const char* country;
    bool enasarco;
  };
  for (const Case& c : {Case{"IT", true}, Case{"CH", false}}) {
    SCOPED_TRACE(c.country);
    core::session().IsoPaese = QLatin1String(c.country);
    moveTo();
    toCard("ROSSI");
    bool enasarco = !c.enasarco, budget = false;
    EXPECT_TRUE(conditions([&](parties::frmAgentiCnd& d) {
      enasarco = d.MaskEdBox14->isEnabled() && d.MaskEdBox15->isEnabled();
      budget = d.MaskEdBox3->isEnabled();
    }));
    EXPECT_EQ(enasarco, c.enasarco);
    EXPECT_TRUE(budget);
    w->SSTab1->setTab(0);
  }
}

// An amount is kept rounded half up to the price decimals, a text that is no number keeps the
// focus in its box, and No on entering "Maturato" goes on to "Pagato" leaving it unchanged.
TEST_P(AgentsTest, ConditionsRoundTheirAmountsAndAskBeforeTheAccruedCommission) {
  const qlonglong rossi = addAgent("ROSSI");
  clienti->Execute("UPDATE tbAgenti SET PROVVIGION = 7 WHERE CODICE_AG = ?", {rossi});
  core::session().NumDecD = 2;
  frmAgenti* w = open();
  toCard("ROSSI");
  EXPECT_TRUE(conditions([&](parties::frmAgentiCnd& d) {
    testsupport::focusAndType(d.MaskEdBox3, "12,345");
    d.MaskEdBox13->setFocus();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(d.DatAgenti->recordset()->field("BUDGET").Value().toDouble(), 12.35);
    ui::Dialogs::queueAnswer(ui::vbNo);
    d.MaskEdBox2->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxTexts().last(), core::DizionMsg(3));
    EXPECT_EQ(QApplication::focusWidget(), d.MaskEdBox12);
  }));
  w->SSTab1->setTab(0);
  EXPECT_DOUBLE_EQ(stored(rossi, "BUDGET").toDouble(), 12.35);
  EXPECT_DOUBLE_EQ(stored(rossi, "PROVVIGION").toDouble(), 7.0);
}

// Deleting an agent: refused with message 47 while a customer has it; a rate row another
// workstation holds stops it with the holder named and leaves agent and rates; otherwise the
// agent and its rates are gone together.
TEST_P(AgentsTest, DeletingAnAgentTakesItsRatesOrNothing) {
  const qlonglong rossi = addAgent("ROSSI");
  clienti->Execute("INSERT INTO tbAgentiCat (CODICE_AG, CODICE_CAT, XXX) VALUES (?, 1, 'A')",
                   {rossi});
  clienti->Execute("INSERT INTO tbAgentiCat (CODICE_AG, CODICE_CAT, XXX) VALUES (?, 2, 'B')",
                   {rossi});
  clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO, CODICE_AG) VALUES (1, 'C', ?)",
                   {rossi});
  const auto count = [&](const char* table) {
    QSqlQuery q = clienti->exec(
        QString("SELECT COUNT(*) FROM %1 WHERE CODICE_AG = ?").arg(QLatin1String(table)), {rossi});
    return q.next() ? q.value(0).toInt() : -1;
  };
  frmAgenti* w = open();
  w->DatAgenti->recordset()->MoveFirst();
  testsupport::click(tool("Cancella"));
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(47)});
  EXPECT_EQ(count("tbAgenti"), 1);
  EXPECT_EQ(count("tbAgentiCat"), 2);
  EXPECT_TRUE(tool("Cancella")->enabled());

  clienti->Execute("UPDATE tbClienti SET CODICE_AG = 0");
  auto other = otherWorkstation();
  auto held = db::Recordset::create();
  held->Open("SELECT * FROM tbAgentiCat WHERE CODICE_CAT = 2", other, db::adOpenKeyset,
             db::adLockOptimistic);
  int flag = 0;
  ASSERT_EQ(core::BlockDBAdo(1, held, "SQZ", flag), 0);
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  w->DatAgenti->recordset()->MoveFirst();
  EXPECT_FALSE(w->CancAgente());
  ASSERT_EQ(boxTexts().size(), 2);
  EXPECT_EQ(boxTexts()[0], core::DizionMsg(3));
  EXPECT_TRUE(boxTexts()[1].contains("ANNA")) << boxTexts()[1].toStdString();
  EXPECT_EQ(count("tbAgenti"), 1);
  EXPECT_EQ(count("tbAgentiCat"), 2);
  int released = -1;
  core::SBlockDBAdo(held, false, released);

  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  w->DatAgenti->recordset()->MoveFirst();
  EXPECT_TRUE(w->CancAgente());
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
  EXPECT_EQ(count("tbAgenti"), 0);
  EXPECT_EQ(count("tbAgentiCat"), 0);
  EXPECT_EQ(w->DatAgenti->recordset()->RecordCount(), 0);
}

// "Calcola Fatturato" over fixture documents of the working year: by customer category each
// document adds its TotXXX once, also when another document's rows lie between its rows; by
// article category each row adds its Prezz_Vend; credit notes subtract; receipts do not count;
// a rate of 0 earns nothing quietly; a category without a rate earns nothing and ends with
// message 174; no rates gives 173.
TEST_P(AgentsTest, CalcFatturatoRatesTheYearsInvoicesByCategory) {
  core::session().AnnoSuff = "25";
  // The working year's tables, as the log-in makes them.
  docengine::registerYearTables();
  ASSERT_EQ(core::makeYearTables(core::session().AnnoSuff), QString());
  auto articoli = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO, CODICE_CAT) VALUES (1, 'C1', 1)");
  articoli->Execute("INSERT INTO tbArticoli (CODICE, CODICE_CAT) VALUES ('X', 1)");
  articoli->Execute("INSERT INTO tbArticoli (CODICE, CODICE_CAT) VALUES ('Y', 2)");
  struct Agent {
    const char* name;
    int tipocat;
    QList<std::pair<int, double>> rates;  // category, percentage
    double turnover, commission;
    QStringList boxes;
  };
  const QString done = core::DizionMsg(43);
  const std::vector<Agent> agents = {
      {"CLIENTE", 0, {{1, 10}}, 120, 12, {done}},
      {"ARTICOLO", 1, {{1, 10}, {2, 0}}, 50, 5, {done}},
      {"SENZATASSO", 0, {{9, 10}}, 0, 0, {core::DizionMsg(174), done}},
      {"NESSUNA", 0, {}, -1, -1, {core::DizionMsg(173)}},
  };
  QHash<QString, qlonglong> code;
  for (const Agent& a : agents) {
    code[a.name] = addAgent(a.name);
    clienti->Execute("UPDATE tbAgenti SET TIPOCAT = ? WHERE CODICE_AG = ?",
                     {a.tipocat, code[a.name]});
    for (const auto& [cat, perc] : a.rates)
      clienti->Execute("INSERT INTO tbAgentiCat (CODICE_AG, CODICE_CAT, PROVVIG) VALUES (?, ?, ?)",
                       {code[a.name], cat, perc});
  }
  testsupport::DocumentFixture invoices(*inst, 10, "25"), credits(*inst, 14, "25"),
      receipts(*inst, 33, "25");
  // Two invoices of the same customer with their rows interleaved, a credit note, a receipt.
  const qlonglong d1 =
      invoices.addHeader({{"CODICE_CF", 1}, {"CODICE_AG", code["CLIENTE"]}, {"TOTXXX", 100}});
  const qlonglong d2 =
      invoices.addHeader({{"CODICE_CF", 1}, {"CODICE_AG", code["CLIENTE"]}, {"TOTXXX", 50}});
  for (qlonglong d : {d1, d2, d1, d1}) invoices.addRow(d, {{"CODICE", "X"}, {"PREZZ_VEND", 1}});
  const qlonglong nc =
      credits.addHeader({{"CODICE_CF", 1}, {"CODICE_AG", code["CLIENTE"]}, {"TOTXXX", 30}});
  credits.addRow(nc, {{"CODICE", "X"}, {"PREZZ_VEND", 30}});
  const qlonglong rf =
      receipts.addHeader({{"CODICE_CF", 1}, {"CODICE_AG", code["CLIENTE"]}, {"TOTXXX", 1000}});
  receipts.addRow(rf, {{"CODICE", "X"}, {"PREZZ_VEND", 1000}});
  // By article: X (category 1) twice, Y (category 2, rate 0) once.
  const qlonglong d3 =
      invoices.addHeader({{"CODICE_CF", 1}, {"CODICE_AG", code["ARTICOLO"]}, {"TOTXXX", 90}});
  invoices.addRow(d3, {{"CODICE", "X"}, {"PREZZ_VEND", 20}});
  invoices.addRow(d3, {{"CODICE", "Y"}, {"PREZZ_VEND", 40}});
  invoices.addRow(d3, {{"CODICE", "X"}, {"PREZZ_VEND", 30}});
  const qlonglong d4 =
      invoices.addHeader({{"CODICE_CF", 1}, {"CODICE_AG", code["SENZATASSO"]}, {"TOTXXX", 100}});
  invoices.addRow(d4, {{"CODICE", "X"}, {"PREZZ_VEND", 100}});

  frmAgenti* w = open();
  for (const Agent& a : agents) {
    SCOPED_TRACE(a.name);
    toCard(a.name);
    ui::Dialogs::clearShown();
    testsupport::click(rateTool("Calcola Fatturato"));
    QStringList shown = boxTexts();
    if (shown.size() == a.boxes.size() && a.boxes.size() > 1)
      shown[0] = shown[0].left(a.boxes[0].size());  // message 174 with the reference
    EXPECT_EQ(shown, a.boxes);
    if (a.turnover >= 0) {
      EXPECT_DOUBLE_EQ(field("FATTURATO").toDouble(), a.turnover);
      EXPECT_DOUBLE_EQ(field("PROVVIGION").toDouble(), a.commission);
    }
    w->SSTab1->setTab(0);
    if (a.turnover >= 0) {
      EXPECT_DOUBLE_EQ(stored(code[a.name], "FATTURATO").toDouble(), a.turnover);
    }
  }
}

// The commissions of the open items of an agent paid on collection: only paid items are read;
// an unpaid (returned) item gets 0; a document with three instalments interleaved with another
// document's gets its commission once, on its first instalment.
TEST_P(AgentsTest, OpenItemsGetTheirDocumentsCommissionOnce) {
  core::session().AnnoSuff = "25";
  const qlonglong rossi = addAgent("ROSSI", 1);
  clienti->Execute("INSERT INTO tbAgentiCat (CODICE_AG, CODICE_CAT, PROVVIG) VALUES (?, 1, 10)",
                   {rossi});
  clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO, CODICE_CAT) VALUES (1, 'C1', 1)");
  testsupport::DocumentFixture invoices(*inst, 10, "25");
  for (const auto& [number, total] : {std::pair{"1", 100}, {"2", 50}, {"3", 70}}) {
    const qlonglong d = invoices.addHeader(
        {{"NUMERO", number}, {"CODICE_CF", 1}, {"CODICE_AG", rossi}, {"TOTXXX", total}});
    invoices.addRow(d, {{"CODICE", "X"}, {"PREZZ_VEND", total}});
  }
  auto anni = inst->open(core::session().PathDitta + "ANNI.mdf");
  struct Item {
    const char* due;
    int document;
    int paid;
    int unpaid;
    double expected;
  };
  const std::vector<Item> items = {
      {"010125", 1, 1, 0, 10}, {"150125", 2, 1, 0, 5},  {"010225", 1, 1, 0, 0},
      {"010325", 1, 1, 0, 0},  {"010425", 2, 0, 0, 99}, {"010525", 3, 1, 1, 0},
  };
  QList<qlonglong> keys;
  for (const Item& i : items)
    keys << addOpenItem(anni, {{"CODICE_AG", rossi},
                               {"NUMDOC", i.document},
                               {"NUMCAUS", 1},
                               {"DATA_SCAD", i.due},
                               {"PAGATO", i.paid},
                               {"INSOLUTO", i.unpaid},
                               {"TOTPROV", 99}});
  runOpenItems();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  const QList<double> got = commissionsOf(anni, keys);
  for (int n = 0; n < int(items.size()); ++n) {
    SCOPED_TRACE(items[n].due);
    EXPECT_DOUBLE_EQ(got[n], items[n].expected);
  }
}

// By the article's category on the margin: each row of a document earns on its amount less its
// cost, a row marked without commission or excluded earns nothing, and a credit note's
// commission is taken off; an item whose document is not the agent's gets 0.
TEST_P(AgentsTest, OpenItemsByArticleOnTheMarginTakeCreditNotesOff) {
  core::session().AnnoSuff = "25";
  const qlonglong bianchi = addAgent("BIANCHI", 1, 1);
  clienti->Execute("UPDATE tbAgenti SET TIPOCAT = 1 WHERE CODICE_AG = ?", {bianchi});
  for (const auto& [category, rate] : {std::pair{1, 10}, {2, 5}})
    clienti->Execute("INSERT INTO tbAgentiCat (CODICE_AG, CODICE_CAT, PROVVIG) VALUES (?, ?, ?)",
                     {bianchi, category, rate});
  testsupport::DocumentFixture invoices(*inst, 10, "25"), credits(*inst, 14, "25");
  const qlonglong invoice =
      invoices.addHeader({{"NUMERO", "4"}, {"CODICE_CF", 1}, {"CODICE_AG", bianchi}});
  // 10% of 100 - 2 x 30, 5% of 80 - 1 x 40; the marked and the excluded rows earn nothing.
  invoices.addRows(invoice,
                   {{{"CODICE_CAT", 1}, {"PREZZ_VEND", 100}, {"QUANTITA", 2}, {"PREZZ_ACQU", 30}},
                    {{"CODICE_CAT", 2}, {"PREZZ_VEND", 80}, {"QUANTITA", 1}, {"PREZZ_ACQU", 40}},
                    {{"CODICE_CAT", 1}, {"PREZZ_VEND", 500}, {"NOPROV", 1}},
                    {{"CODICE_CAT", 1}, {"PREZZ_VEND", 700}, {"ESCL", 1}}});
  const qlonglong credit =
      credits.addHeader({{"NUMERO", "2"}, {"CODICE_CF", 1}, {"CODICE_AG", bianchi}});
  credits.addRow(credit,
                 {{"CODICE_CAT", 1}, {"PREZZ_VEND", 50}, {"QUANTITA", 1}, {"PREZZ_ACQU", 20}});
  auto anni = inst->open(core::session().PathDitta + "ANNI.mdf");
  struct Item {
    int document;
    int causal;
    double expected;
  };
  const Item items[] = {{4, 1, 6}, {2, 7, -3}, {9, 1, 0}};
  QList<qlonglong> keys;
  for (const Item& i : items)
    keys << addOpenItem(anni, {{"CODICE_AG", bianchi},
                               {"NUMDOC", i.document},
                               {"NUMCAUS", i.causal},
                               {"DATA_SCAD", "010325"},
                               {"PAGATO", 1},
                               {"TOTPROV", 99}});
  runOpenItems();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  const QList<double> got = commissionsOf(anni, keys);
  for (int n = 0; n < int(std::size(items)); ++n) {
    SCOPED_TRACE(items[n].document);
    EXPECT_NEAR(got[n], items[n].expected, 1e-9);
  }
}

// An open item that another workstation holds stops the run before it writes anything, with
// the holder named; once the item is free every item gets its commission.
TEST_P(AgentsTest, AnOpenItemHeldElsewhereStopsTheRunBeforeAnyWrite) {
  core::session().AnnoSuff = "25";
  const qlonglong rossi = addAgent("ROSSI");
  clienti->Execute("INSERT INTO tbAgentiCat (CODICE_AG, CODICE_CAT, PROVVIG) VALUES (?, 1, 10)",
                   {rossi});
  clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO, CODICE_CAT) VALUES (1, 'C1', 1)");
  testsupport::DocumentFixture invoices(*inst, 10, "25");
  for (const auto& [number, total] : {std::pair{"1", 100}, {"2", 50}}) {
    const qlonglong d = invoices.addHeader(
        {{"NUMERO", number}, {"CODICE_CF", 1}, {"CODICE_AG", rossi}, {"TOTXXX", total}});
    invoices.addRow(d, {{"CODICE", "X"}, {"PREZZ_VEND", total}});
  }
  auto anni = inst->open(core::session().PathDitta + "ANNI.mdf");
  QList<qlonglong> keys;
  for (const auto& [document, due] : {std::pair{1, "010125"}, {2, "010225"}})
    keys << addOpenItem(anni, {{"CODICE_AG", rossi},
                               {"NUMDOC", document},
                               {"NUMCAUS", 1},
                               {"DATA_SCAD", due},
                               {"TOTPROV", 99}});
  {
    testsupport::LockedElsewhere held(anni, "SELECT * FROM tbPartite WHERE NUMDOC = 2");
    ASSERT_TRUE(held.locked());
    runOpenItems();
    EXPECT_TRUE(boxTexts().join("|").contains("ANNA")) << boxTexts().join("|").toStdString();
    EXPECT_EQ(commissionsOf(anni, keys), (QList<double>{99, 99}));
  }
  ui::Dialogs::clearShown();
  runOpenItems();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_EQ(commissionsOf(anni, keys), (QList<double>{10, 5}));
}

ZUMEL_BOTH_BACKENDS(AgentsTest);

// ---- The agents' listings -------------------------------------------------------------------

using pickers::frmSqlXX;
using DialogAnswer = std::function<void(frmSqlXX&)>;

// The agents' listings over fixture documents of 2025: the print dialog answered show by show,
// the report the listing showed read back from the PDF its document writes.
class AgentListingsTest : public AgentsTest {
 protected:
  void SetUp() override {
    AgentsTest::SetUp();
    if (IsSkipped()) return;
    core::Session& s = core::session();
    s.AnnoSuff = "25";
    s.DataLogin = "311225";
    s.NomeDitta = "Azienda d'Esempio";
    s.PNota = false;
    installReports();
    ASSERT_TRUE(pdfDir.isValid());
  }
  void TearDown() override {
    printtest::closeViewers();
    AgentsTest::TearDown();
  }

  // Runs the listings with `answers` given to the print dialog's shows in turn (a show left
  // open is cancelled); the number of shows.
  int print(const QList<DialogAnswer>& answers) {
    int shows = 0;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* d = qobject_cast<frmSqlXX*>(QApplication::activeModalWidget());
      if (!d || !d->isVisible()) return;
      if (shows < answers.size())
        answers[shows](*d);
      else
        ADD_FAILURE() << "a print dialog more than answered";
      ++shows;
      if (d->isVisible()) d->cancel();
    });
    poll.start();
    window->Stamp1();
    poll.stop();
    return shows;
  }
  // An answer: option `option` chosen (0: as the dialog opens), the second agent when `second`,
  // the period of 2025, then "Anteprima".
  static DialogAnswer choose(int option, bool second = false) {
    return [=](frmSqlXX& d) {
      if (option > 0) d.options()[option - 1]->click();
      if (second) d.Check1->click();
      if (d.MaskEdBox1->isEnabled()) {
        d.MaskEdBox1->setText("010125");
        d.MaskEdBox2->setText("311225");
      }
      QTest::keyClick(&d, Qt::Key_F7);
    };
  }
  // The report shown (its template's name in lower case) and its printed lines; the viewer is
  // closed.
  std::pair<QString, QString> shown() {
    const QList<print::frmSttpV*> viewers = printtest::openViewers();
    if (viewers.size() != 1) return {QStringLiteral("<%1 viewers>").arg(viewers.size()), {}};
    const QString name = QFileInfo(viewers[0]->Text1->text().section('\\', -1)).completeBaseName();
    const QString pdf = pdfDir.filePath("listing.pdf");
    EXPECT_TRUE(platform::report::writePdf(viewers[0]->CARViewer1->document(), pdf));
    QStringList lines;
    for (const printtest::PageLines& page : printtest::pdfPageLines(pdf)) lines << page.values();
    printtest::closeViewers();
    return {name, lines.join('\n')};
  }

  // Agents, their customer and documents: BIANCHI rated by article category, first agent of
  // every kind's documents and second agent of invoice 1; ROSSI rated by customer category,
  // paid on collection, first agent of invoice 4.
  void fillAgents() {
    rossi = addAgent("ROSSI", 1);
    bianchi = addAgent("BIANCHI");
    clienti->Execute("UPDATE tbAgenti SET TIPOCAT = 1 WHERE CODICE_AG = ?", {bianchi});
    for (const auto& [agent, category, name] :
         {std::tuple{rossi, 1, "INGROSSO"}, std::tuple{bianchi, 7, "FERRAMENTA"}})
      clienti->Execute(
          "INSERT INTO tbAgentiCat (CODICE_AG, CODICE_CAT, XXX, PROVVIG) VALUES (?, ?, ?, 10)",
          {agent, category, QString::fromLatin1(name)});
    clienti->Execute(
        "INSERT INTO tbClienti (CODICE, NOMINATIVO, CODICE_CAT, CODICE_AG, CODICE_AG1) VALUES "
        "(1, 'CLIENTE UNO', 1, ?, ?)",
        {rossi, bianchi});
    testsupport::DocumentFixture invoices(*inst, 10), credits(*inst, 14), accompanying(*inst, 13),
        notes(*inst, 12), orders(*inst, 6);
    const auto head = [&](testsupport::DocumentFixture& f, int number, const char* date,
                          qlonglong agent, qlonglong second, const char* customer, int run = 0) {
      return f.addHeader({{"NUMERO", number},
                          {"DATA", date},
                          {"CODICE_CF", 1},
                          {"NOMIN_CF", customer},
                          {"CODICE_AG", agent},
                          {"CODICE_AG1", second},
                          {"TOTXXX", number * 100},
                          {"RUNDOC", run}});
    };
    const auto row = [](testsupport::DocumentFixture& f, qlonglong doc, const char* text,
                        double price, int escl = 0, int noprov = 0, int run = 0) {
      f.addRow(doc, {{"CODICE", "X"},
                     {"DESCRIZION", text},
                     {"PREZZ_VEND", price},
                     {"QUANTITA", 1},
                     {"ESCL", escl},
                     {"NOPROV", noprov},
                     {"RUN", run}});
    };
    qlonglong d = head(invoices, 1, "15012025", bianchi, rossi, "PRIMO CLIENTE");
    row(invoices, d, "FV-BUONA", 60);
    row(invoices, d, "FV-ESCLUSA", 10, 1);
    row(invoices, d, "FV-NOPROV", 20, 0, 1);
    row(invoices, d, "FV-ZERO", 0);
    d = head(invoices, 2, "15062026", bianchi, 0, "FUORI PERIODO");
    row(invoices, d, "FV-FUORI", 50);
    d = head(invoices, 4, "10022025", rossi, 0, "QUARTO CLIENTE");
    row(invoices, d, "FV-QUARTA", 200);
    d = head(credits, 1, "20032025", bianchi, 0, "NOTA CLIENTE");
    row(credits, d, "NA-BUONA", 30);
    row(credits, d, "NA-ESCLUSA", 5, 1);
    d = head(accompanying, 1, "20042025", bianchi, 0, "ACCOMPAGNATA");
    row(accompanying, d, "AC-BUONA", 40);
    row(accompanying, d, "AC-ESCLUSA", 5, 1);
    d = head(notes, 1, "20052025", bianchi, 0, "BOLLA CLIENTE");
    row(notes, d, "DDT-BUONA", 45);
    d = head(orders, 1, "20062025", bianchi, 0, "ORDINE APERTO");
    row(orders, d, "OC-APERTA", 70);
    row(orders, d, "OC-EVASA", 70, 0, 0, 1);
    d = head(orders, 2, "21062025", bianchi, 0, "ORDINE EVASO", 1);
    row(orders, d, "OC-CHIUSA", 70);
  }

  QTemporaryDir pdfDir;
  qlonglong rossi = 0, bianchi = 0;
};

// "Stampa" is there; the list tab does not offer the commission listing and the card tab not the
// category listing; cancelling either question prints nothing and leaves no dialog; an agent
// without rates gets message 173 instead of the second question; with the journal and payment on
// collection only orders, credit notes and the journal are offered, the journal chosen.
TEST_P(AgentListingsTest, TheQuestionsOfferTheListingsOfTheTabAndTheAgent) {
  // Without agents there is nothing to print.
  frmAgenti* w = open();
  EXPECT_EQ(print({}), 0);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(4)});
  ui::Dialogs::clearShown();
  fillAgents();
  addAgent("VERDI");
  w->DatAgenti->recordset()->Requery();
  EXPECT_FALSE(core::heldOffByOpener(tool("Stampa")));
  EXPECT_TRUE(tool("Stampa")->enabled());
  const auto enabled = [](frmSqlXX& d) {
    QList<int> on;
    for (int n = 1; n <= 10; ++n)
      if (d.options()[n - 1]->isEnabled()) on << n;
    return on;
  };
  EXPECT_EQ(print({[&](frmSqlXX& d) {
              EXPECT_EQ(enabled(d), (QList<int>{1, 3, 4}));
              EXPECT_EQ(d.windowTitle(), core::DizionMsg(1222));
              EXPECT_EQ(d.Label3->text(), ".............");
              d.cancel();
            }}),
            1);
  EXPECT_TRUE(printtest::openViewers().isEmpty());
  EXPECT_TRUE(w->findChildren<frmSqlXX*>().isEmpty());

  toCard("BIANCHI");
  EXPECT_EQ(print({[&](frmSqlXX& d) {
                     EXPECT_EQ(enabled(d), (QList<int>{1, 2, 3}));
                     EXPECT_TRUE(d.Opt2->isChecked());
                     QTest::keyClick(&d, Qt::Key_F7);
                   },
                   [&](frmSqlXX& d) {
                     EXPECT_EQ(enabled(d), (QList<int>{1, 2, 3, 4, 5}));
                     EXPECT_TRUE(d.Opt1->isChecked());
                     EXPECT_EQ(frmSqlXX::key(d.Opt5), "Note di Accredito");
                     d.cancel();
                   }}),
            2);
  EXPECT_TRUE(printtest::openViewers().isEmpty());
  EXPECT_TRUE(w->findChildren<frmSqlXX*>().isEmpty());
  w->SSTab1->setTab(0);

  core::session().PNota = true;
  toCard("ROSSI");
  EXPECT_EQ(print({choose(0),
                   [&](frmSqlXX& d) {
                     EXPECT_EQ(enabled(d), (QList<int>{4, 5, 6}));
                     EXPECT_TRUE(d.Opt6->isChecked());
                     d.cancel();
                   }}),
            2);
  w->SSTab1->setTab(0);

  // On the card "Stampa Videata" asks before it prints the window's image.
  toCard("BIANCHI");
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  EXPECT_EQ(print({choose(1)}), 1);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(118)});
  EXPECT_TRUE(printtest::openViewers().isEmpty());
  w->SSTab1->setTab(0);

  ui::Dialogs::clearShown();
  toCard("VERDI");
  EXPECT_EQ(print({choose(0)}), 1);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(173)});
  EXPECT_TRUE(printtest::openViewers().isEmpty());
  w->SSTab1->setTab(0);
}

struct DocumentListingCase {
  const char* name;
  const char* agent;
  int option;
  bool second;
  const char* report;
  QStringList printed, left;
};

// Each document listing of the card's agent: its template (with the second agent's and the
// customer category's suffixes), the tables of its kind, the agent's rows of the period that
// earn commission; excluded rows only in the credit notes.
TEST_P(AgentListingsTest, DocumentListingsPrintTheAgentsRowsOfThePeriod) {
  fillAgents();
  const std::vector<DocumentListingCase> cases = {
      {"SalesInvoices",
       "BIANCHI",
       1,
       false,
       "agenti1",
       {"Fatture di Vendita", "dal 01/01/25 al 31/12/25", "Azienda d’Esempio", "FV-BUONA",
        "PRIMO CLIENTE", "15/01/2025", "31/12/25"},
       {"FV-ESCLUSA", "FV-NOPROV", "FV-ZERO", "FV-FUORI", "FV-QUARTA", "NA-BUONA"}},
      {"CreditNotesKeepExcludedRows",
       "BIANCHI",
       5,
       false,
       "agenti1",
       {"Note di Accredito", "NA-BUONA", "NA-ESCLUSA"},
       {"FV-BUONA"}},
      {"AccompanyingInvoices",
       "BIANCHI",
       2,
       false,
       "agenti2",
       {"Fatture Accompagnatorie", "AC-BUONA"},
       {"AC-ESCLUSA", "DDT-BUONA"}},
      {"DeliveryNotes", "BIANCHI", 3, false, "agenti2", {"DDT", "DDT-BUONA"}, {"AC-BUONA"}},
      {"OpenOrders",
       "BIANCHI",
       4,
       false,
       "agenti3",
       {"Ordini Cliente", "OC-APERTA"},
       {"OC-EVASA", "OC-CHIUSA"}},
      {"SecondAgentByCustomerCategory",
       "ROSSI",
       1,
       true,
       "agenti11c",
       {"PRIMO CLIENTE", "100,00"},
       {"QUARTO CLIENTE", "FV-BUONA"}},
      {"FirstAgentByCustomerCategory",
       "ROSSI",
       1,
       false,
       "agenti1c",
       {"QUARTO CLIENTE", "400,00"},
       {"PRIMO CLIENTE"}},
  };
  frmAgenti* w = open();
  for (const DocumentListingCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    toCard(c.agent);
    EXPECT_EQ(print({choose(0), choose(c.option, c.second)}), 2);
    const auto [report, text] = shown();
    EXPECT_EQ(report, c.report);
    for (const QString& t : c.printed)
      EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    for (const QString& t : c.left) EXPECT_FALSE(text.contains(t)) << t.toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    w->SSTab1->setTab(0);
  }
}

// "dalla Prima Nota" works the commissions of the agent's open items out first, then lists the
// items paid (the agent is paid on collection) of its documents of the period with them.
TEST_P(AgentListingsTest, TheJournalListingShowsTheCommissionsItWorkedOut) {
  fillAgents();
  core::session().PNota = true;
  auto anni = inst->open(core::session().PathDitta + "ANNI.mdf");
  struct Item {
    qlonglong agent;
    int paid;
    const char* customer;
  };
  for (const Item& i : {Item{rossi, 1, "RATA PAGATA"}, Item{rossi, 0, "RATA APERTA"},
                        Item{bianchi, 1, "ALTRO AGENTE"}, Item{bianchi, 0, "ALTRO APERTA"}})
    anni->Execute(
        "INSERT INTO tbPartite (CODICE_AG, NUMDOC, NUMCAUS, DATADOC, DATA_SCAD, PAGATO, "
        "NOMIN_CF, TOTDOC, TOTPROV) VALUES (?, 4, 1, '10022025', '10032025', ?, ?, 400, 0)",
        {i.agent, i.paid, QString::fromLatin1(i.customer)});
  open();
  toCard("ROSSI");
  EXPECT_EQ(print({choose(0), choose(0)}), 2);
  const auto [report, text] = shown();
  EXPECT_EQ(report, "agentipn");
  {
    QSqlQuery q = anni->exec("SELECT TOTPROV FROM tbPartite WHERE NOMIN_CF = 'RATA PAGATA'");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 40);  // 10% of invoice 4's 400
  }
  for (const char* t : {"RATA PAGATA", "40,00", "dal 01/01/25 al 31/12/25"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
  for (const char* t : {"RATA APERTA", "ALTRO AGENTE"}) EXPECT_FALSE(text.contains(t)) << t;
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  window->SSTab1->setTab(0);

  // An agent paid on the invoiced amount: its items paid or not, the journal chosen by hand.
  toCard("BIANCHI");
  EXPECT_EQ(print({choose(0), choose(6)}), 2);
  const QString other = shown().second;
  for (const char* t : {"ALTRO AGENTE", "ALTRO APERTA"})
    EXPECT_TRUE(other.contains(t)) << t << "\n" << other.toStdString();
  EXPECT_FALSE(other.contains("RATA PAGATA"));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

struct AgentsListingCase {
  const char* name;
  const char* card;  // nullptr: from the list
  int option;
  bool second;
  const char* report;
  QStringList printed, left;
};

// The list as shown, the agents' customers (of the first or the second agent, the report named
// by the switch's caption) and the category rates.
TEST_P(AgentListingsTest, ListCustomersAndRatesListings) {
  fillAgents();
  clienti->Execute("UPDATE tbAgenti SET FATTURATO = 1234.5 WHERE CODICE_AG = ?", {rossi});
  const std::vector<AgentsListingCase> cases = {
      {"TheList", nullptr, 1, false, "agenti", {"ROSSI", "BIANCHI", "1.234,50"}, {}},
      {"CustomersOfTheFirstAgent",
       nullptr,
       3,
       false,
       "agenticlienti1",
       {"ROSSI", "CLIENTE UNO"},
       {"BIANCHI"}},
      {"CustomersOfTheCardsSecondAgent",
       "BIANCHI",
       3,
       true,
       "agenticlienti2° agente",
       {"BIANCHI", "CLIENTE UNO"},
       {"ROSSI"}},
      {"Rates", nullptr, 4, false, "agenticat", {"INGROSSO", "FERRAMENTA", "10,00"}, {}},
  };
  frmAgenti* w = open();
  for (const AgentsListingCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.card) toCard(c.card);
    EXPECT_EQ(print({choose(c.option, c.second)}), 1);
    const auto [report, text] = shown();
    EXPECT_EQ(report, QString::fromUtf8(c.report));
    for (const QString& t : c.printed)
      EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    for (const QString& t : c.left) EXPECT_FALSE(text.contains(t)) << t.toStdString();
    w->SSTab1->setTab(0);
  }
  // In English the switch's captions name the English templates.
  core::Session& s = core::session();
  s.ColLingua = "2";
  s.PathStampe = s.PathCondivisa + "STAMPE-US\\";
  EXPECT_EQ(print({choose(3, true)}), 1);
  EXPECT_EQ(shown().first, "agenticlienti2nd agent");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// Every agents' template of both reports folders reads.
TEST_P(AgentListingsTest, EveryAgentsTemplateReads) {
  const core::Session& s = core::session();
  int read = 0;
  for (const char* folder : {"STAMPE", "STAMPE-US"}) {
    const QDir dir(platform::fs::nativePath(s.PathCondivisa + folder + "\\"));
    for (const QString& name : dir.entryList({"Agenti*.rpt"}, QDir::Files)) {
      SCOPED_TRACE(name.toStdString());
      EXPECT_NO_THROW(platform::report::loadTemplate(dir.filePath(name)));
      ++read;
    }
  }
  EXPECT_EQ(read, 38);
}

ZUMEL_BOTH_BACKENDS(AgentListingsTest);

}  // namespace
