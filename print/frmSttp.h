#pragma once
// The reports catalogue "Stampe Personalizzate": the company's user-defined reports (tbStamp of
// XIMPOSTAZ, the rows with TIPOSW 5) with their ordered parameter rows (tbStampp). A list and
// card window: tab "Elenco" lists the reports (GridSttp on DatSttp, the search box MaskEdBox4),
// tab "Scheda" shows the current report, locked in the lock registry while it is edited
// (BlockRdAdoTB; released, saving the card, by SBlockRdAdoTB when the list is chosen again or
// the window unloads), with its parameter grid GridSttpp on DatSttpp and the card toolbar
// ActiveBar21. The window toolbar ActiveBarPrc creates, deletes (the parameter rows and the
// report in one transaction), copies and runs reports (EsecStpPrs, then StampRpt) and opens
// the business-intelligence analyses.
//
// The opener ApriStampeVarie (shell) checks the right, builds StrAdo0 from GridSttp's fields,
// opens both data controls on XIMPOSTAZ and fills Combo2 with the report kinds (list 138);
// the window is registered as "frmSttp".

#include <QString>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace platform::ui {
class SSTab;
}

namespace print {

class frmSttp : public core::DesignedWindow, public core::ListWindow {
  Q_OBJECT

 public:
  explicit frmSttp(QWidget* parent = nullptr);
  ~frmSttp() override;

  platform::ui::ToolBands* ActiveBarPrc = nullptr;  // band "Principale"
  platform::ui::ToolBands* ActiveBar21 = nullptr;   // the card's parameter tools
  platform::ui::SSTab* SSTab1 = nullptr;            // "Elenco", "Scheda"
  platform::db::DataControl* DatSttp = nullptr;     // tbStamp
  platform::db::DataControl* DatSttpp = nullptr;    // tbStampp
  platform::ui::DataGrid* GridSttp = nullptr;       // the list
  platform::ui::MaskEdBox* MaskEdBox4 = nullptr;    // search by name
  platform::ui::MaskEdBox* MaskEdBox1 = nullptr;    // NOME
  QLineEdit* Text1 = nullptr;                       // FILERPT
  platform::ui::MaskEdBox* MaskEdBox2 = nullptr;    // DATA1
  platform::ui::MaskEdBox* MaskEdBox3 = nullptr;    // DATA2
  QComboBox* Combo2 = nullptr;                      // TIPOMOD, list 138
  QCheckBox* Check1 = nullptr;                      // SCHEDA
  QCheckBox* Check2 = nullptr;                      // DATESTAMP
  QCheckBox* Check3 = nullptr;                      // NOSTMPPRS
  QComboBox* Combo1 = nullptr;                      // RICNOM, list 11
  QComboBox* Combo3 = nullptr;                      // RICAG, list 11
  QComboBox* Combo4 = nullptr;                      // RICEST, list 11
  platform::ui::DataGrid* GridSttpp = nullptr;      // the parameter rows
  QLabel* Image1 = nullptr;

  QList<platform::db::DataControl*> dataControls() const override { return {DatSttp, DatSttpp}; }

  // The window's tools.
  void NuovaStampa();
  void Cancella();
  void Duplica();
  void Stampa();
  void BI();
  // The card's tools.
  void AddParam(const QString& type);  // "D", "F", "S", "P"
  void Modify();
  void CancellaParam();
  void Articoli();
  void FileReport();
  void Aiuto();

  // The parameter grid's year column (ANNO), whose cell button reverses it while editing.
  static constexpr int kYearColumn = 4;

  // -1 while the card's report is locked.
  int lockFlag() const { return lockFlag_; }

 protected:
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildList(QWidget* tab);
  void buildCard(QWidget* tab);
  void buildToolbars(class QBoxLayout* layout);
  void connectEvents();
  void SSTab1_Click(int tab);
  void Combo1234();
  void Combo1234_CC(QComboBox* combo, const QString& field);
  void Combo2_Click();
  void dateLeft(platform::ui::MaskEdBox* box);
  void search();
  void setWindowTools(bool on);
  void setEditing(bool on);
  void openParameterRows();
  void paramRowChanged();
  void paramAfterUpdate(int col);
  void paramButton(int col);
  bool hasReport() const;
  bool hasParamRow() const;
  qlonglong reportNumber() const;
  platform::db::RecordsetPtr reports() const;
  platform::db::ConnectionPtr lockConnection();
  void rereadList(bool last);
  // Adds a copy of the source report and of its parameter rows; false after a failure shown.
  bool copyReport(const platform::db::ConnectionPtr& cn, const platform::db::RecordsetPtr& source,
                  const platform::db::RecordsetPtr& rows);

  int lockFlag_ = 0;
  QString commandText_;
  QVariant bookmark_;
  platform::db::ConnectionPtr cn_;
  int shownTab_ = 0;
  bool switching_ = false;
  bool running_ = false;
};

// Registers the window's factory under "frmSttp" (core::registerForm).
void registerReportsCatalogue();

}  // namespace print
