// The modem dialler against a modem played by the test on the master side of a
// pseudo-terminal pair; the dialler's port opens the slave side, named to it by the
// installation setting of its port number. The modem answers "OK" to "ATV1Q0" (or stays
// silent), and every byte it hears is kept in order.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QSerialPort>
#include <QSettings>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "parties/frmVRubr1.h"
#include "platform/db/connection.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/parties/parties_fixture.h"
#include "tests/support/waits.h"

namespace {

namespace ui = platform::ui;
using parties::frmVRubr1;

class Modem {
 public:
  Modem() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (const char* name = ptsname(master_)) slave_ = QString::fromLocal8Bit(name);
    // A slave side of our own stays open, so the line lives on while the port opens and
    // closes; it is never read, so what the modem says reaches the port.
    keep_ = ::open(slave_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { hear(); });
  }
  ~Modem() {
    notifier_.reset();
    if (keep_ >= 0) ::close(keep_);
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return master_ >= 0 && keep_ >= 0; }
  QString device() const { return slave_; }
  // Everything heard so far, what is still on the line included.
  const QByteArray& heard() {
    hear();
    return heard_;
  }
  bool answers = true;
  // The line's speed and character size as the port had set them when it sent its first
  // command.
  speed_t speed() const { return speed_; }
  tcflag_t characterSize() const { return size_; }

 private:
  void hear() {
    char buffer[256];
    ssize_t n;
    while ((n = ::read(master_, buffer, sizeof buffer)) > 0) heard_.append(buffer, n);
    if (speed_ == 0 && !heard_.isEmpty()) {
      termios t{};
      tcgetattr(keep_, &t);
      speed_ = cfgetospeed(&t);
      size_ = t.c_cflag & (CSIZE | PARENB | CSTOPB);
    }
    if (answers && !answered_ && heard_.contains("ATV1Q0\r")) {
      answered_ = true;
      const QByteArray ok("\r\nOK\r\n");
      if (::write(master_, ok.constData(), size_t(ok.size())) != ok.size()) answered_ = false;
    }
  }

  int master_ = -1;
  int keep_ = -1;
  QString slave_;
  QByteArray heard_;
  bool answered_ = false;
  speed_t speed_ = 0;
  tcflag_t size_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
};

class DiallerTest : public testsupport::PartiesTest {
 protected:
  void SetUp() override {
    PartiesTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(modem.ok());
    anni = inst->open(core::session().PathDitta + "ANNI.mdf");
    setPort(QVariant());
    mapPort(2, modem.device());
  }
  void TearDown() override {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Zumel", "Zumel");
    settings.remove("Installation/ModemPort2");
    settings.remove("Installation/ModemPort3");
    window.reset();
    anni.reset();
    PartiesTest::TearDown();
  }
  void setPort(const QVariant& portam) {
    anni->Execute("DELETE FROM tbConf");
    anni->Execute("INSERT INTO tbConf (PORTAM) VALUES (?)", {portam});
  }
  static void mapPort(int port, const QString& device) {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Zumel", "Zumel");
    settings.setValue(QString("Installation/ModemPort%1").arg(port), device);
  }
  // The dialler as a caller leaves it, with a number, shown.
  frmVRubr1* open(const QString& number, const QString& prefix = QString()) {
    window = std::make_unique<frmVRubr1>();
    window->MaskEdBox1->setText(number);
    window->Combo1->setEditText(prefix);
    window->show();
    return window.get();
  }
  ui::Tool* tool(const char* name) { return window->ActiveBar21->tool("Principale", name); }
  // "Componi"; `during` runs once the dialler waits for the modem. A dialling that never ends
  // is stopped by "Uscita" after the bound, and the test fails on what it heard.
  void dial(const std::function<void()>& during = {}) {
    QTimer watch;
    watch.setInterval(10);
    bool ran = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!window->waiting() || ran) return;
      ran = true;
      if (during) during();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      ADD_FAILURE() << "the dialling did not end: " << modem.heard().toStdString();
      tool("Uscita")->click();
    });
    watch.start();
    guard.start(testsupport::kChildWaitMs);
    tool("Componi")->click();
  }

  Modem modem;
  platform::db::Connection::Ptr anni;
  std::unique_ptr<frmVRubr1> window;
};

// With the prefix "0" and the number "123" the modem hears the set-up, the dial command and the
// hang-up; message 345 tells the user to lift the handset; the port closes and the dialler with
// it. A stored number carrying a carriage return and further commands sends only its number.
TEST_P(DiallerTest, DialsTheNumberAfterThePrefixAndHangsUp) {
  struct Case {
    const char* number;
    const char* prefix;
    QByteArray dialled;
  };
  const std::vector<Case> cases = {
      {"123", "0", "ATDT0123!\r"},
      {"123\rATZ", "", "ATDT123!\r"},
      {" 011 / 55-66.77 (8)", " 1055 ", "ATDT10550115566778!\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Modem line;
    mapPort(2, line.device());
    ui::Dialogs::clearShown();
    frmVRubr1* w = open(c.number, c.prefix);
    dial();
    EXPECT_EQ(line.heard(), "ATV1Q0\r" + c.dialled + "ATH\r");
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(345)});
    EXPECT_FALSE(w->MSComm1->isOpen());
    EXPECT_TRUE(w->unloaded());
    EXPECT_EQ(line.speed(), speed_t(B9600));
    EXPECT_EQ(line.characterSize(), tcflag_t(CS8));  // 8 bits, no parity, 1 stop bit
  }
}

// "Annulla" while the modem is silent ends the wait, hangs up and closes the port, gives
// "Componi" back and keeps the dialler open; a later "Componi" dials again from the start.
TEST_P(DiallerTest, AnnullaEndsTheWaitAndKeepsTheDiallerOpen) {
  modem.answers = false;
  frmVRubr1* w = open("123");
  dial([&] {
    EXPECT_FALSE(tool("Componi")->enabled());
    EXPECT_TRUE(tool("Annulla")->enabled());
    tool("Annulla")->click();
  });
  EXPECT_EQ(modem.heard(), "ATV1Q0\rATDT123!\rATH\r");
  EXPECT_FALSE(w->MSComm1->isOpen());
  EXPECT_TRUE(tool("Componi")->enabled());
  EXPECT_FALSE(tool("Annulla")->enabled());
  EXPECT_FALSE(w->unloaded());
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  modem.answers = true;
  dial();
  EXPECT_EQ(modem.heard(), "ATV1Q0\rATDT123!\rATH\rATV1Q0\rATDT123!\rATH\r");
  EXPECT_TRUE(w->unloaded());
}

// The port is the company's PORTAM, port 2 when it is empty or 0; a port that cannot be opened
// shows message 344 with its number and leaves "Annulla" to give "Componi" back.
TEST_P(DiallerTest, PortComesFromTheCompanyAndAFailedOpenIsTold) {
  for (const QVariant& portam : {QVariant(), QVariant(0)}) {
    SCOPED_TRACE(portam.isNull() ? "null" : "0");
    setPort(portam);
    Modem line;
    mapPort(2, line.device());
    open("5");
    dial();
    EXPECT_EQ(line.heard(), "ATV1Q0\rATDT5!\rATH\r");
  }
  setPort(3);
  Modem third;
  mapPort(3, third.device());
  open("7");
  dial();
  EXPECT_EQ(third.heard(), "ATV1Q0\rATDT7!\rATH\r");

  setPort(QVariant());
  mapPort(2, "/nonexistent/zumel-modem");
  ui::Dialogs::clearShown();
  frmVRubr1* w = open("123");
  dial();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(344) + " (2)!"});
  EXPECT_FALSE(w->unloaded());
  EXPECT_FALSE(tool("Componi")->enabled());
  tool("Annulla")->click();
  EXPECT_TRUE(tool("Componi")->enabled());
}

// A number without dial characters dials nothing: message 165, the port stays closed.
TEST_P(DiallerTest, NumberWithoutDialCharactersIsNotDialled) {
  frmVRubr1* w = open("ATZ");
  dial();
  EXPECT_TRUE(modem.heard().isEmpty());
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(165)});
  EXPECT_TRUE(tool("Componi")->enabled());
  EXPECT_FALSE(w->unloaded());
  EXPECT_EQ(frmVRubr1::dialCharacters("+39 (011) 12-34,W5#*p"), "+390111234,W5#*P");
}

// A port error during the wait shows its text and stops the wait: the modem is hung up and the
// dialling ends. "Uscita" and Esc during the wait close the dialler and its port at once
// when nothing is left to send.
TEST_P(DiallerTest, PortErrorsAndExitsEndTheWait) {
  modem.answers = false;
  struct Case {
    const char* name;
    std::function<void(frmVRubr1&)> act;
    QString box;
  };
  const std::vector<Case> cases = {
      {"read error", [](frmVRubr1& w) { Q_EMIT w.MSComm1->errorOccurred(QSerialPort::ReadError); },
       "Error: Lose of date!"},
      {"Uscita", [this](frmVRubr1&) { tool("Uscita")->click(); }, QString()},
      {"Esc", [](frmVRubr1& w) { QTest::keyClick(&w, Qt::Key_Escape); }, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    frmVRubr1* w = open("42");
    dial([&] { c.act(*w); });
    EXPECT_TRUE(w->unloaded());
    EXPECT_FALSE(w->MSComm1->isOpen());
    EXPECT_EQ(boxTexts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
  }
  EXPECT_TRUE(modem.heard().startsWith("ATV1Q0\rATDT42!\rATH\r"));
}

ZUMEL_BOTH_BACKENDS(DiallerTest);

}  // namespace
