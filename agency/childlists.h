#pragma once
// A list of one resource's rows in a child table of tbAgPers (CODICE: the resource's text
// code; SQZ given by the database, the order of entry), as the card's skill, study, language
// and experience dialogs show them: a data grid over a data control of its own, with a
// toolbar "Nuovo", "Modifica", "Elimina". New and deleted rows are saved at once on the
// list's own connection; an edit of a cell is saved as the grid leaves its row.
//
// The data control shows "    Record n / m" and keeps the position in its Tag; 0 means no
// current row. Shift + a mouse button on the grid re-reads the list or edits its query; the
// grid's data error 7007 is not shown, other data errors are (but 383).

#include <QObject>
#include <QString>
#include <functional>

#include "platform/db/fwd.h"

class QBoxLayout;
class QLabel;
class QWidget;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class DataGrid;
class ToolBands;
}  // namespace platform::ui

namespace agency {

class ChildList : public QObject {
  Q_OBJECT

 public:
  struct Column {
    const char* field;
    const char* caption;
    const char* format = "";
    bool locked = false;
  };

  // The list's controls in `layout`: the caption, the toolbar `bar`, then the grid `grid`
  // over the data control `data`, for the rows of `table`.
  ChildList(QWidget* owner, QBoxLayout* layout, const QString& table, const QString& grid,
            const QString& data, const QString& bar, const QString& caption,
            std::initializer_list<Column> columns);

  QLabel* title;  // the grid's caption
  platform::ui::DataGrid* grid;
  platform::db::DataControl* data;
  platform::ui::ToolBands* bar;
  QString table;

  // Opens the rows of the resource `code` in their order of entry on the company's
  // CONTRATTI; false when the list could not be opened (reported).
  bool open(const QString& code);
  // Edits of the grid and the toolbar, only when the card is editable.
  void setEditable(bool editable);
  platform::db::RecordsetPtr rows() const;
  // The list has a current row: neither at its beginning nor at its end, position above 0.
  bool hasRow() const;
  // Adds a row for the resource `code`, `fill` setting its other columns, saves it and moves
  // to the last row. False when nothing was added.
  bool add(const QString& code, const std::function<void(platform::db::Recordset&)>& fill);
  // "Elimina": message 5 without a current row, else message 3 and the row deleted, the
  // list read again and on its last row.
  void remove();
  // Saves an edit of the current row not yet written.
  void saveEdit();

  // What "Nuovo" and "Modifica" do.
  std::function<void()> onNew;
  std::function<void()> onEdit;

 private:
  QWidget* owner_;
};

// Adds a row of the resource `code` to `rs` (BlockDBAdo mode 2), `fill` setting its other
// columns, saves it and moves to the last row; errors reported under `section`. False when
// nothing was added.
bool addRow(const platform::db::RecordsetPtr& rs, const QString& code,
            const std::function<void(platform::db::Recordset&)>& fill, const QString& section);

// The events of a list's grid and data control: the record counter, the data errors (7007
// and 383 not shown), Shift + mouse, the decimal key, each cell edit saved.
void connectListEvents(QObject* owner, platform::ui::DataGrid* grid,
                       platform::db::DataControl* data);

// The working date as it goes into a date cell, and whether the first of two date texts comes
// after the second (both valid dates in the country's order).
QString workingDate();
bool laterDate(const QString& first, const QString& second);

}  // namespace agency
