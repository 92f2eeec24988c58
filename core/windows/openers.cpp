#include "core/windows/openers.h"

#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <exception>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/windows.h"
#include "platform/ui/toolbands.h"

namespace core {

namespace ui = platform::ui;

namespace {

struct Registered {
  Opener opener;
  std::function<bool()> available;  // empty: always available
  int reason = 0;                   // message telling why it is not available; 0: the general text
};

QHash<QString, Registered>& openers() {
  static QHash<QString, Registered> registry;
  return registry;
}

bool isAvailable(const Registered& r) { return r.opener && (!r.available || r.available()); }

// The tooltip of a tool whose opener `name` is not available.
QString unavailableText(const QString& name) {
  auto it = openers().constFind(name.toLower());
  if (it != openers().constEnd() && it->reason > 0) return DizionMsg(it->reason);
  return openerUnavailableText();
}

// A tool watched by applyOpenerAvailability.
struct Watched {
  QPointer<ui::ToolBands> toolbar;
  QString band;  // band path
  QString tool;
  QString opener;
  QString ownToolTip;  // the tooltip the tool had before it was marked unavailable
  bool markedOff = false;
};

QList<Watched>& watched() {
  static QList<Watched> list;
  return list;
}

void applyWatched(Watched& w) {
  if (!w.toolbar) return;
  ui::Tool* tool = w.toolbar->tool(w.band, w.tool);
  if (!tool) return;
  // A tool may wait for a launcher (an opener) or for the window its command creates (a form
  // an area registers, as the article selection "frmSeekA"): either one registered serves it.
  const bool available = hasOpener(w.opener) || isFormRegistered(w.opener);
  if (!available && !w.markedOff) {
    w.ownToolTip = tool->toolTip();
    // Held rather than disabled: the window's own enabling (its card switched on) must not
    // give the tool back while its command is not there.
    tool->setHeldOff(true);
    tool->setToolTip(unavailableText(w.opener));
    w.markedOff = true;
  } else if (!available) {
    // Held off already: the text again, in the language of the user logged in meanwhile.
    tool->setToolTip(unavailableText(w.opener));
  } else if (available && w.markedOff) {
    tool->setToolTip(w.ownToolTip);
    tool->setHeldOff(false);
    w.markedOff = false;
  }
}

// Ties a registry key and the opener's tools to a window's life (see registerSingleInstance).
class SingleInstanceGuard : public QObject {
 public:
  SingleInstanceGuard(QWidget* window, const QString& key, ui::ToolBands* toolbar,
                      const QList<ToolRef>& tools)
      : QObject(&formAperti()),
        window_(window),
        raw_(window),
        key_(key),
        toolbar_(toolbar),
        tools_(tools) {
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this] { release(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != raw_ || released_ || dispatching_ || event->type() != QEvent::Close)
      return false;
    // The window's own unload handler runs here rather than after this filter, so that its
    // answer is known when it returns: the handler may yield to the event loop (saving its
    // record, asking in a box) before it accepts or refuses, so no later moment tells a
    // refused close from one still being decided.
    QPointer<SingleInstanceGuard> self(this);
    QPointer<QObject> target(watched);
    dispatching_ = true;
    watched->event(event);
    if (!self) return true;
    dispatching_ = false;
    if (target && event->isAccepted()) release();
    // Delivered: the window (which may be gone by now) is not handed the close again.
    return true;
  }

 private:
  void release() {
    if (released_) return;
    released_ = true;
    if (window_) window_->removeEventFilter(this);
    if (!key_.isEmpty()) formAperti().discard(key_, static_cast<const QWidget*>(raw_));
    setToolsEnabled(toolbar_, tools_, true);
    deleteLater();
  }

  QPointer<QWidget> window_;
  const QObject* raw_;
  QString key_;
  QPointer<ui::ToolBands> toolbar_;
  QList<ToolRef> tools_;
  bool dispatching_ = false;
  bool released_ = false;
};

}  // namespace

void registerOpener(const QString& name, Opener opener) {
  registerOpener(name, std::move(opener), {});
}

void registerOpener(const QString& name, Opener opener, std::function<bool()> available) {
  openers().insert(name.toLower(), Registered{std::move(opener), std::move(available)});
  // Every watched tool: an opener's availability may follow another one's.
  refreshOpenerAvailability();
}

void registerOpener(const QString& name, Opener opener, std::function<bool()> available,
                    int reasonMessage) {
  Registered entry{std::move(opener), std::move(available)};
  entry.reason = reasonMessage;
  openers().insert(name.toLower(), std::move(entry));
  refreshOpenerAvailability();
}

void unregisterOpener(const QString& name) {
  openers().remove(name.toLower());
  refreshOpenerAvailability();
}

bool hasOpener(const QString& name) {
  auto it = openers().constFind(name.toLower());
  return it != openers().constEnd() && isAvailable(*it);
}

QStringList registeredOpeners() {
  QStringList names = openers().keys();
  names.sort();
  return names;
}

bool openWindow(const QString& name, QVariantList& args) {
  auto it = openers().constFind(name.toLower());
  if (it == openers().constEnd() || !isAvailable(*it)) return false;
  const Opener opener = it->opener;  // a copy: the opener may register or unregister openers
  opener(args);
  return true;
}

bool openWindow(const QString& name, const QVariantList& args) {
  QVariantList copy = args;
  return openWindow(name, copy);
}

QString openerUnavailableText() {
  // The tooltip is set while the toolbar is built, before the log-in knows the user's
  // language: the installation's language until then, the user's once the dictionary is open
  // (the start-up sets the tooltips again after the log-in).
  const Session& s = session();
  if (s.DizionAperto && !s.ColLingua.isEmpty()) return DizionMsg(kOpenerUnavailableMessage);
  return s.IsoPaese == QLatin1String("IT") ? QStringLiteral("Finestra non ancora disponibile")
                                           : QStringLiteral("This window is not available yet");
}

void applyOpenerAvailability(ui::Tool* tool, const QString& opener) {
  if (!tool || !tool->band() || !tool->band()->toolBands()) return;
  ui::ToolBands* toolbar = tool->band()->toolBands();
  const QString band = tool->band()->path();
  for (Watched& w : watched()) {
    if (w.toolbar == toolbar && w.band == band &&
        w.tool.compare(tool->name(), Qt::CaseInsensitive) == 0) {
      w.opener = opener;
      applyWatched(w);
      return;
    }
  }
  watched().append(Watched{toolbar, band, tool->name(), opener, QString(), false});
  applyWatched(watched().last());
}

bool heldOffByOpener(const ui::Tool* tool) {
  if (!tool || !tool->band() || !tool->band()->toolBands()) return false;
  const ui::ToolBands* toolbar = tool->band()->toolBands();
  const QString band = tool->band()->path();
  for (const Watched& w : watched())
    if (w.markedOff && w.toolbar == toolbar && w.band == band &&
        w.tool.compare(tool->name(), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

void applyOpenerAvailability(ui::ToolBands* toolbar, const QString& toolName,
                             const QString& opener) {
  if (!toolbar) return;
  const ui::ToolSet twins = toolbar->tools(toolName);
  for (ui::Tool* tool : twins.list()) applyOpenerAvailability(tool, opener);
}

void refreshOpenerAvailability() {
  QList<Watched>& list = watched();
  for (int i = int(list.size()) - 1; i >= 0; --i) {
    if (!list[i].toolbar) {
      list.removeAt(i);
      continue;
    }
    applyWatched(list[i]);
  }
}

void setToolsEnabled(ui::ToolBands* toolbar, const QList<ToolRef>& tools, bool enabled) {
  if (!toolbar) return;
  for (const ToolRef& ref : tools) {
    if (ref.band.isEmpty()) {
      toolbar->tools(ref.tool).setEnabled(enabled);
    } else if (ui::Tool* tool = toolbar->tool(ref.band, ref.tool)) {
      tool->setEnabled(enabled);
    }
  }
}

void registerSingleInstance(QWidget* window, const QString& key, ui::ToolBands* toolbar,
                            const QList<ToolRef>& tools) {
  if (!window) return;
  if (!key.isEmpty()) formAperti().Add(window, key);
  new SingleInstanceGuard(window, key, toolbar, tools);
}

int openSingleInstance(QWidget* main, QWidget* window, const QString& key, ui::ToolBands* toolbar,
                       const QList<ToolRef>& tools, int placement, const QString& picture) {
  try {
    registerSingleInstance(window, key, toolbar, tools);
  } catch (const std::exception& e) {
    MsgErrore(ErrObject::from(e));
    return -1;
  }
  // A modal window has closed again when VisFinest returns: its tools stay enabled.
  QPointer<QWidget> alive(window);
  const int shown = VisFinest(main, window, placement, picture);
  if (shown == 0 && placement != 99 && alive) setToolsEnabled(toolbar, tools, false);
  return shown;
}

}  // namespace core
