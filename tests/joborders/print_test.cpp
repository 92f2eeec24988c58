// "Stampa" and F8 of the job-order window on a new demo installation of both backends: the
// print-options dialog opened for the window's kind and tab, each option's output (a report
// read back from its viewer, a module read back from the PDF writer's file), the selection that
// the dialog's fields give (codes read as numbers, a department with an apostrophe as one
// value), the notes reports and the commission sheets of every listed job order.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/data/yeartables.h"
#include "joborders/frmSqlComm.h"
#include "pickers/frmSeekCF.h"
#include "pickers/frmSqlXX.h"
#include "pickers/stmpprs.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/report/template.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "print/frmSModST.h"
#include "tests/joborders/job_window.h"
#include "tests/print/pdf_lines.h"
#include "tests/support/modal_show.h"
#include "tests/support/shown_reports.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
namespace pp = platform::print;
using Fill = std::function<void(pickers::frmSqlXX&)>;

class JobOrderPrint : public testsupport::JobOrderWindowTest {
 protected:
  void TearDown() override {
    testsupport::takeShownReports();
    pp::currentPrinter().KillDoc();
    pp::setFixedPrinters(std::nullopt);
    JobOrderWindowTest::TearDown();
  }

  // An operator of the operators' register, with their department.
  qlonglong addOperator(const QString& name, const QString& department) {
    auto articoli = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
    articoli->Execute("INSERT INTO tbOperat (NOMINATIVO, REPARTO) VALUES (?, ?)",
                      {name, department});
    QSqlQuery q = articoli->exec("SELECT MAX(CODICE) FROM tbOperat");
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  void addRow(const char* base, qlonglong job, const char* type, const QString& description,
              const QString& centre, qlonglong op, const QString& delivery, int run = 0) {
    commesse->Execute("INSERT INTO " + table(base) +
                          " (NUMERO_DOC, TIPO, CODICE, DESCRIZION, QUANTITA, QUANTITA2, RUN, "
                          "ESCL, DATACONS, CODCENTRO, CODICE_OPER) "
                          "VALUES (?, ?, ?, ?, 2, 2, ?, 0, ?, ?, ?)",
                      {job, QLatin1String(type), description.left(6), description, run, delivery,
                       centre, op > 0 ? QVariant(op) : QVariant()});
  }

  // The print asked for with the tool (or F8 on the focused window), the dialog filled by
  // `fill` and confirmed with its preview: the reports shown.
  QList<testsupport::ShownReport> print(const Fill& fill, bool key = false) {
    dialogTitle.clear();
    testsupport::whenModalShown<pickers::frmSqlXX>([this, fill](pickers::frmSqlXX& d) {
      dialogTitle = d.windowTitle();
      fill(d);
      if (d.isVisible()) d.Anteprima();
    });
    if (key) {
      window->activateWindow();
      window->setFocus();
      QTest::keyClick(window, Qt::Key_F8);
    } else {
      testsupport::click(tool("Stampa"));
    }
    testsupport::settle();
    return testsupport::takeShownReports();
  }
  // The print through a module: its print dialog, each time it shows, sends the module to the
  // printer (F8); the printed lines of the PDF writer's file `pdf`.
  QString printModule(const QString& pdf, const Fill& fill) {
    // A paper printer "Ufficio" whose pages land in `pdf`.
    const auto entry = [](const char* name) {
      return pp::PrinterEntry{QLatin1String(name), QStringLiteral("drv"), true, false,
                              QLatin1String(name) == QLatin1String(pp::kPdfDriverName)};
    };
    pp::setFixedPrinters(QList<pp::PrinterEntry>{entry("Ufficio"), entry("PDFCreator")});
    pp::currentPrinter().select(entry("PDFCreator"));
    pp::currentPrinter().setPdfOutput(pdf);
    pp::currentPrinter().select(entry("Ufficio"));
    QTimer player;
    player.setInterval(10);
    QObject::connect(&player, &QTimer::timeout, [] {
      if (auto* w = qobject_cast<print::frmSModST*>(QApplication::activeModalWidget()))
        QTest::keyClick(w, Qt::Key_F8);
    });
    player.start();
    print(fill);
    player.stop();
    pp::currentPrinter().KillDoc();
    QStringList lines;
    for (const printtest::PageLines& page : printtest::pdfPageLines(pdf))
      for (const QString& l : page) lines << l;
    return lines.join('\n');
  }
  // A report of the personal catalogue chosen in the dialog's "Stampa Pers.".
  static void choosePersonal(pickers::frmSqlXX& d, const QString& name) {
    ui::Tool* personal = d.tool("Stampa Pers.");
    ASSERT_TRUE(personal->visible());
    auto* box = qobject_cast<QComboBox*>(personal->widget());
    ASSERT_NE(box, nullptr);
    const int at = box->findText(name);
    ASSERT_GE(at, 1);
    box->setCurrentIndex(at);
    Q_EMIT box->activated(at);
    testsupport::settle();
  }
  // The picker a button opens: its title, and the row of `key` confirmed in it.
  static void pick(QPushButton* button, const QString& key, QString& title) {
    testsupport::whenModalShown<pickers::frmSeekCF>(
        [key, &title](pickers::frmSeekCF& p) {
          title = p.windowTitle();
          p.DatSeekCF->recordset()->Find(key);
          p.confirm();
        },
        20);
    testsupport::click(button);
  }
  static QStringList among(const testsupport::ShownReport& r, const QStringList& words) {
    return testsupport::shownAmong(r, words);
  }
  static QString yearAhead() {
    return core::session().DataLogin.left(4) +
           QStringLiteral("%1").arg((core::session().AnnoSuff.toInt() + 1) % 100, 2, 10,
                                    QLatin1Char('0'));
  }

  QString dialogTitle;
};

// The job orders every case prints from: two job orders of two customers with article and
// labour rows of two work centres and three operators; one row, done, is delivered next year;
// the second job order is fulfilled.
class JobOrderPrintCases : public JobOrderPrint {
 protected:
  void SetUp() override {
    JobOrderPrint::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const QString today = core::session().DataLogin;
    const qlonglong amico = addOperator("ROSSI", "D'AMICO SRL");
    const qlonglong damico = addOperator("VERDI", "DAMICO");
    const qlonglong other = addOperator("NERI", "MONTAGGIO");
    alfa = addJobOrder("COMMESSA ALFA", {{"CODICE_CF", 12}, {"NOMIN_CF", "CLIENTE DODICI"}});
    addRow("tbComm", alfa, "A", "VITE ALFA", "12", amico, today);
    addRow("tbComm", alfa, "L", "TORNITURA ALFA", "3", damico, yearAhead(), 1);
    beta = addJobOrder("COMMESSA BETA", {{"NUMERO", 2}, {"CODICE_CF", 7}, {"EVASO", "SI"}});
    addRow("tbComm", beta, "A", "DADO BETA", "12", other, today);
    addRow("tbComm", beta, "L", "FRESATURA BETA", "3", amico, today);
    operatorAmico = amico;
  }
  qlonglong alfa = 0, beta = 0, operatorAmico = 0;
  const QStringList rows{"VITE ALFA", "TORNITURA ALFA", "DADO BETA", "FRESATURA BETA"};
  QStringList sortedRows() const {
    QStringList out = rows;
    out.sort();
    return out;
  }
};

// Each option of each tab prints its report over the rows its fields select: a code typed
// "0012" is the customer 12 with "Dettaglio completo" and the work centre 12 otherwise; the
// operator and the department select the rows' operators (a department is a prefix, its
// apostrophe part of it); on the card only the job order shown, and with "Dettaglio completo"
// only its rows of the period.
TEST_P(JobOrderPrintCases, EachOptionPrintsItsReportOverItsSelection) {
  ASSERT_NE(open(), nullptr);
  struct Case {
    const char* name;
    int tab;
    int option;
    const char* code;
    const char* department;
    bool withOperator;
    bool variant;
    const char* report;
    QStringList expected;
    int state = -1;              // the state list's entry chosen; -1 as the dialog sets it
    const char* customer2 = "";  // the second customer, as its search button writes it
  };
  const Case cases[] = {
      {"complete detail, every job order", 0, 1, "", "", false, false, "comm1.rpt", sortedRows()},
      {"complete detail, customer 0012",
       0,
       1,
       "0012",
       "",
       false,
       false,
       "comm1.rpt",
       {"TORNITURA ALFA", "VITE ALFA"}},
      {"labour by operator, centre 0012",
       0,
       2,
       "0012",
       "",
       false,
       false,
       "commlavoper.rpt",
       {"DADO BETA", "VITE ALFA"}},
      {"labour by operator, second layout", 0, 2, "", "", false, true, "commlavoper1.rpt",
       sortedRows()},
      {"work states, centre 3",
       0,
       3,
       "3",
       "",
       false,
       false,
       "commstati.rpt",
       {"FRESATURA BETA", "TORNITURA ALFA"}},
      {"by goods group, centre 3",
       0,
       7,
       "3",
       "",
       false,
       false,
       "commgrpmrc.rpt",
       {"FRESATURA BETA", "TORNITURA ALFA"}},
      {"by category", 0, 8, "", "", false, false, "commcateg.rpt", sortedRows()},
      {"department D'AMICO",
       0,
       2,
       "",
       "D'AMICO",
       false,
       false,
       "commlavoper.rpt",
       {"FRESATURA BETA", "VITE ALFA"}},
      {"operator", 0, 10, "", "", true, false, "commlistaal.rpt", {"FRESATURA BETA", "VITE ALFA"}},
      {"card, complete detail of the period",
       1,
       1,
       "",
       "",
       false,
       false,
       "comm1.rpt",
       {"VITE ALFA"}},
      {"card, articles only", 1, 2, "", "", false, false, "comm2.rpt", {"VITE ALFA"}},
      {"card, labour only", 1, 3, "", "", false, false, "comm3.rpt", {"TORNITURA ALFA"}},
      {"card, articles and labour, done rows",
       1,
       10,
       "",
       "",
       false,
       false,
       "commlistaal.rpt",
       {"TORNITURA ALFA"},
       1},
      {"card, articles and labour, open rows",
       1,
       10,
       "",
       "",
       false,
       false,
       "commlistaal.rpt",
       {"VITE ALFA"},
       0},
      {"hours difference of the fulfilled",
       0,
       6,
       "",
       "",
       false,
       false,
       "commorediff.rpt",
       {"DADO BETA", "FRESATURA BETA"},
       1},
      {"articles and labour of a second customer, the department left out",
       0,
       10,
       "",
       "",
       false,
       false,
       "commlistaal.rpt",
       {"DADO BETA", "FRESATURA BETA"},
       -1,
       "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    moveTo(alfa);
    clickTab(c.tab);
    const QList<testsupport::ShownReport> shown = print([&](pickers::frmSqlXX& d) {
      d.options()[c.option - 1]->click();
      // The code as its search button writes it.
      if (*c.code) d.MaskEdBox5->setText(QString::fromUtf8(c.code));
      if (*c.department) {
        ASSERT_TRUE(d.MaskEdBox6->isEnabled());
        testsupport::focusAndType(d.MaskEdBox6, QString::fromUtf8(c.department));
      }
      if (c.withOperator) d.Text3->setText(QString::number(operatorAmico));
      if (c.state >= 0) {
        ASSERT_TRUE(d.Combo1->isEnabled());
        d.Combo1->setCurrentIndex(c.state);
      }
      if (*c.customer2) {
        d.Text2->setText(QString::fromUtf8(c.customer2));
        d.MaskEdBox6->setText("D'AMICO");
      }
      if (c.variant) {
        ASSERT_TRUE(d.Check1->isEnabled());
        testsupport::click(d.Check1);
      }
    });
    EXPECT_EQ(dialogTitle, msg(1369));
    ASSERT_EQ(shown.size(), 1) << testsupport::boxTexts().join("|").toStdString();
    EXPECT_TRUE(shown[0].report.endsWith(QLatin1String(c.report))) << shown[0].report.toStdString();
    EXPECT_EQ(among(shown[0], rows), c.expected);
    clickTab(0);
  }
}

// The list's goods group ("Gruppo") selects the job orders of the labour and state lists only.
TEST_P(JobOrderPrintCases, TheListsGoodsGroupSelectsTheLabourAndStateLists) {
  started.inst->open(core::session().PathAltro + "VARIE.mdf")
      ->Execute("INSERT INTO tbGrpMrc (TIPO) VALUES ('MECC')");
  commesse->Execute("UPDATE " + table("tbCom") + " SET GRUPPO_MRC = 'MECC' WHERE NUMERO_DOC = ?",
                    {alfa});
  ASSERT_NE(open(), nullptr);
  choose(tool("Gruppo"), "MECC");
  struct Case {
    int option;
    const char* report;
    QStringList expected;
  };
  for (const Case& c : {Case{2, "commlavoper.rpt", {"TORNITURA ALFA", "VITE ALFA"}},
                        Case{3, "commstati.rpt", {"TORNITURA ALFA", "VITE ALFA"}},
                        Case{8, "commcateg.rpt", sortedRows()}}) {
    SCOPED_TRACE(c.option);
    const QList<testsupport::ShownReport> shown =
        print([&](pickers::frmSqlXX& d) { d.options()[c.option - 1]->click(); });
    ASSERT_EQ(shown.size(), 1) << testsupport::boxTexts().join("|").toStdString();
    EXPECT_TRUE(shown[0].report.endsWith(QLatin1String(c.report)));
    EXPECT_EQ(among(shown[0], rows), c.expected);
  }
}

// "Dettaglio completo" on the list passes the period only to the report's heading: every job
// order of the list prints, rows of any date included, under the period typed.
TEST_P(JobOrderPrintCases, TheListsCompleteDetailShowsThePeriodOnly) {
  ASSERT_NE(open(), nullptr);
  const QList<testsupport::ShownReport> shown = print([](pickers::frmSqlXX& d) {
    d.Opt1->click();
    d.MaskEdBox1->setText(QString());
    d.MaskEdBox2->setText("311299");
  });
  ASSERT_EQ(shown.size(), 1) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_EQ(among(shown[0], rows), sortedRows()) << shown[0].texts.join("|").toStdString();
  // An empty from-date is day zero of the calendar.
  EXPECT_TRUE(shown[0].texts.contains("30/12/1899")) << shown[0].texts.join("|").toStdString();
  EXPECT_TRUE(shown[0].texts.contains("31/12/1999"));
}

// F8 opens the same dialog on the list and on the card; leaving it with Esc prints nothing and
// leaves the window as it was.
TEST_P(JobOrderPrintCases, F8OpensTheDialogAndEscPrintsNothing) {
  ASSERT_NE(open(), nullptr);
  EXPECT_TRUE(tool("Stampa")->enabled());
  for (int tab : {0, 1}) {
    SCOPED_TRACE(tab);
    moveTo(alfa);
    clickTab(tab);
    const QList<testsupport::ShownReport> shown =
        print([](pickers::frmSqlXX& d) { QTest::keyClick(&d, Qt::Key_Escape); }, true);
    EXPECT_EQ(dialogTitle, msg(1369));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(window->SSTab1->Tab(), tab);
    EXPECT_EQ(window->currentNumber(), alfa);
    const QList<testsupport::ShownReport> printed =
        print([](pickers::frmSqlXX& d) { d.Opt1->click(); }, true);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].report.endsWith("comm1.rpt"));
    clickTab(0);
  }
}

// A personal report of the catalogue prints with the dialog's conditions but never the work
// centre's: the code field is the customer there.
TEST_P(JobOrderPrintCases, APersonalReportLeavesTheWorkCentreOut) {
  auto imp = started.inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
  imp->Execute(
      "INSERT INTO tbStamp (NUMERO, NOME, TIPOSW, TIPOMOD, SCHEDA, DATESTAMP, FILERPT) "
      "VALUES (1, 'COMMESSE PERSONALI', 2, 4, 0, 0, 'STAMPE\\Comm1.rpt')");
  // The catalogue entry reads the job orders and their rows of the working year.
  for (const char* t : {"tbCom", "tbComm"})
    imp->Execute(
        "INSERT INTO tbStampp (NUMERO, SQZ, TIPO, VALORE, ANNO, TBFILE, TBFILE1) "
        "VALUES (1, ?, 'D', 'COMMESSE', 1, ?, ?)",
        {QString(t).size(), QLatin1String(t), QLatin1String(t)});
  ASSERT_NE(open(), nullptr);
  const QList<testsupport::ShownReport> shown = print([](pickers::frmSqlXX& d) {
    ASSERT_TRUE(d.tool("Stampa Pers.")->visible());
    d.tool("Stampa Pers.")->setListIndex(1);
    pickers::StampaPersChosen(d);
    d.MaskEdBox5->setText("12");
  });
  ASSERT_EQ(shown.size(), 1) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_TRUE(shown[0].report.endsWith("comm1.rpt"));
  // The job order of customer 12 with all its rows: with a work-centre condition only the
  // rows of centre 12 would print.
  EXPECT_EQ(among(shown[0], rows), QStringList({"TORNITURA ALFA", "VITE ALFA"}));
}

// A personal report asking for the customer and the agent, as the catalogue window keeps one:
// its fields named with the yes word of the user's language; it reads the job orders and
// their rows of the year it is given. Its template is the user's own: the complete detail with
// the job orders' agent and abroad flag besides, which the catalogue's conditions name.
// The text of entry `code` of coded list `list` in the user's language.
QString codedEntry(int list, int code) {
  QString text, codeText;
  return core::ElabLingArt(list, text, codeText, code);
}

void addPersonalReport(const platform::db::ConnectionPtr& imp, const char* from = "Comm1",
                       const char* header = "tbCom", const char* rows = "tbComm") {
  const QString yesWord = codedEntry(11, 1);
  const QString folder = core::session().PathCondivisa + "STAMPE\\";
  QFile base(platform::fs::nativePath(folder + from + ".rpt"));
  ASSERT_TRUE(base.open(QIODevice::ReadOnly));
  QString layout = QString::fromUtf8(base.readAll());
  const qsizetype at = layout.indexOf("<column name=\"CODICE_CF\"/>");
  ASSERT_GE(at, 0);
  layout.insert(at, "<column name=\"CODICE_AG\"/><column name=\"ESTERO\"/>");
  const QString file = QLatin1String(from) + "Cliente.rpt";
  QFile own(platform::fs::nativePath(folder + file));
  ASSERT_TRUE(own.open(QIODevice::WriteOnly));
  own.write(layout.toUtf8());
  own.close();
  imp->Execute(
      "INSERT INTO tbStamp (NUMERO, NOME, TIPOSW, TIPOMOD, SCHEDA, DATESTAMP, FILERPT, RICNOM, "
      "RICAG) VALUES (2, 'COMMESSE PER CLIENTE', 2, 4, 0, 0, ?, ?, ?)",
      {QString("STAMPE\\" + file), yesWord, yesWord});
  int sqz = 0;
  for (const char* t : {header, rows})
    imp->Execute(
        "INSERT INTO tbStampp (NUMERO, SQZ, TIPO, VALORE, ANNO, TBFILE, TBFILE1) "
        "VALUES (2, ?, 'D', 'COMMESSE', 1, ?, ?)",
        {++sqz, QLatin1String(t), QLatin1String(t)});
}

// A personal report chosen in "Stampa Pers." of the job orders' dialog: the code button picks
// among the customers, the second button among the agents, the state list holds the job-order
// states, and the report prints only the job orders of the customer, the agent or the state
// chosen (all their rows: no work-centre or operator condition of the window's own prints).
TEST_P(JobOrderPrintCases, APersonalReportSelectsByTheCustomerAgentAndStateChosen) {
  auto clienti = started.inst->open(core::session().PathDitta + "CLIENTI.mdf");
  clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (12, 'CLIENTE DODICI')");
  clienti->Execute("INSERT INTO tbAgenti (NOMINATIVO) VALUES ('AGENTE DI BETA')");
  QSqlQuery q = clienti->exec("SELECT MAX(CODICE_AG) FROM tbAgenti");
  ASSERT_TRUE(q.next());
  const qlonglong agent = q.value(0).toLongLong();
  commesse->Execute("UPDATE " + table("tbCom") + " SET CODICE_AG = ? WHERE NUMERO_DOC = ?",
                    {agent, beta});
  addPersonalReport(started.inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf"));
  const QString yes = codedEntry(10, 1);
  struct Case {
    const char* name;
    std::function<void(pickers::frmSqlXX&, QString&)> fill;
    QString pickerTitle;  // of the picker the fill opens
    QStringList printed;
  };
  const Case cases[] = {
      {"the customer picked",
       [&](pickers::frmSqlXX& d, QString& title) {
         pick(d.Command3, "CODICE = 12", title);
         EXPECT_EQ(d.MaskEdBox5->Text().trimmed(), "12");
       },
       msg(939),
       {"TORNITURA ALFA", "VITE ALFA"}},
      {"the agent picked",
       [&](pickers::frmSqlXX& d, QString& title) {
         pick(d.Command6, "CODICE_AG = " + QString::number(agent), title);
         EXPECT_EQ(d.Text3->text().trimmed(), QString::number(agent));
       },
       msg(1112),
       {"DADO BETA", "FRESATURA BETA"}},
      {"the state chosen",
       [&](pickers::frmSqlXX& d, QString&) {
         ASSERT_TRUE(d.Combo1->isEnabled());
         const int at = d.Combo1->findText(yes);
         ASSERT_GE(at, 0) << yes.toStdString();
         d.Combo1->setFocus();
         d.Combo1->setCurrentIndex(at);
       },
       QString(),
       {"DADO BETA", "FRESATURA BETA"}},
  };
  ASSERT_NE(open(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString pickerTitle;
    const QList<testsupport::ShownReport> shown = print([&](pickers::frmSqlXX& d) {
      choosePersonal(d, "COMMESSE PER CLIENTE");
      c.fill(d, pickerTitle);
    });
    EXPECT_EQ(pickerTitle, c.pickerTitle);
    ASSERT_EQ(shown.size(), 1) << testsupport::boxTexts().join("|").toStdString();
    EXPECT_TRUE(shown[0].report.endsWith("comm1cliente.rpt")) << shown[0].report.toStdString();
    EXPECT_EQ(among(shown[0], rows), c.printed);
  }
}

// The quotes' dialog offers the same personal reports: the code button picks among the
// customers and the report prints only the quotes of the customer picked.
TEST_P(JobOrderPrint, APersonalReportOfTheQuotesSelectsTheCustomerPicked) {
  auto clienti = started.inst->open(core::session().PathDitta + "CLIENTI.mdf");
  clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (12, 'CLIENTE DODICI')");
  const QString today = core::session().DataLogin;
  const qlonglong twelve = addJobOrder("PREVENTIVO DODICI", {{"CODICE_CF", 12}}, "tbPrv");
  addRow("tbPrvv", twelve, "A", "BULLONE DODICI", "1", 0, today);
  const qlonglong seven = addJobOrder("PREVENTIVO SETTE", {{"CODICE_CF", 7}}, "tbPrv");
  addRow("tbPrvv", seven, "A", "DADO SETTE", "1", 0, today);
  addPersonalReport(started.inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf"), "Prev1",
                    "tbPrv", "tbPrvv");
  ASSERT_NE(open("Preventivi Produz.", "Tremilauno"), nullptr);
  QString pickerTitle;
  const QList<testsupport::ShownReport> shown = print([&](pickers::frmSqlXX& d) {
    choosePersonal(d, "COMMESSE PER CLIENTE");
    pick(d.Command3, "CODICE = 12", pickerTitle);
  });
  EXPECT_EQ(pickerTitle, msg(939));
  ASSERT_EQ(shown.size(), 1) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_TRUE(shown[0].report.endsWith("prev1cliente.rpt")) << shown[0].report.toStdString();
  EXPECT_EQ(among(shown[0], {"BULLONE DODICI", "DADO SETTE"}), QStringList{"BULLONE DODICI"});
}

// The list's full screen prints the listed job orders with the window's captions.
TEST_P(JobOrderPrintCases, TheFullScreenPrintsTheListedJobOrders) {
  ASSERT_NE(open(), nullptr);
  const QList<testsupport::ShownReport> shown =
      print([](pickers::frmSqlXX& d) { d.Opt5->click(); });
  ASSERT_EQ(shown.size(), 1) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_TRUE(shown[0].report.endsWith("commvidcompl.rpt"));
  EXPECT_EQ(among(shown[0], {"COMMESSA ALFA", "COMMESSA BETA"}),
            QStringList({"COMMESSA ALFA", "COMMESSA BETA"}));
  EXPECT_TRUE(shown[0].texts.contains(window->Label7->text().trimmed()))
      << window->Label7->text().toStdString() << shown[0].texts.join("|").toStdString();
}

// After a search the list's statement carries the typed name as a bound value: the full-screen
// print and the commission sheets of the card print the job orders found, and only those.
TEST_P(JobOrderPrintCases, AfterASearchThePrintsTakeTheJobOrdersFound) {
  QTemporaryDir dir;
  ASSERT_NE(open(), nullptr);
  testsupport::whenModalShown<joborders::frmSqlComm>([](joborders::frmSqlComm& d) {
    testsupport::focusAndType(d.MaskEdBox1, "CLIENTE D");
    QTest::keyClick(&d, Qt::Key_F2);
  });
  testsupport::click(tool("Ricerca"));
  ASSERT_EQ(window->DatMov->recordset()->RecordCount(), 1);
  const QList<testsupport::ShownReport> shown =
      print([](pickers::frmSqlXX& d) { d.Opt5->click(); });
  ASSERT_EQ(shown.size(), 1) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_EQ(among(shown[0], {"COMMESSA ALFA", "COMMESSA BETA"}), QStringList{"COMMESSA ALFA"});
  clickTab(1);
  const QString all =
      printModule(dir.filePath("commissioni.pdf"), [](pickers::frmSqlXX& d) { d.Opt9->click(); });
  EXPECT_TRUE(all.contains("VITE ALFA"))
      << all.toStdString() << testsupport::boxTexts().join("|").toStdString();
  EXPECT_FALSE(all.contains("DADO BETA")) << all.toStdString();
}

// The notes reports print the job order's note cut into lines of 254 characters, up to its
// first empty line, and leave the stored note as it was.
TEST_P(JobOrderPrint, NotesPrintTheNoteInLinesAndLeaveItStored) {
  QString words;
  for (int i = 0; words.size() < 300; ++i)
    words += QStringLiteral("L'ORDINE%1 ").arg(i, 2, 10, QLatin1Char('0'));
  const QString note = words.left(299).trimmed() + QStringLiteral("X");
  ASSERT_EQ(note.size(), 300);
  struct Case {
    const char* name;
    QString stored;
    QString first, second;
  };
  QString printed = note;
  printed.replace('\'', '`');
  const Case cases[] = {
      {"300 characters", note, printed.left(254), printed.mid(254)},
      {"an empty line ends it", QStringLiteral("PRIMA RIGA\nSECONDA RIGA\n\nDOPO IL VUOTO"),
       QStringLiteral("PRIMA RIGA SECONDA RIGA"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong job = addJobOrder("COMMESSA CON NOTE", {{"ANNOTAZ2", c.stored}});
    ASSERT_NE(open(), nullptr);
    moveTo(job);
    clickTab(1);
    const QList<testsupport::ShownReport> shown =
        print([](pickers::frmSqlXX& d) { d.Opt6->click(); });
    ASSERT_EQ(shown.size(), 1) << testsupport::boxTexts().join("|").toStdString();
    EXPECT_TRUE(shown[0].report.endsWith("commtestanote.rpt"));
    EXPECT_TRUE(shown[0].texts.contains(c.first)) << shown[0].texts.join("|").toStdString();
    if (!c.second.isEmpty()) {
      EXPECT_TRUE(shown[0].texts.contains(c.second));
    }
    for (const QString& t : shown[0].texts) EXPECT_FALSE(t.contains("DOPO IL VUOTO"));
    QSqlQuery q =
        commesse->exec("SELECT ANNOTAZ2 FROM " + table("tbCom") + " WHERE NUMERO_DOC = ?", {job});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), c.stored);
    testsupport::closeAndDelete(window);
    testsupport::settle();
  }
}

// "Stampa Commissioni" on the card prints the sheet of every listed job order, with its open
// rows delivered in the period; "Stampa Documento" prints the card's job order on module "C".
TEST_P(JobOrderPrintCases, CommissionsPrintEveryListedJobOrder) {
  QTemporaryDir dir;
  ASSERT_NE(open(), nullptr);
  moveTo(alfa);
  clickTab(1);
  const QString all =
      printModule(dir.filePath("commissioni.pdf"), [](pickers::frmSqlXX& d) { d.Opt9->click(); });
  EXPECT_TRUE(all.contains("VITE ALFA"))
      << all.toStdString() << testsupport::boxTexts().join("|").toStdString();
  EXPECT_TRUE(all.contains("DADO BETA")) << all.toStdString();
  EXPECT_TRUE(all.contains("FRESATURA BETA"));
  // Delivered next year: outside the period.
  EXPECT_FALSE(all.contains("TORNITURA ALFA"));
  const QString card =
      printModule(dir.filePath("modulo.pdf"), [](pickers::frmSqlXX& d) { d.Opt4->click(); });
  EXPECT_TRUE(card.contains("VITE ALFA")) << card.toStdString();
  EXPECT_FALSE(card.contains("DADO BETA"));
}

// "Stampa Commissioni" with another year shown in "Anno" prints the sheets of that year's job
// orders with that year's rows, not the rows of the working year's job order of the same key.
TEST_P(JobOrderPrint, CommissionsOfAnotherYearPrintThatYearsRows) {
  const QString working = yy;
  const QString before = QString::number(working.toInt() - 1).rightJustified(2, '0');
  ASSERT_EQ(core::makeYearTables(before), QString());
  // A delivery date inside the period the dialog gives for the year before.
  const QString delivered = core::session().DataLogin.left(4) + before;
  const qlonglong current = addJobOrder("COMMESSA DI QUEST'ANNO");
  addRow("tbComm", current, "A", "RIGA DI QUEST'ANNO", "1", 0, delivered);
  yy = before;
  const qlonglong earlier =
      addJobOrder("COMMESSA DELL'ANNO PRIMA", {{"DATA", QVariant(delivered)}});
  addRow("tbComm", earlier, "A", "RIGA DELL'ANNO PRIMA", "1", 0, delivered);
  yy = working;
  // Both years number their job orders from 1: the same key in both.
  ASSERT_EQ(current, earlier);
  QTemporaryDir dir;
  for (int tab : {0, 1}) {
    SCOPED_TRACE(tab);
    ASSERT_NE(open(), nullptr);
    choose(tool("Anno"), QString::number(2000 + before.toInt()));
    ASSERT_EQ(window->DatMov->recordset()->RecordCount(), 1);
    clickTab(tab);
    const QString sheets = printModule(dir.filePath(QStringLiteral("anno%1.pdf").arg(tab)),
                                       [](pickers::frmSqlXX& d) { d.Opt9->click(); });
    EXPECT_TRUE(sheets.contains("RIGA DELL'ANNO PRIMA"))
        << sheets.toStdString() << testsupport::boxTexts().join("|").toStdString();
    EXPECT_FALSE(sheets.contains("RIGA DI QUEST'ANNO")) << sheets.toStdString();
    testsupport::closeAndDelete(window);
    testsupport::settle();
  }
}

// The quotes: "Videata + dati" prints the text summary on the list and the quote's module "M"
// on the card; "Dettaglio completo" their own report.
TEST_P(JobOrderPrint, QuotesPrintTheirSummaryModuleAndReport) {
  const qlonglong quote = addJobOrder("PREVENTIVO UNO", {}, "tbPrv");
  commesse->Execute("INSERT INTO " + table("tbPrvv") +
                        " (NUMERO_DOC, TIPO, CODICE, DESCRIZION, QUANTITA, QUANTITA2, RUN, "
                        "DATACONS) VALUES (?, 'A', 'BUL', 'BULLONE PREVENTIVO', 1, 1, 0, ?)",
                    {quote, core::session().DataLogin});
  ASSERT_NE(open("Preventivi Produz.", "Tremilauno"), nullptr);
  const QList<testsupport::ShownReport> summary =
      print([](pickers::frmSqlXX& d) { d.Opt2->click(); });
  ASSERT_EQ(summary.size(), 1) << testsupport::boxTexts().join("|").toStdString();
  bool listed = false;
  for (const QString& t : summary[0].texts) listed = listed || t.contains("BULLONE PREVENTIVO");
  EXPECT_TRUE(listed) << summary[0].texts.join("|").toStdString();
  // The list as shown, and with the customers' data under the quotes' title.
  for (QRadioButton* pickers::frmSqlXX::*option :
       {&pickers::frmSqlXX::Opt3, &pickers::frmSqlXX::Opt4}) {
    const QList<testsupport::ShownReport> shownList =
        print([option](pickers::frmSqlXX& d) { (d.*option)->click(); });
    ASSERT_EQ(shownList.size(), 1) << testsupport::boxTexts().join("|").toStdString();
    const bool customers = option == &pickers::frmSqlXX::Opt4;
    EXPECT_TRUE(shownList[0].report.endsWith(customers ? "commvidcompl1.rpt" : "commvidcompl.rpt"));
    EXPECT_TRUE(shownList[0].texts.contains("PREVENTIVO UNO"));
    EXPECT_TRUE(shownList[0].texts.contains(msg(1375)));
  }
  const QList<testsupport::ShownReport> detail =
      print([](pickers::frmSqlXX& d) { d.Opt1->click(); });
  ASSERT_EQ(detail.size(), 1) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_TRUE(detail[0].report.endsWith("prev1.rpt"));
  EXPECT_TRUE(detail[0].texts.contains("BULLONE PREVENTIVO"));
  QTemporaryDir dir;
  moveTo(quote);
  clickTab(1);
  const QString module =
      printModule(dir.filePath("preventivo.pdf"), [](pickers::frmSqlXX& d) { d.Opt2->click(); });
  // Module "M" is the job-order quote's.
  EXPECT_TRUE(module.contains("Preventivo commessa")) << module.toStdString();
  EXPECT_TRUE(module.contains("BULLONE PREVENTIVO"));
}

// Every job-order template of both report folders reads, with the formulas and parameters that
// the prints give it.
TEST_P(JobOrderPrint, EveryJobOrderTemplateReads) {
  const QStringList period{"Form1", "Form2", "Titolo", "Dataa"};
  QStringList notes = period;
  notes << QStringList{"Descrizione", "Prodotto", "QtaRich", "Note", "Note1", "Note2", "Note3"};
  const QStringList listed{"Descriz", "QtaProd", "Titolo"};
  const QStringList parameters{"Commessa", "CodiceCF",  "Centro", "Operatore",
                               "Reparto",  "GruppoMrc", "Stato"};
  struct Expect {
    const char* file;
    QStringList formulas;
    QStringList parameters;
  };
  std::vector<Expect> expected;
  for (const char* f : {"Comm1", "Comm2", "Comm3", "Prev1", "CommLavOper", "CommLavOper1",
                        "CommStati", "CommOreDiff", "CommGrpMrc", "CommCateg", "CommListaAL"})
    expected.push_back({f, period, parameters});
  for (const char* f : {"CommPrevCons", "CommPrevCons1", "CommTestaNote", "CommTestaNote1"})
    expected.push_back({f, notes, parameters});
  for (const char* f : {"CommVidCompl", "CommVidCompl1"}) expected.push_back({f, listed, {}});
  for (const char* folder : {"STAMPE", "STAMPE-US"})
    for (const Expect& e : expected) {
      SCOPED_TRACE(std::string(folder) + "/" + e.file);
      const QString path =
          platform::fs::nativePath(core::session().PathCondivisa + QLatin1String(folder) + "\\" +
                                   QLatin1String(e.file) + ".rpt");
      const platform::report::Template t = platform::report::loadTemplate(path);
      QStringList formulas, params;
      for (const auto& f : t.formulas) formulas << f.name;
      for (const auto& p : t.parameters) params << p.name;
      for (const QString& f : e.formulas) EXPECT_TRUE(formulas.contains(f)) << f.toStdString();
      EXPECT_EQ(params, e.parameters);
    }
}

ZUMEL_BOTH_BACKENDS(JobOrderPrintCases);
ZUMEL_BOTH_BACKENDS(JobOrderPrint);

}  // namespace
