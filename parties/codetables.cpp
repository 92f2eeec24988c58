/*
 * Turns the Tag of a code-table window into a table, key, order column and new-row value by
 * looking it up in one static list, then adjusts the entries whose table depends on the Tag's last
 * character or on the working year. newRowValue takes the resulting kind and gives the text for
 * its newField. ElabBollet and the two usage checks each open a catalog of the company under the
 * session's PathDitta, and the year in their table names follows the session's AnnoSuff.
 */
#include "parties/codetables.h"

#include <QSqlQuery>

#include "core/data/dbopen.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "docengine/documents.h"
#include "docengine/schema.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"

namespace parties {

namespace db = platform::db;

namespace {

struct TagRow {
  const char* tag;
  // True compares only the start of the Tag; false needs the whole text, which keeps "Categorie"
  // apart from "Categorie Contratti".
  bool prefix;
  const char* table;
  const char* key;
  const char* order;  // also the column of a new row's placeholder
  NewValue value;
  const char* report;
};

// The Tags, the exact ones before the leading texts.
const TagRow kTags[] = {
    {"Aspetto Merci", false, "tbAspMerc", "CODICE_MER", "TIPO", NewValue::Placeholder, "AspMerc"},
    {"Tipi Materiale", false, "tbMateriali", "CODICE", "XXX", NewValue::Placeholder, ""},
    {"Colori Materiale", false, "tbColori", "CODICE", "XXX", NewValue::Placeholder, ""},
    {"Nazioni", false, "tbNazioni", "CODICE", "NAZIONE", NewValue::Placeholder, ""},
    {"Zone", false, "tbZone", "CODICE", "XXX", NewValue::Placeholder, ""},
    {"Categorie", false, "tbSettori", "CODICE", "XXX", NewValue::Placeholder, ""},
    {"Categorie Contratti", false, "tbCategoria", "CODICE_MRC", "TIPO", NewValue::Placeholder4,
     "CategorieContr"},
    {"Valute", false, "tbValute", "CODICE", "XXX", NewValue::Placeholder, "Valute"},
    {"Marche Articoli", false, "tbMarche", "CODICE", "MARCA", NewValue::Placeholder, "Marche"},
    {"Automezzi", false, "tbAuto", "CODICE", "MEZZOTRASP", NewValue::Placeholder, ""},
    {"Tipologie", false, "tbTipologie", "CODICE", "TIPANA", NewValue::Placeholder, "TipAna"},
    {"Tipologie Allegati", false, "tbTipAll", "CODICE", "XXX", NewValue::Placeholder, ""},
    {"Reparti Cassa", false, "tbReparti", "CODICE", "XXX", NewValue::Placeholder, ""},
    {"Registri IVA", false, "tbRegistri", "SQZ", "TIPO", NewValue::Placeholder, ""},
    {"Tipo Chiamate", false, "tbTipoCh", "CODICE", "XXX", NewValue::Placeholder, ""},
    {"Tipologie Liste Prelievo", false, "tbTipoLP", "CODICE", "XXX", NewValue::Placeholder, ""},
    {"Stati Lavorazione", false, "tbStatiLav", "CODICE", "TIPO", NewValue::Placeholder4, ""},
    {"Province", true, "tbProvincie", "CODICE", "XXX", NewValue::Placeholder, ""},
    {"Gruppi", true, "tbGrpMrc", "CODICE_MRC", "TIPO", NewValue::Placeholder4, "GrpMrc"},
    {"Varianti", true, "tbVarianti", "CODICE", "XXX", NewValue::Placeholder, ""},
    {"Bollettari", true, "tbBol", "CODICE", "TIPO", NewValue::Placeholder, ""},
    {"Natura", true, "tbItNatura", "CODICE", "XXX", NewValue::Placeholder, ""},
    {"Modi", true, "tbItModi", "CODICE", "XXX", NewValue::Placeholder, ""},
    {"Condizioni", true, "tbItCondizioni", "CODICE", "XXX", NewValue::Placeholder, ""},
    {"Nomenclature", true, "tbItNomencl", "CODICE", "XXX", NewValue::Zeros, ""},
};

QString workingYear() {
  // The name builder checks the two digits before they go into a table name.
  return docengine::movementTable(core::session().AnnoSuff).right(2);
}

// The file name is appended to PathDitta as it stands, so PathDitta has to end with its separator.
// ApriDBAdo reports success as 0; anything else gives nullptr, which callers must test.
db::ConnectionPtr companyCatalog(const QString& name) {
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + name, QString(), cn, none) != 0)
    return nullptr;
  return cn;
}

}  // namespace

CodeTableKind codeTableKind(const QString& tag) {
  // The first matching row wins, so a leading text must not be placed ahead of an exact Tag that
  // starts with it.
  for (const TagRow& r : kTags) {
    const QLatin1String t(r.tag);
    if (r.prefix ? !tag.startsWith(t) : tag != t) continue;
    CodeTableKind k;
    k.table = QLatin1String(r.table);
    k.key = QLatin1String(r.key);
    k.order = QLatin1String(r.order);
    k.newField = k.order;
    k.value = r.value;
    k.report = QLatin1String(r.report);
    // Zeros go into the key instead of the order column: a new Nomenclature row gets "00000000" in
    // CODICE.
    if (k.value == NewValue::Zeros) k.newField = k.key;
    // Tags starting with "Varianti" share one row; a final 2 changes the table, while key and
    // order column stay the same.
    if (k.table == QLatin1String("tbVarianti") && tag.endsWith(QLatin1Char('2')))
      k.table = QStringLiteral("tbVarianti1");
    // The books are kept per year, so the listed name only marks the row and gives way to the one
    // built from AnnoSuff.
    if (k.table == QLatin1String("tbBol"))
      k.table = docengine::deliveryBooksTable(core::session().AnnoSuff);
    return k;
  }
  return {};
}

QString newRowValue(const CodeTableKind& kind) {
  switch (kind.value) {
    case NewValue::Placeholder4:
      return core::session().AutoCda.left(4);
    case NewValue::Zeros:
      return QStringLiteral("00000000");
    case NewValue::Placeholder:
      break;
  }
  return core::session().AutoCda;
}

QString nextBookCode(const db::RecordsetPtr& books) {
  // The codes are texts: the next book is one above the largest number among them.
  const db::RecordsetPtr all = books->Clone();
  // toLongLong gives 0 for a text that is no number, so such codes don't count: "2", "10" and "A"
  // give "11", where comparing texts would put "2" above "10". With no rows the result is "1".
  qlonglong largest = 0;
  for (all->MoveFirst(); !all->eof(); all->MoveNext())
    largest = std::max(largest, all->field("CODICE").Value().toString().trimmed().toLongLong());
  return QString::number(largest + 1);
}

int ElabBollet(int mode, const QString& book) {
  return core::runProcedure(
      QStringLiteral("Sect. ElabBollet()"),
      [&] {
        const db::ConnectionPtr bolle = companyCatalog(QStringLiteral("BOLLE.mdf"));
        if (!bolle) return -1;
        const QString yy = workingYear();
        const QString b = book.trimmed();
        // Both modes work on these names. For book "3" and year "24" the third is built from
        // tbDocc and "324".
        const QString tables[] = {docengine::deliveryNoteTable(b, yy),
                                  docengine::deliveryNoteRowTable(b, yy),
                                  db::sql::tableName(QStringLiteral("tbDocc"), b + yy)};
        if (mode != 0) {
          docengine::ensureDeliveryNoteTables(*bolle, b, yy);
          db::schema::ensureTable(*bolle, tables[2]);
          return 0;
        }
        // Stops at the first table that can't be dropped: the ones before it are already gone, the
        // later ones stay.
        for (const QString& t : tables)
          if (core::CancTBAdo(bolle, t, 0) != 0) return -1;
        return 0;
      },
      -1);
}

QString intrastatCausalColumn(const QString& tag) {
  if (tag.startsWith(QLatin1String("Natura"))) return QStringLiteral("CodNatura");
  if (tag.startsWith(QLatin1String("Modi"))) return QStringLiteral("CodModi");
  if (tag.startsWith(QLatin1String("Condizioni"))) return QStringLiteral("CodCondiz");
  // Nomenclature Tags end here too: their codes are looked for in the records by
  // usedByIntrastatRecord, not in the causals.
  return QString();
}

// The column name becomes part of the statement's text, so it must be a nonempty result of
// intrastatCausalColumn; only the code is bound.
bool usedByIntrastatCausal(const QString& column, const QVariant& code) {
  const db::ConnectionPtr anni = companyCatalog(QStringLiteral("ANNI.mdf"));
  // Without the catalog the code counts as used, so a caller that deletes only unused codes keeps
  // it.
  if (!anni) return true;
  QSqlQuery q = anni->exec(QStringLiteral("SELECT CODICE FROM tbItCausali WHERE ") + column +
                               QStringLiteral(" = ? LIMIT 1"),
                           {code});
  return q.next();
}

// used is cleared first and is therefore also false when the catalog can't be opened; look at the
// result before relying on it.
bool usedByIntrastatRecord(const QString& code, bool& used) {
  used = false;
  return core::runProcedure(
      QStringLiteral("Sect. Cancella()"),
      [&] {
        const db::ConnectionPtr contab = companyCatalog(QStringLiteral("CONTABPN.mdf"));
        if (!contab) return false;
        QSqlQuery q =
            contab->exec(QStringLiteral("SELECT CODICE FROM ") +
                             db::sql::tableName(QStringLiteral("tbIntra"), workingYear()) +
                             QStringLiteral(" WHERE CODNOMEN = ? LIMIT 1"),
                         {code});
        used = q.next();
        return true;
      },
      false);
}

}  // namespace parties
