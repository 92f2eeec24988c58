#pragma once
// FormAperti: the program-wide registry of open windows, in the order they were added, each
// under a key that is the Italian number word of the window's code ("Zero" the main window,
// "Uno" the article window, "Cento" the article selection window, "Duecento" the modal
// sub-dialog of the moment ...). Pickers and sub-dialogs reach their caller through it by
// the code they were given; windows remove their entry when they close.
//
//   formAperti().Add(window, "Seicento");      // throws RuntimeError 457 when the key is taken
//   QWidget* main = formAperti().Item("Zero");  // throws RuntimeError 5 when absent
//   QWidget* w = formAperti().find(codeToKey(602));  // nullptr when absent
//
// Keys compare without regard to case ("cinque" finds "Cinque"). A window's name is its
// objectName, or its class name (without namespace) when it has none, as designed windows
// are named after their class. A registered window that is destroyed leaves the registry by
// itself.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace core {

// ---- Registry keys ------------------------------------------------------------------------

// One designed key and the window code it stands for (-1 for "ZeroZero", the monitor panel,
// whose code is the text "00").
struct FormKey {
  int code;
  const char* key;
};

// Every designed key, by ascending code.
const QList<FormKey>& formKeys();

// The key of a window code: 602 -> "Seicentodue". A few caller codes share a window's key
// (40000 -> "Quattromila", 401 -> "Quattrocento"). Empty when the code has no key.
QString codeToKey(int code);
// The same for a code written as text: "00" -> "ZeroZero", "602" -> "Seicentodue"; empty for
// a text that is no code with a key.
QString codeToKey(const QString& code);
// The window code of a key (case-insensitive): "seicentodue" -> 602; "ZeroZero" and unknown
// keys give -1.
int keyToCode(const QString& key);

// ---- The registry -------------------------------------------------------------------------

class FormAperti : public QObject {
  Q_OBJECT
 public:
  struct Entry {
    QString key;
    QPointer<QWidget> window;
  };

  explicit FormAperti(QObject* parent = nullptr);
  ~FormAperti() override;

  // The designed collection calls.
  // Adds `window` under `key` at the end (an empty key adds it without one, reached by
  // position and name only). A key already present: RuntimeError 457; no window:
  // RuntimeError 91.
  void Add(QWidget* window, const QString& key);
  // Removes the entry of `key`; RuntimeError 5 when there is none.
  void Remove(const QString& key);
  // The window of `key`; RuntimeError 5 when there is none.
  QWidget* Item(const QString& key) const;
  int Count() const;

  // Lookups that do not throw.
  QWidget* find(const QString& key) const;  // nullptr when absent
  bool contains(const QString& key) const { return find(key) != nullptr; }
  // Removes the entry of `key` when there is one; false when there was none.
  bool discard(const QString& key);
  // Removes the entry of `key` only when it holds `window` (a window closing gives up its own
  // key, never one that another instance took meanwhile).
  bool discard(const QString& key, const QWidget* window);
  // The first window whose name (see above) is `name`, case-insensitive; nullptr when none.
  QWidget* findByName(const QString& name) const;
  // The first window of class `className` (with or without its namespace).
  QWidget* findByClass(const QString& className) const;
  // The key under which `window` was first registered; empty when it is not registered.
  QString keyOf(const QWidget* window) const;
  // Position (from 0) of the first entry whose window has that name; -1 when none.
  int indexOfName(const QString& name) const;
  // Removes the entry at a position (from 0); false when out of range.
  bool removeAt(int index);

  // In order.
  QList<Entry> entries() const;
  QStringList keys() const;
  QWidget* at(int index) const;  // nullptr when out of range
  QString keyAt(int index) const;

  void clear();

  // The designed name of a window: objectName, else its class name without namespace.
  static QString windowName(const QWidget* window);

 Q_SIGNALS:
  // An entry went away (removed, or its window destroyed).
  void removed(const QString& key);

 private:
  struct Slot {
    QString key;
    QPointer<QWidget> window;
    const QObject* raw;  // identity of the window, valid for comparisons after it is gone
  };
  int indexOf(const QString& key) const;
  void forget(const QObject* object);
  void prune() const;  // drops entries whose window is gone without a signal

  mutable QList<Slot> slots_;
};

// The program-wide registry.
FormAperti& formAperti();

// Removes from the registry the first window named `name` (going through it from its first
// entry); nothing when none has that name. Errors: "Sect. ScaricaForm()".
void ScaricaForm(const QString& name);
// -1 when a window named `name` is registered, else 0. Errors: "Sect. InsiemeFF(" + name + ")".
int InsiemeFF(const QString& name);

}  // namespace core
