#pragma once
// The label tables of a company (XIMPOSTAZ): layouts (tbEtEtic) with their fields
// (tbEtEticc), label papers (tbEtCarta), the barcode settings (tbEtBC) and the two work lists
// (tbEtElenco for counterparties, tbEtElencoA for articles and document rows). Each work-list
// row carries the workstation and user that filled it (POSTAZIONE), so that two workstations
// of one company keep lists of their own. A new company gets papers 1 to 10, a barcode row
// and a few layouts of each kind from data/labels.

#include <QList>
#include <QString>

#include "platform/db/fwd.h"
#include "platform/db/schema.h"

namespace print {

QList<platform::db::schema::TableDef> labelTables();

// The value of POSTAZIONE for the rows this workstation and user write and read: the host
// name, "-" and NumUtente.
QString labelWorkstation();

// Writes into a company's XIMPOSTAZ what is missing of the label rows of data/labels: papers,
// the barcode row, layouts and their fields; rows already there stay as they are. Empty when
// done, else what failed (nothing is written then). `yy` is the working year's two digits,
// which the year tables of the document layouts carry.
QString installLabels(platform::db::Connection& ximpostaz, const QString& yy);

}  // namespace print
