#include "production/schema.h"

#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"

namespace production {

void registerSchema() {
  using namespace docengine::columns;
  QList<TableDef> t;
  // The work cards: a card's code (the CODSCH of the bills that use it), its description, its
  // fixed cost and the date of the last roll-up that used it.
  t << table("ARTICOLI", "tbFas",
             {identity("CODICE"), text("DESCRIZION"), number("COSTFISS"), dateText("DATAU")},
             {"CODICE"});
  // The tasks of a card, in SQZ order (ORD when the bill asks for it): the work centre and the
  // number of its kind of work, the run and set-up quantities per unit of the article in the
  // task's unit, the unit cost and the flag copied into job-order labour rows.
  t << table(
      "ARTICOLI", "tbFass",
      {integer("CODICE"), identity("SQZ"), integer("ORD"), integer("CODICE_CC"),
       integer("NUMLAV_CC"), text("DESCRIZ_CC"), text("UNITA_MIS1"), number("QUANT_CC"),
       number("QUANT_SETUP"), number("COSTUNIT_CC"), text("FI")},
      {"SQZ"},
      {Index{"ixFassCard", {"CODICE", "SQZ"}, false}, Index{"ixFassCentre", {"CODICE_CC"}, false}});
  // The production loads of a document (NUMERO), open while RUNDOC is 0, with their batch and
  // loading date; their rows name the article, its code and quantity as the article selection
  // writes them (ELAB 1 for a row it added).
  t << table(
      "ARTICOLI", "tbCarP",
      {identity("CODICE"), bigint("NUMERO"), flag("RUNDOC"), text("LOTTO"), dateText("DATACAR")},
      {"CODICE"}, {Index{"ixCarPDocument", {"NUMERO"}, false}});
  t << table(
      "ARTICOLI", "tbCarPP",
      {identity("SQZ"), bigint("CODICE"), integer("NUMERO"), text("CODICED"), text("DESCRIZION"),
       number("QUANTITA"), text("VAR"), text("VAR1"), flag("ELAB"), dateText("DATACONS")},
      {"SQZ"}, {Index{"ixCarPPLoad", {"CODICE"}, false}});
  // The production launches: a launch of a job order (RIFCOMM) or another document (NUMERO),
  // whose commitments count while CARCOMP is 0; its rows with their quantities, and its phases
  // per article with the planned and the actual cost and time.
  t << table("PRODUZ", "tbLanc",
             {identity("CODLANC"), bigint("RIFCOMM"), bigint("NUMERO"), flag("CARCOMP")},
             {"CODLANC"});
  // A launch row of a job order carries TIPO 'C', the job order's key (RIFCOMM) and the date of
  // the job order it comes from (DATADOC, whose last two digits give its year).
  t << table("PRODUZ", "tbLancc",
             {identity("SQZ"), bigint("CODLANC"), number("QUANTITA"), text("TIPO", 1),
              bigint("RIFCOMM"), dateText("DATADOC")},
             {"SQZ"}, {Index{"ixLanccLaunch", {"CODLANC"}, false}});
  t << table("PRODUZ", "tbLancf",
             {identity("SQZ"), bigint("CODLANC"), text("CODICE"), integer("CODICE_CC"),
              text("DESCRIZ_CC"), integer("NUMLAV_CC"), text("UNITA_MIS1"), number("COSTUNIT_CC"),
              number("TEMPUNIT_CC"), number("QUANT_SETUP"), number("COSTOCNS"), number("TEMPOCNS")},
             {"SQZ"}, {Index{"ixLancfLaunch", {"CODLANC", "CODICE"}, false}});
  platform::db::schema::declare(t);
}

}  // namespace production
