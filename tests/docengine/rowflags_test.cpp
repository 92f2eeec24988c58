// Row variants and flags: variant values copied, the variant of a button's caption, the row
// tools showing the current row, and the quantities to process inverted on both backends.

#include "docengine/rowflags.h"

#include <gtest/gtest.h>

#include <vector>

#include "docengine/controls.h"
#include "platform/db/recordset.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"

namespace {

using platform::db::Recordset;

Recordset::Ptr rowFlagsRow(const QStringList& fields) {
  auto rs = Recordset::create();
  for (const QString& f : fields) rs->appendField(f);
  rs->Open();
  rs->AddNew();
  return rs;
}

TEST(RowFlagsVariants, CaptionsAndValuesReachTheRow) {
  struct CaptionCase {
    const char* caption;
    const char* var;
    const char* var1;
  };
  for (const CaptionCase& c :
       {CaptionCase{"Variants", "old", "old1"}, CaptionCase{"ROSSO+XL", "ROSSO", "XL"},
        CaptionCase{"BLU", "BLU", "old1"}}) {
    SCOPED_TRACE(c.caption);
    auto row = rowFlagsRow({"VAR", "VAR1"});
    row->field("VAR") = "old";
    row->field("VAR1") = "old1";
    docengine::Command2ElabVar(c.caption, *row);
    EXPECT_EQ(row->field("VAR").toString(), c.var);
    EXPECT_EQ(row->field("VAR1").toString(), c.var1);
  }
  QStringList vx{"VX00"};
  for (int i = 1; i <= 10; ++i) vx << "VX" + QString::number(i);
  auto source = rowFlagsRow(vx);
  auto target = rowFlagsRow(vx);
  for (const QString& f : vx) source->field(f) = QString("v" + f);
  docengine::ElabVarVx(*target, *source);
  for (const QString& f : vx) EXPECT_EQ(target->field(f).toString(), QString("v" + f));
}

class RowFlagsTool : public docengine::CheckedTool {
 public:
  bool down = true, on = false;
  bool pressed() const override { return down; }
  void setPressed(bool p) override { down = p; }
  void setEnabled(bool e) override { on = e; }
};

TEST(RowFlagsTools, ToolsShowTheCurrentRow) {
  auto rows = rowFlagsRow({"RUN", "ESCL", "VX10"});
  rows->field("RUN") = "-1";
  rows->field("ESCL") = "0";
  rows->field("VX10") = "1";
  rows->Update();
  RowFlagsTool done, excluded, note;
  bool enabled = false;
  docengine::VerifEsegEsclFE(1, {&done, &excluded, &note}, *rows, 1, enabled);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(done.on && excluded.on && note.on);
  EXPECT_TRUE(done.down);
  EXPECT_FALSE(excluded.down);
  EXPECT_TRUE(note.down);
  // A data control without tag enables nothing; other modes touch "FE_Note" alone.
  RowFlagsTool d2, e2, n2;
  bool off = false;
  docengine::VerifEsegEsclFE(0, {&d2, &e2, &n2}, *rows, 0, off);
  EXPECT_FALSE(off);
  EXPECT_FALSE(n2.on);
  EXPECT_TRUE(d2.down);  // not concerned: left as it was
}

class RowFlagsDb : public testsupport::DocumentTest {};

TEST_P(RowFlagsDb, InvertingTwiceBringsTheQuantitiesBack) {
  testsupport::DocumentFixture doc(*inst, 6);
  const qlonglong id = doc.addHeader({{"NUMERO", 1}, {"DATA", "150325"}});
  doc.addRow(id, {{"CODICE", "A"}, {"QUANTITA", 5}, {"QUANTITA1", 0}});
  doc.addRow(id, {{"CODICE", "B"}, {"QUANTITA", 3}, {"QUANTITA1", 1}, {"RUN", 1}});
  doc.addRow(id, {{"CODICE", "C"}, {"QUANTITA", 2}, {"QUANTITA1", 0}});
  auto toProcess = [&] {
    auto rs = doc.rows(id);
    std::vector<double> out;
    for (; !rs->eof(); rs->MoveNext()) out.push_back(rs->field("QUANTITA1").toDouble());
    return out;
  };
  auto rows = doc.rows(id);
  docengine::InvertiQta(1, rows);
  EXPECT_EQ(toProcess(), (std::vector<double>{5, 1, 2}));
  docengine::InvertiQta(1, rows);
  EXPECT_EQ(toProcess(), (std::vector<double>{0, 1, 0}));
  docengine::InvertiQta(1, rows);
  EXPECT_EQ(toProcess(), (std::vector<double>{5, 1, 2}));
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

ZUMEL_BOTH_BACKENDS(RowFlagsDb);

}  // namespace
