// Document kinds and their tables, deposit suffixes of the stock tables, the two-character
// document code and references, date texts and the rows that carry no article.

#include "docengine/documents.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "core/session/session.h"
#include "tests/support/printers.h"

namespace {

using namespace docengine;

// Checks how short codes and strings turn into table names, database names, reference keys, dates
// and SQL date expressions. Each KindCase row runs as a test of its own through DocTables, and the
// remaining tests call the naming and formatting functions directly, with accepted input beside
// refused input. No database is opened: expectations compare returned text, null pointers or
// exceptions. The session is the one shared state, so the tests that change the company or the
// date order reset it again when they finish.
struct KindCase {
  int code;
  const char* header;
  const char* rows;
  const char* database;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints as "code 10" and
// not as a dump of the struct's bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << "code " << c.code; }

// Test names may hold only letters, digits and underscores and must be unique in the suite, so a
// second row with the same code would be refused.
std::string kindName(const ::testing::TestParamInfo<KindCase>& info) {
  return "Code" + std::to_string(info.param.code);
}

class DocTables : public ::testing::TestWithParam<KindCase> {};

TEST_P(DocTables, HeaderRowAndDatabase) {
  const KindCase& c = GetParam();
  EXPECT_EQ(docTable(c.code, "25"), c.header);
  EXPECT_EQ(docRowTable(c.code, "25"), c.rows);
  EXPECT_EQ(docDatabase(c.code), c.database);
  // Must be an assertion that ends the test, because the next line dereferences the pointer.
  ASSERT_NE(docKind(QString::number(c.code)), nullptr);
  EXPECT_EQ(docKind(QString::number(c.code))->code, c.code);
}

// Table names alone don't identify a kind: 6 and 4001 share both tables, while 12 and 602 share
// names but live in different databases. The year ends the names in FATTURE, BOLLE and CONTRATTI;
// the MOVIMENT kinds are passed "25" too and leave it out.
INSTANTIATE_TEST_SUITE_P(Kinds, DocTables,
                         ::testing::Values(KindCase{5, "tbMovPR", "tbMovvPR", "MOVIMENT"},
                                           KindCase{6, "tbMovOC", "tbMovvOC", "MOVIMENT"},
                                           KindCase{4001, "tbMovOC", "tbMovvOC", "MOVIMENT"},
                                           KindCase{7, "tbMovOF", "tbMovvOF", "MOVIMENT"},
                                           KindCase{4000, "tbMovRC", "tbMovvRC", "MOVIMENT"},
                                           KindCase{10, "tbMovFV25", "tbMovvFV25", "FATTURE"},
                                           KindCase{13, "tbMovAC25", "tbMovvAC25", "FATTURE"},
                                           KindCase{14, "tbMovNA25", "tbMovvNA25", "FATTURE"},
                                           KindCase{11, "tbMovFA25", "tbMovvFA25", "FATTURE"},
                                           KindCase{33, "tbMovRF25", "tbMovvRF25", "FATTURE"},
                                           KindCase{16, "tbMovRI25", "tbMovvRI25", "FATTURE"},
                                           KindCase{38, "tbMovAF25", "tbMovvAF25", "FATTURE"},
                                           KindCase{60, "tbMovSC25", "tbMovvSC25", "FATTURE"},
                                           KindCase{12, "tbMov25", "tbMovv25", "BOLLE"},
                                           KindCase{602, "tbMov25", "tbMovv25", "CONTRATTI"}),
                         kindName);

TEST(DocTableNames, OtherFamiliesAndRefusedParts) {
  // The book goes between the prefix and the year; an empty book gives the very name of code 12.
  EXPECT_EQ(deliveryNoteTable("B", "25"), "tbMovB25");
  EXPECT_EQ(deliveryNoteRowTable("B", "25"), "tbMovvB25");
  EXPECT_EQ(deliveryNoteTable("", "25"), docTable(12, "25"));
  EXPECT_EQ(receivingNoteTable("25"), "tbMovCar25");
  EXPECT_EQ(receivingNoteRowTable("25"), "tbMovvCar25");
  EXPECT_EQ(movementTable("24"), "tbMov24");
  EXPECT_EQ(movementRowTable("24"), "tbMovv24");

  // Codes of documents whose tables are not kept here, and years or books that are no part
  // of a name, never give a table name.
  for (int code : {2, 8, 9, 3000, 3001, 37, 0}) {
    EXPECT_EQ(docKind(code), nullptr) << code;
    EXPECT_THROW(docTable(code, "25"), std::invalid_argument) << code;
  }
  EXPECT_EQ(docKind("x"), nullptr);
  // A year is exactly two digits. "2'" has the right length, so a length check alone would let a
  // quote into the table name.
  for (const char* yy : {"", "2025", "5", "a5", "2'"})
    EXPECT_THROW(docTable(10, yy), std::invalid_argument) << yy;
  EXPECT_THROW(deliveryNoteTable("B;1", "25"), std::invalid_argument);
  EXPECT_THROW(stockTable("2 OR 1"), std::invalid_argument);
}

TEST(DocTableNames, DatabasePathFollowsTheCompany) {
  // The path is built from the session's company at the time of the call. Only its end is
  // compared, which leaves the base folder free.
  core::resetSession().setCompany("002");
  EXPECT_TRUE(docDatabasePath(10).endsWith("DITTA002\\FATTURE.mdf"))
      << docDatabasePath(10).toStdString();
  EXPECT_TRUE(docDatabasePath(6).endsWith("DITTA002\\MOVIMENT.mdf"));
  core::resetSession();
}

// A positive deposit gives its number plus one, so 1 gives "2" and 9 gives "10"; null, zero and
// negative values all mean the main deposit.
TEST(DepositSuffix, MainDepositHasNoSuffix) {
  struct Case {
    QVariant deposito;
    const char* suffix;
  };
  const std::vector<Case> cases = {{QVariant(), ""},
                                   {QVariant(QMetaType::fromType<int>()), ""},
                                   {QVariant(0), ""},
                                   {QVariant(1), "2"},
                                   {QVariant(2), "3"},
                                   {QVariant(qlonglong(9)), "10"},
                                   {QVariant(-1), ""},  // "0" would name the dated commitments
                                   {QVariant(QString("1")), "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deposito.toString().toStdString());
    EXPECT_EQ(depositSuffix(c.deposito), c.suffix);
  }
  EXPECT_EQ(stockTable(depositSuffix(QVariant())), "tbArt");
  EXPECT_EQ(parcelTable(depositSuffix(0)), "tbSituaz");
  EXPECT_EQ(stockTable(depositSuffix(1)), "tbArt2");
  EXPECT_EQ(parcelTable(depositSuffix(1)), "tbSituaz2");
  EXPECT_EQ(commitmentTable(), "tbSituaz0");
  // Not the inverse of depositSuffix: it returns the number in the suffix itself, with 1 for the
  // empty one. Deposit 2 has suffix "3", and that suffix gives code 3.
  EXPECT_EQ(depositCode(""), 1);
  EXPECT_EQ(depositCode("3"), 3);
}

TEST(DocumentRef, TwoCharacterCodesAndKeys) {
  // Padding can be repeated without harm: a code that already has its blank comes back unchanged.
  EXPECT_EQ(twoCharCode("8"), " 8");
  EXPECT_EQ(twoCharCode(" 8"), " 8");
  EXPECT_EQ(twoCharCode("10"), "10");
  EXPECT_EQ(documentRef("8", 125, "A", "150325"), " 8-125A");
  EXPECT_EQ(documentRef("10", 7, " ", "150325"), "10-7");
  // A cash receipt is keyed by its date, never by its number.
  EXPECT_EQ(documentRef("60", 3, "B", "150325"), "60-150325");
  EXPECT_EQ(productionRef(4711), "80-4711");
  EXPECT_EQ(numberText(125, "A"), "125/A");
  EXPECT_EQ(numberText(125, " "), "125");

  // Codes are accepted with or without the leading blank, as "8" and " 9" show; a code without a
  // tag gives an empty string and no error.
  const std::vector<std::pair<const char*, const char*>> tags = {
      {"10", "SI"}, {"16", "CR"}, {"33", "IR"}, {"14", "CN"}, {"13", "AI"},
      {"38", "AF"}, {"60", "CC"}, {"12", "TD"}, {"8", "LT"},  {" 9", "TT"},
      {"11", "PI"}, {"5", ""},    {"6", ""}};
  for (const auto& [code, tag] : tags) EXPECT_EQ(fiscalTag(code), tag) << code;
}

TEST(DateText, YearMaskAndInstallationOrder) {
  core::Session& s = core::resetSession();
  EXPECT_EQ(documentYear("150325"), "25");
  EXPECT_EQ(maskedDate("150325"), "15-03-25");
  EXPECT_EQ(documentDate("150325"), QDate(2025, 3, 15));
  // Two-digit years fall on both sides of the century: 99 is read as 1999, 25 as 2025.
  EXPECT_EQ(documentDate("010199"), QDate(1999, 1, 1));
  EXPECT_FALSE(documentDate("").isValid());
  EXPECT_FALSE(documentDate("321325").isValid());
  EXPECT_EQ(dateSql("DATA"), "ZDATE(DATA, 'dmy')");
  EXPECT_THROW(dateSql("DATA)--"), std::invalid_argument);
  // A column named with its table; every part a plain name.
  EXPECT_EQ(dateSql("tbContratti.DATA"), "ZDATE(tbContratti.DATA, 'dmy')");
  // Each side of the dot must be a non-empty plain name, since the column is written straight into
  // the SQL text.
  for (const char* bad : {"tb.DATA)--", "tb..DATA", ".DATA", "tb.", "tb.DA TA"})
    EXPECT_THROW(dateSql(QLatin1String(bad)), std::invalid_argument) << bad;

  // One setting drives both parsing and SQL, so the two can't disagree on the order. With the
  // month first, "150325" would mean month 15 and becomes invalid.
  s.FmtData6 = "mmddyy";
  EXPECT_EQ(documentDate("031525"), QDate(2025, 3, 15));
  EXPECT_FALSE(documentDate("150325").isValid());
  EXPECT_EQ(dateSql("DATACONS"), "ZDATE(DATACONS, 'mdy')");
  core::resetSession();
}

TEST(DocRows, TextRowsHaveNoStockEffect) {
  EXPECT_TRUE(isTextRow(0));
  EXPECT_TRUE(isTextRow(QVariant()));
  EXPECT_FALSE(isTextRow(qlonglong(15)));
  // Stock moves only when the row has an article and the second argument is zero or null; any
  // other value tested there, negative included, stops it.
  EXPECT_FALSE(movesStock(0, 0));
  EXPECT_TRUE(movesStock(15, 0));
  EXPECT_TRUE(movesStock(15, QVariant()));
  EXPECT_FALSE(movesStock(15, 1));
  EXPECT_FALSE(movesStock(15, -1));
  // A missing or zero factor counts as 1, so it leaves a quantity as it is.
  EXPECT_EQ(unitFactor(QVariant()), 1.0);
  EXPECT_EQ(unitFactor(0), 1.0);
  EXPECT_EQ(unitFactor(0.5), 0.5);
  EXPECT_EQ(unitFactor(12), 12.0);
}

}  // namespace
