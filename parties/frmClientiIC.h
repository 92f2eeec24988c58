#pragma once
// The Intrastat codes and CONAI exemptions "Intrastat, Co.Na.I." of a counterparty: the
// country of provenance and of origin and the destination province of its record and, for
// customers, whether it is subject to the CONAI contribution with its general exemption and
// letter date, and its exemptions per packaging material (tbCnCliEsen of ANNI). The record's
// fields go straight into the card's own recordset (DatCF). Closing it first ends the edit of
// the box with the focus, then hides it.

#include <QString>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace parties {

class frmClientiIC : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmClientiIC(QWidget* parent = nullptr);
  ~frmClientiIC() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatCF;
  platform::db::DataControl* DatEsen;
  platform::ui::DataGrid* GridEsen;
  platform::ui::MaskEdBox* MaskEdBox1;  // ISO
  platform::ui::MaskEdBox* MaskEdBox2;  // ISO1
  platform::ui::MaskEdBox* MaskEdBox3;  // PROVINTRA
  platform::ui::MaskEdBox* MaskEdBox4;  // ESENCONAI
  platform::ui::MaskEdBox* MaskEdBox5;  // DATACONAI
  QCheckBox* Check1;                    // SOGGCONAI
  QLabel* Label1;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QPushButton* Command17;
  QPushButton* Command18;
  QGroupBox* Frame1;
  QGroupBox* Frame2;

  // The exemption and letter-date boxes and their labels enabled exactly while "Soggetto
  // Co.Na.I." is checked.
  void SeConai();
  // The set-up of the card's tool "IntraConai": the CONAI fields bound for customers, every
  // control by `editable`, the exemptions of counterparty `code` listed, the card's
  // recordset shown. False when the list did not open (reported).
  bool setUp(bool customers, bool editable, const platform::db::RecordsetPtr& card, qlonglong code);
  void commitAndHide();
  void cancel();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Check1_LostFocus();
  void Cancella();
};

// The tool "IntraConai": the window set up, shown modally and unloaded.
void VisIntraConai(frmClientiIC& window, bool customers, bool editable,
                   const platform::db::RecordsetPtr& card, qlonglong code);

}  // namespace parties
