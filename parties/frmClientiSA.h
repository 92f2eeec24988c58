#pragma once
// The name-and-address dialog "Sede Amministrativa": name and second name line, address,
// postcode, town, province, VAT number, tax code, telephone and fax numbers, contact person
// and site type of one address set of a counterparty or of a document header. It is opened
// only by the address-set driver docdialogs::VisAltreSedi, which binds its boxes to the set's
// columns of the caller's own record (every change is made in the caller's recordset; saving
// is the caller's business), sets its Tag and Combo4's Tag and shows it modally.
//
// Under the main address of a master record (Tag "Sede legale") the dialog checks the name,
// the VAT number and the tax code against the other records of the table, keeps the user in
// those boxes until they are left (no Esc, close box or "Uscita" meanwhile), and on leaving
// passes a customer's new name on to its loyalty cards and cash receipts (NomCUpdt).

#include "docdialogs/addressdialog.h"

namespace parties {

class frmClientiSA : public docdialogs::AddressDialog {
  Q_OBJECT
 public:
  explicit frmClientiSA(QWidget* parent = nullptr);
  ~frmClientiSA() override;

  void showModal() override;

  // Passes the current customer's trimmed name on to its loyalty cards (tbTess of CLIENTI,
  // under the table lock) and then to its cash receipts of each of the company's working
  // years (tbMovSC + year of FATTURE); receipts another workstation holds are left as they
  // are. The first failure is reported and ends the work.
  void NomCUpdt();

  // The customer's name was changed while the dialog is open (NomCUpdt runs on leaving).
  bool nameChanged() const { return nameChanged_; }

 protected:
  void toolClicked(const QString& tool) override;
  void beforeLeave() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool isMainAddress() const;
  // The table of the duplicate checks (Combo4's Tag), empty when there are none.
  QString checkedTable() const;
  QString keyColumn() const;
  QVariant recordKey() const;
  bool isAgent() const;
  // The record is Italian (or of no country): its VAT number and tax code are tested.
  bool domestic() const;
  void setExitEnabled(bool on);
  bool exitEnabled() const;
  // The name box (and where it applies the second name line) opened for editing.
  void unlockName();
  // Writes a box's text into its bound column of the record.
  void writeBound(QWidget* box, const QVariant& value);
  QVariant lookupOther(const QString& column, const QString& value) const;

  void MaskEdBox16_Validate();
  void MaskEdBox8_Validate();
  void MaskEdBox5_LostFocus();
  void MaskEdBox53_Validate();
  void Combo4_Validate();
  void Command1_Click();
  void Command2_Click();

  bool nameChanged_ = false;
};

}  // namespace parties
