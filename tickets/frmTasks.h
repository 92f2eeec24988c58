#pragma once
// The monitor panel "frmTasks": a narrow child window in the lower right corner of the main
// window that lists the tasks of tbTasks meant for the current company and user, coloured by
// kind and priority; a double-click opens a task's link or deletes a message, the toolbar
// posts messages between users, purges and resets the table and shows the legend. It is
// created once by Tasks_Manager and lives until exit; closing it by hand asks twice, a
// window whose Tag is "END" closes at once.

#include <QList>
#include <QString>
#include <functional>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QFrame;
class QLabel;
class QTimer;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class FlexGrid;
class MaskEdBox;
class ToolBands;
class Tool;
}  // namespace platform::ui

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
  // True while the legend is shown, and while a change of the priority filter refreshes.
  bool legendFlag = false;
  // True from the first press of "Messaggio" until the message text is saved.
  bool messageFlag = false;
  // Set when the user switches "Connesso" on; read and cleared by the refresh cycle.
  bool connectRequest = false;
  // How often the blink showed the grid again (never reset).
  int blinkCount = 0;

  platform::db::DataControl* DatTasks = nullptr;
  platform::ui::FlexGrid* FGridTsk = nullptr;
  platform::ui::ToolBands* ActiveBar31 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox1 = nullptr;
  QTimer* Timer1 = nullptr;
  QFrame* Frame1 = nullptr;
  QLabel* Image1 = nullptr;

  // The company code and user number of each entry of "Aziende" and "Utenti".
  QList<int> companyCodes;
  QList<int> userNumbers;

  // The refresh cycle run by a refresh while "Connesso" is on (the information centre and
  // the alarm count); none: the refresh goes straight to the list.
  static std::function<bool(frmTasks&)>& refreshCycle();

  platform::ui::Tool* tool(const QString& name) const;
  // Fills "Aziende" from tbDitte and "Utenti" from tbUtenti of the program's users.
  void fillLists();
  // The refresh: the refresh cycle when "Connesso" is on, then the list reopened and shown.
  void refresh();
  bool FGridTsk_Update();
  void SettaGriglia();
  void ElabAzUt(bool show);
  void Messaggio();
  void MaskEdBox1_LostFocus();
  void FGridTsk_DblClick();
  void Azzera();
  void AI_Reset();
  void HHelp(bool state);
  void BI_Tasks();
  void ZoomInOut();
  void ElabGridImag(bool show);
  // One tick of the blink timer.
  void Timer1_Timer();
  // The window got or lost the focus (also the toolbar's mouse entry and the grid's loss).
  void gotFocus();
  void lostFocus();
  // The priority filter changed (chosen, or set by a procedure): the list at its new
  // position, without the blink of a changed list.
  void ActiveBar31_ComboSelChange();
  // The toolbar lost the focus: the visible grid takes it, else the window lost it.
  void ActiveBar31_LostFocus();
  // The mouse moved over the grid: the visible grid takes the focus.
  void FGridTsk_MouseMove();
  // The statement of the list (the refresh's step 5).
  QString listQuery() const;

 protected:
  void activate() override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void unload() override;

 private:
  void onTool(const QString& name);
  void appendRow(const platform::db::RecordsetPtr& rs);
  QWidget* frame() const;
  // A focus the user gave (a click, a shortcut), not the activation of a window or a
  // program's.
  static bool byTheUser(Qt::FocusReason reason);
  bool focusWidening_ = false;
  Qt::FocusReason focusReason_ = Qt::OtherFocusReason;
  QMetaObject::Connection focusWatch_;
  // True while a refresh runs: the download's event loop may activate the window again.
  bool refreshing_ = false;
};

}  // namespace tickets
