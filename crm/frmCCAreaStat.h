#pragma once
// The campaign statistics window "Statistica": the rows of tbXXStatt filtered by list, by an
// activity condition, by campaign name, address or contact code, and the delete of the rows
// shown (optionally only those of a date range). Modal, opened only by DocDatAreaStat: for all
// the statistics (mode 0, it opens empty) or for the one contact a caller window shows (mode 1,
// the list and the contact fixed).
//
// The window keeps the conditions of the query it shows, with their values, and the delete
// removes exactly those rows: the statement's text is only shown, never read back.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/windows/designedwindow.h"

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class DataGrid;
class MaskEdBox;
class Tool;
class ToolBands;
}  // namespace platform::ui

namespace crm {

// What a window that opens the statistics of its current contact (mode 1) tells them: the
// number of the list it shows (TIPOTAB) and the code of its current contact.
class StatisticsCaller {
 public:
  virtual ~StatisticsCaller() = default;
  virtual int statisticsList() const = 0;
  virtual qlonglong statisticsContact() const = 0;
};

class frmCCAreaStat : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmCCAreaStat(QWidget* parent = nullptr);
  ~frmCCAreaStat() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatStat;
  platform::ui::DataGrid* GridStat;
  platform::ui::MaskEdBox* MaskEdBox20;  // CODNOM
  platform::ui::MaskEdBox* MaskEdBox12;  // the beginning of STATNOM
  platform::ui::MaskEdBox* MaskEdBox1;   // the beginning of EMAIL
  platform::ui::MaskEdBox* MaskEdBoxDT1;
  platform::ui::MaskEdBox* MaskEdBoxDT2;
  int AltezMin = 0;

  platform::ui::Tool* tool(const QString& name) const;

  // Mode 0 (all statistics) or mode 1 (the contact `contact` of list `list`), as
  // DocDatAreaStat prepares the window before it opens DatStat on statement().
  void setMode(int mode, int list = -1, qlonglong contact = 0);
  int mode() const { return mode_; }
  // The statement the window shows now.
  QString statement() const;

  void ActiveBar31_ComboSelChange(const QString& tool);
  void VerSql();
  void OnOffDate(bool on);
  void CancStat();
  // "Uscita": the modal show returns.
  void cancel() { hide(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Condition {
    QString sql;  // with "?" for its value
    QVariant value;
  };
  // The conditions of the list, the activity and (for the searches) the boxes; the contact
  // of mode 1 always.
  QList<Condition> conditions(bool withBoxes) const;
  // The statement of `c` with its values written as literals (for showing).
  static QString shown(const QList<Condition>& c);
  void reload(const QList<Condition>& c);

  int mode_ = 0;
  int list_ = -1;
  qlonglong contact_ = 0;
  QList<Condition> shownConditions_;
  bool filling_ = false;
};

// DocDatAreaStat(mode, window, caller, caption, delete flag): shows the statistics window
// modally. Mode 1 takes the list and the contact from `caller` (a StatisticsCaller); the
// delete tool shows in mode 1 only with the flag -1.
void DocDatAreaStat(int mode, QWidget* caller, const QString& caption, int deleteFlag);

void registerStatisticsWindow();

}  // namespace crm
