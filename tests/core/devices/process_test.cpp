// Programs started and waited for, batch jobs, file and folder tests, file versions, pictures
// loaded into a label and the switch to a companion program, on a real folder tree used as
// drive C and real child processes.

#include "core/devices/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <csignal>
#include <functional>
#include <memory>
#include <ostream>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "tests/support/hooks.h"
#include "tests/support/printers.h"
#include "tests/support/stand_in.h"
#include "tests/support/widgets.h"

namespace {

using testsupport::boxTexts;

namespace ui = platform::ui;
namespace fs = platform::fs;
using core::ShellWaitOutcome;

// A command that runs until the test lets it go: it reads a named pipe under `root` that no
// one writes to, so it outlasts any wait, however slow or fast the machine is.
QString heldPipe(const QString& root) { return root + QStringLiteral("/attesa"); }
// The returned command is cat on the pipe. Opening a pipe for reading blocks until a writer
// appears, so cat waits without using the processor.
QString heldCommandIn(const QString& root) {
  const QString pipe = heldPipe(root);
  // The pipe is made at the first call for a root and used again after that, since mkfifo fails on
  // a name that exists.
  if (!QFileInfo::exists(pipe)) {
    EXPECT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0) << pipe.toStdString();
  }
  return "cat " + pipe;
}

// A folder tree used as drive C, the session's paths on it, and scripted boxes.
class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    fs::setRoot(root.path());
    fs::mapDrive(QLatin1Char('C'), root.path());
    core::Session& s = core::resetSession();
    s.setDataDrive(QStringLiteral("C"));
    // The folder VerifUDF falls back to when it is given none.
    s.PathImmagini = QStringLiteral("C:\\VADIZA\\IMMAGINI\\");
    // The folders are created in mixed case while the tests write BIN and TEMP, so each path found
    // also shows that case is ignored.
    for (const char* folder : {"VADIZA/ALTRO", "VADIZA/IMMAGINI", "VADIZA/bin", "VADIZA/Temp"})
      QDir(root.path()).mkpath(QLatin1String(folder));
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    // This comes first, while root and the pipe in it still exist. A cat left waiting by a test
    // then ends instead of outliving it.
    releaseHeld();
    ui::Dialogs::stopScript();
    fs::resetDrive(QLatin1Char('C'));
    fs::setRoot(QString());
  }

  // The real path of a file given relative to the folder that plays drive C.
  QString native(const QString& relative) const { return root.path() + u'/' + relative; }
  // An existing file is emptied first. The content is on disk when the helper returns, because f
  // closes at its end.
  void write(const QString& relative, const QByteArray& content) const {
    QFile f(native(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
  }
  // An executable shell script.
  void script(const QString& relative, const QByteArray& body) const {
    write(relative, "#!/bin/sh\n" + body + "\n");
    // The right to run is added to the permissions the new file already has. Files made with write
    // alone lack it, which the NotExecutable case relies on.
    QFile::setPermissions(native(relative), QFile::permissions(native(relative)) |
                                                QFileDevice::ExeOwner | QFileDevice::ReadOwner);
  }
  void picture(const QString& relative, Qt::GlobalColor color) const {
    // The size of 4 by 3 differs from the 2 by 2 picture the label may already show, so a test can
    // see which of the two is there.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(native(relative), "PNG"));
  }

  static std::string boxesText() { return boxTexts().join(" | ").toStdString(); }

  QString heldCommand() const { return heldCommandIn(root.path()); }
  // Lets a held command end: a writer that opens the pipe and closes it gives its reader the
  // end of the file (opening fails, harmlessly, when nothing reads it any more).
  void releaseHeld() const {
    const QByteArray pipe = QFile::encodeName(heldPipe(root.path()));
    // With O_NONBLOCK, opening a pipe for writing fails at once when nobody reads it. Without the
    // flag TearDown would hang in every test that leaves no reader.
    const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }

  QTemporaryDir root;
};

// ---------------------------------------------------------------- EsegShellWait0

struct WaitCase {
  const char* name;
  // A function and not a text, because the temporary folder is known only when the test runs.
  std::function<QString(const QString& root)> command;
  int timeoutMs;
  // -1 when the program ended within the time-out, 0 when it ran out of time or did not start. The
  // outcome field tells the last two apart.
  int expected;
  ShellWaitOutcome outcome;
  // Run after the results are compared; a null function means there is nothing further to look at.
  std::function<void(const QString& root)> check;  // what the program did
  QString errorSection;                            // an error box naming it, or none
};

class EsegShellWait0Test : public ProcessTest, public ::testing::WithParamInterface<WaitCase> {};

// The time-out given to a program that ends by itself: it bounds a fault, it measures nothing.
constexpr int kEnds = testsupport::kChildWaitMs;

TEST_P(EsegShellWait0Test, WaitsForTheProgram) {
  const WaitCase& c = GetParam();
  // The program creates an empty file for each of its arguments, so the files on disk show exactly
  // which arguments arrived.
  script(QStringLiteral("VADIZA/bin/prova"), "for f in \"$@\"; do : > \"$f\"; done");
  ShellWaitOutcome outcome = ShellWaitOutcome::Ended;
  // Starts at 0, so that a value above 0 after the call can come only from a program that was
  // started.
  qint64 pid = 0;
  const int result =
      core::EsegShellWait0(c.command(root.path()), c.timeoutMs, core::vbHide, &outcome, &pid);
  // A program that ran out of time may still be running, so it is ended here. The test for a pid
  // above 0 is essential: kill with pid 0 would signal the test's own process group.
  if (outcome == ShellWaitOutcome::TimedOut && pid > 0) ::kill(pid_t(pid), SIGKILL);
  EXPECT_EQ(result, c.expected);
  EXPECT_EQ(outcome, c.outcome);
  // Without an error section the program must have started, with a pid and no box. With one there
  // must be a single box naming it.
  if (c.errorSection.isEmpty()) {
    EXPECT_TRUE(ui::Dialogs::shown().empty()) << boxesText();
    EXPECT_GT(pid, 0);
  } else {
    ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
    EXPECT_TRUE(ui::Dialogs::shown()[0].text.contains(c.errorSection)) << boxesText();
  }
  if (c.check) c.check(root.path());
}

// The held command gets 50 ms and must end as TimedOut with 0. The commands that end by themselves
// get the long limit, so a slow machine does not turn them into time-outs. A command of blanks
// counts as not started and is reported like a missing program.
INSTANTIATE_TEST_SUITE_P(
    Cases, EsegShellWait0Test,
    ::testing::Values(
        WaitCase{"EndsAtOnce", [](const QString&) { return QStringLiteral("true"); }, kEnds, -1,
                 ShellWaitOutcome::Ended, nullptr, QString()},
        WaitCase{"OutlastsTheTimeOut", [](const QString& root) { return heldCommandIn(root); }, 50,
                 0, ShellWaitOutcome::TimedOut, nullptr, QString()},
        // A designed program path: found without regard to case and without ".EXE"; a
        // designed path among the arguments is made native too.
        WaitCase{"DesignedProgramAndArguments",
                 [](const QString&) {
                   return QStringLiteral("C:\\VADIZA\\BIN\\PROVA.EXE C:\\VADIZA\\TEMP\\fatto.txt");
                 },
                 kEnds, -1, ShellWaitOutcome::Ended,
                 [](const QString& root) {
                   EXPECT_TRUE(QFileInfo::exists(root + "/VADIZA/Temp/fatto.txt"));
                 },
                 QString()},
        // Nothing in the command line is shell syntax: quotes group, ";" and "$" stay.
        WaitCase{"NoShellSyntax",
                 [](const QString& root) -> QString {
                   return "touch \"" + root + "/VADIZA/Temp/a b;touch c\" " + root +
                          "/VADIZA/Temp/$HOME";
                 },
                 kEnds, -1, ShellWaitOutcome::Ended,
                 [](const QString& root) {
                   // touch gets two arguments, so there are exactly two files: the quoted one
                   // keeps its blanks and semicolon in a single name, and $HOME is taken
                   // literally.
                   const QStringList made =
                       QDir(root + "/VADIZA/Temp").entryList(QDir::Files, QDir::Name);
                   EXPECT_EQ(made, (QStringList{"$HOME", "a b;touch c"}));
                 },
                 QString()},
        WaitCase{"MissingProgram",
                 [](const QString&) { return QStringLiteral("C:\\VADIZA\\BIN\\NESSUNO.EXE /x"); },
                 kEnds, 0, ShellWaitOutcome::NotStarted, nullptr,
                 QStringLiteral("Sect. EsegShellWait0()")},
        WaitCase{"EmptyCommand", [](const QString&) { return QStringLiteral("   "); }, kEnds, 0,
                 ShellWaitOutcome::NotStarted, nullptr, QStringLiteral("Sect. EsegShellWait0()")}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---------------------------------------------------------------- EsegShellWait

struct BatchCase {
  const char* name;
  // These must survive the job, and their names must be skipped in the choice of the new one.
  QStringList present;  // batch files already in the folder
  QString expected;     // the name of the file written
};

class EsegShellWaitNameTest : public ProcessTest,
                              public ::testing::WithParamInterface<BatchCase> {};

// The job runs the command, deletes its own file and leaves the other files alone.
TEST_P(EsegShellWaitNameTest, WritesTheFirstFreeBatchFile) {
  const BatchCase& c = GetParam();
  // The content plays no part; it is the name that makes a number taken.
  for (const QString& f : c.present) write("VADIZA/Temp/" + f, "rem\r\n");
  QString batch;
  // The job removes its own file, so its text can be read afterwards only from this copy.
  const QString copy = native("VADIZA/Temp/copia.txt");
  {
    // 6000 polls of 10 ms give the job a minute before the question whether to go on waiting.
    testsupport::ScopedSetting polls(core::setShellPollInterval, 10);
    // The command copies the batch file under the name the case expects. Had EsegShellWait chosen
    // another name, cp would find nothing and the copy would be missing below.
    core::EsegShellWait("cp \"" + native("VADIZA/Temp/" + c.expected) + "\" \"" + copy + '"',
                        QStringLiteral("C:\\VADIZA\\TEMP\\"), core::vbNormalFocus, &batch);
  }

  // The name alone comes back, without the folder.
  EXPECT_EQ(batch, c.expected);
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << boxesText();
  // Gone because the script's last line removes it, after the command has run.
  EXPECT_FALSE(QFileInfo::exists(native("VADIZA/Temp/" + c.expected)));
  for (const QString& f : c.present) EXPECT_TRUE(QFileInfo::exists(native("VADIZA/Temp/" + f)));
  // The command copied the job's own file while it ran: a shell script that deletes itself.
  QFile f(copy);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
  // Three script lines, and an empty fourth piece after the final line end.
  ASSERT_EQ(lines.size(), 4) << lines.join("\\n").toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("#!/bin/sh"));
  // The command was passed with double quotes and stands in the script with single ones, inside
  // which the shell expands nothing.
  EXPECT_TRUE(lines[1].endsWith("'" + copy + "'")) << lines[1].toStdString();
  // The two dashes end rm's options, so the file's name cannot be taken for one.
  EXPECT_EQ(lines[2], "rm -f -- '" + native("VADIZA/Temp/" + c.expected) + "'");
  EXPECT_EQ(lines[3], QString());
}

// The names count up in hexadecimal from 0 and the first free one is used: with 0 and 2 present it
// is 1, and after 0 to 9 it is A. An existing 0.BAT also takes the number 0, although its case
// differs.
INSTANTIATE_TEST_SUITE_P(Cases, EsegShellWaitNameTest,
                         ::testing::Values(BatchCase{"EmptyFolder", {}, "0.bat"},
                                           BatchCase{"TwoPresent", {"0.bat", "1.bat"}, "2.bat"},
                                           BatchCase{"GapIsUsed", {"0.bat", "2.bat"}, "1.bat"},
                                           BatchCase{"UpperCaseNamesCount", {"0.BAT"}, "1.bat"},
                                           BatchCase{"HexadecimalNames",
                                                     {"0.bat", "1.bat", "2.bat", "3.bat", "4.bat",
                                                      "5.bat", "6.bat", "7.bat", "8.bat", "9.bat"},
                                                     "A.bat"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct QuestionCase {
  const char* name;
  // The held job does not end by itself, so without a No at the end the polling would go on.
  std::vector<int> answers;  // to message 1546, in order; the last one is No
};

class EsegShellWaitQuestionTest : public ProcessTest,
                                  public ::testing::WithParamInterface<QuestionCase> {};

// A job that outlasts 6000 polls (it runs until the test lets it go): each further poll asks
// whether to go on waiting.
TEST_P(EsegShellWaitQuestionTest, AsksFromThe6001stPoll) {
  const QuestionCase& c = GetParam();
  // The answers are queued before the call, because EsegShellWait asks while it is still running
  // and returns only after the No.
  for (int a : c.answers) ui::Dialogs::queueAnswer(a);
  QString batch;
  qint64 pid = 0;
  {
    // With an interval of 0 the 6000 silent polls pass quickly and the first question comes soon.
    testsupport::ScopedSetting fast(core::setShellPollInterval, 0);
    // The folder is given without its closing backslash here and with one in the test above; both
    // lead to the same place.
    core::EsegShellWait(heldCommand(), QStringLiteral("C:\\VADIZA\\TEMP"), core::vbHide, &batch,
                        &pid);
  }
  // Checked before the kill below, which takes the negated pid as a process group. With 0 it would
  // strike the test's own group.
  ASSERT_GT(pid, 0);
  ::kill(-pid_t(pid), SIGKILL);  // the job's process group: the script and its command

  // Every queued answer was used, and as many boxes were shown: Yes, Yes, No means three questions
  // and then the return.
  EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
  ASSERT_EQ(ui::Dialogs::shown().size(), c.answers.size());
  for (const auto& box : ui::Dialogs::shown()) {
    EXPECT_EQ(box.text, core::DizionMsg(1546));
    EXPECT_EQ(box.buttons, ui::vbYesNo);
    EXPECT_EQ(box.icon, ui::vbQuestion);
  }
  EXPECT_EQ(batch, QStringLiteral("0.bat"));
  EXPECT_TRUE(QFileInfo::exists(native("VADIZA/Temp/0.bat")));  // the job had not finished
  // Only its owner may read the job's file (its command line may carry a password).
  EXPECT_EQ(QFile::permissions(native("VADIZA/Temp/0.bat")) &
                (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
}

INSTANTIATE_TEST_SUITE_P(Cases, EsegShellWaitQuestionTest,
                         ::testing::Values(QuestionCase{"NoAtOnce", {ui::vbNo}},
                                           QuestionCase{"YesThenNo",
                                                        {ui::vbYes, ui::vbYes, ui::vbNo}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ProcessTest, EsegShellWaitReportsAMissingFolder) {
  // Starts as "x", so the empty name after the call proves that a failed start clears it.
  QString batch = QStringLiteral("x");
  core::EsegShellWait(QStringLiteral("true"), QStringLiteral("C:\\VADIZA\\NESSUNA\\"), core::vbHide,
                      &batch);
  EXPECT_TRUE(batch.isEmpty());
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_TRUE(ui::Dialogs::shown()[0].text.contains("Sect. EsegShellWait()"));
}

// ---------------------------------------------------------------- VerifUnitDir, VerifDiRR

struct ExistCase {
  const char* name;
  QString path;
  // 1 shows message 581 when the file is missing, 0 stays quiet. The result is the same in both
  // modes.
  int mode;
  int expected;
  bool box;  // message 581 with the path
};

class VerifUnitDirTest : public ProcessTest, public ::testing::WithParamInterface<ExistCase> {};

TEST_P(VerifUnitDirTest, TellsWhetherTheFileExists) {
  const ExistCase& c = GetParam();
  // Stored as zumel.INI and asked for as Zumel.ini, so the first case depends on a search that
  // ignores case.
  write(QStringLiteral("VADIZA/ALTRO/zumel.INI"), "x");
  EXPECT_EQ(core::VerifUnitDir(c.mode, c.path), c.expected);
  if (c.box) {
    ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
    // The path stands in the box as the caller wrote it, in brackets after an empty line.
    EXPECT_EQ(ui::Dialogs::shown()[0].text, core::DizionMsg(581) + "\r\n\r\n[" + c.path + "]");
    EXPECT_EQ(ui::Dialogs::shown()[0].icon, ui::vbInformation);
  } else {
    EXPECT_TRUE(ui::Dialogs::shown().empty()) << boxesText();
  }
}

// -1 means that the file exists. A folder of that name gives 0 and is reported like a missing
// file, and an unmapped drive gives 0 too.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifUnitDirTest,
    ::testing::Values(ExistCase{"ExistsInAnotherCase", "C:\\VADIZA\\ALTRO\\Zumel.ini", 1, -1,
                                false},
                      ExistCase{"MissingReported", "C:\\VADIZA\\ALTRO\\Nessuno.ini", 1, 0, true},
                      ExistCase{"MissingQuiet", "C:\\VADIZA\\ALTRO\\Nessuno.ini", 0, 0, false},
                      ExistCase{"AFolderIsNoFile", "C:\\VADIZA\\ALTRO", 1, 0, true},
                      ExistCase{"UnmappedDrive", "Q:\\VADIZA\\Zumel.ini", 0, 0, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct DirCase {
  const char* name;
  QString path;
  // -1 for a folder and 0 for anything else; whether the path exists at all shows in the error
  // box.
  int expected;
  bool errorBox;
};

class VerifDiRRTest : public ProcessTest, public ::testing::WithParamInterface<DirCase> {};

TEST_P(VerifDiRRTest, TellsAFolderFromAFile) {
  const DirCase& c = GetParam();
  write(QStringLiteral("VADIZA/ALTRO/Zumel.ini"), "x");
  EXPECT_EQ(core::VerifDiRR(c.path), c.expected);
  // The count is asserted before the text is read, so shown()[0] is not touched when the list is
  // empty.
  ASSERT_EQ(ui::Dialogs::shown().size(), c.errorBox ? 1u : 0u) << boxesText();
  if (c.errorBox) {
    EXPECT_TRUE(ui::Dialogs::shown()[0].text.contains("Sect. VerifDiRR()"));
  }
}

// A file and a missing path both give 0, but just the missing one raises the error box. The folder
// is found in lower case and with a backslash at its end.
INSTANTIATE_TEST_SUITE_P(Cases, VerifDiRRTest,
                         ::testing::Values(DirCase{"Folder", "c:\\vadiza\\altro\\", -1, false},
                                           DirCase{"File", "C:\\VADIZA\\ALTRO\\ZUMEL.INI", 0,
                                                   false},
                                           DirCase{"Missing", "C:\\VADIZA\\NESSUNA", 0, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---------------------------------------------------------------- VerifVersFile

struct VersionCase {
  const char* name;
  QString file;       // designed path; empty = the program's own executable
  // Null and empty differ here: with a null value no version file is written at all, which is the
  // NoVersionText case.
  QByteArray stored;  // the text beside the file ("ZumelPR.version"), null = none
  // -1 asks for the whole version, 0 for its first three characters: "3.00.0016" gives "3.0".
  int full;
  QString expected;  // "*" = the build's version, "*3" = its first 3 characters
  bool errorBox;
};

class VerifVersFileTest : public ProcessTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VerifVersFileTest, ReadsTheVersion) {
  const VersionCase& c = GetParam();
  // The literal is in two parts because E is a hexadecimal digit: written as one, "\x7fELF" would
  // take the E into the escape.
  write(QStringLiteral("VADIZA/ZumelPR"),
        "\x7f"
        "ELF");
  // The name is in capitals while the program is ZumelPR, so the version file too must be found
  // without regard to case.
  if (!c.stored.isNull()) write(QStringLiteral("VADIZA/ZUMELPR.VERSION"), c.stored);
  // For the running program itself no text is stored beside it; the version expected is the one
  // compiled in as ZUMEL_VERSION.
  const QString file = c.file.isEmpty() ? QCoreApplication::applicationFilePath() : c.file;
  QString expected = c.expected;
  if (expected == QLatin1String("*")) expected = QStringLiteral(ZUMEL_VERSION);
  // The marks are replaced at run time, so the table need not change with each new version.
  if (expected == QLatin1String("*3")) expected = QStringLiteral(ZUMEL_VERSION).left(3);
  EXPECT_EQ(core::VerifVersFile(file, c.full), expected);
  ASSERT_EQ(ui::Dialogs::shown().size(), c.errorBox ? 1u : 0u) << boxesText();
  if (c.errorBox) {
    EXPECT_TRUE(ui::Dialogs::shown()[0].text.contains("Sect. VerifVersFile() [" + c.file + "]"));
  }
}

// Line ends after the version are cut off, and a text that is no version gives an empty result
// without a box. A program that does not exist gives "0.0" and an error box, although a version
// text was written for ZumelPR.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifVersFileTest,
    ::testing::Values(
        VersionCase{"FirstThreeCharacters", "C:\\VADIZA\\ZUMELPR", "3.00.0016\n", 0, "3.0", false},
        VersionCase{"Full", "C:\\VADIZA\\ZumelPR", "3.00.0016\r\n", -1, "3.00.0016", false},
        VersionCase{"NoVersionText", "C:\\VADIZA\\ZumelPR", QByteArray(), -1, "", false},
        VersionCase{"TextIsNoVersion", "C:\\VADIZA\\ZumelPR", "versione tre\n", -1, "", false},
        VersionCase{"MissingFile", "C:\\VADIZA\\NESSUNO.EXE", "3.00.0016", 0, "0.0", true},
        VersionCase{"OwnExecutableFull", "", QByteArray(), -1, "*", false},
        VersionCase{"OwnExecutable", "", QByteArray(), 0, "*3", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---------------------------------------------------------------- VerifUDF

struct PictureCase {
  const char* name;
  // May start with marks: * loads the picture again even if the label shows one, and # keeps a
  // missing file quiet. What follows them is the folder, and nothing means the session's picture
  // folder.
  QString folder;
  QString file;
  bool labelHasPicture;
  int expected;
  // None: no picture was loaded and the label is as it was. Loaded: the label shows the file's
  // picture. Kept: the call succeeds but the picture already shown stays.
  enum Load { None, Loaded, Kept } load;
  bool box581;
  bool errorBox;
  // The folder as VerifUDF hands it back, without marks and with the default filled in.
  QString folderOut;
};

class VerifUDFTest : public ProcessTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(VerifUDFTest, LoadsThePicture) {
  const PictureCase& c = GetParam();
  picture(QStringLiteral("VADIZA/IMMAGINI/logo.PNG"), Qt::red);
  // This file exists but holds no image, so the case gets past the search and fails in the
  // loading, with an error box instead of message 581.
  write(QStringLiteral("VADIZA/IMMAGINI/rotta.png"), "no picture");
  QLabel label;
  QImage before(2, 2, QImage::Format_RGB32);
  before.fill(Qt::blue);
  if (c.labelHasPicture) label.setPixmap(QPixmap::fromImage(before));
  // The key changes when another pixmap is set, so an equal key afterwards proves that the label
  // was not touched, which the size alone would not.
  const qint64 key = label.pixmap().cacheKey();

  QString folder = c.folder;
  QString file = c.file;
  EXPECT_EQ(core::VerifUDF(&label, folder, file), c.expected);
  EXPECT_EQ(folder, c.folderOut);
  EXPECT_EQ(file, c.folderOut + c.file);
  switch (c.load) {
    case PictureCase::None:
      // A label that was empty is still empty, and one with a picture still has it; a failed load
      // does not clear it.
      EXPECT_EQ(label.pixmap().isNull(), !c.labelHasPicture);
      EXPECT_EQ(label.pixmap().cacheKey(), key);
      break;
    case PictureCase::Loaded:
      ASSERT_FALSE(label.pixmap().isNull());
      EXPECT_NE(label.pixmap().cacheKey(), key);
      // 4 by 3 is the size of logo.PNG, so it is the file's picture and not the earlier one of 2
      // by 2.
      EXPECT_EQ(label.pixmap().size(), QSize(4, 3));
      break;
    case PictureCase::Kept:
      EXPECT_EQ(label.pixmap().cacheKey(), key);
      break;
  }
  QStringList expectedBoxes;
  // The box names the full path that was tried, after marks and default folder were worked out,
  // and not the folder as it was passed.
  if (c.box581) expectedBoxes << core::DizionMsg(581) + "\r\n\r\n[" + c.folderOut + c.file + "]";
  if (c.errorBox) {
    ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
    EXPECT_TRUE(ui::Dialogs::shown()[0].text.contains("Sect. VerifUDF()"));
  } else {
    EXPECT_EQ(boxTexts(), expectedBoxes);
  }
}

// The same path that SetUp puts in the session's PathImmagini; the cases without a folder fail if
// the two differ.
const QString kImmagini = QStringLiteral("C:\\VADIZA\\IMMAGINI\\");

// Without a star a picture already shown is kept. Several # signs count as one, and star and # may
// be combined: with "*#" and a missing file the old picture stays and no box appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifUDFTest,
    ::testing::Values(PictureCase{"DefaultFolderAnyCase", "", "Logo.png", false, -1,
                                  PictureCase::Loaded, false, false, kImmagini},
                      PictureCase{"KeepsAShownPicture", "", "Logo.png", true, -1, PictureCase::Kept,
                                  false, false, kImmagini},
                      PictureCase{"StarReloads", "*", "Logo.png", true, -1, PictureCase::Loaded,
                                  false, false, kImmagini},
                      PictureCase{"StarWithFolder", "*C:\\VADIZA\\IMMAGINI\\", "LOGO.PNG", true, -1,
                                  PictureCase::Loaded, false, false, kImmagini},
                      PictureCase{"MissingReported", "", "Nessuna.png", false, 0, PictureCase::None,
                                  true, false, kImmagini},
                      PictureCase{"HashMakesMissingSilent", "#", "Nessuna.png", false, 0,
                                  PictureCase::None, false, false, kImmagini},
                      PictureCase{"SeveralHashes", "###C:\\VADIZA\\ALTRO\\", "Nessuna.png", false,
                                  0, PictureCase::None, false, false, "C:\\VADIZA\\ALTRO\\"},
                      PictureCase{"StarAndHash", "*#", "Nessuna.png", true, 0, PictureCase::None,
                                  false, false, kImmagini},
                      PictureCase{"NoPicture", "", "rotta.png", false, 0, PictureCase::None, false,
                                  true, kImmagini}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---------------------------------------------------------------- ElabZumelProd

// A window of this program that counts the ENTER keys it receives.
class EnterCounter : public QWidget {
 public:
  int enters = 0;

 protected:
  // Counts Key_Return, the main ENTER key. The one on the number pad is Key_Enter in Qt and is not
  // counted.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return) ++enters;
  }
};

struct SwitchCase {
  const char* name;
  // Hidden has the right title but is not shown, and must not be taken for an open window. In the
  // test it differs from NoWindow only in the answer wmctrl gives.
  enum Window { NoWindow, Shown, Hidden } window;
  // 0 means that wmctrl found and raised a window of another program, 1 that it found none.
  int wmctrlExit;   // the stand-in wmctrl's answer; -1 = no wmctrl installed
  // Spelled in different ways by the cases, to show that the case of the name and an .exe at its
  // end do not matter.
  QString program;  // the program file in PathBase, empty = none
  bool executable;
  // What happened.
  bool enter;
  bool wmctrlCalled;
  bool started;
  bool box131;
};

class ElabZumelProdTest : public ProcessTest, public ::testing::WithParamInterface<SwitchCase> {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    ASSERT_TRUE(standIns.isValid());
  }
  // Only the stand-ins of this test are on PATH.
  testsupport::StandIns standIns{testsupport::StandIns::OnPath::Only};
};

TEST_P(ElabZumelProdTest, SwitchesToTheCompanionProgram) {
  const SwitchCase& c = GetParam();
  // Exists only once the companion program has run, because its script creates it.
  const QString marker = native("VADIZA/partito.txt");
  if (c.wmctrlExit >= 0) {
    ASSERT_FALSE(standIns.add("wmctrl", "exit " + QByteArray::number(c.wmctrlExit)).isEmpty());
  }
  if (!c.program.isEmpty()) {
    // The script makes its mark with the shell's own ":" and a redirection, so it needs no program
    // from the narrowed PATH. The other file has the same start but no right to run.
    if (c.executable)
      script("VADIZA/" + c.program, (": > '" + marker + "'").toUtf8());
    else
      write("VADIZA/" + c.program, "#!/bin/sh\n");
  }
  EnterCounter window;
  // The same title is passed to ElabZumelProd below. The window exists in every case and is shown
  // in just one, so visibility decides whether it counts.
  window.setWindowTitle(QStringLiteral("Zumel PR - Produzione"));
  if (c.window == SwitchCase::Shown) window.show();

  core::ElabZumelProd(QStringLiteral("Zumel PR - Produzione"), QStringLiteral("ZumelPR"));

  EXPECT_EQ(window.enters, c.enter ? 1 : 0);
  // ElabZumelProd waits for wmctrl to end, so its call is recorded when it returns.
  if (c.wmctrlCalled) {
    // wmctrl is asked to activate (-a) the window whose title matches exactly (-F), so a window
    // with a longer title is not raised by mistake.
    EXPECT_EQ(standIns.waitForCall("wmctrl", 1, 0).value_or(QStringList()),
              QStringList({"-F", "-a", "Zumel PR - Produzione"}));
  }
  // Checks the other direction too: when an own window was found, wmctrl must not have been
  // called.
  EXPECT_EQ(standIns.callCount("wmctrl"), c.wmctrlCalled ? 1 : 0);
  if (c.started) {
    // The program is started on its own: its mark comes when it has run.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, testsupport::kChildWaitMs));
  } else {
    EXPECT_FALSE(QFileInfo::exists(marker));
  }
  if (c.box131) {
    ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
    // The box shows the path as C:\VADIZA\ZumelPR.exe, whichever spellings were looked for on
    // disk.
    EXPECT_EQ(ui::Dialogs::shown()[0].text,
              core::DizionMsg(131) + "\r\n\r\n[C:\\VADIZA\\ZumelPR.exe]");
    EXPECT_EQ(ui::Dialogs::shown()[0].icon, ui::vbInformation);
  } else {
    EXPECT_TRUE(ui::Dialogs::shown().empty()) << boxesText();
  }
}

// The cases follow the order of the attempts. A shown window of this program gets ENTER and ends
// the search. Otherwise wmctrl is asked, and exit code 0 ends it. With exit code 1 or no wmctrl
// the program file is started, and message 131 comes when there is none or it may not be run.
INSTANTIATE_TEST_SUITE_P(Cases, ElabZumelProdTest,
                         ::testing::Values(SwitchCase{"OwnWindow", SwitchCase::Shown, 0, "ZumelPR",
                                                      true, true, false, false, false},
                                           SwitchCase{"OtherProgramsWindow", SwitchCase::Hidden, 0,
                                                      "ZumelPR", true, false, true, false, false},
                                           SwitchCase{"StartsTheProgram", SwitchCase::NoWindow, 1,
                                                      "zumelpr", true, false, true, true, false},
                                           SwitchCase{"StartsTheExeWithoutWmctrl",
                                                      SwitchCase::NoWindow, -1, "ZUMELPR.exe", true,
                                                      false, false, true, false},
                                           SwitchCase{"NotExecutable", SwitchCase::NoWindow, 1,
                                                      "ZumelPR", false, false, true, false, true},
                                           SwitchCase{"NoProgram", SwitchCase::NoWindow, -1, "",
                                                      false, false, false, false, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
