#pragma once
// Numbers of new records: the next key of a table, or, for the order, quote and service-call
// tables, the next visible document number of the working year and series (RifRec00).
//
// A visible number is taken, not only read: the highest number of the working year and
// series, and the last number given out for them (tbNumRis of the table's catalog), are
// compared in one transaction that also records the number given out, so two workstations
// numbering at the same moment get different numbers, and a document of an earlier year
// entered late changes nothing of the year's numbering. A number given out and never saved
// stays a gap.
//
// Invoices, credit notes and delivery notes are numbered without gaps within their year and
// series: their number is taken inside the document's own transaction, on its connection, so
// that a document rolled back gives its number back and two workstations saving at once never
// get the same one. The number row of the table and year (tbNumRis of the document's catalog)
// is the lock: PostgreSQL holds it for the transaction (a second workstation waits for the
// first one's commit, up to the connection's lock time-out, then gets the error box); SQLite
// holds the catalog's write lock from the transaction's begin. The number itself is read
// from the documents once the lock is held: the last document deleted gives its number again.

#include <QString>

#include "platform/db/fwd.h"

namespace docengine {

// The next number for a new record of `table` on the connection string (see the section
// above). `keyField` may end in "*" and a character position p: the number is then read
// from position p of NUMERO and the argument returns the characters in front of p.
// `extraField` returns the newest record's value of that field (trimmed, empty when null);
// `packages` asked (not 0) returns the newest record's COLLPES1; `date` not empty asks for
// the newest record's DATA (returned as a date text "dd-mm-yy" when the gap option is off).
// gapOption -1 fills the highest gap of the keys; seriesOption -1 follows the default series
// NumeroBis. No record gives 1. The order and quote tables keep NUMERO as text; without a
// position a number past 2147483 is not read from its digits: the next number is then the
// newest record's key + 1. Returns 0 after a failure was reported.
// For an invoice, credit-note or delivery-note table this form only reads the number to show,
// unless the thread holds a transaction open that reaches the table's catalog: the number is
// then taken inside it, as the form below takes it.
qlonglong RifRec00(const QString& connectionString, const QString& table, QString& keyField,
                   QString& extraField, int& packages, QString& date, int gapOption,
                   int seriesOption);

// The same on the document's own connection. For an invoice, credit-note or delivery-note
// table ("CATALOG.table" for a catalog attached to the connection) the number is taken inside
// the transaction open on `connection` and stays taken until it ends: the caller saves the
// document in that transaction. Without an open transaction it is refused (error box, 0); a
// failure after the transaction was joined (a lock waited for too long) leaves it to be rolled
// back, never committed with a number another workstation may hold. Other tables are numbered
// as by the connection string of `connection`.
qlonglong RifRec00(const platform::db::ConnectionPtr& connection, const QString& table,
                   QString& keyField, QString& extraField, int& packages, QString& date,
                   int gapOption, int seriesOption);

// The number and series of a new or duplicated order, quote or request for offer of the
// window kind `vrf` (5 quote, 6 and 4001 customer order, 7 supplier order, 4000 request for
// offer), taken in its header table on the connection string of the company's MOVIMENT. The
// series is the default series NumeroBis when it is set and the kind is not a supplier order;
// otherwise the series of the newest header of the default series, or of the newest header
// when none has it (empty for an empty table). The number is the next of the working year in
// that series, taken as RifRec00 takes it: two workstations numbering at once get different
// numbers, and a number given out and never saved stays a gap. A failure is reported with
// "Sect. RifRec00()" and gives number 0.
struct OrderNumber {
  qlonglong number = 0;
  QString series;
};
OrderNumber newOrderNumber(const QString& connectionString, int vrf);
// The number and series of a new production quote of the year's header table `table` (tbPrv +
// yy of the company's COMMESSE) on its connection string: the series of the newest quote (empty
// for an empty table), the number the next of the table's quotes in any series, taken as
// newOrderNumber takes it, so two workstations at once get different numbers. A failure is
// reported with "Sect. RifRec00()" and gives number 0.
OrderNumber newProductionQuoteNumber(const QString& connectionString, const QString& table);

// The visible number of a new service call of `table` (tbChiam + yy), taken inside the
// transaction open on `connection`, in which the caller then adds the call: the table's number
// row of tbNumRis is held until that transaction ends, so a second workstation waits for the
// first one's call and then numbers after it. The number is the highest value missing from the
// calls' keys SQZ below the largest one (a gap), passing over the values a call already carries
// as its NUMERO, so two calls never fill one gap; without a gap the highest number of the
// working year's calls plus one, 1 when the newest call is of another year or there is none.
// A number past 2147483 gives the newest call's key + 1. Refused (std::logic_error) without an
// open transaction.
qlonglong takeCallNumber(const platform::db::ConnectionPtr& connection, const QString& table);

// The number of a new job order of `table` (tbCom + yy, "CATALOG.table" for a catalog attached
// to `connection`): one more than the highest key NUMERO_DOC of the table (1 when it is empty),
// taken inside the transaction open on `connection`, in which the caller then saves the job
// order. The table's number row of tbNumRis is held until that transaction ends, so a second
// workstation waits for the first one's job order and then numbers after it, and a job order
// rolled back gives its number back. `series` returns the series of the highest-numbered job
// order (trimmed, empty when there is none). Refused (std::logic_error) without an open
// transaction.
qlonglong takeJobOrderNumber(const platform::db::ConnectionPtr& connection, const QString& table,
                             QString& series);

// The table of the numbers given out, one row per table, year and series.
QString numberReservationTable();

// Holds the number row of `table` and `year` (every series) in the table of the numbers given
// out for the rest of the transaction open on `connection`, made first when missing: a second
// workstation numbering a record of that table waits here for the first one's commit, and then
// reads the numbers the first one saved. Throws DbError.
void holdNumberRow(const platform::db::ConnectionPtr& connection, const QString& table,
                   const QString& year);

// The number `next` of a new record that a run (a fulfilment) adds to `table` ("CATALOG.table"
// for a catalog attached to `connection`) in `series`, inside the transaction open on
// `connection`. The orders, quotes and requests for offers (in their series and the working
// year) and the production quotes of a year (in every series) are numbered by their windows
// before the record is saved: for them the number is moved past the last one given out and
// recorded as given out, its row of the table of the numbers given out held to the end of the
// transaction. A window numbering a new record of the table meanwhile waits for the run's end
// and numbers after it, and a number a window gave to a record not yet saved is never given
// again; a run rolled back gives its number back. Other tables give `next`. Throws DbError.
qlonglong passNumbersGivenOut(const platform::db::ConnectionPtr& connection, const QString& table,
                              const QString& series, qlonglong next);

}  // namespace docengine
