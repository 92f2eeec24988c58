#pragma once
// The base of the header dialogs: a modal window over the calling window's record, with the
// hidden type box `vrf`, the header data control `DatMov` (and, where the dialog needs it, the
// rows data control `DatMovv`), its lookup data controls, and the toolbar `ActiveBar31` with
// "Stampa" and "Uscita".
//
// What each dialog does with Esc, "Uscita" and the window's close box is a declaration
// (WaysOut); "Stampa" asks its question (message 3 or 118) and prints the window's image on the
// current printer. Every data control of the dialog shows its errors as "[Error] n - text"
// (383 ignored). The change mark " +++" in the caption tells the driver that the caller must
// recalculate; it is never doubled.

#include <QString>
#include <QStringList>
#include <initializer_list>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QLineEdit;
class QVBoxLayout;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class ToolBands;
class Band;
}  // namespace platform::ui

namespace docdialogs {

// What a way out of the dialog does.
enum class Leave {
  Hide,    // ends the modal show; the driver unloads the dialog afterwards
  Unload,  // the dialog unloads itself
};

struct WaysOut {
  Leave esc = Leave::Hide;
  Leave uscita = Leave::Hide;
  // The close box of the window is refused (closing from code is allowed).
  bool closeRefused = true;
  // Esc works once only: it sets the toolbar's Tag to "*" and later presses do nothing.
  bool escOnce = false;
  // The question before "Stampa" prints the window's image.
  int printQuestion = 118;
};

// The FormAperti key of the transport and commercial dialogs while they are open: the pickers
// opened from them write into the window registered under it.
inline const QString kDialogKey = QStringLiteral("Duecento");

// The change mark the accounting and commercial dialogs append to their caption.
inline const QString kChangeMark = QStringLiteral(" +++");
// True when `caption` ends with the mark ("+++").
bool hasChangeMark(const QString& caption);
// Appends " +++" to the window's caption unless it already ends with "+++".
void addChangeMark(QWidget* dialog);

// The data-control error display of the dialogs: "[Error] " + number + " - " + text in a plain
// OK box, nothing for 383.
void showDataErrors(platform::db::DataControl* data);

class HeaderDialog : public core::DesignedWindow {
  Q_OBJECT
 public:
  // `tools`: the toolbar's tools in order ("Banca", "Stampa", "Uscita" ...).
  HeaderDialog(QWidget* parent, const QString& name, const QString& caption, const WaysOut& ways,
               const QStringList& tools = {QStringLiteral("Stampa"), QStringLiteral("Uscita")});
  ~HeaderDialog() override;

  platform::db::DataControl* DatMov() const { return datMov_; }
  // The rows data control; nullptr for dialogs without one.
  platform::db::DataControl* DatMovv() const { return datMovv_; }
  QLineEdit* vrf() const { return vrf_; }
  // The type code written into `vrf` (0 when it holds none).
  int typeCode() const;
  platform::ui::ToolBands* ActiveBar31() const { return bar_; }
  platform::ui::Band* toolBand() const;

  // A data control of the dialog (a lookup), with the error display.
  platform::db::DataControl* addDataControl(const QString& name);

  // Ends the show as a user would with "Uscita" (the tests' way out).
  void cancel();
  // The window's unloading by the driver (closes it when still open).
  void unloadDialog();

 protected:
  // The rows data control DatMovv (accounting and commercial dialogs), made in the constructor.
  void addRowsControl();
  // The layout the dialog's controls go into, under the toolbar.
  QVBoxLayout* body() const { return body_; }
  // A click of a tool other than "Stampa" and "Uscita" (the dialog's own tools).
  virtual void toolClicked(const QString& tool);
  // Runs the way out; the dialog's own unload work goes in unload().
  void leave(Leave how);
  // The dialog's own work when the user leaves by Esc or "Uscita" (before the way out).
  virtual void beforeLeave() {}

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void onTool(const QString& band, const QString& tool);
  WaysOut ways_;
  platform::db::DataControl* datMov_ = nullptr;
  platform::db::DataControl* datMovv_ = nullptr;
  QLineEdit* vrf_ = nullptr;
  platform::ui::ToolBands* bar_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  bool closingFromCode_ = false;
};

}  // namespace docdialogs
