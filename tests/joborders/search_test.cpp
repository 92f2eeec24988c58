// "Ricerca" of the job-order window with its search dialog, on a demo installation of both
// backends: each kind of condition as a case, typed into the dialog, and the job orders the
// list shows afterwards; the quotes' dialog without the work dates.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "joborders/frmSqlComm.h"
#include "pickers/frmSeekXXX.h"
#include "platform/ui/maskedbox.h"
#include "tests/joborders/job_window.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using joborders::frmSqlComm;
using testsupport::boxTexts;
using testsupport::focusAndType;

class JobOrderSearch : public testsupport::JobOrderWindowTest {
 protected:
  // "Ricerca" on the list with `fill` run on the dialog, then F2; the keys the list shows.
  QStringList search(const std::function<void(frmSqlComm&)>& fill) {
    testsupport::whenModalShown<frmSqlComm>([&](frmSqlComm& d) {
      EXPECT_EQ(d.windowTitle(), core::DizionMsg(1220));
      EXPECT_EQ(d.TBComm->text(), table("tbComm"));
      fill(d);
      QTest::keyClick(&d, Qt::Key_F2);
    });
    testsupport::click(tool("Ricerca"));
    QStringList out;
    const db::RecordsetPtr rs = window->DatMov->recordset();
    if (!rs || rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field("NUMERO_DOC").Value().toString();
    return out;
  }
  static QString key(qlonglong k) { return QString::number(k); }
};

TEST_P(JobOrderSearch, EachConditionListsTheJobOrdersItDescribes) {
  const qlonglong rossi =
      addJobOrder("A", {{"CODICE_CF", 2}, {"NOMIN_CF", "ROSSI"}, {"DATACONS", "100120"}});
  const qlonglong amico = addJobOrder(
      "B", {{"NOMIN_CF", QString::fromUtf8("D\u2019AMICO SRL")}, {"DATACONS", "010199"}});
  const qlonglong later = addJobOrder("C", {{"NOMIN_CF", "ZETA"}, {"DATACONS", "311249"}});
  const qlonglong excluded = addJobOrder("D", {{"ESCL", 1}});
  addRow("tbComm", later, "VITE8", 1, 1, 0);
  commesse->Execute("INSERT INTO " + table("tbComSosp") +
                        " (NUMERO_DOC, CNT, NUMRATA, DATA_SCAD) VALUES (?, 'C', 1, '15031999')",
                    {amico});
  auto articoli = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  articoli->Execute("INSERT INTO tbOperat (NOMINATIVO, REPARTO) VALUES ('VERDI', 'OFFICINA')");
  QSqlQuery op = articoli->exec("SELECT CODICE FROM tbOperat WHERE NOMINATIVO = 'VERDI'");
  ASSERT_TRUE(op.next());
  const QString verdi = op.value(0).toString();
  commesse->Execute("UPDATE " + table("tbComm") + " SET CODICE_OPER = ?", {verdi});
  ASSERT_NE(open(), nullptr);
  struct Case {
    const char* name;
    std::function<void(frmSqlComm&)> fill;
    QStringList keys;
  };
  const QStringList all{key(rossi), key(amico), key(later)};
  const std::vector<Case> cases = {
      {"empty", [](frmSqlComm&) {}, all},
      {"excluded too",
       [](frmSqlComm& d) { testsupport::click(d.Check1); },
       {key(rossi), key(amico), key(later), key(excluded)}},
      {"code wins over the name",
       [](frmSqlComm& d) {
         focusAndType(d.MaskEdBox1, "ZETA");
         focusAndType(d.MaskEdBox13, "2");
       },
       {key(rossi)}},
      {"apostrophe", [](frmSqlComm& d) { focusAndType(d.MaskEdBox1, "D'AMICO"); }, {key(amico)}},
      {"operator code alone", [&](frmSqlComm& d) { focusAndType(d.Text1, verdi); }, all},
      {"operator picked",
       [&](frmSqlComm& d) {
         testsupport::whenModalShown<pickers::frmSeekXXX>([](pickers::frmSeekXXX& p) {
           db::RecordsetPtr rs = p.DatXXX->recordset();
           rs->MoveFirst();
           rs->Find("NOMINATIVO = 'VERDI'");
           ASSERT_FALSE(rs->eof());
           QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
         });
         testsupport::click(d.Cmd6);
         EXPECT_EQ(d.MaskEdBox88->text().trimmed(), "VERDI");
       },
       {key(later)}},
      {"article of a row", [](frmSqlComm& d) { focusAndType(d.MaskEdBox6, "VITE"); }, {key(later)}},
      {"to date alone",
       [](frmSqlComm& d) { d.MaskEdBox21->setText("311225"); },
       {key(rossi), key(amico)}},
      {"due dates",
       [](frmSqlComm& d) {
         testsupport::click(d.Option7);
         d.MaskEdBox20->setText("010399");
         d.MaskEdBox21->setText("310399");
       },
       {key(amico)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    EXPECT_EQ(search(c.fill), c.keys) << boxTexts().join(" | ").toStdString();
  }
}

TEST_P(JobOrderSearch, QuotesCannotSearchByWorkDates) {
  ASSERT_NE(open("Preventivi Produz.", "Tremilauno"), nullptr);
  bool seen = false;
  testsupport::whenModalShown<frmSqlComm>([&](frmSqlComm& d) {
    seen = true;
    EXPECT_FALSE(d.Option5->isEnabled());
    EXPECT_FALSE(d.Option6->isEnabled());
    EXPECT_TRUE(d.Option7->isEnabled());
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  testsupport::click(tool("Ricerca"));
  EXPECT_TRUE(seen);
}

ZUMEL_BOTH_BACKENDS(JobOrderSearch);

}  // namespace
