// The counterparty window's record operations over real tbClienti and tbFornitori lists of
// either backend, as the window hands them its list data control: creation with the expected
// name and the defaults, two workstations creating at once, the copy into the other table in
// one transaction, the deletion with its usage checks and its dependent rows and files in one
// transaction.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QWidget>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/yeartables.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "docengine/documents.h"
#include "docengine/schema.h"
#include "parties/counterparties.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "print/neighbours.h"
#include "tests/parties/counterparty_fixture.h"
#include "tests/parties/parties_fixture.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using parties::counterpartyKind;
using parties::CounterpartyKind;

const char* const kGridColumns = "CODICE, CODICE_MRC, NOMINATIVO, TELEFONO, FAX, PERS_RIF, SOSP_CF";

class CounterpartyRecordsTest : public testsupport::PartiesTest {
 protected:
  void SetUp() override {
    PartiesTest::SetUp();
    if (IsSkipped()) return;
    // The suppliers' e-mail table is the print engine's neighbour.
    db::schema::declare(print::neighbourTables());
    core::Session& s = core::session();
    s.AnnoSuff = QStringLiteral("26");
    s.UtService = false;
    // The working year's tables, as the log-in makes them.
    docengine::registerYearTables();
    ASSERT_EQ(core::makeYearTables(s.AnnoSuff), QString());
    clienti = inst->open(s.PathDitta + "CLIENTI.mdf");
  }
  void TearDown() override {
    host.reset();
    clienti.reset();
    core::session().UtService = false;
    core::session().IsoPaese = QStringLiteral("IT");
    core::session().Nazione = QStringLiteral("ITALIA");
    PartiesTest::TearDown();
  }

  // The list of a kind's window on `cn` (this workstation's CLIENTI by default), shown by a
  // data control named as the window's.
  db::DataControl* openList(char letter, const db::ConnectionPtr& cn = nullptr,
                            const QString& condition = QString()) {
    const CounterpartyKind& k = *counterpartyKind(letter);
    QString sql = QStringLiteral("SELECT ") + QLatin1String(kGridColumns) +
                  QLatin1String(k.addedColumns) + QStringLiteral(" FROM ") + QLatin1String(k.table);
    if (k.carriers()) sql += QStringLiteral(" WHERE Vettore = 1");
    sql += condition + QStringLiteral(" ORDER BY NOMINATIVO");
    auto rs = db::Recordset::create();
    rs->Open(sql, cn ? cn : clienti, db::adOpenKeyset, db::adLockOptimistic);
    if (!host) host = std::make_unique<QWidget>();
    auto* control = new db::DataControl(host.get(), QStringLiteral("DatCF"));
    control->setRecordset(rs);
    return control;
  }
  static void moveTo(db::DataControl* list, const QString& name) {
    const db::RecordsetPtr rs = list->recordset();
    rs->MoveFirst();
    rs->Find("NOMINATIVO = '" + QString(name).replace("'", "''") + "'");
    ASSERT_FALSE(rs->eof()) << name.toStdString();
  }
  // "Cancella" on the list's record of `name`, the deletion question answered `answer` (the
  // boxes shown before are forgotten).
  static bool deleteAnswering(char kind, db::DataControl* list, const QString& name,
                              int answer = ui::vbYes) {
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(answer);
    moveTo(list, name);
    return parties::CancAnag(*counterpartyKind(kind), list);
  }
  // The deletion question of a record.
  static QString question(const QString& name) {
    return core::DizionMsg(3) + "\r\n\r\n[" + name + "]";
  }
  qlonglong add(const char* table, const QVariantMap& values) {
    return partiestest::addCounterparty(*clienti, table, values);
  }
  int count(const QString& sql, const QVariantList& params = {}) {
    return count(*clienti, sql, params);
  }
  static int count(db::Connection& cn, const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = cn.exec(sql, params);
    return q.next() ? q.value(0).toInt() : -1;
  }
  QVariant stored(const char* table, qlonglong code, const char* column) {
    QSqlQuery q = clienti->exec(QStringLiteral("SELECT %1 FROM %2 WHERE CODICE = ?")
                                    .arg(QLatin1String(column), QLatin1String(table)),
                                {code});
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<gone>"));
  }
  // A connection of another workstation to CLIENTI.
  db::ConnectionPtr otherWorkstation() {
    db::ConnectionInfo info = db::ConnectionInfo::parse(clienti->ConnectionString());
    info.applicationName = "Zumel/ANNA@WS-B";
    auto other = db::Connection::create();
    other->Open(info.toString());
    return other;
  }
  // A file of the documents folder, as the attachments window makes them.
  static QString makeFile(const QString& name) {
    const QString designed = QStringLiteral("C:\\DOCUMENTI\\") + name;
    const QString native = platform::fs::nativePath(designed);
    QDir().mkpath(QFileInfo(native).absolutePath());
    QFile f(native);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    return native;
  }

  db::ConnectionPtr clienti;
  std::unique_ptr<QWidget> host;
};

// Creation in an empty table: the expected name, the row the database numbered, the defaults
// written into the card's locked record and saved with it; a carrier is a supplier row with
// VETTORE 1 that the carriers' list shows; outside Italy the country is the installation's and
// CEE 0.
TEST_P(CounterpartyRecordsTest, CreationNamesTheRowByItsCodeAndWritesTheDefaults) {
  core::Session& s = core::session();
  s.IvaCod = 22;
  s.AliqIva = QStringLiteral("IVA 22%");
  s.PercIva = 22;
  s.PrdFsc = true;
  struct Case {
    char kind;
    const char* iso;
    const char* country;
  };
  for (const Case c :
       {Case{'C', "IT", "ITALIA"}, Case{'V', "IT", "ITALIA"}, Case{'F', "DE", "GERMANIA"}}) {
    SCOPED_TRACE(c.kind);
    s.IsoPaese = QLatin1String(c.iso);
    s.Nazione = QLatin1String(c.country);
    const CounterpartyKind& k = *counterpartyKind(c.kind);
    const char* table = k.table;
    clienti->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    clienti->Execute(QStringLiteral("INSERT INTO ") + QLatin1String(table) +
                     " (NOMINATIVO, CEE) VALUES ('ALTRO', 1)");
    clienti->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    db::DataControl* list = openList(c.kind, nullptr, k.carriers() ? " AND 1 = 0" : " WHERE 1 = 0");
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
    const std::optional<qint64> code = parties::addNewCounterparty(k, list);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), before + 1);
    // The expected code of an empty table is 1, whatever number the database gives the row.
    EXPECT_EQ(stored(table, *code, "NOMINATIVO").toString(), "NUOVO1");

    auto card = db::Recordset::create();
    card->Open(QStringLiteral("SELECT * FROM ") + QLatin1String(table) + " WHERE CODICE = ?",
               clienti, db::adOpenKeyset, db::adLockOptimistic, {*code});
    int flag = 0;
    ASSERT_EQ(core::BlockDBAdo(1, card, "CODICE", flag), 0);
    parties::writeNewCounterpartyDefaults(k, card);
    // Unsaved until the card is left.
    EXPECT_EQ(stored(table, *code, "GESTPART").toInt(), 0);
    ASSERT_EQ(core::SBlockDBAdo(card, false, flag), 0);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    const std::map<const char*, QVariant> expected{{"NUOVO", 1},
                                                   {"GESTPART", 1},
                                                   {"STMPALLEG", 1},
                                                   {"IMPDATIAC", 1},
                                                   {"ALIQCOD", 22},
                                                   {"ALIQIVA", "IVA 22%"},
                                                   {"PERC_IVA", 22.0},
                                                   {"LINGUART", core::DizionMsg(1071)},
                                                   {"VALUTA", "EURO"},
                                                   {"NAZIONE", c.country},
                                                   {"ISO", c.iso},
                                                   {"CEE", 0},
                                                   {"VAR2", ""},
                                                   {"VETTORE", k.carriers() ? 1 : 0},
                                                   {"PREZZ_LIST", k.customers() ? "1" : ""},
                                                   {"RICARSCON", k.customers() ? 1 : 0}};
    for (const auto& [column, value] : expected) {
      SCOPED_TRACE(column);
      EXPECT_EQ(stored(table, *code, column).toString(), value.toString());
    }
    if (k.carriers()) {
      db::DataControl* carriers = openList('V');
      EXPECT_EQ(carriers->recordset()->RecordCount(), 1);
    }
  }
}

// Two workstations creating at the same moment: each row gets a code of its own from the
// database, and neither workstation's row is lost.
TEST_P(CounterpartyRecordsTest, TwoWorkstationsCreatingAtOnceGetTwoCodes) {
  const CounterpartyKind& k = *counterpartyKind('C');
  db::DataControl* mine = openList('C', nullptr, " WHERE 1 = 0");
  db::DataControl* theirs = openList('C', otherWorkstation(), " WHERE 1 = 0");
  const std::optional<qint64> a = parties::addNewCounterparty(k, mine);
  const std::optional<qint64> b = parties::addNewCounterparty(k, theirs);
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbClienti"), 2);
  EXPECT_EQ(stored("tbClienti", *a, "NOMINATIVO").toString(), "NUOVO1");
  EXPECT_EQ(stored("tbClienti", *b, "NOMINATIVO").toString(), "NUOVO2");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

// A supplier copied to the customers: after message 162 the new customer has every column the
// two tables share (a column the company added to the suppliers only is left out), the resets,
// and message 43; the name, apostrophe and all, is then present and a second copy gives 159;
// a customer copied the other way asks 163.
TEST_P(CounterpartyRecordsTest, CopyTakesTheSharedColumnsAndResetsInOneRow) {
  clienti->Execute("ALTER TABLE tbFornitori ADD COLUMN ALBOEXTRA INTEGER");
  const qlonglong supplier = add("tbFornitori", {{"NOMINATIVO", "L'Officina Srl"},
                                                 {"INDIRIZZO", "Via Roma 1"},
                                                 {"PART_IVA", "01234567890"},
                                                 {"CODICE_PAG", 3},
                                                 {"CODICE_CAUS", 5},
                                                 {"PCPART", 50},
                                                 {"RITENUTA", 1},
                                                 {"PREFATTURA", 1},
                                                 {"CODCAUSRIT", "A"},
                                                 {"PREZZ_LIST", "4"},
                                                 {"ALBOEXTRA", 7}});
  db::DataControl* list = openList('F');
  moveTo(list, "L'Officina Srl");
  ui::Dialogs::queueAnswer(ui::vbYes);
  EXPECT_TRUE(parties::TrasfAnag(*counterpartyKind('F'), list));
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(162), core::DizionMsg(43)}));
  QSqlQuery q = clienti->exec(
      "SELECT CODICE, INDIRIZZO, PART_IVA, CODICE_PAG, CODICE_CAUS, PCPART, RITENUTA, PREFATTURA, "
      "CODCAUSRIT, PREZZ_LIST FROM tbClienti WHERE NOMINATIVO = ?",
      {"L'Officina Srl"});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(1).toString(), "Via Roma 1");
  EXPECT_EQ(q.value(2).toString(), "01234567890");
  EXPECT_EQ(q.value(3).toInt(), 3);
  EXPECT_EQ(q.value(4).toInt(), 0);
  EXPECT_EQ(q.value(5).toDouble(), 0.0);
  EXPECT_EQ(q.value(6).toInt(), 0);
  EXPECT_EQ(q.value(7).toInt(), 0);
  EXPECT_EQ(q.value(8).toString(), "0");
  EXPECT_EQ(q.value(9).toString(), "4");
  EXPECT_FALSE(q.next());
  q.finish();
  // The source row is untouched.
  EXPECT_EQ(stored("tbFornitori", supplier, "CODICE_CAUS").toInt(), 5);

  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  moveTo(list, "L'Officina Srl");
  EXPECT_FALSE(parties::TrasfAnag(*counterpartyKind('F'), list));
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(162), core::DizionMsg(159)}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbClienti"), 1);

  // The other way, and a No that copies nothing.
  add("tbClienti", {{"NOMINATIVO", "Rossi"}});
  db::DataControl* customers = openList('C');
  moveTo(customers, "Rossi");
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  EXPECT_FALSE(parties::TrasfAnag(*counterpartyKind('C'), customers));
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(163)}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbFornitori"), 1);
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  EXPECT_TRUE(parties::TrasfAnag(*counterpartyKind('C'), customers));
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbFornitori WHERE NOMINATIVO = 'Rossi'"), 1);

  // Without a current record: message 5.
  customers->recordset()->MoveLast();
  customers->recordset()->MoveNext();
  ui::Dialogs::clearShown();
  EXPECT_FALSE(parties::TrasfAnag(*counterpartyKind('C'), customers));
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(5)}));
}

// A copy that the database refuses half-way (a trigger fails the save of the copied columns)
// leaves no customer row and shows the error box, without message 43.
TEST_P(CounterpartyRecordsTest, AFailedCopyLeavesNoRow) {
  if (GetParam() == db::Backend::SQLite) {
    clienti->Execute(
        "CREATE TRIGGER tbClienti_refuse BEFORE UPDATE ON tbClienti WHEN NEW.PART_IVA = 'FAIL' "
        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
  } else {
    clienti->Execute(
        "CREATE FUNCTION refuse_copy() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
        "NEW.part_iva = 'FAIL' THEN RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END "
        "$$");
    clienti->Execute(
        "CREATE TRIGGER tbclienti_refuse BEFORE UPDATE ON tbclienti FOR EACH ROW EXECUTE FUNCTION "
        "refuse_copy()");
  }
  add("tbFornitori", {{"NOMINATIVO", "Bianchi"}, {"PART_IVA", "FAIL"}});
  db::DataControl* list = openList('F');
  moveTo(list, "Bianchi");
  ui::Dialogs::queueAnswer(ui::vbYes);
  EXPECT_FALSE(parties::TrasfAnag(*counterpartyKind('F'), list));
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbClienti"), 0);
  const QStringList boxes = boxTexts();
  ASSERT_EQ(boxes.size(), 2) << boxes.join("|").toStdString();
  EXPECT_EQ(boxes[0], core::DizionMsg(162));
  EXPECT_TRUE(boxes[1].contains("injected failure")) << boxes[1].toStdString();
}

// The usage checks of the working year: a supplier of a purchase invoice of the year is refused
// with 47 and nothing goes; one used only in an earlier year goes with its sites, e-mails,
// attachment rows and files (another record's stay); the service user deletes without checks;
// No keeps everything.
TEST_P(CounterpartyRecordsTest, DeletionChecksTheWorkingYearAndTakesTheDependentRows) {
  auto fatture = inst->open(core::session().PathDitta + "FATTURE.mdf");
  for (const char* t : {"tbMovFA26", "tbMovFA25"}) db::schema::ensureTable(*fatture, t);
  const qlonglong used = add("tbFornitori", {{"NOMINATIVO", "Usato"}});
  const qlonglong old = add("tbFornitori", {{"NOMINATIVO", "Vecchio"}});
  const qlonglong other = add("tbFornitori", {{"NOMINATIVO", "Altro"}});
  fatture->Execute("INSERT INTO tbMovFA26 (NUMERO, CODICE_CF) VALUES (1, ?)", {used});
  fatture->Execute("INSERT INTO tbMovFA25 (NUMERO, CODICE_CF) VALUES (1, ?)", {old});
  for (qlonglong c : {old, other}) {
    clienti->Execute("INSERT INTO tbSediF (CODICE, NOMINATIVO) VALUES (?, 'Sede')", {c});
    clienti->Execute("INSERT INTO tbEmailF (CODICE, EMAIL) VALUES (?, 'a@b.it')", {c});
  }
  const QString oldFile = QStringLiteral("SU%1.DOCX").arg(old, 4, 10, QLatin1Char('0'));
  const QString otherFile = QStringLiteral("SU%1.DOCX").arg(other, 4, 10, QLatin1Char('0'));
  for (const auto& [c, f] : {std::pair{old, oldFile}, std::pair{other, otherFile}})
    clienti->Execute("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES ('F', ?, ?)",
                     {c, QString("\\DOCUMENTI\\" + f)});
  const QString oldNative = makeFile(oldFile);
  const QString otherNative = makeFile(otherFile);
  db::DataControl* list = openList('F');

  EXPECT_FALSE(deleteAnswering('F', list, "Usato"));
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(47)});
  EXPECT_EQ(stored("tbFornitori", used, "NOMINATIVO").toString(), "Usato");

  EXPECT_FALSE(deleteAnswering('F', list, "Vecchio", ui::vbNo));
  EXPECT_EQ(boxTexts(), QStringList{question("Vecchio")});
  EXPECT_EQ(stored("tbFornitori", old, "NOMINATIVO").toString(), "Vecchio");

  EXPECT_TRUE(deleteAnswering('F', list, "Vecchio"));
  EXPECT_EQ(boxTexts(), QStringList{question("Vecchio")});
  EXPECT_EQ(stored("tbFornitori", old, "NOMINATIVO").toString(), "<gone>");
  for (const char* t : {"tbSediF", "tbEmailF"}) {
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODICE = ?").arg(t), {old}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODICE = ?").arg(t), {other}), 1);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbDocc WHERE NUMERO_DOC = ?", {old}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbDocc WHERE NUMERO_DOC = ?", {other}), 1);
  EXPECT_FALSE(QFileInfo::exists(oldNative));
  EXPECT_TRUE(QFileInfo::exists(otherNative));
  // The list is read again and stands on its last row.
  EXPECT_EQ(list->recordset()->RecordCount(), 2);
  EXPECT_EQ(list->recordset()->field("NOMINATIVO").toString(), "Usato");

  core::session().UtService = true;
  EXPECT_TRUE(deleteAnswering('F', list, "Usato"));
  EXPECT_EQ(boxTexts(), QStringList{question("Usato")});
  EXPECT_EQ(stored("tbFornitori", used, "NOMINATIVO").toString(), "<gone>");
}

// A customer's last sale prices go with it when it keeps them (ULTVEND), and a customer
// used by a sales invoice of the year is refused.
TEST_P(CounterpartyRecordsTest, ACustomersLastSalePricesGoWithIt) {
  auto articoli = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  auto fatture = inst->open(core::session().PathDitta + "FATTURE.mdf");
  db::schema::ensureTable(*fatture, "tbMovFV26");
  const qlonglong keeps = add("tbClienti", {{"NOMINATIVO", "Conserva"}, {"ULTVEND", 1}});
  const qlonglong sold = add("tbClienti", {{"NOMINATIVO", "Fatturato"}});
  fatture->Execute("INSERT INTO tbMovFV26 (NUMERO, CODICE_CF) VALUES (1, ?)", {sold});
  for (qlonglong c : {keeps, sold})
    articoli->Execute("INSERT INTO tbUltVend (NUMERO, CODICE_CF) VALUES (1, ?)", {c});
  db::DataControl* list = openList('C');
  EXPECT_FALSE(deleteAnswering('C', list, "Fatturato"));
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(47)});
  EXPECT_TRUE(deleteAnswering('C', list, "Conserva"));
  EXPECT_EQ(stored("tbClienti", keeps, "NOMINATIVO").toString(), "<gone>");
  EXPECT_EQ(count(*articoli, "SELECT COUNT(*) FROM tbUltVend WHERE CODICE_CF = ?", {keeps}), 0);
  EXPECT_EQ(count(*articoli, "SELECT COUNT(*) FROM tbUltVend WHERE CODICE_CF = ?", {sold}), 1);
}

// A site row another workstation holds stops the deletion before anything is deleted: the
// holder is named, and the counterparty, its rows and its attachment file stay; once released
// the deletion goes through. The counterparty's own row held elsewhere stops it the same way.
TEST_P(CounterpartyRecordsTest, ARowHeldElsewhereStopsTheDeletionWhole) {
  const qlonglong code = add("tbFornitori", {{"NOMINATIVO", "Tenuto"}});
  for (const char* site : {"Sede A", "Sede B"})
    clienti->Execute("INSERT INTO tbSediF (CODICE, NOMINATIVO) VALUES (?, ?)", {code, site});
  clienti->Execute("INSERT INTO tbEmailF (CODICE, EMAIL) VALUES (?, 'a@b.it')", {code});
  const QString file = QStringLiteral("SU%1.DOCX").arg(code, 4, 10, QLatin1Char('0'));
  clienti->Execute("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES ('F', ?, ?)",
                   {code, QString("\\DOCUMENTI\\" + file)});
  const QString native = makeFile(file);
  db::DataControl* list = openList('F');
  auto* grid = new QWidget(host.get());
  grid->setObjectName(QStringLiteral("GridCF"));
  auto other = otherWorkstation();
  for (const char* held : {"SELECT * FROM tbSediF WHERE NOMINATIVO = 'Sede B'",
                           "SELECT * FROM tbFornitori WHERE NOMINATIVO = 'Tenuto'"}) {
    SCOPED_TRACE(held);
    auto rs = db::Recordset::create();
    rs->Open(QLatin1String(held), other, db::adOpenKeyset, db::adLockOptimistic);
    int flag = 0;
    ASSERT_EQ(core::BlockDBAdo(1, rs, "NOMINATIVO", flag), 0);
    EXPECT_FALSE(deleteAnswering('F', list, "Tenuto"));
    const QStringList boxes = boxTexts();
    ASSERT_EQ(boxes.size(), 2) << boxes.join("|").toStdString();
    EXPECT_TRUE(boxes[1].contains("ANNA")) << boxes[1].toStdString();
    EXPECT_TRUE(boxes[1].contains("WS-B")) << boxes[1].toStdString();
    EXPECT_EQ(stored("tbFornitori", code, "NOMINATIVO").toString(), "Tenuto");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbSediF WHERE CODICE = ?", {code}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbEmailF WHERE CODICE = ?", {code}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbDocc WHERE NUMERO_DOC = ?", {code}), 1);
    EXPECT_TRUE(QFileInfo::exists(native));
    EXPECT_EQ(list->recordset()->field("NOMINATIVO").toString(), "Tenuto");
    // The window's grid is usable again.
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_EQ(ui::Tag(grid), QString());
    int released = -1;
    core::SBlockDBAdo(rs, false, released);
    rs->Close();
  }
  EXPECT_TRUE(deleteAnswering('F', list, "Tenuto"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbSediF WHERE CODICE = ?", {code}), 0);
  EXPECT_FALSE(QFileInfo::exists(native));
}

ZUMEL_BOTH_BACKENDS(CounterpartyRecordsTest);

}  // namespace
