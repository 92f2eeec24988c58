#pragma once
// The business-intelligence window: the catalogue of predefined analyses (tbBI of DITTE), the
// filters the chosen analysis uses, and the run that copies the analysis's rows into its
// workbook (office/analyses.h), with the run log on the tab "Risultati ...".
//
// Business_Intelligence opens it once (FormAperti "Milledieci"): while it is open the main
// toolbar's "BI" tools of its band and of "zToolbar1" are disabled, and another call brings it
// to the front. Every caller's user needs the area right 1.

#include <QString>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class SSTab;
class Tool;
}  // namespace platform::ui

namespace office {

class frmStatBI : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmStatBI(QWidget* parent = nullptr);
  ~frmStatBI() override;

  // Controls, with their designed names as objectName.
  platform::ui::ToolBands* ActiveBar21 = nullptr;
  platform::ui::SSTab* SSTab1 = nullptr;
  platform::ui::DataGrid* GridBI = nullptr;
  platform::db::DataControl* DatBI = nullptr;
  platform::db::DataControl* DatCateg = nullptr;
  platform::db::DataControl* DatCateg1 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox12 = nullptr;  // title search (Tag "BI")
  platform::ui::MaskEdBox* MaskEdBox1 = nullptr;   // remark search (Tag "NOTE")
  QComboBox* Combo3 = nullptr;                     // year from
  QComboBox* Combo4 = nullptr;                     // year to
  QComboBox* Combo1 = nullptr;                     // month from
  QComboBox* Combo2 = nullptr;                     // month to
  platform::ui::MaskEdBox* MaskEdBox2 = nullptr;   // date from
  platform::ui::MaskEdBox* MaskEdBox4 = nullptr;   // date to
  QRadioButton* Opt1 = nullptr;                    // "Data Inizio Validità"
  QRadioButton* Opt2 = nullptr;                    // "Data Fine Validità"
  QComboBox* DBCombo5 = nullptr;                   // category
  QComboBox* DBCombo6 = nullptr;                   // subcategory
  QComboBox* DBCombo66 = nullptr;                  // second subcategory
  QComboBox* Combo5 = nullptr;                     // "Evaso"
  QLineEdit* Text29 = nullptr;                     // customer code
  QPushButton* Cmd31 = nullptr;                    // picks the customer
  QComboBox* Combo6 = nullptr;                     // price list
  QComboBox* Combo7 = nullptr;                     // document/row type
  QComboBox* Combo8 = nullptr;                     // row kind
  QCheckBox* Check1 = nullptr;                     // "Fatture Vendita"
  QCheckBox* Check2 = nullptr;                     // "Fatture Accompagnatorie"
  QLabel* Label11 = nullptr;
  QLineEdit* Text3 = nullptr;  // document number "Rif. Doc.to"
  QCheckBox* Check3 = nullptr;
  QPlainTextEdit* Text2 = nullptr;  // the row's query text PAR_SQL1
  QLineEdit* PathNameFile = nullptr;
  QPlainTextEdit* Text1 = nullptr;  // run log
  QPushButton* Command1 = nullptr;  // opens the workbook
  QPushButton* Command2 = nullptr;  // opens the BI guide
  QLabel* Label1 = nullptr;
  QLabel* Image1 = nullptr;

  platform::ui::Tool* tool(const QString& name) const;
  platform::ui::Tool* toolById(int id) const;
  // The analysis number of the current row (0 without one).
  int analysisNumber() const { return analysis_; }
  // The current catalogue row's column, a null QVariant without a row.
  QVariant rowValue(const QString& column) const;
  platform::db::RecordsetPtr catalogue() const;
  // Appends a line to the run log (a line break first), and lets the window paint it.
  void logLine(const QString& text);
  // The workbook path of the current row: PathCondivisa + PATHH without its first character,
  // trimmed (a designed path).
  QString workbookPath() const;

  // The designed events and procedures.
  void Form_Load();
  void ElabOpt1234();
  void VerSql(platform::ui::MaskEdBox* field);
  void ActiveBar21_ToolClick(const QString& tool);
  void ActiveBar21_ComboSelChange();
  void Check3_Click();
  void SSTab1_Click();
  void Command1_Click();
  void Cmd31_Click();
  void DBCombo_Click(QComboBox* combo);
  void Combo4_Click();
  void printLog();
  // Saves the edited query text of the row when it is one join clause; false (and a message)
  // otherwise.
  bool savePar_SQL1();

 protected:
  void unload() override;
  void activate() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildToolbar();
  void buildGrid();
  void GridBI_BeforeColUpdate(int column, const QVariant& newValue, bool& cancel);
  void GridBI_AfterColUpdate(int column);
  void showQueryText();
  QString swCondition(int entry) const;

  int analysis_ = 0;
};

// Business_Intelligence: opens the window (or brings it to the front): the owner (null: the
// main window), the edition caption, a document number, a counterparty code, a condition on
// tbBI and a preset year. 0 when the window was shown, -1 otherwise.
int Business_Intelligence(QWidget* owner, const QString& caption, const QString& documentNumber,
                          const QString& counterparty, const QString& filter, const QString& year);

// The characters typed into a masked box: its text without literals, prompts and blanks.
QString maskDigits(const platform::ui::MaskEdBox* box);

// True when `text` is empty or one join clause that the analysis of invoice rows may put into
// its query: it begins with a join keyword and holds no statement separator, no comment, no
// second join or statement, no statement that writes; quotes and parentheses closed.
bool isSingleJoinClause(const QString& text);

// Registers the window "frmStatBI" and the opener "Business_Intelligence".
void registerBiWindow();

}  // namespace office
