#pragma once
// The document import/export window "Import/Export Documenti". In editing mode the user
// chooses the direction (Option1 import, Option2 export) and a document kind (Combo1, the kinds
// of tbIE), creates and deletes layouts (GridCamp on DatCamp, tbDImEx), sets their options and
// builds their head and body fields (GridCampp on DatCampp, tbDImExx; GridCampp1 on DatCampp1,
// tbDImExx1) from the kind's catalogues (FlexTab head, FlexTab1 body). In run mode the user
// chooses a kind that has layouts (Combo11), a layout and a file.
//
// The window works on a year of its own (Combo2): its working date and year start as the
// session's and follow the year chosen, for the kind's tables; the session's stay as they are.
//
// The opener ApriImpExpDoc (editing flag, preselected kind, file name, main window) registers
// it under "Quattromilu" while it is open; the supplier orders open it in run mode on the
// confirmations and look for the order's confirmation file at once.

#include <QString>

#include "core/windows/designedwindow.h"
#include "exchange/dockinds.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace platform::ui {
class FlexGrid;
class SSTab;
class Tool;
}  // namespace platform::ui

namespace exchange {

class frmIEDoc : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmIEDoc(QWidget* parent = nullptr);
  ~frmIEDoc() override;

  QRadioButton* Option1 = nullptr;  // import
  QRadioButton* Option2 = nullptr;  // export
  QComboBox* Combo1 = nullptr;      // every kind (editing mode)
  QComboBox* Combo11 = nullptr;     // the kinds with layouts (run mode)
  QComboBox* Combo2 = nullptr;      // the year
  platform::db::DataControl* DatCamp = nullptr;
  platform::db::DataControl* DatCampp = nullptr;
  platform::db::DataControl* DatCampp1 = nullptr;
  platform::ui::DataGrid* GridCamp = nullptr;
  platform::ui::DataGrid* GridCampp = nullptr;
  platform::ui::DataGrid* GridCampp1 = nullptr;
  platform::ui::FlexGrid* FlexTab = nullptr;
  platform::ui::FlexGrid* FlexTab1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Text1 = nullptr;  // PATHH
  QLineEdit* Text2 = nullptr;  // CODICE_CF
  QTextEdit* Text3 = nullptr;  // the status of a run
  QPushButton* Command2 = nullptr;
  QCheckBox* CheckFile = nullptr;                 // CANCFILE
  QCheckBox* Check1 = nullptr;                    // SEPCAMP
  QCheckBox* Check2 = nullptr;                    // RISPNUM
  QCheckBox* Check22 = nullptr;                   // RISPNUMFOR
  QCheckBox* Check3 = nullptr;                    // MOVMAG
  QCheckBox* Check33 = nullptr;                   // MOVMAGORD
  QCheckBox* Check4 = nullptr;                    // STSCF
  QCheckBox* Check6 = nullptr;                    // SOSTAPIC
  QCheckBox* Check7 = nullptr;                    // TESTCORP
  QCheckBox* Check8 = nullptr;                    // SOLOART
  QCheckBox* Check9 = nullptr;                    // INTESTT
  QCheckBox* Check10 = nullptr;                   // CAUSMGLIB
  platform::ui::MaskEdBox* MaskEdBox1 = nullptr;  // SEPCAMPD
  platform::ui::MaskEdBox* MaskEdBox2 = nullptr;  // SEPDOC of the first head row
  QLabel* Label5 = nullptr;                       // "Separatore documento"
  platform::ui::SSTab* SSTab1 = nullptr;
  platform::ui::ToolBands* ActiveBarPrc = nullptr;

  // The tool of a number (3 new layout ... 8 run, 12 exit).
  platform::ui::Tool* toolNumber(int id) const;

  // Editing mode (true) or run mode, fixed at opening.
  void setMode(bool editing);
  bool editing() const { return editing_; }

  void Form_Initialize();
  void Combo1_Click();
  void Combo11_Click();
  void Combo2_Click();
  void QueryP(const QString& direction, const QString& tipoTabella);
  void DatCamp_MoveComplete();
  void fieldsMoved(bool head);
  void Check1_Click(bool byUser);
  void Check4_Click();
  void Command2_Click();
  // The tools.
  void CreaConfDoc();
  void CancConfDoc();
  void SelezioneFile();
  // Runs the current layout: exports a range of documents or imports the layout's file.
  void Esegue();
  void StampTracciatoDoc();
  void Aiuto();
  // The field editor.
  void AggCampoDoc(bool head, bool text);
  void AggCampoTestoDoc();
  void CampiObblig();
  void VerifCampiDoc();
  void ElabGrid1(bool head);
  void InvFlagCampo(bool head, int column);

  // The automatic run of the supplier-order confirmation: the confirmation file of `fileName`
  // (the order's number) in the documents folder, or the layout's own path, stored in the
  // layout; `fileName` comes back holding the path.
  void automaticRun(QString& fileName);

  // The staged documents of the current layout's kind: the staged-documents window shown
  // modally over this one; with `loadNow` -1 the layout's file is staged first.
  void Esegue1(int loadNow);
  void PreEsegue() { Esegue1(0); }

  // The kind chosen (-1 for none); the direction "I" or "E".
  int kind() const;
  QString direction() const;
  bool hasLayout() const;
  // The window's working date and two-digit year.
  QString dataLogin() const { return dataLogin_; }
  QString annoSuff() const { return annoSuff_; }
  // The kind's header table in the window's year ("" without a kind).
  QString headerTable() const;
  const MandatoryLists& mandatory() const { return mandatory_; }

 protected:
  void unload() override;

 private:
  void build();
  void toolClick(const QString& tool);
  void buildCatalogues();
  void showSeparatorOption();
  void writeLayout(const char* column, const QVariant& value);
  void reloadFields(bool head, bool last);
  platform::db::RecordsetPtr openFields(bool head, qlonglong layout);
  void addRow(const platform::db::RecordsetPtr& rows, const QString& campo, const QString& type,
              int length);
  void addSeparatorRow();
  void addNumberRow();
  void ElabGrid(bool head, int col, QVariant& value, bool& cancel);
  bool movmagord() const;
  platform::db::RecordsetPtr layouts() const;
  platform::db::RecordsetPtr fields(bool head) const;
  qlonglong layoutNumber() const;
  void savePending();

  platform::db::ConnectionPtr cn_;
  bool editing_ = true;
  bool showing_ = false;
  bool deleting_ = false;  // the layout list's Tag "X": its moves are not followed
  QString dataLogin_;
  QString annoSuff_;
  PseudoNames names_;
  MandatoryLists mandatory_;
};

// Registers the window "frmIEDoc" and its opener ApriImpExpDoc.
void registerDocumentWindow();

}  // namespace exchange
