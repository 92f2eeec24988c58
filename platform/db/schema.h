#pragma once
// The schema registry. Every table is declared once, in the lowest subsystem that reads or
// writes it, with portable column types and its key. Families with a suffix (a year
// "tbMovFV25", a deposit "tbArt2") are declared as patterns; their tables are made by
// ensureTable when their year, deposit or book comes to be.
// Opening a catalog brings it up to date: missing tables and columns are added, nothing is
// dropped.
//
// Text columns are COLLATE NOCASE on SQLite and citext on PostgreSQL, so that comparisons
// ignore case on both.
//
// Declarations are made by explicit calls (each subsystem's registerSchema()), never by
// static initialisers, which static libraries would drop.
//
// A table has one declaration: a second one of the same family and name made elsewhere fails
// with both places named, so the columns a table has never depend on the order in which the
// subsystems register. A subsystem that needs more columns of a table declared below it adds
// them to that declaration. Running a registration again (the same declaration from the same
// place) changes nothing.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <source_location>

#include "platform/db/fwd.h"

namespace platform::db::schema {

enum class ColType {
  Text,      // text of at most `size` characters (0 = unlimited)
  Memo,      // long text
  Integer,   // 32-bit integer (flags are integers: 0/1 or -1 for True)
  BigInt,    // 64-bit integer
  Double,    // floating amount
  Identity,  // 64-bit key assigned by the database
  Blob,      // bytes
};

struct Column {
  QString name;
  ColType type = ColType::Text;
  int size = 0;
  QString defaultSql;  // portable default expression ("0", "''"), empty = none
  bool notNull = false;
  // An Integer column that holds a yes/no value (0, or 1 / -1 for yes): exchange files write
  // and read it as a boolean.
  bool boolean = false;
  friend bool operator==(const Column&, const Column&) = default;
};

struct Index {
  QString name;
  QStringList columns;
  bool unique = false;
  friend bool operator==(const Index&, const Index&) = default;
};

struct TableDef {
  QString family;  // catalog family: "DITTE", "ARTICOLI" ... (company suffix stripped)
  QString name;  // "tbUtenti"; a pattern holds "{suffix}" where the suffix goes ("tbMovFV{suffix}")
  QList<Column> columns;
  QStringList key;  // key columns used by recordsets to write back
  QList<Index> indexes;
  // For a pattern: the suffixes that belong to the family (a year of two digits, a deposit
  // number). Without a rule any letters and digits do.
  std::function<bool(const QString& suffix)> suffixRule;
  // Where the declaration is written (a table builder's caller); unset, the place of the
  // declare() call stands for it.
  std::source_location declaredAt{};
  bool isPattern() const { return name.contains(QLatin1String("{suffix}")); }
};

// Throws std::logic_error when another place declared the same table of the same family
// (the text names both places), or when the same place declares it again differently.
void declare(const TableDef& table, std::source_location at = std::source_location::current());
void declare(const QList<TableDef>& tables,
             std::source_location at = std::source_location::current());
// Where the declaration of a table was made ("pickers/neighbours.cpp:113"), empty for none:
// a declared name ("tbMovFV{suffix}") or a concrete one ("tbMovFV25").
QString declaredAt(const QString& tableName, const QString& family = QString());
// The next check of the family's catalogs looks at their tables again instead of trusting an
// earlier check: a table dropped meanwhile is created anew.
void recheck(const QString& family);
void clearForTests();
// Replaces a declaration as a newer or older build of the program would make it (tests of
// catalogs brought up to date); the program itself declares each table once.
void redeclareForTests(const TableDef& table,
                       std::source_location at = std::source_location::current());

// The family of a catalog name: "ARTICOLI002" -> "ARTICOLI", "DITTE" -> "DITTE".
QString familyOf(const QString& catalog);
// True when the name is a catalog of a known family (declared, or one of the system's
// databases), with or without a company code: "ARTICOLI002", "DITTE".
bool isCatalogName(const QString& name);

// The declaration that a concrete table name matches (patterns included), or nullptr.
// With an empty family, every family is searched.
const TableDef* find(const QString& tableName, const QString& family = QString());
QStringList keyOf(const QString& tableName, const QString& family = QString());
// Declared spelling of a column name (PostgreSQL reports names in lower case).
QString declaredColumnName(const QString& name);
QList<TableDef> tablesOf(const QString& family);
// Every declaration in the registry, in the order declared (patterns included).
QList<TableDef> declaredTables();

// Stored secrets (a user's password hash, a sealed password): a column of a table, or with
// an empty column the whole table, that statements a user typed never read, on either backend
// (PostgreSQL: the reader role has no right on them; SQLite: such a statement is refused).
// The table is its declared name (a pattern's too).
struct Secret {
  QString family;
  QString table;
  QString column;  // empty: the whole table
  friend bool operator==(const Secret&, const Secret&) = default;
};
// Adds secrets to the registry (declaring one again changes nothing).
void declareSecrets(const QList<Secret>& secrets);
// The secrets of a family's tables; every one with an empty family.
QList<Secret> secretsOf(const QString& family = QString());
// True when a statement a user typed may not read `column` of the concrete table `table` of
// the family (empty: of any family); an empty column asks for the table itself, which is
// refused only where the whole table is secret.
bool isSecret(const QString& family, const QString& table, const QString& column);
// True when the concrete table of the family holds a secret (a column, or the whole table).
bool holdsSecrets(const QString& family, const QString& table);
// PostgreSQL: the statements that leave the role `reader` only the plain columns of the
// concrete table `concrete` in the schema `qualifier` (quoted), whose existing columns are
// `columns`: its rights on the table taken back, then the plain columns granted (none
// when the whole table is secret). Empty when the table holds no secret.
QStringList readerRightsSql(const QString& family, const QString& concrete,
                            const QString& qualifier, const QStringList& columns,
                            const QString& reader);

// A step that brings the rows of a family's catalog up to date (an older stored form replaced
// by the current one), run after its tables were, whenever they are outside a transaction
// (after the tables' own); `qualifier` names the catalog in statements on the connection
// (SQLite: main or the attached name, PostgreSQL: the schema, quoted).
using CatalogStep = std::function<void(Connection& connection, const QString& qualifier)>;
void declareCatalogStep(const QString& family, const QString& name, const CatalogStep& step);

// Brings the connection's catalog up to date with every non-pattern table of its family
// (done once per catalog and process; `force` checks again).
void ensureCatalog(Connection& connection, bool force = false);
// The same for another catalog reached through the connection (SQLite: attached first;
// PostgreSQL: its schema, created when missing).
void ensureCatalog(Connection& connection, const QString& catalog, bool force = false);
// Creates a table on demand: a declared table or an instance of a declared pattern
// ("tbMovFV25" from "tbMovFV{suffix}"). Throws std::invalid_argument for unknown names.
void ensureTable(Connection& connection, const QString& tableName);

// The CREATE TABLE text for a backend (also used by the maintenance of table structures).
QString createTableSql(const TableDef& table, const QString& concreteName, Backend backend);

}  // namespace platform::db::schema
