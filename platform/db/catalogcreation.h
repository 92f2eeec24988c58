#pragma once
// Where new SQLite catalog files may come from. A catalog is made on purpose only: by the
// making of an installation or a company, or by an operation that makes a catalog (an
// attach of a new data file, a copy or restore). Anywhere else a missing catalog file is an
// unreachable database, and opening it fails instead of giving an empty new one (SQLite
// would otherwise create the file on open and on ATTACH).
//
// Catalog files hold the users' password hashes: a file made here is readable and writable
// by its owner only, and SQLite gives its journal the same mode.

#include <QString>

namespace platform::db {

// While an object of this class lives, connections of the same thread may create the files
// of missing catalogs. Scopes nest.
class CatalogCreation {
 public:
  CatalogCreation();
  ~CatalogCreation();
  CatalogCreation(const CatalogCreation&) = delete;
  CatalogCreation& operator=(const CatalogCreation&) = delete;

  // True inside a scope on this thread.
  static bool active();
  // Before SQLite opens or attaches a catalog file: empty when the file exists, or when it
  // was missing and has just been made (empty, owner-only) inside a scope; otherwise why it
  // cannot be opened.
  static QString prepareFile(const QString& nativePath);
  // Makes an empty owner-only file unless one exists (for copies of whole databases).
  // Empty on success, else why not.
  static QString makeOwnerOnlyFile(const QString& nativePath);
};

}  // namespace platform::db
