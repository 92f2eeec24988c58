#pragma once
// The counterparty picker: the modal list in which the user finds one customer, supplier,
// sales agent, carrier or supplier subject to withholding tax, looks at its notes or open
// items, and confirms it. SeekCF (pickers/seekcf.h) creates it for each pick, sets the
// caption, the caller code (vrf) and the kind (vrf1), opens the list on DatSeekCF (and the
// currencies on DatValut for kinds "C" and "F", the empty e-mail rows on DatEmail for 801),
// sets the toolbar and shows it; a window that fills the list itself (caller code "0",
// CFApreMin) does the same and reads the chosen row of the hidden picker.
//
// The confirm (F2, a double-click on the list, the tool "Conferma") is cfConfirm
// (pickers/seekcf_confirm.h). What it may rely on:
//   - DatSeekCF's recordset is the list, its current row the chosen counterparty (all the
//     table's columns when SeekCF opened it; the grid's columns when a caller used
//     CFApreMin); col(0) to col(6) are the texts the grid shows of that row (code, name,
//     address, postcode, town, province, additional code), so col(1) to col(5) follow the
//     tool "Altra Sede" while the recordset's columns do not;
//   - DatValut holds the currencies (CODICE of VARIE's tbValute) for kinds "C" and "F", and
//     its connection is VARIE's; DatEmail is open (no rows) on CLIENTI for caller code 801;
//   - callerCode() and kind() are the texts of vrf and vrf1; altraSede() is the state of
//     "Altra Sede", scadenzarioEnabled() whether the launcher enabled "Scadenzario";
//   - VerifSosp() tells the user of a blocked counterparty (message 203) and says so;
//   - the result of cfConfirm is the ending (CfEnding): the window stays open, closes after a
//     completed delivery, closes after a failed write, or hides with the chosen row current.
//     The window does that itself after cfConfirm returns; cfConfirm never closes it.

#include "pickers/protocol.h"
#include "platform/db/fwd.h"

class QLabel;

namespace platform::ui {
class MaskEdBox;
class Tool;
class ToolBands;
}  // namespace platform::ui

namespace pickers {

// What the confirm leaves of the picker (cfConfirm's result).
enum CfEnding : int {
  kCfStaysOpen = 0,  // refused, answered No, an error, an empty list: the user goes on
  kCfCloses = 1,     // delivered into the caller
  kCfFails = 2,      // a write into the caller failed: closed, the pick not delivered
  kCfHides = 3,      // hidden with the chosen row current, for its opener or a saved row
};

class frmSeekCF : public PickerWindow {
  Q_OBJECT
 public:
  explicit frmSeekCF(QWidget* parent = nullptr);
  ~frmSeekCF() override;

  platform::ui::DataGrid* GridSeekCF;
  platform::db::DataControl* DatSeekCF;
  platform::db::DataControl* DatValut;
  platform::db::DataControl* DatEmail;
  platform::ui::ToolBands* ActiveBar21;
  platform::ui::MaskEdBox* MaskEdBox1;  // code
  platform::ui::MaskEdBox* MaskEdBox2;  // name
  platform::ui::MaskEdBox* MaskEdBox3;  // VAT number
  platform::ui::MaskEdBox* MaskEdBox4;  // fiscal code
  platform::ui::MaskEdBox* MaskEdBox5;  // additional code CODICEPLUS
  // vrf (the caller code) is the picker protocol's; vrf1 holds the kind letter.
  QLabel* vrf1 = nullptr;

  platform::db::DataControl* listControl() const override { return DatSeekCF; }

  QString callerCode() const;
  QString kind() const;
  // The current row of the list (null when the list has none open).
  platform::db::RecordsetPtr list() const;
  // The text the grid shows in column `column` (0 to 6) of the current row.
  QString col(int column) const;

  // The tools of band "Principale" by name ("Altra Sede", "Note", "Scadenzario", "Conferma",
  // "Uscita").
  platform::ui::Tool* tool(const QString& name) const;
  bool altraSede() const;
  // Whether the launcher enabled "Scadenzario" (the document callers 5, 6, 7). The tool itself
  // stays disabled while the open-items window's opener is not registered.
  bool scadenzarioEnabled() const;
  void enableSchedule(bool on);

  // True when the current counterparty is blocked (SOSP_CF), after message 203.
  bool VerifSosp();
  // The typed search of a field: mode 0 code, 1 name, 2 CODICEPLUS.
  void ElabRic125(platform::ui::MaskEdBox* field, int mode);

  // The tools' actions.
  void AltraSede_Click();
  void Note_Click();
  void Scadenzario_Click();

  // The name of the opener of the open-items window.
  static QString scheduleOpener();

  // F2, a double-click on the list and "Conferma": cfConfirm, then its ending.
  void confirm() override;

 protected:
  const CallerCodes& callerCodes() const override;
  void deliver(const PickTarget&) override {}
  void activate() override;

 private:
  void searchField(platform::ui::MaskEdBox* field, int mode);
  void bindSite();
  bool scheduleFor_ = false;
};

}  // namespace pickers
