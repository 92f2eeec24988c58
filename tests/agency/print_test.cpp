// The resources' print menu as a user works it from the resources window's "Stampa": the
// company reports of the agency print file, the list report, the registration form and the
// text export of the listed resources.

#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include "agency/resourceprint.h"
#include "pickers/frmSqlXX.h"
#include "platform/fs/fs.h"
#include "platform/office/docx.h"
#include "tests/agency/agency_fixture.h"
#include "tests/support/shown_reports.h"
#include "tests/support/stand_in.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using testsupport::AgencyTest;
using testsupport::boxTexts;
using testsupport::click;
using testsupport::settle;

QByteArray ansi(const QString& text) {
  QByteArray out;
  for (QChar c : text) out.append(c.unicode() < 256 ? char(c.unicode()) : '?');
  return out;
}

// Of the print file's lines only the first five with a caption and a bare report name are
// offered; comments and lines without "--" take no place; blanks around "--" stay.
TEST(AgencyPrintFile, OnlyTheFirstFiveBareReportNamesAreOffered) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("AgenziaPrint.ini");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      ansi("# reports of the company\r\n"
           "no separator here\r\n"
           "Elenco per città--Citta.rpt\r\n"
           "Sedi -- Sedi.rpt\r\n"
           "Fuori--../x.rpt\r\n"
           "Altrove--C:\\REPORT\\y.rpt\r\n"
           "Sotto--sub/z.rpt\r\n"
           "Tre--Tre.rpt\n"
           "Quattro--Quattro.rpt\r\n"
           "Cinque--Cinque.rpt\r\n"
           "Sei--Sei.rpt\r\n"));
  f.close();
  const QList<agency::PrintFileLine> lines = agency::readPrintFile(path);
  QStringList got;
  for (const auto& l : lines) got << l.caption + "|" + l.report;
  EXPECT_EQ(got, (QStringList{QString::fromUtf8("Elenco per città|Citta.rpt"), "Sedi | Sedi.rpt",
                              "Tre|Tre.rpt", "Quattro|Quattro.rpt", "Cinque|Cinque.rpt"}));
}

class AgencyPrintTest : public AgencyTest {
 protected:
  void SetUp() override {
    AgencyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    rossi = addResource({{"CODICE", "R1"},
                         {"COGNOME", QString::fromUtf8("ROSSÀ")},
                         {"NOME", "ANNA"},
                         {"LUOGO", "ROMA"},
                         {"PROV", "RM"},
                         {"NATOIL", "020380"},
                         {"ETA", 44},
                         {"TP", 1},
                         {"EMAIL", "anna@example.org"}});
    addResource({{"CODICE", "R2"}, {"COGNOME", "BIANCHI"}, {"ETA", 30}, {"TP", 0}});
  }
  // "Stampa" of the register with the print dialog up while `act` runs.
  void print(const std::function<void(pickers::frmSqlXX&)>& act) {
    agency::frmPerson* w = openRegister();
    ASSERT_NE(w, nullptr);
    moveTo(w, rossi);
    ui::Dialogs::clearShown();
    core::Session& s = core::session();
    const QString user = s.NomeUtente;
    if (!printUser.isEmpty()) s.NomeUtente = printUser;
    testsupport::whenModalShown<pickers::frmSqlXX>([&](pickers::frmSqlXX& d) { act(d); });
    listTitle = w->windowTitle();
    click(w->tool("Stampa"));
    settle();
    s.NomeUtente = user;
  }
  static void choose(pickers::frmSqlXX& d, int option) {
    ASSERT_TRUE(d.options()[option - 1]->isEnabled()) << option;
    d.options()[option - 1]->click();
    d.Anteprima();
  }
  // The export layout of kind "X", as the exchange layouts' window keeps it.
  void exportLayout(bool separated) {
    auto ximp = started.inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
    ximp->Execute("DELETE FROM tbImExx");
    ximp->Execute("DELETE FROM tbImEx");
    ximp->exec(
        "INSERT INTO tbImEx (TIPOTABELLA, IMPEXP, SEPCAMP, SEPCAMPD, NOME) VALUES ('X', "
        "'E', ?, ?, 'RISORSE')",
        {separated ? 1 : 0, separated ? QString("|") : QString()});
    QSqlQuery q = ximp->exec("SELECT NUMERO FROM tbImEx");
    ASSERT_TRUE(q.next());
    const QVariant numero = q.value(0);
    struct Field {
      const char* campo;
      const char* type;
      int col, width;
      const char* integrat;
    };
    const Field fields[] = {{"CODICE", "C", 1, 5, nullptr},    {"COGNOME", "C", 6, 8, nullptr},
                            {"ETA", "N", 14, 3, nullptr},      {"TP", "N", 17, 1, nullptr},
                            {"TELEFONO", "C", 18, 6, nullptr}, {"*****", "C", 24, 3, "AG"}};
    for (const Field& f : fields)
      ximp->exec(
          "INSERT INTO tbImExx (NUMERO, CAMPO, TIPOCAMPO, COLONNA, LUNGHEZZA, INTEGRAT) "
          "VALUES (?, ?, ?, ?, ?, ?)",
          {numero, QString(f.campo), QString(f.type), f.col, f.width,
           f.integrat ? QVariant(QString(f.integrat)) : QVariant()});
  }
  QByteArray exported() {
    QFile f(platform::fs::nativePath(core::session().PathCondivisa + "TEMP\\Risorse.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }

  qlonglong rossi = 0;
  // The user logged in as the print menu sees it; empty: the test's own.
  QString printUser;
  QString listTitle;  // the resources window's caption when it printed
};

// With the installed print file the dialog opens; "Stampa Videata" shows the listed resources
// under the list's title. Only ADMIN and SERVICE get the export.
TEST_P(AgencyPrintTest, TheListReportShowsTheListAndTheExportIsForAdministrators) {
  for (const char* name : {"ADMIN", "MARIO"}) {
    SCOPED_TRACE(name);
    printUser = name;
    bool exportOffered = false;
    print([&](pickers::frmSqlXX& d) {
      exportOffered = d.Opt3->isVisible() && d.Opt3->isEnabled();
      EXPECT_FALSE(d.Opt4->isVisible());
      choose(d, 1);
    });
    EXPECT_EQ(exportOffered, QString(name) == "ADMIN");
    const auto reports = testsupport::takeShownReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].report.endsWith("agrisorse.rpt")) << reports[0].report.toStdString();
    // Titled after the list.
    EXPECT_TRUE(reports[0].texts.contains(core::DizionMsg(1376) + " " + listTitle))
        << reports[0].texts.join(" | ").toStdString();
    EXPECT_TRUE(reports[0].texts.contains(QString::fromUtf8("ROSSÀ")));
    EXPECT_TRUE(reports[0].texts.contains("BIANCHI"));
    closeWindow(core::formAperti().find("Cinquemil"));
  }
}

// A company report of the print file runs over the list; without the print file the dialog
// does not open and message 581 names the file expected.
TEST_P(AgencyPrintTest, CompanyReportsComeFromThePrintFile) {
  const core::Session& s = core::session();
  const QString file = platform::fs::nativePath(s.PathCondivisa + "DITTA" + s.PathDitta.right(4) +
                                                "AgenziaPrint.ini");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("# company reports\r\nElenco completo--AGRisorse.rpt\r\n");
  f.close();
  print([&](pickers::frmSqlXX& d) {
    EXPECT_EQ(d.Opt4->text(), "Elenco completo");
    choose(d, 4);
  });
  const auto reports = testsupport::takeShownReports();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].texts.contains("BIANCHI"));
  closeWindow(core::formAperti().find("Cinquemil"));

  ASSERT_TRUE(QFile::remove(file));
  agency::frmPerson* w = openRegister();
  ASSERT_NE(w, nullptr);
  ui::Dialogs::clearShown();
  click(w->tool("Stampa"));
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(581) + "\n\n[" + s.PathCondivisa + "DITTA" +
                                    s.PathDitta.right(4) + "AgenziaPrint.ini]"});
}

// The registration form holds the resource's values at its bookmarks, is its owner's only and
// goes to the desktop's program; a bookmark the model lacks is skipped.
TEST_P(AgencyPrintTest, TheRegistrationFormIsFilledFromTheResource) {
  testsupport::StandIns standIns(testsupport::StandIns::OnPath::Only);
  ASSERT_TRUE(standIns.isValid());
  standIns.add("xdg-open");
  const core::Session& s = core::session();
  const QString model = platform::fs::nativePath(s.PathCondivisa + "DITTA" + s.PathDitta.right(4) +
                                                 "MODELLI\\Registrazione_Candidato.docx");
  for (bool full : {true, false}) {
    SCOPED_TRACE(full ? "installed model" : "a model without the e-mail");
    if (!full) {
      using platform::office::DocxPiece;
      QString error;
      ASSERT_TRUE(platform::office::writeDocx(
          model, {{DocxPiece{"Nato a ", {}}, DocxPiece{QString(42, '_'), "NatoA"}}}, &error))
          << error.toStdString();
    }
    print([&](pickers::frmSqlXX& d) { choose(d, 2); });
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    const std::optional<QStringList> call = standIns.waitForCall("xdg-open", full ? 1 : 2);
    ASSERT_TRUE(call.has_value());
    ASSERT_EQ(call->size(), 1);
    const QString filled = call->first();
    EXPECT_EQ(QFile::permissions(filled) & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
    platform::office::DocxDocument doc;
    QString error;
    ASSERT_TRUE(doc.open(filled, &error)) << error.toStdString();
    const QString text = doc.text();
    EXPECT_TRUE(text.contains("ROMA - RM")) << text.toStdString();
    if (full) {
      for (const char* value : {"ANNA", "02-03-80", "44", "anna@example.org"})
        EXPECT_TRUE(text.contains(value)) << value << " in " << text.toStdString();
      EXPECT_TRUE(text.contains(QString::fromUtf8("ROSSÀ")));
    }
    closeWindow(core::formAperti().find("Cinquemil"));
  }
}

// The export writes one line per listed resource in Windows-1252 with CR LF: fixed columns
// (a Null gives blanks of its width), or separated values each followed by the separator;
// yes/no columns as "T" and "F"; a second export replaces the file.
TEST_P(AgencyPrintTest, TheExportWritesTheListedResourcesByTheLayout) {
  const core::Session& s = core::session();
  printUser = "ADMIN";
  struct Case {
    bool separated;
    QByteArray file;
  };
  const Case cases[] = {
      // A value shorter than its width moves the rest of the 200 blanks left.
      {false, QByteArray("R1   ROSS\xC0   44 T      AG") + QByteArray(167, ' ') + "\r\n" +
                  QByteArray("R2   BIANCHI 30 F      AG") + QByteArray(169, ' ') + "\r\n"},
      {true, "R1|ROSS\xC0|44|T||AG|\r\nR2|BIANCHI|30|F||AG|\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.separated ? "separated" : "fixed");
    exportLayout(c.separated);
    for (int run = 0; run < 2; ++run) {
      ui::Dialogs::queueAnswer(ui::vbYes);
      print([&](pickers::frmSqlXX& d) { choose(d, 3); });
      EXPECT_EQ(exported(), c.file);
      ASSERT_EQ(boxTexts().size(), 2) << boxTexts().join(" | ").toStdString();
      EXPECT_EQ(boxTexts()[0], core::DizionMsg(35));
      EXPECT_TRUE(boxTexts()[1].startsWith(core::DizionMsg(43))) << boxTexts()[1].toStdString();
      closeWindow(core::formAperti().find("Cinquemil"));
    }
  }
  // Without a layout: message 608, nothing written.
  auto ximp = started.inst->open(s.PathDitta + "XIMPOSTAZ.mdf");
  ximp->Execute("DELETE FROM tbImExx");
  QFile::remove(platform::fs::nativePath(s.PathCondivisa + "TEMP\\Risorse.txt"));
  ui::Dialogs::queueAnswer(ui::vbYes);
  print([&](pickers::frmSqlXX& d) { choose(d, 3); });
  EXPECT_EQ(exported(), "<none>");
  EXPECT_TRUE(boxTexts().contains(core::DizionMsg(608)));
}

ZUMEL_BOTH_BACKENDS(AgencyPrintTest);

}  // namespace
