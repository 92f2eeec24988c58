/*
 * Configures the shared print option window frmSqlXX for the printout a caller asks for, from one
 * table of kinds. findPrintKind picks the entry by tag, caller code and page; applyPrintKind then
 * writes that entry's captions, tool tips, enabled states, combo items and code range into the
 * window and returns the number of the option to preselect, 0 for none. An entry may carry a
 * function of its own for rules that depend on the session or on what the caller has already set;
 * it runs last and may replace the preselected option. A caller must therefore set the options
 * marked Caller before the kind is applied.
 */
#include "pickers/sqlxx_kinds.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <array>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "pickers/frmSqlA.h"
#include "pickers/frmSqlXX.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace pickers {

namespace {

using enum Offer;

// The agents' second question: the caller disables Opt1 to Opt3 when the company keeps the
// journal and the agent is paid on the collected amount; otherwise Opt3 to Opt5 are offered.
// With the journal the open items ("dalla Prima Nota") are offered and chosen, unless
// Opt1 is offered, which is then chosen.
int agentOptions(frmSqlXX& d) {
  // Opt1's enabled state is the input here: the table marks options 1 to 6 of this kind Caller, so
  // applyPrintKind has left them as the caller set them. These calls only ever enable; an option
  // the caller disabled stays so when its condition is not met.
  if (d.Opt1->isEnabled())
    for (QRadioButton* o : {d.Opt3, d.Opt4, d.Opt5}) o->setEnabled(true);
  if (core::session().PNota) d.Opt6->setEnabled(true);
  // With Opt1 enabled the answer is 1 even when the journal is kept. With Opt1 disabled it is 6
  // with the journal, the option enabled just above, and 0 without it, which leaves nothing
  // preselected.
  if (d.Opt1->isEnabled()) return 1;
  return core::session().PNota ? 6 : 0;
}

// The article listings: the Co.Na.I. listing in Italy only; the sales and movements per
// article only while the main window's operation "VendSingArt" is registered.
int articleOptions(frmSqlXX& d) {
  // Both states are written, so this replaces whatever the option loop of applyPrintKind gave
  // these buttons; run before that loop, the restriction would be lost.
  d.Opt10->setEnabled(core::session().IsoPaese == QLatin1String("IT"));
  // Asked each time the kind is applied, so the three options follow the registration as it stands
  // at that moment.
  const bool sales = core::hasOpener(QStringLiteral("VendSingArt"));
  for (QRadioButton* o : {d.Opt6, d.Opt7, d.Opt8}) o->setEnabled(sales);
  // Zero keeps the choice of the table, and the entry with code 100 marks no option Chosen, so
  // nothing is preselected for the article listings.
  return 0;
}

// Orders and quotes: the fulfilment level list; orders: the switch for fulfilled orders.
const KindText kOrderLevelLabel{"Label3", nullptr, nullptr, 972};
// Message numbers, translated when the combo is filled. Their order is the order of the items, so
// index 0 is message 973 and is the one selected at the start.
const std::vector<int> kOrderLevels{973, 948};
const KindText kOrdersSwitch{"Check1", nullptr, "Anche Ordini già Evasi ..."};
const KindText kAgentSwitch{"Check1", "1", "Agente 1 o 2"};
const KindText kOperatorSearch{"Command6", nullptr, nullptr, 0, 1138};
const KindText kJobOrderState{"Label3", nullptr, nullptr, 1371};

// The options the caller fills from its own print-option file.
const std::vector<KindOption> kResourceFileOptions{{4, nullptr, Caller},
                                                   {5, nullptr, Caller},
                                                   {6, nullptr, Caller},
                                                   {7, nullptr, Caller},
                                                   {8, nullptr, Caller}};

// Options of the staffing resource kinds, shared by the codes 5000 and 5001, which differ only in
// option 3. Option 1 is not listed, so its button keeps the text and state it already has.
std::vector<KindOption> resourceOptions(bool withExport) {
  std::vector<KindOption> o{
      {2, "Modulo Registrazione Risorsa", On, "Crea un Documento su Microsoft Word"}};
  // Leaving option 3 out of the list is enough to withhold it: applyPrintKind disables each button
  // from 2 to 10 that an entry does not name. For code 5000 that means 3, 9 and 10, for 5001 only
  // 9 and 10.
  if (withExport)
    o.push_back({3, "Esporta Risorse visibili ...", On, "Su file di testo ... (Risorse.txt)"});
  // Options 4 to 8 must be listed although they bring no caption: being named as Caller is what
  // keeps applyPrintKind from disabling the buttons the caller has filled.
  o.insert(o.end(), kResourceFileOptions.begin(), kResourceFileOptions.end());
  return o;
}

}  // namespace

// The table of all kinds, in search order. Several entries share a tag and are told apart by code
// or page, so the position of an entry decides which one a search without a code finds. Members an
// entry omits take their defaults. The designated initialisers must follow the declaration order
// of PrintKind, or the table does not compile.
const std::vector<PrintKind>& printKinds() {
  // Built at the first call and kept until the program ends, so pointers to its entries stay
  // valid. Building it copies kOrderLevels and the other constants above, so the first call must
  // come after the static objects here are initialised, not from another static initialiser.
  static const std::vector<PrintKind> kinds{
      {.tag = "Stampe Clienti",
       .caller = "customers",
       .codes = "50",
       .page = KindPage::Any,
       .caption = 1241,
       .options = {{2, "Codici Alternativi"},
                   {3, "Listini Personalizzati"},
                   {4, "Lista Clienti di Fatture", On, "Fatture Vendita, Accompagnatorie"},
                   {5, "Soggetti a Conai"},
                   {6, "Stampa Elenco Sint. (Videata)"},
                   {7, "Stampa Sedi"},
                   {8, "Elenco Mail"},
                   {9, "Stampa Videata e note"}}},
      {.tag = "Stampe Fornitori",
       .caller = "suppliers",
       .codes = "51",
       .page = KindPage::Any,
       .caption = 1241,
       .options = {{2, "Lista Fornitori di Fatture"},
                   {3, "Stampa Elenco Sint. (Videata)"},
                   {4, "Stampa Sedi"},
                   {5, "Elenco Mail"},
                   {6, "Stampa Videata e note"}}},
      {.tag = "Stampe Agente",
       .caller = "agents, list page",
       .codes = "52",
       .page = KindPage::List,
       .caption = 1222,
       .options = {{2, "Fatturati Agenti", Off},
                   {3, "Clienti degli Agenti"},
                   {4, "Categorie Agenti"}},
       .texts = {kAgentSwitch}},
      {.tag = "Stampe Agente",
       .caller = "agents, detail page",
       .codes = "52",
       .page = KindPage::Document,
       .caption = 1222,
       .options = {{2, "Fatturati Agenti", Chosen},
                   {3, "Clienti degli Agenti"},
                   {4, "Categorie Agenti", Off}},
       .texts = {kAgentSwitch}},
      {.tag = "Stampe Agente: opzioni",
       .caller = "agents, second question",
       .codes = "01222",
       .page = KindPage::Any,
       .caption = 1222,
       .options = {{1, "Fatture di Vendita", Caller},
                   {2, "Fatture Accompagnatorie", Caller},
                   {3, "DDT", Caller},
                   {4, "Ordini Cliente", Caller},
                   {5, "Note di Accredito", Caller},
                   {6, "dalla Prima Nota", Caller}},
       .texts = {{"Check1", "1"}},
       .extra = agentOptions},
      {.tag = "Stampe Tessere",
       .caller = "loyalty cards",
       .codes = "203",
       .page = KindPage::Any,
       .caption = 1246,
       .options = {{2, "Situazione Punti Clienti"}}},
      {.tag = "Stampe Articoli",
       .caller = "articles",
       .codes = "100",
       .page = KindPage::Any,
       .caption = 1293,
       .options = {{2, "Inventario alla data"},
                   {3, "Articoli Non Movimentati"},
                   {4, "Ultimi P.Vendita, Cliente"},
                   {5, "Fornitori degli Articoli"},
                   {6, "Venduto per Articolo"},
                   {7, "Movimenti per Articolo"},
                   {8, "  ''   ''  per Variante"},
                   {9, "Articoli con carichi negativi"},
                   {10, "Soggetti a Co.Na.I."}},
       .extra = articleOptions},
      {.tag = "Stampa Inventario",
       .caller = "articles, second question after \"Inventario alla data\"",
       .codes = "101",
       .page = KindPage::Any,
       .caption = 1294,
       .options = {{1, "Ordina per Codice"},
                   {2, "... per Descrizione"},
                   {3, "... per Variante 1-2"},
                   {4, " ", Off},
                   {5, " ", Off},
                   {6, " ", Off},
                   {7, " ", Off},
                   {8, " ", Off},
                   {9, " ", Off},
                   {10, " ", Off}},
       .texts = {{"Label1", "Cod."}, {"Label2", "Cod."}},
       .codeRange = true},
      {.tag = "Gestione Articoli",
       .caller = "articles, calculation tool",
       .codes = "102",
       .page = KindPage::Any,
       .caption = 871,
       .options = {{1, "Q.tà/Totali Inventariali"},
                   {2, "Aggiorna Articoli", On, "Aggiorna Gruppi Merc., Iva Vend./Acq., Marche"}},
       .firstTool = "Calculate"},
      {.tag = "Stampe Ordini",
       .caller = "supplier orders, list page",
       .codes = "7",
       .page = KindPage::Any,
       .caption = 1281,
       .options = {{2, "Ordinato per Articolo"},
                   {3, "Ordinato per Fornitore"},
                   {4, "Videata + dati"},
                   {5, "Tracciabilità (Ordini Cliente)"}},
       .texts = {kOrderLevelLabel, kOrdersSwitch},
       .combo1Items = kOrderLevels},
      {.tag = "Stampe Ordini",
       .caller = "customer orders, list page",
       .codes = "6",
       .page = KindPage::Any,
       .caption = 1281,
       .options = {{2, "Ordinato per Articolo"},
                   {3, " ''    ''  per Cliente"},
                   {4, "Ordinato Articolo/Cliente"},
                   {5, "Ordinabile a Fornitore"},
                   {6, "Videata + dati"},
                   {7, "Videata Scadenze Suddivise"},
                   {8, "Raggrupp. per Destinazione"},
                   {9, "Vendite/Costi e Margini"}},
       .texts = {kOrderLevelLabel, kOrdersSwitch},
       .combo1Items = kOrderLevels},
      {.tag = "Stampe Videate",
       .caller = "quotes",
       .codes = "5",
       .page = KindPage::Any,
       .caption = 1281,
       .options = {{2, "Videata + dati"},
                   {3, "Disponib. Materiale Magazzino"},
                   {4, "Vendite/Costi e Margini"}},
       .texts = {kOrderLevelLabel},
       .combo1Items = kOrderLevels},
      {.tag = "Stampe Videate",
       .caller = "requests for offer",
       .codes = "4000",
       .page = KindPage::Any,
       .caption = 1281,
       .options = {{1, "Lista Offerte"}, {2, nullptr, Off}, {3, nullptr, Off}, {4, nullptr, Off}},
       .texts = {kOrderLevelLabel},
       .combo1Items = kOrderLevels},
      // The job-order window passes the year of its toolbar in Text1: the dates take it.
      {.tag = "Stampe Commesse",
       .caller = "job orders, document page",
       .codes = "30000",
       .page = KindPage::Document,
       .caption = 1369,
       .options = {{1, "Dettaglio completo"},
                   {2, "Solo Articoli"},
                   {3, "Solo Lavorazioni"},
                   {4, "Stampa Documento"},
                   {5, "Preventivi-Consuntivi"},
                   {6, "Testata e Note"},
                   {7, "Dettaglio per Gruppo Merc."},
                   {8, "Dettaglio per Categoria"},
                   {9, "Stampa Commissioni"},
                   {10, "Lista Articoli/Lavoraz. ..."}},
       .texts = {kOperatorSearch, kJobOrderState},
       .combo1List = 11},
      {.tag = "Stampe Commesse",
       .caller = "job orders, list page",
       .codes = "30000",
       .page = KindPage::List,
       .caption = 1369,
       .options = {{1, "Dettaglio completo"},
                   {2, "Elenco Lavoraz./Operat."},
                   {3, "Stati di Lavorazione"},
                   {4, "Videata + dati"},
                   {5, "Videata completa"},
                   {6, "Ore Differenza"},
                   {7, "Dettaglio per Gruppo Merc."},
                   {8, "Dettaglio per Categoria"},
                   {9, "Stampa Commissioni"},
                   {10, "Lista Articoli/Lavoraz. ..."}},
       .texts = {kOperatorSearch}},
      {.tag = "Stampe Commesse",
       .caller = "job-order quotes, document page",
       .codes = "30010",
       .page = KindPage::Document,
       .caption = 1369,
       .options = {{1, "Dettaglio completo"},
                   {2, "Stampa Documento"},
                   {3, "Preventivi-Consuntivi"},
                   {4, "Testata e Note"}},
       .texts = {kOperatorSearch, kJobOrderState},
       .combo1List = 11},
      {.tag = "Stampe Commesse",
       .caller = "job-order quotes, list page",
       .codes = "30010",
       .page = KindPage::List,
       .caption = 1369,
       .options = {{1, "Dettaglio completo"},
                   {2, "Videata + dati"},
                   {3, "Videata completa"},
                   {4, "....... + dati anagrafici"}},
       .texts = {kOperatorSearch}},
      {.tag = "Stampe Contratti/Area",
       .caller = "commercial area",
       .codes = "609",
       .page = KindPage::Any,
       .caption = 1399,
       .options = {{1, "Elenco Nominativi"},
                   {2, "+++ Note"},
                   {3, "+++ Note (Orizz.)"},
                   {4, "Per Esportazione Dati", On, "(Ordina per Provincia, Località, Nominativo)"},
                   {5, "Per Esportaz.Dati - Nominativo", On, "(Ordina per Nominativo)"},
                   {6, "Per Esportaz.Dati - Solo ...", On,
                    "(Solo Nominativo, Pers.Rif., E-mail)"}}},
      // The caller gives MaskEdBox5 the operator of its current activity report as tooltip.
      {.tag = "Stampe Contratti/Attività",
       .caller = "activity reports",
       .codes = "602",
       .page = KindPage::Any,
       .caption = 1520,
       .options = {{1, "Elenco Attività"},
                   {2, "Ore lavorate/Operatore"},
                   {3, "Elenco Attività/Fatturare a ..."}}},
      {.tag = "Stampe Contratti/Chiamate",
       .caller = "service calls, list page",
       .codes = "604",
       .page = KindPage::List,
       .caption = 1281,
       .options = {{1, "Elenco Chiamate"},
                   {2, "...... dettagliato (Videata)"},
                   {3, "Stampa Documento", Off},
                   {4, "...... Videata", Off},
                   {5, "Elenco Chiamate/Fatturare a ..."}}},
      // The document of a call is printed only when the window was opened from a contract:
      // the caller decides and chooses it.
      {.tag = "Stampe Contratti/Chiamate",
       .caller = "service calls, document page",
       .codes = "604",
       .page = KindPage::Document,
       .caption = 1281,
       .options = {{1, "Elenco Chiamate", Off},
                   {2, "...... dettagliato (Videata)", Off},
                   {3, "Stampa Documento", Caller},
                   {4, "...... Videata"},
                   {5, "Elenco Chiamate/Fatturare a ...", Off}}},
      {.tag = "Stampe Trasporti",
       .caller = "transport register",
       .codes = "700",
       .page = KindPage::Any,
       .caption = 1281,
       .options = {{1, nullptr, Off},
                   {2, "Elenco dei trasporti", Chosen},
                   {3, "Modulo resa contrassegni"},
                   {4, "Borderò"},
                   {5, "Lettera di vettura"}},
       .texts = {{"Label1", "Data"}, {"MaskEdBox4", nullptr, "Compilato da ..."}},
       .hidden = {"Label2", "MaskEdBox2"}},
      // The export is offered to the administrators, who get the code 5001.
      {.tag = "Stampe Risorse",
       .caller = "staffing resources",
       .codes = "5000",
       .page = KindPage::Any,
       .caption = 1416,
       .options = resourceOptions(false)},
      {.tag = "Stampe Risorse",
       .caller = "staffing resources, administrators",
       .codes = "5001",
       .page = KindPage::Any,
       .caption = 1416,
       .options = resourceOptions(true)},
      {.tag = "Stampe Risorse",
       .caller = "staffing work sheets",
       .codes = "5003",
       .page = KindPage::Any,
       .caption = 1416,
       .options = {{2, "Azienda/Persona ... (Cliente)"},
                   {3, "Foglio Lavoro", On, "(Esportazione su Microsoft Excel ...)"}}},
      // The order row with its bill of materials: the explosions and the implosion are not
      // offered.
      {.tag = "Stampe Distinte",
       .caller = "order row with its bill of materials",
       .codes = "400",
       .page = KindPage::Any,
       .caption = 1305,
       .options = {{1, "Stampa Videata"},
                   {2, "Esplosione distinta", Off},
                   {3, "Esplosione valorizzata", Off},
                   {4, "Implosione", Off},
                   {5, "Lista Materiali"},
                   {6, "Lista Lavorazioni"}}},
  };
  return kinds;
}

// Returns the first entry that passes the tag, page and code tests, or nullptr, which the caller
// must check before applyPrintKind. The pointer refers to the static table and must not be
// deleted.
const PrintKind* findPrintKind(const QString& tag, const QString& code, int page) {
  for (const PrintKind& k : printKinds()) {
    // The tag must match exactly, including case; it is compared with the untranslated text of the
    // table, not with the translated window title.
    if (tag != QString::fromUtf8(k.tag)) continue;
    // Any page other than 0 counts as the document page. For "Stampe Agente" with code 52, page 0
    // skips the Document entry and takes the List one, where option 2 is off; page 1 takes the
    // Document entry, where option 2 is chosen.
    if (k.page != KindPage::Any && (k.page == KindPage::Document) != (page != 0)) continue;
    // The codes are split at the bar and compared whole, so "5" does not match "50". An empty code
    // accepts the first entry that passed the other tests: "Stampe Ordini" without a code gives
    // the supplier orders, code 7, because they stand before the customer orders.
    if (code.isEmpty() || QString::fromUtf8(k.codes).split(QLatin1Char('|')).contains(code))
      return &k;
  }
  return nullptr;
}

namespace {

// Gives one control, found by its object name at any depth in the window, its caption and tool
// tip. What the entry leaves null or zero stays as it was on the control.
void applyText(frmSqlXX& d, const KindText& t) {
  auto* w = d.findChild<QWidget*>(QString::fromUtf8(t.control));
  // A name that matches no widget is passed over silently, so a misspelt control in the table
  // shows only as a text that does not change.
  if (!w) return;
  QString caption = t.caption ? QString::fromUtf8(t.caption) : QString();
  // A message number takes precedence over a literal caption when an entry gives both.
  if (t.captionMessage) caption = core::DizionMsg(t.captionMessage);
  // Without this test an entry that only brings a tool tip, such as the one for Check1 in the
  // orders, would blank the caption. Only labels and buttons receive a caption; for other widgets
  // it is ignored.
  if (t.caption || t.captionMessage) {
    if (auto* label = qobject_cast<QLabel*>(w))
      label->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
      button->setText(caption);
  }
  if (t.toolTip) w->setToolTip(QString::fromUtf8(t.toolTip));
  // Runs after the literal tool tip, so the translated message wins when both are given.
  if (t.toolTipMessage) w->setToolTip(core::DizionMsg(t.toolTipMessage));
}

}  // namespace

// Applies an entry to the window and returns the option to preselect, 0 for none; checking that
// button is left to the caller. The steps are ordered: options first, then the unnamed buttons,
// then texts and lists, and the entry's own function last, since it reads and overrides the states
// set before it.
int applyPrintKind(frmSqlXX& d, const PrintKind& k) {
  // A code the caller has already written is kept. Only an empty field takes the first code of the
  // entry, which matters after a search without a code: the window then still carries the code of
  // the kind that was found.
  if (d.vrf->text().isEmpty())
    d.vrf->setText(QString::fromUtf8(k.codes).section(QLatin1Char('|'), 0, 0));
  d.setWindowTitle(core::DizionMsg(k.caption));
  const QList<QRadioButton*> all = d.options();
  // Eleven places let the option numbers 1 to 10 serve directly as indexes; place 0 stays unused.
  std::array<bool, 11> named{};
  int chosen = 0;
  for (const KindOption& o : k.options) {
    // Options count from 1 and the list from 0. value() yields a null pointer for a number outside
    // the list, and such an option is skipped before it can touch the array of named options.
    QRadioButton* b = all.value(o.option - 1);
    if (!b) continue;
    // Set for every offer, Off and Caller included, so that the loop over unnamed options leaves
    // this button alone.
    named[o.option] = true;
    // A null caption keeps the button's present text, as for options 2 to 4 of code 4000, while
    // the single blank of options 4 to 10 of code 101 really replaces it.
    if (o.caption) b->setText(QString::fromUtf8(o.caption));
    if (o.toolTip) b->setToolTip(QString::fromUtf8(o.toolTip));
    // Caller means the state was decided before this call, so it must not be written here. Chosen
    // enables the button just as On does.
    if (o.offer != Caller) b->setEnabled(o.offer != Off);
    // If an entry marked more than one option Chosen, the last one listed would win.
    if (o.offer == Chosen) chosen = o.option;
  }
  // Starts at 2, so an entry that omits option 1 leaves that button as it is. Code 203 names only
  // option 2, which disables 3 to 10. The list is indexed directly here, so options() has to
  // supply all ten buttons.
  for (int n = 2; n <= 10; ++n)
    if (!named[n]) all[n - 1]->setEnabled(false);
  for (const KindText& t : k.texts) applyText(d, t);
  for (const char* name : k.hidden)
    if (auto* w = d.findChild<QWidget*>(QString::fromUtf8(name))) w->hide();
  // Only entries with their own items touch the combo here. It is emptied first so that earlier
  // items do not remain and index 0 is the entry's first message.
  if (!k.combo1Items.empty()) {
    d.Combo1->clear();
    for (int m : k.combo1Items) d.Combo1->addItem(core::DizionMsg(m));
    d.Combo1->setCurrentIndex(0);
  }
  // The other way to fill Combo1, from a numbered list, used by the document pages of codes 30000
  // and 30010. No entry gives both this and its own items.
  if (k.combo1List) core::DizionCmbBx(k.combo1List, 10, d.Combo1, true);
  // Only the inventory question, code 101, asks for a range of codes. Both ends start empty and
  // enabled; the captions of the two labels have already come from the entry's texts.
  if (k.codeRange) {
    for (platform::ui::MaskEdBox* b : {d.MaskEdBox1, d.MaskEdBox2}) {
      upperMask(b, 15);
      b->setText(QString());
      b->setEnabled(true);
    }
    d.Label1->setEnabled(true);
    d.Label2->setEnabled(true);
  }
  // Only code 102 renames the first tool. The inner test covers a toolbar without a tool in that
  // place.
  if (k.firstTool)
    if (platform::ui::Tool* t = d.ActiveBar21->toolAt(core::kBand, 0))
      t->setCaption(QString::fromUtf8(k.firstTool));
  // Last on purpose: it needs the final enabled states and may change them. A result of 0 keeps
  // the option chosen by the table, any other replaces it; the agents' second question can so
  // return 1 or 6 although its entry marks none.
  if (k.extra)
    if (const int n = k.extra(d)) chosen = n;
  return chosen;
}

}  // namespace pickers
