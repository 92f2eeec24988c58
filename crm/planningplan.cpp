// The plan tables of the planning window: the three choice tools, the copy of a contact from
// the tree into the plan table, the plan grid's rules, and the link that makes the history
// follow the plan grid.

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTreeWidget>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/windows/grids.h"
#include "crm/frmCCAreaMnt.h"
#include "crm/frmCCPlanning.h"
#include "crm/management.h"
#include "crm/schema.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "print/stamprpt.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Works on the two plan tables, tbXTemp and tbXTempp, and on the grid GridT, which shows one of
// them or both joined. The Tabella Plan choice decides which, and planTable turns it into the
// table name used for copying, sorting, emptying and printing. A double click in the tree copies a
// contact into the chosen plan; the grid reads DatT, which reopenPlan sets to a new statement.
// Check3 ties the history grid to the plan, Command2 prints the plan and Command1 hands its rows
// to EstrMapApp. connectPlan joins the controls to these handlers.
const QColor kPlanColours[] = {QColor(255, 255, 192), QColor(255, 224, 192), QColor(230, 237, 255)};
const QColor kPlanHistoryColour(230, 237, 255);
// Index of the joined choice, and also the last index of kPlanColours, which is why the colour
// lookups are limited to it.
constexpr int kAllPlans = 2;

// One key for a contact of a list in the plan print: the list number and the contact's code,
// which join a plan row with its history rows.
QString planContactKey(const char* codeColumn) {
  // The list number goes above the nine lowest digits: list 2 with code 345 gives 2000000345. Keys
  // stay distinct as long as codes are below 1000000000. The cast is needed because list 3 already
  // passes the 32-bit range.
  return QStringLiteral("CAST(TIPOTAB AS BIGINT) * 1000000000 + ") + QLatin1String(codeColumn) +
         QStringLiteral(" AS RIFNOM");
}

// Base colours the background of grids and Button that of button-like controls, so one call serves
// both. Starting from the widget's own palette keeps its other colours.
void paint(QWidget* w, const QColor& colour) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::Base, colour);
  palette.setColor(QPalette::Button, colour);
  w->setPalette(palette);
}

}  // namespace

int frmCCPlanning::planChoice() const { return tool(QStringLiteral("Tabella Plan"))->listIndex(); }

QString frmCCPlanning::planTable() const {
  const int choice = planChoice();
  // Any index other than 1 and 2, a negative one included, falls to tbXTemp.
  return choice == 1           ? QStringLiteral("tbXTempp")
         : choice == kAllPlans ? QStringLiteral("tbXXTmp")
                               : QStringLiteral("tbXTemp");
}

QString frmCCPlanning::planStatement(const QString& table, const QString& order) const {
  // StrAdo0 also serves the contact queries, so the plan's own columns are added here. The result
  // must list the same columns as the statement on which ApriPlanning first opens DatT, as one
  // grid shows both.
  return QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(", FORZORD, FORZORD1, TIPOTAB, SQZ") +
         QStringLiteral(" FROM ") + table + QStringLiteral(" ORDER BY ") + order;
}

void frmCCPlanning::reopenPlan(const QString& sql) {
  QString statement = sql;
  QString none;
  core::QueryDB2(DatT, QString(), statement, none);
}

void frmCCPlanning::ActiveBarPrc_ComboSelChange(const QString& name) {
  ui::Tool* combo = tool(name);
  if (!combo || combo->listIndex() < 0) return;
  // The Tabella choice shows the lists' names; the window works on the list's table.
  const QString chosen = name == QLatin1String("Tabella") ? contactLists().value(combo->listIndex())
                                                          : combo->listItem(combo->listIndex());
  // Choosing the list already in use changes nothing and asks for no new search.
  if (chosen.compare(currentList(), Qt::CaseInsensitive) == 0) return;
  ui::Hourglass wait;
  QString step;
  try {
    if (name == QLatin1String("Condizione") || name == QLatin1String("Tabella")) {
      // Both choices are off in the edit mode: no lock is involved.
      tool(QStringLiteral("Ricerca"))->setChecked(true);
      contactTool(QStringLiteral("Modifica"))->setChecked(false);
      // The tag carries the table name of the list; ApriPlanning starts it at tbXContacts.
      if (name == QLatin1String("Tabella")) ui::SetTag(this, chosen);
      return;
    }
    // ApriPlanning sets the choice tools to their first entry before it fills StrAdo0; a change
    // handled at that moment would have no columns to select.
    if (name != QLatin1String("Tabella Plan") || StrAdo0.isEmpty()) return;
    const int choice = combo->listIndex();
    paint(GridT, kPlanColours[std::min(choice, kAllPlans)]);
    // The joined table is only read.
    GridT->setAllowUpdate(choice != kAllPlans);
    if (choice != kAllPlans) {
      reopenPlan(planStatement(planTable(), QStringLiteral("FORZORD, ") + groupOrder()));
      return;
    }
    // Both plan tables joined: the table is made again in one transaction, so that another
    // workstation reading it finds either the old rows or the new ones.
    step = QStringLiteral(" Temporary Table verification (tbXXTmp) ...");
    // The rebuild runs on a connection of its own, so the transaction stays apart from the one
    // DatT uses for the grid.
    auto cn = db::Connection::create();
    cn->Open(DatT->ConnectionString());
    {
      step = QStringLiteral(" Load data ...");
      // The inner block ends this scope before the connection is closed. The commit must be
      // reached for the new table to stand.
      db::TransactionScope tx(cn);
      cn->Execute(QStringLiteral("DROP TABLE IF EXISTS tbXXTmp"));
      // UNION ALL keeps both rows of a contact that is in the two plans. It matches columns by
      // position, so both tables need the same columns in the same order.
      cn->Execute(
          QStringLiteral("CREATE TABLE tbXXTmp AS SELECT XX.* FROM"
                         " (SELECT * FROM tbXTemp UNION ALL SELECT * FROM tbXTempp) XX"));
      tx.commit();
    }
    cn->Close();
    step = QStringLiteral(" Open Temporary Recordset ...");
    reopenPlan(planStatement(QStringLiteral("tbXXTmp"),
                             QStringLiteral("PROVINCIA, LOCALITA, NOMINATIVO")));
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. ActiveBarPrc_ComboSelChange()") + step);
  }
}

// Copies a contact from the current list into the chosen plan table and takes its node off the
// tree; the list's own row is only read.
void frmCCPlanning::TreeView1_DblClick(QTreeWidgetItem* node) {
  ui::Hourglass wait;
  core::runProcedure(QStringLiteral("Sect. TreeView1_DblClick()"), [&] {
    // The lists mark their week, town and category headings with Y; these stand for no contact and
    // cannot be copied.
    if (!node || node->data(0, Qt::UserRole + 1).toString() == QLatin1String("Y") || !hasContact())
      return;
    ui::Tool* plan = tool(QStringLiteral("Tabella Plan"));
    // The joined table is made again from the two plans whenever it is chosen, so a row added
    // there would not last. The user has to pick one of the two first.
    if (planChoice() == kAllPlans) {
      ui::Dialogs::msgBox(core::DizionMsg(87) + QStringLiteral(" [") + plan->caption() +
                              plan->listItem(kAllPlans) + QLatin1Char(']'),
                          ui::vbExclamation);
      return;
    }
    const qlonglong code = statisticsContact();
    auto cn = db::Connection::create();
    cn->Open(DatF->ConnectionString());
    auto contact = db::Recordset::create();
    contact->Open(QStringLiteral("SELECT * FROM ") + currentList() +
                      QStringLiteral(" WHERE CODICE = ") + QString::number(code),
                  cn, db::adOpenKeyset, db::adLockReadOnly);
    // The row may have been deleted since the tree was built.
    if (contact->eof()) {
      ui::Dialogs::msgBox(
          core::DizionMsg(224) + QStringLiteral(" (") + QString::number(code) + QLatin1Char(')'),
          ui::vbExclamation);
      cn->Close();
      return;
    }
    auto copy = db::Recordset::create();
    // LIMIT 0 opens the table's columns without its rows, which is enough for AddNew.
    copy->Open(QStringLiteral("SELECT * FROM ") + planTable() + QStringLiteral(" LIMIT 0"), cn,
               db::adOpenKeyset, db::adLockOptimistic);
    copy->AddNew();
    // On a nonzero result the started row is cancelled before the connection closes, so no
    // half-filled row reaches the plan.
    if (core::CopiaRecord(10, copy, contact, QString(), 0) != 0) {
      copy->CancelUpdate();
      cn->Close();
      return;
    }
    // Records which list the code belongs to; planContactKey needs it to join the row with its
    // history.
    copy->field(QStringLiteral("TIPOTAB")) = listNumber();
    copy->field(QStringLiteral("CODICE")) = code;
    copy->Update();
    cn->Close();
    if (const db::RecordsetPtr rows = DatT->recordset()) rows->Requery();
    // Deleting a QTreeWidgetItem also removes it from its tree, so node must not be used after
    // this line. The click on the first item then moves the window on from the deleted node.
    delete node;
    TreeView1_NodeClick(TreeView1->topLevelItem(0));
  });
}

// The head of column 0 empties the plan after a question, other heads sort it. Both are refused
// for the joined view.
void frmCCPlanning::GridT_HeadClick(int column) {
  if (planChoice() == kAllPlans) return;
  const QString table = planTable();
  if (column == 0) {
    const db::RecordsetPtr rs = DatT->recordset();
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0) return;
    if (ui::Dialogs::msgBox(core::DizionMsg(1012) + core::kCrLf + core::kCrLf + QLatin1Char('[') +
                                findChild<QLabel*>(QStringLiteral("LabelT"))->text() +
                                QLatin1Char(']'),
                            ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
      return;
    core::runProcedure(QStringLiteral("GridT_HeadClick()"), [&] {
      // Rows another workstation holds stay, as the table is emptied past them.
      const db::ConnectionPtr cn = rs->ActiveConnection();
      // The keys are collected and the query finished before the first delete, so no reading is
      // open on the table while its rows go.
      QList<QVariant> keys;
      QSqlQuery q = cn->exec(QStringLiteral("SELECT SQZ FROM ") + table);
      while (q.next()) keys << q.value(0);
      q.finish();
      for (const QVariant& k : keys) {
        // The try sits inside the loop, so one refused row does not stop the others; Requery then
        // shows what is left.
        try {
          core::writeLockedRows(cn, table, QStringLiteral("SQZ = ?"), {k}, [&] {
            cn->Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE SQZ = ?"),
                        {k});
          });
        } catch (const db::DbError&) {
          // Held by another workstation: skipped.
        }
      }
      rs->Requery();
    });
    return;
  }
  // Indexed by grid column, where null means no sorting: a click on column 5 orders by PROVINCIA,
  // LOCALITA, NOMINATIVO, and one on column 4 does nothing. Column 0 has returned above.
  const char* const orders[] = {nullptr,
                                "FORZORD",
                                "FORZORD1",
                                "NOMINATIVO",
                                nullptr,
                                "PROVINCIA, LOCALITA, NOMINATIVO",
                                "PROVINCIA, NOMINATIVO"};
  if (column < 0 || column > 6 || !orders[column]) return;
  core::runProcedure(QStringLiteral("Sect. GridT_HeadClick()"),
                     [&] { reopenPlan(planStatement(table, QLatin1String(orders[column]))); });
}

// Needs a current row in the plan. If BlockDBAdo answers other than 0 the grid stays as it is;
// otherwise the rows are read again and the last one becomes current.
void frmCCPlanning::GridT_DblClick() {
  core::runProcedure(QStringLiteral("Sect. GridT_DblClick()"), [&] {
    core::VerifGridEdt(DatT, GridT);
    const db::RecordsetPtr rs = DatT->recordset();
    if (!rs || !rs->isOpen() || rs->bof() || rs->eof()) return;
    int flag = 0;
    if (core::BlockDBAdo(3, rs, QString(), flag) != 0) return;
    rs->Requery();
    if (rs->RecordCount() > 0) rs->MoveLast();
  });
}

// To be called once for a window: a second call would connect the lambdas again and run each
// handler twice per event.
void frmCCPlanning::connectPlan() {
  connect(ActiveBarPrc, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& t) { ActiveBarPrc_ComboSelChange(t); });
  connect(TreeView1, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* node, int) { TreeView1_DblClick(node); });
  connect(GridT->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { GridT_HeadClick(column); });
  core::onRowDoubleClick(GridT, [this] { GridT_DblClick(); });
  // "Ord." takes numbers only (an empty cell is 0), "Map" keeps three characters.
  GridT->setBeforeColUpdate([](int col, const QVariant&, const QVariant& value, bool& cancel) {
    if (col != 1) return;
    const QString text = value.toString().trimmed();
    bool ok = text.isEmpty();
    if (!ok) text.toDouble(&ok);
    cancel = !ok;
  });
  connect(GridT, &ui::DataGrid::afterColUpdate, this, [this](int col) {
    core::runProcedure(QStringLiteral("Sect. GridT_BeforeColUpdate()"), [&] {
      const db::RecordsetPtr rs = DatT->recordset();
      if (!rs || !rs->isOpen() || rs->bof() || rs->eof()) return;
      // Both corrections come before the Update below, so they are written together with the
      // user's entry.
      if (col == 1 && rs->field(QStringLiteral("FORZORD")).isNull())
        rs->field(QStringLiteral("FORZORD")) = 0;
      if (col == 2) {
        const QString map = rs->field(QStringLiteral("FORZORD1")).Value().toString();
        // A123 is stored as A12.
        if (map.size() > 3) rs->field(QStringLiteral("FORZORD1")) = map.left(3);
      }
      if (rs->EditMode() != db::adEditNone) rs->Update();
    });
  });
  // clicked answers the user's click and not a setChecked from code, so setting these controls in
  // code does not run the handlers.
  connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

// Switches the history between following the plan grid and following the tree's contact. The
// colours show which: the history takes the plan's colour while it follows the plan.
void frmCCPlanning::Check3_Click() {
  core::runProcedure(QStringLiteral("Sect. Check3_Click()"), [&] {
    const bool on = Check3->isChecked();
    // Limited to 0 to 2 on both sides, since the choice can be negative when nothing is selected.
    const QColor plan = kPlanColours[std::min(std::max(planChoice(), 0), kAllPlans)];
    paint(Check3, on ? plan : QColor(Qt::white));
    paint(CheckOrd, on ? plan : kPlanHistoryColour);
    paint(GridData, on ? plan : kPlanHistoryColour);
    // Meeting is switched only while editing, in both branches, so outside the edit mode its state
    // is left alone.
    const bool editing = contactTool(QStringLiteral("Modifica"))->checked();
    if (on) {
      ManageGriglia();
      MaskEdBox122->hide();
      for (const char* t : {"Modifica", "Varie", "Condiz."})
        contactTool(QLatin1String(t))->setEnabled(false);
      historyTool(QStringLiteral("Email"))->setEnabled(false);
      historyTool(QStringLiteral("Doc.to"))->setEnabled(false);
      if (editing) historyTool(QStringLiteral("Meeting"))->setEnabled(false);
    } else {
      // The history goes back to the tree's first contact. With an empty tree, LIMIT 0 leaves the
      // grid its columns and no rows.
      if (TreeView1->topLevelItemCount() > 0) {
        TreeView1_NodeClick(TreeView1->topLevelItem(0));
      } else {
        QString sql = QStringLiteral("SELECT * FROM tbXDati LIMIT 0");
        QString none;
        core::QueryDB2(DatData, QString(), sql, none);
      }
      MaskEdBox122->show();
      // Read after the click above and before the loop, which sets Varie itself; the three tools
      // all take this one state.
      const bool varie = contactTool(QStringLiteral("Varie"))->enabled();
      for (const char* t : {"Modifica", "Varie", "Condiz."})
        setTool(contactTool(QLatin1String(t)), varie);
      setTool(historyTool(QStringLiteral("Email")), true);
      setTool(historyTool(QStringLiteral("Doc.to")), true);
      if (editing) setTool(historyTool(QStringLiteral("Meeting")), true);
    }
    if (GridData->isVisible()) GridData->setFocus();
  });
}

void frmCCPlanning::Command2_Click() {
  ui::Hourglass wait;
  // Off during the print, so a second click cannot start another. The early returns below leave
  // only the lambda, so the last line still puts the button back.
  Command2->setEnabled(false);
  core::runProcedure(QString(), [&] {
    const db::RecordsetPtr rs = DatT->recordset();
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0) {
      ui::Dialogs::msgBox(core::DizionMsg(145), ui::vbExclamation);
      return;
    }
    // A current row with FORZORD above 1 asks for confirmation; null reads as 0 and goes on
    // without a question.
    if (!rs->bof() && !rs->eof() && rs->field(QStringLiteral("FORZORD")).Value().toInt() > 1 &&
        ui::Dialogs::msgBox(
            core::DizionMsg(1596) + core::kCrLf + core::kCrLf + core::DizionMsg(126),
            ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
      return;
    // Ends with a comma because planContactKey's column must follow directly. SUBSTR takes five
    // characters from the twelfth: after a ten-character date and a separator, 09:30:00 gives
    // 09:30.
    const QString columns = QStringLiteral(
        "SELECT CODICE, NOMINATIVO, FORZORD1, PERS_RIF, INDIRIZZO, CAP, LOCALITA, PROVINCIA,"
        " SUBSTR(OPERTIME, 12, 5) AS ORAOPER, NEWSLETTER, INTERNET, EMAIL, TELEFONO, CELLULARE,"
        " NOTE, ");
    const db::ConnectionPtr cn = rs->ActiveConnection();
    print::RptData rows;
    auto plan = db::Recordset::create();
    if (OptMem1->isChecked()) {
      // The plan in the table's own order, each row with its history.
      plan->Open(columns + planContactKey("CODICE") + QStringLiteral(" FROM ") + planTable(), cn,
                 db::adOpenStatic, db::adLockReadOnly);
      auto history = db::Recordset::create();
      // Reads the history of all contacts; its RIFNOM is built from CODNOM as the plan's is from
      // CODICE, so equal values belong together.
      history->Open(
          QStringLiteral("SELECT *, ") + planContactKey("CODNOM") + QStringLiteral(" FROM tbXDati"),
          cn, db::adOpenStatic, db::adLockReadOnly);
      rows.recordset = plan;
      rows.second = history;
      print::runSessionReport(QStringLiteral("CContrattiArea12.rpt"), 97, rows, QString());
    } else {
      // The plan as the grid shows it, with the notes.
      const QString shown = DatT->RecordSource();
      const qsizetype from = shown.indexOf(QStringLiteral(" FROM "), 0, Qt::CaseInsensitive);
      // Takes the grid's statement from FROM onwards, so the print keeps its table and order: a
      // grid sorted by FORZORD1 prints that way. DatT's statements must therefore hold FROM with a
      // space on each side, as planStatement writes it.
      plan->Open(columns + planContactKey("CODICE") + shown.mid(from), cn, db::adOpenStatic,
                 db::adLockReadOnly);
      rows.recordset = plan;
      print::runSessionReport(QStringLiteral("CContrattiArea11.rpt"), 99, rows, QString());
    }
  });
  Command2->setEnabled(true);
}

void frmCCPlanning::Command1_Click() {
  auto dialog = std::make_unique<frmCCAreaMnt>();
  core::runProcedure(QString(), [&] {
    frmCCAreaMnt& d = *dialog;
    const QString mark = QStringLiteral("Management");
    ui::SetTag(&d, mark);
    d.Option4->setChecked(true);
    // Called directly because setChecked sends no click. With the other options disabled, the
    // choice stays at 4.
    d.Option_Click(4);
    for (QRadioButton* o : {d.Option1, d.Option2, d.Option3, d.Option5}) o->setEnabled(false);
    core::DizionForm(4, QStringLiteral("frmCCAreaMnt"), &d, QString());
    d.exec();
    activateWindow();
    // Runs only if the dialog was not unloaded and kept its mark. EstrMapApp still receives the
    // dialog, so Form_Unload has to wait until after this call.
    if (!d.unloaded() && ui::Tag(&d) == mark) EstrMapApp(d, DatT->recordset());
  });
  dialog->Form_Unload();
}

}  // namespace crm
