#pragma once
// The firm's main road walked through the windows as a person walks it: the program started on
// an installation its own set-up made in a fresh folder (or test database), the log-in window
// confirmed as ADMIN, and then only the main window's tools, the windows they open, keys typed
// into the focused box, tabs and buttons clicked and dialogs answered by their buttons. Each
// step checks what the company's catalogs hold and what the window shows; the steps are the
// fixture's helpers, so that a later stretch of the road walks an earlier one's steps again.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "orders/frmPrdPO.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/support/main_window.h"
#include "tests/support/waits.h"
#include "tests/support/widgets.h"
#include "tickets/frmTasks.h"

namespace road {

namespace ui = platform::ui;
namespace db = platform::db;
using testsupport::boxTexts;
using testsupport::settle;

// A counterparty as typed into its name-and-address dialog.
struct Party {
  QString name;
  QString address;
  QString postcode;
  QString town;
  QString province;
  QString vat;
  QString taxCode;
};

// An article as typed into its card: code, description, the price of sale list 1 and, when
// not the company's, the sale VAT chosen in its accounting sheet.
struct Article {
  QString code;
  QString description;
  QString price;  // as typed, in the installation's notation
  double priceValue;
  QString vat;  // the VAT code's description; empty: the company's default
  int vatCode;
};

class RoadTest : public ::testing::TestWithParam<platform::db::Backend> {
 protected:
  // The language the firm's user works in: ADMIN's dictionary language, as the users window
  // stores it ("Default" is Italian).
  virtual const char* language() const { return "Default"; }

  // A text the road reads on a window or in a box, as the user's language gives it.
  QString said(const char* italian, const char* english) const {
    return QString::fromUtf8(QLatin1String(language()) == QLatin1String("English") ? english
                                                                                   : italian);
  }

  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    const QString dictionary = QString::fromLatin1(language());
    started.start(
        GetParam(),
        [this, dictionary] {
          if (dictionary == QLatin1String("Default")) return;
          auto ditte = started.inst->open(core::session().PathAltro + "DITTE.mdf");
          ditte->Execute("UPDATE tbUtenti SET DIZIONARIO = ? WHERE SW = 4", {dictionary});
        },
        [](shell::InstallationOptions& o) { o.demo = true; });
    if (HasFatalFailure()) return;
    main = started.main;
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    for (auto& [path, cn] : catalogs_)
      if (cn) cn->Close();
    catalogs_.clear();
    closeWindows();
    started.stop();
    main = nullptr;
  }

  // ---- What the person does --------------------------------------------------------------

  // A tool of the main window clicked, by band and name.
  void mainTool(const char* band, const char* name) {
    ui::Tool* t = main->ActiveBarPrc->tool(QString::fromUtf8(band), QString::fromUtf8(name));
    ASSERT_NE(t, nullptr) << band << " / " << name;
    ASSERT_TRUE(t->enabled()) << band << " / " << name;
    testsupport::click(t);
    settle();
  }
  // A tool of a window's tool bands clicked, by band and name.
  static void tool(ui::ToolBands* bands, const char* name, const char* band = "Principale") {
    ASSERT_NE(bands, nullptr);
    ui::Tool* t = bands->tool(QString::fromUtf8(band), QString::fromUtf8(name));
    ASSERT_NE(t, nullptr) << band << " / " << name;
    ASSERT_TRUE(t->enabled()) << band << " / " << name;
    testsupport::click(t);
    settle();
  }
  // A tab clicked (`twice`: double-clicked, as a record window's card is opened for editing).
  static void clickTab(ui::SSTab* tabs, int index, bool twice = false) {
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->tabBar();
    const QPoint at = bar->tabRect(index).center();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
    if (twice) QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, at);
    settle();
  }
  // Text typed into a box the person clicked into, then Tab to move on.
  static void fill(QLineEdit* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    testsupport::focusAndType(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
    settle();
  }
  // The entry of a list box whose text starts with `text`, taken in its open list.
  static void choose(QComboBox* list, const QString& text) {
    testsupport::chooseShown(list, text, Qt::MatchStartsWith);
  }

  // Plays the modal window of type T that the next action opens: `act` runs on it once its
  // show has started. A window left open after `act` is closed, and the step fails.
  template <class T>
  void whenShown(std::function<void(T&)> act, int passes = 20) {
    QTimer::singleShot(0, [this, act, passes] {
      auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!w && passes > 0) return whenShown<T>(act, passes - 1);
      if (!w) {
        ADD_FAILURE() << "no " << T::staticMetaObject.className()
                      << " shown; boxes: " << boxTexts().join(QStringLiteral(" | ")).toStdString();
        return;
      }
      act(*w);
      QPointer<T> still(w);
      QTimer::singleShot(0, [still] {
        if (still && still->isVisible()) {
          ADD_FAILURE() << T::staticMetaObject.className() << " stayed open";
          still->close();
        }
      });
    });
  }

  // ---- What the person sees and the database holds ---------------------------------------

  // The window of type T in the main window's work area (null when none is open).
  template <class T>
  T* shown() const {
    for (QMdiArea* area : main->findChildren<QMdiArea*>())
      for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* w = qobject_cast<T*>(sub->widget())) return w;
    return nullptr;
  }
  // The window of type T that the main window's tool opens in its work area, with no box
  // shown (null, and the step failed, when none opened).
  template <class T>
  T* openFromMain(const char* band, const char* name) {
    mainTool(band, name);
    if (::testing::Test::HasFatalFailure()) return nullptr;
    T* w = shown<T>();
    EXPECT_NE(w, nullptr) << name << ": " << boxTexts().join(QStringLiteral(" | ")).toStdString();
    noBoxes(name);
    return w;
  }
  // The designed path of the company's catalog `file` ("CLIENTI.mdf") and of the shared one.
  static QString company(const char* file) { return core::session().PathDitta + file; }
  static QString shared(const char* file) { return core::session().PathAltro + file; }
  // A catalog by its designed path, opened once.
  db::Connection& catalog(const QString& file) {
    db::Connection::Ptr& cn = catalogs_[file];
    if (!cn) cn = started.inst->open(file);
    return *cn;
  }
  // The first row of a query on a catalog (an empty map when there is none).
  QVariantMap row(const QString& file, const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = catalog(file).exec(sql, params);
    QVariantMap out;
    if (!q.next()) return out;
    for (int i = 0; i < q.record().count(); ++i)
      out.insert(q.record().fieldName(i).toUpper(), q.value(i));
    return out;
  }
  QVariant value(const QString& file, const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = catalog(file).exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
  }
  // The texts of a grid's column, top to bottom.
  static QStringList column(const ui::DataGrid* grid, int col) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      out << grid->model()->index(r, col).data().toString().trimmed();
    return out;
  }
  // The texts of a grid's column of that heading.
  static QStringList column(const ui::DataGrid* grid, const QString& heading) {
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      if (grid->model()
              ->headerData(c, Qt::Horizontal)
              .toString()
              .trimmed()
              .compare(heading, Qt::CaseInsensitive) == 0)
        return column(grid, c);
    ADD_FAILURE() << "no column " << heading.toStdString();
    return {};
  }
  // No message box since the last check (the boxes are forgotten).
  static void noBoxes(const char* step) {
    EXPECT_TRUE(boxTexts().isEmpty())
        << step << ": " << boxTexts().join(QStringLiteral(" | ")).toStdString();
    ui::Dialogs::clearShown();
  }

  // ---- The steps of the road ------------------------------------------------------------

  static Party customer() {
    return {QStringLiteral("ROSSI FORNITURE SRL"),
            QStringLiteral("VIA ROMA 10"),
            QStringLiteral("20121"),
            QStringLiteral("MILANO"),
            QStringLiteral("MI"),
            QStringLiteral("01234567897"),
            QStringLiteral("01234567897")};
  }
  static Party supplier() {
    return {QStringLiteral("BIANCHI INGROSSO SPA"),
            QStringLiteral("CORSO FRANCIA 5"),
            QStringLiteral("10138"),
            QStringLiteral("TORINO"),
            QStringLiteral("TO"),
            QStringLiteral("07654321004"),
            QStringLiteral("07654321004")};
  }
  static std::vector<Article> articles() {
    return {{QStringLiteral("VITE8"), QStringLiteral("VITE ACCIAIO M8"), QStringLiteral("2,50"),
             2.5, QString(), 22},
            {QStringLiteral("DADO8"), QStringLiteral("DADO ACCIAIO M8"), QStringLiteral("1,20"),
             1.2, QStringLiteral("IVA 10%"), 10}};
  }

  // A counterparty created in the window of the main tool `kind` ("Clienti", "Fornitori"): "Crea",
  // the name-and-address dialog typed and left by "Uscita", the payment term chosen in the
  // commercial conditions ("Documenti Esclusi"), the card left for the list. Its code.
  qlonglong addCounterparty(const char* kind, const Party& p, const QString& payment);
  // The customer and the supplier of the road, with their payment terms.
  // The customer pays by bank receipts at 30 and 60 days end of month, the supplier by bank
  // transfer.
  qlonglong addCustomer() {
    return addCounterparty("Clienti", customer(), paymentTerm("RI.BA. 30/60%"));
  }
  qlonglong addSupplier() {
    return addCounterparty("Fornitori", supplier(), paymentTerm("BONIFICO%"));
  }
  // The first payment term of the installation's list whose description is like `pattern`.
  QString paymentTerm(const char* pattern);
  // The road's articles created in the articles window, each with its list-1 price.
  void addArticles();

  // A row of an order as the person picks it: the article's code and the quantity typed.
  struct Line {
    QString code;
    QString quantity;
    double quantityValue;
    QString price = {};  // typed over the one the lists give, when not empty
  };
  // An order of the main tool `tool` ("Ordini Cliente", "Ordini Fornitore") of band
  // "Contratti": "Crea", the counterparty `party` picked with F3, each row picked in the
  // article selection opened with F2 and its quantity typed, the card left for the list. The
  // order's NUMERO_DOC.
  qlonglong addOrder(const char* tool, const QString& party, const std::vector<Line>& rows);
  // A customer order typed as a person types it: a row of VITE8 from the article selection
  // that the row toolbar's "Articoli" opens, its price typed over the list's with a thousands
  // separator, then a labour row typed into the rows grid's new line (description, quantity,
  // price and VAT rate, each cell left with Enter) and its quantity typed again. After each
  // row the card's totals boxes show the order's taxable amount, VAT and total; leaving the
  // card saves the same figures in the header. The order's NUMERO_DOC.
  qlonglong typeOrder();
  // The texts of the order card's totals boxes: taxable amount, VAT, document total.
  static QStringList totalsShown(const orders::frmPrdPO& w);
  // The current order of the orders window fulfilled with "Evasione" into the target whose
  // option caption is `target` ("D D T", "D D T di Carico"), with the counterparty's document
  // reference typed where the target asks for one, confirmed with "Conferma".
  void fulfil(const QString& target, const QString& reference = QString());
  // The supplier order of the road (10 of each article from the supplier) fulfilled into a
  // receiving delivery note: the articles' stock is loaded.
  void receiveGoods();
  // The customer, the supplier and the articles made, and the supplier's goods received: the
  // firm ready to sell from stock.
  void stockTheFirm() {
    addCustomer();
    addSupplier();
    if (::testing::Test::HasFatalFailure()) return;
    addArticles();
    if (::testing::Test::HasFatalFailure()) return;
    receiveGoods();
  }
  // The road's customer order (10 VITE8, 20 DADO8) fulfilled into a delivery note: the stock
  // the receiving note loaded goes down. The delivery note's NUMERO_DOC.
  qlonglong deliverOrder();
  // What a delivery note's header holds as its totals, beside the rows that make them.
  struct HeaderTotals {
    double taxable, vat, total;
  };
  void expectHeaderTotals(const QString& table, qlonglong key, const HeaderTotals& want);
  // The printer set-up of the main window ("Imposta Stampante"), the system's printer dialog
  // answered with the PDF writer printing into `pdf`.
  void printInto(const QString& pdf);
  // The delivery notes of the period invoiced by the main window's "Auto-Fatture Diff.", the
  // new invoices printed ("Stampa" ticked) on the current printer. The invoice's NUMERO_DOC.
  qlonglong invoiceNotes();
  // What the road's invoice shows, each a piece of a line of its text with the spaces
  // between the columns taken as one: the customer's name and address, the payment, the rows,
  // the VAT of each rate, the totals and the due dates (the end of the next two months).
  static QStringList invoiceLines();
  // The text of a PDF as pdftotext reads it, in its layout.
  static QString pdfText(const QString& pdf);
  // The counterparty picker that `click` opens: the name typed into its name search and the
  // row confirmed with F2.
  void pickCounterparty(const QString& name, const std::function<void()>& click);
  // The working year's open call of the firm opened from the main window's "Chiamate", its
  // card taken for editing with a double-click, the answer typed, the card left for the list
  // (saved) and the window left with "Uscita".
  void answerCall(const QString& answer);
  // A new activity report of the working year on the firm's service contract: the main
  // window's "Contratti", the contract's "Attività" link, "Nuovo", the new card left for the
  // list (saved) and the window left with "Uscita". Its NUMERO_DOC.
  qlonglong addActivityReport();
  // A new ticket from the main window's "Tickets": "Nuovo", the customer picked, the
  // requester and the request typed into its card, the card left with "Uscita". Its SQZ.
  qlonglong addTicket(const QString& requester, const QString& request);
  // The stock of an article in the main deposit.
  double stock(const QString& code) {
    return value(company("ARTICOLI.mdf"),
                 QStringLiteral("SELECT S.QUANTITA FROM tbArt S JOIN tbArticoli A ON A.NUMERO = "
                                "S.NUMERO WHERE A.CODICE = ?"),
                 {code})
        .toDouble();
  }
  // A key pressed in the widget that has the focus (or the window when none has it).
  static void press(QWidget* window, Qt::Key key) {
    QWidget* at = QApplication::focusWidget();
    QTest::keyClick(at && at->window() == window->window() ? at : window, key);
    settle();
  }

  // The windows the road left open, closed as the person closes them.
  // The windows the person opened, closed; the firm's monitor panel stays, as at its desk.
  void closeWindows() {
    if (!main) return;
    for (QMdiArea* area : main->findChildren<QMdiArea*>())
      for (QMdiSubWindow* sub : area->subWindowList()) {
        if (qobject_cast<tickets::frmTasks*>(sub->widget())) continue;
        sub->close();
        settle();
      }
  }

  // The folder of the files the road makes (the printed PDF).
  QTemporaryDir files;
  testsupport::LoggedInMain started;
  shell::PrincCC* main = nullptr;

 private:
  std::map<QString, db::Connection::Ptr> catalogs_;
};

// The road's installation for an Italian user, or for an English one (a US installation, whose
// users work with the English dictionary).
class LanguageRoadTest : public RoadTest {
 protected:
  virtual bool english() const = 0;
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    const bool us = english();
    started.start(GetParam(), {}, [us](shell::InstallationOptions& o) {
      o.demo = true;
      if (us) o.isoPaese = QStringLiteral("US");
    });
    if (HasFatalFailure()) return;
    main = started.main;
    ui::Dialogs::clearShown();
  }
};

}  // namespace road
