#pragma once
// The transport area's tables: the jobs of a year (tbTrasp + yy of BOLLE) and their goods
// lines (tbTrDdt + yy), both year families made for the working year with the others.

#include <QString>

namespace transport {

// Declares the two year families and registers them with core (core/data/yeartables.h).
void registerSchema();

// The job table and the goods-line table of the two-digit year `yy`.
QString jobTable(const QString& yy);
QString linesTable(const QString& yy);

}  // namespace transport
