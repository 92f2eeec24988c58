// The availability toolbar of the order window on both backends: the quantities to deliver
// filled from the free stock of the document's deposit, the tools' states by kind and by the
// openers of the neighbouring areas, the delivery availability printed for the kind's own
// document, the traceability dialog of a supplier-order row, and the traceability and
// availability templates read back over real documents.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "articles/frmSeekSt.h"
#include "articles/module.h"
#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "docengine/documents.h"
#include "orders/frmDetPnf.h"
#include "orders/frmDetRigTrc.h"
#include "orders/frmPrdPO.h"
#include "orders/module.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/report/expr.h"
#include "platform/report/template.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "print/module.h"
#include "print/stamprpt.h"
#include "production/module.h"
#include "tests/orders/order_window.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/modal_show.h"
#include "tests/support/shown_reports.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using orders::frmPrdPO;

class OrderAvailabilityTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    orders::registerModule();
    print::registerModule();
    core::Session& s = core::session();
    s.NomeUtente = "ADMIN";
    s.NomeHost = "WS01";
    s.AnnoSuff = "25";
    s.DataLogin = "150325";
    s.AccessoRapido = false;
    s.FastExe = false;
    s.RicTab = false;
    s.NumDec = 2;
    s.NumDecD = 2;
    s.NoFatMlt = 0;
    s.UtService = false;
    s.AutoArtic = false;
    for (int code : {5, 6, 7}) tables.emplace_back(*inst, code);
    moviment = tables.front().cn;
    for (const char* t : {"tbDocc", "tbTraccOrdOF"})
      db::schema::ensureTable(*moviment, QLatin1String(t));
    auto varie = inst->open(s.PathAltro + "VARIE.mdf");
    db::schema::ensureTable(*varie, "tbPagam");
    articoli = inst->open(s.PathDitta + "ARTICOLI.mdf");
    for (const char* suffix : {"", "3"}) {
      db::schema::ensureTable(*articoli, docengine::stockTable(QLatin1String(suffix)));
      db::schema::ensureTable(*articoli, docengine::parcelTable(QLatin1String(suffix)));
    }
  }
  void TearDown() override {
    testsupport::closeOrderWindow(window);
    for (const char* o : {"DettPianif", "SeekSt"}) core::unregisterOpener(QLatin1String(o));
    tables.clear();
    moviment.reset();
    articoli.reset();
    DocumentTest::TearDown();
  }

  testsupport::DocumentFixture& of(int type) {
    return tables[size_t(type == 5 ? 0 : type == 7 ? 2 : 1)];
  }
  qlonglong document(int type, const QVariantMap& extra = {}) {
    QVariantMap h{{"NUMERO", 1},      {"RUNDOC", 0},          {"NOMIN_CF", "ROSSI"},
                  {"DATA", "100325"}, {"DATACONS", "200325"}, {"NUMDEC", 2}};
    for (auto it = extra.begin(); it != extra.end(); ++it) h[it.key()] = it.value();
    return of(type).addHeader(h);
  }
  QVariantMap row(qlonglong article, double open, const QVariantMap& extra = {}) {
    QVariantMap r{{"NUMERO", article},
                  {"CODICE", QStringLiteral("ART%1").arg(article)},
                  {"DESCRIZION", "RIGA"},
                  {"QUANTITA2", open},
                  {"QUANTITA", open},
                  {"QUANTITA1", 99.0},
                  {"RUN", 0},
                  {"ESCL", 0}};
    for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
    return r;
  }
  void stock(const char* suffix, qlonglong article, double quantity, double committed) {
    testsupport::insertRow(*articoli, docengine::stockTable(QLatin1String(suffix)),
                           {{"NUMERO", article}, {"QUANTITA", quantity}, {"IMPEGNATO", committed}});
  }
  // The window of `type` on the card of its newest document, on its first row.
  frmPrdPO* card(int type) {
    testsupport::closeOrderWindow(window);
    window = testsupport::openOrderCard(type);
    if (window && window->DatMovv->recordset() && window->DatMovv->recordset()->RecordCount() > 0)
      window->DatMovv->recordset()->MoveFirst();
    return window;
  }
  QList<double> toDeliver(int type, qlonglong doc) {
    QList<double> out;
    for (db::RecordsetPtr rs = of(type).rows(doc); !rs->eof(); rs->MoveNext())
      out << rs->field("QUANTITA1").Value().toDouble();
    return out;
  }
  ui::Tool* tool(const char* name) { return window->availabilityTool(QString::fromUtf8(name)); }

  std::vector<testsupport::DocumentFixture> tables;
  db::ConnectionPtr moviment, articoli;
  frmPrdPO* window = nullptr;
};

// "Disponib." leaves done, excluded, text rows and rows of unknown articles alone, and gives
// the others the stock free in the document's deposit, bounded by 0 and the open quantity; a
// customer order that commits stock counts its own row's commitment as free for itself.
TEST_P(OrderAvailabilityTest, QuantitiesToDeliverFromTheFreeStock) {
  // Article 1 has no stock (6 committed by the order's own row), 2 plenty, 3 all of it
  // committed (6 of it by the order's own row), 4 seven with three committed; the deposit of
  // index 2 holds plenty of article 1 and nothing of the others.
  stock("", 1, 0, 6);
  stock("", 2, 100, 0);
  stock("", 3, 10, 10);
  stock("", 4, 7, 3);
  stock("3", 1, 50, 0);
  const std::vector<QVariantMap> rows{
      row(1, 6), row(2, 6), row(3, 6), row(4, 6), row(2, 6, {{"RUN", 1}}), row(2, 6, {{"ESCL", 1}}),
      row(0, 6), row(9, 6)};
  struct Case {
    const char* name;
    int type;
    QVariantMap head;
    QList<double> expected;
  } cases[] = {
      {"committing customer order",
       6,
       {{"TIPO_CAUS", "X"}, {"NOMOVMAG", 0}},
       {0, 6, 6, 6, 99, 99, 99, 99}},
      {"customer order without stock effects",
       6,
       {{"TIPO_CAUS", "X"}, {"NOMOVMAG", 1}},
       {0, 6, 0, 4, 99, 99, 99, 99}},
      {"quotation", 5, {{"TIPO_CAUS", "P"}}, {0, 6, 0, 4, 99, 99, 99, 99}},
      {"deposit of index 2",
       6,
       {{"TIPO_CAUS", "X"}, {"NOMOVMAG", 1}, {"DEPOSITO", 2}},
       {6, 99, 99, 99, 99, 99, 99, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong doc = document(c.type, c.head);
    of(c.type).addRows(doc, rows);
    ASSERT_NE(card(c.type), nullptr);
    ui::Dialogs::clearShown();
    testsupport::click(tool("Disponib."));
    EXPECT_EQ(toDeliver(c.type, doc), c.expected);
    EXPECT_EQ(ui::Dialogs::shown().size(), 2u);  // the tool's question and message 126
    EXPECT_TRUE(tool("Disponib.")->enabled());
    EXPECT_EQ(window->DatMovv->recordset()->currentVisibleRow(), 0);
  }
  // A No to the second question writes nothing.
  const qlonglong doc = document(6, {{"TIPO_CAUS", "X"}, {"NOMOVMAG", 0}});
  of(6).addRows(doc, {row(2, 6)});
  ASSERT_NE(card(6), nullptr);
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbNo);
  testsupport::click(tool("Disponib."));
  EXPECT_EQ(toDeliver(6, doc), QList<double>{99});

  // A row held by another workstation stops the walk there; the rows before it keep theirs.
  const qlonglong held = document(6, {{"TIPO_CAUS", "X"}, {"NOMOVMAG", 0}});
  of(6).addRows(held, {row(2, 6), row(2, 5), row(2, 4)});
  db::RecordsetPtr rs = of(6).rows(held);
  rs->MoveNext();
  const qlonglong second = rs->field("SQZ").Value().toLongLong();
  ASSERT_NE(card(6), nullptr);
  testsupport::LockedElsewhere other(
      moviment, QStringLiteral("SELECT * FROM tbMovvOC WHERE SQZ = %1").arg(second));
  ASSERT_TRUE(other.locked());
  ui::Dialogs::clearShown();
  testsupport::click(tool("Disponib."));
  EXPECT_EQ(toDeliver(6, held), (QList<double>{6, 99, 99}));
  EXPECT_EQ(ui::Dialogs::shown().size(), 3u);  // the two questions and the refusal
  EXPECT_TRUE(tool("Disponib.")->enabled());
}

// The tools by kind; "Situazione" and "Tracciabilità" wait for their areas' openers, and then
// hand them the current row's article and deposit, and the planning window with the
// traceability table. Without a saved row every tool answers message 5.
TEST_P(OrderAvailabilityTest, ToolsByKindAndTheirOpeners) {
  struct Case {
    int type;
    bool print, trace;
  } cases[] = {{5, true, false}, {6, true, false}, {7, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    document(c.type);
    ASSERT_NE(card(c.type), nullptr);
    EXPECT_EQ(tool("Stampa Disp.")->enabled(), c.print);
    EXPECT_EQ(tool("Disponib.")->enabled(), c.print);
    EXPECT_EQ(tool("Modifica")->enabled(), c.trace);
    EXPECT_FALSE(tool("Tracciabilità")->enabled());  // production engineering is not there
    EXPECT_FALSE(tool("Situazione")->enabled());     // nor the stock lots
    ui::Dialogs::clearShown();
    testsupport::click(tool(c.print ? "Stampa Disp." : "Modifica"));
    EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(5)});
  }

  QVariantList situation, tree;
  core::registerOpener(QStringLiteral("SeekSt"), [&](QVariantList& args) { situation = args; });
  core::registerOpener(QStringLiteral("DettPianif"), [&](QVariantList& args) {
    tree = args;
    auto* w = qobject_cast<orders::frmDetPnf*>(args.value(0).value<QObject*>());
    EXPECT_NE(w, nullptr);
  });
  const qlonglong doc = document(7, {{"DEPOSITO", 2}});
  of(7).addRows(doc, {row(4, 3)});
  ASSERT_NE(card(7), nullptr);
  ASSERT_TRUE(tool("Situazione")->enabled());
  ASSERT_TRUE(tool("Tracciabilità")->enabled());
  testsupport::click(tool("Situazione"));
  ASSERT_EQ(situation.size(), 4);
  EXPECT_EQ(situation[0].toString(), "7");
  EXPECT_EQ(situation[1].toString(), "3");
  EXPECT_EQ(situation[2].toLongLong(), 4);
  EXPECT_EQ(situation[3].value<db::RecordsetPtr>(), window->DatMovv->recordset());
  testsupport::click(tool("Tracciabilità"));
  ASSERT_EQ(tree.size(), 5);
  EXPECT_EQ(tree[1].value<QObject*>(), window->DatMovv);
  EXPECT_EQ(tree[2].value<QObject*>(), window->DatMov);
  EXPECT_EQ(tree[3].value<QObject*>(), window->DatTracc);
  EXPECT_EQ(tree[4].toString(), "tbTraccOrdOF");
  EXPECT_TRUE(tool("Tracciabilità")->enabled());
}

// "Tracciabilità" on production engineering's planning detail: the supplier-order row at the
// top and, below it, the customer orders it serves with their quantities, dates and customers.
TEST_P(OrderAvailabilityTest, TraceabilityShowsTheCustomerOrdersOfTheRow) {
  production::registerModule();
  const qlonglong customer =
      document(6, {{"CODICE_CF", 12}, {"NOMIN_CF", "BIANCHI SRL"}, {"DATA", "100325"}});
  const qlonglong doc = document(7, {{"NOMIN_CF", "FORNITORE SPA"}});
  of(7).addRows(doc, {row(4, 8, {{"CODICE_CF", 7}, {"UNITA_MIS1", "PZ"}})});
  const qlonglong sqz = of(7).rows(doc)->field("SQZ").Value().toLongLong();
  moviment->Execute("INSERT INTO tbTraccOrdOF (SQZ, RIFORD, QUANTITA) VALUES (?, ?, 5)",
                    {sqz, customer});
  ASSERT_NE(card(7), nullptr);
  ASSERT_TRUE(tool("Tracciabilità")->enabled());
  QStringList nodes;
  QString caption;
  QTimer::singleShot(0, [&] {
    auto* f = qobject_cast<orders::frmDetPnf*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    caption = f->windowTitle();
    for (QTreeWidgetItemIterator it(f->TreeView1); *it; ++it) nodes << (*it)->text(0).simplified();
    f->close();
  });
  ui::Dialogs::clearShown();
  testsupport::click(tool("Tracciabilità"));
  EXPECT_TRUE(testsupport::boxTexts().isEmpty())
      << testsupport::boxTexts().join(" | ").toStdString();
  EXPECT_EQ(caption, core::DizionMsg(1440) + QStringLiteral(" (") + core::DizionMsg(1191) +
                         QLatin1Char(')'));
  EXPECT_EQ(nodes, (QStringList{QStringLiteral("ART4 RIGA PZ 8"),
                                QStringLiteral("7 FORNITORE SPA -") + core::DizionMsg(1314) +
                                    QStringLiteral(" 5 ") + core::DizionMsg(1443) +
                                    QLatin1Char(' ') + QString::number(customer) +
                                    QStringLiteral(" 10-03-25 12 BIANCHI SRL")}));
}

// "Situazione" on the real stock-lot window: the committed lots of the row's article in the
// document's deposit, for the row of a customer order.
TEST_P(OrderAvailabilityTest, SituationShowsTheLotsOfTheDocumentsDeposit) {
  articles::registerModule();
  auto clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
  db::schema::ensureTable(*clienti, "tbFornitori");
  const auto lot = [&](const char* suffix, const char* name, double committed) {
    testsupport::insertRow(*articoli, docengine::parcelTable(QLatin1String(suffix)),
                           {{"NUMERO", 4},
                            {"VAR", name},
                            {"QUANTITA", 10.0},
                            {"IMPEGNATO", committed},
                            {"DATA", "010325"}});
  };
  lot("3", "LOTTO3", 5);
  lot("3", "LIBERO3", 0);
  lot("", "LOTTO1", 5);
  const qlonglong doc = document(6, {{"DEPOSITO", 2}});
  of(6).addRows(doc, {row(4, 3)});
  ASSERT_NE(card(6), nullptr);
  ASSERT_TRUE(tool("Situazione")->enabled());
  QStringList lots;
  QString tag;
  QTimer::singleShot(0, [&] {
    auto* f = qobject_cast<articles::frmSeekSt*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    tag = ui::Tag(f);
    const db::RecordsetPtr rs = f->DatSituaz->recordset();
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) lots << rs->field("VAR").Value().toString();
    f->tool(QStringLiteral("Uscita"))->click();
  });
  testsupport::click(tool("Situazione"));
  EXPECT_EQ(tag, "*4");
  EXPECT_EQ(lots, QStringList{"LOTTO3"});
}

// "Modifica" edits the traceability of the current supplier-order row: "Crea" on an empty list
// adds the customer order 0 with the row's open quantity, the cell rules mend empty cells and
// long notes and drop letters typed into a number, a second "Crea" takes the customer order of
// the current row, and deleting the last row leaves an empty grid without error.
TEST_P(OrderAvailabilityTest, TraceabilityDialog) {
  const qlonglong doc = document(7);
  of(7).addRows(doc, {row(4, 8)});
  const qlonglong sqz = of(7).rows(doc)->field("SQZ").Value().toLongLong();
  ASSERT_NE(card(7), nullptr);
  auto stored = [&] {
    QList<QVariantList> out;
    QSqlQuery q = moviment->exec(
        "SELECT RIFORD, QUANTITA, NOTE FROM tbTraccOrdOF WHERE SQZ = ? ORDER BY SQZ1", {sqz});
    while (q.next())
      out << QVariantList{q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toString()};
    return out;
  };
  const QString note = QStringLiteral("CONSEGNA URGENTE AL CLIENTE ROSSI");
  bool shown = false;
  ui::Dialogs::clearShown();
  testsupport::whenModalShown<orders::frmDetRigTrc>([&](orders::frmDetRigTrc& d) {
    shown = true;
    EXPECT_EQ(d.windowTitle(), core::DizionMsg(1440));
    ui::Tool* crea = d.ActiveBar31->tool(core::kBand, QStringLiteral("Crea"));
    ui::Tool* cancella = d.ActiveBar31->tool(core::kBand, QStringLiteral("Cancella"));
    testsupport::click(crea);
    EXPECT_EQ(stored(), (QList<QVariantList>{{qlonglong(0), 8.0, QString()}}));
    testsupport::typeIntoCell(d.GridTracc, 0, 0, "12");
    testsupport::typeIntoCell(d.GridTracc, 0, 1, "3");
    testsupport::clearCell(d.GridTracc, 0, 1);
    testsupport::typeIntoCell(d.GridTracc, 0, 1, "abc");
    testsupport::typeIntoCell(d.GridTracc, 0, 2, note);
    testsupport::click(crea);
    EXPECT_EQ(stored(), (QList<QVariantList>{{qlonglong(12), 8.0, note.left(25)},
                                             {qlonglong(12), 8.0, QString()}}));
    EXPECT_EQ(d.DatTracc->recordset()->currentVisibleRow(), 1);
    testsupport::click(cancella);
    testsupport::click(cancella);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(d.GridTracc->model()->rowCount(), 0);
    testsupport::click(cancella);  // nothing left: message 5
    d.cancel();
  });
  testsupport::click(tool("Modifica"));
  EXPECT_TRUE(shown);
  EXPECT_EQ(testsupport::boxTexts(),
            (QStringList{core::DizionMsg(3), core::DizionMsg(3), core::DizionMsg(5)}));
  EXPECT_TRUE(tool("Modifica")->enabled());
}

class OrderAvailabilityPrintTest : public OrderAvailabilityTest {
 protected:
  void SetUp() override {
    OrderAvailabilityTest::SetUp();
    if (IsSkipped()) return;
    core::Session& s = core::session();
    s.PathStampe = s.PathCondivisa + QStringLiteral("STAMPE\\");
    ASSERT_EQ(print::installReportTemplates(s.PathCondivisa), QString());
  }
  QString shownText() {
    QStringList texts;
    for (const testsupport::ShownReport& r : testsupport::takeShownReports()) texts << r.texts;
    return texts.join(QLatin1Char('|'));
  }
};

// "Stampa Disp." prints the document of the window's own kind with the lots of its deposit.
TEST_P(OrderAvailabilityPrintTest, DeliveryAvailabilityOfTheDocument) {
  testsupport::insertRow(
      *articoli, docengine::parcelTable("3"),
      {{"NUMERO", 4}, {"VAR", "LOTTO3"}, {"QUANTITA", 40.0}, {"IMPEGNATO", 5.0}});
  testsupport::insertRow(*articoli, docengine::parcelTable(""),
                         {{"NUMERO", 4}, {"VAR", "LOTTO1"}, {"QUANTITA", 30.0}});
  // A quotation and a customer order with the same key: each prints its own rows.
  const qlonglong order = document(6, {{"NOMIN_CF", "CLIENTE ORDINE"}, {"DEPOSITO", 2}});
  of(6).addRows(order, {row(4, 8, {{"DESCRIZION", "VITI ORDINATE"}})});
  const qlonglong quote = document(5, {{"NOMIN_CF", "CLIENTE PREVENTIVO"}});
  of(5).addRows(quote, {row(4, 2, {{"DESCRIZION", "VITI OFFERTE"}})});
  ASSERT_EQ(order, quote);

  ASSERT_NE(card(6), nullptr);
  testsupport::click(tool("Stampa Disp."));
  QString text = shownText();
  EXPECT_TRUE(text.contains("CLIENTE ORDINE")) << text.toStdString();
  EXPECT_TRUE(text.contains("VITI ORDINATE")) << text.toStdString();
  EXPECT_TRUE(text.contains("LOTTO3")) << text.toStdString();
  EXPECT_TRUE(text.contains("35")) << text.toStdString();  // free of the lot
  EXPECT_FALSE(text.contains("LOTTO1")) << text.toStdString();
  EXPECT_FALSE(text.contains("PREVENTIVO")) << text.toStdString();

  ASSERT_NE(card(5), nullptr);
  testsupport::click(tool("Stampa Disp."));
  text = shownText();
  EXPECT_TRUE(text.contains("CLIENTE PREVENTIVO")) << text.toStdString();
  EXPECT_TRUE(text.contains("VITI OFFERTE")) << text.toStdString();
  EXPECT_TRUE(text.contains("LOTTO1")) << text.toStdString();
  EXPECT_FALSE(text.contains("ORDINE")) << text.toStdString();
}

// The traceability and quotation-availability templates over real documents, with the
// conditions and formulas their print runs give them.
TEST_P(OrderAvailabilityPrintTest, TraceabilityAndQuotationTemplates) {
  core::Session& s = core::session();
  const qlonglong served = document(6, {{"NUMERO", 41}, {"NOMIN_CF", "BIANCHI"}, {"CODICE_CF", 7}});
  const qlonglong other = document(6, {{"NUMERO", 42}, {"NOMIN_CF", "VERDI"}, {"CODICE_CF", 8}});
  const qlonglong supplier = document(7, {{"NOMIN_CF", "FORNITORE"}});
  of(7).addRows(supplier, {row(4, 8, {{"DESCRIZION", "BULLONI"}})});
  const qlonglong sqz = of(7).rows(supplier)->field("SQZ").Value().toLongLong();
  for (const auto& [ref, q, note] :
       {std::tuple{served, 5.0, "PER BIANCHI"}, std::tuple{other, 3.0, "PER VERDI"}})
    testsupport::insertRow(*moviment, "tbTraccOrdOF",
                           {{"SQZ", sqz}, {"RIFORD", ref}, {"QUANTITA", q}, {"NOTE", note}});
  s.StmpFormule[0] = QStringLiteral("SINO+'NO'");
  print::runSessionReport(QStringLiteral("Tracciab.rpt"), 0, print::RptData{},
                          QStringLiteral("{tbMov1.Codice_CF} = 7"));
  QString text = shownText();
  EXPECT_TRUE(text.contains("BULLONI")) << text.toStdString();
  EXPECT_TRUE(text.contains("BIANCHI")) << text.toStdString();
  EXPECT_TRUE(text.contains("PER BIANCHI")) << text.toStdString();
  EXPECT_FALSE(text.contains("VERDI")) << text.toStdString();

  stock("", 4, 1, 0);
  const qlonglong quote = document(5, {{"NOMIN_CF", "PREVENTIVATO"}, {"CODICE_CF", 7}});
  of(5).addRows(quote, {row(4, 2, {{"DESCRIZION", "DADI"}}), row(0, 1, {{"DESCRIZION", "TESTO"}})});
  s.StmpFormule[0] = QStringLiteral("Form1+Date(2025,3,1)");
  s.StmpFormule[1] = QStringLiteral("Form2+Date(2025,3,31)");
  print::runSessionReport(QStringLiteral("PrevDisp.rpt"), 0, print::RptData{},
                          QStringLiteral("{tbMov.Codice_CF} = 7"));
  text = shownText();
  EXPECT_TRUE(text.contains("PREVENTIVATO")) << text.toStdString();
  EXPECT_TRUE(text.contains("DADI")) << text.toStdString();
  EXPECT_TRUE(text.contains("*")) << text.toStdString();  // one in stock, two quoted
  EXPECT_FALSE(text.contains("TESTO")) << text.toStdString();
}

// The US templates declare what the Italian ones do, so that every print run fits both.
TEST_P(OrderAvailabilityPrintTest, TemplatesOfBothFolders) {
  const QDir reports(QFileInfo(core::installationDataFile("reports/STAMPE/Varie.rpt")).dir());
  for (const char* name : {"DispCons.rpt", "PrevDisp.rpt", "Tracciab.rpt"}) {
    QStringList declared[2];
    int k = 0;
    for (const char* folder : {"STAMPE", "STAMPE-US"}) {
      SCOPED_TRACE(std::string(folder) + "/" + name);
      const QString path = reports.filePath(QStringLiteral("../%1/%2").arg(folder, name));
      platform::report::Template t;
      ASSERT_NO_THROW(t = platform::report::loadTemplate(path));
      for (const auto& f : t.formulas) declared[k] << f.name;
      // The conditions that the list prints add to these reports fit them.
      const QString name8 = QLatin1String(name);
      QStringList conditions;
      if (name8 == "PrevDisp.rpt") conditions << "{tbMov.Codice_CF} = {?CodiceCF}";
      if (name8 == "Tracciab.rpt") conditions << "{tbMov1.Codice_CF} = {?CodiceCF}";
      if (name8 != "DispCons.rpt")
        conditions << "{tbMovv.Quantita} > 0 AND {tbMovv.Run} = False AND {tbMov.RUNDOC} = False"
                   << "{tbMov.Codice_AG} = 3";
      for (const QString& c : conditions)
        EXPECT_NO_THROW(platform::report::parseExpression("Selection", c, t)) << c.toStdString();
      for (const auto& tb : t.tables) declared[k] << tb.name + ":" + tb.columns.join(",");
      ++k;
    }
    EXPECT_EQ(declared[0], declared[1]) << name;
  }
}

ZUMEL_BOTH_BACKENDS(OrderAvailabilityTest);
ZUMEL_BOTH_BACKENDS(OrderAvailabilityPrintTest);

}  // namespace
