#include "core/devices/regcas.h"

#include <QColor>
#include <QEventLoop>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSerialPort>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include "core/session/logfile.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure_extra.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace core {

namespace ui = platform::ui;

namespace {

constexpr int kDefaultRoundMs = 400;     // wait per round when TEMPATT is not above 0
constexpr QRgb kMonitorGrey = 0xC0C0C0;  // 12632256: the monitor shows control codes in hex
constexpr int kEchoTool = 2;             // tool number of the echo switch in ActiveBarPrc

// The run time's and the serial control's error numbers.
constexpr int kErrInvalidCall = 5;     // invalid procedure call or argument
constexpr int kErrNoObject = 91;       // object variable not set
constexpr int kErrNoMember = 438;      // object doesn't support this property or method
constexpr int kErrPortNotOpen = 8018;  // operation valid only when the port is open
constexpr int kErrPortDevice = 8020;   // error reading or writing the comm device

template <class T>
T* controlOf(QWidget* window, const char* name) {
  T* control = window ? window->findChild<T*>(QLatin1String(name)) : nullptr;
  if (!control)
    throw RuntimeError(kErrNoMember, QStringLiteral("Object doesn't support this property or "
                                                    "method (") +
                                         QLatin1String(name) + QLatin1Char(')'));
  return control;
}

// The monitor text box: a plain-text or a rich-text edit.
class Monitor {
 public:
  explicit Monitor(QWidget* window) {
    QWidget* w = controlOf<QWidget>(window, "TextMon");
    plain_ = qobject_cast<QPlainTextEdit*>(w);
    rich_ = qobject_cast<QTextEdit*>(w);
    if (!plain_ && !rich_)
      throw RuntimeError(
          kErrNoMember, QStringLiteral("Object doesn't support this property or method (TextMon)"));
    widget_ = w;
  }
  QString text() const { return plain_ ? plain_->toPlainText() : rich_->toPlainText(); }
  void setText(const QString& text) {
    if (plain_)
      plain_->setPlainText(text);
    else
      rich_->setPlainText(text);
  }
  void append(const QString& text) { setText(this->text() + text); }
  bool grey() const {
    const QColor c = widget_->palette().color(QPalette::Base);
    return (c.rgb() & 0xFFFFFF) == kMonitorGrey;
  }

 private:
  QWidget* widget_ = nullptr;
  QPlainTextEdit* plain_ = nullptr;
  QTextEdit* rich_ = nullptr;
};

bool echoOn(QWidget* window) {
  auto* bar = controlOf<ui::ToolBands>(window, "ActiveBarPrc");
  const ui::Tool* tool = bar->toolsById(kEchoTool).first();
  if (!tool)
    throw RuntimeError(
        9, QStringLiteral("Subscript out of range (ActiveBarPrc tool %1)").arg(kEchoTool));
  return tool->checked();
}

QString decode(const QByteArray& bytes) {
  QStringDecoder decoder("windows-1252");
  return decoder(bytes);
}

QByteArray encode(const QString& text) {
  QStringEncoder encoder("windows-1252");
  return encoder(text);
}

// The hexadecimal codes of the bytes, upper case and without leading zeros, joined.
QString hexCodes(const QByteArray& bytes) {
  QString out;
  for (const char b : bytes) out += QString::number(uchar(b), 16).toUpper();
  return out;
}

// Control characters (codes below 32) as their hexadecimal codes, the rest as it is.
QString controlCodesAsHex(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c.unicode() < 32)
      out += QString::number(c.unicode(), 16).toUpper();
    else
      out += c;
  }
  return out;
}

void checkPort(QSerialPort* port) {
  if (!port->isOpen())
    throw RuntimeError(kErrPortNotOpen,
                       QStringLiteral("Operation valid only when the port is open"));
  if (port->error() != QSerialPort::NoError)
    throw RuntimeError(kErrPortDevice, port->errorString());
}

void send(QSerialPort* port, const QByteArray& bytes) {
  checkPort(port);
  if (port->write(bytes) != bytes.size()) throw RuntimeError(kErrPortDevice, port->errorString());
  // Hands the bytes to the line now: the register answers what it was sent, not what sits
  // in the port's buffer until the next pass of the event loop.
  port->flush();
  checkPort(port);
}

// One round: the timer is switched on and the user interface goes on until the timer is
// off again (the window's handler of its timeout switches it off) or is destroyed.
void waitRound(QTimer* timer) {
  QPointer<QTimer> alive(timer);
  QEventLoop loop;
  // Queued, so that the window's own handler of the timeout has run before the check,
  // whichever was connected first.
  QObject::connect(
      timer, &QTimer::timeout, &loop,
      [&] {
        if (!alive || !alive->isActive()) loop.quit();
      },
      Qt::QueuedConnection);
  QObject::connect(timer, &QObject::destroyed, &loop, &QEventLoop::quit);
  timer->start();
  loop.exec();
  // A timer gone with its window ends the round; the caller sees the window gone and stops.
}

// The value of the register's settings field; null for a null field.
QVariant setting(platform::db::DataControl* settings, const char* field) {
  const platform::db::Recordset::Ptr rs = settings->recordset();
  if (!rs)
    throw RuntimeError(kErrNoObject,
                       QStringLiteral("Object variable or With block variable not set (DatCasse)"));
  return rs->field(field).Value();
}

// The number written at the start of a text, as the run time's Val reads it: blanks are
// skipped, digits taken up to the first other character; no digits give 0.
long valOf(const QString& text) {
  long value = 0;
  bool negative = false, started = false;
  for (const QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) continue;
    if (!started && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
      negative = c == QLatin1Char('-');
      started = true;
      continue;
    }
    if (!c.isDigit() || c.unicode() > 127) break;
    started = true;
    value = value * 10 + (c.unicode() - '0');
    if (value > 1000000) break;
  }
  return negative ? -value : value;
}

// The ready signal of READYNOT: the text itself, or for "CHR(n)" (any letter case) the one
// character with code n, n read from the fifth character to the one before the last.
QByteArray readySignal(const QString& readyNot) {
  if (!readyNot.contains(QLatin1String("CHR"), Qt::CaseInsensitive)) return encode(readyNot);
  const qsizetype length = readyNot.size() - 5;
  if (length < 0)
    throw RuntimeError(kErrInvalidCall, QStringLiteral("Invalid procedure call or argument"));
  const long code = valOf(readyNot.mid(4, length));
  if (code < 0 || code > 255)
    throw RuntimeError(kErrInvalidCall, QStringLiteral("Invalid procedure call or argument"));
  return QByteArray(1, char(code));
}

}  // namespace

int WaitRegCas(QWidget* window, const QString& expected, QString& command, int monitorMode,
               int fileNo) {
  QString step;
  auto section = [&]() -> QString { return "Sect. WaitRegCas() [ " + step + " ]"; };
  auto body = [&] {
    if (fileNo >= 1) {
      PrintLine(fileNo, command);
      return 0;
    }

    auto* port = controlOf<QSerialPort>(window, "MSComm1");
    auto* timer = controlOf<QTimer>(window, "Timer1");
    auto* settings = controlOf<platform::db::DataControl>(window, "DatCasse");
    const int wait = setting(settings, "TEMPATT").toInt();
    timer->setInterval(wait > 0 ? wait : kDefaultRoundMs);
    const qsizetype n = expected.size();
    // The question and the rounds let the user interface run: the window may be gone after.
    const QPointer<QWidget> windowAlive(window);
    const QPointer<QSerialPort> portAlive(port);
    const QPointer<QTimer> timerAlive(timer);
    const auto gone = [&] { return !windowAlive || !portAlive || !timerAlive; };

    // Echo lines: a line break, the direction mark and the text.
    const auto echo = [&](const QString& mark, const QString& text) {
      if (monitorMode != -1 && echoOn(window)) Monitor(window).append(kCrLf + mark + text);
    };

    step = QStringLiteral("Command send to the cash register");
    send(port, encode(command));
    if (gone()) {
      ui::restorePointer();
      return -1;
    }
    echo(QStringLiteral(">"), command);

    QString prepared;  // the last answer as shown and compared
    QByteArray data;   // the bytes last received
    bool answered = false;
    for (int counter = 0; !answered;) {
      if (counter > 1) {
        QString text = DizionMsg(231);  // no fitting answer: send again?
        if (!prepared.trimmed().isEmpty()) text += kCrLf + "(" + prepared + ")";
        const int answer =
            ui::Dialogs::msgBox(text, ui::vbYesNoCancel + ui::vbQuestion + ui::vbDefaultButton2,
                                ui::Dialogs::programTitle());
        ui::setHourglass();
        if (gone()) {
          ui::restorePointer();
          return -1;
        }
        if (answer == ui::vbYes) {
          send(port, encode(command));
          if (gone()) {
            ui::restorePointer();
            return -1;
          }
          echo(QStringLiteral(">"), command);
        } else if (answer == ui::vbNo) {
          return 0;
        } else {
          ui::restorePointer();
          return -1;
        }
      }

      prepared.clear();
      waitRound(timer);
      if (gone()) {
        ui::restorePointer();
        return -1;
      }

      ++counter;
      step = "Wait the answer (" + QString::number(counter) + ")";
      checkPort(port);
      if (port->bytesAvailable() <= 0) continue;

      data = port->readAll();  // everything waiting
      checkPort(port);
      prepared = decode(data);
      step = "Data of cash register: " + prepared;
      // Mode -1 leaves the monitor alone (the window need not have one); mode 0 only echoes.
      if (monitorMode != -1) {
        Monitor monitor(window);
        if (monitor.grey()) prepared = controlCodesAsHex(prepared);
        step = "View the monitor (" + QString::number(counter) + ")";
        if (monitorMode != 0) monitor.setText(prepared);
        echo(QStringLiteral("<"), prepared);
      }

      if (expected.isEmpty()) {
        answered = true;
        continue;
      }
      prepared = hexCodes(data.right(n));
      if (prepared != expected && data.size() > 1) prepared = hexCodes(data.left(1));
      if (prepared == expected)
        answered = true;
      else
        step = "Other loop (" + QString::number(counter) + ")";
    }
    command = decode(data);

    step = QStringLiteral("Signal to confirm the ready");
    const QVariant readyNot = setting(settings, "READYNOT");
    if (!readyNot.isNull() && !readyNot.toString().trimmed().isEmpty()) {
      const QByteArray signal = readySignal(readyNot.toString());
      send(port, signal);
      echo(QStringLiteral(">"), decode(signal));
    }
    return 0;
  };
  return runProcedureAt(section, body, -1);
}

}  // namespace core
