#pragma once
// Packages, weights and the CONAI packaging contribution of document rows: a row's packages,
// gross and net weight added to (or taken from) the header, weights kept as texts, an
// article's weights in another weight unit, and the CONAI data of one row.

#include <QString>

#include "platform/db/fwd.h"

namespace docengine {

// Adds ("+") or removes ("-") one row's packages, gross and net weight to the header's
// NUMCOLLI, PESO and TARA. The source is the article (quantity 0 or more) or another
// document's header or row with its own PESO, TARA and NUMCOLLI (a negative quantity).
// Quantity -3 always applies, -2 only when the header's COLLPES1 is false, any other only
// when it is true.
void AggiornaPesoTara(const QString& sign, platform::db::Recordset& header,
                      platform::db::Recordset& source, double& quantity);
// A weight stored as text, times the quantity (0 when null or blank).
double AggiornaPesoTara1(platform::db::Recordset& source, const QString& field, double quantity);
// The factor from one weight unit ("TON.", "Q.LI", "KG.", "GR.") to another: 1 for any other
// pair, and for every pair on US installations.
double weightUnitFactor(const QString& from, const QString& to);
// Adds an article's net weight and tare, in the target weight unit, to running totals.
void CalcolaPesoTara(const QString& targetUnit, double& netWeight, double& tare,
                     platform::db::Recordset& article);
// The CONAI data of the current row (PESONETTO in kilograms per unit, CONTRIBCONAI,
// QUANTITACONAI, PREZZ_CONAI) from the article, the material's contribution (tbCnMateriali)
// and the customer's exemption (tbCnCliEsen), read through the connection of `anni`. An
// article weighed in another unit than "KG." without a weight is named in a box (messages 629
// and 1099) and the row is left as it was.
void ElabConai(const platform::db::RecordsetPtr& anni, platform::db::Recordset& article,
               platform::db::Recordset& header, platform::db::Recordset& rows);

}  // namespace docengine
