#pragma once
// The attached-documents window: the attachment rows (tbDocc) of one record, with the
// commands that add a file made from a model or chosen on disk, open, delete and print the
// files, fill Word documents from the record, and the reference fields edited in the grid.
//
// DocAllegati opens it modally for one record, registered as "Duecento"; the main window's
// resource-models command opens it through the opener "ApriModelliRis" on the models list
// (TIPOSQL "AGMD"). The window keeps the area code in its Tag and the table, the kind code and
// the "all types" item as the properties RifTabDB, RifTabSQL and RifMsg.
//
// The Word commands come from the models area through the opener registry, each called with
// the window as its one argument (a QWidget*): "CompilaDati" ("Compila Dati"), "CompilaDatiSP"
// ("Compila SP") and "GestDoccModelli" ("Modelli"); "Stampa" calls the print engine's
// "DocStmpFile" (the list's recordset, -1 for all rows or 0 for the current one). A tool whose
// opener is not registered stays disabled.

#include <QString>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace platform::ui {
class Tool;
}

namespace office {

class frmGestDocc : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmGestDocc(QWidget* parent = nullptr);
  ~frmGestDocc() override;

  // Controls, with their designed names as objectName.
  platform::ui::ToolBands* ActiveBarDocc = nullptr;
  platform::ui::DataGrid* GridDocc = nullptr;
  platform::db::DataControl* DatDocc = nullptr;
  QLabel* LabelFile1 = nullptr;
  QLabel* Image1 = nullptr;
  QComboBox* Drive1 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox11 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox12 = nullptr;
  QRadioButton* Option4 = nullptr;  // "Tutti"
  QRadioButton* Option5 = nullptr;  // "Documento"
  QRadioButton* Option6 = nullptr;  // "Foglio Excel"
  QRadioButton* Option8 = nullptr;  // "Immagine"
  QRadioButton* Option7 = nullptr;  // "Disegno"
  QRadioButton* Option9 = nullptr;  // "Altro ..."
  QLineEdit* TextRif = nullptr;     // record key
  QLineEdit* TextRif1 = nullptr;    // second key
  QLineEdit* TextApri = nullptr;    // path chosen by "Allega Doc."

  // The window's state as its commands read it.
  int areaCode() const;  // the Tag's number (0 for the models list)
  QString RifTabDB() const;
  QString RifTabSQL() const;
  QString RifMsg() const;
  bool editable() const;
  // True while "Stampa", "Modelli" or "Compila SP" run: the current-row display waits.
  bool busy() const { return busy_; }
  void setBusy(bool on) { busy_ = on; }
  platform::db::RecordsetPtr list() const;
  platform::ui::Tool* tool(const QString& name) const;
  // The kind chosen in "Tipo Doc." (0 document ... 4 other) and its text.
  int kindIndex() const;
  QString kindText() const;
  // The text of "Tipo Alleg.".
  QString typeText() const;

  // The opening of DocAllegati after the list opened: keys, editable flag and tool states.
  void setRecord(int area, const QString& table, const QString& tiposql, const QString& key,
                 const QString& key2, bool editable, bool fillCommands);

  // The record condition of the list: TIPOSQL, the record key (NUMERO_DOC1 for area 5001)
  // and the narrowing of areas 204 and 3102, as SQL with quoted values.
  QString recordCondition() const;
  // Re-queries the list by the kind buttons and the type list, in `order`.
  void ElabVis(const QString& order);

  // Commands.
  void ActiveBarDocc_ToolClick(const QString& tool);
  void ActiveBarDocc_ComboSelChange(const QString& tool);
  void DocCmdNew();
  void deleteRows();
  void GridDocc_ButtonClick(int column);
  void GridDocc_HeadClick(int column);
  void GridDocc_DblClick();
  void DatDocc_MoveComplete();
  void Drive1_Change();
  // Fills "Tipo Alleg." from tbTipAll when it is empty (RifMsg first).
  void DocActComb();

 protected:
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Initialize();
  void buildToolbar();
  void buildGrid();
  void GridDocc_BeforeColUpdate(int column, const QVariant& oldValue, const QVariant& newValue,
                                bool& cancel);
  void GridDocc_AfterColEdit(int column);
  void printFiles();
  void runWordCommand(const QString& opener);
  void openCurrent();
  QString allegaFolder() const;
  QString columnField(int column) const;

  bool busy_ = false;
  bool editable_ = true;
  int kindIndex_ = 4;
};

// DocAllegati: opens the attached-documents window modally for one record: area code,
// database file (a designed path), table, TIPOSQL code, record key, second key, editable flag
// (given back). Returns when the window closed; a list that cannot be opened shows the
// error box of the opening and no window.
void DocAllegati(const QString& area, const QString& databaseFile, const QString& table,
                 const QString& tiposql, const QVariant& key, const QVariant& key2, bool& editable);

// ApriModelliRis: the main window's "Modelli Risorse", the resource models of CONTRATTI on
// this window, modal. 0 when the window was shown, -1 when not.
int ApriModelliRis();

// Registers the window "frmGestDocc", the opener "DocAllegati" (arguments as above) and the
// opener "ApriModelliRis".
void registerAttachmentsWindow();

}  // namespace office
