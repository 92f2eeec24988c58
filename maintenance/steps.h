#pragma once
// The steps of the maintenance window that stand apart from the window's controls.

#include <QString>

#include "platform/db/locks.h"

namespace maintenance {

// The designed file name of a catalog ("ARTICOLI002" -> "ARTICOLI.mdf" of its company).
QString catalogFileName(const QString& catalog);

// The owner of the restricted-use marks the maintenance's runs take.
platform::db::LockRegistry::Owner runOwner();

// Takes (on) or gives back (off) the restricted use of the installation's catalog DITTE for
// this run: true while it is held. Another owner's mark refuses it.
bool holdInstallation(bool on);

// A catalog named by the user, resolved as the maintenance steps do: a bare file name of the
// current company (DITTE, DIZIONARI and VARIE of the installation folder), or a full path.
struct NamedCatalog {
  QString base;        // the designed name ("CLIENTI")
  QString folder;      // the designed folder, ending with "\"
  QString catalog;     // the catalog name for the company ("CLIENTI002")
  bool valid = false;  // a catalog of this installation that exists now
};
// `text` trimmed and upper-cased, ending in "MDF".
NamedCatalog namedCatalog(const QString& text);

// Empties one catalog of the company in `path` (run 1; `exclusive`: each table to itself while
// it is emptied). Code 4, the contracts catalog: every table but tbConf (its RIFRIVEND rewritten
// with the installation's reseller reference) and the agency's Word models of tbDocc, and this
// program's users but ADMIN and SERVICE; code 5, the transport catalog: its "tbTr" tables only.
// The first table that cannot be emptied ends the catalog's reset. 0, or -1 after a failure
// that was shown.
int AzzeraDBxx(const QString& path, int run, bool exclusive, int code, const QString& name);

// True when a six-digit date text ("ddmmyy", "mmddyy" in the US) is invalid: it does not read
// as a date, lies more than 20 years from this year, or is a 29 February or later of a common
// year. With `show` the invalid date is shown with its context.
bool VerifDtOrd(bool show, const QString& date, const QString& context);

}  // namespace maintenance
