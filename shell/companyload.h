#pragma once
// The globals that come from the rows of the working company and year: what the start-up
// loads once the log-in has chosen the company and the working date, and what a switch of
// company or year in the configuration window loads again. The start-up and both switches load
// through these functions, so that a global read at start-up cannot stay the old company's or
// the old year's after a switch.

#include <QString>
#include <functional>

#include "platform/db/fwd.h"

namespace core {
class MainWindowView;
}

namespace shell {

// Opens a statement on a catalog: the recordset, or null when it could not be opened (the open
// routine has reported it).
platform::db::RecordsetPtr openStatement(const QString& path, const QString& sql,
                                         platform::db::ConnectionPtr& cn);

// A text column of the current row, trimmed; empty when null.
QString trimmedText(const platform::db::RecordsetPtr& rs, const QString& column);

// The company's start-up values of its CONTRATTI configuration row (tbConf, current row): the
// network retries RETETEMP (kept when null) and the personalised table names NOMETAB1 to
// NOMETAB15, each trimmed, empty when null.
void takeContrattiStartValues(const platform::db::RecordsetPtr& conf);

// The company's start-up values of its ANNI tbConf1 row (current row): DimCod and DimDes (0 when
// null) and the integration condition of the customer lists QryIntegrCF (trimmed, empty when
// null).
void takeAnniStartValues(const platform::db::RecordsetPtr& conf1);

// Loads every global of the working company (PathDitta) and its working year (DataLogin), in the
// start-up's order:
// 1. under the caller's step text, the company's start-up values (above) from its rows; a
//    missing row or a null column gives the value of a fresh start, never the previous
//    company's;
// 2. the configuration flags (RicavaVariabXX with its own step texts: the arguments are passed
//    to it, and the CONTRATTI row it leaves open is the caller's to read and close);
// 3. `afterFlags`, the caller's own work on the flags and that row; when it returns false the
//    loading stops there (the caller ends);
// 4. step "Configuration completed ...": the working year's globals (loadWorkingYear).
// A part that fails does not stop the next. Returns 0 when everything was loaded, -1 when a row
// could not be opened or read (reported already by the open routine or the loader's box) or
// when `afterFlags` stopped the loading.
int loadWorkingCompany(core::MainWindowView* main, QString& step, int& cnOpen,
                       platform::db::ConnectionPtr& cn, platform::db::RecordsetPtr& rs,
                       platform::db::RecordsetPtr& rs2, const std::function<bool()>& afterFlags);

// The working year's globals: ValutaCod and ValutaPrdf of the year's tbAnni row (6 and "EURO",
// with message 135, when the year has no row), NumDec from the decimals of that currency in
// tbValute (2 unless given), and AliqIva, PercIva and PercInd of the default VAT code IvaCod in
// tbAlqIva (empty and 0 when the code has no row). Returns -1 when one of those statements could
// not be opened (reported by the open routine; what follows it is left as it was), else 0.
int loadWorkingYear();

// The fiscal-warehouse connection CnFiscMg to the company's MOVIMENT catalog while FiscMg is set
// (none otherwise); when it cannot be opened FiscMg is cleared for the rest of the run, or until
// the next company is loaded.
void openFiscalWarehouse();

}  // namespace shell
