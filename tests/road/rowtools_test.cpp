// The row toolbars of the document windows pressed as a person presses them, on the road's
// installation: the article selection reached through the "Articoli" tool of an order card and
// of an activity report, the material rows of a report, the row detail of a double-clicked
// row, and every other tool of every row toolbar, each opening what it is made for or standing
// disabled for a reason of its own.

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>
#include <map>

#include "activities/frmCCAtt.h"
#include "contracts/frmCContratti.h"
#include "core/text/dizion.h"
#include "core/windows/forms.h"
#include "core/windows/openers.h"
#include "docdialogs/frmDetRig.h"
#include "lines/frmSeekA.h"
#include "orders/frmPrdPO.h"
#include "tests/road/road.h"

namespace road {
namespace {

// What pressing a tool brought up: the classes of the windows it opened (each closed again as
// soon as it showed) and the texts of the boxes it showed.
struct Outcome {
  QStringList windows;
  QStringList boxes;
  QString text() const {
    return QStringLiteral("windows [") + windows.join(QStringLiteral(", ")) +
           QStringLiteral("] boxes [") + boxes.join(QStringLiteral(" | ")) + QStringLiteral("]");
  }
};

// What a tool is made to do when pressed on a card with one article row current.
enum class Does {
  Opens,    // a window of class `what`
  Asks,     // a question: the box of message `message` (answered No, nothing changes)
  Tells,    // a designed message: the box of message `message`
  Changes,  // no window: its effect is checked by `effect`
  Waits,    // disabled: it waits for the window of `what`, which an area not built yet brings
  Off,      // disabled by the card's state (`what` says which)
};
struct Expected {
  const char* tool;
  Does does;
  const char* what = "";
  int message = 0;
};

class RowToolsTest : public RoadTest {
 protected:
  // The tool of `bar` pressed with the mouse; every window it opens is recorded and closed
  // as soon as it shows, every box it shows is recorded (a question answered `answer`).
  Outcome pressTool(ui::ToolBands* bar, const QString& name, int answer = 0) {
    Outcome o;
    ui::Tool* t = bar->tool(QStringLiteral("Principale"), name);
    if (!t) {
      ADD_FAILURE() << "no tool " << name.toStdString();
      return o;
    }
    QWidget* host = bar->band(QStringLiteral("Principale"))->widget()->window();
    const QSet<QWidget*> before = openWindows();
    ui::Dialogs::clearShown();
    if (answer) ui::Dialogs::queueAnswer(answer);
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      QWidget* m = QApplication::activeModalWidget();
      if (!m || m == host || !m->isVisible()) return;
      o.windows << QString::fromLatin1(m->metaObject()->className());
      m->close();
      auto* d = qobject_cast<QDialog*>(m);
      if (d && d->isVisible()) d->reject();
    });
    watch.start();
    testsupport::click(t);
    settle();
    watch.stop();
    for (QWidget* w : openWindows())
      if (!before.contains(w)) {
        o.windows << QString::fromLatin1(w->metaObject()->className());
        w->close();
        settle();
      }
    o.boxes = boxTexts();
    ui::Dialogs::clearShown();
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0)
        << name.toStdString() << ": " << o.text().toStdString();
    while (ui::Dialogs::pendingAnswers() > 0) ui::Dialogs::msgBox(QString());
    ui::Dialogs::clearShown();
    return o;
  }
  // The windows shown besides the boxes: the work area's and the top-level ones.
  QSet<QWidget*> openWindows() const {
    QSet<QWidget*> out;
    for (QMdiArea* area : main->findChildren<QMdiArea*>())
      for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->widget()) out.insert(sub->widget());
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != main && !qobject_cast<QMdiSubWindow*>(w)) out.insert(w);
    return out;
  }

  // Every tool of the row toolbar `bar` pressed in turn, as `table` says it behaves; a shown
  // tool the table does not name fails the test, as does a tool that does something else.
  // `effects` check the tools that only change the card.
  void pressEvery(ui::ToolBands* bar, const std::vector<Expected>& table,
                  const std::map<std::string, std::function<void()>>& before,
                  const std::map<std::string, std::function<void()>>& effects) {
    ui::Band* band = bar->band(QStringLiteral("Principale"));
    ASSERT_NE(band, nullptr);
    QStringList named;
    for (const Expected& e : table) named << QString::fromUtf8(e.tool);
    for (ui::Tool* t : band->tools())
      if (t->visible() && t->type() != ui::ToolType::Separator) {
        EXPECT_TRUE(named.contains(t->name())) << bar->objectName().toStdString() << ": the tool "
                                               << t->name().toStdString() << " has no expectation";
      }
    for (const Expected& e : table) {
      const QString name = QString::fromUtf8(e.tool);
      SCOPED_TRACE(bar->objectName().toStdString() + " / " + e.tool);
      ui::Tool* t = band->tool(name);
      ASSERT_NE(t, nullptr);
      ASSERT_TRUE(t->visible());
      if (e.does == Does::Waits) {
        EXPECT_FALSE(t->enabled());
        EXPECT_TRUE(core::heldOffByOpener(t));
        EXPECT_EQ(t->toolTip(), core::openerUnavailableText());
        EXPECT_FALSE(core::hasOpener(QLatin1String(e.what)));
        EXPECT_FALSE(core::isFormRegistered(QLatin1String(e.what)));
        continue;
      }
      if (e.does == Does::Off) {
        EXPECT_FALSE(t->enabled()) << e.what;
        EXPECT_FALSE(core::heldOffByOpener(t));
        continue;
      }
      ASSERT_TRUE(t->enabled()) << t->toolTip().toStdString();
      if (auto b = before.find(e.tool); b != before.end()) b->second();
      const Outcome o = pressTool(bar, name, e.does == Does::Asks ? ui::vbNo : 0);
      switch (e.does) {
        case Does::Opens:
          EXPECT_EQ(o.windows, QStringList{QLatin1String(e.what)}) << o.text().toStdString();
          break;
        case Does::Asks:
        case Does::Tells:
          EXPECT_TRUE(o.windows.isEmpty()) << o.text().toStdString();
          // A question may name its tool first, on a line of its own.
          EXPECT_EQ(o.boxes.size(), 1) << o.text().toStdString();
          EXPECT_TRUE(o.boxes.value(0).endsWith(core::DizionMsg(e.message)))
              << o.text().toStdString();
          break;
        case Does::Changes:
          EXPECT_TRUE(o.windows.isEmpty() && o.boxes.isEmpty()) << o.text().toStdString();
          if (auto f = effects.find(e.tool); f != effects.end()) f->second();
          break;
        default:
          break;
      }
    }
  }

  // The article `code` picked, `quantity` (and `price`, when given) typed, in the article
  // selection that the row tool "Articoli" of `bar` opens, confirmed with F2.
  void pickByTool(ui::ToolBands* bar, const QString& code, const QString& quantity,
                  const QString& price = QString()) {
    bool picked = false;
    whenShown<lines::frmSeekA>([&](lines::frmSeekA& a) {
      fill(a.MaskEdBox6, code);
      ASSERT_TRUE(a.DatSeekA->recordset() && !a.DatSeekA->recordset()->eof());
      EXPECT_EQ(a.DatSeekA->recordset()->field("CODICE").Value().toString().trimmed(), code);
      fill(a.MaskEdBox1, quantity);
      if (!price.isEmpty()) fill(a.MaskEdBox2, price);
      press(&a, Qt::Key_F2);
      picked = true;
      if (a.isVisible()) press(&a, Qt::Key_Escape);
    });
    tool(bar, "Articoli");
    EXPECT_TRUE(picked) << "no article selection: "
                        << bar->tool(QStringLiteral("Principale"), QStringLiteral("Articoli"))
                               ->toolTip()
                               .toStdString();
  }

  // A new order of the main tool `which` for `party`, its card on: "Crea", the counterparty
  // picked with F3.
  orders::frmPrdPO* newOrder(const char* which, const QString& party) {
    auto* w = openFromMain<orders::frmPrdPO>("Contratti", which);
    if (!w) return nullptr;
    tool(w->ActiveBarPrc, "Crea");
    noBoxes("a new order");
    pickCounterparty(party, [&] { press(w, Qt::Key_F3); });
    noBoxes("the order's counterparty");
    return w;
  }

  // The activity reports of the firm's contract, from the main window's "Contratti" and the
  // contract's "Attività" link: `act` runs on the modal reports window.
  void onReports(const std::function<void(activities::frmCCAtt&)>& act) {
    auto* w = openFromMain<contracts::frmCContratti>("Contratti", "Contratti");
    ASSERT_NE(w, nullptr);
    bool shownReports = false;
    whenShown<activities::frmCCAtt>([&](activities::frmCCAtt& a) {
      shownReports = true;
      noBoxes("the contract's activity reports open");
      act(a);
      if (a.isVisible()) {
        if (a.SSTab1->Tab() != 0) clickTab(a.SSTab1, 0);
        tool(a.ActiveBarPrc, "Uscita");
      }
    });
    tool(w->ActiveBar31, "Attività");
    EXPECT_TRUE(shownReports);
  }

  QString yy() const { return core::session().AnnoSuff; }

  // Any modal window shown over `expected` while it is open is recorded in `seen` and closed,
  // so that a window that should not have come up fails the test instead of holding it.
  static void closeOthers(QWidget* expected, QStringList& seen) {
    QPointer<QWidget> alive(expected);
    QTimer::singleShot(10, [alive, &seen] {
      if (!alive || !alive->isVisible()) return;
      QWidget* m = QApplication::activeModalWidget();
      if (m && m != alive) {
        seen << QString::fromLatin1(m->metaObject()->className()) + QStringLiteral(" \"") +
                    m->windowTitle() + QStringLiteral("\"");
        m->close();
      }
      closeOthers(alive, seen);
    });
  }
};

// The "Articoli" tool of a customer order's card opens the article selection, and the article
// picked there becomes a row of the order.
TEST_P(RowToolsTest, TheArticlesToolOfAnOrderCardPicksARow) {
  addCustomer();
  ASSERT_FALSE(HasFatalFailure());
  addArticles();
  ASSERT_FALSE(HasFatalFailure());
  orders::frmPrdPO* w = newOrder("Ordini Cliente", customer().name);
  ASSERT_NE(w, nullptr);
  const qlonglong key = w->DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong();
  pickByTool(w->ActiveBarPP, QStringLiteral("VITE8"), QStringLiteral("3"));
  // Nothing was loaded yet: the line asks before it commits more than the stock.
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(744)});
  ui::Dialogs::clearShown();
  EXPECT_TRUE(column(w->GridMovv, QStringLiteral("Codice")).contains(QStringLiteral("VITE8")));
  clickTab(w->SSTab1, 0);
  noBoxes("the order saved");
  EXPECT_DOUBLE_EQ(value(company("MOVIMENT.mdf"),
                         QStringLiteral("SELECT SUM(QUANTITA) FROM tbMovv") + w->SpcTB +
                             QStringLiteral(" WHERE NUMERO_DOC = ? AND CODICE = 'VITE8'"),
                         {key})
                       .toDouble(),
                   3);
}

// A new activity report (its causal "P") takes the article picked through its "Articoli" tool
// as a material row; a double-click on the row opens the row's detail; the window shows its
// own caption.
TEST_P(RowToolsTest, AnActivityReportTakesMaterialRowsAndShowsTheirDetail) {
  addArticles();
  ASSERT_FALSE(HasFatalFailure());
  qlonglong report = 0;
  onReports([&](activities::frmCCAtt& a) {
    EXPECT_EQ(a.windowTitle(), QString::fromUtf8("Attività"));
    tool(a.ActiveBarPrc, "Nuovo");
    noBoxes("a new activity report");
    ASSERT_EQ(a.SSTab1->Tab(), 1);
    report = a.DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong();
    EXPECT_EQ(a.DatMov->recordset()->field("TIPO_CAUS").Value().toString().trimmed(), "P");
    pickByTool(a.ActiveBarPP, QStringLiteral("DADO8"), QStringLiteral("4"), QStringLiteral("1,50"));
    noBoxes("a material row through the Articoli tool");
    const QStringList codes = column(a.GridMovv, QStringLiteral("Codice"));
    const int at = int(codes.indexOf(QStringLiteral("DADO8")));
    ASSERT_GE(at, 0) << codes.join("|").toStdString();

    // The row double-clicked: its detail, on that row; a field typed there and left with
    // Enter, the dialog left with "Uscita", and nothing else shows.
    QString shownCode;
    QStringList others;
    whenShown<docdialogs::frmDetRig>([&](docdialogs::frmDetRig& d) {
      shownCode = d.Label10->text().trimmed();
      closeOthers(&d, others);
      testsupport::focusAndType(d.MaskEdBox22, QStringLiteral("R-17"));
      QTest::keyClick(d.MaskEdBox22, Qt::Key_Return);
      settle();
      tool(d.ActiveBarPrc, "Uscita");
    });
    QAbstractItemView* grid = a.GridMovv;
    const QRect cell = grid->visualRect(grid->model()->index(at, activities::kColDescription));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    settle();
    EXPECT_EQ(shownCode, QStringLiteral("DADO8"));
    EXPECT_TRUE(others.isEmpty()) << others.join(", ").toStdString();
    noBoxes("the row detail");
    clickTab(a.SSTab1, 0);
    noBoxes("the activity report saved");
  });
  ASSERT_GT(report, 0);
  const QVariantMap row =
      this->row(company("CONTRATTI.mdf"),
                QStringLiteral("SELECT TIPO, QUANTITA, RMA, CODICE_IVA, ALIQCOD FROM tbMovv") +
                    yy() + QStringLiteral(" WHERE NUMERO_DOC = ? AND CODICE = 'DADO8'"),
                {report});
  ASSERT_FALSE(row.isEmpty());
  EXPECT_EQ(row.value("TIPO").toString().trimmed(), "A");
  EXPECT_DOUBLE_EQ(row.value("QUANTITA").toDouble(), 4);
  EXPECT_EQ(row.value("RMA").toString().trimmed(), "R-17");
  // The article's sale VAT, 10 per cent, as the company's rows take the article's.
  EXPECT_DOUBLE_EQ(row.value("CODICE_IVA").toDouble(), 10);
  EXPECT_EQ(row.value("ALIQCOD").toInt(), 10);
}

// Every tool of the row toolbars of the order card (a customer order and a supplier order, its
// rows and its availability band) and of the activity report's card, pressed on a card with
// one article row: each enabled tool opens its window, asks its question or shows its message,
// or changes the card as it is made to; each disabled one waits for a window that an area not
// built yet brings, or is off for the card's own state.
TEST_P(RowToolsTest, EveryRowToolDoesWhatItIsMadeFor) {
  addCustomer();
  addSupplier();
  ASSERT_FALSE(HasFatalFailure());
  addArticles();
  ASSERT_FALSE(HasFatalFailure());

  for (const bool supplier : {false, true}) {
    SCOPED_TRACE(supplier ? "supplier order" : "customer order");
    orders::frmPrdPO* w = newOrder(supplier ? "Ordini Fornitore" : "Ordini Cliente",
                                   supplier ? this->supplier().name : customer().name);
    ASSERT_NE(w, nullptr);
    // A row with a price on both sides (the supplier's price typed).
    pickByTool(w->ActiveBarPP, QStringLiteral("VITE8"), QStringLiteral("3"),
               supplier ? QStringLiteral("1,10") : QString());
    ui::Dialogs::clearShown();
    const db::RecordsetPtr rows = w->DatMovv->recordset();
    ASSERT_EQ(rows->RecordCount(), 1);
    ui::Tool* autoArt =
        w->ActiveBarPP->tool(QStringLiteral("Principale"), QStringLiteral("Auto Art."));
    const bool autoBefore = autoArt->checked();
    std::vector<Expected> rowTable = {
        {"Articoli", Does::Opens, "lines::frmSeekA"},
        {"Dettaglio Riga", Does::Opens, "docdialogs::frmDetRig"},
        {"Auto Art.", Does::Changes},
        {"Calcola", Does::Changes},
        {"Inverti Q.tà", Does::Changes},
        {"Eseguito", Does::Asks, "", 74},
        {"Escluso", Does::Asks, "", 75},
        {"Deposito", Does::Off, "a document with rows keeps its deposit"},
        {"Note", Does::Opens, "pickers::frmVAgend"},
        {"Etichette", Does::Opens, "print::EtichSTMP"},
    };
    if (!supplier) rowTable.push_back({"FatturaElettronica", Does::Opens, "docdialogs::frmDetRig"});
    // The row has a price: it cannot be a note of the e-invoice.
    rowTable.push_back({"FE_Note", Does::Tells, "", 294});
    rowTable.push_back({"Cancella", Does::Asks, "", 3});
    rowTable.push_back({"Spazio", Does::Changes});
    double delivered = 0;
    pressEvery(
        w->ActiveBarPP, rowTable,
        {{"Inverti Q.tà",
          [&] { delivered = w->DatMovv->recordset()->field("QUANTITA1").Value().toDouble(); }}},
        {{"Auto Art.", [&] { EXPECT_NE(autoArt->checked(), autoBefore); }},
         {"Inverti Q.tà",
          [&] {
            // The quantity to deliver goes to the open one, or back to 0.
            EXPECT_DOUBLE_EQ(w->DatMovv->recordset()->field("QUANTITA1").Value().toDouble(),
                             delivered == 0 ? 3 : 0);
          }},
         {"Spazio", [&] { EXPECT_EQ(w->DatMovv->recordset()->RecordCount(), 2); }}});
    // The availability band: the back-order tools serve the customer side, the traceability
    // ones the supplier side.
    std::vector<Expected> availability = {{"Situazione", Does::Opens, "articles::frmSeekSt"}};
    if (supplier) {
      availability.push_back({"Stampa Disp.", Does::Off, "customer side only"});
      availability.push_back({"Disponib.", Does::Off, "customer side only"});
      availability.push_back({"Tracciabilità", Does::Opens, "orders::frmDetPnf"});
      availability.push_back({"Modifica", Does::Opens, "orders::frmDetRigTrc"});
    } else {
      availability.push_back({"Stampa Disp.", Does::Asks, "", 3});
      availability.push_back({"Disponib.", Does::Asks, "", 3});
      availability.push_back({"Tracciabilità", Does::Off, "supplier side only"});
      availability.push_back({"Modifica", Does::Off, "supplier side only"});
    }
    // The blank row went in above the article's.
    w->DatMovv->recordset()->MoveLast();
    pressEvery(w->ActiveBarPP1, availability, {}, {});
    closeWindows();
  }

  onReports([&](activities::frmCCAtt& a) {
    tool(a.ActiveBarPrc, "Nuovo");
    noBoxes("a new activity report");
    pickByTool(a.ActiveBarPP, QStringLiteral("DADO8"), QStringLiteral("4"), QStringLiteral("1,50"));
    ui::Dialogs::clearShown();
    const db::RecordsetPtr rows = a.DatMovv->recordset();
    ASSERT_EQ(rows->RecordCount(), 1);
    pressEvery(a.ActiveBarPP,
               {{"Articoli", Does::Opens, "lines::frmSeekA"},
                {"Note", Does::Opens, "pickers::frmVAgend"},
                {"Working", Does::Opens, "joborders::frmComm1"},
                {"Dettaglio Riga", Does::Opens, "docdialogs::frmDetRig"},
                {"Evasa", Does::Asks, "", 74},
                {"Esclusa", Does::Asks, "", 75},
                {"OreLav", Does::Opens, "activities::frmCCAtt1"},
                {"Cancella", Does::Asks, "", 3},
                {"Spazio", Does::Changes}},
               {}, {{"Spazio", [&] { EXPECT_EQ(a.DatMovv->recordset()->RecordCount(), 2); }}});
    clickTab(a.SSTab1, 0);
  });
}

ZUMEL_BOTH_BACKENDS(RowToolsTest);

}  // namespace
}  // namespace road
