#pragma once
// The modem dialler "Telefono connesso a modem": dials the number of MaskEdBox1, after the
// optional carrier prefix of Combo1, through a Hayes modem on a serial port (MSComm1), so that
// the user can lift a telephone set on the same line and talk.
//
// The port is the company's PORTAM (tbConf of ANNI; 2 when empty or not above 0), mapped to a
// device by the installation setting ModemPort<n> (default /dev/ttyS<n-1>), at 9600 baud, no
// parity, 8 data bits, 1 stop bit. Only dial characters go to the modem: digits, "+", "*",
// "#", ",", "W", "P" and "T"; blanks, dashes, dots, slashes and brackets are dropped, and any
// other character (a carriage return, an "A") ends the number.
//
// Toolbar ActiveBar21, band "Principale": 0 "Componi", 1 "Annulla", 2 "Uscita". The waits for
// the modem's answers take what has arrived and wait for further events in between, so
// "Annulla", "Uscita", Esc and the port's errors act during them; there is no time-out.

#include <QByteArray>
#include <QString>

#include "core/windows/designedwindow.h"

class QComboBox;
class QLabel;
class QSerialPort;

namespace parties {

class frmVRubr1 : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmVRubr1(QWidget* parent = nullptr);
  ~frmVRubr1() override;

  QLabel* Label1;
  QComboBox* Combo1;                    // carrier prefix
  platform::ui::MaskEdBox* MaskEdBox1;  // the number
  QSerialPort* MSComm1;
  platform::ui::ToolBands* ActiveBar21;

  // The dialling ("Componi").
  void ComponiNumero();
  // "Annulla": the wait ends, "Componi" is available again.
  void Annulla();
  // True while a dialling waits for the modem.
  bool waiting() const { return waiting_; }

  // The dial characters of a typed or stored text (see above).
  static QString dialCharacters(const QString& text);
  // The device of serial port number `port`.
  static QString portDevice(int port);

 Q_SIGNALS:
  void stopped();

 protected:
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void toolClick(const QString& tool);
  void setTool(int number, bool enabled);
  void stop();
  // Collects what the modem says into `answer` until it holds "OK" CR LF or the dialling is
  // stopped; false when the window went away meanwhile.
  bool waitForOk(QByteArray& answer);
  void portError(int error);
  // The port's output drained before it closes (message 343 after two seconds).
  void drain();

  bool abort_ = false;
  bool waiting_ = false;
  bool opening_ = false;
};

void registerDiallerWindow();

// The dialler over `owner` with `caption` and `number` in its number field, shown modally and
// unloaded afterwards (the window registered as "frmVRubr1").
void showDialler(QWidget* owner, const QString& caption, const QString& number);

}  // namespace parties
