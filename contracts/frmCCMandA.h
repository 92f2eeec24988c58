#pragma once
// The activity-mandate scheduler "frmCCMandA" (caption "Mandati di Attività"): the due
// contract services (DatSer, tab 0) and open service calls (DatChm, tab 1) of a date range,
// their dispatch flags (CNF), the month grid FGridCal on which a flagged item is placed for
// an operator of GridOper with a morning and an afternoon slot (the placement frame Frame2),
// the pending placements of the dispatch calendar tbCalendd (DatCall, tab 2) and the ticket
// run that turns the placements into help-desk tickets.
//
// Opened modeless by ApriMandatiAtt, which builds the column lists StrAdo1 to StrAdo3, binds
// the grids' opening columns, opens the four lists (the due lists empty), hosts the range
// fields in the tools "Data1" and "Data2" and proposes the range; the lists stay empty until
// the first "Calcola". One instance at a time: the main window's "Mandati1" tools stay
// disabled while it is open.
//
// Files: frmCCMandA.cpp (window, toolbar, tabs, details, keys), frmCCMandA_due.cpp (the due
// lists, flags and purge), frmCCMandA_calendar.cpp (month grid and placements),
// frmCCMandA_tickets.cpp (the ticket run).

#include <QColor>
#include <QDate>
#include <QString>
#include <QVariantList>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "platform/db/fwd.h"

class QGroupBox;
class QKeyEvent;
class QShowEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace platform::ui {
class FlexGrid;
class SSTab;
class Tool;
}  // namespace platform::ui

namespace contracts {

class frmCCMandA : public core::DesignedWindow, public core::ListWindow {
  Q_OBJECT
  Q_PROPERTY(QString StrAdo1 MEMBER StrAdo1)
  Q_PROPERTY(QString StrAdo2 MEMBER StrAdo2)
  Q_PROPERTY(QString StrAdo3 MEMBER StrAdo3)

 public:
  explicit frmCCMandA(QWidget* parent = nullptr);
  ~frmCCMandA() override;

  // The colours of the month grid's day cells.
  static QColor pastDay();     // grey: no placement may be made there
  static QColor workingDay();  // green: the working date
  static QColor placingDay();  // light cyan: the day the placement frame is open for
  static QColor placedDay();   // light yellow: a day that holds a placement
  static QColor leftDay();     // pale blue: a frame closed without saving

  // The placements statement without its condition: the calendar joined with the company's
  // customers and operators, both named as CATALOG.table; `columns` is its select list.
  static QString placementsFrom(const QString& columns);

  // The column lists of the services, calls and placements lists.
  QString StrAdo1;
  QString StrAdo2;
  QString StrAdo3;

  platform::ui::ToolBands* ActiveBarPrc = nullptr;
  platform::ui::MaskEdBox* MaskEdBoxDT1 = nullptr;  // from
  platform::ui::MaskEdBox* MaskEdBoxDT2 = nullptr;  // to
  platform::ui::SSTab* SSTab1 = nullptr;
  platform::db::DataControl* DatSer = nullptr;
  platform::db::DataControl* DatChm = nullptr;
  platform::db::DataControl* DatCall = nullptr;
  platform::db::DataControl* DatOper = nullptr;
  platform::ui::DataGrid* GridSer = nullptr;
  platform::ui::DataGrid* GridChm = nullptr;
  platform::ui::DataGrid* GridCall = nullptr;
  platform::ui::DataGrid* GridOper = nullptr;
  QRadioButton* Option1 = nullptr;  // "Cliente"
  QRadioButton* Option2 = nullptr;  // "Risorsa"
  QRadioButton* Option3 = nullptr;  // "Città"
  QGroupBox* Frame1 = nullptr;      // month grid and operators
  platform::ui::FlexGrid* FGridCal = nullptr;
  QScrollBar* VScroll1 = nullptr;  // month 1 to 12
  QScrollBar* HScroll1 = nullptr;  // 1 the year before, 2 the chosen year, 3 the year after
  QLineEdit* Text5 = nullptr;      // month name and year of the grid
  QGroupBox* Frame2 = nullptr;     // the placement frame
  QLabel* LabelDt = nullptr;
  platform::ui::MaskEdBox* MaskDal1 = nullptr;
  platform::ui::MaskEdBox* MaskAl1 = nullptr;
  platform::ui::MaskEdBox* MaskDal2 = nullptr;
  platform::ui::MaskEdBox* MaskAl2 = nullptr;
  QLabel* LabelAM = nullptr;
  QLabel* LabelPM = nullptr;
  QPushButton* Cmd1 = nullptr;  // confirm; its mode: empty a new placement, "x" new times
  QLabel* Picture1 = nullptr;

  QList<platform::db::DataControl*> dataControls() const override {
    return {DatSer, DatChm, DatCall, DatOper};
  }
  platform::ui::Tool* tool(const QString& name) const;

  // Due work (frmCCMandA_due.cpp). An empty condition is a full recalculation with its
  // questions and the optional purge; 0, or -1 when it stopped or failed.
  int Calcola(const QString& condition);
  void SerChm_Button(int kind);
  bool VrfEstTck(int kind, qlonglong contract);
  void ElabRun(platform::db::DataControl* list);

  // Month grid and placements (frmCCMandA_calendar.cpp).
  void ElabCalend();
  void ElabCalend00();
  void ElabCalendSched(qlonglong operatorCode);
  bool CheckCalend();
  void DataCorrente(int slot);
  void ElabSched(const QString& condition = QString(), const QVariantList& params = {});
  void Sched_Mod();
  void VScroll1_Change();
  void HScroll1_Change();
  void FGridCal_DblClick(int row, int col);
  void FGridCal_Click(int row, int col);
  void Cmd1_Click();
  void GridCall_HeadClick(int col);
  // The day of a grid cell in the month and year the grid shows (invalid for no day).
  QDate cellDay(int row, int col) const;
  // The year the grid shows (the last four characters of Text5, else the "Anno" tool's).
  int gridYear() const;
  // Closes an open placement frame as a click elsewhere does: its day turns pale blue.
  void closeFrame();

  // The ticket run (frmCCMandA_tickets.cpp).
  void EsegueTck();

  // The window's own events.
  void ActiveBarPrc_ToolClick(const QString& tool);
  void ActiveBarPrc_ComboSelChange();
  void MaskEdBoxDT_12(platform::ui::MaskEdBox* box);
  void SSTab1_Click(int tab);
  void DettaglioServizio();
  void DettaglioChiamata();

  // A null or blank value.
  static bool blankValue(const QVariant& v);

  // The year of the "Anno" tool as four digits, and its last two.
  QString annoText() const;
  QString yy() const;

 protected:
  void activate() override;
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildToolBar(QBoxLayout* layout);
  void buildTabs(QBoxLayout* layout);
  void buildCalendar(QBoxLayout* layout);
  void connectEvents();
  // The current row of a list counts as chosen (a row under the cursor of an open list).
  static bool selected(platform::db::DataControl* list);
  // Colours cell (row, col) of the month grid, the current cell staying where it is.
  void paintCell(int row, int col, const QColor& colour);
  QColor cellColour(int row, int col);
  // The date fields as dates.
  QDate fromDate() const;
  QDate toDate() const;
  // The calls list's columns on the table of the year chosen.
  QString callColumns() const;
  // The due-work statements; `condition` is appended to their WHERE clause.
  void loadServices(const QString& condition);
  void loadCalls(const QString& condition);
  void purge();
  // The placement frame's mode and remembered cell.
  QString frameMode() const;
  void setFrameMode(const QString& mode);
  // The six-digit date of a day in the installation's order, with dashes.
  static QString dashedDay(const QDate& day);

  bool opening_ = true;  // the year tool's selection is ignored until the window shows
  int frameRow_ = -1;
  int frameCol_ = -1;
  bool moving_ = false;  // a rebuild of the grid does not re-enter the scrollbars' handlers
};

// Opens the scheduler from the main window's tools "Mandati1": 0 when it was shown.
int ApriMandatiAtt();
// Registers the window's factory "frmCCMandA" and its opener "ApriMandatiAtt".
void registerSchedulerWindow();

}  // namespace contracts
