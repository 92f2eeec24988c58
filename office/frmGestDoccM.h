#pragma once
// The models window "Modelli": the Word model documents of the staffing agency (rows of tbDocc
// in CONTRATTI with TIPOSQL "AGMD"), of which the marked ones are copied for the open resource
// ("Cinquemiluno"), added as its attachment rows in the attachments window ("Duecento") and,
// with "Modifica Modelli" on, filled from the resource record by the bookmark list
// Segnalibri.ini. Not registered in FormAperti: it lives while the attachments window's
// "Modelli" command runs.

#include <QString>

#include "core/windows/designedwindow.h"
#include "office/bookmarks.h"

class QLabel;
class QProgressBar;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class DataGrid;
class ToolBands;
}  // namespace platform::ui

namespace office {

class frmGestDoccM : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmGestDoccM(QWidget* parent = nullptr);

  // The TIPOSQL of the rows it adds (the attachments window's).
  QString RifTabSQL;

  platform::db::DataControl* DatDocc = nullptr;
  platform::ui::DataGrid* GridDocc = nullptr;
  platform::ui::ToolBands* ActiveBar21 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* LabelFile1 = nullptr;

  // "Esegue": copies the marked models for the open resource and adds their rows.
  void Esegue();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rowChanged();
  void invertAllRuns();
  void runButton();
};

// The "Modelli" tool of the attachments window: the models window on the model rows of the
// company's CONTRATTI, shown modally, then unloaded.
void Modelli(const AttachmentsView& view);

// What the fill commands read of an attachments window, by its members' names: the area code
// of its Tag, its RifTabSQL property, TextRif, the "Tipo Doc." tool of ActiveBarDocc, DatDocc
// and LabelFile1.
AttachmentsView attachmentsViewOf(QWidget* window);

// Registers the openers that the attachments window calls with itself as the one argument:
// "CompilaDati", "CompilaDatiSP" and "GestDoccModelli" (the "Modelli" tool).
void registerModelCommands();

}  // namespace office
