#pragma once
// The withholding and carrier data "Ritenuta - Intra - Conai" of a customer, supplier or
// carrier: flags and values that do not fit on the counterparty's card, every box bound to
// the card's own recordset (DatCF), so that they go straight into its record. The card saves
// the record, except when "Con Prefattura" switches the open-item management off (saved at
// once). Closing it (tool, Esc, the close box) first ends the edit of the box that has the
// focus, so that its check runs and its value reaches the record, then hides it.

#include <QString>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

namespace docdialogs {
class DBList;
}

namespace parties {

class frmClientiRIC : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmClientiRIC(QWidget* parent = nullptr);
  ~frmClientiRIC() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatCF;
  platform::db::DataControl* DatCausRit;
  QCheckBox* Check1;
  QCheckBox* Check2;
  QCheckBox* Check3;
  QCheckBox* Check4;
  QCheckBox* Check5;  // RITENUTA
  QCheckBox* Check6;  // PREFATTURA
  QCheckBox* Check7;
  QCheckBox* Check8;
  QCheckBox* Check9;
  QCheckBox* Check10;
  QCheckBox* Check11;
  QCheckBox* Check14;  // VETTORE (suppliers and carriers)
  QCheckBox* Check15;
  QCheckBox* Check18;  // FATTRIEPC (customers)
  platform::ui::MaskEdBox* MaskEdBox1;
  platform::ui::MaskEdBox* MaskEdBox2;
  platform::ui::MaskEdBox* MaskEdBox3;
  platform::ui::MaskEdBox* MaskEdBox4;
  platform::ui::MaskEdBox* MaskEdBox7;
  platform::ui::MaskEdBox* MaskEdBox29;  // RTDATA
  platform::ui::MaskEdBox* MaskEdBox30;
  platform::ui::MaskEdBox* MaskEdBox31;
  platform::ui::MaskEdBox* MaskEdBox32;
  platform::ui::MaskEdBox* MaskEdBox42;  // VETTSPFIS
  platform::ui::MaskEdBox* MaskEdBox43;  // VETTSPPER
  docdialogs::DBList* DBCombo2;          // CODCAUSRIT
  QComboBox* Combo7;                     // RTSESSO
  QGroupBox* Frame4;                     // carrier
  QGroupBox* Frame5;                     // withholding
  QLabel* Picture1;

  // The set-up of the card's tool "Other": the caption, the columns of the kind (customers:
  // FATTRIEPC, the carrier frame and the Intrastat purchase flags inert; suppliers and
  // carriers: VETTORE, VETTSPFIS, VETTSPPER), every control by `editable`, unbound boxes
  // disabled, the causals listed (CONTAB) and the card's recordset `card` shown. False when
  // the causals did not open (reported); the caller then shows nothing.
  bool setUp(const QString& caption, bool customers, bool editable,
             const platform::db::RecordsetPtr& card);

  void Check5_Click();
  void Check6_Click();
  // Ends the edit of the box with the focus and hides the window (before any close).
  void commitAndHide();
  // A cancel: the window unloads.
  void cancel();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

// The tool "Other": the window set up on the card's recordset, shown modally and unloaded.
void VisDatiRitenuta(frmClientiRIC& window, const QString& caption, bool customers, bool editable,
                     const platform::db::RecordsetPtr& card);

}  // namespace parties
