#include "core/windows/openershape.h"

#include <QCheckBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <exception>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/lookups.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace core {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The main window's check box "Risoluzione schermo": the one of the main window itself, not
// a check box of the same name on one of its child windows (a dialog of its own, or a window
// in its MDI area).
QCheckBox* placementBox() {
  QWidget* main = mainWindow();
  if (!main) return nullptr;
  const QList<QCheckBox*> boxes = main->findChildren<QCheckBox*>(QStringLiteral("Check1"));
  for (QCheckBox* box : boxes) {
    if (box->window() != main) continue;
    bool inChild = false;
    for (QWidget* w = box->parentWidget(); w && w != main; w = w->parentWidget())
      if (qobject_cast<QMdiArea*>(w)) inChild = true;
    if (!inChild) return box;
  }
  return nullptr;
}

// The main-toolbar tools of the given identifiers, as tool references.
QList<ToolRef> toolsOfIds(ui::ToolBands* bar, const QList<int>& ids) {
  QList<ToolRef> out;
  if (!bar) return out;
  for (int id : ids) {
    const ui::ToolSet tools = bar->toolsById(id);
    for (ui::Tool* tool : tools.list()) out << ToolRef{tool->band()->path(), tool->name()};
  }
  return out;
}

// Unloads a window the opener created and did not leave shown (with its MDI frame, when
// VisFinest had put it in one).
void unload(QPointer<QWidget>& window) {
  if (!window) return;
  QWidget* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  delete window.data();
  delete frame;
}

int failedCount = 0;

}  // namespace

bool windowAvailable(const QString& window) { return isFormRegistered(window); }

int failedOpenings() { return failedCount; }

int placementMode() {
  QCheckBox* box = placementBox();
  return box && box->checkState() == Qt::Checked ? 1 : 0;
}

int runOpener(const OpenerShape& s) {
  QPointer<QWidget> window;
  int phase = 0;  // 0 checks and creation, 1 preparation, 2 data controls, 3 show and after
  bool keep = false;
  int result = -1;
  try {
    // 1. Rights.
    if (s.right > 0 && !VerifAreaUt(s.right)) return -1;
    if (s.pcCheck > 0 && VerifPcUt(s.pcCheck, session().CnDitte) != 0) return -1;
    // 2.-3. The new instance.
    ui::setHourglass();
    QWidget* main = mainWindow();
    ui::ToolBands* bar = mainToolbar();
    window = createForm(s.window, main);
    if (!window) {
      // Its subsystem has not registered the window: the opener is not available (its tools
      // are disabled through core::registerOpener's availability) and nothing opens.
      ui::restorePointer();
      return -1;
    }
    if (window->objectName().isEmpty()) window->setObjectName(s.window);
    // 4. The key, and the tools that the window's close gives back.
    const QList<ToolRef> off = s.toolsOff + toolsOfIds(bar, s.toolIdsOff);
    registerSingleInstance(window, s.key, bar, off + s.toolsBack);
    // 5.-6. Tag and caption.
    if (s.tag) ui::SetTag(window, *s.tag);
    switch (s.caption.kind) {
      case CaptionSource::Tool:
        window->setWindowTitle(mainTool(s.caption.band, s.caption.tool).caption());
        break;
      case CaptionSource::Message:
        window->setWindowTitle(DizionMsg(s.caption.message));
        break;
      case CaptionSource::Text:
        window->setWindowTitle(s.caption.text);
        break;
      case CaptionSource::None:
        break;
    }
    // 7. The window's own preparation.
    phase = 1;
    if (s.prepare) s.prepare(window);
    // 8. Data controls, each only after the previous one opened.
    phase = 2;
    for (const DataOpen& d : s.data) {
      db::DataControl* dat = dataControl(window, d.control);
      const QString sql = d.sql ? d.sql(window) : QString();
      const Session& current = session();
      const QString path = (d.installation ? current.PathAltro : current.PathDitta) + d.database;
      db::Connection::Ptr cn;
      db::Recordset::Ptr rs;
      if (ApriDBAdo(window, dat, path, sql, cn, rs) != 0 || !window) {
        ui::restorePointer();
        unload(window);
        ++failedCount;
        return -1;
      }
    }
    if (s.opened) s.opened(window);
    for (const CodedList& l : s.listsBefore)
      DizionCmbBx(l.list, l.mode, control(window, l.control), l.force);
    // 9.-10. Yield and show.
    phase = 3;
    ui::DoEvents();
    if (!window) {
      ++failedCount;
      return -1;
    }
    ui::restorePointer();
    int shown = 0;
    switch (s.show) {
      case ShowMode::Placement:
        shown = VisFinest(main, window, placementMode(), picturePath(s.picture));
        break;
      case ShowMode::LeftEdge:
        shown = VisFinest(main, window, 0, picturePath(s.picture));
        break;
      case ShowMode::Modal:
        shown = VisFinest(main, window, 99, picturePath(s.picture));
        break;
      case ShowMode::None:
        break;
    }
    // 11. Once shown: tools, texts, lists, tooltips, focus.
    if (s.show != ShowMode::Modal && window && (shown == 0 || s.textsAlways)) {
      if (shown == 0) {
        keep = true;
        setToolsEnabled(bar, off, false);
      }
      if (s.edition >= 0)
        for (const QString& variant : s.textVariants)
          DizionForm(s.edition, FormAperti::windowName(window), window, variant);
      if (shown == 0) {
        for (const CodedList& l : s.lists)
          DizionCmbBx(l.list, l.mode, control(window, l.control), l.force);
        for (const QStringList& copy : s.tooltips) {
          const QString text = control(window, copy.value(0))->toolTip();
          for (int i = 1; i < copy.size(); ++i) InsTextTTT(text, control(window, copy[i]));
        }
        if (!s.focus.isEmpty()) control(window, s.focus)->setFocus();
        if (s.shown) s.shown(window);
      }
    }
    result = shown == 0 ? 0 : -1;
  } catch (const std::exception& e) {
    ui::restorePointer();
    const ErrObject err = ErrObject::from(e);
    if (s.section)
      MsgErroreSect(err, s.section(phase));
    else
      MsgErrore(err);
    result = -1;
  }
  // 12. A modal window is unloaded when its show returns; a window that could not be shown
  // does not stay behind hidden.
  if (window && (s.show == ShowMode::Modal || !keep) && !(s.show == ShowMode::None && result == 0))
    unload(window);
  if (result != 0 && phase >= 1) ++failedCount;
  return result;
}

void registerWindowOpener(const QString& name, const QString& window,
                          std::function<int(QVariantList& args)> run) {
  Opener opener = [run](QVariantList& args) { args.append(run(args)); };
  if (window.isEmpty())
    registerOpener(name, std::move(opener));
  else
    registerOpener(name, std::move(opener), [window] { return windowAvailable(window); });
}

void registerWindowOpener(const QString& name, const QString& window, int (*run)()) {
  registerWindowOpener(name, window, [run](QVariantList&) { return run(); });
}

}  // namespace core
