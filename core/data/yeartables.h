#pragma once
// The year families: tables made once per working year ("tbChiam26", "tbMovFV26", the main
// delivery-note book's "tbMov26"). Each area registers the families it owns (from its
// registerModule()); the installation, the log-in and the switch into a company or a year make
// the working year's table of every registered family, inside that step, so that no window
// meets a missing year table. Tables of a deposit or of another delivery-note book are made
// with the deposit or the book, not here.

#include <QList>
#include <QString>
#include <functional>

#include "platform/db/fwd.h"

namespace core {

// How a family's suffix comes from the year.
enum class YearSuffix {
  Year,         // the year's two digits: "tbChiam" + "26"
  BookAndYear,  // a delivery-note book's code and the year; the working year's table is the
                // main book's, whose code is empty: "tbMov" + "" + "26"
};

struct YearFamily {
  QString catalog;  // catalog family: "CONTRATTI"
  QString pattern;  // the declared name: "tbChiam{suffix}"
  YearSuffix suffix = YearSuffix::Year;
  // The family's table of year `yy` (two digits): "tbChiam26".
  QString tableName(const QString& yy) const;
  // For a family whose table of a year holds its rows from the start (the year's one
  // conditions row): run on the catalog right after the year's table is made or found, it
  // adds what an empty table lacks and leaves a filled one alone.
  std::function<void(platform::db::Connection& catalog, const QString& table)> firstRows;
  // The same family: catalog, name and suffix (the first rows are not compared).
  friend bool operator==(const YearFamily& a, const YearFamily& b) {
    return a.catalog == b.catalog && a.pattern == b.pattern && a.suffix == b.suffix;
  }
};

// Registers a family; registering the same family again changes nothing. Throws
// std::logic_error for a name without "{suffix}", an empty catalog, or a family registered
// before with another suffix.
void registerYearFamily(const YearFamily& family);
void registerYearFamilies(const QList<YearFamily>& families);
// Every registered family, in the order registered.
QList<YearFamily> yearFamilies();

// Gives the catalog of a family (opened, its tables brought up to date), or throws.
using CatalogOpener = std::function<platform::db::ConnectionPtr(const QString& catalog)>;

// Makes the table of year `yy` (two digits) of every registered family, opening each catalog
// once through `open`. Returns an empty text, or the first failure with the table's name
// ("tbChiam26: ..."); the tables made before it stay (each is complete in itself).
QString makeYearTables(const QString& yy, const CatalogOpener& open);
// The same in the working company's catalogs (PathDitta), opened with the session's settings.
QString makeYearTables(const QString& yy);

}  // namespace core
