// Opening attachment files with their programs (stand-in programs on PATH receive the path),
// the refusals and their messages, the path rule of attachment rows on the drive map, the
// names of new files and the test of a file the system made.

#include "office/docoffice.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <optional>

#include "core/text/dizion.h"
#include "office/paths.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "tests/office/office_fixture.h"

namespace {

namespace db = platform::db;
namespace fs = platform::fs;
namespace ui = platform::ui;

class DocOfficeTest : public officetest::OfficeTest {
 protected:
  // Fills one slot of two parallel session arrays. The same index ties an extension to its
  // program, so both must be written together, and an empty key with an empty program clears a
  // pair left by an earlier case.
  void pair(size_t slot, const QString& key, const QString& program) {
    core::session().CrmIniKey[slot] = key;
    core::session().CrmIniPath[slot] = program;
  }
};

// One row of the opening table. The expected program and the expected message are checked
// independently, so a case with neither, such as the MSG file, states that the call does nothing
// visible.
struct OpenCase {
  std::string name;
  QString file;           // designed path of the file (made unless `missing`)
  QString pairKey;        // the extension of the one pair, empty for none
  bool missing = false;   // the file is not made
  QString expectProgram;  // "viewer", "xdg-open" or empty (nothing started)
  int expectMessage = 0;  // the message the box starts with, 0 for no box
};

// The table separates near misses. An XLS pair must not catch Conti.XLSX, which then goes to
// xdg-open. The ZIP case has a pair for ZIP and still expects message 60, so the refusal comes
// before the pair lookup, while the RAR case shows the same refusal without a pair.
const OpenCase kOpenCases[] = {
    {"PairGetsPathWithBlanksAndSemicolonAsOneArgument", "C:\\DOCUMENTI\\Offerta a b;c.PDF", "PDF",
     false, "viewer", 0},
    {"XlsxIsNotMatchedByXlsAndGoesToDesktop", "C:\\DOCUMENTI\\Conti.XLSX", "XLS", false, "xdg-open",
     0},
    {"TypeWithoutPairGoesToDesktop", "C:\\DOCUMENTI\\CO0012.DOCX", "", false, "xdg-open", 0},
    {"BitmapGoesToDesktop", "C:\\DOCUMENTI\\Disegno.bmp", "PDF", false, "xdg-open", 0},
    {"ZipIsRefusedWith60", "C:\\DOCUMENTI\\Archivio.ZIP", "ZIP", false, "", 60},
    {"RarIsRefusedWith60", "C:\\DOCUMENTI\\Archivio.rar", "", false, "", 60},
    {"MissingFileGives12WithPath", "C:\\DOCUMENTI\\Manca.PDF", "PDF", true, "", 12},
    {"MsgFileIsLeftAlone", "C:\\DOCUMENTI\\Posta.MSG", "", false, "", 0},
};

// The cases run in a loop inside one test body, so they share one fixture. Boxes, the pair and the
// recorded program calls therefore have to be cleared or consumed in each turn. A failed ASSERT
// ends the whole loop, not just its case.
TEST_P(DocOfficeTest, OpensByPairOrDesktop) {
  const QString viewer = standIn(QStringLiteral("viewer"));
  for (const OpenCase& c : kOpenCases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    pair(0, c.pairKey, c.pairKey.isEmpty() ? QString() : viewer);
    // For a missing file just the native name is worked out and nothing is created on disk. That
    // name is not compared later, because the missing case expects no program.
    const QString native = c.missing ? fs::nativePath(c.file) : makeFile(c.file);

    office::DocOffice(nullptr, c.file);

    if (c.expectMessage) {
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_TRUE(boxes()[0].text.startsWith(core::DizionMsg(c.expectMessage)));
      EXPECT_TRUE(boxes()[0].text.contains("[Sect. DocOffice()]"));
      if (c.expectMessage == 12) {
        EXPECT_TRUE(boxes()[0].text.contains("[" + c.file + "]"));
      }
    } else {
      EXPECT_TRUE(boxes().empty()) << boxTexts().join('\n').toStdString();
    }
    if (!c.expectProgram.isEmpty()) {
      // Exactly one argument must arrive. If the path went through a shell or were split at
      // blanks, "Offerta a b;c.PDF" would arrive in several pieces and the size check would fail.
      const QStringList args = argumentsOf(c.expectProgram);
      ASSERT_EQ(args.size(), 1) << args.join('|').toStdString();
      // The desktop opener may be handed a file URL instead of a plain path, so both forms are
      // turned into a local path first. Canonical paths are then compared, which removes
      // differences from symbolic links in the temporary folder.
      const QString got = args[0].startsWith("file://") ? QUrl(args[0]).toLocalFile() : args[0];
      EXPECT_EQ(QFileInfo(got).canonicalFilePath(), QFileInfo(native).canonicalFilePath());
    }
    for (const QString& program : {QStringLiteral("viewer"), QStringLiteral("xdg-open")})
      if (program != c.expectProgram) {
        EXPECT_EQ(untakenCalls(program), 0) << program.toStdString() << " ran";
      }
  }
}

// A configured program that cannot be started ends in the box of the window's kind with the
// command line; for a workbook the desktop opens it instead.
TEST_P(DocOfficeTest, ConfiguredProgramThatDoesNotStartIsReported) {
  // Both extensions point to a program for which no file was made, so starting it fails. The PDF
  // and the XLS then differ only in what follows that failure.
  pair(0, "PDF", "C:\\PROGRAMMI\\NESSUNO.EXE");
  pair(1, "XLS", "C:\\PROGRAMMI\\NESSUNO.EXE");
  makeFile("C:\\DOCUMENTI\\A.PDF");
  const QString sheet = makeFile("C:\\DOCUMENTI\\B.XLS");
  QWidget owner;
  owner.setProperty(office::kDocKindProperty, 1);
  // The stored PATHH has no drive letter and RETE is not given. The command line expected below
  // nevertheless starts its path with C:, the drive of the shared folder.
  auto cn = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  cn->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES ('', 7, '\\DOCUMENTI\\A.PDF')");
  auto rs = db::Recordset::create();
  rs->Open("SELECT * FROM tbDocc WHERE NUMERO_DOC = 7", cn);

  office::DocOffice(&owner, rs);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.startsWith(core::DizionMsg(585) +
                                         "\r\n\r\nC:\\PROGRAMMI\\NESSUNO.EXE C:\\DOCUMENTI\\A.PDF"))
      << boxes()[0].text.toStdString();
  EXPECT_TRUE(boxes()[0].text.endsWith("(Opening file ...)"));

  // The box from the PDF must be forgotten first, otherwise the check that the workbook raises no
  // box would see the earlier one.
  ui::Dialogs::clearShown();
  office::DocOffice(nullptr, "C:\\DOCUMENTI\\B.XLS");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join('\n').toStdString();
  const QStringList args = argumentsOf("xdg-open");
  ASSERT_EQ(args.size(), 1);
  EXPECT_TRUE(args[0].endsWith("B.XLS"));
}

// A row's file: RETE + PATHH, on the shared folder's drive when RETE is empty; a row without a
// current position gives 5.
TEST_P(DocOfficeTest, RowFileFollowsThePathRule) {
  // A second temporary folder plays drive X:, so the file can be found there only if RETE is
  // honoured. Falling back to the shared folder's drive would look under C: and miss it.
  QTemporaryDir other;
  fs::mapDrive(QLatin1Char('X'), other.path());
  const QString viewer = standIn("viewer");
  pair(0, "PDF", viewer);
  makeFile("X:\\Clienti\\Lettera.PDF");
  auto cn = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  // The stored path ends in two blanks. The file on disk has none, so the viewer receives the
  // right file only if the blanks are trimmed before the path is used.
  cn->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, RETE, PATHH) VALUES ('', 8, 'X:', "
      "'\\Clienti\\Lettera.PDF  ')");
  auto rs = db::Recordset::create();
  rs->Open("SELECT * FROM tbDocc WHERE NUMERO_DOC = 8", cn);
  QWidget owner;
  office::DocOffice(&owner, rs);
  const QStringList args = argumentsOf("viewer");
  ASSERT_EQ(args.size(), 1);
  EXPECT_EQ(QFileInfo(args[0]).canonicalFilePath(),
            QFileInfo(other.path() + "/Clienti/Lettera.PDF").canonicalFilePath());

  // The query matched a single row, so this step moves past the end. The recordset is still open
  // but has no current position, which is the state that message 5 answers.
  rs->MoveNext();
  office::DocOffice(&owner, rs);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.startsWith(core::DizionMsg(5)));
  fs::unmapDrive(QLatin1Char('X'));
}

// The second argument switches the test for the file on (-1) or off (0), and the third is the
// message number for a missing file, with 0 for silence. The result is 0 for a usable path and -1
// otherwise.
TEST_P(DocOfficeTest, DocUnitaRetePathChecksTheFile) {
  auto cn = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  cn->Execute(
      "INSERT INTO tbDocc (NUMERO_DOC, RETE, PATHH) VALUES (9, NULL, ' \\DOCUMENTI\\X.DOC ')");
  cn->Execute("INSERT INTO tbDocc (NUMERO_DOC, RETE, PATHH) VALUES (9, '', '   ')");
  auto rs = db::Recordset::create();
  rs->Open("SELECT * FROM tbDocc WHERE NUMERO_DOC = 9 ORDER BY SQZ", cn);
  QString path;
  // X.DOC does not exist yet, but with the test switched off the call returns 0 and raises no box
  // even though a message number is passed. The path comes back trimmed and with its drive, from a
  // NULL RETE.
  EXPECT_EQ(office::DocUnitaRetePath(path, 0, 560, rs), 0);
  EXPECT_EQ(path, "C:\\DOCUMENTI\\X.DOC");
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(office::DocUnitaRetePath(path, -1, 0, rs), -1);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(office::DocUnitaRetePath(path, -1, 581, rs), -1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text,
            core::DizionMsg(581) + "!\r\n\r\n[C:\\DOCUMENTI\\X.DOC] - [DocUnitaRetePath()]");
  makeFile("C:\\DOCUMENTI\\X.DOC");
  EXPECT_EQ(office::DocUnitaRetePath(path, -1, 581, rs), 0);
  rs->MoveNext();
  EXPECT_EQ(office::DocUnitaRetePath(path, 0, 0, rs), -1);  // blank PATHH
}

// ---- The file dialog ------------------------------------------------------------------------

TEST_P(DocOfficeTest, DocApriFileGivesDesignedPathsAndFolders) {
  // Each case feeds one answer into the chooser and states the designed path that must come back.
  // The empty string stands for every outcome without a usable path: cancelled, on no mapped
  // drive, too long, or a folder without its placeholder.
  struct Case {
    std::string name;
    QString mode;
    std::optional<QString> chosen;  // native; nullopt: cancelled
    QString expect;
    int message = 0;
  };
  const QString root = fs::nativePath("C:\\");
  // The name has 264 characters (260 letters and ".PDF"), so together with "C:\" the designed path
  // reaches 267.
  const QString longName = QString(260, u'a') + ".PDF";
  // For mode "D" the chooser returns a name inside the folder. The last part "..." is a
  // placeholder that is cut off, so "/VADIZA/..." gives "C:\VADIZA\"; without it the answer is
  // treated as no folder.
  const Case cases[] = {
      {"OpenGivesTheDesignedPath", "O", root + "/DOCUMENTI/Listino.PDF",
       "C:\\DOCUMENTI\\Listino.PDF"},
      {"FolderEndsWithBackslash", "D", root + "/VADIZA/...", "C:\\VADIZA\\"},
      {"FolderWithoutPlaceholderIsNothing", "D", root + "/VADIZA", ""},
      {"CancelIsNothing", "O", std::nullopt, ""},
      {"PathOfNoDriveIsNothing", "O", QStringLiteral("/nowhere/else.PDF"), ""},
      {"TooLongPathGives587", "S", root + "/" + longName, "", 587},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    QString seenFolder, seenTitle;
    // The chooser takes the place of the real dialog, which would block the test. It captures the
    // locals of this turn by reference, so it must be set again for each case and must not outlive
    // the loop body in use.
    office::setFileDialogChooser(
        [&](const QString&, const QString&, const QString& title, const QString& folder) {
          seenTitle = title;
          seenFolder = folder;
          return c.chosen;
        });
    EXPECT_EQ(office::DocApriFile(c.mode, QString(), QString(), QString(), nullptr), c.expect);
    EXPECT_EQ(seenTitle, "Zumel: File");
    // A blank folder is the shared folder, which exists here.
    EXPECT_EQ(QFileInfo(seenFolder).canonicalFilePath(),
              QFileInfo(fs::nativePath(core::session().PathCondivisa)).canonicalFilePath());
    if (c.message) {
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_EQ(boxes()[0].text, core::DizionMsg(c.message));
    } else {
      EXPECT_TRUE(boxes().empty());
    }
  }
  // An empty function removes the last lambda, whose captured references are no longer valid after
  // the loop.
  office::setFileDialogChooser({});
}

ZUMEL_BOTH_BACKENDS(DocOfficeTest);

// ---- Names and places of new files ----------------------------------------------------------

TEST(AttachmentNames, PrefixNumberAndLetter) {
  EXPECT_EQ(office::filePrefix(6), "CO");
  EXPECT_EQ(office::filePrefix(400), "BOM");
  EXPECT_EQ(office::filePrefix(602), "AG");
  EXPECT_EQ(office::filePrefix(5001), "RI");
  EXPECT_EQ(office::filePrefix(99), "");
  EXPECT_EQ(office::fileNumber("12"), "0012");
  EXPECT_EQ(office::fileNumber("12345"), "1234");
  EXPECT_EQ(office::fileNumber(""), "0000");
  EXPECT_EQ(office::nextFileLetter(""), "A");
  EXPECT_EQ(office::nextFileLetter("A"), "B");
  // The letter simply moves to the next character code, so it does not wrap round after Z: 0x5A is
  // followed by "[" at 0x5B.
  EXPECT_EQ(office::nextFileLetter("Z"), "[");
  // "\" is a path separator: it is skipped.
  EXPECT_EQ(office::nextFileLetter("["), "]");
  EXPECT_EQ(office::nextFileLetter(")"), "+");  // "*" is skipped
}

// The drive comes from RETE when it is filled, otherwise from the shared folder, here D:. A PATHH
// that already carries a drive is kept, and a blank one gives an empty path even with RETE set.
TEST(AttachmentNames, PathRuleAndDocumentsFolder) {
  core::Session& s = core::resetSession();
  s.PathCondivisa = "D:\\";
  EXPECT_EQ(office::documentsFolder(), "D:\\DOCUMENTI\\");
  s.IsoPaese = "US";
  EXPECT_EQ(office::documentsFolder(), "D:\\DOCUMENTS\\");
  EXPECT_EQ(office::attachmentPath(QVariant(), " \\DOCUMENTS\\A.DOC "), "D:\\DOCUMENTS\\A.DOC");
  EXPECT_EQ(office::attachmentPath("X:", "\\A.DOC"), "X:\\A.DOC");
  EXPECT_EQ(office::attachmentPath("", "E:\\A.DOC"), "E:\\A.DOC");
  EXPECT_EQ(office::attachmentPath("X:", "  "), "");
  core::resetSession();
}

// Only a file inside the documents folder with a name the system gives counts as made by it.
TEST_P(DocOfficeTest, SystemMadeFilesAreKnownByPlaceAndName) {
  makeFile("C:\\DOCUMENTI\\CO0012.DOCX");
  makeFile("C:\\DOCUMENTI\\CO0012A.DOCX");
  makeFile("C:\\DOCUMENTI\\R001-Contratto.docx");
  makeFile("C:\\VADIZA\\CONDIVISA\\CO0012.DOCX");
  makeFile("C:\\DOCUMENTI\\Offerta.DOCX");
  const QString outside = makeFile("C:\\VADIZA\\ALTRO\\Zumel.ini");
  // The link has a valid system name inside the documents folder but its target lies in another
  // folder. It checks that the place is judged after links are resolved.
  QFile::link(outside, fs::nativePath("C:\\DOCUMENTI\\") + "CO0012B.DOCX");
  struct Case {
    const char* path;
    int area;
    const char* key;
    const char* textKey;
    bool made;
  };
  // Place, prefix and number must all agree. Letter case does not matter, a letter may follow the
  // number, and an empty key accepts whichever number the name has. For area 5001 the text key
  // takes the part of the number, so R001 matches and R002 does not.
  const Case cases[] = {
      {"C:\\DOCUMENTI\\CO0012.DOCX", 6, "12", "", true},
      {"C:\\documenti\\co0012a.docx", 6, "12", "", true},
      {"C:\\DOCUMENTI\\CO0012.DOCX", 6, "13", "", false},
      {"C:\\DOCUMENTI\\CO0012.DOCX", 5, "12", "", false},
      {"C:\\DOCUMENTI\\CO0012.DOCX", 6, "", "", true},
      {"C:\\DOCUMENTI\\Offerta.DOCX", 6, "12", "", false},
      {"C:\\DOCUMENTI\\R001-Contratto.docx", 5001, "0", "R001", true},
      {"C:\\DOCUMENTI\\R001-Contratto.docx", 5001, "0", "R002", false},
      {"C:\\VADIZA\\CONDIVISA\\CO0012.DOCX", 6, "12", "", false},
      {"C:\\DOCUMENTI\\..\\VADIZA\\CONDIVISA\\CO0012.DOCX", 6, "12", "", false},
      {"C:\\DOCUMENTI\\CO0012B.DOCX", 6, "12", "", false},  // a link leading out
      {"C:\\DOCUMENTI\\CO0012C.DOCX", 6, "12", "", false},  // no such file
  };
  for (const Case& c : cases)
    EXPECT_EQ(office::isSystemMadeFile(c.path, c.area, c.key, c.textKey), c.made) << c.path;
}

}  // namespace
