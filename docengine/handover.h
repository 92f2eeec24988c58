#pragma once
// A record chosen in one window handed to an open window of a given kind (VrfFormDoc): an
// invoice, a delivery note, a cash receipt, a job order, a production input or a ticket. The
// target windows take part through the small interface below; VrfFormDoc walks the open-forms
// registry in its order and talks to every window of the right name that implements it.

#include <QList>
#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

class QWidget;

namespace docengine {

// What VrfFormDoc reads and sets on a target window. Controls are named as the windows name
// them: tab controls "SSTab1" and "SSTab2", masked boxes "MaskEdBox10" ..., check boxes
// "Check2" ..., the combo box "Combo1".
class HandOverWindow {
 public:
  virtual ~HandOverWindow() = default;
  virtual int tab(const QString& tabControl) const = 0;
  virtual void setTab(const QString& tabControl, int tab) = 0;
  virtual void setTabCaption(const QString& tabControl, int tab, const QString& caption) = 0;
  virtual void setText(const QString& box, const QString& text) = 0;
  // Focus to a box with its first `length` characters selected.
  virtual void focusText(const QString& box, int length) = 0;
  // A check box's value and, when not empty, its tag.
  virtual void setCheck(const QString& box, int value, const QString& tag = QString()) = 0;
  virtual void setComboIndex(const QString& combo, int index) = 0;
  // The window's documents (its DatMov control) read again.
  virtual void requeryDocuments() = 0;
  // The production-input window's Modd method.
  virtual void modd(bool on) = 0;
  // The job-order window's customer code (RifCli).
  virtual void setCustomer(const QVariant& code) = 0;
  virtual void bringToFront() = 0;
};

// Hands the current record of `record` to the open windows of kind `kind`: 10 and 16 the
// invoice window frmCtFV, 12 and 13 the delivery-note window frmPrdMov, 60 the cash-receipt
// window frmCtScF, 3000, 3001 and 3800 the job-order window frmComm, 2000 the production
// input frmInpP, 800 the tickets window frmTickets. With `refresh` set each target first goes
// back to its list and reads its documents again. Returns -1 when the work is done, 0 when it
// stopped at a target that shows a tab other than its first. For 3000, 3001 and 3800,
// `refresh` comes back cleared when no such window is open, so the caller opens one.
int VrfFormDoc(int kind, bool& refresh, platform::db::Recordset& record);
// The same over a given list of windows in registry order (windows that do not implement
// HandOverWindow are passed over). A window's name is its registry name (objectName, else its
// class name).
int VrfFormDoc(int kind, bool& refresh, platform::db::Recordset& record,
               const QList<QWidget*>& windows);

}  // namespace docengine
