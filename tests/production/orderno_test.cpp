// The identification text of a document and its row as a table of modes, on a row and past
// the rows' end, with keys longer than their widths.

#include "production/orderno.h"

#include <gtest/gtest.h>

#include "platform/db/recordset.h"

namespace {

namespace db = platform::db;

db::Recordset::Ptr oneRow(const char* field, qlonglong value) {
  auto rs = db::Recordset::create();
  rs->appendField(field, db::FieldType::Integer);
  rs->Open();
  rs->AddNew();
  rs->field(field) = value;
  rs->Update();
  rs->MoveFirst();
  return rs;
}

struct Case {
  int mode;
  qlonglong key;
  bool onRow;
  qlonglong sqz;
  const char* expected;
};

class OrderNoModes : public ::testing::TestWithParam<Case> {};

TEST_P(OrderNoModes, BuildsTheText) {
  const Case& c = GetParam();
  auto heads = oneRow("NUMERO_DOC", c.key);
  auto rows = oneRow("SQZ", c.sqz);
  if (!c.onRow) rows->MoveNext();  // past the last row
  EXPECT_EQ(production::OrderNo(*heads, rows, 2024, c.mode), QString(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, OrderNoModes,
    ::testing::Values(Case{-1, 12, true, 34, "00012000034"},
                      Case{0, 12, true, 34, "2400012_000034"},
                      Case{1, 12, true, 34, "2400012_......"}, Case{2, 12, true, 34, "2400012"},
                      Case{3, 12, true, 34, "2400012000000"}, Case{-2, 12, true, 34, "00012000000"},
                      Case{-1, 12, false, 34, "00012"}, Case{0, 12, false, 34, "2400012"},
                      Case{1, 12, false, 34, "2400012_"}, Case{2, 12, false, 34, "2400012"},
                      Case{3, 12, false, 34, "2400012"},
                      // Longer numbers keep their first digits.
                      Case{0, 1234567, true, 12345678, "2412345_123456"},
                      Case{-1, 123456, true, 7, "12345000007"}));

TEST(OrderNo, WithoutARowsRecordsetGivesTheHeadPart) {
  auto heads = oneRow("NUMERO_DOC", 5);
  EXPECT_EQ(production::OrderNo(*heads, nullptr, 2031, 1), QString("3100005_"));
}

}  // namespace
