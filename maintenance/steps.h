#pragma once
// The steps of the maintenance window that stand apart from the window's controls.

#include <QString>

namespace maintenance {

// The designed file name of a catalog ("ARTICOLI002" -> "ARTICOLI.mdf" of its company).
QString catalogFileName(const QString& catalog);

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

// True when a six-digit date text ("ddmmyy", "mmddyy" in the US) is invalid: it does not read
// as a date, lies more than 20 years from this year, or is a 29 February or later of a common
// year. With `show` the invalid date is shown with its context.
bool VerifDtOrd(bool show, const QString& date, const QString& context);

}  // namespace maintenance
