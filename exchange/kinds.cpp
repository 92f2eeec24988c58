/*
 * Answers lookups on a fixed table of exchange choices and builds the field lists from which
 * layouts are made. Choices are found by position or by kind letter. Fields come from three
 * separate sources: fixed pseudo-fields, a table's columns as a query reports them, and the lines
 * of a field-list file. The functions don't join these sources, so a caller that wants
 * pseudo-fields around the table's columns has to add the lists in that order. Nothing is kept
 * between calls except the constant choice table.
 */
#include "exchange/kinds.h"

#include <QSqlQuery>

#include "core/session/session.h"
#include "exchange/engine.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"

namespace exchange {

namespace db = platform::db;
namespace schema = platform::db::schema;

namespace {

// A row's place in the list must equal its position number, because choiceAt indexes the list
// directly. A new row goes at the end, and kChoices in the header has to follow. The list is
// static and constant, so the pointers that choiceAt and choiceOfKind hand out stay valid until
// the program ends.
const QList<Choice>& choices() {
  // position, kind, table, database, import, export, key, key with SINCRON, run, one layout
  static const QList<Choice> c = {
      {0, u'C', "tbClienti", "CLIENTI", true, true, "NOMINATIVO", "CODICE", true, false},
      {1, u'F', "tbFornitori", "CLIENTI", true, true, "NOMINATIVO", "CODICE", true, false},
      {2, u'A', "tbArticoli", "ARTICOLI", true, true, "CODICE", "", true, false},
      {3, u'G', "tbGrpMrc", "VARIE", true, true, "TIPO", "CODICE_MRC", true, false},
      {4, u'T', "tbSettori", "VARIE", true, true, "XXX", "", true, false},
      {5, u'M', "tbMarche", "VARIE", true, true, "CODICE_MARC", "", true, false},
      {6, u'I', "tbImmagini", "ARTICOLI", true, true, "CODICE", "", true, false},
      {7, u'Z', "tbZone", "VARIE", true, true, "XXX", "", true, false},
      {8, u'W', "tbAgenti", "CLIENTI", true, true, "NOMINATIVO", "", true, false},
      {9, u'V', "tbFornitori", "CLIENTI", true, true, "NOMINATIVO", "CODICE", true, false},
      {10, u'S', "tbSediC", "CLIENTI", true, true, "NOMINATIVOCLI", "", true, false},
      {11, u'E', "tbSituaz", "ARTICOLI", true, true, "CODICE", "", true, false},
      {12, u'K', "", "", false, true, "", "", false, true},
      {13, u'X', "tbAgPers", "CONTRATTI", false, true, "", "", true, false},
      {14, u'J', "tbEmailC", "CLIENTI", true, true, "NOMINATIVOCLI", "", true, false},
      {15, u'Y', "tbEmailF", "CLIENTI", true, true, "NOMINATIVOCLI", "", true, false},
      {16, u'Q', "tbTess", "CLIENTI", true, true, "NOMINATIVOCLI", "", true, false},
      {17, u'B', "", "", true, false, "CODICE_AZIENDA", "", false, true},
      {18, u'D', "tbListP", "ARTICOLI", true, false, "NUMERO", "", false, true},
      {19, u'H', "", "DIZIONARI", true, true, "NUMERO", "", true, false},
      {20, u'L', "tbArticoli", "ARTICOLI", true, false, "LIVELLO", "", false, false},
      {21, u'N', "", "CONTRATTI", true, true, "NOMINATIVO", "", true, false},
      {22, u'O', "tbTipologie", "VARIE", true, true, "TIPANA", "", true, true},
      {23, u'P', "tbCodAlt", "ARTICOLI", true, true, "COD-ART", "", true, true},
      {24, u'R', "tbVarianti", "ARTICOLI", true, false, "COD-ART", "", true, true},
      {25, u'U', "tbXXStatt", "CONTRATTI", true, true, "", "", true, false},
  };
  return c;
}

CatalogField field(const char* name, int length) {
  return {QString::fromLatin1(name), QStringLiteral("C"), length};
}

// Types without a case of their own fall to the default. Byte columns would land there too, which
// is why tableFields drops them before calling this.
CatalogField declaredField(const schema::Column& c) {
  switch (c.type) {
    case schema::ColType::Text:
      return {c.name, QStringLiteral("C"), c.size > 0 ? c.size : 255};
    case schema::ColType::Memo:
      return {c.name, QStringLiteral("M"), 0};
    case schema::ColType::Integer:
    case schema::ColType::Double:
    case schema::ColType::Identity:
      return {c.name, QStringLiteral("N"), 11};
    default:
      return {c.name, QStringLiteral("N"), 1};
  }
}

}  // namespace

const Choice* choiceAt(int position) {
  if (position < 0 || position >= choices().size()) return nullptr;
  return &choices()[position];
}

// The comparison is case-sensitive and wants exactly one character: "C" finds tbClienti, while
// "c", "CF" and an empty string give nullptr. Each letter occurs once in the table, so the first
// match is the only one.
const Choice* choiceOfKind(const QString& kind) {
  for (const Choice& c : choices())
    if (kind.size() == 1 && c.kind == kind.at(0)) return &c;
  return nullptr;
}

QList<CatalogField> pseudoFieldsBefore(int position) {
  switch (position) {
    case 10:
    case 16:
      return {field("NOMINATIVOCLI", 40)};
    case 14:
    case 15:
      return {field("NOMINATIVOCLI", 40), field("NAZIONE", 50), field("SETTORE", 30)};
    case 11:
      return {field("CODICE", 15)};
    case 23:
      return {field("COD-ART", 15)};
    case 24:
      return {field("COD-ART", 15), field("SIGLA-VAR", 15)};
    default:
      return {};
  }
}

QList<CatalogField> pseudoFieldsAfter(int position) {
  if (position == 18) return {field("DESCRIZ-ART", 50)};
  return {};
}

QList<CatalogField> tableFields(const db::ConnectionPtr& cn, const QString& table, int position) {
  auto rs = db::Recordset::create();
  // LIMIT 0 brings back the column list without reading a row. The table name is joined in
  // unquoted, so it has to be a plain identifier.
  rs->Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 0"), cn,
           db::adOpenForwardOnly, db::adLockReadOnly);
  // The declaration from the connection's own database family is preferred, then one found by the
  // name alone. If both fail, every column is typed from the catalog below.
  const schema::TableDef* def = schema::find(table, schema::familyOf(cn->DefaultDatabase()));
  if (!def) def = schema::find(table);
  QList<CatalogField> out;
  const bool noNumber = position == 2 || position == 20 || position == 23;
  // The loop runs over the query's columns, not the declared ones, so a declared column that this
  // database lacks is not offered and the order is the table's own.
  for (int i = 0; i < rs->fields().Count(); ++i) {
    const db::Field f = rs->field(i);
    const QString name = f.Name();
    if (noNumber && name.compare(QLatin1String("NUMERO"), Qt::CaseInsensitive) == 0) continue;
    const schema::Column* declared = nullptr;
    if (def)
      for (const schema::Column& c : def->columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) declared = &c;
    if (declared) {
      if (declared->type == schema::ColType::Blob) continue;
      out << declaredField(*declared);
      continue;
    }
    // A column of the company's own: what the catalog says of it.
    switch (f.Type()) {
      // This continue acts on the for loop, not on the switch, so the column is left out
      // altogether.
      case db::FieldType::Blob:
        continue;
      case db::FieldType::Text:
        out << CatalogField{name, QStringLiteral("C"), f.DefinedSize() > 0 ? f.DefinedSize() : 255};
        break;
      case db::FieldType::Integer:
      case db::FieldType::Double:
      case db::FieldType::Bool:
        out << CatalogField{name, QStringLiteral("N"), 11};
        break;
      default:
        out << CatalogField{name, QStringLiteral("N"), 1};
    }
  }
  rs->Close();
  return out;
}

QStringList choiceCaptions(int category) {
  const QString c = core::session().ColLingua.trimmed();
  // A column name can't be bound as a parameter, so only the digits 1 to 4 are let into the SQL.
  // "3" reads STRINGA3; an empty setting, "7" or "12" reads STRINGA1.
  const QString column =
      QStringLiteral("STRINGA") +
      (c.size() == 1 && c.at(0) >= u'1' && c.at(0) <= u'4' ? c : QStringLiteral("1"));
  db::ConnectionPtr cn = openChoiceDatabase(QStringLiteral("DIZIONARI"));
  QSqlQuery q = cn->exec(QStringLiteral("SELECT ") + column +
                             QStringLiteral(" FROM tbIE WHERE CATEGORIA = ? ORDER BY ORD"),
                         {category});
  QStringList out;
  while (q.next()) out << q.value(0).toString().trimmed();
  // The query is ended before the connection it runs on is closed.
  q.finish();
  cn->Close();
  return out;
}

// Works from the declaration alone and opens no database. An undeclared table or a column the
// company added therefore gives false, even if the catalog holds it as a yes/no column.
bool isBooleanColumn(const QString& table, const QString& column) {
  const schema::TableDef* def = schema::find(table);
  if (!def) return false;
  for (const schema::Column& c : def->columns)
    if (c.name.compare(column, Qt::CaseInsensitive) == 0) return c.boolean;
  return false;
}

QList<CatalogField> fileFields(const QStringList& lines, int most) {
  QList<CatalogField> out;
  for (const QString& line : lines) {
    if (out.size() >= most) break;
    if (line.startsWith(u'#')) {
      // Comment lines ahead of the first field are a heading and are skipped; once a field has
      // been read, the next one closes the list. The # must be the line's very first character.
      if (!out.isEmpty()) break;
      continue;
    }
    const int first = line.indexOf(u';');
    // A missing semicolon passes -1 on to the later searches, so testing the third is enough. In
    // "CODICE;C;15;x" they stand at 6, 8 and 11, which gives the name CODICE, type C and length
    // 15.
    const int second = first < 0 ? -1 : line.indexOf(u';', first + 1);
    const int third = second < 0 ? -1 : line.indexOf(u';', second + 1);
    if (third < 0) continue;
    CatalogField f;
    f.name = line.left(first).trimmed();
    f.type = line.mid(first + 1, 1).trimmed().toUpper();
    // Text that is not a number gives length 0, and the field is still kept.
    f.length = line.mid(second + 1, third - second - 1).trimmed().toInt();
    out << f;
  }
  return out;
}

// Positions other than 19 and 21 get an empty list. Names are compared without regard to case but
// returned as the catalog spells them, in its order.
QStringList subTables(int position, const QStringList& tablesOfCatalog) {
  QStringList out;
  for (const QString& t : tablesOfCatalog) {
    if (position == 19) {
      if (t.compare(QLatin1String("tbBanche"), Qt::CaseInsensitive) == 0 ||
          t.compare(QLatin1String("tbBancheXX"), Qt::CaseInsensitive) == 0 ||
          t.compare(QLatin1String("tbMemo"), Qt::CaseInsensitive) == 0)
        continue;
      out << t;
    } else if (position == 21) {
      if (!t.startsWith(QLatin1String("tbX"), Qt::CaseInsensitive)) continue;
      // tbXTemp is excluded as a prefix, the other two only as whole names, so a table called
      // tbXDati2 would still be offered.
      if (t.startsWith(QLatin1String("tbXTemp"), Qt::CaseInsensitive) ||
          t.compare(QLatin1String("tbXXStatt"), Qt::CaseInsensitive) == 0 ||
          t.compare(QLatin1String("tbXDati"), Qt::CaseInsensitive) == 0)
        continue;
      out << t;
    }
  }
  return out;
}

}  // namespace exchange
