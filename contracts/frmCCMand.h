#pragma once
// The billing mandates window ("Mandati di fatturazione"): the due services of the service
// contracts, the activity reports and the service calls of the contracts area selected by a
// date range and filters, and billed in one run into sales or accompanying invoices of the
// working year (activity reports can instead go into customer job orders). The tool "Simulaz"
// makes the next run a dry run that only writes its log.
//
// Opened by ApriMandati from the main window's "Mandati" (band "Contratti" and zToolbar1),
// registered in FormAperti as "Seicentoott" while open, so the customer pickers (caller codes
// 608 and 6080) and the category and nation lookups write into its filters.
//
// Sources Option1 contract services, Option2 activity reports, Option3 calls, Option8 activity
// reports into job orders; targets Option100 sales invoices, Option101 accompanying invoices,
// Option102 customer job orders. Tab 0 of SSTab1 lists the selection (GridMov1, GridMov2 or
// GridMov3 over DatMov), tab 1 holds the run log Text3.

#include <QString>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class SSTab;
class Tool;
}  // namespace platform::ui

namespace contracts {

struct MandateRun;

class frmCCMand : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmCCMand(QWidget* parent = nullptr);
  ~frmCCMand() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::ui::SSTab* SSTab1;
  platform::db::DataControl* DatMov;
  platform::db::DataControl* DatCC;
  platform::db::DataControl* DatMovv;
  platform::ui::DataGrid* GridMov1;
  platform::ui::DataGrid* GridMov2;
  platform::ui::DataGrid* GridMov3;
  QPlainTextEdit* Text3;  // the run log
  // Sources and the date field of the range.
  QRadioButton *Option1, *Option2, *Option3, *Option8;
  QRadioButton *Option4, *Option5, *Option6;
  // Targets.
  QGroupBox* Frame2;
  QRadioButton *Option100, *Option101, *Option102;
  // Filters.
  QGroupBox* Frame1;
  platform::ui::MaskEdBox* MaskEdBox1;   // from
  platform::ui::MaskEdBox* MaskEdBox11;  // to
  QLineEdit* Text2;                      // contract holder's code
  QLineEdit* Text1;                      // its name
  QPushButton* Command3;
  QLineEdit* Text5;   // invoice-to party's code
  QLineEdit* Text4;   // its name
  QCheckBox* Check4;  // "(Not)"
  QPushButton* Command1;
  QLineEdit* Text6;  // category
  QPushButton* Command13;
  QLabel* Label5;
  platform::ui::MaskEdBox* MaskEdBox2;  // nation
  QPushButton* Command6;
  QLabel* Label12;
  QComboBox* Combo1;  // evasion state (list 10; list 11 in the job-order mode)
  QLabel* Label24;
  QComboBox* Combo5;  // "Evasa su commessa ..."
  QLineEdit* TextRifCom;
  QLineEdit* TextRifComAnn;
  QPushButton* Command2;
  // Document date and run options.
  QLabel* Label6;
  platform::ui::MaskEdBox* MaskEdBox5;
  QCheckBox *Check5, *Check3, *Check2, *Check1, *Check33;

  platform::ui::Tool* tool(const QString& name) const;

  // Builds the condition of the filters and runs the selection into DatMov. `rebind` -1 also
  // reopens the data controls and shows the source's grid; `keepList` -1 leaves Combo1's list
  // as it is.
  Q_INVOKABLE void ElabOpt12378(int rebind, int keepList);
  // Enables the invoice targets (flag -1) or the job-order target (flag 0) and chooses the
  // first one enabled.
  void ElabOpt10012(int flag);
  // Validates one end of the date range (year 0 for the from-date, the working year for the
  // to-date) and runs the selection again.
  void Mask12(int year, platform::ui::MaskEdBox* box);

  // The chosen source: 1 contract services, 2 activity reports, 3 calls, 8 job-order mode;
  // 0 when none is chosen.
  int source() const;
  // Whether the run is available for the chosen source: contract services, activity reports
  // and calls are billed; the job-order mode runs where the company has its job-order catalog.
  bool runnable() const;
  // Whether both ends of the date range are typed; a blank one is asked for (message 509).
  bool rangeGiven();
  // The two digits of the year of the "Anno" tool (the working year when none is chosen).
  QString yearSuffix() const;
  // The statement the last selection ran (empty before the first).
  QString lastSelection() const { return selection_; }
  // The simulation state of the "Simulaz" tool.
  bool simulating() const;

  // The run ("Esegui") over the selection.
  void ElabMandati();
  // "Stampa": the run log when its tab is shown, else the list report of the source.
  void StampaElenco();
  // The rows of the activity report `activity` converted into the run's current document (of
  // the conversion kind `kind`: "10" sales invoice, "13" accompanying invoice, "3000" job
  // order) with their stock effects, in the document's transaction; the report marked as
  // invoiced, or as gathered into a job order.
  void convertActivity(MandateRun& run, const QVariant& activity, const QString& kind);
  // Appends a line to the run log (after a line break unless it is the first).
  void addLog(const QString& line);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void unload() override;

 private:
  void buildFilters(QWidget* tab, QGridLayout* grid);
  void ActiveBar31_ToolClick(const QString& name);
  void ActiveBar31_ComboSelChange(const QString& name);
  void fillYears();
  QString dateField() const;
  QString condition(int src);
  bool adviceShown_ = false;
  bool jobOrderCatalog_ = false;  // the company's COMMESSE, as the last selection found it
  QString selection_;
};

// The opener of the main window's "Mandati": the window once (its tools disabled while it is
// open), its evasion lists in the user's language, its first selection.
int ApriMandati();

// Registers the window "frmCCMand" and its opener "ApriMandati".
void registerMandatesWindow();

}  // namespace contracts
