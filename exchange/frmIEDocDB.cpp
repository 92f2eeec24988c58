/*
 * Builds the window that shows the staged documents of one layout kind and lets the user reload,
 * switch, check, print or delete them. The tree lists the headers of tbMovIE and the grid shows
 * the tbMovvIE rows of the chosen document. frmIEDoc::Esegue1 creates the window and calls open(),
 * which takes kind, layout and connection before anything else can run. The states in RUNDOC and
 * RUN, waiting, off or loaded, decide what each tool may still change. Veriff compares waiting
 * rows with the supplier orders and marks differences in the VX columns beside the fields.
 */
#include "exchange/frmIEDocDB.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/forms.h"
#include "core/windows/windows.h"
#include "exchange/docrun.h"
#include "exchange/frmIEDoc.h"
#include "exchange/layoutlist.h"
#include "exchange/stagedload.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "print/stamprpt.h"

namespace exchange {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// One tool of the window's bar: toolNumber() finds it by number, while toolClick() and the icon
// list find it by name, so both must stay in step with the code that uses them.
struct StagedTool {
  int number;
  const char* name;
  const char* caption;
  const char* toolTip;
  ui::ToolType type;
};
// The order of the entries is the order in which the tools are added to the bar; the numbers are
// ids and do not follow it. Number 0 is "Load" and number 3 is "OnOff", and both are asked for by
// number further down.
const StagedTool kStagedTools[] = {
    {0, "Load", "Carica", "Carica", ui::ToolType::Button},
    {4, "Cancella", "Cancella", "Cancella dati", ui::ToolType::Button},
    {3, "OnOff", "Attiva/Disattiva", "", ui::ToolType::Check},
    {5, "Verifica", "Verifica", "(Ordina x RIFOCF (Rif.Ord.), CODICE (Cod.Art.), SQZ)",
     ui::ToolType::Button},
    {2, "Stampa", "Stampa", "", ui::ToolType::Button},
    {1, "Uscita", "Uscita", "Uscita (Esc)", ui::ToolType::Button},
};

// The grid shows at most nine of the layout's body fields, each followed by its check flag.
constexpr int kLastFieldColumn = 18;

bool askedYes(const QString& text) {
  return ui::Dialogs::msgBox(text, ui::vbYesNo | ui::vbQuestion) == ui::vbYes;
}

// The body fields the grid and the check never show: the row's own marks and references.
bool hiddenField(const QString& campo, const QString& type) {
  // The names are compared without regard to case, but the type "X" is compared exactly, so the
  // caller passes it in upper case.
  static const QStringList own{"RUN", "RIFOCF", "NUMERO_DOC", "NUMERO", "SQZ"};
  return own.contains(campo, Qt::CaseInsensitive) || campo.startsWith(QLatin1String("**")) ||
         type == QLatin1String("X");
}

// The columns of a table as the connection reads it, by their upper-case names: a field name
// of a layout reaches a statement only as one of them, quoted as the database spells it.
QHash<QString, QString> stagedColumns(const db::ConnectionPtr& cn, const QString& table) {
  // The condition is false for every row, so the query brings back the column list and no data.
  // The table name goes into the text as it is and must come from the code, not from input.
  const QSqlRecord r =
      cn->exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0")).record();
  QHash<QString, QString> out;
  for (int i = 0; i < r.count(); ++i) {
    // A quote inside a name is doubled, so a column spelled A"B is written as "A""B" and stays one
    // identifier. The keys are upper case, so lookups must use upper-case names.
    QString spelled = r.fieldName(i);
    spelled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    out.insert(r.fieldName(i).toUpper(), QLatin1Char('"') + spelled + QLatin1Char('"'));
  }
  return out;
}

// A staged state as the tree shows it in its first five characters.
QString stateText(int state) {
  // Off is shown as "True" and waiting as "False": the text tells whether the document is held
  // back or done, not whether it will be loaded.
  if (state == kStagedLoaded) return QStringLiteral("Done");
  return state == kStagedWaiting ? QStringLiteral("False") : QStringLiteral("True");
}

}  // namespace

frmIEDocDB::frmIEDocDB(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmIEDocDB"),
                           QStringLiteral("Import/Export Documenti (DB)")) {
  build();
}

frmIEDocDB::~frmIEDocDB() = default;

// Creates the controls and connects their signals. No data is read here; the connection does not
// exist until open(), and the field columns are added by Resetta().
void frmIEDocDB::build() {
  setSizeGripEnabled(true);
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const StagedTool& t : kStagedTools) {
    ui::ToolSpec spec;
    spec.caption = QString::fromUtf8(t.caption);
    spec.toolTip = QString::fromUtf8(t.toolTip);
    spec.id = t.number;
    spec.type = t.type;
    band->addTool(QString::fromUtf8(t.name), spec);
  }
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Load,Load"), QStringLiteral("Verifica,File"),
                   QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit"),
                   QStringLiteral("Cancella,Delete"), QStringLiteral("OnOff,Download")},
                  0);

  auto* body = new QHBoxLayout;
  layout->addLayout(body, 1);
  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The node texts are padded to fixed widths, so they line up only in a font whose characters are
  // equally wide.
  TreeView1->setFont(QFont(QStringLiteral("Courier New"), 9));
  body->addWidget(TreeView1, 1);
  // itemClicked comes from the mouse alone. Code that selects a node with setCurrentItem() must
  // call TreeView1_NodeClick() itself if the grid and the OnOff tool are to follow.
  connect(TreeView1, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* node) { TreeView1_NodeClick(node); });
  GridMovv = new ui::DataGrid(this, QStringLiteral("GridMovv"));
  GridMovv->setToolTip(QStringLiteral("Elenco Records"));
  GridMovv->setAllowUpdate(true);
  body->addWidget(GridMovv, 2);
  // RUN and RIFOCF are the two fixed columns, at 0 and 1. Resetta() removes whatever stands from
  // column 2 on and keeps these, and the button and header click of column 0 rely on RUN being
  // there.
  GridMovv->Columns().Add(0).setDataField(QStringLiteral("RUN"));
  GridMovv->Columns()[0].setCaption(QStringLiteral("Evs"));
  GridMovv->Columns()[0].setButton(true);
  GridMovv->Columns()[0].setLocked(true);
  GridMovv->Columns().Add(1).setDataField(QStringLiteral("RIFOCF"));
  GridMovv->Columns()[1].setCaption(QStringLiteral("Rif. Ord."));
  GridMovv->Columns()[1].setLocked(true);
  connect(GridMovv, &ui::DataGrid::buttonClick, this, [this](int column) {
    if (column == 0)
      core::runProcedure(QStringLiteral("Sect. GridMovv_ButtonClick()"), [this] { switchRow(); });
  });
  connect(GridMovv->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { GridMovv_HeadClick(column); });
  // A typed quantity is stored as its number; anything else keeps the old value.
  GridMovv->setBeforeColUpdate([this](int col, const QVariant& old, QVariant& value, bool& cancel) {
    if (col < 0 || col >= GridMovv->Columns().Count() ||
        GridMovv->Columns()[col].DataField().compare(QLatin1String("QUANTITA"),
                                                     Qt::CaseInsensitive) != 0)
      return;
    bool ok = false;
    // A decimal comma is accepted: "12,5" becomes 12.5. "1.234,5" turns into "1.234.5", which is
    // not a number, so the old quantity is kept, as it is for an empty text.
    const double n =
        value.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) {
      value = old;
      cancel = true;
      return;
    }
    value = n;
  });
  connect(GridMovv, &ui::DataGrid::afterColUpdate, this, [this] {
    core::runProcedure(QStringLiteral("Sect. GridMovv_AfterColUpdate()"), [this] {
      const db::RecordsetPtr rs = DatMovv->recordset();
      // A changed quantity is written at once, because Veriff() reads the quantities from the
      // table and not from the grid.
      if (hasCurrentRow(rs) && rs->EditMode() != db::adEditNone) rs->Update();
    });
  });
  GridMovv->setDataSource(DatMovv);
  resize(900, 520);
}

ui::Tool* frmIEDocDB::toolNumber(int id) const { return ActiveBarPrc->toolById(core::kBand, id); }

void frmIEDocDB::sayMessage(int message) {
  ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation);
  TreeView1->setFocus();
}

void frmIEDocDB::toolClick(const QString& tool) {
  // The tools that need no argument. "Load" is handled apart because LoadRecord() takes the flag
  // that decides whether the user is asked first.
  static const std::pair<const char*, void (frmIEDocDB::*)()> handlers[] = {
      {"Cancella", &frmIEDocDB::CancDocIE}, {"OnOff", &frmIEDocDB::OnOffDocIE},
      {"Verifica", &frmIEDocDB::Veriff},    {"Stampa", &frmIEDocDB::StampDocIE},
      {"Uscita", &frmIEDocDB::Uscita},
  };
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ToolClick()"), [&] {
    if (tool == QLatin1String("Load")) {
      ui::Tool* t = toolNumber(0);
      // The tool stays disabled while the questions and the load run, so that a second click
      // cannot start another load inside the first.
      t->setEnabled(false);
      LoadRecord(0);
      t->setEnabled(true);
      return;
    }
    for (const auto& [name, handler] : handlers) {
      if (tool != QLatin1String(name)) continue;
      ui::Tool* t = ActiveBarPrc->tool(core::kBand, tool);
      // OnOff is left out because its enabled state belongs to TreeView1_NodeClick(), and Uscita
      // because it leaves the window.
      const bool disable = tool != QLatin1String("OnOff") && tool != QLatin1String("Uscita");
      if (disable) t->setEnabled(false);
      (this->*handler)();
      // The handler may have led to the window being unloaded, so the tool is touched again only
      // if it has not been.
      if (disable && !unloaded()) t->setEnabled(true);
    }
  });
}

// Must run once before LoadRecord() and exec(). The caller needs a current layout, since its
// TIPOTABELLA is read without a test. If the database cannot be opened the exception leaves
// through Esegue1(), whose owning pointer destroys the window.
void frmIEDocDB::open(frmIEDoc* caller) {
  caller_ = caller;
  kind_ = caller->kind();
  const db::RecordsetPtr layout = caller->DatCamp->recordset();
  tipotabella_ = layout->field("TIPOTABELLA").toString().trimmed();
  const core::Session& s = core::session();
  db::RecordsetPtr rs;
  if (core::ApriDBAdo(this, DatMov, s.PathAltro + QStringLiteral("DOCTRANSF.mdf"), QString(), cn_,
                      rs) != 0)
    throw std::runtime_error("DOCTRANSF");
  Resetta00();
  Resetta();
}

// Builds one line of the tree from a header. Waiting, NUMERO 123, DATA "150324", CODICE_CF 57 and
// NOMIN_CF "FORNITURE" give "False", 123 right-aligned in ten places, "15/03/24", "0057" and
// "FORNITUR". A null number shows as ten zeros. The state must fill exactly five characters,
// because OnOffDocIE() later replaces just those.
QString frmIEDocDB::nodeText(db::Recordset& h) const {
  QString text = stateText(h.field("RUNDOC").Value().toInt()).leftJustified(5, u' ', true);
  const QVariant number = h.field("NUMERO").Value();
  text += QLatin1Char(' ') + (number.isNull() ? QStringLiteral("0000000000")
                                              : number.toString().trimmed().rightJustified(10));
  // The date is cut into pairs only when it has six characters; with another length it is left out
  // and the later parts move to the left.
  const QString date = h.field("DATA").Value().toString().trimmed();
  if (!h.field("DATA").Value().isNull() && date.size() == 6)
    text += QLatin1Char(' ') + date.left(2) + QLatin1Char('/') + date.mid(2, 2) + QLatin1Char('/') +
            date.mid(4, 2);
  text += QLatin1Char(' ') +
          QString::number(h.field("CODICE_CF").Value().toLongLong()).rightJustified(4, u'0');
  if (!h.field("NOMIN_CF").Value().isNull())
    text += QLatin1Char(' ') + h.field("NOMIN_CF").Value().toString().left(8);
  return text;
}

// Rebuilds the tree from the headers of the current company and kind. It is called on opening and
// again after each load, and leaves the root selected, so no document is chosen afterwards.
void frmIEDocDB::Resetta00() {
  core::runProcedure(QStringLiteral("Sect. Resetta00()"), [this] {
    TreeView1->clear();
    auto* root = new QTreeWidgetItem(TreeView1);
    root->setText(0, core::DizionMsg(kind_ == 11 ? 1551 : 1335));
    // The root carries "D" alone and a document "D" plus its NUMERO_DOC; chosenDocument() depends
    // on this form.
    root->setData(0, Qt::UserRole, QStringLiteral("D"));
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM tbMovIE WHERE TIPOTABELLA = ? AND DITTA = ? ORDER BY "
                            "NUMERO_DOC"),
             cn_, db::adOpenKeyset, db::adLockOptimistic, {tipotabella_, stagingCompany()});
    DatMov->setRecordset(rs);
    for (; !rs->eof(); rs->MoveNext()) {
      auto* node = new QTreeWidgetItem(root);
      node->setText(0, nodeText(*rs));
      node->setData(0, Qt::UserRole,
                    QString(QStringLiteral("D") + rs->field("NUMERO_DOC").Value().toString()));
    }
    TreeView1->setCurrentItem(root);
    root->setExpanded(true);
  });
}

// Rebuilds the field columns from the body fields of the caller's layout. fields_ is filled in the
// same order as the columns, so that showRows() selects what the grid is bound to.
void frmIEDocDB::Resetta() {
  core::runProcedure(QStringLiteral("Sect. Resetta()"), [this] {
    while (GridMovv->Columns().Count() > 2) GridMovv->Columns().Remove(2);
    fields_ = QStringList{QStringLiteral("RUN"), QStringLiteral("RIFOCF")};
    staged_ = stagedColumns(cn_, QStringLiteral("tbMovvIE"));
    const db::RecordsetPtr body = caller_->DatCampp1->recordset();
    if (!body || !body->isOpen()) return;
    // The caller's grid may have left its recordset on any row; the requery brings in the stored
    // fields and starts again at the first.
    body->Requery();
    int col = 2, flag = 1;
    // Each shown field takes two columns, itself and its flag. Three fields stand at 2, 4 and 6
    // with VX1, VX2 and VX3 at 3, 5 and 7; the ninth stands at 18 with VX9 at 19, and the loop
    // ends there.
    for (; !body->eof() && col <= kLastFieldColumn; body->MoveNext()) {
      const QString campo = body->field("CAMPO").toString().trimmed().toUpper();
      const QString type = body->field("TIPOCAMPO").toString().trimmed().toUpper();
      // A skipped field uses up neither a column nor a VX number, so the number counts the fields
      // shown and not the rows of the layout.
      if (hiddenField(campo, type) || !staged_.contains(campo)) continue;
      ui::DataGridColumn& c = GridMovv->Columns().Add(col);
      c.setDataField(campo);
      c.setCaption(campo.toLower());
      // The quantity is the one field that can be corrected here; the check before a column update
      // expects this name too.
      c.setLocked(campo != QLatin1String("QUANTITA"));
      if (type == QLatin1String("N")) {
        c.setAlignment(ui::dbgRight);
        c.setNumberFormat(QStringLiteral("#,###.#0"));
      }
      if (campo.startsWith(QLatin1String("DATA"))) c.setNumberFormat(QStringLiteral("0#-##-##"));
      const QString vx = QStringLiteral("VX%1").arg(flag);
      ui::DataGridColumn& f = GridMovv->Columns().Add(col + 1);
      f.setDataField(vx);
      f.setCaption(vx);
      f.setLocked(true);
      // The visibility of the flag column also carries the setting: Veriff() compares a field only
      // if the column after it is visible. Hiding or showing these columns elsewhere would change
      // what is checked.
      f.setVisible(body->field("CAMPVRF").Value().toInt() != 0);
      fields_ << campo << vx;
      col += 2;
      ++flag;
    }
    showRows(0);
  });
}

// Cuts the leading "D" from the node's data: "D125" gives 125, and the root's "D" gives 0, as does
// a tree without a current node. Callers take 0 as no document.
qlonglong frmIEDocDB::chosenDocument() const {
  const QTreeWidgetItem* node = TreeView1->currentItem();
  if (!node) return 0;
  return node->data(0, Qt::UserRole).toString().mid(1).toLongLong();
}

// Replaces the grid's recordset with the rows of one document, so a recordset fetched from DatMovv
// earlier no longer is the one shown. Document 0 stands for the root.
void frmIEDocDB::showRows(qlonglong document) {
  QStringList select = fields_;
  select << QStringLiteral("SQZ") << QStringLiteral("NUMERO_DOC") << QStringLiteral("CODICE");
  // CODICE can be a field of the layout as well; without this it would be selected twice under one
  // name.
  select.removeDuplicates();
  QStringList quoted;
  // Names found in staged_ are written quoted as the database spells them. Resetta() must have
  // filled the map first; a name missing from it is used as it stands.
  for (const QString& f : select) quoted << staged_.value(f, f);
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) +
               QStringLiteral(" FROM tbMovvIE WHERE NUMERO_DOC = ? ORDER BY RIFOCF, SQZ"),
           cn_, db::adOpenKeyset, db::adLockOptimistic, {document});
  DatMovv->setRecordset(rs);
}

// Reads the state from the table and not from the tree, since another workstation may have changed
// it. A header that is gone counts as loaded, so the switch and the print refuse it.
int frmIEDocDB::stagedState(qlonglong document) {
  QSqlQuery h =
      cn_->exec(QStringLiteral("SELECT RUNDOC FROM tbMovIE WHERE NUMERO_DOC = ?"), {document});
  return h.next() ? h.value(0).toInt() : kStagedLoaded;
}

// False for the root, and for a document that has been deleted or belongs to another company.
bool frmIEDocDB::hasHeader(qlonglong document) {
  if (document <= 0) return false;
  return cn_
      ->exec(QStringLiteral("SELECT NUMERO_DOC FROM tbMovIE WHERE NUMERO_DOC = ? AND "
                            "DITTA = ?"),
             {document, stagingCompany()})
      .next();
}

// Brings the OnOff tool and the grid in line with the node. The tool is disabled first and comes
// back only for a document whose header is still there, so it stays disabled on the root.
void frmIEDocDB::TreeView1_NodeClick(QTreeWidgetItem* node) {
  core::runProcedure(QStringLiteral("Sect. TreeView1_NodeClick()"), [&] {
    if (!node) return;
    TreeView1->setCurrentItem(node);
    ui::Tool* onOff = toolNumber(3);
    onOff->setEnabled(false);
    const qlonglong document = chosenDocument();
    if (document > 0 && hasHeader(document)) {
      onOff->setEnabled(true);
      // Checked means not waiting, so a loaded document shows the tool checked just like one
      // switched off.
      onOff->setChecked(stagedState(document) != kStagedWaiting);
    }
    showRows(document);
    TreeView1->setFocus();
  });
}

// Stages the layout's documents anew, in place of those already staged. With -1 the two questions
// are skipped; with another value both must be answered yes if the tree has documents. The
// variable step names the stage reached in the error message.
void frmIEDocDB::LoadRecord(int force) {
  QString step = QStringLiteral("Starting ...");
  try {
    if (TreeView1->topLevelItemCount() > 0 && TreeView1->topLevelItem(0)->childCount() > 0) {
      if (force != -1 && (!askedYes(core::DizionMsg(1502)) || !askedYes(core::DizionMsg(3))))
        return;
      step = QStringLiteral("Deleting records ...");
      // Only the company's own staged documents of the kind: the other companies of the
      // installation keep theirs.
      const QVariantList own{tipotabella_, stagingCompany()};
      // The rows go before the headers: the subquery finds them through tbMovIE, and once the
      // headers were deleted it would match nothing and leave the rows behind.
      cn_->Execute(QStringLiteral("DELETE FROM tbMovvIE WHERE NUMERO_DOC IN (SELECT NUMERO_DOC "
                                  "FROM tbMovIE WHERE TIPOTABELLA = ? AND DITTA = ?)"),
                   own);
      cn_->Execute(QStringLiteral("DELETE FROM tbMovIE WHERE TIPOTABELLA = ? AND DITTA = ?"), own);
      step = QStringLiteral("Pre-setting controls ...");
      // The deleted documents must not stay on screen while the import runs, or if it fails.
      TreeView1->clear();
      showRows(0);
    }
    step = QStringLiteral("Executing import ...");
    // The run takes direction, layout and year from the calling window as they stand now, so that
    // window must still be open with its layout current.
    DocRun run;
    run.mode = kRunStagingReload;
    run.staging = true;
    run.import = caller_->Option1->isChecked();
    run.kind = kind_;
    run.names = pseudoNames();
    run.layout = caller_->DatCamp->recordset()->field("NUMERO").toLongLong();
    run.yy = caller_->annoSuff();
    ElabImpExpDoc(run);
    // The tree alone is rebuilt; the grid's columns depend on the layout, which the load does not
    // choose again.
    Resetta00();
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. LoadRecord() - ") + step);
  }
}

// Switches the chosen document between waiting and off, first the header and then its rows. A
// loaded document is refused, since loading cannot be undone from here.
void frmIEDocDB::OnOffDocIE() {
  ui::Tool* onOff = toolNumber(3);
  const qlonglong document = chosenDocument();
  if (document <= 0 || !hasHeader(document)) {
    // The tool keeps the state it had.
    onOff->setChecked(!onOff->checked());
    sayMessage(5);
    return;
  }
  const int current = stagedState(document);
  if (current == kStagedLoaded) {
    // The click has already flipped the check, so it is put back to what a loaded document shows.
    onOff->setChecked(true);
    sayMessage(664);
    return;
  }
  const bool off = current == kStagedWaiting;
  // Only from the state read: a loading of another workstation that ended meanwhile leaves
  // the document loaded, and it is never made waiting again.
  long changed = 0;
  core::writeLockedRows(
      cn_, QStringLiteral("tbMovIE"), QStringLiteral("NUMERO_DOC = ?"), {document}, [&] {
        // The state read before is part of the condition, so changed stays 0 when someone else
        // altered or deleted the header in between.
        changed = cn_->Execute(
            QStringLiteral("UPDATE tbMovIE SET RUNDOC = ? WHERE NUMERO_DOC = ? AND RUNDOC = ?"),
            {off ? kStagedOff : kStagedWaiting, document, current});
      });
  // When nothing was changed the state is read again, so that the tool and the tree show what the
  // table holds and not what was asked for.
  const int state = changed != 0 ? (off ? kStagedOff : kStagedWaiting) : stagedState(document);
  onOff->setChecked(state != kStagedWaiting);
  // The first five characters are exchanged and the rest of the line is kept: "False" becomes
  // "True" with one blank.
  if (QTreeWidgetItem* node = TreeView1->currentItem())
    node->setText(0, stateText(state).leftJustified(5, u' ', true) + node->text(0).mid(5));
  // The rows are left alone when the header did not change; otherwise the two could disagree.
  if (changed == 0) {
    showRows(document);
    if (state == kStagedLoaded) sayMessage(664);
    return;
  }
  // The rows follow the document; rows already loaded keep their mark.
  const QString rows = off ? QStringLiteral("NUMERO_DOC = ? AND RUN = 0")
                           : QStringLiteral("NUMERO_DOC = ? AND RUN <> 1");
  // Switching off touches the waiting rows; switching on touches whatever is not loaded, including
  // rows the user had switched off one by one. A document with a waiting, an off and a loaded row
  // becomes off, off, loaded, and then waiting, waiting, loaded.
  core::writeLockedRows(cn_, QStringLiteral("tbMovvIE"), rows, {document}, [&] {
    cn_->Execute(QStringLiteral("UPDATE tbMovvIE SET RUN = ? WHERE ") + rows,
                 {off ? kStagedOff : kStagedWaiting, document});
  });
  showRows(document);
}

// Switches the current row alone, through the grid's recordset. The header's RUNDOC is not
// changed, so a waiting document can hold rows that are off.
void frmIEDocDB::switchRow() {
  const db::RecordsetPtr rs = DatMovv->recordset();
  if (!hasCurrentRow(rs)) {
    sayMessage(5);
    return;
  }
  const int run = rs->field("RUN").Value().toInt();
  if (run == kStagedLoaded) {
    sayMessage(664);
    return;
  }
  rs->field("RUN") = run == kStagedWaiting ? kStagedOff : kStagedWaiting;
  rs->Update();
}

// A click on the header of the RUN column gives all rows of the document that are not loaded the
// same state, after a question.
void frmIEDocDB::GridMovv_HeadClick(int column) {
  if (column != 0) return;
  core::runProcedure(QStringLiteral("GridMovv_HeadClick()"), [this] {
    const qlonglong document = chosenDocument();
    const db::RecordsetPtr rs = DatMovv->recordset();
    if (document <= 0 || !hasCurrentRow(rs)) {
      sayMessage(5);
      return;
    }
    if (!askedYes(core::DizionMsg(1537))) return;
    const int run = rs->field("RUN").Value().toInt();
    // The new state is the opposite of the current row's, not of each row's own. If the current
    // row is waiting, all become off; if it is off or loaded, they become waiting.
    const int value = run == kStagedWaiting ? kStagedOff : kStagedWaiting;
    const QString rows = QStringLiteral("NUMERO_DOC = ? AND RUN <> 1");
    core::writeLockedRows(cn_, QStringLiteral("tbMovvIE"), rows, {document}, [&] {
      cn_->Execute(QStringLiteral("UPDATE tbMovvIE SET RUN = ? WHERE ") + rows, {value, document});
    });
    showRows(document);
  });
}

// Deletes the chosen document: the header is locked, the rows are deleted, and the lock is then
// ended. If the lock cannot be had, nothing is touched.
void frmIEDocDB::CancDocIE() {
  const qlonglong document = chosenDocument();
  if (!hasHeader(document)) {
    sayMessage(5);
    return;
  }
  if (!askedYes(core::DizionMsg(3))) return;
  db::RecordsetPtr held;
  int flag = 0;
  const QString sql = QStringLiteral("SELECT NUMERO_DOC FROM tbMovIE WHERE NUMERO_DOC = ") +
                      QString::number(document);
  if (core::BlockRdAdoXX(cn_, held, sql, flag) != 0) return;
  bool ok = true;
  try {
    cn_->Execute(QStringLiteral("DELETE FROM tbMovvIE WHERE NUMERO_DOC = ?"), {document});
    showRows(document);
  } catch (const std::exception& e) {
    ok = false;
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. CancDocIE()"));
  }
  // The closing call receives 3 when the rows were deleted and 1 when that failed. After a failure
  // of either step the node stays in the tree.
  if (core::SBlockRdAdoXX(ok ? 3 : 1, DatMov->recordset(), held,
                          QStringLiteral("NUMERO_DOC = ") + QString::number(document), flag) != 0 ||
      !ok)
    return;
  // Deleting the item also takes it out of the tree. The root is then selected and its click
  // handler called by hand, because the selection alone would leave the grid and the OnOff tool on
  // the old document.
  delete TreeView1->currentItem();
  TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
  TreeView1_NodeClick(TreeView1->topLevelItem(0));
}

// Prints the supplier order that the current grid row refers to, not the staged document itself.
// The document must still be waiting; one switched off is refused with the same message as a
// loaded one.
void frmIEDocDB::StampDocIE() {
  const qlonglong document = chosenDocument();
  if (!hasHeader(document)) {
    sayMessage(5);
    return;
  }
  // Read and let go before the report is shown: nothing of the staging tables stays held
  // while the viewer is open.
  if (stagedState(document) != kStagedWaiting) {
    sayMessage(664);
    return;
  }
  const db::RecordsetPtr rs = DatMovv->recordset();
  if (!hasCurrentRow(rs)) {
    sayMessage(5);
    return;
  }
  // A null reference reads as 0 too, and neither names an order to print.
  const qlonglong order = rs->field("RIFOCF").Value().toLongLong();
  if (order == 0) {
    sayMessage(24);
    return;
  }
  int modal = -1, mode = 0, printIt = 0;
  QString path = core::session().PathStampe + QStringLiteral("ImpExp1.rpt");
  print::RptData report;
  print::RptTexts30 tables, formulas, sorts;
  print::RptTexts10 params;
  params[0] = QString::number(order);
  QString selection = QStringLiteral("{tbMovOF.NUMERO_DOC} = ") + QString::number(order);
  print::StampRpt(modal, mode, printIt, path, report, tables, formulas, selection, sorts, params);
}

// ---- The check against the orders -------------------------------------------------------------

void frmIEDocDB::Veriff() {
  // Checks the waiting rows of the whole kind, not just the chosen document, against the open rows
  // of the orders in MOVIMENT. Two outcomes are kept apart: a serious mismatch stops the check
  // with a message, while a difference in a body field sets that field's VX flag and the check
  // goes on.
  QString step = QStringLiteral("Starting ...");
  try {
    step = QStringLiteral("Inizialing ...");
    const core::Session& s = core::session();
    const QString separator =
        caller_->DatCamp->recordset()->field("SEPCAMPCD").toString().trimmed();
    db::ConnectionPtr moviment;
    db::RecordsetPtr none;
    step = QStringLiteral("Opening db(s) ...");
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("MOVIMENT.mdf"), QString(),
                        moviment, none) != 0)
      return;
    // The compared fields: names of columns that both the staged and the order tables have.
    const QHash<QString, QString> stagedHead = stagedColumns(cn_, QStringLiteral("tbMovIE"));
    const QHash<QString, QString> orderHead = stagedColumns(moviment, QStringLiteral("tbMovOF"));
    const QHash<QString, QString> stagedRows = stagedColumns(cn_, QStringLiteral("tbMovvIE"));
    const QHash<QString, QString> orderRows = stagedColumns(moviment, QStringLiteral("tbMovvOF"));
    QStringList head;
    const db::RecordsetPtr headFields = caller_->DatCampp->recordset();
    if (headFields && headFields->isOpen()) {
      headFields->Requery();
      // At most nine head fields are taken, and only those marked CAMPVRF whose name is a column
      // of both header tables; others are passed over without a message.
      for (; !headFields->eof() && head.size() < 9; headFields->MoveNext()) {
        const QString campo = headFields->field("CAMPO").toString().trimmed().toUpper();
        if (headFields->field("CAMPVRF").Value().toInt() == 0) continue;
        if (stagedHead.contains(campo) && orderHead.contains(campo)) head << campo;
      }
    }
    // A body field and the VX column that receives its mark.
    struct Compared {
      QString name, flag;
    };
    QList<Compared> body;
    // Walks the column pairs laid out by Resetta(): the field at c and its flag at c + 1. Changing
    // that layout means changing this loop.
    for (int c = 2; c + 1 < GridMovv->Columns().Count() && body.size() < 10; c += 2) {
      const QString name = GridMovv->Columns()[c].DataField().toUpper();
      if (!GridMovv->Columns()[c + 1].Visible()) continue;
      if (stagedRows.contains(name) && orderRows.contains(name))
        body << Compared{name, GridMovv->Columns()[c + 1].DataField()};
    }
    // The company's flags of the kind cleared before every check.
    QStringList clear;
    for (int i = 1; i <= 10; ++i) clear << QStringLiteral("VX%1 = NULL").arg(i);
    const QVariantList own{tipotabella_, stagingCompany()};
    cn_->Execute(QStringLiteral("UPDATE tbMovvIE SET ") + clear.join(QStringLiteral(", ")) +
                     QStringLiteral(" WHERE TIPOTABELLA = ? AND DITTA = ?"),
                 own);
    // Header and row tables can share column names, so head fields are read as H_ and body fields
    // as B_ plus the name. Both queries use the same aliases, which lets one name fetch the staged
    // value and the order's value.
    QString stagedExtra, orderExtra;
    for (const QString& f : head) {
      stagedExtra +=
          QStringLiteral(", tbMovIE.") + stagedHead.value(f) + QStringLiteral(" AS H_") + f;
      orderExtra +=
          QStringLiteral(", tbMovOF.") + orderHead.value(f) + QStringLiteral(" AS H_") + f;
    }
    for (const Compared& f : body) {
      stagedExtra += QStringLiteral(", tbMovvIE.") + stagedRows.value(f.name) +
                     QStringLiteral(" AS B_") + f.name;
      orderExtra += QStringLiteral(", tbMovvOF.") + orderRows.value(f.name) +
                    QStringLiteral(" AS B_") + f.name;
    }
    QSqlQuery q = cn_->exec(
        QStringLiteral("SELECT tbMovIE.CODICE_CF, tbMovvIE.SQZ, RIFOCF, tbMovvIE.CODICE, "
                       "tbMovvIE.QUANTITA") +
            stagedExtra +
            QStringLiteral(" FROM tbMovIE INNER JOIN tbMovvIE ON tbMovIE.NUMERO_DOC = "
                           "tbMovvIE.NUMERO_DOC WHERE tbMovvIE.TIPOTABELLA = ? AND "
                           "tbMovvIE.DITTA = ? AND RUN = 0 ORDER BY RIFOCF, tbMovvIE.CODICE, "
                           "tbMovvIE.SQZ"),
        own);
    // With no waiting row there is nothing to compare. The flags are cleared by now, so the grid
    // is read again before leaving.
    if (!q.isActive() || !q.first()) {
      ui::Dialogs::msgBox(core::DizionMsg(145), ui::vbInformation);
      showRows(chosenDocument());
      return;
    }
    int error = 0;
    QString detail, errorOrder, errorCode;
    do {
      const qlonglong order = q.value(QStringLiteral("RIFOCF")).toLongLong();
      const QVariant codeValue = q.value(QStringLiteral("CODICE"));
      const double quantity = q.value(QStringLiteral("QUANTITA")).toDouble();
      errorOrder = QString::number(order);
      errorCode = codeValue.isNull() ? QStringLiteral(".....") : codeValue.toString().trimmed();
      // The tests do not exclude each other: a row without a code and with a quantity of 0 is
      // reported for its quantity, because that test comes later.
      if (codeValue.isNull() || codeValue.toString().trimmed().isEmpty() || order == 0) {
        error = 24;
        detail = QStringLiteral("[tbMovvIE.RIFOCF, tbMovvIE.CODICE]");
      }
      if (quantity <= 0) {
        error = 736;
        detail = QStringLiteral("[tbMovvIE.QUANTITA]");
      }
      // The first serious error ends the check. Flags set on earlier rows remain, and later rows
      // are not looked at.
      if (error != 0) break;
      QString code = codeValue.toString().trimmed();
      step =
          QStringLiteral("Query ") + errorOrder + QLatin1Char('/') + code + QStringLiteral(" ...");
      // The order number must stay first in the list, because its placeholder stands before the
      // code condition in the statement.
      QVariantList params{order};
      const QString condition =
          orderCodeCondition(QStringLiteral("tbMovvOF.CODICE"), separator, code, params);
      QSqlQuery o = moviment->exec(
          QStringLiteral("SELECT tbMovOF.CODICE_CF, tbMovvOF.QUANTITA") + orderExtra +
              QStringLiteral(" FROM tbMovOF INNER JOIN tbMovvOF ON tbMovOF.NUMERO_DOC = "
                             "tbMovvOF.NUMERO_DOC WHERE tbMovOF.NUMERO_DOC = ?") +
              condition + QStringLiteral(" AND tbMovvOF.RUN = 0"),
          params);
      if (!o.next()) {
        error = 1208;
        detail = QStringLiteral("[tbMovOF.NUMERO_DOC, tbMovvOF.CODICE]");
        break;
      }
      // A staged header without a supplier code, or with 0, is not compared with the order's
      // supplier.
      const qlonglong supplier = q.value(QStringLiteral("CODICE_CF")).toLongLong();
      if (supplier > 0 && supplier != o.value(0).toLongLong()) {
        error = 275;
        detail = QStringLiteral("[tbMovIE.CODICE_CF <> tbMovOF.CODICE_CF]");
      }
      // The first matching order row is the one compared; the quantity against them all.
      QSqlRecord first = o.record();
      double total = 0;
      do {
        total += o.value(1).toDouble();
      } while (o.next());
      // A staged quantity of 10 against order rows of 6 and 3 fails, since the total is 9; against
      // 6 and 4 it passes. A total of 0 fails too. This error replaces a supplier mismatch found
      // just above, which is why the detail is emptied.
      if (quantity > total || total == 0) {
        error = 637;
        detail.clear();
      }
      if (error != 0) break;
      // A difference in a head field is a serious error. If several differ, the last one is named.
      // The body fields of this row are still marked before the loop ends.
      for (const QString& f : head)
        if (q.value(QStringLiteral("H_") + f).toString().trimmed() !=
            first.value(QStringLiteral("H_") + f).toString().trimmed()) {
          error = 275;
          detail = QLatin1Char('[') + f + QStringLiteral(" <> ") + f + QLatin1Char(']');
        }
      const QVariant sqz = q.value(QStringLiteral("SQZ"));
      for (const Compared& f : body) {
        const QVariant a = q.value(QStringLiteral("B_") + f.name);
        const QVariant b = first.value(QStringLiteral("B_") + f.name);
        bool na = false, nb = false;
        const double da = a.toDouble(&na), dbl = b.toDouble(&nb);
        // Two values that both read as numbers are compared as numbers, so "5" and "5.00" are
        // equal; otherwise the trimmed texts must be the same, including their case.
        const bool differ = na && nb ? da != dbl : a.toString().trimmed() != b.toString().trimmed();
        if (!differ) continue;
        // A row of a join is not written through it: the flag by the staged row's key.
        cn_->Execute(QStringLiteral("UPDATE tbMovvIE SET ") + stagedRows.value(f.flag.toUpper()) +
                         QStringLiteral(" = 1 WHERE SQZ = ?"),
                     {sqz});
      }
      if (error != 0) break;
    } while (q.next());
    step = QStringLiteral("End elaboration ...");
    // The flags were written by statements on the table, so the grid shows them only after the
    // rows are read again.
    showRows(chosenDocument());
    if (error != 0) {
      ui::Dialogs::msgBox(core::DizionMsg(1323) + errorOrder + QLatin1Char('/') +
                              core::DizionMsg(1084) + QStringLiteral(": ") + errorCode +
                              QLatin1Char(']') + core::kCrLf + core::kCrLf +
                              core::DizionMsg(error) + core::kCrLf + detail,
                          ui::vbInformation);
      GridMovv->setFocus();
    } else {
      TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. Veriff() - ") + step);
  }
}

// ---- The window ---------------------------------------------------------------------------

void frmIEDocDB::keyPressEvent(QKeyEvent* event) {
  // Hiding a dialog ends its exec(), so control returns to Esegue1(), which then unloads and
  // destroys the window.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    hide();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmIEDocDB::resizeEvent(QResizeEvent* event) { core::DesignedWindow::resizeEvent(event); }

void frmIEDocDB::activate() { TreeView1->setFocus(); }

// Lets go of both recordsets while the controls still exist; Esegue1() calls Form_Unload() before
// the owning pointer deletes the window.
void frmIEDocDB::unload() {
  DatMovv->setRecordset(nullptr);
  DatMov->setRecordset(nullptr);
}

// Must have run before Esegue1(), which creates the window by this name and does nothing if it
// gets none.
void registerStagedDocumentsWindow() {
  core::registerWindow<frmIEDocDB>(QStringLiteral("frmIEDocDB"));
}

// ---- Opened from the document import/export window -----------------------------------------

void frmIEDoc::Esegue1(int loadNow) {
  // Staging reads the layout's file, so without a path the window is not opened at all.
  if (Text1->text().trimmed().isEmpty()) {
    ui::Dialogs::msgBox(core::DizionMsg(30), ui::vbInformation);
    return;
  }
  // Edits still open in the layout are stored first, because the staged window takes the layout
  // from these same recordsets.
  savePending();
  auto* w = qobject_cast<frmIEDocDB*>(core::createForm(QStringLiteral("frmIEDocDB"), this));
  if (!w) return;
  // The pointer below owns the window. If closing deleted it as well, Form_Unload() would run on a
  // destroyed object and the pointer would delete it a second time.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->setWindowTitle(core::DizionMsg(1460) + QStringLiteral(" (DB)"));
  ui::SetTag(w, QStringLiteral("Import/Export Documenti (DB)"));
  std::unique_ptr<frmIEDocDB> owned(w);
  w->open(this);
  // Comes after open(), which sets the connection, the kind and the caller that the load uses. The
  // -1 carries on as the flag that skips the questions.
  if (loadNow == -1) w->LoadRecord(-1);
  w->exec();
  w->Form_Unload();
}

}  // namespace exchange
