// The cash-register exchange over a serial line. The register is played by the test on the
// master side of a pseudo-terminal; the window's port opens the slave side. The window's
// timer handler ends a round only when the line is quiet (everything sent has been heard,
// the register's answer for the round has reached the port), so which round an answer
// falls in never depends on the machine's speed.

#include "core/devices/regcas.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cerrno>
#include <vector>

#include "core/data/schema.h"
#include "core/session/logfile.h"
#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "platform/db/datacontrol.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "tests/support/backend.h"
#include "tests/support/widgets.h"

namespace {

using testsupport::boxTexts;

namespace ui = platform::ui;
using platform::db::Backend;

// The register: the master side of a pseudo-terminal pair. What reaches it is kept in
// heard(); say() puts bytes on the line towards the port.
class FakeRegister {
 public:
  FakeRegister() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    const char* name = ptsname(master_);
    if (name) slave_ = QString::fromLocal8Bit(name);
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    notifier_->setEnabled(false);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { take(); });
  }
  ~FakeRegister() {
    notifier_.reset();
    if (master_ >= 0) ::close(master_);
  }
  FakeRegister(const FakeRegister&) = delete;
  FakeRegister& operator=(const FakeRegister&) = delete;

  bool ok() const { return master_ >= 0 && !slave_.isEmpty(); }
  QString slavePath() const { return slave_; }
  const QByteArray& heard() const { return heard_; }
  // Listens to the line once a port has opened its side.
  void listen() { notifier_->setEnabled(true); }

  void say(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
      if (n <= 0) break;
      done += n;
    }
  }

  // Reads until `mark` has been heard (or the guard of 10 s passes, then the test fails on
  // what was heard); gives what came before it.
  QByteArray heardUpTo(const QByteArray& mark) {
    while (!heard_.contains(mark)) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) break;
      if (!take()) break;
    }
    const qsizetype at = heard_.indexOf(mark);
    return at < 0 ? heard_ : heard_.left(at);
  }

 private:
  bool take() {
    char buffer[256];
    bool any = false;
    for (;;) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) {
        // The port closed its side: nothing more comes until a port opens it again.
        if (n < 0 && errno != EAGAIN && notifier_) notifier_->setEnabled(false);
        return any;
      }
      heard_.append(buffer, n);
      any = true;
    }
  }

  int master_ = -1;
  QString slave_;
  QByteArray heard_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

// The register's settings in a catalog of the test's own.
void declareSettingsTable() {
  namespace schema = platform::db::schema;
  schema::TableDef t;
  t.family = QStringLiteral("CASSE");
  t.name = QStringLiteral("tbCasse");
  t.columns = {{QStringLiteral("CODICE"), schema::ColType::Integer},
               {QStringLiteral("TEMPATT"), schema::ColType::Integer},
               {QStringLiteral("READYNOT"), schema::ColType::Text, 20}};
  t.key = {QStringLiteral("CODICE")};
  schema::declare(t);
}

// A window with the controls of the exchange. Its timer handler plays the register's part of
// each round: once everything the port sent has been heard, the register says what the
// script gives for the round; the round ends when that has reached the port.
class RegisterWindow : public QWidget {
 public:
  RegisterWindow(FakeRegister& reg, const QString& connectionString, const QStringList& without)
      : reg_(reg) {
    auto* layout = new QVBoxLayout(this);
    if (!without.contains("ActiveBarPrc")) {
      auto* bar = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
      ui::Band* band = bar->addBand(QStringLiteral("Monitor"), ui::BandKind::ToolBar);
      band->addTool(QStringLiteral("Invia"), {.caption = QStringLiteral("Invia"), .id = 1});
      echo =
          band->addTool(QStringLiteral("Eco"),
                        {.caption = QStringLiteral("Eco"), .id = 2, .type = ui::ToolType::Check});
    }
    if (!without.contains("TextMon")) {
      TextMon = new QPlainTextEdit(this);
      TextMon->setObjectName(QStringLiteral("TextMon"));
      layout->addWidget(TextMon);
    }
    MSComm1 = new QSerialPort(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    QObject::connect(MSComm1, &QSerialPort::bytesWritten, [this](qint64 n) { portSent_ += n; });
    if (!without.contains("Timer1")) {
      Timer1 = new QTimer(this);
      Timer1->setObjectName(QStringLiteral("Timer1"));
      QObject::connect(Timer1, &QTimer::timeout, [this] { Timer1_Timer(); });
    }
    DatCasse = new platform::db::DataControl(this, QStringLiteral("DatCasse"));
    DatCasse->setConnectionString(connectionString);
    DatCasse->setRecordSource(QStringLiteral("SELECT * FROM tbCasse"));
  }

  void setGrey(bool grey) {
    if (!TextMon) return;
    QPalette p = TextMon->palette();
    p.setColor(QPalette::Base, grey ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
    TextMon->setPalette(p);
  }

  std::vector<QByteArray> rounds;  // what the register says in each round
  int roundsDone = 0;

  QSerialPort* MSComm1 = nullptr;
  QTimer* Timer1 = nullptr;
  platform::db::DataControl* DatCasse = nullptr;
  QPlainTextEdit* TextMon = nullptr;
  ui::Tool* echo = nullptr;

 private:
  void Timer1_Timer() {
    if (MSComm1->bytesToWrite() > 0 || reg_.heard().size() < portSent_) return;
    if (!roundOpen_) {
      roundOpen_ = true;
      owed_ = 0;
      if (size_t(roundsDone) < rounds.size() && !rounds[size_t(roundsDone)].isEmpty()) {
        reg_.say(rounds[size_t(roundsDone)]);
        owed_ = rounds[size_t(roundsDone)].size();
      }
    }
    if (MSComm1->bytesAvailable() < owed_) return;
    Timer1->stop();
    roundOpen_ = false;
    ++roundsDone;
  }

  FakeRegister& reg_;
  qint64 portSent_ = 0;
  bool roundOpen_ = false;
  qint64 owed_ = 0;
};

const QByteArray kEndMark = QByteArrayLiteral("<END-OF-TEST>");

class RegCasSqlite : public ::testing::Test {
 protected:
  void SetUp() override {
    inst = std::make_unique<testsupport::TempInstallation>(Backend::SQLite);
    core::registerSchema();
    declareSettingsTable();
    core::Session& s = core::session();
    s.NomeUtente = QStringLiteral("ADMIN");
    auto dictionary = inst->open(s.PathAltro + "DIZIONARI.mdf");
    ASSERT_EQ(core::loadDictionary(*dictionary, core::dictionaryDataDir()), QString());
    dictionary.reset();
    ASSERT_EQ(core::DizionAC(1), 0);
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
    ASSERT_TRUE(reg.ok());
  }
  void TearDown() override {
    window.reset();
    ui::Dialogs::stopScript();
    ui::restorePointer();
    core::DizionAC(0);
    inst.reset();
  }

  // The window on a register whose settings row holds TEMPATT and READYNOT, its port open
  // on the register's line.
  RegisterWindow& openWindow(const QVariant& tempatt, const QVariant& readyNot,
                             const QStringList& without = {}) {
    const QString path = core::session().PathAltro + "CASSE.mdf";
    auto cn = inst->open(path);
    cn->Execute(QStringLiteral("INSERT INTO tbCasse (CODICE, TEMPATT, READYNOT) VALUES (?, ?, ?)"),
                {1, tempatt, readyNot});
    window = std::make_unique<RegisterWindow>(reg, inst->connectionString(path), without);
    window->DatCasse->Refresh();
    window->MSComm1->setPortName(reg.slavePath());
    EXPECT_TRUE(window->MSComm1->open(QIODevice::ReadWrite))
        << window->MSComm1->errorString().toStdString();
    reg.listen();
    return *window;
  }

  // Everything the register heard: a mark sent after the call comes after all of it.
  QByteArray heardAll() {
    window->MSComm1->write(kEndMark);
    window->MSComm1->flush();
    return reg.heardUpTo(kEndMark);
  }

  std::unique_ptr<testsupport::TempInstallation> inst;
  FakeRegister reg;
  std::unique_ptr<RegisterWindow> window;
};

// ---- The exchange ----------------------------------------------------------------------

struct ExchangeCase {
  const char* name;
  QString expected;
  QString command;
  QVariant readyNot;
  std::vector<QByteArray> rounds;  // what the register says in each round
  std::vector<int> answers;        // the user's answers to message 231, in order
  int result;
  QString commandAfter;
  QByteArray heard;   // everything the register heard, ready signal included
  QStringList boxes;  // texts of the boxes; "{231}" stands for message 231
};

void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }

class RegCasExchange : public RegCasSqlite, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(RegCasExchange, AnswersSilenceAndQuestions) {
  const ExchangeCase& c = GetParam();
  RegisterWindow& w = openWindow(1, c.readyNot);
  w.rounds = c.rounds;
  for (int a : c.answers) ui::Dialogs::queueAnswer(a);

  QString command = c.command;
  EXPECT_EQ(core::WaitRegCas(&w, c.expected, command, 0, 0), c.result);
  EXPECT_EQ(command, c.commandAfter);
  EXPECT_EQ(heardAll(), c.heard);

  QStringList boxes;
  for (QString b : c.boxes) boxes << b.replace("{231}", core::DizionMsg(231));
  EXPECT_EQ(boxTexts(), boxes);
  for (const auto& box : ui::Dialogs::shown()) {
    EXPECT_EQ(box.buttons, ui::vbYesNoCancel);
    EXPECT_EQ(box.icon, ui::vbQuestion);
    EXPECT_EQ(box.title, "Zumel");
  }
  EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0) << "every scripted answer was asked for";
  if (!c.answers.empty() && c.answers.back() == ui::vbCancel) {
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "Cancel brings the arrow back";
  }
}

// clang-format off
const std::vector<ExchangeCase> kExchangeCases = {
    // The register acknowledges with the character of code 6 in the first round.
    {"Code6EndsFirstRound", "6", "CMD", "OK", {"\x06"}, {}, 0, "\x06", "CMDOK", {}},
    // The last character decides: "X" then code 6.
    {"LastCharacterDecides", "6", "CMD", "OK", {"X\x06"}, {}, 0, "X\x06", "CMDOK", {}},
    // A longer answer whose last character does not fit is judged by its first one.
    {"FirstCharacterOfLongerAnswer", "6", "CMD", "OK", {"\x06X"}, {}, 0, "\x06X", "CMDOK", {}},
    {"LongerAnswerNotFitting", "6", "CMD", "OK", {"XY", "Z\x06"}, {}, 0, "Z\x06", "CMDOK", {}},
    // Several codes: CR LF is "DA".
    {"SeveralCodes", "DA", "CMD", "OK", {"OK\r\n"}, {}, 0, "OK\r\n", "CMDOK", {}},
    {"SeveralCodesShortAnswer", "DA", "CMD", "OK", {"\n", "\r\n"}, {}, 0, "\r\n", "CMDOK", {}},
    // With no expected answer any answer ends the wait, after a silent round too.
    {"AnyAnswer", "", "CMD", "OK", {"", "hello"}, {}, 0, "hello", "CMDOK", {}},
    // Characters go over the line in Windows-1252: "€" is 80, "É" is C9.
    {"CodePage", "80", QString::fromUtf8("CMD\u00C9"), "OK", {"\x80"}, {}, 0,
     QString::fromUtf8("\u20AC"), "CMD\xC9OK", {}},
    // Two silent rounds: the question comes before the third.
    {"SilenceThenCancel", "6", "CMD", "OK", {}, {ui::vbCancel}, -1, "CMD", "CMD", {"{231}"}},
    {"SilenceThenNo", "6", "CMD", "OK", {}, {ui::vbNo}, 0, "CMD", "CMD", {"{231}"}},
    {"QuestionDefaultsToNo", "6", "CMD", "OK", {}, {}, 0, "CMD", "CMD", {"{231}"}},
    {"YesSendsAgain", "6", "CMD", "OK", {"", "", "\x06"}, {ui::vbYes}, 0, "\x06", "CMDCMDOK",
     {"{231}"}},
    {"QuestionEveryRoundAfterYes", "6", "CMD", "OK", {}, {ui::vbYes, ui::vbYes, ui::vbCancel}, -1,
     "CMD", "CMDCMDCMD", {"{231}", "{231}", "{231}"}},
    // A wrong answer in the round before the question is shown with it, as its codes.
    {"WrongAnswerInQuestion", "6", "CMD", "OK", {"X", "Y"}, {ui::vbCancel}, -1, "CMD", "CMD",
     {"{231}\r\n(59)"}},
    {"WrongAnswerOnlyFirstRound", "6", "CMD", "OK", {"X"}, {ui::vbCancel}, -1, "CMD", "CMD",
     {"{231}"}},
    {"WrongLongAnswerShowsFirstCode", "6", "CMD", "OK", {"", "AB"}, {ui::vbCancel}, -1, "CMD",
     "CMD", {"{231}\r\n(41)"}},
    {"WrongThenRightAfterYes", "6", "CMD", "OK", {"X", "Y", "Z\x06"}, {ui::vbYes}, 0, "Z\x06",
     "CMDCMDOK", {"{231}\r\n(59)"}},
    // The ready signal: a text, or one character written as CHR(n) in any letter case.
    {"ReadyChr13", "6", "CMD", "CHR(13)", {"\x06"}, {}, 0, "\x06", "CMD\r", {}},
    {"ReadyChrLowerCase", "6", "CMD", "chr(6)", {"\x06"}, {}, 0, "\x06", "CMD\x06", {}},
    {"ReadyBlank", "6", "CMD", "   ", {"\x06"}, {}, 0, "\x06", "CMD", {}},
    {"ReadyNull", "6", "CMD", QVariant(), {"\x06"}, {}, 0, "\x06", "CMD", {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sqlite, RegCasExchange, ::testing::ValuesIn(kExchangeCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- The monitor -----------------------------------------------------------------------

struct MonitorCase {
  const char* name;
  int monitorMode;
  bool echo;
  bool grey;
  QByteArray answer;
  QString expected;
  QString monitor;  // the monitor's text afterwards; it starts as "before"
};

void PrintTo(const MonitorCase& c, std::ostream* os) { *os << c.name; }

class RegCasMonitor : public RegCasSqlite, public ::testing::WithParamInterface<MonitorCase> {};

TEST_P(RegCasMonitor, EchoAndAnswers) {
  const MonitorCase& c = GetParam();
  RegisterWindow& w = openWindow(1, "CHR(6)");
  w.rounds = {c.answer};
  w.echo->setChecked(c.echo);
  w.setGrey(c.grey);
  w.TextMon->setPlainText(QStringLiteral("before"));

  QString command = QStringLiteral("CMD");
  EXPECT_EQ(core::WaitRegCas(&w, c.expected, command, c.monitorMode, 0), 0);
  EXPECT_EQ(command, QString::fromLatin1(c.answer));
  EXPECT_EQ(w.TextMon->toPlainText(), c.monitor);
}

// clang-format off
const std::vector<MonitorCase> kMonitorCases = {
    // A received carriage return shows as "D" on a light grey monitor, as itself elsewhere.
    {"GreyShowsCarriageReturnAsD", 1, false, true, "\r", "", "D"},
    {"GreyShowsControlCodes", 1, false, true, "A\x02", "", "A2"},
    {"WhiteShowsAnswerAsIs", 1, false, false, "ACK", "", "ACK"},
    // Mode 0: only the echo lines, appended to what was there.
    {"EchoLinesOnly", 0, true, false, "ACK", "", "before\n>CMD\n<ACK\n>\x06"},
    {"ModeZeroWithoutEcho", 0, false, false, "ACK", "", "before"},
    // Other modes: the answer alone, then the echo of the answer and of the ready signal.
    {"AnswerAloneThenEcho", 1, true, true, "\x06", "6", "6\n<6\n>\x06"},
    // Mode -1: no monitor output at all, echo switch or not.
    {"NoMonitor", -1, true, true, "\x06", "6", "before"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sqlite, RegCasMonitor, ::testing::ValuesIn(kMonitorCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- Round period, file output, failures -----------------------------------------------

TEST_F(RegCasSqlite, RoundPeriodFromSettings) {
  // TEMPATT above 0 is the wait per round; otherwise rounds last 400 milliseconds.
  struct Case {
    QVariant tempatt;
    int interval;
  };
  for (const Case& c : std::vector<Case>{{7, 7}, {QVariant(), 400}}) {
    RegisterWindow& w = openWindow(c.tempatt, "OK");
    w.rounds = {"\x06"};
    QString command = QStringLiteral("CMD");
    EXPECT_EQ(core::WaitRegCas(&w, "6", command, 0, 0), 0);
    EXPECT_EQ(w.Timer1->interval(), c.interval) << c.tempatt.toString().toStdString();
    window.reset();
    inst->open(core::session().PathAltro + "CASSE.mdf")->Execute("DELETE FROM tbCasse");
  }
}

TEST_F(RegCasSqlite, WindowClosedWhileWaitingEndsTheExchange) {
  RegisterWindow& w = openWindow(1, "OK");
  w.rounds = {};  // the register stays silent
  // The window goes away while the exchange waits for its first round.
  QTimer::singleShot(0, [this] { window.reset(); });
  QString command = QStringLiteral("CMD");
  EXPECT_EQ(core::WaitRegCas(&w, "6", command, 0, 0), -1);
  EXPECT_EQ(window, nullptr);
  EXPECT_TRUE(ui::Dialogs::shown().empty()) << boxTexts().join(" | ").toStdString();
}

TEST_F(RegCasSqlite, NoMonitorModeNeedsNoMonitor) {
  RegisterWindow& w = openWindow(1, "OK", {"TextMon", "ActiveBarPrc"});
  w.rounds = {"\r\x06"};
  QString command = QStringLiteral("CMD");
  EXPECT_EQ(core::WaitRegCas(&w, "6", command, -1, 0), 0);
  EXPECT_EQ(command, "\r\x06");
  EXPECT_EQ(heardAll(), "CMDOK");
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_F(RegCasSqlite, FileNumberWritesTheCommandAsALine) {
  const QString path = core::session().PathCondivisa + "Temp\\cassa.txt";
  const int fileNo = core::FreeFile();
  core::FileOpenOutput(fileNo, path);
  QString command = QString::fromUtf8("PRINT \u00C8");
  EXPECT_EQ(core::WaitRegCas(nullptr, "6", command, 0, fileNo), 0);
  core::FileClose(fileNo);
  EXPECT_EQ(command, QString::fromUtf8("PRINT \u00C8"));
  QFile f(platform::fs::nativePath(path));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("PRINT \xC8\r\n"));
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

struct FailureCase {
  const char* name;
  QStringList without;  // controls the window lacks
  bool portOpen;
  QVariant readyNot;
  int fileNo;  // 0: the exchange; else a file number that is not open
  std::vector<QByteArray> rounds;
  int number;  // error number in the box
  QString section;
  QByteArray heard;  // what the register heard (checked when the port is open)
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class RegCasFailure : public RegCasSqlite, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RegCasFailure, ErrorBoxNamesTheStep) {
  const FailureCase& c = GetParam();
  RegisterWindow& w = openWindow(1, c.readyNot, c.without);
  w.rounds = c.rounds;
  if (!c.portOpen) w.MSComm1->close();

  QString command = QStringLiteral("CMD");
  EXPECT_EQ(core::WaitRegCas(&w, "6", command, 0, c.fileNo), -1);
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u) << boxTexts().join("|").toStdString();
  const QString text = ui::Dialogs::shown().front().text;
  EXPECT_TRUE(text.contains(" " + QString::number(c.number) + " ")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("\r\n" + c.section)) << text.toStdString();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  if (c.portOpen) {
    EXPECT_EQ(heardAll(), c.heard);
  }
}

// clang-format off
const std::vector<FailureCase> kFailureCases = {
    {"PortClosed", {}, false, "OK", 0, {}, 8018,
     "Sect. WaitRegCas() [ Command send to the cash register ]", ""},
    {"NoTimer", {"Timer1"}, true, "OK", 0, {}, 438, "Sect. WaitRegCas() [  ]", ""},
    // With a monitor mode other than -1 the monitor is needed once data arrive.
    {"NoMonitorBox", {"TextMon"}, true, "OK", 0, {"ACK"}, 438,
     "Sect. WaitRegCas() [ Data of cash register: ACK ]", "CMD"},
    {"BadReadySignal", {}, true, "CHR", 0, {"\x06"}, 5,
     "Sect. WaitRegCas() [ Signal to confirm the ready ]", "CMD"},
    {"FileNotOpen", {}, true, "OK", 9, {}, 52, "Sect. WaitRegCas() [  ]", ""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sqlite, RegCasFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
