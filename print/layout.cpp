/*
 * Defines the settings tables of the print modules and turns a document letter and module number
 * into SQL statements, file paths and column names. A letter leads to its tbMConf1 row, and letter
 * and module together to the tbMConf settings and the tbModuli fields. Statements are only built
 * here, with their values kept apart as parameters for the caller to bind. Folders and the
 * language column are worked out from the session at each call, so they follow a change of
 * company, country or language.
 */
#include "print/layout.h"

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "print/schemadefs.h"

namespace print {

namespace schema = platform::db::schema;

namespace {

schema::Column layoutText(const QString& name, int size = 0) {
  return schema::Column{name, schema::ColType::Text, size, QString(), false};
}
schema::Column layoutMemo(const QString& name) {
  return schema::Column{name, schema::ColType::Memo, 0, QString(), false};
}
// Has no default, so a value never set stays null and can be told from 0, whereas layoutFlag
// starts at "0".
schema::Column layoutInteger(const QString& name) {
  return schema::Column{name, schema::ColType::Integer, 0, QString(), false};
}
schema::Column layoutFlag(const QString& name) {
  return schema::Column{name, schema::ColType::Integer, 0, QStringLiteral("0"), false};
}
schema::Column layoutIdentity(const QString& name) {
  return schema::Column{name, schema::ColType::Identity, 0, QString(), false};
}

schema::TableDef layoutTable(const QString& name, const QList<schema::Column>& cols,
                             const QStringList& key) {
  return printTable(QStringLiteral("XIMPOSTAZ"), name, cols, key);
}

const QString kLetterFolder = QStringLiteral("DITTA");

// PathCondivisa + "DITTA" + the company number and its closing backslash.
QString companyFolder() {
  // With a PathDitta ending in "DITTA007\", right(4) takes "007\" and the result ends in
  // "DITTA007\". This relies on a three-digit company number and a closing backslash, and
  // PathCondivisa must bring its own separator, as none is added.
  const core::Session& s = core::session();
  return s.PathCondivisa + kLetterFolder + s.PathDitta.right(4);
}

}  // namespace

// In tbMConf the key is letter plus module number, so each letter has its own numbering; SQZ is an
// identity there but not the key. In tbMQtaLett SQZ is the key, so the key does not keep a digit
// from appearing twice.
QList<schema::TableDef> layoutTables() {
  QList<schema::TableDef> out;
  // One row per module letter: the number of its modules and the document kind's name in
  // the four dictionary languages.
  out << layoutTable(
      QStringLiteral("tbMConf1"),
      {layoutText(QStringLiteral("CNT1"), 1), layoutInteger(QStringLiteral("TOTMOD")),
       layoutText(QStringLiteral("STRINGA1")), layoutText(QStringLiteral("STRINGA2")),
       layoutText(QStringLiteral("STRINGA3")), layoutText(QStringLiteral("STRINGA4"))},
      {QStringLiteral("CNT1")});
  // One row per letter and module number: how the module prints.
  out << layoutTable(
      QStringLiteral("tbMConf"),
      {layoutInteger(QStringLiteral("MODD")),      layoutText(QStringLiteral("CNT1"), 1),
       layoutIdentity(QStringLiteral("SQZ")),      layoutFlag(QStringLiteral("PRVW")),
       layoutInteger(QStringLiteral("TIPOSTAMP")), layoutText(QStringLiteral("TIPOSTAMP1"), 50),
       layoutInteger(QStringLiteral("NUMCOPIE")),  layoutInteger(QStringLiteral("TIPP")),
       layoutFlag(QStringLiteral("SALTOPGMAN")),   layoutMemo(QStringLiteral("NOTE")),
       layoutFlag(QStringLiteral("CNT2")),         layoutFlag(QStringLiteral("CNT22")),
       layoutText(QStringLiteral("ORDD"), 15),     layoutInteger(QStringLiteral("POLLICI")),
       layoutFlag(QStringLiteral("SCONTO1")),      layoutFlag(QStringLiteral("PIVA")),
       layoutFlag(QStringLiteral("PIVA1")),        layoutText(QStringLiteral("LOGOAZIEND")),
       layoutText(QStringLiteral("LOGOAZIEND1")),  layoutText(QStringLiteral("LOGOAZIEND0")),
       layoutMemo(QStringLiteral("TESTO1")),       layoutMemo(QStringLiteral("TESTO2")),
       layoutMemo(QStringLiteral("TESTO3")),       layoutFlag(QStringLiteral("CORRISPETT")),
       layoutInteger(QStringLiteral("XBUSTA")),    layoutInteger(QStringLiteral("YBUSTA")),
       layoutFlag(QStringLiteral("ORIENT90"))},
      {QStringLiteral("CNT1"), QStringLiteral("MODD")});
  // The character printed for each digit of a quantity in letters.
  out << layoutTable(QStringLiteral("tbMQtaLett"),
                     {layoutInteger(QStringLiteral("QTA")), layoutText(QStringLiteral("LETT"), 1),
                      layoutIdentity(QStringLiteral("SQZ"))},
                     {QStringLiteral("SQZ")});
  return out;
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. An empty background marks a letter that prints without a bitmap.
const QList<ModuleLetter>& moduleLetters() {
  static const QList<ModuleLetter> letters{
      {QChar('F'), "sales invoice", "MODFATT"},
      {QChar('G'), "sales invoice with withholding tax", "MODFATTRA"},
      {QChar('A'), "accompanying invoice", "MODFATTA"},
      {QChar('N'), "credit note", "MODNOTA"},
      {QChar('D'), "delivery note", "MODDDT"},
      {QChar('H'), "tax receipt", "MODRICF"},
      {QChar('P'), "quote", "MODPREV"},
      {QChar('X'), "customer order", "MODORDC"},
      {QChar('J'), "customer order confirmation", "MODCORC"},
      {QChar('Y'), "supplier order", "MODORDF"},
      {QChar('E'), "request for a supplier offer", "MODOFFF"},
      {QChar('O'), "activity report", "MODRAPA"},
      {QChar('K'), "service call", "MODCHIAM"},
      {QChar('C'), "job order", "MODCOMM"},
      {QChar('M'), "job-order quote", "MODCOMP"},
      {QChar('U'), "job-order delivery sheet", "MODCOMMC"},
      {QChar('L'), "invoice with withholding tax on modules of its own", "MODFATTP"},
      {QChar('Q'), "report without counterparty, totals or variants", "MODRAPC"},
      {QChar(0x00DA), "non-conformity report", "MODNC"},
      {QChar('I'), "document without article look-ups", ""},
      {QChar('T'), "document without counterparty look-ups and totals", ""},
      {QChar('R'), "receipt", ""},
      {QChar('S'), "document with the company's own data", ""},
      {QChar('B'), "envelope", "MODBUST"},
  };
  return letters;
}

// The comparison is case-sensitive: 'F' gives "MODFATT", 'f' nothing. An unknown letter and one
// without background both give an empty result, so callers cannot tell them apart with isEmpty().
QString backgroundName(QChar letter) {
  for (const ModuleLetter& m : moduleLetters())
    if (m.letter == letter) return QString::fromLatin1(m.background);
  return QString();
}

// Italy uses the plain folder and other countries a suffixed one: "MODULI\" for IT, "MODULI-FR\"
// for FR. The closing backslash is part of the result, so file names are appended directly.
QString moduleFolder() {
  const QString country = core::session().IsoPaese;
  return companyFolder() % QStringLiteral("MODULI") %
         (country == QLatin1String("IT") ? QString() : QStringLiteral("-") + country) %
         QStringLiteral("\\");
}

// For 'F' the path ends in "MODULI\MODFATT.bmp" when the country is IT. The empty name is caught
// first, as it would otherwise produce a path ending in just ".bmp". Whether the file exists is
// left to the caller.
QString backgroundPath(QChar letter) {
  const QString name = backgroundName(letter);
  return name.isEmpty() ? QString() : moduleFolder() + name + QStringLiteral(".bmp");
}

// Blanks around the code are dropped so that they do not end up in the file name: "AB12 " gives
// "IMMAGINI\AB12.txt".
QString articleNotePath(const QString& articleCode) {
  return companyFolder() % QStringLiteral("IMMAGINI\\") % articleCode.trimmed() %
         QStringLiteral(".txt");
}

// A column name cannot be bound as a parameter and goes into the SQL as text, so only the four
// known suffixes are let through: "3" gives STRINGA3, while "7" or an empty value falls back to
// STRINGA1. The list has to match the STRINGA columns of tbMConf1.
QString languageColumn(const QString& colLingua) {
  static const QStringList allowed{"1", "2", "3", "4"};
  return QStringLiteral("STRINGA") +
         (allowed.contains(colLingua) ? colLingua : QStringLiteral("1"));
}

BoundStatement letterStatement(const QString& letter) {
  return {QStringLiteral("SELECT TOTMOD, ") % languageColumn(core::session().ColLingua) %
              QStringLiteral(" FROM tbMConf1 WHERE CNT1 = ?"),
          {letter}};
}

// Most letters start from module 1 and ignore `corrispett`. Letter R instead picks its module by
// the CORRISPETT flag, whatever its number, so several rows can match.
BoundStatement firstModuleStatement(const QString& letter, bool corrispett) {
  const QString head = QStringLiteral(
      "SELECT MODD, CNT1, PRVW, TIPOSTAMP1, NUMCOPIE, SALTOPGMAN, NOTE, SQZ FROM tbMConf WHERE ");
  // A null CORRISPETT would satisfy neither condition; the column's default of 0 puts a row that
  // never set it among those without the flag.
  if (letter == QLatin1String("R"))
    // A true flag may be stored as 1 or -1.
    return {head + (corrispett ? QStringLiteral("CNT1 = ? AND CORRISPETT <> 0")
                               : QStringLiteral("CNT1 = ? AND CORRISPETT = 0")),
            {letter}};
  return {head + QStringLiteral("MODD = 1 AND CNT1 = ?"), {letter}};
}

// The parameters follow the order of the marks, module first and then letter, the reverse of the
// arguments. The two form the table's key, so at most one row comes back.
BoundStatement moduleStatement(const QString& letter, int module) {
  return {
      QStringLiteral("SELECT NUMCOPIE, TIPP, SALTOPGMAN, CNT2, CNT22, ORDD, POLLICI, SCONTO1, "
                     "PIVA, PIVA1, LOGOAZIEND, LOGOAZIEND1, TESTO1, TESTO2, TESTO3 FROM tbMConf "
                     "WHERE MODD = ? AND CNT1 = ?"),
      {module, letter}};
}

// STRINGA1 is read beside the column of the current language. When that language is 1 the same
// name appears twice, so only the position tells them apart: counting from 0, STRINGA1 is 7 and
// the language column 8. CNT1 is fixed by the WHERE clause, so the rows effectively come by CNT0
// and then by starting column.
BoundStatement fieldsStatement(const QString& letter, int module) {
  return {
      QStringLiteral("SELECT CNT0, CNT1, CNT2, INIZIO_RIG, INIZIO_COL, RIGHE, COLONNE, "
                     "STRINGA1, ") %
          languageColumn(core::session().ColLingua) %
          QStringLiteral(", CNT3, CAMPO, COMPRESSO, FORMATO, FONTNAME, FONTSIZE, FONTBOLD, "
                         "FONTITALIC, FONTUNDERLINE, FONTSTRIKETHRU, COLOR, MODD, POSIZ FROM "
                         "tbModuli WHERE MODD = ? AND CNT1 = ? ORDER BY CNT0, CNT1, INIZIO_COL"),
      {module, letter}};
}

// Takes a single digit, not the whole quantity: 305 needs three look-ups, for 3, 0 and 5.
BoundStatement digitLetterStatement(int digit) {
  return {QStringLiteral("SELECT LETT FROM tbMQtaLett WHERE QTA = ?"), {digit}};
}

// Returns one of four fixed column names, so the stored text itself never becomes part of a
// statement.
QString rowOrderColumn(const QString& ordd) {
  if (ordd.trimmed().isEmpty()) return QStringLiteral("SQZ");
  // The stored entry, in whatever language the settings were written.
  switch (core::CodedCode(87, ordd)) {
    case 1:
      return QStringLiteral("CODICE");
    case 2:
      return QStringLiteral("DESCRIZION");
    case 3:
      return QStringLiteral("CODICE1");
    // An entry that matches none of the three codes sorts like a blank one, by SQZ.
    default:
      return QStringLiteral("SQZ");
  }
}

QString printLanguageCode(const QString& caption) {
  // The document's language is stored as the entry's text of whoever wrote it: the entry is
  // found by its code, and its text code read from that.
  int codeNumber = caption.trimmed().isEmpty() ? -1 : core::CodedCode(91, caption);
  // A negative number stands for a blank caption or one the dictionary does not know; code 0 is
  // still looked up.
  if (codeNumber < 0) return QString();
  // ElabLingArt fills both strings, but only the text code is passed on. Callers get an empty
  // string whenever the caption is blank, unknown or has no entry, and must handle that as no
  // language found.
  QString text, codeText;
  if (core::ElabLingArt(91, text, codeText, codeNumber).isEmpty()) return QString();
  return codeText;
}

}  // namespace print
