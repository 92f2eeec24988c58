// The e-mail hand-off to the desktop's mail client (a stand-in xdg-email on PATH that records
// its arguments), the message file written when no client is set up (read back by Python's
// e-mail parser) and the opening of web addresses and files (URL handlers stand in for the
// desktop's programs, so nothing really opens).

#include "core/devices/email.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <ostream>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "tests/support/printers.h"
#include "tests/support/stand_in.h"

namespace {

namespace ui = platform::ui;
namespace fs = platform::fs;

// Stands in for the desktop's programs: records every address it is asked to open.
class OpenRecorder : public QObject {
  Q_OBJECT
 public:
  // Kept in the order of the requests. emlFiles picks the message files out of it, and TearDown
  // deletes them from disk.
  QList<QUrl> opened;
 public Q_SLOTS:
  // QDesktopServices calls this slot by its name through Qt's meta-object system, so the name and
  // the QUrl parameter must agree with the "openUrl" given to setUrlHandler.
  void openUrl(const QUrl& url) { opened << url; }
};

// An address of one of these schemes goes to the recorder, and one of another scheme would go to
// the real desktop. SetUp and TearDown walk the same list, so a scheme added here is both set and
// unset.
const QStringList kSchemes = {"file", "http", "https", "mailto"};

class HandOffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(standIns.isValid());
    // With this root and the drive mapping, C:\VADIZA\DOC leads to VADIZA/doc in the temporary
    // folder.
    fs::setRoot(root.path());
    fs::mapDrive(QLatin1Char('C'), root.path());
    core::resetSession().setDataDrive(QStringLiteral("C"));
    // The folder is in lower case while the tests write DOC, so finding a file in it also shows
    // that case is ignored.
    QDir(root.path()).mkpath(QStringLiteral("VADIZA/doc"));
    environment = QProcessEnvironment::systemEnvironment();
    python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    for (const QString& s : kSchemes) QDesktopServices::setUrlHandler(s, &recorder, "openUrl");
    // Boxes are scripted from here on, so a message is recorded and does not wait for a user.
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    ui::Dialogs::stopScript();
    // The handlers are unset while the recorder still exists; otherwise QDesktopServices would
    // keep pointing at a destroyed object.
    for (const QString& s : kSchemes) QDesktopServices::unsetUrlHandler(s);
    // Message files are written to the system's temporary folder and not under root, so removing
    // root would leave them behind.
    for (const QUrl& u : recorder.opened)
      if (u.isLocalFile() && u.toLocalFile().endsWith(".eml")) QFile::remove(u.toLocalFile());
    // The drive mapping and the root outlive the fixture object, so they are put back for the
    // tests that follow.
    fs::resetDrive(QLatin1Char('C'));
    fs::setRoot(QString());
  }

  void stub(const QString& name, const QByteArray& body) const {
    ASSERT_FALSE(standIns.add(name, body).isEmpty());
  }
  // xdg-email: records each call, then answers with its exit code and message.
  void xdgEmail(int exitCode = 0, const QByteArray& message = QByteArray()) const {
    // The message goes to the error output and the exit code ends the script: xdgEmail(4, "x")
    // writes "echo 'x' >&2" and then "exit 4". Without a message the script is the exit line
    // alone.
    stub("xdg-email", (message.isEmpty() ? QByteArray() : "echo '" + message + "' >&2\n") +
                          "exit " + QByteArray::number(exitCode));
  }
  // xdg-mime: the desktop's program for mailto addresses (none when empty).
  void xdgMime(const QByteArray& handler) const {
    stub("xdg-mime", handler.isEmpty() ? QByteArray("exit 0") : "echo " + handler);
  }
  // The calls of xdg-email once the `expected`-th one is recorded (Email leaves a client that
  // takes long running), or all recorded at once when none is expected.
  QList<QStringList> calls(int expected) const {
    QList<QStringList> out;
    // The result of the wait is dropped on purpose: a call that did not come makes the returned
    // list shorter, and the caller's comparison reports it.
    if (expected > 0) (void)standIns.waitForCall("xdg-email", expected);
    // Calls are numbered from 1. Those counted are already recorded, so they are read with a wait
    // of 0.
    for (int n = 1; n <= standIns.callCount("xdg-email"); ++n)
      out << standIns.waitForCall("xdg-email", n, 0).value_or(QStringList());
    return out;
  }
  QStringList emlFiles() const {
    QStringList out;
    for (const QUrl& u : recorder.opened)
      if (u.isLocalFile() && u.toLocalFile().endsWith(".eml")) out << u.toLocalFile();
    return out;
  }

  // The message file as Python's e-mail parser reads it.
  QJsonObject parsed(const QString& eml) const {
    // policy.default makes the parser decode encoded headers and file names, so the test compares
    // readable text. Attachments are printed as hexadecimal, since JSON cannot carry their raw
    // bytes, and a body part that is absent becomes null.
    static const char* script = R"(import email, json, sys
from email import policy
m = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=policy.default)
html = m.get_body(preferencelist=("html",))
plain = m.get_body(preferencelist=("plain",))
print(json.dumps({
  "subject": m["subject"], "to": m["to"], "defects": len(m.defects),
  "html": html.get_content() if html is not None else None,
  "plain": plain.get_content() if plain is not None else None,
  "attachments": [[a.get_filename(), a.get_payload(decode=True).hex()]
                  for a in m.iter_attachments()]}))
)";
    QProcess p;
    p.setProcessEnvironment(environment);
    // With -c the script text takes the place of a program file, so the message's path arrives as
    // sys.argv[1].
    p.start(python, {"-c", script, eml});
    EXPECT_TRUE(p.waitForFinished(testsupport::kChildWaitMs));
    // When the script fails, its error output with the Python traceback becomes the text of the
    // failure.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  }

  // The texts of all boxes on one line, for the failure messages of the tests.
  static std::string boxesText() {
    QStringList out;
    for (const auto& b : ui::Dialogs::shown()) out << b.text;
    return out.join(" | ").toStdString();
  }

  QTemporaryDir root;
  testsupport::StandIns standIns;
  QProcessEnvironment environment;
  QString python;
  OpenRecorder recorder;
};

// Email wraps the body in this page for the client and for the message file alike: "Testo" is
// handed over as <html><head></head><body>Testo</body></html>.
const QString kPage = QStringLiteral("<html><head></head><body>");
const QString kEnd = QStringLiteral("</body></html>");

// ---------------------------------------------------------------- Email with a mail client

struct MailCase {
  const char* name;
  // The values as the caller would pass them, blanks and separators included; cleaning them up is
  // Email's work.
  QString address, subject, body;
  bool attach;
  QStringList expected;  // xdg-email's arguments; "@ATTACH" = the attachment's native path
};

class EmailClientTest : public HandOffTest, public ::testing::WithParamInterface<MailCase> {};

// One call of xdg-email, each value an argument of its own; no message file.
TEST_P(EmailClientTest, HandsTheMessageToTheClient) {
  const MailCase& c = GetParam();
  xdgEmail();
  xdgMime("thunderbird.desktop");
  // The name on disk differs in case from the path passed below, OFFERTA 12.PDF. The client must
  // get the real native name, or it would not find the file.
  QFile file(root.path() + "/VADIZA/doc/Offerta 12.pdf");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("%PDF-1.4");
  file.close();
  const QString attachment = QFileInfo(file).absoluteFilePath();

  core::Email(c.address, c.subject, c.body,
              c.attach ? QStringList{"C:\\VADIZA\\DOC\\OFFERTA 12.PDF"} : QStringList{});

  EXPECT_TRUE(ui::Dialogs::shown().empty()) << boxesText();
  QStringList expected = c.expected;
  // The temporary folder has a new name in every run, so the table holds a mark that is replaced
  // here.
  expected.replaceInStrings("@ATTACH", attachment);
  // The whole list is compared, which checks at once that there was one call, that each value is
  // one argument and that the order is right.
  EXPECT_EQ(calls(1), QList<QStringList>{expected});
  // No address was opened, so no message file was written besides the call.
  EXPECT_TRUE(recorder.opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmailClientTest,
    ::testing::Values(
        MailCase{"AddressSubjectAndBody",
                 "  mario.rossi@example.com ",
                 "Offerta n° 12",
                 "<p>Prezzo: <b>100 €</b></p>",
                 false,
                 {"--utf8", "--subject", "Offerta n° 12", "--body",
                  kPage + "<p>Prezzo: <b>100 €</b></p>" + kEnd, "mario.rossi@example.com"}},
        // Without a body the message is shown for the user to complete.
        MailCase{"EmptyBody",
                 "mario.rossi@example.com",
                 "Offerta",
                 "  ",
                 false,
                 {"--utf8", "--subject", "Offerta", "mario.rossi@example.com"}},
        MailCase{"BlankSubject",
                 "mario.rossi@example.com",
                 "  ",
                 "Testo",
                 false,
                 {"--utf8", "--body", kPage + "Testo" + kEnd, "mario.rossi@example.com"}},
        MailCase{"TwoAddresses",
                 "a@example.com; b@example.it,",
                 "Avviso",
                 "",
                 false,
                 {"--utf8", "--subject", "Avviso", "a@example.com", "b@example.it"}},
        MailCase{"Attachment",
                 "a@example.com",
                 "Offerta",
                 "Allegata",
                 true,
                 {"--utf8", "--subject", "Offerta", "--body", kPage + "Allegata" + kEnd, "--attach",
                  "@ATTACH", "a@example.com"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct RefusedCase {
  const char* name;
  QString address;
  QString section;  // empty: message 226
};

class EmailRefusedTest : public HandOffTest, public ::testing::WithParamInterface<RefusedCase> {};

// Nothing reaches the client: a blank address is message 226, an address that could be read
// as an option, a list or a header is an error.
TEST_P(EmailRefusedTest, StartsNoClient) {
  const RefusedCase& c = GetParam();
  // A working client is set up, so when no call is recorded it is the address that stopped the
  // message.
  xdgEmail();
  xdgMime("thunderbird.desktop");
  core::Email(c.address, "Oggetto", "Testo");
  // An expected count of 0 does not wait; it reads whatever is recorded once Email has returned.
  EXPECT_TRUE(calls(0).isEmpty());
  EXPECT_TRUE(recorder.opened.isEmpty());
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u) << boxesText();
  if (c.section.isEmpty()) {
    // A blank address is a plain notice with the information icon. The other cases are recognised
    // by the section named in the error text.
    EXPECT_EQ(ui::Dialogs::shown()[0].text, core::DizionMsg(226));
    EXPECT_EQ(ui::Dialogs::shown()[0].icon, ui::vbInformation);
  } else {
    EXPECT_TRUE(ui::Dialogs::shown()[0].text.contains(c.section)) << boxesText();
  }
}

// A value starting with -- would reach xdg-email as an option, a line break could add a Bcc
// header, and "?cc=" in a mailto address could add a receiver. The Option case also checks that
// the box names the address in brackets.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmailRefusedTest,
    ::testing::Values(RefusedCase{"Empty", "", ""}, RefusedCase{"Blanks", "   ", ""},
                      RefusedCase{"Option", "--cc=x@example.com",
                                  "Sect. Email() - Parameters definition ... (--cc=x@example.com)"},
                      RefusedCase{"HeaderInjection", "a@example.com\r\nBcc: b@example.com",
                                  "Sect. Email() - Parameters definition ..."},
                      RefusedCase{"NoAt", "mario.rossi",
                                  "Sect. Email() - Parameters definition ..."},
                      RefusedCase{"MailtoAddress", "mailto:a@example.com?cc=b@example.com",
                                  "Sect. Email() - Parameters definition ..."}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Exit code 4 is reported to the user and no message file takes over, unlike exit code 3 in the
// NoMethod case further down.
TEST_F(HandOffTest, EmailReportsAClientFailure) {
  xdgEmail(4, "xdg-email: mail client failed");
  xdgMime("thunderbird.desktop");
  core::Email("a@example.com", "Oggetto", "Testo");
  EXPECT_EQ(calls(1).size(), 1);
  EXPECT_TRUE(recorder.opened.isEmpty());
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_TRUE(
      ui::Dialogs::shown()[0].text.contains("Sect. Email() - Processing email ... (a@example.com)"))
      << boxesText();
}

TEST_F(HandOffTest, EmailReportsAMissingAttachment) {
  xdgEmail();
  xdgMime("thunderbird.desktop");
  core::Email("a@example.com", "Oggetto", "Testo", {"C:\\VADIZA\\DOC\\NESSUNO.PDF"});
  // The attachment is looked for before the client is started, so no message leaves without it.
  EXPECT_TRUE(calls(0).isEmpty());
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_TRUE(ui::Dialogs::shown()[0].text.contains("Parameters definition ...")) << boxesText();
}

// ---------------------------------------------------------------- Email without a client

struct NoClientCase {
  const char* name;
  // Three ways of having no usable client: xdg-mime names no program, xdg-email is not on PATH, or
  // xdg-email runs and answers with exit code 3. All of them must end in a message file.
  enum Setup { NoHandler, NoXdgEmail, NoMethod } setup;
  QString subject, body;
  QString attachmentName;  // empty: none
};

class EmailFileTest : public HandOffTest, public ::testing::WithParamInterface<NoClientCase> {};

// The message file opened with the desktop's program reads back as the same message.
TEST_P(EmailFileTest, WritesAMessageFile) {
  const NoClientCase& c = GetParam();
  switch (c.setup) {
    case NoClientCase::NoHandler:
      // xdg-email would work here. That it is not called shows that the missing mail program found
      // through xdg-mime is enough to choose the message file.
      xdgEmail();
      xdgMime("");
      break;
    case NoClientCase::NoXdgEmail:
      xdgMime("thunderbird.desktop");
      standIns.setOnPath(testsupport::StandIns::OnPath::Only);  // no xdg-email anywhere
      break;
    case NoClientCase::NoMethod:
      xdgEmail(3, "xdg-email: no method available for opening 'mailto:'");
      xdgMime("thunderbird.desktop");
      break;
  }
  QStringList attachments;
  // The length is given because the text holds a zero byte, at which a plain conversion would
  // stop. It counts 4 letters, the bytes 00 01 ff, 7 more characters and the literal's closing
  // zero: 15.
  const QByteArray content("dati\x00\x01\xff binari", 15);
  if (!c.attachmentName.isEmpty()) {
    // The file is closed and its content flushed when f leaves this block, before Email reads it.
    QFile f(root.path() + "/VADIZA/doc/" + c.attachmentName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    attachments << "C:\\VADIZA\\DOC\\" + c.attachmentName;
  }

  core::Email("mario.rossi@example.com", c.subject, c.body, attachments);

  EXPECT_TRUE(ui::Dialogs::shown().empty()) << boxesText();
  // In the NoMethod case xdg-email has to run once to give its answer; in the other two it is not
  // reached.
  const int clientCalls = c.setup == NoClientCase::NoMethod ? 1 : 0;
  EXPECT_EQ(calls(clientCalls).size(), clientCalls);
  const QStringList files = emlFiles();
  ASSERT_EQ(files.size(), 1);
  // One address opened and one message file among them: nothing else was handed to the desktop.
  ASSERT_EQ(recorder.opened.size(), 1);
  EXPECT_EQ(QFileInfo(files[0]).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());

  QFile raw(files[0]);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const QByteArray bytes = raw.readAll();
  // Splitting at LF leaves the CR on each line, so 998 characters and a CR make the 999 allowed.
  // After the last line end an empty piece remains, which has no CR to check.
  for (const QByteArray& line : bytes.split('\n')) {
    EXPECT_LE(line.size(), 999);  // RFC 5322 line limit (with CR)
    if (!line.isEmpty()) {
      EXPECT_TRUE(line.endsWith('\r'));  // CR LF line ends
    }
  }
  // The cast matters: where char is signed, a byte above 0x7f is negative and the comparison would
  // not find it.
  EXPECT_EQ(std::count_if(bytes.begin(), bytes.end(), [](char ch) { return uchar(ch) > 0x7f; }), 0)
      << "8-bit data in the message";

  const QJsonObject m = parsed(files[0]);
  // The parser counts malformed parts as defects, so 0 means that it accepted the structure of the
  // message.
  EXPECT_EQ(m["defects"].toInt(), 0);
  EXPECT_EQ(m["to"].toString(), QStringLiteral("mario.rossi@example.com"));
  // The subject comes back decoded, so a long one split over several encoded words must join again
  // without a lost or added blank.
  EXPECT_EQ(m["subject"].toString(), c.subject);
  EXPECT_EQ(m["html"].toString(), kPage + c.body + kEnd);
  // The plain version of the body is text without tags, so no "<" of the HTML may be left in it.
  EXPECT_FALSE(m["plain"].toString().contains(u'<'));
  const QJsonArray att = m["attachments"].toArray();
  if (c.attachmentName.isEmpty()) {
    EXPECT_TRUE(att.isEmpty());
  } else {
    ASSERT_EQ(att.size(), 1);
    // Each attachment is a pair: its decoded file name, then its bytes in hexadecimal.
    EXPECT_EQ(att[0].toArray()[0].toString(), c.attachmentName);
    EXPECT_EQ(att[0].toArray()[1].toString(), QString::fromLatin1(content.toHex()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmailFileTest,
    ::testing::Values(
        NoClientCase{"NoMailtoHandler", NoClientCase::NoHandler, "Offerta 12",
                     "<p>Prezzo <b>100</b></p>", ""},
        NoClientCase{"NoXdgEmail", NoClientCase::NoXdgEmail, "Offerta 12", "Testo", ""},
        NoClientCase{"ClientNotReachable", NoClientCase::NoMethod, "Offerta 12", "Testo", ""},
        // A long subject with accented letters and the euro sign: encoded words on several
        // lines; an attachment with an accented name.
        NoClientCase{"EncodedSubjectAndAttachment", NoClientCase::NoHandler,
                     "Offerta n° 12 – è pronta: 100 € più IVA, consegna entro la fine del mese "
                     "di marzo, salvo accordi diversi",
                     "<p>Caro cliente,</p><p>in allegato l'offerta «definitiva».</p>",
                     "preventivo è 12.pdf"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---------------------------------------------------------------- BrowserInternet

struct OpenCase {
  const char* name;
  QString target;  // "@ROOT" = the native folder used as drive C
  // One of the result codes of BrowserInternet: openDone, openFileNotFound, openPathNotFound or
  // openAccessDenied, and 0 for an empty target.
  long expected;
  QString url;  // what the desktop was asked to open; empty = nothing
  bool box45;
};

class BrowserInternetTest : public HandOffTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(BrowserInternetTest, OpensOnlyWhatItShould) {
  const OpenCase& c = GetParam();
  // The name is in lower case with a blank in it, so the cases can test both another spelling and
  // the %20 form of one file.
  QFile f(root.path() + "/VADIZA/doc/listino prezzi.pdf");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  QString target = c.target;
  // The mark is replaced in the target and in the expected address, because both can hold the
  // temporary folder's path.
  target.replace("@ROOT", root.path());
  QString url = c.url;
  url.replace("@ROOT", root.path());

  EXPECT_EQ(core::BrowserInternet(target), c.expected);
  if (url.isEmpty()) {
    EXPECT_TRUE(recorder.opened.isEmpty());
  } else {
    ASSERT_EQ(recorder.opened.size(), 1);
    // QUrl's toString shows %20 as a blank, which is why the FileUrl case expects the readable
    // name.
    EXPECT_EQ(recorder.opened[0].toString(), url);
  }
  // Message 45 belongs to the empty target. A missing file or a refused scheme is told to the
  // caller by the result alone, without a box.
  if (c.box45) {
    ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
    EXPECT_EQ(ui::Dialogs::shown()[0].text, core::DizionMsg(45));
    EXPECT_EQ(ui::Dialogs::shown()[0].icon, ui::vbInformation);
  } else {
    EXPECT_TRUE(ui::Dialogs::shown().empty()) << boxesText();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserInternetTest,
    ::testing::Values(
        OpenCase{"Empty", "", 0, "", true}, OpenCase{"Blanks", "   ", 0, "", true},
        OpenCase{"Http", "http://www.example.com/listino?anno=2026", core::openDone,
                 "http://www.example.com/listino?anno=2026", false},
        OpenCase{"Https", " https://example.com ", core::openDone, "https://example.com", false},
        OpenCase{"WwwIsHttp", "www.example.com", core::openDone, "http://www.example.com", false},
        OpenCase{"Mailto", "mailto:info@example.com", core::openDone, "mailto:info@example.com",
                 false},
        // A file path with blanks around it is opened after trimming.
        OpenCase{"DesignedPathTrimmed", "  C:\\VADIZA\\DOC\\Listino Prezzi.PDF  ", core::openDone,
                 "file://@ROOT/VADIZA/doc/listino prezzi.pdf", false},
        OpenCase{"NativePath", "@ROOT/VADIZA/doc/listino prezzi.pdf ", core::openDone,
                 "file://@ROOT/VADIZA/doc/listino prezzi.pdf", false},
        OpenCase{"FileUrl", "file://@ROOT/VADIZA/doc/listino%20prezzi.pdf", core::openDone,
                 "file://@ROOT/VADIZA/doc/listino prezzi.pdf", false},
        OpenCase{"MissingFile", "C:\\VADIZA\\DOC\\NESSUNO.PDF", core::openFileNotFound, "", false},
        OpenCase{"MissingFileUrl", "file:///nessuna/cartella/x.pdf", core::openFileNotFound, "",
                 false},
        OpenCase{"UnmappedDrive", "Q:\\LISTINI\\X.PDF", core::openPathNotFound, "", false},
        OpenCase{"Script", "javascript:alert(1)", core::openAccessDenied, "", false},
        OpenCase{"OtherScheme", "smb://server/condivisa/x.pdf", core::openAccessDenied, "", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace

#include "email_test.moc"
