#pragma once
// The counterparty block and the address sets. Every document window and counterparty window
// shows its counterparty as a small read-only block (name, address, town and, for master
// data, VAT number and telephone numbers) written by VisNominativo; a double-click on the
// block opens the name-and-address dialog on one address set of the record through
// VisAltreSedi, after which the window writes its block again.
//
// Set codes: "0" the main address of a master record (customers 50, suppliers 51, agents 52,
// commercial contacts 609), "00" the same for a record being created (the name editable; it
// becomes "0"), empty the document's own counterparty, "1" the second address (of the document
// or of a customer or supplier), "2" the document's second party, "3" the same columns as other
// destination or principal (it becomes "2").
//
//   docdialogs::VisNominativo(DatMov, TextNom, 37, QString(), QString());
//   docdialogs::VisAltreSedi(type, set, DatMov, DatMovv, enabled);

#include <QString>

class QPlainTextEdit;

namespace platform::db {
class DataControl;
}

namespace docdialogs {

// Writes the block of the current record of `data` into `box`, each line cut to `width`
// characters. `suffix` beginning with "*" reads the master-data names (NOMINATIVO ...), else
// the header names (NOMIN_CF ...); the rest of the suffix follows each name. `code` is the
// caller's type code as text (empty, "52", "600", "602", "609", "611").
void VisNominativo(platform::db::DataControl* data, QPlainTextEdit* box, int width,
                   const QString& suffix, const QString& code);

// Shows the name-and-address dialog modally on set `set` of the current record of `data`
// (a document header or a master record) for type code `type`, editable where `enabled`
// allows, and unloads it. `second` is the caller's rows data control (or the master data
// control again). `set` ("00", "3") and `enabled` (a fulfilled document) may change in the
// caller's variables. Nothing happens while no dialog "frmClientiSA" is registered.
void VisAltreSedi(int& type, QString& set, platform::db::DataControl* data,
                  platform::db::DataControl* second, bool& enabled);

}  // namespace docdialogs
