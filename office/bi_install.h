#pragma once
// The BI catalogue of a new installation: the tbBI rows of data/installation/bi-catalogue.tsv
// and one workbook per analysis in the shared folder, made from the sheets, headers and
// summary formulas of data/installation/bi-workbooks.tsv.

#include <QString>

namespace platform::db {
class Connection;
}

namespace office {

// Writes what is missing: the catalogue rows into `ditte` when its tbBI is empty, and the
// workbooks that do not exist yet under `sharedFolder` (a designed path ending in "\").
// Files already there are kept. Returns an empty text, or what failed.
QString installBiCatalogue(const QString& sharedFolder, platform::db::Connection& ditte);

// Makes one workbook of the table at a native path (replacing it); `name` is its file name as
// the table gives it ("BI01_FATTURATO.xlsx"). False with a message when the table has none of
// that name or the file cannot be written.
bool writeBiWorkbook(const QString& name, const QString& nativePath, QString* error);

}  // namespace office
