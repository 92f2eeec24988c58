// A Qt input plugin that plays the user of the real program in tests, loaded into the program
// through QT_QPA_GENERIC_PLUGINS=zumeltestuser. Every line it writes goes to the error output
// and starts with "zumel-test-user: ".
//
// By default every dialog (message boxes, the log-in window) is closed as soon as it shows, as
// with its close box, and named first: "box <text>" for a message box, else
// "window <object name>".
//
// With ZUMEL_TEST_USER_SCRIPT=workstation it is the user of one workstation:
// - the log-in window is filled with ZUMEL_TEST_USER_NAME and ZUMEL_TEST_USER_PASSWORD and
//   confirmed with its OK tool; a log-in that the window refuses is cancelled
//   ("failed log-in"), and a log-in window that shows again is closed;
// - a message box is answered "box <text> -> <button>": Yes, OK or Retry, so that a lost
//   server is tried again; after ten such answers within one command (or within the start-up)
//   No, Cancel or the box's escape answer, so that a box asked again and again cannot hold the
//   program forever; other dialogs are closed as in the default mode;
// - once the main window shows and the start-up has come to the program's own event loop it
//   writes "ready" and reads commands from its standard input, one a line, each answered with
//   "ok <command>" or "failed <command>: <why>". The program's widgets, tools and grids are
//   found by object name, the active child window of the main window first:
//     tool <name>               triggers the tool (QAction) of that name
//     row <view> <column> <text>  makes current the row of the item view whose cell in the
//                               column (an index from 0, or a header text) shows the text
//     edit <view> <column> <text>  writes the text into that column of the view's current row
//                               through the view's model, as the cell's editor does
//     close                     closes the active child window of the main window
//   The end of the standard input ends the program with status 2 (its test went away).
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace {

void say(const QString& line) {
  std::fprintf(stderr, "zumel-test-user: %s\n", line.toUtf8().constData());
  std::fflush(stderr);
}

QString boxText(const QMessageBox* box) {
  return box->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Closes a dialog as its close box does, naming it first.
void closeDialog(QDialog* dialog) {
  if (auto* box = qobject_cast<QMessageBox*>(dialog))
    say(QStringLiteral("box ") + boxText(box));
  else
    say(QStringLiteral("window ") + dialog->objectName());
  dialog->close();
}

// Runs `act` on a dialog once it runs its own event loop, as the user would see it.
template <typename Act>
void whenShown(QObject* watched, QEvent* event, Act act) {
  if (event->type() != QEvent::Show) return;
  auto* dialog = qobject_cast<QDialog*>(watched);
  if (!dialog || !dialog->isWindow()) return;
  QPointer<QDialog> shown(dialog);
  QTimer::singleShot(0, dialog, [shown, act] {
    if (shown && shown->isVisible()) act(shown.data());
  });
}

class DesktopUser : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    whenShown(watched, event, [](QDialog* dialog) { closeDialog(dialog); });
    return QObject::eventFilter(watched, event);
  }
};

class Workstation : public QObject {
 public:
  Workstation()
      : user_(qEnvironmentVariable("ZUMEL_TEST_USER_NAME")),
        password_(qEnvironmentVariable("ZUMEL_TEST_USER_PASSWORD")) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && !ready_ && !readyCheck_) {
      auto* main = qobject_cast<QMainWindow*>(watched);
      if (main && main->isWindow()) watchForReady();
    }
    const QPointer<Workstation> self(this);
    whenShown(watched, event, [self](QDialog* dialog) {
      if (self) self->answer(dialog);
    });
    return QObject::eventFilter(watched, event);
  }

 private:
  static constexpr int kAffirmativeAnswers = 10;

  void answer(QDialog* dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
      answerBox(box);
    } else if (dialog->objectName() == QLatin1String("Login") && !loginTried_) {
      logIn(dialog);
    } else {
      closeDialog(dialog);
    }
  }

  void answerBox(QMessageBox* box) {
    using Buttons = std::vector<QMessageBox::StandardButton>;
    const bool affirm = affirmed_ < kAffirmativeAnswers;
    const Buttons order =
        affirm ? Buttons{QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Retry}
               : Buttons{QMessageBox::No, QMessageBox::Cancel, QMessageBox::Abort, QMessageBox::Ok};
    QAbstractButton* chosen = nullptr;
    for (QMessageBox::StandardButton b : order)
      if ((chosen = box->button(b))) break;
    if (!chosen) chosen = box->escapeButton();
    if (!chosen) chosen = box->defaultButton();
    if (affirm) ++affirmed_;
    say(QStringLiteral("box ") + boxText(box) + QStringLiteral(" -> ") +
        (chosen ? chosen->text().remove(QLatin1Char('&')) : QStringLiteral("(closed)")));
    if (chosen)
      chosen->click();
    else
      box->close();
  }

  void logIn(QDialog* login) {
    loginTried_ = true;
    say(QStringLiteral("window Login: logging in as ") + user_);
    auto* name = login->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
    auto* password = login->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    auto* ok = login->findChild<QAction*>(QStringLiteral("Principale.OK"));
    if (!name || !password || !ok) {
      say(QStringLiteral("failed log-in: the window has no user, password or OK tool"));
      login->close();
      return;
    }
    name->setText(user_);
    password->setText(password_);
    const QPointer<QDialog> alive(login);
    ok->trigger();
    if (alive && alive->isVisible()) {
      say(QStringLiteral("failed log-in: the window stayed open"));
      alive->close();
    }
  }

  // The start-up has come through once the program runs its own event loop with no modal
  // window over the main window.
  void watchForReady() {
    readyCheck_ = new QTimer(this);
    readyCheck_->setInterval(20);
    connect(readyCheck_, &QTimer::timeout, this, [this] {
      if (QThread::currentThread()->loopLevel() != 1 || QApplication::activeModalWidget() ||
          QApplication::activePopupWidget())
        return;
      readyCheck_->stop();
      ready_ = true;
      say(QStringLiteral("ready"));
      auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
      connect(input, &QSocketNotifier::activated, this, [this, input] { readInput(input); });
    });
    readyCheck_->start();
  }

  void readInput(QSocketNotifier* input) {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0) return;  // interrupted: the notifier comes again
    if (n == 0) {
      input->setEnabled(false);
      say(QStringLiteral("end of input"));
      QCoreApplication::exit(2);
      return;
    }
    pending_.append(buffer, n);
    for (qsizetype end; (end = pending_.indexOf('\n')) >= 0;) {
      const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
      pending_.remove(0, end + 1);
      if (!line.isEmpty()) queue_ << line;
    }
    // A command that yields to the event loop may see the next one arrive: it waits its turn.
    if (running_) return;
    running_ = true;
    while (!queue_.isEmpty()) {
      const QString command = queue_.takeFirst();
      affirmed_ = 0;
      const QString why = run(command);
      say(why.isEmpty() ? QString(QStringLiteral("ok ") + command)
                        : QStringLiteral("failed ") + command + QStringLiteral(": ") + why);
    }
    running_ = false;
  }

  // Empty when the command was done, else why not.
  QString run(const QString& command) {
    const QString verb = command.section(QLatin1Char(' '), 0, 0);
    if (verb == QLatin1String("tool")) return tool(command.section(QLatin1Char(' '), 1));
    if (verb == QLatin1String("row") || verb == QLatin1String("edit")) {
      const QString viewName = command.section(QLatin1Char(' '), 1, 1);
      const QString columnName = command.section(QLatin1Char(' '), 2, 2);
      const QString text = command.section(QLatin1Char(' '), 3);
      auto* view = find<QAbstractItemView>(viewName);
      if (!view || !view->model()) return QStringLiteral("no item view ") + viewName;
      const int column = columnOf(view->model(), columnName);
      if (column < 0) return QStringLiteral("no column ") + columnName;
      return verb == QLatin1String("row") ? row(view, column, text) : edit(view, column, text);
    }
    if (command == QLatin1String("close")) return closeChild();
    return QStringLiteral("unknown command");
  }

  // Where widgets are looked for, in order: a modal window, the active child window of the
  // main window, every window.
  static QList<QWidget*> scopes() {
    QList<QWidget*> out;
    if (QWidget* modal = QApplication::activeModalWidget()) out << modal;
    if (QMdiSubWindow* child = activeChild()) out << child;
    out << QApplication::topLevelWidgets();
    return out;
  }

  template <typename T>
  static T* find(const QString& name) {
    for (QWidget* scope : scopes()) {
      if (auto* self = qobject_cast<T*>(scope); self && scope->objectName() == name) return self;
      if (T* found = scope->findChild<T*>(name)) return found;
    }
    return nullptr;
  }

  static QMdiSubWindow* activeChild() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* main = qobject_cast<QMainWindow*>(top);
      auto* area = main ? main->findChild<QMdiArea*>() : nullptr;
      if (!area) continue;
      if (QMdiSubWindow* active = area->activeSubWindow()) return active;
      const QList<QMdiSubWindow*> children = area->subWindowList(QMdiArea::StackingOrder);
      if (!children.isEmpty()) return children.last();
    }
    return nullptr;
  }

  static int columnOf(const QAbstractItemModel* model, const QString& name) {
    bool number = false;
    const int index = name.toInt(&number);
    if (number) return index >= 0 && index < model->columnCount() ? index : -1;
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal)
              .toString()
              .trimmed()
              .compare(name, Qt::CaseInsensitive) == 0)
        return c;
    return -1;
  }

  static QString tool(const QString& name) {
    auto* action = find<QAction>(name);
    if (!action) return QStringLiteral("no tool ") + name;
    if (!action->isEnabled()) return QStringLiteral("the tool is disabled");
    action->trigger();
    return QString();
  }

  static QString row(QAbstractItemView* view, int column, const QString& text) {
    const QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r) {
      const QModelIndex cell = model->index(r, column);
      if (cell.data(Qt::DisplayRole).toString().trimmed() != text) continue;
      const QPointer<QAbstractItemView> alive(view);
      view->setCurrentIndex(cell);
      if (!alive) return QStringLiteral("the view went away");
      const int now = view->currentIndex().row();
      return now == r ? QString() : QStringLiteral("the view stayed on row %1").arg(now);
    }
    return QStringLiteral("no row shows ") + text;
  }

  static QString edit(QAbstractItemView* view, int column, const QString& text) {
    const int r = view->currentIndex().row();
    if (r < 0) return QStringLiteral("no current row");
    QAbstractItemModel* model = view->model();
    const QModelIndex cell = model->index(r, column);
    if (!(model->flags(cell) & Qt::ItemIsEditable)) return QStringLiteral("the cell is locked");
    if (!model->setData(cell, text, Qt::EditRole)) return QStringLiteral("the value was refused");
    return QString();
  }

  static QString closeChild() {
    QPointer<QMdiSubWindow> child = activeChild();
    if (!child) return QStringLiteral("no child window");
    child->close();
    return child && child->isVisible() ? QStringLiteral("the window stayed open") : QString();
  }

  const QString user_;
  const QString password_;
  bool loginTried_ = false;
  bool ready_ = false;
  bool running_ = false;
  int affirmed_ = 0;
  QTimer* readyCheck_ = nullptr;
  QByteArray pending_;
  QStringList queue_;
};

}  // namespace

class DesktopUserPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "desktopuser.json")

 public:
  QObject* create(const QString& key, const QString&) override {
    if (key.compare(QLatin1String("zumeltestuser"), Qt::CaseInsensitive) != 0) return nullptr;
    // The application deletes the objects its input plugins create.
    QObject* user = nullptr;
    if (qEnvironmentVariable("ZUMEL_TEST_USER_SCRIPT") == QLatin1String("workstation"))
      user = new Workstation;
    else
      user = new DesktopUser;
    QCoreApplication::instance()->installEventFilter(user);
    return user;
  }
};

#include "desktopuser.moc"
