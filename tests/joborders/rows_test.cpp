// The rows of a job order through the real card on either backend, typed into the rows grid and
// driven by the row toolbar: the new-row line, the cuts, the price steps as the grid runs them,
// the questions on the ordered quantity and the code, fulfilled rows, "Evasa" and "Inversione",
// the recalculation flag, the article selection window from "Articoli" and F2 and from a typed
// code, the row detail, and a deleted article row taking its production commitments back.

#include <QApplication>
#include <QTimer>

#include "core/windows/grids.h"
#include "docdialogs/frmDetRig.h"
#include "joborders/frmDetRigBO.h"
#include "lines/frmSeekA.h"
#include "pickers/frmSeekXXX.h"
#include "platform/ui/datagrid.h"
#include "tests/joborders/job_window.h"
#include "tests/support/line_entry.h"
#include "tests/support/locked_elsewhere.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using joborders::frmComm;
using testsupport::boxTexts;

// A modal window of type T played once it is shown; cancelled if it is still open afterwards.
template <class T>
void whenModal(const std::function<void(T&)>& act, bool& shown, int passes = 40) {
  QTimer::singleShot(0, [act, &shown, passes] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!w) {
      if (passes > 0) whenModal<T>(act, shown, passes - 1);
      return;
    }
    shown = true;
    act(*w);
    if (w->isVisible()) w->cancel();
  });
}

void whenSelectionShown(const std::function<void(lines::frmSeekA&)>& act, bool& shown) {
  whenModal<lines::frmSeekA>(act, shown);
}

class JobOrderRows : public testsupport::JobOrderWindowTest {
 protected:
  void SetUp() override {
    JobOrderWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    core::installGridFormats();
    core::Session& s = core::session();
    s.NumDecD = 2;
    s.NoFatMlt = 0;
    s.DcCalc = false;
    s.AutoArtic = false;
  }
  void TearDown() override {
    ui::DataGrid::setEditConversions(nullptr, nullptr);
    ui::DataGrid::setDisplayFormatter(nullptr);
    articoli_.reset();
    JobOrderWindowTest::TearDown();
  }
  qlonglong addJob(const QVariantMap& more = {}) {
    QVariantMap m{{"NOMIN_CF", "ROSSI"}};
    for (auto it = more.begin(); it != more.end(); ++it) m[it.key()] = it.value();
    return addJobOrder("RIGHE", m);
  }
  // A row as the window leaves one; its SQZ.
  qlonglong addRowOf(qlonglong job, const QVariantMap& values) {
    QStringList cols{"NUMERO_DOC"};
    QVariantList params{job};
    for (auto it = values.begin(); it != values.end(); ++it) {
      cols << it.key();
      params << it.value();
    }
    commesse->Execute("INSERT INTO " + table("tbComm") + " (" + cols.join(", ") + ") VALUES (" +
                          QStringList(cols.size(), "?").join(", ") + ")",
                      params);
    QSqlQuery q = commesse->exec("SELECT MAX(SQZ) FROM " + table("tbComm"));
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  QVariant rowValue(qlonglong sqz, const QString& field) const {
    QSqlQuery q =
        commesse->exec("SELECT " + field + " FROM " + table("tbComm") + " WHERE SQZ = ?", {sqz});
    return q.next() ? q.value(0) : QVariant();
  }
  int rowCount(qlonglong job) const {
    QSqlQuery q =
        commesse->exec("SELECT COUNT(*) FROM " + table("tbComm") + " WHERE NUMERO_DOC = ?", {job});
    return q.next() ? q.value(0).toInt() : -1;
  }
  // The grid's row showing `sqz`, made current.
  int gridRow(qlonglong sqz) {
    const db::RecordsetPtr rs = window->DatMovv->recordset();
    int row = 0;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext(), ++row)
      if (rs->field("SQZ").Value().toLongLong() == sqz) return row;
    ADD_FAILURE() << "no row " << sqz;
    return -1;
  }
  void onRow(qlonglong sqz) {
    const int row = gridRow(sqz);
    window->GridMovv->setFocus();
    window->GridMovv->setCurrentIndex(window->GridMovv->model()->index(row, 2));
    testsupport::settle();
  }
  ui::Tool* rowTool(const char* name) const { return window->rowTool(QString::fromUtf8(name)); }
  // An article of the company with its stock record; its number.
  qlonglong addArticle(const QString& code, double inProduction = 0) {
    articoli()->Execute("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES (?, ?)", {code, code});
    qlonglong n = -1;
    {
      QSqlQuery q = articoli()->exec("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?", {code});
      if (q.next()) n = q.value(0).toLongLong();
    }
    articoli()->Execute("INSERT INTO tbArt (NUMERO, QUANTITA, QTAPROD) VALUES (?, 0, ?)",
                        {n, inProduction});
    return n;
  }
  double inProduction(qlonglong article) {
    QSqlQuery q = articoli()->exec("SELECT QTAPROD FROM tbArt WHERE NUMERO = ?", {article});
    return q.next() ? q.value(0).toDouble() : -1;
  }
  const db::ConnectionPtr& articoli() {
    if (!articoli_) articoli_ = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
    return articoli_;
  }

  db::ConnectionPtr articoli_;
};

// Typing a code into the new-row line of an empty job order makes one free row with the
// header's VAT and delivery date and the code cut to 15 characters; the edit asks for the
// totals to be recalculated.
TEST_P(JobOrderRows, TheNewRowLineMakesOneFreeRowWithTheHeadersDefaults) {
  const qlonglong job =
      addJob({{"PERC_IVA", 10}, {"ALIQCOD", 10}, {"DATA", "010325"}, {"DATACONS", "150325"}});
  frmComm* w = openForEditing(job);
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  tool(9)->setChecked(false);
  ASSERT_TRUE(w->GridMovv->AllowAddNew());
  ui::Dialogs::clearShown();
  testsupport::typeIntoCell(w->GridMovv, 0, 1, "ABCDEFGHIJKLMNOPQRS");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(read("SELECT TIPO, CODICE, CODICE_IVA, ALIQCOD, DATACONS FROM " + table("tbComm") +
                     " WHERE NUMERO_DOC = ?",
                 {job}),
            QStringList{"V|ABCDEFGHIJKLMNO|10|10|150325"});
  EXPECT_TRUE(tool(9)->checked());
  // A description typed past its 50 characters is stored with 50.
  testsupport::typeIntoCell(w->GridMovv, 0, 2, QString(55, 'D'));
  EXPECT_EQ(read("SELECT DESCRIZION FROM " + table("tbComm") + " WHERE NUMERO_DOC = ?", {job}),
            QStringList{QString(50, 'D')});
}

// The new-row line's defaults: the header's VAT; the delivery date from the header's own, else
// from its date.
TEST_P(JobOrderRows, TheNewRowLineTakesItsVatAndDateFromTheHeader) {
  struct DefaultsCase {
    const char* name;
    QVariantMap head;
    const char* stored;  // CODICE_IVA|ALIQCOD|DATACONS
  };
  const QVariant none(QMetaType(QMetaType::QString));
  const DefaultsCase cases[] = {
      {"the header's rate and delivery date",
       {{"PERC_IVA", 10}, {"ALIQCOD", 10}, {"DATA", "010325"}, {"DATACONS", "150325"}},
       "10|10|150325"},
      {"the header's date without a delivery date",
       {{"PERC_IVA", 22}, {"ALIQCOD", 22}, {"DATA", "010325"}, {"DATACONS", none}},
       "22|22|010325"},
  };
  for (const DefaultsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong job = addJob(c.head);
    frmComm* w = openForEditing(job);
    ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
    ui::Dialogs::clearShown();
    testsupport::typeIntoCell(w->GridMovv, 0, 1, "VITE");
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(read("SELECT CODICE_IVA, ALIQCOD, DATACONS FROM " + table("tbComm") +
                       " WHERE NUMERO_DOC = ?",
                   {job}),
              QStringList{QString::fromLatin1(c.stored)});
    testsupport::closeAndDelete(window);
    testsupport::settle();
  }
}

struct Typed {
  int col;
  const char* text;
  int answer;  // the answer to the question it asks, 0 none
};

struct RowCase {
  const char* name;
  bool discount;  // RICARSCON
  QVariantMap row;
  std::vector<Typed> typed;
  QVariantMap expected;
  QList<int> boxes;  // message numbers shown, in order
};

// What the grid does with a typed cell: the prices, the markup worked back, the total from the
// VAT-inclusive total, the question on an article row's ordered quantity.
TEST_P(JobOrderRows, TypedCellsRepriceTheRow) {
  const QVariantMap base{{"TIPO", "V"},         {"NUMERO", 0},    {"QUANTITA2", 3},
                         {"QUANTITA", 3},       {"QUANTITA1", 3}, {"PREZZ_ACQU", 10},
                         {"SCON_RICAR", 0},     {"FATMLT1", 1},   {"VALUTA", 1},
                         {"CODICE_IVA", 22},    {"RUN", 0},       {"ESCL", 0},
                         {"DATACONS", "010325"}};
  auto with = [](QVariantMap m, const QVariantMap& more) {
    for (auto it = more.begin(); it != more.end(); ++it) m[it.key()] = it.value();
    return m;
  };
  const std::vector<RowCase> cases = {
      {"markup",
       false,
       base,
       {{7, "20", 0}},
       {{"PREZZ_SCONT", 12}, {"PREZZ_VEND", 36}, {"PREZZ_IVATO", 43.92}, {"PREZZ_SCRC", 6}},
       {}},
      {"discount", true, base, {{7, "20", 0}}, {{"PREZZ_SCONT", 8}, {"PREZZ_VEND", 24}}, {}},
      {"a total below the gross is no negative markup",
       false,
       with(base, {{"SCON_RICAR", 20}, {"PREZZ_VEND", 36}}),
       {{12, "24", 0}},
       {{"SCON_RICAR", 0}, {"PREZZ_VEND", 24}, {"PREZZ_SCONT", 8}},
       {}},
      {"the VAT-inclusive total",
       true,
       with(base, {{"QUANTITA2", 1},
                   {"QUANTITA", 1},
                   {"QUANTITA1", 1},
                   {"PREZZ_ACQU", 125},
                   {"SCONTO1", 5},
                   {"SCONTO2", 3}}),
       {{14, "122", 0}},
       {{"PREZZ_VEND", 100}, {"SCON_RICAR", 20}, {"SCONTO1", 0}, {"SCONTO2", 0}},
       {}},
      {"a free row's quantity asks nothing",
       false,
       with(base, {{"SCON_RICAR", 20}}),
       {{3, "5", 0}},
       {{"QUANTITA2", 5}, {"QUANTITA", 5}, {"QUANTITA1", 5}, {"PREZZ_VEND", 60}},
       {}},
      {"a typed point is the decimal comma",
       false,
       with(base, {{"SCON_RICAR", 20}}),
       {{3, "2.5", 0}},
       {{"QUANTITA2", 2.5}, {"QUANTITA", 2.5}, {"PREZZ_VEND", 30}},
       {}},
      {"an article row's quantity declined",
       false,
       with(base, {{"TIPO", "A"}, {"NUMERO", 7}, {"PREZZ_VEND", 30}}),
       {{3, "5", ui::vbNo}},
       {{"QUANTITA2", 3}, {"QUANTITA", 3}, {"QUANTITA1", 3}, {"PREZZ_VEND", 30}},
       {76}},
      {"an article row's quantity confirmed",
       false,
       with(base, {{"TIPO", "A"}, {"NUMERO", 7}}),
       {{3, "5", ui::vbYes}},
       {{"QUANTITA2", 5}, {"QUANTITA", 5}, {"QUANTITA1", 5}, {"PREZZ_VEND", 50}},
       {76}},
      {"an article row without quantity asks nothing",
       false,
       with(base, {{"TIPO", "A"}, {"NUMERO", 7}, {"QUANTITA2", 0}, {"QUANTITA", 0}}),
       {{3, "2", 0}},
       {{"QUANTITA2", 2}, {"QUANTITA", 2}, {"PREZZ_VEND", 20}},
       {}},
      {"another code declined",
       false,
       with(base, {{"CODICE", "PRIMO"}}),
       {{1, "SECONDO", ui::vbNo}},
       {{"CODICE", "PRIMO"}},
       {3}},
  };
  const qlonglong job = addJob();
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    commesse->Execute("DELETE FROM " + table("tbComm"));
    commesse->Execute("UPDATE " + table("tbCom") + " SET RICARSCON = ? WHERE NUMERO_DOC = ?",
                      {c.discount ? 1 : 0, job});
    const qlonglong sqz = addRowOf(job, c.row);
    frmComm* w = openForEditing(job);
    ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
    tool(9)->setChecked(false);
    ui::Dialogs::clearShown();
    for (const Typed& t : c.typed) {
      if (t.answer) ui::Dialogs::queueAnswer(t.answer);
      testsupport::typeIntoCell(w->GridMovv, gridRow(sqz), t.col, QString::fromLatin1(t.text));
    }
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
    QStringList expectedBoxes;
    for (int m : c.boxes) expectedBoxes << msg(m);
    EXPECT_EQ(boxTexts(), expectedBoxes);
    EXPECT_TRUE(tool(9)->checked());
    clickTab(0);
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
      if (it.value().typeId() == QMetaType::QString)
        EXPECT_EQ(rowValue(sqz, it.key()).toString().trimmed(), it.value().toString())
            << it.key().toStdString();
      else
        EXPECT_NEAR(rowValue(sqz, it.key()).toDouble(), it.value().toDouble(), 1e-9)
            << it.key().toStdString();
    }
    testsupport::closeAndDelete(window);
    testsupport::settle();
  }
}

// A fulfilled row takes no edit in the grid; clearing "Evasa" puts its residual back to the
// ordered quantity. "Inversione" fills the quantity to deliver of the open rows with their
// residual and, run again, empties it; the fulfilled row is never touched.
TEST_P(JobOrderRows, FulfilledRowsEvasaAndInversione) {
  const qlonglong job = addJob();
  const qlonglong open1 = addRowOf(job, {{"TIPO", "V"},
                                         {"QUANTITA2", 5},
                                         {"QUANTITA", 4},
                                         {"QUANTITA1", 0},
                                         {"RUN", 0},
                                         {"ESCL", 0}});
  const qlonglong open2 = addRowOf(job, {{"TIPO", "V"},
                                         {"QUANTITA2", 2},
                                         {"QUANTITA", 2},
                                         {"QUANTITA1", 0},
                                         {"RUN", 0},
                                         {"ESCL", 0}});
  const qlonglong done = addRowOf(job, {{"TIPO", "V"},
                                        {"QUANTITA2", 6},
                                        {"QUANTITA", 0},
                                        {"QUANTITA1", 0},
                                        {"RUN", 1},
                                        {"ESCL", 0}});
  frmComm* w = openForEditing(job);
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();

  ui::Dialogs::clearShown();
  testsupport::click(rowTool("Inversione"));
  auto delivered = [&] {
    return read("SELECT QUANTITA1 FROM " + table("tbComm") + " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                {job});
  };
  EXPECT_EQ(delivered(), (QStringList{"4", "2", "0"}));
  testsupport::click(rowTool("Inversione"));
  EXPECT_EQ(delivered(), (QStringList{"0", "0", "0"}));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();

  onRow(done);
  EXPECT_TRUE(rowTool("Evasa")->checked());
  // A digit typed onto its ordered quantity opens no editor.
  w->GridMovv->setCurrentIndex(w->GridMovv->model()->index(gridRow(done), 3));
  QTest::keyClick(w->GridMovv, Qt::Key_7);
  testsupport::settle();
  EXPECT_EQ(w->GridMovv->editingColumn(), -1);
  EXPECT_EQ(w->GridMovv->indexWidget(w->GridMovv->model()->index(gridRow(done), 3)), nullptr);
  tool(9)->setChecked(false);
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(rowTool("Evasa"));
  EXPECT_EQ(boxTexts(), QStringList{msg(74)});
  EXPECT_FALSE(rowTool("Evasa")->checked());
  EXPECT_TRUE(tool(9)->checked());
  EXPECT_EQ(read("SELECT RUN, QUANTITA FROM " + table("tbComm") + " WHERE SQZ = ?", {done}),
            QStringList{"0|6"});
  // An open row is edited again.
  onRow(open1);
  EXPECT_NE(testsupport::openCellEditor(w->GridMovv, gridRow(open1), 3), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  testsupport::settle();
  (void)open2;
}

// "Spazio" inserts a free row above the current one, the rows after it moving down; "Esclusa"
// asks 75 and leaves the row out of the totals; both ask for the totals to be recalculated.
TEST_P(JobOrderRows, SpazioAndEsclusaOnTheCurrentRow) {
  const qlonglong job = addJob({{"PERC_IVA", 22}, {"DATA", "010325"}});
  addRowOf(job, {{"TIPO", "V"}, {"DESCRIZION", "PRIMA"}, {"RUN", 0}, {"ESCL", 0}});
  const qlonglong second =
      addRowOf(job, {{"TIPO", "V"}, {"DESCRIZION", "SECONDA"}, {"RUN", 0}, {"ESCL", 0}});
  frmComm* w = openForEditing(job);
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  onRow(second);
  tool(9)->setChecked(false);
  ui::Dialogs::clearShown();
  testsupport::click(rowTool("Spazio"));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(read("SELECT TIPO, DESCRIZION, CODICE_IVA FROM " + table("tbComm") +
                     " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                 {job}),
            (QStringList{"V|PRIMA|0", "V||22", "V|SECONDA|0"}));
  EXPECT_TRUE(tool(9)->checked());
  EXPECT_TRUE(w->GridMovv->isEnabled());

  QSqlQuery q = commesse->exec(
      "SELECT SQZ FROM " + table("tbComm") + " WHERE DESCRIZION = 'SECONDA' AND NUMERO_DOC = ?",
      {job});
  ASSERT_TRUE(q.next());
  const qlonglong moved = q.value(0).toLongLong();
  q.finish();
  onRow(moved);
  tool(9)->setChecked(false);
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(rowTool("Esclusa"));
  EXPECT_EQ(boxTexts(), QStringList{msg(75)});
  EXPECT_TRUE(rowTool("Esclusa")->checked());
  EXPECT_EQ(rowValue(moved, "ESCL").toInt(), 1);
  EXPECT_TRUE(tool(9)->checked());
}

// "Cancella" on an article row takes its production commitments back and deletes it; a row
// another workstation holds is refused and nothing is taken back.
TEST_P(JobOrderRows, DeletingAnArticleRowTakesItsCommitmentsBack) {
  const qlonglong job = addJob();
  const qlonglong article = addArticle("PEZZO", 0);
  // The commitments are in use, and an open load of the job order needs 2 of each piece.
  articoli()->Execute(
      "INSERT INTO tbImpProd (NUMERO, TIPO, RIFLANCCAR, RIFORDCLI, QTAPROD) VALUES "
      "(999, 'C', 1, 0, 1)");
  articoli()->Execute("INSERT INTO tbCarP (NUMERO, RUNDOC) VALUES (?, 0)", {job});
  QVariant load;
  {
    QSqlQuery q = articoli()->exec("SELECT MAX(CODICE) FROM tbCarP");
    ASSERT_TRUE(q.next());
    load = q.value(0);
  }
  articoli()->Execute("INSERT INTO tbCarPP (CODICE, QUANTITA) VALUES (?, 2)", {load});
  ASSERT_TRUE(
      core::openWindow(QStringLiteral("ElabSitProdDC"), QVariantList{"C", job, article, 3, 0}));
  ASSERT_EQ(inProduction(article), 6) << boxTexts().join(" | ").toStdString();
  const qlonglong sqz = addRowOf(job, {{"TIPO", "A"},
                                       {"NUMERO", article},
                                       {"CODICE", "PEZZO"},
                                       {"QUANTITA2", 3},
                                       {"QUANTITA", 3},
                                       {"RUN", 0}});
  const qlonglong other = addRowOf(job, {{"TIPO", "V"}, {"DESCRIZION", "NOTA"}, {"RUN", 0}});
  frmComm* w = openForEditing(job);
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();

  {
    testsupport::LockedElsewhere held(
        commesse, "SELECT * FROM " + table("tbComm") + " WHERE SQZ = " + QString::number(sqz));
    ASSERT_TRUE(held.locked());
    onRow(sqz);
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(rowTool("Cancella"));
    const QString told = boxTexts().join(" | ");
    EXPECT_TRUE(told.contains("ANNA")) << told.toStdString();
    EXPECT_EQ(rowCount(job), 2);
    EXPECT_EQ(inProduction(article), 6);
  }
  onRow(sqz);
  tool(9)->setChecked(false);
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(rowTool("Cancella"));
  EXPECT_EQ(boxTexts(), QStringList{msg(3)});
  EXPECT_EQ(read("SELECT SQZ FROM " + table("tbComm") + " WHERE NUMERO_DOC = ?", {job}),
            QStringList{QString::number(other)});
  EXPECT_EQ(inProduction(article), 0);
  EXPECT_TRUE(tool(9)->checked());
  EXPECT_TRUE(w->GridMovv->isEnabled());
}

// "Articoli" and F2 open the article selection window on the job order: the article taken there
// becomes an article row. With "Auto Art." a code typed into a free row opens the window on the
// codes that begin with it, a quote in the code among them.
TEST_P(JobOrderRows, ArticlesReachTheSelectionWindow) {
  addArticle("TUBO20");
  addArticle("TUBO30");
  const qlonglong job = addJob();
  frmComm* w = openForEditing(job);
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  ASSERT_TRUE(rowTool("Articoli")->enabled());
  bool shown = false;
  whenSelectionShown(
      [](lines::frmSeekA& s) {
        testsupport::pickArticle(s, "TUBO20");
        testsupport::typeQuantity(s, "2");
        testsupport::clickOk(s);
      },
      shown);
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(shown);
  EXPECT_EQ(read("SELECT TIPO, CODICE, QUANTITA2 FROM " + table("tbComm") + " WHERE NUMERO_DOC = ?",
                 {job}),
            QStringList{"A|TUBO20|2"});
  shown = false;
  whenSelectionShown([](lines::frmSeekA&) {}, shown);
  testsupport::click(rowTool("Articoli"));
  EXPECT_TRUE(shown);

  // Two free rows: a look-up marks its row as the one the window fills.
  const qlonglong firstFree = addRowOf(job, {{"TIPO", "V"}, {"NUMERO", 0}, {"RUN", 0}});
  const qlonglong secondFree = addRowOf(job, {{"TIPO", "V"}, {"NUMERO", 0}, {"RUN", 0}});
  clickTab(0);
  clickTab(1);
  doubleClickTab(1);
  ASSERT_EQ(w->BloccoRec(), -1);
  testsupport::click(rowTool("Auto Art."));
  ASSERT_TRUE(rowTool("Auto Art.")->checked());
  struct LookUp {
    const char* typed;
    qlonglong row;
    QStringList codes;
  };
  for (const LookUp& k :
       {LookUp{"TUBO", firstFree, {"TUBO20", "TUBO30"}}, LookUp{"D'AN", secondFree, {}}}) {
    SCOPED_TRACE(k.typed);
    ui::Dialogs::clearShown();
    QStringList listed;
    shown = false;
    whenSelectionShown([&listed](lines::frmSeekA& s) { listed = testsupport::listedCodes(s); },
                       shown);
    testsupport::typeIntoCell(w->GridMovv, gridRow(k.row), 1, QLatin1String(k.typed));
    EXPECT_TRUE(shown);
    EXPECT_EQ(listed, k.codes);
    const QString told = boxTexts().join(" | ");
    EXPECT_FALSE(told.contains("Error") || told.contains("Errore")) << told.toStdString();
  }
}

// A double-click on a row opens its detail dialog; without a saved row "Dettaglio Riga" shows
// message 5.
TEST_P(JobOrderRows, ADoubleClickOpensTheRowDetail) {
  const qlonglong job = addJob();
  frmComm* w = openForEditing(job);
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  ui::Dialogs::clearShown();
  testsupport::click(rowTool("Dettaglio Riga"));
  EXPECT_EQ(boxTexts(), QStringList{msg(5)});
  testsupport::closeAndDelete(window);
  const qlonglong sqz = addRowOf(job, {{"TIPO", "V"}, {"DESCRIZION", "RIGA"}, {"RUN", 0}});
  w = openForEditing(job);
  ASSERT_NE(w, nullptr);
  onRow(sqz);
  bool shown = false;
  whenModal<docdialogs::frmDetRig>([](docdialogs::frmDetRig&) {}, shown);
  const QRect cell = w->GridMovv->visualRect(w->GridMovv->model()->index(gridRow(sqz), 2));
  QTest::mouseDClick(w->GridMovv->viewport(), Qt::LeftButton, {}, cell.center());
  testsupport::settle();
  EXPECT_TRUE(shown);
}

// A job order's first row is the current row for the row tools as soon as the card shows its
// rows, and the only row stays so once clicked: the tools open its dialogs or ask about it
// instead of saying that no row is chosen.
TEST_P(JobOrderRows, TheFirstRowIsCurrentOnTheCardAndOnceClicked) {
  struct ToolCase {
    const char* tool;
    const char* opens;  // the class of the dialog it opens, or none
    int asks;           // the question it asks, answered No
  };
  const ToolCase cases[] = {
      {"Dettaglio Riga", "docdialogs::frmDetRig", 0},
      {"Back-Order", "joborders::frmDetRigBO", 0},
      {"Cancella", nullptr, 3},
  };
  const qlonglong job = addJob();
  addRowOf(job, {{"TIPO", "V"}, {"DESCRIZION", "UNICA"}, {"RUN", 0}});
  frmComm* w = openForEditing(job);
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  for (const bool clicked : {false, true})
    for (const ToolCase& c : cases) {
      SCOPED_TRACE(clicked ? "clicked" : "as shown");
      SCOPED_TRACE(c.tool);
      if (clicked && c.tool == cases[0].tool) {
        const QRect cell = w->GridMovv->visualRect(w->GridMovv->model()->index(0, 2));
        QTest::mouseClick(w->GridMovv->viewport(), Qt::LeftButton, {}, cell.center());
        testsupport::settle();
      }
      ui::Dialogs::clearShown();
      if (c.asks) ui::Dialogs::queueAnswer(ui::vbNo);
      QString opened;
      QTimer watch;
      watch.setInterval(0);
      QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d) return;
        opened = QString::fromLatin1(d->metaObject()->className());
        if (auto* detail = qobject_cast<docdialogs::frmDetRig*>(d)) detail->cancel();
        if (auto* backOrder = qobject_cast<joborders::frmDetRigBO*>(d)) backOrder->cancel();
      });
      watch.start();
      testsupport::click(rowTool(c.tool));
      watch.stop();
      testsupport::settle();
      EXPECT_EQ(opened, c.opens ? QString::fromLatin1(c.opens) : QString());
      QStringList asked;
      if (c.asks) asked << msg(c.asks);
      EXPECT_EQ(boxTexts(), asked);
    }
  EXPECT_EQ(rowCount(job), 1);
}

// While a cell is edited the list tab and the three toolbars of the card are off; the edit
// committed with Enter, given up with Esc or left for another control gives them back.
TEST_P(JobOrderRows, ACellEditHoldsTheListAndTheToolbarsOff) {
  struct EndCase {
    const char* name;
    std::function<void(frmComm&, QLineEdit&)> end;
  };
  const EndCase cases[] = {
      {"Enter",
       [](frmComm&, QLineEdit& e) {
         testsupport::type(&e, "NUOVA");
         QTest::keyClick(&e, Qt::Key_Return);
       }},
      {"Esc", [](frmComm&, QLineEdit& e) { QTest::keyClick(&e, Qt::Key_Escape); }},
      {"another field clicked",
       [](frmComm& w, QLineEdit&) {
         for (auto* box : w.SSTab1->widget(1)->findChildren<QLineEdit*>())
           if (box->isVisible() && box->isEnabled() && !w.GridMovv->isAncestorOf(box)) {
             testsupport::click(box);
             return;
           }
         ADD_FAILURE() << "no other field on the card";
       }},
  };
  const qlonglong job = addJob();
  const qlonglong sqz = addRowOf(job, {{"TIPO", "V"}, {"DESCRIZION", "RIGA"}, {"RUN", 0}});
  frmComm* w = openForEditing(job);
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  auto off = [w] {
    QStringList out;
    if (!w->SSTab1->isTabEnabled(0)) out << "list";
    for (ui::ToolBands* bar : {w->ActiveBarPP, w->ActiveBar23, w->ActiveBar21})
      for (ui::Band* band : bar->bands())
        if (!band->widget()->isEnabled()) {
          out << bar->objectName();
          break;
        }
    return out;
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(off(), QStringList());
    QLineEdit* editor = testsupport::openCellEditor(w->GridMovv, gridRow(sqz), 2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(off(), (QStringList{"list", "ActiveBarPP", "ActiveBar23", "ActiveBar21"}));
    c.end(*w, *editor);
    testsupport::settle();
    EXPECT_EQ(off(), QStringList());
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// The kind column is never the current cell: a click on it leaves the cursor where it was.
TEST_P(JobOrderRows, TheKindColumnIsNeverCurrent) {
  const qlonglong job = addJob();
  const qlonglong sqz = addRowOf(job, {{"TIPO", "V"}, {"DESCRIZION", "RIGA"}, {"RUN", 0}});
  frmComm* w = openForEditing(job);
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  ui::DataGrid* grid = w->GridMovv;
  for (int col : {2, 0}) {
    const QModelIndex cell = grid->model()->index(gridRow(sqz), col);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    testsupport::settle();
  }
  EXPECT_EQ(grid->Col(), 2);
}

// The VAT cell's button: without a saved row message 5; on a row the VAT picker, the code
// chosen there giving the row its rate, code and VAT-inclusive total.
TEST_P(JobOrderRows, TheVatButtonPicksTheRowsVat) {
  constexpr int kVat = 13;
  const qlonglong job = addJob();
  frmComm* w = openForEditing(job);
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  ui::DataGrid* grid = w->GridMovv;
  auto clickButton = [&](int row) {
    const QModelIndex cell = grid->model()->index(row, kVat);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    testsupport::settle();
    const QRect button = grid->buttonRect(row, kVat);
    ASSERT_FALSE(button.isEmpty()) << "no button on the VAT cell";
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button.center());
    testsupport::settle();
  };
  ui::Dialogs::clearShown();
  clickButton(0);
  EXPECT_EQ(boxTexts(), QStringList{msg(5)});
  testsupport::closeAndDelete(window);
  testsupport::settle();

  const qlonglong sqz = addRowOf(job, {{"TIPO", "V"},
                                       {"DESCRIZION", "RIGA"},
                                       {"QUANTITA", 1},
                                       {"PREZZ_VEND", 100},
                                       {"CODICE_IVA", 22},
                                       {"ALIQCOD", 22},
                                       {"PREZZ_IVATO", 122},
                                       {"RUN", 0}});
  w = openForEditing(job);
  ASSERT_NE(w, nullptr);
  grid = w->GridMovv;
  tool(9)->setChecked(false);
  ui::Dialogs::clearShown();
  bool picked = false;
  whenModal<pickers::frmSeekXXX>(
      [&picked](pickers::frmSeekXXX& p) {
        testsupport::activate(&p);
        testsupport::focusAndType(p.MaskEdBox1, "IVA 10");
        QTest::keyClick(p.MaskEdBox1, Qt::Key_Tab);
        testsupport::settle();
        testsupport::click(p.ActiveBar21->tool(QStringLiteral("Principale"), "Conferma"));
        picked = true;
      },
      picked);
  clickButton(gridRow(sqz));
  EXPECT_TRUE(picked);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  clickTab(0);
  EXPECT_EQ(
      read("SELECT CODICE_IVA, ALIQCOD, PREZZ_IVATO FROM " + table("tbComm") + " WHERE SQZ = ?",
           {sqz}),
      QStringList{"10|10|110"});
}

// The row tools that open a window of their own: "Lavorazioni" the processing sheet, "Note"
// the notes editor, "BI" the business-intelligence window on the job order.
TEST_P(JobOrderRows, TheRowToolsOpenTheirWindows) {
  struct OpensCase {
    const char* tool;
    const char* window;
  };
  const OpensCase cases[] = {
      {"Lavorazioni", "joborders::frmComm1"},
      {"Note", "pickers::frmVAgend"},
      {"BI", "office::frmStatBI"},
  };
  const qlonglong job = addJob();
  addRowOf(job, {{"TIPO", "V"}, {"DESCRIZION", "RIGA"}, {"RUN", 0}});
  frmComm* w = openForEditing(job);
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  for (const OpensCase& c : cases) {
    SCOPED_TRACE(c.tool);
    ASSERT_TRUE(rowTool(c.tool)->enabled());
    const QWidgetList before = QApplication::allWidgets();
    QStringList opened;
    // A modal window is noted and closed as soon as it shows; one in the main window's area
    // once the click is over.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      QWidget* m = QApplication::activeModalWidget();
      if (!m || !m->isVisible()) return;
      opened << QString::fromLatin1(m->metaObject()->className());
      m->close();
      if (auto* d = qobject_cast<QDialog*>(m); d && d->isVisible()) d->reject();
    });
    watch.start();
    ui::Dialogs::clearShown();
    testsupport::click(rowTool(c.tool));
    testsupport::settle();
    watch.stop();
    for (QWidget* x : QApplication::allWidgets())
      if (!before.contains(x) && x->isVisible() &&
          QLatin1String(x->metaObject()->className()) == QLatin1String(c.window)) {
        opened << QString::fromLatin1(x->metaObject()->className());
        x->close();
        testsupport::settle();
        break;  // closing it took its children away from the list walked
      }
    EXPECT_TRUE(opened.contains(QString::fromLatin1(c.window))) << opened.join(", ").toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  }
}

// "Deposito" is chosen while the job order has no rows, and the header keeps the choice; a
// job order with rows keeps its deposit.
TEST_P(JobOrderRows, TheDepositIsChosenOnlyWithoutRows) {
  articoli()->Execute("INSERT INTO tbDepositi (CODICE, TIPO) VALUES (2, 'SECONDO')");
  const qlonglong empty = addJob({{"DEPOSITO", 0}});
  const qlonglong withRows = addJob({{"DEPOSITO", 0}});
  addRowOf(withRows, {{"TIPO", "V"}, {"DESCRIZION", "RIGA"}, {"RUN", 0}});
  frmComm* w = openForEditing(empty);
  ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
  ui::Tool* deposit = rowTool("Deposito");
  ASSERT_TRUE(deposit->enabled());
  ASSERT_GE(deposit->listCount(), 2);
  choose(deposit, deposit->listItem(1));
  clickTab(0);
  EXPECT_EQ(read("SELECT DEPOSITO FROM " + table("tbCom") + " WHERE NUMERO_DOC = ?", {empty}),
            QStringList{"1"});
  testsupport::closeAndDelete(window);
  testsupport::settle();
  ASSERT_NE(openForEditing(withRows), nullptr);
  EXPECT_FALSE(rowTool("Deposito")->enabled());
}

ZUMEL_BOTH_BACKENDS(JobOrderRows);

}  // namespace
