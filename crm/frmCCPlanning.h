#pragma once
// The contact planning window "Planning": a tree of the contacts of one contact list, grouped
// by town or by postcode, filled by a search or by one of the four lists (lost contacts,
// to-do list, scheduled contacts, alarms); beside it the selected contact with its history,
// and under it the plan table of a tour of visits.
//
// The window's Tag names the contact list; its number (TIPOTAB) is the position of the combo
// tool "Tabella". DatF holds the contacts the tree was built from, then the selected contact;
// DatT the rows of the plan table shown in GridT; DatData the selected contact's history.
//
// Tree nodes: a main node has the tag "Y" and the key "X" + its running number right-aligned
// in three characters (" X 1" is "X  1"), so that a tree holds at most 99 main nodes; a
// contact node has no tag, the contact's name as text and its parent's key + CODICE as key.
// The key is the item's data Qt::UserRole, the tag Qt::UserRole + 1, the picture numbers
// (normal, selected) Qt::UserRole + 2 and + 3.
//
// Toolbars (band "Principale"): ActiveBarPrc Condizione (combo), Tabella (combo), Ricerca,
// Persi, ToDoList, Schedulato (check tools), Tabella Plan (combo), Uscita; ActiveBar31 by tool
// number Modifica (0), Varie (1), Vincoli (2), Statistiche (3), Condiz. (4); ActiveBar32
// Email (0), Doc.to (1), Meeting (2). Registered in FormAperti as "Seicentound" while open.

#include <QColor>
#include <QDate>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "crm/frmCCAreaStat.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::ui {
class Tool;
}

namespace crm {

class frmCCPlanning : public core::DesignedWindow,
                      public core::ListWindow,
                      public StatisticsCaller {
  Q_OBJECT

 public:
  explicit frmCCPlanning(QWidget* parent = nullptr);
  ~frmCCPlanning() override;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::ToolBands* ActiveBar31;
  platform::ui::ToolBands* ActiveBar32;
  platform::db::DataControl* DatF;
  platform::db::DataControl* DatT;
  platform::db::DataControl* DatData;
  QTreeWidget* TreeView1;
  platform::ui::DataGrid* GridData;
  platform::ui::DataGrid* GridT;
  QGroupBox* Frame1;  // " Dati Anagrafici "
  QPlainTextEdit* TextNom;
  QLineEdit *Text1, *Text2, *Text3, *Text5, *Text6, *Text7, *Text8, *Text9;
  QPlainTextEdit* Text4;                  // NOTE
  platform::ui::MaskEdBox* MaskEdBox18;   // DATARICH
  platform::ui::MaskEdBox* MaskEdBox122;  // company search
  platform::ui::MaskEdBox* MaskEdBox12;   // activity search
  QCheckBox *Check1, *Check2, *Check3, *CheckOrd;
  QRadioButton *OptMem1, *OptMem2;
  QPushButton *Command1, *Command2, *Command3, *Command5, *Command6, *Command7, *Command8;
  QLabel *Label3, *Label4;
  // The tree's pictures by number: 1 and 2 contacts, towns and postcodes; 3 to-do headings; 4
  // weeks; 5 alarms.
  QList<QIcon> ImageList1;

  // The condition of the last confirmed search; empty until a search is made.
  QString CndSQL;

  QList<platform::db::DataControl*> dataControls() const override { return {DatF, DatT, DatData}; }

  // The contact list (the window's Tag) and its number (the Tabella tool's position).
  QString currentList() const;
  int listNumber() const;
  // DatF stands on a contact.
  bool hasContact() const;
  platform::ui::Tool* tool(const QString& name) const;
  platform::ui::Tool* contactTool(const QString& name) const;
  platform::ui::Tool* historyTool(const QString& name) const;

  // StatisticsCaller: the list and the selected contact's code.
  int statisticsList() const override { return listNumber(); }
  qlonglong statisticsContact() const override;

  // The tree (crm/planningtree.cpp).
  void ElabTree(bool log, bool show);
  void TreeView1_NodeClick(QTreeWidgetItem* node);
  // A main node's key: "X" + the number right-aligned in three characters.
  static QString mainKey(int number);
  // The group column of the trees: LOCALITA, or CAP when Condizione is on its second item.
  QString groupField() const;
  QString groupOrder() const;
  void ElabNom();
  void GrigliaDati(int list, qlonglong code);
  void ManageGriglia();
  void showName();

  // The lists (crm/planninglists.cpp).
  void Sekk();
  void LostNomin(bool on);
  void ToDoList(bool on);
  void Scheduled(bool on);
  void Check1_Click();
  void ElabVincoli();

  // The plan tables (crm/planningplan.cpp).
  void ActiveBarPrc_ComboSelChange(const QString& name);
  void TreeView1_DblClick(QTreeWidgetItem* node);
  void GridT_HeadClick(int column);
  void GridT_DblClick();
  void Check3_Click();
  // The plan print and the mapping export of the plan rows.
  void Command2_Click();
  void Command1_Click();
  // The position of the Tabella Plan choice and the table it shows (tbXXTmp for "<ALL>").
  int planChoice() const;
  QString planTable() const;

  // The edit mode and the history (crm/planningedit.cpp).
  void Modd(bool on);
  // A history row of the selected contact: `mode` is the grid column typed into (4: the
  // description) or 0; `kind` its TIPO.
  void InsRecData(int mode, const QString& kind, const QString& description);
  void GridData_ButtonClick();
  void GridData_DblClick();
  void EmailDocto(int kind);
  void MaskEdBox122_LostFocus();
  void MaskEdBox12_LostFocus();

  // The commercial conditions and the meeting dialogs (crm/planningdialogs.cpp, crm/frmCCPlann.h).
  void CondizComm(bool editing);
  void MeetingDialog(bool editing);

  // The enabling rules.
  void ElabOnOff(int mode, bool busy);
  void ElabOnOff0(bool on);
  void TToolbar_Second(bool on);
  void OptMem12(int mode, bool visible);
  void Check2_Click();
  void ActiveBarPrc_ToolClick(const QString& name);
  void ActiveBar31_ToolClick(const QString& name);
  void ActiveBar32_ToolClick(const QString& name);
  // -1 while the contact row is locked for the edit mode.
  int lockFlag() const { return Bloccato; }

  // The working date and the bounds of the lists' periods.
  static QDate workingDate();
  // A date as the ISO text that the ZDATE function of the queries compares.
  static QString isoLiteral(const QDate& date);
  // The date value of a stored date column in a query.
  static QString dateValue(const QString& column);

 protected:
  void unload() override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildDetail(QWidget* detail);
  void connectDetail();
  void connectHistory();
  void connectPlan();
  // The plan grid's statement over `table` in `order`, and DatT reopened on one.
  QString planStatement(const QString& table, const QString& order) const;
  void reopenPlan(const QString& sql);
  // The contact row read again for a dialog without a lock (its command text kept), and the
  // window's view of it given back.
  bool readContactUnlocked(QString& command);
  void showContactAgain(QString& command);
  // A node of the tree: the key, text, pictures and tag as the window reads them.
  QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                           int image, int selected, const QString& tag = QString());
  QTreeWidgetItem* findNode(const QString& key) const;
  // DatF reloaded on `sql` (QueryDB2); the position of its first row saved.
  void reopenContacts(const QString& sql);
  // Expands the first node, selects the second and clicks the first (the lists).
  void showFirstNode(bool selectSecond, bool clickFirst);
  // The list builders' box of message 9 with the counts.
  static void boundReached(int mainNodes, int secondary);
  static QString counts(int mainNodes, int secondary);
  void setHistoryColour(const QColor& colour);
  // Enables a tool unless it is held off while the window it opens is not there.
  static void setTool(platform::ui::Tool* t, bool on);

  QVariant Segnalibro;
  int Bloccato = 0;
  QString TestoCmd;
  platform::db::ConnectionPtr ConnBlocco;
  QString lastContactKey_;
};

// Registers the window "frmCCPlanning".
void registerPlanningWindow();
// Registers its opener "ApriPlanning" (the main window's "Planning").
int ApriPlanning();
void registerPlanningOpener();

}  // namespace crm
