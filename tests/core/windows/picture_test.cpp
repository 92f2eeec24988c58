// The picture window of a record (its own path fields, an article's picture field or the
// pictures table) and of a toolbar tool: the path worked out, the picture loaded, the window
// prepared and shown modally, a missing file reported (and the record's field emptied where
// editing is allowed), on both backends for the records.

#include "core/windows/picture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <ostream>

#include "core/data/locks.h"
#include "core/data/schema.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/db/datacontrol.h"
#include "platform/db/locks.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "tests/support/backend.h"
#include "tests/support/printers.h"
#include "tests/support/widgets.h"

namespace {

using testsupport::boxTexts;

namespace ui = platform::ui;
namespace db = platform::db;
namespace fs = platform::fs;
namespace schema = platform::db::schema;

// A picture window with the controls VisImmagine prepares, in the state a new instance has.
struct PictureWindow {
  // Declared first because the members below use it as their parent while they are initialised.
  // The QPointer turns null when the dialog is destroyed, which is how show() sees that
  // VisImmagine unloaded the window.
  QPointer<QDialog> dialog = new QDialog;
  QLineEdit* Text1 = new QLineEdit(dialog);
  QLineEdit* Text2 = new QLineEdit(dialog);
  QLabel* Picture1 = new QLabel(dialog);
  QCheckBox* Check1 = new QCheckBox(dialog);
  // Filled in the constructor body, since the toolbar needs the layout that is made there.
  ui::ToolBands* ActiveBar21 = nullptr;
  db::DataControl* DatSeekImg = new db::DataControl(dialog, QStringLiteral("DatSeekImg"));

  PictureWindow() {
    auto* layout = new QVBoxLayout(dialog);
    ActiveBar21 = new ui::ToolBands(dialog, layout, QStringLiteral("ActiveBar21"));
    ui::Band* band = ActiveBar21->addBand(QStringLiteral("Band0"), ui::BandKind::ToolBar);
    // The order fixes the positions 0 to 4 that Seen::tools is read by: 0 is Apre and 4 is Chiude.
    // A tool added in between would shift the expected lists in the tests.
    for (const char* tool : {"Apre", "Salva", "Cancella", "Incolla", "Chiude"})
      band->addTool(QLatin1String(tool), {.caption = QLatin1String(tool)});
    // Tools 0 and 2 start off and Check1 starts on, so the expectations need VisImmagine to act:
    // with editing allowed both tools must come out enabled, and the check box must come out
    // cleared.
    ActiveBar21->toolAt(0).setEnabled(false);
    ActiveBar21->toolAt(2).setEnabled(false);
    // VisImmagine receives just the dialog pointer, so the controls have to be reachable from the
    // dialog as its children, under these object names.
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2->setObjectName(QStringLiteral("Text2"));
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
  }
  // If VisImmagine has already deleted the dialog, data() is null and the delete does nothing. The
  // child controls go with the dialog in either case.
  ~PictureWindow() { delete dialog.data(); }  // when VisImmagine did not run
};

// What the window showed while it was open.
struct Seen {
  // Stays false when the window was unloaded without becoming visible; the other fields then keep
  // their initial values and say nothing about the window.
  bool shown = false;
  QString title, text1, text2, toolTip;
  QSize picture;  // empty: no picture
  // Starts true, the opposite of what the tests expect, so a window that was not inspected cannot
  // pass the check for a cleared box.
  bool check1 = true;
  QList<bool> tools;
  // A shared pointer, so the recordset can still be compared after the dialog and its data control
  // are gone.
  db::Recordset::Ptr bound;
};

// Runs VisImmagine on a new window and closes the window as soon as it is shown.
Seen show(const std::function<void(QDialog*)>& call) {
  PictureWindow w;
  Seen seen;
  // The dialog owns the timer, so it dies with the dialog and its lambda, which refers to the
  // locals w and seen, cannot run after that. With interval 0 it fires whenever the event loop is
  // idle, including the loop of the modal dialog inside call().
  auto* timer = new QTimer(w.dialog);
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [&] {
    // The timer may fire before the window is up, for example while a box is handled. It is not
    // single-shot, so it simply tries again on the next turn of the loop.
    if (!w.dialog->isVisible()) return;
    seen.shown = true;
    seen.title = w.dialog->windowTitle();
    seen.text1 = w.Text1->text();
    seen.text2 = w.Text2->text();
    seen.toolTip = w.Picture1->toolTip();
    // Without a pixmap the size stays the default QSize(), the value that the tests compare with
    // when no picture is expected.
    if (!w.Picture1->pixmap().isNull()) seen.picture = w.Picture1->pixmap().size();
    seen.check1 = w.Check1->isChecked();
    for (int i = 0; i < 5; ++i) seen.tools << w.ActiveBar21->toolAt(i).first()->enabled();
    seen.bound = w.DatSeekImg->recordset();
    // Has to come last: it ends the modal loop, after which VisImmagine goes on to unload the
    // window and the controls read above no longer exist.
    w.dialog->reject();
  });
  timer->start();
  // Blocks for as long as the dialog is shown modally; the timer started above is what brings it
  // back.
  call(w.dialog);
  // Holds for windows that were not shown as well: VisImmagine has to destroy the dialog it was
  // given on each path tested here, also when it has no record or the file is no picture.
  EXPECT_TRUE(w.dialog.isNull()) << "the window was not unloaded";
  return seen;
}

// Makes the parent folders first, since save() does not create them. The format is given as PNG,
// so files named .jpg hold PNG data too. A failed ASSERT leaves just this helper, not the calling
// test, but still marks the test as failed.
void writePicture(const QString& native, QSize size) {
  QDir().mkpath(QFileInfo(native).absolutePath());
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::green);
  ASSERT_TRUE(image.save(native, "PNG"));
}

// For N:\FOTO\X9.PNG the result is message 32, an empty line and "[ Path -> N:\FOTO\X9.PNG ]". The
// comparison is exact, so line breaks and blanks count.
QString missingText(const QString& path) {
  return core::DizionMsg(32) + "\r\n\r\n[ Path -> " + path + " ]";
}

// ---------------------------------------------------------------- records (modes 0 and 1)

// The records' tables: tbProvaImg (CLIENTI) with PATHH and RETE, tbProvaArt (ARTICOLI)
// with CODICE and IMMAGINE; the pictures table tbImmagini of ARTICOLI is the program's.
void declarePictureTables() {
  schema::TableDef img;
  img.family = QStringLiteral("CLIENTI");
  img.name = QStringLiteral("tbProvaImg");
  img.columns = {{QStringLiteral("CODICE"), schema::ColType::Integer},
                 {QStringLiteral("PATHH"), schema::ColType::Text, 200},
                 {QStringLiteral("RETE"), schema::ColType::Text, 10}};
  // The key also names the record in the lock test below, where CODICE 1 is locked under the text
  // "1".
  img.key = {QStringLiteral("CODICE")};
  schema::TableDef art;
  art.family = QStringLiteral("ARTICOLI");
  art.name = QStringLiteral("tbProvaArt");
  art.columns = {{QStringLiteral("CODICE"), schema::ColType::Text, 30},
                 {QStringLiteral("IMMAGINE"), schema::ColType::Text, 60}};
  art.key = {QStringLiteral("CODICE")};
  schema::declare({img, art});
}

// The entries of kRecordCases fill these fields by position, so a field inserted in the middle
// changes the meaning of each value after it. The first part is the input; from text1 on it is the
// expected result.
struct RecordCase {
  const char* name;
  int mode;
  bool imageArt;
  QString imageUnit;
  QVariant pathh, rete;  // mode 0: the record; mode 1 with ImageArt: the pictures row
  QVariant immagine;     // mode 1 without ImageArt
  bool noPicturesRow;    // mode 1 with ImageArt: the article has no row
  QString file;          // the picture on disk (native, under the drive map), empty = none
  bool editing;
  // What the window shows.
  QString text1, text2;
  bool loaded;
  QString missingPath;  // message 32 with this path; empty = no box
  // Compared with the text from stored(): an emptied field is "", a field that was Null and stays
  // so is "(null)".
  QString fieldAfter;   // the record's picture field afterwards (PATHH or IMMAGINE)
};

// A temporary installation on one backend with company 002, the network drive M and the
// drives N and P mapped to folders of their own, and scripted boxes.
class PictureDb {
 protected:
  // Called from SetUp once the backend is known to be available. The tables are declared here
  // before a test opens a catalog, and the session fields are set before VisImmagine reads them.
  void setUpFor(db::Backend backend) {
    inst = std::make_unique<testsupport::TempInstallation>(backend);
    core::registerSchema();
    declarePictureTables();
    ASSERT_TRUE(drives.isValid());
    core::Session& s = core::session();
    s.NomeUtente = QStringLiteral("ADMIN");
    s.NomeHost = QStringLiteral("WS01");
    inst->companyPath(QStringLiteral("002"));
    s.setCompany(QStringLiteral("002"));
    // The drive for records whose RETE is blank or Null: "\FOTO\X1.PNG" then becomes
    // "M:\FOTO\X1.PNG".
    s.UnitaRete = QStringLiteral("M");
    s.PathImmagini = QStringLiteral("C:\\VADIZA\\IMMAGINI\\");
    // Each letter gets a folder of its own, so a picture looked for on the wrong drive is not
    // found by accident. Q is left unmapped on purpose for the UnknownDrive case.
    for (QChar d : {u'M', u'N', u'P'}) {
      QDir(drives.path()).mkpath(QString(d));
      fs::mapDrive(d, drives.path() + u'/' + d);
    }
    // With a script running, message boxes are recorded instead of waiting for a user. The list is
    // cleared so that the counts in the tests start from zero.
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  // The lock registries are closed while the installation still exists, and inst goes last. The
  // drive map is shared by the whole process and has to be put back for the next test. After a
  // skipped SetUp inst is still null, and reset() then does nothing.
  void tearDown() {
    ui::Dialogs::stopScript();
    core::closeLockRegistries();
    for (QChar d : {u'M', u'N', u'P'}) fs::resetDrive(d);
    inst.reset();
  }

  static QString native(const QString& designed) { return fs::nativePath(designed); }
  db::Connection::Ptr catalog(const char* name) const {
    return inst->open(core::session().PathDitta + QLatin1String(name) + ".mdf");
  }
  static db::Recordset::Ptr open(const db::Connection::Ptr& cn, const QString& sql) {
    auto rs = db::Recordset::create();
    // A keyset cursor with optimistic locking can be updated, which VisImmagine needs in order to
    // empty the picture field through this same recordset.
    rs->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic);
    return rs;
  }
  // A stored value as text, "(null)" for Null.
  static QString stored(const db::Connection::Ptr& cn, const QString& sql) {
    // Reads with its own query instead of through the test's recordset, so the result is what the
    // database holds. A missing row, a Null and an empty text give three different answers.
    QSqlQuery q = cn->exec(sql);
    if (!q.next()) return QStringLiteral("(no row)");
    return q.value(0).isNull() ? QStringLiteral("(null)") : q.value(0).toString();
  }

  std::unique_ptr<testsupport::TempInstallation> inst;
  QTemporaryDir drives;
};

class VisImmagineRecordTest : public PictureDb,
                              public ::testing::TestWithParam<std::tuple<db::Backend, RecordCase>> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(std::get<0>(GetParam()));
    setUpFor(std::get<0>(GetParam()));
  }
  void TearDown() override { tearDown(); }
};

class VisImmagineEdgeTest : public PictureDb, public ::testing::TestWithParam<db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    setUpFor(GetParam());
  }
  void TearDown() override { tearDown(); }
};

TEST_P(VisImmagineRecordTest, ShowsTheRecordsPicture) {
  const RecordCase& c = std::get<1>(GetParam());
  core::Session& s = core::session();
  s.ImageArt = c.imageArt;
  s.ImageUnit = c.imageUnit;
  // Written before the call, and in one case under another spelling: the file is m:\foto\x1.png in
  // small letters while the window asks for \FOTO\X1.PNG, so the lookup must disregard case.
  if (!c.file.isEmpty()) writePicture(native(c.file), QSize(6, 5));

  db::Connection::Ptr cn;
  db::Recordset::Ptr rs;
  QString readBack;
  if (c.mode == 0) {
    cn = catalog("CLIENTI");
    // An empty QVariant is stored as Null, which is how the cases tell a Null RETE from a blank
    // one.
    cn->Execute("INSERT INTO tbProvaImg (CODICE, PATHH, RETE) VALUES (?, ?, ?)",
                {1, c.pathh, c.rete});
    rs = open(cn, "SELECT * FROM tbProvaImg ORDER BY CODICE");
    readBack = "SELECT PATHH FROM tbProvaImg WHERE CODICE = 1";
  } else {
    cn = catalog("ARTICOLI");
    // The code carries a trailing blank on purpose. The pictures row below is keyed "A100" and the
    // file is A100.jpg, so the blank has to be trimmed: "A100 " with ".jpg" must give A100.jpg.
    cn->Execute("INSERT INTO tbProvaArt (CODICE, IMMAGINE) VALUES (?, ?)",
                {QStringLiteral("A100 "), c.immagine});
    if (c.imageArt && !c.noPicturesRow)
      cn->Execute("INSERT INTO tbImmagini (CODICE, PATHH) VALUES (?, ?)",
                  {QStringLiteral("A100"), c.pathh});
    rs = open(cn, "SELECT * FROM tbProvaArt ORDER BY CODICE");
    readBack = "SELECT IMMAGINE FROM tbProvaArt WHERE CODICE = 'A100 '";
  }
  // The picture is that of the current record. Without one VisImmagine opens no window, and the
  // checks below would fail for the wrong reason.
  ASSERT_FALSE(rs->eof());

  const Seen seen = show([&](QDialog* w) { core::VisImmagine(w, rs, c.mode, c.editing); });

  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.title, core::DizionMsg(1428));
  EXPECT_EQ(seen.text1, c.text1);
  EXPECT_EQ(seen.text2, c.text2);
  // The 6 by 5 size written above must come back unchanged, so a scaled picture fails as well.
  EXPECT_EQ(seen.picture, c.loaded ? QSize(6, 5) : QSize());
  EXPECT_FALSE(seen.check1);
  // The first four tools follow the editing flag; the last, Chiude, stays enabled so that the
  // window can be left in either case.
  EXPECT_EQ(seen.tools, (QList<bool>{c.editing, c.editing, c.editing, c.editing, true}));
  EXPECT_EQ(seen.bound, rs);
  QStringList expected;
  if (!c.missingPath.isEmpty()) expected << missingText(c.missingPath);
  // The whole list is compared, so an unexpected second box fails as much as a missing one.
  EXPECT_EQ(boxTexts(), expected);
  EXPECT_EQ(stored(catalog(c.mode == 0 ? "CLIENTI" : "ARTICOLI"), readBack), c.fieldAfter);
}

// Has to stand above kRecordCases: both are initialised at run time, within one source file in the
// order they are written, and the table copies this value.
const QString kArticlePath = QStringLiteral("C:\\VADIZA\\CONDIVISA\\DITTA002\\IMMAGINI\\A100.jpg");

// Text2 tells the source apart: "2" for mode 0, "1" for the pictures table, empty for the
// article's own field. With the pictures table Text1 stays empty even when a picture is loaded.
// The unit may lack its colon: "P" and "FOTO\A100.PNG" give P:\FOTO\A100.PNG, while an empty unit
// leaves a full path as it is. Blanks around PATHH are dropped for the lookup but remain in the
// stored field.
const std::vector<RecordCase> kRecordCases = {
    // Mode 0: RETE blank, the network drive M: the path starts with "M:".
    RecordCase{"ReteBlankUsesTheNetworkDrive",
               0,
               false,
               "",
               " \\FOTO\\X1.PNG ",
               "  ",
               {},
               false,
               "M:\\foto\\x1.png",
               false,
               "M:\\FOTO\\X1.PNG",
               "2",
               true,
               "",
               " \\FOTO\\X1.PNG "},
    RecordCase{"ReteNullUsesTheNetworkDrive",
               0,
               false,
               "",
               "\\FOTO\\X1.PNG",
               QVariant(),
               {},
               false,
               "M:\\FOTO\\X1.PNG",
               false,
               "M:\\FOTO\\X1.PNG",
               "2",
               true,
               "",
               "\\FOTO\\X1.PNG"},
    RecordCase{"ReteGiven",
               0,
               false,
               "",
               "\\FOTO\\X1.PNG",
               " N: ",
               {},
               false,
               "N:\\FOTO\\X1.PNG",
               false,
               "N:\\FOTO\\X1.PNG",
               "2",
               true,
               "",
               "\\FOTO\\X1.PNG"},
    RecordCase{
        "NoPicturePath", 0, true, "", "  ", "N:", {}, false, "", true, "", "2", false, "", "  "},
    // A missing file: with editing the field is emptied, then message 32.
    RecordCase{"MissingEmptiesTheFieldWhenEditing",
               0,
               false,
               "",
               "\\FOTO\\X9.PNG",
               "N:",
               {},
               false,
               "",
               true,
               "N:\\FOTO\\X9.PNG",
               "2",
               false,
               "N:\\FOTO\\X9.PNG",
               ""},
    RecordCase{"MissingOnlyReportedWithoutEditing",
               0,
               false,
               "",
               "\\FOTO\\X9.PNG",
               "N:",
               {},
               false,
               "",
               false,
               "N:\\FOTO\\X9.PNG",
               "2",
               false,
               "N:\\FOTO\\X9.PNG",
               "\\FOTO\\X9.PNG"},
    // A drive this workstation does not have: message 32, the field is kept.
    RecordCase{"UnknownDrive",
               0,
               false,
               "",
               "\\FOTO\\X1.PNG",
               "Q:",
               {},
               false,
               "",
               true,
               "Q:\\FOTO\\X1.PNG",
               "2",
               false,
               "Q:\\FOTO\\X1.PNG",
               "\\FOTO\\X1.PNG"},
    // Mode 1 without ImageArt: the company's picture folder, code and picture field.
    RecordCase{"ArticleInTheCompanyFolder",
               1,
               false,
               "",
               {},
               {},
               ".jpg",
               false,
               kArticlePath,
               false,
               kArticlePath,
               "",
               true,
               "",
               ".jpg"},
    RecordCase{"ArticleMissingEmptiesTheField",
               1,
               false,
               "",
               {},
               {},
               ".jpg",
               false,
               "",
               true,
               kArticlePath,
               "",
               false,
               kArticlePath,
               ""},
    RecordCase{"ArticleWithoutPicture",
               1,
               false,
               "",
               {},
               {},
               QVariant(),
               false,
               "",
               true,
               "",
               "",
               false,
               "",
               "(null)"},
    // Mode 1 with ImageArt: the pictures table, after the drive ImageUnit.
    RecordCase{"PicturesTableWithImageUnit",
               1,
               true,
               "P:",
               " FOTO\\A100.PNG ",
               {},
               {},
               false,
               "P:\\FOTO\\A100.PNG",
               true,
               "",
               "1",
               true,
               "",
               "(null)"},
    RecordCase{"PicturesTableBareDriveLetter",
               1,
               true,
               "P",
               "FOTO\\A100.PNG",
               {},
               {},
               false,
               "P:\\FOTO\\A100.PNG",
               false,
               "",
               "1",
               true,
               "",
               "(null)"},
    RecordCase{"PicturesTableFullPath",
               1,
               true,
               "",
               "N:\\ARCHIVIO\\A100.PNG",
               {},
               {},
               false,
               "N:\\ARCHIVIO\\A100.PNG",
               false,
               "",
               "1",
               true,
               "",
               "(null)"},
    // The pictures table's path is never emptied: only the message.
    RecordCase{"PicturesTableMissingFile",
               1,
               true,
               "P:",
               "FOTO\\NESSUNA.PNG",
               {},
               {},
               false,
               "",
               true,
               "",
               "1",
               false,
               "P:\\FOTO\\NESSUNA.PNG",
               "(null)"},
    RecordCase{"PicturesTableWithoutRow",
               1,
               true,
               "P:",
               {},
               {},
               {},
               true,
               "",
               true,
               "",
               "1",
               false,
               "",
               "(null)"}};

// Test names may hold just letters, digits and underscores and must be unique within an
// instantiation, which binds the name field of each case. The backend is told by the prefix,
// Sqlite or Pg.
std::string recordCaseName(
    const ::testing::TestParamInfo<std::tuple<db::Backend, RecordCase>>& info) {
  return std::get<1>(info.param).name;
}
INSTANTIATE_TEST_SUITE_P(Sqlite, VisImmagineRecordTest,
                         ::testing::Combine(::testing::Values(db::Backend::SQLite),
                                            ::testing::ValuesIn(kRecordCases)),
                         recordCaseName);
INSTANTIATE_TEST_SUITE_P(Pg, VisImmagineRecordTest,
                         ::testing::Combine(::testing::Values(db::Backend::PostgreSQL),
                                            ::testing::ValuesIn(kRecordCases)),
                         recordCaseName);

// A record list after its last record opens no window.
TEST_P(VisImmagineEdgeTest, NoCurrentRecordOpensNoWindow) {
  auto cn = catalog("CLIENTI");
  cn->Execute("INSERT INTO tbProvaImg (CODICE, PATHH, RETE) VALUES (1, '\\X.PNG', 'N:')");
  // Mode 1 runs on the same table, although it has no IMMAGINE column: without a current record
  // there is nothing to read, so the outcome has to be the same.
  for (int mode : {0, 1}) {
    for (bool afterLast : {true, false}) {
      auto rs = open(cn, "SELECT * FROM tbProvaImg ORDER BY CODICE");
      // The recordset opens on its single row. MoveLast and MoveNext step past the end;
      // MovePrevious steps before the beginning.
      if (afterLast) {
        rs->MoveLast();
        rs->MoveNext();
      } else {
        rs->MovePrevious();
      }
      const Seen seen = show([&](QDialog* w) { core::VisImmagine(w, rs, mode, true); });
      EXPECT_FALSE(seen.shown) << "mode " << mode << (afterLast ? " EOF" : " BOF");
    }
  }
  // Covers all four rounds at once, since the list of boxes is not cleared between them.
  EXPECT_TRUE(boxTexts().isEmpty());
}

// When emptying the field fails (another workstation holds the record), no message 32.
TEST_P(VisImmagineEdgeTest, FailedSaveShowsNoMissingFileMessage) {
  auto cn = catalog("CLIENTI");
  cn->Execute("INSERT INTO tbProvaImg (CODICE, PATHH, RETE) VALUES (1, '\\NESSUNA.PNG', 'N:')");
  core::registerLockSchema();
  // A registry for user ANNA on WS-B, different from the session's ADMIN on WS01, so its lock
  // counts as somebody else's. It is a local of the test and so keeps the lock until the end,
  // throughout the call.
  db::LockRegistry other(inst->connectionString(core::session().PathAltro + "DITTE.mdf"),
                         QStringLiteral("ANNA"), QStringLiteral("WS-B"));
  ASSERT_TRUE(other.tryLock(db::LockKey{cn->DefaultDatabase(), "tbProvaImg", "1"}, 1));
  auto rs = open(cn, "SELECT * FROM tbProvaImg ORDER BY CODICE");

  const Seen seen = show([&](QDialog* w) { core::VisImmagine(w, rs, 0, true); });

  // The failed save does not keep the window from opening; it only replaces the missing file
  // message with the conflict.
  EXPECT_TRUE(seen.shown);
  EXPECT_FALSE(boxTexts().isEmpty());  // the lock conflict
  for (const QString& text : boxTexts())
    EXPECT_FALSE(text.startsWith(core::DizionMsg(32))) << text.toStdString();
  // The path must survive: the field was to be emptied, but the save did not go through.
  EXPECT_EQ(stored(catalog("CLIENTI"), "SELECT PATHH FROM tbProvaImg WHERE CODICE = 1"),
            QStringLiteral("\\NESSUNA.PNG"));
}

// A file that is no picture: the error box, and the window is unloaded without being shown.
TEST_P(VisImmagineEdgeTest, FileThatIsNoPicture) {
  QFile f(native("N:\\FOTO\\ROTTA.PNG"));
  // The folder must exist before open(), which creates the file but not its parents.
  QDir().mkpath(QFileInfo(f).absolutePath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a picture");
  // Closing writes the buffered text to disk before VisImmagine reads the file. Since the file
  // exists, the path for a missing file does not apply and the load itself has to fail.
  f.close();
  auto cn = catalog("CLIENTI");
  cn->Execute("INSERT INTO tbProvaImg (CODICE, PATHH, RETE) VALUES (1, '\\FOTO\\ROTTA.PNG', 'N:')");
  auto rs = open(cn, "SELECT * FROM tbProvaImg ORDER BY CODICE");
  const Seen seen = show([&](QDialog* w) { core::VisImmagine(w, rs, 0, true); });
  EXPECT_FALSE(seen.shown);
  // An ASSERT, because the next line takes the first element.
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_FALSE(boxTexts()[0].startsWith(core::DizionMsg(32)));
}

ZUMEL_BOTH_BACKENDS(VisImmagineEdgeTest);

// ---------------------------------------------------------------- toolbar tools (mode 2)

struct ToolCase {
  const char* name;
  QString country;
  QString fileOnDisk;  // in the pictures folder, empty = none
  bool loaded;
};

// Needs no database: a tool brings its own caption, tag and tooltip, so a root folder and a fresh
// session are enough.
class VisImmagineToolTest : public ::testing::TestWithParam<ToolCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    fs::setRoot(root.path());
    fs::mapDrive(QLatin1Char('C'), root.path());
    // Replaces the session, so the fields a test relies on have to be set after it.
    core::Session& s = core::resetSession();
    s.PathImmagini = QStringLiteral("C:\\VADIZA\\IMMAGINI\\");
    // Spelled differently from PathImmagini, which ends in IMMAGINI, so a picture is found only if
    // folder names are matched without regard to case.
    QDir(root.path()).mkpath(QStringLiteral("VADIZA/Immagini"));
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    ui::Dialogs::stopScript();
    fs::resetDrive(QLatin1Char('C'));
    fs::setRoot(QString());
  }
  QTemporaryDir root;
};

// The tool's caption names the picture ("-US" outside Italy); a missing one shows no box.
TEST_P(VisImmagineToolTest, ShowsTheToolsPicture) {
  // The caption "Clienti" leads to Clienti.jpg for IT and to Clienti-US.jpg for US. With US and
  // just the Italian file on disk no picture appears: there is no falling back.
  const ToolCase& c = GetParam();
  core::session().IsoPaese = c.country;
  if (!c.fileOnDisk.isEmpty())
    writePicture(root.path() + "/VADIZA/Immagini/" + c.fileOnDisk, QSize(7, 2));
  // Declared before bar, so that the toolbar built on it is destroyed first.
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  ui::ToolBands bar(&host, layout, QStringLiteral("ActiveBarPrc"));
  ui::Tool* tool =
      bar.addBand(QStringLiteral("Band0"), ui::BandKind::ToolBar)
          ->addTool(QStringLiteral("Clienti"), {.caption = QStringLiteral("Clienti"),
                                                .tag = QStringLiteral("T12"),
                                                .toolTip = QStringLiteral("Anagrafica clienti")});

  // Mode 2 takes the tool where the other modes take a recordset, so nothing may be bound to the
  // data control afterwards.
  const Seen seen = show([&](QDialog* w) { core::VisImmagine(w, tool, 2, false); });

  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.title, core::DizionMsg(1428));
  // Text1 carries the tool's tag, Text2 is "3" for a tool, and the picture takes over the tool's
  // tooltip.
  EXPECT_EQ(seen.text1, QStringLiteral("T12"));
  EXPECT_EQ(seen.text2, QStringLiteral("3"));
  EXPECT_EQ(seen.toolTip, QStringLiteral("Anagrafica clienti"));
  EXPECT_EQ(seen.picture, c.loaded ? QSize(7, 2) : QSize());
  EXPECT_EQ(seen.tools, (QList<bool>{false, false, false, false, true}));
  EXPECT_EQ(seen.bound, nullptr);
  // Also holds for the two cases without a picture, unlike the records, where a missing file
  // brings message 32.
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, VisImmagineToolTest,
                         ::testing::Values(ToolCase{"Italy", "IT", "clienti.jpg", true},
                                           ToolCase{"UnitedStates", "US", "Clienti-US.JPG", true},
                                           ToolCase{"UnitedStatesIgnoresTheItalianPicture", "US",
                                                    "Clienti.jpg", false},
                                           ToolCase{"MissingIsSilent", "IT", "", false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
