#pragma once
// The carrier lines of a transport document: VETTORE1..VETTORE3 of the header, composed from
// a carrier record (name and address, postcode, town and province, VAT number, telephone and
// carriers' register number) or copied from another document.

#include <QString>

#include "platform/db/fwd.h"

namespace docengine {

// The suffix that copies the three lines of another document instead of composing them.
inline constexpr const char* kCopyCarrierLines = "99";

// Writes VETTORE1..VETTORE3 of the header's current row (each at most 80 characters). With
// the suffix "99" the source is another document and its lines are copied (null gives an
// empty line); otherwise the source is a carrier record and the name, address, postcode, town
// and province are read from the columns with that address-set suffix (empty: the main
// address), the VAT number, telephone and register number from the columns without it.
// A failure is reported; the lines already written stay written.
void ElabVett(platform::db::Recordset& header, platform::db::Recordset& source,
              const QString& suffix);

}  // namespace docengine
