// The register's list grid: layout, colours and flags, in-list editing, the search by number,
// and the list commands "Nuovo", "Cancella" and "Apre".

#include <QComboBox>
#include <QScopedValueRollback>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/storeditems.h"
#include "tickets/frmTickets.h"

namespace tickets {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// The background of a cell without a colour of its own.
const QColor kCellPlain(230, 237, 255);

// The look a data cell was given when the grid was written (see MSHFG_Setting); a cell whose
// colours change afterwards has none.
constexpr int kLookRole = Qt::UserRole + 1;

// The headings are UTF-8 bytes, as "Priorità" shows, and have to be read with QString::fromUtf8.
struct GridColumn {
  const char* heading;
  int width;
  int alignment;
};
// Columns 1 to 11; column 0 holds the row's flag.
const GridColumn kColumns[] = {
    {"Rifer.   ", 900, ui::FlexGrid::flexAlignCenterTop},
    {"Num.", 1100, ui::FlexGrid::flexAlignCenterTop},
    {"Dt. Agg.", 1100, ui::FlexGrid::flexAlignCenterTop},
    {"Tipologia", 1100, ui::FlexGrid::flexAlignLeftCenter},
    {"Categoria", 1100, ui::FlexGrid::flexAlignLeftCenter},
    {"Sotto-Cat.", 1100, ui::FlexGrid::flexAlignLeftCenter},
    {"Dettaglio Richiesta", 1800, ui::FlexGrid::flexAlignLeftCenter},
    {"Ultime Note", 1800, ui::FlexGrid::flexAlignLeftCenter},
    {"Stato", 1300, ui::FlexGrid::flexAlignLeftCenter},
    {"Priorità", 1300, ui::FlexGrid::flexAlignLeftCenter},
    {"Previsto", 1300, ui::FlexGrid::flexAlignLeftCenter},
};
// Columns 12 to 28 have width 0: they hold the remaining fields of the row, out of sight. With the
// flag column the grid has 29 columns.
constexpr int kLastColumn = 28;

// A data cell's item, made when the cell has none yet.
QTableWidgetItem* cellItem(ui::FlexGrid* grid, int row, int col) {
  // Items made here are not editable, and fixed cells cannot be selected either. The grid owns the
  // item once it is set.
  QTableWidgetItem* it = grid->item(row, col);
  if (!it) {
    it = new QTableWidgetItem();
    it->setFlags(grid->isFixed(row, col) ? Qt::ItemIsEnabled
                                         : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid->setItem(row, col, it);
  }
  return it;
}

// A cell without a font of its own already shows the grid's font, so a request for "not bold"
// leaves it alone. The second test avoids setting a font that is already right, which would signal
// a change for nothing.
void setBold(ui::FlexGrid* grid, QTableWidgetItem* it, bool bold) {
  const QVariant font = it->data(Qt::FontRole);
  if (!bold && !font.isValid()) return;
  QFont f = font.isValid() ? it->font() : grid->font();
  if (f.bold() == bold && font.isValid()) return;
  f.setBold(bold);
  it->setFont(f);
}

// A six-character date as "0#-##-##" shows it.
QString shownDate(const QString& text) {
  // "050324" becomes "05-03-24". A text of another length, an empty one included, is returned as
  // it is.
  if (text.size() != 6) return text;
  return text.left(2) + u'-' + QStringView(text).mid(2, 2) + u'-' + QStringView(text).mid(4, 2);
}

// The flag picture of a level (1 green, 2 yellow, 3 red) from the alarm pictures.
QIcon flagIcon(int level) {
  static const QString names[] = {QStringLiteral("Flag_Green"), QStringLiteral("Flag_Yellow"),
                                  QStringLiteral("Flag_Red")};
  // The clamp keeps the index within the three names: a level of 0 would give the green flag.
  return core::mainImageLists().IL_ALA.icon(names[std::clamp(level, 1, 3) - 1]);
}

}  // namespace

// Takes the grid column, not the field index. Column 11 is what the last case stands for, and a
// column without a legend would get the expected times as well.
const QList<LegendEntry>& frmTickets::legendOf(int col) const {
  return col == 9 ? legend.states : col == 10 ? legend.priorities : legend.expected;
}

// Writes the whole list into the grid. Grid row r shows recordset row r - 1 and grid column c
// shows field c - 1, because row 0 holds the headings and column 0 the flag.
void frmTickets::MSHFG_Setting() {
  core::runProcedure(QStringLiteral("Sect. MSHFG_Setting()"), [&] {
    const ui::Hourglass hourglass;
    // While this is set MSHFG_EnterCell returns at once, so moving the current cell here opens no
    // editor. The former value comes back on leaving, also through an exception, and nested calls
    // keep it set.
    const QScopedValueRollback<bool> quiet(settingGrid_, true);
    // An open editor lies over a cell that is about to get another row's content, so the editors
    // are put away first.
    LasciaCella();
    const db::RecordsetPtr rs = DatMov->recordset();
    // Every row is read first, without moving the list: a move per row would tell the data
    // control (and its record counter) of each one.
    long rows = 0;
    // Both ends true at once means an empty recordset. A missing, closed or empty one leaves rows
    // at 0.
    if (rs && rs->isOpen() && !(rs->bof() && rs->eof())) rows = rs->visibleRowCount();
    MSHFG->setUpdatesEnabled(false);
    // The guard turns painting on again at the early return below and on an exception too.
    const auto updates = qScopeGuard([&] { MSHFG->setUpdatesEnabled(true); });
    // The cells are written with the model quiet and shown once at the end, into the cells
    // the grid already has where it can: a list of thousands of tickets would otherwise
    // signal every cell to the view and make every cell again.
    QAbstractItemModel* model = MSHFG->model();
    MSHFG->setCols(kLastColumn + 1);
    MSHFG->setRows(int(rows) + 1);
    // In Italy the headings come from the table above on each call. Elsewhere the first call takes
    // them from there too, and later calls keep what MSHFG_Setting_Coll has read back, so a
    // rewrite does not undo the translation.
    if (!headingsSet || session().IsoPaese == QLatin1String("IT")) {
      headings.clear();
      for (const GridColumn& c : kColumns) headings << QString::fromUtf8(c.heading);
      headingsSet = true;
    }
    MSHFG->setColWidth(0, 500);
    MSHFG->setColAlignment(0, ui::FlexGrid::flexAlignLeftCenter);
    for (int c = 1; c <= 11; ++c) {
      MSHFG->setColWidth(c, kColumns[c - 1].width);
      MSHFG->setColAlignment(c, kColumns[c - 1].alignment);
      MSHFG->setTextMatrix(0, c, headings.value(c - 1));
    }
    for (int c = 12; c <= kLastColumn; ++c) MSHFG->setColWidth(c, 0);
    // With no tickets the heading row alone remains, and no current cell is set.
    if (rows == 0) return;
    {
      const QSignalBlocker quietModel(model);
      QFont bold = MSHFG->font();
      bold.setBold(true);
      // A query with more fields than the grid has columns loses the last ones, and one with fewer
      // leaves the remaining columns unwritten.
      const int fields = std::min(rs->fields().Count(), kLastColumn);
      // Each cell takes the look of its kind (plain, the bold number, a legend entry's
      // colours), made once and known by its number in the cell; a cell that has its look
      // already only takes its text, and one that shows the text already is left alone.
      QTableWidgetItem plain;
      plain.setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      plain.setData(kLookRole, 0);
      QTableWidgetItem number = plain;
      number.setFont(bold);
      number.setData(kLookRole, 1);
      QHash<const LegendEntry*, QTableWidgetItem> looks;
      const auto lookOf = [&](const LegendEntry* e) -> const QTableWidgetItem& {
        auto it = looks.find(e);
        if (it == looks.end()) {
          QTableWidgetItem look = plain;
          look.setBackground(e->colour.isValid() ? e->colour : kCellPlain);
          if (e->colour.isValid()) look.setFont(bold);
          look.setData(kLookRole, int(looks.size()) + 2);
          it = looks.insert(e, look);
        }
        // The reference points into the hash and another insertion may move its contents. It is
        // good for the cell in hand, since put uses it before lookOf is called again.
        return it.value();
      };
      const auto put = [&](int r, int c, const QTableWidgetItem& look, const QString& text,
                           bool empty) {
        QTableWidgetItem* it = MSHFG->item(r, c);
        if (!it) {
          // An empty text needs no item where none exists, which spares making items for the many
          // blank and hidden cells.
          if (empty) return;
          it = new QTableWidgetItem(look);
          it->setData(Qt::DisplayRole, text);
          MSHFG->setItem(r, c, it);
          return;
        }
        if (it->data(kLookRole) != look.data(kLookRole) || it->flags() != look.flags()) *it = look;
        it->setData(Qt::DisplayRole, text);
      };
      const QIcon flags[] = {flagIcon(1), flagIcon(2), flagIcon(3)};
      for (int r = 1; r <= rows; ++r) {
        int flagLevel = 0;
        for (int f = 0; f < fields; ++f) {
          const QVariant v = rs->valueAt(r - 1, f);
          QString text = v.isNull() ? QString() : v.toString();
          // Field 2 is the date shown in grid column 3.
          if (f == 2) text = shownDate(text);
          const QTableWidgetItem* look = f == 1 ? &number : &plain;
          // The state, priority and expected-time cells take their colours as they are
          // written (Manage_Colors' rule, without a signal per cell).
          if (f >= 8 && f <= 10 && !text.isEmpty()) {
            if (const LegendEntry* e = TicketLegend::find(legendOf(f + 1), text)) {
              look = &lookOf(e);
              // The fields are read in the order state, priority, expected time, and the last one
              // with a flag from 1 to 3 wins: a state with flag 1 and an expected time with flag 3
              // give the red flag.
              if (e->flag >= 1 && e->flag <= 3) flagLevel = e->flag;
            }
          }
          // The number cell gets an item even when it is empty; other empty cells without one are
          // passed over.
          put(r, f + 1, *look, text, text.isEmpty() && f != 1);
        }
        QTableWidgetItem* flag = MSHFG->item(r, 0);
        if (!flag && flagLevel == 0) continue;
        // An empty variant takes away the picture that a former fill left in a reused cell.
        const QVariant picture = flagLevel > 0 ? QVariant(flags[flagLevel - 1]) : QVariant();
        if (!flag) {
          flag = new QTableWidgetItem();
          flag->setFlags(Qt::ItemIsEnabled);
          flag->setData(Qt::DecorationRole, picture);
          MSHFG->setItem(r, 0, flag);
          continue;
        }
        if (flag->flags() != Qt::ItemIsEnabled) flag->setFlags(Qt::ItemIsEnabled);
        flag->setData(Qt::DecorationRole, picture);
      }
    }
    // The signal blocker ended with the block above. This one signal over the data rows stands for
    // all those held back, and without it the view would not learn of the new contents.
    Q_EMIT model->dataChanged(model->index(1, 0), model->index(int(rows), kLastColumn));
    // The recordset goes to its first row so that it agrees with grid row 1, made current next.
    rs->MoveFirst();
    MSHFG->setRow(1);
    MSHFG->setCol(1);
  });
}

// Saves the headings as they now stand in row 0, so it has to run after DizionForm has translated
// the grid, as NuovoTck does. In Italy there is nothing to save, since MSHFG_Setting takes them
// from its table.
void frmTickets::MSHFG_Setting_Coll() {
  core::runProcedure(QStringLiteral("Sect. MSHFG_Setting_Coll()"), [&] {
    if (session().IsoPaese == QLatin1String("IT") || MSHFG->Rows() < 1) return;
    headings.clear();
    for (int c = 1; c <= 11; ++c) headings << MSHFG->TextMatrix(0, c);
    headingsSet = true;
  });
}

void frmTickets::Manage_Colors(int row, const QList<LegendEntry>& table, int col) {
  core::runProcedure(QStringLiteral("Sect. Manage_Colors()"), [&] {
    if (row < 1 || row >= MSHFG->Rows() || col >= MSHFG->Cols()) return;
    paintCell(row, table, col);
  });
}

// Applies to one cell the colour rule that MSHFG_Setting applies to the whole list. An empty text,
// or one the legend does not know, leaves both cell and flag as they are.
void frmTickets::paintCell(int row, const QList<LegendEntry>& table, int col) {
  QTableWidgetItem* it = MSHFG->item(row, col);
  if (!it) return;
  const QString text = it->text();
  if (text.isEmpty()) return;
  const LegendEntry* e = TicketLegend::find(table, text);
  if (!e) return;
  it->setBackground(e->colour.isValid() ? e->colour : kCellPlain);
  setBold(MSHFG, it, e->colour.isValid());
  // Clearing the look number makes the next MSHFG_Setting give the cell its full look again,
  // instead of taking the one it had before this repaint.
  it->setData(kLookRole, QVariant());
  QTableWidgetItem* flag = MSHFG->item(row, 0);
  // The state column starts the flag afresh. When the three columns are repainted together, column
  // 9 must therefore come first, so that the priority and the expected time can still set their
  // picture after it.
  if (col == 9 && flag) flag->setData(Qt::DecorationRole, QVariant());
  if (e->flag < 1 || e->flag > 3) return;
  if (!flag) flag = cellItem(MSHFG, row, 0);
  flag->setData(Qt::DecorationRole, flagIcon(e->flag));
}

// Lays the matching combo box over a state, priority or expected-time cell, so that the value is
// edited in the list. Rows without a ticket number get no editor.
void frmTickets::MSHFG_EnterCell() {
  if (settingGrid_) return;
  const int row = MSHFG->Row(), col = MSHFG->Col();
  if (row < 1 || col < 9 || col > 11 || MSHFG->TextMatrix(row, 1).isEmpty()) return;
  QComboBox* editor = col == 9 ? Combo1 : col == 10 ? Combo2 : Combo3;
  // visualItemRect needs an item, and MSHFG_Setting makes none for empty cells, so one is created
  // here if missing.
  const QRect cell = MSHFG->visualItemRect(cellItem(MSHFG, row, col));
  // The cell's place is known in viewport coordinates but the editor is placed in its parent's.
  // QWidget::mapTo requires that parent to be an ancestor of the viewport, so the combo boxes must
  // stay in a container of the grid.
  const QPoint at = MSHFG->viewport()->mapTo(editor->parentWidget(), cell.topLeft());
  editor->setGeometry(at.x(), at.y(), cell.width(), editor->sizeHint().height());
  const QString text = MSHFG->TextMatrix(row, col);
  if (!text.isEmpty()) {
    // Showing the present value must not look like a choice made by the user, so the combo box is
    // silent while it is set.
    const QSignalBlocker block(editor);
    editor->setCurrentIndex(ui::findStored(editor, text));
  }
  editor->setVisible(true);
  editor->raise();
}

// Puts the three editors away without signalling a choice: hidden, with no entry selected and with
// the plain cell background.
void frmTickets::LasciaCella() {
  core::runProcedure(QStringLiteral("Sect. LasciaCella()"), [&] {
    for (QComboBox* editor : {Combo1, Combo2, Combo3}) {
      editor->setVisible(false);
      const QSignalBlocker block(editor);
      editor->setCurrentIndex(-1);
      QPalette p = editor->palette();
      p.setColor(QPalette::Base, kCellPlain);
      editor->setPalette(p);
    }
  });
}

// Stores the entry chosen in one of the list editors: the ticket is read by its number, locked,
// changed and released, and the grid follows last. An unchanged value ends here without touching
// the database.
void frmTickets::Combo123_Data(QComboBox* editor) {
  const int row = MSHFG->Row();
  const int col = editor == Combo1 ? 9 : editor == Combo2 ? 10 : 11;
  // The entry's stored form, whatever language the list shows.
  const QString text = ui::currentStored(editor);
  if (row < 1 || text.isEmpty() || text == MSHFG->TextMatrix(row, col)) return;
  const QString number = MSHFG->TextMatrix(row, 1);
  if (number.isEmpty()) return;
  // The editor's Tag property names the field to write, which has to be one of the three the query
  // below selects.
  const QString field = editor->property("Tag").toString();
  const db::RecordsetPtr rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT STATO, PRIORITA, PREVISTO FROM tbTickets WHERE SQZ = ?"),
           connectionString(), db::adOpenKeyset, db::adLockOptimistic, {number.toLongLong()});
  // The list may be older than the table: another user can have deleted the ticket in the
  // meantime.
  if (rs->eof()) {
    ui::Dialogs::msgBox(core::DizionMsg(1601) + QStringLiteral(" (") + number + QStringLiteral(")"),
                        ui::vbExclamation);
    return;
  }
  // The one write takes the ticket's lock: a ticket another workstation holds stays as it is
  // (the holder is named by the refusal).
  int lockFlag = 0;
  if (core::BlockDBAdo(1, rs, field, lockFlag) != 0) return;
  rs->field(field) = text;
  if (core::SBlockDBAdo(rs, true, lockFlag) != 0) return;
  // The grid takes the new text after the save has succeeded, so a refusal leaves the stored value
  // on show.
  MSHFG->setTextMatrix(row, col, text);
  Manage_Colors(row, legendOf(col), col);
}

// Moves the current row down until the cell in the given column equals the text typed, compared
// without surrounding blanks. When nothing matches, the last row stays current and no message is
// shown.
void frmTickets::VerSql(ui::MaskEdBox* box, int col) {
  core::runProcedure(QStringLiteral("Sect. VerSql()"), [&] {
    if (SSTab1->Tab() != 0 || MSHFG->Rows() < 2) return;
    const QString wanted = box->ClipText().trimmed();
    MSHFG->setCol(col);
    for (int r = 1; r < MSHFG->Rows(); ++r) {
      MSHFG->setRow(r);
      if (MSHFG->TextMatrix(r, col).trimmed() == wanted) break;
    }
  });
}

// Gives the key of the current row's ticket, or 0 for none. An empty current cell counts as no
// choice even if its row has a ticket, so callers that move the cell should leave it on column 1.
qlonglong frmTickets::currentTicket(bool tell) {
  const int row = MSHFG->Row();
  if (row >= 1 && row < MSHFG->Rows() && MSHFG->Col() >= 0 &&
      !MSHFG->TextMatrix(row, MSHFG->Col()).isEmpty()) {
    const qlonglong sqz = MSHFG->TextMatrix(row, 1).toLongLong();
    if (sqz > 0) return sqz;
  }
  if (tell) ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbExclamation);
  return 0;
}

// Creates the ticket in the table first and then shows it: as one more row if the list had
// tickets, otherwise by writing the grid from the start. Then it opens the new ticket's card.
void frmTickets::NuovoTck() {
  core::runProcedure(QStringLiteral("Sect. NuovoTck()"), [&] {
    const ui::Hourglass hourglass;
    const db::RecordsetPtr rs = DatMov->recordset();
    if (!rs || !rs->isOpen()) return;
    const bool hadRows = MSHFG->Rows() > 1 && !MSHFG->TextMatrix(1, 1).isEmpty();
    if (NuovoTicket(rs) != 0) return;
    const QString sqz = rs->field(QStringLiteral("SQZ")).Value().toString();
    const QString reqnum = rs->field(QStringLiteral("REQNUM")).Value().toString();
    const QString date = shownDate(session().DataLogin);
    const QScopedValueRollback<bool> quiet(settingGrid_, true);
    if (hadRows) {
      // The text starts with a tab to leave column 0, the flag, empty; number, REQNUM and date
      // fall into columns 1 to 3.
      MSHFG->AddItem(QStringLiteral("\t") + sqz + QStringLiteral("\t") + reqnum +
                     QStringLiteral("\t") + date);
      MSHFG->setRow(MSHFG->Rows() - 1);
    } else {
      // With the first ticket the grid is set up anew, and the order counts: headings written,
      // translated, then read back for later rewrites.
      MSHFG_Setting();
      core::DizionForm(4, objectName(), this);
      MSHFG_Setting_Coll();
      // If the rewrite did not bring the new ticket, a row is added by hand so that the texts
      // below have a place.
      if (MSHFG->Rows() < 2) MSHFG->setRows(2);
      MSHFG->setTextMatrix(1, 1, sqz);
      MSHFG->setTextMatrix(1, 2, reqnum);
      MSHFG->setTextMatrix(1, 3, date);
      MSHFG->setRow(1);
    }
    MSHFG->setCol(2);
    // The bold setting acts on the current cell, so column 2 is made current before it. Column 1
    // follows, which always has text here, and OpenTck needs that to find the ticket.
    MSHFG->setCellFontBold(true);
    MSHFG->setCol(1);
    if (core::hasOpener(QStringLiteral("Tickets_Mngmt_Tck"))) OpenTck(2);
  });
}

// Deletes the current ticket after one confirmation, or two when its state is not entry 0 of the
// state list. The table comes first: if the deletion is refused, the row stays in the list.
void frmTickets::CancTck() {
  core::runProcedure(QStringLiteral("Sect. CancTck()"), [&] {
    const qlonglong sqz = currentTicket(true);
    if (sqz == 0) return;
    const int row = MSHFG->Row();
    if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
    const QString state = MSHFG->TextMatrix(row, 9);
    if (state != listText(kStates, 0)) {
      // Index 8 is the heading of grid column 9, so the question names the state column in the
      // language of the list.
      const QString question = core::DizionMsg(625) + QStringLiteral("\n\n[") + headings.value(8) +
                               QStringLiteral(" = ") + state + QStringLiteral("]");
      if (ui::Dialogs::msgBox(question, ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
    }
    const db::RecordsetPtr rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbTickets WHERE SQZ = ?"),
             connectionString(), db::adOpenKeyset, db::adLockOptimistic, {sqz});
    if (rs->eof()) {
      ui::Dialogs::msgBox(
          core::DizionMsg(1601) + QStringLiteral(" (") + QString::number(sqz) + QStringLiteral(")"),
          ui::vbExclamation);
      return;
    }
    int lockFlag = 0;
    if (core::BlockDBAdo(3, rs, QString(), lockFlag) != 0) return;
    const QScopedValueRollback<bool> quiet(settingGrid_, true);
    LasciaCella();
    // A flex grid does not let its last row below the headings be removed, so with a single ticket
    // the grid is cut back to the heading row.
    if (MSHFG->Rows() > 2)
      MSHFG->RemoveItem(row);
    else
      MSHFG->setRows(1);
  });
}

// Checks that the ticket still exists, opens its card with the given mode and afterwards brings
// the row's colours up to date. If the card does not open, the row is left as it was.
void frmTickets::OpenTck(int mode) {
  core::runProcedure(QStringLiteral("Sect. OpenTck()"), [&] {
    const qlonglong sqz = currentTicket(true);
    if (sqz == 0) return;
    const db::RecordsetPtr rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM tbTickets WHERE SQZ = ?"), connectionString(),
             db::adOpenKeyset, db::adLockOptimistic, {sqz});
    if (rs->eof()) {
      ui::Dialogs::msgBox(
          core::DizionMsg(1601) + QStringLiteral(" (") + QString::number(sqz) + QStringLiteral(")"),
          ui::vbExclamation);
      return;
    }
    // The card reads the ticket by its key.
    QVariantList args{mode,
                      QVariant::fromValue<QObject*>(nullptr),
                      QVariant::fromValue<QObject*>(MSHFG),
                      QStringLiteral("800"),
                      QVariant::fromValue<QObject*>(this),
                      sqz};
    if (!core::openWindow(QStringLiteral("Tickets_Mngmt_Tck"), args)) return;
    const int row = MSHFG->Row();
    // The card is handed the grid and may have changed the row's texts. The loop starts at column
    // 9 because painting the state clears the old flag.
    for (int c = 9; c <= 11; ++c) Manage_Colors(row, legendOf(c), c);
    MSHFG->setCol(1);
    MSHFG->setFocus();
  });
}

}  // namespace tickets
