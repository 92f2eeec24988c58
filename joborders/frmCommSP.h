#pragma once
// The product sheet frmCommSP of a job order (kind 3000) or production quote (3001): the one
// product the order makes, edited straight in the job-order window's header record (which that
// window saves under its own lock), and the order's note record of tbListaNote + yy (pieces per
// hour and unit price), which the sheet keeps on a connection of its own and saves on every way
// out. Any change marks the caption with " +++", which the job-order window reads afterwards
// to recalculate and show all rows.

#include <QString>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace joborders {

class frmComm;

class frmCommSP : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmCommSP(QWidget* parent = nullptr);
  ~frmCommSP() override;

  QLineEdit* Text1;                      // the year text of the job-order window
  platform::ui::MaskEdBox* MaskEdBox1;   // CODPROD
  platform::ui::MaskEdBox* MaskEdBox2;   // DESPROD
  QLineEdit* Text3;                      // NOTEPROD
  platform::ui::MaskEdBox* MaskEdBox6;   // QTAPROD
  QLineEdit* Text4;                      // SCHEMA1
  QLineEdit* Text5;                      // SCHEMA2
  platform::ui::MaskEdBox* MaskEdBox7;   // COSTOMEDIO
  platform::ui::MaskEdBox* MaskEdBox8;   // COSTIVARI
  platform::ui::MaskEdBox* MaskEdBox9;   // DATASP
  platform::ui::MaskEdBox* MaskEdBox10;  // PEZZI of the note record
  platform::ui::MaskEdBox* MaskEdBox11;  // PREZZ_PROD of the note record
  platform::ui::MaskEdBox* MaskEdBox3;   // CODMP (job orders)
  QLineEdit* Text2;                      // CNC0 (job orders)
  platform::ui::MaskEdBox* MaskEdBox4;   // CNC01 (job orders)
  platform::ui::MaskEdBox* MaskEdBox5;   // CNC02 (job orders)
  QLabel* Label5;                        // PEZZI x PREZZ_PROD
  QLabel* Image1;
  QPushButton* Command1;   // the bill explosion into the rows
  QPushButton* Command10;  // the various costs (job orders)
  QPushButton* Command2;   // the program file
  QPushButton* Command3;   // the raw-material code
  platform::ui::ToolBands* ActiveBar1;
  platform::db::DataControl* DatMov;    // the job-order window's header recordset
  platform::db::DataControl* DatMovv;   // the job-order window's rows recordset
  platform::db::DataControl* DatLista;  // the note record

  // Prepares the sheet on the caller's current record; false when it is not to be shown (the
  // error was reported).
  bool prepare(frmComm& caller, const QString& vrf, const QString& yearText, bool edit);
  // The product value label: PEZZI x PREZZ_PROD.
  void ElabVeriff();
  // " +++" once at the end of the caption.
  void markChanged();
  bool changed() const;
  // The two digits of the sheet's tables.
  QString yearSuffix() const;
  bool jobOrder() const { return vrf_ == QLatin1String("3000"); }
  frmComm* caller() const { return caller_; }

  void Command2_Click();
  void Command3_Click();
  void Command10_Click();
  void AggDat();
  // The note record's pending edit saved.
  void saveNote();
  // Closed as by Esc.
  void cancel();

 protected:
  void unload() override;
  void keyPressEvent(class QKeyEvent* event) override;
  void closeEvent(class QCloseEvent* event) override;

 private:
  bool openNote();
  void numberLeft(platform::ui::MaskEdBox* box, const QString& column, bool note);
  void toolClick(const QString& tool);

  frmComm* caller_ = nullptr;
  QString vrf_ = QStringLiteral("3000");
  bool byKey_ = false;
  QString previous_;
  platform::db::ConnectionPtr cnLista_;
};

// Shows the product sheet of the job-order window's current record modally; afterwards a
// sheet that changed something flags the job order for recalculation and shows all its rows.
void VisSchedaProd(frmComm& caller, const QString& vrf, const QString& yearText, bool edit);

}  // namespace joborders
