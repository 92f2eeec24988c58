// Undo of an order row's stock effects on both backends: the parcel it is taken back from,
// the article's totals, the row's dated commitment and the messages, for the cases that
// matter; an undo stopped at the split-parcels question changes nothing; and a customer-order
// row written and undone leaves stock, parcels and commitments exactly as they were.

#include "docengine/lineundo.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <memory>
#include <vector>

#include "core/session/session.h"
#include "docengine/conversion.h"
#include "docengine/stock.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/widgets.h"

namespace {

using platform::db::Recordset;
using platform::ui::Dialogs;
using testsupport::ConversionCompany;
using testsupport::insertRow;
using testsupport::scalar;

// A parcel of the case's article: supplier, price, on hand, ordered, committed, and how much of
// its ordered or committed quantity is the row's own dated commitment.
struct UndoParcel {
  // Stored as the parcel's CODICE_CF. The cases use 200, which is also the party on the supplier
  // order's head.
  int supplier;
  double price;
  double onHand, ordered, committed;
  // When not zero, a tbSituaz0 row is added for this amount, of type "F" if the parcel has an
  // ordered quantity and "C" otherwise.
  double ofRow;
};

// One undo, from the stock before it to the stock after it. The first part describes the document
// row and the parcels to insert, the rest what must be left and which boxes must have been shown.
// Fields are filled by position, so a new one belongs at the end with a default, as `markup` has.
struct UndoCase {
  const char* name;
  // "7" puts the document in the supplier order tables; any other value puts it in the customer
  // order tables. It is also handed to the undo as the document code.
  const char* vrf;
  // An empty type stands for a head without a causal, which makes the undo ask whether to go on.
  const char* type;  // the head's TIPO_CAUS and CLFR_CAUS
  const char* side;
  double quantity;
  // Written to UNITA_MIS2. With 0 the quantity must be taken back as it is: 4 pieces undo 4, not
  // 0.
  double unitFactor;
  double cost;       // the row's PREZZ_ORIG
  double unitPrice;  // PREZZ_VEND = unit price x quantity
  std::vector<UndoParcel> parcels;
  // Sets both the row's SQZART and the session's FrzMovOrd; with 0 the parcel has to be found by
  // the undo itself.
  int boundParcel;  // 1-based parcel the row is bound to with FrzMovOrd, 0 none
  // Queued before the call and given to the questions in the order they are asked.
  std::vector<int> answers;
  // -1 when the row may be deleted, including a row deleted without touching stock; 0 when the
  // operator's answer stopped the undo.
  int result;
  QStringList parcelsAfter;  // "price:on hand/ordered/committed" in parcel order
  QString totalsAfter;       // the article's "on hand/ordered/committed"
  // What is left of the row's dated commitments in tbSituaz0, summed over the parcels.
  double rowCommitmentAfter;
  // Dictionary numbers of the boxes shown, in order. The test turns the texts back into numbers.
  QStringList messages;
  bool markup = false;  // the head's RICARSCON: the first parcel that gives is taken
};

class LineUndoTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    core::session().NomeUtente = "TEST";
    // The texts must match those in the map the test uses to recognise the boxes. Number 254
    // appears inside the box of 76, between square brackets.
    openDictionary({{76, "Causale assente"},
                    {249, "Troppe partite: continuare?"},
                    {250, "Articolo assente"},
                    {251, "Nessuna partita corrispondente"},
                    {252, "Giacenza insufficiente"},
                    {254, "Causale di magazzino"}});
    c = std::make_unique<ConversionCompany>(*inst);
  }
  void TearDown() override {
    c.reset();
    // The session outlives the test, so a binding set by a case is taken off here, even when a
    // failed assertion ended the test early.
    core::session().FrzMovOrd = false;
    DocumentTest::TearDown();
  }

  // Undoes the row `index` of a document as the order window does before deleting it.
  int undo(const QString& head, const QString& rows, qlonglong doc, const QString& vrf,
           int index = 0) {
    // The head and rows are opened anew for each undo, so they show what the database holds at
    // that moment.
    auto h = c->header(head, doc);
    auto r = c->rows(rows, doc);
    for (int i = 0; i < index; ++i) r->MoveNext();
    docengine::ConversionEngine engine;
    // The engine is opened before the undo uses it, and its Tag must be empty again when the undo
    // returns.
    EXPECT_EQ(engine.ApriSeekA("", "", 0, nullptr), 0);
    const int result = docengine::CancArtt(engine, vrf, h, r);
    EXPECT_TRUE(engine.Tag.isEmpty());
    return result;
  }

  // Adds a document head and returns its key. The WHERE 1 = 0 opens the table without reading a
  // row, just to add one; NUMERO_DOC is not among the values given, so after Update it holds the
  // key the database assigned.
  qlonglong order(const QString& table, const QVariantMap& head) {
    auto rs = Recordset::create();
    rs->Open("SELECT * FROM " + table + " WHERE 1 = 0", c->moviment);
    rs->AddNew();
    for (auto it = head.begin(); it != head.end(); ++it) rs->field(it.key()) = it.value();
    rs->Update();
    return rs->field("NUMERO_DOC").toLongLong();
  }

  // Lists the article's parcels by SQZ, the order in which they were inserted, so the strings can
  // be compared by position. A parcel created by the undo comes last, and one that was removed is
  // simply absent.
  QStringList parcelsOf(int article) {
    QSqlQuery q = c->articoli->exec(
        "SELECT PREZZ_ACQU, QUANTITA, ORDINATO, IMPEGNATO FROM tbSituaz WHERE NUMERO = ? "
        "ORDER BY SQZ",
        {article});
    QStringList out;
    while (q.next())
      out << QString("%1:%2/%3/%4")
                 .arg(q.value(0).toDouble())
                 .arg(q.value(1).toDouble())
                 .arg(q.value(2).toDouble())
                 .arg(q.value(3).toDouble());
    return out;
  }
  // "none" tells an article without a totals row from one whose totals are all zero.
  QString totalsOf(int article) {
    QSqlQuery q = c->articoli->exec(
        "SELECT QUANTITA, ORDINATO, IMPEGNATO FROM tbArt WHERE NUMERO = ?", {article});
    return q.next() ? QString("%1/%2/%3")
                          .arg(q.value(0).toDouble())
                          .arg(q.value(1).toDouble())
                          .arg(q.value(2).toDouble())
                    : QString("none");
  }

  std::unique_ptr<ConversionCompany> c;
};

// A parcel left with nothing is removed: ordered 10 less 10 gives an empty list. With parcels at 3
// and 2 and a cost of 2, the second gives the quantity: 12 - 10 = 2. If no parcel fits, one is
// created at the row's cost with -10. Too little stock warns but goes on: 4 - 10 = -6. Two parcels
// at the same price differ by their key alone, so the bound row must empty the second. Answering
// No to the split over seven parcels leaves them all at 1.
const UndoCase kUndoCases[] = {
    {"supplier order row on its only parcel",
     "7",
     "X",
     "F",
     10,
     1,
     5,
     5,
     {{200, 5, 0, 10, 0, 10}},
     0,
     {},
     -1,
     {},
     "0/0/0",
     0,
     {}},
    {"customer order row on the parcel at its cost",
     "6",
     "X",
     "C",
     10,
     1,
     2,
     4,
     {{200, 3, 0, 0, 3, 0}, {200, 2, 0, 0, 12, 10}},
     0,
     {},
     -1,
     {"3:0/0/3", "2:0/0/2"},
     "0/0/5",
     0,
     {}},
    {"customer order row of an article without parcels",
     "6",
     "X",
     "C",
     10,
     1,
     2,
     4,
     {},
     0,
     {},
     -1,
     {"2:0/0/-10"},
     "0/0/-10",
     0,
     {}},
    {"customer order row whose parcels cannot be chosen",
     "6",
     "X",
     "C",
     10,
     1,
     2,
     4,
     {{200, 3, 5, 0, 0, 0}},
     0,
     {},
     -1,
     {"3:5/0/0", "2:0/0/-10"},
     "5/0/-10",
     0,
     {"251"}},
    {"load undone beyond the free stock",
     "6",
     "C",
     "F",
     10,
     1,
     2,
     2,
     {{200, 2, 4, 0, 0, 0}},
     0,
     {},
     -1,
     {"2:-6/0/0"},
     "-6/0/0",
     0,
     {"252"}},
    {"unit factor 0 counts as 1",
     "7",
     "X",
     "F",
     4,
     0,
     5,
     5,
     {{200, 5, 0, 4, 0, 4}},
     0,
     {},
     -1,
     {},
     "0/0/0",
     0,
     {}},
    {"row bound to its parcel",
     "6",
     "X",
     "C",
     5,
     1,
     2,
     4,
     {{200, 2, 0, 0, 5, 0}, {200, 2, 0, 0, 5, 5}},
     2,
     {},
     -1,
     {"2:0/0/5"},
     "0/0/5",
     0,
     {}},
    {"many split parcels, stopped",
     "6",
     "X",
     "C",
     10,
     1,
     2,
     4,
     {{200, 2, 0, 0, 1, 1},
      {200, 2, 0, 0, 1, 1},
      {200, 2, 0, 0, 1, 1},
      {200, 2, 0, 0, 1, 1},
      {200, 2, 0, 0, 1, 1},
      {200, 2, 0, 0, 1, 1},
      {200, 2, 0, 0, 1, 1}},
     0,
     {platform::ui::vbNo},
     0,
     {"2:0/0/1", "2:0/0/1", "2:0/0/1", "2:0/0/1", "2:0/0/1", "2:0/0/1", "2:0/0/1"},
     "0/0/7",
     7,
     {"249", "251"},
     true},
    {"missing causal, kept",
     "6",
     "",
     "C",
     10,
     1,
     2,
     4,
     {{200, 2, 0, 0, 10, 10}},
     0,
     {platform::ui::vbNo},
     0,
     {"2:0/0/10"},
     "0/0/10",
     10,
     {"76"}},
    {"missing causal, deleted as it is",
     "6",
     "",
     "C",
     10,
     1,
     2,
     4,
     {{200, 2, 0, 0, 10, 10}},
     0,
     {platform::ui::vbYes},
     -1,
     {"2:0/0/10"},
     "0/0/10",
     10,
     {"76"}},
};

// Builds the stock and document of each case, undoes the row, and compares four things: parcels,
// article totals, the row's dated commitment and the boxes. The cases share one company and run
// one after the other.
TEST_P(LineUndoTest, RowEffectsAreTakenBackFromTheRightParcel) {
  int article = 40;
  for (const UndoCase& k : kUndoCases) {
    SCOPED_TRACE(k.name);
    // Each case gets an article of its own, from 41 up, so the parcels and commitments left by one
    // case cannot be chosen in the next.
    ++article;
    const QString code = QString("ART%1").arg(article);
    insertRow(*c->articoli, "tbArticoli",
              {{"NUMERO", article}, {"CODICE", code}, {"DESCRIZION", k.name}, {"VALUTA", 1}});
    // The totals are summed from the parcels, so both agree before the undo and a difference
    // afterwards comes from the undo. For the second case committed is 3 + 12 = 15, which becomes
    // 5.
    double onHand = 0, ordered = 0, committed = 0;
    for (const UndoParcel& p : k.parcels) {
      onHand += p.onHand;
      ordered += p.ordered;
      committed += p.committed;
    }
    insertRow(*c->articoli, "tbArt",
              {{"NUMERO", article},
               {"QUANTITA", onHand},
               {"ORDINATO", ordered},
               {"IMPEGNATO", committed}});
    const bool supplier = QString(k.vrf) == "7";
    const QString head = supplier ? "tbMovOF" : "tbMovOC";
    const QString rows = supplier ? "tbMovvOF" : "tbMovvOC";
    // The delivery date is the same day as the dated commitments inserted below, 20 March 2025.
    const qlonglong doc = order(head, {{"NUMERO", QString::number(article)},
                                       {"DATA", "010325"},
                                       {"DATACONS", "200325"},
                                       {"CODICE_CF", supplier ? 200 : 120},
                                       {"TIPO_CAUS", k.type},
                                       {"CLFR_CAUS", k.side},
                                       {"RICARSCON", k.markup ? 1 : 0}});
    QList<qlonglong> keys;
    for (const UndoParcel& p : k.parcels) {
      insertRow(*c->articoli, "tbSituaz",
                {{"NUMERO", article},
                 {"CODICE_CF", p.supplier},
                 {"PREZZ_ACQU", p.price},
                 {"VALUTA", 1},
                 {"QUANTITA", p.onHand},
                 {"ORDINATO", p.ordered},
                 {"IMPEGNATO", p.committed},
                 {"DATA", "010325"},
                 {"VAR", ""},
                 {"VAR1", ""}});
      // The highest SQZ is the parcel just inserted, as nothing else adds parcels meanwhile. The
      // keys stay in the order of the case's parcels, which is what boundParcel counts in.
      keys << scalar(*c->articoli, "SELECT MAX(SQZ) FROM tbSituaz").toLongLong();
      // A parcel without a share of this row gets no dated commitment, so its quantities belong to
      // other documents.
      if (p.ofRow != 0)
        insertRow(*c->articoli, "tbSituaz0",
                  {{"RIFMAG", ""},
                   {"NUMERO", article},
                   {"SQZ", keys.last()},
                   {"TIPO", QString(p.ordered != 0 ? "F" : "C")},
                   {"RIFORD", doc},
                   {"DATA", "2025-03-20T00:00:00"},
                   {"QUANTITA", p.ofRow}});
    }
    // PREZZ_VEND holds the amount of the whole row, not the unit price: 4 x 10 = 40. SQZART is 0
    // for a row that is not bound; otherwise it is the key of parcel boundParcel - 1 in the
    // zero-based list.
    insertRow(*c->moviment, rows,
              {{"NUMERO_DOC", doc},
               {"NUMERO", article},
               {"CODICE", code},
               {"QUANTITA", k.quantity},
               {"UNITA_MIS2", k.unitFactor},
               {"PREZZ_ORIG", k.cost},
               {"PREZZ_ACQU", k.cost},
               {"PREZZ_VEND", k.unitPrice * k.quantity},
               {"VALUTA", 1},
               {"CODICE_CF", 0},
               {"SQZART", k.boundParcel > 0 ? keys.at(k.boundParcel - 1) : 0}});
    // Assigned for every case, true or false, so a bound case does not affect the ones after it.
    core::session().FrzMovOrd = k.boundParcel > 0;
    // Boxes of the previous case are dropped first, so the messages compared below belong to this
    // one.
    Dialogs::clearShown();
    for (int a : k.answers) Dialogs::queueAnswer(a);
    EXPECT_EQ(undo(head, rows, doc, k.vrf), k.result);
    EXPECT_EQ(parcelsOf(article), k.parcelsAfter);
    EXPECT_EQ(totalsOf(article), k.totalsAfter);
    // SUM over no rows gives null, and COALESCE turns it into the 0 expected when the commitment
    // is gone.
    EXPECT_EQ(scalar(*c->articoli,
                     "SELECT COALESCE(SUM(QUANTITA), 0) FROM tbSituaz0 WHERE RIFORD = ? AND "
                     "NUMERO = ?",
                     {doc, article})
                  .toDouble(),
              k.rowCommitmentAfter);
    QStringList numbers;
    // Box 76 is recognised by its full text, including the line breaks and the bracketed second
    // text.
    const std::map<QString, QString> byText{{"Causale assente\r\n\r\n[Causale di magazzino]", "76"},
                                            {"Troppe partite: continuare?", "249"},
                                            {"Nessuna partita corrispondente", "251"},
                                            {"Giacenza insufficiente", "252"}};
    // A text not in the map is kept as it is, so an unexpected box shows its wording in the
    // failure.
    for (const QString& t : testsupport::boxTexts())
      numbers << (byText.count(t) ? byText.at(t) : t);
    EXPECT_EQ(numbers, k.messages);
  }
}

// A customer-order row is written as the line writer posts it (commitment on the parcel of its
// cost, in the article's totals and in the dated commitments) and undone: every stock table is
// as it was before the row was written.
TEST_P(LineUndoTest, CustomerOrderRowWrittenAndUndoneLeavesStockAsItWas) {
  const qlonglong doc = order("tbMovOC", {{"NUMERO", "40"},
                                          {"DATA", "010325"},
                                          {"DATACONS", "200325"},
                                          {"CODICE_CF", ConversionCompany::kCustomer2},
                                          {"CODICE_CAUS", 10},
                                          {"TIPO_CAUS", "X"},
                                          {"CLFR_CAUS", "C"}});
  insertRow(*c->moviment, "tbMovvOC",
            {{"NUMERO_DOC", doc},
             {"NUMERO", ConversionCompany::kScrew},
             {"CODICE", "VITE8"},
             {"QUANTITA", 6},
             {"PREZZ_ORIG", 0.11},
             {"PREZZ_ACQU", 0.11},
             {"PREZZ_VEND", 1.8},
             {"VALUTA", 1},
             {"CODICE_CF", 0}});
  // Taken when the document and its row exist but stock has not been touched yet; this is the
  // state the undo has to restore.
  const auto before = c->snapshot();

  const qlonglong a3 = c->parcel("A3");
  // The commitment of 6 is posted by hand in three places: the article's totals, parcel A3 and,
  // through BlockDB0, the dated commitments. All three must carry the same quantity, or the undo
  // could not bring them back to the snapshot.
  c->articoli->Execute("UPDATE tbArt SET IMPEGNATO = IMPEGNATO + 6 WHERE NUMERO = ?",
                       {ConversionCompany::kScrew});
  c->articoli->Execute("UPDATE tbSituaz SET IMPEGNATO = IMPEGNATO + 6 WHERE SQZ = ?", {a3});
  QString date = "200325";
  platform::db::RecordsetPtr rs;
  ASSERT_EQ(
      docengine::BlockDB0("", ConversionCompany::kScrew, a3, "C", doc, date, c->articoli, rs, 6),
      0);
  // Proves that the posting changed the snapshot; without it the comparison after the undo could
  // pass although nothing had happened.
  ASSERT_NE(c->snapshot(), before);

  // On failure the texts of the boxes are printed, since they say why the undo stopped.
  EXPECT_EQ(undo("tbMovOC", "tbMovvOC", doc, "6"), -1)
      << testsupport::boxTexts().join("\n").toStdString();
  EXPECT_EQ(c->snapshot(), before);
  // The parcel covers the row exactly, so neither a warning nor a question may appear.
  EXPECT_TRUE(testsupport::boxTexts().isEmpty());
}

// Runs both tests of the fixture on each of the two backends.
ZUMEL_BOTH_BACKENDS(LineUndoTest);

}  // namespace
