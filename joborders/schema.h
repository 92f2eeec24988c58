#pragma once
// The tables of the job orders and job-order quotes that this area is the lowest to name, the
// year families it owns, and the name builders of a year's tables.

#include <QString>

namespace joborders {

// Declares the tables with platform::db::schema::declare and registers the year families.
void registerSchema();

// The two kinds of job-order documents: 3000 job orders, 3001 job-order quotes.
constexpr int kJobOrders = 3000;
constexpr int kJobQuotes = 3001;

// The header table of a kind and year ("tbCom25", "tbPrv25"), the rows table ("tbComm25",
// "tbPrvv25") and the attachment kind of tbDocc ("C25", "P25"); `yy` must be two digits
// (anything else throws, so that no typed text becomes a table name).
QString TBCom(int kind, const QString& yy);
QString TBComm(int kind, const QString& yy);
QString TBDocc(int kind, const QString& yy);
// A year table of the job orders' catalog: `base` followed by the two digits of `yy`
// ("tbLista", "25" -> "tbLista25").
QString yearTable(const QString& base, const QString& yy);

}  // namespace joborders
