#include "docengine/schema.h"

#include <QSqlQuery>
#include <functional>
#include <stdexcept>

#include "core/data/yeartables.h"
#include "docengine/documents.h"
#include "docengine/neighbours.h"
#include "docengine/numbering.h"
#include "docengine/paymenttables.h"
#include "docengine/schemacolumns.h"
#include "platform/db/connection.h"

namespace docengine {

namespace {

using platform::db::schema::ColType;
using platform::db::schema::Column;
using platform::db::schema::Index;
using platform::db::schema::TableDef;
using namespace columns;

bool allDigits(const QString& s) {
  for (const QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return !s.isEmpty();
}

// The suffixes of the families: the working year's two digits; a deposit's code (2 and up:
// code 1 is the main deposit, whose tables have no suffix); a delivery-note book code (any
// letters and digits, none for the main book) followed by the year.
const SuffixRule kYear = [](const QString& s) { return s.size() == 2 && allDigits(s); };
const SuffixRule kDeposit = [](const QString& s) {
  return allDigits(s) && s.at(0) != u'0' && s != QLatin1String("1");
};
const SuffixRule kBookYear = [](const QString& s) {
  return s.size() >= 2 && allDigits(s.right(2));
};

// A header table and its row table: "tbMov" + middle and "tbMovv" + middle, where middle
// holds the kind letters and, for per-year families, the "{suffix}" of the year (or of the
// book and year of a delivery note).
QList<TableDef> documentPair(const QString& family, const QString& middle,
                             const SuffixRule& rule = kYear, bool textNumber = false) {
  const QString head = QStringLiteral("tbMov") + middle;
  QList<Column> headCols = headerColumns();
  // The order and quote tables keep their visible number as text: a number may carry a prefix
  // of letters in front of its digits ("AB45"), which the numbering reads past.
  if (textNumber)
    for (Column& c : headCols)
      if (c.name == QLatin1String("NUMERO")) c = text("NUMERO", 20);
  const QString rows = QStringLiteral("tbMovv") + middle;
  // Index names carry the concrete table name, so every year and book gets its own.
  return {
      table(family, head, headCols, {"NUMERO_DOC"},
            {Index{QString(), {"NUMERO", "NUMEROBIS"}, false},
             Index{QString(), {"CODICE_CAUS", "FATTFORN"}, false}},
            rule),
      table(family, rows, rowColumns(), {"SQZ"},
            {Index{QString(), {"NUMERO_DOC", "SQZ"}, false}, Index{QString(), {"NUMERO"}, false}},
            rule)};
}

// What an activity report keeps besides the document shape: its operator, the ticket, call and
// job order it belongs to, its contract category and billing notes, the invoice-to customer,
// and its three intervention periods (date, start and end, hours, travel) with the costs that
// its totals add. The hourly rate, the travel cost and the costs' switch CALCTOT have no
// default: a report made from a contract without them leaves them empty, and an empty one
// means something of its own to the totals.
void activityColumns(QList<Column>& c) {
  for (Column& col : c)
    if (col.name == QLatin1String("COSTOORA") || col.name == QLatin1String("COSTOTRASF"))
      col.defaultSql.clear();
  c << text("OPERATORE", 15) << text("REQNUM", 10) << integer("RIFCHIAM") << integer("RIFCOMM")
    << text("RIFCOMMANN", 4) << text("TIPOF0") << memo("ANNOTAZ1") << integer("CODICE_CFF")
    << text("NOMIN_CFF");
  for (const char* n : {"1", "2", "3"}) {
    c << dateText(QStringLiteral("DATAINT") + QLatin1String(n))
      << text(QStringLiteral("OREDAL") + QLatin1String(n), 30)
      << text(QStringLiteral("OREAL") + QLatin1String(n), 30)
      << number(QStringLiteral("TOTORE") + QLatin1String(n))
      << flag(QStringLiteral("TRASF") + QLatin1String(n));
  }
  c << number("COSTOFIX") << Column{"CALCTOT", ColType::Integer, 0, QString(), false}
    << number("ORE");
}

QList<TableDef> documentTables() {
  QList<TableDef> out;
  for (const DocKind& k : docKinds()) {
    // Activity reports share the shape but belong to the activities' own catalog and schema.
    if (k.database == QLatin1String("CONTRATTI")) continue;
    // The main book of the delivery notes is declared with the other books below.
    if (k.letters.isEmpty()) continue;
    const QString middle = k.letters + (k.perYear ? QStringLiteral("{suffix}") : QString());
    bool seen = false;  // the order confirmation shares the customer orders' tables
    for (const TableDef& t : out)
      if (t.family == k.database && t.name == QStringLiteral("tbMov") + middle) seen = true;
    if (!seen) out << documentPair(k.database, middle, kYear, !k.perYear);
  }
  // Delivery notes: book code and year ("tbMov25", "tbMovB25"); receiving delivery notes.
  out << documentPair(QStringLiteral("BOLLE"), QStringLiteral("{suffix}"), kBookYear);
  out << documentPair(QStringLiteral("BOLLE"), QStringLiteral("Car{suffix}"));
  // The delivery-note books of a year: a book's tables exist once it is listed here.
  out << table(QStringLiteral("BOLLE"), "tbBol{suffix}", {text("CODICE", 10), text("TIPO")},
               {"CODICE"}, {}, kYear);
  // The visible numbers given out per table, working year and series: orders and quotes
  // (MOVIMENT) and service calls (CONTRATTI); in the invoices', delivery notes' and job orders'
  // catalogs (FATTURE, BOLLE, COMMESSE) the rows that a document's transaction locks while it
  // takes its number.
  for (const char* f : {"MOVIMENT", "CONTRATTI", "FATTURE", "BOLLE", "COMMESSE"})
    out << table(QLatin1String(f), numberReservationTable(),
                 {text("TABELLA", 40), text("ANNO", 2), text("SERIE", 10), integer("ULTIMO")},
                 {"TABELLA", "ANNO", "SERIE"});
  // Warehouse movements, the fiscal-warehouse movements among them (FATTFORN, text without a
  // length, keeps a source document's whole key).
  out << documentPair(QStringLiteral("MOVIMENT"), QStringLiteral("{suffix}"));
  // Rows tied to a document row by its SQZ: the customer orders a supplier-order row serves
  // (SQZ1 their own key and order, RIFORD the customer order's NUMERO_DOC), and the notes of
  // the items of the special lists of job orders.
  // Supplier orders and requests for offers alike: a row's SQZ owns its traceability rows,
  // with a short note each.
  for (const char* kind : {"OF", "RC"})
    out << table(
        QStringLiteral("MOVIMENT"), QStringLiteral("tbTraccOrd") + QLatin1String(kind),
        {bigint("SQZ"), identity("SQZ1"), bigint("RIFORD"), number("QUANTITA"), text("NOTE", 25)},
        {"SQZ1"},
        {Index{QStringLiteral("ixTraccOrd") + QLatin1String(kind) + QStringLiteral("Sqz"),
               {"SQZ"},
               false}});
  // The customer orders a planning proposal (tbOrdForn) serves: the proposal's SQZ, the
  // planning it belongs to and the customer order (RIFORD, its NUMERO_DOC) with the quantity
  // for it; a supplier order made from the proposal carries them over to tbTraccOrdOF.
  out << table(
      QStringLiteral("MOVIMENT"), QStringLiteral("tbTracc1"),
      {bigint("SQZ"), identity("SQZ1"), integer("CODPIAN"), bigint("RIFORD"), number("QUANTITA")},
      {"SQZ1"},
      {Index{QStringLiteral("ixTracc1Sqz"), {"SQZ"}, false},
       Index{QStringLiteral("ixTracc1CodPian"), {"CODPIAN"}, false}});
  // The activity reports of a year (CONTRATTI), in the shape of the other documents: the
  // deletion by range reads their heads and deletes their rows. A report names the contract
  // it was made for (NUMERO_DOC1), whose deletion takes the report with it, and its call type
  // and cause (CODICETC, CODICECC), which its printed module reads.
  QList<TableDef> activities =
      documentPair(QStringLiteral("CONTRATTI"), QStringLiteral("{suffix}"));
  activities.first().columns << integer("NUMERO_DOC1") << integer("CODICETC")
                             << integer("CODICECC");
  activities.first().indexes << Index{QString(), {"NUMERO_DOC1"}, false};
  activityColumns(activities.first().columns);
  out << activities;
  // The customers' loyalty cards (CLIENTI), deleted by range by their key; a card carries its
  // customer's code and name.
  // Its number, promotion, dates of issue and validity, the promotion's rules and the
  // customer's points.
  out << table(QStringLiteral("CLIENTI"), "tbTess",
               {identity("SQZ"), integer("CODICE"), text("NOMINATIVO"), text("NUMTESS", 15),
                text("CODPROM"), dateText("DATA"), dateText("DATADAL"), dateText("DATAAL"),
                text("DESCRIZION"), integer("TIPOPROM"), integer("PUNTITOT"), integer("PUNTICON"),
                number("CONTRIB"), integer("ASSNPUNTI"), number("ASSNPUNTIOGN"),
                integer("TOTPUNTI"), integer("TOTPUNTIUT"), integer("TOTPUNTIPR")},
               {"SQZ"}, {Index{"ixTessCodice", {"CODICE"}, false}});
  out << table(QStringLiteral("COMMESSE"), "tbListtNote",
               {identity("ID"), bigint("SQZ"), memo("NOTE")}, {"ID"},
               {Index{"ixListtNoteSqz", {"SQZ"}, false}});
  return out;
}

QList<TableDef> stockTables() {
  const QString f = stockDatabase();
  QList<TableDef> out;
  QList<Column> totals{integer("NUMERO"),     number("QUANTITA"), number("ORDINATO"),
                       number("IMPEGNATO"),   number("QTAPROD"),  dateText("DATA_ULTCR"),
                       dateText("DATA_ULTSC")};
  // The currency factor and price of the deposit's last load.
  totals << number("VALUTA", "1") << number("PREZZ_VEN1");
  // Main deposit without suffix, the other deposits with theirs ("tbArt2").
  out << table(f, "tbArt", totals, {"NUMERO"}, {});
  out << table(f, "tbArt{suffix}", totals, {"NUMERO"}, {}, kDeposit);

  const QList<Column> parcels{identity("SQZ"),       integer("NUMERO"),    text("VAR"),
                              text("VAR1"),          integer("CODICE_CF"), number("PREZZ_ACQU"),
                              number("VALUTA", "1"), text("UNITA_MIS1"),   number("QUANTITA"),
                              number("ORDINATO"),    number("IMPEGNATO"),  dateText("DATA")};
  const QList<Index> parcelIndexes{Index{QString(), {"NUMERO", "VAR", "VAR1"}, false}};
  out << table(f, "tbSituaz", parcels, {"SQZ"}, parcelIndexes);
  out << table(f, "tbSituaz{suffix}", parcels, {"SQZ"}, parcelIndexes, kDeposit);

  // Dated commitments and orders per parcel and document, for all deposits (RIFMAG is the
  // deposit suffix). DATA is a date and time kept as ISO text "yyyy-MM-ddThh:mm:ss", so it
  // sorts and compares as text on both backends. ID is the row's own key.
  out << table(f, "tbSituaz0",
               {identity("ID"), text("RIFMAG", 10), integer("NUMERO"), bigint("SQZ"),
                text("TIPO", 1), bigint("RIFORD"), text("DATA", 19), number("QUANTITA")},
               {"ID"},
               {Index{"ixSituaz0Parcel", {"RIFMAG", "SQZ"}, false},
                Index{"ixSituaz0Doc", {"RIFORD", "TIPO"}, false}});
  return out;
}

// The prices at which each article was last sold to each customer, newest first by SQZ (a
// new row always gets a larger key; a rewrite keeps its row's place), at most five rows per
// customer and article. DATA is the sale date as "dd-mm-yy".
QList<TableDef> lastPriceTables() {
  const QList<Column> cols{
      identity("SQZ"),        integer("NUMERO"),      integer("CODICE_CF"), number("PREZZ_LIST"),
      number("SCON_RICAR"),   number("SCONTO1"),      number("SCONTO2"),    number("FATMLT1", "1"),
      number("FATMLT2", "1"), number("FATMLT3", "1"), number("PREZZ_VEND"), number("PREZZ_ORIG"),
      flag("RICARSCON"),      text("DATA", 8),        number("QUANTITA"),   text("TIPODOC", 10),
      text("NUMDOC", 20),     integer("CODICE_PAG"),  text("VALUTA", 10),   number("CAMBIO", "1"),
      text("CODICE1"),        text("NOTE"),           text("VAR"),          text("VAR1"),
      text("OPERATORE")};
  return {table(stockDatabase(), "tbUltVend", cols, {"SQZ"},
                {Index{"ixUltVendArticle", {"CODICE_CF", "NUMERO"}, false}})};
}

// Appends the columns of `more` that `cols` does not hold yet.
void appendMissing(QList<Column>& cols, const QList<Column>& more) {
  for (const Column& m : more) {
    bool known = false;
    for (const Column& c : cols) known = known || c.name.compare(m.name, Qt::CaseInsensitive) == 0;
    if (!known) cols << m;
  }
}

// The job orders (tbCom + yy, rows tbComm + yy) and the job-order quotes (tbPrv + yy, rows
// tbPrvv + yy) of a year in COMMESSE, in the shape of the other documents: conversions, the
// row search, the row dialogs and the prints treat them as documents. Besides, a job order
// keeps its description, the product it makes and its quantity, when work starts, the
// customer order it comes from and its destination; its rows keep the second and third
// quantities, purchase and sale prices, consumption times and costs, the articles worked and
// the working times of the planning.
QList<TableDef> jobOrderTables() {
  QList<Column> head = headerColumns();
  // A job order or quote made from a service call keeps the call's description (ANNOTAZ2); one
  // made from a commercial-area contact names its operator and keeps the contact's web and
  // e-mail addresses there.
  appendMissing(head, {text("DESCRIZIONE"), dateText("DATAINIZLAV"), text("CODDES"),
                       memo("ANNOTAZ2"), integer("NUMERO_DOC1"), text("OPERATORE", 15)});
  // The exclusion flag (an excluded job order is searched only on request), the job order's
  // type (a code of tbTipoCh), which chooses its special list; the product's
  // serial number, manual and the three quality references it is searched by.
  appendMissing(head, {flag("ESCL"), integer("CODICE_TC"), text("MATRICOLA", 20),
                       text("MANUALE", 20), text("ISO1"), text("ISO2"), text("ISO3")});
  // The job order's own record and series kept at creation, the customer's order reference
  // (free text) and date, the three approvals, the ticket it answers, the quote's notes, the
  // product's technical data and the end of work.
  appendMissing(head,
                {bigint("RIFCOMM"),  text("RIFCOMMBIS", 10), text("RIFORD"),     dateText("DATARO"),
                 flag("VISTOP"),     flag("VISTOC"),         flag("VISTOD"),     text("REQNUM", 10),
                 memo("ANNOTAZ1"),   memo("NOTEPROD"),       text("SCHEMA1"),    text("SCHEMA2"),
                 dateText("DATASP"), text("CODMP"),          text("CNC0"),       text("CNC01"),
                 text("CNC02"),      dateText("DATAFINLAV"), number("RICARICO"), flag("CALCOF")});
  // What was invoiced of a job order already, its progress and the date of that progress.
  appendMissing(head, {number("GIAFATT"), number("AVANZ"), dateText("AVANZAL")});
  // The various data: the production launch referred to, the call type, the serial data and
  // the quality references.
  appendMissing(head, {text("RIFLANCIO", 15), integer("CODICE_TC"), text("MATRICOLA", 20),
                       text("MANUALE", 20), text("ISO1", 30), text("ISO2", 30), text("ISO3", 30)});
  QList<Column> rows = rowColumns();
  appendMissing(
      rows, {number("QUANTITA1"), number("QUANTITA2"), number("PREZZ_ACQU"), number("PREZZ_VEND"),
             number("CODICE_IVA"), number("COSTOCNS"), number("QTAARTLAV"), text("DATAINIZ", 8),
             text("ORAINIZ", 5), text("DATAFIN", 8), text("ORAFIN", 5)});
  QList<TableDef> out;
  for (const auto& [h, r] : {std::pair{"tbCom{suffix}", "tbComm{suffix}"},
                             std::pair{"tbPrv{suffix}", "tbPrvv{suffix}"}}) {
    out << table(QStringLiteral("COMMESSE"), QLatin1String(h), head, {"NUMERO_DOC"},
                 {Index{QString(), {"NUMERO", "NUMEROBIS"}, false}}, kYear);
    out << table(QStringLiteral("COMMESSE"), QLatin1String(r), rows, {"SQZ"},
                 {Index{QString(), {"NUMERO_DOC", "SQZ"}, false}}, kYear);
  }
  return out;
}

// The attached documents of the records of a catalog (tbDocc), of the job orders of a year
// (tbDocc + yy) and of the delivery notes of a book and year (tbDocc + book + yy, made with the
// book's document tables); SQZ is the key the database assigns. Deleting documents deletes
// their attachments.
QList<TableDef> attachmentTables() {
  const QList<Column> cols{identity("SQZ"),         text("TIPOSQL", 10),  integer("NUMERO_DOC"),
                           text("NUMERO_DOC1", 20), text("TIPODOC", 50),  text("RETE", 2),
                           text("PATHH", 255),      dateText("DATARIF1"), integer("CODICEDOC"),
                           integer("CODICE_CF"),    text("CNC", 2),       integer("RIFSP"),
                           integer("RIFOCF"),       text("NOTE", 20),     integer("CODRIF1"),
                           text("CODRIF2", 10),     text("POSIZIONE", 3), flag("RUN")};
  QList<TableDef> out;
  for (const char* family : {"ARTICOLI", "MOVIMENT", "CLIENTI", "CONTRATTI", "COMMESSE"})
    out << table(QLatin1String(family), QStringLiteral("tbDocc"), cols, {"SQZ"});
  out << table(QStringLiteral("COMMESSE"), QStringLiteral("tbDocc{suffix}"), cols, {"SQZ"}, {},
               kYear);
  out << table(QStringLiteral("BOLLE"), QStringLiteral("tbDocc{suffix}"), cols, {"SQZ"}, {},
               kBookYear);
  // The files of deleted attachment rows still to remove (docengine/attachmentfiles.h): the
  // file, the attachment table and PATHH of the row that named it, and when it was deleted.
  const QList<Column> files{identity("SQZ"), text("FILE", 255), text("TABELLA", 40),
                            text("PATHH", 255), text("DAL", 19)};
  for (const char* family : {"ARTICOLI", "MOVIMENT", "CLIENTI", "CONTRATTI", "COMMESSE", "BOLLE"})
    out << table(QLatin1String(family), QStringLiteral("tbDoccCanc"), files, {"SQZ"});
  return out;
}

// The service calls of a year (tbChiam + yy in CONTRATTI), keyed by the SQZ the database
// gives: the contract a call belongs to (NUMERO_DOC), its visible number (a text, numbered by
// its leading digits), the dates opened, closed and planned, the request and the solution, its
// coded states (stored as the texts of the user's language), the operator, type, cause and
// ticket it has, its times, duration and costing, the custom fields and the scheduler's mark.
// The mandates window lists them with their contract; a ticket links a call by its SQZ and
// copies its total TOTXXX.
QList<TableDef> serviceCallTables() {
  QList<Column> c{
      identity("SQZ"),        integer("NUMERO_DOC"), text("NUMERO", 15),  dateText("DATA"),
      dateText("DATA1"),      dateText("DATA2"),     text("PERS_RIF"),    memo("DESCRIZION"),
      memo("DESCRIZION1"),    text("GRAVIT"),        text("PRIORITA"),    text("PREVISTO"),
      text("EVASO"),          text("ESITO"),         flag("RUNDOC"),      integer("CODICE_OP"),
      text("OPERATORE", 20),  integer("CODICETC"),   integer("CODICECC"), text("TIPOLOG"),
      text("REQNUM", 10),     text("RMA", 15),       text("OREDAL1", 30), text("OREAL1", 30),
      number("DURATA"),       flag("FORZAVAL"),      flag("OREMINFATT"),  number("TEMPORIS"),
      number("COSTORIS"),     number("COSTOMATRIS"), number("COSTOFIX"),  number("TOTXXX"),
      integer("NUMDEC", "2"), flag("STMPTOTCAL"),    flag("CNF")};
  numbered(c, "TST", 1, 3, [](const QString& n) { return text(n); });
  numbered(c, "NUM", 1, 3, [](const QString& n) { return number(n); });
  numbered(c, "SN", 1, 6, [](const QString& n) { return flag(n); });
  return {table(QStringLiteral("CONTRATTI"), QStringLiteral("tbChiam{suffix}"), c, {"SQZ"},
                {Index{QString(), {"NUMERO_DOC"}, false}}, kYear)};
}

bool declared = false;

}  // namespace

QList<Column> headerColumns() {
  QList<Column> c{
      identity("NUMERO_DOC"), integer("NUMERO"), text("NUMEROBIS", 10), dateText("DATA"),
      dateText("DATACONS"), integer("CODICE_CF"), text("NOMIN_CF"), text("INDIRIZ_CF"),
      text("LOCALIT_CF"), text("PROVINC_CF", 5), text("CAP_CF", 10), text("PARTIVA_CF", 20),
      // Null and 0 both mean the main deposit: no default, so a null stays null.
      Column{"DEPOSITO", ColType::Integer, 0, QString(), false}, integer("CODICE_CAUS"),
      text("DESC_CAUS"), text("TIPO_CAUS", 1), text("CLFR_CAUS", 1), flag("CNT"), text("FATTFORN"),
      flag("FISCMG"), flag("NOMOVMAG"), integer("RUNDOC"), text("EVASO"), text("PREZZ_LIST"),
      flag("RICARSCON"), text("CODICE_MRC"), text("GRUPPO_MRC"), integer("CODICE_PAG"),
      integer("ALIQCOD"), number("PERC_IVA"), number("PERC_IND"), text("ALIQIVA", 30),
      flag("FORZALIQ"), text("VALUTA"), number("CAMBIO", "1"), integer("NUMDEC", "2"),
      number("SCONTO1"), number("SCONTO"), number("FATTMAGG"), number("BOLLI"), number("INCASSO"),
      number("VARIE"), number("SPEDIZ"), number("IMBALLO"), number("TOTXXX1"), number("TOTXXX"),
      number("TOTIVA"), number("TOTIND"), number("TOTOMAG"), number("TOTACQ"), number("TOTLXXX"),
      number("TOTCONAI"), number("TOTIVACONAI"), flag("SOGGCONAI"), number("ESENCONAI"),
      flag("RITENUTA"), flag("COLLPES1"), text("NUMCOLLI"), number("COLLPES"), text("PESO"),
      text("TARA"), text("VETTORE1", 80), text("VETTORE2", 80), text("VETTORE3", 80), memo("NOTE"),
      number("MATLAVCOST"), number("CALCQTA1"), number("QTAPROD"), number("PREVCONS"),
      number("COSTOMEDIO"), number("COSTIVARI"), text("RIFVSOFF")};
  // Payment schedule and open items.
  numbered(c, "SCADTOT", 1, 5, [](const QString& n) { return number(n); });
  numbered(c, "SCADDAT", 1, 5, [](const QString& n) { return dateText(n); });
  c << text("TIPO") << number("PCPART") << flag("AUTOFATT") << text("NUMDOC") << number("ACCONTO")
    << number("ABBUONO") << number("CAPARRA") << flag("ESTERO") << flag("CEE") << text("BANCAINC")
    << number("RITACC") << number("RITIMP") << number("ENASARCO") << number("INTEGRAT")
    << integer("CODICE_AG") << integer("CODICE_AG1");
  // Posting to the journal: the registration date, the VAT protocol the posting gives back,
  // the pro-forma mark, the withholding kind and the supplier's own document reference.
  c << dateText("DATAREG") << integer("NUMEROPROT") << flag("PREFATTURA") << text("TIPOCAUSRIT")
    << text("NUMEROFF") << dateText("DATAFF");
  // Conversion of documents.
  c << integer("TIPOBENI") << text("MEZZOTRASP") << text("AUTISTA") << number("FATMLT")
    << flag("RUNCOMM") << text("RIFNSOFF") << text("RIFNSORD") << number("TOTALEPAG")
    << number("SCONTOVAL") << text("RIFERIM");
  // The other parties (destination "1", loader or second destination "2"), the print
  // language, the transport start and what a printed module reads besides.
  for (const char* s : {"1", "2"})
    for (const char* n : {"CODICE_CF", "NOMIN_CF", "INDIRIZ_CF", "CAP_CF", "LOCALIT_CF",
                          "PROVINC_CF", "PARTIVA_CF"}) {
      const QString name = QLatin1String(n) + QLatin1String(s);
      c << (name.startsWith(QLatin1String("CODICE")) ? integer(name) : text(name));
    }
  c << text("CF_CAUS", 1) << flag("SEDEALTRA") << text("LINGUART") << flag("NOSTAMPASCAD")
    << dateText("DATA3") << text("ORA3", 5) << flag("CORRISPETT") << number("PREVENTIVO");
  // What a picked counterparty gives the header besides: last seller, delivery terms,
  // contact, bank, origin, causals of the intra-EU and withholding declarations, hourly
  // costs, and whether the second block is the administrative seat.
  c << integer("ULTVEND") << text("RESA") << text("GARANZIA") << text("TRASPMEZZ") << text("PORTO")
    << text("VAR1") << text("PERS_RIF") << text("FAX") << text("TELEFONO") << text("SPEDIZIONE")
    << text("ABI", 5) << text("CAB", 5) << text("NAZIONE") << text("ZONA") << flag("GESTPART")
    << text("ANNOTAZ") << integer("CODCAUSINT") << text("CODCAUSRIT") << number("COSTOORA")
    << number("COSTOTRASF") << integer("OREMINFATT") << flag("SEDEAMM");
  // The header dialogs: delivery times and validity of the transport data, the free fields
  // and the product of the custom fields.
  c << text("TEMPICONS") << text("VALIDITA");
  // The customer's loyalty card the document is made on.
  c << text("NUMTESS", 15);
  numbered(c, "TST", 1, 3, [](const QString& n) { return text(n); });
  numbered(c, "NUM", 1, 3, [](const QString& n) { return number(n); });
  numbered(c, "SN", 1, 6, [](const QString& n) { return flag(n); });
  c << text("CODPROD") << text("SIGLA") << text("DESPROD") << integer("NUMPROD");
  // The accounting causal, the value-only stock flag of requests for offers, the deposit's
  // date, the conformity code, the customer's delivery-note reference and the second note
  // line, edited on the header dialogs.
  c << integer("NUMCAUS") << flag("INSVALART") << dateText("DATACAP") << text("CNC", 10)
    << text("RIFVSDDT") << text("NOTE1");
  // The address dialog: the job order's locked second name line and the second party's
  // telephone.
  c << text("NOMIN_CF0") << text("TELEFONO_CF2");
  // The telephone or fax of an order or quote, which a fulfilment copies into the order it
  // makes.
  c << text("FAX1");
  return c;
}

QList<Column> rowColumns() {
  QList<Column> c{bigint("NUMERO_DOC"),
                  identity("SQZ"),
                  text("TIPO", 1),
                  integer("NUMERO"),
                  text("CODICE"),
                  text("CODICE1"),
                  text("DESCRIZION"),
                  text("UNITA_MIS1"),
                  number("UNITA_MIS2"),
                  number("QUANTITA"),
                  number("QUANTITA1"),
                  number("QUANTITA2"),
                  number("QUANTITA3"),
                  number("QTA_SCAR"),
                  number("PREZZ_ACQU"),
                  number("VALUTA", "1"),
                  number("SCON_RICAR"),
                  number("SCONTO1"),
                  number("SCONTO2"),
                  number("FATMLT1", "1"),
                  number("FATMLT2", "1"),
                  number("FATMLT3", "1"),
                  number("PREZZ_VEND"),
                  number("PREZZ_SCONT"),
                  number("PREZZ_IVATO"),
                  number("PREZZ_SCRC"),
                  number("PREZZ_ORIG"),
                  number("PCPART"),
                  number("COSTOCNS"),
                  number("QTAARTLAV"),
                  number("CODICE_IVA"),
                  integer("ALIQCOD"),
                  number("PERC_IND"),
                  flag("OMAG"),
                  flag("ESCL"),
                  flag("ELAB"),
                  flag("ELABROF"),
                  flag("RUN"),
                  text("VAR"),
                  text("VAR1"),
                  text("VX00")};
  // Variant values; VX10 is the electronic-invoice note mark.
  numbered(c, "VX", 1, 9, [](const QString& n) { return text(n); });
  c << integer("VX10") << text("CODDS") << text("CODDSSP") << text("CODDSVR")
    << dateText("DATACONS") << number("COLLPES") << number("PESONETTO") << number("CONTRIBCONAI")
    << number("QUANTITACONAI") << number("PREZZ_CONAI") << memo("NOTE") << text("NOTE10")
    << integer("CODICE_CF") << text("DDT_NUMDOC") << text("DDT_DATA");
  // Conversion of documents: parcel tie, references, production and job-order data.
  c << number("QTA_SCARTOT") << bigint("SQZART") << bigint("RIFOCF") << text("REVV")
    << text("NOMENCL") << text("CODICE_CAT") << text("TIPP") << text("LISTT") << flag("NOPROV")
    << text("NOTE1") << text("NOTE2") << text("NOTE11") << text("NOTE20") << text("NOTE21")
    << text("SAL") << dateText("DATA") << integer("CODICE_OPER") << text("CODCENTRO")
    << integer("NUMLAV") << text("FI") << bigint("RIFOF") << integer("POSIZIONE") << bigint("RIFSP")
    << text("RIFSQZ") << integer("STATO") << number("TARA") << number("TEMPOCNS") << flag("NOFATT")
    << text("DIST") << number("PEZZI") << number("AX") << number("BX") << number("CX")
    << text("CODICE11") << integer("CARICOPROD") << flag("SQZ1");
  // The row dialogs: the return authorisation of an activity-report row, the row's state in a
  // changed order, the production load of a supplier-order row, the sent-to-server mark of a
  // job-order row, and the analytic account of a labour row (account, its type, cost type,
  // the detail of the cost type and the cost or revenue centre).
  c << text("RMA") << text("ACTN") << flag("CARPROD") << flag("SENDD") << text("CODCONTO")
    << text("TIPOCONTO") << text("TIPOCOSTO") << text("SPECIFCOSTO") << integer("CODCENTROC");
  // The work state of a customer-order or supplier-order row.
  c << text("STATOLAV");
  return c;
}

void registerSchema() {
  namespace schema = platform::db::schema;
  // Declared once per process; again only when the registry was emptied meanwhile.
  if (declared && schema::find(QStringLiteral("tbSituaz0"), stockDatabase())) return;
  schema::declare(documentTables());
  schema::declare(stockTables());
  schema::declare(lastPriceTables());
  schema::declare(jobOrderTables());
  schema::declare(serviceCallTables());
  schema::declare(attachmentTables());
  registerNeighbourTables();
  registerPaymentTables();
  declared = true;
}

void registerYearTables() {
  using core::YearFamily;
  using core::YearSuffix;
  QList<YearFamily> out;
  auto pair = [&out](const QString& catalog, const QString& middle, YearSuffix suffix) {
    for (const char* base : {"tbMov", "tbMovv"})
      out << YearFamily{catalog, QLatin1String(base) + middle, suffix};
  };
  // The invoices' kinds of a year; the activity reports belong to the activities' area.
  for (const DocKind& k : docKinds())
    if (k.perYear && !k.letters.isEmpty() && k.database != QLatin1String("CONTRATTI"))
      pair(k.database, k.letters + QStringLiteral("{suffix}"), YearSuffix::Year);
  // The main delivery-note book of the year with its attachments and the year's list of books;
  // the receiving notes; the warehouse movements.
  pair(QStringLiteral("BOLLE"), QStringLiteral("{suffix}"), YearSuffix::BookAndYear);
  out << YearFamily{QStringLiteral("BOLLE"), QStringLiteral("tbDocc{suffix}"),
                    YearSuffix::BookAndYear};
  out << YearFamily{QStringLiteral("BOLLE"), QStringLiteral("tbBol{suffix}")};
  pair(QStringLiteral("BOLLE"), QStringLiteral("Car{suffix}"), YearSuffix::Year);
  pair(QStringLiteral("MOVIMENT"), QStringLiteral("{suffix}"), YearSuffix::Year);
  // The job orders and their quotes of a year, with the job orders' attachments.
  for (const char* t :
       {"tbCom{suffix}", "tbComm{suffix}", "tbPrv{suffix}", "tbPrvv{suffix}", "tbDocc{suffix}"})
    out << YearFamily{QStringLiteral("COMMESSE"), QLatin1String(t)};
  core::registerYearFamilies(out);
}

}  // namespace docengine

namespace docengine {

QStringList deliveryBooks(platform::db::Connection& bolle, const QString& yy) {
  const QString books = deliveryBooksTable(yy);
  platform::db::schema::ensureTable(bolle, books);
  QSqlQuery q = bolle.exec(QStringLiteral("SELECT CODICE FROM ") + books +
                           QStringLiteral(" ORDER BY CODICE"));
  QStringList out;
  while (q.next()) out << q.value(0).toString().trimmed();
  return out;
}

void ensureDeliveryNoteTables(platform::db::Connection& bolle, const QString& book,
                              const QString& yy) {
  const QString b = book.trimmed();
  // The names are checked first: a year that is not two digits throws here.
  const QString head = deliveryNoteTable(b, yy);
  const QString rows = deliveryNoteRowTable(b, yy);
  if (!b.isEmpty() && !deliveryBooks(bolle, yy).contains(b, Qt::CaseInsensitive))
    throw std::invalid_argument("no delivery-note book " + b.toStdString() + " in year " +
                                yy.toStdString());
  platform::db::schema::ensureTable(bolle, head);
  platform::db::schema::ensureTable(bolle, rows);
}

}  // namespace docengine
