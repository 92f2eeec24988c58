// The contracts window's printing over real contracts of either backend: the print dialog's
// filters by option, the reports CContratti1 to CContratti10 with the selection built from the
// dialog (read back from the PDF of what the viewer shows), the custom options of the company's
// ContrattiPrint file, the list's exports opened by their readers, and the BI tool's right.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "contracts/captions.h"
#include "contracts/frmCCStmp.h"
#include "core/text/dizion.h"
#include "pickers/frmSeekCF.h"
#include "platform/fs/fs.h"
#include "platform/office/docx.h"
#include "platform/office/xlsx.h"
#include "platform/report/render.h"
#include "platform/report/template.h"
#include "platform/report/viewer.h"
#include "platform/ui/maskedbox.h"
#include "print/frmSttpV.h"
#include "print/module.h"
#include "print/stamprpt.h"
#include "tests/contracts/contracts_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/waits.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using contracts::frmCCStmp;
using testsupport::ContractsTest;

const QString kApostrophe = QString(QChar(0x2019));

class ContractPrintTest : public ContractsTest {
 protected:
  void SetUp() override {
    ContractsTest::SetUp();
    if (IsSkipped()) return;
    print::registerModule();
    installReports();
    QFile::remove(platform::fs::nativePath(contracts::contrattiPrintPath()));
  }
  void TearDown() override {
    shownTexts();
    ContractsTest::TearDown();
  }

  // The texts of the reports the viewers show, as the PDF of each one holds them (one text per
  // report, its lines joined by "|"), the viewers closed.
  QStringList shownTexts() {
    QStringList out;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<print::frmSttpV*>(top); v && v->isVisible()) {
        out << v->Text1->text().section(QLatin1Char('\\'), -1) + QStringLiteral(": ") +
                   pdfText(v->CARViewer1->document());
        v->close();
      }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return out;
  }
  QString pdfText(const platform::report::Document& doc) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
      ADD_FAILURE() << "pdftotext is not installed";
      return QString();
    }
    const QString pdf = pdfFolder.filePath(QStringLiteral("report.pdf"));
    EXPECT_TRUE(platform::report::writePdf(doc, pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(testsupport::kChildWaitMs));
    QStringList lines;
    for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split('\n'))
      if (!line.trimmed().isEmpty()) lines << line.simplified();
    return lines.join(QLatin1Char('|'));
  }
  // "Stampa" on the list with `fill` run on the print dialog, which then confirms unless the
  // fill closed it; the reports shown.
  QStringList print(const std::function<void(frmCCStmp&)>& fill) {
    testsupport::whenModalShown<frmCCStmp>([&](frmCCStmp& d) {
      fill(d);
      if (d.isVisible()) d.confirm();
    });
    testsupport::click(tool("Stampa"));
    testsupport::settle();
    return shownTexts();
  }
  static void choose(frmCCStmp& d, int option) { d.Opt[option - 1]->click(); }
  static void writePrintFile(const QByteArray& text) {
    const QString path = platform::fs::nativePath(contracts::contrattiPrintPath());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QTemporaryDir pdfFolder;
};

struct FilterCase {
  int option;
  bool dates, customer, category, state;
  int categoryCaption, stateCaption;
};

// Each option enables the filters it offers, with its captions; option 5 alone has dates (the
// working date) and clears a customer picked under another option; a range with "Dal" after
// "al" gives message 268 and the dialog stays; options 11 to 13 stay "....." without the
// company's file; a cancelled dialog prints nothing.
TEST_P(ContractPrintTest, DialogOffersEachOptionsFilters) {
  clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (31, 'PRODUTTORE SRL')");
  open();
  ASSERT_TRUE(tool("Stampa")->enabled());
  const std::vector<FilterCase> cases = {
      {3, false, true, true, true, 1408, 1409},   {4, false, true, true, true, 1410, 1411},
      {5, true, false, true, true, 1410, 1411},   {6, false, false, true, false, 1408, 1409},
      {7, false, false, true, false, 1410, 1411}, {8, false, false, false, false, 1408, 1409},
      {9, false, false, false, true, 1408, 1409}, {10, false, true, true, true, 1408, 1409}};
  const QStringList shown = print([&](frmCCStmp& d) {
    EXPECT_EQ(d.windowTitle(), core::DizionMsg(1405));
    EXPECT_EQ(d.Opt[8]->toolTip(), "(" + core::DizionMsgFrm(4720, "tbForm") + ", " +
                                       core::DizionMsgFrm(4033, "tbForm") + ")");
    EXPECT_EQ(core::formAperti().find("Duecento"), &d);
    for (int i = 10; i < 13; ++i) {
      EXPECT_EQ(d.Opt[i]->text(), ".....");
      EXPECT_FALSE(d.Opt[i]->isEnabled());
    }
    for (const FilterCase& c : cases) {
      SCOPED_TRACE(c.option);
      choose(d, c.option);
      EXPECT_EQ(d.MaskEdBox1->isEnabled(), c.dates);
      EXPECT_EQ(d.MaskEdBox2->isEnabled(), c.dates);
      EXPECT_EQ(d.Command3->isEnabled(), c.customer);
      EXPECT_EQ(d.Command13->isEnabled(), c.category);
      EXPECT_EQ(d.Combo8->isEnabled(), c.state);
      EXPECT_EQ(d.Combo8->currentIndex(), -1);
      EXPECT_EQ(d.Label3->text(), core::DizionMsg(c.categoryCaption));
      EXPECT_EQ(d.Label45->text(), core::DizionMsg(c.stateCaption));
      EXPECT_EQ(d.MaskEdBox1->ClipText().trimmed(), c.dates ? "151225" : "");
    }
    choose(d, 3);
    testsupport::whenModalShown<pickers::frmSeekCF>(
        [](pickers::frmSeekCF& p) {
          db::Recordset::Ptr rs = p.DatSeekCF->recordset();
          rs->Find("CODICE = 31", 0, db::adSearchForward, db::adBookmarkFirst);
          ASSERT_FALSE(rs->eof());
          QTest::keyClick(p.MaskEdBox2, Qt::Key_F2);
        },
        200);
    testsupport::click(d.Command3);
    EXPECT_EQ(d.Text3->text().trimmed(), "31");
    EXPECT_EQ(d.MaskEdBox3->text().trimmed(), "PRODUTTORE SRL");
    choose(d, 5);
    EXPECT_TRUE(d.Text3->text().isEmpty());
    EXPECT_TRUE(d.MaskEdBox3->text().isEmpty());
    ui::Dialogs::clearShown();
    d.MaskEdBox1->setText("311225");
    d.MaskEdBox2->setText("011225");
    d.confirm();
    EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(268)});
    EXPECT_TRUE(d.isVisible());
    d.cancel();
  });
  EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
  EXPECT_FALSE(core::formAperti().contains("Duecento"));
}

struct ReportCase {
  const char* name;
  int option;
  const char* from;  // "" for none
  const char* to;
  int state;  // -1 none
  const char* category;
  const char* report;
  QStringList shows;
  QStringList hides;
};

// Options 3 to 10 run their report over the company's tables with the selection of the
// dialog: the date range of {@DataCont} with the two date formulas, the producer, the category
// as one text (an apostrophe finds its contracts, an injected condition none), the state of the
// contract (3, 5 to 9) or of the rows (4, 10) and, for 9, the news and invoice-mail condition,
// all joined.
TEST_P(ContractPrintTest, ReportsSelectByTheDialogsChoices) {
  const QString angelo = "D" + kApostrophe + "ANGELO";
  const qlonglong alfa = addContract({{"NOMIN_CF", "ALFA"},
                                      {"STATO0", 0},
                                      {"INVNEWS", 1},
                                      {"DATASCAD", "15122025"},
                                      {"TIPOF0", angelo},
                                      {"CODICE_CFRF1", 31}});
  const qlonglong beta =
      addContract({{"NOMIN_CF", "BETA"}, {"STATO0", 1}, {"INVNEWS", 1}, {"DATASCAD", "20122025"}});
  const qlonglong gamma =
      addContract({{"NOMIN_CF", "GAMMA"}, {"STATO0", 0}, {"INVNEWS", 0}, {"DATASCAD", "10122025"}});
  const qlonglong delta =
      addContract({{"NOMIN_CF", "DELTA"}, {"STATO0", 0}, {"INVNEWS", 1}, {"DATASCAD", "10012026"}});
  const qlonglong omega =
      addContract({{"NOMIN_CF", "OMEGA"}, {"STATO0", 0}, {"INVNEWS", 1}, {"DATASCAD", "16122025"}});
  for (qlonglong n : {alfa, beta, gamma, delta})
    contratti->Execute("INSERT INTO tbEmail (CODICE, EMAIL, SENDFATMAIL) VALUES (?, ?, 1)",
                       {n, QStringLiteral("m%1@example.com").arg(n)});
  contratti->Execute("INSERT INTO tbEmail (CODICE, EMAIL, SENDFATMAIL) VALUES (?, ?, 0)",
                     {omega, QStringLiteral("omega@example.com")});
  const auto row = [&](qlonglong n, const char* code, int state, const char* due) {
    contratti->Execute(
        "INSERT INTO tbElencoServ (NUMERO_DOC, POSIZ, CODICE, DESCRIZION, STATO0, QUANTITA,"
        " PREZZ_VEND, DATASCAD, TIPOF0) VALUES (?, 1, ?, 'SERVIZIO', ?, 2, 10, ?, 'CAT')",
        {n, QLatin1String(code), state, QLatin1String(due)});
  };
  row(alfa, "SRV-A", 1, "01122025");   // a contract in force whose row is not
  row(beta, "SRV-B", 0, "05122025");   // a row in force on a contract that is not
  row(gamma, "SRV-C", 0, "01022026");  // due after the range
  const std::vector<ReportCase> cases = {
      {"news in a range and a state",
       9,
       "011225",
       "311225",
       0,
       "",
       "ccontratti9.rpt",
       {"ALFA", "Dal 01/12/2025 al 31/12/2025", "@example.com"},
       {"BETA", "GAMMA", "DELTA", "OMEGA"}},
      {"rows' state", 4, "", "", 0, "", "ccontratti4.rpt", {"SRV-B", "SRV-C"}, {"SRV-A"}},
      {"contract's state", 3, "", "", 0, "", "ccontratti3.rpt", {"ALFA", "GAMMA"}, {"BETA"}},
      {"rows due for renewal",
       5,
       "011225",
       "311225",
       -1,
       "",
       "ccontratti5.rpt",
       {"SRV-A", "SRV-B"},
       {"SRV-C"}},
      {"category with an apostrophe",
       6,
       "",
       "",
       -1,
       "D'ANGELO",
       "ccontratti6.rpt",
       {"ALFA"},
       {"BETA", "GAMMA"}},
      {"category that tries a condition",
       6,
       "",
       "",
       -1,
       "x' Or 'a' = 'a",
       "ccontratti6.rpt",
       {},
       {"ALFA", "BETA", "GAMMA", "DELTA"}},
      {"sums of the rows' codes in force",
       10,
       "",
       "",
       0,
       "",
       "ccontratti10.rpt",
       {"SRV-B", "SRV-C"},
       {"SRV-A"}},
  };
  open();
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    const QStringList shown = print([&](frmCCStmp& d) {
      choose(d, c.option);
      d.MaskEdBox1->setText(QLatin1String(c.from));
      d.MaskEdBox2->setText(QLatin1String(c.to));
      if (c.state >= 0) d.Combo8->setCurrentIndex(c.state);
      d.Text6->setText(QString::fromUtf8(c.category));
    });
    EXPECT_TRUE(testsupport::boxTexts().isEmpty())
        << testsupport::boxTexts().join("|").toStdString();
    ASSERT_EQ(shown.size(), 1);
    const QString& text = shown[0];
    EXPECT_TRUE(text.startsWith(QLatin1String(c.report))) << text.toStdString();
    for (const QString& s : c.shows)
      EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();
    for (const QString& s : c.hides)
      EXPECT_FALSE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();
  }
  EXPECT_EQ(count("tbContratti"), 5);
}

// Options 1 and 2 print the window's lists as they stand; option 2 with every service row.
TEST_P(ContractPrintTest, ScreenOptionsPrintTheWindowsLists) {
  const qlonglong alfa = addContract({{"NOMIN_CF", "ALFA"}, {"RIFCONTR", "R-ALFA"}});
  const qlonglong beta = addContract({{"NOMIN_CF", "BETA"}, {"RIFCONTR", "R-BETA"}});
  for (const auto& [n, code] :
       {std::pair{alfa, "SRV-1"}, std::pair{alfa, "SRV-2"}, std::pair{beta, "SRV-3"}})
    contratti->Execute(
        "INSERT INTO tbElencoServ (NUMERO_DOC, POSIZ, CODICE, DESCRIZION) VALUES (?, 1, ?, 'X')",
        {n, QLatin1String(code)});
  open();
  // "Stampa" confirms as "Anteprima" does: the same viewer; the close box prints nothing.
  QStringList shown = print([](frmCCStmp& d) {
    choose(d, 1);
    testsupport::click(d.ActiveBar21->tool(core::kBand, "Stampa"));
  });
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith("ccontratti1.rpt")) << shown[0].toStdString();
  for (const char* s : {"R-ALFA", "ALFA", "R-BETA", "BETA"}) EXPECT_TRUE(shown[0].contains(s));
  EXPECT_TRUE(print([](frmCCStmp& d) {
                choose(d, 1);
                d.close();
              }).isEmpty());
  shown = print([](frmCCStmp& d) { choose(d, 2); });
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith("ccontratti2.rpt")) << shown[0].toStdString();
  for (const char* s : {"R-ALFA", "R-BETA", "SRV-1", "SRV-2", "SRV-3"})
    EXPECT_TRUE(shown[0].contains(s)) << s << " in " << shown[0].toStdString();
  // On the card "Stampa" prints the window's image after message 118.
  moveTo(alfa);
  window->SSTab1->setTab(1);
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  testsupport::click(tool("Stampa"));
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(118)});
}

struct PrintFileCase {
  const char* name;
  const char* file;
  QStringList captions;  // options 11 to 13
  QStringList reports;   // their tooltips
};

// ContrattiPrint: the last dash of a line splits caption and report; comment lines do not count
// and a fourth line is ignored; a line without a dash leaves its option as designed.
TEST_P(ContractPrintTest, ContrattiPrintConfiguresTheCustomOptions) {
  const std::vector<PrintFileCase> cases = {
      {"caption, blank, dash, blank, report",
       "Scaduti - Scaduti.rpt\n",
       {"Scaduti ", ".....", "....."},
       {"Scaduti.rpt", "", ""}},
      {"a dash inside the report name",
       "Elenco - Rep- B.rpt\r\n",
       {"Elenco - Rep", ".....", "....."},
       {"B.rpt", "", ""}},
      {"comments, a line without a dash and a fourth line",
       "# primo commento\n#secondo\nUno - A.rpt\nsenza trattino\n# ancora\nTre - C.rpt\n"
       "Quattro - D.rpt\n",
       {"Uno ", ".....", "Tre "},
       {"A.rpt", "", "C.rpt"}},
  };
  for (const PrintFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    writePrintFile(c.file);
    frmCCStmp d;
    contracts::ElabPrint(&d);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(d.Opt[10 + i]->text(), c.captions[i]);
      EXPECT_EQ(d.Opt[10 + i]->toolTip(), c.reports[i]);
      EXPECT_EQ(d.Opt[10 + i]->isEnabled(), !c.reports[i].isEmpty());
    }
  }
  // Outside Italy the "-US" file is read.
  core::session().IsoPaese = "US";
  EXPECT_TRUE(contracts::contrattiPrintPath().endsWith("ContrattiPrint-US.ini"));
  {
    frmCCStmp d;
    contracts::ElabPrint(&d);
    EXPECT_FALSE(d.Opt[10]->isEnabled());
  }
  core::session().IsoPaese = "IT";

  // A configured option runs its report over the list; a missing one gives message 581.
  writePrintFile(
      "Lista - CContratti1.rpt\nManca - Manca.rpt\nFuori - ..\\STAMPE\\CContratti1.rpt\n");
  addContract({{"NOMIN_CF", "ALFA"}, {"RIFCONTR", "R-ALFA"}});
  open();
  QStringList shown = print([](frmCCStmp& d) {
    EXPECT_EQ(d.Opt[10]->text(), "Lista ");
    choose(d, 11);
  });
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains("R-ALFA")) << shown[0].toStdString();
  ui::Dialogs::clearShown();
  shown = print([](frmCCStmp& d) { choose(d, 12); });
  EXPECT_TRUE(shown.isEmpty());
  ASSERT_EQ(testsupport::boxTexts().size(), 1);
  EXPECT_TRUE(testsupport::boxTexts()[0].startsWith(core::DizionMsg(581)));
  // A report outside the reports folder is not run, even where a template lies there.
  ui::Dialogs::clearShown();
  shown = print([](frmCCStmp& d) { choose(d, 13); });
  EXPECT_TRUE(shown.isEmpty());
  ASSERT_EQ(testsupport::boxTexts().size(), 1);
  EXPECT_TRUE(testsupport::boxTexts()[0].startsWith(core::DizionMsg(581)));
}

// The exports write the list through CContratti1 into the documents folder, read back by the
// Word, Excel and HTML readers; "BI" without the right of area 1 is refused.
TEST_P(ContractPrintTest, ExportsWriteTheListAndBiAsksTheRight) {
  addContract({{"NOMIN_CF", "ALFA"}, {"RIFCONTR", "R-ALFA"}});
  addContract({{"NOMIN_CF", QString("D" + kApostrophe + "ANGELO")}, {"RIFCONTR", "R-DANG"}});
  open();
  const QDir folder(platform::fs::nativePath(print::reportDocumentsFolder()));
  for (const char* t : {"Exp. Word", "Exp. Excel", "Exp. Html"}) {
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    ASSERT_TRUE(tool(t)->enabled()) << t;
    testsupport::click(tool(t));
    EXPECT_EQ(testsupport::boxTexts().size(), 1) << t;
  }
  platform::office::DocxDocument word;
  QString error;
  ASSERT_TRUE(word.open(folder.filePath("CContratti1.docx"), &error)) << error.toStdString();
  for (const char* s : {"R-ALFA", "ALFA", "R-DANG", "ANGELO"})
    EXPECT_TRUE(word.text().contains(QString::fromUtf8(s))) << s;
  platform::office::XlsxWorkbook book;
  ASSERT_TRUE(book.open(folder.filePath("CContratti1.xlsx"), &error)) << error.toStdString();
  platform::office::XlsxSheet* sheet = book.sheet(book.sheetNames().value(0));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->lastRow(), 3);
  QStringList names;
  for (int r = 2; r <= 3; ++r)
    for (int c = 1; c <= 6; ++c) names << sheet->value(r, c).text;
  EXPECT_TRUE(names.contains("R-ALFA")) << names.join("|").toStdString();
  EXPECT_TRUE(names.contains("D" + kApostrophe + "ANGELO")) << names.join("|").toStdString();
  QFile html(folder.filePath("CContratti1.html"));
  ASSERT_TRUE(html.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(html.readAll());
  EXPECT_TRUE(page.contains("<td>R-ALFA</td>")) << page.toStdString();
  EXPECT_TRUE(page.contains("R-DANG")) << page.toStdString();

  auto ditte = inst->open(core::session().PathAltro + "DITTE.mdf");
  ditte->Execute("INSERT INTO tbUtenti (SW, NOMINATIVO, C1) VALUES (4, 'LUCIA', 0)");
  core::session().NomeUtente = QStringLiteral("LUCIA");
  ui::Dialogs::clearShown();
  testsupport::click(tool("BI"));
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(140)});
  core::session().NomeUtente = QStringLiteral("ADMIN").leftJustified(15);
}

// Every contract template of both report folders reads, and each of 3 to 10 has the formula
// {@DataCont} and the two date formulas the print fills.
TEST_P(ContractPrintTest, EveryContractTemplateReads) {
  const core::Session& s = core::session();
  int read = 0;
  for (const char* folder : {"STAMPE", "STAMPE-US"}) {
    const QDir dir(platform::fs::nativePath(s.PathCondivisa + folder + "\\"));
    for (int n = 1; n <= 10; ++n) {
      const QString name = QStringLiteral("CContratti%1.rpt").arg(n);
      SCOPED_TRACE(QString(folder + QStringLiteral("/") + name).toStdString());
      ASSERT_TRUE(dir.exists(name));
      platform::report::Template t;
      ASSERT_NO_THROW(t = platform::report::loadTemplate(dir.filePath(name)));
      QStringList formulas;
      for (const auto& f : t.formulas) formulas << f.name;
      if (n >= 3) {
        EXPECT_EQ(formulas, (QStringList{"DataCont", "Form1", "Form2"}));
      }
      ++read;
    }
  }
  EXPECT_EQ(read, 20);
}

ZUMEL_BOTH_BACKENDS(ContractPrintTest);

}  // namespace
