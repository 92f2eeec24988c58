/*
 * Keeps row flags, tool buttons and quantities in step with the database row. One routine shows
 * the current row's flags on the tools, another toggles a flag from a tool and saves it through
 * core::BlockDBAdo, putting tool and row back if that fails. QUANTITA2 links the bulk quantity
 * switch with the toggle: the first fills it where it is null, the second restores QUANTITA from
 * it. The header is marked fulfilled only after a query on the rows finds none open, so row
 * changes must be saved before that call.
 */
#include "docengine/rowflags.h"

#include <QSqlQuery>
#include <stdexcept>

#include "core/data/locks.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "docengine/controls.h"
#include "docengine/documents.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace db = platform::db;

void ElabVarVx(db::Recordset& target, db::Recordset& source) {
  core::runProcedure(QStringLiteral("Sect. ElabVarVx()"), [&] {
    // Copied apart because the loop builds its names without a leading zero, from VX1 to VX10.
    target(QStringLiteral("VX00")) = source(QStringLiteral("VX00")).Value();
    for (int i = 1; i <= 10; ++i) {
      const QString name = QStringLiteral("VX") + QString::number(i);
      target(name) = source(name).Value();
    }
  });
}

void Command2ElabVar(const QString& buttonCaption, db::Recordset& rows) {
  core::runProcedure(QStringLiteral("Sect. Command2ElabVar()"), [&] {
    if (buttonCaption == QLatin1String("Variants")) return;
    // The first "+" splits the caption: "Red+L+X" gives VAR "Red" and VAR1 "L+X". Without a "+"
    // the row's earlier VAR1 stays.
    const qsizetype plus = buttonCaption.indexOf(QLatin1Char('+'));
    if (plus < 0) {
      rows(QStringLiteral("VAR")) = buttonCaption;
      return;
    }
    rows(QStringLiteral("VAR")) = buttonCaption.left(plus);
    rows(QStringLiteral("VAR1")) = buttonCaption.mid(plus + 1);
  });
}

void VerifEsegEsclFE(int mode, const RowFlagTools& tools, db::Recordset& rows, int rowsTag,
                     bool& enabled) {
  core::runProcedure(QStringLiteral("Sect. VerifEsegEsclFE()"), [&] {
    const bool onRow = !rows.bof() && !rows.eof();
    // `enabled` is only ever raised here; a caller that passes true keeps it true even off a row.
    if (rowsTag > 0 && onRow) enabled = true;
    CheckedTool* concerned[] = {mode == 1 ? tools.done : nullptr,
                                mode == 1 ? tools.excluded : nullptr, tools.note};
    // The tools are released before the row is read, so a stop at the next check leaves no pressed
    // state from the previous row.
    for (CheckedTool* t : concerned) {
      if (!t) continue;
      t->setEnabled(enabled);
      t->setPressed(false);
    }
    if (!enabled || !onRow) return;
    if (mode > 0) {
      if (tools.done) tools.done->setPressed(flagValue(rows(QStringLiteral("RUN")).Value()));
      if (tools.excluded)
        tools.excluded->setPressed(flagValue(rows(QStringLiteral("ESCL")).Value()));
    }
    if (tools.note) tools.note->setPressed(rows(QStringLiteral("VX10")).Value().toInt() == 1);
  });
}

void InvertiQta(int mode, const db::RecordsetPtr& rows) {
  core::runProcedure(QStringLiteral("Sect. InvertiQta()"), [&] {
    rows->Requery();
    if (rows->bof() && rows->eof()) return;
    const QString column = mode == 2   ? QStringLiteral("QUANTITA3")
                           : mode == 3 ? QStringLiteral("QTA_SCAR")
                                       : QStringLiteral("QUANTITA1");
    rows->MoveFirst();
    // The first row decides for the whole set, so that all rows move the same way. If its column
    // is null or 0, each row not done takes its own QUANTITA, say 5 and 8; when it already holds
    // 5, they all go to 0.
    const QVariant first = rows->field(column).Value();
    const bool toQuantity = first.isNull() || first.toDouble() == 0;
    for (; !rows->eof(); rows->MoveNext()) {
      if (flagValue(rows->field(QStringLiteral("RUN")).Value())) continue;
      const QVariant qty = rows->field(QStringLiteral("QUANTITA")).Value();
      rows->field(column) = toQuantity ? qty : QVariant(0.0);
      // Keeps the quantity first entered, once: a later run finds it filled and leaves it.
      // VerifEsegEsclFEOnOff restores QUANTITA from it.
      if (rows->field(QStringLiteral("QUANTITA2")).isNull())
        rows->field(QStringLiteral("QUANTITA2")) = qty;
      // In mode 2 this is the column just written, so it matters there only when QUANTITA itself
      // was null.
      if (mode >= 1 && mode <= 3 && rows->field(QStringLiteral("QUANTITA3")).isNull())
        rows->field(QStringLiteral("QUANTITA3")) = 0.0;
      int lockFlag = 0;
      // Each row is saved before the move to the next one.
      if (core::BlockDBAdo(1, rows, QString(), lockFlag) != 0) break;
    }
    platform::ui::DoEvents();
    // False only for an empty set, where there is no first row to go to.
    if (!rows->bof() || !rows->eof()) rows->MoveFirst();
  });
}

bool VerifEsegEsclFEOnOff(int mode, const RowFlagTools& tools, const db::RecordsetPtr& rows,
                          int rowsTag, const QString& column) {
  namespace ui = platform::ui;
  CheckedTool* tool = nullptr;
  bool before = false;  // the tool's pressed state before the change
  // Shared by each failure path after the tool is chosen; it tests for a pending edit because the
  // error may come before or after the row was touched.
  auto undo = [&] {
    // Neither the tool nor the row keep a change that was not saved.
    if (tool) tool->setPressed(before);
    if (rows && rows->isOpen() && rows->EditMode() != db::adEditNone) rows->CancelUpdate();
  };
  try {
    if (!rows || rows->bof() || rows->eof() || rowsTag == 0) return false;
    tool = mode == 0 ? tools.done : mode == 1 ? tools.excluded : mode == 2 ? tools.note : nullptr;
    if (!tool) return false;
    before = tool->pressed();
    if (mode == 2 && rows->field(QStringLiteral("PREZZ_VEND")).toDouble() > 0) {
      // A note of the electronic invoice carries no amount.
      ui::Dialogs::msgBox(core::DizionMsg(294), ui::vbExclamation);
      return false;
    }
    if (mode == 0 || mode == 1) {
      const int question = mode == 0 ? 74 : 75;
      if (ui::Dialogs::msgBox(core::DizionMsg(question), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
        return false;
    }
    int lockFlag = 0;
    // A pending edit of the row is saved before the flag is changed.
    if (core::BlockDBAdo(1, rows, QString(), lockFlag) != 0) {
      // The flag has not changed yet; this drops the earlier pending edit that could not be saved.
      undo();
      return false;
    }
    const bool pressed = !before;
    tool->setPressed(pressed);
    rows->field(column) = pressed ? 1 : 0;
    if (mode == 0 && !pressed) {
      // The quantity first entered comes back; a row that never kept one keeps its own.
      const QVariant entered = rows->field(QStringLiteral("QUANTITA2")).Value();
      if (!entered.isNull()) rows->field(QStringLiteral("QUANTITA")) = entered;
    }
    if (core::BlockDBAdo(1, rows, QString(), lockFlag) != 0) {
      undo();
      return false;
    }
    if (tools.bar) tools.bar->setFocus();
    return true;
  } catch (const std::exception& e) {
    // Runs before the error box, so the tool and row already show their old state while the
    // message is open.
    undo();
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. VerifEsegEsclFEOnOff()"));
    return false;
  }
}

void EvasOrdTesta(const QVariant& numeroDoc, const QString& rowsTable,
                  const db::RecordsetPtr& header, const db::RecordsetPtr& rows) {
  try {
    const QString table = rowsTable.trimmed();
    // A table name cannot be a bound parameter and is joined into the SQL text, so it must be a
    // plain identifier; the document number is bound.
    if (!platform::db::sql::isIdentifier(table))
      throw std::invalid_argument("invalid rows table name: " + table.toStdString());
    // The inner block ends the query before the header is saved.
    bool open = false;
    {
      // A null QUANTITA or ESCL fails its comparison, so such a row does not count as open. A
      // document without rows has none open and is marked too.
      QSqlQuery q = rows->ActiveConnection()->exec(
          QStringLiteral("SELECT NUMERO_DOC FROM ") + table +
              QStringLiteral(" WHERE NUMERO_DOC = ? AND QUANTITA > 0 AND ") + table +
              QStringLiteral(".ESCL = 0"),
          {numeroDoc});
      open = q.next();
    }
    if (open) return;
    int lockFlag = 0;
    // Any edit already pending on the header is saved first, so that the cancel below discards
    // only the fulfilment marks.
    if (core::BlockDBAdo(1, header, QString(), lockFlag) != 0) return;
    header->field(QStringLiteral("RUNDOC")) = 1;
    const bool order = table.compare(QLatin1String("tbMovvOC"), Qt::CaseInsensitive) == 0 ||
                       table.compare(QLatin1String("tbMovvOF"), Qt::CaseInsensitive) == 0;
    if (!order) {
      header->field(QStringLiteral("EVASO")) = core::CodedStored(12, 1);
    }
    if (core::BlockDBAdo(1, header, QString(), lockFlag) != 0) header->CancelUpdate();
  } catch (const std::exception& e) {
    if (header && header->isOpen() && header->EditMode() != db::adEditNone) header->CancelUpdate();
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. EvasOrdTesta()"));
  }
}

}  // namespace docengine
