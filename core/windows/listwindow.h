#pragma once
// A list window: a window whose opener builds the statement of its list, opens its data
// controls and may run its activation before the window is shown (agents, work centres,
// operators, user reports, the transport register, the code tables). The opener and the
// window meet here, not through properties named by text:
//
//   class frmAgenti : public QDialog, public core::ListWindow {
//     QList<platform::db::DataControl*> dataControls() const override { return {DatAgenti}; }
//   };
//
//   if (core::ListWindow* list = core::listWindow(w)) list->StrAdo0 = fields;

#include <QList>
#include <QString>

class QWidget;

namespace platform::db {
class DataControl;
}

namespace core {

class ListWindow {
 public:
  virtual ~ListWindow() = default;

  // The select list of the list's grid as the opener built it (the bound fields of the grid
  // and the opener's fixed columns); the window builds its later queries from it.
  QString StrAdo0;
  // The list's whole statement, when the opener builds it beyond "SELECT " + StrAdo0.
  QString SqlFAD0;

  // The window's data controls, which the opener opens by their designed names.
  virtual QList<platform::db::DataControl*> dataControls() const = 0;
  // The window's public activation; the opener runs it where its preparation needs what the
  // activation sets up (the transport register's year table).
  virtual void Form_Activate() {}
};

// The list window that `window` is; nullptr when it is none (or no window).
ListWindow* listWindow(QWidget* window);
// The same, or RuntimeError 438 naming `member` (what the opener wanted of the window).
ListWindow& asListWindow(QWidget* window, const QString& member);

}  // namespace core
