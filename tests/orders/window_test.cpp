// The order and quote window over real order tables of both backends: opened for each kind by
// its opener, its list, the typed searches, the card under its edit lock against a second
// workstation, new documents numbered and defaulted, and the deletion as one write.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/caller.h"
#include "docengine/numbering.h"
#include "orders/frmPrdPO.h"
#include "orders/module.h"
#include "pickers/frmSqlM.h"
#include "pickers/selectionhosts.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "tests/orders/order_window.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/listed.h"
#include "tests/support/sql_dialogs.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using orders::frmPrdPO;

class OrderWindowTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    orders::registerModule();
    core::Session& s = core::session();
    // This workstation, as the lock registry names it to the others.
    s.NomeUtente = "ADMIN";
    s.NomeHost = "WS01";
    s.AnnoSuff = "25";
    s.DataLogin = "150325";
    s.AccessoRapido = false;
    s.FastExe = false;
    s.RicTab = false;
    for (int code : {5, 6, 7, 4000}) tables.emplace_back(*inst, code);
    moviment = tables.front().cn;
    for (const char* t : {"tbDocc", "tbTraccOrdOF", "tbTraccOrdRC"})
      db::schema::ensureTable(*moviment, QLatin1String(t));
    db::schema::ensureTable(*moviment, docengine::numberReservationTable());
    varie = inst->open(s.PathAltro + "VARIE.mdf");
    db::schema::ensureTable(*varie, "tbPagam");
  }
  void TearDown() override {
    closeWindow();
    core::session().AccessoRapido = false;
    core::session().FastExe = false;
    tables.clear();
    moviment.reset();
    varie.reset();
    DocumentTest::TearDown();
  }

  testsupport::DocumentFixture& of(int type) {
    const int index = type == 5 ? 0 : type == 7 ? 2 : type == 4000 ? 3 : 1;
    return tables[size_t(index)];
  }
  qlonglong add(int type, const QVariantMap& values) { return of(type).addHeader(values); }

  frmPrdPO* open(int type, const QString& filter = QString()) {
    closeWindow();
    window = testsupport::openOrderWindow(type, filter);
    return window;
  }
  void closeWindow() {
    if (!window) return;
    if (window->SSTab1->Tab() == 1) window->SSTab1->setTab(0);
    testsupport::closeAndDelete(window);
    window = nullptr;
  }
  ui::Tool* tool(const char* name) { return window->ActiveBarPrc->tool("Principale", name); }
  void moveTo(qlonglong key) {
    db::RecordsetPtr rs = window->DatMov->recordset();
    rs->MoveFirst();
    rs->Find("NUMERO_DOC = " + QString::number(key));
    ASSERT_FALSE(rs->eof()) << key;
  }
  db::ConnectionPtr otherWorkstation() {
    db::ConnectionInfo info = db::ConnectionInfo::parse(moviment->ConnectionString());
    info.applicationName = "Zumel/ANNA@WS-B";
    auto other = db::Connection::create();
    other->Open(info.toString());
    return other;
  }
  // A record of `sql` locked on the other workstation's connection; released by release().
  db::RecordsetPtr holdElsewhere(const db::ConnectionPtr& other, const QString& sql) {
    db::RecordsetPtr rs;
    int flag = 0;
    EXPECT_EQ(core::BlockRdAdoXX(other, rs, sql, flag), 0) << boxTexts().join("|").toStdString();
    return rs;
  }
  static void release(db::RecordsetPtr& locked) {
    int flag = -1;
    db::RecordsetPtr none;
    core::SBlockRdAdoXX(0, none, locked, QString(), flag);
    if (locked && locked->isOpen()) locked->Close();
    locked.reset();
  }
  // Whether the other workstation can lock `sql` now (given up again at once).
  bool lockableElsewhere(const db::ConnectionPtr& other, const QString& sql) {
    db::RecordsetPtr rs;
    int flag = 0;
    const int r = core::BlockRdAdoXX(other, rs, sql, flag);
    if (r == 0) release(rs);
    return r == 0;
  }
  qlonglong count(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = moviment->exec(sql, params);
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  QVariant stored(const QString& table, qlonglong key, const char* column) {
    QSqlQuery q =
        moviment->exec(QString("SELECT %1 FROM %2 WHERE NUMERO_DOC = ?").arg(column, table), {key});
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<gone>"));
  }
  QStringList boxTexts() {
    QStringList out;
    for (const ui::ShownBox& b : ui::Dialogs::shown()) out << b.text;
    return out;
  }

  std::vector<testsupport::DocumentFixture> tables;
  db::ConnectionPtr moviment, varie;
  frmPrdPO* window = nullptr;
};

// Each kind opens on its own tables under its key, with its Tag, its tools and the open
// documents only; a confirmation is a customer-order window without the creating tools, and
// the kind's tool of the main window is enabled again once the window is gone.
TEST_P(OrderWindowTest, EachKindOpensOnItsTables) {
  struct Case {
    int type;
    const char* vrf;
    const char* spc;
    const char* tag;
    const char* key;
    bool creates;
  };
  const Case cases[] = {{5, "5", "PR", "Preventivi", "Cinque", true},
                        {6, "6", "OC", "Ordini Cliente", "Sei", true},
                        {4001, "6", "OC", "Ordini Cliente - Conferma", "Sei", false},
                        {7, "7", "OF", "Ordini Fornitore", "Sette", true},
                        {4000, "4000", "RC", "Rich. Offerta Fornitore", "Quattromila", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const int table = c.type == 4001 ? 6 : c.type;
    const qlonglong open1 = add(table, {{"NUMERO", 1}, {"NOMIN_CF", "APERTO"}, {"RUNDOC", 0}});
    add(table, {{"NUMERO", 2}, {"NOMIN_CF", "EVASO"}, {"RUNDOC", 1}});
    frmPrdPO* w = open(c.type);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->vrf->text(), c.vrf);
    EXPECT_EQ(w->SpcTB, c.spc);
    EXPECT_EQ(w->RifMem, c.key);
    EXPECT_EQ(ui::Tag(w), c.tag);
    EXPECT_EQ(w->windowTitle(), "Ordini");
    EXPECT_EQ(w->StrAdo0.contains("INSVALART"), c.type == 4000);
    EXPECT_EQ(testsupport::listed(w->DatMov, "NOMIN_CF"), QStringList{"APERTO"});
    EXPECT_EQ(w->DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong(), open1);
    for (const char* t : {"Crea", "Cancella", "Evasione", "Scarica", "Duplica"})
      EXPECT_EQ(tool(t)->visible(), c.creates) << t;
    EXPECT_EQ(tool("Copia Dominio")->visible(), c.type == 5);
    EXPECT_EQ(tool("ImpExpDoc")->visible(), c.type == 7);
    EXPECT_FALSE(tool("Evasione")->enabled());
    // The card's toolbars and rows grid by kind.
    const bool supplier = c.type == 7 || c.type == 4000;
    EXPECT_EQ(w->rowTool("FatturaElettronica")->visible(), c.type == 6);
    for (int col : {6, 7}) EXPECT_EQ(w->GridMovv->Columns()[col].Visible(), c.type != 4000) << col;
    EXPECT_EQ(w->GridMovv->Columns()[18].Visible(), supplier);
    EXPECT_EQ(w->GridMovv->Columns()[18].DataField(), "REVV");
    EXPECT_FALSE(w->Command1->isVisible());
    closeWindow();
    EXPECT_EQ(core::formAperti().find(QLatin1String(c.key)), nullptr);
    moviment->Execute("DELETE FROM tbMov" + QLatin1String(c.spc));
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// With AccessoRapido the list holds the newest 26 open documents, newest first; without
// FastExe the window opens on the last listed document, with it on the first.
TEST_P(OrderWindowTest, ListLimitAndOpeningPosition) {
  QList<qlonglong> keys;
  for (int i = 1; i <= 30; ++i) keys << add(6, {{"NUMERO", i}, {"RUNDOC", 0}});
  struct Case {
    bool fast;
    bool fastExe;
    int rows;
    qlonglong current;
  };
  for (const Case& c : {Case{false, false, 30, keys.last()}, Case{false, true, 30, keys.first()},
                        Case{true, false, 26, keys[4]}, Case{true, true, 26, keys.last()}}) {
    SCOPED_TRACE(QString("%1 %2").arg(c.fast).arg(c.fastExe).toStdString());
    core::session().AccessoRapido = c.fast;
    core::session().FastExe = c.fastExe;
    frmPrdPO* w = open(6);
    ASSERT_NE(w, nullptr);
    db::RecordsetPtr rs = w->DatMov->recordset();
    EXPECT_EQ(rs->RecordCount(), c.rows);
    EXPECT_EQ(rs->field("NUMERO_DOC").Value().toLongLong(), c.current);
    if (c.fast) {
      rs->MoveFirst();
      EXPECT_EQ(rs->field("NUMERO_DOC").Value().toLongLong(), keys.last());
    }
  }
}

// The typed searches list fulfilled documents too: the key by its digits, the reference at
// every key, the notes anywhere in them, the name at its beginning with its apostrophe typed
// as the names are kept; with RicTab a field searches when it is left.
TEST_P(OrderWindowTest, TypedSearchesShowFulfilledDocuments) {
  const QString amico = QStringLiteral("D\u2019AMICO SRL");
  const qlonglong a = add(6, {{"NUMERO", 1},
                              {"RUNDOC", 1},
                              {"NOMIN_CF", amico},
                              {"RIFERIM", "CANTIERE NORD"},
                              {"NOTE", "URGENTE"}});
  const qlonglong b = add(6, {{"NUMERO", 2}, {"RUNDOC", 0}, {"NOMIN_CF", "BIANCHI"}});
  // A name a fulfilment made keeps the plain apostrophe.
  add(6, {{"NUMERO", 3}, {"RUNDOC", 1}, {"NOMIN_CF", "D'ANGELO SNC"}});
  frmPrdPO* w = open(6);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(testsupport::listed(w->DatMov, "NOMIN_CF"), QStringList{"BIANCHI"});
  struct Case {
    ui::MaskEdBox* box;
    QString text;
    QStringList names;
  };
  const Case cases[] = {
      {w->MaskEdBox21, QString::number(a), {amico}},
      {w->MaskEdBox8, "CANTIERE", {amico}},
      {w->MaskEdBox7, "GENTE", {amico}},
      {w->MaskEdBox30, "D'AMICO", {amico}},
      {w->MaskEdBox30, "AMICO", {}},
      {w->MaskEdBox30, "D'ANG", {"D'ANGELO SNC"}},
      {w->MaskEdBox30, QStringLiteral("D\u2019ANG"), {"D'ANGELO SNC"}},
      {w->MaskEdBox30, "", {amico, "BIANCHI", "D'ANGELO SNC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box->objectName().toStdString() + " " + c.text.toStdString());
    c.box->clear();
    testsupport::type(c.box, c.text);
    if (c.text.isEmpty()) w->VerSql1();
    EXPECT_EQ(testsupport::listed(w->DatMov, "NOMIN_CF"), c.names);
    c.box->clear();
  }
  // With RicTab the reference is searched once the field is left.
  core::session().RicTab = true;
  w->ElabMask2187(w->MaskEdBox8, "RIFERIM");
  testsupport::focusAndType(w->MaskEdBox8, "NORD");
  EXPECT_EQ(testsupport::listed(w->DatMov, "NOMIN_CF"),
            (QStringList{amico, "BIANCHI", "D'ANGELO SNC"}));
  testsupport::leave(w->MaskEdBox8);
  EXPECT_EQ(testsupport::listed(w->DatMov, "NOMIN_CF"), QStringList{amico});
  core::session().RicTab = false;
  Q_UNUSED(b);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// The card shows a document read-only and holds no lock; the double-click takes the lock,
// which a second workstation is refused, and which that workstation's own lock refuses with
// its holder named while the card stays in view; once released the double-click succeeds.
TEST_P(OrderWindowTest, EditLockAgainstASecondWorkstation) {
  const qlonglong key = add(6, {{"NUMERO", 7}, {"RUNDOC", 0}, {"NOMIN_CF", "ROSSI"}});
  const QString lockSql = "SELECT * FROM tbMovOC WHERE NUMERO_DOC = " + QString::number(key);
  frmPrdPO* w = open(6);
  ASSERT_NE(w, nullptr);
  w->SSTab1->setTab(1);
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  EXPECT_EQ(w->SSTab1->TabCaption(1), core::session().CapSchedaDc);
  EXPECT_EQ(w->RecBloccato(), 0);
  EXPECT_FALSE(w->MaskEdBox1->isEnabled());
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  auto other = otherWorkstation();
  // A card in view holds no lock: the other workstation may take the document.
  EXPECT_TRUE(lockableElsewhere(other, lockSql));
  db::RecordsetPtr held = holdElsewhere(other, lockSql);
  ui::Dialogs::clearShown();
  Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
  const QStringList boxes = boxTexts();
  ASSERT_EQ(boxes.size(), 1) << boxes.join("|").toStdString();
  EXPECT_TRUE(boxes[0].contains("ANNA")) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].contains("WS-B")) << boxes[0].toStdString();
  EXPECT_EQ(w->RecBloccato(), 0);
  EXPECT_EQ(w->SSTab1->Tab(), 1);
  EXPECT_EQ(w->SSTab1->TabCaption(1), core::session().CapSchedaDc);
  EXPECT_FALSE(w->MaskEdBox1->isEnabled());
  release(held);
  ui::Dialogs::clearShown();
  Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
  EXPECT_EQ(w->RecBloccato(), -1);
  EXPECT_EQ(w->SSTab1->TabCaption(1), core::session().CapScheda);
  EXPECT_TRUE(w->MaskEdBox1->isEnabled());
  // Now the other workstation is refused.
  EXPECT_FALSE(lockableElsewhere(other, lockSql));
  ui::Dialogs::clearShown();
  w->SSTab1->setTab(0);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_EQ(w->RecBloccato(), 0);
  // Leaving the card committed the lock: the other workstation gets the document.
  EXPECT_TRUE(lockableElsewhere(other, lockSql));
}

// A quotation without a name opens with every field disabled but the counterparty button.
TEST_P(OrderWindowTest, UnnamedQuotationOffersOnlyTheCounterpartyButton) {
  add(5, {{"NUMERO", 3}, {"RUNDOC", 0}});
  frmPrdPO* w = open(5);
  ASSERT_NE(w, nullptr);
  w->SSTab1->setTab(1);
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  EXPECT_FALSE(w->OnOff(true));
  EXPECT_EQ(w->RecBloccato(), -1);
  for (QWidget* f :
       std::initializer_list<QWidget*>{w->MaskEdBox10, w->MaskEdBox1, w->Text6, w->CheckEvs})
    EXPECT_FALSE(f->isEnabled()) << f->objectName().toStdString();
  EXPECT_TRUE(w->Command2->isEnabled());
}

// The card's date is checked when it is left: no date is reported and kept for the user to
// mend; a date passes.
TEST_P(OrderWindowTest, TheCardsDateIsCheckedWhenLeft) {
  add(6, {{"NUMERO", 1}, {"RUNDOC", 0}, {"NOMIN_CF", "ROSSI"}, {"DATA", "010325"}});
  frmPrdPO* w = open(6);
  ASSERT_NE(w, nullptr);
  w->SSTab1->setTab(1);
  Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
  ASSERT_EQ(w->RecBloccato(), -1);
  struct Case {
    const char* typed;
    int boxes;
  };
  for (const Case& c : {Case{"321325", 1}, Case{"020325", 0}}) {
    SCOPED_TRACE(c.typed);
    ui::Dialogs::clearShown();
    w->MaskEdBox1->clear();
    testsupport::focusAndType(w->MaskEdBox1, QLatin1String(c.typed));
    const QString shown = w->MaskEdBox1->text();
    testsupport::leave(w->MaskEdBox1);
    EXPECT_EQ(int(boxTexts().size()), c.boxes) << boxTexts().join("|").toStdString();
    EXPECT_EQ(w->MaskEdBox1->text(), shown);
  }
}

// "Crea" writes the number and series of the numbering table, the causal of the kind and the
// defaults under the lock; leaving the card returns to the opening list on the new document. A
// new request for offer takes INSVALART of the current one.
TEST_P(OrderWindowTest, CreaNumbersEachKind) {
  struct Case {
    int type;
    const char* table;
    QVariant causal;
    const char* causalType;
  };
  const Case cases[] = {{5, "tbMovPR", QVariant(), "P"},
                        {6, "tbMovOC", 25, "X"},
                        {7, "tbMovOF", 9, "X"},
                        {4000, "tbMovRC", QVariant(), "P"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    add(c.type, {{"NUMERO", 4}, {"DATA", "010325"}, {"RUNDOC", 0}, {"INSVALART", 1}});
    frmPrdPO* w = open(c.type);
    ASSERT_NE(w, nullptr);
    w->CreaDoc();
    ASSERT_EQ(w->SSTab1->Tab(), 1);
    EXPECT_EQ(w->RecBloccato(), -1);
    const qlonglong key = w->DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong();
    w->SSTab1->setTab(0);
    ASSERT_EQ(w->SSTab1->Tab(), 0) << boxTexts().join("|").toStdString();
    EXPECT_EQ(w->RecBloccato(), 0);
    EXPECT_EQ(w->DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong(), key);
    EXPECT_EQ(w->DatMov->recordset()->RecordCount(), 2);
    const QString table = QLatin1String(c.table);
    EXPECT_EQ(stored(table, key, "NUMERO").toInt(), 5);
    EXPECT_EQ(stored(table, key, "TIPO_CAUS").toString().trimmed(), c.causalType);
    if (c.causal.isValid()) {
      EXPECT_EQ(stored(table, key, "CODICE_CAUS").toInt(), c.causal.toInt());
    }
    EXPECT_EQ(stored(table, key, "GESTPART").toInt(), 1);
    if (c.type == 4000) {
      EXPECT_EQ(stored(table, key, "INSVALART").toInt(), 1);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + table), 2);
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// "Cancella": what goes with each kind, what refuses, and that a refusal writes nothing.
TEST_P(OrderWindowTest, CancellaDeletesTheDocumentWhole) {
  const QString docs = platform::fs::nativePath(QStringLiteral("C:\\DOCUMENTI"));
  ASSERT_TRUE(QDir().mkpath(docs));
  struct Case {
    const char* name;
    int type;
    QVariantMap head;
    bool deleted;
    const char* message;  // a text the boxes show, or none
  };
  const Case cases[] = {
      {"quotation", 5, {{"TIPO_CAUS", "P"}, {"RUNDOC", 0}}, true, nullptr},
      {"fulfilled quotation", 5, {{"TIPO_CAUS", "P"}, {"RUNDOC", 1}}, true, nullptr},
      {"order without stock",
       6,
       {{"TIPO_CAUS", "X"}, {"NOMOVMAG", 1}, {"RUNDOC", 0}},
       true,
       nullptr},
      {"supplier order", 7, {{"TIPO_CAUS", "X"}, {"NOMOVMAG", 1}, {"RUNDOC", 0}}, true, nullptr},
      {"fulfilled order", 6, {{"TIPO_CAUS", "X"}, {"NOMOVMAG", 1}, {"RUNDOC", 1}}, false, "evaso"},
      {"row held elsewhere",
       7,
       {{"TIPO_CAUS", "X"}, {"NOMOVMAG", 1}, {"RUNDOC", 0}},
       false,
       "ANNA"},
  };
  openDictionary({{67, "Documento evaso: non può essere cancellato!"}, {985, "Confermi?"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVariantMap head = c.head;
    head["NUMERO"] = 9;
    head["NOMIN_CF"] = "ROSSI";
    const qlonglong key = add(c.type, head);
    testsupport::DocumentFixture& t = of(c.type);
    t.addRow(key, {{"NUMERO", 0}, {"QUANTITA", 1}});
    t.addRow(key, {{"NUMERO", 0}, {"QUANTITA", 2}});
    const QString spc = orders::orderKind(c.type)->spc;
    QList<qlonglong> rowKeys;
    {
      QSqlQuery q =
          moviment->exec("SELECT SQZ FROM " + t.rowsTable + " WHERE NUMERO_DOC = ?", {key});
      while (q.next()) rowKeys << q.value(0).toLongLong();
    }
    if (c.type == 7)
      for (qlonglong sqz : rowKeys)
        moviment->Execute("INSERT INTO tbTraccOrdOF (SQZ, RIFORD, QUANTITA) VALUES (?, 1, 1)",
                          {sqz});
    // The name the system gives a document's first attachment: the kind's prefix and the key.
    const QString file = QStringLiteral("%1%2.TXT")
                             .arg(c.type == 5   ? "CQ"
                                  : c.type == 6 ? "CO"
                                                : "SO")
                             .arg(key, 4, 10, QLatin1Char('0'));
    QFile f(docs + "/" + file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    moviment->Execute("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES (?, ?, ?)",
                      {spc, key, QString("\\DOCUMENTI\\" + file)});
    auto other = otherWorkstation();
    db::RecordsetPtr held;
    if (QLatin1String(c.name) == QLatin1String("row held elsewhere"))
      held = holdElsewhere(other, "SELECT * FROM " + t.rowsTable +
                                      " WHERE SQZ = " + QString::number(rowKeys.last()));
    frmPrdPO* w = open(c.type);
    ASSERT_NE(w, nullptr);
    w->ElabMask2187(w->MaskEdBox30, "NOMIN_CF");  // fulfilled documents listed too
    moveTo(key);
    ui::Dialogs::clearShown();
    w->CancellaDoc();
    const QStringList boxes = boxTexts();
    if (c.message) {
      EXPECT_TRUE(boxes.join("|").contains(QLatin1String(c.message), Qt::CaseInsensitive))
          << boxes.join("|").toStdString();
    }
    const qlonglong left = c.deleted ? 0 : 1;
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbMov" + spc + " WHERE NUMERO_DOC = ?", {key}), left);
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + t.rowsTable + " WHERE NUMERO_DOC = ?", {key}),
              2 * left);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbDocc WHERE NUMERO_DOC = ? AND TIPOSQL = ?", {key, spc}),
              left);
    if (c.type == 7) {
      EXPECT_EQ(count("SELECT COUNT(*) FROM tbTraccOrdOF WHERE SQZ IN (?, ?)",
                      {rowKeys.first(), rowKeys.last()}),
                2 * left);
    }
    EXPECT_EQ(QFileInfo::exists(docs + "/" + file), !c.deleted);
    if (held) release(held);
    closeWindow();
  }
}

// A rows table that cannot be opened: the error box, no window left under its key, and the
// next opening works once the table is there.
TEST_P(OrderWindowTest, ARowsControlThatFailsLeavesNoWindow) {
  add(6, {{"NUMERO", 1}, {"RUNDOC", 0}});
  moviment->Execute("ALTER TABLE tbMovvOC RENAME TO tbMovvOCx");
  ui::Dialogs::clearShown();
  EXPECT_EQ(open(6), nullptr);
  EXPECT_FALSE(boxTexts().isEmpty());
  EXPECT_EQ(core::formAperti().find("Sei"), nullptr);
  moviment->Execute("ALTER TABLE tbMovvOCx RENAME TO tbMovvOC");
  ui::Dialogs::clearShown();
  frmPrdPO* w = open(6);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->DatMov->recordset()->RecordCount(), 1);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// The toolbars of the card stand by name and identifier, in their designed order on the band.
TEST_P(OrderWindowTest, CardToolbarsByNameAndIdentifier) {
  frmPrdPO* w = open(6);
  ASSERT_NE(w, nullptr);
  struct Case {
    ui::ToolBands* bar;
    int id;
    const char* name;
  };
  const Case cases[] = {
      {w->ActiveBarPP, 1, "Articoli"},           {w->ActiveBarPP, 0, "Spazio"},
      {w->ActiveBarPP, 5, "Auto Art."},          {w->ActiveBarPP, 11, "Eseguito"},
      {w->ActiveBarPP, 17, "Deposito"},          {w->ActiveBarPP, 26, "FatturaElettronica"},
      {w->ActiveBarPP, 27, "FE_Note"},           {w->ActiveBar21, 0, "Cli."},
      {w->ActiveBar21, 7, "Altra Destinazione"}, {w->ActiveBar21, 8, "Scadenz."},
      {w->ActiveBarPP1, 2, "Situazione"},        {w->ActiveBarPP1, 4, "Tracciabilità"},
      {w->ActiveBarPrc, 13, "ImpExpDoc1"},
  };
  for (const Case& c : cases) {
    ui::Tool* t = c.bar->toolById("Principale", c.id);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(t->name(), QString::fromUtf8(c.name));
  }
  QStringList rowOrder;
  for (ui::Tool* t : w->ActiveBarPP->band("Principale")->tools()) rowOrder << t->name();
  rowOrder.removeAll("Sep1");
  rowOrder.removeAll("Sep2");
  EXPECT_EQ(rowOrder.mid(0, 6), (QStringList{"Articoli", "Spazio", "Cancella", "Dettaglio Riga",
                                             "Auto Art.", "Calcola"}));
  // Pictures from their image lists, the electronic invoice's among them.
  const std::tuple<ui::Tool*, const platform::ui::ImageList*, const char*> pictures[] = {
      {w->rowTool("FatturaElettronica"), &core::mainImageLists().IL_TLB, "FV"},
      {w->rowTool("Escluso"), &core::mainImageLists().IL_DOC, "New"},
      {tool("Exp. Word"), &core::mainImageLists().IL_TLB, "Word"},
      {w->availabilityTool("Disponib."), &core::mainImageLists().IL_BODY, "Item1"}};
  for (const auto& [t, list, key] : pictures) {
    const QIcon expected = list->icon(QLatin1String(key));
    EXPECT_FALSE(expected.isNull()) << key;
    EXPECT_EQ(t->icon().cacheKey(), expected.cacheKey()) << t->name().toStdString();
  }
  // The row tools are enabled; their band follows the card's edit state.
  EXPECT_TRUE(w->rowTool("Calcola")->enabled());
  EXPECT_TRUE(w->rowTool("Spazio")->enabled());
}

// The totals are those of every row of the document, also while a row search shows only some:
// "Calcola" shows them on the card, and leaving the card with "Ricalcola" ticked stores them.
TEST_P(OrderWindowTest, CalcolaDocTotalsEveryRow) {
  of(6).setAccountParams({{"PVALQB", 15}, {"PVALQI", 22}, {"PVALPI", 22}});
  const qlonglong key =
      add(6, {{"NUMERO", 1}, {"RUNDOC", 0}, {"NOMIN_CF", "ROSSI"}, {"NUMDEC", 2}});
  auto row = [](int aliq, double rate, double qty, double vend) {
    return QVariantMap{{"NUMERO", 0},       {"ALIQCOD", aliq}, {"CODICE_IVA", rate},
                       {"QUANTITA", qty},   {"VALUTA", 1.0},   {"PREZZ_VEND", vend},
                       {"PREZZ_ACQU", 1.0}, {"RUN", 0}};
  };
  of(6).addRow(key, row(22, 22, 1, 100));
  of(6).addRow(key, row(10, 10, 2, 50));
  frmPrdPO* w = open(6);
  ASSERT_NE(w, nullptr);
  w->SSTab1->setTab(1);
  Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
  ASSERT_EQ(w->RecBloccato(), -1) << boxTexts().join("|").toStdString();
  // A row search that left the first row alone.
  auto filter = [&] {
    QString condition = "NUMERO_DOC = " + QString::number(key) + " AND ALIQCOD = 22";
    QString order = "SQZ";
    core::QueryDB2(w->DatMovv, "tbMovvOC", condition, order);
    ASSERT_EQ(w->DatMovv->recordset()->RecordCount(), 1);
    w->RigheFiltrate = true;
  };
  filter();
  w->Check2->setChecked(true);
  testsupport::click(w->rowTool("Calcola"));
  EXPECT_EQ(w->DatMovv->recordset()->RecordCount(), 2);
  EXPECT_FALSE(w->RigheFiltrate);
  EXPECT_FALSE(w->Check2->isChecked());
  auto number = [](ui::MaskEdBox* b) { return core::CDblNum(b->text(), nullptr); };
  EXPECT_DOUBLE_EQ(number(w->MaskEdBox6), 150);
  EXPECT_DOUBLE_EQ(number(w->MaskEdBox101), 27);
  EXPECT_DOUBLE_EQ(number(w->MaskEdBox100), 177);
  // Leaving the card with "Ricalcola" ticked: the totals of every row are stored with the
  // lock's save.
  w->DatMov->recordset()->field("TOTXXX") = 0;
  filter();
  w->Check2->setChecked(true);
  w->SSTab1->setTab(0);
  ASSERT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_DOUBLE_EQ(stored("tbMovOC", key, "TOTXXX").toDouble(), 150);
  EXPECT_DOUBLE_EQ(stored("tbMovOC", key, "TOTIVA").toDouble(), 27);
  // The card shows the stored totals.
  w->SSTab1->setTab(1);
  EXPECT_DOUBLE_EQ(number(w->MaskEdBox6), 150);
  EXPECT_DOUBLE_EQ(number(w->MaskEdBox100), 177);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// The price columns by the document's price mode.
TEST_P(OrderWindowTest, NomiColLabelsThePriceColumns) {
  openDictionary(
      {{1114, "Listino"}, {1115, "Sconto"}, {1116, "Acq."}, {1117, "Ric."}, {1210, "Sc.2"}});
  struct Case {
    const char* name;
    int markUp;  // RICARSCON
    const char* type;
    const char* side;
    bool noDiscounts;
    const char* price;
    const char* discount;
    bool more;  // second and third discount shown
  };
  const Case cases[] = {
      {"list price less discounts", 1, "X", "C", false, "Listino", "Sconto", true},
      {"a load causal", 0, "C", "C", false, "Listino", "Sconto", false},
      {"a supplier causal of type X", 0, "X", "F", false, "Listino", "Sconto", true},
      {"cost plus mark-up", 0, "X", "C", false, "Acq.", "Ric.", false},
      {"discounts hidden by the company", 1, "X", "C", true, "Listino", "Sconto", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::session().NoSconti = c.noDiscounts;
    const qlonglong key = add(6, {{"NUMERO", 1},
                                  {"RUNDOC", 0},
                                  {"NOMIN_CF", "ROSSI"},
                                  {"RICARSCON", c.markUp},
                                  {"TIPO_CAUS", c.type},
                                  {"CLFR_CAUS", c.side}});
    frmPrdPO* w = open(6);
    ASSERT_NE(w, nullptr);
    moveTo(key);
    w->SSTab1->setTab(1);
    ASSERT_EQ(w->SSTab1->Tab(), 1);
    EXPECT_EQ(w->GridMovv->Columns()[8].Caption(), c.price);
    EXPECT_EQ(w->GridMovv->Columns()[9].Caption(), c.discount);
    EXPECT_EQ(w->ModoSconto, QString(c.price) == "Listino");
    EXPECT_EQ(w->GridMovv->Columns()[10].Visible(), c.more);
    EXPECT_EQ(w->GridMovv->Columns()[11].Visible(), c.more);
    if (c.more) {
      EXPECT_EQ(w->GridMovv->Columns()[10].Caption(), "Sc.2");
    }
    closeWindow();
    moviment->Execute("DELETE FROM tbMovOC");
  }
  core::session().NoSconti = false;
}

// "Ricerca" on the list: a condition lists what it finds, fulfilled documents too, and keeps
// "Crea" off; a confirmation without conditions lists the open documents and gives "Crea" back.
TEST_P(OrderWindowTest, RicercaDocListsWhatTheConditionsFind) {
  auto varieCn = varie;
  for (const char* t : {"tbGrpMrc", "tbCausaliMg"}) db::schema::ensureTable(*varieCn, t);
  add(6, {{"NUMERO", 1}, {"RUNDOC", 1}, {"NOMIN_CF", "ROSSI"}, {"NOTE", "URGENTE"}});
  add(6, {{"NUMERO", 2}, {"RUNDOC", 0}, {"NOMIN_CF", "BIANCHI"}});
  frmPrdPO* w = open(6);
  ASSERT_NE(w, nullptr);
  struct Case {
    const char* name;
    const char* note;  // typed into the head-notes search, empty: none
    QStringList names;
    bool filtered;
  };
  const Case cases[] = {{"a head note", "URGENTE", {"ROSSI"}, true},
                        {"no condition", "", {"BIANCHI"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString note = QString::fromUtf8(c.note);
    sqldialogs::whenShown<pickers::frmSqlM>([note](pickers::frmSqlM& d) {
      EXPECT_EQ(d.vrf->text(), "6");
      EXPECT_FALSE(d.Cmd32->isEnabled());
      if (!note.isEmpty()) {
        d.Opt6->setChecked(true);
        testsupport::focusAndType(d.MaskEdBox1, note);
      }
      testsupport::click(d.ActiveBarPrc->tool("Principale", "Run"));
    });
    testsupport::click(tool("Ricerca"));
    EXPECT_EQ(testsupport::listed(w->DatMov, "NOMIN_CF"), c.names);
    EXPECT_EQ(w->Check1->isChecked(), c.filtered);
    EXPECT_EQ(tool("Crea")->enabled(), !c.filtered);
    EXPECT_EQ(core::formAperti().find("Duecento"), nullptr);
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// The keys of the window: F2 on the list shows the card, F12 on the card unchecks "Auto Art.",
// Esc on the card goes back to the list unless the tabs are held; Esc on the list unloads.
TEST_P(OrderWindowTest, KeysOfTheListAndTheCard) {
  add(6, {{"NUMERO", 1}, {"RUNDOC", 0}, {"NOMIN_CF", "ROSSI"}});
  frmPrdPO* w = open(6);
  ASSERT_NE(w, nullptr);
  QTest::keyClick(w, Qt::Key_F2);
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  w->rowTool("Auto Art.")->setChecked(true);
  QTest::keyClick(w, Qt::Key_F12);
  EXPECT_FALSE(w->rowTool("Auto Art.")->checked());
  w->SSTab1->setEnabled(false);
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_EQ(w->SSTab1->Tab(), 1);
  w->SSTab1->setEnabled(true);
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  QTest::keyClick(w, Qt::Key_Escape);
  testsupport::settle();
  EXPECT_EQ(core::formAperti().find("Sei"), nullptr);
  window = nullptr;
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// A mandatory field left empty is reported when the card is left and when the window is
// unloaded from the card; neither is stopped by it.
TEST_P(OrderWindowTest, MandatoryFieldsAreReportedOnLeaving) {
  auto anni = inst->open(core::session().PathDitta + "ANNI.mdf");
  db::schema::ensureTable(*anni, "tbConf1");
  anni->Execute("INSERT INTO tbConf1 (VRFCAMPTC1) VALUES ('TNOTE')");
  core::session().VrfCampAttivo = true;
  add(6, {{"NUMERO", 1}, {"RUNDOC", 0}, {"NOMIN_CF", "ROSSI"}});
  frmPrdPO* w = open(6);
  ASSERT_NE(w, nullptr);
  w->SSTab1->setTab(1);
  ui::Dialogs::clearShown();
  w->SSTab1->setTab(0);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts()[0].contains("'NOTE'")) << boxTexts()[0].toStdString();
  w->SSTab1->setTab(1);
  ui::Dialogs::clearShown();
  testsupport::closeAndDelete(w);
  window = nullptr;
  EXPECT_EQ(core::formAperti().find("Sei"), nullptr);
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts()[0].contains("'NOTE'")) << boxTexts()[0].toStdString();
  core::session().VrfCampAttivo = false;
}

// The delivery stop-light of the card: red for a row overdue, none for quotations.
TEST_P(OrderWindowTest, TheStoplightShowsOverdueRows) {
  openDictionary({{1599, "In scadenza"}, {1600, "Scaduto"}});
  core::session().LivSemaforo = 10;
  for (int type : {6, 5}) {
    SCOPED_TRACE(type);
    const qlonglong key = add(type, {{"NUMERO", 1}, {"RUNDOC", 0}, {"NOMIN_CF", "ROSSI"}});
    of(type).addRow(key, {{"NUMERO", 0}, {"QUANTITA", 1}, {"DATACONS", "140325"}, {"ESCL", 0}});
    frmPrdPO* w = open(type);
    ASSERT_NE(w, nullptr);
    w->Stoplight->setToolTip("before");
    w->SSTab1->setTab(1);
    if (type == 5) {
      EXPECT_EQ(w->Stoplight->toolTip(), "before");
      EXPECT_TRUE(w->Stoplight->isHidden());
    } else {
      EXPECT_TRUE(w->Stoplight->toolTip().contains("Scaduto"))
          << w->Stoplight->toolTip().toStdString();
    }
  }
  core::session().LivSemaforo = 0;
}

// The window as the host of the row and header dialogs and as a document of the article
// selection window.
TEST_P(OrderWindowTest, TheWindowOffersItsDocument) {
  const qlonglong key = add(7, {{"NUMERO", 1}, {"RUNDOC", 0}, {"NOMIN_CF", "ROSSI"}});
  frmPrdPO* w = open(7);
  ASSERT_NE(w, nullptr);
  w->SSTab1->setTab(1);
  docdialogs::DialogCaller& caller = *w;
  EXPECT_EQ(caller.headerRecordset()->field("NUMERO_DOC").Value().toLongLong(), key);
  EXPECT_EQ(caller.rowsRecordset(), w->DatMovv->recordset());
  EXPECT_EQ(caller.paymentTerms(), w->DatPagam->recordset());
  EXPECT_EQ(caller.cardTabCaption(), core::session().CapSchedaDc);
  EXPECT_EQ(caller.callerTag(), "Ordini Fornitore");
  caller.setRecalculate();
  EXPECT_TRUE(w->Check2->isChecked());
  pickers::SelectionCaller* selection =
      pickers::selectionCallerOf(core::formAperti().find("Sette"));
  ASSERT_NE(selection, nullptr);
  pickers::SelectionDocument* doc = selection->selectionDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->DatMov, w->DatMov);
  EXPECT_EQ(doc->DatTracc, w->DatTracc);
  EXPECT_EQ(doc->vrf, "7");
  EXPECT_EQ(doc->Tag, "Ordini Fornitore");
  EXPECT_EQ(doc->GridMovvCaptions.size(), 22);
  EXPECT_EQ(doc->Check2, w->Check2);
}

// The card's counterparty frame stands 6120 twips left of the tab control's right edge at
// every width, and the row toolbar of every kind but customer orders is 8860 twips wide (a
// customer order's takes the room of its electronic-invoice tools).
TEST_P(OrderWindowTest, TheCardsDesignedPlaces) {
  for (int type : {5, 6, 7, 4000, 4001}) {
    SCOPED_TRACE(type);
    add(type == 4001 ? 6 : type, {{"NUMERO", 1}, {"RUNDOC", 0}, {"NOMIN_CF", "ROSSI"}});
    frmPrdPO* w = open(type);
    ASSERT_NE(w, nullptr);
    w->SSTab1->setTab(1);
    ASSERT_TRUE(w->Frame1->isVisible());
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : static_cast<QWidget*>(w);
    const double px = ui::TwipsPerPixelX(frame);
    for (int width : {1000, 1300}) {
      frame->resize(width, 700);
      QApplication::processEvents();
      QWidget* page = w->Frame1->parentWidget();
      const double tabRight =
          page->mapFrom(w->SSTab1, QPoint(w->SSTab1->width(), 0)).x() * ui::TwipsPerPixelX(page);
      EXPECT_NEAR(ui::Left(w->Frame1), tabRight - 6120, px) << width;
    }
    QWidget* rows = orders::bandWidget(w->ActiveBarPP);
    ASSERT_NE(rows, nullptr);
    if (type == 6)
      EXPECT_NE(rows->minimumWidth(), rows->maximumWidth());
    else
      EXPECT_NEAR(ui::Width(rows), 8860, px);
    w->SSTab1->setTab(0);
    EXPECT_FALSE(w->Frame1->isVisible());
    closeWindow();
    for (const char* t : {"tbMovPR", "tbMovOC", "tbMovOF", "tbMovRC"})
      moviment->Execute("DELETE FROM " + QLatin1String(t));
  }
}

// Resized below its smallest size the window keeps it.
TEST_P(OrderWindowTest, ResizedBelowItsSmallestSize) {
  frmPrdPO* w = open(5);
  ASSERT_NE(w, nullptr);
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  QWidget* frame = sub ? static_cast<QWidget*>(sub) : static_cast<QWidget*>(w);
  frame->resize(50, 50);
  QApplication::processEvents();
  const double px = ui::TwipsPerPixelX(frame);
  EXPECT_NEAR(ui::Width(frame), 14040, px);
  EXPECT_NEAR(ui::Height(frame), 9000, ui::TwipsPerPixelY(frame));
}

ZUMEL_BOTH_BACKENDS(OrderWindowTest);

}  // namespace
