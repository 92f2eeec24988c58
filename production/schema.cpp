#include "production/schema.h"

#include "core/data/yeartables.h"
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
  // A launch also has its description, state (and its text) and delivery date, which the
  // production lookups list.
  t << table("PRODUZ", "tbLanc",
             {identity("CODLANC"), bigint("RIFCOMM"), bigint("NUMERO"), flag("CARCOMP"),
              text("DESCRLANC"), integer("STATO"), text("STATO1"), dateText("DATACONS")},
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
              number("TEMPUNIT_CC"), number("QUANT_SETUP"), number("COSTOCNS"), number("TEMPOCNS"),
              // The bill and work card a phase comes from, and its state.
              bigint("RIFDIST"), integer("CODSCHED"), integer("Stato")},
             {"SQZ"}, {Index{"ixLancfLaunch", {"CODLANC", "CODICE"}, false}});
  // The customer orders (RIFORD, their NUMERO_DOC) that a planning row and a production
  // launch's row (SQZ) were made for, in SQZ1 order, with the quantity for each; a planning
  // row also keeps how much of it was ordered from suppliers and how much launched.
  t << table("MOVIMENT", "tbTracc",
             {bigint("SQZ"), identity("SQZ1"), bigint("RIFORD"), number("QUANTITA"),
              number("QUANTITAF"), number("QUANTITAL")},
             {"SQZ1"}, {Index{"ixTraccSqz", {"SQZ"}, false}});
  t << table("MOVIMENT", "tbTraccLanc",
             {bigint("SQZ"), identity("SQZ1"), bigint("RIFORD"), number("QUANTITA")}, {"SQZ1"},
             {Index{"ixTraccLancSqz", {"SQZ"}, false}});
  // The pick-list rows of a job order of the year (NUMERO_DOC): the drawing and where its file
  // lies, the position and pieces, the stock article the part is made from or bought as, the
  // part's dimensions and weight, the quantities taken and fulfilled, its type and supplier
  // with the costs, up to four work centres (filled in order) with the time worked and the
  // cost accrued at each, and the row's state flags.
  {
    const auto yearTable = [](const QString& yy) {
      return yy.size() == 2 && yy.at(0).isDigit() && yy.at(1).isDigit();
    };
    QList<Column> c{bigint("NUMERO_DOC"),  identity("SQZ"),      text("CODICE1", 50),
                    text("RETE", 2),       text("PATHH", 255),   text("POSIZIONE", 3),
                    text("POSIZIONE1", 3), number("PEZZI"),      bigint("NUMERO"),
                    text("CODICE"),        text("NOTE", 50),     text("DESCRIZION", 50),
                    text("NOTE1"),         text("DISEGNATORE"),  number("AX"),
                    number("BX"),          number("CX"),         text("UNITA_MIS11", 10),
                    number("PESOSP"),      number("TARA"),       number("QUANTITA"),
                    number("QUANTITA1"),   text("UNITA_MIS1"),   number("UNITA_MIS2", "1"),
                    integer("CODICE_TLP"), integer("CODICE_CF"), text("CODICE11"),
                    number("PREZZ_ACQU"),  number("PREZZ_VEND"), number("PREZZ_ORIG"),
                    number("SCON_RICAR"),  number("SCONTO1"),    number("SCONTO2"),
                    flag("DIST")};
    numbered(c, QStringLiteral("CODCENTROC"), 1, 4, [](const QString& n) { return integer(n); });
    numbered(c, QStringLiteral("TEMPOCNS"), 1, 4, [](const QString& n) { return number(n); });
    numbered(c, QStringLiteral("COSTOCNS"), 1, 4, [](const QString& n) { return number(n); });
    for (const char* f : {"LAVORATO", "ELAB", "ELABROF", "MATACQ", "DISP", "ESCL", "STMPREC"})
      c << flag(QLatin1String(f));
    c << integer("RIFCOMM");
    t << table("COMMESSE", "tbLista{suffix}", c, {"SQZ"},
               {Index{QString(), {"NUMERO_DOC", "SQZ"}, false}}, yearTable);
    // The note record of a job order's product sheet (TIPO empty) or of a quote's ("P"): its
    // pieces per time unit and the product's unit price; the totals a quote's fulfilment
    // carries into the job order it makes.
    // A job order and a quote of the same number each have their own note row (TIPO "P" the
    // quote's), so the number alone is no key.
    t << table("COMMESSE", "tbListaNote{suffix}",
               {identity("SQZ"), bigint("NUMERO_DOC"), text("TIPO"), number("PEZZI"),
                number("PREZZ_PROD"), number("TOTXXX"), number("TOTLXXX"), number("TOTSXXX")},
               {"SQZ"}, {Index{QString(), {"NUMERO_DOC"}, false}}, yearTable);
    // The non-conformities opened in a year, by register number: when and from what they were
    // opened (document, job order, activity report, launch, work centre), their coded type,
    // gravity and priority texts, the treatment state, the counterparty and article, and the
    // cause, times and costs the register and its print keep.
    t << table("PRODUZ", "tbXNC{suffix}",
               {identity("NUMREG"),    dateText("DTAPERT"),    text("TIPONC"),
                text("GRAVIT"),        text("PRIORITA"),       integer("TIPONC1"),
                integer("TRATTNC"),    memo("NOTE"),           integer("CODICE_CF"),
                text("NOMINATIVO"),    bigint("RIFCOMM"),      integer("RIFCOMMANNO"),
                integer("CODCENTROC"), integer("CODICE_OPER"), bigint("CODLANC"),
                text("CODICE"),        text("DESCRIZION"),     flag("FLAGALERT"),
                integer("CODICENC"),   integer("CODICECAUS"),  number("TEMPORIS"),
                number("COSTORIS"),    number("COSTOMATRIS"),  number("COSTOFISSO"),
                number("COSTO")},
               {"NUMREG"}, {}, yearTable);
  }
  // The batches a production sheet names, by code.
  t << table("VARIE", "tbLotti", {identity("CODICE"), text("XXX", 30)}, {"CODICE"});
  platform::db::schema::declare(t);
  core::registerYearFamilies({{QStringLiteral("COMMESSE"), QStringLiteral("tbLista{suffix}")},
                              {QStringLiteral("COMMESSE"), QStringLiteral("tbListaNote{suffix}")},
                              {QStringLiteral("PRODUZ"), QStringLiteral("tbXNC{suffix}")}});
}

}  // namespace production
