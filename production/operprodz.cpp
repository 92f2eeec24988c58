/*
 * Lets the user pick an operator from tbOperat and delivers the choice according to the mode.
 * OperProduz describes the picker in a PickerLaunch, whose prepare step lays out the grid and
 * whose deliver step hands over the picked row. Mode 1 adds a line to the caller, mode 2 writes
 * the operator into the current row of `rows`, and any other mode sets the caller's operator. An
 * error ends the pick and is shown in a box.
 */
#include "production/operprodz.h"

#include <memory>

#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "pickers/frmSeekXXX.h"
#include "pickers/protocol.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/twips.h"

namespace production {

namespace db = platform::db;
namespace ui = platform::ui;

void OperProduz(int mode, OperatorTarget* caller, const db::RecordsetPtr& rows) {
  core::ErrObject err;
  try {
    pickers::PickerLaunch launch;
    launch.tag = QStringLiteral("Operatori (Produzione)");
    launch.caption = 1138;
    launch.database = core::session().PathDitta + QStringLiteral("ARTICOLI.mdf");
    launch.sql = QStringLiteral(
        "SELECT CODICE, NOMINATIVO, REPARTO, QUALIFICA, COSTUNIT FROM tbOperat ORDER BY "
        "NOMINATIVO");
    launch.callerCode = QStringLiteral("00");
    launch.prepare = [](pickers::PickerWindow& w) {
      // The cast holds because launchPicker below is given a frmSeekXXX; another picker class
      // there would break both steps.
      auto& p = static_cast<pickers::frmSeekXXX&>(w);
      ui::DataGrid* grid = p.GridXXX;
      struct Col {
        const char* field;
        const char* caption;
        double width;  // twips; 0: the grid's own
      };
      // COSTUNIT is queried but gets no column here: only mode 1 reads it, on delivery.
      const Col cols[] = {{"CODICE", "Cod.", 800},
                          {"NOMINATIVO", "Nominativo", 3800},
                          {"REPARTO", "Reparto", 0},
                          {"QUALIFICA", "Qualifica", 0}};
      for (int i = 0; i < 4; ++i) {
        // Adds a column only where the grid has fewer than four.
        if (i >= grid->Columns().Count()) grid->Columns().Add(i);
        ui::DataGridColumn& c = grid->Columns()[i];
        c.setDataField(QLatin1String(cols[i].field));
        c.setCaption(QString::fromUtf8(cols[i].caption));
        if (cols[i].width > 0) c.setWidth(cols[i].width);
      }
      grid->Columns()[0].setAlignment(ui::dbgCenter);
      core::DizionForm(0, QStringLiteral("frmSeekXXX"), &p, QStringLiteral("01138"));
      grid->setDataSource(p.DatXXX);
      p.MaskEdBox1->move(ui::TwipsToPixelsX(1480, &p), p.MaskEdBox1->y());
    };
    // Set first in the deliver step, so that it tells a pick from a cancel even when nothing is
    // then written. The steps capture locals by reference and must run before this function
    // returns.
    bool picked = false;
    launch.deliver = [&](pickers::PickerWindow& w) {
      picked = true;
      auto& p = static_cast<pickers::frmSeekXXX&>(w);
      const db::RecordsetPtr rs = p.DatXXX->recordset();
      const QString code = rs->field("CODICE").Value().toString().trimmed();
      const QString name = rs->field("NOMINATIVO").Value().toString().trimmed();
      if (mode == 1) {
        if (!caller) return;
        // The line is code, tab, name, with the cost after a second tab for callers that take one.
        // The cost is set before CalcTot runs.
        QString line = code + QLatin1Char('\t') + name;
        if (caller->takesUnitCost()) {
          const QVariant cost = rs->field("COSTUNIT").Value();
          caller->setUnitCost(cost);
          caller->CalcTot();
          line += QLatin1Char('\t') + cost.toString();
        }
        caller->addOperatorLine(line);
      } else if (mode == 2) {
        if (rows)
          core::AggRecAdo(1, rows, QStringLiteral("CODICE_OPER"), rs->field("CODICE").Value());
      } else if (caller) {
        caller->setOperator(code, name);
      }
    };
    pickers::launchPicker(std::make_unique<pickers::frmSeekXXX>(), launch);
    // A cancelled pick removes the row's operator.
    if (mode == 2 && !picked && rows && !rows->eof() && !rows->bof())
      core::AggRecAdo(1, rows, QStringLiteral("CODICE_OPER"), 0);
  } catch (const std::exception& e) {
    // The error is copied so that its box appears after the try block has been left and the picker
    // released.
    err = core::ErrObject::from(e);
  }
  if (err.Number != 0 || !err.Description.isEmpty())
    core::MsgErroreSect(err, QStringLiteral("Sect. OperProduz()"));
}

}  // namespace production
