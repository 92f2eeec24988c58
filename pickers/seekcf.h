#pragma once
// The counterparty picker's launcher and the minimal counterparty SELECT.
//
// SeekCF(kind, code) lists customers ("C", tbClienti), suppliers ("F", tbFornitori), sales
// agents ("A", tbAgenti, code column CODICE_AG), carriers ("V", suppliers with VETTORE 1) or
// suppliers subject to withholding tax ("R", RITENUTA 1) on a new frmSeekCF for the calling
// window of `code`, shows it modally and discards it. The picker writes the chosen
// counterparty into the caller itself.
//
// CFApreMin builds "SELECT <columns> [FROM table]" for windows that fill the picker's list
// themselves (caller code "0"); a statement that opens empty ends in " LIMIT 0", so a caller
// adds its FROM, WHERE and ORDER BY with platform::db::sql::appendClauses.

#include <QString>

namespace pickers {

class frmSeekCF;

void SeekCF(const QString& kind, const QString& code);

// The list's statement SeekCF opens for a kind and caller code (with the session's
// QryIntegrCF, FastExe and QrySelCF).
QString seekCFStatement(const QString& kind, const QString& code);

// `extra` (comma-separated further columns, may be empty) comes back holding the statement.
// Only the first two characters of `flags` count: "1" first adds the payment and VAT columns,
// "1" second the price columns (and ULTVEND but for tbFornitori). The table compares without
// regard to case; an empty table leaves the FROM clause off.
QString CFApreMin(QString& extra, const QString& flags, const QString& table);
QString CFApreMin(const QString& extra, const QString& flags, const QString& table);

// Registers the window "frmSeekCF" and the opener "SeekCF" (arguments: kind and caller code).
void registerCounterpartyPicker();

}  // namespace pickers
