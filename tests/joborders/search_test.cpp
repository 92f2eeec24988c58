// "Ricerca" of the job-order window with its search dialog, on a demo installation of both
// backends: each kind of condition as a case, typed into the dialog, and the job orders the
// list shows afterwards; the quotes' dialog without the work dates.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "joborders/frmSqlComm.h"
#include "parties/frmClientiAS.h"
#include "pickers/frmSeekXXX.h"
#include "pickers/frmSqlABC.h"
#include "pickers/selectionwindow.h"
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
      {"article of a row", [](frmSqlComm& d) { focusAndType(d.MaskEdBox7, "VITE"); }, {key(later)}},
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

// Typed texts reach the list's statement as bound values, never as its text: a name typed
// with a plain apostrophe finds the names stored with it, plain or typographic, and a
// quote's mark in a text changes nothing of the statement. The list keeps its values for a
// later refresh.
TEST_P(JobOrderSearch, TypedTextsAreBoundValuesOfTheListsStatement) {
  const qlonglong plain = addJobOrder("P", {{"NOMIN_CF", "D'ANGELO SNC"}});
  const qlonglong curly = addJobOrder("T", {{"NOMIN_CF", QString::fromUtf8("D\u2019AMICO SRL")}});
  const qlonglong odd = addJobOrder("O", {{"NOMIN_CF", "ZETA"}, {"RIFORD", "X' OR '1'='1"}});
  ASSERT_NE(open(), nullptr);
  struct Case {
    const char* name;
    std::function<void(frmSqlComm&)> fill;
    QStringList keys;
    QString typed;  // the typed text, which the statement never holds
  };
  const std::vector<Case> cases = {
      {"both apostrophes",
       [](frmSqlComm& d) { focusAndType(d.MaskEdBox1, "D'A"); },
       {key(plain), key(curly)},
       "D'A"},
      {"plain stored",
       [](frmSqlComm& d) { focusAndType(d.MaskEdBox1, "D'ANG"); },
       {key(plain)},
       "D'ANG"},
      {"a text that would end the literal",
       [](frmSqlComm& d) { focusAndType(d.MaskEdBox4, "X' OR '1'='1"); },
       {key(odd)},
       "OR '1'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    EXPECT_EQ(search(c.fill), c.keys) << boxTexts().join(" | ").toStdString();
    const db::RecordsetPtr rs = window->DatMov->recordset();
    EXPECT_FALSE(rs->Source().contains(c.typed)) << rs->Source().toStdString();
    EXPECT_FALSE(rs->parameters().isEmpty());
    // A refresh of the list (its window activated again) binds the same values.
    window->DatMov->Refresh();
    EXPECT_EQ(window->DatMov->recordset()->RecordCount(), c.keys.size());
    // The card of the first one found and back: the list is read again with the same values.
    clickTab(1);
    clickTab(0);
    EXPECT_EQ(window->DatMov->recordset()->RecordCount(), c.keys.size())
        << boxTexts().join(" | ").toStdString();
  }
}

// The dialog's product, article and customer buttons open the real pickers, which write into
// the dialog; the search then finds the job orders by what was picked. With limited article
// lists the simple article pick stands in for the article picker; with "Destinazione" ticked
// the customer button lists the other sites of the customer of the job order shown.
TEST_P(JobOrderSearch, ThePickersWriteIntoTheDialog) {
  auto articoli = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  addArticleTo(*articoli, "KIT-ZZ", "KIT ZETA", {{"DIST", "1"}});
  addArticleTo(*articoli, "VITE-ZZ", "VITE ZETA", {{"DIST", "0"}});
  auto clienti = started.inst->open(core::session().PathDitta + "CLIENTI.mdf");
  clienti->Execute("INSERT INTO tbSediC (CODICE, SQZ, NOMINATIVO) VALUES (2, 1, 'DEPOSITO ZETA')");
  const qlonglong kit = addJobOrder("K", {{"CODPROD", "KIT-ZZ"}, {"DESPROD", "KIT ZETA"}});
  const qlonglong screws = addJobOrder("V");
  addRow("tbComm", screws, "VITE-ZZ", 1, 1, 0);
  const qlonglong site =
      addJobOrder("S", {{"CODICE_CF", 2}, {"NOMIN_CF", "ROSSI"}, {"NOMIN_CF1", "DEPOSITO ZETA"}});
  ASSERT_NE(open(), nullptr);
  // The selection window: the article of `code` confirmed by its button; what it listed.
  const auto selection = [](const QString& code, QStringList* listed) {
    testsupport::whenModalShown<pickers::SelectionWindow>(
        [=](pickers::SelectionWindow& w) {
          const db::RecordsetPtr rs = w.DatSeekA->recordset();
          for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
            *listed << rs->field("CODICE").Value().toString().trimmed();
          rs->MoveFirst();
          rs->Find("CODICE = '" + code + "'");
          ASSERT_FALSE(rs->eof());
          testsupport::click(w.Cmd1);
        },
        20);
  };
  const auto simple = [](const QString& code) {
    testsupport::whenModalShown<pickers::frmSeekXXX>(
        [=](pickers::frmSeekXXX& p) {
          const db::RecordsetPtr rs = p.DatXXX->recordset();
          rs->MoveFirst();
          rs->Find("CODICE = '" + code + "'");
          ASSERT_FALSE(rs->eof());
          QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
        },
        20);
  };
  struct Case {
    const char* name;
    bool limited;
    std::function<void(frmSqlComm&, QStringList*)> fill;
    QStringList fields;  // product code, description, article, name after the pick
    QStringList keys;
  };
  const std::vector<Case> cases = {
      {"destination",
       false,
       [&](frmSqlComm& d, QStringList*) {
         testsupport::click(d.Check2);
         testsupport::whenModalShown<parties::frmClientiAS>(
             [](parties::frmClientiAS& p) {
               EXPECT_EQ(p.DatSedi()->recordset()->RecordCount(), 1);
               p.ActiveBar21()->tool(QStringLiteral("Principale"), "Nuova Sede")->click();
             },
             20);
         testsupport::click(d.Cmd32);
       },
       {"", "", "", "DEPOSITO ZETA"},
       {key(site)}},
      {"product",
       false,
       [&](frmSqlComm& d, QStringList* listed) {
         selection("KIT-ZZ", listed);
         testsupport::click(d.Cmd5);
       },
       {"KIT-ZZ", "KIT ZETA", "", ""},
       {key(kit)}},
      {"article of a row",
       false,
       [&](frmSqlComm& d, QStringList* listed) {
         selection("VITE-ZZ", listed);
         testsupport::click(d.Cmd7);
       },
       {"", "", "VITE-ZZ", ""},
       {key(screws)}},
      {"product, limited lists",
       true,
       [&](frmSqlComm& d, QStringList*) {
         simple("KIT-ZZ");
         testsupport::click(d.Cmd5);
       },
       {"KIT-ZZ", "KIT ZETA", "", ""},
       {key(kit)}},
      {"article, limited lists",
       true,
       [&](frmSqlComm& d, QStringList*) {
         simple("VITE-ZZ");
         testsupport::click(d.Cmd7);
       },
       {"", "", "VITE-ZZ", ""},
       {key(screws)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    core::session().LimitMg = c.limited;
    // The list is whole before the first search only: the destination comes first.
    if (QLatin1String(c.name) == QLatin1String("destination")) moveTo(site);
    QStringList listed;
    QStringList fields;
    const QStringList keys = search([&](frmSqlComm& d) {
      c.fill(d, &listed);
      fields = QStringList{d.MaskEdBox2->text(), d.MaskEdBox26->text(), d.MaskEdBox7->text(),
                           d.MaskEdBox1->text()};
      for (QString& f : fields) f = f.trimmed();
    });
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(keys, c.keys) << boxTexts().join(" | ").toStdString();
    // Products are articles with a bill of materials.
    if (QLatin1String(c.name) == QLatin1String("product")) {
      EXPECT_TRUE(listed.contains("KIT-ZZ"));
      EXPECT_FALSE(listed.contains("VITE-ZZ"));
    }
  }
  core::session().LimitMg = false;
}

// The company's captions replace the labels' where they are not empty; the coded list's
// label takes the caption of the window's coded-list button; the state and C/CN lists
// search by the entry chosen.
TEST_P(JobOrderSearch, TheDialogShowsTheCompanysCaptionsAndSearchesByKind) {
  QStringList lines;
  for (int i = 0; i < 25; ++i) lines << (i == 5 ? QString("Campo--") : "Campo--Voce " + key(i));
  writeCompanyFile("CommesseConfig.ini", lines);
  const qlonglong cn = addJobOrder("CN", {{"CNC", "CN"}});
  addJobOrder("C", {{"CNC", "C"}});
  ASSERT_NE(open(), nullptr);
  QStringList keys = search([](frmSqlComm& d) {
    const std::pair<const char*, QString> labels[] = {
        {"Label1", "Voce 3"},       {"Label3", "Voce 20"},   {"Label4", "Voce 23"},
        {"Label5", "Voce 6"},       {"Label6", "Voce 2"},    {"Label8", "Voce 14"},
        {"Label10", "Voce 12"},     {"Label11", "Voce 22"},  {"Label15", "Voce 11"},
        {"Label2", "Gruppo Merc."}, {"Label9", "Elenco ..."}};
    for (const auto& [name, caption] : labels) {
      auto* l = d.findChild<QLabel*>(QLatin1String(name));
      ASSERT_NE(l, nullptr) << name;
      EXPECT_EQ(l->text(), caption) << name;
    }
    d.Combo2->setFocus();
    QTest::keyClick(d.Combo2, Qt::Key_Down);
    QTest::keyClick(d.Combo2, Qt::Key_Down);
    EXPECT_EQ(d.Combo2->currentText(), "CN");
  });
  EXPECT_EQ(keys, QStringList{key(cn)});
}

// An empty dialog adds the window's toolbar filters to the excluded records' condition.
TEST_P(JobOrderSearch, AnEmptyDialogKeepsTheToolbarFilters) {
  const qlonglong done = addJobOrder("E", {{"EVASO", "SI"}});
  addJobOrder("N", {{"EVASO", "NO"}});
  addJobOrder("X", {{"EVASO", "SI"}, {"ESCL", 1}});
  ASSERT_NE(open(), nullptr);
  choose(tool(14), "SI");
  EXPECT_EQ(search([](frmSqlComm&) {}), QStringList{key(done)})
      << boxTexts().join(" | ").toStdString();
}

// On the card "Ricerca" searches the rows of the job order shown: with "Flag" the rows list
// shows only the matches, without it the list stays whole on the first match. The totals
// still count every row.
TEST_P(JobOrderSearch, OnTheCardRicercaSearchesTheRowsOfTheJobOrder) {
  const qlonglong job = addJobOrder("R");
  addRow("tbComm", job, "DADO-1", 1, 1, 0);
  addRow("tbComm", job, "VITE-1", 1, 1, 0);
  addRow("tbComm", job, "VITE-2", 1, 1, 0);
  const qlonglong other = addJobOrder("Q");
  addRow("tbComm", other, "VITE-9", 1, 1, 0);
  ASSERT_NE(open(), nullptr);
  moveTo(job);
  clickTab(1);
  struct Case {
    const char* name;
    bool flag;
    QStringList listed;
    QString current;
  };
  const Case cases[] = {{"filter", true, {"VITE-1", "VITE-2"}, "VITE-1"},
                        {"find", false, {"DADO-1", "VITE-1", "VITE-2"}, "VITE-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->ElabVis(QStringLiteral("*"));
    bool seen = false;
    testsupport::whenModalShown<pickers::frmSqlABC>([&](pickers::frmSqlABC& d) {
      seen = true;
      if (c.flag) testsupport::click(d.ActiveBar31->tool(core::kBand, QStringLiteral("Flag")));
      focusAndType(d.MaskEdBox1, "VITE");
      QTest::keyClick(d.MaskEdBox1, Qt::Key_F2);
    });
    testsupport::click(tool("Ricerca"));
    EXPECT_TRUE(seen);
    const db::RecordsetPtr rows = window->DatMovv->recordset();
    EXPECT_EQ(rows->field("CODICE").Value().toString().trimmed(), c.current);
    QStringList listed;
    const db::RecordsetPtr all = rows->Clone();
    for (all->MoveFirst(); !all->eof(); all->MoveNext())
      listed << all->field("CODICE").Value().toString().trimmed();
    EXPECT_EQ(listed, c.listed);
  }
}

ZUMEL_BOTH_BACKENDS(JobOrderSearch);

}  // namespace
