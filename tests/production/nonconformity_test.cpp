// Non-conformity records on a new installation, both backends: a job-order row's command
// (context 9) asks and creates today's record filled from its context and shows the register on
// it, a second press the same day opens that record without a question, the next day offers a
// new one, an unknown article creates nothing, and without a register the command says so.

#include "production/nonconformity.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "orders/frmPrdPO.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/production/production_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// A register window as a later area would make it: what the preparation sets, kept for the
// test to read.
class TestRegister : public production::NonConformityRegister {
  Q_OBJECT

 public:
  // Fills the control pointers of the base class with bare widgets, so that the preparation has
  // real controls to set. They are children of this window and are destroyed with it. The window
  // itself has no parent, whatever widget the factory is given.
  TestRegister()
      : NonConformityRegister(nullptr, QStringLiteral("frmTestNC"),
                              QStringLiteral("Non Conformità e Reclami")) {
    auto* layout = new QVBoxLayout(this);
    ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
    ui::Band* band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandKind::ToolBar);
    // Nine tools whose ids run from 0 to 8 and match the number in their names, so a tool can be
    // found by id or by name.
    for (int id = 0; id <= 8; ++id) band->addTool(QStringLiteral("T%1").arg(id), {.id = id});
    // The loop runs over the addresses of the members, so the assignment through *c sets the
    // member itself; a loop over the pointers would set only a copy. The buttons and data controls
    // below are made the same way.
    for (QComboBox** c : {&Combo1, &Combo2, &Combo3, &Combo7}) *c = new QComboBox(this);
    SSTab1 = new ui::SSTab(this);
    for (int i = 0; i < 3; ++i) SSTab1->addTab(new QWidget, QStringLiteral("Tab%1").arg(i));
    for (QPushButton** b : {&Command1, &Command3, &Command6, &Command8}) *b = new QPushButton(this);
    int i = 0;
    // The names follow the order of the list, from Dat0 for DatNC to Dat4 for DatCausa.
    for (db::DataControl** d : {&DatNC, &DatRep, &DatOp, &DatTipo, &DatCausa})
      *d = new db::DataControl(this, QStringLiteral("Dat%1").arg(i++));
  }
  // The flag starts as true, so the false that press() expects can only come from a call made
  // before the window is shown.
  void OnOff(bool on) override { onOff = on; }
  void cancel() { close(); }
  bool onOff = true;
};

// What the register showed.
struct Shown {
  // Two values stand for no record: -1 when the register never appeared, and -2, set in press(),
  // when it appeared without a current row.
  qlonglong numreg = -1;
  QString caption, sql;
};

// The fixture registers TestRegister as the register window and builds the header and row
// recordsets that a job-order window would hold. press() sends them through the opener and reports
// what the register showed, while records() and questions() count the stored rows and the
// confirmations so far. Tests compare these counts before and after a press, so a record made
// twice or a question too many is noticed.
class NonConformity : public productiontest::ProductionTest {
 protected:
  void SetUp() override {
    ProductionTest::SetUp();
    // Returning from the base SetUp does not stop this one, and articoli is needed right below.
    if (IsSkipped() || HasFatalFailure()) return;
    yy = core::session().AnnoSuff;
    // The article's description differs from the row's "Fresatura", so the stored record shows
    // which of the two was used.
    articoli->Execute(
        "INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES ('PEZZO', 'Pezzo tornito')");
    // This has to come before a press: the command "ApriNonConf" has an opener only while a
    // register is registered, as the last part of the unknown-article test checks.
    production::registerNonConformityRegister([](QWidget*) { return new TestRegister; });
    header = fabricated({{"NUMERO_DOC", 5}, {"CODICE_CF", 3}, {"NOMIN_CF", "ROSSI SPA"}});
    rows = fabricated(
        {{"CODCENTRO", 2}, {"CODICE_OPER", 4}, {"CODICE", "PEZZO"}, {"DESCRIZION", "Fresatura"}});
  }
  void TearDown() override {
    // The registration is kept outside the fixture and would carry over to later tests; an empty
    // factory removes it.
    production::registerNonConformityRegister({});
    ProductionTest::TearDown();
  }
  // Builds a one-row recordset without a database. The columns are appended before Open, strings
  // as Text and every other value as Integer, so a fractional number does not belong in the list.
  // The row is saved and made current before it is returned, since the command reads the current
  // row.
  static db::RecordsetPtr fabricated(const QList<std::pair<const char*, QVariant>>& values) {
    auto rs = db::Recordset::create();
    for (const auto& [name, v] : values)
      rs->appendField(
          name, v.typeId() == QMetaType::QString ? db::FieldType::Text : db::FieldType::Integer);
    rs->Open();
    rs->AddNew();
    for (const auto& [name, v] : values) rs->field(name) = v;
    rs->Update();
    rs->MoveFirst();
    return rs;
  }
  // Presses the job-order row's command as the job-order window does; what the register showed.
  Shown press(bool* result = nullptr) {
    Shown out;
    testsupport::whenModalShown<TestRegister>([&out](TestRegister& w) {
      const db::RecordsetPtr rs = w.DatNC->recordset();
      // The recordset may be missing or at its end, and reading a field is only tried when there
      // is a row.
      out.numreg = rs && !rs->eof() ? rs->field("NUMREG").toLongLong() : -2;
      out.caption = w.windowTitle();
      out.sql = w.SqlFAD0;
      EXPECT_FALSE(w.onOff);
      // While open, the window is listed under this name; the first test checks that the entry is
      // gone once it has closed.
      EXPECT_EQ(core::formAperti().find("Tremilacento"), &w);
      // Ends the modal loop; openWindow below does not return before this.
      w.close();
    });
    // Six entries go in: the context, an empty value, the header, the rows, the four-digit year
    // and the caption text. The command's answer comes back as a seventh, at index 6.
    QVariantList args{9,
                      QVariant(),
                      QVariant::fromValue(header),
                      QVariant::fromValue(rows),
                      QString("20" + yy),
                      QString("Apre una Non Conformità")};
    EXPECT_TRUE(core::openWindow("ApriNonConf", args));
    // value() gives an empty variant past the end of the list, which reads as 0, so an answer that
    // was never appended counts as false. Success is -1.
    if (result) *result = args.value(6).toInt() == -1;
    return out;
  }
  // -1 means that the query returned no row, which keeps a failed count from passing as an empty
  // table.
  int records() {
    QSqlQuery q = produz->exec("SELECT COUNT(*) FROM tbXNC" + yy);
    return q.next() ? q.value(0).toInt() : -1;
  }
  // Counts over all the boxes shown since the test began, so the expected numbers add up from
  // press to press. Only the start of the text is compared, because the question may go on after
  // the message.
  int questions() {
    int n = 0;
    for (const auto& b : ui::Dialogs::shown()) n += b.text.startsWith(core::DizionMsg(126));
    return n;
  }

  QString yy;
  db::RecordsetPtr header, rows;
};

TEST_P(NonConformity, AJobOrderRowOpensTodaysRecordOnceAndANewOneTheNextDay) {
  // The question comes up inside press(), so its answer has to be waiting beforehand.
  ui::Dialogs::queueAnswer(ui::vbYes);  // message 126
  bool shownFlag = false;
  const Shown first = press(&shownFlag);
  EXPECT_TRUE(shownFlag);
  EXPECT_EQ(questions(), 1);
  // Must hold before going on: the query below has no WHERE and reads its first row as the new
  // record.
  ASSERT_EQ(records(), 1);
  {
    // (The query ends before the next press writes.)
    QSqlQuery q = produz->exec(
        "SELECT NUMREG, DTAPERT, TIPONC, GRAVIT, PRIORITA, TIPONC1, TRATTNC, NOTE, CODICE_CF, "
        "NOMINATIVO, RIFCOMM, RIFCOMMANNO, CODCENTROC, CODICE_OPER, CODICE, DESCRIZION, FLAGALERT "
        "FROM tbXNC" +
        yy);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(first.numreg, q.value(0).toLongLong());
    EXPECT_EQ(q.value(1).toString(), core::session().DataLogin);
    // The coded columns are compared with what CodedStored gives for a list and an index, so the
    // test does not depend on the wording of the entries.
    EXPECT_EQ(q.value(2).toString(), core::CodedStored(330, 0));
    EXPECT_EQ(q.value(3).toString(), core::CodedStored(20, 0));
    EXPECT_EQ(q.value(4).toString(), core::CodedStored(25, 4));
    // A job-order row gives 2 here and entry 0 of list 330 above; the supplier order's complaint
    // further down gives 1 and entry 1.
    EXPECT_EQ(q.value(5).toInt(), 2);
    EXPECT_EQ(q.value(6).toInt(), 5);
    // The note is made of three dictionary messages followed by the document number, 5.
    EXPECT_EQ(q.value(7).toString(), core::DizionMsg(1249) + " " + core::DizionMsg(1042) + " " +
                                         core::DizionMsg(952) + "5");
    EXPECT_EQ(q.value(8).toInt(), 3);
    EXPECT_EQ(q.value(9).toString(), "ROSSI SPA");
    EXPECT_EQ(q.value(10).toInt(), 5);
    EXPECT_EQ(q.value(11).toInt(), QString("20" + yy).toInt());
    EXPECT_EQ(q.value(12).toInt(), 2);
    EXPECT_EQ(q.value(13).toInt(), 4);
    EXPECT_EQ(q.value(14).toString(), "PEZZO");
    // The text comes from tbArticoli, not from the row, which says "Fresatura".
    EXPECT_EQ(q.value(15).toString(), "Pezzo tornito");
    EXPECT_EQ(q.value(16).toInt(), 0);
  }
  EXPECT_EQ(first.caption, core::DizionMsg(1604) + "  '" + yy);
  // The register is narrowed to the one record just created, although the table could hold more.
  EXPECT_EQ(first.sql, "SELECT * FROM tbXNC" + yy + " WHERE NUMREG = " +
                           QString::number(first.numreg) + " ORDER BY NUMREG DESC");
  EXPECT_EQ(core::formAperti().find("Tremilacento"), nullptr);

  // The same day: that record, no question.
  const Shown again = press();
  // No answer was queued for this press, and the count of questions stays at 1.
  EXPECT_EQ(again.numreg, first.numreg);
  EXPECT_EQ(questions(), 1);
  EXPECT_EQ(records(), 1);

  // The next day a new record is offered.
  core::Session& s = core::session();
  // Changes only the day, which comes first in the date, and keeps it between 1 and 28 so that it
  // is valid in every month: 14 becomes 15, 28 becomes 01 and 31 becomes 04. The result always
  // differs from the old day, and the padding keeps two digits.
  s.DataLogin = QString::number(s.DataLogin.left(2).toInt() % 28 + 1).rightJustified(2, '0') +
                s.DataLogin.mid(2);
  ui::Dialogs::queueAnswer(ui::vbYes);
  const Shown next = press();
  EXPECT_EQ(questions(), 2);
  EXPECT_EQ(records(), 2);
  EXPECT_NE(next.numreg, first.numreg);
}

TEST_P(NonConformity, AnUnknownArticleOrNoRegisterCreatesNothing) {
  // Changes the fixture's own row, which both the opener and the direct call below receive.
  rows->field("CODICE") = QString("NESSUNO");
  rows->Update();
  QVariantList args{9,
                    QVariant(),
                    QVariant::fromValue(header),
                    QVariant::fromValue(rows),
                    QString("20" + yy),
                    QString("x")};
  // True only says that an opener was found and run; that nothing was created shows in the entry
  // at index 6, which stays 0.
  EXPECT_TRUE(core::openWindow("ApriNonConf", args));
  EXPECT_EQ(args.value(6).toInt(), 0);
  // back() on an empty list is undefined, so the test stops here if no box was shown.
  ASSERT_FALSE(ui::Dialogs::shown().empty());
  EXPECT_EQ(ui::Dialogs::shown().back().text, core::DizionMsg(250));
  EXPECT_EQ(records(), 0);

  // Without a register the command is not available, and a direct call says so.
  production::registerNonConformityRegister({});
  EXPECT_FALSE(core::hasOpener("ApriNonConf"));
  // Calls the function itself, past the opener that is no longer there, to reach its own message.
  EXPECT_FALSE(production::ApriNonConf(9, nullptr, header, rows, "20" + yy, "x"));
  EXPECT_EQ(ui::Dialogs::shown().back().text,
            core::DizionMsg(131) + " (" + core::DizionMsgFrm(9118, "tbForm") + ")");
  EXPECT_EQ(records(), 0);
}

// A supplier order opened with the non-conformity flag: its button waits for the register, then
// creates today's complaint about the order and opens it.
TEST_P(NonConformity, ASupplierOrdersButtonCreatesTodaysComplaint) {
  const core::Session& s = core::session();
  auto moviment = started.inst->open(s.PathDitta + "MOVIMENT.mdf");
  moviment->Execute(
      "INSERT INTO tbMovOF (NUMERO, NUMEROBIS, DATA, CODICE_CF, NOMIN_CF, RUNDOC) VALUES "
      "(1, '', ?, 9, 'FORNITORE SRL', 0)",
      {s.DataLogin});
  // NUMERO_DOC is not among the inserted columns, so the order's key has to be read back; the
  // complaint must refer to it.
  QSqlQuery key = moviment->exec("SELECT NUMERO_DOC FROM tbMovOF");
  ASSERT_TRUE(key.next());
  const qlonglong order = key.value(0).toLongLong();
  key.finish();
  // The cast gives null when no window is listed under "Sette" or when it is of another type,
  // hence the ASSERT_NE after each use. The lambda returns a value, so it can hold EXPECT but not
  // ASSERT.
  auto openOrders = [] {
    EXPECT_EQ(orders::ApriGestOrdini(7, QString(), "Ordini Fornitore", true), 0);
    return qobject_cast<orders::frmPrdPO*>(core::formAperti().find("Sette"));
  };
  // SetUp has already registered a register, so it is taken away first to see the button without
  // one.
  production::registerNonConformityRegister({});
  orders::frmPrdPO* w = openOrders();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->Command1->isHidden());
  EXPECT_FALSE(w->Command1->isEnabled());
  // The first window is removed before the register comes back, so the second check looks at a
  // newly opened window and does not rely on an open one noticing the change.
  testsupport::closeAndDelete(w);

  production::registerNonConformityRegister([](QWidget*) { return new TestRegister; });
  w = openOrders();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Command1->isEnabled());
  w->SSTab1->setTab(1);  // the order's card, where the button is
  ASSERT_TRUE(w->Command1->isVisible());
  // Stays at -1 if the register never opens, and the comparison with NUMREG below then fails.
  qlonglong shownRecord = -1;
  testsupport::whenModalShown<TestRegister>([&](TestRegister& r) {
    shownRecord = r.DatNC->recordset()->field("NUMREG").toLongLong();
    r.close();
  });
  ui::Dialogs::queueAnswer(ui::vbYes);  // message 126
  testsupport::click(w->Command1);
  EXPECT_EQ(questions(), 1);
  {
    QSqlQuery q = produz->exec(
        "SELECT NUMREG, TIPONC, TIPONC1, RIFCOMM, CODICE_CF, NOMINATIVO, "
        "NOTE FROM tbXNC" +
        yy);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), shownRecord);
    EXPECT_EQ(q.value(1).toString(), core::CodedStored(330, 1));
    EXPECT_EQ(q.value(2).toInt(), 1);
    // The reference holds the order's key from NUMERO_DOC, not its NUMERO, which was inserted as
    // 1.
    EXPECT_EQ(q.value(3).toLongLong(), order);
    EXPECT_EQ(q.value(4).toInt(), 9);
    EXPECT_EQ(q.value(5).toString(), "FORNITORE SRL");
    EXPECT_EQ(q.value(6).toString(), core::DizionMsg(1249) + " " + core::DizionMsg(1018) + " " +
                                         core::DizionMsg(952) + QString::number(order));
    // A second row would mean that one press had created two complaints.
    EXPECT_FALSE(q.next());
  }
  w->SSTab1->setTab(0);
  testsupport::closeAndDelete(w);
}

ZUMEL_BOTH_BACKENDS(NonConformity);

}  // namespace

#include "nonconformity_test.moc"
