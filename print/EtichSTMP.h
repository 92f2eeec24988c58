#pragma once
// The label window "Stampa Etichette": the user chooses a label layout and a label paper,
// the records to print (one counterparty, an SQL selection, an article condition, the work
// list, or the rows of one document), the number of labels, the printer and the print
// options, then previews (F7) or prints (F8) the labels through the label run
// (print/labelrun.h), which reads the window through print::LabelWindow.
//
// ElabEtcStmp opens it for a caller with the caller's records: the article window (code 3,
// the current article), the order window (6 customer order, 7 supplier order) and the
// job-order window (3000 job order, 3001 job-order quote) with the document's rows. It loads
// the layouts that fit the caller and refills this workstation's article work list from the
// caller's rows; another workstation's list is never touched.
//
//   auto* w = new print::EtichSTMP(main);
//   print::ElabEtcStmp(*w, 7, orderRows, main, core::DizionMsg(1281));

#include <QString>
#include <QStringList>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"
#include "print/labelrun.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class MaskEdBox;
class Tool;
class ToolBands;
}  // namespace platform::ui

namespace print {

class EtichElencoA;

class EtichSTMP : public core::DesignedWindow, public LabelWindow {
  Q_OBJECT
 public:
  explicit EtichSTMP(QWidget* parent = nullptr);
  ~EtichSTMP() override;

  QGroupBox* Frame1;  // " Scelta Configurazioni "; its Tag keeps the caller's code
  QComboBox* Combo1;  // paper code
  platform::ui::MaskEdBox* MaskEdBox1;  // DESCRCONF of the paper (DatCarta)
  QComboBox* Combo3;                    // layout code
  platform::ui::MaskEdBox* MaskEdBox8;  // DESCRCONF of the layout (DatEtic)
  QLineEdit* Text2;                     // database of the records
  QLineEdit* Text6;                     // kind 4: TBFILE
  QComboBox* Combo2;                    // printer box
  QLabel* Label6;                       // "Quantità"
  platform::ui::MaskEdBox* MaskEdBox2;  // copies
  platform::ui::MaskEdBox* MaskEdBox3;  // document number
  QLineEdit* Text1;                     // SQL statement
  QLineEdit* Text3;                     // one counterparty's code
  QPushButton* Command3;                // one record or an article condition
  QPushButton* Command4;                // "Elenco"
  QLineEdit* Text4;                     // first label row
  QLineEdit* Text5;                     // first label column
  QCheckBox* Check1;                    // "Stampa Elenco"
  QCheckBox* Check2;                    // "Solo Articoli" (SOLOART)
  QCheckBox* Check3;                    // "Stampa Allegato" (STMPALL)
  QCheckBox* Check4;                    // "Stampa Fronte/Retro" (STMPFR)
  QCheckBox* Check5;                    // "Pausa per ogni etichetta stampata ..."
  QGroupBox* Frame2;                    // " Risultati elaborativi di stampa "
  QLabel* Label13;
  QLabel* Label14;
  QLabel* Label15;
  QLabel* LabelCheck;
  QLabel* Label4;
  QLabel* Barcode1;
  QLabel* Image1;
  // Band "Principale": 0 "Orientamento", 4 "RC", 3 "Proprietà", 6 "Info Etichetta",
  // 1 "Anteprima", 2 "Stampa", 5 "Uscita".
  platform::ui::ToolBands* ActiveBarPrc;
  platform::db::DataControl* DatEtic;
  platform::db::DataControl* DatEticc;
  platform::db::DataControl* DatCarta;
  platform::db::DataControl* DatBC;

  platform::ui::Tool* tool(const QString& name) const;
  // The caller's code kept in Frame1's Tag.
  int callerCode() const;
  // The TIPODB of the current layout (-1 without one).
  int layoutKind() const;
  // The work list window while it is shown (Command4), else null.
  EtichElencoA* listWindow() const { return list_; }

  // Handlers.
  void Form_Activate();
  void Combo1_Click();
  void Combo2_Click();
  void Combo3_Click();
  void Check4_Click();
  void Command3_Click();
  void Command4_Click();
  void MaskEdBox2_LostFocus();
  void MaskEdBox3_LostFocus();
  void Orientamento_Click();
  void RC_Click();
  void Proprieta_Click();
  void InfoEtichetta_Click();
  void Anteprima();
  void Stampa_Click();

  // print::LabelWindow
  QWidget* labelWidget() override { return this; }
  platform::db::RecordsetPtr layoutRow() override;
  platform::db::RecordsetPtr layoutFields() override;
  platform::db::RecordsetPtr paperRow() override;
  platform::db::RecordsetPtr barcodeRows() override;
  QString printerBoxText() const override;
  int printerBoxIndex() const override;
  bool previewRunning() const override { return preview_; }
  QString copiesText() const override;
  void setCopiesText(const QString& text) override;
  QString documentText() const override;
  void selectDocumentBox() override;
  QString sqlText() const override;
  QString codeText() const override;
  QString databaseText() const override;
  QString firstRowText() const override;
  QString firstColumnText() const override;
  bool optionChecked(int check) const override;
  void setDuplexTip(const QString& tip) override;
  bool landscapePressed() const override;
  void setStatus(const QString& text) override;
  void setCounters(const QString& records, const QString& labels, const QString& pages) override;

 protected:
  void activate() override;
  void keyPressEvent(QKeyEvent* event) override;
  void unload() override;

 private:
  friend void ElabEtcStmp(EtichSTMP&, int, const platform::db::RecordsetPtr&, QWidget*,
                          const QString&);
  void savePendingLayout();
  void runTool(const QString& name);
  bool hasLayout() const;
  bool jobOrderCaller() const;
  platform::db::ConnectionPtr cn_;
  QStringList drivers_;
  int savedDuplex_ = 0;
  bool activated_ = false;
  bool preview_ = false;
  EtichElencoA* list_ = nullptr;
};

// Opens the label window for a caller (code 3, 6, 7, 3000 or 3001) with its records (the
// article, or the document's rows with NUMERO_DOC, SQZ, NUMERO, CODICE, DESCRIZION,
// QUANTITA1 and RUN) and shows it modeless with `caption`. With no layout for the caller:
// message 28 and the window is unloaded.
void ElabEtcStmp(EtichSTMP& window, int code, const platform::db::RecordsetPtr& records,
                 QWidget* main, const QString& caption);

// Registers the window "EtichSTMP", the work list window and the opener "ElabEtcStmp"
// (arguments: code, records, main window, caption; a new window is made and deleted when it
// closes).
void registerLabelWindows();

}  // namespace print
