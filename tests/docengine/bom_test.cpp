// Bills of materials put into a document on both backends: components posted as stock
// movements (an assembly expanded one level, a load on the first parcel), components without
// stock effect after the chosen line or at the end, and the bill's note as text rows.

#include "docengine/bom.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <memory>

#include "core/session/session.h"
#include "docengine/conversion.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/widgets.h"

namespace {

using platform::db::Recordset;
using testsupport::ConversionCompany;
using testsupport::insertRow;
using testsupport::scalar;

// PADRE (24) is made of 2 A (23) and 2 of the assembly GRUPPO (20), itself 4 B (21) and 1 C
// (22); a component of PADRE whose validity has ended is never posted. A has a parcel of 10
// and one of 5, C one of 6, B none.
class BomTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    core::session().NomeUtente = "TEST";
    c = std::make_unique<ConversionCompany>(*inst);
    struct Part {
      int number;
      const char* code;
      double cost;
    };
    for (const Part& p : {Part{20, "GRUPPO", 9}, Part{21, "B", 1}, Part{22, "C", 2},
                          Part{23, "A", 3}, Part{24, "PADRE", 30}}) {
      insertRow(*c->articoli, "tbArticoli",
                {{"NUMERO", p.number},
                 {"CODICE", p.code},
                 {"DESCRIZION", p.code},
                 {"UNITA_MIS1", "PZ"},
                 {"VALUTA", 1},
                 {"PREZZ_ACQU", p.cost},
                 {"CODICE_CF", 200},
                 {"NOTE", p.number == 24 ? "Nota dell'articolo padre" : ""}});
      insertRow(*c->articoli, "tbArt",
                {{"NUMERO", p.number},
                 {"QUANTITA", p.number == 23   ? 15
                              : p.number == 22 ? 6
                                               : 0},
                 {"ORDINATO", 0},
                 {"IMPEGNATO", 0}});
    }
    for (const auto& [article, onHand] :
         {std::pair{23, 10.0}, std::pair{23, 5.0}, std::pair{22, 6.0}})
      insertRow(*c->articoli, "tbSituaz",
                {{"NUMERO", article},
                 {"CODICE_CF", 200},
                 {"PREZZ_ACQU", article == 23 ? 3 : 2},
                 {"VALUTA", 1},
                 {"QUANTITA", onHand},
                 {"ORDINATO", 0},
                 {"IMPEGNATO", 0},
                 {"DATA", "010325"}});
    insertRow(*c->articoli, "tbDist",
              {{"NUMERO", 24},
               {"CODICE", "PADRE"},
               {"STRINGA1", "Montaggio in tre fasi\nVerifica dell'albero\nCollaudo finale"},
               {"STRINGA2", ""}});
    insertRow(*c->articoli, "tbDist", {{"NUMERO", 20}, {"CODICE", "GRUPPO"}});
    struct Component {
      int parent, number;
      const char* code;
      double quantity;
      int assembly;
      QVariant ended;
    };
    for (const Component& k :
         {Component{24, 23, "A", 2, 0, QVariant()}, Component{24, 20, "GRUPPO", 2, 1, QVariant()},
          Component{24, 22, "C", 9, 0, "010125"}, Component{20, 21, "B", 4, 0, QVariant()},
          Component{20, 22, "C", 1, 0, QVariant()}})
      insertRow(*c->articoli, "tbDistt",
                {{"NUMERO", k.parent},
                 {"NUMERO1", k.number},
                 {"CODICE", k.code},
                 {"DESCRIZION", QString(QString("Componente ") + k.code)},
                 {"UNITA_MIS1", "PZ"},
                 {"QUANTITA", k.quantity},
                 {"ASSIEME", k.assembly},
                 {"DATA2", k.ended}});
    // A customer order with three rows; the second is the line the article was written as.
    auto h = Recordset::create();
    h->Open("SELECT * FROM tbMovOC WHERE 1 = 0", c->moviment);
    h->AddNew();
    h->field("NUMERO") = "50";
    h->field("DATA") = "150325";
    h->field("TIPO_CAUS") = "S";
    h->field("CLFR_CAUS") = "C";
    h->Update();
    doc = h->field("NUMERO_DOC").toLongLong();
    threeRows();
    ASSERT_EQ(engine.ApriSeekA("", "", 0, nullptr), 0);
  }
  void TearDown() override {
    c.reset();
    DocumentTest::TearDown();
  }

  // The order's three rows; the second is the line PADRE was written as.
  void threeRows() {
    for (const char* code : {"PRIMA", "PADRE", "ULTIMA"})
      insertRow(*c->moviment, "tbMovvOC",
                {{"NUMERO_DOC", doc},
                 {"CODICE", code},
                 {"DESCRIZION", code},
                 {"QUANTITA", QString(code) == "PADRE" ? 3 : 1}});
  }

  // The order's rows as "CODICE/QUANTITA".
  QStringList rowTexts() {
    QSqlQuery q = c->moviment->exec(
        "SELECT CODICE, QUANTITA, DESCRIZION FROM tbMovvOC WHERE NUMERO_DOC = ? ORDER BY SQZ",
        {doc});
    QStringList out;
    while (q.next())
      out << (q.value(0).toString().isEmpty()
                  ? q.value(2).toString()
                  : q.value(0).toString() + "/" + QString::number(q.value(1).toDouble()));
    return out;
  }
  QString stock(int article) {
    QStringList parcels;
    QSqlQuery q =
        c->articoli->exec("SELECT QUANTITA FROM tbSituaz WHERE NUMERO = ? ORDER BY SQZ", {article});
    while (q.next()) parcels << QString::number(q.value(0).toDouble());
    return QString::number(
               scalar(*c->articoli, "SELECT QUANTITA FROM tbArt WHERE NUMERO = ?", {article})
                   .toDouble()) +
           " [" + parcels.join(' ') + "]";
  }
  // Posts the components of PADRE into the order, on one posting connection.
  void post(const QString& direction, double quantity, int parent = 24) {
    auto rowsRs = c->rows("tbMovvOC", doc);
    auto cn = docengine::openStockPosting(engine, {rowsRs});
    auto head = Recordset::create();
    head->Open("SELECT * FROM " + docengine::postingTable(cn, *c->header("tbMovOC", doc)) +
                   " WHERE NUMERO_DOC = ?",
               cn, platform::db::adOpenKeyset, platform::db::adLockOptimistic, {doc});
    auto rows = Recordset::create();
    rows->Open("SELECT * FROM " + docengine::postingTable(cn, *rowsRs) + " WHERE 1 = 0", cn);
    platform::db::RecordsetPtr clone;
    docengine::EsegueDist(engine, 2, direction, "", quantity, parent, nullptr, head, rows, clone,
                          cn);
  }
  // The window's cursors on the order and on the line of PADRE, as the line writer leaves them.
  void onParentLine(platform::db::RecordsetPtr& head, platform::db::RecordsetPtr& rows) {
    head = c->header("tbMovOC", doc);
    rows = c->rows("tbMovvOC", doc);
    rows->MoveNext();
    auto article = Recordset::create();
    article->Open("SELECT * FROM tbArticoli WHERE NUMERO = 24", c->articoli);
    engine.DatSeekA->setRecordset(article);
  }

  std::unique_ptr<ConversionCompany> c;
  docengine::ConversionEngine engine;
  qlonglong doc = 0;
};

TEST_P(BomTest, UnloadExpandsTheAssemblyOneLevel) {
  post("S", 3);
  // 6 A from the first parcel, 24 B from a new parcel that goes negative, 6 C (the parcel is
  // emptied and goes); no row for the assembly, none for the ended component.
  EXPECT_EQ(rowTexts(), (QStringList{"PRIMA/1", "PADRE/3", "ULTIMA/1", "A/6", "B/24", "C/6"}));
  EXPECT_EQ(stock(23), "9 [4 5]");
  EXPECT_EQ(stock(21), "-24 [-24]");
  EXPECT_EQ(stock(22), "0 []");
  EXPECT_TRUE(testsupport::boxTexts().isEmpty());
}

TEST_P(BomTest, LoadGoesWholeOnTheFirstParcel) {
  post("C", 2);
  // The assembly is loaded as an article.
  EXPECT_EQ(rowTexts(), (QStringList{"PRIMA/1", "PADRE/3", "ULTIMA/1", "A/4", "GRUPPO/4"}));
  EXPECT_EQ(stock(23), "19 [14 5]");
  EXPECT_EQ(stock(20), "4 [4]");
}

TEST_P(BomTest, ArticleWithoutComponentsInForceWritesNothing) {
  c->articoli->Execute("UPDATE tbDistt SET DATA2 = '010125' WHERE NUMERO = 24");
  const auto before = c->snapshot();
  post("S", 3);
  EXPECT_EQ(c->snapshot(), before);
  EXPECT_TRUE(testsupport::boxTexts().isEmpty());
}

TEST_P(BomTest, ComponentsAndNotesFollowTheLineOrTheDocument) {
  struct Case {
    const char* name;
    int dolly2;
    bool materials;  // MaterDist, else NoteDist with the tool "Distinta Base"
    QStringList rows;
  };
  for (const Case& k : {Case{"components after the line",
                             -1,
                             true,
                             {"PRIMA/1", "PADRE/3", "A/6", "GRUPPO/6", "ULTIMA/1"}},
                        Case{"components at the end",
                             0,
                             true,
                             {"PRIMA/1", "PADRE/3", "ULTIMA/1", "A/6", "GRUPPO/6"}},
                        Case{"bill note after the line",
                             -1,
                             false,
                             {"PRIMA/1", "PADRE/3", "Montaggio in tre fasi", "Verifica dell'albero",
                              "Collaudo finale", "ULTIMA/1"}}}) {
    SCOPED_TRACE(k.name);
    // The rows keep their order by SQZ: a fresh order of the three rows for each case.
    c->moviment->Execute("DELETE FROM tbMovvOC WHERE NUMERO_DOC = ?", {doc});
    threeRows();
    platform::db::RecordsetPtr head, rows;
    onParentLine(head, rows);
    if (k.materials) {
      docengine::MaterDist(engine, head, rows, k.dolly2, "6", 3);
    } else {
      engine.DistintaBase = true;
      docengine::NoteDist(engine, head, rows, k.dolly2, "6");
    }
    EXPECT_EQ(rowTexts(), k.rows);
  }
  // The bill keeps its note as stored.
  EXPECT_EQ(scalar(*c->articoli, "SELECT STRINGA1 FROM tbDist WHERE NUMERO = 24").toString(),
            "Montaggio in tre fasi\nVerifica dell'albero\nCollaudo finale");
}

TEST_P(BomTest, NotesThatWriteOneRowOrNone) {
  struct Case {
    const char* name;
    bool articleNote;
    int language;  // the tool "Lingua": 1 "Inglese", whose note is empty
    QStringList added;
  };
  for (const Case& k : {Case{"the article's note", true, 0, {"Nota dell'articolo padre"}},
                        Case{"an empty note of the bill", false, 1, {}}}) {
    SCOPED_TRACE(k.name);
    platform::db::RecordsetPtr head, rows;
    onParentLine(head, rows);
    const QStringList before = rowTexts();
    engine.Note = k.articleNote;
    engine.DistintaBase = !k.articleNote;
    engine.Lingua = k.language;
    docengine::NoteDist(engine, head, rows, 0, "6");
    EXPECT_EQ(rowTexts(), before + k.added);
    c->moviment->Execute("DELETE FROM tbMovvOC WHERE NUMERO_DOC = ? AND CODICE IS NULL", {doc});
  }
}

ZUMEL_BOTH_BACKENDS(BomTest);

}  // namespace
