#pragma once
// The goods lines of one transport job ("D.D.T. del Trasporto", caption message 1413 and the
// year): its delivery note's goods (tbTrDdt + yy, in SQZ order), edited in the list. Opened
// modally from the register's "DDT" or a double-click on its list, with the job held under
// the register's lock for the whole time (OpenGoodsLines); its other workstations meet the
// job as locked. When the window goes, the job's FLAGDDT tells whether it has lines.
//
// Toolbar ActiveBar31, band "Principale", by name: "Nuovo", "Cancella", "Spazio" (an empty
// line before the current one), "Stampa", "Uscita".

#include <QString>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

namespace platform::ui {
class Tool;
}

namespace transport {

class frmTRTrasporti;

class frmTRDdt : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmTRDdt(QWidget* parent = nullptr);
  ~frmTRDdt() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatDDT;
  platform::ui::DataGrid* GridDDT;

  platform::ui::Tool* tool(const QString& name) const;
  platform::db::RecordsetPtr lines() const;
  // The register the window belongs to ("Settecento"), and the number of its current job.
  frmTRTrasporti* registerWindow() const;
  qlonglong jobNumber() const;

  void Nuovo();
  void Cancella();
  void Spazio();
  // The job's delivery note (transport/trasprint.cpp).
  void Stampa();
  void cancel() { hide(); }

 protected:
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ActiveBar31_ToolClick(const QString& name);
  void GridDDT_BeforeColUpdate(int col, const QVariant& old, QVariant& value, bool& cancel);
  // Adds a line of the job at the end and saves it; false after a failure was shown.
  bool addLine();

  bool suspended_ = false;
  int lockFlag_ = 0;
};

// The register's "DDT": the current job locked and its goods lines shown modally, then the
// job saved with its FLAGDDT and released (a failed release is tried again; after three the
// user may give the job up). Message 5 without a current job.
void OpenGoodsLines(frmTRTrasporti& reg);

// Registers the window "frmTRDdt".
void registerGoodsLinesWindow();

}  // namespace transport
