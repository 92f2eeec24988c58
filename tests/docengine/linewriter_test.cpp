// The document-line writer on both backends, without a window: the parcels each causal takes
// and what it does to them, their dated commitments and the article's totals, the rows of the
// line and their prices, and a line stopped in the middle (a parcel held by another
// workstation, or the writing process killed) that leaves everything as it was.

#include "docengine/linewriter.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <iostream>
#include <memory>
#include <vector>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/values/numbers.h"
#include "docengine/controls.h"
#include "docengine/conversion.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/support/child_run.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/widgets.h"

namespace {

using platform::db::Recordset;
using platform::ui::Dialogs;
using testsupport::ConversionCompany;
using testsupport::insertRow;
using testsupport::scalar;

class WriterBox : public docengine::TextBox {
 public:
  explicit WriterBox(const QString& t = QStringLiteral("0")) : text_(t) {}
  QString text() const override { return text_; }
  void setText(const QString& t) override { text_ = t; }

 private:
  QString text_;
};

// The totals fields of a document window, and its header discount.
struct Totals {
  WriterBox t5, t6, t100, t101, t201;
  // The document of `head` and `rows` with these fields.
  docengine::LineDocument document(const platform::db::RecordsetPtr& head,
                                   const platform::db::RecordsetPtr& rows) {
    docengine::LineDocument d;
    d.DatMov = head;
    d.DatMovv = rows;
    d.MaskEdBox5 = &t5;
    d.MaskEdBox6 = &t6;
    d.MaskEdBox100 = &t100;
    d.MaskEdBox101 = &t101;
    d.MaskEdBox201 = &t201;
    return d;
  }
};

struct WriterLot {
  double onHand;
  double committed;
  double ordered;
  double cost;
  int supplier = 0;
};

struct WriterLineCase {
  const char* name;
  const char* code;  // caller code
  const char* type;  // TIPO_CAUS and CLFR_CAUS of the header
  const char* side;
  bool discount;
  double quantity;
  double price;  // MaskEdBox2 (and the net price MaskEdBox5 unless `net` is given)
  std::vector<WriterLot> lots;
  QStringList rows;           // "quantity@PREZZ_ACQU" of the rows written, in order
  QStringList lotsAfter;      // "on hand/committed/ordered@cost" in SQZ order
  int commitmentsAfter = 0;   // tbSituaz0 rows of the document
  const char* supplier = "";  // vrf1
  QList<int> answers = {};    // answers to the questions asked
  double markup = 0;          // MaskEdBox3
};

const WriterLineCase kWriterLineCases[] = {
    {"an issue in mark-up mode, one row per parcel emptied",
     "12",
     "S",
     "C",
     false,
     6,
     10,
     {{3, 0, 0, 10}, {5, 0, 0, 12}},
     {"3@10", "3@12"},
     {"2/0/0@12"}},
    {"an issue in mark-up mode over two parcels that it empties",
     "12",
     "S",
     "C",
     false,
     5,
     10,
     {{3, 0, 0, 10}, {2, 0, 0, 12}},
     {"3@10", "2@12"},
     {}},
    {"the same issue in discount mode: one row of the whole quantity",
     "12",
     "S",
     "C",
     true,
     5,
     10,
     {{3, 0, 0, 10}, {2, 0, 0, 12}},
     {"5@10"},
     {}},
    {"an issue after an emptied parcel goes on after the new first one",
     "12",
     "S",
     "C",
     false,
     7,
     10,
     {{3, 0, 0, 10}, {5, 0, 0, 10}, {5, 0, 0, 10}},
     {"3@10", "4@10"},
     {"5/0/0@10", "1/0/0@10"}},
    {"an issue on an article without parcels makes one below zero",
     "12",
     "S",
     "C",
     false,
     4,
     10,
     {},
     {"4@10"},
     {"-4/0/0@10"}},
    {"an issue that finds no free quantity stops at No with what it placed",
     "12",
     "S",
     "C",
     false,
     6,
     10,
     {{2, 0, 0, 10}, {3, 3, 0, 10}},
     {"2@10"},
     {"3/3/0@10"},
     0,
     "",
     {platform::ui::vbNo}},
    {"an issue answered Yes takes the rest from the parcel it stands on",
     "12",
     "S",
     "C",
     false,
     6,
     10,
     {{2, 0, 0, 10}, {3, 3, 0, 10}},
     {"2@10", "4@10"},
     {"-1/3/0@10"},
     0,
     "",
     {platform::ui::vbYes}},
    {"a cash receipt on an article without free stock works as one without parcels",
     "60",
     "S",
     "C",
     false,
     2,
     10,
     {{3, 3, 0, 10}},
     {"2@10"},
     {"3/3/0@10", "-2/0/0@10"}},
    {"a receipt that fulfils an order lowers the ordered quantity",
     "33",
     "C",
     "O",
     false,
     5,
     10,
     {{0, 0, 5, 10, 200}},
     {"5@10"},
     {"5/0/0@10"},
     0,
     "200"},
    {"a customer commitment with its dated commitment",
     "6",
     "X",
     "C",
     false,
     4,
     10,
     {{10, 0, 0, 10}},
     {"4@10"},
     {"10/4/0@10"},
     1},
    {"a supplier order with its dated order",
     "7",
     "X",
     "F",
     false,
     6,
     10,
     {{2, 0, 0, 10, 200}},
     {"6@10"},
     {"2/0/6@10"},
     1,
     "200"},
    {"a price-only line moves nothing",
     "36",
     "S",
     "C",
     false,
     3,
     10,
     {{5, 0, 0, 10}},
     {"3@10"},
     {"5/0/0@10"}},
};

// Set in the child that writes a line and is killed: root, PostgreSQL database, the statement
// to be killed at (0: none), the document, the article; one per line.
constexpr char kKilledLineVariable[] = "ZUMEL_TEST_KILLED_LINE";

class LineWriterTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsSet(kKilledLineVariable)) return;
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    core::session().NomeUtente = "TEST";
    openDictionary({{246, "Senza variante"},
                    {247, "Netto negativo"},
                    {248, "Netto zero"},
                    {249, "Molte partite"}});
    c = std::make_unique<ConversionCompany>(*inst);
    ASSERT_EQ(engine.ApriSeekA("", "", 0, nullptr), 0);
  }
  void TearDown() override {
    c.reset();
    if (!qEnvironmentVariableIsSet(kKilledLineVariable)) DocumentTest::TearDown();
  }

  // A new article with its parcels in the main deposit and totals that are their sums.
  int newArticle(const std::vector<WriterLot>& lots, const QVariantMap& extra = {}) {
    const int article = ++lastArticle;
    QVariantMap a{{"NUMERO", article},   {"CODICE", QString("L%1").arg(article)},
                  {"DESCRIZION", "Art"}, {"UNITA_MIS1", "PZ"},
                  {"VALUTA", 1},         {"PREZZ_ACQU", 10}};
    for (auto it = extra.begin(); it != extra.end(); ++it) a.insert(it.key(), it.value());
    insertRow(*c->articoli, "tbArticoli", a);
    double q = 0, i = 0, o = 0;
    for (const WriterLot& l : lots) {
      insertRow(*c->articoli, "tbSituaz",
                {{"NUMERO", article},
                 {"CODICE_CF", l.supplier},
                 {"PREZZ_ACQU", l.cost},
                 {"VALUTA", 1},
                 {"QUANTITA", l.onHand},
                 {"IMPEGNATO", l.committed},
                 {"ORDINATO", l.ordered},
                 {"DATA", "010325"}});
      q += l.onHand;
      i += l.committed;
      o += l.ordered;
    }
    insertRow(*c->articoli, "tbArt",
              {{"NUMERO", article}, {"QUANTITA", q}, {"IMPEGNATO", i}, {"ORDINATO", o}});
    return article;
  }

  // A customer-order header with the causal of the line.
  qlonglong newDocument(const QString& type, const QString& side, const QVariantMap& extra = {}) {
    QVariantMap h{{"NUMERO", "1"},    {"DATA", "100325"},  {"DATACONS", "200325"},
                  {"CODICE_CF", 120}, {"TIPO_CAUS", type}, {"CLFR_CAUS", side}};
    for (auto it = extra.begin(); it != extra.end(); ++it) h.insert(it.key(), it.value());
    auto rs = Recordset::create();
    rs->Open("SELECT * FROM tbMovOC WHERE 1 = 0", c->moviment);
    rs->AddNew();
    for (auto it = h.begin(); it != h.end(); ++it) rs->field(it.key()) = it.value();
    rs->Update();
    return rs->field("NUMERO_DOC").toLongLong();
  }
  // A row the document holds before the line: code "PRIMA", one piece at 5.
  void addFirstRow(qlonglong doc) {
    insertRow(*c->moviment, "tbMovvOC",
              {{"NUMERO_DOC", doc},
               {"CODICE", "PRIMA"},
               {"DESCRIZION", "riga"},
               {"QUANTITA", 1},
               {"PREZZ_VEND", 5}});
  }

  // The article as the selection window's list reads it (the article and its stock).
  static platform::db::RecordsetPtr articleView(const platform::db::Connection::Ptr& articoli,
                                                qlonglong article) {
    auto rs = Recordset::create();
    rs->Open(
        "SELECT * FROM tbArticoli INNER JOIN tbArt ON tbArticoli.NUMERO = tbArt.NUMERO "
        "WHERE tbArticoli.NUMERO = ?",
        articoli, platform::db::adOpenStatic, platform::db::adLockReadOnly, {article});
    return rs;
  }
  void onArticle(int article) { engine.DatSeekA->setRecordset(articleView(c->articoli, article)); }

  // Writes the line; the document's header and rows as a document window holds them.
  int write(qlonglong doc, docengine::LineState& st) {
    head = c->header("tbMovOC", doc);
    rowsRs = c->rows("tbMovvOC", doc);
    return writeOn(st);
  }
  // Writes the line into the header and rows as they stand now; `rowsTag` is the number the
  // document window keeps in its rows list's Tag.
  int writeOn(docengine::LineState& st, long rowsTag = 0) {
    docengine::LineDocument d = totals.document(head, rowsRs);
    d.DatMovvTag = rowsTag;
    double cost = 0;
    return docengine::EsegueMg(engine, d, st, cost);
  }

  // The child of the killed line: enters the installation, locks the article's row as the
  // selection window does and writes the line of 6 pieces (in mark-up mode over two
  // parcels), killing itself before the chosen statement; prints the number of statements a
  // whole line took.
  static void writeKilledLine() {
    const QStringList given = qEnvironmentVariable(kKilledLineVariable).split(QLatin1Char('\n'));
    ASSERT_EQ(given.size(), 5);
    const std::unique_ptr<testsupport::TempInstallation> inst =
        testsupport::enterChildInstallation(given[0], given[1]);
    core::registerSchema();
    docengine::registerSchema();
    core::registerLockSchema();
    core::Session& s = core::session();
    s.NomeUtente = QStringLiteral("TEST");
    s.DataLogin = QStringLiteral("150325");
    s.AnnoSuff = QStringLiteral("25");
    testsupport::enterChildDictionary(*inst);
    auto articoli = inst->open(s.PathDitta + "ARTICOLI.mdf");
    auto moviment = inst->open(s.PathDitta + "MOVIMENT.mdf");
    const qlonglong doc = given[3].toLongLong();
    const qlonglong article = given[4].toLongLong();
    docengine::ConversionEngine engine;
    ASSERT_EQ(engine.ApriSeekA("", "", 0, nullptr), 0);
    engine.DatSeekA->setRecordset(articleView(articoli, article));
    auto open = [&](const QString& sql) {
      auto rs = Recordset::create();
      rs->Open(sql, moviment, platform::db::adOpenKeyset, platform::db::adLockOptimistic, {doc});
      return rs;
    };
    Totals boxes;
    docengine::LineDocument d =
        boxes.document(open("SELECT * FROM tbMovOC WHERE NUMERO_DOC = ?"),
                       open("SELECT * FROM tbMovvOC WHERE NUMERO_DOC = ? ORDER BY SQZ"));
    docengine::LineState st = state("12", false, 6, 10);
    st.MaskEdBox3 = "20";
    st.MaskEdBox5 = "12";
    int statements = 0;
    testsupport::killBeforeStatement(given[2].toInt(), statements);
    platform::db::RecordsetPtr lock;
    int flag = 0;
    ASSERT_EQ(core::BlockRdAdoXX(
                  articoli, lock,
                  "SELECT NUMERO FROM tbArticoli WHERE NUMERO = " + QString::number(article), flag),
              0);
    double cost = 0;
    ASSERT_EQ(docengine::EsegueMg(engine, d, st, cost, lock), 0);
    ASSERT_EQ(core::SBlockRdAdoXX(0, nullptr, lock, QString(), flag), 0);
    platform::db::setStatementObserver(nullptr);
    std::cout << "STATEMENTS " << statements << std::endl;
  }

  static docengine::LineState state(const char* code, bool discount, double quantity,
                                    double price) {
    docengine::LineState st;
    st.vrf = code;
    st.RicarScon = discount;
    st.MaskEdBox1 = QString::number(quantity);
    st.MaskEdBox2 = QString::number(price);
    st.MaskEdBox4 = "1";
    st.MaskEdBox5 = QString::number(price);
    st.Label2 = "(1°) Prezzo";
    return st;
  }

  QStringList rowsOf(qlonglong doc) {
    QSqlQuery q = c->moviment->exec(
        "SELECT QUANTITA, PREZZ_ACQU FROM tbMovvOC WHERE NUMERO_DOC = ? ORDER BY SQZ", {doc});
    QStringList out;
    while (q.next()) out << QString("%1@%2").arg(q.value(0).toDouble()).arg(q.value(1).toDouble());
    return out;
  }
  QStringList lotsOf(int article) {
    QSqlQuery q = c->articoli->exec(
        "SELECT QUANTITA, IMPEGNATO, ORDINATO, PREZZ_ACQU FROM tbSituaz WHERE NUMERO = ? "
        "ORDER BY SQZ",
        {article});
    QStringList out;
    while (q.next())
      out << QString("%1/%2/%3@%4")
                 .arg(q.value(0).toDouble())
                 .arg(q.value(1).toDouble())
                 .arg(q.value(2).toDouble())
                 .arg(q.value(3).toDouble());
    return out;
  }
  // The article's totals and the sums over its parcels, as "q/i/o".
  QString totalsOf(int article) {
    QSqlQuery q = c->articoli->exec(
        "SELECT QUANTITA, IMPEGNATO, ORDINATO FROM tbArt WHERE NUMERO = ?", {article});
    q.next();
    return QString("%1/%2/%3")
        .arg(q.value(0).toDouble())
        .arg(q.value(1).toDouble())
        .arg(q.value(2).toDouble());
  }
  QString lotSumsOf(int article) {
    QSqlQuery q = c->articoli->exec(
        "SELECT COALESCE(SUM(QUANTITA), 0), COALESCE(SUM(IMPEGNATO), 0), "
        "COALESCE(SUM(ORDINATO), 0) FROM tbSituaz WHERE NUMERO = ?",
        {article});
    q.next();
    return QString("%1/%2/%3")
        .arg(q.value(0).toDouble())
        .arg(q.value(1).toDouble())
        .arg(q.value(2).toDouble());
  }

  std::unique_ptr<ConversionCompany> c;
  docengine::ConversionEngine engine;
  int lastArticle = 500;
  platform::db::RecordsetPtr head;
  platform::db::RecordsetPtr rowsRs;
  Totals totals;
  WriterBox& t5 = totals.t5;
  WriterBox& t6 = totals.t6;
  WriterBox& t201 = totals.t201;
};

TEST_P(LineWriterTest, EachCausalPlacesTheLineOnItsParcels) {
  for (const WriterLineCase& k : kWriterLineCases) {
    SCOPED_TRACE(k.name);
    const int article = newArticle(k.lots);
    const qlonglong doc = newDocument(k.type, k.side);
    onArticle(article);
    docengine::LineState st = state(k.code, k.discount, k.quantity, k.price);
    st.vrf1 = k.supplier;
    st.MaskEdBox3 = QString::number(k.markup);
    for (int a : k.answers) Dialogs::queueAnswer(a);
    Dialogs::clearShown();
    EXPECT_EQ(write(doc, st), 0);
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
    EXPECT_EQ(rowsOf(doc), k.rows);
    EXPECT_EQ(lotsOf(article), k.lotsAfter);
    // The article's totals are the sums over its parcels, however the line ended.
    EXPECT_EQ(totalsOf(article), lotSumsOf(article));
    EXPECT_EQ(
        scalar(*c->articoli, "SELECT COUNT(*) FROM tbSituaz0 WHERE RIFORD = ?", {doc}).toInt(),
        k.commitmentsAfter);
  }
}

TEST_P(LineWriterTest, TheFirstEmptiedParcelGoesWithItsCommitmentsAndTheArticleDropsOnce) {
  const int article = newArticle({{3, 0, 0, 10}, {5, 0, 0, 12}});
  const qlonglong first =
      scalar(*c->articoli, "SELECT MIN(SQZ) FROM tbSituaz WHERE NUMERO = ?", {article})
          .toLongLong();
  // A dated commitment left on the first parcel by an order fulfilled long ago.
  insertRow(*c->articoli, "tbSituaz0",
            {{"RIFMAG", ""},
             {"NUMERO", article},
             {"SQZ", first},
             {"TIPO", "C"},
             {"RIFORD", 999},
             {"DATA", "2025-03-01T00:00:00"},
             {"QUANTITA", 0}});
  const qlonglong doc = newDocument("S", "C");
  onArticle(article);
  docengine::LineState st = state("12", false, 6, 10);
  EXPECT_EQ(write(doc, st), 0);
  EXPECT_EQ(rowsOf(doc), QStringList({"3@10", "3@12"}));
  EXPECT_EQ(scalar(*c->articoli, "SELECT COUNT(*) FROM tbSituaz WHERE SQZ = ?", {first}).toInt(),
            0);
  EXPECT_EQ(
      scalar(*c->articoli,
             "SELECT COUNT(*) FROM tbSituaz0 WHERE SQZ = ? AND COALESCE(RIFMAG, '') = ''", {first})
          .toInt(),
      0);
  EXPECT_EQ(totalsOf(article), "2/0/0");
  // The caller's rows list stands on the last row written, and its totals grew by the line.
  ASSERT_FALSE(rowsRs->eof());
  EXPECT_EQ(rowsRs->field("PREZZ_ACQU").toDouble(), 12);
  EXPECT_EQ(t6.text().toDouble(), 66);
}

// A customer commitment and a supplier order each get their dated commitment of their kind.
TEST_P(LineWriterTest, ACommitmentIsDatedWithTheDeliveryDate) {
  struct DatedCase {
    const char* code;
    const char* side;
  };
  for (const DatedCase& k : {DatedCase{"6", "C"}, DatedCase{"7", "F"}}) {
    SCOPED_TRACE(k.side);
    const int article = newArticle({{10, 0, 0, 10}});
    const qlonglong doc = newDocument("X", k.side);
    onArticle(article);
    docengine::LineState st = state(k.code, false, 4, 10);
    EXPECT_EQ(write(doc, st), 0);
    QSqlQuery q =
        c->articoli->exec("SELECT TIPO, QUANTITA, DATA FROM tbSituaz0 WHERE RIFORD = ?", {doc});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), k.side);
    EXPECT_EQ(q.value(1).toDouble(), 4);
    EXPECT_TRUE(q.value(2).toString().startsWith("2025-03-20"))
        << q.value(2).toString().toStdString();
  }
}

TEST_P(LineWriterTest, AReceiptFromTheUsualSupplierKeepsItsBreakInTheArticle) {
  const int article = newArticle({{5, 0, 0, 16.76, 200}}, {{"CODICE_CF", 200}});
  const qlonglong doc = newDocument("C", "F");
  onArticle(article);
  docengine::LineState st = state("33", true, 10, 20);
  st.vrf1 = "200";
  st.Label2 = "(2°) Prezzo";
  st.MaskEdBox3 = "10";
  st.MaskEdBox9 = "5";
  st.MaskEdBox12 = "2";
  st.MaskEdBox5 = "16.76";
  EXPECT_EQ(write(doc, st), 0);
  // Read on another connection once the line is over: the article row holds them.
  QSqlQuery q = c->articoli->exec(
      "SELECT PREZZ_LIS2, SCONTO2, SCONTO201, SCONTO205, PREZZ_ACQ2 FROM tbArticoli WHERE "
      "NUMERO = ?",
      {article});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toDouble(), 20);
  EXPECT_EQ(q.value(1).toDouble(), 10);
  EXPECT_EQ(q.value(2).toDouble(), 5);
  EXPECT_EQ(q.value(3).toDouble(), 2);
  EXPECT_EQ(q.value(4).toDouble(), 16.76);
  EXPECT_EQ(totalsOf(article), "15/0/0");
  EXPECT_EQ(lotsOf(article), QStringList{"15/0/0@16.76"});
}

TEST_P(LineWriterTest, TheSecondUnitMovesStockInBaseUnits) {
  const int article = newArticle({}, {{"FATTMOLTP", 12}, {"UNITA_MIS2", "CF"}, {"CODICE_CF", 0}});
  const qlonglong doc = newDocument("C", "F");
  onArticle(article);
  docengine::LineState st = state("33", false, 2, 120);
  st.vrf6 = "2";
  st.Combo1Enabled = true;
  EXPECT_EQ(write(doc, st), 0);
  EXPECT_EQ(totalsOf(article), "24/0/0");
  QSqlQuery q = c->moviment->exec(
      "SELECT QUANTITA, UNITA_MIS1, UNITA_MIS2 FROM tbMovvOC WHERE NUMERO_DOC = ?", {doc});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toDouble(), 2);
  EXPECT_EQ(q.value(1).toString().trimmed(), "CF");
  EXPECT_EQ(q.value(2).toDouble(), 12);
}

TEST_P(LineWriterTest, AVariantGridGivesALinePerCellOrOneWithItsColumns) {
  for (bool varVarQta : {false, true}) {
    SCOPED_TRACE(varVarQta ? "VARVARQTA" : "a line per cell");
    const int article = newArticle({}, {{"VARVARQTA", varVarQta ? 1 : 0}});
    const qlonglong doc = newDocument("C", "F");
    onArticle(article);
    docengine::LineState st = state("33", false, 5, 10);
    st.GridVar.captions = {"RED", "BLUE", ""};
    st.GridVar.seconds = {""};
    st.GridVar.cells = {{"3", "2", "0"}};
    EXPECT_EQ(write(doc, st), 0);
    QSqlQuery q = c->moviment->exec(
        "SELECT VAR, QUANTITA, VX1, VX2 FROM tbMovvOC WHERE NUMERO_DOC = ? ORDER BY SQZ", {doc});
    QStringList got;
    while (q.next())
      got << QString("%1:%2:%3:%4")
                 .arg(q.value(0).toString().trimmed())
                 .arg(q.value(1).toDouble())
                 .arg(q.value(2).toDouble())
                 .arg(q.value(3).toDouble());
    EXPECT_EQ(got, varVarQta ? QStringList{":5:3:2"} : QStringList({"RED:3:0:0", "BLUE:2:0:0"}));
    EXPECT_EQ(totalsOf(article), lotSumsOf(article));
  }
}

struct WriterPriceCase {
  const char* name;
  const char* code;
  bool dcCalc;
  bool discount;
  double price;
  double quantity;
  const char* first;   // MaskEdBox3
  const char* second;  // MaskEdBox9
  double amount;       // PREZZ_VEND
  double net;          // PREZZ_SCONT
  double totalAdded;   // added to the caller's MaskEdBox6
  const char* headerDiscount;
};

const WriterPriceCase kWriterPriceCases[] = {
    {"discount mode, amount by quantity", "12", true, true, 10, 3, "10", "", 27, 9, 27, "0"},
    {"discount mode, unit price first", "12", false, true, 10, 3, "10", "", 27, 9, 27, "0"},
    {"mark-up mode ignores the second discount", "12", false, false, 10, 1, "20", "5", 12, 12, 12,
     "0"},
    {"a quote's header discount lowers the total only", "5", false, true, 100, 1, "", "", 100, 100,
     90, "10"},
};

TEST_P(LineWriterTest, RowPricesFollowTheModeAndTheSettings) {
  for (const WriterPriceCase& k : kWriterPriceCases) {
    SCOPED_TRACE(k.name);
    core::session().DcCalc = k.dcCalc;
    const int article = newArticle({{100, 0, 0, 10}});
    const qlonglong doc = newDocument("P", "");
    onArticle(article);
    docengine::LineState st = state(k.code, k.discount, k.quantity, k.price);
    st.MaskEdBox3 = k.first;
    st.MaskEdBox9 = k.second;
    t6.setText("0");
    t201.setText(k.headerDiscount);
    EXPECT_EQ(write(doc, st), 0);
    QSqlQuery q = c->moviment->exec(
        "SELECT PREZZ_VEND, PREZZ_SCONT FROM tbMovvOC WHERE NUMERO_DOC = ?", {doc});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), k.amount);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), k.net);
    EXPECT_DOUBLE_EQ(t6.text().toDouble(), k.totalAdded);
  }
  core::session().DcCalc = false;
}

// The totals boxes of an Italian document window show their amounts with the thousands
// point: a line adds its amount to what they show, not to the figure before the point.
TEST_P(LineWriterTest, TotalsBoxesShownWithAThousandsPointTakeTheLinesAmount) {
  core::Session& s = core::session();
  const QString country = s.IsoPaese;
  s.IsoPaese = QStringLiteral("IT");
  const int article = newArticle({{100, 0, 0, 10}});
  const qlonglong doc = newDocument("P", "");
  onArticle(article);
  docengine::LineState st = state("12", true, 10, 18);
  totals.t5.setText(QStringLiteral("0,00"));
  t6.setText(QStringLiteral("2.100,00"));
  totals.t101.setText(QStringLiteral("462,00"));
  t201.setText(QStringLiteral("0"));
  EXPECT_EQ(write(doc, st), 0);
  bool ok = false;
  EXPECT_DOUBLE_EQ(core::CDblNum(t6.text(), &ok), 2280) << t6.text().toStdString();
  EXPECT_TRUE(ok);
  const double vat = core::CDblNum(totals.t101.text(), nullptr);
  EXPECT_GE(vat, 462);
  EXPECT_DOUBLE_EQ(core::CDblNum(totals.t100.text(), nullptr), 2280 + vat);
  s.IsoPaese = country;
}

TEST_P(LineWriterTest, RowTextsComeFromTheLabelsAndTheSupplierNotes) {
  EXPECT_EQ(docengine::lineListNumber("(10°) Listino", ""), 10);
  EXPECT_EQ(docengine::lineListNumber("(3°) Listino", ""), 3);
  EXPECT_EQ(docengine::lineListNumber("(3°) Listino", "Lis.Cli."), 99);
  struct WriterNoteCase {
    const char* dati;
    const char* note1;
    const char* note2;
  };
  for (const WriterNoteCase& n :
       {WriterNoteCase{"ABC+DEF", "ABC", "DEF"}, WriterNoteCase{"+DEF", "", "DEF"},
        WriterNoteCase{"ABC", "", "ABC"}}) {
    SCOPED_TRACE(n.dati);
    const int article = newArticle({});
    const qlonglong doc = newDocument("X", "F");
    onArticle(article);
    docengine::LineState st = state("7", false, 1, 10);
    st.vrfdati = n.dati;
    EXPECT_EQ(write(doc, st), 0);
    QSqlQuery q =
        c->moviment->exec("SELECT NOTE1, NOTE2 FROM tbMovvOC WHERE NUMERO_DOC = ?", {doc});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), n.note1);
    EXPECT_EQ(q.value(1).toString().trimmed(), n.note2);
  }
}

TEST_P(LineWriterTest, ANetPriceBelowZeroStopsAndZeroIsAskedForExceptOnARequestForOffers) {
  const int article = newArticle({{10, 0, 0, 10}});
  const qlonglong doc = newDocument("X", "F");
  onArticle(article);
  // Below zero in discount mode: the price field is to be corrected.
  docengine::LineState st = state("7", true, 1, -5);
  Dialogs::clearShown();
  EXPECT_EQ(write(doc, st), 0);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{"Netto negativo"});
  EXPECT_TRUE(st.focusPrice);
  EXPECT_TRUE(rowsOf(doc).isEmpty());
  st = state("7", false, 1, 0);
  Dialogs::queueAnswer(platform::ui::vbNo);
  Dialogs::clearShown();
  EXPECT_EQ(write(doc, st), 0);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{"Netto zero"});
  EXPECT_TRUE(rowsOf(doc).isEmpty());
  Dialogs::clearShown();
  st = state("4000", false, 1, 0);
  EXPECT_EQ(write(doc, st), 0);
  EXPECT_TRUE(testsupport::boxTexts().isEmpty());
  EXPECT_EQ(rowsOf(doc).size(), 1);
}

// A change typed into the caller's current row and not yet saved is saved before the line,
// so that reading the rows list again after the line loses nothing.
TEST_P(LineWriterTest, ThePendingEditOfTheCallersRowIsSavedFirst) {
  const int article = newArticle({{10, 0, 0, 10}});
  const qlonglong doc = newDocument("S", "C");
  addFirstRow(doc);
  onArticle(article);
  head = c->header("tbMovOC", doc);
  rowsRs = c->rows("tbMovvOC", doc);
  ASSERT_FALSE(rowsRs->eof());
  rowsRs->field("DESCRIZION") = "riga corretta";
  docengine::LineState st = state("12", false, 2, 10);
  EXPECT_EQ(writeOn(st, 1), 0);
  EXPECT_EQ(
      scalar(*c->moviment,
             "SELECT DESCRIZION FROM tbMovvOC WHERE NUMERO_DOC = ? AND CODICE = 'PRIMA'", {doc})
          .toString()
          .trimmed(),
      "riga corretta");
  EXPECT_EQ(rowsOf(doc), QStringList({"1@0", "2@10"}));
}

// After each line the caller's rows list shows what the document holds, on the row written last
// or on the blank row the line filled: the rows the line wrote are read by key, and the list is
// read again whole when the article's note wrote a row of its own.
TEST_P(LineWriterTest, TheCallersListShowsTheDocumentAfterEachLine) {
  const int article = newArticle({{20, 0, 0, 10}});
  c->articoli->Execute("UPDATE tbArticoli SET NOTE = 'nota articolo' WHERE NUMERO = ?", {article});
  const qlonglong doc = newDocument("S", "C");
  addFirstRow(doc);
  insertRow(*c->moviment, "tbMovvOC", {{"NUMERO_DOC", doc}, {"QUANTITA", 0}});
  const qlonglong blank =
      scalar(*c->moviment, "SELECT MAX(SQZ) FROM tbMovvOC WHERE NUMERO_DOC = ?", {doc})
          .toLongLong();
  onArticle(article);
  head = c->header("tbMovOC", doc);
  rowsRs = c->rows("tbMovvOC", doc);
  const auto shown = [](platform::db::Recordset& rs) {
    QStringList out;
    const auto& f = rs.fields();
    for (int i = 0; i < rs.visibleRowCount(); ++i)
      out << QString("%1 %2 %3 %4")
                 .arg(rs.valueAt(i, f.indexOf("SQZ")).toLongLong())
                 .arg(rs.valueAt(i, f.indexOf("CODICE")).toString().trimmed())
                 .arg(rs.valueAt(i, f.indexOf("DESCRIZION")).toString().trimmed())
                 .arg(rs.valueAt(i, f.indexOf("QUANTITA")).toDouble());
    return out;
  };
  struct ListCase {
    const char* what;
    double quantity;
    bool note;
    int rowsAfter;
    bool onTheBlankRow;
  };
  for (const ListCase& k : {ListCase{"fills the blank row", 2, false, 2, true},
                            ListCase{"adds a row", 3, false, 3, false},
                            ListCase{"adds a row and the note's", 4, true, 5, false},
                            ListCase{"adds a row again", 5, false, 6, false}}) {
    SCOPED_TRACE(k.what);
    docengine::LineState st = state("12", false, k.quantity, 10);
    st.Note = k.note;
    ASSERT_EQ(writeOn(st), 0);
    EXPECT_EQ(shown(*rowsRs), shown(*c->rows("tbMovvOC", doc)));
    EXPECT_EQ(rowsRs->RecordCount(), k.rowsAfter);
    ASSERT_FALSE(rowsRs->eof());
    const qlonglong last =
        scalar(*c->moviment, "SELECT MAX(SQZ) FROM tbMovvOC WHERE NUMERO_DOC = ?", {doc})
            .toLongLong();
    EXPECT_EQ(rowsRs->field("SQZ").toLongLong(), k.onTheBlankRow ? blank : last);
    if (k.note)
      EXPECT_EQ(rowsRs->field("DESCRIZION").toString().trimmed(), "nota articolo");
    else
      EXPECT_EQ(rowsRs->field("QUANTITA").toDouble(), k.quantity);
  }
}

// A parcel held by another workstation stops the line in its middle: nothing of it stays.
TEST_P(LineWriterTest, ALineStoppedInItsMiddleLeavesEverythingAsItWas) {
  const int article = newArticle({{3, 0, 0, 10}, {5, 0, 0, 12}});
  const qlonglong second =
      scalar(*c->articoli, "SELECT MAX(SQZ) FROM tbSituaz WHERE NUMERO = ?", {article})
          .toLongLong();
  const qlonglong doc = newDocument("S", "C");
  onArticle(article);
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst,
                           inst->connectionString(core::session().PathDitta + "ARTICOLI.mdf"),
                           "SELECT * FROM tbSituaz WHERE SQZ = " + QString::number(second), "SQZ"));
  const auto before = c->snapshot();
  t6.setText("50");
  docengine::LineState st = state("12", false, 6, 10);
  Dialogs::clearShown();
  EXPECT_EQ(write(doc, st), -1);
  EXPECT_FALSE(Dialogs::shown().empty());
  EXPECT_EQ(c->snapshot(), before);
  EXPECT_TRUE(rowsOf(doc).isEmpty());
  EXPECT_EQ(t6.text(), "50");
  EXPECT_EQ(rowsRs->RecordCount(), 0);
  holder.kill();
}

// A line whose process is killed (SIGKILL) at statements spread over the line leaves the
// article's parcels and totals, the commitments and the document's rows either as before the
// line, every table as it was, or as after the whole line; the article's row lock goes with
// the process.
TEST_P(LineWriterTest, ALineKilledInItsMiddleLeavesNothingHalfWritten) {
  if (qEnvironmentVariableIsSet(kKilledLineVariable)) {
    writeKilledLine();
    return;
  }
  // The shared catalog that holds the record locks of SQLite workstations, and the CONAI
  // materials that a delivery note's line reads, made before the child enters.
  inst->open(core::session().PathAltro + "DITTE.mdf")->Close();
  platform::db::schema::ensureTable(*inst->open(core::session().PathDitta + "ANNI.mdf"),
                                    "tbCnMateriali");
  // What a line's tables hold for its article and document.
  auto state = [&](int article, qlonglong doc) {
    return QStringList{
        rowsOf(doc).join(','), lotsOf(article).join(','), totalsOf(article),
        scalar(*c->articoli, "SELECT COUNT(*) FROM tbSituaz0 WHERE RIFORD = ?", {doc}).toString()};
  };
  auto runKilledAt = [&](int killAt, int article, qlonglong doc) {
    return testsupport::runCountingChild(
        kKilledLineVariable, {inst->rootDir(), inst->pgDatabase(), QString::number(killAt),
                              QString::number(doc), QString::number(article)});
  };
  const std::vector<WriterLot> lots{{3, 0, 0, 10}, {5, 0, 0, 12}};
  int article = newArticle(lots);
  qlonglong doc = newDocument("S", "C");
  const QStringList before = state(article, doc);
  const int statements = runKilledAt(0, article, doc);
  ASSERT_GT(statements, 10);
  const QStringList whole = state(article, doc);
  ASSERT_EQ(whole, QStringList({"3@10,3@12", "2/0/0@12", "2/0/0", "0"}));
  int written = 0;
  constexpr int kKills = 12;
  for (int i = 0; i < kKills; ++i) {
    const int killAt = 1 + i * (statements - 1) / (kKills - 1);
    SCOPED_TRACE(killAt);
    article = newArticle(lots);
    doc = newDocument("S", "C");
    const auto tables = c->snapshot();
    EXPECT_EQ(runKilledAt(killAt, article, doc), -1);
    EXPECT_TRUE(testsupport::waitForTheChildsSessions(*inst));
    const QStringList left = state(article, doc);
    if (left == whole) {
      ++written;
    } else {
      EXPECT_EQ(left, before);
      EXPECT_EQ(c->snapshot(), tables);
    }
    // The article's row is free for the next workstation.
    platform::db::RecordsetPtr lock;
    int flag = 0;
    EXPECT_EQ(core::BlockRdAdoXX(
                  c->articoli, lock,
                  "SELECT NUMERO FROM tbArticoli WHERE NUMERO = " + QString::number(article), flag),
              0);
    EXPECT_EQ(core::SBlockRdAdoXX(0, nullptr, lock, QString(), flag), 0);
  }
  // The kills fell before and after the line's commit.
  EXPECT_GT(written, 0);
  EXPECT_LT(written, kKills);
}

ZUMEL_BOTH_BACKENDS(LineWriterTest);

}  // namespace
