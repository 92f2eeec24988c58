/*
 * Dials a typed number through a serial modem and keeps the window responsive meanwhile. toolClick
 * starts ComponiNumero, which gets the port from modemPort and portDevice, builds the command with
 * dialCharacters and waits in waitForOk on nested event loops. Tools, Esc and port errors run
 * inside those loops and end the dialling through stop, which sets abort_ and emits stopped.
 * Because the window can be closed or destroyed inside a nested loop or message box, the dialling
 * checks a QPointer and unloaded() before it touches members again. unload stops the dialling and
 * then hands an open port to drain.
 */
#include "parties/frmVRubr1.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSerialPort>
#include <QTimer>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/session/settingsfile.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/forms.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Both serve as the tool's id and as the number setTool hands to toolAt, so the constructor must
// keep adding the tools in this order.
constexpr int kComponi = 0;
constexpr int kAnnulla = 1;
constexpr int kDefaultPort = 2;

// The line end belongs to the match: when only "OK" and the carriage return have arrived,
// waitForOk goes on until the line feed follows.
const QByteArray kOk = QByteArrayLiteral("OK\r\n");

// The texts of the port's errors, and whether they stop the wait.
struct PortErrorText {
  QSerialPort::SerialPortError error;
  const char* text;
  bool stops;
};
const PortErrorText kPortErrors[] = {
    {QSerialPort::ReadError, "Error: Lose of date!", true},
    {QSerialPort::WriteError, "Error: Buffer of trasmission is full!", true},
    {QSerialPort::ResourceError, "Error: Timeout CD (RLSD)!", true},
};
const char* const kUnknownEvent = "Error or event unknown, try to turn on then modem!";

// The company's modem port: PORTAM of its set-up row, 2 when empty or not above 0. The
// connection to ANNI is closed again on every path.
int modemPort() {
  db::Connection::Ptr cn;
  db::Recordset::Ptr rs;
  int port = kDefaultPort;
  try {
    if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + QStringLiteral("ANNI.mdf"),
                        QStringLiteral("SELECT PORTAM FROM tbConf"), cn, rs) == 0 &&
        rs && !rs->eof()) {
      const QVariant v = rs->field("PORTAM").Value();
      if (!v.isNull() && v.toInt() > 0) port = v.toInt();
    }
  } catch (...) {
    if (cn && cn->isOpen()) cn->Close();
    throw;
  }
  if (rs && rs->isOpen()) rs->Close();
  if (cn && cn->isOpen()) cn->Close();
  return port;
}

}  // namespace

frmVRubr1::frmVRubr1(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmVRubr1"),
                           QStringLiteral("Telefono connesso a modem")) {
  resize(460, 220);
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(
      QStringLiteral("Componi"),
      {.caption = QStringLiteral("Chiama"), .id = kComponi, .toolTip = QStringLiteral("Chiama")});
  band->addTool(QStringLiteral("Annulla"),
                {.caption = QStringLiteral("Annulla"), .id = kAnnulla, .enabled = false});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 2, .toolTip = QStringLiteral("Uscita (Esc)")});
  core::ActBarIco(ActiveBar21, core::kBand, {QStringLiteral("Componi,Call")}, 2);
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Annulla,Download"), QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  Label1 = ui::newLabel(this, QStringLiteral("Label1"),
                        QStringLiteral("Per eseguire il programma, telefono e modem devono essere "
                                       "collegati alla stessa linea telefonica."));
  Label1->setWordWrap(true);
  layout->addWidget(Label1);
  auto* row = new QHBoxLayout;
  Combo1 = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  Combo1->setEditable(true);
  Combo1->addItems({QStringLiteral("1022"), QStringLiteral("1055")});
  Combo1->setCurrentIndex(-1);
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  row->addWidget(Combo1);
  row->addWidget(MaskEdBox1, 1);
  layout->addLayout(row);

  MSComm1 = new QSerialPort(this);
  MSComm1->setObjectName(QStringLiteral("MSComm1"));
  connect(MSComm1, &QSerialPort::errorOccurred, this,
          [this](QSerialPort::SerialPortError e) { portError(int(e)); });

  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::DizionForm(0, objectName(), this);
    // Outside Italy the carriers' prefixes of the installation's language.
    if (core::session().IsoPaese != QLatin1String("IT")) {
      core::DizionCmbBx(142, 1, Combo1);
      Combo1->setCurrentIndex(-1);
    }
  });
}

frmVRubr1::~frmVRubr1() = default;

// Goes through the text once: dial characters are kept in upper case, separators skipped, and the
// first other character ends the result. "06/123-45 int. 7" gives "0612345", because the "i" stops
// the scan before the 7. Text with nothing to dial gives an empty string.
QString frmVRubr1::dialCharacters(const QString& text) {
  QString out;
  for (QChar c : text) {
    const QChar u = c.toUpper();
    if (u.isDigit() || QStringLiteral("+*#,WPT").contains(u))
      out += u;
    else if (!QStringLiteral(" -./()[]").contains(c))
      break;  // anything else ends the number: no further command reaches the modem
  }
  return out;
}

// With no ModemPort2 setting, port 2 becomes /dev/ttyS1, since the company's ports count from 1
// and the device names from 0; a setting of blanks counts as none.
QString frmVRubr1::portDevice(int port) {
  const QString device =
      core::installationSetting(QStringLiteral("ModemPort%1").arg(port)).toString().trimmed();
  return device.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(port - 1) : device;
}

void frmVRubr1::setTool(int number, bool enabled) {
  ActiveBar21->band(core::kBand)->toolAt(number)->setEnabled(enabled);
}

void frmVRubr1::toolClick(const QString& tool) {
  core::runTool(tool, {{"Componi", [this] { ComponiNumero(); }},
                       {"Annulla", [this] { Annulla(); }},
                       {"Uscita", [this] {
                          stop();
                          Uscita();
                        }}});
}

// Both halves are needed: the signal wakes the event loop waitForOk is sitting in, and abort_
// makes it leave instead of waiting again. The flag also covers a stop that comes outside the
// wait, when no loop hears the signal; ComponiNumero clears it at the next start.
void frmVRubr1::stop() {
  abort_ = true;
  Q_EMIT stopped();
}

// Enabling "Componi" here is also what tells the end of ComponiNumero to keep the window open.
void frmVRubr1::Annulla() {
  stop();
  setTool(kComponi, true);
  setTool(kAnnulla, false);
}

// Reads before it waits, so an answer already buffered ends it at once. A stop alone still gives
// true; after false the caller must return without using the window.
bool frmVRubr1::waitForOk(QByteArray& answer) {
  const QPointer<frmVRubr1> alive(this);
  waiting_ = true;
  for (;;) {
    answer += MSComm1->readAll();
    if (answer.contains(kOk) || abort_) break;
    // Waits for the next event of any kind: the modem's answer, a tool, a key, a port error.
    QEventLoop next;
    connect(MSComm1, &QSerialPort::readyRead, &next, &QEventLoop::quit);
    connect(this, &frmVRubr1::stopped, &next, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &next, &QEventLoop::quit);
    next.exec();
    if (!alive) return false;
  }
  waiting_ = false;
  return !unloaded();
}

// `ended` becomes true only after the hang-up, so a return on the way there never closes the
// window by itself.
void frmVRubr1::ComponiNumero() {
  const QPointer<frmVRubr1> alive(this);
  bool ended = false;
  core::runProcedure(QStringLiteral("Sect. ComponiNumero()"), [&] {
    abort_ = false;
    ui::Hourglass busy;
    setTool(kComponi, false);
    const int port = modemPort();
    setTool(kAnnulla, true);
    const QString number =
        dialCharacters(Combo1->currentText().trimmed()) + dialCharacters(MaskEdBox1->text());
    if (number.isEmpty()) {
      core::ListCard::showMessage(165);
      setTool(kComponi, true);
      setTool(kAnnulla, false);
      return;
    }
    // The carriage return makes the modem carry out the line. dialCharacters lets none through, so
    // the number cannot start a second command.
    const QByteArray dial = QByteArrayLiteral("ATDT") + number.toLatin1() + "!\r";
    if (MSComm1->isOpen()) MSComm1->close();
    MSComm1->setPortName(portDevice(port));
    MSComm1->setBaudRate(QSerialPort::Baud9600);
    MSComm1->setParity(QSerialPort::NoParity);
    MSComm1->setDataBits(QSerialPort::Data8);
    MSComm1->setStopBits(QSerialPort::OneStop);
    // open() emits errorOccurred before it returns; the flag keeps portError quiet, so the user
    // sees one message instead of two.
    opening_ = true;
    const bool opened = MSComm1->open(QIODevice::ReadWrite);
    opening_ = false;
    if (!opened) {
      // The window stays, "Annulla" makes "Componi" available again.
      ui::Dialogs::msgBox(core::DizionMsg(344) + QStringLiteral(" (") + QString::number(port) +
                              QStringLiteral(")!"),
                          ui::vbInformation);
      return;
    }
    // An "OK" left over from before would end the first wait without the modem having answered.
    MSComm1->clear(QSerialPort::Input);
    QByteArray answer;
    // V1 asks for answers in words and Q0 switches answers on; without them waitForOk could have
    // no "OK" to find.
    MSComm1->write(QByteArrayLiteral("ATV1Q0\r"));
    if (!waitForOk(answer)) return;
    MSComm1->write(dial);
    if (!waitForOk(answer)) return;
    if (answer.contains("OK")) {
      QApplication::beep();
      ui::Dialogs::msgBox(core::DizionMsg(345), ui::vbOKOnly);
      if (!alive || unloaded()) return;
    }
    // The modem hangs up; the call stays on the telephone set.
    MSComm1->write(QByteArrayLiteral("ATH\r"));
    // close() throws away unsent output, so the hang-up command is pushed to the port first.
    MSComm1->flush();
    MSComm1->close();
    ended = true;
  });
  if (!alive) return;
  waiting_ = false;
  // "Annulla" keeps the window open; a dialling that ran to its end closes it.
  if (ended && !ActiveBar21->band(core::kBand)->toolAt(kComponi)->enabled()) Uscita();
}

void frmVRubr1::portError(int error) {
  if (opening_ || error == QSerialPort::NoError) return;
  // The port's own failures while it opens are the opening's message.
  for (const PortErrorText& e : kPortErrors)
    if (int(e.error) == error) {
      ui::Dialogs::msgBox(QString::fromLatin1(e.text), ui::vbInformation);
      if (e.stops) stop();
      return;
    }
  if (error == QSerialPort::NotOpenError) return;
  ui::Dialogs::msgBox(QString::fromLatin1(kUnknownEvent), ui::vbInformation);
}

// Waits in slices until the output has gone. After two seconds the user decides: retry grants two
// more, ignore closes the port with the rest unsent, abort returns with the port still open.
void frmVRubr1::drain() {
  QDeadlineTimer deadline(2000);
  while (MSComm1->bytesToWrite() > 0) {
    if (deadline.hasExpired()) {
      const int answer =
          ui::Dialogs::msgBox(core::DizionMsg(343), ui::vbAbortRetryIgnore, QStringLiteral(" "));
      if (answer == ui::vbAbort) return;  // the port is left as it is
      if (answer == ui::vbIgnore) break;
      deadline = QDeadlineTimer(2000);
    }
    // Lets the output go out while the window waits for it.
    QEventLoop next;
    connect(MSComm1, &QSerialPort::bytesWritten, &next, &QEventLoop::quit);
    // Wakes the loop even if nothing is written, so that the deadline is checked again.
    QTimer::singleShot(50, &next, &QEventLoop::quit);
    next.exec();
  }
  MSComm1->close();
}

void frmVRubr1::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    stop();
    Uscita();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmVRubr1::unload() {
  stop();
  if (MSComm1->isOpen()) drain();
}

void registerDiallerWindow() { core::registerWindow<frmVRubr1>(QStringLiteral("frmVRubr1")); }

// Does nothing when createForm gives no window. Closing a dialog run by exec only hides it, so
// Form_Unload is called before the deletion.
void showDialler(QWidget* owner, const QString& caption, const QString& number) {
  QDialog* dialler = core::createForm(QStringLiteral("frmVRubr1"), owner);
  if (!dialler) return;
  dialler->setWindowTitle(caption);
  if (auto* box = dialler->findChild<QLineEdit*>(QStringLiteral("MaskEdBox1")))
    box->setText(number);
  dialler->exec();
  if (auto* w = qobject_cast<core::DesignedWindow*>(dialler)) w->Form_Unload();
  delete dialler;
}

}  // namespace parties
