/*
 * Maps document type codes to table and catalog names, and holds the small rules for references,
 * date texts and row values. Kind-based names run from kindOrThrow() to familyTable(), which adds
 * the checked year; book, receiving and movement tables skip the kind list and go straight to
 * checkedYear(). The session supplies only the company path and the date order. addStockRows()
 * alone writes to a database.
 */
#include "docengine/documents.h"

#include <algorithm>
#include <stdexcept>

#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/sql.h"

namespace docengine {

namespace sql = platform::db::sql;

namespace {

const QString kMoviment = QStringLiteral("MOVIMENT");
const QString kFatture = QStringLiteral("FATTURE");
const QString kBolle = QStringLiteral("BOLLE");
const QString kContratti = QStringLiteral("CONTRATTI");

// The working year as the two digits that end a per-year table name.
QString checkedYear(const QString& yy) {
  // Outer blanks are dropped first: " 25" gives "25", while "2025" and an empty text throw.
  const QString y = yy.trimmed();
  if (y.size() != 2 || !y.at(0).isDigit() || !y.at(1).isDigit())
    throw std::invalid_argument("invalid working year for a table name: " + yy.toStdString());
  return y;
}

// The reference points into the static list of docKinds(), so it stays valid after the call.
const DocKind& kindOrThrow(int code) {
  const DocKind* k = docKind(code);
  if (!k) throw std::invalid_argument("no document tables for type code " + std::to_string(code));
  return *k;
}

QString familyTable(const QString& base, const DocKind& k, const QString& yy) {
  // The year is checked only where it is used: code 6 accepts an empty year and gives tbMovOC,
  // code 10 throws for it.
  return sql::tableName(base, k.letters + (k.perYear ? checkedYear(yy) : QString()));
}

// Only a format beginning with "mm" counts as month first; an empty or unknown one means day
// first.
bool monthFirst() {
  return core::session().FmtData6.trimmed().startsWith(QLatin1String("mm"), Qt::CaseInsensitive);
}

}  // namespace

const QList<DocKind>& docKinds() {
  // Built once, on the first call, and constant from then on, which is why docKind() may hand out
  // pointers to its elements. Codes must stay unique, since the search stops at the first match.
  static const QList<DocKind> kinds = {
      {5, "PR", false, kMoviment, "quote"},
      {6, "OC", false, kMoviment, "customer order"},
      // The order confirmation is printed from the customer orders (its window then holds 6).
      {4001, "OC", false, kMoviment, "customer order confirmation"},
      {7, "OF", false, kMoviment, "supplier order"},
      {4000, "RC", false, kMoviment, "request for supplier offer"},
      {10, "FV", true, kFatture, "sales invoice"},
      {13, "AC", true, kFatture, "accompanying invoice"},
      {14, "NA", true, kFatture, "credit note"},
      {11, "FA", true, kFatture, "purchase invoice"},
      {33, "RF", true, kFatture, "receipt-invoice"},
      {16, "RI", true, kFatture, "fiscal receipt"},
      {38, "AF", true, kFatture, "self-invoice"},
      {60, "SC", true, kFatture, "cash receipt"},
      // Delivery notes of the main book; the other books go through deliveryNoteTable().
      {12, "", true, kBolle, "delivery note"},
      {602, "", true, kContratti, "activity report"},
  };
  return kinds;
}

const DocKind* docKind(int code) {
  for (const DocKind& k : docKinds())
    if (k.code == code) return &k;
  return nullptr;
}

const DocKind* docKind(const QString& code) {
  bool ok = false;
  // The whole text must be an integer: " 10 " finds the sales invoice, "10A" and an empty text
  // find nothing.
  const int n = code.trimmed().toInt(&ok);
  return ok ? docKind(n) : nullptr;
}

// A name is not unique across catalogs: codes 12 and 602 both give tbMov25 for year 25, one in
// BOLLE and the other in CONTRATTI. Use it together with docDatabase().
QString docTable(int code, const QString& yy) {
  return familyTable(QStringLiteral("tbMov"), kindOrThrow(code), yy);
}

QString docRowTable(int code, const QString& yy) {
  return familyTable(QStringLiteral("tbMovv"), kindOrThrow(code), yy);
}

QString docDatabase(int code) { return kindOrThrow(code).database; }

QString docDatabasePath(int code) {
  // Joined without a separator, so PathDitta has to end with one.
  return core::session().PathDitta + docDatabase(code) + QStringLiteral(".mdf");
}

QString deliveryNoteTable(const QString& book, const QString& yy) {
  // Book "A" and year "25" give tbMovA25; an empty book gives tbMov25, the same as docTable() for
  // code 12.
  return sql::tableName(QStringLiteral("tbMov"), book.trimmed() + checkedYear(yy));
}

QString deliveryBooksTable(const QString& yy) {
  return sql::tableName(QStringLiteral("tbBol"), checkedYear(yy));
}

QString deliveryNoteRowTable(const QString& book, const QString& yy) {
  return sql::tableName(QStringLiteral("tbMovv"), book.trimmed() + checkedYear(yy));
}

QString receivingNoteTable(const QString& yy) {
  return sql::tableName(QStringLiteral("tbMovCar"), checkedYear(yy));
}

QString receivingNoteRowTable(const QString& yy) {
  return sql::tableName(QStringLiteral("tbMovvCar"), checkedYear(yy));
}

QString movementTable(const QString& yy) {
  // Same text as the main delivery-note book of that year; only the catalog, MOVIMENT instead of
  // BOLLE, tells them apart.
  return sql::tableName(QStringLiteral("tbMov"), checkedYear(yy));
}

QString movementRowTable(const QString& yy) {
  return sql::tableName(QStringLiteral("tbMovv"), checkedYear(yy));
}

// ---- Stock tables ------------------------------------------------------------------------

QString depositSuffix(const QVariant& deposito) {
  // Text that is not a number also counts as the main deposit. DEPOSITO 1 gives "2", so the suffix
  // "1" never arises; the main deposit has code 1 but an empty suffix.
  if (deposito.isNull() || !deposito.isValid()) return QString();
  bool ok = false;
  const qlonglong d = deposito.toLongLong(&ok);
  // A value below 0 would give "0", the name of the dated commitments: it counts as main.
  if (!ok || d <= 0) return QString();
  return QString::number(d + 1);
}

// Reverses depositSuffix() as far as the code: "" gives 1, "2" gives 2. A suffix that is not a
// number gives 0.
int depositCode(const QString& suffix) {
  const QString s = suffix.trimmed();
  return s.isEmpty() ? 1 : s.toInt();
}

QString stockTable(const QString& suffix) {
  return sql::tableName(QStringLiteral("tbArt"), suffix.trimmed());
}

// Inserts one row per suffix without looking for an existing one. The main deposit is reached only
// if the list contains an empty suffix; an empty list writes nothing. The table name has to be
// joined into the statement because a placeholder can stand only for a value, as it does for the
// number.
void addStockRows(platform::db::Connection& cn, const QStringList& suffixes, qlonglong number) {
  for (const QString& sfx : suffixes)
    cn.Execute(
        QStringLiteral("INSERT INTO ") + stockTable(sfx) + QStringLiteral(" (NUMERO) VALUES (?)"),
        {number});
}

QString parcelTable(const QString& suffix) {
  return sql::tableName(QStringLiteral("tbSituaz"), suffix.trimmed());
}

// Shares its stem with the parcel tables; the ending "0" is free because depositSuffix() never
// returns it.
QString commitmentTable() { return QStringLiteral("tbSituaz0"); }

QString stockDatabase() { return QStringLiteral("ARTICOLI"); }

// ---- Document references -----------------------------------------------------------------

QString twoCharCode(const QString& code) { return code.trimmed().rightJustified(2, u' '); }

QString documentRef(const QString& code, qlonglong numero, const QString& numeroBis,
                    const QString& data) {
  // Padding comes first, so code "8" with 125 and "A" gives " 8-125A". Unlike numberText(), no
  // slash separates number and series. For code 60 number and series are ignored: "150325" gives
  // "60-150325".
  const QString c = twoCharCode(code);
  if (c == QLatin1String("60")) return QStringLiteral("60-") + data.trimmed();
  return c + QLatin1Char('-') + QString::number(numero) + numeroBis.trimmed();
}

QString productionRef(qlonglong numeroDoc) {
  return QStringLiteral("80-") + QString::number(numeroDoc);
}

QString fiscalTag(const QString& code) {
  // One-digit codes are stored with their leading blank, so a lookup must go through twoCharCode()
  // or "8" would not match " 8".
  static const QList<QPair<QString, QString>> tags = {
      {"10", "SI"}, {"16", "CR"}, {"33", "IR"}, {"14", "CN"}, {"13", "AI"}, {"38", "AF"},
      {"60", "CC"}, {"12", "TD"}, {" 8", "LT"}, {" 9", "TT"}, {"11", "PI"}};
  const QString c = twoCharCode(code);
  for (const auto& [k, tag] : tags)
    if (k == c) return tag;
  return QString();
}

QString numberText(qlonglong numero, const QString& numeroBis) {
  const QString bis = numeroBis.trimmed();
  return QString::number(numero) + (bis.isEmpty() ? QString() : QLatin1Char('/') + bis);
}

// ---- Date texts ----------------------------------------------------------------------------

QString documentYear(const QString& data) { return data.trimmed().right(2); }

QString maskedDate(const QString& data) {
  const QString d = data.trimmed();
  // Text of any other length comes back trimmed but without dashes.
  if (d.size() != 6) return d;
  return d.left(2) + QLatin1Char('-') + d.mid(2, 2) + QLatin1Char('-') + d.mid(4, 2);
}

QDate documentDate(const QString& data) {
  const QString d = data.trimmed();
  // Only the length is tested here; reading the six characters, in the order monthFirst() reports,
  // is left to zdate().
  if (d.size() != 6) return QDate();
  return sql::zdate(d, monthFirst());
}

QString dateSql(const QString& column) {
  // A column may be named with its table ("tbContratti.DATA").
  const QStringList parts = column.split(QLatin1Char('.'));
  // The column becomes part of the SQL text, so each part between dots must be an identifier.
  if (!std::all_of(parts.begin(), parts.end(),
                   [](const QString& p) { return sql::isIdentifier(p); }))
    throw std::invalid_argument("invalid column name: " + column.toStdString());
  // Uses the same date order as documentDate(), so column and typed dates are read alike. With day
  // first, DATA becomes ZDATE(DATA, 'dmy').
  return QStringLiteral("ZDATE(%1, '%2')")
      .arg(column, monthFirst() ? QStringLiteral("mdy") : QStringLiteral("dmy"));
}

// ---- Rows --------------------------------------------------------------------------------

bool isTextRow(const QVariant& numero) { return numero.isNull() || numero.toLongLong() == 0; }

// A null NOMOVMAG counts as not set, so article rows of such a document do move stock.
bool movesStock(const QVariant& rowNumero, const QVariant& headerNoMovMag) {
  return !isTextRow(rowNumero) && (headerNoMovMag.isNull() || headerNoMovMag.toInt() == 0);
}

bool flagValue(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return false;
  // Text needs its own branch because "True" would convert to 0 as a number. Numbers are tried
  // first: "1" is true and "0.0" false, then " true " is true and "yes" false.
  if (value.typeId() == QMetaType::QString) {
    const QString t = value.toString().trimmed();
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (ok) return n != 0.0;
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  }
  return value.toDouble() != 0.0;
}

double unitFactor(const QVariant& unitaMis2) {
  const double f = unitaMis2.isNull() ? 0.0 : unitaMis2.toDouble();
  // Never returns 0, so the result can also be used as a divisor.
  return f == 0.0 ? 1.0 : f;
}

}  // namespace docengine
