#pragma once
// The tree of an article's bill of materials, read only, in the planning detail window: the
// article at the top ("A"), the heading of the components ("B") with their rows down to three
// levels, and the heading of the tasks ("C") with the tasks of the bill's work card.
// A first-level row whose component has a bill of its own is the node "D" + n, a second-level
// one "E" + m (n and m count those nodes in the order they are added, m across the whole
// tree); every other row, and every task, is a node without a key. The rows of every level are
// in SQZ order, in CODICE order when the configured order OrdCd is 1, and in ORD order when
// the top bill's ORD is set (which wins); the tasks in SQZ or, with ORD set, ORD order.

#include <QString>

#include "platform/db/fwd.h"

namespace orders {
class frmDetPnf;
}

namespace production {

// The opener of the article window's "Diagramma": the tree of the bill of article `number`,
// shown modally; nothing at all when the article has no bill.
void VisDiagrDist(qlonglong number);

// Fills `window` from the current record of `header` (a tbDist record read on `cn`) and shows
// it modally; `rows` is re-opened for the first-level rows. 0, or -1 after the error box
// ("Sect. DiagrDist()"), the window unloaded either way.
int DiagrDist(orders::frmDetPnf& window, const platform::db::ConnectionPtr& cn,
              platform::db::RecordsetPtr& header, platform::db::RecordsetPtr& rows);

// The fixed-column text of the current component row: CODICE in 15, DESCRIZION in 50 (both
// padded or cut), the unit in 4 and the quantity. Errors: "Sect. RigaArtDist() (" + code + ")".
void RigaArtDist(QString& text, platform::db::Recordset& rows);
// The fixed-column text of the current task: the work centre right-aligned in 4 ("####": a
// code 0 is four spaces), the task in 20, the unit in 4 and the quantity. Errors:
// "Sect. RigaArtDist1() (" + code + ")".
void RigaArtDist1(QString& text, platform::db::Recordset& tasks);

// Registers the opener "VisDiagrDist".
void registerBomTree();

}  // namespace production
