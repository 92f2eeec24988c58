#pragma once
// What the BI analyses share besides the common steps (office/analyses.h): the catalog names
// of the company's other databases as a query names them (CATALOG.table), the date texts cut
// and compared in portable SQL, the window's dates as bound ISO dates, and the registration
// of every analysis by its catalogue number.

#include <QDate>
#include <QString>
#include <QVariant>

#include "office/analyses.h"

namespace platform::ui {
class MaskEdBox;
}

namespace office::bi {

// The query of an analysis: its procedure ("ElabOpt6"), the database file it opens
// ("ARTICOLI.mdf") and the lines it logs before "Opening database(s) ...".
BiQuery biQuery(const QString& procedure, const QString& database,
                const QStringList& logFirst = {});

// The catalog name of a company database ("ARTICOLI" -> "ARTICOLI002"; company 001 and the
// installation-wide catalogs keep the bare name), as CATALOG.table names it.
QString catalog(const QString& family);

// A stored date text of a qualified column compared as an ISO date: ZDATE(table.column,
// order), in the installation's order.
QString dateIso(const QString& table, const QString& column);

// A date text shown as "dd/mm/yyyy" ("dd/mm/yy" with `yearDigits` 2): its characters 1-2,
// 3-4 and 5-8 (5-6) joined by "/", as text.
QString dateShown(const QString& qualifiedColumn, int yearDigits = 4);

// The date of a masked box ("0#-##-##"), null when it holds none.
QDate maskDate(const platform::ui::MaskEdBox* box);
// The ISO text of a date as bound to a ZDATE comparison.
QVariant isoValue(const QDate& date);

// The two-digit suffix of a four-digit year text ("2024" -> "24").
QString yearSuffix(const QString& year);

// The number typed into a code or document-number box, 0 when none.
qlonglong typedNumber(const QString& text);

// Shows a dictionary message (information, title "Zumel").
void information(const QString& text);

// The query of one pass of analysis 1 (invoice rows with customer, agent and article
// categories) for the kind and year suffix ("FV24") and the four-digit year.
QString invoiceRowsSql(const QString& t, int year);
// Runs a pass's query on the connection and copies its rows at column A of `row` of the sheet
// (none without a sheet); the number of rows.
int copyPass(const platform::db::ConnectionPtr& cn, const QString& sql,
             platform::office::XlsxSheet* sheet, int row);

// The analyses of every part of the catalogue, by number.
void registerInvoiceAnalyses();  // 1, 4, 12, 13
void registerOrderAnalyses();    // 3, 14, 15, 100
void registerMasterAnalyses();   // 5 to 11
void registerBankAnalysis();     // 2
void registerBiAnalyses();       // all of them

}  // namespace office::bi
