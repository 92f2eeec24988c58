// The article-line import on both backends: the fields of a line by the layout (a table of
// cases), and through the tool "Import" of the selection window opened for a test quote the
// layout's checks, the file's name, the lines skipped and counted, the rows written with
// their order reference and prices, and the articles not found.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/text/dizion.h"
#include "lines/frmIArt.h"
#include "pickers/selectionwindow.h"
#include "platform/db/datacontrol.h"
#include "platform/db/ops.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/lines/lines_fixture.h"

namespace {

using lines::frmSeekA;
using testsupport::insertRow;
using testsupport::scalar;
using testsupport::SelectionHost;
namespace ui = platform::ui;

TEST(ImportLayout, TheFieldsOfALine) {
  struct Case {
    const char* name;
    lines::ImportLayout layout;
    const char* line;
    lines::ImportFields fields;
  };
  lines::ImportLayout separated;
  separated.reference = 1;
  separated.separator = ";";
  lines::ImportLayout codeFirst;
  codeFirst.separator = ";";
  lines::ImportLayout fixed;
  fixed.code = 1;
  fixed.quantity = 17;
  lines::ImportLayout fixedAll;
  fixedAll.reference = 1;
  fixedAll.code = 6;
  fixedAll.quantity = 14;
  fixedAll.description = 18;
  const Case cases[] = {
      {"SeparatedWithReference", separated, "123;ART01;5;Screws", {"123", "ART01", "5", "Screws"}},
      {"SeparatedDescriptionKeepsSeparators",
       codeFirst,
       "A1;2;big;red",
       {"", "A1", "2", "big;red"}},
      {"SeparatedOneCharacterDescription", codeFirst, "A1;2;X", {"", "A1", "2", "X"}},
      {"SeparatedWithoutDescription", codeFirst, "A1;2", {"", "A1", "2", ""}},
      {"Fixed", fixed, "ART01           12", {"", "ART01", "12", ""}},
      {"FixedWithReferenceAndDescription",
       fixedAll,
       "77   B2      4   Nuts",
       {"77", "B2", "4   Nuts", "Nuts"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const lines::ImportFields f = lines::importFields(c.line, c.layout);
    EXPECT_EQ(f.reference, c.fields.reference);
    EXPECT_EQ(f.code, c.fields.code);
    EXPECT_EQ(f.quantity, c.fields.quantity);
    EXPECT_EQ(f.description, c.fields.description);
  }
  // A reference that does not start before the code, or a quantity at the code's own column.
  lines::ImportLayout late = fixedAll;
  late.reference = 6;
  EXPECT_THROW(lines::importFields("77   B2     4", late), std::exception);
  lines::ImportLayout same = fixed;
  same.quantity = 1;
  EXPECT_THROW(lines::importFields("ART01 12", same), std::exception);
  EXPECT_DOUBLE_EQ(lines::referenceNumber("123"), 123);
  EXPECT_DOUBLE_EQ(lines::referenceNumber(" 12.5/A"), 12.5);
  EXPECT_DOUBLE_EQ(lines::referenceNumber("A12"), 0);
}

class ArticleImportTest : public linestest::LinesFixture {
 protected:
  void SetUp() override {
    LinesFixture::SetUp();
    if (IsSkipped()) return;
    core::Session& s = core::session();
    s.NoFatMlt = 0;
    s.DcCalc = false;
    s.NumDecD = 2;
    anni = inst->open(s.PathDitta + QStringLiteral("ANNI.mdf"));
    platform::db::schema::ensureTable(*anni, QStringLiteral("tbConf1"));
    platform::db::schema::ensureTable(*articoli, QStringLiteral("tbDepositi"));
    anni->Execute("DELETE FROM tbConf1");
    insertRow(*anni, "tbConf1", {{"INIZRIF", 0}, {"CANCFILE", 0}, {"PREZZI", 0}});
    articoli->Execute("DELETE FROM tbDepositi");
    insertRow(*articoli, "tbDepositi", {{"CODICE", 1}, {"TIPO", "Principale"}});
    articoli->Execute("UPDATE tbArticoli SET CODICE = 'ART01' WHERE NUMERO = 1");
    // The files lie on the program drive, where designed paths reach them.
    dir = std::make_unique<QTemporaryDir>(platform::fs::driveRoot('C') + "/importXXXXXX");
    ASSERT_TRUE(dir->isValid());
  }
  void TearDown() override {
    anni.reset();
    dir.reset();
    LinesFixture::TearDown();
  }

  // The import file `name` with `lines`, as a designed path.
  QString file(const QString& name, const QStringList& lines) {
    const QString native = dir->filePath(name);
    QFile f(native);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((lines.join("\r\n") + "\r\n").toLatin1());
    return platform::fs::designedPath(native);
  }
  void layout(const QVariantMap& values) {
    for (auto it = values.begin(); it != values.end(); ++it)
      anni->Execute("UPDATE tbConf1 SET " + it.key() + " = ?", {it.value()});
  }
  QStringList rowsWritten() {
    QSqlQuery q =
        clienti->exec("SELECT CODICE, QUANTITA, RIFOCF, DESCRIZION FROM tbSelRows ORDER BY ID");
    QStringList out;
    while (q.next())
      out << QString("%1 %2 %3 %4")
                 .arg(q.value(0).toString())
                 .arg(q.value(1).toDouble())
                 .arg(q.value(2).toDouble())
                 .arg(q.value(3).toString());
    return out;
  }
  // Runs the tool "Import" on the selection window of a test quote (or of the document of
  // `code` under `key`) whose header holds `header`; `confirm` runs on the layout window
  // (which it confirms or closes).
  void runImport(const QVariantMap& header, const std::function<void(lines::frmIArt&)>& confirm,
                 const char* code = "5", const QString& key = "Cinque") {
    QVariantMap h{{"NUMERO_DOC", 41}, {"DATA", "150325"}};
    for (auto it = header.begin(); it != header.end(); ++it) h.insert(it.key(), it.value());
    ui::Dialogs::clearShown();
    onDocument(SelectionHost::document(clienti, key, h), code, [&](frmSeekA& w) {
      EXPECT_TRUE(w.tool(pickers::kToolImport).first()->enabled());
      linestest::whenNextModal<lines::frmIArt>(confirm);
      w.toolClick(pickers::kToolImport);
    });
  }
  static void confirmLayout(lines::frmIArt& f) {
    f.ConfermaTracciato();
    if (f.isVisible()) {
      ADD_FAILURE() << "the layout was refused: " << testsupport::boxTexts().join("|").toStdString()
                    << " path " << f.Text1->text().toStdString();
      f.close();
    }
  }

  platform::db::Connection::Ptr anni;
  std::unique_ptr<QTemporaryDir> dir;
};

TEST_P(ArticleImportTest, TheLinesOfTheFileBecomeRows) {
  struct Case {
    const char* name;
    QVariantMap layout;
    QStringList lines;
    QStringList rows;
    QString count;
  };
  const Case cases[] = {
      {"SeparatedWithReference",
       {{"SEPARAT", ";"}, {"INIZRIF", 1}, {"INIZCOD", 0}},
       {"123;ART01;5;Screws"},
       {"ART01 5 123 BULLONE"},
       "1/1"},
      {"Fixed",
       {{"INIZCOD", 1}, {"INIZQTA", 17}},
       {"ART01           12"},
       {"ART01 12 0 BULLONE"},
       "1/1"},
      {"SkippedLinesAreNotCounted",
       {{"SEPARAT", ";"}, {"INIZCOD", 0}, {"DOPOREC", 2}},
       {"header", "more", "ART01;3", "B2;4"},
       {"ART01 3 0 BULLONE", "B2 4 0 DADO"},
       "2/2"},
      {"LinesWithoutCode",
       {{"SEPARAT", ";"}, {"INIZCOD", 0}},
       {"ART01;1", ";9", "B2;2", "C3;3", "D4;4", "ART01;5", ";", "B2;6", "C3;7", "D4;8"},
       {},
       "8/10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    anni->Execute(
        "UPDATE tbConf1 SET INIZRIF = 0, INIZCOD = NULL, INIZQTA = NULL, INIZDES = NULL, SEPARAT = "
        "NULL, DOPOREC = 0");
    QVariantMap l = c.layout;
    l.insert("PATHFILEA", file("lines.TXT", c.lines));
    layout(l);
    runImport({}, confirmLayout);
    if (!c.rows.isEmpty()) {
      EXPECT_EQ(rowsWritten(), c.rows);
    }
    EXPECT_EQ(testsupport::boxTexts(), QStringList({core::DizionMsg(158) + " " + c.count + "!"}));
    EXPECT_EQ(scalar(*clienti, "SELECT COUNT(*) FROM tbSelRows").toInt(),
              c.count.section('/', 0, 0).toInt());
  }
}

// The quotes, the receipts 36 and 37 and the requests for offers import; another document
// neither offers the tool nor, should it run, writes a row.
TEST_P(ArticleImportTest, TheDocumentsThatImport) {
  layout({{"SEPARAT", ";"}, {"INIZCOD", 0}, {"PATHFILEA", file("lines.txt", {"ART01;2"})}});
  struct Case {
    const char* code;
    const char* key;
  };
  for (const Case& c :
       {Case{"36", "Trentasei"}, Case{"37", "Trentasette"}, Case{"4000", "Quattromila"}}) {
    SCOPED_TRACE(c.code);
    runImport({}, confirmLayout, c.code, c.key);
    EXPECT_EQ(testsupport::boxTexts(), QStringList({core::DizionMsg(158) + " 1/1!"}));
    EXPECT_EQ(rowsWritten(), QStringList({"ART01 2 0 BULLONE"}));
  }
  ui::Dialogs::clearShown();
  onDocument(SelectionHost::customerOrder(clienti, {{"NUMERO_DOC", 41}}), "6", [&](frmSeekA& w) {
    EXPECT_FALSE(w.tool(pickers::kToolImport).first()->enabled());
    w.toolClick(pickers::kToolImport);
    EXPECT_FALSE(w.tool(pickers::kToolImport).first()->enabled());
  });
  EXPECT_EQ(testsupport::boxTexts().size(), 1);
  EXPECT_EQ(scalar(*clienti, "SELECT COUNT(*) FROM tbSelRows").toInt(), 0);
}

// "Anche Prezzi" and "Cancella File" keep their states with the layout at once (also when the
// import is then cancelled), "Crea Articoli" asks before it goes on and is off at every
// opening; with "Cancella File" on, the file goes after a complete import.
TEST_P(ArticleImportTest, TheToolsAndTheirStoredStates) {
  const QString path = file("lines.txt", {"ART01;2"});
  layout({{"SEPARAT", ";"}, {"INIZCOD", 0}, {"PATHFILEA", path}});
  auto tool = [](lines::frmIArt& f, const char* name) {
    return f.ActiveBar21->tool("Principale", name);
  };
  runImport({}, [&](lines::frmIArt& f) {
    // The window has taken the stored states once it is active.
    testsupport::settle();
    EXPECT_FALSE(tool(f, "Anche Prezzi")->checked());
    EXPECT_FALSE(tool(f, "Cancella File")->checked());
    tool(f, "Anche Prezzi")->click();
    tool(f, "Cancella File")->click();
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbNo);
    tool(f, "Crea Articoli")->click();
    EXPECT_EQ(testsupport::boxTexts(), QStringList({core::DizionMsg(3)}));
    EXPECT_FALSE(tool(f, "Crea Articoli")->checked());
    ui::Dialogs::queueAnswer(ui::vbYes);
    tool(f, "Crea Articoli")->click();
    EXPECT_TRUE(tool(f, "Crea Articoli")->checked());
    f.close();
  });
  EXPECT_EQ(scalar(*anni, "SELECT PREZZI FROM tbConf1").toInt(), 1);
  EXPECT_EQ(scalar(*anni, "SELECT CANCFILE FROM tbConf1").toInt(), 1);
  EXPECT_EQ(scalar(*clienti, "SELECT COUNT(*) FROM tbSelRows").toInt(), 0);
  EXPECT_TRUE(platform::fs::fileExists(path));
  runImport({}, [&](lines::frmIArt& f) {
    testsupport::settle();
    EXPECT_TRUE(tool(f, "Anche Prezzi")->checked());
    EXPECT_TRUE(tool(f, "Cancella File")->checked());
    EXPECT_FALSE(tool(f, "Crea Articoli")->checked());
    confirmLayout(f);
  });
  EXPECT_EQ(testsupport::boxTexts(), QStringList({core::DizionMsg(158) + " 1/1!"}));
  EXPECT_FALSE(platform::fs::fileExists(path));
}

TEST_P(ArticleImportTest, TheLayoutAndTheFileAreChecked) {
  layout({{"SEPARAT", ";"}, {"INIZCOD", 0}, {"PATHFILEA", file("lines.csv", {"ART01;1"})}});
  runImport({}, confirmLayout);
  EXPECT_EQ(testsupport::boxTexts(), QStringList({core::DizionMsg(60)}));
  EXPECT_EQ(scalar(*clienti, "SELECT COUNT(*) FROM tbSelRows").toInt(), 0);
  // A code column after the quantity's is refused, and the window stays for a correction.
  layout({{"SEPARAT", QVariant()},
          {"INIZCOD", 20},
          {"INIZQTA", 10},
          {"PATHFILEA", file("lines.txt", {"ART01;1"})}});
  runImport({}, [](lines::frmIArt& f) {
    ui::Dialogs::clearShown();
    f.ConfermaTracciato();
    EXPECT_EQ(testsupport::boxTexts(), QStringList({core::DizionMsg(99) + " (2)"}));
    EXPECT_TRUE(f.isVisible());
    f.close();
  });
  EXPECT_EQ(scalar(*clienti, "SELECT COUNT(*) FROM tbSelRows").toInt(), 0);
  // A path that names no file.
  layout({{"PATHFILEA", QString(file("x.txt", {}) + "missing.txt")}});
  runImport({}, [](lines::frmIArt& f) {
    ui::Dialogs::clearShown();
    f.ConfermaTracciato();
    EXPECT_EQ(testsupport::boxTexts(), QStringList({core::DizionMsg(32)}));
    f.close();
  });
}

TEST_P(ArticleImportTest, PricesFromTheHeadersList) {
  articoli->Execute(
      "UPDATE tbArticoli SET PREZZ_VEN11 = 20, SCONTO11 = 10, SCONTO101 = 5, SCONTO111 = 2, "
      "PREZZ_VEN1 = 8, RICARICO21 = 30 WHERE NUMERO = 1");
  struct Case {
    const char* name;
    QVariantMap header;
    double base, first, second, third;
  };
  const Case cases[] = {
      {"DiscountModeList2", {{"RICARSCON", 1}, {"PREZZ_LIST", 2}}, 20, 10, 5, 2},
      {"MarkUpModeList7", {{"RICARSCON", 0}, {"PREZZ_LIST", 7}}, 8, 30, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layout({{"SEPARAT", ";"},
            {"INIZCOD", 0},
            {"PREZZI", 1},
            {"PATHFILEA", file("lines.txt", {"ART01;2"})}});
    runImport(c.header, confirmLayout);
    QSqlQuery q = clienti->exec("SELECT PREZZ_ACQU, SCON_RICAR, SCONTO1, SCONTO2 FROM tbSelRows");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), c.base);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), c.first);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), c.second);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), c.third);
  }
}

TEST_P(ArticleImportTest, AMissingArticleIsCreatedOnRequest) {
  // The fixture's articles were written with their numbers: new ones are numbered after them.
  // (PostgreSQL keeps the table's name in lower case.)
  try {
    platform::db::ops::reseed(*articoli, "tbArticoli", "NUMERO", 100);
  } catch (const std::exception&) {
    platform::db::ops::reseed(*articoli, "tbarticoli", "numero", 100);
  }
  const QString path = file("new.txt", {"NEW9;3;Washer"});
  layout({{"SEPARAT", ";"}, {"INIZCOD", 0}, {"PATHFILEA", path}});
  const QString question = core::DizionMsg(187) + " ('NEW9')!\n\n" + core::DizionMsg(706);
  // Yes stops: no row, no article, no count, the file stays.
  ui::Dialogs::queueAnswer(ui::vbYes);
  runImport({}, confirmLayout);
  EXPECT_EQ(testsupport::boxTexts(), QStringList({question}));
  EXPECT_EQ(scalar(*clienti, "SELECT COUNT(*) FROM tbSelRows").toInt(), 0);
  EXPECT_EQ(scalar(*articoli, "SELECT COUNT(*) FROM tbArticoli WHERE CODICE = 'NEW9'").toInt(), 0);
  EXPECT_TRUE(platform::fs::fileExists(path));
  // No creates the article with its stock row and imports the line.
  ui::Dialogs::queueAnswer(ui::vbNo);
  runImport({}, confirmLayout);
  EXPECT_EQ(testsupport::boxTexts(), QStringList({question, core::DizionMsg(158) + " 1/1!"}));
  const QVariant number = scalar(*articoli, "SELECT NUMERO FROM tbArticoli WHERE CODICE = 'NEW9'");
  ASSERT_FALSE(number.isNull());
  EXPECT_EQ(scalar(*articoli, "SELECT COUNT(*) FROM tbArt WHERE NUMERO = ?", {number}).toInt(), 1);
  EXPECT_EQ(rowsWritten(), QStringList({"NEW9 3 0 Washer"}));
}

ZUMEL_BOTH_BACKENDS(ArticleImportTest);

}  // namespace
