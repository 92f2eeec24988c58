#pragma once
// The fiscal warehouse and the warehouse causals of documents: every invoice, receipt,
// delivery note and purchase document of a company that keeps the fiscal warehouse (FiscMg)
// is mirrored as a warehouse movement of the working year in MOVIMENT (tbMov + yy and its
// rows), found again by its causal and the text key of its source document (MagazFiscal);
// a chosen warehouse causal is copied into a document header (ElabCausMag).

#include <QString>

#include "platform/db/fwd.h"

namespace docengine {

// What MagazFiscal does with the mirror of a source document.
enum FiscalMode : int {
  kFiscalCreate = 2,     // create the movement of a new document
  kFiscalDelete = 3,     // delete the movement and its rows
  kFiscalAddRow = 4,     // add the current source row (the head follows the document)
  kFiscalDeleteRow = 5,  // delete the movement row that matches the current source row
};

// The key of a source document as the movement keeps it in FATTFORN: the whole key (the
// two-character document code, "-", NUMERO and NUMEROBIS, or "60-" and the date of a cash
// receipt), with a blank in front when its third character is not "-". Nothing is cut, so two
// documents whose keys share their first characters keep movements of their own.
QString fiscalKey(const QString& sourceKey);

// Keeps the fiscal-warehouse movement of a source document in step (modes above), on the
// fiscal-warehouse connection of the session (CnFiscMg). Does nothing unless FiscMg is set,
// `flag` is true and `causal` is not 0; in modes 4 and 5 a text row (article 0) is ignored.
// `description` returns the causal description a new movement got (message 795 for causal 5,
// 1116 for causal 3, in capitals, when it was empty); `sourceKey` returns the key as kept.
// Every call is one transaction: a movement or row another workstation holds stops it with the
// holder's box before anything is written. Returns 0, or -1 after a reported failure (a
// movement or row that is not there is told with its message and gives 0).
// A posting that carries the mirror in its own transaction names its connection and the
// catalog of the movements there (attached to it); without one the mirror runs on CnFiscMg.
struct FiscalPosting {
  platform::db::ConnectionPtr cn;
  QString catalog;
};
int MagazFiscal(int mode, qlonglong causal, QString& description, const QString& causalKind,
                const QString& causalSide, bool flag, QString& sourceKey,
                platform::db::Recordset& header, platform::db::Recordset& rows,
                const FiscalPosting& posting = FiscalPosting());

// Copies the causal of `causal` (a recordset of tbCausaliMg on its current row) into the
// header's current row: CODICE_CAUS, DESC_CAUS (trimmed, "" when null), TIPO_CAUS from
// TIPOLOGIA, CLFR_CAUS from CLIENT_FORN and CNT. A causal recordset at its start or end warns
// with message 254 and changes nothing. Returns true when the causal was copied.
bool ElabCausMag(platform::db::Recordset& header, platform::db::Recordset& causal);

}  // namespace docengine
