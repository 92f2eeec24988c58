#pragma once
// The opener registry: the main window's toolbar opens windows of every area, but the areas
// are built after the core. Each area registers its openers by name at start-up
//
//   core::registerOpener("ApriAnagCF", [](QVariantList& args) { ... });
//
// and the toolbar reaches them by name (openWindow). A tool whose opener is not registered
// is disabled with a tooltip saying that the window is not available yet
// (applyOpenerAvailability); registering the opener later enables it again.
//
// Single-instance windows: the opener registers the window in FormAperti under its key and,
// once the window is shown, disables the tool that opened it (in its band and in the quick
// toolbar); when the window closes, its key leaves FormAperti and the tools are enabled
// again, so the window exists at most once. registerSingleInstance ties key and tools to the
// window's life; openSingleInstance runs the whole sequence with VisFinest.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QWidget;

namespace platform::ui {
class Tool;
class ToolBands;
}  // namespace platform::ui

namespace core {

// An opener takes the designed arguments of its procedure (a caption text, a mode ...) in
// order; arguments passed by reference are written back into the list.
using Opener = std::function<void(QVariantList& args)>;

// Registers (or replaces) the opener of `name`; names compare without regard to case.
void registerOpener(const QString& name, Opener opener);
// The same for an opener that can serve its command only while `available` says so (an
// opener of a window that a later subsystem registers with core::registerForm): until then
// hasOpener and openWindow treat it as not registered, so its tools stay disabled.
void registerOpener(const QString& name, Opener opener, std::function<bool()> available);
// The same, the tools held off with the text of dictionary message `reasonMessage` as their
// tooltip (what the command waits for) instead of the general one.
void registerOpener(const QString& name, Opener opener, std::function<bool()> available,
                    int reasonMessage);
void unregisterOpener(const QString& name);
bool hasOpener(const QString& name);
QStringList registeredOpeners();
// Runs the opener of `name`; false (and nothing runs) when none is registered.
bool openWindow(const QString& name, QVariantList& args);
bool openWindow(const QString& name, const QVariantList& args = {});

// ---- Tools of openers that are not there --------------------------------------------------

// The tooltip of a tool whose window is not available yet, in the user's language once the
// dictionary is open (message kOpenerUnavailableMessage).
QString openerUnavailableText();
constexpr int kOpenerUnavailableMessage = 9890;
// Disables `tool` (with the tooltip above) when `opener` is not registered, and keeps
// watching it: when the opener is registered later, the tool is enabled again with its own
// tooltip; when it is unregistered, the tool is disabled again. A tool whose opener is
// registered is left as it is. `opener` names an opener or a window that its command creates
// (core::registerForm): a tool waits for whichever of the two its area registers. While it
// waits the tool is held off (platform::ui::Tool::setHeldOff): its window enabling it changes
// nothing until the opener is there; then the tool is enabled unless its window disabled it
// meanwhile.
void applyOpenerAvailability(platform::ui::Tool* tool, const QString& opener);
// The same for every tool of that name in the toolbar (its twins in all bands).
void applyOpenerAvailability(platform::ui::ToolBands* toolbar, const QString& toolName,
                             const QString& opener);
// True while `tool` is held disabled by applyOpenerAvailability (its opener is not there).
bool heldOffByOpener(const platform::ui::Tool* tool);
// Applies the availability of every watched tool again (an opener's window was registered
// or unregistered meanwhile; core::registerForm calls it); the tooltips of the tools held off
// are written again, so that they follow the language of the user who logged in since.
void refreshOpenerAvailability();

// ---- Single-instance windows --------------------------------------------------------------

// A tool of a toolbar: the tool `tool` of band `band`; an empty band means every tool of that
// name in the toolbar (its twins).
struct ToolRef {
  QString band;
  QString tool;
};

// Disables or enables the tools (missing tools are skipped).
void setToolsEnabled(platform::ui::ToolBands* toolbar, const QList<ToolRef>& tools, bool enabled);

// Registers `window` in FormAperti under `key` (throws RuntimeError 457 when the key is taken;
// an empty key registers nothing) and, when the window closes (a close that is not refused)
// or is destroyed, removes that key (when it still holds this window) and enables `tools` of
// `toolbar` again. The tools are not disabled here: the opener does that once the window is
// shown (setToolsEnabled, or openSingleInstance).
void registerSingleInstance(QWidget* window, const QString& key,
                            platform::ui::ToolBands* toolbar = nullptr,
                            const QList<ToolRef>& tools = {});

// The opener's sequence for a single-instance window: registerSingleInstance, VisFinest with
// `main`, `placement` and `picture`, then, when it was shown (result 0), the tools are
// disabled. Returns the result of VisFinest; when the key is taken nothing is shown, the
// error box reports it and the result is -1.
int openSingleInstance(QWidget* main, QWidget* window, const QString& key,
                       platform::ui::ToolBands* toolbar, const QList<ToolRef>& tools, int placement,
                       const QString& picture = QString());

}  // namespace core
