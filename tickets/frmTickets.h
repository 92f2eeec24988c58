#pragma once
// The ticket register "frmTickets" (caption "Tickets"): the help-desk tickets of tbTickets
// (CONTRATTI) in a coloured list on page 0 of SSTab1, the dashboard on page 1 and the alarm
// page on page 2 (reached only through the side band, with right C12).
//
// Toolbar ActiveBarPrc, band "Principale": "Nuovo", "Cancella", "Apre", "Aggiorna", "Stampa",
// the combo tool "Ordina" (list 450), "BI", "Uscita", "User_Name". Side band ActiveBar31,
// band "zVerticale" with the child bands "Gestione" ("Dashboard", "Tickets", "Allarms",
// "Contratti", "Attività", "Chiamate", "Commesse", "Uscita") and "Tickets" (the queues
// "Tick_All", "Tick_My", "Tick_Pry", "Tick_Rec", "Tick_Pnd", "Tick_Una").
//
// The list MSHFG shows the rows of DatMov as they were read: "Nuovo" and "Cancella" patch the
// grid without reading the list again. The state, priority and expected-time cells take the
// colours and flags of the legend (tickets/ticketrules.h) and are edited in the list through
// the combo boxes Combo1 to Combo3 laid over the cell; each such write takes the ticket's
// record lock for its one save, so a ticket another workstation holds is not written.
//
// Opened once (FormAperti "Ottocento") by Tickets_Mngmt; the main window's "Tickets" tools
// stay disabled while it is open. VrfFormDoc code 800 brings it to the front.

#include <QList>
#include <QString>
#include <QStringList>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "docengine/handover.h"
#include "platform/db/fwd.h"
#include "tickets/ticketrules.h"

class QAbstractButton;
class QCheckBox;
class QChartView;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class FlexGrid;
class MaskEdBox;
class SSTab;
class Tool;
class ToolBands;
}  // namespace platform::ui

namespace tickets {

class frmTickets : public core::DesignedWindow,
                   public core::ListWindow,
                   public docengine::HandOverWindow {
  Q_OBJECT

 public:
  explicit frmTickets(QWidget* parent = nullptr);
  ~frmTickets() override;

  // The column list of every list query.
  static QString listColumns();

  platform::ui::ToolBands* ActiveBarPrc = nullptr;
  platform::ui::ToolBands* ActiveBar31 = nullptr;
  platform::ui::SSTab* SSTab1 = nullptr;
  platform::db::DataControl* DatMov = nullptr;

  // Page 0.
  platform::ui::FlexGrid* MSHFG = nullptr;
  QComboBox* Combo1 = nullptr;                     // STATO
  QComboBox* Combo2 = nullptr;                     // PRIORITA
  QComboBox* Combo3 = nullptr;                     // PREVISTO
  platform::ui::MaskEdBox* MaskEdBox20 = nullptr;  // search by number
  platform::ui::MaskEdBox* MaskEdBox26 = nullptr;  // search by name
  QGroupBox* Frame1 = nullptr;                     // " Visti ... "
  QCheckBox* Check1 = nullptr;                     // "Approvato"
  QCheckBox* Check2 = nullptr;                     // "Rigettato"
  QCheckBox* Check3 = nullptr;                     // "Rinviato"
  QCheckBox* Check4 = nullptr;                     // "anche Chiusi, Rigettati ..."
  QLabel* Image1 = nullptr;                        // tooltip: the current sort

  // Page 1: the dashboard.
  QChartView* MSChart1 = nullptr;
  QChartView* MSChart2 = nullptr;
  QRadioButton* Option1 = nullptr;  // "Tipologia Ticket"
  QRadioButton* Option2 = nullptr;  // "Categoria"
  QRadioButton* Option3 = nullptr;  // "Sotto-Categoria"
  QCheckBox* Check5 = nullptr;      // "anche Chiusi, Rigettati ..." of the charts
  QList<QCheckBox*> CheckPrv;       // 0 to 5: open tickets by expected time
  QList<QLabel*> LabelVal;          // 1 to 8 (index 0 unused)
  QCheckBox* Check6 = nullptr;      // "Priorità"
  QCheckBox* Check7 = nullptr;      // "Non Risposti"
  QCheckBox* Check8 = nullptr;      // "In Ritardo ..."
  QList<QCheckBox*> CmdFlag;        // 1 to 7 (index 0 unused)
  QList<QLabel*> TTot;              // 1 to 4 (index 0 unused)
  QComboBox* Combo4 = nullptr;      // delay date of the dashboard (list 455)
  QGroupBox* FrameQueues = nullptr;
  QGroupBox* FrameTotals = nullptr;
  QGroupBox* FrameForecast = nullptr;

  // Page 2: the alarms.
  QChartView* MSChart3 = nullptr;
  QRadioButton* Option4 = nullptr;  // "OGGI"
  QRadioButton* Option5 = nullptr;  // "DOMANI"
  QRadioButton* Option6 = nullptr;  // "2-3-5 GIORNI"
  QRadioButton* Option7 = nullptr;  // "1 SETTIMANA"
  QLabel* Label6 = nullptr;         // overdue count
  QLabel* Label7 = nullptr;         // "Tot. Scaduti ..."
  QLabel* Label8 = nullptr;         // urgent count
  QLabel* Label9 = nullptr;         // high count
  QLabel* Label10 = nullptr;        // medium count
  QCheckBox* Check9 = nullptr;      // "Aggiorna Tickets ..."
  QCheckBox* Check11 = nullptr;     // "Urgent"
  QCheckBox* Check13 = nullptr;     // "High"
  QCheckBox* Check15 = nullptr;     // "Medium"
  QComboBox* Combo5 = nullptr;      // delay date of the alarms (list 455)
  QPushButton* Command5 = nullptr;  // "Esegui": escalate the overdue tickets now
  QGroupBox* FrameOverdue = nullptr;
  QGroupBox* FramePriority = nullptr;  // " PRIORITA' "

  // The legend in memory and the grid's heading table.
  TicketLegend legend;
  QStringList headings;
  bool headingsSet = false;
  // The bookmark of the first row of the last queue query.
  QVariant firstBookmark;

  QList<platform::db::DataControl*> dataControls() const override { return {DatMov}; }

  // The legend loaded again from the list's catalog.
  void MSHFG_Variables();
  // Lays the grid out from the list's rows and colours it.
  void MSHFG_Setting();
  // Keeps the headings DizionForm translated (outside Italy).
  void MSHFG_Setting_Coll();
  // Colours the cell of `row` and `col` from `table`, and the row's flag.
  void Manage_Colors(int row, const QList<LegendEntry>& table, int col);
  // The legend table of a list column (9, 10, 11).
  const QList<LegendEntry>& legendOf(int col) const;

  void NuovoTck();
  void CancTck();
  void OpenTck(int mode);
  // The document of `kind` (1 activity report, 2 call, 3 job order) that the current ticket
  // links to through `codeColumn` and `yearColumn`, opened in the table of its stored year.
  void ApriDocTck(int kind, const QString& caption, const QString& codeColumn,
                  const QString& yearColumn);

  // Builds and runs the list query of a queue tool ("Tick_All" ...).
  void TikChk(const QString& tool);
  void Check123_Data();
  void CheckPrv_Click(int index);
  // A drill-down box of page 1 or 2 ticked.
  void ApriCoda(QAbstractButton* box);

  // In-list editing.
  void MSHFG_EnterCell();
  void Combo123_Data(QComboBox* editor);
  void LasciaCella();
  void VerSql(platform::ui::MaskEdBox* box, int col);

  // The dashboard and the alarm page.
  void Dashboard_Elab();
  void Allarmi_Elab();
  // Marks the overdue tickets of `rs` (FLAG 1) and counts them; with `escalate` they get the
  // priority of code 1 and the expected time of code -1. 0, or -1 after a reported failure.
  int Dashboard_Elab_Delay(const platform::db::RecordsetPtr& rs, const QString& column, int& count,
                           bool escalate);
  void Command5_Click();
  void Check9_Click();
  void VisDashboard();
  void VisAllarmi();
  void SSTab1_Click(int page);

  // The clicks of the two toolbars.
  void ActiveBarPrc_ToolClick(const QString& tool);
  void ActiveBar31_ToolClick(const QString& tool);

  // docengine::HandOverWindow.
  int tab(const QString& tabControl) const override;
  void setTab(const QString& tabControl, int tab) override;
  void setTabCaption(const QString&, int, const QString&) override {}
  void setText(const QString&, const QString&) override {}
  void focusText(const QString&, int) override {}
  void setCheck(const QString&, int, const QString& = QString()) override {}
  void setComboIndex(const QString&, int) override {}
  void requeryDocuments() override;
  void modd(bool) override {}
  void setCustomer(const QVariant&) override {}
  void bringToFront() override;

 protected:
  void unload() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildList(QWidget* page);
  void buildDashboard(QWidget* page);
  void buildAlarms(QWidget* page);
  void layoutControls();
  platform::ui::Tool* queueTool(const QString& name) const;
  // Manage_Colors without its error boundary, for the grid's layout.
  void paintCell(int row, const QList<LegendEntry>& table, int col);
  // The date column the delay is measured from: DATA at the combo's first entry.
  QString delayColumn(QComboBox* combo) const;
  // Clears every mark and opens the overdue query over `column`.
  platform::db::RecordsetPtr overdueTickets(const QString& column);
  // Runs one grouped query on the list's connection.
  platform::db::RecordsetPtr grouped(const QString& sql, const QVariantList& params = {});
  void setAggiorna(bool pressed);
  void setCardToolsAvailability();
  QString connectionString() const;
  // The SQZ of the grid's current data row; 0 when none (message 5 shown when `tell`).
  qlonglong currentTicket(bool tell);

  bool settingGrid_ = false;
};

// Tickets_Mngmt(caller code, register window, caller window): opens the register. 0 when it
// was shown, -1 when not.
int Tickets_Mngmt(int caller, QWidget* callerWindow);

// Registers the window "frmTickets" and the opener "Tickets_Mngmt".
void registerTicketRegister();

}  // namespace tickets
