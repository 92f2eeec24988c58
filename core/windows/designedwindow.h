#pragma once
// The base of the designed windows: what every window of the program does alike.
//   - Form_Unload runs once, from the close event or from a caller, whichever comes first;
//   - "Uscita" closes the window (with the frame around it in a work area);
//   - an activation handed back by a box shown over the window (a message, an input, a
//     colour or file chooser) is no new activation;
//   - "Stampa" prints the window's image, after the question of message 118.
//   - a window of its own opens at least at the size its controls need and never larger
//     than its screen's available area (scrolled when its controls need more).
// And the range checks of bound number boxes, as a table of rules.

#include <QDialog>
#include <QList>
#include <QMdiArea>
#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

#include "core/windows/forms.h"

class QBoxLayout;
class QPaintDevice;

// The controls most designed windows hold, for the windows' headers.
namespace platform::db {
class DataControl;
}
namespace platform::ui {
class DataGrid;
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace core {

// A tool of a main toolbar as built: its name and caption (none: the name).
struct ToolCaption {
  const char* name;
  const char* caption = nullptr;
};

class DesignedWindow : public QDialog {
  Q_OBJECT

 public:
  explicit DesignedWindow(QWidget* parent = nullptr);
  // A window with its designed name (the object name) and its design-time caption.
  DesignedWindow(QWidget* parent, const QString& name, const QString& caption);
  ~DesignedWindow() override;

  // A window of its own opens fitted to its screen (core/windows/fit.h).
  void setVisible(bool visible) override;

  // Unloads the window: unload() runs the first time only.
  void Form_Unload();
  // True once the window was unloaded.
  bool unloaded() const { return unloaded_; }

 protected:
  // What the window does when it is unloaded.
  virtual void unload() {}
  // What the window does when it is activated: shown or given back the activation by another
  // window of the program; a window of the work area when it becomes the area's active one,
  // and not when the user comes back to the program from another one. Never when a box over
  // the window closes.
  virtual void activate() {}

  // The window's main toolbar "ActiveBarPrc" at the top of `layout`: the band "Principale"
  // with `tools`.
  platform::ui::ToolBands* addMainToolBar(QBoxLayout* layout,
                                          std::initializer_list<ToolCaption> tools);
  // The tool "Uscita": the arrow back and the window closed.
  void Uscita();
  // The tool "Stampa": asks message 118, and on Yes prints the window's image on the current
  // printer, scaled to the page (core/windows/printimage.h).
  void printImage();
  // Enables the main window's tool `tool` of `band` again (the tool that opened a window of
  // which one may be open at a time, when it unloads).
  static void enableMainTool(const QString& band, const QString& tool);
  // Whether the main window's labels tool (identifier kMainLabelsTool) lets a window print
  // labels: false without the main window or while the tool is disabled (a main toolbar
  // without the tool withholds nothing).
  static bool mainLabelsToolEnabled();

  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  // A shown window of its own that changes its size stays inside its screen.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Whether a window of the work area is the area's active one (a window of its own is).
  bool activeInItsArea() const;
  // Follows the activations of the work area that holds the window, once.
  void watchArea();

  bool unloaded_ = false;
  bool overBox_ = false;
  bool leftProgram_ = false;
  QPointer<QMdiArea> watchedArea_;
};

// The identifier of the main window's labels tool, whose state gates label printing.
constexpr int kMainLabelsTool = 164;

// The band of a window's main toolbar.
inline const QString kBand = QStringLiteral("Principale");

// Registers the factory of a designed window class under `name` (createForm).
template <class Window>
void registerWindow(const QString& name) {
  registerForm(name, [](QWidget* parent) -> QDialog* { return new Window(parent); });
}

// A tool of a window's toolbar and what it does.
struct ToolHandler {
  const char* tool;  // UTF-8 ("Listini Q.tà")
  std::function<void()> run;
};
// The tool-click handler of a toolbar: runs the handler of `tool` through the procedure
// boundary with `section`; a tool without a handler does nothing.
void runTool(const QString& tool, std::initializer_list<ToolHandler> handlers,
             const QString& section = QString());

// The range check of a number box, as the user leaves it.
struct RangeRule {
  int low = 0;
  int high = 0;
  // Written to the box for an empty box and for a value out of range.
  int fallback = 0;
  // Only a value out of range is mended; an empty box or a good value stays as it is.
  bool onlyOutOfRange = false;
  // A value below `low` becomes `fallback` without the message.
  bool quietBelow = false;
  // Values outside the range that are taken as they are.
  QList<int> further;
};

// What a rule makes of a box: the value to write back (none: the box stays) and whether the
// out-of-range message is shown.
struct RangeOutcome {
  std::optional<int> value;
  bool outOfRange = false;
};
RangeOutcome checkRange(const RangeRule& rule, const QString& text);

// The leading whole number of a text, 0 for none (Val()).
int leadingNumber(const QString& text);

// The box of a value out of range: message 276 and the rule's range (" (2-6)!").
void showOutOfRange(const RangeRule& rule);

}  // namespace core
