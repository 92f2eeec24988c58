// The pick lists on a new installation, both backends: the working year's tables of pick-list
// rows, note records and non-conformities exist with the columns their procedures use; the
// preparation of a pick-list window (a test window offering what the procedure needs) on all
// job orders of the year or read only on one, and the main window's tools while it is open.

#include "production/picklist.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "articles/frmSeekAF.h"
#include "core/session/session.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/lookups.h"
#include "office/docoffice.h"
#include "pickers/frmSeekXXX.h"
#include "pickers/selectionwindow.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "production/frmDetRigLP.h"
#include "production/layoutsets.h"
#include "tests/production/production_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

// Drives the pick-list procedures through real windows and compares what the shared recordsets
// hold with what a separate query finds in the database, which tells a pending edit from a saved
// one. One fixture looks at the tables alone, a second prepares a TestPickList through
// ElabListaPrel, and a third derives from it to open frmDetRigLP over a host list. Session, main
// toolbar, open windows and dialog answers are reached through global accessors, so a test sets
// them before the step that reads them. Answers and modal handlers have to be in place before the
// click that opens the dialog.
class PickListTables : public productiontest::ProductionTest {};

TEST_P(PickListTables, TheWorkingYearHasThemFromTheInstallation) {
  const core::Session& s = core::session();
  auto commesse = started.inst->open(s.PathDitta + "COMMESSE.mdf");
  const QString yy = s.AnnoSuff;
  // Only some columns are named, so the row also shows what the database fills in by itself: the
  // checks below expect a positive SQZ and a UNITA_MIS2 of 1, neither of which is inserted.
  commesse->Execute("INSERT INTO tbLista" + yy +
                    " (NUMERO_DOC, CODICE1, CODCENTROC4, COSTOCNS4, STMPREC, RIFCOMM) VALUES "
                    "(7, 'PEZZO', 3, 1.5, 1, 123456)");
  QSqlQuery q = commesse->exec("SELECT SQZ, UNITA_MIS2, TEMPOCNS1 FROM tbLista" + yy +
                               " WHERE NUMERO_DOC = 7");
  ASSERT_TRUE(q.next());
  EXPECT_GT(q.value(0).toLongLong(), 0);  // the database gives the row its key
  EXPECT_EQ(q.value(1).toDouble(), 1.0);
  commesse->Execute("INSERT INTO tbListaNote" + yy + " (NUMERO_DOC, TIPO) VALUES (7, 'A')");
  produz->Execute("INSERT INTO tbXNC" + yy +
                  " (DTAPERT, TIPONC, CODICENC, CODICECAUS, COSTOFISSO, FLAGALERT) VALUES "
                  "('010124', 'Reclamo', 1, 2, 3.5, 1)");
  QSqlQuery nc = produz->exec("SELECT NUMREG FROM tbXNC" + yy);
  ASSERT_TRUE(nc.next());
  EXPECT_GT(nc.value(0).toLongLong(), 0);
  auto varie = started.inst->open(s.PathAltro + "VARIE.mdf");
  // The results of these last queries are not read. Naming the columns is the point, since a
  // SELECT on a missing table or column cannot run.
  varie->exec("SELECT CODICE FROM tbLotti");
  varie->exec("SELECT DISATT FROM tbMateriali");
  produz->exec("SELECT DATA, SPPR, ESCL FROM tbSdPrd");
}

ZUMEL_BOTH_BACKENDS(PickListTables);

namespace db = platform::db;
namespace ui = platform::ui;

// A pick-list window as a later area would make it, with what the preparation sets.
class TestPickList : public production::PickListWindow {
 public:
  // Builds by hand the widgets, tools and data controls that the preparation reaches through the
  // base class's pointers. Everything is parented to the window or its tabs, so Qt deletes it with
  // the window.
  TestPickList() : PickListWindow(nullptr, QStringLiteral("frmListaPrel"), QStringLiteral("...")) {
    auto* layout = new QVBoxLayout(this);
    ActiveBar22 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar22"));
    ui::Band* main = ActiveBar22->addBand(QStringLiteral("Principale"), ui::BandKind::ToolBar);
    // Tools are also addressed by position: T0 to T7 take places 0 to 7 and "Anno" takes place 8.
    // The read-only test relies on this order, so a tool added before "Anno" would shift its
    // checks.
    for (int i = 0; i < 8; ++i) main->addTool(QStringLiteral("T%1").arg(i));
    main->addTool(QStringLiteral("Anno"), {.type = ui::ToolType::Edit});
    ActiveBarPP = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPP"));
    ui::Band* rowsBand = ActiveBarPP->addBand(QStringLiteral("Principale"), ui::BandKind::ToolBar);
    rowsBand->addTool(QStringLiteral("Inverti"));
    rowsBand->addTool(QStringLiteral("UM"), {.type = ui::ToolType::Edit});
    rowsBand->addTool(QStringLiteral("Stampa"));
    SSTab1 = new ui::SSTab(this);
    SSTab1->addTab(new QWidget, QStringLiteral("Elenco"));
    SSTab1->addTab(new QWidget, QStringLiteral("Scheda"));
    layout->addWidget(SSTab1);
    GridMov = new ui::DataGrid(this, QStringLiteral("GridMov"));
    // Twelve columns, of which only the first two are bound. Column 1 starts on DESCRIZIONE, and
    // the read-only test uses that to see that no layout has rebound it.
    for (int i = 0; i <= 11; ++i) GridMov->Columns().Add(i);
    GridMov->Columns()[0].setDataField(QStringLiteral("NUMERO_DOC"));
    GridMov->Columns()[1].setDataField(QStringLiteral("DESCRIZIONE"));
    GridMovv = new ui::DataGrid(this, QStringLiteral("GridMovv"));
    // Buttons start on in columns 0 and 3 alone, so that the read-only test can see both of them
    // switched off.
    for (int i = 0; i <= 29; ++i) GridMovv->Columns().Add(i).setButton(i == 0 || i == 3);
    DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
    DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
    DatLista = new db::DataControl(this, QStringLiteral("DatLista"));
    DatTLP = new db::DataControl(this, QStringLiteral("DatTLP"));
    GridMov->setDataSource(DatMov);
    Frame1 = new QWidget(this);
    Check1 = new QCheckBox(this);
    Check4 = new QCheckBox(this);
    CmdObj = new QWidget(this);
    Drive1 = new QWidget(this);
    Combo1 = new QComboBox(this);
    Combo2 = new QComboBox(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    MaskEdBox20 = new QLineEdit(this);
    MaskEdBox40 = new QLineEdit(this);
  }
  // Stands in for the window's recalculation by noting the arguments and leaving cancel as it
  // came. The article test can then check that the list was told, and how often, without depending
  // on any real calculation.
  void GridMovv_BeforeColUpdate(int column, const QVariant& oldValue, int& cancel) override {
    recomputed << QVariantList{column, oldValue, cancel};
  }
  QList<QVariantList> recomputed;  // the calls: column, old value, cancel flag
};

// The job-order window asking for its job order's pick list.
struct JobOrderCaller : production::PickListCaller {
  // Handed out as the same shared pointer, not a copy, so a test can check by pointer that the
  // window works on the caller's own recordset.
  db::RecordsetPtr heads;
  db::RecordsetPtr jobOrderHeads() override { return heads; }
};

// Bears the same name as production::PickListWindow, the base of TestPickList. Outside that class
// the unqualified name means this fixture, so the production class must be written with its
// namespace.
class PickListWindow : public productiontest::ProductionTest {
 protected:
  void SetUp() override {
    ProductionTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function. Without this
    // check the code below would go on to use a session and an installation that may not be there.
    if (IsSkipped() || HasFatalFailure()) return;
    core::Session& s = core::session();
    yy = s.AnnoSuff;
    commesse = started.inst->open(s.PathDitta + "COMMESSE.mdf");
    // The tools a command of the main window would have.
    ui::ToolBands* bar = core::mainToolbar();
    for (const char* band : {"Contratti", "zToolbar1"})
      bar->band(QLatin1String(band))->addTool(QStringLiteral("Liste Prelievo"));
    // Both flags change which job orders are listed or which one is current, so each test starts
    // with them off and turns on what it needs.
    s.AccessoRapido = false;
    s.FastExe = false;
  }
  void TearDown() override {
    // The window goes first because its data controls may still hold recordsets on the connection
    // released next. A test that has already deleted its window must set the pointer to null, or
    // it would be deleted twice.
    if (window) testsupport::closeAndDelete(window);
    commesse.reset();
    ProductionTest::TearDown();
  }
  // Adds n job orders and returns the keys the database gave them, oldest first. The query reads
  // the whole table, so keys.at(0) is the first one added only if the table was empty before.
  QList<qlonglong> addJobOrders(int n) {
    QList<qlonglong> keys;
    for (int i = 1; i <= n; ++i)
      commesse->Execute(
          "INSERT INTO tbCom" + yy + " (NUMERO, NUMEROBIS, DESCRIZIONE) VALUES (?, '', ?)",
          {i, QString("COMMESSA %1").arg(i)});
    QSqlQuery q = commesse->exec("SELECT NUMERO_DOC FROM tbCom" + yy + " ORDER BY NUMERO_DOC");
    while (q.next()) keys << q.value(0).toLongLong();
    return keys;
  }
  QString prepare(const QString& year, const QString& band = "Contratti",
                  const QString& filter = QString(), production::PickListCaller* caller = nullptr) {
    // The member keeps only the latest window, and TearDown closes only that one. A test that
    // prepares a second window has to close the first itself.
    window = new TestPickList;
    // The procedure takes the year by reference and rewrites it, so a copy is passed and its final
    // value returned. With a year suffix of 24, "2024" goes in and "24" comes back.
    QString y = year;
    production::ElabListaPrel(window, core::mainWindow(), caller, y, band, filter);
    return y;
  }
  bool mainTool(const char* band) {
    return core::mainToolbar()->tool(QLatin1String(band), "Liste Prelievo")->enabled();
  }
  // Follows the recordset's position, so the answer changes after a MoveLast or any other move.
  qlonglong current() { return window->DatMov->recordset()->field("NUMERO_DOC").toLongLong(); }

  QString yy;
  db::ConnectionPtr commesse;
  TestPickList* window = nullptr;
};

TEST_P(PickListWindow, TheYearsJobOrdersAreListedAndTheMainToolsWaitForTheWindow) {
  const QList<qlonglong> keys = addJobOrders(3);
  EXPECT_EQ(prepare("20" + yy), yy);
  EXPECT_EQ(window->TBAnn, yy);
  EXPECT_EQ(window->ActiveBar22->tool("Principale", "Anno")->text(), "20" + yy);
  // The window is registered under the key "Tremiladue", the same key under which RowDetail later
  // adds its host by hand.
  EXPECT_EQ(core::formAperti().find("Tremiladue"), window);
  EXPECT_EQ(window->windowTitle(), core::DizionMsg(796));
  EXPECT_EQ(window->property("Tag").toString(), "Liste Prelievo ...");
  EXPECT_EQ(window->SqlFAD0,
            "SELECT NUMERO_DOC, DESCRIZIONE, NUMERO, TIPO_CAUS, CLFR_CAUS, "
            "DEPOSITO, COLLPES1, RUNDOC, CODICE_CF, DATACONS FROM tbCom" +
                yy + " ORDER BY NUMERO_DOC");
  EXPECT_EQ(window->DatMov->recordset()->RecordCount(), 3);
  EXPECT_EQ(current(), keys.last());  // FastExe off: on the last
  EXPECT_TRUE(window->DatTLP->recordset() && window->DatTLP->recordset()->isOpen());
  // No pick-list row belongs to the job orders just added, so the rows recordset is open but
  // already at its end.
  EXPECT_TRUE(window->DatMovv->recordset()->eof());
  EXPECT_TRUE(window->SSTab1->isTabVisible(0));
  EXPECT_TRUE(window->GridMovv->AllowUpdate());
  EXPECT_FALSE(mainTool("Contratti"));
  EXPECT_FALSE(mainTool("zToolbar1"));
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  // Closing alone must give the main tools back. The checks therefore come between close and
  // delete, while the window object still exists.
  window->close();
  EXPECT_TRUE(mainTool("Contratti"));
  EXPECT_TRUE(mainTool("zToolbar1"));
  testsupport::closeAndDelete(window);
  window = nullptr;

  // An empty year takes the window's own "Anno"; an empty band leaves the main tools alone.
  window = new TestPickList;
  window->ActiveBar22->tool("Principale", "Anno")->setText("20" + yy);
  QString year;
  // Switched on for the second window only, so the same three job orders now open on the first key
  // instead of the last.
  core::session().FastExe = true;
  production::ElabListaPrel(window, core::mainWindow(), nullptr, year, QString(), QString());
  // The year found in the window goes back to the caller through the reference, while TBAnn stays
  // empty.
  EXPECT_EQ(year, yy);
  EXPECT_TRUE(window->TBAnn.isEmpty());
  EXPECT_EQ(current(), keys.first());  // FastExe on: on the first
  EXPECT_TRUE(mainTool("Contratti"));
}

TEST_P(PickListWindow, QuickAccessListsTheNewest26) {
  // Thirty orders are four more than the quick list holds. The list runs from newest to oldest, so
  // the first row is keys.at(29) and the last of the 26 is keys.at(4), the four oldest being left
  // out.
  const QList<qlonglong> keys = addJobOrders(30);
  core::session().AccessoRapido = true;
  core::session().FastExe = true;
  prepare("20" + yy);
  const db::RecordsetPtr rs = window->DatMov->recordset();
  EXPECT_EQ(rs->RecordCount(), 26);
  EXPECT_EQ(current(), keys.last());
  rs->MoveLast();
  EXPECT_EQ(current(), keys.at(4));
}

TEST_P(PickListWindow, OneJobOrderIsSharedReadOnlyWithoutTypesOrLayout) {
  const QList<qlonglong> keys = addJobOrders(2);
  // A loaded layout of the first set, which the filtered window does not apply.
  auto layout = db::Recordset::create();
  for (const char* f :
       {"GRIGLIA", "INTESTAZIONE", "CAMPO", "BLOCCATO", "LARGHEZZA", "FORMATO", "ALLINEAM"})
    layout->appendField(f);
  layout->Open();
  layout->AddNew();
  layout->field("GRIGLIA") = 1;
  layout->field("CAMPO") = QString("NUMERO");
  layout->Update();
  layout->MoveFirst();
  production::PersGridCP1("L", *layout);
  JobOrderCaller caller;
  // The caller's recordset is opened with the same condition as the filter passed to prepare, so
  // both speak of the same single job order.
  caller.heads = db::Recordset::create();
  caller.heads->Open(
      "SELECT * FROM tbCom" + yy + " WHERE NUMERO_DOC = " + QString::number(keys.first()),
      commesse);
  prepare("20" + yy, "Contratti", " WHERE NUMERO_DOC = " + QString::number(keys.first()), &caller);
  EXPECT_EQ(window->DatMov->recordset(), caller.heads);
  // The types table is not opened at all for a single job order, whereas the full list above
  // expects it open.
  EXPECT_FALSE(window->DatTLP->recordset());
  EXPECT_EQ(window->GridMov->Columns()[1].DataField(), "DESCRIZIONE");  // no layout
  // isVisibleTo asks whether the box would show if the window did, so the result does not depend
  // on the window itself being on screen.
  EXPECT_TRUE(window->MaskEdBox20->isVisibleTo(window));
  EXPECT_FALSE(window->SSTab1->isTabVisible(0));
  EXPECT_FALSE(window->Frame1->isEnabled());
  EXPECT_FALSE(window->Check1->isEnabled());
  EXPECT_FALSE(window->GridMovv->AllowUpdate());
  EXPECT_FALSE(window->GridMovv->Columns()[0].Button());
  EXPECT_FALSE(window->GridMovv->Columns()[3].Button());
  EXPECT_FALSE(window->Combo1->isVisibleTo(window));
  // Tools 0 to 6 are T0 to T6. Place 8, checked after the loop, is "Anno", which stays usable even
  // in the read-only window.
  for (int i = 0; i <= 6; ++i)
    EXPECT_FALSE(window->ActiveBar22->toolAt("Principale", i)->enabled()) << i;
  EXPECT_TRUE(window->ActiveBar22->toolAt("Principale", 8)->enabled());
  EXPECT_FALSE(window->ActiveBarPP->tool("Principale", "Inverti")->enabled());
  EXPECT_FALSE(window->ActiveBarPP->toolAt("Principale", 2)->enabled());
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

ZUMEL_BOTH_BACKENDS(PickListWindow);

}  // namespace

// The row detail over the rows recordset of a pick-list window open as "Tremiladue".
class RowDetail : public PickListWindow {
 protected:
  void SetUp() override {
    PickListWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The host is kept apart from the window member of the base fixture, so this fixture has to
    // close it itself. It is registered because the detail works together with the open list, for
    // example by taking the unit from its "UM" tool.
    host = new TestPickList;
    core::formAperti().Add(host, "Tremiladue");
    // The old values differ from everything the tests write: drive E:, another drawing and a
    // quantity of 4. That quantity also feeds the weights and costs of the article test.
    commesse->Execute("INSERT INTO tbLista" + yy +
                      " (NUMERO_DOC, CODICE1, RETE, PATHH, QUANTITA) "
                      "VALUES (7, 'VECCHIO', 'E:', '\\VECCHIO.DWG', 4)");
  }
  void TearDown() override {
    // The chooser may be a lambda holding references to a test's local variables. It is removed
    // first, also after a failed assertion, so nothing can call it once those variables are gone.
    office::setFileDialogChooser({});
    // The dialog is closed before the recordsets and the host it works on, and the connection is
    // released last, by the base TearDown.
    if (dialog) testsupport::closeAndDelete(dialog);
    rows.reset();
    heads.reset();
    if (host) testsupport::closeAndDelete(host);
    PickListWindow::TearDown();
  }
  // Called by each test and not by SetUp, so that a test can first change the row or add articles
  // and have the recordsets read them. List and dialog receive the same two recordsets, so an edit
  // in the dialog is at once the list's pending edit.
  void open() {
    rows = db::Recordset::create();
    rows->Open("SELECT * FROM tbLista" + yy + " WHERE NUMERO_DOC = 7", commesse);
    heads = db::Recordset::create();
    heads->Open("SELECT * FROM tbCom" + yy, commesse);
    host->DatMovv->setRecordset(rows);
    host->DatMov->setRecordset(heads);
    dialog = new production::frmDetRigLP;
    dialog->DatMovv->setRecordset(rows);
    dialog->DatMov->setRecordset(heads);
    dialog->show();
    testsupport::settle();
  }
  // Reads every column of the row by a query of its own, bypassing the shared recordset, so
  // pending edits do not show. Comparing two results proves that nothing was saved in between; a
  // missing row gives an empty list.
  QVariantList stored() {
    QSqlQuery q = commesse->exec("SELECT * FROM tbLista" + yy + " WHERE NUMERO_DOC = 7");
    QVariantList out;
    if (q.next())
      for (int i = 0; i < q.record().count(); ++i) out << q.value(i);
    return out;
  }
  // Has no WHERE, which is enough while the table holds the single row from SetUp. A missing row
  // gives "?", so it cannot pass for an empty or null column.
  QString column(const char* name) {
    QSqlQuery q = commesse->exec("SELECT " + QString(name) + " FROM tbLista" + yy);
    return q.next() ? q.value(0).toString() : QString("?");
  }
  // Plays the whole entry: focus, typing, then leaving the box. The checks come after the leave,
  // when the dialog has had the chance to recalculate.
  void typeNumber(const char* column, double value) {
    ui::MaskEdBox* b = dialog->box(column);
    testsupport::focusAndType(b, core::CStrNum(value));
    testsupport::leave(b);
  }

  // A stock article (no assembly) with its main deposit's stock row.
  qlonglong addArticle(qlonglong number, const QString& code, const QString& bill) {
    articoli->Execute(
        "INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION, UNITA_MIS1, PESONETTO, TARA, "
        "CODICE_CF, PREZZ_VEN1, DIST, ASSIEME) VALUES (?, ?, ?, 'KG', 2, 0.5, 100, 3, ?, 0)",
        {number, code, QString("ARTICOLO " + code), bill});
    // The price of 99 is a decoy. The article's own price is 3, and the test expects 3, so reading
    // the price from the stock row would be noticed.
    articoli->Execute("INSERT INTO tbArt (NUMERO, QUANTITA, PREZZ_VEN1) VALUES (?, 1, 99)",
                      {number});
    return number;
  }
  // A bill of `article` on a new work card whose tasks (in SQZ order) name these centres;
  // with `byOrd` the bill orders its tasks by ORD, which runs the other way.
  void addBill(qlonglong article, const QList<int>& centres, bool byOrd) {
    articoli->Execute("INSERT INTO tbFas (DESCRIZION) VALUES ('CICLO')");
    // The highest code is that of the card just inserted, provided the keys grow and nobody else
    // is writing to the table.
    QSqlQuery card = articoli->exec("SELECT MAX(CODICE) FROM tbFas");
    ASSERT_TRUE(card.next());
    const qlonglong code = card.value(0).toLongLong();
    articoli->Execute("INSERT INTO tbDist (NUMERO, CODICE, CODSCH, ORD) VALUES (?, 'X', ?, ?)",
                      {article, code, byOrd ? 1 : 0});
    // ORD counts down while the insertion order goes up. For the centres 11 to 16, 11 gets ORD 6
    // and 16 gets ORD 1, so the first four are 11, 12, 13, 14 by SQZ but 16, 15, 14, 13 by ORD.
    int ord = int(centres.size());
    for (int centre : centres)
      articoli->Execute("INSERT INTO tbFass (CODICE, ORD, CODICE_CC) VALUES (?, ?, ?)",
                        {code, ord--, centre});
  }
  // The article picker played: the article of `code` chosen with "OK", or nothing (cancel).
  void chooseArticle(const QString& code) {
    // Set up before the click, because the click does not return until the modal picker has
    // closed.
    testsupport::whenModalShown<pickers::SelectionWindow>(
        [code](pickers::SelectionWindow& w) {
          const db::RecordsetPtr list = w.DatSeekA->recordset();
          if (code.isEmpty()) return w.cancel();
          for (list->MoveFirst(); !list->eof(); list->MoveNext())
            if (list->field("CODICE").toString().trimmed() == code) break;
          ASSERT_FALSE(list->eof()) << code.toStdString();
          testsupport::click(w.Cmd1);
        },
        40);
    testsupport::click(dialog->CommandArticolo);
  }

  TestPickList* host = nullptr;
  db::RecordsetPtr rows, heads;
  production::frmDetRigLP* dialog = nullptr;
};

TEST_P(RowDetail, TheDrawingFileNamesTheRowsDrawingAndACancelledDialogChangesNothing) {
  QTemporaryDir drive;
  ASSERT_TRUE(QDir(drive.path()).mkpath("PROGETTI"));
  // The name has two dots on purpose. The row's code is expected to be PEZZO, the part before the
  // first dot, and not PEZZO.V2.
  QFile file(drive.path() + "/PROGETTI/PEZZO.V2.DWG");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  platform::fs::mapDrive('D', drive.path());
  core::Session& s = core::session();
  const QString dataDrive = s.UnitaRete;
  // An empty optional plays the cancelled file dialog. The chooser holds it by reference, so
  // assigning a path later changes the answer without installing a new chooser.
  std::optional<QString> chosen;
  office::setFileDialogChooser(
      [&](const QString&, const QString&, const QString&, const QString&) { return chosen; });
  open();
  // Cancelled: the row as it was, nothing pending.
  const QVariantList before = stored();
  testsupport::click(dialog->Command7);
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(rows->EditMode(), db::adEditNone);
  struct Case {
    QString dataDrive;
    QString rete;
  };
  // The drive is stored only when it differs from the data drive. With data on C the file on D:
  // gives RETE "D:", and with data on D it gives an empty RETE; PATHH leaves the drive out both
  // times.
  for (const Case& c : {Case{"C", "D:"}, Case{"D", ""}}) {
    s.UnitaRete = c.dataDrive;
    chosen = platform::fs::nativePath("D:\\PROGETTI\\PEZZO.V2.DWG");
    testsupport::click(dialog->Command7);
    EXPECT_EQ(column("CODICE1"), "PEZZO");
    EXPECT_EQ(column("RETE"), c.rete) << c.dataDrive.toStdString();
    EXPECT_EQ(column("PATHH").toUpper(), "\\PROGETTI\\PEZZO.V2.DWG");
    EXPECT_EQ(column("QUANTITA").toDouble(), 1);
  }
  s.UnitaRete = dataDrive;
  // A row in progress asks first; No leaves it.
  commesse->Execute("UPDATE tbLista" + yy + " SET ELAB = 1, CODICE1 = 'ALTRO'");
  // The UPDATE went straight to the database, so the shared recordset has to be read again before
  // the dialog can see the row as in progress.
  rows->Requery();
  ui::Dialogs::queueAnswer(ui::vbNo);
  testsupport::click(dialog->Command7);
  EXPECT_EQ(ui::Dialogs::shown().back().text, core::DizionMsg(688));
  EXPECT_EQ(column("CODICE1"), "ALTRO");
  platform::fs::resetDrive('D');
}

TEST_P(RowDetail, TheQuantityFollowsDimensionsWeightPiecesAndTheListsUnit) {
  struct Case {
    const char* unit;
    double a;
    double weight;
    double expected;
  };
  open();
  // 200 x 100 x 50 x 2 pieces x 7.85 is 15,700,000. The expected quantity is that product divided
  // by 1,000,000 for mm, 100,000 for cm and 10,000 for dm, giving 15.7, 157 and 1570. A zero
  // dimension gives zero.
  for (const Case& c : {Case{"mm", 200, 7.85, 15.7}, Case{"cm", 200, 7.85, 157},
                        Case{"dm", 200, 7.85, 1570}, Case{"cm", 0, 7.85, 0}, Case{"cm", 0, 0, 0}}) {
    host->ActiveBarPP->tool("Principale", "UM")->setText(c.unit);
    // Three cases in a row use 200. Setting AX to zero first makes the later entry a real change
    // of value, made after the list's unit has been switched.
    typeNumber("AX", 0);
    typeNumber("PEZZI", 2);
    typeNumber("BX", 100);
    typeNumber("CX", 50);
    typeNumber("AX", c.a);
    typeNumber("PESOSP", c.weight);
    EXPECT_DOUBLE_EQ(rows->field("QUANTITA").toDouble(), c.expected) << c.unit << " " << c.a;
  }
  typeNumber("PREZZ_ACQU", 2.5);
  // The last case left the quantity at 0, so a price of 2.5 still gives 0. Typing the quantity 4
  // then brings the amount to 10.
  EXPECT_DOUBLE_EQ(rows->field("PREZZ_VEND").toDouble(), 0);
  typeNumber("QUANTITA", 4);
  EXPECT_DOUBLE_EQ(rows->field("PREZZ_VEND").toDouble(), 10);
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_P(RowDetail, RemovingTheArticleClearsItsReferenceAndCentresAfterTheQuestions) {
  commesse->Execute("UPDATE tbLista" + yy +
                    " SET NUMERO = 5, CODICE = 'PEZZO', CODCENTROC1 = 2, CODCENTROC2 = 3, "
                    "PREZZ_ACQU = 4, UNITA_MIS2 = 3");
  open();
  ui::Dialogs::queueAnswer(ui::vbYes);  // message 3
  ui::Dialogs::queueAnswer(ui::vbNo);   // message 694
  // The two answers are used in the order they were queued. A No to the second question must leave
  // the article alone even though the first was answered Yes.
  testsupport::click(dialog->CommandElimina);
  EXPECT_EQ(rows->field("CODICE").toString(), "PEZZO");
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(dialog->CommandElimina);
  EXPECT_EQ(rows->field("CODICE").toString(), "");
  EXPECT_EQ(rows->field("NUMERO").toLongLong(), 0);
  EXPECT_EQ(rows->field("CODCENTROC2").toLongLong(), 0);
  // The factor goes back to 1 and not to 0, the same value a new row gets from the database.
  EXPECT_EQ(rows->field("UNITA_MIS2").toDouble(), 1);
  // Pending in the shared row, written with it.
  EXPECT_EQ(column("CODICE"), "PEZZO");
  rows->Update();
  EXPECT_EQ(column("CODICE"), "");
}

TEST_P(RowDetail, AChosenArticleBringsItsWeightsCostSupplierAndFirstFourCentres) {
  addArticle(21, "BARRA", "1");
  addBill(21, {11, 12, 13, 14, 15, 16}, false);
  addArticle(22, "TUBO", "1");
  addBill(22, {11, 12, 13, 14, 15, 16}, true);
  addArticle(23, "VITE", "0");
  // BARRA's preferred supplier with its own code for the article; another one is not.
  articoli->Execute(
      "INSERT INTO tbArtForn (NUMERO, CODICE_CF, CODICE1, CNT) VALUES (21, 300, 'ALTRO', ' '), "
      "(21, 200, 'F-BARRA', 'x')");
  open();
  ASSERT_TRUE(dialog->CommandArticolo->isEnabled());
  // Cancelled: nothing changes, the list is not told.
  const QVariantList before = stored();
  chooseArticle(QString());
  EXPECT_EQ(stored(), before);
  EXPECT_TRUE(host->recomputed.isEmpty());
  struct Case {
    const char* code;
    qlonglong number;
    qlonglong supplier;
    const char* supplierCode;
    QList<qlonglong> centres;
  };
  const Case cases[] = {
      {"BARRA", 21, 200, "F-BARRA", {11, 12, 13, 14}},  // the card's tasks by SQZ
      {"TUBO", 22, 100, "", {16, 15, 14, 13}},          // by ORD, as its bill asks
      {"VITE", 23, 100, "", {0, 0, 0, 0}},              // no bill
  };
  // All cases run on the same row, so each must also replace what the previous article left. VITE,
  // which has no bill, has to bring the four centres written by TUBO back to zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    host->recomputed.clear();
    chooseArticle(c.code);
    EXPECT_EQ(column("NUMERO").toLongLong(), c.number);
    EXPECT_EQ(column("CODICE"), c.code);
    EXPECT_EQ(column("NOTE"), QString("ARTICOLO ") + c.code);
    EXPECT_EQ(column("UNITA_MIS1"), "KG");
    // The row's quantity (4) weighs and costs the article.
    EXPECT_DOUBLE_EQ(column("QUANTITA").toDouble(), 4);
    // For a quantity of 4: net weight 4 x 2 = 8, tare 4 x 0.5 = 2 and amount 4 x 3 = 12, while the
    // unit price stays at 3.
    EXPECT_DOUBLE_EQ(column("PESOSP").toDouble(), 8);
    EXPECT_DOUBLE_EQ(column("TARA").toDouble(), 2);
    EXPECT_DOUBLE_EQ(column("PREZZ_ACQU").toDouble(), 3);
    EXPECT_DOUBLE_EQ(column("PREZZ_ORIG").toDouble(), 3);
    EXPECT_DOUBLE_EQ(column("PREZZ_VEND").toDouble(), 12);
    EXPECT_EQ(column("CODICE_CF").toLongLong(), c.supplier);
    EXPECT_EQ(column("CODICE11"), c.supplierCode);
    QList<qlonglong> centres;
    for (const char* f : {"CODCENTROC1", "CODCENTROC2", "CODCENTROC3", "CODCENTROC4"})
      centres << column(f).toLongLong();
    EXPECT_EQ(centres, c.centres);
    // Exactly one call per choice, for column 8 with old value 0 and no cancel. The list was
    // cleared at the start of the case, so calls from earlier articles do not count.
    EXPECT_EQ(host->recomputed, QList<QVariantList>({QVariantList{8, 0, 0}}));
  }
  // The first article's description stays once the row has one.
  EXPECT_EQ(column("DESCRIZION"), "ARTICOLO BARRA");
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << ui::Dialogs::shown().back().text.toStdString();
  // A row in progress asks first; No shows no picker.
  commesse->Execute("UPDATE tbLista" + yy + " SET LAVORATO = 1");
  rows->Requery();
  ui::Dialogs::queueAnswer(ui::vbNo);
  testsupport::click(dialog->CommandArticolo);
  EXPECT_EQ(ui::Dialogs::shown().back().text, core::DizionMsg(688));
  EXPECT_EQ(column("CODICE"), "VITE");
}

TEST_P(RowDetail, TheArticlesSupplierListWritesAnotherSupplierAndTheSameOneTakesItOff) {
  articoli->Execute(
      "INSERT INTO tbArtForn (NUMERO, CODICE_CF, NOMINATIVO, PREZZ_LIST, PREZZ_ACQU) VALUES "
      "(5, 200, 'ALFA', 3, 3), (5, 201, 'BETA', 4, 4)");
  commesse->Execute("UPDATE tbLista" + yy + " SET NUMERO = 5, CODICE_CF = 200, PREZZ_ACQU = 7");
  open();
  ASSERT_TRUE(dialog->CommandFornitore->isEnabled());
  auto choose = [&](const QString& supplier) {
    bool shown = false;
    // The timer fires inside the event loop of the modal list, which the click below starts.
    // Capturing shown by reference is sound because the click returns only after that list has
    // closed.
    QTimer::singleShot(0, [supplier, &shown] {
      auto* f = qobject_cast<articles::frmSeekAF*>(QApplication::activeModalWidget());
      ASSERT_NE(f, nullptr) << "no supplier list shown";
      shown = true;
      db::Recordset& r = *f->DatSeekAF()->recordset();
      for (r.MoveFirst(); !r.eof(); r.MoveNext())
        if (r.field("NOMINATIVO").toString().trimmed() == supplier) break;
      EXPECT_FALSE(r.eof());
      testsupport::click(f->ActiveBar21()->tool("Principale", "Conferma Listino"));
      EXPECT_TRUE(f->isHidden());
      // If confirming did not close the list, it is hidden here so that the modal loop ends and
      // the test reports a failure instead of hanging.
      if (f->isVisible()) f->hide();
    });
    testsupport::click(dialog->CommandFornitore);
    EXPECT_TRUE(shown);
  };
  choose("BETA");
  EXPECT_EQ(column("CODICE_CF").toLongLong(), 201);  // written and saved by the list
  // BETA is listed at 4, yet the row keeps its price of 7: choosing from this list changes the
  // supplier and not the price.
  EXPECT_DOUBLE_EQ(column("PREZZ_ACQU").toDouble(), 7);
  EXPECT_EQ(rows->field("CODICE_CF").toLongLong(), 201);
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << ui::Dialogs::shown().back().text.toStdString();
  // The same supplier again: nothing saved, the row's supplier taken off (pending).
  choose("BETA");
  EXPECT_EQ(column("CODICE_CF").toLongLong(), 201);
  EXPECT_EQ(rows->field("CODICE_CF").toLongLong(), 0);
}

TEST_P(RowDetail, TheTypeIsFoundByItsDescriptionAndWrittenWithTheRow) {
  commesse->Execute("INSERT INTO tbTipoLP (XXX) VALUES ('SALDATI')");
  commesse->Execute("INSERT INTO tbTipoLP (XXX) VALUES ('TAGLIATI')");
  QSqlQuery q = commesse->exec("SELECT CODICE FROM tbTipoLP WHERE XXX = 'TAGLIATI'");
  ASSERT_TRUE(q.next());
  const qlonglong cut = q.value(0).toLongLong();
  open();
  ASSERT_TRUE(dialog->CommandTipo->isEnabled());
  const QVariantList before = stored();
  // Cancelled: nothing written.
  testsupport::whenModalShown<pickers::frmSeekXXX>(
      [](pickers::frmSeekXXX& p) { QTest::keyClick(p.MaskEdBox1, Qt::Key_Escape); });
  testsupport::click(dialog->CommandTipo);
  EXPECT_EQ(rows->EditMode(), db::adEditNone);
  int listed = 0;
  testsupport::whenModalShown<pickers::frmSeekXXX>([&listed](pickers::frmSeekXXX& p) {
    // Counted before anything is typed, so the number covers both types and not just the one
    // matching "TAG".
    listed = p.DatXXX->recordset()->RecordCount();
    testsupport::focusAndType(p.MaskEdBox1, "TAG");
    QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
  });
  testsupport::click(dialog->CommandTipo);
  EXPECT_EQ(listed, 2);
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << ui::Dialogs::shown().back().text.toStdString();
  EXPECT_EQ(rows->field("CODICE_TLP").toLongLong(), cut);
  EXPECT_EQ(stored(), before);  // pending in the shared row
  rows->Update();
  EXPECT_EQ(column("CODICE_TLP").toLongLong(), cut);
}

ZUMEL_BOTH_BACKENDS(RowDetail);
