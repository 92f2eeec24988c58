// Deleting orders that moved stock, from the real order window on both backends: a customer
// order gives its commitments back exactly and a supplier order its orderings and traceability;
// a row whose stock refuses to be given back (its article held by another workstation) leaves
// every table as it was, attachments and traceability included.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "orders/frmPrdPO.h"
#include "orders/module.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "tests/orders/order_window.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/range_dialog.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using orders::frmPrdPO;
using testsupport::ConversionCompany;

class OrderStockDeleteTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    orders::registerModule();
    core::Session& s = core::session();
    s.NomeUtente = "ADMIN";
    s.NomeHost = "WS01";
    s.FastExe = false;
    s.AccessoRapido = false;
    openDictionary({{985, "Confermi la cancellazione?"}});
    c = std::make_unique<ConversionCompany>(*inst);
    for (const char* t : {"tbDocc", "tbTraccOrdOF"})
      db::schema::ensureTable(*c->moviment, QLatin1String(t));
    db::schema::ensureTable(*c->varie, "tbPagam");
  }
  void TearDown() override {
    if (window) {
      testsupport::closeAndDelete(window);
    }
    c.reset();
    DocumentTest::TearDown();
  }

  frmPrdPO* open(int type) {
    window = testsupport::openOrderWindow(type);
    return window;
  }
  QStringList boxTexts() {
    QStringList out;
    for (const ui::ShownBox& b : ui::Dialogs::shown()) out << b.text;
    return out;
  }
  qlonglong count(const db::ConnectionPtr& cn, const QString& sql) {
    QSqlQuery q = cn->exec(sql);
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  // The document's attachment: a register row and its file.
  QString attach(const QString& spc, qlonglong key) {
    const QString docs = platform::fs::nativePath(QStringLiteral("C:\\DOCUMENTI"));
    EXPECT_TRUE(QDir().mkpath(docs));
    // The name the system gives a document's first attachment: the kind's prefix and the key.
    const QString file = QStringLiteral("%1%2.TXT")
                             .arg(spc == QLatin1String("OC") ? "CO" : "SO")
                             .arg(key, 4, 10, QLatin1Char('0'));
    QFile f(docs + "/" + file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    c->moviment->Execute("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES (?, ?, ?)",
                         {spc, key, QString("\\DOCUMENTI\\" + file)});
    return docs + "/" + file;
  }
  // Deletes the document `key` from the window of `type`, the question answered Yes.
  void deleteFromWindow(int type, qlonglong key) {
    frmPrdPO* w = open(type);
    ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
    db::RecordsetPtr rs = w->DatMov->recordset();
    rs->MoveFirst();
    rs->Find("NUMERO_DOC = " + QString::number(key));
    ASSERT_FALSE(rs->eof());
    ui::Dialogs::clearShown();
    w->CancellaDoc();
    testsupport::closeAndDelete(w);
    window = nullptr;
  }

  std::unique_ptr<ConversionCompany> c;
  frmPrdPO* window = nullptr;
};

// What a deletion leaves: the document gone with its own commitments, traceability and
// attachment, every other row of the stock tables as it was.
TEST_P(OrderStockDeleteTest, StockIsGivenBackExactly) {
  struct Case {
    const char* name;
    int type;
    qlonglong ConversionCompany::*doc;
    const char* spc;
  };
  const Case cases[] = {{"customer order", 6, &ConversionCompany::mainOrder, "OC"},
                        {"supplier order", 7, &ConversionCompany::supplierOrder, "OF"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const qlonglong key = (*c).*(k.doc);
    const QString spc = QLatin1String(k.spc);
    if (k.type == 7)
      c->moviment->Execute(
          "INSERT INTO tbTraccOrdOF (SQZ, RIFORD, QUANTITA) SELECT SQZ, 1, 1 FROM tbMovvOF "
          "WHERE NUMERO_DOC = " +
          QString::number(key));
    const QString file = attach(spc, key);
    const QString side = k.type == 6 ? "C" : "F";
    const qlonglong committed =
        count(c->articoli, "SELECT COUNT(*) FROM tbSituaz0 WHERE RIFORD = " + QString::number(key) +
                               " AND TIPO = '" + side + "'");
    ASSERT_GT(committed, 0);
    ui::Dialogs::queueAnswer(ui::vbYes);
    deleteFromWindow(k.type, key);
    EXPECT_TRUE(boxTexts().join("|").contains("Confermi")) << boxTexts().join("|").toStdString();
    EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM tbMov" + spc +
                                     " WHERE NUMERO_DOC = " + QString::number(key)),
              0);
    EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM tbMovv" + spc +
                                     " WHERE NUMERO_DOC = " + QString::number(key)),
              0);
    EXPECT_EQ(count(c->articoli, "SELECT COUNT(*) FROM tbSituaz0 WHERE RIFORD = " +
                                     QString::number(key) + " AND TIPO = '" + side + "'"),
              0);
    EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM tbDocc WHERE NUMERO_DOC = " +
                                     QString::number(key) + " AND TIPOSQL = '" + spc + "'"),
              0);
    if (k.type == 7) {
      EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM tbTraccOrdOF"), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(file));
  }
  // The pipe was committed to the customer order (4) and ordered from the supplier (25): both
  // are given back, the road order's commitments stay.
  QSqlQuery q = c->articoli->exec("SELECT IMPEGNATO, ORDINATO FROM tbArt WHERE NUMERO = ?",
                                  {ConversionCompany::kPipe});
  ASSERT_TRUE(q.next());
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 0);
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 0);
  EXPECT_GT(count(c->articoli, "SELECT COUNT(*) FROM tbSituaz0 WHERE TIPO = 'C' AND RIFORD = " +
                                   QString::number(c->roadOrder)),
            0);
}

// A row whose article another workstation holds cannot give its stock back: nothing of the
// document goes, the rows walked before it keep their stock and traceability, the attachment
// stays.
TEST_P(OrderStockDeleteTest, ARowThatRefusesLeavesEverything) {
  for (int type : {6, 7}) {
    SCOPED_TRACE(type);
    const qlonglong key = type == 6 ? c->mainOrder : c->supplierOrder;
    const QString spc = type == 6 ? "OC" : "OF";
    if (type == 7)
      c->moviment->Execute(
          "INSERT INTO tbTraccOrdOF (SQZ, RIFORD, QUANTITA) SELECT SQZ, 1, 1 FROM tbMovvOF "
          "WHERE NUMERO_DOC = " +
          QString::number(key));
    const QString file = attach(spc, key);
    // The last article row's article (the screw of the customer order, the pipe of the
    // supplier order), held elsewhere.
    const int article = type == 6 ? ConversionCompany::kScrew : ConversionCompany::kPipe;
    db::ConnectionInfo info = db::ConnectionInfo::parse(c->articoli->ConnectionString());
    info.applicationName = "Zumel/ANNA@WS-B";
    auto other = db::Connection::create();
    other->Open(info.toString());
    db::RecordsetPtr held;
    int flag = 0;
    ASSERT_EQ(
        core::BlockRdAdoXX(other, held,
                           "SELECT * FROM tbArt WHERE NUMERO = " + QString::number(article), flag),
        0);
    const auto before = c->snapshot();
    const qlonglong attachments = count(c->moviment, "SELECT COUNT(*) FROM tbDocc");
    const qlonglong traced = count(c->moviment, "SELECT COUNT(*) FROM tbTraccOrdOF");
    ui::Dialogs::queueAnswer(ui::vbYes);
    deleteFromWindow(type, key);
    EXPECT_EQ(c->snapshot(), before);
    EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM tbDocc"), attachments);
    EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM tbTraccOrdOF"), traced);
    EXPECT_TRUE(QFileInfo::exists(file));
    int release = -1;
    db::RecordsetPtr none;
    core::SBlockRdAdoXX(0, none, held, QString(), release);
  }
}

// "Scarica" of the window unloads a range of its kind: a quotation goes whatever its
// fulfilment, an open customer order is refused (256) and stays, and the list is read again.
TEST_P(OrderStockDeleteTest, ScaricaUnloadsARangeOfTheKind) {
  openDictionary({{43, "Dati salvati."}, {256, "Documento non evaso"}});
  struct Case {
    int type;
    qlonglong key;
    const char* head;
    bool gone;
  };
  const Case cases[] = {{5, c->quote, "tbMovPR", true}, {6, c->mainOrder, "tbMovOC", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    frmPrdPO* w = open(k.type);
    ASSERT_NE(w, nullptr);
    const int listed = w->DatMov->recordset()->RecordCount();
    const QString key = QString::number(k.key);
    testsupport::whenDialogShown([key](pickers::frmSeekX1& d) {
      EXPECT_TRUE(core::formAperti().contains("Cento"));
      testsupport::typeRange(d, key, key);
      d.Conferma_Click();
    });
    ui::Dialogs::clearShown();
    testsupport::click(w->ActiveBarPrc->tool("Principale", "Scarica"));
    const QString table = QLatin1String(k.head);
    EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM " + table + " WHERE NUMERO_DOC = " + key),
              k.gone ? 0 : 1);
    EXPECT_EQ(w->DatMov->recordset()->RecordCount(), k.gone ? listed - 1 : listed);
    if (!k.gone) {
      EXPECT_TRUE(boxTexts().join("|").contains("Documento non evaso"))
          << boxTexts().join("|").toStdString();
    }
    testsupport::closeAndDelete(w);
    window = nullptr;
  }
}

ZUMEL_BOTH_BACKENDS(OrderStockDeleteTest);

}  // namespace
