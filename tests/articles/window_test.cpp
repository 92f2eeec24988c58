// The article window opened by the main window's tool "Articoli" on a new installation of
// either backend: its list joined with the chosen deposit's stock, the sort toggle, the
// opening filters, the searches, the price-list block and the card's view and edit modes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>

#include "articles/frmPrdArt.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/values/format.h"
#include "core/windows/caller.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using testsupport::boxTexts;
using testsupport::settle;

class ArticleWindowTest : public testsupport::LoggedInMainTest {
 protected:
  void SetUp() override {
    LoggedInMainTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    articoli = inst->open(core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"));
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    closeWindow();
    if (other) other->Close();
    if (articoli) articoli->Close();
    LoggedInMainTest::TearDown();
  }

  void closeWindow() {
    if (!w) return;
    w->tool(QStringLiteral("Uscita"))->click();
    settle();
    w = nullptr;
  }
  ui::Tool* articlesTool() const {
    return main->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPrc"))
        ->tool(QStringLiteral("Anagrafiche"), QStringLiteral("Articoli"));
  }
  articles::frmPrdArt* open() {
    articlesTool()->click();
    settle();
    w = main->findChild<articles::frmPrdArt*>(QStringLiteral("frmPrdArt"));
    EXPECT_NE(w, nullptr) << boxTexts().join(QStringLiteral(" | ")).toStdString();
    return w;
  }

  void addDeposit(int code, const QString& name) {
    articoli->Execute(QStringLiteral("INSERT INTO tbDepositi (CODICE, TIPO) VALUES (?, ?)"),
                      {code, name});
    const QString sfx = QString::number(code);
    db::schema::ensureTable(*articoli, QStringLiteral("tbArt") + sfx);
    db::schema::ensureTable(*articoli, QStringLiteral("tbSituaz") + sfx);
  }
  // An article with its stock row in the main deposit (and in `more` deposits).
  qlonglong addArticle(const QString& code, const QString& description, double quantity = 0,
                       const QList<std::pair<QString, double>>& more = {}) {
    articoli->Execute(QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, PERC_IV1) "
                                     "VALUES (?, ?, 22)"),
                      {code, description});
    QSqlQuery q = articoli->exec(QStringLiteral("SELECT MAX(NUMERO) FROM tbArticoli"));
    q.next();
    const qlonglong n = q.value(0).toLongLong();
    articoli->Execute(QStringLiteral("INSERT INTO tbArt (NUMERO, QUANTITA) VALUES (?, ?)"),
                      {n, quantity});
    for (const auto& [sfx, qty] : more)
      articoli->Execute(QStringLiteral("INSERT INTO tbArt") + sfx +
                            QStringLiteral(" (NUMERO, QUANTITA) VALUES (?, ?)"),
                        {n, qty});
    return n;
  }
  void set(qlonglong article, const QString& column, const QVariant& value) {
    articoli->Execute(QStringLiteral("UPDATE tbArticoli SET ") + column +
                          QStringLiteral(" = ? WHERE NUMERO = ?"),
                      {value, article});
  }

  // The codes of the list, in its order.
  QStringList listed() const {
    QStringList out;
    const db::RecordsetPtr rs = w->DatArticol->recordset();
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field(QStringLiteral("CODICE")).Value().toString().trimmed();
    rs->MoveFirst();
    return out;
  }
  void moveTo(const QString& code) {
    const db::RecordsetPtr rs = w->DatArticol->recordset();
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      if (rs->field(QStringLiteral("CODICE")).Value().toString().trimmed() == code) return;
    ADD_FAILURE() << "no article " << code.toStdString();
  }
  void chooseDeposit(int index) {
    ui::Tool* deposit = w->tool(QStringLiteral("Deposito"));
    deposit->setListIndex(index);
    w->ActiveBarPrc_ComboSelChange();
  }

  db::Connection::Ptr articoli;
  db::Connection::Ptr other;
  QPointer<articles::frmPrdArt> w;
};

TEST_P(ArticleWindowTest, MainToolOpensTheWindowAsUnoOnceAndGivesItsToolBack) {
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"), 5);
  ASSERT_TRUE(articlesTool()->enabled());
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(core::formAperti().find(QStringLiteral("Uno")), w.data());
  EXPECT_EQ(ui::Tag(w), QStringLiteral("Articoli di magazzino"));
  EXPECT_FALSE(articlesTool()->enabled());
  EXPECT_EQ(listed(), QStringList{QStringLiteral("A1")});
  EXPECT_DOUBLE_EQ(
      w->DatArticol->recordset()->field(QStringLiteral("QUANTITA")).Value().toDouble(), 5.0);
  EXPECT_EQ(w->GridArt->Columns()[3].NumberFormat(), QStringLiteral("#,###.#0"));
  w->tool(QStringLiteral("Uscita"))->click();
  settle();
  EXPECT_TRUE(articlesTool()->enabled());
  EXPECT_FALSE(core::formAperti().contains(QStringLiteral("Uno")));
}

TEST_P(ArticleWindowTest, DepositChooserListsTheDepositsAndJoinsTheirStock) {
  addDeposit(2, QStringLiteral("Secondo deposito lungo"));
  addDeposit(10, QStringLiteral("Esterno"));
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"), 1,
             {{QStringLiteral("2"), 2}, {QStringLiteral("10"), 10}});
  ASSERT_NE(open(), nullptr);
  const QStringList items = w->tool(QStringLiteral("Deposito"))->items();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0], QStringLiteral(" 1 Principale"));
  EXPECT_EQ(items[1], QStringLiteral(" 2 Secondo depo"));
  EXPECT_EQ(items[2], QStringLiteral("10 Esterno"));
  const struct {
    int index;
    const char* table;
    double quantity;
  } cases[] = {{1, "tbArt2", 2}, {2, "tbArt10", 10}, {0, "tbArt ", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    chooseDeposit(c.index);
    const db::RecordsetPtr rs = w->DatArticol->recordset();
    EXPECT_TRUE(rs->Source().contains(QLatin1String(c.table))) << rs->Source().toStdString();
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(rs->field(QStringLiteral("QUANTITA")).Value().toDouble(), c.quantity);
  }
}

TEST_P(ArticleWindowTest, SortToggleTwiceReturnsToTheFirstOrderAndDropsTheSelection) {
  addArticle(QStringLiteral("B1"), QStringLiteral("ALFA"));
  addArticle(QStringLiteral("A1"), QStringLiteral("BETA"));
  addArticle(QStringLiteral("C1"), QStringLiteral("GAMMA"));
  core::session().QrySel = true;
  ASSERT_NE(open(), nullptr);
  const QStringList first = listed();
  EXPECT_EQ(first, (QStringList{"B1", "A1", "C1"}));
  testsupport::focusAndType(w->MaskEdBox52, QStringLiteral("C"));
  EXPECT_EQ(listed(), QStringList{QStringLiteral("C1")});
  ui::Tool* sort = w->tool(QStringLiteral("Ordina"));
  testsupport::click(sort);
  EXPECT_EQ(listed(), (QStringList{"A1", "B1", "C1"}));
  testsupport::click(sort);
  EXPECT_EQ(listed(), first);
}

TEST_P(ArticleWindowTest, FastQueryBySelectionOpensEmptyAndTheConfiguredFilterApplies) {
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  addArticle(QStringLiteral("B1"), QStringLiteral("SECONDO"));
  auto anni = inst->open(core::session().PathDitta + QStringLiteral("ANNI.mdf"));
  anni->Execute(QStringLiteral("UPDATE tbConf1 SET QRYINTEGRART = ?"),
                {QStringLiteral("CODICE LIKE 'B%'")});
  anni->Close();
  core::session().FastExe = true;
  core::session().QrySel = true;
  ASSERT_NE(open(), nullptr);
  EXPECT_TRUE(listed().isEmpty());
  EXPECT_TRUE(w->MaskEdBox52->isEnabled());
  closeWindow();
  core::session().FastExe = false;
  core::session().QrySel = false;
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(listed(), QStringList{QStringLiteral("B1")});
}

TEST_P(ArticleWindowTest, SearchesFindWhatTheyAreMeantToFind) {
  const qlonglong abc1 = addArticle(QStringLiteral("ABC1"), QStringLiteral("VITE"));
  addArticle(QStringLiteral("X1"), QStringLiteral("BLUE CAR RED"));
  addArticle(QStringLiteral("X2"), QStringLiteral("BLUE CAR"));
  addArticle(QStringLiteral("X3"), QStringLiteral("RED BLUE"));
  articoli->Execute(QStringLiteral("INSERT INTO tbVarianti (NUMERO, CODICE, VAR, ORD) VALUES (?, 1, "
                                   "'00', 1)"),
                    {abc1});
  core::Session& s = core::session();
  s.QrySel = true;
  ASSERT_NE(open(), nullptr);
  struct Case {
    const char* name;
    std::function<void()> prepare;
    ui::MaskEdBox* field;
    const char* text;
    QStringList listed;
    const char* box;
  };
  const Case cases[] = {
      {"catch_all_refused", [&] { s.LimitMg = true; }, w->MaskEdBox52, "%", {}, "1510"},
      {"both_words", [&] { s.LimitMg = false; }, w->MaskEdBox53, "BLUE RED", {"X1", "X3"}, ""},
      {"code_and_variant", [&] { s.FindA = 4; }, w->MaskEdBox15, "ABC100", {"ABC1"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    ui::Dialogs::clearShown();
    testsupport::focusAndType(c.field, QString::fromLatin1(c.text));
    settle();
    if (*c.box) {
      ASSERT_EQ(boxTexts().size(), 1);
      EXPECT_EQ(ui::Dialogs::shown().back().text, core::DizionMsg(QString(c.box).toInt()));
      EXPECT_TRUE(c.field->text().isEmpty());
    } else {
      EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QStringLiteral(" | ")).toStdString();
      QStringList got = listed();
      got.sort();
      EXPECT_EQ(got, c.listed);
    }
  }
  ui::Dialogs::clearShown();
  testsupport::focusAndType(w->MaskEdBox1, QStringLiteral("NOPE"));
  testsupport::leave(w->MaskEdBox1);
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(192)});
}

TEST_P(ArticleWindowTest, CardOpensInViewModeAndTheDoubleClickTakesTheLock) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  core::Session& s = core::session();
  w->SSTab1->setTab(1);
  settle();
  EXPECT_EQ(w->SSTab1->TabCaption(1), s.CapSchedaDc);
  EXPECT_EQ(w->Bloccato, 0);
  EXPECT_FALSE(w->MaskEdBox38->isEnabled());
  EXPECT_TRUE(w->tool(QStringLiteral("Stampa"))->enabled());
  EXPECT_FALSE(w->tool(QStringLiteral("Crea"))->enabled());
  EXPECT_TRUE(w->tool(QStringLiteral("Uscita"))->enabled());
  Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
  EXPECT_EQ(w->SSTab1->TabCaption(1), s.CapScheda);
  EXPECT_EQ(w->Bloccato, -1);
  EXPECT_TRUE(w->MaskEdBox38->isEnabled());

  // Another workstation is refused at once, with the holder named.
  db::ConnectionInfo info =
      db::ConnectionInfo::parse(inst->connectionString(s.PathDitta + QStringLiteral("ARTICOLI.mdf")));
  info.applicationName = QStringLiteral("Zumel/ANNA@WS-B");
  other = db::Connection::create();
  other->Open(info.toString());
  db::RecordsetPtr locked;
  int flag = 0;
  ui::Dialogs::clearShown();
  EXPECT_EQ(core::BlockRdAdoXX(other, locked,
                               QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ") +
                                   QString::number(n),
                               flag),
            -1);
  ASSERT_FALSE(boxTexts().isEmpty());
  EXPECT_TRUE(boxTexts().back().contains(QLatin1String("LoginName: ADMIN"))) << boxTexts().back().toStdString();
  if (locked && locked->isOpen()) locked->Close();

  // Back to the list: the edit is saved and the lock released.
  testsupport::type(w->MaskEdBox38, QStringLiteral("NUOVA DESCRIZIONE"));
  testsupport::leave(w->MaskEdBox38);
  w->SSTab1->setTab(0);
  settle();
  EXPECT_EQ(w->Bloccato, 0);
  QSqlQuery q = articoli->exec(QStringLiteral("SELECT DESCRIZION FROM tbArticoli WHERE NUMERO = ?"),
                               {n});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("NUOVA DESCRIZIONE"));
  EXPECT_TRUE(w->tool(QStringLiteral("Crea"))->enabled());
  flag = 0;
  EXPECT_EQ(core::BlockRdAdoXX(other, locked,
                               QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ") +
                                   QString::number(n),
                               flag),
            0);
  db::RecordsetPtr none;
  core::SBlockRdAdoXX(0, none, locked, QString(), flag);
}

TEST_P(ArticleWindowTest, PriceBlockShowsTotalsAndBindsPageTwo) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  set(n, QStringLiteral("PREZZ_VEN10"), 100);
  set(n, QStringLiteral("SCONTO10"), 10);
  set(n, QStringLiteral("SCONTO100"), 10);
  set(n, QStringLiteral("PREZZ_VEN1"), 50);
  set(n, QStringLiteral("RICARICO1"), 20);
  core::session().PrdFsc = true;  // the card keeps the discount view
  ASSERT_NE(open(), nullptr);
  w->SSTab1->setTab(1);
  settle();
  ASSERT_FALSE(w->markupView());
  EXPECT_EQ(w->netBox[0]->text(), core::Format(81.0, QStringLiteral("#,##0.00")));
  EXPECT_EQ(w->vatBox[0]->text(), core::Format(98.82, QStringLiteral("#,##0.00")));
  w->Option1->click();
  EXPECT_EQ(w->netBox[0]->text(), core::Format(60.0, QStringLiteral("#,##0.00")));
  EXPECT_EQ(w->netBox[1]->text(), core::Format(50.0, QStringLiteral("#,##0.00")));
  EXPECT_EQ(ui::DataField(w->fourthBox[0]), QStringLiteral("RICARICO1"));
  w->VScroll2->setValue(2);
  EXPECT_EQ(ui::DataField(w->fourthBox[4]), QStringLiteral("RICARICO24"));
  w->Option2->click();
  EXPECT_EQ(ui::DataField(w->priceBox[0]), QStringLiteral("PREZZ_VEN30"));
  EXPECT_EQ(ui::DataField(w->firstBox[4]), QStringLiteral("SCONTO34"));
  EXPECT_EQ(ui::DataField(w->secondBox[0]), QStringLiteral("SCONTO105"));
  EXPECT_EQ(ui::DataField(w->fourthBox[4]), QStringLiteral("SCONTO119"));
}

TEST_P(ArticleWindowTest, StoplightFollowsTheStockLevel) {
  addDeposit(2, QStringLiteral("Secondo"));
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  core::session().LivSemaforo = 1;
  ASSERT_NE(open(), nullptr);
  w->SSTab1->setTab(1);
  settle();
  const struct {
    double qta, ord, imp;
    const char* picture;
  } cases[] = {{10, 0, 12, "SLYellow"}, {-2, 0, 0, "SLRed"}, {-2, 5, 0, "SLGreen"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    articoli->Execute(QStringLiteral("DELETE FROM tbSituaz"));
    articoli->Execute(QStringLiteral("INSERT INTO tbSituaz (NUMERO, QUANTITA, ORDINATO, IMPEGNATO) "
                                     "VALUES (?, ?, ?, ?)"),
                      {n, c.qta, c.ord, c.imp});
    EXPECT_TRUE(w->Semaforo_Mngmt(0));
    EXPECT_EQ(ui::Tag(w->Stoplight), QString::fromLatin1(c.picture));
  }
}

ZUMEL_BOTH_BACKENDS(ArticleWindowTest);

}  // namespace
