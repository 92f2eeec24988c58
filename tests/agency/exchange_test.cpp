// The head-office and branch exchange on a new installation of either backend: the branch's
// copy towards the head office's folder and the head office's merge of a branch's copy, through
// the exchange window as the agency's tools open it.
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

#include "agency/frmIESF.h"
#include "core/data/records.h"
#include "platform/db/ops.h"
#include "platform/fs/fs.h"
#include "platform/ui/datagrid.h"
#include "tests/agency/agency_fixture.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using testsupport::scalar;

// The head office's folder as the branch reaches it, and where its copy lands.
const QString kSede = QStringLiteral("C:\\VADIZA\\SEDE");

class ExchangeTest : public testsupport::AgencyTest {
 protected:
  void SetUp() override {
    prepare = [] {};
    AgencyTest::SetUp();
  }
  QString native(const QString& designed) const { return platform::fs::nativePath(designed); }
  QString documents() const {
    return native(core::session().PathCondivisa.left(2) + "\\Documenti\\");
  }
  void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A resource with one row of each child table and one 'AG' attachment named `attachment`.
  void resource(const QString& code, const QString& name, const QString& attachment) {
    addResource({{"CODICE", code}, {"COGNOME", name}});
    contratti->Execute("INSERT INTO tbAgColloqui (CODICE, NOTE) VALUES (?, ?)", {code, name});
    contratti->Execute("INSERT INTO tbAgEsper (CODICE, ESPER) VALUES (?, ?)", {code, name});
    contratti->Execute("INSERT INTO tbAgSpec (CODICE, SPECIAL) VALUES (?, ?)", {code, name});
    contratti->Execute(
        "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, NUMERO_DOC1, PATHH) VALUES ('AG', 0, ?, ?)",
        {code, attachment});
  }
  // Opens the window with `open` and runs "Esporta" in it, the questions answered Yes.
  void exportWith(const std::function<int()>& open,
                  const std::function<void(agency::frmIESF&)>& set, QString* log = nullptr) {
    ui::Dialogs::clearShown();
    testsupport::whenModalShown<agency::frmIESF>(
        [&](agency::frmIESF& w) {
          if (set) set(w);
          ui::Dialogs::queueAnswer(ui::vbYes);
          testsupport::click(w.ActiveBarPrc->tool("Principale", "Esporta"));
          testsupport::settle();
          if (log) *log = w.Text1->toPlainText();
          testsupport::click(w.ActiveBarPrc->tool("Principale", "Annulla"));
        },
        50);
    EXPECT_EQ(open(), 0);
    testsupport::settle();
  }
  void branchExport() {
    contratti->Execute("UPDATE tbConf SET VPNSEDE = ?", {kSede});
    exportWith([] { return agency::ApriEsportaDati("S"); },
               [](agency::frmIESF& w) { testsupport::click(w.Option4); });
  }
};

TEST_P(ExchangeTest, TheBranchCopyHoldsOnlyTheAgencyTablesAndLeavesTheCatalogsAlone) {
  resource("R1/FI", "ROSSI", "C:\\Documenti\\cv.doc");
  contratti->Execute("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES ('CC', 7, 'x')");
  writeFile(documents() + "cv.doc", "curriculum");
  writeFile(native(kSede) + "/unrelated.txt", "keep");
  const qlonglong docc = count("tbDocc");
  branchExport();
  EXPECT_TRUE(testsupport::boxTexts().size() == 1)
      << testsupport::boxTexts().join("|").toStdString();
  const QString file = native(kSede) + "/CONTRATTI.MDF";
  ASSERT_TRUE(QFileInfo(file).isFile());
  auto x = platform::db::ops::openStandaloneReadOnly(kSede + "\\CONTRATTI.MDF", "ZUMEL_FILIALE");
  QStringList tables = core::tablesOfCatalog(x);
  tables.sort(Qt::CaseInsensitive);
  EXPECT_EQ(tables, QStringList({"tbAgColloqui", "tbAgConosc", "tbAgEsper", "tbAgLingue",
                                 "tbAgPers", "tbAgSpec", "tbAgStudi", "tbDocc", "tbXFile"}));
  EXPECT_EQ(scalar(*x, "SELECT COUNT(*) FROM tbDocc WHERE TIPOSQL <> 'AG'").toInt(), 0);
  EXPECT_EQ(scalar(*x, "SELECT COUNT(*) FROM tbAgPers WHERE CODICE = 'R1/FI'").toInt(), 1);
  x->Close();
  EXPECT_TRUE(QFileInfo(native(kSede) + "/cv.doc").isFile());
  // The branch's own catalog is as it was.
  EXPECT_EQ(count("tbDocc"), docc);
  EXPECT_EQ(count("tbAgPers", "CODICE = 'R1/FI'"), 1);

  // A second export asks before it replaces the copy, and deletes only what the exchange
  // wrote there.
  ui::Dialogs::queueAnswer(ui::vbYes);
  branchExport();
  EXPECT_TRUE(QFileInfo(native(kSede) + "/unrelated.txt").isFile());
  EXPECT_TRUE(QFileInfo(file).isFile());
}

TEST_P(ExchangeTest, AHeadOfficePathThatIsNoDrivePathGives610) {
  for (const char* vpn : {"X", "XX\\SEDE", ""}) {
    SCOPED_TRACE(vpn);
    contratti->Execute("UPDATE tbConf SET VPNSEDE = ?", {QString(vpn)});
    ui::Dialogs::clearShown();
    testsupport::whenModalShown<agency::frmIESF>(
        [&](agency::frmIESF& w) {
          testsupport::click(w.Option4);
          testsupport::click(w.ActiveBarPrc->tool("Principale", "Esporta"));
          testsupport::settle();
          testsupport::click(w.ActiveBarPrc->tool("Principale", "Annulla"));
        },
        50);
    EXPECT_EQ(agency::ApriEsportaDati("S"), 0);
    testsupport::settle();
    ASSERT_EQ(testsupport::boxTexts().size(), 1);
    EXPECT_EQ(testsupport::boxTexts().first(), core::DizionMsg(610));
  }
}

TEST_P(ExchangeTest, TheHeadOfficeAddsReplacesAndSkipsAsTheRulesSay) {
  // The branch's resources: a new one, one the head office has, one that carries the head
  // office's own suffix, and an attachment name that tries to leave the documents folder.
  resource("R1/FI", "ROSSI", "..\\..\\x.doc");
  resource("R2/FI", "BIANCHI", "C:\\Documenti\\b.doc");
  resource("R3/SE", "VERDI", "C:\\Documenti\\v.doc");
  writeFile(documents() + "b.doc", "b");
  branchExport();
  // The branch's file also brings x.doc (as the branch's documents would).
  writeFile(native(kSede) + "/x.doc", "x");
  writeFile(native(kSede) + "/unrelated.txt", "keep");
  ASSERT_TRUE(QFileInfo(native(kSede) + "/CONTRATTI.MDF").isFile());

  // Now the head office: R1 is unknown, R2 known with other rows, R3 its own.
  for (const char* code : {"R1/FI"}) {
    contratti->Execute("DELETE FROM tbAgPers WHERE CODICE = ?", {QString(code)});
    for (const char* t : {"tbAgColloqui", "tbAgEsper", "tbAgSpec"})
      contratti->Execute(QString("DELETE FROM %1 WHERE CODICE = ?").arg(t), {QString(code)});
    contratti->Execute("DELETE FROM tbDocc WHERE NUMERO_DOC1 = ?", {QString(code)});
  }
  contratti->Execute("UPDATE tbAgPers SET COGNOME = 'CHANGED' WHERE CODICE IN ('R2/FI', 'R3/SE')");
  contratti->Execute("INSERT INTO tbAgColloqui (CODICE, NOTE) VALUES ('R2/FI', 'head office')");
  contratti->Execute("UPDATE tbConf SET POSTCODICE = '/SE'");
  core::session().PostCodice = QStringLiteral("/SE");
  contratti->Execute("INSERT INTO tbAgEmail (RUN, EMAIL, PATHDATI) VALUES (-1, 'a@b', ?)", {kSede});
  contratti->Execute("INSERT INTO tbAgEmail (RUN, EMAIL, PATHDATI) VALUES (0, 'c@d', 'C:\\OFF')");
  contratti->Execute("INSERT INTO tbAgEmail (RUN, EMAIL, PATHDATI) VALUES (-1, 'e@f', 'C:\\NONE')");
  QFile::remove(documents() + "b.doc");

  QString log;
  exportWith([] { return agency::ApriAggArchivi(); },
             [](agency::frmIESF& w) {
               testsupport::click(w.ActiveBarPrc->tool("Principale", "Elimina dati"));
             },
             &log);
  EXPECT_TRUE(log.contains("Resource Nuova - Ref.R1/FI")) << log.toStdString();
  EXPECT_TRUE(log.contains("Resource Modif.ta - Ref.R2/FI")) << log.toStdString();
  EXPECT_TRUE(log.contains("Resource skipped - Ref.R3/SE")) << log.toStdString();
  EXPECT_TRUE(log.contains("Operation end!")) << log.toStdString();
  EXPECT_EQ(count("tbAgPers", "CODICE = 'R1/FI' AND COGNOME = 'ROSSI'"), 1);
  EXPECT_EQ(count("tbAgColloqui", "CODICE = 'R1/FI'"), 1);
  EXPECT_EQ(count("tbAgPers", "CODICE = 'R2/FI' AND COGNOME = 'BIANCHI'"), 1);
  EXPECT_EQ(count("tbAgColloqui", "CODICE = 'R2/FI'"), 1);
  EXPECT_EQ(count("tbAgColloqui", "NOTE = 'head office'"), 0);
  EXPECT_EQ(count("tbDocc", "NUMERO_DOC1 = 'R2/FI' AND TIPOSQL = 'AG'"), 1);
  EXPECT_EQ(count("tbAgPers", "CODICE = 'R3/SE' AND COGNOME = 'CHANGED'"), 1);
  // The attachments' files: by their own names into the documents folder, nowhere else.
  EXPECT_TRUE(QFileInfo(documents() + "x.doc").isFile());
  EXPECT_FALSE(QFileInfo(native("C:\\x.doc")).exists());
  EXPECT_TRUE(QFileInfo(documents() + "b.doc").isFile());
  // "Elimina dati": only what the exchange wrote goes.
  EXPECT_FALSE(QFileInfo(native(kSede) + "/CONTRATTI.MDF").exists());
  EXPECT_FALSE(QFileInfo(native(kSede) + "/b.doc").exists());
  EXPECT_TRUE(QFileInfo(native(kSede) + "/unrelated.txt").isFile());
  EXPECT_TRUE(QFileInfo(native(kSede) + "/x.doc").isFile());
}

// The button of a branch's first column switches the branch off and on, and saves it.
TEST_P(ExchangeTest, TheFirstColumnsButtonSwitchesTheBranch) {
  contratti->Execute("INSERT INTO tbAgEmail (RUN, EMAIL, PATHDATI) VALUES (-1, 'a@b', ?)", {kSede});
  testsupport::whenModalShown<agency::frmIESF>(
      [&](agency::frmIESF& w) {
        ui::DataGrid* grid = w.GridMail;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        testsupport::settle();
        const QRect button = grid->buttonRect(0, 0);
        ASSERT_FALSE(button.isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button.center());
        testsupport::settle();
        testsupport::click(w.ActiveBarPrc->tool("Principale", "Annulla"));
      },
      50);
  EXPECT_EQ(agency::ApriAggArchivi(), 0);
  testsupport::settle();
  EXPECT_EQ(scalar(*contratti, "SELECT RUN FROM tbAgEmail").toInt(), 0);
}

ZUMEL_BOTH_BACKENDS(ExchangeTest);

}  // namespace
