/*
 * Lets the user fill, edit and empty a work list of label rows, kept in one of two tables under
 * the workstation's mark. The window's Tag picks the table, the sort order and the column that a
 * click toggles, so it must be set before openList() binds the rows to the grid. Tools and grid
 * events then work on that one shared recordset, and most changes end in requery(), which writes a
 * pending edit and reads the rows again. Hiding the window keeps the Tag and unloading it clears
 * the Tag, which is how the caller tells a confirmed list from an abandoned one. The catalog
 * dialog, the counterparty picker and the data error handler used by the label windows are here
 * too.
 */
#include "print/EtichElencoA.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <exception>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/windows.h"
#include "docengine/lines.h"
#include "pickers/frmSeekCF.h"
#include "pickers/seeka.h"
#include "pickers/seekcf.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "print/labelrender.h"
#include "print/labeltables.h"

namespace print {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Smallest size of the window in twips, also used as its opening size.
constexpr int kListMinWidth = 9900;
constexpr int kListMinHeight = 7645;
constexpr int kTypeMismatch = 13;
constexpr int kGridDataError = 7007;
constexpr int kIgnoredDataError = 383;

// True when the cursor stands on a row, which is what reading or setting a field needs. A closed
// or null recordset gives false.
bool elHasRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }
// True when the recordset holds rows, wherever the cursor is: bof and eof are both set only when
// it is empty. After a loop has run to eof this is still true while elHasRow() is false.
bool elHasRows(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !(rs->bof() && rs->eof());
}

int elInfo(int message) {
  return ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbOKOnly + ui::vbInformation);
}
bool elAsk(const QString& text) {
  return ui::Dialogs::msgBox(text, ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
}

// The document catalogs that "Carica Articoli" reads.
const QStringList& elCatalogs() {
  // The names serve as the entries of the dialog and, with ".mdf" added, as the database files
  // that CaricaArticoli_Click() opens.
  static const QStringList names{QStringLiteral("MOVIMENT"), QStringLiteral("COMMESSE"),
                                 QStringLiteral("BOLLE"), QStringLiteral("FATTURE")};
  return names;
}

// The leading whole number of a text tool (0 for none).
qlonglong elNumber(const QString& text) { return qlonglong(core::leadingNumber(text.trimmed())); }

}  // namespace

// ---- the catalog choice -------------------------------------------------------------------

EtichCatalogDialog::EtichCatalogDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EtichCatalogDialog"));
  setWindowTitle(ui::Dialogs::programTitle());
  auto* layout = new QVBoxLayout(this);
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  List1->addItems(elCatalogs());
  // With the first entry preselected, OK without a click gives MOVIMENT.
  List1->setCurrentRow(0);
  layout->addWidget(List1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(List1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// result() is not Accepted before the dialog is confirmed, so a choice that is only highlighted
// still comes back empty.
QString EtichCatalogDialog::chosen() const {
  if (result() != QDialog::Accepted || !List1->currentItem()) return QString();
  return List1->currentItem()->text();
}

// An unknown name changes nothing and leaves the dialog unconfirmed; the match is on the whole
// name.
void EtichCatalogDialog::choose(const QString& catalog) {
  const QList<QListWidgetItem*> found = List1->findItems(catalog, Qt::MatchExactly);
  if (found.isEmpty()) return;
  List1->setCurrentItem(found.first());
  accept();
}

void EtichCatalogDialog::cancel() { reject(); }

// ---- the window -----------------------------------------------------------------------------

EtichElencoA::EtichElencoA(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("EtichElencoA"), QString()) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  // The ids run from 0 to 8 in the order the tools are added. Command4_Click() of the label window
  // hides numbers 4 to 8 for counterparties, so a tool inserted or moved here changes what it
  // hides.
  band->addTool(QStringLiteral("Carica"), {.caption = QStringLiteral("Carica"), .id = 0});
  band->addTool(QStringLiteral("Elimina"), {.id = 1, .toolTip = QStringLiteral("Cancella")});
  band->addTool(QStringLiteral("Azzera Tutto"),
                {.id = 2, .toolTip = QStringLiteral("Azzera tutto")});
  band->addTool(QStringLiteral("OK"), {.caption = QStringLiteral("Ok"), .id = 3});
  band->addTool(QStringLiteral("Carica Articoli"),
                {.caption = QStringLiteral("Articoli"),
                 .id = 4,
                 .toolTip = QStringLiteral("Carica Articoli da Doc.ti esterni")});
  band->addTool(QStringLiteral("InsDoc"),
                {.id = 5,
                 .type = ui::ToolType::Edit,
                 .toolTip = QStringLiteral("Inserire N° Doc.to da caricare ...")});
  band->addTool(QStringLiteral("Spazio"), {.caption = QStringLiteral("SPAZIO"),
                                           .id = 6,
                                           .toolTip = QStringLiteral("Inserisce riga di spazio")});
  band->addTool(
      QStringLiteral("Setta Q.tà"),
      {.caption = QString::fromUtf8("Q.tà=1"), .id = 7, .toolTip = QStringLiteral("Forza Q.tà=1")});
  band->addTool(QStringLiteral("InsTab"),
                {.id = 8,
                 .type = ui::ToolType::Edit,
                 .toolTip = QStringLiteral("Inserire Tabella (db) da caricare ... (corpo)")});
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) {
            // "Setta Q.tà" is no Latin-1 name: it is matched on its own.
            if (name == QStringLiteral("Setta Q.tà")) {
              core::runProcedure(QString(), [this] { SettaQta_Click(); });
              return;
            }
            core::runTool(name, {{"Carica", [this] { Carica_Click(); }},
                                 {"Elimina", [this] { Elimina_Click(); }},
                                 {"Azzera Tutto", [this] { AzzeraTutto_Click(); }},
                                 {"OK", [this] { OK_Click(); }},
                                 {"Carica Articoli", [this] { CaricaArticoli_Click(); }},
                                 {"Spazio", [this] { Spazio_Click(); }}});
          });

  DatElenco = new db::DataControl(this, QStringLiteral("DatElenco"));
  GridElenco = new ui::DataGrid(this, QStringLiteral("GridElenco"));
  layout->addWidget(GridElenco);
  GridElenco->setDataSource(DatElenco);
  // The designed columns of the article list; the label window rebinds them for
  // counterparties.
  ui::DataGridColumns& cols = GridElenco->Columns();
  cols.Clear();
  // The two arrays run in parallel, and the order matters beyond this loop: column 2 gets the
  // number format, column 3 is the one GridElenco_Click() toggles, and Command4_Click() rebinds
  // columns by the same indexes.
  const char* fields[] = {"CODICE", "DESCRIZION", "QUANTITA", "RUN"};
  const char* captions[] = {"Codice", "Descrizione", "Q.tà", "Esegui"};
  for (int i = 0; i < 4; ++i) {
    ui::DataGridColumn& c = cols.Add(i);
    c.setDataField(QLatin1String(fields[i]));
    c.setCaption(QString::fromUtf8(captions[i]));
  }
  cols[2].setNumberFormat(QStringLiteral("#.##0,00"));
  cols[3].setTrueText(QStringLiteral("True"));
  cols[3].setFalseText(QStringLiteral("False"));
  // The flag cannot be typed over in the grid; a click changes it through GridElenco_Click().
  cols[3].setLocked(true);
  const core::Session& s = core::session();
  // A session width of 0 or less means none is set, and the column keeps the width it has.
  if (s.DimCod > 0) cols[0].setWidth(s.DimCod);
  if (s.DimDes > 0) cols[1].setWidth(s.DimDes);

  labelDataErrors(this, DatElenco);
  connect(DatElenco, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatElenco, reason); });
  // A new recordset may arrive without a move, so the record counter is refreshed here as if the
  // cursor had gone to the first row.
  connect(DatElenco, &db::DataControl::recordsetChanged, this,
          [this] { core::AdoNumRec(DatElenco, db::adRsnMoveFirst); });
  connect(GridElenco, &ui::DataGrid::error, this, [](int number, const QString& description) {
    // A value of the wrong type keeps the cell's old value without a word; the grid says
    // nothing of a value it could not show.
    if (number == kTypeMismatch || number == kGridDataError) return;
    core::MsgErrore(core::ErrObject{number, QString(), description});
  });
  // Refuses a quantity of 0 before it reaches the row. Text that is no number converts to 0 and is
  // refused as well. An emptied cell is null and passes; the handler after the update then deals
  // with it.
  GridElenco->setBeforeColUpdate(
      [this](int col, const QVariant&, const QVariant& value, bool& cancel) {
        const ui::DataGridColumn& c = GridElenco->Columns()[col];
        if (c.DataField().compare(QLatin1String("QUANTITA"), Qt::CaseInsensitive) != 0) return;
        if (!value.isNull() && value.toDouble() == 0) cancel = true;
      });
  connect(GridElenco, &ui::DataGrid::afterColUpdate, this, [this](int col) {
    core::runProcedure(QStringLiteral("Sect. GridElenco_AfterColUpdate()"), [&] {
      const ui::DataGridColumn& c = GridElenco->Columns()[col];
      if (c.DataField().compare(QLatin1String("QUANTITA"), Qt::CaseInsensitive) != 0) return;
      // A quantity that was emptied is stored as 0, so the row does not keep a null.
      const db::RecordsetPtr rs = list();
      if (elHasRow(rs) && rs->field("QUANTITA").Value().isNull()) rs->field("QUANTITA").setValue(0);
    });
  });
  connect(GridElenco, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { GridElenco_Click(index.column()); });

  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Carica,Load"), QStringLiteral("Elimina,Delete"),
                   QStringLiteral("Azzera Tutto,Delete"), QStringLiteral("OK,Select"),
                   QStringLiteral("Carica Articoli,Articles"), QStringLiteral("Setta Q.tà,Edit")},
                  0);
  core::ActBarIco(ActiveBar21, core::kBand, {QStringLiteral("Spazio,Space_Record")}, 1);
  // Without a widget the primary screen's resolution is used. At 96 dots per inch, 9900 / 15 is
  // 660 and 7645 / 15 is 509.67, so the window opens at 660 by 510 pixels.
  resize(ui::TwipsToPixelsX(kListMinWidth), ui::TwipsToPixelsY(kListMinHeight));
}

EtichElencoA::~EtichElencoA() = default;

QString EtichElencoA::tag() const { return property("Tag").toString(); }
void EtichElencoA::setTag(const QString& tag) { setProperty("Tag", tag); }

bool EtichElencoA::articles() const { return tag() == QLatin1String("Anagrafiche"); }

// Follows the Tag at the moment of the call. Changing the Tag while a list is open would make
// AzzeraTutto_Click() delete from a table other than the one shown.
QString EtichElencoA::listTable() const {
  return articles() ? QStringLiteral("tbEtElencoA") : QStringLiteral("tbEtElenco");
}

ui::Tool* EtichElencoA::tool(const QString& name) const {
  return ActiveBar21->tool(core::kBand, name);
}

ui::Tool* EtichElencoA::toolAt(int number) const {
  return ActiveBar21->toolAt(core::kBand, number);
}

db::RecordsetPtr EtichElencoA::list() const { return DatElenco->recordset(); }

// Needs the Tag to be set, since the table and the order come from it. The connection is kept in
// cn_ for the recordset, which is opened keyset and optimistic because the grid and the tools edit
// its rows. Articles are sorted by SQZ and then ID, counterparties by ID alone.
int EtichElencoA::openList() {
  return core::runProcedure(
      QStringLiteral("Sect. EtichElencoA()"),
      [&] {
        db::RecordsetPtr none;
        if (core::ApriDBAdo(this, nullptr,
                            core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"), QString(),
                            cn_, none) != 0)
          return -1;
        auto rs = db::Recordset::create();
        rs->Open(QStringLiteral("SELECT * FROM ") + listTable() +
                     QStringLiteral(" WHERE POSTAZIONE = ? ORDER BY ") +
                     (articles() ? QStringLiteral("SQZ, ID") : QStringLiteral("ID")),
                 cn_, db::adOpenKeyset, db::adLockOptimistic, {labelWorkstation()});
        DatElenco->setRecordset(rs);
        return 0;
      },
      -1);
}

void EtichElencoA::requery() {
  const db::RecordsetPtr rs = list();
  if (!rs || !rs->isOpen()) return;
  DatElenco->attempt([&] {
    // A pending edit is written first, so that the rows read again contain it. Both calls run
    // inside attempt(), so a failure of either goes through the data control.
    if (rs->EditMode() != db::adEditNone) rs->Update();
    rs->Requery();
  });
}

void EtichElencoA::moveLastWhenRows() {
  const db::RecordsetPtr rs = list();
  if (elHasRows(rs)) rs->MoveLast();
}

// ---- tools ----------------------------------------------------------------------------------

void EtichElencoA::Carica_Click() {
  // Adds an entry in one of two ways. For articles the picker writes the row itself and this
  // method only completes it; for counterparties the picker returns a choice and the row is built
  // here.
  moveLastWhenRows();
  const core::Session& s = core::session();
  if (articles()) {
    pickers::SeekAA(this, QStringLiteral("8000"), QString());
    // The picker adds the article's row; the row belongs to this workstation's list.
    const db::RecordsetPtr rs = list();
    // openList() selects by POSTAZIONE, so a row left without the mark would be gone from the list
    // at the next requery. A row that has a mark already is not touched.
    if (elHasRow(rs) && rs->field("POSTAZIONE").Value().isNull()) {
      rs->field("POSTAZIONE").setValue(labelWorkstation());
      rs->Update();
    }
    return;
  }
  std::unique_ptr<pickers::frmSeekCF> picker =
      labelCounterpartyPicker(!tag().endsWith(QLatin1String("Clienti")));
  if (!picker) return;
  // With both session options set, an empty list is accepted at this point and the picker opens
  // anyway. Otherwise there is nothing to choose from, and the user is told so.
  if (!(s.FastExe && s.QrySelCF) && !elHasRows(picker->list())) {
    elInfo(4);
    picker->close();
    return;
  }
  const pickers::PickOutcome outcome = picker->pick();
  // labelCounterpartyPicker() puts "0" in vrf. A confirmation that comes back with another text
  // there adds no row.
  if (outcome == pickers::PickOutcome::Confirmed && picker->vrf->text() == QLatin1String("0")) {
    const db::RecordsetPtr chosen = picker->list();
    const db::RecordsetPtr rows = list();
    if (elHasRow(chosen) && rows && rows->isOpen()) {
      rows->AddNew();
      rows->field("POSTAZIONE").setValue(labelWorkstation());
      rows->field("CODICE").setValue(chosen->field("CODICE").Value());
      rows->field("NOMINATIVO").setValue(chosen->field("NOMINATIVO").Value());
      rows->field("ALTRASEDE").setValue(picker->altraSede() ? 1 : 0);
      rows->Update();
      // Reading the list again puts the new row in its place in the ID order.
      requery();
    }
  }
  picker->close();
}

// Works on the current row and asks first. A nonzero result of BlockDBAdo() ends the method before
// the list is read again.
void EtichElencoA::Elimina_Click() {
  const db::RecordsetPtr rs = list();
  if (!elHasRow(rs)) {
    elInfo(5);
    return;
  }
  if (!elAsk(core::DizionMsg(3))) return;
  int lockFlag = 0;
  if (core::BlockDBAdo(3, rs, QString(), lockFlag) != 0) return;
  requery();
  // With FastExe the cursor stays where the requery left it; otherwise it goes to the last row, if
  // one is left.
  if (!core::session().FastExe) moveLastWhenRows();
}

void EtichElencoA::AzzeraTutto_Click() {
  const db::RecordsetPtr rs = list();
  // No current row is needed, because the deletion is one statement and does not go through the
  // cursor.
  if (!elHasRows(rs)) {
    elInfo(4);
    return;
  }
  if (!elAsk(core::DizionMsg(6))) return;
  // Only this workstation's rows: another workstation may be preparing its own list. No lock
  // procedure locks the rows of a work list (a row is deleted without one).
  rs->ActiveConnection()->Execute(
      QStringLiteral("DELETE FROM ") + listTable() + QStringLiteral(" WHERE POSTAZIONE = ?"),
      {labelWorkstation()});
  requery();
}

void EtichElencoA::Spazio_Click() {
  const db::RecordsetPtr rs = list();
  if (!rs || !rs->isOpen()) return;
  // The blank row carries this workstation's mark, as every row of the list.
  auto mark = db::Recordset::create();
  // A query without a table makes a recordset of one row whose POSTAZIONE column holds the mark.
  // Spazz1() gets it together with the column's name. The cast gives the bound parameter a
  // definite type.
  mark->Open(QStringLiteral("SELECT CAST(? AS VARCHAR(80)) AS POSTAZIONE"), rs->ActiveConnection(),
             db::adOpenStatic, db::adLockReadOnly, {labelWorkstation()});
  docengine::Spazz1(QStringLiteral("8000"), QStringLiteral("POSTAZIONE"), QStringLiteral("ID"),
                    mark, rs, 0);
}

// Copies the rows of one document into the article list. The checks run from cheap to costly: both
// texts filled, catalog chosen, table allowed for it, database opened, tables present, document
// found, rows found, user agreed. Nothing is written before the last of them, so each early return
// leaves the list as it was.
void EtichElencoA::CaricaArticoli_Click() {
  const QString number = tool(QStringLiteral("InsDoc"))->text().trimmed();
  const QString table = tool(QStringLiteral("InsTab"))->text().trimmed();
  if (number.isEmpty() || table.isEmpty()) {
    elInfo(610);
    return;
  }
  EtichCatalogDialog choice(this);
  if (choice.exec() != QDialog::Accepted) return;
  const QString catalog = choice.chosen();
  if (catalog.isEmpty()) return;
  // The table typed must be one of the document rows tables of the chosen catalog.
  LabelDocTables doc;
  auto refuse = [&] {
    ui::Dialogs::msgBox(
        core::DizionMsg(223) % core::kCrLf % QStringLiteral("[") % table % QStringLiteral("]"),
        ui::vbOKOnly + ui::vbInformation);
  };
  // On success doc holds the rows table, the header table and the kind of document. The statements
  // below are built from doc, so they must not be reached when this check fails.
  if (!labelDocTables(catalog, table, doc)) {
    refuse();
    return;
  }
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(this, nullptr, core::session().PathDitta + catalog + QStringLiteral(".mdf"),
                      QString(), cn, none) != 0)
    return;
  if (!labelTableExists(*cn, doc.rows) || !labelTableExists(*cn, doc.header)) {
    refuse();
    return;
  }
  // For orders and job orders the typed number is NUMERO_DOC itself; for the other documents it is
  // NUMERO, and the header supplies the NUMERO_DOC that its rows carry. Typing 45 thus searches
  // NUMERO_DOC = 45 in the first case. In the second it searches NUMERO = 45, and the rows are
  // then read with whatever NUMERO_DOC that header has.
  const bool byDocument =
      doc.document == LabelDocument::Order || doc.document == LabelDocument::JobOrder;
  const QString key = byDocument ? QStringLiteral("NUMERO_DOC") : QStringLiteral("NUMERO");
  QSqlQuery header = cn->exec(QStringLiteral("SELECT NUMERO_DOC FROM ") + doc.header +
                                  QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?"),
                              {elNumber(number)});
  if (!header.next()) {
    elInfo(8);
    return;
  }
  // The value is taken before finish(), which releases the result and makes it unreadable.
  const QVariant document = header.value(0);
  header.finish();
  auto rows = db::Recordset::create();
  rows->Open(QStringLiteral("SELECT NUMERO, CODICE, DESCRIZION, QUANTITA FROM ") + doc.rows +
                 QStringLiteral(" WHERE NUMERO_DOC = ? AND NUMERO > 0 ORDER BY SQZ"),
             cn, db::adOpenStatic, db::adLockReadOnly, {document});
  // A document without rows numbered above 0 ends the load without a message.
  if (!elHasRows(rows)) return;
  if (!elAsk(core::DizionMsg(293) % QString::number(rows->RecordCount()) % QStringLiteral(")?")))
    return;
  const db::RecordsetPtr target = list();
  const db::ConnectionPtr listCn = target->ActiveConnection();
  // The rows come in whole or not at all.
  db::TransactionScope tx(listCn);
  {
    for (rows->MoveFirst(); !rows->eof(); rows->MoveNext()) {
      const QVariant code = rows->field("CODICE").Value();
      // Rows with a null or blank code are not copied, though the number in the question above
      // counts them.
      if (code.isNull() || code.toString().trimmed().isEmpty()) continue;
      listCn->Execute(QStringLiteral("INSERT INTO tbEtElencoA (POSTAZIONE, NUMERO, CODICE, "
                                     "DESCRIZION, QUANTITA, RUN) VALUES (?, ?, ?, ?, ?, 1)"),
                      {labelWorkstation(), rows->field("NUMERO").Value(), code,
                       rows->field("DESCRIZION").Value(), rows->field("QUANTITA").Value()});
    }
    tx.commit();
  }
  requery();
}

void EtichElencoA::SettaQta_Click() {
  ui::Tool* t = tool(QStringLiteral("Setta Q.tà"));
  t->setEnabled(false);
  // Switches the tool on again however the method is left, also when an exception passes through.
  struct Enable {
    ui::Tool* t;
    ~Enable() { t->setEnabled(true); }
  } enable{t};
  // Writes a pending edit and reads the current rows before the loop goes over them.
  requery();
  const db::RecordsetPtr rs = list();
  if (elHasRows(rs)) {
    // Each row is updated by itself, so when one update fails the loop stops and the rows already
    // done keep the quantity 1.
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      if (core::AggRecAdo(0, rs, QStringLiteral("QUANTITA"), 1) != 0) break;
    rs->MoveFirst();
  }
  // Ends like "OK": the Tag stays, and the label window takes the list as confirmed.
  hide();
}

void EtichElencoA::OK_Click() { hide(); }

void EtichElencoA::GridElenco_Click(int column) {
  core::runProcedure(QStringLiteral("Sect. GridElenco_Click()"), [&] {
    const db::RecordsetPtr rs = list();
    if (!elHasRow(rs)) return;
    if (column == 3) {
      const QString field = articles() ? QStringLiteral("RUN") : QStringLiteral("ALTRASEDE");
      // Any nonzero flag becomes 0, and 0 becomes 1. A null reads as 0, so the first click sets
      // it.
      const int on = rs->field(field).Value().toInt() != 0 ? 0 : 1;
      if (core::AggRecAdo(0, rs, field, on) != 0) return;
    }
    GridElenco->setFocus();
  });
}

// ---- events ---------------------------------------------------------------------------------

void EtichElencoA::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2 || event->key() == Qt::Key_Escape) {
    OK_Click();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// Dismissing the dialog by this route counts as "OK" and not as a cancel, because the Tag is left
// in place.
void EtichElencoA::reject() { OK_Click(); }

void EtichElencoA::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  core::RidimFinest(this, kListMinWidth, kListMinHeight, false, GridElenco, DatElenco, 170, 900,
                    nullptr, nullptr, 0, 0);
}

void EtichElencoA::unload() {
  // Closed without "OK": the label window finds no Tag.
  setTag(QString());
  // An edit still open in the grid is saved even when the window is closed without "OK"; only the
  // Tag tells the caller that the list was not confirmed.
  const db::RecordsetPtr rs = list();
  if (rs && rs->isOpen() && rs->EditMode() != db::adEditNone)
    DatElenco->attempt([&] { rs->Update(); });
}

void labelDataErrors(QObject* owner, db::DataControl* control) {
  // With owner as the context object, the connection ends when either the control or the owner is
  // destroyed.
  QObject::connect(control, &db::DataControl::error, owner,
                   [](int number, const QString& description, bool& showBox) {
                     if (number == kIgnoredDataError) {
                       showBox = false;
                       return;
                     }
                     // A plain box without a title, as the data controls show their errors.
                     core::DataErrorBox(number, description, showBox);
                   });
}

std::unique_ptr<pickers::frmSeekCF> labelCounterpartyPicker(bool suppliers) {
  auto picker = std::make_unique<pickers::frmSeekCF>();
  picker->setWindowTitle(core::DizionMsg(suppliers ? 940 : 939));
  // Customers and suppliers come from two tables of the same CLIENTI catalog; the order clause is
  // added to whichever minimal query CFApreMin() returns.
  const QString sql = db::sql::appendClauses(
      pickers::CFApreMin(QString(), QString(),
                         suppliers ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti")),
      QStringLiteral(" ORDER BY NOMINATIVO"));
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  // On failure the unique_ptr destroys the picker, so a caller has only the null to test.
  if (core::ApriDBAdo(picker.get(), picker->DatSeekCF,
                      core::session().PathDitta + QStringLiteral("CLIENTI.mdf"), sql, cn, rs) != 0)
    return nullptr;
  // The callers compare vrf with this "0" after the pick, so changing the starting text here means
  // changing it there.
  picker->vrf->setText(QStringLiteral("0"));
  picker->vrf1->setText(suppliers ? QStringLiteral("F") : QStringLiteral("C"));
  return picker;
}

void registerLabelListWindow() {
  core::registerWindow<EtichElencoA>(QStringLiteral("EtichElencoA"));
}

}  // namespace print
