// The models window's "Esegue" on both backends (the resource card and the attachments window
// are test windows under their keys), the filling rules of the resource models, and the model
// files of a new installation.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include "agency/frmPerson1.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "docengine/schema.h"
#include "office/bookmarks.h"
#include "office/frmGestDoccM.h"
#include "office/modelfiles.h"
#include "office/schema.h"
#include "pickers/neighbours.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/office/docx.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbands.h"
#include "tests/office/modal_play.h"
#include "tests/support/caller_windows.h"
#include "tests/support/core_fixture.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using platform::office::DocxDocument;
using platform::office::DocxPiece;

// The value starts with a drive and ends in a backslash. Tests append file names directly to it,
// and cut the first two characters to get the form without a drive that PATHH stores.
const QString kModels = QStringLiteral("C:\\VADIZA\\CONDIVISA\\DITTA001\\MODELLI\\");

// The resource card's record.
// A document of one paragraph per bookmark: "<name>:" and a placeholder of 20 characters.
QList<platform::office::DocxParagraph> bookmarkLines(const QStringList& names) {
  // Each paragraph has two pieces: a plain label and a placeholder that carries the bookmark.
  // Filling should replace just the second piece, so the label stays readable in the text and
  // tells which bookmark a line belongs to.
  QList<platform::office::DocxParagraph> out;
  for (const QString& name : names)
    out.append({DocxPiece{name + ":", {}, false}, DocxPiece{QString(20, u'_'), name, false}});
  return out;
}

// The text line of a bookmark that has not been filled. It must match what bookmarkLines writes,
// 20 underscores included, or the comparisons of untouched lines fail.
QString placeholderLine(const QString& name) { return name + ":" + QString(20, u'_'); }

// The fixture prepares one company with one resource, R001, and the folders for documents and
// models. Tests add model rows and files themselves, so each one decides what Esegue finds.
class OfficeModelsTest : public coretest::CoreDbTest {
 protected:
  // The base set-up comes first because the session paths and the database instance used here
  // belong to it. The three table groups are registered before the connections are opened and rows
  // are inserted.
  void SetUp() override {
    CoreDbTest::SetUp();
    docengine::registerSchema();  // the attachment tables
    office::registerSchema();
    pickers::registerNeighbourTables();  // the resources
    // Dates are text in day, month, year order with two digits each. This one is shown as 16-12-26
    // and gives "dicembre" and "2026" in the fill rules below.
    core::session().DataLogin = QStringLiteral("161226");
    ASSERT_TRUE(platform::fs::makePath(QStringLiteral("C:\\DOCUMENTI")));
    ASSERT_TRUE(platform::fs::makePath(kModels));
    contratti = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
    clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
    // The values are chosen for the rules tested below: NATOIL '020380' must become 02-03-80 or
    // 1980, RETRIBUZIONE '1500.5' must become 1.500,50, and MOBILITA 0 must mark the X2 box.
    contratti->Execute(
        QStringLiteral("INSERT INTO tbAgPers (CODICE, LUOGO, PROV, SESSO, PASSAPORTO, NATOIL, "
                       "LOCALITARES, PROVRES, DATAINIZRISC, STATOCIVILE, MOBILITA, RETRIBUZIONE) "
                       "VALUES ('R001', 'ROMA', 'RM', 'M', 'YA1234567', '020380', 'MILANO', 'MI', "
                       "'010226', 'CONIUGATO', 0, '1500.5')"));
  }
  // Both connections are released before the base class takes down what they were opened from.
  void TearDown() override {
    clienti.reset();
    contratti.reset();
    CoreDbTest::TearDown();
  }
  QString cs(const QString& catalog) const {
    return inst->connectionString(core::session().PathDitta + catalog);
  }
  // The resource card on the resource and its attachments window, open while Esegue runs.
  struct EsegueWindows {
    // Esegue takes its data from other open windows, so both must exist while it runs. The
    // resource card is registered under its key with a plain pointer, after its data control has
    // been connected and read, so that it has a current row from the start.
    explicit EsegueWindows(const QString& resources, const QString& documents)
        : attachments(QStringLiteral("Duecento"), QStringList{},
                      std::vector<testsupport::CallerData>{
                          {"DatDocc", documents,
                           "SELECT * FROM tbDocc WHERE TIPOSQL = 'AG' AND NUMERO_DOC1 = 'R001' "
                           "ORDER BY SQZ"}}) {
      resource.DatMov->setConnectionString(resources);
      resource.DatMov->setRecordSource(QStringLiteral("SELECT * FROM tbAgPers"));
      resource.DatMov->Refresh();
      core::formAperti().Add(&resource, QStringLiteral("Cinquemiluno"));
    }
    // The destructor body runs before the members are destroyed, so the list of open windows drops
    // its pointer while the resource card still exists.
    ~EsegueWindows() { core::formAperti().discard(QStringLiteral("Cinquemiluno"), &resource); }
    agency::frmPerson1 resource;
    testsupport::CallerWindow attachments;
  };
  // The pair lives on the heap because the address of its resource card is registered. Callers
  // must keep the returned pointer for as long as Esegue runs, even though they never use it
  // directly.
  std::unique_ptr<EsegueWindows> openResourceWindows() const {
    return std::make_unique<EsegueWindows>(cs("CONTRATTI.mdf"), cs("CONTRATTI.mdf"));
  }
  // Runs Esegue of the models window over the AGMD models, answering `answers`.
  void runEsegue(const QList<int>& answers, bool fill) const {
    // The models window is built anew for each run, so nothing carries over from one run to the
    // next except the database, the files and the session.
    office::frmGestDoccM models;
    models.RifTabSQL = QStringLiteral("AG");
    models.DatDocc->setConnectionString(cs("CONTRATTI.mdf"));
    models.DatDocc->setRecordSource(
        QStringLiteral("SELECT * FROM tbDocc WHERE TIPOSQL = 'AGMD' ORDER BY SQZ"));
    models.DatDocc->Refresh();
    models.ActiveBar21->tool(core::kBand, QStringLiteral("Modifica Modelli"))->setChecked(fill);
    ui::Dialogs::clearShown();
    // Answers are queued before the call because the message boxes are answered from this queue in
    // order. The first one belongs to the opening question, message 3, and later ones to the
    // question asked per existing copy.
    for (int answer : answers) ui::Dialogs::queueAnswer(answer);
    models.Esegue();
    // An answer left over means that a question was expected but not asked, which a look at the
    // resulting files alone might not show.
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
  }

  db::Connection::Ptr contratti;
  db::Connection::Ptr clienti;
};

// One filling rule: a bookmark and column pair as the list would give it, and the lines it must
// change. Lines not named here must keep their placeholder.
struct RuleCase {
  const char* name;
  QString bookmark;
  QString column;
  QStringList lines;  // the lines of the document that change, "<bookmark>:<text>"
};

TEST_P(OfficeModelsTest, FillsTheResourceModelsByTheirRules) {
  // These marks are in every test document. Rules for sex and mobility write to marks other than
  // the one they are named after, and "Target" is named by no case, so it shows up any stray
  // write.
  const QStringList marks{"Target", "SessoX1", "SessoX2", "MobilitàX1", "MobilitàX2", "Passaporto"};
  // The bookmark's name picks the rule, and the column supplies the value where the rule needs
  // one. StampaData2 gives the date passed in although LUOGO is named, NatoA joins LUOGO with PROV
  // to "ROMA - RM", and Provincia has no rule of its own, so PROVRES is copied as it is.
  const RuleCase cases[] = {
      {"StampaDataWhateverTheColumn", "StampaData2", "LUOGO", {"StampaData2:16-12-26"}},
      {"StampaMeseEsteso", "StampaMeseEsteso", "", {"StampaMeseEsteso:dicembre"}},
      {"StampaAnno", "StampaAnno", "", {"StampaAnno:2026"}},
      {"NatoAWithProvince", "NatoA", "LUOGO", {"NatoA:ROMA - RM"}},
      {"NatoIlMasked", "NatoIl", "NATOIL", {"NatoIl:02-03-80"}},
      {"AnnoNatoIl", "AnnoNatoIl", "NATOIL", {"AnnoNatoIl:1980"}},
      {"LocalitaRes", "LocalitaRes", "LOCALITARES", {"LocalitaRes:MILANO - MI"}},
      {"StatoCivileFirstLetter", "StatoCivile1", "STATOCIVILE", {"StatoCivile1:C"}},
      {"SessoMarksX1", "Sesso", "SESSO", {"Sesso:M", "SessoX1:X"}},
      {"DayOfTheStart", "GiornoInizRisc", "DATAINIZRISC", {"GiornoInizRisc:01"}},
      {"Pay", "Retribuzione", "RETRIBUZIONE", {"Retribuzione:1.500,50"}},
      {"PassportMark", "Passaporto", "PASSAPORTO", {"Passaporto:X"}},
      {"NoMobilityMarksX2", "Mobilita", "MOBILITA", {"MobilitàX2:X"}},
      {"AnyOtherColumn", "Provincia", "PROVRES", {"Provincia:MI"}},
      {"NoNameFillsNothing", "", "LUOGO", {}},
  };
  db::DataControl resource(nullptr, QStringLiteral("DatMov"));
  resource.setConnectionString(cs("CONTRATTI.mdf"));
  resource.setRecordSource(QStringLiteral("SELECT * FROM tbAgPers"));
  resource.Refresh();
  QTemporaryDir dir;
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList names = marks;
    // The case's own bookmark is put in front unless it is empty or already among the marks.
    // Passaporto is in both, and adding it again would create two bookmarks of the same name.
    if (!c.bookmark.isEmpty() && !names.contains(c.bookmark)) names.prepend(c.bookmark);
    const QString path = dir.filePath(QStringLiteral("modello.docx"));
    QString error;
    ASSERT_TRUE(platform::office::writeDocx(path, bookmarkLines(names), &error));
    DocxDocument document;
    ASSERT_TRUE(document.open(path, &error));
    // The list entry, the current resource row and the login date are the inputs of a rule. The
    // document is changed in memory, so the file written above can be overwritten by the next
    // case.
    office::fillResourceBookmark(document, {c.bookmark, c.column}, *resource.recordset(),
                                 QStringLiteral("161226"));
    // The expectation starts with every line unfilled and then replaces the lines the case names.
    // "SessoX1:X" is cut at the colon and replaces the line of SessoX1, so a change to any line
    // the case leaves out also fails the comparison.
    QStringList expected;
    for (const QString& name : names) expected << placeholderLine(name);
    for (const QString& line : c.lines) {
      const QString name = line.left(line.indexOf(u':'));
      expected[names.indexOf(name)] = line;
    }
    EXPECT_EQ(document.text().split(u'\n'), expected);
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

TEST(OfficeBookmarkList, ReadsNameAndColumnOfAtMostNinetyLines) {
  // Five lines give four entries. The comment is skipped, the column ends at the first blank, so
  // "LUOGO luogo di nascita" gives LUOGO, and a line without a comma still takes a place as an
  // entry with an empty name.
  const QList<office::BookmarkEntry> entries = office::readBookmarkList(QStringLiteral(
      "# commento\r\nNatoA,LUOGO luogo di nascita\r\nStampaData,\r\nsenza virgola\r\n,PROV\r\n"));
  ASSERT_EQ(entries.size(), 4);
  EXPECT_EQ(entries[0].name, QStringLiteral("NatoA"));
  EXPECT_EQ(entries[0].column, QStringLiteral("LUOGO"));
  EXPECT_EQ(entries[1].name, QStringLiteral("StampaData"));
  EXPECT_TRUE(entries[1].column.isEmpty());
  EXPECT_TRUE(entries[2].name.isEmpty());
  EXPECT_TRUE(entries[3].name.isEmpty());
  EXPECT_EQ(entries[3].column, QStringLiteral("PROV"));
  QString many;
  // 95 valid lines are offered and 90 are kept. The rest are dropped without an error.
  for (int i = 0; i < 95; ++i) many += QStringLiteral("B%1,COL\n").arg(i);
  EXPECT_EQ(office::readBookmarkList(many).size(), 90);
}

TEST_P(OfficeModelsTest, EsegueCopiesTheMarkedModelsForTheResource) {
  // Three models, two of them marked; the bookmark list fills the dates, the birth place, the
  // sex and the passport.
  QString error;
  for (const char* model : {"LETTERA.DOCX", "SCHEDA.DOCX", "ESCLUSO.DOCX"}) {
    ASSERT_TRUE(platform::office::writeDocx(
        platform::fs::nativePath(kModels + model),
        bookmarkLines({"StampaData", "StampaData1", "NatoA", "SessoX1", "SessoX2", "Passaporto"}),
        &error));
  }
  // The list names Sesso, for which the models have no bookmark. It is needed all the same,
  // because the rule for that entry is what marks SessoX1.
  QFile list(platform::fs::nativePath(kModels + "Segnalibri.ini"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write(QStringLiteral(
                 "# i segnalibri\r\nStampaData,\r\nStampaData1,\r\nNatoA,LUOGO\r\nSesso,SESSO\r\n"
                 "Passaporto,PASSAPORTO\r\n")
                 .toUtf8());
  list.close();
  int run = 0;
  for (const char* model : {"LETTERA.DOCX", "SCHEDA.DOCX", "ESCLUSO.DOCX"}) {
    // RUN is the mark that selects a model: -1 for the first two rows and 0 for ESCLUSO. The path
    // is stored without its drive, and NOTE, CODRIF1 and CODRIF2 get recognisable values to show
    // that they are carried over to the copy's row.
    contratti->Execute(
        QStringLiteral(
            "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, TIPODOC, RETE, PATHH, NOTE, CODRIF1, "
            "CODRIF2, RUN) VALUES ('AGMD', 0, 'Documento', '', ?, ?, 7, 'X9', ?)"),
        {QString(kModels + model).mid(2), QString::fromLatin1(model).left(5), run++ < 2 ? -1 : 0});
  }
  // The windows stay open across all three runs below, so each run works for the same resource.
  const auto windows = openResourceWindows();
  // Joins the ten columns of each attachment row into one string, so that whole rows can be
  // compared at once. It queries the database again on each call, and NULL and empty text both
  // come out as an empty field.
  auto rows = [&]() {
    QStringList out;
    QSqlQuery q = contratti->exec(
        QStringLiteral("SELECT RETE, PATHH, NUMERO_DOC, NUMERO_DOC1, TIPODOC, NOTE, "
                       "CODRIF1, CODRIF2, DATARIF1, CNC FROM tbDocc WHERE TIPOSQL = 'AG' "
                       "ORDER BY SQZ"));
    while (q.next()) {
      QStringList values;
      for (int i = 0; i < 10; ++i) values << q.value(i).toString();
      out << values.join(u'|');
    }
    return out;
  };

  runEsegue({ui::vbYes}, true);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
  // A copy is named with the resource's code in front, "R001-LETTERA.DOCX". Its row has NUMERO_DOC
  // 0 with the code in NUMERO_DOC1, the login date in DATARIF1 and C in CNC, while type, note and
  // references come from the model's row.
  const QStringList first{"|\\DOCUMENTI\\R001-LETTERA.DOCX|0|R001|Documento|LETTE|7|X9|161226|C",
                          "|\\DOCUMENTI\\R001-SCHEDA.DOCX|0|R001|Documento|SCHED|7|X9|161226|C"};
  EXPECT_EQ(rows(), first);
  EXPECT_FALSE(
      QFile::exists(platform::fs::nativePath(QStringLiteral("C:\\DOCUMENTI\\R001-ESCLUSO.DOCX"))));
  for (const char* copy : {"C:\\DOCUMENTI\\R001-LETTERA.DOCX", "C:\\DOCUMENTI\\R001-SCHEDA.DOCX"}) {
    DocxDocument document;
    ASSERT_TRUE(document.open(platform::fs::nativePath(QString::fromLatin1(copy)), &error)) << copy;
    EXPECT_EQ(document.text().split(u'\n'),
              (QStringList{"StampaData:16-12-26", "StampaData1:16-12-26", "NatoA:ROMA - RM",
                           "SessoX1:X", placeholderLine("SessoX2"), "Passaporto:X"}))
        << copy;
    // A bookmark that no rule filled must survive in the copy, not just its placeholder text.
    EXPECT_TRUE(document.bookmarks().contains(QStringLiteral("SessoX2")));
  }

  // A second run asks 615 for each copy; Yes copies again and keeps one row per file, with the
  // new date; No leaves the copy and its row as they were.
  core::session().DataLogin = QStringLiteral("171226");
  // The first Yes starts the run. The second Yes replaces LETTERA and the No keeps SCHEDA, in the
  // order in which the models are read.
  runEsegue({ui::vbYes, ui::vbYes, ui::vbNo}, true);
  EXPECT_EQ(boxTexts(),
            (QStringList{core::DizionMsg(3), core::DizionMsg(615), core::DizionMsg(615)}));
  EXPECT_EQ(rows(),
            (QStringList{"|\\DOCUMENTI\\R001-LETTERA.DOCX|0|R001|Documento|LETTE|7|X9|171226|C",
                         "|\\DOCUMENTI\\R001-SCHEDA.DOCX|0|R001|Documento|SCHED|7|X9|161226|C"}));
  DocxDocument again;
  ASSERT_TRUE(again.open(
      platform::fs::nativePath(QStringLiteral("C:\\DOCUMENTI\\R001-LETTERA.DOCX")), &error));
  EXPECT_TRUE(again.text().startsWith(QStringLiteral("StampaData:17-12-26")));

  // Without the bookmark list: message 32 with its path, nothing copied.
  QFile::remove(platform::fs::nativePath(kModels + "Segnalibri.ini"));
  // One answer is enough although both copies exist: the run stops at the missing list before it
  // reaches the question about replacing a copy.
  runEsegue({ui::vbYes}, true);
  EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(3),
                                     core::DizionMsg(32) + " [" + kModels + "Segnalibri.ini]"}));
  EXPECT_EQ(rows().size(), 2);
}

// A model's stored path with "/" and ".." names the model file, whose copy lands in the
// documents folder itself, never beside or above it.
TEST_P(OfficeModelsTest, EsegueCopiesIntoTheDocumentsFolderWhateverTheStoredPath) {
  QString error;
  ASSERT_TRUE(platform::office::writeDocx(platform::fs::nativePath(kModels + "LETTERA.DOCX"),
                                          bookmarkLines({"StampaData"}), &error));
  QFile list(platform::fs::nativePath(kModels + "Segnalibri.ini"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("StampaData,\r\n");
  list.close();
  // The folder the stored path would climb from, so that the system could follow it.
  QDir().mkpath(platform::fs::nativePath(QStringLiteral("C:\\DOCUMENTI\\R001-MODELLI")));
  // The expression drops "C:" and the final backslash, giving
  // "\VADIZA\CONDIVISA\DITTA001\MODELLI/../../DITTA001/MODELLI/LETTERA.DOCX". The two steps up
  // lead to CONDIVISA and the rest leads back down to the same model, so the path is roundabout
  // but names a real file.
  contratti->Execute(
      QStringLiteral("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, TIPODOC, RETE, PATHH, RUN) "
                     "VALUES ('AGMD', 0, 'Documento', '', ?, -1)"),
      {QString(kModels.mid(2, kModels.size() - 3) + "/../../DITTA001/MODELLI/LETTERA.DOCX")});
  const auto windows = openResourceWindows();
  runEsegue({ui::vbYes}, false);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
  EXPECT_TRUE(
      QFile::exists(platform::fs::nativePath(QStringLiteral("C:\\DOCUMENTI\\R001-LETTERA.DOCX"))));
  QSqlQuery q = contratti->exec(QStringLiteral("SELECT PATHH FROM tbDocc WHERE TIPOSQL = 'AG'"));
  ASSERT_TRUE(q.next());
  // The row must hold the plain path of the copy. None of the slashes or ".." of the model's
  // stored path may be carried into it.
  EXPECT_EQ(q.value(0).toString(), "\\DOCUMENTI\\R001-LETTERA.DOCX");
  EXPECT_FALSE(q.next());
  // Nothing was written beside the documents folder or into the folder the path climbed from.
  EXPECT_TRUE(
      QDir(platform::fs::nativePath(QStringLiteral("C:\\DOCUMENTI\\R001-MODELLI"))).isEmpty());
  // If the name were taken after the last backslash alone, it would begin
  // "R001-MODELLI/../../DITTA001", which climbs out of the documents folder to C:\DITTA001.
  EXPECT_FALSE(QFile::exists(platform::fs::nativePath(QStringLiteral("C:\\DITTA001"))));
}

TEST_P(OfficeModelsTest, ANewInstallationGetsTheModelFiles) {
  // An empty result means success and any other text is an error, so comparing with an empty
  // string shows the error text when the installation fails.
  ASSERT_EQ(office::installModelFiles(core::session().PathCondivisa,
                                      QStringLiteral("C:\\VADIZA\\CONDIVISA\\DITTA001\\"),
                                      QStringLiteral("IT"), *contratti),
            QString());
  DocxDocument word;
  QString error;
  EXPECT_TRUE(
      word.open(platform::fs::nativePath(QStringLiteral("C:\\DOCUMENTI\\MODELLO.DOCX")), &error))
      << error.toStdString();
  // The workbook is checked by reading its first sheet from the package. An absent or unreadable
  // file gives no content and fails here too.
  EXPECT_FALSE(platform::office::readPackageEntry(
                   platform::fs::nativePath(QStringLiteral("C:\\DOCUMENTI\\MODELLO.XLSX")),
                   QStringLiteral("xl/worksheets/sheet1.xml"))
                   .isEmpty());
  EXPECT_FALSE(platform::fs::fileExists(QStringLiteral("C:\\DOCUMENTI\\MODELLO.DWG")));

  // Every bookmark of the resource models is one the list fills (the sex and mobility marks
  // through their columns' rules).
  QFile listFile(platform::fs::nativePath(kModels + "Segnalibri.ini"));
  ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
  // These marks are not looked for in the list by name. They are filled as a side effect of the
  // sex and mobility entries, so they are accepted in advance.
  QStringList listed{"SessoX1", "SessoX2", "MobilitàX2"};
  for (const office::BookmarkEntry& e :
       office::readBookmarkList(QString::fromUtf8(listFile.readAll())))
    listed << e.name;
  QSqlQuery q = contratti->exec(
      QStringLiteral("SELECT RETE, PATHH, RUN FROM tbDocc WHERE TIPOSQL = 'AGMD' ORDER BY SQZ"));
  int models = 0;
  while (q.next()) {
    ++models;
    EXPECT_TRUE(q.value(0).toString().isEmpty());
    DocxDocument model;
    ASSERT_TRUE(model.open(platform::fs::nativePath("C:" + q.value(1).toString()), &error))
        << error.toStdString();
    // A mark in a model that no list entry fills would stay a placeholder in each copy made from
    // it, so model documents and list have to be changed together.
    for (const QString& mark : model.bookmarks())
      EXPECT_TRUE(listed.contains(mark)) << mark.toStdString();
  }
  EXPECT_EQ(models, 2);
  // A second run keeps what is there.
  ASSERT_EQ(office::installModelFiles(core::session().PathCondivisa,
                                      QStringLiteral("C:\\VADIZA\\CONDIVISA\\DITTA001\\"),
                                      QStringLiteral("IT"), *contratti),
            QString());
  // The count covers the whole table, not just the model rows, so a repeated installation that
  // added a row of any kind would be noticed.
  EXPECT_EQ(testsupport::scalar(*contratti, QStringLiteral("SELECT COUNT(*) FROM tbDocc")).toInt(),
            2);
}

// The attachments window's "Modelli": the models window on the company's model rows, with the
// attachments window's kind code, shown modally and gone afterwards.
TEST_P(OfficeModelsTest, ModelliShowsTheModelRowsModally) {
  // The second model lies outside the models folder. Both must appear, because the window selects
  // by TIPOSQL and not by where the file is, and the AG row added afterwards must stay out.
  for (const char* model : {"\\VADIZA\\CONDIVISA\\DITTA001\\MODELLI\\A.DOCX", "\\VADIZA\\B.DOCX"}) {
    contratti->Execute(QStringLiteral("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, RETE, PATHH, RUN) "
                                      "VALUES ('AGMD', 0, '', ?, 0)"),
                       {QString::fromLatin1(model)});
  }
  contratti->Execute(QStringLiteral(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, RETE, PATHH) VALUES ('AG', 0, '', 'X')"));
  QDialog attachments;
  office::AttachmentsView view;
  view.window = &attachments;
  view.rifTabSql = QStringLiteral("AG");
  QStringList shown;
  QString kind;
  // Modelli does not return while its window is open, so the checks on the window have to run from
  // inside its event loop. The values are copied out into locals because the window no longer
  // exists once the call returns.
  const bool seen = officetest::playModal<office::frmGestDoccM>(
      [&] { office::Modelli(view); },
      [&](office::frmGestDoccM& w) {
        kind = w.RifTabSQL;
        const db::RecordsetPtr rs = w.DatDocc->recordset();
        for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
          shown << rs->field(QStringLiteral("PATHH")).toString();
        // The window is closed through its own tool. If the tool did nothing, playModal would
        // still reject the window, so the test would not hang.
        Q_EMIT w.ActiveBar21->toolClick(core::kBand, QStringLiteral("Uscita"));
      });
  EXPECT_TRUE(seen);
  EXPECT_EQ(kind, QStringLiteral("AG"));
  EXPECT_EQ(shown,
            (QStringList{"\\VADIZA\\CONDIVISA\\DITTA001\\MODELLI\\A.DOCX", "\\VADIZA\\B.DOCX"}));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// A left button with Shift on the models list re-reads it (a model added meanwhile appears);
// without Shift the list stays as read.
TEST_P(OfficeModelsTest, ShiftAndTheLeftButtonOnTheListReReadIt) {
  contratti->Execute(QStringLiteral(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, RETE, PATHH, RUN) VALUES ('AGMD', 0, '', 'A', 0)"));
  office::frmGestDoccM models;
  models.DatDocc->setConnectionString(cs("CONTRATTI.mdf"));
  models.DatDocc->setRecordSource(
      QStringLiteral("SELECT * FROM tbDocc WHERE TIPOSQL = 'AGMD' ORDER BY SQZ"));
  models.DatDocc->Refresh();
  // The row is added after the list was read, so the recordset still holds one row while the table
  // has two. That difference is what makes a re-read visible.
  contratti->Execute(QStringLiteral(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, RETE, PATHH, RUN) VALUES ('AGMD', 0, '', 'B', 0)"));
  // Clicks are sent to the viewport because a scrolling Qt view receives its mouse events there
  // and not on its frame.
  QWidget* grid = models.GridDocc->viewport();
  QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(models.DatDocc->recordset()->RecordCount(), 1);
  QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
  EXPECT_EQ(models.DatDocc->recordset()->RecordCount(), 2);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// Runs the parameterised tests of this fixture once for each database backend. The bookmark list
// test above is a plain TEST and needs no database, so it is not repeated.
ZUMEL_BOTH_BACKENDS(OfficeModelsTest);

}  // namespace
