// The information centre: the notice file served from a loopback HTTP server, read into the
// panel's rows; a stopped server gives the state row of a centre not reached.

#include "tickets/infocenter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

#include "core/text/dizion.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "tests/tickets/tasks_fixture.h"
#include "tickets/refreshcycle.h"

namespace {

namespace ui = platform::ui;

// Answers every request with `body`.
class FileServer : public QTcpServer {
 public:
  // The request is read and dropped without parsing, and the reply goes out at the first data
  // received. The socket is the context of the inner connection, so the lambda goes when the
  // socket does.
  explicit FileServer(QByteArray body) : body_(std::move(body)) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      // Several connections may be waiting when the signal arrives, so the queue is emptied.
      while (QTcpSocket* s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          s->readAll();
          s->write(
              "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n"
              "Content-Length: " +
              QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
          // Closes only after the pending bytes are written, so the reply is not cut short.
          s->disconnectFromHost();
        });
      }
    });
    // Without a port given the system picks a free one, which url() reads back. The address is
    // therefore valid only while the server listens.
    listen(QHostAddress::LocalHost);
  }
  QString url() const { return QString("http://127.0.0.1:%1/info.dat").arg(serverPort()); }

 private:
  QByteArray body_;
};

class InfoCenterTest : public ticketstest::TasksTest {
 protected:
  void SetUp() override {
    TasksTest::SetUp();
    core::Session& s = core::session();
    // Matches the name between > and < in one line of kFile, the only addressed line that may
    // reach the panel.
    s.NomeDitta = "ROSSI SRL";
    ASSERT_TRUE(platform::fs::makePath(s.PathCondivisa + "TEMP\\"));
  }
  void TearDown() override {
    // QSettings outlives the test, so the address is removed lest a later test contact a server
    // that is gone.
    QSettings().remove("Settings/InfoCenterAddress");
    TasksTest::TearDown();
  }
  static void address(const QString& url) {
    QSettings().setValue("Settings/InfoCenterAddress", url);
  }
};

// Three leading lines, the version line, then notices of five fields split by semicolons. The last
// field ends in the expiry date; its first two digits give TIPO and PRIORITY, as 1200 becomes TIPO
// 1 and PRIORITY 2. "Breve" and "Lunga" have dates of five and seven digits.
const QByteArray kFile =
    "x\nx\nx\n"
    "0.1 version\n"
    "# a comment;https://c.example/;0;0;22..150326\n"
    ">ROSSI SRL<Per noi;https://a.example/x;0;0;01..200326\n"
    ">ALTRA<Per altri;https://a.example/y;0;0;01..200326\n"
    "><Senza nome;https://a.example/z;0;0;01..200326\n"
    "Breve;https://a.example/b;0;0;1200..20032\n"
    "Lunga;https://a.example/l;0;0;1100..2003261\n"
    "Scaduta;https://a.example/s;0;0;12..140326\n"
    "Modello scaduto;https://a.example/m;5;456;22..140326\n"
    "Programma;C:\\TEMP\\x.exe;0;0;42..200326\n"
    "File;file:///etc/passwd;0;0;42..200326\n";

TEST_P(InfoCenterTest, TheNoticeFileBecomesRowsOnceWithWebLinksOnly) {
  FileServer server(kFile);
  ASSERT_TRUE(server.isListening());
  address(server.url());
  tickets::frmTasks* p = open();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(tickets::Info_Center(*p, false));
  EXPECT_EQ(count("DESCRIZION = 'Per noi' AND PATHH = 'https://a.example/x' AND PRIORITY = 1"), 1);
  // Dropped are the notices for another company or an empty name, the expired one and the comment
  // line.
  EXPECT_EQ(count("DESCRIZION IN ('Per altri', 'Senza nome', 'Scaduta', '# a comment')"), 0);
  // A date that does not have six digits is replaced by 150326, while the notice itself is kept.
  EXPECT_EQ(count("DESCRIZION = 'Breve' AND DATAEXP = '150326' AND PRIORITY = 2 AND TIPO = 1"), 1);
  EXPECT_EQ(count("DESCRIZION = 'Lunga' AND DATAEXP = '150326' AND PRIORITY = 1"), 1);
  // This notice is past its date as "Scaduta" is, yet its row is written; its TIPO is 2 and not 1.
  EXPECT_EQ(count("DESCRIZION = 'Modello scaduto' AND TIPO_0 = 456 AND SW = 5 AND TIPO = 2"), 1);
  // A program path or a file address costs the notice its link but not its row.
  EXPECT_EQ(count("DESCRIZION IN ('Programma', 'File') AND PATHH = ''"), 2);
  EXPECT_EQ(count("TIPO = 13"), 0);  // a panel of code 5 never posts the update notice
  EXPECT_TRUE(p->tool("AI")->caption().startsWith("Artificial Intelligence (Update "));
  // Reading the same file again must add no second copy of a row.
  const long rows = count("1 = 1");
  ASSERT_TRUE(tickets::Info_Center(*p, false));
  EXPECT_EQ(count("1 = 1"), rows);
}

TEST_P(InfoCenterTest, TheVersionLineGivesTheUpdateNoticeToAPanelOfCodeOne) {
  struct Case {
    QByteArray line;
    int priority;  // -1: none
  };
  // The expectations take 0.1 as the current version: a higher second number gives priority 1, a
  // higher first number priority 2.
  for (const Case& c : {Case{"0.1", -1}, Case{"0.2", 1}, Case{"1.1", 2}}) {
    SCOPED_TRACE(c.line.toStdString());
    // Rows of the previous case would otherwise count as this one's notice.
    ditte->Execute("DELETE FROM tbTasks");
    // Three filler lines put the version on the fourth line, where it is read.
    FileServer server("a\nb\nc\n" + c.line + "\n");
    address(server.url());
    tickets::frmTasks* p = open();
    ASSERT_NE(p, nullptr);
    p->SW_SW = 1;
    ASSERT_TRUE(tickets::Info_Center(*p, false));
    EXPECT_EQ(count("TIPO = 13"), c.priority < 0 ? 0 : 1);
    if (c.priority >= 0) {
      EXPECT_EQ(count("TIPO = 13 AND SW = 1 AND PRIORITY = " + QString::number(c.priority)), 1);
    }
    tickets::Tasks_Manager_Close();
    // Carries out pending deleteLater calls, which would otherwise wait for an event loop, before
    // the next case opens its panel.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_P(InfoCenterTest, AStoppedServerLeavesConnessoOnWithTheStateRow) {
  FileServer server(kFile);
  // Taken before close(), since a closed server reports port 0.
  const QString url = server.url();
  server.close();
  address(url);
  tickets::frmTasks* p = open();
  ASSERT_NE(p, nullptr);
  p->tool("Connesso")->setChecked(true);
  p->connectRequest = true;
  p->refresh();  // "Connesso" on: the refresh runs the cycle
  // The expected text is built as the row holds it: message and suffix together, cut to 30
  // characters and trimmed.
  EXPECT_EQ(count("TIPO = 10 AND PRIORITY = 2 AND DESCRIZION = '" +
                  QString(core::DizionMsg(597) + " (CI)").left(30).trimmed() + "'"),
            1);
  EXPECT_TRUE(p->tool("Connesso")->checked());
  EXPECT_EQ(count("DESCRIZION = 'Per noi'"), 0);
}

TEST_P(InfoCenterTest, SimulationNeedsTheSharedFileAndReadsTheUsersOwn) {
  tickets::frmTasks* p = open();
  ASSERT_NE(p, nullptr);
  ui::Tool* simulation = p->tool("Simulazione");
  // The shared file does not exist yet, so the tool must name it in a message and untick itself.
  simulation->click();
  EXPECT_FALSE(simulation->checked());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes().front().text.contains("Info_Center.dat"));
  const QString shared = core::session().PathCondivisa + "TEMP\\Info_Center.dat";
  QFile f(platform::fs::nativePath(shared));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("a\nb\nc\n0.1\nCondivisa;https://a.example/;0;0;01..200326\n");
  f.close();
  // The two files hold different notices, so the rows tell which one was read: the shared file
  // only has to exist.
  QFile own(platform::fs::nativePath(tickets::infoCenterPath()));
  ASSERT_TRUE(own.open(QIODevice::WriteOnly));
  own.write("a\nb\nc\n0.1\nMia;https://a.example/;0;0;01..200326\n");
  own.close();
  simulation->click();
  EXPECT_TRUE(simulation->checked());
  ASSERT_TRUE(tickets::Info_Center(*p, false));  // no download in simulation
  EXPECT_EQ(count("DESCRIZION = 'Mia'"), 1);
  EXPECT_EQ(count("DESCRIZION = 'Condivisa'"), 0);
}

ZUMEL_BOTH_BACKENDS(InfoCenterTest);

}  // namespace
