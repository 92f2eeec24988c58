#pragma once
// The designed rows a new installation holds: the code tables that no window edits but that
// the engines stop on when they are empty (warehouse causals, payment terms, VAT codes), and
// the sample firm of a demo installation. They are data files, one a table, under
// data/installation/ (found like the dictionary's files); a row is written only when its key
// is missing, so that a row a firm has changed stays as the firm made it.

#include <QDate>
#include <QString>
#include <functional>

#include "platform/db/fwd.h"

namespace shell {

// The folders of data/installation/ whose files hold rows: the rows of every installation
// and the demo firm's.
QString defaultRowsFolder();  // "installation/rows"
QString demoRowsFolder();     // "installation/demo"

// A file "<FAMILY>.<table>.tsv": lines starting with '#' are notes; the first other line
// names the columns (the table's key among them), each further line is a row, tab-separated.
// An empty cell is a null. In the table's name and in the values, "{yy}" is the working
// year's two digits, "{yyyy}" its four, "{date}" the working date as a document keeps it
// (in `dateOrder`, "ddmmyy" or a US installation's "mmddyy") and "{date+N}" / "{date-N}" that date
// N days later or earlier. A table of a declared family with a suffix (a year's table) is made
// before its rows are written.
//
// `open` gives the connection of a catalog family ("VARIE", "CLIENTI" ...). Returns an empty
// text on success, else what failed.
QString writeDesignedRows(
    const QString& folder,
    const std::function<platform::db::ConnectionPtr(const QString& family)>& open,
    const QDate& workingDate = QDate::currentDate(),
    const QString& dateOrder = QStringLiteral("ddmmyy"));

}  // namespace shell
