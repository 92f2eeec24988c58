// The process log: its place, frame, code page and line ends, read back from the file.

#include "core/session/logfile.h"

#include <QFile>
#include <QStringDecoder>

#include "core/text/errbox.h"
#include "platform/fs/fs.h"
#include "tests/support/core_fixture.h"

namespace {

using coretest::CoreDbTest;
namespace ui = platform::ui;

// Runs the log against a temporary SQLite installation with scripted message boxes, so a test can
// check both the file and the boxes. The login date 050326 set in SetUp is the one the header must
// print as 05/03/26. The tests open the log under file number 1 and close it with LogFile_Close
// before bytes() reads it back.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    inst = std::make_unique<testsupport::TempInstallation>(platform::db::Backend::SQLite);
    core::session().DataLogin = QStringLiteral("050326");
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    ui::Dialogs::stopScript();
    inst.reset();
  }
  // A log that cannot be opened gives an empty array, so a comparison fails with a visible
  // difference instead of stopping here.
  QByteArray bytes() const {
    QFile f(platform::fs::nativePath(core::LogFilePath()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  std::unique_ptr<testsupport::TempInstallation> inst;
};

TEST_F(LogFileTest, FrameCodePageAndLineEnds) {
  EXPECT_EQ(core::LogFilePath(), core::session().PathCondivisa + "Temp\\LogFile_Process.txt");
  QString step;
  core::LogFile_Open(1, QStringLiteral("T"), step, 1);
  EXPECT_EQ(step, "Opening log-file ...\r\n[" + core::LogFilePath() + "]");
  core::PrintLine(1, QStringLiteral("Articolo è già scaricato: 12,50 €"));
  core::LogFile_Close(0, 1);
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  EXPECT_FALSE(core::FileIsOpen(1));

  // Compared as raw bytes, since decoded text would hide the code page and the line ends: in
  // Windows-1252 è is E8, à is E0 and the euro sign 80, one byte each, where UTF-8 needs two or
  // three.
  const QByteArray expected = QByteArray(80, '#') + "\r\n" +
                              "# Execution Process(1) 'T'          Date 05/03/26\r\n" + "\r\n" +
                              "Articolo \xE8 gi\xE0 scaricato: 12,50 \x80\r\n" + "End Process!\r\n";
  EXPECT_EQ(bytes(), expected);
}

TEST_F(LogFileTest, SecondRunReplacesTheFirstAndTellsTheUser) {
  QString step;
  core::LogFile_Open(7, QStringLiteral("Primo giro"), step, 1);
  core::PrintLine(1, QStringLiteral("riga del primo giro"));
  core::LogFile_Close(0, 1);

  core::LogFile_Open(8, QStringLiteral("Secondo giro"), step, 1);
  core::PrintLine(1, QStringLiteral("riga del secondo giro"));
  core::LogFile_Close(1, 1);

  QStringDecoder decode("windows-1252");
  const QString text = decode(bytes());
  EXPECT_FALSE(text.contains("primo giro")) << text.toStdString();
  EXPECT_TRUE(text.contains("# Execution Process(8) 'Secondo giro'          Date 05/03/26\r\n"));
  EXPECT_TRUE(text.endsWith("riga del secondo giro\r\nEnd Process!\r\n"));

  // The first run closed with 0 and the second with 1; one box for both runs means that only the 1
  // brings up the closing message.
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  const auto& box = ui::Dialogs::shown()[0];
  EXPECT_EQ(box.icon, ui::vbInformation);
  EXPECT_TRUE(box.text.endsWith("!\r\n\r\n[" + core::session().PathCondivisa +
                                "Temp\\LogFile_Process.txt]"))
      << box.text.toStdString();
}

TEST_F(LogFileTest, MissingFolderIsReported) {
  core::session().PathCondivisa = core::session().PathBase + "NONESISTE\\";
  QString step;
  core::LogFile_Open(1, QStringLiteral("T"), step, 1);
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_TRUE(ui::Dialogs::shown()[0].text.endsWith("\r\nSect. LogFile_Open()\r\n\r\n[" +
                                                    core::LogFilePath() + "]"))
      << ui::Dialogs::shown()[0].text.toStdString();
  EXPECT_FALSE(core::FileIsOpen(1));
  // The caller's later writes fail in the caller; the close reports its own section.
  EXPECT_THROW(core::PrintLine(1, "x"), core::RuntimeError);
  // Closing with 0 shows nothing after a good run, yet here a second box must appear: the 0 does
  // not silence errors.
  core::LogFile_Close(0, 1);
  ASSERT_EQ(ui::Dialogs::shown().size(), 2u);
  EXPECT_TRUE(ui::Dialogs::shown()[1].text.endsWith("\r\nSect. LogFile_Close()"));
}

TEST(FileNumbers, OpenTwiceAndUnknownNumbers) {
  testsupport::TempInstallation inst(platform::db::Backend::SQLite);
  const QString path = core::session().PathCondivisa + "Temp\\prova.txt";
  const int n = core::FreeFile();
  core::FileOpenOutput(n, path);
  // Once n is open FreeFile must offer another number, or the next file would collide with this
  // one.
  EXPECT_NE(core::FreeFile(), n);
  // ADD_FAILURE is reached only if the second open does not throw. The error must carry 55; a
  // write after the close, further down, must carry 52.
  try {
    core::FileOpenOutput(n, path);
    ADD_FAILURE() << "opened twice";
  } catch (const core::RuntimeError& e) {
    EXPECT_EQ(e.number(), 55);
  }
  core::FileClose(n);
  try {
    core::PrintLine(n, "x");
    ADD_FAILURE() << "wrote to a closed number";
  } catch (const core::RuntimeError& e) {
    EXPECT_EQ(e.number(), 52);
  }
}

}  // namespace
