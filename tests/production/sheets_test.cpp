// The production sheets on a new installation, both backends: the article window's tool
// "Scheda Produzione" waits for a sheets window and for the main window's tool, then opens the
// sheets of its article (none: an empty list) with the article window's edit flag, the main
// tool off while the sheets window is open.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "core/windows/lookups.h"
#include "core/windows/openers.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "production/productionsheets.h"
#include "tests/production/production_fixture.h"
#include "tests/support/article_card.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// Supplies the smallest window that the sheets procedures can work on, and checks how they open
// and fill it. The class creates the grids, data controls, search boxes and tools that its base
// only points to. The Sheets fixture adds an article, a sheet of another article and the main
// window's tool. One case goes the whole way from the article window's click through the
// registered factory to the opened window; the other calls ApriSchedeProd directly on a window of
// its own.
class TestSheets : public production::ProductionSheetsWindow {
 public:
  TestSheets()
      : ProductionSheetsWindow(nullptr, QStringLiteral("frmTestSdPrd"), QStringLiteral("...")) {
    auto* layout = new QVBoxLayout(this);
    ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
    ui::Band* band = ActiveBarPrc->addBand(QStringLiteral("Principale"), ui::BandKind::ToolBar);
    // Tools 0 to 6 start visible and 7 to 11 hidden, so a case can tell when the opener has
    // changed them: without the edit flag it hides 0 and shows 8.
    for (int id = 0; id <= 11; ++id)
      band->addTool(QStringLiteral("T%1").arg(id), {.id = id, .visible = id < 7 || id > 11});
    GridMov = new ui::DataGrid(this, QStringLiteral("GridMov"));
    GridMov->Columns().Add(0).setDataField(QStringLiteral("NUMERO_DOC"));
    GridMov->Columns().Add(1).setDataField(QStringLiteral("CODICE"));
    GridMovv = new ui::DataGrid(this, QStringLiteral("GridMovv"));
    int i = 0;
    // The loops run over the addresses of the base's pointers, so each one is set in place. The
    // window is the parent of every object and deletes them with itself.
    for (db::DataControl** d : {&DatMov, &DatMovv, &DatCF, &DatMat, &DatLot, &DatArticol})
      *d = new db::DataControl(this, QStringLiteral("Dat%1").arg(i++));
    for (QWidget** f : {&MaskRic0, &MaskRic1, &MaskRic2, &MaskRic3}) *f = new QLineEdit(this);
  }
};

// Holds the article window and the rows that the cases share. The factory for sheets windows is
// registered by each case, not by SetUp, because the first case begins by checking the tool
// without one.
class Sheets : public productiontest::ProductionTest {
 protected:
  void SetUp() override {
    ProductionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The main window's gate, which a later area adds to band "Analisi".
    ui::Band* analysis = core::mainToolbar()->band("Analisi");
    // The band is added only when the main window does not have it yet.
    if (!analysis) analysis = core::mainToolbar()->addBand("Analisi", ui::BandKind::ToolBar);
    analysis->addTool("Schede Produzione", {.caption = "Schede Produzione"});
    articoli->Execute("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES ('PEZZO', 'Pezzo')");
    QSqlQuery q = articoli->exec("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'PEZZO'");
    ASSERT_TRUE(q.next());
    article = q.value(0).toLongLong();
    // The only sheet belongs to the next article number. The article's own list is therefore
    // empty, while the list without an article has exactly one row.
    produz->Execute("INSERT INTO tbSdPrd (NUMERO, CODICE) VALUES (?, 'ALTRO')", {article + 1});
  }
  void TearDown() override {
    // The registration outlives the fixture, so an empty factory is put back; otherwise the next
    // case would find the article's tool already enabled. A sheets window that a failed case left
    // open is closed before the article window and the program go.
    production::registerProductionSheets({});
    if (QWidget* w = core::formAperti().find("Duemilaventi")) testsupport::closeAndDelete(w);
    card.reset();
    ProductionTest::TearDown();
  }
  ui::Tool* sheetTool() { return card->ActiveBar24->tool("Principale", "Scheda Produzione"); }
  // The tool is looked up again at each call, so the answer is its state at that moment.
  bool gate() { return core::mainToolbar()->tool("Analisi", "Schede Produzione")->enabled(); }

  qlonglong article = 0;
  std::unique_ptr<testsupport::ArticleCardWindow> card;
};

TEST_P(Sheets, TheArticlesToolOpensItsSheetsWithTheEditFlag) {
  card = std::make_unique<testsupport::ArticleCardWindow>(articoli->ConnectionString(), article,
                                                          "0 PRINCIPALE");
  EXPECT_FALSE(sheetTool()->enabled());  // no sheets window in the program
  // Registering the factory is enough to enable the tool of an article window that is already
  // open.
  production::registerProductionSheets([](QWidget*) { return new TestSheets; });
  ASSERT_TRUE(sheetTool()->enabled());
  card->setEditing(true);
  // The order of the list comes from this session value: with 1 the query expected below sorts by
  // CODICE first.
  core::session().FindA = 1;  // lists by code
  testsupport::click(sheetTool());
  auto* w =
      qobject_cast<production::ProductionSheetsWindow*>(core::formAperti().find("Duemilaventi"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Schede Produzione");
  // The window keeps the article's number and, in OnOffMain, the edit flag set above. Being opened
  // for one article also turns off tool 6 and the search box, which stay on when all sheets are
  // listed.
  EXPECT_EQ(w->RifArt, article);
  EXPECT_TRUE(w->OnOffMain);
  EXPECT_EQ(w->SqlFAD0,
            "SELECT NUMERO_DOC, CODICE, NUMERO, CODICE_MAT, SPPR, ESCL FROM tbSdPrd "
            "WHERE NUMERO = " +
                QString::number(article) +
                " ORDER BY CODICE, CODICE_CF, CONFIRM DESC, LOTTO, DATA");
  EXPECT_TRUE(w->DatMov->recordset()->eof());  // no sheets of this article
  EXPECT_EQ(w->DatArticol->recordset()->field("CODICE").toString(), "PEZZO");
  EXPECT_FALSE(w->ActiveBarPrc->toolById("Principale", 6)->enabled());
  EXPECT_FALSE(w->MaskRic0->isEnabled());
  EXPECT_FALSE(gate());
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  // Closing alone must turn the main tool on again, so it is checked before the window is deleted.
  w->close();
  EXPECT_TRUE(gate());
  testsupport::closeAndDelete(w);

  // With the gate off the article's tool opens nothing.
  core::mainToolbar()->tool("Analisi", "Schede Produzione")->setEnabled(false);
  testsupport::click(sheetTool());
  EXPECT_EQ(core::formAperti().find("Duemilaventi"), nullptr);
}

TEST_P(Sheets, WithoutAnArticleEverySheetIsListed) {
  production::registerProductionSheets([](QWidget*) { return new TestSheets; });
  auto* w = new TestSheets;
  // Article 0 means no filter, so the other article's sheet is counted. The last argument is the
  // edit flag, off here.
  production::ApriSchedeProd(w, 0, false);
  EXPECT_EQ(w->DatMov->recordset()->RecordCount(), 1);
  EXPECT_TRUE(w->ActiveBarPrc->toolById("Principale", 6)->enabled());
  EXPECT_TRUE(w->ActiveBarPrc->toolById("Principale", 8)->visible());
  EXPECT_FALSE(w->ActiveBarPrc->toolById("Principale", 0)->visible());
  EXPECT_TRUE(w->MaskRic0->isEnabled());
}

ZUMEL_BOTH_BACKENDS(Sheets);

}  // namespace
