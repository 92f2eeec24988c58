#pragma once
// The one entry for message boxes, questions and input boxes. Boxes carry the title "Zumel"
// unless told otherwise. In scripted mode (tests) nothing is shown: answers come from a
// queue and every box is recorded with its text, title, buttons and icon.

#include <QString>
#include <QStringList>
#include <vector>

namespace platform::ui {

// Buttons, icon and default button of a box, with the designed values. The design adds them
// up (vbYesNo + vbQuestion + vbDefaultButton2), so they are one enumeration: adding members
// of two different enumerations is deprecated in C++20 and would warn at every call.
// vbApplicationModal / vbSystemModal are accepted and change nothing (boxes are always
// modal to the program).
enum MsgStyle {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbNoIcon = 0,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
  // Which button Enter presses (style & 0x300); the first one unless told otherwise. A
  // scripted box with an empty queue answers with this button.
  vbDefaultButton1 = 0,
  vbDefaultButton2 = 256,
  vbDefaultButton3 = 512,
  vbApplicationModal = 0,
  vbSystemModal = 4096
};
using MsgButtons = MsgStyle;  // style & 7
using MsgIcon = MsgStyle;     // style & 0x70
using MsgDefaultButton = MsgStyle;
enum MsgAnswer {
  vbOK = 1,
  vbCancel = 2,
  vbAbort = 3,
  vbRetry = 4,
  vbIgnore = 5,
  vbYes = 6,
  vbNo = 7
};

struct ShownBox {
  QString text;
  QString title;
  int buttons = vbOKOnly;
  int icon = vbNoIcon;
  int answer = vbOK;
  bool isInput = false;
  QString input;  // the text given back by an input box
};

class Dialogs {
 public:
  static QString programTitle();  // "Zumel"
  // A message box. `style` combines buttons and icon as the design writes them
  // (vbYesNo + vbQuestion); an empty title gives the program's title. Returns the answer.
  static int msgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());
  // An input box; `ok` is false when the user cancelled (the result is then empty).
  static QString inputBox(const QString& prompt, const QString& title = QString(),
                          const QString& defaultText = QString(), bool* ok = nullptr);

  // Scripted mode.
  static void startScript();
  static void stopScript();
  static bool isScripted();
  // Queued answers are taken in order (message boxes and input boxes have a queue each);
  // with an empty queue a box answers with its first button (OK, Yes, Abort, Retry;
  // vbDefaultButton2/3 choose another) and an input box with its default text.
  static void queueAnswer(int answer);
  static void queueInput(const QString& text, bool ok = true);
  // Queued answers and inputs not yet taken (a test checks that its script was used up).
  static int pendingAnswers();
  static const std::vector<ShownBox>& shown();
  static void clearShown();
};

// Mouse pointer helpers: the hourglass during long work, the default arrow before a box.
void setHourglass();
void restorePointer();
// The hourglass for the life of a scope: set at its start, the arrow back at its end on every
// way out (an early return or an error included).
class Hourglass {
 public:
  Hourglass() { setHourglass(); }
  ~Hourglass() { restorePointer(); }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;
};
// Lets the user interface process pending events (the design's DoEvents).
void DoEvents();

}  // namespace platform::ui
