/*
 * Maps a tool's name to what a click on it does, held as data: the right it needs, the opener, the
 * action and a function that builds the opener's arguments. The table is built once, while the
 * argument functions run at the click, so captions and addresses are those of that moment. Tools
 * that share an opener are told apart by the arguments they pass. Arguments go by position, so
 * their number, order and type have to fit what the opener reads.
 */
#include "shell/dispatch.h"

#include <QObject>
#include <QVariant>

#include "platform/ui/toolbands.h"
#include "shell/princcc.h"

namespace shell {

namespace {

// Stored as QObject*, so that the main window and the empty window slots have one type in the
// argument lists. A click without a main window gives a null of that type.
QVariant window(QObject* w) { return QVariant::fromValue<QObject*>(w); }
// A window slot the opener fills with the instance it creates ("a new window", "none").
QVariant noWindow() { return QVariant::fromValue<QObject*>(nullptr); }
QVariant mainOf(const DispatchClick& c) { return window(c.main); }

// The current caption of a tool of band "Contratti" (the production tools pass their own).
QString contrattiCaption(const DispatchClick& c) {
  // Falls back to the click's caption when there is no main window, no toolbar, or no tool of that
  // name in the band.
  if (!c.main || !c.main->ActiveBarPrc) return c.caption;
  const platform::ui::Tool* t = c.main->ActiveBarPrc->tool(QStringLiteral("Contratti"), c.tool);
  return t ? t->caption() : c.caption;
}

// The order window's opener for one document kind: no window, the kind, the main window, no
// filter, the tool's caption, no non-conformity.
template <int Kind>
QVariantList orderArgs(const DispatchClick& c) {
  // The kind is a template parameter because a row holds a plain function pointer, which cannot
  // carry a captured value. orderArgs<6> and orderArgs<5> are two functions that differ in the
  // second argument.
  return QVariantList{noWindow(), Kind, mainOf(c), QString(), c.caption, 0};
}

using A = DispatchAction;

}  // namespace

// Kept for the life of the program, so the pointers dispatchRow returns into it stay valid. The
// lambdas capture nothing, as they must to convert to the row's function pointer. Reading a row:
// Tickets needs right 11, opens Tickets_Mngmt and leaves its tool disabled (true in the fifth
// place).
const std::vector<DispatchRow>& dispatchTable() {
  // Window arguments are QObject* values: the main window, or null where the opener creates
  // the window itself (or none is passed).
  static const std::vector<DispatchRow> rows = {
      // Contracts band and quick toolbar.
      {"Contratti", 0, "ApriContratti", A::Open, true, nullptr},
      {"Attività", 2, "Attivita_Mngmt", A::Open, false,
       [](const DispatchClick& c) {
         return QVariantList{0, noWindow(), mainOf(c), 0, QString()};
       }},
      {"Chiamate", 2, "Chiamate_Mngmt", A::Open, false,
       [](const DispatchClick& c) {
         return QVariantList{0, noWindow(), mainOf(c), 0, QString()};
       }},
      {"Tickets", 11, "Tickets_Mngmt", A::Open, true,
       [](const DispatchClick& c) {
         return QVariantList{0, noWindow(), mainOf(c)};
       }},
      {"Preventivi Produz.", 0, "ApriGestComm", A::Open, true,
       [](const DispatchClick& c) {
         // Preventivi Produz. and Commesse share ApriGestComm; P or C in the first place tells
         // them apart. The caption is the tool's current one in the band Contratti, if the tool is
         // found there.
         return QVariantList{QStringLiteral("P"), 2,         contrattiCaption(c),
                             mainOf(c),           QString(), QString()};
       }},
      {"Commesse", 0, "ApriGestComm", A::Open, true,
       [](const DispatchClick& c) {
         return QVariantList{QStringLiteral("C"), 2,         contrattiCaption(c),
                             mainOf(c),           QString(), QString()};
       }},
      {"Area", 0, "ApriAreaCom", A::Open, true, nullptr},
      {"Statistiche", 0, "DocDatAreaStat", A::OpenThenEnable, false,
       [](const DispatchClick& c) {
         // OpenThenEnable turns the tool on again once the opener has returned, so the row's flag
         // stays false; with true the tool would be disabled after that.
         return QVariantList{0, noWindow(), mainOf(c), c.caption, -1};
       }},
      {"Planning", 0, "ApriPlanning", A::Open, true, nullptr},
      {"Ordini Cliente", 0, "ApriGestOrdini", A::Open, true, orderArgs<6>},
      {"Preventivi", 0, "ApriGestOrdini", A::Open, true, orderArgs<5>},
      {"Ordini Fornitore", 0, "ApriGestOrdini", A::Open, true, orderArgs<7>},
      {"Conf. Ord. Cliente", 0, "ApriGestOrdini", A::Open, true, orderArgs<4001>},
      {"Rich. Off. Fornitore", 0, "ApriGestOrdini", A::Open, true, orderArgs<4000>},
      {"CRM", 0, "ApriCRM", A::Open, true, nullptr},
      {"Mandati", 0, "ApriMandati", A::Open, true, nullptr},
      {"Mandati1", 0, "ApriMandatiAtt", A::Open, true, nullptr},
      {"Auto-Stampe", 0, "ApriAutoStampe", A::Open, true, nullptr},
      // The batch runs window's other modes bill, collect and print the company's documents:
      // they need the billing right (C3), as the billing mandates do.
      {"Auto-Fatture Diff.", 3, "ApriAutoFattureDiff", A::Open, true, nullptr},
      {"Auto-Ric. Banc.", 3, "ApriAutoRicevuteBancarie", A::Open, true, nullptr},
      {"Auto-Ricev. Fiscali", 3, "ApriAutoRicevFiscali", A::Open, true, nullptr},
      {"Auto-Commesse", 3, "ApriAutoCommesse", A::Open, true, nullptr},
      {"Auto-Stampe Documenti", 3, "ApriAutoStampeDocumenti", A::Open, true, nullptr},
      {"BI", 1, "Business_Intelligence", A::Open, true,
       [](const DispatchClick& c) {
         return QVariantList{
             mainOf(c), QStringLiteral("@/ZUMEL QZ"), QString(), QString(), QString(), QString()};
       }},
      // Agency. "Work" and "Conditions" need the right "Work, Condizioni" (C9).
      {"GestPers", 0, "GestPers", A::Open, true, nullptr},
      {"Work", 9, "GestPersFL", A::DisableOpenEnable, false,
       [](const DispatchClick&) {
         // With DisableOpenEnable the tool is off while the opener runs, which keeps a second
         // click from starting it again, and on afterwards.
         return QVariantList{false, noWindow()};
       }},
      {"Conditions", 9, "GestPersFLCnd", A::DisableOpenEnable, false,
       [](const DispatchClick&) { return QVariantList{false}; }},
      {"per Stazione Sede", 0, "ApriEsportaDati", A::Open, false,
       [](const DispatchClick&) { return QVariantList{QStringLiteral("S")}; }},
      {"per Filiali", 0, "ApriEsportaDati", A::Open, false,
       [](const DispatchClick&) { return QVariantList{QStringLiteral("F")}; }},
      {"Aggiorna archivi", 0, "ApriAggArchivi", A::Open, false, nullptr},
      // Transport.
      {"Trasporti", 0, "ApriTrasporti", A::Open, true, nullptr},
      // Master data.
      {"Clienti", 5, "ApriAnagCF", A::Open, true,
       [](const DispatchClick& c) {
         // Customers, suppliers and carriers open through ApriAnagCF, with C, F or V in the second
         // place. Each row disables its own tool, so a click on one leaves the other two enabled.
         return QVariantList{QStringLiteral("QZ"), QStringLiteral("C"), mainOf(c)};
       }},
      {"Fornitori", 5, "ApriAnagCF", A::Open, true,
       [](const DispatchClick& c) {
         return QVariantList{QStringLiteral("QZ"), QStringLiteral("F"), mainOf(c)};
       }},
      {"Vettori", 5, "ApriAnagCF", A::Open, true,
       [](const DispatchClick& c) {
         return QVariantList{QStringLiteral("QZ"), QStringLiteral("V"), mainOf(c)};
       }},
      {"Agenti", 0, "ApriAgenti", A::Open, true, nullptr},
      {"Articoli", 5, "ApriArticoli", A::Open, true,
       [](const DispatchClick& c) {
         return QVariantList{QStringLiteral("QZ"), noWindow(), QString(), mainOf(c)};
       }},
      {"Centri di Lavoro", 0, "ApriCentriLav", A::Open, true, nullptr},
      {"Operatori", 0, "ApriOperatori", A::Open, true, nullptr},
      {"Aspetto Merci", 0, "ApriAspettoMerci", A::Open, true, nullptr},
      {"Categorie", 0, "ApriCategorie", A::Open, true, nullptr},
      {"Tipologie Anagr.", 0, "ApriTipologie", A::Open, true, nullptr},
      {"Tipo Chiamate", 0, "ApriTipiCause", A::Open, true,
       [](const DispatchClick& c) {
         return QVariantList{QStringLiteral("Chiamate-Tipo"), c.caption};
       }},
      {"Cause", 0, "ApriTipiCause", A::Open, true,
       [](const DispatchClick& c) {
         return QVariantList{QStringLiteral("Chiamate-Cause"), c.caption};
       }},
      {"Gruppi Merc.", 0, "ApriGruppiMerc", A::Open, true, nullptr},
      {"Marche", 0, "ApriMarche", A::Open, true, nullptr},
      {"Valute", 0, "ApriValute", A::Open, true, nullptr},
      // Miscellaneous.
      {"E-Mail", 6, "ApriEmailCF", A::Open, false,
       [](const DispatchClick&) {
         return QVariantList{noWindow(), noWindow(), QStringLiteral("CONTRATTI"),
                             QStringLiteral("tbEMail"), -1};
       }},
      {"Specializzazioni", 0, "ApriSpecializz", A::Open, false,
       [](const DispatchClick& c) {
         return QVariantList{c.caption, c.toolId};
       }},
      {"Studi", 0, "ApriStudi", A::Open, false,
       [](const DispatchClick& c) {
         return QVariantList{c.caption, c.toolId};
       }},
      {"Lingue Straniere", 0, "ApriLingue", A::Open, false,
       [](const DispatchClick& c) { return QVariantList{c.caption}; }},
      {"Conoscenze", 0, "ApriConoscenze", A::Open, false,
       [](const DispatchClick& c) { return QVariantList{c.caption}; }},
      {"Modelli Risorse", 0, "ApriModelliRis", A::DisableOpenEnable, false, nullptr},
      {"Stampe Varie", 0, "ApriStampeVarie", A::Open, true, nullptr},
      {"Rubrica Telefonica", 0, "ApriRubrica", A::Open, true, nullptr},
      // Settings.
      {"Sistemazioni", 0, "ApriSistemazioni", A::Open, false, nullptr},
      {"Utenti e Password", 0, "ApriUtenti", A::Open, true, nullptr},
      {"Imposta Stampante", 0, "ElabStampante", A::Open, false,
       [](const DispatchClick& c) { return QVariantList{mainOf(c)}; }},
      {"Imposta Moduli", 0, "ApriModuli", A::Open, true, nullptr},
      {"Import/Export", 7, "ApriImpExp", A::Open, true,
       [](const DispatchClick& c) {
         return QVariantList{1, mainOf(c), false};  // ModoRistretto: always off here
       }},
      // The document exchange layouts are edited from here: the orders open the window only
      // to run a confirmation.
      {"Import/Export Documenti", 7, "ApriImpExpDoc", A::Open, true,
       [](const DispatchClick& c) {
         return QVariantList{-1, 0, QString(), mainOf(c)};
       }},
      {"Configura", 0, "ApriConfigura", A::Open, true,
       [](const DispatchClick& c) {
         // Mode 0 with the tool's caption; the SB2 row at the end calls the same opener with mode
         // 2 and an empty caption.
         return QVariantList{0, c.caption};
       }},
      // Help.
      {"Manuale", 0, "ElabManuali", A::Open, false,
       [](const DispatchClick& c) {
         // The address is asked of the main window at the click; without a main window the opener
         // gets an empty one. The next row makes the same call with the web address.
         return QVariantList{c.main ? c.main->manualAddress() : QString(), 2, QString()};
       }},
      {"Zumel su Web", 0, "ElabManuali", A::Open, false,
       [](const DispatchClick& c) {
         return QVariantList{c.main ? c.main->webAddress() : QString(), 2, QString()};
       }},
      {"Info su Zumel ...", 0, nullptr, A::InfoZumel, false, nullptr},
      // Exit and the status bar.
      {"Uscita", 0, nullptr, A::Exit, false, nullptr},
      {"SB2", 0, "ApriConfigura", A::StatusConfigura, false,
       [](const DispatchClick&) {
         // A click on Configura disables that tool (its row has true), and StatusConfigura needs
         // it enabled, so the pane does not open the window a second time.
         return QVariantList{2, QString()};
       }},
  };
  return rows;
}

const DispatchRow* dispatchRow(const QString& tool) {
  // Compares whole names in table order, so Mandati does not catch Mandati1, and of two rows with
  // one name the first would win. fromUtf8 is needed for names with accents, such as Attività.
  for (const DispatchRow& row : dispatchTable())
    if (tool.compare(QString::fromUtf8(row.tool), Qt::CaseInsensitive) == 0) return &row;
  return nullptr;
}

}  // namespace shell
