#include "crm/schema.h"

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace crm {

namespace {

using namespace docengine::columns;

// A number column whose Null means "not set" (DARISENT, the matched contact of a statistics
// row).
Column unset(const QString& name) { return integer(name, QString()); }

// The columns every contact list holds, after its key.
QList<Column> contactColumns() {
  QList<Column> c{
      text("NOMINATIVO", 60), text("NOMINATIVOO", 60), text("INDIRIZZO", 60), text("CAP", 10),
      text("LOCALITA", 50), text("PROVINCIA", 4), text("NAZIONE", 50), text("ISO", 4), flag("CEE"),
      flag("ESTERO"), text("TELEFONO", 40), text("FAX", 40), text("CELLULARE", 40),
      text("CELLULARE1", 40), text("CELLULARE2", 40), text("PERS_RIF", 40), text("PERS_RIF1", 40),
      text("PERS_RIF2", 40), text("EMAIL", 60), text("EMAIL1", 60), text("EMAIL2", 60),
      text("INTERNET", 100), text("PART_IVA", 20), text("COD_FISC", 20), memo("NOTE"),
      unset("CODICECLI"), unset("CODICE_AG"), text("REFERENTE", 20), unset("CODICE_AG1"),
      text("REFERENTE1", 20), text("PRIORITA", 5), integer("CODNUM"), dateText("DATA"),
      integer("ULTCONTAT"), dateText("DATACONT"), unset("DARISENT"), dateText("DATARICH"),
      flag("ABREVE"), flag("PIUTARDI"), integer("INTDIM"), flag("PROSSINC"), flag("RIPASS"),
      flag("SENDMAIL"), flag("SENDFAXAUTO"), flag("RESENDFAX"), flag("SENDPOSTA"), flag("INVDOC"),
      flag("INVDOC1"), flag("BLOCCATO"), flag("CHIUSO"), flag("VERIFICA"), flag("BANNER"),
      flag("FSVISIT"), flag("FRANC"), flag("NEWSLETTER"), flag("MODIF"), flag("XACQ"),
      flag("XDAACQ"), flag("XC1"), flag("XC2"), flag("XC3"), flag("XC4"), text("TIPANA", 15),
      text("GRUPPO_MRC", 15), text("CODICE_MRC", 15), text("TIPOCAT", 25), text("LINGUART"),
      flag("LEGGEP"), text("REPARTO", 50), text("SKYPEZOOM", 100), dateText("BIRTHDAY"),
      // A date and time of day, kept as "yyyy-MM-ddThh:mm:ss" text.
      text("OPERTIME", 19), text("CNSTGIORNESCL", 15), text("CNSTNOPRIMA", 15),
      text("CNSTNODOPO", 15), text("CNSTNOTE", 30)};
  return c;
}

}  // namespace

const QStringList& contactLists() {
  static const QStringList lists{QStringLiteral("tbXContacts"),    QStringLiteral("tbXSignallers"),
                                 QStringLiteral("tbXRetailers"),   QStringLiteral("tbXCustomers"),
                                 QStringLiteral("tbXEducational"), QStringLiteral("tbXOther"),
                                 QStringLiteral("tbXLocked"),      QStringLiteral("tbXContacts_2"),
                                 QStringLiteral("tbXContacts_3"),  QStringLiteral("tbXTemp"),
                                 QStringLiteral("tbXTempp")};
  return lists;
}

int listNumber(const QString& table) {
  const QString name = table.trimmed();
  for (int i = 0; i < contactLists().size(); ++i)
    if (contactLists().at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool isPlanTable(const QString& table) { return listNumber(table) >= 9; }

void registerSchema() {
  QList<TableDef> t;
  // The contact lists: the database gives each new contact its code, never one a deleted
  // contact had (the history of a deleted contact stays under its code).
  for (int i = 0; i < 9; ++i)
    t << table(QStringLiteral("CONTRATTI"), contactLists().at(i),
               QList<Column>{identity("CODICE")} + contactColumns(), {"CODICE"});
  // The plan tables: copies of contacts with the list they came from; the copied code repeats
  // (a contact of two lists, or copied twice), so the rows have a key of their own.
  for (int i = 9; i < 11; ++i)
    t << table(QStringLiteral("CONTRATTI"), contactLists().at(i),
               QList<Column>{identity("SQZ"), integer("CODICE")} + contactColumns() +
                   QList<Column>{integer("TIPOTAB"), integer("FORZORD"), text("FORZORD1", 3)},
               {"SQZ"});
  // The history of the contacts: a row belongs to the contact CODNOM of the list TIPOTAB.
  t << table(QStringLiteral("CONTRATTI"), QStringLiteral("tbXDati"),
             {identity("SQZ"), integer("TIPOTAB"), integer("CODNOM"), text("TIPOREC", 1),
              text("TIPO", 20), dateText("DATA"), unset("CODICE_AG"), text("DESCRIZION", 100)},
             {"SQZ"}, {Index{"ixXDatiContact", {"TIPOTAB", "CODNOM"}, false}});
  // The campaign statistics, one row per recipient and import; CODNOM is Null for a recipient
  // no contact of the list matched.
  t << table(QStringLiteral("CONTRATTI"), QStringLiteral("tbXXStatt"),
             {identity("SQZ"), integer("TIPOTAB"), unset("CODNOM"), text("STATNOM", 100),
              text("EMAIL", 100), text("STATUS", 20), number("OPENS"), number("CLICKS"),
              flag("CLICKED"), flag("UNSUB"), flag("SPAM"), flag("BLOCKED"), flag("HARD_BOUNCE"),
              dateText("DATE"), integer("FLAG")},
             {"SQZ"}, {Index{"ixXXStattContact", {"TIPOTAB", "CODNOM"}, false}});
  platform::db::schema::declare(t);
}

}  // namespace crm
