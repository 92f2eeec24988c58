// Supplier orders from planning proposals, on both backends, through a calling window that has
// the planning window's members by their names: the proposals priced from the article's lists
// and given their supplier's notes, split into sections by supplier, parent code and delivery
// dates, and each listed section made into a supplier order whose rows and traceability the
// conversion engine writes; the number format of a new order.

#include "orders/planningof.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QSqlQuery>
#include <memory>
#include <vector>

#include "core/session/session.h"
#include "docengine/conversion.h"
#include "orders/schema.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/support/caller_windows.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
using platform::ui::Dialogs;
using testsupport::ConversionCompany;

constexpr int kPlanning = 7;

class PlanningOrders : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    pickers::registerNeighbourTables();
    orders::registerSchema();
    c = std::make_unique<ConversionCompany>(*inst);
    core::Session& s = core::session();
    s.NomeUtente = "TEST";
    s.NumDec = 2;
    s.NumDecD = 2;
    openDictionary({{145, "Nessuna riga trovata!"},
                    {193, "Dato inesistente!"},
                    {1099, "Articolo"},
                    {254, "Causale di magazzino non trovata!"},
                    {1081, "Ordine da pianificazione"},
                    {60, "Causale mancante"}});
    const QString mov = c->moviment->ConnectionString();
    const QString cli = c->clienti->ConnectionString();
    window = std::make_unique<testsupport::CallerWindow>(
        "Seicentoquattro", QStringList{"FGrid1", "MaskEdBox1", "Check14"},
        std::vector<testsupport::CallerData>{
            {"DatForn", cli, "SELECT * FROM tbFornitori LIMIT 0"},
            {"DatPiano", mov, "SELECT 7 AS CODICE"},
            {"DatMov", mov, "SELECT * FROM tbMovOF LIMIT 0"},
            {"DatMovv", mov, "SELECT * FROM tbOrdForn WHERE CODPIAN = 7 ORDER BY SQZ"}},
        std::vector<testsupport::CallerToolbar>{{"ActiveBar22", "Principale", {}}});
    window->member<platform::ui::ToolBands>("ActiveBar22")
        ->band("Principale")
        ->addTool("Deposito",
                  {.type = platform::ui::ToolType::Combo, .items = {" 1 Sede", " 2 Magazzino es"}});
    window->member<platform::ui::MaskEdBox>("MaskEdBox1")->setText("150325");
    grid()->setCols(4);
    grid()->setRows(2);
  }
  void TearDown() override {
    platform::db::setStatementObserver(nullptr);
    window.reset();
    testsupport::settle();
    c.reset();
    DocumentTest::TearDown();
  }

  platform::ui::FlexGrid* grid() const { return window->member<platform::ui::FlexGrid>("FGrid1"); }
  db::RecordsetPtr proposals() const { return window->dat("DatMovv")->recordset(); }

  // A proposal of the planning: article code, supplier, delivery date, quantity, parent code.
  qlonglong propose(const QString& code, int supplier, const QString& date, double qty,
                    const QString& parent = QString(), double price = 1) {
    QSqlQuery a =
        c->articoli->exec("SELECT NUMERO, DESCRIZION FROM tbArticoli WHERE CODICE = ?", {code});
    const bool known = a.next();
    auto rs = db::Recordset::create();
    rs->Open("SELECT * FROM tbOrdForn LIMIT 0", c->moviment);
    rs->AddNew();
    rs->field("CODPIAN") = kPlanning;
    rs->field("NUMERO") = known ? a.value(0) : QVariant(0);
    rs->field("CODICE") = code;
    rs->field("DESCRIZION") = known ? a.value(1) : QVariant("?");
    rs->field("UNITA_MIS1") = "PZ";
    rs->field("CODICE_CF") = supplier;
    rs->field("DATACONS") = date;
    rs->field("QUANTITA") = qty;
    rs->field("PREZZ_ACQU") = price;
    rs->field("PREZZ_VEND") = price * qty;
    rs->field("CODICE1") = parent;
    rs->Update();
    return rs->field("SQZ").toLongLong();
  }
  void reload() { window->dat("DatMovv")->Refresh(); }

  // The grouping settings as the planning window holds them; none: no row.
  static db::RecordsetPtr settings(int unicolanc, int raggrup, int raggcodp) {
    auto rs = db::Recordset::create();
    rs->appendField("UNICOLANC", db::FieldType::Integer);
    rs->appendField("RAGGRUP", db::FieldType::Integer);
    rs->appendField("RAGGCODP", db::FieldType::Integer);
    rs->Open();
    rs->AddNew();
    rs->field("UNICOLANC") = unicolanc;
    rs->field("RAGGRUP") = raggrup;
    rs->field("RAGGCODP") = raggcodp;
    rs->Update();
    return rs;
  }

  bool sectionize(const db::RecordsetPtr& grouping, int priceList = 0, int supplierMode = 0) {
    reload();
    return orders::PianiffOF1(priceList, supplierMode, false, window.get(), grouping, proposals(),
                              nullptr, nullptr);
  }
  bool makeOrders(int numbering = 1, const QString& format = "000000") {
    return orders::PianiffOF2(window.get(), "OF", numbering, format, 0, 1, window->dat("DatMov"),
                              window->dat("DatMovv"), nullptr);
  }
  // The grid's lines as "supplier|parent|section".
  QStringList gridLines() const {
    QStringList out;
    for (int r = 1; r < grid()->Rows(); ++r)
      out << grid()->TextMatrix(r, 0) + "|" + grid()->TextMatrix(r, 2) + "|" +
                 grid()->TextMatrix(r, 3);
    return out;
  }
  QStringList column(const QString& sql, const QVariantList& params = {}) const {
    QSqlQuery q = c->moviment->exec(sql, params);
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
  }
  // An article's ordered quantity in the main deposit (the statement ends here: an open read
  // would hold the catalog against the conversion's commit).
  double orderedStock(int article) const {
    QSqlQuery q = c->articoli->exec("SELECT ORDINATO FROM tbArt WHERE NUMERO = ?", {article});
    return q.next() ? q.value(0).toDouble() : -1;
  }
  QStringList shownTexts() const {
    QStringList out;
    for (const auto& b : Dialogs::shown()) out << b.text;
    return out;
  }

  std::unique_ptr<ConversionCompany> c;
  std::unique_ptr<testsupport::CallerWindow> window;
};

// Sections by supplier, parent code and delivery dates, for each grouping setting.
TEST_P(PlanningOrders, SectionsFollowTheGroupingSettings) {
  struct Case {
    const char* name;
    bool settingsRow;
    int unicolanc, raggrup, raggcodp;
    QStringList lines;
    QStringList sections;  // SEZ of the proposals in order
  };
  const QString s1 = QString::number(ConversionCompany::kSupplier);
  const QString s2 = QString::number(ConversionCompany::kSupplier2);
  const std::vector<Case> cases{
      {"two days apart, three days", true, 0, 3, 0, {s1 + "||1", s2 + "||2"}, {"1", "1", "1", "2"}},
      {"two days apart, one day",
       true,
       0,
       1,
       0,
       {s1 + "||1", s1 + "||2", s2 + "||3"},
       {"1", "2", "2", "3"}},
      {"no settings row: three days",
       false,
       0,
       0,
       0,
       {s1 + "||1", s2 + "||2"},
       {"1", "1", "1", "2"}},
      {"one order per supplier", true, 1, 1, 0, {s1 + "||1", s2 + "||2"}, {"1", "1", "1", "2"}},
      {"by parent code",
       true,
       0,
       3,
       1,
       {s1 + "|P1|1", s1 + "|P2|2", s2 + "|P1|3"},
       {"1", "2", "2", "3"}},
  };
  propose("VITE8", ConversionCompany::kSupplier, "200325", 10, "P1");
  propose("DADO8", ConversionCompany::kSupplier, "220325", 5, "P2");
  propose("TUBO20", ConversionCompany::kSupplier, "220325", 2, "P2");
  propose("GUARN", ConversionCompany::kSupplier2, "220325", 8, "P1");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    grid()->setRows(2);
    const db::RecordsetPtr grouping =
        k.settingsRow ? settings(k.unicolanc, k.raggrup, k.raggcodp) : nullptr;
    EXPECT_TRUE(sectionize(grouping));
    EXPECT_EQ(gridLines(), k.lines);
    EXPECT_EQ(column("SELECT SEZ FROM tbOrdForn ORDER BY SQZ"), k.sections);
  }
  EXPECT_TRUE(Dialogs::shown().empty());
}

// The article's lists price the proposals; the supplier's notes kept for the customer of the
// planning's one customer order win over the general ones; an unknown article is left alone;
// a supplier that is not there stops the sectioning with the code pair.
TEST_P(PlanningOrders, PricingNotesAndMissingRecords) {
  c->articoli->Execute(
      "UPDATE tbArticoli SET SCONTO = 10, SCONTO200 = 5, SCONTO204 = 0 WHERE CODICE = 'VITE8'");
  testsupport::insertRow(*c->articoli, "tbArtForn",
                         {{"NUMERO", ConversionCompany::kNut},
                          {"CODICE_CF", ConversionCompany::kSupplier},
                          {"CODICE_CFC", 0},
                          {"PREZZ_LIS2", 3},
                          {"SCONTO2", 10},
                          {"SCONTO201", 0},
                          {"SCONTO205", 0},
                          {"NOTE1", "Consegna franco"},
                          {"NOTE2", "generale"}});
  testsupport::insertRow(*c->articoli, "tbArtForn",
                         {{"NUMERO", ConversionCompany::kNut},
                          {"CODICE_CF", ConversionCompany::kSupplier},
                          {"CODICE_CFC", ConversionCompany::kCustomer},
                          {"NOTE1", "Imballo Rossi"}});
  const qlonglong screw = propose("VITE8", ConversionCompany::kSupplier2, "200325", 10);
  const qlonglong nut = propose("DADO8", ConversionCompany::kSupplier, "200325", 4, "", 7);
  const qlonglong nut2 = propose("DADO8", ConversionCompany::kSupplier, "200325", 1, "", 7);
  const qlonglong unknown = propose("NOPE", ConversionCompany::kSupplier, "200325", 3, "", 9);
  testsupport::insertRow(
      *c->moviment, "tbTracc1",
      {{"SQZ", nut2}, {"CODPIAN", kPlanning}, {"RIFORD", c->roadOrder}, {"QUANTITA", 1}});
  const auto prices = [&](qlonglong sqz) {
    QSqlQuery q = c->moviment->exec(
        "SELECT PREZZ_ACQU, SCON_RICAR, SCONTO1, PREZZ_VEND, CODICE_CF, NOTE1 FROM tbOrdForn "
        "WHERE SQZ = ?",
        {sqz});
    if (!q.next()) return QString("gone");
    return QString("%1/%2/%3/%4/%5/%6")
        .arg(q.value(0).toDouble())
        .arg(q.value(1).toDouble())
        .arg(q.value(2).toDouble())
        .arg(q.value(3).toDouble())
        .arg(q.value(4).toLongLong())
        .arg(q.value(5).toString());
  };
  // List 1 with the supplier replaced by the article's usual one: (0.25 - 10 %) x 10 = 2.25,
  // less 5 % = 2.1375.
  EXPECT_TRUE(sectionize(settings(0, 3, 0), 1, 1));
  EXPECT_EQ(prices(screw), "0.25/10/5/2.1375/200/");
  // The first proposal of an article takes its list, the second keeps its prices and gets the
  // notes of its customer.
  EXPECT_EQ(prices(nut), "4/0/0/16/200/");
  EXPECT_EQ(prices(nut2), "7/0/0/7/200/Imballo Rossi");
  EXPECT_EQ(prices(unknown), "9/0/0/27/200/");

  // Supplier list 2 of the supplier's row: (3 - 10 %) x 4 = 10.8.
  c->moviment->Execute("UPDATE tbOrdForn SET CODICE_CF = ?", {ConversionCompany::kSupplier});
  grid()->setRows(2);
  EXPECT_TRUE(sectionize(settings(0, 3, 0), 2, 0));
  EXPECT_EQ(prices(nut), "3/10/0/10.8/200/");

  // A supplier that is not in the supplier table.
  c->moviment->Execute("UPDATE tbOrdForn SET CODICE_CF = 999 WHERE SQZ = ?", {unknown});
  Dialogs::clearShown();
  EXPECT_FALSE(sectionize(settings(0, 3, 0)));
  EXPECT_EQ(shownTexts(), QStringList{"Dato inesistente! [Articolo: NOPE/999]"});
}

// One supplier order per listed section: causal -1 with the description of warehouse causal 9,
// the note 1081, the e-mail of the planning's customer marked for supplier orders, its zone's
// number prefix; the proposals become its rows with their traceability and are marked done.
TEST_P(PlanningOrders, OneSupplierOrderPerSection) {
  testsupport::insertRow(*c->clienti, "tbEmailC",
                         {{"CODICE", ConversionCompany::kCustomer}, {"EMAIL", "info@rossi.it"}});
  testsupport::insertRow(
      *c->clienti, "tbEmailC",
      {{"CODICE", ConversionCompany::kCustomer}, {"EMAIL", "acquisti@rossi.it"}, {"RIFORDF", 1}});
  // A zone named with an apostrophe: the look-ups take the values bound.
  c->clienti->Execute("UPDATE tbClienti SET ZONA = ? WHERE CODICE = ?",
                      {"VALLE D'AOSTA", ConversionCompany::kCustomer});
  auto varie = inst->open(core::session().PathAltro + "VARIE.mdf");
  testsupport::insertRow(*varie, "tbZone", {{"XXX", "SUD"}, {"PREFIX", "S-"}});
  testsupport::insertRow(*varie, "tbZone", {{"XXX", "VALLE D'AOSTA"}, {"PREFIX", "N-"}});
  const qlonglong screw = propose("VITE8", ConversionCompany::kSupplier, "200325", 10);
  propose("TUBO20", ConversionCompany::kSupplier, "210325", 2);
  propose("GUARN", ConversionCompany::kSupplier2, "220325", 8);
  testsupport::insertRow(
      *c->moviment, "tbTracc1",
      {{"SQZ", screw}, {"CODPIAN", kPlanning}, {"RIFORD", c->roadOrder}, {"QUANTITA", 10}});
  const double ordered = orderedStock(ConversionCompany::kScrew);
  ASSERT_TRUE(sectionize(settings(0, 3, 0)));
  const QStringList existing = column("SELECT NUMERO_DOC FROM tbMovOF");

  ASSERT_TRUE(makeOrders()) << shownTexts().join("\n").toStdString();
  const QStringList made =
      column("SELECT NUMERO_DOC FROM tbMovOF WHERE CODICE_CAUS = -1 ORDER BY NUMERO_DOC");
  ASSERT_EQ(made.size(), 2);
  for (const QString& doc : made) EXPECT_FALSE(existing.contains(doc));
  QSqlQuery h = c->moviment->exec(
      "SELECT CODICE_CF, DESC_CAUS, TIPO_CAUS, CLFR_CAUS, NOTE, NOTE1, RUNDOC, RICARSCON, "
      "NUMERO, DATA, DATACONS, NOMIN_CF FROM tbMovOF WHERE CODICE_CAUS = -1 ORDER BY NUMERO_DOC");
  QStringList heads;
  while (h.next()) {
    QStringList v;
    for (int i = 0; i < 12; ++i) v << h.value(i).toString();
    heads << v.join("|");
  }
  ASSERT_EQ(heads.size(), 2);
  EXPECT_TRUE(
      heads[0].startsWith("200|Ordine a fornitore|X|F|Ordine da pianificazione|"
                          "acquisti@rossi.it|0|1|N-"))
      << heads[0].toStdString();
  EXPECT_TRUE(heads[0].endsWith("|150325|200325|Ferramenta Nord S.p.A.")) << heads[0].toStdString();
  EXPECT_TRUE(
      heads[1].startsWith("201|Ordine a fornitore|X|F|Ordine da pianificazione|"
                          "acquisti@rossi.it|0|1|N-"))
      << heads[1].toStdString();
  EXPECT_EQ(column("SELECT CODICE FROM tbMovvOF WHERE NUMERO_DOC = ? ORDER BY SQZ", {made[0]}),
            (QStringList{"VITE8", "TUBO20"}));
  EXPECT_EQ(column("SELECT CODICE FROM tbMovvOF WHERE NUMERO_DOC = ? ORDER BY SQZ", {made[1]}),
            QStringList{"GUARN"});
  EXPECT_EQ(column("SELECT ELAB FROM tbOrdForn ORDER BY SQZ"), (QStringList{"1", "1", "1"}));
  // The proposal's customer order is carried to the order row that serves it.
  EXPECT_EQ(column("SELECT t.RIFORD FROM tbTraccOrdOF t INNER JOIN tbMovvOF r ON r.SQZ = t.SQZ "
                   "WHERE r.NUMERO_DOC = ? AND r.CODICE = 'VITE8'",
                   {made[0]}),
            QStringList{QString::number(c->roadOrder)});
  EXPECT_DOUBLE_EQ(orderedStock(ConversionCompany::kScrew), ordered + 10);
  EXPECT_FALSE(window->dat("DatMov")->recordset() && window->dat("DatMov")->recordset()->isOpen());
}

// A conversion that fails (a stock row held by another workstation) stops the run: the orders
// made before it stay, the failed one leaves no order, no rows and no stock behind, and its
// proposals stay to be ordered.
TEST_P(PlanningOrders, FailedOrderLeavesNothingBehind) {
  propose("VITE8", ConversionCompany::kSupplier, "200325", 10);
  propose("TUBO20", ConversionCompany::kSupplier2, "210325", 2);
  ASSERT_TRUE(sectionize(settings(0, 3, 0)));
  const double ordered = orderedStock(ConversionCompany::kPipe);
  testsupport::LockedElsewhere held(c->articoli, "SELECT * FROM tbArt WHERE NUMERO = " +
                                                     QString::number(ConversionCompany::kPipe));
  ASSERT_TRUE(held.locked());
  Dialogs::clearShown();
  EXPECT_FALSE(makeOrders());
  EXPECT_FALSE(Dialogs::shown().empty());
  EXPECT_EQ(column("SELECT CODICE_CF FROM tbMovOF WHERE CODICE_CAUS = -1"),
            QStringList{QString::number(ConversionCompany::kSupplier)});
  EXPECT_EQ(column("SELECT ELAB FROM tbOrdForn ORDER BY SQZ"), (QStringList{"1", "0"}));
  EXPECT_EQ(column("SELECT COUNT(*) FROM tbMovvOF r INNER JOIN tbMovOF h ON h.NUMERO_DOC = "
                   "r.NUMERO_DOC WHERE h.CODICE_CAUS = -1 AND r.CODICE = 'TUBO20'"),
            QStringList{"0"});
  EXPECT_DOUBLE_EQ(orderedStock(ConversionCompany::kPipe), ordered);
}

// The order's header and its rows are one write: when the conversion fails after writing the
// rows and the catalog then refuses every further statement (busy for longer than the wait),
// no order is left without its rows.
TEST_P(PlanningOrders, AnOrderWhoseRowsFailLeavesNoHeader) {
  propose("VITE8", ConversionCompany::kSupplier, "200325", 10);
  ASSERT_TRUE(sectionize(settings(0, 3, 0)));
  const QStringList before = column("SELECT NUMERO_DOC FROM tbMovOF ORDER BY NUMERO_DOC");
  platform::db::setStatementObserver([](const QString& sql) {
    const QString text = sql.simplified().toUpper();
    if ((text.startsWith("UPDATE") && text.contains("TBMOVOF SET CNT")) ||
        text.contains("COUNT(*) FROM TBMOVVOF"))
      throw std::runtime_error("database is locked");
  });
  Dialogs::clearShown();
  EXPECT_FALSE(makeOrders());
  platform::db::setStatementObserver(nullptr);
  EXPECT_FALSE(Dialogs::shown().empty());
  EXPECT_EQ(column("SELECT NUMERO_DOC FROM tbMovOF ORDER BY NUMERO_DOC"), before);
  EXPECT_EQ(column("SELECT ELAB FROM tbOrdForn ORDER BY SQZ"), QStringList{"0"});
}

// Nothing listed gives 145; without warehouse causal 9 the run gives 254; neither writes.
TEST_P(PlanningOrders, RefusalsWriteNothing) {
  const QStringList orders = column("SELECT NUMERO_DOC FROM tbMovOF");
  EXPECT_FALSE(makeOrders());
  EXPECT_EQ(shownTexts(), QStringList{"Nessuna riga trovata!"});
  propose("VITE8", ConversionCompany::kSupplier, "200325", 10);
  ASSERT_TRUE(sectionize(settings(0, 3, 0)));
  inst->open(core::session().PathAltro + "VARIE.mdf")
      ->Execute("DELETE FROM tbCausaliMg WHERE CODICE_CAUS = 9");
  Dialogs::clearShown();
  EXPECT_FALSE(makeOrders());
  EXPECT_EQ(shownTexts(), QStringList{"Causale di magazzino non trovata!"});
  EXPECT_EQ(column("SELECT NUMERO_DOC FROM tbMovOF"), orders);
  EXPECT_EQ(column("SELECT ELAB FROM tbOrdForn"), QStringList{"0"});
}

// The number format of a new order.
TEST_P(PlanningOrders, NumberFormat) {
  struct Case {
    const char* format;
    const char* number;
    const char* formatted;
  };
  for (const Case& k :
       {Case{"000000", "12", "000012"}, Case{"000000", "1234567", "1234567"}, Case{"", "12", "12"},
        Case{"#00", "12", "12"}, Case{"000000", "AB12", "AB12"}}) {
    SCOPED_TRACE(k.format + std::string(" ") + k.number);
    auto rs = db::Recordset::create();
    rs->appendField("NUMERO", db::FieldType::Text, 20);
    rs->Open();
    rs->AddNew();
    rs->field("NUMERO") = QString(k.number);
    orders::ElabFrmNm(k.format, rs);
    EXPECT_EQ(rs->field("NUMERO").toString(), QString(k.formatted));
  }
}

ZUMEL_BOTH_BACKENDS(PlanningOrders);

}  // namespace
