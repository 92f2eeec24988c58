/*
 * Opens one shared list window for many kinds of lookup, chosen by a text name. The name is
 * matched against tables that give the query and title, the look of the grid and search fields,
 * the caller code and, for some names, the caller's controls that receive the chosen row. SeekXXX
 * gathers these into a PickerLaunch and hands it, with the window, to launchPicker. Two forms of
 * the name are in use: the plain one selects query and layout, the working one, which may end in
 * "+", selects code and delivery. A renamed lookup therefore has to be followed through all the
 * tables.
 */
#include "pickers/seekxxx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/caller.h"
#include "core/windows/lookups.h"
#include "core/windows/openershape.h"
#include "pickers/frmSeekXXX.h"
#include "pickers/namerules.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/locks.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// ---- name rules ---------------------------------------------------------------------------

// True when any of the rules matches (an empty list matches nothing).
bool matchesAny(const QString& name, const std::vector<TagRule>& rules) {
  for (const TagRule& r : rules)
    if (tagMatches(name, r)) return true;
  return false;
}

// These two names are also tested directly in the code, apart from their rows in the tables below,
// so both spellings have to stay the same.
const QString kConnected = QStringLiteral("Utenti Connessi");
const QString kResources = QStringLiteral("Risorse");

// ---- the catalogue ------------------------------------------------------------------------

// A variant of a row's Tag and caption for some of its names.
struct TagVariant {
  // Empty for a row without a variant; matchesAny then gives false and the row's own Tag and
  // caption stand.
  std::vector<TagRule> names;
  const char* tag;        // nullptr: the name itself
  int captionInBrackets;  // a message added to the caption as " (text)", 0 for none
};

// Ties lookup names to a query. `database` is a bare file name that databasePath completes, and
// `caption` is a message number.
struct CatalogueRow {
  std::vector<TagRule> names;
  const char* tag;  // nullptr: the name itself
  int caption;
  const char* database;
  const char* query;
  TagVariant variant;
};

// First matching row wins. "XXX" is the description column of the shared code tables.
const std::vector<CatalogueRow>& catalogue() {
  // Many tests are prefixes, so a new name beginning with "Grupp" or "Tipologie" falls into the
  // existing row unless its own row stands before it. As an example of a variant, "Categoria
  // (Agenti)" reads tbSettori like "Categoria", but gets the Tag "Categoria (Agente)" and message
  // 900 in brackets after the title.
  static const std::vector<CatalogueRow> rows = {
      {{{TagIs::BeginsWith, "Zona"}, {TagIs::Equal, "Zone"}},
       "Zone",
       1127,
       "VARIE.mdf",
       "SELECT * FROM tbZone ORDER BY XXX",
       {}},
      {{{TagIs::BeginsWith, "Province"}},
       "Province",
       1128,
       "VARIE.mdf",
       "SELECT * FROM tbProvincie ORDER BY XXX",
       {}},
      {{{TagIs::Equal, "Nazioni"}},
       nullptr,
       1129,
       "VARIE.mdf",
       "SELECT CODICE, ISO, CEE, NAZIONE FROM tbNazioni ORDER BY NAZIONE",
       {}},
      {{{TagIs::BeginsWith, "Categori"}},
       "Categoria",
       805,
       "VARIE.mdf",
       "SELECT * FROM tbSettori ORDER BY XXX",
       {{{TagIs::EndsWith, "(Agenti)"}}, "Categoria (Agente)", 900}},
      {{{TagIs::BeginsWith, "Grupp"}},
       "Gruppi Merceologici",
       1131,
       "VARIE.mdf",
       "SELECT * FROM tbGrpMrc ORDER BY TIPO",
       {{{TagIs::Equal, "Gruppi Merceologici (Articoli)"}}, nullptr, 0}},
      {{{TagIs::EndsWith, "Marche"}},
       nullptr,
       1132,
       "VARIE.mdf",
       "SELECT * FROM tbMarche ORDER BY MARCA",
       {}},
      {{{TagIs::Equal, "Valute"}}, nullptr, 1124, "VARIE.mdf", "SELECT * FROM tbValute", {}},
      {{{TagIs::BeginsWith, "Automezzi"}}, nullptr, 1133, "VARIE.mdf", "SELECT * FROM tbAuto", {}},
      {{{TagIs::BeginsWith, "Tipologie"}},
       nullptr,
       1134,
       "VARIE.mdf",
       "SELECT * FROM tbTipologie ORDER BY TIPANA",
       {}},
      {{{TagIs::BeginsWith, "Piano dei Conti"}},
       nullptr,
       1126,
       "CONTAB.mdf",
       "SELECT CODCONTO, DESCR1, DESCR2 FROM tbPConti WHERE CODCONTO <> '999999' AND "
       "length(rtrim(CODCONTO)) = 6 AND rtrim(DESCR1) <> '' ORDER BY CODCONTO",
       {}},
      {{{TagIs::BeginsWith, "Centri di Lavoro"}},
       nullptr,
       1137,
       "ARTICOLI.mdf",
       "SELECT * FROM tbCC ORDER BY DESCRIZION",
       {}},
      {{{TagIs::BeginsWith, "Operatori"}, {TagIs::BeginsWith, "Ricerca Operatori"}},
       nullptr,
       1138,
       "ARTICOLI.mdf",
       "SELECT * FROM tbOperat ORDER BY Nominativo",
       {}},
      {{{TagIs::Equal, "Utenti Connessi"}},
       nullptr,
       1140,
       "DITTE.mdf",
       "SELECT * FROM tbConness ORDER BY SW, DATA, ORA",
       {}},
      {{{TagIs::Equal, "Risorse"}},
       nullptr,
       1141,
       "CONTRATTI.mdf",
       "SELECT NUMERO, COGNOME, NOME FROM tbAgPers ORDER BY COGNOME, NOME",
       {}},
      {{{TagIs::Equal, "Contratti-Chiamate"}},
       nullptr,
       1003,
       "CONTRATTI.mdf",
       "SELECT NUMERO_DOC, RIFCONTR, DATA, NOMIN_CF FROM tbContratti ORDER BY NUMERO_DOC",
       {}},
  };
  return rows;
}

// Null for a name no row matches; SeekXXX then keeps its defaults.
const CatalogueRow* catalogueRow(const QString& name) {
  for (const CatalogueRow& r : catalogue())
    if (matchesAny(name, r.names)) return &r;
  return nullptr;
}

// The installation-wide catalogs lie in the shared folder, the others in the company's.
QString databasePath(const QString& file) {
  const core::Session& s = core::session();
  // Compared by exact file name: a further shared catalog has to be added here, or it will be
  // looked for in the company's folder.
  const bool shared = file == QLatin1String("VARIE.mdf") || file == QLatin1String("DITTE.mdf");
  return (shared ? s.PathAltro : s.PathDitta) + file;
}

// ---- the list's columns -------------------------------------------------------------------

enum class Align { Keep, Left, Centre };

// Column 0 of the list by name: its field, width and whether it gets the code caption.
struct FirstColumn {
  std::vector<TagRule> names;  // empty: every other name
  const char* field;           // nullptr: set by the lookup's layout alone
  int width;
  bool codeCaption;  // caption message 1142, centred
};

const std::vector<FirstColumn>& firstColumns() {
  // Searched in order; the last row, with its empty name list, takes whatever is left and has to
  // stay last. A field named here must be in the lookup's query: "Contratti-Chiamate" selects no
  // CODICE and so names NUMERO_DOC.
  static const std::vector<FirstColumn> rows = {
      {{{TagIs::BeginsWith, "Piano dei Conti"}}, "CODCONTO", 900, false},
      {{{TagIs::Equal, "Utenti Connessi"}}, nullptr, 0, false},
      {{{TagIs::Equal, "Contratti-Chiamate"}}, "NUMERO_DOC", 800, true},
      {{{TagIs::BeginsWith, "Grupp"}}, "CODICE_MRC", 800, true},
      // The resources' list has no CODICE: the column shows the resource's number.
      {{{TagIs::Equal, "Risorse"}}, "NUMERO", 800, true},
      {{}, "CODICE", 800, true},
  };
  return rows;
}

// How many columns follow column 0 (each bound to the field of the same position).
struct FurtherColumns {
  std::vector<TagRule> names;
  int count;
};

const std::vector<FurtherColumns>& furtherColumns() {
  // The counts leave out column 0, so 2 means a grid of three columns. A count must reach the
  // highest index used for that name in layouts(), because the columns are created from it:
  // "Nazioni" has 3 here and uses indexes 1 to 3 there.
  static const std::vector<FurtherColumns> rows = {
      {{{TagIs::BeginsWith, "Grupp"},
        {TagIs::BeginsWith, "Province"},
        {TagIs::BeginsWith, "Automezzi"},
        {TagIs::BeginsWith, "Tipologie"},
        {TagIs::BeginsWith, "Centri di Lavoro"},
        {TagIs::BeginsWith, "Piano dei Conti"},
        {TagIs::EndsWith, "Marche"},
        {TagIs::Equal, "Valute"},
        {TagIs::Equal, "Risorse"}},
       2},
      {{{TagIs::BeginsWith, "Operatori"},
        {TagIs::BeginsWith, "Ricerca Operatori"},
        {TagIs::Equal, "Nazioni"},
        {TagIs::Equal, "Utenti Connessi"},
        {TagIs::Equal, "Contratti-Chiamate"}},
       3},
  };
  return rows;
}

int furtherColumnCount(const QString& name) {
  for (const FurtherColumns& r : furtherColumns())
    if (matchesAny(name, r.names)) return r.count;
  // Names in neither row, such as the zones and the categories, show the code and one more column.
  return 1;
}

// ---- the layout per lookup ----------------------------------------------------------------

struct ColumnLayout {
  int index;
  const char* field;  // nullptr: keeps the field bound by position
  int caption;        // message, 0: unchanged
  int width;          // twips, 0: unchanged
  Align align;
  const char* format;  // "0#-##-##", "Yes/No", nullptr
};

// A search field: left, width, mask of n characters (">" and n "&"), or a mask of its own.
struct FieldLayout {
  // Zero keeps the position or width the form already has. When both masks are given, `maskOf`
  // wins over `mask`.
  int left = 0;
  int width = 0;
  int maskOf = 0;
  const char* mask = nullptr;
};

// What differs between lookups in the window's look. `delivered` is the exception: workingName
// reads it to decide on the trailing "+", which in turn selects the caller code and the delivery
// rows.
struct LookupLayout {
  std::vector<TagRule> names;
  std::vector<ColumnLayout> columns;
  FieldLayout field1;
  FieldLayout field2;
  bool field2Shown = false;
  bool field1Disabled = false;
  bool field2First = false;  // the second field's tab order after the first one's
  int windowWidth = 0;       // twips; the grid is 675 narrower
  bool confirmHidden = false;
  std::vector<TagRule> delivered;  // the names marked with a trailing "+"
};

const std::vector<LookupLayout>& layouts() {
  // Built once, on the first call, and kept afterwards. The entries are filled by position, so a
  // new member of LookupLayout has to go at the end or be inserted in each entry.
  static const std::vector<LookupLayout> rows = [] {
    std::vector<LookupLayout> l;
    // The prefix "Zon" covers "Zona" with its suffixes as well as "Zone"; of these just "Zona
    // (Contratti)" is marked as delivered.
    l.push_back({{{TagIs::BeginsWith, "Zon"}},
                 {{1, "XXX", 1127, 3100, Align::Keep, nullptr}},
                 {0, 3100, 30},
                 {},
                 false,
                 false,
                 false,
                 0,
                 false,
                 {{TagIs::Equal, "Zona (Contratti)"}}});
    // No field is named, so the columns keep the second and third field of tbProvincie. As the
    // query is a SELECT *, the order of the table's columns matters here.
    l.push_back({{{TagIs::BeginsWith, "Province"}},
                 {{1, nullptr, 1128, 2540, Align::Keep, nullptr},
                  {2, nullptr, 1144, 760, Align::Centre, nullptr}},
                 {},
                 {},
                 false,
                 false,
                 false,
                 0,
                 false,
                 {{TagIs::BeginsWith, "Province"}}});
    // "Yes/No" is not passed on as a number format: applyColumn turns it into the column's texts
    // for true and false.
    l.push_back({{{TagIs::Equal, "Nazioni"}},
                 {{1, "ISO", 1145, 600, Align::Centre, nullptr},
                  {2, "CEE", 934, 600, Align::Keep, "Yes/No"},
                  {3, "NAZIONE", 1129, 2900, Align::Keep, nullptr}},
                 {},
                 {},
                 false,
                 false,
                 false,
                 0,
                 false,
                 {{TagIs::Equal, "Nazioni"}}});
    l.push_back({{{TagIs::BeginsWith, "Categori"}},
                 {{1, "XXX", 805, 3100, Align::Keep, nullptr}},
                 {0, 3100, 30},
                 {},
                 false,
                 false,
                 false,
                 0,
                 false,
                 {}});
    // Delivered are the names beginning with "Gruppi Merc." and the exact "Gruppi (Area
    // Commerciale)". "Gruppi Merceologici" has no full stop after "Merc", so it stays a plain
    // name.
    l.push_back(
        {{{TagIs::BeginsWith, "Grupp"}},
         {{1, "TIPO", 1143, 800, Align::Centre, nullptr},
          {2, "NOTE", 995, 3400, Align::Keep, nullptr}},
         {1580, 800, 4},
         {},
         false,
         false,
         false,
         0,
         false,
         {{TagIs::BeginsWith, "Gruppi Merc."}, {TagIs::Equal, "Gruppi (Area Commerciale)"}}});
    l.push_back({{{TagIs::EndsWith, "Marche"}},
                 {{1, "CODICE_MARC", 1143, 800, Align::Centre, nullptr},
                  {2, "MARCA", 1132, 3400, Align::Left, nullptr}},
                 {},
                 {},
                 false,
                 false,
                 false,
                 0,
                 false,
                 {{TagIs::Equal, "Marche"}}});
    l.push_back({{{TagIs::Equal, "Valute"}},
                 {{1, "SIGLA", 1144, 700, Align::Centre, nullptr},
                  {2, "XXX", 1124, 3100, Align::Keep, nullptr}},
                 {0, 3100, 30},
                 {},
                 false,
                 false,
                 false,
                 0,
                 false,
                 {}});
    l.push_back({{{TagIs::BeginsWith, "Automezzi"}},
                 {{1, "MEZZOTRASP", 1146, 1500, Align::Keep, nullptr},
                  {2, nullptr, 813, 1900, Align::Keep, nullptr}},
                 {},
                 {},
                 false,
                 false,
                 false,
                 0,
                 false,
                 {}});
    // The one layout that sets a window width: 8650 twips, which leaves the grid 8650 - 675 =
    // 7975. The first field ends at 1530 + 1110 = 2640, so the second, at 2750, starts 110 twips
    // to its right.
    l.push_back({{{TagIs::BeginsWith, "Tipologie"}},
                 {{1, "TIPANA", 1134, 1300, Align::Keep, nullptr},
                  {2, "XXX", 995, 5400, Align::Keep, nullptr}},
                 {1530, 1110, 0},
                 {2750, 5650, 50},
                 true,
                 false,
                 true,
                 8650,
                 false,
                 {{TagIs::Equal, "Tipologie (Fatturati)"},
                  {TagIs::Equal, "Tipologie (Documenti)"},
                  {TagIs::Equal, "Tipologie (Area Commerciale)"}}});
    // The second field's mask has six places, the length of the codes that the query lets through.
    // Column 2 gets a width but no caption, so its heading stays as it was.
    l.push_back({{{TagIs::BeginsWith, "Piano dei Conti"}},
                 {{0, nullptr, 1084, 0, Align::Keep, nullptr},
                  {1, nullptr, 808, 3300, Align::Keep, nullptr},
                  {2, nullptr, 0, 3300, Align::Keep, nullptr}},
                 {1560, 0, 0},
                 {0, 850, 0, "######"},
                 true,
                 false,
                 false,
                 0,
                 false,
                 {}});
    // Two bracketed names are marked as delivered; their endings, "se)" and "he)", later decide
    // which control receives the description.
    l.push_back({{{TagIs::BeginsWith, "Centri di Lavoro"}},
                 {{1, nullptr, 1137, 3270, Align::Keep, nullptr},
                  {2, nullptr, 1151, 700, Align::Centre, nullptr}},
                 {},
                 {},
                 false,
                 false,
                 false,
                 0,
                 false,
                 {{TagIs::Equal, "Centri di Lavoro (Commesse)"},
                  {TagIs::Equal, "Centri di Lavoro (Contratti Ricerche)"}}});
    l.push_back(
        {{{TagIs::BeginsWith, "Operatori"}, {TagIs::BeginsWith, "Ricerca Operatori"}},
         {{1, nullptr, 1086, 3800, Align::Keep, nullptr},
          {2, nullptr, 1152, 0, Align::Keep, nullptr},
          {3, nullptr, 1153, 0, Align::Keep, nullptr}},
         {},
         {},
         false,
         false,
         false,
         0,
         false,
         {{TagIs::Equal, "Operatori (Commesse)"}, {TagIs::Equal, "Ricerca Operatori Scontrini"}}});
    // A view rather than a choice: the first field is disabled and the confirm tool hidden. Column
    // 0 is bound here to UTENTE because firstColumns() leaves it alone for this name.
    l.push_back({{{TagIs::Equal, "Utenti Connessi"}},
                 {{0, "UTENTE", 1154, 0, Align::Keep, nullptr},
                  {1, nullptr, 1101, 1000, Align::Centre, nullptr},
                  {2, nullptr, 1155, 950, Align::Keep, nullptr},
                  {3, nullptr, 1156, 480, Align::Centre, nullptr}},
                 {0, 1890, 0},
                 {},
                 false,
                 true,
                 false,
                 0,
                 true,
                 {}});
    l.push_back({{{TagIs::Equal, "Risorse"}},
                 {{1, "COGNOME", 1157, 2500, Align::Keep, nullptr},
                  {2, "NOME", 1158, 2500, Align::Left, nullptr}},
                 {},
                 {},
                 false,
                 false,
                 false,
                 0,
                 false,
                 {}});
    // The number format puts hyphens between pairs of digits, so 10203 shows as 01-02-03.
    l.push_back({{{TagIs::Equal, "Contratti-Chiamate"}},
                 {{1, "RIFCONTR", 1532, 1700, Align::Keep, nullptr},
                  {2, "DATA", 1101, 1200, Align::Centre, "0#-##-##"},
                  {3, "NOMIN_CF", 791, 2700, Align::Keep, nullptr}},
                 {0, 1580, 15},
                 {},
                 false,
                 false,
                 false,
                 0,
                 false,
                 {}});
    return l;
  }();
  return rows;
}

const LookupLayout* layoutOf(const QString& name) {
  for (const LookupLayout& l : layouts())
    if (matchesAny(name, l.names)) return &l;
  return nullptr;
}

// For 4 the result is ">&&&&"; in a masked box ">" converts what follows to upper case and "&"
// stands for one character.
QString maskOf(int n) { return QStringLiteral(">") + QString(n, QLatin1Char('&')); }

// A layout left at its defaults changes nothing, so entries without field settings can pass
// through here too.
void applyField(ui::MaskEdBox* box, const FieldLayout& f) {
  if (f.left > 0) ui::SetLeft(box, f.left);
  if (f.width > 0) box->setFixedWidth(ui::TwipsToPixelsX(f.width, box));
  if (f.maskOf > 0) {
    box->setMask(maskOf(f.maskOf));
    box->setMaxLength(f.maskOf);
  } else if (f.mask) {
    box->setMask(QString::fromLatin1(f.mask));
  }
}

// Writes a property just where the entry gives a value, so the field bound by position survives
// where the entry names none. It has to run after that binding, which would otherwise overwrite
// the named field.
void applyColumn(ui::DataGridColumn& c, const ColumnLayout& l) {
  if (l.field) c.setDataField(QString::fromLatin1(l.field));
  if (l.caption != 0) c.setCaption(core::DizionMsg(l.caption));
  if (l.width > 0) c.setWidth(l.width);
  if (l.align == Align::Centre) c.setAlignment(ui::dbgCenter);
  if (l.align == Align::Left) c.setAlignment(ui::dbgLeft);
  if (!l.format) return;
  if (QLatin1String(l.format) == QLatin1String("Yes/No")) {
    c.setTrueText(QStringLiteral("Yes"));
    c.setFalseText(QStringLiteral("No"));
  } else {
    c.setNumberFormat(QString::fromLatin1(l.format));
  }
}

// Steps 5 to 8: column 0, the further columns bound by position, the search fields and the
// lookup's own layout.
void layOut(frmSeekXXX& p, const QString& name) {
  ui::DataGrid* grid = p.GridXXX;
  ui::DataGridColumns& cols = grid->Columns();
  for (const FirstColumn& f : firstColumns()) {
    // The empty name list is tested apart because matchesAny reports no match for it, while in
    // this table it means any remaining name.
    if (!f.names.empty() && !matchesAny(name, f.names)) continue;
    if (f.field) {
      cols[0].setDataField(QString::fromLatin1(f.field));
      cols[0].setWidth(f.width);
      if (f.codeCaption) {
        cols[0].setCaption(core::DizionMsg(1142));
        cols[0].setAlignment(ui::dbgCenter);
      }
    }
    break;
  }
  const int n = furtherColumnCount(name);
  // Needs the list to be open, as the names come from the query's result: for "Nazioni" they are
  // CODICE, ISO, CEE and NAZIONE, and columns 1 to 3 take the last three.
  const QStringList fields = p.DatXXX->recordset()->fieldNames();
  for (int i = 1; i <= n; ++i) {
    // The grid must come with columns 0 and 1, so one fewer is added than the count. With a count
    // of 3, the passes for 1 and 2 each add a column and the pass for 3 uses the one already
    // there. A position beyond the query's fields gets an empty field name.
    if (i < n) cols.Add(i);
    cols[i].setDataField(i < fields.size() ? fields[i] : QString());
  }
  // A common position first; a layout with its own left, such as 1580 for the groups, replaces it
  // in applyField below.
  if (name != kConnected) ui::SetLeft(p.MaskEdBox1, 1420);
  const LookupLayout* l = layoutOf(name);
  if (!l) return;
  for (const ColumnLayout& c : l->columns) applyColumn(cols[c.index], c);
  applyField(p.MaskEdBox1, l->field1);
  if (l->field2Shown) {
    p.MaskEdBox2->show();
    applyField(p.MaskEdBox2, l->field2);
  }
  if (l->field2First) QWidget::setTabOrder(p.MaskEdBox1, p.MaskEdBox2);
  if (l->field1Disabled) p.MaskEdBox1->setEnabled(false);
  if (l->windowWidth > 0) {
    p.resize(ui::TwipsToPixelsX(l->windowWidth, &p), p.height());
    grid->setFixedWidth(ui::TwipsToPixelsX(l->windowWidth - 675, &p));
  }
  // The tool is fetched by name and may be absent, in which case there is nothing to hide.
  if (l->confirmHidden)
    if (ui::Tool* t = p.ActiveBar21->tool(core::kBand, QStringLiteral("Conferma")))
      t->setVisible(false);
}

// ---- caller codes -------------------------------------------------------------------------

enum class Subject { CallerTag, Name, Key };

// `subject` says what is looked at: the caller's Tag, the lookup's working name, or simply whether
// a key was given.
struct CodeRule {
  Subject subject;
  std::vector<TagRule> test;
  const char* code;  // for the key: "*" + the key
};

// In order; a later match replaces an earlier one. The name rules test the working name.
const std::vector<CodeRule>& codeRules() {
  // The order carries meaning, since the last match wins. A code from the caller's Tag gives way
  // to one for the name, that one to the key, and a name ending in "+" finishes as "00" whatever
  // came before. Equality rules see the working name, so a lookup marked as delivered does not
  // match its plain spelling here.
  static const std::vector<CodeRule> rows = {
      {Subject::CallerTag, {{TagIs::Equal, "Articoli di magazzino"}}, "01"},
      {Subject::CallerTag, {{TagIs::Equal, "Anagrafica Clienti"}}, "0"},
      {Subject::CallerTag, {{TagIs::Equal, "Anagrafica Fornitori"}}, "1"},
      {Subject::CallerTag, {{TagIs::Equal, "Anagrafica Vettori"}}, "3"},
      {Subject::CallerTag, {{TagIs::Equal, "Anagrafiche Agenti"}}, "2"},
      {Subject::CallerTag, {{TagIs::Equal, "Area Commerciale (Varie)"}}, "610"},
      {Subject::CallerTag,
       {{TagIs::Equal, "Clienti"}, {TagIs::Equal, "Fornitori"}, {TagIs::Equal, "Dati Trasporto"}},
       "10"},
      {Subject::Name, {{TagIs::Equal, "Piano dei Conti (Finance)"}}, "7010"},
      {Subject::Name, {{TagIs::Equal, "Centri di Lavoro (Contratti)"}}, "601"},
      {Subject::Name, {{TagIs::Equal, "Contratti-Chiamate"}}, "604"},
      {Subject::Name, {{TagIs::Equal, "Tipologie Contratti (Condizioni)"}}, "603"},
      {Subject::Name, {{TagIs::Equal, "Tipologie Contratti (Ricerche)"}}, "606"},
      {Subject::Name, {{TagIs::Equal, "Tipologie Tickets"}}, "801"},
      {Subject::Name, {{TagIs::Equal, "Tipologie Tickets (QZ)"}}, "601"},
      {Subject::Name, {{TagIs::Equal, "Tipologie Tickets (Calls)"}}, "604"},
      {Subject::Name, {{TagIs::Equal, "Centri di Lavoro (Rilevamento)"}}, "3004"},
      {Subject::Key, {}, "*"},
      {Subject::Name,
       {{TagIs::EndsWith, "Comm.le"}, {TagIs::EndsWith, "+"}, {TagIs::Equal, "Risorse"}},
       "00"},
  };
  return rows;
}

// ---- delivery by the launcher -------------------------------------------------------------

enum class Take { Text, Trimmed, First20 };

// One copy from a field of the chosen row to a control of the caller, found by name; `take` says
// whether the text is trimmed or cut first.
struct ControlWrite {
  const char* control;
  const char* field;
  Take take;
};

struct Delivery;
using Special = void (*)(QWidget* caller, db::Recordset& row);

// One rule for writing a chosen row back. `writes` covers plain copies and `special` what needs
// code; when a row has both, as "Gruppi Merc.+" does, the function runs after the copies.
struct Delivery {
  std::vector<TagRule> names;
  std::vector<TagRule> also;  // a second test the working name must pass, empty for none
  bool otherwise;             // only when no earlier row applied
  std::vector<ControlWrite> writes;
  Special special;
};

QString fieldText(db::Recordset& row, const char* field) {
  return row.field(QString::fromLatin1(field)).toString();
}

// "Province (Agenzia)+": the visible list of provinces and the residence or domicile
// condition, one province more each pick; the choice of residence or domicile is fixed by
// the first pick. The condition's literal goes through the quoting helper.
void provinceList(QWidget* caller, db::Recordset& row) {
  // A first pick "MI" with the combo on its first entry gives "MI" in Text8 and "ProvRes = 'MI'"
  // in Text13. A second pick "TO" gives "MI + TO" and "ProvRes = 'MI' Or ProvRes = 'TO'". Text8
  // alone decides whether the separators are added to both, so the two texts have to be filled and
  // emptied together.
  const QString code = fieldText(row, "SIGLA");
  QString shown = core::callerText(caller, QStringLiteral("Text8"));
  QString condition = core::callerText(caller, QStringLiteral("Text13"));
  if (!shown.trimmed().isEmpty()) {
    shown = shown.trimmed() + QStringLiteral(" + ");
    condition = condition.trimmed() + QStringLiteral(" Or ");
  }
  shown += code;
  auto* combo = core::child<QComboBox>(caller, "Combo5");
  const QString column =
      combo->currentIndex() == 0 ? QStringLiteral("ProvRes") : QStringLiteral("ProvDom");
  condition += column + QStringLiteral(" = ") + db::sql::quoteText(code);
  core::setCallerText(caller, QStringLiteral("Text8"), shown);
  core::setCallerText(caller, QStringLiteral("Text13"), condition);
  combo->setEnabled(false);
}

void goodsGroupCheck(QWidget* caller, db::Recordset&) {
  auto* check = core::child<QCheckBox>(caller, "Check1");
  // A disabled check box keeps its state, even when it is ticked.
  if (check->isEnabled()) check->setCheckState(Qt::Unchecked);
}

// A condition line of a search grid: the operator ("<>" while the first tool of the first
// band of the toolbar is on), the code trimmed and the description, separated by tabs.
void conditionLine(QWidget* caller, const char* grid, const char* toolbar, const QString& code,
                   const QString& description) {
  // With the tool on, the code "A1 " and the description "Acciaio" give the three cells "<>", "A1"
  // and "Acciaio". The description is passed on untrimmed.
  const bool negated = core::callerToolAt(caller, QString::fromLatin1(toolbar), 0).checked();
  const QString line = (negated ? QStringLiteral("<>") : QStringLiteral("=")) + QLatin1Char('\t') +
                       code.trimmed() + QLatin1Char('\t') + description;
  core::addCallerGridLine(caller, QString::fromLatin1(grid), line);
}

// Types and groups go to different grids, each paired with its own toolbar for the negation, so
// grid and toolbar names have to be changed together.
void typeCondition(QWidget* caller, db::Recordset& row) {
  conditionLine(caller, "FGridFA", "ActiveBar22", fieldText(row, "TIPANA"), fieldText(row, "XXX"));
}

void groupCondition(QWidget* caller, db::Recordset& row) {
  conditionLine(caller, "FGridFB", "ActiveBar23", fieldText(row, "TIPO"), fieldText(row, "NOTE"));
}

// "Risorse": the resource tool of the caller's toolbar shows the surname and keeps the number.
void resourceTool(QWidget* caller, db::Recordset& row) {
  ui::Tool& tool = core::callerTool(caller, QStringLiteral("ActiveBar31"), core::kBand,
                                    QStringLiteral("RifRisorsa"));
  // The surname is cut to 15 characters and then trimmed, so the caption has no trailing blanks.
  // The toolbar is laid out again afterwards because the caption may have changed its width.
  tool.setCaption(fieldText(row, "COGNOME").left(15).trimmed());
  tool.setText(fieldText(row, "NUMERO"));
  tool.band()->toolBands()->RecalcLayout();
}

// Tried in order; every matching row applies.
const std::vector<Delivery>& deliveries() {
  // Matching rows add up. "Centri di Lavoro (Commesse)+" writes the code to MaskEdBox5 through the
  // general row and the description to MaskEdBox3 through the row whose second test is "se)+". The
  // general "Tipologie" row is marked `otherwise`, so "Tipologie (Fatturati)+" fills MaskEdBox3
  // and leaves MaskEdBox1 alone; that row has to stay below the specific ones.
  static const std::vector<Delivery> rows = {
      {{{TagIs::BeginsWith, "Zona"}}, {}, false, {{"MaskEdBox24", "XXX", Take::Text}}, nullptr},
      {{{TagIs::Equal, "Province (Agenzia)+"}}, {}, false, {}, provinceList},
      {{{TagIs::Equal, "Nazioni+"}}, {}, false, {{"Text6", "NAZIONE", Take::Trimmed}}, nullptr},
      {{{TagIs::BeginsWith, "Categoria"}},
       {},
       false,
       {{"MaskEdBox23", "XXX", Take::Text}},
       nullptr},
      {{{TagIs::Equal, "Gruppi Merc.+"}},
       {},
       false,
       {{"MaskEdBox5", "CODICE_MRC", Take::Text}, {"MaskEdBox3", "TIPO", Take::Text}},
       goodsGroupCheck},
      {{{TagIs::Equal, "Gruppi Merc.\\Giornale+"}},
       {},
       false,
       {{"Text2", "CODICE_MRC", Take::Text}, {"MaskEdBox6", "NOTE", Take::Text}},
       nullptr},
      {{{TagIs::Equal, "Marche+"}}, {}, false, {{"MaskEdBox6", "CODICE", Take::Text}}, nullptr},
      {{{TagIs::Equal, "Tipologie (Fatturati)+"}},
       {},
       false,
       {{"MaskEdBox3", "TIPANA", Take::Text}},
       nullptr},
      {{{TagIs::Equal, "Tipologie (Documenti)+"}},
       {},
       false,
       {{"MaskEdBox6", "TIPANA", Take::Text}},
       nullptr},
      {{{TagIs::Equal, "Tipologie (Area Commerciale)+"}}, {}, false, {}, typeCondition},
      {{{TagIs::BeginsWith, "Tipologie"}},
       {},
       true,
       {{"MaskEdBox1", "TIPANA", Take::Text}},
       nullptr},
      {{{TagIs::Equal, "Automezzi+"}},
       {},
       false,
       {{"MaskEdBox9", "MEZZOTRASP", Take::Text}},
       nullptr},
      {{{TagIs::Equal, "Gruppi (Area Commerciale)+"}}, {}, false, {}, groupCondition},
      {{{TagIs::BeginsWith, "Centri di Lavoro"}},
       {},
       false,
       {{"MaskEdBox5", "CODICE", Take::Text}},
       nullptr},
      {{{TagIs::BeginsWith, "Centri di Lavoro"}},
       {{TagIs::EndsWith, "se)+"}},
       false,
       {{"MaskEdBox3", "DESCRIZION", Take::Text}},
       nullptr},
      {{{TagIs::BeginsWith, "Centri di Lavoro"}},
       {{TagIs::EndsWith, "he)+"}},
       false,
       {{"MaskEdBox6", "DESCRIZION", Take::Text}},
       nullptr},
      {{{TagIs::Equal, "Ricerca Operatori Scontrini+"}},
       {},
       false,
       {{"MaskEdBox3", "NOMINATIVO", Take::First20}},
       nullptr},
      {{{TagIs::Equal, "Operatori (Commesse)+"}},
       {},
       false,
       {{"Text3", "CODICE", Take::Text}, {"MaskEdBox4", "NOMINATIVO", Take::Text}},
       nullptr},
      {{{TagIs::Equal, "Risorse"}}, {}, false, {}, resourceTool},
  };
  return rows;
}

void deliver(const QString& working, QWidget* caller, db::Recordset& row) {
  // Remembers whether an earlier row has applied, for rows marked `otherwise`. A working name that
  // matches no row leaves the caller unchanged.
  bool applied = false;
  for (const Delivery& d : deliveries()) {
    if (!matchesAny(working, d.names)) continue;
    if (!d.also.empty() && !matchesAny(working, d.also)) continue;
    if (d.otherwise && applied) continue;
    for (const ControlWrite& w : d.writes) {
      QString value = fieldText(row, w.field);
      if (w.take == Take::Trimmed) value = value.trimmed();
      if (w.take == Take::First20) value = value.left(20);
      core::setCallerText(caller, QString::fromLatin1(w.control), value);
    }
    if (d.special) d.special(caller, row);
    applied = true;
  }
}

// Decides whether SeekXXX gives the launch a deliver function: for a name ending in "+", for the
// resources, whose name carries no "+", and for a caller tagged "CRM" whatever the name is. A null
// caller simply fails the last test.
bool deliveredByLauncher(const QString& working, QWidget* caller) {
  return working.endsWith(QLatin1Char('+')) || working == kResources ||
         (caller && ui::Tag(caller).trimmed() == QLatin1String("CRM"));
}

// The date and time of a session's start ("yyyy-MM-dd HH:mm:ss", PostgreSQL with fractions
// and the server's offset) in local time.
QDateTime sessionStart(const QString& since) {
  QString t = since.trimmed();
  t.replace(QLatin1Char(' '), QLatin1Char('T'));
  // "+00" -> "+00:00": the offset form that the ISO reader takes.
  const qsizetype sign = qMax(t.lastIndexOf(QLatin1Char('+')), t.lastIndexOf(QLatin1Char('-')));
  // Index 10 is the "T", so a sign beyond it belongs to the offset and not to the hyphens of the
  // date. "+02" is three characters long and becomes "+02:00"; "+05:30" is six long and stays.
  if (sign > 10 && t.size() - sign == 3) t += QStringLiteral(":00");
  QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
  // Second attempt without fraction and offset: the first 19 characters are read as local time.
  if (!d.isValid()) d = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  // An invalid value is returned as it is; writeConnectedUsers then stores empty texts for the
  // date and the time.
  return d.isValid() ? d.toLocalTime() : d;
}

}  // namespace

// Takes apart "*key*name": "*12*Nazioni" gives the key "12" and the name "Nazioni". Without a
// leading star, or without a second one, the whole text is the name and the key is empty. The key
// is trimmed, the name is kept as it stands.
LookupName splitLookupName(const QString& text) {
  if (!text.startsWith(QLatin1Char('*'))) return {QString(), text};
  const qsizetype second = text.indexOf(QLatin1Char('*'), 1);
  if (second < 0) return {QString(), text};
  return {text.mid(1, second - 1).trimmed(), text.mid(second + 1)};
}

// "Nazioni" becomes "Nazioni+" because its layout marks it as delivered, while "Valute" stays as
// it is. A name that already ends in "+" is returned unchanged, so a caller can ask for delivery
// itself; this is how the "Automezzi+" row is reached, since that layout marks no name.
QString workingName(const QString& name) {
  if (name.endsWith(QLatin1Char('+'))) return name;
  const LookupLayout* l = layoutOf(name);
  return l && matchesAny(name, l->delivered) ? name + QLatin1Char('+') : name;
}

// Starts from `fallback` and lets each matching rule overwrite it, with no early exit. For
// "Categoria" a caller tagged "Anagrafica Clienti" gives "0", and adding the key "12" gives "*12";
// for "Nazioni" the last rule makes it "00" in both cases.
QString lookupCallerCode(const QString& name, const QString& key, const QString& callerTag,
                         const QString& fallback) {
  const QString working = workingName(name);
  QString code = fallback;
  for (const CodeRule& r : codeRules()) {
    switch (r.subject) {
      case Subject::CallerTag:
        if (matchesAny(callerTag, r.test)) code = QString::fromLatin1(r.code);
        break;
      case Subject::Name:
        if (matchesAny(working, r.test)) code = QString::fromLatin1(r.code);
        break;
      case Subject::Key:
        // This rule has no names to test: a key that is not empty is enough to apply it.
        if (!key.isEmpty()) code = QLatin1Char('*') + key;
        break;
    }
  }
  return code;
}

// Replaces the contents of tbConness with the sessions of the connection's lock registry. The
// delete and the inserts share one transaction, so after a failure the former list is still there,
// and the exception goes on to the caller. With no sessions the table ends up empty.
void writeConnectedUsers(const db::ConnectionPtr& cn) {
  // Read before the transaction begins, so a failure of the registry leaves nothing to roll back.
  const QList<db::LockSession> sessions = core::lockRegistryFor(cn)->sessions();
  // A date format beginning with "m" or "M" stores the month first: 5 March then begins with
  // "0305" instead of "0503".
  const bool monthFirst =
      core::session().FmtData6.trimmed().startsWith(QLatin1Char('m'), Qt::CaseInsensitive);
  cn->BeginTrans();
  try {
    // A list written only here, from the registry's sessions: no lock procedure locks its rows.
    cn->Execute(QStringLiteral("DELETE FROM tbConness"));
    for (const db::LockSession& s : sessions) {
      const QDateTime start = sessionStart(s.since);
      cn->Execute(
          QStringLiteral("INSERT INTO tbConness (UTENTE, DATA, POSTAZIONE, ORA, SW) "
                         "VALUES (?, ?, ?, ?, ?)"),
          {s.login,
           start.date().toString(monthFirst ? QStringLiteral("MMddyy") : QStringLiteral("ddMMyy")),
           s.host, start.time().toString(QStringLiteral("HH:mm:ss")), core::kUtentiSW});
    }
    cn->CommitTrans();
  } catch (...) {
    cn->RollbackTrans();
    throw;
  }
}

// Runs one lookup from the name to the return of the focus. `text` may carry a key in the
// "*key*name" form. `caller` supplies the Tag for the code rules and receives a delivered row;
// when it is null the Tag counts as empty and no focus is set.
void SeekXXX(const QString& text, QWidget* caller) {
  core::ErrObject err;
  try {
    ui::Hourglass busy;
    auto picker = std::make_unique<frmSeekXXX>();
    frmSeekXXX* p = picker.get();
    const LookupName split = splitLookupName(text);
    const QString& name = split.name;
    PickerLaunch launch;
    // Defaults for a name without a catalogue row: the shared VARIE.mdf, an order clause alone,
    // and the Tag and title the window already has.
    launch.database = databasePath(QStringLiteral("VARIE.mdf"));
    launch.sql = QStringLiteral(" ORDER BY XXX");
    launch.tag = ui::Tag(p);
    // Searched with the plain name, not the working one: "Nazioni+" would fail the equality test
    // for "Nazioni".
    if (const CatalogueRow* row = catalogueRow(name)) {
      const bool variant = matchesAny(name, row->variant.names);
      const char* tag = variant ? row->variant.tag : row->tag;
      // A null tag stands for the name itself, so "Piano dei Conti (Finance)" keeps its suffix in
      // the Tag, while "Zona (Contratti)" is reduced to "Zone".
      launch.tag = tag ? QString::fromUtf8(tag) : name;
      launch.database = databasePath(QString::fromLatin1(row->database));
      launch.sql = QString::fromLatin1(row->query);
      QString caption = core::DizionMsg(row->caption);
      if (variant && row->variant.captionInBrackets != 0)
        caption += QStringLiteral(" (") + core::DizionMsg(row->variant.captionInBrackets) +
                   QLatin1Char(')');
      p->setWindowTitle(caption);
    }
    // Must run with the list open, because both branches of the work use its recordset. The cast
    // holds because the window launched is the frmSeekXXX created above, and `name` is copied into
    // the closure so that it does not depend on `split`.
    launch.prepare = [name](PickerWindow& w) {
      auto& seek = static_cast<frmSeekXXX&>(w);
      // The view lists the workstations connected now: the table is written from the lock
      // registry on the list's own connection, then read again.
      if (name == kConnected) {
        const db::Recordset::Ptr rs = seek.DatXXX->recordset();
        writeConnectedUsers(rs->ActiveConnection());
        rs->Requery();
      }
      layOut(seek, name);
    };
    const QString working = workingName(name);
    // Worked out while the window is still owned here, since the text of its label is the fallback
    // code.
    launch.callerCode =
        lookupCallerCode(name, split.key, caller ? ui::Tag(caller) : QString(), p->vrf->text());
    // Without this function the launch has no delivery of its own. The closure copies the working
    // name but holds just a pointer to the caller, which therefore has to live until the picker is
    // done.
    if (deliveredByLauncher(working, caller))
      launch.deliver = [working, caller](PickerWindow& w) {
        deliver(working, caller, *static_cast<frmSeekXXX&>(w).DatXXX->recordset());
      };
    // Ownership of the window passes on here, so `p` must not be used after this call.
    launchPicker(std::move(picker), launch);
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  // Reached after a normal run too, with err still empty. The focus is given back last, after an
  // error box may have taken it.
  core::MsgErrore(err);
  if (caller) caller->setFocus();
}

void registerNamedLookups() {
  // Makes the lookup available to code that opens windows by name. Argument 0 is the lookup text
  // and argument 1 the calling widget, passed as a QObject; missing arguments turn into an empty
  // text and a null caller.
  core::registerWindowOpener(
      QStringLiteral("SeekXXX"), QStringLiteral("frmSeekXXX"), [](QVariantList& args) {
        SeekXXX(args.value(0).toString(), qobject_cast<QWidget*>(args.value(1).value<QObject*>()));
        return 0;
      });
}

}  // namespace pickers
