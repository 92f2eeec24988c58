#pragma once
// The saved-query window: the user writes a statement for the list of a window and keeps
// it under a name, per table, in tbQuery of the company's settings database. The opener
// (core::QueryDB) fills it, shows it modally and applies what Text1 holds afterwards; an
// empty Text1 means cancelled.

#include "core/windows/designedwindow.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;

namespace platform::db {
class DataControl;
}

namespace pickers {

class frmSQL : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmSQL(QWidget* parent = nullptr);
  ~frmSQL() override;

  // Controls, with their designed names as objectName.
  QGroupBox* Frame1 = nullptr;
  QComboBox* Combo1 = nullptr;
  QPlainTextEdit* Text1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* DBCombo1 = nullptr;
  platform::db::DataControl* DatQuery = nullptr;
  QToolBar* ActiveBarPrc = nullptr;
  QLineEdit* Nome = nullptr;  // the text tool "Nome" of the toolbar

  // Toolbar command by tool name ("Salva", "Cancella", "Aiuto", "Run", "Uscita").
  void ActiveBarPrc_ToolClick(const QString& tool);
  // Closing the window is a cancel: Text1 is emptied.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Combo1_Click();
  void DBCombo1_Click(int index);
  void ActiveBarPrc_TextChange();
  void fillQueryList();
  void saveQuery();
  void deleteQuery();
  void runQuery();
  void showHelp();
  void cancelQuery();
  QAction* addTool(const QString& name, const QString& caption, const QString& toolTip,
                   int standardIcon);
};

}  // namespace pickers
