#pragma once
// The production commitments: the quantities of an article that open production loads ("C")
// and launches ("L") will consume, one row per article, kind and load or launch (and customer
// order) in tbImpProd of ARTICOLI, their sum per article in QTAPROD of the main deposit's tbArt.
//
// ElabPIP posts or takes back the commitment of one source row, exploding an assembly into
// the components of its bill in force (one level); ElabSitProdDC re-posts, for one article of
// a document, the commitments of every open load and launch of the document. Both write in
// the transaction their caller holds on ARTICOLI (a line writer's), else in one of their own:
// a failure leaves the commitment rows and the stock figure as they were, and inside a
// caller's transaction it is thrown on, so that the caller's line goes back too. QTAPROD moves
// by the posted amount in the statement itself, so that two workstations posting for one
// article at once lose nothing.

#include <QString>
#include <QVariant>
#include <functional>

#include "platform/db/fwd.h"

namespace production {

// ElabPIP's source row: what a mode reads of it (NUMERO1, QUANTITA and ASSIEME of a bill row;
// NUMERO and QUANTITA2 of a document row; QUANTITA of a load or launch row).
// `codeOrArticle` is the order reference in modes 0 to 8, the article number (negative:
// explode it) in modes 9 and 10; it is not changed. Throws what the database refuses.
void ElabPIP(int mode, platform::db::Recordset& source, qlonglong code, qlonglong codeOrArticle,
             double factor);

// Kind "C": the document is a job order and its launches are found by RIFCOMM, any other kind
// by NUMERO. A signed quantity: positive posts, negative takes back. With `explode` the
// article's components are committed instead of the article. Nothing happens while tbImpProd
// is empty (the commitments are not in use). Throws what the database refuses.
void ElabSitProdDC(const QString& kind, const QVariant& document, qlonglong article,
                   double quantity, bool explode);

// Tests: runs between a commitment row and its stock figure (a failure thrown there stops the
// posting).
void setCommitmentStepHook(std::function<void()> hook);

// Registers the opener "ElabSitProdDC" (kind, document number, article number, quantity,
// explosion flag).
void registerCommitments();

}  // namespace production
