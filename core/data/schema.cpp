#include "core/data/schema.h"

#include <source_location>

#include "core/data/locks.h"
#include "core/session/passwords.h"
#include "platform/db/schema.h"

namespace core {

namespace {

using platform::db::schema::ColType;
using platform::db::schema::Column;
using platform::db::schema::Index;
using platform::db::schema::TableDef;

// Column builders: texts carry their designed length (0 = none given), flags and counters
// are integers defaulting to 0, amounts and rates are doubles.
Column text(const QString& name, int size = 0, const QString& def = QString()) {
  return Column{name, ColType::Text, size, def, false};
}
Column memo(const QString& name) { return Column{name, ColType::Memo, 0, QString(), false}; }
Column integer(const QString& name, const QString& def = QString()) {
  return Column{name, ColType::Integer, 0, def, false};
}
Column flag(const QString& name) {
  Column c = integer(name, QStringLiteral("0"));
  c.boolean = true;
  return c;
}
Column number(const QString& name, const QString& def = QString()) {
  return Column{name, ColType::Double, 0, def, false};
}
Column identity(const QString& name) {
  return Column{name, ColType::Identity, 0, QString(), false};
}

// The numbered columns "PREFIX1" .. "PREFIXn" built by `make`.
template <typename Make>
void numbered(QList<Column>& cols, const QString& prefix, int count, Make make) {
  for (int i = 1; i <= count; ++i) cols << make(prefix + QString::number(i));
}

// The four language columns of a dictionary text: Italian, English, Spanish, Arabic.
void languages(QList<Column>& cols, bool longTexts = false) {
  numbered(cols, QStringLiteral("STRINGA"), 4,
           [&](const QString& n) { return longTexts ? memo(n) : text(n); });
}

// The declaration is known by the place that calls this (see TableDef::declaredAt).
TableDef table(const QString& family, const QString& name, const QList<Column>& cols,
               const QStringList& key, const QList<Index>& indexes = {},
               std::source_location at = std::source_location::current()) {
  TableDef t;
  t.declaredAt = at;
  t.family = family;
  t.name = name;
  t.columns = cols;
  t.key = key;
  t.indexes = indexes;
  return t;
}

// ---- DITTE -------------------------------------------------------------------------------

QList<TableDef> ditteTables() {
  const QString f = QStringLiteral("DITTE");
  QList<TableDef> out;

  // Companies of the installation: number (folder DITTA + three digits), name shown in the
  // company boxes, network drive of the company's data.
  out << table(f, "tbDitte", {integer("CODICE"), text("TIPO"), text("RETE")}, {"CODICE"});

  // Users of every program of the installation (this program's rows have SW = 4): name,
  // stored password (salted hash, or an older plain value), languages of texts and print
  // templates, area rights C1..C12 and module privileges A1..A6 (0 = refused).
  // A name is unique within its program without regard to case (text columns compare that
  // way), so no second "admin" or "Service" can pass as a built-in user. The index has a
  // name of its own: databases made before it was unique keep their old plain index beside.
  {
    QList<Column> c{identity("NUMERO"), text("NOMINATIVO", 15), text("PASSWORD", 255),
                    integer("SW"),      text("DIZIONARIO", 10), text("STAMPE", 10)};
    numbered(c, "C", 12, flag);
    numbered(c, "A", 6, flag);
    out << table(f, "tbUtenti", c, {"NUMERO"},
                 {Index{"uxUtentiSwNominativo", {"SW", "NOMINATIVO"}, true}});
  }

  // Tasks of the monitor panel and advice templates, for every company, user and program.
  out << table(f, "tbTasks",
               {identity("SQZ"), integer("SW", "0"), integer("TIPO_0", "0"), integer("TIPO", "0"),
                integer("PRIORITY", "0"), text("PRIORITY1"), integer("DITTA", "0"),
                integer("RIF_UT", "0"), text("DESCRIZION"), text("PATHH"), text("DATA", 6),
                text("DATAEXP", 6), flag("BLOC"), integer("FRZORD", "0"), integer("ONOFF", "1")},
               {"SQZ"}, {Index{"ixTasksSwTipo", {"SW", "TIPO_0", "TIPO"}, false}});
  return out;
}

// ---- DIZIONARI ---------------------------------------------------------------------------

QList<TableDef> dizionariTables() {
  const QString f = QStringLiteral("DIZIONARI");
  QList<TableDef> out;
  auto numbered4 = [&](const QString& name, bool longTexts) {
    QList<Column> c{integer("NUMERO")};
    languages(c, longTexts);
    return table(f, name, c, {"NUMERO"});
  };

  // Messages by number (below 10000).
  out << numbered4("tbMessage", false);
  // Messages 10000 to 19999, stored at number minus 10000.
  out << numbered4("tbMessageStmp", false);
  // The choice lists of the exchange windows: category 0 the tables of the table exchange,
  // category 1 the document kinds of the document exchange, each list in ORD order with its
  // caption per language. Declared here because the dictionary's loader writes its rows.
  out << table(f, "tbIE",
               {integer("NUMERO"), integer("CATEGORIA"), integer("ORD"), text("STRINGA1", 100),
                text("STRINGA2", 100), text("STRINGA3", 100), text("STRINGA4", 100)},
               {"NUMERO"});

  // Menu texts: messages from 20000 (number minus 20000) and the captions of the main
  // toolbar's tools by band (MENU), tool number (ID) and edition (SW).
  {
    QList<Column> c{integer("NUMERO"), text("MENU"), integer("ID"), integer("SW")};
    languages(c);
    out << table(f, "tbMenu", c, {"NUMERO"}, {Index{"ixMenuSw", {"SW"}, false}});
  }

  // Description texts of the main toolbar's tools by band, tool number and edition.
  {
    QList<Column> c{text("MENU"), integer("ID"), integer("SW")};
    languages(c);
    out << table(f, "tbToolbar", c, {"MENU", "ID", "SW"});
  }

  // Window texts: one row per control text of a window (CATEGORIA) and edition (SW),
  // optionally for one variant (ORD); RIF1..RIF3 address tabs, columns and tools.
  {
    QList<Column> c{integer("NUMERO"), integer("SW"), text("CATEGORIA"), text("ORD"), text("OBJJ")};
    languages(c);
    c << flag("TOOLTIPTEXT") << integer("RIF1") << text("RIF2") << text("RIF3");
    out << table(f, "tbForm", c, {"NUMERO"},
                 {Index{"ixFormSwCategoria", {"SW", "CATEGORIA"}, false}});
  }

  // Coded value lists: entry NUMERO of list CATEGORIA with its integer (RIF1) and text
  // (RIF2) codes.
  {
    QList<Column> c{integer("CATEGORIA"), integer("NUMERO")};
    languages(c);
    c << integer("RIF1") << text("RIF2");
    out << table(f, "tbControlli", c, {"CATEGORIA", "NUMERO"});
  }

  // Long help texts by number.
  out << numbered4("tbMemo", true);
  return out;
}

// ---- VARIE -------------------------------------------------------------------------------

QList<TableDef> varieTables() {
  const QString f = QStringLiteral("VARIE");
  QList<TableDef> out;

  // Currencies: name (as documents keep it), symbol, decimals of amounts, euro factor and
  // factor into the working currency.
  out << table(f, "tbValute",
               {identity("CODICE"), text("XXX", 30), text("SIGLA", 5), integer("DECIMALI"),
                number("EURO"), number("EXTRAEURO")},
               {"CODICE"});

  // VAT rates: description, rate, non-deductible percentage, note printed on documents and
  // the reference of the electronic exchange.
  out << table(f, "tbAlqIva",
               {integer("CODICE_IVA"), text("TIPO", 30), number("PERC_IVA"),
                number("PERC_IND", "0"), memo("NOTE"), text("RIFIE")},
               {"CODICE_IVA"});

  // Payment terms: instalment count, first and next due-date rules (an empty rule has a
  // meaning of its own, so the rules have no default), VAT on the first instalment, payment
  // kind, collection expenses and counter-account.
  out << table(
      f, "tbPagam",
      {integer("CODICE_PAG"), text("TIPO"), integer("NUMERO_RATE", "0"), integer("INIZIO_SCAD"),
       integer("INIZIO_GG"), integer("INTERVALLO"), integer("INTERV_GG"), integer("NOMESIESCL"),
       flag("IVA1RATA"), flag("IVA1RATASOLO"), integer("TP"), integer("SPESE"), text("PCPART", 6)},
      {"CODICE_PAG"});

  // Code tables of the installation, edited on the generic code-table window and on the
  // specialisation and skill windows: goods appearance, counterparty kinds (with the two
  // fiscal flags), goods groups (with the counter-accounts of counterparties, purchases and
  // sales), brands (with their supplier), specialisations, studies, IT skills, languages.
  out << table(f, "tbAspMerc", {identity("CODICE_MER"), text("TIPO", 20)}, {"CODICE_MER"});
  out << table(
      f, "tbTipologie",
      {identity("CODICE"), text("TIPANA", 10), text("XXX", 50), flag("STABORG"), flag("RAPPFISC")},
      {"CODICE"});
  out << table(f, "tbGrpMrc",
               {identity("CODICE_MRC"), text("TIPO", 4), text("NOTE", 30), flag("NOFATMLT"),
                text("PCPART", 6), text("PCPARTA", 6), text("PCPARTV", 6), text("PATHH", 255)},
               {"CODICE_MRC"});
  out << table(f, "tbMarche",
               {identity("CODICE"), text("CODICE_MARC", 6), text("MARCA", 25), text("CODICE_CF")},
               {"CODICE"});
  out << table(f, "tbSpec", {identity("CODICE"), text("SPECIAL", 50), text("NOTE")}, {"CODICE"});
  out << table(f, "tbStudi",
               {identity("CODICE"), text("TITOLOSTUDIO", 50), text("TIPOLOGIA", 50),
                text("GRUPPO", 50), text("NOTE")},
               {"CODICE"});
  out << table(f, "tbConosc", {identity("CODICE"), text("CONOSC", 50), text("NOTE")}, {"CODICE"});
  out << table(f, "tbLingue", {identity("CODICE"), text("LINGUA", 25), text("NOTE")}, {"CODICE"});
  return out;
}

// ---- XIMPOSTAZ ---------------------------------------------------------------------------

QList<TableDef> ximpostazTables() {
  const QString f = QStringLiteral("XIMPOSTAZ");
  QList<TableDef> out;

  // Saved queries: name (not unique), statement with its verb, table whose list it serves.
  out << table(f, "tbQuery", {identity("ID"), text("NOME", 20), memo("QUERY"), text("TABELLA")},
               {"ID"}, {Index{"ixQueryTabella", {"TABELLA"}, false}});

  // Fields of the pre-printed document modules: module number and letter, field number and
  // kind, captions per language, position, size, value source, format and font.
  {
    QList<Column> c{identity("SQZ"), integer("MODD"), text("CNT1", 1),
                    integer("CNT0"), flag("CNT2"),    text("CNT3", 1)};
    languages(c);
    c << integer("INIZIO_RIG") << integer("INIZIO_COL") << integer("RIGHE") << integer("COLONNE")
      << text("CAMPO") << flag("COMPRESSO") << text("FORMATO", 20) << text("FONTNAME")
      << number("FONTSIZE") << flag("FONTBOLD") << flag("FONTITALIC") << flag("FONTUNDERLINE")
      << flag("FONTSTRIKETHRU") << integer("COLOR") << integer("POSIZ");
    out << table(f, "tbModuli", c, {"SQZ"}, {Index{"ixModuliModdCnt1", {"MODD", "CNT1"}, false}});
  }
  return out;
}

// ---- ANNI --------------------------------------------------------------------------------

QList<TableDef> anniTables() {
  const QString f = QStringLiteral("ANNI");
  QList<TableDef> out;

  // Fiscal years of the company with the currency of each year.
  out << table(f, "tbAnni", {integer("ANNO"), integer("VALUTACOD"), text("VALUTAPRDF", 30)},
               {"ANNO"});

  // The company's configuration row: options loaded into the configuration flags at start-up
  // (read without a null test unless the option keeps its value when null), the company's
  // heading data, the modem port and the withholding-tax settings.
  out << table(f, "tbConf",
               {identity("SQZ"),
                flag("PNOTA"),
                flag("IVAART"),
                integer("IVACOD", "0"),
                flag("PRDFSC"),
                integer("CODPADR", "0"),
                flag("NOSCONTI"),
                flag("NOSCONTI1"),
                integer("NOFATMLT", "0"),
                flag("RICTAB"),
                flag("RICIA"),
                integer("ORDCD", "0"),
                flag("IMAGE"),
                text("IMAGEUNIT", 2, "''"),
                flag("CARSCAR"),
                integer("VARSET", "0"),
                text("UMART", 4, "''"),
                flag("RIDISART"),
                flag("PESIART"),
                integer("COLPESCNF"),
                flag("FISCMG"),
                flag("DC"),
                flag("AUTOLOTTO"),
                flag("AUTOCOLPES"),
                flag("QRYSEL"),
                flag("QRYSELCF"),
                flag("QRYSEL1"),
                flag("MAGOPEN"),
                flag("LIMITMG"),
                integer("LIMITMGTOP", "0"),
                integer("PORTR", "0"),
                integer("LANDS", "0"),
                text("NUMEROBIS"),
                flag("FASTEXE"),
                flag("ACCESSO"),
                flag("AUTOARTIC"),
                flag("NOTEART"),
                flag("NOTEDIST"),
                flag("TRACORD"),
                flag("FRZMOVORD"),
                flag("VALUTACORR"),
                flag("NOSCPGCL"),
                flag("NOSCPGFR"),
                flag("RISOLUZ"),
                text("NOMINATIVO"),
                text("INDIRIZZO"),
                text("CAP"),
                text("LOCALITA"),
                text("PROVINCIA"),
                text("PART_IVA"),
                text("TELEFONO2"),
                integer("PORTAM"),
                number("INTEGRAT"),
                number("RITACC"),
                number("RITIMP"),
                number("ENASARCO"),
                text("TIPOCAUSRIT")},
               {"SQZ"});

  // The company's second configuration row: placeholder code, monitor panel, stoplight,
  // self-invoicing, article field captions, grid fonts, column widths, integration queries
  // of the lists, backup date and command, quantity-formula defaults and the layout of the
  // article-line import file.
  out << table(
      f, "tbConf1",
      {identity("SQZ"), text("AUTOCDA"), flag("LSTVNDSPP"), flag("VRFCAMPTC0"),
       integer("TTASKS", "0"), integer("TTASKS1", "0"), integer("SEMAFORO", "0"),
       integer("AREASEPA", "0"), flag("AUTOFATT"), integer("AUTOFATTCOD", "0"),
       text("DRAWINGCODES"), text("CODMATPRI"), text("GARANZ_NOTE"), text("TRATTSUP"),
       text("TRATTTER"), text("HFONTNAME"), text("HFONTSIZE"), text("FONTNAME"), text("FONTSIZE"),
       integer("DIMCOD", "0"), integer("DIMDES", "0"), memo("QRYINTEGRCF"), memo("QRYINTEGRART"),
       memo("QRYINTEGRDIST"), text("SALVDATA", 8), text("SALVATAG"), integer("OPERAT1", "0"),
       integer("OPERAT2", "0"), text("VALORE1"), text("VALORE2"), text("VALORE3"),
       text("PATHFILEA", 255), integer("INIZRIF"), integer("INIZCOD"), integer("INIZQTA"),
       integer("INIZDES"), text("SEPARAT", 1), integer("DOPOREC"), flag("CANCFILE"), flag("PREZZI"),
       // The mandatory field of documents: a letter and a column name.
       text("VRFCAMPTC1")},
      {"SQZ"});
  return out;
}

// ---- CONTRATTI ---------------------------------------------------------------------------

QList<TableDef> contrattiTables() {
  const QString f = QStringLiteral("CONTRATTI");
  QList<TableDef> out;

  // This program's set-up row of the company: network retries, background picture and
  // colour, company name, list names, decimals, search and cursor defaults, messages,
  // head-office or branch data, contract and planning options, extra contact captions,
  // to-do categories and periods, dealer reference, integration queries and backup command.
  QList<Column> c{identity("SQZ"),           integer("RETETEMP", "3"), flag("BACKLOGO"),
                  text("PATHLOGO", 255),     text("NOMINATIVO"),       text("PART_IVA"),
                  text("RIFRIVEND", 0, "''")};
  numbered(c, "NOMETAB", 15, [](const QString& n) { return text(n); });
  c << integer("NUMDECD", "2") << integer("NUMDECQ", "2") << integer("FINDA", "2")
    << integer("PRDFCOD", "1") << integer("BACKCOLOR") << flag("MESSAGGI")
    << integer("SEDEFILIALE", "0") << flag("CONTRATTONOTE") << text("POSTCODICE", 5)
    << integer("CAMPGRIG", "0") << flag("AREACOMORD") << flag("RICTAB") << text("EMAILSEDE")
    << text("VPNSEDE");
  numbered(c, "XC", 4, [](const QString& n) { return text(n); });
  c << integer("PERIODO") << integer("PERIODO1");
  numbered(c, "TODOLST", 9, flag);
  c << text("SALVATAG") << memo("QRYINTEGRART") << memo("QRYINTEGRDIST") << memo("QRYINTEGRCF");
  out << table(f, "tbConf", c, {"SQZ"});

  // E-mail accounts of the branches that the head office exchanges data with, in their
  // order: active flag, address, the branch's network unit, its data path for imports and
  // the person to refer to.
  out << table(f, "tbAgEmail",
               {identity("SQZ"), flag("RUN"), text("EMAIL"), text("VPNFILIALE"), text("PATHDATI"),
                text("PERS_RIF")},
               {"SQZ"});

  // Colour legend of the help-desk tickets: one row per entry of a coded list (438 states,
  // 25 priorities, 440 planned-for values) by its position in the list, with its colour
  // (0 or empty: none) and traffic-light level 0 to 3.
  out << table(f, "tbTicketsColors",
               {identity("SQZ"), integer("CATEGORIA"), integer("RIF1"), integer("COLORE"),
                integer("LIVSEMAF", "0")},
               {"SQZ"}, {Index{"ixTicketsColorsEntry", {"CATEGORIA", "RIF1"}, false}});

  // Code tables of the company: contract categories (with their counter-account), call
  // types and call causes. The attached documents (tbDocc) are declared by the office area.
  out << table(f, "tbCategoria",
               {identity("CODICE_MRC"), text("TIPO", 4), text("NOTE", 30), text("PCPART", 6)},
               {"CODICE_MRC"});
  out << table(f, "tbTipo", {identity("CODICE"), text("DESCRIZIONE", 50), text("NOTE")},
               {"CODICE"});
  out << table(f, "tbCause", {identity("CODICE"), text("DESCRIZIONE", 50), text("NOTE")},
               {"CODICE"});
  return out;
}

// ---- ARTICOLI ----------------------------------------------------------------------------

QList<TableDef> articoliTables() {
  // The pictures of the articles: the path of each article's picture file, which the picture
  // boxes show.
  return {table(QStringLiteral("ARTICOLI"), QStringLiteral("tbImmagini"),
                {text("CODICE", 30), text("PATHH", 200)}, {QStringLiteral("CODICE")})};
}

// The stored secrets, which statements a user typed never read: the users' table (names,
// password hashes and rights together) and the sealed web passwords of the counterparties'
// and the service contracts' addresses. The settings' database password is in the settings
// file, never in a table.
QList<platform::db::schema::Secret> secrets() {
  return {{QStringLiteral("DITTE"), QStringLiteral("tbUtenti"), QString()},
          {QStringLiteral("CLIENTI"), QStringLiteral("tbEmailC"), QStringLiteral("INTERPASS")},
          {QStringLiteral("CLIENTI"), QStringLiteral("tbEMailF"), QStringLiteral("INTERPASS")},
          {QStringLiteral("CONTRATTI"), QStringLiteral("tbEmail"), QStringLiteral("INTERPASS")}};
}

bool declared = false;

}  // namespace

void registerSchema() {
  namespace schema = platform::db::schema;
  // Declared once per process; again only when the registry was emptied meanwhile.
  if (declared && schema::find(QStringLiteral("tbUtenti"), QStringLiteral("DITTE"))) return;
  schema::declare(ditteTables());
  schema::declare(dizionariTables());
  schema::declare(varieTables());
  schema::declare(ximpostazTables());
  schema::declare(anniTables());
  schema::declare(contrattiTables());
  schema::declare(articoliTables());
  registerLockSchema();
  schema::declareSecrets(secrets());
  schema::declareCatalogStep(QStringLiteral("DITTE"), QStringLiteral("hashed passwords"),
                             hashPlainPasswords);
  declared = true;
}

}  // namespace core
