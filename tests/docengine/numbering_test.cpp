// Numbers of new records on both backends: keys with and without gaps, the visible order
// numbers of the working year and series (an order of last year entered late changes
// nothing), two workstations numbering at the same moment, and what the newest record gives
// back beside the number.

#include "docengine/numbering.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <memory>
#include <vector>

#include "core/session/session.h"
#include "docengine/documents.h"
#include "docengine/schema.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"

namespace {

using platform::db::Backend;
using platform::db::Connection;
namespace schema = platform::db::schema;

struct NumberingOrder {
  int numero;
  const char* bis;
  const char* data;
};

class NumberingDb : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    core::session().AnnoSuff = "25";
    core::session().NumeroBis = "";
  }

  QString path(const char* family) { return core::session().PathDitta + family + ".mdf"; }
  // The customer orders, written afresh in key order.
  QString orders(const std::vector<NumberingOrder>& rows) {
    auto cn = inst->open(path("MOVIMENT"));
    schema::ensureTable(*cn, "tbMovOC");
    cn->Execute("DELETE FROM tbMovOC");
    cn->Execute("DELETE FROM " + docengine::numberReservationTable());
    for (const NumberingOrder& o : rows)
      cn->Execute("INSERT INTO tbMovOC (NUMERO, NUMEROBIS, DATA, NOMIN_CF) VALUES (?, ?, ?, ?)",
                  {o.numero, o.bis, o.data, "  Rossi  "});
    return inst->connectionString(path("MOVIMENT"));
  }
  qlonglong next(const QString& cs, const QString& table, const QString& key, int gap = 0,
                 int series = 0) {
    QString k = key, extra, date;
    int packages = 0;
    return docengine::RifRec00(cs, table, k, extra, packages, date, gap, series);
  }
};

TEST_P(NumberingDb, KeysAndGaps) {
  struct KeyGapCase {
    const char* name;
    std::vector<int> keys;
    int gap;
    qlonglong expected;
  };
  const std::vector<KeyGapCase> keyGapCases = {
      {"EmptyTable", {}, 0, 1},          {"Newest", {3, 9, 4}, 0, 10},
      {"HighestGap", {10, 9, 7}, -1, 8}, {"NoGap", {5, 4, 3}, -1, 6},
      {"EmptyWithGapOption", {}, -1, 1},
  };
  auto cn = inst->open(path("ARTICOLI"));
  schema::ensureTable(*cn, "tbArt");
  const QString cs = inst->connectionString(path("ARTICOLI"));
  for (const KeyGapCase& c : keyGapCases) {
    SCOPED_TRACE(c.name);
    cn->Execute("DELETE FROM tbArt");
    for (int k : c.keys) cn->Execute("INSERT INTO tbArt (NUMERO) VALUES (?)", {k});
    EXPECT_EQ(next(cs, "tbArt", "NUMERO", c.gap), c.expected);
  }
}

TEST_P(NumberingDb, OrderNumbersOfTheWorkingYearAndSeries) {
  struct OrderNumberCase {
    const char* name;
    std::vector<NumberingOrder> rows;
    const char* numeroBis;
    int series;
    qlonglong expected;
  };
  const std::vector<OrderNumberCase> orderNumberCases = {
      {"EmptyTable", {}, "", 0, 1},
      {"FirstOfTheNewYear", {{56, "", "291224"}, {57, "", "301224"}}, "", 0, 1},
      // The newest order is of last year, entered late: the year goes on from 3.
      {"LastYearsOrderEnteredLate",
       {{1, "", "100125"}, {2, "", "110125"}, {3, "", "120125"}, {57, "", "301224"}},
       "",
       0,
       4},
      {"HighestNotNewest", {{7, "", "100125"}, {2, "", "110125"}}, "", 0, 8},
      {"DefaultSeries", {{1, "A", "100125"}, {2, "B", "100125"}, {5, "A", "110125"}}, "B", -1, 3},
      {"NewSeries", {{1, "A", "100125"}}, "C", -1, 1},
  };
  for (const OrderNumberCase& c : orderNumberCases) {
    SCOPED_TRACE(c.name);
    core::session().NumeroBis = c.numeroBis;
    const QString cs = orders(c.rows);
    EXPECT_EQ(next(cs, "tbMovOC", "NUMERO_DOC", 0, c.series), c.expected);
  }
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

// The order tables keep NUMERO as text: a number with letters in front is read from a
// position, a number past the limit of the leading digits gives the newest key + 1.
TEST_P(NumberingDb, TextNumbersPrefixesAndTheLimit) {
  struct TextNumberCase {
    const char* name;
    const char* numero;
    const char* key;
    qlonglong expected;  // 0: the newest record's NUMERO_DOC + 1
    const char* keyAfter;
  };
  const std::vector<TextNumberCase> textNumberCases = {
      {"BeginsWithALetter", "A12", "NUMERO_DOC", 1, "NUMERO_DOC"},
      {"DigitsThenASlashAndALetter", "123/B", "NUMERO_DOC", 124, "NUMERO_DOC"},
      {"LettersBeforeThePosition", "AB45", "NUMERO_DOC*3", 46, "AB"},
      {"JustBelowTheLimit", "2147482", "NUMERO_DOC", 2147483, "NUMERO_DOC"},
      {"PastTheLimit", "2147483", "NUMERO_DOC", 0, "NUMERO_DOC"},
  };
  for (const TextNumberCase& c : textNumberCases) {
    SCOPED_TRACE(c.name);
    const QString cs = orders({});
    auto cn = inst->open(path("MOVIMENT"));
    cn->Execute("INSERT INTO tbMovOC (NUMERO, NUMEROBIS, DATA) VALUES (?, '', '100125')",
                {c.numero});
    qlonglong expected = c.expected;
    {
      QSqlQuery q = cn->exec("SELECT NUMERO_DOC, NUMERO FROM tbMovOC");
      ASSERT_TRUE(q.next());
      EXPECT_EQ(q.value(1).toString(), c.numero);  // kept as written
      if (!expected) expected = q.value(0).toLongLong() + 1;
    }
    QString key = c.key, extra, date;
    int packages = 0;
    EXPECT_EQ(docengine::RifRec00(cs, "tbMovOC", key, extra, packages, date, 0, 0), expected);
    EXPECT_EQ(key, c.keyAfter);
  }
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

// Two workstations ask for the next order number before either has saved its order: they
// get different numbers, and the numbering goes on after both.
TEST_P(NumberingDb, TwoWorkstationsGetDifferentNumbers) {
  const QString first = orders({{1, "", "100125"}, {2, "", "110125"}});
  auto info = platform::db::ConnectionInfo::parse(first);
  info.applicationName = "Zumel/SECOND@workstation2";
  const QString second = info.toString();
  const qlonglong a = next(first, "tbMovOC", "NUMERO_DOC");
  const qlonglong b = next(second, "tbMovOC", "NUMERO_DOC");
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
  auto cnB = Connection::create();
  cnB->Open(second);
  cnB->Execute("INSERT INTO tbMovOC (NUMERO, DATA) VALUES (?, ?)", {b, "120125"});
  auto cnA = Connection::create();
  cnA->Open(first);
  cnA->Execute("INSERT INTO tbMovOC (NUMERO, DATA) VALUES (?, ?)", {a, "120125"});
  EXPECT_EQ(next(second, "tbMovOC", "NUMERO_DOC"), 5);
  EXPECT_EQ(next(first, "tbMovOC", "NUMERO_DOC"), 6);
}

TEST_P(NumberingDb, NewestRecordGivesItsValuesBack) {
  const QString cs = orders({{1, "", "100125"}, {2, "", "150325"}});
  auto cn = inst->open(path("MOVIMENT"));
  cn->Execute("UPDATE tbMovOC SET COLLPES1 = 1 WHERE NUMERO = '2'");
  QString key = "NUMERO_DOC", extra = "NOMIN_CF", date = "x";
  int packages = -1;
  EXPECT_EQ(docengine::RifRec00(cs, "tbMovOC", key, extra, packages, date, 0, 0), 3);
  EXPECT_EQ(extra, "Rossi");
  EXPECT_EQ(packages, 1);
  EXPECT_EQ(date, "15-03-25");
  // An empty table clears the extra field and the packages flag.
  const QString empty = orders({});
  extra = "NOMIN_CF";
  packages = -1;
  EXPECT_EQ(docengine::RifRec00(empty, "tbMovOC", key, extra, packages, date, 0, 0), 1);
  EXPECT_EQ(extra, "");
  EXPECT_EQ(packages, 0);
}

// A run (a fulfilment) numbering a new record in its own transaction passes the number a
// window gave out to a record not yet saved, and records its own: the window's next number
// comes after it, unless the run was rolled back. Tables no window numbers ahead keep the
// run's number.
TEST_P(NumberingDb, ARunPassesTheNumbersWindowsGaveOut) {
  struct Case {
    const char* name;
    const char* family;
    const char* table;
    bool windowFirst;  // a window gave a number out before the run
    qlonglong runs;    // the run's own number (the last one + 1)
    bool saved;        // the run is committed
    qlonglong taken;
    qlonglong windowNext;  // the window's next number, 0: the table has no window numbering
  };
  const Case cases[] = {
      {"order after a window's number", "MOVIMENT", "tbMovOC", true, 3, true, 4, 5},
      {"order past the window's numbers", "MOVIMENT", "tbMovOC", true, 9, true, 9, 10},
      {"order of a run rolled back", "MOVIMENT", "tbMovOC", true, 3, false, 4, 4},
      {"order without a window's number", "MOVIMENT", "tbMovOC", false, 3, true, 3, 4},
      {"production quote after a window's number", "COMMESSE", "tbPrv25", true, 1, true, 2, 3},
      {"sale movement", "MOVIMENT", "tbMov25", false, 7, true, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString cs = orders({{1, "", "100125"}, {2, "", "110125"}});
    auto cn = inst->open(path(c.family));
    schema::ensureTable(*cn, c.table);
    cn->Execute("DELETE FROM " + docengine::numberReservationTable());
    const auto window = [&]() -> qlonglong {
      if (QLatin1String(c.table) == QLatin1String("tbPrv25"))
        return docengine::newProductionQuoteNumber(cn->ConnectionString(), c.table).number;
      return docengine::newOrderNumber(cs, 6).number;
    };
    if (c.windowFirst) window();
    {
      platform::db::TransactionScope tx(cn);
      EXPECT_EQ(docengine::passNumbersGivenOut(cn, c.table, "", c.runs), c.taken);
      if (c.saved) tx.commit();
    }
    if (c.windowNext > 0) {
      EXPECT_EQ(window(), c.windowNext);
    }
  }
}

ZUMEL_BOTH_BACKENDS(NumberingDb);

}  // namespace
