#include "shell/openers.h"

#include <QCheckBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <exception>
#include <memory>

#include "core/data/dbopen.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/values/numbers.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "shell/openers_detail.h"
#include "shell/princcc.h"

namespace shell {

namespace ui = platform::ui;
namespace db = platform::db;
using core::RuntimeError;

namespace detail {

QWidget* mainWindow() { return core::formAperti().find(QStringLiteral("Zero")); }

ui::ToolBands* mainToolbar() {
  QWidget* main = mainWindow();
  if (!main) return nullptr;
  if (auto* princ = qobject_cast<PrincCC*>(main)) return princ->ActiveBarPrc;
  return main->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPrc"),
                                         Qt::FindDirectChildrenOnly);
}

ui::Tool& mainTool(const QString& band, const QString& tool) {
  ui::ToolBands* bar = mainToolbar();
  ui::Tool* t = bar ? bar->tool(band, tool) : nullptr;
  if (!t) throw RuntimeError(35601, QStringLiteral("Element not found: ") + band + "." + tool);
  return *t;
}

QWidget* control(QWidget* window, const QString& name) {
  QWidget* w = window ? window->findChild<QWidget*>(name) : nullptr;
  if (!w) noMember(name);
  return w;
}

db::DataControl* dataControl(QWidget* window, const QString& name) {
  auto* dat = window ? window->findChild<db::DataControl*>(name) : nullptr;
  if (!dat) noMember(name);
  return dat;
}

void noMember(const QString& name) {
  throw RuntimeError(438,
                     QStringLiteral("Object doesn't support this property or method: ") + name);
}

QString picturePath(const QString& file) {
  return file.isEmpty() ? QString() : core::session().PathImmagini + file;
}

}  // namespace detail

using namespace detail;

namespace {

// The main window's check box "Risoluzione schermo": the one of the main window itself, not
// a check box of the same name on one of its child windows.
QCheckBox* placementBox() {
  QWidget* main = mainWindow();
  if (!main) return nullptr;
  if (auto* princ = qobject_cast<PrincCC*>(main)) return princ->Check1;
  const QList<QCheckBox*> boxes = main->findChildren<QCheckBox*>(QStringLiteral("Check1"));
  for (QCheckBox* box : boxes) {
    bool inChild = false;
    for (QWidget* w = box->parentWidget(); w && w != main; w = w->parentWidget())
      if (qobject_cast<QMdiArea*>(w)) inChild = true;
    if (!inChild) return box;
  }
  return nullptr;
}

// The main-toolbar tools of the given identifiers, as tool references.
QList<core::ToolRef> toolsOfIds(ui::ToolBands* bar, const QList<int>& ids) {
  QList<core::ToolRef> out;
  if (!bar) return out;
  for (int id : ids) {
    const ui::ToolSet tools = bar->toolsById(id);
    for (ui::Tool* tool : tools.list()) out << core::ToolRef{tool->band()->path(), tool->name()};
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

}  // namespace

bool windowAvailable(const QString& window) { return core::isFormRegistered(window); }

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
    if (s.right > 0 && !core::VerifAreaUt(s.right)) return -1;
    if (s.pcCheck > 0 && core::VerifPcUt(s.pcCheck, core::session().CnDitte) != 0) return -1;
    // 2.-3. The new instance.
    ui::setHourglass();
    QWidget* main = mainWindow();
    ui::ToolBands* bar = mainToolbar();
    window = core::createForm(s.window, main);
    if (!window) {
      // Its subsystem has not registered the window: the opener is not available (its tools
      // are disabled through core::registerOpener's availability) and nothing opens.
      ui::restorePointer();
      return -1;
    }
    if (window->objectName().isEmpty()) window->setObjectName(s.window);
    // 4. The key, and the tools that the window's close gives back.
    const QList<core::ToolRef> off = s.toolsOff + toolsOfIds(bar, s.toolIdsOff);
    core::registerSingleInstance(window, s.key, bar, off + s.toolsBack);
    // 5.-6. Tag and caption.
    if (s.tag) ui::SetTag(window, *s.tag);
    switch (s.caption.kind) {
      case CaptionSource::Tool:
        window->setWindowTitle(mainTool(s.caption.band, s.caption.tool).caption());
        break;
      case CaptionSource::Message:
        window->setWindowTitle(core::DizionMsg(s.caption.message));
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
      const core::Session& session = core::session();
      const QString path = (d.installation ? session.PathAltro : session.PathDitta) + d.database;
      db::Connection::Ptr cn;
      db::Recordset::Ptr rs;
      if (core::ApriDBAdo(window, dat, path, sql, cn, rs) != 0 || !window) {
        ui::restorePointer();
        unload(window);
        return -1;
      }
    }
    if (s.opened) s.opened(window);
    for (const CodedList& l : s.listsBefore)
      core::DizionCmbBx(l.list, l.mode, control(window, l.control), l.force);
    // 9.-10. Yield and show.
    phase = 3;
    ui::DoEvents();
    if (!window) return -1;
    ui::restorePointer();
    int shown = 0;
    switch (s.show) {
      case ShowMode::Placement:
        shown = core::VisFinest(main, window, placementMode(), picturePath(s.picture));
        break;
      case ShowMode::LeftEdge:
        shown = core::VisFinest(main, window, 0, picturePath(s.picture));
        break;
      case ShowMode::Modal:
        shown = core::VisFinest(main, window, 99, picturePath(s.picture));
        break;
      case ShowMode::None:
        break;
    }
    // 11. Once shown: tools, texts, lists, tooltips, focus.
    if (s.show != ShowMode::Modal && window && (shown == 0 || s.textsAlways)) {
      if (shown == 0) {
        keep = true;
        core::setToolsEnabled(bar, off, false);
      }
      if (s.edition >= 0)
        for (const QString& variant : s.textVariants)
          core::DizionForm(s.edition, core::FormAperti::windowName(window), window, variant);
      if (shown == 0) {
        for (const CodedList& l : s.lists)
          core::DizionCmbBx(l.list, l.mode, control(window, l.control), l.force);
        for (const QStringList& copy : s.tooltips) {
          const QString text = control(window, copy.value(0))->toolTip();
          for (int i = 1; i < copy.size(); ++i) core::InsTextTTT(text, control(window, copy[i]));
        }
        if (!s.focus.isEmpty()) control(window, s.focus)->setFocus();
        if (s.shown) s.shown(window);
      }
    }
    result = shown == 0 ? 0 : -1;
  } catch (const std::exception& e) {
    ui::restorePointer();
    const core::ErrObject err = core::ErrObject::from(e);
    if (s.section)
      core::MsgErroreSect(err, s.section(phase));
    else
      core::MsgErrore(err);
    result = -1;
  }
  // 12. A modal window is unloaded when its show returns; a window that could not be shown
  // does not stay behind hidden.
  if (window && (s.show == ShowMode::Modal || !keep) && !(s.show == ShowMode::None && result == 0))
    unload(window);
  return result;
}

// ---- Printer set-up ----------------------------------------------------------------------

QPrinter& programPrinter() {
  // Made on first use (a QPrinter needs the application object).
  static std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>();
  return *printer;
}

int ElabStampante() {
  try {
    if (!core::VerifAreaUt(7)) return -1;
    QPrinter& printer = programPrinter();
    // A print job of this program is begun and ended within one print call (its painter lives
    // only there), so no job of the program's printer can be left open at this point.
    QPrintDialog dialog(&printer, mainWindow());
    dialog.setObjectName(QStringLiteral("CMDialog1"));
    // The set-up form of the dialog: the printer and its settings, no page range to print.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Accepting makes the chosen printer and settings the program's printer; a cancel leaves
    // it as it was and shows nothing.
    dialog.exec();
    return 0;
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
    return -1;
  }
}

// ---- Registration ------------------------------------------------------------------------

namespace {

// The dispatcher's arguments, read without failing on a short list.
QString textArg(const QVariantList& args, int i) { return args.value(i).toString(); }
int intArg(const QVariantList& args, int i) { return args.value(i).toInt(); }

void add(const QString& name, const QString& window, std::function<int(QVariantList&)> run) {
  core::Opener opener = [run](QVariantList& args) { args.append(run(args)); };
  if (window.isEmpty())
    core::registerOpener(name, std::move(opener));
  else
    core::registerOpener(name, std::move(opener), [window] { return windowAvailable(window); });
}

void add(const QString& name, const QString& window, int (*run)()) {
  add(name, window, [run](QVariantList&) { return run(); });
}

}  // namespace

void registerOpeners() {
  add(QStringLiteral("ApriTrasporti"), QStringLiteral("frmTRTrasporti"), &ApriTrasporti);
  add(QStringLiteral("ApriAgenti"), QStringLiteral("frmAgenti"), &ApriAgenti);
  add(QStringLiteral("ApriCentriLav"), QStringLiteral("frmPrdCC"), &ApriCentriLav);
  add(QStringLiteral("ApriOperatori"), QStringLiteral("frmOper"), &ApriOperatori);
  add(QStringLiteral("ApriStampeVarie"), QStringLiteral("frmSttp"), &ApriStampeVarie);
  add(QStringLiteral("ApriRubrica"), QStringLiteral("frmVRubr"), &ApriRubrica);
  add(QStringLiteral("ApriSistemazioni"), QStringLiteral("frmSistmz"), &ApriSistemazioni);
  add(QStringLiteral("ApriUtenti"), QStringLiteral("frmSUTCC"), &ApriUtenti);
  add(QStringLiteral("ApriModuli"), QStringLiteral("frmSModuli"), &ApriModuli);
  add(QStringLiteral("ApriConfigura"), QStringLiteral("frmConf"),
      [](QVariantList& a) { return ApriConfigura(intArg(a, 0), textArg(a, 1)); });
  add(QStringLiteral("ElabStampante"), QString(), &ElabStampante);

  add(QStringLiteral("ApriContratti"), QStringLiteral("frmCContratti"), &ApriContratti);
  add(QStringLiteral("ApriAreaCom"), QStringLiteral("frmCCArea"), &ApriAreaCom);
  add(QStringLiteral("ApriPlanning"), QStringLiteral("frmCCPlanning"), &ApriPlanning);
  add(QStringLiteral("ApriCRM"), QStringLiteral("frmCliFor"), &ApriCRM);
  add(QStringLiteral("ApriMandati"), QStringLiteral("frmCCMand"), &ApriMandati);
  add(QStringLiteral("ApriMandatiAtt"), QStringLiteral("frmCCMandA"), &ApriMandatiAtt);
  add(QStringLiteral("ApriAutoStampe"), QStringLiteral("frmCtFVA"), &ApriAutoStampe);

  add(QStringLiteral("GestPers"), QStringLiteral("frmPerson"), &GestPers);
  add(QStringLiteral("ApriEsportaDati"), QStringLiteral("frmIESF"),
      [](QVariantList& a) { return ApriEsportaDati(textArg(a, 0)); });
  add(QStringLiteral("ApriAggArchivi"), QStringLiteral("frmIESF"), &ApriAggArchivi);

  registerCodeTableOpeners();
}

}  // namespace shell
