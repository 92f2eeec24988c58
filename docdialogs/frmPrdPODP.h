#pragma once
// The commercial conditions dialog frmPrdPODP ("Condizioni Commerciali") on a document header
// or on a customer or supplier record: price list and price mode, discounts and
// multiplication factor, payment term, agents, goods group, conformity code, references and
// annotations, and for customers and suppliers the excluded payment months and the document
// kinds left out of the batch runs. It edits the caller's record in place and marks its
// caption " +++" when the caller must recalculate. While it is open it is the window
// registered as "Duecento", into whose record the goods-group picker writes.

#include <QString>

#include "docdialogs/headerdialog.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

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

class frmPrdPODP : public HeaderDialog {
  Q_OBJECT

 public:
  explicit frmPrdPODP(QWidget* parent = nullptr);
  ~frmPrdPODP() override;

  // The window 15000 twips wide while "Annotaz" is checked, else (and always with `narrow`,
  // which unchecks "Annotaz") 10260 twips; centred across the screen when it changes.
  void SettaDim(bool narrow);
  // Shows the record's excluded months in the two month lists.
  void ElabCombo89x();
  // Writes the month chosen in list "1" or "2" into MESIESCL1 or MESIESCL2 (the blank entry:
  // null) and moves to its day box.
  void ElabCombo89(const QString& list, QComboBox* months, platform::ui::MaskEdBox* day);

  // The driver's rules 1 to 16 before the record is shown; `header` is the caller's record.
  void applyRules(int type, bool enabled, long rowCount, bool newRecord,
                  const platform::db::RecordsetPtr& header);

  void DBCombo2_Click();
  void Option1_Click();
  void Option2_Click();
  void Check12_Click();
  void Command13_Click();

  platform::db::DataControl* DatPagam;
  platform::db::DataControl* DatAgenti;
  QComboBox* Combo2;                     // PREZZ_LIST
  QCheckBox* Check12;                    // ULTVEND
  QRadioButton* Option1;                 // mark-up (RICARSCON 0)
  QRadioButton* Option2;                 // discount (RICARSCON 1)
  platform::ui::MaskEdBox* MaskEdBox17;  // FATMLT
  platform::ui::MaskEdBox* MaskEdBox2;   // SCONTO
  platform::ui::MaskEdBox* MaskEdBox33;  // SCONTO1
  platform::ui::MaskEdBox* MaskEdBox1;   // FATTMAGG
  DBList* DBCombo2;                      // payment term
  QLineEdit* Text7;                      // CODICE_PAG
  DBList* DBComboAg1;                    // CODICE_AG
  DBList* DBComboAg2;                    // CODICE_AG1
  QLineEdit* Text3;                      // GRUPPO_MRC
  QPushButton* Command13;                // goods group
  QComboBox* Combo5;                     // CNC
  platform::ui::MaskEdBox* MaskEdBox5;   // RIFVSOFF
  platform::ui::MaskEdBox* MaskEdBox6;   // RIFVSDDT
  platform::ui::MaskEdBox* MaskEdBox4;   // ANNOTAZ
  platform::ui::MaskEdBox* MaskEdBox40;  // RIFERIM
  platform::ui::MaskEdBox* MaskEdBox41;  // NOTE
  platform::ui::MaskEdBox* MaskEdBox42;  // NOTE1
  platform::ui::MaskEdBox* MaskEdBox7;   // M.R.N., never bound
  QComboBox* Combo8;                     // MESIESCL1
  QComboBox* Combo9;                     // MESIESCL2
  platform::ui::MaskEdBox* MaskEdBox3;   // GGSCAD1
  platform::ui::MaskEdBox* MaskEdBox44;  // GGSCAD2
  platform::ui::MaskEdBox* MaskEdBox45;  // GGPIU
  QGroupBox* Frame2;                     // instalments, never bound
  QGroupBox* Frame3;                     // " Documenti Esclusi (Nardel) "
  QCheckBox* Check7;                     // ESCLFV
  QCheckBox* Check10;                    // ESCLFA
  QCheckBox* Check8;                     // ESCLRF
  QCheckBox* Check11;                    // ESCLDT
  QCheckBox* Check9;                     // ESCLSF
  QCheckBox* Check1;                     // "No scadenze in stampa documento"
  QCheckBox* Check2;                     // "BLOCCATO"
  QLabel* Label8;                        // excluded months and days
  QLabel* Label9;                        // "++ giorni"
  QLabel* Label5;                        // offer reference
  QLabel* Label6;                        // delivery-note reference
  QLabel* Label4;                        // annotations
  QLabel* Label15;                       // conformity
  QLabel* Label16;                       // agents
  QLabel* Image1;

 protected:
  void activate() override;
  void unload() override;
  void toolClicked(const QString& tool) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Initialize();
  void discountLeft(platform::ui::MaskEdBox* box);
  void MaskEdBox17_LostFocus();
  void Text7_DblClick();
  void Text3_DblClick();
  void agentCleared(DBList* combo, const QString& column);
  void agentChosen(DBList* combo, const QString& column, const QString& section);
  // The counterparty whose last sale prices go: CODICE of a customer or supplier record,
  // CODICE_CF of a document header.
  QVariant lastSalesParty();
};

// The driver of the commercial conditions dialog on the caller's header (a document's, or a
// customer's or supplier's record with 50 and 51). 0 when the dialog was shown.
int VisCondComm(DialogCaller& caller, int type, const platform::db::RecordsetPtr& header,
                int rowCount, bool enabled);

}  // namespace docdialogs
