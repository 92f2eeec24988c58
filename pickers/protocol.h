#pragma once
// What every picker and its launcher share.
//
// A launcher creates a new picker for each pick, names the lookup in the picker's Tag, sets
// its caption, opens its list through ApriDBAdo with the picker as owner, puts the caller
// code into the picker's vrf, shows it modally and always discards it before returning
// (launchPicker). The picker confirms the current row by F2, a double-click on the list or
// its tool "Conferma", and cancels by Esc, "Uscita" or its close box; it sees these keys
// before its controls do. The outcome is explicit:
//   - Cancelled: nothing was written anywhere;
//   - Confirmed: the caller code was the hiding code ("00"): the picker is hidden with the
//     chosen row current, and the launcher delivers the pick itself;
//   - Delivered: the picker wrote the row into the calling window (found by the code's
//     registry key) and closed, before the launcher resumed.
//
// A caller code is a text: "*" and a registry key names the window directly, any other code
// is looked up in the picker's own table of codes (CallerCode rows).

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "core/windows/designedwindow.h"

class QLabel;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class DataGrid;
}

namespace pickers {

enum class PickOutcome { Cancelled, Confirmed, Delivered };

// One row of a picker's table of caller codes: the code text and the registry key it names.
struct CallerCode {
  const char* code;
  const char* key;
};
using CallerCodes = QList<CallerCode>;

// The registry key a caller code names: the text after "*", or the key of the code's row
// (codes compare as texts: "01" is not "1"); empty when the table has no row for it.
QString callerKey(const CallerCodes& table, const QString& code);

// Where a confirmed row goes: the caller code, its registry key and the open window of that
// key (looked up when the key is known: RuntimeError 5 when that window is not open).
class PickTarget {
 public:
  PickTarget(const QString& code, const QString& key);
  const QString& code() const { return code_; }
  const QString& key() const { return key_; }
  // The calling window; a code without a window is RuntimeError 91 (no object).
  QWidget* window() const;

 private:
  QString code_;
  QString key_;
  QWidget* window_ = nullptr;
};

class PickerWindow : public core::DesignedWindow {
  Q_OBJECT
 public:
  PickerWindow(QWidget* parent, const QString& name, const QString& caption);
  ~PickerWindow() override;

  // The caller code (the hidden vrf label, design caption "Label1").
  QLabel* vrf = nullptr;

  // The data control whose recordset is the list.
  virtual platform::db::DataControl* listControl() const = 0;

  // The launcher's modal show; the outcome of the pick.
  PickOutcome pick();
  PickOutcome outcome() const { return outcome_; }

  // The one confirm routine (F2, double-click, "Conferma"); a picker whose confirm checks and
  // delivers by steps of its own (it may stay open, close or hide) replaces it.
  virtual void confirm();
  // Esc, "Uscita", the close box: closed without writing.
  void cancel();

 protected:
  // The picker's table of caller codes and the code that makes it hide for its launcher.
  virtual const CallerCodes& callerCodes() const = 0;
  virtual QString hidingCode() const { return QStringLiteral("00"); }
  // Whether a confirm on an empty list closes the picker as a cancel (else it stays open).
  virtual bool closesOnEmptyConfirm() const { return true; }
  // Writes the current row of the list into the target, by the picker's Tag.
  virtual void deliver(const PickTarget& target) = 0;

  // The conventions of a picker's list: the data control's error box (none for 383), the
  // grid's data error 7007 without a box, the record counter "    Record n / m" in the
  // data control's caption, Shift and a mouse button on the grid for AdoGCMouse, and a
  // double-click on a row that confirms.
  void listConventions(platform::db::DataControl* list, platform::ui::DataGrid* grid);

  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Ends the modal show with `outcome`: hidden for Confirmed, closed otherwise.
  void finish(PickOutcome outcome);

 private:
  PickOutcome outcome_ = PickOutcome::Cancelled;
  bool finishing_ = false;
};

// What a launcher sets before the modal show.
struct PickerLaunch {
  QString tag;           // the lookup name
  bool tagLast = false;  // the Tag is set after the list is open (the launcher tests it)
  int caption = 0;       // dictionary message of the caption; 0 keeps the design caption
  QString database;      // designed data-file path of the list
  QString sql;           // the list's statement
  std::function<void(PickerWindow&)> prepare;  // grid columns, search fields, sizes
  QString callerCode;
  // The launcher's own delivery of a confirmed pick (caller code "00").
  std::function<void(PickerWindow&)> deliver;
};

// Runs the launcher sequence on a new picker, which it owns and always discards. A list
// that does not open ends it (the picker is discarded unshown): Cancelled.
PickOutcome launchPicker(std::unique_ptr<PickerWindow> picker, const PickerLaunch& launch);

}  // namespace pickers
