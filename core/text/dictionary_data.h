#pragma once
// The dictionary's installation data: text files per table of DIZIONARI in the folder
// data/dictionary, loaded into the installation's DIZIONARI catalog when the installation is
// created. A table's rows are in "<table>.tsv" ("tbMessage.tsv", "tbControlli.tsv" ...) and
// in any number of files "<table>.<part>.tsv" ("tbForm.contracts.tsv"), read in name order;
// a key may stand in one file only.
//
// File format: UTF-8; lines beginning with "#" and blank lines are comments; every other
// line is one row, its fields separated by tabs in the order of the table's declared
// columns (NUMERO, STRINGA1 Italian, STRINGA2 English, STRINGA3 Spanish, STRINGA4 Arabic for
// the message tables). Trailing fields may be left out; an empty field is stored as NULL
// (or the column's default). Fields are taken literally ("&" is the message line break that
// DizionMsg converts), except in long-text columns (tbMemo), where "\n" is a line break,
// "\t" a tab and "\\" a backslash.
//
// Installation data (these files, the designed installation settings) is found in the
// first of these data folders that holds the file looked for (the dictionary: tbMessage.tsv):
//   1. <folder of the executable>/data   (a copied or deployed program)
//   2. <folder of the executable>/../share/zumel   (an installed package)
//   3. <source tree>/data   (the build tree's programs and tests; compiled in)

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace platform::db {
class Connection;
namespace schema {
struct TableDef;
}
}  // namespace platform::db

namespace core {

// A file of the installation data, by its path below the data folder ("dictionary/
// tbMessage.tsv", "installation/settings.ini"): the first of the three places above that
// holds it, or an empty text when none does.
QString installationDataFile(const QString& relative);

// The folder of the dictionary's data files (see above), or an empty text when none exists.
QString dictionaryDataDir();

// The rows of one data file, with a value per declared column (an invalid QVariant for an
// empty field) and the line each row came from.
struct DictionaryFile {
  QString table;
  QList<QVariantList> rows;
  QList<int> lines;
  QStringList problems;  // malformed lines, bad numbers, missing keys, repeated keys
};
DictionaryFile readDictionaryFile(const QString& filePath,
                                  const platform::db::schema::TableDef& table);

// The data files of `table` in `dataDir`, as full paths: "<table>.tsv" first, then the
// "<table>.<part>.tsv" files in name order (the table name without regard to case).
QStringList dictionaryFilesOf(const QString& dataDir, const QString& table);

// The rows of all the data files of `table`: the files' rows in order, with the problems of
// each file and a key that two files give.
DictionaryFile readDictionaryTable(const QString& dataDir,
                                   const platform::db::schema::TableDef& table);

// Fills the DIZIONARI catalog that `connection` is open on from the data files of
// `dataDir`: every row replaces the table's row of the same key (rows not in the files are
// kept), one transaction per table, so loading twice gives the same tables. Tables without a
// file are left alone. Returns an empty text, or what failed (nothing of that table is
// written then). `rowsLoaded` gets the number of rows written.
QString loadDictionary(platform::db::Connection& connection, const QString& dataDir,
                       int* rowsLoaded = nullptr);

}  // namespace core
