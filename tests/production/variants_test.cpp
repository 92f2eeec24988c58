// The variants of a bill's components from the stock batches on a new installation, both
// backends: the oldest batch in stock by its date, batches without quantity or variants never
// used, the batch-code filter and its one warning, another deposit's batches, the bills of a
// list of articles, a No, a row held by another workstation, and the variants cleared.

#include "production/variants.h"

#include <gtest/gtest.h>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "docengine/documents.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/production/tree_fixture.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

class BatchVariants : public productiontest::BillTest {
 protected:
  void SetUp() override {
    BillTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    assy = addArticle("ASSY");
    addBill(assy, "ASSY");
    for (const char* code : {"K1", "K2", "K3"}) {
      const qlonglong n = addArticle(code);
      parts << n;
      addRow(assy, n, code, 1);
    }
    articoli->Execute("UPDATE tbDistt SET VAR = 'OLD', VAR1 = 'OLD1'");
  }
  void TearDown() override {
    if (cn) cn->Close();
    BillTest::TearDown();
  }
  void batch(int part, const QVariant& var, const QVariant& var1, double quantity,
             const QString& date, const QString& deposit = QString()) {
    articoli->Execute("INSERT INTO " + docengine::parcelTable(deposit) +
                          " (NUMERO, VAR, VAR1, QUANTITA, DATA) VALUES (?, ?, ?, ?, ?)",
                      {parts[part], var, var1, quantity, date});
  }
  // The components as a window shows them.
  db::RecordsetPtr components(qlonglong bill) {
    db::RecordsetPtr rs;
    EXPECT_EQ(core::ApriDBAdo(
                  nullptr, nullptr, core::session().PathDitta + "ARTICOLI.mdf",
                  "SELECT * FROM tbDistt WHERE NUMERO = " + QString::number(bill) + " ORDER BY SQZ",
                  cn, rs),
              0);
    return rs;
  }
  // A record that names a batch code in LOTTO, as the bill-number modes read it.
  static db::RecordsetPtr batchRecord(const QString& code) {
    auto rs = db::Recordset::create();
    rs->appendField("LOTTO");
    rs->Open();
    rs->AddNew();
    rs->field("LOTTO") = code;
    rs->Update();
    return rs;
  }
  QStringList variants(qlonglong bill) {
    QStringList out;
    QSqlQuery q = articoli->exec(
        "SELECT CODICE, VAR, VAR1 FROM tbDistt WHERE NUMERO = ? ORDER BY SQZ", {bill});
    while (q.next())
      out << q.value(0).toString() + "=" + q.value(1).toString() + "/" + q.value(2).toString();
    return out;
  }

  qlonglong assy = 0;
  QList<qlonglong> parts;
  db::ConnectionPtr cn;
};

// The earliest batch by date (15-01-24 before 01-02-24 though its text sorts after); a batch
// without quantity and one without variants are never used; no filter, no warning.
TEST_P(BatchVariants, EachRowTakesTheOldestBatchInStock) {
  batch(0, "FEB", "", 5, "010224");
  batch(0, "GEN", "X", 5, "150124");
  batch(1, "ZERO", "", 0, "010123");
  batch(1, "Y", "", 3, "010224");
  batch(2, "", "", 5, "010123");
  batch(2, "  ", QVariant(), 5, "010123");
  db::RecordsetPtr rows = components(assy);
  rows->MoveLast();
  ui::Dialogs::clearShown();
  production::CaricaVarianti(0, 0, rows, nullptr);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(982)});
  EXPECT_EQ(variants(assy), (QStringList{"K1=GEN/X", "K2=Y/", "K3=OLD/OLD1"}));
  EXPECT_EQ(rows->AbsolutePosition(), 1);
}

// With a batch code only its batches count; the first component lacking one is named once.
TEST_P(BatchVariants, ABatchCodeFilterWarnsOnceWithTheFirstComponentLackingIt) {
  batch(0, "L7", "A", 5, "010124");
  batch(0, "L8", "B", 5, "010123");
  batch(1, "L8", "", 5, "010123");
  db::RecordsetPtr rows = batchRecord("L7");
  ui::Dialogs::clearShown();
  production::CaricaVarianti(assy, 0, rows, nullptr);
  EXPECT_EQ(variants(assy), (QStringList{"K1=L7/A", "K2=OLD/OLD1", "K3=OLD/OLD1"}));
  EXPECT_EQ(testsupport::boxTexts(),
            (QStringList{core::DizionMsg(982) + "\r\n\r\n[" + core::DizionMsg(980) + "]",
                         core::DizionMsg(1107) + "\r\n\r\n[K2]"}));
  // An empty code is no filter: no note, no warning.
  ui::Dialogs::clearShown();
  rows = batchRecord("  ");
  production::CaricaVarianti(assy, 0, rows, nullptr);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(982)});
  EXPECT_EQ(variants(assy), (QStringList{"K1=L8/B", "K2=L8/", "K3=OLD/OLD1"}));
}

// Another deposit's batches, and the bills of every article of a list.
TEST_P(BatchVariants, ADepositsBatchesAndTheBillsOfAList) {
  articoli->Execute("INSERT INTO tbDepositi (CODICE, TIPO) VALUES (3, 'SECONDO')");
  db::schema::ensureTable(*articoli, docengine::parcelTable("3"));
  batch(0, "MAIN", "", 5, "010123");
  batch(0, "DEP3", "", 5, "010124", "3");
  const qlonglong other = addArticle("ASSY2");
  addBill(other, "ASSY2");
  addRow(other, parts[0], "K1", 1);
  db::RecordsetPtr list;
  ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + "ARTICOLI.mdf",
                            "SELECT NUMERO FROM tbArticoli WHERE CODICE LIKE 'ASSY%' ORDER BY "
                            "CODICE",
                            cn, list),
            0);
  list->MoveLast();
  db::RecordsetPtr rows = batchRecord(QString());
  production::CaricaVarianti(-1, 3, rows, list);
  EXPECT_EQ(variants(assy), (QStringList{"K1=DEP3/", "K2=OLD/OLD1", "K3=OLD/OLD1"}));
  EXPECT_EQ(variants(other), QStringList{"K1=DEP3/"});
  EXPECT_EQ(list->AbsolutePosition(), 1);
  rows = components(other);
  production::CaricaVarianti(0, 0, rows, nullptr);
  EXPECT_EQ(variants(other), QStringList{"K1=MAIN/"});
}

// A No changes nothing; a row held by another workstation stops the run there, the rows
// before it keeping their new variants.
TEST_P(BatchVariants, ANoOrAHeldRowStopsTheRun) {
  for (int part : {0, 1, 2}) batch(part, "NEW", "", 5, "010124");
  db::RecordsetPtr rows = components(assy);
  ui::Dialogs::queueAnswer(ui::vbNo);
  production::CaricaVarianti(0, 0, rows, nullptr);
  EXPECT_EQ(variants(assy), (QStringList{"K1=OLD/OLD1", "K2=OLD/OLD1", "K3=OLD/OLD1"}));
  {
    testsupport::LockedElsewhere held(
        articoli,
        "SELECT * FROM tbDistt WHERE CODICE = 'K2' AND NUMERO = " + QString::number(assy));
    ASSERT_TRUE(held.locked());
    ui::Dialogs::clearShown();
    production::CaricaVarianti(0, 0, rows, nullptr);
    const QString shown = testsupport::boxTexts().join(" | ");
    EXPECT_TRUE(shown.contains("ANNA") && shown.contains("WS-B")) << shown.toStdString();
  }
  EXPECT_EQ(variants(assy), (QStringList{"K1=NEW/", "K2=OLD/OLD1", "K3=OLD/OLD1"}));
}

// The variants cleared: of the rows given, or of the bill named; a No keeps them.
TEST_P(BatchVariants, TheVariantsAreClearedAfterTheQuestion) {
  db::RecordsetPtr rows = components(assy);
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  production::ScaricaVarianti(0, rows, "Azzera Varianti");
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(3) + "\r\n[Azzera Varianti]"});
  EXPECT_EQ(variants(assy).first(), "K1=OLD/OLD1");
  production::ScaricaVarianti(0, rows, "Azzera Varianti");
  EXPECT_EQ(variants(assy), (QStringList{"K1=/", "K2=/", "K3=/"}));
  const qlonglong other = addArticle("ASSY2");
  addBill(other, "ASSY2");
  addRow(other, parts[0], "K1", 1);
  articoli->Execute("UPDATE tbDistt SET VAR = 'V' WHERE NUMERO = ?", {other});
  db::RecordsetPtr none;
  production::ScaricaVarianti(other, none, "Azzera Varianti");
  EXPECT_EQ(variants(other), QStringList{"K1=/"});
}

ZUMEL_BOTH_BACKENDS(BatchVariants);

}  // namespace
