#pragma once
// The monitor panel "frmTasks": a narrow child window in the lower right corner of the main
// window that lists the tasks of tbTasks meant for the current company and user. It is
// created once by Tasks_Manager and lives until exit; closing it by hand asks twice, a
// window whose Tag is "END" closes at once.

#include <QString>

#include "core/windows/designedwindow.h"

namespace platform::db {
class DataControl;
}

namespace tickets {

class frmTasks : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmTasks(QWidget* parent = nullptr);
  ~frmTasks() override;

  // The program code of the panel (5 from the start-up, 1 from database maintenance) and
  // TTASKS1 of the company's configuration (above 0: minimise when the focus leaves).
  int SW_SW = 0;
  int SW_TT = 0;
  // "END": the window closes without asking.
  QString Tag;
  // The record-lock flag handed to every BlockDBAdo call of the window.
  int lockFlag = 0;

  platform::db::DataControl* DatTasks = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void unload() override;
};

}  // namespace tickets
