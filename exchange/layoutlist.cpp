/*
 * Sets up the grids for layouts and their fields, and carries edits into the recordsets behind
 * them. The layout grid normalises a name before the edit is accepted and saves the row
 * afterwards. Field edits pass through editFieldCell, which may change or cancel the value but
 * leaves saving the row to others. Writes are passed over when there is no current row.
 */
#include "exchange/layoutlist.h"

#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"

namespace exchange {

namespace db = platform::db;
namespace ui = platform::ui;

bool hasCurrentRow(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

// Meant to run once per grid, since each call adds the columns and connects the save handler
// again. The handler keeps the raw data pointer and lasts as long as the grid, so the data control
// must outlive the grid's edits.
void bindLayoutList(ui::DataGrid* grid, db::DataControl* data) {
  grid->Columns().Add(0).setDataField(QStringLiteral("NUMERO"));
  grid->Columns()[0].setCaption(QStringLiteral("NUMERO"));
  grid->Columns()[0].setLocked(true);
  grid->Columns().Add(1).setDataField(QStringLiteral("NOME"));
  grid->Columns()[1].setCaption(QStringLiteral("Configurazione"));
  grid->setDataSource(data);
  grid->setBeforeColUpdate([](int col, const QVariant&, QVariant& value, bool&) {
    if (col == 1) value = value.toString().toUpper().left(20);
  });
  QObject::connect(grid, &ui::DataGrid::afterColUpdate, grid, [data] {
    core::runProcedure(QStringLiteral("Sect. GridCamp_AfterColUpdate()"), [data] {
      // The recordset is fetched at each edit, so one replaced after binding is still the one
      // saved.
      const db::RecordsetPtr rs = data->recordset();
      if (hasCurrentRow(rs) && rs->EditMode() != db::adEditNone) rs->Update();
    });
  });
}

void addFieldColumns(ui::DataGrid* grid, int count) {
  static const char* const columns[][2] = {{"CAMPO", "Nome Campo"},      {"COLONNA", "Inizio"},
                                           {"LUNGHEZZA", "Lung."},       {"TIPOCAMPO", "Tipo"},
                                           {"INTEGRAT", "Val. Integr."}, {"FORMATO", "Formato"},
                                           {"CAMPOBLG", "Oblig."},       {"CAMPVRF", "Da Verif."}};
  for (int i = 0; i < count && i < 8; ++i) {
    grid->Columns().Add(i).setDataField(QString::fromLatin1(columns[i][0]));
    grid->Columns()[i].setCaption(QString::fromLatin1(columns[i][1]));
  }
  // This column exists only when count is at least 4. The column order also matters to
  // editFieldCell, which goes by index.
  grid->Columns()[3].setLocked(true);
}

void editFieldCell(const db::RecordsetPtr& rows, int col, QVariant& value, bool& cancel) {
  if (!hasCurrentRow(rows)) return;
  if (col == 0) {
    // Only rows of type X take a typed name, and their length follows it: " TOTALE " is stored as
    // TOTALE with LUNGHEZZA 6.
    if (rows->field("TIPOCAMPO").toString().trimmed().toUpper() != QLatin1String("X")) {
      cancel = true;
      return;
    }
    const QString text = value.toString().trimmed().left(15);
    value = text;
    rows->field("LUNGHEZZA") = int(text.size());
    return;
  }
  if (col != 1 && col != 2) return;
  bool ok = false;
  int n = value.toString().trimmed().toInt(&ok);
  if (!ok) {
    cancel = true;
    return;
  }
  if (n == 0) n = 1;
  value = n;
  if (col == 2) {
    const int real = rows->field("LUNGREALE").Value().toInt();
    // A width above LUNGREALE needs a yes. With 20 typed against 15, answering no puts 15 in the
    // cell.
    if (n > real &&
        ui::Dialogs::msgBox(core::DizionMsg(745),
                            ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) != ui::vbYes)
      value = real;
  }
}

void writeLayoutColumn(const db::RecordsetPtr& rs, const char* column, const QVariant& value) {
  if (!hasCurrentRow(rs)) return;
  const QVariant old = rs->field(QLatin1String(column)).Value();
  // Null is compared separately, so a change between null and a value that compares equal to it is
  // still written. An unchanged value causes no update.
  if (old == value && old.isNull() == value.isNull()) return;
  rs->field(QLatin1String(column)) = value;
  rs->Update();
}

}  // namespace exchange
