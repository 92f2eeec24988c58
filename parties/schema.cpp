#include "parties/schema.h"

#include <QSqlQuery>
#include <initializer_list>

#include "docengine/schemacolumns.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"

namespace parties {

namespace {

struct SkillTable {
  const char* name;
  std::initializer_list<const char*> texts;
};
const SkillTable kSkillTables[] = {
    {"tbAgSpec", {"SPECIAL", "NOTE"}},
    {"tbAgStudi", {"TITOLOSTUDIO", "NOTE"}},
    {"tbAgLingue", {"LINGUA", "LIVELLO", "LIVELLO1"}},
    {"tbAgConosc", {"CONOSC", "NOTE"}},
};

// Whether the column CODICE of `table` in the catalog `qualifier` is still the whole number
// of the first form of these tables (keyed by CODICE and CODICE1).
bool numericCode(platform::db::Connection& cn, const QString& qualifier, const QString& table) {
  if (cn.backend() == platform::db::Backend::SQLite) {
    QSqlQuery q = cn.exec(QStringLiteral("PRAGMA ") + qualifier + QStringLiteral(".table_info(") +
                          table + QLatin1Char(')'));
    while (q.next())
      if (q.value(1).toString().compare(QLatin1String("CODICE"), Qt::CaseInsensitive) == 0)
        return q.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    return false;
  }
  QString schemaName = qualifier;
  schemaName.remove(QLatin1Char('"'));
  QSqlQuery q = cn.exec(QStringLiteral("SELECT data_type FROM information_schema.columns WHERE "
                                       "table_schema = ? AND table_name = ? AND column_name = "
                                       "'codice'"),
                        {schemaName, table.toLower()});
  return q.next() && q.value(0).toString() == QLatin1String("integer");
}

// A catalog made by an earlier build holds these tables in their first form, which cannot
// hold a resource's text code: an empty one is made again in the current form. One with rows
// stays as it is (its rows name resources by number).
void remakeEmptySkillTables(platform::db::Connection& cn, const QString& qualifier) {
  namespace schema = platform::db::schema;
  for (const SkillTable& s : kSkillTables) {
    const QString name = QLatin1String(s.name);
    try {
      if (!numericCode(cn, qualifier, name)) continue;
      QSqlQuery q =
          cn.exec(QStringLiteral("SELECT COUNT(*) FROM ") + qualifier + QLatin1Char('.') + name);
      if (!q.next() || q.value(0).toLongLong() != 0) continue;
      q.finish();
      const schema::TableDef* def = schema::find(name, QStringLiteral("CONTRATTI"));
      if (!def) continue;
      QString create = schema::createTableSql(*def, name, cn.backend());
      create.replace(0, 13, QStringLiteral("CREATE TABLE ") + qualifier + QLatin1Char('.'));
      cn.BeginTrans();
      try {
        cn.Execute(QStringLiteral("DROP TABLE ") + qualifier + QLatin1Char('.') + name);
        cn.Execute(create);
        cn.CommitTrans();
      } catch (...) {
        cn.RollbackTrans();
        throw;
      }
    } catch (const std::exception& e) {
      qWarning("The empty table %s could not be made in its current form: %s", s.name, e.what());
    }
  }
}

}  // namespace

void registerSchema() {
  namespace schema = platform::db::schema;
  using namespace docengine::columns;
  QList<TableDef> t;
  // Material colours of the installation, beside the materials.
  t << table(QStringLiteral("VARIE"), QStringLiteral("tbColori"),
             {identity("CODICE"), text("XXX", 30)}, {"CODICE"});
  // The company's VAT registers: number, kind ("V" sales, "A" purchases, "C" takings with VAT
  // included, "S" others) and the two description lines.
  t << table(QStringLiteral("CONTAB"), QStringLiteral("tbRegistri"),
             {identity("SQZ"), integer("REGIVA"), text("TIPO", 1), text("REGIVA1", 50),
              text("REGIVA2", 50)},
             {"SQZ"});
  // The Intrastat codes of the company beside its causals: nature of the transaction, mode of
  // transport, delivery terms.
  for (const char* name : {"tbItNatura", "tbItModi", "tbItCondizioni"})
    t << table(QStringLiteral("ANNI"), QLatin1String(name), {identity("CODICE"), text("XXX", 50)},
               {"CODICE"});
  // Job-order call types and work states (the pick-list types are the pickers' own).
  t << table(QStringLiteral("COMMESSE"), QStringLiteral("tbTipoCh"),
             {identity("CODICE"), text("XXX", 50)}, {"CODICE"});
  t << table(QStringLiteral("COMMESSE"), QStringLiteral("tbStatiLav"),
             {identity("CODICE"), text("TIPO", 4), text("XXX", 50)}, {"CODICE"});
  // The staffing area's rows of a resource (CODICE, the resource's text code) naming the
  // codes (CODICE1) of its specialisations, studies, languages and computer skills with the
  // texts copied from them; SQZ in the order of entry.
  for (const SkillTable& s : kSkillTables) {
    QList<Column> columns{text("CODICE"), identity("SQZ"), integer("CODICE1")};
    for (const char* c : s.texts) columns << text(QLatin1String(c));
    t << table(QStringLiteral("CONTRATTI"), QLatin1String(s.name), columns, {"SQZ"});
  }
  // The e-mail and web addresses of the service contracts (CODICE: the contract number), as
  // the counterparties' own tbEmailC and tbEmailF.
  t << table(QStringLiteral("CONTRATTI"), QStringLiteral("tbEmail"),
             {identity("SQZ"), integer("CODICE"), text("EMAIL", 100), text("INTERNET", 100),
              text("REFERENTE"), text("NOTE"), text("INTERCODC", 20), text("INTERPASS", 200),
              flag("SENDFATMAIL"), flag("SENDFATMAILD"), flag("SPECC"), flag("RIFORDF"),
              integer("RIFDESSTD")},
             {"SQZ"});
  // The services of a contract with their due date and request, listed by the contracts and
  // mandates windows and by the contract-services panel. A row is a service or an article
  // (LAVORAZ 1: a work item) with its licences, serial numbers, state (code and text), billing
  // periodicity and period dates, list price, three discounts and net price, billing flags,
  // categories and counter-account, agent's share, ticket defaults and custom fields.
  QList<Column> services{identity("SQZ"),    integer("NUMERO_DOC"),   dateText("DATASCAD"),
                         text("REQNUM", 10), dateText("REQNUM_DATA"), text("NOTE"),
                         integer("POSIZ")};
  services << text("CODICE", 15) << text("DESCRIZION") << text("UNITA_MIS1", 4)
           << number("QUANTITA") << text("VERSIONE") << text("MATRICOLA", 15) << text("NSERIE", 15)
           << text("RMA", 15) << memo("ANNOTAZ1") << dateText("DATA") << dateText("DATADEC")
           << dateText("DATAAVV") << dateText("DATASCADFIN") << text("STATO", 15)
           << integer("STATO0") << text("PERIODO", 15) << number("RATA") << number("PREZZ_ACQU")
           << number("SCON_RICAR") << number("SCONTO1") << number("SCONTO2") << number("PREZZ_VEND")
           << text("VALUTA");
  services << flag("DAFATTUR") << flag("CONTOVEND") << flag("INPROVA") << flag("PERINFATT")
           << flag("NOTEINFATT") << flag("LAVORAZ") << flag("ATTIVITA") << text("TIPOF0")
           << integer("CODICE_CAT") << text("PCPART", 6) << number("AGENTTOT")
           << number("AGENTPERC") << text("TIPOLOG") << text("PRIORITA", 10) << text("PREVISTO", 10)
           << flag("CNF");
  numbered(services, "TST", 1, 3, [](const QString& n) { return text(n); });
  numbered(services, "NUM", 1, 3, [](const QString& n) { return number(n); });
  numbered(services, "SN", 1, 6, [](const QString& n) { return flag(n); });
  t << table(QStringLiteral("CONTRATTI"), QStringLiteral("tbElencoServ"), services, {"SQZ"},
             {Index{QStringLiteral("ixElencoServContratto"), {"NUMERO_DOC", "POSIZ"}, false}});
  // The withholding causals of the company, picked on a counterparty (until the accounting
  // area keeps them).
  t << table(QStringLiteral("CONTAB"), QStringLiteral("tbRitAcc"),
             {identity("NUMERO"), text("CAUSALE", 50)}, {"NUMERO"});
  // The advances of the journal registrations of a year.
  t << table(QStringLiteral("CONTABPN"), QStringLiteral("tbTesorAnt{suffix}"),
             {identity("SQZ"), integer("NUMREG"), text("NUMCONTO", 10), text("DESCR1"),
              text("DESCR2"), number("IMPORTO"), text("NOTE"), integer("NUMERO_DOC")},
             {"SQZ"}, {}, [](const QString& yy) {
               return yy.size() == 2 && yy.at(0).isDigit() && yy.at(1).isDigit();
             });
  // The commission rates of the sales agents, one row per agent and category: the category's
  // code and description, the percentage and the "from" and "to" amounts shown with it.
  t << table(QStringLiteral("CLIENTI"), QStringLiteral("tbAgentiCat"),
             {identity("SQZ"), integer("CODICE_AG"), integer("CODICE_CAT"), text("XXX", 50),
              number("PROVVIG"), number("VALIMP1"), number("VALIMP2")},
             {"SQZ"}, {Index{QStringLiteral("ixAgentiCatAgente"), {"CODICE_AG"}, false}});
  schema::declare(t);
  schema::declareCatalogStep(QStringLiteral("CONTRATTI"), QStringLiteral("resource skill tables"),
                             remakeEmptySkillTables);
}

}  // namespace parties
