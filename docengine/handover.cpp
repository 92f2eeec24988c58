/*
 * Passes a chosen record to windows that are already open. VrfFormDoc turns the kind into a window
 * name, walks the list and, for each match, optionally resets the window with refreshTarget before
 * handOver fills it. The step handOver returns steers the walk: go on to the next window, finish
 * with -1, or stop with 0. A kind without a window name matches nothing and ends with -1.
 */
#include "docengine/handover.h"

#include <QWidget>
#include <initializer_list>

#include "core/session/session.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace {

bool isKind(int kind, std::initializer_list<int> kinds) {
  for (int k : kinds)
    if (k == kind) return true;
  return false;
}

// The window name that takes records of a kind; empty for a kind without one.
QString targetName(int kind) {
  if (isKind(kind, {10, 16})) return QStringLiteral("frmCtFV");
  if (isKind(kind, {12, 13})) return QStringLiteral("frmPrdMov");
  if (kind == 60) return QStringLiteral("frmCtScF");
  if (isKind(kind, {3000, 3001, 3800})) return QStringLiteral("frmComm");
  if (kind == 2000) return QStringLiteral("frmInpP");
  if (kind == 800) return QStringLiteral("frmTickets");
  return QString();
}

const QString kTab1 = QStringLiteral("SSTab1");

// Kind 60 moves from tab 0 to 1, the others from 1 to 0; further tabs are left alone. An invoice
// window on tab 2 therefore stays there, and handOver then stops at it.
void refreshTarget(int kind, HandOverWindow& w) {
  if (kind == 60) {
    if (w.tab(kTab1) == 0) w.setTab(kTab1, 1);
  } else if (w.tab(kTab1) == 1) {
    w.setTab(kTab1, 0);
  }
  if (kind == 2000) {
    w.setTab(QStringLiteral("SSTab2"), 0);
    w.setComboIndex(QStringLiteral("Combo1"), 0);
    w.modd(true);
  } else {
    w.requeryDocuments();
  }
}

// Continue lets the walk reach further windows of the same name; the other two end it.
enum class HandOverStep { Continue, Done, Stopped };

HandOverStep handOver(int kind, HandOverWindow& w, platform::db::Recordset& record) {
  const core::Session& s = core::session();
  // Written before the tab is checked, so the number reaches the box even when the window then
  // stops the walk.
  if (isKind(kind, {10, 16})) w.setText(QStringLiteral("MaskEdBox10"), record("NUMERO").toString());
  if (isKind(kind, {12, 13})) w.setText(QStringLiteral("MaskEdBox22"), record("NUMERO").toString());
  if (isKind(kind, {3000, 3001})) {
    w.setText(QStringLiteral("MaskEdBox11"), record("NOMIN_CF").toString());
    w.bringToFront();
    w.setCustomer(record("CODICE_CF").Value());
    return HandOverStep::Done;
  }
  if (kind == 3800) {
    w.setText(QStringLiteral("MaskEdBox19"), record("CODICE_JO").toString());
    w.bringToFront();
    return HandOverStep::Done;
  }
  if (kind == 2000) {
    // Turns off what refreshTarget may just have turned on, before the boxes are filled.
    w.modd(false);
    w.setCheck(QStringLiteral("Check13"), 1);
    const QString doc = record("NUMERO_DOC").toString();
    w.setText(QStringLiteral("MaskEdBoxOC1"), doc);
    w.setText(QStringLiteral("MaskEdBoxOC2"), doc);
    w.setCheck(QStringLiteral("Check17"), 1, QStringLiteral("1"));
    w.setText(QStringLiteral("MaskEdBox1"), s.DataLogin);
    w.focusText(QStringLiteral("MaskEdBox1"), 8);
    w.bringToFront();
    return HandOverStep::Done;
  }
  // Kinds 10, 12, 13 and 16 leave their window on tab 1 below, so another call without refresh
  // stops here while that tab is showing.
  if (w.tab(kTab1) > 0) return HandOverStep::Stopped;
  if (!isKind(kind, {60, 800, 3800})) {
    w.setTabCaption(kTab1, 1, s.CapScheda + QStringLiteral("..."));
    w.setTab(kTab1, 1);
    w.setCheck(QStringLiteral("Check2"), 1);
  }
  if (kind == 800) w.bringToFront();
  return HandOverStep::Continue;
}

}  // namespace

int VrfFormDoc(int kind, bool& refresh, platform::db::Recordset& record,
               const QList<QWidget*>& windows) {
  return core::runProcedureBox(QStringLiteral("Sect. VrfFormDoc()"), [&] {
    platform::ui::Hourglass busy;
    const QString name = targetName(kind);
    for (QWidget* widget : windows) {
      // The cast gives null for a null widget or one without the interface, and that is tested
      // before the window's name is asked for.
      auto* w = dynamic_cast<HandOverWindow*>(widget);
      if (!w || name.isEmpty() ||
          core::FormAperti::windowName(widget).compare(name, Qt::CaseInsensitive) != 0)
        continue;
      if (refresh) refreshTarget(kind, *w);
      switch (handOver(kind, *w, record)) {
        case HandOverStep::Done:
          return -1;
        case HandOverStep::Stopped:
          return 0;
        case HandOverStep::Continue:
          break;
      }
    }
    // With these kinds a matching window returns Done from the loop, so getting here means none
    // was found.
    if (isKind(kind, {3000, 3001, 3800})) refresh = false;
    return -1;
  });
}

// Entries without a window are left out. Registry order matters, because some kinds end at the
// first match.
int VrfFormDoc(int kind, bool& refresh, platform::db::Recordset& record) {
  QList<QWidget*> windows;
  for (const core::FormAperti::Entry& e : core::formAperti().entries())
    if (e.window) windows << e.window.data();
  return VrfFormDoc(kind, refresh, record, windows);
}

}  // namespace docengine
