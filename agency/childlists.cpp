/*
 * Gives a window an editable child table: a title, a toolbar, a data control and a grid with the
 * rows of one code. open loads the rows, and adding, deleting and cell edits then work on that
 * same recordset. Clicks on "Nuovo" and "Modifica" go to the callbacks onNew and onEdit, while
 * deletion is handled here. addRow, connectListEvents and laterDate stand outside the class and
 * also work without a ChildList.
 */
#include "agency/childlists.h"

#include <QBoxLayout>
#include <QDate>
#include <QLabel>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/designedwindow.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace agency {

namespace ui = platform::ui;
namespace db = platform::db;

ChildList::ChildList(QWidget* owner, QBoxLayout* layout, const QString& table_,
                     const QString& gridName, const QString& dataName, const QString& barName,
                     const QString& caption, std::initializer_list<Column> columns)
    : QObject(owner), table(table_), owner_(owner) {
  title = ui::newLabel(owner, gridName + QStringLiteral("Caption"), caption);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  bar = new ui::ToolBands(owner, layout, barName);
  ui::Band* band = bar->addBand(core::kBand, ui::BandKind::ToolBar);
  int id = 0;
  // These names are also the keys of the click handler below, so a tool renamed here must be
  // renamed there too.
  for (const char* t : {"Nuovo", "Modifica", "Elimina"})
    band->addTool(QLatin1String(t), {.caption = QLatin1String(t), .id = id++});
  core::ActBarIco(bar, core::kBand, {QStringLiteral("Nuovo,New"), QStringLiteral("Elimina,Delete")},
                  1);
  core::ActBarIco(bar, core::kBand, {QStringLiteral("Modifica,Edit")}, 0);
  connect(bar, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& tool) {
    core::runTool(tool, {{"Nuovo",
                          [this] {
                            if (onNew) onNew();
                          }},
                         {"Modifica",
                          [this] {
                            if (onEdit) onEdit();
                          }},
                         {"Elimina", [this] { remove(); }}});
  });

  data = new db::DataControl(owner, dataName);
  data->setCaption(QStringLiteral("    Record 0 / 0"));
  grid = new ui::DataGrid(owner, gridName);
  int i = 0;
  for (const Column& c : columns) {
    ui::DataGridColumn& col = grid->Columns().Add(i++);
    col.setDataField(QLatin1String(c.field));
    col.setCaption(QString::fromUtf8(c.caption));
    // An empty format leaves the column's number format alone. The pointer is dereferenced, so it
    // must not be null.
    if (*c.format) col.setNumberFormat(QLatin1String(c.format));
    col.setLocked(c.locked);
  }
  grid->setDataSource(data);
  layout->addWidget(grid, 1);

  connectListEvents(this, grid, data);
}

// True only when ApriDBAdo returns 0. The rows come in SQZ order, which also decides what the last
// row is after an add or a deletion.
bool ChildList::open(const QString& code) {
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  const QString sql = QStringLiteral("SELECT * FROM ") + table +
                      QStringLiteral(" WHERE CODICE = ") + db::sql::quoteText(code) +
                      QStringLiteral(" ORDER BY SQZ");
  return core::ApriDBAdo(owner_, data, core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"),
                         sql, cn, rs) == 0;
}

void ChildList::setEditable(bool editable) {
  grid->setAllowUpdate(editable);
  ui::Band* band = bar->band(core::kBand);
  for (int i = 0; i < band->toolCount(); ++i) band->toolAt(i)->setEnabled(editable);
}

db::RecordsetPtr ChildList::rows() const { return data->recordset(); }

// A current record is not enough: the data control's Tag must also hold a position other than
// empty or 0.
bool ChildList::hasRow() const {
  const db::RecordsetPtr rs = rows();
  if (!rs || !rs->isOpen() || rs->eof() || rs->bof()) return false;
  const QString position = data->Tag();
  return !(position.isEmpty() || position == QLatin1String("0"));
}

bool ChildList::add(const QString& code, const std::function<void(db::Recordset&)>& fill) {
  // A pending edit is saved first, because the new row goes into the same recordset.
  saveEdit();
  return addRow(rows(), code, fill, QStringLiteral("Sect. Nuovo()"));
}

// Returns false for a null or closed recordset, or when BlockDBAdo gives anything but 0. CODICE is
// set before fill runs, so fill only has to supply the other columns.
bool addRow(const db::RecordsetPtr& rs, const QString& code,
            const std::function<void(db::Recordset&)>& fill, const QString& section) {
  return core::runProcedure(
      section,
      [&]() -> bool {
        if (!rs || !rs->isOpen()) return false;
        int flag = 0;
        if (core::BlockDBAdo(2, rs, QString(), flag) != 0) return false;
        try {
          rs->field("CODICE") = code;
          fill(*rs);
          rs->Update();
        } catch (...) {
          // Only a row still being added is withdrawn, so that a failed fill or Update leaves no
          // half-filled row pending. The rethrow hands the error to runProcedure under the
          // caller's section.
          if (rs->isOpen() && rs->EditMode() == db::adEditAdd) rs->CancelUpdate();
          throw;
        }
        rs->MoveLast();
        return true;
      },
      false);
}

void ChildList::remove() {
  if (!hasRow()) {
    core::ListCard::showMessage(5);
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  core::runProcedure(QStringLiteral("Sect. Elimina()"), [&] {
    const db::RecordsetPtr rs = rows();
    int flag = 0;
    if (core::BlockDBAdo(3, rs, QString(), flag) != 0) return;
    // The rows are read again after the deletion and the last one becomes current. The count is
    // tested because MoveLast fails on an empty recordset.
    rs->Requery();
    if (rs->RecordCount() > 0) rs->MoveLast();
  });
}

// Any mode but adEditNone counts as pending, so a row being added is written as well as a changed
// one.
void ChildList::saveEdit() {
  const db::RecordsetPtr rs = rows();
  if (rs && rs->isOpen() && rs->EditMode() != db::adEditNone) data->attempt([&] { rs->Update(); });
}

// The connections made with owner as context end when it is destroyed. The handlers keep plain
// pointers to grid and data, so both must live as long as events can arrive.
void connectListEvents(QObject* owner, ui::DataGrid* grid, db::DataControl* data) {
  QObject::connect(data, &db::DataControl::moveComplete, owner,
                   [data](int reason) { core::AdoNumRec(data, reason); });
  QObject::connect(data, &db::DataControl::recordsetChanged, owner,
                   [data] { core::AdoNumRec(data, db::adRsnMoveFirst); });
  auto box = [](int number, const QString& description) {
    ui::Dialogs::msgBox(
        core::DizionMsg(154) + QString::number(number) + QStringLiteral(" - ") + description,
        ui::vbOKOnly, ui::Dialogs::programTitle());
  };
  QObject::connect(data, &db::DataControl::error, owner,
                   [box](int number, const QString& description, bool& showBox) {
                     // Cleared before the number is tested, so error 383 also asks for no box and
                     // gets no message here.
                     showBox = false;
                     if (number != 383) box(number, description);
                   });
  QObject::connect(grid, &ui::DataGrid::error, owner,
                   [box](int number, const QString& description) {
                     if (number != 7007) box(number, description);
                   });
  // In a Qt scroll area the mouse events arrive at the viewport; listening on the grid itself
  // would miss clicks on cells.
  core::onMouseUp(grid->viewport(),
                  [data](int button, int shift) { core::AdoGCMouse(data, button, shift); });
  grid->setKeyPressHook([grid](int& key) { core::VerifGrid(grid, key); });
  // Each cell edit is saved at once.
  QObject::connect(grid, &ui::DataGrid::afterColEdit, owner, [grid, data](int) {
    core::runProcedure(QStringLiteral("Sect. Grid_AfterColEdit()"),
                       [&] { core::VerifGridEdt(data, grid); });
  });
}

QString workingDate() { return core::session().DataLogin; }

// The comparison is strict: equal dates give false. So does an unreadable text on either side,
// which means false does not prove that the dates are in order.
bool laterDate(const QString& first, const QString& second) {
  auto read = [](const QString& text) {
    const QString d = core::DateCellDigits(text);
    if (d.isEmpty()) return QDate();
    // The digits 05032024 become 05-03-2024. The year is whatever follows the fourth digit, so
    // 050324 becomes 05-03-24.
    return core::ReadDateText(d.left(2) + QLatin1Char('-') + d.mid(2, 2) + QLatin1Char('-') +
                              d.mid(4));
  };
  const QDate a = read(first);
  const QDate b = read(second);
  return a.isValid() && b.isValid() && a > b;
}

}  // namespace agency
