#pragma once
// The name-and-address dialog as the address-set driver VisAltreSedi sees it. The dialog itself
// ("frmClientiSA") belongs to the counterparty master data, which builds after this library: it
// registers its factory by name, and the driver reaches it through this interface after
// core::createForm("frmClientiSA"). Its controls keep their designed names; the concrete dialog
// makes them in its constructor with their design-time bindings (the second address of a
// master record) and the driver rebinds them for the chosen set.

#include <QString>

#include "docdialogs/headerdialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class MaskEdBox;
}

namespace docdialogs {

// The dialog's Tag of a master record's main address: the name, VAT and tax-code checks and
// the exit rules apply only under it.
inline const QString kMainAddressTag = QStringLiteral("Sede legale");
// The Tag of the second party as other destination or principal (the supplier picker's caller
// code depends on it).
inline const QString kOtherDestinationTag = QStringLiteral("Altra Destinazione o Mandante");
// The name-change tool of the toolbar.
inline const QString kNameChangeTool = QStringLiteral("Modif. Nom.");

class AddressDialog : public HeaderDialog {
  Q_OBJECT
 public:
  ~AddressDialog() override;

  platform::ui::MaskEdBox* MaskEdBox16 = nullptr;  // name
  platform::ui::MaskEdBox* MaskEdBox53 = nullptr;  // second name line
  platform::ui::MaskEdBox* MaskEdBox17 = nullptr;  // address
  platform::ui::MaskEdBox* MaskEdBox20 = nullptr;  // postcode
  platform::ui::MaskEdBox* MaskEdBox18 = nullptr;  // town
  platform::ui::MaskEdBox* MaskEdBox19 = nullptr;  // province
  platform::ui::MaskEdBox* MaskEdBox8 = nullptr;   // VAT number
  platform::ui::MaskEdBox* MaskEdBox5 = nullptr;   // tax code
  QLineEdit* Text1 = nullptr;                      // second telephone number
  QLineEdit* Text2 = nullptr;                      // second fax number
  QLineEdit* Text3 = nullptr;                      // contact person
  QLineEdit* Text5 = nullptr;                      // telephone
  QLineEdit* Text6 = nullptr;                      // fax
  QComboBox* Combo4 = nullptr;                     // site type; its Tag names the record's table
  QLabel* Label1 = nullptr;                        // Combo4's caption
  QCheckBox* Check1 = nullptr;                     // "Sede Amministrativa" of a document header
  QPushButton* Command1 = nullptr;                 // town picker
  QPushButton* Command2 = nullptr;                 // supplier picker

  // The dialog's Tag (the role of the shown set) and Combo4's Tag (the record's table).
  QString Tag() const;
  void setTag(const QString& tag);
  QString tableTag() const;
  void setTableTag(const QString& table);

  // The modal show over the caller's record (the activation's own work first).
  virtual void showModal() = 0;

 protected:
  AddressDialog(QWidget* parent, const QString& name, const QString& caption, const WaysOut& ways,
                const QStringList& tools);
};

}  // namespace docdialogs
