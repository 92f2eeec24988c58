#include "pickers/protocol.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/caller.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {
// The grid's data error of a value it could not show or take: the list says nothing of it.
constexpr int kGridDataError = 7007;
constexpr int kKeyF2 = Qt::Key_F2;
constexpr int kKeyEsc = Qt::Key_Escape;
}  // namespace

QString callerKey(const CallerCodes& table, const QString& code) {
  if (code.startsWith(QLatin1Char('*'))) return code.mid(1);
  for (const CallerCode& row : table)
    if (code == QLatin1String(row.code)) return QString::fromLatin1(row.key);
  return QString();
}

PickTarget::PickTarget(const QString& code, const QString& key) : code_(code), key_(key) {
  if (!key_.isEmpty()) window_ = core::callerWindow(key_);
}

QWidget* PickTarget::window() const {
  if (!window_)
    throw core::RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
  return window_;
}

PickerWindow::PickerWindow(QWidget* parent, const QString& name, const QString& caption)
    : core::DesignedWindow(parent, name, caption) {
  vrf = ui::newLabel(this, QStringLiteral("vrf"), QStringLiteral("Label1"));
  vrf->hide();
}

PickerWindow::~PickerWindow() { qApp->removeEventFilter(this); }

PickOutcome PickerWindow::pick() {
  outcome_ = PickOutcome::Cancelled;
  finishing_ = false;
  ui::restorePointer();
  exec();
  return outcome_;
}

void PickerWindow::finish(PickOutcome outcome) {
  outcome_ = outcome;
  finishing_ = true;
  if (outcome == PickOutcome::Confirmed)
    hide();  // stays loaded, its list on the chosen row, for the launcher
  else
    close();
  finishing_ = false;
}

void PickerWindow::confirm() {
  db::Recordset::Ptr rs = listControl() ? listControl()->recordset() : nullptr;
  if (!rs || !rs->isOpen() || rs->bof() || rs->eof()) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, ui::Dialogs::programTitle());
    if (closesOnEmptyConfirm()) finish(PickOutcome::Cancelled);
    return;
  }
  const QString code = vrf->text();
  if (code == hidingCode()) {
    finish(PickOutcome::Confirmed);
    return;
  }
  core::ErrObject err;
  try {
    const PickTarget target(code, callerKey(callerCodes(), code));
    deliver(target);
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  ui::DoEvents();
  core::MsgErrore(err);
  // A failed write leaves what was written before it; the launcher writes nothing more.
  finish(err.Number == 0 ? PickOutcome::Delivered : PickOutcome::Cancelled);
}

void PickerWindow::cancel() { finish(PickOutcome::Cancelled); }

void PickerWindow::listConventions(db::DataControl* list, ui::DataGrid* grid) {
  connect(list, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  connect(list, &db::DataControl::moveComplete, this,
          [list](int reason) { core::AdoNumRec(list, reason); });
  connect(list, &db::DataControl::recordsetChanged, this,
          [list] { core::AdoNumRec(list, db::adRsnMoveFirst); });
  connect(grid, &ui::DataGrid::error, this, [](int number, const QString& description) {
    if (number == kGridDataError) return;
    bool showBox = true;
    core::DataErrorBox(number, description, showBox);
  });
  core::onMouseUp(grid->viewport(),
                  [list](int button, int shift) { core::AdoGCMouse(list, button, shift); });
  // A double-click confirms the row it makes current.
  core::onRowDoubleClick(grid, [this] { confirm(); });
}

void PickerWindow::closeEvent(QCloseEvent* event) {
  // The close box is a cancel; a close of the picker's own is the outcome it set.
  if (!finishing_) outcome_ = PickOutcome::Cancelled;
  core::DesignedWindow::closeEvent(event);
}

void PickerWindow::showEvent(QShowEvent* event) {
  qApp->installEventFilter(this);
  core::DesignedWindow::showEvent(event);
}

void PickerWindow::hideEvent(QHideEvent* event) {
  qApp->removeEventFilter(this);
  core::DesignedWindow::hideEvent(event);
}

bool PickerWindow::eventFilter(QObject* watched, QEvent* event) {
  // F2 and Esc reach the window before any of its controls: a key pressed in a search field
  // or in the grid's editor confirms or cancels the pick.
  if (event->type() != QEvent::KeyPress || !isVisible()) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->window() != this || QApplication::activeModalWidget() != this) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == kKeyF2) {
    confirm();
    return true;
  }
  if (key == kKeyEsc) {
    cancel();
    return true;
  }
  return false;
}

PickOutcome launchPicker(std::unique_ptr<PickerWindow> owned, const PickerLaunch& launch) {
  PickerWindow* picker = owned.get();
  if (!launch.tagLast) ui::SetTag(picker, launch.tag);
  if (launch.caption != 0) picker->setWindowTitle(core::DizionMsg(launch.caption));
  db::Connection::Ptr cn;
  db::Recordset::Ptr rs;
  // A list that does not open has been reported, and the picker closed, by the opener.
  if (core::ApriDBAdo(picker, picker->listControl(), launch.database, launch.sql, cn, rs) != 0)
    return PickOutcome::Cancelled;
  if (launch.prepare) launch.prepare(*picker);
  if (launch.tagLast) ui::SetTag(picker, launch.tag);
  picker->vrf->setText(launch.callerCode);
  const PickOutcome outcome = picker->pick();
  if (outcome == PickOutcome::Confirmed && launch.deliver) launch.deliver(*picker);
  picker->close();
  return outcome;
}

}  // namespace pickers
