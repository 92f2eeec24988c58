// "Compila Dati" and "Compila SP" on both backends: the owning windows are test windows
// registered under their keys, with data controls over fixture tables; the documents are real
// .docx files in the documents folder, read back with a zip and XML reader.
#include "office/bookmarks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "docengine/schema.h"
#include "office/frmGestDocc.h"
#include "office/frmGestDoccM.h"
#include "office/schema.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/office/docx.h"
#include "tests/office/modal_play.h"
#include "tests/support/caller_windows.h"
#include "tests/support/core_fixture.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using platform::office::DocxPiece;

// The owning record of area 6 (an order, "Sei"); the rows of job order 7 ("Tremila") are in
// the program's job-order rows.
void declareOwnerTables() {
  namespace schema = db::schema;
  using schema::ColType;
  // The column names matter: a bookmark is filled from the column that has its name, so NOMIN_CF,
  // DATA and CODICE match bookmarks of the letter and XYZ has no column. NOMIN_CF may hold 60
  // characters, far more than its placeholder.
  schema::TableDef order;
  order.family = QStringLiteral("MOVIMENT");
  order.name = QStringLiteral("tbOrdCompila");
  order.columns = {{"ID", ColType::Identity},
                   {"NOMIN_CF", ColType::Text, 60},
                   {"DATA", ColType::Text, 6},
                   {"CODICE", ColType::Text, 10}};
  order.key = {"ID"};
  schema::declare(order);
  // The job orders' rows are the document engine's.
  docengine::registerSchema();
}

// What a saved document shows: its text and its bookmarks, read with an XML reader of the
// test's own.
struct ReadBack {
  // The paragraphs follow one another without a separator, which is why the expected texts read
  // "Rif. abcSpett.le ...".
  QString text;
  QStringList bookmarks;
};

// Walks the XML once, joining the text of each w:t element and collecting the bookmark names in
// document order. The names are compared with their prefix, as the package writes them. A broken
// document shows up as a reader error at the end.
ReadBack readBack(const QString& nativePath) {
  ReadBack out;
  QXmlStreamReader reader(
      platform::office::readPackageEntry(nativePath, QStringLiteral("word/document.xml")));
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement()) continue;
    if (reader.qualifiedName() == u"w:t") out.text += reader.readElementText();
    if (reader.qualifiedName() == u"w:bookmarkStart") {
      out.bookmarks << reader.attributes().value(QStringLiteral("w:name")).toString();
    }
  }
  EXPECT_FALSE(reader.hasError());
  return out;
}

// Holds the databases, the attachment list and the label that an attachments window would own, so
// the commands can be called without that window. The record to fill from is supplied by each test
// as an owning window under its key.
class OfficeFillTest : public coretest::CoreDbTest {
 protected:
  // The tables are declared before the databases that hold them are opened. The one order inserted
  // here is the record the letter is filled from.
  void SetUp() override {
    CoreDbTest::SetUp();
    office::registerSchema();
    declareOwnerTables();
    // The login date, which CompilaDatiSP must write into DATARIF1 of each row it adds.
    core::session().DataLogin = QStringLiteral("161226");
    ASSERT_TRUE(platform::fs::makePath(QStringLiteral("C:\\DOCUMENTI")));
    contratti = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
    moviment = inst->open(core::session().PathDitta + "MOVIMENT.mdf");
    // The job orders' rows are a table of each year: the working year's is made as the
    // program makes it when the year is opened.
    db::schema::ensureTable(*inst->open(core::session().PathDitta + "COMMESSE.mdf"),
                            QStringLiteral("tbComm26"));
    moviment->Execute(
        QStringLiteral("INSERT INTO tbOrdCompila (NOMIN_CF, DATA, CODICE) VALUES (?, ?, ?)"),
        {"ROSSI MARIO S.P.A.", "051226", "C1"});
    // Neither the control nor the label has a parent, so the fixture alone owns them and releases
    // them in TearDown.
    list = std::make_unique<db::DataControl>(nullptr, QStringLiteral("DatDocc"));
    list->setConnectionString(inst->connectionString(core::session().PathDitta + "CONTRATTI.mdf"));
    label = std::make_unique<QLabel>();
  }
  // Releases in the reverse order: the label and the data control first, then the connections, and
  // the base class last.
  void TearDown() override {
    label.reset();
    list.reset();
    moviment.reset();
    contratti.reset();
    CoreDbTest::TearDown();
  }

  // The attachment list of order 12 (TIPOSQL "OC") with one row for `pathh`.
  office::AttachmentsView orderList(const QString& pathh) {
    // An empty path means a list without rows, which the case NoRowGets60 and the job-order tests
    // need.
    if (!pathh.isEmpty()) {
      contratti->Execute(
          QStringLiteral("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, RETE, PATHH, CNC) "
                         "VALUES ('OC', 12, '', ?, 'C')"),
          {pathh});
    }
    list->setRecordSource(QStringLiteral(
        "SELECT * FROM tbDocc WHERE TIPOSQL = 'OC' AND NUMERO_DOC = 12 ORDER BY SQZ"));
    // The control reads its rows only now, after the insert, so the new row is its current one.
    list->Refresh();
    // Area 6 goes with the owning window "Sei"; the job-order tests change it to 3000 for
    // "Tremila". The view holds plain pointers to the fixture's control and label and owns
    // neither.
    office::AttachmentsView view;
    view.area = 6;
    view.rifTabSql = QStringLiteral("OC");
    view.textRif = QStringLiteral("12");
    view.tipoDoc = QStringLiteral("Documento");
    view.datDocc = list.get();
    view.labelFile1 = label.get();
    return view;
  }

  static QString nativeOf(const QString& designed) { return platform::fs::nativePath(designed); }

  db::Connection::Ptr contratti;
  db::Connection::Ptr moviment;
  std::unique_ptr<db::DataControl> list;
  std::unique_ptr<QLabel> label;
};

// The order letter: XYZ names no column, NOMIN_CF has a ten-character placeholder, DATA
// eight, CODICE is a point bookmark.
const QList<platform::office::DocxParagraph> kLetter = {
    {DocxPiece{"Rif. ", {}, false}, DocxPiece{"abc", "XYZ", false}},
    {DocxPiece{"Spett.le ", {}, false}, DocxPiece{"XXXXXXXXXX", "NOMIN_CF", true}},
    {DocxPiece{"Data ", {}, false}, DocxPiece{"XXXXXXXX", "DATA", false},
     DocxPiece{{}, "CODICE", false}},
};

struct FillCase {
  // Shown by SCOPED_TRACE, so a failure inside the loop names its case.
  const char* name;
  QString pathh;      // of the current row; empty: no row
  bool ownerOpen;     // the order window "Sei" is open
  int answer;         // to message 61
  QString text;       // of the document afterwards
  QStringList marks;  // its bookmarks afterwards
  QString boxPart;    // a box shows this text (empty: no box)
};

// Each case writes a fresh letter, prepares the row and the owning window, answers message 61 and
// reads the letter back. In the cases that stop early the text and all four bookmarks must be as
// they were written.
TEST_P(OfficeFillTest, CompilaDatiFillsEveryBookmarkThatNamesAColumn) {
  // In the case "Filled", "ROSSI MARIO S.P.A." is cut to the ten characters of its placeholder,
  // "ROSSI MARI", and 051226 becomes 05-12-26, which fits its eight. Both bookmarks go with their
  // placeholders. XYZ names no column, and CODICE encloses no text, so its value C1 is not
  // written: these two bookmarks stay.
  const FillCase cases[] = {
      {"Filled",
       "\\DOCUMENTI\\CO0012.DOCX",
       true,
       ui::vbYes,
       "Rif. abcSpett.le ROSSI MARIData 05-12-26",
       {"XYZ", "CODICE"},
       {}},
      {"AnsweredNo",
       "\\DOCUMENTI\\CO0012.DOCX",
       true,
       ui::vbNo,
       "Rif. abcSpett.le XXXXXXXXXXData XXXXXXXX",
       {"XYZ", "NOMIN_CF", "DATA", "CODICE"},
       {}},
      {"BinaryDocGets60",
       "\\DOCUMENTI\\CO0012.DOC",
       true,
       ui::vbYes,
       "Rif. abcSpett.le XXXXXXXXXXData XXXXXXXX",
       {"XYZ", "NOMIN_CF", "DATA", "CODICE"},
       core::DizionMsg(60)},
      {"NoRowGets60",
       {},
       true,
       ui::vbYes,
       "Rif. abcSpett.le XXXXXXXXXXData XXXXXXXX",
       {"XYZ", "NOMIN_CF", "DATA", "CODICE"},
       core::DizionMsg(60)},
      {"MissingFileGets560",
       "\\DOCUMENTI\\CO0099.DOCX",
       true,
       ui::vbYes,
       "Rif. abcSpett.le XXXXXXXXXXData XXXXXXXX",
       {"XYZ", "NOMIN_CF", "DATA", "CODICE"},
       core::DizionMsg(560)},
      {"NoOwnerWindow",
       "\\DOCUMENTI\\CO0012.DOCX",
       false,
       ui::vbYes,
       "Rif. abcSpett.le XXXXXXXXXXData XXXXXXXX",
       {"XYZ", "NOMIN_CF", "DATA", "CODICE"},
       "Sect. CompilaDati()"},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    contratti->Execute(QStringLiteral("DELETE FROM tbDocc"));
    QString error;
    const QString file = nativeOf(QStringLiteral("C:\\DOCUMENTI\\CO0012.DOCX"));
    // Removes the letter of the case before, which may already be filled in.
    QFile::remove(file);
    ASSERT_TRUE(platform::office::writeDocx(file, kLetter, &error)) << error.toStdString();
    // Declared inside the loop, so the owning window is gone before the next case starts.
    // "NoOwnerWindow" relies on no window being registered under "Sei".
    std::unique_ptr<testsupport::CallerWindow> owner;
    if (c.ownerOpen) {
      owner = std::make_unique<testsupport::CallerWindow>(
          QStringLiteral("Sei"), QStringList{},
          std::vector<testsupport::CallerData>{
              {"DatMov", inst->connectionString(core::session().PathDitta + "MOVIMENT.mdf"),
               "SELECT * FROM tbOrdCompila"}});
    }
    const office::AttachmentsView view = orderList(c.pathh);
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(c.answer);
    office::CompilaDati(view);
    // Taken before the loop below, which adds boxes of its own.
    const QStringList texts = boxTexts();
    // A case that stops before the question leaves its answer: taken here.
    while (ui::Dialogs::pendingAnswers() > 0) ui::Dialogs::msgBox(QStringLiteral("unused answer"));
    // Always CO0012.DOCX, whatever the row names: in "MissingFileGets560" and "BinaryDocGets60" it
    // shows that no other document was filled instead.
    const ReadBack saved = readBack(file);
    EXPECT_EQ(saved.text, c.text);
    EXPECT_EQ(saved.bookmarks, c.marks);
    if (c.boxPart.isEmpty()) {
      EXPECT_EQ(texts.size(), 1) << texts.join(" | ").toStdString();  // message 61 only
    } else {
      EXPECT_TRUE(texts.join(u'|').contains(c.boxPart)) << texts.join(" | ").toStdString();
    }
  }
}

// A value longer than its placeholder is cut at whole characters: a character made of two
// UTF-16 units (an emoji) at the cut goes whole, and the document reads again.
TEST(OfficeBookmark, ValueIsCutAtWholeCharacters) {
  struct CutCase {
    const char* name;
    QString value;
    QString shown;  // the placeholder's ten characters at most
  };
  // The placeholder has ten units. In the first case the emoji takes units 10 and 11, so it goes
  // whole and nine stay. In the second it lies inside and counts as two: 2 + 2 + 6 letters make
  // ten. In the third the accent is unit 11 and belongs to the E before it, so both go.
  const CutCase cases[] = {
      {"EmojiAcrossTheCut", QStringLiteral("ROSSI SRL") + QChar(0xD83D) + QChar(0xDE00),
       QStringLiteral("ROSSI SRL")},
      {"EmojiInside",
       QStringLiteral("AB") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("CDEFGHI"),
       QStringLiteral("AB") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("CDEFGH")},
      {"AccentCombinedAtTheCut", QStringLiteral("ROSSI SRLE") + QChar(0x0301),
       QStringLiteral("ROSSI SRL")},
      {"Plain", QStringLiteral("ROSSI MARIO"), QStringLiteral("ROSSI MARI")},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lettera.docx"));
    QString error;
    ASSERT_TRUE(platform::office::writeDocx(file, kLetter, &error)) << error.toStdString();
    platform::office::DocxDocument document;
    ASSERT_TRUE(document.open(file, &error)) << error.toStdString();
    // Fills one bookmark directly, without a window or a database, which is why this is a plain
    // TEST that runs once and not per backend.
    office::DocSegnalibro(document, QStringLiteral("NOMIN_CF"), c.value);
    ASSERT_TRUE(document.save(&error)) << error.toStdString();
    const ReadBack saved = readBack(file);
    EXPECT_EQ(saved.text, "Rif. abcSpett.le " + c.shown + "Data XXXXXXXX");
    // Opens the saved file with the program's own reader as well, after the XML reader has
    // accepted it.
    platform::office::DocxDocument again;
    EXPECT_TRUE(again.open(file, &error)) << error.toStdString();
  }
}

// Two steps of choosing a sheet's folder. readSheetFolder splits the setting at "--" into the
// folder and its parameters, and chooseSheetFolder compares the part of a code after the prefix
// with the folder names.
TEST(OfficeSheetFolder, ReadsTheParametersAndChoosesTheFolderByUpperBound) {
  // Without "--" the whole text is the folder and the prefix length is 0, which means no
  // sub-folders.
  const office::SheetFolder plain = office::readSheetFolder(QStringLiteral("C:\\SCHEDE\\"));
  EXPECT_EQ(plain.folder, QStringLiteral("C:\\SCHEDE\\"));
  EXPECT_EQ(plain.prefixLength, 0);
  // The blanks between the parameters and at the end do not count: prefix length 2, code mode 3
  // and the marker "DIS." without its trailing blank.
  const office::SheetFolder full =
      office::readSheetFolder(QStringLiteral("C:\\SCHEDE\\--2  3 DIS. "));
  EXPECT_EQ(full.folder, QStringLiteral("C:\\SCHEDE\\"));
  EXPECT_EQ(full.prefixLength, 2);
  EXPECT_EQ(full.codeMode, 3);
  EXPECT_EQ(full.marker, QStringLiteral("DIS."));
  // Each folder holds the codes up to its own number, that number included: 100 goes to AB100 and
  // 150 to AB200. A code above them all, such as 350, goes to the last folder that has a name.
  // Empty entries are passed over.
  const QStringList folders{"AB100", "AB200", "AB300", "", ""};
  const struct {
    const char* rest;
    const char* folder;
  } choices[] = {
      {"150", "AB200"}, {"100", "AB100"}, {"050", "AB100"}, {"350", "AB300"}, {"200", "AB200"}};
  for (const auto& c : choices) {
    EXPECT_EQ(office::chooseSheetFolder(folders, 2, QString::fromLatin1(c.rest)),
              QString::fromLatin1(c.folder))
        << c.rest;
  }
  EXPECT_EQ(office::chooseSheetFolder({"AB100", ""}, 2, QStringLiteral("500")),
            QStringLiteral("AB100"));
  // With no named folder at all the result is empty.
  EXPECT_EQ(office::chooseSheetFolder({"", ""}, 2, QStringLiteral("500")), QString());
}

struct SheetCase {
  const char* name;
  QString pathDoc3;
  QStringList codes;     // of the job order's rows
  QStringList answers;   // "Y"/"N" to the questions after 126, in order
  QStringList rows;      // RETE + PATHH of the attachment rows made
  QString missingShown;  // a not-found question names this
};

TEST_P(OfficeFillTest, CompilaDatiSPAddsTheSheetsOfTheJobOrder) {
  // The sheets: AB100, AB200, AB300 as sub-folders by upper bound, and the same PDFs in the
  // base folder of another tree.
  const QStringList files{"AB100\\AB050.pdf", "AB100\\AB100.pdf", "AB200\\AB150.pdf",
                          "AB300\\AB350.pdf"};
  for (const QString& f : files) {
    for (const QString& base : {QStringLiteral("C:\\SCHEDE\\"), QStringLiteral("C:\\PIATTE\\")}) {
      // The first tree keeps the sub-folders. For the second, mid(6) drops the six characters of
      // "AB100\", so the same sheets lie directly in C:\PIATTE.
      const QString designed = base == u"C:\\SCHEDE\\" ? base + f : base + f.mid(6);
      const QString native = nativeOf(designed.left(designed.lastIndexOf(u'\\')));
      QDir().mkpath(native);
      QFile pdf(native + "/" + designed.mid(designed.lastIndexOf(u'\\') + 1));
      ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
      pdf.write("%PDF-1.4\n");
    }
  }
  // "--2" takes "AB" as the prefix, so AB120 is looked for as 120 in AB200, where there is no such
  // sheet. Yes to the question passes over it and still adds AB150; No ends the command before
  // AB150 is reached.
  const SheetCase cases[] = {
      {"SubFoldersByBound",
       "C:\\SCHEDE\\--2",
       {"AB050", "AB100", "AB150", "AB350"},
       {},
       {"C:\\SCHEDE\\AB100\\AB050.pdf", "C:\\SCHEDE\\AB100\\AB100.pdf",
        "C:\\SCHEDE\\AB200\\AB150.pdf", "C:\\SCHEDE\\AB300\\AB350.pdf"},
       {}},
      {"BaseFolderWithoutPrefix",
       "C:\\PIATTE\\",
       {"AB150", "AB350"},
       {},
       {"C:\\PIATTE\\AB150.pdf", "C:\\PIATTE\\AB350.pdf"},
       {}},
      {"MissingAnsweredYesGoesOn",
       "C:\\SCHEDE\\--2",
       {"AB120", "AB150"},
       {"Y"},
       {"C:\\SCHEDE\\AB200\\AB150.pdf"},
       "C:\\SCHEDE\\AB200\\....pdf (AB120)"},
      {"MissingAnsweredNoEnds",
       "C:\\SCHEDE\\--2",
       {"AB120", "AB150"},
       {"N"},
       {},
       "C:\\SCHEDE\\AB200\\....pdf (AB120)"},
  };
  const db::Connection::Ptr jobs = inst->open(core::session().PathDitta + "COMMESSE.mdf");
  for (const SheetCase& c : cases) {
    SCOPED_TRACE(c.name);
    contratti->Execute(QStringLiteral("DELETE FROM tbDocc"));
    jobs->Execute(QStringLiteral("DELETE FROM tbComm26"));
    int line = 0;
    for (const QString& code : c.codes) {
      // RIFSP is 101 for the first row, 102 for the second and so on, so a value above 100 in the
      // attachment table must have come from a job-order row.
      jobs->Execute(
          QStringLiteral(
              "INSERT INTO tbComm26 (NUMERO_DOC, NUMERO, CODICE, RIFSP) VALUES (7, ?, ?, ?)"),
          {++line, code, 100 + line});
    }
    core::session().PathDoc3 = c.pathDoc3;
    // The command reads the job order's codes from the control DatMovv of the window registered
    // under "Tremila".
    testsupport::CallerWindow jobOrder(
        QStringLiteral("Tremila"), QStringList{},
        std::vector<testsupport::CallerData>{
            {"DatMovv", inst->connectionString(core::session().PathDitta + "COMMESSE.mdf"),
             "SELECT * FROM tbComm26 WHERE NUMERO_DOC = 7"}});
    // Starts as the empty list of an order and is then turned into that of job order 7. The record
    // source has to change as well, or the control would go on showing the rows of type "OC".
    office::AttachmentsView view = orderList({});
    view.area = 3000;
    view.rifTabSql = QStringLiteral("JO26");
    view.textRif = QStringLiteral("7");
    list->setRecordSource(
        QStringLiteral("SELECT * FROM tbDocc WHERE TIPOSQL = 'JO26' ORDER BY SQZ"));
    list->Refresh();
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);  // 126
    for (const QString& a : c.answers) ui::Dialogs::queueAnswer(a == u"Y" ? ui::vbYes : ui::vbNo);
    office::CompilaDatiSP(view);
    // Nothing left in the queue: exactly the questions the case foresees were asked.
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
    QStringList made;
    // Read in the order of SQZ, in which the sheets must follow the rows of the job order.
    QSqlQuery q =
        contratti->exec(QStringLiteral("SELECT RETE, PATHH, TIPOSQL, NUMERO_DOC, TIPODOC, "
                                       "DATARIF1, CNC, RIFSP FROM tbDocc ORDER BY SQZ"));
    while (q.next()) {
      made << q.value(0).toString() + q.value(1).toString();
      EXPECT_EQ(q.value(2).toString(), QStringLiteral("JO26"));
      EXPECT_EQ(q.value(3).toInt(), 7);
      EXPECT_EQ(q.value(4).toString(), QStringLiteral("Documento"));
      EXPECT_EQ(q.value(5).toString(), QStringLiteral("161226"));
      EXPECT_EQ(q.value(6).toString(), QStringLiteral("C"));
      EXPECT_GT(q.value(7).toInt(), 100);
    }
    EXPECT_EQ(made, c.rows);
    const QStringList texts = boxTexts();
    ASSERT_FALSE(texts.isEmpty());
    // The closing message gives the number of sheets added, also when that is 0 because the user
    // answered No.
    EXPECT_EQ(texts.last(), core::DizionMsg(96) + QString::number(c.rows.size()) + "!");
    // For a case with no missing sheet this text has empty brackets and is expected not to appear.
    const QString missing =
        core::DizionMsg(560) + "!\r\n[" + c.missingShown + "]\r\n\r\n" + core::DizionMsg(633);
    EXPECT_EQ(texts.contains(missing), !c.missingShown.isEmpty())
        << texts.join(" | ").toStdString();
    EXPECT_TRUE(label->text().isEmpty());
  }
}

// Goes through the command's stops in their order, one step further each time: No to 83, then Yes
// but no folder set, then a folder but a job order without rows. Boxes are cleared between the
// steps so that each list is complete in itself.
TEST_P(OfficeFillTest, CompilaDatiSPAsksFirstAndNeedsItsFolderAndRows) {
  core::session().PathDoc3.clear();
  office::AttachmentsView view = orderList(QStringLiteral("\\DOCUMENTI\\CO0012.DOCX"));
  // A list with rows asks 83 first; No stops.
  ui::Dialogs::queueAnswer(ui::vbNo);
  office::CompilaDatiSP(view);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(83)});
  // Without a third documents folder: 1577.
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  office::CompilaDatiSP(view);
  EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(83), core::DizionMsg(1577)}));
  // A job order without rows: 145, nothing added.
  core::session().PathDoc3 = QStringLiteral("C:\\SCHEDE\\--2");
  testsupport::CallerWindow jobOrder(
      QStringLiteral("Tremila"), QStringList{},
      std::vector<testsupport::CallerData>{
          {"DatMovv", inst->connectionString(core::session().PathDitta + "COMMESSE.mdf"),
           "SELECT * FROM tbComm26 WHERE NUMERO_DOC = 7"}});
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  office::CompilaDatiSP(view);
  EXPECT_EQ(boxTexts(),
            (QStringList{core::DizionMsg(83), core::DizionMsg(126), core::DizionMsg(145)}));
  // The one row is the one orderList inserted at the start.
  EXPECT_EQ(testsupport::scalar(*contratti, QStringLiteral("SELECT COUNT(*) FROM tbDocc")).toInt(),
            1);
}

// "Compila Dati" from the attachments window's own tool: the window reaches the command
// through the opener registry with itself, and the command reads the window's record.
TEST_P(OfficeFillTest, CompilaDatiFromTheAttachmentsWindowsTool) {
  // The window is the real one here, so the lock tables, the window itself and the command must be
  // registered before it is opened.
  core::registerLockSchema();
  office::registerAttachmentsWindow();
  office::registerModelCommands();
  QString error;
  const QString file = nativeOf(QStringLiteral("C:\\DOCUMENTI\\CO0012.DOCX"));
  ASSERT_TRUE(platform::office::writeDocx(file, kLetter, &error)) << error.toStdString();
  contratti->Execute(
      QStringLiteral("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, RETE, PATHH, CNC) "
                     "VALUES ('OC', 12, '', '\\DOCUMENTI\\CO0012.DOCX', 'C')"));
  testsupport::CallerWindow owner(
      QStringLiteral("Sei"), QStringList{},
      std::vector<testsupport::CallerData>{
          {"DatMov", inst->connectionString(core::session().PathDitta + "MOVIMENT.mdf"),
           "SELECT * FROM tbOrdCompila"}});
  bool editable = true;
  // The window is modal, so the first function does not return until it closes. The second one
  // acts on the window meanwhile, and playModal tells whether it was ever shown.
  const bool seen = officetest::playModal<office::frmGestDocc>(
      [&] {
        office::DocAllegati(QStringLiteral("6"), core::session().PathDitta + "CONTRATTI.mdf",
                            QStringLiteral("tbDocc"), QStringLiteral("OC"), 12, QVariant(),
                            editable);
      },
      [](office::frmGestDocc& w) {
        EXPECT_TRUE(w.tool(QStringLiteral("Compila Dati"))->enabled());
        // Queued before the click, because message 61 is asked while the click is being handled.
        ui::Dialogs::queueAnswer(ui::vbYes);
        testsupport::click(w.tool(QStringLiteral("Compila Dati")));
        testsupport::settle();
      });
  // The checks inside the second function are run only if the window appeared; without this line a
  // window that never opened would go unnoticed there.
  ASSERT_TRUE(seen);
  // The same text as in the case "Filled", now reached through the window's own tool.
  EXPECT_EQ(readBack(file).text, QStringLiteral("Rif. abcSpett.le ROSSI MARIData 05-12-26"));
  // The registries opened for the window's locks are closed before the fixture takes the databases
  // down.
  core::closeLockRegistries();
}

// Runs the TEST_P tests above once for each backend; the two plain TESTs in between are not
// affected.
ZUMEL_BOTH_BACKENDS(OfficeFillTest);

}  // namespace
