/*
 * Shows the stock lots of one article in a modal grid, with the lot's dated commitments and the
 * article's production rows in a pane that opens on request. SeekSt opens the databases, and
 * openLots loads the rows into DatSituaz; each move to another lot runs moveComplete, which
 * refreshes the supplier label and the open pane. The window's tag decides its role and where the
 * article number comes from, while the deposit suffix decides which tables are read. Editing goes
 * through ElabLoad, ElabModify and Download, which take a record lock first. A plus sign at the
 * end of the title marks changed stock, and on unload it makes Ricalc rewrite the article's totals
 * after the pending edits are saved.
 */
#include "articles/frmSeekSt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "pickers/seekcf.h"
#include "pickers/seekxxxrs.h"
#include "pickers/selectionwindow.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "print/stamprpt.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;
namespace sql = platform::db::sql;

namespace {

// The key under which the window is registered among the open windows; SeekSt adds it and unload
// discards it, so both must use the same text.
const QString kLotsKey = QStringLiteral("Duecento");
// These texts are window tags as well as captions. kChoice begins with kSituation, so a startsWith
// test on kSituation accepts both roles, while lotChoice compares the whole text.
const QString kSituation = QStringLiteral("Situazione Carico");
const QString kChoice = QStringLiteral("Situazione Carico (Articolo)");
const QString kOnOrder = QStringLiteral("Ordinato a Fornitori");
const QString kEmptyCaption = QStringLiteral("    Record  0 / 0");

// One grid column: the recordset field it is bound to, its heading and its number format. An empty
// format leaves the column without one.
struct StockLotColumnDef {
  const char* field;
  const char* caption;
  const char* format;
};
// The position in this table is the grid's column number, which the handlers test through
// constants such as kSupplier, kVar and kData. Moving an entry means moving the constant too, and
// quantity, ordered and committed must stay adjacent because afterColUpdate treats them as one
// range.
const StockLotColumnDef kLotColumns[] = {{"NUMERO", "Numero", ""},
                                         {"CODICE_CF", "For.", ""},
                                         {"PREZZ_ACQU", "Prez.-Acq.", "#,###.#0"},
                                         {"VALUTA", "Valuta", "#,###.#0"},
                                         {"VAR", "Variante 1", ""},
                                         {"VAR1", "Variante 2", ""},
                                         {"UNITA_MIS1", "U.M.", ""},
                                         {"QUANTITA", "Quantità", "#,###.#0"},
                                         {"ORDINATO", "Ordinato", "#,###.#0"},
                                         {"IMPEGNATO", "Impegnato", "#,###.#0"},
                                         {"DATA", "Data", ""},
                                         {"SQZ", "Rif.", ""}};
// The handlers address these columns by literal number: 0 the type, 1 the order reference, 2 the
// delivery date, 3 the quantity.
const StockLotColumnDef kCommitmentColumns[] = {{"TIPO", "Tipo", ""},
                                                {"RIFORD", "Rif. Ord.", ""},
                                                {"DATA", "Dt. Cons.", ""},
                                                {"QUANTITA", "Quantità", "#,###.#0"}};
// Column 0 is the type and columns 2 and 3 are the dates, again tested by literal number in
// beforeColUpdate and DettaglioRiga.
const StockLotColumnDef kProductionColumns[] = {
    {"TIPO", "Tipo", ""},           {"RIFLANCCAR", "Lanc./Car.", ""},
    {"DATAIMP", "Dt. Imp.", ""},    {"DATACONS", "Dt. Cons.", ""},
    {"RIFORDCLI", "Ord. Cli.", ""}, {"QTAPROD", "Quantità", "#,###.#0"}};

// True when the recordset has a current row whose fields can be read. It serves all the recordsets
// here, not just the lots, and the order of the tests matters: a null or closed recordset is never
// asked for its position.
bool lotOnRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }
// Compares text, not numbers: null, spaces and "0" count as zero, but a typed "0,00" held as text
// does not.
bool blankOrZero(const QVariant& v) {
  return blank(v) || v.toString().trimmed() == QLatin1String("0");
}

// The date order comes from the session's six-letter format: one that starts with "mm", in either
// case, means month before day.
bool monthFirst() {
  return core::session().FmtData6.startsWith(QLatin1String("mm"), Qt::CaseInsensitive);
}

// A typed date of the lot grids: 8 characters, a valid date in the installation's order.
bool validDate(const QString& text) {
  // The length test comes first because a date such as "5-3-24" is refused for its size even if it
  // could be parsed; the grids accept the form "05-03-24".
  return text.size() == 8 && sql::zdate(text, monthFirst()).isValid();
}

// The working date as the lots keep it ("0#-##-##").
QString workingDate() {
  // Cuts the session's six digits into pairs without reordering them, so "050324" becomes
  // "05-03-24" and keeps the installation's day and month order.
  const QString d = core::session().DataLogin;
  return d.left(2) + QLatin1Char('-') + d.mid(2, 2) + QLatin1Char('-') + d.mid(4, 2);
}

// The dated commitments keep their delivery date as ISO text with the time.
QString commitmentDate(const QString& dateText) {
  // With the day first, "05-03-24" becomes a text ending in "-03-05T00:00:00". An invalid date
  // gives a null string, not an error.
  const QDate d = sql::zdate(dateText, monthFirst());
  return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00")
                     : QString();
}

// Returns the first column of each row the statement yields, so the key must be the first thing
// selected. No rows give an empty list.
QList<QVariant> keysOf(db::Connection& cn, const QString& statement, const QVariantList& params) {
  QList<QVariant> out;
  QSqlQuery q = cn.exec(statement, params);
  while (q.next()) out << q.value(0);
  return out;
}

}  // namespace

// Builds the widgets in the order they appear: toolbar, search boxes, lot label, lot grid, then
// the hidden detail pane. The role is not known yet, since the tag is set after construction, so
// whatever depends on it waits for SeekSt or activate.
frmSeekSt::frmSeekSt(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmSeekSt"), kSituation) {
  resize(ui::TwipsToPixelsX(11000, this), ui::TwipsToPixelsY(6450, this));
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  const char* const mainTools[][2] = {
      {"Load", "Carico"},        {"Modifica", "Modifica dati ..."},
      {"Download", "Scarico"},   {"Dettaglio Riga", "Dettaglio Impegni"},
      {"Stampa", "Stampa"},      {"Conferma", "Conferma (F2)"},
      {"Uscita", "Uscita (Esc)"}};
  // Tool ids follow the order of the array, from 0 for "Load" to 6 for "Uscita"; the code here
  // finds tools by name, which therefore must match the names used in toolClick.
  int id = 0;
  for (const auto& t : mainTools) {
    const QString name = QString::fromUtf8(t[0]);
    // "Load" is captioned in Italian; the others' captions are their names.
    band->addTool(name, {.caption = name == QLatin1String("Load") ? QStringLiteral("Carica") : name,
                         .id = id++,
                         .type = name == QLatin1String("Dettaglio Riga") ? ui::ToolType::Check
                                                                         : ui::ToolType::Button,
                         .toolTip = QString::fromUtf8(t[1])});
  }
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { toolClick(name); });

  // A line edit that is never displayed: it carries a text from the opener, normally the deposit
  // suffix that vrfSuffix reads back.
  vrf = new QLineEdit(this);
  vrf->setObjectName(QStringLiteral("vrf"));
  vrf->hide();
  auto* searches = new QHBoxLayout;
  searches->addWidget(
      ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Ricerca per ...")));
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox1->setToolTip(QStringLiteral("Ricerca per Variante 1"));
  MaskEdBox2 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox2"));
  MaskEdBox2->setToolTip(QStringLiteral("Ricerca per Variante 2"));
  searches->addWidget(MaskEdBox1);
  searches->addWidget(MaskEdBox2);
  searches->addStretch(1);
  layout->addLayout(searches);

  DatSituaz = new db::DataControl(this, QStringLiteral("DatSituaz"));
  DatDC = new db::DataControl(this, QStringLiteral("DatDC"));
  DatImpP = new db::DataControl(this, QStringLiteral("DatImpP"));
  DatArt = new db::DataControl(this, QStringLiteral("DatArt"));
  DatF = new db::DataControl(this, QStringLiteral("DatF"));
  for (db::DataControl* d : {DatSituaz, DatDC, DatImpP, DatArt, DatF}) {
    d->setCaption(kEmptyCaption);
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
  }
  DatDC->setProperty("ToolTipText", QStringLiteral("Tipo=C x Ord.Cli.  Tipo=F x Ord.Forn."));
  DatImpP->setProperty("ToolTipText", QStringLiteral("Tipo=L x Lancio  Tipo=C x Carico Produz."));
  // The record counter is updated before the window's own handler, which then refreshes the
  // supplier label and, with the pane open, the two detail grids.
  connect(DatSituaz, &db::DataControl::moveComplete, this, [this](int reason) {
    core::AdoNumRec(DatSituaz, reason);
    moveComplete();
  });
  connect(DatDC, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatDC, reason); });
  connect(DatImpP, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatImpP, reason); });

  LabelST = ui::newLabel(this, QStringLiteral("LabelST"), QStringLiteral(" "));
  layout->addWidget(LabelST);
  // Must follow the creation of the data controls, because prepareGrid binds each grid to its
  // control, and precede the layout calls below, which need the grids.
  buildGrids();
  layout->addWidget(GridSeekST, 1);
  auto* detail = new QWidget(this);
  detail->setObjectName(QStringLiteral("Frame1"));
  auto* detailLayout = new QVBoxLayout(detail);
  detailLayout->setContentsMargins(0, 0, 0, 0);
  detailLayout->addWidget(
      ui::newLabel(detail, QStringLiteral("LabelDC"), QStringLiteral("Dettaglio Impegni-Ordini")));
  detailLayout->addWidget(GridDC, 1);
  ActiveBar22 = new ui::ToolBands(detail, detailLayout, QStringLiteral("ActiveBar22"));
  ui::Band* second = ActiveBar22->addBand(core::kBand, ui::BandKind::ToolBar);
  // Name, tooltip, caption.
  const char* const secondTools[][3] = {{"Load", "Carico", "Carica"},
                                        {"Modify", "Attiva modifica dati di carico", "Modifica"},
                                        {"Download", "Scarico", "Download"},
                                        {"Stampa", "Stampa", "Stampa"}};
  id = 0;
  for (const auto& t : secondTools)
    second->addTool(
        QString::fromUtf8(t[0]),
        {.caption = QString::fromUtf8(t[2]), .id = id++, .toolTip = QString::fromUtf8(t[1])});
  connect(ActiveBar22, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { tool22Click(name); });
  detailLayout->addWidget(ui::newLabel(detail, QStringLiteral("LabelImpP"),
                                       QStringLiteral("Dettaglio Impegni di Produzione")));
  detailLayout->addWidget(GridImpP, 1);
  detail->hide();
  layout->addWidget(detail, 1);

  for (ui::MaskEdBox* box : {MaskEdBox1, MaskEdBox2}) {
    const QString prefix =
        box == MaskEdBox1 ? QStringLiteral("VAR LIKE '") : QStringLiteral("VAR1 LIKE '");
    // The recordset is fetched at each keystroke, so the search still works on the right rows
    // after reorderBySupplier has replaced it. textEdited reacts to typing and not to text set by
    // code, so clearing the box on focus does not start a search.
    connect(box, &QLineEdit::textEdited, this,
            [this, box, prefix] { core::ElaboraRicerca(DatSituaz->recordset(), box, prefix); });
    core::onGotFocus(
        box,
        [box] {
          if (!box->text().trimmed().isEmpty()) box->clear();
        },
        core::FocusRun::Now);
  }

  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    core::DizionForm(0, objectName(), this);
    if (core::session().IsoPaese != QLatin1String("IT"))
      core::InsTextTTT(MaskEdBox1->toolTip(), MaskEdBox2);
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Load,Load"), QStringLiteral("Modifica,Edit"),
                     QStringLiteral("Download,Download"), QStringLiteral("Dettaglio Riga,Data"),
                     QStringLiteral("Stampa,Print"), QStringLiteral("Conferma,Select"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    core::ActBarIco(ActiveBar22, core::kBand,
                    {QStringLiteral("Load,Load"), QStringLiteral("Modify,Edit"),
                     QStringLiteral("Download,Download"), QStringLiteral("Stampa,Print")},
                    0);
  });
}

frmSeekSt::~frmSeekSt() = default;

// Creates the three grids from their column tables and binds them. The signals connected at the
// end belong to the lot grid alone; what the three share is in prepareGrid.
void frmSeekSt::buildGrids() {
  GridSeekST = new ui::DataGrid(this, QStringLiteral("GridSeekST"));
  GridDC = new ui::DataGrid(this, QStringLiteral("GridDC"));
  GridImpP = new ui::DataGrid(this, QStringLiteral("GridImpP"));
  auto columns = [](ui::DataGrid* grid, const StockLotColumnDef* defs, int count) {
    for (int i = 0; i < count; ++i) {
      grid->Columns().Add(i).setDataField(QString::fromLatin1(defs[i].field));
      grid->Columns()[i].setCaption(QString::fromUtf8(defs[i].caption));
      if (*defs[i].format) grid->Columns()[i].setNumberFormat(QString::fromLatin1(defs[i].format));
    }
  };
  columns(GridSeekST, kLotColumns, int(std::size(kLotColumns)));
  columns(GridDC, kCommitmentColumns, int(std::size(kCommitmentColumns)));
  columns(GridImpP, kProductionColumns, int(std::size(kProductionColumns)));
  // These three cells get a button that opens a picker; buttonClick must have a branch for each of
  // them.
  for (int c : {int(kSupplier), int(kVar), int(kVar1)}) GridSeekST->Columns()[c].setButton(true);
  prepareGrid(GridSeekST, DatSituaz);
  prepareGrid(GridDC, DatDC);
  prepareGrid(GridImpP, DatImpP);
  connect(GridSeekST, &ui::DataGrid::buttonClick, this, [this](int column) {
    core::runProcedure(QStringLiteral("Sect. GridSeekST_ButtonClick()"),
                       [&] { buttonClick(column); });
  });
  connect(GridSeekST->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    // Sorting by supplier is offered in the plain view and in the lot choice, whose tags both
    // start with kSituation. The on-order view and the views opened from an order have other tags,
    // so a click on the heading does nothing there.
    if (section == kSupplier && ui::Tag(this).startsWith(kSituation)) reorderBySupplier();
  });
  connect(GridSeekST, &QAbstractItemView::doubleClicked, this, [this] {
    if (lotChoice()) ElabCarScar();
  });
}

// Gives a grid the behaviour common to all three: read-only start, checks before and after a cell
// changes, key handling, error reporting and, except for the commitments, saving when the focus
// leaves.
void frmSeekSt::prepareGrid(ui::DataGrid* grid, db::DataControl* control) {
  grid->setDataSource(control);
  // Cells stay closed until ElabLoad or ElabModify has obtained the record lock and allows
  // updating.
  grid->setAllowUpdate(false);
  grid->setBeforeColUpdate(
      [this, grid](int column, const QVariant&, const QVariant& value, bool& cancel) {
        beforeColUpdate(grid, column, value, cancel);
      });
  connect(grid, &ui::DataGrid::afterColUpdate, this, [this, grid](int column) {
    core::runProcedure(
        QStringLiteral("Sect. ") + grid->objectName() + QStringLiteral("_AfterColUpdate()"),
        [&] { afterColUpdate(grid, column); });
  });
  grid->setKeyPressHook([this, grid](int& keyAscii) {
    // Escape inside a grid moves the focus to the toolbar and clears the key, so leaving the
    // window from a cell takes a second Escape.
    if (keyAscii == 27) {
      keyAscii = 0;
      ActiveBar21->band(core::kBand)->widget()->setFocus();
      return;
    }
    core::VerifGrid(grid, keyAscii);
  });
  core::onMouseUp(grid->viewport(),
                  [control](int button, int shift) { core::AdoGCMouse(control, button, shift); });
  connect(grid, &ui::DataGrid::error, this, [](int number, const QString& description) {
    if (number == 7007) return;
    bool showBox = true;
    core::DataErrorBox(number, description, showBox);
  });
  // Leaving the lot grid or the production grid saves its pending edit.
  if (grid != GridDC)
    core::onLostFocus(grid, [grid, control] {
      // Opening a cell editor moves the focus to a child of the grid; that is not a departure, and
      // saving then would end the edit that has just begun.
      if (grid->isAncestorOf(QApplication::focusWidget())) return;
      core::runProcedure(
          QStringLiteral("Sect. ") + grid->objectName() + QStringLiteral("_LostFocus()"),
          [&] { core::VerifGridEdt(control, grid); });
    });
}

ui::Tool* frmSeekSt::tool(const QString& name) const {
  return ActiveBar21->tool(core::kBand, name);
}

ui::Tool* frmSeekSt::tool22(const QString& name) const {
  return ActiveBar22->tool(core::kBand, name);
}

// Compares the whole tag, since the plain view's tag is the beginning of this one.
bool frmSeekSt::lotChoice() const { return ui::Tag(this) == kChoice; }

bool frmSeekSt::detailOpen() const { return tool(QStringLiteral("Dettaglio Riga"))->checked(); }

// Views opened from an order carry the number in the tag, so "*1250" gives 1250 and DatArt is not
// consulted. The other views read the current row of DatArt, and without one the result is 0.
qlonglong frmSeekSt::articleNumber() const {
  const QString tag = ui::Tag(this);
  if (tag.startsWith(QLatin1Char('*'))) return tag.mid(1).toLongLong();
  const db::RecordsetPtr art = DatArt->recordset();
  return lotOnRow(art) ? art->field(QStringLiteral("NUMERO")).Value().toLongLong() : 0;
}

// Reads the lots of one article from the deposit's own table. The table, condition and values are
// kept as members because reorderBySupplier repeats the query with another order and Download
// deletes from the same table. The condition is appended to an existing WHERE, so it must be empty
// or begin with " AND".
void frmSeekSt::openLots(const db::ConnectionPtr& cn, const QString& suffix, qlonglong article,
                         const QString& condition, const QVariantList& values) {
  lotTable_ = docengine::parcelTable(suffix);
  lotCondition_ = QStringLiteral(" WHERE NUMERO = ?") + condition;
  // The article comes first because its placeholder is the first one in the statement; the other
  // values must follow in the order of their conditions.
  lotValues_ = QVariantList{article} + values;
  // The lot date is a date text: ordered as a date, not by its day of the month.
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT * FROM ") + lotTable_ + lotCondition_ +
               QStringLiteral(" ORDER BY ") + docengine::dateSql(QStringLiteral("DATA")) +
               QStringLiteral(", SQZ"),
           cn, db::adOpenKeyset, db::adLockOptimistic, lotValues_);
  DatSituaz->setRecordset(rs);
}

// Runs the stored query again by supplier and variants, newest lots first within each group. It
// replaces the recordset instead of sorting it, so the current row is not kept, and it reuses the
// old recordset's connection.
void frmSeekSt::reorderBySupplier() {
  core::runProcedure(QStringLiteral("Sect. GridSeekST_HeadClick()"), [&] {
    const db::RecordsetPtr old = DatSituaz->recordset();
    if (!old || !old->isOpen()) return;
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM ") + lotTable_ + lotCondition_ +
                 QStringLiteral(" ORDER BY CODICE_CF, VAR, VAR1, ") +
                 docengine::dateSql(QStringLiteral("DATA")) + QStringLiteral(" DESC, SQZ"),
             old->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic, lotValues_);
    DatSituaz->setRecordset(rs);
  });
}

void frmSeekSt::activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    // Done once, and here instead of in the constructor, because the tag that marks the lot choice
    // is set on the finished window. It also comes after SeekSt has hidden "Conferma", which the
    // lot choice needs visible again.
    if (!activated_) {
      activated_ = true;
      if (lotChoice()) {
        // The lot choice offers choosing, leaving and the detail only.
        for (const char* t : {"Load", "Modifica", "Download", "Stampa"})
          tool(QString::fromLatin1(t))->setVisible(false);
        tool(QStringLiteral("Conferma"))->setVisible(true);
        ActiveBar22->band(core::kBand)->setVisible(false);
        ActiveBar21->RecalcLayout();
      }
    }
    QString format;
    for (ui::DataGrid* g : {GridSeekST, GridDC, GridImpP}) core::GestNumDecD(g, format);
    applyUsDates(GridSeekST, {kData});
    if (MaskEdBox1->isEnabled() && MaskEdBox1->isVisible()) MaskEdBox1->setFocus();
  });
}

// Changes the display format of the given date columns, for a US installation alone; elsewhere the
// columns keep the format they have.
void frmSeekSt::applyUsDates(ui::DataGrid* grid, std::initializer_list<int> columns) {
  const core::Session& s = core::session();
  if (s.IsoPaese != QLatin1String("US")) return;
  const QString f = s.FmtData6;
  // Inserts the separators into the session's format: "mmddyy" becomes "mm-dd-yy".
  const QString format = f.left(2) + QLatin1Char('-') + f.mid(2, 2) + QLatin1Char('-') + f.mid(4);
  for (int c : columns) grid->Columns()[c].setNumberFormat(format);
}

// Runs whenever the current lot changes. With no current lot the label is blanked and no supplier
// is looked up, but an open detail pane is still reloaded, so it does not keep showing the
// previous lot's commitments.
void frmSeekSt::moveComplete() {
  core::runProcedure(QStringLiteral("Sect. DatSituaz_MoveComplete()"), [&] {
    const db::RecordsetPtr rs = DatSituaz->recordset();
    if (!lotOnRow(rs)) {
      LabelST->setText(QStringLiteral(" "));
    } else {
      // The suppliers are in another database than the lots, so tableOn supplies the name by which
      // the lots' connection can reach them.
      QSqlQuery q = rs->ActiveConnection()->exec(
          QStringLiteral("SELECT NOMINATIVO, VALUTA FROM ") +
              db::TransactionScope::tableOn(*rs->ActiveConnection(), QStringLiteral("CLIENTI"),
                                            QStringLiteral("tbFornitori")) +
              QStringLiteral(" WHERE CODICE = ?"),
          {rs->field(QStringLiteral("CODICE_CF")).Value().toLongLong()});
      // A supplier that is not found leaves just the separator, which tells this case apart from
      // the single space shown when no lot is current.
      LabelST->setText(q.next() ? q.value(0).toString().trimmed() + QStringLiteral(" - ") +
                                      q.value(1).toString()
                                : QStringLiteral(" - "));
    }
    if (detailOpen()) loadDetail();
  });
}

// Opens or closes the detail pane according to the checked state of its tool. The window height
// changes with it, between 6450 and 9705 twips, the smaller being the height set in the
// constructor.
void frmSeekSt::DettaglioRiga() {
  core::runProcedure(QStringLiteral("Sect. DettaglioRiga()"), [&] {
    QWidget* pane = findChild<QWidget*>(QStringLiteral("Frame1"));
    if (!detailOpen()) {
      pane->hide();
      resize(width(), ui::TwipsToPixelsY(6450, this));
      // A pending edit of the commitments is saved before their recordset is closed. That grid has
      // no save on losing the focus, so without this call the edit would be dropped with the
      // recordset.
      if (const db::RecordsetPtr dc = DatDC->recordset(); dc && dc->isOpen()) {
        core::VerifGridEdt(DatDC, GridDC);
        dc->Close();
      }
      return;
    }
    resize(width(), ui::TwipsToPixelsY(9705, this));
    pane->show();
    // The first opening binds the two controls through queries that return no rows; loadDetail
    // then fetches the real ones. A failed open leaves the flag false, so the next opening of the
    // pane tries again.
    if (!detailOpened_) {
      const QString path = core::session().PathDitta + QStringLiteral("ARTICOLI.mdf");
      // Starts from the lots' connection when there is one, so that the detail can be read and
      // deleted together with the lots.
      db::ConnectionPtr cn =
          DatSituaz->recordset() ? DatSituaz->recordset()->ActiveConnection() : db::ConnectionPtr();
      db::RecordsetPtr rs;
      if (core::ApriDBAdo(this, DatDC, path, QStringLiteral("SELECT SQZ FROM tbSituaz0 LIMIT 0"),
                          cn, rs) != 0)
        return;
      db::RecordsetPtr rs2;
      if (core::ApriDBAdo(this, DatImpP, path, QStringLiteral("SELECT SQZ FROM tbImpProd LIMIT 0"),
                          cn, rs2) != 0)
        return;
      detailOpened_ = true;
    }
    loadDetail();
    applyUsDates(GridDC, {2});
    applyUsDates(GridImpP, {2, 3});
  });
}

// Reloads both detail grids for the current lot. It does nothing until DettaglioRiga has bound the
// controls, since moveComplete may call it as soon as the tool is checked.
void frmSeekSt::loadDetail() {
  if (!detailOpened_) return;
  const db::RecordsetPtr lots = DatSituaz->recordset();
  // Without a current lot the key is 0, which is used as an ordinary value in the query for the
  // commitments.
  const qlonglong lot =
      lotOnRow(lots) ? lots->field(QStringLiteral("SQZ")).Value().toLongLong() : 0;
  const db::ConnectionPtr cn = lots->ActiveConnection();
  // The commitments of the lot in this deposit: lot keys are the deposit table's own.
  auto dc = db::Recordset::create();
  dc->Open(QStringLiteral("SELECT * FROM tbSituaz0 WHERE SQZ = ? AND COALESCE(RIFMAG, '') = ? "
                          "ORDER BY TIPO, RIFORD, DATA, ID"),
           cn, db::adOpenKeyset, db::adLockOptimistic, {lot, vrfSuffix()});
  DatDC->setRecordset(dc);
  auto ip = db::Recordset::create();
  // Production rows belong to the article, not to a lot, so moving between lots reads the same set
  // again.
  ip->Open(QStringLiteral("SELECT * FROM tbImpProd WHERE NUMERO = ? ORDER BY ") +
               docengine::dateSql(QStringLiteral("DATACONS")) + QStringLiteral(", SQZ"),
           cn, db::adOpenKeyset, db::adLockOptimistic, {articleNumber()});
  DatImpP->setRecordset(ip);
}

// Tells which deposit the window works on; the result goes into the names of the stock and lot
// tables and is compared with RIFMAG. In the lot choice vrf can hold a code instead, as the test
// for "101" in ElabCarScar shows, so the suffix then comes from depositSuffix.
QString frmSeekSt::vrfSuffix() const {
  return lotChoice() ? depositSuffix.trimmed() : vrf->text().trimmed();
}

// Sends each tool of the main bar to its procedure. The target is chosen at the click, so one
// button edits lots or commitments depending on whether the pane is open.
void frmSeekSt::toolClick(const QString& name) {
  // With the detail open the editing tools act on the dated commitments (adding a lot only
  // while no lot is current).
  ui::DataGrid* target = detailOpen() ? GridDC : GridSeekST;
  core::runTool(
      name,
      {{"Load",
        [&] { ElabLoad(detailOpen() && lotOnRow(DatSituaz->recordset()) ? GridDC : GridSeekST); }},
       {"Modifica", [&] { ElabModify(target); }},
       {"Download", [&] { Download(target); }},
       {"Dettaglio Riga", [&] { DettaglioRiga(); }},
       {"Stampa", [&] { print(false); }},
       {"Conferma", [&] { ElabCarScar(); }},
       {"Uscita", [&] { close(); }}},
      QStringLiteral("Sect. ActiveBar21_ToolClick()"));
}

// The bar inside the detail pane works on the production rows, using the same procedures as the
// main bar with another grid.
void frmSeekSt::tool22Click(const QString& name) {
  core::runTool(name,
                {{"Load", [&] { ElabLoad(GridImpP); }},
                 {"Modify", [&] { ElabModify(GridImpP); }},
                 {"Download", [&] { Download(GridImpP); }},
                 {"Stampa", [&] { print(true); }}},
                QStringLiteral("Sect. ActiveBar22_ToolClick()"));
}

// Adds a row to the given grid, fills in its keys and defaults, stores it at once and opens the
// grid for typing. The user therefore edits a row that already exists and is already tied to its
// article.
void frmSeekSt::ElabLoad(ui::DataGrid* grid) {
  core::runProcedure(QStringLiteral("Sect. ElabLoad()"), [&] {
    const db::RecordsetPtr rs = grid->recordset();
    if (!rs || !rs->isOpen()) return;
    const db::RecordsetPtr lots = DatSituaz->recordset();
    // The key is read before the new record is started, because afterwards the lot grid's current
    // row may be the new one.
    const qlonglong lot =
        lotOnRow(lots) ? lots->field(QStringLiteral("SQZ")).Value().toLongLong() : 0;
    int locked = 0;
    // Here 2 asks for a new row, where ElabModify passes 1 to edit and Download 3 to delete. Any
    // result other than 0 ends the procedure before a field is touched.
    if (core::BlockDBAdo(2, rs, QString(), locked) != 0) return;
    db::Recordset& r = *rs;
    if (grid == GridDC) {
      r(QStringLiteral("TIPO")) = QStringLiteral("C");
      r(QStringLiteral("SQZ")) = lot;
      // Lot keys repeat from one deposit table to another, so a commitment needs both SQZ and
      // RIFMAG; loadDetail and Download select by the same pair.
      r(QStringLiteral("RIFMAG")) = vrfSuffix();
      // Commitments store their date as ISO text, unlike the lots, which take the working date
      // with dashes further down.
      r(QStringLiteral("DATA")) = commitmentDate(workingDate());
    }
    r(QStringLiteral("NUMERO")) = articleNumber();
    if (grid == GridSeekST) {
      const db::RecordsetPtr art = DatArt->recordset();
      if (lotOnRow(art))
        r(QStringLiteral("UNITA_MIS1")) = art->field(QStringLiteral("UNITA_MIS1")).Value();
      r(QStringLiteral("DATA")) = workingDate();
      r(QStringLiteral("VALUTA")) = 1;
    }
    if (grid == GridImpP) {
      r(QStringLiteral("TIPO")) = QStringLiteral("C");
      r(QStringLiteral("DATAIMP")) = core::session().DataLogin;
      r(QStringLiteral("DATACONS")) = core::session().DataLogin;
    }
    r.Update();
    grid->setCol(1);
    grid->setFocus();
    grid->setAllowUpdate(true);
  });
}

// Locks the current row and opens the grid for editing. The lock stays after this procedure ends
// and is released by saveEdits, or by Download if the lot is deleted.
void frmSeekSt::ElabModify(ui::DataGrid* grid) {
  core::runProcedure(QStringLiteral("Sect. ElabModify()"), [&] {
    const db::RecordsetPtr rs = grid->recordset();
    if (!lotOnRow(rs)) return;
    // Dated commitments are keyed by their own ID, lots and production rows by SQZ.
    const QString key = grid == GridDC ? QStringLiteral("ID") : QStringLiteral("SQZ");
    // lockFlag_ is a member so that the later steps can tell whether a lock is held; they test it
    // for -1. If the lock is refused the grid stays closed and the title unmarked.
    if (core::BlockDBAdo(1, rs, key, lockFlag_) != 0) return;
    markChanged();
    grid->setAllowUpdate(true);
    grid->setCol(1);
    grid->setFocus();
  });
}

// The title itself is the record that something changed: unload looks for the plus sign to decide
// on Ricalc. The test keeps repeated changes from adding a second sign, so code that sets the
// title must preserve the ending.
void frmSeekSt::markChanged() {
  if (!windowTitle().endsWith(QLatin1Char('+'))) setWindowTitle(windowTitle() + QLatin1Char('+'));
}

// Deletes the current row after a confirmation. A commitment or a production row goes alone; a lot
// also takes its commitments with it, in one transaction.
void frmSeekSt::Download(ui::DataGrid* grid) {
  const db::RecordsetPtr rs = grid->recordset();
  if (!lotOnRow(rs)) return;
  QString question = core::DizionMsg(3);
  if (grid == GridDC)
    question +=
        QStringLiteral(" [") + QStringLiteral("Dettaglio Impegni-Ordini") + QLatin1Char(']');
  if (ui::Dialogs::msgBox(question, ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
  // While this tag is set, beforeColUpdate and afterColUpdate return at once, so a half-typed cell
  // cannot raise a message or write to a row that is being deleted.
  ui::SetTag(GridSeekST, QStringLiteral("X"));
  core::runProcedure(QStringLiteral("Sect. Download()"), [&] {
    if (grid != GridSeekST) {
      int locked = 0;
      if (core::BlockDBAdo(3, rs, QString(), locked) != 0) return;
    } else {
      // The lot and its dated commitments go together or not at all: a commitment that
      // another workstation holds stops the deletion with its holder named.
      const db::ConnectionPtr cn = rs->ActiveConnection();
      // The key is taken while the row is still current and unchanged; the steps after it cancel
      // the edit and work by key alone.
      const qlonglong lot = rs->field(QStringLiteral("SQZ")).Value().toLongLong();
      if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
      int flag = lockFlag_;
      // The lock taken by ElabModify is given back first, since the transaction takes its own lock
      // on the same lot just below.
      if (flag == -1) core::SBlockDBAdo(rs, true, flag);
      lockFlag_ = 0;
      const QString where = QStringLiteral("COALESCE(RIFMAG, '') = ? AND SQZ = ?");
      const QVariantList params{vrfSuffix(), lot};
      db::TransactionScope tx(cn);
      // Returning here, or at the next lock, leaves the transaction without a commit, so neither
      // table is changed.
      if (core::lockKeysForTransaction(cn, lotTable_, {lot}) != 0) return;
      // The same condition and values select the commitments to lock and those to delete, so the
      // two sets must be kept defined in one place.
      const QList<QVariant> commitments =
          keysOf(*cn, QStringLiteral("SELECT ID FROM tbSituaz0 WHERE ") + where, params);
      if (core::lockKeysForTransaction(cn, QStringLiteral("tbSituaz0"), commitments) != 0) return;
      cn->Execute(QStringLiteral("DELETE FROM ") + lotTable_ + QStringLiteral(" WHERE SQZ = ?"),
                  {lot});
      cn->Execute(QStringLiteral("DELETE FROM tbSituaz0 WHERE ") + where, params);
      tx.commit();
    }
    // All open recordsets are read again, because deleting a lot also removes rows shown in the
    // detail.
    for (db::DataControl* d : {DatSituaz, DatDC, DatImpP})
      if (const db::RecordsetPtr r = d->recordset(); r && r->isOpen()) r->Requery();
    markChanged();
  });
  // Stands outside the procedure above so that the early returns inside it also come through here;
  // otherwise the grid's checks would stay switched off.
  ui::SetTag(GridSeekST, QString());
}

// Checks a typed value before it reaches the record; setting cancel refuses it. Dates are tested
// here and not in afterColUpdate, which can then convert them without checking again.
void frmSeekSt::beforeColUpdate(ui::DataGrid* grid, int column, const QVariant& value,
                                bool& cancel) {
  if (ui::Tag(GridSeekST) == QLatin1String("X")) return;
  const QString text = value.toString().trimmed();
  if (grid == GridSeekST) {
    if (column == kData && !validDate(text)) cancel = true;
  } else if (grid == GridDC) {
    if (column == 2 && !validDate(text)) cancel = true;
  } else if (grid == GridImpP) {
    // Either case is accepted, because afterColUpdate turns the letter into a capital. Any other
    // text is refused with a message and the field is set to "C".
    if (column == 0 && text.toUpper() != QLatin1String("L") &&
        text.toUpper() != QLatin1String("C")) {
      ui::Dialogs::msgBox(core::DizionMsg(276) + QStringLiteral(" (L-C)!"), ui::vbExclamation);
      cancel = true;
      grid->recordset()->field(QStringLiteral("TIPO")) = QStringLiteral("C");
    }
    if ((column == 2 || column == 3) && !validDate(text)) cancel = true;
  }
}

// Normalises a value that has been accepted: it replaces blanks by defaults, capitalises codes and
// converts commitment dates, writing straight into the current record's field.
void frmSeekSt::afterColUpdate(ui::DataGrid* grid, int column) {
  if (ui::Tag(GridSeekST) == QLatin1String("X")) return;
  const db::RecordsetPtr rs = grid->recordset();
  if (!lotOnRow(rs)) return;
  db::Field f = rs->field(grid->Columns()[column].DataField());
  const QVariant v = f.Value();
  if (grid == GridSeekST) {
    // VALUTA falls back to 1, the value ElabLoad also gives to a new lot, and not to 0 like the
    // quantities.
    if (column == kValuta && blankOrZero(v)) f = 1;
    // Variants are cut to 15 characters before being capitalised, so a text of 18 characters loses
    // its last three.
    if ((column == kVar || column == kVar1) && v.toString().size() > 15)
      f = v.toString().left(15).toUpper();
    else if (column == kVar || column == kVar1)
      f = v.toString().toUpper();
    if (column >= kQuantita && column <= kImpegnato && blankOrZero(v)) f = 0;
  } else if (grid == GridDC) {
    // A type other than C or F is not refused but replaced by "C" after a message; a valid one is
    // stored trimmed and in capitals.
    if (column == 0) {
      const QString t = v.toString().trimmed().toUpper();
      if (t != QLatin1String("C") && t != QLatin1String("F")) {
        ui::Dialogs::msgBox(core::DizionMsg(276) + QStringLiteral(" (C-F)!"), ui::vbExclamation);
        f = QStringLiteral("C");
      } else {
        f = t;
      }
    }
    if (column == 1 && blankOrZero(v)) f = 0;
    // The user types "05-03-24" and the record receives the ISO text; beforeColUpdate has already
    // refused what cannot be converted.
    if (column == 2) f = commitmentDate(v.toString());
    // A commitment's quantity becomes 1 when left blank or zero, while the lot quantities above
    // become 0.
    if (column == 3 && blankOrZero(v)) f = 1;
  } else if (grid == GridImpP && column == 0) {
    f = v.toString().trimmed().toUpper();
  }
}

// Opens the picker for the supplier or for one of the two variants of the current lot.
void frmSeekSt::buttonClick(int column) {
  const db::RecordsetPtr rs = DatSituaz->recordset();
  // The buttons remain visible in a read-only grid, so the click is ignored until ElabLoad or
  // ElabModify has opened it.
  if (!lotOnRow(rs) || !GridSeekST->AllowUpdate()) return;
  if (column == kSupplier)
    pickers::SeekCF(QStringLiteral("F"), QStringLiteral("202"));
  else if (column == kVar)
    pickers::SeekXXXRs(QStringLiteral("Varianti Distinta"), this, rs);
  else if (column == kVar1)
    pickers::SeekXXXRs(QStringLiteral("Varianti Distinta 2"), this, rs);
  GridSeekST->setFocus();
}

// Hands the current lot to the selection window registered as "Cento": price, currency value,
// supplier and variants, after comparing the requested quantity with what the lot has free. It
// then hides this window. It is reached by the tool, by F2 and by a double click.
void frmSeekSt::ElabCarScar() {
  core::runProcedure(QStringLiteral("Sect. ElabCarScar()"), [&] {
    const db::RecordsetPtr rs = DatSituaz->recordset();
    if (!lotOnRow(rs) || blankOrZero(rs->field(QStringLiteral("NUMERO")).Value())) {
      core::ListCard::showMessage(5);
      return;
    }
    auto* c =
        qobject_cast<pickers::SelectionWindow*>(core::formAperti().find(QStringLiteral("Cento")));
    // With no selection window to fill, the procedure ends and this window stays open.
    if (!c) return;
    const core::Session& s = core::session();
    const QVariant var = rs->field(QStringLiteral("VAR")).Value();
    const QVariant var1 = rs->field(QStringLiteral("VAR1")).Value();
    // RicarScon: the selection window prices in discount mode.
    const bool discounts = c->RicarScon;
    if (vrf->text().trimmed() == QLatin1String("101")) {
      // Free stock is the quantity less what is committed: 10 in the lot with 4 committed leaves
      // 6.
      const double free = rs->field(QStringLiteral("QUANTITA")).toDouble() -
                          rs->field(QStringLiteral("IMPEGNATO")).toDouble();
      bool ok = false;
      double quantity = core::CDblNum(c->MaskEdBox1->Text().trimmed(), &ok);
      if (!ok) quantity = 0;
      // With 6 free, a request for 8 is short and one for 6 is not. The warning also needs a lot
      // with a first variant and a VarSet above 1 other than 4; in other cases the lot is copied
      // without a question. Text that is not a number counts as 0 and so is not short unless the
      // free stock is negative.
      const bool shortLot = quantity > free && !blank(var) && s.VarSet > 1 && s.VarSet != 4;
      bool copy = true;
      bool cleared = false;
      // In discount mode there is no question: the request is lowered to the free quantity, 6 in
      // the example, and the variants are copied here. Price, currency value and supplier are left
      // as they were, because copy is turned off.
      if (shortLot && discounts) {
        ui::Dialogs::msgBox(core::DizionMsg(266), ui::vbInformation);
        c->MaskEdBox1->setText(core::CStrNum(free));
        c->Text1->setText(var.toString());
        if (s.VarSet < 5) c->Text4->setText(var1.toString());
        copy = false;
      } else if (shortLot) {
        if (ui::Dialogs::msgBox(core::DizionMsg(267), ui::vbYesNo | ui::vbQuestion) != ui::vbYes) {
          copy = false;
        } else {
          c->Text1->clear();
          c->Text4->clear();
          // Only with VarSet 3 do the emptied variants stay empty; with other values the copy
          // below writes the lot's variants back into the boxes.
          cleared = s.VarSet == 3;
        }
      }
      if (copy) {
        const double cost = rs->field(QStringLiteral("PREZZ_ACQU")).toDouble();
        // In discount mode the selection window keeps its own prices, and from the lot it takes
        // just the currency value, the supplier and the variants.
        if (!discounts) {
          c->Text5->setText(core::CStrNum(cost));
          c->MaskEdBox2->setText(core::CStrNum(cost));
        }
        c->MaskEdBox4->setText(core::CStrNum(rs->field(QStringLiteral("VALUTA")).toDouble()));
        c->vrf1->setText(rs->field(QStringLiteral("CODICE_CF")).Value().toString());
        if (!cleared && s.VarSet > 1) {
          if (!var.isNull()) c->Text1->setText(var.toString());
          if (!var1.isNull() && s.VarSet < 5) c->Text4->setText(var1.toString());
        }
      }
    }
    // With VarSet below 2 the variants are shown on the button instead: "RED" and "L" give
    // "RED+L", and a blank second variant gives "RED" alone.
    if (!blank(var) && c->Command2->isVisibleTo(c) && s.VarSet < 2) {
      QString caption = var.toString().trimmed();
      if (!blank(var1)) caption += QLatin1Char('+') + var1.toString().trimmed();
      c->Command2->setText(caption);
    }
    // Reached after a refusal of the short quantity too, so answering no closes the choice without
    // copying price or supplier.
    hide();
  });
}

// Adds up the listed lots and stores the sums in the article's row of the deposit's stock table.
// It moves through the lot recordset to its end, so the current lot is lost; unload calls it once
// the edits are saved.
void frmSeekSt::Ricalc() {
  core::runProcedure(QStringLiteral("Sect. Ricalc()"), [&] {
    const db::RecordsetPtr lots = DatSituaz->recordset();
    if (!lots || !lots->isOpen()) return;
    double quantity = 0, ordered = 0, committed = 0, production = 0;
    for (lots->MoveFirst(); !lots->eof(); lots->MoveNext()) {
      quantity += lots->field(QStringLiteral("QUANTITA")).toDouble();
      ordered += lots->field(QStringLiteral("ORDINATO")).toDouble();
      committed += lots->field(QStringLiteral("IMPEGNATO")).toDouble();
    }
    // Production is summed only if the detail was opened in this window. Otherwise its rows were
    // never read, and QTAPROD is left alone instead of being overwritten with 0.
    const bool withProduction = detailOpened_;
    if (withProduction) {
      const db::RecordsetPtr ip = DatImpP->recordset();
      if (ip && ip->isOpen())
        for (ip->MoveFirst(); !ip->eof(); ip->MoveNext())
          production += ip->field(QStringLiteral("QTAPROD")).toDouble();
    }
    auto totals = db::Recordset::create();
    totals->Open(QStringLiteral("SELECT * FROM ") + docengine::stockTable(vrfSuffix()) +
                     QStringLiteral(" WHERE NUMERO = ?"),
                 lots->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic,
                 {articleNumber()});
    // The totals row is closed in every case, without a write that was refused.
    auto closeTotals = [&] {
      if (!totals->isOpen()) return;
      if (totals->EditMode() != db::adEditNone) totals->CancelUpdate();
      totals->Close();
    };
    try {
      // An article without a row in the stock table is left without one; no totals are created
      // here.
      if (totals->eof()) {
        closeTotals();
        return;
      }
      db::Recordset& t = *totals;
      // The sums are compared exactly: any difference rewrites the row.
      const bool same = t(QStringLiteral("QUANTITA")).toDouble() == quantity &&
                        t(QStringLiteral("ORDINATO")).toDouble() == ordered &&
                        t(QStringLiteral("IMPEGNATO")).toDouble() == committed &&
                        t(QStringLiteral("QTAPROD")).toDouble() == production;
      int locked = 0;
      // The row is locked only when it has to be written, and if the lock is refused the old
      // totals remain.
      if (!same && core::BlockDBAdo(1, totals, QStringLiteral("NUMERO"), locked) == 0) {
        t(QStringLiteral("QUANTITA")) = quantity;
        t(QStringLiteral("ORDINATO")) = ordered;
        t(QStringLiteral("IMPEGNATO")) = committed;
        if (withProduction) t(QStringLiteral("QTAPROD")) = production;
        core::SBlockDBAdo(totals, true, locked);
      }
    } catch (...) {
      closeTotals();
      throw;
    }
    closeTotals();
  });
}

// Chooses one of three report templates: production rows from the second bar, commitments when the
// detail is open, otherwise the lots. The first two select by the article's record, the last by
// the lots' article number.
void frmSeekSt::print(bool secondBar) {
  core::Session& s = core::session();
  int modal = -1, mode = 0, printIt = 0;
  QString name, selection;
  const QString article = QString::number(articleNumber());
  if (secondBar) {
    name = QStringLiteral("ArticoliSitCar2");
    selection = QStringLiteral("{tbArticoli.NUMERO} = ") + article;
  } else if (detailOpen()) {
    name = QStringLiteral("ArticoliSitCar1");
    selection = QStringLiteral("{tbArticoli.NUMERO} = ") + article;
  } else {
    name = QStringLiteral("ArticoliSitCar");
    // The template reads the main deposit's lots: another deposit's lots are its own table,
    // read in the template table's place, which the selection then names.
    const QString deposit = vrfSuffix();
    if (!deposit.isEmpty())
      s.StmpTabelle[0] = QStringLiteral("ARTICOLI+tbSituaz+") + docengine::parcelTable(deposit);
    selection = QStringLiteral("{tbSituaz.NUMERO} = ") + article;
  }
  QString path = s.PathStampe + name + QStringLiteral(".rpt");
  print::RptData none;
  print::StampRpt(modal, mode, printIt, path, none, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
}

// Stores the pending edits of the three recordsets, then releases the locks. The two loops are
// separate so that no lock is given up while another grid still has an edit to save.
void frmSeekSt::saveEdits() {
  for (db::DataControl* d : {DatSituaz, DatDC, DatImpP}) {
    const db::RecordsetPtr rs = d->recordset();
    if (!lotOnRow(rs)) continue;
    if (rs->EditMode() != db::adEditNone) rs->Update();
  }
  if (lockFlag_ == -1) {
    for (db::DataControl* d : {DatSituaz, DatDC, DatImpP}) {
      const db::RecordsetPtr rs = d->recordset();
      if (!rs || !rs->isOpen()) continue;
      // The call takes the flag by variable, so each recordset is given its own -1 and lockFlag_
      // is reset once after the loop.
      int flag = -1;
      core::SBlockDBAdo(rs, true, flag);
    }
    lockFlag_ = 0;
  }
}

// Escape closes the window in every role; F2 confirms in the lot choice alone and otherwise goes
// on to the base class.
void frmSeekSt::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    close();
    return;
  }
  if (event->key() == Qt::Key_F2 && lotChoice()) {
    event->accept();
    ElabCarScar();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// The order matters: the edits are saved first so that Ricalc sums the stored values, and the
// window leaves the register last.
void frmSeekSt::unload() {
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] { saveEdits(); });
  if (windowTitle().endsWith(QLatin1Char('+'))) Ricalc();
  core::formAperti().discard(kLotsKey, this);
}

// Opens the lots of an article and returns when the window is closed. An empty mode is the
// editable view; "100" shows what is on order; "5", "6", "7", "4000" and "4001" are views opened
// from an order. The suffix names the deposit, and source is the article's record or the row from
// which the supplier is read.
void SeekSt(const QString& mode, const QString& suffix, qlonglong article,
            const db::RecordsetPtr& source, QWidget* parent) {
  if (article == 0) return;
  frmSeekSt w(parent ? parent : QApplication::activeWindow());
  core::ErrObject err;
  try {
    ui::Hourglass wait;
    core::formAperti().Add(&w, kLotsKey);
    QString tag = kSituation;
    const bool order = mode == QLatin1String("5") || mode == QLatin1String("6") ||
                       mode == QLatin1String("7") || mode == QLatin1String("4000") ||
                       mode == QLatin1String("4001");
    // The number goes into the tag because DatArt is not filled in these modes; articleNumber
    // reads it back from behind the asterisk.
    if (order) tag = QStringLiteral("*") + QString::number(article);
    if (mode == QLatin1String("100")) tag = kOnOrder;
    ui::SetTag(&w, tag);
    w.setWindowTitle(core::DizionMsg(mode == QLatin1String("100") ? 1331 : 1302));
    w.vrf->setText(suffix);
    QString condition;
    QVariantList values;
    if (mode == QLatin1String("6")) condition += QStringLiteral(" AND IMPEGNATO > 0");
    if (mode == QLatin1String("7") || mode == QLatin1String("100"))
      condition += QStringLiteral(" AND ORDINATO > 0");
    // The list is narrowed to the supplier of the source row when it has one. Mode "6" with
    // supplier 15 gives NUMERO = ? AND IMPEGNATO > 0 AND CODICE_CF = ?, with 15 as the second
    // value.
    if ((mode == QLatin1String("6") || mode == QLatin1String("7")) && lotOnRow(source)) {
      const qlonglong cf = source->field(QStringLiteral("CODICE_CF")).Value().toLongLong();
      if (cf > 0) {
        condition += QStringLiteral(" AND CODICE_CF = ?");
        values << cf;
      }
    }
    const core::Session& s = core::session();
    db::ConnectionPtr cf;
    db::RecordsetPtr rsF;
    if (core::ApriDBAdo(&w, w.DatF, s.PathDitta + QStringLiteral("CLIENTI.mdf"),
                        QStringLiteral("SELECT CODICE FROM tbFornitori LIMIT 0"), cf, rsF) != 0) {
      w.Form_Unload();
      return;
    }
    db::ConnectionPtr cn;
    db::RecordsetPtr none;
    // No control and no statement are passed: this call is for the connection, which openLots then
    // uses for its own query.
    if (core::ApriDBAdo(&w, nullptr, s.PathDitta + QStringLiteral("ARTICOLI.mdf"), QString(), cn,
                        none) != 0) {
      w.Form_Unload();
      return;
    }
    w.openLots(cn, suffix, article, condition, values);
    if (mode.isEmpty() || mode == QLatin1String("100")) w.DatArt->setRecordset(source);
    w.tool(QStringLiteral("Conferma"))->setVisible(false);
    // Changes are possible in the plain view alone; the other modes show these tools disabled, and
    // the second bar is hidden as well.
    for (const char* t : {"Load", "Modifica", "Download", "Stampa"})
      w.tool(QString::fromLatin1(t))->setEnabled(mode.isEmpty());
    w.tool(QStringLiteral("Dettaglio Riga"))->setEnabled(true);
    w.ActiveBar22->band(core::kBand)->setVisible(mode.isEmpty());
    w.ActiveBar21->RecalcLayout();
    // The wait pointer must go before the modal loop starts, since the guard object lives until
    // the window has been closed.
    ui::restorePointer();
    w.exec();
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  // The error is reported after the try block, when the wait pointer's guard has already been
  // destroyed, and the window is then unloaded as after a normal close.
  if (err.Number != 0) core::MsgErrore(err);
  w.Form_Unload();
}

// Makes the window and its opener available by name, so that callers need no direct reference to
// this class.
void registerStockLotsWindow() {
  core::registerWindow<frmSeekSt>(QStringLiteral("frmSeekSt"));
  core::registerOpener(QStringLiteral("SeekSt"), [](QVariantList& args) {
    // Arguments missing from the list take default values: without a third one the article is 0
    // and SeekSt returns without opening anything.
    SeekSt(args.value(0).toString(), args.value(1).toString(), args.value(2).toLongLong(),
           args.value(3).value<db::RecordsetPtr>());
  });
}

}  // namespace articles
