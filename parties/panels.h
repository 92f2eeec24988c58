#pragma once
// The openers of the counterparty panels on frmClientiAS: each sets the panel up for its use,
// opens its list, shows it modally and unloads it afterwards (also after an error, which the
// error box reports). No opener returns a value.
//
//   parties::ApriEmailCF(panel, DatCF, "CLIENTI", "tbClienti", editable);   // one customer
//   parties::ApriEmailCF(panel, nullptr, "CONTRATTI", "tbEMail", true);     // the whole list
//
// The main window's tool "E-Mail" reaches ApriEmailCF through the opener registry (arguments:
// the panel or null for a new one, the owner data control or null, the database name, the
// owner table, the edit flag), as do the other openers by their names.

#include <QString>

#include "platform/db/fwd.h"

namespace platform::db {
class DataControl;
}

namespace parties {

class frmClientiAS;

// The e-mail and web addresses of the owner's current record (tbEmailC, tbEmailF of CLIENTI,
// keyed by CODICE; tbEmail of CONTRATTI, keyed by the contract's NUMERO_DOC), or without an
// owner the whole list of `ownerTable`'s kind.
void ApriEmailCF(frmClientiAS& panel, platform::db::DataControl* owner, const QString& database,
                 const QString& ownerTable, bool editable);
// A customer's discounts per goods group (tbListGrp of ARTICOLI), or every customer's.
void ApriListGrp(frmClientiAS& panel, platform::db::DataControl* owner, bool editable);
// The advances (tbTesorAnt + yy of CONTABPN) of the journal registration `journal` is on;
// `owner` null is the treasury's variant, limited to the registration's account.
void ApriAnticipi(frmClientiAS& panel, const platform::db::RecordsetPtr& journal,
                  const platform::db::RecordsetPtr& owner, bool editable);

// Registers the openers "ApriEmailCF", "ApriListGrp" and "ApriAnticipi".
void registerPanelOpeners();

}  // namespace parties
