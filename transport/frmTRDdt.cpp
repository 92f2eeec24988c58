/*
 * Edits the goods lines of one transport job in a modal window above the job register.
 * OpenGoodsLines locks the job, loads its lines into the grid and runs the window; toolbar and
 * grid then work on that one recordset. Closing merely hides the window, after which the opener
 * unloads it and releases the job. The order matters: unloading saves a pending line and sets the
 * job's FLAGDDT on the register's current row, which must happen while the job is still held.
 */
#include "transport/frmTRDdt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/windows.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "transport/frmTRTrasporti.h"
#include "transport/schema.h"

namespace transport {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// An empty `format` leaves the column without a number format.
struct LineColumn {
  const char* caption;
  const char* field;
  const char* format;
};
// The order is relied upon elsewhere: columns 0 to 2 are handled as text and 3 to 5 as numbers,
// and column 1 is the one with the 50-character limit. The field list below follows the same
// split, so a column added or moved has to be matched there and in the handlers.
const LineColumn kLineColumns[] = {
    {"Codice", "CODICE", ""},
    {"Descrizione", "DESCRIZION", ""},
    {"U.M.", "UNITA_MIS1", ""},
    {"Quantità", "QUANTITA", "#,###.#0"},
    {"Totale", "PREZZ_VEND", "#,###.#0"},
    {"Iva", "IVA", ""},
};

// What "Spazio" moves down a line.
const char* const kLineFields[] = {"CODICE",   "DESCRIZION", "UNITA_MIS1",
                                   "QUANTITA", "PREZZ_VEND", "IVA"};

// True when the cursor stands on a real row. A null, closed or empty recordset, or a cursor past
// either end, gives false, so fields can be read after this test.
bool onLine(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && rs->RecordCount() > 0 && !rs->eof() && !rs->bof();
}

// How many times a release of the job is tried before the user may give it up.
constexpr int kReleaseTries = 3;

}  // namespace

frmTRDdt::frmTRDdt(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmTRDdt"),
                           QStringLiteral("D.D.T. del Trasporto")) {
  resize(ui::TwipsToPixelsX(11460, this), ui::TwipsToPixelsY(5685, this));
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  const std::pair<const char*, const char*> tools[] = {{"Nuovo", "Nuovo"},
                                                       {"Cancella", "Cancella"},
                                                       {"Spazio", "Spazio"},
                                                       {"Stampa", "Stampa"},
                                                       {"Uscita", "Uscita"}};
  int id = 0;
  for (const auto& [name, caption] : tools)
    band->addTool(
        QLatin1String(name),
        {.caption = QString::fromUtf8(caption), .id = id++, .toolTip = QString::fromUtf8(caption)});
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Nuovo,New"), QStringLiteral("Cancella,Delete")}, 1);
  core::ActBarIco(ActiveBar31, core::kBand, {QStringLiteral("Spazio,Space_Record")}, 2);
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBar31_ToolClick(name); });

  DatDDT = new db::DataControl(this, QStringLiteral("DatDDT"));
  connect(DatDDT, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  connect(DatDDT, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatDDT, reason); });
  GridDDT = new ui::DataGrid(this, QStringLiteral("GridDDT"));
  for (int i = 0; i < int(std::size(kLineColumns)); ++i) {
    ui::DataGridColumn& c = GridDDT->Columns().Add(i);
    c.setDataField(QLatin1String(kLineColumns[i].field));
    c.setCaption(QString::fromUtf8(kLineColumns[i].caption));
    if (*kLineColumns[i].format) c.setNumberFormat(QLatin1String(kLineColumns[i].format));
  }
  GridDDT->setAllowUpdate(true);
  GridDDT->setDataSource(DatDDT);
  core::ApplyGridFonts(GridDDT);
  layout->addWidget(GridDDT, 1);
  // Runs before a typed value reaches the recordset, which is why it can still replace the value
  // or refuse it.
  GridDDT->setBeforeColUpdate([this](int col, const QVariant& old, QVariant& value, bool& cancel) {
    GridDDT_BeforeColUpdate(col, old, value, cancel);
  });
  connect(GridDDT, &ui::DataGrid::change, this, [this](int col, const QString& text) {
    // A warning while typing; nothing is cut here. The text is shortened to 50 characters when the
    // cell is committed.
    if (!suspended_ && col == 1 && text.trimmed().size() > 50) QApplication::beep();
  });
  GridDDT->setKeyPressHook([this](int& key) { core::VerifGrid(GridDDT, key); });
  connect(GridDDT, &ui::DataGrid::error, this, [](int number, const QString& description) {
    // This number is dropped without a message; the others go to the common error box.
    if (number == 7007) return;
    bool showBox = true;
    core::DataErrorBox(number, description, showBox);
  });
  core::onMouseUp(GridDDT->viewport(),
                  [this](int button, int shift) { core::AdoGCMouse(DatDDT, button, shift); });
  setMinimumSize(ui::TwipsToPixelsX(11460, this), ui::TwipsToPixelsY(5685, this));
}

frmTRDdt::~frmTRDdt() = default;

ui::Tool* frmTRDdt::tool(const QString& name) const { return ActiveBar31->tool(core::kBand, name); }

db::RecordsetPtr frmTRDdt::lines() const { return DatDDT->recordset(); }

// Looked up by its key on each call instead of being kept. The result is null when no window is
// open under that key or when it is of another class, so callers have to test it.
frmTRTrasporti* frmTRDdt::registerWindow() const {
  return qobject_cast<frmTRTrasporti*>(core::formAperti().find(QStringLiteral("Settecento")));
}

// The job is whatever row the register stands on, so the register must not move while this window
// is open. With no register or no current row it throws error 3021 rather than return a number
// that would tie lines to a wrong job.
qlonglong frmTRDdt::jobNumber() const {
  frmTRTrasporti* reg = registerWindow();
  const db::RecordsetPtr job = reg ? reg->list() : nullptr;
  if (!onLine(job)) throw core::RuntimeError(3021, QStringLiteral("No current record."));
  return job->field("NUMERO").Value().toLongLong();
}

// Appends a line that carries the job's number and reports whether it worked. Nuovo and Spazio
// both start from it and go no further on false.
bool frmTRDdt::addLine() {
  const db::RecordsetPtr rs = lines();
  if (!rs || !rs->isOpen()) return false;
  return core::AggRecAdo(2, rs, QStringLiteral("NUMERO"), jobNumber()) == 0;
}

void frmTRDdt::Nuovo() {
  if (!addLine()) return;
  lines()->MoveLast();
  GridDDT->setFocus();
}

void frmTRDdt::Cancella() {
  const db::RecordsetPtr rs = lines();
  if (!onLine(rs)) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
    return;
  }
  if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
  // Keeps the grid's change and update handlers quiet while the line is removed and the rows are
  // read again.
  suspended_ = true;
  core::runProcedure(QStringLiteral("Sect. Cancella()"), [&] {
    QString none;
    core::BlockDBAdo(3, rs, none, lockFlag_);
    // The rows are read again after the deletion, and the cursor goes to the last one left, not to
    // the neighbour of the deleted line.
    rs->Requery();
    if (rs->RecordCount() > 0) rs->MoveLast();
  });
  suspended_ = false;
}

// Inserts an empty line by adding one at the end and shifting contents, since the position of a
// line comes from SQZ, which is not touched. With no current line at the start nothing is shifted,
// and the cursor stays on the added line at the end.
void frmTRDdt::Spazio() {
  ui::Hourglass wait;
  const db::RecordsetPtr rs = lines();
  if (!rs || !rs->isOpen()) return;
  // The lines keep the order the database numbers them in: an empty line before the current
  // one is made by moving the contents of the lines below it down by one.
  const long noted = onLine(rs) ? rs->AbsolutePosition() : 0;
  if (!addLine()) return;
  rs->MoveLast();
  const long count = rs->RecordCount();
  if (count > 1 && noted > 0) {
    QString none;
    for (long at = count; at > noted; --at) {
      rs->setAbsolutePosition(at - 1);
      QVariantList above;
      for (const char* f : kLineFields) above << rs->field(QLatin1String(f)).Value();
      rs->setAbsolutePosition(at);
      if (core::BlockDBAdo(1, rs, none, lockFlag_) != 0) return;
      for (int i = 0; i < int(std::size(kLineFields)); ++i) {
        QVariant v = above.at(i);
        // Null text becomes an empty string, as in a line emptied below; a null number is carried
        // over as null.
        if (i < 3 && v.isNull()) v = QStringLiteral("");
        rs->field(QLatin1String(kLineFields[i])) = v;
      }
      rs->field("NUMERO") = jobNumber();
      rs->Update();
    }
    rs->setAbsolutePosition(noted);
  }
  if (!onLine(rs)) return;
  // Empties the current line: either the noted one, whose contents now stand one line further
  // down, or the line just added when nothing was shifted.
  for (int i = 0; i < int(std::size(kLineFields)); ++i)
    rs->field(QLatin1String(kLineFields[i])) = i < 3 ? QVariant(QStringLiteral("")) : QVariant(0);
  rs->Update();
}

void frmTRDdt::GridDDT_BeforeColUpdate(int col, const QVariant& old, QVariant& value,
                                       bool& cancel) {
  if (suspended_) return;
  try {
    QString text = value.isNull() ? QString() : value.toString();
    // A code that differs from the old one in case or outer spaces alone is not a change: typing
    // "ab1" over "AB1" is cancelled and the old value stays.
    if (col == 0 && text.trimmed().compare(old.toString().trimmed(), Qt::CaseInsensitive) == 0) {
      cancel = true;
      return;
    }
    if (col <= 2) {
      // The description may have 50 characters, the code and the unit 15; what exceeds this is cut
      // and the rest put in capitals.
      const int length = col == 1 ? 50 : 15;
      value = text.left(length).toUpper();
    } else {
      bool ok = false;
      const double n = text.trimmed().isEmpty() ? 0.0 : value.toDouble(&ok);
      // `ok` is also false for an empty cell, which was never converted, so emptiness is tested
      // again: an empty cell becomes 0, while "abc" is refused.
      if (!ok && !text.trimmed().isEmpty()) {
        cancel = true;
        return;
      }
      value = n;
    }
  } catch (const std::exception& e) {
    // On an unexpected failure the old value is kept, so a half-checked one does not reach the
    // line.
    cancel = true;
    core::MsgErrore(core::ErrObject::from(e));
  }
}

// Uscita hides the window instead of closing it: that ends exec() in OpenGoodsLines, where the
// unloading and the release follow.
void frmTRDdt::ActiveBar31_ToolClick(const QString& name) {
  core::runTool(name, {{"Nuovo", [this] { Nuovo(); }},
                       {"Cancella", [this] { Cancella(); }},
                       {"Spazio", [this] { Spazio(); }},
                       {"Stampa", [this] { Stampa(); }},
                       {"Uscita", [this] { hide(); }}});
}

void frmTRDdt::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    // While a cell is being edited Escape does not hide the window. The key is accepted in both
    // cases, so the base class does not act on it as well.
    if (GridDDT->editingColumn() < 0) hide();
    event->accept();
    return;
  }
  // The function keys are consumed here and do not reach the base class.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    event->accept();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmTRDdt::closeEvent(QCloseEvent* event) {
  // The close box commits the cell being typed first and only hides the window: the register
  // unloads it once its show returns.
  if (!unloaded()) {
    // The Tab is sent just when the focus is inside this window, so that no other window receives
    // it.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) {
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
      QApplication::sendEvent(f, &tab);
    }
    event->ignore();
    hide();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

void frmTRDdt::unload() {
  // A line still being changed is saved as the window goes, as moving to another line saves
  // it; then the job's mark of goods lines, saved with the job when the register releases it.
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    const db::RecordsetPtr rs = lines();
    if (rs && rs->isOpen() && rs->EditMode() != db::adEditNone) rs->Update();
  });
  // A guarded section of its own, apart from the saving of the line above.
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    frmTRTrasporti* reg = registerWindow();
    const db::RecordsetPtr job = reg ? reg->list() : nullptr;
    if (!onLine(job)) return;
    const db::RecordsetPtr rs = lines();
    // The mark follows the lines left: 1 with at least one, 0 when the last was deleted or the
    // recordset is not open.
    job->field("FLAGDDT") = 0;
    if (rs && rs->isOpen() && rs->RecordCount() > 0) job->field("FLAGDDT") = 1;
  });
}

// Goes through lock, window, unload and release in that order. A `return` inside the guarded block
// leaves just that block, so the unloading and the release after it still run for whatever had
// been set up by then.
void OpenGoodsLines(frmTRTrasporti& reg) {
  ui::Hourglass wait;
  if (!reg.hasJob()) {
    ui::restorePointer();
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
    return;
  }
  const QString yy = reg.yearSuffix();
  const qlonglong job = reg.list()->field("NUMERO").Value().toLongLong();
  const QString criterion = QStringLiteral("NUMERO = ") + QString::number(job);
  std::unique_ptr<frmTRDdt> window;
  core::runProcedure(QStringLiteral("Sect. GridTrasp_DblClick()"), [&] {
    QString none;
    core::BlockDBAdo(1, reg.list(), none, reg.LockTr);
    // Zero stands for no lock held. The test after the window relies on it to skip the release
    // when the lock was not obtained.
    reg.LockTr = 0;
    // Taken while the list stands on the job, since both the locking and the releasing call are
    // given it.
    reg.Segnalibro = reg.list()->Bookmark();
    // The job is held for the whole time its lines are open; another workstation that holds
    // it is named and nothing opens.
    if (core::BlockRdAdoTB(
            reg.ConnBlocco, reg.DatTrasp, reg.QueryLista,
            QStringLiteral("SELECT * FROM ") + jobTable(yy) + QStringLiteral(" WHERE ") + criterion,
            reg.LockTr, reg.Segnalibro) != 0)
      return;
    // Created after the lock is held; a null pointer afterwards tells that nothing was opened.
    window = std::make_unique<frmTRDdt>(&reg);
    window->setWindowTitle(core::DizionMsg(1413));
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(window.get(), window->DatDDT,
                        core::session().PathDitta + QStringLiteral("BOLLE.mdf"),
                        QStringLiteral("SELECT * FROM ") + linesTable(yy) +
                            QStringLiteral(" WHERE ") + criterion + QStringLiteral(" ORDER BY SQZ"),
                        cn, rs) != 0)
      return;
    ui::restorePointer();
    window->setWindowTitle(window->windowTitle() + QLatin1Char(' ') +
                           reg.tool(QStringLiteral("Anno"))->text());
    window->exec();
  });
  // Must precede the release: unloading writes FLAGDDT to the job's row, and the release is what
  // saves it.
  if (window) {
    window->Form_Unload();
    window.reset();
  }
  if (reg.LockTr == 0) return;
  // Two failures are retried at once, the third brings the question. Any answer but yes sets the
  // count back to 0 and allows three more tries, so the loop ends by a release or by the user
  // giving up.
  for (int failures = 0;;) {
    // Built anew for each try, so that every call starts from the same text, such as "+NUMERO =
    // 12".
    QString position = QStringLiteral("+") + criterion;
    if (core::SBlockRdAdoTB(reg.ConnBlocco, reg.DatTrasp, reg.QueryLista, reg.LockTr, position,
                            reg.Segnalibro) == 0)
      return;
    if (++failures < kReleaseTries) continue;
    failures = 0;
    if (ui::Dialogs::msgBox(core::DizionMsg(9831), ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
      continue;
    // Given up: the job's unsaved mark is dropped, the lock connection goes and the lock with
    // it, and the list is read again on a connection of its own.
    core::runProcedure(QStringLiteral("Sect. GridTrasp_DblClick()"), [&] {
      if (const db::RecordsetPtr held = reg.list(); held && held->isOpen())
        if (held->EditMode() != db::adEditNone) held->CancelUpdate();
      // The list is detached from the data control before its connection is closed, and LockTr
      // goes back to 0 because the lock no longer exists.
      reg.DatTrasp->setRecordset(nullptr);
      if (reg.ConnBlocco) reg.ConnBlocco->Close();
      reg.ConnBlocco.reset();
      reg.LockTr = 0;
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      if (core::ApriDBAdo(&reg, reg.DatTrasp,
                          core::session().PathDitta + QStringLiteral("BOLLE.mdf"), reg.QueryLista,
                          cn, rs) != 0)
        return;
      if (rs && rs->RecordCount() > 0) {
        // Brings the list, freshly read, back to the job whose lines were open.
        rs->MoveFirst();
        rs->Find(criterion);
      }
    });
    return;
  }
}

// Makes the window class known under the same name its constructor passes to the base class.
void registerGoodsLinesWindow() { core::registerWindow<frmTRDdt>(QStringLiteral("frmTRDdt")); }

}  // namespace transport
