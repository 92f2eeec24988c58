#include "shell/schema.h"

#include <QStringList>

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace shell {

void registerSchema() {
  using docengine::columns::identity;
  using docengine::columns::integer;
  using docengine::columns::table;
  using docengine::columns::text;
  QList<platform::db::schema::TableDef> t;
  // The contacts of the commercial area and the planning's working list of them: the columns
  // their openers list, kept as texts.
  const auto texts = [](const QStringList& names) {
    QList<platform::db::schema::Column> cols;
    for (const QString& n : names) cols << text(n);
    return cols;
  };
  const QStringList contact{"CODICE",    "NOMINATIVO", "BLOCCATO",      "SENDFAXAUTO", "RESENDFAX",
                            "SENDMAIL",  "CODICE_AG",  "PRIORITA",      "EMAIL",       "EMAIL1",
                            "EMAIL2",    "INTDIM",     "DARISENT",      "DATARICH",    "NOTE",
                            "FAX",       "TELEFONO",   "INDIRIZZO",     "CAP",         "PERS_RIF1",
                            "PERS_RIF2", "OPERTIME",   "CNSTGIORNESCL", "CNSTNOPRIMA", "CNSTNODOPO",
                            "CNSTNOTE"};
  t << table("CONTRATTI", "tbXContacts", texts(contact), {"CODICE"});
  QStringList planning{"CODICE",     "NOMINATIVO", "INDIRIZZO", "CAP",           "LOCALITA",
                       "PROVINCIA",  "PART_IVA",   "COD_FISC",  "TELEFONO",      "FAX",
                       "NOTE",       "DATARICH",   "PERS_RIF",  "PERS_RIF1",     "PERS_RIF2",
                       "INTERNET",   "EMAIL",      "EMAIL1",    "EMAIL2",        "DATA",
                       "DATACONT",   "CODNUM",     "LEGGEP",    "GRUPPO_MRC",    "TIPANA",
                       "CODICE_AG",  "REFERENTE",  "PRIORITA",  "LINGUART",      "NAZIONE",
                       "ISO",        "ESTERO",     "OPERTIME",  "CNSTGIORNESCL", "CNSTNOPRIMA",
                       "CNSTNODOPO", "CNSTNOTE",   "FORZORD",   "FORZORD1",      "TIPOTAB"};
  t << table("CONTRATTI", "tbXTemp", texts(planning), {"CODICE"});
  t << table("CONTRATTI", "tbXDati", texts({"CODICE", "DATO"}), {"CODICE"});
  // The operators' schedule: per customer and operator, the kind of call, its reference and
  // the morning and afternoon hours of the day. The customer and the operator are their
  // registers' numeric codes, which the mandates window joins them on.
  t << table("PRODUZ", "tbCalendd",
             QList<platform::db::schema::Column>{integer("CODICE"), integer("CODICE_CF"),
                                                 integer("CODICE_OP")} +
                 texts({"TIPOCTCH", "RIFREC", "DATA", "ORAAM1", "ORAAM2", "ORAPM1", "ORAPM2"}),
             {"CODICE"});
  platform::db::schema::declare(t);
}

}  // namespace shell
