#pragma once
// The exchange with a cash register over a serial line: one command is sent, the register's
// answer is awaited in rounds paced by the window's timer, the user is asked what to do when
// no fitting answer comes, and the register's ready signal is sent at the end.
//
// The window passed provides these controls, found by object name:
//   MSComm1       QSerialPort, open on the register's line.
//   Timer1        QTimer. The window's handler of its timeout switches it off (a single-shot
//                 timer does the same by itself); a round lasts until the timer is off again,
//                 the user interface going on meanwhile.
//   DatCasse      platform::db::DataControl on the register's settings. Its current row gives
//                 TEMPATT (milliseconds per round; 400 when it is not above 0) and READYNOT
//                 (the ready signal: a text sent as it is, or "CHR(n)" for the one character
//                 with code n).
//   TextMon       QPlainTextEdit or QTextEdit, the monitor. A light grey base colour (12632256,
//                 #C0C0C0) shows received control characters as their hexadecimal codes.
//   ActiveBarPrc  platform::ui::ToolBands; its tool number 2, when checked, echoes the traffic
//                 into the monitor: ">" and what was sent, "<" and what was received.
//
// Text goes over the line in Windows-1252, one byte per character, so the character codes
// that answers are matched by are the bytes the register sent.

#include <QString>

class QWidget;

namespace core {

// Sends `command` to the register of `window` and waits for its answer.
// - expected: empty = any answer ends the wait; otherwise the hexadecimal codes (upper case,
//   without leading zeros) of the answer's last characters, one code per character, joined
//   ("6" for the character with code 6, "DA" for CR LF). An answer of several characters
//   whose first character has the expected code also ends the wait.
// - command: sent (in); after a wait that ended on an answer, the data last received (out).
// - monitorMode: -1 no monitor output at all (the window needs no TextMon and no
//   ActiveBarPrc then); 0 only the echo lines; any other value also shows each received
//   answer alone in the monitor.
// - fileNo: 1 or more writes the command as one line to that open file number (see
//   core/session/logfile.h) instead of the exchange; the window is not used then.
// From the third round on, message 231 asks (Yes, No, Cancel; No is the default) whether
// to send the command again (Yes), to stop waiting (No: result 0, no ready signal) or to
// give up (Cancel: result -1).
// Returns 0 when done, -1 when cancelled or failed; a failure of the port or of the window's
// controls is shown in the common error box, naming the step it stopped at.
int WaitRegCas(QWidget* window, const QString& expected, QString& command, int monitorMode,
               int fileNo);

}  // namespace core
