/*
 * Shows and edits the payment instalments of one job order, one grid row per instalment, in a
 * year's tbComSosp table. VisScadenzario builds the window, opens the rows on DatSosp and lends it
 * the caller's header recordset through DatMov. New rows, recomputed schedules and default dates
 * take their values from that header. Changes made outside the grid first write the pending row
 * edit with saveEdit, so that a half-typed row is not left behind. The grid's tag (the year
 * suffix) and the property "headTable" must be set before the commands run.
 */
#include "joborders/frmCommSCD.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "docengine/payments.h"
#include "joborders/frmComm.h"
#include "joborders/headfields.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace joborders {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The grid's columns in order; TOTXXX is column 7.
struct SchedColumn {
  const char* field;
  const char* caption;
  const char* format;
  int cut;  // texts: the longest text kept; numbers: -1
};
// The position in this table is the grid's column index, so the kCol constants below must follow
// it: ACCONTO, counting from 0, is 11. The dates have a cut of 0, which exempts them both from the
// shortening of texts and from the zero put in blank numbers.
const SchedColumn kSchedColumns[] = {
    {"CNT", "*", "", 1},
    {"NUMERO", "Num.", "", -1},
    {"NUMEROBIS", "Bis", "", 10},
    {"DATA", "Data", "0#-##-##", 0},
    {"TIPO", "Tipo Pagamento", "", 30},
    {"DATA_SCAD", "Scad.", "", 0},
    {"CONTROLLO", "*", "", 1},
    {"TOTXXX", "Totale", "#,###.#0", -1},
    {"NUMRATA", "Rata", "", -1},
    {"VALUTA", "Valuta", "", 30},
    {"TOTVALUTA", "Totale (Valuta)", "#,###.#0", -1},
    {"ACCONTO", "Acconto", "#,###.#0", -1},
    {"ABBUONO", "Abbuono", "#,###.#0", -1},
    {"TOTSALDO", "Saldo (Valuta)", "#,###.#0", -1},
    {"NOTE", "Note", "", 80},
};
constexpr int kColCnt = 0;
constexpr int kColData = 3;
constexpr int kColDataScad = 5;
constexpr int kColTotXXX = 7;
constexpr int kColAcconto = 11;
constexpr int kColAbbuono = 12;

// Null counts as 0. Text is read by core::CDblNum first; if that fails, QVariant's own conversion
// decides, which gives 0 for text that is no number.
double schedNumber(const QVariant& v) {
  if (v.isNull()) return 0.0;
  bool ok = false;
  const double d = core::CDblNum(v.toString(), &ok);
  return ok ? d : v.toDouble();
}

// Text made of spaces alone counts as blank too.
bool schedBlank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

frmCommSCD::frmCommSCD(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCommSCD"),
                           QStringLiteral("Scadenzario Pagamenti")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Nuovo"), {.caption = QStringLiteral("Nuovo"), .id = 2});
  band->addTool(QStringLiteral("Cancella"), {.caption = QStringLiteral("Cancella"), .id = 3});
  band->addTool(QStringLiteral("Calcola"),
                {.caption = QStringLiteral("Calcola"),
                 .id = 4,
                 .toolTip = QStringLiteral("Ricalcola tutte le scadenze")});
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 1});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita (Esc)"), .id = 0});
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Nuovo,New"), QStringLiteral("Cancella,Delete")}, 1);
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Calcola,Calculate"), QStringLiteral("Stampa,Print"),
                   QStringLiteral("Uscita,Exit")},
                  0);
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  DatSosp = new db::DataControl(this, QStringLiteral("DatSosp"));
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  connect(DatSosp, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox, QStringLiteral("Zumel"));
          });
  connect(DatSosp, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatSosp, reason); });

  GridSosp = new ui::DataGrid(this, QStringLiteral("GridSosp"));
  int i = 0;
  // The columns are added in table order, which lets GridSosp_BeforeColUpdate look up the rule for
  // a cell by its column index.
  for (const SchedColumn& c : kSchedColumns) {
    ui::DataGridColumn& col = GridSosp->Columns().Add(i++);
    col.setDataField(QLatin1String(c.field));
    col.setCaption(QString::fromUtf8(c.caption));
    col.setNumberFormat(QLatin1String(c.format));
  }
  GridSosp->Columns()[kColCnt].setButton(true);
  GridSosp->setDataSource(DatSosp);
  // The value is passed on by reference: the handler may replace what the user typed or refuse it
  // through cancel. The old value is not used.
  GridSosp->setBeforeColUpdate([this](int c, const QVariant&, QVariant& value, bool& cancel) {
    GridSosp_BeforeColUpdate(c, value, cancel);
  });
  GridSosp->setKeyPressHook([this](int& key) { core::VerifGrid(GridSosp, key); });
  // The button in the CNT column is the way a row's kind is changed; clicks reported for other
  // columns are ignored.
  connect(GridSosp, &ui::DataGrid::buttonClick, this, [this](int col) {
    if (col == kColCnt) CambiaTipo();
  });
  connect(GridSosp, &ui::DataGrid::error, this, [](int number, const QString& description) {
    // A value of the wrong type keeps the old one; 7007 is never shown.
    if (number == 13 || number == 7007) return;
    ui::Dialogs::msgBox(description, ui::vbExclamation, QStringLiteral("Zumel"));
  });
  core::onMouseUp(GridSosp,
                  [this](int button, int shift) { core::AdoGCMouse(DatSosp, button, shift); });
  core::ApplyGridFonts(GridSosp);
  layout->addWidget(GridSosp, 1);
  core::DizionForm(2, objectName(), this);
}

frmCommSCD::~frmCommSCD() = default;

// A read-only window hides the three commands that change rows and locks the cells. The CNT button
// writes to the recordset directly, so CambiaTipo tests AllowUpdate itself.
void frmCommSCD::setEditable(bool editable) {
  for (const char* t : {"Nuovo", "Cancella", "Calcola"})
    ActiveBar31->tool(core::kBand, QLatin1String(t))->setVisible(editable);
  ActiveBar31->RecalcLayout();
  GridSosp->setAllowUpdate(editable);
}

// Tells whether there is a current row to act on. A data control tagged "0" counts as having none,
// even if its recordset stands on a row.
bool frmCommSCD::hasRow() const {
  const db::RecordsetPtr rs = DatSosp->recordset();
  return rs && rs->isOpen() && !rs->eof() && !rs->bof() && ui::Tag(DatSosp) != QLatin1String("0");
}

// Reads one column of the job header from the recordset lent by the caller, with the table name
// kept in the property "headTable". The result may be null, so callers test or convert it.
QVariant frmCommSCD::header(const char* column) const {
  return jobHeaderValue(DatMov->recordset(), property("headTable").toString(),
                        QLatin1String(column));
}

void frmCommSCD::toolClick(const QString& tool) {
  core::runTool(tool, {{"Nuovo", [this] { NuovaScad(); }},
                       {"Cancella", [this] { CancScad(); }},
                       {"Calcola", [this] { CalcolaScad(); }},
                       {"Uscita", [this] { cancel(); }}});
}

// Does nothing when the recordset is closed or no edit is pending, so it can be called before any
// step that moves, requeries or closes.
void frmCommSCD::saveEdit() {
  const db::RecordsetPtr rs = DatSosp->recordset();
  if (rs && rs->isOpen() && rs->EditMode() != db::adEditNone)
    DatSosp->attempt([&] { rs->Update(); });
}

void frmCommSCD::NuovaScad() {
  const db::RecordsetPtr rs = DatSosp->recordset();
  if (!rs || !rs->isOpen()) return;
  // The row being edited is written before the add begins, so the CancelUpdate below concerns the
  // new row alone.
  saveEdit();
  int lock = 0;
  if (core::BlockDBAdo(2, rs, QString(), lock) != 0) return;
  try {
    const core::Session& s = core::session();
    rs->field("NUMERO_DOC") = header("NUMERO_DOC");
    rs->field("CNT") = QStringLiteral("V");
    // A null or zero payment code is left unset in the new row instead of being copied; a null
    // TIPO likewise.
    if (header("CODICE_PAG").toLongLong() > 0) rs->field("CODICE_PAG") = header("CODICE_PAG");
    if (!header("TIPO").isNull()) rs->field("TIPO") = header("TIPO");
    const QString date = header("DATA").toString();
    rs->field("DATA") = date;
    // DATA takes the header's text as it stands, while DATA_SCAD receives the same date turned
    // into a number and formatted with dashes.
    rs->field("DATA_SCAD") = core::Format(core::CDblNum(date, nullptr), QStringLiteral("##-##-##"));
    rs->field("NUMRATA") = 1;
    rs->field("VALUTA") = s.ValutaPrdf;
    rs->field("CAMBIO") = header("CAMBIO");
    rs->Update();
  } catch (...) {
    // A failure while filling the fields would leave the recordset in add mode with a half-filled
    // row. It is dropped here, and the exception goes on to the caller.
    if (rs->isOpen() && rs->EditMode() == db::adEditAdd) rs->CancelUpdate();
    throw;
  }
  rs->MoveLast();
  GridSosp->setFocus();
}

// Needs a current row and the user's consent. A result other than 0 from BlockDBAdo ends the
// command before the requery, so the grid stays as it was.
void frmCommSCD::CancScad() {
  if (!hasRow()) {
    core::ListCard::showMessage(5);
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  const db::RecordsetPtr rs = DatSosp->recordset();
  int lock = 0;
  if (core::BlockDBAdo(3, rs, QString(), lock) != 0) return;
  rs->Requery();
}

// Replaces the whole schedule with one computed from the header's payment terms. Without terms
// (null or 0) it stops with a message; if rows exist, the user must agree first, since amounts
// typed by hand go with them.
void frmCommSCD::CalcolaScad() {
  const qlonglong terms = header("CODICE_PAG").toLongLong();
  if (terms == 0) {
    ui::Dialogs::msgBox(core::DizionMsg(208), ui::vbInformation);
    return;
  }
  const db::RecordsetPtr rs = DatSosp->recordset();
  if (!rs || !rs->isOpen()) return;
  saveEdit();
  if (rs->RecordCount() > 0 &&
      ui::Dialogs::msgBox(core::DizionMsg(702), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
    return;
  ui::Hourglass busy;
  // The delete must run on the recordset's own connection: CalcPg is handed this recordset, and
  // both steps have to fall in the same transaction.
  const db::ConnectionPtr cn = rs->ActiveConnection();
  // The tag holds the year suffix set by VisScadenzario, so this is the same table the grid's
  // SELECT reads.
  const QString table = QStringLiteral("tbComSosp") + ui::Tag(GridSosp);
  const QVariant key = header("NUMERO_DOC");
  QString mode = QStringLiteral("3000");
  qlonglong number = 0;
  QString date = header("DATA").toString();
  qlonglong party = header("CODICE_CF").toLongLong();
  QString name = header("NOMIN_CF").toString();
  qlonglong termsCode = terms;
  qlonglong previousTerms = 0;
  QString previousText;
  double vat = schedNumber(header("TOTIVA"));
  // The amount to split includes the tax: a TOTXXX of 1000 with a TOTIVA of 220 gives 1220.
  double gross = schedNumber(header("TOTXXX")) + vat;
  QVariant totInd = header("TOTIND");
  double causal = 0;
  QVariant protocol;
  bool quiet = false;
  bool unpaid = false;
  int purchase = 0;
  // The old schedule goes and the new one comes in one transaction: a row another workstation
  // holds stops the whole recompute, so no old row stays beside the new ones.
  bool written = false;
  try {
    db::TransactionScope tx(cn);
    core::writeLockedRows(cn, table, QStringLiteral("NUMERO_DOC = ?"), {key}, [&] {
      cn->Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                  {key});
    });
    // Rereads after the delete, so that CalcPg receives a recordset without the old rows.
    rs->Requery();
    if (docengine::CalcPg(mode, number, date, party, name, termsCode, previousTerms, previousText,
                          gross, vat, totInd, rs, DatMov->recordset(), causal, protocol, quiet,
                          unpaid, purchase) == 0) {
      // Reached when CalcPg returns 0. Any other result leaves the scope without a commit and
      // keeps written false, so no success message follows.
      tx.commit();
      written = true;
    }
  } catch (const db::DbError& e) {
    // The hourglass is taken off first, since the message box waits for the user.
    ui::restorePointer();
    ui::Dialogs::msgBox(e.description(), ui::vbExclamation);
  }
  // Runs after the transaction has ended, whichever way, so the grid shows what the table really
  // holds.
  rs->Requery();
  if (written) ui::Dialogs::msgBox(core::DizionMsg(43), ui::vbInformation);
}

// Moves the current row's CNT one step along V, A, N, R and back to V, then writes the row at
// once. It needs a row, an editable grid and the user's consent.
void frmCommSCD::CambiaTipo() {
  core::runProcedure(QStringLiteral("Sect. GridSosp_ButtonClick()"), [&] {
    if (!hasRow()) {
      core::ListCard::showMessage(5);
      return;
    }
    if (!GridSosp->AllowUpdate()) return;
    if (!core::ListCard::askMessage(3)) return;
    saveEdit();
    const db::RecordsetPtr rs = DatSosp->recordset();
    const QString kind = rs->field("CNT").Value().toString().trimmed();
    static const QStringList cycle{QStringLiteral("V"), QStringLiteral("A"), QStringLiteral("N"),
                                   QStringLiteral("R")};
    const qsizetype at = cycle.indexOf(kind);
    // The remainder closes the circle: R is at 3, (3 + 1) % 4 is 0, so V follows. A kind outside
    // the list is replaced by an empty text.
    rs->field("CNT") = at < 0 ? QString() : cycle.at((at + 1) % cycle.size());
    DatSosp->attempt([&] { rs->Update(); });
    GridSosp->setFocus();
  });
}

// Runs before a typed value reaches the row: it normalises the value, checks dates and recomputes
// the amounts that depend on it. The other columns are set straight in the recordset, as part of
// the same row edit.
void frmCommSCD::GridSosp_BeforeColUpdate(int col, QVariant& value, bool& cancel) {
  if (col < 0 || col >= int(std::size(kSchedColumns))) return;
  const SchedColumn& c = kSchedColumns[col];
  const db::RecordsetPtr rs = DatSosp->recordset();
  if (c.cut > 0 && !value.isNull()) value = value.toString().left(c.cut);
  if (c.cut < 0 && schedBlank(value)) value = QStringLiteral("0");
  // An emptied DATA falls back to the header's delivery date, then to the header's date, then to
  // the login date. DATA_SCAD has no such default.
  if (col == kColData && schedBlank(value)) {
    const QVariant delivery = header("DATACONS");
    const QVariant date = header("DATA");
    value = !schedBlank(delivery) ? delivery
            : !schedBlank(date)   ? date
                                  : QVariant(core::session().DataLogin);
  }
  // Comes after the default above, so a date filled in from the header is checked as well. A
  // refused date cancels the update before any amount is touched.
  if (col == kColData || col == kColDataScad) {
    if (!core::VerifGridDate(value)) {
      cancel = true;
      return;
    }
  }
  if (col == kColTotXXX) {
    // A new total restarts the row: it is converted at the row's CAMBIO and rounded, and earlier
    // ACCONTO and ABBUONO are cleared. With a rate of 2, a total of 50 gives 100 in both TOTVALUTA
    // and TOTSALDO.
    const double cambio = schedNumber(rs->field("CAMBIO").Value());
    const double total = core::Arrotonda(cambio * schedNumber(value), core::session().NumDecD);
    rs->field("TOTVALUTA") = total;
    rs->field("ACCONTO") = 0;
    rs->field("ABBUONO") = 0;
    rs->field("TOTSALDO") = total;
  } else if (col == kColAcconto || col == kColAbbuono) {
    // The recordset still holds the old figure for the cell being edited, so that one comes from
    // value and the other from the row. With TOTVALUTA 100, ACCONTO 30 and ABBUONO 5, the balance
    // is 65.
    const double acconto =
        col == kColAcconto ? schedNumber(value) : schedNumber(rs->field("ACCONTO").Value());
    const double abbuono =
        col == kColAbbuono ? schedNumber(value) : schedNumber(rs->field("ABBUONO").Value());
    rs->field("TOTSALDO") = schedNumber(rs->field("TOTVALUTA").Value()) - acconto - abbuono;
  }
}

// Despite its name it keeps the pending edit: the row is written before the window closes.
void frmCommSCD::cancel() {
  saveEdit();
  ui::restorePointer();
  close();
}

void frmCommSCD::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    // While a cell is being edited, Esc does not close the window. The key is accepted in both
    // cases and does not reach the base class.
    if (GridSosp->editingColumn() < 0) cancel();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmCommSCD::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  core::RidimFinest(this, 14000, 4740, false, GridSosp, DatSosp, 275, 1665, nullptr, nullptr, 980,
                    0);
}

void frmCommSCD::activate() { core::AdoFormAct(0, DatSosp); }

// Covers a window closed without passing through cancel(); after cancel() there is normally
// nothing left to write.
void frmCommSCD::unload() { saveEdit(); }

// Opens the schedule of the job on which the caller's DatMov stands; that recordset must have a
// current row, as its NUMERO_DOC selects the instalments. The window belongs to this function and
// is destroyed when it returns.
void VisScadenzario(frmComm& window, bool editable) {
  // Declared outside the procedure body so that the window outlives it and can still be unloaded
  // at the end, even when opening the rows failed.
  std::unique_ptr<frmCommSCD> w;
  core::runProcedure(QStringLiteral("Sect. VisScadenzario()"), [&] {
    ui::setHourglass();
    const core::Session& s = core::session();
    w = std::make_unique<frmCommSCD>(&window);
    w->setWindowTitle(core::DizionMsg(1436));
    const QString yy = window.yearSuffix();
    // The suffix is kept on the grid because CalcolaScad builds its table name from it.
    ui::SetTag(w->GridSosp, yy);
    w->GridSosp->Columns()[kColTotXXX].setCaption(core::DizionMsg(1053) + QStringLiteral(" (") +
                                                  s.ValutaPrdf.left(6).trimmed() +
                                                  QStringLiteral(")"));
    w->setProperty("headTable", window.TBCom);
    const db::RecordsetPtr head = window.DatMov->recordset();
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // The job number is converted to an integer before it joins the SQL text, so only a number can
    // enter the condition.
    if (core::ApriDBAdo(w.get(), w->DatSosp, s.PathDitta + QStringLiteral("COMMESSE.mdf"),
                        QStringLiteral("SELECT * FROM tbComSosp") + yy +
                            QStringLiteral(" WHERE NUMERO_DOC = ") +
                            QString::number(head->field("NUMERO_DOC").Value().toLongLong()) +
                            QStringLiteral(" ORDER BY SQZ"),
                        cn, rs) != 0) {
      ui::restorePointer();
      return;
    }
    // The caller's recordset is shared, not reopened: header() reads the row on which the job
    // window stands.
    w->DatMov->setRecordset(head);
    w->setEditable(editable);
    ui::restorePointer();
    core::VisFinest(nullptr, w.get(), 99);
  });
  // Repeated here for the paths that leave the body above before its own restore.
  ui::restorePointer();
  if (w) w->Form_Unload();
}

void registerInstalmentsWindow() { core::registerWindow<frmCommSCD>(QStringLiteral("frmCommSCD")); }

}  // namespace joborders
