// The record-bound launchers on their pickers (small stand-ins of the other areas' list
// windows) over real tables: the open job orders and the supplier prices of an article. The
// other sites, the bank directory and the towns are the real windows' (tests/parties/).

#include "pickers/seekrecord.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "articles/frmSeekAF.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "docengine/neighbours.h"
#include "docengine/schema.h"
#include "docengine/schemacolumns.h"
#include "pickers/neighbours.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "print/neighbours.h"
#include "tests/support/caller_windows.h"
#include "tests/support/core_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/listed.h"
#include "tests/support/record_pickers.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using testsupport::whenPickerShown;

// The row the pickers write into: the other-site block of a document, the bank and town
// fields of a counterparty and the job-order reference of an activity report.
void declarePickTarget() {
  using namespace docengine::columns;
  QList<Column> c{identity("ID"), integer("CODICE_CF1"), text("NOMIN_CF1"), flag("SEDEALTRA"),
                  flag("SEDEAMM")};
  for (const char* n :
       {"INDIRIZ_CF1", "LOCALIT_CF1", "PROVINC_CF1", "CAP_CF1", "PARTIVA_CF1", "BANCA", "ABI",
        "CAB", "RN", "SWIFT", "CAP", "LOCALITA", "PROVINCIA", "RIFCOMMANN"})
    c << text(QString::fromLatin1(n));
  // The job-order reference spans two types: RIFCOMM is an integer, which reads back as "0" while
  // nothing was picked, and RIFCOMMANN is text, holding a year such as "25".
  c << integer("RIFCOMM");
  // This registers the table's shape; the table itself comes from ensureTable in SetUp, so the
  // declaration has to run before it.
  db::schema::declare(table("CLIENTI", "tbPickTarget", c, {"ID"}));
}

// Fixture around one open recordset, `target`, standing on the single row of tbPickTarget: the
// launcher writes into it and the tests read the result back through t().
class SeekRecord : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    docengine::registerSchema();
    docengine::registerNeighbourTables();
    pickers::registerNeighbourTables();
    db::schema::declare(print::neighbourTables());
    declarePickTarget();
    core::Session& s = core::session();
    s.FastExe = false;
    s.IsoPaese = QStringLiteral("IT");
    clienti = inst->open(clientiPath());
    db::schema::ensureTable(*clienti, "tbPickTarget");
    // One row is enough, but it must exist before `target` opens, so that the recordset has a
    // current row to write into.
    testsupport::insertRow(*clienti, "tbPickTarget", {{"CODICE_CF1", 0}});
    target = db::Recordset::create();
    target->Open("SELECT * FROM tbPickTarget", clienti);
  }
  // The recordset is released before the connection it was opened on, and the session values go
  // back because the session outlives the test.
  void TearDown() override {
    core::session().FastExe = false;
    core::session().IsoPaese = QStringLiteral("IT");
    target.reset();
    clienti.reset();
    CoreDbTest::TearDown();
  }
  // Reads the recordset's current row rather than the table, so a value written but not yet saved
  // is seen too.
  QString t(const char* column) const { return target->field(column).Value().toString(); }
  static QStringList listed(db::DataControl* d, const char* column) {
    return testsupport::listed(d, column);
  }
  db::Connection::Ptr clienti;
  db::RecordsetPtr target;
};

TEST_P(SeekRecord, TheJobOrderReferenceTakesTheYearShownAtTheConfirm) {
  auto commesse = inst->open(core::session().PathDitta + "COMMESSE.mdf");
  for (const char* year : {"tbCom24", "tbCom25"}) {
    db::schema::ensureTable(*commesse, year);
    // Character 6 of the table name picks the numbers: tbCom24 gets 241 to 243 and tbCom25 gets
    // 251 to 253. The middle row of each has RUNDOC set, which keeps it out of the list.
    for (int i = 1; i <= 3; ++i)
      testsupport::insertRow(
          *commesse, year, {{"NUMERO_DOC", i + (year[6] == '4' ? 240 : 250)}, {"RUNDOC", i == 2}});
  }
  struct JobCase {
    const char* name;
    const char* mode;
    bool otherYear;
    QString number, year;
  };
  // Mode "2003" writes the pick into the record, mode "200" into the caller's two text fields. The
  // second case also changes the year, so number and year must both come from 2024.
  const JobCase cases[] = {
      {"IntoTheRecord", "2003", false, "253", "25"},
      {"OtherYearIntoTheFields", "200", true, "243", "24"},
  };
  for (const JobCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::CallerWindow caller("Duecento", {"TextRifCom", "TextRifComAnn"});
    testsupport::JobOrdersTestPicker picker;
    whenPickerShown<testsupport::JobOrdersTestPicker>([&](testsupport::JobOrdersTestPicker& p) {
      EXPECT_EQ(ui::Tag(&p), "Elenco Commesse");
      EXPECT_FALSE(p.Frame1()->isEnabled());
      // The list opens on tbCom25, and 252 is missing because its RUNDOC is set.
      EXPECT_EQ(listed(p.DatCom(), "NUMERO_DOC"), QStringList({"251", "253"}));
      // The year changes while the picker is open, so a year remembered from the opening would
      // give "25" instead of "24".
      if (c.otherYear) p.chooseYear("2024");
      p.DatCom()->recordset()->MoveLast();
      p.confirm();
    });
    pickers::SeekCommRif(picker, c.mode, &caller, target);
    const bool record = QLatin1String(c.mode) == QLatin1String("2003");
    EXPECT_EQ(record ? t("RIFCOMM") : caller.text("TextRifCom"), c.number);
    EXPECT_EQ(record ? t("RIFCOMMANN") : caller.text("TextRifComAnn"), c.year);
    // Drops the values written into the row. Without this the next case, and the cancel check that
    // expects RIFCOMM "0", would start from 253.
    target->CancelUpdate();
  }
  // Cancelled: nothing written.
  testsupport::JobOrdersTestPicker picker;
  whenPickerShown<testsupport::JobOrdersTestPicker>(
      [](testsupport::JobOrdersTestPicker& p) { p.cancel(); });
  pickers::SeekCommRif(picker, "2003", nullptr, target);
  EXPECT_EQ(t("RIFCOMM"), "0");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

TEST_P(SeekRecord, SupplierPricesAreEditableFromTheArticleWindowOnly) {
  auto articoli = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  // Inserted against the alphabet, so that ALFA before ZETA in the list proves the sorting by
  // name.
  for (const char* name : {"ZETA SRL", "ALFA SPA"})
    testsupport::insertRow(*articoli, "tbArtForn", {{"NUMERO", 9}, {"NOMINATIVO", name}});
  // A row of another article, which must stay out of the list for article 9.
  testsupport::insertRow(*articoli, "tbArtForn", {{"NUMERO", 8}, {"NOMINATIVO", "ALTRO"}});
  articles::registerSupplierPricesWindow();
  struct PricesCase {
    const char* name;
    const char* code;
    bool editable;
  };
  for (const PricesCase& c :
       {PricesCase{"ArticleWindow", "1", true}, PricesCase{"Document", "3002", false}}) {
    SCOPED_TRACE(c.name);
    bool shown = false;
    // Queued before the launcher is called, because SeekAF blocks in the modal window's event loop
    // and the checks have to run inside that loop.
    QTimer::singleShot(0, [&] {
      auto* p = dynamic_cast<articles::frmSeekAF*>(QApplication::activeModalWidget());
      // ASSERT leaves just this lambda, not the test; `shown` then stays false and the check after
      // SeekAF fails as well.
      ASSERT_NE(p, nullptr) << "no supplier prices window shown";
      shown = true;
      ui::Band* band = p->ActiveBar21()->band("Principale");
      EXPECT_EQ(core::formAperti().find("Duecentoqua"), p);
      EXPECT_EQ(p->windowTitle(), core::DizionMsg(940));
      EXPECT_EQ(p->vrf()->text(), c.code);
      EXPECT_EQ(p->vrf1()->text(), "9");
      EXPECT_TRUE(p->RicarScon);
      EXPECT_EQ(listed(p->DatSeekAF(), "NOMINATIVO"), QStringList({"ALFA SPA", "ZETA SRL"}));
      EXPECT_EQ(p->field("PREZZ_LIST")->isEnabled(), c.editable);
      EXPECT_EQ(p->MaskEdBox7()->isEnabled(), c.editable);
      // Tools 0 and 2 swap with the mode: the first is visible when the prices can be edited, the
      // other when they can't.
      EXPECT_EQ(band->toolAt(0)->visible(), c.editable);
      EXPECT_EQ(band->toolAt(2)->visible(), !c.editable);
      EXPECT_EQ(band->toolAt(5)->caption() == core::DizionMsg(1071), c.editable);
      EXPECT_EQ(p->DatCF()->recordset() != nullptr, c.editable);
      // Hiding the window ends the modal loop and lets SeekAF return.
      p->hide();
    });
    // The 9 is the article, found again in vrf1, and the final true arrives as RicarScon.
    pickers::SeekAF(c.code, "", "", 9, 0, true);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(core::formAperti().contains("Duecentoqua"));
  }
  // Takes back the registration made above, so that later tests don't find this window in the
  // registry.
  core::unregisterForm("frmSeekAF");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// Instantiates the parameterized suite; without it the TEST_P bodies above would have no backend
// to run on.
ZUMEL_BOTH_BACKENDS(SeekRecord);

}  // namespace
