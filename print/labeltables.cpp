/*
 * Describes the label tables and fills a company's database with the label rows shipped in data
 * files. labelTables builds each definition from small column helpers, and installLabels needs
 * those tables to exist already. It reads the four files before touching the database, then
 * inserts what is absent inside one transaction. Layouts must go in before their fields, because
 * the layout step collects the new codes that the field step consults.
 */
#include "print/labeltables.h"

#include <QSqlQuery>
#include <QStringList>
#include <exception>
#include <functional>

#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "print/moduledata.h"
#include "print/schemadefs.h"

namespace print {

namespace db = platform::db;
namespace schema = platform::db::schema;

namespace {

schema::Column etText(const char* name, int size = 0) {
  return schema::Column{QLatin1String(name), schema::ColType::Text, size, QString(), false};
}
// Carries the default "0", unlike the text columns, so a row inserted without naming the column
// reads 0 rather than null.
schema::Column etInteger(const char* name) {
  return schema::Column{QLatin1String(name), schema::ColType::Integer, 0, QStringLiteral("0"),
                        false};
}
schema::Column etNumber(const char* name) {
  return schema::Column{QLatin1String(name), schema::ColType::Double, 0, QStringLiteral("0"),
                        false};
}
schema::Column etIdentity(const char* name) {
  return schema::Column{QLatin1String(name), schema::ColType::Identity, 0, QString(), false};
}

// `key` names columns that must also be present in `cols`; the tables here all belong to
// XIMPOSTAZ.
schema::TableDef etTable(const char* name, const QList<schema::Column>& cols,
                         const QStringList& key) {
  return printTable(QStringLiteral("XIMPOSTAZ"), QLatin1String(name), cols, key);
}

bool labelRowExists(db::Connection& cn, const QString& sql, const QVariantList& params) {
  QSqlQuery q = cn.exec(sql, params);
  return q.next();
}

// Inserts the rows of a data file (header line first) into `table`; `skip` tells whether a
// row is there already.
void insertLabelRows(db::Connection& cn, const QString& table, const QList<QStringList>& lines,
                     const std::function<bool(const QVariantMap&)>& skip) {
  // A file without even a header gives no column names to build the INSERT from.
  if (lines.isEmpty()) return;
  const QStringList header = lines.first();
  QStringList marks;
  // One mark per header column: a header of TIPOCONF, NCOL, NRIG gives "(TIPOCONF, NCOL, NRIG)
  // VALUES (?, ?, ?)". Table and column names cannot be bound, so they go in as text and must
  // match the schema exactly.
  for (int i = 0; i < header.size(); ++i) marks << QStringLiteral("?");
  const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                      header.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                      marks.join(QStringLiteral(", ")) + u')';
  for (int r = 1; r < lines.size(); ++r) {
    QVariantMap row;
    QVariantList params;
    for (int c = 0; c < header.size(); ++c) {
      // value() yields an empty string past the end of the list, so a line shorter than the header
      // leaves its last columns null; cells beyond the header are ignored.
      const QString v = lines[r].value(c);
      // An empty cell is bound as an explicit null, which does not trigger the column's default
      // "0".
      const QVariant value = v.isEmpty() ? QVariant() : QVariant(v);
      row.insert(header[c], value);
      params << value;
    }
    // Asked once per row, just before its insertion, so a check that queries the table also sees
    // the rows inserted earlier from the same file.
    if (skip(row)) continue;
    cn.Execute(sql, params);
  }
}

}  // namespace

// Layouts and papers are keyed by their own TIPOCONF, the number installLabels looks for; the
// other tables take an identity, since their rows have no natural unique code.
QList<schema::TableDef> labelTables() {
  QList<schema::TableDef> t;
  t << etTable("tbEtEtic",
               {etInteger("SQZ"), etInteger("TIPOCONF"), etText("DESCRCONF", 20),
                etInteger("TIPODB"), etText("PATHFILE"), etText("TBFILE", 30), etInteger("SOLOART"),
                etInteger("STMPFR"), etInteger("STMPALL"),
                schema::Column{QStringLiteral("INFO"), schema::ColType::Memo, 0, QString(), false}},
               {QStringLiteral("TIPOCONF")});
  // Fields belong to a layout through TIPOCONF, which many rows share, and SQZ gives their order
  // within it.
  t << etTable("tbEtEticc",
               {etIdentity("ID"),
                etInteger("TIPOCONF"),
                etInteger("SQZ"),
                etText("CAMPO"),
                etInteger("CAMPOTESTO"),
                etInteger("CAMPOLOGO"),
                etInteger("CAMPOIMGART"),
                etInteger("BARCODE"),
                etText("TIPOCAMPO", 1),
                etText("FORMATO", 50),
                etInteger("LUNGHEZZA"),
                etNumber("COL"),
                etNumber("RIG"),
                etText("FONTNAME", 50),
                etNumber("FONTSIZE"),
                etInteger("FONTBOLD"),
                etInteger("FONTITALIC"),
                etInteger("FONTUNDERLINE"),
                etInteger("FONTSTRIKETHRU"),
                etInteger("COLOR"),
                etInteger("LISTINO"),
                etInteger("IVATO"),
                etInteger("VARIANTE"),
                etInteger("ANAGRTOT")},
               {QStringLiteral("ID")});
  t << etTable(
      "tbEtCarta",
      {etInteger("TIPOCONF"), etText("DESCRCONF", 20), etNumber("LARGETIC"), etNumber("ALTETIC"),
       etInteger("NCOL"), etInteger("NRIG"), etNumber("MARGSIN"), etNumber("MARGSUP")},
      {QStringLiteral("TIPOCONF")});
  t << etTable("tbEtBC",
               {etIdentity("ID"), etInteger("STILE"), etNumber("LARGH"), etNumber("ALTEZ"),
                etInteger("NOTESTO")},
               {QStringLiteral("ID")});
  // POSTAZIONE holds the value of labelWorkstation(). The table is shared, so a query on it has to
  // filter by that column to stay within one workstation's list.
  t << etTable("tbEtElenco",
               {etIdentity("ID"), etText("POSTAZIONE", 80), etInteger("CODICE"),
                etText("NOMINATIVO"), etInteger("ALTRASEDE"), etNumber("QUANTITA")},
               {QStringLiteral("ID")});
  // CODICE is text here but an integer in tbEtElenco, so the two lists cannot share code that
  // binds it.
  t << etTable("tbEtElencoA",
               {etIdentity("ID"), etText("POSTAZIONE", 80), etInteger("SQZ"), etInteger("NUMERO"),
                etText("CODICE"), etText("DESCRIZION"), etNumber("QUANTITA"), etInteger("SQZ1"),
                etInteger("RUN")},
               {QStringLiteral("ID")});
  return t;
}

// Host PC1 with user 3 gives "PC1-3", and without a host name "WS-3". Rows already stored carry
// this exact text, so a changed format would no longer find them.
QString labelWorkstation() {
  const core::Session& s = core::session();
  const QString host = s.NomeHost.isEmpty() ? QStringLiteral("WS") : s.NomeHost;
  return host + u'-' + QString::number(s.NumUtente);
}

QString installLabels(db::Connection& ximpostaz, const QString& yy) {
  QString failed;
  // The four reads share `failed`, which is tested once after the last of them, before anything is
  // written.
  const QList<QStringList> papers = readDataTable(QStringLiteral("labels/papers.tsv"), failed);
  const QList<QStringList> barcode = readDataTable(QStringLiteral("labels/barcode.tsv"), failed);
  QList<QStringList> layouts = readDataTable(QStringLiteral("labels/layouts.tsv"), failed);
  // Replaces the mark in every cell of a layout line: with yy "25", "ABC{YY}" becomes "ABC25".
  for (QStringList& l : layouts) l.replaceInStrings(QStringLiteral("{YY}"), yy);
  const QList<QStringList> fields = readDataTable(QStringLiteral("labels/fields.tsv"), failed);
  if (!failed.isEmpty()) return failed;
  try {
    // shared_from_this() requires the connection to be held by a shared pointer. An exception in
    // any step below skips the commit, so no partial set of rows remains.
    db::TransactionScope tx(ximpostaz.shared_from_this());
    insertLabelRows(ximpostaz, QStringLiteral("tbEtCarta"), papers, [&](const QVariantMap& r) {
      return labelRowExists(ximpostaz,
                            QStringLiteral("SELECT TIPOCONF FROM tbEtCarta WHERE TIPOCONF = ?"),
                            {r.value(QStringLiteral("TIPOCONF"))});
    });
    // Taken once, before the insertion: the barcode rows have no code to compare, so any existing
    // row keeps the whole file out. Testing again for each row would stop after the first one
    // inserted.
    const bool hasBarcode = labelRowExists(ximpostaz, QStringLiteral("SELECT ID FROM tbEtBC"), {});
    insertLabelRows(ximpostaz, QStringLiteral("tbEtBC"), barcode,
                    [&](const QVariantMap&) { return hasBarcode; });
    // A layout brings its fields only when it is new: a user's layout keeps its own.
    QList<QVariant> added;
    // This check also has a side effect: it records the codes of the layouts about to be inserted,
    // for the field step below.
    insertLabelRows(ximpostaz, QStringLiteral("tbEtEtic"), layouts, [&](const QVariantMap& r) {
      const QVariant code = r.value(QStringLiteral("TIPOCONF"));
      if (labelRowExists(ximpostaz,
                         QStringLiteral("SELECT TIPOCONF FROM tbEtEtic WHERE TIPOCONF = ?"),
                         {code}))
        return true;
      added << code;
      return false;
    });
    insertLabelRows(ximpostaz, QStringLiteral("tbEtEticc"), fields, [&](const QVariantMap& r) {
      const QVariant code = r.value(QStringLiteral("TIPOCONF"));
      // Both codes come from the data files as text and are compared as text, so "7" and "07"
      // would not match.
      for (const QVariant& a : added)
        if (a.toString() == code.toString()) return false;
      return true;
    });
    tx.commit();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return QString();
}

}  // namespace print
