#pragma once
// The calling window's side of the header dialogs. A document window (orders and quotes, job
// orders, activity reports, contract details, service calls) or a counterparty window hands
// its header record to a driver as an argument; the members a driver reaches besides (its
// rows, its payment terms, the caption of its card tab, its Tag, its recalculation box or
// tool, its focus) it offers through this interface instead of being searched by name.
//
//   class frmPrdPO : public core::DesignedWindow, public docdialogs::DialogCaller { ... };
//   docdialogs::VisDatiCont(*this, 6, DatMov->recordset(), rows, enabled);
//
// From the list tab a caller runs the dialog under a lock of its current record
// (underListTabLock); from its card tab the record is already under its edit lock.

#include <QString>
#include <QVariant>
#include <functional>

#include "platform/db/fwd.h"

class QWidget;

namespace platform::db {
class DataControl;
}

namespace docdialogs {

class DialogCaller {
 public:
  virtual ~DialogCaller() = default;

  // The calling window: the owner of the dialog, and where the focus goes back.
  virtual QWidget* callerForm() = 0;
  // The recordset of the header data control DatMov (the row dialogs read the document's
  // state, price mode, causal and deposit from it).
  virtual platform::db::RecordsetPtr headerRecordset() = 0;
  // The recordset of the rows data control DatMovv (none: the caller shows no rows).
  virtual platform::db::RecordsetPtr rowsRecordset() = 0;
  // The recordset of the payment-term data control DatPagam (none: the caller has none).
  virtual platform::db::RecordsetPtr paymentTerms() = 0;
  // The caption of the card tab (tab 1) of SSTab1.
  virtual QString cardTabCaption() const = 0;
  // The window's Tag (its mode: "Gestione Commesse", "Attività ..." ...).
  virtual QString callerTag() const = 0;
  // Sets the recalculation box Check2 ("Ricalcola", "Forza ricalcolo") to 1.
  virtual void setRecalculate() = 0;
  // Checks tool 9 of the job-order toolbar ActiveBar22 (job-order windows only).
  virtual void checkRecalcTool() = 0;
  // Gives the focus back to the calling window after a dialog.
  virtual void returnFocus() = 0;
};

// New-record mode: the card tab's caption is CapScheda followed by "...".
bool isNewRecordMode(const DialogCaller& caller);
// A job-order window: its Tag is "Gestione Commesse" or "Gestione Preventivi", with or without
// " Contratti".
bool isJobOrderCaller(const DialogCaller& caller);
// An activity-report window: its Tag begins with "Attività".
bool isActivityReportCaller(const DialogCaller& caller);

// Runs `dialog` from the caller's list tab under a lock of the list's current record: the row
// of `table` whose numeric `keyColumn` is `key` is locked into `list` (BlockRdAdoTB on `cn`),
// `dialog` runs on it, and the lock is saved and released afterwards (SBlockRdAdoTB), the list
// shown again on that record. When the lock is refused (the holder is shown) or the key is no
// number, `dialog` does not run and the result is false. `table` and `keyColumn` are names
// from the name builders (letters, digits, "_"); anything else is refused.
bool underListTabLock(platform::db::ConnectionPtr& cn, platform::db::DataControl* list,
                      const QString& table, const QString& keyColumn, const QVariant& key,
                      const std::function<void()>& dialog);

}  // namespace docdialogs
