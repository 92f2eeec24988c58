#pragma once
// The back-order row dialog frmDetRigBO: the back-order data of the current row of a job order
// ("3000") or job-order quote ("3001"), edited in place through the caller's rows recordset:
// the supplier, the supplier order that covers the row (RIFOF, its NUMERO_DOC), the delivery
// date, variants, position, notes, print flag and produced quantity. The frame " Back-Order "
// shows, read-only, the head of that supplier order (tbMovOF of MOVIMENT): supplier block,
// number and series, dates, conformity and fulfilled flag; nothing when RIFOF is 0 or the
// order is gone. While open it is registered as "Tremilaventi" (where the supplier picker
// writes the chosen supplier into its row); its Tag holds the caller's document code.
//
//   joborders::VisDettRigaBO(*this, QStringLiteral("3000"), DatMovv, editable);

#include <QDialog>

#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace docdialogs {
class DialogCaller;
}
namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace joborders {

class frmDetRigBO : public QDialog {
  Q_OBJECT

 public:
  explicit frmDetRigBO(QWidget* parent = nullptr);
  ~frmDetRigBO() override;

  platform::ui::ToolBands* ActiveBar21;
  platform::db::DataControl* DatMovv;  // the caller's rows
  platform::db::DataControl* DatOF;    // the supplier order of the row
  QLabel* LabelDescr;                  // "Riga di descrizione ..."
  QLineEdit* TextFor;                  // CODICE_CF
  QPushButton* Command1;               // the supplier button
  platform::ui::MaskEdBox* MaskRifOF;  // RIFOF
  platform::ui::MaskEdBox* MaskData;   // DATACONS
  platform::ui::MaskEdBox* MaskVar;    // VAR
  platform::ui::MaskEdBox* MaskVar1;   // VAR1
  platform::ui::MaskEdBox* MaskPos;    // POSIZIONE
  platform::ui::MaskEdBox* MaskNote;   // NOTE
  platform::ui::MaskEdBox* MaskNote1;  // NOTE1
  platform::ui::MaskEdBox* MaskTipp;   // TIPP
  platform::ui::MaskEdBox* MaskQta;    // QTAARTLAV
  QPlainTextEdit* TextNom;             // the order's supplier block
  QLineEdit* TextNumero;               // the order's NUMERO
  QLineEdit* TextBis;                  // NUMEROBIS
  QLineEdit* TextDataOF;               // DATA
  QLineEdit* TextConsOF;               // DATACONS
  QComboBox* ComboCnc;                 // CNC
  QCheckBox* CheckEvaso;               // RUNDOC

  // The row shown again and its supplier order loaded.
  void DisMask();
  void Command1_Click();
  // Closes the dialog as "Uscita", F2 and Esc do.
  void cancel();

  platform::db::RecordsetPtr header;  // the caller's header

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

// Opens the dialog modally on the current row of `rows` (nothing when there is none).
void VisDettRigaBO(docdialogs::DialogCaller& caller, const QString& code,
                   platform::db::DataControl* rows, bool editable);

// Registers the dialog's factory "frmDetRigBO".
void registerBackOrderDialog();

}  // namespace joborders
