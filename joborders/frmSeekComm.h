#pragma once
// The job-order picker frmSeekComm: the open job orders (RUNDOC 0) of one year of COMMESSE,
// from which the activity search dialog ("200"), the billing mandates ("608") and the activity
// report ("2003") take the job order they refer to, through pickers::SeekCommRif:
//
//   std::unique_ptr<QDialog> form(core::createForm("frmSeekComm", this));
//   if (auto* p = dynamic_cast<pickers::JobOrdersPicker*>(form.get()))
//     pickers::SeekCommRif(*p, "200", this, nullptr);
//
// A confirmed choice hides the picker with its list on the job order and its caller code
// kept; Esc, "Uscita" or the close box unload it, and an unloaded picker has lost its caller
// code, so the opener writes nothing. The picker searches by the typed leading digits of the
// number or the leading text of the description, and lists another year chosen in "Anno".
//
// A second mode (caller code "2021", the tool "ALL" not ticked) lists the open labour rows of
// the chosen job order on one work centre (the centre's code in GridComm's Tag) and adds the
// chosen row to the target DatMovv, whose Tag holds the target document's key.
//
// As built: ActiveBar21 (band "Principale": 0 "Uscita", 1 "Conferma", 2 "Anno", 3 "ALL"),
// the searches MaskEdBox1 (number) and MaskEdBox2 (description), Frame1 with Option1,
// Option2 and the quantity MaskEdBox3, GridCom on DatCom, GridComm on DatComm.

#include "pickers/protocol.h"
#include "pickers/seekrecord.h"

class QGroupBox;
class QRadioButton;

namespace platform::ui {
class Tool;
}

namespace joborders {

class frmSeekComm : public pickers::PickerWindow, public pickers::JobOrdersPicker {
  Q_OBJECT
 public:
  explicit frmSeekComm(QWidget* parent = nullptr);
  ~frmSeekComm() override;

  platform::ui::ToolBands* ActiveBar21_;
  platform::db::DataControl* DatCom_;
  platform::db::DataControl* DatComm;
  platform::ui::DataGrid* GridCom;
  platform::ui::DataGrid* GridComm;
  platform::ui::MaskEdBox* MaskEdBox1;  // number
  platform::ui::MaskEdBox* MaskEdBox2;  // description
  platform::ui::MaskEdBox* MaskEdBox3;  // quantity
  QGroupBox* Frame1_;
  QRadioButton* Option1;
  QRadioButton* Option2;
  // The rows mode: the select list of the rows and the target of a chosen row.
  QString StrAdo1;
  platform::db::DataControl* DatMovv = nullptr;

  // pickers::JobOrdersPicker
  QDialog* window() override { return this; }
  QLabel* vrf() override { return pickers::PickerWindow::vrf; }
  QWidget* Frame1() override;
  platform::db::DataControl* DatCom() override { return DatCom_; }
  platform::ui::ToolBands* ActiveBar21() override { return ActiveBar21_; }

  // The two-digit year the list shows (the toolbar's Tag).
  QString yearSuffix() const;

  void VerSql(platform::ui::MaskEdBox* box, const QString& column);
  void ActiveBar21_ComboSelChange();
  void confirm() override;

  platform::db::DataControl* listControl() const override { return DatCom_; }

 protected:
  const pickers::CallerCodes& callerCodes() const override;
  QString hidingCode() const override { return QStringLiteral("2003"); }
  void deliver(const pickers::PickTarget&) override {}
  void activate() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  platform::ui::Tool* tool(const QString& name) const;
  void listMoved(int reason);
  void addChosenRow();
};

void registerJobOrderPicker();

}  // namespace joborders
