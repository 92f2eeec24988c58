// The article window's bands ActiveBar23 and ActiveBar24 on both backends: each tool opens its
// real window, from the list with the article locked for the time it is open; a card in view
// mode opens them read-only; the notes file, the bill-of-materials tools and the labels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "articles/frmSeekAF.h"
#include "articles/picturefiles.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/caller.h"
#include "core/windows/designedwindow.h"
#include "core/windows/openers.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/articles/article_window_fixture.h"
#include "tests/support/shown_reports.h"
#include "tests/support/stand_in.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using testsupport::boxTexts;
using testsupport::settle;

// Clicks band tools by name and judges them by what follows: the class of the modal window, the
// message boxes, the files, the viewer calls and the reports. The lock is watched from two sides:
// w->Bloccato is the window's own state (-1 held, 0 free), while lockElsewhere() tries the same
// record from a second connection. Message boxes pile up until Dialogs::clearShown(), so tests
// clear them before the step they judge. Openers put in by stubOpener() are noted in `registered`
// and taken out in TearDown.
class ArticleBandsTest : public articlestest::ArticleWindowTest {
 protected:
  void TearDown() override {
    // The stubs write into lists that are locals of the test body and are gone by now, so they are
    // removed before the window is closed.
    for (const QString& name : registered) core::unregisterOpener(name);
    ArticleWindowTest::TearDown();
  }
  // Looks in ActiveBar23 first and then in ActiveBar24; a name found in neither gives null, which
  // callers do not check. Names are read as UTF-8 because of captions such as "Listini Q.tà".
  ui::Tool* bandTool(const char* name) const {
    const QString tool = QString::fromUtf8(name);
    ui::Tool* t = w->ActiveBar23->tool(core::kBand, tool);
    return t ? t : w->ActiveBar24->tool(core::kBand, tool);
  }
  // The class of the modal window that clicking `tool` shows (empty: none), with `act` run on
  // it before it is hidden.
  QString clickModal(const char* tool, const std::function<void(QWidget&)>& act = {}) {
    QString shown;
    // Queued before the click, so it runs inside the modal window's event loop. Unlike playModal,
    // finding no modal window is not a failure here: `shown` stays empty, which is how tests check
    // that nothing opened.
    QTimer::singleShot(0, [&] {
      QWidget* f = QApplication::activeModalWidget();
      if (!f) return;
      shown = QString::fromLatin1(f->metaObject()->className());
      settle();
      if (act) act(*f);
      // Hiding the window ends its modal loop and lets the click below return.
      f->hide();
    });
    bandTool(tool)->click();
    // When no modal loop ran the timer, it gets its turn here, while the locals it captured by
    // reference still exist.
    settle();
    return shown;
  }
  // Another workstation's attempt to lock the article: 0 when it got the lock (released at
  // once), -1 when refused.
  int lockElsewhere(qlonglong n) {
    // `flag` goes from the locking call to the releasing one, so both must be given the same
    // variable. The release applies only to a lock that was obtained.
    db::RecordsetPtr locked;
    int flag = 0;
    const int result = core::BlockRdAdoXX(
        otherWorkstation(), locked,
        QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ") + QString::number(n), flag);
    db::RecordsetPtr none;
    if (result == 0) core::SBlockRdAdoXX(0, none, locked, QString(), flag);
    // Done for both results; the tests allow for a recordset that is null or was not opened.
    if (locked && locked->isOpen()) locked->Close();
    return result;
  }
  // Creates the folder if needed, since tests compare paths in it before any tool has had a reason
  // to write there; mkpath() also succeeds when it exists.
  QString folder() const {
    const QString native = platform::fs::nativePath(articles::pictureFolder());
    QDir().mkpath(native);
    return native;
  }
  // `calls` is captured by reference and must live as long as clicks can reach the stub. Each run
  // appends its arguments, so the list's size is the number of runs.
  void stubOpener(const QString& name, QList<QVariantList>& calls) {
    registered << name;
    core::registerOpener(name, [&calls](QVariantList& args) { calls << args; });
  }

  QStringList registered;
};

// `tool` is the name in the band and `window` the class name from Qt's meta-object, namespace
// included.
struct BandWindowCase {
  const char* tool;
  const char* window;
};

// Only tools that answer with a modal window of their own. "DB" here is not "D.B.", which prints
// the bill of materials and is tested further down.
const BandWindowCase kBandWindows[] = {
    {"Codici Vari", "pickers::frmSeekCV"},         {"Acquisto +++", "articles::frmSeekAQ"},
    {"Listini Cliente", "articles::frmSeekLC"},    {"Ultimi P.Vendita", "articles::frmPrdUV"},
    {"Fornitori", "articles::frmSeekAF"},          {"Situazione", "articles::frmSeekSt"},
    {"Allegati", "office::frmGestDocc"},           {"S.C.", "articles::frmPrdArtC"},
    {"Listini Q.tà", "articles::frmPrdArtL"},      {"Other", "articles::frmPrdArtVR"},
    {"Scheda Disegno", "articles::frmProdArtDis"}, {"DB", "articles::frmPrdDB"},
};

TEST_P(ArticleBandsTest, FromTheListEachToolOpensItsWindowWithTheArticleLockedMeanwhile) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"), 5);
  ASSERT_NE(open(), nullptr);
  for (const BandWindowCase& c : kBandWindows) {
    SCOPED_TRACE(c.tool);
    ui::Dialogs::clearShown();
    // The article is selected again for each tool, so a round does not depend on where closing the
    // previous window left the list.
    moveTo(QStringLiteral("A1"));
    // Both start at 0, so the -1 expected below also proves that the callback ran.
    int heldWhileOpen = 0;
    int lockedElsewhere = 0;
    const QString shown = clickModal(c.tool, [&](QWidget&) {
      heldWhileOpen = w->Bloccato;
      // Cleared again inside the window, so that the last message is the one from the refused
      // lock, which must name the user logged in here.
      ui::Dialogs::clearShown();
      lockedElsewhere = lockElsewhere(n);
      EXPECT_FALSE(boxTexts().isEmpty());
      if (!boxTexts().isEmpty()) {
        EXPECT_TRUE(boxTexts().back().contains(QLatin1String("LoginName: ADMIN")))
            << boxTexts().back().toStdString();
      }
    });
    EXPECT_EQ(shown, QString::fromLatin1(c.window)) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(heldWhileOpen, -1);
    EXPECT_EQ(lockedElsewhere, -1);
    // Closed, the article is saved and released: the other workstation gets it.
    EXPECT_EQ(w->Bloccato, 0);
    EXPECT_EQ(lockElsewhere(n), 0);
    // Opening a window from the list must not move the user to the card.
    EXPECT_EQ(w->SSTab1->Tab(), 0);
  }
}

TEST_P(ArticleBandsTest, AnArticleHeldElsewhereOpensNothingAndNamesTheHolder) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  // Held through the whole loop by the second connection, whose user is ANNA, the name the
  // messages must contain.
  db::RecordsetPtr held;
  int flag = 0;
  ASSERT_EQ(
      core::BlockRdAdoXX(
          otherWorkstation(), held,
          QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ") + QString::number(n), flag),
      0);
  // Two tools that would show a modal window and one that would open a file: the refusal has to
  // come before either kind of work.
  for (const char* tool : {"Fornitori", "Situazione", "Note"}) {
    SCOPED_TRACE(tool);
    ui::Dialogs::clearShown();
    moveTo(QStringLiteral("A1"));
    EXPECT_EQ(clickModal(tool), QString());
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_TRUE(boxTexts().back().contains(QLatin1String("ANNA")))
        << boxTexts().back().toStdString();
    EXPECT_EQ(w->Bloccato, 0);
  }
  db::RecordsetPtr none;
  // Released with the flag the lock was taken with, before TearDown closes the other connection.
  core::SBlockRdAdoXX(0, none, held, QString(), flag);
}

TEST_P(ArticleBandsTest, FromACardInViewModeTheSupplierListIsReadOnlyAndConfirmsNothing) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  // CNT starts as a blank, because a confirmation would show as 'x' and is counted below.
  articoli->Execute(
      QStringLiteral("INSERT INTO tbArtForn (NUMERO, CODICE_CF, NOMINATIVO, "
                     "PREZZ_LIST, PREZZ_ACQU, CNT) VALUES (?, 7, 'ROSSI', 12, 10, ' ')"),
      {n});
  ASSERT_NE(open(), nullptr);
  moveTo(QStringLiteral("A1"));
  enterCard(false);
  // The checks that follow mean something only in view mode, so the test stops here if the card is
  // editable.
  ASSERT_FALSE(w->editableFlag());
  const QString shown = clickModal("Fornitori", [&](QWidget& window) {
    // The cast relies on "Fornitori" showing a frmSeekAF; the class name is compared only after
    // the window has closed.
    auto& f = static_cast<articles::frmSeekAF&>(window);
    ui::Band* band = f.ActiveBar21()->band(core::kBand);
    EXPECT_FALSE(band->toolAt(0)->visible());
    EXPECT_FALSE(band->toolAt(1)->visible());
    EXPECT_FALSE(band->toolAt(5)->enabled());
    // Stands on the one supplier, so that there is a row to confirm. Both methods are called
    // directly because the band's tools are hidden or disabled, and each must refuse by itself.
    f.DatSeekAF()->recordset()->MoveFirst();
    f.Conferma(true);
    f.newSupplier();
    // Its card is read without a lock, its fields closed.
    f.SSTab1->setTab(1);
    settle();
    EXPECT_FALSE(f.field(articles::frmSeekAF::listColumn(1))->isEnabled());
    EXPECT_EQ(lockElsewhere(n), 0);
    f.SSTab1->setTab(0);
    settle();
  });
  EXPECT_EQ(shown, QStringLiteral("articles::frmSeekAF"));
  // Still one row, so newSupplier() added none; the next two checks show that Conferma() neither
  // marked the supplier nor passed its code 7 to the article.
  EXPECT_EQ(count(QStringLiteral("tbArtForn")), 1);
  EXPECT_EQ(count(QStringLiteral("tbArtForn WHERE CNT = 'x'")), 0);
  EXPECT_EQ(w->DatArticol->recordset()->field(QStringLiteral("CODICE_CF")).Value().toLongLong(), 0);
  // From the list it is the article's own list again.
  w->SSTab1->setTab(0);
  settle();
  // The same article opened from the list gets the tools back, so the restriction comes from the
  // card's view mode and not from the supplier data.
  clickModal("Fornitori", [&](QWidget& window) {
    auto& f = static_cast<articles::frmSeekAF&>(window);
    EXPECT_TRUE(f.ActiveBar21()->band(core::kBand)->toolAt(0)->visible());
    EXPECT_TRUE(f.ActiveBar21()->band(core::kBand)->toolAt(5)->enabled());
  });
}

TEST_P(ArticleBandsTest, NotesAreCreatedWithTheirRulerOnlyFromAnEditableCardAndStayInTheFolder) {
  testsupport::StandIns programs;
  const QString viewer = programs.add(QStringLiteral("viewer"));
  core::Session& s = core::session();
  s.CrmIniKey[0] = QStringLiteral("TXT");
  s.CrmIniPath[0] = viewer;
  addArticle(QStringLiteral("AB12"), QStringLiteral("PRIMO"));
  // Joined to the folder, this code would name a file one level above it.
  addArticle(QStringLiteral("../X"), QStringLiteral("FUORI"));
  const QString notes = folder() + QStringLiteral("/AB12.txt");
  ASSERT_NE(open(), nullptr);
  moveTo(QStringLiteral("AB12"));
  enterCard(false);
  // A card in view mode: message 329, nothing created.
  ui::Dialogs::clearShown();
  EXPECT_EQ(clickModal("Note"), QString());
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(329)});
  EXPECT_FALSE(QFile::exists(notes));
  // In edit mode, No to message 3 creates nothing; Yes creates it and opens it.
  Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
  settle();
  // The card's tab caption shows that edit mode was really entered, without which the question
  // would not come.
  ASSERT_EQ(w->SSTab1->TabCaption(1), s.CapScheda);
  ui::Dialogs::clearShown();
  // The answer has to be queued before the click, because the box takes it as soon as it is shown.
  ui::Dialogs::queueAnswer(ui::vbNo);
  bandTool("Note")->click();
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
  EXPECT_FALSE(QFile::exists(notes));
  ui::Dialogs::queueAnswer(ui::vbYes);
  bandTool("Note")->click();
  settle();
  QFile file(notes);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("01--------10--------20"));
  const auto call = programs.nextCall(QStringLiteral("viewer"));
  ASSERT_TRUE(call.has_value());
  ASSERT_EQ(call->size(), 1);
  // Canonical paths are compared because the same file may be spelled differently in the two
  // places.
  EXPECT_EQ(QFileInfo(call->at(0)).canonicalFilePath(), QFileInfo(notes).canonicalFilePath());
  // An existing file is opened again without a question.
  ui::Dialogs::clearShown();
  bandTool("Note")->click();
  settle();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  // Taking this second call also leaves the record empty, so the count of untaken calls at the end
  // can only come from the "../X" article.
  EXPECT_TRUE(programs.nextCall(QStringLiteral("viewer")).has_value());
  // A code that climbs out of the folder: nothing asked, nothing written outside it.
  w->SSTab1->setTab(0);
  settle();
  moveTo(QStringLiteral("../X"));
  enterCard(true);
  ui::Dialogs::clearShown();
  bandTool("Note")->click();
  settle();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/../X.txt")));
  EXPECT_EQ(programs.untaken(QStringLiteral("viewer")), 0);
  // Both queued answers must have been used; one left over would answer a later question unseen.
  EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
  s.CrmIniKey[0].clear();
  s.CrmIniPath[0].clear();
}

TEST_P(ArticleBandsTest, BillOfMaterialsToolsActOnlyForAnArticleThatHeadsOne) {
  const qlonglong plain = addArticle(QStringLiteral("A1"), QStringLiteral("SEMPLICE"));
  const qlonglong head = addArticle(QStringLiteral("B1"), QStringLiteral("ASSIEME"));
  set(head, QStringLiteral("DIST"), 1);
  // The tree belongs to the production area: held off while its opener is not there.
  core::unregisterOpener(QStringLiteral("VisDiagrDist"));
  ASSERT_NE(open(), nullptr);
  // The tool's state follows the opener's registration: off without it, and on as soon as the stub
  // is there, with the window still open.
  EXPECT_FALSE(bandTool("Diagramma")->enabled());
  QList<QVariantList> trees;
  stubOpener(QStringLiteral("VisDiagrDist"), trees);
  EXPECT_TRUE(bandTool("Diagramma")->enabled());
  moveTo(QStringLiteral("A1"));
  ui::Dialogs::clearShown();
  // A1 has no DIST, so both tools must do nothing, without a message and without leaving the
  // article locked.
  bandTool("Diagramma")->click();
  bandTool("D.B.")->click();
  settle();
  EXPECT_TRUE(trees.isEmpty());
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(w->Bloccato, 0);
  moveTo(QStringLiteral("B1"));
  bandTool("Diagramma")->click();
  settle();
  ASSERT_EQ(trees.size(), 1);
  // The tree is asked for by the article's NUMERO, passed as the first argument.
  EXPECT_EQ(trees[0].value(0).toLongLong(), head);
  Q_UNUSED(plain);
}

// "Diagramma" on the production area's own tree: the bill of the current article, its rows
// under the components' heading and the tasks of its work card under theirs; "D.B." prints it.
TEST_P(ArticleBandsTest, DiagrammaShowsTheTreeOfTheArticlesBillAndDBPrintsIt) {
  const qlonglong head = addArticle(QStringLiteral("B1"), QStringLiteral("ASSIEME"));
  const qlonglong part = addArticle(QStringLiteral("C1"), QStringLiteral("VITE"));
  set(head, QStringLiteral("DIST"), 1);
  articoli->Execute(QStringLiteral("INSERT INTO tbFas (DESCRIZION, COSTFISS) VALUES ('S', 0)"));
  // The work card's code is assigned by the database; the table's highest code is the row just
  // added, and it links the task and the bill to that card.
  QSqlQuery card = articoli->exec(QStringLiteral("SELECT MAX(CODICE) FROM tbFas"));
  ASSERT_TRUE(card.next());
  articoli->Execute(QStringLiteral("INSERT INTO tbFass (CODICE, CODICE_CC, DESCRIZ_CC, "
                                   "UNITA_MIS1, QUANT_CC) VALUES (?, 3, 'TAGLIO', 'H', 2)"),
                    {card.value(0)});
  // The bill's header: CODSCH points to the work card, which is how the task gets into the tree.
  articoli->Execute(QStringLiteral("INSERT INTO tbDist (NUMERO, CODICE, DESCRIZION, CODSCH) "
                                   "VALUES (?, 'B1', 'ASSIEME', ?)"),
                    {head, card.value(0)});
  articoli->Execute(QStringLiteral("INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, DESCRIZION, "
                                   "UNITA_MIS1, QUANTITA, DIST) VALUES (?, ?, 'C1', 'VITE', "
                                   "'PZ', 4, '0')"),
                    {head, part});
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(bandTool("Diagramma")->enabled());
  moveTo(QStringLiteral("B1"));
  QStringList nodes;
  QString caption;
  const QString shown = clickModal("Diagramma", [&](QWidget& f) {
    caption = f.windowTitle();
    auto* tree = f.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    // This ASSERT leaves only the callback, so the window is still hidden and the test goes on
    // with an empty `nodes`.
    ASSERT_NE(tree, nullptr);
    // The iterator visits a parent before its children, so the flat list also checks the order of
    // headings and rows. simplified() collapses the spacing between the columns of a label.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) nodes << (*it)->text(0).simplified();
  });
  EXPECT_EQ(shown, QStringLiteral("orders::frmDetPnf"));
  EXPECT_EQ(caption, core::DizionMsg(335));
  // A row reads code, description, unit and quantity: 'C1', 'VITE', 'PZ', 4 for the component and
  // 3, 'TAGLIO', 'H', 2 for the task.
  EXPECT_EQ(nodes, (QStringList{QStringLiteral("B1 ASSIEME"), core::DizionMsg(1538),
                                QStringLiteral("C1 VITE PZ 4"), core::DizionMsg(1566),
                                QStringLiteral("3 TAGLIO H 2")}));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(w->Bloccato, 0);
  // "D.B." prints the same bill: its article and its component.
  bandTool("D.B.")->click();
  settle();
  const QList<testsupport::ShownReport> reports = testsupport::takeShownReports();
  ASSERT_EQ(reports.size(), 1) << boxTexts().join(" | ").toStdString();
  EXPECT_TRUE(reports[0].report.endsWith(QLatin1String("distbase.rpt")));
  // The report prints the quantity with two decimals, "4,00", where the tree shows a plain 4.
  for (const char* text : {"B1", "ASSIEME", "C1", "VITE", "PZ", "4,00"})
    EXPECT_TRUE(reports[0].texts.contains(QLatin1String(text)))
        << text << ": " << reports[0].texts.join(" | ").toStdString();
}

TEST_P(ArticleBandsTest, LabelsFollowTheMainWindowsLabelTool) {
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  moveTo(QStringLiteral("A1"));
  // The real label window over the article (or, without a layout for articles, message 28).
  ui::Dialogs::clearShown();
  bandTool("Etichette")->click();
  settle();
  QWidget* labels = main->findChild<QWidget*>(QStringLiteral("EtichSTMP"));
  EXPECT_TRUE(labels || boxTexts().join(" ").contains(core::DizionMsg(28)))
      << boxTexts().join(" | ").toStdString();
  // Closed before the second half, which replaces the opener and should not find this window still
  // up.
  if (labels) labels->close();
  settle();
  EXPECT_EQ(w->Bloccato, 0);

  QList<QVariantList> runs;
  stubOpener(QStringLiteral("ElabEtcStmp"), runs);
  // The main window's labels tool, by its identifier.
  ui::ToolBands* mainBar = main->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPrc"));
  // Disabling the main window's tool must also stop the band's one: no run is recorded until it is
  // enabled again, and then exactly one.
  ui::ToolSet labelTool = mainBar->toolsById(core::kMainLabelsTool);
  ASSERT_FALSE(labelTool.isEmpty());
  labelTool.setEnabled(false);
  bandTool("Etichette")->click();
  settle();
  EXPECT_TRUE(runs.isEmpty());
  labelTool.setEnabled(true);
  bandTool("Etichette")->click();
  settle();
  ASSERT_EQ(runs.size(), 1);
  // The opener's arguments are checked by position: 3 comes first and message 1281 fourth.
  EXPECT_EQ(runs[0].value(0).toInt(), 3);
  EXPECT_EQ(runs[0].value(3).toString(), core::DizionMsg(1281));
  EXPECT_EQ(w->Bloccato, 0);
}

ZUMEL_BOTH_BACKENDS(ArticleBandsTest);

}  // namespace
