#pragma once
// The accounting data dialog frmPrdPODC ("Dati Contabili") on a document header or on a
// customer or supplier record: VAT rate and forced rate, accounting causal, counter-account,
// currency and exchange rate, Intra causal, exemption declaration, CONAI exemption, charges,
// advance, allowance and deposit, and the accounting flags. Its "Banca" tool opens the bank
// dialog on the same record. The dialog edits the caller's record in place (its DatMov shows
// the caller's header recordset) and marks its caption " +++" when the caller must
// recalculate.
//
// Choosing a VAT rate on a document rewrites the rate of every row of the caller's rows
// recordset (after question 1007) in one transaction: a row that cannot be saved rolls every
// row back, shows the error box and adds no mark.

#include <QDialog>
#include <QString>

#include "docdialogs/headerdialog.h"
#include "platform/db/fwd.h"

class QCheckBox;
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

namespace docdialogs {

class DialogCaller;
class DBList;

class frmPrdPODC : public HeaderDialog {
  Q_OBJECT

 public:
  explicit frmPrdPODC(QWidget* parent = nullptr);
  ~frmPrdPODC() override;

  // Shows the accounting causal's text of the number in Text5 in Text6 (empty for 0 or an
  // unknown causal).
  void ElabCausCont();

  // The driver's rules before the record is shown (enable sweep, bindings by type, vrf):
  // `rowCount` is the caller's row count, `newRecord` its new-record mode.
  void applyRules(int type, bool enabled, long rowCount, bool newRecord,
                  const platform::db::RecordsetPtr& header);
  // With the caller's record shown: the causal's text and the Intra causal's rule.
  void showRecord(bool enabled);

  // Lookups: VAT rates, Intra causals, accounting causals.
  platform::db::DataControl* DatAlq;
  platform::db::DataControl* DatIntra;
  platform::db::DataControl* DatCaus;

  DBList* DBCombo4;                       // VAT rate (TIPO of the rates, bound on CODICE_IVA)
  DBList* DBCombo6;                       // Intra causal (XXX, bound on CODICE)
  QLineEdit* Text1;                       // ALIQCOD
  QLineEdit* Text2;                       // PERC_IVA
  QLineEdit* Text3;                       // PERC_IND
  QLineEdit* Text5;                       // NUMCAUS
  QLineEdit* Text6;                       // the causal's text
  QLineEdit* Text24;                      // DICHESEN
  QCheckBox* Check13;                     // FORZALIQ
  QCheckBox* Check69;                     // NOMOVMAG
  QCheckBox* Check7;                      // CEE
  QCheckBox* Check1;                      // ESTERO
  QCheckBox* Check5;                      // RITENUTA
  QCheckBox* Check4;                      // GESTPART
  QCheckBox* Check6;                      // INSVALART or AUTOFATT, by type
  QCheckBox* Check8;                      // VIRT_CHECK
  QCheckBox* Check15;                     // RBCUMUL
  QCheckBox* Check2;                      // "creato da DDT": no type uses it
  QCheckBox* Check3;                      // "Ratei/Risconti": no type uses it
  QCheckBox* Check9;                      // hidden
  platform::ui::MaskEdBox* MaskEdBox25;   // PCPART
  platform::ui::MaskEdBox* MaskEdBox350;  // VALUTA
  platform::ui::MaskEdBox* MaskEdBox351;  // CAMBIO
  platform::ui::MaskEdBox* MaskEdBox1;    // DATADICHESEN
  platform::ui::MaskEdBox* MaskEdBox38;   // ESENCONAI
  platform::ui::MaskEdBox* MaskEdBox26;   // BOLLI
  platform::ui::MaskEdBox* MaskEdBox31;   // INCASSO
  platform::ui::MaskEdBox* MaskEdBox32;   // VARIE
  platform::ui::MaskEdBox* MaskEdBox3;    // SPEDIZ
  platform::ui::MaskEdBox* MaskEdBox34;   // IMBALLO
  platform::ui::MaskEdBox* MaskEdBox35;   // ACCONTO
  platform::ui::MaskEdBox* MaskEdBox36;   // ABBUONO
  platform::ui::MaskEdBox* MaskEdBox4;    // CAPARRA
  platform::ui::MaskEdBox* MaskEdBox5;    // DATACAP
  QPushButton* Command1;                  // currency
  QPushButton* Command2;                  // counter-account
  QPushButton* Command3;                  // not used
  QLabel* Picture1;
  QLabel* Label38;  // "% Esen. Co.Na.I."
  QLabel* Label6;   // "Causale Intra"

  // The handlers, by their designed names.
  void DBCombo4_Click();
  void DBCombo6_Click();
  void Check13_Click();
  void Check4_Click();
  void Command1_Click();
  void Command2_Click();

 protected:
  void toolClicked(const QString& tool) override;

 private:
  void Form_Initialize();
  void chargeLeft(platform::ui::MaskEdBox* box);
  void numberLeft(platform::ui::MaskEdBox* box);
  // Rewrites the VAT rate of the caller's rows to the rate the lookup stands on.
  void rewriteRowRates();
};

// The driver of the accounting dialog on the caller's header (a document's, or a customer's
// or supplier's record with 50 and 51). 0 when the dialog was shown.
int VisDatiCont(DialogCaller& caller, int type, const platform::db::RecordsetPtr& header,
                int rowCount, bool enabled);

}  // namespace docdialogs
