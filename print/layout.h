#pragma once
// The module layout tables of a company (XIMPOSTAZ): tbMConf1 (one row per module letter),
// tbMConf (one row per letter and module number), tbModuli (one row per field, declared with
// the core tables) and tbMQtaLett (digit to letter). The module letters with their background
// pictures, the module and note file paths, and the engine's fixed statements.

#include <QList>
#include <QString>
#include <QVariantList>

#include "platform/db/schema.h"

namespace print {

// Declarations of tbMConf1, tbMConf and tbMQtaLett.
QList<platform::db::schema::TableDef> layoutTables();

// A module letter, the document it prints and the name of its predefined background
// picture (empty: the letter prints no predefined background).
struct ModuleLetter {
  QChar letter;
  const char* document;
  const char* background;
};
const QList<ModuleLetter>& moduleLetters();
// The background picture name of a letter ("MODFATT" for "F"); empty for letters without one
// and for characters that are no module letter.
QString backgroundName(QChar letter);

// The company's module folder: PathCondivisa + "DITTA" + the last four characters of
// PathDitta + "MODULI" (+ "-" and the country code outside Italy) + "\".
QString moduleFolder();
// The background picture of a letter in the module folder (name + ".bmp"); empty when the
// letter has no predefined picture.
QString backgroundPath(QChar letter);
// The note file of an article printed under its rows: PathCondivisa + "DITTA" + the last four
// characters of PathDitta + "IMMAGINI\" + the code trimmed + ".txt".
QString articleNotePath(const QString& articleCode);

// A statement with its values bound to "?".
struct BoundStatement {
  QString sql;
  QVariantList params;
};

// The language column "STRINGA1" to "STRINGA4" of a language digit; "STRINGA1" for anything
// else, so that no other text reaches a statement.
QString languageColumn(const QString& colLingua);

// The engine's statements on XIMPOSTAZ (letter, module number and digit bound; the language
// column from ColLingua).
BoundStatement letterStatement(const QString& letter);  // TOTMOD, STRINGA<d> of tbMConf1
// The settings of module 1 of a letter; for "R" the module whose CORRISPETT is `corrispett`.
BoundStatement firstModuleStatement(const QString& letter, bool corrispett = false);
BoundStatement moduleStatement(const QString& letter, int module);  // print settings
BoundStatement fieldsStatement(const QString& letter, int module);  // tbModuli in order
BoundStatement digitLetterStatement(int digit);                     // LETT of tbMQtaLett

// The row order of a module (ORDD, a caption of coded list 87): "CODICE", "DESCRIZION",
// "CODICE1" for the entries with RIF1 1, 2 and 3, "SQZ" (entry order) for any other entry,
// an empty ORDD or a caption that the list does not hold in the user's language.
QString rowOrderColumn(const QString& ordd);
// The language code (RIF2) of a print language of coded list 91, empty when not found.
QString printLanguageCode(const QString& caption);

}  // namespace print
