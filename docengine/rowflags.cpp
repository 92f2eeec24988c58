#include "docengine/rowflags.h"

#include "core/data/locks.h"
#include "core/text/procedure.h"
#include "docengine/controls.h"
#include "docengine/documents.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace db = platform::db;

void ElabVarVx(db::Recordset& target, db::Recordset& source) {
  core::runProcedure(QStringLiteral("Sect. ElabVarVx()"), [&] {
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
    if (rowsTag > 0 && onRow) enabled = true;
    CheckedTool* concerned[] = {mode == 1 ? tools.done : nullptr,
                                mode == 1 ? tools.excluded : nullptr, tools.note};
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
    const QVariant first = rows->field(column).Value();
    const bool toQuantity = first.isNull() || first.toDouble() == 0;
    for (; !rows->eof(); rows->MoveNext()) {
      if (flagValue(rows->field(QStringLiteral("RUN")).Value())) continue;
      const QVariant qty = rows->field(QStringLiteral("QUANTITA")).Value();
      rows->field(column) = toQuantity ? qty : QVariant(0.0);
      if (rows->field(QStringLiteral("QUANTITA2")).isNull())
        rows->field(QStringLiteral("QUANTITA2")) = qty;
      if (mode >= 1 && mode <= 3 && rows->field(QStringLiteral("QUANTITA3")).isNull())
        rows->field(QStringLiteral("QUANTITA3")) = 0.0;
      int lockFlag = 0;
      if (core::BlockDBAdo(1, rows, QString(), lockFlag) != 0) break;
    }
    platform::ui::DoEvents();
    if (!rows->bof() || !rows->eof()) rows->MoveFirst();
  });
}

}  // namespace docengine
