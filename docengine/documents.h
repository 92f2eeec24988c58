#pragma once
// The shape of every commercial document: the document type codes with their header and row
// tables and the database that holds them, the deposit suffix of the stock tables, the
// two-character document code, the date texts and the row kinds that carry no article.
//
// Table names come only from the builders below; every part of a name is checked to be
// letters, digits or "_" (std::invalid_argument otherwise), so no typed text reaches SQL.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/fwd.h"

namespace docengine {

// One document kind reached by its type code (the code a document window keeps in `vrf`).
struct DocKind {
  int code = 0;
  QString letters;      // kind letters between "tbMov"/"tbMovv" and the year: "FV", "OC", ""
  bool perYear = true;  // the working year's two digits follow the letters
  QString database;     // catalog family: "MOVIMENT", "FATTURE", "BOLLE", "CONTRATTI"
  QString description;
};

// Every kind with tables of its own shape: quotes, orders, invoices, receipts, delivery notes
// (main book) and activity reports. Codes without tables here (8, 9, the job orders 3000 and
// 3001 of their own subsystem) are not listed.
const QList<DocKind>& docKinds();
// The kind of a type code (given as number or as the text of `vrf`), or nullptr.
const DocKind* docKind(int code);
const DocKind* docKind(const QString& code);

// Header and row tables of a kind: "tbMov" / "tbMovv" + letters + yy ("tbMovFV25",
// "tbMovvFV25"); yy is ignored by the order and quote tables, which hold every year.
// Throws std::invalid_argument for a code without tables or a year that is not two digits.
QString docTable(int code, const QString& yy);
QString docRowTable(int code, const QString& yy);
// The catalog family of a kind ("FATTURE"); throws for a code without tables.
QString docDatabase(int code);
// The designed data-file path of that catalog in the current company: PathDitta + name + ".mdf".
QString docDatabasePath(int code);

// Delivery notes of a book (empty = main book): "tbMov" + book + yy in BOLLE.
QString deliveryNoteTable(const QString& book, const QString& yy);
// The delivery-note books of a year: "tbBol" + yy in BOLLE.
QString deliveryBooksTable(const QString& yy);
QString deliveryNoteRowTable(const QString& book, const QString& yy);
// Receiving delivery notes (goods received from a supplier): "tbMovCar" + yy in BOLLE.
QString receivingNoteTable(const QString& yy);
QString receivingNoteRowTable(const QString& yy);
// Warehouse movements, the fiscal-warehouse movements among them: "tbMov" + yy in MOVIMENT.
QString movementTable(const QString& yy);
QString movementRowTable(const QString& yy);

// ---- Stock tables (catalog ARTICOLI) ----------------------------------------------------

// The deposit suffix of a document's `DEPOSITO`: empty for the main deposit (null, 0 or a
// value below 0), otherwise DEPOSITO + 1 as text ("2", "3" ...), the deposit's code.
QString depositSuffix(const QVariant& deposito);
// The deposit's code in tbDepositi for a suffix: 1 for the main deposit, else the suffix.
int depositCode(const QString& suffix);
// Per-deposit stock totals "tbArt" + suffix, stock parcels "tbSituaz" + suffix, and the dated
// commitments of all deposits "tbSituaz0".
QString stockTable(const QString& suffix);
QString parcelTable(const QString& suffix);
QString commitmentTable();
// Gives article `number` its stock row in the stock table of every deposit of `suffixes`.
void addStockRows(platform::db::Connection& cn, const QStringList& suffixes, qlonglong number);
QString stockDatabase();  // "ARTICOLI"

// ---- Document references --------------------------------------------------------------

// The type code in two characters, right-aligned with a blank before one-digit codes:
// "8" -> " 8", "10" -> "10". Leading and trailing blanks of the given code are ignored.
QString twoCharCode(const QString& code);
// A document referred to by text: two-character code, "-", NUMERO and NUMEROBIS ("10-125A");
// a cash receipt ("60") is "60-" followed by its DATA instead.
QString documentRef(const QString& code, qlonglong numero, const QString& numeroBis,
                    const QString& data);
// The warehouse movements of a production run: "80-" and the source's NUMERO_DOC.
QString productionRef(qlonglong numeroDoc);
// The tag of the kind in a fiscal-warehouse movement ("10" -> "SI", " 8" -> "LT"); empty for
// codes that have none.
QString fiscalTag(const QString& code);
// The visible number with its series: "125/A", or "125" without a series.
QString numberText(qlonglong numero, const QString& numeroBis);

// ---- Date texts -------------------------------------------------------------------------

// The two-digit year of a document: the last two characters of its DATA.
QString documentYear(const QString& data);
// A six-digit date text shown through the mask "0#-##-##": "150325" -> "15-03-25".
QString maskedDate(const QString& data);
// The date of a date text in the installation's order (FmtData6 "ddmmyy" or "mmddyy");
// invalid for an empty or wrong text.
QDate documentDate(const QString& data);
// SQL that turns a date-text column into a comparable ISO date in the installation's order:
// "ZDATE(DATA, 'dmy')". The column must be a plain column name.
QString dateSql(const QString& column);

// ---- Rows -------------------------------------------------------------------------------

// A row whose NUMERO is 0 (or null) is a text row: no article, no stock effect.
bool isTextRow(const QVariant& numero);
// Whether a row moves stock: an article row of a document whose NOMOVMAG is not set.
bool movesStock(const QVariant& rowNumero, const QVariant& headerNoMovMag);
// A stored flag as true or false: a number is true when not 0; a text (older tables keep
// some flags, CNT among them, as text) is true when it reads as a number other than 0 or
// as "True", false when empty, "0" or anything else.
bool flagValue(const QVariant& value);

// The factor of the second unit (UNITA_MIS2): 0 or null count as 1.
double unitFactor(const QVariant& unitaMis2);

}  // namespace docengine
