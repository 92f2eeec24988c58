/*
 * Shows and edits a two-way table of values, and in choice mode lets one cell be picked as a
 * price. ApriPrdDB drives the sequence: prepare sets up the mode and opens the lists, exec shows
 * the window, and the choice is read before Form_Unload. The layout record in DatMov decides which
 * columns the rows in DatMovv get, so DisMask rebuilds the rows grid whenever the layout is
 * requeried. Edits are adjusted after each cell and written when a grid loses the focus or the
 * window unloads. The choice is simply the current row of DatMovv and the current column of
 * GridMovv, guarded by chosen_.
 */
#include "articles/frmPrdDB.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "articles/articlelist.h"
#include "articles/subwindows.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "office/docoffice.h"
#include "pickers/selectionwindow.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Highest n of the CAMPOn fields. DisMask reads headings up to it, and prepare extends the layout
// grid up to it for the shared table.
constexpr int kValueColumns = 100;
// The layout grid's own columns before the headings CAMPO1...
constexpr int kLayoutFixedColumns = 4;
// Longest text kept in a heading. rowChanged applies the same limit to the cells when they hold
// text rather than numbers.
constexpr int kHeadingLength = 10;
// Used when COLONNADIM is blank, and by DisMask also when it is zero or negative.
constexpr double kDefaultColumnWidth = 1000;

// Null, empty and spaces-only values count alike as not filled in.
bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// A null or closed recordset counts as having no rows, so callers can ask before any other test.
bool hasRows(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && rs->RecordCount() > 0; }

QString campo(int n) { return QStringLiteral("CAMPO") + QString::number(n); }

// The number format of the shared table's value columns, by the price decimals.
QString valueFormat(int decimals) {
  // Only decimals 1 to 4 have a format. Zero or anything larger gives an empty string, which
  // leaves the column without a format of its own.
  switch (decimals) {
    case 1:
      return QStringLiteral("#,###.0");
    case 2:
      return QStringLiteral("#,###.#0");
    case 3:
      return QStringLiteral("#,###.##0");
    case 4:
      return QStringLiteral("#,###.###0");
    default:
      return QString();
  }
}

// The row key typed matches the stored key: as numbers when both are numbers (the key column
// holds the first measure), else as trimmed texts.
bool sameKey(const QVariant& stored, const QString& typed) {
  // A null key matches nothing, whatever was typed.
  if (stored.isNull()) return false;
  bool typedNumber = false;
  const double value = core::CDblNum(typed, &typedNumber);
  bool storedNumber = false;
  const double key = stored.toDouble(&storedNumber);
  // The stored type decides the comparison. A numeric column holding 120 is compared by value,
  // while a text column holding "120" goes to the text comparison, where a typed "120.0" does not
  // match. The text comparison is case-sensitive, and `typed` must arrive already trimmed, as
  // ElabRicerca passes it.
  if (typedNumber && storedNumber && stored.typeId() != QMetaType::QString) return key == value;
  return stored.toString().trimmed() == typed;
}

}  // namespace

frmPrdDB::frmPrdDB(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmPrdDB"), QStringLiteral("D.B.")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  // Name, caption, tooltip.
  const char* const tools[][3] = {{"Crea", "Crea", ""},
                                  {"Cancella", "Cancella", ""},
                                  {"Apre File", "Apre File", "Allega Immagine"},
                                  {"Stampa", "Stampa", ""},
                                  {"Run", "Esegui", "Conferma (F2)"},
                                  {"Uscita", "Uscita", "Uscita (Esc)"}};
  int id = 0;
  for (const auto& t : tools)
    band->addTool(
        QString::fromLatin1(t[0]),
        {.caption = QString::fromLatin1(t[1]), .id = id++, .toolTip = QString::fromLatin1(t[2])});
  // Icons and actions are tied to the tool's name, not to its caption: the tool "Run" is shown as
  // "Esegui". A renamed tool must be changed in the tool table, here, in the click handler and in
  // the calls of tool().
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Crea,New"), QStringLiteral("Cancella,Delete"),
                   QStringLiteral("Apre File,File"), QStringLiteral("Stampa,Print"),
                   QStringLiteral("Run,Run"), QStringLiteral("Uscita,Exit")},
                  0);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    core::runTool(t,
                  {{"Crea", [this] { Crea(); }},
                   {"Cancella", [this] { Cancella(); }},
                   {"Apre File", [this] { ApreFile(); }},
                   {"Stampa", [this] { printImage(); }},
                   {"Run", [this] { Run(); }},
                   {"Uscita", [this] { hide(); }}},
                  QStringLiteral("Sect. ActiveBarPrc_ToolClick()"));
  });

  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  DatArticol = new db::DataControl(this, QStringLiteral("DatArticol"));
  reportDataErrors(this, {DatMov, DatMovv, DatArticol});
  for (db::DataControl* d : {DatMov, DatMovv})
    connect(d, &db::DataControl::moveComplete, this,
            [d](int reason) { core::AdoNumRec(d, reason); });

  auto* search = new QGridLayout;
  layout->addLayout(search);
  Label1 = ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Ricerca per ..."));
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox2 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox2"));
  Image1 = ui::newLabel(this, QStringLiteral("Image1"), QString());
  search->addWidget(Label1, 0, 0);
  search->addWidget(MaskEdBox1, 0, 1);
  search->addWidget(MaskEdBox2, 0, 2);
  search->addWidget(Image1, 0, 3, 2, 1);

  LabelMov =
      ui::newLabel(this, QStringLiteral("LabelMov"), QStringLiteral("Parametri Configurazione"));
  GridMov = new ui::DataGrid(this, QStringLiteral("GridMov"));
  const char* const fixed[][2] = {{"TITOLO", "Titolo"},
                                  {"RIGA", "Riga"},
                                  {"COLONNA", "Colonna"},
                                  {"COLONNADIM", "Dim. Colonna"}};
  for (int c = 0; c < kLayoutFixedColumns; ++c) {
    GridMov->Columns().Add(c).setDataField(QString::fromLatin1(fixed[c][0]));
    GridMov->Columns()[c].setCaption(QString::fromLatin1(fixed[c][1]));
  }
  // Columns 4 to 13 carry CAMPO1 to CAMPO10, so CAMPOn stands at index n + 3. prepare appends the
  // further headings of the shared table behind them.
  for (int n = 1; n <= 10; ++n) {
    ui::DataGridColumn& c = GridMov->Columns().Add(kLayoutFixedColumns + n - 1);
    c.setDataField(campo(n));
    c.setCaption(QStringLiteral("Colonna ") + QString::number(n));
  }
  GridMov->setDataSource(DatMov);
  layout->addWidget(LabelMov);
  layout->addWidget(GridMov);

  LabelMovv = ui::newLabel(this, QStringLiteral("LabelMovv"), QString());
  layout->addWidget(LabelMovv);
  auto* rows = new QHBoxLayout;
  layout->addLayout(rows, 1);
  Command1 = new QPushButton(this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  rows->addWidget(Command1);
  GridMovv = new ui::DataGrid(this, QStringLiteral("GridMovv"));
  // Column 0 is the row key and stays for the window's whole life; DisMask removes and rebuilds
  // only the columns after it.
  GridMovv->Columns().Add(0).setDataField(QStringLiteral("CAMPO0"));
  GridMovv->setDataSource(DatMovv);
  rows->addWidget(GridMovv, 1);

  for (ui::DataGrid* grid : {GridMov, GridMovv})
    connect(grid, &ui::DataGrid::error, this, [](int, const QString&) {});
  // A second guard besides setAllowUpdate: the flags are read at each edit, so the mode set by
  // prepare decides even though this handler is installed before it runs.
  GridMov->setBeforeColUpdate([this](int, const QVariant&, const QVariant&, bool& cancel) {
    if (!editable_ || !maintenance_) cancel = true;
  });
  GridMovv->setBeforeColUpdate([this](int, const QVariant&, const QVariant&, bool& cancel) {
    if (!editable_ || !maintenance_ || !onRow(DatMovv->recordset())) cancel = true;
  });
  connect(GridMov, &ui::DataGrid::afterColUpdate, this, [this](int column) {
    core::runProcedure(QStringLiteral("Sect. GridMov_AfterColUpdate()"),
                       [&] { layoutChanged(column); });
  });
  connect(GridMovv, &ui::DataGrid::afterColUpdate, this, [this](int column) {
    core::runProcedure(QStringLiteral("Sect. GridMovv_AfterColUpdate()"),
                       [&] { rowChanged(column); });
  });
  // Leaving the layout grid writes the edit and rebuilds the rows grid, which is how a new heading
  // becomes a column. closing_ keeps this from running while the window goes away.
  core::onLostFocus(GridMov, [this] {
    // The grid's own cell editor taking the focus is no leaving.
    if (closing_ || GridMov->isAncestorOf(QApplication::focusWidget())) return;
    core::runProcedure(QStringLiteral("Sect. GridMov_LostFocus()"), [&] { requeryLayout(); });
  });
  core::onLostFocus(GridMovv, [this] {
    // The grid's own cell editor taking the focus is no leaving.
    if (closing_ || GridMovv->isAncestorOf(QApplication::focusWidget())) return;
    core::runProcedure(QStringLiteral("Sect. GridMovv_LostFocus()"), [&] { requeryRows(); });
  });
  // Either box starts the search, so the order of filling them does not matter; ElabRicerca
  // returns at once while the other is still empty.
  for (ui::MaskEdBox* box : {MaskEdBox1, MaskEdBox2})
    core::onLostFocus(box, [this] {
      if (closing_) return;
      core::runProcedure(QStringLiteral("Sect. MaskEdBox_LostFocus()"), [&] { ElabRicerca(); });
    });
  core::onMouseUp(GridMovv,
                  [this](int button, int shift) { core::AdoGCMouse(DatMovv, button, shift); });
}

// The focus handlers capture this window and use its members, so they are ended before the members
// and child widgets are destroyed.
frmPrdDB::~frmPrdDB() { core::endFocusHandlers(this); }

ui::Tool* frmPrdDB::tool(const char* name) const {
  return ActiveBarPrc->tool(core::kBand, QString::fromLatin1(name));
}

// Meant to run once per window, before it is shown: the extra layout columns are appended on each
// call and not taken away again. The tools' states are set first by mode and then narrowed for the
// shared table, so that order matters.
int frmPrdDB::prepare(const db::RecordsetPtr& article, bool maintenance, bool editable) {
  const core::Session& s = core::session();
  maintenance_ = maintenance;
  editable_ = editable;
  for (const char* t : {"Crea", "Cancella", "Apre File"})
    tool(t)->setEnabled(maintenance && editable);
  GridMov->setEnabled(editable);
  GridMovv->setEnabled(editable);
  tool("Run")->setEnabled(!maintenance);
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox1, MaskEdBox2, Label1, Image1})
    w->setVisible(!maintenance);
  LabelMov->setVisible(maintenance);
  GridMov->setVisible(maintenance);
  GridMovv->setAllowUpdate(maintenance && editable);
  GridMov->setAllowUpdate(maintenance && editable);

  // Both lists share this filter. Without a current article it asks for number 0, the same number
  // newNumber gives in that case, so rows created then are found again by a requery.
  QString condition;
  if (onRow(article))
    condition = QStringLiteral(" WHERE NUMERO = ") +
                db::sql::number(article->field(QStringLiteral("NUMERO")).Value().toLongLong());
  else
    condition = QStringLiteral(" WHERE NUMERO = 0");
  if (s.NoFatMlt > 4) {
    // One table for every article, and nothing to choose from it.
    condition.clear();
    // Comes after the mode has set "Run", and so overrides it. F2 is stopped too, because Run
    // tests this same state.
    tool("Run")->setEnabled(false);
    // The grid already has 4 + 10 = 14 columns, so CAMPO11 is added at index 14 and CAMPO100 at
    // index 103, keeping the n + 3 rule of the constructor.
    for (int n = 11; n <= kValueColumns; ++n) {
      ui::DataGridColumn& c = GridMov->Columns().Add(GridMov->Columns().Count());
      c.setDataField(campo(n));
      c.setVisible(true);
      c.setWidth(1300);
      c.setCaption(core::DizionMsg(1189) + QStringLiteral(" ") + QString::number(n));
    }
  }
  core::DizionForm(0, objectName(), this);
  DatArticol->setRecordset(article);
  const QString path = s.PathDitta + QStringLiteral("ARTICOLI.mdf");
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  if (core::ApriDBAdo(this, DatMov, path, QStringLiteral("SELECT * FROM tbXConf") + condition, cn,
                      rs) != 0)
    return -1;
  db::RecordsetPtr rows;
  if (core::ApriDBAdo(
          this, DatMovv, path,
          QStringLiteral("SELECT * FROM tbXDati") + condition + QStringLiteral(" ORDER BY SQZ"), cn,
          rows) != 0)
    return -1;
  return 0;
}

void frmPrdDB::activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    loadPicture();
    DisMask();
  });
}

// Splits the stored path into folder and file for VerifUDF, falling back to Icon36.gif when there
// is no layout row or no path. Image1 is visible only in choice mode.
void frmPrdDB::loadPicture() {
  const core::Session& s = core::session();
  const db::RecordsetPtr rs = DatMov->recordset();
  QString folder = QStringLiteral("#") + s.PathImmagini;
  QString file = QStringLiteral("Icon36.gif");
  if (onRow(rs) && !blank(rs->field(QStringLiteral("PATHH")).Value())) {
    // The stored path lies on the drive RETE when that is set, else on the data drive.
    QString stored = rs->field(QStringLiteral("PATHH")).Value().toString().trimmed();
    const QVariant drive = rs->field(QStringLiteral("RETE")).Value();
    // A path that already has its drive letter is used as it is. Otherwise "\FOTO\A.JPG" with RETE
    // "C:" becomes "C:\FOTO\A.JPG", and with RETE blank it takes the letter in UnitaRete plus a
    // colon.
    if (stored.mid(1, 1) != QLatin1String(":"))
      stored =
          (blank(drive) ? s.UnitaRete + QStringLiteral(":") : drive.toString().trimmed()) + stored;
    // The cut falls just after the last backslash: "C:\FOTO\A.JPG" gives the folder "C:\FOTO\" and
    // the file "A.JPG".
    const qsizetype cut = stored.lastIndexOf(QLatin1Char('\\')) + 1;
    folder = QStringLiteral("*") + stored.left(cut);
    file = stored.mid(cut);
  }
  core::VerifUDF(Image1, folder, file);
}

// Starts from a neutral state (default title, empty labels, key column only), so without a layout
// row nothing of an earlier layout remains on the screen.
void frmPrdDB::DisMask() {
  core::runProcedure(QStringLiteral("Sect. DisMask()"), [&] {
    const core::Session& s = core::session();
    setWindowTitle(QStringLiteral("D.B."));
    LabelMovv->setText(QString());
    Command1->setText(QString());
    while (GridMovv->Columns().Count() > 1) GridMovv->Columns().Remove(1);
    const db::RecordsetPtr rs = DatMov->recordset();
    if (onRow(rs)) {
      const auto value = [&](const char* column) {
        return rs->field(QString::fromLatin1(column)).Value();
      };
      if (!blank(value("TITOLO"))) setWindowTitle(value("TITOLO").toString().trimmed());
      if (!blank(value("COLONNA"))) {
        LabelMovv->setText(value("COLONNA").toString().trimmed());
        MaskEdBox1->setToolTip(value("RIGA").toString().trimmed());
      }
      if (!blank(value("RIGA"))) {
        Command1->setText(value("RIGA").toString().trimmed());
        MaskEdBox2->setToolTip(value("COLONNA").toString().trimmed());
      }
      // One width serves all value columns; the layout has no width for a single column.
      const QVariant dim = value("COLONNADIM");
      const double width = blank(dim) || dim.toDouble() <= 0 ? kDefaultColumnWidth : dim.toDouble();
      const int last = s.NoFatMlt >= 6 ? 1 : kValueColumns;
      for (int n = 1; n <= last; ++n) {
        const QVariant heading = rs->field(campo(n)).Value();
        // The first blank heading ends the table. With CAMPO1 to CAMPO3 filled, CAMPO4 blank and
        // CAMPO5 filled, three value columns appear and the data in CAMPO5 stays hidden. Because
        // no number is skipped, grid column n always shows CAMPOn.
        if (blank(heading)) break;
        ui::DataGridColumn& c = GridMovv->Columns().Add(n);
        c.setDataField(campo(n));
        c.setCaption(heading.toString().trimmed());
        c.setWidth(width);
        c.setAlignment(ui::dbgRight);
        if (s.NoFatMlt == 5) c.setNumberFormat(valueFormat(s.NumDecD));
      }
    }
    GridMovv->setDataSource(DatMovv);
    GridMovv->setCol(0);
    // isVisibleTo also holds while the window itself is not yet shown. In maintenance the box is
    // hidden and the focus is left alone.
    if (MaskEdBox1->isVisibleTo(this)) MaskEdBox1->setFocus();
  });
}

// Adjusts the record after a cell was typed, without saving it; requeryLayout or unload does the
// Update. A heading "PREZZO LISTINO" is cut to "PREZZO LIS".
void frmPrdDB::layoutChanged(int column) {
  const db::RecordsetPtr rs = DatMov->recordset();
  if (!onRow(rs)) return;
  const QString field = GridMov->Columns()[column].DataField();
  const QVariant value = rs->field(field).Value();
  if (field == QLatin1String("COLONNADIM")) {
    if (blank(value)) rs->field(field) = kDefaultColumnWidth;
  } else if (field.startsWith(QLatin1String("CAMPO"))) {
    const QString text = value.toString();
    if (text.size() > kHeadingLength) rs->field(field) = text.left(kHeadingLength);
  }
  // Runs after a change in any column, not just these three. The comparison first avoids writing a
  // field that is already in capitals.
  for (const char* name : {"TITOLO", "RIGA", "COLONNA"}) {
    const QString f = QString::fromLatin1(name);
    const QVariant v = rs->field(f).Value();
    if (!v.isNull() && v.toString() != v.toString().toUpper())
      rs->field(f) = v.toString().toUpper();
  }
}

// Leaves the key column and cleared cells as they are.
void frmPrdDB::rowChanged(int column) {
  const db::RecordsetPtr rs = DatMovv->recordset();
  if (!onRow(rs) || column <= 0) return;
  const QString field = GridMovv->Columns()[column].DataField();
  const QVariant value = rs->field(field).Value();
  if (value.isNull()) return;
  // With NoFatMlt 5 the cells are numbers, and text that does not convert becomes null. In the
  // other cases they are free text, cut to ten characters.
  if (core::session().NoFatMlt == 5) {
    bool ok = false;
    const double number = core::CDblNum(value.toString().trimmed(), &ok);
    rs->field(field) = ok ? QVariant(number) : QVariant();
  } else if (value.toString().size() > kHeadingLength) {
    rs->field(field) = value.toString().left(kHeadingLength);
  }
}

// Settles the rows before Crea adds another: an open edit is written, while a change known only to
// the grid is replaced by a fresh read of the rows.
void frmPrdDB::savePendingRows() {
  const db::RecordsetPtr rs = DatMovv->recordset();
  if (!rs || !rs->isOpen()) return;
  if (rs->EditMode() != db::adEditNone) {
    rs->Update();
  } else if (GridMovv->DataChanged()) {
    rs->Requery();
  }
}

void frmPrdDB::requeryLayout() {
  const db::RecordsetPtr rs = DatMov->recordset();
  if (!rs || !rs->isOpen()) return;
  // Update must come before Requery, which reads the stored rows again; an edit still open would
  // otherwise not be among them.
  if (rs->EditMode() != db::adEditNone) rs->Update();
  rs->Requery();
  DisMask();
}

void frmPrdDB::requeryRows() {
  const db::RecordsetPtr rs = DatMovv->recordset();
  if (!rs || !rs->isOpen()) return;
  if (rs->EditMode() != db::adEditNone) rs->Update();
  rs->Requery();
}

void frmPrdDB::ElabRicerca() {
  const QString key = MaskEdBox1->Text().trimmed();
  const QString heading = MaskEdBox2->Text().trimmed();
  if (key.isEmpty() || heading.isEmpty()) return;
  const db::RecordsetPtr layout = DatMov->recordset();
  const db::RecordsetPtr rows = DatMovv->recordset();
  if (!onRow(layout) || !hasRows(rows)) {
    core::ListCard::showMessage(145);
    return;
  }
  rows->MoveFirst();
  // A scan from the first row, so of several equal keys the first wins. Without a match the
  // recordset stays at its end and the column is not touched.
  while (!rows->eof() && !sameKey(rows->field(QStringLiteral("CAMPO0")).Value(), key))
    rows->MoveNext();
  if (rows->eof()) return;
  const ui::DataGridColumns& columns = GridMovv->Columns();
  for (int c = 0; c < columns.Count(); ++c) {
    // The heading must equal the caption exactly, capitals included. When none does, the row found
    // stays current but the column stays where it was.
    if (!columns[c].Visible() || columns[c].Caption().trimmed() != heading) continue;
    GridMovv->setCol(c);
    GridMovv->setFocus();
    return;
  }
}

void frmPrdDB::Run() {
  // F2 calls this directly without passing through the toolbar, so the tool's state has to be
  // tested here; the other tool methods do the same.
  if (!tool("Run")->enabled()) return;
  const db::RecordsetPtr rows = DatMovv->recordset();
  if (!onRow(rows) || MaskEdBox1->Text().trimmed().isEmpty() ||
      MaskEdBox2->Text().trimmed().isEmpty())
    return;
  const int col = GridMovv->Col();
  if (col < 0 || GridMovv->Columns()[col].Text().trimmed().isEmpty()) return;
  // Hiding ends the modal loop but keeps the recordset and the current cell, from which ApriPrdDB
  // then reads the value through chosenValue.
  chosen_ = true;
  hide();
}

QString frmPrdDB::chosenValue() const {
  if (!chosen_ || !onRow(DatMovv->recordset())) return QString();
  const int col = GridMovv->Col();
  // Column 0 holds the row key, which is no price; picking it hands nothing back.
  if (col <= 0) return QString();
  return GridMovv->Columns()[col].Text();
}

// The NUMERO a new layout or row is stored under. With NoFatMlt 5 it is 0 whatever the article,
// and prepare then reads the tables without a filter, so the row still shows.
qlonglong frmPrdDB::newNumber() const {
  if (core::session().NoFatMlt == 5) return 0;
  const db::RecordsetPtr article = DatArticol->recordset();
  return onRow(article) ? article->field(QStringLiteral("NUMERO")).Value().toLongLong() : 0;
}

void frmPrdDB::Crea() {
  if (!tool("Crea")->enabled()) return;
  const db::RecordsetPtr layout = DatMov->recordset();
  const db::RecordsetPtr rows = DatMovv->recordset();
  if (!layout || !rows) return;
  // The same tool does two jobs. While there is no layout it asks and then creates one; once there
  // is one, each further use adds a data row and puts the focus on its key.
  if (hasRows(layout)) {
    savePendingRows();
    if (core::AggRecAdo(2, rows, QStringLiteral("NUMERO"), newNumber()) != 0) return;
    // Made current as a move does: its position in the caption.
    rows->setBookmark(rows->Bookmark());
    GridMovv->setCol(0);
    GridMovv->setFocus();
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  if (core::AggRecAdo(2, layout, QStringLiteral("NUMERO"), newNumber()) != 0) return;
  layout->setBookmark(layout->Bookmark());
  DisMask();
  GridMov->setFocus();
}

void frmPrdDB::Cancella() {
  if (!tool("Cancella")->enabled()) return;
  const db::RecordsetPtr layout = DatMov->recordset();
  const db::RecordsetPtr rows = DatMovv->recordset();
  if (!onRow(layout)) {
    core::ListCard::showMessage(5);
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  int flag = 0;
  // With three rows, the first three uses remove one row each and the fourth removes the layout.
  // After each removal the first remaining row becomes current, so the next use takes that one
  // unless the user moves.
  if (hasRows(rows)) {
    // One row at a time; the layout goes only with the last row.
    if (!onRow(rows)) rows->MoveFirst();
    if (core::BlockDBAdo(3, rows, QString(), flag) != 0) return;
    rows->Requery();
    if (hasRows(rows)) rows->MoveFirst();
    return;
  }
  if (core::BlockDBAdo(3, layout, QString(), flag) != 0) return;
  layout->Requery();
  DisMask();
}

// Stores the picture's path so that loadPicture can put it together again.
void frmPrdDB::ApreFile() {
  if (!tool("Apre File")->enabled()) return;
  const core::Session& s = core::session();
  const db::RecordsetPtr layout = DatMov->recordset();
  if (!onRow(layout)) {
    core::ListCard::showMessage(28);
    return;
  }
  const QString path = office::DocApriFile(QStringLiteral("O"), QString(), QStringLiteral("Zumel"),
                                           s.PathDitta + QStringLiteral("IMMAGINI"), this);
  int flag = 0;
  if (core::BlockDBAdo(1, layout, QStringLiteral("PATHH"), flag) != 0) return;
  QString drive;
  QString stored = path;
  if (path.mid(1, 1) == QLatin1String(":")) {
    // A drive equal to UnitaRete is not stored, so the picture follows the data drive if its
    // letter changes. With UnitaRete "F", "C:\FOTO\A.JPG" is kept as RETE "C:" and PATHH
    // "\FOTO\A.JPG", while "F:\FOTO\A.JPG" leaves RETE empty.
    if (path.left(1).toUpper() != s.UnitaRete.trimmed().toUpper()) drive = path.left(2);
    stored = path.mid(2);
  }
  layout->field(QStringLiteral("RETE")) = drive;
  layout->field(QStringLiteral("PATHH")) = stored;
  core::SBlockDBAdo(layout, false, flag);
}

void frmPrdDB::unload() {
  closing_ = true;
  // A cell typed last and not yet left is kept like any other.
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    for (db::DataControl* d : {DatMov, DatMovv}) {
      const db::RecordsetPtr rs = d->recordset();
      if (rs && rs->isOpen() && rs->EditMode() != db::adEditNone) rs->Update();
    }
  });
}

void frmPrdDB::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2) {
    event->accept();
    core::runProcedure(QStringLiteral("Sect. Form_KeyDown()"), [&] { Run(); });
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    close();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmPrdDB::closeEvent(QCloseEvent* event) {
  // Set before the base class handles the close, so that a focus lost on the way out does not
  // start a requery or a search.
  closing_ = true;
  core::DesignedWindow::closeEvent(event);
}

namespace {

// The chosen value into the selection window's line: the quantity 1 when blank, the
// quantity's and the price's focus steps, the price, the discounts 0, the line totals.
void deliverPrice(pickers::SelectionWindow& w, const QString& value) {
  if (w.MaskEdBox1->Text().trimmed().isEmpty()) w.MaskEdBox1->setText(QStringLiteral("1"));
  {
    // The focus moves here are the program's own: the steps run once, in their order.
    const core::QuietFocus quiet(&w);
    w.MaskEdBox1->setFocus();
    w.MaskEdBox1_GotFocus();
    w.MaskEdBox2->setFocus();
  }
  // Called by hand because the focus moves above were made under QuietFocus. The price is written
  // after it, so the chosen value stands whatever this step puts there.
  w.MaskEdBox1_LostFocus();
  w.MaskEdBox2->setText(value);
  w.MaskEdBox3->setText(QStringLiteral("0"));
  // Discount boxes that are disabled keep their content. CalcTot comes last so that it works on
  // the new quantity, price and discounts.
  if (w.MaskEdBox9->isEnabled()) w.MaskEdBox9->setText(QStringLiteral("0"));
  if (w.MaskEdBox12->isEnabled()) w.MaskEdBox12->setText(QStringLiteral("0"));
  w.CalcTot();
}

}  // namespace

void ApriPrdDB(QWidget* caller, const db::RecordsetPtr& article, bool maintenance, bool editable) {
  frmPrdDB w(caller);
  core::runProcedure(QStringLiteral("Sect. ApriPrdDB()"), [&] {
    {
      // The inner block ends the hourglass before the modal loop starts.
      ui::Hourglass wait;
      if (w.prepare(article, maintenance, editable) != 0) return;
    }
    w.exec();
    // These returns leave only the lambda, so the unloading and the caller's activation below also
    // happen after a failed opening or without a choice.
    if (maintenance || !w.chosen()) return;
    const QString value = w.chosenValue();
    auto* selection = qobject_cast<pickers::SelectionWindow*>(caller);
    if (value.isEmpty() || !selection) return;
    deliverPrice(*selection, value);
  });
  w.Form_Unload();
  if (caller) caller->activateWindow();
}

void registerExtraDataWindow() {
  core::registerWindow<frmPrdDB>(QStringLiteral("frmPrdDB"));
  core::registerOpener(QStringLiteral("ApriPrdDB"), [](QVariantList& args) {
    // Arguments not passed fall back to defaults: no caller, no article, and false for both flags,
    // which means choice mode without editing.
    auto* caller = qobject_cast<QWidget*>(args.value(0).value<QObject*>());
    ApriPrdDB(caller, args.value(1).value<db::RecordsetPtr>(), args.value(2).toBool(),
              args.value(3).toBool());
  });
}

}  // namespace articles
