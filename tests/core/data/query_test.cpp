// Queries, commands and data controls on real catalogs of both backends.

#include "core/data/query.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "core/data/dbopen.h"
#include "core/windows/forms.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "tests/support/core_fixture.h"

namespace {

using coretest::CoreDbTest;
using platform::db::Connection;
using platform::db::DataControl;
using platform::db::Recordset;
namespace db = platform::db;
namespace ui = platform::ui;

// ---- statement rewrite for printing ---------------------------------------------------------

struct AttivaCase {
  const char* statement;
  const char* selectList;
  int strip;
  const char* expected;
};

TEST(QueryAttiva, StatementRewrite) {
  const std::vector<AttivaCase> cases = {
      {"SELECT TOP(26) A, B FROM tbX ORDER BY A DESC", "*", -1, "SELECT * FROM tbX ORDER BY A"},
      {"SELECT A, B FROM tbX ORDER BY A DESC LIMIT 26", "*", -1, "SELECT * FROM tbX ORDER BY A"},
      {"SELECT A, B FROM tbX ORDER BY A DESC, B DESC LIMIT 5", ", C", -1,
       "SELECT A, B, C FROM tbX ORDER BY A, B"},
      {"SELECT TOP(26) A, B FROM tbX ORDER BY A DESC", ", C", -1,
       "SELECT A, B, C FROM tbX ORDER BY A"},
      {"SELECT A FROM tbX ORDER BY A DESC", "*", 0, "SELECT * FROM tbX ORDER BY A DESC"},
      {"SELECT A FROM tbX ORDER BY A DESC", "", -1, "SELECT A FROM tbX ORDER BY A DESC"},
      {"SELECT 1", "*", -1, "SELECT 1"},
      // A column whose name begins with DESC keeps its name.
      {"SELECT CODICE FROM tbArticoli ORDER BY DESCRIZIONE DESC LIMIT 26", "*", -1,
       "SELECT * FROM tbArticoli ORDER BY DESCRIZIONE"},
      // Quoted values and names are not part of the statement's words: FROM, TOP( and DESC
      // inside them stay as written, '' inside a value does not end it.
      {"SELECT 'FROM' AS K, A FROM tbX", "*", 0, "SELECT * FROM tbX"},
      {"SELECT 'L''ORDINE FROM' AS K, A FROM tbX", ", B", 0,
       "SELECT 'L''ORDINE FROM' AS K, A, B FROM tbX"},
      {"SELECT \"FROM\", A FROM tbX", "*", 0, "SELECT * FROM tbX"},
      {"SELECT [DA FROM], A FROM tbX", "*", 0, "SELECT * FROM tbX"},
      {"SELECT FROMDATA, A FROM tbX", "*", 0, "SELECT * FROM tbX"},
      {"SELECT A FROM tbX WHERE NOTE = 'TOP(10) SELLERS'", ", B", -1,
       "SELECT A, B FROM tbX WHERE NOTE = 'TOP(10) SELLERS'"},
      {"SELECT TOP(26) A FROM tbX WHERE NOTE = 'TOP(10)'", "*", -1,
       "SELECT * FROM tbX WHERE NOTE = 'TOP(10)'"},
      {"SELECT A FROM tbX WHERE NOTE = 'A DESC' ORDER BY A DESC", "*", -1,
       "SELECT * FROM tbX WHERE NOTE = 'A DESC' ORDER BY A"},
      {"SELECT A FROM tbX WHERE NOTE = 'D''ANGELO DESC' OR NOTE = ' DESC''' ORDER BY A DESC", "*",
       -1, "SELECT * FROM tbX WHERE NOTE = 'D''ANGELO DESC' OR NOTE = ' DESC''' ORDER BY A"},
      {"SELECT A FROM tbX ORDER BY [A DESC] DESC, \"B DESC\" DESC", "*", -1,
       "SELECT * FROM tbX ORDER BY [A DESC], \"B DESC\""},
      {"SELECT A FROM tbX WHERE K = 'FROM' ORDER BY A DESC", "*", -1,
       "SELECT * FROM tbX WHERE K = 'FROM' ORDER BY A"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(core::QueryAttivaText(c.statement, c.selectList, c.strip),
              QString::fromLatin1(c.expected))
        << c.statement << " / " << c.selectList;
}

// ---- on a catalog ----------------------------------------------------------------------------

class QueryTest : public CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    cn = customers({{1, "ROSSI MARIO", "MILANO"},
                    {2, "D'ANGELO LUCIA", "ROMA"},
                    {3, "BIANCHI SRL", "TORINO"}});
    cs = cn->ConnectionString();
  }
  Recordset::Ptr open(const QString& sql) {
    auto rs = Recordset::create();
    rs->Open(sql, cs);
    return rs;
  }
  QVariant valueOf(int code, const QString& column) {
    auto rs = open("SELECT " + column + " FROM tbClienti WHERE CODICE = " + QString::number(code));
    return rs->eof() ? QVariant() : rs->field(column).Value();
  }
  Connection::Ptr cn;
  QString cs;
};

TEST_P(QueryTest, QueryDB2BuildsTheStatementAndReloads) {
  DataControl dat(nullptr, QStringLiteral("DatClienti"));
  dat.setConnectionString(cs);
  QString condition = QStringLiteral("CODICE = 1");
  QString order = QStringLiteral("NOMINATIVO");
  core::QueryDB2(&dat, "tbClienti", condition, order);
  EXPECT_EQ(condition, "SELECT * FROM tbClienti WHERE CODICE = 1 ORDER BY NOMINATIVO");
  EXPECT_EQ(dat.RecordSource(), condition);
  ASSERT_TRUE(dat.recordset());
  EXPECT_EQ(dat.recordset()->RecordCount(), 1);
  EXPECT_FALSE(dat.ConnectionString().isEmpty());

  // A condition that already has WHERE (any case) and an order with ORDER BY are kept.
  condition = QStringLiteral(" where CITTA = 'ROMA'");
  order = QStringLiteral(" ORDER BY CODICE");
  core::QueryDB2(&dat, "tbClienti", condition, order);
  EXPECT_EQ(condition, "SELECT * FROM tbClienti where CITTA = 'ROMA' ORDER BY CODICE");
  EXPECT_EQ(dat.recordset()->field("CODICE").toLongLong(), 2);

  // Without a table the condition is the whole statement.
  condition = QStringLiteral("SELECT * FROM tbClienti ORDER BY CODICE DESC");
  order.clear();
  core::QueryDB2(&dat, QString(), condition, order);
  EXPECT_EQ(dat.recordset()->field("CODICE").toLongLong(), 3);
  EXPECT_TRUE(boxes().empty());

  // A failing statement is shown with the section text and the statement.
  condition = QStringLiteral("NONESISTE = 1");
  order.clear();
  core::QueryDB2(&dat, "tbClienti", condition, order);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.endsWith(
      "\r\nSect. QueryDB2() - SELECT * FROM tbClienti WHERE NONESISTE = 1"))
      << boxes()[0].text.toStdString();
}

TEST_P(QueryTest, QueryDB3LooksForTheUpperCaseWordOnly) {
  cn->Execute("UPDATE tbClienti SET NOTE = ? WHERE CODICE = 3", {QStringLiteral("somewhere")});
  Recordset::Ptr rs;  // none yet: created
  QString condition = QStringLiteral("NOTE = 'somewhere'");
  QString order = QStringLiteral("CODICE");
  core::QueryDB3(cs, rs, "tbClienti", condition, order);
  EXPECT_EQ(condition, "SELECT * FROM tbClienti WHERE NOTE = 'somewhere' ORDER BY CODICE");
  ASSERT_TRUE(rs);
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->field("CODICE").toLongLong(), 3);

  // An open recordset is closed and opened again; raw -1 takes the statement as it is.
  const Recordset::Ptr same = rs;
  condition = QStringLiteral("SELECT * FROM tbClienti ORDER BY CODICE");
  order = QStringLiteral("ignored");
  core::QueryDB3(cs, rs, QString(), condition, order, -1);
  EXPECT_EQ(rs, same);
  EXPECT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(order, "ignored");
  EXPECT_TRUE(boxes().empty());
}

// The statement rule on values that hold the words it looks for: each statement is opened, and
// the rows it reads show that the value reached the database as written.
struct StatementRuleCase {
  const char* name;
  bool onRecordset;  // QueryDB3 on a recordset, else QueryDB2 on a data control
  const char* condition;
  const char* order;
  const char* statement;   // as given back in the condition
  QList<qlonglong> codes;  // the rows read, in order; none when the database refuses it
};

TEST_P(QueryTest, StatementRuleLooksForWordsOutsideQuotedValues) {
  customers({{1, "ROSSI MARIO", "MILANO"},
             {2, "D'ANGELO LUCIA", "ROMA"},
             {4, "Somewhere Ltd", "LONDRA"},
             {5, "WHERE HOUSE", "L'AQUILA"}});
  const std::vector<StatementRuleCase> cases = {
      {"QueryDB2: where in a value, any case",
       false,
       "NOMINATIVO = 'Somewhere Ltd'",
       "CODICE",
       "SELECT * FROM tbClienti WHERE NOMINATIVO = 'Somewhere Ltd' ORDER BY CODICE",
       {4}},
      {"QueryDB2: WHERE in a value",
       false,
       "NOMINATIVO = 'WHERE HOUSE'",
       "",
       "SELECT * FROM tbClienti WHERE NOMINATIVO = 'WHERE HOUSE'",
       {5}},
      {"QueryDB2: doubled apostrophes around values with WHERE",
       false,
       "NOMINATIVO = 'D''ANGELO LUCIA' OR CITTA = 'L''AQUILA' OR NOTE = 'O''WHERE'",
       "CODICE DESC",
       "SELECT * FROM tbClienti WHERE NOMINATIVO = 'D''ANGELO LUCIA' OR CITTA = 'L''AQUILA' OR "
       "NOTE = 'O''WHERE' ORDER BY CODICE DESC",
       {5, 2}},
      {"QueryDB2: a lower-case where of the statement is kept",
       false,
       " where NOMINATIVO = 'WHERE HOUSE'",
       " ORDER BY CODICE",
       "SELECT * FROM tbClienti where NOMINATIVO = 'WHERE HOUSE' ORDER BY CODICE",
       {5}},
      {"QueryDB3: WHERE in a value",
       true,
       "NOMINATIVO = 'WHERE HOUSE'",
       "CODICE",
       "SELECT * FROM tbClienti WHERE NOMINATIVO = 'WHERE HOUSE' ORDER BY CODICE",
       {5}},
      {"QueryDB3: the statement's WHERE after a value with WHERE",
       true,
       " WHERE NOMINATIVO IN ('WHERE HOUSE', 'Somewhere Ltd')",
       " ORDER BY CODICE",
       "SELECT * FROM tbClienti WHERE NOMINATIVO IN ('WHERE HOUSE', 'Somewhere Ltd') ORDER BY "
       "CODICE",
       {4, 5}},
      {"QueryDB3: a lower-case where of the statement still gets WHERE",
       true,
       "where CODICE = 1",
       "",
       "SELECT * FROM tbClienti WHERE where CODICE = 1",
       {}},
  };
  const auto run = [&](const StatementRuleCase& c) {
    ui::Dialogs::clearShown();
    QString condition = QString::fromUtf8(c.condition);
    QString order = QString::fromUtf8(c.order);
    Recordset::Ptr rs;
    DataControl dat(nullptr, QStringLiteral("DatClienti"));
    if (c.onRecordset) {
      core::QueryDB3(cs, rs, "tbClienti", condition, order);
    } else {
      dat.setConnectionString(cs);
      core::QueryDB2(&dat, "tbClienti", condition, order);
      rs = dat.recordset();
    }
    EXPECT_EQ(condition, QString::fromUtf8(c.statement));
    if (c.codes.isEmpty()) {
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_TRUE(boxes()[0].text.endsWith(" - " + QString::fromUtf8(c.statement)))
          << boxes()[0].text.toStdString();
      return;
    }
    ASSERT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
    ASSERT_TRUE(rs && rs->isOpen());
    QList<qlonglong> codes;
    for (; !rs->eof(); rs->MoveNext()) codes << rs->field("CODICE").toLongLong();
    EXPECT_EQ(codes, c.codes);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run(c);
  }
}

// The list's statement rewritten for printing still reads the rows the list shows, with a
// value that holds TOP(, FROM, DESC and a doubled apostrophe.
TEST_P(QueryTest, QueryAttivaKeepsQuotedValues) {
  const QString note = QStringLiteral("TOP(5) FROM L'ARCHIVIO DESC");
  cn->Execute("UPDATE tbClienti SET NOTE = ? WHERE CODICE IN (2, 3)", {note});
  auto rs = open(
      "SELECT CODICE FROM tbClienti WHERE NOTE = 'TOP(5) FROM L''ARCHIVIO DESC' ORDER BY CODICE "
      "DESC");
  const QString printed = core::QueryAttiva(rs, "*", -1);
  EXPECT_EQ(printed, QStringLiteral("SELECT * FROM tbClienti WHERE NOTE = 'TOP(5) FROM "
                                    "L''ARCHIVIO DESC' ORDER BY CODICE"));
  auto all = open(printed);
  QList<qlonglong> codes;
  for (; !all->eof(); all->MoveNext()) {
    codes << all->field("CODICE").toLongLong();
    EXPECT_EQ(all->field("NOTE").toString(), note);
  }
  EXPECT_EQ(codes, (QList<qlonglong>{2, 3}));
  EXPECT_TRUE(boxes().empty());
}

TEST_P(QueryTest, CommandsAndTheirErrorBoxes) {
  QString section = QStringLiteral("Prova");
  core::EsegueExcRst(cs, "UPDATE tbClienti SET CITTA = 'GENOVA' WHERE CODICE = 1", nullptr,
                     section);
  EXPECT_EQ(section, " [Prova]");
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "GENOVA");

  Recordset::Ptr holder;
  section.clear();
  core::EsegueExcRst(cs, "SELECT CODICE FROM tbClienti ORDER BY CODICE", &holder, section);
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->field("CODICE").toLongLong(), 1);
  EXPECT_EQ(section, "");

  section = QStringLiteral("Passo 2");
  core::EsegueExcRst(cs, "UPDATE tbNonEsiste SET X = 1", nullptr, section);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.endsWith(
      "\r\nSect. EsegueExcRst() [Passo 2]\r\nUPDATE tbNonEsiste SET X = 1"))
      << boxes()[0].text.toStdString();

  Recordset::Ptr rs;
  section.clear();
  EXPECT_EQ(core::EsegueExcRst0(cs, "SELECT * FROM tbClienti", rs, section), 0);
  EXPECT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(core::EsegueVrfRcst(rs), 3);
  EXPECT_TRUE(rs->eof());
  EXPECT_EQ(core::EsegueExcRst0(cs, "SELECT * FROM tbNonEsiste", rs, section), -1);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_TRUE(boxes()[1].text.endsWith("\r\nSect. EsegueExcRst0()\r\nSELECT * FROM tbNonEsiste"));
}

TEST_P(QueryTest, FindOverSeveralFields) {
  auto rs = open("SELECT * FROM tbClienti ORDER BY CODICE");
  QString key = QStringLiteral("CODICE");
  QString condition = QStringLiteral("CITTA = 'ROMA' AND NOMINATIVO LIKE 'D%'");
  EXPECT_EQ(core::EsegueFindMltp(cs, "tbClienti", condition, rs, key), 0);
  EXPECT_EQ(condition,
            "SELECT CODICE FROM tbClienti WHERE CITTA = 'ROMA' AND NOMINATIVO LIKE 'D%'");
  ASSERT_FALSE(rs->eof());
  EXPECT_EQ(rs->field("CODICE").toLongLong(), 2);

  // A text key with an apostrophe is found too.
  key = QStringLiteral("NOMINATIVO");
  condition = QStringLiteral("CODICE = 2");
  rs->MoveFirst();
  EXPECT_EQ(core::EsegueFindMltp(cs, "tbClienti", condition, rs, key), 0);
  ASSERT_FALSE(rs->eof());
  EXPECT_EQ(rs->field("NOMINATIVO").toString(), "D'ANGELO LUCIA");

  // No matching row leaves the recordset at EOF.
  key = QStringLiteral("CODICE");
  condition = QStringLiteral("CITTA = 'NAPOLI'");
  EXPECT_EQ(core::EsegueFindMltp(cs, "tbClienti", condition, rs, key), 0);
  EXPECT_TRUE(rs->eof());

  // Errors: -1 with the statement in the box.
  condition = QStringLiteral("NONESISTE = 1");
  EXPECT_EQ(core::EsegueFindMltp(cs, "tbClienti", condition, rs, key), -1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.endsWith(
      "Sect. EsegueFindMltp() - SELECT CODICE FROM tbClienti WHERE NONESISTE = 1"));
}

TEST_P(QueryTest, AggRecAdoWritesOnlyWhatChanged) {
  auto rs = open("SELECT * FROM tbClienti WHERE CODICE = 1");
  // Another workstation changes the city; the same city as read is then not written again.
  cn->Execute("UPDATE tbClienti SET CITTA = 'PAVIA' WHERE CODICE = 1");
  EXPECT_EQ(core::AggRecAdo(1, rs, "CITTA", QStringLiteral("MILANO")), 0);
  EXPECT_EQ(rs->EditMode(), db::adEditNone);
  EXPECT_EQ(valueOf(1, "CITTA").toString(), "PAVIA");

  // A changed value with an apostrophe is written and saved.
  EXPECT_EQ(core::AggRecAdo(1, rs, "NOMINATIVO", QStringLiteral("D'ANGELO GINO")), 0);
  EXPECT_EQ(valueOf(1, "NOMINATIVO").toString(), "D'ANGELO GINO");

  // A Null field is always written.
  EXPECT_EQ(core::AggRecAdo(1, rs, "NOTE", QStringLiteral("x")), 0);
  EXPECT_EQ(valueOf(1, "NOTE").toString(), "x");

  // Mode 11 leaves the edit for the caller to save.
  EXPECT_EQ(core::AggRecAdo(11, rs, "NOTE", QStringLiteral("y")), 0);
  EXPECT_NE(rs->EditMode(), db::adEditNone);
  EXPECT_EQ(valueOf(1, "NOTE").toString(), "x");
  rs->Update();
  EXPECT_EQ(valueOf(1, "NOTE").toString(), "y");

  // Mode 2 adds a record and writes its field.
  auto all = open("SELECT * FROM tbClienti");
  EXPECT_EQ(core::AggRecAdo(2, all, "CODICE", 9), 0);
  EXPECT_EQ(valueOf(9, "CODICE").toLongLong(), 9);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();

  // A save that the database refuses (the key exists) gives -1 after its box; the new
  // record stays pending, so nothing typed is lost.
  EXPECT_EQ(core::AggRecAdo(2, all, "CODICE", 9), -1);
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(all->EditMode(), db::adEditAdd);
  all->CancelUpdate();

  // Other errors: the box names field and value, mode 10 shows nothing; the result is 0.
  ui::Dialogs::clearShown();
  EXPECT_EQ(core::AggRecAdo(10, rs, "NONESISTE", 1), 0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(core::AggRecAdo(1, rs, "NONESISTE", 1), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.endsWith("\r\nSect. AggRecAdo() - [NONESISTE/1]"))
      << boxes()[0].text.toStdString();
}

TEST_P(QueryTest, AdoNumRecCounter) {
  DataControl dat(nullptr, QStringLiteral("DatClienti"));
  auto empty = open("SELECT * FROM tbClienti WHERE CODICE = 0");
  dat.setRecordset(empty);
  EXPECT_EQ(core::AdoNumRec(&dat, db::adRsnMoveFirst), 0);
  EXPECT_EQ(dat.Caption(), "    Record 0 / 0");

  auto rs = open("SELECT * FROM tbClienti ORDER BY CODICE");
  dat.setRecordset(rs);
  rs->MoveNext();
  EXPECT_EQ(core::AdoNumRec(&dat, db::adRsnMoveNext), 0);
  EXPECT_EQ(dat.Caption(), "    Record 2 / 3");
  EXPECT_EQ(dat.Tag(), "2");

  // Past the last record: move-next shows 0; move-previous before the first shows 1.
  rs->MoveLast();
  rs->MoveNext();
  EXPECT_EQ(core::AdoNumRec(&dat, db::adRsnMoveNext), 0);
  EXPECT_EQ(dat.Caption(), "    Record 0 / 3");
  rs->MoveFirst();
  rs->MovePrevious();
  EXPECT_EQ(core::AdoNumRec(&dat, db::adRsnMovePrevious), 0);
  EXPECT_EQ(dat.Caption(), "    Record 1 / 3");
  EXPECT_FALSE(rs->bof());
  // A plain move past the last record (a list re-read without the record it stood on) has no
  // next record to move to: it shows 0 and reports nothing.
  rs->MoveLast();
  rs->MoveNext();
  EXPECT_EQ(core::AdoNumRec(&dat, db::adRsnMove), 0);
  EXPECT_EQ(dat.Caption(), "    Record 0 / 3");
  EXPECT_TRUE(boxes().empty());

  // Other reasons leave the caption alone.
  dat.setCaption("x");
  EXPECT_EQ(core::AdoNumRec(&dat, db::adRsnRequery), 0);
  EXPECT_EQ(dat.Caption(), "x");
}

TEST_P(QueryTest, AdoFormActRereadsAndRepositions) {
  DataControl dat(nullptr, QStringLiteral("DatClienti"));
  dat.setConnectionString(cs);
  dat.setRecordSource("SELECT * FROM tbClienti ORDER BY CODICE");
  dat.Refresh();
  auto rs = dat.recordset();
  ASSERT_TRUE(rs);
  cn->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (4, 'VERDI')");

  // Mode 2 with no position shown (tag 0) re-reads and goes to the last record.
  dat.setTag("0");
  core::AdoFormAct(2, &dat);
  EXPECT_EQ(rs->RecordCount(), 4);
  EXPECT_EQ(rs->field("CODICE").toLongLong(), 4);

  // Mode 10 re-reads and comes back to the record shown.
  rs->MoveFirst();
  rs->MoveNext();
  dat.setTag("2");
  cn->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (5, 'NERI')");
  core::AdoFormAct(10, &dat);
  EXPECT_EQ(rs->RecordCount(), 5);
  EXPECT_EQ(rs->field("CODICE").toLongLong(), 2);

  // The skip flag, or a data control without a connection string, does nothing.
  cn->Execute("DELETE FROM tbClienti WHERE CODICE = 5");
  core::AdoFormAct(0, &dat, true);
  EXPECT_EQ(rs->RecordCount(), 5);
  EXPECT_TRUE(boxes().empty());
}

// The list's window may be closed while the saved-query form is shown over it (the program
// ends, the company changes): the form goes with its window, and the command ends without
// touching the form again.
TEST_P(QueryTest, QueryDBEndsWhenItsWindowClosesMeanwhile) {
  core::registerForm(QStringLiteral("frmSQL"), [](QWidget* parent) { return new QDialog(parent); });
  auto* window = new QWidget;
  auto* data = new DataControl(window, QStringLiteral("DatClienti"));
  data->setConnectionString(cs);
  data->setRecordSource(QStringLiteral("tbClienti"));
  bool shown = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!QApplication::activeModalWidget()) return;
    shown = true;
    poll.stop();
    delete window;
  });
  poll.start(0);
  core::QueryDB(data);
  poll.stop();
  core::unregisterForm(QStringLiteral("frmSQL"));
  if (!shown) delete window;
  EXPECT_TRUE(shown) << "the form was not shown";
  EXPECT_TRUE(boxes().empty());
}

ZUMEL_BOTH_BACKENDS(QueryTest);

}  // namespace
