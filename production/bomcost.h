#pragma once
// The single-level cost roll-up of a bill of materials (DistBaseCalc): for one assembled
// article it prices every component row in force, adds the bill's fixed cost, prices the
// labour of the work card (tbFass) or of a production launch (tbLancf of PRODUZ), and writes
// the results into the article's prices and weights, into the bill's costs (unless the
// tolerance keeps them) and into the dates of the last roll-up.
//
// Modes: 0 the caller's current tbDist record, rows tested by date only when a reference date
// is given, labour of the work card, no dates written; 1 and 2 the bill read by article code,
// rows always tested by date, labour of the launch, the tolerance test, dates written, and in
// mode 2 the card's tasks rewritten from the launch (in one transaction: a task held by another
// workstation stops the roll-up with its holder named and nothing changed); 5 as 0 but the bill
// read by code and the dates written (the multi-level run's mode).
//
// Each recordset argument is re-opened here on the connection it is bound to (ARTICOLI for
// all but the tasks of modes 1 and 2, which belong to the launches' database PRODUZ); one that
// is bound to none is opened on the company's database of its kind. Every amount is rounded
// to the price decimals (Arrotonda at NumDecD). True when the roll-up finished, also when the
// tolerance kept the bill's costs. Errors: the common error box with "Sect. DistBaseCalc() - "
// and the current step; an article or bill not found: message 463 or 253 and the code.

#include <QString>

#include "platform/db/fwd.h"

namespace production {

bool DistBaseCalc(int& rowsOption, const QString& code, const qlonglong& launch, int& keptRecord,
                  const int& priceOption, const QString& dateUntil, const QString& dateFrom,
                  const QString& depositSuffix, const int& mode, QString& fieldList,
                  const double& launchQuantity, const long& tolerance, const int& scrapOption,
                  const int& dimensionOption, double& total, platform::db::RecordsetPtr& article,
                  platform::db::RecordsetPtr& batches, platform::db::RecordsetPtr& header,
                  platform::db::RecordsetPtr& rows, platform::db::RecordsetPtr& tasks,
                  platform::db::RecordsetPtr& work);

}  // namespace production
