// Message boxes, input boxes and the mouse pointer. This is the only file of the program that
// creates a QMessageBox: every question goes through Dialogs so that tests can script the
// answers and read back what was asked.
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtGlobal>
#include <algorithm>
#include <deque>

#include "platform/ui/shown.h"

namespace platform::ui {

namespace {

struct QueuedInput {
  QString text;
  bool ok = true;
};

struct ScriptState {
  bool scripted = false;
  std::deque<int> answers;
  std::deque<QueuedInput> inputs;
  std::vector<ShownBox> shown;
};

ScriptState& script() {
  static ScriptState s;
  return s;
}

bool hourglassSet = false;

// Boxes show their titles and texts without the product marker (shown.h).
QString resolvedTitle(const QString& title) {
  return ShownText(title.isEmpty() ? Dialogs::programTitle() : title);
}

// The answers of a box's buttons, left to right.
std::vector<int> answersOf(int buttons) {
  switch (buttons) {
    case vbOKCancel:
      return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
      return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
      return {vbYes, vbNo, vbCancel};
    case vbYesNo:
      return {vbYes, vbNo};
    case vbRetryCancel:
      return {vbRetry, vbCancel};
    default:
      return {vbOK};
  }
}

int buttonsOf(int style) {
  const int b = style & 7;
  return b <= vbRetryCancel ? b : vbOKOnly;
}

int iconOf(int style) {
  const int i = style & 0x70;
  return i <= vbInformation ? i : vbNoIcon;
}

// The answer of the button that Enter presses: the first, or the one vbDefaultButton2/3
// names when the box has that many buttons.
int defaultAnswer(int style) {
  const std::vector<int> answers = answersOf(buttonsOf(style));
  const size_t index = static_cast<size_t>((style & 0x300) >> 8);
  return index < answers.size() ? answers[index] : answers.front();
}

QMessageBox::StandardButton standardButton(int answer) {
  switch (answer) {
    case vbOK:
      return QMessageBox::Ok;
    case vbCancel:
      return QMessageBox::Cancel;
    case vbAbort:
      return QMessageBox::Abort;
    case vbRetry:
      return QMessageBox::Retry;
    case vbIgnore:
      return QMessageBox::Ignore;
    case vbYes:
      return QMessageBox::Yes;
    case vbNo:
      return QMessageBox::No;
    default:
      return QMessageBox::NoButton;
  }
}

int answerOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok:
      return vbOK;
    case QMessageBox::Cancel:
      return vbCancel;
    case QMessageBox::Abort:
      return vbAbort;
    case QMessageBox::Retry:
      return vbRetry;
    case QMessageBox::Ignore:
      return vbIgnore;
    case QMessageBox::Yes:
      return vbYes;
    case QMessageBox::No:
      return vbNo;
    default:
      return 0;
  }
}

QMessageBox::Icon qtIcon(int icon) {
  switch (icon) {
    case vbCritical:
      return QMessageBox::Critical;
    case vbQuestion:
      return QMessageBox::Question;
    case vbExclamation:
      return QMessageBox::Warning;
    case vbInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// Texts come with CR LF (or LF, or a lone CR) between lines; a label wants LF.
QString displayText(const QString& text) {
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

// While a box is up the pointer is the arrow, even during long work; the hourglass comes
// back when the box closes.
class ArrowWhileShown {
 public:
  ArrowWhileShown() : pushed_(QGuiApplication::overrideCursor() != nullptr) {
    if (pushed_) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~ArrowWhileShown() {
    if (pushed_) QGuiApplication::restoreOverrideCursor();
  }
  ArrowWhileShown(const ArrowWhileShown&) = delete;
  ArrowWhileShown& operator=(const ArrowWhileShown&) = delete;

 private:
  bool pushed_;
};

int showMessageBox(const QString& text, int style, const QString& title) {
  const int buttons = buttonsOf(style);
  const std::vector<int> answers = answersOf(buttons);
  QMessageBox box(qtIcon(iconOf(style)), title, displayText(text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);  // a "<" in a message is a character, not markup
  for (int a : answers) box.addButton(standardButton(a));
  box.setDefaultButton(standardButton(defaultAnswer(style)));
  // Esc and the window's close button: Cancel where the box has one, OK on a lone OK;
  // Abort/Retry/Ignore and Yes/No must be answered with a button.
  if (buttons == vbOKOnly)
    box.setEscapeButton(QMessageBox::Ok);
  else if (std::find(answers.begin(), answers.end(), vbCancel) != answers.end())
    box.setEscapeButton(QMessageBox::Cancel);
  ArrowWhileShown arrow;
  box.exec();
  const int answer = answerOf(box.standardButton(box.clickedButton()));
  return answer ? answer : defaultAnswer(style);
}

}  // namespace

QString Dialogs::programTitle() { return QStringLiteral("Zumel"); }

int Dialogs::msgBox(const QString& designedText, int style, const QString& title) {
  const QString t = resolvedTitle(title);
  const QString text = ShownText(designedText);
  ScriptState& s = script();
  if (s.scripted) {
    int answer = defaultAnswer(style);
    if (!s.answers.empty()) {
      answer = s.answers.front();
      s.answers.pop_front();
      const std::vector<int> allowed = answersOf(buttonsOf(style));
      if (std::find(allowed.begin(), allowed.end(), answer) == allowed.end())
        qWarning("scripted answer %d is not a button of the box \"%s\"", answer, qPrintable(text));
    }
    ShownBox b;
    b.text = text;
    b.title = t;
    b.buttons = buttonsOf(style);
    b.icon = iconOf(style);
    b.answer = answer;
    s.shown.push_back(b);
    return answer;
  }
  if (!haveWidgets()) {
    // A tool without windows: the text goes to the log and the box takes its default.
    qWarning("%s: %s", qPrintable(t), qPrintable(displayText(text)));
    return defaultAnswer(style);
  }
  return showMessageBox(text, style, t);
}

QString Dialogs::inputBox(const QString& designedPrompt, const QString& title,
                          const QString& defaultText, bool* ok) {
  const QString t = resolvedTitle(title);
  const QString prompt = ShownText(designedPrompt);
  ScriptState& s = script();
  QString result = defaultText;
  bool accepted = true;
  if (s.scripted) {
    if (!s.inputs.empty()) {
      result = s.inputs.front().text;
      accepted = s.inputs.front().ok;
      s.inputs.pop_front();
    }
    if (!accepted) result.clear();
    ShownBox b;
    b.text = prompt;
    b.title = t;
    b.buttons = vbOKCancel;
    b.answer = accepted ? vbOK : vbCancel;
    b.isInput = true;
    b.input = result;
    s.shown.push_back(b);
  } else if (!haveWidgets()) {
    qWarning("%s: %s", qPrintable(t), qPrintable(displayText(prompt)));
  } else {
    ArrowWhileShown arrow;
    result = QInputDialog::getText(QApplication::activeWindow(), t, displayText(prompt),
                                   QLineEdit::Normal, defaultText, &accepted);
    if (!accepted) result.clear();
  }
  if (ok) *ok = accepted;
  return result;
}

void Dialogs::startScript() {
  ScriptState& s = script();
  s.scripted = true;
  s.answers.clear();
  s.inputs.clear();
  s.shown.clear();
}

void Dialogs::stopScript() {
  ScriptState& s = script();
  s.scripted = false;
  s.answers.clear();
  s.inputs.clear();
}

bool Dialogs::isScripted() { return script().scripted; }

void Dialogs::queueAnswer(int answer) { script().answers.push_back(answer); }

void Dialogs::queueInput(const QString& text, bool ok) { script().inputs.push_back({text, ok}); }

int Dialogs::pendingAnswers() {
  const ScriptState& s = script();
  return static_cast<int>(s.answers.size() + s.inputs.size());
}

const std::vector<ShownBox>& Dialogs::shown() { return script().shown; }

void Dialogs::clearShown() { script().shown.clear(); }

void setHourglass() {
  // Long work sets the hourglass at every step; only the first call changes the pointer, so
  // one restorePointer() always brings the arrow back.
  if (hourglassSet || !haveWidgets()) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  hourglassSet = true;
}

void restorePointer() {
  if (!hourglassSet) return;
  QGuiApplication::restoreOverrideCursor();
  hourglassSet = false;
}

void DoEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace platform::ui
