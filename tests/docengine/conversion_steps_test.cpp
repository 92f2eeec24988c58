// The steps of a conversion line after its target row, on the conversion company of both
// backends: the CONAI data of the target rows and the contribution carried to the target
// header; the packages and weights added to the target header line by line (or the source's
// at once); the production sheets of modes 105 and 106 with their cost and work rows.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <memory>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/values/format.h"
#include "core/windows/openers.h"
#include "docengine/conversion.h"
#include "platform/db/datacontrol.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"

namespace {

using platform::db::Recordset;
using platform::ui::Dialogs;
using testsupport::ConversionCompany;

class ConversionStepsDb : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    core::registerLockSchema();
    core::Session& s = core::session();
    s.NomeUtente = "TEST";
    s.NumDecD = 2;
    s.NumDec = 2;
    c = std::make_unique<ConversionCompany>(*inst);
    anni = inst->open(s.PathDitta + "ANNI.mdf");
    produz = inst->open(s.PathDitta + "PRODUZ.mdf");
    for (const char* t : {"tbCnMateriali", "tbCnCliEsen"})
      platform::db::schema::ensureTable(*anni, t);
    for (const char* t : {"tbSdPrd", "tbSdPrdd"}) platform::db::schema::ensureTable(*produz, t);
    note = c->newDeliveryNote(ConversionCompany::kCustomer2);
    Dialogs::clearShown();
  }
  void TearDown() override {
    c.reset();
    anni.reset();
    produz.reset();
    core::closeLockRegistries();
    DocumentTest::TearDown();
  }

  // Converts the main order (TUBO20 4 at 5.00, VITE8 10 at 0.30, main deposit) into the
  // delivery note as the order window does.
  int convert(int mode) {
    orderHead = c->header(ConversionCompany::customerOrders(), c->mainOrder);
    orderRows = c->rows(ConversionCompany::customerOrderRows(), c->mainOrder);
    movData.setRecordset(orderHead);
    movvData.setRecordset(orderRows);
    source.DatMov = &movData;
    source.DatMovv = &movvData;
    source.Caption = "Ordini Clienti";
    source.Tag = "Ordini Cliente";
    source.vrf = "6";
    noteHead = c->header(ConversionCompany::deliveryNotes(), note);
    noteRows = c->rows(ConversionCompany::deliveryNoteRows(), note);
    docengine::ConversionEngine engine;
    EXPECT_EQ(engine.ApriSeekA("", "", 0, nullptr), 0);
    docengine::ConversionSource* frmX = &source;
    auto mydb = c->bolle;
    int ap0 = mode;
    return engine.MovInvv(ap0, frmX, mydb, noteHead, noteRows, "tbMovv25", nullptr, 1, 0, "12", 1,
                          0, 0);
  }
  void setArticle(int article, const QVariantMap& values) {
    for (auto it = values.begin(); it != values.end(); ++it)
      c->articoli->Execute("UPDATE tbArticoli SET " + it.key() + " = ? WHERE NUMERO = ?",
                           {it.value(), article});
  }
  void setHeader(const platform::db::Connection::Ptr& cn, const QString& table, qlonglong doc,
                 const QVariantMap& values) {
    for (auto it = values.begin(); it != values.end(); ++it)
      cn->Execute("UPDATE " + table + " SET " + it.key() + " = ? WHERE NUMERO_DOC = ?",
                  {it.value(), doc});
  }
  QVariant noteValue(const QString& column) {
    return testsupport::scalar(*c->bolle, "SELECT " + column + " FROM tbMov25 WHERE NUMERO_DOC = ?",
                               {note});
  }
  // The note's rows as "TIPO/CODICE/QUANTITA/PREZZ_ACQU/PREZZ_VEND/RIFSP/RIFSQZ", the sheet
  // named by its batch and the article row's own SQZ as "own".
  QStringList noteRowTexts(const std::map<qlonglong, QString>& sheets = {}) {
    QSqlQuery q = c->bolle->exec(
        "SELECT TIPO, CODICE, QUANTITA, PREZZ_ACQU, PREZZ_VEND, RIFSP, RIFSQZ, SQZ FROM tbMovv25 "
        "WHERE NUMERO_DOC = ? ORDER BY SQZ",
        {note});
    QStringList out;
    QString firstSqz;
    while (q.next()) {
      if (firstSqz.isEmpty()) firstSqz = q.value(7).toString();
      const auto sheet = sheets.find(q.value(5).toLongLong());
      out << QStringList{q.value(0).toString(),
                         q.value(1).toString(),
                         QString::number(q.value(2).toDouble()),
                         QString::number(q.value(3).toDouble()),
                         QString::number(q.value(4).toDouble()),
                         sheet == sheets.end() ? q.value(5).toString() : sheet->second,
                         q.value(6).toString() == firstSqz ? QString("own") : q.value(6).toString()}
                 .join('/');
    }
    return out;
  }

  std::unique_ptr<ConversionCompany> c;
  platform::db::Connection::Ptr anni, produz;
  qlonglong note = 0;
  platform::db::DataControl movData, movvData;
  docengine::ConversionSource source;
  Recordset::Ptr orderHead, orderRows, noteHead, noteRows;
};

// ---- CONAI --------------------------------------------------------------------------------

// TUBO20 weighs 2 kg of a material paying 100 per tonne: four of them pay 0.80. The delivery
// note gets the contribution of the order's header only when one of its rows paid any.
struct ConaiCase {
  const char* name;
  int noteSubject;     // the note's SOGGCONAI
  double rowConai;     // PREZZ_CONAI of the TUBO20 row
  double rowQuantity;  // its QUANTITACONAI
  double headerConai;  // the note's TOTCONAI afterwards (the order's is 0.80)
};

TEST_P(ConversionStepsDb, ConaiOfTheTargetRowsAndTheirHeader) {
  const ConaiCase cases[] = {
      {"subject note", 1, 0.8, 8.0, 0.8},
      {"exempt note", 0, 0, 0, 0},
  };
  testsupport::insertRow(*anni, "tbCnMateriali",
                         {{"CODMAT", 1}, {"CONTRIBUTO", 100}, {"MATERIALE", "ACCIAIO"}});
  setArticle(ConversionCompany::kPipe,
             {{"SOGGCONAI", 1}, {"CODMATCONAI", 1}, {"PESONETTO", 2}, {"UNITA_MISP", "KG."}});
  setHeader(c->moviment, ConversionCompany::customerOrders(), c->mainOrder,
            {{"TOTCONAI", 0.8}, {"TOTIVACONAI", 0.18}});
  for (const ConaiCase& k : cases) {
    SCOPED_TRACE(k.name);
    note = c->newDeliveryNote(ConversionCompany::kCustomer2);
    setHeader(c->bolle, ConversionCompany::deliveryNotes(), note,
              {{"SOGGCONAI", k.noteSubject}, {"TOTCONAI", 0}, {"TOTIVACONAI", 0}});
    ASSERT_EQ(convert(2), 0);
    const auto row = [&](const char* column) {
      return testsupport::scalar(*c->bolle,
                                 QString("SELECT %1 FROM tbMovv25 WHERE NUMERO_DOC = ? AND "
                                         "CODICE = 'TUBO20'")
                                     .arg(column),
                                 {note});
    };
    EXPECT_DOUBLE_EQ(row("PREZZ_CONAI").toDouble(), k.rowConai);
    EXPECT_DOUBLE_EQ(row("QUANTITACONAI").toDouble(), k.rowQuantity);
    EXPECT_DOUBLE_EQ(row("CONTRIBCONAI").toDouble(), k.rowConai > 0 ? 100 : 0);
    EXPECT_DOUBLE_EQ(noteValue("TOTCONAI").toDouble(), k.headerConai);
    EXPECT_DOUBLE_EQ(noteValue("TOTIVACONAI").toDouble(), k.headerConai > 0 ? 0.18 : 0);
  }
}

// ---- Packages and weights -----------------------------------------------------------------

// TUBO20 2 kg net and 0.5 kg tare, VITE8 10 g: a note that computes its packages and
// weights from its rows gets 14 packages, 10.10 kg gross and 8.10 kg net; another takes the
// order's own (3 packages, 12.5 and 11 kg).
struct WeightCase {
  const char* name;
  int computed;  // the note's COLLPES1
  double packages, gross, net;
};

TEST_P(ConversionStepsDb, PackagesAndWeightsReachTheTargetHeader) {
  const WeightCase cases[] = {
      {"from the rows", 1, 14, 10.1, 8.1},
      {"from the order", 0, 3, 12.5, 11},
  };
  for (const WeightCase& k : cases) {
    SCOPED_TRACE(k.name);
    note = c->newDeliveryNote(ConversionCompany::kCustomer2);
    setArticle(ConversionCompany::kPipe, {{"PESONETTO", 2}, {"TARA", 0.5}});
    setArticle(ConversionCompany::kScrew, {{"PESONETTO", 0.01}, {"TARA", 0}});
    setHeader(c->moviment, ConversionCompany::customerOrders(), c->mainOrder,
              {{"NUMCOLLI", "3"}, {"PESO", "12,5"}, {"TARA", "11"}});
    setHeader(c->bolle, ConversionCompany::deliveryNotes(), note, {{"COLLPES1", k.computed}});
    ASSERT_EQ(convert(2), 0);
    const auto shown = [](double v, const char* mask) { return core::Format(v, mask); };
    EXPECT_EQ(noteValue("NUMCOLLI").toString(), shown(k.packages, "#,###.#0").left(10));
    EXPECT_EQ(noteValue("PESO").toString(), shown(k.gross, "####.#0"));
    EXPECT_EQ(noteValue("TARA").toString(), shown(k.net, "####.#0"));
    // The caller's header shows what was saved.
    EXPECT_EQ(noteHead->field("PESO").toString(), shown(k.gross, "####.#0"));
    // The order's commitments on the main deposit's parcels are released with the stock.
    EXPECT_EQ(testsupport::scalar(*c->articoli,
                                  "SELECT COUNT(*) FROM tbSituaz0 WHERE RIFMAG = '' AND RIFORD = ?",
                                  {c->mainOrder})
                  .toInt(),
              0);
    EXPECT_EQ(
        testsupport::scalar(*c->articoli, "SELECT COUNT(*) FROM tbSituaz0 WHERE RIFMAG IS NULL")
            .toInt(),
        0);
  }
}

// A run that fails on its second line gives the caller's header back its weights untouched.
TEST_P(ConversionStepsDb, FailedRunLeavesTheHeaderWeightsAlone) {
  setArticle(ConversionCompany::kPipe, {{"PESONETTO", 2}, {"TARA", 0.5}});
  setHeader(c->bolle, ConversionCompany::deliveryNotes(), note,
            {{"COLLPES1", 1}, {"NUMCOLLI", "1"}, {"PESO", "5"}});
  // The second line names an article the master lacks, and the window lists no deposits.
  c->moviment->Execute(
      "UPDATE tbMovvOC SET CODICE = 'NUOVO', NUMERO = 99 WHERE NUMERO_DOC = ? "
      "AND CODICE = 'VITE8'",
      {c->mainOrder});
  const auto before = c->snapshot();
  EXPECT_EQ(convert(2), -1);
  EXPECT_EQ(c->snapshot(), before);
  EXPECT_EQ(noteHead->EditMode(), platform::db::adEditNone);
  EXPECT_EQ(noteHead->field("NUMCOLLI").toString(), "1");
  EXPECT_EQ(noteHead->field("PESO").toString(), "5");
}

// ---- Windows of new documents -------------------------------------------------------------

// The order window offers itself as the window of new documents ("Due" for mode 1, "Nove"
// for modes 6 and 7): the new order is numbered after its last one (13) and gets the
// warehouse causal of the conversion; modes 6 and 7 give it rows, mode 1 only a header.
struct WindowCase {
  const char* name;
  int mode;
  const char* window;     // the name the test window is registered under ("" none)
  double firstToProcess;  // QUANTITA1 of the TUBO20 row (its QUANTITA is 4)
  int result;
  QStringList newRows;  // CODICE/QUANTITA/PREZZ_ACQU/PREZZ_VEND of the new order
};

TEST_P(ConversionStepsDb, WindowsOfNewDocumentsGetTheirDocument) {
  const WindowCase cases[] = {
      {"mode 7 copies the open quantities", 7, "Nove", 4, 0, {"TUBO20/4/3/20", "VITE8/10/0.11/3"}},
      {"mode 6 takes what exceeds them", 6, "Nove", 6, 0, {"TUBO20/2/3/20"}},
      {"mode 1 makes a header only", 1, "Due", 4, 0, {}},
      {"no window registered", 7, "", 4, -1, {}},
  };
  for (const WindowCase& k : cases) {
    SCOPED_TRACE(k.name);
    core::unregisterOpener("Due");
    core::unregisterOpener("Nove");
    if (*k.window) docengine::registerNewDocumentWindow(k.window, [this] { return &source; });
    c->moviment->Execute("DELETE FROM tbMovOC WHERE NUMERO_DOC > ?", {c->mainOrder});
    c->moviment->Execute("DELETE FROM tbMovvOC WHERE NUMERO_DOC > ?", {c->mainOrder});
    c->moviment->Execute(
        "UPDATE tbMovvOC SET QUANTITA1 = ? WHERE NUMERO_DOC = ? AND CODICE = "
        "'TUBO20'",
        {k.firstToProcess, c->mainOrder});
    Dialogs::clearShown();
    const auto before = c->snapshot();
    ASSERT_EQ(convert(k.mode), k.result);
    if (k.result != 0) {
      EXPECT_EQ(c->snapshot(), before);
      EXPECT_FALSE(Dialogs::shown().empty());
      continue;
    }
    const qlonglong made =
        testsupport::scalar(*c->moviment, "SELECT MAX(NUMERO_DOC) FROM tbMovOC").toLongLong();
    ASSERT_GT(made, c->mainOrder);
    auto head = c->header(ConversionCompany::customerOrders(), made);
    EXPECT_EQ(head->field("NUMERO").toString(), "14");
    EXPECT_EQ(head->field("DATA").toString(), "150325");
    EXPECT_EQ(head->field("CODICE_CAUS").toLongLong(), 5);
    EXPECT_EQ(head->field("TIPO_CAUS").toString(), "S");
    EXPECT_EQ(head->field("ALIQCOD").toLongLong(), 22);
    EXPECT_EQ(head->field("CODICE_CF").toLongLong(),
              k.mode == 1 ? ConversionCompany::kCustomer2 : 0);
    EXPECT_EQ(head->field("RUNDOC").toLongLong(), k.mode == 1 ? 1 : 0);
    QSqlQuery q = c->moviment->exec(
        "SELECT CODICE, QUANTITA, PREZZ_ACQU, PREZZ_VEND FROM tbMovvOC WHERE NUMERO_DOC = ? "
        "ORDER BY SQZ",
        {made});
    QStringList rows;
    while (q.next())
      rows << QStringList{q.value(0).toString(), QString::number(q.value(1).toDouble()),
                          QString::number(q.value(2).toDouble()),
                          QString::number(q.value(3).toDouble())}
                  .join('/');
    EXPECT_EQ(rows, k.newRows);
    // Mode 1 ends with its message ("Data saved.") and marks the converted order.
    EXPECT_EQ(Dialogs::shown().size(), k.mode == 1 ? 1u : 0u);
    if (k.mode == 1) {
      EXPECT_EQ(orderHead->field("RUNDOC").toLongLong(), 1);
    }
  }
  core::unregisterOpener("Due");
  core::unregisterOpener("Nove");
}

// A company that keeps the fiscal warehouse has the new document of modes 6 and 7 mirrored as
// a movement of causal 5, keyed " 9-" and its number, written with the run.
TEST_P(ConversionStepsDb, NewDocumentOfModesSixAndSevenIsMirroredIntoTheFiscalWarehouse) {
  core::Session& s = core::session();
  s.FiscMg = true;
  s.CnFiscMg = c->moviment;
  for (int mode : {7, 6}) {
    SCOPED_TRACE(mode);
    core::unregisterOpener("Nove");
    docengine::registerNewDocumentWindow("Nove", [this] { return &source; });
    c->moviment->Execute("DELETE FROM tbMovOC WHERE NUMERO_DOC > ?", {c->mainOrder});
    c->moviment->Execute("DELETE FROM tbMovvOC WHERE NUMERO_DOC > ?", {c->mainOrder});
    c->moviment->Execute("DELETE FROM tbMov25");
    c->moviment->Execute(
        "UPDATE tbMovvOC SET QUANTITA1 = 6 WHERE NUMERO_DOC = ? AND CODICE = 'TUBO20'",
        {c->mainOrder});
    ASSERT_EQ(convert(mode), 0);
    QSqlQuery q = c->moviment->exec("SELECT CODICE_CAUS, FATTFORN FROM tbMov25");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 5);
    EXPECT_EQ(q.value(1).toString(), " 9-14");
    EXPECT_FALSE(q.next());
  }
  core::unregisterOpener("Nove");
  s.FiscMg = false;
  s.CnFiscMg.reset();
}

// ---- Production sheets --------------------------------------------------------------------

// Confirmed sheets of TUBO20 for the customer with batches of 10, 20 and 50 (an unconfirmed
// one of 25 and another customer's of 30 do not count); the batch of 20 has two work rows
// (0.5 and 2 per unit) and an excluded one.
class ProductionSheetsDb : public ConversionStepsDb {
 protected:
  void SetUp() override {
    ConversionStepsDb::SetUp();
    if (IsSkipped()) return;
    struct Row {
      double batch;
      int confirmed;
      int customer;
    };
    for (const Row& r :
         {Row{50, 1, ConversionCompany::kCustomer2}, Row{20, 1, ConversionCompany::kCustomer2},
          Row{25, 0, ConversionCompany::kCustomer2}, Row{30, 1, ConversionCompany::kCustomer},
          Row{10, 1, ConversionCompany::kCustomer2}}) {
      testsupport::insertRow(*produz, "tbSdPrd",
                             {{"NUMERO", ConversionCompany::kPipe},
                              {"CODICE_CF", r.customer},
                              {"CONFIRM", r.confirmed},
                              {"LOTTO", r.batch},
                              {"COSTOMAT", 1},
                              {"COSTOVER", 0.5},
                              {"COSTO1", 0.25},
                              {"COSTO2", 0.25}});
      sheets[testsupport::scalar(*produz, "SELECT MAX(NUMERO_DOC) FROM tbSdPrd").toLongLong()] =
          QString("batch%1").arg(r.batch);
    }
    qlonglong twenty = 0;
    for (const auto& [key, name] : sheets)
      if (name == "batch20") twenty = key;
    struct Work {
      const char* centre;
      double perUnit, cost;
      int excluded;
    };
    for (const Work& w :
         {Work{"TAGLIO", 0.5, 10, 0}, Work{"SALDAT", 2, 4, 0}, Work{"VERNIC", 1, 7, 1}})
      testsupport::insertRow(*produz, "tbSdPrdd",
                             {{"NUMERO_DOC", twenty},
                              {"ESCL", w.excluded},
                              {"CODICE_CC", w.centre},
                              {"NUMLAV_CC", 1},
                              {"DESCRIZ_CC", w.centre},
                              {"UNITA_MIS1", "H"},
                              {"QUANT_CC", w.perUnit},
                              {"COSTUNIT_CC", w.cost},
                              {"FI", "F1"}});
    // One line of TUBO20 (VITE8 has no sheet).
    c->moviment->Execute("DELETE FROM tbMovvOC WHERE NUMERO_DOC = ? AND CODICE = 'VITE8'",
                         {c->mainOrder});
  }
  void orderQuantity(double q) {
    c->moviment->Execute(
        "UPDATE tbMovvOC SET QUANTITA = ?, QUANTITA1 = ?, QUANTITA2 = ?, QUANTITA3 = ?, "
        "PREZZ_VEND = ? WHERE NUMERO_DOC = ?",
        {q, q, q, q, 5 * q, c->mainOrder});
  }
  std::map<qlonglong, QString> sheets;
};

struct SheetCase {
  const char* name;
  int mode;
  double ordered;  // QUANTITA2 of the order row
  QStringList rows;
};

TEST_P(ProductionSheetsDb, TheFittingSheetAddsItsCostAndWorkRows) {
  const SheetCase cases[] = {
      {"thirty takes the batch of twenty",
       105,
       30,
       {"A/TUBO20/30/3/150/batch20/", "V/TUBO20/20/2/40/batch20/own",
        "L/TUBO20/10/10/100/batch20/own", "L/TUBO20/40/4/160/batch20/own"}},
      {"five takes the last batch",
       105,
       5,
       {"A/TUBO20/5/3/25/batch50/", "V/TUBO20/50/2/100/batch50/own"}},
      {"sixty takes the last batch",
       106,
       60,
       {"A/TUBO20/60/3/300/batch50/", "V/TUBO20/50/2/100/batch50/own"}},
  };
  for (const SheetCase& k : cases) {
    SCOPED_TRACE(k.name);
    c->bolle->Execute("DELETE FROM tbMovv25");
    orderQuantity(k.ordered);
    ASSERT_EQ(convert(k.mode), 0);
    QStringList rows = noteRowTexts(sheets);
    // The article row refers to itself: its RIFSQZ is its own SQZ.
    ASSERT_FALSE(rows.isEmpty());
    const QString own = testsupport::scalar(*c->bolle,
                                            "SELECT SQZ FROM tbMovv25 WHERE NUMERO_DOC = ? AND "
                                            "NUMERO <> 0",
                                            {note})
                            .toString();
    EXPECT_EQ(
        testsupport::scalar(
            *c->bolle, "SELECT RIFSQZ FROM tbMovv25 WHERE NUMERO_DOC = ? AND NUMERO <> 0", {note})
            .toString(),
        own);
    rows[0] = rows[0].section('/', 0, 5) + "/";
    EXPECT_EQ(rows, k.rows);
    // Mode 105 writes every row excluded.
    EXPECT_EQ(testsupport::scalar(*c->bolle,
                                  "SELECT COUNT(*) FROM tbMovv25 WHERE NUMERO_DOC = ? AND "
                                  "NUMERO <> 0 AND ESCL = 1",
                                  {note})
                  .toInt(),
              k.mode == 105 ? 1 : 0);
  }
}

// Without a sheet the user is asked: Yes converts the line without sheet rows, No ends the
// run and nothing stays of it.
TEST_P(ProductionSheetsDb, WithoutSheetTheUserChooses) {
  produz->Execute("DELETE FROM tbSdPrd");
  orderQuantity(30);
  const auto before = c->snapshot();
  Dialogs::queueAnswer(platform::ui::vbNo);
  EXPECT_EQ(convert(105), -1);
  EXPECT_EQ(c->snapshot(), before);
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  EXPECT_EQ(Dialogs::shown().front().buttons, platform::ui::vbYesNo);
  EXPECT_EQ(Dialogs::shown().front().icon, platform::ui::vbQuestion);
  EXPECT_TRUE(Dialogs::shown().front().text.contains(": TUBO20!\r\n["));
  EXPECT_TRUE(Dialogs::shown().front().text.contains(
      ": " + QString::number(ConversionCompany::kCustomer2) + "]\r\n\r\n"));
  Dialogs::queueAnswer(platform::ui::vbYes);
  EXPECT_EQ(convert(105), 0);
  EXPECT_EQ(noteRowTexts(), QStringList{"A/TUBO20/30/3/150/0/"});
}

ZUMEL_BOTH_BACKENDS(ConversionStepsDb);
ZUMEL_BOTH_BACKENDS(ProductionSheetsDb);

}  // namespace
