/*
 * Opens the picker on a list chosen by name and copies the confirmed row, field by field, into a
 * recordset that the caller hands over. What differs between the lookups stands in tables searched
 * by name: statement, columns, layout, caller code and writes. seekRsPlan resolves the name and
 * the extra condition into a plan. SeekXXXRs passes the plan to launchPicker with two callbacks,
 * one that shapes the grid on the opened list and one that writes the picked row. The writes go to
 * the target's current row, so the caller must have placed it beforehand, except for the lookups
 * that first add a row of their own.
 */
#include "pickers/seekxxxrs.h"

#include <QWidget>
#include <stdexcept>
#include <vector>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/caller.h"
#include "core/windows/designedwindow.h"
#include "pickers/frmSeekXXX.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/twips.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {
// The names of this file stay apart from the other launchers' of the library (unity build).
namespace seekrs {

// How a rule compares the lookup name (exactly, letter case included).
enum class NameIs { Equal, BeginsWith };
// The text is decoded as UTF-8 because one lookup name holds a degree sign. An Equal rule does not
// cover longer names: is("Agenti") leaves out "Agenti Area", while begins("Agenti") takes both.
struct NameRule {
  NameIs is;
  const char* text;
  bool matches(const QString& name) const {
    const QString t = QString::fromUtf8(text);
    return is == NameIs::Equal ? name == t : name.startsWith(t);
  }
};
bool anyMatches(const std::vector<NameRule>& rules, const QString& name) {
  for (const NameRule& r : rules)
    if (r.matches(name)) return true;
  return false;
}
NameRule is(const char* text) { return {NameIs::Equal, text}; }
NameRule begins(const char* text) { return {NameIs::BeginsWith, text}; }

// The catalogue: the first matching row wins. In the statements "{extra}" is the extra
// condition with " WHERE " in front (empty without one) and "{2}" is "1" for the names that
// end with "2". A caption of 0 is the name itself, unless the row gives a text.
struct CatalogueRow {
  // Selects the row by lookup name; catalogueRow stops at the first match, so a narrower rule has
  // to stand before a wider one that would also take its names.
  NameRule rule;
  int caption;
  // Read when the caption number is 0; with nullptr here as well, the window shows the lookup
  // name.
  const char* captionText;
  // The file name also decides the folder: SeekXXXRs looks for "VARIE.mdf" under PathAltro and for
  // the others under PathDitta.
  const char* database;
  const char* sql;
  // May be narrower than the row's rule: the "Varianti" row serves every name with that beginning,
  // yet just those beginning with "Varianti del Codice" get a new row. With nullptr the pick goes
  // into the target's current row.
  const char* newRowFor;  // the names beginning with this text write into a new row
};
// An extra condition takes effect only in the statements that hold "{extra}"; for the others it is
// dropped without a message. Where an ORDER BY follows, the mark stands before it, so that the
// condition lands in the right place.
const CatalogueRow kCatalogue[] = {
    {is("Province"), 1128, nullptr, "VARIE.mdf", "SELECT * FROM tbProvincie ORDER BY XXX", nullptr},
    {begins("Nazioni"), 1129, nullptr, "VARIE.mdf",
     "SELECT CODICE, ISO, CEE, NAZIONE, NAZIONE1 FROM tbNazioni ORDER BY NAZIONE", nullptr},
    {is("Categorie (Agenzia)"), 1159, nullptr, "VARIE.mdf", "SELECT * FROM tbSettori ORDER BY XXX",
     nullptr},
    {begins("Categoria Tickets"), 0, nullptr, "VARIE.mdf", "SELECT * FROM tbSettori{extra}",
     nullptr},
    {is("Contratti Tickets"), 1173, nullptr, "CONTRATTI.mdf",
     "SELECT NUMERO_DOC, RIFCONTR, DATA, NOMIN_CF FROM tbContratti{extra} ORDER BY NUMERO_DOC",
     nullptr},
    {is("Nomenclature"), 1160, nullptr, "ANNI.mdf", "SELECT * FROM tbItNomencl{extra}", nullptr},
    {is("Esenzioni - Co.Na.I."), 0, "Co.Na.I.", "ANNI.mdf",
     "SELECT CODMAT, MATERIALE, DESCRIZION FROM tbCnMateriali", "Esenzioni - Co.Na.I."},
    {is("Automezzi"), 1133, nullptr, "VARIE.mdf", "SELECT * FROM tbAuto", nullptr},
    {begins("Reparti"), 1152, nullptr, "VARIE.mdf", "SELECT * FROM tbReparti", nullptr},
    {begins("Agenti"), 900, nullptr, "CLIENTI.mdf",
     "SELECT CODICE_AG, NOMINATIVO FROM tbAgenti ORDER BY NOMINATIVO", nullptr},
    {is("Banche"), 1125, nullptr, "XIMPOSTAZ.mdf",
     "SELECT RIFBANCA, NOMINATIVO FROM tbBanche WHERE length(NOMINATIVO) > 0", nullptr},
    {begins("Varianti"), 1100, nullptr, "VARIE.mdf",
     "SELECT * FROM tbVarianti{2} ORDER BY ORD, XXX", "Varianti del Codice"},
    {begins("Gruppi"), 806, nullptr, "VARIE.mdf", "SELECT * FROM tbGrpMrc ORDER BY TIPO", nullptr},
    {begins("Categorie Contratti"), 1159, nullptr, "CONTRATTI.mdf",
     "SELECT * FROM tbCategoria ORDER BY TIPO", nullptr},
    {is("Aliquote Iva"), 819, nullptr, "VARIE.mdf",
     "SELECT CODICE_IVA, TIPO, PERC_IVA, PERC_IND FROM tbAlqIva ORDER BY CODICE_IVA", nullptr},
    {is("N\u00b0 Descrizione (E-Mail)"), 1511, nullptr, "XIMPOSTAZ.mdf",
     "SELECT SQZ, OGGETTO FROM tbMailLoc ORDER BY SQZ", nullptr},
    // The raw materials open empty: rows come when the user searches in the picker.
    {begins("Codici Materia Prima"), 1393, nullptr, "ARTICOLI.mdf",
     "SELECT CODICE, CODMP, CODMP1, DESCRIZION FROM tbArticoli LIMIT 0", nullptr},
    {is("Tipologie Liste Prelievo"), 1134, nullptr, "COMMESSE.mdf", "SELECT * FROM tbTipoLP{extra}",
     nullptr},
    {is("Centri Lavoro (Produzione)"), 1137, nullptr, "ARTICOLI.mdf",
     "SELECT * FROM tbCC ORDER BY DESCRIZION", nullptr},
};

// The pointer leads into the static table and stays valid, so the delivery callback can go on
// using it. A name without a row gives nullptr, which the callers have to test.
const CatalogueRow* catalogueRow(const QString& name) {
  for (const CatalogueRow& r : kCatalogue)
    if (r.rule.matches(name)) return &r;
  return nullptr;
}

// The field of the list's first column (every lookup but "Banche", whose column is hidden).
struct FirstColumn {
  NameRule rule;
  const char* field;
};
// A name found here in no row gets "CODICE" from applyLayout, as "Province" and "Nazioni" do.
const FirstColumn kFirstColumns[] = {
    {begins("Agenti"), "CODICE_AG"},         {is("Aliquote Iva"), "CODICE_IVA"},
    {begins("Gruppi"), "CODICE_MRC"},        {begins("Categorie Contratti"), "CODICE_MRC"},
    {is("Esenzioni - Co.Na.I."), "CODMAT"},  {is("N\u00b0 Descrizione (E-Mail)"), "SQZ"},
    {is("Contratti Tickets"), "NUMERO_DOC"},
};

// How many columns follow the first one (1 for the names of no row).
struct FurtherColumns {
  // A lookup needs to match just one of these rules; the first group that matches gives the count.
  std::vector<NameRule> rules;
  int count;
};
// The count leaves out column 0: "Nazioni" has 3, so its grid shows columns 0 to 3, bound to
// CODICE, ISO, CEE and NAZIONE.
const std::vector<FurtherColumns>& furtherColumns() {
  static const std::vector<FurtherColumns> rows = {
      {{is("Province"), is("Esenzioni - Co.Na.I."), is("Automezzi"), begins("Reparti"),
        begins("Varianti"), begins("Gruppi"), begins("Categorie Contratti"),
        begins("Codici Materia Prima"), is("Centri Lavoro (Produzione)")},
       2},
      {{begins("Nazioni"), is("Aliquote Iva"), is("Contratti Tickets")}, 3},
  };
  return rows;
}

// The layout of a lookup's list: its columns (the field only where it changes), the search
// field and the window. Widths and positions are in twips; 0 leaves them.
// How a column shows: as it is, centred, left-aligned, or hidden.
enum class Look { Kept, Centred, Left, Hidden };
// An override laid over the columns that applyLayout has already bound by position. The index
// counts from 0, so index 0 changes the code column, and it must not exceed the lookup's count in
// furtherColumns.
struct ColumnLayout {
  int index;
  const char* field;  // nullptr: the field bound by the column rule
  int caption;        // dictionary message, 0: none
  int width;
  const char* format = nullptr;  // a number format, or "Yes/No"
  Look look = Look::Kept;
};
struct SearchLayout {
  int width = 0;
  int mask = 0;  // ">" and this many "&", the length limited to it
};
// Window and grid widths are set together for a list wider than the designed picker; 0 keeps the
// designed size.
struct LayoutRow {
  std::vector<NameRule> rules;
  std::vector<ColumnLayout> columns;
  SearchLayout search;
  int windowWidth = 0;
  int gridWidth = 0;
};
// The first row that matches is the one applied. A field is named where the position would bind
// another one: in "Codici Materia Prima" column 2 falls on CODMP1, the third field of the
// statement, and is turned to DESCRIZION here.
const std::vector<LayoutRow>& layouts() {
  static const std::vector<LayoutRow> rows = {
      {{begins("Nazioni")},
       {{1, nullptr, 1145, 500, nullptr, Look::Centred},
        {2, nullptr, 934, 500, "Yes/No", Look::Centred},
        {3, "NAZIONE", 1129, 2900}},
       {3100, 50}},
      {{is("Categorie (Agenzia)"), begins("Categoria Tickets"), is("N\u00b0 Descrizione (E-Mail)")},
       {{1, nullptr, 787, 3500}}},
      {{is("Contratti Tickets")},
       {{1, "RIFCONTR", 1532, 1700},
        {2, "DATA", 1101, 1200, "0#-##-##", Look::Centred},
        {3, "NOMIN_CF", 791, 2700}},
       {1580, 15}},
      {{is("Nomenclature")}, {{0, nullptr, 1084, 1000}, {1, nullptr, 787, 4100}}},
      {{is("Esenzioni - Co.Na.I.")},
       {{0, nullptr, 1147, 0}, {1, nullptr, 1084, 0}, {2, nullptr, 787, 0}}},
      {{is("Automezzi")}, {{1, "MEZZOTRASP", 1146, 1500}, {2, nullptr, 813, 1900}}},
      {{begins("Reparti")},
       {{1, nullptr, 1165, 2400}, {2, "ALIQCOD", 1166, 900, nullptr, Look::Centred}}},
      {{begins("Agenti")}, {{1, nullptr, 1086, 3300}}},
      {{is("Banche")}, {{0, nullptr, 0, 0, nullptr, Look::Hidden}, {1, "NOMINATIVO", 924, 3900}}},
      {{begins("Varianti")}, {{1, "XXX", 1100, 1800}, {2, "NOTE", 995, 0}}, {1750, 0}},
      {{begins("Gruppi"), begins("Categorie Contratti")},
       {{1, nullptr, 1143, 900, nullptr, Look::Centred}, {2, nullptr, 995, 3500}},
       {800, 4}},
      {{is("Aliquote Iva")},
       {{1, nullptr, 787, 3300},
        {2, nullptr, 1167, 750, nullptr, Look::Centred},
        {3, nullptr, 1168, 750, nullptr, Look::Centred}}},
      {{begins("Codici Materia Prima")},
       {{0, nullptr, 0, 1755, nullptr, Look::Left},
        {1, "CODMP", 1538, 1755},
        {2, "DESCRIZION", 787, 4180}},
       {1755, 15},
       9000,
       8325},
      {{is("Province")},
       {{1, nullptr, 1128, 2540}, {2, nullptr, 1144, 760, nullptr, Look::Centred}}},
      {{is("Tipologie Liste Prelievo")}, {{1, "XXX", 787, 3500}}},
      {{is("Centri Lavoro (Produzione)")},
       {{1, "DESCRIZION", 1137, 3270}, {2, "UNITA_MIS1", 1151, 700, nullptr, Look::Centred}}},
  };
  return rows;
}

// The caller codes with which the picker writes into the window that the code names.
struct CodeRow {
  NameRule rule;
  const char* code;
};
// callerCodeOf reads this table to its end, so here the last matching row wins, unlike in the
// catalogue. A row added below can override one above it.
const CodeRow kCodes[] = {
    {is("Nazioni - Ricerca"), "10"},
    {is("Agenti"), "10"},
    {is("Categorie Contratti (Ricerche)"), "606"},
    {is("Categorie Contratti (Mandati)"), "608"},
    {is("Nazioni (Mandati)"), "608"},
    {begins("Agenti Area"), "609"},
};

// A name of no row keeps "00". "Agenti" gives "10" and any name beginning with "Agenti Area" gives
// "609", which SeekXXXRs may still change to "610".
QString callerCodeOf(const QString& name) {
  QString code = QStringLiteral("00");
  for (const CodeRow& r : kCodes)
    if (r.rule.matches(name)) code = QString::fromLatin1(r.code);
  return code;
}

// The lookups whose written row is saved at once; the target then stands on its last row.
bool savesRow(const QString& name) {
  // For the other lookups deliverRow stops after setting the fields, without Update, so the
  // changed row stays with the caller to save.
  return anyMatches(
      {is("Esenzioni - Co.Na.I."), is("N\u00b0 Descrizione (E-Mail)"), begins("Varianti")}, name);
}

// The picked row and the target, for the writes of a lookup.
struct Write {
  // Holds references, so it must not outlive the delivery. Both recordsets are used at their
  // current row: reading takes the row the user stands on, writing changes the row the target
  // stands on.
  db::Recordset& picked;
  db::Recordset& target;
  QWidget* caller;
  int place;  // the work centre's place of "Centri Lavoro (Produzione)"
  QVariant operator[](const char* field) const {
    return picked.field(QString::fromLatin1(field)).Value();
  }
  void set(const QString& column, const QVariant& value) const {
    target.field(column).setValue(value);
  }
  void set(const char* column, const QVariant& value) const {
    set(QString::fromLatin1(column), value);
  }
};

// Target column := field of the picked row.
struct Assign {
  const char* column;
  const char* field;
};
// The plain assignments run first and the function after them, so the function can add or replace
// values. With no assignments the function does the whole write.
struct WriteRow {
  NameRule rule;
  std::vector<Assign> assigns;
  void (*more)(const Write&) = nullptr;
};

// A nation is foreign unless its name, trimmed, is the installation's own.
void writeForeign(const Write& w) {
  // Letter case counts, and the session's value is compared as it stands, without trimming:
  // "Italia " matches "Italia" but not "ITALIA". The result is stored as 0 for the own nation and
  // 1 for a foreign one.
  w.set("ESTERO", w["NAZIONE"].toString().trimmed() == core::session().Nazione ? 0 : 1);
}

// The text is cut to 15 characters before trimming, so leading blanks use up part of the 15 and a
// blank left at the cut disappears: "Assistenza tecnica" becomes "Assistenza tecn".
void writeTicketCategory(const Write& w, const char* column) {
  w.set(column, w["XXX"].toString().left(15).trimmed());
}

// Just the first two characters of RIFBANCA reach the number conversion; of "12345" that is "12".
void writeAgencyBank(const Write& w) {
  w.set("BANCAINC", core::leadingNumber(w["RIFBANCA"].toString().left(2)));
}

// The value comes from the calling window, not from the picked row. It has to be written here
// because this lookup fills a newly added row, which has no link to the customer yet.
void writeExemptionCustomer(const Write& w) {
  w.set("CODICE_CF",
        core::callerColumn(w.caller, QStringLiteral("DatCF"), QStringLiteral("CODICE")));
}

// Besides the group, the row gets the login date and a marker in the place of a name: message 806
// between "> " and " <", the same message that captions this list.
void writeArticlesGroup(const Write& w) {
  w.set("DATA1", core::session().DataLogin);
  w.set("NOMINATIVO", QString("> " + core::DizionMsg(806).trimmed() + " <"));
}

// Mind the direction, since equal names can hold different things on the two sides: for "Aliquote
// Iva" the target's CODICE_IVA takes PERC_IVA, while the picked CODICE_IVA goes into ALIQCOD. A
// name without a row, such as "Agenti" or "Nazioni - Ricerca", leaves the target unchanged.
const std::vector<WriteRow>& writes() {
  static const std::vector<WriteRow> rows = {
      {is("Province"), {{"PROVINTRA", "SIGLA"}}},
      {is("Nazioni"),
       {{"NAZIONE", "NAZIONE"}, {"NAZIONE1", "NAZIONE1"}, {"ISO", "ISO"}, {"CEE", "CEE"}},
       writeForeign},
      {is("Nazioni - Area Commerciale"),
       {{"NAZIONE", "NAZIONE"}, {"ISO", "ISO"}, {"CEE", "CEE"}},
       writeForeign},
      {is("Nazioni - Agenzia"), {{"NAZIONE", "NAZIONE"}}},
      {is("Nazioni - Intra"), {{"ISO1", "ISO"}}},
      {is("Categorie (Agenzia)"), {{"SETTORE", "XXX"}}},
      {is("Categoria Tickets-1"), {}, [](const Write& w) { writeTicketCategory(w, "CATEG1"); }},
      {is("Categoria Tickets-2"), {}, [](const Write& w) { writeTicketCategory(w, "CATEG2"); }},
      {is("Contratti Tickets"), {{"CODICE_CT", "NUMERO_DOC"}}},
      {is("Nomenclature"), {{"NOMENCL", "CODICE"}}},
      {is("Esenzioni - Co.Na.I."), {{"CODMATCONAI", "CODMAT"}}, writeExemptionCustomer},
      {is("Automezzi"), {{"MEZZOTRASP", "MEZZOTRASP"}, {"AUTISTA", "AUTISTA"}}},
      {is("Reparti"),
       {{"CODICE_REP", "CODICE"},
        {"CODICE_IV1", "ALIQCOD"},
        {"PERC_IV1", "CODICE_IVA"},
        {"PERC_IN1", "PERC_IND"}}},
      {is("Banche"), {}, writeAgencyBank},
      {is("Gruppi di Listini"), {{"CODICE_MRC", "CODICE_MRC"}, {"TIPO", "TIPO"}, {"NOTE", "NOTE"}}},
      {is("Gruppi di Listini 1"), {{"CODICE_MRC1", "CODICE_MRC"}, {"GRUPPO_MRC1", "TIPO"}}},
      {is("Gruppi (Area Commerciale)"), {{"CODICE_MRC", "CODICE_MRC"}, {"GRUPPO_MRC", "TIPO"}}},
      {is("Gruppi (Articoli)"),
       {{"CODICE_MRC", "CODICE_MRC"}, {"GRUPPO_MRC", "TIPO"}},
       writeArticlesGroup},
      {is("Aliquote Iva"),
       {{"ALIQCOD", "CODICE_IVA"}, {"CODICE_IVA", "PERC_IVA"}, {"PERC_IND", "PERC_IND"}}},
      {is("N\u00b0 Descrizione (E-Mail)"), {{"RIFDESSTD", "SQZ"}}},
      {begins("Codici Materia Prima"), {{"CODMP", "CODMP"}}},
      {is("Tipologie Liste Prelievo"), {{"CODICE_TLP", "CODICE"}}},
      {is("Centri Lavoro (Produzione)"),
       {},
       [](const Write& w) {
         // The place comes from SeekCondition::centrePlace and completes the column name: place 2
         // writes CODCENTROC2. Without a place nothing is written.
         if (w.place > 0)
           w.set(QStringLiteral("CODCENTROC") + QString::number(w.place), w["CODICE"]);
       }},
  };
  return rows;
}

// The variants: the columns take the suffix of the price lists, the code's variants number
// their article and keep the order, the bill of materials writes the variant only.
void writeVariant(const Write& w, const QString& name) {
  // The beginning of the name sets the family and a final "2" the second variant column. "Varianti
  // dei Listini 2" writes CODICE_VAR1 and VAR1; "Varianti Distinta" writes VAR alone; "Varianti
  // del Codice" writes NUMERO, CODICE, VAR and ORD.
  const bool ofCode = name.startsWith(QLatin1String("Varianti del Codice"));
  const bool bom = name.startsWith(QLatin1String("Varianti Distinta"));
  const bool lists = name.startsWith(QLatin1String("Varianti dei Listini"));
  QString suffix;
  if (lists) suffix = name == QLatin1String("Varianti dei Listini 2") ? "_VAR1" : "_VAR";
  if (ofCode)
    w.set("NUMERO",
          core::callerColumn(w.caller, QStringLiteral("DatArt"), QStringLiteral("NUMERO")));
  if (!bom) w.set("CODICE" + suffix, w["CODICE"]);
  // A code's variants stay in VAR even when the name ends in "2"; there the digit changes just the
  // list that is read.
  const bool second = name.endsWith(QLatin1Char('2')) && !ofCode;
  w.set(second ? "VAR1" : "VAR", w["XXX"]);
  if (!bom && !lists) w.set("ORD", w["ORD"]);
}

// The contract categories: "TIPOF" and the rest of the name ("0" for none or "(base)").
void writeContractCategory(const Write& w, const QString& name) {
  // What follows the family name becomes the column suffix: "Categorie Contratti 2" writes TIPOF2,
  // while "Categorie Contratti" and "Categorie Contratti (base)" both write TIPOF0. PCPART is
  // added for the bare name alone, not for "(base)".
  QString suffix = name.mid(QStringLiteral("Categorie Contratti").size()).trimmed();
  if (suffix.isEmpty() || suffix == QLatin1String("(base)")) suffix = QStringLiteral("0");
  w.set("TIPOF" + suffix, w["TIPO"]);
  if (name == QLatin1String("Categorie Contratti")) w.set("PCPART", w["PCPART"]);
}

// The two families whose column names are computed from the lookup name are handled before the
// table and return, so a row for them in writes() would have no effect.
void writeTarget(const Write& w, const QString& name) {
  if (name.startsWith(QLatin1String("Varianti"))) {
    writeVariant(w, name);
    return;
  }
  if (name.startsWith(QLatin1String("Categorie Contratti"))) {
    writeContractCategory(w, name);
    return;
  }
  for (const WriteRow& r : writes()) {
    if (!r.rule.matches(name)) continue;
    for (const Assign& a : r.assigns) w.set(a.column, w[a.field]);
    if (r.more) r.more(w);
    return;
  }
}

// Fills the marks of the catalogue statement. For "Contratti Tickets" the condition "CODICE_CF =
// 42 AND STATO0 = 0" lands after " WHERE ", ahead of the ORDER BY; "Varianti del Codice 2" reads
// tbVarianti1, and without the final "2" tbVarianti.
QString statementOf(const CatalogueRow* row, const QString& name, const SeekCondition& extra) {
  // A name of no row opens the bare order, which fails and is reported by the opener.
  if (!row) return QStringLiteral(" ORDER BY XXX");
  QString sql = QString::fromUtf8(row->sql);
  sql.replace(QLatin1String("{extra}"),
              extra.isEmpty() ? QString() : QStringLiteral(" WHERE ") + extra.text());
  sql.replace(QLatin1String("{2}"),
              name.endsWith(QLatin1Char('2')) ? QStringLiteral("1") : QString());
  return sql;
}

// Works in passes that build on each other: column 0, the further columns by field position, the
// overrides of the layout table, then the new binding. The list must already be open, because the
// field names are read from its recordset.
void applyLayout(frmSeekXXX& p, const QString& name) {
  ui::DataGrid* grid = p.GridXXX;
  db::Recordset::Ptr rs = p.DatXXX->recordset();
  // For "Banche" column 0 is left alone here, as the layout row hides it.
  if (name != QLatin1String("Banche")) {
    QString field = QStringLiteral("CODICE");
    for (const FirstColumn& r : kFirstColumns)
      if (r.rule.matches(name)) {
        field = QString::fromLatin1(r.field);
        break;
      }
    ui::DataGridColumn& c = grid->Columns()[0];
    c.setDataField(field);
    c.setWidth(800);
    c.setCaption(core::DizionMsg(1142));
  }
  int n = 1;
  for (const FurtherColumns& r : furtherColumns())
    if (anyMatches(r.rules, name)) {
      n = r.count;
      break;
    }
  // The loop relies on a grid that starts with columns 0 and 1: a count of 1 adds nothing, a count
  // of 3 inserts two columns and binds the existing last one as column 3. Fields are taken by
  // their position in the statement, so for a "SELECT *" the column order of the table matters.
  for (int i = 1; i <= n; ++i) {
    if (i < n) grid->Columns().Add(i);
    grid->Columns()[i].setDataField(rs->fields()[i].Name());
  }
  p.MaskEdBox1->setVisible(name != QLatin1String("N\u00b0 Descrizione (E-Mail)"));
  for (const LayoutRow& l : layouts()) {
    if (!anyMatches(l.rules, name)) continue;
    for (const ColumnLayout& cl : l.columns) {
      ui::DataGridColumn& c = grid->Columns()[cl.index];
      if (cl.field) c.setDataField(QString::fromLatin1(cl.field));
      if (cl.caption) c.setCaption(core::DizionMsg(cl.caption));
      if (cl.width) c.setWidth(cl.width);
      // "Yes/No" is a mark of the layout table and not a number format; it sets the two texts of a
      // true and a false value instead.
      if (cl.format && QLatin1String(cl.format) == QLatin1String("Yes/No")) {
        c.setTrueText(QStringLiteral("Yes"));
        c.setFalseText(QStringLiteral("No"));
      } else if (cl.format) {
        c.setNumberFormat(QString::fromLatin1(cl.format));
      }
      if (cl.look == Look::Hidden) c.setVisible(false);
      if (cl.look == Look::Centred) c.setAlignment(ui::dbgCenter);
      if (cl.look == Look::Left) c.setAlignment(ui::dbgLeft);
    }
    // Widget sizes need pixels, so twips are converted here, while grid columns take their twips
    // directly. At 96 dots per inch a window width of 9000 twips is 600 pixels.
    if (l.search.width) p.MaskEdBox1->setFixedWidth(ui::TwipsToPixelsX(l.search.width, &p));
    if (l.search.mask) {
      // Blank prompts: the searches read the typed text, not the mask's free positions.
      p.MaskEdBox1->setPromptChar(QLatin1Char(' '));
      p.MaskEdBox1->setMask(QStringLiteral(">") + QString(l.search.mask, QLatin1Char('&')));
      p.MaskEdBox1->setMaxLength(l.search.mask);
    }
    if (l.windowWidth) p.resize(ui::TwipsToPixelsX(l.windowWidth, &p), p.height());
    if (l.gridWidth) grid->setFixedWidth(ui::TwipsToPixelsX(l.gridWidth, &p));
    break;
  }
  // Re-bound with the new columns.
  grid->setDataSource(p.DatXXX);
}

// "Aliquote Iva" opens on the VAT code that the target row already has.
void positionOnRate(frmSeekXXX& p, db::Recordset& target) {
  // Runs after the layout, on the opened list, and reads the target's current row.
  db::Recordset::Ptr list = p.DatXXX->recordset();
  const QVariant code = target.field(QStringLiteral("ALIQCOD")).Value();
  // An empty list has no row to move to, and without a code there is nothing to look for; the list
  // then keeps its position.
  if (list->RecordCount() == 0 || code.isNull() || code.toString().trimmed().isEmpty()) return;
  list->Find("CODICE_IVA = " + db::sql::quote(code), 0, db::adSearchForward, db::adBookmarkFirst);
  // A search without a hit ends behind the last row, so the list goes back to its first row and
  // the picker has a current one.
  if (list->eof()) list->MoveFirst();
}

// The checks of a code's variants: a variant once only, and at most 99 of them.
bool variantAccepted(db::Recordset& target, const QVariant& variant) {
  // An empty target has no row to search and cannot hold a duplicate. Otherwise the search moves
  // the target's current row: after a refused duplicate it stands on the row that already has the
  // variant.
  if (target.RecordCount() == 0) return true;
  target.Find("VAR = " + db::sql::quoteText(variant.toString().trimmed()), 0, db::adSearchForward,
              db::adBookmarkFirst);
  if (!target.eof()) {
    ui::Dialogs::msgBox(core::DizionMsg(159), ui::vbInformation, ui::Dialogs::programTitle());
    return false;
  }
  if (target.RecordCount() > 99) {
    ui::Dialogs::msgBox(core::DizionMsg(228) + QStringLiteral("'99'!"), ui::vbInformation,
                        ui::Dialogs::programTitle());
    return false;
  }
  return true;
}

// The order matters: the variant is checked while the target still holds just the existing rows,
// then the new row is obtained, and the values are written last. A refusal at either step returns
// before any field is set.
void deliverRow(frmSeekXXX& p, const QString& name, const CatalogueRow& row,
                const db::Recordset::Ptr& target, QWidget* caller, int place) {
  db::Recordset& picked = *p.DatXXX->recordset();
  if (name.startsWith(QLatin1String("Varianti del Codice")) &&
      !variantAccepted(*target, picked.field(QStringLiteral("XXX")).Value()))
    return;
  if (row.newRowFor && name.startsWith(QString::fromUtf8(row.newRowFor))) {
    int lockFlag = 0;
    // A result other than 0 means that no row was obtained; writing on would change whatever row
    // the target stands on.
    if (core::BlockDBAdo(2, target, QString(), lockFlag) != 0) return;
  }
  writeTarget(Write{picked, *target, caller, place}, name);
  if (!savesRow(name)) return;
  target->Update();
  // This lookup reads its rows again after saving. Requery loses the position, so MoveLast has to
  // come after it.
  if (name == QLatin1String("Esenzioni - Co.Na.I.")) target->Requery();
  target->MoveLast();
}

}  // namespace seekrs
}  // namespace

SeekCondition SeekCondition::beginsWith(const QString& column, const QString& prefix) {
  // The column name goes into the statement unquoted, so anything but an identifier is refused.
  // The exception arises where the condition is built, before SeekXXXRs is entered, so its catch
  // does not see it.
  if (!db::sql::isIdentifier(column))
    throw std::invalid_argument("invalid column name: " + column.toStdString());
  // Column "CODICE" with prefix "AB" gives CODICE LIKE 'AB%'. The percent sign is added before
  // quoting so that it ends up inside the literal.
  return SeekCondition(column + " LIKE " + db::sql::quoteText(prefix + QLatin1Char('%')));
}

SeekCondition SeekCondition::equals(const QString& column, const QVariant& value) {
  if (!db::sql::isIdentifier(column))
    throw std::invalid_argument("invalid column name: " + column.toStdString());
  return SeekCondition(column + " = " + db::sql::quote(value));
}

// Carries a number for the delivery rather than a filter for the list. The range is checked here
// because the number later becomes part of a column name: 3 leads to CODCENTROC3.
SeekCondition SeekCondition::centrePlace(int n) {
  if (n < 1 || n > 4) throw std::invalid_argument("work centre place out of 1 to 4");
  SeekCondition c;
  c.place_ = n;
  return c;
}

// NULL and a text of blanks both count as no subcategory. The OR has no brackets, which works as
// long as this text is the whole WHERE condition; joined to another condition it would need them.
SeekCondition SeekCondition::withoutSubcategory() {
  return SeekCondition(QStringLiteral("SOTTOCATEGORIA IS NULL OR RTrim(SOTTOCATEGORIA) = ''"));
}

// The customer is an integer and can be joined without quoting: 42 gives CODICE_CF = 42 AND STATO0
// = 0.
SeekCondition SeekCondition::openContractsOf(qlonglong customer) {
  return SeekCondition(QStringLiteral("CODICE_CF = ") + QString::number(customer) +
                       QStringLiteral(" AND STATO0 = 0"));
}

// The exact opposite of withoutSubcategory; the two must change together, or a row could show in
// both lists or in neither.
SeekCondition SeekCondition::withSubcategory() {
  return SeekCondition(
      QStringLiteral("SOTTOCATEGORIA IS NOT NULL AND RTrim(SOTTOCATEGORIA) <> ''"));
}

// Resolves a lookup without opening anything. An unknown name still gets a database and the bare
// order statement, so the error comes up when the list is opened.
SeekRsPlan seekRsPlan(const QString& name, const SeekCondition& extra) {
  const seekrs::CatalogueRow* row = seekrs::catalogueRow(name);
  SeekRsPlan plan;
  plan.database = row ? QString::fromLatin1(row->database) : QStringLiteral("VARIE.mdf");
  plan.sql = seekrs::statementOf(row, name, extra);
  if (row) {
    plan.caption = row->caption;
    if (row->caption == 0)
      plan.captionText = row->captionText ? QString::fromUtf8(row->captionText) : name;
    // The same test as in deliverRow, which decides for itself and does not read this flag; a
    // change to one has to be made in the other.
    plan.newRow = row->newRowFor && name.startsWith(QString::fromUtf8(row->newRowFor));
  }
  plan.callerCode = seekrs::callerCodeOf(name);
  plan.saves = seekrs::savesRow(name);
  return plan;
}

void SeekXXXRs(const QString& name, QWidget* caller, const db::Recordset::Ptr& target,
               const SeekCondition& extra) {
  // Filled in the catch and shown after the try block, when the hourglass has gone out of scope
  // and the pointer no longer shows a wait.
  core::ErrObject err;
  try {
    ui::Hourglass busy;
    const seekrs::CatalogueRow* row = seekrs::catalogueRow(name);
    const SeekRsPlan plan = seekRsPlan(name, extra);
    const core::Session& s = core::session();
    PickerLaunch launch;
    launch.tag = name;
    launch.caption = plan.caption;
    launch.database =
        (plan.database == QLatin1String("VARIE.mdf") ? s.PathAltro : s.PathDitta) + plan.database;
    launch.sql = plan.sql;
    launch.callerCode = plan.callerCode;
    // The agents chosen in the contact details dialog go into the contact that dialog edits
    // (code 610), whichever window opened it, not into the commercial area's current contact.
    if (plan.callerCode == QLatin1String("609") && caller &&
        ui::Tag(caller) == QLatin1String("Area Commerciale (Varie)"))
      launch.callerCode = QStringLiteral("610");
    // Both callbacks capture by reference the plan, the row and the arguments of this call, so
    // they may run only until launchPicker returns. Storing them for later would leave dangling
    // references.
    launch.prepare = [&](PickerWindow& w) {
      // The cast holds because the window handed to launchPicker below is a frmSeekXXX; another
      // window class there would need a change here and in the delivery.
      auto& p = static_cast<frmSeekXXX&>(w);
      if (!plan.captionText.isEmpty()) p.setWindowTitle(plan.captionText);
      seekrs::applyLayout(p, name);
      if (name == QLatin1String("Aliquote Iva")) seekrs::positionOnRate(p, *target);
    };
    launch.deliver = [&](PickerWindow& w) {
      // A name outside the catalogue has no rules for writing, so nothing is delivered.
      if (!row) return;
      seekrs::deliverRow(static_cast<frmSeekXXX&>(w), name, *row, target, caller, extra.place());
      ui::DoEvents();
    };
    launchPicker(std::make_unique<frmSeekXXX>(), launch);
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErrore(err);
  // Reached after an error too, so the caller gets the focus back in either case. "Aliquote Iva"
  // is left out and the focus stays where the picker put it.
  if (caller && name != QLatin1String("Aliquote Iva")) {
    caller->activateWindow();
    caller->setFocus();
  }
}

}  // namespace pickers
